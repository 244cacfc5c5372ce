#include "WinTestSupport.h"

#include "platform/win/Folders.h"
#include "platform/win/FoldersPrivate.h"
#include "platform/win/SingleInstance.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using wintest::ScopedEnv;

TEST(Folders, TemporaryFolderFromTheEnvironmentOrPrivate) {
    {
        ScopedEnv mine{"DBI_TEMP_DIR", "/srv/tmp"};
        EXPECT_EQ(win::TempFolder(), "/srv/tmp/");
    }
    ScopedEnv noMine{"DBI_TEMP_DIR", std::nullopt};
    const wintest::ScratchFolder elsewhere;
    {
        ScopedEnv tmpdir{"TMPDIR", "/var/tmp/x/"};
        EXPECT_EQ(win::TempFolder(), "/var/tmp/x/");
    }
    {
        // Not a usable folder: ignored. The user's own folder then, wherever $HOME points.
        ScopedEnv relative{"TMPDIR", "relative"};
        ScopedEnv home{"HOME", elsewhere.Str()};
        std::string folder = win::TempFolder();
        EXPECT_EQ(folder, win::UserTempFolderIn(win::PasswordHomeFolder(), "/tmp"));
        EXPECT_NE(folder.rfind(elsewhere.Str(), 0), 0u) << folder;
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// The temporary folder is made below the home folder, where no other user can put anything
// first, whatever stands at the private name in the shared folder; only a home folder that cannot
// hold a private folder leaves the shared one. Nothing is made through a link.
TEST(Folders, TheTemporaryFolderIsInTheHomeFolderWhenItCanBeHad) {
    const std::string privateName = "dbinstaller-" + std::to_string(::getuid());
    enum class Home { Usable, None, OpenToOthers, Foreign, LinkOnTheWay, FileOnTheWay };
    const struct {
        Home home;
        const char* planted; // what stands at the private name in the shared folder
    } cases[] = {{Home::Usable, nullptr},      {Home::Usable, "link"},
                 {Home::Usable, "file"},       {Home::Usable, "foreign folder"},
                 {Home::None, nullptr},        {Home::OpenToOthers, nullptr},
                 {Home::Foreign, nullptr},     {Home::LinkOnTheWay, nullptr},
                 {Home::FileOnTheWay, nullptr}};
    for (const auto& c : cases) {
        const bool needsRoot =
            c.home == Home::Foreign || (c.planted && std::string(c.planted) == "foreign folder");
        if (needsRoot && ::getuid() != 0)
            continue; // only root can give a folder to someone else
        SCOPED_TRACE(std::to_string(static_cast<int>(c.home)) + " " + (c.planted ? c.planted : ""));
        wintest::ScratchFolder home, shared, elsewhere;
        const std::string planted = shared / privateName;
        if (c.planted && std::string(c.planted) == "link")
            std::filesystem::create_directory_symlink(elsewhere.Path(), planted);
        else if (c.planted && std::string(c.planted) == "file")
            shared.Write(privateName, "a file, not a folder");
        else if (c.planted) {
            ASSERT_EQ(::mkdir(planted.c_str(), 0777), 0);
            ASSERT_EQ(::chown(planted.c_str(), 4242, 4242), 0);
        }
        if (c.home == Home::OpenToOthers) {
            ASSERT_EQ(::chmod(home.Str().c_str(), 0777), 0);
        }
        if (c.home == Home::Foreign) {
            ASSERT_EQ(::chown(home.Str().c_str(), 4242, 4242), 0);
        }
        if (c.home == Home::LinkOnTheWay)
            std::filesystem::create_directory_symlink(elsewhere.Path(), home / ".cache");
        if (c.home == Home::FileOnTheWay)
            home.Write(".cache", "a file, not a folder");

        const std::string folder =
            win::UserTempFolderIn(c.home == Home::None ? "" : home.Str(), shared.Str());
        if (c.home == Home::Usable) {
            EXPECT_EQ(folder, home / ".cache/dbinstaller/");
            const auto entries = std::distance(std::filesystem::directory_iterator(shared.Path()),
                                               std::filesystem::directory_iterator());
            EXPECT_EQ(entries, c.planted ? 1 : 0) << "nothing is made in the shared folder";
        } else {
            EXPECT_EQ(folder, shared / privateName + "/");
            EXPECT_FALSE(std::filesystem::exists(home / ".cache/dbinstaller"));
        }
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    }
}

TEST(Folders, PrivateTemporaryFolderIsRefusedWhenNotReallyPrivate) {
    wintest::ScratchFolder parent, elsewhere;
    std::string path = parent / ("dbinstaller-" + std::to_string(::getuid()));
    std::filesystem::create_directory_symlink(elsewhere.Path(), path);
    EXPECT_EQ(win::PrivateTempFolderIn(parent.Path().string()), "");
    std::filesystem::remove(path);

    ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    EXPECT_EQ(win::PrivateTempFolderIn(parent.Path().string()), path + "/");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u); // made private again

    if (::getuid() == 0) { // only root can give the folder to someone else
        ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
        EXPECT_EQ(win::PrivateTempFolderIn(parent.Path().string()), "");
    }
    std::filesystem::remove(path);
    parent.Write("dbinstaller-" + std::to_string(::getuid()), "a file, not a folder");
    EXPECT_EQ(win::PrivateTempFolderIn(parent.Path().string()), "");
}

// Whatever stands at the private name (another user's folder, a link, a file), the program gets
// a temporary folder of its own beside it, private and made once, and leaves the planted one
// alone.
TEST(Folders, AFolderOfItsOwnIsMadeWhenThePrivateNameIsTaken) {
    const std::string privateName = "dbinstaller-" + std::to_string(::getuid());
    enum class Planted { Link, File, ForeignFolder };
    for (const Planted planted : {Planted::Link, Planted::File, Planted::ForeignFolder}) {
        if (planted == Planted::ForeignFolder && ::getuid() != 0)
            continue; // only root can give a folder to someone else
        SCOPED_TRACE(static_cast<int>(planted));
        wintest::ScratchFolder parent, elsewhere;
        const std::string path = parent / privateName;
        if (planted == Planted::Link)
            std::filesystem::create_directory_symlink(elsewhere.Path(), path);
        else if (planted == Planted::File)
            parent.Write(privateName, "a file, not a folder");
        else {
            ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
            ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
        }
        const std::string folder = win::TempFolderIn(parent.Str());
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.rfind(parent / (privateName + "-"), 0), 0u) << folder;
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(win::TempFolderIn(parent.Str()), folder) << "made once";
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    }
}

