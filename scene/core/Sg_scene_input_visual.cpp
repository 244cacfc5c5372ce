// The object side of input: hit testing, the mouse and keyboard operations the scene calls,
// keyboard focus, the per-parent tab order and drag and drop.
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_visual.h"

#include "platform/ui/Menus.h"

#include <algorithm>
#include <cmath>

namespace {

// A null scene counts as run time, so an object outside any scene takes the run-time branches
// below.
bool InDesign(IsgScene* scene) {
    return scene && scene->GetDesignTime();
}

// Null both for an object without a parent and for one whose parent has no visual side, which ends
// the ancestor walks in EnterFocus and UpdateTabOrder.
TsgVisualObject* VisualParent(TsgObject* AObject) {
    return AObject->Parent() ? AObject->Parent()->Visual() : nullptr;
}

// Whether the design view shows a hidden object: it draws one that is not locked, and one that is
// also wholly transparent (an item inside a collapsed tree item) shows nothing. A press at design
// time finds what is drawn under it, never an object that cannot be seen.
bool DrawnHidden(TsgVisualObject* O) {
    return !O->Locked() && O->Opacity() > 0;
}

} // namespace

// True for exactly the ten listed keys; every other key code, zero included, gives false.
bool sgIsDialogKey(uint16_t Key) {
    switch (Key) {
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_ADD:
    case VK_SUBTRACT:
        return true;
    default:
        return false;
    }
}

// Hit testing.

bool TsgVisualObject::PointInObject(float X, float Y) {
    // AbsoluteToLocal turns the scene point into this object's own coordinates, so for a 100 wide
    // object X of 0 and 100 both miss and 50 hits.
    const TsgPoint p = AbsoluteToLocal({X, Y});
    // Strict on every side: a point on the left or top edge belongs to the neighbour.
    return p.X > 0 && p.X < Width() && p.Y > 0 && p.Y < Height();
}

bool TsgVisualObject::CheckHitTest(bool AHitTest) {
    // At design time the run-time HitTest flag is ignored: anything neither locked nor
    // design-hidden can be picked, even with HitTest off.
    if (InDesign(Scene()))
        return !(FLocked || FDesignHide);
    return AHitTest;
}

TsgVisualObject* TsgVisualObject::ObjectByPoint(float X, float Y) {
    // The full child range, so every child is a candidate.
    return ObjectByPointAmong(X, Y, 0, ChildrenCount() - 1);
}

// Children are tried from last to first, so a later child, drawn above earlier ones, wins; this
// object is tested only when no child subtree takes the point. First and Last are clamped to the
// real child range, so Last past the end or a negative First is harmless, and First above Last
// tries no child.
TsgVisualObject* TsgVisualObject::ObjectByPointAmong(float X, float Y, int First, int Last) {
    const bool design = InDesign(Scene());
    // At run time a hidden object or a disabled control takes no point, and neither does anything
    // inside it.
    if (!design && (!FVisible || (IsControl() && !GetAbsoluteEnabled())))
        return nullptr;
    // With clipping, a point outside this object ends the search even where a child reaches beyond
    // it.
    if (FClipChildren && !PointInObject(X, Y))
        return nullptr;
    // A design-hidden object skips its children here, and CheckHitTest rejects the object itself,
    // so at design time its whole subtree is passed over.
    if (!(design && FDesignHide))
        for (int i = std::min(Last, ChildrenCount() - 1); i >= std::max(First, 0); --i) {
            TsgVisualObject* child = GetChild(i)->Visual();
            if (!child || !(child->FVisible || (design && DrawnHidden(child))))
                continue;
            if (TsgVisualObject* hit = child->ObjectByPoint(X, Y))
                return hit;
        }
    if (PointInObject(X, Y) && CheckHitTest(FHitTest))
        return this;
    return nullptr;
}

