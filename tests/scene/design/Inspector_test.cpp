// The property inspector over a small tree of objects: which rows it lists (sorted, nested
// sub-objects, read-only and disabled properties left out, events only of the component itself),
// the editor each kind of row gets, values written from the text and popup editors and written
// back again,
// a value that does not convert, moving between rows with the keys, and forgetting a component
// that is freed; in a real (offscreen) window, edits made with pushed pointer and key events.
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_popupbox.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_memo.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_path.h"
#include "scene/core/Sg_scene_streams.h"
#include "scene/core/Sg_timerheap.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_brush.h"
#include "scene/design/Sg_dsgn_document.h"
#include "scene/design/Sg_dsgn_form.h"
#include "scene/design/Sg_dsgn_path.h"
#include "scene/design/Sg_inspector.h"
#include "scene/design/Sg_scene_design.h"
#include "scene/design/Sg_scene_file.h"
#include "support/SceneWindowTest.h"
#include "support/TestSupport.h"

#include "platform/ui/FontDialog.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Input.h"
#include "platform/ui/MenuWindow.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PointerPosition.h"
#include "platform/ui/SdlVideo.h"
#include "platform/ui/TimerHeap.h"
#include "platform/ui/UiClock.h"
#include "scene/design/DesignTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

namespace {

// Names the methods of a form the way a designer would; records what it is told.
class TMethodDesigner : public TsgDesigner {
public:
    // Counts the Modified calls the inspector makes through sgDesigner; the tests compare it with
    // the number of committed edits, e.g. six typed values give 6.
    int ModifiedCount = 0;
    void SelectObject(TComponent*, TsgObject*, const std::vector<TsgObject*>&) override {}
    void Modified(TComponent*) override { ++ModifiedCount; }
    // Returns the class name unchanged, with no number added, unlike TNamingDesigner's
    // "Rectangle1".
    AnsiString UniqueName(TComponent*, const AnsiString& ClassName) override { return ClassName; }
    bool IsSelected(TComponent*, const TObject*) override { return false; }
    // Only the name "Clicked" yields a method: its code is the address of the static Clicked and
    // its data is this designer. Any other name gets an empty TMethod.
    // EventsAreNamedThroughTheDesigner types "Clicked" into OnClick and checks that the stored
    // Code is &Clicked.
    TMethod AddMethod(const AnsiString& Name) override {
        if (Name == "Clicked")
            return TMethod{reinterpret_cast<void*>(&Clicked), this};
        return TMethod{};
    }
    // The reverse of AddMethod. It matches on Code alone, so any method whose code is Clicked is
    // named "Clicked" and every other method is named with an empty string. This is what lets the
    // OnClick row show "Clicked" again after RebuildList.
    AnsiString GetMethodName(const TMethod& M) override {
        return M.Code == reinterpret_cast<void*>(&Clicked) ? AnsiString("Clicked") : AnsiString();
    }
    // Never called here; only its address matters, as the code of the method AddMethod hands out.
    static void Clicked() {}
};

// Replaces the default styles with the binary style sheet read from the build directory's
// resources, so controls styled afterwards (the inspector's ApplyResource in SetUp) use that
// sheet.
void UseBuiltSheet() {
    // Frees the current DefaultStyles before the pointer is overwritten below; TearDown frees the
    // loaded sheet again.
    FreeDefaultStyles();
    const std::string bytes = testsupport::ReadFile(std::filesystem::path(DBI_BINARY_DIR) /
                                                    "resources" / "styles" / "defaultsgstyle.bin");
    // A missing or empty file fails the test. As a gtest assertion in a void helper, it returns
    // only from this function, not from the SetUp that called it.
    ASSERT_FALSE(bytes.empty());
    TCustomMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Builds the style tree from the stream with no owner; a null result fails the test.
    DefaultStyles = CreateObjectFromBinStream(nullptr, stream);
    ASSERT_NE(DefaultStyles, nullptr);
}

// A 400 x 500 embedded scene whose only root is an inspector filling it. There is also a rectangle
// holding a text, created with no owner and not added to that scene, which the tests hand to the
// inspector to list.
class Inspector : public testing::Test {
protected:
    void SetUp() override {
        // The design library is registered and the designer installed before any inspector exists.
        // Edits and event names then go through TMethodDesigner.
        RegisterSgDesignLibrary();
        UseBuiltSheet();
        sgDesigner = &designer;
        scene = std::make_unique<TsgScene>(nullptr);
        scene->CreateEmbedded(400, 500, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
        // Created with the scene as its owner and added as the scene's root object, so
        // scene.reset() in TearDown is what frees it; the fixture never deletes it.
        inspector = new TsgInspector(scene.get());
        // Without animation, expanding rows and moving the editor happen at once, so a test can
        // read rows and positions right after a call.
        inspector->SetAnimated(false);
        scene->AddObject(inspector);
        scene->RealignRoot();
        // The bounds are set after RealignRoot, the same order DesignedScene uses, giving the
        // inspector the whole 400 x 500.
        inspector->SetBounds(0, 0, 400, 500);
        // Applies the style sheet loaded by UseBuiltSheet.
        inspector->ApplyResource();

        // The inspected tree: a rectangle holding a text.
        rect = new TsgRectangle(nullptr);
        rect->SetName("Box");
        // These bounds give the values the tests read back: Position.X "10", Position.Y "20",
        // Width "100" and Height "50".
        rect->SetBounds(10, 20, 100, 50);
        text = new TsgText(nullptr);
        text->SetName("Caption");
        // The text is a child of the rectangle. AFreedComponentIsForgotten deletes it on its own
        // while the rectangle lives on.
        rect->AddObject(text);
    }
    void TearDown() override {
        // The rectangle is deleted while the inspector still exists, so an inspector still showing
        // it can forget it (as AFreedComponentIsForgotten shows for the text) before the scene and
        // its inspector go.
        delete rect;
        scene.reset();
        sgDesigner = nullptr;
        // Clears the global designer and the styles so the next test's SetUp starts over from
        // UseBuiltSheet.
        FreeDefaultStyles();
    }
    // Texts of the top-level rows only, in list order; nested rows such as Position.X are not
    // among them.
    std::vector<std::string> TopRows() {
        std::vector<std::string> rows;
        for (int i = 0; i < inspector->Count(); ++i)
            rows.push_back(AnsiString(inspector->ItemByIndex(i)->Text()).c_str());
        return rows;
    }
    // Looks up a row by its dotted path and returns its value label's text. Instead of failing, it
    // returns the markers "(no row)" or "(no label)", so a bad lookup shows up in the failing
    // EXPECT's message.
    std::string Shown(const char* path) {
        TsgTreeViewItem* row = inspector->RowOf(UnicodeString(path));
        if (!row)
            return "(no row)";
        TsgLabel* label = TsgInspector::ValueLabel(row);
        return label ? AnsiString(label->Text()).c_str() : "(no label)";
    }
    // Selects a row and enters the value through its editor: typed into the text editor and
    // committed with Enter, or chosen in the popup box's list by its name.
    void Type(const char* path, const char* value) {
        TsgTreeViewItem* row = inspector->RowOf(UnicodeString(path));
        ASSERT_NE(row, nullptr) << path;
        inspector->SetSelected(row);
        // The editor is picked by whatever SetSelected made current. For a popup row, the choice
        // itself writes the value, so no commit step follows.
        if (inspector->Editor() == inspector->PopupEditor()) {
            // IndexOf gives -1 when the popup does not offer the name, which the next assertion
            // reports with the path.
            const int index = inspector->PopupEditor()->Items()->IndexOf(UnicodeString(value));
            ASSERT_GE(index, 0) << path << " offers no " << value;
            inspector->PopupEditor()->SetItemIndex(index);
            return;
        }
        // Any row with neither the popup nor the text editor fails here, e.g. Font (button editor)
        // or Position (no editor).
        ASSERT_EQ(inspector->Editor(), inspector->TextEditor()) << path;
        inspector->TextEditor()->SetText(UnicodeString(value));
        // Change() commits the typed text the way Enter would, which is what writes the property
        // and tells the designer.
        inspector->TextEditor()->Change();
    }

    TMethodDesigner designer;
    std::unique_ptr<TsgScene> scene;
    TsgInspector* inspector = nullptr;
    TsgRectangle* rect = nullptr;
    TsgText* text = nullptr;
};

TEST_F(Inspector, ListsTheWritablePropertiesSortedWithSubObjectsNested) {
    inspector->SetSelectedObject(rect);
    const std::vector<std::string> rows = TopRows();
    // An empty list would pass is_sorted trivially, so the row list must first be non-empty.
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(
        std::is_sorted(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
            // is_sorted with a strict "< 0" comparator lets two equal neighbours pass; it fails
            // only when a row compares lower than the one before it.
            return CompareText(AnsiString(a.c_str()), AnsiString(b.c_str())) < 0;
        }));
    // Both plain properties and sub-object rows (Fill, Position) must be among the rows.
    for (const char* present : {"Name", "Opacity", "Width", "Fill", "Position", "Visible"})
        EXPECT_NE(inspector->RowOf(UnicodeString(present)), nullptr) << present;
    // Events are left out until asked for.
    EXPECT_EQ(inspector->RowOf(u"OnClick"), nullptr);

