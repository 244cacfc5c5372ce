// What the archive fuzz targets share: which inputs they take, the decoder they list with, and
// the input held in memory as a 7z archive to list.
#pragma once

#include "SevenZipPackedHeader.h"

#include "installer/archive/ArxCompression.h"
#include "installer/archive/sevenzip.h"
#include "platform/rtl/MemoryStream.h"

#include <cstddef>
#include <cstdint>

// The most memory an input may make the decoder allocate on its own word.
constexpr uint64_t kSevenZipDecoderMemory = 64 << 20;

// Whether a target takes the input: at most 64 KiB, with no packed header that asks the decoder
// for more than it allows. The first input taken names the decoder the package installs, the one
// the tests use.
inline bool TakesSevenZipInput(const uint8_t* data, size_t size) {
    if (size > 65536 || !PackedHeadersWithin(data, size, kSevenZipDecoderMemory))
        return false;
    static const bool named = (SetSevenZipLibraryFileName(u"/usr/lib/p7zip/7z.so"), true);
    (void)named;
    return true;
}

// The input's bytes in a memory stream, from its start; the stream lives as long as the
// archive read from it.
struct TSevenZipInputBytes {
    TSevenZipInputBytes(const uint8_t* data, size_t size) {
        stream.Write(data, static_cast<int32_t>(size));
        stream.Seek(0, soBeginning);
    }
    TMemoryStream stream;
};

// The input as a 7z archive over its bytes in memory, not yet listed.
class TSevenZipInput : private TSevenZipInputBytes, public TArx7zDecompressArchive {
public:
    TSevenZipInput(const uint8_t* data, size_t size)
        : TSevenZipInputBytes(data, size), TArx7zDecompressArchive(&stream, 0, false) {}
};