// Walks children topmost first like ObjectByPointAmong, but an object counts only if its DragOver
// sets Accept. DragOver runs before the point and hit-test checks, so its handler may see points
// outside the object.
TsgVisualObject* TsgVisualObject::FindTarget(const TsgPoint& APoint, const TsgDragObject& Data) {
    const bool design = InDesign(Scene());
    if (!design && (!FVisible || (IsControl() && !GetAbsoluteEnabled())))
        return nullptr;
    if (!(design && FDesignHide))
        for (int i = ChildrenCount() - 1; i >= 0; --i) {
            TsgVisualObject* child = GetChild(i)->Visual();
            // At design time every child is searched, visible or not, without the DrawnHidden test
            // that ObjectByPointAmong uses.
            if (!child || !(child->FVisible || design))
                continue;
            if (FClipChildren && !PointInObject(APoint.X, APoint.Y))
                continue;
            if (TsgVisualObject* hit = child->FindTarget(APoint, Data))
                return hit;
        }
    // Accept starts false, so an object with no OnDragOver handler is never a drop target.
    bool accept = false;
    DragOver(Data, APoint, accept);
    if (PointInObject(APoint.X, APoint.Y) && CheckHitTest(FHitTest) && accept)
        return this;
    return nullptr;
}

// Mouse.

void TsgVisualObject::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    IsgScene* scene = Scene();
    // At design time a press moves no focus and only a double click makes this object the design
    // root; at run time a focusable object takes focus unless it already holds it.
    if (InDesign(scene)) {
        if (Shift.Contains(ssDouble))
            scene->SetDesignRoot(this);
    } else if (FCanFocused && !FIsFocused && (!scene || scene->GetFocused() != this)) {
        SetFocus();
    }
    if (Events().OnMouseDown)
        Events().OnMouseDown(this, Button, Shift, X, Y);
    // The local point goes to scene and then screen coordinates for the menu; returning here means
    // a right press neither captures nor arms a click.
    if (Button == mbRight) {
        TsgPoint p = LocalToAbsolute({X, Y});
        if (scene)
            p = scene->LocalToScreen(p);
        ContextMenu(p);
        return;
    }
    // Capturing makes this object the scene's captured one until MouseUp releases it.
    if (FAutoCapture)
        Capture();
    // A double-click press fires DblClick and sets FDoubleClicked, which stops the matching
    // MouseUp from also firing Click.
    if (Shift.Contains(ssDouble)) {
        DblClick();
        FDoubleClicked = true;
    } else if (Button == mbLeft) {
        FPressed = true;
    }
}

void TsgVisualObject::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    if (Events().OnMouseMove)
        Events().OnMouseMove(this, Shift, X, Y, Dx, Dy);
}

void TsgVisualObject::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    IsgScene* scene = Scene();
    if (scene && scene->GetCaptured() == this)
        ReleaseCapture();
    if (Events().OnMouseUp)
        Events().OnMouseUp(this, Button, Shift, X, Y);
    // Click needs a left single press and a release inside the local rectangle; both flags are
    // cleared afterwards in every case, so the next press starts fresh.
    if (FPressed && !FDoubleClicked && sgPtInRect({X, Y}, LocalRect())) {
        FPressed = false;
        Click();
    }
    FPressed = false;
    FDoubleClicked = false;
}

void TsgVisualObject::MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled) {
    if (!Events().OnMouseWheel)
        return;
    IsgScene* scene = Scene();
    // Without a scene the handler gets 0,0 as the mouse position; with no handler Handled stays as
    // the caller set it.
    Events().OnMouseWheel(this, Shift, WheelDelta, scene ? scene->GetMousePos() : TsgPoint{0, 0},
                          Handled);
}

void TsgVisualObject::MouseEnter() {
    // The flag is set before the "IsMouseOver" trigger calls, so they run with the new state;
    // MouseLeave mirrors this.
    FIsMouseOver = true;
    StartTriggerAnimation(this, "IsMouseOver");
    ApplyTriggerEffect(this, "IsMouseOver");
    if (Events().OnMouseEnter)
        Events().OnMouseEnter(this);
}

void TsgVisualObject::MouseLeave() {
    FIsMouseOver = false;
    StartTriggerAnimation(this, "IsMouseOver");
    ApplyTriggerEffect(this, "IsMouseOver");
    if (Events().OnMouseLeave)
        Events().OnMouseLeave(this);
}

void TsgVisualObject::Click() {
    if (Events().OnClick)
        Events().OnClick(this);
}

void TsgVisualObject::DblClick() {
    if (Events().OnDblClick)
        Events().OnDblClick(this);
}

