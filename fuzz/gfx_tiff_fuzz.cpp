// Feeds arbitrary bytes to the TIFF reader.
#include "fuzz/GfxDecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzImageDecoder(gfx::DecodeTiff, data, size);
}
