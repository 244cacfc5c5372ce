// List box: rows and columns, current item and selection (single and multiple, by code, keys
// and mouse), type-ahead on the injected clock, sorting, clearing and removing, and painting
// only the rows a long list shows; list controls bound to other controls.
#include "ScrollStyleTrees.h"

#include "scene/controls/Sg_combobox.h"
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_layout.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/core/Sg_scene.h"
#include "support/ComponentText.h"

#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TimerHeap.h"
#include "platform/ui/UiClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Declared here, not taken from a header; SetUp calls it first, before the list box and scroll
// units are registered.
void RegisterSgObjectsUnit();

namespace {

// Each test gets a fresh 200 by 120 list box inside a 400 by 400 offscreen scene. The list is
// styled from a scroll style, runs on a manual clock, and has its OnChange recorded into events,
// so tests can check which item each change reported.
class ListBox : public testing::Test {
protected:
    void SetUp() override {
        RegisterSgObjectsUnit();
        RegisterSgListBoxUnit();
        RegisterScrollTestUnits();
        // Points the UI clock at the manual clock, so anything timed by the list moves only when
        // Advance is called. TearDown sets it back to nullptr while the clock member is still
        // alive.
        SetUiClock(&clock);
        // The fixture holds the style tree so the resource named "testlistboxstyle" lives as long
        // as the list that names it on the next lines.
        listStyle = MakeScrollStyle(u"testlistboxstyle", true);
        list = new TsgListBox(nullptr);
        list->SetResource(u"testlistboxstyle");
        list->SetAnimated(false);
        scene.AddObject(list);
        // The viewport: 200 - 14 wide (the vertical bar), 120 - 14 high.
        list->SetBounds(0, 0, 200, 120);
        list->ApplyResource();
        // Every change of the current item lands in events through Changed, as the item's text or
        // "nil".
        list->OnChange = TNotifyEvent::Bind<&ListBox::Changed>(this);
    }
    // The list is held by a raw pointer and deleted here by hand. The timer heap is then reset so
    // no pending timer carries into the next test, and the clock is detached last.
    void TearDown() override {
        delete list;
        TTimerHeap::Instance().Reset();
        SetUiClock(nullptr);
    }
    // Rows default to 19 units high, the row height the mouse and page tests reckon with.
    // AddObject makes the list the item's parent, so the returned pointer is not owned by the
    // caller.
    TsgListBoxItem* Item(const char* text, float height = 19) {
        auto* item = new TsgListBoxItem(nullptr);
        item->SetText(UnicodeString(text));
        item->SetHeight(height);
        list->AddObject(item);
        return item;
    }
    // The additions are batched between BeginUpdate and EndUpdate. Events raised while filling,
    // such as the first item becoming current, are dropped, so tests see only the changes they
    // cause.
    void Items(std::initializer_list<const char*> texts) {
        list->BeginUpdate();
        for (const char* t : texts)
            Item(t);
        list->EndUpdate();
        events.clear();
    }
    // Item texts are "0" to "n-1", so an item's text equals its index; Changed then records
    // indexes, as in {"1", "2"}.
    void Numbered(int n) {
        list->BeginUpdate();
        for (int i = 0; i < n; ++i)
            Item(std::to_string(i).c_str());
        list->EndUpdate();
        events.clear();
    }
    // KeyDown is handed the local copy of the key and sets it to 0 when it handles it, so true
    // means the list used the key. VK_TAB, for example, comes back unchanged and gives false.
    bool Key(uint16_t key, char16_t ch = 0, TShiftState shift = 0) {
        list->KeyDown(key, ch, shift);
        return key == 0;
    }
    // A typed letter arrives as key 0 carrying a character, which is how the type-ahead tests feed
    // the list.
    void Type(char ch) { Key(0, char16_t(ch)); }
    // Returns "-" when the list has no current item, so an empty selection still compares as a
    // string.
    std::string Current() {
        return list->Selected() ? AnsiString(list->Selected()->Text()).c_str() : "-";
    }
    // Scans the items in index order, so the result is ascending and can be compared to a sorted
    // vector literal.
    std::vector<int> SelectedIndexes() {
        std::vector<int> out;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->ItemByIndex(i)->IsSelected())
                out.push_back(i);
        return out;
    }
    // Moves the manual clock first, then processes messages, so work that came due by the new time
    // runs before the test checks the result.
    void Advance(uint64_t ms) {
        clock.Advance(ms);
        Application->ProcessMessages();
    }
    // The sender of OnChange is the new current item. When the sender is not an item, as after
    // SetItemIndex(-1) or Clear, the event is recorded as "nil".
    void Changed(TObject* Sender) {
        auto* item = dynamic_cast<TsgListBoxItem*>(Sender);
        events.push_back(item ? AnsiString(item->Text()).c_str() : "nil");
    }

