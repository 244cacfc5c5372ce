// Feeds arbitrary bytes to the icon reader.
#include "fuzz/GfxDecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzImageDecoder(gfx::DecodeIco, data, size);
}
