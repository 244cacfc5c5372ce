// The scene side of input: which object receives the window's mouse, wheel, key, character,
// input-method and hint messages, hover and capture, Tab navigation, and moving and sizing a
// borderless form by the scene.
#include "scene/core/Sg_scene_host.h"

#include "platform/ui/Forms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/PointerPosition.h"

#include <cmath>

namespace {

TsgPoint ScenePoint(int X, int Y) {
    return {static_cast<float>(X), static_cast<float>(Y)};
}

// nearbyint follows the current rounding mode; with the default mode 2.5 becomes 2 and 3.5 becomes
// 4.
int Round(float Value) {
    return static_cast<int>(std::nearbyint(Value));
}

// Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z reach the objects as their letters.
char16_t EditingLetter(char16_t C) {
    // Any other character gives 0, which WMChar reads as no editing letter.
    switch (C) {
    case 1:
        return u'a';
    case 3:
        return u'c';
    case 22:
        return u'v';
    case 24:
        return u'x';
    case 26:
        return u'z';
    default:
        return 0;
    }
}

// Focusable only when visible through all its parents, able to take focus and enabled including
// its ancestors.
bool TabEligible(TsgObject* Entry) {
    TsgVisualObject* v = Entry->Visual();
    return v && v->CheckParentVisible() && v->CanFocused() && v->GetAbsoluteEnabled();
}

} // namespace

TsgVisualObject* TsgCustomScene::ObjectByPoint(float X, float Y) {
    // Searches from the last top-level object back towards the root, so later objects win where
    // they overlap; a non-visual entry ends the search, leaving the entries before it untested.
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
        TsgVisualObject* visual = (*it)->Visual();
        if (!visual)
            break;
        // At design time hidden objects can still be hit, so they remain selectable.
        if (!visual->Visible() && !FDesignTime)
            continue;
        if (TsgVisualObject* hit = visual->ObjectByPoint(X, Y))
            return hit;
    }
    return nullptr;
}

TForm* TsgCustomScene::OwnerForm() {
    // Takes the nearest form up the owner chain.
    for (TComponent* o = TComponent::Owner(); o; o = o->Owner())
        if (auto* form = dynamic_cast<TForm*>(o))
            return form;
    // Platform forms do not own components: a scene placed on a form belongs to it.
    return ParentForm();
}

void TsgCustomScene::SetCaptured(TsgVisualObject* Value) {
    FCaptured = Value;
    // An embedded scene has no window to capture the mouse; only the reference changes.
    if (Embedded())
        return;
    if (Value)
        SetCapture(this);
    else if (GetCapture() == this)
        ::ReleaseCapture();
}

void TsgCustomScene::SetFocused(TsgVisualObject* Value) {
    if (Value == FFocused)
        return;
    // The reference changes before KillFocus runs; EnterFocus is called only if no KillFocus
    // handler moved the focus elsewhere meanwhile.
    TsgVisualObject* old = FFocused;
    FFocused = Value;
    if (old)
        old->KillFocus();
    if (Value && FFocused == Value)
        Value->EnterFocus();
}

void TsgCustomScene::BeginDrag() {
    TForm* form = OwnerForm();
    TPoint p;
    // A drag starts only when the form and both pointer positions are known.
    if (!form || !GetCursorPos(&p) || !PointerOnScreen(&FDragPointer))
        return;
    // MouseMove adds the pointer's screen travel to this origin: form at (100,50), pressed at
    // (300,200), pointer now at (310,205) puts the form at (110,55).
    FDragForm = TPoint{form->Left(), form->Top()};
    p = form->ScreenToClient(p);
    FDragging = true;
    FDownPos = ScenePoint(p.X, p.Y);
}

void TsgCustomScene::BeginResize() {
    TForm* form = OwnerForm();
    TPoint p;
    if (!form || !GetCursorPos(&p))
        return;
    p = form->ScreenToClient(p);
    FResizing = true;
    FDownPos = ScenePoint(p.X, p.Y);
    // Sizing starts from the form's current outer size.
    FResizeSize = TPoint{form->Width(), form->Height()};
}

void TsgCustomScene::ChangeHover(TsgVisualObject* Value) {
    if (Value == FHovered)
        return;
    // Same ordering as SetFocused: MouseEnter is skipped when a MouseLeave handler changed the
    // hover again.
    TsgVisualObject* old = FHovered;
    FHovered = Value;
    if (old)
        old->MouseLeave();
    if (Value && FHovered == Value)
        Value->MouseEnter();
}

// Mouse.

