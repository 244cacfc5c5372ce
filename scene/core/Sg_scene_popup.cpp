/*
 * Opens a control as a popup, either in a borderless popup window holding a scene of its own or on
 * top of the scene its target lies in, and closes it again. Popups that do not stay open are kept
 * in a module list in opening order, which the popup windows read when activation moves: a move
 * into an earlier listed popup closes the later one, and a move elsewhere closes them all. The
 * IsOpen setter and PopupModal go through Popup and ClosePopup, and ApplyPlacement positions the
 * popup from its placement, target, rectangle and offsets. FAnimating is set while a close runs,
 * and opening or closing during that time is ignored.
 */
#include "scene/core/Sg_scene_popup.h"

#include "scene/core/Sg_ani_base.h"
#include "scene/core/Sg_classes_timer.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene_bounds.h"
#include "scene/core/Sg_scene_host.h"
#include "scene/core/Sg_scene_msgpopup.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_resources.h"

#include "platform/ui/Activation.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowRegistry.h"

#include <algorithm>
#include <cmath>

DBI_PUBLISH(TsgPopupForm) {}

DBI_PUBLISH(TsgPopup) {
    using P = TsgPopup;
    p.Boolean("IsOpen", &P::IsOpen, &P::SetIsOpen, false);
    p.Float("HorizontalOffset", &P::HorizontalOffset, &P::SetHorizontalOffset);
    p.Float("VerticalOffset", &P::VerticalOffset, &P::SetVerticalOffset);
    p.Enumeration("Placement", &P::Placement, &P::SetPlacement,
                  {"sgPlacementBottom", "sgPlacementTop", "sgPlacementLeft", "sgPlacementRight",
                   "sgPlacementCenter", "sgPlacementAbsolute", "sgPlacementMouse"},
                  sgPlacementBottom);
    p.Object("PlacementTarget", &P::PlacementTarget, &P::SetPlacementTarget);
    p.Object("PlacementRectangle", &P::PlacementRectangle, &P::SetPlacementRectangle);
    p.Boolean("StaysOpen", &P::StaysOpen, &P::SetStaysOpen, false);
    p.Object("Style", &P::Style, &P::SetStyle);
    p.Boolean("DragWithParent", &P::DragWithParent, &P::SetDragWithParent, false);
    // A popup starts hidden.
    p.Boolean("Visible", &P::Visible, &P::SetVisible, false);
    p.Event("OnClosePopup", &P::OnClosePopup);
}

namespace {

// Popups that do not stay open, oldest first; a popup is added when it opens and removed when it
// closes or is destroyed.
std::vector<TsgPopup*> openPopups;

// Rounds in the current rounding mode, by default to the nearest even integer on a tie: 2.5 gives
// 2.
int RoundInt(float V) {
    return static_cast<int>(std::nearbyint(V));
}

float TruncF(float V) {
    return std::trunc(V);
}

bool Listed(TsgPopup* P) {
    return std::find(openPopups.begin(), openPopups.end(), P) != openPopups.end();
}

// Removes every occurrence; nothing happens when P is not listed.
void Unlist(TsgPopup* P) {
    openPopups.erase(std::remove(openPopups.begin(), openPopups.end(), P), openPopups.end());
}

// Closes the listed popups newest first; a popup that closes others while it closes is fine,
// the list is read again each time.
void CloseAllListed() {
    while (!openPopups.empty()) {
        TsgPopup* newest = openPopups.back();
        newest->ClosePopup();
        // Unlisted here as well, because ClosePopup returns early without unlisting when a close
        // is already running or the popup is not open; without this the loop would not end.
        Unlist(newest);
    }
}

} // namespace

const std::vector<TsgPopup*>& sgOpenPopups() {
    return openPopups;
}

