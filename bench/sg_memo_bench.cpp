// A memo with 100,000 lines against the same memo with 1,000. Every side is a fresh process, as
// a user starts the program, the sides taking turns at going first, and first use is timed
// apart from steady use:
// - loading the text into a shown memo until the paint that shows it (goal: 25 ms at 100,000
//   lines), and the first key typed in the middle with its repaint (goal: 5 ms);
// - then, steady, scrolling one page (Page Down and its repaint) and typing one character in the
//   middle: at most 2 times more at the larger size, as layout, scrolling and painting touch the
//   edited paragraph and the lines in view only;
// - with word wrap, a keystroke in the middle of one paragraph of 250,000 characters against one
//   of 1,000: at most 2 times, as an edit re-wraps the display lines it touches.
//
//   sg_memo_bench [repeats] [rounds]
//   sg_memo_bench --side LINES REPEATS | --paragraph CHARACTERS   (one side)
#include "ChildRun.h"
#include "Spread.h"
#include "scene/controls/Sg_memo.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "tests/scene/controls/ScrollStyleTrees.h"

#include "platform/ui/Input.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// One side in a fresh process, as a user starts the program: the text of `lines` lines set in a
// shown memo until the paint that shows it, then the first key typed in the middle with its
// repaint, then the steady costs. Prints the four, in milliseconds, one per line.
int Side(int lines, int repeats) {
    RegisterScrollTestUnits();
    RegisterSgMemoUnit();
    auto style = MakeScrollStyle(u"benchmemostyle");
    const UnicodeString text = Text(lines);
    TsgOffscreenScene scene(nullptr, 420, 320);
    auto* memo = new TsgMemo(nullptr);
    memo->SetResource(u"benchmemostyle");
    memo->SetAnimated(false);
    scene.AddObject(memo);
    memo->SetBounds(0, 0, 400, 300);
    memo->ApplyResource();
    scene.SetFocused(memo);
    memo->EnterFocus();
    auto start = Clock::now();
    memo->SetText(text);
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    const double loading = bench::Since(start);
    memo->SetCaretPosition({lines / 2, 10});
    scene.PaintScene(0xFFFFFFFF);
    start = Clock::now();
    uint16_t key = 0;
    char16_t ch = u'x';
    memo->KeyDown(key, ch, TShiftState());
    scene.PaintScene(0xFFFFFFFF);
    const double firstKey = bench::Since(start);
    scene.RemoveObject(memo);
    delete memo;
    const Costs steady = Measure(lines, repeats);
    std::printf("%.4f\n%.4f\n%.4f\n%.4f\n", loading, firstKey, steady.page, steady.typing);
    return 0;
}

// A side of the paragraph rounds in a fresh process: prints ms per key.
int ParagraphSide(int characters) {
    RegisterScrollTestUnits();
    RegisterSgMemoUnit();
    auto style = MakeScrollStyle(u"benchmemostyle");
    std::printf("%.4f\n", ParagraphTyping(characters, 40));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "--side"))
        return Side(std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc == 3 && !std::strcmp(argv[1], "--paragraph"))
        return ParagraphSide(std::atoi(argv[2]));
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    bool ran = true;
    // Each round's larger side over its smaller: the sides are fresh processes taking turns.
    std::vector<double> loadLarge, firstKeyLarge, processLarge, loadSmall, firstKeySmall;
    std::vector<double> pageRatios, typingRatios;
    std::vector<double> large, small;
    auto side = [&](int lines, std::vector<double>& out) {
        const bench::ChildRun run =
            bench::RunSelf({"--side", std::to_string(lines), std::to_string(repeats)}, out);
        ran = ran && run.ok && out.size() == 4;
        out.resize(4, 1.0);
        if (lines > 1000) {
            processLarge.push_back(run.milliseconds);
        }
    };
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            side(100000, large);
            side(1000, small);
        } else {
            side(1000, small);
            side(100000, large);
        }
        loadLarge.push_back(large[0]);
        firstKeyLarge.push_back(large[1]);
        loadSmall.push_back(small[0]);
        firstKeySmall.push_back(small[1]);
        pageRatios.push_back(large[2] / small[2]);
        typingRatios.push_back(large[3] / small[3]);
    }
    auto paragraph = [&](int characters) {
        std::vector<double> out;
        const bench::ChildRun run =
            bench::RunSelf({"--paragraph", std::to_string(characters)}, out);
        ran = ran && run.ok && out.size() == 1;
        return out.empty() ? 1.0 : out[0];
    };
    const bench::PairedRounds paragraphs = bench::AlternateRounds(
        rounds, [&] { return paragraph(250000); }, [&] { return paragraph(1000); });
    if (!ran) {
        std::fprintf(stderr, "a side failed\n");
        return 2;
    }
    std::printf("memo, 100,000 lines against 1,000, %d rounds of fresh processes\n", rounds);
    bench::PrintLoad();
    bench::PrintSpread("loading 1,000 lines and painting", loadSmall, "ms");
    bench::PrintSpread("first key at 1,000 lines", firstKeySmall, "ms");
    bench::PrintSpread("whole process at 100,000 lines", processLarge, "ms");
    bool ok = bench::PrintGoal("loading 100,000 lines and painting", loadLarge, 25, "ms");
    ok = bench::PrintGoal("first key in the middle of 100,000 lines", firstKeyLarge, 5, "ms") && ok;
    ok = bench::PrintGoal("page down 100,000/1,000", pageRatios, 2) && ok;
    ok = bench::PrintGoal("typing 100,000/1,000", typingRatios, 2) && ok;
    ok = bench::PrintGoal("typing in a paragraph 250,000/1,000 characters", paragraphs.ratios, 2) &&
         ok;
    return ok ? 0 : 1;
}
