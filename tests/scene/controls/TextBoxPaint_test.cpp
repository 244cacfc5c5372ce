// The text boxes as the default sheet draws them: selected text stays readable on the sheet's
// opaque selection colour, in every box that paints a selection.
#include "DefaultSheetPixels.h"

#include <gtest/gtest.h>

#include <functional>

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

} // namespace
