// How long the installation takes as the installer runs it (a process of its own: the archive
// copies out of the resources, the unpacking into the database folders with progress, the
// compatibility pass; tools/engine_tool install), against `cp` of the same archives plus
// `7z x -mmt=1` of each into the same folders, each command a process of its own, measured in
// the same run. The goals: wall time at most 1.15 times, processor time at most 1.2 times, and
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
#include <cerrno>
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

// Where the bench works: a scratch folder beside the build, on the disk the installer writes
// to (not a memory file system), and progress blocks of its own; all gone when it ends.
struct Workplace {
    fs::path scratch;
    std::string updateBlock, installBlock;

    explicit Workplace(const fs::path& build) {
        const std::string pid = std::to_string(::getpid());
        scratch = build / "bench" / ("engine_install_bench_" + pid);
        updateBlock = "dbi-bench-" + pid + "-update";
        installBlock = "dbi-bench-" + pid + "-install";
        fs::create_directories(scratch / "temp");
        // The engine's process finds its folders and hives here, as the tests give them.
        ::setenv("DBI_TEMP_DIR", (scratch / "temp").c_str(), 1);
        ::setenv("DBI_SYSTEM_DIR", (scratch / "system32").c_str(), 1);
        ::setenv("DBI_REGISTRY_MACHINE", (scratch / "machine.reg").c_str(), 1);
        ::setenv("DBI_REGISTRY_USER", (scratch / "user.reg").c_str(), 1);
    }
    ~Workplace() {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        fs::remove(fs::path("/dev/shm") / updateBlock, ignored);
        fs::remove(fs::path("/dev/shm") / installBlock, ignored);
    }
    Workplace(const Workplace&) = delete;
    Workplace& operator=(const Workplace&) = delete;
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "engine_install_bench: %s\n", why.c_str());
    return 1;
}

// The database `n` of the catalogue packed by the 7z command: its archive, and its INI and
// archive as the installer carries them. False when 7z fails.
bool PackDatabase(const fs::path& scratch, int n, const Database& db, int64_t megabytes,
                  std::mt19937_64& rng, std::vector<fs::path>& archives,
                  std::vector<win::ResourceSource>& resources) {
    const fs::path source = scratch / ("source" + std::to_string(n));
    const int64_t size = WriteFiles(
        source, db, static_cast<int64_t>(db.share * static_cast<double>(megabytes) * 1048576.0),
        rng);
    const fs::path archive = scratch / ("archives/DB" + std::to_string(n) + ".7z");
    fs::create_directories(archive.parent_path());
    if (std::system(("cd " + Quote(source.string()) + " && 7z a -bd -mx=1 -p" + kPassword + " " +
                     Quote(archive.string()) + " . >/dev/null")
                        .c_str()) != 0)
        return false;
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
    return true;
}

// The catalogue the installer carries: the archives, and the bundle of resources holding them
// with the translations and the decoder library.
struct Catalogue {
    std::vector<fs::path> archives;
    fs::path bundle;
};

// "" when the catalogue is made, else why not.
std::string MakeCatalogue(const fs::path& scratch, int64_t megabytes, const std::string& decoder,
                          Catalogue& catalogue) {
    std::printf("making a catalogue of %lld MB...\n", static_cast<long long>(megabytes));
    std::fflush(stdout);
    std::mt19937_64 rng(2024);
    std::vector<win::ResourceSource> resources;
    int n = 0;
    for (const Database& db : kDatabases)
        if (!PackDatabase(scratch, ++n, db, megabytes, rng, catalogue.archives, resources))
            return "7z a failed";
    resources.push_back(
        {"TXTTRANSL", "RCDATA", {}, (SourceTree() / "resources/TxtTransl.txt").string()});
    // The runtime library is only placed beside the decoder, never loaded: any file stands in.
    resources.push_back({"LIB7Z", "RCDATA", {}, decoder});
    resources.push_back({"LIBB1", "RCDATA", {}, decoder});
    catalogue.bundle = scratch / "bundle.res";
    std::ostringstream out;
    std::string error;
    if (!win::WriteResourceBundle(out, resources, 0, error))
        return error;
    const std::string bytes = out.str();
    if (!WriteFileAtomically(catalogue.bundle.string(), bytes.data(), bytes.size()))
        return std::strerror(errno);
    return std::string();
}

