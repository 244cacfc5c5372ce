/*
 * Wraps an open folder descriptor and makes each change by name relative to it with the *at system
 * calls, refusing any name that is empty, "." or ".." or holds a '/'. A handle records its
 * EntryFacts from fstat when it is built. OpenBelow walks a relative path one component at a time
 * with O_NOFOLLOW, replacing its working handle at each step, and RemoveTree recurses through
 * OpenBelow and Names. TryLock uses flock on the descriptor, and one process-wide atomic lets
 * tests force it to fail.
 */
#include "platform/win/FolderHandle.h"

#include "platform/rtl/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// O_NOFOLLOW makes a link at the last name fail instead of being followed, and O_DIRECTORY refuses
// anything that is not a folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

EntryFacts FactsFrom(const struct stat& info) {
    EntryFacts facts;
    facts.exists = true;
    facts.folder = S_ISDIR(info.st_mode);
    facts.link = S_ISLNK(info.st_mode);
    facts.regular = S_ISREG(info.st_mode);
    // Only the owner's write bit counts, whoever the caller is.
    facts.readOnly = (info.st_mode & S_IWUSR) == 0;
    facts.device = static_cast<uint64_t>(info.st_dev);
    facts.inode = static_cast<uint64_t>(info.st_ino);
    facts.owner = static_cast<uint32_t>(info.st_uid);
    // The program never changes its user, so the question is asked once.
    static const uid_t self = ::geteuid();
    facts.mine = info.st_uid == self;
    return facts;
}

// A nonzero value is the errno every TryLock returns; being atomic, tests may set it while other
// threads lock.
std::atomic<int> injectedLockFailure{0};

bool IsOneName(const std::string& name) {
    // For example, "a" passes, while "a/b", "" and ".." fail.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

FolderHandle::FolderHandle(int fd) : fd_(fd) {
    struct stat info {};
    // When fd is negative or fstat fails, the facts stay at their defaults, with exists false.
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0)
        facts_ = FactsFrom(info);
}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_), facts_(other.facts_) {
    // The moved-from handle gets -1, so its destructor closes nothing.
    other.fd_ = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    // The self-move check keeps the descriptor from being closed and then kept.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        facts_ = other.facts_;
        other.fd_ = -1;
    }
    return *this;
}

FolderHandle FolderHandle::Open(const std::string& path) {
    // Without O_NOFOLLOW, a link given as the path is followed.
    return FolderHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FolderHandle FolderHandle::OpenBelow(const std::string& relative, bool create) const {
    if (fd_ < 0) {
        errno = EBADF;
        return FolderHandle();
    }
    // The copy of this handle is this folder: its facts need no second look.
    FolderHandle current;
    // The duplicate lets the loop replace current without closing this handle's descriptor; if
    // fcntl fails, current is invalid, the loop does not run, and the invalid handle comes back
    // with fcntl's errno.
    current.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    current.facts_ = facts_;
    for (size_t start = 0; current.Valid() && start < relative.size();) {
        // For "a/b", end is 1 and the name is "a", then find gives npos, min gives 3 and the name
        // is "b"; empty pieces from "a//b" or an outer '/' are skipped.
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string name = relative.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        if (!IsOneName(name)) {
            errno = EINVAL;
            return FolderHandle();
        }
        int next = ::openat(current.fd_, name.c_str(), kFolderFlags);
        // EEXIST covers a folder made meanwhile by someone else; the reopen still uses O_NOFOLLOW,
        // so a link planted there fails.
        if (next < 0 && errno == ENOENT && create &&
            (::mkdirat(current.fd_, name.c_str(), 0777) == 0 || errno == EEXIST))
            next = ::openat(current.fd_, name.c_str(), kFolderFlags);
        if (next < 0) {
            // A link to a folder gives ELOOP, a link to anything else ENOTDIR: both are links.
            const int error = errno;
            const EntryFacts found = current.FactsOf(name);
            errno = found.link ? ELOOP : error;
            return FolderHandle();
        }
        // The move assignment closes the previous step's descriptor.
        current = FolderHandle(next);
    }
    return current;
}

EntryFacts FolderHandle::FactsOf(const std::string& name) const {
    struct stat info {};
    if (fd_ < 0 || !IsOneName(name) ||
        ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryFacts();
    return FactsFrom(info);
}

std::vector<std::string> FolderHandle::Names() const {
    std::vector<std::string> names;
    // Opening "." again gives a separate descriptor that fdopendir owns and closedir closes, so
    // fd_ stays open and each listing starts at the beginning.
    const int listing = fd_ < 0 ? -1 : ::openat(fd_, ".", kFolderFlags);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(entries);
    return names;
}

bool FolderHandle::MakeFolder(const std::string& name) const {
    return IsOneName(name) && ::mkdirat(fd_, name.c_str(), 0777) == 0;
}

bool FolderHandle::MakePrivateFolder(const std::string& name) const {
    return IsOneName(name) && ::mkdirat(fd_, name.c_str(), 0700) == 0;
}

bool FolderHandle::ReadRegularFile(const std::string& name, uint64_t limit,
                                   std::string& bytes) const {
    bytes.clear();
    if (!IsOneName(name)) {
        errno = EINVAL;
        return false;
    }
    const int fd =
        ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (static_cast<uint64_t>(info.st_size) > limit)
        error = EFBIG;
    if (error == 0) {
        bytes.resize(static_cast<size_t>(info.st_size));
        // A read cut short by EINTR is retried; an end of file before the fstat size means the
        // file shrank.
        for (size_t done = 0; error == 0 && done < bytes.size();) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n == 0)
                error = EIO; // shorter than it said: changed while read
            else if (errno != EINTR)
                error = errno;
        }
    }
    ::close(fd);
    // The error was saved apart from errno because close may change errno.
    if (error != 0) {
        bytes.clear();
        errno = error;
        return false;
    }
    return true;
}

