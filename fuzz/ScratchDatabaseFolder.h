// What the installation fuzz targets share: a scratch database folder made afresh for every
// input, beside a folder outside it that nothing may change, and a snapshot of a folder that
// never follows a link. The database folder holds the user's files, a read-only file, an empty
// folder, a sub-folder, a link leading to the outside folder and a folder an earlier start set
// aside, which no later start may touch.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fuzzscratch {

namespace fs = std::filesystem;

inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        __builtin_trap();
    }
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every entry below `root`, by its relative path: its kind and mode, a file's content, a link's
// target. Links are recorded, never followed.
using Snapshot = std::map<std::string, std::string>;

inline Snapshot Take(const fs::path& root) {
    Snapshot shot;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        std::string facts = std::to_string(info.st_mode) + ":";
        if (S_ISREG(info.st_mode))
            facts += ReadBytes(path);
        else if (S_ISLNK(info.st_mode))
            facts += fs::read_symlink(path, error).string();
        shot[path.lexically_relative(root).string()] = facts;
    }
    return shot;
}

// Removes a tree whatever modes an input gave its folders.
inline void RemoveTree(const fs::path& root) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(root, error)))
        return;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (!it->is_symlink(error) && it->is_directory(error))
            ::chmod(it->path().c_str(), 0700);
    ::chmod(root.c_str(), 0700);
    fs::remove_all(root, error);
}

// The scratch of this process: `Database()` and `Outside()` side by side in it.
class Scratch {
public:
    Scratch() : root_(fs::temp_directory_path() / ("dbi-fuzz-" + std::to_string(::getpid()))) {
        RemoveTree(root_);
        fs::create_directories(root_);
    }
    ~Scratch() { RemoveTree(root_); }
    fs::path Root() const { return root_; }
    fs::path Database() const { return root_ / "db"; }
    fs::path Outside() const { return root_ / "outside"; }
    fs::path SetAside() const { return Database() / ".dbi-refused-00000000000a"; }

    // Both folders made afresh.
    void Reset() const {
        RemoveTree(Database());
        RemoveTree(Outside());
        WriteBytes(Outside() / "secret.txt", "outside");
        WriteBytes(Outside() / "sub/b.txt", "outside b");
        WriteBytes(Database() / "a.txt", "old a");
        WriteBytes(Database() / "sub/b.txt", "old b");
        WriteBytes(Database() / "ro.txt", "kept");
        ::chmod((Database() / "ro.txt").c_str(), 0444);
        fs::create_directory(Database() / "MyEmpty");
        fs::create_directory_symlink(Outside(), Database() / "link");
        WriteBytes(SetAside() / "plan", "set aside plan");
        WriteBytes(SetAside() / "a.txt", "set aside a");
        setAside_ = Take(SetAside());
    }

    // Whether the folder an earlier start set aside stands as Reset left it.
    bool SetAsideUntouched() const {
        return fs::is_directory(fs::symlink_status(SetAside())) && Take(SetAside()) == setAside_;
    }

private:
    fs::path root_;
    mutable Snapshot setAside_;
};

} // namespace fuzzscratch
