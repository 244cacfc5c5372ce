// A scene of 20,000 scroll bars bound to one of them (BindingSource = Bar0) against the same bars
// unbound, each side sg_render drawing the scene from its file in a fresh process, as a user
// starts the tool. Binding a bar hands it the source's value and puts it in the source's list;
// reading the bound scene should cost no more than 2 times reading the unbound one, whatever the
// number of bars.
//
//   sg_bound_bars_bench [rounds]
#include "RenderPair.h"

#include <algorithm>
#include <cstdlib>
#include <string>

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
    bench::RenderPair pair;
    pair.bench = "sg_bound_bars_bench";
    pair.title = "sg_render, 20,000 scroll bars bound to one against unbound";
    pair.measured = {"bound to one", Scene(true)};
    pair.reference = {"unbound", Scene(false)};
    pair.ratioName = "bound/unbound";
    pair.goal = 2.0;
    return bench::RunRenderPair(pair, rounds);
}
