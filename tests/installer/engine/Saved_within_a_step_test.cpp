// A program saving a file at the very moment a step of the installation has checked what stands
// at its name and is about to move it: when the old file goes into the backup, and when the
// undo takes the run's own file away. The save is as alike as a save can be (the same size,
// written in the same second, at the same inode number where the file system allows), so only
// the full stamp tells it apart. The user's bytes are never removed, never left in a backup
// that goes, and the undo says the earlier files are back only when they are.
#include "InstallTestSupport.h"

#include "installer/engine/Database_staging.h"
#include "installer/engine/Kept_folders.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace installtest;

// Named, not anonymous: the test files are compiled together in batches.
namespace savedwithinastep {

const Tree kSavedOld = {{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"mine.txt", "mine"}};
// Sorted steps: a.txt (replaced), sub (there), sub/b.txt (replaced), sub/c.txt (added), z.txt
// (added, and failed on purpose when the undo is to be caught).
const Tree kSavedStaged = {
    {"a.txt", "new a"}, {"sub/b.txt", "new b"}, {"sub/c.txt", "new c"}, {"z.txt", "new z"}};
constexpr int kStepsBeforeZ = 4;

// Calls `checked` with each target a step has checked and is about to move, and `taken` after
// each step.
class StagingWithSaves : public TDatabaseStaging {
public:
    StagingWithSaves(const std::string& folder, std::function<void(const std::string&)> checked,
                     std::function<void(int)> taken)
        : TDatabaseStaging(folder), checked_(std::move(checked)), taken_(std::move(taken)) {}

protected:
    void OnFileChecked(const std::string& target) override { checked_(target); }
    void OnStepTaken() override { taken_(++steps_); }

private:
    std::function<void(const std::string&)> checked_;
    std::function<void(int)> taken_;
    int steps_ = 0;
};

struct timespec WrittenAt(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info.st_mtim;
}

// Saves `bytes` at `file` as a program may: written over in place (the inode, and the birth time
// with it, stay), or as a new file renamed over it that the file system gives the inode number
// of the one it replaces (kept trying, as ext4 hands a freed number out again at once). Either
// way the file is then given the write time of the file it replaces but for its nanoseconds:
// the same second. Whether it got the inode number.
bool SaveInTheSameSecond(const fs::path& file, const std::string& bytes, bool inPlace) {
    const struct timespec was = WrittenAt(file);
    const uint64_t inode = Inode(file);
    if (inPlace) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        EXPECT_GE(fd, 0) << file;
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    } else {
        fs::remove(file);
        std::vector<fs::path> made;
        for (int attempt = 0; attempt < 256 && (made.empty() || Inode(made.back()) != inode);
             ++attempt) {
            made.push_back(file.parent_path() / (".save-" + std::to_string(attempt)));
            WriteTree(file.parent_path(), {{made.back().filename().string(), bytes}});
        }
        fs::rename(made.back(), file);
        made.pop_back();
        for (const fs::path& other : made)
            fs::remove(other);
    }
    struct timespec times[2] = {{0, UTIME_OMIT}, was};
    times[1].tv_nsec = was.tv_nsec < 999999999 ? was.tv_nsec + 1 : was.tv_nsec - 1;
    EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    return Inode(file) == inode;
}

} // namespace savedwithinastep

using namespace savedwithinastep;

TEST(SavedWithinAStepTest, AFileSavedBetweenTheCheckAndTheMoveIsKeptAndTheUndoSaysSo) {
    const struct {
        const char* name;
        const char* target; // the file saved, with the same size as the run's
        bool undo;          // saved as the undo takes it back (a later step fails)
        Tree expected;      // the database folder afterwards
        const char* kept;   // the old a.txt the undo keeps in the backup, when not all is back
    } cases[] = {
        {"a replaced file, as it goes into the backup",
         "sub/b.txt",
         false,
         {{"a.txt", "old a"}, {"sub/b.txt", "usr b"}, {"mine.txt", "mine"}},
         nullptr},
        {"an added file, as the undo takes it back",
         "sub/c.txt",
         true,
         {{"a.txt", "old a"},
          {"sub/b.txt", "old b"},
          {"sub/c.txt", "usr c"},
          {"mine.txt", "mine"},
          {"z.txt", "someone's z"}},
         nullptr},
        // The old file cannot go back to a name the user's file holds: it is kept.
        {"a file that replaced another, as the undo takes it back",
         "a.txt",
         true,
         {{"a.txt", "usr a"},
          {"sub/b.txt", "old b"},
          {"mine.txt", "mine"},
          {"z.txt", "someone's z"}},
         "old a"},
    };
    for (const auto& test : cases)
        for (const bool inPlace : {true, false}) {
            SCOPED_TRACE(std::string(test.name) +
                         (inPlace ? ", written over in place" : ", a new file renamed over it"));
            ScratchFolder scratch;
            const fs::path folder = scratch.Path() / "db";
            WriteTree(folder, kSavedOld);
            const std::string saved = std::string("usr ") + fs::path(test.target).stem().string();
            bool tookTheInode = true;
            bool undoing = false;
            int saves = 0;
            StagingWithSaves run(
                folder.string(),
                [&](const std::string& target) {
                    if (target == test.target && undoing == test.undo && saves++ == 0)
                        tookTheInode = SaveInTheSameSecond(folder / target, saved, inPlace);
                },
                [&](int steps) {
                    // A file someone makes at the last step's name fails it.
                    if (test.undo && steps == kStepsBeforeZ) {
                        WriteTree(folder, {{"z.txt", "someone's z"}});
                        undoing = true;
                    }
                });
            ASSERT_TRUE(run.Prepare());
            WriteTree(run.StagingFolder(), kSavedStaged);
            EXPECT_FALSE(run.Commit());
            EXPECT_EQ(saves, 1);
            EXPECT_EQ(run.Error(), test.undo ? EEXIST : EBUSY);
            EXPECT_EQ(ReadTree(folder), test.expected);
            // What the log line says: the earlier files are back, or which are kept where.
            const TDatabaseStaging::TKept& undone = run.Undone();
            EXPECT_EQ(undone.folder.empty(), test.kept == nullptr);
            if (test.kept != nullptr && !undone.folder.empty()) {
                EXPECT_EQ(ReadBytes(fs::path(undone.folder) / "a.txt"), test.kept);
                EXPECT_EQ(undone.files, std::vector<std::string>{"a.txt"});
                const TKeptFolder kept = KeptFolderOf(u"Duza", undone);
                const std::string line =
                    CommitFailureLine(u"z.txt", u"File exists", &kept).ToUtf8();
                EXPECT_NE(line.find("not every earlier file of the database is back: a.txt "
                                    "kept in the folder " +
                                    undone.folder),
                          std::string::npos)
                    << line;
            }
            if (!tookTheInode)
                std::printf("%s: the save did not get the inode number back\n", test.name);
        }
}
