// One installer at a time: a lock another process holds is refused, and it is free again once
// that process has ended, however it ended. The lock lives in one place per user, whatever the
// environment, where only the user can put entries and nothing planted elsewhere stands in the
// way; an entry planted at its name is refused with a message rather than passed over, and a
// folder that is missing stops the start.
#include "platform/win/SingleInstance.h"

#include "WinTestSupport.h"

#include "platform/win/FoldersPrivate.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using win::InstanceLock;
using wintest::ScopedEnv;
using wintest::ScratchFolder;

constexpr const char* kName = "dbi-single-instance-test";

TEST(SingleInstance, ALockHeldElsewhereIsRefusedUntilItsHolderEnds) {
    const ScratchFolder folder;
    const ScopedEnv runtime("DBI_RUNTIME_DIR", folder.Str());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const char answer = win::TakeInstanceLock(kName) == InstanceLock::Taken ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / (std::string(kName) + ".lock")));
    EXPECT_EQ(win::TakeInstanceLock(kName), InstanceLock::HeldElsewhere);
    // Killed, as an installer may be: the lock goes with it.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(win::TakeInstanceLock(kName), InstanceLock::Taken);
    ::close(ready[0]);
    ::close(ready[1]);
}

// A link or a folder at the lock's name is refused with a message that names it; what a link
// points to is never created or opened.
TEST(SingleInstance, AnEntryPlantedAtTheLocksNameIsRefusedWithAMessage) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a folder");
        const ScratchFolder folder;
        const ScopedEnv runtime("DBI_RUNTIME_DIR", folder.Str());
        const fs::path lock = folder.Path() / (std::string(kName) + ".lock");
        if (link)
            fs::create_symlink(folder.Path() / "elsewhere", lock);
        else
            fs::create_directory(lock);
        try {
            win::TakeInstanceLock(kName);
            ADD_FAILURE() << "the planted entry was passed over";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().ToUtf8().find(lock.string()), std::string::npos)
                << error.Message().ToUtf8();
        }
        EXPECT_FALSE(fs::exists(folder.Path() / "elsewhere"));
    }
}

// Without a named folder the lock is in the user's own folder, whatever the environment holds
// (a session's runtime folder, $HOME, $TMPDIR): a start from a terminal without them meets the
// same lock.
TEST(SingleInstance, TheLockFolderIsTheSameWhateverTheEnvironment) {
    const ScopedEnv named("DBI_RUNTIME_DIR", std::nullopt);
    const std::string expected = win::UserLockFolderIn(win::PasswordHomeFolder(), "/tmp");
    const ScratchFolder runtime, home, temporary;
    ::chmod(runtime.Str().c_str(), 0700);
    for (const bool set : {true, false}) {
        const ScopedEnv session("XDG_RUNTIME_DIR",
                                set ? std::optional(runtime.Str()) : std::nullopt);
        const ScopedEnv homeVariable("HOME", set ? std::optional(home.Str()) : std::nullopt);
        const ScopedEnv tmpdir("TMPDIR", set ? std::optional(temporary.Str()) : std::nullopt);
        EXPECT_EQ(win::InstanceLockFolder(), expected) << (set ? "set" : "unset");
    }
}

