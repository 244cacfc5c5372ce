/*
 * Runs the installer's modal message window, whose buttons, texts and pictures are filled in from
 * a streamed layout. Each constructor streams the layout and then calls Init, which installs the
 * default text lookup and show strategy and records the layout's height. Ask, AskWarn and Info
 * each set the captions and choose the visible parts through Prepare. They then call Run, which
 * resizes the window to the message and hands it to ShowModally. Every button handler closes the
 * window, and only Yes sets Answer, which the caller reads afterwards.
 */
#include "installer/ui/Message_form.h"

#include "installer/config/General_module.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/FormLayout.h"
#include "platform/ui/SdlVideo.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene_control.h"
#include "scene/core/Sg_scene_host.h"
#include "scene/core/Sg_scene_visual.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Null until EnsureMessageWindow in Start_failure.cpp creates the window; it then stays for the
// rest of the process.
TFormMessage* FormMessage = nullptr;

// Publishes the scene objects and click handlers under their member names, so the streamed layout
// can refer to them by name.
DBI_PUBLISH(TFormMessage) {
    using F = TFormMessage;
    p.Field<&F::sgSceneMainAndOnly>("sgSceneMainAndOnly");
    p.Field<&F::ButtonYes>("ButtonYes");
    p.Field<&F::ButtonNo>("ButtonNo");
    p.Field<&F::ButtonOk>("ButtonOk");
    p.Field<&F::ImageIllustration>("ImageIllustration");
    p.Field<&F::TextMessage>("TextMessage");
    p.Field<&F::SecondText>("SecondText");
    p.Field<&F::ImageSpecimenQuestion>("ImageSpecimenQuestion");
    p.Field<&F::ImageSpecimenWarning>("ImageSpecimenWarning");
    p.Field<&F::Image1>("Image1");
    p.Method<&F::ButtonOkClick>("ButtonOkClick");
    p.Method<&F::ButtonNoClick>("ButtonNoClick");
    p.Method<&F::ButtonYesClick>("ButtonYesClick");
}

namespace {

// Numbers of the translated texts used as button captions, looked up through Text.
constexpr int kOkText = 155;
constexpr int kYesText = 153;
constexpr int kNoText = 154;
constexpr int kCancelText = 22;

// Buttons carry their caption in the published "Text" of their class.
void SetButtonCaption(TsgControl* button, const UnicodeString& caption) {
    // A null button, or one whose class has no published Text, keeps its caption.
    if (button && IsPublishedProp(button, "Text"))
        SetStrProp(button, "Text", caption);
}

// A null object, one the layout did not fill, is skipped.
void SetObjectShown(TsgVisualObject* object, bool visible) {
    if (object)
        object->SetVisible(visible);
}

} // namespace

// The owner is not used; the layout always comes from the resource.
TFormMessage::TFormMessage(TComponent*) {
    ReadFormLayoutResource(*this, "TFORMMESSAGE");
    Init();
}

TFormMessage::TFormMessage(std::span<const uint8_t> layout) {
    ReadFormLayout(*this, layout);
    Init();
}

// Must run after the layout is streamed, because it reads the button pointers and the client
// height.
void TFormMessage::Init() {
    // The default lookup needs GeneralMod; EnsureMessageWindow replaces it with one that also
    // works before the module exists.
    Text = [](int number) { return GetTranslatedText(GeneralMod, number); };
    ShowModally = [](TFormMessage& form) {
        // Nobody could answer a window nobody sees: the text goes to the terminal and the
        // window answers at once, refusing what it asked (as the system's message box does).
        if (IsHeadless()) {
            const UnicodeString text =
                form.TextMessage ? form.TextMessage->Text() : UnicodeString();
            std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
            std::fflush(stderr);
            return;
        }
        form.ShowModal();
    };
    Answer = false;
    SetCaptions(kOkText, kYesText, kNoText);
    // The base height that FitToText returns to before measuring, so a short message after a long
    // one shrinks the window back.
    FLayoutHeight = ClientHeight();
}

void TFormMessage::SetCaptions(int ok, int yes, int no) {
    SetButtonCaption(ButtonOk, Text(ok));
    SetButtonCaption(ButtonYes, Text(yes));
    SetButtonCaption(ButtonNo, Text(no));
}

