/*
 * Makes the archive fixtures lazily in one temporary folder per test program, by running the
 * project's shell script. A global gtest environment points the 7z library at the system decoder
 * and deletes that folder once the tests end. FixtureDir creates and fills the folder on its first
 * call. Fixture adds the slow "large" group only when that archive is asked for. The other helpers
 * run shell commands and record trees on disk so that two extractions can be compared.
 */
#include "ArchiveFixtures.h"

#include "installer/archive/sevenzip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace arxtest {

namespace {

fs::path MakeTempDir(const char* prefix) {
    // mkdtemp replaces the trailing six X characters in place, so after the call pattern holds the
    // path of the folder it created.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return fs::path(pattern);
}

// Loads the package's decoder and removes the fixtures once the program ends.
class ArchiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SetSevenZipLibraryFileName(u"/usr/lib/p7zip/7z.so"); }
    void TearDown() override {
        std::error_code error;
        if (!fixtures().empty())
            fs::remove_all(fixtures(), error);
    }
    // A function-local static gives FixtureDir and TearDown one shared path. While it is empty no
    // fixtures were made, and TearDown removes nothing.
    static fs::path& fixtures() {
        static fs::path path;
        return path;
    }
};

// Registering in a namespace-scope initializer installs the environment before any test runs.
// gtest takes ownership of the pointer.
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ArchiveEnvironment);

} // namespace

namespace {

void RunFixtureScript(const fs::path& dir, const std::string& group) {
    std::string script = std::string(DBI_SOURCE_DIR) + "/tools/make_archive_fixtures.sh";
    int status = 0;
    // Both paths are single-quoted for the shell. An empty group adds no argument, only a space.
    // Standard error is merged into the captured output, so the script prints nothing to the test
    // log.
    RunCommand("'" + script + "' '" + dir.string() + "' " + group + " 2>&1", &status);
    if (status != 0)
        throw std::runtime_error("the fixture script failed");
}

} // namespace

const fs::path& FixtureDir() {
    fs::path& dir = ArchiveEnvironment::fixtures();
    if (dir.empty()) {
        dir = MakeTempDir("arx-fixtures-");
        RunFixtureScript(dir, "");
    }
    return dir;
}

fs::path Fixture(const std::string& name) {
    // The large archive takes longest to make; only the tests that read it wait for it.
    if (name == "large.7z" && !fs::exists(FixtureDir() / name))
        RunFixtureScript(FixtureDir(), "large");
    return FixtureDir() / name;
}

ScratchDir::ScratchDir() {
    if (path().empty())
        throw std::runtime_error("cannot create a temporary folder");
}

std::string RunCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    int result = pclose(pipe);
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

std::vector<std::string> NamesBelow(const fs::path& root) {
    std::vector<std::string> names;
    for (auto& entry : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(entry.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, EntryFacts> Snapshot(const fs::path& root) {
    std::map<std::string, EntryFacts> entries;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        EntryFacts facts;
        facts.folder = entry.is_directory();
        if (!facts.folder)
            facts.content = ReadFile(entry.path());
        // The file clock is converted to the system clock, so mtimeNs counts nanoseconds since the
        // system epoch and matches the values parsed from the 7z listing.
        auto time = std::chrono::file_clock::to_sys(fs::last_write_time(entry.path()));
        facts.mtimeNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
        // Keys are relative to root, so snapshots of two different folders compare equal when
        // their contents and times match.
        entries[fs::relative(entry.path(), root).string()] = facts;
    }
    return entries;
}

std::string CaseName(const char* fixture, size_t index) {
    std::string name;
    // Each non-alphanumeric byte, including each byte of a multi-byte UTF-8 character, becomes
    // '_', because gtest names allow only letters, digits and underscores. For example,
    // "aZ/../evil.txt" at index 3 gives "aZ____evil_txt_3".
    for (const char* c = fixture; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + std::to_string(index);
}

UnicodeString U(const fs::path& path) {
    return UnicodeString(path.string());
}

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

} // namespace arxtest
