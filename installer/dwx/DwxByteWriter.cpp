// The system calls stay here: early write-back and positioned writes of the writer's own
// stream serve this writer alone.
#include "installer/dwx/DwxByteWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

DwxByteWriter::DwxByteWriter(std::FILE* stream)
    : stream_(stream), buffer_(std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes)) {}

void DwxByteWriter::Drain() {
    if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, stream_) != used_) {
        throw DwxError("the file could not be written");
    }
    written_ += used_;
    used_ = 0;
    StartWriteBack();
}

void DwxByteWriter::StartWriteBack() {
    // The disk starts on what is written while the rest is still being encoded, so the flush
    // before the rename waits only for the last stretch. Only a start: the flush still decides.
    if (written_ - writeBackStarted_ < kWriteBackStretch || std::fflush(stream_) != 0) {
        return;
    }
    ::sync_file_range(::fileno(stream_), static_cast<off_t>(writeBackStarted_),
                      static_cast<off_t>(written_ - writeBackStarted_), SYNC_FILE_RANGE_WRITE);
    writeBackStarted_ = written_;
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
        written_ += n;
        StartWriteBack();
        return;
    }
    std::memcpy(Room(n), data, n);
}

uint64_t DwxByteWriter::LeaveRoom(uint64_t n) {
    Drain();
    const off_t at = ::ftello(stream_);
    if (at < 0 || n > static_cast<uint64_t>(INT64_MAX - at) ||
        ::fseeko(stream_, static_cast<off_t>(n), SEEK_CUR) != 0) {
        throw DwxError("the file could not be written");
    }
    written_ += n;
    return static_cast<uint64_t>(at);
}

void DwxByteWriter::FillRoomLeft(uint64_t at, const void* data, size_t n) {
    Drain();
    if (std::fflush(stream_) != 0) {
        throw DwxError("the file could not be written");
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t done = ::pwrite(::fileno(stream_), bytes, n, static_cast<off_t>(at));
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            throw DwxError("the file could not be written");
        }
        bytes += done;
        at += static_cast<uint64_t>(done);
        n -= static_cast<size_t>(done);
    }
}

void DwxByteWriter::Flush() {
    Drain();
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
        throw DwxError("the file could not be written");
    }
}