void TFormMessage::Prepare(TsgImage* picture, const UnicodeString& text, bool ok, bool yesNo,
                           TsgControl* focused) {
    // The specimen images serve only as sources: their bitmap is copied into the one illustration
    // that is shown.
    if (ImageIllustration && picture)
        ImageIllustration->SetBitmap(picture->Bitmap());
    SetObjectShown(ImageIllustration, true);
    if (TextMessage)
        TextMessage->SetText(text);
    SetObjectShown(ButtonOk, ok);
    SetObjectShown(ButtonYes, yesNo);
    SetObjectShown(ButtonNo, yesNo);
    if (sgSceneMainAndOnly && focused) {
        // The window hands its keys to its focused control: the scene takes them before any
        // click, so Enter answers a question as soon as it opens.
        static_cast<TWinControl*>(sgSceneMainAndOnly)->SetFocus();
        sgSceneMainAndOnly->SetActiveControl(focused);
        // A click on another button of an earlier question moved the focus without changing
        // the active control, and the scene skips an active control it already has.
        focused->SetFocus();
    }
}

// Example: with a layout height of 300, a text box 80 high and a measured height of 130, missing
// is 50 and the window becomes 350 high. If the text measures 380, the height would be 600 and is
// capped at 560.
void TFormMessage::FitToText() {
    // The tallest window that still fits a small screen.
    constexpr int kMaxHeight = 560;
    if (!TextMessage || !sgSceneMainAndOnly)
        return;
    SetClientHeight(FLayoutHeight);
    // Realigning after the reset gives TextMessage the width and height of the base layout before
    // the text is measured.
    if (TsgObject* root = sgSceneMainAndOnly->Root(); root && root->Visual())
        root->Visual()->Realign();
    TsgCanvas* canvas = TextMessage->Canvas();
    if (!canvas || TextMessage->Text().IsEmpty())
        return;
    canvas->Font()->Assign(TextMessage->Font());
    // A very tall box at the text's own width lets the text wrap exactly as drawn without being
    // clipped.
    TsgRect needed{0, 0, TextMessage->Width(), 100000};
    canvas->MeasureText(needed, needed, TextMessage->Text(), true, sgTextAlignNear,
                        sgTextAlignNear);
    const float missing = needed.Bottom - TextMessage->Height();
    if (missing > 0)
        SetClientHeight(std::min(kMaxHeight, FLayoutHeight + static_cast<int>(std::ceil(missing))));
}

void TFormMessage::Run() {
    FitToText();
    if (ShowModally)
        ShowModally(*this);
}

// The title is ignored. Answer is reset before Run, so it reflects only this question.
void TFormMessage::Ask(const UnicodeString& text, const UnicodeString&, bool focusYes) {
    SetCaptions(kOkText, kYesText, kNoText);
    Prepare(ImageSpecimenQuestion, text, false, true, focusYes ? ButtonYes : ButtonNo);
    SetObjectShown(SecondText, false);
    Answer = false;
    Run();
}

void TFormMessage::AskWarn(const UnicodeString& text, const UnicodeString& secondText,
                           const UnicodeString&, bool focusYes) {
    // Here Yes shows the OK caption and No shows Cancel, so confirming still goes through
    // ButtonYesClick and sets Answer.
    SetCaptions(kOkText, kOkText, kCancelText);
    if (SecondText)
        SecondText->SetText(secondText);
    SetObjectShown(SecondText, true);
    Prepare(ImageSpecimenWarning, text, false, true, focusYes ? ButtonYes : ButtonNo);
    Answer = false;
    Run();
}

// Info leaves Answer as it is; only the Yes button, which is hidden here, changes it.
void TFormMessage::Info(const UnicodeString& text, const UnicodeString&) {
    SetCaptions(kOkText, kYesText, kNoText);
    Prepare(ImageSpecimenWarning, text, true, false, ButtonOk);
    SetObjectShown(SecondText, false);
    Run();
}

void TFormMessage::ButtonOkClick(TObject*) {
    Close();
}

void TFormMessage::ButtonNoClick(TObject*) {
    Close();
}

void TFormMessage::ButtonYesClick(TObject*) {
    Answer = true;
    Close();
}
