/*
 * Lets the user drag a bar to resize the sibling on its aligned side. A left-button press finds
 * that sibling with FindObject, links to it for free notification, records its present size and
 * bounds the drag with ComputeMaxSize. Each move while pressed clamps a new size in CalcSplitSize,
 * and UpdateSize applies it, firing OnSplitChange only when it differs from the size last applied.
 * Release of any button ends the drag and drops the neighbour.
 */
#include "scene/controls/Sg_controls_splitter.h"

#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_geometry.h"

#include "platform/classes/Reader.h"
#include "platform/ui/CursorIdents.h"
#include "platform/ui/Cursors.h"

DBI_PUBLISH(TsgSplitter) {
    p.Float("MinSize", &TsgSplitter::MinSize, &TsgSplitter::SetMinSize, 0);
    p.Float("MaxSize", &TsgSplitter::MaxSize, &TsgSplitter::SetMaxSize, 0);
    p.Float("SplitSize", &TsgSplitter::SplitSize, &TsgSplitter::SetSplitSize, 0);
    p.Boolean("ShowGrip", &TsgSplitter::ShowGrip, &TsgSplitter::SetShowGrip, true);
    p.Boolean("Pressed", &TsgSplitter::Pressed, &TsgSplitter::SetPressed, std::nullopt);
    p.Event("OnSplitChange", &TsgSplitter::OnSplitChange);
    // A new splitter shows the splitting cursor: that is its default.
    p.Integer("Cursor", &TsgSplitter::Cursor, &TsgSplitter::SetCursor, crHSplit)
        .IdentMap(CursorIdents());
}

namespace {

bool IsSideAlign(TsgAlign A) {
    return A == vaLeft || A == vaRight || A == vaMostLeft || A == vaMostRight;
}

bool IsEndAlign(TsgAlign A) {
    return A == vaTop || A == vaBottom || A == vaMostTop || A == vaMostBottom;
}

} // namespace

TsgSplitter::TsgSplitter(TComponent* AOwner) : TsgControl(AOwner) {
    SetWidth(5);
    SetAlign(vaLeft);
    SetAutoCapture(true);
    SetCursor(crHSplit);
}

void TsgSplitter::ReadState(TReader& Reader) {
    // MinSize is left out of a stream when it equals its declared default 0; an object read
    // from a stream starts from that default, not from the constructor's 20.
    FMinSize = 0;
    TsgControl::ReadState(Reader);
}

bool TsgSplitter::Horizontal() const {
    return IsSideAlign(Align());
}

// Top and bottom get the vertical split cursor; every other alignment, vaMostTop and vaMostBottom
// included, gets the horizontal one.
void TsgSplitter::SetAlign(TsgAlign Value) {
    TsgControl::SetAlign(Value);
    SetCursor(Value == vaTop || Value == vaBottom ? crVSplit : crHSplit);
}

// The grip's visibility is set only in ApplyStyle, so a change runs it again.
void TsgSplitter::SetShowGrip(bool Value) {
    if (Value == FShowGrip)
        return;
    FShowGrip = Value;
    ApplyStyle();
}

// Runs after the base has built the style, so each new clone's grip follows ShowGrip.
void TsgSplitter::ApplyStyle() {
    TsgControl::ApplyStyle();
    TsgObject* grip = FindResource("grip");
    if (grip && grip->IsVisual())
        grip->Visual()->SetVisible(FShowGrip);
}