// A run that makes a folder of its own first clears those that ended runs left (a killed run's
// archive copy among them) and leaves those of runs still going, which hold the lock on theirs;
// so does whatever is not a folder of this user's. Its own folder it holds locked.
TEST(Folders, AFolderOfItsOwnFirstClearsTheFoldersOfEndedRuns) {
    const std::string prefix = "dbinstaller-" + std::to_string(::getuid()) + "-";
    wintest::ScratchFolder parent, elsewhere;
    parent.Write(prefix.substr(0, prefix.size() - 1), "the private name taken");
    const std::string ended =
        parent.Write(prefix + "Ended1/cad/DB01FULL.7z", std::string(4 << 20, 'x'));
    parent.Write(prefix + "Ended2/empty/.keep", "");
    const std::string live = parent.Write(prefix + "Alive1/cad/DB01FULL.7z", "a live run's copy");
    const win::FolderHandle liveRun = win::FolderHandle::Open(parent / (prefix + "Alive1"));
    ASSERT_EQ(liveRun.TryLock(), win::FolderLock::Taken);
    std::filesystem::create_directory_symlink(elsewhere.Path(), parent / (prefix + "Linked"));
    const std::string notOfARun = parent.Write(prefix + "not-a-run/file", "kept");
    if (::getuid() == 0) {
        parent.Write(prefix + "Strngr/file", "a stranger's");
        ASSERT_EQ(::chown((parent / (prefix + "Strngr")).c_str(), 4242, 4242), 0);
    }

    const std::string folder = win::TempFolderIn(parent.Str());
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(std::filesystem::exists(parent / (prefix + "Ended1"))) << ended;
    EXPECT_FALSE(std::filesystem::exists(parent / (prefix + "Ended2")));
    EXPECT_TRUE(std::filesystem::exists(live)) << "a live run's folder is never touched";
    EXPECT_TRUE(std::filesystem::is_symlink(parent / (prefix + "Linked")));
    EXPECT_TRUE(std::filesystem::exists(notOfARun));
    if (::getuid() == 0) {
        EXPECT_TRUE(std::filesystem::exists(parent / (prefix + "Strngr/file")));
    }
    EXPECT_TRUE(win::IsRunOwnTempFolder(folder));
    EXPECT_FALSE(win::IsRunOwnTempFolder(parent.Str()));

    // Held for the run's life: another run's start would leave it.
    const win::FolderHandle own = win::FolderHandle::Open(folder);
    EXPECT_EQ(own.TryLock(), win::FolderLock::Held);
}

