// Unpacking one archive into a folder over what is there, with progress, compared with what the
// 7z command unpacks from the same archive.
#include "InstallTestSupport.h"

#include "support/HandMadeSevenZip.h"

#include <csignal>
#include <limits>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace installtest;

namespace {

const Tree kNewFiles = {{"a.txt", std::string(70000, 'a')},
                        {"sub/b.txt", "bee"},
                        {"sub/deeper/c.dat", std::string(300000, 'c')},
                        {"empty.txt", ""}};
const Tree kOldFiles = {{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"keep.txt", "mine"}};

class UnpackTest : public ::testing::Test {
protected:
    EngineRig rig;
    fs::path target;
    MyFileOp* ops = nullptr;

    void SetUp() override {
        rig.Start();
        ops = &rig.Engine().FileOps();
        target = rig.Path("target");
        WriteTree(target, kOldFiles);
    }
    UnicodeString Archive(const std::string& bytes) {
        return UnicodeString(rig.machine.Scratch().Write("archive.7z", bytes));
    }
    // Hands the unpacking both bars, the sub bar over 0..1, in the middle of an installation of
    // 2,000,000 bytes of which 400,000 are done, unpacking an archive of ten items and
    // 1,000,000 bytes.
    void UnpackingWithBars(RecordingBar& mainBar, RecordingBar& subBar) {
        subBar.SetMax(1);
        mainBar.SetMax(1e9f);
        ops->WriteInstallTotals(2000000, 400000, UnicodeString());
        ops->subBar = &subBar;
        ops->mainBar = &mainBar;
        ops->itemCount = 10;
        ops->totalBytes = 1000000;
    }
};

} // namespace

TEST_F(UnpackTest, ReplacesTheTargetsFilesWithTheArchivesAndKeepsTheOthers) {
    const std::string archive = Pack7z(kNewFiles);
    Unpack7z(archive, rig.Path("reference"));
    WriteTree(rig.Path("reference"), {{"keep.txt", "mine"}});
    RecordingBar mainBar, subBar;
    mainBar.SetMax(1e9f);
    mainBar.SetValue(1000);
    ASSERT_TRUE(
        ops->Extract7z(Archive(archive), UnicodeString(target.string()), &mainBar, &subBar));
    EXPECT_EQ(DiffTrees(rig.Path("reference"), target), "");
    EXPECT_TRUE(NoPartialFiles(target));
    // The sub bar runs over 0..1 and the main bar by the unpacked bytes from where it stood.
    EXPECT_EQ(subBar.Max(), 1.0f);
    ASSERT_FALSE(subBar.values.empty());
    EXPECT_LE(subBar.values.back(), 1.0f);
    for (float value : mainBar.values) {
        EXPECT_GE(value, 1000.0f);
        EXPECT_LE(value, 1000.0f + static_cast<float>(TreeSize(kNewFiles)));
    }
    // The unpacking state is cleared afterwards.
    EXPECT_EQ(ops->subBar, nullptr);
    EXPECT_EQ(ops->mainBar, nullptr);
    EXPECT_EQ(ops->totalBytes, 0);
    EXPECT_EQ(ops->itemCount, 0);
}

// A bar whose drawing fails with an error outside the platform's exception family as soon as it
// is set up for an unpacking (its range is then 0..1), as a broken window might.
class FailingBar : public TsgProgressBar {
public:
    FailingBar() : TsgProgressBar(nullptr) {}

protected:
    void Realign() override {
        if (Max() == 1.0f)
            throw std::runtime_error("the bar cannot be drawn");
    }
};

// An error the unpacking does not handle passes on, and the unpacking state is cleared all the
// same: the next unpacking starts from nothing.
TEST_F(UnpackTest, AnErrorThatPassesOnStillClearsTheUnpackingState) {
    const std::string archive = Pack7z(kNewFiles);
    RecordingBar mainBar;
    FailingBar subBar;
    subBar.SetMax(100);
    subBar.SetValue(50);
    EXPECT_THROW(
        ops->Extract7z(Archive(archive), UnicodeString(target.string()), &mainBar, &subBar),
        std::runtime_error);
    EXPECT_EQ(ops->subBar, nullptr);
    EXPECT_EQ(ops->mainBar, nullptr);
    EXPECT_EQ(ops->totalBytes, 0);
    EXPECT_EQ(ops->itemCount, 0);
    EXPECT_EQ(ops->currentItem, 0);
}

