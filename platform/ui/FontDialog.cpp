/*
 * Implements a self-drawn modal font chooser and the TFontDialog that runs it. The chooser has
 * three lists for family, style and size, a sample line, and OK and Cancel buttons. SetChoice
 * copies a TFont into the list selections, adding a family or size the lists lack, and GetChoice
 * writes the selections back. Mouse, wheel and keys move each list's selection and scroll through
 * SetItemIndex and ScrollTo, which keep the selected row visible. Paint redraws everything from
 * FIndex, FTop, FFocused and FPressed, and OK and Cancel end the modal loop through
 * SetModalResult.
 */
#include "platform/ui/FontDialog.h"

#include "platform/gfx/Gfx.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/DialogPaint.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int ClientW = 440;
constexpr int ClientH = 340;
constexpr int Margin = 10;
constexpr int LabelTop = 8;
constexpr int ListTop = 28;
// Twelve rows plus one pixel of frame above and below, so VisibleRows comes out at 12.
constexpr int ListHeight = 2 + 12 * TFontChooser::RowHeight;
constexpr int ButtonW = 80;
constexpr int ButtonH = 26;
// Sizes beyond this are not offered, also when a font has one.
constexpr int MaxSize = 999;
// Wheel notches scroll this many rows each.
constexpr int WheelRows = 3;

constexpr uint32_t FrameColor = 0xFF8C8C8C;
constexpr uint32_t FocusFrameColor = 0xFF3C7FB1;
constexpr uint32_t ListColor = 0xFFFFFFFF;
constexpr uint32_t SelectedColor = 0xFF3C7FB1;
constexpr uint32_t SelectedTextColor = 0xFFFFFFFF;
constexpr uint32_t TextColor = 0xFF000000;
constexpr uint32_t ButtonColor = 0xFFE1E1E1;
constexpr uint32_t PressedColor = 0xFFCCE4F7;

const char16_t* const StyleNames[] = {u"Regular", u"Bold", u"Italic", u"Bold Italic"};
constexpr int StandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Bit 0 is bold and bit 1 is italic, giving an index into StyleNames: bold with italic gives 3,
// "Bold Italic".
int StyleIndexOf(TFontStyles Style) {
    return ((Style >> fsBold) & 1) | (((Style >> fsItalic) & 1) << 1);
}

} // namespace

TFontChooser::TFontChooser(TForm* AOwner) : TForm(AOwner) {
    SetCaption(u"Font");
    SetBorderStyle(bsSingle);
    SetPosition(AOwner ? poOwnerFormCenter : poScreenCenter);
    SetClientSize(ClientW, ClientH);
    for (const std::string& name : gfx::InstalledFontFamilies())
        FFamilies.push_back(UnicodeString::FromUtf8(name));
    FSizes.assign(std::begin(StandardSizes), std::end(StandardSizes));
    // -1 marks an empty family list; the size list starts on its first standard size.
    FIndex[FamilyList] = FFamilies.empty() ? -1 : 0;
    FIndex[SizeList] = 0;
}

TFontChooser::~TFontChooser() {
    DestroyHandle();
}

void TFontChooser::SetChoice(const TFont& Font) {
    const UnicodeString& name = Font.Name();
    int family = -1;
    // Names are matched without regard to case, and the first match wins.
    for (size_t i = 0; i < FFamilies.size() && family < 0; ++i)
        if (SameText(FFamilies[i], name))
            family = static_cast<int>(i);
    if (family < 0 && !name.IsEmpty()) {
        // A name the list lacks (an alias, or a font not installed) stays choosable.
        auto at = std::lower_bound(
            FFamilies.begin(), FFamilies.end(), name,
            [](const UnicodeString& a, const UnicodeString& b) { return CompareText(a, b) < 0; });
        family = static_cast<int>(at - FFamilies.begin());
        FFamilies.insert(at, name);
    }
    SetItemIndex(FamilyList, family);
    SetItemIndex(StyleList, StyleIndexOf(Font.Style()));
    // The height's sign is ignored and the size is capped at MaxSize. A height of -13 is not a
    // standard size, so 13 is inserted before 14 at index 5. A height of 0 selects the first size.
    const int size = std::min(std::abs(Font.Height()), MaxSize);
    auto at = std::lower_bound(FSizes.begin(), FSizes.end(), size);
    if (size > 0 && (at == FSizes.end() || *at != size))
        at = FSizes.insert(at, size);
    SetItemIndex(SizeList, size > 0 ? static_cast<int>(at - FSizes.begin()) : 0);
}

