#include "installer/archive/ArxItemFiles.h"

#include "installer/archive/ArxFileTimes.h"
#include "installer/archive/ArxFileUtils.h"
#include "installer/archive/ArxStrings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"
#include "platform/win/ExclusiveFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> unnamedAllowed{true};

constexpr int kNameAttempts = 64;

std::string TemporaryName() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    char name[40];
    std::snprintf(name, sizeof name, ".arx-%016llx.part",
                  static_cast<unsigned long long>(random()));
    return name;
}

void CloseHandle(int& handle) {
    if (handle >= 0)
        ::close(handle);
    handle = -1;
}

[[noreturn]] void RaiseFolderError(const UnicodeString& what, const UnicodeString& folder,
                                   int error) {
    throw EArxFolderError(what + UnicodeString(u" \"") + folder + UnicodeString(u"\". ") +
                              SysErrorMessage(error),
                          static_cast<unsigned>(error), folder);
}

// Errors of the data itself rather than of the folder: the item failed, the folder is fine.
bool IsSpaceError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

} // namespace

void ArxAllowUnnamedFiles(bool allowed) {
    unnamedAllowed = allowed;
}

bool ArxUnnamedFilesAllowed() {
    return unnamedAllowed;
}

bool IsArxTemporaryName(const std::string& name) {
    constexpr size_t kDigits = 16;
    if (name.size() != 5 + kDigits + 5 || !name.starts_with(".arx-") || !name.ends_with(".part"))
        return false;
    for (size_t i = 5; i < 5 + kDigits; ++i) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

void TArxItemWriter::Begin(const UnicodeString& destination, bool createFolders) {
    End();
    destination_ = destination;
    createFolders_ = createFolders;
    unnamedRefused_ = false;
    cleared_.clear();
}

void TArxItemWriter::End() {
    DiscardItemFile();
    CloseFolder();
    CloseHandle(destinationHandle_);
}

void TArxItemWriter::CloseFolder() {
    if (folder_ != destinationHandle_)
        CloseHandle(folder_);
    folder_ = -1;
    folderPath_ = UnicodeString();
    leaf_.clear();
}

void TArxItemWriter::OpenDestination() {
    if (destinationHandle_ >= 0)
        return;
    // The destination itself is the caller's choice: its path is followed as given.
    const std::string path = destination_.IsEmpty() ? std::string(".") : NativePath(destination_);
    int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0 && errno == ENOENT && createFolders_) {
        CreateFolderChain(destination_);
        handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (handle < 0)
        RaiseFolderError(u"Cannot create the folder", destination_.IsEmpty() ? u"." : destination_,
                         errno);
    destinationHandle_ = handle;
    ClearLeftovers(handle);
}

int TArxItemWriter::OpenBelow(int base, const UnicodeString& basePath,
                              const UnicodeString& relative, bool& link) {
    link = false;
    int current = base;
    UnicodeString path = basePath;
    for (const UnicodeString& piece : SplitAt(relative, u"/", false)) {
        if (piece.IsEmpty())
            continue;
        path = EnsureTrailingBackslash(path) + piece;
        const std::string name = piece.ToUtf8();
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(current, name.c_str(), kFlags);
        if (next < 0 && errno == ENOENT && createFolders_) {
            if (::mkdirat(current, name.c_str(), 0777) == 0 || errno == EEXIST)
                next = ::openat(current, name.c_str(), kFlags);
        }
        int error = errno;
        if (next < 0 && (error == ELOOP || error == ENOTDIR)) {
            struct stat info {};
            if (::fstatat(current, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode))
                link = true;
        }
        if (current != base)
            ::close(current);
        if (link)
            return -1;
        if (next < 0)
            RaiseFolderError(u"Cannot create the folder", path, error);
        current = next;
    }
    return current;
}

bool TArxItemWriter::OpenFolderFor(const UnicodeString& target, bool folderItem) {
    DiscardItemFile();
    CloseFolder();
    UnicodeString folder = folderItem ? target : ExtractFolderPart(target);
    leaf_ = folderItem ? std::string() : ExtractNamePart(target).ToUtf8();

    // Below the destination every step is taken from a handle; a step up would leave it, so a
    // name with one (set by a caller) is opened by its path like any name outside.
    bool below = destination_.IsEmpty() ? !IsRootedPath(target)
                                        : target.str().starts_with(destination_.str());
    UnicodeString relative =
        below ? folder.SubString(destination_.Length() + 1, folder.Length()) : UnicodeString();
    for (const UnicodeString& piece : SplitAt(relative, u"/", false))
        if (piece == UnicodeString(u"..") || piece == UnicodeString(u"."))
            below = false;

    if (below) {
        OpenDestination();
        bool link = false;
        int handle =
            OpenBelow(destinationHandle_,
                      destination_.IsEmpty() ? UnicodeString(u".") : destination_, relative, link);
        if (link)
            return false;
        folder_ = handle;
    } else {
        if (createFolders_ && !folder.IsEmpty())
            CreateFolderChain(folder);
        const std::string path = folder.IsEmpty() ? std::string(".") : NativePath(folder);
        folder_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder_ < 0)
            RaiseFolderError(u"Cannot create the folder", folder.IsEmpty() ? u"." : folder, errno);
    }
    folderPath_ = folder;
    // The destination's leftovers went when it was opened.
    if (folder_ != destinationHandle_)
        ClearLeftovers(folder_);
    return true;
}

