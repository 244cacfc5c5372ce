// How long the installation takes as the installer runs it (a process of its own: the archive
// copies out of the resources, the unpacking into the database folders with progress, the
// compatibility pass; tools/engine_tool install), against `cp` of the same archives plus
// `7z x -mmt=1` of each into the same folders, each command a process of its own, measured in
// the same run. The goals: wall time at most 1.3 times, processor time at most 1.2 times, and
// peak memory (the largest resident size of any one process of a side, as a process monitor
// shows it) at most 2 times, at every catalogue size.
//
//   engine_install_bench [MEGABYTES [DECODER]]
//
// MEGABYTES is the unpacked size of the catalogue (default 300; 1200 is the large case); DECODER
// the decoder library (default /usr/lib/p7zip/7z.so), carried in the bundle as the installer
// carries it. The catalogue is made in a scratch folder beside the build, on the disk the
// installer writes to, and removed at the end; both sides write below it. Every round starts
// from the same deletions and a `sync`, the sides take turns at going first, and the min,
// median and max of each side's wall and processor time, and of the per-round ratios, are
// printed with the load average.
//
// DBI_SOURCE_DIR names the source tree when the program does not run from its build folder.
#include "ChildRun.h"
#include "Spread.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextEncoding.h"
#include "platform/win/ResourceBundle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;
namespace fs = std::filesystem;

constexpr const char* kPassword = "kura_pomorska_zielona";
constexpr int kRounds = 6;

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// One database of the catalogue: where its files go, and how.
struct Database {
    const char* type;
    const char* targetName;
    const char* folder; // below the program folder
    double share;       // of the catalogue's size
    bool compressible;
    int fileCount;
};

const Database kDatabases[] = {
    {"TILES", "Kafle.mdb", "Plytki", 0.40, false, 40},
    {"INTERIOR", "Meble", "dodatki/Meble", 0.30, true, 300},
    {"CABINETS", "Szafki", "Szafki", 0.20, false, 20},
    {"WALLS", "", "WALLS", 0.10, true, 2000},
};

// Writes one database's files: pictures and models (random bytes) or text-like data.
int64_t WriteFiles(const fs::path& folder, const Database& db, int64_t bytes,
                   std::mt19937_64& rng) {
    int64_t written = 0;
    const int64_t each = std::max<int64_t>(1, bytes / db.fileCount);
    for (int i = 0; i < db.fileCount; ++i) {
        const fs::path file = folder / ("sub" + std::to_string(i % 7)) /
                              ("file" + std::to_string(i) + (db.compressible ? ".txt" : ".bin"));
        fs::create_directories(file.parent_path());
        std::string content(static_cast<size_t>(each), '\0');
        if (db.compressible) {
            static const char* const words[] = {"tile ", "oak ", "kitchen ", "12.5 ", "wall\n"};
            size_t at = 0;
            while (at < content.size()) {
                const char* word = words[rng() % 5];
                const size_t n = std::min(std::strlen(word), content.size() - at);
                std::memcpy(&content[at], word, n);
                at += n;
            }
        } else {
            for (size_t at = 0; at + 8 <= content.size(); at += 8) {
                const uint64_t word = rng();
                std::memcpy(&content[at], &word, 8);
            }
        }
        if (!WriteFileAtomically(file.string(), content.data(), content.size())) {
            std::perror(file.c_str());
            std::exit(2);
        }
        written += each;
    }
    return written;
}

std::vector<uint8_t> Utf16Ini(const std::string& text) {
    const std::string bytes = EncodeText(UnicodeString(text), TTextEncoding::Utf16LE);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// One side's whole processes of a round: the sum of their wall and processor times.
struct SideRun {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
    bool ok = true;

    void Add(const ChildRun& run) {
        seconds += run.milliseconds / 1000.0;
        cpuSeconds += run.cpuSeconds;
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
        ok = ok && run.ok;
    }
};

} // namespace

