/*
 * Implements buttons that show a glyph beside their caption, either a bitmap (TsgBitmapButton and
 * TsgToolButton) or vector path data (TsgPathButton and TsgToolPathButton). sgPlaceGlyph docks the
 * glyph part of the style clone on one side of the caption or centres it, with padding and
 * spacing. Each button re-applies its style when a glyph property changes while a clone exists.
 * The bitmap button also owns two colour animations for highlighting. It lends them to the clone's
 * text and background parts and takes them back before the clone is freed. Its pressed-bitmap
 * animations come from the style's "animpressedon" and "animpressedoff" parts.
 */
#include "scene/controls/Sg_controls_glyphbuttons.h"

#include "scene/core/Sg_ani_kinds.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_imagelist.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_path.h"

#include "platform/ui/Actions.h"

namespace {

// Both ends of each animation start at these same colours, so until other values are set a
// highlight changes no colour.
constexpr TsgColor kFontStartColor = 0xFF000000;
constexpr TsgColor kStrokeStartColor = 0xFF808080;
// Duration in seconds of both highlight colour animations.
constexpr float kHighlightSeconds = 0.2f;

// Names published for the path button's stroke cap, dash and join enumerations.
const std::vector<AnsiString> kCapNames = {"sgCapFlat", "sgCapRound"};
const std::vector<AnsiString> kDashNames = {"sgDashSolid",   "sgDashDash",       "sgDashDot",
                                            "sgDashDashDot", "sgDashDashDotDot", "sgDashCustom"};
const std::vector<AnsiString> kJoinNames = {"sgJoinMiter", "sgJoinRound", "sgJoinBevel"};

// Creates a child animation of the button, excluded from streaming, whose start and stop colours
// are equal.
TsgColorAnimation* MakeColorAnimation(TsgObject* Owner, const char* Name, TsgColor Color) {
    auto* ani = new TsgColorAnimation(Owner);
    ani->SetName(Name);
    ani->SetDuration(kHighlightSeconds);
    ani->SetStartValue(sgColorToStr(Color));
    ani->SetStopValue(sgColorToStr(Color));
    Owner->AddObject(ani);
    ani->SetStored(false);
    return ani;
}

// The colour a highlight animation shows at rest in the given state.
UnicodeString RestColor(TsgColorAnimation* A, bool Highlighted) {
    return Highlighted ? A->StopValue() : A->StartValue();
}

} // namespace

// Names published for the TsgButtonLayout property of every button here.
std::vector<AnsiString> SgButtonLayoutNames() {
    return {"sgGlyphLeft", "sgGlyphRight", "sgGlyphTop", "sgGlyphBottom", "sgGlyphCenter"};
}

bool sgBitmapIsEmpty(const TsgBitmap* Bitmap) {
    // A 1x1 bitmap, as the buttons create, counts as empty, as do null and any bitmap one unit
    // wide or high.
    return !Bitmap || Bitmap->Width() <= 1 || Bitmap->Height() <= 1;
}

// Docks Part on the side Layout names and sizes it along that axis only. The padding is p on the
// outer sides and c on the side facing the caption. With AddSpacing, as the bitmap button passes,
// the spacing adds to the padding: p 2 and Spacing 4 give 6 towards the caption. Without it, as
// the path button passes, the caption side gets the spacing alone.
void sgPlaceGlyph(TsgVisualObject* Part, TsgButtonLayout Layout, float Size, float Padding,
                  float Spacing, bool AddSpacing) {
    const float p = Padding;
    // The side towards the caption.
    const float c = AddSpacing ? p + Spacing : Spacing;
    switch (Layout) {
    case sgGlyphLeft:
        Part->SetAlign(vaLeft);
        Part->SetWidth(Size);
        Part->Padding()->SetRect({p, p, c, p});
        break;
    case sgGlyphRight:
        Part->SetAlign(vaRight);
        Part->SetWidth(Size);
        Part->Padding()->SetRect({c, p, p, p});
        break;
    case sgGlyphTop:
        Part->SetAlign(vaTop);
        Part->SetHeight(Size);
        Part->Padding()->SetRect({p, p, p, c});
        break;
    case sgGlyphBottom:
        Part->SetAlign(vaBottom);
        Part->SetHeight(Size);
        Part->Padding()->SetRect({p, c, p, p});
        break;
    case sgGlyphCenter: {
        Part->SetAlign(vaCenter);
        Part->SetWidth(Size);
        Part->SetHeight(Size);
        // Centred, the padding is uniform: the padding itself with AddSpacing, otherwise the
        // spacing alone.
        const float all = AddSpacing ? p : Spacing;
        Part->Padding()->SetRect({all, all, all, all});
        break;
    }
    }
}

