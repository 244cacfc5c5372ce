#include "scene/core/Sg_bitmap.h"

#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_filter.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_utils.h"

#include "platform/classes/Filer.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

TsgBitmap* (*sgFindBitmapResource)(const UnicodeString& name) = nullptr;

namespace {

std::unique_ptr<TsgFilter> MakeFilter() {
    InitSgCanvasUnit();
    if (!DefaultFilterClass)
        return nullptr;
    return DefaultFilterClass->Create();
}

} // namespace

DBI_PUBLISH(TsgBitmap) {
    p.String("ResourceName", &TsgBitmap::ResourceName, &TsgBitmap::SetResourceName)
        .Stored(
            [](TPersistent& o) { return !static_cast<TsgBitmap&>(o).ResourceName().IsEmpty(); });
}

TsgBitmap::TsgBitmap(int width, int height, bool premulAlpha)
    : width_(width), height_(height), premulAlpha_(premulAlpha) {
    Recreate();
}

TsgBitmap::TsgBitmap(TStream& stream) {
    LoadFromStream(stream);
}

TsgBitmap::~TsgBitmap() {
    canvas_.reset();
    DestroyHandle();
}

void TsgBitmap::SetHandle(std::unique_ptr<gfx::Bitmap> handle) {
    handle_ = std::move(handle);
}

void TsgBitmap::DestroyHandle() {
    if (OnDestroyHandle)
        OnDestroyHandle(this);
    handle_.reset();
}

void TsgBitmap::SyncPixels() const {
    if (handle_)
        handle_->Flush();
}

void TsgBitmap::Recreate() {
    DecodeHeldPicture();
    const int width = std::max(width_, 1), height = std::max(height_, 1);
    // Made before anything goes: a block that finds no memory leaves the bitmap as it was.
    std::shared_ptr<TsgPixelBlock> block =
        sgNewPixelBlock(static_cast<size_t>(width) * static_cast<size_t>(height));
    ForgetStoredPicture();
    ReplacePixels(std::move(block), width, height);
}

void TsgBitmap::ReplacePixels(std::shared_ptr<TsgPixelBlock> block, int width, int height) {
    if (OnBitmapDestroy)
        OnBitmapDestroy(this);
    // The canvas draws into the wrapper, the wrapper into the pixels: free them in that order.
    canvas_.reset();
    DestroyHandle();
    width_ = width;
    height_ = height;
    pixels_ = std::move(block);
    NeedUpdate = true;
    if (OnBitmapCreate)
        OnBitmapCreate(this);
}

void TsgBitmap::TakePixels(std::shared_ptr<TsgPixelBlock> block, int width, int height) {
    if (width == width_ && height == height_ && HasPixels()) {
        // Only the wrapper of the old words goes; the caller has no canvas drawing into them.
        DestroyHandle();
        pixels_ = std::move(block);
        NeedUpdate = true;
        return;
    }
    ReplacePixels(std::move(block), width, height);
}

bool TsgBitmap::ShowPixelsOf(const std::shared_ptr<TsgPixelBlock>& block, int width, int height,
                             bool shareable) {
    if (shareable && !canvas_) {
        TakePixels(block, width, height);
        return true;
    }
    // A canvas draws into the words this bitmap has: the others are copied into them.
    SetSize(width, height);
    SyncPixels();
    std::memcpy(OwnPixels(), block->data(), block->size() * sizeof(uint32_t));
    NeedUpdate = true;
    return false;
}

uint32_t* TsgBitmap::OwnPixels() {
    // Let go first: when this bitmap was the picture's last holder, the picture's hold on the
    // words goes with it and they need no copy.
    ForgetStoredPicture();
    if (pixels_.use_count() > 1) {
        SyncPixels();
        std::shared_ptr<TsgPixelBlock> own = sgCopyPixelBlock(*pixels_);
        // The wrapper shows the shared words; the next drawing wraps the bitmap's own.
        DestroyHandle();
        pixels_ = std::move(own);
        NeedUpdate = true;
    }
    return pixels_->data();
}

void TsgBitmap::SetSize(int width, int height) {
    DecodeHeldPicture();
    if (width == width_ && height == height_ && HasPixels())
        return;
    width_ = width;
    height_ = height;
    Recreate();
}

void TsgBitmap::SetWidth(int value) {
    DecodeHeldPicture();
    if (value != width_ || !HasPixels()) {
        width_ = value;
        Recreate();
    }
}

void TsgBitmap::SetHeight(int value) {
    DecodeHeldPicture();
    if (value != height_ || !HasPixels()) {
        height_ = value;
        Recreate();
    }
}

