// Putting a database in place and undoing it, when the folder changes under the installer:
// a sub-folder swapped for a link (between a killed run and the next one, or while files are put
// in place) never carries a change outside the database folder, and a leftover plan undoes only
// what its run put there.
#include "InstallTestSupport.h"
#include "support/AddressSanitizer.h"

#include "installer/engine/Database_staging.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace installtest;

namespace {

const Tree kOld = {
    {"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"sub/e.txt", "old e"}, {"mine.txt", "mine"}};
// Sorted entries: a.txt, new, new/d.txt, sub, sub/b.txt, sub/c.txt.
const Tree kStaged = {
    {"a.txt", "new a"}, {"sub/b.txt", "new b"}, {"sub/c.txt", "new c"}, {"new/d.txt", "new d"}};
constexpr int kEntries = 6;
// The user's files outside the database folder, where a planted link points.
const Tree kOutside = {{"b.txt", "outside b"}, {"c.txt", "outside c"}, {"e.txt", "outside e"}};

class Root {
public:
    Root() : path_(fs::path(::testing::TempDir()) / ("staging-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        WriteTree(Folder(), kOld);
        WriteTree(Outside(), kOutside);
    }
    ~Root() { fs::remove_all(path_); }
    fs::path Folder() const { return path_ / "db"; }
    fs::path Outside() const { return path_ / "outside"; }
    // The real sub-folder goes aside (out of the database folder) and a link to the outside
    // folder takes its name.
    void SwapSubForLink() const {
        fs::rename(Folder() / "sub", path_ / "sub-aside");
        fs::create_directory_symlink(Outside(), Folder() / "sub");
    }
    // Nothing outside the database folder changed, and what lies in it outside the swapped
    // sub-folder is the old database again.
    void ExpectOutsideUntouchedAndTheRestOld() const {
        EXPECT_EQ(OutsideNow(), kOutside);
        Tree now = ReadTree(Folder());
        EXPECT_EQ(now["a.txt"], "old a");
        EXPECT_EQ(now.count("new/d.txt"), 0u);
        EXPECT_EQ(now["mine.txt"], "mine");
    }
    Tree OutsideNow() const {
        Tree tree;
        for (const auto& entry : fs::directory_iterator(Outside()))
            tree[entry.path().filename().string()] = ReadBytes(entry.path());
        return tree;
    }

private:
    fs::path path_;
};

// Runs a staging of kStaged in a child that is killed after `steps` steps.
void KilledRun(const fs::path& folder, int steps) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StagingStoppedAfter run(folder.string(), steps);
        if (!run.Prepare())
            ::_exit(2);
        WriteTree(run.StagingFolder(), kStaged);
        ::_exit(run.Commit() ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The record a run puts first in its plan: the backup folder it made, by name and inode.
std::string OwnerRecord(const fs::path& backup) {
    return PlanRecord('b', backup.filename().string(), "", Inode(backup), 0);
}

// Where a file holding `bytes` stands below `root`, working folders included ("" when none).
fs::path WhereBytesAre(const fs::path& root, const std::string& bytes) {
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && ReadBytes(entry.path()) == bytes)
            return entry.path();
    return {};
}

// Runs this very test again in a child process with the name taker preloaded, taking `name`
// at the second move onto it that replaces nothing, and `folder` in DBI_TAKE_FOLDER; the
// child's exit status.
int RunWithNameTaken(const fs::path& folder, const std::string& name) {
    return RunThisTestAgainWith(
        {"DBI_TAKE_NAME=" + name, "DBI_TAKE_AT=2", "DBI_TAKE_FOLDER=" + folder.string()},
        DBI_NAME_TAKER_SHIM);
}

// Saves `bytes` at `file` as an editor may, by removing it and making a new one, and keeps
// making new files beside it until the file system hands out the inode `inode` the removed file
// had (as ext4 does at once), which then takes the name. False when it never does (the last file
// made takes the name then).
bool SaveAgainAtTheSameInode(const fs::path& file, const std::string& bytes, uint64_t inode) {
    fs::remove(file);
    std::vector<fs::path> made;
    for (int attempt = 0; attempt < 256 && (made.empty() || Inode(made.back()) != inode);
         ++attempt) {
        made.push_back(file.parent_path() / ("saving-" + std::to_string(attempt)));
        WriteTree(file.parent_path(), {{made.back().filename().string(), bytes}});
    }
    const bool same = Inode(made.back()) == inode;
    fs::rename(made.back(), file);
    made.pop_back();
    for (const fs::path& other : made)
        fs::remove(other);
    return same;
}

} // namespace

TEST(DatabaseStagingTest, ALinkPlantedAfterAKillIsNeverFollowedByTheNextRunsUndo) {
    for (int steps = 1; steps < kEntries; ++steps) {
        SCOPED_TRACE("killed after step " + std::to_string(steps));
        const Root root;
        KilledRun(root.Folder(), steps);
        root.SwapSubForLink();
        {
            TDatabaseStaging next(root.Folder().string());
            ASSERT_TRUE(next.Prepare());
        }
        root.ExpectOutsideUntouchedAndTheRestOld();
    }
}

TEST(DatabaseStagingTest, ALinkPlantedWhileFilesArePutInPlaceFailsTheRunAndIsNeverFollowed) {
    // Swapped when the sub-folder's turn comes (after step 4), and in the middle of its files.
    for (int steps : {3, 4, 5}) {
        SCOPED_TRACE("swapped after step " + std::to_string(steps));
        const Root root;
        StagingStoppedAfter run(root.Folder().string(), steps, [&] { root.SwapSubForLink(); });
        ASSERT_TRUE(run.Prepare());
        WriteTree(run.StagingFolder(), kStaged);
        EXPECT_FALSE(run.Commit());
        EXPECT_EQ(run.Error(), ELOOP);
        root.ExpectOutsideUntouchedAndTheRestOld();
    }
}

TEST(DatabaseStagingTest, ALinkWhereTheArchiveHasAFolderIsRefusedBeforeAnythingMoves) {
    const Root root;
    fs::remove_all(root.Folder() / "sub");
    fs::create_directory_symlink(root.Outside(), root.Folder() / "sub");
    TDatabaseStaging run(root.Folder().string());
    ASSERT_TRUE(run.Prepare());
    WriteTree(run.StagingFolder(), kStaged);
    EXPECT_FALSE(run.Commit());
    EXPECT_EQ(run.Error(), ELOOP);
    EXPECT_EQ(root.OutsideNow(), kOutside);
    EXPECT_EQ(ReadTree(root.Folder()), (Tree{{"a.txt", "old a"}, {"mine.txt", "mine"}}));
}

// A leftover plan the user could have written: each step is checked against the disk, and the
// user's own file in the database folder stays whatever the plan says of it.
TEST(DatabaseStagingTest, ALeftoverPlanUndoesOnlyWhatItsRunPutThere) {
    struct Case {
        const char* name;
        const char* planted; // the backup file whose inode the plan names
        // The plan, given the inodes of mine.txt and of the file planted in the backup folder.
        std::function<std::string(uint64_t mine, uint64_t planted)> plan;
    };
    const Case cases[] = {
        {"a file to remove that is not the one the plan added", "mine.txt",
         [](uint64_t, uint64_t planted) {
             return PlanRecord('n', "mine.txt", "mine.txt", planted, 0);
         }},
        {"a file to bring back over one the plan did not add", "mine.txt",
         [](uint64_t, uint64_t planted) {
             return PlanRecord('r', "mine.txt", "mine.txt", planted + 1, planted);
         }},
        {"a file to bring back that is the backup of another name", "other.txt",
         [](uint64_t mine, uint64_t planted) {
             return PlanRecord('r', "mine.txt", "other.txt", mine, planted);
         }},
        // Earlier versions named a new file by its inode alone, which a file made after it
        // was removed may have: no such file is taken for the run's.
        {"a file to remove named by its inode alone", "mine.txt",
         [](uint64_t mine, uint64_t) { return PlanRecord('n', "mine.txt", "mine.txt", mine, 0); }},
        {"a file to bring back over one named by its inode alone", "mine.txt",
         [](uint64_t mine, uint64_t planted) {
             return PlanRecord('r', "mine.txt", "mine.txt", mine, planted);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Root root;
        const fs::path backup = root.Folder() / ".dbi-backup-crafted";
        WriteTree(backup, {{"mine.txt", "planted"}, {"other.txt", "planted"}});
        const std::string plan = OwnerRecord(backup) + test.plan(Inode(root.Folder() / "mine.txt"),
                                                                 Inode(backup / test.planted));
        WriteTree(backup, {{"plan", plan}});
        {
            TDatabaseStaging next(root.Folder().string());
            ASSERT_TRUE(next.Prepare());
        }
        EXPECT_EQ(ReadTree(root.Folder()), kOld);
    }
}

// A leftover plan that cannot be followed (damaged, too large to be a run's, or refused) is set
// aside once, whole, under a name no later run reads: the next runs neither read it again nor
// stop at it, and the old files it may hold stay for the user. So is one followed to its end
// that leaves a file in its backup: nothing a backup holds is lost whatever its plan says.
TEST(DatabaseStagingTest, APlanThatCannotBeFollowedIsSetAsideOnce) {
    const std::string records = PlanRecord('n', "a.txt", "a.txt", 1, 0);
    const struct {
        const char* name;
        // The plan, given the inode of the old file in the backup folder.
        std::function<std::string(uint64_t old)> plan;
        bool owned; // opened with the record of the folder it stands in
    } cases[] = {
        {"damaged", [&](uint64_t) { return records.substr(0, records.size() - 1); }, true},
        {"larger than a run writes", [](uint64_t) { return std::string(17 * 1024 * 1024, 'n'); },
         false},
        {"a step the disk does not bear out",
         [](uint64_t) { return PlanRecord('r', "a.txt", "a.txt", 1, 2); }, true},
        {"followed without bringing back the file it holds", [](uint64_t) { return ""; }, true},
        {"a step that removes the file from its own backup",
         [](uint64_t old) {
             return PlanRecord('n', ".dbi-backup-left/a.txt", ".dbi-backup-left/a.txt", old, 0);
         },
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Root root;
        const fs::path backup = root.Folder() / ".dbi-backup-left";
        WriteTree(backup, {{"a.txt", "the old a"}});
        const std::string plan =
            (test.owned ? OwnerRecord(backup) : std::string()) + test.plan(Inode(backup / "a.txt"));
        WriteTree(backup, {{"plan", plan}});
        std::vector<std::string> aside;
        {
            TDatabaseStaging next(root.Folder().string());
            ASSERT_TRUE(next.Prepare());
            aside = next.SetAside();
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_FALSE(fs::exists(backup));
        EXPECT_TRUE(fs::path(aside[0]).filename().string().starts_with(".dbi-refused-"));
        EXPECT_TRUE(ReadBytes(fs::path(aside[0]) / "plan") == plan);
        EXPECT_EQ(ReadBytes(fs::path(aside[0]) / "a.txt"), "the old a");
        EXPECT_TRUE(ReadTree(root.Folder()) == kOld);
        TDatabaseStaging later(root.Folder().string());
        ASSERT_TRUE(later.Prepare());
        EXPECT_TRUE(later.SetAside().empty());
        EXPECT_TRUE(fs::exists(aside[0]));
    }
}

// A plan is followed only in the very backup folder its run made for it: one without the record
// of its folder (as an older installer unpacked from a crafted archive) or with the record of
// another folder (copied) is set aside unfollowed, and the user's empty folder its step names
// stays. The same plan in its own folder is followed, so it is the folder that decides.
TEST(DatabaseStagingTest, APlanIsFollowedOnlyInTheFolderItsRunMade) {
    const std::string steps = PlanRecord('d', "MyEmpty", "", 0, 0);
    const struct {
        const char* name;
        std::function<std::string(const fs::path& backup, const fs::path& other)> plan;
        bool followed;
    } cases[] = {
        {"without the record of its folder",
         [&](const fs::path&, const fs::path&) { return steps; }, false},
        {"with the record of another folder",
         [&](const fs::path&, const fs::path& other) { return OwnerRecord(other) + steps; }, false},
        {"in its own folder",
         [&](const fs::path& backup, const fs::path&) { return OwnerRecord(backup) + steps; },
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Root root;
        fs::create_directory(root.Folder() / "MyEmpty");
        const fs::path backup = root.Folder() / ".dbi-backup-000000000009";
        const fs::path other = root.Folder() / "sub";
        fs::create_directory(backup);
        WriteTree(backup, {{"plan", test.plan(backup, other)}});
        std::vector<std::string> aside;
        {
            TDatabaseStaging next(root.Folder().string());
            ASSERT_TRUE(next.Prepare());
            aside = next.SetAside();
        }
        EXPECT_EQ(fs::is_directory(root.Folder() / "MyEmpty"), !test.followed);
        EXPECT_EQ(aside.size(), test.followed ? 0u : 1u);
        EXPECT_FALSE(fs::exists(backup));
        EXPECT_EQ(ReadTree(root.Folder()), kOld);
    }
}

// A name of the installer's working folders is never put into a database folder, at any depth
// and whatever its case, even when it stands in the staging folder: nothing moves.
TEST(DatabaseStagingTest, NamesOfTheWorkingFoldersAreNeverPutInPlace) {
    // Each staged name, and the first place it names that is refused.
    const std::pair<const char*, const char*> cases[] = {
        {".dbi-backup-000000000009/plan", ".dbi-backup-000000000009"},
        {"sub/.dbi-stage-1/f", "sub/.dbi-stage-1"},
        {"sub/.DBI-Refused-2", "sub/.DBI-Refused-2"},
    };
    for (const auto& [name, refused] : cases) {
        SCOPED_TRACE(name);
        const Root root;
        TDatabaseStaging run(root.Folder().string());
        ASSERT_TRUE(run.Prepare());
        Tree staged = kStaged;
        staged[name] = "planted";
        WriteTree(run.StagingFolder(), staged);
        EXPECT_FALSE(run.Commit());
        EXPECT_EQ(run.Error(), EPERM);
        EXPECT_EQ(run.FailedPath(), (root.Folder() / refused).string());
        EXPECT_EQ(ReadTree(root.Folder()), kOld);
        const std::string top = fs::path(name).begin()->string();
        EXPECT_TRUE(top == "sub" || !fs::exists(root.Folder() / top));
        EXPECT_FALSE(fs::exists(root.Folder() / "sub/.dbi-stage-1"));
        EXPECT_FALSE(fs::exists(root.Folder() / "sub/.DBI-Refused-2"));
    }
}

// A database archive carrying a plan under a backup folder's name is refused, saying why, and
// the next installation into the folder leaves the user's empty folder its plan names in place.
TEST(DatabaseStagingTest, AnArchiveCarryingAPlanIsRefusedAndTheNextRunKeepsTheUsersFolders) {
    EngineRig rig;
    const Tree planted = {{"a.txt", "new a"},
                          {".dbi-backup-000000000009/plan", PlanRecord('d', "MyEmpty", "", 0, 0)}};
    rig.bundle.AddPair(1, DatabaseIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n"),
                       Pack7z(planted));
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    const fs::path folder = program / "dodatki/Duza";
    WriteTree(folder, {{"a.txt", "old a"}});
    fs::create_directory(folder / "MyEmpty");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
        EXPECT_FALSE(engine.InstallDatabases(UnicodeString(program.string()), nullptr, nullptr,
                                             nullptr, false));
        const std::string why = engine.LastFailure().systemError.ToUtf8();
        EXPECT_NE(why.find("\".dbi-backup-000000000009"), std::string::npos) << why;
        EXPECT_NE(why.find("bears a name the installer keeps for its own working folders"),
                  std::string::npos)
            << why;
        EXPECT_TRUE(fs::is_directory(folder / "MyEmpty"));
        EXPECT_EQ(ReadTree(folder), (Tree{{"a.txt", "old a"}}));
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".dbi-")) << entry.path();
    }
}

// A plan far larger than any run writes is set aside without being read: the run's memory stays
// within what a plan of its own would take.
TEST(DatabaseStagingTest, APlanFarLargerThanARunWritesIsSetAsideUnread) {
#if defined(DBI_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    const Root root;
    const fs::path backup = root.Folder() / ".dbi-backup-left";
    WriteTree(backup, {{"plan", ""}});
    fs::resize_file(backup / "plan", 200u * 1024 * 1024); // sparse: no disk space taken
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for the run itself and a plan it could write, not for this one.
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (64u << 20);
        const struct rlimit memory = {limit, limit};
        ::setrlimit(RLIMIT_AS, &memory);
        try {
            TDatabaseStaging next(root.Folder().string());
            ::_exit(next.Prepare() && next.SetAside().size() == 1 ? 0 : 1);
        } catch (const std::bad_alloc&) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(backup));
}

// The size of the plan a killed run left in the folder (0 when there is none).
static uint64_t LeftPlanSize(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".dbi-backup-") &&
            fs::exists(entry.path() / "plan"))
            return fs::file_size(entry.path() / "plan");
    return 0;
}

// Whatever the limit, a plan a run writes is one the next start reads whole: a run killed with a
// plan of exactly the limit is undone whole, and a run whose plan would be a byte larger moves
// nothing and says why. The limit is made small here; the run writes and the start reads under
// the same one.
TEST(DatabaseStagingTest, APlanARunWritesIsOneTheNextStartReads) {
    struct TLimitBack {
        ~TLimitBack() { TDatabaseStaging::LimitPlansTo(0); }
    } limitBack;
    EXPECT_EQ(TDatabaseStaging::PlanLimit(), 16u * 1024 * 1024);
    const Root root;
    // The plan's size, learnt from a run killed after its first step, is the limit of the next
    // run; an inode number of a different length may change it by a digit, so a few tries.
    uint64_t size = 0;
    bool exact = false;
    for (int attempt = 0; attempt < 5 && !exact; ++attempt) {
        TDatabaseStaging::LimitPlansTo(size);
        // Killed after its first step (0), or stopped as its plan would pass the limit (4).
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StagingStoppedAfter run(root.Folder().string(), 1);
            if (!run.Prepare())
                ::_exit(2);
            WriteTree(run.StagingFolder(), kStaged);
            ::_exit(run.Commit() ? 3 : run.PlanTooLarge() ? 4 : 5);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) &&
                    (WEXITSTATUS(status) == 0 || (WEXITSTATUS(status) == 4 && size != 0)));
        const uint64_t written = WEXITSTATUS(status) == 0 ? LeftPlanSize(root.Folder()) : 0;
        exact = size != 0 && written == size;
        size = written;
        if (exact) {
            // The start reads it under the limit it was written under, and undoes the run.
            TDatabaseStaging next(root.Folder().string());
            ASSERT_TRUE(next.Prepare());
            EXPECT_TRUE(next.SetAside().empty());
            ASSERT_EQ(next.KeptByEndedRuns().size(), 1u);
            EXPECT_TRUE(next.KeptByEndedRuns()[0].folder.empty());
        } else {
            TDatabaseStaging::LimitPlansTo(0);
            TDatabaseStaging next(root.Folder().string());
            ASSERT_TRUE(next.Prepare());
        }
        EXPECT_TRUE(ReadTree(root.Folder()) == kOld);
    }
    ASSERT_TRUE(exact) << "no run wrote a plan of the size the one before it wrote";

