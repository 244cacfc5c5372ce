#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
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

// A folder that cannot be made says why with the system's first reason: a read-only parent is
// a denied permission, a file in the way is not a folder.
TEST_F(FileSystem, AFolderThatCannotBeMadeKeepsTheFirstReason) {
    std::ofstream(Path("file").ToUtf8()) << "x";
    std::filesystem::create_directory(Path("ro").ToUtf8());
    std::filesystem::permissions(Path("ro").ToUtf8(), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec |
                                                          std::filesystem::perms::others_read |
                                                          std::filesystem::perms::others_exec);
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const struct {
        const char* folder;
        bool asUser; // made as an ordinary user
        int error;
    } cases[] = {{"ro/a/b", true, EACCES}, {"file/a", false, ENOTDIR}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.folder);
        const UnicodeString folder = Path(test.folder);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The superuser writes anywhere: make it as an ordinary user instead.
            if (test.asUser && ::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(100);
            errno = 0;
            ::_exit(ForceDirectories(folder) ? 0 : errno);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), test.error);
    }
}

} // namespace