// What the rounds measured, round by round.
struct Measures {
    std::vector<double> engineTimes, referenceTimes, ratios;
    std::vector<double> engineCpu, referenceCpu, cpuRatios;
    std::vector<double> enginePeaks, referencePeaks, peakRatios;

    void Add(const SideRun& engine, const SideRun& reference) {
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
};

// One round: `cp` and `7z x` of every archive against the engine's installation of the
// catalogue, both sides into folders of their own, which must then hold the same trees. ""
// when the round was measured, else why not.
std::string RunRound(int round, const Workplace& place, const Catalogue& catalogue,
                     const std::vector<std::string>& engineTool, Measures& measures) {
    const fs::path& scratch = place.scratch;
    // The previous round's trees go first, so both sides create their files after the same
    // deletions.
    fs::remove_all(scratch / ("reference" + std::to_string(round - 1)));
    fs::remove_all(scratch / ("program" + std::to_string(round - 1)));
    fs::remove_all(scratch / "copies");
    fs::create_directories(scratch / "copies");
    const fs::path referenceTarget = scratch / ("reference" + std::to_string(round));
    const fs::path target = scratch / ("program" + std::to_string(round));
    fs::create_directories(target);

    SideRun reference, engine;
    const auto runReference = [&] {
        for (size_t i = 0; i < catalogue.archives.size(); ++i) {
            const fs::path copy = scratch / "copies" / catalogue.archives[i].filename();
            reference.Add(RunProgram({"cp", catalogue.archives[i].string(), copy.string()}));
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
        return "the reference run failed";
    if (!engine.ok)
        return "the engine's installation failed (see engine.out)";
    if (std::system(("diff -rq " + Quote(referenceTarget.string()) + " " + Quote(target.string()) +
                     " >/dev/null")
                        .c_str()) != 0)
        return "the installation differs from the reference";
    measures.Add(engine, reference);
    return std::string();
}

// Every measure with the load average, then the goals; true when every goal is met.
bool Report(int64_t megabytes, const Measures& m) {
    std::printf("%lld MB catalogue, %d rounds, sides alternating\n",
                static_cast<long long>(megabytes), kRounds);
    bench::PrintLoad();
    bench::PrintSpread("engine install, wall", m.engineTimes, "s");
    bench::PrintSpread("cp + 7z x -mmt=1, wall", m.referenceTimes, "s");
    bench::PrintSpread("engine install, processor", m.engineCpu, "s");
    bench::PrintSpread("cp + 7z x -mmt=1, processor", m.referenceCpu, "s");
    bench::PrintSpread("engine peak memory", m.enginePeaks, "MiB");
    bench::PrintSpread("7z x -mmt=1 peak memory", m.referencePeaks, "MiB");
    bool ok = bench::PrintGoal("wall", m.ratios, 1.15);
    ok = bench::PrintGoal("processor", m.cpuRatios, 1.2) && ok;
    ok = bench::PrintGoal("peak memory", m.peakRatios, 2.0) && ok;
    return ok;
}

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
    if (!fs::exists(tool))
        return Fail(tool.string() + " is not built");
    const Workplace place(build);
    Catalogue catalogue;
    if (const std::string why = MakeCatalogue(place.scratch, megabytes, decoder, catalogue);
        !why.empty())
        return Fail(why);
    const std::vector<std::string> engineTool = {
        tool.string(), "--resources",     catalogue.bundle.string(),
        "--blocks",    place.updateBlock, place.installBlock};
    // The decoder is placed at the wizard's start-up, before the installation page.
    std::vector<std::string> libraries = engineTool;
    libraries.push_back("libraries");
    if (!RunProgram(libraries, "/dev/null").ok)
        return Fail("the decoder library could not be placed");
    Measures measures;
    for (int round = 0; round < kRounds; ++round)
        if (const std::string why = RunRound(round, place, catalogue, engineTool, measures);
            !why.empty())
            return Fail(why);
    return Report(megabytes, measures) ? 0 : 1;
}
