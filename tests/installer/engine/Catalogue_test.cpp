// The catalogue of carried databases read from the installer's resources.
#include "EngineTestSupport.h"

#include "installer/engine/Own_folders.h"
#include "platform/rtl/StringList.h"
#include "platform/win/FoldersPrivate.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace enginetest;

namespace {

// Each fixture is an INI text built from two parts. The BAZA value is the name Summary prints, and
// TYPE chooses the group an entry falls in.
const std::string kTiles = DatabaseIni("BAZA=Kafle\r\nDATA=2021-09-10\r\n",
                                       "TYPE=TILES\r\nTARGETNAME=Kafle.mdb\r\nTARGETSIZE=600\r\n");
const std::string kTilesFdb =
    DatabaseIni("BAZA=Kafle FDB\r\nDATA=2021-09-10\r\n",
                "TYPE=TILES\r\nTARGETNAME=KafleF.fdb\r\nTARGETSIZE=600\r\nFORMATFDB=1\r\n");
const std::string kInteriorA =
    DatabaseIni("BAZA=Meble A\r\nDATA=2022-01-01\r\n", "TYPE=INTERIOR\r\nTARGETNAME=MebleA\r\n");
const std::string kInteriorB =
    DatabaseIni("BAZA=Meble B\r\nDATA=2022-01-02\r\n", "TYPE=INTERIOR\r\nTARGETNAME=MebleB\r\n");
// kWalls has no BAZA or TARGETNAME yet is catalogued with an empty name, while kNamelessTiles,
// lacking the same keys, is left out.
const std::string kWalls = DatabaseIni("DATA=2023-01-20\r\n", "TYPE=WALLS\r\n");
const std::string kUnknownType = DatabaseIni("BAZA=Cos\r\n", "TYPE=CHAIRS\r\n");
const std::string kNamelessTiles = DatabaseIni("DATA=2021-09-10\r\n", "TYPE=TILES\r\n");
// A TARGETNAME that climbs out of its folder with .. keeps the entry out of the catalogue.
const std::string kClimbingOut =
    DatabaseIni("BAZA=Zle\r\n", "TYPE=CABINETS\r\nTARGETNAME=../../x\r\n");

// Gives one line per entry, as type number, INI resource name and database name. Types come in the
// map's iteration order and entries in their vector order.
std::vector<std::string> Summary(const TDatabaseEmbeddedVecAfterTypeMap& catalogue) {
    std::vector<std::string> lines;
    for (const auto& [type, entries] : catalogue)
        for (const TDatabaseEmbedded& e : entries)
            lines.push_back(std::to_string(type) + " " + e.iniResourceName.ToUtf8() + " " +
                            e.databaseName.ToUtf8());
    return lines;
}

} // namespace

class CatalogueTest : public ::testing::Test {
protected:
    EngineMachine machine;
    ScopedBundle bundle;

    // Installs the bundle, makes the module and then the engine, the same order the other tests
    // here follow by hand.
    std::unique_ptr<TDoDbInstallThings> Start() {
        bundle.Install();
        module_ = std::make_unique<ScopedModule>();
        return std::make_unique<TDoDbInstallThings>();
    }
    // Releases the module before the bundle and machine it was made over.
    ~CatalogueTest() override { module_.reset(); }

private:
    std::unique_ptr<ScopedModule> module_;
};

// Pairs 1 to 4 give resources DB01INI to DB04INI. Tiles come out as type 0, interior as 1 and
// walls as 4, with entries of one type in resource order, and GetDatabaseTypes lists each type
// once.
TEST_F(CatalogueTest, GroupsCompleteEntriesByTypeInResourceOrder) {
    bundle.AddPair(1, kInteriorA).AddPair(2, kTiles).AddPair(3, kInteriorB).AddPair(4, kWalls);
    auto engine = Start();
    EXPECT_EQ(Summary(engine->GetCatalogue()),
              (std::vector<std::string>{"0 DB02INI Kafle", "1 DB01INI Meble A", "1 DB03INI Meble B",
                                        "4 DB04INI "}));
    EXPECT_EQ(engine->GetDatabaseCount(), 4);
    EXPECT_EQ(engine->GetDatabaseTypes(), (EDatabaseTypeVec{dtTiles, dtInterior, dtWalls}));
    EXPECT_FALSE(engine->HasFdbFormatDatabase());
    const TDatabaseEmbedded& tiles = engine->catalogue[dtTiles][0];
    // INI copies are written to the extraction folder as DbIni followed by the two-digit pair
    // number.
    EXPECT_EQ(tiles.iniPath.ToUtf8(), machine.ExtractionFolder() + "/DbIni02.ini");
    EXPECT_EQ(tiles.targetSize, 600);
    EXPECT_TRUE(fs::exists(machine.ExtractionFolder() + "/DbIni04.ini"));
}

