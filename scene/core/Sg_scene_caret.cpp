// The text caret of text controls: a small blue rectangle owned by the object, never streamed
// and never hit, that blinks through a "caret" opacity animation when the scene wants it to.
#include "scene/core/Sg_ani_kinds.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_visual.h"

#include "platform/rtl/Conversions.h"

namespace {

// Finds the blink that CreateCaret adds as the caret's child. It returns null when the scene did
// not ask for an animated caret at the time the caret was created.
TsgFloatAnimation* CaretAnimation(TsgVisualObject* Caret) {
    for (int i = 0; i < Caret->ChildrenCount(); ++i)
        if (auto* animation = dynamic_cast<TsgFloatAnimation*>(Caret->GetChild(i)))
            return animation;
    return nullptr;
}

} // namespace

void TsgVisualObject::CreateCaret() {
    // Returning early makes repeated calls harmless, so every caret setter below calls this first
    // to be sure the caret exists.
    if (Caret())
        return;
    auto* caret = new TsgRectangle(this);
    // The caret is kept out of streaming, out of hit testing and locked, so it is never saved with
    // the control and never takes clicks meant for the text.
    caret->SetStored(false);
    caret->SetHitTest(false);
    caret->SetLocked(true);
    caret->SetWidth(3);
    caret->SetHeight(20);
    caret->Fill()->SetStyle(sgBrushSolid);
    caret->Fill()->SetSolidColor(0xFF0000FF);
    caret->Stroke()->SetStyle(sgBrushNone);
    caret->SetVisible(false);
    IsgScene* scene = Scene();
    // The blink is chosen only here, once. A scene that turns on animated carets later gets no
    // blink for a caret that already exists.
    if (scene && scene->GetAnimatedCaret()) {
        auto* blink = new TsgFloatAnimation(caret);
        blink->SetBindingName(u"caret");
        blink->SetPropertyName("Opacity");
        // The blink drives the caret's Opacity from 1 to 0 over 0.1 and, with auto-reverse and
        // loop, back again on repeat.
        blink->SetStartValue(1);
        blink->SetStopValue(0);
        blink->SetDuration(0.1f);
        blink->SetAutoReverse(true);
        blink->SetLoop(true);
        caret->AddObject(blink);
    }
    AddObject(caret);
    // The caret is both a child of this object and remembered in Rare(), which is where Caret()
    // finds it for the other methods.
    Rare().Caret = caret;
}

void TsgVisualObject::ShowCaret() {
    CreateCaret();
    Caret()->SetVisible(true);
    // A blink that is already running is left alone, so calling ShowCaret again does not restart
    // it partway through a fade.
    if (TsgFloatAnimation* blink = CaretAnimation(Caret()))
        if (!blink->Running())
            blink->Start();
}

void TsgVisualObject::HideCaret() {
    if (Caret())
        Caret()->SetVisible(false);
}

void TsgVisualObject::SetCaretPos(const TsgPoint& P) {
    CreateCaret();
    // Snaps the caret to whole units. For example, (10.6, 4.4) is placed at (11, 4).
    Caret()->Position()->SetPoint({static_cast<float>(Round(P.X)), static_cast<float>(Round(P.Y))});
}

void TsgVisualObject::SetCaretSize(const TsgPoint& P) {
    CreateCaret();
    Caret()->SetWidth(P.X);
    Caret()->SetHeight(P.Y);
}

void TsgVisualObject::SetCaretColor(TsgColor Color) {
    CreateCaret();
    // The fill colour is set only when the caret is a shape; the shift by 16 etc. in sgColor
    // defines which byte is which.
    if (auto* shape = dynamic_cast<TsgShape*>(Caret()))
        shape->Fill()->SetSolidColor(Color);
}
