// A tab control of three pages in a real (offscreen) form, driven by pushed SDL events: a left
// click on a header shows its page, other buttons do not, Enter on the default button steps to
// the next page the way the installer's wizard does, and a hidden header gives up its number.
#include "ScrollStyleTrees.h"

#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_layout.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/core/Sg_scene.h"

#include "support/SceneWindowTest.h"

#include <memory>
#include <vector>

void RegisterSgObjectsUnit();
void RegisterSgLayoutsUnit();

namespace {

// The control style is 200 square, and its client-aligned 'background' part has left and right
// margins of 5. The full-size width case depends on those margins.
std::unique_ptr<TsgObject> MakeTabStyle() {
    auto* root = new TsgRectangle(nullptr);
    root->SetResourceName(u"windowtabstyle");
    root->SetBounds(0, 0, 200, 200);
    root->SetHitTest(false);
    auto* background = new TsgRectangle(nullptr);
    background->SetResourceName(u"background");
    background->SetAlign(vaClient);
    background->SetHitTest(false);
    background->Margins()->SetLeft(5);
    background->Margins()->SetRight(5);
    root->AddObject(background);
    return std::unique_ptr<TsgObject>(root);
}

// The header style is 80 by 20 with a 'text' part. The strip layout and the click coordinates
// below follow from these sizes, and the next button reuses this style.
std::unique_ptr<TsgObject> MakeTabItemStyle() {
    auto* root = new TsgRectangle(nullptr);
    root->SetResourceName(u"windowtabitemstyle");
    root->SetBounds(0, 0, 80, 20);
    root->SetHitTest(false);
    auto* text = new TsgText(nullptr);
    text->SetResourceName(u"text");
    text->SetAlign(vaClient);
    text->SetHitTest(false);
    root->AddObject(text);
    return std::unique_ptr<TsgObject>(root);
}

class TabControlWindow : public testsupport::TSceneWindowTest {
protected:
    void SetUp() override {
        RegisterSgSceneUnit();
        RegisterSgObjectsUnit();
        RegisterSgLayoutsUnit();
        RegisterScrollTestUnits();
        RegisterSgTabControlUnit();
        PumpEachInput = true;
        // The styles are kept in fixture members for the whole test. The controls refer to them
        // only by their resource names.
        tabStyle = MakeTabStyle();
        itemStyle = MakeTabItemStyle();
        OpenWindow({.Width = 400, .Height = 260});
        // The scene's first object fills it; the controls sit on it.
        auto* root = AddRoot<TsgLayout>();
        tabs = new TsgTabControl(nullptr);
        tabs->SetResource(u"windowtabstyle");
        root->AddObject(tabs);
        tabs->SetBounds(0, 0, 300, 200);
        for (int i = 0; i < 3; ++i) {
            auto* item = new TsgTabItem(nullptr);
            item->SetResource(u"windowtabitemstyle");
            item->SetText(UnicodeString(u"Page"));
            auto* page = new TsgLayout(nullptr);
            // Each page is added to the control and linked to its header before the header itself
            // is added.
            tabs->AddObject(page);
            item->SetLayout(page);
            tabs->AddObject(item);
            items.push_back(item);
            pages.push_back(page);
        }
        // OnChange is bound only after this first selection, so the change count starts at zero.
        tabs->SetItemIndex(0);
        tabs->OnChange = TNotifyEvent::Bind<&TabControlWindow::Changed>(this);
        next = new TsgButton(nullptr);
        next->SetResource(u"windowtabitemstyle");
        // As the default button it receives Enter, and NextPage then steps the item index by one.
        next->SetDefault(true);
        next->EditEvents().OnClick = TNotifyEvent::Bind<&TabControlWindow::NextPage>(this);
        root->AddObject(next);
        next->SetBounds(300, 220, 80, 24);
        ShowWindow();
    }
    void Changed(TObject*) { ++changes; }
    // No upper bound is applied here. The tests press Enter only twice starting from page 0.
    void NextPage(TObject*) { tabs->SetItemIndex(tabs->ItemIndex() + 1); }
    // The index of the one visible page, -1 when none or several are visible.
    int ShownPage() const {
        int shown = -1;
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->Visible()) {
                // A second visible page makes the answer -1, the same as when no page is visible.
                if (shown >= 0)
                    return -1;
                shown = static_cast<int>(i);
            }
        return shown;
    }

    std::unique_ptr<TsgObject> tabStyle, itemStyle;
    TsgTabControl* tabs = nullptr;
    TsgButton* next = nullptr;
    std::vector<TsgTabItem*> items;
    std::vector<TsgLayout*> pages;
    int changes = 0;
};

TEST_F(TabControlWindow, HeadersAndPagesAreLaidOutBelowTheStrip) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->Index(), i);
        // Headers 80 wide sit side by side at x 0, 80 and 160.
        EXPECT_FLOAT_EQ(items[i]->Position()->X(), 80.0f * i);
        EXPECT_FLOAT_EQ(items[i]->Height(), 20);
    }
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_TRUE(items[0]->IsSelected());
    // Pages start below the 20-high strip and fill the rest of the height: 200 - 20 = 180.
    EXPECT_FLOAT_EQ(pages[0]->Position()->Y(), 20);
    EXPECT_FLOAT_EQ(pages[0]->Height(), 180);
    EXPECT_FLOAT_EQ(pages[0]->Width(), 300);
    ASSERT_NE(tabs->StyleClone(), nullptr);
    EXPECT_NE(tabs->Background(), nullptr);
    auto* style = tabs->StyleClone()->Visual();
    EXPECT_FLOAT_EQ(style->Position()->Y(), 20);
    EXPECT_FLOAT_EQ(style->Height(), 180);
    ASSERT_NE(items[1]->TextPart(), nullptr);
    EXPECT_EQ(items[1]->TextPart()->Text(), UnicodeString(u"Page"));
}

