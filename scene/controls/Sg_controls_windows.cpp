/*
 * Publishes the properties of the window, HUD window, layer window and bitmap state button, and
 * implements how each one dresses its style. TsgWindow shows or hides the "close" and "sizegrip"
 * parts of its style clone. TsgHudWindow adds a fill brush, a stroke brush and caption settings,
 * which it writes into the "back", "stroke", "caption" and "text" parts on every ApplyStyle. Their
 * setters store the value only when it changes and then call Restyle, which applies the style
 * again only when a clone exists. TsgBitmapStateButton owns four bitmaps and paints the one that
 * matches its pressed, hot or disabled state.
 */
#include "scene/controls/Sg_controls_windows.h"

#include "scene/controls/Sg_controls_checks.h"
#include "scene/core/Sg_objects_shape.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_registry.h"

DBI_PUBLISH(TsgWindow) {
    using S = TsgWindow;
    p.Boolean("ShowCloseButton", &S::ShowCloseButton, &S::SetShowCloseButton, true);
    p.Boolean("ShowSizeGrip", &S::ShowSizeGrip, &S::SetShowSizeGrip, true);
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, true);
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, SgTextAlignNames(), std::nullopt);
    p.String("Text", &S::Text, &S::SetText);
    p.Object("Font", &S::Font, &S::SetFont);
    p.Event("OnCloseClick", &S::GetOnCloseClick, &S::SetOnCloseClick);
}

DBI_PUBLISH(TsgHudWindow) {
    using S = TsgHudWindow;
    p.Object("Fill", &S::Fill, &S::SetFill);
    p.Object("Stroke", &S::Stroke, &S::SetStroke);
    p.Float("StrokeThickness", &S::StrokeThickness, &S::SetStrokeThickness, 1);
    p.Enumeration("StrokeCap", &S::StrokeCap, &S::SetStrokeCap, {"sgCapFlat", "sgCapRound"},
                  sgCapFlat);
    p.Enumeration("StrokeDash", &S::StrokeDash, &S::SetStrokeDash,
                  {"sgDashSolid", "sgDashDash", "sgDashDot", "sgDashDashDot", "sgDashDashDotDot",
                   "sgDashCustom"},
                  sgDashSolid);
    p.Enumeration("StrokeJoin", &S::StrokeJoin, &S::SetStrokeJoin,
                  {"sgJoinMiter", "sgJoinRound", "sgJoinBevel"}, sgJoinMiter);
    // Declared as constructed: a left button is written and comes back from a stream.
    p.Enumeration("ButtonAlign", &S::ButtonAlign, &S::SetButtonAlign,
                  {"sgButtonAlignLeft", "sgButtonAlignRight"}, sgButtonAlignRight);
    p.Boolean("ShowCaption", &S::ShowCaption, &S::SetShowCaption, true);
    p.Boolean("DisableShadowOnOSX", &S::DisableShadowOnOSX, &S::SetDisableShadowOnOSX, true);
    // A new one is not hit: that is its default.
    p.Boolean("HitTest", &TsgHudWindow::HitTest, &TsgHudWindow::SetHitTest, false);
}

DBI_PUBLISH(TsgLayerWindow) {}

DBI_PUBLISH(TsgBitmapStateButton) {
    using S = TsgBitmapStateButton;
    p.Object("Bitmap", &S::Bitmap, &S::SetBitmap);
    p.Object("BitmapHot", &S::BitmapHot, &S::SetBitmapHot);
    p.Object("BitmapDown", &S::BitmapDown, &S::SetBitmapDown);
    p.Object("BitmapDisabled", &S::BitmapDisabled, &S::SetBitmapDisabled);
}

// Window.

TsgWindow::TsgWindow(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetAutoTranslate(true);
    SetTextAlign(sgTextAlignNear);
    // Windows start with hit testing off.
    SetHitTest(false);
    SetWidth(200);
    SetHeight(200);
}

// Setting Resource to its own value applies nothing; the window applies its clone again itself.
void TsgWindow::Restyle() {
    // With no style clone there are no parts to change; ApplyStyle reads these fields whenever a
    // style is applied later, so nothing is lost.
    if (StyleClone())
        ApplyStyle();
}

void TsgWindow::SetShowCloseButton(bool Value) {
    // An unchanged value returns early, so setting the same value twice does not apply the style
    // again.
    if (Value == FShowCloseButton)
        return;
    FShowCloseButton = Value;
    Restyle();
}

void TsgWindow::SetShowSizeGrip(bool Value) {
    if (Value == FShowSizeGrip)
        return;
    FShowSizeGrip = Value;
    Restyle();
}

// The close button of the present clone takes the handler at once, not only with the next style.
void TsgWindow::SetOnCloseClick(const TNotifyEvent& V) {
    OnCloseClick = V;
    Restyle();
}

