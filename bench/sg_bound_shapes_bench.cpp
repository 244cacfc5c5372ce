// Reading bindings costs what they bind, whatever their direction: rings and chains of 2,000 and
// 20,000 scroll bars, bound in the order the file names them and against it, and a chain of one
// range whose every binding moves the bar it binds, each drawn from its file against the same
// bars unbound, each side in a fresh process as a user starts the tool. A bar bound while the
// file is read takes its source's value once the whole file is in; each bound scene should cost
// no more than 2 times its unbound one, whatever the number of bars.
//
// sg_render draws the scenes; sg_view and sg_designer show them on the offscreen video driver,
// save a screenshot and end after 1.5 s.
//
//   sg_bound_shapes_bench [rounds] [sg_render|sg_view|sg_designer] [bars...]
#include "BoundShapes.h"
#include "RenderPair.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string tool = argc > 2 ? argv[2] : "sg_render";
    if (tool != "sg_render" && tool != "sg_view" && tool != "sg_designer") {
        std::fprintf(stderr, "sg_bound_shapes_bench: no such tool: %s\n", tool.c_str());
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::max(2, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {2000, 20000};
    // The windowed tools run on the offscreen video driver, with no display to fall back on.
    setenv("DBI_VIDEO_DRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    int result = 0;
    for (int bars : sizes)
        for (const bench::BoundScene& scene : bench::AllBoundScenes()) {
            bench::RenderPair pair;
            pair.bench = "sg_bound_shapes_bench";
            pair.title = tool + ", " + std::to_string(bars) + " scroll bars, " +
                         bench::ShapeName(scene) + ", against unbound";
            pair.measured = {"bound", bench::BoundScrollBars(scene, bars, true)};
            pair.reference = {"unbound", bench::BoundScrollBars(scene, bars, false)};
            pair.ratioName = "bound/unbound";
            pair.goal = 2.0;
            // A ring that cannot agree is named on standard error.
            pair.quiet = true;
            pair.tool = tool;
            if (tool != "sg_render")
                pair.arguments = {"--screenshot", bench::RenderPair::kPicture, "--exit-after",
                                  "1500"};
            const int code = bench::RunRenderPair(pair, rounds);
            std::printf("\n");
            result = std::max(result, code);
        }
    return result;
}