void TsgVisualObject::ContextMenu(const TsgPoint& ScreenPosition) {
    // Without a popup menu nothing happens. Coordinates round to the nearest integer, and under
    // the default rounding mode a halfway 10.5 goes to 10.
    TPopupMenu* menu = PopupMenu();
    if (!menu)
        return;
    menu->SetPopupComponent(this);
    menu->Popup(static_cast<int>(std::nearbyint(ScreenPosition.X)),
                static_cast<int>(std::nearbyint(ScreenPosition.Y)));
}

void TsgVisualObject::SetPopupMenu(TPopupMenu* Value) {
    // Setting the same menu again changes nothing.
    if (Value == PopupMenu())
        return;
    Rare().PopupMenu.Set(Value);
}

void TsgVisualObject::Capture() {
    if (IsgScene* scene = Scene())
        scene->SetCaptured(this);
}

void TsgVisualObject::ReleaseCapture() {
    IsgScene* scene = Scene();
    // Capture is cleared only when this object holds it, so releasing never drops another object's
    // capture.
    if (scene && scene->GetCaptured() == this)
        scene->SetCaptured(nullptr);
}

// Keyboard and focus.

void TsgVisualObject::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    // The Apps key opens the context menu at the object's centre, for a 100 by 40 object local
    // 50,20, and is not passed to OnKeyDown.
    if (Key == VK_APPS) {
        TsgPoint p = LocalToAbsolute({Width() / 2, Height() / 2});
        if (IsgScene* scene = Scene())
            p = scene->LocalToScreen(p);
        ContextMenu(p);
        return;
    }
    if (Events().OnKeyDown)
        Events().OnKeyDown(Key, KeyChar, Shift);
}

void TsgVisualObject::KeyUp(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    if (Events().OnKeyUp)
        Events().OnKeyUp(Key, KeyChar, Shift);
}

void TsgVisualObject::DialogKey(uint16_t& Key, TShiftState Shift) {
    // The key goes to visible, enabled children in child order; the loop stops once Key becomes
    // zero, so the first child that zeroes it keeps it from the rest.
    for (int i = 0; i < ChildrenCount() && Key != 0; ++i) {
        TsgVisualObject* child = GetChild(i)->Visual();
        if (child && child->FVisible && child->FEnabled)
            child->DialogKey(Key, Shift);
    }
}

void TsgVisualObject::SetFocus() {
    if (!FCanFocused)
        return;
    // Focus is asked of the scene rather than set here; without a scene, or when not focusable,
    // nothing happens.
    if (IsgScene* scene = Scene())
        scene->SetFocused(this);
}

void TsgVisualObject::EnterFocus() {
    if (!FCanFocused)
        return;
    // Each visual ancestor, nearest first, hears of the newly focused object before this object's
    // own flag changes.
    for (TsgVisualObject* a = VisualParent(this); a; a = VisualParent(a))
        a->EnterFocusChildren(this);
    FIsFocused = true;
    // Recomputed after the flag is set, so the repainted area takes in the focus margin.
    RecalcUpdateRect();
    Repaint();
    if (Events().OnFocus)
        Events().OnFocus(this);
    if (!FDisableFocusEffect) {
        StartTriggerAnimation(this, "IsFocused");
        ApplyTriggerEffect(this, "IsFocused");
    }
}

void TsgVisualObject::KillFocus() {
    if (!FCanFocused)
        return;
    // Repainted while still focused, so the focus margin goes too.
    RecalcUpdateRect();
    Repaint();
    FIsFocused = false;
    // The same OnFocus event fires on loss as on gain; FIsFocused is already false by now.
    if (Events().OnFocus)
        Events().OnFocus(this);
    if (!FDisableFocusEffect) {
        StartTriggerAnimation(this, "IsFocused");
        ApplyTriggerEffect(this, "IsFocused");
    }
}

// Tab order.

int16_t TsgVisualObject::TabOrder() const {
    // The position in the parent's tab list, for example 2 for the third entry; -1 without a
    // visual parent or when the object is not listed.
    TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr;
    if (!parent)
        return -1;
    const auto& list = parent->FTabList;
    auto it = std::find(list.begin(), list.end(), static_cast<const TsgObject*>(this));
    return it == list.end() ? int16_t(-1) : static_cast<int16_t>(it - list.begin());
}

