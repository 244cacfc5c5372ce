// TsgVisualObject: a node that covers a rectangle, (0, 0) to (Width, Height) in its own space.
//
// Its local matrix places it in the parent: it turns about RotateCenter (fractions of its size),
// is scaled by Scale and moved to Position. The absolute matrix (local to scene), the absolute
// opacity, the enabled state and the update rectangle are derived per object, held with a dirty
// flag and recomputed on the next read; a change marks the object and its visual descendants.
//
// Painting, alignment of children and input are filled in by the drawing, layout and input
// code through the virtual operations declared here (Paint, Realign, KillFocus, ...).
#pragma once

#include "scene/core/Sg_scene_bounds.h"
#include "scene/core/Sg_scene_input.h"
#include "scene/core/Sg_scene_object.h"

#include "platform/classes/ComponentLink.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPopupMenu;

enum TsgAlign {
    vaNone,
    vaTopLeft,
    vaTopRight,
    vaBottomLeft,
    vaBottomRight,
    vaTop,
    vaLeft,
    vaRight,
    vaBottom,
    vaMostTop,
    vaMostBottom,
    vaMostLeft,
    vaMostRight,
    vaClient,
    vaContents,
    vaCenter,
    vaVertCenter,
    vaHorzCenter,
    vaHorizontal,
    vaVertical,
    vaScale,
    vaFit,
    vaFitLeft,
    vaFitRight,
};

enum TsgDragMode { sgDragManual, sgDragAutomatic, sgDragLeftAutomatic, sgDragMoveAutomatic };

// Paints over an object after it and its children were painted: the canvas, already set to the
// object's absolute matrix, and the object's local rectangle.
using TOnPaintEvent = TClosure<void(TObject* Sender, TsgCanvas* Canvas, const TsgRect& ARect)>;

class TsgBitmap;

// The handlers of a visual object. Most objects have none (a long list's rows, a style's
// parts), so they live in a block made on the first assignment.
struct TsgVisualEvents {
    TNotifyEvent OnClick, OnDblClick, OnFocus, OnMouseEnter, OnMouseLeave;
    TOnPaintEvent OnPaint;

    TsgMouseEvent OnMouseDown, OnMouseUp;
    TsgMouseMoveEvent OnMouseMove;
    TsgMouseWheelEvent OnMouseWheel;
    TsgKeyEvent OnKeyDown, OnKeyUp;
    TsgDragEnterEvent OnDragEnter;
    TsgDragOverEvent OnDragOver;
    TsgDragDropEvent OnDragDrop;
    TsgDragLeaveEvent OnDragLeave;
    TsgDragStartEvent OnDragStart;
    TsgDragStartQueryEvent OnDragStartQuery;
};

// What an object without handlers answers: every handler unassigned.
extern const TsgVisualEvents sgNoVisualEvents;

// Scale, skew and the rotation centre (fractions of the size): most objects are never scaled or
// turned, so these live in a block made on first use.
struct TsgVisualTransform {
    TsgPosition Scale{{1, 1}};
    TsgPosition Skew{{0, 0}};
    TsgPosition RotateCenter{{0.5f, 0.5f}};
};

class TsgVisualObject : public TsgObject {
    DBI_PERSISTENT(TsgVisualObject, TsgObject)

    explicit TsgVisualObject(TComponent* AOwner);
    ~TsgVisualObject() override;

    // Size and position.
    float Width() const { return FWidth; }
    float Height() const { return FHeight; }
    virtual void SetWidth(float Value);
    virtual void SetHeight(float Value);
    void SetBounds(float X, float Y, float AWidth, float AHeight);
    void SetSizeWithoutChange(float AWidth, float AHeight);
    TsgPosition* Position() const { return &FPosition; }
    // Made on first use; reading them through these makes the block.
    TsgPosition* Scale() const { return &TransformBlock().Scale; }
    TsgPosition* Skew() const { return &TransformBlock().Skew; }
    TsgPosition* RotateCenter() const { return &TransformBlock().RotateCenter; }
    // False while scale, skew and rotation centre still hold their defaults untouched.
    bool HasTransform() const { return FTransform != nullptr; }
    void SetPosition(TsgPosition* Value) { FPosition.Assign(Value); }
    void SetScale(TsgPosition* Value) { Scale()->Assign(Value); }
    void SetRotateCenter(TsgPosition* Value) { RotateCenter()->Assign(Value); }
    float RotateAngle() const { return FRotateAngle; }
    void SetRotateAngle(float Value);
    TsgBounds* Margins() const { return &FMargins; }
    TsgBounds* Padding() const { return &FPadding; }
    void SetMargins(TsgBounds* Value) { FMargins.Assign(Value); }
    void SetPadding(TsgBounds* Value) { FPadding.Assign(Value); }
    TsgAlign Align() const { return FAlign; }
    virtual void SetAlign(TsgAlign Value);