// Where locks cannot answer (ENOLCK), nothing tells an ended run's folder from a live one's: each
// stays, and the trace says why; the run still makes and uses a folder of its own.
TEST(Folders, AFolderWhoseRunCannotBeToldEndedStays) {
    const std::string prefix = "dbinstaller-" + std::to_string(::getuid()) + "-";
    wintest::ScratchFolder parent;
    parent.Write(prefix.substr(0, prefix.size() - 1), "the private name taken");
    const std::string copy = parent.Write(prefix + "Maybe1/cad/DB01FULL.7z", "a run's copy");
    const ScopedEnv trace{"DBI_TRACE", "1"};
    win::FailFolderLocksWith(ENOLCK);
    ::testing::internal::CaptureStderr();
    const std::string folder = win::TempFolderIn(parent.Str());
    const std::string said = ::testing::internal::GetCapturedStderr();
    win::FailFolderLocksWith(0);
    EXPECT_TRUE(std::filesystem::exists(copy)) << "what cannot be told ended is left";
    EXPECT_NE(said.find(prefix + "Maybe1 has ended cannot be told"), std::string::npos) << said;
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.rfind(parent / prefix, 0), 0u) << folder;
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The password and group databases as files say whether this user's primary group is theirs
// alone (no member listed, nobody else's primary group): the machine's own account of it, read
// apart from the program's lookups. Empty where they do not say so.
std::optional<gid_t> OwnPrivateGroupByTheFiles() {
    std::ifstream passwd("/etc/passwd"), group("/etc/group");
    std::optional<gid_t> own;
    std::vector<std::pair<uid_t, gid_t>> users;
    for (std::string line; std::getline(passwd, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ':');)
            fields.push_back(field);
        if (fields.size() < 4)
            continue;
        users.emplace_back(std::stoul(fields[2]), std::stoul(fields[3]));
        if (users.back().first == ::geteuid())
            own = users.back().second;
    }
    if (!own)
        return std::nullopt;
    for (const auto& [uid, gid] : users)
        if (gid == *own && uid != ::geteuid())
            return std::nullopt;
    for (std::string line; std::getline(group, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ':');)
            fields.push_back(field);
        if (fields.size() >= 3 && std::stoul(fields[2]) == *own)
            return fields.size() < 4 || fields[3].empty() ? own : std::nullopt;
    }
    return std::nullopt;
}

// Another user's primary group, by the password database's file.
std::optional<gid_t> AnotherUsersGroupByTheFiles() {
    std::ifstream passwd("/etc/passwd");
    for (std::string line; std::getline(passwd, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ':');)
            fields.push_back(field);
        if (fields.size() >= 4 && std::stoul(fields[2]) != ::geteuid() &&
            std::stoul(fields[3]) != ::getegid())
            return static_cast<gid_t>(std::stoul(fields[3]));
    }
    return std::nullopt;
}

