#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"

#include "support/TestSupport.h"
#include "support/WholeFileSaves.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs `body` in a child process and answers its exit code (-1 when it did not exit normally),
// so that limits and identities set there leave the test process alone.
int ExitCodeInChild(const std::function<int()>& body) {
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// For the length of a test every save goes through a named temporary, as on a file system
// without files that have no name.
struct NamedTemporariesOnly {
    NamedTemporariesOnly() { AtomicAllowUnnamedFiles(false); }
    ~NamedTemporariesOnly() { AtomicAllowUnnamedFiles(true); }
};

// Both ways of saving, so each case is run through the stream and through the function.
enum class Way { Stream, Function };

// Saves `bytes` as `path`; answers 0, or the errno of the failure.
int Save(Way way, const std::string& path, const std::string& bytes) {
    if (way == Way::Function)
        return WriteFileAtomically(path, bytes.data(), bytes.size()) ? 0 : errno;
    try {
        TAtomicFileStream stream(path);
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.Commit();
        return 0;
    } catch (const EStreamError& e) {
        // The message carries the system's reason; answer which one.
        for (int error : {EACCES, EFBIG, ENOSPC, ENOENT, EISDIR})
            if (e.Message().Pos(SysErrorMessage(error)) > 0)
                return error;
        return EIO;
    }
}

class AtomicFileTest : public ::testing::TestWithParam<Way> {
protected:
    testsupport::ScratchFolder folder;
};

TEST_P(AtomicFileTest, ReplacesTheTargetWholeAndLeavesNoTemporary) {
    std::string target = folder.Write("db/setup.ini", "old");
    EXPECT_EQ(Save(GetParam(), target, "new bytes"), 0);
    EXPECT_EQ(testsupport::ReadFile(target), "new bytes");
    EXPECT_EQ(Save(GetParam(), folder / "db/fresh.txt", ""), 0);
    EXPECT_EQ(testsupport::NamesIn(folder / "db"), "fresh.txt setup.ini ");
}

TEST_P(AtomicFileTest, ALinkAtTheFinalNameIsReplacedNotFollowed) {
    std::string victim = folder.Write("elsewhere/victim.txt", "keep me");
    fs::create_directories(folder / "db");
    fs::create_symlink(victim, folder / "db/setup.ini");
    EXPECT_EQ(Save(GetParam(), folder / "db/setup.ini", "new"), 0);
    EXPECT_EQ(testsupport::ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder / "db/setup.ini"));
    EXPECT_EQ(testsupport::ReadFile(folder / "db/setup.ini"), "new");
    EXPECT_EQ(testsupport::NamesIn(folder / "db"), "setup.ini ");
}

TEST_P(AtomicFileTest, AFileSizeLimitLeavesTheOldTargetWholeAndNoTemporary) {
    std::string target = folder.Write("db/big.bin", "old bytes");
    int error = ExitCodeInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return Save(GetParam(), target, std::string(1 << 16, 'x'));
    });
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(testsupport::ReadFile(target), "old bytes");
    EXPECT_EQ(testsupport::NamesIn(folder / "db"), "big.bin ");
}

TEST_P(AtomicFileTest, AReadOnlyFolderFailsWithAccessDeniedAndNothingIsWritten) {
    std::string target = folder.Write("ro/setup.ini", "old");
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    int error = ExitCodeInChild([&] {
        // The superuser writes anywhere: save as an ordinary user instead.
        if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0)
            return 100;
        return Save(GetParam(), target, "new");
    });
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(testsupport::ReadFile(target), "old");
    EXPECT_EQ(testsupport::NamesIn(folder / "ro"), "setup.ini ");
}

INSTANTIATE_TEST_SUITE_P(Ways, AtomicFileTest, ::testing::Values(Way::Stream, Way::Function),
                         [](const auto& info) {
                             return info.param == Way::Stream ? "Stream" : "Function";
                         });

TEST(AtomicFileStream, WritesGoToATemporaryUntilCommitted) {
    const NamedTemporariesOnly named;
    testsupport::ScratchFolder folder;
    std::string target = folder.Write("a.txt", "old");
    {
        TAtomicFileStream stream(target);
        stream.WriteBuffer("new", 3);
        EXPECT_EQ(testsupport::ReadFile(target), "old");
        EXPECT_EQ(fs::path(stream.TemporaryPath()).parent_path(), folder.Path());
        EXPECT_EQ(testsupport::ReadFile(stream.TemporaryPath()), "new");
    }
    // Never committed: the target stays, the temporary goes.
    EXPECT_EQ(testsupport::ReadFile(target), "old");
    EXPECT_EQ(testsupport::NamesIn(folder.Path()), "a.txt ");
}