void TsgVisualObject::SetTabOrder(int16_t Value) {
    // During loading the value is only kept in FTabOrder for FixupTabList to apply; otherwise the
    // list is reordered at once.
    if (Loading())
        FTabOrder = Value;
    else
        UpdateTabOrder(Value);
}

// Moves this object's entry to index Value, clamped to the list. With A,B,C,D, moving C to 0 gives
// C,A,B,D, and moving C to 9 clamps to 3 and gives A,B,D,C.
void TsgVisualObject::UpdateTabOrder(int Value) {
    TsgVisualObject* parent = VisualParent(this);
    if (!parent)
        return;
    auto& list = parent->FTabList;
    auto it = std::find(list.begin(), list.end(), static_cast<TsgObject*>(this));
    if (it == list.end())
        return;
    const int count = static_cast<int>(list.size());
    Value = std::clamp(Value, 0, count - 1);
    const int current = static_cast<int>(it - list.begin());
    if (Value == current)
        return;
    list.erase(it);
    list.insert(list.begin() + Value, this);
}

// Each child's stored FTabOrder claims a slot, and slots are applied in ascending order, so
// placing slot i never disturbs slots below it. Values outside the list are ignored; with
// duplicates the later list entry wins the slot and the other stays where it is.
void TsgVisualObject::FixupTabList() {
    if (!Scene() || FTabList.empty())
        return;
    const int count = static_cast<int>(FTabList.size());
    std::vector<TsgVisualObject*> slots(size_t(count), nullptr);
    for (TsgObject* entry : FTabList) {
        TsgVisualObject* child = entry->Visual();
        if (child && child->FTabOrder >= 0 && child->FTabOrder < count)
            slots[size_t(child->FTabOrder)] = child;
    }
    for (int i = 0; i < count; ++i)
        if (slots[size_t(i)])
            slots[size_t(i)]->UpdateTabOrder(i);
}

// Appends without clearing List, depth first: with Children, each entry is followed by its own tab
// list before its next sibling.
void TsgVisualObject::GetTabOrderList(std::vector<TsgObject*>& List, bool Children) {
    for (TsgObject* entry : FTabList) {
        List.push_back(entry);
        if (Children)
            if (TsgVisualObject* child = entry->Visual())
                child->GetTabOrderList(List, true);
    }
}

// Drag and drop.

void TsgVisualObject::DragEnter(const TsgDragObject& Data, const TsgPoint& Point) {
    // The flag is set before the repaint and the "IsDragOver" triggers; DragDrop and DragLeave
    // clear it the same way before their handlers run.
    FIsDragOver = true;
    Repaint();
    StartTriggerAnimation(this, "IsDragOver");
    ApplyTriggerEffect(this, "IsDragOver");
    if (Events().OnDragEnter)
        Events().OnDragEnter(this, Data, Point);
}

void TsgVisualObject::DragOver(const TsgDragObject& Data, const TsgPoint& Point, bool& Accept) {
    if (Events().OnDragOver)
        Events().OnDragOver(this, Data, Point, Accept);
}

void TsgVisualObject::DragDrop(const TsgDragObject& Data, const TsgPoint& Point) {
    FIsDragOver = false;
    Repaint();
    StartTriggerAnimation(this, "IsDragOver");
    ApplyTriggerEffect(this, "IsDragOver");
    if (Events().OnDragDrop)
        Events().OnDragDrop(this, Data, Point);
}

void TsgVisualObject::DragLeave() {
    FIsDragOver = false;
    Repaint();
    StartTriggerAnimation(this, "IsDragOver");
    ApplyTriggerEffect(this, "IsDragOver");
    if (Events().OnDragLeave)
        Events().OnDragLeave(this);
}

void TsgVisualObject::BeginAutoDrag() {
    // OnDragStart runs before the scene begins the native drag; the control that BeginNativeDrag
    // returns is not used.
    if (Events().OnDragStart)
        Events().OnDragStart(this);
    if (IsgScene* scene = Scene())
        scene->BeginNativeDrag(this);
}
