#include "platform/win/FoldersPrivate.h"

#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win {

std::string WithDelimiter(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

namespace {

// The temporary folder below the home folder.
constexpr const char* kHomeTemporary = ".cache/dbinstaller";

// Whether a folder on the way to a private one keeps others out: this user's or the
// administrator's, and writable by nobody else (or, with `shared`, a folder with the sticky bit,
// where nobody can move or remove another's entries). Its group may write to it when that group
// is the user's own with nobody else in it, as where every user has a group of their own and a
// session's umask 002 opens new folders to it.
bool KeepsOthersOut(const FolderHandle& folder, bool shared) {
    struct stat info {};
    if (::fstat(folder.Native(), &info) != 0)
        return false;
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return false;
    if (shared && (info.st_mode & S_ISVTX) != 0)
        return true;
    if ((info.st_mode & S_IWOTH) != 0)
        return false;
    return (info.st_mode & S_IWGRP) == 0 || IsUsersPrivateGroup(info.st_gid);
}

// Grows `buffer` while a reentrant database call answers ERANGE; its last answer.
template <typename Call>
int WithRoom(std::vector<char>& buffer, Call call) {
    int error;
    while ((error = call()) == ERANGE && buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    return error;
}

// The user this process runs as, from the password database: name and primary group.
bool OwnEntry(std::string& name, gid_t& group) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    WithRoom(buffer, [&] {
        return ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    });
    if (!found || !found->pw_name)
        return false;
    name = found->pw_name;
    group = found->pw_gid;
    return true;
}

bool AskPrivateGroup(gid_t group) {
    std::string self;
    gid_t primary = 0;
    if (!OwnEntry(self, primary) || primary != group)
        return false;
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    WithRoom(buffer,
             [&] { return ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found); });
    if (!found)
        return false;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (self != *member)
            return false;
    // Nobody else may have it as their primary group either. The whole database is read; a
    // database that cannot be read to its end answers no.
    std::vector<char> users(16384);
    struct passwd user {};
    struct passwd* next = nullptr;
    bool alone = true;
    ::setpwent();
    for (;;) {
        const int error =
            WithRoom(users, [&] { return ::getpwent_r(&user, users.data(), users.size(), &next); });
        if (error == ENOENT && !next)
            break;
        if (error != 0 || !next) {
            alone = false;
            break;
        }
        if (next->pw_gid == group && next->pw_uid != ::geteuid()) {
            alone = false;
            break;
        }
    }
    ::endpwent();
    return alone;
}

// The last folder: this user's own, and private again if it was opened to others.
bool IsOwnPrivate(const FolderHandle& folder) {
    struct stat info {};
    if (::fstat(folder.Native(), &info) != 0 || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::fchmod(folder.Native(), 0700) == 0;
}

void Trace(const std::string& line) {
    OutputDebugStringA(line.c_str());
}

FolderHandle Refused(int error) {
    errno = error;
    return FolderHandle();
}

// Whether `held` is still the folder standing at `name` in `folder`.
bool IsStillAt(const FolderHandle& folder, const std::string& name, const FolderHandle& held) {
    const EntryFacts now = folder.FactsOf(name);
    return now.folder && now.inode == held.Facts().inode && now.device == held.Facts().device;
}

// "XXXXXX" in mkdtemp's manner: six letters or digits.
bool IsRunSuffix(const std::string& suffix) {
    if (suffix.size() != 6)
        return false;
    for (const char c : suffix)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// Removes the folders of runs that ended from `parent`: a run holds the lock on its own folder
// for its life, so one whose lock is free is an ended run's. Only real folders of this user
// count; the lock is kept while the folder goes, so a run starting meanwhile cannot take it.
void RemoveEndedRunsFolders(const FolderHandle& parent, const std::string& prefix) {
    for (const std::string& name : parent.Names()) {
        if (!name.starts_with(prefix) || !IsRunSuffix(name.substr(prefix.size())))
            continue;
        const EntryFacts facts = parent.FactsOf(name);
        if (!facts.folder || !facts.mine)
            continue;
        const FolderHandle ended = parent.OpenBelow(name);
        if (!ended.Valid())
            continue;
        const FolderLock lock = ended.TryLock();
        if (lock == FolderLock::CannotTell) {
            Trace("temporary folder: whether the run of " + name +
                  " has ended cannot be told (its lock answers: " + std::strerror(errno) +
                  "); it stays");
            continue;
        }
        if (lock == FolderLock::Taken && IsStillAt(parent, name, ended))
            parent.RemoveTree(name);
    }
}

// A new folder of this run's own in `parent` ("<prefix>XXXXXX", mode 0700), locked for the run's
// life through `held`; its name, or "" with errno set. Another run's start may meet the folder
// before it is locked and remove it as an ended run's (it is empty then): another is made.
std::string MakeRunFolder(const std::string& parent, const FolderHandle& opened,
                          const std::string& prefix, FolderHandle& held) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string pattern = WithDelimiter(parent) + prefix + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return "";
        const std::string name = pattern.substr(pattern.size() - prefix.size() - 6);
        held = opened.OpenBelow(name);
        if (!held.Valid() || !held.Facts().mine)
            continue;
        // Where locks cannot be told, the run still uses its folder; only another run's start
        // cannot know it is in use, and such a start leaves what it cannot tell alone.
        const FolderLock lock = held.TryLock();
        if (lock == FolderLock::CannotTell)
            Trace("temporary folder: the lock on " + name + " cannot be taken (" +
                  std::strerror(errno) + "); the run goes on without it");
        if (lock != FolderLock::Held && IsStillAt(opened, name, held))
            return name;
    }
    errno = EEXIST;
    return "";
}

struct RunFolder {
    std::string path; // no trailing '/'
    FolderHandle held;
};

std::mutex runFoldersGuard;
std::map<std::string, RunFolder>& RunFolders() {
    static std::map<std::string, RunFolder> made;
    return made;
}

} // namespace

