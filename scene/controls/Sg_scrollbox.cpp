/*
 * Scrolls the box's children, which AddObject moves into a clipping TsgScrollContent, against the
 * "content" layout part of the style, driven by vertical and horizontal scroll bar parts.
 * ApplyStyle finds the bars (small ones when asked) and the layout. Realign measures the children,
 * sizes the content and enables, shows and ranges the bars. A bar's OnChange moves the content and
 * records FScrollPosition, which the next Realign restores. Wheel turns, pointer dragging and
 * flings set bar values, when Animated through float animations on the bars' Value that are made
 * on first use. BeginUpdate and EndUpdate are counted and must pair.
 */
#include "scene/controls/Sg_scrollbox.h"

#include "scene/core/Sg_ani_kinds.h"
#include "scene/core/Sg_scene_align.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_paint.h"

#include "platform/ui/UiClock.h"

#include <algorithm>

DBI_PUBLISH(TsgScrollContent) {}

DBI_PUBLISH(TsgScrollBox) {
    using B = TsgScrollBox;
    p.Boolean("AutoHide", &B::AutoHide, &B::SetAutoHide, true);
    p.Boolean("Animated", &B::Animated, &B::SetAnimated, true);
    p.Boolean("DisableMouseWheel", &B::DisableMouseWheel, &B::SetDisableMouseWheel, false);
    p.Boolean("MouseTracking", &B::MouseTracking, &B::SetMouseTracking, false);
    p.Boolean("ShowScrollBars", &B::ShowScrollBars, &B::SetShowScrollBars, true);
    p.Boolean("ShowHScrollBar", &B::ShowHScrollBar, &B::SetShowHScrollBar, true);
    p.Boolean("ShowVScrollBar", &B::ShowVScrollBar, &B::SetShowVScrollBar, true);
    // A new object's fraction has no exact declared twin: always written, so 0 survives too.
    p.Float("AniDuration", &B::AniDuration, &B::SetAniDuration).NoDefault();
    p.Boolean("ShowSizeGrip", &B::ShowSizeGrip, &B::SetShowSizeGrip, false);
    p.Boolean("UseSmallScrollBars", &B::UseSmallScrollBars, &B::SetUseSmallScrollBars, false);
    p.Event("OnScrollChange", &B::GetOnScrollChange, &B::SetOnScrollChange);
}

DBI_PUBLISH(TsgVertScrollBox) {}
DBI_PUBLISH(TsgFramedScrollBox) {}
DBI_PUBLISH(TsgFramedVertScrollBox) {}

namespace {

// Null stays null; any other object is asked for its Visual().
TsgVisualObject* AsVisual(TsgObject* O) {
    return O ? O->Visual() : nullptr;
}

} // namespace

// ---- TsgScrollContent ----

TsgScrollContent::TsgScrollContent(TComponent* AOwner) : TsgContent(AOwner) {
    SetClipChildren(true);
}

// The content only acts as scroll content once the parent box has a content layout, that is once a
// style with a "content" part is applied; before that it behaves as a plain TsgContent.
TsgScrollBox* TsgScrollContent::Box() const {
    auto* box = dynamic_cast<TsgScrollBox*>(Parent());
    return box && box->ContentLayout() ? box : nullptr;
}

// The viewport in the content's own coordinates: the layout's size, shifted by the values of the
// enabled bars. A layout of 200×100 with a vertical value of 40 gives {0, 40, 200, 140}.
TsgRect TsgScrollContent::GetClipRect() {
    TsgScrollBox* box = Box();
    if (!box)
        return TsgContent::GetClipRect();
    TsgVisualObject* layout = box->ContentLayout();
    TsgRect r{0, 0, layout->Width(), layout->Height()};
    if (TsgScrollBar* v = box->VScrollBar(); v && v->Enabled())
        sgOffsetRect(r, 0, v->Value());
    if (TsgScrollBar* h = box->HScrollBar(); h && h->Enabled())
        sgOffsetRect(r, h->Value(), 0);
    return r;
}

TsgVisualObject* TsgScrollContent::ObjectByPoint(float X, float Y) {
    // Nothing scrolled out of the viewport is hit.
    if (!sgPtInRect(AbsoluteToLocal({X, Y}), GetClipRect()))
        return nullptr;
    // All children by default; the box may narrow the range to those it shows.
    int first = 0, last = ChildrenCount() - 1;
    if (TsgScrollBox* box = Box())
        box->ShownContentRange(first, last);
    return ObjectByPointAmong(X, Y, first, last);
}

