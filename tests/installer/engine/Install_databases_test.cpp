// The two steps of an installation, archive copies and unpacking, checked against the 7z
// command's unpacking of the same archives into the folders each database belongs in.
#include "InstallTestSupport.h"

#include "scene/controls/Sg_progressbar.h"
#include "scene/core/Sg_objects_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace installtest;

namespace {

// Builds a database INI whose info section has BAZA and a fixed DATA, and whose install section
// has TYPE, TARGETNAME, TARGETSIZE and FORMATFDB=0, each line ended by CRLF; an empty baza or
// target is still written, as a key with no value.
std::string Ini(const std::string& baza, const std::string& type, const std::string& target,
                int64_t size) {
    return DatabaseIni("BAZA=" + baza + "\r\nDATA=2024-05-06\r\n",
                       "TYPE=" + type + "\r\nTARGETNAME=" + target +
                           "\r\nTARGETSIZE=" + std::to_string(size) + "\r\nFORMATFDB=0\r\n");
}

// Exact whole-line match: a log line that merely contains the text does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One carried database: its INI fields, its files, and where it must land (relative to the
// program folder) in each layout.
struct Carried {
    std::string baza, type, targetName;
    Tree files;
    // The expected folder, relative to the program folder, in the normal and the legacy layout;
    // the reference unpacking goes there.
    std::string normalFolder, legacyFolder;
};

// Five databases, one for each layout rule: a tiles target whose name adds no folder, an interior
// one under dodatki, cabinets at the top, walls whose legacy folder is named by BAZA, and a
// DB_MATERIALS entry with neither name, whose legacy folder is named after its archive resource.
const std::vector<Carried> kCatalogue = {
    {"Kafle", "TILES", "Kafle.mdb",
     Tree{{"Kafle.mdb", std::string(5000, 'm')},
          {"Kafle.ini", "[info]\r\nBAZA=Kafle\r\n"},
          {"Kafle/k1.txt", "tile"}},
     "Plytki", "Plytki"},
    {"Meble", "INTERIOR", "Meble", Tree{{"Meble.ini", "x"}, {"Kuchnia/stol.txt", "table"}},
     "dodatki/Meble", "dodatki/Meble"},
    {"Szafki", "CABINETS", "Szafki", Tree{{"s.txt", std::string(70000, 's')}}, "Szafki", "Szafki"},
    {"Cegly", "WALLS", "", Tree{{"cegla.txt", "brick"}, {"sub/c2.txt", "brick 2"}}, "WALLS",
     "WALLS/Cegly"},
    {"", "DB_MATERIALS", "", Tree{{"m.txt", "material"}}, "DB_MATERIALS", "DB_MATERIALS/DB05FULL"},
};

// Each test gets its own rig; archives holds the packed bytes in the order Carry added them.
class InstallTest : public ::testing::Test {
protected:
    EngineRig rig;
    std::vector<std::string> archives;

    // Pairs are numbered from 1 in list order, each archive is packed encrypted and its TARGETSIZE
    // is the tree's byte total, so archives[i] matches list[i].
    void Carry(const std::vector<Carried>& list) {
        int n = 0;
        for (const Carried& db : list) {
            archives.push_back(Pack7z(db.files));
            rig.bundle.AddPair(++n, Ini(db.baza, db.type, db.targetName, TreeSize(db.files)),
                               archives.back());
        }
    }
    std::string Program() const { return rig.Path("program"); }
};

} // namespace

// The parameter is the legacy flag passed to InstallDatabases: false for the normal layout, true
// for the legacy one.
class InstallLayoutTest : public InstallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InstallLayoutTest, InstalledTreeEqualsTheReferenceUnpackingAndTheBlocksEndAtTheSums) {
    const bool legacy = GetParam();
    Carry(kCatalogue);
    // What the user had stays beside the new files.
    WriteTree(Program(), {{"dodatki/Meble/mine.txt", "user file"}, {"Plytki/Kafle.mdb", "old"}});
    const fs::path reference = rig.Path("reference");
    // The reference holds the user's file but not the old Kafle.mdb, because the unpacking below
    // writes the new one in its place.
    WriteTree(reference, {{"dodatki/Meble/mine.txt", "user file"}});
    // 7z unpacks each archive into the folder its database must land in under the chosen layout,
    // building the tree the engine must reproduce.
    for (size_t i = 0; i < kCatalogue.size(); ++i)
        Unpack7z(archives[i],
                 reference / (legacy ? kCatalogue[i].legacyFolder : kCatalogue[i].normalFolder));

    TDoDbInstallThings& engine = rig.Start();
    ASSERT_EQ(engine.GetDatabaseCount(), 5);
    TsgProgressBar mainBar(nullptr), subBar(nullptr);
    TsgText status(nullptr);
    int64_t archiveBytes = 0;
    for (const std::string& a : archives)
        archiveBytes += static_cast<int64_t>(a.size());
    // The total is the sum of the packed archive sizes, not of the trees they hold.
    EXPECT_EQ(engine.GetTotalArchiveSize(), archiveBytes);

