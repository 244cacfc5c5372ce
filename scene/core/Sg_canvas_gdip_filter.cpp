// The image codec over the drawing layer. Files are straight-alpha; the layer converts at its
// edge, so the bitmap's words stay premultiplied. Every byte count is bounded by what the file
// or stream really holds.
#include "scene/core/Sg_canvas_gdip.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_geometry.h"

#include "platform/gfx/Gfx.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace sgstream;

namespace {

// Pictures the toolkit loads are small; anything bigger than this is refused before reading.
constexpr int64_t kMaxPictureBytes = int64_t(256) << 20;

// Reads the whole stream into memory through the adapter, with kMaxPictureBytes as the read limit,
// then lets the layer find the format from the bytes; a stream that yields nothing gives null
// instead of a decode of zero bytes.
std::unique_ptr<gfx::Bitmap> DecodeStream(TStream& Stream) {
    TMyStreamAdapter adapter(&Stream, soReference);
    const std::vector<uint8_t> bytes = adapter.ReadAll(kMaxPictureBytes);
    if (bytes.empty())
        return nullptr;
    return gfx::Bitmap::FromMemory(bytes.data(), bytes.size());
}

// Opens read-only while others may keep the file open. An open failure is not caught here:
// GetImageSize catches Exception around it, while the load methods let it reach their callers.
std::unique_ptr<gfx::Bitmap> DecodeFile(const UnicodeString& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyNone);
    return DecodeStream(file);
}

// Copies the decoded picture's premultiplied words into the bitmap, sized to it.
void CopyPixels(gfx::Bitmap& Image, TsgBitmap& Bitmap) {
    // Sizing comes first, so if locking fails the bitmap keeps the new size but none of the
    // picture's pixels, and NeedUpdate is left as it was. Locking in the premultiplied format
    // makes the layer do the straight-to-premultiplied conversion.
    Bitmap.SetSize(Image.GetWidth(), Image.GetHeight());
    gfx::BitmapData data;
    const gfx::Rect all(0, 0, Image.GetWidth(), Image.GetHeight());
    if (Image.LockBits(&all, gfx::ImageLockModeRead, gfx::PixelFormat::Format32bppPArgb, &data) !=
        gfx::Status::Ok)
        return;
    // Copied row by row because the layer's Stride can be wider than the row it holds: for a
    // 3-pixel-wide picture, 12 bytes are copied from each row while the source pointer moves by
    // Stride.
    for (int y = 0; y < data.Height; ++y)
        std::memcpy(Bitmap.Scanline(y), static_cast<uint8_t*>(data.Scan0) + size_t(y) * data.Stride,
                    size_t(data.Width) * 4);
    Image.UnlockBits(&data);
    Bitmap.NeedUpdate = true;
}

// The layer's view of the bitmap's own pixels, for drawing into them.
std::unique_ptr<gfx::Bitmap> WrapPixels(TsgBitmap& Bitmap) {
    // Stride is Width * 4 from Scanline(0), so the rows must lie back to back. The returned bitmap
    // writes straight into the TsgBitmap's memory and is usable only until that bitmap is resized
    // or freed.
    return std::make_unique<gfx::Bitmap>(Bitmap.Width(), Bitmap.Height(), Bitmap.Width() * 4,
                                         gfx::PixelFormat::Format32bppPArgb,
                                         reinterpret_cast<uint8_t*>(Bitmap.Scanline(0)));
}

// The layer's view of the pixels for encoding, which only reads them: words the bitmap shares
// with its copies are not copied for it.
std::unique_ptr<gfx::Bitmap> WrapPixelsToRead(const TsgBitmap& Bitmap) {
    // The const Scanline is used so that reading does not force the shared words to be copied. The
    // const_cast only fits the constructor; Encode never draws through this view.
    const uint32_t* words = Bitmap.Scanline(0);
    return std::make_unique<gfx::Bitmap>(Bitmap.Width(), Bitmap.Height(), Bitmap.Width() * 4,
                                         gfx::PixelFormat::Format32bppPArgb,
                                         reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(words)));
}

// Lowers the UTF-8 text byte by byte; the unsigned char parameter keeps bytes above 127 from
// reaching tolower as negative values.
std::string LowerUtf8(const UnicodeString& Text) {
    std::string s = Text.ToUtf8();
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Fails for an empty bitmap or a MIME type the layer has no encoder for. A negative quality from
// Params is passed as no quality at all, so the encoder uses its own default; Out receives the
// whole encoded file.
bool Encode(TsgBitmap& Bitmap, const std::string& Mime, const UnicodeString& Params,
            std::vector<uint8_t>& Out) {
    if (Bitmap.IsEmpty() || !gfx::IsEncoderAvailable(Mime))
        return false;
    const int quality = sgFilterQualityParam(Params);
    auto image = WrapPixelsToRead(Bitmap);
    return image->SaveToMemory(&Out, Mime, quality >= 0 ? &quality : nullptr) == gfx::Status::Ok;
}

std::unique_ptr<TsgFilter> CreateFilter() {
    return std::make_unique<TsgFilterGdiPlus>();
}

} // namespace

