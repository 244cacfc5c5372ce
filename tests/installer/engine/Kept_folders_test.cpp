// What the installation log says of a database folder's earlier files once a run's steps were
// undone is what the undo reports, for each way an undo can end: every file back (also when a
// step of the run's own could not be undone); a file that cannot go back (someone's file took its
// name) kept, with the folder that keeps it named; an ended run undone to its end, told with no
// folder; an ended run's backup that was followed to its end but held other files, or could not
// be followed, set aside and named, with what it holds. The engine says the same in its log and
// keeps the folders for the wizard.
#include "InstallTestSupport.h"

#include "installer/engine/Database_staging.h"
#include "installer/engine/Kept_folders.h"

#include <cerrno>
#include <functional>
#include <sys/stat.h>

using namespace installtest;

// Named, not anonymous: the test files are compiled together in batches.
namespace keptfolderstest {

const Tree kKeptOld = {{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"mine.txt", "mine"}};
// Sorted steps: a.txt, sub/b.txt.
const Tree kKeptStaged = {{"a.txt", "new a"}, {"sub/b.txt", "new b"}};

std::string Line(const UnicodeString& text) {
    return text.ToUtf8();
}

// The folder the log line names after "kept in the folder ", up to the next ':' or ';'.
std::string NamedFolder(const std::string& line) {
    const std::string keptIn = "kept in the folder ";
    const size_t at = line.find(keptIn);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + keptIn.size();
    return line.substr(start, line.find_first_of(":;", start) - start);
}

class KeptFoldersTest : public ::testing::Test {
protected:
    KeptFoldersTest() { WriteTree(Folder(), kKeptOld); }
    fs::path Folder() const { return scratch_.Path() / "db"; }
    // A commit whose second step fails (a link stands where the sub-folder was), after
    // `between` has run once the first step (a.txt replaced) was taken.
    void FailedCommit(TDatabaseStaging::TKept& undone, std::string& line,
                      const std::function<void()>& between) {
        StagingStoppedAfter run(Folder().string(), 1, [&] {
            between();
            fs::rename(Folder() / "sub", scratch_.Path() / "sub-aside");
            fs::create_directory_symlink(scratch_.Path(), Folder() / "sub");
        });
        ASSERT_TRUE(run.Prepare());
        WriteTree(run.StagingFolder(), kKeptStaged);
        ASSERT_FALSE(run.Commit());
        undone = run.Undone();
        const bool allBack = undone.folder.empty();
        const TKeptFolder kept = KeptFolderOf(u"Duza", undone);
        line = Line(CommitFailureLine(UnicodeString::FromUtf8(run.FailedPath()),
                                      u"Too many levels of symbolic links",
                                      allBack ? nullptr : &kept));
        // The sub-folder comes back for what follows.
        fs::remove(Folder() / "sub");
        fs::rename(scratch_.Path() / "sub-aside", Folder() / "sub");
    }
    // The next start's undo: the kept folders it reports.
    std::vector<TDatabaseStaging::TKept> NextStart() const {
        TDatabaseStaging next(Folder().string());
        EXPECT_TRUE(next.Prepare());
        return next.KeptByEndedRuns();
    }

    ScratchFolder scratch_;
};

} // namespace keptfolderstest

using namespace keptfolderstest;

TEST_F(KeptFoldersTest, ACommitUndoneWholeSaysTheEarlierFilesAreBack) {
    TDatabaseStaging::TKept undone;
    std::string line;
    FailedCommit(undone, line, [] {});
    EXPECT_TRUE(undone.folder.empty());
    EXPECT_TRUE(line.ends_with(": Too many levels of symbolic links; the database's earlier files "
                               "are back"))
        << line;
    EXPECT_EQ(ReadTree(Folder()), kKeptOld);
    EXPECT_TRUE(NextStart().empty());
}

