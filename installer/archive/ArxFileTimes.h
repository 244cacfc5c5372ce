// What the archive library reads from and sets on files: size, folder attribute and times.
#pragma once

#include "installer/archive/SevenzipTypes.h"
#include "platform/rtl/UnicodeString.h"

#include <optional>

struct TArxFileFacts {
    int64_t size = 0;
    uint32_t attributes = 0;
    sevenzip::FILETIME creationTime{};
    sevenzip::FILETIME lastAccessTime{};
    sevenzip::FILETIME lastWriteTime{};
};

// False when the entry cannot be examined. The file system keeps no creation time the library
// can read, so the last write time stands in for it.
bool ReadFileFacts(const UnicodeString& name, TArxFileFacts& facts);

// The times an extracted file is given: none when the archive holds no time for it.
struct TArxTimesToSet {
    std::optional<sevenzip::FILETIME> lastAccess;
    std::optional<sevenzip::FILETIME> lastWrite;
};

// Sets the times that are given on the entry itself (a link at the name is not followed): the
// file system keeps no creation time, so the last access and last write times are the ones
// applied, clamped to what the file system can hold; a time not given is left as it is. False
// when the entry is missing or refuses.
bool SetFileTimes(const UnicodeString& name, const std::optional<sevenzip::FILETIME>& creation,
                  const std::optional<sevenzip::FILETIME>& lastAccess,
                  const std::optional<sevenzip::FILETIME>& lastWrite);

// An empty file made at `name` only where nothing stands, a link included (never followed);
// false with errno set otherwise (EEXIST when something stands there).
bool CreateNewEmptyFile(const UnicodeString& name);

// Sets the given times of the open file as SetFileTimes does; false when it refuses.
bool SetHandleTimes(int handle, const TArxTimesToSet& times);