void TFontChooser::GetChoice(TFont& Font) const {
    if (FIndex[FamilyList] >= 0)
        Font.SetName(FFamilies[static_cast<size_t>(FIndex[FamilyList])]);
    const int style = FIndex[StyleList];
    // Only the bold and italic bits are replaced; any other style bits of Font are kept.
    TFontStyles styles = Font.Style() & ~TFontStyles((1u << fsBold) | (1u << fsItalic));
    if (style & 1)
        styles |= TFontStyles(1u << fsBold);
    if (style & 2)
        styles |= TFontStyles(1u << fsItalic);
    Font.SetStyle(styles);
    // Sizes are written back as negative heights, which SetChoice reads back with abs.
    if (FIndex[SizeList] >= 0)
        Font.SetHeight(-FSizes[static_cast<size_t>(FIndex[SizeList])]);
}

int TFontChooser::Count(TList List) const {
    switch (List) {
    case FamilyList:
        return static_cast<int>(FFamilies.size());
    case StyleList:
        return static_cast<int>(std::size(StyleNames));
    case SizeList:
        return static_cast<int>(FSizes.size());
    }
    return 0;
}

UnicodeString TFontChooser::Item(TList List, int Index) const {
    // Out-of-range indexes answer an empty string, so callers need no bounds check.
    if (Index < 0 || Index >= Count(List))
        return UnicodeString();
    switch (List) {
    case FamilyList:
        return FFamilies[static_cast<size_t>(Index)];
    case StyleList:
        return UnicodeString(StyleNames[Index]);
    case SizeList:
        return IntToStr(FSizes[static_cast<size_t>(Index)]);
    }
    return UnicodeString();
}

void TFontChooser::SetItemIndex(TList List, int Index) {
    const int count = Count(List);
    // The index is clamped into the list, or set to -1 when the list is empty, so Down on the last
    // row stays on it. The list then scrolls just enough to bring the row into view at the top or
    // bottom edge.
    Index = count == 0 ? -1 : std::clamp(Index, 0, count - 1);
    FIndex[List] = Index;
    if (Index >= 0) {
        if (Index < FTop[List])
            ScrollTo(List, Index);
        else if (Index >= FTop[List] + VisibleRows(List))
            ScrollTo(List, Index - VisibleRows(List) + 1);
    }
    Invalidate();
}

int TFontChooser::VisibleRows(TList List) const {
    return std::max(1, (ListRect(List).Height() - 2) / RowHeight);
}

void TFontChooser::ScrollTo(TList List, int Top) {
    // The top row is clamped so the last page stays full: with 20 items and 12 visible rows the
    // top stays between 0 and 8, and a list shorter than a page keeps top 0.
    FTop[List] = std::clamp(Top, 0, std::max(0, Count(List) - VisibleRows(List)));
    Invalidate();
}

TRect TFontChooser::ListRect(TList List) const {
    switch (List) {
    case FamilyList:
        return TRect{Margin, ListTop, 240, ListTop + ListHeight};
    case StyleList:
        return TRect{250, ListTop, 340, ListTop + ListHeight};
    case SizeList:
        return TRect{350, ListTop, ClientW - Margin, ListTop + ListHeight};
    }
    return TRect{};
}

TRect TFontChooser::RowRect(TList List, int Index) const {
    const TRect box = ListRect(List);
    // Rows are placed relative to the scrolled top, so rows above FTop would fall above the box;
    // the callers here only use visible rows.
    const int top = box.Top + 1 + (Index - FTop[List]) * RowHeight;
    return TRect{box.Left + 1, top, box.Right - 1, top + RowHeight};
}

TRect TFontChooser::OkRect() const {
    // OK sits left of Cancel with an 8-pixel gap: with the sizes above, OK spans x 262 to 342 and
    // Cancel 350 to 430, both from y 304.
    const int top = ClientH - Margin - ButtonH;
    return TRect{ClientW - Margin - 2 * ButtonW - 8, top, ClientW - Margin - ButtonW - 8,
                 top + ButtonH};
}

TRect TFontChooser::CancelRect() const {
    const int top = ClientH - Margin - ButtonH;
    return TRect{ClientW - Margin - ButtonW, top, ClientW - Margin, top + ButtonH};
}

