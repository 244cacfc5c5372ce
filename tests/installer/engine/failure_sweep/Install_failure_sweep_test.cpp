// Every file-system call of an installation made to fail in turn: the engine installs a small
// catalogue over older copies of its databases while the k-th write, fsync, rename, link,
// unlink, file creation or folder creation fails (tests/support/FailingCalls.h), for every k,
// with a full disk's, an I/O error's or a taken name's errno, once or from then on (a write also
// after writing half its bytes). Then every removal (unlink, folder removal and rename alike)
// fails from one on, counted back from the run's end, as on a disk that turns read-only, or once,
// as a passing fault: so every step of a commit's end, where the run marks itself finished, is
// refused in turn. After each run, and again after the next start's undo of what the run left,
// each database is wholly its old or wholly its new copy, every file of the user's is where it
// was, an old file is at its place or in the folder a line of the log names, and what the run
// answered and logged is true: a success only with every new copy in place, and still in place
// after the next start; "the earlier files are back" only when they are.
//
// The engine is started once; each run is a child process forked from it, so a run costs the
// installation alone. This program has the failing calls linked in (see tests/CMakeLists.txt),
// which changes nothing until a run arms them. The sweep runs in the default build only: forked
// from a process under the address sanitizer, a run costs five times as much (half a minute of
// processor time in all), and the code it goes through is the engine tests' own, which run
// there. It runs again with the program folder on an overlay of two memory file systems, where
// files report their layer's device and not their folder's, where this machine lets a test mount
// one.
#include "installer/engine/InstallTestSupport.h"
#include "support/AddressSanitizer.h"
#include "support/FailingCalls.h"

#include "installer/engine/Database_staging.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace installtest;

namespace {

// A database of the catalogue: its folder below the program folder, its files before the
// installation (some replaced by the new copy, one it carries unchanged, one it no longer
// carries) and in the new copy (some added), and the user's own files beside them.
struct SweptDatabase {
    const char* name;
    const char* ini;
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
    {"Duza",
     "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\n",
     "dodatki/Duza",
     {{"a.txt", "old a"}, {"same.txt", "same"}, {"sub/b.txt", "old b"}, {"gone.txt", "old gone"}},
     {{"a.txt", "new a"},
      {"same.txt", "same"},
      {"sub/b.txt", "new b"},
      {"sub/c.txt", "new c"},
      {"nowy/d.txt", "new d"}},
     {{"mine.txt", "the user's own"}, {"sub/mine.txt", "the user's own too"}}},
    {"Kafle",
     "TYPE=TILES\r\n",
     "Plytki",
     {{"Kafle/k.txt", "old k"}, {"Kafle/l.txt", "old l"}},
     {{"Kafle/k.txt", "new k"}, {"Kafle/m.txt", "new m"}},
     {{"Kafle/notes.txt", "the user's notes"}}},
};

std::string ShapeOf(const fs::path& folder, const SweptDatabase& database) {
    const Tree now = ReadTree(folder);
    return now == database.Old() ? "old" : now == database.New() ? "new" : "mixed";
}

// The files below the folders the installer keeps in a database folder: a run's backup left
// for the next run, and those set aside.
std::vector<std::pair<fs::path, std::string>> KeptFiles(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> kept;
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

// What one installation answered: its result and its installation log.
struct RunOutcome {
    bool succeeded = false;
    std::string log;
};

class FailureSweep : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(DBI_ADDRESS_SANITIZER)
        GTEST_SKIP()
            << "in the default build only: forked under the sanitizer, a run costs five times "
               "as much";
#endif
        int n = 1;
        for (const SweptDatabase& database : kDatabases)
            rig_.bundle.AddPair(n++,
                                SizedIni(std::string("BAZA=") + database.name + "\r\n",
                                         database.ini, database.carried),
                                // Unencrypted: the key of an encrypted one takes longer to
                                // derive than the rest of a run.
                                Pack7z(database.carried, false));
        rig_.bundle.Add("LIB7Z", Bytes(ReadBytes(kDecoder))).Add("LIBB1", Bytes("runtime"));
        TDoDbInstallThings& engine = rig_.Start();
        // One installation here loads the decoder, so the runs forked later find it loaded.
        PlantOldCopies();
        ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
        ASSERT_TRUE(engine.InstallDatabases(UnicodeString(Program().string()), nullptr, nullptr,
                                            nullptr, false));
    }

