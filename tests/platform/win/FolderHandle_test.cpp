// The files a folder handle makes, names and moves: nothing standing at a name is ever written
// through, a link there least of all.
#include "WinTestSupport.h"

#include "platform/win/FileHandles.h"
#include "platform/win/FolderHandle.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What stands at the name before the call. The links point at "target" (a file), "folder" or
// "missing" (nothing), all beside them.
enum class Standing { Nothing, File, Folder, LinkToFile, LinkToFolder, LinkToMissing };

// Pairs the label printed with each failed expectation with what Plant puts at the name before the
// call.
struct Case {
    const char* what;
    Standing standing;
};

// Each FolderHandle test that loops over these cases makes a fresh scratch folder per case, so
// nothing left by one case can change the next.
const Case kStandingCases[] = {
    {"nothing", Standing::Nothing},
    {"a file", Standing::File},
    {"a folder", Standing::Folder},
    {"a link to a file", Standing::LinkToFile},
    {"a link to a folder", Standing::LinkToFolder},
    {"a link to nothing", Standing::LinkToMissing},
};

// Always writes "target" and makes an empty "folder" first, so every link has what it points at
// and ExpectTargetsUntouched can check them afterwards. The link targets are relative names,
// resolved beside the link. "missing" is never made.
void Plant(const wintest::ScratchFolder& folder, const std::string& name, Standing standing) {
    folder.Write("target", "target");
    fs::create_directory(folder.Path() / "folder");
    switch (standing) {
    case Standing::Nothing:
        break;
    case Standing::File:
        folder.Write(name, "old");
        break;
    case Standing::Folder:
        fs::create_directory(folder.Path() / name);
        break;
    case Standing::LinkToFile:
        fs::create_symlink("target", folder.Path() / name);
        break;
    case Standing::LinkToFolder:
        fs::create_directory_symlink("folder", folder.Path() / name);
        break;
    case Standing::LinkToMissing:
        fs::create_symlink("missing", folder.Path() / name);
        break;
    }
}

// What the planted entries hold afterwards: the link's targets never change.
void ExpectTargetsUntouched(const wintest::ScratchFolder& folder, const std::string& what) {
    EXPECT_EQ(wintest::ReadFile(folder / "target"), "target") << what;
    EXPECT_TRUE(fs::is_empty(folder.Path() / "folder")) << what;
    // A write through the dangling link would make "missing", so its absence shows no call
    // followed that link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path() / "missing"))) << what;
}

