// The development tool installs the sample catalogue (resources/catalogue, packed by its own
// script) into fixture program folders of both layouts, as the wizard will; the result is
// compared with the 7z command's unpacking of the same archives and with the reference DWX
// converter, and the progress blocks are read back by an independent reader in another process.
#include "InstallTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace installtest;

namespace {

// The sample catalogue packed once: its manifest, and a manifest of the translations.
struct PackedCatalogue {
    ScratchFolder folder;
    std::string manifests;
    PackedCatalogue() {
        const std::string script = (SourceDir() / "resources/catalogue/pack_catalogue.sh").string();
        EXPECT_EQ(Shell("bash " + Quote(script) + " " + Quote(folder / "pack") + " >/dev/null"), 0);
        folder.Write("texts.manifest", "TXTTRANSL RCDATA " +
                                           (SourceDir() / "resources/TxtTransl.txt").string() +
                                           "\n");
        manifests = "--manifest " + Quote(folder / "pack/catalogue.manifest") + " --manifest " +
                    Quote(folder / "texts.manifest") + " ";
    }
    std::string Archive(int n) const {
        char name[32];
        std::snprintf(name, sizeof name, "pack/DB%02dFULL.7z", n);
        return ReadBytes(folder / name);
    }
};

const PackedCatalogue& Catalogue() {
    static const PackedCatalogue packed;
    return packed;
}

struct LayoutCase {
    const char* name;
    const char* libraryVersion; // of the program's "kafle.dll"
    bool legacy;
    bool rewritesDwx;
};

using ToolInstallTest = EngineToolFixture<::testing::TestWithParam<LayoutCase>>;

} // namespace

TEST_P(ToolInstallTest, InstallsTheSampleCatalogueIntoTheExpectedTree) {
    const LayoutCase& c = GetParam();
    EngineMachine machine;
    const fs::path program = machine.Path("program");
    const fs::path reference = machine.Path("reference");
    PlaceFile(VersionedFile(c.libraryVersion), program / "kafle.dll");
    PlaceFile(VersionedFile(c.libraryVersion), reference / "kafle.dll");

    // A drawing file already in the shared tiles folder, and a read-only file of the user's.
    const ScratchFolder dwx;
    const std::string encoder = Quote((SourceDir() / "tools/dwx_reference.py").string());
    ASSERT_EQ(Shell("/usr/bin/python3 " + encoder + " seeds " + Quote(dwx.Str())), 0);
    ASSERT_EQ(Shell("/usr/bin/python3 " + encoder + " convert " + Quote(dwx / "v204.dwx") + " " +
                    Quote(dwx / "c203.dwx") + " 203"),
              0);
    const std::string walls = c.legacy ? "WALLS/DB03FULL" : "WALLS";
    WriteTree(program, {{"Plytki/old.dwx", ReadBytes(dwx / "v204.dwx")},
                        {"Plytki/ProbnePlytki/kafle.txt", "the user's own tiles text"}});
    ::chmod((program / "Plytki/ProbnePlytki/kafle.txt").c_str(), 0444);
    WriteTree(reference,
              {{"Plytki/old.dwx", ReadBytes(dwx / (c.rewritesDwx ? "c203.dwx" : "v204.dwx"))}});
    Unpack7z(Catalogue().Archive(1), reference / "Plytki");
    Unpack7z(Catalogue().Archive(2), reference / "dodatki/ProbneDodatki");
    Unpack7z(Catalogue().Archive(3), reference / walls);
    WriteTree(reference, {{"Plytki/ProbnePlytki/kafle.txt", "the user's own tiles text"}});

    const CommandOutput run = CaptureCommand(
        Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock + " " +
        kToolInstallBlock + " " + Catalogue().manifests + "install " + Quote(program.string()));
    ASSERT_EQ(run.exitCode, 0) << run.text;
    EXPECT_NE(run.text.find(std::string("layout: ") + (c.legacy ? "legacy" : "normal")),
              std::string::npos)
        << run.text;
    EXPECT_NE(run.text.find("status: Installation of Probne Dodatki database"), std::string::npos);
    EXPECT_NE(run.text.find("main bar 100%"), std::string::npos) << run.text;
    EXPECT_EQ(DiffTrees(reference, program), "");
    EXPECT_TRUE(NoPartialFiles(program));

    // The blocks as another process reads them: the installation step's scale and sums.
    int64_t required = 0;
    for (const char* db : {"DB01", "DB02", "DB03"})
        required += TreeSize(ReadTree(SourceDir() / "resources/catalogue" / db));
    const int64_t scale = StepScale(required, kUnpackFifths);
    const int64_t done = CopiesShare(scale) + required;
    const CommandOutput blocks = CaptureCommand(
        "/usr/bin/python3 " + Quote((SourceDir() / "tools/read_progress_blocks.py").string()) +
        " --update " + kToolUpdateBlock + " --install " + kToolInstallBlock);
    const int percent = static_cast<int>(
        std::floor(100.0 * static_cast<double>(done) / static_cast<double>(scale)));
    EXPECT_EQ(blocks.text, "percent=" + std::to_string(std::min(percent, 100)) +
                               " total=" + std::to_string(scale) + " done=" + std::to_string(done) +
                               " status=Installation of The Wall elements database\n");
}