    fs::path Program() const {
        return rig_.Path("program");
    }

    void PlantOldCopies() const {
        if (!layers_.empty()) {
            MountLayers();
            return;
        }
        fs::remove_all(Program());
        for (const SweptDatabase& database : kDatabases)
            WriteTree(Program() / database.folder, database.Old());
    }

    // Where set, the program folder is an overlay of the two memory file systems mounted in this
    // folder, mounted afresh for every run with the old copies in its lower layer (which may
    // change only while it is not mounted); the mounts are the process's own.
    fs::path layers_;

    // Mounts the two layers in a mount namespace of this process's own; "" when done, else why
    // it cannot be.
    std::string MountLayerFileSystems(const fs::path& layers) {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("a mount namespace of its own: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts kept private: ") + std::strerror(errno);
        for (const char* layer : {"lower", "upper"}) {
            fs::create_directories(layers / layer);
            if (::mount("dbi-layer", (layers / layer).c_str(), "tmpfs", 0, "size=16m") != 0)
                return std::string("a memory file system: ") + std::strerror(errno);
        }
        layers_ = layers;
        return std::string();
    }

    void MountLayers() const {
        ::umount2(Program().c_str(), MNT_DETACH);
        for (const char* layer : {"lower", "upper"})
            for (const auto& entry : fs::directory_iterator(layers_ / layer))
                fs::remove_all(entry.path());
        for (const SweptDatabase& database : kDatabases)
            WriteTree(layers_ / "lower/l" / database.folder, database.Old());
        fs::create_directories(layers_ / "upper/u");
        fs::create_directories(layers_ / "upper/w");
        fs::create_directories(Program());
        const std::string options = "lowerdir=" + (layers_ / "lower/l").string() +
                                    ",upperdir=" + (layers_ / "upper/u").string() +
                                    ",workdir=" + (layers_ / "upper/w").string();
        ASSERT_EQ(::mount("dbi-overlay", Program().c_str(), "overlay", 0, options.c_str()), 0)
            << std::strerror(errno);
    }

    // The installation page's work in a child process with the failure armed, as the wizard
    // does it: the extraction, and the installation and the compatibility pass only after it
    // succeeded. `counts` gets how many calls of each kind the run made.
    RunOutcome Install(int kind, unsigned long at, int error, bool onward, bool partial,
                       unsigned long (*counts)[kDbiCallKinds] = nullptr) {
        return InstallFailing(kind >= 0 ? 1u << kind : 0u, at, error, onward, partial, counts);
    }

    // The same with the calls of several kinds (bits 1 << kind) counted and failed together.
    RunOutcome InstallFailing(unsigned kinds, unsigned long at, int error, bool onward,
                              bool partial, unsigned long (*counts)[kDbiCallKinds] = nullptr) {
        PlantOldCopies();
        // The child ends without exit handlers: the parent's scratch folders and blocks must
        // survive.
        int status = -1;
        const std::string text = testsupport::InChild(
            [&] {
                TDoDbInstallThings& engine = rig_.Engine();
                const std::string program = Program().string();
                const size_t logged = rig_.InstallLog().size();
                if (partial)
                    DbiFailCall(__builtin_ctz(kinds), at, error, 1, 1);
                else
                    DbiFailCalls(kinds, at, error, onward ? 1 : 0);
                bool succeeded = engine.ExtractArchives(nullptr, nullptr, nullptr) &&
                                 engine.InstallDatabases(UnicodeString(program), nullptr, nullptr,
                                                         nullptr, false) &&
                                 engine.RunCompatibilityPass(UnicodeString(program));
                std::string report;
                for (int k = 0; k < kDbiCallKinds; ++k)
                    report += std::to_string(DbiCallCount(k)) + " ";
                DbiFailCall(-1, 0, 0, 0, 0);
                report += succeeded ? "ok\n" : "failed\n";
                const std::vector<std::string> log = rig_.InstallLog();
                for (size_t line = logged; line < log.size(); ++line)
                    report += log[line] + "\n";
                return report;
            },
            &status);
        EXPECT_EQ(status, 0) << text;
        RunOutcome outcome;
        std::istringstream lines(text);
        for (int k = 0; k < kDbiCallKinds; ++k) {
            unsigned long count = 0;
            lines >> count;
            if (counts)
                (*counts)[k] = count;
        }
        std::string result;
        lines >> result;
        outcome.succeeded = result == "ok";
        lines.ignore(1);
        outcome.log.assign(std::istreambuf_iterator<char>(lines), {});
        return outcome;
    }

