// The brush dialog as a streamed component: its settings go out in the text form and come back
// (the offered styles as a set of style names), what equals a declared default stays out, an
// unknown style name is refused, and Execute shows the designer as the settings say.
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_windows.h"
#include "scene/controls/Sg_layout.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_brush.h"
#include "scene/design/Sg_dsgn_form.h"
#include "scene/design/Sg_dsgn_input.h"
#include "scene/design/Sg_inspector.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/SdlVideo.h"
#include "support/ComponentText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class BrushDialog : public testing::Test {
protected:
    // No video is required here, so the streaming tests run without a window; the tests that show
    // one call EnsureVideo themselves.
    void SetUp() override { RegisterSgDesignLibrary(); }
    void TearDown() override {
        // The modal hook is restored, but sgDesign is not freed here, so a test that creates it
        // frees it itself.
        sgDesignShowModal() = [](TForm& f) { return f.ShowModal(); };
        Application->Reset();
    }
};

std::string TextOf(TComponent* root) {
    // The component's text form, as written by the test support.
    return testsupport::ComponentText(root).str();
}

// Converts the text to the binary form and rewinds it before reading the root with no owner. A
// root of another class is freed by read and null is returned; a matching one is released to the
// caller. Reading errors propagate as exceptions.
std::unique_ptr<TsgBrushDialog> DialogFromText(const std::string& text) {
    TStringStream in{AnsiString(text)};
    TBytesStream binary;
    ObjectTextToBinary(in, binary);
    binary.SetPosition(0);
    TReader reader(binary);
    std::unique_ptr<TComponent> read(reader.ReadRootComponent(nullptr));
    auto* dialog = dynamic_cast<TsgBrushDialog*>(read.get());
    if (dialog)
        read.release();
    return std::unique_ptr<TsgBrushDialog>(dialog);
}

TEST_F(BrushDialog, ConstructionValuesStreamAllButTheDeclaredDefault) {
    TsgBrushDialog dialog;
    dialog.SetName("BrushDialog1");
    // Only ShowBrushList declares a default; the styles, the switch without a default, the
    // sizes and the texts go out as constructed.
    EXPECT_EQ(TextOf(&dialog), "object BrushDialog1: TsgBrushDialog\n"
                               "  ShowStyles = [sgBrushNone, sgBrushSolid, sgBrushGradient, "
                               "sgBrushBitmap, sgBrushResource]\n"
                               "  ShowMakeResource = False\n"
                               "  TxtTitle = 'Brush Designer'\n"
                               "  TxtNone = 'None'\n"
                               "  TxtSolid = 'Solid'\n"
                               "  TxtGradient = 'Gradient'\n"
                               "  TxtResource = 'Resource'\n"
                               "  TxtMakeResource = 'Make a resource'\n"
                               "  TxtOk = 'OK'\n"
                               "  TxtCancel = 'Cancel'\n"
                               "  DialogWidth = 330\n"
                               "  DialogHeight = 360\n"
                               "  DialogLeft = 0\n"
                               "  DialogTop = 0\n"
                               "end\n");
}