// The record holds the name, the factory and the two static queries, so file types and picture
// sizes can be asked for without creating a filter.
const TsgFilterClassInfo TsgFilterGdiPlus::ClassInfoRecord = {"TsgFilterGdiPlus", &CreateFilter,
                                                              &TsgFilterGdiPlus::GetFileTypes,
                                                              &TsgFilterGdiPlus::GetImageSize};

// Loading decodes by content, so any listed pattern can load. Saving goes by MimeOfExtension,
// which has no type for .ico or .image, so SaveToFile returns false for those.
UnicodeString TsgFilterGdiPlus::GetFileTypes() {
    return u"*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico;*.jps;*.image";
}

// Decodes the whole picture just to read its size; an open error caught as Exception and an
// undecodable file both give {0, 0}.
TsgPoint TsgFilterGdiPlus::GetImageSize(const UnicodeString& AFileName) {
    try {
        if (auto image = DecodeFile(AFileName))
            return {float(image->GetWidth()), float(image->GetHeight())};
    } catch (const Exception&) {
    }
    return {0, 0};
}

bool TsgFilterGdiPlus::LoadFromFile(const UnicodeString& AFileName, float Rotate,
                                    TsgBitmap& Bitmap) {
    auto image = DecodeFile(AFileName);
    if (!image)
        return false;
    // NaN and infinities become 0, and angles beyond ±1e9 are reduced modulo 360 so the casts to
    // long below stay in range.
    if (!std::isfinite(Rotate) || std::fabs(Rotate) > 1e9f)
        Rotate = std::fmod(std::isfinite(Rotate) ? Rotate : 0.0f, 360.0f);
    // Whole multiples of 90 turn losslessly with RotateFlip: 450 gives q = 90 and a quarter turn,
    // while 360 gives q = 0 and a straight copy.
    if (Rotate == std::trunc(Rotate) && static_cast<long>(Rotate) % 90 == 0) {
        const long q = static_cast<long>(Rotate) % 360;
        if (q == 90)
            image->RotateFlip(gfx::RotateFlipType::Rotate90FlipNone);
        else if (q == 180)
            image->RotateFlip(gfx::RotateFlipType::Rotate180FlipNone);
        else if (q == 270)
            image->RotateFlip(gfx::RotateFlipType::Rotate270FlipNone);
        CopyPixels(*image, Bitmap);
        return true;
    }
    // Any other angle is drawn through a rotation matrix onto a bitmap sized to the turned
    // picture.
    const float w = float(image->GetWidth()), h = float(image->GetHeight());
    // A picture with no area leaves Bitmap untouched yet still counts as loaded.
    if (w * h == 0)
        return true;
    TsgRect r;
    // sgTurnAboutCentreMatrix also fills r with the bounds of the turned picture; its width and
    // height are truncated to whole pixels for the new size.
    const TsgMatrix m = sgTurnAboutCentreMatrix(w, h, Rotate, r);
    Bitmap.SetSize(static_cast<int>(std::trunc(sgRectWidth(r))),
                   static_cast<int>(std::trunc(sgRectHeight(r))));
    // Cleared to zero so the corners outside the turned picture stay transparent.
    Bitmap.Clear(0);
    auto target = WrapPixels(Bitmap);
    {
        // The Graphics lives in its own block so it is destroyed before the wrapper is flushed and
        // NeedUpdate is raised.
        gfx::Graphics graphics(target.get());
        graphics.SetSmoothingMode(gfx::SmoothingMode::HighQuality);
        graphics.SetInterpolationMode(gfx::InterpolationMode::HighQuality);
        graphics.SetPixelOffsetMode(gfx::PixelOffsetMode::Half);
        graphics.SetTransform(gfx::Matrix(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32));
        graphics.DrawImage(image.get(), gfx::RectF(0, 0, w, h));
        graphics.Flush();
    }
    target->Flush();
    Bitmap.NeedUpdate = true;
    return true;
}