TEST_F(UnpackTest, ReadOnlyTargetFileKeepsItsContentAndTheRestIsUnpacked) {
    const std::string archive = Pack7z(kNewFiles);
    ::chmod((target / "a.txt").c_str(), 0444);
    ASSERT_TRUE(ops->Extract7z(Archive(archive), UnicodeString(target.string()), nullptr, nullptr));
    const Tree tree = ReadTree(target);
    EXPECT_EQ(tree.at("a.txt"), "old a");
    EXPECT_EQ(tree.at("sub/b.txt"), "bee");
    EXPECT_EQ(tree.at("sub/deeper/c.dat"), kNewFiles.at("sub/deeper/c.dat"));
}

TEST_F(UnpackTest, ReadOnlyTargetIsFoundWhateverTheCaseOfItsName) {
    const std::string archive = Pack7z(kNewFiles);
    fs::rename(target / "a.txt", target / "A.TXT");
    ::chmod((target / "A.TXT").c_str(), 0444);
    ASSERT_TRUE(ops->Extract7z(Archive(archive), UnicodeString(target.string()), nullptr, nullptr));
    const Tree tree = ReadTree(target);
    EXPECT_EQ(tree.at("A.TXT"), "old a");
    EXPECT_EQ(tree.count("a.txt"), 0u);
    EXPECT_EQ(tree.at("sub/b.txt"), "bee");
}

// Every way an unpacking can fail answers false and leaves each file as it was or whole.
struct FailureCase {
    const char* name;
    std::function<std::string()> archive; // bytes of the archive file, when there is one
    bool fileExists;
    bool logsMissing;
    TInstallFailureKind kind; // what LastExtractFailure says afterwards
};