TEST_F(BrushDialog, SettingsRoundTripThroughTheTextForm) {
    const struct {
        const char* name;
        TsgBrushStyles styles;
        const char* text;
    } sets[] = {
        {"Two", sgBrushStyleSet(sgBrushSolid) | sgBrushStyleSet(sgBrushGradient),
         "[sgBrushSolid, sgBrushGradient]"},
        {"One", sgBrushStyleSet(sgBrushResource), "[sgBrushResource]"},
        {"None", 0, "[]"},
        {"WithVisual", sgBrushStyleSet(sgBrushNone) | sgBrushStyleSet(sgBrushVisual),
         "[sgBrushNone, sgBrushVisual]"},
    };
    for (const auto& c : sets) {
        SCOPED_TRACE(c.name);
        TsgBrushDialog dialog;
        dialog.SetName("Picker");
        dialog.SetShowStyles(c.styles);
        // Every value differs from construction, so every property must be written. ShowBrushList
        // appears only because false differs from its declared default.
        dialog.SetShowBrushList(false);
        dialog.SetShowMakeResource(true);
        dialog.SetDialogWidth(412);
        dialog.SetDialogHeight(398);
        // A negative position and non-ASCII texts check that signs and Unicode survive the round
        // trip.
        dialog.SetDialogLeft(-20);
        dialog.SetDialogTop(64);
        dialog.SetTxtTitle(u"Pędzel");
        dialog.SetTxtNone(u"Brak");
        dialog.SetTxtSolid(u"Kolor");
        dialog.SetTxtGradient(u"Gradient liniowy");
        dialog.SetTxtResource(u"Zasób");
        dialog.SetTxtMakeResource(u"Utwórz zasób");
        dialog.SetTxtOk(u"Tak");
        dialog.SetTxtCancel(u"Anuluj");

        const std::string text = TextOf(&dialog);
        EXPECT_NE(text.find(std::string("  ShowStyles = ") + c.text + "\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("  ShowBrushList = False\n"), std::string::npos) << text;
        EXPECT_NE(text.find("  ShowMakeResource = True\n"), std::string::npos) << text;

        std::unique_ptr<TsgBrushDialog> read = DialogFromText(text);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Name(), "Picker");
        EXPECT_EQ(read->ShowStyles(), c.styles);
        EXPECT_FALSE(read->ShowBrushList());
        EXPECT_TRUE(read->ShowMakeResource());
        EXPECT_EQ(read->DialogWidth(), 412);
        EXPECT_EQ(read->DialogHeight(), 398);
        EXPECT_EQ(read->DialogLeft(), -20);
        EXPECT_EQ(read->DialogTop(), 64);
        EXPECT_EQ(read->TxtTitle(), UnicodeString(u"Pędzel"));
        EXPECT_EQ(read->TxtNone(), UnicodeString(u"Brak"));
        EXPECT_EQ(read->TxtSolid(), UnicodeString(u"Kolor"));
        EXPECT_EQ(read->TxtGradient(), UnicodeString(u"Gradient liniowy"));
        EXPECT_EQ(read->TxtResource(), UnicodeString(u"Zasób"));
        EXPECT_EQ(read->TxtMakeResource(), UnicodeString(u"Utwórz zasób"));
        EXPECT_EQ(read->TxtOk(), UnicodeString(u"Tak"));
        EXPECT_EQ(read->TxtCancel(), UnicodeString(u"Anuluj"));
        // What was read writes back to the same text.
        EXPECT_EQ(TextOf(read.get()), text);
    }
}

TEST_F(BrushDialog, StyleNamesAreReadWithoutRegardToCaseAndUnknownOnesAreRefused) {
    // Upper-case and lower-case spellings both map onto the style names.
    std::unique_ptr<TsgBrushDialog> read = DialogFromText(
        "object D: TsgBrushDialog\n  ShowStyles = [SGBRUSHBITMAP, sgbrushnone]\nend\n");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ShowStyles(), sgBrushStyleSet(sgBrushBitmap) | sgBrushStyleSet(sgBrushNone));

    // An unknown name, a name from the gradient style enum, a bare name without brackets, and a
    // number all raise EReadError while reading.
    for (const char* value :
         {"[sgBrushSolid, sgBrushPlaid]", "[sgLinearGradient]", "sgBrushSolid", "3"}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(DialogFromText(std::string("object D: TsgBrushDialog\n  ShowStyles = ") +
                                    value + "\nend\n"),
                     EReadError);
    }
}