// Someone's own a.txt takes the name of the run's new one: the undo cannot put the old one back
// without deleting it. The line names the file and the run's backup folder that keeps it, and
// the next start, which cannot put it back either, sets that folder aside and names it.
TEST_F(KeptFoldersTest, AFileThatCannotGoBackIsNamedWithTheFolderThatKeepsIt) {
    TDatabaseStaging::TKept undone;
    std::string line;
    FailedCommit(undone, line, [&] {
        WriteTree(scratch_.Path(), {{"theirs.txt", "someone's a"}});
        fs::rename(scratch_.Path() / "theirs.txt", Folder() / "a.txt");
    });
    EXPECT_FALSE(undone.followed);
    EXPECT_FALSE(undone.setAside);
    EXPECT_EQ(undone.files, std::vector<std::string>{"a.txt"});
    const std::string folder = NamedFolder(line);
    EXPECT_EQ(folder, undone.folder) << line;
    EXPECT_TRUE(fs::path(folder).filename().string().starts_with(".dbi-backup-")) << line;
    EXPECT_EQ(fs::path(folder).parent_path(), Folder());
    EXPECT_NE(line.find("; not every earlier file of the database is back: a.txt kept in the "
                        "folder " +
                        folder +
                        "; the next installation into the database's folder puts them back, or "
                        "sets that folder aside if it cannot"),
              std::string::npos)
        << line;
    EXPECT_EQ(ReadBytes(fs::path(folder) / "a.txt"), "old a");
    Tree expected = kKeptOld;
    expected["a.txt"] = "someone's a";
    EXPECT_EQ(ReadTree(Folder()), expected);

    const std::vector<TDatabaseStaging::TKept> kept = NextStart();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].setAside);
    EXPECT_FALSE(kept[0].followed);
    const std::string ended = Line(EndedRunLine(KeptFolderOf(u"Duza", kept[0])));
    EXPECT_EQ(NamedFolder(ended), kept[0].folder) << ended;
    EXPECT_TRUE(fs::path(kept[0].folder).filename().string().starts_with(".dbi-refused-"));
    EXPECT_NE(ended.find("could not be undone to its end"), std::string::npos) << ended;
    EXPECT_TRUE(ended.ends_with(": a.txt; no installation reads that folder again: take from it "
                                "what you need, then delete it"))
        << ended;
    EXPECT_EQ(ReadBytes(fs::path(kept[0].folder) / "a.txt"), "old a");
    EXPECT_EQ(ReadTree(Folder()), expected);
}

// An ended run's plan followed to its end brings every earlier file back; its backup is kept
// only for a file the plan does not name, and the line says the earlier files are back.
TEST_F(KeptFoldersTest, ABackupKeptOnlyForFilesItsPlanDoesNotNameSaysTheEarlierFilesAreBack) {
    const fs::path backup = Folder() / ".dbi-backup-left";
    WriteTree(backup, {{"notes/x.txt", "found in the backup"}});
    WriteTree(backup,
              {{"plan", PlanRecord('b', backup.filename().string(), "", Inode(backup), 0)}});
    const std::vector<TDatabaseStaging::TKept> kept = NextStart();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].followed);
    const std::string line = Line(EndedRunLine(KeptFolderOf(u"Duza", kept[0])));
    EXPECT_EQ(line, "An installation that had ended before its time was undone and the "
                    "database's earlier files are back; its backup folder also held files it had "
                    "not put there: notes/x.txt kept in the folder " +
                        kept[0].folder +
                        "; no installation reads that folder again: take from it what you need, "
                        "then delete it");
    EXPECT_EQ(line.find("could not be followed"), std::string::npos);
    EXPECT_EQ(ReadBytes(fs::path(kept[0].folder) / "notes/x.txt"), "found in the backup");
    EXPECT_EQ(ReadTree(Folder()), kKeptOld);
}

