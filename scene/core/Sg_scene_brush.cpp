/*
 * Streams and implements the brush family. A brush's style selects which of its parts gives the
 * paint: a gradient, a bitmap, a link to a named brush resource, or a link to a visual object; a
 * solid colour covers the rest. Parts are made on first use, and each part's OnChanged is bound to
 * the brush's PartChanged. Streaming stores only the properties that belong to the current style.
 * The colour is stored only for a solid brush and only when it is off its default. Assign copies
 * the matching part with OnChanged cleared, then reports one change.
 */
#include "scene/core/Sg_scene_brush.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_resourceobjects.h"
#include "scene/core/Sg_scene_visual.h"

#include <algorithm>
#include <cstring>

// Hook that returns a style sheet's root object; while it is null, GetBrush skips the scene style
// and only uses the link's own FindResource.
TsgObject* (*sgStyleRootOf)(TsgResources* AStyle) = nullptr;

DBI_PUBLISH(TsgGradientPoint) {
    p.String("Color", &TsgGradientPoint::Color, &TsgGradientPoint::SetColor);
    p.Float("Offset", &TsgGradientPoint::Offset, &TsgGradientPoint::SetOffset);
}

DBI_PUBLISH(TsgGradientPoints) {}

DBI_PUBLISH(TsgGradient) {
    p.Object("Points", &TsgGradient::Points, &TsgGradient::SetPoints);
    p.Enumeration("Style", &TsgGradient::Style, &TsgGradient::SetStyle,
                  {"sgLinearGradient", "sgRadialGradient"}, std::nullopt);
    // Only the geometry of the current style is stored: start and stop positions for linear, the
    // transform for radial.
    auto linear = [](TPersistent& o) {
        return static_cast<TsgGradient&>(o).Style() == sgLinearGradient;
    };
    p.Object("StartPosition", &TsgGradient::StartPosition, &TsgGradient::SetStartPosition)
        .Stored(linear);
    p.Object("StopPosition", &TsgGradient::StopPosition, &TsgGradient::SetStopPosition)
        .Stored(linear);
    p.Object("RadialTransform", &TsgGradient::RadialTransform, &TsgGradient::SetRadialTransform)
        .Stored([](TPersistent& o) {
            return static_cast<TsgGradient&>(o).Style() == sgRadialGradient;
        });
}

DBI_PUBLISH(TsgBrushResource) {
    // The linked object is never stored, only its name; GetBrush finds the object again from the
    // name.
    p.Object("Resource", &TsgBrushResource::Resource, &TsgBrushResource::SetResource)
        .Stored([](TPersistent&) { return false; });
    p.String("ResourceName", &TsgBrushResource::ResourceName, &TsgBrushResource::SetResourceName);
}

DBI_PUBLISH(TsgBrushBitmap) {
    // The picture itself streams with the bitmap's own "PNG" property.
    p.Object("Bitmap", &TsgBrushBitmap::Bitmap, nullptr);
    p.Enumeration("WrapMode", &TsgBrushBitmap::WrapMode, &TsgBrushBitmap::SetWrapMode,
                  {"sgWrapTile", "sgWrapTileOriginal", "sgWrapTileStretch"}, std::nullopt);
}

DBI_PUBLISH(TsgVisual) {
    p.Object("VisualObject", &TsgVisual::VisualObject, &TsgVisual::SetVisualObject);
}

DBI_PUBLISH(TsgBrush) {
    // The colour counts as default against FDefaultColor, which Assign also copies, so a copied
    // brush streams against its source's default.
    p.String("Color", &TsgBrush::Color, &TsgBrush::SetColor).Stored([](TPersistent& o) {
        auto& b = static_cast<TsgBrush&>(o);
        return b.Style() == sgBrushSolid && b.SolidColor() != b.DefaultColor();
    });
    p.Object("Bitmap", &TsgBrush::Bitmap, &TsgBrush::SetBitmap).Stored([](TPersistent& o) {
        return static_cast<TsgBrush&>(o).Style() == sgBrushBitmap;
    });
    p.Enumeration("Style", &TsgBrush::Style, &TsgBrush::SetStyle,
                  {"sgBrushNone", "sgBrushSolid", "sgBrushGradient", "sgBrushBitmap",
                   "sgBrushResource", "sgBrushVisual"},
                  std::nullopt)
        .Stored([](TPersistent& o) {
            auto& b = static_cast<TsgBrush&>(o);
            return b.Style() != b.DefaultStyle();
        });
    p.Object("Gradient", &TsgBrush::Gradient, &TsgBrush::SetGradient).Stored([](TPersistent& o) {
        return static_cast<TsgBrush&>(o).Style() == sgBrushGradient;
    });
    p.Object("Resource", &TsgBrush::Resource, &TsgBrush::SetResource).Stored([](TPersistent& o) {
        return static_cast<TsgBrush&>(o).Style() == sgBrushResource;
    });
    p.Object("Visual", &TsgBrush::Visual, &TsgBrush::SetVisual).Stored([](TPersistent& o) {
        return static_cast<TsgBrush&>(o).Style() == sgBrushVisual;
    });
}