DBI_PUBLISH(TsgBitmapButton) {
    using S = TsgBitmapButton;
    p.Object("Bitmap", &S::Bitmap, &S::SetBitmap);
    p.Object("BitmapPressed", &S::BitmapPressed, &S::SetBitmapPressed);
    p.Enumeration("BitmapLayout", &S::BitmapLayout, &S::SetBitmapLayout, SgButtonLayoutNames(),
                  sgGlyphLeft);
    p.Float("BitmapSpacing", &S::BitmapSpacing, &S::SetBitmapSpacing, 0);
    // Declared as a new object has it, so that any other value (0 too) is written.
    p.Float("BitmapSize", &S::BitmapSize, &S::SetBitmapSize, 32);
    p.Float("BitmapPadding", &S::BitmapPadding, &S::SetBitmapPadding, 0);
    p.Boolean("IsHighlighted", &S::IsHighlighted, &S::SetIsHighlighted, std::nullopt);
    // Published without a setter: the animation objects can be reached, but the button keeps
    // owning them.
    p.Object("AnimFontColor", &S::AnimFontColor, nullptr);
    p.Object("AnimStrokeColor", &S::AnimStrokeColor, nullptr);
}

DBI_PUBLISH(TsgToolButton) {
    using S = TsgToolButton;
    // The tool button declares the defaults its constructor sets: not focusable, glyph above the
    // caption.
    p.Boolean("CanFocused", &S::CanFocused, &S::SetCanFocused, false);
    p.Enumeration("BitmapLayout", &S::BitmapLayout, &S::SetBitmapLayout, SgButtonLayoutNames(),
                  sgGlyphTop);
}

DBI_PUBLISH(TsgPathButton) {
    using S = TsgPathButton;
    p.Object("Path", &S::Path, &S::SetPath);
    p.Enumeration("PathLayout", &S::PathLayout, &S::SetPathLayout, SgButtonLayoutNames(),
                  sgGlyphLeft);
    p.Float("PathSpacing", &S::PathSpacing, &S::SetPathSpacing, 0);
    // Declared as a new object has it, so that any other value (0 too) is written.
    p.Float("PathSize", &S::PathSize, &S::SetPathSize, 32);
    p.Float("PathPadding", &S::PathPadding, &S::SetPathPadding, 2);
    p.Object("PathFill", &S::PathFill, &S::SetPathFill);
    p.Object("PathStroke", &S::PathStroke, &S::SetPathStroke);
    p.Float("PathStrokeThickness", &S::PathStrokeThickness, &S::SetPathStrokeThickness, 1);
    p.Enumeration("PathStrokeCap", &S::PathStrokeCap, &S::SetPathStrokeCap, kCapNames, sgCapFlat);
    p.Enumeration("PathStrokeDash", &S::PathStrokeDash, &S::SetPathStrokeDash, kDashNames,
                  sgDashSolid);
    p.Enumeration("PathStrokeJoin", &S::PathStrokeJoin, &S::SetPathStrokeJoin, kJoinNames,
                  sgJoinMiter);
}

DBI_PUBLISH(TsgToolPathButton) {
    using S = TsgToolPathButton;
    p.Boolean("CanFocused", &S::CanFocused, &S::SetCanFocused, false);
    p.Enumeration("PathLayout", &S::PathLayout, &S::SetPathLayout, SgButtonLayoutNames(),
                  sgGlyphTop);
}

// Bitmap button.

TsgBitmapButton::TsgBitmapButton(TComponent* AOwner)
    : TsgCustomButton(AOwner), FBitmap(new TsgBitmap(1, 1)), FBitmapPressed(new TsgBitmap(1, 1)) {
    // A change of either bitmap repaints and re-applies the style through BitmapChanged.
    FBitmap->OnChange = TNotifyEvent::Bind<&TsgBitmapButton::BitmapChanged>(this);
    FBitmapPressed->OnChange = TNotifyEvent::Bind<&TsgBitmapButton::BitmapChanged>(this);
    FAnimFontColor = MakeColorAnimation(this, "AnimFontColor", kFontStartColor);
    FAnimStrokeColor = MakeColorAnimation(this, "AnimStrokeColor", kStrokeStartColor);
    SetWidth(50);
    SetHeight(60);
}

