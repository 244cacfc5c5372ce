// A run putting its files into the scratch database folder while another program changes the
// folder between its steps, then the next run's start-up. Byte i of the input is what the other
// program does after step i: nothing, rename a file of its own over a name, remove what stands at
// a name, create a file of its own where a name is free, make a folder there, or take a staged
// file or folder away from the run (its step then fails). After the first byte 255, the rest is
// what it does within the steps, each time a step has checked what stands at its name and is
// about to move it (the old file into the backup, or the run's own file away in the undo): byte j
// for the j-th such moment, to that very name: nothing, write it over in place, rename a file of
// its own over it, or remove it. Every file it writes is as large as the files the run replaces
// and is given the write time of the file it replaces but for its nanoseconds, so only a full
// stamp tells the two apart. A run that fails undoes its steps,
// refusing each whose file is no longer its own; the next start follows what it left. Whatever
// happens, nothing outside the database folder changes, the folder an earlier start set aside is
// untouched, and every file of the user's (the folder's own, the other program's, and every file
// a failed run replaced) still stands somewhere in the folder as it was, at its place or in a
// backup set aside, unless the other program itself removed it or renamed something over it.
// A run that answers success has placed every staged file at a name the other program left
// alone, and the next start leaves it there; every folder a run or a start says it kept stands
// once they are done, holding the files it is said to hold.
#include "ScratchDatabaseFolder.h"

#include "installer/engine/Database_staging.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace fuzzscratch;

