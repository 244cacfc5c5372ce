// How items reach their files: every item's folder is walked to from a handle, a process killed
// in the middle of an item leaves nothing behind, and temporary files an earlier run could not
// remove are cleared by the next one.
#include "ArchiveFixtures.h"

#include "installer/archive/ArxCompression.h"
#include "installer/archive/ArxItemFiles.h"
#include "platform/rtl/FileStream.h"
#include "support/HandMadeSevenZip.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using arxtest::NamesBelow;
using arxtest::ScratchDir;

namespace {

// Turns the unnamed files off for one test, as on a file system that has none.
class NamedFilesOnly {
public:
    NamedFilesOnly() : was_(ArxUnnamedFilesAllowed()) { ArxAllowUnnamedFiles(false); }
    ~NamedFilesOnly() { ArxAllowUnnamedFiles(was_); }

private:
    bool was_;
};

// Starts extracting the large archive into `destination` in a child process, and kills the
// child with SIGKILL once a good part of the data is out and its item is being written.
void KillAnExtractionMidway(const fs::path& destination) {
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    fs::path archive = arxtest::Fixture("large.7z");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        try {
            TFileStream file(arxtest::U(archive), fmOpenRead | fmShareDenyWrite);
            TArx7zDecompressArchive arx(&file, 0, false);
            arx.Password = u"tajne";
            arx.ListFiles();
            arx.OnProgress = [&](TArxCompressionArchive*, int64_t value, int64_t max) {
                if (value > max / 2) {
                    char byte = 1;
                    if (::write(ready[1], &byte, 1) == 1)
                        (void)::read(hold[0], &byte, 1); // nobody writes: waits for the kill
                }
            };
            arx.ExtractAll(arxtest::U(destination), true);
        } catch (...) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child ended before half of its data";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ::close(ready[0]);
    ::close(hold[1]);
}

TEST(ArxItemFiles, AKilledExtractionLeavesNothingBehind) {
    ScratchDir scratch;
    fs::path destination = scratch / "cel";
    KillAnExtractionMidway(destination);
    EXPECT_EQ(NamesBelow(destination), std::vector<std::string>{});
}

// Where no unnamed file can be made the item's temporary file is named, so a kill leaves it;
// the next extraction into the folder removes it.
TEST(ArxItemFiles, AnotherRunRemovesWhatAKilledOneLeft) {
    ScratchDir scratch;
    fs::path destination = scratch / "cel";
    NamedFilesOnly named;
    KillAnExtractionMidway(destination);
    std::vector<std::string> left = NamesBelow(destination);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(".arx-") && left[0].ends_with(".part")) << left[0];

    TFileStream file(arxtest::U(arxtest::Fixture("plain.7z")), fmOpenRead | fmShareDenyWrite);
    TArx7zDecompressArchive arx(&file, 0, false);
    arx.ListFiles();
    arx.ExtractAll(arxtest::U(destination), true);
    for (const std::string& name : NamesBelow(destination))
        EXPECT_FALSE(name.find(".arx-") != std::string::npos) << name;
}

// Only the library's own leftovers go: regular files named as it names them, in the folders
// the run writes into. A link, a folder or another file of a like name stays, and so does
// what a link points to.
TEST(ArxItemFiles, OnlyOurOwnLeftoversAreRemoved) {
    ScratchDir scratch;
    fs::path destination = scratch / "cel";
    fs::create_directories(destination / "Plytki/Kuchnia");
    fs::create_directories(destination / "Inny");
    fs::path victim = scratch / "ofiara.txt";
    arxtest::WriteFile(victim, "nie ruszac");
    const std::vector<std::string> ours = {".arx-0123456789abcdef.part",
                                           "Plytki/.arx-fedcba9876543210.part",
                                           "Plytki/Kuchnia/.arx-00000000deadbeef.part"};
    for (const std::string& name : ours)
        arxtest::WriteFile(destination / name, "resztki");
    const std::vector<std::string> kept = {
        ".arx-1111111111111111.part", // a link
        ".arx-2222222222222222.part", // a folder
        ".arx-notes.part",
        ".arx-0123456789ABCDEF.part",
        ".arx-0123456789abcdef.part.txt",
        "Inny/.arx-3333333333333333.part", // a folder the run does not write into
    };
    fs::create_symlink(victim, destination / kept[0]);
    fs::create_directories(destination / kept[1]);
    for (size_t i = 2; i < kept.size(); ++i)
        arxtest::WriteFile(destination / kept[i], "moje");

    TFileStream file(arxtest::U(arxtest::Fixture("plain.7z")), fmOpenRead | fmShareDenyWrite);
    TArx7zDecompressArchive arx(&file, 0, false);
    arx.ListFiles();
    arx.ExtractAll(arxtest::U(destination), true);

    for (const std::string& name : ours)
        EXPECT_FALSE(fs::exists(fs::symlink_status(destination / name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(destination / name))) << name;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(destination / kept[0])));
    EXPECT_EQ(arxtest::ReadFile(victim), "nie ruszac");
    EXPECT_EQ(arxtest::ReadFile(destination / "Plytki/zażółć_gęślą_jaźń.txt"), "ściana\n");
}

// A target is never opened by its path, whoever set it: one a caller puts in place of the
// item's own, in the destination or elsewhere, is walked to one folder at a time like every
// item's, so a step up or a link on the way refuses the item and nothing lands where it leads.
TEST(ArxItemFiles, ACallersTargetThatStepsUpOrPassesALinkIsRefused) {
    const char* const targets[] = {
        "cel/sub/../../evil.txt", // in the destination by its start
        "cel/sub/..",
        "obok/../evil.txt", // elsewhere
        "obok/./../evil.txt",
        "link/evil.txt", // elsewhere, through a link
        "link/nowy/evil.txt",
    };
    for (const char* relative : targets) {
        SCOPED_TRACE(relative);
        ScratchDir scratch;
        fs::create_directories(scratch / "cel");
        fs::create_directories(scratch / "obok");
        fs::create_directories(scratch / "poza");
        fs::create_directory_symlink(scratch / "poza", scratch / "link");
        arxtest::WriteFile(scratch / "arc.7z",
                           testsupport::HandMadeSevenZip({{"x.txt", "zle\n", 4}}));
        const std::vector<std::string> before = NamesBelow(scratch.path());

        TFileStream file(arxtest::U(scratch / "arc.7z"), fmOpenRead | fmShareDenyWrite);
        TArx7zDecompressArchive arx(&file, 0, false);
        arx.ListFiles();
        arx.OnExtract = [&](TArxCompressionArchive*, int, UnicodeString& fileName, TStream*&,
                            bool&) {
            fileName = arxtest::U(scratch / relative);
            return true;
        };
        EXPECT_THROW(arx.ExtractAll(arxtest::U(scratch / "cel"), true), EArxCompressionError);
        EXPECT_EQ(NamesBelow(scratch.path()), before);
    }
}

} // namespace