// Reads from offset 0 with pread, so the result does not depend on where an earlier write left the
// file position. It reads at most 64 bytes, and an error or an empty file gives an empty string.
std::string ReadAll(int handle) {
    std::string bytes(64, '\0');
    const ssize_t got = ::pread(handle, bytes.data(), bytes.size(), 0);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

// "folder/x" exists in RefusesWhatIsNotOneNameOfTheFolder, so refusing it shows the check is on
// the name's form, not on whether the path resolves.
const char* const kNotOneName[] = {"", ".", "..", "a/b", "folder/x"};

TEST(FolderHandle, CreatesANewFileOnlyWhereNothingStands) {
    for (const Case& c : kStandingCases) {
        wintest::ScratchFolder folder;
        Plant(folder, "name", c.standing);
        const win::FolderHandle handle = win::FolderHandle::Open(folder.Str());
        // Cleared so a stale errno cannot pass the EEXIST check. It is copied right after the
        // call, before the expectation macros run.
        errno = 0;
        const int file = handle.CreateNewFile("name");
        const int error = errno;
        if (c.standing == Standing::Nothing) {
            ASSERT_GE(file, 0) << c.what << ": " << error;
            EXPECT_EQ(::write(file, "new", 3), 3) << c.what;
            EXPECT_EQ(ReadAll(file), "new") << c.what;
            EXPECT_EQ(wintest::ReadFile(folder / "name"), "new") << c.what;
        } else {
            // Anything at the name counts as taken, even a link to nothing. symlink_status does
            // not follow links, so the type check shows the entry itself is unchanged.
            EXPECT_EQ(file, -1) << c.what;
            EXPECT_EQ(error, EEXIST) << c.what;
            EXPECT_EQ(fs::symlink_status(folder.Path() / "name").type(),
                      c.standing == Standing::File     ? fs::file_type::regular
                      : c.standing == Standing::Folder ? fs::file_type::directory
                                                       : fs::file_type::symlink)
                << c.what;
        }
        if (c.standing == Standing::File) {
            EXPECT_EQ(wintest::ReadFile(folder / "name"), "old");
        }
        ExpectTargetsUntouched(folder, c.what);
        win::CloseFileHandle(file);
    }
}

TEST(FolderHandle, NamesAFileWithoutANameOnlyWhereNothingStands) {
    for (const Case& c : kStandingCases) {
        wintest::ScratchFolder folder;
        Plant(folder, "name", c.standing);
        const win::FolderHandle handle = win::FolderHandle::Open(folder.Str());
        // Counted before the unnamed file exists, so the count can show that creating it and
        // writing to it add no entry.
        const size_t entries = handle.Names().size();
        const int file = handle.CreateUnnamedFile();
        // The test takes these three errno values to mean the file system cannot make such files,
        // and skips rather than fails.
        if (file < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
            GTEST_SKIP() << "the scratch folder's file system has no files without a name";
        ASSERT_GE(file, 0) << c.what << ": " << errno;
        ASSERT_EQ(::write(file, "new", 3), 3);
        EXPECT_EQ(handle.Names().size(), entries) << c.what << ": the file has no name yet";

        // Cleared so that only an error set by NameFile can satisfy the EEXIST check.
        errno = 0;
        const bool named = handle.NameFile(file, "name");
        const int error = errno;
        if (c.standing == Standing::Nothing) {
            EXPECT_TRUE(named) << c.what << ": " << error;
            EXPECT_EQ(wintest::ReadFile(folder / "name"), "new") << c.what;
        } else {
            EXPECT_FALSE(named) << c.what;
            EXPECT_EQ(error, EEXIST) << c.what;
            EXPECT_EQ(handle.Names().size(), entries) << c.what;
        }
        if (c.standing == Standing::File) {
            EXPECT_EQ(wintest::ReadFile(folder / "name"), "old");
        }
        ExpectTargetsUntouched(folder, c.what);
        win::CloseFileHandle(file);
        // After closing, the folder has exactly one more entry if naming succeeded and none
        // otherwise, so an unnamed file that was never named leaves nothing behind.
        EXPECT_EQ(handle.Names().size(), entries + (named ? 1 : 0)) << c.what;
    }
}

TEST(FolderHandle, MovesOverWhatStandsAtTheNameWithoutFollowingIt) {
    for (const Case& c : kStandingCases) {
        wintest::ScratchFolder folder;
        Plant(folder, "name", c.standing);
        // The source of the move, written beside whatever Plant put at "name".
        folder.Write("part", "new");
        const win::FolderHandle handle = win::FolderHandle::Open(folder.Str());
        errno = 0;
        const bool moved = handle.MoveOver("part", "name");
        const int error = errno;
        // The folder case is the only refusal. The source must stay in place with its content.
        if (c.standing == Standing::Folder) {
            // A file never takes a folder's place.
            EXPECT_FALSE(moved) << c.what;
            EXPECT_EQ(error, EISDIR) << c.what;
            EXPECT_EQ(wintest::ReadFile(folder / "part"), "new");
        } else {
            EXPECT_TRUE(moved) << c.what << ": " << error;
            // In every other case "name" is now a regular file: a link there was replaced, not
            // written through. The source name is gone.
            EXPECT_EQ(fs::symlink_status(folder.Path() / "name").type(), fs::file_type::regular)
                << c.what;
            EXPECT_EQ(wintest::ReadFile(folder / "name"), "new") << c.what;
            EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path() / "part"))) << c.what;
        }
        ExpectTargetsUntouched(folder, c.what);
    }
}

TEST(FolderHandle, MovesALinkItselfNotWhatItPointsTo) {
    wintest::ScratchFolder folder;
    Plant(folder, "link", Standing::LinkToFile);
    folder.Write("name", "old");
    const win::FolderHandle handle = win::FolderHandle::Open(folder.Str());
    // With a link as the source, the entry itself moves: read_symlink at the new name still gives
    // "target", and that file's content is untouched.
    ASSERT_TRUE(handle.MoveOver("link", "name"));
    EXPECT_EQ(fs::read_symlink(folder.Path() / "name"), "target");
    ExpectTargetsUntouched(folder, "a link moved");
}