TEST_F(TabControlWindow, LeftClickOnAHeaderShowsItsPageOtherButtonsDoNot) {
    // x 170 falls inside the third header (160 to 240), and y 10 is inside the strip.
    Click(170, 10);
    EXPECT_EQ(tabs->ItemIndex(), 2);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_TRUE(items[2]->IsSelected());
    EXPECT_FALSE(items[0]->IsSelected());
    EXPECT_EQ(changes, 1);
    // The same header again changes nothing and reports nothing.
    Click(170, 10);
    EXPECT_EQ(changes, 1);
    for (Uint8 button : {Uint8(SDL_BUTTON_RIGHT), Uint8(SDL_BUTTON_MIDDLE)}) {
        // x 90 is over the second header, and neither the right nor the middle button may select
        // it.
        Click(90, 10, 1, button);
        EXPECT_EQ(tabs->ItemIndex(), 2) << int(button);
    }
    // Going back to the first header is the second reported change.
    Click(10, 10);
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(TabControlWindow, KeysMoveThePagesOnlyThroughTheDefaultButton) {
    // The control has no keys of its own: arrows over it leave the page alone.
    Click(10, 10);
    // The right arrow leaves the index at 0. Enter reaches the default button and advances one
    // page with each press.
    Key(SDLK_RIGHT);
    EXPECT_EQ(tabs->ItemIndex(), 0);
    Key(SDLK_RETURN);
    EXPECT_EQ(tabs->ItemIndex(), 1);
    EXPECT_EQ(ShownPage(), 1);
    Key(SDLK_RETURN);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_TRUE(items[2]->IsSelected());
    EXPECT_FALSE(items[1]->IsSelected());
}

TEST_F(TabControlWindow, AHiddenHeaderAnswersMinusOneAndItsPageGoes) {
    tabs->SetItemIndex(1);
    // Hiding the selected header renumbers the visible ones. The item index stays 1, which now
    // names the third header, so the third page shows.
    items[1]->SetVisible(false);
    tabs->Realign();
    EXPECT_EQ(items[0]->Index(), 0);
    EXPECT_EQ(items[1]->Index(), -1);
    EXPECT_EQ(items[2]->Index(), 1);
    // Index 1 now belongs to the third header; the hidden one no longer answers to it.
    EXPECT_EQ(tabs->TabItem(1), items[2]);
    EXPECT_EQ(tabs->TabItem(-1), nullptr);
    EXPECT_EQ(ShownPage(), 2);
    // The third header moves into the hidden one's slot at x 80.
    EXPECT_FLOAT_EQ(items[2]->Position()->X(), 80);
    // Clicking where the hidden header was reaches the one that moved in.
    Click(10, 10);
    // x 10 selects index 0, then x 90 hits the header that moved in, giving index 1 again.
    Click(90, 10);
    EXPECT_EQ(tabs->ItemIndex(), 1);
    EXPECT_EQ(ShownPage(), 2);
    Run();
}

TEST_F(TabControlWindow, MinusOneHidesEveryPageAndSelectsNoHeader) {
    // -1 is taken as a valid index that means no selection.
    tabs->SetItemIndex(-1);
    EXPECT_EQ(ShownPage(), -1);
    for (TsgLayout* page : pages)
        EXPECT_FALSE(page->Visible());
    for (TsgTabItem* item : items)
        EXPECT_FALSE(item->IsSelected());
    tabs->Repaint();
    Run();
}

// heights are the headers' own heights before the realign. An itemHeight of 0 leaves the strip
// height to the tallest header.
struct StripCase {
    float heights[3];
    float itemHeight;
    bool fullSize;
    float expectHeader;
    float expectWidth;
};

TEST_F(TabControlWindow, HeaderHeightAndFullSizeWidths) {
    const StripCase cases[] = {
        {{20, 24, 20}, 0, false, 24, 80},
        {{20, 24, 20}, 30, false, 30, 80},
        // 300 less the background's margins of 5 and 5, shared by three.
        {{20, 20, 20}, 0, true, 20, 290.0f / 3},
    };
    for (const StripCase& c : cases) {
        for (int i = 0; i < 3; ++i)
            items[i]->SetHeight(c.heights[i]);
        tabs->SetItemHeight(c.itemHeight);
        tabs->SetFullSize(c.fullSize);
        tabs->Realign();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(items[i]->Height(), c.expectHeader) << i;
            EXPECT_FLOAT_EQ(items[i]->Width(), c.expectWidth) << i;
            // Headers are contiguous, so each one starts at its index times the common width.
            EXPECT_FLOAT_EQ(items[i]->Position()->X(), c.expectWidth * i) << i;
        }
        ASSERT_NE(tabs->StyleClone(), nullptr);
        // The control's style clone starts right below the strip, whatever height the strip has.
        EXPECT_FLOAT_EQ(tabs->StyleClone()->Visual()->Position()->Y(), c.expectHeader);
    }
}

TEST_F(TabControlWindow, FreeingAPageLeavesItsHeaderWithoutOne) {
    // The page is deleted directly, not through the control. The header's Layout must clear
    // itself, and the vector entry is erased so that pages[1] is now the third page.
    delete pages[1];
    pages.erase(pages.begin() + 1);
    EXPECT_EQ(items[1]->Layout(), nullptr);
    tabs->SetItemIndex(1);
    // Selecting the header that has no page hides the remaining pages and shows none.
    EXPECT_FALSE(pages[0]->Visible());
    EXPECT_FALSE(pages[1]->Visible());
    tabs->Repaint();
    Run();
}

} // namespace