void TsgBitmap::Clear(TsgColor color) {
    DecodeHeldPicture();
    if (!HasPixels())
        return;
    SyncPixels();
    FillLongword(OwnPixels(), width_ * height_, sgPremultyAlpha(color));
    NeedUpdate = true;
}

void TsgBitmap::ClearRect(const TsgRect& rect, TsgColor color) {
    DecodeHeldPicture();
    if (!HasPixels())
        return;
    int left = std::max(static_cast<int>(std::trunc(rect.Left)), 0);
    int top = std::max(static_cast<int>(std::trunc(rect.Top)), 0);
    int right = std::min(static_cast<int>(std::nearbyint(double(rect.Right))), width_);
    int bottom = std::min(static_cast<int>(std::nearbyint(double(rect.Bottom))), height_);
    bottom = std::max(bottom, top);
    right = std::max(right, left);
    SyncPixels();
    FillLongwordRect(OwnPixels(), width_, height_, left, top, right, bottom,
                     sgPremultyAlpha(color));
    NeedUpdate = true;
}

uint32_t TsgBitmap::GetPixels(int x, int y) const {
    DecodeHeldPicture();
    if (!HasPixels() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    SyncPixels();
    return Words()[static_cast<size_t>(y) * width_ + x];
}

void TsgBitmap::SetPixels(int x, int y, uint32_t value) {
    DecodeHeldPicture();
    if (!HasPixels() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    SyncPixels();
    OwnPixels()[static_cast<size_t>(y) * width_ + x] = value;
}

uint32_t* TsgBitmap::Scanline(int y) {
    DecodeHeldPicture();
    if (!HasPixels() || y < 0 || y >= height_)
        return nullptr;
    SyncPixels();
    return OwnPixels() + static_cast<size_t>(y) * width_;
}

const uint32_t* TsgBitmap::Scanline(int y) const {
    DecodeHeldPicture();
    if (!HasPixels() || y < 0 || y >= height_)
        return nullptr;
    SyncPixels();
    return Words() + static_cast<size_t>(y) * width_;
}

TsgCanvas* TsgBitmap::Canvas() {
    DecodeHeldPicture();
    InitSgCanvasUnit();
    if (!DefaultCanvasClass)
        return canvas_.get();
    if (!HasPixels())
        Recreate();
    // Whatever is drawn next goes into the bitmap's own pixels.
    OwnPixels();
    if (!canvas_) {
        canvas_ = DefaultCanvasClass->CreateFromBitmap(this);
        canvas_->SetMatrix(IdentityMatrix);
    }
    return canvas_.get();
}

void TsgBitmap::BitmapChanged() {
    if (OnChange)
        OnChange(this);
}

void TsgBitmap::DoLoaded(TObject*) {
    if (OnThreadLoaded)
        OnThreadLoaded(this);
}

void TsgBitmap::SetResourceName(const UnicodeString& value) {
    if (value == resourceName_)
        return;
    resourceName_ = value;
    BitmapChanged();
}

TsgBitmap* TsgBitmap::ResourceBitmap() const {
    if (resourceName_.IsEmpty() || !sgFindBitmapResource)
        return nullptr;
    return sgFindBitmapResource(resourceName_);
}

void TsgBitmap::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TsgBitmap*>(source);
    if (!from) {
        if (!AssignPicture(source))
            TPersistent::Assign(source);
        return;
    }
    if (from->ResourceBitmap()) {
        resourceName_ = from->resourceName_;
        BitmapChanged();
        return;
    }
    if (from == this)
        return;
    if (from->pictureWaits_) {
        // The copy holds the same picture and takes its pixels when it is first used.
        picture_ = from->picture_;
        pictureWaits_ = true;
        BitmapChanged();
        return;
    }
    // Replaced whole: a picture waiting here is not worth decoding.
    ForgetStoredPicture();
    if (from->HasPixels()) {
        from->SyncPixels();
        // A canvas of the source may draw into its words without asking: those are copied.
        if (ShowPixelsOf(from->pixels_, from->width_, from->height_, !from->canvas_))
            picture_ = from->picture_;
    } else {
        SetSize(from->Width(), from->Height());
    }
    NeedUpdate = true;
    BitmapChanged();
}

void TsgBitmap::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    // Neither side decodes a held picture: the reader holds the next one, the writer writes the
    // stored bytes back as they came, decoded, waiting or not decodable.
    filer.DefineBinaryProperty(
        "PNG", [this](TStream& s) { ReadStoredPicture(s); },
        [this](TStream& s) {
            if (picture_)
                s.WriteBuffer(picture_->Bytes().data(),
                              static_cast<int64_t>(picture_->Bytes().size()));
            else
                SaveToStream(s);
        },
        picture_ || (static_cast<int64_t>(width_) * height_ > 0 && HasPixels()));
}