// With an empty rectangle the point is relative to the target's own box from (0,0) to
// (TargetW,TargetH), else relative to R; W and Ht are the popup's size and H and V the offsets,
// which for Top and Left count upward and leftward. Example: Bottom with an empty rectangle,
// target height 30, H 10 and V 5 gives (10,35). Absolute and Mouse give (0,0); ApplyPlacement
// handles them before calling.
TsgPoint sgPopupPlacementPoint(TsgPlacement APlacement, const TsgRect& R, bool REmpty, float H,
                               float V, float W, float Ht, float TargetW, float TargetH) {
    if (REmpty) {
        switch (APlacement) {
        case sgPlacementBottom:
            return {H, TargetH + V};
        case sgPlacementTop:
            return {H, -Ht - V};
        case sgPlacementLeft:
            return {-H - W, V};
        case sgPlacementRight:
            return {H + TargetW, V};
        case sgPlacementCenter:
            return {(TargetW - W) / 2 + H, (TargetH - Ht) / 2 + V};
        default:
            return {};
        }
    }
    switch (APlacement) {
    case sgPlacementBottom:
        return {R.Left + H, R.Bottom + V};
    case sgPlacementTop:
        return {R.Left + H, R.Top - Ht - V};
    case sgPlacementLeft:
        return {R.Left - W - H, R.Top + V};
    case sgPlacementRight:
        return {R.Right + H, R.Top + V};
    case sgPlacementCenter:
        return {R.Left + (R.Right - R.Left - W) / 2 + H, R.Top + (R.Bottom - R.Top - Ht) / 2 + V};
    default:
        return {};
    }
}

// The popup window.

TsgPopupForm::TsgPopupForm(TForm* AOwnerForm) : TForm(nullptr), FOwnerForm(AOwnerForm) {
    // Created without an owner component; FOwnerForm is kept for key routing and for handing back
    // the logical activation.
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetPopupWindow(true);
}

TsgPopupForm::~TsgPopupForm() {
    // Stops the owner routing its keys here only if the owner still exists and still routes them
    // to this window; the logical activation then goes back to the owner.
    if (FOwnerForm && TWindowRegistry::Contains(FOwnerForm) && FOwnerForm->KeyForm() == this)
        FOwnerForm->SetKeyForm(nullptr);
    if (LogicalActiveForm() == this)
        SetLogicalActiveForm(FOwnerForm);
}

// Popups that stay open ignore the move. Activation moving to any window other than a listed popup
// that does not stay open closes every listed popup, newest first.
void TsgPopupForm::LogicalDeactivate(TForm* Activated) {
    if (!FPopup || FPopup->StaysOpen())
        return;
    auto* other = dynamic_cast<TsgPopupForm*>(Activated);
    TsgPopup* otherPopup = other ? other->Popup() : nullptr;
    if (otherPopup && !otherPopup->StaysOpen() && Listed(otherPopup)) {
        // Moving into another open popup closes this one only when it was opened after it.
        const auto self = std::find(openPopups.begin(), openPopups.end(), FPopup);
        const auto that = std::find(openPopups.begin(), openPopups.end(), otherPopup);
        if (self != openPopups.end() && self > that)
            FPopup->ClosePopup();
        return;
    }
    CloseAllListed();
}

// A window closed from outside frees itself (caFree); NoFree tells ClosePopup not to release or
// delete it as well.
void TsgPopupForm::DoClose(TCloseAction& Action) {
    TForm::DoClose(Action);
    Action = caFree;
    if (FPopup) {
        FNoFree = true;
        FPopup->ClosePopup();
    }
}

// The popup.

TsgPopup::TsgPopup(TComponent* AOwner) : TsgControl(AOwner) {
    // The placement rectangle is owned by the popup and deleted with it.
    FPlacementRectangle = new TsgBounds(TsgRect{});
    SetVisible(false);
}

TsgPopup::~TsgPopup() {
    // No closing animation runs for a popup that is going away.
    Destroying();
    // With csDestroying set, ClosePopup deletes the popup window at once instead of releasing it.
    // Unlist follows because ClosePopup returns early for a popup that is not open.
    ClosePopup();
    Unlist(this);
    delete FDragTimer;
    FDragTimer = nullptr;
    delete FPlacementRectangle;
}

void TsgPopup::SetIsOpen(bool Value) {
    if (Value == FIsOpen)
        return;
    // Ignored in the designer; while loading only the flag is stored. Otherwise the flag is put
    // back before the call, because Popup and ClosePopup test it and set it themselves: ClosePopup
    // returns at once for a target-scene popup whose flag is already false.
    if (IsgScene* scene = Scene(); scene && scene->GetDesignTime())
        return;
    FIsOpen = Value;
    if (Loading())
        return;
    if (Value) {
        FIsOpen = false;
        Popup();
    } else {
        FIsOpen = true;
        ClosePopup();
    }
}

