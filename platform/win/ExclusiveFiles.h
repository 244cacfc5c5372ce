// Files made only where nothing stands yet, and times set on an entry without following a link
// at its name: what a writer needs when someone else may plant entries in the folder it writes
// to.
#pragma once

#include "platform/rtl/FileStream.h"

#include <cstdint>
#include <optional>
#include <string>

namespace win {

// Creates `path` as a new empty file open for reading and writing. Fails with errno EEXIST when
// any entry already stands at that name, a link included (which is never followed); answers
// the open handle, or -1 with errno set.
int CreateNewFile(const std::string& path);

// Removes the file or link at `path`, never a folder; false with errno set when it cannot.
bool RemoveFileEntry(const std::string& path);
// Removes the file at `path` only while it is still the file open as `handle`, so that what
// someone else put at the name meanwhile stays; false when nothing was removed.
bool RemoveOwnFile(int handle, const std::string& path);

// A stream over an open file handle, which it closes when it goes.
using HandleStream = THandleStream;

// The last write time of an entry (a link's own time when the name is a link), in seconds and
// nanoseconds since 1970-01-01; false with errno set when it cannot be read.
bool ReadModifiedTime(const std::string& path, int64_t& seconds, uint32_t& nanoseconds);
// A time of a file, in seconds and nanoseconds since 1970-01-01.
struct EntryTime {
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
};
// Sets the access and the last write time of the entry itself (never of what a link at the name
// points to), or of an open file; a time not given is left as it is. The file system may round
// or clamp a time to what it can store; false with errno set when it refuses.
bool SetEntryTimes(const std::string& path, const std::optional<EntryTime>& access,
                   const std::optional<EntryTime>& lastWrite);
bool SetHandleTimes(int handle, const std::optional<EntryTime>& access,
                    const std::optional<EntryTime>& lastWrite);

} // namespace win
