/*
 * Helpers shared by the installation tests: shell calls to the 7z and diff commands that build and
 * check reference archives and folders, conversions between folders and in-memory trees, readers
 * of the two shared progress blocks, and a rig that starts an engine. Pack7z and Unpack7z go
 * through the shell via Shell and Quote, working in scratch folders and returning or taking the
 * archive's bytes. EngineRig::Start must run before Engine, InstallLog or StartupLog, since it
 * installs the bundle, then makes the module and only then the engine. RunThisTestAgainWith forks
 * and re-runs this same binary, filtered to the running test.
 */
#include "InstallTestSupport.h"

#include "support/HandMadeSevenZip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace installtest {

// std::system gives a wait status; only a normal exit yields its code, and a command ended by a
// signal reports -1.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wraps the text in single quotes for the shell and turns each quote inside into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s' and the shell reads no character of the text
// as syntax.
std::string Quote(const std::string& text) {
    return "'" + configtest::ReplaceAll(text, "'", "'\\''") + "'";
}

// Names are relative to root and may hold folders, which are made first; an existing file is
// overwritten, and each stream is closed at the end of its statement.
void WriteTree(const fs::path& root, const Tree& tree) {
    for (const auto& [name, content] : tree) {
        const fs::path file = root / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
}

// A missing root gives an empty tree rather than an error from the iterator.
Tree ReadTree(const fs::path& root) {
    Tree tree;
    if (!fs::exists(root))
        return tree;
    for (auto walk = fs::recursive_directory_iterator(root); walk != fs::end(walk); ++walk) {
        const fs::directory_entry& entry = *walk;
        const std::string name = entry.path().filename().string();
        if ((name.rfind(".dbi-stage-", 0) == 0 || name.rfind(".dbi-backup-", 0) == 0 ||
             name.rfind(".dbi-refused-", 0) == 0) &&
            entry.is_directory()) {
            // This skips the whole contents of such a folder, not only its own entry.
            walk.disable_recursion_pending();
            continue;
        }
        // Symbolic links are not followed, and a link to a file is left out as well.
        if (entry.is_symlink() || !entry.is_regular_file())
            continue;
        if (name.rfind(".arx-", 0) == 0)
            continue;
        // Keys are relative paths with forward slashes, the same form WriteTree takes, so a tree
        // written and read back compares equal.
        tree[fs::relative(entry.path(), root).generic_string()] = ReadBytes(entry.path());
    }
    return tree;
}

// The archive is made in a scratch folder of its own, and its bytes are read back while that
// folder is still in scope.
std::string Pack7z(const fs::path& folder, bool encrypt, const std::string& options) {
    const ScratchFolder out;
    const std::string archive = out / "a.7z";
    // Running 7z from inside the folder with "." as the source keeps the paths in the archive
    // relative to it; the output switches and the redirection keep the test's output quiet.
    const std::string command = "cd " + Quote(folder.string()) + " && 7z a -bd -bso0 -bsp0 " +
                                (encrypt ? std::string("-p") + kPassword + " " : "") + options +
                                " " + Quote(archive) + " . >/dev/null 2>&1";
    // A failed pack is reported with the full command, and whatever bytes exist are still
    // returned.
    EXPECT_EQ(Shell(command), 0) << command;
    return ReadBytes(archive);
}

std::string Pack7z(const Tree& tree, bool encrypt, const std::string& options) {
    const ScratchFolder folder;
    WriteTree(folder.Path(), tree);
    return Pack7z(folder.Path(), encrypt, options);
}

void Unpack7z(const std::string& archive, const fs::path& folder) {
    const ScratchFolder scratch;
    const std::string file = scratch.Write("a.7z", archive);
    fs::create_directories(folder);
    // -y answers every prompt with yes, so files already in the folder are overwritten without
    // stopping.
    const std::string command = "7z x -y -bd -p" + std::string(kPassword) + " -o" +
                                Quote(folder.string()) + " " + Quote(file) + " >/dev/null 2>&1";
    EXPECT_EQ(Shell(command), 0) << command;
}

std::string DiffTrees(const fs::path& a, const fs::path& b) {
    // Both streams go into the pipe; diff prints nothing for identical trees.
    const std::string command = "diff -r " + Quote(a.string()) + " " + Quote(b.string()) + " 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "diff could not run";
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, got);
    // A nonzero status with output is the ordinary "trees differ" case and keeps the listing; only
    // a silent failure gets a text of its own.
    if (::pclose(pipe) != 0 && out.empty())
        out = "diff failed";
    return out;
}

// Bytes from 40 up to, but not including, the smaller of half the size and 400 are XORed: for a
// 1000-byte archive that is bytes 40 to 399, and an archive of 81 bytes or fewer comes back
// unchanged.
std::string Damaged(std::string archive) {
    // The signature header (32 bytes) stays, so the archive is recognised and listed; the
    // packed data right behind it is broken.
    for (size_t i = 40; i < archive.size() / 2 && i < 400; ++i)
        archive[i] = static_cast<char>(archive[i] ^ 0x5A);
    return archive;
}

