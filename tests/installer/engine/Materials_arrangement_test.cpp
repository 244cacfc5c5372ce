// The legacy layout's materials folder: pictures gathered at the top, emptied sub-folders gone,
// everything else where it was.
#include "InstallTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace installtest;

namespace {

// Each test gets a fresh rig and its own Kamien folder under program/DB_MATERIALS. Arrange hands
// that folder to the engine with a trailing slash. It reports only success or failure; the cause
// of a failure is read afterwards through LastArrangeFailure.
class MaterialsTest : public ::testing::Test {
protected:
    EngineRig rig;
    fs::path folder;

    void SetUp() override {
        rig.Start();
        // The folder is not created here: each test makes it by writing its own tree into it, so
        // its contents are exactly what the test wrote.
        folder = rig.Path("program/DB_MATERIALS/Kamien");
    }
    bool Arrange() {
        return rig.Engine().FileOps().ArrangeMaterialsFolder(UnicodeString(folder.string() + "/"));
    }
};

} // namespace

// Worked case: a/1.jpg, b/c/d/2.jpg and e/3.jpg move to the top. So does g/xjpg, whose name only
// ends in jpg. Upper.JPG and long.jpeg stay in f, so the test expects a case-sensitive match on
// the ending jpg. The INI is left as it is.
TEST_F(MaterialsTest, GathersNestedPicturesAndRemovesOnlyFoldersLeftEmpty) {
    WriteTree(folder, {{"Kamien.ini", "[info]\r\nBAZA=Inna nazwa\r\n"},
                       {"top.jpg", "top"},
                       {"a/1.jpg", "one"},
                       {"b/c/d/2.jpg", "two"},
                       {"e/3.jpg", "three"},
                       {"e/sheet.pdf", "pdf"},
                       {"f/Upper.JPG", "upper"},
                       {"f/long.jpeg", "jpeg"},
                       {"g/xjpg", "x"}});
    // This branch holds no file at all. It must disappear along with the folders emptied by the
    // moves.
    fs::create_directories(folder / "empty/nested");
    EXPECT_TRUE(Arrange());
    EXPECT_FALSE(rig.Engine().FileOps().LastArrangeFailure());
    EXPECT_EQ(ReadTree(folder), (Tree{{"Kamien.ini", "[info]\r\nBAZA=Inna nazwa\r\n"},
                                      {"top.jpg", "top"},
                                      {"1.jpg", "one"},
                                      {"2.jpg", "two"},
                                      {"3.jpg", "three"},
                                      {"xjpg", "x"},
                                      {"e/sheet.pdf", "pdf"},
                                      {"f/Upper.JPG", "upper"},
                                      {"f/long.jpeg", "jpeg"}}));
    // a, b and g are empty once their pictures have left, and empty never held a file. e keeps
    // sheet.pdf and f keeps its two unmatched pictures, so both remain.
    for (const char* gone : {"a", "b", "g", "empty"})
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    // The folder keeps its name whatever its INI calls the database.
    EXPECT_FALSE(fs::exists(rig.Path("program/DB_MATERIALS/Inna nazwa")));
    EXPECT_FALSE(fs::exists(folder / "Inna nazwa"));
}

// Both copies want the one top name p.jpg. Either may win, but exactly one file must be left:
// nothing partial, and neither a nor b, since they are emptied.
TEST_F(MaterialsTest, SameNameFromTwoFoldersLeavesTheLastCopied) {
    WriteTree(folder, {{"a/p.jpg", "from a"}, {"b/p.jpg", "from b"}});
    EXPECT_TRUE(Arrange());
    const Tree after = ReadTree(folder);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after.at("p.jpg") == "from a" || after.at("p.jpg") == "from b");
}

// The blocked picture stays in a, so a is not removed. q.jpg still moves, so the arrangement goes
// on past a failure and reports it only at the end.
TEST_F(MaterialsTest, APictureThatCannotMoveUpStaysAndFailsTheArrangementWithItsCause) {
    // A folder standing where the picture should go; the other picture still moves up.
    WriteTree(folder, {{"a/p.jpg", "picture"}, {"b/q.jpg", "other"}});
    WriteTree(folder / "p.jpg", {{"inside.txt", "keeps the folder"}});
    EXPECT_FALSE(Arrange());
    EXPECT_EQ(ReadTree(folder), (Tree{{"a/p.jpg", "picture"},
                                      {"q.jpg", "other"},
                                      {"p.jpg/inside.txt", "keeps the folder"}}));
    // The recorded cause names the blocked destination rather than the source. Its system error is
    // the text of EISDIR.
    const TInstallFailure& failure = rig.Engine().FileOps().LastArrangeFailure();
    EXPECT_EQ(failure.kind, TInstallFailureKind::WriteFailed);
    EXPECT_EQ(failure.path.ToUtf8(), (folder / "p.jpg").string());
    EXPECT_EQ(failure.systemError.ToUtf8(), std::strerror(EISDIR));
    // The next arrangement starts afresh.
    fs::remove_all(folder / "p.jpg");
    // With the blocking folder gone, a second run succeeds and clears the earlier failure record,
    // so the failure does not carry over from one run to the next.
    EXPECT_TRUE(Arrange());
    EXPECT_FALSE(rig.Engine().FileOps().LastArrangeFailure());
    EXPECT_EQ(ReadBytes(folder / "p.jpg"), "picture");
}