    EXPECT_EQ(Shown("Name"), "Box");
    EXPECT_EQ(Shown("Width"), "100");
    EXPECT_EQ(Shown("Visible"), "True");
    // An owned sub-object: its class name, collapsed, its own properties below it.
    TsgTreeViewItem* fill = inspector->RowOf(u"Fill");
    // A sub-object's row shows its class name where a value would be.
    EXPECT_EQ(Shown("Fill"), "TsgBrush");
    EXPECT_FALSE(fill->IsExpanded());
    EXPECT_GT(fill->Count(), 0);
    // RowOf finds nested rows by a dotted path even while their parent row is collapsed.
    EXPECT_EQ(Shown("Position.X"), "10");
    EXPECT_EQ(Shown("Position.Y"), "20");
    // Level 0 is the top; Position.X sits one level below its Position row.
    EXPECT_EQ(inspector->RowOf(u"Position.X")->Level(), 1);
}

TEST_F(Inspector, DisabledPropertiesAndShowSwitchesRebuildTheRows) {
    inspector->SetSelectedObject(rect);
    TStringList disabled;
    disabled.Add(u"Name");
    // A disabled property disappears only after the explicit RebuildList below; the show switches
    // further on rebuild by themselves.
    inspector->SetDisabledProperties(disabled);
    inspector->RebuildList();
    EXPECT_EQ(inspector->RowOf(u"Name"), nullptr);
    EXPECT_NE(inspector->RowOf(u"Width"), nullptr);

    // Turning events on lists the rectangle's own events, such as OnClick.
    inspector->SetShowEvents(true);
    EXPECT_NE(inspector->RowOf(u"OnClick"), nullptr);
    // Events of nested objects are never listed.
    TsgTreeViewItem* fill = inspector->RowOf(u"Fill");
    // Scans the Fill brush's nested rows to check that its OnChanged event is not among them.
    for (int i = 0; i < fill->Count(); ++i)
        EXPECT_NE(AnsiString(fill->ItemByIndex(i)->Text()), AnsiString("OnChanged"));

    // With properties hidden and events still shown, Width goes while OnClick stays.
    inspector->SetShowProperties(false);
    EXPECT_EQ(inspector->RowOf(u"Width"), nullptr);
    EXPECT_NE(inspector->RowOf(u"OnClick"), nullptr);
}

TEST_F(Inspector, EditsAreWrittenAndWrittenBack) {
    inspector->SetSelectedObject(rect);
    struct TCase {
        const char* path;
        const char* value;
        // Reads the property straight from the object as a string, independent of what the
        // inspector shows.
        std::function<std::string()> read;
    };
    const std::vector<TCase> cases = {
        {"Width", "150", [&] { return std::to_string(int(rect->Width())); }},
        {"Position.X", "42", [&] { return std::to_string(int(rect->Position()->X())); }},
        {"Opacity", "0.5", [&] { return std::to_string(rect->Opacity()); }},
        {"Visible", "False", [&] { return std::string(rect->Visible() ? "True" : "False"); }},
        {"Name", "Frame", [&] { return std::string(rect->Name().c_str()); }},
        {"Fill.Style", "sgBrushNone",
         [&] { return std::to_string(int(rect->Fill()->Style() == sgBrushNone)); }},
    };
    // The Opacity entry uses std::to_string(0.5f) because the reader formats with std::to_string,
    // which gives six decimals ("0.500000"), not "0.5". The Fill.Style reader yields "1" once the
    // style is sgBrushNone.
    const std::vector<std::string> expected = {"150",   "42",    std::to_string(0.5f),
                                               "False", "Frame", "1"};
    // Captured before any edit, so the second loop can type each row's original text back, e.g.
    // "100", "10", "True", "Box".
    std::vector<std::string> before;
    for (const TCase& c : cases)
        before.push_back(Shown(c.path));
    for (size_t i = 0; i < cases.size(); ++i) {
        Type(cases[i].path, cases[i].value);
        EXPECT_EQ(cases[i].read(), expected[i]) << cases[i].path;
        // After the commit, the label shows exactly the typed text; Opacity typed as "0.5" shows
        // "0.5".
        EXPECT_EQ(Shown(cases[i].path), cases[i].value) << cases[i].path;
        EXPECT_FALSE(inspector->EditorInvalid()) << cases[i].path;
    }
    // Each of the six commits is reported once: 6.
    EXPECT_EQ(designer.ModifiedCount, static_cast<int>(cases.size()));
    // Reverted by typing the old values again.
    for (size_t i = 0; i < cases.size(); ++i)
        Type(cases[i].path, before[i].c_str());
    EXPECT_EQ(rect->Width(), 100);
    EXPECT_EQ(rect->Position()->X(), 10);
    EXPECT_EQ(rect->Opacity(), 1);
    EXPECT_TRUE(rect->Visible());
    EXPECT_EQ(rect->Name(), AnsiString("Box"));
    // Only checked as not None, since the test never states the brush's starting style.
    EXPECT_NE(rect->Fill()->Style(), sgBrushNone);
}

TEST_F(Inspector, EachKindOfRowGetsItsEditor) {
    // Added under the rectangle so it is part of the inspected tree.
    auto* button = new TsgButton(nullptr);
    rect->AddObject(button);
    // Events are switched on before selecting, so the button's rows include OnClick.
    inspector->SetShowEvents(true);
    inspector->SetSelectedObject(button);
    struct TCase {
        const char* path;
        TsgVisualObject* editor;
    };
    // OnClick and Text get the text editor; Booleans and enumerations (Visible, Align, Font.Style)
    // get the popup; Font gets the button; the Position row gets no editor at all.
    const std::vector<TCase> cases = {
        {"Width", inspector->TextEditor()},       {"Opacity", inspector->TextEditor()},
        {"Name", inspector->TextEditor()},        {"Text", inspector->TextEditor()},
        {"OnClick", inspector->TextEditor()},     {"Visible", inspector->PopupEditor()},
        {"Align", inspector->PopupEditor()},      {"Font", inspector->ButtonEditor()},
        {"Font.Style", inspector->PopupEditor()}, {"Position", nullptr},
    };
    for (const TCase& c : cases) {
        TsgTreeViewItem* row = inspector->RowOf(UnicodeString(c.path));
        ASSERT_NE(row, nullptr) << c.path;
        inspector->SetSelected(row);
        EXPECT_EQ(inspector->Editor(), c.editor) << c.path;
        // Only rows with an editor check that the editor is shown and the value label under it
        // hidden.
        if (c.editor) {
            EXPECT_TRUE(c.editor->Visible()) << c.path;
            EXPECT_FALSE(TsgInspector::ValueLabel(row)->Visible()) << c.path;
        }
    }
}

TEST_F(Inspector, ThePopupBoxOffersTheValueNamesInOrderAndWritesAChoiceAtOnce) {
    inspector->SetSelectedObject(rect);
    inspector->SetSelected(inspector->RowOf(u"Fill.Style"));
    TsgPopupBox* box = inspector->PopupEditor();
    ASSERT_EQ(inspector->Editor(), box);
    // The property's element names from class info are the reference. The popup must list exactly
    // these, in this order, and its ItemIndex must equal the style's integer value.
    const TPropInfo* style = rect->Fill()->ClassInfo().FindProperty("Style");
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(box->Items()->GetCount(), static_cast<int>(style->ElementNames.size()));
    for (int i = 0; i < box->Items()->GetCount(); ++i)
        EXPECT_EQ(box->Items()->Get(i), UnicodeString(style->ElementNames[size_t(i)])) << i;
    EXPECT_EQ(box->ItemIndex(), static_cast<int>(rect->Fill()->Style()));
    EXPECT_EQ(box->Text(), UnicodeString(Shown("Fill.Style").c_str()));

    // Choosing from the list writes the value, shows its name and tells the designer.
    box->SetItemIndex(box->Items()->IndexOf(u"sgBrushNone"));
    // The value is written by the choice alone, with no Enter or commit; the designer is told
    // once.
    EXPECT_EQ(rect->Fill()->Style(), sgBrushNone);
    EXPECT_EQ(Shown("Fill.Style"), "sgBrushNone");
    EXPECT_EQ(designer.ModifiedCount, 1);

    // A Boolean offers False and True; moving on with the keys keeps what was chosen.
    inspector->SetSelected(inspector->RowOf(u"Visible"));
    // The same popup box object is reused for the next row, refilled with that row's values.
    ASSERT_EQ(inspector->Editor(), box);
    ASSERT_EQ(box->Items()->GetCount(), 2);
    EXPECT_EQ(box->Items()->Get(0), UnicodeString(u"False"));
    // A rectangle is visible by default, so the box starts at "True".
    EXPECT_EQ(box->Text(), UnicodeString(u"True"));
    box->SetItemIndex(0);
    EXPECT_FALSE(rect->Visible());
    // Focus is put on the editor so that DialogKey treats Up as coming from it.
    scene->SetFocused(box);
    const int visibleIndex = inspector->Selected()->GlobalIndex();
    // DialogKey takes the key by reference and sets it to 0 when it handles it.
    uint16_t key = VK_UP;
    inspector->DialogKey(key, TShiftState{});
    EXPECT_EQ(key, 0);
    EXPECT_EQ(inspector->Selected()->GlobalIndex(), visibleIndex - 1);
    EXPECT_FALSE(rect->Visible());
    EXPECT_EQ(Shown("Visible"), "False");
    // Two edits in total: the Style choice and the Visible choice; moving up writes nothing more.
    EXPECT_EQ(designer.ModifiedCount, 2);
}

TEST_F(Inspector, AValueThatDoesNotConvertIsMarkedInvalidAndNotWritten) {
    inspector->SetSelectedObject(rect);
    // Two direct numeric properties and one nested one.
    for (const char* path : {"Width", "Opacity", "Position.X"}) {
        const std::string shown = Shown(path);
        Type(path, "no such value");
        EXPECT_TRUE(inspector->EditorInvalid()) << path;
        // The invalid text is not written, so the label keeps its old value.
        EXPECT_EQ(Shown(path), shown) << path;
        // A good value clears the mark.
        Type(path, shown.c_str());
        EXPECT_FALSE(inspector->EditorInvalid()) << path;
    }
    EXPECT_EQ(rect->Width(), 100);
}

TEST_F(Inspector, ANumberNoFileCanHoldIsMarkedInvalidAndNotWritten) {
    inspector->SetSelectedObject(rect);
    const int modified = designer.ModifiedCount;
    // 1e39 fits a double but is beyond a float's maximum of about 3.4e38; 1e400 overflows even a
    // double; nan and the infinities are not finite. Each of the 18 typings must be rejected.
    for (const char* value : {"1e39", "-1e39", "1e400", "nan", "inf", "-inf"}) {
        for (const char* path : {"Width", "Opacity", "Position.X"}) {
            const std::string shown = Shown(path);
            Type(path, value);
            EXPECT_TRUE(inspector->EditorInvalid()) << path << " = " << value;
            EXPECT_EQ(Shown(path), shown) << path << " = " << value;
        }
    }
    EXPECT_EQ(rect->Width(), 100);
    EXPECT_TRUE(std::isfinite(rect->Opacity()));
    EXPECT_TRUE(std::isfinite(rect->Position()->X()));
    // No rejected value reaches the designer.
    EXPECT_EQ(designer.ModifiedCount, modified);
}

TEST_F(Inspector, NumbersShowWithTheFewestDigitsThatGiveThemBack) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {{0.8f, "0.8"},
                 {0.1f, "0.1"},
                 {33.3f, "33.3"},
                 {100, "100"},
                 {1.0f / 3, "0.33333334"},
                 {1e-7f, "1E-7"},
                 {-12.75f, "-12.75"}};
    for (const auto& c : cases) {
        // Set directly on the object, not through the inspector.
        rect->Position()->SetX(c.value);
        // Clearing and then re-selecting makes the inspector list the rectangle anew, showing the
        // value just set.
        inspector->SetSelectedObject(nullptr);
        inspector->SetSelectedObject(rect);
        // The expected text comes from FloatToStr of the table's number, so formatting such as
        // exponent form ("1E-7") follows FloatToStr rather than the literal.
        EXPECT_EQ(Shown("Position.X"), FloatToStr(std::strtod(c.shown, nullptr)).ToUtf8())
            << c.shown;
        // The text shown gives the same number back.
        EXPECT_EQ(static_cast<float>(StrToFloat(UnicodeString::FromUtf8(Shown("Position.X")))),
                  c.value);
        // Allows at most one character more than the table's shortest form. For 0.8f that means at
        // most 4 characters, so its full double expansion "0.800000011920929" would fail.
        EXPECT_LE(Shown("Position.X").size(), std::string(c.shown).size() + 1);
    }
    rect->SetOpacity(0.8f);
    inspector->SetSelectedObject(nullptr);
    inspector->SetSelectedObject(rect);
    EXPECT_EQ(Shown("Opacity"), "0.8");
}

