/*
 * Interactive editing handles: a rectangular selection frame with four corner grips that moves or
 * resizes itself when dragged, and a single point handle that follows the pointer. On a left
 * press, each of them records what is being dragged. While the left button is held, each move
 * updates the object's own Position or size and calls OnTrack. On release, OnChange is called once
 * if a drag was under way. When ParentBounds is set and a visual parent exists, the result is kept
 * inside the parent's rectangle. TsgDesignFrame only publishes the same two events here.
 */
#include "scene/core/Sg_objects_selection.h"

#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_iscene.h"

#include "platform/rtl/Conversions.h"

#include <algorithm>

DBI_PUBLISH(TsgSelection) {
    using S = TsgSelection;
    p.Float("GripSize", &S::GripSize, &S::SetGripSize, 3);
    p.Boolean("ParentBounds", &S::ParentBounds, &S::SetParentBounds, true);
    p.Boolean("HideSelection", &S::HideSelection, &S::SetHideSelection, false);
    p.Integer("MinSize", &S::MinSize, &S::SetMinSize, 15);
    p.Boolean("Proportional", &S::Proportional, &S::SetProportional, false);
    p.Event("OnChange", &S::OnChange);
    p.Event("OnTrack", &S::OnTrack);
}

DBI_PUBLISH(TsgSelectionPoint) {
    using S = TsgSelectionPoint;
    p.Float("GripSize", &S::GripSize, &S::SetGripSize, 3);
    p.Boolean("ParentBounds", &S::ParentBounds, &S::SetParentBounds, true);
    p.Event("OnChange", &S::OnChange);
    p.Event("OnTrack", &S::OnTrack);
}

DBI_PUBLISH(TsgDesignFrame) {
    using S = TsgDesignFrame;
    p.Event("OnChange", &S::OnChange);
    p.Event("OnTrack", &S::OnTrack);
}

namespace {

constexpr TsgColor kFrameColor = 0xFF1072C5;
constexpr TsgColor kHotGripColor = 0xFFFF0000;
constexpr TsgColor kGripColor = 0xFFFFFFFF;

// The grip half-size is limited to 1..20, so 0 becomes 1 and 30 becomes 20.
float ClampGrip(float Value) {
    return std::clamp(Value, 1.0f, 20.0f);
}

float RoundF(float Value) {
    return static_cast<float>(Round(double(Value)));
}

// The pointer, given in O's local coordinates, in its parent's (the scene's without a parent).
TsgPoint ToParent(TsgVisualObject* O, float X, float Y) {
    // The point goes through absolute coordinates, so the transforms of both the object and its
    // parent are applied.
    const TsgPoint absolute = O->LocalToAbsolute({X, Y});
    TsgVisualObject* parent = O->Parent() ? O->Parent()->Visual() : nullptr;
    return parent ? parent->AbsoluteToLocal(absolute) : absolute;
}

} // namespace

// Selection.

TsgSelection::TsgSelection(TComponent* AOwner) : TsgVisualObject(AOwner) {
    SetAutoCapture(true);
}

void TsgSelection::SetGripSize(float Value) {
    FGripSize = ClampGrip(Value);
    Repaint();
}

void TsgSelection::SetHideSelection(bool Value) {
    FHideSelection = Value;
    Repaint();
}

// A square of half-side GripSize, centred on a corner in local coordinates; the default of 3 gives
// a 6 x 6 square.
TsgRect TsgSelection::GripRect(float CornerX, float CornerY) const {
    return {CornerX - FGripSize, CornerY - FGripSize, CornerX + FGripSize, CornerY + FGripSize};
}

TsgRect TsgSelection::GetAbsoluteRect() {
    TsgRect r = TsgVisualObject::GetAbsoluteRect();
    // The rectangle is widened by 5 on every side, whatever the grip size.
    sgInflateRect(r, 5, 5);
    return r;
}

TsgRect TsgSelection::GetUpdateRect() {
    TsgRect r = TsgVisualObject::GetUpdateRect();
    sgInflateRect(r, FGripSize / 2, FGripSize / 2);
    return r;
}

// X and Y are absolute here. The grips stick out beyond the body, so they are tested separately to
// make them hittable outside it.
bool TsgSelection::PointInObject(float X, float Y) {
    if (TsgVisualObject::PointInObject(X, Y))
        return true;
    const TsgPoint p = AbsoluteToLocal({X, Y});
    const float w = Width(), h = Height();
    return sgPtInRect(p, GripRect(0, 0)) || sgPtInRect(p, GripRect(w, 0)) ||
           sgPtInRect(p, GripRect(w, h)) || sgPtInRect(p, GripRect(0, h));
}