// Neither symbolic link is entered. far.jpg is not moved, and elsewhere/empty/nested is not
// removed. sub keeps its inner link after s.jpg leaves, so sub is not empty and stays. The plain
// empty folder still goes.
TEST_F(MaterialsTest, FolderWithoutFilesStaysAndLinksAreNotFollowed) {
    fs::create_directories(folder / "empty");
    WriteTree(rig.Path("elsewhere"), {{"far.jpg", "far"}});
    fs::create_directories(rig.Path("elsewhere/empty/nested"));
    fs::create_directory_symlink(rig.Path("elsewhere"), folder / "link");
    WriteTree(folder, {{"sub/s.jpg", "s"}});
    fs::create_directory_symlink(rig.Path("elsewhere"), folder / "sub/inner-link");
    EXPECT_TRUE(Arrange());
    EXPECT_TRUE(fs::is_directory(rig.Path("elsewhere/empty/nested")));
    EXPECT_EQ(ReadBytes(folder / "s.jpg"), "s");
    EXPECT_TRUE(fs::is_symlink(folder / "sub/inner-link"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder / "empty"));
    EXPECT_FALSE(fs::exists(folder / "far.jpg"));
    EXPECT_EQ(ReadBytes(rig.Path("elsewhere/far.jpg")), "far");
}

// Hidden folders are walked like any other: the picture in .hidden/deep moves up, and .empty is
// removed. Named pipes ending in .jpg are never moved, whether at the top or in sub.
TEST_F(MaterialsTest, HiddenEmptyFoldersGoAndPipesStayUnopened) {
    WriteTree(folder, {{".hidden/deep/p.jpg", "hidden picture"}, {".keep/notes.txt", "notes"}});
    fs::create_directories(folder / ".empty/nested");
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    fs::create_directories(folder / "sub");
    ASSERT_EQ(::mkfifo((folder / "sub/pipe.jpg").c_str(), 0600), 0);
    // Were the pipe in "sub" opened, the arrangement would wait for a writer for ever.
    EXPECT_TRUE(Arrange());
    EXPECT_EQ(ReadTree(folder), (Tree{{"p.jpg", "hidden picture"}, {".keep/notes.txt", "notes"}}));
    EXPECT_FALSE(fs::exists(folder / ".hidden"));
    EXPECT_FALSE(fs::exists(folder / ".empty"));
    EXPECT_TRUE(fs::is_fifo(folder / "sub/pipe.jpg"));
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.jpg"));
}

// One link is planted under the part-file name ~1.jpg.part and one at the final name 2.jpg. Both
// targets must keep their text, and 2.jpg must end as a regular file holding the moved picture.
TEST_F(MaterialsTest, LinksPlantedWhereThePicturesAreWrittenAreNeverWrittenThrough) {
    WriteTree(folder, {{"a/1.jpg", "one"}, {"b/2.jpg", "two"}});
    const Tree victims = {{"victim1", "victim one"}, {"victim2", "victim two"}};
    WriteTree(rig.Path("elsewhere"), victims);
    // One link where the copy used to grow, one at the final name.
    fs::create_symlink(rig.Path("elsewhere/victim1"), folder / "~1.jpg.part");
    fs::create_symlink(rig.Path("elsewhere/victim2"), folder / "2.jpg");
    EXPECT_TRUE(Arrange());
    EXPECT_EQ(ReadTree(rig.Path("elsewhere")), victims);
    EXPECT_EQ(ReadBytes(folder / "1.jpg"), "one");
    EXPECT_FALSE(fs::is_symlink(folder / "2.jpg"));
    EXPECT_EQ(ReadBytes(folder / "2.jpg"), "two");
    // The planted link stays: the engine removes only what it made.
    EXPECT_TRUE(fs::is_symlink(folder / "~1.jpg.part"));
    fs::remove(folder / "~1.jpg.part");
    EXPECT_TRUE(NoPartialFiles(folder));
}