// Gradient points.

UnicodeString TsgGradientPoint::Color() const {
    return sgColorToStr(FColor);
}

void TsgGradientPoint::SetColor(const UnicodeString& Value) {
    FColor = sgStrToColor(Value);
}

void TsgGradientPoint::Assign(TPersistent* Source) {
    if (auto* point = dynamic_cast<TsgGradientPoint*>(Source)) {
        FColor = point->FColor;
        FOffset = point->FOffset;
        return;
    }
    TCollectionItem::Assign(Source);
}

TsgGradientPoints::TsgGradientPoints() : TCollection(TsgGradientPoint::StaticClassInfo()) {}

TsgGradientPoint* TsgGradientPoints::Points(int Index) const {
    return static_cast<TsgGradientPoint*>(Items(Index));
}

// Gradient.

TsgGradient::TsgGradient()
    : FPoints(new TsgGradientPoints()), FStartPosition(new TsgPosition({0, 0})),
      FStopPosition(new TsgPosition({0, 1})), FRadialTransform(new TsgTransform()) {
    // A new gradient has two points, at offsets 0 and 1.
    auto* first = static_cast<TsgGradientPoint*>(FPoints->Add());
    first->SetIntColor(0xFF000000);
    first->SetOffset(0);
    auto* second = static_cast<TsgGradientPoint*>(FPoints->Add());
    second->SetIntColor(0xFFFFFFFF);
    second->SetOffset(1);
    const auto changed = TNotifyEvent::Bind<&TsgGradient::PartChanged>(this);
    FStartPosition->OnChange = changed;
    FStopPosition->OnChange = changed;
    FRadialTransform->OnChanged = changed;
}

TsgGradient::~TsgGradient() {
    delete FStartPosition;
    delete FStopPosition;
    delete FRadialTransform;
    delete FPoints;
}

void TsgGradient::SetStyle(TsgGradientStyle Value) {
    if (Value != FStyle) {
        FStyle = Value;
        Change();
    }
}

// SetColor sets the first point's colour and SetColor1 the second's; each does nothing when that
// point does not exist.
void TsgGradient::SetColor(const UnicodeString& Value) {
    if (FPoints->Count() > 0)
        FPoints->Points(0)->SetColor(Value);
}

void TsgGradient::SetColor1(const UnicodeString& Value) {
    if (FPoints->Count() > 1)
        FPoints->Points(1)->SetColor(Value);
}

void TsgGradient::Change() {
    if (OnChanged)
        OnChanged(this);
}

// The points are read as ordered by rising offset: the first and last bound the range, and the
// loop keeps overwriting result, so the last pair starting at or below Offset decides. With points
// at 0, 0.5 and 1, Offset 0.75 ends with the pair (0.5, 1) at fraction (0.75 - 0.5) / 0.5 = 0.5.
TsgColor TsgGradient::InterpolateColor(float Offset) const {
    const int count = FPoints->Count();
    // Fewer than two points give colour 0.
    if (count < 2)
        return 0;
    // After clamping to 0..1, an offset before the first point or past the last takes that end
    // point's colour.
    Offset = std::clamp(Offset, 0.0f, 1.0f);
    if (Offset < FPoints->Points(0)->Offset())
        return FPoints->Points(0)->IntColor();
    if (Offset > FPoints->Points(count - 1)->Offset())
        return FPoints->Points(count - 1)->IntColor();
    TsgColor result = 0;
    for (int i = 0; i < count - 1; ++i) {
        const TsgGradientPoint* a = FPoints->Points(i);
        const TsgGradientPoint* b = FPoints->Points(i + 1);
        if (a->Offset() > Offset)
            continue;
        const float span = b->Offset() - a->Offset();
        // Two points at the same offset (span 0) give the first point's colour instead of dividing
        // by zero.
        result = span > 0 ? sgInterpolateColor(a->IntColor(), b->IntColor(),
                                               (Offset - a->Offset()) / span)
                          : a->IntColor();
    }
    return result;
}

