// The installer's own resources written into files, with the progress bars and blocks moving.
#include "EngineTestSupport.h"

#include "installer/engine/MMFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace enginetest;

namespace {

// The copy reports progress after each block of this many bytes, as the expected sub-bar values
// show.
constexpr int kBlock = 32768;

// Resources must be added to the bundle before Start, because Start installs the bundle and only
// then makes the MyFileOp that reads it.
class ResourceFileTest : public ::testing::Test {
protected:
    EngineMachine machine;
    ScopedBundle bundle;
    std::unique_ptr<MyFileOp> ops;

    void Start() {
        bundle.Install();
        ops = std::make_unique<MyFileOp>();
    }
    UnicodeString U(const std::string& relative) const {
        return UnicodeString(machine.Path(relative));
    }
};

} // namespace

TEST_F(ResourceFileTest, SizesOfPresentEmptyAndMissingResources) {
    bundle.Add("SOME", Bytes("12345")).Add("EMPTY", {});
    Start();
    // Names match without regard to case. An empty resource has size 0 but does not count as
    // existing, a missing one gives -2, and neither is saved nor leaves a file.
    EXPECT_EQ(ops->GetResourceSize(nullptr, u"SOME"), 5);
    EXPECT_EQ(ops->GetResourceSize(nullptr, u"some"), 5);
    EXPECT_EQ(ops->GetResourceSize(nullptr, u"EMPTY"), 0);
    EXPECT_EQ(ops->GetResourceSize(nullptr, u"NONE"), -2);
    EXPECT_TRUE(ops->ResourceExists(nullptr, u"SOME"));
    EXPECT_FALSE(ops->ResourceExists(nullptr, u"EMPTY"));
    EXPECT_FALSE(ops->SaveResourceToFile(nullptr, u"NONE", U("none.bin"), nullptr, nullptr));
    EXPECT_FALSE(ops->SaveResourceToFile(nullptr, u"EMPTY", U("empty.bin"), nullptr, nullptr));
    EXPECT_FALSE(fs::exists(machine.Path("none.bin")));
    EXPECT_FALSE(fs::exists(machine.Path("empty.bin")));
}

TEST_F(ResourceFileTest, EveryBlockButTheSixtiethMovesTheBars) {
    std::string data(kBlock * 61, 'r');
    // One byte out of the pattern lets the final comparison catch blocks written out of place.
    data[12345] = 'q';
    bundle.Add("BIG", Bytes(data));
    Start();
    ops->WriteInstallTotals(kBlock * 100, 0, UnicodeString());
    RecordingBar mainBar, subBar;
    // A large maximum keeps the bar from clamping. Clearing after SetValue(1000) leaves only the
    // copy's own updates recorded.
    mainBar.SetMax(1e9f);
    mainBar.SetValue(1000);
    mainBar.values.clear();
    ASSERT_TRUE(
        ops->SaveResourceToFile(nullptr, u"BIG", U("new/folder/big.bin"), &mainBar, &subBar));
    EXPECT_EQ(ReadBytes(machine.Path("new/folder/big.bin")), data);

    std::vector<float> expected;
    // The sub bar gets one value per block, at block*32768 bytes, except at block 60.
    for (int block = 1; block <= 61; ++block)
        if (block != 60)
            expected.push_back(static_cast<float>(block * kBlock));
    EXPECT_EQ(subBar.values, expected);
    EXPECT_EQ(subBar.Max(), static_cast<float>(data.size()));
    ASSERT_FALSE(mainBar.values.empty());
    // The main bar ends at its starting 1000 plus every byte of the file.
    EXPECT_EQ(mainBar.values.back(), 1000.0f + static_cast<float>(data.size()));
    // The end commits the file's bytes to the done count.
    EXPECT_EQ(DbInstallBlock().ReadText(256, 256), std::to_string(data.size()));
    // 61 blocks are 1998848 bytes of a total of 3276800, which is 61 percent.
    EXPECT_EQ(UpdateProgressBlock().ReadByte(0), 61);
}

TEST_F(ResourceFileTest, WithOneBarNeitherMovesButTheBlocksDo) {
    bundle.Add("SMALL", Bytes(std::string(70000, 's')));
    Start();
    ops->WriteInstallTotals(140000, 0, UnicodeString());
    RecordingBar mainBar;
    // With no sub bar the main bar gets no values either, yet the blocks still show 70000 of
    // 140000, which is 50.
    ASSERT_TRUE(ops->SaveResourceToFile(nullptr, u"SMALL", U("s.bin"), &mainBar, nullptr));
    EXPECT_TRUE(mainBar.values.empty());
    EXPECT_EQ(UpdateProgressBlock().ReadByte(0), 50);
    EXPECT_EQ(DbInstallBlock().ReadText(256, 256), "70000");
}