TEST_F(Inspector, TheEditorFollowsTheRowAndCommitsWhenMovingOn) {
    inspector->SetSelectedObject(rect);
    // An object property of an edited kind gets the button, others no editor.
    inspector->SetSelected(inspector->RowOf(u"Fill"));
    // Fill gets the button editor, captioned "Edit...", rather than a text value.
    EXPECT_EQ(inspector->Editor(), inspector->ButtonEditor());
    EXPECT_EQ(inspector->ButtonEditor()->Text(), UnicodeString(u"Edit..."));
    inspector->SetSelected(inspector->RowOf(u"Position"));
    // The Position row has no editor, so focus stays on the inspector and keys go to the tree.
    EXPECT_EQ(inspector->Editor(), nullptr);
    // Without an editor the keys go to the tree itself.
    EXPECT_EQ(scene->GetFocused(), inspector);

    // The editor covers the value label of its row.
    TsgTreeViewItem* width = inspector->RowOf(u"Width");
    inspector->SetSelected(width);
    // The editor is filled with the row's current value, 100 from the fixture's bounds.
    EXPECT_EQ(inspector->TextEditor()->Text(), UnicodeString(u"100"));
    EXPECT_FALSE(TsgInspector::ValueLabel(width)->Visible());
    const TsgRect r = inspector->GetItemRect(width);
    // The editor sits one pixel below the row's top and starts at half the inspector's width, e.g.
    // x = 200 for a 400-wide inspector, covering the value label.
    EXPECT_FLOAT_EQ(inspector->TextEditor()->Position()->Y(), r.Top + 1);
    EXPECT_FLOAT_EQ(inspector->TextEditor()->Position()->X(), inspector->Width() / 2);

    // Down moves to the next row and writes what was typed on the way.
    inspector->TextEditor()->SetText(u"120");
    // Focus is on the text editor, so Down is taken as leaving it, which commits "120".
    scene->SetFocused(inspector->TextEditor());
    uint16_t key = VK_DOWN;
    inspector->DialogKey(key, TShiftState{});
    EXPECT_EQ(key, 0);
    EXPECT_EQ(rect->Width(), 120);
    EXPECT_EQ(inspector->Selected()->GlobalIndex(), width->GlobalIndex() + 1);
    // Once the editor moves on, the label of the row it left is shown again.
    EXPECT_TRUE(TsgInspector::ValueLabel(width)->Visible());
    // Home stays in the text box.
    key = VK_HOME;
    inspector->DialogKey(key, TShiftState{});
    // Home is left unhandled (the key is unchanged), so it stays with the text box.
    EXPECT_EQ(key, VK_HOME);
}