    ASSERT_TRUE(engine.ExtractArchives(&mainBar, &subBar, &status));
    // After the copies the scale is the copied bytes over two fifths: 1000 bytes give a total of
    // 2500 with 1000 done, the 40 percent checked next.
    EXPECT_EQ(BlockTotal(), StepScale(archiveBytes, kCopyFifths));
    EXPECT_EQ(BlockDone(), archiveBytes);
    EXPECT_EQ(BlockPercent(), 40);
    EXPECT_EQ(mainBar.Value(), static_cast<float>(archiveBytes));
    // The status keeps the text of the last archive copied, the DB_MATERIALS one, named by its
    // type's text because it has no BAZA or TARGETNAME.
    EXPECT_EQ(status.Text().ToUtf8(),
              "Copying the archive of: The Materials and textures database");

    ASSERT_TRUE(
        engine.InstallDatabases(UnicodeString(Program()), &mainBar, &subBar, &status, legacy));
    // An empty diff means the program folder holds exactly the reference: new files in place, the
    // old Kafle.mdb replaced and the user's file kept.
    EXPECT_EQ(DiffTrees(reference, Program()), "");
    EXPECT_TRUE(NoPartialFiles(Program()));
    // The archive copies are removed once the installation ends.
    EXPECT_FALSE(fs::exists(rig.machine.ExtractionFolder()));

    const int64_t required = engine.GetRequiredDiskSpace();
    // The unpacking rescales to the required bytes over three fifths, with the copies' two fifths
    // of that scale counted as done before it. 900 bytes give a scale of 1500, a share of 600 and
    // 1500 done at the end; 1000 bytes give 1666, 666 and 1666, the integer division making them
    // meet.
    const int64_t scale = StepScale(required, kUnpackFifths);
    EXPECT_EQ(BlockTotal(), scale);
    EXPECT_EQ(BlockDone(), CopiesShare(scale) + required);
    EXPECT_EQ(mainBar.Value(), static_cast<float>(CopiesShare(scale) + required));
    EXPECT_EQ(subBar.Value(), subBar.Max());
    // A database without BAZA or TARGETNAME is shown by its type's name, as the texts give it;
    // the log names it as its INI does, by an empty name.
    EXPECT_EQ(BlockStatus(), "Installation of The Materials and textures database");
    EXPECT_TRUE(Contains(rig.InstallLog(), "Installing the database: "));
    EXPECT_TRUE(Contains(rig.InstallLog(), "The  database installed"));
    // The legacy resource name is not used as the database's name in the log.
    EXPECT_FALSE(Contains(rig.InstallLog(), "Installing the database: DB05FULL"));

    const std::vector<std::string> log = rig.InstallLog();
    for (const char* name : {"Kafle", "Meble", "Szafki", "Cegly"}) {
        EXPECT_TRUE(Contains(log, std::string("The ") + name + " database archive extracted"));
        EXPECT_TRUE(Contains(log, std::string("The ") + name + " database installed"));
    }
    // The folders recorded for the compatibility pass, as the layout table writes them.
    const auto catalogue = engine.GetCatalogue();
    // Folders taken from TARGETNAME or from the type end in a slash; a legacy folder named by BAZA
    // does not.
    EXPECT_EQ(catalogue.at(dtTiles)[0].installedFolder.ToUtf8(), Program() + "/Plytki/");
    EXPECT_EQ(catalogue.at(dtWalls)[0].installedFolder.ToUtf8(),
              Program() + (legacy ? "/WALLS/Cegly" : "/WALLS/"));
    // The copy is named after TARGETNAME with its extension replaced by .7z; an entry without a
    // target name gets DB and its position in the walk.
    EXPECT_EQ(catalogue.at(dtTiles)[0].archivePath.ToUtf8(),
              rig.machine.ExtractionFolder() + "/Kafle.7z");
    EXPECT_EQ(catalogue.at(dtDbMaterials)[0].archivePath.ToUtf8(),
              rig.machine.ExtractionFolder() + "/DB5.7z");
}

