// The promises every call that saves a whole file keeps, checked over a table of such calls:
// the new file appears under its name only whole (a second name of the old file keeps the old
// bytes), a link planted at the name is replaced and what it points to stays untouched, and a
// folder that takes no new file or a disk that takes no more bytes makes the call fail with the
// old file as it was and no temporary left beside it.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace testsupport {

struct WholeFileSave {
    const char* name;
    // The file's name, whose extension some calls read.
    const char* file;
    // Saves something other than "old" as the file at the native path; false or an exception
    // when it cannot, as the call reports failures.
    std::function<bool(const std::string& path)> save;
};

inline void PrintTo(const WholeFileSave& call, std::ostream* out) {
    *out << call.name;
}

inline std::string WholeFileSaveName(const ::testing::TestParamInfo<WholeFileSave>& info) {
    return info.param.name;
}

inline bool SavedBy(const WholeFileSave& call, const std::string& path) {
    try {
        return call.save(path);
    } catch (const Exception&) {
        return false;
    }
}

// The names in a folder, sorted, links marked with "@".
inline std::string NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string() + (entry.is_symlink() ? "@" : ""));
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names)
        joined += name + " ";
    return joined;
}

inline void ExpectReplacedWhole(const WholeFileSave& call) {
    ScratchFolder folder("whole-save-");
    const std::string target = folder.Write(std::string("out/") + call.file, "old");
    // A file rewritten in place would change under its second name too.
    fs::create_hard_link(target, folder / "second-name");
    ASSERT_TRUE(SavedBy(call, target));
    EXPECT_NE(ReadFile(target), "old");
    EXPECT_EQ(ReadFile(folder / "second-name"), "old");
    EXPECT_EQ(NamesIn(folder / "out"), std::string(call.file) + " ");
}

inline void ExpectLinkAtTheNameNotFollowed(const WholeFileSave& call) {
    ScratchFolder folder("whole-save-");
    const std::string victim = folder.Write("elsewhere/victim", "keep me");
    fs::create_directories(folder / "out");
    const std::string target = folder / (std::string("out/") + call.file);
    fs::create_symlink(victim, target);
    EXPECT_TRUE(SavedBy(call, target));
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(NamesIn(folder / "out"), std::string(call.file) + " ");
}

inline void ExpectReadOnlyFolderFailsCleanly(const WholeFileSave& call) {
    ScratchFolder folder("whole-save-");
    const std::string target = folder.Write(std::string("ro/") + call.file, "old");
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const std::string outcome = InChild([&]() -> std::string {
        // The superuser writes anywhere: save as an ordinary user instead.
        if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0)
            return "cannot drop rights";
        return SavedBy(call, target) ? "saved" : "failed";
    });
    EXPECT_EQ(outcome, "failed");
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(NamesIn(folder / "ro"), std::string(call.file) + " ");
}

inline void ExpectFullDiskFailsCleanly(const WholeFileSave& call) {
    ScratchFolder folder("whole-save-");
    const std::string target = folder.Write(std::string("out/") + call.file, "old");
    const std::string outcome = InChild([&]() -> std::string {
        // No byte more fits: every write fails as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "cannot limit";
        return SavedBy(call, target) ? "saved" : "failed";
    });
    EXPECT_EQ(outcome, "failed");
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(NamesIn(folder / "out"), std::string(call.file) + " ");
}

} // namespace testsupport

// Declares the four checks for a table of calls: WHOLE_FILE_SAVE_TESTS(Suite, table).
#define WHOLE_FILE_SAVE_TESTS(Suite, table)                                                        \
    class Suite : public ::testing::TestWithParam<testsupport::WholeFileSave> {};                  \
    TEST_P(Suite, ReplacesTheFileWhole) {                                                          \
        testsupport::ExpectReplacedWhole(GetParam());                                              \
    }                                                                                              \
    TEST_P(Suite, NeverWritesThroughALinkAtTheName) {                                              \
        testsupport::ExpectLinkAtTheNameNotFollowed(GetParam());                                   \
    }                                                                                              \
    TEST_P(Suite, FailsCleanlyInAReadOnlyFolder) {                                                 \
        testsupport::ExpectReadOnlyFolderFailsCleanly(GetParam());                                 \
    }                                                                                              \
    TEST_P(Suite, FailsCleanlyWhenTheDiskTakesNoMore) {                                            \
        testsupport::ExpectFullDiskFailsCleanly(GetParam());                                       \
    }                                                                                              \
    INSTANTIATE_TEST_SUITE_P(Calls, Suite, ::testing::ValuesIn(table),                             \
                             testsupport::WholeFileSaveName)
