/*
 * Implements the visual scene node: its published properties, its size, position, rotation and
 * scale, and the caching of what it derives from its ancestors. MatrixChanged rebuilds the local
 * matrix whenever position, a transform-block point or the angle changes. The absolute matrix,
 * opacity, enabled state and update rectangle are each cached behind a flag and worked out on
 * demand from the parent's. A stale absolute matrix spreads down only through each parent's list
 * of children worked out since, while the other flags are spread by visiting every child.
 * Transform, rarely used and event data live in blocks made on first write.
 */
#include "scene/core/Sg_scene_visual.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_align.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_paint.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/ui/CursorIdents.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cmath>

// The shared empty event set. PublishEvent tells an object without an event block of its own by
// Events() returning this very instance.
const TsgVisualEvents sgNoVisualEvents;

namespace {

// Without its block an object holds the defaults, which streams leave out; asking the
// properties for them would make the block.
bool HasTransform(TPersistent& AObject) {
    return static_cast<TsgVisualObject&>(AObject).HasTransform();
}

// Reading a handler leaves the block unmade; clearing one that was never set too.
template <class B, class E>
void PublishEvent(B& p, const char* Name, E TsgVisualEvents::*Field) {
    // The getter reads through Events(), so it may return the shared empty set. Only the setter
    // can make the block, through EditEvents.
    p.Event(
        Name, [Field](TsgVisualObject& o) -> const E& { return o.Events().*Field; },
        [Field](TsgVisualObject& o, const E& Value) {
            if (Value || &o.Events() != &sgNoVisualEvents)
                o.EditEvents().*Field = Value;
        });
}

} // namespace

DBI_PUBLISH(TsgVisualObject) {
    using V = TsgVisualObject;
    // These four states are published without a setter.
    p.Boolean("IsMouseOver", &V::IsMouseOver, nullptr);
    p.Boolean("IsDragOver", &V::IsDragOver, nullptr);
    p.Boolean("IsFocused", &V::IsFocused, nullptr);
    p.Boolean("IsVisible", &V::IsVisible, nullptr);
    // Align is streamed by these names, with vaNone as its default.
    p.Enumeration("Align", &V::Align, &V::SetAlign,
                  {"vaNone",       "vaTopLeft",    "vaTopRight",   "vaBottomLeft", "vaBottomRight",
                   "vaTop",        "vaLeft",       "vaRight",      "vaBottom",     "vaMostTop",
                   "vaMostBottom", "vaMostLeft",   "vaMostRight",  "vaClient",     "vaContents",
                   "vaCenter",     "vaVertCenter", "vaHorzCenter", "vaHorizontal", "vaVertical",
                   "vaScale",      "vaFit",        "vaFitLeft",    "vaFitRight"},
                  vaNone);
    // Cursor is streamed through the identifiers CursorIdents maps, default 0.
    p.Integer("Cursor", &V::Cursor, &V::SetCursor, 0).IdentMap(CursorIdents());
    p.Enumeration("DragMode", &V::DragMode, &V::SetDragMode,
                  {"sgDragManual", "sgDragAutomatic", "sgDragLeftAutomatic", "sgDragMoveAutomatic"},
                  sgDragManual);
    p.Boolean("DragDisableHighlight", &V::DragDisableHighlight, &V::SetDragDisableHighlight, false);
    p.Boolean("Enabled", &V::Enabled, &V::SetEnabled, true);
    p.Object("Position", &V::Position, &V::SetPosition);
    p.Float("RotateAngle", &V::RotateAngle, &V::SetRotateAngle);
    // Written only while the transform block exists.
    p.Object("RotateCenter", &V::RotateCenter, &V::SetRotateCenter).Stored(HasTransform);
    p.Boolean("Locked", &V::Locked, &V::SetLocked, false);
    // Always written: the constructor's size is not 0, so a 0 x 0 object must say so.
    p.Float("Width", &V::Width, &V::SetWidth).NoDefault();
    p.Float("Height", &V::Height, &V::SetHeight).NoDefault();
    p.Object("Margins", &V::Margins, &V::SetMargins);
    p.Object("Padding", &V::Padding, &V::SetPadding);
    // Opacity defaults to 1; SetOpacity clamps whatever a stream holds into 0..1.
    p.Float("Opacity", &V::Opacity, &V::SetOpacity, 1);
    p.Boolean("ClipChildren", &V::ClipChildren, &V::SetClipChildren, false);
    p.Boolean("ClipParent", &V::ClipParent, &V::SetClipParent, false);
    p.Boolean("HitTest", &V::HitTest, &V::SetHitTest, true);
    p.String("Hint", &V::Hint, &V::SetHint);
    p.Boolean("ShowHint", &V::ShowHint, &V::SetShowHint, false);
    p.Boolean("CanClipped", &V::CanClipped, &V::SetCanClipped, true);
    p.Object("PopupMenu", &V::PopupMenu, &V::SetPopupMenu);
    p.Object("Scale", &V::Scale, &V::SetScale).Stored(HasTransform);
    p.Boolean("Visible", &V::Visible, &V::SetVisible, true);
    p.Boolean("DesignHide", &V::DesignHide, &V::SetDesignHide, false);
    PublishEvent(p, "OnClick", &TsgVisualEvents::OnClick);
    PublishEvent(p, "OnFocus", &TsgVisualEvents::OnFocus);
    PublishEvent(p, "OnDblClick", &TsgVisualEvents::OnDblClick);
    PublishEvent(p, "OnMouseEnter", &TsgVisualEvents::OnMouseEnter);
    PublishEvent(p, "OnMouseLeave", &TsgVisualEvents::OnMouseLeave);
    PublishEvent(p, "OnPaint", &TsgVisualEvents::OnPaint);
    PublishEvent(p, "OnMouseDown", &TsgVisualEvents::OnMouseDown);
    PublishEvent(p, "OnMouseMove", &TsgVisualEvents::OnMouseMove);
    PublishEvent(p, "OnMouseUp", &TsgVisualEvents::OnMouseUp);
    PublishEvent(p, "OnMouseWheel", &TsgVisualEvents::OnMouseWheel);
    PublishEvent(p, "OnKeyDown", &TsgVisualEvents::OnKeyDown);
    PublishEvent(p, "OnKeyUp", &TsgVisualEvents::OnKeyUp);
    PublishEvent(p, "OnDragEnter", &TsgVisualEvents::OnDragEnter);
    PublishEvent(p, "OnDragOver", &TsgVisualEvents::OnDragOver);
    PublishEvent(p, "OnDragDrop", &TsgVisualEvents::OnDragDrop);
    PublishEvent(p, "OnDragLeave", &TsgVisualEvents::OnDragLeave);
    PublishEvent(p, "OnDragStart", &TsgVisualEvents::OnDragStart);
    PublishEvent(p, "OnDragStartQuery", &TsgVisualEvents::OnDragStartQuery);
}

