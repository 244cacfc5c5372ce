// The bitmap editor built from its layout: which controls a picture enables, cropping (the frame
// placed after fitting, kept over the same pixels when the scale changes, cut out on OK), the
// proposed sizes of the resize panel's number boxes, resizing, clearing, saving, and taking the
// picture of an X11 clipboard (on a private Xvfb display); crop, resize and the saved files are
// checked against Pillow.
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_controls_track.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_selection.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_msgpopup.h"
#include "scene/design/DesignTestSupport.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_bmp.h"
#include "scene/design/Sg_dsgn_form.h"
#include "scene/design/Sg_scene_design.h"
#include "support/ClipboardOwner.h"
#include "support/TestSupport.h"
#include "support/XvfbServer.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SdlVideo.h"
#include "platform/ui/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A picture with a different colour at every pixel, opaque.
std::unique_ptr<TsgBitmap> Pattern(int w, int h) {
    // Red grows with x, green with y, and blue is (x + y) mod 256; with w = 200, x = 100 gives red
    // 127.
    auto b = std::make_unique<TsgBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->Scanline(y)[x] = 0xFF000000u | uint32_t(x * 255 / w) << 16 |
                                uint32_t(y * 255 / h) << 8 | uint32_t((x + y) % 256);
    b->BitmapChanged();
    return b;
}

// Runs the Pillow helper script with the given arguments and returns the shell's exit status, 0
// when the check passed; paths are single-quoted so that a space keeps each one a single argument.
int Oracle(const std::string& args) {
    const std::string script =
        (testsupport::SourceDir() / "tests/scene/design/data/bitmap_oracle.py").string();
    return std::system(("/usr/bin/python3 '" + script + "' " + args).c_str());
}

class BitmapEditor : public testing::Test {
protected:
    // The design library is registered and a video driver required before the editor is built;
    // without video the test stops here.
    void SetUp() override {
        RegisterSgDesignLibrary();
        ASSERT_TRUE(EnsureVideo());
        editor = std::make_unique<TsgBitmapEditor>();
    }
    // Puts back the plain ShowModal, which some tests replace, and destroys the editor before the
    // application is reset.
    void TearDown() override {
        sgDesignShowModal() = [](TForm& form) { return form.ShowModal(); };
        editor.reset();
        Application->Reset();
    }
    // Typed and committed, as Enter or leaving the box does.
    void TypeSize(TsgNumberBox* box, const char* value) {
        box->SetText(UnicodeString(value));
        box->Change();
    }
    // Goes through AnsiString so that the box's text compares with plain string literals.
    std::string Text(TsgNumberBox* box) { return AnsiString(box->Text()).c_str(); }

    std::unique_ptr<TsgBitmapEditor> editor;
    testsupport::ScratchFolder folder;
};

TEST_F(BitmapEditor, APictureWiderThanOnePixelEnablesEditingAndOk) {
    EXPECT_FALSE(editor->editControl->Enabled());
    EXPECT_FALSE(editor->btnOk->Enabled());
    EXPECT_FALSE(editor->resizeLayout->Visible());
    // A 1 × 1 picture counts as none: editing and OK stay off.
    TsgBitmap dot(1, 1);
    editor->AssignFromBitmap(&dot);
    EXPECT_FALSE(editor->editControl->Enabled());
    EXPECT_FALSE(editor->btnOk->Enabled());
    auto picture = Pattern(200, 100);
    editor->AssignFromBitmap(picture.get());
    EXPECT_TRUE(editor->editControl->Enabled());
    EXPECT_TRUE(editor->btnOk->Enabled());
    EXPECT_FLOAT_EQ(editor->Preview->Width(), 200);
    EXPECT_FLOAT_EQ(editor->Preview->Height(), 100);
    // Without a crop frame OK gives the whole picture back.
    TsgBitmap out(1, 1);
    editor->AssignToBitmap(&out);
    ASSERT_EQ(out.Width(), 200);
    EXPECT_EQ(out.GetPixels(150, 70), picture->GetPixels(150, 70));
}