// In a session with umask 002 every new folder is open to its group; where that group is the
// user's own with nobody else in it, the home folder still keeps others out and holds the private
// folders. A group shared with another user does not: the shared folder serves, and the trace
// says which folder was passed over and why.
TEST(Folders, FoldersOpenToTheUsersOwnGroupAloneStillHoldThePrivateOnes) {
    const std::optional<gid_t> own = OwnPrivateGroupByTheFiles();
    const std::optional<gid_t> another =
        ::getuid() == 0 ? AnotherUsersGroupByTheFiles() : std::nullopt;
    if (!own && !another)
        GTEST_SKIP() << "this user has no group of their own here, and only root can give a "
                        "folder another user's group";
    const std::string privateName = "dbinstaller-" + std::to_string(::getuid());
    for (const std::optional<gid_t>& group : {own, another}) {
        if (!group)
            continue;
        const bool mine = group == own;
        SCOPED_TRACE(mine ? "the user's own group" : "another user's group");
        wintest::ScratchFolder home, shared;
        std::filesystem::create_directories(home / ".cache");
        std::filesystem::create_directories(home / ".local/state");
        for (const std::string& folder :
             {home.Str(), home / ".cache", home / ".local", home / ".local/state"}) {
            ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), *group), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
        }
        EXPECT_EQ(win::IsUsersPrivateGroup(*group), mine);
        const ScopedEnv trace{"DBI_TRACE", "1"};
        ::testing::internal::CaptureStderr();
        const std::string folder = win::UserTempFolderIn(home.Str(), shared.Str());
        const std::string lock = win::UserLockFolderIn(home.Str(), shared.Str());
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (mine) {
            EXPECT_EQ(folder, home / ".cache/dbinstaller/");
            EXPECT_EQ(lock, home / ".local/state/dbinstaller/");
            EXPECT_EQ(said.find("cannot be used"), std::string::npos) << said;
        } else {
            EXPECT_EQ(folder, shared / privateName + "/");
            EXPECT_EQ(lock, shared / privateName + "/");
            EXPECT_NE(said.find("temporary folder: " + (home / ".cache/dbinstaller") +
                                " cannot be used, " + home.Str() + ": "),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("the shared folder " + shared.Str()), std::string::npos) << said;
            EXPECT_NE(said.find("one-installer lock: " + (home / ".local/state/dbinstaller") +
                                " cannot be used, " + home.Str() + ": "),
                      std::string::npos)
                << said;
        }
    }
}

TEST(Folders, SystemAndDataFoldersFollowXdgAndOverrides) {
    ScopedEnv data{"XDG_DATA_HOME", "/home/u/data"}, config{"XDG_CONFIG_HOME", "/home/u/conf"};
    ScopedEnv noSystem{"DBI_SYSTEM_DIR", std::nullopt}, noWindows{"DBI_WINDOWS_DIR", std::nullopt},
        noProgramFiles{"DBI_PROGRAM_FILES_DIR", std::nullopt};
    EXPECT_EQ(win::LocalAppDataFolder(), "/home/u/data/");
    EXPECT_EQ(win::ConfigFolder(), "/home/u/conf/dbinstaller/");
    EXPECT_EQ(win::WindowsFolder(), "/home/u/data/dbinstaller/windows/");
    EXPECT_EQ(win::SystemFolder(), "/home/u/data/dbinstaller/windows/system32/");
    EXPECT_EQ(win::ProgramFilesFolder(), "/home/u/data/dbinstaller/program-files/");
    EXPECT_EQ(win::CommonFilesFolder(), "/home/u/data/dbinstaller/program-files/Common Files/");
    EXPECT_EQ(win::FontsFolder(), "/home/u/data/fonts/");

    ScopedEnv system{"DBI_SYSTEM_DIR", "/opt/libs"}, windows{"DBI_WINDOWS_DIR", "/opt/win/"};
    EXPECT_EQ(win::SystemFolder(), "/opt/libs/");
    EXPECT_EQ(win::WindowsFolder(), "/opt/win/");
    ScopedEnv noData{"XDG_DATA_HOME", std::nullopt}, home{"HOME", "/home/v"};
    EXPECT_EQ(win::LocalAppDataFolder(), "/home/v/.local/share/");
}

} // namespace