// The run makes the folder "new" and adds new/d.txt; someone then puts a link at "new" (the
// run's folder moved away) and at "sub", where the next step fails. The undo cannot remove the
// run's folder or file through the link, but no earlier file was ever moved: every earlier file
// is back, and the line says so, naming no folder; the backup, holding only its plan, goes with
// the run, and the next start has nothing to set aside.
TEST_F(KeptFoldersTest, AnUndoThatKeepsNoFileSaysTheEarlierFilesAreBack) {
    {
        // Sorted steps: new, new/d.txt, sub, sub/b.txt.
        StagingStoppedAfter run(Folder().string(), 2, [&] {
            fs::rename(Folder() / "new", scratch_.Path() / "new-aside");
            fs::create_directory_symlink(scratch_.Path(), Folder() / "new");
            fs::rename(Folder() / "sub", scratch_.Path() / "sub-aside");
            fs::create_directory_symlink(scratch_.Path(), Folder() / "sub");
        });
        ASSERT_TRUE(run.Prepare());
        WriteTree(run.StagingFolder(), {{"new/d.txt", "new d"}, {"sub/b.txt", "new b"}});
        ASSERT_FALSE(run.Commit());
        EXPECT_TRUE(run.Undone().folder.empty()) << run.Undone().folder;
    }
    fs::remove(Folder() / "new");
    fs::remove(Folder() / "sub");
    fs::rename(scratch_.Path() / "sub-aside", Folder() / "sub");
    EXPECT_EQ(ReadTree(Folder()), kKeptOld);
    EXPECT_TRUE(NextStart().empty());
    for (const auto& entry : fs::directory_iterator(Folder()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".dbi-")) << entry.path();
}

// The next start tells of every ended run it undid: one undone to its end with nothing left is
// named without a folder, and its line says the earlier files are back; one whose plan could not
// be followed and whose backup holds nothing but that plan keeps it set aside, and its line says
// what is true of it, naming no file as kept.
TEST_F(KeptFoldersTest, TheNextStartTellsOfEveryEndedRunItUndid) {
    const fs::path backup = Folder() / ".dbi-backup-left";
    fs::create_directory(backup);
    WriteTree(backup,
              {{"plan", PlanRecord('b', backup.filename().string(), "", Inode(backup), 0)}});
    std::vector<TDatabaseStaging::TKept> kept = NextStart();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].folder.empty());
    EXPECT_TRUE(kept[0].followed);
    EXPECT_FALSE(fs::exists(backup));
    const TKeptFolder undone = KeptFolderOf(u"Duza", kept[0]);
    EXPECT_TRUE(undone.earlierFilesBack);
    EXPECT_FALSE(undone.putBackByNextRun);
    EXPECT_EQ(Line(EndedRunLine(undone)), "An installation that had ended before its time was "
                                          "undone and the database's earlier files are back");

    // A plan bound to another folder is not followed.
    fs::create_directory(backup);
    WriteTree(backup, {{"plan", PlanRecord('b', "sub", "", Inode(Folder() / "sub"), 0)}});
    kept = NextStart();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0].followed);
    EXPECT_TRUE(kept[0].setAside);
    EXPECT_TRUE(kept[0].files.empty());
    const std::string line = Line(EndedRunLine(KeptFolderOf(u"Duza", kept[0])));
    EXPECT_EQ(line, "An installation that had ended before its time could not be undone to its "
                    "end: files it had added may remain in the database's folder; none of the "
                    "database's earlier files was left in its backup folder, which holds only its "
                    "record of what it did, kept in the folder " +
                        kept[0].folder + "; no installation reads that folder again: delete it");
    EXPECT_TRUE(fs::exists(fs::path(kept[0].folder) / "plan"));
    EXPECT_EQ(ReadTree(Folder()), kKeptOld);
}

// A folder of many files is named by its first few.
TEST(KeptFilesText, NamesTheFirstFewFilesAndCountsTheRest) {
    EXPECT_EQ(Line(KeptFilesText({u"a.txt"})), "a.txt");
    EXPECT_EQ(Line(KeptFilesText({u"1", u"2", u"3", u"4", u"5"})), "1, 2, 3, 4, 5");
    EXPECT_EQ(Line(KeptFilesText({u"1", u"2", u"3", u"4", u"5", u"6", u"7"})),
              "1, 2, 3, 4, 5 and 2 more");
}

