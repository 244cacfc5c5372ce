/*
 * Turns mouse and key input on a scene into design edits: picking objects, moving them, resizing
 * them by eight edge handles, rotating them by a ninth, snapping to a grid and to sibling edges,
 * dropping them into another parent, deleting and inserting objects. A press (Press) records
 * FDownPos and picks the drag mode in FMoving or FDrag. Each move then applies Move, Resize or
 * Rotate for the step since the last event and sets FDownPos forward. The release reports a real
 * change to the designer and clears the mode. The selection itself lives in the scene's selected
 * reference, while FSelection holds the extra Ctrl-picked objects and FDesignGridLines the
 * siblings currently aligned with the selection. RegisterSgDesignUnit fills the inspector's
 * object-editor table and the factory that gives each scene its own TsgSceneDesign.
 */
#include "scene/design/Sg_scene_design.h"

#include "scene/design/Sg_colors.h"
#include "scene/design/Sg_dsgn_bmp.h"
#include "scene/design/Sg_dsgn_brush.h"
#include "scene/design/Sg_dsgn_document.h"
#include "scene/design/Sg_dsgn_font.h"
#include "scene/design/Sg_dsgn_path.h"
#include "scene/design/Sg_inspector.h"

#include "scene/controls/Sg_controls_buttons.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_font.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_path.h"
#include "scene/core/Sg_utils.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/StringUtils.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace {

// Half the side of a handle's square hit area, so each handle reacts within 3 units of its centre,
// a 6 by 6 box.
constexpr float kHandleHalf = 3;
constexpr uint16_t kDeleteKey = 46;

// Rounds through the double Round, so that half sizes in the centre-line tests compare as whole
// values.
float RoundF(float Value) {
    return static_cast<float>(Round(double(Value)));
}

struct TBox {
    float X, Y, W, H;
};

// Position and size as one box; sibling boxes share their parent's coordinates, so the snapping
// tests compare them directly.
TBox BoxOf(TsgVisualObject* O) {
    return {O->Position()->X(), O->Position()->Y(), O->Width(), O->Height()};
}

// Removes every entry equal to C, comparing as TComponent*; Press passes nullptr to drop entries
// left empty.
void EraseAll(std::vector<TsgObject*>& List, TComponent* C) {
    List.erase(std::remove_if(List.begin(), List.end(),
                              [C](TsgObject* o) { return static_cast<TComponent*>(o) == C; }),
               List.end());
}

// An insert whose object cannot be made does nothing, and one whose object refuses its text keeps
// the object; the trace says which failed and why. Called inside the exception's handler.
void TraceInsertFailure(const AnsiString& ClassName, const char* What) {
    // Kept when the caught exception is not a std::exception, so the trace always names some
    // reason.
    std::string reason = "an error that gives no reason";
    try {
        // Rethrows the exception being handled, which is why this must be called only from inside
        // a catch block.
        throw;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    OutputDebugStringA(
        ("Insert of " + std::string(ClassName.c_str()) + ": " + What + ": " + reason).c_str());
}

} // namespace

// nullptr for a null scene, or when the scene's design editor is of another type.
TsgSceneDesign* TsgSceneDesign::Of(TsgCustomScene* Scene) {
    return Scene ? dynamic_cast<TsgSceneDesign*>(Scene->DesignEditor()) : nullptr;
}

void RegisterSgDesignUnit() {
    RegisterSgColorsUnit();
    RegisterSgInspectorUnit();
    // Each entry casts the property's object to its kind; a mismatch passes nullptr on to the
    // editor.
    sgInspectorEditors().Bitmap = [](TPersistent* Object, TComponent*) {
        return sgEditBitmap(dynamic_cast<TsgBitmap*>(Object));
    };
    // A brush is edited in place in the shared designer window, which reports each edit; the
    // inspector has nothing to write back.
    sgInspectorEditors().Brush = [](TPersistent* Object, TComponent* Component) {
        SelectInDesign(dynamic_cast<TsgBrush*>(Object), Component);
        return false;
    };
    sgColorButtonDialog() = ShowColorButtonDialog;
    sgInspectorEditors().Gradient = [](TPersistent* Object, TComponent*) {
        return ShowGradientDialog(dynamic_cast<TsgGradient*>(Object));
    };
    sgInspectorEditors().PathData = [](TPersistent* Object, TComponent*) {
        return sgEditPathData(dynamic_cast<TsgPathData*>(Object));
    };
    sgInspectorEditors().Font = [](TPersistent* Object, TComponent*) {
        return sgEditFont(dynamic_cast<TsgFont*>(Object));
    };
    // Every scene that asks for a design editor gets a new TsgSceneDesign bound to it.
    sgSceneDesignEditorFactory = [](TsgCustomScene* Scene) -> IsgSceneDesignEditor* {
        return new TsgSceneDesign(Scene);
    };
}