namespace {

// The translation sits in the third row, m31 and m32, so a point (x, y, 1) times this matrix moves
// by (X, Y).
TsgMatrix Translation(float X, float Y) {
    TsgMatrix m = IdentityMatrix;
    m.m31 = X;
    m.m32 = Y;
    return m;
}

TsgPoint Transform(const TsgPoint& P, const TsgMatrix& M) {
    // The third component 1 lets the matrix's translation apply; the vector conversions below pass
    // 0 to leave it out.
    const TsgVector v = sgVectorTransform(sgVector(P.X, P.Y, 1), M);
    return {v.X, v.Y};
}

} // namespace

TsgVisualObject::TsgVisualObject(TComponent* AOwner) : TsgObject(AOwner) {
    FIsVisual = true;
    // Every change of position rebuilds the matrix; margin and padding changes go to their own
    // handlers.
    FPosition.OnChange = TNotifyEvent::Bind<&TsgVisualObject::MatrixChanged>(this);
    FMargins.OnChange = TNotifyEvent::Bind<&TsgVisualObject::MarginsChanged>(this);
    FPadding.OnChange = TNotifyEvent::Bind<&TsgVisualObject::PaddingChanged>(this);
}

TsgVisualObject::~TsgVisualObject() {
    // MarkAbsoluteStale first takes this node off its parent's list of fresh children, so the
    // parent keeps no pointer to it.
    BeforeDestruction();
    MarkAbsoluteStale();
    // Children that outlive this node must not reach back into it.
    while (TsgVisualObject* child = FFreshChildren) {
        FFreshChildren = child->FFreshNext;
        child->FFreshIn = child->FFreshPrev = child->FFreshNext = nullptr;
    }
    FTabList.clear();
    delete FEffectBitmap;
}

