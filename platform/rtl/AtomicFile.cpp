#include "platform/rtl/AtomicFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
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

std::atomic<bool> unnamedAllowed{true};

bool IsAtomicTemporaryName(const std::string& name) {
    constexpr size_t kLetters = 12;
    if (name.size() != 5 + kLetters + 4 || !name.starts_with(".dbi-") || !name.ends_with(".tmp"))
        return false;
    for (size_t i = 5; i < 5 + kLetters; ++i)
        if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9')))
            return false;
    return true;
}

// Named temporaries that a process ended midway left in `folder`, removed once per folder and
// process. A writer holds a lock on its temporary for as long as it lives, so only the files of
// our pattern and of this user that nobody holds go.
void ClearAtomicLeftovers(int folder) {
    // A folder is known by its device, inode and birth time: a folder made anew where one was
    // removed may get the same inode.
    static std::mutex mutex;
    static std::set<std::tuple<uint64_t, uint64_t, int64_t, uint32_t>> cleared;
    struct statx info {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) != 0)
        return;
    {
        std::lock_guard lock(mutex);
        const bool born = (info.stx_mask & STATX_BTIME) != 0;
        if (!cleared
                 .emplace(::makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino,
                          born ? info.stx_btime.tv_sec : 0, born ? info.stx_btime.tv_nsec : 0)
                 .second)
            return;
    }
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (!IsAtomicTemporaryName(name))
            continue;
        const int handle =
            ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat found {};
        if (handle >= 0 && ::fstat(handle, &found) == 0 && S_ISREG(found.st_mode) &&
            found.st_uid == ::geteuid() && ::flock(handle, LOCK_EX | LOCK_NB) == 0)
            RemoveOwnFileAt(folder, handle, name);
        if (handle >= 0)
            ::close(handle);
    }
    ::closedir(entries);
}

// Makes a new temporary in `folder`: a file without a name where the file system offers one
// (`temporary` then empty), else one of an unpredictable name; answers its handle, locked for
// as long as it is open, or -1 with errno set.
int CreateAtomicTemporary(int folder, std::string& temporary) {
    ClearAtomicLeftovers(folder);
    temporary.clear();
    int handle = -1;
    if (unnamedAllowed) {
        handle = CreateUnnamedFileAt(folder);
        if (handle < 0 && !NoUnnamedFiles(errno))
            return -1;
    }
    for (int attempt = 0; handle < 0 && attempt < kAtomicCreateAttempts; ++attempt) {
        temporary = ".dbi-" + AtomicRandomSuffix() + ".tmp";
        handle = CreateNewFileAt(folder, temporary);
        if (handle < 0 && errno != EEXIST)
            return -1;
    }
    if (handle < 0) {
        errno = EEXIST;
        return -1;
    }
    ::flock(handle, LOCK_EX | LOCK_NB);
    return handle;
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

// Flushes the temporary (unless `flush` is off) and puts it in place of the target; answers 0 or
// the errno of the failed step, with `placed` telling whether the target holds the new bytes. An
// unnamed file takes the target's name in one step where nothing stands there, else gets a
// temporary name first (in `temporary`) and replaces the target by a rename. The handle stays open.
int PutAtomicInPlace(int folder, int handle, std::string& temporary, const std::string& target,
                     bool& placed, bool flush = true) {
    placed = false;
    if (flush && ::fsync(handle) != 0)
        return errno;
    if (temporary.empty()) {
        if (NameUnnamedFileAt(folder, handle, target)) {
            placed = true;
        } else {
            if (errno != EEXIST)
                return errno;
            for (int attempt = 0; temporary.empty() && attempt < kAtomicCreateAttempts; ++attempt) {
                const std::string name = ".dbi-" + AtomicRandomSuffix() + ".tmp";
                if (NameUnnamedFileAt(folder, handle, name))
                    temporary = name;
                else if (errno != EEXIST)
                    return errno;
            }
            if (temporary.empty())
                return EEXIST;
        }
    }
    if (!placed) {
        if (::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0)
            return errno;
        placed = true;
    }
    // The file is in place; a folder that cannot be flushed is still reported, since the new name
    // may not survive a power loss.
    return !flush || ::fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
}

int OpenAtomicFolder(const std::string& target) {
    if (target.empty() || target.back() == '/') {
        errno = target.empty() ? ENOENT : EISDIR;
        return -1;
    }
    return ::open(AtomicFolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

void AtomicAllowUnnamedFiles(bool allowed) {
    unnamedAllowed = allowed;
}

int CreateNewFileAt(int folder, const std::string& name) {
    int handle;
    do
        handle = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    while (handle < 0 && errno == EINTR);
    return handle;
}

int CreateUnnamedFileAt(int folder) {
    return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

bool NoUnnamedFiles(int error) {
    // A file system without unnamed files says so in one of these ways.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool NameUnnamedFileAt(int folder, int handle, const std::string& name) {
    // Through /proc the name needs no privilege; where /proc is not mounted the handle itself is
    // named, which some systems keep for privileged processes.
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    return ::linkat(handle, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool RemoveOwnFileAt(int folder, int handle, const std::string& name) {
    struct stat own {
    }, named{};
    if (name.empty() || handle < 0 || ::fstat(handle, &own) != 0 ||
        ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (own.st_dev != named.st_dev || own.st_ino != named.st_ino) {
        errno = EEXIST;
        return false;
    }
    return ::unlinkat(folder, name.c_str(), 0) == 0;
}

TAtomicFileStream::TAtomicFileStream(const std::string& path, TAtomicFileUse use)
    : target_(path), name_(AtomicNameOf(path)), use_(use) {
    fileName_ = UnicodeString::FromUtf8(path);
    folder_ = OpenAtomicFolder(path);
    CreateTemporary();
}

TAtomicFileStream::TAtomicFileStream(int folder, const std::string& name,
                                     const UnicodeString& shownName, TAtomicFileUse use)
    : name_(name), use_(use) {
    fileName_ = shownName;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        errno = EINVAL;
    else
        folder_ = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    CreateTemporary();
}

void TAtomicFileStream::CreateTemporary() {
    fd_ = folder_ < 0 ? -1 : CreateAtomicTemporary(folder_, temporary_);
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
        EFCreateError raised(UnicodeString(u"Cannot create file \"") + fileName_ +
                             UnicodeString(u"\". ") + SysErrorMessage(error_));
        errno = error_;
        throw raised;
    }
}

TAtomicFileStream::TAtomicFileStream(const UnicodeString& fileName, TAtomicFileUse use)
    : TAtomicFileStream(NativePath(fileName), use) {
    fileName_ = fileName;
}

TAtomicFileStream::~TAtomicFileStream() {
    RemoveTemporary();
    if (folder_ >= 0)
        ::close(folder_);
}

std::string TAtomicFileStream::TemporaryPath() const {
    return temporary_.empty() || target_.empty() ? std::string()
                                                 : AtomicFolderOf(target_) + "/" + temporary_;
}

void TAtomicFileStream::RemoveTemporary() {
    if (!committed_ && !temporary_.empty())
        RemoveOwnFileAt(folder_, fd_, temporary_);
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
    bool placed = false;
    int error =
        PutAtomicInPlace(folder_, fd_, temporary_, name_, placed, use_ == TAtomicFileUse::Kept);
    if (error != 0) {
        // In place but the folder not flushed: the target already holds the new bytes.
        committed_ = placed;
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
    bool placed = false;
    if (error == 0)
        error = PutAtomicInPlace(folder, handle, temporary, name, placed);
    if (error != 0 && !placed)
        RemoveOwnFileAt(folder, handle, temporary);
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
