// The class library's pictures, as far as the toolkit's interop uses them: TGraphic (anything
// that can be stretch-drawn onto a canvas), TBitmap (a raster picture with its own canvas),
// TCanvas (a brush, rectangle fills and stretch-draws onto a bitmap) and TPicture (a holder of
// one graphic).
//
// Pixels are a cairo image surface: 32-bit words $AARRGGBB, rows top to bottom, no gaps. A
// 32-bit bitmap keeps every word as written; a 24-bit one uses only the low three bytes (the
// colour) of each word. Drawing onto a bitmap treats its words as premultiplied, as cairo does.
#pragma once

#include "platform/classes/Persistent.h"
#include "platform/ui/FontsColors.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>

namespace gfx {
class Bitmap;
}

class TBitmap;
class TCanvas;

// A system colour stays as it is (the layer keeps no system palette), so it reads as negative:
// "no RGB value".
TColor ColorToRGB(TColor Color);

class TGraphic : public TPersistent {
    DBI_PERSISTENT(TGraphic, TPersistent)

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    // Whether drawing leaves the transparent colour's pixels out (read by the callers that copy
    // pixels themselves).
    bool Transparent = false;
    // A copy of the same class, for a picture that takes the graphic over.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // Stretches the whole graphic into Rect of the canvas.
    virtual void Draw(TCanvas& ACanvas, const TRect& Rect) = 0;
};

class TBrush {
public:
    TColor Color = clWhite;
};

// Draws onto the bitmap that owns it; lives as long as the bitmap.
class TCanvas : public TPersistent {
    DBI_PERSISTENT(TCanvas, TPersistent)

    explicit TCanvas(TBitmap* Owner = nullptr) : FOwner(Owner) {}

    TBrush Brush;
    // The pixels drawn onto, nullptr for a bitmap without any.
    gfx::Bitmap* Surface() const;
    // Rect (clipped to the bitmap) becomes the brush colour, opaque.
    void FillRect(const TRect& Rect);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);

private:
    TBitmap* FOwner;
};

enum TPixelFormat { pfDevice, pf24bit, pf32bit };
enum TBitmapHandleType { bmDIB, bmDDB };

class TBitmap : public TGraphic {
    DBI_PERSISTENT(TBitmap, TGraphic)

    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    // A new size gives pixels that are all 0; the same size keeps them.
    void SetSize(int AWidth, int AHeight);

    // A device bitmap has the device format; choosing 24 or 32 bits makes it device-independent
    // and choosing a device handle gives it the device format.
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    TBitmapHandleType HandleType() const { return FHandleType; }
    void SetHandleType(TBitmapHandleType Value);

    TColor TransparentColor = clDefault;

    TCanvas* Canvas() { return &FCanvas; }
    // Row y of the words, nullptr outside the bitmap. Drawing done so far is in the words; a
    // later drawing sees what was written into them.
    uint32_t* ScanLine(int y);
    gfx::Bitmap* Surface() const { return FSurface.get(); }

    std::unique_ptr<TGraphic> Clone() const override;
    // The words are copied as they are, scaled by nearest neighbour (no blending).
    void Draw(TCanvas& ACanvas, const TRect& Rect) override;
    void Assign(TPersistent* Source) override;

private:
    std::unique_ptr<gfx::Bitmap> FSurface;
    TCanvas FCanvas;
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    TBitmapHandleType FHandleType = bmDDB;
};

class TPicture : public TPersistent {
    DBI_PERSISTENT(TPicture, TPersistent)

    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // nullptr when empty.
    TGraphic* Graphic() const { return FGraphic.get(); }
    // Holds a copy of Value (nothing for nullptr).
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap; an empty bitmap replaces a graphic of any other kind.
    TBitmap* Bitmap();
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    // Takes a picture's or a graphic's copy; anything else is left to the source.
    void Assign(TPersistent* Source) override;

private:
    std::unique_ptr<TGraphic> FGraphic;
};
