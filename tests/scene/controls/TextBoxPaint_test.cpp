// The text boxes as the default sheet draws them: selected text stays readable on the sheet's
// opaque selection colour, in every box that paints a selection.
#include "DefaultSheetPixels.h"
#include "HeadlessTextBox.h"
#include "scene/core/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using sheetrender::CountNear;
using sheetrender::Keep;

class TextBoxPaint : public testing::Test {
protected:
    void SetUp() override { sheetrender::UseDefaultSheet(); }
    void TearDown() override { FreeDefaultStyles(); }
};

// Focusing selects all. Inside the selection rectangle the glyphs must show in the text colour;
// before they were covered by the selection fill.
TEST_F(TextBoxPaint, SelectedTextKeepsItsGlyphsOverTheSelection) {
    const struct {
        const char* Name;
        std::function<TsgTextBox*(TComponent*)> Make;
    } cases[] = {
        {"textbox", [](TComponent* o) { return new TsgTextBox(o); }},
        {"hudtextbox", [](TComponent* o) { return new TsgHudTextBox(o); }},
        {"roundtextbox", [](TComponent* o) { return new TsgRoundTextBox(o); }},
        {"numberbox", [](TComponent* o) { return new TsgNumberBox(o); }},
        {"spinbox", [](TComponent* o) { return new TsgSpinBox(o); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TsgOffscreenScene scene(nullptr, 200, 40);
        TsgTextBox* box = c.Make(&scene);
        scene.AddObject(box);
        box->SetBounds(10, 10, 150, 21);
        rangetest::ApplyStyles(box);
        box->SetText(u"8808 8808");
        scene.SetFocused(box);
        box->EnterFocus();
        ASSERT_EQ(box->SelLength(), 9);
        scene.PaintScene(0xFFFFFFFF);
        Keep(scene, std::string("textbox_selected_") + c.Name);
        TsgRect sel = box->GetSelRect();
        // The caret stands at the selection's right end in the text colour: it is left out.
        sel = {sel.Left + 10, sel.Top + 10, sel.Right + 10 - 4, sel.Bottom + 10};
        const uint32_t text = box->FontFill()->SolidColor();
        const uint32_t selection = box->SelectionFill()->SolidColor();
        EXPECT_GT(CountNear(scene, sel, selection), 20) << "the selection is painted";
        EXPECT_GT(CountNear(scene, sel, text, 0x50), 20) << "the glyphs show in the text colour";
        scene.RemoveObject(box);
        delete box;
    }
}

// A box must only ever measure and draw about what its content shows, however long its text;
// the recording canvas keeps the longest text it was handed.
TEST(TextBoxLongText, KeysAndPaintsMeasureOnlyWhatTheContentShows) {
    RegisterSgSceneUnit();
    RegisterSgTextboxUnit();
    TextBoxTestStyle();
    for (TsgTextAlign align : {sgTextAlignNear, sgTextAlignCenter, sgTextAlignFar}) {
        SCOPED_TRACE(int(align));
        RecordingScene scene;
        auto* box = new TsgPaintableTextBox(&scene);
        box->SetResource(u"testtextboxstyle");
        scene.AddObject(box);
        box->ApplyResource();
        box->SetTextAlign(align);
        std::u16string text;
        for (int i = 0; text.size() < 100000; ++i)
            text += u"word" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
        box->SetText(text);
        scene.SetFocused(box);
        box->EnterFocus();
        const struct {
            uint16_t key;
            TShiftState shift;
            bool tail; // the text drawn is the end of the text
        } keys[] = {{VK_END, {}, true},
                    {VK_HOME, {}, false},
                    {VK_END, TShiftState(ssShift), true},
                    {VK_HOME, TShiftState(ssShift), false},
                    {VK_END, {}, true}};
        for (const auto& k : keys) {
            scene.Canvas.LongestText = 0;
            uint16_t key = k.key;
            char16_t ch = 0;
            box->KeyDown(key, ch, k.shift);
            box->PaintContent(&scene.Canvas, box->ContentRect());
            EXPECT_LE(scene.Canvas.LongestText, 1000) << "key " << k.key;
            const std::u16string& drawn = scene.Canvas.LastDrawnText.str();
            ASSERT_FALSE(drawn.empty());
            if (k.tail)
                EXPECT_EQ(drawn, text.substr(text.size() - drawn.size()));
            else
                EXPECT_EQ(drawn, text.substr(0, drawn.size()));
        }
        // A caret blink repaints the box: still only what shows.
        scene.Canvas.LongestText = 0;
        box->Caret()->SetOpacity(0);
        box->PaintContent(&scene.Canvas, box->ContentRect());
        EXPECT_LE(scene.Canvas.LongestText, 1000);
        scene.RemoveObject(box);
        delete box;
    }
}

} // namespace