void TsgGradient::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TsgGradient*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // OnChanged is cleared while copying and restored even if the copy throws, so the whole copy
    // raises one Change at the end.
    const TNotifyEvent saved = OnChanged;
    OnChanged = nullptr;
    try {
        // Canvases take their shapes' gradients at every paint: points already there are
        // overwritten rather than made anew.
        const int count = source->FPoints->Count();
        if (count == FPoints->Count()) {
            for (int i = 0; i < count; ++i)
                FPoints->Points(i)->Assign(source->FPoints->Points(i));
        } else {
            FPoints->Assign(source->FPoints);
        }
        FStyle = source->FStyle;
        // Only the geometry of the copied style is taken; the other style's positions or transform
        // keep their old values.
        if (FStyle == sgRadialGradient) {
            FRadialTransform->Assign(source->FRadialTransform);
        } else {
            FStopPosition->Assign(source->FStopPosition);
            FStartPosition->Assign(source->FStartPosition);
        }
    } catch (...) {
        OnChanged = saved;
        throw;
    }
    OnChanged = saved;
    Change();
}

// Brush resource link.

TsgBrushResource::~TsgBrushResource() {
    sgRelinkFreeNotify(FResource, nullptr, this);
}

void TsgBrushResource::SetResource(TsgBrushObject* Value) {
    if (Value == FResource)
        return;
    sgRelinkFreeNotify(FResource, Value, this);
    if (FResource)
        FResourceName = FResource->ResourceName();
}

void TsgBrushResource::SetResourceName(const UnicodeString& Value) {
    if (Value != FResourceName)
        FResourceName = Value;
}

// Once the linked brush object is freed, GetBrush looks it up by name again on its next call.
void TsgBrushResource::FreeNotify(TsgObject* AObject) {
    if (AObject == FResource)
        FResource = nullptr;
}

// Lookup order: the linked object, then, when a name is set, the scene style's root through
// sgStyleRootOf, then FindResource on this link. A brush object that is found is linked, so later
// calls take the first branch.
TsgBrush* TsgBrushResource::GetBrush() {
    if (FResource)
        return FResource->Brush();
    if (FResourceName.IsEmpty())
        return nullptr;
    TsgObject* found = nullptr;
    if (FParentObject)
        if (IsgScene* scene = FParentObject->Scene())
            if (TsgResources* style = scene->GetStyle(); style && sgStyleRootOf)
                if (TsgObject* root = sgStyleRootOf(style))
                    found = root->FindResource(FResourceName);
    // A style match that is not a brush object falls through to the link's own search.
    if (!dynamic_cast<TsgBrushObject*>(found))
        found = FindResource(FResourceName);
    if (auto* brushObject = dynamic_cast<TsgBrushObject*>(found))
        SetResource(brushObject);
    return FResource ? FResource->Brush() : nullptr;
}

void TsgBrushResource::Assign(TPersistent* Source) {
    if (auto* link = dynamic_cast<TsgBrushResource*>(Source)) {
        SetResource(link->FResource);
        SetResourceName(link->FResourceName);
        return;
    }
    TPersistent::Assign(Source);
}

// Bitmap brush.

TsgBrushBitmap::TsgBrushBitmap() : FBitmap(new TsgBitmap(1, 1)) {}

TsgBrushBitmap::~TsgBrushBitmap() {
    delete FBitmap;
}

void TsgBrushBitmap::SetWrapMode(TsgWrapMode Value) {
    if (Value != FWrapMode) {
        FWrapMode = Value;
        if (OnChanged)
            OnChanged(this);
    }
}

void TsgBrushBitmap::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TsgBrushBitmap*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FWrapMode = source->FWrapMode;
    // Pixels are copied row by row as 32-bit values. An empty source leaves this picture as it
    // was, but the wrap mode is still copied and OnChanged is still raised.
    const TsgBitmap& from = *source->FBitmap;
    if (!from.IsEmpty()) {
        FBitmap->SetSize(from.Width(), from.Height());
        for (int y = 0; y < from.Height(); ++y)
            std::memcpy(FBitmap->Scanline(y), from.Scanline(y),
                        sizeof(uint32_t) * size_t(from.Width()));
    }
    if (OnChanged)
        OnChanged(this);
}

// Visual link.

TsgVisual::~TsgVisual() {
    sgRelinkFreeNotify(FVisualObject, nullptr, this);
}

void TsgVisual::SetVisualObject(TsgVisualObject* Value) {
    if (Value == FVisualObject)
        return;
    sgRelinkFreeNotify(FVisualObject, Value, this);
    if (OnChanged)
        OnChanged(this);
}

// Only a freed object that is the linked visual clears the link.
void TsgVisual::FreeNotify(TsgObject* AObject) {
    if (AObject == FVisualObject)
        FVisualObject = nullptr;
}

void TsgVisual::Assign(TPersistent* Source) {
    if (auto* visual = dynamic_cast<TsgVisual*>(Source)) {
        SetVisualObject(visual->FVisualObject);
        return;
    }
    TPersistent::Assign(Source);
}

