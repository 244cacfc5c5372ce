// TsgBitmap and the platform's pictures (TGraphic, TBitmap, TPicture): taking them over,
// handing the pixels to them, and drawing a graphic into the pixels with magenta as the key.
#include "scene/core/Sg_bitmap.h"

#include "scene/core/Sg_utils.h"

#include "platform/ui/Pictures.h"

#include <cmath>
#include <cstring>

namespace {

// The colour bits of the sheet's fill; sheet words are masked to these bits before the compare, so
// whatever alpha byte the stretch-draw leaves does not decide what counts as key.
constexpr uint32_t kMagenta = 0x00FF00FF;
constexpr uint32_t kColourBits = 0x00FFFFFF;

int RoundEdge(float v) {
    return static_cast<int>(std::nearbyint(static_cast<double>(v)));
}

// The words a transparent picture keys out; -1 (no key) for an opaque one or a colour without
// an RGB value.
int64_t TransparentKey(TBitmap& Picture) {
    // Returned as int64_t so that the -1 meaning "no key" cannot equal any 32-bit word.
    if (!Picture.Transparent)
        return -1;
    const TColor rgb = ColorToRGB(Picture.TransparentColor);
    return rgb < 0 ? -1 : int64_t(rgb);
}

// Makes To a 32-bit DIB of From's size and copies each row word for word, so To receives the
// premultiplied words as stored; a bitmap without pixels copies no rows.
void CopyRowsTo(const TsgBitmap& From, TBitmap& To) {
    To.SetPixelFormat(pf32bit);
    To.SetHandleType(bmDIB);
    To.SetSize(From.Width(), From.Height());
    for (int y = 0; y < From.Height(); ++y)
        std::memcpy(To.ScanLine(y), From.Scanline(y), sizeof(uint32_t) * size_t(From.Width()));
}

} // namespace

bool TsgBitmap::AssignPicture(TPersistent* source) {
    auto* picture = dynamic_cast<TBitmap*>(source);
    // A 32-bit TBitmap without a DIB handle is neither case and goes through the graphic path
    // below.
    const bool dib32 =
        picture && picture->PixelFormat() == pf32bit && picture->HandleType() == bmDIB;
    const bool rgb24 = picture && picture->PixelFormat() == pf24bit;
    // Either way the picture replaces the whole bitmap: a held one is not worth decoding.
    if (dib32 || rgb24) {
        ForgetStoredPicture();
        SetSize(picture->Width(), picture->Height());
        const int64_t key = TransparentKey(*picture);
        // Pending drawing lands before the words are made the bitmap's own and written over.
        SyncPixels();
        uint32_t* bits = OwnPixels();
        for (int y = 0; y < height_; ++y) {
            const uint32_t* from = picture->ScanLine(y);
            uint32_t* to = bits + size_t(y) * width_;
            for (int x = 0; x < width_; ++x) {
                // A row the picture does not give reads as zero words; in a 24-bit picture these
                // become opaque black, unless the key's colour bits are zero.
                const uint32_t word = from ? from[x] : 0;
                // A 32-bit word is compared whole, a 24-bit one by its colour.
                const uint32_t compared = dib32 ? word : word & kColourBits;
                // A keyed word becomes 0, fully transparent.
                if (key >= 0 && compared == uint32_t(key))
                    to[x] = 0;
                else
                    to[x] = dib32 ? word : 0xFF000000u | (word & kColourBits);
            }
        }
        NeedUpdate = true;
        BitmapChanged();
        return true;
    }
    TGraphic* graphic = dynamic_cast<TGraphic*>(source);
    // A TPicture is taken through its Graphic; one with no graphic reaches SetSize(0, 0), and only
    // if pixels remain is anything drawn.
    if (auto* holder = dynamic_cast<TPicture*>(source))
        graphic = holder->Graphic();
    else if (!graphic)
        return false;
    ForgetStoredPicture();
    SetSize(graphic ? graphic->Width() : 0, graphic ? graphic->Height() : 0);
    if (HasPixels()) {
        DrawGraphic(graphic, {0, 0, float(width_), float(height_)});
        // DrawGraphic keeps its source's alpha bytes, so every word is made opaque afterwards.
        FillAlpha(OwnPixels(), width_ * height_, 255);
        NeedUpdate = true;
        BitmapChanged();
    }
    // True even when nothing was drawn, since the source was a class the bitmap knows.
    return true;
}

// A TPicture receives a temporary 32-bit TBitmap copy; a TBitmap is reshaped and filled directly;
// other targets go to the base class.
void TsgBitmap::AssignTo(TPersistent* dest) {
    DecodeHeldPicture();
    if (auto* picture = dynamic_cast<TPicture*>(dest)) {
        TBitmap copy;
        CopyRowsTo(*this, copy);
        picture->Assign(&copy);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        CopyRowsTo(*this, *bitmap);
        return;
    }
    TPersistent::AssignTo(dest);
}

void TsgBitmap::DrawGraphic(TGraphic* graphic, const TsgRect& dstRect) {
    DrawGraphicKeyed(graphic, dstRect, 0);
}

void TsgBitmap::DrawGraphicNoAlpha(TGraphic* graphic, const TsgRect& dstRect) {
    DrawGraphicKeyed(graphic, dstRect, 0xFF000000u);
}

// The sheet has the bitmap's size, so a dstRect reaching outside it is clipped by the
// stretch-draw. With alphaMask 0 a copied word keeps the sheet's alpha byte; with 0xFF000000 a
// sheet word 0x00102030 is stored as 0xFF102030.
void TsgBitmap::DrawGraphicKeyed(TGraphic* graphic, const TsgRect& dstRect, uint32_t alphaMask) {
    DecodeHeldPicture();
    if (!HasPixels())
        return;
    TBitmap sheet;
    sheet.SetPixelFormat(pf32bit);
    sheet.SetSize(width_, height_);
    sheet.Canvas()->Brush.Color = clFuchsia;
    sheet.Canvas()->FillRect(TRect{0, 0, width_, height_});
    sheet.Canvas()->StretchDraw(TRect{RoundEdge(dstRect.Left), RoundEdge(dstRect.Top),
                                      RoundEdge(dstRect.Right), RoundEdge(dstRect.Bottom)},
                                graphic);
    SyncPixels();
    uint32_t* bits = OwnPixels();
    for (int y = 0; y < height_; ++y) {
        const uint32_t* from = sheet.ScanLine(y);
        uint32_t* to = bits + size_t(y) * width_;
        for (int x = 0; x < width_; ++x)
            if ((from[x] & kColourBits) != kMagenta)
                to[x] = from[x] | alphaMask;
    }
    // Only NeedUpdate is set here; AssignPicture calls BitmapChanged itself after making the words
    // opaque.
    NeedUpdate = true;
}
