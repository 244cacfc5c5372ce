// A memo with 100,000 lines against the same memo with 1,000, in one run: the cost of scrolling
// one page (Page Down and the repaint it causes) and of typing one character in the middle of
// the text (the key and its repaint). Both should cost at most 2 times more at the larger size:
// layout, scrolling and painting touch the edited paragraph and the lines in view only.
// Then, with word wrap, a keystroke in the middle of one paragraph of 250,000 characters against
// one of 1,000, over several rounds (min, median and max of the ratio): an edit re-wraps the
// display lines it touches, not the whole paragraph.
// Last, loading a text of 100,000 lines into a shown memo until it is painted, against 1,000
// lines, over the rounds in alternating order: only the lines in view are measured, so the large
// text should be shown within 0.2 s.
//
//   sg_memo_bench [repeats] [rounds]
#include "Spread.h"
#include "scene/controls/Sg_memo.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "tests/scene/controls/ScrollStyleTrees.h"

#include "platform/ui/Input.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Costs {
    double page = 0;   // ms per Page Down
    double typing = 0; // ms per typed character
};

UnicodeString Text(int lines) {
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        const std::string line = "Line " + std::to_string(i) + ": the quick brown fox jumps over";
        text.append(line.begin(), line.end());
        if (i + 1 < lines)
            text += u"\r\n";
    }
    return UnicodeString(text);
}

// A focused memo of 400 x 300 holding the text, painted once.
TsgMemo* Shown(TsgOffscreenScene& scene, const UnicodeString& text, bool wrap) {
    auto* memo = new TsgMemo(nullptr);
    memo->SetResource(u"benchmemostyle");
    memo->SetAnimated(false);
    scene.AddObject(memo);
    memo->SetBounds(0, 0, 400, 300);
    memo->ApplyResource();
    memo->SetWordWrap(wrap);
    memo->SetText(text);
    scene.SetFocused(memo);
    memo->EnterFocus();
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    return memo;
}

Costs Measure(int lines, int repeats) {
    TsgOffscreenScene scene(nullptr, 420, 320);
    TsgMemo* memo = Shown(scene, Text(lines), false);

    Costs costs;
    // Runs of pages that stay inside the smaller text, each from the top, so that every press
    // really scrolls.
    constexpr int kRun = 30;
    double total = 0;
    int pages = 0;
    while (pages < repeats) {
        memo->SetCaretPosition({0, 0});
        scene.PaintScene(0xFFFFFFFF);
        const auto start = Clock::now();
        for (int i = 0; i < kRun; ++i, ++pages) {
            uint16_t key = VK_NEXT;
            char16_t ch = 0;
            memo->KeyDown(key, ch, TShiftState());
            scene.PaintScene(0xFFFFFFFF);
        }
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    costs.page = total / pages;

    memo->SetCaretPosition({lines / 2, 10});
    scene.PaintScene(0xFFFFFFFF);
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
        uint16_t key = 0;
        char16_t ch = u'x';
        memo->KeyDown(key, ch, TShiftState());
        scene.PaintScene(0xFFFFFFFF);
    }
    costs.typing =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
    scene.RemoveObject(memo);
    delete memo;
    return costs;
}

UnicodeString Paragraph(int characters) {
    static const std::u16string words[] = {u"the ",  u"quick ", u"brown ", u"fox ",  u"jumps ",
                                           u"over ", u"a ",     u"lazy ",  u"dog, ", u"again "};
    std::u16string text;
    for (size_t i = 0; int(text.size()) < characters; ++i)
        text += words[i % 10];
    text.resize(size_t(characters));
    return UnicodeString(text);
}

// ms per typed character (the key and its repaint) in the middle of one wrapped paragraph.
double ParagraphTyping(int characters, int keys) {
    TsgOffscreenScene scene(nullptr, 420, 320);
    TsgMemo* memo = Shown(scene, Paragraph(characters), true);
    memo->SetCaretPosition(memo->TextPosToPos(characters / 2));
    scene.PaintScene(0xFFFFFFFF);
    const auto start = Clock::now();
    for (int i = 0; i < keys; ++i) {
        uint16_t key = 0;
        char16_t ch = i % 6 == 5 ? u' ' : u'x';
        memo->KeyDown(key, ch, TShiftState());
        scene.PaintScene(0xFFFFFFFF);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    scene.RemoveObject(memo);
    delete memo;
    return ms / keys;
}

// ms from setting the text of a shown memo to the end of the paint that shows it.
double Loading(int lines) {
    const UnicodeString text = Text(lines);
    TsgOffscreenScene scene(nullptr, 420, 320);
    auto* memo = new TsgMemo(nullptr);
    memo->SetResource(u"benchmemostyle");
    memo->SetAnimated(false);
    scene.AddObject(memo);
    memo->SetBounds(0, 0, 400, 300);
    memo->ApplyResource();
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    const auto start = Clock::now();
    memo->SetText(text);
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    scene.RemoveObject(memo);
    delete memo;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    RegisterScrollTestUnits();
    RegisterSgMemoUnit();
    auto style = MakeScrollStyle(u"benchmemostyle");
    // Warm the font and glyph caches before either size is measured.
    Measure(1000, repeats / 4 + 1);
    const Costs small = Measure(1000, repeats);
    const Costs large = Measure(100000, repeats);
    std::printf("page down:  %.4f ms at 1,000 lines, %.4f ms at 100,000 lines, ratio %.2f\n",
                small.page, large.page, large.page / small.page);
    std::printf("typing:     %.4f ms at 1,000 lines, %.4f ms at 100,000 lines, ratio %.2f\n",
                small.typing, large.typing, large.typing / small.typing);
    std::vector<double> ratios;
    double shortMs = 0;
    double longMs = 0;
    for (int r = 0; r < rounds; ++r) {
        const double a = ParagraphTyping(1000, 40);
        const double b = ParagraphTyping(250000, 40);
        shortMs += a / rounds;
        longMs += b / rounds;
        ratios.push_back(b / a);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("paragraph:  %.4f ms at 1,000 characters, %.4f ms at 250,000 characters (mean of "
                "%d rounds), ratio min %.2f median %.2f max %.2f\n",
                shortMs, longMs, rounds, ratios.front(), median, ratios.back());
    // Each round's 100,000 lines over its 1,000: the rounds alternate which goes first.
    const bench::PairedRounds loading = bench::AlternateRounds(
        rounds, [] { return Loading(100000); }, [] { return Loading(1000); });
    const bench::Spread loadRatios = bench::SpreadOf(loading.ratios);
    const double loadMedian = bench::SpreadOf(loading.first).median;
    double loadSmallMs = 0;
    for (double ms : loading.second)
        loadSmallMs += ms / rounds;
    std::printf("loading:    %.2f ms at 1,000 lines (mean), %.2f ms at 100,000 lines (median of %d "
                "rounds, goal at most 200 ms), ratio min %.2f median %.2f max %.2f\n",
                loadSmallMs, loadMedian, rounds, loadRatios.min, loadRatios.median, loadRatios.max);
    const bool ok = large.page <= 2 * small.page && large.typing <= 2 * small.typing &&
                    median <= 2 && loadMedian <= 200;
    std::printf("%s\n", ok ? "all within their goals" : "over a goal");
    return ok ? 0 : 1;
}
