/*
 * Lets a frame show another scene's root tree inside its own scene. SetSceneObject first lets go
 * of any earlier scene. It then borrows the new root at once, or, when another frame already shows
 * that scene, marks a clone as needed so that the next Paint makes a fresh instance of the owning
 * form and borrows that form's scene instead. A process-wide map from scene to frame is filled by
 * Borrow and emptied by GiveBack and Notification, so a scene's root is held by at most one frame.
 * In the designer, Paint only draws a bitmap picture of the other tree at the frame's size.
 */
#include "scene/core/Sg_scene_frame.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_host.h"
#include "scene/core/Sg_scene_paint.h"

#include "platform/ui/Application.h"

#include <algorithm>
#include <map>

DBI_PUBLISH(TsgFrame) {
    p.Object("SceneObject", &TsgFrame::SceneObject, &TsgFrame::SetSceneObject);
}

namespace {
// Which frame shows which scene's root.
std::map<TsgCustomScene*, TsgFrame*>& Showing() {
    // Built on first use and keyed by scene pointer; an entry lives from Borrow until GiveBack or
    // the scene's removal notice.
    static std::map<TsgCustomScene*, TsgFrame*> showing;
    return showing;
}

// The picture's side for a frame side: truncated, and no larger than any window shows.
int PictureSide(float Side) {
    // For example, 120.7 gives 120, -5 gives 0 and 20000 gives 16384.
    return static_cast<int>(std::clamp(Side, 0.0f, 16384.0f));
}
} // namespace

TsgFrame::TsgFrame(TComponent* AOwner) : TsgVisualObject(AOwner) {}

TsgFrame::~TsgFrame() {
    // LetGo returns any borrowed root to its scene and destroys any clone form before the picture
    // bitmap is released.
    LetGo();
    FPicture.reset();
}

TsgFrame* TsgFrame::ShowingFrame(TsgCustomScene* AScene) {
    auto found = Showing().find(AScene);
    return found == Showing().end() ? nullptr : found->second;
}

void TsgFrame::SetSceneObject(TsgCustomScene* Value) {
    if (Value == FSceneObject)
        return;
    // A frame never shows the scene it sits in.
    if (IsgScene* own = Scene(); own && Value && own->GetComponent() == Value)
        return;
    // The old root goes back and the old clone is destroyed while the link still names the old
    // scene, because GiveBack finds the map entry through that link.
    LetGo();
    FSceneObject.Set(Value);
    // In the designer nothing is borrowed. A frame that is not in any scene still borrows.
    if (FSceneObject && !(Scene() && Scene()->GetDesignTime())) {
        // Shown elsewhere: a copy of its form is made when this frame is painted.
        if (ShowingFrame(FSceneObject))
            FCloneNeeded = true;
        else
            Borrow();
    }
    Repaint();
}

void TsgFrame::LetGo() {
    // GiveBack must run before the link is cleared, because it reads FSceneObject to find the
    // entry and the scene to return the root to.
    GiveBack();
    FCloneNeeded = false;
    FSceneObject.Set(nullptr);
    // The clone link is cleared before the form is destroyed. A form that is already being
    // destroyed is left to finish on its own.
    if (TComponent* clone = FCloneForm) {
        FCloneForm.Set(nullptr);
        if (auto* form = dynamic_cast<TForm*>(clone); form && !form->HasState(csDestroying))
            Application->DestroyForm(form);
    }
}

void TsgFrame::Paint() {
    const bool design = Scene() && Scene()->GetDesignTime();
    // The flag is cleared even in the designer, so one request leads to at most one clone attempt.
    if (FCloneNeeded) {
        FCloneNeeded = false;
        if (!design)
            MakeClone();
    }
    if (design)
        PaintPicture();
}