TEST_F(BrushDialog, ExecuteShowsTheDesignerAsTheStreamedSettingsSay) {
    ASSERT_TRUE(EnsureVideo());
    // The texts are UTF-8 bytes. A letter after a byte escape is itself an escape, because 'c' and
    // 'b' are hex digits that a C++ hex escape would otherwise absorb.
    std::unique_ptr<TsgBrushDialog> dialog =
        DialogFromText("object D: TsgBrushDialog\n"
                       "  ShowStyles = [sgBrushNone, sgBrushGradient, sgBrushResource]\n"
                       "  ShowBrushList = False\n"
                       "  ShowMakeResource = True\n"
                       "  TxtTitle = 'Wybierz'\n"
                       "  TxtNone = 'Brak'\n"
                       "  TxtSolid = 'Kolor'\n"
                       "  TxtGradient = 'Przej\xC5\x9B\x63ie'\n"
                       "  TxtResource = 'Zas\xC3\xB3\x62'\n"
                       "  TxtMakeResource = 'Nowy'\n"
                       "  TxtOk = 'Tak'\n"
                       "  TxtCancel = 'Nie'\n"
                       "  DialogWidth = 400\n"
                       "  DialogHeight = 380\n"
                       "  DialogLeft = 30\n"
                       "  DialogTop = 40\n"
                       "end\n");
    ASSERT_NE(dialog, nullptr);
    bool shown = false;
    sgDesignShowModal() = [&](TForm& f) {
        shown = true;
        auto* d = dynamic_cast<TsgBrushDesign*>(&f);
        EXPECT_NE(d, nullptr);
        if (!d)
            return mrCancel;
        const struct {
            TsgTabItem* tab;
            bool visible;
            const char16_t* text;
        } tabs[] = {{d->tabNone, true, u"Brak"},
                    {d->tabSolid, false, u"Kolor"},
                    {d->tabGradient, true, u"Przejście"},
                    {d->tabBitmap, false, nullptr},
                    {d->tabRes, true, u"Zasób"}};
        for (const auto& t : tabs) {
            EXPECT_EQ(t.tab->Visible(), t.visible) << AnsiString(t.tab->Text()).c_str();
            if (t.text) {
                EXPECT_EQ(t.tab->Text(), UnicodeString(t.text));
            }
        }
        EXPECT_FALSE(d->brushList->Visible());
        EXPECT_TRUE(d->makeResLayout->Visible());
        EXPECT_EQ(d->Caption(), UnicodeString(u"Wybierz"));
        // The title sets both the form caption and the window's own text.
        EXPECT_EQ(d->HudWindow1->Text(), UnicodeString(u"Wybierz"));
        EXPECT_EQ(d->btnMakeRes->Text(), UnicodeString(u"Nowy"));
        EXPECT_EQ(d->btnOK->Text(), UnicodeString(u"Tak"));
        EXPECT_EQ(d->btnCancel->Text(), UnicodeString(u"Nie"));
        EXPECT_TRUE(d->btnOK->Visible());
        EXPECT_TRUE(d->btnCancel->Visible());
        // DialogWidth and DialogHeight become the client size, and DialogLeft and DialogTop the
        // position.
        EXPECT_EQ(d->ClientWidth(), 400);
        EXPECT_EQ(d->ClientHeight(), 380);
        EXPECT_EQ(d->Left(), 30);
        EXPECT_EQ(d->Top(), 40);
        // The form edits the dialog's own brush.
        EXPECT_EQ(d->Brush(), dialog->Brush());
        // Choosing None on the dialog's own brush and answering OK is what the last check sees.
        d->brushTabControl->SetItemIndex(d->tabNone->Index());
        return mrOk;
    };
    EXPECT_TRUE(dialog->Execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->Brush()->Style(), sgBrushNone);
}

TEST_F(BrushDialog, TheListShowsTheComponentsBrushesUntilTheComponentIsFreed) {
    ASSERT_TRUE(EnsureVideo());
    TsgBrushDialog dialog;
    // The rectangle has no owner, so deleting it below is what frees it.
    auto* rect = new TsgRectangle(nullptr);
    dialog.SetComponent(rect);
    int rows = -1;
    bool listShown = false;
    sgDesignShowModal() = [&](TForm& f) {
        // The reference cast throws if the hook is handed a form of another class.
        auto& d = dynamic_cast<TsgBrushDesign&>(f);
        rows = d.brushList->Count();
        listShown = d.brushList->Visible();
        return mrCancel;
    };
    // Cancel makes Execute return false while the brush list shows Fill and Stroke.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(listShown);
    EXPECT_EQ(rows, 2); // Fill and Stroke
    delete rect;
    // Freeing the component clears the dialog's reference, and the next Execute hides the list.
    EXPECT_EQ(dialog.Component(), nullptr);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_FALSE(listShown);
}

// Records the Showing event's sender and dialog. When choose is nonzero, it also sets the dialog
// brush's colour before the window shows, standing in for a user's pick. Closing only counts
// calls.
struct DialogWatch : TObject {
    TObject* showingSender = nullptr;
    TsgBrushDialog* shown = nullptr;
    int closings = 0;
    uint32_t choose = 0;
    void Showing(TObject* Sender, TObject* Dialog) {
        showingSender = Sender;
        shown = dynamic_cast<TsgBrushDialog*>(Dialog);
        if (shown && choose)
            shown->Brush()->SetSolidColor(choose);
    }
    void Closing(TObject*) { ++closings; }
};

