// Two installations into one program at once: a second installer process that starts and
// installs the same database while the first is unpacking leaves the first run's staged files
// alone, and the first run ends with every one of its files whole, in both layouts (a database
// folder written file by file, and a legacy materials folder replaced whole). Installer
// processes started together into one legacy materials folder leave one catalogue's pictures,
// arranged and whole, and a run that finds another at work there says so.
#include "InstallTestSupport.h"

#include "scene/controls/Sg_progressbar.h"

#include <functional>
#include <random>
#include <sstream>
#include <thread>

using namespace installtest;

namespace {

// Incompressible files, so the first run's unpacking takes long enough to be caught midway.
Tree FirstRunFiles() {
    Tree tree;
    std::mt19937_64 random(58);
    for (int i = 0; i < 16; ++i)
        tree["first/f" + std::to_string(i) + ".bin"] = IncompressibleBytes(random, 512 * 1024);
    return tree;
}

const Tree kSecondRunFiles = {{"second/s.txt", "the second run's file"}, {"m.jpg", "picture"}};

// A bar that runs `midway` once the unpacking it shows (its range is then 0..1) has begun and
// is not done.
class MidwayBar : public TsgProgressBar {
public:
    explicit MidwayBar(std::function<void()> midway)
        : TsgProgressBar(nullptr), midway_(std::move(midway)) {}
    bool Ran() const { return ran_; }

protected:
    void Realign() override {
        if (ran_ || Max() != 1.0f || Value() <= 0.0f || Value() >= 1.0f)
            return;
        ran_ = true;
        midway_();
    }

private:
    std::function<void()> midway_;
    bool ran_ = false;
};

struct LayoutCase {
    const char* name;
    const char* info;    // the [info] lines
    const char* install; // the [INSTALL] lines but TARGETSIZE
    bool legacy;
    const char* folder; // below the program folder
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

using ConcurrentInstallTest = EngineToolFixture<::testing::TestWithParam<LayoutCase>>;

} // namespace

TEST_P(ConcurrentInstallTest, ASecondRunStartingMidwayLeavesTheFirstRunsFilesWhole) {
    const LayoutCase& c = GetParam();
    EngineRig rig;
    const Tree first = FirstRunFiles();
    rig.bundle.AddPair(1, SizedIni(c.info, c.install, first), Pack7z(first, true, "-mx=1"));
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");

    // The second installer carries the same database with other files.
    const ScratchFolder second;
    WriteTree(second / "catalogue/DB01", kSecondRunFiles);
    second.Write("catalogue/DB01.ini",
                 DatabaseIni(c.info, std::string(c.install) + "TARGETSIZE=@TARGETSIZE@\r\n"));
    second.Write("texts.manifest",
                 "TXTTRANSL RCDATA " + (SourceDir() / "resources/TxtTransl.txt").string() + "\n");
    ASSERT_EQ(Shell("DBI_CATALOGUE_DIR=" + Quote(second / "catalogue") + " bash " +
                    Quote((SourceDir() / "resources/catalogue/pack_catalogue.sh").string()) + " " +
                    Quote(second / "pack") + " >/dev/null"),
              0);
    CommandOutput secondRun{};
    MidwayBar mainBar([] {}), subBar([&] {
        secondRun = CaptureCommand(
            Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock + " " +
            kToolInstallBlock + " --manifest " + Quote(second / "pack/catalogue.manifest") +
            " --manifest " + Quote(second / "texts.manifest") + " install " +
            Quote(program.string()) + " --layout " + (c.legacy ? "legacy" : "normal"));
    });

    ASSERT_TRUE(engine.ExtractArchives(&mainBar, &subBar, nullptr));
    EXPECT_TRUE(engine.InstallDatabases(UnicodeString(program.string()), &mainBar, &subBar, nullptr,
                                        c.legacy));
    ASSERT_TRUE(subBar.Ran()) << "the unpacking was never caught midway";
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.text;
    const Tree installed = ReadTree(program / c.folder);
    for (const auto& [name, content] : first)
        EXPECT_TRUE(installed.count(name) && installed.at(name) == content)
            << name << " is missing or not whole";
    // A folder replaced whole holds one run's database, never a mix of both.
    if (c.legacy) {
        EXPECT_EQ(installed.size(), first.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ConcurrentInstallTest,
                         ::testing::Values(LayoutCase{"DatabaseFolder", "BAZA=Duza\r\n",
                                                      "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n", false,
                                                      "dodatki/Duza"},
                                           LayoutCase{"LegacyMaterialsFolder", "BAZA=\r\n",
                                                      "TYPE=DB_MATERIALS\r\nTARGETNAME=\r\n", true,
                                                      "DB_MATERIALS/DB01FULL"}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A catalogue of the installer's own, packed by its packing script: one materials database,
// "Kamien", whose pictures lie in sub-folders. Every catalogue made here names the same pictures,
// each with contents of its own, so a folder holding pictures of two of them is told apart.
struct PicturesCatalogue {
    ScratchFolder folder;
    std::string manifests;
    Tree arranged; // the database's folder once installed in the legacy layout

    PicturesCatalogue(const std::string& tag, int pictures) {
        Tree files = {{"Kamien.ini", "[info]\r\nBAZA=Kamien\r\nDATA=" + tag + "\r\n"}};
        arranged = files;
        for (int i = 0; i < pictures; ++i) {
            const std::string name = "p" + std::to_string(i) + ".jpg";
            const std::string content = tag + " picture " + std::to_string(i);
            files["s" + std::to_string(i % 8) + "/" + name] = content;
            arranged[name] = content;
        }
        WriteTree(folder / "catalogue/DB01", files);
        folder.Write("catalogue/DB01.ini",
                     DatabaseIni("BAZA=Kamien\r\n", "TYPE=MATERIALS\r\nTARGETNAME=Kamien\r\n"
                                                    "TARGETSIZE=@TARGETSIZE@\r\n"));
        folder.Write("texts.manifest", "TXTTRANSL RCDATA " +
                                           (SourceDir() / "resources/TxtTransl.txt").string() +
                                           "\n");
        EXPECT_EQ(Shell("DBI_CATALOGUE_DIR=" + Quote(folder / "catalogue") +
                        " DBI_CATALOGUE_7Z_OPTIONS=-mx=1 bash " +
                        Quote((SourceDir() / "resources/catalogue/pack_catalogue.sh").string()) +
                        " " + Quote(folder / "pack") + " >/dev/null"),
                  0);
        manifests = "--manifest " + Quote(folder / "pack/catalogue.manifest") + " --manifest " +
                    Quote(folder / "texts.manifest");
    }
};

// The tool's output without its progress lines.
std::string WithoutBars(const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" bar ") == std::string::npos)
            kept += line + "\n";
    return kept;
}

using LegacyMaterialsRaceTest = EngineToolFixture<::testing::Test>;

} // namespace

TEST_F(LegacyMaterialsRaceTest, RunsAtOnceLeaveOneCatalogueWholeAndTheLoserSaysAnotherIsAtWork) {
    // Three runs, not two, and a few rounds: the moment two runs meet in the folder is then
    // likely enough in every round to be met in a few seconds.
    constexpr int kRuns = 3;
    constexpr int kRounds = 3;
    constexpr int kPictures = 400;
    std::vector<std::unique_ptr<PicturesCatalogue>> catalogues;
    for (int run = 0; run < kRuns; ++run)
        catalogues.push_back(std::make_unique<PicturesCatalogue>(
            std::string(1, static_cast<char>('A' + run)), kPictures));
    EngineMachine machine;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path program = machine.Path("program" + std::to_string(round));
        const fs::path folder = program / "DB_MATERIALS/Kamien";
        fs::create_directories(program);
        std::vector<CommandOutput> outputs(kRuns);
        std::vector<std::thread> runs;
        for (int run = 0; run < kRuns; ++run) {
            // Every run has a temporary folder, a user hive, a system folder and progress blocks
            // of its own, as installers of two users would.
            const std::string own = "run" + std::to_string(round) + "-" + std::to_string(run);
            fs::create_directories(machine.Path(own + "/temp"));
            const std::string command =
                "DBI_TEMP_DIR=" + Quote(machine.Path(own + "/temp")) +
                " DBI_REGISTRY_USER=" + Quote(machine.Path(own + "/user.reg")) +
                " DBI_SYSTEM_DIR=" + Quote(machine.Path(own + "/system32")) + " " +
                Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock + "-" + own +
                " " + kToolInstallBlock + "-" + own + " " + catalogues[run]->manifests +
                " install " + Quote(program.string()) + " --layout legacy";
            runs.emplace_back([&outputs, run, command] { outputs[run] = CaptureCommand(command); });
        }
        for (std::thread& run : runs)
            run.join();
        for (int run = 0; run < kRuns; ++run) {
            const std::string own = "run" + std::to_string(round) + "-" + std::to_string(run);
            win::SharedMemoryBlock::Unlink(kToolUpdateBlock + "-" + own);
            win::SharedMemoryBlock::Unlink(kToolInstallBlock + "-" + own);
        }

        // The folder holds one catalogue, whole and arranged, and nothing of the others.
        const Tree installed = ReadTree(folder);
        int whole = -1;
        for (int run = 0; run < kRuns; ++run)
            if (installed == catalogues[run]->arranged)
                whole = run;
        EXPECT_NE(whole, -1) << "the folder holds no one catalogue whole: " << installed.size()
                             << " files";
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            EXPECT_TRUE(entry.is_regular_file()) << entry.path() << " is left in the folder";
        // Every run either installed its catalogue or says that another one was at work there;
        // the catalogue left is one whose run said it was installed.
        int installedRuns = 0;
        for (int run = 0; run < kRuns; ++run) {
            const CommandOutput& out = outputs[run];
            SCOPED_TRACE(WithoutBars(out.text));
            if (out.exitCode == 0) {
                EXPECT_NE(out.text.find("install: ok\n"), std::string::npos);
                ++installedRuns;
                continue;
            }
            EXPECT_EQ(out.exitCode, 2);
            EXPECT_NE(out.text.find("install: failed\n"), std::string::npos);
            EXPECT_NE(out.text.find("failure: another installation at work; database \"Kamien\"; "
                                    "path " +
                                    folder.string() + "\n"),
                      std::string::npos);
            EXPECT_NE(out.text.find("log: Another installation is at work in the dir: " +
                                    folder.string() + "; the database's earlier files stay\n"),
                      std::string::npos);
            EXPECT_NE(run, whole) << "a run that was refused left its catalogue";
        }
        EXPECT_GE(installedRuns, 1);
    }
}
