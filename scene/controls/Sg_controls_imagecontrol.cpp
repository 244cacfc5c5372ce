/*
 * Implements an image well whose value is its own bitmap. Each change notice of that bitmap is
 * rendered, scaled to fit, into the style's "image" part and then raises OnChange. The bitmap
 * changes by assignment, by a file chosen in an open dialog on click, by a dropped picture file or
 * a dragged scene image, or through SetData. The dialog filter and the drop check both use the
 * file types of the default filter class.
 */
#include "scene/controls/Sg_controls_imagecontrol.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_filter.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/ui/Dialogs.h"

#include <cmath>
#include <filesystem>

namespace {

UnicodeString FilterFileTypes() {
    // Empty when there is no default filter class or it offers no file types.
    return DefaultFilterClass && DefaultFilterClass->GetFileTypes
               ? DefaultFilterClass->GetFileTypes()
               : UnicodeString();
}

// A file the image filter lists: it exists and its extension occurs in the filter's types.
bool IsPictureFile(const UnicodeString& FileName) {
    // With ec, a missing or unreadable path answers false instead of throwing.
    std::error_code ec;
    const std::filesystem::path path(FileName.ToUtf8());
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    const std::string ext = path.extension().string();
    if (ext.empty())
        return false;
    // The extension is matched as a substring of the lowercased type list, so case is ignored.
    return FilterFileTypes().LowerCase().Pos(UnicodeString::FromUtf8(ext).LowerCase()) > 0;
}

} // namespace

DBI_PUBLISH(TsgImageControl) {
    using S = TsgImageControl;
    p.Object("Bitmap", &S::Bitmap, &S::SetBitmap);
    p.Boolean("CanFocused", &S::CanFocused, &S::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &S::DisableFocusEffect, &S::SetDisableFocusEffect, false);
    p.Integer("TabOrder", &S::TabOrder, &S::SetTabOrder, -1);
    p.Event("OnChange", &S::OnChange);
}

TsgImageControl::TsgImageControl(TComponent* AOwner)
    : TsgControl(AOwner), FBitmap(new TsgBitmap(1, 1)) {
    SetCanFocused(true);
    // Every change of the bitmap goes through DoBitmapChanged.
    FBitmap->OnChange = TNotifyEvent::Bind<&TsgImageControl::DoBitmapChanged>(this);
}

TsgImageControl::~TsgImageControl() {
    BeforeDestruction();
    FBitmap->OnChange = {};
    delete FBitmap;
}

void TsgImageControl::SetBitmap(TsgBitmap* Value) {
    // Copies Value into the owned bitmap.
    FBitmap->Assign(Value);
}

void TsgImageControl::ApplyStyle() {
    TsgControl::ApplyStyle();
    FImage = dynamic_cast<TsgImage*>(FindResource(u"image"));
    // A fresh clone receives the bitmap unscaled; later changes are fitted by DoBitmapChanged.
    if (FImage)
        FImage->Bitmap()->Assign(FBitmap);
}

void TsgImageControl::DoBitmapChanged(TObject*) {
    if (FImage) {
        TsgRect fitted{0, 0, float(FBitmap->Width()), float(FBitmap->Height())};
        sgFitRect(fitted, TsgRect{0, 0, FImage->Width(), FImage->Height()});
        const TsgRect source{0, 0, float(FBitmap->Width()), float(FBitmap->Height())};
        // Round to the even neighbour on halves, the default rounding mode.
        const int w = int(std::nearbyint(fitted.Right - fitted.Left));
        const int h = int(std::nearbyint(fitted.Bottom - fitted.Top));
        TsgBitmap* target = FImage->Bitmap();
        target->SetSize(w, h);
        // The target is resized and cleared, then the whole source is drawn into the whole target
        // at opacity 1.
        target->Clear(0);
        // Drawing is skipped without a canvas or when the scene cannot begin, but the target still
        // reports a change.
        if (TsgCanvas* canvas = target->Canvas(); canvas && canvas->BeginScene()) {
            canvas->DrawBitmap(FBitmap, source,
                               TsgRect{0, 0, float(target->Width()), float(target->Height())}, 1);
            canvas->EndScene();
        }
        target->BitmapChanged();
        FImage->Repaint();
    }
    // OnChange fires even when the style has no image part.
    if (OnChange)
        OnChange(this);
}

void TsgImageControl::Click() {
    TsgControl::Click();
    TOpenDialog dialog;
    dialog.Filter = FilterFileTypes();
    // The bitmap loads only when the dialog is confirmed.
    if (dialog.Execute())
        FBitmap->LoadFromFile(dialog.FileName);
}

void TsgImageControl::DragOver(const TsgDragObject& Data, const TsgPoint& Point, bool& Accept) {
    TsgControl::DragOver(Data, Point, Accept);
    // Only the first dropped file is checked; without files, a drag is accepted only from a
    // TsgImage. The base's verdict is overwritten either way.
    if (!Data.Files.empty())
        Accept = IsPictureFile(Data.Files.front());
    else
        Accept = dynamic_cast<TsgImage*>(Data.Source) != nullptr;
}

void TsgImageControl::DragDrop(const TsgDragObject& Data, const TsgPoint& Point) {
    TsgControl::DragDrop(Data, Point);
    // A dragged scene image takes precedence over files.
    if (auto* image = dynamic_cast<TsgImage*>(Data.Source))
        FBitmap->Assign(image->Bitmap());
    else if (!Data.Files.empty())
        FBitmap->LoadFromFile(Data.Files.front());
}

TsgVariant TsgImageControl::GetData() {
    return ObjectToVariant(FBitmap);
}

void TsgImageControl::SetData(const TsgVariant& Value) {
    if (VarIsObject(Value)) {
        // An object that is not a TPersistent is ignored; any other value is taken as a file name.
        if (auto* source = dynamic_cast<TPersistent*>(VariantToObject(Value)))
            FBitmap->Assign(source);
        return;
    }
    FBitmap->LoadFromFile(Value);
}