TsgBitmapButton::~TsgBitmapButton() {
    BeforeDestruction();
    // The handlers are unbound first so no change notice from the bitmaps calls back into the
    // button being destroyed.
    FBitmap->OnChange = {};
    FBitmapPressed->OnChange = {};
    delete FBitmap;
    delete FBitmapPressed;
}

bool TsgBitmapButton::DesignTime() {
    IsgScene* scene = Scene();
    // False when the button is not in a scene.
    return scene && scene->GetDesignTime();
}

void TsgBitmapButton::BitmapChanged(TObject*) {
    Repaint();
    if (StyleClone())
        ApplyStyle();
}

void TsgBitmapButton::SetBitmap(TsgBitmap* Value) {
    // Copies Value into the owned bitmap, then hands the pictures to the press animations.
    FBitmap->Assign(Value);
    AssignPressAnimations();
}

void TsgBitmapButton::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
    TsgCustomButton::ActionChange(Sender, CheckDefaults);
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    // Takes the action's image only when the button has no bitmap of its own (width 1 or less) and
    // the action is a TCustomAction in a list.
    if (!action || FBitmap->Width() > 1 || !action->ActionList())
        return;
    auto* images = dynamic_cast<TsgImageList*>(action->ActionList()->Images());
    TsgBitmap* picture = images ? images->GetBitmap(action->ImageIndex()) : nullptr;
    if (!picture)
        return;
    // The glyph size becomes the image list's width, for example 16 for 16-wide images.
    SetBitmapSize(float(images->Width()));
    SetBitmap(picture);
}

void TsgBitmapButton::SetBitmapPressed(TsgBitmap* Value) {
    FBitmapPressed->Assign(Value);
    AssignPressAnimations();
}

void TsgBitmapButton::SetBitmapLayout(TsgButtonLayout Value) {
    if (Value == FBitmapLayout)
        return;
    FBitmapLayout = Value;
    // Unlike spacing, size and padding, the layout re-applies the style even while loading.
    if (StyleClone())
        ApplyStyle();
}

void TsgBitmapButton::SetBitmapSpacing(float Value) {
    if (Value == FBitmapSpacing)
        return;
    FBitmapSpacing = Value;
    if (!Loading() && StyleClone())
        ApplyStyle();
}

void TsgBitmapButton::SetBitmapSize(float Value) {
    if (Value == FBitmapSize)
        return;
    FBitmapSize = Value;
    if (!Loading() && StyleClone())
        ApplyStyle();
}

void TsgBitmapButton::SetBitmapPadding(float Value) {
    if (Value == FBitmapPadding)
        return;
    FBitmapPadding = Value;
    if (!Loading() && StyleClone())
        ApplyStyle();
}

// Sets the colours straight to an animation's resting end without running it: the stop value when
// highlighted, the start value otherwise. The caption turns bold when highlighted.
void TsgBitmapButton::ShowHighlightColors() {
    if (TsgText* text = TextPart()) {
        text->Fill()->SetColor(RestColor(FAnimFontColor, FIsHighlighted));
        Font()->SetStyle(FIsHighlighted ? sgFontBold : sgFontRegular);
    }
    if (auto* background = dynamic_cast<TsgRectangle*>(FindResource(u"background")))
        background->Stroke()->SetColor(RestColor(FAnimStrokeColor, FIsHighlighted));
}

void TsgBitmapButton::SetIsHighlighted(bool Value) {
    if (Value == FIsHighlighted)
        return;
    FIsHighlighted = Value;
    // At design time or while loading the colours jump to their end.
    if (DesignTime() || Loading()) {
        ShowHighlightColors();
        return;
    }
    // Otherwise each animation is stopped with StopAtCurrent and restarted, running inverse when
    // the highlight is removed.
    for (TsgColorAnimation* ani : {FAnimFontColor, FAnimStrokeColor}) {
        ani->StopAtCurrent();
        ani->SetInverse(!Value);
        ani->Start();
    }
    // The bold style follows at once rather than animating.
    Font()->SetStyle(Value ? sgFontBold : sgFontRegular);
}

