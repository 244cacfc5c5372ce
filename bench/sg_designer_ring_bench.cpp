// A ring of 10,000 scroll bars, each bound to the one before and the first two shown, opened by
// sg_designer against sg_view showing the same file, each in a fresh process that saves its
// screenshot and ends after 1.5 s, as a user opens the scene. The designer draws the hidden bars
// too (it is editing them) and lists every bar in its Structure window, so it does more than the
// viewer; the goal is that it costs no more than 12 times the viewer's processor time and 12
// times its peak memory, whatever the number of bars. The wall time, mostly the 1.5 s both
// wait, is printed beside it.
//
//   sg_designer_ring_bench [rounds]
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

constexpr int kBars = 10000;

// The ring as the tools' test writes it: bars of ranges 0..100 and 200..300 in turn, each bound
// to the one before, all but the first two hidden.
std::string Scene() {
    std::string text = "object Root: TsgPreviewShape\n  Width = 320\n  Height = 48\n";
    for (int i = 0; i < kBars; ++i) {
        const bool high = i % 2 != 0;
        text += "  object Ring" + std::to_string(i) + ": TsgScrollBar\n";
        text += "    Position.Point = '(4," + std::to_string(4 + 20 * std::min(i, 1)) + ")'\n";
        text += "    Width = 150\n    Height = 16\n";
        if (i >= 2)
            text += "    Visible = False\n";
        text += std::string("    Min = ") + (high ? "200" : "0") +
                "\n    Max = " + (high ? "300" : "100") + "\n    Value = " + (high ? "200" : "0") +
                "\n";
        text += "    BindingSource = Ring" + std::to_string((i + kBars - 1) % kBars) + "\n";
        text += "  end\n";
    }
    return text + "end\n";
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string tools = (bench::BuildTree() / "tools").string();
    // Both tools run on the offscreen video driver, with no display to fall back on.
    setenv("DBI_VIDEO_DRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    char folder[] = "/tmp/designer-ring-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("sg_designer_ring_bench: mkdtemp");
        return 2;
    }
    const std::string file = std::string(folder) + "/ring.txt";
    const std::string picture = std::string(folder) + "/ring.png";
    const std::string text = Scene();
    if (!WriteFileAtomically(file, text.data(), text.size())) {
        std::perror(("sg_designer_ring_bench: " + file).c_str());
        return 2;
    }
    bool ran = true;
    std::vector<double> wallDesigner, wallView, peakDesigner, peakView, peakRatios;
    auto side = [&](const char* tool, std::vector<double>& wall, std::vector<double>& peak) {
        const bench::ChildRun run = bench::RunProgram(
            {tools + "/" + tool, file, "--screenshot", picture, "--exit-after", "1500"},
            "/dev/null");
        ran = ran && run.ok;
        wall.push_back(run.milliseconds);
        peak.push_back(double(std::max(run.peakKilobytes, 1L)));
        return run.ok ? run.cpuSeconds * 1000 : 1.0;
    };
    const bench::PairedRounds cpu = bench::AlternateRounds(
        rounds, [&] { return side("sg_designer", wallDesigner, peakDesigner); },
        [&] { return side("sg_view", wallView, peakView); });
    for (size_t i = 0; i < peakDesigner.size(); ++i)
        peakRatios.push_back(peakDesigner[i] / peakView[i]);
    for (const std::string& f : {file, picture, std::string(folder) + "/ring-properties.png"})
        std::remove(f.c_str());
    rmdir(folder);
    if (!ran) {
        std::fprintf(stderr, "a side failed: %s\n", tools.c_str());
        return 2;
    }
    std::printf("sg_designer against sg_view opening a ring of 10,000 bound scroll bars, %d rounds "
                "of fresh processes\n",
                rounds);
    bench::PrintLoad();
    bench::PrintSpread("processor time, sg_view", cpu.second, "ms");
    bench::PrintSpread("processor time, sg_designer", cpu.first, "ms");
    bench::PrintSpread("wall time, sg_view", wallView, "ms");
    bench::PrintSpread("wall time, sg_designer", wallDesigner, "ms");
    bool ok = bench::PrintGoal("processor time designer/view", cpu.ratios, 12.0);
    ok = bench::PrintGoal("peak memory designer/view", peakRatios, 12.0) && ok;
    return ok ? 0 : 1;
}