TEST_F(Inspector, TheEditButtonOpensTheEditorOfTheObject) {
    // The path data editor is a form, so video must be available.
    ASSERT_TRUE(EnsureVideo());
    auto* path = new TsgPath(nullptr);
    rect->AddObject(path);
    inspector->SetSelectedObject(path);
    inspector->SetSelected(inspector->RowOf(u"Data"));
    ASSERT_EQ(inspector->Editor(), inspector->ButtonEditor());
    // Replaces the modal run: instead of waiting for a user, it fills the path designer's text and
    // returns mrOk.
    sgDesignShowModal() = [](TForm& form) {
        dynamic_cast<TsgPathDataDesigner&>(form).PathData->SetText(u"M 0 0 L 10 0 L 10 10 Z");
        return mrOk;
    };
    inspector->ButtonEditor()->Click();
    // Restores the real modal run for later tests.
    sgDesignShowModal() = [](TForm& form) { return form.ShowModal(); };
    // The expected value is parsed from the same string, so both sides are compared in the string
    // form TsgPathData produces rather than as typed.
    TsgPathData expected;
    expected.SetPathString("M 0 0 L 10 0 L 10 10 Z");
    EXPECT_EQ(path->Data()->GetPathString(), expected.GetPathString());
    EXPECT_EQ(designer.ModifiedCount, 1);
}

