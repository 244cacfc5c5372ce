/*
 * Implements the window-backed scene. It owns a list of top-level scene objects, a canvas and a
 * fill brush, and turns invalidated areas into Draw calls. AddUpdateRect rounds and filters each
 * rectangle. It then either queues the rectangle and posts a private message (for embedded scenes
 * and transparent scenes on a form) or invalidates the window directly. WMPaint and
 * WMAddUpdateRect then collect the rectangles into FUpdateRects and call Draw. A process-wide list
 * tracks live scenes, and Notification clears the scene's cached object pointers when those
 * objects are removed.
 */
#include "scene/core/Sg_scene_host.h"

#include "scene/core/Sg_ani_base.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_classes_timer.h"
#include "scene/core/Sg_scene_brush.h"
#include "scene/core/Sg_scene_control.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_resources.h"
#include "scene/core/Sg_scene_streams.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/ui/DesktopDrop.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <cmath>
#include <new>

DBI_PUBLISH(TsgCustomScene) {
    using S = TsgCustomScene;
    p.Integer("Left", &S::GetLeft, &S::SetLeft, 0);
    p.Integer("Top", &S::GetTop, &S::SetTop, 0);
    p.Integer("Width", &S::GetWidth, &S::SetWidth);
    p.Integer("Height", &S::GetHeight, &S::SetHeight);
}

DBI_PUBLISH(TsgScene) {
    using S = TsgScene;
    p.Boolean("AnimatedCaret", &S::AnimatedCaret, &S::SetAnimatedCaret, true);
    p.Object("Fill", &S::Fill, &S::SetFill);
    p.Boolean("Transparency", &S::Transparency, &S::SetTransparency, false);
    p.Object("Style", &S::Style, &S::SetStyle);
    p.Boolean("AllowFormDrag", &S::AllowFormDrag, &S::SetAllowFormDrag, true);
    p.Enumeration("Align", &S::Align, &S::SetAlign,
                  {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}, alNone);
    p.Boolean("TabStop", &S::TabStop, &S::SetTabStop, false);
    p.Object("ActiveControl", &S::ActiveControl, &S::SetActiveControl);
}

namespace {

// Never destroyed: a scene freed late in the program's exit still leaves the list.
std::vector<TsgCustomScene*>& LiveScenes() {
    static auto* scenes = new std::vector<TsgCustomScene*>();
    return *scenes;
}

} // namespace

const std::vector<TsgCustomScene*>& sgLiveScenes() {
    return LiveScenes();
}

// The earlier disabled state is captured before BeginUpdate. If that state was already set when
// the suppression began, the destructor leaves the scene disabled, so only the outermost
// suppression ends the update.
TsgUpdateSuppression::TsgUpdateSuppression(IsgScene* AScene, bool AInvalidate)
    : FScene(AScene), FWasDisabled(AScene && AScene->GetDisableUpdate()), FInvalidate(AInvalidate) {
    if (FScene)
        FScene->BeginUpdate();
}

TsgUpdateSuppression::~TsgUpdateSuppression() {
    if (!FScene || FWasDisabled)
        return;
    if (FInvalidate)
        FScene->EndUpdate();
    else
        FScene->EndUpdateWOInvalidate();
}

TsgCustomScene::TsgCustomScene(TComponent* AOwner) : TComponent(AOwner) {
    AddScene(this);
    LiveScenes().push_back(this);
    // A scene placed on a form that is being designed is designed with it.
    FDesignTime = HasState(csDesigning) || (AOwner && AOwner->HasState(csDesigning));
    if (sgDesigner)
        sgDesigner->AddScene(this);
    // The canvas unit is set up on first use, by whichever scene is constructed first.
    if (!DefaultCanvasClass)
        InitSgCanvasUnit();
    FCanvas = DefaultCanvasClass->Create(Width(), Height());
    FFill = std::make_unique<TsgBrush>(sgBrushNone, 0xFF000000);
    FFill->OnChanged = TNotifyEvent::Bind<&TsgCustomScene::FillChanged>(this);
    // Every new scene starts at 100×100 at its current position.
    TWinControl::SetBounds(Left(), Top(), 100, 100);
}