// Names the two instances Normal and Legacy.
INSTANTIATE_TEST_SUITE_P(Layouts, InstallLayoutTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Legacy" : "Normal"; });

TEST_F(InstallTest, DamagedArchiveFailsItsDatabaseKeepsItsOldFilesAndTheOthersInstall) {
    Carry({kCatalogue[0]});
    // The second archive is packed without encryption and then damaged, while the first and third
    // stay whole.
    rig.bundle.AddPair(2, Ini("Meble", "INTERIOR", "Meble", TreeSize(kCatalogue[1].files)),
                       Damaged(Pack7z(kCatalogue[1].files, false)));
    rig.bundle.AddPair(3, Ini("Szafki", "CABINETS", "Szafki", TreeSize(kCatalogue[2].files)),
                       Pack7z(kCatalogue[2].files));
    // Old files of the damaged database, which must still be there unchanged after its failure.
    const Tree old = {{"dodatki/Meble/Meble.ini", "old ini"},
                      {"dodatki/Meble/Kuchnia/stol.txt", "old table"}};
    WriteTree(Program(), old);
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    // RecordingBar keeps every value set, so the loop below can check that the bar only moves
    // forward.
    RecordingBar mainBar, subBar;
    EXPECT_FALSE(
        engine.InstallDatabases(UnicodeString(Program()), &mainBar, &subBar, nullptr, false));
    // The main bar passes the failed database's share and never goes back.
    for (size_t i = 1; i < mainBar.values.size(); ++i)
        EXPECT_GE(mainBar.values[i], mainBar.values[i - 1]) << "step " << i;
    EXPECT_EQ(mainBar.Value(), mainBar.Max());

    const Tree installed = ReadTree(Program());
    for (const auto& [name, content] : old)
        EXPECT_EQ(installed.at(name), content) << name;
    // The databases before and after the damaged one still install.
    EXPECT_EQ(installed.at("Plytki/Kafle.mdb"), kCatalogue[0].files.at("Kafle.mdb"));
    EXPECT_EQ(installed.at("Szafki/s.txt"), kCatalogue[2].files.at("s.txt"));
    EXPECT_TRUE(NoPartialFiles(Program()));

    const std::vector<std::string> log = rig.InstallLog();
    EXPECT_TRUE(Contains(log, "The Kafle database installed"));
    EXPECT_FALSE(Contains(log, "The Meble database installed"));
    EXPECT_TRUE(Contains(log, "The Meble database could not be installed"));
    EXPECT_TRUE(Contains(log, "The Szafki database installed"));
    const int64_t required = engine.GetRequiredDiskSpace();
    const int64_t scale = StepScale(required, kUnpackFifths);
    // The done count leaves out exactly the failed database's bytes, even though the main bar
    // still reaches its end.
    EXPECT_EQ(BlockDone(), CopiesShare(scale) + required - TreeSize(kCatalogue[1].files));
    // The unpacking's facts reach the engine's failure, named by the database.
    const TInstallFailure& failure = engine.LastFailure();
    EXPECT_EQ(failure.kind, TInstallFailureKind::ArchiveDamaged);
    EXPECT_EQ(failure.database, u"Meble");
}

TEST_F(InstallTest, ArchiveFileNamesFollowTheWalkAndNeverCollide) {
    const Tree files = {{"f.txt", "f"}};
    const std::string archive = Pack7z(files);
    // Two entries with the same TARGETNAME, a walls entry with no names and a tiles entry also
    // without a target, all sharing one archive.
    rig.bundle.AddPair(1, Ini("A", "INTERIOR", "Same.name.x", 1), archive)
        .AddPair(2, Ini("B", "INTERIOR", "Same.name.x", 1), archive)
        .AddPair(3, Ini("", "WALLS", "", 1), archive)
        .AddPair(4, Ini("T", "TILES", "", 1), archive);
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    const auto catalogue = engine.GetCatalogue();
    const std::string folder = rig.machine.ExtractionFolder() + "/";
    // Walk order: tiles (DB1), interior A and B (2, 3), walls (DB4).
    EXPECT_EQ(catalogue.at(dtTiles)[0].archivePath.ToUtf8(), folder + "DB1.7z");
    // Only the last extension is dropped, so Same.name.x becomes Same.name.7z; the second entry
    // with that name gets a subfolder named by its walk position, 3, instead of overwriting the
    // first.
    EXPECT_EQ(catalogue.at(dtInterior)[0].archivePath.ToUtf8(), folder + "Same.name.7z");
    EXPECT_EQ(catalogue.at(dtInterior)[1].archivePath.ToUtf8(), folder + "3/Same.name.7z");
    // The walls entry is the third pair but fourth in the walk, so it is named DB4, not DB3.
    EXPECT_EQ(catalogue.at(dtWalls)[0].archivePath.ToUtf8(), folder + "DB4.7z");
    // Every copy holds the archive's bytes and records its size.
    for (const auto& [type, entries] : catalogue)
        for (const TDatabaseEmbedded& entry : entries) {
            EXPECT_EQ(ReadBytes(entry.archivePath.ToUtf8()), archive);
            EXPECT_EQ(entry.archiveSize, static_cast<int64_t>(archive.size()));
        }
}

TEST_F(InstallTest, EmptyCatalogueAndTinyScale) {
    {
        // No pairs were added, so the catalogue is empty.
        TDoDbInstallThings& engine = rig.Start();
        TsgProgressBar mainBar(nullptr), subBar(nullptr);
        // A leftover folder inside the extraction folder must be cleared by the copy step.
        fs::create_directories(rig.machine.ExtractionFolder() + "/stale");
        ASSERT_TRUE(engine.ExtractArchives(&mainBar, &subBar, nullptr));
        // With nothing to copy, the bar's maximum and both block counts stay at 0.
        EXPECT_EQ(mainBar.Max(), 0.0f);
        EXPECT_EQ(BlockTotal(), 0);
        EXPECT_EQ(BlockDone(), 0);
        EXPECT_TRUE(fs::is_directory(rig.machine.ExtractionFolder()));
        EXPECT_FALSE(fs::exists(rig.machine.ExtractionFolder() + "/stale"));
        // Installing an empty catalogue succeeds.
        EXPECT_TRUE(
            engine.InstallDatabases(UnicodeString(Program()), &mainBar, &subBar, nullptr, false));
        EXPECT_EQ(BlockPercent(), 0);
    }
    // Two archive bytes make a scale of 5.
    EngineRig tiny;
    // The bytes "ab" are not a real archive, but only the copy step runs: 2 bytes over two fifths
    // give 2 * 5 / 2 = 5, with 2 done, which is 40 percent.
    tiny.bundle.AddPair(1, Ini("A", "INTERIOR", "A", 1), "ab");
    TDoDbInstallThings& engine = tiny.Start();
    TsgProgressBar mainBar(nullptr), subBar(nullptr);
    ASSERT_TRUE(engine.ExtractArchives(&mainBar, &subBar, nullptr));
    EXPECT_EQ(mainBar.Max(), 5.0f);
    EXPECT_EQ(BlockTotal(), 5);
    EXPECT_EQ(BlockPercent(), 40);
}

TEST_F(InstallTest, IncompleteEntriesStopTheirStep) {
    const std::string archive = Pack7z(Tree{{"f.txt", "f"}});
    rig.bundle.AddPair(1, Ini("A", "INTERIOR", "A", 1), archive)
        .AddPair(2, Ini("B", "INTERIOR", "B", 1), archive)
        .AddPair(3, Ini("C", "INTERIOR", "C", 1), archive);
    TDoDbInstallThings& engine = rig.Start();
    // Clearing the second entry's INI path makes that entry incomplete; the copy step stops there,
    // after A and before C.
    engine.catalogue.at(dtInterior)[1].iniPath = UnicodeString();
    EXPECT_FALSE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    const std::vector<std::string> log = rig.InstallLog();
    EXPECT_EQ(log.back(), "The database (B) is not read correctly");
    EXPECT_TRUE(fs::exists(rig.machine.ExtractionFolder() + "/A.7z"));
    EXPECT_FALSE(fs::exists(rig.machine.ExtractionFolder() + "/C.7z"));

    // The third was never copied: the installation stops at it, after the first.
    engine.catalogue.at(dtInterior)[1].iniPath = u"x";
    // B is pointed at A's copy, so the first two install from the same archive and the walk stops
    // at C, whose copy is missing.
    engine.catalogue.at(dtInterior)[1].archivePath = engine.catalogue.at(dtInterior)[0].archivePath;
    EXPECT_FALSE(
        engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, false));
    EXPECT_EQ(rig.InstallLog().back(), "The database (C) is not extracted correctly");
    EXPECT_TRUE(fs::exists(Program() + "/dodatki/A/f.txt"));
    EXPECT_TRUE(fs::exists(Program() + "/dodatki/B/f.txt"));
    // No part of C's folder is made once its step stops.
    EXPECT_FALSE(fs::exists(Program() + "/dodatki/C"));
}

