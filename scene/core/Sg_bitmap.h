// TsgBitmap: the toolkit's raster image, a block of 32-bit ARGB pixels in memory.
//
// Pixels are $AARRGGBB words (alpha in the top byte), rows top to bottom without gaps, stored
// premultiplied; image files are straight-alpha and are converted by the codec at the edge. A
// bitmap has no pixels until it is sized or loaded; from then on it always has at least 1 x 1.
//
// The drawing layer wraps the pixel memory in place (Handle) while a canvas draws the bitmap or
// into it. Reads through GetPixels/Scanline finish pending drawing first; a canvas that draws the
// bitmap re-reads its words, so code that writes pixels directly needs no further step. The
// bitmap owns the wrapper and frees it (after OnDestroyHandle) whenever the pixels go, so a
// canvas that dies first leaves nothing dangling.
//
// A PNG picture read with a scene (the "PNG" stream property) is held as its bytes and decoded
// the first time anything asks for its size or pixels: a form carries pictures of every page and
// shows one page at a time. Until then the bitmap keeps what it had. The bitmap keeps the bytes
// its pixels came from until it changes them, and a scene saved again writes those bytes back as
// they came; a picture whose data turns out damaged is said (sgNotice) once, when it is first
// decoded, leaves the bitmap as it was and is not tried again.
//
// Copies share: a bitmap assigned from another, and every bitmap that reads the same stored
// picture (the wearers of one style), show one block of pixels, decoded once. Every member that
// changes the pixels, or hands out a way to change them (the writable rows, StartLine, Canvas),
// first makes them the bitmap's own. A bitmap with a canvas never shares its pixels, since the
// canvas draws into them without asking.
#pragma once

#include "scene/core/Sg_bitmap_picture.h"
#include "scene/core/Sg_scene_types.h"

#include "platform/classes/Persistent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TGraphic;
class TStream;
class TsgCanvas;
class TsgFilter;

namespace gfx {
class Bitmap;
}

class TsgBitmap : public TPersistent {
    DBI_PERSISTENT(TsgBitmap, TPersistent)

    // Width x height cleared pixels (sizes below 1 become 1).
    TsgBitmap(int width, int height, bool premulAlpha = true);
    // Loads the picture from the rest of the stream, from its present position. The caller
    // keeps the stream. A picture that cannot be decoded leaves the bitmap 0 x 0, without
    // pixels, and raises nothing.
    explicit TsgBitmap(TStream& stream);
    ~TsgBitmap() override;
    TsgBitmap(const TsgBitmap&) = delete;
    TsgBitmap& operator=(const TsgBitmap&) = delete;

    int Width() const {
        DecodeHeldPicture();
        return width_;
    }
    int Height() const {
        DecodeHeldPicture();
        return height_;
    }
    bool IsEmpty() const {
        DecodeHeldPicture();
        return !HasPixels();
    }
    // True while a picture read with a scene waits for its first use to be decoded.
    bool PictureHeld() const { return pictureWaits_; }
    // The picture read with a scene that the bitmap shows, or could not decode, and writes back
    // as it came; nullptr once the bitmap has changed its pixels.
    const TsgStoredPicture* StoredPicture() const { return picture_.get(); }
    // Frees the pixels and makes new cleared ones when the size changes.
    void SetSize(int width, int height);
    void SetWidth(int value);
    void SetHeight(int value);
    // Announces a new pixel block through OnBitmapDestroy/OnBitmapCreate, not OnChange.
    void Recreate();

    // Every pixel := the premultiplied colour (a straight colour given).
    void Clear(TsgColor color);
    // Left/Top truncated, Right/Bottom rounded, clamped to the bitmap.
    void ClearRect(const TsgRect& rect, TsgColor color);
    // The word at (x, y); 0 outside the bitmap or without pixels.
    uint32_t GetPixels(int x, int y) const;
    // Stores the word at (x, y) when it is inside the bitmap.
    void SetPixels(int x, int y, uint32_t value);
    // Row y, nullptr outside the bitmap. The writable row is the bitmap's own; the read-only
    // one may be shared with the bitmap's copies.
    uint32_t* Scanline(int y);
    const uint32_t* Scanline(int y) const;
    uint32_t* StartLine() {
        DecodeHeldPicture();
        return HasPixels() ? OwnPixels() : nullptr;
    }

    // The bitmap's own canvas, made on first use with the identity matrix; the pixels are the
    // bitmap's own from then on.
    TsgCanvas* Canvas();
    // The drawing layer's wrapper of the pixels; nullptr until a canvas makes one.
    gfx::Bitmap* Handle() const {
        DecodeHeldPicture();
        return handle_.get();
    }
    void SetHandle(std::unique_ptr<gfx::Bitmap> handle);
    void DestroyHandle();

    // Pixel operations.
    void FlipHorizontal(); // rows reversed
    void FlipVertical();   // every row reversed
    // alpha := 255 - alpha; the colour channels follow the new alpha.
    void InvertAlpha();
    void FillColor(TsgColor color);
    std::vector<uint8_t> CreateMask() const;
    // Scales every pixel under a non-zero mask byte (all four premultiplied channels) by
    // (255 - m) / 255; the mask has this bitmap's width and at least Width x Height bytes (a
    // shorter one is refused).
    void ApplyMask(const std::vector<uint8_t>& mask, int dstX, int dstY);
    void Rotate(float angle);
    // A new bitmap (owned by the caller) holding this one scaled by width / Width.
    std::unique_ptr<TsgBitmap> CreateThumbnail(int width, int height);