    // Rectangles.
    virtual TsgRect GetLocalRect();
    virtual TsgRect GetBoundsRect();
    virtual void SetBoundsRect(const TsgRect& R);
    virtual TsgRect GetParentedRect();
    virtual TsgRect GetClipRect();
    virtual TsgRect GetAbsoluteRect();
    virtual TsgRect GetEffectsRect();
    virtual TsgRect GetHintRect(float, float) { return GetAbsoluteRect(); }
    TsgRect LocalRect() { return GetLocalRect(); }
    TsgRect AbsoluteRect() { return GetAbsoluteRect(); }
    TsgRect GetChildrenRect();

    // Matrices and coordinates.
    void MatrixChanged(TObject* Sender);
    const TsgMatrix& LocalMatrix() const { return FLocalMatrix; }
    virtual TsgMatrix GetAbsoluteMatrix();
    TsgMatrix AbsoluteMatrix() { return GetAbsoluteMatrix(); }
    virtual TsgMatrix GetChildrenMatrix() { return IdentityMatrix; }
    TsgMatrix InvertAbsoluteMatrix();
    virtual void RecalcAbsolute();
    void RecalcAbsoluteNow();
    virtual TsgPoint LocalToAbsolute(const TsgPoint& P);
    virtual TsgPoint AbsoluteToLocal(const TsgPoint& P);
    virtual TsgVector LocalToAbsoluteVector(const TsgVector& V);
    virtual TsgVector AbsoluteToLocalVector(const TsgVector& V);
    float AbsoluteWidth();
    float AbsoluteHeight();
    virtual TsgPoint GetAbsoluteScale();

    // Opacity, enabled, visible, locked.
    float Opacity() const { return FOpacity; }
    void SetOpacity(float Value);
    virtual float GetAbsoluteOpacity();
    float AbsoluteOpacity() { return GetAbsoluteOpacity(); }
    virtual void RecalcOpacity();
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    virtual bool GetAbsoluteEnabled();
    bool AbsoluteEnabled() { return GetAbsoluteEnabled(); }
    virtual void RecalcEnabled();
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Only the field: no repaint, layout or trigger (a painter hiding a child for one pass).
    void SetVisibleQuietly(bool Value) { FVisible = Value; }
    virtual bool CheckParentVisible();
    bool Locked() const { return FLocked; }
    void SetLocked(bool Value) { FLocked = Value; }
    void Lock();
    // At design time such an object gets no handles and cannot be resized.
    bool DisableDesignResize() const { return FDisableDesignResize; }
    void SetDisableDesignResize(bool Value) { FDisableDesignResize = Value; }
    bool DesignHide() const { return FDesignHide; }
    void SetDesignHide(bool Value);
    void UpdateDesignHide(bool Value);
    // What a control does in the designer when it becomes selected, is double-clicked while
    // selected, or has just been inserted (a tab shows its page, a combo box opens its list).
    virtual void DesignSelect() {}
    virtual void DesignClick() {}
    virtual void DesignInsert() {}