TEST_F(InstallTest, LegacyFolderNamedAfterTheResourceIsReplacedWhole) {
    const Tree files = {{"new.txt", "new"}};
    // A legacy DB_MATERIALS entry with neither BAZA nor TARGETNAME lands in DB_MATERIALS/DB01FULL.
    rig.bundle.AddPair(1, Ini("", "DB_MATERIALS", "", TreeSize(files)), Pack7z(files));
    WriteTree(Program(),
              {{"DB_MATERIALS/DB01FULL/stale.txt", "stale"}, {"DB_MATERIALS/other.txt", "other"}});
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    ASSERT_TRUE(engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, true));
    // The old DB01FULL's stale.txt is gone because that folder is replaced whole, while other.txt
    // beside it stays.
    EXPECT_EQ(ReadTree(Program()), (Tree{{"DB_MATERIALS/DB01FULL/new.txt", "new"},
                                         {"DB_MATERIALS/other.txt", "other"}}));
}

// Where each type goes, in both layouts.
struct FolderCase {
    EDatabaseType type;
    const char* databaseName;
    const char* targetName;
    bool legacy;
    // A "-" case expects an empty result, while an empty string expects "/P/", the program folder
    // itself.
    const char* expected; // below "/P/"; "-" for no folder
};

class TargetFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(TargetFolderTest, FollowsTheLayoutTable) {
    const FolderCase& c = GetParam();
    EngineRig rig;
    TDoDbInstallThings& engine = rig.Start();
    TDatabaseEmbedded entry;
    entry.type = c.type;
    // Every case shares the resource name DB07FULL, which names the legacy walls folder when BAZA
    // is empty.
    entry.archiveResourceName = u"DB07FULL";
    entry.databaseName = UnicodeString(c.databaseName);
    entry.targetName = UnicodeString(c.targetName);
    // Only the folder is worked out; nothing is written.
    const std::string folder = engine.GetDatabaseTargetFolder(u"/P", entry, c.legacy).ToUtf8();
    EXPECT_EQ(folder, std::string(c.expected) == "-" ? "" : "/P/" + std::string(c.expected));
}

// Folders taken from a target name or a type end in a slash, legacy folders named after BAZA or
// the resource have none, and the normal walls and DB_MATERIALS folders ignore BAZA.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetFolderTest,
    ::testing::Values(FolderCase{dtTiles, "K", "K.mdb", false, "Plytki/"},
                      FolderCase{dtTiles, "K", "K.mdb", true, "Plytki/"},
                      FolderCase{dtInterior, "M", "Meble", true, "dodatki/Meble/"},
                      FolderCase{dtCabinets, "S", "Szafki", false, "Szafki/"},
                      FolderCase{dtHhd, "H", "Agd1", false, "AGD/Agd1/"},
                      FolderCase{dtWalls, "Cegly", "", false, "WALLS/"},
                      FolderCase{dtWalls, "Cegly", "", true, "WALLS/Cegly"},
                      FolderCase{dtWalls, "", "", true, "WALLS/DB07FULL"},
                      FolderCase{dtMaterials, "", "Kamien", true, "DB_MATERIALS/Kamien/"},
                      FolderCase{dtDbMaterials, "", "", false, "DB_MATERIALS/"},
                      FolderCase{dtDbMaterials, "Drewno", "", true, "DB_MATERIALS/Drewno"},
                      // A name that would lead elsewhere gives no folder at all.
                      FolderCase{dtWalls, "../../etc", "", true, "-"},
                      // An empty TARGETNAME adds nothing to the type's folder.
                      FolderCase{dtInterior, "M", "", false, "dodatki/"},
                      FolderCase{dtHhd, "H", "", true, "AGD/"},
                      FolderCase{dtMaterials, "", "", false, "DB_MATERIALS/"},
                      FolderCase{dtCabinets, "S", "", false, ""},
                      FolderCase{dtUnknown, "M", "M", false, "-"}));

