#include "installer/engine/Database_staging.h"

#include "installer/engine/Own_folders.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WindowsPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* kStagingPrefix = ".dbi-stage-";
constexpr const char* kBackupPrefix = ".dbi-backup-";

// Makes a new hidden folder of ours in `folder`; its path, or "" with errno set.
std::string MakeOwnFolder(const std::string& folder, const char* prefix) {
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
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
    // A backup whose files could not all be put back is left for the user rather than lost.
    if (error_ == 0 || journal_.empty())
        RemoveOwnFolder(backup_);
}

bool TDatabaseStaging::Prepare() {
    // An ended run (killed, or the machine stopped) leaves its staging folder: only unpacked
    // copies, never the user's files.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kStagingPrefix, 0) == 0 && entry.is_directory(error) &&
            !entry.is_symlink(error))
            RemoveOwnFolder(entry.path().string());
    }
    staging_ = MakeOwnFolder(folder_, kStagingPrefix);
    ownfolders::Add(staging_);
    return !staging_.empty();
}

bool TDatabaseStaging::Fail(const std::string& path, int error) {
    failedPath_ = path;
    error_ = error != 0 ? error : EIO;
    return false;
}

bool TDatabaseStaging::PlaceFolder(const std::string& relative) {
    const std::string target = win::ResolvePath(folder_ + "/" + relative);
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? true : Fail(target, ENOTDIR);
    if (errno != ENOENT || ::mkdir(target.c_str(), 0777) != 0)
        return Fail(target, errno);
    journal_.push_back({target, std::string(), true});
    return true;
}

bool TDatabaseStaging::PlaceFile(const std::string& relative) {
    const std::string source = staging_ + "/" + relative;
    const std::string target = win::ResolvePath(folder_ + "/" + relative);
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno != ENOENT || ::rename(source.c_str(), target.c_str()) != 0)
            return Fail(target, errno);
        journal_.push_back({target, std::string(), false});
        return true;
    }
    if (S_ISDIR(info.st_mode))
        return Fail(target, EISDIR);
    // A file the platform would refuse to delete keeps its content.
    if (S_ISREG(info.st_mode) && win::IsReadOnly(target))
        return true;
    if (backup_.empty() && (backup_ = MakeOwnFolder(folder_, kBackupPrefix)).empty())
        return Fail(folder_, errno);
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
    for (fs::recursive_directory_iterator walk(staging_, error), end; !error && walk != end;
         walk.increment(error))
        entries.emplace_back(fs::relative(walk->path(), staging_).string(),
                             walk->is_directory() && !walk->is_symlink());
    if (error)
        return Fail(staging_, error.value());
    // A folder sorts before everything inside it, so it stands before its files are placed.
    std::sort(entries.begin(), entries.end());
    for (const auto& [relative, isFolder] : entries)
        if (!(isFolder ? PlaceFolder(relative) : PlaceFile(relative))) {
            Undo();
            return false;
        }
    journal_.clear();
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
