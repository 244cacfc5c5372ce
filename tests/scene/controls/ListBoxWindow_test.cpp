// A list box in a real (offscreen) form, clicked by pushed SDL events at every pixel row of its
// rows: each press selects the row drawn there, the lines where two rows (or two columns) meet
// and the padding around an item included, scrolled or not; Tab passes over the rows' check
// boxes.
#include "ScrollStyleTrees.h"

#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_layout.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/core/Sg_scene.h"

#include "support/SceneWindowTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class ListBoxWindow : public testsupport::TSceneWindowTest {
protected:
    void SetUp() override {
        RegisterListTestUnits();
        PumpEachInput = true;
        listStyle = MakeScrollStyle(u"windowlistboxstyle", true);
        OpenWindow({.Width = 300, .Height = 200});
        list = new TsgListBox(nullptr);
        list->SetResource(u"windowlistboxstyle");
        list->SetAnimated(false);
        scene->AddObject(list);
        list->SetBounds(0, 0, 200, 150);
        ShowWindow();
    }
    void Fill(int Count, float PadTop, float PadBottom) {
        list->BeginUpdate();
        for (int i = 0; i < Count; ++i) {
            auto* item = new TsgListBoxItem(nullptr);
            item->SetText(UnicodeString::FromUtf8("row " + std::to_string(i)));
            item->SetHeight(19);
            item->Padding()->SetTop(PadTop);
            item->Padding()->SetBottom(PadBottom);
            list->AddObject(item);
        }
        list->EndUpdate();
        Run();
    }
    // The item whose cell (its rectangle and the padding around it) holds the absolute point,
    // by the laid-out rectangles: rows and columns meet without a gap.
    TsgListBoxItem* CellAt(float X, float Y) {
        for (int i = 0; i < list->GetCount(); ++i) {
            TsgListBoxItem* item = list->ItemByIndex(i);
            const TsgPoint p = item->AbsoluteToLocal({X, Y});
            TsgBounds* pad = item->Padding();
            if (p.X >= -pad->Left() && p.X < item->Width() + pad->Right() && p.Y >= -pad->Top() &&
                p.Y < item->Height() + pad->Bottom())
                return item;
        }
        return nullptr;
    }
    void ScrollTo(float Value) {
        if (TsgScrollBar* bar = list->VScrollBar())
            bar->SetValue(Value);
        Run();
    }
    // Whether a click at (X, Y), with the list scrolled to Scroll and another row current (so
    // that the press has a change to make), makes the row drawn there current; true where no row
    // is drawn.
    bool ClickSelectsTheRowDrawn(int X, int Y, float Scroll) {
        ScrollTo(Scroll);
        TsgListBoxItem* drawn = CellAt(float(X), float(Y));
        if (!drawn)
            return true;
        list->SetItemIndex(drawn->Index() == 0 ? 1 : 0);
        ScrollTo(Scroll);
        Click(X, Y);
        return list->ItemIndex() == drawn->Index();
    }
    // Clicks every pixel row at X where the list shows its rows (inside its frame, within the
    // content's clip) and answers the rows that did not select the row drawn there.
    std::vector<int> MissedRows(int X, float Scroll) {
        ScrollTo(Scroll);
        TsgScrollContent* content = list->Content();
        const TsgRect clip = content->GetClipRect();
        const float top = content->LocalToAbsolute({clip.Left, clip.Top}).Y;
        const float bottom = content->LocalToAbsolute({clip.Right, clip.Bottom}).Y;
        const float boxTop = list->LocalToAbsolute({0, 0}).Y;
        // The box's own top line belongs to what lies above it.
        const int first = static_cast<int>(std::max(std::ceil(top), std::floor(boxTop) + 1));
        const int last = static_cast<int>(std::min(std::ceil(bottom), boxTop + list->Height())) - 1;
        std::vector<int> missed;
        for (int y = first; y <= last; ++y)
            if (!ClickSelectsTheRowDrawn(X, y, Scroll))
                missed.push_back(y);
        return missed;
    }

    std::unique_ptr<TsgObject> listStyle;
    TsgListBox* list = nullptr;
};

// The rows' check boxes are the list's, not Tab stops of their own: in this scene, whose root is
// the list, Tab finds no other stop and the focus stays on the list.
TEST_F(ListBoxWindow, TabPassesOverTheRowsCheckBoxes) {
    std::unique_ptr<TsgObject> keep = MakeCheckItemStyle(u"windowcheckitemstyle");
    list->SetShowCheckboxes(true);
    Fill(3, 0, 0);
    for (int i = 0; i < list->GetCount(); ++i) {
        list->ItemByIndex(i)->SetResource(u"windowcheckitemstyle");
        list->ItemByIndex(i)->ApplyResource();
        ASSERT_NE(list->ItemByIndex(i)->Check(), nullptr);
    }
    Run();
    Click(100, 25);
    ASSERT_EQ(scene->GetFocused(), list);
    for (int i = 0; i < 4; ++i) {
        Key(SDLK_TAB);
        EXPECT_EQ(scene->GetFocused(), list) << "Tab " << i + 1;
    }
}

TEST_F(ListBoxWindow, EveryPixelRowOfTheRowsSelectsTheRowDrawnThere) {
    const struct {
        const char* Title;
        float PadTop, PadBottom;
        float Scroll;
    } cases[] = {{"rows meeting", 0, 0, 0},
                 {"rows meeting, scrolled by a part of a row", 0, 0, 47},
                 {"rows with padding", 2, 1, 0},
                 {"rows with padding, scrolled", 2, 1, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        list->Clear();
        Fill(40, c.PadTop, c.PadBottom);
        ASSERT_NE(list->VScrollBar(), nullptr);
        ScrollTo(c.Scroll);
        ASSERT_FLOAT_EQ(list->VScrollBar()->Value(), c.Scroll);
        EXPECT_EQ(MissedRows(60, c.Scroll), std::vector<int>{});
    }
}

TEST_F(ListBoxWindow, EveryPixelColumnOfARowSelectsTheColumnDrawnThere) {
    list->SetItemWidth(62);
    Fill(12, 0, 0);
    ASSERT_GT(list->Columns(), 1);
    TsgListBoxItem* second = list->ItemByIndex(1);
    const int y = static_cast<int>(second->LocalToAbsolute({0, 9}).Y);
    std::vector<int> missed;
    // The box's own left line belongs to what lies beside it.
    for (int x = 1; x < list->Columns() * 62; ++x)
        if (!ClickSelectsTheRowDrawn(x, y, 0))
            missed.push_back(x);
    EXPECT_EQ(missed, std::vector<int>{});
}

} // namespace
