// A database folder on a file system whose locks cannot answer (ENOLCK): nothing tells a killed
// run's staging and backup folders from those of a run still going, so none of them is removed or
// undone, and the trace says why; a run's own work still goes on.
#include "InstallTestSupport.h"

#include "installer/engine/Database_staging.h"
#include "platform/win/FolderHandle.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace installtest;

namespace {

const Tree kLocksOld = {{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"mine.txt", "mine"}};
const Tree kLocksKilled = {{"a.txt", "killed a"}, {"sub/b.txt", "killed b"}, {"c.txt", "killed c"}};
const Tree kLocksNext = {{"d.txt", "next d"}};

// A run ended by a kill after its first steps of putting files in place.
class StagingKilledMidway : public TDatabaseStaging {
public:
    using TDatabaseStaging::TDatabaseStaging;

protected:
    void OnStepTaken() override {
        if (++steps_ == 2)
            ::_exit(0);
    }

private:
    int steps_ = 0;
};

// The names of the installer's working folders in `folder`.
std::set<std::string> WorkingFolders(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".dbi-"))
            names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(StagingLocksTest, FoldersOfARunThatCannotBeToldEndedStayAndTheRunGoesOn) {
    const ScratchFolder scratch;
    const fs::path folder = scratch.Path() / "db";
    WriteTree(folder, kLocksOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StagingKilledMidway run(folder.string());
        if (!run.Prepare())
            ::_exit(2);
        WriteTree(run.StagingFolder(), kLocksKilled);
        ::_exit(run.Commit() ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::set<std::string> leftovers = WorkingFolders(folder);
    ASSERT_EQ(leftovers.size(), 2u) << "a staging and a backup folder with its plan";
    const Tree killedMidway = ReadTree(folder);

    const ScopedEnv trace{"DBI_TRACE", "1"};
    win::FailFolderLocksWith(ENOLCK);
    ::testing::internal::CaptureStderr();
    bool committed = false;
    std::string failed;
    {
        TDatabaseStaging run(folder.string());
        if (run.Prepare()) {
            WriteTree(run.StagingFolder(), kLocksNext);
            committed = run.Commit();
            failed = run.FailedPath() + ": " + std::strerror(run.Error());
        }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    win::FailFolderLocksWith(0);

    EXPECT_TRUE(committed) << failed;
    EXPECT_EQ(WorkingFolders(folder), leftovers) << "nothing of the other run went";
    Tree expected = killedMidway;
    expected["d.txt"] = "next d";
    EXPECT_EQ(ReadTree(folder), expected) << "the other run's plan was not followed";
    for (const std::string& name : leftovers)
        EXPECT_NE(said.find(name + " has ended cannot be told"), std::string::npos) << said;
}
