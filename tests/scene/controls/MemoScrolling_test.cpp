// The memo as the default sheet styles it, with its scroll bars and the real text measure: taking
// the focus leaves the view where it was, a click that brings the focus places the caret under
// the pointer, paragraphs far wider than any screen are still wrapped or scrolled, and the
// selection is painted wherever the memo reaches.
#include "DefaultSheetPixels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A headless scene that moves the focus as a window's scene does: the old object loses it and
// the new one enters it.
class FocusingScene : public TsgOffscreenScene {
public:
    FocusingScene(int W, int H) : TsgOffscreenScene(nullptr, W, H) {}
    void SetFocused(TsgVisualObject* Value) override {
        TsgVisualObject* old = GetFocused();
        if (old == Value)
            return;
        TsgOffscreenScene::SetFocused(Value);
        if (old)
            old->KillFocus();
        if (Value)
            Value->EnterFocus();
    }
};

class MemoScrolling : public testing::Test {
protected:
    void SetUp() override {
        sheetrender::UseDefaultSheet();
        memo = new TsgMemo(&scene);
        scene.AddObject(memo);
        memo->SetBounds(10, 10, 300, 200);
        rangetest::ApplyStyles(memo);
    }
    void TearDown() override {
        scene.RemoveObject(memo);
        delete memo;
        FreeDefaultStyles();
    }
    static UnicodeString NumberedLines(int N) {
        std::u16string text;
        for (int i = 1; i <= N; ++i) {
            const std::string line = "Line " + std::to_string(i);
            text.append(line.begin(), line.end());
            if (i < N)
                text += u"\r\n";
        }
        return UnicodeString(text);
    }
    float VValue() const { return memo->VScrollBar() ? memo->VScrollBar()->Value() : -1; }

    FocusingScene scene{400, 300};
    TsgMemo* memo = nullptr;
};

TEST_F(MemoScrolling, TakingTheFocusDoesNotScroll) {
    memo->SetText(NumberedLines(200));
    ASSERT_NE(memo->VScrollBar(), nullptr);
    ASSERT_TRUE(memo->VScrollBar()->Visible());
    memo->SetFocus();
    ASSERT_TRUE(memo->IsFocused());
    EXPECT_EQ(memo->SelLength(), memo->Text().Length()) << "focus selects all";
    EXPECT_FLOAT_EQ(VValue(), 0);
}

// The same sideways: the caret that select-all puts at the end of a line far wider than the
// viewport does not drag the view there, neither at once nor when the memo is laid out and
// painted next; the first line's text stays where the user saw it.
TEST_F(MemoScrolling, TakingTheFocusDoesNotScrollSideways) {
    UnicodeString text = NumberedLines(200);
    text += UnicodeString(std::u16string(400, u'W'));
    memo->SetWordWrap(false);
    memo->SetText(text);
    ASSERT_NE(memo->HScrollBar(), nullptr);
    ASSERT_TRUE(memo->HScrollBar()->Visible());
    memo->SetFocus();
    ASSERT_TRUE(memo->IsFocused());
    EXPECT_EQ(memo->SelLength(), memo->Text().Length()) << "focus selects all";
    EXPECT_FLOAT_EQ(memo->HScrollBar()->Value(), 0);
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    EXPECT_FLOAT_EQ(memo->HScrollBar()->Value(), 0);
    EXPECT_FLOAT_EQ(VValue(), 0);
    sheetrender::Keep(scene, "memo_focus_sideways");
    const TsgRect content = memo->ContentRect();
    const TsgRect firstLine{10 + content.Left, 10 + content.Top, 10 + content.Left + 40,
                            10 + content.Top + memo->GetLineHeight()};
    EXPECT_GT(sheetrender::CountNear(scene, firstLine, memo->FontFill()->SolidColor(), 0x60), 5)
        << "the start of the first line is still in view";
}

// A click on the third line of an unfocused memo focuses it and puts the caret there, so what is
// typed next lands on that line.
TEST_F(MemoScrolling, AClickThatFocusesPlacesTheCaretUnderThePointer) {
    memo->SetText(NumberedLines(200));
    const TsgRect content = memo->ContentRect();
    const float y = content.Top + memo->GetLineHeight() * 2.5f;
    const float x = content.Left + 2;
    memo->MouseDown(mbLeft, TShiftState{ssLeft}, x, y);
    memo->MouseUp(mbLeft, TShiftState{}, x, y);
    ASSERT_TRUE(memo->IsFocused());
    EXPECT_EQ(memo->CaretPosition(), (TCaretPosition{2, 0}));
    EXPECT_FLOAT_EQ(VValue(), 0);
    uint16_t key = 0;
    char16_t ch = u'#';
    memo->KeyDown(key, ch, TShiftState{});
    EXPECT_EQ(memo->GetLine(2).ToUtf8(), "#Line 3");
    EXPECT_EQ(memo->GetLine(189).ToUtf8(), "Line 190");
}