    // Files and streams through the default image codec.
    bool LoadFromFile(const UnicodeString& fileName, float rotate = 0);
    bool LoadThumbnailFromFile(const UnicodeString& fileName, float fitWidth, float fitHeight,
                               bool useEmbedded);
    bool SaveToFile(const UnicodeString& fileName, const UnicodeString& params = UnicodeString());
    // Decodes from the stream's present position and calls OnChange; false, with the bitmap
    // unchanged and no OnChange, when the picture cannot be decoded.
    bool LoadFromStream(TStream& stream);
    // PNG.
    bool SaveToStream(TStream& stream);
    bool SaveToStreamFormat(TStream& stream, const UnicodeString& fileFormat,
                            const UnicodeString& params);

    // Resource link (named bitmap resources of style trees).
    const UnicodeString& ResourceName() const { return resourceName_; }
    void SetResourceName(const UnicodeString& value);
    TsgBitmap* ResourceBitmap() const;

    // From another TsgBitmap, or from the platform's pictures: a 32-bit device-independent
    // TBitmap word for word, a 24-bit one made opaque, any other graphic or a TPicture's graphic
    // drawn over the whole bitmap (DrawGraphic) and made opaque. A transparent TBitmap's key
    // colour becomes 0.
    void Assign(TPersistent* source) override;
    // The graphic stretched into dstRect (edges rounded) by the platform's stretch-draw onto a
    // magenta sheet; every pixel of that sheet that is not exactly magenta replaces this
    // bitmap's pixel, so magenta in the graphic, and what it does not cover, leave the pixels
    // as they were.
    void DrawGraphic(TGraphic* graphic, const TsgRect& dstRect);
    // The same with every copied pixel made opaque.
    void DrawGraphicNoAlpha(TGraphic* graphic, const TsgRect& dstRect);
    void DefineProperties(TFiler& filer) override;

    void BitmapChanged();
    void DoLoaded(TObject* sender);

    bool PremulAlpha() const { return premulAlpha_; }
    bool NeedUpdate = false;
    TNotifyEvent OnChange;
    TNotifyEvent OnDestroyHandle;
    TNotifyEvent OnThreadLoaded;
    TNotifyEvent OnBitmapCreate;
    TNotifyEvent OnBitmapDestroy;

protected:
    // Into a TPicture (a 32-bit device-independent TBitmap of this size) or a TBitmap (made so).
    void AssignTo(TPersistent* dest) override;

private:
    // A platform picture taken over; false for a class the bitmap does not know.
    bool AssignPicture(TPersistent* source);
    void DrawGraphicKeyed(TGraphic* graphic, const TsgRect& dstRect, uint32_t alphaMask);
    // Pending drawing into the pixels is finished before the words are read.
    void SyncPixels() const;
    // Every member that reads or changes the picture starts here, so a held picture is decoded
    // before its first use.
    void DecodeHeldPicture() const {
        if (pictureWaits_)
            DecodeHeld();
    }
    // True when the picture's pixels are now the bitmap's.
    bool DecodeHeld() const;
    // The "PNG" property's reader: a PNG whose header reads is held, anything else is decoded
    // now; what cannot be decoded is said, and its bytes kept to be written back.
    void ReadStoredPicture(TStream& stream);
    // Runs one of the filter's loaders into this bitmap; OnChange when it loaded.
    bool LoadWith(const std::function<bool(TsgFilter&)>& load);

    bool HasPixels() const { return pixels_ && !pixels_->empty(); }
    // The words, shared or not, for reading; nullptr without pixels.
    const uint32_t* Words() const { return HasPixels() ? pixels_->data() : nullptr; }
    // The words made the bitmap's own (copied when another bitmap or a picture shares them),
    // for writing; the stored picture is let go, since the pixels are no longer what it holds.
    // Only with pixels.
    uint32_t* OwnPixels();
    // Every word, the bitmap's own; empty without pixels.
    std::span<uint32_t> OwnedWords() {
        return HasPixels() ? std::span<uint32_t>(OwnPixels(), pixels_->size())
                           : std::span<uint32_t>();
    }
    // Takes another block as the pixels: a new size is announced as Recreate announces it.
    void TakePixels(std::shared_ptr<TsgPixelBlock> block, int width, int height);
    // Puts block in place of the pixels with the canvas and the wrapper gone, announced.
    void ReplacePixels(std::shared_ptr<TsgPixelBlock> block, int width, int height);
    // Shows the words of block: shared when they may be and this bitmap has no canvas, else
    // copied into the bitmap's own pixels. True when shared.
    bool ShowPixelsOf(const std::shared_ptr<TsgPixelBlock>& block, int width, int height,
                      bool shareable);
    void ForgetStoredPicture() {
        picture_.reset();
        pictureWaits_ = false;
    }

    std::shared_ptr<TsgPixelBlock> pixels_;
    std::unique_ptr<gfx::Bitmap> handle_;
    std::unique_ptr<TsgCanvas> canvas_;
    int width_ = 0;
    int height_ = 0;
    bool premulAlpha_ = true;
    UnicodeString resourceName_;
    // The picture read with a scene whose bytes this bitmap writes back; shared by the bitmaps
    // assigned from it and by every bitmap that read the same bytes.
    std::shared_ptr<TsgStoredPicture> picture_;
    // The picture waits for its first use to be decoded.
    bool pictureWaits_ = false;
};

// Finds the bitmap of a named bitmap resource; set by the style container unit, nullptr until.
extern TsgBitmap* (*sgFindBitmapResource)(const UnicodeString& name);