TEST_F(InstallTest, EmptyTargetNamesInstallIntoTheTypeFoldersAndTheWalkGoesOn) {
    // Four types with empty TARGETNAME, each in its own archive, to show that one empty name does
    // not end the walk.
    rig.bundle.AddPair(1, Ini("Meble", "INTERIOR", "", 1), Pack7z(Tree{{"meble.txt", "m"}}))
        .AddPair(2, Ini("Szafki", "CABINETS", "", 1), Pack7z(Tree{{"szafki.txt", "s"}}))
        .AddPair(3, Ini("Agd", "HHD", "", 1), Pack7z(Tree{{"agd.txt", "a"}}))
        .AddPair(4, Ini("Kamien", "MATERIALS", "", 1), Pack7z(Tree{{"kamien.txt", "k"}}));
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_EQ(engine.GetDatabaseCount(), 4);
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    ASSERT_TRUE(
        engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, false));
    // The interior, HHD and MATERIALS files land in their type folders, and the cabinets file at
    // the top of the program folder.
    EXPECT_EQ(ReadTree(Program()), (Tree{{"dodatki/meble.txt", "m"},
                                         {"szafki.txt", "s"},
                                         {"AGD/agd.txt", "a"},
                                         {"DB_MATERIALS/kamien.txt", "k"}}));
    // The cabinets entry records the program folder itself, with its slash.
    EXPECT_EQ(engine.GetCatalogue().at(dtCabinets)[0].installedFolder.ToUtf8(), Program() + "/");
}

TEST_F(InstallTest, RefusedFoldersAreLoggedWithWhatAndWhy) {
    const std::string archive = Pack7z(Tree{{"f.txt", "f"}});
    rig.bundle.AddPair(1, Ini("Meble", "INTERIOR", "Meble", 1), archive)
        .AddPair(2, Ini("Inne", "INTERIOR", "Inne", 1), archive);
    // A file stands where the first database's folder belongs.
    WriteTree(Program(), {{"dodatki/Meble", "a file"}});
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_FALSE(
        engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, false));
    const std::string folder = Program() + "/dodatki/Meble";
    EXPECT_EQ(rig.InstallLog().back(), "Couldn't create the dir: " + folder + ": the file " +
                                           folder + " stands in its place");
    // The second database, Inne, was not installed either: the installation stops at the first
    // refused folder and leaves the file in the way untouched.
    EXPECT_EQ(ReadTree(Program()), (Tree{{"dodatki/Meble", "a file"}}));

    // A legacy wall folder named after a BAZA that is no plain name.
    EngineRig walls;
    // BAZA a/b would name a folder inside a folder, so the legacy walls folder is refused.
    walls.bundle.AddPair(1, Ini("a/b", "WALLS", "", 1), archive);
    TDoDbInstallThings& wallEngine = walls.Start();
    ASSERT_TRUE(wallEngine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_FALSE(wallEngine.InstallDatabases(UnicodeString(walls.Path("program")), nullptr, nullptr,
                                             nullptr, true));
    EXPECT_EQ(walls.InstallLog().back(), "Couldn't create the dir for the a/b database: the name "
                                         "\"a/b\" is not one plain folder name");
}

TEST_F(InstallTest, FailedArchiveCopyIsReportedAndTheOthersAreStillCopied) {
    const std::string small = Pack7z(Tree{{"f.txt", "f"}});
    // The second archive is larger than the files the process may write.
    const std::string large = small + std::string(60000, 'x');
    rig.bundle.AddPair(1, Ini("A", "INTERIOR", "A", 1), small)
        .AddPair(2, Ini("B", "INTERIOR", "B", 1), large)
        .AddPair(3, Ini("C", "INTERIOR", "C", 1), small);
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_EQ(engine.GetDatabaseCount(), 3);
    const std::string folder = rig.machine.ExtractionFolder();
    // The copies run in a child process with a file size limit of 40000 bytes, between the sizes
    // of the small and the large archive. The lambda is true only when A and C were copied whole,
    // B's failure was logged and no B.7z was left, and that outcome must give exit code 1.
    EXPECT_EXIT(WithFileSizeLimit(40000,
                                  [&] {
                                      const bool all =
                                          engine.ExtractArchives(nullptr, nullptr, nullptr);
                                      const std::vector<std::string> log = rig.InstallLog();
                                      return !all &&
                                             Contains(log, "The A database archive extracted") &&
                                             Contains(log, "The B database archive could not "
                                                           "be copied") &&
                                             Contains(log, "The C database archive extracted") &&
                                             ReadBytes(folder + "/A.7z") == small &&
                                             ReadBytes(folder + "/C.7z") == small &&
                                             !fs::exists(folder + "/B.7z");
                                  }),
                ::testing::ExitedWithCode(1), "");
}

