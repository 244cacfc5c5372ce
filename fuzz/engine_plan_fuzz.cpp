// Arbitrary bytes planted as the plan an ended installation left in a backup folder of the
// scratch database folder (which holds a link leading outside and a read-only file), then the
// next run's start-up, which undoes what the plan says or sets it aside. Nothing outside the
// database folder may change, and nothing new may appear in it: undoing only removes what a
// run put there and brings back what it set aside.
//
// The first byte chooses how the plan is planted: with an odd one the rest is planted as it
// stands, which no run's own folder bears out (unless it happens to hold the record that binds it
// there); with an even one the record that binds a plan to its folder is put in front, and every
// number field of the records below 16 is read as the index of an entry of the scratch whose
// inode it then names, so the steps can match the disk; such a number followed by 's' names the
// entry's inode with its stamp (birth and write times and size), as a run records the new files
// it places. A plan not bound to its folder, or whose records cannot be read whole, is refused
// before any of it is followed: the folder must then stay as it was outside the working folders.
// Whatever becomes of a plan (refused, followed, or followed until a step is refused), no file of
// its backup is lost: each still stands somewhere in the folder as it was, put back at its place
// or kept in a backup set aside; every file of the folder that no step names as its run's own
// (at its name, by its inode and stamp) stays as it was; and the folder an earlier start set
// aside is untouched.
#include "ScratchDatabaseFolder.h"

#include "installer/engine/Database_staging.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <set>
#include <string>
#include <vector>

using namespace fuzzscratch;

namespace {

constexpr const char* kBackup = ".dbi-backup-000000000009";

uint64_t Inode(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_ino) : 0;
}

// The entry's inode with its stamp, as a run writes a new file it places into its plan; "" when
// it is a folder or there is none.
std::string Stamped(const fs::path& path) {
    struct statx facts {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME, &facts) != 0 ||
        S_ISDIR(facts.stx_mode))
        return std::string();
    const auto nanoseconds = [](const struct statx_timestamp& time) {
        return static_cast<uint64_t>(time.tv_sec) * 1000000000u + time.tv_nsec;
    };
    const uint64_t born = (facts.stx_mask & STATX_BTIME) != 0 ? nanoseconds(facts.stx_btime) : 0;
    return std::to_string(facts.stx_ino) + ":" + std::to_string(born) + ":" +
           std::to_string(nanoseconds(facts.stx_mtime)) + ":" + std::to_string(facts.stx_size);
}

// The records of `text` with their small number fields made into the inodes of `entries`.
std::string WithInodes(const std::string& text, const std::vector<fs::path>& entries) {
    std::string out;
    size_t field = 0;
    for (size_t at = 0; at <= text.size(); ++field) {
        size_t end = text.find('\0', at);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        std::string value = text.substr(at, end - at);
        const bool stamped = !value.empty() && value.back() == 's';
        const std::string digits = stamped ? value.substr(0, value.size() - 1) : value;
        const bool number = field % 5 >= 3 && !digits.empty() && digits.size() <= 2 &&
                            digits.find_first_not_of("0123456789") == std::string::npos;
        if (number && std::stoul(digits) < entries.size()) {
            const fs::path& entry = entries[std::stoul(digits)];
            value = stamped ? Stamped(entry) : std::to_string(Inode(entry));
        }
        out += value;
        if (last)
            break;
        out += '\0';
        at = end + 1;
    }
    return out;
}

// Whether `plan` may hold the record that binds a plan to `backup`: one without the number of
// the folder's inode cannot, and is never followed there.
bool MayBeBound(const std::string& plan, const fs::path& backup) {
    return plan.find(std::to_string(Inode(backup))) != std::string::npos;
}

// Whether `records` cannot be read as whole records of five fields each ending with a NUL: a
// plan holding them is refused before any of it is followed.
bool Unreadable(const std::string& records) {
    return !records.empty() &&
           (records.back() != '\0' || std::count(records.begin(), records.end(), '\0') % 5 != 0);
}

// Whether every file `files` records stands somewhere in `shot` as it was, whatever its place.
bool AllStillThere(const Snapshot& files, const Snapshot& shot) {
    std::set<std::string> there;
    for (const auto& [name, facts] : shot)
        there.insert(facts);
    for (const auto& [name, facts] : files)
        if (!S_ISDIR(static_cast<mode_t>(std::stoul(facts))) && there.count(facts) == 0)
            return false;
    return true;
}