void TsgSelection::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgVisualObject::MouseDown(Button, Shift, X, Y);
    FDownPos = {X, Y};
    if (Button != mbLeft)
        return;
    // The aspect ratio is taken at the press, so a proportional drag keeps the shape the frame had
    // when the drag began; a zero height gives a ratio of 1.
    FRatio = Height() != 0 ? Width() / Height() : 1;
    const float w = Width(), h = Height();
    // When the grips of a small frame overlap, the order of these tests decides which grip wins. A
    // press anywhere else starts a move.
    if (sgPtInRect(FDownPos, GripRect(0, 0)))
        FLeftTop = true;
    else if (sgPtInRect(FDownPos, GripRect(w, 0)))
        FRightTop = true;
    else if (sgPtInRect(FDownPos, GripRect(w, h)))
        FRightBottom = true;
    else if (sgPtInRect(FDownPos, GripRect(0, h)))
        FLeftBottom = true;
    else
        FMove = true;
}

void TsgSelection::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgVisualObject::MouseMove(Shift, X, Y, Dx, Dy);
    // With no button or modifier down, the move only tracks hover, and the frame repaints only
    // when a grip's hot flag flips.
    if (Shift.Bits == 0) {
        FMovePos = {X, Y};
        const float w = Width(), h = Height();
        bool changed = false;
        auto follow = [&](bool& hot, const TsgRect& grip) {
            const bool now = sgPtInRect(FMovePos, grip);
            if (now != hot) {
                hot = now;
                changed = true;
            }
        };
        follow(FLeftTopHot, GripRect(0, 0));
        follow(FRightTopHot, GripRect(w, 0));
        follow(FRightBottomHot, GripRect(w, h));
        follow(FLeftBottomHot, GripRect(0, h));
        if (changed)
            Repaint();
        return;
    }
    // Dragging needs the left button; any other state is ignored.
    if (!Shift.Contains(ssLeft))
        return;
    FMovePos = {X, Y};
    if (FMove)
        Move(X, Y);
    else if (FLeftTop || FRightTop || FRightBottom || FLeftBottom)
        Resize(X, Y);
}

TsgPoint TsgSelection::PointInParent(float X, float Y) {
    return ToParent(this, X, Y);
}

void TsgSelection::Move(float X, float Y) {
    // The pointer and FDownPos are both local, so their difference is how far the pointer moved
    // from the grab point. Adding it keeps the grabbed point under the pointer: a position of 10,
    // a grab at 5 and a pointer at 8 give 13.
    float px = Position()->X() + X - FDownPos.X;
    float py = Position()->Y() + Y - FDownPos.Y;
    TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr;
    // The right and bottom limits are applied last, so a frame wider than its parent ends up
    // right-aligned at a negative position. With a parent width of 100, a frame width of 30 and px
    // of 85, the result is 70.
    if (FParentBounds && parent) {
        px = std::max(px, 0.0f);
        py = std::max(py, 0.0f);
        if (px + Width() > parent->Width())
            px = parent->Width() - Width();
        if (py + Height() > parent->Height())
            py = parent->Height() - Height();
    }
    Position()->SetPoint({px, py});
    if (OnTrack)
        OnTrack(this);
}

// The width is raised until both the width and the width divided by the ratio reach MinSize. With
// a ratio of 2, a MinSize of 15 and a width of 20, the implied height is 10, so the width becomes
// 30.
void TsgSelection::ProportionalWidthLimits() {
    if (Width() < float(FMinSize))
        SetWidth(float(FMinSize));
    if (FRatio != 0 && float(FMinSize) > Width() / FRatio)
        SetWidth(RoundF(float(FMinSize) * FRatio));
}