// Selection.

bool TsgSceneDesign::Resizable() const {
    // A selection exists and has not disabled design resizing; handle hit tests and guide repaints
    // both require this.
    TsgVisualObject* s = Selected();
    return s && !s->DisableDesignResize();
}

// nullptr when nothing is selected, when the selection is top-level, or when its parent has no
// visual.
TsgVisualObject* TsgSceneDesign::SelectionParent() const {
    TsgVisualObject* s = Selected();
    return s && s->Parent() ? s->Parent()->Visual() : nullptr;
}

void TsgSceneDesign::FireChangeSelection() {
    if (DesignChangeSelection)
        DesignChangeSelection(FScene);
}

// The old selection is repainted before and after its reference is cleared, so both the area of
// its selected look and of its plain look are redrawn. No event fires here; callers that need one
// call FireChangeSelection.
void TsgSceneDesign::ChangeSelection(TsgVisualObject* Value) {
    TsgVisualObject* old = Selected();
    if (old) {
        old->Repaint();
        FScene->SetSelectedReference(nullptr);
        old->RecalcUpdateRect();
        old->Repaint();
    }
    FScene->SetSelectedReference(Value);
    if (Value) {
        Value->RecalcUpdateRect();
        Value->Repaint();
    }
}

// Unlike ChangeSelection this repaints the whole scene and fires the event, and does nothing when
// the value is already selected.
void TsgSceneDesign::SetSelected(TsgVisualObject* Value) {
    if (Value == Selected())
        return;
    ChangeSelection(Value);
    FireChangeSelection();
    FScene->AddUpdateRect(TsgRect{0, 0, float(FScene->GetWidth()), float(FScene->GetHeight())});
    FScene->Draw();
}

// Only objects of this scene are taken; the selection changes without firing
// DesignChangeSelection.
void TsgSceneDesign::DoDesignSelect(TObject* AObject) {
    auto* visual = dynamic_cast<TsgVisualObject*>(AObject);
    if (!visual || visual->Scene() != static_cast<IsgScene*>(FScene))
        return;
    ChangeSelection(visual);
    visual->DesignSelect();
    FScene->AddUpdateRect(TsgRect{0, 0, 10000, 10000});
    FScene->Draw();
}

// Every list that may hold the component drops it, so that later mouse steps never reach a freed
// object.
void TsgSceneDesign::ComponentRemoved(TComponent* AComponent) {
    // Nothing may keep pointing at an object that goes, in any of the lists.
    EraseAll(FSelection, AComponent);
    FDesignGridLines.erase(std::remove_if(FDesignGridLines.begin(), FDesignGridLines.end(),
                                          [AComponent](TsgVisualObject* o) {
                                              return static_cast<TComponent*>(o) == AComponent;
                                          }),
                           FDesignGridLines.end());
    // Clearing the drag mode too keeps a pending move or resize from acting on the gone selection.
    if (Selected() && static_cast<TComponent*>(Selected()) == AComponent) {
        FScene->SetSelectedReference(nullptr);
        FMoving = false;
        FDrag = hNone;
    }
}

// The drop target highlighted during a move; the old one is repainted before its reference is
// cleared.
void TsgSceneDesign::SetPlaceObject(TsgVisualObject* Value) {
    TsgVisualObject* old = PlaceObject();
    if (old == Value)
        return;
    if (old) {
        old->Repaint();
        FScene->SetDesignPlaceObjectReference(nullptr);
        old->RecalcUpdateRect();
    }
    FScene->SetDesignPlaceObjectReference(Value);
    if (Value) {
        Value->RecalcUpdateRect();
        Value->Repaint();
    }
}

// Handles.