int main(int argc, char** argv) {
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 300;
    const std::string decoder = argc > 2 ? argv[2] : "/usr/lib/p7zip/7z.so";
    if (megabytes <= 0) {
        std::fprintf(stderr, "usage: engine_install_bench [MEGABYTES [DECODER]]\n");
        return 1;
    }
    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    const fs::path tool = build / "tools" / "engine_tool";
    if (!fs::exists(tool)) {
        std::fprintf(stderr, "%s is not built\n", tool.c_str());
        return 1;
    }
    // Beside the build, on the disk the installer writes to, not on a memory file system.
    const fs::path scratch =
        build / "bench" / ("engine_install_bench_" + std::to_string(::getpid()));
    fs::create_directories(scratch / "temp");
    const std::string pid = std::to_string(::getpid());
    // The engine's process finds its folders and hives here, as the tests give them.
    ::setenv("DBI_TEMP_DIR", (scratch / "temp").c_str(), 1);
    ::setenv("DBI_SYSTEM_DIR", (scratch / "system32").c_str(), 1);
    ::setenv("DBI_REGISTRY_MACHINE", (scratch / "machine.reg").c_str(), 1);
    ::setenv("DBI_REGISTRY_USER", (scratch / "user.reg").c_str(), 1);
    const std::string updateBlock = "dbi-bench-" + pid + "-update";
    const std::string installBlock = "dbi-bench-" + pid + "-install";
    auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        fs::remove(fs::path("/dev/shm") / updateBlock, ignored);
        fs::remove(fs::path("/dev/shm") / installBlock, ignored);
    };
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "engine_install_bench: %s\n", why);
        cleanUp();
        return 1;
    };

    // The catalogue: files, archives, INIs, the bundle.
    std::printf("making a catalogue of %lld MB...\n", static_cast<long long>(megabytes));
    std::fflush(stdout);
    std::mt19937_64 rng(2024);
    std::vector<win::ResourceSource> resources;
    std::vector<fs::path> archives;
    int n = 0;
    for (const Database& db : kDatabases) {
        ++n;
        const fs::path source = scratch / ("source" + std::to_string(n));
        const int64_t size = WriteFiles(
            source, db, static_cast<int64_t>(db.share * static_cast<double>(megabytes) * 1048576.0),
            rng);
        const fs::path archive = scratch / ("archives/DB" + std::to_string(n) + ".7z");
        fs::create_directories(archive.parent_path());
        if (std::system(("cd " + Quote(source.string()) + " && 7z a -bd -mx=1 -p" + kPassword +
                         " " + Quote(archive.string()) + " . >/dev/null")
                            .c_str()) != 0)
            return fail("7z a failed");
        fs::remove_all(source);
        archives.push_back(archive);
        char name[16];
        std::snprintf(name, sizeof name, "DB%02d", n);
        const std::string ini = std::string("[info]\r\nBAZA=Bench ") + std::to_string(n) +
                                "\r\n[SKLEP]\r\n[INSTALL]\r\nTYPE=" + db.type +
                                "\r\nTARGETNAME=" + db.targetName +
                                "\r\nTARGETSIZE=" + std::to_string(size) + "\r\n";
        resources.push_back({std::string(name) + "INI", "RCDATA", Utf16Ini(ini), ""});
        resources.push_back({std::string(name) + "FULL", "RCDATA", {}, archive.string()});
    }
    resources.push_back(
        {"TXTTRANSL", "RCDATA", {}, (SourceTree() / "resources/TxtTransl.txt").string()});
    // The runtime library is only placed beside the decoder, never loaded: any file stands in.
    resources.push_back({"LIB7Z", "RCDATA", {}, decoder});
    resources.push_back({"LIBB1", "RCDATA", {}, decoder});
    const fs::path bundle = scratch / "bundle.res";
    {
        std::ostringstream out;
        std::string error;
        if (!win::WriteResourceBundle(out, resources, 0, error))
            return fail(error.c_str());
        const std::string bytes = out.str();
        if (!WriteFileAtomically(bundle.string(), bytes.data(), bytes.size()))
            return fail(std::strerror(errno));
    }
    const std::vector<std::string> engineTool = {tool.string(), "--resources", bundle.string(),
                                                 "--blocks",    updateBlock,   installBlock};
    // The decoder is placed at the wizard's start-up, before the installation page.
    std::vector<std::string> libraries = engineTool;
    libraries.push_back("libraries");
    if (!RunProgram(libraries, "/dev/null").ok)
        return fail("the decoder library could not be placed");

    std::vector<double> engineTimes, referenceTimes, ratios;
    std::vector<double> engineCpu, referenceCpu, cpuRatios, enginePeaks, referencePeaks;
    std::vector<double> peakRatios;
    for (int round = 0; round < kRounds; ++round) {
        // Both sides write into folders of their own per round; the previous round's trees go
        // first, so both sides create their files after the same deletions.
        fs::remove_all(scratch / ("reference" + std::to_string(round - 1)));
        fs::remove_all(scratch / ("program" + std::to_string(round - 1)));
        fs::remove_all(scratch / "copies");
        fs::create_directories(scratch / "copies");
        const fs::path referenceTarget = scratch / ("reference" + std::to_string(round));
        const fs::path target = scratch / ("program" + std::to_string(round));
        fs::create_directories(target);

        SideRun reference, engine;
        const auto runReference = [&] {
            for (size_t i = 0; i < archives.size(); ++i) {
                const fs::path copy = scratch / "copies" / archives[i].filename();
                reference.Add(RunProgram({"cp", archives[i].string(), copy.string()}));
                reference.Add(RunProgram(
                    {"7z", "x", "-bd", "-y", "-mmt=1", std::string("-p") + kPassword,
                     "-o" + (referenceTarget / kDatabases[i].folder).string(), copy.string()},
                    "/dev/null"));
            }
        };
        const auto runEngine = [&] {
            std::vector<std::string> install = engineTool;
            install.insert(install.end(), {"install", target.string(), "--layout", "normal"});
            engine.Add(RunProgram(install, (scratch / "engine.out").c_str()));
        };
        BothSidesFlushed(round, runReference, runEngine);
        if (!reference.ok)
            return fail("the reference run failed");
        if (!engine.ok)
            return fail("the engine's installation failed (see engine.out)");
        if (std::system(("diff -rq " + Quote(referenceTarget.string()) + " " +
                         Quote(target.string()) + " >/dev/null")
                            .c_str()) != 0)
            return fail("the installation differs from the reference");
        engineTimes.push_back(engine.seconds);
        referenceTimes.push_back(reference.seconds);
        ratios.push_back(engine.seconds / reference.seconds);
        engineCpu.push_back(engine.cpuSeconds);
        referenceCpu.push_back(reference.cpuSeconds);
        cpuRatios.push_back(engine.cpuSeconds / reference.cpuSeconds);
        enginePeaks.push_back(static_cast<double>(engine.peakKilobytes) / 1024.0);
        referencePeaks.push_back(static_cast<double>(reference.peakKilobytes) / 1024.0);
        peakRatios.push_back(enginePeaks.back() / referencePeaks.back());
    }

    std::printf("%lld MB catalogue, %d rounds, sides alternating\n",
                static_cast<long long>(megabytes), kRounds);
    bench::PrintLoad();
    bench::PrintSpread("engine install, wall", engineTimes, "s");
    bench::PrintSpread("cp + 7z x -mmt=1, wall", referenceTimes, "s");
    bench::PrintSpread("engine install, processor", engineCpu, "s");
    bench::PrintSpread("cp + 7z x -mmt=1, processor", referenceCpu, "s");
    bench::PrintSpread("engine peak memory", enginePeaks, "MiB");
    bench::PrintSpread("7z x -mmt=1 peak memory", referencePeaks, "MiB");
    bool ok = bench::PrintGoal("wall", ratios, 1.3);
    ok = bench::PrintGoal("processor", cpuRatios, 1.2) && ok;
    ok = bench::PrintGoal("peak memory", peakRatios, 2.0) && ok;
    cleanUp();
    return ok ? 0 : 1;
}