void TsgBitmapButton::TakeColorAnimationsHome() {
    // Moves back any animation that ApplyStyle lent to a part of the clone and marks it again as
    // not stored.
    for (TsgColorAnimation* ani : {FAnimFontColor, FAnimStrokeColor})
        if (ani->Parent() != this) {
            AddObject(ani);
            ani->SetStored(false);
        }
}

void TsgBitmapButton::ApplyResource() {
    // When a clone exists and a new style is needed, the animations are fetched back first so they
    // survive the old clone being replaced.
    if (StyleClone() && StyleNeeded())
        TakeColorAnimationsHome();
    TsgCustomButton::ApplyResource();
}

void TsgBitmapButton::FreeStyle() {
    // Whatever replaces the clone, the animations must not be freed with it.
    TakeColorAnimationsHome();
    // The press animations belong to the clone, so only the pointers are dropped.
    FAnimPressedOn = nullptr;
    FAnimPressedOff = nullptr;
    TsgCustomButton::FreeStyle();
}

void TsgBitmapButton::AssignPressAnimations() {
    // Skipped at design time; either animation may be missing from the style.
    if (DesignTime())
        return;
    if (FAnimPressedOn) {
        // Pressing animates from the normal bitmap to the pressed one, and releasing animates
        // back.
        FAnimPressedOn->SetStartValue(FBitmap);
        FAnimPressedOn->SetStopValue(FBitmapPressed);
        FAnimPressedOn->SetTrigger("IsPressed=true");
    }
    if (FAnimPressedOff) {
        FAnimPressedOff->SetStartValue(FBitmapPressed);
        FAnimPressedOff->SetStopValue(FBitmap);
        FAnimPressedOff->SetTrigger("IsPressed=false");
    }
}

void TsgBitmapButton::ApplyStyle() {
    TsgCustomButton::ApplyStyle();
    FAnimPressedOn = dynamic_cast<TsgBitmapAnimation*>(FindResource(u"animpressedon"));
    FAnimPressedOff = dynamic_cast<TsgBitmapAnimation*>(FindResource(u"animpressedoff"));
    if (auto* image = dynamic_cast<TsgImage*>(FindResource(u"image"))) {
        // The pressed bitmap is shown only when the style has a press animation and the button is
        // pressed.
        TsgBitmap* shown = FAnimPressedOn && IsPressed() ? FBitmapPressed : FBitmap;
        image->Bitmap()->Assign(shown);
        // An empty glyph takes the image out of alignment; otherwise it is docked by the layout
        // with spacing added to padding.
        if (sgBitmapIsEmpty(shown))
            image->SetAlign(vaNone);
        else
            sgPlaceGlyph(image, FBitmapLayout, FBitmapSize, FBitmapPadding, FBitmapSpacing, true);
    }
    const float p = FBitmapPadding;
    TsgObject* text = FindResource(u"text");
    if (TsgVisualObject* visual = text ? text->Visual() : nullptr)
        visual->Padding()->SetRect({p, p, p, p});
    const bool design = DesignTime();
    // At design time the animations stay with the button and only their target property name is
    // set.
    if (auto* textShape = dynamic_cast<TsgText*>(text)) {
        // Outside design time the font animation moves under the text part to drive its
        // Fill.Color, and the stroke animation under the background to drive Stroke.Color.
        if (!design && FAnimFontColor->Parent() != textShape)
            textShape->AddObject(FAnimFontColor);
        FAnimFontColor->SetPropertyName("Fill.Color");
    }
    if (auto* background = dynamic_cast<TsgRectangle*>(FindResource(u"background"))) {
        if (!design && FAnimStrokeColor->Parent() != background)
            background->AddObject(FAnimStrokeColor);
        FAnimStrokeColor->SetPropertyName("Stroke.Color");
    }
    // Colours and press animations are brought in line with the current state after the parts are
    // found.
    ShowHighlightColors();
    AssignPressAnimations();
}

TsgToolButton::TsgToolButton(TComponent* AOwner) : TsgBitmapButton(AOwner) {
    SetCanFocused(false);
    SetBitmapLayout(sgGlyphTop);
}

// Path button.

