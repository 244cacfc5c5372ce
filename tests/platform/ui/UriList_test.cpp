// The file names of the URI lists that drags from other programs carry.
#include "platform/ui/UriList.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Names(const std::string& list, size_t maxFiles = 100) {
    std::vector<std::string> names;
    for (const UnicodeString& name : FilesOfUriList(list, maxFiles))
        names.push_back(name.ToUtf8());
    return names;
}

TEST(UriList, FileUrisBecomeLocalPaths) {
    const struct {
        const char* list;
        std::vector<std::string> names;
    } cases[] = {
        {"file:///tmp/a.txt\r\nfile:///tmp/b.txt\r\n", {"/tmp/a.txt", "/tmp/b.txt"}},
        // The last line may lack its end, and a bare line feed ends a line as well.
        {"file:///tmp/a.txt\nfile:///tmp/b.txt", {"/tmp/a.txt", "/tmp/b.txt"}},
        {"file:///tmp/a%20dir/%C3%BCber%25.txt\r\n",
         {"/tmp/a dir/\xC3\xBC"
          "ber%.txt"}},
        {"file://localhost/home/x\r\nfile:/home/y\r\n", {"/home/x", "/home/y"}},
        // Comments, empty lines, other schemes and other hosts are no files of ours.
        {"# a comment\r\n\r\nhttp://example.org/a\r\nfile://elsewhere/tmp/a\r\nfile:///ok\r\n",
         {"/ok"}},
        // Broken escapes, an escaped NUL and bytes that are no UTF-8 leave the name out.
        {"file:///a%2\r\nfile:///a%zz\r\nfile:///a%00b\r\nfile:///a%FF\r\nfile:///b\r\n", {"/b"}},
        {"file://\r\nfile:relative\r\n", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(c.list), c.names) << c.list;
}

TEST(UriList, NoMoreNamesThanAllowed) {
    EXPECT_EQ(Names("file:///a\nfile:///b\nfile:///c\n", 2),
              (std::vector<std::string>{"/a", "/b"}));
}

} // namespace
