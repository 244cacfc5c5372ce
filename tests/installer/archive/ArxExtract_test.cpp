// Extraction through the library against the 7z command's extraction of the same archive, and
// the failures that must leave the disk as it was.
#include "ArchiveFixtures.h"

#include "installer/archive/ArxCompression.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "support/HandMadeSevenZip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using arxtest::NamesBelow;
using arxtest::ScratchDir;

namespace {

// One archive opened from its file, as the installer opens it.
struct OpenArchive {
    // The file is declared before the archive, so it is constructed first and destroyed last; the
    // archive keeps a pointer to it.
    TFileStream file;
    TArx7zDecompressArchive archive;
    explicit OpenArchive(const std::string& fixture, const char* password = "")
        : file(arxtest::U(arxtest::Fixture(fixture)), fmOpenRead | fmShareDenyWrite),
          archive(&file, 0, false) {
        // The password is set before ListFiles or any extraction runs, so both use it.
        archive.Password = UnicodeString(password);
    }
};

void ExtractWithCommand(const std::string& fixture, const std::string& password,
                        const fs::path& destination) {
    int status = 0;
    // The password and both paths are single-quoted for the shell, and the command's output is
    // discarded. Only the exit status is checked.
    arxtest::RunCommand("7z x -y -p'" + password + "' -o'" + destination.string() + "' '" +
                            arxtest::Fixture(fixture).string() + "' >/dev/null 2>&1",
                        &status);
    // In a void helper, ASSERT_EQ returns only from the helper. The failure is still recorded for
    // the calling test.
    ASSERT_EQ(status, 0) << fixture;
}

// Leftovers of an interrupted item: the library's temporary files.
int StagingFilesBelow(const fs::path& root) {
    // Counts entries whose name starts with ".arx-". Zero after a run means every staging file was
    // renamed into place or removed.
    int count = 0;
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string().starts_with(".arx-"))
            ++count;
    return count;
}

struct GoodCase {
    const char* archive;
    const char* password;
};

class ArxExtractMatches : public ::testing::TestWithParam<GoodCase> {};

// Snapshot compares the folder flag, the content and the write time for each path. The library
// must therefore reproduce the command's modification times to the nanosecond, not only the bytes.
TEST_P(ArxExtractMatches, TheCommandsTree) {
    ScratchDir ours, theirs;
    OpenArchive open(GetParam().archive, GetParam().password);
    // ListFiles reads the item table. Without it ExtractAll writes nothing, as
    // WithoutAListingNothingIsExtracted shows.
    open.archive.ListFiles();
    open.archive.ExtractAll(arxtest::U(ours.path()), true);
    ExtractWithCommand(GetParam().archive, GetParam().password, theirs.path());
    auto expected = arxtest::Snapshot(theirs.path());
    // Guards against two empty trees comparing equal when the command wrote nothing.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(arxtest::Snapshot(ours.path()), expected);
    for (int i = 0; i < open.archive.ItemCount(); ++i)
        EXPECT_EQ(open.archive.Items(i)->OperationSuccess(), osOK) << i;
}

// The cases cover a plain archive, a solid block, encrypted data, encrypted headers and a
// non-ASCII password. That password reaches both the library and the command as the same UTF-8
// bytes.
INSTANTIATE_TEST_SUITE_P(Fixtures, ArxExtractMatches,
                         ::testing::Values(GoodCase{"plain.7z", ""}, GoodCase{"solid.7z", ""},
                                           GoodCase{"enc_data.7z", "tajne"},
                                           GoodCase{"enc_headers.7z", "tajne"},
                                           GoodCase{"polish_pw.7z", "zażółć_gęślą_jaźń"}),
                         [](const auto& info) {
                             // For example, "enc_data.7z" at index 2 becomes "enc_data_7z_2". The
                             // index keeps names unique when one archive appears twice.
                             return arxtest::CaseName(info.param.archive, info.index);
                         });

struct FailingCase {
    const char* archive;
    const char* password;
    const char* message;
};

class ArxExtractFails : public ::testing::TestWithParam<FailingCase> {};