void TsgFrame::PaintPicture() {
    TsgCanvas* canvas = Canvas();
    TsgObject* rootObject = FSceneObject ? FSceneObject->Root() : nullptr;
    TsgVisualObject* root = rootObject ? rootObject->Visual() : nullptr;
    if (!canvas || !root)
        return;
    const int w = PictureSide(Width()), h = PictureSide(Height());
    if (!FPicture)
        FPicture = std::make_unique<TsgBitmap>(w, h);
    else
        FPicture->SetSize(w, h);
    // The reused bitmap is wiped before each render, so nothing from an earlier size or tree
    // remains.
    FPicture->Clear(0);

    // The tree is laid out at the frame's size for the picture and put back afterwards.
    const TsgRect home = root->GetParentedRect();
    root->SetBounds(0, 0, Width(), Height());
    try {
        TsgCanvas* target = FPicture->Canvas();
        if (target && target->BeginScene()) {
            sgPaintTo(root, target, LocalRect(), nullptr);
            target->EndScene();
        }
    } catch (...) {
        root->SetBounds(home.Left, home.Top, home.Right - home.Left, home.Bottom - home.Top);
        throw;
    }
    root->SetBounds(home.Left, home.Top, home.Right - home.Left, home.Bottom - home.Top);

    const float pw = float(FPicture->Width()), ph = float(FPicture->Height());
    // The whole bitmap is drawn. For a 120×80 picture the rectangles are 0,0,120,80 and
    // 0,0,119,79.
    canvas->DrawBitmap(FPicture.get(), {0, 0, pw, ph}, {0, 0, pw - 1, ph - 1}, 1, false);
}

void TsgFrame::MakeClone() {
    if (!FSceneObject)
        return;
    // If the original is still borrowed elsewhere, the link is moved to the same-named scene on a
    // new instance of the owner form's class. If it has been given back meanwhile, the original
    // itself is borrowed.
    if (ShowingFrame(FSceneObject)) {
        TsgCustomScene* original = FSceneObject;
        // If the scene's owner is not a form, the frame is left showing nothing.
        FSceneObject.Set(nullptr);
        auto* home = dynamic_cast<TForm*>(original->Owner());
        if (!home)
            return;
        TComponent* made = nullptr;
        Application->CreateForm(home->ClassInfo(), made);
        FCloneForm.Set(made);
        // When the new form has no scene by that name, the frame shows nothing but keeps the clone
        // form until LetGo.
        FSceneObject.Set(dynamic_cast<TsgCustomScene*>(made->FindComponent(original->Name())));
        if (!FSceneObject)
            return;
    }
    Borrow();
    Repaint();
}

void TsgFrame::Borrow() {
    // Only a scene that no frame holds can be borrowed. This check is what keeps each scene in at
    // most one frame.
    if (!FSceneObject || ShowingFrame(FSceneObject))
        return;
    TsgObject* root = FSceneObject->Root();
    if (!root)
        return;
    Showing()[FSceneObject] = this;
    FSceneObject->RemoveObject(root);
    // FBorrowed records the exact object moved, so GiveBack returns that object whatever the
    // scene's Root() later answers.
    FBorrowed = root;
    AddObject(root);
    if (TsgVisualObject* visual = root->Visual())
        visual->SetAlign(vaClient);
    Realign();
}

void TsgFrame::GiveBack() {
    // Only the frame that is registered for the scene gives the root back.
    if (!FSceneObject || ShowingFrame(FSceneObject) != this)
        return;
    Showing().erase(FSceneObject);
    TsgObject* root = FBorrowed;
    FBorrowed = nullptr;
    // The root goes home only if it is still this frame's child and the scene is not being
    // destroyed.
    if (root && root->Parent() == this && !FSceneObject->HasState(csDestroying))
        FSceneObject->AddObject(root);
}

void TsgFrame::Notification(TComponent* AComponent, TOperation Operation) {
    // The scene and clone links clear themselves in the inherited step.
    TsgCustomScene* sceneObject = FSceneObject;
    TsgVisualObject::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (sceneObject && AComponent == sceneObject)
        // The scene's root goes with it; it is this frame's child and is freed here.
        Showing().erase(sceneObject);
    // Forgetting the freed root keeps GiveBack from touching it.
    if (AComponent == FBorrowed)
        FBorrowed = nullptr;
}