// A brush's "Edit..." shows the one shared designer window on the component, without waiting:
// its list names the component's brushes with the edited one chosen, and each edit there
// changes the component's own brush at once and is reported to the designer.
TEST_F(Inspector, TheBrushRowOpensTheSharedDesignerOnTheComponent) {
    ASSERT_TRUE(EnsureVideo());
    // The local owner frees the shape when the test ends.
    TComponent designed{nullptr};
    auto* shape = new TsgRectangle(&designed);
    shape->SetName("Shape");
    // After red is set to 255 below, only the red byte changes: 0xFF3B6FB6 becomes 0xFFFF6FB6.
    shape->Fill()->SetSolidColor(0xFF3B6FB6);
    // Showing a gradient writes it to the brush as it stands, which is no edit.
    shape->Stroke()->SetStyle(sgBrushGradient);
    // The modal hook only records that it ran; the brush window must be shown without it.
    bool modal = false;
    sgDesignShowModal() = [&](TForm&) {
        modal = true;
        return mrCancel;
    };
    // A failed ASSERT inside this lambda returns only from the lambda.
    auto edit = [&](const char16_t* row) {
        inspector->SetSelected(inspector->RowOf(row));
        ASSERT_EQ(inspector->Editor(), inspector->ButtonEditor());
        inspector->ButtonEditor()->Click();
    };
    inspector->SetSelectedObject(shape);
    edit(u"Stroke");
    // sgDesign holds the one shared brush window.
    TsgBrushDesign* window = sgDesign;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(modal);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->Comp(), shape);
    EXPECT_EQ(window->Brush(), shape->Stroke());
    // The component's two brushes are listed Fill then Stroke, so the edited Stroke is index 1.
    ASSERT_EQ(window->brushList->Count(), 2);
    EXPECT_EQ(window->brushList->ItemByIndex(0)->TagObject, shape->Fill());
    EXPECT_EQ(window->brushList->ItemByIndex(1)->TagObject, shape->Stroke());
    EXPECT_EQ(window->brushList->ItemIndex(), 1);
    // Showing the gradient stroke is no edit, so nothing is reported.
    EXPECT_EQ(designer.ModifiedCount, 0);

    edit(u"Fill");
    // A second Click reuses the same window and switches it to Fill, index 0.
    EXPECT_EQ(sgDesign, window);
    EXPECT_EQ(window->Brush(), shape->Fill());
    EXPECT_EQ(window->brushList->ItemIndex(), 0);
    window->textSolidR->SetValue(255);
    // The change handler is called directly with the control as sender, after the value is set.
    window->textSolidRChange(window->textSolidR);
    EXPECT_EQ(shape->Fill()->SolidColor(), 0xFFFF6FB6u);
    // GE rather than EQ: this check does not fix how many reports one change makes.
    EXPECT_GE(designer.ModifiedCount, 1);
    EXPECT_FALSE(modal);

    sgDesignShowModal() = [](TForm& form) { return form.ShowModal(); };
    // Clears the inspector's selection, frees the shared window and nulls the global, so the next
    // test's Click creates a new one.
    inspector->SetSelectedObject(nullptr);
    delete sgDesign;
    sgDesign = nullptr;
    Application->Reset();
}

