/*
 * Wraps file-system queries and changes behind the platform's routine names. Each routine rejects
 * an empty name first, turns the name into a native path through NativePath, and answers with a
 * bool, a size, a time or an errno instead of raising. Existence checks use std::filesystem with
 * error_code overloads, and the other routines call POSIX directly.
 */
#include "platform/rtl/FileSystem.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

bool FileExists(const UnicodeString& fileName) {
    std::error_code error;
    // The error_code overload makes a failing status check answer false instead of throwing.
    return !fileName.IsEmpty() && fs::is_regular_file(NativePath(fileName), error);
}

bool DirectoryExists(const UnicodeString& folder) {
    std::error_code error;
    return !folder.IsEmpty() && fs::is_directory(NativePath(folder), error);
}

bool PathExists(const UnicodeString& name) {
    std::error_code error;
    // fs::exists follows symbolic links, so a dangling link answers false.
    return !name.IsEmpty() && fs::exists(NativePath(name), error);
}

bool ForceDirectories(const UnicodeString& folder) {
    if (folder.IsEmpty()) {
        errno = ENOENT;
        return false;
    }
    std::error_code made, checked;
    // The trailing delimiter is removed before the folders are made and checked.
    std::string native = NativePath(ExcludeTrailingPathDelimiter(folder));
    fs::create_directories(native, made);
    // Another process may have made it meanwhile; otherwise the reason is the first failure's,
    // not that of the check after it.
    if (fs::is_directory(native, checked))
        return true;
    // If creation failed with EACCES, EACCES is reported even when the check also failed. When
    // neither step reported an error but the name is still not a folder, the answer is ENOTDIR.
    errno = made ? made.value() : checked ? checked.value() : ENOTDIR;
    return false;
}

bool CreateDir(const UnicodeString& folder) {
    // Makes only the last component, so a missing parent fails. The 0777 mode is reduced by the
    // umask.
    return !folder.IsEmpty() && mkdir(NativePath(folder).c_str(), 0777) == 0;
}

bool RemoveDir(const UnicodeString& folder) {
    return !folder.IsEmpty() && rmdir(NativePath(folder).c_str()) == 0;
}

bool DeleteFile(const UnicodeString& fileName) {
    if (fileName.IsEmpty())
        return false;
    std::string native = NativePath(fileName);
    struct stat info {};
    // Folders are not files: unlink must not be asked to remove one.
    if (lstat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return unlink(native.c_str()) == 0;
}

bool RenameFile(const UnicodeString& oldName, const UnicodeString& newName) {
    if (oldName.IsEmpty() || newName.IsEmpty())
        return false;
    std::string target = NativePath(newName);
    // The platform's rename never replaces an existing file.
    if (access(target.c_str(), F_OK) == 0)
        return false;
    return rename(NativePath(oldName).c_str(), target.c_str()) == 0;
}

UnicodeString GetCurrentDir() {
    std::error_code error;
    fs::path current = fs::current_path(error);
    // Empty text when the current folder cannot be read.
    return error ? UnicodeString() : UnicodeString(current.string());
}

int64_t FileSizeOf(const UnicodeString& fileName) {
    struct stat info {};
    // stat follows links; a folder or device answers -1 just as a missing name does.
    if (fileName.IsEmpty() || stat(NativePath(fileName).c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return -1;
    return static_cast<int64_t>(info.st_size);
}

bool FileAge(const UnicodeString& fileName, TDateTime& lastWrite) {
    struct stat info {};
    if (fileName.IsEmpty() || stat(NativePath(fileName).c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return false;
    // Only st_mtime's whole seconds are used.
    lastWrite = UnixTimeToDateTime(info.st_mtime);
    return true;
}

int32_t FileAge(const UnicodeString& fileName) {
    TDateTime lastWrite;
    if (!FileAge(fileName, lastWrite))
        return -1;
    return DateTimeToFileDate(lastWrite);
}

int FileSetDate(const UnicodeString& fileName, int32_t fileDate) {
    TDateTime when;
    try {
        // A DOS time that cannot be converted is answered as EINVAL without touching the file.
        when = FileDateToDateTime(fileDate);
    } catch (const EConvertError&) {
        return EINVAL;
    }
    struct utimbuf times {};
    // Access and modification times are both set to the same moment.
    times.actime = times.modtime = DateTimeToUnixTime(when);
    return utime(NativePath(fileName).c_str(), &times) == 0 ? 0 : errno;
}