    // Members are destroyed in reverse order, so the clock outlives the scene. The list itself is
    // already deleted in TearDown by then.
    TManualClock clock;
    TsgOffscreenScene scene{nullptr, 400, 400};
    std::unique_ptr<TsgObject> listStyle;
    TsgListBox* list = nullptr;
    std::vector<std::string> events;
};

// Two columns give cells half the viewport wide. A row is as tall as its tallest item: a (20) and
// b (24) make a row 24 high, and c (18) and d (19) make a row 19 high. So e starts at 24 + 19 =
// 43, and the content is 62 high.
TEST_F(ListBox, RowsAndColumnsFollowTheCellsAndTheTallestItemOfARow) {
    list->SetColumns(2);
    list->BeginUpdate();
    Item("a", 20);
    Item("b", 24);
    Item("c", 18);
    Item("d");
    Item("e");
    list->EndUpdate();
    const float cell = list->ContentLayout()->Width() / 2;
    const std::vector<std::pair<float, float>> places = {
        {0, 0}, {cell, 0}, {0, 24}, {cell, 24}, {0, 43}};
    for (int i = 0; i < 5; ++i) {
        TsgListBoxItem* item = list->ItemByIndex(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_FLOAT_EQ(item->Position()->X(), places[i].first) << i;
        EXPECT_FLOAT_EQ(item->Position()->Y(), places[i].second) << i;
        EXPECT_FLOAT_EQ(item->Width(), cell) << i;
    }
    // The row of a (20) and b (24) is 24 high for both.
    EXPECT_FLOAT_EQ(list->ItemByIndex(0)->Height(), 24);
    EXPECT_FLOAT_EQ(list->Content()->Height(), 24 + 19 + 19);

    // As many fixed-width cells as fit, at least one.
    const float width = list->ContentLayout()->Width();
    // A fixed item width gives the viewport width divided by it, truncated, as the column count.
    // width / 2 gives 2, while width + 1 gives 0 by division and is raised to 1.
    for (float itemWidth : {30.0f, 150.0f, width / 2, width + 1}) {
        list->SetItemWidth(itemWidth);
        EXPECT_EQ(list->Columns(), std::max(1, static_cast<int>(width / itemWidth))) << itemWidth;
    }
    EXPECT_EQ(list->Columns(), 1);
    // A column count of 0 is raised to 1, just as a too-wide item width is.
    list->SetColumns(0);
    EXPECT_EQ(list->Columns(), 1);
}

// An empty list already reports index 0. Once items are added, the first becomes current and
// selected. In single selection, moving to index 2 fires one change and deselects index 0.
TEST_F(ListBox, TheFirstItemBecomesCurrentAndChangesReportTheNewItem) {
    EXPECT_EQ(list->ItemIndex(), 0);
    Items({"apple", "banana", "berry"});
    EXPECT_EQ(Current(), "apple");
    EXPECT_TRUE(list->ItemByIndex(0)->IsSelected());
    list->SetItemIndex(2);
    EXPECT_EQ(events, (std::vector<std::string>{"berry"}));
    EXPECT_FALSE(list->ItemByIndex(0)->IsSelected());
    list->SetItemIndex(-1);
    EXPECT_EQ(events.back(), "nil");
    // With no current item, the list's data is an empty string.
    EXPECT_EQ(list->GetData(), UnicodeString());
}

// Each row of the table sets the column count and start index, presses one key, and checks where
// the current item lands. Down at the last item stays on 9. Down from 8 in three columns, where
// the cell below does not exist, goes to the last item, 9.
TEST_F(ListBox, KeysMoveTheCurrentItemByRowsAndColumns) {
    Numbered(10);
    struct Step {
        uint16_t key;
        int columns, from, to;
    } steps[] = {
        {VK_END, 1, 0, 9},   {VK_HOME, 1, 9, 0}, {VK_DOWN, 1, 9, 9}, {VK_DOWN, 1, 3, 4},
        {VK_UP, 3, 1, 0},    {VK_UP, 1, 0, 0},   {VK_END, 3, 0, 7},  {VK_DOWN, 3, 8, 9},
        {VK_RIGHT, 3, 9, 9}, {VK_LEFT, 1, 4, 3},
    };
    // Columns are set before the index, so each step starts from the layout it names.
    for (const Step& s : steps) {
        list->SetColumns(s.columns);
        list->SetItemIndex(s.from);
        EXPECT_TRUE(Key(s.key)) << s.key;
        EXPECT_EQ(list->ItemIndex(), s.to) << "key " << s.key << " from " << s.from;
    }
    // Other keys pass.
    EXPECT_FALSE(Key(VK_TAB));
}

// Space on the list checks and unchecks the current row through its check box.
TEST_F(ListBox, SpaceChecksTheCurrentRow) {
    // keep holds the check item style alive for the test. The ASSERT inside the loop makes sure
    // each applied style gave its item a check box.
    std::unique_ptr<TsgObject> keep = MakeCheckItemStyle(u"testcheckitemstyle");
    list->SetShowCheckboxes(true);
    for (const char* text : {"apple", "banana"}) {
        TsgListBoxItem* item = Item(text);
        item->SetResource(u"testcheckitemstyle");
        item->ApplyResource();
        ASSERT_NE(item->Check(), nullptr);
    }
    list->SetItemIndex(1);
    TsgListBoxItem* banana = list->ItemByIndex(1);
    events.clear();

    // The first Space checks both the item and its check box. The second Space unchecks the item
    // again, and apple is never touched.
    EXPECT_TRUE(Key(VK_SPACE));
    EXPECT_TRUE(banana->IsChecked());
    EXPECT_TRUE(banana->Check()->IsChecked());
    EXPECT_FALSE(list->ItemByIndex(0)->IsChecked());
    EXPECT_TRUE(Key(VK_SPACE));
    EXPECT_FALSE(banana->IsChecked());
}

// After End, item 99 is wholly in view and item 0 is not, with the scroll bar moved off 0. Home
// brings the value back to exactly 0.
TEST_F(ListBox, MovingTheCurrentItemScrollsItIntoView) {
    Numbered(100);
    ASSERT_NE(list->VScrollBar(), nullptr);
    TsgVisualObject* viewport = list->ContentLayout();
    // Reads an item's top in viewport coordinates by going through absolute coordinates. An item
    // shows when its top is at or below 0 and its bottom is at or above the viewport height,
    // within 0.01.
    auto shows = [&](int index) {
        TsgListBoxItem* item = list->ItemByIndex(index);
        const float top = viewport->AbsoluteToLocal(item->LocalToAbsolute({0, 0})).Y;
        return top >= -0.01f && top + item->Height() <= viewport->Height() + 0.01f;
    };
    EXPECT_TRUE(shows(0));
    EXPECT_TRUE(Key(VK_END));
    EXPECT_TRUE(shows(99));
    EXPECT_FALSE(shows(0));
    EXPECT_GT(list->VScrollBar()->Value(), 0);
    EXPECT_TRUE(Key(VK_HOME));
    EXPECT_TRUE(shows(0));
    EXPECT_FLOAT_EQ(list->VScrollBar()->Value(), 0);
}

// Starting from apple, 'b' finds banana, and a second 'b' moves on to the next b item, berry.
// Typing "be" finds berry directly. Once 1001 ms pass, 'a' starts a fresh search and finds apple.
TEST_F(ListBox, TypedLettersSearchTheItemsWithinASecond) {
    Items({"apple", "banana", "berry"});
    Type('b');
    EXPECT_EQ(Current(), "banana");
    Type('b');
    EXPECT_EQ(Current(), "berry");
    Advance(1000);
    // TagString holds the typed search text, and 1000 ms of quiet is enough to empty it.
    EXPECT_TRUE(list->TagString.IsEmpty());
    list->SetItemIndex(0);
    Type('b');
    Type('e');
    EXPECT_EQ(Current(), "berry");
    Advance(1001);
    Type('a');
    EXPECT_EQ(Current(), "apple");
    Advance(1001);
    // A lone letter matching nothing leaves no search text behind.
    Type('z');
    EXPECT_TRUE(list->TagString.IsEmpty());
    EXPECT_EQ(Current(), "apple");
}

// With the anchor at 2, three Shift+Down presses move the current item to 5 and select 2 through
// 5. One Shift+Up shrinks the range to 2 through 4.
TEST_F(ListBox, MultipleSelectionByShiftAndCtrl) {
    list->SetMultiSelect(true);
    Numbered(8);
    list->SetItemIndex(2);
    for (int i = 0; i < 3; ++i)
        Key(VK_DOWN, 0, TShiftState{ssShift});
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{2, 3, 4, 5}));
    // Shift+Up shrinks the range from the same anchor.
    Key(VK_UP, 0, TShiftState{ssShift});
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{2, 3, 4}));
    // A plain key selects the target alone.
    Key(VK_HOME);
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{0}));

    // Mouse: Ctrl toggles, Shift extends from the anchor, a plain release keeps one.
    const float row = 19;
    // Rows start below a 1-unit frame, and each click lands 5 units into its row. For example,
    // index 3 gives y = 1 + 57 + 5 = 63.
    auto click = [&](int index, TShiftState shift) {
        const float y = 1 + index * row + 5;
        list->MouseDown(mbLeft, shift, 20, y);
        list->MouseUp(mbLeft, shift, 20, y);
    };
    click(3, TShiftState{ssCtrl});
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{0, 3}));
    click(3, TShiftState{ssCtrl});
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{0}));
    // A plain click on 1 sets the anchor. Shift on 4 then selects 1 through 4, and a plain click
    // on 2 leaves only 2.
    click(1, TShiftState{});
    click(4, TShiftState{ssShift});
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{1, 2, 3, 4}));
    click(2, TShiftState{});
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{2}));
    list->SelectAll();
    EXPECT_EQ(SelectedIndexes().size(), 8u);
    list->ClearSelection();
    EXPECT_TRUE(SelectedIndexes().empty());
}