int TFontChooser::ListAt(TPoint P) const {
    for (TList list : {FamilyList, StyleList, SizeList})
        if (ListRect(list).Contains(P))
            return list;
    return -1;
}

void TFontChooser::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button != mbLeft)
        return;
    const TPoint p{X, Y};
    // A press on a button only marks it pressed for painting; its action waits for the release.
    FPressed = OkRect().Contains(p) ? mrOk : CancelRect().Contains(p) ? mrCancel : mrNone;
    if (FPressed != mrNone) {
        Invalidate();
        return;
    }
    const int at = ListAt(p);
    if (at < 0)
        return;
    const auto list = static_cast<TList>(at);
    FFocused = list;
    // The row under the pointer counts from the scrolled top, one pixel below the frame; the
    // checks drop presses on the bottom margin or past the last item.
    const int row = FTop[list] + (Y - ListRect(list).Top - 1) / RowHeight;
    if (row >= 0 && row < Count(list) && row - FTop[list] < VisibleRows(list)) {
        SetItemIndex(list, row);
        // A double click on an item chooses it and closes the dialog as OK.
        if (Shift.Contains(ssDouble))
            SetModalResult(mrOk);
    }
    Invalidate();
}

void TFontChooser::MouseUp(TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft || FPressed == mrNone)
        return;
    const TModalResult pressed = FPressed;
    FPressed = mrNone;
    Invalidate();
    const TRect r = pressed == mrOk ? OkRect() : CancelRect();
    // The button acts only when released over the same button that was pressed, so dragging off it
    // cancels the click.
    if (r.Contains(TPoint{X, Y}))
        SetModalResult(pressed);
}

bool TFontChooser::DoMouseWheel(TShiftState, int WheelDelta, TPoint MousePos) {
    // MousePos comes in screen coordinates; outside every list the wheel is left unhandled by
    // answering false.
    const int at = ListAt(ScreenToClient(MousePos));
    if (at < 0)
        return false;
    const auto list = static_cast<TList>(at);
    // Every 120 of delta is one notch, and a smaller delta still counts as one in its direction:
    // 240 scrolls up 6 rows, -40 scrolls down 3.
    const int notches = WheelDelta / 120 != 0 ? WheelDelta / 120 : (WheelDelta > 0 ? 1 : -1);
    ScrollTo(list, FTop[list] - notches * WheelRows);
    return true;
}

void TFontChooser::KeyDown(uint16_t& Key, TShiftState Shift) {
    const int index = FIndex[FFocused];
    const int page = VisibleRows(FFocused);
    switch (Key) {
    case VK_RETURN:
        SetModalResult(mrOk);
        break;
    case VK_ESCAPE:
        SetModalResult(mrCancel);
        break;
    case VK_TAB:
        // Adding 2 modulo 3 steps back one list, so Shift+Tab from the family list reaches the
        // size list.
        FFocused = static_cast<TList>((FFocused + (Shift.Contains(ssShift) ? 2 : 1)) % 3);
        Invalidate();
        break;
    case VK_UP:
        SetItemIndex(FFocused, index - 1);
        break;
    case VK_DOWN:
        SetItemIndex(FFocused, index + 1);
        break;
    case VK_PRIOR:
        SetItemIndex(FFocused, index - page);
        break;
    case VK_NEXT:
        SetItemIndex(FFocused, index + page);
        break;
    case VK_HOME:
        SetItemIndex(FFocused, 0);
        break;
    case VK_END:
        SetItemIndex(FFocused, Count(FFocused) - 1);
        break;
    default:
        return;
    }
    // Zeroing Key marks it handled; keys the switch does not take return before this and keep
    // their value.
    Key = 0;
}