TsgPathButton::TsgPathButton(TComponent* AOwner)
    : TsgCustomButton(AOwner), FPath(new TsgPathData()),
      FFill(new TsgBrush(sgBrushSolid, 0xFFFFFFFF)),
      FStroke(new TsgBrush(sgBrushSolid, 0xFF000000)) {
    // The fill is white and the stroke black by default; changes of the path or either brush all
    // go through GlyphChanged.
    FPath->OnChanged = TNotifyEvent::Bind<&TsgPathButton::GlyphChanged>(this);
    FFill->OnChanged = TNotifyEvent::Bind<&TsgPathButton::GlyphChanged>(this);
    FStroke->OnChanged = TNotifyEvent::Bind<&TsgPathButton::GlyphChanged>(this);
    SetWidth(50);
    SetHeight(60);
}

TsgPathButton::~TsgPathButton() {
    BeforeDestruction();
    // The handlers are unbound before the owned objects are deleted.
    FPath->OnChanged = {};
    FFill->OnChanged = {};
    FStroke->OnChanged = {};
    delete FPath;
    delete FFill;
    delete FStroke;
}

void TsgPathButton::GlyphChanged(TObject*) {
    Repaint();
    if (StyleClone())
        ApplyStyle();
}

void TsgPathButton::SetPath(TsgPathData* Value) {
    // Copies Value; the button keeps its own path data, as the two brush setters keep their own
    // brushes.
    FPath->Assign(Value);
}

void TsgPathButton::SetPathFill(TsgBrush* Value) {
    FFill->Assign(Value);
}

void TsgPathButton::SetPathStroke(TsgBrush* Value) {
    FStroke->Assign(Value);
}

void TsgPathButton::SetPathLayout(TsgButtonLayout Value) {
    if (Value == FPathLayout)
        return;
    FPathLayout = Value;
    if (StyleClone())
        ApplyStyle();
}

// Shared by the numeric and stroke setters. An equal value does nothing, and a change re-applies
// the style unless loading or without a clone.
template <class V>
void TsgPathButton::Change(V& Field, V Value) {
    if (Value == Field)
        return;
    Field = Value;
    if (!Loading() && StyleClone())
        ApplyStyle();
}

void TsgPathButton::SetPathSize(float Value) {
    Change(FPathSize, Value);
}
void TsgPathButton::SetPathSpacing(float Value) {
    Change(FPathSpacing, Value);
}
void TsgPathButton::SetPathPadding(float Value) {
    Change(FPathPadding, Value);
}
void TsgPathButton::SetPathStrokeThickness(float Value) {
    Change(FStrokeThickness, Value);
}
void TsgPathButton::SetPathStrokeCap(TsgStrokeCap Value) {
    Change(FStrokeCap, Value);
}
void TsgPathButton::SetPathStrokeDash(TsgStrokeDash Value) {
    Change(FStrokeDash, Value);
}
void TsgPathButton::SetPathStrokeJoin(TsgStrokeJoin Value) {
    Change(FStrokeJoin, Value);
}

void TsgPathButton::ApplyStyle() {
    TsgCustomButton::ApplyStyle();
    // Copies all glyph and stroke settings into the clone's "path" part.
    if (auto* path = dynamic_cast<TsgPath*>(FindResource(u"path"))) {
        path->SetData(FPath);
        path->Fill()->Assign(FFill);
        path->Stroke()->Assign(FStroke);
        path->SetStrokeThickness(FStrokeThickness);
        path->SetStrokeCap(FStrokeCap);
        path->SetStrokeJoin(FStrokeJoin);
        path->SetStrokeDash(FStrokeDash);
    }
    const float p = FPathPadding;
    // The glyph is placed through the "pathowner" part. Its uniform padding is overwritten by
    // sgPlaceGlyph for a non-empty path, so with the default padding 2 and spacing 0 the caption
    // side gets 0.
    TsgObject* owner = FindResource(u"pathowner");
    if (TsgVisualObject* visual = owner ? owner->Visual() : nullptr) {
        visual->Padding()->SetRect({p, p, p, p});
        if (FPath->IsEmpty())
            visual->SetAlign(vaNone);
        else
            sgPlaceGlyph(visual, FPathLayout, FPathSize, p, FPathSpacing, false);
    }
    TsgObject* text = FindResource(u"text");
    if (TsgVisualObject* visual = text ? text->Visual() : nullptr)
        visual->Padding()->SetRect({p, p, p, p});
}

TsgToolPathButton::TsgToolPathButton(TComponent* AOwner) : TsgPathButton(AOwner) {
    SetCanFocused(false);
    SetPathLayout(sgGlyphTop);
}