TsgCustomScene::~TsgCustomScene() {
    // Teardown order matters. Children are deleted while the canvas and style still exist. Once
    // the scene is marked as destroying, AddUpdateRect and SetStyle skip their work.
    Destroying();
    if (sgDesigner)
        sgDesigner->RemoveScene(this);
    DeleteChildren();
    FDesignEditor.reset();
    SetStyle(nullptr);
    DestroyHandle();
    FFill.reset();
    FCanvas.reset();
    RemoveScene(this);
    // The animation clock lives exactly as long as some scene does.
    if (SceneCount() == 0)
        sgFreeAniThread();
    auto& live = LiveScenes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

IsgSceneDesignEditor* TsgCustomScene::DesignEditor() {
    // The editor is made on first request, and only for a design-time scene with a registered
    // factory that is not being destroyed.
    if (!FDesignEditor && FDesignTime && sgSceneDesignEditorFactory && !HasState(csDestroying))
        FDesignEditor.reset(sgSceneDesignEditorFactory(this));
    return FDesignEditor.get();
}

void TsgCustomScene::InsertObject(const AnsiString& AClassName) {
    if (IsgSceneDesignEditor* editor = DesignEditor())
        editor->InsertObject(AClassName);
}

void TsgCustomScene::DoDesignSelect(TObject* AObject) {
    if (IsgSceneDesignEditor* editor = DesignEditor())
        editor->DoDesignSelect(AObject);
}

TsgObject* TsgCustomScene::GetChildrenObject(int Index) const {
    // Out-of-range indexes give nullptr. For example, with 3 children, index 3 or -1 gives
    // nullptr.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FChildren[size_t(Index)];
}

void TsgCustomScene::SetFill(TsgBrush* Value) {
    FFill->Assign(Value);
}

void TsgCustomScene::FillChanged(TObject*) {
    // Queued rectangles are dropped and replaced by one covering the whole window.
    FUpdateRects.clear();
    InvalidateAll(static_cast<float>(Width()), static_cast<float>(Height()));
}

void TsgCustomScene::SetTransparency(bool Value) {
    if (Value == FTransparency)
        return;
    FTransparency = Value;
    // The rectangle only has to overlap the window to pass AddUpdateRect, so a large fixed size
    // stands in for the whole scene.
    InvalidateAll(10000, 10000);
}

void TsgCustomScene::InvalidateAll(float Right, float Bottom) {
    AddUpdateRect(TsgRect{0, 0, Right, Bottom});
}

void TsgCustomScene::SetStyle(TsgResources* Value) {
    if (Value == FStyle)
        return;
    if (FStyle)
        FStyle->RemoveSceneUpdater(this);
    FStyle.Set(Value);
    if (FStyle)
        FStyle->AddSceneUpdater(this);
    if (!HasState(csDestroying))
        UpdateResource();
}

void TsgCustomScene::UpdateResource() {
    if (TsgObject* root = Root())
        root->UpdateResource();
}

void TsgCustomScene::CreateEmbedded(int AWidth, int AHeight, const TNotifyEvent& AOnFlush) {
    OnFlush = AOnFlush;
    TWinControl::SetBounds(Left(), Top(), AWidth, AHeight);
    FCanvas->ResizeBuffer(AWidth, AHeight);
    RealignRoot();
    InvalidateAll(static_cast<float>(Width()), static_cast<float>(Height()));
}

bool TsgCustomScene::ParentIsForm() const {
    return dynamic_cast<TForm*>(Parent()) != nullptr;
}

bool TsgCustomScene::DeferredUpdates() const {
    // Rectangles are queued, rather than invalidated in a window, for an embedded scene with
    // OnFlush, or for a transparent scene on a form outside the designer.
    return static_cast<bool>(OnFlush) || (FTransparency && ParentIsForm() && !FDesignTime);
}

namespace {
constexpr float kUpdateRange = 1 << 24;
} // namespace

void TsgCustomScene::AddUpdateRect(const TsgRect& R) {
    if (FDisableUpdate || HasState(csLoading) || HasState(csDestroying))
        return;
    // A scene with no window handle and no OnFlush has nowhere to repaint.
    if (!OnFlush && !HandleAllocated())
        return;
    if (FCanvas->Buffered() && !FCanvas->BufferBits())
        return;
    // A rectangle that is not a number covers nothing; a far-away object's is held to a range
    // whose whole numbers fit an int (the window's rectangles are ints).
    if (std::isnan(R.Left) || std::isnan(R.Top) || std::isnan(R.Right) || std::isnan(R.Bottom))
        return;
    auto whole = [](float V) { return std::trunc(std::clamp(V, -kUpdateRange, kUpdateRange)); };
    // Edges are truncated and the far edges grow by one. For example, 10.6,3.2,50.9,20.0 becomes
    // 10,3,51,21, and 1e30 becomes 16777216 before the added one.
    const TsgRect rounded{whole(R.Left), whole(R.Top), whole(R.Right) + 1, whole(R.Bottom) + 1};
    if (!sgIntersectRect(rounded,
                         TsgRect{0, 0, static_cast<float>(Width()), static_cast<float>(Height())}))
        return;
    if (DeferredUpdates()) {
        FUpdateRects.push_back(rounded);
        // The rectangle is queued, and the posted message later triggers one Draw for everything
        // queued so far.
        PostMessage(this, WM_SG_ADDUPDATERECT, 0, 0);
        return;
    }
    const TRect area{static_cast<int>(rounded.Left), static_cast<int>(rounded.Top),
                     static_cast<int>(rounded.Right), static_cast<int>(rounded.Bottom)};
    InvalidateRect(this, &area, false);
}

void TsgCustomScene::UpdateBuffer() {
    // One full-window rectangle replaces whatever was queued.
    FUpdateRects.assign(1,
                        TsgRect{0, 0, static_cast<float>(Width()), static_cast<float>(Height())});
    Draw();
}

void TsgCustomScene::BeginUpdate() {
    FDisableUpdate = true;
}

void TsgCustomScene::EndUpdate() {
    FDisableUpdate = false;
    // An embedded scene also needs a full rectangle through AddUpdateRect, because that is its
    // path to Draw.
    Invalidate();
    if (OnFlush)
        InvalidateAll(static_cast<float>(Width()), static_cast<float>(Height()));
}

void TsgCustomScene::EndUpdateWOInvalidate() {
    FDisableUpdate = false;
}

void TsgCustomScene::AddObject(TsgObject* AObject) {
    if (!AObject)
        return;
    // The object is detached from its parent object first. An object already listed is not added a
    // second time.
    if (AObject->Parent())
        AObject->SetParent(nullptr);
    if (std::find(FChildren.begin(), FChildren.end(), AObject) == FChildren.end())
        FChildren.push_back(AObject);
    AObject->SetNewScene(this);
    if (TsgVisualObject* visual = AObject->Visual(); visual && !HasState(csDestroying)) {
        visual->RecalcUpdateRect();
        visual->RecalcAbsolute();
        visual->Repaint();
        // Realigning only for visual objects, and not during destruction, avoids laying out a tree
        // that is being torn down.
        RealignRoot();
    }
}

void TsgCustomScene::RemoveObject(TsgObject* AObject) {
    auto found = std::find(FChildren.begin(), FChildren.end(), AObject);
    if (found == FChildren.end())
        return;
    // The area is invalidated while the object is still listed. The removal notice then clears any
    // cached pointer to it before it leaves the list.
    Invalidate();
    AObject->SetNewScene(nullptr);
    Notification(AObject, opRemove);
    FChildren.erase(std::find(FChildren.begin(), FChildren.end(), AObject));
}

void TsgCustomScene::DeleteChildren() {
    while (!FChildren.empty()) {
        // Each object leaves the list before it is deleted, so its own teardown never finds itself
        // still among the children.
        TsgObject* object = FChildren.front();
        FChildren.erase(FChildren.begin());
        object->SetNewScene(nullptr);
        delete object;
    }
}

void TsgCustomScene::RealignRoot() {
    TsgObject* root = Root();
    TsgVisualObject* visual = root ? root->Visual() : nullptr;
    if (!visual)
        return;
    // A root that keeps its size is only moved to the origin.
    if (FRootKeepsSize) {
        visual->Position()->SetPoint({0, 0});
        return;
    }
    const float scaleX = visual->Scale()->X(), scaleY = visual->Scale()->Y();
    // A root scaled to nothing cannot cover the window; it keeps its size.
    if (scaleX == 0 || scaleY == 0)
        return;
    // The root is sized so that after scaling it covers the window. For example, an 800×600 window
    // with scale 2,2 gives a 400×300 root.
    visual->SetBounds(0, 0, static_cast<float>(Width()) / scaleX,
                      static_cast<float>(Height()) / scaleY);
}

void TsgCustomScene::EmptyObjects() {
    // The pointers are cleared without any notification to the objects they named.
    FSelected = nullptr;
    FCaptured = nullptr;
    FHovered = nullptr;
    FFocused = nullptr;
    FDesignPlaceObject = nullptr;
    FDragged = nullptr;
    FPressTarget = nullptr;
}

TsgObject* TsgCustomScene::LoadObjectFromStream(TStream& AStream) {
    TsgObject* object = nullptr;
    try {
        {
            // The suppression is scoped so that it ends before RealignRoot and the full
            // invalidation, which then take effect.
            TsgUpdateSuppression suppressed(this, false);
            object = CreateObjectFromStream(this, AStream);
            if (object)
                AddObject(object);
        }
        if (object) {
            RealignRoot();
            InvalidateAll(65535, 65535);
        }
    } catch (const std::bad_alloc&) {
        // A tree that needs more memory than there is, is refused as a damaged one is, and
        // said, so that the caller reports it instead of ending.
        if (object) {
            // A partly added object is taken back and freed, and the failure is rethrown as
            // EOutOfResources.
            RemoveObject(object);
            object->Free();
        }
        throw EOutOfResources("The scene needs more memory than the program may use");
    }
    return object;
}

void TsgCustomScene::DefineProperties(TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    // Outside the designer a stored grid is never shown; the snapping modes stay in force.
    Filer.DefineProperty(
        "DesignSnapGridShow",
        [this](TReader& R) { FDesignSnapGridShow = R.ReadBoolean() && sgDesigner; },
        [this](TWriter& W) { W.WriteBoolean(FDesignSnapGridShow); }, true);
    Filer.DefineProperty(
        "DesignSnapToGrid", [this](TReader& R) { FDesignSnapToGrid = R.ReadBoolean(); },
        [this](TWriter& W) { W.WriteBoolean(FDesignSnapToGrid); }, true);
    Filer.DefineProperty(
        "DesignSnapToLines", [this](TReader& R) { FDesignSnapToLines = R.ReadBoolean(); },
        [this](TWriter& W) { W.WriteBoolean(FDesignSnapToLines); }, true);
}

void TsgCustomScene::Loaded() {
    TComponent::Loaded();
    // When both are stored, snapping to lines wins over the grid.
    if (FDesignSnapToLines)
        FDesignSnapToGrid = false;
    FLoadCursor = Cursor();
    delete FShowTimer;
    // A one-shot timer. DoShowTimer disables it, invalidates the scene and deletes it.
    FShowTimer = new TsgTimer(this);
    FShowTimer->SetInterval(1);
    FShowTimer->SetOnTimer(TNotifyEvent::Bind<&TsgCustomScene::DoShowTimer>(this));
}

void TsgCustomScene::DoShowTimer(TObject*) {
    TsgTimer* timer = FShowTimer;
    // The field is cleared before deletion, so the removal notice for the timer finds nothing to
    // clear.
    FShowTimer = nullptr;
    timer->SetEnabled(false);
    InvalidateAll(65535, 65535);
    delete timer;
}

void TsgCustomScene::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* ARoot) {
    TComponent::GetChildren(Proc, ARoot);
    for (TsgObject* object : FChildren)
        if (object->Stored())
            Proc(object);
}