TEST_F(Inspector, TheFontRowOpensTheFontDialog) {
    ASSERT_TRUE(EnsureVideo());
    // A family no system has, so "offered" can only come from the font itself, not from the
    // installed fonts.
    text->Font()->SetFamily(u"Dbi No Such Family");
    text->Font()->SetSize(13);
    text->Font()->SetStyle(sgFontUnderline);
    inspector->SetSelectedObject(text);
    inspector->SetSelected(inspector->RowOf(u"Font"));
    ASSERT_EQ(inspector->Editor(), inspector->ButtonEditor());

    // Cancel leaves the font.
    UnicodeString offered;
    // Records the family the dialog preselects, moves the list to its first entry, then cancels;
    // the font must keep its family.
    sgDesignShowModal() = [&](TForm& form) {
        auto& chooser = dynamic_cast<TFontChooser&>(form);
        offered =
            chooser.Item(TFontChooser::FamilyList, chooser.ItemIndex(TFontChooser::FamilyList));
        chooser.SetItemIndex(TFontChooser::FamilyList, 0);
        return mrCancel;
    };
    inspector->ButtonEditor()->Click();
    EXPECT_EQ(offered, UnicodeString(u"Dbi No Such Family"));
    EXPECT_EQ(text->Font()->Family(), UnicodeString(u"Dbi No Such Family"));
    EXPECT_EQ(designer.ModifiedCount, 0);

    // A changed size alone keeps the underline; a style chosen replaces it.
    struct TCase {
        int style, size;
        TsgFontStyle expected;
    };
    // Style index 0 with size 20 must keep the underline. Style index 3 with size 24 must give
    // sgFontBoldItalic.
    for (const TCase& c : {TCase{0, 20, sgFontUnderline}, TCase{3, 24, sgFontBoldItalic}}) {
        UnicodeString family;
        // Captures the loop's case and "family" by reference; both live until Click returns.
        sgDesignShowModal() = [&](TForm& form) {
            auto& chooser = dynamic_cast<TFontChooser&>(form);
            chooser.SetItemIndex(TFontChooser::FamilyList, 0);
            family = chooser.Item(TFontChooser::FamilyList, 0);
            chooser.SetItemIndex(TFontChooser::StyleList, c.style);
            // The size is chosen by matching its text in the size list; if no entry matches, the
            // list's index is left as it was.
            for (int i = 0; i < chooser.Count(TFontChooser::SizeList); ++i)
                if (chooser.Item(TFontChooser::SizeList, i) == IntToStr(c.size))
                    chooser.SetItemIndex(TFontChooser::SizeList, i);
            return mrOk;
        };
        inspector->ButtonEditor()->Click();
        EXPECT_EQ(text->Font()->Family(), family);
        EXPECT_EQ(text->Font()->Size(), c.size);
        EXPECT_EQ(text->Font()->Style(), c.expected);
    }
    sgDesignShowModal() = [](TForm& form) { return form.ShowModal(); };
    // The two accepted runs are reported; the cancelled one is not.
    EXPECT_EQ(designer.ModifiedCount, 2);
}

