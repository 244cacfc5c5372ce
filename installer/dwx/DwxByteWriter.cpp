#include "installer/dwx/DwxByteWriter.h"

#include <cstring>

DwxByteWriter::DwxByteWriter(std::FILE* stream)
    : stream_(stream), buffer_(std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes)) {}

void DwxByteWriter::Drain() {
    if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, stream_) != used_) {
        throw DwxError("the file could not be written");
    }
    used_ = 0;
}

void DwxByteWriter::Bytes(const void* data, size_t n) {
    if (n == 0) {
        return;
    }
    if (n >= kBufferBytes) {
        // A block this long would only pass through the buffer.
        Drain();
        if (std::fwrite(data, 1, n, stream_) != n) {
            throw DwxError("the file could not be written");
        }
        return;
    }
    std::memcpy(Room(n), data, n);
}

void DwxByteWriter::Flush() {
    Drain();
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
        throw DwxError("the file could not be written");
    }
}