void TArxItemWriter::ClearLeftovers(int folder) {
    struct stat info {};
    if (::fstat(folder, &info) != 0 ||
        !cleared_.emplace(static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino))
             .second)
        return;
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    // Only regular files of our own pattern: a link or a folder of that name is someone else's.
    while (const dirent* entry = ::readdir(entries)) {
        std::string name = entry->d_name;
        if (!IsArxTemporaryName(name))
            continue;
        struct stat found {};
        if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(found.st_mode))
            ::unlinkat(folder, name.c_str(), 0);
    }
    ::closedir(entries);
}

TStream* TArxItemWriter::CreateItemFile() {
    CreateEmptyItemFile();
    // The stream has a handle of its own, so that freeing it leaves the item's file open.
    const int streamHandle = ::fcntl(itemFile_, F_DUPFD_CLOEXEC, 0);
    if (streamHandle < 0) {
        const int error = errno;
        DiscardItemFile();
        RaiseLastOSError(error);
    }
    return new win::HandleStream(streamHandle);
}

void TArxItemWriter::CreateEmptyItemFile() {
    DiscardItemFile();
    const UnicodeString folderText = folderPath_.IsEmpty() ? UnicodeString(u".") : folderPath_;
    if (folder_ < 0 || leaf_.empty())
        RaiseFolderError(u"Cannot create a file in", folderText, ENOENT);
    int handle = -1;
    int error = 0;
    if (unnamedAllowed && !unnamedRefused_) {
        handle = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        error = errno;
        // A file system without unnamed files says so in one of these ways.
        if (handle < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL))
            unnamedRefused_ = true;
    }
    if (handle < 0 && (!unnamedAllowed || unnamedRefused_)) {
        // A name taken by anything, ours or not, is passed over for another.
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string name = TemporaryName();
            handle = ::openat(folder_, name.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            error = errno;
            if (handle >= 0) {
                stagingName_ = name;
                break;
            }
            if (error != EEXIST)
                break;
        }
    }
    if (handle < 0) {
        if (IsSpaceError(error))
            RaiseLastOSError(error);
        RaiseFolderError(u"Cannot create a file in", folderText, error);
    }
    itemFile_ = handle;
}

void TArxItemWriter::PlaceEmptyItemFile(const TArxTimesToSet& times) {
    DiscardItemFile();
    if (folder_ >= 0 && !leaf_.empty()) {
        const int handle = ::openat(folder_, leaf_.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle >= 0) {
            itemFile_ = handle;
            SetHandleTimes(itemFile_, times);
            CloseHandle(itemFile_);
            return;
        }
    }
    // Something stands at the name (it is replaced in one step), or the folder refuses a file
    // (said as for any item).
    CreateEmptyItemFile();
    CommitItemFile(times);
}

void TArxItemWriter::CommitItemFile(const TArxTimesToSet& times) {
    if (itemFile_ < 0)
        return;
    SetHandleTimes(itemFile_, times);
    int error = 0;
    if (stagingName_.empty()) {
        // Where nothing stands at the name the complete file appears there in one step;
        // otherwise it gets a temporary name first and then replaces what stood there.
        const std::string self = "/proc/self/fd/" + std::to_string(itemFile_);
        auto linkAs = [&](const std::string& name) {
            if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            if (errno != ENOENT)
                return false;
            return ::linkat(itemFile_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0;
        };
        if (!linkAs(leaf_)) {
            error = errno;
            if (error != EEXIST)
                RaiseLastOSError(error);
            for (int attempt = 0; attempt < kNameAttempts && stagingName_.empty(); ++attempt) {
                std::string name = TemporaryName();
                if (linkAs(name))
                    stagingName_ = name;
                else if ((error = errno) != EEXIST)
                    RaiseLastOSError(error);
            }
            if (stagingName_.empty())
                RaiseLastOSError(EEXIST);
        } else {
            CloseHandle(itemFile_);
            return;
        }
    }
    if (::renameat(folder_, stagingName_.c_str(), folder_, leaf_.c_str()) != 0) {
        error = errno;
        DiscardItemFile();
        RaiseLastOSError(error);
    }
    stagingName_.clear();
    CloseHandle(itemFile_);
}

void TArxItemWriter::DiscardItemFile() {
    // The name was made by us with an exclusive create, and only a file is ever removed.
    if (!stagingName_.empty() && folder_ >= 0)
        ::unlinkat(folder_, stagingName_.c_str(), 0);
    stagingName_.clear();
    CloseHandle(itemFile_);
}
