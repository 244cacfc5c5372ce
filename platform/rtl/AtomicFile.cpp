#include "platform/rtl/AtomicFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collisions with an unpredictable name mean someone is planting entries; give up after a few.
constexpr int kAtomicCreateAttempts = 64;

std::string AtomicFolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string AtomicRandomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12] = {};
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (errno != EINTR)
            break;
    }
    std::string suffix;
    for (unsigned char b : bytes)
        suffix += kLetters[b % (sizeof kLetters - 1)];
    return suffix;
}

// Makes a new temporary in the folder of `target`; answers its handle and name, or -1 with
// errno set.
int CreateAtomicTemporary(const std::string& target, std::string& temporary) {
    if (target.empty() || target.back() == '/') {
        errno = target.empty() ? ENOENT : EISDIR;
        return -1;
    }
    std::string folder = AtomicFolderOf(target);
    for (int attempt = 0; attempt < kAtomicCreateAttempts; ++attempt) {
        temporary = (folder == "/" ? "" : folder) + "/.dbi-" + AtomicRandomSuffix() + ".tmp";
        int handle =
            ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle >= 0)
            return handle;
        if (errno != EEXIST && errno != EINTR)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporary only while it is still the file open as `handle`, so that what someone
// else put at the name meanwhile stays.
void RemoveOwnTemporary(int handle, const std::string& path) {
    struct stat own {
    }, named{};
    if (handle < 0 || ::fstat(handle, &own) != 0 || ::lstat(path.c_str(), &named) != 0)
        return;
    if (own.st_dev == named.st_dev && own.st_ino == named.st_ino)
        ::unlink(path.c_str());
}

int SyncAtomicFolder(const std::string& path) {
    int folder = ::open(AtomicFolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno;
    int error = ::fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
    ::close(folder);
    return error;
}

// Flushes the temporary and renames it over the target; answers 0 or the errno of the failed
// step. The handle stays open.
int PutAtomicInPlace(int handle, const std::string& temporary, const std::string& target) {
    if (::fsync(handle) != 0)
        return errno;
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return errno;
    // The file is in place; a folder that cannot be flushed is still reported, since the new name
    // may not survive a power loss.
    return SyncAtomicFolder(target);
}

} // namespace

TAtomicFileStream::TAtomicFileStream(const std::string& path) : target_(path) {
    fileName_ = UnicodeString::FromUtf8(path);
    fd_ = CreateAtomicTemporary(path, temporary_);
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
        throw EFCreateError(UnicodeString(u"Cannot create file \"") + fileName_ +
                            UnicodeString(u"\". ") + SysErrorMessage(error_));
    }
}

TAtomicFileStream::TAtomicFileStream(const UnicodeString& fileName)
    : TAtomicFileStream(NativePath(fileName)) {
    fileName_ = fileName;
}

TAtomicFileStream::~TAtomicFileStream() {
    RemoveTemporary();
}

void TAtomicFileStream::RemoveTemporary() {
    if (!committed_ && !temporary_.empty())
        RemoveOwnTemporary(fd_, temporary_);
    temporary_.clear();
    CloseHandle();
}

void TAtomicFileStream::Fail(int error) {
    if (error_ == 0)
        error_ = error;
    RemoveTemporary();
    throw EWriteError(UnicodeString(u"Cannot write file \"") + fileName_ + UnicodeString(u"\". ") +
                      SysErrorMessage(error_));
}

int32_t TAtomicFileStream::Write(const void* buffer, int32_t count) {
    if (error_ != 0 || committed_ || fd_ < 0)
        Fail(error_ != 0 ? error_ : EBADF);
    const char* bytes = static_cast<const char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        ssize_t done = ::write(fd_, bytes + total, static_cast<size_t>(count - total));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            Fail(done < 0 ? errno : ENOSPC);
        total += static_cast<int32_t>(done);
    }
    return total;
}

void TAtomicFileStream::Commit() {
    if (error_ != 0 || committed_ || fd_ < 0)
        Fail(error_ != 0 ? error_ : EBADF);
    int error = PutAtomicInPlace(fd_, temporary_, target_);
    if (error != 0) {
        struct stat named {};
        // Renamed but the folder not flushed: the target already holds the new bytes.
        committed_ = ::lstat(temporary_.c_str(), &named) != 0 && errno == ENOENT;
        Fail(error);
    }
    committed_ = true;
    temporary_.clear();
    if (CloseHandle() != 0)
        Fail(errno);
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string temporary;
    int handle = CreateAtomicTemporary(path, temporary);
    if (handle < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    int error = 0;
    for (size_t written = 0; written < size && error == 0;) {
        ssize_t done = ::write(handle, bytes + written, size - written);
        if (done > 0)
            written += static_cast<size_t>(done);
        else if (done == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0)
        error = PutAtomicInPlace(handle, temporary, path);
    if (error != 0)
        RemoveOwnTemporary(handle, temporary);
    ::close(handle);
    errno = error;
    return error == 0;
}