void TsgScrollContent::ChildAdded(TsgObject* AObject) {
    TsgContent::ChildAdded(AObject);
    // While loading, nothing realigns; otherwise each added visual child makes the box measure
    // again.
    if (TsgScrollBox* box = Box(); box && AObject->IsVisual() && !Loading())
        box->Realign();
}

void TsgScrollContent::ChildRemoved(TsgObject* AObject) {
    TsgContent::ChildRemoved(AObject);
    // A box being destroyed is not realigned while its children go.
    if (TsgScrollBox* box = Box();
        box && AObject->IsVisual() && !Loading() && !box->HasState(csDestroying))
        box->Realign();
}

void TsgScrollContent::Paint() {
    TsgContent::Paint();
    TsgScrollBox* box = Box();
    TsgCanvas* canvas = Canvas();
    if (!box || !canvas)
        return;
    // The canvas state is restored, so the clip set for ContentPaint does not reach later
    // painting.
    const uint32_t state = canvas->SaveCanvas();
    canvas->SetMatrix(AbsoluteMatrix());
    canvas->IntersectClipRect(GetClipRect());
    box->ContentPaint(canvas, LocalRect());
    canvas->RestoreCanvas(state);
}

void TsgScrollContent::PaintChildren() {
    if (TsgScrollBox* box = Box())
        box->PaintContentChildren(this);
    else
        TsgContent::PaintChildren();
}

// Inside a scroll box, the content takes its own style only when the box says so; outside one it
// always does.
void TsgScrollContent::ApplyResource() {
    if (TsgScrollBox* box = dynamic_cast<TsgScrollBox*>(Parent());
        box && !box->StylesContentWithBox())
        return;
    TsgContent::ApplyResource();
}

// ---- TsgScrollBox ----

TsgScrollBox::TsgScrollBox(TComponent* AOwner) : TsgControl(AOwner) {
    SetAutoCapture(true);
    // The content is made by every new box and is never written to a stream, locked against
    // editing, and not hit itself; its children are found through ObjectByPoint.
    FContent = new TsgScrollContent(this);
    FContent->SetStored(false);
    FContent->SetLocked(true);
    FContent->SetHitTest(false);
    AddObject(FContent);
}

TsgScrollBox::~TsgScrollBox() {
    BeforeDestruction();
}

void TsgScrollBox::AddObject(TsgObject* AObject) {
    // Before the content exists, and for the content itself, the style clone, effects and
    // animations, objects become direct children; all others go into the content. The
    // constructor's AddObject(FContent) takes the first branch.
    if (!FContent || !AObject || AObject == FContent || AObject == StyleClone() ||
        AObject->IsEffect() || AObject->IsAnimation()) {
        TsgControl::AddObject(AObject);
        return;
    }
    FContent->AddObject(AObject);
}

void TsgScrollBox::ApplyStyle() {
    TsgControl::ApplyStyle();
    if (TsgVisualObject* grip = AsVisual(FindResource(u"sizegrip")))
        grip->SetVisible(FShowSizeGrip);
    // The old style's bars are dropped first, so none survives into a style that lacks one.
    FVScrollBar = nullptr;
    FHScrollBar = nullptr;
    auto hide = [this](const char16_t* name) {
        if (TsgVisualObject* part = AsVisual(FindResource(name)))
            part->SetVisible(false);
    };
    if (FUseSmallScrollBars) {
        TakeBar(FindResource(u"vsmallscrollbar"), FVScrollBar, true);
        TakeBar(FindResource(u"hsmallscrollbar"), FHScrollBar, false);
        hide(u"vscrollbar");
        hide(u"hscrollbar");
    }
    // If either small bar is missing, both normal bars are looked up; TakeBar only overwrites a
    // slot when the part is a scroll bar.
    if (!FUseSmallScrollBars || !FVScrollBar || !FHScrollBar) {
        TakeBar(FindResource(u"vscrollbar"), FVScrollBar, true);
        TakeBar(FindResource(u"hscrollbar"), FHScrollBar, false);
        hide(u"vsmallscrollbar");
        hide(u"hsmallscrollbar");
    }
    FContentLayout = AsVisual(FindResource(u"content"));
    Realign();
    // Cleared after Realign, since the animations were children of the old bars; new ones are made
    // on the next animated scroll.
    FHScrollAni = nullptr;
    FVScrollAni = nullptr;
}