// The lock's place is below the home folder, where no other user can put anything first, so
// nothing planted at the private name in the shared folder (a link, a file, another user's
// folder) keeps the installer from starting; only a home folder that cannot hold a private one
// leaves the shared folder, as the temporary folder does.
TEST(SingleInstance, TheLockIsInTheHomeFolderWhateverStandsInTheSharedOne) {
    const std::string privateName = "dbinstaller-" + std::to_string(::getuid());
    for (const char* planted : {"link", "file", "foreign folder", "open home"}) {
        const std::string kind = planted;
        if ((kind == "foreign folder") && ::getuid() != 0)
            continue; // only root can give a folder to someone else
        SCOPED_TRACE(kind);
        const ScratchFolder home, shared, elsewhere;
        const std::string path = shared / privateName;
        if (kind == "link")
            fs::create_directory_symlink(elsewhere.Path(), path);
        else if (kind == "file")
            shared.Write(privateName, "a file, not a folder");
        else if (kind == "foreign folder") {
            ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
            ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
        } else
            ASSERT_EQ(::chmod(home.Str().c_str(), 0777), 0);
        const std::string folder = win::UserLockFolderIn(home.Str(), shared.Str());
        if (kind == "open home") {
            EXPECT_EQ(folder, path + "/");
            EXPECT_FALSE(fs::exists(home / ".local"));
        } else {
            EXPECT_EQ(folder, home / ".local/state/dbinstaller/");
            struct stat info {};
            ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
        EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
    }
}

// With a home folder that cannot hold the lock, a folder another user made at the private name
// in the shared place, private to them so that this user cannot even enter it, is said to be no
// folder of this user's, as anything else planted there is, not merely one that failed.
TEST(SingleInstance, AFolderAtTheSharedPlaceThatCannotBeEnteredIsNotTheUsers) {
    const ScratchFolder home, shared;
    // The superuser enters every folder: the lock is asked for as an ordinary user, for whom
    // the folder the test makes is another user's. An ordinary user running the test meets
    // the same refusal at a folder of their own that nobody may enter.
    const bool superuser = ::geteuid() == 0;
    const uid_t user = superuser ? 65534 : ::getuid();
    const std::string planted = shared / ("dbinstaller-" + std::to_string(user));
    ASSERT_EQ(::chmod(home.Str().c_str(), 0777), 0); // open to others: no lock there
    ASSERT_EQ(::chmod(shared.Str().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(planted.c_str(), 0700), 0);
    if (!superuser) {
        ASSERT_EQ(::chmod(planted.c_str(), 0), 0);
    }
    const std::string answer = testsupport::InChild([&]() -> std::string {
        if (superuser && ::setresuid(user, user, user) != 0)
            return "the user could not be changed";
        if (::access(shared.Str().c_str(), X_OK) != 0)
            return "the shared folder cannot be reached";
        try {
            const InstanceLock lock = win::TakeUserInstanceLockIn(home.Str(), shared.Str(), kName);
            return lock == InstanceLock::FolderUnusable ? "not the user's" : "another answer";
        } catch (const Exception& error) {
            return error.Message().ToUtf8();
        }
    });
    EXPECT_EQ(answer, "not the user's");
    ::chmod(planted.c_str(), 0700);
    EXPECT_TRUE(fs::is_empty(planted));
    EXPECT_FALSE(fs::exists(home / ".local"));
}

// A folder that is not there guards nothing: the start is refused, never let through unguarded,
// and the reason is that it is missing.
TEST(SingleInstance, AMissingLockFolderRefusesTheStart) {
    const ScratchFolder folder;
    const ScopedEnv runtime("DBI_RUNTIME_DIR", folder.Str() + "/gone");
    EXPECT_EQ(win::TakeInstanceLock(kName), InstanceLock::FolderMissing);
    EXPECT_EQ(win::InstanceLockFolder(), folder.Str() + "/gone/");
    EXPECT_FALSE(fs::exists(folder.Path() / "gone"));
}

// A named folder that cannot be opened for another reason (a file stands there) is refused with
// a message naming it and the reason.
TEST(SingleInstance, ANamedFolderThatIsAFileIsRefusedWithAMessage) {
    const ScratchFolder folder;
    const std::string file = folder.Write("not-a-folder", "a file");
    const ScopedEnv runtime("DBI_RUNTIME_DIR", file);
    try {
        win::TakeInstanceLock(kName);
        ADD_FAILURE() << "the file was taken for a folder";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().ToUtf8().find(file), std::string::npos)
            << error.Message().ToUtf8();
    }
}

} // namespace
