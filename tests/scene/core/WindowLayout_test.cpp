// Window layouts: a form with its scene, timers and style container streamed from the text
// form, with handlers bound by name, fields by component name, identifier-valued properties and a
// reference to a component that comes later in the stream.
#include "SceneTestClasses.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "scene/core/Sg_scene_control.h"
#include "scene/core/Sg_scene_popup.h"
#include "support/ComponentText.h"

#include <gtest/gtest.h>

#include <memory>

// A form the stream builds by its class name; the constructor takes an owner argument but always
// passes nullptr to TForm.
class TTestLayoutForm : public TForm {
    DBI_PERSISTENT(TTestLayoutForm, TForm)

    explicit TTestLayoutForm(TComponent* = nullptr) : TForm(nullptr) {}

    // Each field starts null, is set to the component of the name DBI_PUBLISH gives it, and goes
    // back to null when that component is deleted or renamed.
    TsgScene* Scene = nullptr;
    TTimer* DiskTimer = nullptr;
    TTimer* CheckTimer = nullptr;
    TTimer* SlideTimer = nullptr;
    TsgControl* ButtonOk = nullptr;
    TsgResources* Styles = nullptr;

    void FormActivate(TObject*) { ++Activations; }
    // AllowClose starts false, so CloseQuery refuses until the test sets it.
    void FormCloseQuery(TObject*, bool& CanClose) { CanClose = AllowClose; }
    // The timer and click handlers share Ticks, so the test sees which handlers ran, in order, and
    // with which sender.
    void TimerTick(TObject* Sender) { Ticks.push_back(Sender); }
    void ButtonOkClick(TObject* Sender) { Ticks.push_back(Sender); }

    int Activations = 0;
    bool AllowClose = false;
    std::vector<TObject*> Ticks;
};

// Ties each field to a component name of the stream and each method to the name the On... lines
// use, as in OnTimer = TimerTick.
DBI_PUBLISH(TTestLayoutForm) {
    using F = TTestLayoutForm;
    p.Field<&F::Scene>("sgSceneMainAndOnly");
    p.Field<&F::DiskTimer>("TimerDiskSpaceInfo");
    p.Field<&F::CheckTimer>("TimerCheckRunningStuff");
    p.Field<&F::SlideTimer>("ImageMainTimer");
    p.Field<&F::ButtonOk>("ButtonOk");
    p.Field<&F::Styles>("sgResources1");
    p.Method<&F::FormActivate>("FormActivate");
    p.Method<&F::FormCloseQuery>("FormCloseQuery");
    p.Method<&F::TimerTick>("TimerTick");
    p.Method<&F::ButtonOkClick>("ButtonOkClick");
}

namespace {

// ActiveControl and Style name ButtonOk and sgResources1, which come later; ButtonOk's 0 × 0
// differs from its constructor's size; TimerDiskSpaceInfo is disabled with a handler,
// TimerCheckRunningStuff enabled with one, ImageMainTimer disabled without one.
const char* const kLayout = R"(object FormLayout: TTestLayoutForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'Layout'
  ClientHeight = 222
  ClientWidth = 390
  Color = clBtnFace
  Cursor = crHandPoint
  Font.Charset = EASTEUROPE_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = [fsBold]
  OldCreateOrder = False
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCloseQuery = FormCloseQuery
  PixelsPerInch = 96
  TextHeight = 13
  object sgSceneMainAndOnly: TsgScene
    Left = 0
    Top = 0
    Width = 100
    Height = 50
    Align = alClient
    TabStop = True
    ActiveControl = ButtonOk
    Style = sgResources1
    object Root1: TsgVisualObject
      Width = 390
      Height = 222
      Cursor = crIBeam
      object ButtonOk: TsgControl
        Width = 0
        Height = 0
        Cursor = crHandPoint
        OnClick = ButtonOkClick
      end
    end
  end
  object TimerDiskSpaceInfo: TTimer
    Enabled = False
    OnTimer = TimerTick
  end
  object TimerCheckRunningStuff: TTimer
    Interval = 250
    OnTimer = TimerTick
  end
  object ImageMainTimer: TTimer
    Enabled = False
    Interval = 8000
  end
  object sgResources1: TsgResources
  end
end
)";