void TsgSelection::Resize(float X, float Y) {
    // The pointer is converted to parent coordinates, the space Position uses.
    TsgPoint p = PointInParent(X, Y);
    TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr;
    if (FParentBounds && parent) {
        p.X = std::clamp(p.X, 0.0f, parent->Width());
        p.Y = std::clamp(p.Y, 0.0f, parent->Height());
    }
    const float x = Position()->X(), y = Position()->Y();
    TsgVector d{};
    // For a left or top edge, d is the growth from that edge moving; for a right or bottom edge, d
    // is the new size, the pointer minus the position.
    if (FLeftTop)
        d = {x - (p.X + FDownPos.X), y - (p.Y + FDownPos.Y), 1};
    else if (FRightTop)
        d = {p.X - x, y - (p.Y + FDownPos.Y), 1};
    else if (FRightBottom)
        d = {p.X - x, p.Y - y, 1};
    else
        d = {x - (p.X + FDownPos.X), p.Y - y, 1};
    // The delta is in the parent's space; the size is in this object's, which may be rotated or
    // scaled.
    if (parent)
        d = parent->LocalToAbsoluteVector(d);
    d = AbsoluteToLocalVector(d);

    // One repaint before and one after the change, so both the old area and the new area are
    // redrawn.
    Repaint();
    const float ratio = FRatio != 0 ? FRatio : 1;
    if (!FProportional) {
        if (FLeftTop) {
            SetWidth(Width() + d.X);
            SetHeight(Height() + d.Y);
            Position()->SetPoint({p.X + FDownPos.X, p.Y + FDownPos.Y});
        } else if (FRightTop) {
            SetWidth(d.X);
            SetHeight(Height() + d.Y);
            Position()->SetY(p.Y + FDownPos.Y);
        } else if (FRightBottom) {
            SetWidth(d.X);
            SetHeight(d.Y);
        } else {
            SetWidth(Width() + d.X);
            Position()->SetX(p.X + FDownPos.X);
            SetHeight(d.Y);
        }
        // The minimum is enforced on both axes after the edges have been moved.
        if (Width() < float(FMinSize))
            SetWidth(float(FMinSize));
        if (Height() < float(FMinSize))
            SetHeight(float(FMinSize));
    } else if (FLeftTop || FLeftBottom) {
        SetWidth(Width() + d.X);
        const float w1 = Width();
        ProportionalWidthLimits();
        Position()->SetX(p.X + FDownPos.X - (Width() - w1));
        // The height follows the width through the ratio, rounded. For the top grip, Y moves by
        // the change in height so that the bottom edge stays fixed.
        const float h = RoundF(Width() / ratio);
        if (FLeftTop)
            Position()->SetY(Position()->Y() + Height() - h);
        SetHeight(h);
    } else {
        // For the right grips, d.X is already the new width.
        SetWidth(d.X);
        ProportionalWidthLimits();
        const float h = RoundF(Width() / ratio);
        if (FRightTop)
            Position()->SetY(Position()->Y() + Height() - h);
        SetHeight(h);
    }
    Repaint();
    if (OnTrack)
        OnTrack(this);
}

void TsgSelection::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgVisualObject::MouseUp(Button, Shift, X, Y);
    // A left press counts even when the pointer never moves, so a plain click also fires OnChange.
    const bool dragged = FMove || FLeftTop || FLeftBottom || FRightTop || FRightBottom;
    FMove = FLeftTop = FLeftBottom = FRightTop = FRightBottom = false;
    if (dragged && OnChange)
        OnChange(this);
}

void TsgSelection::MouseLeave() {
    TsgVisualObject::MouseLeave();
    // The hot flags are cleared so that no grip stays highlighted after the pointer leaves.
    FLeftTopHot = FLeftBottomHot = FRightTopHot = FRightBottomHot = false;
    Repaint();
}

void TsgSelection::Paint() {
    TsgCanvas* canvas = Canvas();
    if (FHideSelection || !canvas)
        return;
    const float opacity = AbsoluteOpacity();
    TsgRect frame = LocalRect();
    // The frame is inset by half a pixel so that the 1-pixel dashed stroke lands on the pixel grid
    // inside the object.
    sgInflateRect(frame, -0.5f, -0.5f);
    canvas->Fill()->SetStyle(sgBrushSolid);
    canvas->Fill()->SetSolidColor(0xFFFFFFFF);
    canvas->StrokeThickness = 1;
    canvas->Stroke()->SetStyle(sgBrushSolid);
    canvas->Stroke()->SetSolidColor(kFrameColor);
    canvas->SetStrokeDash(sgDashDash);
    canvas->DrawRect(frame, 0, 0, AllCorners, opacity, sgCornerRound);
    // The dash is reset so that the grips' outlines are solid.
    canvas->SetStrokeDash(sgDashSolid);
    const float w = Width(), h = Height();
    const struct {
        bool hot;
        TsgRect grip;
    } grips[] = {{FLeftTopHot, GripRect(0, 0)},
                 {FRightTopHot, GripRect(w, 0)},
                 {FLeftBottomHot, GripRect(0, h)},
                 {FRightBottomHot, GripRect(w, h)}};
    // The stroke is shared by all grips; only the fill colour changes with each grip's hot state.
    for (const auto& g : grips) {
        canvas->Fill()->SetSolidColor(g.hot ? kHotGripColor : kGripColor);
        canvas->FillEllipse(g.grip, opacity);
        canvas->DrawEllipse(g.grip, opacity);
    }
}

