// Two scenes drawn by a scene tool (sg_render unless told) from their files, each in a fresh
// process as a user starts the tool, round after round with the sides taking turns at going
// first. The processor time of
// each process is the goal's measure (a shared machine's other work shows less in it than in
// the wall time, which is printed beside it).
#pragma once

#include "ChildRun.h"
#include "Spread.h"

#include "platform/rtl/AtomicFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace bench {

// One side: what its lines call it, and the scene's text.
struct RenderSide {
    std::string name;
    std::string scene;
};

struct RenderPair {
    // The benchmark's name, for its error lines.
    const char* bench = "";
    // The first line of the results.
    std::string title;
    RenderSide measured, reference;
    // What the ratio of the two is called ("bound/unbound").
    std::string ratioName;
    // The most the measured side's processor time may be, over the reference's.
    double goal = 1.0;
    // Whether the tool's standard error is thrown away (a scene full of notices).
    bool quiet = false;
    // The tool, in the build tree's tools, and what follows the scene's file on its command line,
    // kPicture standing for the picture it is to write.
    std::string tool = "sg_render";
    std::vector<std::string> arguments = {kPicture};
    static constexpr const char* kPicture = "{picture}";
};

// Runs the pair; the exit code of the benchmark: 0 when the goal is met, 1 when it is missed,
// 2 when a side could not be run.
inline int RunRenderPair(const RenderPair& pair, int rounds) {
    const std::string tool = (BuildTree() / "tools" / pair.tool).string();
    // The scenes go to a folder of this run's own, so nothing another user put in /tmp is read
    // or written through.
    char folder[] = "/tmp/render-pair-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror((std::string(pair.bench) + ": mkdtemp").c_str());
        return 2;
    }
    const std::string measuredFile = std::string(folder) + "/measured.txt";
    const std::string referenceFile = std::string(folder) + "/reference.txt";
    const std::string picture = std::string(folder) + "/scene.png";
    // The scenes, the picture and whatever the tool writes beside it (the designer's second
    // window) go with the folder.
    const auto cleanUp = [&] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    };
    for (const auto& [file, side] :
         {std::pair{measuredFile, &pair.measured}, std::pair{referenceFile, &pair.reference}}) {
        if (!WriteFileAtomically(file, side->scene.data(), side->scene.size())) {
            std::perror((std::string(pair.bench) + ": " + file).c_str());
            cleanUp();
            return 2;
        }
    }
    bool ran = true;
    std::vector<double> wallMeasured, wallReference, wallRatios;
    auto side = [&](const std::string& file, std::vector<double>& wall) {
        std::vector<std::string> command{tool, file};
        for (const std::string& argument : pair.arguments)
            command.push_back(argument == RenderPair::kPicture ? picture : argument);
        const ChildRun run = RunProgram(command, "/dev/null", pair.quiet ? "/dev/null" : nullptr);
        ran = ran && run.ok;
        wall.push_back(run.milliseconds);
        return run.ok ? run.cpuSeconds * 1000 : 1.0;
    };
    const PairedRounds cpu = AlternateRounds(
        rounds, [&] { return side(measuredFile, wallMeasured); },
        [&] { return side(referenceFile, wallReference); });
    cleanUp();
    if (!ran) {
        std::fprintf(stderr, "a side failed: %s\n", tool.c_str());
        return 2;
    }
    for (size_t i = 0; i < wallMeasured.size(); ++i)
        wallRatios.push_back(wallMeasured[i] / wallReference[i]);
    std::printf("%s, %d rounds of fresh processes\n", pair.title.c_str(), rounds);
    PrintLoad();
    const auto line = [](const char* what, const std::string& name) {
        return std::string(what) + ", " + name;
    };
    PrintSpread(line("processor time", pair.reference.name).c_str(), cpu.second, "ms");
    PrintSpread(line("processor time", pair.measured.name).c_str(), cpu.first, "ms");
    PrintSpread(line("wall time", pair.reference.name).c_str(), wallReference, "ms");
    PrintSpread(line("wall time", pair.measured.name).c_str(), wallMeasured, "ms");
    PrintSpread(("wall time " + pair.ratioName).c_str(), wallRatios);
    return PrintGoal(("processor time " + pair.ratioName).c_str(), cpu.ratios, pair.goal) ? 0 : 1;
}

} // namespace bench