// The arrangement also runs when a MATERIALS database is installed from the bundle. Pictures
// nested under tex reach the top, and tex is removed. docs/info.pdf, which is not a picture, stays
// in docs.
TEST(MaterialsLegacyInstall, MaterialsDatabaseArrivesWithItsPicturesSideBySide) {
    EngineRig rig;
    const Tree files = {{"Kamien.ini", "[info]\r\nBAZA=Kamien\r\n"},
                        {"tex/granite.jpg", "granite"},
                        {"tex/marble/m.jpg", "marble"},
                        {"docs/info.pdf", "info"}};
    rig.bundle.AddPair(
        1, SizedIni("BAZA=Kamien\r\n", "TYPE=MATERIALS\r\nTARGETNAME=Kamien\r\n", files),
        Pack7z(files));
    TDoDbInstallThings& engine = rig.Start();
    const std::string program = rig.Path("program");
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    ASSERT_TRUE(engine.InstallDatabases(UnicodeString(program), nullptr, nullptr, nullptr, true));
    EXPECT_EQ(ReadTree(program + "/DB_MATERIALS/Kamien"),
              (Tree{{"Kamien.ini", "[info]\r\nBAZA=Kamien\r\n"},
                    {"granite.jpg", "granite"},
                    {"m.jpg", "marble"},
                    {"docs/info.pdf", "info"}}));
    EXPECT_FALSE(fs::exists(program + "/DB_MATERIALS/Kamien/tex"));
}

namespace {

// A folder named like a picture stands in the way of the arrangement: in the materials folder
// already, or carried by the archive itself.
struct BlockedCase {
    // Used as the printed parameter and as the suffix of each test instance's name.
    const char* name;
    Tree installed; // the folder's files besides the earlier copy
    Tree carried;   // the archive's files besides the new copy
};

// Lets the test framework show the case's name instead of its raw bytes when an assertion fails.
void PrintTo(const BlockedCase& c, std::ostream* out) {
    *out << c.name;
}

class MaterialsBlockedTest : public ::testing::TestWithParam<BlockedCase> {};

} // namespace

TEST_P(MaterialsBlockedTest, AFailedArrangementFailsTheDatabaseAndKeepsTheEarlierCopyWhole) {
    const BlockedCase& c = GetParam();
    EngineRig rig;
    Tree carried = {{"Kamien.ini", "[info]\r\nBAZA=Kamien\r\nDATA=2024-05-01\r\n"},
                    {"s1/a.jpg", "new a"},
                    {"s1/b.jpg", "new b"},
                    {"docs/info.pdf", "new info"}};
    // insert keeps existing keys. The cases add only a.jpg/notes.txt, which clashes with no base
    // entry.
    carried.insert(c.carried.begin(), c.carried.end());
    rig.bundle.AddPair(
        1, SizedIni("BAZA=Kamien\r\n", "TYPE=MATERIALS\r\nTARGETNAME=Kamien\r\n", carried),
        Pack7z(carried));
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    const fs::path folder = program / "DB_MATERIALS/Kamien";
    Tree earlier = {{"Kamien.ini", "[info]\r\nBAZA=Kamien\r\nDATA=2020-01-01\r\n"},
                    {"b.jpg", "old b"},
                    {"docs/info.pdf", "old info"}};
    earlier.insert(c.installed.begin(), c.installed.end());
    WriteTree(folder, earlier);

    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_FALSE(
        engine.InstallDatabases(UnicodeString(program.string()), nullptr, nullptr, nullptr, true));
    const TInstallFailure& failure = engine.LastFailure();
    EXPECT_EQ(failure.kind, TInstallFailureKind::WriteFailed);
    EXPECT_EQ(failure.database.ToUtf8(), "Kamien");
    EXPECT_EQ(failure.path.ToUtf8(), (folder / "a.jpg").string());
    EXPECT_EQ(failure.systemError.ToUtf8(), std::strerror(EISDIR));
    const std::vector<std::string> log = rig.InstallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "The Kamien database could not be installed"),
              log.end());
    EXPECT_EQ(ReadTree(folder), earlier);
    // rfind with position 0 is a starts-with test. No entry of the folder may begin with .dbi-
    // after the failed install.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(".dbi-", 0), 0u) << entry.path();
}

// The third argument names each instance after its case, so the suite runs
// FolderInTheMaterialsFolder and FolderInTheArchive.
INSTANTIATE_TEST_SUITE_P(
    Blocked, MaterialsBlockedTest,
    ::testing::Values(BlockedCase{"FolderInTheMaterialsFolder", {{"a.jpg/notes.txt", "notes"}}, {}},
                      BlockedCase{"FolderInTheArchive", {}, {{"a.jpg/notes.txt", "carried"}}}),
    [](const auto& info) { return std::string(info.param.name); });