// The target of the failing item already exists: it keeps its content, and nothing of the
// failed item is left anywhere.
TEST_P(ArxExtractFails, RaisesAndKeepsTheOldFile) {
    ScratchDir scratch;
    fs::path destination = scratch / "cel";
    // The existing target has the same path as an item of the failing archives, so a failure that
    // had already replaced it would show up in the content check.
    fs::create_directories(destination / "Plytki/Kuchnia");
    arxtest::WriteFile(destination / "Plytki/Kuchnia/kafle.txt", "stare");

    OpenArchive open(GetParam().archive, GetParam().password);
    open.archive.ListFiles();
    try {
        open.archive.ExtractAll(arxtest::U(destination), true);
        FAIL() << "extraction succeeded";
    } catch (const EArxCompressionError& e) {
        // The message is compared exactly, so the library's error wording is part of what these
        // cases require.
        EXPECT_EQ(e.Message().ToUtf8(), GetParam().message);
    }
    EXPECT_EQ(arxtest::ReadFile(destination / "Plytki/Kuchnia/kafle.txt"), "stare");
    EXPECT_EQ(StagingFilesBelow(scratch.path()), 0);
    // The scratch folder must hold only "cel", so nothing was written beside the destination
    // either.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
    // DestinationDir is cleared even when the run ends with an exception.
    EXPECT_TRUE(open.archive.DestinationDir().IsEmpty());
}

// A wrong password and a missing password on encrypted data both surface as "Data error", the same
// message as a damaged archive.
INSTANTIATE_TEST_SUITE_P(Fixtures, ArxExtractFails,
                         ::testing::Values(FailingCase{"crc.7z", "", "CRC error"},
                                           FailingCase{"damaged.7z", "", "Data error"},
                                           FailingCase{"enc_data.7z", "zle", "Data error"},
                                           FailingCase{"enc_data.7z", "", "Data error"}),
                         [](const auto& info) {
                             return arxtest::CaseName(info.param.archive, info.index);
                         });

struct UnsafeCase {
    const char* archive;
    const char* item; // as stored; the fixture folder's path is put in front of a leading "/"
};

class ArxUnsafeNames : public ::testing::TestWithParam<UnsafeCase> {};

