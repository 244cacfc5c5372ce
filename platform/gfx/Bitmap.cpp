/*
 * Keeps a raster image as a cairo ARGB32 image surface whose words are either allocated by cairo
 * (adoptPixels) or caller memory wrapped in place, with wrapped_ telling the destructor and
 * RotateFlip which case applies. A constructor that fails leaves pixels_ null and records why in
 * status_, so the other methods check pixels_ first. Direct touches of the words are preceded by
 * Flush and, after a write, followed by MarkDirty, keeping cairo's view and the memory in step.
 * Decoding and encoding go through ImageCodec with straight-alpha words, converted here to and
 * from the premultiplied store, and Save encodes into memory before writing the file.
 */
#include "platform/gfx/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gfx/ImageCodec.h"
#include "platform/rtl/AtomicFile.h"

namespace gfx {

namespace {

// cairo refuses image surfaces beyond this edge length.
constexpr int kMaxEdge = 32767;

// Both edges must lie in 1..32767, so 0 x 10 or 40000 x 1 is refused.
bool validSize(int w, int h) {
    return w >= 1 && h >= 1 && w <= kMaxEdge && h <= kMaxEdge;
}

} // namespace

// The format is ignored and the surface is always ARGB32. On failure pixels_ stays null and
// GetLastStatus tells why.
Bitmap::Bitmap(int width, int height, PixelFormat) {
    if (!validSize(width, height)) {
        status_ = Status::InvalidParameter;
        return;
    }
    adoptPixels(width, height);
}

Bitmap::Bitmap(int width, int height, int stride, PixelFormat, uint8_t* scan0) {
    // The stride must be exactly 4 x width (40 for width 10), since every method indexes the words
    // as y x width + x.
    if (!validSize(width, height) || !scan0 || stride != width * 4) {
        status_ = Status::InvalidParameter;
        return;
    }
    surface_ =
        cairo_image_surface_create_for_data(scan0, CAIRO_FORMAT_ARGB32, width, height, stride);
    // On failure cairo returns an error surface, which still has to be released.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        status_ = Status::OutOfMemory;
        return;
    }
    pixels_ = reinterpret_cast<uint32_t*>(scan0);
    width_ = width;
    height_ = height;
    wrapped_ = true;
}

// cairo starts this memory at 0, and its ARGB32 stride is 4 x width, which the y x width + x
// indexing relies on.
void Bitmap::adoptPixels(int width, int height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        status_ = Status::OutOfMemory;
        return;
    }
    pixels_ = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_));
    width_ = width;
    height_ = height;
}

Bitmap::~Bitmap() {
    if (surface_) {
        if (wrapped_)
            cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
}

// If the constructor refuses the decoded size, the result is nullptr with the constructor's
// status. *status receives the final status in every case.
std::unique_ptr<Bitmap> Bitmap::FromMemory(const uint8_t* data, size_t size, Status* status) {
    DecodedImage image;
    Status s = DecodeImage(data, size, &image);
    std::unique_ptr<Bitmap> bitmap;
    if (s == Status::Ok) {
        bitmap.reset(new Bitmap(image.width, image.height));
        s = bitmap->GetLastStatus();
        if (s == Status::Ok) {
            const size_t n = size_t(image.width) * image.height;
            for (size_t i = 0; i < n; ++i)
                bitmap->pixels_[i] = Premultiply(image.pixels[i]);
            bitmap->MarkDirty();
            bitmap->SetResolution(image.dpiX, image.dpiY);
        } else {
            bitmap.reset();
        }
    }
    if (status)
        *status = s;
    return bitmap;
}

// A file that cannot be opened gives FileNotFound. Otherwise the whole file goes to the decoder,
// even when it is empty.
std::unique_ptr<Bitmap> Bitmap::FromFile(const std::string& path, Status* status) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (status)
            *status = Status::FileNotFound;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return FromMemory(bytes.data(), bytes.size(), status);
}

Status Bitmap::SetResolution(float dpiX, float dpiY) {
    // Writing the test as !(v > 0) also refuses NaN. When a value is refused, the old values stay.
    if (!(dpiX > 0) || !(dpiY > 0))
        return Status::InvalidParameter;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    return Status::Ok;
}

Status Bitmap::GetPixel(int x, int y, Color* color) const {
    if (!pixels_ || !color || x < 0 || y < 0 || x >= width_ || y >= height_)
        return Status::InvalidParameter;
    Flush();
    *color = Color(Unpremultiply(pixels_[size_t(y) * width_ + x]));
    return Status::Ok;
}