TEST_F(Inspector, EventsAreNamedThroughTheDesigner) {
    auto* button = new TsgButton(nullptr);
    rect->AddObject(button);
    inspector->SetShowEvents(true);
    inspector->SetSelectedObject(button);
    // Typing the name goes through AddMethod, which ties OnClick to the designer's Clicked.
    Type("OnClick", "Clicked");
    EXPECT_EQ(button->Events().OnClick.AsMethod().Code,
              reinterpret_cast<void*>(&TMethodDesigner::Clicked));
    EXPECT_EQ(Shown("OnClick"), "Clicked");
    // After a rebuild, the name is found again through GetMethodName.
    inspector->RebuildList();
    EXPECT_EQ(Shown("OnClick"), "Clicked");
}

TEST_F(Inspector, AFreedComponentIsForgotten) {
    inspector->SetSelectedObject(text);
    inspector->SetSelected(inspector->RowOf(u"Width"));
    ASSERT_GT(inspector->Count(), 0);
    delete text;
    // Cleared so the fixture keeps no pointer to the freed text.
    text = nullptr;
    EXPECT_EQ(inspector->SelectedObject(), nullptr);
    // Deleting the inspected component empties the rows and drops the editor.
    EXPECT_EQ(inspector->Count(), 0);
    EXPECT_EQ(inspector->Editor(), nullptr);

    // A component that is not a scene node is watched as well.
    auto* plain = new TComponent(nullptr);
    plain->SetName("Plain");
    // A bare TComponent still lists its Name row.
    inspector->SetSelectedObject(plain);
    EXPECT_NE(inspector->RowOf(u"Name"), nullptr);
    delete plain;
    EXPECT_EQ(inspector->SelectedObject(), nullptr);
    EXPECT_EQ(inspector->Count(), 0);
}

