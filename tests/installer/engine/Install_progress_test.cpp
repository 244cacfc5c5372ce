// What an installation shows while it runs: every position of the wizard's main bar and every
// percent published in the shared-memory block, through the archive copies and the unpacking.
// The main bar never goes back over the whole run; the published percent starts each step at 0
// and never goes back within it.
#include "InstallTestSupport.h"

#include "installer/engine/Step_bars.h"
#include "support/HandMadeSevenZip.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <random>
#include <set>
#include <sstream>

using namespace installtest;

namespace {

// Everything an installation showed: the main bar's filled share each time it was drawn anew,
// and the published progress read each time either bar was drawn anew and once more at the end.
// A bar moves before each publication of a copy's or an unpacking's progress and at the end of
// each database, so every value published is read before a different one replaces it (but the
// 0 a step starts with). The block's total tells the steps apart, as it tells any reader.
struct Shown {
    std::vector<float> mainBar;
    std::vector<std::pair<int64_t, int>> published; // total, percent

    void Read() { published.emplace_back(BlockTotal(), BlockPercent()); }
    // The percents of each step, in order.
    std::vector<std::vector<int>> Steps() const {
        std::vector<std::vector<int>> steps;
        for (size_t i = 0; i < published.size(); ++i) {
            if (i == 0 || published[i].first != published[i - 1].first)
                steps.emplace_back();
            steps.back().push_back(published[i].second);
        }
        return steps;
    }
};

class WatchedBar : public TsgProgressBar {
public:
    WatchedBar(Shown& shown, bool isMain) : TsgProgressBar(nullptr), shown_(shown), main_(isMain) {}

protected:
    void Realign() override {
        // The bar's own arithmetic: a bar without a range shows nothing.
        if (main_)
            shown_.mainBar.push_back(Max() > Min() ? (Value() - Min()) / (Max() - Min()) : 0.0f);
        shown_.Read();
    }

private:
    Shown& shown_;
    bool main_;
};

// The first place where the values go back, as "a then b at i"; "" when they never do.
template <class T>
std::string WentBack(const std::vector<T>& values) {
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1])
            return (std::ostringstream() << std::setprecision(9) << values[i - 1] << " then "
                                         << values[i] << " at " << i)
                .str();
    return "";
}

bool LogHas(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct CarriedDatabase {
    std::string name;
    Tree files;
    std::string archive; // packed from the files when empty
};

CarriedDatabase Honest(const std::string& name, size_t bytes, int items) {
    Tree files;
    for (int i = 0; i < items; ++i)
        files[name + "/" + std::to_string(i) + ".txt"] =
            std::string(bytes / static_cast<size_t>(items), static_cast<char>('a' + i % 26));
    return {name, files, ""};
}

// Eleven bytes in eleven items whose header declares 4 GiB for them.
CarriedDatabase Overstated(const std::string& name) {
    constexpr uint64_t kDeclared = 4ULL << 30;
    constexpr int kItems = 11;
    CarriedDatabase db{name, {}, ""};
    std::vector<testsupport::HandMadeItem> items;
    for (int i = 0; i < kItems; ++i) {
        const std::string item = "b" + std::to_string(i) + ".bin";
        const std::string byte(1, static_cast<char>('a' + i));
        db.files[item] = byte;
        items.push_back({item, byte,
                         i + 1 < kItems ? kDeclared / kItems
                                        : kDeclared - (kItems - 1) * (kDeclared / kItems)});
    }
    db.archive = testsupport::HandMadeSevenZip(items);
    return db;
}

// Data no compressor shrinks, damaged in the middle: the unpacking fails about halfway.
CarriedDatabase WithDamagedData(const std::string& name) {
    std::mt19937_64 random(73);
    CarriedDatabase db{name, {}, ""};
    for (int i = 0; i < 14; ++i)
        db.files[name + "/" + std::to_string(i) + ".bin"] = IncompressibleBytes(random, 20000);
    db.archive = Damaged(Pack7z(db.files, false));
    return db;
}

// An installation on a machine of its own, watched through both bars.
struct WatchedInstallation {
    EngineRig rig;
    Shown shown;
    WatchedBar mainBar{shown, true};
    WatchedBar subBar{shown, false};

    TDoDbInstallThings& Carry(const std::vector<CarriedDatabase>& list) {
        int n = 0;
        for (const CarriedDatabase& db : list)
            rig.bundle.AddPair(
                ++n,
                SizedIni("BAZA=" + db.name + "\r\n",
                         "TYPE=INTERIOR\r\nTARGETNAME=" + db.name + "\r\nFORMATFDB=0\r\n",
                         db.files),
                db.archive.empty() ? Pack7z(db.files) : db.archive);
        return rig.Start();
    }
    // Both steps, as the wizard runs them; whether the unpacking installed every database.
    bool Install(TDoDbInstallThings& engine) {
        EXPECT_TRUE(engine.ExtractArchives(&mainBar, &subBar, nullptr));
        const bool installed = engine.InstallDatabases(UnicodeString(rig.Path("program")), &mainBar,
                                                       &subBar, nullptr, false);
        shown.Read();
        return installed;
    }
};

} // namespace

