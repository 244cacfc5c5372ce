/*
 * Runs `lpstat -e` with its output piped back, and offers the printer names in a fixed-size modal
 * form that it draws itself, then returns the chosen printer and number of copies. The chooser's
 * state is FIndex and FCopies. Clicks and keys change them only through SetItemIndex and
 * SetCopies, which clamp the value and repaint, and OK or Cancel ends the modal loop through
 * SetModalResult. MouseDown and Paint both take their geometry from the same Rect methods and
 * constants, so moving one rectangle moves both its hit area and its drawing.
 */
#include "platform/ui/PrintDialog.h"

#include "platform/gfx/Gfx.h"
#include "platform/rtl/ChildSignals.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/DialogPaint.h"
#include "platform/ui/Input.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sstream>

// The child gets the program's own environment through posix_spawnp.
extern char** environ;

namespace {

constexpr int ClientW = 360;
constexpr int ClientH = 250;
constexpr int Margin = 10;
constexpr int ListTop = 28;
constexpr int ListRows = 7;
// Puts the copies row below the framed list: 28 + 2 + 7 * 18 + 12 = 168.
constexpr int CopiesTop = ListTop + 2 + ListRows * TPrintChooser::RowHeight + 12;
constexpr int ButtonW = 80;
constexpr int ButtonH = 26;
constexpr int SmallButton = 24;
// What `lpstat` may print is read up to this much.
constexpr size_t MaxListing = 1 << 20;

// Opaque ARGB colours, with alpha 0xFF in the top byte.
constexpr uint32_t FrameColor = 0xFF8C8C8C;
constexpr uint32_t ListColor = 0xFFFFFFFF;
constexpr uint32_t SelectedColor = 0xFF3C7FB1;
constexpr uint32_t SelectedTextColor = 0xFFFFFFFF;
constexpr uint32_t TextColor = 0xFF000000;
constexpr uint32_t ButtonColor = 0xFFE1E1E1;

} // namespace

