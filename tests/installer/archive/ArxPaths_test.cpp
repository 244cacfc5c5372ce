// Path arithmetic and string routines of the archive library, in their "/" form.
#include "ArchiveFixtures.h"

#include "installer/archive/ArxFileUtils.h"
#include "installer/archive/ArxStrings.h"

#include <gtest/gtest.h>

namespace {

// One row of the NormalizeDotSegments table: a path as given and the exact text the call must
// return.
struct PathCase {
    const char* input;
    const char* expected;
};

// The rows fix the rules. A ".." directly under a drive or "/" root is dropped ("C:/../a" gives
// "C:/a"), while a relative path keeps the ".." segments it cannot cancel ("../a/../../b" gives
// "../../b"). Repeated slashes collapse, except the leading "//" of a share. A trailing slash
// survives, and an empty path or "./" becomes ".".
TEST(ArxPaths, NormalizeDotSegments) {
    const PathCase cases[] = {
        {"C:/a/./b/../c", "C:/a/c"},
        {"../a/../../b", "../../b"},
        {"C:/../a", "C:/a"},
        {"", "."},
        {"/dest/./Plytki/../x.dwx", "/dest/x.dwx"},
        {"/../etc", "/etc"},
        {"a/b/", "a/b/"},
        {"//server/share/./x", "//server/share/x"},
        {"./", "."},
        {"dd/a//b", "dd/a/b"},
        {"/abs//x", "/abs/x"},
        {"C:/a///b/", "C:/a/b/"},
        {"a//./b//", "a/b/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeDotSegments(c.input).ToUtf8(), c.expected) << c.input;
}

// A relative target is resolved against the origin. A target on another drive comes back
// unchanged. A drive-less rooted target takes the origin's drive. Two absolute paths on one drive
// give a relative path ("C:/a/b" to "C:/a/c/d" gives "../c/d"), compared without regard to case.
TEST(ArxPaths, RelativePathBetween) {
    const struct {
        const char* origin;
        const char* target;
        const char* expected;
    } cases[] = {
        {"C:/dest/", "Plytki/x.dwx", "C:/dest/Plytki/x.dwx"},
        {"C:/a/b", "C:/a/c/d", "../c/d"},
        {"C:/a", "D:/b", "D:/b"},
        {"C:/a", "/b", "C:/b"},
        {"C:/a", "c:/A", "."},
        {"/dest/", "Plytki/x.dwx", "/dest/Plytki/x.dwx"},
        {"/dest", "Plytki", "/dest/Plytki"},
        {"/dest/", "a/./b/../c.txt", "/dest/a/c.txt"},
        {"", "a/b", "a/b"},
        {"/x", "", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativePathBetween(c.origin, c.target).ToUtf8(), c.expected)
            << c.origin << " -> " << c.target;
}

// These helpers work with "/" despite their names. An empty path gains "/", a bare "C:" does not
// count as rooted, and the drive of a share path is its "//srv/share" prefix.
TEST(ArxPaths, TrailingDelimiterAndRoots) {
    EXPECT_EQ(EnsureTrailingBackslash(u"").ToUtf8(), "/");
    EXPECT_EQ(EnsureTrailingBackslash(u"/a").ToUtf8(), "/a/");
    EXPECT_EQ(EnsureTrailingBackslash(u"/a/").ToUtf8(), "/a/");
    EXPECT_EQ(StripTrailingBackslash(u"/a/").ToUtf8(), "/a");
    EXPECT_TRUE(IsRootedPath(u"/a"));
    EXPECT_TRUE(IsRootedPath(u"C:/a"));
    EXPECT_FALSE(IsRootedPath(u"C:"));
    EXPECT_FALSE(IsRootedPath(u"a/b"));
    EXPECT_EQ(ExtractPathDrive(u"//srv/share/x").ToUtf8(), "//srv/share");
}

// Bare roots and folders that already exist count as success. A file in the chain gives false
// rather than an exception, and only an empty path throws.
TEST(ArxPaths, CreateFolderChain) {
    arxtest::ScratchDir dir;
    EXPECT_TRUE(CreateFolderChain(u"/"));
    EXPECT_TRUE(CreateFolderChain(u"C:/"));
    EXPECT_TRUE(CreateFolderChain(arxtest::U(dir / "a/b/c/")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(CreateFolderChain(arxtest::U(dir / "a/b")));

    arxtest::WriteFile(dir / "plik", "x");
    EXPECT_FALSE(CreateFolderChain(arxtest::U(dir / "plik/pod")));
    EXPECT_THROW(CreateFolderChain(u""), EArxFileUtilsError);
}

// The third argument keeps empty pieces: "a//b/" splits into 4 with empties at 1 and 3, and into 2
// without them. A fourth argument of false makes the delimiter match regardless of case.
// JoinWith's flag likewise keeps or skips empty parts.
TEST(ArxStrings, SplitJoinRepeat) {
    auto pieces = SplitAt(u"a//b/", u"/", true);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_TRUE(pieces[1].IsEmpty());
    EXPECT_TRUE(pieces[3].IsEmpty());
    EXPECT_EQ(SplitAt(u"a//b/", u"/", false).size(), 2u);
    auto insensitive = SplitAt(u"aXbxc", u"x", false, false);
    ASSERT_EQ(insensitive.size(), 3u);
    EXPECT_EQ(insensitive[1].ToUtf8(), "b");
    EXPECT_EQ(JoinWith({u"a", u"", u"b"}, u"/", false).ToUtf8(), "a/b");
    EXPECT_EQ(JoinWith({u"a", u"", u"b"}, u"/", true).ToUtf8(), "a//b");
    EXPECT_EQ(RepeatString(u"../", 2).ToUtf8(), "../../");
}

// Case folding covers Polish letters. A third argument of true makes the comparison
// case-sensitive, and a prefix orders before the longer string.
TEST(ArxStrings, CompareIgnoresCaseThroughTheCaseMap) {
    EXPECT_TRUE(ArxSameText(u"ŻÓŁW", u"żółw"));
    EXPECT_FALSE(ArxSameText(u"ŻÓŁW", u"żółw", true));
    EXPECT_LT(ArxCompareText(u"ab", u"abc", false), 0);
}

// Matching is case-sensitive ("a.TXT" fails "*.txt"), "?" needs exactly one character, an empty
// pattern throws, and so does a third argument of 5.
TEST(ArxStrings, WildcardMatch) {
    const struct {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"*", "", true},          {"*.txt", "a.txt", true}, {"*.txt", "a.TXT", false},
        {"a?c", "abc", true},     {"a?c", "ac", false},     {"a*b*c", "aXXbYc", true},
        {"a*b*c", "aXXb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
    EXPECT_THROW(WildcardMatch(u"", u"x"), EArxStringError);
    EXPECT_THROW(WildcardMatch(u"x", u"x", 5), EArxStringError);
}

} // namespace