    bool HitTest() const { return FHitTest; }
    void SetHitTest(bool Value) { FHitTest = Value; }
    bool ClipChildren() const { return FClipChildren; }
    void SetClipChildren(bool Value);
    bool ClipParent() const { return FClipParent; }
    void SetClipParent(bool Value);
    bool CanClipped() const { return FCanClipped; }
    void SetCanClipped(bool Value) { FCanClipped = Value; }
    bool AutoCapture() const { return FAutoCapture; }
    void SetAutoCapture(bool Value) { FAutoCapture = Value; }
    bool CanFocused() const { return FCanFocused; }
    void SetCanFocused(bool Value) { FCanFocused = Value; }
    bool DisableFocusEffect() const { return FDisableFocusEffect; }
    void SetDisableFocusEffect(bool Value) { FDisableFocusEffect = Value; }
    bool IsMouseOver() const { return FIsMouseOver; }
    bool IsFocused() const { return FIsFocused; }
    bool IsDragOver() const { return FIsDragOver; }
    bool IsVisible() const { return FVisible; }
    int16_t Cursor() const { return FCursor; }
    void SetCursor(int16_t Value) { FCursor = Value; }
    TsgDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TsgDragMode Value) { FDragMode = Value; }
    bool DragDisableHighlight() const { return FDragDisableHighlight; }
    void SetDragDisableHighlight(bool Value) { FDragDisableHighlight = Value; }
    const UnicodeString& Hint() const { return FRare ? FRare->Hint : NoText(); }
    void SetHint(const UnicodeString& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    // The context menu (not owned); cleared when the menu goes.
    TPopupMenu* PopupMenu() const { return FRare ? FRare->PopupMenu.Get() : nullptr; }
    void SetPopupMenu(TPopupMenu* Value);
    // The index in the visual parent's tab list, -1 without one. While loading, a new value is
    // only stored and FixupTabList applies it.
    int16_t TabOrder() const;
    void SetTabOrder(int16_t Value);
    void UpdateTabOrder(int Value);
    void FixupTabList();
    // The visual children in tab order.
    const std::vector<TsgObject*>& TabList() const { return FTabList; }
    // Appends the tab list in order; with Children, each entry's own list follows it.
    void GetTabOrderList(std::vector<TsgObject*>& List, bool Children);

    // Hit testing, in scene coordinates (Sg_scene_input_visual.cpp).
    virtual bool PointInObject(float X, float Y);
    bool CheckHitTest(bool AHitTest);
    virtual TsgVisualObject* ObjectByPoint(float X, float Y);
    // As ObjectByPoint, with only the children First to Last looked at (a container that knows
    // which of its many children can lie under a point).
    TsgVisualObject* ObjectByPointAmong(float X, float Y, int First, int Last);
    virtual TsgVisualObject* FindTarget(const TsgPoint& APoint, const TsgDragObject& Data);

    // Mouse, in local coordinates.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y);
    virtual void MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y);
    virtual void MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void Click();
    virtual void DblClick();
    // Opens PopupMenu, when set, at the screen point, for this object.
    virtual void ContextMenu(const TsgPoint& ScreenPosition);
    void Capture();
    void ReleaseCapture();

    // Keyboard and focus.
    virtual void KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, char16_t& KeyChar, TShiftState Shift);
    virtual void DialogKey(uint16_t& Key, TShiftState Shift);
    // Push buttons answer true: Return presses the one that holds the focus, and the scene then
    // does not offer it to the dialog's default button first.
    virtual bool IsPushButton() const { return false; }
    void SetFocus();
    virtual void EnterFocus();
    virtual void KillFocus();
    // Called on every visual ancestor of an object that takes the focus, nearest first.
    virtual void EnterFocusChildren(TsgVisualObject*) {}
    // Where, relative to the object's origin, the input method shows its composition.
    virtual TsgPoint CompositionOffset() { return {0, 0}; }

    // The text caret of text controls: a child rectangle made on first use (Sg_scene_caret.cpp).
    void CreateCaret();
    void ShowCaret();
    void HideCaret();
    void SetCaretPos(const TsgPoint& P);
    void SetCaretSize(const TsgPoint& P);
    void SetCaretColor(TsgColor Color);
    // The caret, nullptr before the first use.
    TsgVisualObject* Caret() const { return FRare ? FRare->Caret : nullptr; }

    // Drag and drop, in scene coordinates.
    virtual void DragEnter(const TsgDragObject& Data, const TsgPoint& Point);
    virtual void DragOver(const TsgDragObject& Data, const TsgPoint& Point, bool& Accept);
    virtual void DragDrop(const TsgDragObject& Data, const TsgPoint& Point);
    virtual void DragLeave();
    virtual void BeginAutoDrag();

    // Between a left press without double click and the release.
    bool Pressed() const { return FPressed; }

    // Repainting and the update rectangle (scene space).
    virtual void Repaint();
    virtual TsgRect GetUpdateRect();
    TsgRect UpdateRect() { return GetUpdateRect(); }
    void RecalcUpdateRect();
    void UpdateEffects();
    bool EffectsNeedUpdate() const { return FUpdateEffects; }

    // Filled by painting, layout and input.
    virtual void BeforePaint() {}
    virtual void Paint() {}
    virtual void AfterPaint() {}
    // Paints the children in order (sgPaintChildren) and lays them out (sgRealign).
    virtual void PaintChildren();
    virtual void Realign();
    // Styles the children that take their style with this object's, then this object.
    virtual void ApplyResource();
    // False for a child that is styled only when it is painted or asked itself (a row of a
    // long list lying out of view, say).
    virtual bool StyledWithParent() { return true; }
    TsgCanvas* Canvas();

    void Loaded() override;
    void DeleteChildren() override;

    // The handlers to call: an object that never had one answers the shared empty block.
    const TsgVisualEvents& Events() const { return FEvents ? *FEvents : sgNoVisualEvents; }
    // The handlers to assign; makes the object's own block on first use.
    TsgVisualEvents& EditEvents();

