// A scene of 20,000 scroll bars bound to one of them (BindingSource = Bar0) against the same bars
// unbound, each side sg_render drawing the scene from its file in a fresh process, as a user
// starts the tool. Binding a bar hands it the source's value and puts it in the source's list;
// reading the bound scene should cost no more than 2 times reading the unbound one, whatever the
// number of bars. The processor time of each process is the goal's measure (a shared machine's
// other work shows less in it than in the wall time, which is printed beside it).
//
//   sg_bound_bars_bench [rounds]
#include "ChildRun.h"
#include "Spread.h"

#include "platform/rtl/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kBars = 20000;

// The scene's text: kBars bars in ten rows, each bound to the first when Bound.
std::string Scene(bool Bound) {
    std::string text = "object Root: TsgPreviewShape\n  Width = 320\n  Height = 200\n";
    for (int i = 0; i < kBars; ++i) {
        text += "  object Bar" + std::to_string(i) + ": TsgScrollBar\n";
        text += "    Position.Point = '(" + std::to_string(4 + (i / 10) % 2 * 160) + "," +
                std::to_string(4 + i % 10 * 19) + ")'\n";
        text += "    Width = 150\n    Max = 100\n    Value = " + std::to_string(i % 100) + "\n";
        if (Bound && i > 0)
            text += "    BindingSource = Bar0\n";
        text += "  end\n";
    }
    return text + "end\n";
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string tool = (bench::BuildTree() / "tools" / "sg_render").string();
    // The scenes go to a folder of this run's own, so nothing another user put in /tmp is read
    // or written through.
    char folder[] = "/tmp/bound-bars-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("sg_bound_bars_bench: mkdtemp");
        return 2;
    }
    const std::string boundFile = std::string(folder) + "/bound.txt";
    const std::string unboundFile = std::string(folder) + "/unbound.txt";
    const std::string picture = std::string(folder) + "/bars.png";
    for (const auto& [file, bound] : {std::pair{boundFile, true}, std::pair{unboundFile, false}}) {
        const std::string text = Scene(bound);
        if (!WriteFileAtomically(file, text.data(), text.size())) {
            std::perror(("sg_bound_bars_bench: " + file).c_str());
            return 2;
        }
    }
    bool ran = true;
    std::vector<double> wallBound, wallUnbound, wallRatios;
    auto side = [&](const std::string& file, std::vector<double>& wall) {
        const bench::ChildRun run = bench::RunProgram({tool, file, picture});
        ran = ran && run.ok;
        wall.push_back(run.milliseconds);
        return run.ok ? run.cpuSeconds * 1000 : 1.0;
    };
    const bench::PairedRounds cpu = bench::AlternateRounds(
        rounds, [&] { return side(boundFile, wallBound); },
        [&] { return side(unboundFile, wallUnbound); });
    for (const std::string& file : {boundFile, unboundFile, picture})
        std::remove(file.c_str());
    rmdir(folder);
    if (!ran) {
        std::fprintf(stderr, "a side failed: %s\n", tool.c_str());
        return 2;
    }
    for (size_t i = 0; i < wallBound.size(); ++i)
        wallRatios.push_back(wallBound[i] / wallUnbound[i]);
    std::printf("sg_render, 20,000 scroll bars bound to one against unbound, %d rounds of fresh "
                "processes\n",
                rounds);
    bench::PrintLoad();
    bench::PrintSpread("processor time, unbound", cpu.second, "ms");
    bench::PrintSpread("processor time, bound to one", cpu.first, "ms");
    bench::PrintSpread("wall time, unbound", wallUnbound, "ms");
    bench::PrintSpread("wall time, bound to one", wallBound, "ms");
    bench::PrintSpread("wall time bound/unbound", wallRatios);
    return bench::PrintGoal("processor time bound/unbound", cpu.ratios, 2.0) ? 0 : 1;
}
