// An installation ended from outside in the middle, as a confirmed Cancel ends the process:
// whatever moment it happens, every file in the target is the one the user had or the whole
// new one (the unpacking's own temporary files aside), and the next run that installs into the
// folder first brings back the old database whole, leaving nothing of the killed run behind.
#include "InstallTestSupport.h"

#include "installer/engine/Database_staging.h"

#include "scene/controls/Sg_progressbar.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace installtest;

namespace {

// Incompressible files, so the unpacking takes long enough to be caught in the middle.
const Tree& NewFiles() {
    static const Tree files = [] {
        Tree tree;
        std::mt19937_64 random(8);
        for (int i = 0; i < 24; ++i)
            tree["part" + std::to_string(i / 8) + "/f" + std::to_string(i) + ".bin"] =
                IncompressibleBytes(random, 512 * 1024);
        return tree;
    }();
    return files;
}

const std::string& Archive() {
    static const std::string archive = Pack7z(NewFiles(), true, "-mx=1");
    return archive;
}

// The user's copies: every file of the database in an older form, and one of the user's own.
Tree OldFiles() {
    Tree tree;
    for (const auto& [name, content] : NewFiles())
        tree[name] = "old " + name;
    tree["mine.txt"] = "user's file";
    return tree;
}

// A bar that takes its time to draw while an archive is unpacked (its range is then 0..1), as
// a busy window would. Once the progress block shows the percent the kill waits for, it draws
// no more: the installation stands still there until it is killed, however late the killer
// comes on a busy machine.
class SlowBar : public TsgProgressBar {
public:
    explicit SlowBar(int holdAtPercent) : TsgProgressBar(nullptr), holdAt_(holdAtPercent) {}

protected:
    void Realign() override {
        if (Max() != 1.0f)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        while (BlockPercent() >= holdAt_ && BlockTotal() > 0)
            ::pause();
    }

private:
    int holdAt_;
};

class InstallKillTest : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(InstallKillTest, EveryFileIsTheOldOneOrTheWholeNewOne) {
    const int killAtPercent = GetParam();
    EngineRig rig;
    rig.bundle.AddPair(
        1,
        DatabaseIni("BAZA=Duza\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Duza\r\nTARGETSIZE=" +
                                         std::to_string(TreeSize(NewFiles())) + "\r\n"),
        Archive());
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    const fs::path folder = program / "dodatki/Duza";
    WriteTree(folder, OldFiles());
    engine.FileOps().WriteInstallTotals(0, 0, UnicodeString());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SlowBar mainBar(killAtPercent), subBar(killAtPercent);
        engine.ExtractArchives(&mainBar, &subBar, nullptr);
        const bool installed = engine.InstallDatabases(UnicodeString(program.string()), &mainBar,
                                                       &subBar, nullptr, false);
        ::_exit(installed ? 0 : 1);
    }
    // The percent of the progress block says how far the child got.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (BlockPercent() >= killAtPercent && BlockTotal() > 0)
            break;
        if (::waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!exited) {
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    EXPECT_TRUE(WIFSIGNALED(status)) << "the installation ended before it could be interrupted";

    const Tree old = OldFiles();
    int newer = 0;
    for (const auto& [name, content] : ReadTree(folder)) {
        const bool isOld = old.count(name) && old.at(name) == content;
        const bool isNew = NewFiles().count(name) && NewFiles().at(name) == content;
        EXPECT_TRUE(isOld || isNew) << name << " is neither the old file nor the whole new one";
        newer += isNew ? 1 : 0;
    }
    EXPECT_EQ(ReadTree(folder).size(), old.size());
    std::printf("killed at %d %%: %d of %zu files new\n", BlockPercent(), newer, NewFiles().size());

    {
        TDatabaseStaging next(folder.string());
        ASSERT_TRUE(next.Prepare());
    }
    EXPECT_TRUE(ReadTree(folder) == old) << "the next run did not bring back the old database";
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(".dbi-", 0), 0u)
            << entry.path() << " was left behind";
}

INSTANTIATE_TEST_SUITE_P(Moments, InstallKillTest, ::testing::Values(20, 50, 80));