TEST_F(BitmapEditor, CropFitsFirstAndCutsTheFramedPartAsPillowDoes) {
    auto picture = Pattern(200, 100);
    const std::string source = folder / "source.png";
    ASSERT_TRUE(picture->SaveToFile(UnicodeString::FromUtf8(source)));
    editor->AssignFromBitmap(picture.get());
    // The crop button toggles: the first click adds the frame and relabels the button "Full", and
    // a second click removes it.
    editor->cropButtonClick(nullptr);
    TsgSelection* frame = editor->CropRect();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(editor->cropButton->Text(), UnicodeString(u"Full"));
    const float s = editor->Scale();
    // Fitted into the box: the picture fills it in one direction.
    const TsgRect box = editor->ScrollBox1->LocalRect();
    // The fitted scale is the smaller of the two ratios: a 400 × 300 box gives min(2, 3) = 2.
    EXPECT_NEAR(std::min(sgRectWidth(box) / 200, sgRectHeight(box) / 100), s, 0.01);
    // The frame starts inset by a tenth of the picture, at screen scale and truncated: with s = 2,
    // x is trunc(0.1 · 200 · 2) = 40.
    EXPECT_FLOAT_EQ(frame->Position()->X(), std::trunc(0.1f * 200 * s));
    EXPECT_FLOAT_EQ(frame->Position()->Y(), std::trunc(0.1f * 100 * s));

    TsgBitmap out(1, 1);
    editor->AssignToBitmap(&out);
    // A tenth off each side leaves 80% of 200 × 100, that is 160 × 80, starting at pixel 20, 10.
    EXPECT_NEAR(out.Width(), 160, 1);
    EXPECT_NEAR(out.Height(), 80, 1);
    // Dividing by s turns the frame's screen position back into picture pixels.
    const int left = int(frame->Position()->X() / s), top = int(frame->Position()->Y() / s);
    EXPECT_NEAR(left, 20, 1);
    EXPECT_NEAR(top, 10, 1);
    const std::string cut = folder / "cut.png", expected = folder / "expected.png";
    ASSERT_TRUE(out.SaveToFile(UnicodeString::FromUtf8(cut)));
    // Pillow cuts the same rectangle from the saved source; a tolerance of 0 demands identical
    // pixels.
    ASSERT_EQ(Oracle("crop '" + source + "' " + std::to_string(left) + " " + std::to_string(top) +
                     " " + std::to_string(out.Width()) + " " + std::to_string(out.Height()) + " '" +
                     expected + "'"),
              0);
    EXPECT_EQ(Oracle("compare '" + cut + "' '" + expected + "' 0"), 0);

    // "Full" removes the frame again.
    editor->cropButtonClick(nullptr);
    EXPECT_EQ(editor->CropRect(), nullptr);
    EXPECT_EQ(editor->cropButton->Text(), UnicodeString(u"Crop"));
}

TEST_F(BitmapEditor, TheFrameKeepsItsPixelsWhenTheScaleChanges) {
    auto picture = Pattern(200, 100);
    editor->AssignFromBitmap(picture.get());
    editor->cropButtonClick(nullptr);
    // At scale 2 the frame's screen size doubles; going back to 1 halves its position and size, so
    // it still covers the same picture pixels.
    editor->trackScale->SetValue(2);
    TsgSelection* frame = editor->CropRect();
    const float x = frame->Position()->X(), w = frame->Width(), h = frame->Height();
    editor->trackScale->SetValue(1);
    EXPECT_FLOAT_EQ(frame->Position()->X(), x / 2);
    EXPECT_FLOAT_EQ(frame->Width(), w / 2);
    EXPECT_FLOAT_EQ(frame->Height(), h / 2);
    EXPECT_EQ(editor->labelScale->Text(), UnicodeString(u"Scale: 100%"));
    EXPECT_FLOAT_EQ(editor->Preview->Width(), 200);
}

