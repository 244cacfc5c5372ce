// Converting a large version-204 drawing to version 203, against copying the same file with cp.
//
// The file (about 48 MB unless a size in MB is given) is made by the reference encoder in
// tools/dwx_reference.py. Each conversion is a fresh process of tools/dwx_tool, as cp is, the
// two taking turns at going first, so the time includes starting the program and building the
// model in new memory and the peak memory is that of the conversion's process. The converted
// file is flushed to disk before it takes the drawing's name, as every file the tools write is,
// so the reference is `cp` followed by `sync` of the copy; the ratio against `cp` alone is
// printed beside it. Goals: at most 3 times the time of cp and sync, peak memory below 5 times
// the file size. The conversion is also timed repeated inside one process, and the time to touch
// fresh memory of the model's size is printed, to show how much of the time is the kernel's.
//
// DBI_SOURCE_DIR names the source tree when the program does not run from its build folder.
#include "ChildRun.h"
#include "Spread.h"

#include "installer/dwx/Klasadwx.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace bench;

namespace {

constexpr int kRounds = 5;

bool Convert(const fs::path& source, const fs::path& target) {
    KlasaDwx dwx;
    return dwx.LoadFromFile(UnicodeString(source.string())) == 204 &&
           dwx.SaveToFile(UnicodeString(target.string()), 203);
}

double TouchFreshMemory(size_t bytes) {
    const auto start = Clock::now();
    std::vector<char> memory;
    memory.reserve(bytes);
    for (size_t i = 0; i < bytes; i += 4096) {
        memory.push_back(1);
        memory.data()[i] = 1;
    }
    volatile char sink = memory.data()[bytes / 2];
    (void)sink;
    return Since(start);
}

size_t ModelBytes(const fs::path& source) {
    KlasaDwx dwx;
    dwx.LoadFromFile(UnicodeString(source.string()));
    size_t bytes = 0;
    for (const vcV& vertices : dwx.definition.meshVertices) {
        bytes += vertices.size() * sizeof(CpunktF);
    }
    for (const vcF& faces : dwx.definition.meshFaces) {
        bytes += faces.size() * sizeof(CfaceF);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 48.0;
    const fs::path folder = fs::temp_directory_path() / ("dwx_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path source = folder / "large204.dwx";
    const fs::path copy = folder / "copy.dwx";
    const fs::path converted = folder / "converted203.dwx";

    const std::string script = (SourceTree() / "tools" / "dwx_reference.py").string();
    if (!RunProgram(
             {"/usr/bin/python3", script, "large", source.string(), std::to_string(megabytes)})
             .ok) {
        std::fprintf(stderr, "the reference encoder could not make %s\n", source.c_str());
        fs::remove_all(folder);
        return 1;
    }
    const double fileBytes = static_cast<double>(fs::file_size(source));
    RunProgram({"cp", source.string(), copy.string()}); // both start from a warm page cache

    const std::string tool = (BuildTree() / "tools" / "dwx_tool").string();
    std::vector<double> copyMs, copySyncMs, convertMs, ratios, syncRatios, peaks;
    for (int round = 0; round < kRounds; ++round) {
        ChildRun cp, sync, conversion;
        const auto copyOnce = [&] {
            fs::remove(copy);
            cp = RunProgram({"cp", source.string(), copy.string()});
            sync = RunProgram({"sync", copy.string()});
        };
        const auto convertOnce = [&] {
            fs::remove(converted);
            conversion = RunProgram({tool, "convert", source.string(), converted.string(), "203"},
                                    "/dev/null");
        };
        BothSidesFlushed(round, copyOnce, convertOnce);
        if (!cp.ok || !sync.ok || !conversion.ok) {
            std::fprintf(stderr, "a copy or conversion failed\n");
            fs::remove_all(folder);
            return 1;
        }
        copyMs.push_back(cp.milliseconds);
        copySyncMs.push_back(cp.milliseconds + sync.milliseconds);
        convertMs.push_back(conversion.milliseconds);
        ratios.push_back(conversion.milliseconds / cp.milliseconds);
        syncRatios.push_back(conversion.milliseconds / (cp.milliseconds + sync.milliseconds));
        peaks.push_back(static_cast<double>(conversion.peakKilobytes) * 1024.0 / fileBytes);
    }
    double repeatedBest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        fs::remove(converted); // as for cp: no old file to drop inside the timing
        const auto start = Clock::now();
        Convert(source, converted);
        repeatedBest = std::min(repeatedBest, Since(start));
    }
    const size_t modelBytes = ModelBytes(source);
    const double touch = TouchFreshMemory(modelBytes);

    std::printf("file: %.1f MB version 204, converted to %.1f MB version 203, %d rounds\n",
                fileBytes / 1e6, static_cast<double>(fs::file_size(converted)) / 1e6, kRounds);
    PrintLoad();
    PrintSpread("cp", copyMs, "ms");
    PrintSpread("cp + sync of the copy", copySyncMs, "ms");
    PrintSpread("convert 204->203 (dwx_tool convert)", convertMs, "ms");
    std::printf("convert 204->203, repeated in one process: %.1f ms (best of %d)\n", repeatedBest,
                kRounds);
    std::printf("touching %.1f MB of fresh memory (the model's size): %.1f ms\n",
                static_cast<double>(modelBytes) / 1e6, touch);
    PrintSpread("convert/cp", ratios);
    bool ok = PrintGoal("convert/(cp + sync)", syncRatios, 3.0);
    ok = PrintGoal("peak memory/file size", peaks, 5.0) && ok;
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
