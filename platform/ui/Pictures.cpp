/*
 * Provides the raster bitmap, its canvas and the picture holder. A TBitmap owns a gfx::Bitmap
 * surface of its own size, plus a canvas that draws into that surface. A TPicture owns a clone of
 * the graphic it is given. Drawing calls MarkDirty on the surfaces involved before going through
 * gfx::Graphics, and Flush when done. ScanLine flushes before handing out the words, so direct
 * pixel access and drawing see each other's changes.
 */
#include "platform/ui/Pictures.h"

#include "platform/gfx/Gfx.h"

#include <algorithm>
#include <cstring>

DBI_PUBLISH(TGraphic) {}
DBI_PUBLISH(TCanvas) {}
DBI_PUBLISH(TBitmap) {}
DBI_PUBLISH(TPicture) {}

TColor ColorToRGB(TColor Color) {
    return Color;
}

// Canvas.

gfx::Bitmap* TCanvas::Surface() const {
    return FOwner ? FOwner->Surface() : nullptr;
}

void TCanvas::FillRect(const TRect& Rect) {
    gfx::Bitmap* surface = Surface();
    // With no surface (a size of zero) or an empty rectangle, nothing is drawn.
    if (!surface || Rect.IsEmpty())
        return;
    // A TColor is $00BBGGRR.
    const uint32_t c = static_cast<uint32_t>(Brush.Color);
    // Swaps red and blue and adds full alpha. For example, 0x00336699 (blue 33, green 66, red 99)
    // becomes 0xFF996633.
    const uint32_t argb = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    surface->MarkDirty();
    gfx::Graphics g(surface);
    // SourceCopy replaces the pixels instead of blending them, and no smoothing keeps the edges on
    // pixel boundaries.
    g.SetCompositingMode(gfx::CompositingMode::SourceCopy);
    g.SetSmoothingMode(gfx::SmoothingMode::None);
    g.FillRectangle(
        gfx::SolidBrush(gfx::Color(argb)),
        gfx::RectF(float(Rect.Left), float(Rect.Top), float(Rect.Width()), float(Rect.Height())));
    g.Flush();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
    if (Graphic && !Graphic->Empty())
        Graphic->Draw(*this, Rect);
}

// Bitmap.

TBitmap::TBitmap() : FCanvas(this) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int AWidth, int AHeight) {
    // Negative sizes become 0; SetSize(-5, 10) gives 0×10. The surface is then dropped and no new
    // one is made, so ScanLine returns nullptr.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    FSurface.reset();
    FWidth = AWidth;
    FHeight = AHeight;
    if (FWidth > 0 && FHeight > 0)
        FSurface = std::make_unique<gfx::Bitmap>(FWidth, FHeight);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    FPixelFormat = Value;
    // Pixel format and handle type are kept consistent: only pfDevice pairs with bmDDB.
    FHandleType = Value == pfDevice ? bmDDB : bmDIB;
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
    FHandleType = Value;
    if (Value == bmDDB)
        FPixelFormat = pfDevice;
}

uint32_t* TBitmap::ScanLine(int y) {
    if (!FSurface || y < 0 || y >= FHeight)
        return nullptr;
    FSurface->Flush();
    // Rows follow each other without gaps, so row y starts y × FWidth words into the surface.
    return FSurface->Scan0() + static_cast<size_t>(y) * FWidth;
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto copy = std::make_unique<TBitmap>();
    // Assign takes a non-const pointer but only reads from a bitmap source.
    copy->Assign(const_cast<TBitmap*>(this));
    return copy;
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& Rect) {
    gfx::Bitmap* target = ACanvas.Surface();
    if (!target || !FSurface || Rect.IsEmpty())
        return;
    FSurface->MarkDirty();
    target->MarkDirty();
    gfx::Graphics g(target);
    g.SetCompositingMode(gfx::CompositingMode::SourceCopy);
    // Nearest neighbour with a half-pixel offset and SourceCopy copies source words unblended,
    // even when the picture is scaled.
    g.SetInterpolationMode(gfx::InterpolationMode::NearestNeighbor);
    g.SetPixelOffsetMode(gfx::PixelOffsetMode::Half);
    g.SetSmoothingMode(gfx::SmoothingMode::None);
    g.DrawImage(FSurface.get(), gfx::RectF(float(Rect.Left), float(Rect.Top), float(Rect.Width()),
                                           float(Rect.Height())));
    g.Flush();
}

void TBitmap::Assign(TPersistent* Source) {
    auto* from = dynamic_cast<TBitmap*>(Source);
    if (!from) {
        TGraphic::Assign(Source);
        return;
    }
    // Assigning a bitmap to itself does nothing; this also keeps the memcpy from copying a row
    // onto itself.
    if (from == this)
        return;
    SetSize(from->FWidth, from->FHeight);
    FPixelFormat = from->FPixelFormat;
    FHandleType = from->FHandleType;
    Transparent = from->Transparent;
    TransparentColor = from->TransparentColor;
    // Both bitmaps now have the same size, so each ScanLine pair is valid. A size of zero copies
    // no rows.
    for (int y = 0; y < FHeight; ++y)
        std::memcpy(ScanLine(y), from->ScanLine(y), sizeof(uint32_t) * size_t(FWidth));
}

// Picture.

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::SetGraphic(TGraphic* Value) {
    // The picture keeps its own clone, so the caller keeps ownership of Value.
    FGraphic = Value ? Value->Clone() : nullptr;
}

TBitmap* TPicture::Bitmap() {
    // Any other kind of graphic, or none, is discarded and replaced by a new empty bitmap.
    if (!dynamic_cast<TBitmap*>(FGraphic.get()))
        FGraphic = std::make_unique<TBitmap>();
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        FGraphic.reset();
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        // A picture's graphic is cloned; a null graphic clears this one. Assigning a picture to
        // itself changes nothing.
        if (picture != this)
            SetGraphic(picture->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(Source);
}