TsgRect TsgSceneDesign::HandleRect(THandle H) {
    // Handle boxes are in the selection's local coordinates; the rotate handle sits 10 above the
    // top centre. Example: bounds width 100 and height 40 give hTop a centre of (50,0) and a box
    // of (47,-3,53,3). No selection, or hNone, gives an empty box.
    TsgVisualObject* s = Selected();
    if (!s || H == hNone)
        return {};
    const TsgRect b = s->GetBoundsRect();
    const float w = b.Right - b.Left, h = b.Bottom - b.Top;
    TsgPoint c{};
    switch (H) {
    case hRotate:
        c = {s->Width() / 2, -10};
        break;
    case hLeftTop:
        c = {0, 0};
        break;
    case hRightTop:
        c = {b.Right, 0};
        break;
    case hLeftBottom:
        c = {0, b.Bottom};
        break;
    case hRightBottom:
        c = {b.Right, b.Bottom};
        break;
    case hTop:
        c = {w / 2, 0};
        break;
    case hBottom:
        c = {w / 2, b.Bottom};
        break;
    case hLeft:
        c = {0, h / 2};
        break;
    case hRight:
        c = {b.Right, h / 2};
        break;
    case hNone:
        break;
    }
    return {c.X - kHandleHalf, c.Y - kHandleHalf, c.X + kHandleHalf, c.Y + kHandleHalf};
}

// P is in scene coordinates and is turned local, so handles of a rotated object are hit where they
// are drawn; handles are tried in enum order and the first hit wins.
TsgSceneDesign::THandle TsgSceneDesign::HandleAt(const TsgPoint& P) {
    if (!Resizable())
        return hNone;
    const TsgPoint local = Selected()->AbsoluteToLocal(P);
    for (int h = hRotate; h < hNone; ++h)
        if (sgPtInRect(local, HandleRect(THandle(h))))
            return THandle(h);
    return hNone;
}

// Mouse.

void TsgSceneDesign::EnsureRoot() {
    // An empty scene gets a TsgBackground root before any hit test, named uniquely "Root" when a
    // designer and an owner exist.
    if (FScene->Count() > 0)
        return;
    TComponent* owner = FScene->GetOwner();
    auto* root = new TsgBackground(owner);
    if (sgDesigner && owner)
        root->SetName(sgDesigner->UniqueName(owner, "Root"));
    FScene->AddObject(root);
    FScene->RealignRoot();
}

void TsgSceneDesign::DesignMouseDown(TMouseButton Button, TShiftState Shift, const TsgPoint& P) {
    Press(Shift, P);
    if (Button != mbRight)
        return;
    // The right button selects like the left one but drags nothing; it opens the design menu.
    FMoving = false;
    FDrag = hNone;
    OpenDesignPopup();
}

// Three paths: a handle hit starts a resize or rotate drag; a Ctrl click toggles an extra
// selection without dragging; a plain click selects one object and starts a move.
void TsgSceneDesign::Press(TShiftState Shift, const TsgPoint& P) {
    FUnsnapMousePos = FMousePos = FDownPos = P;
    FDragged = false;
    FDesignGridLines.clear();
    EnsureRoot();
    TComponent* owner = FScene->GetOwner();
    const THandle h = HandleAt(P);
    if (h != hNone) {
        if (sgDesigner)
            sgDesigner->SelectObject(owner, Selected(), {});
        FireChangeSelection();
        FDrag = h;
        FMoving = false;
        return;
    }
    TsgVisualObject* hit = FScene->ObjectByPoint(P.X, P.Y);
    if (!hit)
        return;
    if (hit == Selected() && Shift.Contains(ssDouble))
        hit->DesignClick();
    // An object already among the extras is swapped with the current selection, which stays as it
    // is; a new one is appended.
    if (Shift.Contains(ssCtrl) && hit != Selected()) {
        auto at = std::find(FSelection.begin(), FSelection.end(), hit);
        if (at != FSelection.end())
            *at = Selected();
        else
            FSelection.push_back(hit);
        // A replaced entry may have become empty (nothing was selected).
        EraseAll(FSelection, nullptr);
        if (sgDesigner)
            sgDesigner->SelectObject(owner, Selected(), FSelection);
        hit->Repaint();
        return;
    }
    // The extras are repainted before the list is cleared, so their marks disappear.
    for (TsgObject* o : FSelection)
        if (o->Visual())
            o->Visual()->Repaint();
    FSelection.clear();
    ChangeSelection(hit);
    hit->DesignSelect();
    if (sgDesigner)
        sgDesigner->SelectObject(owner, hit, {});
    FireChangeSelection();
    FMoving = true;
}

