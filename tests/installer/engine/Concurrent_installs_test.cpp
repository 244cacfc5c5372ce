// Two installations into one program at once: a second installer process that starts and
// installs the same database while the first is unpacking leaves the first run's staged files
// alone, and the first run ends with every one of its files whole, in both layouts (a database
// folder written file by file, and a legacy materials folder replaced whole).
#include "InstallTestSupport.h"

#include "scene/controls/Sg_progressbar.h"

#include <functional>
#include <random>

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