void TsgCustomScene::SetActiveControl(TsgControl* Value) {
    if (Value == FActiveControl)
        return;
    FActiveControl.Set(Value);
    if (!FActiveControl)
        return;
    // While loading, the link is set but focus is not moved.
    if (!HasState(csLoading))
        FActiveControl->SetFocus();
}

TComponent* TsgCustomScene::GetParentComponent() {
    return dynamic_cast<TComponent*>(Parent());
}

void TsgCustomScene::SetParentComponent(TComponent* Value) {
    SetParent(dynamic_cast<TWinControl*>(Value));
}

void TsgCustomScene::Notification(TComponent* AComponent, TOperation Operation) {
    // The style and active control links clear themselves in the inherited step.
    const bool style = Operation == opRemove && AComponent && AComponent == FStyle;
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Each cached object pointer that names the removed component is cleared.
    for (TsgVisualObject** reference :
         {&FCaptured, &FSelected, &FHovered, &FFocused, &FDesignPlaceObject, &FDesignRoot,
          &FDragged, &FPressTarget})
        if (*reference && static_cast<TComponent*>(*reference) == AComponent)
            *reference = nullptr;
    if (FDesignEditor)
        FDesignEditor->ComponentRemoved(AComponent);
    if (FShowTimer && static_cast<TComponent*>(FShowTimer) == AComponent)
        FShowTimer = nullptr;
    // The container is being destroyed: it is no longer asked anything.
    if (style && !HasState(csDestroying))
        UpdateResource();
}