// Only content bytes are summed; names and folders add nothing.
int64_t TreeSize(const Tree& tree) {
    int64_t size = 0;
    for (const auto& [name, content] : tree)
        size += static_cast<int64_t>(content.size());
    return size;
}

std::string SizedIni(const std::string& info, const std::string& install, const Tree& files) {
    // The TARGETSIZE line goes last in the install section, ended by CRLF like the other lines.
    return DatabaseIni(info, install + "TARGETSIZE=" + std::to_string(TreeSize(files)) + "\r\n");
}

uint64_t Inode(const fs::path& path) {
    struct stat info {};
    // lstat reports the entry itself, so a link gives its own inode; any failure, a missing path
    // included, gives 0.
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_ino) : 0;
}

// Numbers are written as decimal text: kind 'R', target a, item b, placed 7 and replaced 0 give R,
// a, b, 7 and 0, each followed by a NUL, ten bytes in all.
std::string PlanRecord(char kind, const std::string& target, const std::string& item,
                       uint64_t placed, uint64_t replaced) {
    std::string record;
    for (const std::string& field :
         {std::string(1, kind), target, item, std::to_string(placed), std::to_string(replaced)})
        record += field + std::string(1, '\0');
    return record;
}

std::string StoredArchiveOfSize(size_t size) {
    const auto archive = [](size_t bytes) {
        return testsupport::HandMadeSevenZip({{"data.bin", std::string(bytes, 'x'), bytes}});
    };
    // Sizes of 128 bytes and more take the same nine bytes in the header.
    const size_t header = archive(128).size() - 128;
    EXPECT_GE(size, header + 128);
    // Measuring the header with a 128-byte item fixes its size for every larger payload, so asking
    // for size minus header bytes of data lands exactly on size; were the header 200 bytes, a size
    // of 1000 would ask for 800. A smaller size is raised to the minimum after the EXPECT records
    // the miss.
    const std::string bytes = archive(std::max(size, header + 128) - header);
    EXPECT_EQ(bytes.size(), std::max(size, header + 128));
    return bytes;
}

// Each eight-byte word comes from the generator, so the same seed gives the same bytes; a tail
// shorter than eight bytes stays zero.
std::string IncompressibleBytes(std::mt19937_64& random, size_t size) {
    std::string bytes(size, '\0');
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        const uint64_t word = random();
        std::memcpy(&bytes[at], &word, 8);
    }
    return bytes;
}

EngineRig::EngineRig() {
    // Names the decoder library before any engine exists.
    SetSevenZipLibraryFileName(UnicodeString(kDecoder));
}

EngineRig::~EngineRig() {
    // The engine goes before the module it was made with, and both go before the bundle and
    // machine members.
    engine_.reset();
    module_.reset();
}

// The bundle is installed first and the module made before the engine, so both are in place when
// the engine is constructed; Engine and the log readers need this call first.
TDoDbInstallThings& EngineRig::Start() {
    bundle.Install();
    module_ = std::make_unique<ScopedModule>();
    engine_ = std::make_unique<TDoDbInstallThings>();
    return *engine_;
}

std::vector<std::string> EngineRig::InstallLog() const {
    return Lines(*GeneralMod->installLog);
}

std::vector<std::string> EngineRig::StartupLog() const {
    return Lines(*GeneralMod->startupLog);
}

namespace {

// The leading "0" makes an empty field read as 0 instead of making std::stoll throw; digits after
// it read unchanged, so "42" gives 42.
int64_t Count(int offset) {
    return std::stoll("0" + DbInstallBlock().ReadText(offset, 256));
}

} // namespace

int64_t BlockTotal() {
    return Count(0);
}

int64_t BlockDone() {
    return Count(256);
}

int BlockPercent() {
    // The percent is the block's first byte, and its status text starts right after it.
    return UpdateProgressBlock().ReadByte(0);
}

std::string BlockStatus() {
    return UpdateProgressBlock().ReadText(1, 1024);
}

int RunThisTestAgainWith(std::vector<std::string> environment, const char* preload) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // The parent's variables are added after those passed in, every one except ASAN_OPTIONS, which
    // is rebuilt below.
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with("ASAN_OPTIONS="))
            environment.emplace_back(*variable);
    const char* asan = std::getenv("ASAN_OPTIONS");
    // A preloaded library comes before the sanitizer's runtime, which is then told not to mind.
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                          ":verify_asan_link_order=0");
    if (preload != nullptr)
        environment.push_back(std::string("LD_PRELOAD=") + preload);
    // envp points into the strings of environment, so nothing is added to that vector from here
    // on.
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // /proc/self/exe re-runs this very binary, with the filter as its only argument.
    std::string self = "/proc/self/exe";
    std::vector<char*> argv = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    const pid_t child = ::fork();
    // Only exec runs in the child; if it fails, _exit ends the child with 127 without running the
    // copied test's teardown.
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal all give -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace installtest