TEST_F(BrushDialog, AColourButtonOffersTheSolidPageBelowItself) {
    ASSERT_TRUE(EnsureVideo());
    struct Case {
        TModalResult result;
        const char16_t* color;
    } cases[] = {{mrOk, u"#FF00FF00"}, {mrCancel, u"#FF102030"}};
    for (const Case& c : cases) {
        TsgColorButton button(nullptr);
        button.SetBounds(0, 0, 80, 30);
        button.SetColor(u"#FF102030");
        DialogWatch watch;
        watch.choose = 0xFF00FF00;
        // The handlers are bound to member functions of watch, which lives for the whole
        // iteration.
        button.OnDialogShowing = TsgBrushDialogEvent::Bind<&DialogWatch::Showing>(&watch);
        button.OnDialogClosing = TNotifyEvent::Bind<&DialogWatch::Closing>(&watch);
        bool onlySolid = false, listShown = true;
        int left = 0, top = 0;
        sgDesignShowModal() = [&](TForm& f) {
            auto& d = dynamic_cast<TsgBrushDesign&>(f);
            onlySolid = d.tabSolid->Visible() && !d.tabNone->Visible() &&
                        !d.tabGradient->Visible() && !d.tabBitmap->Visible() &&
                        !d.tabRes->Visible();
            listShown = d.brushList->Visible();
            left = f.Left();
            top = f.Top();
            return c.result;
        };
        button.Click();
        EXPECT_EQ(watch.showingSender, &button);
        ASSERT_NE(watch.shown, nullptr);
        EXPECT_TRUE(onlySolid);
        EXPECT_FALSE(listShown);
        // A button in no scene has its own coordinates as the screen's.
        EXPECT_EQ(left, -10);
        EXPECT_EQ(top, 20);
        EXPECT_EQ(button.Color(), UnicodeString(c.color));
        // The closing event fires once per click, whether the answer was OK or Cancel.
        EXPECT_EQ(watch.closings, 1);
    }
}

// The inspector's "Edit..." of a brush: the shared designer edits the object's own brush and
// knows the object, so its resource page lists the scene's brush resources and "Make a
// resource" adds one to the scene, which the edited brush can then refer to. Only the name is
// asked for in a modal window.
TEST_F(BrushDialog, TheInspectorsBrushEditorReachesTheScenesResources) {
    ASSERT_TRUE(EnsureVideo());
    TComponent owner(nullptr);
    auto* scene = new TsgScene(&owner);
    auto* root = new TsgBackground(&owner);
    auto* rect = new TsgRectangle(&owner);
    auto* accent = new TsgBrushObject(&owner);
    scene->AddObject(root);
    root->AddObject(rect);
    root->AddObject(accent);
    accent->SetResourceName(u"Accent");
    rect->Fill()->SetSolidColor(0xFF00FF00);

    // Any other modal form is a failure. The input box gets "Leaf" and OK.
    sgDesignShowModal() = [&](TForm& f) {
        auto* query = dynamic_cast<TsgInputQueryForm*>(&f);
        EXPECT_NE(query, nullptr) << "only the resource's name is asked for in a modal window";
        if (query)
            query->Edit->SetText(u"Leaf");
        return query ? mrOk : mrCancel;
    };
    ASSERT_TRUE(sgInspectorEditors().Brush);
    // Edited in place: there is nothing for the inspector to write back.
    EXPECT_FALSE(sgInspectorEditors().Brush(rect->Fill(), rect));
    // The inspector's editor leaves the shared designer open on the fill.
    TsgBrushDesign* d = sgDesign;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Brush(), rect->Fill());
    EXPECT_TRUE(d->makeResLayout->Visible() && d->btnMakeRes->Visible());
    // Made while on the Solid page; the new resource copies the fill's green.
    d->btnMakeResClick(nullptr);
    d->brushTabControl->SetItemIndex(d->tabRes->Index());
    std::vector<UnicodeString> listed;
    for (int i = 0; i < d->resList->Count(); ++i)
        if (auto* res = dynamic_cast<TsgBrushObject*>(d->resList->ItemByIndex(i)->TagObject))
            listed.push_back(res->ResourceName());
    // Choosing the last row makes the fill refer to the newly made resource.
    d->resList->SetItemIndex(d->resList->Count() - 1);
    TsgBrushObject* made = d->resList->Selected()
                               ? dynamic_cast<TsgBrushObject*>(d->resList->Selected()->TagObject)
                               : nullptr;
    EXPECT_EQ(listed, (std::vector<UnicodeString>{u"Accent", u"Leaf"}));
    ASSERT_NE(made, nullptr);
    // The new resource is placed under the same root as rect and is owned by the scene's owner.
    EXPECT_EQ(made->Parent(), root);
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(made->Brush()->SolidColor(), 0xFF00FF00u);
    EXPECT_EQ(rect->Fill()->Style(), sgBrushResource);
    EXPECT_EQ(rect->Fill()->Resource()->Resource(), made);
    // Freed here because this fixture's TearDown does not delete the shared designer, and before
    // owner is destroyed at the end of the test.
    delete sgDesign;
    sgDesign = nullptr;
}

} // namespace