TsgVisualTransform& TsgVisualObject::TransformBlock() const {
    if (!FTransform) {
        // The block is made from a const getter, so the handlers bind a non-const this. Its Scale,
        // Skew and RotateCenter then rebuild the matrix on every change, as Position does.
        FTransform = std::make_unique<TsgVisualTransform>();
        const auto matrixChanged =
            TNotifyEvent::Bind<&TsgVisualObject::MatrixChanged>(const_cast<TsgVisualObject*>(this));
        FTransform->Scale.OnChange = matrixChanged;
        FTransform->Skew.OnChange = matrixChanged;
        FTransform->RotateCenter.OnChange = matrixChanged;
    }
    return *FTransform;
}

TsgVisualObject::TRare& TsgVisualObject::Rare() {
    if (!FRare)
        FRare = std::make_unique<TRare>(this);
    return *FRare;
}

void TsgVisualObject::SetHint(const UnicodeString& Value) {
    // An empty hint on an object without the rare block makes no block. Once the block exists,
    // every value is stored, empty included.
    if (FRare || !Value.IsEmpty())
        Rare().Hint = Value;
}

TsgVisualEvents& TsgVisualObject::EditEvents() {
    if (!FEvents)
        FEvents = std::make_unique<TsgVisualEvents>();
    return *FEvents;
}

void TsgVisualObject::SetClipParent(bool Value) {
    FClipParent = Value;
    // This only sets the parent's flag; turning clipping off leaves that flag as it is.
    if (Value && Parent())
        Parent()->FMayHaveClipParentChild = true;
}

bool TsgVisualObject::SceneUpdatesOn() {
    IsgScene* scene = Scene();
    return scene && !scene->GetDisableUpdate();
}

float TsgVisualObject::DesignSize(float Value, bool Horizontal) {
    IsgScene* scene = Scene();
    // At design time a negative size flips the scale on that axis and keeps the magnitude: a width
    // of -40 with scale X 1 leaves width 40 and scale X -1. Outside design time the value is kept
    // as given.
    if (Value < 0 && scene && scene->GetDesignTime()) {
        TsgPosition* s = Scale();
        if (Horizontal)
            s->SetX(-s->X());
        else
            s->SetY(-s->Y());
        return -Value;
    }
    return Value;
}

// A new width or height moves the update rectangle and, through alignment, the parent's and own
// children's layout. The area the object covers now is repainted as well as the one it covered
// before (the setter's): an object that grows in one step, such as an animation's last step
// after a late tick, would otherwise keep the grown part unpainted until something else
// repaints there.
void TsgVisualObject::RelayoutAfterResize() {
    // Nothing is laid out while loading, since Loaded realigns once afterwards; without a scene
    // there is nothing to show.
    if (Loading() || !Scene())
        return;
    RecalcUpdateRect();
    // The parent lays its children out again only if this one is aligned or the parent is scroll
    // content.
    if (TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr)
        if (FAlign != vaNone || parent->IsScrollContent())
            parent->Realign();
    if (ChildrenCount() > 0)
        Realign();
    if (!FInPaintTo)
        Repaint();
}

void TsgVisualObject::SetWidth(float Value) {
    if (Value == FWidth)
        return;
    // Repainting before the change marks the old area; RelayoutAfterResize marks the new one.
    Repaint();
    FWidth = DesignSize(Value, true);
    RelayoutAfterResize();
}

void TsgVisualObject::SetHeight(float Value) {
    if (Value == FHeight)
        return;
    Repaint();
    FHeight = DesignSize(Value, false);
    RelayoutAfterResize();
}

void TsgVisualObject::SetBounds(float X, float Y, float AWidth, float AHeight) {
    // Unlike SetWidth and SetHeight, this never returns early and always repaints the old area
    // first.
    Repaint();
    bool sized = false;
    if (AHeight != FHeight) {
        FHeight = DesignSize(AHeight, false);
        sized = true;
    }
    if (AWidth != FWidth) {
        FWidth = DesignSize(AWidth, true);
        sized = true;
    }
    if (X != FPosition.X() || Y != FPosition.Y()) {
        // The point is set without its change event, so the matrix is rebuilt once by the explicit
        // MatrixChanged rather than per coordinate.
        FPosition.SetPointNoChange({X, Y});
        MatrixChanged(this);
    }
    if (sized)
        RecalcUpdateRect();
    // A move alone does not realign the parent; only a size change does, and only when not
    // loading.
    if (!Loading() && sized) {
        if (TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr)
            if (FAlign != vaNone)
                parent->Realign();
        if (ChildrenCount() > 0)
            Realign();
        // The new area, as a resize by SetWidth repaints it (a move alone repaints in
        // MatrixChanged).
        if (!FInPaintTo)
            Repaint();
    }
}