void TsgPopup::SetPlacementTarget(TsgVisualObject* Value) {
    FPlacementTarget.Set(Value);
}

void TsgPopup::SetStyle(TsgResources* Value) {
    FStyle.Set(Value);
}

TsgCustomScene* TsgPopup::HomeScene() {
    // nullptr when there is no scene or its component is not a custom scene.
    IsgScene* scene = Scene();
    return scene ? dynamic_cast<TsgCustomScene*>(scene->GetComponent()) : nullptr;
}

TForm* TsgPopup::FindOwnerForm() {
    // The form owning the home scene wins, then the scene's parent form, then the popup's owner
    // when that is a form; the result may be nullptr.
    TForm* form = dynamic_cast<TForm*>(TComponent::Owner());
    if (TsgCustomScene* scene = HomeScene()) {
        if (auto* sceneOwner = dynamic_cast<TForm*>(scene->TComponent::Owner()))
            form = sceneOwner;
        else if (TForm* parentForm = scene->ParentForm())
            form = parentForm;
    }
    return form;
}

void TsgPopup::ApplyPlacement() {
    // The target defaults to the parent's visual. Absolute and Mouse only move the popup window,
    // to the rectangle's top-left or to the cursor plus the offsets, and change nothing in
    // target-scene mode. Other placements take the point in the target's coordinates, make it
    // absolute and truncate it; a popup window then converts it to the screen through the target's
    // scene, or through the home scene when the target has no scene or lies in the popup's own
    // scene.
    TsgVisualObject* target = FPlacementTarget;
    if (!target && Parent())
        target = Parent()->Visual();
    const bool newScene = FPlacementScene == sgPlacementSceneNew;
    const TsgRect R = FPlacementRectangle->Rect();
    const float H = FHorizontalOffset, V = FVerticalOffset;

    if (FPlacement == sgPlacementAbsolute) {
        if (newScene && FPopupForm)
            FPopupForm->SetBounds(RoundInt(R.Left), RoundInt(R.Top), FPopupForm->Width(),
                                  FPopupForm->Height());
        return;
    }
    if (FPlacement == sgPlacementMouse) {
        TPoint cursor;
        if (newScene && FPopupForm && GetCursorPos(&cursor))
            FPopupForm->SetBounds(cursor.X + RoundInt(H), cursor.Y + RoundInt(V),
                                  FPopupForm->Width(), FPopupForm->Height());
        return;
    }

    TsgPoint p;
    if (target) {
        p = sgPopupPlacementPoint(FPlacement, R, FPlacementRectangle->Empty(), H, V, Width(),
                                  Height(), target->Width(), target->Height());
        p = target->LocalToAbsolute(p);
        p = {TruncF(p.X), TruncF(p.Y)};
        if (newScene) {
            IsgScene* scene = target->Scene();
            if (!scene || scene == static_cast<IsgScene*>(FPopupScene))
                scene = FSaveScene ? static_cast<IsgScene*>(FSaveScene) : Scene();
            if (scene)
                p = scene->LocalToScreen(p);
        }
    } else {
        p = sgPopupPlacementPoint(FPlacement, R, false, H, V, Width(), Height(), 0, 0);
        p = {TruncF(p.X), TruncF(p.Y)};
    }
    if (newScene) {
        if (FPopupForm)
            FPopupForm->SetBounds(RoundInt(p.X), RoundInt(p.Y), FPopupForm->Width(),
                                  FPopupForm->Height());
    } else {
        Position()->SetPoint(p);
    }
}