// Probes one unit outside the splitter on its aligned side: aligned left at X=100 it tests X=99;
// aligned right with width 5 it tests X=106. The first child in the parent's order that is visual,
// visible, unlocked, not the splitter, aligned on the same axis and holding the probe wins.
// Alignments without a case here, vaMostTop and vaMostBottom among them, find nothing.
TsgVisualObject* TsgSplitter::FindObject() {
    if (!Parent())
        return nullptr;
    TsgPoint probe = Position()->Point();
    switch (Align()) {
    case vaTop:
        probe.Y -= 1;
        break;
    case vaLeft:
    case vaMostLeft:
        probe.X -= 1;
        break;
    case vaRight:
    case vaMostRight:
        probe.X += Width() + 1;
        break;
    case vaBottom:
        probe.Y += Height() + 1;
        break;
    default:
        return nullptr;
    }
    const bool side = IsSideAlign(Align());
    const bool towardsStart = Align() == vaTop || Align() == vaLeft || Align() == vaMostLeft;
    for (int i = 0; i < Parent()->ChildrenCount(); ++i) {
        TsgObject* child = Parent()->GetChild(i);
        if (!child->IsVisual())
            continue;
        TsgVisualObject* v = child->Visual();
        if (v == this || v->Locked() || !v->Visible())
            continue;
        if (side ? !IsSideAlign(v->Align()) : !IsEndAlign(v->Align()))
            continue;
        TsgRect r = v->LocalRect();
        const TsgPoint at = v->Position()->Point();
        r = {r.Left + at.X, r.Top + at.Y, r.Right + at.X, r.Bottom + at.Y};
        // A child of zero width or height is widened by one unit, toward the start for top and
        // left alignments and toward the end otherwise, so it still has an area to test.
        if (r.Right == r.Left)
            (towardsStart ? r.Left : r.Right) += towardsStart ? -1 : 1;
        if (r.Bottom == r.Top)
            (towardsStart ? r.Top : r.Bottom) += towardsStart ? -1 : 1;
        if (sgPtInRect(probe, r))
            return v;
    }
    return nullptr;
}

// Takes the parent's extent on the drag axis less margins and MinSize, and subtracts each
// side-aligned child (for a vertical drag, each vaTop or vaBottom child) with its padding,
// splitter and neighbour included; the neighbour is then added back. Width 500, MinSize 20,
// neighbour 100, splitter 5, another left panel 80 give MaxSize 395. Without a visual parent or a
// neighbour the old MaxSize stays.
void TsgSplitter::ComputeMaxSize() {
    TsgVisualObject* parent = Parent() && Parent()->IsVisual() ? Parent()->Visual() : nullptr;
    if (!parent || !FControl)
        return;
    const TsgRect m = parent->Margins()->Rect();
    const bool side = Horizontal();
    float room = side ? parent->Width() - FMinSize - m.Left - m.Right
                      : parent->Height() - FMinSize - m.Top - m.Bottom;
    for (int i = 0; i < parent->ChildrenCount(); ++i) {
        TsgObject* child = parent->GetChild(i);
        if (!child->IsVisual())
            continue;
        TsgVisualObject* v = child->Visual();
        const TsgRect q = v->Padding()->Rect();
        if (side && IsSideAlign(v->Align()))
            room -= v->Width() + q.Left + q.Right;
        else if (!side && (v->Align() == vaTop || v->Align() == vaBottom))
            room -= v->Height() + q.Top + q.Bottom;
    }
    FMaxSize = room + (side ? FControl->Width() : FControl->Height());
}

// Callers make sure FControl is set. FSplit is the pointer's offset from the press; it grows a
// neighbour left of or above the splitter and shrinks one right of or below it. Aligned left,
// neighbour 100, press at X=2, pointer at X=-90: FSplit -92, size 8, clamped to MinSize 20, and
// FSplit moved by the 12 clamped off to -80.
void TsgSplitter::CalcSplitSize(float X, float Y) {
    const TsgAlign a = Align();
    FSplit = IsSideAlign(a) ? X - FDownPos.X : Y - FDownPos.Y;
    float n = 0;
    switch (a) {
    case vaTop:
        n = FControl->Height() + FSplit;
        break;
    case vaLeft:
    case vaMostLeft:
        n = FControl->Width() + FSplit;
        break;
    case vaRight:
    case vaMostRight:
        n = FControl->Width() - FSplit;
        break;
    case vaBottom:
        n = FControl->Height() - FSplit;
        break;
    default:
        break;
    }
    FNewSize = n;
    // When MinSize exceeds MaxSize this test wins and the size is MinSize.
    if (FNewSize < FMinSize)
        FNewSize = FMinSize;
    else if (FNewSize > FMaxSize)
        FNewSize = FMaxSize;
    if (FNewSize != n) {
        if (a == vaRight || a == vaBottom || a == vaMostRight)
            FSplit += n - FNewSize;
        else
            FSplit += FNewSize - n;
    }
}

