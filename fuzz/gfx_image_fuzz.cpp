// Feeds arbitrary bytes to the image codec entry (PNG, JPEG, BMP, GIF, TIFF and icons by
// signature), and to the PNG header check that a scene's picture passes before it is held.
#include "fuzz/GfxDecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size <= (1u << 20))
        gfx::CheckPngHeader(data, size, gfx::DecodeLimits());
    return FuzzImageDecoder(gfx::DecodeImage, data, size);
}