// Ctrl+click takes any selected item out of the selection, the current one or another, and
// the item clicked becomes current either way.
TEST_F(ListBox, CtrlClickTakesAnySelectedItemOutOfTheSelection) {
    // SelectRange from item 0 to item 0 makes item 0 the only selected item before any clicks.
    list->SetMultiSelect(true);
    Numbered(6);
    list->SelectRange(list->ItemByIndex(0), list->ItemByIndex(0));
    auto click = [&](int index, TShiftState shift) {
        const float y = 1 + index * 19.0f + 5;
        list->MouseDown(mbLeft, shift, 20, y);
        list->MouseUp(mbLeft, shift, 20, y);
    };
    // The steps run in order, with Ctrl held throughout. Clicking 0 removes a selected item that
    // is not current, and clicking 1 removes the current one. The fifth step empties the selection
    // yet still makes 4 current, and the sixth step adds 4 back.
    const struct {
        int Index;
        std::vector<int> Selected;
        int Current;
    } steps[] = {
        {1, {0, 1}, 1}, {4, {0, 1, 4}, 4}, {0, {1, 4}, 0}, {1, {4}, 1}, {4, {}, 4}, {4, {4}, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Index);
        click(s.Index, TShiftState{ssCtrl});
        EXPECT_EQ(SelectedIndexes(), s.Selected);
        EXPECT_EQ(list->ItemIndex(), s.Current);
    }
}

