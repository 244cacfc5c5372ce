/*
 * Tests the resource bundle appended after a program's own bytes, and the lookups served from it.
 * Packed writes a prefix and then a bundle through WriteResourceBundle, with offsets counted from
 * the start of the whole file. ParseResourceBundle checks such bytes and returns the entries, or
 * false with an error. SetResourceFile chooses the file that FindResource and ListResources use,
 * and TearDown clears it so no test inherits another test's file. Later tests check that found
 * bytes outlive a change of file, that reading keeps little memory resident, and that the respack
 * tool attaches, replaces, lists and strips bundles on real programs.
 */
#include "WinTestSupport.h"

#include "platform/win/ResourceBundle.h"
#include "platform/win/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ResourceBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Text(std::span<const uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A file of `prefix` followed by a bundle of these resources.
std::string Packed(const std::string& prefix, const std::vector<win::ResourceSource>& resources) {
    std::ostringstream out;
    out << prefix;
    std::string error;
    // prefix.size() tells the writer where the bundle starts, so the entries' offsets are
    // positions in the whole file.
    EXPECT_TRUE(win::WriteResourceBundle(out, resources, prefix.size(), error)) << error;
    return out.str();
}

class ResourcesTest : public ::testing::Test {
protected:
    wintest::ScratchFolder folder;
    void TearDown() override { win::SetResourceFile(""); }
};

TEST_F(ResourcesTest, BundleRoundTripKeepsDataAligned) {
    std::string file =
        Packed("ELF-ish program", {{"DB01INI", "RCDATA", ResourceBytes("[info]\n"), ""},
                                   {"Empty", "RCDATA", {}, ""},
                                   {"LICPL", "RTF", ResourceBytes(std::string(1000, '\0')), ""}});
    std::string error;
    auto entries = win::ParseResourceBundle(
        {reinterpret_cast<const uint8_t*>(file.data()), file.size()}, error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].name, "DB01INI");
    // Offsets index the whole file, prefix included.
    EXPECT_EQ(file.substr((*entries)[0].offset, (*entries)[0].size), "[info]\n");
    EXPECT_EQ((*entries)[1].size, 0u);
    EXPECT_EQ((*entries)[2].type, "RTF");
    for (const auto& entry : *entries)
        EXPECT_EQ(entry.offset % 16, 0u);
    EXPECT_EQ(file.substr(0, 15), "ELF-ish program");
}