void TsgCustomScene::CreateWnd() {
    FCanvas->SceneWnd = this;
    FCanvas->ResizeBuffer(Width(), Height());
    RealignRoot();
    InvalidateAll(static_cast<float>(Width()), static_cast<float>(Height()));
    // Outside the designer, a transparent scene on a form makes that form layered and repaints
    // everything.
    if (FTransparency && !FDesignTime && ParentIsForm()) {
        static_cast<TForm*>(Parent())->SetLayered(true);
        UpdateLayer();
        InvalidateAll(65535, 65535);
    }
}

void TsgCustomScene::DestroyWnd() {
    if (FCanvas)
        FCanvas->SceneWnd = nullptr;
}

void TsgCustomScene::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The buffer and root follow the new size only when there is a window handle or the scene is
    // embedded.
    if (FCanvas && (HandleAllocated() || OnFlush)) {
        FCanvas->ResizeBuffer(Width(), Height());
        RealignRoot();
    }
}

void TsgCustomScene::SetVisible(bool Value) {
    const bool changed = Value != Visible();
    TWinControl::SetVisible(Value);
    if (changed)
        InvalidateAll(static_cast<float>(Width()), static_cast<float>(Height()));
}

TsgPoint TsgCustomScene::LocalToScreen(const TsgPoint& P) {
    const TPoint screen = ClientToScreen(
        TPoint{static_cast<int>(std::trunc(P.X)), static_cast<int>(std::trunc(P.Y))});
    return {static_cast<float>(screen.X), static_cast<float>(screen.Y)};
}

