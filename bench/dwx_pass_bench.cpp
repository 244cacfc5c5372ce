// The compatibility pass over a folder of 20 version-204 drawings, each rewritten as version 203,
// against `cp` of the same drawings into another folder of the same disk, measured in the same
// run.
//
//   dwx_pass_bench [MEGABYTES]
//
// MEGABYTES is the size of one drawing (default 8), made by the reference encoder in
// tools/dwx_reference.py. Both sides run as whole processes: the pass is tools/dwx_tool
// downgrade, which runs the installer's rewrite with one model for all files as the installer
// keeps it. Every rewritten drawing is flushed to disk with its folder, so the reference is
// also timed as `cp` followed by `sync` of each copied file and of the folder; the goal (at most
// 3 times) is against that, and the ratio against `cp` alone is printed beside it. Peak memory
// is the pass process's own, everything it maps counted, above the same program's peak over an
// empty folder (its base), against the largest drawing (goal at most 5 times); the whole
// process's peak is printed beside it. The sides alternate which goes first; each round starts from
// fresh copies of the drawings, made and flushed outside the timing. Prints min/median/max of the
// rounds.
//
// DBI_SOURCE_DIR names the source tree when the program does not run from its build folder.
#include "ChildRun.h"
#include "Spread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace bench;

namespace {

using bench::Spread;
using bench::SpreadOf;

constexpr int kRounds = 6;
constexpr int kDrawings = 20;

std::string DrawingName(int i) {
    return "drawing" + std::to_string(i) + ".dwx";
}

void FreshCopies(const fs::path& pristine, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < kDrawings; ++i) {
        fs::copy_file(pristine, folder / DrawingName(i));
    }
}

// True when every drawing in the folder was rewritten: version 203 is shorter than 204.
bool AllRewritten(const fs::path& folder, uintmax_t pristineBytes) {
    for (int i = 0; i < kDrawings; ++i) {
        if (fs::file_size(folder / DrawingName(i)) == pristineBytes) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 8.0;
    if (!(megabytes > 0.0)) {
        std::fprintf(stderr, "usage: dwx_pass_bench [MEGABYTES]\n");
        return 2;
    }
    const fs::path tool =
        fs::canonical("/proc/self/exe").parent_path().parent_path() / "tools" / "dwx_tool";
    if (!fs::exists(tool)) {
        std::fprintf(stderr, "%s is not built\n", tool.c_str());
        return 1;
    }
    // Beside the build, on the disk the installer writes to, not on a memory file system.
    const fs::path scratch = fs::canonical("/proc/self/exe").parent_path() /
                             ("dwx_pass_bench_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const fs::path pristine = scratch / "pristine204.dwx";
    const std::string script = (SourceTree() / "tools" / "dwx_reference.py").string();
    if (!RunProgram(
             {"/usr/bin/python3", script, "large", pristine.string(), std::to_string(megabytes)})
             .ok) {
        std::fprintf(stderr, "the reference encoder could not make %s\n", pristine.c_str());
        fs::remove_all(scratch);
        return 1;
    }
    const uintmax_t drawingBytes = fs::file_size(pristine);
    // cp copies from its own originals, so that it never meets a drawing the pass rewrote.
    const fs::path originals = scratch / "originals";
    const fs::path drawings = scratch / "drawings";
    const fs::path copies = scratch / "copies";
    FreshCopies(pristine, originals);
    std::vector<std::string> cpCommand = {"cp"};
    std::vector<std::string> syncCommand = {"sync"};
    for (int i = 0; i < kDrawings; ++i) {
        cpCommand.push_back((originals / DrawingName(i)).string());
        syncCommand.push_back((copies / DrawingName(i)).string());
    }
    cpCommand.push_back(copies.string());
    syncCommand.push_back(copies.string());

    std::vector<double> cpTimes, cpSyncTimes, passTimes, toCp, toCpSync, peaks, wholePeaks;
    // The same program over an empty folder: the process's own base, as a monitor shows it.
    const fs::path empty = scratch / "empty";
    fs::create_directories(empty);
    for (int round = 0; round < kRounds; ++round) {
        FreshCopies(pristine, drawings);
        fs::remove_all(copies);
        fs::create_directories(copies);
        ChildRun cp, sync, pass;
        const auto reference = [&] {
            cp = RunProgram(cpCommand);
            sync = RunProgram(syncCommand);
        };
        const auto thePass = [&] {
            pass = RunProgram({tool.string(), "downgrade", drawings.string()}, "/dev/null");
        };
        // Nothing of the preparation is left to write back during a timing either.
        BothSidesFlushed(round, reference, thePass);
        if (!cp.ok || !sync.ok || !pass.ok || !AllRewritten(drawings, drawingBytes)) {
            std::fprintf(stderr, "a copy or the pass failed\n");
            fs::remove_all(scratch);
            return 1;
        }
        cpTimes.push_back(cp.milliseconds);
        cpSyncTimes.push_back(cp.milliseconds + sync.milliseconds);
        passTimes.push_back(pass.milliseconds);
        toCp.push_back(pass.milliseconds / cp.milliseconds);
        toCpSync.push_back(pass.milliseconds / (cp.milliseconds + sync.milliseconds));
        const ChildRun base = RunProgram({tool.string(), "downgrade", empty.string()}, "/dev/null");
        wholePeaks.push_back(static_cast<double>(pass.peakKilobytes) * 1024.0 /
                             static_cast<double>(drawingBytes));
        peaks.push_back(static_cast<double>(pass.peakKilobytes - base.peakKilobytes) * 1024.0 /
                        static_cast<double>(drawingBytes));
    }

    std::printf("%d drawings of %.1f MB, version 204 rewritten as 203, %d rounds, sides "
                "alternating\n",
                kDrawings, static_cast<double>(drawingBytes) / 1e6, kRounds);
    bench::PrintLoad();
    bench::PrintSpread("cp", cpTimes, "ms");
    bench::PrintSpread("cp + sync of each file", cpSyncTimes, "ms");
    bench::PrintSpread("pass (dwx_tool downgrade)", passTimes, "ms");
    bench::PrintSpread("pass/cp", toCp);
    bool ok = bench::PrintGoal("pass/(cp + sync)", toCpSync, 3.0);
    bench::PrintSpread("whole process's peak memory/largest file", wholePeaks);
    ok = bench::PrintGoal("peak memory above the base/largest file", peaks, 5.0) && ok;
    fs::remove_all(scratch);
    return ok ? 0 : 1;
}
