// A database folder on a file system of layers on different devices, where a file reports its
// layer's device and not its folder's: the run's own files are still known for its own, so a
// failed run and the next start after a killed run undo every step, and the earlier files are
// back as on any other file system. Played by a preloaded library that gives files a device of
// their own, and, where this machine lets a test mount one, on a real overlay of two memory file
// systems.
#include "InstallTestSupport.h"

#include "installer/engine/Database_staging.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sched.h>
#include <string_view>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace installtest;

// Named, not anonymous: the test files are compiled together in batches.
namespace layereddevices {

const Tree kLayeredOld = {{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"mine.txt", "mine"}};
// Sorted steps: a.txt (replaced), sub (there), sub/b.txt (replaced), sub/c.txt and z.txt (added).
const Tree kLayeredStaged = {
    {"a.txt", "new a"}, {"sub/b.txt", "new b"}, {"sub/c.txt", "new c"}, {"z.txt", "new z"}};
constexpr int kLayeredSteps = 5;

uint64_t DeviceAt(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_dev) : 0;
}

// Every way a run's steps are undone in `folder`, which `fresh` makes hold kLayeredOld anew: by the
// run itself when its last step fails (someone's file takes its name), and by the next start after
// the run was killed after each step. Every earlier file is back, and the undo says so.
void ExpectEveryUndoWhole(const fs::path& folder, const std::function<void()>& fresh) {
    for (int killedAfter = 0; killedAfter < kLayeredSteps; ++killedAfter) {
        SCOPED_TRACE(killedAfter == 0 ? std::string("the last step fails")
                                      : "killed after step " + std::to_string(killedAfter));
        fresh();
        ASSERT_NE(DeviceAt(folder / "a.txt"), DeviceAt(folder)) << "files report their folder's";
        if (killedAfter == 0) {
            StagingStoppedAfter run(folder.string(), kLayeredSteps - 1, [&] {
                WriteTree(folder, {{"z.txt", "someone's z"}});
            });
            ASSERT_TRUE(run.Prepare());
            WriteTree(run.StagingFolder(), kLayeredStaged);
            EXPECT_FALSE(run.Commit());
            EXPECT_EQ(run.Error(), EEXIST);
            EXPECT_TRUE(run.Undone().folder.empty()) << run.Undone().folder;
            Tree expected = kLayeredOld;
            expected["z.txt"] = "someone's z";
            EXPECT_EQ(ReadTree(folder), expected);
            continue;
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StagingStoppedAfter run(folder.string(), killedAfter, [] { ::_exit(0); });
            if (!run.Prepare())
                ::_exit(2);
            WriteTree(run.StagingFolder(), kLayeredStaged);
            ::_exit(run.Commit() ? 3 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        TDatabaseStaging next(folder.string());
        ASSERT_TRUE(next.Prepare());
        EXPECT_TRUE(next.SetAside().empty());
        // The killed run is told of, undone to its end: nothing of it is kept.
        ASSERT_EQ(next.KeptByEndedRuns().size(), 1u);
        EXPECT_TRUE(next.KeptByEndedRuns()[0].folder.empty()) << next.KeptByEndedRuns()[0].folder;
        EXPECT_TRUE(next.KeptByEndedRuns()[0].followed);
        EXPECT_EQ(ReadTree(folder), kLayeredOld);
    }
}

// What the child answers when it cannot mount the layers, its reason written to the file named.
constexpr int kCannotMount = 77;

[[noreturn]] void CannotMount(const std::string& why) {
    std::ofstream(std::getenv("DBI_LAYERS_REASON")) << why << ": " << std::strerror(errno);
    std::exit(kCannotMount);
}

// An overlay in `base` (its own mount namespace, so every mount goes with the process): two
// memory file systems, the lower holding the database folder but for sub/b.txt, which the upper
// holds. Mounted afresh each time, as the lower layer may change only while unmounted.
class Overlay {
public:
    explicit Overlay(const fs::path& base) : base_(base) {
        if (::unshare(CLONE_NEWNS) != 0)
            CannotMount("a mount namespace of its own");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            CannotMount("mounts kept private");
        for (const char* layer : {"lower", "upper"}) {
            fs::create_directories(base_ / layer);
            if (::mount("dbi-layer", (base_ / layer).c_str(), "tmpfs", 0, "size=8m") != 0)
                CannotMount(std::string("a memory file system for the ") + layer + " layer");
        }
        fs::create_directories(Merged());
    }
    fs::path Merged() const { return base_ / "merged"; }
    void Fresh() {
        if (mounted_)
            ::umount2(Merged().c_str(), MNT_DETACH);
        mounted_ = false;
        for (const char* layer : {"lower", "upper"})
            for (const auto& entry : fs::directory_iterator(base_ / layer))
                fs::remove_all(entry.path());
        Tree lower = kLayeredOld;
        lower.erase("sub/b.txt");
        WriteTree(base_ / "lower/l/db", lower);
        WriteTree(base_ / "upper/u/db/sub", {{"b.txt", kLayeredOld.at("sub/b.txt")}});
        fs::create_directories(base_ / "upper/w");
        const std::string options = "lowerdir=" + (base_ / "lower/l").string() +
                                    ",upperdir=" + (base_ / "upper/u").string() +
                                    ",workdir=" + (base_ / "upper/w").string();
        if (::mount("dbi-overlay", Merged().c_str(), "overlay", 0, options.c_str()) != 0)
            CannotMount("an overlay of two memory file systems");
        mounted_ = true;
    }

private:
    fs::path base_;
    bool mounted_ = false;
};

} // namespace layereddevices

using namespace layereddevices;

TEST(LayeredDevicesTest, FilesReportingAnotherDeviceThanTheirFolderAreUndoneAsAnyOther) {
    if (const char* folder = std::getenv("DBI_LAYERED_FOLDER")) {
        // In the child, with the library preloaded.
        const fs::path db = fs::path(folder) / "db";
        ExpectEveryUndoWhole(db, [&] {
            fs::remove_all(db);
            WriteTree(db, kLayeredOld);
        });
        return;
    }
    ScratchFolder scratch;
    EXPECT_EQ(RunThisTestAgainWith({"DBI_LAYERED_FOLDER=" + scratch.Str()}, DBI_LAYER_DEVICE_SHIM),
              0);
}

TEST(LayeredDevicesTest, AnOverlayOfTwoFileSystemsIsUndoneAsAnyOther) {
    if (const char* folder = std::getenv("DBI_LAYERS_BASE")) {
        // In the child, which mounts the layers in a namespace of its own.
        Overlay overlay(folder);
        ExpectEveryUndoWhole(overlay.Merged() / "db", [&] { overlay.Fresh(); });
        return;
    }
    ScratchFolder scratch;
    const fs::path reason = scratch.Path() / "reason";
    const int status =
        RunThisTestAgainWith({"DBI_LAYERS_BASE=" + (scratch.Path() / "layers").string(),
                              "DBI_LAYERS_REASON=" + reason.string()},
                             nullptr);
    if (status == kCannotMount)
        GTEST_SKIP() << "this machine does not let a test mount " << ReadBytes(reason);
    EXPECT_EQ(status, 0);
}