namespace {

// The entries below a folder that an installation keeps for itself while it runs.
std::vector<std::string> OwnLeftovers(const fs::path& root) {
    // Entries at any depth and of any kind whose names start with .dbi-, as full paths so a
    // failure message names each one.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string().rfind(".dbi-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// A database installed over an older copy that holds a file of the user's own.
class InstallOverOlderTest : public InstallTest {
protected:
    // The older copy: its INI, two files the new archive replaces, and a file only the user has.
    const Tree old = {{"Meble.ini", "[info]\r\nBAZA=Meble\r\nDATA=2020-01-01\r\n"},
                      {"a.txt", "old a"},
                      {"sub/b.txt", "old b"},
                      {"mine.txt", "the user's own file"}};
    fs::path Folder() const { return fs::path(Program()) / "dodatki/Meble"; }

    // The old files are written before Start and the archives are copied before the engine is
    // returned, so a test only has to call InstallDatabases.
    TDoDbInstallThings& Prepare(const Tree& files) {
        rig.bundle.AddPair(1, Ini("Meble", "INTERIOR", "Meble", TreeSize(files)), Pack7z(files));
        WriteTree(Folder(), old);
        TDoDbInstallThings& engine = rig.Start();
        EXPECT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
        return engine;
    }
};

} // namespace

TEST_F(InstallOverOlderTest, AFailureInTheMiddlePutsBackEveryFileAndRemovesTheNewOnes) {
    // The last file has a folder of the user's in its place, so the installation fails after
    // the files before it were replaced or added.
    TDoDbInstallThings& engine = Prepare({{"Meble.ini", "[info]\r\nBAZA=Meble\r\n"},
                                          {"a.txt", "new a"},
                                          {"new.txt", "added"},
                                          {"sub/b.txt", "new b"},
                                          {"sub/c/d.txt", "added deeper"},
                                          {"zz.txt", "new zz"}});
    // A folder of the user's at zz.txt, holding a file, stops the write of the new zz.txt.
    WriteTree(Folder(), {{"zz.txt/inside.txt", "in the way"}});
    EXPECT_FALSE(
        engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, false));

    // Everything is back as it was: the new files are removed and the user's folder in the way is
    // kept.
    Tree expected = old;
    expected["zz.txt/inside.txt"] = "in the way";
    EXPECT_EQ(ReadTree(Folder()), expected);
    // Folders the failed run made are removed as well, and no staging or backup folder stays.
    EXPECT_FALSE(fs::exists(Folder() / "sub/c"));
    EXPECT_EQ(OwnLeftovers(Folder()), std::vector<std::string>());
    const TInstallFailure& failure = engine.LastFailure();
    EXPECT_EQ(failure.kind, TInstallFailureKind::WriteFailed);
    EXPECT_EQ(failure.database, u"Meble");
    // The failure names the path that could not be written, with the system's text for writing
    // over a folder.
    EXPECT_EQ(failure.path, UnicodeString((Folder() / "zz.txt").string()));
    EXPECT_EQ(failure.systemError, UnicodeString(std::strerror(EISDIR)));
    EXPECT_TRUE(Contains(rig.InstallLog(), "The Meble database could not be installed"));
}

TEST_F(InstallOverOlderTest, AFullDiskInTheMiddleLeavesTheOldFilesWhole) {
    TDoDbInstallThings& engine = Prepare({{"Meble.ini", "[info]\r\nBAZA=Meble\r\n"},
                                          {"a.txt", "new a"},
                                          {"new.txt", "added"},
                                          {"sub/b.txt", "new b"},
                                          {"sub/zz.bin", std::string(60000, 'z')}});
    // The process may write no file longer than the last one: the disk fills up at it. The
    // failure names that file where the user would look for it, in the database's folder.
    const UnicodeString refused((Folder() / "sub/zz.bin").string());
    // The lambda is true on any mismatch, so exit code 0 means the installation failed exactly as
    // expected. It runs in a child process, but its changes are on disk, so the checks below read
    // the folder that child left.
    EXPECT_EXIT(WithFileSizeLimit(40000,
                                  [&] {
                                      const bool installed =
                                          engine.InstallDatabases(UnicodeString(Program()), nullptr,
                                                                  nullptr, nullptr, false);
                                      const TInstallFailure& failure = engine.LastFailure();
                                      return installed ||
                                             failure.kind != TInstallFailureKind::WriteFailed ||
                                             failure.path != refused ||
                                             failure.systemError !=
                                                 UnicodeString(std::strerror(EFBIG));
                                  }),
                ::testing::ExitedWithCode(0), "");
    // No old file was replaced, not even those that would have been written before the disk
    // filled.
    EXPECT_EQ(ReadTree(Folder()), old);
    EXPECT_EQ(OwnLeftovers(Folder()), std::vector<std::string>());
}

TEST_F(InstallOverOlderTest, ASuccessReplacesAndAddsAndLeavesTheUsersFilesAlone) {
    const Tree files = {{"Meble.ini", "[info]\r\nBAZA=Meble\r\n"},
                        {"A.TXT", "new a"},
                        {"sub/b.txt", "new b"},
                        {"sub/c/d.txt", "added deeper"},
                        {"SUB/x.txt", "added to the old folder"},
                        {"NEW/one.txt", "one"},
                        {"New/two.txt", "two"}};
    TDoDbInstallThings& engine = Prepare(files);
    ::chmod((Folder() / "sub/b.txt").c_str(), 0444);
    // A staging folder an ended run left behind goes.
    WriteTree(Folder(), {{".dbi-stage-OLDRUN/a.txt", "stale"}});
    // The sub/b.txt made read-only above keeps its old text, and the run still succeeds.
    EXPECT_TRUE(
        engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, false));
    // Names are matched whatever their case, as the platform does, folders included, and the
    // folders the installation makes among them too.
    EXPECT_EQ(ReadTree(Folder()), (Tree{{"Meble.ini", "[info]\r\nBAZA=Meble\r\n"},
                                        {"a.txt", "new a"},
                                        {"sub/b.txt", "old b"},
                                        {"sub/c/d.txt", "added deeper"},
                                        {"sub/x.txt", "added to the old folder"},
                                        {"NEW/one.txt", "one"},
                                        {"NEW/two.txt", "two"},
                                        {"mine.txt", "the user's own file"}}));
    // The stale .dbi-stage-OLDRUN folder, which ReadTree skips, is checked here: it is gone.
    EXPECT_EQ(OwnLeftovers(Folder()), std::vector<std::string>());
}

