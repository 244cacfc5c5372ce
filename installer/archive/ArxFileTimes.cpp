/*
 * Converts between archive file times (100-nanosecond ticks since 1601, kept as two 32-bit halves)
 * and the seconds-plus-nanoseconds times the platform layer uses, then reads a file's size, folder
 * attribute and times, or sets times on a path or an open handle. Reading checks existence, kind
 * and size through std::filesystem, then takes the modified time from win::ReadModifiedTime. Only
 * that one time is read, so all three time fields come out equal. Setting passes each optional
 * time through EntryTime, so an absent time stays absent down to the platform call.
 */
#include "installer/archive/ArxFileTimes.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/win/ExclusiveFiles.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;
using sevenzip::FILETIME;

namespace {

// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;
// A tick is 100 ns, so ten million ticks make a second.
constexpr int64_t kTicksPerSecond = 10000000;

// Whole seconds and nanoseconds since 1970 of a file time; every 64-bit value converts without
// overflow (the largest lies near the year 60056, the file system then clamps).
void FileTimeToUnix(const FILETIME& time, int64_t& seconds, uint32_t& nanoseconds) {
    // Joins the two 32-bit halves into one tick count, with the high half shifted up 32 bits.
    uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    auto since1601 = static_cast<int64_t>(ticks / kTicksPerSecond);
    // Example: ticks = kUnixEpochTicks + 15,000,000 gives 11644473601 s since 1601. Minus
    // 11644473600 that is seconds = 1, and the remaining 5,000,000 ticks give 500,000,000 ns.
    seconds = since1601 - kUnixEpochTicks / kTicksPerSecond;
    nanoseconds = static_cast<uint32_t>(ticks % kTicksPerSecond) * 100;
}

// Times before 1601 become 1601 and times past the last file time the last one.
FILETIME UnixToFileTime(int64_t seconds, uint32_t nanoseconds) {
    // -11644473600, the Unix second of tick zero.
    constexpr int64_t kFirst = -kUnixEpochTicks / kTicksPerSecond;
    // The last whole second whose tick count still fits in 64 bits. One second is taken off so
    // that adding the sub-second ticks below cannot overflow.
    constexpr auto kLast =
        static_cast<int64_t>(std::numeric_limits<uint64_t>::max() / kTicksPerSecond) -
        kUnixEpochTicks / kTicksPerSecond - 1;
    // Any time before kFirst leaves ticks at zero.
    uint64_t ticks = 0;
    if (seconds >= kFirst) {
        int64_t clamped = seconds > kLast ? kLast : seconds;
        // Nanoseconds are truncated to whole ticks: 999 ns adds 9 ticks.
        ticks = static_cast<uint64_t>(clamped - kFirst) * kTicksPerSecond + nanoseconds / 100;
    }
    // Splits the count back into its low and high halves, the reverse of FileTimeToUnix.
    return FILETIME{static_cast<uint32_t>(ticks & 0xFFFFFFFFu), static_cast<uint32_t>(ticks >> 32)};
}

// An absent archive time becomes an absent entry time, so the platform call leaves that time
// untouched.
std::optional<win::EntryTime> EntryTime(const std::optional<FILETIME>& time) {
    if (!time)
        return std::nullopt;
    win::EntryTime unix;
    FileTimeToUnix(*time, unix.seconds, unix.nanoseconds);
    return unix;
}

} // namespace

bool ReadFileFacts(const UnicodeString& name, TArxFileFacts& facts) {
    std::error_code error;
    fs::path path(NativePath(name));
    auto status = fs::status(path, error);
    // fs::status follows links, so a link reports on its target. A missing entry or a failed query
    // returns false.
    if (error || !fs::exists(status))
        return false;
    bool folder = fs::is_directory(status);
    // Folders get 0x10, the bit of kArxFolderAttribute.
    facts.attributes = folder ? 0x10 : 0x20;
    // A file_size failure sets error, which the next test turns into false; facts is already
    // partly written by then.
    facts.size = folder ? 0 : static_cast<int64_t>(fs::file_size(path, error));
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
    if (error || !win::ReadModifiedTime(fs::canonical(path, error).string(), seconds, nanoseconds))
        return false;
    facts.lastWriteTime = UnixToFileTime(seconds, nanoseconds);
    // Only the modification time is available, so creation and access copy it.
    facts.creationTime = facts.lastWriteTime;
    facts.lastAccessTime = facts.lastWriteTime;
    return true;
}

// The creation time is never used.
bool SetFileTimes(const UnicodeString& name, const std::optional<FILETIME>&,
                  const std::optional<FILETIME>& lastAccess,
                  const std::optional<FILETIME>& lastWrite) {
    std::string path = NativePath(name);
    // With no time to set, the call only reports whether something stands at the path;
    // symlink_status counts a link even if it leads nowhere.
    if (!lastWrite && !lastAccess) {
        std::error_code error;
        return fs::exists(fs::symlink_status(path, error));
    }
    return win::SetEntryTimes(path, EntryTime(lastAccess), EntryTime(lastWrite));
}

bool CreateNewEmptyFile(const UnicodeString& name) {
    int handle = win::CreateNewFile(NativePath(name));
    if (handle < 0)
        return false;
    // The handle goes to a HandleStream that leaves scope at once; nothing is written to the file.
    win::HandleStream close(handle);
    return true;
}

bool SetHandleTimes(int handle, const TArxTimesToSet& times) {
    // TArxTimesToSet carries no creation time, and absent times stay absent.
    return win::SetHandleTimes(handle, EntryTime(times.lastAccess), EntryTime(times.lastWrite));
}