    // What a run left, and what the next start's undo leaves, checked against what it said.
    void Check(const RunOutcome& run) {
        for (const SweptDatabase& database : kDatabases) {
            SCOPED_TRACE(database.folder);
            const fs::path folder = Program() / database.folder;
            const std::string shape = ShapeOf(folder, database);
            const bool installed = run.log.find(std::string("The ") + database.name +
                                                " database installed\n") != std::string::npos;
            // A success, every database installed.
            if (run.succeeded) {
                EXPECT_TRUE(installed) << run.log;
            }
            const std::string put = "Couldn't put the file in place: " + folder.string() + "/";
            const std::string finish =
                "Couldn't remove the installation's record of its steps: " + folder.string() + "/";
            bool keptForTheNextStart = false;
            std::vector<std::string> lines;
            for (const std::string& opening : {put, finish})
                for (size_t at = run.log.find(opening); at != std::string::npos;
                     at = run.log.find(opening, at + 1))
                    lines.push_back(run.log.substr(at, run.log.find('\n', at) - at));
            planLeft_ |= run.log.find(finish) != std::string::npos;
            for (const std::string& line : lines) {
                if (line.ends_with("; the database's earlier files are back")) {
                    EXPECT_EQ(shape, "old") << run.log;
                } else {
                    ExpectKeptAsSaid(line, folder, run.log);
                    keptForTheNextStart = true;
                }
            }
            // Installed means wholly new. A database not installed may stand wholly new only
            // when a line names its earlier files as kept for the next start to put back.
            if (installed) {
                EXPECT_EQ(shape, "new") << run.log;
            } else if (!keptForTheNextStart) {
                EXPECT_NE(shape, "new") << run.log;
            }
            ExpectNothingLost(folder, database, run.log);
            // The next start undoes what the run left, and nothing of a database installed.
            {
                TDatabaseStaging next(folder.string());
                EXPECT_TRUE(next.Prepare());
            }
            const std::string after = ShapeOf(folder, database);
            EXPECT_NE(after, "mixed") << run.log;
            if (installed) {
                EXPECT_EQ(after, "new") << "the next start undid a database said installed\n"
                                        << run.log;
            } else if (keptForTheNextStart) {
                EXPECT_EQ(after, "old") << run.log;
            }
            ExpectNothingLost(folder, database, run.log);
        }
    }

    // A line that says which files were not put back and where they are kept: they are there.
    static void ExpectKeptAsSaid(const std::string& line, const fs::path& folder,
                                 const std::string& log) {
        const std::string notBack = "; not every earlier file of the database is back: ";
        const std::string keptIn = " kept in the folder ";
        const size_t files = line.find(notBack);
        const size_t in = line.find(keptIn);
        ASSERT_TRUE(files != std::string::npos && in != std::string::npos) << line;
        const size_t end = line.find(';', in);
        const fs::path kept = line.substr(in + keptIn.size(), end - in - keptIn.size());
        EXPECT_EQ(kept.parent_path(), folder) << line;
        std::istringstream names(line.substr(files + notBack.size(), in - files - notBack.size()));
        int named = 0;
        for (std::string file; std::getline(names, file, ',');) {
            file.erase(0, file.find_first_not_of(' '));
            EXPECT_TRUE(fs::is_regular_file(kept / file)) << file << " in " << kept << "\n" << log;
            ++named;
        }
        EXPECT_GT(named, 0) << line;
    }

    // Every file of the user's is where it was, and, unless the new copy is wholly in place,
    // every old file is at its place or kept in the database folder.
    static void ExpectNothingLost(const fs::path& folder, const SweptDatabase& database,
                                  const std::string& log) {
        const Tree now = ReadTree(folder);
        for (const auto& [name, content] : database.users) {
            const auto found = now.find(name);
            EXPECT_TRUE(found != now.end() && found->second == content) << name << "\n" << log;
        }
        if (ShapeOf(folder, database) == "new")
            return;
        const auto kept = KeptFiles(folder);
        for (const auto& [name, content] : database.before) {
            const auto found = now.find(name);
            if (found != now.end() && found->second == content)
                continue;
            bool isKept = false;
            for (const auto& [path, bytes] : kept)
                isKept |= bytes == content && path.filename() == fs::path(name).filename();
            EXPECT_TRUE(isKept) << "the old " << name << " is lost\n" << log;
        }
    }