void TsgVisualObject::SetSizeWithoutChange(float AWidth, float AHeight) {
    FWidth = AWidth;
    FHeight = AHeight;
    // The last sizes are set too, so the new size matches the last recorded one, as after Loaded.
    FLastWidth = AWidth;
    FLastHeight = AHeight;
}

void TsgVisualObject::SetBoundsRect(const TsgRect& R) {
    Repaint();
    float w = R.Right - R.Left;
    float h = R.Bottom - R.Top;
    // A reversed rectangle flips the scale on that axis and keeps the positive extent.
    if (w < 0) {
        w = -w;
        Scale()->SetX(-Scale()->X());
    }
    if (h < 0) {
        h = -h;
        Scale()->SetY(-Scale()->Y());
    }
    FWidth = w;
    FHeight = h;
    const TsgPoint scale = ScaleValue();
    const TsgPoint rc = RotateCenterValue();
    // The position is chosen so that R's rotate centre lands where the current matrix puts it.
    // Take a parent adding no transform, rotate centre (0.5, 0.5), scale 1, no rotation and R =
    // (10, 20, 110, 70). Then w = 100 and h = 50, and the local point (60, 45) maps to position +
    // (60, 45). The new position is that point less (50, 25), so the object moves by (10, 20) and
    // takes the size 100 x 50.
    TsgPoint centre = LocalToAbsolute({rc.X * w + R.Left, rc.Y * h + R.Top});
    if (TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr)
        centre = parent->AbsoluteToLocal(centre);
    FPosition.SetPointNoChange({centre.X - scale.X * rc.X * w, centre.Y - scale.Y * rc.Y * h});
    MatrixChanged(this);
    // This realigns whether or not the size changed, and while loading too.
    Realign();
}

void TsgVisualObject::SetRotateAngle(float Value) {
    if (Value == FRotateAngle)
        return;
    // The raw value is compared, and only then normalized.
    FRotateAngle = sgNormalizeAngle(Value);
    MatrixChanged(this);
}

void TsgVisualObject::SetAlign(TsgAlign Value) {
    if (Value == FAlign)
        return;
    FAlign = Value;
    // While loading, the parent lays itself out in its own Loaded.
    if (!Loading())
        if (TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr)
            parent->Realign();
}

TsgRect TsgVisualObject::GetLocalRect() {
    return {0, 0, FWidth, FHeight};
}

TsgRect TsgVisualObject::GetBoundsRect() {
    return {0, 0, FWidth, FHeight};
}

TsgRect TsgVisualObject::GetClipRect() {
    return {0, 0, FWidth, FHeight};
}

TsgRect TsgVisualObject::GetParentedRect() {
    // The result is in parent coordinates but built from position and size alone: scale and
    // rotation are left out.
    return {FPosition.X(), FPosition.Y(), FPosition.X() + FWidth, FPosition.Y() + FHeight};
}

TsgRect TsgVisualObject::GetAbsoluteRect() {
    const TsgRect r = GetLocalRect();
    // The bounding box of the four corners, so a rotated object gives the axis-aligned rectangle
    // around it.
    const TsgPoint corners[4] = {
        LocalToAbsolute({r.Left, r.Top}), LocalToAbsolute({r.Right, r.Top}),
        LocalToAbsolute({r.Right, r.Bottom}), LocalToAbsolute({r.Left, r.Bottom})};
    return sgNormalizeRect(corners, 4);
}

TsgRect TsgVisualObject::GetEffectsRect() {
    TsgRect r = GetLocalRect();
    const TsgRect local = r;
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        // Each effect rectangle is taken from the object's own local rectangle, not from the
        // growth of the effects before it.
        if (child->IsEffect() && child->EffectEnabled())
            r = sgUnionRect(r, child->EffectRect(local));
    }
    return r;
}

