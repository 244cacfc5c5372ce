// What the installation tests share: archives packed at test time by the 7z command (the
// independent reference for what an unpacking must produce), trees of files written and read
// back, and an engine started on a machine of the test's own with a catalogue of real archives.
#pragma once

#include "EngineTestSupport.h"

#include "installer/archive/sevenzip.h"
#include "installer/engine/Database_staging.h"
#include "installer/engine/Dodbinstallishthings.h"
#include "platform/rtl/StringList.h"

#include <functional>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace installtest {

using namespace enginetest;

inline constexpr const char* kPassword = "kura_pomorska_zielona";
inline constexpr const char* kDecoder = "/usr/lib/p7zip/7z.so";

using Tree = std::map<std::string, std::string>; // relative path -> content

// Runs a shell command quietly; its exit status.
int Shell(const std::string& command);
std::string Quote(const std::string& text);

// Writes every file of the tree below the folder.
void WriteTree(const fs::path& root, const Tree& tree);
// The plain files below the folder (links, the unpacking's leftover temporary files ".arx-*.part"
// the staging and backup folders ".dbi-stage-*" and ".dbi-backup-*" a killed installation
// leaves for the next run to remove or undo, and the backup folders ".dbi-refused-*" a run set
// aside, aside) with their contents.
Tree ReadTree(const fs::path& root);

// Packs the folder's contents into a 7z archive (encrypted with the installer's password
// unless `encrypt` is off); the archive's bytes.
std::string Pack7z(const fs::path& folder, bool encrypt = true, const std::string& options = "");
// Packs a tree through a scratch folder.
std::string Pack7z(const Tree& tree, bool encrypt = true, const std::string& options = "");
// Unpacks the archive bytes with the 7z command into the folder (created), as the reference.
void Unpack7z(const std::string& archive, const fs::path& folder);
// "" when both folders hold the same tree, else the output of `diff -r`.
std::string DiffTrees(const fs::path& a, const fs::path& b);

// A damaged copy: the bytes in the middle of the packed data overwritten.
std::string Damaged(std::string archive);

// The sum of the file sizes of a tree: what TARGETSIZE holds.
int64_t TreeSize(const Tree& tree);
// The text of a carried database's INI with TARGETSIZE the size of `files` after the [INSTALL]
// lines given.
std::string SizedIni(const std::string& info, const std::string& install, const Tree& files);
// `size` bytes no compressor can shrink, so an unpacking takes long enough to be caught midway.
std::string IncompressibleBytes(std::mt19937_64& random, size_t size);
// An archive of exactly `size` bytes (a few hundred at least): one stored item, "data.bin", of
// what the header leaves.
std::string StoredArchiveOfSize(size_t size);

// The inode number of the entry at `path` (a link's own), 0 when there is none.
uint64_t Inode(const fs::path& path);
// One step of a staging plan as a run writes it: kind, target, item, the inode number of the file
// the run placed and of the one it replaced, each field ended by a NUL.
std::string PlanRecord(char kind, const std::string& target, const std::string& item,
                       uint64_t placed, uint64_t replaced);

// Ends the process after the given number of steps, or runs `between` there and goes on.
class StagingStoppedAfter : public TDatabaseStaging {
public:
    StagingStoppedAfter(const std::string& folder, int steps, std::function<void()> between = {})
        : TDatabaseStaging(folder), steps_(steps), between_(std::move(between)) {}

protected:
    void OnStepTaken() override {
        if (--steps_ != 0)
            return;
        if (!between_)
            ::_exit(0);
        between_();
    }

private:
    int steps_;
    std::function<void()> between_;
};

// An engine over a bundle of its own, with the configuration module published as GeneralMod
// and the package's decoder library.
class EngineRig {
public:
    EngineRig();
    ~EngineRig();
    EngineMachine machine;
    ScopedBundle bundle;
    // Installs the bundle and makes the module and the engine.
    TDoDbInstallThings& Start();
    TDoDbInstallThings& Engine() { return *engine_; }
    std::vector<std::string> InstallLog() const;
    std::vector<std::string> StartupLog() const;
    std::string Path(const std::string& relative) const { return machine.Path(relative); }

private:
    std::unique_ptr<ScopedModule> module_;
    std::unique_ptr<TDoDbInstallThings> engine_;
};

// The one progress scale of an installation: the archive copies fill its first two fifths, the
// unpacking the other three.
inline constexpr int64_t kCopyFifths = 2;
inline constexpr int64_t kUnpackFifths = 3;
// The scale of a step whose `work` fills `fifths` fifths of the bar.
inline int64_t StepScale(int64_t work, int64_t fifths) {
    return work * 5 / fifths;
}
// Where the unpacking starts on its scale: the copies' share is behind it.
inline int64_t CopiesShare(int64_t scale) {
    return scale * kCopyFifths / 5;
}

// Runs the current test again alone in a child process of this very program, with `environment`
// added to the parent's and, with `preload`, that library preloaded; the child's exit status, -1
// when it did not exit.
int RunThisTestAgainWith(std::vector<std::string> environment, const char* preload);

// The done count and total of the "CAD_DbInstall" block, and the percent of the other.
int64_t BlockTotal();
int64_t BlockDone();
int BlockPercent();
std::string BlockStatus();

} // namespace installtest