TEST_F(ResourcesTest, MalformedBundlesGiveAnErrorNotACrash) {
    std::string good = Packed("prog", {{"A", "RCDATA", ResourceBytes("abc"), ""}});
    // Writes value as eight little-endian bytes starting fromEnd bytes before the end. The cases
    // use 24, 16 and 8, the last three 8-byte fields of the file.
    auto patched = [&](size_t fromEnd, uint64_t value) {
        std::string bytes = good;
        for (int i = 0; i < 8; ++i)
            bytes[bytes.size() - fromEnd + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    std::string directoryAt = good.substr(0, good.size() - 32);
    // Every case must be refused with an error message rather than read out of range or crash.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no bundle", "just a program"},
        {"empty", ""},
        {"truncated front", good.substr(10)},
        {"bundle larger than file", patched(24, 1u << 30)},
        {"directory past the end", patched(16, 1u << 20)},
        {"directory too long", patched(8, 1u << 20)},
        {"directory too short", patched(8, 2)},
        {"count too large",
         [&] {
             std::string bytes = good;
             // The 4-byte "prog" prefix plus 12 bytes of padding reach the 16-byte boundary, and
             // the 3 data bytes follow, so the directory starts at offset 19.
             size_t dir = 4 + 12 + 3; // program, padding, data
             bytes[dir + 3] = '\x7f';
             return bytes;
         }()},
        {"data outside",
         [&] {
             std::string bytes = good;
             // The entry is taken to start 4 bytes into the directory, at offset 23.
             size_t entry = 4 + 12 + 3 + 4;
             bytes[entry + 4 + 7] = '\x10';
             return bytes;
         }()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_FALSE(win::ParseResourceBundle(
            {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ResourcesTest, LookupIsCaseInsensitiveAndZeroCopy) {
    std::string path =
        folder.Write("bundle.bin", Packed("", {{"DB01INI", "RCDATA", ResourceBytes("one"), ""},
                                               {"DB01INI", "TEXT", ResourceBytes("text"), ""}}));
    win::SetResourceFile(path);
    auto first = win::FindResource("db01ini", "rcdata");
    ASSERT_TRUE(first);
    EXPECT_EQ(Text(*first), "one");
    EXPECT_EQ(Text(*win::FindResource("Db01Ini", "text")), "text");
    // With no type given, the test expects the RCDATA entry's bytes at the same address, so
    // lookups hand out views of shared bytes rather than copies.
    EXPECT_EQ(win::FindResource("DB01INI")->data(), first->data()); // the same mapped bytes
    EXPECT_FALSE(win::FindResource("DB02INI"));
    EXPECT_EQ(win::ListResources().size(), 2u);
    EXPECT_EQ(win::ResourceError(), "");

    // Repacking the file (a new file renamed over it) gives the new content; bytes handed out
    // before stay readable.
    std::string replaced =
        folder.Write("new.bin", Packed("", {{"DB01INI", "RCDATA", ResourceBytes("two"), ""}}));
    // The rename puts a new file at the path. The next lookup reads the new file, while first
    // still points into the old bytes.
    fs::rename(replaced, path);
    EXPECT_EQ(Text(*win::FindResource("DB01INI")), "two");
    EXPECT_EQ(Text(*first), "one");

    win::SetResourceFile(folder.Write("plain.bin", "no resources here"));
    EXPECT_FALSE(win::FindResource("DB01INI"));
    EXPECT_NE(win::ResourceError().find("no resource bundle"), std::string::npos);
}

// Resident pages of this process.
long ResidentPages() {
    long size = 0, resident = 0;
    // The second field of statm is the count of resident pages.
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident;
}

TEST_F(ResourcesTest, ReadingFromTheFileLeavesNothingResident) {
    // 8 MiB is 2048 pages, and the i / 4096 term makes neighbouring pages hold different bytes.
    std::vector<uint8_t> large(8 << 20);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    win::SetResourceFile(folder.Write("large.bin", Packed("", {{"ARCH", "RCDATA", large, ""}})));
    const auto bytes = win::FindResource("ARCH");
    ASSERT_TRUE(bytes);
    // The copy's memory is touched before the count, so only what the reads keep is counted.
    std::vector<uint8_t> block(32768), copy(large.size(), 1);
    const long before = ResidentPages();
    // Reads the resource in 32 KiB blocks through ReadResourceBytes rather than through the span's
    // memory.
    for (size_t at = 0; at < bytes->size(); at += block.size()) {
        const size_t count = std::min(block.size(), bytes->size() - at);
        ASSERT_TRUE(win::ReadResourceBytes(*bytes, at, block.data(), count)) << at;
        std::copy_n(block.begin(), count, copy.begin() + long(at));
    }
    const long after = ResidentPages();
    // The bound is a tenth of the resource's pages: 2048 / 10 gives 204.
    EXPECT_LT(after - before, long(large.size() / 4096) / 10);
    EXPECT_EQ(copy, large);

    // A range outside the resource is refused.
    errno = 0;
    // Asks for 8 bytes where only 4 remain.
    EXPECT_FALSE(win::ReadResourceBytes(*bytes, bytes->size() - 4, block.data(), 8));
    EXPECT_EQ(errno, EINVAL);
    // A resource file chosen since still serves the bytes found before, and a small resource
    // reads alike.
    win::SetResourceFile(folder.Write("other.bin", Packed("", {{"ONE", "RCDATA", {1, 2, 3}, ""}})));
    const auto small = win::FindResource("ONE");
    ASSERT_TRUE(small);
    // After the switch, the large resource is still read from the earlier file.
    ASSERT_TRUE(win::ReadResourceBytes(*bytes, 4096, block.data(), 16));
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 16, large.begin() + 4096));
    ASSERT_TRUE(win::ReadResourceBytes(*small, 1, block.data(), 2));
    EXPECT_EQ(block[0], 2);
    EXPECT_EQ(block[1], 3);
}

// Looking up and reading small resources costs about their size, whatever the system maps in at
// a time: a few bytes read through a mapping of a file can bring megabytes of it in.
TEST_F(ResourcesTest, SmallResourcesCostTheirSize) {
    std::vector<win::ResourceSource> packed;
    // Each 2-byte resource sits between 4 MiB fillers, so reading them through a mapping would
    // pull in filler pages around them.
    std::vector<uint8_t> filler(4 << 20, 0x5a);
    for (int i = 0; i < 6; ++i) {
        packed.push_back({"INI" + std::to_string(i), "RCDATA", {uint8_t('a' + i), 'x'}, ""});
        packed.push_back({"BIG" + std::to_string(i), "RCDATA", filler, ""});
    }
    win::SetResourceFile(folder.Write("many.bin", Packed("", packed)));
    const long before = ResidentPages();
    std::string read;
    for (int i = 0; i < 6; ++i) {
        const auto bytes = win::FindResource("ini" + std::to_string(i));
        ASSERT_TRUE(bytes);
        read += Text(*bytes);
        // The same bytes again, not another copy.
        EXPECT_EQ(win::FindResource("INI" + std::to_string(i))->data(), bytes->data());
    }
    EXPECT_EQ(read, "axbxcxdxexfx");
    // BIG3 is only looked up, not read, so only its size is checked.
    EXPECT_EQ(win::FindResource("BIG3")->size(), filler.size());
    // Read through a mapping, each of the six would bring in hundreds of pages; the bound leaves
    // room for what the lookups allocate, which a sanitizer's redzones and shadow multiply.
    EXPECT_LT(ResidentPages() - before, 256);
}

TEST_F(ResourcesTest, FileNamedByTheEnvironment) {
    std::string path =
        folder.Write("env.bin", Packed("", {{"LIB7Z", "RCDATA", ResourceBytes("7z"), ""}}));
    wintest::ScopedEnv env{"DBI_RESOURCE_FILE", path};
    // No file was set with SetResourceFile, so the one named by DBI_RESOURCE_FILE is used.
    EXPECT_EQ(Text(*win::FindResource("lib7z")), "7z");
}

std::string Respack() {
    // DBI_BINARY_DIR is a compile-time setting naming the build folder.
    return std::string(DBI_BINARY_DIR) + "/tools/respack";
}

int RunCommand(const std::string& command) {
    int status = std::system(command.c_str());
    // A command ended by a signal gives -1 instead of an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ResourcesTest, PackerAttachesReplacesAndStrips) {
    if (!fs::exists(Respack()))
        GTEST_SKIP() << "build the respack tool first";
    std::string program = folder / "prog";
    fs::copy_file("/bin/true", program);
    const std::string original = wintest::ReadFile(program);
    folder.Write("data/DB01.ini", "[info]");
    folder.Write("data/with blank.7z", std::string(70000, 'z'));
    // The manifest has a comment, a CRLF line end, a blank line and a path with a space, and each
    // must be accepted.
    std::string manifest = folder.Write("data/manifest.txt", "# carried databases\n"
                                                             "DB01INI RCDATA DB01.ini\r\n"
                                                             "\n"
                                                             "DB01FULL RCDATA with blank.7z\n");
    ASSERT_EQ(RunCommand(Respack() + " " + program + " " + manifest), 0);
    // The packed program must still run with the bundle appended.
    EXPECT_EQ(RunCommand(program + " >/dev/null"), 0); // still runs
    win::SetResourceFile(program);
    EXPECT_EQ(Text(*win::FindResource("DB01INI")), "[info]");
    EXPECT_EQ(win::FindResource("DB01FULL")->size(), 70000u);

    std::string second = folder.Write("data/second.txt", "DB01INI RCDATA DB01.ini\n");
    // Packing again replaces the earlier bundle instead of adding to it, leaving one resource.
    ASSERT_EQ(RunCommand(Respack() + " " + program + " " + second), 0);
    EXPECT_EQ(win::ListResources().size(), 1u);
    EXPECT_EQ(RunCommand(Respack() + " --list " + program + " > " + (folder / "list.txt")), 0);
    // Each list line gives name, type and size, and [info] is 6 bytes.
    EXPECT_EQ(wintest::ReadFile(folder / "list.txt"), "DB01INI RCDATA 6\n");

    ASSERT_EQ(RunCommand(Respack() + " --strip " + program), 0);
    // Stripping gives back the program's bytes exactly and keeps it executable.
    EXPECT_EQ(wintest::ReadFile(program), original);
    EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);

    // A missing file, a line without a path, and a duplicate that differs only in case must each
    // make respack fail and leave the program unchanged.
    for (const char* manifestText : {"DB01INI RCDATA missing.bin\n", "DB01INI RCDATA\n",
                                     "DB01INI RCDATA DB01.ini\ndb01ini rcdata DB01.ini\n"}) {
        SCOPED_TRACE(manifestText);
        std::string broken = folder.Write("data/broken.txt", manifestText);
        EXPECT_NE(RunCommand(Respack() + " " + program + " " + broken + " 2>/dev/null"), 0);
        EXPECT_EQ(wintest::ReadFile(program), original);
    }
}

// The running program finds resources packed onto itself: a copy of this test program is
// packed and runs the check below in a child process.
TEST_F(ResourcesTest, RunningProgramFindsItsOwnResources) {
    // In the child run this branch checks only the resource packed onto the executable it runs
    // from, with no file set or named.
    if (std::getenv("DBI_TEST_OWN_RESOURCES") != nullptr) {
        auto own = win::FindResource("OwnCheck");
        ASSERT_TRUE(own) << win::ResourceError();
        EXPECT_EQ(Text(*own), "packed onto me");
        return;
    }
    if (!fs::exists(Respack()))
        GTEST_SKIP() << "build the respack tool first";
    std::string copy = folder / "test-copy";
    // /proc/self/exe is this test program, so the copy holds the same tests.
    fs::copy_file("/proc/self/exe", copy);
    folder.Write("own.txt", "packed onto me");
    std::string manifest = folder.Write("own.manifest", "OwnCheck RCDATA own.txt\n");
    ASSERT_EQ(RunCommand(Respack() + " " + copy + " " + manifest), 0);
    // env -u removes DBI_RESOURCE_FILE so the child cannot be pointed at another file, and the
    // filter runs only this test in the child.
    EXPECT_EQ(
        RunCommand("env -u DBI_RESOURCE_FILE DBI_TEST_OWN_RESOURCES=1 " + copy +
                   " --gtest_filter=ResourcesTest.RunningProgramFindsItsOwnResources >/dev/null"),
        0);
}

} // namespace