// Only handles whose hot state flipped are redrawn: both corners of the handle box are taken to
// scene coordinates and their bounding box, grown by 2, is invalidated.
void TsgSceneDesign::DesignMouseMove(TShiftState Shift, const TsgPoint& P) {
    FUnsnapMousePos = FMousePos = P;
    TsgVisualObject* s = Selected();
    if (s && Resizable()) {
        const TsgPoint local = s->AbsoluteToLocal(P);
        for (int h = hRotate; h < hNone; ++h) {
            const TsgRect r = HandleRect(THandle(h));
            const bool hot = sgPtInRect(local, r);
            if (hot == FHot[h])
                continue;
            FHot[h] = hot;
            const TsgPoint a = s->LocalToAbsolute({r.Left, r.Top});
            const TsgPoint b = s->LocalToAbsolute({r.Right, r.Bottom});
            TsgRect area{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                         std::max(a.Y, b.Y)};
            sgInflateRect(area, 2, 2);
            FScene->AddUpdateRect(area);
        }
    }
    if (!Shift.Contains(ssLeft) || !s)
        return;
    // Latches true during a press, so that the release can tell a drag from a plain click.
    FDragged = FDragged || FMoving || FDrag != hNone;
    if (FMoving)
        Move(Shift);
    else if (FDrag == hRotate)
        Rotate();
    else if (FDrag != hNone)
        Resize();
    // Snapping shifts FMousePos by the same amount as the object, so the next step is measured
    // from the snapped point. Example: a snap of +1.5 then a pointer step of +3 moves the object
    // by 1.5, keeping its original offset from the pointer.
    FDownPos = FMousePos;
}

// The scene-space step is turned into a vector in the parent's space, or the selection's own for a
// top-level object. It is then added to Position with grid snapping, and then aligned to sibling
// edges.
void TsgSceneDesign::Move(TShiftState Shift) {
    TsgVisualObject* s = Selected();
    TsgVisualObject* parent = SelectionParent();
    const TsgVector delta{FUnsnapMousePos.X - FDownPos.X, FUnsnapMousePos.Y - FDownPos.Y, 0};
    const TsgVector d =
        parent ? parent->AbsoluteToLocalVector(delta) : s->AbsoluteToLocalVector(delta);
    s->Position()->SetX(SnapToGridValue(s->Position()->X() + d.X));
    s->Position()->SetY(SnapToGridValue(s->Position()->Y() + d.Y));
    SnapToGridLines(true);
    // The selection is read again after snapping, and the drop search stops if none is left.
    if (!Selected())
        return;
    // The selection's own lock state is restored after the hit test, whatever it was before.
    const bool wasLocked = s->Locked();
    s->SetLocked(true);
    TsgVisualObject* target = FScene->ObjectByPoint(FUnsnapMousePos.X, FUnsnapMousePos.Y);
    s->SetLocked(wasLocked);
    // An object inside the selection can never take it: the tree would become a cycle.
    for (TsgObject* o = target; o; o = o->Parent())
        if (o == s) {
            target = nullptr;
            break;
        }
    // No drop target, the selection itself, or its current parent: the highlight is cleared,
    // except when the hit is the selection itself.
    if (!target || target == s || target == parent) {
        if (target != s)
            SetPlaceObject(nullptr);
        return;
    }
    SetPlaceObject(target);
    // Only with Alt held is the selection actually moved into the highlighted target.
    if (!Shift.Contains(ssAlt))
        return;
    // Moved into the target where it stands on screen.
    s->Repaint();
    // The scene position of the local origin is taken before reparenting and converted into the
    // target's space, so the object stays where it was on screen.
    const TsgPoint origin = s->LocalToAbsolute({0, 0});
    s->SetParent(target);
    s->Position()->SetPoint(target->AbsoluteToLocal(origin));
    s->RecalcUpdateRect();
    s->Repaint();
}

