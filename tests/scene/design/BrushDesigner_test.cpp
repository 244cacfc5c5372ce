// The brush designer built from its layout: every page sets the edited brush to its style with
// the values shown there (channels, colour text, gradient angle and kind, tile mode, a brush
// resource of the scene), the dialogs showing only their page and writing back only on OK, the
// brush list of an object's brushes, the shared window keeping its size when its object changes,
// and a new brush resource named through the input box.
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_angle.h"
#include "scene/controls/Sg_controls_popupbox.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/design/Sg_colors.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_brush.h"
#include "scene/design/Sg_dsgn_form.h"
#include "scene/design/Sg_dsgn_input.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/ui/Application.h"
#include "platform/ui/SdlVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <memory>
#include <vector>

namespace {

class BrushDesigner : public testing::Test {
protected:
    // Registering the design library comes before the form is built. If no video is available, the
    // ASSERT ends the test before the form exists, and TearDown still runs with an empty form.
    void SetUp() override {
        RegisterSgDesignLibrary();
        ASSERT_TRUE(EnsureVideo());
        form = std::make_unique<TsgBrushDesign>();
    }
    void TearDown() override {
        // Tests replace the modal hook with lambdas that capture their own locals by reference.
        // Putting the real ShowModal back keeps a later test from calling into a finished test's
        // stack.
        sgDesignShowModal() = [](TForm& f) { return f.ShowModal(); };
        form.reset();
        // sgDesign is the shared designer window that SelectInDesign and the inspector's brush
        // editor leave behind. Deleting it and nulling the global lets each test start without
        // one.
        delete sgDesign;
        sgDesign = nullptr;
        Application->Reset();
    }
    // Only sets the four number boxes. The tests call the page's change handler themselves
    // afterwards, so the brush is written at a known point.
    static void Channels(TsgNumberBox* R, TsgNumberBox* G, TsgNumberBox* B, TsgNumberBox* A, int r,
                         int g, int b, int a) {
        R->SetValue(float(r));
        G->SetValue(float(g));
        B->SetValue(float(b));
        A->SetValue(float(a));
    }
    // Each test gets its own designer, freed in TearDown before the shared one.
    std::unique_ptr<TsgBrushDesign> form;
};

// The scene whose objects the designer edits: a rectangle and a brush resource under a root.
struct TEditedScene {
    // Declared first so it exists before the members below take its address. Because it owns all
    // four objects, destroying the struct frees them, which the freed-object test relies on.
    TComponent owner{nullptr};
    TsgScene* scene = new TsgScene(&owner);
    TsgBackground* root = new TsgBackground(&owner);
    TsgRectangle* rect = new TsgRectangle(&owner);
    TsgBrushObject* res = new TsgBrushObject(&owner);
    // rect and res are siblings under root, so res is a brush resource of the scene rect belongs
    // to. Its colour 0xFF2060C0 is checked once the fill refers to it.
    TEditedScene() {
        scene->AddObject(root);
        root->AddObject(rect);
        root->AddObject(res);
        res->SetResourceName(u"Accent");
        res->Brush()->SetSolidColor(0xFF2060C0);
    }
};

TEST_F(BrushDesigner, EveryPageSetsTheBrushToItsStyle) {
    EXPECT_EQ(form->Caption(), UnicodeString(u"Brush Designer"));
    EXPECT_EQ(form->ClientWidth(), 328);
    EXPECT_EQ(form->ClientHeight(), 362);
    // A solid brush makes SetBrush open on the Solid tab, which the next check confirms.
    TsgBrush brush(sgBrushSolid, 0xFF102030);
    form->SetBrush(&brush);
    EXPECT_EQ(form->brushTabControl->TabItem(form->brushTabControl->ItemIndex()), form->tabSolid);
    // The walk starts from Solid, visits None first and ends on Solid, so every SetItemIndex is a
    // real change of page. Only the None and Resource pages hide the make-resource button.
    const struct {
        TsgTabItem* tab;
        TsgBrushStyle style;
        bool makeResource;
    } pages[] = {{form->tabNone, sgBrushNone, false},
                 {form->tabGradient, sgBrushGradient, true},
                 {form->tabBitmap, sgBrushBitmap, true},
                 {form->tabRes, sgBrushResource, false},
                 {form->tabSolid, sgBrushSolid, true}};
    for (const auto& page : pages) {
        // Switching the tab alone restyles the edited brush; nothing else is needed.
        form->brushTabControl->SetItemIndex(page.tab->Index());
        EXPECT_EQ(brush.Style(), page.style) << AnsiString(page.tab->Text()).c_str();
        EXPECT_EQ(form->btnMakeRes->Visible(), page.makeResource)
            << AnsiString(page.tab->Text()).c_str();
    }
}

TEST_F(BrushDesigner, TheSolidPageWritesTheTypedChannelsAndColourText) {
    TsgBrush brush(sgBrushSolid, 0xFF808080);
    form->SetBrush(&brush);
    // 0xFF808080 splits into A=255 and R=G=B=0x80, and the hex text is ARGB with a leading '#'.
    EXPECT_EQ(form->textSolidR->Value(), 0x80);
    EXPECT_EQ(form->textSolidA->Value(), 255);
    EXPECT_EQ(form->textSolidHex->Text(), UnicodeString(u"#FF808080"));

    // R=200 (0xC8), G=10 (0x0A), B=30 (0x1E) and A=128 (0x80) make the ARGB value 0x80C80A1E
    // checked below. The single R handler therefore reads all four boxes, not just its sender.
    Channels(form->textSolidR, form->textSolidG, form->textSolidB, form->textSolidA, 200, 10, 30,
             128);
    form->textSolidRChange(form->textSolidR);
    EXPECT_EQ(brush.SolidColor(), 0x80C80A1Eu);
    EXPECT_EQ(form->textSolidHex->Text(), sgColorToStr(0x80C80A1E));

    // The hex text is parsed back into the channel boxes: #FF00FF00 gives G=255 and R=0.
    form->textSolidHex->SetText(u"#FF00FF00");
    form->textSolidHexChange(form->textSolidHex);
    EXPECT_EQ(brush.SolidColor(), 0xFF00FF00u);
    EXPECT_EQ(form->textSolidG->Value(), 255);
    EXPECT_EQ(form->textSolidR->Value(), 0);
    // A colour name is accepted too: "Red" becomes 0xFFFF0000 and R shows 255.
    form->textSolidHex->SetText(u"Red");
    form->textSolidHexChange(form->textSolidHex);
    EXPECT_EQ(brush.SolidColor(), 0xFFFF0000u);
    EXPECT_EQ(form->textSolidR->Value(), 255);

    // Picking in the square keeps the brush's alpha.
    brush.SetSolidColor(0x40000000);
    // Hue 2/3 (240 degrees) with saturation 1 and luminance 0.5 is pure blue, 0x0000FF. The alpha
    // 0x40 set on the brush just before survives, and the A box is refreshed to show it.
    form->solidQuad->SetHue(2.0f / 3);
    form->solidQuad->SetSat(1);
    form->solidQuad->SetLum(0.5f);
    EXPECT_EQ(brush.SolidColor(), 0x400000FFu);
    EXPECT_EQ(form->textSolidA->Value(), 0x40);
}

TEST_F(BrushDesigner, TheGradientPageSetsStopColoursKindAndAngle) {
    TsgBrush brush(sgBrushSolid, 0xFF808080);
    // The stops are set while the brush is still solid; switching to the gradient page keeps them.
    brush.Gradient()->SetColor(u"#FF000000");
    brush.Gradient()->SetColor1(u"#FFFFFFFF");
    form->SetBrush(&brush);
    form->brushTabControl->SetItemIndex(form->tabGradient->Index());
    ASSERT_EQ(brush.Style(), sgBrushGradient);

    // Stop 1 is the white end. Typed channels go to that stop only, and the count stays at two.
    form->gradEditor->SetCurrentPoint(1);
    Channels(form->textGradR, form->textGradG, form->textGradB, form->textGradA, 0, 0, 255, 255);
    form->textGradRChange(form->textGradR);
    ASSERT_EQ(brush.Gradient()->Points()->Count(), 2);
    EXPECT_EQ(brush.Gradient()->Points()->Points(1)->IntColor(), 0xFF0000FFu);
    // The hex path carries alpha as well (0x80), and stop 0 keeps its black.
    form->textGradHex->SetText(u"#80FF0000");
    form->textGradHexChange(form->textGradHex);
    EXPECT_EQ(brush.Gradient()->Points()->Points(1)->IntColor(), 0x80FF0000u);
    EXPECT_EQ(brush.Gradient()->Points()->Points(0)->IntColor(), 0xFF000000u);

    // Angles are in degrees on the unit square with y growing downward. 0 runs left to right
    // across the middle, -90 runs top to bottom, and -45 runs corner to corner from (0,0) to
    // (1,1).
    const struct {
        float angle, x0, y0, x1, y1;
    } angles[] = {{-90, 0.5f, 0, 0.5f, 1}, {0, 0, 0.5f, 1, 0.5f}, {-45, 0, 0, 1, 1}};
    for (const auto& a : angles) {
        form->gradAngle->SetValue(a.angle);
        form->gradAngleChange(form->gradAngle);
        TsgGradient* g = brush.Gradient();
        EXPECT_NEAR(g->StartPosition()->X(), a.x0, 0.01) << a.angle;
        EXPECT_NEAR(g->StartPosition()->Y(), a.y0, 0.01) << a.angle;
        EXPECT_NEAR(g->StopPosition()->X(), a.x1, 0.01) << a.angle;
        EXPECT_NEAR(g->StopPosition()->Y(), a.y1, 0.01) << a.angle;
    }
    // The label shows the last angle set, as whole-number text.
    EXPECT_EQ(form->gradAngleLabel->Text(), UnicodeString(u"-45"));

    // Kind index 1 is radial, which has no direction, so the angle control hides. Index 0 brings
    // linear and the control back.
    form->gradKind->SetItemIndex(1);
    EXPECT_EQ(brush.Gradient()->Style(), sgRadialGradient);
    EXPECT_FALSE(form->gradAngle->Visible());
    form->gradKind->SetItemIndex(0);
    EXPECT_EQ(brush.Gradient()->Style(), sgLinearGradient);
    EXPECT_TRUE(form->gradAngle->Visible());

    // Opening a gradient brush shows its angle and kind.
    TsgBrush other(sgBrushGradient, 0);
    // Start at (1, 0.5) and stop at (0, 0.5) run right to left. The form derives -180 from these
    // positions and opens the Gradient tab for a gradient-styled brush.
    other.Gradient()->StartPosition()->SetPoint({1, 0.5f});
    other.Gradient()->StopPosition()->SetPoint({0, 0.5f});
    form->SetBrush(&other);
    EXPECT_FLOAT_EQ(form->gradAngle->Value(), -180);
    EXPECT_EQ(form->brushTabControl->TabItem(form->brushTabControl->ItemIndex()),
              form->tabGradient);
}

TEST_F(BrushDesigner, TheBitmapPageSetsTheTileMode) {
    TsgBrush brush(sgBrushBitmap, 0);
    // An 8x4 bitmap lets the preview's width be checked.
    brush.Bitmap()->Bitmap()->SetSize(8, 4);
    brush.Bitmap()->SetWrapMode(sgWrapTileStretch);
    form->SetBrush(&brush);
    EXPECT_EQ(form->brushTabControl->TabItem(form->brushTabControl->ItemIndex()), form->tabBitmap);
    // TileStretch shows as list row 2, and choosing row 1 sets TileOriginal while the style stays
    // bitmap.
    EXPECT_EQ(form->tileModeList->ItemIndex(), 2);
    EXPECT_EQ(form->bitmapImage->Bitmap()->Width(), 8);
    form->tileModeList->SetItemIndex(1);
    EXPECT_EQ(brush.Bitmap()->WrapMode(), sgWrapTileOriginal);
    EXPECT_EQ(brush.Style(), sgBrushBitmap);
}

TEST_F(BrushDesigner, TheResourcePageListsTheScenesBrushesAndRefersToTheChosenOne) {
    TEditedScene edited;
    // SetComp makes the form edit the object's own fill, not a copy.
    form->SetComp(edited.rect);
    ASSERT_EQ(form->Brush(), edited.rect->Fill());
    form->brushTabControl->SetItemIndex(form->tabRes->Index());
    // res is the only brush resource in the scene, so the list has one row.
    ASSERT_EQ(form->resList->Count(), 1);
    form->resList->SetItemIndex(0);
    TsgBrush* fill = edited.rect->Fill();
    EXPECT_EQ(fill->Style(), sgBrushResource);
    EXPECT_EQ(fill->Resource()->Resource(), edited.res);
    // Once the fill refers to res, its solid colour reads as the resource's.
    EXPECT_EQ(fill->SolidColor(), 0xFF2060C0u);

    // A new resource is named through the input box; Cancel makes none.
    form->brushTabControl->SetItemIndex(form->tabSolid->Index());
    fill->SetSolidColor(0xFF00FF00);
    std::vector<UnicodeString> proposed;
    bool confirm = false;
    // Forms other than the input box are cancelled. For the input box, the hook records the
    // proposed name, types "Leaf", and answers according to confirm.
    sgDesignShowModal() = [&](TForm& f) {
        auto* query = dynamic_cast<TsgInputQueryForm*>(&f);
        if (!query)
            return mrCancel;
        EXPECT_EQ(query->Caption(), UnicodeString(u"New TsgBrushObject"));
        EXPECT_EQ(query->PromptLabel->Text(), UnicodeString(u"Enter resource name:"));
        proposed.push_back(query->Edit->Text());
        query->Edit->SetText(u"Leaf");
        return confirm ? mrOk : mrCancel;
    };
    form->btnMakeResClick(nullptr);
    // After Cancel, root still holds only rect and res.
    EXPECT_EQ(edited.root->ChildrenCount(), 2);
    confirm = true;
    form->btnMakeResClick(nullptr);
    ASSERT_EQ(proposed.size(), 2u);
    // The second proposal is Brush2 even though the cancelled first call made nothing.
    EXPECT_EQ(proposed[0], UnicodeString(u"Brush1"));
    EXPECT_EQ(proposed[1], UnicodeString(u"Brush2"));
    ASSERT_EQ(edited.root->ChildrenCount(), 3);
    // The new resource is appended after rect and res as root's third child, copies the fill's
    // green, and is added to the resource list.
    auto* made = dynamic_cast<TsgBrushObject*>(edited.root->GetChild(2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ResourceName(), UnicodeString(u"Leaf"));
    EXPECT_EQ(made->Brush()->SolidColor(), 0xFF00FF00u);
    EXPECT_EQ(form->resList->Count(), 2);
}

TEST_F(BrushDesigner, AResourceNameInUseOrInvalidIsRefusedInTheInputWindow) {
    TEditedScene edited;
    // Giving rect a component name lets the duplicate check be tried against an existing
    // component.
    edited.rect->SetName("Star");
    form->SetComp(edited.rect);
    form->brushTabControl->SetItemIndex(form->tabSolid->Index());
    // The cases cover an exact clash, a clash differing only in case, a name starting with a digit
    // and containing a space, and an empty name.
    const struct {
        const char16_t* name;
        const char16_t* reason;
    } refused[] = {{u"Star", u"already exists"},
                   {u"star", u"already exists"},
                   {u"1 leaf", u"is not a valid name"},
                   {u"", u"is not a valid name"}};
    std::vector<std::string> shown;
    int accepted = -1;
    sgDesignShowModal() = [&](TForm& f) {
        auto* query = dynamic_cast<TsgInputQueryForm*>(&f);
        if (!query)
            return mrCancel;
        // OK on each refused name keeps the window open and says why in it.
        for (const auto& r : refused) {
            query->Edit->SetText(r.name);
            // CloseQuery is what decides. With mrOk set, false means the window stays open on that
            // name.
            query->SetModalResult(mrOk);
            EXPECT_FALSE(query->CloseQuery()) << AnsiString(UnicodeString(r.name)).c_str();
            EXPECT_TRUE(query->ReasonLabel->Visible());
            shown.push_back(query->ReasonLabel->Text().ToUtf8());
            EXPECT_NE(shown.back().find(AnsiString(UnicodeString(r.reason)).c_str()),
                      std::string::npos)
                << shown.back();
        }
        if (accepted < 0)
            return mrOk; // a refused name confirmed anyway makes nothing
        query->Edit->SetText(u"Leaf");
        query->SetModalResult(mrOk);
        EXPECT_TRUE(query->CloseQuery());
        return mrOk;
    };
    form->btnMakeResClick(nullptr);
    EXPECT_EQ(edited.root->ChildrenCount(), 2);
    // Neither the owner nor root gained anything from the refused attempt.
    EXPECT_EQ(edited.owner.FindComponent("Leaf"), nullptr);
    accepted = 1;
    form->btnMakeResClick(nullptr);
    ASSERT_EQ(edited.root->ChildrenCount(), 3);
    auto* made = dynamic_cast<TsgBrushObject*>(edited.root->GetChild(2));
    ASSERT_NE(made, nullptr);
    // Both the component name and the resource name become the typed text.
    EXPECT_EQ(made->Name(), AnsiString("Leaf"));
    EXPECT_EQ(made->ResourceName(), UnicodeString(u"Leaf"));
}

TEST_F(BrushDesigner, TheCaptionAndTheResourceNamesAreReadable) {
    TEditedScene edited;
    // The form is shown and the buffer rendered so the controls have laid-out rectangles and drawn
    // pixels to measure.
    form->Show();
    form->SetComp(edited.rect);
    form->brushTabControl->SetItemIndex(form->tabRes->Index());
    ASSERT_EQ(form->resList->Count(), 1);
    form->sgBrushDesigner->UpdateBuffer();
    TsgObject* caption = form->HudWindow1->FindResource(u"text");
    ASSERT_NE(caption, nullptr);
    // 4.5 is the WCAG minimum contrast ratio for normal-size text.
    EXPECT_GE(Contrast(form->sgBrushDesigner, caption->Visual()->AbsoluteRect()), 4.5);
    // The name beside the swatch.
    TsgListBoxItem* row = form->resList->ItemByIndex(0);
    TsgLabel* name = nullptr;
    // Takes the row's first label child, which is the resource name beside the swatch.
    for (int i = 0; i < row->ChildrenCount() && !name; ++i)
        name = dynamic_cast<TsgLabel*>(row->GetChild(i));
    ASSERT_NE(name, nullptr);
    EXPECT_GE(Contrast(form->sgBrushDesigner, name->AbsoluteRect()), 4.5);
}

TEST_F(BrushDesigner, TheGradientBarShowsAStopColourTypedInAtOnce) {
    TsgBrush brush(sgBrushGradient, 0);
    form->Show();
    form->SetBrush(&brush);
    form->sgBrushDesigner->UpdateBuffer();
    form->gradEditor->SetCurrentPoint(0);
    TsgScene* scene = form->sgBrushDesigner;
    const TsgRect bar = form->gradEditor->AbsoluteRect();
    // Just right of the first stop's end of the bar, whose colour is the stop's.
    const int x = int(bar.Left) + 12, y = int(bar.Top) + 4;
    // ProcessMessages lets the queued repaint run before Draw. The pixel is read row-major at (x,
    // y), with alpha masked off to leave 0x00RRGGBB.
    auto pixel = [&] {
        Application->ProcessMessages();
        scene->Draw();
        return scene->Canvas()->BufferBits()[y * scene->Canvas()->Width() + x] & 0x00FFFFFF;
    };
    // Every colour channel is below 0x10, so the first stop starts out near black.
    EXPECT_EQ(pixel() & 0xF0F0F0, 0u);
    form->textGradHex->SetText(u"#FF00FF00");
    form->textGradHexChange(form->textGradHex);
    // Bits 8 to 15 hold green, which must be nearly full right after the hex change.
    EXPECT_GT((pixel() >> 8) & 0xFF, 0xE0u);
    Channels(form->textGradR, form->textGradG, form->textGradB, form->textGradA, 0, 0, 255, 255);
    form->textGradRChange(form->textGradR);
    // Bits 0 to 7 hold blue, after the typed channels change the same stop.
    EXPECT_GT(pixel() & 0xFF, 0xE0u);
}

TEST_F(BrushDesigner, WithoutASceneRootNoResourceIsListedOrMade) {
    // Has no owner and no scene, so there is no root to search or add to.
    TsgRectangle loose(nullptr);
    form->SetComp(&loose);
    form->brushTabControl->SetItemIndex(form->tabRes->Index());
    EXPECT_EQ(form->resList->Count(), 0);
    bool asked = false;
    sgDesignShowModal() = [&](TForm&) {
        asked = true;
        return mrOk;
    };
    // With no root, the make button returns without asking for a name.
    form->btnMakeResClick(nullptr);
    EXPECT_FALSE(asked);
}

TEST_F(BrushDesigner, TheSharedWindowListsFillAndStrokeAndKeepsItsSize) {
    TEditedScene edited;
    // Creates the shared designer on first use and fills its brush list with the object's brushes.
    SelectInDesign(edited.rect, nullptr);
    ASSERT_NE(sgDesign, nullptr);
    ASSERT_EQ(sgDesign->brushList->Count(), 2);
    auto rowText = [](TsgListBoxItem* row) {
        // The row's last child is taken as its label. A missing label gives empty text, so the
        // check fails instead of crashing.
        auto* label = dynamic_cast<TsgLabel*>(row->GetChild(row->ChildrenCount() - 1));
        return label ? label->Text() : UnicodeString();
    };
    EXPECT_EQ(rowText(sgDesign->brushList->ItemByIndex(0)), UnicodeString(u"Fill"));
    EXPECT_EQ(rowText(sgDesign->brushList->ItemByIndex(1)), UnicodeString(u"Stroke"));
    EXPECT_EQ(sgDesign->Brush(), edited.rect->Fill());
    EXPECT_EQ(sgDesign->brushList->ItemIndex(), 0);
    const int height = sgDesign->ClientHeight();
    // 362 + 4 + 2 * 23 = 412: the base client height plus 4 and 23 for each of the two rows.
    EXPECT_EQ(height, 362 + 4 + 2 * 23);

    sgDesign->brushList->SetItemIndex(1);
    EXPECT_EQ(sgDesign->Brush(), edited.rect->Stroke());

    // Choosing the object again, or another, does not grow the window each time.
    SelectInDesign(edited.rect, nullptr);
    SelectInDesign(edited.rect, nullptr);
    EXPECT_EQ(sgDesign->ClientHeight(), height);
    // Selecting the stroke brush itself, with rect as its object, selects row 1.
    SelectInDesign(edited.rect->Stroke(), edited.rect);
    EXPECT_EQ(sgDesign->Brush(), edited.rect->Stroke());
    EXPECT_EQ(sgDesign->brushList->ItemIndex(), 1);
    EXPECT_EQ(sgDesign->ClientHeight(), height);
    // With nothing selected, the list empties and the height returns to the base 362.
    SelectInDesign(nullptr, nullptr);
    EXPECT_EQ(sgDesign->Brush(), nullptr);
    EXPECT_EQ(sgDesign->brushList->Count(), 0);
    EXPECT_EQ(sgDesign->ClientHeight(), 362);
}

TEST_F(BrushDesigner, TheEditedObjectFreedIsForgotten) {
    auto edited = std::make_unique<TEditedScene>();
    SelectInDesign(edited->rect, nullptr);
    ASSERT_NE(sgDesign, nullptr);
    // Destroying the struct frees the owner and rect with it, and the designer drops both its
    // brush and its object.
    edited.reset();
    EXPECT_EQ(sgDesign->Brush(), nullptr);
    EXPECT_EQ(sgDesign->Comp(), nullptr);
}

TEST_F(BrushDesigner, TheColourDialogShowsTheSolidPageAloneAndAnswersOnlyOnOk) {
    bool ok = true;
    sgDesignShowModal() = [&](TForm& f) {
        auto* d = dynamic_cast<TsgBrushDesign*>(&f);
        EXPECT_NE(d, nullptr);
        if (!d)
            return mrCancel;
        EXPECT_FALSE(d->tabNone->Visible());
        EXPECT_TRUE(d->tabSolid->Visible());
        EXPECT_FALSE(d->tabGradient->Visible());
        EXPECT_FALSE(d->brushList->Visible());
        EXPECT_TRUE(d->btnOK->Visible());
        // The channel boxes open on the colour passed in, #FF00FF00.
        EXPECT_EQ(d->textSolidR->Value(), 0);
        EXPECT_EQ(d->textSolidG->Value(), 255);
        EXPECT_EQ(d->textSolidB->Value(), 0);
        EXPECT_EQ(d->textSolidA->Value(), 255);
        d->textSolidB->SetValue(128);
        // The R handler is called with B as its sender. It reads every box, so B=128 gives
        // #FF00FF80.
        d->textSolidRChange(d->textSolidB);
        return ok ? mrOk : mrCancel;
    };
    EXPECT_EQ(ShowColorDialog(u"#FF00FF00"), std::optional<UnicodeString>(u"#FF00FF80"));
    ok = false;
    EXPECT_EQ(ShowColorDialog(u"#FF00FF00"), std::nullopt);
}

TEST_F(BrushDesigner, TheGradientAndBrushDialogsWriteBackOnlyOnOk) {
    bool ok = false;
    sgDesignShowModal() = [&](TForm& f) {
        auto* d = dynamic_cast<TsgBrushDesign*>(&f);
        if (!d)
            return mrCancel;
        // One hook serves both dialogs. A visible Solid tab means the brush dialog, which switches
        // to None; otherwise it is the gradient dialog, which switches to radial.
        if (d->tabSolid->Visible()) {
            d->brushTabControl->SetItemIndex(d->tabNone->Index());
        } else {
            EXPECT_TRUE(d->tabGradient->Visible());
            EXPECT_FALSE(d->brushList->Visible());
            d->gradKind->SetItemIndex(1);
        }
        return ok ? mrOk : mrCancel;
    };
    TsgGradient gradient;
    // Cancel leaves the gradient linear and the brush solid, though the form changed them.
    EXPECT_FALSE(ShowGradientDialog(&gradient));
    EXPECT_EQ(gradient.Style(), sgLinearGradient);
    TsgBrush brush(sgBrushSolid, 0xFF000000);
    EXPECT_FALSE(ShowBrushDialog(&brush, sgAllBrushStyles, true));
    EXPECT_EQ(brush.Style(), sgBrushSolid);
    ok = true;
    // OK writes the form's changes back into the caller's gradient and brush.
    EXPECT_TRUE(ShowGradientDialog(&gradient));
    EXPECT_EQ(gradient.Style(), sgRadialGradient);
    EXPECT_TRUE(ShowBrushDialog(&brush, sgAllBrushStyles, true));
    EXPECT_EQ(brush.Style(), sgBrushNone);
}

} // namespace