void TsgCustomScene::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // An embedded scene has no window to focus, and at design time the focus is left where it is.
    if (!Embedded() && !FDesignTime)
        TWinControl::SetFocus();
    FUnsnapMousePos = ScenePoint(X, Y);
    FMousePos = FUnsnapMousePos;
    FDownPos = FMousePos;
    if (FDesignTime) {
        if (IsgSceneDesignEditor* editor = DesignEditor())
            editor->DesignMouseDown(Button, Shift, FUnsnapMousePos);
        return;
    }
    TsgVisualObject* hit = ObjectByPoint(FMousePos.X, FMousePos.Y);
    if (!hit) {
        if (FAllowFormDrag)
            BeginDrag();
        return;
    }
    // Pressing a size grip resizes the owner form and the grip itself gets no press.
    if (dynamic_cast<IsgSizeGrip*>(hit)) {
        BeginResize();
        return;
    }
    const TsgPoint local = hit->AbsoluteToLocal(FMousePos);
    // A handler of the press may free the object (closing a page); Notification then clears
    // the reference and the drag start is not asked.
    FPressTarget = hit;
    hit->MouseDown(Button, Shift, local.X, local.Y);
    // FPressTarget no longer holding hit means the object went during its own handler, so nothing
    // more is asked of it.
    if (FPressTarget != hit)
        return;
    FPressTarget = nullptr;
    bool accept = true;
    // The handler can set accept to false to veto any drag.
    if (hit->Events().OnDragStartQuery)
        hit->Events().OnDragStartQuery(hit, local, accept);
    if (!accept)
        return;
    const TsgDragMode mode = hit->DragMode();
    // Automatic drags on any button, left-automatic only on the left one; move-automatic waits in
    // FDragged until the pointer first moves.
    if (mode == sgDragAutomatic || (mode == sgDragLeftAutomatic && Button == mbLeft))
        hit->BeginAutoDrag();
    else if (mode == sgDragMoveAutomatic)
        FDragged = hit;
}

void TsgCustomScene::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    TCursor cursor = FLoadCursor;
    // A deferred drag starts on the first move and only once, because FDragged is cleared first.
    if (TsgVisualObject* dragged = FDragged) {
        FDragged = nullptr;
        dragged->BeginAutoDrag();
    }
    if (FDragging) {
        TForm* form = OwnerForm();
        TPoint p;
        // Uses the screen pointer rather than X and Y, which shift as the window itself moves.
        if (form && PointerOnScreen(&p))
            form->SetBounds(FDragForm.X + p.X - FDragPointer.X, FDragForm.Y + p.Y - FDragPointer.Y,
                            form->Width(), form->Height());
        return;
    }
    if (FResizing) {
        // The size grows by the pointer's travel since the last move: 400x300 with the pointer
        // going from (390,290) to (395,292) gives 405x302; FUnsnapMousePos then becomes the new
        // reference.
        FResizeSize = TPoint{Round(float(X) - FUnsnapMousePos.X + float(FResizeSize.X)),
                             Round(float(Y) - FUnsnapMousePos.Y + float(FResizeSize.Y))};
        if (TForm* form = OwnerForm())
            form->SetBounds(form->Left(), form->Top(), FResizeSize.X, FResizeSize.Y);
        SetCursor(crSizeNWSE);
        FUnsnapMousePos = ScenePoint(X, Y);
        return;
    }
    FMousePos = ScenePoint(X, Y);
    FUnsnapMousePos = FMousePos;
    if (FDesignTime) {
        if (IsgSceneDesignEditor* editor = DesignEditor())
            editor->DesignMouseMove(Shift, FUnsnapMousePos);
        return;
    }
    // A captured object gets every move in its own coordinates, and hover stays unchanged.
    if (FCaptured) {
        const TsgPoint local = FCaptured->AbsoluteToLocal(FMousePos);
        FCaptured->MouseMove(Shift, local.X, local.Y, 0, 0);
        return;
    }
    TsgVisualObject* hit = ObjectByPoint(FMousePos.X, FMousePos.Y);
    if (hit) {
        // Over nothing the cursor falls back to FLoadCursor.
        cursor = dynamic_cast<IsgSizeGrip*>(hit) ? crSizeNWSE : TCursor(hit->Cursor());
        ChangeHover(hit);
        // Enter and leave handlers may change the hover; the move is delivered only if hit is
        // still hovered.
        if (FHovered == hit) {
            const TsgPoint local = hit->AbsoluteToLocal(FMousePos);
            hit->MouseMove(Shift, local.X, local.Y, 0, 0);
        }
    } else {
        ChangeHover(nullptr);
    }
    SetCursor(cursor);
    FDownPos = FMousePos;
}

