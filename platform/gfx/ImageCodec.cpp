/*
 * Picks an image's format from its first bytes, hands the bytes to that format's decoder, and
 * converts ARGB words between straight and premultiplied alpha. DecodeImage is the entry point: an
 * unknown format, or any decoder failure, leaves the output empty.
 */
#include "platform/gfx/ImageCodec.h"

#include <cstring>

namespace gfx {

// Signatures are tried in order, each only when enough bytes exist; a null pointer gives Unknown.
// The icon test comes last and also requires a nonzero picture count.
ImageFormat SniffImageFormat(const uint8_t* data, size_t size) {
    if (!data)
        return ImageFormat::Unknown;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, png, 8) == 0)
        return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageFormat::Bmp;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    if (size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0 ||
                      std::memcmp(data, "II+\0", 4) == 0 || std::memcmp(data, "MM\0+", 4) == 0))
        return ImageFormat::Tiff;
    // An icon: reserved 0, type 1, at least one picture.
    if (size >= 6 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0 &&
        (data[4] | data[5]) != 0)
        return ImageFormat::Ico;
    return ImageFormat::Unknown;
}

Status DecodeImage(const uint8_t* data, size_t size, DecodedImage* out,
                   const DecodeLimits& limits) {
    if (!out)
        return Status::InvalidParameter;
    *out = DecodedImage();
    // The format stays UnknownImageFormat when no signature matches.
    Status s = Status::UnknownImageFormat;
    switch (SniffImageFormat(data, size)) {
    case ImageFormat::Png:
        s = DecodePng(data, size, out, limits);
        break;
    case ImageFormat::Jpeg:
        s = DecodeJpeg(data, size, out, limits);
        break;
    case ImageFormat::Bmp:
        s = DecodeBmp(data, size, out, limits);
        break;
    case ImageFormat::Gif:
        s = DecodeGif(data, size, out, limits);
        break;
    case ImageFormat::Tiff:
        s = DecodeTiff(data, size, out, limits);
        break;
    case ImageFormat::Ico:
        s = DecodeIco(data, size, out, limits);
        break;
    case ImageFormat::Unknown:
        break;
    }
    // A failing decoder may have filled part of the output, so it is reset to keep failures empty.
    if (s != Status::Ok)
        *out = DecodedImage();
    return s;
}

uint32_t Premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    // Rounds to nearest: alpha 128 with channel 255 gives (32640+127)/255 = 128.
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul((argb >> 16) & 0xFF) << 16 | mul((argb >> 8) & 0xFF) << 8 |
           mul(argb & 0xFF);
}

uint32_t Unpremultiply(uint32_t pargb) {
    const uint32_t a = pargb >> 24;
    if (a == 255)
        return pargb;
    if (a == 0)
        return 0;
    auto div = [a](uint32_t c) {
        // Adding a/2 rounds to nearest; a channel above alpha would exceed 255 and is clamped. For
        // example, a=128 and c=200 give 398, so the result is 255.
        const uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return a << 24 | div((pargb >> 16) & 0xFF) << 16 | div((pargb >> 8) & 0xFF) << 8 |
           div(pargb & 0xFF);
}

} // namespace gfx