// Page Down and Page Up move the current item by as many rows as the viewport shows, and stop
// at the ends; with a Shift under MultiSelect the range grows from the anchor.
TEST_F(ListBox, PageKeysMoveByTheRowsInView) {
    // The page is the number of whole 19-unit rows in the viewport, truncated; a 106-unit viewport
    // gives 5. The ASSERT keeps the page above 1 so that the steps from 0, 1 and page land on
    // different rows.
    Numbered(40);
    const int page = static_cast<int>(list->ContentLayout()->Height() / 19);
    ASSERT_GT(page, 1);
    const struct {
        uint16_t Key;
        int From, To;
    } steps[] = {
        {VK_NEXT, 0, page}, {VK_NEXT, page, 2 * page}, {VK_PRIOR, 2 * page, page}, {VK_PRIOR, 1, 0},
        {VK_PRIOR, 0, 0},   {VK_NEXT, 38, 39},         {VK_NEXT, 39, 39},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.Key) + " from " + std::to_string(s.From));
        list->SetItemIndex(s.From);
        EXPECT_TRUE(Key(s.Key));
        EXPECT_EQ(list->ItemIndex(), s.To);
        TsgListBoxItem* item = list->ItemByIndex(s.To);
        const float top = list->ContentLayout()->AbsoluteToLocal(item->LocalToAbsolute({0, 0})).Y;
        EXPECT_GE(top, -0.01f) << "in view";
        EXPECT_LE(top + 19, list->ContentLayout()->Height() + 0.01f) << "in view";
    }
    // Starting from a single selected item at 3, Shift+PageDown moves the current item to 3 +
    // page. It selects page + 1 items, and the lowest of them is 3.
    list->SetMultiSelect(true);
    list->SetItemIndex(3);
    list->SelectRange(list->ItemByIndex(3), list->ItemByIndex(3));
    Key(VK_NEXT, 0, TShiftState{ssShift});
    EXPECT_EQ(list->ItemIndex(), 3 + page);
    EXPECT_EQ(SelectedIndexes().size(), size_t(page + 1));
    EXPECT_EQ(SelectedIndexes().front(), 3);
}