void TsgCustomScene::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // A move-automatic drag that never moved is dropped here.
    FDragged = nullptr;
    if (FDragging) {
        FDragging = false;
        if (FCaptured)
            FCaptured->ReleaseCapture();
    }
    FResizing = false;
    if (FDesignTime) {
        if (IsgSceneDesignEditor* editor = DesignEditor())
            editor->DesignMouseUp(Button, Shift, ScenePoint(X, Y));
        return;
    }
    // The release goes to the captured object, else to the object under the last move position,
    // while local coordinates come from the release point.
    TsgVisualObject* target = FCaptured ? FCaptured : ObjectByPoint(FMousePos.X, FMousePos.Y);
    if (!target)
        return;
    const TsgPoint local = target->AbsoluteToLocal(ScenePoint(X, Y));
    target->MouseUp(Button, Shift, local.X, local.Y);
}

void TsgCustomScene::MouseLeaveWindow() {
    ChangeHover(nullptr);
    // The capture ends with the pointer outside; its holder is not told.
    if (!FDesignTime)
        FCaptured = nullptr;
}

bool TsgCustomScene::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // MousePos arrives in screen coordinates; objects are hit in client coordinates.
    const TPoint client = ScreenToClient(MousePos);
    bool handled = TCustomControl::DoMouseWheel(Shift, WheelDelta, client);
    if (FDesignTime)
        return handled;
    // A captured object takes the wheel and it does not pass to parents.
    if (FCaptured) {
        FCaptured->MouseWheel(Shift, WheelDelta, handled);
        return handled;
    }
    TsgVisualObject* o = ObjectByPoint(float(client.X), float(client.Y));
    // Bubbles up the parents until one sets handled; a parent without a visual ends the walk.
    while (o && !handled) {
        o->MouseWheel(Shift, WheelDelta, handled);
        o = o->Parent() ? o->Parent()->Visual() : nullptr;
    }
    return handled;
}

// Keyboard.

void TsgCustomScene::UnicodeKeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    // A focused push button keeps Return to itself: the user pressed the button that glows.
    const bool ownReturn = Key == VK_RETURN && FFocused && FFocused->IsPushButton();
    if (sgIsDialogKey(Key) && !ownReturn)
        if (TsgVisualObject* root = Root() ? Root()->Visual() : nullptr)
            root->DialogKey(Key, Shift);
    // Escape is consumed even when no owner form is found.
    if (Key == VK_ESCAPE && FEscCloseWindow) {
        if (TForm* form = OwnerForm())
            form->SetModalResult(mrCancel);
        Key = 0;
    } else if (Key == VK_TAB && Root()) {
        Key = 0;
        MoveTabFocus(Shift.Contains(ssShift));
    } else if (FFocused) {
        FFocused->KeyDown(Key, KeyChar, Shift);
    }
}

void TsgCustomScene::UnicodeKeyUp(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    // At design time key releases go to the design editor rather than to the focused object.
    if (FDesignTime) {
        if (IsgSceneDesignEditor* editor = DesignEditor())
            editor->DesignKeyUp(Key, Shift);
        return;
    }
    if (FFocused)
        FFocused->KeyUp(Key, KeyChar, Shift);
}

// Tab moves through the root's tab order, depth first, and wraps around; the focused object
// itself is the last candidate. A scene with one or two focusable entries moves too.
void TsgCustomScene::MoveTabFocus(bool Backward) {
    TsgVisualObject* root = Root() ? Root()->Visual() : nullptr;
    if (!root)
        return;
    std::vector<TsgObject*> list;
    root->GetTabOrderList(list, true);
    const int count = static_cast<int>(list.size());
    // focused equals count when the focused object is not in the list, so forward starts at the
    // first entry and backward at the last.
    int focused = count;
    for (int i = 0; i < count; ++i)
        if (list[size_t(i)] == FFocused)
            focused = i;
    auto focusFirst = [&](int from, int to, int step) {
        // Ending at to plus step makes both ends inclusive in either direction.
        for (int i = from; i != to + step; i += step)
            if (TabEligible(list[size_t(i)])) {
                list[size_t(i)]->Visual()->SetFocus();
                return true;
            }
        return false;
    };
    // With four entries and the third focused, forward tries 3, then 0 to 2; backward tries 1 down
    // to 0, then 3 down to 2.
    if (!Backward) {
        const int start = focused == count ? 0 : focused + 1;
        if (start < count && focusFirst(start, count - 1, 1))
            return;
        if (start > 0)
            focusFirst(0, start - 1, 1);
    } else {
        if (focused > 0 && focusFirst(focused - 1, 0, -1))
            return;
        if (focused < count)
            focusFirst(count - 1, focused, -1);
    }
}

