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
    if (OnBitmapDestroy)
        OnBitmapDestroy(this);
    // The canvas draws into the wrapper, the wrapper into the pixels: free them in that order.
    canvas_.reset();
    DestroyHandle();
    width_ = std::max(width_, 1);
    height_ = std::max(height_, 1);
    bits_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
    NeedUpdate = true;
    if (OnBitmapCreate)
        OnBitmapCreate(this);
}

void TsgBitmap::SetSize(int width, int height) {
    DecodeHeldPicture();
    if (width == width_ && height == height_ && !bits_.empty())
        return;
    width_ = width;
    height_ = height;
    Recreate();
}

void TsgBitmap::SetWidth(int value) {
    DecodeHeldPicture();
    if (value != width_ || bits_.empty()) {
        width_ = value;
        Recreate();
    }
}

void TsgBitmap::SetHeight(int value) {
    DecodeHeldPicture();
    if (value != height_ || bits_.empty()) {
        height_ = value;
        Recreate();
    }
}

void TsgBitmap::Clear(TsgColor color) {
    DecodeHeldPicture();
    if (bits_.empty())
        return;
    SyncPixels();
    FillLongword(bits_.data(), width_ * height_, sgPremultyAlpha(color));
    NeedUpdate = true;
}

void TsgBitmap::ClearRect(const TsgRect& rect, TsgColor color) {
    DecodeHeldPicture();
    if (bits_.empty())
        return;
    int left = std::max(static_cast<int>(std::trunc(rect.Left)), 0);
    int top = std::max(static_cast<int>(std::trunc(rect.Top)), 0);
    int right = std::min(static_cast<int>(std::nearbyint(double(rect.Right))), width_);
    int bottom = std::min(static_cast<int>(std::nearbyint(double(rect.Bottom))), height_);
    bottom = std::max(bottom, top);
    right = std::max(right, left);
    SyncPixels();
    FillLongwordRect(bits_.data(), width_, height_, left, top, right, bottom,
                     sgPremultyAlpha(color));
    NeedUpdate = true;
}

uint32_t TsgBitmap::GetPixels(int x, int y) const {
    DecodeHeldPicture();
    if (bits_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    SyncPixels();
    return bits_[static_cast<size_t>(y) * width_ + x];
}

void TsgBitmap::SetPixels(int x, int y, uint32_t value) {
    DecodeHeldPicture();
    if (bits_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    SyncPixels();
    bits_[static_cast<size_t>(y) * width_ + x] = value;
}

uint32_t* TsgBitmap::Scanline(int y) {
    DecodeHeldPicture();
    if (bits_.empty() || y < 0 || y >= height_)
        return nullptr;
    SyncPixels();
    return bits_.data() + static_cast<size_t>(y) * width_;
}

const uint32_t* TsgBitmap::Scanline(int y) const {
    return const_cast<TsgBitmap*>(this)->Scanline(y);
}

TsgCanvas* TsgBitmap::Canvas() {
    DecodeHeldPicture();
    InitSgCanvasUnit();
    if (!canvas_ && DefaultCanvasClass) {
        if (bits_.empty())
            Recreate();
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
    if (from->held_) {
        // The copy holds the same bytes and decodes them when it is first used.
        held_ = from->held_;
        BitmapChanged();
        return;
    }
    // Replaced whole: a held picture of this bitmap is not worth decoding.
    held_.reset();
    SetSize(from->Width(), from->Height());
    if (!from->bits_.empty()) {
        from->SyncPixels();
        SyncPixels();
        std::memcpy(bits_.data(), from->bits_.data(), bits_.size() * sizeof(uint32_t));
    }
    NeedUpdate = true;
    BitmapChanged();
}

void TsgBitmap::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    // Neither side decodes a held picture: the reader holds the next one, the writer writes the
    // held bytes back as they came.
    filer.DefineBinaryProperty(
        "PNG", [this](TStream& s) { ReadStoredPicture(s); },
        [this](TStream& s) {
            if (held_)
                s.WriteBuffer(held_->data(), static_cast<int64_t>(held_->size()));
            else
                SaveToStream(s);
        },
        held_ || (static_cast<int64_t>(width_) * height_ > 0 && !bits_.empty()));
}

namespace {

// What the codec reads of one picture at most; a larger one goes the eager way and is refused.
constexpr int64_t kMaxHeldPictureBytes = int64_t(256) << 20;

void SayUnreadablePicture() {
    sgNotice("A picture of the scene cannot be read (damaged, of a kind not read, or larger than "
             "32767 pixels a side or 67108864 in all); it stays empty");
}

} // namespace

void TsgBitmap::ReadStoredPicture(TStream& stream) {
    const int64_t left = stream.Size() - stream.Position();
    if (left > 0 && left <= kMaxHeldPictureBytes) {
        std::vector<uint8_t> bytes(static_cast<size_t>(left));
        stream.ReadBuffer(bytes.data(), left);
        if (gfx::SniffImageFormat(bytes.data(), bytes.size()) == gfx::ImageFormat::Png &&
            gfx::CheckPngHeader(bytes.data(), bytes.size(), gfx::DecodeLimits()) ==
                gfx::Status::Ok) {
            held_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
            BitmapChanged();
            return;
        }
        TBytesStream whole(std::move(bytes));
        if (!LoadFromStream(whole))
            SayUnreadablePicture();
        return;
    }
    if (!LoadFromStream(stream))
        SayUnreadablePicture();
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
    std::shared_ptr<const std::vector<uint8_t>> held = std::move(held_);
    held_.reset();
    if (!load(*filter)) {
        held_ = std::move(held);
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

void TsgBitmap::DecodeHeld() const {
    // Reading a held picture's size or pixels is reading the picture, not changing it.
    auto* self = const_cast<TsgBitmap*>(this);
    // Taken first: decoding sizes the bitmap through members that would come back here.
    const std::shared_ptr<const std::vector<uint8_t>> bytes = std::move(self->held_);
    self->held_.reset();
    TBytesStream stream(*bytes);
    // No OnChange: the holders were told when the picture was read, and a picture decoded while
    // it is painted asks for no second painting.
    auto filter = MakeFilter();
    if (!filter || !filter->LoadFromStream(stream, *self))
        SayUnreadablePicture();
}