// A child that is not an item takes a row of its own among the items, in child order, so it
// covers none of them; it gets no list index.
TEST_F(ListBox, AChildThatIsNotAnItemTakesARowOfItsOwn) {
    // The 30-high rectangle becomes a child of Content and is not counted by GetCount. It spans
    // the viewport width and sits at 19, pushing b down to 19 + 30 = 49; the content is 68 high.
    list->BeginUpdate();
    Item("a");
    auto* divider = new TsgRectangle(nullptr);
    divider->SetHeight(30);
    list->AddObject(divider);
    Item("b");
    list->EndUpdate();
    ASSERT_EQ(divider->Parent(), list->Content());
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_FLOAT_EQ(list->ItemByIndex(0)->Position()->Y(), 0);
    EXPECT_FLOAT_EQ(divider->Position()->Y(), 19);
    EXPECT_FLOAT_EQ(divider->Width(), list->ContentLayout()->Width());
    EXPECT_FLOAT_EQ(list->ItemByIndex(1)->Position()->Y(), 49);
    EXPECT_FLOAT_EQ(list->Content()->Height(), 19 + 30 + 19);
    // A click on the divider's row chooses nothing; one below it finds b.
    list->MouseDown(mbLeft, TShiftState{ssLeft}, 20, 1 + 19 + 10);
    list->MouseUp(mbLeft, TShiftState{}, 20, 1 + 19 + 10);
    EXPECT_EQ(Current(), "a");
    list->MouseDown(mbLeft, TShiftState{ssLeft}, 20, 1 + 49 + 5);
    list->MouseUp(mbLeft, TShiftState{}, 20, 1 + 49 + 5);
    EXPECT_EQ(Current(), "b");
}

// The mouse picks 1. Dragging then reaches 2 but not the disabled 3. After the release, moving
// without the button held changes nothing. OnChange fires once per change, giving {"1", "2"}.
TEST_F(ListBox, SingleSelectionFollowsTheMouseAndSkipsDisabledItems) {
    Numbered(5);
    list->ItemByIndex(3)->SetEnabled(false);
    list->MouseDown(mbLeft, TShiftState{ssLeft}, 20, 1 + 19 + 5);
    EXPECT_EQ(list->ItemIndex(), 1);
    // Dragging with the button held moves the current item, but not onto a disabled one.
    list->MouseMove(TShiftState{ssLeft}, 20, 1 + 2 * 19 + 5, 0, 19);
    EXPECT_EQ(list->ItemIndex(), 2);
    list->MouseMove(TShiftState{ssLeft}, 20, 1 + 3 * 19 + 5, 0, 19);
    EXPECT_EQ(list->ItemIndex(), 2);
    list->MouseUp(mbLeft, TShiftState{}, 20, 1 + 3 * 19 + 5);
    list->MouseMove(TShiftState{}, 20, 1 + 4 * 19 + 5, 0, 19);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{2}));
    EXPECT_EQ(events, (std::vector<std::string>{"1", "2"}));
}

TEST_F(ListBox, SortingOrdersByTextOrByOnCompare) {
    Items({"pear", "Apple", "fig"});
    list->SetSorted(true);
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(AnsiString(list->ItemByIndex(i)->Text()).c_str());
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "fig", "pear"}));

    // Returns a negative, zero or positive difference of text lengths. fig (3), pear (4) and Apple
    // (5) sort into that order.
    struct ByLength {
        int Compare(TsgListBoxItem* A, TsgListBoxItem* B) {
            return A->Text().Length() - B->Text().Length();
        }
    } byLength;
    list->OnCompare = TOnCompareListBoxItemEvent::Bind<&ByLength::Compare>(&byLength);
    // Sorted is switched off and back on so that a sort is asked for while the length comparer is
    // bound.
    list->SetSorted(false);
    list->SetSorted(true);
    EXPECT_EQ(AnsiString(list->ItemByIndex(0)->Text()), AnsiString("fig"));
    EXPECT_EQ(AnsiString(list->ItemByIndex(2)->Text()), AnsiString("Apple"));
    // byLength lives on this test's stack, so the binding is cleared before the test returns.
    list->OnCompare = TOnCompareListBoxItemEvent();
}

// Removing the current last item leaves 4 items and pulls the index in to 3. Deleting item 3
// directly moves the index to 2 as well.
TEST_F(ListBox, ClearingEndsWithoutACurrentItemAndRemovingKeepsTheIndexInside) {
    Numbered(5);
    list->SetItemIndex(4);
    list->RemoveItem(list->ItemByIndex(4));
    EXPECT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list->ItemIndex(), 3);
    delete list->ItemByIndex(3);
    EXPECT_EQ(list->ItemIndex(), 2);

    // Clear ends with no items, index -1, no selected item and the scroll back at 0. It reports
    // one change as "nil", whereas a list that was never filled reports index 0.
    list->SetItemIndex(0);
    events.clear();
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Selected(), nullptr);
    EXPECT_EQ(list->ScrollPosition().Y, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"nil"}));
    // Keys on an empty list do nothing.
    EXPECT_FALSE(Key(VK_END));
}