void TsgPopup::Popup() {
    // Opening is ignored while a close runs, and calling it on an open popup closes it instead.
    // The parent is saved so that ClosePopup can put the popup back.
    if (FAnimating) {
        FIsOpen = false;
        return;
    }
    if (FPopupForm) {
        ClosePopup();
        return;
    }
    if (FIsOpen && FPlacementScene == sgPlacementSceneTarget) {
        ClosePopup();
        return;
    }
    FSaveParent = Parent();
    // Listed before it opens: opening activates its window, and the popups already open look
    // the new one up in the list to decide whether they stay.
    if (!StaysOpen() && !Listed(this))
        openPopups.push_back(this);
    if (FPlacementScene == sgPlacementSceneNew)
        OpenInNewScene();
    else
        OpenInTargetScene();

    FIsOpen = true;
    ApplyTriggerEffect(this, "IsOpen");
    StartTriggerAnimation(this, "IsOpen");
    // A popup window that stays open and drags with its parent is placed again every 10 ms, so it
    // follows its target.
    if (FPlacementScene == sgPlacementSceneNew && FDragWithParent && FStaysOpen) {
        FDragTimer = new TsgTimer(nullptr);
        FDragTimer->SetInterval(10);
        FDragTimer->SetOnTimer(TNotifyEvent::Bind<&TsgPopup::DragTimerTick>(this));
        FDragTimer->SetEnabled(true);
    }
}

void TsgPopup::DragTimerTick(TObject*) {
    ApplyPlacement();
}

void TsgPopup::OpenInNewScene() {
    // The window's size is the popup's size times the x and y scale of its absolute matrix, at
    // least one pixel, and the popup takes the same scale so its content keeps the home scene's
    // zoom. The window is placed before its scene exists; the scene fills it, is transparent, and
    // uses the popup's own style or else the home scene's. NoFree is cleared so that ClosePopup
    // releases the window.
    TsgCustomScene* home = HomeScene();
    FSaveScene.Set(home);
    TForm* ownerForm = FindOwnerForm();
    FPopupForm = new TsgPopupForm(ownerForm);

    // The popup keeps the zoom of its home scene.
    const TsgMatrix m = AbsoluteMatrix();
    FPopupForm->SetBounds(FPopupForm->Left(), FPopupForm->Top(),
                          std::max(1, RoundInt(m.m11 * Width())),
                          std::max(1, RoundInt(m.m22 * Height())));
    Scale()->SetPoint({m.m11, m.m22});
    ApplyPlacement();
    FPopupForm->SetPopup(this);
    FPopupForm->SetNoFree(false);

    FPopupScene = new TsgScene(FPopupForm);
    FPopupScene->SetTransparency(true);
    FPopupScene->SetParent(FPopupForm);
    FPopupScene->SetAlign(alClient);
    FPopupScene->SetStyle(FStyle ? FStyle : (home ? home->Style() : nullptr));
    FPopupScene->SetBounds(0, 0, FPopupForm->Width(), FPopupForm->Height());
    SetVisible(true);
    FPopupScene->AddObject(this);
    SetNewScene(FPopupScene);
    FPopupScene->SetActiveControl(this);
    UpdateResource();
    // The scene has the window's keyboard before the window shows: focusing a showing window
    // would raise and activate it.
    FPopupScene->SetFocus();
    // Shown without taking the activation from the owner; the owner's keys come here instead.
    FPopupForm->SetVisible(true);
    // The owner's keys are routed to the popup window, and FKeyOwner remembers the owner so that
    // ClosePopup can undo the routing.
    if (ownerForm && ownerForm != FPopupForm) {
        ownerForm->SetKeyForm(FPopupForm);
        FKeyOwner = ownerForm;
    }
    ActivateLogically(FPopupForm);
    SetFocus();
}

void TsgPopup::OpenInTargetScene() {
    // Remembers the home scene's focused object to restore on close, moves the popup to the root
    // of the target's scene and puts it in front; it takes the focus so that KillFocus can close
    // it when the focus goes elsewhere.
    SetVisible(true);
    TsgCustomScene* home = HomeScene();
    FSaveScene.Set(home);
    if (home)
        FSaveFocused = home->Focused();
    TsgVisualObject* target = FPlacementTarget;
    if (target && target->Scene())
        if (TsgObject* root = target->Scene()->GetRoot(); root && root != this)
            SetParent(root);
    ApplyPlacement();
    UpdateResource();
    BringToFront();
    SetCanFocused(true);
    SetFocus();
}

