// Speed and peak memory of the archive library against the 7z command, in three cases:
//
//   data         an encrypted LZMA2 archive of MEGABYTES (default 256) of text-like data,
//                extracted by `7z x -mmt=1` and by the library
//   listing      an archive of ITEMS (default 4,000,000) empty files, listed by `7z l` and by
//                the library's ListFiles
//   empty-files  an archive of FILES (default 100,000) empty files, extracted by `7z x -mmt=1`
//                and by the library: the cost per file
//
//   arx_extract_bench [--case data|listing|empty-files|all] [--runs N] [--megabytes M]
//                     [--items N] [--files N] [--library PATH]
//
// Both sides are whole processes started as a user starts them: `7z` and the archive tool
// (tools/arx_tool, the library's side, loading the same decoder library), the two taking turns
// at going first. A case prints every run, the load average, and the minimum, median and maximum
// of the time ratio (library / 7z) and of the peak memory ratio over N runs (default 5), each
// with its goal where it has one. Both sides' output goes to /dev/null; a listing prints every
// item's name and size on both sides, as a user's listing reads every item. The archives of
// empty files are written here directly in the 7z format (an uncompressed header of names, times
// and attributes), since millions of files on disk only to pack them would cost more than the
// measurement.
#include "ChildRun.h"
#include "Spread.h"
#include "platform/rtl/AtomicFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using bench::Spread;
using bench::SpreadOf;

const char* const kPassword = "kura_pomorska_zielona";

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// Words drawn from a small vocabulary with random numbers: compresses roughly like catalogue
// data, neither trivially nor not at all.
void MakeData(const fs::path& file, int64_t bytes) {
    std::mt19937_64 random(12345);
    const char* words[] = {"kafel",  "plytka",    "sciana",   "podloga", "szafka",
                           "blat",   "fuga",      "ceramika", "gres",    "mozaika",
                           "listwa", "narozniki", "zielony",  "bialy",   "czarny",
                           "matowy", "polysk",    "kolekcja", "seria",   "wymiar"};
    TAtomicFileStream out(file.string());
    std::string line;
    int64_t written = 0;
    while (written < bytes) {
        line.clear();
        for (int i = 0; i < 12; ++i) {
            line += words[random() % 20];
            line += ' ';
            line += std::to_string(random() % 100000);
            line += ';';
        }
        line += '\n';
        out.WriteBuffer(line.data(), static_cast<int32_t>(line.size()));
        written += static_cast<int64_t>(line.size());
    }
    out.Commit();
}

// --- a 7z archive of empty files, written directly ---