struct WindowLayout : ::testing::Test {
    // Runs before each test, ahead of any stream that names the scene classes.
    void SetUp() override { RegisterSgSceneUnit(); }
};

std::unique_ptr<TTestLayoutForm> LoadLayout(const AnsiString& text) {
    return testsupport::ReadComponentText<TTestLayoutForm>(text);
}

AnsiString SaveLayout(TForm* form) {
    return testsupport::ComponentText(form);
}

TEST_F(WindowLayout, FormWithSceneAndTimersLoadsWritesBackAndReloadsEqual) {
    auto form = LoadLayout(kLayout);
    EXPECT_EQ(form->Name(), AnsiString("FormLayout"));
    EXPECT_EQ(form->Caption(), UnicodeString(u"Layout"));
    EXPECT_EQ(form->BorderStyle(), bsNone);
    // The stream's ClientWidth and ClientHeight come back as Width and Height with BorderStyle
    // bsNone.
    EXPECT_EQ(form->Width(), 390);
    EXPECT_EQ(form->Height(), 222);
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(form->Cursor(), crHandPoint);
    EXPECT_EQ(form->Font()->Charset(), EASTEUROPE_CHARSET);
    EXPECT_EQ(form->Font()->Color(), clWindowText);
    // Font.Style is a set kept as bits: [fsBold] reads as 1 << fsBold.
    EXPECT_EQ(form->Font()->Style(), 1 << fsBold);
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_FALSE(form->Visible());

    // Fields follow the components of their names, whatever their place in the stream.
    ASSERT_NE(form->Scene, nullptr);
    ASSERT_NE(form->DiskTimer, nullptr);
    ASSERT_NE(form->CheckTimer, nullptr);
    ASSERT_NE(form->SlideTimer, nullptr);
    ASSERT_NE(form->ButtonOk, nullptr);
    ASSERT_NE(form->Styles, nullptr);

    TsgScene* scene = form->Scene;
    EXPECT_EQ(scene->Parent(), form.get());
    EXPECT_EQ(scene->Owner(), form.get());
    EXPECT_EQ(scene->Align(), alClient);
    // alClient replaces the streamed 100 × 50 bounds with the whole 390 × 222 client area.
    EXPECT_EQ(scene->BoundsRect(), (TRect{0, 0, 390, 222})); // the form's client area
    EXPECT_TRUE(scene->TabStop());
    EXPECT_EQ(scene->ActiveControl(), form->ButtonOk); // named before ButtonOk was read
    EXPECT_EQ(scene->Style(), form->Styles);           // named before sgResources1 was read
    ASSERT_NE(scene->Root(), nullptr);
    EXPECT_EQ(scene->Root()->Name(), AnsiString("Root1"));
    EXPECT_EQ(scene->Root()->Visual()->Cursor(), crIBeam);
    EXPECT_EQ(form->ButtonOk->Parent(), scene->Root());
    EXPECT_EQ(form->ButtonOk->Cursor(), crHandPoint);
    EXPECT_FLOAT_EQ(form->ButtonOk->Width(), 0); // not the constructor's 50
    EXPECT_FLOAT_EQ(form->ButtonOk->Height(), 0);

    EXPECT_FALSE(form->DiskTimer->Enabled());
    // No Interval was streamed for this timer, so it keeps 1000.
    EXPECT_EQ(form->DiskTimer->Interval(), 1000u);
    EXPECT_EQ(form->CheckTimer->Interval(), 250u);
    EXPECT_EQ(form->SlideTimer->Interval(), 8000u);
    // Only CheckTimer is both enabled and given a handler.
    EXPECT_FALSE(form->DiskTimer->Running());
    EXPECT_TRUE(form->CheckTimer->Running());  // started once the stream was read
    EXPECT_FALSE(form->SlideTimer->Running()); // no handler

    // Handlers are the form's methods.
    form->DiskTimer->OnTimerMethod()(form->DiskTimer);
    form->ButtonOk->Events().OnClick(form->ButtonOk);
    EXPECT_EQ(form->Ticks, (std::vector<TObject*>{form->DiskTimer, form->ButtonOk}));
    EXPECT_FALSE(form->CloseQuery());
    form->AllowClose = true;
    EXPECT_TRUE(form->CloseQuery());
    // A WM_ACTIVATE with 1 as its argument runs OnActivate once.
    form->Perform(WM_ACTIVATE, 1);
    EXPECT_EQ(form->Activations, 1);

    // Each expected line is a non-default value, a handler name or a reference that the written
    // text must keep.
    const AnsiString written = SaveLayout(form.get());
    for (const char* expected :
         {"Color = clBtnFace", "Cursor = crHandPoint", "Cursor = crIBeam",
          "Font.Charset = EASTEUROPE_CHARSET", "Font.Color = clWindowText", "Font.Style = [fsBold]",
          "OnActivate = FormActivate", "OnCloseQuery = FormCloseQuery", "OnTimer = TimerTick",
          "OnClick = ButtonOkClick", "Align = alClient", "TabStop = True",
          "ActiveControl = ButtonOk", "Style = sgResources1", "Interval = 8000", "Width = 0"})
        EXPECT_GT(written.Pos(expected), 0) << expected << "\n" << written.str();

    // Reading the written text and writing it again must give the same text, with references and
    // handlers bound to the new form rather than the first one.
    auto reloaded = LoadLayout(written);
    EXPECT_EQ(SaveLayout(reloaded.get()), written);
    EXPECT_EQ(reloaded->Scene->ActiveControl(), reloaded->ButtonOk);
    EXPECT_EQ(reloaded->CheckTimer->OnTimerMethod().Data(), static_cast<void*>(reloaded.get()));
}