TsgRect TsgVisualObject::GetChildrenRect() {
    TsgRect r = AbsoluteRect();
    // Clipping children bounds the result to the object itself. Otherwise every visible visual
    // descendant grows it, while hidden ones and their subtrees are left out.
    if (FClipChildren)
        return r;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual(); v && v->Visible())
            r = sgUnionRect(r, v->GetChildrenRect());
    return r;
}

void TsgVisualObject::MatrixChanged(TObject*) {
    // The old area is repainted before the matrix changes and the new one after. Both are skipped
    // while painting into a picture or while scene updates are off.
    const bool repaint = SceneUpdatesOn() && !FInPaintTo;
    if (repaint)
        Repaint();
    FLocalMatrix = IdentityMatrix;
    FLocalMatrix.m31 = FPosition.X();
    FLocalMatrix.m32 = FPosition.Y();
    const TsgPoint scale = ScaleValue();
    FLocalMatrix.m11 = scale.X;
    FLocalMatrix.m22 = scale.Y;
    if (FRotateAngle != 0) {
        const TsgPoint rc = RotateCenterValue();
        const float cx = rc.X * FWidth;
        const float cy = rc.Y * FHeight;
        // The rotation turns about RotateCenter, taken as a fraction of the size, before scale and
        // position apply. With 100 x 50 and a centre of (0.5, 0.5), it turns about (50, 25).
        TsgMatrix m = sgMatrixMultiply(Translation(-cx, -cy),
                                       sgCreateRotationMatrix(sgDegToRad(FRotateAngle)));
        m = sgMatrixMultiply(m, Translation(cx, cy));
        FLocalMatrix = sgMatrixMultiply(m, FLocalMatrix);
    }
    // Every absolute matrix worked out below this node is now stale.
    RecalcAbsolute();
    FRecalcUpdateRect = true;
    if (SceneUpdatesOn() && !FInPaintTo)
        Repaint();
}

TsgMatrix TsgVisualObject::GetAbsoluteMatrix() {
    if (!FRecalcAbsolute)
        return FAbsoluteMatrix;
    TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr;
    if (parent)
        FAbsoluteMatrix =
            sgMatrixMultiply(sgMatrixMultiply(FLocalMatrix, parent->GetChildrenMatrix()),
                             parent->GetAbsoluteMatrix());
    else
        FAbsoluteMatrix = FLocalMatrix;
    // Joining the parent's fresh list is what lets the parent's next RecalcAbsolute reach this
    // node.
    MarkAbsoluteWorkedOut(parent);
    // A new absolute matrix may change how effects look and where the object shows, so both are
    // marked.
    if (!FInPaintTo)
        FUpdateEffects = true;
    if (SceneUpdatesOn() && !FInPaintTo)
        Repaint();
    return FAbsoluteMatrix;
}

TsgMatrix TsgVisualObject::InvertAbsoluteMatrix() {
    TsgMatrix m = GetAbsoluteMatrix();
    sgInvertMatrix(m);
    return m;
}

void TsgVisualObject::MarkAbsoluteStale() {
    FRecalcAbsolute = true;
    // A node on no list, because it is already stale or was worked out without a visual parent,
    // has nothing to unlink.
    if (!FFreshIn)
        return;
    // Unlinking from this doubly linked list takes constant time; the list's head is the parent's
    // FFreshChildren.
    if (FFreshPrev)
        FFreshPrev->FFreshNext = FFreshNext;
    else
        FFreshIn->FFreshChildren = FFreshNext;
    if (FFreshNext)
        FFreshNext->FFreshPrev = FFreshPrev;
    FFreshIn = FFreshPrev = FFreshNext = nullptr;
}

void TsgVisualObject::MarkAbsoluteWorkedOut(TsgVisualObject* Parent) {
    MarkAbsoluteStale();
    FRecalcAbsolute = false;
    if (!Parent)
        return;
    // The node is pushed at the head of the parent's list.
    FFreshIn = Parent;
    FFreshNext = Parent->FFreshChildren;
    if (FFreshNext)
        FFreshNext->FFreshPrev = this;
    Parent->FFreshChildren = this;
}

void TsgVisualObject::RecalcAbsolute() {
    MarkAbsoluteStale();
    // A node that moves takes its cached update rectangle with it: painting skips children by
    // that rectangle, and content scrolled into view would otherwise stay blank.
    FRecalcUpdateRect = true;
    // A node's matrix is only worked out after its parent's, and a node marked stale has its
    // whole subtree marked with it: only the children worked out since need a visit, and each
    // leaves the list as it goes stale.
    while (FFreshChildren)
        FFreshChildren->RecalcAbsolute();
}