namespace {

// A small file system mounted over a folder for the length of a test; Mounted() is false where
// the test may not mount one.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& folder, const std::string& size) : folder_(folder) {
        // Mounting needs rights the test may lack; any nonzero status leaves mounted_ false, and
        // the destructor then does nothing.
        mounted_ = Shell("mount -t tmpfs -o size=" + size + " tmpfs " + Quote(folder)) == 0;
    }
    ~SmallFileSystem() {
        // -l detaches lazily, so the unmount does not fail on files that are still open.
        if (mounted_)
            Shell("umount -l " + Quote(folder_));
    }
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

} // namespace

TEST_F(InstallTest, TooLittleSpaceOnTheTargetIsRefusedBeforeAnythingIsUnpacked) {
    // The catalogue says it needs more than any disk holds.
    const int64_t needed = 4000000000000000LL;
    rig.bundle.AddPair(1, Ini("Meble", "INTERIOR", "Meble", needed), Pack7z(kCatalogue[1].files));
    WriteTree(Program(), {{"dodatki/mine.txt", "the user's own file"}});
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_FALSE(
        engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, false));

    EXPECT_EQ(ReadTree(Program()), (Tree{{"dodatki/mine.txt", "the user's own file"}}));
    // No folder for the database was made.
    EXPECT_FALSE(fs::exists(fs::path(Program()) / "dodatki/Meble"));
    const TInstallFailure& failure = engine.LastFailure();
    EXPECT_EQ(failure.kind, TInstallFailureKind::NotEnoughSpace);
    EXPECT_EQ(failure.path, UnicodeString(Program()));
    EXPECT_EQ(failure.neededBytes, static_cast<uint64_t>(needed));
    const double available = static_cast<double>(fs::space(Program()).available);
    // Free space can change between the engine's reading and this one, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(failure.freeBytes), available, 1e8);
    const std::vector<std::string> log = rig.InstallLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Not enough free space in " + Program() + ": " + std::to_string(needed) +
                              " bytes needed, " + std::to_string(failure.freeBytes) +
                              " bytes free");
    EXPECT_FALSE(Contains(log, "Installing the database: Meble"));
    // A refused installation leaves no archive copies behind either.
    EXPECT_FALSE(fs::exists(rig.machine.ExtractionFolder()));
}