void TsgPopup::WaitClosingAnimations(TsgObject* AObject) {
    // Stops the object's trigger animations, then starts each child animation's IsOpen trigger,
    // which is now false, and pumps application messages until the animation ends or the
    // application terminates, stopping it if it still runs. ClosePopup sets FAnimating first, so
    // calls made by the pumped messages return at once.
    AObject->StopTriggerAnimation(this);
    for (int i = 0; i < AObject->ChildrenCount(); ++i) {
        TsgObject* child = AObject->GetChild(i);
        if (child->IsAnimation()) {
            child->AnimationStartTrigger(this, "IsOpen");
            // A looping animation never ends by itself; it is stopped where it stands.
            if (auto* animation = dynamic_cast<TsgAnimation*>(child);
                animation && animation->Loop() && child->AnimationRunning())
                child->AnimationStop();
            while (child->AnimationRunning() && Application && !Application->Terminated())
                Application->HandleMessage();
            if (child->AnimationRunning())
                child->AnimationStop();
        } else if (TsgVisualObject* part = child->Visual();
                   part && part->Locked() && !part->HitTest()) {
            // Parts of the applied style carry the style's own closing animations.
            WaitClosingAnimations(child);
        }
    }
}

void TsgPopup::ClosePopup() {
    // Returns early while a close runs, for a window popup without a scene and for a target-scene
    // popup that is not open. The order then matters: hide, take the popup out of its window's
    // scene, undo the key routing and logical activation, let the window go, and put the popup
    // back under its saved parent or scene; OnClosePopup is called last, when the popup is already
    // closed and unlisted.
    if (FAnimating)
        return;
    if (FPlacementScene == sgPlacementSceneNew && !FPopupScene)
        return;
    if (FPlacementScene == sgPlacementSceneTarget && !FIsOpen)
        return;
    delete FDragTimer;
    FDragTimer = nullptr;
    FAnimating = true;
    FIsOpen = false;
    if (!HasState(csDestroying)) {
        ApplyTriggerEffect(this, "IsOpen");
        WaitClosingAnimations(this);
    }
    SetVisible(false);

    if (FPlacementScene == sgPlacementSceneNew) {
        if (FPopupScene) {
            FPopupScene->SetFocused(nullptr);
            FPopupScene->SetActiveControl(nullptr);
            FPopupScene->RemoveObject(this);
        }
        SetNewScene(nullptr);
        FPopupScene = nullptr;
        // Undone only when the owner still exists and still routes its keys to this window; the
        // logical activation goes back to the owner.
        if (FKeyOwner && TWindowRegistry::Contains(FKeyOwner) && FKeyOwner->KeyForm() == FPopupForm)
            FKeyOwner->SetKeyForm(nullptr);
        if (LogicalActiveForm() == FPopupForm)
            SetLogicalActiveForm(FKeyOwner);
        FKeyOwner = nullptr;
        // Undoes TakeKeysOf, giving the asking window back its earlier key form when that form
        // still exists.
        if (FKeyHolder && TWindowRegistry::Contains(FKeyHolder) &&
            FKeyHolder->KeyForm() == FPopupForm)
            FKeyHolder->SetKeyForm(TWindowRegistry::Contains(FKeyHolderBefore) ? FKeyHolderBefore
                                                                               : nullptr);
        FKeyHolder = FKeyHolderBefore = nullptr;
        if (FPopupForm) {
            FPopupForm->SetPopup(nullptr);
            // The close may come from inside the popup scene's own input handling; the window
            // and its scene go once the loop has finished with the messages queued before.
            if (FPopupForm->NoFree()) {
                // The window frees itself once it has closed.
            } else if (HasState(csDestroying)) {
                delete FPopupForm;
            } else {
                FPopupForm->SetVisible(false);
                FPopupForm->Release();
            }
        }
        FPopupForm = nullptr;
        if (FSaveParent)
            SetParent(FSaveParent);
        else if (FSaveScene)
            FSaveScene->AddObject(this);
    } else {
        // A target-scene popup was moved to the scene root; it returns to its saved parent and the
        // saved focus is restored.
        if (FSaveParent && FSaveParent != Parent())
            SetParent(FSaveParent);
        if (FSaveFocused && FSaveScene)
            FSaveScene->SetFocused(FSaveFocused);
    }
    FSaveScene.Set(nullptr);
    FSaveFocused = nullptr;
    FAnimating = false;
    FSaveParent = nullptr;
    Unlist(this);
    if (OnClosePopup)
        OnClosePopup(this);
}

