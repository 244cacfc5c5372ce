// Saving a file so that readers see either its old bytes or its new bytes, never a mix, and so
// that nothing planted in the folder (a link at the final name or at a temporary's name) is ever
// written through.
//
// The bytes go to a temporary beside the target, made with an unpredictable name by an exclusive
// create that never follows a link (a name already taken is retried with another). Commit checks
// that every write went through, flushes the file to the disk, renames it over the target (a link
// standing at the target's name is replaced, not followed) and flushes the folder. On any failure
// the temporary is removed, and only the temporary this object made.
#pragma once

#include "platform/rtl/FileStream.h"
#include "platform/rtl/UnicodeString.h"

#include <cstddef>
#include <string>

class TAtomicFileStream : public THandleStream {
public:
    // Creates the temporary beside `path` (a native path); raises EFCreateError with the
    // system's reason when it cannot.
    explicit TAtomicFileStream(const std::string& path);
    explicit TAtomicFileStream(const char* path) : TAtomicFileStream(std::string(path)) {}
    // The same for a platform path, passed through NativePath.
    explicit TAtomicFileStream(const UnicodeString& fileName);
    // Removes the temporary when Commit has not put it in place.
    ~TAtomicFileStream() override;

    // Raises EWriteError with the system's reason when the bytes cannot be written, and from then
    // on for every later write and for Commit.
    int32_t Write(const void* buffer, int32_t count) override;
    // Puts the written bytes in place of the target; raises EWriteError with the system's reason
    // (the temporary removed, the target as it was) when it cannot. Done at most once.
    void Commit();

    const std::string& TargetPath() const { return target_; }
    // The temporary's path while it has one.
    std::string TemporaryPath() const;
    // The errno of the first failure, 0 while there is none.
    int LastError() const { return error_; }

private:
    [[noreturn]] void Fail(int error);
    void RemoveTemporary();

    std::string target_;
    int folder_ = -1;       // the target's folder, opened once
    std::string temporary_; // the temporary's name in it
    int error_ = 0;
    bool committed_ = false;
};

// Saves `size` bytes at `data` as the file `path` (a native path) through a TAtomicFileStream's
// steps; false with errno set when it cannot (the target then as it was, no temporary left).
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
// The same for the file `name` in the open folder `folder` (a handle the caller keeps).
bool WriteFileAtomicallyAt(int folder, const std::string& name, const void* data, size_t size);