// Of five pairs only the FDB tiles and Meble A are complete. An unknown TYPE, tiles without a name
// and a climbing TARGETNAME drop out without stopping pair 5 after them.
TEST_F(CatalogueTest, IncompleteEntriesAreLeftOutAlone) {
    bundle.AddPair(1, kTilesFdb)
        .AddPair(2, kUnknownType)
        .AddPair(3, kNamelessTiles)
        .AddPair(4, kClimbingOut)
        .AddPair(5, kInteriorA);
    auto engine = Start();
    EXPECT_EQ(Summary(engine->GetCatalogue()),
              (std::vector<std::string>{"0 DB01INI Kafle FDB", "1 DB05INI Meble A"}));
    // FORMATFDB=1 on the one kept tiles entry is enough for this.
    EXPECT_TRUE(engine->HasFdbFormatDatabase());
    // The INI copies of the left-out entries are still written.
    EXPECT_TRUE(fs::exists(machine.ExtractionFolder() + "/DbIni02.ini"));
    EXPECT_TRUE(fs::exists(machine.ExtractionFolder() + "/DbIni04.ini"));
}

// Counting stops at the first missing pair number, empty archive or INI without its archive, and
// ignores everything after it; with no pair 1 nothing is found.
TEST_F(CatalogueTest, EnumerationStopsAtTheFirstGapOrEmptyResource) {
    struct Case {
        const char* name;
        std::function<void(ScopedBundle&)> fill;
        int count;
    };
    const Case cases[] = {
        {"gap after 02",
         [](ScopedBundle& b) {
             b.AddPair(1, kTiles).AddPair(2, kInteriorA).AddPair(4, kInteriorB);
         },
         2},
        {"empty archive of 02",
         [](ScopedBundle& b) {
             b.AddPair(1, kTiles).AddPair(2, kInteriorA, "").AddPair(3, kInteriorB);
         },
         1},
        {"INI 02 without archive",
         [](ScopedBundle& b) {
             b.AddPair(1, kTiles).Add("DB02INI", Utf16Ini(kInteriorA)).AddPair(3, kInteriorB);
         },
         1},
        {"no first pair", [](ScopedBundle& b) { b.AddPair(2, kTiles); }, 0},
    };
    for (const Case& c : cases) {
        // Each case builds its own bundle and module, so the fixture's bundle plays no part.
        ScopedBundle local;
        c.fill(local);
        local.Install();
        ScopedModule module;
        MyFileOp ops;
        EXPECT_EQ(static_cast<int>(ops.EnumerateEmbeddedDatabases().size()), c.count) << c.name;
    }
}

// The leftover folder is read-only (0555) and holds a subfolder with a file, yet starting the
// engine removes it and writes the fresh INI copy in its place.
TEST_F(CatalogueTest, LeftoverExtractionFolderIsReplacedEvenWhenReadOnly) {
    const fs::path leftover = machine.ExtractionFolder();
    fs::create_directories(leftover / "old");
    machine.Scratch().Write(fs::relative(leftover / "old/stale.7z", machine.Scratch().Path()),
                            "stale");
    ::chmod(leftover.c_str(), 0555);
    bundle.AddPair(1, kTiles);
    auto engine = Start();
    EXPECT_EQ(engine->GetDatabaseCount(), 1);
    EXPECT_FALSE(fs::exists(leftover / "old"));
    EXPECT_TRUE(fs::exists(leftover / "DbIni01.ini"));
}

