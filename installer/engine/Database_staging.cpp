#include "installer/engine/Database_staging.h"

#include "installer/engine/Own_folders.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/win/CaseFold.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WindowsPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* kStagingPrefix = ".dbi-stage-";
constexpr const char* kBackupPrefix = ".dbi-backup-";
constexpr const char* kPlanName = "plan";
// A plan larger than this was not written by us.
constexpr off_t kPlanLimit = 256 * 1024 * 1024;

// The plan is a list of records, each a kind and two paths: the place in the database folder and
// the item's own name, which is its place in the staging and the backup folder. Every field ends
// with a NUL, as item names may hold any other byte. The first record names the run's staging
// folder.
enum TPlanKind : char { kStaging = 's', kMakeFolder = 'd', kAddFile = 'n', kReplaceFile = 'r' };

struct TPlanRecord {
    char kind;
    std::string target;
    std::string backup;
};

void AppendRecord(std::string& plan, char kind, const std::string& target,
                  const std::string& backup) {
    plan += kind;
    plan += '\0';
    plan += target;
    plan += '\0';
    plan += backup;
    plan += '\0';
}

// A path a plan may name: relative, and never climbing out of the folder it is relative to.
bool IsInside(const std::string& relative) {
    if (relative.empty() || relative.front() == '/')
        return false;
    for (size_t start = 0; start <= relative.size();) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The records of the plan file in `backup`; false when there is none or it is not one of ours.
bool ReadPlan(const std::string& backup, std::vector<TPlanRecord>& records) {
    const int fd = ::open((backup + "/" + kPlanName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    std::string text;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kPlanLimit;
    if (ok) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
    }
    ::close(fd);
    std::vector<std::string> fields;
    for (size_t start = 0; ok && start < text.size();) {
        const size_t end = text.find('\0', start);
        if (end == std::string::npos)
            return false;
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (!ok || fields.size() % 3 != 0)
        return false;
    for (size_t i = 0; i < fields.size(); i += 3) {
        const std::string& kind = fields[i];
        if (kind.size() != 1 || !IsInside(fields[i + 1]) ||
            ((kind[0] == kReplaceFile || kind[0] == kAddFile) && !IsInside(fields[i + 2])) ||
            (kind[0] == kStaging && fields[i + 1].find('/') != std::string::npos))
            return false;
        records.push_back({kind[0], fields[i + 1], fields[i + 2]});
    }
    return true;
}

// Undoes, last step first, what the run that saved the plan in `backup` did to `folder` before
// it was killed: every old file waiting in the backup goes back, every added file and made
// folder goes. A step the run never reached finds nothing to undo: its file still waits in the
// staging folder, or in its old place. True when everything is back.
bool UndoKilledRun(const std::string& folder, const std::string& backup) {
    std::vector<TPlanRecord> records;
    if (!ReadPlan(backup, records) || records.empty() || records.front().kind != kStaging)
        return false;
    const std::string staging = folder + "/" + records.front().target;
    bool restored = true;
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        const std::string target = folder + "/" + record->target;
        struct stat info {};
        switch (record->kind) {
        case kMakeFolder:
            ::rmdir(target.c_str()); // only when nothing else was put in it since
            break;
        case kAddFile:
            if (::lstat((staging + "/" + record->backup).c_str(), &info) != 0)
                ::unlink(target.c_str());
            break;
        case kReplaceFile: {
            const std::string saved = backup + "/" + record->backup;
            if (::lstat(saved.c_str(), &info) != 0)
                break; // never moved: the old file still stands at its place
            ::unlink(target.c_str());
            if (::rename(saved.c_str(), target.c_str()) != 0)
                restored = false;
            break;
        }
        default:
            break;
        }
    }
    return restored;
}

// A folder of ours that a killed run left: a real folder (not a link) that this user owns.
bool IsLeftOver(const fs::directory_entry& entry, const char* prefix) {
    struct stat info {};
    return entry.path().filename().string().rfind(prefix, 0) == 0 &&
           ::lstat(entry.path().c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

// Makes a new hidden folder of ours in `folder`; its path, or "" with errno set.
std::string MakeOwnFolder(const std::string& folder, const char* prefix) {
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Several names may fold to one; the least of them is the one the platform's lookup finds.
void NoteName(std::map<std::u16string, std::string>& names, const std::string& name) {
    auto [slot, added] = names.try_emplace(win::FoldCase(name), name);
    if (!added && name < slot->second)
        slot->second = name;
}

void RemoveOwnFolder(const std::string& path) {
    std::error_code ignored;
    if (!path.empty())
        fs::remove_all(path, ignored);
}

} // namespace

TDatabaseStaging::TDatabaseStaging(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
}

TDatabaseStaging::~TDatabaseStaging() {
    ownfolders::Forget(staging_);
    RemoveOwnFolder(staging_);
    // A backup whose files could not all be put back is left, with its plan, for the next run.
    if (error_ == 0 || journal_.empty())
        RemoveOwnFolder(backup_);
}

bool TDatabaseStaging::Prepare() {
    // An ended run (killed, or the machine stopped) leaves its staging folder, holding only
    // unpacked copies, and, when it was putting files in place, its backup folder with its plan.
    std::error_code error;
    std::vector<std::string> staged, backups;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (IsLeftOver(entry, kStagingPrefix))
            staged.push_back(entry.path().string());
        else if (IsLeftOver(entry, kBackupPrefix))
            backups.push_back(entry.path().string());
    }
    // A backup folder without a plan is from a run that had moved nothing yet, or had finished.
    for (const std::string& backup : backups)
        if (!fs::exists(backup + "/" + kPlanName, error) || UndoKilledRun(folder_, backup))
            RemoveOwnFolder(backup);
    for (const std::string& folder : staged)
        RemoveOwnFolder(folder);
    staging_ = MakeOwnFolder(folder_, kStagingPrefix);
    ownfolders::Add(staging_);
    return !staging_.empty();
}

bool TDatabaseStaging::SavePlan(const std::vector<std::pair<std::string, bool>>& entries) {
    if ((backup_ = MakeOwnFolder(folder_, kBackupPrefix)).empty())
        return Fail(folder_, errno);
    std::string plan;
    const std::string prefix = folder_ + "/";
    AppendRecord(plan, kStaging, staging_.substr(prefix.size()), std::string());
    for (const auto& [relative, isFolder] : entries) {
        const std::string target = Resolve(relative);
        if (isFolder)
            resolvedFolders_[relative] = target;
        if (target.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string inFolder = target.substr(prefix.size());
        struct stat info {};
        const bool exists = ::lstat(target.c_str(), &info) == 0;
        // A name the run will add is noted, so a later name that differs only in case is
        // planned where the run will put it.
        if (!exists)
            Added(target);
        if (isFolder) {
            if (!exists)
                AppendRecord(plan, kMakeFolder, inFolder, std::string());
        } else if (!exists) {
            AppendRecord(plan, kAddFile, inFolder, relative);
        } else if (!S_ISDIR(info.st_mode) && !(S_ISREG(info.st_mode) && win::IsReadOnly(target))) {
            AppendRecord(plan, kReplaceFile, inFolder, relative);
        }
    }
    if (!WriteFileAtomically(backup_ + "/" + kPlanName, plan.data(), plan.size()))
        return Fail(backup_ + "/" + kPlanName, errno);
    return true;
}

bool TDatabaseStaging::Fail(const std::string& path, int error) {
    failedPath_ = path;
    error_ = error != 0 ? error : EIO;
    return false;
}

std::string TDatabaseStaging::Resolve(const std::string& relative) {
    // A folder is resolved before everything inside it, so the parent is known unless it is the
    // database folder itself, which exists as named.
    const size_t slash = relative.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
    std::string parent = folder_;
    if (slash != std::string::npos) {
        const auto known = resolvedFolders_.find(relative.substr(0, slash));
        if (known == resolvedFolders_.end())
            return win::ResolvePath(folder_ + "/" + relative);
        parent = known->second;
    }
    const std::string exact = parent + "/" + leaf;
    struct stat info {};
    if (::lstat(exact.c_str(), &info) == 0)
        return exact;
    // Reading the folder once, rather than once per name, keeps a folder of thousands of files
    // from costing a listing per file. A folder not made yet lists as empty, as it then is.
    auto [names, fresh] = listings_.try_emplace(parent);
    if (fresh) {
        if (DIR* dir = ::opendir(parent.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    NoteName(names->second, name);
            }
            ::closedir(dir);
        }
    }
    const auto found = names->second.find(win::FoldCase(leaf));
    return found == names->second.end() ? exact : parent + "/" + found->second;
}

void TDatabaseStaging::Added(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const auto listing = listings_.find(target.substr(0, slash));
    if (listing != listings_.end())
        NoteName(listing->second, target.substr(slash + 1));
}

bool TDatabaseStaging::PlaceFolder(const std::string& relative) {
    const std::string target = Resolve(relative);
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return Fail(target, ENOTDIR);
        resolvedFolders_[relative] = target;
        return true;
    }
    if (errno != ENOENT || ::mkdir(target.c_str(), 0777) != 0)
        return Fail(target, errno);
    journal_.push_back({target, std::string(), true});
    Added(target);
    resolvedFolders_[relative] = target;
    return true;
}

bool TDatabaseStaging::PlaceFile(const std::string& relative) {
    const std::string source = staging_ + "/" + relative;
    const std::string target = Resolve(relative);
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno != ENOENT || ::rename(source.c_str(), target.c_str()) != 0)
            return Fail(target, errno);
        journal_.push_back({target, std::string(), false});
        Added(target);
        return true;
    }
    if (S_ISDIR(info.st_mode))
        return Fail(target, EISDIR);
    // A file the platform would refuse to delete keeps its content.
    if (S_ISREG(info.st_mode) && win::IsReadOnly(target))
        return true;
    const std::string backup = backup_ + "/" + relative;
    std::error_code made;
    fs::create_directories(fs::path(backup).parent_path(), made);
    if (made)
        return Fail(backup, made.value());
    if (::rename(target.c_str(), backup.c_str()) != 0)
        return Fail(target, errno);
    if (::rename(source.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::rename(backup.c_str(), target.c_str());
        return Fail(target, error);
    }
    journal_.push_back({target, backup, false});
    return true;
}

bool TDatabaseStaging::Commit() {
    std::vector<std::pair<std::string, bool>> entries; // relative path, is a folder
    std::error_code error;
    // The walk names every entry below the staging folder by the folder's path and a '/'.
    const size_t prefix = staging_.size() + 1;
    for (fs::recursive_directory_iterator walk(staging_, error), end; !error && walk != end;
         walk.increment(error))
        entries.emplace_back(walk->path().string().substr(prefix),
                             walk->is_directory() && !walk->is_symlink());
    if (error)
        return Fail(staging_, error.value());
    // A folder sorts before everything inside it, so it stands before its files are placed.
    std::sort(entries.begin(), entries.end());
    if (!SavePlan(entries))
        return false;
    // The plan saw the folders it adds as missing; placed, they are where their files go.
    resolvedFolders_.clear();
    for (const auto& [relative, isFolder] : entries) {
        if (!(isFolder ? PlaceFolder(relative) : PlaceFile(relative))) {
            Undo();
            return false;
        }
        OnStepTaken();
    }
    journal_.clear();
    // Without its plan the backup is known to be of a finished run, whenever it goes.
    ::unlink((backup_ + "/" + kPlanName).c_str());
    RemoveOwnFolder(backup_);
    backup_.clear();
    return true;
}

void TDatabaseStaging::Undo() {
    bool restored = true;
    for (auto step = journal_.rbegin(); step != journal_.rend(); ++step) {
        if (step->folder) {
            ::rmdir(step->target.c_str());
            continue;
        }
        ::unlink(step->target.c_str());
        if (!step->backup.empty() && ::rename(step->backup.c_str(), step->target.c_str()) != 0)
            restored = false;
    }
    if (restored)
        journal_.clear();
}
