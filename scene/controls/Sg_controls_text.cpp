/*
 * Keeps the caption, font, fill and alignments of captioned controls and pushes them into whatever
 * style clone they wear. Each setter stores its value and forwards it to the clone's "text" part,
 * or repaints when there is none; font and fill changes reach that part through their bound
 * handlers, and ApplyStyle replays every stored value onto a fresh clone. The label adds word wrap
 * and an auto-size pass that measures the caption through the part.
 */
#include "scene/controls/Sg_controls_text.h"

#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_lang.h"
#include "scene/core/Sg_scene_resourceobjects.h"

std::vector<AnsiString> SgTextAlignNames() {
    return {"sgTextAlignCenter", "sgTextAlignNear", "sgTextAlignFar"};
}

// The base publishes nothing; its subclasses publish what they show.
DBI_PUBLISH(TsgTextControl) {}

// AutoTranslate and HitTest declare the values the constructor sets as defaults, so only a change
// from them is streamed.
DBI_PUBLISH(TsgLabel) {
    using S = TsgLabel;
    p.String("Text", &S::Text, &S::SetText);
    p.Object("Font", &S::Font, &S::SetFont);
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, SgTextAlignNames(), std::nullopt);
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, true);
    p.Boolean("WordWrap", &S::WordWrap, &S::SetWordWrap, true);
    p.Boolean("AutoSize", &S::AutoSize, &S::SetAutoSize, false);
    p.Boolean("HitTest", &S::HitTest, &S::SetHitTest, false);
    p.Object("BindingSource", &S::BindingSource, &S::SetBindingSource);
}

DBI_PUBLISH(TsgValueLabel) {
    using S = TsgValueLabel;
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, false);
    p.Boolean("WordWrap", &S::WordWrap, &S::SetWordWrap, false);
}

DBI_PUBLISH(TsgHudLabel) {}

TsgTextControl::TsgTextControl(TComponent* AOwner) : TsgControl(AOwner) {}

TsgTextControl::~TsgTextControl() {
    // The clone's parts are gone by the time the owned objects are, so nothing may notify.
    BeforeDestruction();
    if (FFont)
        FFont->OnChanged = {};
    if (FFontFill)
        FFontFill->OnChanged = {};
    delete FFont;
    delete FFontFill;
}

// Const so the const getter can create it; the handler is bound to this control, cast from const,
// so each later change of the font reaches FontChanged.
TsgFont* TsgTextControl::MakeFont() const {
    FFont = new TsgFont();
    FFont->OnChanged =
        TNotifyEvent::Bind<&TsgTextControl::FontChanged>(const_cast<TsgTextControl*>(this));
    return FFont;
}

TsgBrush* TsgTextControl::MakeFontFill() const {
    FFontFill = new TsgBrush(sgBrushSolid, 0xFF000000);
    FFontFill->OnChanged =
        TNotifyEvent::Bind<&TsgTextControl::FontFillChanged>(const_cast<TsgTextControl*>(this));
    return FFontFill;
}

// Looked up on each call, so it follows the current clone; nullptr before the style is cloned.
TsgText* TsgTextControl::TextPart() {
    return dynamic_cast<TsgText*>(FindResource(u"text"));
}

// The caption is stored first so ApplyStyle can replay it; a clone with no text part that is
// itself a TsgText takes it at its root.
void TsgTextControl::SetText(const UnicodeString& Value) {
    FText = Value;
    UpdateEffects();
    if (TsgText* part = TextPart())
        part->SetText(Value);
    else if (auto* root = dynamic_cast<TsgText*>(StyleClone()))
        root->SetText(Value);
    else
        Repaint();
}

void TsgTextControl::SetTextAlign(TsgTextAlign Value) {
    FTextAlign = Value;
    if (TsgText* part = TextPart())
        part->SetHorzTextAlign(Value);
    else
        Repaint();
}

void TsgTextControl::SetVertTextAlign(TsgTextAlign Value) {
    FVertTextAlign = Value;
    if (TsgText* part = TextPart())
        part->SetVertTextAlign(Value);
    else
        Repaint();
}

void TsgTextControl::FontChanged(TObject*) {
    if (TsgText* part = TextPart())
        part->SetFont(Font());
}

void TsgTextControl::FontFillChanged(TObject*) {
    if (TsgText* part = TextPart())
        part->Fill()->Assign(FontFill());
}

void TsgTextControl::ApplyStyle() {
    TsgControl::ApplyStyle();
    if (auto* foreground = dynamic_cast<TsgBrushObject*>(FindResource(u"foreground")))
        FontFill()->Assign(foreground->Brush());
    // The part may have been cloned after the fill last changed.
    FontFillChanged(this);
    SetText(FText);
    SetTextAlign(FTextAlign);
    SetVertTextAlign(FVertTextAlign);
    FontChanged(this);
    // At run time the translation replaces the stored caption through SetText; at design time the
    // caption stays as typed.
    if (AutoTranslate()) {
        const UnicodeString translated = Translate(FText);
        IsgScene* scene = Scene();
        if (scene && !scene->GetDesignTime())
            SetText(translated);
    }
}

TsgLabel::TsgLabel(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetAutoTranslate(true);
    SetHitTest(false);
    SetWidth(120);
    SetHeight(15);
}

// ApplyStyle's replay of the caption arrives here too; FApplying keeps that call from starting a
// nested ApplyStyle, and the outer one measures at its end.
void TsgLabel::SetText(const UnicodeString& Value) {
    const bool changed = Value != Text();
    TsgTextControl::SetText(Value);
    if (changed && FAutoSize && !FApplying)
        ApplyStyle();
}

void TsgLabel::SetWordWrap(bool Value) {
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    if (TsgText* part = TextPart())
        part->SetWordWrap(Value);
}

void TsgLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    // Turning it on measures at once when a clone exists; turning it off leaves the size and the
    // word wrap as they are.
    if (Value && StyleClone())
        ApplyStyle();
}

void TsgLabel::ApplyStyle() {
    FApplying = true;
    try {
        TsgTextControl::ApplyStyle();
    } catch (...) {
        // Cleared on both paths, so a throwing style does not leave later text changes unmeasured.
        FApplying = false;
        throw;
    }
    FApplying = false;
    TsgText* part = TextPart();
    if (!part)
        return;
    part->SetWordWrap(FWordWrap);
    if (!FAutoSize)
        return;
    // The part's alignment is set aside while it sizes itself to the unwrapped, near-aligned text;
    // the label takes that size and the alignment comes back.
    FWordWrap = false;
    part->SetWordWrap(false);
    part->SetVertTextAlign(sgTextAlignNear);
    part->SetHorzTextAlign(sgTextAlignNear);
    const TsgAlign align = part->Align();
    part->SetAlign(vaNone);
    part->SetAutoSize(true);
    SetWidth(part->Width());
    SetHeight(part->Height());
    part->SetAutoSize(false);
    part->SetAlign(align);
}

TsgValueLabel::TsgValueLabel(TComponent* AOwner) : TsgLabel(AOwner) {
    SetAutoTranslate(false);
    SetWordWrap(false);
}