std::vector<UnicodeString> ListPrinters() {
    std::vector<UnicodeString> printers;
    int ends[2];
    // O_CLOEXEC keeps both ends out of the child. The dup2 action gives the child a new descriptor
    // without that flag as its stdout, so only stdout reaches `lpstat`.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return printers;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    char program[] = "lpstat";
    char option[] = "-e";
    char* argv[] = {program, option, nullptr};
    pid_t child = 0;
    const TChildSignals signals;
    const int spawned =
        posix_spawnp(&child, program, &actions, signals.Attributes(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end. Without this, read would never see end of file
    // after the child exits, and the loop would block.
    close(ends[1]);
    std::string output;
    // If the spawn fails, nothing is read, the output stays empty, and the list is empty.
    if (spawned == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(ends[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            // Once the cap is reached, later chunks are still read but dropped. The pipe keeps
            // draining until end of file, so the child is not left blocked on a full pipe.
            if (output.size() < MaxListing)
                output.append(buffer, static_cast<size_t>(got));
        }
        int status = 0;
        // Reaps the child. Its exit status is not looked at, so whatever it printed is parsed.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close(ends[0]);
    std::istringstream lines(output);
    std::string line;
    // Each non-empty line, decoded as UTF-8, becomes one printer name.
    while (std::getline(lines, line))
        if (!line.empty())
            printers.push_back(UnicodeString::FromUtf8(line));
    return printers;
}

TPrintChooser::TPrintChooser(std::vector<UnicodeString> Printers, TForm* AOwner)
    : TForm(AOwner), FPrinters(std::move(Printers)) {
    SetCaption(u"Print");
    SetBorderStyle(bsSingle);
    SetPosition(AOwner ? poOwnerFormCenter : poScreenCenter);
    SetClientSize(ClientW, ClientH);
    // -1 means no selection; the list is empty.
    FIndex = FPrinters.empty() ? -1 : 0;
}

TPrintChooser::~TPrintChooser() {
    DestroyHandle();
}

UnicodeString TPrintChooser::Item(int Index) const {
    // An out-of-range index, including -1, gives an empty string. Execute then reports an empty
    // Printer.
    if (Index < 0 || Index >= Count())
        return UnicodeString();
    return FPrinters[static_cast<size_t>(Index)];
}

void TPrintChooser::SetItemIndex(int Index) {
    // Only the first ListRows rows can be chosen. With 12 printers, SetItemIndex(9) gives 6 and
    // SetItemIndex(-3) gives 0.
    FIndex = FPrinters.empty() ? -1 : std::clamp(Index, 0, std::min(Count(), ListRows) - 1);
    Invalidate();
}

void TPrintChooser::SetCopies(int Copies) {
    // Clamps to 1..999, so pressing - at 1 keeps 1.
    FCopies = std::clamp(Copies, 1, MaxCopies);
    Invalidate();
}

TRect TPrintChooser::RowRect(int Index) const {
    // Rows start one pixel inside the list's frame. Row 2, for example, starts at 28 + 1 + 36 =
    // 65.
    const int top = ListTop + 1 + Index * RowHeight;
    return TRect{Margin + 1, top, ClientW - Margin - 1, top + RowHeight};
}

TRect TPrintChooser::FewerRect() const {
    // Fewer spans x 120..144 and More spans 200..224. Paint centres the count in the 56 pixels
    // between them.
    return TRect{120, CopiesTop, 120 + SmallButton, CopiesTop + SmallButton};
}

TRect TPrintChooser::MoreRect() const {
    return TRect{200, CopiesTop, 200 + SmallButton, CopiesTop + SmallButton};
}

TRect TPrintChooser::OkRect() const {
    // Both buttons sit at top 250 - 10 - 26 = 214. OK spans x 182..262 and Cancel spans 270..350,
    // leaving an 8-pixel gap.
    const int top = ClientH - Margin - ButtonH;
    return TRect{ClientW - Margin - 2 * ButtonW - 8, top, ClientW - Margin - ButtonW - 8,
                 top + ButtonH};
}

TRect TPrintChooser::CancelRect() const {
    const int top = ClientH - Margin - ButtonH;
    return TRect{ClientW - Margin - ButtonW, top, ClientW - Margin, top + ButtonH};
}

// Buttons are tested before rows. A click outside every rectangle, or on an empty row, changes
// nothing.
void TPrintChooser::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft)
        return;
    const TPoint p{X, Y};
    if (OkRect().Contains(p))
        SetModalResult(mrOk);
    else if (CancelRect().Contains(p))
        SetModalResult(mrCancel);
    else if (FewerRect().Contains(p))
        SetCopies(FCopies - 1);
    else if (MoreRect().Contains(p))
        SetCopies(FCopies + 1);
    else
        for (int i = 0; i < std::min(Count(), ListRows); ++i)
            if (RowRect(i).Contains(p))
                SetItemIndex(i);
}

// Setting Key to 0 marks a handled key. Other keys return with Key untouched.
void TPrintChooser::KeyDown(uint16_t& Key, TShiftState) {
    switch (Key) {
    case VK_RETURN:
        SetModalResult(mrOk);
        break;
    case VK_ESCAPE:
        SetModalResult(mrCancel);
        break;
    case VK_UP:
        SetItemIndex(FIndex - 1);
        break;
    case VK_DOWN:
        SetItemIndex(FIndex + 1);
        break;
    case VK_LEFT:
        SetCopies(FCopies - 1);
        break;
    case VK_RIGHT:
        SetCopies(FCopies + 1);
        break;
    default:
        return;
    }
    Key = 0;
}

void TPrintChooser::Paint() {
    PaintDialog(*this, FPixels, [this](gfx::Graphics& g) {
        std::unique_ptr<gfx::Font> font = UiFont();
        gfx::StringFormat line;
        line.SetLineAlignment(gfx::StringAlignment::Center);
        line.SetFormatFlags(gfx::StringFormatFlagsNoWrap);
        gfx::StringFormat centred(line);
        centred.SetAlignment(gfx::StringAlignment::Center);
        const gfx::SolidBrush ink{gfx::Color(TextColor)};
        // The half-pixel offset puts a one-pixel pen on pixel centres, so the outline covers
        // exactly the rectangle's outer pixels.
        auto frame = [&](const TRect& r) {
            g.DrawRectangle(gfx::Pen(gfx::Color(FrameColor)),
                            gfx::RectF(float(r.Left) + 0.5f, float(r.Top) + 0.5f,
                                       float(r.Width() - 1), float(r.Height() - 1)));
        };

        g.DrawString(u"Printer:", *font, gfx::RectF(float(Margin), 8, 200, 16), &line, ink);
        const TRect list{Margin, ListTop, ClientW - Margin, ListTop + 2 + ListRows * RowHeight};
        g.FillRectangle(gfx::SolidBrush(gfx::Color(ListColor)), ToRectF(list));
        frame(list);
        // With no printers, row 0 shows the placeholder without a highlight, because FIndex is -1.
        if (FPrinters.empty())
            g.DrawString(u"(the default printer)", *font, ToRectF(RowRect(0)), &line, ink);
        for (int i = 0; i < std::min(Count(), ListRows); ++i) {
            const TRect r = RowRect(i);
            const bool selected = i == FIndex;
            if (selected)
                g.FillRectangle(gfx::SolidBrush(gfx::Color(SelectedColor)), ToRectF(r));
            gfx::RectF text = ToRectF(r);
            text.X += 4;
            // The text is inset 4 pixels from the row's left and 2 from its right.
            text.Width -= 6;
            g.DrawString(Item(i).str(), *font, text, &line,
                         gfx::SolidBrush(gfx::Color(selected ? SelectedTextColor : TextColor)));
        }

        g.DrawString(u"Copies:", *font,
                     gfx::RectF(float(Margin), float(CopiesTop), 100, float(SmallButton)), &line,
                     ink);
        const TRect count{FewerRect().Right, CopiesTop, MoreRect().Left, CopiesTop + SmallButton};
        g.DrawString(IntToStr(FCopies).str(), *font, ToRectF(count), &centred, ink);
        const std::pair<TRect, const char16_t*> buttons[] = {
            {FewerRect(), u"-"}, {MoreRect(), u"+"}, {OkRect(), u"OK"}, {CancelRect(), u"Cancel"}};
        for (const auto& [r, caption] : buttons) {
            g.FillRectangle(gfx::SolidBrush(gfx::Color(ButtonColor)), ToRectF(r));
            frame(r);
            g.DrawString(caption, *font, ToRectF(r), &centred, ink);
        }
    });
}

bool TPrintDialog::Execute() {
    // The chooser has no owner, so it opens centred on the screen.
    TPrintChooser chooser(ListPrinters());
    if (OnShow)
        chooser.OnShow = [this](TForm& Form) { OnShow(static_cast<TPrintChooser&>(Form)); };
    if (chooser.ShowModal() != mrOk)
        return false;
    // With no printers listed, ItemIndex is -1 and Printer becomes empty.
    Printer = chooser.Item(chooser.ItemIndex());
    Copies = chooser.Copies();
    return true;
}
