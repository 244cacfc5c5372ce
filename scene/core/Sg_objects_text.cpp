/*
 * Implements TsgText: it publishes its properties for persistence, owns its font, and sends each
 * change of text, font or alignment through MarkEffects, an AdjustSize when AutoSize is on, and
 * Repaint. AdjustSize measures through the scene's canvas and then has the parent lay itself out
 * again. Paint draws what ShownText picks. ShownText caches its layout per text and box, and keeps
 * a TsgTextLines for long unwrapped text. FShownValid is the flag that text, font and wrap changes
 * clear so that the next paint lays the text out again.
 */
#include "scene/core/Sg_objects_text.h"

#include "scene/core/Sg_scene_geometry.h"

#include <algorithm>

namespace {

// A function, not a table, so that it exists whenever the class information is built.
std::vector<AnsiString> TextAlignNames() {
    return {"sgTextAlignCenter", "sgTextAlignNear", "sgTextAlignFar"};
}

} // namespace

// The last argument of each Boolean and Enumeration entry matches the field's initial value in the
// header: AutoSize and Stretch off, WordWrap on, both alignments centred.
DBI_PUBLISH(TsgText) {
    using S = TsgText;
    p.Boolean("AutoSize", &S::AutoSize, &S::SetAutoSize, false);
    PublishShapeFill(p);
    p.Object("Font", &S::Font, &S::SetFont);
    p.Enumeration("HorzTextAlign", &S::HorzTextAlign, &S::SetHorzTextAlign, TextAlignNames(),
                  sgTextAlignCenter);
    p.Enumeration("VertTextAlign", &S::VertTextAlign, &S::SetVertTextAlign, TextAlignNames(),
                  sgTextAlignCenter);
    p.String("Text", &S::Text, &S::SetText);
    p.Boolean("Stretch", &S::Stretch, &S::SetStretch, false);
    p.Boolean("WordWrap", &S::WordWrap, &S::SetWordWrap, true);
}

TsgText::TsgText(TComponent* AOwner)
    : TsgShape(AOwner, sgBrushSolid, 0xFF000000, sgBrushNone), FFont(new TsgFont()) {
    // Any change made to the owned font reaches FontChanged through FontNotice, so cached layout
    // and auto-size follow edits to Font() made in place.
    FFont->OnChanged = TNotifyEvent::Bind<&TsgText::FontNotice>(this);
}

TsgText::~TsgText() {
    BeforeDestruction();
    // FFont is created in the constructor and owned by the object, so it is deleted here.
    delete FFont;
}

void TsgText::SetText(const UnicodeString& Value) {
    // Setting the same text returns at once, so a caller may set it on every tick without repaint
    // or re-measure.
    if (Value == FText)
        return;
    FText = Value;
    // The text changed, so the layout ShownText cached is dropped and is done again at the next
    // paint.
    FShownValid = false;
    MarkEffects();
    if (FAutoSize)
        AdjustSize();
    Repaint();
}

void TsgText::SetFont(TsgFont* Value) {
    // Value's settings are copied into the owned font; the pointer itself is not kept, so Value
    // stays the caller's.
    FFont->Assign(Value);
    if (FAutoSize)
        AdjustSize();
}

void TsgText::FontChanged() {
    FShownValid = false;
    MarkEffects();
    if (FAutoSize)
        AdjustSize();
    Repaint();
}

void TsgText::SetHorzTextAlign(TsgTextAlign Value) {
    if (Value == FHorzTextAlign)
        return;
    FHorzTextAlign = Value;
    MarkEffects();
    Repaint();
}

void TsgText::SetVertTextAlign(TsgTextAlign Value) {
    if (Value == FVertTextAlign)
        return;
    FVertTextAlign = Value;
    MarkEffects();
    Repaint();
}

void TsgText::SetWordWrap(bool Value) {
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    // ShownText measures at the box width when wrapping and at 1e6 when not, so a wrap change
    // drops its cached layout.
    FShownValid = false;
    Repaint();
}

void TsgText::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    AdjustSize();
}

void TsgText::SetStretch(bool Value) {
    if (Value == FStretch)
        return;
    MarkEffects();
    FStretch = Value;
    // Turning Stretch on switches AutoSize off directly, without AdjustSize, so the object keeps
    // its present size for the scaled text to fill.
    if (FStretch)
        FAutoSize = false;
    Repaint();
}

void TsgText::Realign() {
    // A realign can change the width, and a wrapped text's height follows its width, so auto-size
    // runs again afterwards.
    TsgShape::Realign();
    if (FAutoSize)
        AdjustSize();
}