TEST(AtomicFileStream, TemporaryNamesAreUnpredictable) {
    const NamedTemporariesOnly named;
    testsupport::ScratchFolder folder;
    TAtomicFileStream first(folder / "a.txt");
    TAtomicFileStream second(folder / "a.txt");
    EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
}

TEST(AtomicFileStream, RemovesOnlyTheTemporaryItMade) {
    const NamedTemporariesOnly named;
    testsupport::ScratchFolder folder;
    std::string planted;
    {
        TAtomicFileStream stream(folder / "a.txt");
        planted = stream.TemporaryPath();
        // Someone swaps the temporary for a file of their own.
        fs::rename(planted, folder / "moved");
        folder.Write(fs::path(planted).filename().string(), "theirs");
    }
    EXPECT_EQ(testsupport::ReadFile(planted), "theirs");
}

TEST(AtomicFileStream, AFailedWriteIsRaisedWithTheSystemsReasonAndCommitRefuses) {
    testsupport::ScratchFolder folder;
    std::string target = folder.Write("a.txt", "old");
    int code = ExitCodeInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        TAtomicFileStream stream(target);
        struct rlimit limit = {16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string bytes(64, 'x');
        try {
            stream.WriteBuffer(bytes.data(), 64);
            return 1;
        } catch (const EWriteError& e) {
            if (e.Message() != UnicodeString(u"Cannot write file \"") +
                                   UnicodeString::FromUtf8(target) + u"\". " +
                                   SysErrorMessage(EFBIG))
                return 2;
        }
        try {
            stream.Commit();
            return 3;
        } catch (const EWriteError&) {
            return stream.LastError() == EFBIG ? 0 : 4;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testsupport::ReadFile(target), "old");
    EXPECT_EQ(testsupport::NamesIn(folder.Path()), "a.txt ");
}

} // namespace

// A process killed in the middle of a save leaves the target as it was and no temporary: the
// bytes went to a file without a name. Where the file system has none, the named temporary it
// leaves is removed by the next process that saves into the folder, while the temporary of a
// save still going on in another process stays.
TEST(AtomicFileStream, AProcessKilledMidwayLeavesNoTemporaryBehind) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "named temporaries");
        testsupport::ScratchFolder folder;
        const std::string target = folder.Write("a.txt", "old");
        const auto killedMidway = [&] {
            AtomicAllowUnnamedFiles(unnamed);
            TAtomicFileStream stream(target);
            stream.WriteBuffer("new", 3);
            ::raise(SIGKILL);
            return 0;
        };
        EXPECT_EQ(ExitCodeInChild(killedMidway), -1);
        EXPECT_EQ(testsupport::ReadFile(target), "old");
        if (unnamed) {
            EXPECT_EQ(testsupport::NamesIn(folder.Path()), "a.txt ");
            continue;
        }
        const std::string left = testsupport::NamesIn(folder.Path()).substr(0, 21);
        EXPECT_EQ(testsupport::NamesIn(folder.Path()), left + " a.txt ");

        // A save that goes on in another process while the next one saves into the folder.
        int ready[2], done[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        const pid_t living = ::fork();
        ASSERT_GE(living, 0);
        if (living == 0) {
            AtomicAllowUnnamedFiles(false);
            TAtomicFileStream stream(folder / "b.txt");
            char byte = 0;
            ::write(ready[1], &byte, 1);
            ::read(done[0], &byte, 1);
            stream.WriteBuffer("b", 1);
            stream.Commit();
            ::_exit(0);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(
            ExitCodeInChild([&] { return WriteFileAtomically(folder / "c.txt", "c", 1) ? 0 : 1; }),
            0);
        // The killed save's temporary went; the living one's stayed and is put in place.
        const std::string after = testsupport::NamesIn(folder.Path());
        EXPECT_EQ(after.find(left), std::string::npos) << after;
        EXPECT_EQ(after.size(), std::string(".dbi-123456789012.tmp a.txt c.txt ").size()) << after;
        ASSERT_EQ(::write(done[1], &byte, 1), 1);
        int status = 0;
        ASSERT_EQ(::waitpid(living, &status, 0), living);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(testsupport::NamesIn(folder.Path()), "a.txt b.txt c.txt ");
        for (int fd : {ready[0], ready[1], done[0], done[1]})
            ::close(fd);
    }
}
