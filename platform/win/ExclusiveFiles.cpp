/*
 * Path-based forms of the exclusive file operations, which hand the folder-relative helpers
 * AT_FDCWD, read an entry's own modification time with lstat, and set access and write times by
 * path with utimensat or by handle with futimens. Both time setters share one conversion, so an
 * absent time becomes UTIME_OMIT and only the given times change.
 */
#include "platform/win/ExclusiveFiles.h"

#include "platform/rtl/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

int CreateNewFile(const std::string& path) {
    // An empty path is refused with ENOENT before the folder-relative call is reached.
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    return CreateNewFileAt(AT_FDCWD, path);
}

bool RemoveFileEntry(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RemoveOwnFile(int handle, const std::string& path) {
    return RemoveOwnFileAt(AT_FDCWD, handle, path);
}

bool ReadModifiedTime(const std::string& path, int64_t& seconds, uint32_t& nanoseconds) {
    struct stat info {};
    // lstat describes a link at the name itself rather than its target.
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    nanoseconds = static_cast<uint32_t>(info.st_mtim.tv_nsec);
    return true;
}

namespace {

// The times as the system takes them; false (EINVAL) for nanoseconds past a second.
bool ToTimespecs(const std::optional<EntryTime>& access, const std::optional<EntryTime>& lastWrite,
                 struct timespec (&times)[2]) {
    const std::optional<EntryTime>* given[2] = {&access, &lastWrite};
    for (int i = 0; i < 2; ++i) {
        const std::optional<EntryTime>& time = *given[i];
        // A full second or more is refused; for example, 1500000000 nanoseconds gives EINVAL and
        // no time is set at all.
        if (time && time->nanoseconds >= 1000000000u) {
            errno = EINVAL;
            return false;
        }
        times[i].tv_sec = time ? static_cast<time_t>(time->seconds) : 0;
        // With UTIME_OMIT in tv_nsec the system ignores tv_sec, so the 0 written there only fills
        // the field.
        times[i].tv_nsec = time ? static_cast<long>(time->nanoseconds) : UTIME_OMIT;
    }
    return true;
}

} // namespace

bool SetEntryTimes(const std::string& path, const std::optional<EntryTime>& access,
                   const std::optional<EntryTime>& lastWrite) {
    struct timespec times[2];
    // The && makes a conversion failure return with its EINVAL and skip the call;
    // AT_SYMLINK_NOFOLLOW sets a link's own times.
    return ToTimespecs(access, lastWrite, times) &&
           ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SetHandleTimes(int handle, const std::optional<EntryTime>& access,
                    const std::optional<EntryTime>& lastWrite) {
    struct timespec times[2];
    return ToTimespecs(access, lastWrite, times) && ::futimens(handle, times) == 0;
}

} // namespace win