// Only TsgScrollBar parts are taken. Tag keeps the Align the style gave the bar, so ShowBar can
// put it back after parking it with vaNone; a Tag of 0 means not yet recorded.
void TsgScrollBox::TakeBar(TsgObject* APart, TsgScrollBar*& ABar, bool Vertical) {
    auto* bar = dynamic_cast<TsgScrollBar*>(APart);
    if (!bar)
        return;
    ABar = bar;
    // Through the virtual slot, so that subclasses hear the bars.
    if (Vertical)
        bar->OnChange = TNotifyEvent::Bind<&TsgScrollBox::VScrollChange>(this);
    else
        bar->OnChange = TNotifyEvent::Bind<&TsgScrollBox::HScrollChange>(this);
    bar->SetLocked(true);
    if (bar->Tag() == 0)
        bar->SetTag(static_cast<int>(bar->Align()));
}

void TsgScrollBox::FreeStyle() {
    TsgControl::FreeStyle();
    FContentLayout = nullptr;
    FHScrollBar = nullptr;
    FVScrollBar = nullptr;
    // The animations are children of the bars and go with them.
    FHScrollAni = nullptr;
    FVScrollAni = nullptr;
}

void TsgScrollBox::Realign() {
    if (HasState(csDestroying))
        return;
    TsgControl::Realign();
    // The bar work is skipped while loading, without a layout, inside BeginUpdate and when
    // re-entered from its own steps.
    if (Loading() || !FContentLayout || FRealigningBars || FUpdateCount > 0)
        return;
    FRealigningBars = true;
    sgDisableAlign(this);
    // Runs on every way out of Realign, exceptions included, so alignment comes back on and the
    // re-entry flag clears.
    struct Done {
        TsgScrollBox* Box;
        ~Done() {
            sgEnableAlign(Box);
            Box->FRealigningBars = false;
        }
    } done{this};
    const float width = FContentLayout->Width();
    const float height = FContentLayout->Height();
    BarPass();
    // A bar that came or went changed the viewport.
    if (FContentLayout && (FContentLayout->Width() != width || FContentLayout->Height() != height))
        BarPass();
}

// Enabled means the content is longer than the viewport; AutoHide ties visibility to that. A bar
// not to be shown becomes transparent and unaligned, and gets back its remembered Align when shown
// again.
void TsgScrollBox::ShowBar(TsgScrollBar* Bar, bool Enabled, bool Shown) {
    Bar->SetEnabled(Enabled);
    if (FAutoHide)
        Bar->SetVisible(Bar->Enabled());
    if (Shown) {
        Bar->SetOpacity(1);
        Bar->SetAlign(static_cast<TsgAlign>(Bar->Tag()));
    } else {
        Bar->SetOpacity(0);
        Bar->SetAlign(vaNone);
    }
}