bool IsUsersPrivateGroup(uint32_t group) {
    static std::mutex guard;
    static std::map<uint32_t, bool> answers;
    const std::lock_guard<std::mutex> lock(guard);
    const auto known = answers.find(group);
    if (known != answers.end())
        return known->second;
    return answers[group] = AskPrivateGroup(static_cast<gid_t>(group));
}

std::string PasswordHomeFolder() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/')
        return "";
    return WithDelimiter(found->pw_dir);
}

FolderHandle OpenPrivateFolder(const std::string& base, const std::string& relative,
                               std::string* refused) {
    std::string path = base;
    const auto refuse = [&](int error) {
        if (refused)
            *refused = path;
        return Refused(error);
    };
    FolderHandle current = FolderHandle::Open(base);
    if (!current.Valid())
        return refuse(errno);
    bool shared = true;
    for (size_t start = 0; start < relative.size();) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string name = relative.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        if (!KeepsOthersOut(current, shared))
            return refuse(EPERM);
        shared = false;
        path = WithDelimiter(path) + name;
        if (!current.FactsOf(name).exists && !current.MakePrivateFolder(name) && errno != EEXIST)
            return refuse(errno);
        FolderHandle next = current.OpenBelow(name);
        if (!next.Valid())
            return refuse(errno);
        current = std::move(next);
    }
    if (!IsOwnPrivate(current))
        return refuse(EPERM);
    return current;
}

std::string RefusalCause(const std::string& refused, int error) {
    std::string cause = refused + ": " + std::strerror(error);
    if (error == EPERM)
        cause += " (another user's, or open to others)";
    return cause;
}

std::string UserTempFolderIn(const std::string& home, const std::string& shared) {
    std::string refused;
    if (home.empty()) {
        Trace("temporary folder: the user has no home folder; the shared folder " + shared +
              " serves");
    } else if (OpenPrivateFolder(home, kHomeTemporary, &refused).Valid()) {
        return WithDelimiter(home) + kHomeTemporary + "/";
    } else {
        Trace("temporary folder: " + WithDelimiter(home) + kHomeTemporary + " cannot be used, " +
              RefusalCause(refused, errno) + "; the shared folder " + shared + " serves");
    }
    return TempFolderIn(shared);
}

std::string PrivateTempFolderName() {
    return "dbinstaller-" + std::to_string(::getuid());
}

std::string PrivateTempFolderPath(const std::string& parent) {
    return WithDelimiter(parent) + PrivateTempFolderName();
}

// Trusted only when it really is ours and private: in a folder everyone may write to, another
// user could have put a link or a folder of their own there first.
std::string PrivateTempFolderIn(const std::string& parent) {
    if (!OpenPrivateFolder(parent, PrivateTempFolderName()).Valid())
        return "";
    return PrivateTempFolderPath(parent) + "/";
}

// Another user may have taken the private name first (or put a link there): that must neither
// stop the program nor lend it their folder, so a folder of its own is made beside it under a
// name nobody can guess, once, and used for the rest of the run.
std::string TempFolderIn(const std::string& parent) {
    std::string refused;
    if (OpenPrivateFolder(parent, PrivateTempFolderName(), &refused).Valid())
        return PrivateTempFolderPath(parent) + "/";
    const int error = errno;
    const std::lock_guard<std::mutex> lock(runFoldersGuard);
    RunFolder& run = RunFolders()[parent];
    if (run.path.empty()) {
        const FolderHandle opened = FolderHandle::Open(parent);
        if (!opened.Valid())
            return "";
        const std::string prefix = PrivateTempFolderName() + "-";
        RemoveEndedRunsFolders(opened, prefix);
        const std::string name = MakeRunFolder(parent, opened, prefix, run.held);
        if (name.empty())
            return "";
        run.path = WithDelimiter(parent) + name;
        Trace("temporary folder: " + PrivateTempFolderPath(parent) + " cannot be used, " +
              RefusalCause(refused, error) + "; this run's own folder " + run.path + " serves");
    }
    return run.path + "/";
}

bool IsRunOwnTempFolder(const std::string& path) {
    std::string bare = path;
    while (bare.size() > 1 && bare.back() == '/')
        bare.pop_back();
    const std::lock_guard<std::mutex> lock(runFoldersGuard);
    for (const auto& [parent, run] : RunFolders())
        if (!run.path.empty() && run.path == bare)
            return true;
    return false;
}

} // namespace win
