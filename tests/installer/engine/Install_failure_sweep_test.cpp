// Every file-system call of an installation made to fail in turn: the engine tool installs a
// small catalogue over older copies of its databases under a preloaded library that fails the
// k-th write, fsync, rename, link or unlink (tests/support/FailingCalls.c), for every k, with a
// full disk's, an I/O error's and a taken name's errno, once or from then on. After each run,
// and again after the next start's undo of what the run left, each database is wholly its old
// or wholly its new copy, every file of the user's is where it was, a replaced file's old copy
// is at its place or in the folder a message names, and what the run answered and logged is
// true: a success only with every new copy in place, a failure's "are back" only when they are.
//
// The preloaded library cannot come before the address sanitizer's runtime, which must be the
// first library of a process: the sweep runs in the default build, where it takes seconds.
#include "InstallTestSupport.h"

#include "installer/engine/Database_staging.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace installtest;

namespace {

// A database of the catalogue: its folder below the program folder, its files before the
// installation (some replaced by the new copy, some the new copy no longer carries, one it
// carries unchanged) and in the new copy (some added), and the user's own files beside them.
struct SweptDatabase {
    const char* folder;
    Tree before;
    Tree carried;
    Tree users;
    Tree Old() const {
        Tree tree = before;
        tree.insert(users.begin(), users.end());
        return tree;
    }
    Tree New() const {
        Tree tree = Old();
        for (const auto& [name, content] : carried)
            tree[name] = content;
        return tree;
    }
};

const SweptDatabase kDatabases[] = {
    {"dodatki/Duza",
     {{"a.txt", "old a"}, {"same.txt", "same"}, {"sub/b.txt", "old b"}, {"gone.txt", "old gone"}},
     {{"a.txt", "new a"}, {"same.txt", "same"}, {"sub/b.txt", "new b"}, {"sub/c.txt", "new c"},
      {"nowy/d.txt", "new d"}},
     {{"mine.txt", "the user's own"}, {"sub/mine.txt", "the user's own too"}}},
    {"Plytki",
     {{"Kafle/k.txt", "old k"}, {"Kafle/l.txt", "old l"}},
     {{"Kafle/k.txt", "new k"}, {"Kafle/m.txt", "new m"}},
     {{"Kafle/notes.txt", "the user's notes"}}},
};

enum class Shape { Old, New, Mixed };

const char* ShapeName(Shape shape) {
    return shape == Shape::Old ? "old" : shape == Shape::New ? "new" : "mixed";
}

Shape ShapeOf(const fs::path& folder, const SweptDatabase& database) {
    const Tree now = ReadTree(folder);
    return now == database.Old() ? Shape::Old : now == database.New() ? Shape::New : Shape::Mixed;
}

// The files below the folders the installer keeps in a database folder (its backup of a run
// not yet undone, and those set aside), by their path below the kept folder.
std::vector<std::pair<fs::path, std::string>> KeptFiles(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> kept;
    if (!fs::exists(folder))
        return kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() ||
            !(name.starts_with(".dbi-backup-") || name.starts_with(".dbi-refused-")))
            continue;
        for (const auto& file : fs::recursive_directory_iterator(entry.path()))
            if (file.is_regular_file() && file.path().filename() != "plan")
                kept.emplace_back(file.path(), ReadBytes(file.path()));
    }
    return kept;
}