    // Every call failing in turn, then the runs' outcomes checked.
    void Sweep();

    EngineRig rig_;
    // Whether a run failed as its record could not be removed once every file was in place.
    bool planLeft_ = false;
};

// The program folder on an overlay of two memory file systems.
class FailureSweepOnLayers : public FailureSweep {
protected:
    void SetUp() override {
        const std::string cannot = MountLayerFileSystems(rig_.Path("layers"));
        if (!cannot.empty())
            GTEST_SKIP() << "this machine does not let a test mount " << cannot;
        FailureSweep::SetUp();
    }
    void TearDown() override {
        if (!layers_.empty()) {
            ::umount2(Program().c_str(), MNT_DETACH);
            for (const char* layer : {"lower", "upper"})
                ::umount2((layers_ / layer).c_str(), MNT_DETACH);
        }
    }
};

TEST_F(FailureSweep, EveryCallOfAnInstallationFailingInTurnLeavesEachDatabaseWholeAndSaysSo) {
    Sweep();
}

TEST_F(FailureSweepOnLayers, EveryCallFailingInTurnOnAnOverlayLeavesEachDatabaseWholeAndSaysSo) {
    // Files there report their layer's device, not their folder's.
    const fs::path file = Program() / kDatabases[0].folder / "a.txt";
    struct stat folder {
    }, inside{};
    ASSERT_EQ(::lstat(file.parent_path().c_str(), &folder), 0);
    ASSERT_EQ(::lstat(file.c_str(), &inside), 0);
    ASSERT_NE(folder.st_dev, inside.st_dev);
    Sweep();
}

void FailureSweep::Sweep() {
    unsigned long calls[kDbiCallKinds] = {};
    const RunOutcome undisturbed = Install(-1, 0, 0, false, false, &calls);
    ASSERT_TRUE(undisturbed.succeeded) << undisturbed.log;
    Check(undisturbed);
    const int errors[] = {ENOSPC, EIO, EEXIST};
    // Once, as a passing fault; from then on, as a disk that stays full; and, for a write, the
    // write that fills the disk with half of its bytes, every later one failing.
    const struct {
        bool onward;
        bool partial;
        const char* said;
    } modes[] = {{false, false, ""},
                 {true, false, " from then on"},
                 {true, true, " after writing half its bytes, and from then on"}};
    int runs = 0;
    for (int kind = 0; kind < kDbiCallKinds; ++kind)
        for (const auto& mode : modes) {
            if (mode.partial && kind != kDbiWrite)
                continue;
            for (unsigned long k = 1; k <= calls[kind]; ++k) {
                const int error = errors[(k + (mode.onward ? 1 : 0)) % 3];
                SCOPED_TRACE(std::string(DbiCallKindName(kind)) + " " + std::to_string(k) + " of " +
                             std::to_string(calls[kind]) + " fails with " + std::strerror(error) +
                             mode.said);
                Check(Install(kind, k, error, mode.onward, mode.partial));
                ++runs;
                if (HasFailure())
                    return;
            }
        }
    // Every removal refused from the k-th last on, and the k-th last alone, for every k: from
    // the removals that tidy up after the run back to its first.
    const unsigned removals = 1u << kDbiUnlink | 1u << kDbiRename;
    const unsigned long removalCount = calls[kDbiUnlink] + calls[kDbiRename];
    const int removalErrors[] = {EROFS, EIO};
    for (const bool onward : {true, false})
        for (unsigned long k = 1; k <= removalCount; ++k) {
            const int error = removalErrors[k % 2];
            SCOPED_TRACE("every removal from the " + std::to_string(k) + "th last of " +
                         std::to_string(removalCount) + (onward ? " on" : " alone") +
                         " fails with " + std::strerror(error));
            Check(InstallFailing(removals, removalCount - k + 1, error, onward, false));
            ++runs;
            if (HasFailure())
                return;
        }
    EXPECT_TRUE(planLeft_) << "no run was refused the removal of its record";
    std::printf("%d runs; calls of an installation:", runs);
    for (int kind = 0; kind < kDbiCallKinds; ++kind)
        std::printf(" %s %lu", DbiCallKindName(kind), calls[kind]);
    std::printf("\n");
}

} // namespace