void TsgVisualObject::RecalcAbsoluteNow() {
    // Unlike RecalcAbsolute, this works the matrices out at once and visits every visual child,
    // fresh or not, each parent before its children.
    MarkAbsoluteStale();
    GetAbsoluteMatrix();
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual())
            v->RecalcAbsoluteNow();
}

TsgPoint TsgVisualObject::LocalToAbsolute(const TsgPoint& P) {
    return Transform(P, GetAbsoluteMatrix());
}

TsgPoint TsgVisualObject::AbsoluteToLocal(const TsgPoint& P) {
    return Transform(P, InvertAbsoluteMatrix());
}

TsgVector TsgVisualObject::LocalToAbsoluteVector(const TsgVector& V) {
    // The third component 0 leaves translation out, so only direction and length are transformed.
    return sgVectorTransform(sgVector(V.X, V.Y, 0), GetAbsoluteMatrix());
}

TsgVector TsgVisualObject::AbsoluteToLocalVector(const TsgVector& V) {
    return sgVectorTransform(sgVector(V.X, V.Y, 0), InvertAbsoluteMatrix());
}

float TsgVisualObject::AbsoluteWidth() {
    // Returns the X of the transformed (width, height) vector. With scale 2, a 100 x 50 object
    // gives 200; under rotation the value mixes width and height.
    return LocalToAbsoluteVector(sgVector(FWidth, FHeight, 0)).X;
}

float TsgVisualObject::AbsoluteHeight() {
    return LocalToAbsoluteVector(sgVector(FWidth, FHeight, 0)).Y;
}

TsgPoint TsgVisualObject::GetAbsoluteScale() {
    TsgPoint s = ScaleValue();
    // Rotation is not taken into account, and non-visual ancestors are skipped.
    for (TsgObject* o = Parent(); o; o = o->Parent())
        if (TsgVisualObject* v = o->Visual()) {
            const TsgPoint vs = v->ScaleValue();
            s.X *= vs.X;
            s.Y *= vs.Y;
        }
    return s;
}

void TsgVisualObject::SetOpacity(float Value) {
    if (Value == FOpacity)
        return;
    // The raw value is compared before clamping, then clamped: 1.5 stores 1.
    FOpacity = std::clamp(Value, 0.0f, 1.0f);
    RecalcOpacity();
    Repaint();
}

float TsgVisualObject::GetAbsoluteOpacity() {
    if (!FRecalcOpacity)
        return FAbsoluteOpacity;
    TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr;
    FAbsoluteOpacity = parent ? parent->GetAbsoluteOpacity() * FOpacity : FOpacity;
    IsgScene* scene = Scene();
    // A disabled object is dimmed by 0.8 unless it is the scene root or a direct child of it. A
    // disabled object's children are disabled too, so each further level dims again. For root > A
    // (disabled) > B > C at full opacity, A gives 1, B 0.8 and C 0.64.
    if (!GetAbsoluteEnabled() && scene) {
        TsgObject* root = scene->GetRoot();
        if (root != this && Parent() != root)
            FAbsoluteOpacity *= 0.8f;
    }
    FRecalcOpacity = false;
    return FAbsoluteOpacity;
}

void TsgVisualObject::RecalcOpacity() {
    // The whole subtree is marked, since every descendant's opacity is a product taken through
    // this node.
    FRecalcOpacity = true;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual())
            v->RecalcOpacity();
}

void TsgVisualObject::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    // Opacity depends on the enabled state, so both caches go stale.
    RecalcEnabled();
    RecalcOpacity();
    Repaint();
}

bool TsgVisualObject::GetAbsoluteEnabled() {
    if (!FRecalcEnabled)
        return FAbsoluteEnabled;
    TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr;
    FAbsoluteEnabled = (parent && !parent->GetAbsoluteEnabled()) ? false : FEnabled;
    FRecalcEnabled = false;
    // Working the state out has a side effect: a focused object found disabled drops the scene's
    // focus.
    if (!FAbsoluteEnabled && FCanFocused && FIsFocused)
        if (IsgScene* scene = Scene())
            scene->SetFocused(nullptr);
    return FAbsoluteEnabled;
}

void TsgVisualObject::RecalcEnabled() {
    FRecalcEnabled = true;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual())
            v->RecalcEnabled();
}