protected:
    void ChildAdded(TsgObject* AObject) override;
    void ChildRemoved(TsgObject* AObject) override;
    void MarginsChanged(TObject*) { Realign(); }
    void PaddingChanged(TObject*);
    bool PaintingToTarget() const { return FInPaintTo; }
    // Painting into another target stands the object under another parent for a while without
    // touching either children list.
    void SetParentReference(TsgObject* Value) { FParent = Value; }
    void EffectsUpdated() { FUpdateEffects = false; }
    bool SceneUpdatesOn();
    void SetFocusedState(bool Value) { FIsFocused = Value; }
    void SetMouseOverState(bool Value) { FIsMouseOver = Value; }
    void SetDragOverState(bool Value) { FIsDragOver = Value; }
    // Negative sizes at design time become positive with the scale mirrored.
    float DesignSize(float Value, bool Horizontal);

    TsgCanvas* FTempCanvas = nullptr;
    TsgBitmap* FEffectBitmap = nullptr;
    bool FInPaintTo = false;
    bool FDisableAlign = false;
    float FLastWidth = 50;
    float FLastHeight = 50;

private:
    friend class TsgObject;

    void RelayoutAfterResize();
    void MarkAbsoluteStale();
    void MarkAbsoluteWorkedOut(TsgVisualObject* Parent);

    bool FIsMouseOver = false;
    bool FPressed = false;
    bool FDoubleClicked = false;
    bool FHitTest = true;
    bool FClipChildren = false;
    bool FAutoCapture = false;
    // Held in the object (one allocation fewer each) but handed out as the owned attribute
    // objects they are, through const accessors too.
    mutable TsgBounds FMargins;
    mutable TsgBounds FPadding;
    TsgAlign FAlign = vaNone;
    float FRotateAngle = 0;
    mutable TsgPosition FPosition{{0, 0}};
    TsgVisualTransform& TransformBlock() const;
    TsgPoint ScaleValue() const { return FTransform ? FTransform->Scale.Point() : TsgPoint{1, 1}; }
    TsgPoint RotateCenterValue() const {
        return FTransform ? FTransform->RotateCenter.Point() : TsgPoint{0.5f, 0.5f};
    }
    mutable std::unique_ptr<TsgVisualTransform> FTransform;
    std::unique_ptr<TsgVisualEvents> FEvents;
    bool FCanFocused = false;
    bool FIsFocused = false;
    bool FDisableFocusEffect = false;
    bool FClipParent = false;
    bool FDesignHide = false;
    bool FDisableDesignResize = false;
    bool FCanClipped = true;
    int16_t FCursor = 0;
    TsgDragMode FDragMode = sgDragManual;
    bool FDragDisableHighlight = false;
    bool FIsDragOver = false;
    bool FShowHint = false;
    bool FRecalcEnabled = true;
    bool FEnabled = true;
    bool FAbsoluteEnabled = true;
    int16_t FTabOrder = -1;
    std::vector<TsgObject*> FTabList;
    float FHeight = 50;
    float FWidth = 50;
    bool FVisible = true;
    TsgMatrix FLocalMatrix = IdentityMatrix;
    TsgMatrix FAbsoluteMatrix = IdentityMatrix;
    bool FRecalcAbsolute = true;
    // The children whose absolute matrices are worked out, linked through their own fields, so
    // that marking a moved node stale visits those and no others (a long list scrolled page by
    // page has only its shown rows worked out). FFreshIn is the node whose list holds this one.
    TsgVisualObject* FFreshChildren = nullptr;
    TsgVisualObject* FFreshIn = nullptr;
    TsgVisualObject* FFreshPrev = nullptr;
    TsgVisualObject* FFreshNext = nullptr;
    bool FUpdateEffects = true;
    bool FLocked = false;
    float FOpacity = 1;
    float FAbsoluteOpacity = 1;
    bool FRecalcOpacity = true;
    TsgRect FUpdateRect;
    bool FRecalcUpdateRect = true;
    // The hint, the context menu and the text caret: few objects have any, so they live in a
    // block made when one is first set.
    struct TRare {
        explicit TRare(TComponent* Holder) : PopupMenu(Holder) {}
        UnicodeString Hint;
        TComponentLink<TPopupMenu> PopupMenu;
        TsgVisualObject* Caret = nullptr;
    };
    TRare& Rare();
    std::unique_ptr<TRare> FRare;
};