Status Bitmap::SetPixel(int x, int y, Color color) {
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return Status::InvalidParameter;
    // Flushing first stops pending cairo drawing from landing over this write later.
    Flush();
    pixels_[size_t(y) * width_ + x] = Premultiply(color.GetValue());
    MarkDirty();
    return Status::Ok;
}

void Bitmap::Flush() const {
    if (surface_)
        cairo_surface_flush(surface_);
}

void Bitmap::MarkDirty() const {
    if (surface_)
        cairo_surface_mark_dirty(surface_);
}

Status Bitmap::LockBits(const Rect* rect, unsigned lockMode, PixelFormat format, BitmapData* data) {
    if (!pixels_ || !data)
        return Status::InvalidParameter;
    const Rect r = rect ? *rect : Rect(0, 0, width_, height_);
    // Comparing X with width - Width avoids the int overflow that X + Width could cause. With
    // width 100, X 90 and Width 20 the test is 90 > 80, so the rectangle is refused.
    if (r.X < 0 || r.Y < 0 || r.Width < 1 || r.Height < 1 || r.X > width_ - r.Width ||
        r.Y > height_ - r.Height)
        return Status::InvalidParameter;
    Flush();
    data->Width = r.Width;
    data->Height = r.Height;
    data->Format = format;
    data->locked = r;
    data->mode = lockMode;
    uint32_t* first = pixels_ + size_t(r.Y) * width_ + r.X;
    // The premultiplied format hands out the bitmap's own rows, so the stride is that of the whole
    // image, not of the rectangle.
    if (format == PixelFormat::Format32bppPArgb) {
        data->Stride = width_ * 4;
        data->Scan0 = first;
        data->converted.clear();
        return Status::Ok;
    }
    // Every other format gets a packed straight-alpha copy of just the rectangle, held in
    // data->converted. Scan0 therefore points into that vector and is valid only while that
    // BitmapData lives unchanged.
    data->converted.resize(size_t(r.Width) * r.Height);
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width; ++x)
            data->converted[size_t(y) * r.Width + x] = Unpremultiply(first[size_t(y) * width_ + x]);
    data->Stride = r.Width * 4;
    data->Scan0 = data->converted.data();
    return Status::Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
    // A null Scan0 means the data was never locked or is already unlocked, so a second UnlockBits
    // fails.
    if (!data || !data->Scan0)
        return Status::InvalidParameter;
    if (data->mode & ImageLockModeWrite) {
        // Only the straight copy is written back. Writes through a premultiplied lock went
        // directly into the pixels and need only MarkDirty.
        if (data->Format == PixelFormat::Format32bppArgb) {
            const Rect& r = data->locked;
            uint32_t* first = pixels_ + size_t(r.Y) * width_ + r.X;
            for (int y = 0; y < r.Height; ++y)
                for (int x = 0; x < r.Width; ++x)
                    first[size_t(y) * width_ + x] =
                        Premultiply(data->converted[size_t(y) * r.Width + x]);
        }
        MarkDirty();
    }
    data->Scan0 = nullptr;
    data->converted.clear();
    return Status::Ok;
}

Status Bitmap::RotateFlip(RotateFlipType type) {
    if (!pixels_)
        return Status::WrongState;
    // The low two bits count clockwise quarter turns, and values 4..7 add the mirror.
    const int t = int(type);
    if (t < 0 || t > 7)
        return Status::InvalidParameter;
    const int quarter = t & 3;
    const bool flipX = t >= 4;
    Flush();
    const int w = width_, h = height_;
    // Odd turns swap the edges. For example, with w 3, h 2 and one quarter turn, source (2,0) goes
    // to nx = 2 - 1 - 0 = 1, ny = 2 in the 2-wide, 3-high result.
    const int nw = quarter % 2 ? h : w;
    const int nh = quarter % 2 ? w : h;
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Clockwise turn by `quarter` quarters, then the mirror across the vertical axis.
            int nx, ny;
            switch (quarter) {
            case 1:
                nx = h - 1 - y;
                ny = x;
                break;
            case 2:
                nx = w - 1 - x;
                ny = h - 1 - y;
                break;
            case 3:
                nx = y;
                ny = w - 1 - x;
                break;
            default:
                nx = x;
                ny = y;
            }
            if (flipX)
                nx = nw - 1 - nx;
            out[size_t(ny) * nw + nx] = pixels_[size_t(y) * w + x];
        }
    }
    // Only an odd turn of a non-square image changes the shape, and then the resolutions swap as
    // well. The word count stays w x h, so wrapped memory is simply reinterpreted with the new
    // edges.
    if (nw != w) {
        uint8_t* memory = reinterpret_cast<uint8_t*>(pixels_);
        if (wrapped_) {
            cairo_surface_finish(surface_);
            cairo_surface_destroy(surface_);
            surface_ =
                cairo_image_surface_create_for_data(memory, CAIRO_FORMAT_ARGB32, nw, nh, nw * 4);
            width_ = nw;
            height_ = nh;
        } else {
            // An owned surface is replaced by a new one of the new shape; the old words already
            // live in out.
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
            adoptPixels(nw, nh);
            if (!surface_)
                return Status::OutOfMemory;
        }
        std::swap(dpiX_, dpiY_);
    }
    // This copy happens after any surface change, because pixels_ may now point at new memory.
    std::memcpy(pixels_, out.data(), out.size() * 4);
    MarkDirty();
    return Status::Ok;
}