// Selection point.

TsgSelectionPoint::TsgSelectionPoint(TComponent* AOwner) : TsgVisualObject(AOwner) {
    SetAutoCapture(true);
    SetDisableDesignResize(true);
    // The base setters are used because this class's own overrides ignore their argument; 6 is
    // twice a grip size of 3.
    TsgVisualObject::SetWidth(6);
    TsgVisualObject::SetHeight(6);
}

void TsgSelectionPoint::SetGripSize(float Value) {
    FGripSize = ClampGrip(Value);
    Repaint();
}

// Any requested size becomes twice the grip size.
void TsgSelectionPoint::SetWidth(float) {
    TsgVisualObject::SetWidth(2 * FGripSize);
}

void TsgSelectionPoint::SetHeight(float) {
    TsgVisualObject::SetHeight(2 * FGripSize);
}

// The handle's Position is its centre, so the hit test is a strict square around the local origin.
bool TsgSelectionPoint::PointInObject(float X, float Y) {
    const TsgPoint p = AbsoluteToLocal({X, Y});
    return std::abs(p.X) < FGripSize && std::abs(p.Y) < FGripSize;
}

TsgRect TsgSelectionPoint::GetUpdateRect() {
    TsgRect r = TsgVisualObject::GetUpdateRect();
    // The grip is drawn from -GripSize to GripSize around the origin, while the local rectangle
    // spans 0 to 2 x GripSize. Widening by GripSize + 1 covers the left and top part of the grip
    // and its stroke.
    sgInflateRect(r, FGripSize + 1, FGripSize + 1);
    return r;
}

void TsgSelectionPoint::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgVisualObject::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        FPressed = true;
}

void TsgSelectionPoint::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgVisualObject::MouseMove(Shift, X, Y, Dx, Dy);
    TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr;
    // The handle only drags while pressed, and not at all without a visual parent.
    if (!FPressed || !parent)
        return;
    TsgPoint p = ToParent(this, X, Y);
    if (FParentBounds) {
        p.X = std::clamp(p.X, 0.0f, parent->Width());
        p.Y = std::clamp(p.Y, 0.0f, parent->Height());
    }
    // The handle's centre jumps to the pointer rather than keeping a grab offset.
    Position()->SetPoint(p);
    if (OnTrack)
        OnTrack(this);
}

void TsgSelectionPoint::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgVisualObject::MouseUp(Button, Shift, X, Y);
    const bool was = FPressed;
    FPressed = false;
    // OnChange fires once per left press, on release.
    if (was && OnChange)
        OnChange(this);
}

void TsgSelectionPoint::MouseEnter() {
    TsgVisualObject::MouseEnter();
    // A repaint is needed because the grip's colour depends on IsMouseOver.
    Repaint();
}

void TsgSelectionPoint::MouseLeave() {
    TsgVisualObject::MouseLeave();
    Repaint();
}

void TsgSelectionPoint::Paint() {
    TsgVisualObject::Paint();
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    IsgScene* scene = Scene();
    // The grip is also lit while the scene has this handle selected.
    const bool lit = IsMouseOver() || (scene && scene->GetSelected() == this);
    canvas->StrokeThickness = 1;
    canvas->Stroke()->SetStyle(sgBrushSolid);
    canvas->Stroke()->SetSolidColor(kFrameColor);
    canvas->Fill()->SetStyle(sgBrushSolid);
    canvas->Fill()->SetSolidColor(lit ? kHotGripColor : kGripColor);
    const TsgRect grip{-FGripSize, -FGripSize, FGripSize, FGripSize};
    canvas->FillEllipse(grip, AbsoluteOpacity());
    canvas->DrawEllipse(grip, AbsoluteOpacity());
}