void TsgText::AdjustSize() {
    // SetWidth and SetHeight below may lead back here through Realign, and the flag stops that
    // re-entry.
    if (FDisableAlign)
        return;
    FDisableAlign = true;
    TsgCanvas* canvas = Canvas();
    const bool sized = FAutoSize && canvas && !FText.IsEmpty();
    if (sized) {
        canvas->Font()->Assign(FFont);
        // With wrap the width is fixed and only the height is found. Without wrap both are open,
        // up to 1000.
        TsgRect r = FWordWrap ? TsgRect{0, 0, Width(), 1000} : TsgRect{0, 0, 1000, 1000};
        canvas->MeasureText(r, r, FText, FWordWrap, sgTextAlignNear, sgTextAlignNear);
        // Half the font size is added as room: for a size of 12 and a measured right of 80, the
        // width becomes 86.
        if (!FWordWrap)
            SetWidth(FFont->Size() / 2 + r.Right);
        if (FVertTextAlign != sgTextAlignCenter)
            SetHeight(r.Bottom);
    }
    FDisableAlign = false;
    // The parent is realigned only when a measure was taken, and only when it has a visual object.
    if (sized)
        if (TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr)
            parent->Realign();
}

void TsgText::Paint() {
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    canvas->Font()->Assign(FFont);
    const float opacity = AbsoluteOpacity();
    const TsgRect local = LocalRect();
    if (!FStretch) {
        bool overflows = false;
        const UnicodeString& shown = ShownText(canvas, local, overflows);
        // Overflowing text shows its first lines, so it is placed from the top whatever the
        // vertical alignment.
        const TsgTextAlign vertical = overflows ? sgTextAlignNear : FVertTextAlign;
        std::vector<TsgTextLines::Part> parts;
        // FLines is null for short or wrapped text. Visible also returns false when no line is
        // long, and the whole shown text is drawn then.
        if (FLines && FLines->Visible(canvas, FHorzTextAlign, vertical, parts)) {
            for (const TsgTextLines::Part& part : parts)
                canvas->FillText(part.Rect, part.Rect, part.Text, false, opacity, part.Align,
                                 part.VertAlign);
            return;
        }
        canvas->FillText(local, local, shown, FWordWrap, opacity, FHorzTextAlign, vertical);
        return;
    }
    TsgRect r{0, 0, 1000, 1000};
    canvas->MeasureText(r, r, FText, false, FHorzTextAlign, FVertTextAlign);
    // The measured rectangle is moved to the origin. It is then scaled to the box: a 100x25 text
    // in a 200x50 box gets m11 = 2 and m22 = 2.
    sgOffsetRect(r, -r.Left, -r.Top);
    TsgMatrix m = IdentityMatrix;
    // An empty measure keeps the identity matrix, since scaling by it would divide by zero.
    if (!sgIsRectEmpty(r)) {
        m.m11 = sgRectWidth(local) / sgRectWidth(r);
        m.m22 = sgRectHeight(local) / sgRectHeight(r);
    }
    canvas->MultyMatrix(m);
    sgInflateRect(r, FFont->Size() / 3, FFont->Size() / 3);
    canvas->FillText(r, r, FText, false, opacity, FHorzTextAlign, FVertTextAlign);
}

// Texts up to a few thousand units are drawn whole. A longer one is measured by growing parts
// from its start; the first part that overflows the height holds every line that can show, as
// lines only depend on the text before them. An overflowing text then shows from its first
// line: a long text is read from its start, and no paint lays out more than a box can hold.
const UnicodeString& TsgText::ShownText(TsgCanvas* Canvas, const TsgRect& Local, bool& Overflows) {
    constexpr int kWhole = 4096;
    if (FText.Length() <= kWhole) {
        FLines.reset();
        Overflows = false;
        return FText;
    }
    // Layout is redone only after an invalidating change or when the box differs from the one it
    // was made for.
    if (!FShownValid || FShownFor != Local) {
        FShownValid = true;
        FShownFor = Local;
        FShownOverflows = false;
        FShown = FText;
        const float width = FWordWrap ? sgRectWidth(Local) : 1e6f;
        // Two font sizes beyond the box height ensure that a part passing this limit fills the
        // box.
        const float enough = sgRectHeight(Local) + 2 * FFont->Size();
        // Unwrapped, a text without line breaks is one line, which always shows.
        const bool oneLine =
            !FWordWrap &&
            std::none_of(FText.c_str(), FText.c_str() + FText.Length(), sgIsLineBreak);
        // Parts grow fourfold. For 20000 units, 4096 and 16384 are measured, and 65536 ends the
        // loop. If neither overflows, FShown stays the whole text.
        for (int units = kWhole; !oneLine && units < FText.Length(); units *= 4) {
            // A part never ends inside a pair of halves.
            const char16_t last = FText[units];
            const int cut = units + (last >= 0xD800 && last <= 0xDBFF ? 1 : 0);
            const UnicodeString part = FText.SubString(1, cut);
            TsgRect r{0, 0, width, 1e6f};
            Canvas->MeasureText(r, r, part, FWordWrap, sgTextAlignNear, sgTextAlignNear);
            if (r.Bottom - r.Top > enough) {
                FShown = part;
                FShownOverflows = true;
                break;
            }
        }
        // Wrapped text never uses TsgTextLines. Unwrapped text reuses one instance, whose Reset
        // drops measures taken for the old text or box.
        if (FWordWrap) {
            FLines.reset();
        } else {
            if (!FLines)
                FLines = std::make_unique<TsgTextLines>();
            FLines->Reset(FShown, Local);
        }
    }
    Overflows = FShownOverflows;
    return FShown;
}