TEST_F(WindowLayout, APopupStreamsItsTargetStyleAndCloseHandler) {
    std::string text = kLayout;
    // Inserting right after ButtonOk's end puts the popup inside Root1, next to ButtonOk; the
    // ASSERT stops the test if the layout text no longer has that line.
    const std::string button = "        OnClick = ButtonOkClick\n      end\n";
    const auto at = text.find(button);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + button.size(), "      object Popup1: TsgPopup\n"
                                    "        PlacementTarget = ButtonOk\n"
                                    "        Style = sgResources1\n"
                                    "        OnClosePopup = TimerTick\n"
                                    "      end\n");
    auto form = LoadLayout(AnsiString(text));
    // The popup is found by name through the form, which owns it.
    auto* popup = dynamic_cast<TsgPopup*>(form->FindComponent("Popup1"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->PlacementTarget(), form->ButtonOk);
    EXPECT_EQ(popup->Style(), form->Styles);
    EXPECT_FALSE(popup->Visible());
    // Checked first so that the call below never runs an empty handler.
    ASSERT_TRUE(popup->OnClosePopup);
    popup->OnClosePopup(popup);
    EXPECT_EQ(form->Ticks, std::vector<TObject*>{popup});

    const std::string saved = SaveLayout(form.get()).str();
    for (const char* line :
         {"PlacementTarget = ButtonOk", "Style = sgResources1", "OnClosePopup = TimerTick"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    // Hidden is where a popup starts: not written.
    const std::string block = saved.substr(saved.find("object Popup1"));
    // Only the popup's own block, up to its first end, is searched for Visible.
    EXPECT_EQ(block.substr(0, block.find("end")).find("Visible"), std::string::npos) << block;

    // A target that goes away is forgotten.
    delete form->ButtonOk;
    EXPECT_EQ(popup->PlacementTarget(), nullptr);
}

// Deleting, renaming and freeing a parent each clear the field bound to that component, and the
// scene's ActiveControl goes with ButtonOk.
TEST_F(WindowLayout, FieldsLetGoOfComponentsThatLeave) {
    auto form = LoadLayout(kLayout);
    delete form->SlideTimer;
    EXPECT_EQ(form->SlideTimer, nullptr);
    // The field follows the name, so a new name unbinds it even though the timer still exists.
    form->CheckTimer->SetName("Renamed");
    EXPECT_EQ(form->CheckTimer, nullptr);
    form->Scene->Root()->Free(); // ButtonOk goes with its parent
    EXPECT_EQ(form->ButtonOk, nullptr);
    EXPECT_EQ(form->Scene->ActiveControl(), nullptr);
}

} // namespace