// Two scroll bars of a designed scene bound to each other: typing a Min for one that leaves
// their ranges apart ends at once, each bar at the end of its own range, with one notice naming
// both; the scene then saves, and the saved scene reads back with the same values.
TEST_F(Inspector, AMinThatLeavesBoundBarsApartEndsWithOneNoticeAndTheSceneSaves) {
    std::vector<std::string> notices;
    // Collects every notice reason in order; cleared at the end so later tests do not write into
    // this vector.
    sgSetNoticeHandler([&](const AnsiString& reason) { notices.push_back(reason.c_str()); });
    TComponent owner(nullptr);
    // The owner is set to design mode, so the scene created on it is a designed one.
    owner.SetDesigning(true);
    auto designed = std::make_unique<TsgScene>(&owner);
    designed->CreateEmbedded(320, 200, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
    TsgDesignDocument document;
    // Lower and Upper are bound to each other, both with Max 100; Upper is placed at (0,40).
    TStringStream in{AnsiString("object Root: TsgVisualObject\n  Width = 300\n  Height = 100\n"
                                "  object Lower: TsgScrollBar\n    Max = 100\n"
                                "    BindingSource = Upper\n  end\n"
                                "  object Upper: TsgScrollBar\n    Position.Point = '(0,40)'\n"
                                "    Max = 100\n    BindingSource = Lower\n  end\nend\n")};
    TsgObject* root = document.Open(designed.get(), in);
    ASSERT_NE(root, nullptr);
    auto* lower = dynamic_cast<TsgScrollBar*>(root->FindComponent("Lower"));
    auto* upper = dynamic_cast<TsgScrollBar*>(root->FindComponent("Upper"));
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    // Opening the document alone must raise no notice.
    ASSERT_TRUE(notices.empty()) << notices[0];

    inspector->SetSelectedObject(upper);
    // A Min of 200 puts Upper's range wholly above Lower's Max of 100. Each bar ends at the end of
    // its own range nearest the other: Upper at 200, Lower at 100.
    Type("Min", "200");
    EXPECT_EQ(upper->Min(), 200.0f);
    EXPECT_EQ(upper->Value(), 200.0f);
    EXPECT_EQ(lower->Value(), 100.0f);
    // Exactly one notice, and it must name both bars.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("Lower"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("Upper"), std::string::npos) << notices[0];

    testsupport::ScratchFolder work;
    const std::string saved = work / "bound.txt";
    ASSERT_NO_THROW(document.Save(root, saved, false));
    // Selection is cleared before the designed scene is freed.
    inspector->SetSelectedObject(nullptr);
    designed.reset();
    TStringStream back{AnsiString(testsupport::ReadFile(saved).c_str())};
    // Read back with no owner; the unique_ptr frees the tree.
    std::unique_ptr<TComponent> reread(sgReadSceneFile(back, nullptr));
    auto* lowerBack = dynamic_cast<TsgScrollBar*>(reread->FindComponent("Lower"));
    auto* upperBack = dynamic_cast<TsgScrollBar*>(reread->FindComponent("Upper"));
    ASSERT_NE(lowerBack, nullptr);
    ASSERT_NE(upperBack, nullptr);
    EXPECT_EQ(upperBack->Min(), 200.0f);
    EXPECT_EQ(upperBack->Value(), 200.0f);
    EXPECT_EQ(lowerBack->Value(), 100.0f);
    // The bindings come back both ways.
    EXPECT_EQ(upperBack->BindingSource(), lowerBack);
    EXPECT_EQ(lowerBack->BindingSource(), upperBack);
    // Read back, the two are named again.
    EXPECT_EQ(notices.size(), 2u);
    sgSetNoticeHandler(nullptr);
}

// The inspector filling a window, used with the pointer and the keys.
class InspectorWindow : public Inspector {
protected:
    // The base fixture's embedded inspector stays; a second inspector is shown in a real window.
    void SetUp() override {
        Inspector::SetUp();
        // The window's clock does not advance on its own, so timing depends only on the test.
        window.clock.AutoAdvance = false;
        window.OpenWindow({.Width = 400, .Height = 500},
                          testsupport::TSceneWindow::TSceneOwner::Form);
        auto* root = window.AddRoot<TsgBackground>();
        root->SetAlign(vaClient);
        // Created unowned and added under the window's client-aligned background root, so it fills
        // the 400 x 500 window.
        shown = new TsgInspector(nullptr);
        shown->SetAnimated(false);
        shown->SetAlign(vaClient);
        root->AddObject(shown);
        // Shows the same rectangle as the base fixture, so the base's checks on rect and designer
        // apply.
        shown->SetSelectedObject(rect);
        window.ShowWindow(false);
        id = window.id;
    }
    void TearDown() override {
        // The shown inspector's selection is cleared before the window closes; the base TearDown
        // then deletes the rectangle.
        shown->SetSelectedObject(nullptr);
        window.CloseWindow();
        Inspector::TearDown();
    }
    // Two passes, so messages posted while the first pass handles pushed events are handled as
    // well.
    static void Run() {
        Application->ProcessMessages();
        Application->ProcessMessages();
    }
    // A click in a window of the test (the form's or a menu's), with what it set off handled.
    static void Click(Uint32 id, TsgPoint at) {
        // The click goes to the window with that id, which may be the form's or a menu window's.
        testsupport::TPushedInput input;
        input.id = id;
        input.Click(int(at.X), int(at.Y));
        Run();
    }
    void Key(SDL_Keycode sym) {
        window.Key(sym);
        Run();
    }
    void TypeText(const char* text) {
        window.Text(text);
        Run();
    }
    // Clicks the name of a property's row.
    void ClickRow(const char16_t* path) {
        TsgTreeViewItem* row = shown->RowOf(path);
        ASSERT_NE(row, nullptr);
        // Clicks 30 units in from the row's left at half its height, on the name side of the row.
        Click(id, row->LocalToAbsolute(TsgPoint{30, row->Height() / 2}));
    }

    testsupport::TSceneWindow window;
    TsgInspector* shown = nullptr;
    Uint32 id = 0;
};

TEST_F(InspectorWindow, AValueIsChosenFromThePopupBoxWithThePointer) {
    // ClipChildren starts False, so this row gets the popup editor.
    ClickRow(u"ClipChildren");
    TsgPopupBox* box = shown->PopupEditor();
    ASSERT_EQ(shown->Editor(), box);
    EXPECT_EQ(box->Text(), UnicodeString(u"False"));
    Click(id, box->LocalToAbsolute(TsgPoint{box->Width() / 2, box->Height() / 2}));
    TPopupMenu* menu = box->PopupMenu();
    ASSERT_TRUE(menu->IsOpen());
    ASSERT_EQ(menu->Items()->Count(), 2);
    // The menu's first level window; its row 1 is the second item, "True".
    TMenuWindow* level = menu->Levels().front();
    const TRect row = level->RowRect(1);
    // This click goes to the menu's own platform window, in that window's coordinates.
    Click(SDL_GetWindowID(level->PlatformWindow()),
          TsgPoint{float(row.Left + row.Right) / 2, float(row.Top + row.Bottom) / 2});
    Run();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(rect->ClipChildren());
    EXPECT_EQ(AnsiString(TsgInspector::ValueLabel(shown->RowOf(u"ClipChildren"))->Text()),
              AnsiString("True"));
    // One choice, one report.
    EXPECT_EQ(designer.ModifiedCount, 1);
}

TEST_F(InspectorWindow, AValueTypedIntoTheTextBoxIsWrittenOnEnter) {
    ClickRow(u"Height");
    ASSERT_EQ(shown->Editor(), shown->TextEditor());
    EXPECT_EQ(shown->TextEditor()->Text(), UnicodeString(u"50"));
    // End, then two Backspaces remove "50" before "75" is typed; Enter commits it.
    Key(SDLK_END);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    TypeText("75");
    Key(SDLK_RETURN);
    EXPECT_EQ(rect->Height(), 75);
    EXPECT_EQ(AnsiString(TsgInspector::ValueLabel(shown->RowOf(u"Height"))->Text()),
              AnsiString("75"));
}

} // namespace