void TsgCustomScene::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT:
        WMPaint(Message);
        return;
    case WM_SG_ADDUPDATERECT:
        WMAddUpdateRect();
        return;
    case WM_ERASEBKGND:
        // The background is reported as erased, and all drawing is left to Draw.
        Message.Result = 1;
        return;
    case CM_DESKTOPDRAG:
        DesktopDrag(Message);
        return;
    default:
        // Messages are offered to InputMessage first and passed on only when it declines them.
        if (!InputMessage(Message))
            TCustomControl::WndProc(Message);
    }
}

void TsgCustomScene::WMPaint(TMessage& Message) {
    // Left unvalidated, so the paint comes again once the running Draw has finished.
    if (FDrawing)
        return;
    for (const TRect& r : GetUpdateRects(this))
        FUpdateRects.push_back(TsgRect{static_cast<float>(r.Left), static_cast<float>(r.Top),
                                       static_cast<float>(r.Right), static_cast<float>(r.Bottom)});
    Draw();
    DefaultHandler(Message);
}

void TsgCustomScene::WMAddUpdateRect() {
    TMsg msg;
    // All queued notices are drained so that one Draw covers them. A WM_QUIT found here is posted
    // again and ends the drain.
    while (PeekMessage(&msg, this, WM_SG_ADDUPDATERECT, WM_SG_ADDUPDATERECT, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
    }
    Draw();
}

namespace {
// Whether the control is shown in the tree under `root`: it and every visual object above it
// visible, and the topmost object the root itself.
bool ShownUnder(TsgControl* Control, TsgObject* Root) {
    // The walk climbs parent objects. It fails on the first hidden visual object, and otherwise
    // succeeds only if the topmost object is Root.
    TsgObject* top = Control;
    for (TsgObject* o = Control; o; o = o->Parent()) {
        if (TsgVisualObject* visual = o->Visual(); visual && !visual->Visible())
            return false;
        top = o;
    }
    return top == Root;
}
} // namespace

void TsgCustomScene::InitiateAction() {
    TCustomControl::InitiateAction();
    TsgObject* root = Root();
    if (!root)
        return;
    // An update may free controls or give others an action; the walk goes over the controls
    // as they were, skipping those freed meanwhile.
    const std::vector<TsgControl*> controls = TsgControl::ControlsWithActions();
    for (TsgControl* control : controls) {
        const std::vector<TsgControl*>& now = TsgControl::ControlsWithActions();
        if (std::find(now.begin(), now.end(), control) != now.end() && ShownUnder(control, root))
            control->InitiateAction();
    }
}
