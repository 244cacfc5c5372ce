#include "platform/win/SingleInstance.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Environment.h"
#include "platform/win/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

constexpr const char* kTemporaryParent = "/tmp";

std::string WithDelimiter(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

[[noreturn]] void RefuseLock(const std::string& path, int error) {
    throw EOSError(UnicodeString(u"The lock file \"") + UnicodeString::FromUtf8(path) +
                       UnicodeString(u"\" that keeps a second installer from starting cannot be "
                                     u"used: ") +
                       SysErrorMessage(error),
                   static_cast<unsigned>(error));
}

// The lock's folder, opened once; -1 when it is missing or cannot be trusted. The private
// temporary folder is made and checked first; a folder a caller names is used as given.
int OpenLockFolder(bool named, const std::string& folder) {
    if (!named && PrivateTempFolderIn(kTemporaryParent).empty())
        return -1;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (named ? 0 : O_NOFOLLOW);
    const int fd = ::open(folder.c_str(), flags);
    if (fd < 0 || named)
        return fd;
    // Checked again from the handle: what was checked by name may have been swapped since.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & 022) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string InstanceLockFolder() {
    if (const auto named = env::Get(env::kRuntimeDir))
        return WithDelimiter(*named);
    return PrivateTempFolderPath(kTemporaryParent) + "/";
}

InstanceLock TakeInstanceLock(const std::string& name) {
    const auto named = env::Get(env::kRuntimeDir);
    const std::string folder = InstanceLockFolder();
    const int folderFd = OpenLockFolder(named.has_value(), folder);
    if (folderFd < 0)
        return InstanceLock::FolderUnusable;
    const std::string path = folder + name + ".lock";
    const int fd = ::openat(folderFd, (name + ".lock").c_str(),
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int openError = errno;
    ::close(folderFd);
    if (fd < 0)
        RefuseLock(path, openError == ELOOP || openError == EMLINK ? ELOOP : openError);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        RefuseLock(path, EPERM);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return InstanceLock::Taken; // held, through the descriptor left open, until it ends
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK)
        RefuseLock(path, error);
    return InstanceLock::HeldElsewhere;
}

} // namespace win