// A size equal to the one last applied changes nothing and fires no OnSplitChange.
void TsgSplitter::UpdateSize() {
    if (FNewSize == FOldSize || !FControl)
        return;
    switch (Align()) {
    case vaTop:
        FControl->SetHeight(FNewSize);
        break;
    case vaLeft:
    case vaMostLeft:
        FControl->SetWidth(FNewSize);
        break;
    case vaRight:
    case vaMostRight:
        // The position moves while Width() still returns the old width, so the far edge stays: X
        // 300, width 100, new 120 gives X 280 and the right edge stays at 400.
        FControl->Position()->SetX(FControl->Position()->X() + FControl->Width() - FNewSize);
        FControl->SetWidth(FNewSize);
        break;
    case vaBottom:
        FControl->Position()->SetY(FControl->Position()->Y() + FControl->Height() - FNewSize);
        FControl->SetHeight(FNewSize);
        break;
    default:
        break;
    }
    FOldSize = FNewSize;
    if (OnSplitChange)
        OnSplitChange(this);
}

void TsgSplitter::ForgetControl() {
    sgRelinkFreeNotify(FControl, nullptr, this);
}

// A neighbour freed mid-drag is cleared here, so later moves return early.
void TsgSplitter::FreeNotify(TsgObject* AObject) {
    TsgControl::FreeNotify(AObject);
    if (AObject == FControl)
        FControl = nullptr;
}

void TsgSplitter::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FPressed = true;
    FDownPos = {X, Y};
    // The neighbour is found again at every press; without one the press still sets FPressed, but
    // moves do nothing.
    sgRelinkFreeNotify(FControl, FindObject(), this);
    if (!FControl)
        return;
    // The size last applied is the neighbour's present one: a press alone changes nothing.
    FOldSize = Horizontal() ? FControl->Width() : FControl->Height();
    // MaxSize must be current before CalcSplitSize clamps against it; at the press the offset is
    // zero, so this only clamps the present size, which the first move applies.
    ComputeMaxSize();
    CalcSplitSize(X, Y);
}

void TsgSplitter::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgControl::MouseMove(Shift, X, Y, Dx, Dy);
    if (!FPressed || !FControl)
        return;
    CalcSplitSize(X, Y);
    if (FNewSize <= FMinSize)
        FNewSize = FMinSize;
    UpdateSize();
}

void TsgSplitter::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseUp(Button, Shift, X, Y);
    FPressed = false;
    ForgetControl();
}

void TsgSplitter::Paint() {
    TsgControl::Paint();
    IsgScene* scene = Scene();
    // The dashed outline appears only at design time, on an unlocked splitter, and not while
    // painting to a target.
    if (!scene || !scene->GetDesignTime() || Locked() || PaintingToTarget())
        return;
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    TsgRect r = LocalRect();
    // Inset by half a unit so the one-unit stroke, centred on the rect, stays inside the bounds.
    r = {r.Left + 0.5f, r.Top + 0.5f, r.Right - 0.5f, r.Bottom - 0.5f};
    canvas->Stroke()->SetStyle(sgBrushSolid);
    canvas->Stroke()->SetSolidColor(0xA0909090);
    canvas->StrokeThickness = 1;
    canvas->SetStrokeDash(sgDashDash);
    canvas->DrawRect(r, 0, 0, AllCorners, AbsoluteOpacity());
    // The canvas's dash is put back to solid so later drawing on it is not dashed.
    canvas->SetStrokeDash(sgDashSolid);
}
