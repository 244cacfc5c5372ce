// One installer at a time: a lock another process holds is refused, and it is free again once
// that process has ended, however it ended. The lock lives in one place per user, whatever the
// environment, where only the user can put entries; an entry planted at its name is refused with
// a message rather than passed over, and a folder that is missing stops the start.
#include "platform/win/SingleInstance.h"

#include "WinTestSupport.h"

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

// Without a named folder the lock is in the private temporary folder, also when the session
// has a runtime folder of its own: a start from a terminal without one meets the same lock.
TEST(SingleInstance, TheLockFolderIsTheSameWhateverTheRuntimeFolder) {
    const ScopedEnv named("DBI_RUNTIME_DIR", std::nullopt);
    const std::string expected = "/tmp/dbinstaller-" + std::to_string(::getuid()) + "/";
    const ScratchFolder runtime;
    ::chmod(runtime.Str().c_str(), 0700);
    for (const std::optional<std::string>& xdg :
         {std::optional<std::string>(runtime.Str()), std::optional<std::string>()}) {
        const ScopedEnv session("XDG_RUNTIME_DIR", xdg);
        EXPECT_EQ(win::InstanceLockFolder(), expected) << xdg.value_or("(unset)");
    }
}

// A folder that is not there guards nothing: the start is refused, never let through unguarded.
TEST(SingleInstance, AMissingLockFolderRefusesTheStart) {
    const ScratchFolder folder;
    const ScopedEnv runtime("DBI_RUNTIME_DIR", folder.Str() + "/gone");
    EXPECT_EQ(win::TakeInstanceLock(kName), InstanceLock::FolderUnusable);
    EXPECT_EQ(win::InstanceLockFolder(), folder.Str() + "/gone/");
    EXPECT_FALSE(fs::exists(folder.Path() / "gone"));
}

} // namespace