// Each run works in a folder of its own below the temporary folder; the folders of runs that
// ended (their process gone) go, those of runs still going on stay.
TEST_F(CatalogueTest, EachRunHasItsOwnExtractionFolderAndEndedRunsFoldersGo) {
    // This child exits at once and is reaped, so its pid names a run that has ended. The second
    // child waits in pause until it is killed at the end.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const pid_t living = ::fork();
    if (living == 0) {
        ::pause();
        ::_exit(0);
    }
    const auto folderOf = [&](pid_t run) {
        return "temp/cad_db_extraction_temp-" + std::to_string(run);
    };
    machine.Scratch().Write(folderOf(ended) + "/DB1.7z", "ended run's copy");
    machine.Scratch().Write(folderOf(living) + "/DB1.7z", "living run's copy");
    bundle.AddPair(1, kTiles);
    auto engine = Start();
    EXPECT_EQ(engine->GetDatabaseCount(), 1);
    // The extraction folder is given with a trailing slash.
    EXPECT_EQ(engine->FileOps().GetExtractionFolder().ToUtf8(), machine.ExtractionFolder() + "/");
    EXPECT_TRUE(fs::exists(fs::path(machine.ExtractionFolder()) / "DbIni01.ini"));
    // The ended run's folder is removed, and the living run's copy is left byte for byte.
    EXPECT_FALSE(fs::exists(machine.Path(folderOf(ended))));
    EXPECT_EQ(ReadBytes(machine.Path(folderOf(living) + "/DB1.7z")), "living run's copy");
    ::kill(living, SIGKILL);
    ::waitpid(living, nullptr, 0);
}

// A temporary folder made for the run alone (the private name in the shared folder being taken)
// goes with the run, as its extraction folder does; a temporary folder runs share stays.
TEST_F(CatalogueTest, ATemporaryFolderOfTheRunsOwnGoesWithTheRun) {
    // A file takes the private name dbinstaller-<uid> in the shared folder, so TempFolderIn must
    // choose another folder, which IsRunOwnTempFolder marks as the run's own.
    machine.Scratch().Write("shared/dbinstaller-" + std::to_string(::getuid()), "taken");
    const std::string own = win::TempFolderIn(machine.Path("shared"));
    ASSERT_TRUE(win::IsRunOwnTempFolder(own)) << own;
    const std::string shared = machine.TempFolder() + "/";
    fs::create_directories(shared);
    bundle.AddPair(1, kTiles);
    bundle.Install();
    ScopedModule module;
    for (const std::string& temporary : {own, shared}) {
        SCOPED_TRACE(temporary);
        auto shell = std::make_unique<ShellOps>();
        shell->Init();
        shell->tempFolder = UnicodeString::FromUtf8(temporary);
        MyFileOp ops(std::move(shell));
        EXPECT_EQ(ops.GetCatalogue().size(), 1u);
        // After RemoveAll only the shared folder still exists.
        ownfolders::RemoveAll(); // as the installer does when it ends
        EXPECT_EQ(fs::exists(temporary), temporary == shared);
    }
}

TEST_F(CatalogueTest, WithoutATemporaryFolderNothingIsDeletedAndTheCatalogueIsEmpty) {
    // A relative extraction folder would be below wherever the installer was started.
    const fs::path here = fs::current_path();
    // Working in the scratch folder makes a relative cad_db_extraction_temp name land on the
    // folder holding keep.txt, which must survive.
    fs::current_path(machine.Scratch().Path());
    machine.Scratch().Write("cad_db_extraction_temp/keep.txt", "keep");
    bundle.AddPair(1, kTiles);
    bundle.Install();
    ScopedModule module;
    auto shell = std::make_unique<ShellOps>();
    shell->Init();
    shell->tempFolder = UnicodeString();
    MyFileOp ops(std::move(shell));
    EXPECT_TRUE(ops.GetExtractionFolder().IsEmpty());
    EXPECT_TRUE(ops.GetCatalogue().empty());
    // DeletePath refuses the relative name and returns false.
    EXPECT_FALSE(ops.DeletePath("cad_db_extraction_temp", true));
    fs::current_path(here);
    EXPECT_TRUE(fs::exists(machine.Path("cad_db_extraction_temp/keep.txt")));
}

TEST_F(CatalogueTest, UnreadableIniCopyEmptiesTheWholeCatalogue) {
    // An INI resource whose copy cannot be written: the extraction folder is a file.
    bundle.AddPair(1, kTiles).AddPair(2, kInteriorA);
    bundle.Install();
    ScopedModule module;
    MyFileOp ops;
    // Enumerating needs only the resources, so it still finds both entries before the folder is
    // replaced by a file.
    TDatabaseEmbeddedVec list = ops.EnumerateEmbeddedDatabases();
    ASSERT_EQ(list.size(), 2u);
    fs::remove_all(machine.TempFolder());
    machine.Scratch().Write("temp", "a file where the folder should be");
    // One unwritable INI copy fails the whole extraction, and the catalogue ends up empty rather
    // than partial.
    EXPECT_FALSE(ops.ExtractDatabaseInis(list));
    EXPECT_TRUE(ops.GetCatalogue().empty());
}