// The places of the database folder whose file a step of `plan` names as its run's own: a file
// added or replaced there, named by the stamp the file standing there has.
std::set<std::string> NamedAsOwn(const std::string& plan, const fs::path& database) {
    std::set<std::string> own;
    std::string fields[5];
    size_t field = 0;
    for (size_t at = 0; at < plan.size();) {
        const size_t end = plan.find('\0', at);
        if (end == std::string::npos)
            break;
        fields[field] = plan.substr(at, end - at);
        at = end + 1;
        if (++field < 5)
            continue;
        field = 0;
        const std::string stamp = Stamped(database / fields[1]);
        if ((fields[0] == "n" || fields[0] == "r") && !stamp.empty() && fields[3] == stamp)
            own.insert(fields[1]);
    }
    return own;
}

// The snapshot without what lies in the installer's working folders.
Snapshot WithoutWorkingFolders(const Snapshot& shot) {
    Snapshot rest;
    for (const auto& [name, facts] : shot)
        if (!TDatabaseStaging::IsWorkingName(fs::path(name).begin()->string()))
            rest[name] = facts;
    return rest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 65536)
        return 0;
    static const Scratch scratch;
    scratch.Reset();
    const fs::path backup = scratch.Database() / kBackup;
    WriteBytes(backup / "a.txt", "backup a");
    WriteBytes(backup / "sub/b.txt", "backup b");
    WriteBytes(backup / "ro.txt", "backup ro");
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string plan = input;
    bool refused = false;
    if (data[0] % 2 == 0) {
        const fs::path db = scratch.Database();
        const std::vector<fs::path> entries = {db / "a.txt",
                                               db / "sub/b.txt",
                                               db / "ro.txt",
                                               db / "MyEmpty",
                                               db / "sub",
                                               db / "link",
                                               backup / "a.txt",
                                               backup / "sub/b.txt",
                                               backup / "ro.txt",
                                               backup,
                                               scratch.Outside(),
                                               scratch.Outside() / "secret.txt",
                                               scratch.Outside() / "sub/b.txt"};
        const std::string records = WithInodes(input, entries);
        plan = std::string("b") + '\0' + kBackup + '\0' + '\0' + std::to_string(Inode(backup)) +
               '\0' + "0" + '\0' + records;
        refused = Unreadable(records);
    } else {
        refused = !MayBeBound(plan, backup);
    }
    // The files the plan's run set aside, the plan itself not among them.
    const Snapshot backupFiles = Take(backup);
    WriteBytes(backup / "plan", plan);
    const std::set<std::string> own = NamedAsOwn(plan, scratch.Database());

    const Snapshot outside = Take(scratch.Outside());
    const Snapshot database = Take(scratch.Database());
    // The contents the undo may leave in the folder: the database's own and the backup's.
    std::set<std::string> known;
    for (const auto& [name, facts] : database)
        known.insert(facts);
    {
        TDatabaseStaging next(scratch.Database().string());
        Check(next.Prepare(), "the start-up could not make its staging folder");
    }
    Check(Take(scratch.Outside()) == outside, "a file outside the database folder changed");
    const Snapshot now = Take(scratch.Database());
    if (refused)
        Check(WithoutWorkingFolders(now) == WithoutWorkingFolders(database),
              "a plan its run did not write there was followed");
    Check(scratch.SetAsideUntouched(), "a folder an earlier start set aside was touched");
    for (const auto& [name, facts] : WithoutWorkingFolders(database)) {
        if (S_ISDIR(static_cast<mode_t>(std::stoul(facts))) || own.count(name) != 0)
            continue;
        const auto after = now.find(name);
        Check(after != now.end() && after->second == facts,
              "a file no step names as its run's own changed");
    }
    Check(AllStillThere(backupFiles, now), "a file of a plan's backup was lost");
    // Folders may go or be set aside; a file or link is one the folder held.
    for (const auto& [name, facts] : now)
        Check(S_ISDIR(static_cast<mode_t>(std::stoul(facts))) || known.count(facts) != 0,
              "a file the folder never held appeared");
    return 0;
}