TEST_F(BitmapEditor, TheResizePanelProposesSizesOfTheSameAspect) {
    auto picture = Pattern(200, 100);
    editor->AssignFromBitmap(picture.get());
    editor->btnResizeClick(nullptr);
    EXPECT_TRUE(editor->resizeLayout->Visible());
    EXPECT_EQ(Text(editor->newWidth), "200");
    EXPECT_EQ(Text(editor->newHeight), "100");
    // Typed one after another into the same panel.
    struct Step {
        bool width;
        const char* typed;
        const char* expectedWidth;
        const char* expectedHeight;
    };
    // A height proposed from a width is width · 100 / 200, rounded half to even: 101 gives 50.5 →
    // 50, and 103 gives 51.5 → 52. Clamping comes before the proposal: 5000 → 4000 → 2000, and
    // height 0 → 1 → width 2. Width 1 proposes 0.5 → 0, which is clamped to 1. Height 2500
    // proposes 5000, clamped to 4000, so the aspect is lost there. "-" restores 4000 × 2000, and
    // "12.7" is cut to 12.
    const Step steps[] = {
        {true, "100", "100", "50"},
        // Halves round to the even neighbour: 50.5 and 51.5.
        {true, "101", "101", "50"},
        {true, "103", "103", "52"},
        {false, "30", "60", "30"},
        {false, "25", "50", "25"},
        // The boxes keep 1 .. 4000, and so do their proposals.
        {true, "5000", "4000", "2000"},
        {false, "0", "2", "1"},
        {true, "1", "1", "1"},
        {false, "2500", "4000", "2500"},
        // What is no number brings the value back.
        {true, "-", "4000", "2000"},
        {true, "12.7", "12", "6"},
    };
    // The steps build on one another: each starts from the values the previous step left.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.width ? "width " : "height ") + s.typed);
        TypeSize(s.width ? editor->newWidth : editor->newHeight, s.typed);
        EXPECT_EQ(Text(editor->newWidth), s.expectedWidth);
        EXPECT_EQ(Text(editor->newHeight), s.expectedHeight);
    }
    // Cancel leaves the picture.
    editor->Button5Click(nullptr);
    EXPECT_FALSE(editor->resizeLayout->Visible());
    EXPECT_EQ(editor->Picture()->Width(), 200);
    EXPECT_EQ(editor->Picture()->Height(), 100);
    // Opening the panel again shows the picture's size, whatever was typed before.
    editor->btnResizeClick(nullptr);
    EXPECT_EQ(Text(editor->newWidth), "200");
    EXPECT_EQ(Text(editor->newHeight), "100");
}

