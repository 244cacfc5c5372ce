#include "installer/engine/Database_staging.h"

#include "installer/engine/Own_folders.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/win/CaseFold.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kStagingPrefix = ".dbi-stage-";
constexpr const char* kBackupPrefix = ".dbi-backup-";
constexpr const char* kRefusedPrefix = ".dbi-refused-";
constexpr const char* kPlanName = "plan";
// Where the undo moves a file it takes back, in the backup folder, to make sure it is the run's
// own before removing it: a working name, so no file of a database is ever given it.
constexpr const char* kTakenBack = ".dbi-stage-taken-back";
// What a run may write as its plan: a record of two names and three short fields for each file
// and folder of its database, a few hundred bytes at most for each of tens of thousands of
// files. A run whose plan would be larger stops before it moves anything; a larger leftover plan
// is not ours and is not read. The limit is of the plan's bytes as written, so it holds whatever
// its records carry.
constexpr uint64_t kPlanLimit = 16 * 1024 * 1024;
uint64_t planLimit = kPlanLimit;

// The plan is a list of records of five fields: the kind, the place in the database folder, the
// item's own name (its place in the staging and the backup folder), the new file as staged (its
// inode, birth and write times and size, apart by ':') and the inode of the file it replaces.
// Every field ends with a NUL, as item names may hold any other byte. (Earlier versions wrote
// the new file's inode alone, which a file made later may share: a file such a plan names is
// never taken for its run's.) On a file system of layers a file reports its layer's device, not
// its folder's: the device of either file then follows its inode after another ':'; a field
// without it means the database folder's device, as it does in the plans of earlier versions.
enum TPlanKind : char { kMakeFolder = 'd', kAddFile = 'n', kReplaceFile = 'r' };
constexpr size_t kPlanFields = 5;
// The plan's first record names the backup folder the run made and wrote it in: its name, an
// empty field, its inode and 0. No archive and no copy can give a folder the inode the file
// system handed out to the run's own, so a plan is followed only in that very folder. (The
// folder's device is not bound: its number may change when the machine starts again, as the
// numbers of mapped devices do, and a killed run's plan must still be followed then.)
constexpr char kPlanOwner = 'b';

// The five fields of the record that starts at `at`, which it moves past; false when the text
// ends before them.
bool ReadFields(const std::string& text, size_t& at, std::string_view (&fields)[kPlanFields]) {
    for (std::string_view& field : fields) {
        const size_t end = text.find('\0', at);
        if (end == std::string::npos)
            return false;
        field = std::string_view(text).substr(at, end - at);
        at = end + 1;
    }
    return true;
}

void AddRecord(std::string& text, std::initializer_list<std::string> fields) {
    for (const std::string& field : fields) {
        text += field;
        text += '\0';
    }
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

std::string FolderPart(const std::string& relative) {
    const size_t slash = relative.find_last_of('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string NamePart(const std::string& relative) {
    const size_t slash = relative.find_last_of('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// A path a plan may name: relative, and never climbing out of the folder it is relative to.
bool IsInside(const std::string& relative) {
    if (relative.empty() || relative.front() == '/')
        return false;
    for (size_t start = 0; start <= relative.size();) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.compare(start, end - start, "..") == 0 ||
            relative.compare(start, end - start, ".") == 0 || end == start)
            return false;
        start = end + 1;
    }
    return true;
}

bool ReadNumber(std::string_view text, uint64_t& number) {
    if (text.empty() || text.size() > 20)
        return false;
    number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// Whether `held` is still the folder standing at `name` in `folder`.
bool IsStillAt(const win::FolderHandle& folder, const std::string& name,
               const win::FolderHandle& held) {
    const win::EntryFacts now = folder.FactsOf(name);
    return now.folder && now.inode == held.Facts().inode && now.device == held.Facts().device;
}

// Whether `name` starts with `prefix` (plain ASCII) whatever the case of either.
bool StartsFolded(const std::string& name, const char* prefix) {
    const std::u16string folded = win::FoldCase(name);
    const std::u16string start = win::FoldCase(prefix);
    return folded.starts_with(start);
}

std::string RandomName(const char* prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%012llx",
                  static_cast<unsigned long long>(random() & 0xffffffffffffULL));
    return prefix + std::string(suffix);
}

// Makes a new hidden folder of ours, only the user's, in `folder`, and takes its lock for the
// run's life (`made`); its name, or "" with errno set. Another run's start-up may meet the folder
// before it is locked and remove it as an ended run's (it is empty then): another is made.
std::string MakeOwnFolder(const win::FolderHandle& folder, const char* prefix,
                          win::FolderHandle& made) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string name = RandomName(prefix);
        if (!folder.MakePrivateFolder(name)) {
            if (errno != EEXIST)
                return std::string();
            continue;
        }
        made = folder.OpenBelow(name);
        if (!made.Valid() && errno != ENOENT)
            return std::string();
        // Where locks cannot be told the run still works in its own folder; another run's
        // start, which cannot tell either, leaves it alone.
        if (made.Valid() && made.TryLock() != win::FolderLock::Held &&
            IsStillAt(folder, name, made))
            return name;
    }
    errno = EEXIST;
    return std::string();
}

