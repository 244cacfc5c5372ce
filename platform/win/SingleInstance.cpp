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

// A folder only this user can put entries in: a real folder (not a link) of this user's that
// neither the group nor others may write to.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.front() == '/' && ::lstat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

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

} // namespace

std::string InstanceLockFolder() {
    // The folder a caller names is used as given (tests run beside a user's own installer).
    if (const auto named = env::Get(env::kRuntimeDir); named && !named->empty())
        return WithDelimiter(*named);
    if (const auto runtime = env::Get("XDG_RUNTIME_DIR"); runtime && IsPrivateFolder(*runtime))
        return WithDelimiter(*runtime);
    return PrivateTempFolderIn("/tmp");
}

bool TakeInstanceLock(const std::string& name) {
    const std::string folder = InstanceLockFolder();
    if (folder.empty())
        return true;
    const std::string path = folder + name + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Only a folder that is not there leaves the start unguarded; an entry planted at the
        // name is refused.
        if (errno == ENOENT)
            return true;
        RefuseLock(path, errno == ELOOP || errno == EMLINK ? ELOOP : errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        RefuseLock(path, EPERM);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true; // held, through the descriptor left open, until the process ends
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK)
        RefuseLock(path, error);
    return false;
}

} // namespace win