// The engine logs where an ended run's backup went and keeps it for the wizard: followed or not,
// with the files it holds.
TEST(KeptFoldersEngineTest, TheEngineLogsAndKeepsEachFolderSetAside) {
    EngineRig rig;
    rig.bundle.AddPair(1, DatabaseIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n"),
                       Pack7z(Tree{{"a.txt", "new a"}}));
    TDoDbInstallThings& engine = rig.Start();
    const fs::path folder = rig.Path("program/dodatki/Duza");
    WriteTree(folder / ".dbi-backup-left", {{"plan", "damaged"}, {"a.txt", "the old a"}});
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_TRUE(engine.InstallDatabases(UnicodeString(rig.Path("program")), nullptr, nullptr,
                                        nullptr, false));
    ASSERT_EQ(engine.KeptFolders().size(), 1u);
    const TKeptFolder& kept = engine.KeptFolders()[0];
    EXPECT_EQ(kept.database.ToUtf8(), "Duza");
    EXPECT_FALSE(kept.earlierFilesBack);
    EXPECT_FALSE(kept.putBackByNextRun);
    EXPECT_EQ(fs::path(kept.folder.ToUtf8()).parent_path(), folder);
    ASSERT_EQ(kept.files.size(), 1u);
    EXPECT_EQ(kept.files[0].ToUtf8(), "a.txt");
    EXPECT_EQ(ReadBytes(fs::path(kept.folder.ToUtf8()) / "a.txt"), "the old a");
    bool logged = false;
    for (const std::string& line : rig.InstallLog())
        logged |= line == Line(EndedRunLine(kept));
    EXPECT_TRUE(logged);
    // The next installation has nothing to say of it: it is the user's now.
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_TRUE(engine.InstallDatabases(UnicodeString(rig.Path("program")), nullptr, nullptr,
                                        nullptr, false));
    EXPECT_TRUE(engine.KeptFolders().empty());

    // An ended run undone to its end is told too, without a folder: its files are gone.
    const fs::path backup = folder / ".dbi-backup-left";
    fs::create_directory(backup);
    WriteTree(backup,
              {{"plan", PlanRecord('b', backup.filename().string(), "", Inode(backup), 0)}});
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_TRUE(engine.InstallDatabases(UnicodeString(rig.Path("program")), nullptr, nullptr,
                                        nullptr, false));
    ASSERT_EQ(engine.KeptFolders().size(), 1u);
    const TKeptFolder& undone = engine.KeptFolders()[0];
    EXPECT_EQ(undone.database.ToUtf8(), "Duza");
    EXPECT_TRUE(undone.folder.IsEmpty());
    EXPECT_TRUE(undone.earlierFilesBack);
    logged = false;
    for (const std::string& line : rig.InstallLog())
        logged |= line == "An installation that had ended before its time was undone and the "
                          "database's earlier files are back";
    EXPECT_TRUE(logged);
}

// A database folder replaced whole has its working folders beside it: an ended run's backup met
// there is named where it was set aside, beside the database folder, not in it.
TEST_F(KeptFoldersTest, ABackupSetAsideBesideAFolderReplacedWholeIsNamedWhereItIs) {
    const fs::path backup = Folder() / ".dbi-backup-left";
    WriteTree(backup, {{"plan", "damaged"}, {"a.txt", "an earlier a"}});
    TDatabaseStaging run((Folder() / "DB03FULL").string(), true);
    ASSERT_TRUE(run.Prepare());
    ASSERT_EQ(run.KeptByEndedRuns().size(), 1u);
    const std::string folder = run.KeptByEndedRuns()[0].folder;
    ASSERT_EQ(run.SetAside(), std::vector<std::string>{folder});
    EXPECT_EQ(fs::path(folder).parent_path(), Folder());
    EXPECT_EQ(ReadBytes(fs::path(folder) / "a.txt"), "an earlier a");
}