// Several names may fold to one; the least of them is the one the platform's lookup finds.
void NoteName(std::map<std::u16string, std::string>& names, const std::string& name) {
    auto [slot, added] = names.try_emplace(win::FoldCase(name), name);
    if (!added && name < slot->second)
        slot->second = name;
}

// Every entry below `folder`, named from it, folders marked; links are entries, not folders.
bool Walk(const win::FolderHandle& folder, const std::string& prefix,
          std::vector<std::pair<std::string, bool>>& entries) {
    for (const std::string& name : folder.Names()) {
        const std::string relative = Join(prefix, name);
        const bool isFolder = folder.FactsOf(name).folder;
        entries.emplace_back(relative, isFolder);
        if (isFolder) {
            const win::FolderHandle inside = folder.OpenBelow(name);
            if (!inside.Valid() || !Walk(inside, relative, entries))
                return false;
        }
    }
    return true;
}

// The files a backup folder holds besides its plan, relative to it; a folder that cannot be
// read is named as held, as what it holds cannot be told.
std::vector<std::string> FilesHeld(const win::FolderHandle& backup) {
    std::vector<std::pair<std::string, bool>> entries;
    std::vector<std::string> files;
    if (!backup.Valid() || !Walk(backup, std::string(), entries))
        files.push_back(".");
    for (const auto& [relative, isFolder] : entries)
        if (!isFolder && relative != kPlanName)
            files.push_back(relative);
    return files;
}

// Whether the backup folder holds nothing but folders and its plan: once the plan's files are
// all back at their places, nothing of the user's is left in it.
bool HoldsOnlyItsPlan(const win::FolderHandle& backup) {
    return FilesHeld(backup).empty();
}

// Writes the folder's changed entries to the disk, so a removal or a move outlives a power cut.
// Where it cannot, the change stands all the same for every start until then.
void Flush(const win::FolderHandle& folder) {
    if (::fsync(folder.Native()) != 0 && errno != EINVAL)
        OutputDebugStringA((std::string("staging: a folder's changes could not be flushed (") +
                            std::strerror(errno) + ")")
                               .c_str());
}

} // namespace

bool TDatabaseStaging::IsWorkingName(const std::string& name) {
    return StartsFolded(name, kStagingPrefix) || StartsFolded(name, kBackupPrefix) ||
           StartsFolded(name, kRefusedPrefix);
}