namespace {

// What the codec reads of one picture at most; a larger one goes the eager way and is refused.
constexpr int64_t kMaxStoredPictureBytes = int64_t(256) << 20;

} // namespace

void TsgBitmap::ReadStoredPicture(TStream& stream) {
    const int64_t left = stream.Size() - stream.Position();
    if (left > 0 && left <= kMaxStoredPictureBytes) {
        std::vector<uint8_t> bytes(static_cast<size_t>(left));
        stream.ReadBuffer(bytes.data(), left);
        const bool headerReads =
            gfx::SniffImageFormat(bytes.data(), bytes.size()) == gfx::ImageFormat::Png &&
            gfx::CheckPngHeader(bytes.data(), bytes.size(), gfx::DecodeLimits()) == gfx::Status::Ok;
        picture_ = TsgStoredPicture::Hold(std::move(bytes));
        pictureWaits_ = true;
        if (headerReads) {
            BitmapChanged();
            return;
        }
        // Any other picture is decoded now, so that damage in it is said as the scene is read.
        if (DecodeHeld())
            BitmapChanged();
        return;
    }
    if (!LoadFromStream(stream))
        TsgStoredPicture::SayDamaged();
}

// Files and streams.

bool TsgBitmap::LoadFromFile(const UnicodeString& fileName, float rotate) {
    if (!FileExists(fileName))
        return false;
    return LoadWith(
        [&](TsgFilter& filter) { return filter.LoadFromFile(fileName, rotate, *this); });
}

bool TsgBitmap::LoadThumbnailFromFile(const UnicodeString& fileName, float fitWidth,
                                      float fitHeight, bool useEmbedded) {
    return LoadWith([&](TsgFilter& filter) {
        return filter.LoadThumbnailFromFile(fileName, fitWidth, fitHeight, useEmbedded, *this);
    });
}

bool TsgBitmap::SaveToFile(const UnicodeString& fileName, const UnicodeString& params) {
    DecodeHeldPicture();
    auto filter = MakeFilter();
    if (!filter)
        return false;
    filter->PremulAlpha = premulAlpha_;
    return filter->SaveToFile(fileName, *this, params);
}

bool TsgBitmap::LoadFromStream(TStream& stream) {
    return LoadWith([&](TsgFilter& filter) { return filter.LoadFromStream(stream, *this); });
}

bool TsgBitmap::LoadWith(const std::function<bool(TsgFilter&)>& load) {
    auto filter = MakeFilter();
    if (!filter)
        return false;
    // A picture loaded over a held one replaces it undecoded; a load that fails leaves it held.
    std::shared_ptr<TsgStoredPicture> picture = std::move(picture_);
    const bool waits = pictureWaits_;
    ForgetStoredPicture();
    if (!load(*filter)) {
        picture_ = std::move(picture);
        pictureWaits_ = waits;
        return false;
    }
    BitmapChanged();
    return true;
}

bool TsgBitmap::SaveToStream(TStream& stream) {
    return SaveToStreamFormat(stream, u"png", UnicodeString());
}

bool TsgBitmap::SaveToStreamFormat(TStream& stream, const UnicodeString& fileFormat,
                                   const UnicodeString& params) {
    DecodeHeldPicture();
    auto filter = MakeFilter();
    if (!filter)
        return false;
    filter->PremulAlpha = premulAlpha_;
    return filter->SaveToStream(stream, *this, fileFormat, params);
}

bool TsgBitmap::DecodeHeld() const {
    // Reading a held picture's size or pixels is reading the picture, not changing it.
    auto* self = const_cast<TsgBitmap*>(this);
    // Cleared first: taking the pixels sizes the bitmap through members that would come back
    // here. A picture that cannot be decoded is tried once, said once, and keeps its bytes.
    self->pictureWaits_ = false;
    const std::shared_ptr<TsgStoredPicture> picture = picture_;
    const TsgStoredPicture::TDecoded* decoded = picture->Decode();
    if (!decoded)
        return false;
    // No OnChange: the holders were told when the picture was read, and a picture decoded while
    // it is painted asks for no second painting.
    try {
        self->ShowPixelsOf(decoded->Pixels, decoded->Width, decoded->Height, true);
    } catch (const std::bad_alloc&) {
        TsgStoredPicture::SayWithoutMemory();
        return false;
    }
    return true;
}