void TsgCustomScene::WMChar(TMessage& Message) {
    const auto c = static_cast<char16_t>(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(Message.LParam);
    // Key stays 0, so the character reaches the objects only as KeyChar.
    uint16_t key = 0;
    // Ctrl+C (character 3) is sent as both a press and a release of 'c'.
    if (char16_t letter = EditingLetter(c)) {
        char16_t ch = letter;
        UnicodeKeyDown(key, ch, shift);
        key = 0;
        ch = letter;
        UnicodeKeyUp(key, ch, shift);
    } else if (c != VK_RETURN) {
        // Return reached the objects as its key already.
        char16_t ch = c;
        UnicodeKeyDown(key, ch, shift);
    }
}

// The input method composes at the focused object's origin (plus what the object adds for
// its caret), inside the scene's client area.
void TsgCustomScene::StartComposition() {
    if (!FFocused)
        return;
    const TsgPoint origin = FFocused->LocalToAbsolute({0, 0});
    const TsgPoint offset = FFocused->CompositionOffset();
    // Each part is truncated before adding: origin 10.7 plus offset 2.6 gives 12, not 13.
    const TPoint at{static_cast<int>(std::trunc(origin.X)) + static_cast<int>(std::trunc(offset.X)),
                    static_cast<int>(std::trunc(origin.Y)) +
                        static_cast<int>(std::trunc(offset.Y))};
    SetInputMethodRect(this, ClientRect(), at);
}

void TsgCustomScene::HintShow(TMessage& Message) {
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    if (!info)
        return;
    const TsgPoint at = ScenePoint(info->CursorPos.X, info->CursorPos.Y);
    TsgVisualObject* hit = ObjectByPoint(at.X, at.Y);
    // An empty hint text means no hint is shown for this point.
    if (!hit || !hit->ShowHint()) {
        info->HintStr = UnicodeString();
        return;
    }
    // The handler may bring the hint text up to date for this point.
    if (hit->Events().OnMouseMove) {
        const TsgPoint local = hit->AbsoluteToLocal(at);
        hit->Events().OnMouseMove(hit, TShiftState(), local.X, local.Y, 0, 0);
    }
    info->HintStr = hit->Hint();
    const TsgRect r = hit->GetHintRect(at.X, at.Y);
    // The object's hint rectangle is truncated toward zero into client pixels.
    info->CursorRect =
        TRect{static_cast<int>(std::trunc(r.Left)), static_cast<int>(std::trunc(r.Top)),
              static_cast<int>(std::trunc(r.Right)), static_cast<int>(std::trunc(r.Bottom))};
}

bool TsgCustomScene::InputMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        uint16_t key = static_cast<uint16_t>(Message.WParam);
        char16_t ch = 0;
        const TShiftState shift = KeyDataToShiftState(Message.LParam);
        if (Message.Msg == WM_KEYDOWN)
            UnicodeKeyDown(key, ch, shift);
        else
            UnicodeKeyUp(key, ch, shift);
        // The objects see the key before the default window handling.
        TCustomControl::WndProc(Message);
        return true;
    }
    case WM_CHAR:
        WMChar(Message);
        TCustomControl::WndProc(Message);
        return true;
    case WM_IME_STARTCOMPOSITION:
        StartComposition();
        Message.Result = 1;
        return true;
    case CM_MOUSELEAVE:
        TCustomControl::WndProc(Message);
        // Hover is cleared after the base class has handled the leave.
        MouseLeaveWindow();
        return true;
    case CM_HINTSHOW:
        HintShow(Message);
        return true;
    default:
        // Other messages are left to the caller's own handling.
        return false;
    }
}

// Embedded scenes.

void TsgCustomScene::EmbeddedMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Runs the window's own path; for an embedded scene MouseDown skips the focus and SetCaptured
    // skips the window capture.
    MouseDown(Button, Shift, X, Y);
}

void TsgCustomScene::EmbeddedMouseMove(TShiftState Shift, int X, int Y) {
    MouseMove(Shift, X, Y);
}

void TsgCustomScene::EmbeddedMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseUp(Button, Shift, X, Y);
}

void TsgCustomScene::EmbeddedMouseWheel(TShiftState Shift, int WheelDelta) {
    // The host gives no position: the wheel acts where the mouse was last seen.
    DoMouseWheel(Shift, WheelDelta, ClientToScreen(TPoint{Round(FMousePos.X), Round(FMousePos.Y)}));
}

void TsgCustomScene::EmbeddedKeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    UnicodeKeyDown(Key, KeyChar, Shift);
}

void TsgCustomScene::EmbeddedKeyUp(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    UnicodeKeyUp(Key, KeyChar, Shift);
}
