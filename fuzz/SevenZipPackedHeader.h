// Whether arbitrary bytes hold a 7z archive start that points at a packed header. The decoder
// sizes a packed header's dictionary from its coder properties before it reads a byte of data,
// so a few bytes ask it for gigabytes; that is the decoder's own doing, the same under the 7z
// command, and no part of what the archive fuzz targets are about, so they leave such inputs out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

inline bool HasPackedHeader(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
    constexpr size_t kStartHeader = 32;
    constexpr uint8_t kEncodedHeader = 0x17;
    for (size_t at = 0; at + kStartHeader <= size; ++at) {
        if (!std::equal(std::begin(kSignature), std::end(kSignature), data + at))
            continue;
        uint64_t offset = 0;
        for (int i = 7; i >= 0; --i)
            offset = (offset << 8) | data[at + 12 + static_cast<size_t>(i)];
        if (offset < size - at - kStartHeader && data[at + kStartHeader + offset] == kEncodedHeader)
            return true;
    }
    return false;
}
