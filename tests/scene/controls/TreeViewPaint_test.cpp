// The tree view as the default sheet draws it: rows that start below the viewport are painted as
// soon as End or the wheel brings them in, without a click or any other repaint; they take their
// style as they come into view, not before.
#include "DefaultSheetPixels.h"

#include "platform/ui/Application.h"
#include "platform/ui/TimerHeap.h"
#include "platform/ui/UiClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sheetrender::CountNear;
using sheetrender::Keep;

class TreeViewPaint : public testing::Test {
protected:
    void SetUp() override {
        sheetrender::UseDefaultSheet();
        SetUiClock(&clock);
    }
    void TearDown() override {
        TTimerHeap::Instance().Reset();
        SetUiClock(nullptr);
        FreeDefaultStyles();
    }
    // The buffer's pixels inside the tree.
    std::vector<uint32_t> Pixels(TsgOffscreenScene& Scene, const TsgRect& R) {
        std::vector<uint32_t> out;
        for (int y = int(R.Top); y < int(R.Bottom); ++y)
            for (int x = int(R.Left); x < int(R.Right); ++x)
                out.push_back(sheetrender::Rgb(Scene, x, y));
        return out;
    }

    TManualClock clock;
};

TEST_F(TreeViewPaint, RowsScrolledIntoViewArePaintedAtOnce) {
    for (bool byWheel : {false, true}) {
        SCOPED_TRACE(byWheel ? "wheel" : "End");
        TsgOffscreenScene scene(nullptr, 240, 180);
        auto* tree = new TsgTreeView(&scene);
        scene.AddObject(tree);
        tree->SetBounds(10, 10, 200, 150);
        for (int i = 1; i <= 40; ++i) {
            auto* item = new TsgTreeViewItem(nullptr);
            item->SetText(UnicodeString(("Row " + std::to_string(i) + " of the tree").c_str()));
            tree->AddObject(item);
        }
        tree->ApplyResource(); // as the first paint styles it
        tree->SetSelected(tree->ItemByIndex(0));
        scene.InvalidateAll();
        scene.PaintScene(0xFFFFFFFF);
        const TsgRect inside{12, 12, 190, 158};
        const uint32_t ink = tree->ItemByIndex(0)->FontFill()->SolidColor();
        const int before = CountNear(scene, inside, ink, 0x60);
        ASSERT_GT(before, 300) << "the first rows' text shows";
        TsgTreeViewItem* last = tree->ItemByIndex(39);
        EXPECT_EQ(last->StyleClone(), nullptr) << "a row out of view wears no style yet";
        if (byWheel) {
            for (int i = 0; i < 20; ++i) {
                bool handled = false;
                tree->MouseWheel(TShiftState{}, -120, handled);
            }
        } else {
            uint16_t key = VK_END;
            char16_t ch = 0;
            tree->KeyDown(key, ch, TShiftState{});
        }
        for (int i = 0; i < 40; ++i) { // the scroll's animation runs to its end
            clock.Advance(50);
            Application->ProcessMessages();
        }
        ASSERT_GT(tree->VScrollBar()->Value(), 500);
        scene.PaintScene(0xFFFFFFFF);
        Keep(scene, std::string("treeview_scrolled_") + (byWheel ? "wheel" : "end"));
        const std::vector<uint32_t> scrolled = Pixels(scene, inside);
        EXPECT_GT(CountNear(scene, inside, ink, 0x60), before * 2 / 3) << "the last rows' text";
        EXPECT_NE(last->StyleClone(), nullptr) << "the last row is styled in view";
        scene.InvalidateAll();
        scene.PaintScene(0xFFFFFFFF);
        EXPECT_TRUE(scrolled == Pixels(scene, inside)) << "as a repaint of the whole shows it";
        scene.RemoveObject(tree);
        delete tree;
    }
}

} // namespace