// Turns by the angle between the centre-to-previous and centre-to-current pointer vectors. The
// cosine is clamped into acos's domain, since rounding slightly past plus or minus 1 would give
// NaN. A nonnegative cross-product z subtracts the angle, a negative one adds it.
void TsgSceneDesign::Rotate() {
    TsgVisualObject* s = Selected();
    const TsgPoint p = s->AbsoluteToLocal(FDownPos);
    const TsgPoint q = s->AbsoluteToLocal(FMousePos);
    const TsgPoint c{s->Width() / 2, s->Height() / 2};
    const TsgVector a = sgVector(p.X - c.X, p.Y - c.Y, 1);
    const TsgVector b = sgVector(q.X - c.X, q.Y - c.Y, 1);
    const float cosine = std::clamp(sgVectorAngleCosine(b, a), -1.0f, 1.0f);
    const float angle = sgRadToDeg(std::acos(cosine));
    if (sgVectorCrossProductZ(b, a) >= 0)
        s->SetRotateAngle(s->RotateAngle() - angle);
    else
        s->SetRotateAngle(s->RotateAngle() + angle);
}

// The dragged edges follow the pointer, snapped to guides in local coordinates, while the other
// edges keep the bounds. Example: bounds (0,0,100,40) with hRight and a pointer at local x 120
// become (0,0,120,40).
void TsgSceneDesign::Resize() {
    TsgVisualObject* s = Selected();
    const TsgRect b = s->GetBoundsRect();
    const TsgPoint p = SnapPointToGridLines(s->AbsoluteToLocal(FMousePos));
    TsgRect r = b;
    switch (FDrag) {
    case hLeftTop:
        r = {p.X, p.Y, b.Right, b.Bottom};
        break;
    case hRightTop:
        r = {b.Left, p.Y, p.X, b.Bottom};
        break;
    case hLeftBottom:
        r = {p.X, b.Top, b.Right, p.Y};
        break;
    case hRightBottom:
        r = {b.Left, b.Top, p.X, p.Y};
        break;
    case hTop:
        r = {b.Left, p.Y, b.Right, b.Bottom};
        break;
    case hBottom:
        r = {b.Left, b.Top, b.Right, p.Y};
        break;
    case hLeft:
        r = {p.X, b.Top, b.Right, b.Bottom};
        break;
    case hRight:
        r = {b.Left, b.Top, p.X, b.Bottom};
        break;
    default:
        return;
    }
    s->SetBoundsRect(r);
}

void TsgSceneDesign::DesignMouseUp(TMouseButton, TShiftState, const TsgPoint&) {
    SetPlaceObject(nullptr);
    AddUpdateRectsFromGridLines();
    FDesignGridLines.clear();
    TsgVisualObject* s = Selected();
    // Every drag that changed the object is reported, edge handles and rotation included, so
    // the tool knows there is something to save; a click that dragged nothing changed nothing.
    if (s && FDragged && (FMoving || FDrag != hNone)) {
        if (TsgVisualObject* parent = SelectionParent())
            parent->Realign();
        if (sgDesigner)
            sgDesigner->Modified(FScene->GetOwner());
        if (!s->Parent())
            FScene->RealignRoot();
    }
    FMoving = false;
    FDrag = hNone;
    FDragged = false;
}

// The reference is cleared and the area repainted before Free, and the designer is told before the
// object goes, so nothing later reaches the freed selection.
void TsgSceneDesign::DesignKeyUp(uint16_t Key, TShiftState) {
    TsgVisualObject* s = Selected();
    // The root stays, as the design menu keeps it: without it there is no scene to save.
    if (Key != kDeleteKey || !s || s == FScene->Root())
        return;
    // What the file does not hold (a control's own parts) is the control's, not the user's.
    if (!TsgDesignDocument::Holds(FScene->Root(), s))
        return;
    FScene->SetSelectedReference(nullptr);
    s->Repaint();
    if (sgDesigner)
        sgDesigner->DeleteObject(s);
    s->Free();
    FireChangeSelection();
    if (sgDesigner)
        sgDesigner->Modified(FScene->GetOwner());
}

// Snapping.

float TsgSceneDesign::SnapToGridValue(float X) const {
    // Truncates toward zero, not to the nearest line: with a size of 10, 27 becomes 20 and -27
    // becomes -20.
    if (!SnapToGrid() || FSnapGridSize == 0)
        return X;
    return std::trunc(X / FSnapGridSize) * FSnapGridSize;
}