uint32_t Crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class Bytes {
public:
    std::vector<uint8_t> data;
    void Byte(uint8_t b) { data.push_back(b); }
    void Little(uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            Byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    // The format's variable-length number: the leading one bits of the first byte count the
    // bytes that follow, lowest first.
    void Number(uint64_t value) {
        uint8_t first = 0, mask = 0x80;
        int i = 0;
        for (; i < 8; ++i) {
            if (value < (uint64_t{1} << (7 * (i + 1)))) {
                first |= static_cast<uint8_t>(value >> (8 * i));
                break;
            }
            first |= mask;
            mask >>= 1;
        }
        Byte(first);
        Little(value, i);
    }
    void Append(const Bytes& other) {
        data.insert(data.end(), other.data.begin(), other.data.end());
    }
};

// `count` empty files named by their number in hexadecimal, all with one date and the archive
// attribute, as `7z a` stores them.
void WriteEmptyFilesArchive(const fs::path& path, uint64_t count) {
    enum : uint8_t {
        kEnd = 0x00,
        kHeader = 0x01,
        kFilesInfo = 0x05,
        kEmptyStream = 0x0E,
        kEmptyFile = 0x0F,
        kName = 0x11,
        kMTime = 0x14,
        kAttributes = 0x15
    };
    auto property = [](Bytes& header, uint8_t id, const Bytes& body) {
        header.Byte(id);
        header.Number(body.data.size());
        header.Append(body);
    };
    Bytes allSet;
    allSet.data.assign((count + 7) / 8, 0xFF);
    if (count % 8)
        allSet.data.back() = static_cast<uint8_t>(0xFF << (8 - count % 8));
    Bytes names;
    names.Byte(0);
    char name[32];
    for (uint64_t i = 0; i < count; ++i) {
        int length = std::snprintf(name, sizeof name, "%llx", static_cast<unsigned long long>(i));
        for (int k = 0; k <= length; ++k)
            names.Little(static_cast<uint8_t>(name[k]), 2);
    }
    Bytes times;
    times.Byte(1);
    times.Byte(0);
    const uint64_t kTime = 0x01DB2A3B4C5D6E70ull; // late 2024
    for (uint64_t i = 0; i < count; ++i)
        times.Little(kTime, 8);
    Bytes attributes;
    attributes.Byte(1);
    attributes.Byte(0);
    for (uint64_t i = 0; i < count; ++i)
        attributes.Little(0x20, 4);

    Bytes header;
    header.Byte(kHeader);
    header.Byte(kFilesInfo);
    header.Number(count);
    property(header, kEmptyStream, allSet);
    property(header, kEmptyFile, allSet);
    property(header, kName, names);
    property(header, kMTime, times);
    property(header, kAttributes, attributes);
    header.Byte(kEnd);
    header.Byte(kEnd);

    Bytes start;
    start.Little(0, 8);                                             // next header offset
    start.Little(header.data.size(), 8);                            // next header size
    start.Little(Crc32(header.data.data(), header.data.size()), 4); // next header CRC
    Bytes signature;
    for (uint8_t b : std::initializer_list<uint8_t>{'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 4})
        signature.Byte(b);
    signature.Little(Crc32(start.data.data(), start.data.size()), 4);
    signature.Append(start);
    signature.Append(header);
    if (!WriteFileAtomically(path.string(), signature.data.data(), signature.data.size())) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

// --- measuring ---

struct Options {
    std::string which = "all";
    int runs = 5;
    int64_t megabytes = 256;
    uint64_t items = 4000000;
    uint64_t files = 100000;
    std::string library = "/usr/lib/p7zip/7z.so";
};

Run RunCommand(const std::vector<std::string>& args) {
    const bench::ChildRun child = bench::RunProgram(args, "/dev/null");
    return {child.milliseconds / 1000.0, static_cast<double>(child.peakKilobytes) / 1024.0,
            child.ok};
}

// The library's side: the archive tool, a process of its own as 7z is, with the same library.
Run RunTool(const Options& options, std::vector<std::string> args) {
    args.insert(args.begin(),
                {(bench::BuildTree() / "tools" / "arx_tool").string(), "--lib", options.library});
    return RunCommand(args);
}

// What a case says besides its ratios.
struct Report {
    // Printed under the title: what the comparison does and does not cover.
    const char* note = nullptr;
    double timeGoal = 0;   // none when 0
    double memoryGoal = 0; // none when 0
    // When set, peak memory is also printed per item, for either side.
    uint64_t items = 0;
};

// Runs the pair `runs` times, the two sides taking turns at going first, and prints each run
// and the spread of the ratios.
bool Measure(const char* title, const char* reference, int runs, const std::function<Run()>& ours,
             const std::function<Run()>& theirs, const Report& report) {
    std::vector<double> timeRatios, memoryRatios, ourBytes, theirBytes;
    bool ok = true;
    std::printf("%s\n", title);
    if (report.note)
        std::printf("  (%s)\n", report.note);
    for (int i = 0; i < runs; ++i) {
        Run r, o;
        if (i % 2 == 0) {
            r = theirs();
            o = ours();
        } else {
            o = ours();
            r = theirs();
        }
        ok = ok && r.ok && o.ok;
        timeRatios.push_back(o.seconds / r.seconds);
        memoryRatios.push_back(o.peakMiB / r.peakMiB);
        std::printf("  run %d (%s first): %s %.3f s, %.1f MiB; library %.3f s, %.1f MiB%s\n", i + 1,
                    i % 2 == 0 ? reference : "library", reference, r.seconds, r.peakMiB, o.seconds,
                    o.peakMiB, r.ok && o.ok ? "" : " (FAILED)");
        if (report.items) {
            ourBytes.push_back(o.peakMiB * 1048576.0 / static_cast<double>(report.items));
            theirBytes.push_back(r.peakMiB * 1048576.0 / static_cast<double>(report.items));
        }
        std::fflush(stdout);
    }
    bench::PrintLoad();
    if (report.items) {
        bench::PrintSpread("  library peak per item", ourBytes, "bytes");
        bench::PrintSpread((std::string("  ") + reference + " peak per item").c_str(), theirBytes,
                           "bytes");
    }
    const std::string time = std::string("  time (library / ") + reference + ")";
    const std::string memory = std::string("  peak memory (library / ") + reference + ")";
    if (report.timeGoal > 0)
        ok = bench::PrintGoal(time.c_str(), timeRatios, report.timeGoal) && ok;
    else
        bench::PrintSpread(time.c_str(), timeRatios);
    if (report.memoryGoal > 0)
        ok = bench::PrintGoal(memory.c_str(), memoryRatios, report.memoryGoal) && ok;
    else
        bench::PrintSpread(memory.c_str(), memoryRatios);
    return ok;
}

bool DataCase(const fs::path& work, const Options& options) {
    fs::path source = work / "src", archive = work / "data.7z";
    fs::create_directories(source);
    MakeData(source / "dane.txt", options.megabytes << 20);
    // Whole lines are written, so the file ends a little past the size asked for.
    const uintmax_t dataSize = fs::file_size(source / "dane.txt");
    Run made = RunCommand({"7z", "a", "-bd", "-mx=3", "-m0=LZMA2", "-mhe=on",
                           std::string("-p") + kPassword, archive.string(),
                           (source / "dane.txt").string()});
    fs::remove_all(source);
    if (!made.ok) {
        std::fprintf(stderr, "7z a failed\n");
        return false;
    }
    std::string title = "data: " + std::to_string(options.megabytes) +
                        " MiB of text in an encrypted LZMA2 archive, extracted";
    Report report;
    report.timeGoal = 1.00;
    return Measure(
        title.c_str(), "7z x -mmt=1", options.runs,
        [&] {
            fs::remove_all(work / "lib");
            Run run =
                RunTool(options, {"-p", kPassword, "x", archive.string(), (work / "lib").string()});
            run.ok = run.ok && fs::exists(work / "lib/dane.txt") &&
                     fs::file_size(work / "lib/dane.txt") == dataSize;
            fs::remove_all(work / "lib");
            return run;
        },
        [&] {
            // Each side's output goes once its run is over, so neither side's run is slowed by
            // the system writing the other side's file out to disk.
            fs::remove_all(work / "ref");
            Run run = RunCommand({"7z", "x", "-y", "-bd", "-mmt=1", std::string("-p") + kPassword,
                                  "-o" + (work / "ref").string(), archive.string()});
            fs::remove_all(work / "ref");
            return run;
        },
        report);
}

bool ListingCase(const fs::path& work, const Options& options) {
    fs::path archive = work / "listing.7z";
    WriteEmptyFilesArchive(archive, options.items);
    std::string title = "listing: " + std::to_string(options.items) + " empty files (" +
                        std::to_string(fs::file_size(archive) >> 20) + " MiB archive), listed";
    Report report;
    report.note = "both print every item's name and size to /dev/null: 7z l a line per item, "
                  "the archive tool a few lines of properties per item";
    report.memoryGoal = 2.00;
    report.items = options.items;
    return Measure(
        title.c_str(), "7z l", options.runs,
        [&] {
            return RunTool(options, {"l", archive.string()});
        },
        [&] {
            return RunCommand({"7z", "l", archive.string()});
        },
        report);
}

bool EmptyFilesCase(const fs::path& work, const Options& options) {
    fs::path archive = work / "empty.7z";
    WriteEmptyFilesArchive(archive, options.files);
    Report report;
    report.timeGoal = 0.90;
    report.memoryGoal = 2.00;
    std::string title = "empty files: " + std::to_string(options.files) + " empty files, extracted";
    return Measure(
        title.c_str(), "7z x -mmt=1", options.runs,
        [&] {
            fs::remove_all(work / "lib");
            Run run = RunTool(options, {"x", archive.string(), (work / "lib").string()});
            fs::remove_all(work / "lib");
            return run;
        },
        [&] {
            fs::remove_all(work / "ref");
            Run run = RunCommand({"7z", "x", "-y", "-bd", "-mmt=1", "-o" + (work / "ref").string(),
                                  archive.string()});
            fs::remove_all(work / "ref");
            return run;
        },
        report);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i], value = argv[i + 1];
        if (name == "--case")
            options.which = value;
        else if (name == "--runs")
            options.runs = std::max(1, std::atoi(value.c_str()));
        else if (name == "--megabytes")
            options.megabytes = std::atoll(value.c_str());
        else if (name == "--items")
            options.items = std::strtoull(value.c_str(), nullptr, 10);
        else if (name == "--files")
            options.files = std::strtoull(value.c_str(), nullptr, 10);
        else if (name == "--library")
            options.library = value;
        else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            return 2;
        }
    }

    std::string pattern = (fs::temp_directory_path() / "arx-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path work(pattern);
    bool ok = true;
    bool all = options.which == "all";
    if (all || options.which == "listing")
        ok = ListingCase(work, options) && ok;
    if (all || options.which == "empty-files")
        ok = EmptyFilesCase(work, options) && ok;
    if (all || options.which == "data")
        ok = DataCase(work, options) && ok;
    fs::remove_all(work);
    return ok ? 0 : 1;
}
