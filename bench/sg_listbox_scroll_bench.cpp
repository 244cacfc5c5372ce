// A list box with 100,000 items against the same list box with 1,000.
// First use, each side a fresh process as a user starts the program, the sides taking turns at
// going first: filling the shown list and its first paint (goal: 0.5 s at 100,000 items) and the
// heap each item of the filled list holds (goal: at most 1 KiB, and no more per item in a long
// list than in a short one).
// Then steady scrolling in one process, after the first pass: each step moves the bar by the
// viewport's height and repaints the scene; each round measures both lists, taking turns at going
// first, and the long list should cost no more than 2 times the short one.
//
//   sg_listbox_scroll_bench [rounds]
//   sg_listbox_scroll_bench --fill ITEMS   (one side of the first use)
#include "ChildRun.h"
#include "Spread.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_resourceobjects.h"
#include "tests/scene/controls/ScrollStyleTrees.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

void RegisterSgObjectsUnit();

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 420;
constexpr int kPages = 40;

// The list's style: the scroll tests' frame, bars and viewport with a selection fill, on a white
// ground with a grey edge; the item's: a text part.
std::unique_ptr<TsgObject> ListStyle() {
    std::unique_ptr<TsgObject> style = MakeScrollStyle(u"benchlistboxstyle", true);
    auto* root = static_cast<TsgRectangle*>(style.get());
    root->Fill()->SetStyle(sgBrushSolid);
    root->Fill()->SetSolidColor(0xFFFFFFFF);
    root->Stroke()->SetStyle(sgBrushSolid);
    root->Stroke()->SetSolidColor(0xFFA9B0BA);
    return style;
}

std::unique_ptr<TsgObject> ItemStyle() {
    auto* root = new TsgLayout(nullptr);
    root->SetResourceName(u"benchlistitemstyle");
    root->SetBounds(0, 0, 100, 19);
    auto* text = new TsgText(nullptr);
    text->SetResourceName(u"text");
    text->SetAlign(vaClient);
    text->SetHitTest(false);
    text->Fill()->SetSolidColor(0xFF1F2328);
    root->AddObject(text);
    return std::unique_ptr<TsgObject>(root);
}

struct Setup {
    std::unique_ptr<TsgOffscreenScene> scene;
    TsgListBox* list = nullptr;
};

Setup Build(int Items) {
    Setup s;
    s.scene = std::make_unique<TsgOffscreenScene>(nullptr, kWidth, kHeight);
    s.list = new TsgListBox(nullptr);
    s.list->SetResource(u"benchlistboxstyle");
    s.list->SetAnimated(false);
    s.scene->AddObject(s.list);
    s.list->SetBounds(0, 0, kWidth, kHeight);
    s.list->ApplyResource();
    s.list->BeginUpdate();
    for (int i = 0; i < Items; ++i) {
        auto* item = new TsgListBoxItem(nullptr);
        item->SetText(UnicodeString::FromUtf8("Catalogue entry " + std::to_string(i + 1)));
        // Added first, the item takes its style when it is first shown.
        s.list->AddObject(item);
        item->SetResource(u"benchlistitemstyle");
    }
    s.list->EndUpdate();
    s.scene->InvalidateAll();
    s.scene->PaintScene(0xFFFFFFFF);
    return s;
}

// Milliseconds per page over `Rounds` passes down the first kPages pages and back.
double ScrollPages(Setup& S, int Rounds) {
    TsgScrollBar* bar = S.list->VScrollBar();
    const float page = S.list->ContentLayout()->Height();
    int steps = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < Rounds; ++r)
        for (int p = 0; p < 2 * kPages; ++p) {
            const int at = p < kPages ? p + 1 : 2 * kPages - p - 1;
            bar->SetValue(at * page);
            S.scene->PaintScene(0xFFFFFFFF);
            ++steps;
        }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / steps;
}

void RegisterUnits() {
    RegisterSgSceneUnit();
    RegisterSgObjectsUnit();
    RegisterSgControlsUnit();
    RegisterSgScrollBoxUnit();
    RegisterSgListBoxUnit();
    InitSgCanvasUnit();
}

// One side in a fresh process, as a user starts the program: fills a shown list of `Items` and
// paints it once. Prints the milliseconds that took, and the heap bytes per item the filled list
// holds.
int FillSide(int Items) {
    RegisterUnits();
    auto listStyle = ListStyle();
    auto itemStyle = ItemStyle();
    const size_t before = mallinfo2().uordblks;
    const auto start = bench::Clock::now();
    Setup s = Build(Items);
    const double ms = bench::Since(start);
    const size_t after = mallinfo2().uordblks;
    std::printf("%.4f\n%.2f\n", ms, (double(after) - double(before)) / Items);
    delete s.list;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--fill"))
        return FillSide(std::atoi(argv[2]));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bool ran = true;
    std::vector<double> fillLong, fillShort, bytesLong, bytesShort;
    auto fill = [&](int items, std::vector<double>& ms, std::vector<double>& bytes) {
        std::vector<double> measures;
        ran = bench::RunSelf({"--fill", std::to_string(items)}, measures).ok &&
              measures.size() == 2 && ran;
        measures.resize(2, 1.0);
        ms.push_back(measures[0]);
        bytes.push_back(measures[1]);
        return measures[1];
    };
    // Each round's long list over its short one, as fresh processes taking turns at going first.
    const bench::PairedRounds memory = bench::AlternateRounds(
        rounds, [&] { return fill(100000, fillLong, bytesLong); },
        [&] { return fill(1000, fillShort, bytesShort); });
    if (!ran) {
        std::fprintf(stderr, "a side failed\n");
        return 2;
    }

    RegisterUnits();
    auto listStyle = ListStyle();
    auto itemStyle = ItemStyle();

    Setup shortList = Build(1000);
    Setup longList = Build(100000);
    // The first pass styles the rows it meets; both lists are measured warm.
    ScrollPages(shortList, 1);
    ScrollPages(longList, 1);
    std::vector<double> shortMs, longMs, ratios;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            shortMs.push_back(ScrollPages(shortList, 1));
            longMs.push_back(ScrollPages(longList, 1));
        } else {
            longMs.push_back(ScrollPages(longList, 1));
            shortMs.push_back(ScrollPages(shortList, 1));
        }
        ratios.push_back(longMs.back() / shortMs.back());
    }
    std::printf("list box, 100,000 items against 1,000, %d rounds\n", rounds);
    bench::PrintLoad();
    bench::PrintSpread("filling 1,000 and the first paint, fresh process", fillShort, "ms");
    bench::PrintSpread("heap per item at 1,000", bytesShort, "bytes");
    bench::PrintSpread("heap per item 100,000/1,000", memory.ratios);
    bool ok =
        bench::PrintGoal("filling 100,000 and the first paint, fresh process", fillLong, 500, "ms");
    ok = bench::PrintGoal("heap per item at 100,000", bytesLong, 1024, "bytes") && ok;
    ok = bench::PrintGoal("one page scrolled and repainted 100,000/1,000", ratios, 2.0) && ok;
    delete longList.list;
    delete shortList.list;
    return ok ? 0 : 1;
}