// Keeps each sibling at most once, so its guide is drawn and invalidated once.
void TsgSceneDesign::AddGuide(TsgVisualObject* S) {
    if (std::find(FDesignGridLines.begin(), FDesignGridLines.end(), S) == FDesignGridLines.end())
        FDesignGridLines.push_back(S);
}

// For each sibling, ten tests compare centre lines and edges, and the first whose values lie
// within 2 wins. With Snap the selection and FMousePos move by the difference; either way the
// sibling becomes a guide. Example: sibling X 50 against selection X 51.5 matches the left-edge
// test with a difference of -1.5, putting the selection at X 50.
void TsgSceneDesign::SnapToGridLines(bool Snap) {
    TsgVisualObject* sel = Selected();
    if (!SnapToLines() || !sel || !sel->Parent())
        return;
    TsgObject* parent = sel->Parent();
    for (int i = 0; i < parent->ChildrenCount(); ++i) {
        TsgVisualObject* sib = parent->GetChild(i)->Visual();
        if (!sib || sib == sel)
            continue;
        const TBox S = BoxOf(sib), L = BoxOf(sel);
        // Each test: the sibling's value, the selection's, and whether it is horizontal.
        const struct {
            float a, b;
            bool x;
        } tests[] = {
            {RoundF(S.H / 2) + S.Y, RoundF(L.H / 2) + L.Y, false},
            {RoundF(S.W / 2) + S.X, RoundF(L.W / 2) + L.X, true},
            {S.X, L.X, true},
            {S.Y, L.Y, false},
            {S.X, L.X + L.W, true},
            {S.Y, L.Y + L.H, false},
            {S.X + S.W, L.X, true},
            {S.Y + S.H, L.Y, false},
            {S.X + S.W, L.X + L.W, true},
            {S.Y + S.H, L.Y + L.H, false},
        };
        for (const auto& t : tests) {
            if (!(std::fabs(t.a - t.b) < 2))
                continue;
            if (Snap) {
                const float diff = t.a - t.b;
                if (t.x) {
                    sel->Position()->SetX(sel->Position()->X() + diff);
                    FMousePos.X += diff;
                } else {
                    sel->Position()->SetY(sel->Position()->Y() + diff);
                    FMousePos.Y += diff;
                }
            }
            AddGuide(sib);
            break;
        }
    }
    AddUpdateRectsFromGridLines();
}

// Only collects guides (Snap false), then pulls the point, taken to parent space, onto any guide
// edge within 4. A later guide overrides an earlier one. Example: x 98 beside a guide at X 60 with
// W 40 becomes 100.
TsgPoint TsgSceneDesign::SnapPointToGridLines(const TsgPoint& P) {
    TsgVisualObject* sel = Selected();
    if (!SnapToLines() || !sel || !sel->Parent())
        return P;
    SnapToGridLines(false);
    TsgVisualObject* parent = SelectionParent();
    if (FDesignGridLines.empty() || !parent)
        return P;
    TsgPoint p = parent->AbsoluteToLocal(sel->LocalToAbsolute(P));
    for (TsgVisualObject* g : FDesignGridLines) {
        const TBox G = BoxOf(g);
        if (std::fabs(p.X - G.X) < 4)
            p.X = G.X;
        if (std::fabs(p.Y - G.Y) < 4)
            p.Y = G.Y;
        if (std::fabs(p.X - (G.X + G.W)) < 4)
            p.X = G.X + G.W;
        if (std::fabs(p.Y - (G.Y + G.H)) < 4)
            p.Y = G.Y + G.H;
    }
    return sel->AbsoluteToLocal(parent->LocalToAbsolute(p));
}