namespace {

// Whether a name of the working folders stands anywhere on the relative path.
bool HasWorkingName(const std::string& relative) {
    for (size_t start = 0; start < relative.size();) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (TDatabaseStaging::IsWorkingName(relative.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

TDatabaseStaging::TDatabaseStaging(std::string folder, bool replaceWhole)
    : folder_(std::move(folder)), replaceWhole_(replaceWhole) {
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
    rootPath_ = folder_;
    if (replaceWhole_) {
        const size_t slash = folder_.find_last_of('/');
        rootPath_ = slash == std::string::npos ? "." : slash == 0 ? "/" : folder_.substr(0, slash);
        leaf_ = folder_.substr(slash == std::string::npos ? 0 : slash + 1);
    }
}

TDatabaseStaging::~TDatabaseStaging() {
    if (stagingName_.empty())
        return;
    ownfolders::Forget(rootPath_ + "/" + stagingName_);
    root_.RemoveTree(stagingName_);
    // A backup whose files could not all be put back is left, with its plan, for the next run,
    // and so is one that still holds a file whatever the undo said of it.
    if (!backupName_.empty() && (error_ == 0 || (journal_.empty() && undone_.folder.empty())) &&
        HoldsOnlyItsPlan(backup_))
        root_.RemoveTree(backupName_);
}

bool TDatabaseStaging::Prepare() {
    root_ = win::FolderHandle::Open(rootPath_);
    if (!root_.Valid())
        return false;
    // An ended run (killed, or the machine stopped) leaves its staging folder, holding only
    // unpacked copies, and, when it was putting files in place, its backup folder with its plan.
    // Only real folders of this user count: a link or a stranger's folder of that name stays.
    // A run holds the lock on both its folders for its life: one locked is of a run still going
    // and stays; the lock is kept while a leftover is undone or removed.
    for (const std::string& name : root_.Names()) {
        const win::EntryFacts facts = root_.FactsOf(name);
        const bool staged = name.starts_with(kStagingPrefix);
        if (!facts.folder || !facts.mine || (!staged && !name.starts_with(kBackupPrefix)))
            continue;
        const win::FolderHandle leftover = root_.OpenBelow(name);
        if (!leftover.Valid())
            continue;
        const win::FolderLock lock = leftover.TryLock();
        if (lock == win::FolderLock::CannotTell)
            OutputDebugStringA(("staging: whether the run of " + rootPath_ + "/" + name +
                                " has ended cannot be told (its lock answers: " +
                                std::strerror(errno) + "); it stays")
                                   .c_str());
        if (lock != win::FolderLock::Taken || !IsStillAt(root_, name, leftover))
            continue;
        // A backup folder without a plan is from a run that had moved nothing yet, or had
        // finished. One whose plan was followed to its end goes only when that brought back
        // every file it held: a file its plan does not account for stays, set aside with it.
        if (staged || !leftover.FactsOf(kPlanName).exists) {
            root_.RemoveTree(name);
            continue;
        }
        TKept kept;
        kept.followed = UndoKilledRun(name) == TUndo::Done;
        kept.files = FilesHeld(leftover);
        // Either way the run was undone, which is told: its files are no longer in place.
        if (kept.followed && kept.files.empty()) {
            root_.RemoveTree(name);
            keptByEndedRuns_.push_back(std::move(kept));
            continue;
        }
        kept.folder = SetAsideBackup(name);
        kept.setAside = !kept.folder.empty();
        // One that cannot be moved stays where it is, plan and all, for the next run.
        if (!kept.setAside)
            kept.folder = rootPath_ + "/" + name;
        keptByEndedRuns_.push_back(std::move(kept));
    }
    stagingName_ = MakeOwnFolder(root_, kStagingPrefix, staging_);
    if (stagingName_.empty())
        return false;
    ownfolders::Add(rootPath_ + "/" + stagingName_);
    return true;
}

TDatabaseStaging::TUndo TDatabaseStaging::UndoKilledRun(const std::string& name) {
    const win::FolderHandle backup = root_.OpenBelow(name);
    // A plan larger than any run writes is refused unread, and one that is no regular file (a
    // pipe planted there would wait for a writer for ever) refused without waiting. Only the
    // user's own plan in the folder its run made for it is followed.
    std::string text;
    size_t first = 0;
    bool ok = backup.Valid() && backup.FactsOf(kPlanName).mine &&
              backup.ReadRegularFile(kPlanName, PlanLimit(), text) &&
              ReadOwner(text, first, name, backup);
    // Every record is checked before any is followed; the steps are then read again, last first,
    // from where each record starts, so the plan is held once.
    std::vector<uint32_t> starts;
    TStep step;
    for (size_t at = first; ok && at < text.size();) {
        starts.push_back(static_cast<uint32_t>(at));
        ok = ReadStep(text, at, step);
    }
    if (!ok)
        return TUndo::Refused;
    TUndo result = TUndo::Done;
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        size_t at = *start;
        ReadStep(text, at, step);
        if (UndoStep(step, backup) == TUndo::Refused)
            result = TUndo::Refused;
    }
    return result;
}

bool TDatabaseStaging::ReadOwner(const std::string& text, size_t& at, const std::string& name,
                                 const win::FolderHandle& backup) {
    std::string_view fields[kPlanFields];
    uint64_t inode = 0;
    return ReadFields(text, at, fields) && fields[0] == std::string_view(&kPlanOwner, 1) &&
           fields[1] == name && fields[2].empty() && ReadNumber(fields[3], inode) &&
           fields[4] == "0" && inode == backup.Facts().inode;
}

bool TDatabaseStaging::ReadStep(const std::string& text, size_t& at, TStep& step) {
    std::string_view fields[kPlanFields];
    if (!ReadFields(text, at, fields))
        return false;
    step.kind = fields[0].size() == 1 ? fields[0][0] : 0;
    step.target = fields[1];
    step.item = fields[2];
    const bool file = step.kind == kAddFile || step.kind == kReplaceFile;
    // A file brought back or removed is named alike in the backup and the database folder. A
    // run plans nothing in its working folders, so no step of its plan reaches into a backup.
    return (file || step.kind == kMakeFolder) && IsInside(step.target) &&
           !HasWorkingName(step.target) &&
           (!file ||
            (IsInside(step.item) && win::FoldCase(step.item) == win::FoldCase(step.target))) &&
           ReadPlaced(fields[3], step) && ReadReplaced(fields[4], step);
}

std::string TDatabaseStaging::PlacedField(const TStep& step) const {
    std::string field = std::to_string(step.placed);
    if (step.placedStamp) {
        for (const uint64_t part :
             {step.placedStamp->born, step.placedStamp->written, step.placedStamp->size})
            field += ':' + std::to_string(part);
        if (DeviceOf(step.placedStamp->device) != root_.Facts().device)
            field += ':' + std::to_string(step.placedStamp->device);
    }
    return field;
}

std::string TDatabaseStaging::ReplacedField(const TStep& step) const {
    std::string field = std::to_string(step.replaced);
    if (DeviceOf(step.replacedDevice) != root_.Facts().device)
        field += ':' + std::to_string(step.replacedDevice);
    return field;
}

bool TDatabaseStaging::ReadPlaced(std::string_view field, TStep& step) {
    step.placedStamp.reset();
    const size_t colon = field.find(':');
    if (!ReadNumber(field.substr(0, colon), step.placed))
        return false;
    if (colon == std::string_view::npos)
        return true;
    // Birth and write times, size and, only on a file system of layers, the device.
    uint64_t parts[4] = {};
    size_t count = 0;
    for (size_t at = colon + 1; at <= field.size(); ++count) {
        const size_t end = std::min(field.find(':', at), field.size());
        if (count == 4 || !ReadNumber(field.substr(at, end - at), parts[count]))
            return false;
        at = end + 1;
    }
    if (count < 3 || (count == 4 && parts[3] == 0))
        return false;
    step.placedStamp = TFileStamp{parts[0], parts[1], parts[2], parts[3]};
    return true;
}

bool TDatabaseStaging::ReadReplaced(std::string_view field, TStep& step) {
    const size_t colon = field.find(':');
    step.replacedDevice = 0;
    return ReadNumber(field.substr(0, colon), step.replaced) &&
           (colon == std::string_view::npos ||
            (ReadNumber(field.substr(colon + 1), step.replacedDevice) && step.replacedDevice != 0));
}

bool TDatabaseStaging::StampOf(const win::FolderHandle& folder, const std::string& name,
                               uint64_t& inode, TFileStamp& stamp) {
    struct statx facts {};
    if (!folder.Valid() || name.empty() || name.find('/') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    if (::statx(folder.Native(), name.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME, &facts) != 0)
        return false;
    if (S_ISDIR(facts.stx_mode)) {
        errno = EISDIR;
        return false;
    }
    // Times before 1970 wrap around as unsigned numbers; they are only ever compared.
    const auto nanoseconds = [](const struct statx_timestamp& time) {
        return static_cast<uint64_t>(time.tv_sec) * 1000000000u + time.tv_nsec;
    };
    inode = facts.stx_ino;
    stamp.born = (facts.stx_mask & STATX_BTIME) != 0 ? nanoseconds(facts.stx_btime) : 0;
    stamp.written = nanoseconds(facts.stx_mtime);
    stamp.size = facts.stx_size;
    stamp.device = static_cast<uint64_t>(makedev(facts.stx_dev_major, facts.stx_dev_minor));
    return true;
}

bool TDatabaseStaging::IsPlaced(const TStep& step, const win::FolderHandle& parent,
                                const std::string& name, const win::EntryFacts& found) const {
    if (!found.exists || found.folder || !step.placedStamp)
        return false;
    TFileStamp placed = *step.placedStamp;
    placed.device = DeviceOf(placed.device);
    uint64_t inode = 0;
    TFileStamp stamp;
    return found.device == placed.device && StampOf(parent, name, inode, stamp) &&
           inode == step.placed && stamp == placed;
}

uint64_t TDatabaseStaging::DeviceOf(uint64_t recorded) const {
    return recorded != 0 ? recorded : root_.Facts().device;
}

std::string TDatabaseStaging::SetAsideBackup(const std::string& name) {
    // Its old files stay whole under a name no run reads again, for the user to look at.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string aside = RandomName(kRefusedPrefix);
        if (root_.Move(name, root_, aside)) {
            // Beside the database folder when it is replaced whole, in it otherwise.
            setAside_.push_back(rootPath_ + "/" + aside);
            return setAside_.back();
        }
        if (errno != EEXIST)
            break;
    }
    return std::string();
}

bool TDatabaseStaging::Fail(const std::string& relative, int error) {
    failedPath_ = relative.empty() ? folder_ : folder_ + "/" + relative;
    error_ = error != 0 ? error : EIO;
    return false;
}

const win::FolderHandle& TDatabaseStaging::TFolderCache::Below(const std::string& relative) {
    std::vector<std::string> names;
    for (size_t start = 0; start < relative.size();) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (end > start)
            names.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    if (names.empty()) {
        if (!base_.Valid())
            errno = EBADF;
        return base_;
    }
    if (missingError_ != 0 && relative == missingRelative_) {
        errno = missingError_;
        return missing_;
    }
    missingError_ = 0;
    // The held folders that are still on the way, each still the entry at its name.
    size_t kept = 0;
    while (kept < names.size() && kept < names_.size() && names[kept] == names_[kept]) {
        const win::FolderHandle& parent = kept == 0 ? base_ : chain_[kept - 1];
        const win::EntryFacts now = parent.FactsOf(names[kept]);
        const win::EntryFacts& held = chain_[kept].Facts();
        if (!now.folder || now.link || now.inode != held.inode || now.device != held.device)
            break;
        ++kept;
    }
    names_.resize(kept);
    chain_.resize(kept);
    for (; kept < names.size(); ++kept) {
        win::FolderHandle next = (kept == 0 ? base_ : chain_[kept - 1]).OpenBelow(names[kept]);
        if (!next.Valid()) {
            missingRelative_ = relative;
            missingError_ = errno != 0 ? errno : ENOENT;
            errno = missingError_;
            return missing_;
        }
        names_.push_back(names[kept]);
        chain_.push_back(std::move(next));
    }
    return chain_.back();
}

std::string TDatabaseStaging::Resolve(const std::string& relative) {
    // A folder is resolved before everything inside it, so the parent is known unless it is the
    // database folder itself.
    const std::string leaf = NamePart(relative);
    std::string parent = FolderPart(relative);
    if (!parent.empty()) {
        const auto known = resolvedFolders_.find(parent);
        if (known != resolvedFolders_.end())
            parent = known->second;
    }
    // Reading the folder once, rather than once per name, keeps a folder of thousands of files
    // from costing a listing per file. A folder not made yet lists as empty, as it then is.
    auto [names, fresh] = listings_.try_emplace(parent);
    if (fresh)
        for (const std::string& name : root_.OpenBelow(parent).Names())
            NoteName(names->second, name);
    auto found = names->second.find(win::FoldCase(leaf));
    if (found == names->second.end() || root_.OpenBelow(parent).FactsOf(leaf).exists)
        return Join(parent, leaf);
    return Join(parent, found->second);
}

void TDatabaseStaging::Added(const std::string& target) {
    const auto listing = listings_.find(FolderPart(target));
    if (listing != listings_.end())
        NoteName(listing->second, NamePart(target));
}

bool TDatabaseStaging::Plan(const std::vector<std::pair<std::string, bool>>& entries) {
    plan_.clear();
    TFolderCache targets(root_), staged(staging_);
    for (const auto& [relative, isFolder] : entries) {
        // A name of the run's own working folders is never put into the database folder, at
        // any depth: the next run there could take it for an ended run's folder.
        if (HasWorkingName(relative))
            return Fail(relative, EPERM);
        TStep step;
        step.target = Resolve(relative);
        if (isFolder)
            resolvedFolders_[relative] = step.target;
        const win::FolderHandle& parent = targets.Below(FolderPart(step.target));
        if (!parent.Valid() && errno != ENOENT)
            return Fail(FolderPart(step.target), errno);
        const win::EntryFacts facts = parent.FactsOf(NamePart(step.target));
        if (facts.link && isFolder)
            return Fail(step.target, ELOOP);
        if (isFolder && facts.exists && !facts.folder)
            return Fail(step.target, ENOTDIR);
        if (!isFolder && facts.folder)
            return Fail(step.target, EISDIR);
        // A name the run will add is noted, so a later name that differs only in case is
        // planned where the run will put it.
        if (!facts.exists)
            Added(step.target);
        const auto planned = plannedFiles_.find(step.target);
        if (isFolder) {
            step.kind = facts.exists || planned != plannedFiles_.end() ? 0 : kMakeFolder;
            plannedFiles_.emplace(step.target, TPlaced());
        } else {
            step.item = relative;
            TFileStamp stamp;
            if (StampOf(staged.Below(FolderPart(relative)), NamePart(relative), step.placed, stamp))
                step.placedStamp = stamp;
            if (planned != plannedFiles_.end()) {
                step.kind = kReplaceFile;
                step.replaced = planned->second.inode;
                step.replacedStamp = planned->second.stamp;
                if (step.replacedStamp)
                    step.replacedDevice = step.replacedStamp->device;
            } else if (!facts.exists) {
                step.kind = kAddFile;
            } else if (!(facts.regular && facts.readOnly)) {
                // A file the platform would refuse to delete keeps its content.
                step.kind = kReplaceFile;
                uint64_t inode = 0;
                TFileStamp there;
                if (StampOf(parent, NamePart(step.target), inode, there) && inode == facts.inode)
                    step.replacedStamp = there;
                step.replaced = facts.inode;
                step.replacedDevice = facts.device;
            }
            if (step.kind != 0)
                plannedFiles_[step.target] = TPlaced{step.placed, step.placedStamp};
        }
        plan_.push_back(std::move(step));
    }
    return true;
}

uint64_t TDatabaseStaging::PlanLimit() {
    return planLimit;
}

void TDatabaseStaging::LimitPlansTo(uint64_t bytes) {
    planLimit = bytes != 0 ? bytes : kPlanLimit;
}

bool TDatabaseStaging::SavePlan() {
    if ((backupName_ = MakeOwnFolder(root_, kBackupPrefix, backup_)).empty())
        return Fail(std::string(), errno);
    if (!backup_.Valid())
        return Fail(backupName_, errno);
    std::string text;
    AddRecord(text, {std::string(1, kPlanOwner), backupName_, std::string(),
                     std::to_string(backup_.Facts().inode), "0"});
    for (const TStep& step : plan_)
        if (step.kind != 0)
            AddRecord(text, {std::string(1, step.kind), step.target, step.item, PlacedField(step),
                             ReplacedField(step)});
    // A plan the next start would not read could not undo a killed run: such a run moves
    // nothing.
    if (text.size() > PlanLimit()) {
        planTooLarge_ = true;
        return Fail(std::string(), EFBIG);
    }
    if (!WriteFileAtomicallyAt(backup_.Native(), kPlanName, text.data(), text.size()))
        return Fail(backupName_ + "/" + kPlanName, errno);
    return true;
}

bool TDatabaseStaging::Take(const TStep& step, TFolderCache& targets, TFolderCache& staged) {
    const std::string leaf = NamePart(step.target);
    const win::FolderHandle& parent = targets.Below(FolderPart(step.target));
    if (!parent.Valid())
        return Fail(FolderPart(step.target), errno);
    if (step.kind == kMakeFolder) {
        if (!parent.MakeFolder(leaf))
            return Fail(step.target, errno);
        journal_.push_back(step);
        return true;
    }
    const win::FolderHandle& source = staged.Below(FolderPart(step.item));
    if (!source.Valid())
        return Fail(step.target, errno);
    if (step.kind == kAddFile) {
        if (!source.Move(NamePart(step.item), parent, leaf))
            return Fail(step.target, errno);
        journal_.push_back(step);
        return true;
    }
    // The file replaced must be the one the plan saw: anything put there since stays, a file
    // given the same inode number after that one was removed included.
    const win::EntryFacts old = parent.FactsOf(leaf);
    uint64_t inode = 0;
    TFileStamp stamp;
    if (!old.exists || old.folder || old.inode != step.replaced || !step.replacedStamp ||
        !StampOf(parent, leaf, inode, stamp) || inode != step.replaced ||
        stamp != *step.replacedStamp)
        return Fail(step.target, old.folder ? EISDIR : EBUSY);
    const win::FolderHandle saved = backup_.OpenBelow(FolderPart(step.item), true);
    if (!saved.Valid())
        return Fail(backupName_ + "/" + step.item, errno);
    OnFileChecked(step.target);
    if (!parent.Move(leaf, saved, NamePart(step.item)))
        return Fail(step.target, errno);
    // A file saved at the name between the check and the move went with it, and a removed
    // backup would take it along: what the backup holds must be the very file checked. (A file
    // system of layers copies a file of a lower layer into its top layer as it moves it, and the
    // copy is born then: the birth time of a file that does not report the device the run's new
    // files do is not compared.) Anyone else's file goes back to its name, which the run then
    // leaves, or stays in the backup, which is then kept, when the name was taken again.
    uint64_t movedInode = 0;
    TFileStamp moved;
    if (StampOf(saved, NamePart(step.item), movedInode, moved) && step.placedStamp &&
        stamp.device != step.placedStamp->device)
        moved.born = stamp.born;
    if (movedInode != step.replaced || moved != stamp) {
        saved.Move(NamePart(step.item), parent, leaf);
        return Fail(step.target, EBUSY);
    }
    // The old file is in the backup from here: the step is written down before the new file
    // moves in, so when its place is taken meanwhile and the old file cannot go back, the undo
    // finds it there and keeps the backup that holds it.
    journal_.push_back(step);
    if (!source.Move(NamePart(step.item), parent, leaf)) {
        const int error = errno;
        if (saved.Move(NamePart(step.item), parent, leaf))
            journal_.pop_back();
        return Fail(step.target, error);
    }
    return true;
}

TDatabaseStaging::TUndo TDatabaseStaging::UndoStep(const TStep& step,
                                                   const win::FolderHandle& backup) {
    const std::string leaf = NamePart(step.target);
    const win::FolderHandle parent = root_.OpenBelow(FolderPart(step.target));
    // A folder the step needs that is gone took the step's file with it; one that is a link
    // now is not followed.
    if (!parent.Valid())
        return errno == ENOENT && step.kind != kReplaceFile ? TUndo::Done : TUndo::Refused;
    switch (step.kind) {
    case kMakeFolder:
        // Only when nothing else was put in it since.
        if (parent.FactsOf(leaf).link)
            return TUndo::Refused;
        parent.RemoveEmptyFolder(leaf);
        return TUndo::Done;
    case kAddFile:
        // Only the very file the run put there goes; another one at the name is someone's.
        return TakeBack(step, parent, leaf, backup) ? TUndo::Done : TUndo::Refused;
    case kReplaceFile: {
        const win::FolderHandle saved = backup.OpenBelow(FolderPart(step.item));
        const win::EntryFacts old = saved.FactsOf(NamePart(step.item));
        if (!old.exists)
            return TUndo::Done; // never moved: the old file still stands at its place
        if (old.folder || old.inode != step.replaced || old.device != DeviceOf(step.replacedDevice))
            return TUndo::Refused;
        // The old file goes back only where nothing stands: anyone's file at the name stays.
        if (!TakeBack(step, parent, leaf, backup))
            return TUndo::Refused;
        return saved.Move(NamePart(step.item), parent, leaf) ? TUndo::Done : TUndo::Refused;
    }
    default:
        return TUndo::Refused;
    }
}

bool TDatabaseStaging::TakeBack(const TStep& step, const win::FolderHandle& parent,
                                const std::string& leaf, const win::FolderHandle& backup) {
    // The run's own file that an undo ended half way had moved aside goes first.
    const win::EntryFacts aside = backup.FactsOf(kTakenBack);
    if (aside.exists && IsPlaced(step, backup, kTakenBack, aside))
        backup.RemoveFile(kTakenBack);
    if (!IsPlaced(step, parent, leaf, parent.FactsOf(leaf)))
        return true;
    OnFileChecked(step.target);
    // A file saved at the name since the check is moved aside with it, and told apart there.
    if (!parent.Move(leaf, backup, kTakenBack))
        return false;
    if (IsPlaced(step, backup, kTakenBack, backup.FactsOf(kTakenBack))) {
        if (backup.RemoveFile(kTakenBack))
            return true;
        backup.Move(kTakenBack, parent, leaf);
        return false;
    }
    // Someone's: back to its name, or kept in the backup when the name was taken again.
    return backup.Move(kTakenBack, parent, leaf);
}

bool TDatabaseStaging::Commit() {
    if (replaceWhole_)
        return ReplaceWhole();
    // Two runs putting their files into one folder at once would each meet the other's files
    // half way and leave the folder a mix of both: one run at a time plans and puts its files in
    // place, under the folder's lock, which then stays taken until this run has cleared its own
    // folders. The run that finds it taken moves nothing.
    switch (root_.TryLock()) {
    case win::FolderLock::Taken:
        break;
    case win::FolderLock::Held:
        anotherRunAtWork_ = true;
        return Fail(std::string(), errno);
    case win::FolderLock::CannotTell:
        // Nothing here can keep two runs apart: this run's own work goes on, as it would alone.
        OutputDebugStringA(("staging: the lock on " + rootPath_ + " cannot be taken (" +
                            std::strerror(errno) + "); the files are put in place without it")
                               .c_str());
        break;
    }
    std::vector<std::pair<std::string, bool>> entries; // relative path, is a folder
    if (!staging_.Valid() || !Walk(staging_, std::string(), entries))
        return Fail(stagingName_, errno);
    // A folder sorts before everything inside it, so it stands before its files are placed.
    std::sort(entries.begin(), entries.end());
    if (!Plan(entries) || !SavePlan())
        return false;
    TFolderCache targets(root_), staged(staging_);
    for (const TStep& step : plan_) {
        if (step.kind != 0 && !Take(step, targets, staged)) {
            Undo();
            return false;
        }
        OnStepTaken();
    }
    if (!Finish()) {
        Undo();
        return false;
    }
    journal_.clear();
    backupName_.clear();
    return true;
}

bool TDatabaseStaging::Finish() {
    // Without its plan the backup is known to be of a finished run, whenever it goes.
    if (backup_.RemoveFile(kPlanName) || errno == ENOENT) {
        Flush(backup_);
        root_.RemoveTree(backupName_);
        return true;
    }
    // A plan that cannot be removed (a disk that refuses removals, a plan made undeletable)
    // may still be moved: under a staging folder's name the backup is one a start removes
    // whole, never reading its plan.
    const int error = errno;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string finished = RandomName(kStagingPrefix);
        if (root_.Move(backupName_, root_, finished)) {
            Flush(root_);
            root_.RemoveTree(finished);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    // Left as it is, the plan would have the next start put the earlier files back: the run
    // has not finished, and its steps are undone now.
    planLeft_ = true;
    return Fail(backupName_ + "/" + kPlanName, error);
}

bool TDatabaseStaging::ReplaceWhole() {
    const win::EntryFacts old = root_.FactsOf(leaf_);
    if (old.link)
        return Fail(std::string(), ELOOP);
    if (old.exists && !old.folder)
        return Fail(std::string(), ENOTDIR);
    // The old copy takes the staging folder's name and goes with it.
    if (old.exists ? !root_.Exchange(stagingName_, root_, leaf_)
                   : !root_.Move(stagingName_, root_, leaf_))
        return Fail(std::string(), errno);
    return true;
}

void TDatabaseStaging::Undo() {
    bool restored = true;
    for (auto step = journal_.rbegin(); step != journal_.rend(); ++step)
        if (UndoStep(*step, backup_) != TUndo::Done)
            restored = false;
    // Whatever the steps answered, a file still in the backup is not back: the backup is then
    // kept, with its plan, for the next run into the folder to put it back. One that holds no
    // file means every earlier file is back (a step refused only its own new file or folder,
    // whose place holds another's now, which stays): it holds only its plan and goes with the
    // run.
    std::vector<std::string> held = FilesHeld(backup_);
    if (held.empty()) {
        journal_.clear();
        return;
    }
    undone_.folder = rootPath_ + "/" + backupName_;
    undone_.followed = restored;
    undone_.files = std::move(held);
}