// A paragraph of 450,000 characters (millions of pixels wide) is cut into display lines no
// wider than the viewport, and an edit in its middle leaves the same lines a fresh layout gives.
TEST_F(MemoScrolling, AVeryLongParagraphIsStillWrapped) {
    std::u16string text;
    for (int i = 0; i < 90000; ++i)
        text += u"word ";
    memo->SetWordWrap(true);
    memo->SetText(UnicodeString(text));
    const float width = memo->ContentRect().Right - memo->ContentRect().Left;
    ASSERT_GT(memo->GetLineCount(), 1000);
    for (int line : {0, 1, memo->GetLineCount() / 2, memo->GetLineCount() - 2})
        EXPECT_LE(memo->GetLineWidth(line), width) << line;
    const TsgMemo* fresh = nullptr;
    const TCaretPosition middle{memo->GetLineCount() / 2, 2};
    memo->InsertAfter(middle, u"inserted words here ", {});
    memo->DeleteFrom({memo->GetLineCount() / 3, 1}, 7, {});
    TsgMemo other(nullptr);
    scene.AddObject(&other);
    other.SetBounds(10, 10, 300, 200);
    rangetest::ApplyStyles(&other);
    other.SetWordWrap(true);
    other.SetText(memo->Text());
    fresh = &other;
    EXPECT_TRUE(fresh->LinesBegs() == memo->LinesBegs());
    scene.RemoveObject(&other);
}

// Without wrapping, such a paragraph is one display line that the horizontal bar scrolls.
TEST_F(MemoScrolling, AVeryLongLineGetsTheHorizontalBar) {
    std::u16string text(450000, u'w');
    memo->SetWordWrap(false);
    memo->SetText(UnicodeString(text));
    ASSERT_EQ(memo->GetLineCount(), 1);
    ASSERT_NE(memo->HScrollBar(), nullptr);
    EXPECT_TRUE(memo->HScrollBar()->Visible());
    EXPECT_GT(memo->GetLineWidth(0), 450000.0f);
}

// A paragraph of five million characters (beyond where the drawing layer's units overflow) gets
// the horizontal bar, and wherever it is scrolled the line shows as much text as at its start.
TEST_F(MemoScrolling, AHugeLineIsDrawnWhereverItIsScrolled) {
    std::u16string text;
    for (int i = 0; i < 5000000 / 5; ++i)
        text += u"word ";
    memo->SetWordWrap(false);
    memo->SetAutoSelect(false);
    memo->SetText(UnicodeString(text));
    ASSERT_NE(memo->HScrollBar(), nullptr);
    EXPECT_TRUE(memo->HScrollBar()->Visible());
    memo->SetFocus();
    const TsgRect content = memo->ContentRect();
    const TsgRect band{10 + content.Left, 10 + content.Top, 10 + content.Right,
                       10 + content.Top + memo->GetLineHeight()};
    const uint32_t ink = memo->FontFill()->SolidColor();
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    const int atStart = sheetrender::CountNear(scene, band, ink, 0x60);
    ASSERT_GT(atStart, 100);
    for (int at : {2500000, 4999990}) {
        memo->SetCaretPosition({0, at});
        ASSERT_GT(memo->HScrollBar()->Value(), 1000000.0f);
        scene.InvalidateAll();
        scene.PaintScene(0xFFFFFFFF);
        sheetrender::Keep(scene, "memo_huge_line_" + std::to_string(at));
        const int shown = sheetrender::CountNear(scene, band, ink, 0x60);
        EXPECT_GT(shown, atStart * 2 / 3) << at;
        EXPECT_LT(shown, atStart * 4 / 3) << at;
    }
}

// The selection of a wide memo is painted across all of it, not only its first 1000 units.
TEST_F(MemoScrolling, TheSelectionIsPaintedAcrossAWideMemo) {
    FocusingScene wide{1400, 120};
    auto* m = new TsgMemo(&wide);
    wide.AddObject(m);
    m->SetBounds(10, 10, 1360, 80);
    rangetest::ApplyStyles(m);
    m->SetText(UnicodeString(std::u16string(300, u'M')));
    m->SetFocus();
    ASSERT_EQ(m->SelLength(), 300);
    wide.PaintScene(0xFFFFFFFF);
    sheetrender::Keep(wide, "memo_wide_selection");
    const uint32_t selection = m->SelectionFill()->SolidColor();
    const TsgRect line{1100, 10 + m->ContentRect().Top, 1300,
                       10 + m->ContentRect().Top + m->GetLineHeight()};
    EXPECT_GT(sheetrender::CountNear(wide, line, selection), 200);
    wide.RemoveObject(m);
    delete m;
}

} // namespace
