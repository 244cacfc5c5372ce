// Where extracted items are written.
//
// Each item's folder is opened as a handle, one component at a time from the destination's
// handle and never through a link, and the item is created and named relative to that handle:
// a folder swapped for a link while the run goes on cannot carry an item elsewhere. The item's
// data goes to a file without a name, which gets the item's name only once it is complete, so a
// process killed midway leaves nothing behind. Where the file system has no such files the data
// goes to a hidden file of the library's own pattern (".arx-<16 hex digits>.part"); those a
// killed run left are removed by the next run from the folders it writes into.
#pragma once

#include "installer/archive/ArxBase.h"
#include "installer/archive/ArxFileTimes.h"
#include "installer/archive/SevenzipTypes.h"
#include "platform/rtl/Stream.h"
#include "platform/win/FolderHandle.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

// A folder an item needs could not be made, opened or written into: `Folder` names it,
// ErrorCode is the system's reason.
class EArxFolderError : public EOSError {
public:
    EArxFolderError(const UnicodeString& message, unsigned errorCode, const UnicodeString& folder)
        : EOSError(message, errorCode), Folder(folder) {}
    UnicodeString Folder;
};

// Unnamed files are used wherever the file system offers them; turned off, every item goes
// through a named temporary file, as on a file system without them.
void ArxAllowUnnamedFiles(bool allowed);
bool ArxUnnamedFilesAllowed();

// True for a name the library gives its temporary files.
bool IsArxTemporaryName(const std::string& name);

// The files of one extraction run; one item is written at a time.
class TArxItemWriter {
public:
    TArxItemWriter() = default;
    TArxItemWriter(const TArxItemWriter&) = delete;
    TArxItemWriter& operator=(const TArxItemWriter&) = delete;
    ~TArxItemWriter() { End(); }

    // Starts a run into `destination` (empty for the current folder, else ending with "/");
    // with `createFolders` missing folders are made.
    void Begin(const UnicodeString& destination, bool createFolders);
    // Closes every handle; an item file not yet in place goes.
    void End();

    // Opens the folder item `target` is written to (the item itself for a folder item), one
    // folder at a time without following a link: from the destination's handle when the target
    // lies in the destination, from the root's (or the current folder's, for a relative name)
    // when a caller put it elsewhere. False when a link stands on the way or the name steps up
    // (".." anywhere in it); raises EArxFolderError when a folder cannot be made or opened.
    bool OpenFolderFor(const UnicodeString& target, bool folderItem);
    // Sets the times of the folder item `target`, reached as OpenFolderFor reaches it but making
    // nothing: a folder that is gone or has a link on its way since is passed over (false).
    bool SetFolderTimes(const UnicodeString& target, const TArxTimesToSet& times);
    // A new file for the item's data in the folder opened last; the stream is the caller's to
    // free. Raises EArxFolderError when the folder takes no new file, EOSError for a full disk.
    TStream* CreateItemFile();
    // The same file for an item without data, with no stream to write through.
    void CreateEmptyItemFile();
    // Puts an item without data in place as CreateEmptyItemFile and CommitItemFile do; where
    // nothing stands at its name the empty file is simply made there, as it is complete from
    // the start. Raises as they do.
    void PlaceEmptyItemFile(const TArxTimesToSet& times);
    bool HasItemFile() const { return itemFile_ >= 0; }
    // Gives the item's file its name, replacing what stood there (a link is replaced, never
    // followed), with the times given. Raises EOSError.
    void CommitItemFile(const TArxTimesToSet& times);
    // Removes the item's file unless it is in place.
    void DiscardItemFile();

private:
    void OpenDestination();
    win::FolderHandle OpenBelow(const win::FolderHandle& base, const UnicodeString& basePath,
                                const UnicodeString& relative, bool& link);
    void ClearLeftovers(const win::FolderHandle& folder);
    void CloseFolder();

    UnicodeString destination_;
    bool createFolders_ = false;
    win::FolderHandle destinationFolder_;
    win::FolderHandle folder_;
    UnicodeString folderPath_;
    std::string leaf_;
    int itemFile_ = -1;
    std::string stagingName_; // empty for an unnamed file
    bool unnamedRefused_ = false;
    // Folders already cleared of leftovers in this run, by device and inode.
    std::set<std::pair<uint64_t, uint64_t>> cleared_;
};