void TsgVisualObject::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    IsgScene* scene = Scene();
    // The area covered while visible is marked before the flag changes, so hiding repaints what
    // the object covered.
    if (FVisible && scene)
        scene->AddUpdateRect(UpdateRect());
    FVisible = Value;
    if (!Loading() && FAlign != vaNone)
        if (TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr)
            parent->Realign();
    if (FVisible) {
        if (scene)
            scene->AddUpdateRect(UpdateRect());
        // Showing starts the trigger animations on IsVisible; hiding a focused object drops the
        // scene's focus.
        StartTriggerAnimation(this, "IsVisible");
    } else if (FCanFocused && FIsFocused && scene) {
        scene->SetFocused(nullptr);
    }
}

bool TsgVisualObject::CheckParentVisible() {
    // The object itself is checked first, then every visual ancestor; non-visual ones are passed
    // over.
    for (TsgObject* o = this; o; o = o->Parent())
        if (TsgVisualObject* v = o->Visual(); v && !v->FVisible)
            return false;
    return true;
}

void TsgVisualObject::Lock() {
    // Locks the whole visual subtree.
    FLocked = true;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual())
            v->Lock();
}

void TsgVisualObject::SetDesignHide(bool Value) {
    // The flag is stored in every case, but the selection and repaint follow only at design time
    // with a parent. A hidden selected object hands the selection to its parent.
    FDesignHide = Value;
    IsgScene* scene = Scene();
    TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr;
    if (!scene || !scene->GetDesignTime() || !Parent())
        return;
    if (Value && sgDesigner && scene->GetSelected() == this)
        sgDesigner->SelectObject(scene->GetOwner(), Parent(), {});
    if (parent)
        parent->Repaint();
}

void TsgVisualObject::UpdateDesignHide(bool Value) {
    // Sets the flag on the whole subtree, without the selection change or repaint that
    // SetDesignHide makes.
    FDesignHide = Value;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual())
            v->UpdateDesignHide(Value);
}

void TsgVisualObject::SetClipChildren(bool Value) {
    if (Value == FClipChildren)
        return;
    FClipChildren = Value;
    Repaint();
}

void TsgVisualObject::Repaint() {
    // Whatever is painted anew may look different, and so may every effect picture made from
    // it: its own and those of the ancestors it is painted into. Repaints caused by painting
    // into such a picture say nothing new. (The flag alone is set, whether or not there are
    // effects: asking would visit the children, which may be on their way out.)
    if (!FInPaintTo)
        for (TsgObject* o = this; o && o->IsVisual(); o = o->Parent())
            o->Visual()->FUpdateEffects = true;
    IsgScene* scene = Scene();
    if (!scene)
        return;
    const bool design = scene->GetDesignTime();
    // Nothing is marked for an object hidden outside design time, for one hidden for design at
    // design time, or while the scene's updates are off. At design time the ancestors' visibility
    // is not checked.
    if ((!FVisible && !design) || (design && FDesignHide) || scene->GetDisableUpdate())
        return;
    if (design || CheckParentVisible())
        scene->AddUpdateRect(UpdateRect());
}

TsgRect TsgVisualObject::GetUpdateRect() {
    if (!FRecalcUpdateRect)
        return FUpdateRect;
    // The flag is cleared before the early return, so with updates off or while loading the bare
    // absolute rectangle stays cached until the next RecalcUpdateRect.
    FRecalcUpdateRect = false;
    FUpdateRect = AbsoluteRect();
    if (!SceneUpdatesOn() || Loading())
        return FUpdateRect;
    for (TsgObject* o = Parent(); o && o->IsVisual(); o = o->Parent()) {
        TsgVisualObject* ancestor = o->Visual();
        if (ancestor->FClipChildren)
            sgIntersectRect(FUpdateRect, FUpdateRect, ancestor->UpdateRect());
    }
    if (FCanFocused && FIsFocused)
        sgInflateRect(FUpdateRect, 5, 5);
    // Room for the design overlay: the selection's handles (the rotation handle 10 above the
    // top) and the placement target's label box, 160 wide and 19 high above it.
    IsgScene* scene = Scene();
    if (scene->GetSelected() == this) {
        sgInflateRect(FUpdateRect, 4, 4);
        FUpdateRect.Top -= 13;
    }
    if (scene->GetDesignPlaceObject() == this) {
        sgInflateRect(FUpdateRect, 1, 1);
        FUpdateRect.Top -= 20;
        if (FUpdateRect.Right - FUpdateRect.Left < 160)
            FUpdateRect.Right = FUpdateRect.Left + 160;
    }
    if (HasEffect() && !FClipChildren) {
        const TsgRect e = GetEffectsRect();
        const TsgPoint corners[4] = {
            LocalToAbsolute({e.Left, e.Top}), LocalToAbsolute({e.Right, e.Top}),
            LocalToAbsolute({e.Right, e.Bottom}), LocalToAbsolute({e.Left, e.Bottom})};
        FUpdateRect = sgUnionRect(FUpdateRect, sgNormalizeRect(corners, 4));
    }
    // Children extend the rectangle only when they are not clipped; each child's rectangle is
    // worked out and cached in turn.
    if (!FClipChildren)
        for (int i = 0; i < ChildrenCount(); ++i)
            if (TsgVisualObject* v = GetChild(i)->Visual())
                FUpdateRect = sgUnionRect(FUpdateRect, v->UpdateRect());
    return FUpdateRect;
}

