/*
 * A fixed-size modal dialog, drawn by the toolkit scene, that asks for one line of text. A
 * background root holds a prompt label, a text box, a hidden reason label and the OK and Cancel
 * buttons. sgInputQuery builds the form and hooks its close query so that OK runs Check on the
 * typed text. A refusal keeps the window open with the reason shown under the box. The text is
 * copied into Value only when the window ends with OK and Check accepts the text.
 */
#include "scene/design/Sg_dsgn_input.h"

#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/design/Sg_dsgn_form.h"

namespace {

// Client size in pixels. Controls keep a 12-pixel margin, so each full-width control is 320 - 24 =
// 296 wide.
constexpr int kWidth = 320;
constexpr int kHeight = 132;

template <class T>
T* Place(TsgObject* Parent, float X, float Y, float W, float H) {
    // Each control is owned by the owner of its parent, which is the form for Root, so the form
    // frees the controls with itself.
    auto* o = new T(Parent->Owner());
    o->SetBounds(X, Y, W, H);
    Parent->AddObject(o);
    return o;
}

} // namespace

TsgInputQueryForm::TsgInputQueryForm(const UnicodeString& Caption, const UnicodeString& Prompt,
                                     const UnicodeString& Value) {
    SetCaption(Caption);
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetClientSize(kWidth, kHeight);
    Scene = new TsgScene(this);
    Scene->SetParent(this);
    Scene->SetAlign(alClient);
    Scene->SetTabStop(true);
    Root = new TsgBackground(this);
    Scene->AddObject(Root);
    PromptLabel = Place<TsgLabel>(Root, 12, 10, kWidth - 24, 20);
    PromptLabel->SetText(Prompt);
    Edit = Place<TsgTextBox>(Root, 12, 34, kWidth - 24, 24);
    Edit->SetText(Value);
    // With the proposal selected, typing replaces it whole.
    Edit->SelectAll();
    ReasonLabel = Place<TsgLabel>(Root, 12, 62, kWidth - 24, 20);
    ReasonLabel->SetVisible(false);
    // OK starts at 320 - 184 = 136 and Cancel at 228, each 80 wide, leaving 12 pixels between them
    // and 12 at the right edge.
    ButtonOK = Place<TsgButton>(Root, kWidth - 184, 94, 80, 26);
    ButtonOK->SetText(u"OK");
    ButtonOK->SetModalResult(mrOk);
    ButtonCancel = Place<TsgButton>(Root, kWidth - 92, 94, 80, 26);
    ButtonCancel->SetText(u"Cancel");
    ButtonCancel->SetModalResult(mrCancel);
    // The caret starts in the text box.
    Scene->SetActiveControl(Edit);
}

bool sgInputQuery(const UnicodeString& Caption, const UnicodeString& Prompt, UnicodeString& Value,
                  const TsgInputCheck& Check) {
    TsgInputQueryForm form(Caption, Prompt, Value);
    // Without a Check the reason is empty, so any text is taken.
    auto refusal = [&] { return Check ? Check(form.Edit->Text()) : UnicodeString(); };
    // OK with a refused text leaves the window open, saying why.
    form.OnCloseQuery = [&](TForm&, bool& canClose) {
        // Cancel or closing the window never checks the text.
        if (form.ModalResult() != mrOk)
            return;
        const UnicodeString reason = refusal();
        canClose = reason.IsEmpty();
        form.ReasonLabel->SetText(reason);
        form.ReasonLabel->SetVisible(!canClose);
    };
    // The text is checked again after the window closes, so true is returned only for a text Check
    // accepts.
    if (sgDesignShowModal()(form) != mrOk || !refusal().IsEmpty())
        return false;
    Value = form.Edit->Text();
    return true;
}