class UnpackFailureTest : public UnpackTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UnpackFailureTest, AnswersFalseAndLeavesNoHalfFile) {
    const FailureCase& c = GetParam();
    const UnicodeString path =
        c.fileExists ? Archive(c.archive()) : UnicodeString(rig.Path("missing.7z"));
    RecordingBar mainBar, subBar;
    EXPECT_FALSE(ops->Extract7z(path, UnicodeString(target.string()), &mainBar, &subBar));
    for (const auto& [name, content] : ReadTree(target)) {
        const bool old = kOldFiles.count(name) && kOldFiles.at(name) == content;
        const bool whole = kNewFiles.count(name) && kNewFiles.at(name) == content;
        EXPECT_TRUE(old || whole) << name;
    }
    EXPECT_EQ(ReadTree(target).at("keep.txt"), "mine");
    EXPECT_TRUE(NoPartialFiles(target));
    const std::vector<std::string> log = rig.StartupLog();
    const bool logged = !log.empty() && log.back() == "Archiwum nie istnieje: " + path.ToUtf8();
    EXPECT_EQ(logged, c.logsMissing);
    if (!c.fileExists) {
        EXPECT_TRUE(mainBar.values.empty() && subBar.values.empty());
    }
    // Why it failed is kept for the engine, and said in the log (a missing file in the
    // start-up log, above).
    EXPECT_EQ(ops->LastExtractFailure().kind, c.kind);
    EXPECT_EQ(ops->LastExtractFailure().path, path);
    if (c.fileExists) {
        const std::vector<std::string> lines = Lines(*ops->log);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("Rozpakowanie " + path.ToUtf8() + " nie powiodło się: "),
                  std::string::npos)
            << lines.back();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackFailureTest,
    ::testing::Values(FailureCase{"MissingFile", nullptr, false, true,
                                  TInstallFailureKind::ArchiveDamaged},
                      FailureCase{"NotAnArchive", [] { return std::string(5000, 'x'); }, true,
                                  false, TInstallFailureKind::ArchiveDamaged},
                      FailureCase{"DamagedData", [] { return Damaged(Pack7z(kNewFiles, false)); },
                                  true, false, TInstallFailureKind::ArchiveDamaged},
                      FailureCase{"DamagedEncryptedData", [] { return Damaged(Pack7z(kNewFiles)); },
                                  true, false, TInstallFailureKind::ArchiveDamaged},
                      FailureCase{"WrongPasswordWithEncryptedNames",
                                  [] {
                                      const ScratchFolder folder;
                                      WriteTree(folder.Path(), kNewFiles);
                                      const std::string archive = folder / "w.7z";
                                      Shell("cd " + Quote(folder.Str()) +
                                            " && 7z a -bd -pother -mhe=on " + Quote(archive) +
                                            " a.txt sub >/dev/null 2>&1");
                                      return ReadBytes(archive);
                                  },
                                  true, false, TInstallFailureKind::ArchiveDamaged},
                      FailureCase{"WrongPassword",
                                  [] {
                                      const ScratchFolder folder;
                                      WriteTree(folder.Path(), kNewFiles);
                                      const std::string archive = folder / "w.7z";
                                      Shell("cd " + Quote(folder.Str()) + " && 7z a -bd -pother " +
                                            Quote(archive) + " a.txt sub >/dev/null 2>&1");
                                      return ReadBytes(archive);
                                  },
                                  true, false, TInstallFailureKind::ArchiveDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the file system refuses to take (a size limit here, a full disk elsewhere) and a
// folder that cannot be made: the failure names the file or folder and the system's reason.
TEST_F(UnpackTest, AWriteOrFolderFailureIsKeptWithTheSystemsReason) {
    const UnicodeString archive = Archive(Pack7z(kNewFiles));
    int status = 0;
    const std::string facts = testsupport::InChild(
        [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{50000, 50000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const bool done =
                ops->Extract7z(archive, UnicodeString(target.string()), nullptr, nullptr);
            const TInstallFailure& failure = ops->LastExtractFailure();
            return std::string(done ? "done" : "failed") + "|" +
                   std::to_string(static_cast<int>(failure.kind)) + "|" + failure.path.ToUtf8() +
                   "|" + failure.systemError.ToUtf8();
        },
        &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(facts, "failed|" +
                         std::to_string(static_cast<int>(TInstallFailureKind::WriteFailed)) + "|" +
                         (target / "a.txt").string() + "|File too large");
    EXPECT_EQ(ReadTree(target).at("a.txt"), "old a");
    EXPECT_TRUE(NoPartialFiles(target));

    // A file stands where the destination's folder should be made.
    const fs::path blocked = target / "keep.txt" / "db";
    EXPECT_FALSE(ops->Extract7z(archive, UnicodeString(blocked.string()), nullptr, nullptr));
    EXPECT_EQ(ops->LastExtractFailure().kind, TInstallFailureKind::FolderNotWritable);
    EXPECT_EQ(ops->LastExtractFailure().path.ToUtf8(), blocked.string() + "/");
    EXPECT_EQ(ops->LastExtractFailure().systemError.ToUtf8(), "Not a directory");

    // The next unpacking starts without the old failure.
    EXPECT_TRUE(ops->Extract7z(archive, UnicodeString(target.string()), nullptr, nullptr));
    EXPECT_FALSE(ops->LastExtractFailure());
}

TEST_F(UnpackTest, FractionWeighsItemsAndBytesOntoBarsAndBlock) {
    RecordingBar mainBar, subBar;
    UnpackingWithBars(mainBar, subBar);
    ops->currentItem = 5;
    ops->bytesDone = 500000;
    ops->mainStart = 7;
    ops->UpdateExtractProgress();
    EXPECT_FLOAT_EQ(subBar.Value(), 0.5f);
    EXPECT_FLOAT_EQ(mainBar.Value(), 500007.0f);
    EXPECT_EQ(BlockPercent(), 45); // (400000 + 500000) / 2000000
    EXPECT_EQ(BlockDone(), 400000);

    // Without a sub bar neither bar moves; the block still does.
    ops->subBar = nullptr;
    ops->bytesDone = 1000000;
    ops->UpdateExtractProgress();
    EXPECT_FLOAT_EQ(mainBar.Value(), 500007.0f);
    EXPECT_EQ(BlockPercent(), 53);
    ops->mainBar = nullptr;
}

TEST_F(UnpackTest, ItemEventsPublishOnEverySeventhAndByteEventsOnEveryThird) {
    RecordingBar subBar;
    subBar.SetMax(1);
    ops->subBar = &subBar;
    ops->itemCount = 10;
    ops->totalBytes = 1000;
    for (int index = 0; index < 10; ++index) {
        UnicodeString name(rig.Path("none/" + std::to_string(index)));
        TStream* stream = nullptr;
        bool owns = false;
        EXPECT_TRUE(ops->OnExtractItem(nullptr, index, name, stream, owns));
    }
    ASSERT_EQ(subBar.values.size(), 1u);
    EXPECT_FLOAT_EQ(subBar.values[0], 0.65f * 0.6f);
    for (int report = 1; report <= 7; ++report)
        ops->OnExtractProgress(nullptr, report * 100, 1000);
    // Reports 3 and 6 publish.
    ASSERT_EQ(subBar.values.size(), 3u);
    EXPECT_FLOAT_EQ(subBar.values[2], 0.65f * 0.9f + 0.35f * 0.6f);
    ops->subBar = nullptr;
}

TEST_F(UnpackTest, ArchiveOfEmptyFilesCountsItsBytesAsDone) {
    const std::string archive = Pack7z(Tree{{"e1", ""}, {"e2", ""}});
    RecordingBar mainBar, subBar;
    ASSERT_TRUE(
        ops->Extract7z(Archive(archive), UnicodeString(target.string()), &mainBar, &subBar));
    EXPECT_EQ(ReadTree(target).at("e1"), "");
    ops->subBar = &subBar;
    ops->itemCount = 2;
    ops->currentItem = 0;
    ops->totalBytes = 0;
    ops->UpdateExtractProgress();
    EXPECT_FLOAT_EQ(subBar.Value(), 0.35f);
    ops->subBar = nullptr;
}

// Declared sizes whose sum no file system holds (past the signed 64-bit range, or below zero as
// a signed count) are refused before anything is unpacked: no bar moves, the block's percent
// stays, the folder stays as it was, and the failure says why.
TEST_F(UnpackTest, DeclaredSizesThatCannotBeTrueAreRefusedBeforeAnyBarMoves) {
    constexpr uint64_t kHuge = 0x7FFFFFFFFFFFFFF0ULL;
    const struct {
        const char* name;
        std::vector<testsupport::HandMadeItem> items;
    } cases[] = {
        {"two items past the limit together", {{"a.bin", "A", kHuge}, {"b.bin", "B", kHuge}}},
        {"an item below zero as a signed count", {{"a.bin", "A", ~0ULL}, {"b.bin", "B", 1}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ops->WriteInstallTotals(1000, 390, UnicodeString());
        ops->WriteUpdateProgress(0, UnicodeString(), false);
        RecordingBar mainBar, subBar;
        mainBar.SetMax(1000);
        mainBar.SetValue(390);
        subBar.SetMax(1);
        mainBar.values.clear();
        subBar.values.clear();
        const UnicodeString archive = Archive(testsupport::HandMadeSevenZip(test.items));
        EXPECT_FALSE(ops->Extract7z(archive, UnicodeString(target.string()), &mainBar, &subBar));
        EXPECT_EQ(ops->LastExtractFailure().kind, TInstallFailureKind::ArchiveDamaged);
        EXPECT_EQ(ops->LastExtractFailure().systemError.ToUtf8(),
                  "the archive declares item sizes that cannot be true");
        EXPECT_TRUE(mainBar.values.empty() && subBar.values.empty());
        EXPECT_EQ(BlockPercent(), 39);
        EXPECT_EQ(ReadTree(target), kOldFiles);
        EXPECT_EQ(ops->totalBytes, 0);
    }
}

// Published progress never goes back, and a total near the 64-bit limit is held there: bytes
// reported past the declared total, or an item announced out of turn, move nothing back.
TEST_F(UnpackTest, ProgressNeverGoesBackAndHugeTotalsAreHeldAtTheLimit) {
    RecordingBar mainBar, subBar;
    UnpackingWithBars(mainBar, subBar);
    // The main bar stood between two whole counts when the unpacking began from it.
    mainBar.SetValue(7.5f);
    ops->mainStart = 7;
    const struct {
        int item;
        int64_t bytes;
    } reports[] = {{0, 0}, {5, 500000}, {2, 500000}, {5, 100000}, {9, 900000}, {3, 5000000}};
    for (const auto& report : reports) {
        ops->currentItem = report.item;
        ops->bytesDone = report.bytes;
        ops->UpdateExtractProgress();
    }
    for (const RecordingBar* bar : {&mainBar, &subBar})
        for (size_t i = 1; i < bar->values.size(); ++i)
            EXPECT_GE(bar->values[i], bar->values[i - 1]) << "step " << i;
    EXPECT_LE(subBar.Value(), 1.0f);
    EXPECT_EQ(BlockPercent(), 70); // (400000 + 1000000) / 2000000, the whole archive at most

    // The whole of a total at the limit is out: the delta is held at the limit.
    ops->totalBytes = std::numeric_limits<int64_t>::max();
    ops->currentItem = 10;
    ops->bytesDone = std::numeric_limits<int64_t>::max();
    ops->UpdateExtractProgress();
    EXPECT_EQ(BlockPercent(), 100);
    ops->subBar = nullptr;
    ops->mainBar = nullptr;
}