// Brush.

TsgBrush::TsgBrush(TsgBrushStyle ADefaultStyle, TsgColor ADefaultColor)
    : FColor(ADefaultColor), FStyle(ADefaultStyle), FDefaultStyle(ADefaultStyle),
      FDefaultColor(ADefaultColor) {}

// The parts are made on first use, already told to report their changes as the brush's own;
// the brush's own pointers change, its value does not.
TsgGradient* TsgBrush::MakeGradient() const {
    FGradient = new TsgGradient();
    FGradient->OnChanged = TNotifyEvent::Bind<&TsgBrush::PartChanged>(const_cast<TsgBrush*>(this));
    return FGradient;
}

TsgBrushBitmap* TsgBrush::MakeBitmap() const {
    FBitmap = new TsgBrushBitmap();
    FBitmap->OnChanged = TNotifyEvent::Bind<&TsgBrush::PartChanged>(const_cast<TsgBrush*>(this));
    return FBitmap;
}

TsgBrushResource* TsgBrush::MakeResource() const {
    FResource = new TsgBrushResource();
    FResource->OnChanged = TNotifyEvent::Bind<&TsgBrush::PartChanged>(const_cast<TsgBrush*>(this));
    // Only the resource part gets the parent object, because GetBrush reaches the scene through
    // it.
    FResource->SetParentObject(FParentObject);
    return FResource;
}

TsgVisual* TsgBrush::MakeVisual() const {
    FVisual = new TsgVisual();
    FVisual->OnChanged = TNotifyEvent::Bind<&TsgBrush::PartChanged>(const_cast<TsgBrush*>(this));
    return FVisual;
}

TsgBrush::~TsgBrush() {
    delete FGradient;
    delete FVisual;
    delete FResource;
    delete FBitmap;
}

void TsgBrush::Changed() {
    if (OnChanged)
        OnChanged(this);
}

void TsgBrush::SetStyle(TsgBrushStyle Value) {
    if (Value != FStyle) {
        FStyle = Value;
        Changed();
    }
}

TsgColor TsgBrush::GetSolidColor() {
    // Resource brushes that name each other in a ring would recurse without end; the chain is
    // followed only so far.
    static int depth = 0;
    // depth is one counter shared by all brushes: a chain of resource brushes is followed at most
    // 16 steps, and then the brush reached returns its own FColor. The brush != this check stops a
    // brush that names itself at once.
    if (FStyle == sgBrushResource && depth < 16)
        if (TsgBrush* brush = Resource()->GetBrush(); brush && brush != this) {
            ++depth;
            const TsgColor c = brush->GetSolidColor();
            --depth;
            return c;
        }
    return FColor;
}

void TsgBrush::SetSolidColor(TsgColor Value) {
    if (Value != FColor) {
        FColor = Value;
        Changed();
    }
}

UnicodeString TsgBrush::Color() const {
    return sgColorToStr(FColor);
}

// The solid colour is always updated; a gradient brush also gives the colour to its first gradient
// point.
void TsgBrush::SetColor(const UnicodeString& Value) {
    SetSolidColor(sgStrToColor(Value));
    if (FStyle == sgBrushGradient)
        Gradient()->SetColor(Value);
}

// Only an existing resource part is updated here; one made later gets FParentObject in
// MakeResource.
void TsgBrush::SetParentObject(TsgObject* Value) {
    FParentObject = Value;
    if (FResource)
        FResource->SetParentObject(Value);
}

void TsgBrush::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TsgBrush*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    const TNotifyEvent saved = OnChanged;
    OnChanged = nullptr;
    try {
        // The defaults are copied too, so the copy decides what to store against the same defaults
        // as its source.
        FDefaultStyle = source->FDefaultStyle;
        FDefaultColor = source->FDefaultColor;
        // For a resource source, GetSolidColor follows the link, so the copy takes the named
        // brush's colour.
        FColor = source->GetSolidColor();
        FStyle = source->FStyle;
        // Only the part for the source's style is copied; this brush's other parts keep their
        // values.
        switch (FStyle) {
        case sgBrushGradient:
            Gradient()->Assign(source->Gradient());
            break;
        case sgBrushBitmap:
            Bitmap()->Assign(source->Bitmap());
            break;
        case sgBrushResource:
            Resource()->Assign(source->Resource());
            break;
        case sgBrushVisual:
            Visual()->Assign(source->Visual());
            break;
        default:
            break;
        }
    } catch (...) {
        OnChanged = saved;
        throw;
    }
    // The listener comes back before Changed, so it hears a single change for the whole copy.
    OnChanged = saved;
    Changed();
}