TModalResult TsgPopup::PopupModal() {
    // A second call while a modal loop runs cancels that loop, and on a non-modal open popup it
    // closes it. The popup is made to stay open, so it is not listed and activation changes do not
    // close it. The loop pumps messages until a result is set, the popup closes, or the
    // application terminates, which gives mrCancel; the window's own ModalResult becomes the
    // result, and the popup is placed again on each turn so it follows its target.
    if (FAnimating) {
        FIsOpen = false;
        return mrNone;
    }
    if (FPopupForm) {
        if (FModal) {
            FModalResult = mrCancel;
            FModal = false;
        } else {
            ClosePopup();
        }
        return mrNone;
    }
    FStaysOpen = true;
    // The keyboard's window is read before the popup's scene takes the focus of its own.
    TForm* asking = KeyboardFocusForm();
    Popup();
    // After Popup, because the popup window must exist for the keys to go to it.
    TakeKeysOf(asking);
    FModalResult = mrNone;
    FModal = true;
    while (FModal && FModalResult == mrNone) {
        if (!Application)
            break;
        Application->HandleMessage();
        if (Application->Terminated()) {
            FModalResult = mrCancel;
            if (FPopupForm)
                FPopupForm->SetModalResult(mrCancel);
        }
        // A popup that closed under the loop (its window closed, the focus left it) ends it.
        if (!FIsOpen && FModalResult == mrNone) {
            FModalResult = mrCancel;
            break;
        }
        ApplyPlacement();
        if (FPopupForm && FPopupForm->ModalResult() != mrNone)
            FModalResult = FPopupForm->ModalResult();
    }
    FModal = false;
    ClosePopup();
    return FModalResult;
}

void TsgPopup::TakeKeysOf(TForm* Asking) {
    // Keys reach a popup window from its owner form already. A question asked from another
    // window (a key there, a click) is answered there too, however the windows stand: its keys
    // go to the question, never to the window behind it.
    if (!FPopupForm || !Asking || Asking == FKeyOwner || Asking == FPopupForm ||
        !TWindowRegistry::Contains(Asking))
        return;
    // The asking window and its earlier key form are remembered so that ClosePopup can hand the
    // keys back.
    FKeyHolder = Asking;
    FKeyHolderBefore = Asking->KeyForm();
    Asking->SetKeyForm(FPopupForm);
}

void TsgPopup::Paint() {
    TsgControl::Paint();
    // A popup is hidden until it opens; in the designer a frame shows where it lies.
    if (IsgScene* scene = Scene(); scene && scene->GetDesignTime())
        if (TsgCanvas* canvas = Canvas())
            sgPaintDesignFrame(canvas, LocalRect(), AbsoluteOpacity());
}

void TsgPopup::KillFocus() {
    TsgControl::KillFocus();
    // The focus moving to an object inside the popup (a button pressed in it) keeps it open.
    if (IsgScene* scene = Scene())
        for (TsgObject* o = scene->GetFocused(); o; o = o->Parent())
            if (o == this)
                return;
    ClosePopup();
}

void TsgPopup::Notification(TComponent* AComponent, TOperation Operation) {
    // The links clear themselves in the inherited step.
    const bool saveScene = Operation == opRemove && AComponent && AComponent == FSaveScene;
    TsgControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (saveScene) {
        FSaveParent = nullptr;
        FSaveFocused = nullptr;
    }
    if (AComponent == FSaveParent)
        FSaveParent = nullptr;
}

void RegisterSgPopupUnit() {
    // The static initializer runs the registration once, on the first call; later calls do
    // nothing.
    static const bool done = [] {
        RegisterSGObjects(u"Popup",
                          {&TsgPopup::StaticClassInfo(), &TsgMessagePopup::StaticClassInfo()});
        return true;
    }();
    (void)done;
}
