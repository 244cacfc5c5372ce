// Text of the canvas over the drawing layer: the font family kept in step with Font, fonts
// loaded from streams, drawing, measuring and outlines. Font.Size is in pixels (world units);
// measuring uses the same font and format rules as drawing and needs no surface.
#include "scene/core/Sg_canvas_gdip.h"

#include "scene/core/Sg_bitmap.h"

#include "platform/gfx/Gfx.h"
#include "platform/rtl/Stream.h"

#include <cmath>
#include <vector>

namespace {

// Each canvas style maps to one layer style; a value outside the switch falls back to regular.
int MapFontStyle(TsgFontStyle Style) {
    switch (Style) {
    case sgFontRegular:
        return gfx::FontStyleRegular;
    case sgFontBold:
        return gfx::FontStyleBold;
    case sgFontItalic:
        return gfx::FontStyleItalic;
    case sgFontBoldItalic:
        return gfx::FontStyleBoldItalic;
    case sgFontUnderline:
        return gfx::FontStyleUnderline;
    case sgFontStrikeout:
        return gfx::FontStyleStrikeout;
    }
    return gfx::FontStyleRegular;
}

// Used for both horizontal and vertical alignment; an unknown value becomes Near.
gfx::StringAlignment MapAlign(TsgTextAlign Align) {
    switch (Align) {
    case sgTextAlignCenter:
        return gfx::StringAlignment::Center;
    case sgTextAlignNear:
        return gfx::StringAlignment::Near;
    case sgTextAlignFar:
        return gfx::StringAlignment::Far;
    }
    return gfx::StringAlignment::Near;
}

// The style to draw with: the font's own when the family has it, else the first it offers.
int ChooseStyle(const gfx::FontFamily& Family, TsgFontStyle Style) {
    // The fallback order is regular, bold, italic, bold italic, underline, strikeout. If the
    // family offers none of them, the wanted style is returned anyway.
    const int wanted = MapFontStyle(Style);
    if (Family.IsStyleAvailable(wanted))
        return wanted;
    for (TsgFontStyle s : {sgFontRegular, sgFontBold, sgFontItalic, sgFontBoldItalic,
                           sgFontUnderline, sgFontStrikeout})
        if (Family.IsStyleAvailable(MapFontStyle(s)))
            return MapFontStyle(s);
    return wanted;
}

gfx::RectF ToTextRectF(const TsgRect& R) {
    // Converts edges into origin and size: {10, 20, 110, 70} becomes x 10, y 20, width 100, height
    // 50.
    return gfx::RectF(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

bool HasFraction(float X) {
    return X != std::trunc(X);
}

} // namespace

// True when either diagonal scale has a fraction, e.g. m11 = 1.5. FillText then swaps grid-fitted
// hinting for plain antialiasing while it draws.
bool TsgCanvasGdiPlus::ScaledText() const {
    return HasFraction(FMatrix.m11) || HasFraction(FMatrix.m22);
}

// Does nothing until a surface exists; the hint follows the font's ClearType setting.
void TsgCanvasGdiPlus::ApplyTextHint() {
    if (FGraphics)
        FGraphics->SetTextRenderingHint(FFont->ClearType()
                                            ? gfx::TextRenderingHint::ClearTypeGridFit
                                            : gfx::TextRenderingHint::AntiAlias);
}

// The family is looked up first among the fonts loaded with LoadFontFromStream, then among the
// installed ones, and last falls back to the generic sans serif. The hint is reapplied because the
// ClearType setting may have changed with the font.
void TsgCanvasGdiPlus::FontChanged(TObject*) {
    const std::u16string family(FFont->Family().c_str());
    FGPFamily = std::make_unique<gfx::FontFamily>(family, FFontCollection.get());
    if (!FGPFamily->IsAvailable())
        FGPFamily = std::make_unique<gfx::FontFamily>(family);
    if (!FGPFamily->IsAvailable())
        FGPFamily = gfx::FontFamily::GenericSansSerif();
    ApplyTextHint();
}

bool TsgCanvasGdiPlus::LoadFontFromStream(TStream& AStream) {
    // The collection is created even when the stream is then refused.
    if (!FFontCollection)
        FFontCollection = std::make_unique<gfx::PrivateFontCollection>();
    const int64_t size = AStream.Size();
    // Empty streams and those above 64 MiB are refused; the bound also keeps the int32_t cast of
    // the read length in range.
    if (size <= 0 || size > (int64_t(64) << 20))
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Reads from the current position, so fewer bytes than Size may arrive; only the bytes
    // actually read are handed to the collection.
    const int32_t got = AStream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (got <= 0)
        return false;
    return FFontCollection->AddMemoryFont(bytes.data(), static_cast<size_t>(got)) ==
           gfx::Status::Ok;
}

void TsgCanvasGdiPlus::FillText(const TsgRect& ARect, const TsgRect&, const UnicodeString& AText,
                                bool WordWrap, float AOpacity, TsgTextAlign ATextAlign,
                                TsgTextAlign AVTextAlign) {
    if (!FGraphics || FFill->Style() == sgBrushNone || AText.IsEmpty())
        return;
    // NoClip lets text run past the rectangle; without WordWrap each line stays unbroken.
    gfx::StringFormat format(gfx::StringFormatFlagsNoClip |
                             (WordWrap ? 0 : gfx::StringFormatFlagsNoWrap));
    format.SetAlignment(MapAlign(ATextAlign));
    format.SetLineAlignment(MapAlign(AVTextAlign));
    // Size is in pixels and the font in points, so it is scaled by 0.75 (72/96): 16 px gives 12
    // pt. MeasureText and LineWidth build the font the same way, so measuring matches drawing.
    const gfx::Font font(*FGPFamily, FFont->Size() * 0.75f, ChooseStyle(*FGPFamily, FFont->Style()),
                         gfx::Unit::Point);
    // Full opacity is passed to ApplyFill as 0.99; other values go through unchanged.
    ApplyFill(ARect, AOpacity == 1 ? 0.99f : AOpacity);
    const bool scaled = ScaledText();
    if (scaled)
        FGraphics->SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
    FGraphics->DrawString(std::u16string_view(AText.c_str(), size_t(AText.Length())), font,
                          ToTextRectF(ARect), &format, *FGPBrush);
    // Restores the font's own hint after the temporary antialiasing.
    if (scaled)
        ApplyTextHint();
}

void TsgCanvasGdiPlus::MeasureText(TsgRect& ARect, const TsgRect&, const UnicodeString& AText,
                                   bool WordWrap, TsgTextAlign ATextAlign,
                                   TsgTextAlign AVTextAlign) {
    // Without word wrap the layout rectangle gets zero width, so the text is measured on one
    // unbroken line; this narrowing stays even when the text is empty.
    if (!WordWrap)
        ARect.Right = ARect.Left;
    if (AText.IsEmpty())
        return;
    // Scene objects measure before any paint: a throw-away surface stands in.
    std::unique_ptr<gfx::Bitmap> scratchImage;
    std::unique_ptr<gfx::Graphics> scratch;
    gfx::Graphics* graphics = FGraphics.get();
    if (!graphics) {
        // A 1×1 surface with the same quality settings as drawing is enough to measure on.
        scratchImage = std::make_unique<gfx::Bitmap>(1, 1);
        scratch = std::make_unique<gfx::Graphics>(scratchImage.get());
        scratch->SetSmoothingMode(gfx::SmoothingMode::HighQuality);
        scratch->SetInterpolationMode(gfx::InterpolationMode::HighQuality);
        scratch->SetPixelOffsetMode(gfx::PixelOffsetMode::Half);
        graphics = scratch.get();
    }
    // Trailing spaces are measured, so "ab " comes out wider than "ab".
    gfx::StringFormat format(gfx::StringFormatFlagsNoClip |
                             gfx::StringFormatFlagsMeasureTrailingSpaces |
                             (WordWrap ? 0 : gfx::StringFormatFlagsNoWrap));
    format.SetAlignment(MapAlign(ATextAlign));
    format.SetLineAlignment(MapAlign(AVTextAlign));
    const gfx::Font font(*FGPFamily, FFont->Size() * 0.75f, ChooseStyle(*FGPFamily, FFont->Style()),
                         gfx::Unit::Point);
    gfx::RectF bounds;
    graphics->MeasureCharacterRanges(std::u16string_view(AText.c_str(), size_t(AText.Length())),
                                     font, ToTextRectF(ARect), &format, &bounds);
    // ARect is replaced by the measured bounds, including any offset the alignment gave them.
    ARect = {bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height};
}

double TsgCanvasGdiPlus::LineWidth(const UnicodeString& AText) {
    const gfx::Font font(*FGPFamily, FFont->Size() * 0.75f, ChooseStyle(*FGPFamily, FFont->Style()),
                         gfx::Unit::Point);
    double width = 0;
    // Measured without any surface, with the font built as in FillText.
    gfx::Graphics::MeasureLineAdvance(std::u16string_view(AText.c_str(), size_t(AText.Length())),
                                      font, &width);
    return width;
}

bool TsgCanvasGdiPlus::TextToPath(TsgPathData* Path, const TsgRect& ARect,
                                  const UnicodeString& AText, bool WordWrap,
                                  TsgTextAlign ATextAlign, TsgTextAlign AVTextAlign) {
    const int style = MapFontStyle(FFont->Style());
    // Unlike drawing, no fallback style is chosen: a family that lacks the exact style yields
    // false and leaves Path untouched.
    if (!Path || AText.IsEmpty() || !FGPFamily->IsStyleAvailable(style))
        return false;
    Path->Clear();
    gfx::StringFormat format(
        WordWrap ? 0
                 : (gfx::StringFormatFlagsNoWrap | gfx::StringFormatFlagsMeasureTrailingSpaces));
    format.SetAlignment(MapAlign(ATextAlign));
    format.SetLineAlignment(MapAlign(AVTextAlign));
    gfx::GraphicsPath outline(gfx::FillMode::Alternate);
    // The em size goes in without the 0.75 conversion, because the outline is built in the
    // rectangle's own world units.
    outline.AddString(std::u16string_view(AText.c_str(), size_t(AText.Length())), *FGPFamily, style,
                      FFont->Size(), ToTextRectF(ARect), format);
    const auto& points = outline.Points();
    const auto& types = outline.Types();
    for (size_t i = 0; i < points.size(); ++i) {
        const uint8_t kind = types[i] & gfx::PathPointTypePathTypeMask;
        uint8_t flags = types[i];
        if (kind == gfx::PathPointTypeStart) {
            Path->MoveTo({points[i].X, points[i].Y});
        } else if (kind == gfx::PathPointTypeBezier && i + 2 < points.size()) {
            Path->CurveTo({points[i].X, points[i].Y}, {points[i + 1].X, points[i + 1].Y},
                          {points[i + 2].X, points[i + 2].Y});
            i += 2;
            flags = types[i];
        } else {
            Path->LineTo({points[i].X, points[i].Y});
        }
        if (flags & gfx::PathPointTypeCloseSubpath)
            Path->ClosePath();
    }
    return true;
}