TEST_F(InstallTest, TooLittleSpaceForTheArchiveCopiesIsRefusedBeforeAnyIsCopied) {
    // The bytes are computed from the index, so that 7z with -mx0 (store only) keeps the archive
    // above 300000 bytes, well over the 128 KiB file system.
    std::string noise(300000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string archive = Pack7z(Tree{{"noise.bin", noise}}, true, "-mx0");
    rig.bundle.AddPair(1, Ini("Meble", "INTERIOR", "Meble", 300000), archive);
    // The temporary folder is mounted over before Start; without mount rights the test is skipped.
    const SmallFileSystem small(rig.machine.TempFolder(), "128k");
    if (!small.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    TDoDbInstallThings& engine = rig.Start();
    EXPECT_FALSE(engine.ExtractArchives(nullptr, nullptr, nullptr));

    const std::string folder = rig.machine.ExtractionFolder();
    // No partial copy is left behind.
    EXPECT_FALSE(fs::exists(folder + "/Meble.7z"));
    const TInstallFailure& failure = engine.LastFailure();
    EXPECT_EQ(failure.kind, TInstallFailureKind::NotEnoughSpace);
    EXPECT_EQ(failure.path, UnicodeString(folder));
    // The bytes needed are the archive's size.
    EXPECT_EQ(failure.neededBytes, archive.size());
    EXPECT_NEAR(static_cast<double>(failure.freeBytes),
                static_cast<double>(fs::space(rig.machine.TempFolder()).available), 65536);
    EXPECT_EQ(rig.InstallLog().back(), "Not enough free space in " + folder + ": " +
                                           std::to_string(archive.size()) + " bytes needed, " +
                                           std::to_string(failure.freeBytes) + " bytes free");
}

TEST_F(InstallTest, WithoutATemporaryFolderTheLogSaysSoInsteadOfNamingNoFolder) {
    Carry({kCatalogue[0]});
    TDoDbInstallThings& engine = rig.Start();
    // Clearing the shell's temporary folder leaves the copy step nowhere to make its folder.
    engine.FileOps().Shell().tempFolder = UnicodeString();
    EXPECT_FALSE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_EQ(rig.InstallLog().back(), "Couldn't create the dir: there is no temporary folder");
}

TEST(InstallFolderInTheWay, IsRecordedAsTheFileInTheWayThatCannotBeAFolder) {
    // The log names the database's folder and the file; the failure the windows word names the
    // file in the way, with the system's reason for it, never a sentence of the log's own.
    const struct {
        const char* blocked;  // what stands as a file below the program
        const char* inTheWay; // the path the failure names
    } cases[] = {{"dodatki/Meble", "dodatki/Meble"}, {"dodatki", "dodatki"}};
    for (const auto& c : cases) {
        EngineRig rig;
        rig.bundle.AddPair(1, Ini("Meble", "INTERIOR", "Meble", 1), Pack7z(Tree{{"f.txt", "f"}}));
        const std::string program = rig.Path("program");
        WriteTree(program, {{c.blocked, "a file"}});
        TDoDbInstallThings& engine = rig.Start();
        ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
        EXPECT_FALSE(
            engine.InstallDatabases(UnicodeString(program), nullptr, nullptr, nullptr, false));
        const std::string folder = program + "/dodatki/Meble";
        const std::string inTheWay = program + "/" + c.inTheWay;
        EXPECT_EQ(rig.InstallLog().back(), "Couldn't create the dir: " + folder + ": the file " +
                                               inTheWay + " stands in its place")
            << c.blocked;
        const TInstallFailure& failure = engine.LastFailure();
        EXPECT_EQ(failure.kind, TInstallFailureKind::FolderNotWritable) << c.blocked;
        EXPECT_EQ(failure.database, u"Meble") << c.blocked;
        EXPECT_EQ(failure.path, UnicodeString(inTheWay)) << c.blocked;
        EXPECT_EQ(failure.systemError, UnicodeString(std::strerror(ENOTDIR))) << c.blocked;
        // The blocking file stays, and nothing else is written.
        EXPECT_EQ(ReadTree(program), (Tree{{c.blocked, "a file"}})) << c.blocked;
    }
}

// A damaged archive, or a process ended while it is unpacked, leaves the old copy whole: the
// folder is replaced only once the new copy is complete.
TEST_F(InstallTest, LegacyFolderNamedAfterTheResourceStaysWholeWhenTheNewCopyFails) {
    // One large, highly repetitive file plus a small one; Damaged breaks the packed data, so the
    // unpacking fails.
    const Tree files = {{"new.txt", std::string(100000, 'n')}, {"z.txt", "new z"}};
    rig.bundle.AddPair(1, Ini("", "WALLS", "", TreeSize(files)), Damaged(Pack7z(files)));
    // An old DB01FULL copy, with a file of the user's, which must survive the failed replacement.
    const Tree old = {{"WALLS/DB01FULL/old.txt", "old"}, {"WALLS/DB01FULL/mine.txt", "user's"}};
    WriteTree(Program(), old);
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    EXPECT_FALSE(
        engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, true));
    EXPECT_EQ(ReadTree(Program()), old);
    // No staging or backup folder stays beside it under WALLS.
    EXPECT_EQ(OwnLeftovers(Program() + "/WALLS"), std::vector<std::string>());
}

// An archive copy that fails tells the wizard why, with the database's name.
TEST_F(InstallTest, AFailedArchiveCopyRecordsItsCause) {
    // Random bytes, so the archive stays as large as its file.
    std::mt19937 random(5);
    // Seed 5 makes the noise the same on every run; 20000 bytes exceed the 4000-byte file size
    // limit below, so the copy fails.
    std::string noise(20000, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    Carry({{"Meble", "INTERIOR", "Meble", Tree{{"noise.bin", noise}}, "", ""}});
    TDoDbInstallThings& engine = rig.Start();
    // True on any mismatch, so exit code 0 means the copy failed as a write failure with EFBIG and
    // was named by Meble.
    auto copy = [&] {
        const bool copied = engine.ExtractArchives(nullptr, nullptr, nullptr);
        const TInstallFailure& failure = engine.LastFailure();
        return copied || failure.kind != TInstallFailureKind::WriteFailed ||
               failure.database != u"Meble" ||
               failure.systemError != UnicodeString(std::strerror(EFBIG));
    };
    EXPECT_EXIT(WithFileSizeLimit(4000, copy), ::testing::ExitedWithCode(0), "");
}

// Two runs at once, as when a second installer got past the lock: each keeps its archive copies
// in a folder of its own, so the one that ends first takes nothing of the other's with it.
TEST_F(InstallTest, TwoRunsAtOnceNeverRemoveEachOthersArchiveCopies) {
    Carry({{"Meble", "INTERIOR", "Meble", Tree{{"f.txt", "new f"}}, "", ""}});
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    // The child starts its own run after the parent's copies exist, installs into another folder
    // and ends; the parent then installs from its own copies, which must have survived the child's
    // cleanup.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // _exit ends the child without running the test's teardown or the destructors of the parent's
    // objects.
    if (other == 0) {
        // A second engine in the child, over the bundle and module the child inherited.
        TDoDbInstallThings second;
        const bool done = second.ExtractArchives(nullptr, nullptr, nullptr) &&
                          second.InstallDatabases(UnicodeString(rig.Path("other")), nullptr,
                                                  nullptr, nullptr, false);
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    // The child must have finished both of its steps.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(
        engine.InstallDatabases(UnicodeString(Program()), nullptr, nullptr, nullptr, false));
    EXPECT_EQ(ReadBytes(Program() + "/dodatki/Meble/f.txt"), "new f");
    EXPECT_EQ(ReadBytes(rig.Path("other") + "/dodatki/Meble/f.txt"), "new f");
}