void TsgScrollBox::BarPass() {
    // A box or content of no area leaves everything as it is.
    TsgRect r = GetContentBounds();
    if (sgRectWidth(r) * sgRectHeight(r) == 0)
        return;
    TsgVisualObject* layout = FContentLayout;
    // Placed at the layout's position and moved back by the scroll position of each enabled bar,
    // so the content keeps its place; a layout at (10, 10) with Y scrolled by 30 turns {0, 0, 200,
    // 500} into {10, -20, 210, 480}.
    sgOffsetRect(r, layout->Position()->X(), layout->Position()->Y());
    if (FHScrollBar && FHScrollBar->Enabled())
        sgOffsetRect(r, -FScrollPosition.X, 0);
    if (FVScrollBar && FVScrollBar->Enabled())
        sgOffsetRect(r, 0, -FScrollPosition.Y);
    RealignContent(r);

    // The first round of ShowBar runs with the layout's parent not aligning; that parent is then
    // realigned, so the layout's size reflects the room the bars take before the second round
    // measures against it.
    TsgVisualObject* layoutParent = AsVisual(layout->Parent());
    if (layoutParent)
        sgDisableAlign(layoutParent);
    const bool showV = FShowScrollBars && FShowVScrollBar;
    const bool showH = FShowScrollBars && FShowHScrollBar;
    if (FVScrollBar)
        ShowBar(FVScrollBar, sgRectHeight(r) > layout->Height(), showV);
    if (FHScrollBar) {
        ShowBar(FHScrollBar, sgRectWidth(r) > layout->Width(), showH);
        if (showH && FVScrollBar && FVScrollBar->Enabled())
            FHScrollBar->Padding()->SetRight(FVScrollBar->Width());
    }
    if (layoutParent) {
        sgEnableAlign(layoutParent);
        layoutParent->Realign();
    }
    if (!FContentLayout)
        return;

    if (TsgScrollBar* v = FVScrollBar) {
        ShowBar(v, sgRectHeight(r) > layout->Height(), showV);
        if (showV)
            v->SetHitTest(true);
        else
            // Transparent but still hit-testable: parked beyond the right edge, away from
            // the content, however tall the box is.
            v->Position()->SetX(Width() + HiddenBarOffset);
        v->BringToFront();
        if (v->Visible()) {
            // Content 500 high in a layout 100 high gives Max 500, viewport 100 and a small change
            // of 20; the value comes back from FScrollPosition.Y.
            v->SetMax(sgRectHeight(r));
            v->SetViewportSize(layout->Height());
            v->SetSmallChange(v->ViewportSize() / 5);
            v->SetValue(FScrollPosition.Y);
        } else
            v->SetValue(0);
    }
    if (TsgScrollBar* h = FHScrollBar) {
        const bool enabled = sgRectWidth(r) > layout->Width();
        // Reset first, so a right padding from the first round does not stay when the vertical bar
        // is now disabled.
        h->Padding()->SetRight(0);
        ShowBar(h, enabled, showH);
        if (showH) {
            h->SetHitTest(true);
            if (FVScrollBar && FVScrollBar->Enabled())
                h->Padding()->SetRight(FVScrollBar->Width());
        } else
            h->Position()->SetY(Height() + HiddenBarOffset);
        h->BringToFront();
        if (h->Visible()) {
            h->SetMax(sgRectWidth(r));
            h->SetViewportSize(layout->Width());
            h->SetSmallChange(h->ViewportSize() / 5);
            // Derived from where the content stands: a layout at X 10 with the content at -40
            // gives 50.
            h->SetValue(layout->Position()->X() - FContent->Position()->X());
        } else
            h->SetValue(0);
    }
}

// At least the layout's size, grown by every visible child's rectangle, so the content never gets
// smaller than the viewport; without content or layout, the box's own size.
TsgRect TsgScrollBox::GetContentBounds() {
    if (!FContent || !FContentLayout)
        return {0, 0, Width(), Height()};
    TsgRect r{0, 0, FContentLayout->Width(), FContentLayout->Height()};
    for (int i = 0; i < FContent->ChildrenCount(); ++i) {
        TsgVisualObject* child = AsVisual(FContent->GetChild(i));
        if (child && child->Visible())
            r = sgUnionRect(r, child->GetParentedRect());
    }
    return r;
}

// A hook for subclasses, called by the content after its own paint, clipped to the viewport; the
// base paints nothing.
void TsgScrollBox::ContentPaint(TsgCanvas*, const TsgRect&) {}

void TsgScrollBox::PaintContentChildren(TsgScrollContent* AContent) {
    sgPaintChildren(AContent);
}

void TsgScrollBox::RealignContent(const TsgRect& R) {
    if (!FContent || !FContentLayout)
        return;
    FContent->SetBounds(R.Left, R.Top, sgRectWidth(R), sgRectHeight(R));
    // The content's update rect is recomputed after its bounds change.
    FContent->RecalcUpdateRect();
}

void TsgScrollBox::HScrollChange(TObject* Sender) {
    if (!FContentLayout || !FHScrollBar)
        return;
    const float x = FContentLayout->Position()->X();
    // A visible bar's value of 50 with the layout at X 10 puts the content at -40; the recorded
    // position is what BarPass restores after a realign.
    FContent->Position()->SetX(FHScrollBar->Visible() ? x - FHScrollBar->Value() : x);
    FScrollPosition.X = FHScrollBar->Value();
    if (FOnScrollChange)
        FOnScrollChange(Sender);
}

