// Icon files: a directory of pictures, of which the largest (then the deepest) is read. An entry
// is a PNG file or a BMP without its file header, twice as high as the picture: the colour rows,
// then a 1-bit mask whose set bits are transparent. The BMP reader decodes the colour rows from a
// file header made up here; every offset and length is checked against the icon's bytes.
#include <cstring>

#include "platform/gfx/ImageCodec.h"

namespace gfx {

namespace {

uint16_t icoU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t icoU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void icoPut32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

struct IcoEntry {
    uint32_t offset = 0;
    uint32_t bytes = 0;
    int64_t area = 0;
    int bpp = 0;
};

Status decodeIconBitmap(const uint8_t* dib, size_t size, DecodedImage* out,
                        const DecodeLimits& limits) {
    if (size < 40)
        return Status::InvalidParameter;
    const uint32_t headerSize = icoU32(dib);
    if (headerSize < 40 || headerSize > size)
        return Status::InvalidParameter;
    const int32_t width = int32_t(icoU32(dib + 4));
    const int32_t doubled = int32_t(icoU32(dib + 8));
    const int bpp = icoU16(dib + 14);
    const uint32_t compression = icoU32(dib + 16);
    uint32_t colours = icoU32(dib + 32);
    if (width <= 0 || width > 256 || doubled <= 1 || doubled > 512)
        return Status::InvalidParameter;
    const int height = doubled / 2;
    if (bpp <= 8) {
        const uint32_t full = 1u << bpp;
        if (colours == 0 || colours > full)
            colours = full;
    } else {
        colours = 0;
    }
    // Bit-field masks follow a 40-byte header.
    const size_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const size_t colourOffset = size_t(headerSize) + masks + size_t(colours) * 4;
    if (colourOffset > size)
        return Status::InvalidParameter;

    // The same bytes as a BMP file of the picture's own height.
    std::vector<uint8_t> file(14 + size);
    file[0] = 'B';
    file[1] = 'M';
    icoPut32(file.data() + 2, uint32_t(file.size()));
    icoPut32(file.data() + 10, uint32_t(14 + colourOffset));
    std::memcpy(file.data() + 14, dib, size);
    icoPut32(file.data() + 14 + 8, uint32_t(height));
    Status s = DecodeBmp(file.data(), file.size(), out, limits);
    if (s != Status::Ok)
        return s;

    // The mask, when the file has it whole; a 32-bit picture that carries alpha ignores it.
    bool alpha = false;
    if (bpp == 32)
        for (uint32_t p : out->pixels)
            alpha = alpha || (p >> 24) != 0xFF;
    const size_t colourStride = ((size_t(width) * size_t(bpp) + 31) / 32) * 4;
    const size_t maskStride = ((size_t(width) + 31) / 32) * 4;
    const size_t maskOffset = colourOffset + colourStride * size_t(height);
    if (alpha || maskOffset > size || (size - maskOffset) / maskStride < size_t(height))
        return Status::Ok;
    for (int row = 0; row < height; ++row) {
        const uint8_t* bits = dib + maskOffset + size_t(row) * maskStride;
        uint32_t* line = out->pixels.data() + size_t(height - 1 - row) * size_t(width);
        for (int x = 0; x < width; ++x)
            if (bits[x / 8] & (0x80 >> (x % 8)))
                line[x] = 0;
    }
    return Status::Ok;
}

} // namespace

Status DecodeIco(const uint8_t* data, size_t size, DecodedImage* out, const DecodeLimits& limits) {
    if (!data || !out || size < 6 || icoU16(data) != 0 || icoU16(data + 2) != 1)
        return Status::InvalidParameter;
    const size_t count = icoU16(data + 4);
    if (count == 0 || (size - 6) / 16 < count)
        return Status::InvalidParameter;
    IcoEntry best;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + i * 16;
        IcoEntry entry;
        entry.area = int64_t(e[0] ? e[0] : 256) * int64_t(e[1] ? e[1] : 256);
        entry.bpp = icoU16(e + 6);
        entry.bytes = icoU32(e + 8);
        entry.offset = icoU32(e + 12);
        if (entry.offset >= size || entry.bytes > size - entry.offset || entry.bytes == 0)
            continue;
        if (entry.area > best.area || (entry.area == best.area && entry.bpp > best.bpp))
            best = entry;
    }
    if (best.bytes == 0)
        return Status::InvalidParameter;
    const uint8_t* picture = data + best.offset;
    if (SniffImageFormat(picture, best.bytes) == ImageFormat::Png)
        return DecodePng(picture, best.bytes, out, limits);
    return decodeIconBitmap(picture, best.bytes, out, limits);
}

} // namespace gfx