TEST_F(ListBox, ALongListPaintsAndStylesOnlyTheRowsItShows) {
    // The unique_ptr keeps the item style alive while items refer to it by name.
    auto itemStyle = std::make_unique<TsgRectangle>(nullptr);
    itemStyle->SetResourceName(u"testlistitemstyle");
    itemStyle->SetBounds(0, 0, 100, 19);
    list->BeginUpdate();
    for (int i = 0; i < 5000; ++i) {
        TsgListBoxItem* item = Item(std::to_string(i).c_str());
        item->SetResource(u"testlistitemstyle");
    }
    list->EndUpdate();
    // The whole scene is invalidated so the first paint covers every visible row.
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    // Counts items that hold a style clone after painting. Only rows near the top should have one;
    // item 0 must, since it shows.
    int styled = 0;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->ItemByIndex(i)->StyleClone())
            ++styled;
    // About six rows show in the 106-unit viewport.
    EXPECT_GT(styled, 0);
    EXPECT_LT(styled, 20);
    EXPECT_NE(list->ItemByIndex(0)->StyleClone(), nullptr);

    // After scrolling to the end and painting, the last row has a style, while a row in the
    // middle, never shown, still has none.
    Key(VK_END);
    scene.PaintScene(0xFFFFFFFF);
    EXPECT_NE(list->ItemByIndex(4999)->StyleClone(), nullptr);
    EXPECT_EQ(list->ItemByIndex(2500)->StyleClone(), nullptr);
}

// Scrolled to its end, a long list still finds the row under a click at its top.
TEST_F(ListBox, AClickAtTheTopOfALongListScrolledToItsEndFindsItsRow) {
    list->BeginUpdate();
    for (int i = 0; i < 5000; ++i)
        Item(std::to_string(i).c_str());
    list->EndUpdate();
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    Key(VK_END);
    scene.PaintScene(0xFFFFFFFF);
    // The middle of the first row wholly in view, below the 1-unit frame.
    const float value = list->VScrollBar()->Value();
    const int top = static_cast<int>(std::ceil(value / 19));
    const float y = 1 + top * 19.0f - value + 9.5f;
    list->MouseDown(mbLeft, TShiftState{ssLeft}, 20, y);
    list->MouseUp(mbLeft, TShiftState{ssLeft}, 20, y);
    // The current item is 4999 after End, so a top below 4999 means the click really moved the
    // current item.
    EXPECT_LT(top, 4999);
    EXPECT_EQ(list->ItemIndex(), top);
}

// Rows of a text and a small hit-testable mark at (2, 2).
std::unique_ptr<TsgObject> MarkedRowStyle() {
    // Root and text have no hit testing, and root has no fill or stroke. The mark is therefore
    // what a point over it finds, and the returned pointer owns the whole tree.
    auto* root = new TsgRectangle(nullptr);
    root->SetResourceName(u"testmarkedrowstyle");
    root->SetBounds(0, 0, 100, 19);
    root->Fill()->SetStyle(sgBrushNone);
    root->Stroke()->SetStyle(sgBrushNone);
    root->SetHitTest(false);
    auto* text = new TsgText(nullptr);
    text->SetResourceName(u"text");
    text->SetAlign(vaClient);
    text->SetHitTest(false);
    text->Fill()->SetSolidColor(0xFF1F2328);
    root->AddObject(text);
    auto* mark = new TsgRectangle(nullptr);
    mark->SetResourceName(u"mark");
    // An 8 by 8 mark at (2, 2) covers the row point (6, 6) that the scrolling test probes.
    mark->SetBounds(2, 2, 8, 8);
    mark->Fill()->SetSolidColor(0xFF2050C0);
    root->AddObject(mark);
    return std::unique_ptr<TsgObject>(root);
}

