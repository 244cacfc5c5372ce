// 2,000 scroll bars bound to a text box holding a text of 200,000 characters that is no number,
// against the same bars bound to one of 12 characters, each side sg_render drawing the scene from
// its file in a fresh process, as a user starts the tool. No bar can take either text and each
// says so; refusing a text costs its start, not the whole of it, so the long text should cost no
// more than 1.5 times the short one, whatever its length.
//
//   sg_long_value_bars_bench [rounds]
#include "RenderPair.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kBars = 2000;

// The scene's text: the text box, then kBars bars bound to it.
std::string Scene(size_t TextLength) {
    const std::string start = "Long text ";
    std::string text = "object Root: TsgPreviewShape\n  Width = 200\n  Height = 60\n"
                       "  object Source: TsgTextBox\n    Width = 180\n    Height = 22\n"
                       "    Text = '" +
                       start + std::string(TextLength - start.size(), 'w') + "'\n  end\n";
    for (int i = 0; i < kBars; ++i)
        text += "  object Bar" + std::to_string(i) +
                ": TsgScrollBar\n    Position.Point = '(4,30)'\n    Width = 180\n"
                "    Height = 16\n    Max = 100\n    Value = 30\n    BindingSource = Source\n"
                "  end\n";
    return text + "end\n";
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::RenderPair pair;
    pair.bench = "sg_long_value_bars_bench";
    pair.title = "sg_render, 2,000 scroll bars bound to a text of 200,000 characters against one "
                 "of 12";
    pair.measured = {"text of 200,000", Scene(200000)};
    pair.reference = {"text of 12", Scene(12)};
    pair.ratioName = "long/short";
    pair.goal = 1.5;
    // What the bars say is no part of the measure.
    pair.quiet = true;
    return bench::RunRenderPair(pair, rounds);
}
