#include "platform/win/SingleInstance.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Environment.h"
#include "platform/win/FolderHandle.h"
#include "platform/win/FoldersPrivate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

constexpr const char* kTemporaryParent = "/tmp";
// Below the home folder: state kept from run to run, which nobody clears as they clear a cache.
constexpr const char* kHomeLockFolder = ".local/state/dbinstaller";

std::string WithDelimiter(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

[[noreturn]] void Refuse(const char16_t* what, const std::string& path, int error) {
    throw EOSError(UnicodeString(what) + UnicodeString::FromUtf8(path) +
                       UnicodeString(u"\" that keeps a second installer from starting cannot be "
                                     u"used: ") +
                       SysErrorMessage(error),
                   static_cast<unsigned>(error));
}

// The lock's folder, opened; invalid, with `error` set, when it cannot be used.
struct LockFolder {
    std::string path; // with a trailing '/'
    FolderHandle handle;
    int error = 0;
    bool named = false;
};

LockFolder OpenUserLockFolder(const std::string& home, const std::string& shared) {
    LockFolder folder;
    folder.path = PrivateTempFolderPath(shared) + "/";
    if (home.empty()) {
        OutputDebugStringA(
            ("one-installer lock: the user has no home folder; the lock goes to " + folder.path)
                .c_str());
    } else {
        std::string refused;
        folder.handle = OpenPrivateFolder(home, kHomeLockFolder, &refused);
        if (folder.handle.Valid()) {
            folder.path = WithDelimiter(home) + kHomeLockFolder + "/";
            return folder;
        }
        OutputDebugStringA(("one-installer lock: " + WithDelimiter(home) + kHomeLockFolder +
                            " cannot be used, " + RefusalCause(refused, errno) +
                            "; the lock goes to " + folder.path)
                               .c_str());
    }
    folder.handle = OpenPrivateFolder(shared, PrivateTempFolderName());
    folder.error = folder.handle.Valid() ? 0 : errno;
    return folder;
}

// A folder a caller names is used as given, links followed: it is the caller's choice.
LockFolder OpenLockFolder() {
    const auto named = env::Get(env::kRuntimeDir);
    if (!named)
        return OpenUserLockFolder(PasswordHomeFolder(), kTemporaryParent);
    LockFolder folder;
    folder.named = true;
    folder.path = WithDelimiter(*named);
    folder.handle = FolderHandle::Open(*named);
    folder.error = folder.handle.Valid() ? 0 : errno;
    return folder;
}

InstanceLock TakeLockIn(const LockFolder& folder, const std::string& name) {
    if (!folder.handle.Valid()) {
        if (folder.error == ENOENT)
            return InstanceLock::FolderMissing;
        // What stands at the private name in the shared folder is no folder of this user's: one
        // this user may not even enter (another user's, private to them) among them.
        if (!folder.named && (folder.error == EPERM || folder.error == EACCES ||
                              folder.error == ELOOP || folder.error == ENOTDIR))
            return InstanceLock::FolderUnusable;
        Refuse(u"The folder \"", folder.path, folder.error);
    }
    const std::string path = folder.path + name + ".lock";
    const int fd = ::openat(folder.handle.Native(), (name + ".lock").c_str(),
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int openError = errno;
    if (fd < 0)
        Refuse(u"The lock file \"", path,
               openError == ELOOP || openError == EMLINK ? ELOOP : openError);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        Refuse(u"The lock file \"", path, EPERM);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return InstanceLock::Taken; // held, through the descriptor left open, until it ends
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK)
        Refuse(u"The lock file \"", path, error);
    return InstanceLock::HeldElsewhere;
}

} // namespace

std::string UserLockFolderIn(const std::string& home, const std::string& shared) {
    return OpenUserLockFolder(home, shared).path;
}

std::string InstanceLockFolder() {
    return OpenLockFolder().path;
}

InstanceLock TakeInstanceLock(const std::string& name) {
    return TakeLockIn(OpenLockFolder(), name);
}

InstanceLock TakeUserInstanceLockIn(const std::string& home, const std::string& shared,
                                    const std::string& name) {
    return TakeLockIn(OpenUserLockFolder(home, shared), name);
}

} // namespace win