namespace {

// What the run unpacks: a file replacing the user's first, a new folder, a read-only file that
// keeps its content, files replaced and added in a sub-folder, a file added last.
const std::map<std::string, std::string> kStaged = {{"a.txt", "new a"},     {"new/d.txt", "new d"},
                                                    {"ro.txt", "new ro"},   {"sub/b.txt", "new b"},
                                                    {"sub/c.txt", "new c"}, {"z.txt", "new z"}};
// The names the other program reaches for.
const char* const kNames[] = {"a.txt",     "new",       "new/d.txt", "ro.txt",  "sub",
                              "sub/b.txt", "sub/c.txt", "z.txt",     "MyEmpty", "link"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];
enum TAction { kNothing, kRenameOver, kRemove, kCreate, kMakeFolder, kTakeStaged, kActions };
enum TWithin { kLeave, kWriteInPlace, kRenameOwnOver, kRemoveChecked, kWithinActions };
constexpr uint8_t kWithinFollows = 255;

// The contents of the regular files below `root`, links not followed.
std::multiset<std::string> Contents(const fs::path& root) {
    std::multiset<std::string> contents;
    for (const auto& [name, facts] : Take(root))
        if (S_ISREG(static_cast<mode_t>(std::stoul(facts))))
            contents.insert(facts.substr(facts.find(':') + 1));
    return contents;
}

// The user's files: contents that must survive, less what the other program destroys itself.
class OtherProgram {
public:
    OtherProgram(const Scratch& scratch, const uint8_t* script, size_t size)
        : scratch_(scratch), script_(script), size_(size) {
        for (size_t at = 0; at < size; ++at)
            if (script[at] == kWithinFollows) {
                within_ = script + at + 1;
                withinSize_ = size - at - 1;
                size_ = at;
                break;
            }
        for (const std::string& content : Contents(scratch.Database()))
            mustSurvive_.insert(content);
        // A file the run's plan replaces (the run makes its plan before its first step): one
        // at a staged name that the platform lets go, a read-only one keeping its content.
        for (const auto& [name, content] : kStaged) {
            struct stat info {};
            const fs::path place = scratch.Database() / name;
            if (::lstat(place.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                (info.st_mode & S_IWUSR) != 0)
                replaced_.insert(ReadBytes(place));
        }
    }
    // What must stand somewhere in the folder after the run and the next start: on a success,
    // the files the run replaced are gone, as the new ones took their places.
    std::set<std::string> MustSurvive(bool installed) const {
        std::set<std::string> contents = mustSurvive_;
        if (installed)
            for (const std::string& content : replaced_)
                contents.erase(content);
        return contents;
    }

    // Whether it reached for `name` (a path in the database folder), for a folder on its way or
    // for anything below it.
    bool Touched(const std::string& name) const {
        for (const std::string& touched : touched_)
            if (touched == name || name.starts_with(touched + "/") ||
                touched.starts_with(name + "/"))
                return true;
        return false;
    }

    // What it does after the step `step`, to the database folder or the run's staging folder.
    void Act(size_t step, const fs::path& staging) {
        if (step >= size_)
            return;
        const uint8_t byte = script_[step];
        const fs::path place = scratch_.Database() / kNames[byte / kActions % kNameCount];
        const std::string own = Own('o', step);
        if (byte % kActions != kNothing && byte % kActions != kTakeStaged)
            touched_.insert(kNames[byte / kActions % kNameCount]);
        switch (byte % kActions) {
        case kRenameOver:
            RenameOver(place, own, RegularContent(place));
            break;
        case kRemove: {
            const std::string was = RegularContent(place);
            if (::unlink(place.c_str()) == 0 || ::rmdir(place.c_str()) == 0)
                mustSurvive_.erase(was);
            break;
        }
        case kCreate: {
            const int file = ::open(place.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (file >= 0) {
                const bool written =
                    ::write(file, own.data(), own.size()) == static_cast<ssize_t>(own.size());
                ::close(file);
                if (written)
                    mustSurvive_.insert(own);
            }
            break;
        }
        case kMakeFolder:
            ::mkdir(place.c_str(), 0755);
            break;
        case kTakeStaged: {
            std::error_code error;
            fs::remove_all(staging / kNames[byte / kActions % kNameCount], error);
            break;
        }
        default:
            break;
        }
    }

    // What it does within a step, to the name `target` the step has just checked.
    void ActWithin(const std::string& target) {
        const size_t moment = moments_++;
        if (moment >= withinSize_)
            return;
        const fs::path place = scratch_.Database() / target;
        const std::string was = RegularContent(place);
        const std::string own = Own('w', moment);
        if (within_[moment] % kWithinActions != kLeave)
            touched_.insert(target);
        switch (within_[moment] % kWithinActions) {
        case kWriteInPlace: {
            struct stat before {};
            if (::lstat(place.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
                break;
            const int file = ::open(place.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
            if (file < 0)
                break;
            const bool written =
                ::write(file, own.data(), own.size()) == static_cast<ssize_t>(own.size());
            ::close(file);
            ::utimensat(AT_FDCWD, place.c_str(), SameSecond(before.st_mtim).data(),
                        AT_SYMLINK_NOFOLLOW);
            mustSurvive_.erase(was);
            if (written)
                mustSurvive_.insert(own);
            break;
        }
        case kRenameOwnOver:
            RenameOver(place, own, was);
            break;
        case kRemoveChecked:
            if (::unlink(place.c_str()) == 0)
                mustSurvive_.erase(was);
            break;
        default:
            break;
        }
    }

private:
    // Saves `own` at `place` as an editor does: a file of its own, written in the same second as
    // the one there, renamed over it; `was` is what stood there.
    void RenameOver(const fs::path& place, const std::string& own, const std::string& was) {
        const fs::path made = scratch_.Root() / "made";
        WriteBytes(made, own);
        InTheSameSecond(made, place);
        if (::rename(made.c_str(), place.c_str()) == 0) {
            mustSurvive_.erase(was);
            mustSurvive_.insert(own);
        } else {
            ::unlink(made.c_str());
        }
    }
    // A file of its own made at `moment`: as large as the run's files and as those it replaces.
    static std::string Own(char kind, size_t moment) {
        char text[16];
        std::snprintf(text, sizeof text, "%c%04zu", kind, moment % 10000);
        return text;
    }
    // The write time `time` but for its nanoseconds, as utimensat takes it (access time kept).
    static std::array<struct timespec, 2> SameSecond(struct timespec time) {
        time.tv_nsec = time.tv_nsec < 999999999 ? time.tv_nsec + 1 : time.tv_nsec - 1;
        return {timespec{0, UTIME_OMIT}, time};
    }
    // Gives `made` the write time of the file at `place`, but for its nanoseconds.
    static void InTheSameSecond(const fs::path& made, const fs::path& place) {
        struct stat there {};
        if (::lstat(place.c_str(), &there) == 0)
            ::utimensat(AT_FDCWD, made.c_str(), SameSecond(there.st_mtim).data(), 0);
    }
    static std::string RegularContent(const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::string();
        return ReadBytes(path);
    }

    const Scratch& scratch_;
    const uint8_t* script_;
    size_t size_;
    const uint8_t* within_ = nullptr;
    size_t withinSize_ = 0;
    size_t moments_ = 0;
    std::set<std::string> mustSurvive_;
    std::set<std::string> replaced_;
    std::set<std::string> touched_;
};

// Every staged file a successful run put in place: at each name the other program left alone,
// the new content (a read-only file keeps its own).
void CheckPlaced(const Scratch& scratch, const OtherProgram& other, const char* what) {
    for (const auto& [name, content] : kStaged) {
        if (name == "ro.txt" || other.Touched(name))
            continue;
        struct stat info {};
        const fs::path place = scratch.Database() / name;
        Check(::lstat(place.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                  ReadBytes(place) == content,
              what);
    }
}

// A kept folder stands, holding every file it is said to hold, and, when the next run is to
// follow it, its plan.
void CheckKept(const TDatabaseStaging::TKept& kept, const char* what) {
    if (kept.folder.empty())
        return;
    const fs::path folder = kept.folder;
    Check(fs::is_directory(fs::symlink_status(folder)), what);
    for (const std::string& file : kept.files) {
        const fs::file_status status = fs::symlink_status(folder / file);
        Check(fs::exists(status) && !fs::is_directory(status), what);
    }
    if (!kept.setAside)
        Check(fs::is_regular_file(fs::symlink_status(folder / "plan")), what);
}

class StagingWithOtherProgram : public TDatabaseStaging {
public:
    StagingWithOtherProgram(const Scratch& scratch, OtherProgram& other)
        : TDatabaseStaging(scratch.Database().string()), other_(other) {}

protected:
    void OnStepTaken() override { other_.Act(steps_++, StagingFolder()); }
    void OnFileChecked(const std::string& target) override { other_.ActWithin(target); }

private:
    OtherProgram& other_;
    size_t steps_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 64)
        return 0;
    static const Scratch scratch;
    scratch.Reset();
    const Snapshot outside = Take(scratch.Outside());
    OtherProgram other(scratch, data, size);
    bool installed = false;
    TDatabaseStaging::TKept undone;
    {
        StagingWithOtherProgram run(scratch, other);
        Check(run.Prepare(), "the staging folder could not be made");
        for (const auto& [name, content] : kStaged)
            WriteBytes(fs::path(run.StagingFolder()) / name, content);
        installed = run.Commit();
        undone = run.Undone();
        Check(installed || !undone.folder.empty() || undone.files.empty(),
              "an undo named files without a folder");
    }
    CheckKept(undone, "the folder a failed run said it kept is not as it said");
    if (installed)
        CheckPlaced(scratch, other, "a run that answered success did not place every file");
    std::vector<TDatabaseStaging::TKept> ended;
    {
        TDatabaseStaging next(scratch.Database().string());
        Check(next.Prepare(), "the next start could not make its staging folder");
        ended = next.KeptByEndedRuns();
    }
    for (const TDatabaseStaging::TKept& kept : ended)
        CheckKept(kept, "a folder the next start said it kept is not as it said");
    if (installed)
        CheckPlaced(scratch, other, "the next start undid a run that answered success");
    Check(Take(scratch.Outside()) == outside, "a file outside the database folder changed");
    Check(scratch.SetAsideUntouched(), "a folder an earlier start set aside was touched");
    const std::multiset<std::string> now = Contents(scratch.Database());
    for (const std::string& content : other.MustSurvive(installed))
        if (now.count(content) == 0) {
            std::fprintf(stderr, "lost: \"%s\"\n", content.c_str());
            Check(false, "a file of the user's was lost");
        }
    return 0;
}