// Scrolled page by page, painted and hit-tested at every step, a long list shows exactly what
// the same list shows scrolled there at once, and a point finds the part of the row under it:
// no row keeps a place worked out for an earlier page.
TEST_F(ListBox, ALongListScrolledPageByPageShowsAndHitsWhatItDoesScrolledThereAtOnce) {
    // Holds the row style for both lists in this test.
    auto rowStyle = MarkedRowStyle();
    auto fill = [](TsgListBox* l) {
        l->BeginUpdate();
        for (int i = 0; i < 3000; ++i) {
            auto* item = new TsgListBoxItem(nullptr);
            item->SetText(UnicodeString::FromUtf8("row " + std::to_string(i)));
            l->AddObject(item);
            item->SetResource(u"testmarkedrowstyle");
        }
        l->EndUpdate();
    };
    fill(list);
    // A second list, identical and in its own scene, is scrolled once straight to the final value
    // and painted whole.
    TsgOffscreenScene other{nullptr, 400, 400};
    auto* direct = new TsgListBox(nullptr);
    direct->SetResource(u"testlistboxstyle");
    direct->SetAnimated(false);
    other.AddObject(direct);
    direct->SetBounds(0, 0, 200, 120);
    direct->ApplyResource();
    fill(direct);

    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    // Each step scrolls exactly one viewport height further and paints, so after 25 steps both
    // lists stand at the same value.
    const float page = list->ContentLayout()->Height();
    constexpr int kPages = 25;
    for (int p = 1; p <= kPages; ++p) {
        list->VScrollBar()->SetValue(p * page);
        scene.PaintScene(0xFFFFFFFF);
        // The mark of the first row wholly in view.
        const float value = list->VScrollBar()->Value();
        // As in the click test, this is the first row whose top is at or below the scroll value;
        // point (6, 6) of it lies inside its mark.
        const int top = static_cast<int>(std::ceil(value / 19));
        TsgListBoxItem* row = list->ItemByIndex(top);
        ASSERT_NE(row, nullptr);
        const TsgPoint at = row->LocalToAbsolute({6, 6});
        TsgVisualObject* hit = list->ObjectByPoint(at.X, at.Y);
        ASSERT_NE(hit, nullptr) << p;
        EXPECT_EQ(hit->ResourceName(), UnicodeString(u"mark")) << p;
        // Walking up the parents from the hit object must reach this row. That proves the mark
        // found belongs to the row under the point, not to a row placed elsewhere.
        TsgObject* owner = hit->Parent();
        while (owner && owner != row)
            owner = owner->Parent();
        EXPECT_EQ(owner, row) << p;
    }
    direct->VScrollBar()->SetValue(kPages * page);
    other.InvalidateAll();
    other.PaintScene(0xFFFFFFFF);
    const TsgCanvas& a = *scene.Canvas();
    const TsgCanvas& b = *other.Canvas();
    // Canvas sizes are checked before n elements of each buffer are compared, so the comparison
    // stays inside both buffers.
    ASSERT_EQ(a.Width() * a.Height(), b.Width() * b.Height());
    const size_t n = size_t(a.Width()) * size_t(a.Height());
    EXPECT_TRUE(std::equal(a.BufferBits(), a.BufferBits() + n, b.BufferBits()));
    delete direct;
}

// A shown list whose rows are laid out again (taller, sorted, in two columns, below a taller row)
// shows, painted only where the scene was told of changes, what the same list shows painted whole.
TEST_F(ListBox, RowsLaidOutAgainAreRepaintedWhereTheyMoved) {
    // For each change, one list is painted, changed and repainted only where invalidated. A twin
    // is changed first and then painted whole. Equal buffers show that the change invalidated
    // every place its rows left and reached.
    auto rowStyle = MarkedRowStyle();
    auto row = [](TsgListBox* l, const char* text) {
        auto* item = new TsgListBoxItem(nullptr);
        item->SetText(UnicodeString(text));
        item->SetResource(u"testmarkedrowstyle");
        l->AddObject(item);
        return item;
    };
    auto fill = [&](TsgListBox* l) {
        l->BeginUpdate();
        for (const char* t : {"one", "two", "three", "four"})
            row(l, t);
        l->EndUpdate();
    };
    // The name labels the trace, and apply runs the same change on both lists.
    struct Change {
        const char* name;
        std::function<void(TsgListBox*)> apply;
    };
    const Change changes[] = {
        {"taller rows", [](TsgListBox* l) { l->SetItemHeight(30); }},
        {"sorted", [](TsgListBox* l) { l->SetSorted(true); }},
        {"two columns", [](TsgListBox* l) { l->SetColumns(2); }},
        {"a taller first row", [](TsgListBox* l) { l->ItemByIndex(0)->SetHeight(40); }},
    };
    // Returns ownership of a filled list. Inside the loop the list is declared after its scene, so
    // it is destroyed before the scene.
    auto shownList = [&](TsgOffscreenScene& S) {
        auto* l = new TsgListBox(nullptr);
        l->SetResource(u"testlistboxstyle");
        l->SetAnimated(false);
        S.AddObject(l);
        l->SetBounds(0, 0, 200, 120);
        l->ApplyResource();
        fill(l);
        return std::unique_ptr<TsgListBox>(l);
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Painted, changed, and painted again only where the scene was told of changes.
        TsgOffscreenScene told{nullptr, 400, 400};
        auto changed = shownList(told);
        told.InvalidateAll();
        told.PaintScene(0xFFFFFFFF);
        change.apply(changed.get());
        told.PaintScene(0xFFFFFFFF);
        // Changed, then painted whole.
        TsgOffscreenScene whole{nullptr, 400, 400};
        auto same = shownList(whole);
        change.apply(same.get());
        whole.InvalidateAll();
        whole.PaintScene(0xFFFFFFFF);
        const TsgCanvas& a = *told.Canvas();
        const TsgCanvas& b = *whole.Canvas();
        ASSERT_EQ(a.Width() * a.Height(), b.Width() * b.Height());
        const size_t n = size_t(a.Width()) * size_t(a.Height());
        EXPECT_TRUE(std::equal(a.BufferBits(), a.BufferBits() + n, b.BufferBits()));
    }
}

