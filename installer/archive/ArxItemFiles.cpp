#include "installer/archive/ArxItemFiles.h"

#include "installer/archive/ArxFileTimes.h"
#include "installer/archive/ArxFileUtils.h"
#include "installer/archive/ArxStrings.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"
#include "platform/win/ExclusiveFiles.h"
#include "platform/win/FileHandles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>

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
    win::CloseFileHandle(handle);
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
    destinationFolder_ = win::FolderHandle();
}

void TArxItemWriter::CloseFolder() {
    folder_ = win::FolderHandle();
    folderPath_ = UnicodeString();
    leaf_.clear();
}

void TArxItemWriter::OpenDestination() {
    if (destinationFolder_.Valid())
        return;
    // The destination itself is the caller's choice: its path is followed as given.
    const std::string path = destination_.IsEmpty() ? std::string(".") : NativePath(destination_);
    win::FolderHandle destination = win::FolderHandle::Open(path);
    if (!destination.Valid() && errno == ENOENT && createFolders_) {
        CreateFolderChain(destination_);
        destination = win::FolderHandle::Open(path);
    }
    if (!destination.Valid())
        RaiseFolderError(u"Cannot create the folder", destination_.IsEmpty() ? u"." : destination_,
                         errno);
    destinationFolder_ = std::move(destination);
    ClearLeftovers(destinationFolder_);
}

win::FolderHandle TArxItemWriter::OpenBelow(const win::FolderHandle& base,
                                            const UnicodeString& basePath,
                                            const UnicodeString& relative, bool& link) {
    link = false;
    // Opened one folder at a time, so that a failure names the folder that failed.
    win::FolderHandle current = base.OpenBelow("");
    if (!current.Valid())
        RaiseFolderError(u"Cannot create the folder", basePath, errno);
    UnicodeString path = basePath;
    for (const UnicodeString& piece : SplitAt(relative, u"/", false)) {
        if (piece.IsEmpty() || piece == UnicodeString(u"."))
            continue;
        path = EnsureTrailingBackslash(path) + piece;
        win::FolderHandle next = current.OpenBelow(piece.ToUtf8(), createFolders_);
        if (!next.Valid()) {
            const int error = errno;
            link = error == ELOOP;
            if (link)
                return win::FolderHandle();
            RaiseFolderError(u"Cannot create the folder", path, error);
        }
        current = std::move(next);
    }
    return current;
}

bool TArxItemWriter::OpenFolderFor(const UnicodeString& target, bool folderItem) {
    DiscardItemFile();
    CloseFolder();
    UnicodeString folder = folderItem ? target : ExtractFolderPart(target);
    leaf_ = folderItem ? std::string() : ExtractNamePart(target).ToUtf8();
    if (leaf_ == "." || leaf_ == "..")
        return false;

    // Every item's folder is reached the same way, one folder at a time from a handle and never
    // through a link: from the destination's handle when the target lies in the destination, from
    // the root (or the current folder) when a caller put it elsewhere. A step up is never taken,
    // so no name, whoever set it, leads out of the folder it starts from.
    const bool below = destination_.IsEmpty() ? !IsRootedPath(target)
                                              : target.str().starts_with(destination_.str());
    win::FolderHandle start;
    UnicodeString startPath, relative;
    if (below) {
        relative = folder.SubString(destination_.Length() + 1, folder.Length());
    } else {
        relative = UnicodeString::FromUtf8(NativePath(folder));
        startPath = !relative.IsEmpty() && relative[1] == u'/' ? u"/" : u".";
    }
    for (const UnicodeString& piece : SplitAt(relative, u"/", false))
        if (piece == UnicodeString(u".."))
            return false;
    if (below) {
        OpenDestination();
        startPath = destination_.IsEmpty() ? UnicodeString(u".") : destination_;
    } else {
        start = win::FolderHandle::Open(startPath.ToUtf8());
        if (!start.Valid())
            RaiseFolderError(u"Cannot create the folder", startPath, errno);
    }
    bool link = false;
    win::FolderHandle opened =
        OpenBelow(below ? destinationFolder_ : start, startPath, relative, link);
    if (link)
        return false;
    folder_ = std::move(opened);
    folderPath_ = folder;
    // A folder already cleared in this run (the destination among them) is passed over.
    ClearLeftovers(folder_);
    return true;
}

bool TArxItemWriter::SetFolderTimes(const UnicodeString& target, const TArxTimesToSet& times) {
    const bool createFolders = createFolders_;
    createFolders_ = false;
    bool reached = false;
    try {
        reached = OpenFolderFor(target, true);
    } catch (const EArxFolderError&) {
    }
    createFolders_ = createFolders;
    if (reached)
        SetHandleTimes(folder_.Native(), times);
    CloseFolder();
    return reached;
}

void TArxItemWriter::ClearLeftovers(const win::FolderHandle& folder) {
    const win::EntryFacts& facts = folder.Facts();
    if (!facts.exists || !cleared_.emplace(facts.device, facts.inode).second)
        return;
    // Only regular files of our own pattern: a link or a folder of that name is someone else's.
    for (const std::string& name : folder.Names())
        if (IsArxTemporaryName(name) && folder.FactsOf(name).regular)
            folder.RemoveFile(name);
}

TStream* TArxItemWriter::CreateItemFile() {
    CreateEmptyItemFile();
    // The stream has a handle of its own, so that freeing it leaves the item's file open.
    const int streamHandle = win::DuplicateFileHandle(itemFile_);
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
    if (!folder_.Valid() || leaf_.empty())
        RaiseFolderError(u"Cannot create a file in", folderText, ENOENT);
    int handle = -1;
    int error = 0;
    if (unnamedAllowed && !unnamedRefused_) {
        handle = folder_.CreateUnnamedFile();
        error = errno;
        if (handle < 0 && NoUnnamedFiles(error))
            unnamedRefused_ = true;
    }
    if (handle < 0 && (!unnamedAllowed || unnamedRefused_)) {
        // A name taken by anything, ours or not, is passed over for another.
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string name = TemporaryName();
            handle = folder_.CreateNewFile(name);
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
    if (folder_.Valid() && !leaf_.empty()) {
        const int handle = folder_.CreateNewFile(leaf_);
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
        if (!folder_.NameFile(itemFile_, leaf_)) {
            error = errno;
            if (error != EEXIST)
                RaiseLastOSError(error);
            for (int attempt = 0; attempt < kNameAttempts && stagingName_.empty(); ++attempt) {
                std::string name = TemporaryName();
                if (folder_.NameFile(itemFile_, name))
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
    if (!folder_.MoveOver(stagingName_, leaf_)) {
        error = errno;
        DiscardItemFile();
        RaiseLastOSError(error);
    }
    stagingName_.clear();
    CloseHandle(itemFile_);
}

void TArxItemWriter::DiscardItemFile() {
    // The name was made by us with an exclusive create, and only a file is ever removed.
    if (!stagingName_.empty() && folder_.Valid())
        folder_.RemoveFile(stagingName_);
    stagingName_.clear();
    CloseHandle(itemFile_);
}