TEST(FolderHandle, RefusesWhatIsNotOneNameOfTheFolder) {
    wintest::ScratchFolder folder;
    folder.Write("part", "new");
    folder.Write("folder/x", "x");
    const win::FolderHandle handle = win::FolderHandle::Open(folder.Str());
    // This can fail where the file system has no unnamed files, so NameFile is only checked when a
    // handle was had.
    const int unnamed = handle.CreateUnnamedFile();
    for (const char* name : kNotOneName) {
        errno = 0;
        EXPECT_EQ(handle.CreateNewFile(name), -1) << name;
        EXPECT_EQ(errno, EINVAL) << name;
        errno = 0;
        EXPECT_FALSE(handle.MoveOver("part", name)) << name;
        EXPECT_EQ(errno, EINVAL) << name;
        errno = 0;
        // Each bad name is also tried as the source of a move, not only as its destination.
        EXPECT_FALSE(handle.MoveOver(name, "moved")) << name;
        EXPECT_EQ(errno, EINVAL) << name;
        if (unnamed >= 0) {
            errno = 0;
            EXPECT_FALSE(handle.NameFile(unnamed, name)) << name;
            EXPECT_EQ(errno, EINVAL) << name;
        }
    }
    win::CloseFileHandle(unnamed);
    // Nothing was moved, overwritten or made by any refused call.
    EXPECT_EQ(wintest::ReadFile(folder / "part"), "new");
    EXPECT_EQ(wintest::ReadFile(folder / "folder/x"), "x");
    EXPECT_FALSE(fs::exists(folder.Path() / "moved"));
}

// A lock is taken, found held by another handle, or, where the file system cannot answer (its
// locks fail with ENOLCK), neither: that answer is never taken for a free lock.
TEST(FolderHandle, ALockIsTakenHeldOrCannotBeTold) {
    const wintest::ScratchFolder folder;
    const win::FolderHandle first = win::FolderHandle::Open(folder.Str());
    const win::FolderHandle second = win::FolderHandle::Open(folder.Str());
    // Two handles opened separately on one folder in the same process are expected to exclude each
    // other: the second finds the lock Held with EWOULDBLOCK.
    EXPECT_EQ(first.TryLock(), win::FolderLock::Taken);
    EXPECT_EQ(second.TryLock(), win::FolderLock::Held);
    EXPECT_EQ(errno, EWOULDBLOCK);
    // Makes later lock attempts fail with this errno. errno is copied before the reset with 0,
    // because that call could change it.
    win::FailFolderLocksWith(ENOLCK);
    const win::FolderHandle third = win::FolderHandle::Open(folder.Str());
    const win::FolderLock answer = third.TryLock();
    const int error = errno;
    win::FailFolderLocksWith(0);
    EXPECT_EQ(answer, win::FolderLock::CannotTell);
    EXPECT_EQ(error, ENOLCK);
    // A handle with no folder behind it answers CannotTell, never Taken.
    EXPECT_EQ(win::FolderHandle().TryLock(), win::FolderLock::CannotTell);
}

TEST(FileHandles, ADuplicateOutlivesTheHandleItCameFrom) {
    wintest::ScratchFolder folder;
    const win::FolderHandle handle = win::FolderHandle::Open(folder.Str());
    const int file = handle.CreateNewFile("name");
    ASSERT_GE(file, 0);
    // The duplicate must be a different number that still reaches the same file after the original
    // is closed. Once both are closed, duplicating the closed number fails with EBADF.
    const int second = win::DuplicateFileHandle(file);
    ASSERT_GE(second, 0);
    EXPECT_NE(second, file);
    win::CloseFileHandle(file);
    EXPECT_EQ(::write(second, "both", 4), 4);
    EXPECT_EQ(wintest::ReadFile(folder / "name"), "both");
    win::CloseFileHandle(second);
    errno = 0;
    EXPECT_EQ(win::DuplicateFileHandle(file), -1);
    EXPECT_EQ(errno, EBADF);
}

} // namespace
