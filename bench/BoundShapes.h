// Scenes of scroll bars bound in rings and chains, for the benchmarks of reading bindings: each
// shape bound with the order the file names the bars (each bar bound to the one before it) or
// against it (each bound to the one after it), and the same bars unbound, which is what reading
// the bindings is measured against. The first two bars are shown, the rest hidden.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

enum class BoundShape {
    // Ranges 0..100 and 200..300 in turn: a ring that cannot agree, or a chain whose values
    // go back and forth between the two ranges.
    Ring,
    Chain,
    // One range, each bar at another value: every binding moves the bar it binds.
    OneRangeChain,
};

struct BoundScene {
    BoundShape shape = BoundShape::Ring;
    // Each bar bound to the one after it, the file naming every control before its source.
    bool againstTheFile = false;
};

inline const char* ShapeName(const BoundScene& Scene) {
    switch (Scene.shape) {
    case BoundShape::Ring:
        return Scene.againstTheFile ? "ring against the file's order" : "ring in the file's order";
    case BoundShape::Chain:
        return Scene.againstTheFile ? "chain against the file's order"
                                    : "chain in the file's order";
    case BoundShape::OneRangeChain:
        return Scene.againstTheFile ? "chain of one range against the file's order"
                                    : "chain of one range in the file's order";
    }
    return "";
}

// Every shape in both directions.
inline std::vector<BoundScene> AllBoundScenes() {
    std::vector<BoundScene> scenes;
    for (BoundShape shape : {BoundShape::Ring, BoundShape::Chain, BoundShape::OneRangeChain})
        for (bool against : {false, true})
            scenes.push_back({shape, against});
    return scenes;
}

// The scene's text with Bars bars, bound as Scene says when Bound.
inline std::string BoundScrollBars(const BoundScene& Scene, int Bars, bool Bound) {
    std::string text = "object Root: TsgPreviewShape\n  Width = 320\n  Height = 48\n";
    for (int i = 0; i < Bars; ++i) {
        text += "  object Bar" + std::to_string(i) + ": TsgScrollBar\n";
        text += "    Position.Point = '(4," + std::to_string(4 + 20 * std::min(i, 1)) + ")'\n";
        text += "    Width = 150\n    Height = 16\n";
        if (i >= 2)
            text += "    Visible = False\n";
        if (Scene.shape == BoundShape::OneRangeChain) {
            text += "    Max = 100\n    Value = " + std::to_string(i % 100) + "\n";
        } else {
            const bool high = i % 2 != 0;
            text += std::string("    Min = ") + (high ? "200" : "0") +
                    "\n    Max = " + (high ? "300" : "100") +
                    "\n    Value = " + (high ? "200" : "0") + "\n";
        }
        const int source = Scene.againstTheFile ? i + 1 : i - 1;
        int named = -1;
        if (source >= 0 && source < Bars)
            named = source;
        else if (Scene.shape == BoundShape::Ring)
            named = (source + Bars) % Bars;
        if (Bound && named >= 0)
            text += "    BindingSource = Bar" + std::to_string(named) + "\n";
        text += "  end\n";
    }
    return text + "end\n";
}

} // namespace bench