TEST_F(BitmapEditor, ResizeScalesThePictureAsPillowDoes) {
    // A smooth picture, so that both scalers agree closely.
    TsgBitmap smooth(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            smooth.Scanline(y)[x] =
                0xFF000000u | uint32_t(x * 255 / 199) << 16 | uint32_t(y * 255 / 99) << 8 | 0x40;
    smooth.BitmapChanged();
    const std::string source = folder / "smooth.png";
    ASSERT_TRUE(smooth.SaveToFile(UnicodeString::FromUtf8(source)));
    editor->AssignFromBitmap(&smooth);
    editor->SetFileName(u"picture.png");
    editor->btnResizeClick(nullptr);
    // With the aspect kept, width 100 proposes height 50, which Button4Click applies before
    // closing the panel.
    TypeSize(editor->newWidth, "100");
    editor->Button4Click(nullptr);
    EXPECT_FALSE(editor->resizeLayout->Visible());
    ASSERT_EQ(editor->Picture()->Width(), 100);
    ASSERT_EQ(editor->Picture()->Height(), 50);
    // Resizing keeps the file name set before it.
    EXPECT_EQ(editor->FileName(), UnicodeString(u"picture.png"));
    const std::string mine = folder / "mine.png", expected = folder / "pillow.png";
    ASSERT_TRUE(editor->SavePicture(UnicodeString::FromUtf8(mine)));
    ASSERT_EQ(Oracle("resize '" + source + "' 100 50 '" + expected + "'"), 0);
    // The last argument of compare is the allowed difference, 8 here between the two scalers.
    EXPECT_EQ(Oracle("compare '" + mine + "' '" + expected + "' 8"), 0);
}

TEST_F(BitmapEditor, ClearLeavesOnePixelAndOk) {
    auto picture = Pattern(200, 100);
    editor->AssignFromBitmap(picture.get());
    editor->cropButtonClick(nullptr);
    // Clearing after cropping leaves a 1 × 1 picture with no frame at scale 1; unlike the 1 × 1
    // picture assigned in the first test, this one leaves OK enabled, confirming with mrOk.
    editor->Button3Click(nullptr);
    EXPECT_EQ(editor->Picture()->Width(), 1);
    EXPECT_EQ(editor->Picture()->Height(), 1);
    EXPECT_EQ(editor->CropRect(), nullptr);
    EXPECT_FLOAT_EQ(editor->Scale(), 1);
    EXPECT_FALSE(editor->editControl->Enabled());
    EXPECT_TRUE(editor->btnOk->Enabled());
    EXPECT_EQ(editor->btnOk->ModalResult(), mrOk);
}

TEST_F(BitmapEditor, SavedFilesReadBackInPillow) {
    auto picture = Pattern(64, 48);
    const std::string reference = folder / "reference.png";
    ASSERT_TRUE(picture->SaveToFile(UnicodeString::FromUtf8(reference)));
    // Loading sets the file name to the path that was read.
    ASSERT_TRUE(editor->LoadPicture(UnicodeString::FromUtf8(reference)));
    EXPECT_EQ(editor->FileName(), UnicodeString::FromUtf8(reference));
    EXPECT_TRUE(editor->editControl->Enabled());
    // PNG and BMP keep every pixel; JPEG is close.
    for (const auto& [name, tolerance] :
         {std::pair<std::string, int>{"out.png", 0}, {"out.bmp", 0}, {"out.jpeg", 40}}) {
        const std::string file = folder / name;
        ASSERT_TRUE(editor->SavePicture(UnicodeString::FromUtf8(file))) << name;
        EXPECT_EQ(Oracle("compare '" + file + "' '" + reference + "' " + std::to_string(tolerance)),
                  0)
            << name;
    }
    // A file that does not exist makes LoadPicture report false.
    EXPECT_FALSE(editor->LoadPicture(UnicodeString::FromUtf8(folder / "missing.png")));
}

TEST_F(BitmapEditor, TheEditEntryCopiesBackOnlyOnOk) {
    auto picture = Pattern(200, 100);
    TsgBitmap edited(1, 1);
    edited.Assign(picture.get());
    // Replaces the modal run: sgBitmapEditor points at the shown editor while it runs, and a crop
    // click followed by mrOk makes sgEditBitmap copy the 160-pixel-wide cut back.
    sgDesignShowModal() = [](TForm& form) {
        auto& e = dynamic_cast<TsgBitmapEditor&>(form);
        EXPECT_EQ(sgBitmapEditor, &e);
        e.cropButtonClick(nullptr);
        return mrOk;
    };
    EXPECT_TRUE(sgEditBitmap(&edited));
    EXPECT_NEAR(edited.Width(), 160, 1);
    // Clearing and then cancelling leaves edited as it was, sgEditBitmap returns false, and
    // afterwards sgBitmapEditor holds no editor.
    sgDesignShowModal() = [](TForm& form) {
        dynamic_cast<TsgBitmapEditor&>(form).Button3Click(nullptr);
        return mrCancel;
    };
    EXPECT_FALSE(sgEditBitmap(&edited));
    EXPECT_NEAR(edited.Width(), 160, 1);
    EXPECT_EQ(sgBitmapEditor, nullptr);
}

TEST_F(BitmapEditor, FailedLoadsAndSavesAreShownInTheEditorsWindow) {
    // Shown, and given one round of messages, before the failing clicks.
    editor->Show();
    Application->ProcessMessages();
    const std::string missingFolder = folder / "no-such-folder";
    const std::string unreachable = missingFolder + "/picture.png";
    // Every file dialog answers with a path inside a folder that does not exist, so both the load
    // and the save fail.
    SetDialogRunner([&](const std::vector<std::string>&) { return unreachable; });
    // Shown messages are recorded, and the timer closes any open one every 20 ms so that a shown
    // message does not keep the click waiting.
    sgMessagePopupShown = &TShownMessages::Note;
    TTimer closer;
    closer.SetInterval(20);
    closer.SetOnTimer([](TTimer&) { TShownMessages::CloseOpen(); });
    closer.SetEnabled(true);
    const struct {
        void (TsgBitmapEditor::*click)(TObject*);
        const char* caption;
        const char* text;
    } cases[] = {
        {&TsgBitmapEditor::Button1Click, "Load failed", "The picture could not be read from "},
        {&TsgBitmapEditor::btnSaveClick, "Save failed", "The picture could not be written to "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TShownMessages::texts.clear();
        (editor.get()->*c.click)(nullptr);
        // Each failure records two texts: the caption, and a message that starts with the fixed
        // text followed by the path.
        ASSERT_EQ(TShownMessages::texts.size(), 2u);
        EXPECT_EQ(TShownMessages::texts[0], c.caption);
        // An rfind from position 0 that returns 0 checks that the message starts with the expected
        // text.
        EXPECT_EQ(TShownMessages::texts[1].rfind(c.text + unreachable, 0), 0u)
            << TShownMessages::texts[1];
    }
    // The hooks are cleared before the next test; the failed save must not have created the
    // missing folder.
    sgMessagePopupShown = nullptr;
    SetDialogRunner(nullptr);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

// The editor's Paste takes the picture an owner thread holds on the clipboard of a private Xvfb
// display (the scene itself stays on the offscreen driver).
class BitmapEditorPaste : public BitmapEditor {
protected:
    // One Xvfb server serves the whole suite; an empty Name() marks that it did not start, and
    // each test is then skipped.
    static void SetUpTestSuite() { server = new testsupport::XvfbServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        BitmapEditor::SetUp();
        if (server->Name().empty())
            GTEST_SKIP() << "Xvfb cannot be started here";
        // DISPLAY names the private server for as long as the test holds display.
        display.emplace("DISPLAY", server->Name());
    }
    void TearDown() override {
        // The clipboard owner goes before the base tear-down destroys the editor.
        owner.reset();
        BitmapEditor::TearDown();
    }
    // Starts an owner that offers each type with its bytes on the private display, and fails the
    // test unless it holds the clipboard.
    void Hold(std::vector<testsupport::ClipboardOwner::Offer> offers) {
        owner = std::make_unique<testsupport::ClipboardOwner>(server->Name(), std::move(offers));
        ASSERT_TRUE(owner->Holding());
    }
    // The bytes of the picture saved as a PNG file, as a clipboard offer carries them.
    std::string Png(TsgBitmap& picture) {
        const std::string file = folder / "clipboard.png";
        EXPECT_TRUE(picture.SaveToFile(UnicodeString::FromUtf8(file)));
        return testsupport::ReadFile(file);
    }
    // Compares the sizes first, then the Width pixels of each row.
    static bool SamePixels(const TsgBitmap& a, const TsgBitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            if (!std::equal(a.Scanline(y), a.Scanline(y) + a.Width(), b.Scanline(y)))
                return false;
        return true;
    }

    static testsupport::XvfbServer* server;
    std::optional<testsupport::ScopedEnv> display;
    std::unique_ptr<testsupport::ClipboardOwner> owner;
};

testsupport::XvfbServer* BitmapEditorPaste::server = nullptr;

TEST_F(BitmapEditorPaste, PasteTakesTheClipboardsPictureAsLoadDoes) {
    // The button is there for the handler, but hidden.
    EXPECT_FALSE(editor->btnPaste->Visible());
    auto copied = Pattern(120, 80);
    // The text offer comes first; the paste must still take the PNG.
    Hold({{"UTF8_STRING", "not this"}, {"image/png", Png(*copied)}});
    editor->SetFileName(u"earlier.png");
    // Scale 2 is set before pasting and stays: the 120 × 80 picture previews at 240 × 160.
    editor->trackScale->SetValue(2);
    editor->btnPasteClick(nullptr);
    EXPECT_TRUE(SamePixels(*editor->Picture(), *copied));
    EXPECT_FLOAT_EQ(editor->Preview->Width(), 240);
    EXPECT_FLOAT_EQ(editor->Preview->Height(), 160);
    EXPECT_TRUE(editor->editControl->Enabled());
    EXPECT_TRUE(editor->btnOk->Enabled());
    // Pasting, unlike loading, leaves the file name as it was.
    EXPECT_EQ(editor->FileName(), UnicodeString(u"earlier.png"));
    TsgBitmap out(1, 1);
    editor->AssignToBitmap(&out);
    EXPECT_TRUE(SamePixels(out, *copied));
}

TEST_F(BitmapEditorPaste, AClipboardWithoutAReadablePictureLeavesTheEditorAsItWas) {
    // In each case the clipboard has no picture the editor can read; every case runs first over an
    // empty editor and then over a loaded one.
    const std::vector<std::pair<const char*, std::vector<testsupport::ClipboardOwner::Offer>>>
        cases{
            {"nobody holds it", {}},
            {"text only", {{"UTF8_STRING", "a picture"}}},
            {"garbage as PNG", {{"image/png", "\x89PNG\r\n\x1a\nno chunks here at all"}}},
            {"garbage as BMP", {{"image/bmp", "BM garbage"}}},
        };
    auto picture = Pattern(200, 100);
    for (bool withPicture : {false, true}) {
        if (withPicture)
            editor->AssignFromBitmap(picture.get());
        TsgBitmap before(1, 1);
        before.Assign(editor->Picture());
        for (const auto& [what, offers] : cases) {
            SCOPED_TRACE(std::string(what) + (withPicture ? " over a picture" : ""));
            // With no offers, nobody is made to hold the clipboard.
            if (!offers.empty())
                Hold(offers);
            editor->btnPasteClick(nullptr);
            EXPECT_TRUE(SamePixels(*editor->Picture(), before));
            EXPECT_EQ(editor->editControl->Enabled(), withPicture);
            EXPECT_EQ(editor->btnOk->Enabled(), withPicture);
            // The preview keeps the width of the picture from before the paste.
            EXPECT_FLOAT_EQ(editor->Preview->Width(), float(before.Width()));
            // Released after each case, so the next case, including the first one of the second
            // pass, starts with nobody holding the clipboard.
            owner.reset();
        }
    }
}

} // namespace