TEST_P(ArxUnsafeNames, AreNeverWrittenAndFailTheRun) {
    ScratchDir scratch;
    fs::path destination = scratch / "cel";
    fs::create_directories(destination);
    std::string item = GetParam().item;
    // The absolute name is rebuilt here because the message must quote the full path exactly as
    // stored.
    if (item.starts_with("/"))
        item = arxtest::FixtureDir().string() + item;

    OpenArchive open(GetParam().archive);
    open.archive.ListFiles();
    try {
        open.archive.ExtractAll(arxtest::U(destination), true);
        FAIL() << "extraction succeeded";
    } catch (const EArxCompressionError& e) {
        // The name must appear between double quotes in the message, so any new wording has to
        // keep it quoted that way.
        EXPECT_NE(e.Message().ToUtf8().find("\"" + item + "\""), std::string::npos) << e.what();
    }
    // These are the places the two unsafe names would reach: inside the fixture folder for the
    // absolute one, and one level above "cel", in the scratch folder, for the "../w/g.txt" one.
    EXPECT_FALSE(fs::exists(arxtest::FixtureDir() / "abs/outside.txt"));
    EXPECT_FALSE(fs::exists(scratch / "w"));
    EXPECT_FALSE(fs::exists(scratch / "g.txt"));
    EXPECT_EQ(StagingFilesBelow(scratch.path()), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ArxUnsafeNames,
                         ::testing::Values(UnsafeCase{"absolute.7z", "/abs/outside.txt"},
                                           UnsafeCase{"dotdot.7z", "../w/g.txt"}),
                         [](const auto& info) {
                             return arxtest::CaseName(info.param.archive, info.index);
                         });

// A step up anywhere in a stored name: first, in the middle, last, alone, among "." and empty
// pieces, whether it would leave the destination or come back into it.
const char* const kStepUpNames[] = {
    "..",
    "../",
    "../evil.txt",
    "aZ/../evil.txt",
    "aZ/../../evil.txt",
    "aZ/bZ/../evil.txt",
    "aZ/bZ/../../../evil.txt",
    "aZ/..",
    "aZ/../..",
    "aZ/bZ/../../..",
    "aZ/../",
    "./../evil.txt",
    "./aZ/./../evil.txt",
    "aZ/./../../evil.txt",
    "aZ/.././../evil.txt",
    "aZ//../evil.txt",
    "aZ//..//..//evil.txt",
    ".//..//evil.txt",
    "aZ//..",
    "aZ/.//../.",
};

// The destination lies three folders deep in the scratch folder, so that a name climbing out of
// it lands where the test looks; `ok.txt` is stored beside the name under test.
struct DeepDestination {
    // The scratch folder is declared before destination, so its path is set when destination's
    // initializer runs.
    ScratchDir scratch;
    // Three levels leave room to climb. For example, "aZ/bZ/../../../evil.txt" goes from cel into
    // aZ/bZ and back up three steps to scratch/a/b/evil.txt, which the tree check would then list.
    fs::path destination = scratch / "a/b/cel";
    explicit DeepDestination(const std::string& storedName) {
        fs::create_directories(destination);
        arxtest::WriteFile(
            scratch / "arc.7z",
            testsupport::HandMadeSevenZip({{"ok.txt", "ok\n", 3}, {storedName, "evil\n", 5}}));
    }
    // Extracts the archive as the installer does; answers the error's message, empty when the
    // extraction reported success.
    std::string Extract() {
        TFileStream file(arxtest::U(scratch / "arc.7z"), fmOpenRead | fmShareDenyWrite);
        TArx7zDecompressArchive archive(&file, 0, false);
        archive.ListFiles();
        try {
            archive.ExtractAll(arxtest::U(destination), true);
        } catch (const EArxCompressionError& e) {
            return e.Message().ToUtf8();
        }
        return std::string();
    }
};

class ArxStepUpNames : public ::testing::TestWithParam<const char*> {};

TEST_P(ArxStepUpNames, AreRefusedByNameAndNothingLandsOutside) {
    const std::string name = GetParam();
    DeepDestination deep(name);
    const std::string message = deep.Extract();
    // ASSERT stops the case here, so the name search never runs on an empty message.
    ASSERT_FALSE(message.empty()) << "the extraction reported success";
    // The refusal must name the exact stored string, not a cleaned-up form of it.
    EXPECT_NE(message.find("\"" + name + "\""), std::string::npos) << message;
    // Nothing but the safe item is written, inside the destination or above it.
    EXPECT_EQ(NamesBelow(deep.scratch.path()),
              (std::vector<std::string>{"a", "a/b", "a/b/cel", "a/b/cel/ok.txt", "arc.7z"}));
}

INSTANTIATE_TEST_SUITE_P(Names, ArxStepUpNames, ::testing::ValuesIn(kStepUpNames),
                         [](const auto& info) {
                             // For example, ".." at index 0 becomes "___0".
                             return arxtest::CaseName(info.param, info.index);
                         });

// A backslash is an ordinary character of a name here, not a folder delimiter: a name with
// ".." between backslashes is one file of that name, inside the destination.
TEST(ArxBackslashNames, AreOneFileInsideTheDestination) {
    for (const std::string name :
         {"..\\evil.txt", "aZ\\..\\..\\evil.txt", "aZ/..\\..\\evil.txt", "..\\"}) {
        SCOPED_TRACE(name);
        DeepDestination deep(name);
        EXPECT_EQ(deep.Extract(), "");
        // On POSIX a path treats backslashes as ordinary characters. So deep.destination / name
        // names the same file the library wrote, as one component or as aZ plus one component.
        EXPECT_EQ(arxtest::ReadFile(deep.destination / name), "evil\n");
        std::vector<std::string> expected = {
            "a", "a/b", "a/b/cel", "a/b/cel/ok.txt", "arc.7z", "a/b/cel/" + name};
        // A name with a real slash after "aZ" makes the library create the aZ folder, which
        // NamesBelow then lists too.
        if (name.starts_with("aZ/"))
            expected.push_back("a/b/cel/aZ");
        // Sorted to match NamesBelow, since the extra entries were appended out of order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NamesBelow(deep.scratch.path()), expected);
    }
}

TEST(ArxUnsafe, SafeItemsBesideAnUnsafeOneAreStillWritten) {
    ScratchDir destination;
    OpenArchive open("absolute.7z");
    open.archive.ListFiles();
    EXPECT_THROW(open.archive.ExtractAll(arxtest::U(destination.path()), true),
                 EArxCompressionError);
    // The refused absolute name does not stop the safe item in the same archive from being written
    // before the exception.
    EXPECT_EQ(arxtest::ReadFile(destination / "inside.txt"), "w srodku\n");
}

TEST(ArxUnsafe, ALinkInTheDestinationDoesNotCarryItemsOut) {
    ScratchDir scratch;
    fs::create_directories(scratch / "cel");
    fs::create_directories(scratch / "poza");
    // A directory link inside the destination points at a sibling folder. The run must fail
    // without writing anything through the link.
    fs::create_directory_symlink(scratch / "poza", scratch / "cel/link");
    OpenArchive open("linkdir.7z");
    open.archive.ListFiles();
    EXPECT_THROW(open.archive.ExtractAll(arxtest::U(scratch / "cel"), true), EArxCompressionError);
    EXPECT_TRUE(fs::is_empty(scratch / "poza"));
}

TEST(ArxExtractEvents, ARefusedItemKeepsItsFileAndDates) {
    ScratchDir ours, theirs;
    fs::path kept = ours / "Plytki/Kuchnia/kafle.txt";
    fs::create_directories(kept.parent_path());
    arxtest::WriteFile(kept, "stare");
    // The time is set 400 days back and the file made read-only, so any rewrite of the file or of
    // its times would be visible afterwards.
    auto oldTime = fs::last_write_time(kept) - std::chrono::hours(24 * 400);
    fs::last_write_time(kept, oldTime);
    fs::permissions(kept, fs::perms::owner_read);

    OpenArchive open("solid.7z");
    open.archive.ListFiles();
    int refused = 0;
    open.archive.OnExtract = [&](TArxCompressionArchive* sender, int index, UnicodeString&,
                                 TStream*&, bool&) {
        if (sender->Items(index)->PackedName() == UnicodeString(u"Plytki/Kuchnia/kafle.txt")) {
            ++refused;
            // Returning false refuses this one item. In a solid block the decoder still has to
            // pass through the refused item's data to reach the items after it.
            return false;
        }
        return true;
    };
    open.archive.ExtractAll(arxtest::U(ours.path()), true);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(arxtest::ReadFile(kept), "stare");
    EXPECT_EQ(fs::last_write_time(kept), oldTime);

    // Everything else of the solid block came out whole.
    ExtractWithCommand("solid.7z", "", theirs.path());
    auto expected = arxtest::Snapshot(theirs.path());
    auto actual = arxtest::Snapshot(ours.path());
    // The refused path is dropped from both snapshots, because its old content and time are meant
    // to differ from the command's copy.
    expected.erase("Plytki/Kuchnia/kafle.txt");
    actual.erase("Plytki/Kuchnia/kafle.txt");
    EXPECT_EQ(actual, expected);
}

TEST(ArxExtractEvents, TargetsAndStateDuringTheRun) {
    ScratchDir destination;
    OpenArchive open("plain.7z");
    open.archive.ListFiles();
    std::string destinationText = destination.path().string();
    int calls = 0;
    open.archive.OnExtract = [&](TArxCompressionArchive* sender, int index, UnicodeString& fileName,
                                 TStream*& stream, bool& owns) {
        // The handler receives the base class, so it casts to reach DestinationDir, which carries
        // a trailing "/".
        auto* archive = static_cast<TArxDecompressArchive*>(sender);
        ++calls;
        EXPECT_EQ(archive->DestinationDir().ToUtf8(), destinationText + "/");
        // The target arrives already filled in as the destination, "/" and the stored name. The
        // handler may replace it.
        EXPECT_EQ(fileName.ToUtf8(),
                  destinationText + "/" + archive->Items(index)->PackedName().ToUtf8());
        EXPECT_EQ(stream, nullptr);
        EXPECT_FALSE(owns);
        // While the run is in progress, editing an item and listing again both raise.
        EXPECT_THROW(archive->Items(index)->SetComment(u"x"), EArxCompressionError);
        EXPECT_THROW(archive->ListFiles(), EArxCompressionError);
        return true;
    };
    open.archive.ExtractAll(arxtest::U(destination.path()), true);
    EXPECT_EQ(calls, open.archive.ItemCount());
    EXPECT_TRUE(open.archive.DestinationDir().IsEmpty());
    // After the run, DestinationDir is empty and CurrentItemIndex is -1.
    EXPECT_EQ(open.archive.CurrentItemIndex(), -1);
}

TEST(ArxExtractEvents, ACallerStreamReceivesTheData) {
    ScratchDir destination;
    OpenArchive open("plain.7z");
    open.archive.ListFiles();
    TMemoryStream memory;
    open.archive.OnExtract = [&](TArxCompressionArchive* sender, int index, UnicodeString& fileName,
                                 TStream*& stream, bool& owns) {
        if (sender->Items(index)->PackedName() == UnicodeString(u"Plytki/Kuchnia/kafle.txt")) {
            // Clearing the name and supplying a stream with owns false sends the item's data into
            // the caller's stream. That stream lives on the test's stack.
            fileName = UnicodeString();
            stream = &memory;
            owns = false;
        }
        return true;
    };
    open.archive.ExtractAll(arxtest::U(destination.path()), true);
    std::string expected =
        arxtest::ReadFile(arxtest::FixtureDir() / "tree/Plytki/Kuchnia/kafle.txt");
    ASSERT_EQ(memory.Size(), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(std::string(static_cast<const char*>(memory.Memory()), expected.size()), expected);
    // With the data diverted, no file of that name is created on disk.
    EXPECT_FALSE(fs::exists(destination / "Plytki/Kuchnia/kafle.txt"));
}

TEST(ArxExtractEvents, ARelativeDestinationStaysARelativeFolder) {
    ScratchDir destination;
    // The relative path must be resolved against the current folder.
    fs::path relative = fs::relative(destination.path(), fs::current_path());
    ASSERT_FALSE(relative.is_absolute());
    OpenArchive open("plain.7z");
    open.archive.ListFiles();
    open.archive.ExtractAll(arxtest::U(relative), true);
    EXPECT_EQ(arxtest::ReadFile(destination / "Plytki/zażółć_gęślą_jaźń.txt"), "ściana\n");
}

TEST(ArxExtractEvents, AnItemWithoutDataEmptiesItsTarget) {
    ScratchDir destination;
    fs::create_directories(destination / "Dane");
    // "Dane/pusty.dat" is an item without data. The old bytes must be truncated to zero and no
    // staging file may remain.
    arxtest::WriteFile(destination / "Dane/pusty.dat", "stare");
    OpenArchive open("plain.7z");
    open.archive.ListFiles();
    open.archive.ExtractAll(arxtest::U(destination.path()), true);
    EXPECT_EQ(fs::file_size(destination / "Dane/pusty.dat"), 0u);
    EXPECT_EQ(StagingFilesBelow(destination.path()), 0);
}

TEST(ArxExtractEvents, AnItemWithoutDataReplacesALinkAtItsName) {
    ScratchDir destination, outside;
    fs::create_directories(destination / "Dane");
    arxtest::WriteFile(outside / "cel.dat", "obcy");
    // A link at the item's name points outside. It must be replaced, not written through, so the
    // outside file keeps its content.
    fs::create_symlink(outside / "cel.dat", destination / "Dane/pusty.dat");
    OpenArchive open("plain.7z");
    open.archive.ListFiles();
    open.archive.ExtractAll(arxtest::U(destination.path()), true);
    EXPECT_FALSE(fs::is_symlink(destination / "Dane/pusty.dat"));
    EXPECT_EQ(fs::file_size(destination / "Dane/pusty.dat"), 0u);
    EXPECT_EQ(arxtest::ReadFile(outside / "cel.dat"), "obcy");
    EXPECT_EQ(StagingFilesBelow(destination.path()), 0);
}

TEST(ArxExtractEvents, WithoutAListingNothingIsExtracted) {
    ScratchDir destination;
    OpenArchive open("plain.7z");
    // No ListFiles call, so the archive has no items to extract.
    open.archive.ExtractAll(arxtest::U(destination.path()), true);
    EXPECT_TRUE(fs::is_empty(destination.path()));
}

TEST(ArxExtractEvents, AnEmptyArchive) {
    ScratchDir destination;
    OpenArchive open("empty.7z");
    open.archive.ListFiles();
    EXPECT_EQ(open.archive.ItemCount(), 0);
    open.archive.ExtractAll(arxtest::U(destination.path()), true);
    EXPECT_TRUE(fs::is_empty(destination.path()));
}

TEST(ArxExtractEvents, SelectedItemsOnly) {
    ScratchDir destination;
    OpenArchive open("solid.7z");
    open.archive.ListFiles();
    for (int i = 0; i < open.archive.ItemCount(); ++i)
        open.archive.Items(i)->SetSelected(open.archive.Items(i)->PackedName().Pos(u"zażółć") > 0);
    open.archive.ExtractSelected(arxtest::U(destination.path()), true);
    auto tree = arxtest::Snapshot(destination.path());
    EXPECT_EQ(tree.count("Plytki/zażółć_gęślą_jaźń.txt"), 1u);
    EXPECT_EQ(tree.count("Plytki/Kuchnia/kafle.txt"), 0u);
}

// A stream that remembers which threads wrote to it.
class ThreadRecordingStream : public TMemoryStream {
public:
    // The stream holds a reference to the test's set, which outlives it. The archive deletes the
    // stream after use because owns is true.
    explicit ThreadRecordingStream(std::set<std::thread::id>& threads) : threads_(threads) {}
    // Records the writing thread and reports every byte as written without storing any, so the
    // large archive's data never sits in memory.
    int32_t Write(const void*, int32_t count) override {
        threads_.insert(std::this_thread::get_id());
        return count;
    }

private:
    std::set<std::thread::id>& threads_;
};

TEST(ArxExtractThreads, EveryCallbackRunsOnTheCallersThread) {
    ScratchDir destination;
    // Fixture makes large.7z on first request, so the first test to ask for it pays for its
    // creation.
    OpenArchive open("large.7z", "tajne");
    open.archive.ListFiles();
    std::set<std::thread::id> threads;
    int64_t last = -1, total = 0;
    bool monotonic = true;
    open.archive.OnProgress = [&](TArxCompressionArchive*, int64_t value, int64_t max) {
        threads.insert(std::this_thread::get_id());
        monotonic = monotonic && value >= last;
        last = value;
        total = max;
    };
    open.archive.OnExtract = [&](TArxCompressionArchive*, int, UnicodeString& fileName,
                                 TStream*& stream, bool& owns) {
        threads.insert(std::this_thread::get_id());
        fileName = UnicodeString();
        stream = new ThreadRecordingStream(threads);
        owns = true;
        return true;
    };
    open.archive.ExtractAll(arxtest::U(destination.path()), true);
    // A set holding only this thread's id shows that every progress call, extract call and stream
    // write ran on the caller's thread.
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(monotonic);
    // Progress must never go backwards and must end exactly at the reported maximum.
    EXPECT_EQ(last, total);
    // A total above ten million bytes confirms that the large fixture, not a small one, was
    // extracted.
    EXPECT_GT(total, 10'000'000);
}

TEST(ArxExtractThreads, CancellingStopsTheRunAndLeavesNothing) {
    ScratchDir destination;
    OpenArchive open("large.7z", "tajne");
    open.archive.ListFiles();
    open.archive.OnProgress = [](TArxCompressionArchive* sender, int64_t value, int64_t) {
        // Cancels at the first progress report that shows data processed.
        if (value > 0)
            sender->CancelCurrentOperation = true;
    };
    // Cancellation surfaces as ESafecallException, not as EArxCompressionError.
    EXPECT_THROW(open.archive.ExtractAll(arxtest::U(destination.path()), true), ESafecallException);
    // An empty destination shows that neither a partial file nor a staging file was left.
    EXPECT_TRUE(fs::is_empty(destination.path()));
    EXPECT_FALSE(open.archive.Decompressing());

    // The archive is usable again once the flag is down.
    open.archive.CancelCurrentOperation = false;
    open.archive.OnProgress = nullptr;
    open.archive.ExtractAll(arxtest::U(destination.path()), true);
    // The extracted size is compared with big/dane.txt in the fixture folder.
    EXPECT_EQ(fs::file_size(destination / "dane.txt"),
              fs::file_size(arxtest::FixtureDir() / "big/dane.txt"));
}

} // namespace

namespace {

// Nanoseconds since 1970 of a time in a listing of the 7z command run with TZ=UTC,
// "2019-03-04 05:06:07.1234567".
int64_t ListedTime(const std::string& text) {
    std::tm parts{};
    char fraction[16] = {};
    // %15[0-9] reads up to 15 fraction digits. A time without a fraction still yields 6 fields and
    // leaves the fraction empty. Fewer than 6 fields returns -1.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%15[0-9]", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, fraction) < 6)
        return -1;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // "1234567" is cut to at most 9 digits and padded with zeros to "123456700", which is
    // 123,456,700 ns.
    std::string digits = std::string(fraction).substr(0, 9);
    digits.resize(9, '0');
    // timegm reads the fields as UTC, matching the TZ=UTC listing. 2019-03-04 05:06:07.1234567
    // becomes its epoch seconds times 10^9 plus 123456700.
    return static_cast<int64_t>(::timegm(&parts)) * 1000000000 + std::stoll(digits);
}

struct ListedTimes {
    int64_t accessed = -1;
    int64_t modified = -1;
};

// The access and write times the 7z command lists for each file of the archive.
std::map<std::string, ListedTimes> TimesListed(const fs::path& archive) {
    int status = 0;
    const std::string listing =
        arxtest::RunCommand("TZ=UTC 7z l -slt '" + archive.string() + "'", &status);
    EXPECT_EQ(status, 0);
    std::map<std::string, ListedTimes> times;
    std::string path;
    // Parsing starts at the first "----------" line, skipping the archive's own "Path = " line
    // above it. If the marker is missing, min clamps npos and the listing is treated as empty.
    std::istringstream lines(listing.substr(std::min(listing.size(), listing.find("----------"))));
    for (std::string line; std::getline(lines, line);) {
        // 7 and 11 are the lengths of "Path = " and of "Accessed = " or "Modified = ". Times are
        // filed under the most recent path, and a missing Accessed line leaves -1.
        if (line.starts_with("Path = "))
            path = line.substr(7);
        else if (line.starts_with("Accessed = "))
            times[path].accessed = ListedTime(line.substr(11));
        else if (line.starts_with("Modified = "))
            times[path].modified = ListedTime(line.substr(11));
    }
    return times;
}

int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

// An archive that holds access times (7z's -mta switch) gives each file its access time as well
// as its write time, a file without data included; the 7z command's listing is the oracle.
// A file gets the access time the archive holds; where the archive holds none, the access time
// is left as the extraction made it, never taken from the write time.
TEST(ArxExtractTimes, EachFileGetsTheAccessTimeTheArchiveHolds) {
    // Runs once with access times stored in the archive and once without.
    for (const bool accessTimesKept : {true, false}) {
        SCOPED_TRACE(accessTimesKept ? "access times in the archive" : "no access times");
        ScratchDir source, out;
        fs::create_directories(source / "sub");
        arxtest::WriteFile(source / "a.txt", "a");
        arxtest::WriteFile(source / "sub/b.txt", std::string(70000, 'b'));
        arxtest::WriteFile(source / "empty.txt", "");
        int status = 0;
        arxtest::RunCommand(
            "cd '" + source.path().string() +
                "' && touch -a -d '2019-03-04 05:06:07.1234567 UTC' a.txt sub/b.txt "
                "empty.txt && touch -m -d '2021-08-09 10:11:12.5 UTC' a.txt "
                "sub/b.txt empty.txt && 7z a -bd -mta=" +
                (accessTimesKept ? "on" : "off") + " '" + (out / "times.7z").string() +
                "' . >/dev/null",
            &status);
        ASSERT_EQ(status, 0);
        const std::map<std::string, ListedTimes> listed = TimesListed(out / "times.7z");
        // The start is taken whole seconds back and one second early, so an access time set during
        // extraction is never earlier than it.
        const int64_t extractionStart = static_cast<int64_t>(::time(nullptr) - 1) * 1000000000;
        {
            TFileStream file(arxtest::U(out / "times.7z"), fmOpenRead | fmShareDenyWrite);
            TArx7zDecompressArchive archive(&file, 0, false);
            archive.ListFiles();
            archive.ExtractAll(arxtest::U(out / "x"), true);
        }
        for (const char* name : {"a.txt", "sub/b.txt", "empty.txt"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(listed.count(name));
            const ListedTimes& times = listed.at(name);
            struct stat info {};
            // lstat examines the entry itself rather than anything a link would lead to.
            ASSERT_EQ(::lstat((out / "x" / name).c_str(), &info), 0);
            EXPECT_EQ(Nanoseconds(info.st_mtim), times.modified);
            if (accessTimesKept) {
                ASSERT_GT(times.accessed, 0);
                ASSERT_NE(times.accessed, times.modified);
                EXPECT_EQ(Nanoseconds(info.st_atim), times.accessed);
            } else {
                EXPECT_EQ(times.accessed, -1); // not listed
                // With no stored access time, the time must come from the extraction itself. A
                // value copied from the 2021 write time would fall below extractionStart.
                EXPECT_GE(Nanoseconds(info.st_atim), extractionStart);
            }
        }
    }
}
