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

std::string AtomicNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes a new temporary in `folder`; answers its handle and name, or -1 with errno set.
int CreateAtomicTemporary(int folder, std::string& temporary) {
    for (int attempt = 0; attempt < kAtomicCreateAttempts; ++attempt) {
        temporary = ".dbi-" + AtomicRandomSuffix() + ".tmp";
        int handle = ::openat(folder, temporary.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
void RemoveOwnTemporary(int folder, int handle, const std::string& name) {
    struct stat own {
    }, named{};
    if (handle < 0 || ::fstat(handle, &own) != 0 ||
        ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (own.st_dev == named.st_dev && own.st_ino == named.st_ino)
        ::unlinkat(folder, name.c_str(), 0);
}

// Writes every byte; 0 or the errno of the failure (ENOSPC for a write that wrote nothing).
int WriteAll(int handle, const char* bytes, size_t size) {
    for (size_t written = 0; written < size;) {
        ssize_t done = ::write(handle, bytes + written, size - written);
        if (done > 0)
            written += static_cast<size_t>(done);
        else if (done == 0)
            return ENOSPC;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Flushes the temporary and renames it over the target; answers 0 or the errno of the failed
// step. The handle stays open.
int PutAtomicInPlace(int folder, int handle, const std::string& temporary,
                     const std::string& target) {
    if (::fsync(handle) != 0)
        return errno;
    if (::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0)
        return errno;
    // The file is in place; a folder that cannot be flushed is still reported, since the new name
    // may not survive a power loss.
    return ::fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
}

int OpenAtomicFolder(const std::string& target) {
    if (target.empty() || target.back() == '/') {
        errno = target.empty() ? ENOENT : EISDIR;
        return -1;
    }
    return ::open(AtomicFolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

TAtomicFileStream::TAtomicFileStream(const std::string& path) : target_(path) {
    fileName_ = UnicodeString::FromUtf8(path);
    folder_ = OpenAtomicFolder(path);
    fd_ = folder_ < 0 ? -1 : CreateAtomicTemporary(folder_, temporary_);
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
    if (folder_ >= 0)
        ::close(folder_);
}

std::string TAtomicFileStream::TemporaryPath() const {
    return temporary_.empty() ? std::string() : AtomicFolderOf(target_) + "/" + temporary_;
}

void TAtomicFileStream::RemoveTemporary() {
    if (!committed_ && !temporary_.empty())
        RemoveOwnTemporary(folder_, fd_, temporary_);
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
    if (count <= 0)
        return 0;
    if (int error = WriteAll(fd_, static_cast<const char*>(buffer), static_cast<size_t>(count)))
        Fail(error);
    return count;
}

void TAtomicFileStream::Commit() {
    if (error_ != 0 || committed_ || fd_ < 0)
        Fail(error_ != 0 ? error_ : EBADF);
    int error = PutAtomicInPlace(folder_, fd_, temporary_, AtomicNameOf(target_));
    if (error != 0) {
        struct stat named {};
        // Renamed but the folder not flushed: the target already holds the new bytes.
        committed_ = ::fstatat(folder_, temporary_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 &&
                     errno == ENOENT;
        Fail(error);
    }
    committed_ = true;
    temporary_.clear();
    if (CloseHandle() != 0)
        Fail(errno);
}

bool WriteFileAtomicallyAt(int folder, const std::string& name, const void* data, size_t size) {
    std::string temporary;
    int handle = CreateAtomicTemporary(folder, temporary);
    if (handle < 0)
        return false;
    int error = WriteAll(handle, static_cast<const char*>(data), size);
    if (error == 0)
        error = PutAtomicInPlace(folder, handle, temporary, name);
    if (error != 0)
        RemoveOwnTemporary(folder, handle, temporary);
    ::close(handle);
    errno = error;
    return error == 0;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    int folder = OpenAtomicFolder(path);
    if (folder < 0)
        return false;
    bool written = WriteFileAtomicallyAt(folder, AtomicNameOf(path), data, size);
    int error = errno;
    ::close(folder);
    errno = error;
    return written;
}
