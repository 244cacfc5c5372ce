// TIFF through libtiff, from and to memory. Only the first image of the file is read: 8-bit
// RGBA with straight alpha as it is, every other kind through libtiff's RGBA reader, which hands
// alpha premultiplied (undone here, so faint alpha comes back within rounding). Files are
// written as 8-bit RGBA with straight alpha, LZW-compressed.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gfx/ImageCodec.h"

namespace gfx {

namespace {

// What libtiff sees as its file: the bytes and a position. A written file grows as needed.
struct TiffMemoryFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<uint8_t>* out = nullptr;
    uint64_t pos = 0;
};

tmsize_t tiffRead(thandle_t h, void* buf, tmsize_t count) {
    auto* f = static_cast<TiffMemoryFile*>(h);
    const size_t size = f->out ? f->out->size() : f->size;
    const uint8_t* data = f->out ? f->out->data() : f->data;
    if (count < 0 || f->pos >= size)
        return 0;
    const size_t n = std::min<size_t>(size_t(count), size - size_t(f->pos));
    std::memcpy(buf, data + f->pos, n);
    f->pos += n;
    return tmsize_t(n);
}

tmsize_t tiffWrite(thandle_t h, void* buf, tmsize_t count) {
    auto* f = static_cast<TiffMemoryFile*>(h);
    if (!f->out || count < 0)
        return 0;
    const size_t end = size_t(f->pos) + size_t(count);
    if (end > f->out->size())
        f->out->resize(end);
    std::memcpy(f->out->data() + f->pos, buf, size_t(count));
    f->pos = end;
    return count;
}

toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<TiffMemoryFile*>(h);
    const uint64_t size = f->out ? f->out->size() : f->size;
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = size;
    const uint64_t target = base + offset;
    // A reader may not seek past its bytes; a writer's file grows when written there.
    if (!f->out && target > size)
        return toff_t(-1);
    f->pos = target;
    return f->pos;
}

int tiffClose(thandle_t) {
    return 0;
}

toff_t tiffSize(thandle_t h) {
    auto* f = static_cast<TiffMemoryFile*>(h);
    return f->out ? f->out->size() : f->size;
}

int tiffMap(thandle_t, void**, toff_t*) {
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

// libtiff reports through these; a decoder that prints is noise in a GUI program.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

TIFF* openTiff(TiffMemoryFile* file, const char* mode, tmsize_t maxAlloc) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, maxAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("memory", mode, file, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                  tiffSize, tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// 8-bit RGBA strips with straight alpha (what EncodeTiff and most writers of alpha give) are
// read row by row as they are, so that faint alpha keeps its colour exactly.
bool isStraightRgba(TIFF* tif, uint32_t width) {
    uint16_t bps = 0, spp = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT, extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    return TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_RGB &&
           bps == 8 && spp == 4 && planar == PLANARCONFIG_CONTIG &&
           orientation == ORIENTATION_TOPLEFT && !TIFFIsTiled(tif) && extraCount == 1 && extra &&
           extra[0] == EXTRASAMPLE_UNASSALPHA && TIFFScanlineSize64(tif) == uint64_t(4) * width;
}

bool readStraightRgba(TIFF* tif, uint32_t w, uint32_t h, std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> row(size_t(w) * 4);
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, 0) != 1)
            return false;
        uint32_t* line = pixels.data() + size_t(y) * w;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = row.data() + size_t(x) * 4;
            line[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    return true;
}

// Everything else through libtiff's RGBA reader, which premultiplies.
bool readThroughRgba(TIFF* tif, uint32_t w, uint32_t h, std::vector<uint32_t>& pixels) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message) ||
        !TIFFReadRGBAImageOriented(tif, w, h, pixels.data(), ORIENTATION_TOPLEFT, 0))
        return false;
    for (uint32_t& p : pixels) // R in the low byte, then G, B, A
        p = Unpremultiply(uint32_t(TIFFGetA(p)) << 24 | uint32_t(TIFFGetR(p)) << 16 |
                          uint32_t(TIFFGetG(p)) << 8 | TIFFGetB(p));
    return true;
}

} // namespace

Status DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out, const DecodeLimits& limits) {
    if (!data || !out || size < 8)
        return Status::InvalidParameter;
    TiffMemoryFile file;
    file.data = data;
    file.size = size;
    // No single allocation beyond what the largest allowed picture needs (plus headroom for
    // strip buffers of a legal file).
    const int64_t cap = std::min<int64_t>(limits.maxPixels * 8 + (int64_t(1) << 20),
                                          std::numeric_limits<tmsize_t>::max());
    TIFF* tif = openTiff(&file, "rm", tmsize_t(cap));
    if (!tif)
        return Status::InvalidParameter;
    uint32_t w = 0, h = 0;
    Status s = Status::InvalidParameter;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) &&
        w > 0 && h > 0 && w <= 65535 && h <= 65535 && int64_t(w) * int64_t(h) <= limits.maxPixels) {
        std::vector<uint32_t> pixels(size_t(w) * h);
        if (isStraightRgba(tif, w) ? readStraightRgba(tif, w, h, pixels)
                                   : readThroughRgba(tif, w, h, pixels)) {
            out->width = int(w);
            out->height = int(h);
            out->pixels = std::move(pixels);
            float xres = 0, yres = 0;
            uint16_t unit = RESUNIT_INCH;
            TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
            if (unit != RESUNIT_NONE && TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) &&
                TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && xres > 0 && yres > 0 &&
                xres < 1e6f && yres < 1e6f) {
                const float perInch = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
                out->dpiX = xres * perInch;
                out->dpiY = yres * perInch;
            }
            s = Status::Ok;
        }
    }
    TIFFClose(tif);
    return s;
}

Status EncodeTiff(const uint32_t* pixels, int width, int height, std::vector<uint8_t>* out) {
    if (!pixels || !out || width < 1 || height < 1)
        return Status::InvalidParameter;
    out->clear();
    TiffMemoryFile file;
    file.out = out;
    TIFF* tif = openTiff(&file, "w", 0);
    if (!tif)
        return Status::GenericError;
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width)) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height)) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4) &&
              TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            row[size_t(x) * 4 + 0] = uint8_t(p >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(p);
            row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
        }
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    ok = ok && TIFFWriteDirectory(tif);
    TIFFClose(tif);
    if (!ok) {
        out->clear();
        return Status::GenericError;
    }
    return Status::Ok;
}

} // namespace gfx