TEST(InstallProgress, AFullInstallationNeverShowsLessThanItShowedBefore) {
    WatchedInstallation run;
    // Several databases of many items, so every unpacking publishes its progress many times.
    TDoDbInstallThings& engine = run.Carry(
        {Honest("Kafle", 400000, 30), Honest("Meble", 120010, 10), Honest("Szafki", 250003, 21)});
    // Two fifths of the unpacking's scale is no whole count here, as on most catalogues.
    const int64_t scale = StepScale(engine.GetRequiredDiskSpace(), kUnpackFifths);
    ASSERT_NE(scale % 5, 0);
    ASSERT_TRUE(run.Install(engine));

    const Shown& shown = run.shown;
    EXPECT_EQ(WentBack(shown.mainBar), "");
    EXPECT_EQ(shown.mainBar.back(), 1.0f);
    const std::vector<std::vector<int>> steps = shown.Steps();
    ASSERT_EQ(steps.size(), 2u);
    for (const std::vector<int>& step : steps) {
        EXPECT_EQ(WentBack(step), "");
        // Each step's percent climbs through its work: many readings on the way.
        EXPECT_GT(std::set<int>(step.begin(), step.end()).size(), 3u);
    }
    EXPECT_EQ(steps[0].back(), 40);
    EXPECT_EQ(steps[1].back(), 100);
}

// Catalogues of many megabytes, as the installer carries, have counts the bars' single precision
// cannot hold one by one: where the copies left the bar is still where the unpacking starts it.
TEST(InstallProgress, ALargeCatalogueStartsTheUnpackingNoLowerThanTheCopiesLeftTheBar) {
    // The catalogue's size is what the bars are scaled by; its one archive is small, and of an
    // odd size, so the copies end a little past two fifths of their scale.
    const std::string byte = "x";
    const std::string archive = testsupport::HandMadeSevenZip({{"data.bin", byte, 1}});
    ASSERT_EQ(archive.size() % 2, 1u);
    for (const int64_t size : {12000000LL, 12550230LL, 12560234LL, 30000001LL}) {
        SCOPED_TRACE(size);
        WatchedInstallation run;
        run.rig.bundle.AddPair(1,
                               DatabaseIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n"
                                                            "TARGETSIZE=" +
                                                                std::to_string(size) + "\r\n"),
                               archive);
        TDoDbInstallThings& engine = run.rig.Start();
        ASSERT_TRUE(run.Install(engine));
        EXPECT_EQ(WentBack(run.shown.mainBar), "");
        EXPECT_EQ(run.shown.mainBar.back(), 1.0f);
        EXPECT_EQ(BlockPercent(), 100);
    }
}