void TFontChooser::Paint() {
    PaintDialog(*this, FPixels, [this](gfx::Graphics& g) {
        std::unique_ptr<gfx::Font> font = UiFont();
        gfx::StringFormat format;
        format.SetLineAlignment(gfx::StringAlignment::Center);
        format.SetFormatFlags(gfx::StringFormatFlagsNoWrap);
        const gfx::SolidBrush ink{gfx::Color(TextColor)};
        const char16_t* const captions[] = {u"Family:", u"Style:", u"Size:"};
        for (TList list : {FamilyList, StyleList, SizeList}) {
            const TRect box = ListRect(list);
            g.DrawString(captions[list], *font,
                         gfx::RectF(float(box.Left), float(LabelTop), float(box.Width()), 16),
                         &format, ink);
            g.FillRectangle(gfx::SolidBrush(gfx::Color(ListColor)), ToRectF(box));
            g.DrawRectangle(gfx::Pen(gfx::Color(list == FFocused ? FocusFrameColor : FrameColor)),
                            gfx::RectF(float(box.Left) + 0.5f, float(box.Top) + 0.5f,
                                       float(box.Width() - 1), float(box.Height() - 1)));
            // Only rows from the scrolled top up to a page, or to the list's end, are drawn.
            const int last = std::min(Count(list), FTop[list] + VisibleRows(list));
            for (int i = FTop[list]; i < last; ++i) {
                const TRect r = RowRect(list, i);
                const bool selected = i == FIndex[list];
                if (selected)
                    g.FillRectangle(gfx::SolidBrush(gfx::Color(SelectedColor)), ToRectF(r));
                gfx::RectF text = ToRectF(r);
                text.X += 4;
                text.Width -= 6;
                // Each row's text is clipped to its row, so long names cannot spill into the next
                // row or the frame.
                g.SetClip(ToRectF(r));
                g.DrawString(Item(list, i).str(), *font, text, &format,
                             gfx::SolidBrush(gfx::Color(selected ? SelectedTextColor : TextColor)));
                g.ResetClip();
            }
        }

        // A line of text in the chosen font.
        const TRect sample{Margin, ListTop + ListHeight + 10, ClientW - Margin,
                           ClientH - 2 * Margin - ButtonH};
        g.DrawRectangle(gfx::Pen(gfx::Color(FrameColor)),
                        gfx::RectF(float(sample.Left) + 0.5f, float(sample.Top) + 0.5f,
                                   float(sample.Width() - 1), float(sample.Height() - 1)));
        TFont chosen;
        // The sample is built from the current selections, so it changes as soon as any list
        // moves.
        GetChoice(chosen);
        const gfx::FontFamily family(chosen.Name().str());
        std::unique_ptr<gfx::FontFamily> fallback;
        const gfx::FontFamily* use = &family;
        // A family that is not available is drawn in the generic sans serif instead.
        if (!family.IsAvailable()) {
            fallback = gfx::FontFamily::GenericSansSerif();
            use = fallback.get();
        }
        const gfx::Font sampleFont(*use, float(std::abs(chosen.Height())),
                                   StyleIndexOf(chosen.Style()), gfx::Unit::Pixel);
        gfx::StringFormat centred;
        centred.SetAlignment(gfx::StringAlignment::Center);
        centred.SetLineAlignment(gfx::StringAlignment::Center);
        centred.SetFormatFlags(gfx::StringFormatFlagsNoWrap);
        g.SetClip(ToRectF(sample));
        g.DrawString(u"AaBbYyZz", sampleFont, ToRectF(sample), &centred, ink);
        g.ResetClip();

        gfx::StringFormat button;
        button.SetAlignment(gfx::StringAlignment::Center);
        button.SetLineAlignment(gfx::StringAlignment::Center);
        for (TModalResult which : {mrOk, mrCancel}) {
            const TRect r = which == mrOk ? OkRect() : CancelRect();
            g.FillRectangle(
                gfx::SolidBrush(gfx::Color(FPressed == which ? PressedColor : ButtonColor)),
                ToRectF(r));
            g.DrawRectangle(gfx::Pen(gfx::Color(FrameColor)),
                            gfx::RectF(float(r.Left) + 0.5f, float(r.Top) + 0.5f,
                                       float(r.Width() - 1), float(r.Height() - 1)));
            g.DrawString(which == mrOk ? u"OK" : u"Cancel", *font, ToRectF(r), &button, ink);
        }
    });
}

bool TFontDialog::Execute() {
    TFontChooser chooser;
    chooser.SetChoice(Font);
    // OnShow receives the chooser itself, cast back from the form that the form's event passes.
    if (OnShow)
        chooser.OnShow = [this](TForm& Form) { OnShow(static_cast<TFontChooser&>(Form)); };
    // ShowChooser, when set, takes the place of ShowModal; any result other than mrOk leaves Font
    // untouched.
    if ((ShowChooser ? ShowChooser(chooser) : chooser.ShowModal()) != mrOk)
        return false;
    chooser.GetChoice(Font);
    return true;
}