bool FolderHandle::RemoveFile(const std::string& name) const {
    return IsOneName(name) && ::unlinkat(fd_, name.c_str(), 0) == 0;
}

bool FolderHandle::RemoveEmptyFolder(const std::string& name) const {
    return IsOneName(name) && ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0;
}

bool FolderHandle::RemoveTree(const std::string& name) const {
    // Facts are read without following links, so a link to a folder goes through RemoveFile as a
    // plain entry.
    const EntryFacts facts = FactsOf(name);
    if (!facts.exists)
        return false;
    if (!facts.folder)
        return RemoveFile(name);
    const FolderHandle inside = OpenBelow(name);
    bool removed = inside.Valid();
    if (removed)
        for (const std::string& entry : inside.Names())
            removed = inside.RemoveTree(entry) && removed;
    // The folder itself is tried even when something inside stayed, and then it fails because it
    // is not empty.
    return RemoveEmptyFolder(name) && removed;
}

bool FolderHandle::Move(const std::string& name, const FolderHandle& to,
                        const std::string& toName) const {
    if (!IsOneName(name) || !IsOneName(toName)) {
        errno = EINVAL;
        return false;
    }
    if (::renameat2(fd_, name.c_str(), to.fd_, toName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse to replace: the name is checked just before.
    if (errno != EINVAL || to.FactsOf(toName).exists)
        return false;
    return ::renameat(fd_, name.c_str(), to.fd_, toName.c_str()) == 0;
}

bool FolderHandle::MoveOver(const std::string& name, const std::string& toName) const {
    if (!IsOneName(name) || !IsOneName(toName)) {
        errno = EINVAL;
        return false;
    }
    // renameat replaces an existing target in one step.
    return ::renameat(fd_, name.c_str(), fd_, toName.c_str()) == 0;
}

int FolderHandle::CreateNewFile(const std::string& name) const {
    if (!IsOneName(name)) {
        errno = EINVAL;
        return -1;
    }
    return CreateNewFileAt(fd_, name);
}

int FolderHandle::CreateUnnamedFile() const {
    return CreateUnnamedFileAt(fd_);
}

bool FolderHandle::NameFile(int file, const std::string& name) const {
    if (!IsOneName(name)) {
        errno = EINVAL;
        return false;
    }
    return NameUnnamedFileAt(fd_, file, name);
}

bool FolderHandle::Exchange(const std::string& name, const FolderHandle& other,
                            const std::string& otherName) const {
    if (!IsOneName(name) || !IsOneName(otherName)) {
        errno = EINVAL;
        return false;
    }
    // RENAME_EXCHANGE fails when either entry is missing.
    return ::renameat2(fd_, name.c_str(), other.fd_, otherName.c_str(), RENAME_EXCHANGE) == 0;
}

FolderLock FolderHandle::TryLock() const {
    if (fd_ < 0) {
        errno = EBADF;
        return FolderLock::CannotTell;
    }
    // A forced failure takes effect before the lock is touched.
    if (const int injected = injectedLockFailure.load(); injected != 0) {
        errno = injected;
        return FolderLock::CannotTell;
    }
    int result;
    // LOCK_NB makes it return at once; only an interrupting signal causes a retry.
    do
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return FolderLock::Taken;
    // With LOCK_NB, a lock held elsewhere gives EWOULDBLOCK; any other errno means the file system
    // could not answer.
    return errno == EWOULDBLOCK ? FolderLock::Held : FolderLock::CannotTell;
}

void FailFolderLocksWith(int error) {
    injectedLockFailure = error;
}

} // namespace win