TEST_F(ResourceFileTest, ReplacesAReadOnlyFileAndLeavesNothingHalfWritten) {
    bundle.Add("LIB", Bytes(std::string(100000, 'l')));
    Start();
    const std::string old = machine.Scratch().Write("lib/old.dll", "old library");
    ::chmod(old.c_str(), 0444);
    // The target is mode 0444, and it is still replaced by all 100000 bytes.
    ASSERT_TRUE(ops->SaveResourceToFile(nullptr, u"LIB", U("lib/old.dll"), nullptr, nullptr));
    EXPECT_EQ(fs::file_size(old), 100000u);

    machine.Scratch().Write("lib/kept.dll", "kept");
    auto save = [&] {
        return ops->SaveResourceToFile(nullptr, u"LIB", U("lib/kept.dll"), nullptr, nullptr);
    };
    // EXPECT_EXIT runs the save in a child process, so WithFileSizeLimit(40000) does not reach
    // this process. Afterwards the earlier file must still read "kept" and no partial file may
    // remain.
    EXPECT_EXIT(WithFileSizeLimit(40000, save), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(machine.Path("lib/kept.dll")), "kept");
    EXPECT_TRUE(NoPartialFiles(machine.Path("lib")));
}

// A copy that fails keeps why: the file or folder concerned and the system's reason.
TEST_F(ResourceFileTest, AFailedCopyRecordsItsCause) {
    bundle.Add("LIB", Bytes(std::string(100000, 'l')));
    Start();
    machine.Scratch().Write("in-the-way", "a file where a folder is to be");
    // A plain file stands where a folder of the path must go. The failure names that file and
    // carries the ENOTDIR text.
    ASSERT_FALSE(
        ops->SaveResourceToFile(nullptr, u"LIB", U("in-the-way/lib.dll"), nullptr, nullptr));
    EXPECT_EQ(ops->LastCopyFailure().kind, TInstallFailureKind::FolderNotWritable);
    EXPECT_EQ(ops->LastCopyFailure().path, U("in-the-way"));
    EXPECT_EQ(ops->LastCopyFailure().systemError, UnicodeString(std::strerror(ENOTDIR)));

    // The disk fills up in the middle of the copy.
    auto save = [&] {
        const bool saved =
            ops->SaveResourceToFile(nullptr, u"LIB", U("lib/full.dll"), nullptr, nullptr);
        const TInstallFailure& failure = ops->LastCopyFailure();
        return saved || failure.kind != TInstallFailureKind::WriteFailed ||
               failure.path != U("lib/full.dll") ||
               failure.systemError != UnicodeString(std::strerror(EFBIG));
    };
    // The save again runs in a child process under the 40000-byte limit, below the resource's
    // 100000 bytes.
    EXPECT_EXIT(WithFileSizeLimit(40000, save), ::testing::ExitedWithCode(0), "");

    // A missing resource is recorded as Other, still with a system reason.
    ASSERT_FALSE(ops->SaveResourceToFile(nullptr, u"NONE", U("lib/none.dll"), nullptr, nullptr));
    EXPECT_EQ(ops->LastCopyFailure().kind, TInstallFailureKind::Other);
    EXPECT_FALSE(ops->LastCopyFailure().systemError.IsEmpty());
}

TEST_F(ResourceFileTest, OutsideToolExtractsAResourceOfAnotherProgram) {
    Start();
    // A stand-in for the resource tool: it writes the script naming the file it extracted.
    const std::string tool = machine.Scratch().Write(
        "rt/restool", "#!/bin/sh\n"
                      "here=$(dirname \"$0\")\n"
                      "case \"$4\" in *RCData,LIB7Z,0*) ;; *) exit 1 ;; esac\n"
                      "printf 'out.bin' > \"$here/out.bin\"\n"
                      "printf 'LIB7Z RCDATA \"out.bin\"\\r\\n' > \"$here/resource_temp.rc\"\n");
    // The script must be executable for the owner to run it.
    fs::permissions(tool, fs::perms::owner_all);
    const std::string program = machine.Scratch().Write("other.exe", "MZ");
    // The script exits 1 unless its fourth argument names RCData,LIB7Z,0. LIB7Z succeeds, places
    // the extracted bytes at the target and removes the .rc file. LIBB1 and a missing tool both
    // fail.
    EXPECT_TRUE(ops->ExtractResourceWithTool(UnicodeString(tool), UnicodeString(program),
                                             U("placed.bin"), u"LIB7Z"));
    EXPECT_EQ(ReadBytes(machine.Path("placed.bin")), "out.bin");
    EXPECT_FALSE(fs::exists(machine.Path("rt/resource_temp.rc")));
    EXPECT_FALSE(ops->ExtractResourceWithTool(UnicodeString(tool), UnicodeString(program),
                                              U("other.bin"), u"LIBB1"));
    EXPECT_FALSE(ops->ExtractResourceWithTool(UnicodeString(machine.Path("none")),
                                              UnicodeString(program), U("x.bin"), u"LIB7Z"));
}
