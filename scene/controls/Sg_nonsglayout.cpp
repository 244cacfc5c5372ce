/*
 * Places and shows a native window component over the scene area this layout covers. Realign turns
 * the layout's absolute rectangle, offset by the host window's position, into the control's
 * bounds. CheckParentVisible copies the layout's visibility onto the control. It runs on paint and
 * from a 100 ms timer that is on only while the control is shown.
 */
#include "scene/controls/Sg_nonsglayout.h"

#include "scene/core/Sg_classes_timer.h"
#include "scene/core/Sg_scene_iscene.h"

#include "platform/ui/WinComponent.h"

#include <cmath>

DBI_PUBLISH(TsgNonSGLayout) {
    using S = TsgNonSGLayout;
    p.Object("NonSGControl", &S::NonSGControl, &S::SetControl);
}

TsgNonSGLayout::TsgNonSGLayout(TComponent* AOwner) : TsgLayout(AOwner) {
    // The timer has no owner and is deleted in the destructor. It stays off until the control is
    // shown.
    FVisibleTimer = new TsgTimer(nullptr);
    FVisibleTimer->SetEnabled(false);
    FVisibleTimer->SetInterval(100);
    FVisibleTimer->SetOnTimer(TNotifyEvent::Bind<&TsgNonSGLayout::DoVisibleTimer>(this));
}

TsgNonSGLayout::~TsgNonSGLayout() {
    delete FVisibleTimer;
}

void TsgNonSGLayout::SetControl(TWinComponent* Value) {
    if (Value == FControl)
        return;
    IsgScene* scene = Scene();
    // The scene's own host component is refused as the control.
    if (Value && scene && Value == scene->GetComponent())
        return;
    FControl.Set(Value);
    Realign();
}

void TsgNonSGLayout::Notification(TComponent* AComponent, TOperation Operation) {
    // The link clears itself in the inherited step.
    const bool control = Operation == opRemove && AComponent && AComponent == FControl;
    TsgLayout::Notification(AComponent, Operation);
    if (control)
        FVisibleTimer->SetEnabled(false);
}

void TsgNonSGLayout::Realign() {
    TsgLayout::Realign();
    // A missing or hidden control is not moved.
    if (!FControl || !FControl->Visible())
        return;
    int offsetX = 0;
    int offsetY = 0;
    if (IsgScene* scene = Scene())
        if (auto* window = dynamic_cast<TWinControl*>(scene->GetComponent())) {
            offsetX = window->Left();
            offsetY = window->Top();
        }
    const TsgRect r = GetAbsoluteRect();
    // Halves to even, as the platform rounds.
    auto round = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    FControl->SetBounds(round(r.Left + offsetX), round(r.Top + offsetY), round(r.Right - r.Left),
                        round(r.Bottom - r.Top));
}

bool TsgNonSGLayout::CheckParentVisible() {
    const bool visible = TsgLayout::CheckParentVisible();
    // Nothing happens unless visibility differs. Showing the control also realigns it, since
    // Realign skips hidden controls.
    if (FControl && FControl->Visible() != visible) {
        FControl->SetVisible(visible);
        FVisibleTimer->SetEnabled(visible);
        if (visible)
            Realign();
    }
    return visible;
}

void TsgNonSGLayout::Paint() {
    // When painting to a target, the visibility check is skipped.
    if (!PaintingToTarget())
        CheckParentVisible();
    TsgLayout::Paint();
}

void TsgNonSGLayout::DoVisibleTimer(TObject*) {
    CheckParentVisible();
}
