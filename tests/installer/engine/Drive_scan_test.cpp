// The drive scan over a drive map of the test's own, and the free-space query with its drive
// numbering and its grouped byte counts.
#include "InstallTestSupport.h"

using namespace installtest;

namespace {

// The probe file's name. The tests check that the scan neither leaves a file of this name behind
// nor writes over whatever already stands under it.
constexpr const char* kCheckup = "temp_file_for_write_permissions_checkup__safe_to_delete.txt";

// Builds one expected start-up log line. For example, Line('D', 5) gives "Examining drive D: Type
// = 5;". In these tests a plain folder logs type 3, "optical:" 5, "removable:" 2, "network:" 4,
// and a missing root or a plain file logs 1.
std::string Line(char letter, int type, const std::string& rest = "") {
    return std::string("Examining drive ") + letter + ": Type = " + std::to_string(type) + ";" +
           rest;
}

} // namespace

TEST(DriveScan, ListsLargeWritableFixedDrivesAndLogsEveryLetter) {
    EngineRig rig;
    const std::string writable = rig.Path("drive-c");
    fs::create_directories(writable);
    // Letters whose folders are missing or are files are no drives at all.
    const std::string aFile = rig.machine.Scratch().Write("not-a-folder", "x");
    // The map takes letter=root pairs, optionally with a kind prefix. Only C is plain, even though
    // C, D, E and F all point at the same writable folder.
    const ScopedEnv drives("DBI_DRIVES", "C=" + writable + ";D=optical:" + writable +
                                             ";E=removable:" + writable + ";F=network:" + writable +
                                             ";G=" + rig.Path("missing") + ";H=" + aFile);
    TDoDbInstallThings& engine = rig.Start();
    // Taking the count first means only the lines this scan adds are compared.
    const int before = GeneralMod->startupLog->Count();
    const TLogicalDriveFoundVec found = engine.FileOps().FindLogicalDrives();

    const int64_t size = static_cast<int64_t>(fs::space(writable).capacity);
    // The probe is tried, and the drive listed, only when capacity exceeds 10 000 000 000 bytes.
    // Both the expected C line and the result size therefore follow the host disk.
    const bool large = size > 10000000000LL;
    const std::string sized = " Size = " + std::to_string(size) + ";";
    const std::string tried = std::string(" Trying the checkup file: C:\\") + kCheckup + ";";
    std::vector<std::string> expected = {
        Line('C', 3, sized + (large ? tried + " Yaaay, added up" : "")),
        Line('D', 5),
        Line('E', 2),
        Line('F', 4),
        Line('G', 1),
        Line('H', 1),
    };
    for (char letter = 'I'; letter <= 'Z'; ++letter)
        expected.push_back(Line(letter, 1));
    const std::vector<std::string> log = rig.StartupLog();
    EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()), expected);

    // Only C can qualify. D, E and F share its folder but are excluded by their kind.
    ASSERT_EQ(found.size(), large ? 1u : 0u);
    if (large) {
        EXPECT_EQ(found[0].letter.ToUtf8(), "C");
        EXPECT_EQ(found[0].totalBytes, size);
        EXPECT_GT(found[0].freeBytes, 0);
    }
    EXPECT_FALSE(fs::exists(writable + "/" + kCheckup));
}

TEST(DriveScan, WhatStandsAtTheCheckupNameIsNeverWrittenNorRemoved) {
    EngineRig rig;
    const std::string withLink = rig.Path("drive-c");
    const std::string withFile = rig.Path("drive-d");
    const Tree victims = {{"victim", "victim bytes"}};
    WriteTree(rig.Path("elsewhere"), victims);
    WriteTree(withFile, {{kCheckup, "the user's own file"}});
    fs::create_directories(withLink);
    // A link stands at the probe's name inside the C root and points to a file outside both roots.
    fs::create_symlink(rig.Path("elsewhere/victim"), fs::path(withLink) / kCheckup);
    const ScopedEnv drives("DBI_DRIVES", "C=" + withLink + ";D=" + withFile);
    TDoDbInstallThings& engine = rig.Start();
    const TLogicalDriveFoundVec found = engine.FileOps().FindLogicalDrives();

    EXPECT_EQ(ReadTree(rig.Path("elsewhere")), victims);
    EXPECT_TRUE(fs::is_symlink(fs::path(withLink) / kCheckup));
    EXPECT_EQ(ReadTree(withFile), (Tree{{kCheckup, "the user's own file"}}));
    // Nothing of the scan's own is left in either root.
    for (const std::string& root : {withLink, withFile})
        EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1) << root;
    // Both roots take a file all the same.
    if (fs::space(withLink).capacity > 10000000000ULL) {
        // Both roots are listed even though the probe name is already taken in each.
        EXPECT_EQ(found.size(), 2u);
    }
}

TEST(DriveScan, FreeSpaceByLetterNumbersTheDrivesFromA) {
    EngineRig rig;
    const std::string folder = rig.Path("q");
    fs::create_directories(folder);
    // C maps to the scratch root and Q to a sub-folder, so the two drives report distinct folders.
    const ScopedEnv drives("DBI_DRIVES", "C=" + rig.Path("") + ";Q=" + folder);
    TDoDbInstallThings& engine = rig.Start();
    MyFileOp& ops = engine.FileOps();
    const int64_t available = static_cast<int64_t>(fs::space(folder).available);
    // "q", "Q" and "qx" all resolve to drive Q, so the first character decides and case does not
    // matter.
    for (const char* letter : {"q", "Q", "qx"}) {
        AnsiString text = "unchanged";
        const int64_t free = ops.GetDiskFreeSpace(AnsiString(letter), text);
        // Another process may write meanwhile; the size is close, not equal.
        EXPECT_NEAR(static_cast<double>(free), static_cast<double>(available), 1e9) << letter;
        EXPECT_EQ(text, MyFileOp::FormatByteCount(free));
    }
    // A letter with no mapping gives -1 through both the ANSI and the Unicode overload.
    EXPECT_EQ(ops.GetDiskFree(AnsiString("W")), -1);
    EXPECT_EQ(ops.GetDiskFree(UnicodeString(u"W")), -1);
    AnsiString text = "unchanged";
    // An empty letter gives -1 and leaves the text argument untouched.
    EXPECT_EQ(ops.GetDiskFreeSpace(AnsiString(), text), -1);
    EXPECT_EQ(text, "unchanged");
}

TEST(DriveScan, ByteCountsAreGroupedByThousands) {
    // Groups of three are counted from the right and joined by single spaces. -1 stays ungrouped,
    // and INT64_MAX formats without overflow.
    const std::vector<std::pair<int64_t, const char*>> cases = {
        {0, "0"},
        {-1, "-1"},
        {999, "999"},
        {1000, "1 000"},
        {1234567, "1 234 567"},
        {123456, "123 456"},
        {10000000001LL, "10 000 000 001"},
        {INT64_MAX, "9 223 372 036 854 775 807"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(MyFileOp::FormatByteCount(count), AnsiString(text)) << count;
}