// A run killed between any two of its steps, made exact: the process ends after the given number
// of steps, with no destructor run, as SIGKILL would end it.
class StagingKilledAfter : public TDatabaseStaging {
public:
    StagingKilledAfter(const std::string& folder, int steps)
        : TDatabaseStaging(folder), steps_(steps) {}

protected:
    void OnStepTaken() override {
        if (--steps_ == 0)
            ::_exit(0);
    }

private:
    int steps_;
};

TEST(InstallKillStepsTest, TheNextRunUndoesEveryStepAKilledRunTook) {
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("kill-steps-" + std::to_string(::getpid()));
    const Tree old = {{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"mine.txt", "user's file"}};
    // Replaces a.txt and sub/b.txt, adds c.txt and the folder new with d.txt in it.
    const Tree staged = {
        {"a.txt", "new a"}, {"sub/b.txt", "new b"}, {"c.txt", "new c"}, {"new/d.txt", "new d"}};
    const int kSteps = 6; // its four files and the two folders they stand in
    for (int steps = 1; steps <= kSteps + 1; ++steps) {
        const bool killed = steps <= kSteps;
        SCOPED_TRACE("killed after step " + std::to_string(steps));
        fs::remove_all(folder);
        WriteTree(folder, old);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StagingKilledAfter run(folder.string(), steps);
            if (!run.Prepare())
                ::_exit(2);
            WriteTree(run.StagingFolder(), staged);
            ::_exit(run.Commit() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (const auto& [name, content] : ReadTree(folder))
            EXPECT_TRUE((old.count(name) && old.at(name) == content) ||
                        (staged.count(name) && staged.at(name) == content))
                << name;

        {
            TDatabaseStaging next(folder.string());
            ASSERT_TRUE(next.Prepare());
        }
        Tree installed = staged;
        installed["mine.txt"] = "user's file";
        EXPECT_TRUE(ReadTree(folder) == (killed ? old : installed));
        EXPECT_EQ(fs::exists(folder / "new"), !killed);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string().rfind(".dbi-", 0), 0u)
                << entry.path() << " was left behind";
    }
    fs::remove_all(folder);
}

// Folders of the archive whose names differ only in case are one folder here, as on the
// platform: the plan names the files where the run puts them, so nothing is left after the undo.
TEST(InstallKillStepsTest, NamesThatDifferOnlyInCaseAreUndoneWhereTheyWerePut) {
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("kill-case-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const Tree old = {{"mine.txt", "user's file"}};
    WriteTree(folder, old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // NEW, NEW/one.txt, New, New/two.txt: killed after the last step.
        StagingKilledAfter run(folder.string(), 4);
        if (!run.Prepare())
            ::_exit(2);
        WriteTree(run.StagingFolder(), {{"NEW/one.txt", "1"}, {"New/two.txt", "2"}});
        ::_exit(run.Commit() ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(folder / "NEW/two.txt"));
    {
        TDatabaseStaging next(folder.string());
        ASSERT_TRUE(next.Prepare());
    }
    EXPECT_TRUE(ReadTree(folder) == old);
    EXPECT_FALSE(fs::exists(folder / "NEW"));
    fs::remove_all(folder);
}

// A backup folder planted in the database folder cannot make the next run touch anything
// outside it: a plan naming a place that climbs out of the folder is not followed.
TEST(InstallKillStepsTest, APlanNamingAPlaceOutsideTheFolderIsNotFollowed) {
    const fs::path root =
        fs::path(::testing::TempDir()) / ("planted-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path folder = root / "db";
    WriteTree(root, {{"victim.txt", "the user's file"}, {"db/mine.txt", "mine"}});
    WriteTree(folder / ".dbi-backup-planted", {{"a", "planted"}});
    const char planned[] = "s\0.dbi-stage-x\0\0r\0../victim.txt\0a\0n\0../victim.txt\0a\0";
    WriteTree(folder / ".dbi-backup-planted", {{"plan", std::string(planned, sizeof planned - 1)}});
    {
        TDatabaseStaging next(folder.string());
        ASSERT_TRUE(next.Prepare());
    }
    EXPECT_EQ(ReadTree(root)["victim.txt"], "the user's file");
    fs::remove_all(root);
}