// An archive that declares far more than it holds, and one whose data is damaged, fail their
// databases; what was shown before them stays, and the overstated archive never publishes its
// own declared total.
TEST(InstallProgress, AFailedDatabaseNeverTakesTheBarsBackNorShowsTheWorkDone) {
    const struct {
        const char* name;
        std::vector<CarriedDatabase> catalogue;
    } cases[] = {
        {"overstated alone", {Overstated("Ogrod")}},
        {"overstated between two",
         {Honest("Kafle", 300000, 30), Overstated("Ogrod"), Honest("Szafki", 200000, 14)}},
        {"damaged between two",
         {Honest("Kafle", 300000, 30), WithDamagedData("Ogrod"), Honest("Szafki", 200000, 14)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedInstallation run;
        TDoDbInstallThings& engine = run.Carry(c.catalogue);
        EXPECT_FALSE(run.Install(engine));
        EXPECT_TRUE(LogHas(run.rig.InstallLog(), "The Ogrod database could not be installed"));
        EXPECT_EQ(WentBack(run.shown.mainBar), "");
        const std::vector<std::vector<int>> steps = run.shown.Steps();
        ASSERT_EQ(steps.size(), 2u);
        for (const std::vector<int>& step : steps)
            EXPECT_EQ(WentBack(step), "");
        const std::vector<int>& unpacking = steps[1];
        EXPECT_LT(*std::max_element(unpacking.begin(), unpacking.end()), 100);
    }
}

namespace {

// A bar that keeps the share it drew last, by the bar's own arithmetic.
class DrawingBar : public TsgProgressBar {
public:
    DrawingBar() : TsgProgressBar(nullptr) {}
    float drawn = 0;

protected:
    void Realign() override { drawn = Max() > Min() ? (Value() - Min()) / (Max() - Min()) : 0.0f; }
};

// Sizes from `from` up to `to`, each a little further than the one before (by 1 and a
// `denser`th), odd and even ones both.
std::vector<int64_t> Sizes(int64_t from, int64_t to, int64_t denser) {
    std::vector<int64_t> sizes;
    for (int64_t size = from; size <= to; size += 1 + size / denser)
        sizes.push_back(size);
    return sizes;
}

} // namespace

// The bars' start of the unpacking after copies of every size, as the steps put them: one archive
// of `archive` bytes copied over the first step's scale leaves the main bar at its size; the
// unpacking of databases of `target` bytes then starts it on its own scale. Wherever single
// precision holds every count and far above, the bar never draws less than the copies left, and
// never more than one count past the greater of that and the step's own start.
TEST(InstallProgress, TheUnpackingStartsNoLowerThanTheCopiesLeftTheBarAtEverySize) {
    constexpr int64_t kWhole = int64_t{1} << 24; // single precision holds every count below
    // A catalogue that once lost a step of the bar's precision, then every pair of sizes whose
    // two scales stay below 2^24, then pairs of sizes up to 2^42.
    std::vector<std::pair<int64_t, int64_t>> pairs{{5629, 126705}};
    const std::vector<int64_t> dense = Sizes(1000, kWhole, 95);
    for (const int64_t archive : dense)
        for (const int64_t target : dense)
            if (StepScale(archive, kCopyFifths) < kWhole &&
                StepScale(target, kUnpackFifths) < kWhole)
                pairs.emplace_back(archive, target);
    const std::vector<int64_t> wide = Sizes(1000, int64_t{1} << 42, 20);
    for (const int64_t archive : wide)
        for (const int64_t target : wide)
            pairs.emplace_back(archive, target);

    DrawingBar mainBar, subBar;
    std::vector<std::string> wentBack, ranAhead;
    for (const auto& [archive, target] : pairs) {
        StartRunOnBars(&mainBar, &subBar, StepScale(archive, kCopyFifths));
        mainBar.SetValue(static_cast<float>(archive));
        const float left = mainBar.drawn;
        const int64_t scale = StepScale(target, kUnpackFifths);
        StartStepOnBars(&mainBar, &subBar, scale, CopiesShare(scale));
        const float start = mainBar.drawn;
        // Named in the capture: clang 14 captures no structured binding by default.
        const auto pair = [&, archive = archive, target = target] {
            return (std::ostringstream() << std::setprecision(9) << archive << "/" << target << ": "
                                         << left << " then " << start)
                .str();
        };
        if (start < left)
            wentBack.push_back(pair());
        const float own = static_cast<float>(CopiesShare(scale)) / static_cast<float>(scale);
        if (start > std::max(left, own) + 1.0 / static_cast<double>(scale) + 1e-7)
            ranAhead.push_back(pair());
    }
    const auto some = [&pairs](const std::vector<std::string>& list) {
        std::string text = std::to_string(list.size()) + " of " + std::to_string(pairs.size());
        for (size_t i = 0; i < list.size() && i < 5; ++i)
            text += "; " + list[i];
        return text;
    };
    EXPECT_TRUE(wentBack.empty()) << "the bar went back: " << some(wentBack);
    EXPECT_TRUE(ranAhead.empty()) << "the bar ran ahead: " << some(ranAhead);
}

// A whole installation of a catalogue whose unpacking starts between two counts of its scale:
// a 5,629-byte archive leaves the bar at 0.400014222 of the copies' scale, and of 126,705 bytes
// to unpack only a value with a fraction draws as much on the unpacking's scale.
TEST(InstallProgress, AnUnpackingThatStartsBetweenCountsKeepsTheBarWhereTheCopiesLeftIt) {
    WatchedInstallation run;
    run.rig.bundle.AddPair(1,
                           DatabaseIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n"
                                                        "TARGETSIZE=126705\r\n"),
                           StoredArchiveOfSize(5629));
    TDoDbInstallThings& engine = run.rig.Start();
    ASSERT_TRUE(run.Install(engine));
    EXPECT_EQ(WentBack(run.shown.mainBar), "");
    EXPECT_EQ(run.shown.mainBar.back(), 1.0f);
}