void TsgScrollBox::VScrollChange(TObject* Sender) {
    if (!FContentLayout || !FVScrollBar)
        return;
    const float y = FContentLayout->Position()->Y();
    FContent->Position()->SetY(FVScrollBar->Visible() ? y - FVScrollBar->Value() : y);
    FScrollPosition.Y = FVScrollBar->Value();
    if (FOnScrollChange)
        FOnScrollChange(Sender);
}

// The deltas are subtracted, as a drag moves content: Dy 20 moves the vertical value back by 20;
// hidden bars are left alone.
void TsgScrollBox::ScrollTo(float Dx, float Dy) {
    if (FVScrollBar && FVScrollBar->Visible())
        FVScrollBar->SetValue(FVScrollBar->Value() - Dy);
    if (FHScrollBar && FHScrollBar->Visible())
        FHScrollBar->SetValue(FHScrollBar->Value() - Dx);
}

void TsgScrollBox::Centre() {
    for (TsgScrollBar* bar : {FVScrollBar, FHScrollBar})
        if (bar && bar->Visible())
            bar->SetValue((bar->Max() - bar->ViewportSize()) / 2);
}

// Counted: only the outermost EndUpdate enables alignment and realigns; an EndUpdate without a
// BeginUpdate does nothing.
void TsgScrollBox::BeginUpdate() {
    ++FUpdateCount;
    sgDisableAlign(this);
}

void TsgScrollBox::EndUpdate() {
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0) {
        sgEnableAlign(this);
        Realign();
    }
}

void TsgScrollBox::SetShowScrollBars(bool Value) {
    if (Value == FShowScrollBars)
        return;
    FShowScrollBars = Value;
    Realign();
}

void TsgScrollBox::SetShowHScrollBar(bool Value) {
    if (Value == FShowHScrollBar)
        return;
    FShowHScrollBar = Value;
    Realign();
}

void TsgScrollBox::SetShowVScrollBar(bool Value) {
    if (Value == FShowVScrollBar)
        return;
    FShowVScrollBar = Value;
    Realign();
}

void TsgScrollBox::SetShowSizeGrip(bool Value) {
    if (Value == FShowSizeGrip)
        return;
    FShowSizeGrip = Value;
    // Without a style clone, the new value takes effect when a style is next applied.
    if (StyleClone())
        ApplyStyle();
}

void TsgScrollBox::SetUseSmallScrollBars(bool Value) {
    if (Value == FUseSmallScrollBars)
        return;
    FUseSmallScrollBars = Value;
    if (StyleClone())
        ApplyStyle();
}

void TsgScrollBox::SetAniDuration(float Value) {
    if (Value == FAniDuration)
        return;
    FAniDuration = Value;
    // Animations already made take the new duration too.
    for (TsgFloatAnimation* ani : {FHScrollAni, FVScrollAni})
        if (ani)
            ani->SetDuration(Value);
}

// Made on first use: owned by the box but a child of the bar, animating the bar's Value with a
// quadratic ease out from wherever it stands, and not written to a stream.
TsgFloatAnimation* TsgScrollBox::ScrollAni(TsgScrollBar* Bar, TsgFloatAnimation*& Ani) {
    if (!Ani) {
        Ani = new TsgFloatAnimation(this);
        Ani->SetAnimationType(sgAnimationOut);
        Ani->SetInterpolation(sgInterpolationQuadratic);
        Ani->SetDuration(FAniDuration);
        Ani->SetPropertyName("Value");
        Ani->SetStartFromCurrent(true);
        Ani->SetStored(false);
        Bar->AddObject(Ani);
    }
    return Ani;
}

void TsgScrollBox::StopAni(TsgFloatAnimation* Ani) {
    if (Ani && Ani->Running())
        Ani->StopAtCurrent();
}

void TsgScrollBox::AnimateBar(TsgScrollBar* Bar, TsgFloatAnimation*& Ani, float Target) {
    if (!FAnimated) {
        Bar->SetValue(Target);
        return;
    }
    TsgFloatAnimation* ani = ScrollAni(Bar, Ani);
    // A running scroll stops where it is and restarts towards the new target.
    StopAni(ani);
    ani->SetStopValue(Target);
    ani->Start();
}