// Invalidates only during a move or an edge drag, not a rotation.
void TsgSceneDesign::AddUpdateRectsFromGridLines() {
    TsgVisualObject* parent = SelectionParent();
    if (!Resizable() || !parent || !(FMoving || (FDrag != hNone && FDrag != hRotate)) ||
        FDesignGridLines.empty())
        return;
    // The guide lines run between the selection and each guide; the area both span, taken to
    // scene coordinates, covers all of them.
    const TBox L = BoxOf(Selected());
    for (TsgVisualObject* g : FDesignGridLines) {
        const TBox G = BoxOf(g);
        const TsgRect span{std::min(L.X, G.X) - 1, std::min(L.Y, G.Y) - 1,
                           std::max(L.X + L.W, G.X + G.W) + 2, std::max(L.Y + L.H, G.Y + G.H) + 2};
        // The span's corners are mapped through the parent and normalised, so a rotated parent
        // still yields one covering scene rectangle.
        const TsgPoint corners[4] = {parent->LocalToAbsolute({span.Left, span.Top}),
                                     parent->LocalToAbsolute({span.Right, span.Top}),
                                     parent->LocalToAbsolute({span.Right, span.Bottom}),
                                     parent->LocalToAbsolute({span.Left, span.Bottom})};
        FScene->AddUpdateRect(sgNormalizeRect(corners, 4));
    }
}

void TsgSceneDesign::SetSnapGridShow(bool Value) {
    FScene->SetDesignSnapGridShow(Value);
    FScene->AddUpdateRect(TsgRect{0, 0, float(FScene->GetWidth()), float(FScene->GetHeight())});
}

// Clamped to at least 0.01 so SnapToGridValue never divides by zero; a request of -5 stores 0.01.
// The equality test compares the unclamped request.
void TsgSceneDesign::SetSnapGridSize(float Value) {
    if (Value == FSnapGridSize)
        return;
    FSnapGridSize = std::max(Value, 0.01f);
    if (SnapGridShow())
        FScene->AddUpdateRect(TsgRect{0, 0, float(FScene->GetWidth()), float(FScene->GetHeight())});
}

// Inserting.

void TsgSceneDesign::InsertObject(const AnsiString& AClassName) {
    // The class must be registered, derive from TsgObject and have a creator. A creation failure
    // is traced and the insert is dropped.
    const TClassInfo* info = GetClass(AClassName);
    if (!info || !info->InheritsFrom(TsgObject::StaticClassInfo()) || !info->CreateComponent)
        return;
    TComponent* owner = FScene->GetOwner();
    TsgObject* instance = nullptr;
    try {
        instance = dynamic_cast<TsgObject*>(info->CreateComponent(owner));
    } catch (...) {
        TraceInsertFailure(AClassName, "the object could not be made");
        return;
    }
    if (!instance)
        return;
    TsgVisualObject* sel = Selected();
    // With nothing selected, only an empty scene takes the new object; otherwise it becomes a
    // child of the selection.
    if (!sel && FScene->Count() > 0) {
        // Only an empty scene takes a top-level object.
        instance->Free();
        return;
    }
    if (sgDesigner && owner)
        instance->SetName(sgDesigner->UniqueName(owner, AClassName));
    if (sel)
        sel->AddObject(instance);
    else
        FScene->AddObject(instance);
    if (sgDesigner) {
        sgDesigner->SelectObject(owner, instance, {});
        sgDesigner->AddObject(instance);
    }
    FireChangeSelection();
    if (sgDesigner)
        sgDesigner->Modified(owner);
    TsgVisualObject* visual = instance->Visual();
    if (!visual)
        return;
    if (sel && IsPublishedProp(instance, "Text"))
        try {
            // AnsiString SubString is 1-based, so the first three characters are dropped:
            // "TsgButton" would give the text "Button".
            SetStrProp(instance, "Text", UnicodeString(AClassName.SubString(4, 1000)));
        } catch (...) {
            TraceInsertFailure(AClassName, "the new object's Text could not be set");
        }
    const bool item = Pos(AnsiString("Item"), AClassName) > 0;
    // The popup point is used only inside the scene with X above 0, and not for classes whose name
    // contains "Item". It is reset to (-1,-1) after every insert, so a later insert without a
    // popup keeps its default place.
    if (PopupPos.X > 0 && !item && PopupPos.Y >= 0 && PopupPos.X < FScene->GetWidth() &&
        PopupPos.Y < FScene->GetHeight()) {
        const TsgPoint at{float(PopupPos.X), float(PopupPos.Y)};
        visual->Position()->SetPoint(sel ? sel->AbsoluteToLocal(at) : at);
    }
    PopupPos = TPoint{-1, -1};
    // The new object becomes the selection without firing DesignChangeSelection again.
    ChangeSelection(visual);
    // Inserted first: a new tab header makes its page, which selecting it then shows.
    if (sel)
        visual->DesignInsert();
    visual->DesignSelect();
}