INSTANTIATE_TEST_SUITE_P(Layouts, ToolInstallTest,
                         ::testing::Values(LayoutCase{"Normal", "2.1.0.30", false, false},
                                           LayoutCase{"NormalOld", "2.0.5.0", false, true},
                                           LayoutCase{"Legacy", "2.0.4.0", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using ToolInstallFailureTest = EngineToolFixture<::testing::Test>;

TEST_F(ToolInstallFailureTest, AFailedStepPrintsTheFactsTheEngineRecorded) {
    EngineMachine machine;
    const fs::path program = machine.Path("program");
    // A file stands where the tiles folder belongs.
    WriteTree(program, {{"Plytki", "the user's own file"}});
    const CommandOutput run = CaptureCommand(
        Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock + " " +
        kToolInstallBlock + " " + Catalogue().manifests + "install " + Quote(program.string()));
    EXPECT_EQ(run.exitCode, 2) << run.text;
    EXPECT_NE(run.text.find("install: failed\n"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("failure: folder not writable; database \"Probne Plytki\"; path " +
                            (program / "Plytki").string() + "; " + std::strerror(ENOTDIR) + "\n"),
              std::string::npos)
        << run.text;
    EXPECT_EQ(ReadBytes(program / "Plytki"), "the user's own file");
}

// Every path below a folder, folders included, with the contents of its files: what a run
// that must write nothing is compared by.
std::map<std::string, std::string> EverythingBelowFolder(const fs::path& root) {
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        found[fs::relative(entry.path(), root).generic_string()] =
            entry.is_directory() ? std::string("(folder)") : ReadBytes(entry.path());
    return found;
}

// A catalogue the engine would take nothing from, as resources the tool is given.
struct EmptyCatalogueCase {
    const char* name;
    // INI texts of the database pairs carried (each with a good archive); none for none.
    std::vector<std::string> inis;
};

using ToolEmptyCatalogueTest = EngineToolFixture<::testing::TestWithParam<EmptyCatalogueCase>>;

// Carrying no database the engine would take, the tool installs nothing and says so, as the
// installer stops at start-up; and it refuses before it writes anything: no library in the
// system folder, no value in the user's registry hive, no folder in the temporary folder, nothing
// in the program.
TEST_P(ToolEmptyCatalogueTest, RefusesBeforeItWritesAnything) {
    EngineMachine machine;
    const fs::path program = machine.Path("program");
    WriteTree(program, {{"Plytki/mine.txt", "the user's own file"}});
    machine.Scratch().Write("user.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                                        "\"Wallpaper\"=\"mine\"\r\n");
    fs::create_directories(machine.SystemFolder());
    ScopedBundle bundle;
    int n = 0;
    for (const std::string& ini : GetParam().inis)
        bundle.AddPair(++n, ini, StoredArchiveOfSize(1000));
    bundle.Add("LIB7Z", Bytes(ReadBytes(kDecoder))).Add("LIBB1", Bytes("runtime")).Install();
    const auto before = EverythingBelowFolder(machine.Scratch().Path());

    const CommandOutput run =
        CaptureCommand(Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock + " " +
                       kToolInstallBlock + " --resources " + Quote(bundle.Path()) + " install " +
                       Quote(program.string()) + " 2>&1");
    EXPECT_EQ(run.exitCode, 2) << run.text;
    EXPECT_EQ(run.text, "engine_tool: the catalogue is empty: nothing can be installed\n");
    EXPECT_EQ(EverythingBelowFolder(machine.Scratch().Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, ToolEmptyCatalogueTest,
    ::testing::Values(EmptyCatalogueCase{"NoDatabasePair", {}},
                      // A type the installer does not know, and a tiles database without its brand.
                      EmptyCatalogueCase{
                          "NoCompleteDatabase",
                          {DatabaseIni("BAZA=Krzesla\r\n", "TYPE=CHAIRS\r\nTARGETNAME=K\r\n"),
                           DatabaseIni("BAZA=\r\n", "TYPE=TILES\r\nTARGETNAME=Kafle\r\n")}}),
    [](const auto& info) { return std::string(info.param.name); });

// One carried database of the runs below: tiles or fittings, its archive whole or damaged.
struct ToolCarriedDatabase {
    bool tiles;
    bool damaged = false;
};

// A run of the tool and the line it prints of each database, in the catalogue's order: the
// whole line, or its start where the rest is the system's wording. "@PROGRAM@" stands for the
// program folder.
struct DatabaseLinesCase {
    const char* name;
    std::vector<ToolCarriedDatabase> carried;
    Tree programBefore;
    int exitCode;
    std::vector<std::string> lines;
};

const std::vector<DatabaseLinesCase> kDatabaseLinesCases = {
    {"EveryDatabaseGoesIn",
     {{.tiles = false}, {.tiles = true}},
     {},
     0,
     {"installed TILES DB02FULL into @PROGRAM@/Plytki/\n",
      "installed INTERIOR DB01FULL into @PROGRAM@/dodatki/Meble/\n"}},
    // The walk goes on past a database that cannot be unpacked.
    {"ADamagedArchiveIsNotInstalled",
     {{.tiles = true, .damaged = true}, {.tiles = false}},
     {},
     2,
     {"not installed TILES DB01FULL: archive damaged; database \"Kafle\"; path ",
      "installed INTERIOR DB02FULL into @PROGRAM@/dodatki/Meble/\n"}},
    // The walk stops at a folder that cannot be made.
    {"AFolderThatCannotBeMadeStopsTheWalk",
     {{.tiles = true}, {.tiles = false}},
     {{"Plytki", "the user's own file"}},
     2,
     {"not installed TILES DB01FULL: folder not writable; database \"Kafle\"; path "
      "@PROGRAM@/Plytki; @NOTDIR@\n",
      "not installed INTERIOR DB02FULL: the installation stopped before it\n"}},
};

using ToolDatabaseLinesTest = EngineToolFixture<::testing::TestWithParam<DatabaseLinesCase>>;

// Each database is printed as the run left it: "installed" into its folder only when it went
// in, else "not installed" with the failure met for it or with where the run stopped.
TEST_P(ToolDatabaseLinesTest, EachDatabaseLineSaysWhatBecameOfIt) {
    const DatabaseLinesCase& c = GetParam();
    EngineMachine machine;
    const fs::path program = machine.Path("program");
    fs::create_directories(program);
    WriteTree(program, c.programBefore);
    const Tree tiles = {{"kafle.txt", "tiles"}, {"sub/wzor.dwx", "a drawing"}};
    const Tree fittings = {{"meble.txt", "fittings"}};
    ScopedBundle bundle;
    int n = 0;
    for (const ToolCarriedDatabase& database : c.carried) {
        const Tree& files = database.tiles ? tiles : fittings;
        const std::string archive = Pack7z(files);
        bundle.AddPair(
            ++n,
            database.tiles
                ? SizedIni("BAZA=Kafle\r\n", "TYPE=TILES\r\nTARGETNAME=Kafle\r\n", files)
                : SizedIni("BAZA=Meble\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Meble\r\n", files),
            database.damaged ? Damaged(archive) : archive);
    }
    bundle.Add("LIB7Z", Bytes(ReadBytes(kDecoder))).Add("LIBB1", Bytes("runtime")).Install();
    const CommandOutput run =
        CaptureCommand(Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock + " " +
                       kToolInstallBlock + " --resources " + Quote(bundle.Path()) + " install " +
                       Quote(program.string()) + " --layout normal");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.text;
    std::vector<std::string> printed;
    std::istringstream lines(run.text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("installed ", 0) == 0 || line.rfind("not installed ", 0) == 0)
            printed.push_back(line + "\n");
    ASSERT_EQ(printed.size(), c.lines.size()) << run.text;
    for (size_t i = 0; i < printed.size(); ++i) {
        const std::string expected = configtest::ReplaceAll(
            configtest::ReplaceAll(c.lines[i], "@PROGRAM@", program.string()), "@NOTDIR@",
            std::strerror(ENOTDIR));
        EXPECT_EQ(printed[i].substr(0, expected.size()), expected) << run.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ToolDatabaseLinesTest, ::testing::ValuesIn(kDatabaseLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ToolProgressTest = EngineToolFixture<::testing::Test>;

// The percent the tool prints of the main bar is the share the bar draws: it never prints less
// within a run while the bar does not go back. A 1,000-byte archive leaves the bar at exactly
// two fifths of the copies' scale, and 2,013,267 bytes to unpack start it at exactly two fifths
// of the unpacking's, where a percent worked out as the value times 100 over the scale comes to a
// hair under 40.
TEST_F(ToolProgressTest, ThePrintedPercentOfTheMainBarNeverGoesDown) {
    EngineMachine machine;
    ScopedBundle bundle;
    bundle.AddPair(1,
                   DatabaseIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n"
                                                "TARGETSIZE=2013267\r\n"),
                   StoredArchiveOfSize(1000));
    bundle.Add("LIB7Z", Bytes(ReadBytes(kDecoder))).Add("LIBB1", Bytes("runtime")).Install();
    const CommandOutput run =
        CaptureCommand(Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock + " " +
                       kToolInstallBlock + " --resources " + Quote(bundle.Path()) + " install " +
                       Quote(machine.Path("program")) + " --layout normal");
    ASSERT_EQ(run.exitCode, 0) << run.text;
    std::vector<int> percents;
    std::istringstream lines(run.text);
    for (std::string line; std::getline(lines, line);) {
        int percent = 0;
        if (std::sscanf(line.c_str(), "main bar %d%%", &percent) == 1)
            percents.push_back(percent);
    }
    ASSERT_FALSE(percents.empty()) << run.text;
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << run.text;
    EXPECT_NE(std::find(percents.begin(), percents.end(), 40), percents.end()) << run.text;
    EXPECT_EQ(percents.back(), 100) << run.text;
}

TEST(ToolDrives, PrintsTheScanOfTheDriveMap) {
    if (!fs::exists(EngineToolPath()))
        GTEST_SKIP() << "engine_tool is not built";
    EngineMachine machine;
    const ScopedEnv drives("DBI_DRIVES", "C=" + machine.Path("") + ";D=optical:/");
    const CommandOutput run =
        CaptureCommand(Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock + " " +
                       kToolInstallBlock + " drives");
    EXPECT_EQ(run.exitCode, 0) << run.text;
    EXPECT_NE(run.text.find("log: Examining drive D: Type = 5;\n"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("log: Examining drive Z: Type = 1;\n"), std::string::npos);
    win::SharedMemoryBlock::Unlink(kToolUpdateBlock);
    win::SharedMemoryBlock::Unlink(kToolInstallBlock);
}