void TsgVisualObject::RecalcUpdateRect() {
    // A node already marked stops the walk here, its children included. Only the immediate parent
    // is marked, not further ancestors.
    if (FRecalcUpdateRect)
        return;
    FRecalcUpdateRect = true;
    if (TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr)
        parent->FRecalcUpdateRect = true;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual())
            v->RecalcUpdateRect();
}

void TsgVisualObject::UpdateEffects() {
    // An object without effects marks nothing, and among the ancestors only those with effects are
    // marked.
    if (!HasEffect())
        return;
    FUpdateEffects = true;
    for (TsgObject* o = Parent(); o && o->IsVisual(); o = o->Parent())
        if (o->HasEffect())
            o->Visual()->FUpdateEffects = true;
}

void TsgVisualObject::ApplyResource() {
    // The new style is passed on only to children styled with their parent.
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual(); v && v->StyledWithParent())
            v->ApplyResource();
}

TsgCanvas* TsgVisualObject::Canvas() {
    // A temporary canvas, when set, takes precedence over the scene's.
    if (FTempCanvas)
        return FTempCanvas;
    IsgScene* scene = Scene();
    return scene ? scene->GetCanvas() : nullptr;
}

void TsgVisualObject::Loaded() {
    TsgObject::Loaded();
    // The sizes read from the stream become the last sizes, and then the matrix and layout are
    // built once for the loaded values.
    FLastWidth = FWidth;
    FLastHeight = FHeight;
    MatrixChanged(this);
    if (ChildrenCount() > 0)
        Realign();
    FixupTabList();
}

void TsgVisualObject::DeleteChildren() {
    TsgObject::DeleteChildren();
    // The tab list holds children only, so it is emptied with them.
    FTabList.clear();
}

void TsgVisualObject::PaddingChanged(TObject*) {
    // A padding change makes the parent lay its children out again.
    if (TsgVisualObject* parent = Parent() ? Parent()->Visual() : nullptr)
        parent->Realign();
}

void TsgVisualObject::ChildAdded(TsgObject* AObject) {
    TsgVisualObject* child = AObject->Visual();
    // None of this runs while loading; Loaded lays out and fixes the tab list afterwards.
    if (!Loading()) {
        RecalcUpdateRect();
        if (HasEffect()) {
            UpdateEffects();
            Repaint();
        }
        if (child && child->FAlign != vaNone)
            Realign();
    }
    // Visual children enter the tab list in the order they are added, while loading too.
    if (child)
        FTabList.push_back(AObject);
}

void TsgVisualObject::ChildRemoved(TsgObject* AObject) {
    if (FRare && AObject == FRare->Caret)
        FRare->Caret = nullptr;
    // From the end: long lists are emptied from their last child to their first.
    for (auto it = FTabList.rbegin(); it != FTabList.rend(); ++it)
        if (*it == AObject) {
            // std::next(it).base() is the forward iterator to the element it points at, so the
            // last occurrence is the one erased.
            FTabList.erase(std::next(it).base());
            break;
        }
}

void TsgVisualObject::PaintChildren() {
    // The painting and layout of children are carried out by sgPaintChildren and sgRealign.
    sgPaintChildren(this);
}

void TsgVisualObject::Realign() {
    sgRealign(this);
}