    // A byte less: the run stops before it moves anything, and says so.
    TDatabaseStaging::LimitPlansTo(size - 1);
    {
        TDatabaseStaging run(root.Folder().string());
        ASSERT_TRUE(run.Prepare());
        WriteTree(run.StagingFolder(), kStaged);
        EXPECT_FALSE(run.Commit());
        EXPECT_TRUE(run.PlanTooLarge());
        EXPECT_EQ(run.Error(), EFBIG);
        EXPECT_EQ(run.FailedPath(), root.Folder().string());
        EXPECT_TRUE(run.Undone().folder.empty());
        EXPECT_TRUE(ReadTree(root.Folder()) == kOld);
    }
    for (const auto& entry : fs::directory_iterator(root.Folder()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".dbi-")) << entry.path();
}

// The engine stops a database whose plan would pass the limit before anything moves, and its
// line says why.
TEST(DatabaseStagingTest, TheEngineSaysWhyADatabaseTooLargeToRecordStaysAsItWas) {
    struct TLimitBack {
        ~TLimitBack() { TDatabaseStaging::LimitPlansTo(0); }
    } limitBack;
    EngineRig rig;
    rig.bundle.AddPair(1, DatabaseIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n"),
                       Pack7z(kStaged));
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    WriteTree(program / "dodatki/Duza", kOld);
    TDatabaseStaging::LimitPlansTo(64);
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_FALSE(
        engine.InstallDatabases(UnicodeString(program.string()), nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(ReadTree(program / "dodatki/Duza") == kOld);
    const std::vector<std::string> log = rig.InstallLog();
    EXPECT_NE(
        std::find(log.begin(), log.end(),
                  "Couldn't put the database in place: " + (program / "dodatki/Duza").string() +
                      ": its record of the files to put in place would be larger than 64 "
                      "bytes; nothing was put in place, the database's earlier files stay"),
        log.end());
}

// The engine says in its log where a plan it could not follow went.
TEST(DatabaseStagingTest, TheEngineLogsWhereAPlanWasSetAside) {
    EngineRig rig;
    const Tree files = {{"a.txt", "new a"}};
    rig.bundle.AddPair(1, DatabaseIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n"),
                       Pack7z(files));
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    WriteTree(program / "dodatki/Duza/.dbi-backup-left", {{"plan", "damaged"}});
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_TRUE(
        engine.InstallDatabases(UnicodeString(program.string()), nullptr, nullptr, nullptr, false));
    bool logged = false;
    for (const std::string& line : rig.InstallLog())
        logged |= line.find("kept in the folder " + (program / "dodatki/Duza").string() +
                            "/.dbi-refused-") != std::string::npos;
    EXPECT_TRUE(logged);
}

// A second run starting while the first has staged its files, or is halfway through putting
// them in place, leaves the first run's folders alone: the first run ends with its files whole.
TEST(DatabaseStagingTest, ARunStartingMeanwhileLeavesTheFoldersOfARunStillGoing) {
    Tree expected = kStaged;
    expected["sub/e.txt"] = "old e";
    expected["mine.txt"] = "mine";
    // 0: the second run starts before the first puts anything in place.
    for (int steps : {0, 2}) {
        SCOPED_TRACE("second run started after step " + std::to_string(steps));
        const Root root;
        const auto secondRun = [&] {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                bool prepared = false;
                {
                    TDatabaseStaging second(root.Folder().string());
                    prepared = second.Prepare();
                }
                ::_exit(prepared ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        };
        StagingStoppedAfter first(root.Folder().string(), steps, secondRun);
        ASSERT_TRUE(first.Prepare());
        WriteTree(first.StagingFolder(), kStaged);
        if (steps == 0)
            secondRun();
        EXPECT_TRUE(first.Commit()) << first.FailedPath() << ": " << std::strerror(first.Error());
        EXPECT_TRUE(ReadTree(root.Folder()) == expected);
    }
}

// Runs may unpack side by side, but only one puts its files into the folder at a time, from the
// start of its commit until it has ended: another run meeting it then moves nothing and knows
// why; once it has ended, the next run goes in.
TEST(DatabaseStagingTest, ARunThatFindsAnotherPuttingItsFilesInPlaceMovesNothing) {
    const Root root;
    const Tree secondFiles = {{"a.txt", "second a"}, {"sub/b.txt", "second b"}};
    // The second run from start to end; whether it put its files in place.
    const auto secondRun = [&](bool expectRefused) {
        const Tree before = ReadTree(root.Folder());
        TDatabaseStaging second(root.Folder().string());
        ASSERT_TRUE(second.Prepare());
        WriteTree(second.StagingFolder(), secondFiles);
        const bool committed = second.Commit();
        EXPECT_EQ(committed, !expectRefused);
        EXPECT_EQ(second.AnotherRunAtWork(), expectRefused);
        if (expectRefused) {
            EXPECT_EQ(ReadTree(root.Folder()), before);
        }
    };
    {
        StagingStoppedAfter first(root.Folder().string(), 2, [&] { secondRun(true); });
        ASSERT_TRUE(first.Prepare());
        WriteTree(first.StagingFolder(), kStaged);
        EXPECT_TRUE(first.Commit()) << first.FailedPath() << ": " << std::strerror(first.Error());
        Tree expected = kStaged;
        expected["sub/e.txt"] = "old e";
        expected["mine.txt"] = "mine";
        EXPECT_EQ(ReadTree(root.Folder()), expected);
        // Done, but not yet ended: its own folders are still to be cleared.
        secondRun(true);
    }
    secondRun(false);
    EXPECT_EQ(ReadTree(root.Folder())["a.txt"], "second a");
    for (const auto& entry : fs::directory_iterator(root.Folder()))
        EXPECT_NE(entry.path().filename().string().rfind(".dbi-", 0), 0u)
            << entry.path() << " was left behind";
}

// A pipe standing as a leftover plan is never opened to wait for a writer: it is set aside as
// any plan that cannot be followed. The run is bounded, so a hang shows as a failure.
TEST(DatabaseStagingTest, APlanThatIsAPipeIsSetAsideWithoutWaiting) {
    const Root root;
    const fs::path backup = root.Folder() / ".dbi-backup-left";
    WriteTree(backup, {{"a.txt", "the old a"}});
    ASSERT_EQ(::mkfifo((backup / "plan").c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        TDatabaseStaging next(root.Folder().string());
        ::_exit(next.Prepare() && next.SetAside().size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the run did not end by itself (signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_TRUE(ReadTree(root.Folder()) == kOld);
    int setAside = 0;
    for (const auto& entry : fs::directory_iterator(root.Folder()))
        if (entry.path().filename().string().starts_with(".dbi-refused-")) {
            ++setAside;
            EXPECT_EQ(ReadBytes(entry.path() / "a.txt"), "the old a");
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(entry.path() / "plan")));
        }
    EXPECT_EQ(setAside, 1);
}

// Another program takes the name of a file being replaced between the two moves of its step
// (the old file into the backup, the new one into its place), so neither the new file nor the
// old one can go there. The run fails and undoes the rest, the other program's file stays, and
// the old file stays in the backup, which the next start sets aside with it.
TEST(DatabaseStagingTest, ANameTakenBetweenTheMovesOfAReplacedFileKeepsTheOldFile) {
    if (const char* folder = std::getenv("DBI_TAKE_FOLDER")) {
        // The run itself, in the child with the name taker preloaded.
        TDatabaseStaging run(folder);
        ASSERT_TRUE(run.Prepare());
        WriteTree(run.StagingFolder(), kStaged);
        EXPECT_FALSE(run.Commit());
        EXPECT_EQ(run.Error(), EEXIST);
        return;
    }
    // The first step, and one after others were taken.
    for (const std::string target : {"a.txt", "sub/b.txt"}) {
        SCOPED_TRACE(target);
        const Root root;
        ASSERT_EQ(RunWithNameTaken(root.Folder(), fs::path(target).filename().string()), 0);
        const std::string old = kOld.at(target);
        EXPECT_EQ(ReadBytes(root.Folder() / target), "taken meanwhile");
        EXPECT_FALSE(WhereBytesAre(root.Folder(), old).empty()) << "the old file is lost";
        std::vector<std::string> aside;
        {
            TDatabaseStaging next(root.Folder().string());
            ASSERT_TRUE(next.Prepare());
            aside = next.SetAside();
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(fs::path(aside[0]) / target), old);
        Tree expected = kOld;
        expected[target] = "taken meanwhile";
        EXPECT_EQ(ReadTree(root.Folder()), expected);
    }
}

// A run killed once it had replaced a.txt; the user then saves their own a.txt, which the file
// system gives the inode number the run's file had. The next start takes it for the user's:
// it stays, and the old a.txt the backup holds is set aside with it.
TEST(DatabaseStagingTest, AFileTheUserSavedAtTheInodeOfAKilledRunsFileIsKept) {
    const Root root;
    KilledRun(root.Folder(), 1);
    const fs::path placed = root.Folder() / "a.txt";
    ASSERT_EQ(ReadBytes(placed), "new a");
    const uint64_t inode = Inode(placed);
    if (!SaveAgainAtTheSameInode(placed, "the user's a", inode)) {
        // A file system that never hands an inode number out again: the plan is made to name
        // the user's file by its inode instead, with the stamp of the run's.
        fs::path backup;
        for (const auto& entry : fs::directory_iterator(root.Folder()))
            if (entry.path().filename().string().starts_with(".dbi-backup-"))
                backup = entry.path();
        ASSERT_FALSE(backup.empty());
        std::string plan = ReadBytes(backup / "plan");
        const std::string was = '\0' + std::to_string(inode) + ':';
        const size_t at = plan.find(was);
        ASSERT_NE(at, std::string::npos);
        plan.replace(at, was.size(), '\0' + std::to_string(Inode(placed)) + ':');
        fs::remove(backup / "plan");
        WriteTree(backup, {{"plan", plan}});
        std::printf("the inode number was not handed out again: the plan names the new file\n");
    }
    std::vector<std::string> aside;
    {
        TDatabaseStaging next(root.Folder().string());
        ASSERT_TRUE(next.Prepare());
        aside = next.SetAside();
    }
    EXPECT_EQ(ReadBytes(placed), "the user's a");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(fs::path(aside[0]) / "a.txt"), "old a");
}

// The run's own undo when the file it put in place first is no longer its own (another was
// renamed over it) and a later step fails: that step's undo is refused, so the old file stays in
// the backup, which the next start sets aside; the file renamed over it stays too.
TEST(DatabaseStagingTest, AnUndoRefusedAtTheRunsFirstStepKeepsTheOldFile) {
    const Root root;
    {
        StagingStoppedAfter run(root.Folder().string(), 1, [&] {
            WriteTree(root.Folder(), {{"renamed.tmp", "renamed over"}});
            fs::rename(root.Folder() / "renamed.tmp", root.Folder() / "a.txt");
            // The next step makes the folder "new".
            WriteTree(root.Folder(), {{"new", "someone's new"}});
        });
        ASSERT_TRUE(run.Prepare());
        WriteTree(run.StagingFolder(), kStaged);
        EXPECT_FALSE(run.Commit());
        EXPECT_EQ(run.Error(), EEXIST);
    }
    EXPECT_FALSE(WhereBytesAre(root.Folder(), "old a").empty()) << "the old a.txt is lost";
    std::vector<std::string> aside;
    {
        TDatabaseStaging next(root.Folder().string());
        ASSERT_TRUE(next.Prepare());
        aside = next.SetAside();
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(fs::path(aside[0]) / "a.txt"), "old a");
    Tree expected = kOld;
    expected["a.txt"] = "renamed over";
    expected["new"] = "someone's new";
    EXPECT_EQ(ReadTree(root.Folder()), expected);
}

// The user saves their own sub/b.txt between the run's plan and its step, and the file system
// gives the new file the inode number of the one the plan saw: the run does not take it for that
// one. It fails without moving it, and undoes its other steps.
TEST(DatabaseStagingTest, AFileSavedAtTheInodeOfTheOneToBeReplacedIsNotReplaced) {
    bool same = false;
    for (int attempt = 0; attempt < 8 && !same; ++attempt) {
        const Root root;
        const fs::path file = root.Folder() / "sub/b.txt";
        StagingStoppedAfter run(root.Folder().string(), 1, [&] {
            same = SaveAgainAtTheSameInode(file, "the user's b", Inode(file));
        });
        ASSERT_TRUE(run.Prepare());
        WriteTree(run.StagingFolder(), kStaged);
        const bool committed = run.Commit();
        if (!same)
            continue;
        EXPECT_FALSE(committed);
        EXPECT_EQ(run.Error(), EBUSY);
        Tree expected = kOld;
        expected["sub/b.txt"] = "the user's b";
        EXPECT_EQ(ReadTree(root.Folder()), expected);
    }
    if (!same)
        GTEST_SKIP() << "the file system never handed the inode number out again";
}