bool TsgFilterGdiPlus::LoadThumbnailFromFile(const UnicodeString& AFileName, float AFitWidth,
                                             float AFitHeight, bool UseEmbedded,
                                             TsgBitmap& Bitmap) {
    auto image = DecodeFile(AFileName);
    if (!image)
        return false;
    const float w = float(image->GetWidth()), h = float(image->GetHeight());
    if (w * h == 0)
        return false;
    TsgRect r{0, 0, w, h};
    // s is used below as a reduction factor (w / s). Zero and any value under 1 end as 1, so
    // pictures are only ever shrunk: if sgFitRect gives 4, an 800×600 picture is drawn at 200×150.
    float s = sgFitRect(r, {0, 0, AFitWidth, AFitHeight});
    if (s == 0)
        s = 0.001f;
    if (s < 1)
        s = 1;
    std::unique_ptr<gfx::Bitmap> source;
    // Both branches size Bitmap. With UseEmbedded it takes the scaled copy's size, each side at
    // least 1 pixel; otherwise it takes r as sgFitRect left it.
    if (UseEmbedded) {
        // The layer's codecs carry no embedded thumbnails: a scaled copy stands in.
        source = image->GetThumbnailImage(std::max(1, static_cast<int>(std::trunc(w / s))),
                                          std::max(1, static_cast<int>(std::trunc(h / s))));
        if (!source)
            return false;
        Bitmap.SetSize(source->GetWidth(), source->GetHeight());
    } else {
        Bitmap.SetSize(static_cast<int>(std::trunc(sgRectWidth(r))),
                       static_cast<int>(std::trunc(sgRectHeight(r))));
    }
    // Cleared first so any part the drawn picture does not cover stays transparent.
    Bitmap.Clear(0);
    auto target = WrapPixels(Bitmap);
    {
        gfx::Graphics graphics(target.get());
        graphics.SetInterpolationMode(gfx::InterpolationMode::HighQuality);
        graphics.SetPixelOffsetMode(gfx::PixelOffsetMode::Half);
        if (source)
            graphics.DrawImage(source.get(),
                               gfx::RectF(0, 0, float(Bitmap.Width()), float(Bitmap.Height())));
        else
            graphics.DrawImage(image.get(), gfx::RectF(0, 0, w / s, h / s));
        graphics.Flush();
    }
    target->Flush();
    Bitmap.NeedUpdate = true;
    return true;
}

bool TsgFilterGdiPlus::LoadFromStream(TStream& AStream, TsgBitmap& Bitmap) {
    // Unlike LoadFromFile, a picture with no area is refused here.
    auto image = DecodeStream(AStream);
    if (!image || image->GetWidth() * image->GetHeight() == 0)
        return false;
    CopyPixels(*image, Bitmap);
    return true;
}

namespace {

// Takes a lowercase extension with its dot; any other extension gives an empty string, which
// SaveToFile treats as failure.
std::string MimeOfExtension(const std::string& ext) {
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".jps")
        return "image/jpeg";
    if (ext == ".bmp")
        return "image/bmp";
    if (ext == ".png")
        return "image/png";
    if (ext == ".tif" || ext == ".tiff")
        return "image/tiff";
    if (ext == ".gif")
        return "image/gif";
    return std::string();
}

// Takes a lowercase name without a dot. An unknown or empty name falls back to PNG, so a stream
// always gets some encoder type.
std::string MimeOfFormat(const std::string& format) {
    if (format == "jpeg" || format == "jpg" || format == "jps")
        return "image/jpeg";
    if (format == "bmp")
        return "image/bmp";
    if (format == "tif" || format == "tiff")
        return "image/tiff";
    if (format == "gif")
        return "image/gif";
    return "image/png";
}

} // namespace

bool TsgFilterGdiPlus::SaveToFile(const UnicodeString& AFileName, TsgBitmap& Bitmap,
                                  const UnicodeString& Params) {
    // The extension is lowercased first, so ".PNG" and ".png" map alike.
    const std::string mime = MimeOfExtension(LowerUtf8(ExtractFileExt(AFileName)));
    std::vector<uint8_t> bytes;
    // Encoding finishes in memory before the file is opened, so a failed encode leaves the file
    // untouched.
    if (mime.empty() || !Encode(Bitmap, mime, Params, bytes))
        return false;
    TAtomicFileStream file(AFileName);
    file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Commit ends the atomic write once all bytes are in.
    file.Commit();
    return true;
}

bool TsgFilterGdiPlus::SaveToStream(TStream& AStream, TsgBitmap& Bitmap,
                                    const UnicodeString& Format, const UnicodeString& Params) {
    std::vector<uint8_t> bytes;
    if (!Encode(Bitmap, MimeOfFormat(LowerUtf8(Format)), Params, bytes))
        return false;
    TMyStreamAdapter adapter(&AStream, soReference);
    uint32_t written = 0;
    // Success needs both an S_OK result and every encoded byte reported as written.
    return adapter.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written) == S_OK &&
           written == bytes.size();
}