void TsgWindow::ApplyStyle() {
    TsgTextControl::ApplyStyle();
    // A close part that is not visual is left alone; a visual one follows ShowCloseButton.
    if (TsgObject* part = FindResource(u"close"); part && part->IsVisual()) {
        part->Visual()->SetVisible(FShowCloseButton);
        // Only a TsgCloseButton gets the window's handler, and only when one is set: its CloseForm
        // is switched off and it is given OnCloseClick. Without a handler the style's button keeps
        // its own settings.
        if (auto* close = dynamic_cast<TsgCloseButton*>(part); close && OnCloseClick) {
            close->SetCloseForm(false);
            close->OnCloseClick = OnCloseClick;
        }
    }
    // The size grip follows ShowSizeGrip in the same way; a style without a visual "sizegrip" part
    // is not touched.
    if (TsgObject* part = FindResource(u"sizegrip"); part && part->IsVisual())
        part->Visual()->SetVisible(FShowSizeGrip);
}

// HUD window.

TsgHudWindow::TsgHudWindow(TComponent* AOwner)
    : TsgWindow(AOwner), FFill(new TsgBrush(sgBrushSolid, 0xEACACACA)),
      FStroke(new TsgBrush(sgBrushSolid, 0x5B000000)) {
    // HUD windows show their caption in bold by default.
    Font()->SetStyle(sgFontBold);
    // Any change to either brush, for example a new colour, reaches BrushChanged and through it
    // Changed, so the clone picks up the new brush.
    FFill->OnChanged = TNotifyEvent::Bind<&TsgHudWindow::BrushChanged>(this);
    FStroke->OnChanged = TNotifyEvent::Bind<&TsgHudWindow::BrushChanged>(this);
}

TsgHudWindow::~TsgHudWindow() {
    BeforeDestruction();
    // The handlers are cleared before the brushes are deleted, so that nothing a brush raises
    // while it is going calls back into this window.
    FFill->OnChanged = {};
    FStroke->OnChanged = {};
    delete FFill;
    delete FStroke;
}

void TsgHudWindow::Changed() {
    // While the window is being read from a stream, changes are not applied to the style.
    if (!Loading())
        Restyle();
}

void TsgHudWindow::BrushChanged(TObject*) {
    Changed();
}

void TsgHudWindow::SetDisableShadowOnOSX(bool Value) {
    if (Value == FDisableShadowOnOSX)
        return;
    FDisableShadowOnOSX = Value;
    Restyle();
}

void TsgHudWindow::SetStrokeThickness(float Value) {
    if (Value == FStrokeThickness)
        return;
    FStrokeThickness = Value;
    Changed();
}

void TsgHudWindow::SetStrokeCap(TsgStrokeCap Value) {
    if (Value == FStrokeCap)
        return;
    FStrokeCap = Value;
    Changed();
}

void TsgHudWindow::SetStrokeDash(TsgStrokeDash Value) {
    if (Value == FStrokeDash)
        return;
    FStrokeDash = Value;
    Changed();
}

void TsgHudWindow::SetStrokeJoin(TsgStrokeJoin Value) {
    if (Value == FStrokeJoin)
        return;
    FStrokeJoin = Value;
    Changed();
}

void TsgHudWindow::SetButtonAlign(TsgCloseAlign Value) {
    if (Value == FCloseAlign)
        return;
    FCloseAlign = Value;
    Changed();
}

void TsgHudWindow::SetShowCaption(bool Value) {
    if (Value == FShowCaption)
        return;
    FShowCaption = Value;
    Changed();
}

void TsgHudWindow::ApplyStyle() {
    TsgWindow::ApplyStyle();
    // The stroke thickness sets the stroke's margins, the caption's height and the caption's
    // padding. For example t = 1 gives margins of 1 on every side, a caption 21 high, and padding
    // of 1 on the left, top and right.
    const float t = FStrokeThickness;
    // Shown and marked for the designer together: a hidden caption stays hidden there too.
    auto showWithCaption = [this](TsgVisualObject* part) {
        part->SetVisible(FShowCaption);
        part->SetDesignHide(!FShowCaption);
    };
    if (auto* close = dynamic_cast<TsgCloseButton*>(FindResource(u"close"))) {
        // Any value other than sgButtonAlignRight puts the close button on the left.
        close->SetAlign(FCloseAlign == sgButtonAlignRight ? vaRight : vaLeft);
        // Only a close button that TsgWindow::ApplyStyle left visible (ShowCloseButton on) follows
        // the caption; a hidden one stays hidden even when the caption is shown.
        if (close->Visible())
            showWithCaption(close);
    }
    // The shape receives the window's own fill brush, so the style's back shape is painted with
    // Fill.
    if (auto* back = dynamic_cast<TsgShape*>(FindResource(u"back")))
        back->SetFill(FFill);
    if (auto* stroke = dynamic_cast<TsgShape*>(FindResource(u"stroke"))) {
        stroke->SetStroke(FStroke);
        stroke->SetStrokeThickness(t);
        stroke->SetStrokeCap(FStrokeCap);
        stroke->SetStrokeDash(FStrokeDash);
        stroke->SetStrokeJoin(FStrokeJoin);
        // The margins equal the thickness, which pulls the stroke shape in by one stroke width on
        // each side.
        stroke->Margins()->SetRect({t, t, t, t});
    }
    if (TsgObject* caption = FindResource(u"caption"); caption && caption->IsVisual()) {
        TsgVisualObject* bar = caption->Visual();
        // The caption grows with the stroke, so the text area keeps a height of 20 below the
        // stroke's top edge.
        bar->SetHeight(t + 20);
        bar->Padding()->SetRect({t, t, t, 0});
        showWithCaption(bar);
    }
    if (TsgObject* text = FindResource(u"text"); text && text->IsVisual())
        showWithCaption(text->Visual());
}

