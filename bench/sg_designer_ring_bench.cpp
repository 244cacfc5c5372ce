// A ring of 10,000 scroll bars of ranges that cannot agree, bound in the order the file names
// them (each bound to the one before) and against it (each bound to the one after), opened by
// sg_designer against the designer opening the same bars unbound, each in a fresh process that
// saves its screenshot and ends after 1.5 s, as a user opens the scene. The designer draws the
// hidden bars too and lists every bar in its Structure window, on both sides alike: what the
// ring adds is reading its bindings, which should cost no more than 2 times the unbound scene's
// processor time and 1.5 times its peak memory, whatever the direction. The wall time, mostly
// the 1.5 s both wait, is printed beside it.
//
//   sg_designer_ring_bench [rounds]
#include "BoundShapes.h"
#include "ChildRun.h"
#include "Spread.h"

#include "platform/rtl/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kBars = 10000;

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string designer = (bench::BuildTree() / "tools" / "sg_designer").string();
    // The designer runs on the offscreen video driver, with no display to fall back on.
    setenv("DBI_VIDEO_DRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    char folder[] = "/tmp/designer-ring-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("sg_designer_ring_bench: mkdtemp");
        return 2;
    }
    // The scenes, the screenshots and the designer's second window's go with the folder.
    const auto cleanUp = [&] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    };
    const std::string ringFile = std::string(folder) + "/ring.txt";
    const std::string unboundFile = std::string(folder) + "/unbound.txt";
    const std::string picture = std::string(folder) + "/ring.png";
    bool ok = true;
    for (bool against : {false, true}) {
        const bench::BoundScene ring{bench::BoundShape::Ring, against};
        for (const auto& [file, bound] :
             {std::pair{ringFile, true}, std::pair{unboundFile, false}}) {
            const std::string text = bench::BoundScrollBars(ring, kBars, bound);
            if (!WriteFileAtomically(file, text.data(), text.size())) {
                std::perror(("sg_designer_ring_bench: " + file).c_str());
                cleanUp();
                return 2;
            }
        }
        bool ran = true;
        std::vector<double> wallRing, wallUnbound, peakRing, peakUnbound, peakRatios;
        auto side = [&](const std::string& file, std::vector<double>& wall,
                        std::vector<double>& peak) {
            const bench::ChildRun run =
                bench::RunProgram({designer, file, "--screenshot", picture, "--exit-after", "1500"},
                                  "/dev/null", "/dev/null");
            ran = ran && run.ok;
            wall.push_back(run.milliseconds);
            peak.push_back(double(std::max(run.peakKilobytes, 1L)));
            return run.ok ? run.cpuSeconds * 1000 : 1.0;
        };
        const bench::PairedRounds cpu = bench::AlternateRounds(
            rounds, [&] { return side(ringFile, wallRing, peakRing); },
            [&] { return side(unboundFile, wallUnbound, peakUnbound); });
        if (!ran) {
            std::fprintf(stderr, "a side failed: %s\n", designer.c_str());
            cleanUp();
            return 2;
        }
        for (size_t i = 0; i < peakRing.size(); ++i)
            peakRatios.push_back(peakRing[i] / peakUnbound[i]);
        std::printf("sg_designer opening a %s of 10,000 bound scroll bars against the same bars "
                    "unbound, %d rounds of fresh processes\n",
                    bench::ShapeName(ring), rounds);
        bench::PrintLoad();
        bench::PrintSpread("processor time, unbound", cpu.second, "ms");
        bench::PrintSpread("processor time, ring", cpu.first, "ms");
        bench::PrintSpread("wall time, unbound", wallUnbound, "ms");
        bench::PrintSpread("wall time, ring", wallRing, "ms");
        ok = bench::PrintGoal("processor time ring/unbound", cpu.ratios, 2.0) && ok;
        ok = bench::PrintGoal("peak memory ring/unbound", peakRatios, 1.5) && ok;
        std::printf("\n");
    }
    cleanUp();
    return ok ? 0 : 1;
}
