/*
 * Opens files by name as POSIX descriptors and reads, writes, seeks and resizes through them.
 * TFileStream's constructor turns the platform mode into open flags, stores the name and the
 * descriptor in THandleStream's fields and raises if the open fails. THandleStream does all I/O on
 * fd_ and closes it when it is destroyed, and fileName_ is used only in error messages.
 */
#include "platform/rtl/FileStream.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileStream::TFileStream(const UnicodeString& fileName, unsigned short mode) {
    fileName_ = fileName;
    std::string native = NativePath(fileName);
    // Share bits live in the low byte (0x10 to 0x40), so they affect neither this test nor mode &
    // 3: fmOpenReadWrite | fmShareDenyWrite is 0x22 and opens O_RDWR.
    bool create = (mode & 0xFF00) == fmCreate;
    int flags = O_CLOEXEC;
    if (create) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        switch (mode & 3) {
        case fmOpenWrite:
            flags |= O_WRONLY;
            break;
        case fmOpenReadWrite:
            flags |= O_RDWR;
            break;
        // The unused access value 3 falls through to read-only, like fmOpenRead.
        default:
            flags |= O_RDONLY;
            break;
        }
    }
    // The 0666 mode is reduced by the process umask. An empty native path skips open and is
    // reported as ENOENT.
    fd_ = native.empty() ? -1 : ::open(native.c_str(), flags, 0666);
    // errno is taken at once, before fstat or close can overwrite it.
    int error = native.empty() ? ENOENT : errno;
    if (fd_ >= 0) {
        struct stat info {};
        // A folder opens read-only on POSIX; the platform refuses it as a file.
        if (fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            error = EISDIR;
        }
    }
    if (fd_ < 0) {
        UnicodeString reason = SysErrorMessage(error);
        if (create)
            throw EFCreateError(UnicodeString(u"Cannot create file \"") + fileName +
                                UnicodeString(u"\". ") + reason);
        throw EFOpenError(UnicodeString(u"Cannot open file \"") + fileName +
                          UnicodeString(u"\". ") + reason);
    }
}

THandleStream::~THandleStream() {
    CloseHandle();
}

// fd_ is reset, so a second call (as from the destructor) answers 0 without closing anything
// again.
int THandleStream::CloseHandle() {
    int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
}

namespace {

// Moves count bytes with read or write, retrying after signals and short transfers; answers
// the bytes moved.
template <typename Bytes, typename Call>
int32_t TransferAll(Bytes* buffer, int32_t count, Call call) {
    // End of file (0) or an error other than EINTR stops the loop and returns the bytes moved so
    // far, so callers see a short count rather than an error. A count of zero or less returns 0
    // without a call.
    int32_t total = 0;
    while (total < count) {
        ssize_t done = call(buffer + total, static_cast<size_t>(count - total));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        total += static_cast<int32_t>(done);
    }
    return total;
}

} // namespace

int32_t THandleStream::Read(void* buffer, int32_t count) {
    return TransferAll(static_cast<char*>(buffer), count,
                       [this](char* at, size_t n) { return ::read(fd_, at, n); });
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
    return TransferAll(static_cast<const char*>(buffer), count,
                       [this](const char* at, size_t n) { return ::write(fd_, at, n); });
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    // Any origin other than soCurrent or soEnd seeks from the start.
    int whence = origin == soCurrent ? SEEK_CUR : origin == soEnd ? SEEK_END : SEEK_SET;
    off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

int64_t THandleStream::GetSize() {
    struct stat info {};
    if (fstat(fd_, &info) != 0)
        return TStream::GetSize();
    return static_cast<int64_t>(info.st_size);
}

void THandleStream::SetSize(int64_t newSize) {
    // A negative size never reaches ftruncate and is reported as EINVAL.
    if (newSize < 0 || ::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) {
        UnicodeString reason = SysErrorMessage(newSize < 0 ? EINVAL : errno);
        if (fileName_.IsEmpty())
            throw EStreamError(UnicodeString(u"Cannot resize a file. ") + reason);
        throw EStreamError(UnicodeString(u"Cannot resize file \"") + fileName_ +
                           UnicodeString(u"\". ") + reason);
    }
    // A position past the new end is pulled back to it.
    if (Position() > newSize)
        Seek(newSize, soBeginning);
}
