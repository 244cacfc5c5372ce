// Reading a tree of named siblings that all have one owner, as a form's layout is read: 10,000
// rectangles against 1,000, over several rounds (min, median and max of the ratio). Each name
// is checked against the owner's other names and each read may look one up; with an index per
// owner the cost grows with the number of siblings, so the goal is at most 12 times (10 would
// be strictly linear). The same holds for siblings aligned to their parent read with an owner,
// as a scene loads them: they are laid out once when loading ends, not once per sibling added.
//
//   named_siblings_bench [rounds]
#include "Spread.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_streams.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/MemoryStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The binary form of a rectangle holding `count` named rectangles.
std::vector<uint8_t> Tree(int count) {
    std::string text = "object Root: TsgRectangle\n";
    for (int i = 0; i < count; ++i) {
        text += "  object Part" + std::to_string(i) + ": TsgRectangle\n";
        text += "    Width = " + std::to_string(10 + i % 40) + "\n";
        text += "  end\n";
    }
    text += "end\n";
    TStringStream in{AnsiString(text)};
    TBytesStream out;
    ObjectTextToBinary(in, out);
    return out.Bytes();
}

// ms to read the tree into a new rectangle, which owns every rectangle.
double ReadMs(const std::vector<uint8_t>& binary, int expected) {
    TBytesStream stream(binary);
    auto* root = new TsgRectangle(nullptr);
    const auto start = Clock::now();
    TReader reader(stream);
    reader.ReadRootComponent(root);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const bool whole = root->ComponentCount() == expected;
    root->Free();
    if (!whole) {
        std::fprintf(stderr, "the tree was not read whole\n");
        std::exit(2);
    }
    return ms;
}

// The text of a rectangle holding `count` named rectangles aligned to its top, read with an
// owner as the scene's loading reads it (each nested object is added to its parent in turn).
std::string AlignedText(int count) {
    std::string text = "object Root: TsgRectangle\n  Width = 400\n  Height = 300\n";
    for (int i = 0; i < count; ++i)
        text += "  object Part" + std::to_string(i) + ": TsgRectangle\n    Align = vaTop\n" +
                "    Height = 2\n  end\n";
    return text + "end\n";
}

// ms to read the aligned tree with an owner.
double AlignedMs(const std::string& text, int expected) {
    TComponent owner(nullptr);
    TStringStream stream{AnsiString(text)};
    const auto start = Clock::now();
    TsgObject* root = CreateObjectFromStream(&owner, stream);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!root || root->ChildrenCount() != expected) {
        std::fprintf(stderr, "the aligned tree was not read whole\n");
        std::exit(2);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    RegisterSgSceneUnit();
    constexpr int kSmall = 1000;
    constexpr int kLarge = 10000;
    const std::vector<uint8_t> small = Tree(kSmall);
    const std::vector<uint8_t> large = Tree(kLarge);
    // The heap keeps what a freed tree gave back, and one read of each size comes first: the
    // rounds then measure reading, not the system handing out fresh pages (which costs far more
    // per page on some virtual machines than all the reading on it).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ReadMs(small, kSmall);
    ReadMs(large, kLarge);
    std::vector<double> ratios;
    double smallMs = 0;
    double largeMs = 0;
    for (int r = 0; r < rounds; ++r) {
        const double a = ReadMs(small, kSmall);
        const double b = ReadMs(large, kLarge);
        smallMs += a / rounds;
        largeMs += b / rounds;
        ratios.push_back(b / a);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("named siblings: %.2f ms for 1,000, %.2f ms for 10,000 (mean of %d rounds), ratio "
                "min %.2f median %.2f max %.2f\n",
                smallMs, largeMs, rounds, ratios.front(), median, ratios.back());
    const bool ok = median <= 12;
    std::printf("%s\n", ok ? "within 12x" : "over 12x");
    const std::string alignedSmall = AlignedText(kSmall);
    const std::string alignedLarge = AlignedText(kLarge);
    const bench::PairedRounds aligned = bench::AlternateRounds(
        rounds, [&] { return AlignedMs(alignedLarge, kLarge); },
        [&] { return AlignedMs(alignedSmall, kSmall); });
    const bench::Spread alignedRatios = bench::SpreadOf(aligned.ratios);
    const double alignedMedian = alignedRatios.median;
    std::printf("aligned siblings with an owner: median %.2f ms for 1,000, %.2f ms for 10,000 "
                "(%d rounds)\nratio min/median/max: %.2f %.2f %.2f (goal <= 12)\n",
                bench::SpreadOf(aligned.second).median, bench::SpreadOf(aligned.first).median,
                rounds, alignedRatios.min, alignedRatios.median, alignedRatios.max);
    const bool alignedOk = alignedMedian <= 12;
    return ok && alignedOk ? 0 : 1;
}
