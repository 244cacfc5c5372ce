// The two shared-memory progress blocks, written by the engine and read back by an independent
// reader in another process (tools/read_progress_blocks.py).
#include "EngineTestSupport.h"

#include "installer/engine/MMFile.h"

#include <cstdint>
#include <cstdio>

using namespace enginetest;

namespace {

// One snapshot of both blocks as this process sees them. The percent starts at -1, so a snapshot
// that was never filled cannot pass for 0.
struct Published {
    int percent = -1;
    std::string text;
    std::string total;
    std::string done;
};

// The members fill in declaration order: the percent is byte 0 of the update block, the status is
// up to 1024 bytes from offset 1, and the install block holds the total in its first 256 bytes and
// the done count in the next 256.
Published ReadHere() {
    return {UpdateProgressBlock().ReadByte(0), UpdateProgressBlock().ReadText(1, 1024),
            DbInstallBlock().ReadText(0, 256), DbInstallBlock().ReadText(256, 256)};
}

// Runs the reader in a process of its own and answers its one line of output.
std::string ReadInAnotherProcess() {
    // Each path and block name is single-quoted for the shell that popen starts, and the reader is
    // handed the same names this process opened.
    const std::string command = "/usr/bin/python3 '" +
                                (SourceDir() / "tools/read_progress_blocks.py").string() +
                                "' --update '" + UpdateProgressBlock().Name() + "' --install '" +
                                DbInstallBlock().Name() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "cannot start the reader";
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0, so output of any length is gathered whole.
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    // A reader that could not run or exited non-zero gives a fixed text, so the equality check
    // fails and shows that text instead of a partial line.
    if (status != 0)
        return "reader failed";
    // Only one trailing newline is dropped, so the result can be compared with the expected line
    // exactly.
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// total and done go to WriteInstallTotals, then delta goes to WriteUpdateProgress. commit decides
// whether delta is added to the done count, and percent and doneAfter are what the blocks must
// show afterwards.
struct ProgressCase {
    const char* name;
    int64_t total, done, delta;
    bool commit;
    int percent;
    const char* doneAfter;
};

// Worked cases: (400+565)/1000 is 96.5 and shows as 96, so the percent is truncated. Committing
// makes done 400+565=965. (900+1660)/1000 would be 256 and shows 100. A total of 0 divides by 1,
// giving 0. INT64_MAX-5 plus 100 stops at INT64_MAX instead of wrapping.
const ProgressCase kCases[] = {
    {"nothing to do: divisor 1", 0, 0, 0, false, 0, "0"},
    {"transient delta", 1000, 400, 565, false, 96, "400"},
    {"committed delta", 1000, 400, 565, true, 96, "965"},
    {"past the total clamps to 100", 1000, 900, 1660, false, 100, "900"},
    {"negative share clamps to 0", 1000, 0, -300, false, 0, "0"},
    {"counts above 32 bits", 5000000000LL, 2500000000LL, 0, true, 50, "2500000000"},
    {"a done count at the limit saturates", 1000, INT64_MAX - 5, 100, true, 100,
     "9223372036854775807"},
    {"and so does one at the other end", 1000, INT64_MIN + 5, -100, true, 0,
     "-9223372036854775808"},
};

} // namespace

// Each case begins with WriteInstallTotals, which starts a new step. A higher percent from the
// case before therefore does not hold this one up. An empty status keeps "start".
TEST(ProgressBlocks, PercentAndDoneCount) {
    EngineMachine machine;
    MyFileOp ops;
    for (const ProgressCase& c : kCases) {
        ops.WriteInstallTotals(c.total, c.done, u"start");
        ops.WriteUpdateProgress(c.delta, UnicodeString(), c.commit);
        const Published p = ReadHere();
        EXPECT_EQ(p.percent, c.percent) << c.name;
        EXPECT_EQ(p.total, std::to_string(c.total)) << c.name;
        EXPECT_EQ(p.done, c.doneAfter) << c.name;
        EXPECT_EQ(p.text, "start") << c.name;
    }
}

TEST(ProgressBlocks, StatusTextReplacedWholeKeptOrCleared) {
    EngineMachine machine;
    MyFileOp ops;
    ops.WriteInstallTotals(100, 0, u"Kopiowanie archiwum bazy: Płytki");
    ops.WriteUpdateProgress(0, u"Krótki", false);
    EXPECT_EQ(ReadHere().text, "Krótki");
    // Nothing of the longer text may survive behind the shorter one.
    const uint8_t* field = UpdateProgressBlock().data + 1;
    // "Krótki" is 7 bytes in UTF-8, because ó takes two. Every byte from there up to the end of
    // the 1024-byte field must be zero.
    for (int i = static_cast<int>(std::string("Krótki").size()); i < 1024; ++i)
        ASSERT_EQ(field[i], 0) << i;
    // An empty status given to WriteUpdateProgress keeps the text already there. The same empty
    // status given to WriteInstallTotals clears it.
    ops.WriteUpdateProgress(10, UnicodeString(), false);
    EXPECT_EQ(ReadHere().text, "Krótki");
    ops.WriteInstallTotals(100, 0, UnicodeString());
    EXPECT_EQ(ReadHere().text, "");

    // A status longer than the field keeps 1023 bytes and never half a character.
    std::string polish;
    // 600 copies of the two-byte "ł" make 1200 bytes. Only 1023 fit beside the final zero. 1023 is
    // odd, so the cut falls after 511 characters, which is 1022 bytes.
    for (int i = 0; i < 600; ++i)
        polish += "ł";
    ops.WriteUpdateProgress(0, UnicodeString(polish), false);
    const std::string kept = ReadHere().text;
    EXPECT_EQ(kept.size(), 1022u);
    // The kept text must come back unchanged from a round trip through UnicodeString.
    EXPECT_EQ(UnicodeString(kept).ToUtf8(), kept);
}

// "12abc" is not read as 12. Committing 50 gives a done count of 0+50=50, and 50/200 gives 25.
TEST(ProgressBlocks, DoneFieldThatIsNotANumberCountsAsZero) {
    EngineMachine machine;
    MyFileOp ops;
    ops.WriteInstallTotals(200, 0, UnicodeString());
    DbInstallBlock().WriteText(256, 256, "12abc");
    ops.WriteUpdateProgress(50, UnicodeString(), true);
    EXPECT_EQ(ReadHere().done, "50");
    EXPECT_EQ(ReadHere().percent, 25);
}

// The reader's figures must match what this process wrote: 500 of 2500 is 20. After new totals of
// 1000 with 400 done, committing 600 gives 1000, which is 100.
TEST(ProgressBlocks, AnotherProcessFollowsTheSteps) {
    EngineMachine machine;
    MyFileOp ops;
    ops.WriteInstallTotals(2500, 0, u"Kopiowanie archiwum bazy: Płytki");
    EXPECT_EQ(ReadInAnotherProcess(),
              "percent=0 total=2500 done=0 status=Kopiowanie archiwum bazy: Płytki");
    ops.WriteUpdateProgress(500, UnicodeString(), false);
    EXPECT_EQ(ReadInAnotherProcess(),
              "percent=20 total=2500 done=0 status=Kopiowanie archiwum bazy: Płytki");
    ops.WriteUpdateProgress(1000, UnicodeString(), true);
    // The done count is set to the 400 given here, not kept at the 1000 committed just before.
    ops.WriteInstallTotals(1000, 400, UnicodeString());
    ops.WriteUpdateProgress(0, u"Instalacja bazy Płytki", false);
    ops.WriteUpdateProgress(600, UnicodeString(), true);
    EXPECT_EQ(ReadInAnotherProcess(),
              "percent=100 total=1000 done=1000 status=Instalacja bazy Płytki");
}

// Work shown and then not done (an unpacking that failed) is not taken back within a step, and
// work counted afterwards moves the percent only once it passes what was shown; each step starts
// from 0 again.
TEST(ProgressBlocks, WithinAStepThePercentNeverGoesBackAndEachStepStartsAtZero) {
    EngineMachine machine;
    MyFileOp ops;
    ops.WriteInstallTotals(1000, 400, UnicodeString());
    ops.WriteUpdateProgress(565, UnicodeString(), false);
    // A status change with delta 0 keeps 96, not the 40 that 400/1000 would give.
    ops.WriteUpdateProgress(0, u"Instalacja bazy Meble", false);
    EXPECT_EQ(ReadInAnotherProcess(),
              "percent=96 total=1000 done=400 status=Instalacja bazy Meble");
    // Done becomes 500, but 50 is below the 96 already shown, so 96 stays. Next, 500+480=980
    // passes it and shows 98.
    ops.WriteUpdateProgress(100, UnicodeString(), true);
    EXPECT_EQ(ReadHere().percent, 96);
    EXPECT_EQ(ReadHere().done, "500");
    ops.WriteUpdateProgress(480, UnicodeString(), false);
    EXPECT_EQ(ReadHere().percent, 98);

    // A new step starts from 0 whatever was shown before: 300/2000 is 15.
    ops.WriteInstallTotals(2000, 0, UnicodeString());
    EXPECT_EQ(ReadHere().percent, 0);
    ops.WriteUpdateProgress(300, UnicodeString(), false);
    EXPECT_EQ(ReadHere().percent, 15);
}

TEST(ProgressBlocks, ABlockLeftByAnEarlierUserIsKept) {
    // The process id in the name keeps this block apart from those of other test processes.
    const std::string name = "dbi-engine-test-" + std::to_string(::getpid()) + "-kept";
    {
        MMFile first(name, 1024);
        ASSERT_TRUE(first.IsUsable()) << first.Error();
        first.WriteText(0, 256, "77");
    }
    // The block and its "77" outlive the MMFile that made it, so a second object under the same
    // name reads them.
    MMFile second(name, 1024);
    EXPECT_EQ(second.ReadText(0, 256), "77");
    // A block of a smaller size than asked for is not used.
    MMFile larger(name, 4096);
    // Asking 4096 bytes of a 1024-byte block gives an object that is not usable: writes to it are
    // dropped and reads give empty text.
    EXPECT_FALSE(larger.IsUsable());
    larger.WriteText(0, 256, "ignored");
    EXPECT_EQ(larger.ReadText(0, 256), "");
    // The block outlives every MMFile over it, so its name is unlinked explicitly.
    win::SharedMemoryBlock::Unlink(name);
}
