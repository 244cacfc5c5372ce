// Saving a file so that readers see either its old bytes or its new bytes, never a mix, and so
// that nothing planted in the folder (a link at the final name or at a temporary's name) is ever
// written through.
//
// The bytes go to a file without a name in the target's folder, so a process ended midway leaves
// nothing behind. Where the file system has no such files they go to a temporary of an
// unpredictable name (".dbi-<random>.tmp"), made by an exclusive create that never follows a link
// and locked while its writer lives; those a process ended midway left are removed by the next
// process that saves into the folder. Commit checks that every write went through, flushes the
// file to the disk, puts it in place of the target in one step (a link standing at the target's
// name is replaced, not followed) and flushes the folder.
//
// A failure before the file is in place removes the temporary (only the one this object made)
// and leaves the target as it was. Once the file is in place only the flush of the folder can
// fail: the target then holds the new bytes, which a power loss may still take back to the old
// ones, and the failure is reported all the same.
#pragma once

#include "platform/rtl/FileStream.h"
#include "platform/rtl/UnicodeString.h"

#include <cstddef>
#include <string>

// What becomes of a saved file: kept, it is flushed to the disk with its folder before Commit
// returns; thrown away after use (a copy read back once and deleted), it is put in place all the
// same but nothing waits on the disk for it, since a crash leaves nothing anyone reads again.
enum class TAtomicFileUse { Kept, ThrownAway };

class TAtomicFileStream : public THandleStream {
public:
    // Creates the temporary beside `path` (a native path); raises EFCreateError with the
    // system's reason, left in errno too, when it cannot.
    explicit TAtomicFileStream(const std::string& path, TAtomicFileUse use = TAtomicFileUse::Kept);
    explicit TAtomicFileStream(const char* path) : TAtomicFileStream(std::string(path)) {}
    // The same for a platform path, passed through NativePath.
    explicit TAtomicFileStream(const UnicodeString& fileName,
                               TAtomicFileUse use = TAtomicFileUse::Kept);
    // The file `name` in the open folder `folder` (the stream keeps a copy of the handle), so
    // that a path someone changes meanwhile cannot lead it elsewhere; `shownName` names the file
    // in messages.
    TAtomicFileStream(int folder, const std::string& name, const UnicodeString& shownName,
                      TAtomicFileUse use = TAtomicFileUse::Kept);
    // Removes the temporary when Commit has not put it in place.
    ~TAtomicFileStream() override;

    // Raises EWriteError with the system's reason when the bytes cannot be written, and from then
    // on for every later write and for Commit.
    int32_t Write(const void* buffer, int32_t count) override;
    // Puts the written bytes in place of the target; raises EWriteError with the system's reason
    // when it cannot: before they are in place the temporary is removed and the target is as it
    // was; when only the folder's flush failed, the target holds the new bytes. Done at most once.
    void Commit();

    const std::string& TargetPath() const { return target_; }
    // The temporary's path while it has a name ("" for a file without one, or one made in a
    // folder given by its handle).
    std::string TemporaryPath() const;
    // The errno of the first failure, 0 while there is none.
    int LastError() const { return error_; }

private:
    // Makes the temporary in `folder_`; raises EFCreateError when it cannot.
    void CreateTemporary();
    [[noreturn]] void Fail(int error);
    void RemoveTemporary();

    std::string target_;
    std::string name_;      // the target's name in its folder
    int folder_ = -1;       // the target's folder, opened once
    std::string temporary_; // the temporary's name in it
    TAtomicFileUse use_;
    int error_ = 0;
    bool committed_ = false;
};

// Saves `size` bytes at `data` as the file `path` (a native path) through a TAtomicFileStream's
// steps; false with errno set when it cannot. No temporary is left; the target is as it was,
// unless only the folder's flush failed (the target then holds the new bytes).
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
// The same for the file `name` in the open folder `folder` (a handle the caller keeps): the file
// and the folder are always flushed.
bool WriteFileAtomicallyAt(int folder, const std::string& name, const void* data, size_t size);

// A new empty file `name` in the open folder `folder` (AT_FDCWD: a path), open for reading and
// writing: made only where nothing stands, so a link at the name (never followed) gives EEXIST.
// The open handle, or -1 with errno set.
int CreateNewFileAt(int folder, const std::string& name);
// A new file without a name in the open folder `folder`, open for reading and writing; it goes
// when closed before NameUnnamedFileAt names it. -1 with errno set.
int CreateUnnamedFileAt(int folder);
// Whether `error`, from CreateUnnamedFileAt, says the file system has no unnamed files (then a
// named temporary serves instead).
bool NoUnnamedFiles(int error);
// Gives the file without a name open as `handle` the name `name` in the open folder `folder`;
// never replaces what stands there, a link included (EEXIST).
bool NameUnnamedFileAt(int folder, int handle, const std::string& name);

// Removes the file `name` in the open folder `folder` (AT_FDCWD: a path) only while it is still
// the file open as `handle`, so that what someone else put at the name meanwhile stays; false
// when nothing was removed (errno EEXIST when another file stands there).
bool RemoveOwnFileAt(int folder, int handle, const std::string& name);

// Files without a name are used wherever the file system offers them; turned off, every save
// goes through a named temporary, as on a file system without them.
void AtomicAllowUnnamedFiles(bool allowed);