namespace {
// Where a wheel turn of `Steps` notches takes the bar: on from the target of a scroll still
// running (so quick notches add up), else from the bar's value; always within the bar's range.
float WheelTarget(TsgScrollBar* Bar, TsgFloatAnimation* Ani, float Steps) {
    const float from = Ani && Ani->Running() ? Ani->StopValue() : Bar->Value();
    // Max minus the viewport is the last value, but never below Min. With SmallChange 20, one
    // notch moves 60: from 100 to 40, and a second notch during that scroll goes from 40 to -20,
    // clamped to 0.
    const float high = std::max(Bar->Min(), Bar->Max() - Bar->ViewportSize());
    return std::clamp(from - Bar->SmallChange() * 3 * Steps, Bar->Min(), high);
}
} // namespace

void TsgScrollBox::MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled) {
    TsgControl::MouseWheel(Shift, WheelDelta, Handled);
    // One notch is 120; finer wheels give fractions of a step.
    const float steps = WheelDelta / 120.0f;
    if (Handled || FDisableMouseWheel)
        return;
    // The vertical bar takes the wheel; the horizontal only when no vertical bar is visible.
    if (FVScrollBar && FVScrollBar->Visible()) {
        AnimateBar(FVScrollBar, FVScrollAni, WheelTarget(FVScrollBar, FVScrollAni, steps));
        Handled = true;
        return;
    }
    if (FHScrollBar && FHScrollBar->Visible()) {
        AnimateBar(FHScrollBar, FHScrollAni, WheelTarget(FHScrollBar, FHScrollAni, steps));
        Handled = true;
    }
}

void TsgScrollBox::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseDown(Button, Shift, X, Y);
    // Tracking needs MouseTracking and the left button; a running scroll stops so the drag takes
    // over.
    if (!FMouseTracking || Button != mbLeft)
        return;
    FLastDelta = {0, 0};
    FDownPoint = {X, Y};
    FTrackPoint = {X, Y};
    FTrackingPressed = true;
    StopAni(FHScrollAni);
    StopAni(FVScrollAni);
}

void TsgScrollBox::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgControl::MouseMove(Shift, X, Y, Dx, Dy);
    if (!FTrackingPressed)
        return;
    if (FVScrollBar && FVScrollBar->Visible()) {
        // The bar moves against the pointer, so the content follows it: the pointer moving down by
        // 10 lowers the value by 10.
        FVScrollBar->SetValue(FVScrollBar->Value() - (Y - FTrackPoint.Y));
        FLastDelta.Y = Y - FTrackPoint.Y;
    }
    if (FHScrollBar && FHScrollBar->Visible()) {
        FHScrollBar->SetValue(FHScrollBar->Value() - (X - FTrackPoint.X));
        FLastDelta.X = X - FTrackPoint.X;
    }
    FTrackPoint = {X, Y};
    FLastTrackTick = GetTickCount();
}

void TsgScrollBox::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseUp(Button, Shift, X, Y);
    if (!FTrackingPressed)
        return;
    FTrackingPressed = false;
    const bool moved = FLastDelta.X != 0 || FLastDelta.Y != 0;
    // A fling needs animation, a last move that was not zero, and a release within 50 ms of that
    // move.
    if (!FAnimated || !moved || GetTickCount() - FLastTrackTick >= 50)
        return;
    // A fling: the content goes on in the direction of the last move.
    if (FVScrollBar && FVScrollBar->Visible())
        AnimateBar(FVScrollBar, FVScrollAni, FVScrollBar->Value() - FLastDelta.Y * 7);
    if (FHScrollBar && FHScrollBar->Visible())
        AnimateBar(FHScrollBar, FHScrollAni, FHScrollBar->Value() - FLastDelta.X * 7);
}

// ---- TsgVertScrollBox and the framed boxes ----

TsgVertScrollBox::TsgVertScrollBox(TComponent* AOwner) : TsgScrollBox(AOwner) {
    SetResource(u"scrollboxstyle");
}

TsgRect TsgVertScrollBox::GetContentBounds() {
    // The content's width is set to the viewport's width each time the bounds are measured.
    if (Content() && ContentLayout())
        Content()->SetWidth(ContentLayout()->Width());
    return TsgScrollBox::GetContentBounds();
}

TsgFramedVertScrollBox::TsgFramedVertScrollBox(TComponent* AOwner) : TsgVertScrollBox(AOwner) {
    SetResource(u"framedscrollboxstyle");
}