// Every list control takes a binding from its form's stream: its current text goes to the
// controls bound to it, and the text of its source becomes its current item's.
TEST(ListBinding, TheCurrentTextFlowsBothWaysAlongABindingReadFromTheStream) {
    RegisterSgSceneUnit();
    RegisterSgControlsUnit();
    RegisterSgListBoxUnit();
    struct Kind {
        const char* name;
        bool strings;
    };
    for (const Kind kind : {Kind{"TsgListBox", false}, Kind{"TsgComboBox", false},
                            Kind{"TsgStringListBox", true}, Kind{"TsgStringComboBox", true},
                            Kind{"TsgHudListBox", false}, Kind{"TsgHudStringComboBox", true}}) {
        SCOPED_TRACE(kind.name);
        // String kinds get an Items.strings block. Other kinds get numbered item objects, so names
        // stay unique within the form. For example, items("SourceItem", {"a"}) yields "object
        // SourceItem1: TsgListBoxItem" with Text = 'a'.
        auto items = [&](const char* prefix, std::initializer_list<const char*> texts) {
            std::string out;
            if (kind.strings) {
                out = "        Items.strings = (";
                for (const char* t : texts)
                    out += std::string("\n          '") + t + "'";
                return out + ")\n";
            }
            int n = 0;
            for (const char* t : texts)
                out += std::string("        object ") + prefix + std::to_string(++n) +
                       ": TsgListBoxItem\n          Text = '" + t + "'\n        end\n";
            return out;
        };
        const std::string text = std::string("object BindingForm: TForm\n"
                                             "  object Scene1: TsgScene\n"
                                             "    object Root1: TsgVisualObject\n"
                                             "      object Source1: ") +
                                 kind.name + "\n" + items("SourceItem", {"a", "b", "c"}) +
                                 "      end\n"
                                 "      object Shown1: TsgLabel\n"
                                 "        BindingSource = Source1\n"
                                 "      end\n"
                                 "      object Typed1: TsgLabel\n"
                                 "        Text = 'typed'\n"
                                 "      end\n"
                                 "      object Follower1: " +
                                 kind.name + "\n        BindingSource = Typed1\n" +
                                 items("FollowerItem", {"x", "y"}) +
                                 "      end\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n";
        // The form is read from the text, and each control is found by its component name.
        const auto form = testsupport::ReadComponentText<TForm>(AnsiString(text.c_str()));
        auto* source = dynamic_cast<TsgControl*>(form->FindComponent("Source1"));
        auto* shown = dynamic_cast<TsgLabel*>(form->FindComponent("Shown1"));
        auto* typed = dynamic_cast<TsgLabel*>(form->FindComponent("Typed1"));
        auto* follower = dynamic_cast<TsgControl*>(form->FindComponent("Follower1"));
        ASSERT_TRUE(source && shown && typed && follower);
        ASSERT_EQ(shown->BindingSource(), source);
        ASSERT_EQ(follower->BindingSource(), typed);

        // Counting numbers the items, as the first layout would.
        if (auto* list = dynamic_cast<TsgListBox*>(source)) {
            list->GetCount();
            list->SetItemIndex(2);
        } else {
            auto* combo = static_cast<TsgComboBox*>(source);
            combo->GetCount();
            combo->SetItemIndex(2);
        }
        EXPECT_EQ(AnsiString(shown->Text()).str(), "c");

        // Pushes Typed1's text to the objects bound to it, so the follower's current item takes
        // "typed" as its text.
        typed->ToBindingObjects();
        EXPECT_EQ(AnsiString(follower->GetData()).str(), "typed");
    }
}

} // namespace