class FailureSweep : public EngineToolFixture<::testing::Test> {
protected:
    void SetUp() override {
        EngineToolFixture::SetUp();
        if (IsSkipped())
            return;
        if (!fs::exists(Shim()))
            GTEST_SKIP() << "the preloaded library is not built";
        int n = 1;
        for (const SweptDatabase& database : kDatabases) {
            const std::string ini =
                n == 1 ? SizedIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n",
                                  database.carried)
                       : SizedIni("BAZA=Kafle\r\n", "TYPE=TILES\r\n", database.carried);
            bundle_.AddPair(n++, ini, Pack7z(database.carried));
        }
        bundle_.Add("LIB7Z", Bytes(ReadBytes(kDecoder))).Add("LIBB1", Bytes("runtime")).Install();
    }

    static fs::path Shim() { return BinaryDir() / "tests/libfailing_calls.so"; }
    fs::path Program() const { return machine_.Path("program"); }

    void PlantOldCopies() const {
        fs::remove_all(Program());
        for (const SweptDatabase& database : kDatabases)
            WriteTree(Program() / database.folder, database.Old());
    }

    // The engine tool's `command` under the preloaded library with the settings given.
    CommandOutput Tool(const std::string& settings, const std::string& command) const {
        return CaptureCommand(settings + " LD_PRELOAD=" + Quote(Shim().string()) + " " +
                              Quote(EngineToolPath().string()) + " --blocks " + kToolUpdateBlock +
                              " " + kToolInstallBlock + " --resources " +
                              Quote(bundle_.Path()) + " " + command);
    }
    // The installation into the program folder.
    CommandOutput Install(const std::string& settings) const {
        return Tool(settings, "install " + Quote(Program().string()) + " --layout normal");
    }

    // How many calls of each kind `command` makes undisturbed.
    std::map<std::string, int> CountCalls(const std::string& command) const {
        const std::string counts = machine_.Path("counts");
        const CommandOutput run = Tool("DBI_FAIL_COUNTS=" + Quote(counts), command);
        EXPECT_EQ(run.exitCode, 0) << run.text;
        std::map<std::string, int> calls;
        std::istringstream lines(ReadBytes(counts));
        std::string kind;
        for (int count = 0; lines >> kind >> count;)
            calls[kind] = count;
        return calls;
    }

    // What a run left, and what the next start's undo leaves, checked against what it said.
    void Check(const CommandOutput& run) const {
        const bool succeeded = run.exitCode == 0;
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 2) << run.text;
        EXPECT_EQ(succeeded, run.text.find("install: ok\n") != std::string::npos) << run.text;
        // The failure came after the start-up: the installation took up every database.
        EXPECT_NE(run.text.find("log: Installing the database: Duza\n"), std::string::npos);
        EXPECT_NE(run.text.find("log: Installing the database: Kafle\n"), std::string::npos);
        for (const SweptDatabase& database : kDatabases) {
            SCOPED_TRACE(database.folder);
            const fs::path folder = Program() / database.folder;
            const Shape shape = ShapeOf(folder, database);
            if (succeeded)
                EXPECT_EQ(ShapeName(shape), std::string("new")) << run.text;
            ExpectNothingLost(folder, database, run.text);
            const std::string base = (Program() / database.folder).string();
            if (run.text.find(base + "/") != std::string::npos &&
                run.text.find("the database's earlier files are back") != std::string::npos &&
                run.text.find("Couldn't put the file in place: " + base + "/") != std::string::npos)
                EXPECT_EQ(ShapeName(shape), std::string("old")) << run.text;
            // The next start undoes what the run left.
            {
                TDatabaseStaging next(folder.string());
                EXPECT_TRUE(next.Prepare());
            }
            EXPECT_NE(ShapeName(ShapeOf(folder, database)), std::string("mixed")) << run.text;
            ExpectNothingLost(folder, database, run.text);
        }
    }

    // Every file of the user's is where it was, and, unless the new copy is wholly in place,
    // every old file is at its place or kept in the database folder.
    static void ExpectNothingLost(const fs::path& folder, const SweptDatabase& database,
                                  const std::string& text) {
        const Tree now = ReadTree(folder);
        for (const auto& [name, content] : database.users) {
            const auto found = now.find(name);
            EXPECT_TRUE(found != now.end() && found->second == content) << name << "\n" << text;
        }
        if (ShapeOf(folder, database) == Shape::New)
            return;
        const auto kept = KeptFiles(folder);
        for (const auto& [name, content] : database.before) {
            const auto found = now.find(name);
            if (found != now.end() && found->second == content)
                continue;
            bool isKept = false;
            for (const auto& [path, bytes] : kept)
                isKept |= bytes == content && path.filename() == fs::path(name).filename();
            EXPECT_TRUE(isKept) << "the old " << name << " is lost\n" << text;
        }
    }

    EngineMachine machine_;
    ScopedBundle bundle_;
};

TEST_F(FailureSweep, EveryCallOfAnInstallationFailingInTurnLeavesEachDatabaseWholeAndSaysSo) {
    // The wizard's start-up (the catalogue read, the libraries placed) comes before the
    // installation and is the same in the engine tool's start command: its calls are not swept.
    const std::map<std::string, int> startUp = CountCalls("start");
    PlantOldCopies();
    const std::map<std::string, int> calls = CountCalls("install " + Quote(Program().string()) +
                                                        " --layout normal");
    for (const SweptDatabase& database : kDatabases)
        ASSERT_EQ(ShapeName(ShapeOf(Program() / database.folder, database)), std::string("new"));
    ASSERT_GT(calls.at("rename"), startUp.at("rename"));
    const char* const errors[] = {"ENOSPC", "EIO", "EEXIST"};
    int runs = 0;
    for (const auto& [kind, count] : calls)
        for (const char* onward : {"0", "1"})
            for (int k = startUp.at(kind) + 1; k <= count; ++k) {
                const char* error = errors[(k + (onward[0] == '1')) % 3];
                SCOPED_TRACE(kind + " " + std::to_string(k) + " of " + std::to_string(count) +
                             " fails with " + error + (onward[0] == '1' ? " from then on" : ""));
                PlantOldCopies();
                Check(Install("DBI_FAIL_CALL=" + kind + " DBI_FAIL_AT=" + std::to_string(k) +
                              " DBI_FAIL_ERRNO=" + error + " DBI_FAIL_ONWARD=" + onward));
                ++runs;
                if (HasFailure())
                    return;
            }
    std::printf("%d runs; calls of the start-up and of the whole run:", runs);
    for (const auto& [kind, count] : calls)
        std::printf(" %s %d/%d", kind.c_str(), startUp.at(kind), count);
    std::printf("\n");
}

} // namespace