std::unique_ptr<Bitmap> Bitmap::GetThumbnailImage(int width, int height) const {
    auto thumb = std::make_unique<Bitmap>(width, height);
    if (thumb->GetLastStatus() != Status::Ok || !surface_)
        return nullptr;
    Flush();
    cairo_t* cr = cairo_create(thumb->surface_);
    // Scaling 200 x 100 into 50 x 50, for example, uses factors 0.25 and 0.5.
    cairo_scale(cr, double(width) / width_, double(height) / height_);
    cairo_set_source_surface(cr, surface_, 0, 0);
    // PAD repeats the edge pixels for samples taken just outside the source, so the borders do not
    // fade to transparent.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The drawing must reach memory before the thumbnail's words are read. The thumbnail's
    // resolution stays at the default 96.
    thumb->Flush();
    return thumb;
}

std::unique_ptr<Bitmap> Bitmap::Clone() const {
    if (!pixels_)
        return nullptr;
    auto copy = std::make_unique<Bitmap>(width_, height_);
    if (copy->GetLastStatus() != Status::Ok)
        return nullptr;
    Flush();
    std::memcpy(copy->pixels_, pixels_, size_t(width_) * height_ * 4);
    copy->MarkDirty();
    copy->dpiX_ = dpiX_;
    copy->dpiY_ = dpiY_;
    return copy;
}

bool IsEncoderAvailable(std::string_view mimeType) {
    return mimeType == "image/png" || mimeType == "image/jpeg" || mimeType == "image/bmp" ||
           mimeType == "image/gif" || mimeType == "image/tiff";
}

Status Bitmap::SaveToMemory(std::vector<uint8_t>* out, std::string_view mimeType,
                            const int* quality) {
    if (!out)
        return Status::InvalidParameter;
    if (!IsEncoderAvailable(mimeType))
        return Status::UnknownImageFormat;
    if (!pixels_)
        return Status::WrongState;
    Flush();
    // The encoders take straight-alpha words, so a converted copy is made and the bitmap itself is
    // left untouched.
    std::vector<uint32_t> straight(size_t(width_) * height_);
    for (size_t i = 0; i < straight.size(); ++i)
        straight[i] = Unpremultiply(pixels_[i]);
    out->clear();
    if (mimeType == "image/png")
        return EncodePng(straight.data(), width_, height_, out);
    if (mimeType == "image/jpeg")
        return EncodeJpeg(straight.data(), width_, height_, quality ? *quality : 75, out);
    if (mimeType == "image/gif")
        return EncodeGif(straight.data(), width_, height_, out);
    if (mimeType == "image/tiff")
        return EncodeTiff(straight.data(), width_, height_, out);
    return EncodeBmp(straight.data(), width_, height_, out);
}

Status Bitmap::Save(const std::string& path, std::string_view mimeType, const int* quality) {
    std::vector<uint8_t> bytes;
    // Encoding finishes in memory first, so an unknown type or a failing encoder returns before
    // the file is touched.
    const Status s = SaveToMemory(&bytes, mimeType, quality);
    if (s != Status::Ok)
        return s;
    if (WriteFileAtomically(path, bytes.data(), bytes.size()))
        return Status::Ok;
    // The errno of the failed write is sorted: permission, a read-only file system, a missing path
    // or a directory in the way become AccessDenied, and anything else becomes GenericError.
    switch (errno) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
        return Status::AccessDenied;
    default:
        return Status::GenericError;
    }
}

} // namespace gfx
