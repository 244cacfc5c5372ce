#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileSystem : public ::testing::Test {
protected:
    UnicodeString Path(const std::string& name) {
        return UnicodeString((folder_.Path() / name).string());
    }
    testsupport::ScratchFolder folder_;
};

TEST_F(FileSystem, AnswersWithoutRaising) {
    UnicodeString file = Path("a.txt");
    std::ofstream(file.ToUtf8()) << "12345";
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(Path("")));     // the folder is not a file
    EXPECT_TRUE(DirectoryExists(Path(""))); // the folder with its trailing delimiter
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_EQ(FileSizeOf(file), 5);
    EXPECT_EQ(FileSizeOf(Path("missing")), -1);

    EXPECT_TRUE(ForceDirectories(Path("x/y/z/")));
    EXPECT_TRUE(DirectoryExists(Path("x/y/z")));
    EXPECT_FALSE(DeleteFile(Path("x/y/z"))); // folders are not deleted as files
    EXPECT_FALSE(RemoveDir(Path("x/y")));    // not empty
    EXPECT_TRUE(RemoveDir(Path("x/y/z")));

    std::ofstream(Path("b.txt").ToUtf8()) << "b";
    EXPECT_FALSE(RenameFile(file, Path("b.txt"))); // never replaces
    EXPECT_TRUE(RenameFile(file, Path("c.txt")));
    EXPECT_TRUE(DeleteFile(Path("c.txt")));
    EXPECT_FALSE(DeleteFile(Path("c.txt")));
}

TEST_F(FileSystem, LastWriteTimeAsDosDateAndTDateTime) {
    UnicodeString file = Path("dated.txt");
    std::ofstream(file.ToUtf8()) << "x";
    int32_t stamp = DateTimeToFileDate(EncodeDate(2011, 11, 5) + EncodeTime(10, 20, 30, 0));
    EXPECT_EQ(FileSetDate(file, stamp), 0);
    EXPECT_EQ(FileAge(file), stamp);
    TDateTime when;
    ASSERT_TRUE(FileAge(file, when));
    unsigned short y, m, d;
    DecodeDate(when, y, m, d);
    EXPECT_EQ(y, 2011);
    EXPECT_EQ(m, 11);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(FileAge(Path("missing")), -1);
    EXPECT_FALSE(FileAge(Path("missing"), when));
}

// A folder that cannot be made says why with the system's first reason: on a read-only file
// system it is that, not that the folder is missing (which the check after the attempt finds),
// and a file in the way is not a folder. The read-only file system is mounted in a mount
// namespace of the child's own, so it goes with the child.
TEST_F(FileSystem, AFolderThatCannotBeMadeKeepsTheFirstReason) {
    std::ofstream(Path("file").ToUtf8()) << "x";
    std::filesystem::create_directory(Path("ro").ToUtf8());
    const struct {
        const char* folder;
        bool readOnly; // below a read-only file system mounted at "ro"
        int error;
    } cases[] = {{"ro/a", true, EROFS}, {"ro/a/b", true, EROFS}, {"file/a", false, ENOTDIR}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.folder);
        const UnicodeString folder = Path(test.folder);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (test.readOnly &&
                (::unshare(CLONE_NEWNS) != 0 ||
                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 ::mount("tmpfs", Path("ro").ToUtf8().c_str(), "tmpfs", MS_RDONLY, "size=64k") !=
                     0))
                ::_exit(200);
            errno = 0;
            ::_exit(ForceDirectories(folder) ? 0 : errno);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 200)
            GTEST_SKIP() << "no mount namespace for a read-only file system here";
        EXPECT_EQ(WEXITSTATUS(status), test.error);
    }
}

} // namespace