// Bitmap state button.

TsgBitmapStateButton::TsgBitmapStateButton(TComponent* AOwner)
    : TsgCustomButton(AOwner), FBitmap(new TsgBitmap(1, 1)), FBitmapDown(new TsgBitmap(1, 1)),
      FBitmapHot(new TsgBitmap(1, 1)), FBitmapDisabled(new TsgBitmap(1, 1)) {
    SetWidth(64);
    SetHeight(64);
    // Changes to the normal bitmap are reported to BitmapChanged.
    FBitmap->OnChange = TNotifyEvent::Bind<&TsgBitmapStateButton::BitmapChanged>(this);
}

TsgBitmapStateButton::~TsgBitmapStateButton() {
    BeforeDestruction();
    FBitmap->OnChange = {};
    // All four bitmaps are owned by the button and are deleted with it.
    for (TsgBitmap* b : {FBitmap, FBitmapDown, FBitmapHot, FBitmapDisabled})
        delete b;
}

void TsgBitmapStateButton::CopyInto(TsgBitmap* Own, TsgBitmap* Value) {
    // A null value, or the button's own bitmap passed back in, leaves the bitmap as it is.
    // Otherwise the content is copied, so the button keeps ownership of its own four bitmaps.
    if (Value && Value != Own)
        Own->Assign(Value);
}

TsgBitmap* TsgBitmapStateButton::StateBitmap() {
    // Pressed takes precedence over hot, and hot over normal. When the button is disabled and a
    // disabled bitmap was given, that bitmap replaces all three.
    TsgBitmap* b = IsPressed() ? FBitmapDown : IsMouseOver() ? FBitmapHot : FBitmap;
    // A 1-pixel-wide bitmap is the empty one the button was made with.
    if (!AbsoluteEnabled() && FBitmapDisabled->Width() != 1)
        b = FBitmapDisabled;
    return b;
}

TsgRect TsgBitmapStateButton::StateBitmapRect() {
    TsgBitmap* b = StateBitmap();
    const TsgRect local = LocalRect();
    const TsgRect source{0, 0, static_cast<float>(b->Width()), static_cast<float>(b->Height())};
    TsgRect fitted = source;
    // When the fit returns a ratio above 1, the fitted rectangle is used.
    if (sgFitRect(fitted, local) > 1)
        return fitted;
    // Otherwise the bitmap keeps its own size and is centred in the button.
    TsgRect natural = source;
    return sgRectCenter(natural, local);
}

void TsgBitmapStateButton::Paint() {
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    TsgBitmap* b = StateBitmap();
    const TsgRect source{0, 0, static_cast<float>(b->Width()), static_cast<float>(b->Height())};
    // The whole state bitmap is drawn into the rectangle that StateBitmapRect chooses, at the
    // button's absolute opacity.
    canvas->DrawBitmap(b, source, StateBitmapRect(), AbsoluteOpacity());
}

void TsgBitmapStateButton::MouseEnter() {
    TsgCustomButton::MouseEnter();
    // Entering or leaving changes the hot state and so the bitmap shown, which calls for a
    // repaint.
    Repaint();
}

void TsgBitmapStateButton::MouseLeave() {
    TsgCustomButton::MouseLeave();
    Repaint();
}

void TsgBitmapStateButton::StartTriggerAnimation(TsgObject* AInstance, const AnsiString& ATrigger) {
    TsgCustomButton::StartTriggerAnimation(AInstance, ATrigger);
    // A trigger whose name contains "IsPressed" changes which bitmap StateBitmap picks, so the
    // button repaints.
    if (ATrigger.Pos("IsPressed") > 0)
        Repaint();
}
