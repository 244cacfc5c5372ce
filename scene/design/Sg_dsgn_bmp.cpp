/*
 * Runs the picture editor window. The picture is held in FBitmap and drawn into the Preview paint
 * box at the scale read from trackScale; it is replaced by loading a file, pasting from the
 * clipboard, clearing or resizing. UpdatePicture follows each such change and each change of
 * scale, resetting FSourceRect and the preview bounds that PreviewPaint and Button4Click draw
 * from. A crop frame (FCropRect) lives in preview coordinates: FOldScale lets trackScaleChange
 * rescale it, and AssignToBitmap divides it back by the scale to copy out only the framed pixels.
 * sgEditBitmap wraps one modal session, copying a bitmap in and, on OK, the result out.
 */
#include "scene/design/Sg_dsgn_bmp.h"

#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_controls_track.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_selection.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_filter.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_msgpopup.h"
#include "scene/design/Sg_dsgn_form.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cmath>

// Points at the editor of the running modal session; sgEditBitmap and the brush designer's bitmap
// button set it and reset it to null afterwards.
TsgBitmapEditor* sgBitmapEditor = nullptr;

// Names each layout field and event handler; the constructor expects the fields to be filled once
// the layout is read.
DBI_PUBLISH(TsgBitmapEditor) {
    using F = TsgBitmapEditor;
    p.Field<&F::sgScene1>("sgScene1");
    p.Field<&F::Root1>("Root1");
    p.Field<&F::Button1>("Button1");
    p.Field<&F::btnSave>("btnSave");
    p.Field<&F::btnOk>("btnOk");
    p.Field<&F::Button2>("Button2");
    p.Field<&F::btnPaste>("btnPaste");
    p.Field<&F::editControl>("editControl");
    p.Field<&F::Button3>("Button3");
    p.Field<&F::cropButton>("cropButton");
    p.Field<&F::labelScale>("labelScale");
    p.Field<&F::trackScale>("trackScale");
    p.Field<&F::btnFit>("btnFit");
    p.Field<&F::btnOriginal>("btnOriginal");
    p.Field<&F::btnResize>("btnResize");
    p.Field<&F::ScrollBox1>("ScrollBox1");
    p.Field<&F::Preview>("Preview");
    p.Field<&F::resizeLayout>("resizeLayout");
    p.Field<&F::newWidth>("newWidth");
    p.Field<&F::newHeight>("newHeight");
    p.Field<&F::Button4>("Button4");
    p.Field<&F::Button5>("Button5");
    p.Method<&F::Button1Click>("Button1Click");
    p.Method<&F::btnSaveClick>("btnSaveClick");
    p.Method<&F::btnPasteClick>("btnPasteClick");
    p.Method<&F::Button3Click>("Button3Click");
    p.Method<&F::cropButtonClick>("cropButtonClick");
    p.Method<&F::trackScaleChange>("trackScaleChange");
    p.Method<&F::trackScaleMouseDown>("trackScaleMouseDown");
    p.Method<&F::btnFitClick>("btnFitClick");
    p.Method<&F::btnOriginalClick>("btnOriginalClick");
    p.Method<&F::btnResizeClick>("btnResizeClick");
    p.Method<&F::PreviewPaint>("PreviewPaint");
    p.Method<&F::newWidthChange>("newWidthChange");
    p.Method<&F::newHeightChange>("newHeightChange");
    p.Method<&F::Button4Click>("Button4Click");
    p.Method<&F::Button5Click>("Button5Click");
}

namespace {

// Duration given to both slide animations of the resize panel.
constexpr float kSlideTime = 0.3f;

// A null object is skipped, so callers need no check of their own.
void Enable(TsgVisualObject* O, bool Value) {
    if (O)
        O->SetEnabled(Value);
}

} // namespace

TsgBitmapEditor::TsgBitmapEditor(TComponent*) {
    sgReadDesignForm(*this, "TSGBITMAPEDITOR");
    // Every handler dereferences these components without a check, so an incomplete layout is
    // refused here rather than failing on the first click.
    if (!Preview || !ScrollBox1 || !trackScale || !editControl || !btnOk || !resizeLayout ||
        !newWidth || !newHeight || !cropButton || !labelScale)
        throw EReadError(AnsiString("The layout TSGBITMAPEDITOR lacks a component"));
    // Runs only after the layout is read, since it hides resizeLayout and sizes Preview through
    // UpdatePicture.
    FormCreate(this);
}

TsgBitmapEditor::~TsgBitmapEditor() {
    // RemoveCrop checks Preview and cropButton for null before touching them.
    RemoveCrop();
}

void TsgBitmapEditor::FormCreate(TObject*) {
    resizeLayout->SetVisible(false);
    // FBitmap is set from here on; its width of 1 is what AssignFromBitmap takes as no picture.
    FBitmap = std::make_unique<TsgBitmap>(1, 1);
    // Gives trackScaleChange a nonzero divisor before any crop frame has recorded its own scale.
    FOldScale = 1;
    UpdatePicture();
}

float TsgBitmapEditor::Scale() const {
    // The track bar alone holds the scale; preview sizes are picture pixels times it, so a 200 px
    // wide picture at 1.5 shows 300 px wide.
    return trackScale->Value();
}

void TsgBitmapEditor::UpdatePicture() {
    const float s = Scale();
    // FSourceRect always spans the whole picture; PreviewPaint and Button4Click both draw from it.
    FSourceRect = TsgRect{0, 0, float(FBitmap->Width()), float(FBitmap->Height())};
    Preview->SetBounds(0, 0, FBitmap->Width() * s, FBitmap->Height() * s);
    // Realign lets the scroll box take in the preview's new size.
    ScrollBox1->Realign();
    Preview->Repaint();
}

void TsgBitmapEditor::AssignFromBitmap(TsgBitmap* Bitmap) {
    // A picture handed in has no file, so the save dialog then opens with no name.
    FFileName = UnicodeString();
    if (Bitmap)
        FBitmap->Assign(Bitmap);
    UpdatePicture();
    // Only the width is tested: a 1×1 or 1×N bitmap leaves editControl and btnOk as they were.
    if (Bitmap && Bitmap->Width() > 1) {
        Enable(editControl, true);
        Enable(btnOk, true);
    }
}

void TsgBitmapEditor::AssignToBitmap(TsgBitmap* Bitmap) {
    if (!Bitmap)
        return;
    // A frame of positive size crops; otherwise the whole picture is copied out.
    if (FCropRect && FCropRect->Width() > 0 && FCropRect->Height() > 0) {
        const float s = Scale();
        const float x = FCropRect->Position()->X(), y = FCropRect->Position()->Y();
        // Dividing by the scale maps preview coordinates back to picture pixels: a frame at x 40,
        // 160 wide, at scale 2 covers picture columns 20 to 100.
        const TsgRect r{x / s, y / s, (x + FCropRect->Width()) / s, (y + FCropRect->Height()) / s};
        // The frame keeps within the preview; the rounding of the scale may still reach one
        // pixel past the picture, which is left out.
        const int left = std::clamp(int(r.Left), 0, FBitmap->Width());
        const int top = std::clamp(int(r.Top), 0, FBitmap->Height());
        // At least one pixel, and no more than remains right of left: a 100 px picture with left
        // 20 and a frame 81 wide gives 80.
        const int width = std::clamp(int(r.Right - r.Left), 1, FBitmap->Width() - left);
        const int height = std::clamp(int(r.Bottom - r.Top), 1, FBitmap->Height() - top);
        if (width <= 0 || height <= 0)
            return;
        Bitmap->SetSize(width, height);
        for (int i = 0; i < height; ++i)
            std::copy_n(FBitmap->Scanline(i + top) + left, width, Bitmap->Scanline(i));
        Bitmap->BitmapChanged();
        return;
    }
    Bitmap->Assign(FBitmap.get());
}

void TsgBitmapEditor::PictureTaken() {
    UpdatePicture();
    Enable(editControl, true);
    Enable(btnOk, true);
}

bool TsgBitmapEditor::LoadPicture(const UnicodeString& AFileName) {
    // On false, FFileName keeps its old value and the controls are not enabled.
    if (!FBitmap->LoadFromFile(AFileName))
        return false;
    // The remembered name seeds the save dialog.
    FFileName = AFileName;
    PictureTaken();
    return true;
}

bool TsgBitmapEditor::SavePicture(const UnicodeString& AFileName) {
    return FBitmap->SaveToFile(AFileName);
}

void TsgBitmapEditor::Button1Click(TObject*) {
    TOpenDialog dialog;
    // With no DefaultFilterClass the filter is only the caption "Images|" with no pattern after
    // it.
    dialog.Filter = UnicodeString(u"Images|") +
                    (DefaultFilterClass ? DefaultFilterClass->GetFileTypes() : UnicodeString());
    if (!dialog.Execute())
        return;
    // reason stays empty when LoadPicture just returns false; only Exception is caught, anything
    // else passes on.
    UnicodeString reason;
    try {
        if (LoadPicture(dialog.FileName))
            return;
    } catch (const Exception& e) {
        reason = e.Message();
    }
    // Reached both on a false answer and on a caught Exception.
    ShowFailure(u"Load failed", u"The picture could not be read from " + dialog.FileName, reason);
}

void TsgBitmapEditor::btnSaveClick(TObject*) {
    TSaveDialog dialog;
    dialog.DefaultExt = u"png";
    dialog.Filter = u"PNG Image|*.png|JPEG Image|*.jpeg|BMP Image|*.bmp";
    // Empty after AssignFromBitmap; a paste keeps the earlier file's name.
    dialog.FileName = FFileName;
    if (!dialog.Execute())
        return;
    UnicodeString reason;
    try {
        if (SavePicture(dialog.FileName))
            return;
    } catch (const Exception& e) {
        reason = e.Message();
    }
    ShowFailure(u"Save failed", u"The picture could not be written to " + dialog.FileName, reason);
}

// Shown in the editor's own window: whoever chose the file is looking there, not at a terminal.
void TsgBitmapEditor::ShowFailure(const UnicodeString& Caption, const UnicodeString& Text,
                                  const UnicodeString& Reason) {
    // A reason follows the text after a colon on its own line, e.g. "The picture could not be
    // written to a.png:" then the message.
    MessagePopup(Caption, Reason.IsEmpty() ? Text : Text + u":\n" + Reason, sgMessageError,
                 sgButtons({sgButtonOK}), sgScene1);
}

void TsgBitmapEditor::btnPasteClick(TObject*) {
    // A clipboard without a picture, or with one that cannot be read, leaves the picture alone.
    const std::unique_ptr<gfx::Bitmap> taken = Clipboard()->AsBitmap();
    // Nothing is pasted when the clipboard yields no bitmap.
    if (!taken)
        return;
    const int w = taken->GetWidth(), h = taken->GetHeight();
    // Both keep premultiplied words, rows without gaps.
    taken->Flush();
    FBitmap->SetSize(w, h);
    // Row y starts y*w words into Scan0: at width 64, row 3 starts at word 192.
    for (int y = 0; y < h; ++y)
        std::copy_n(taken->Scan0() + size_t(y) * w, w, FBitmap->Scanline(y));
    FBitmap->BitmapChanged();
    PictureTaken();
}

void TsgBitmapEditor::RemoveCrop() {
    if (!FCropRect)
        return;
    // The field is cleared before Free, so anything reached while the frame is freed finds no
    // frame.
    TsgSelection* crop = FCropRect;
    FCropRect = nullptr;
    crop->Free();
    if (Preview)
        Preview->Repaint();
    if (cropButton)
        cropButton->SetText(u"Crop");
}

// Clears to a 1×1 picture at scale 1 with editing off; OK stays enabled so the cleared picture can
// be taken.
void TsgBitmapEditor::Button3Click(TObject*) {
    Enable(editControl, false);
    Enable(btnOk, true);
    RemoveCrop();
    trackScale->SetValue(1);
    FBitmap->SetSize(1, 1);
    UpdatePicture();
}

void TsgBitmapEditor::cropButtonClick(TObject*) {
    // A second click takes the frame away again.
    if (FCropRect) {
        RemoveCrop();
        return;
    }
    // The picture is fitted first, and Scale is read after, so the frame is laid out at the fitted
    // scale.
    btnFitClick(this);
    const float s = Scale();
    const float w = float(FBitmap->Width()), h = float(FBitmap->Height());
    FCropRect = new TsgSelection(this);
    FCropRect->SetParentBounds(true);
    Preview->AddObject(FCropRect);
    // Insets the frame 10% on each side: a 500×300 picture at scale 0.5 gives x 25, y 15, 200
    // wide, 120 high.
    FCropRect->SetBounds(std::trunc(0.1f * w * s), std::trunc(0.1f * h * s), 0.8f * w * s,
                         std::trunc(0.8f * h * s));
    // The scale the frame's bounds were set at, which trackScaleChange divides by.
    FOldScale = s;
    cropButton->SetText(u"Full");
}

void TsgBitmapEditor::trackScaleChange(TObject*) {
    // Nothing is done while FBitmap is null.
    if (!FBitmap)
        return;
    const float s = Scale();
    UpdatePicture();
    if (FCropRect && FOldScale > 0) {
        // Keeps the frame over the same picture pixels: going from 0.5 to 1 gives k 2, so a frame
        // at x 50, 100 wide moves to x 100, 200 wide.
        const float k = s / FOldScale;
        FCropRect->SetBounds(FCropRect->Position()->X() * k, FCropRect->Position()->Y() * k,
                             FCropRect->Width() * k, FCropRect->Height() * k);
    }
    FOldScale = s;
    // Rounded to a whole percent: a scale of 1.234 shows "Scale: 123%".
    labelScale->SetText(u"Scale: " + IntToStr(int64_t(std::nearbyint(s * 100))) + u"%");
}

void TsgBitmapEditor::trackScaleMouseDown(TObject*, TMouseButton, TShiftState Shift, float, float) {
    // A double click on the track resets the scale to 1.
    if (Shift.Contains(ssDouble))
        trackScale->SetValue(1);
}

void TsgBitmapEditor::btnFitClick(TObject*) {
    TsgRect r{0, 0, float(FBitmap->Width()), float(FBitmap->Height())};
    // The scale becomes the inverse of sgFitRect's answer; a zero or negative answer leaves the
    // scale alone.
    const float f = sgFitRect(r, ScrollBox1->LocalRect());
    if (f > 0)
        trackScale->SetValue(1 / f);
}

void TsgBitmapEditor::btnOriginalClick(TObject*) {
    trackScale->SetValue(1);
}

void TsgBitmapEditor::SlidePanel(bool In) {
    // The panel's own height above the top hides it wholly: 80 high gives y -80.
    const float out = -resizeLayout->Height();
    // An editor that is not on screen moves its panel at once.
    const bool animate = Visible();
    if (In) {
        // Placed above before it is shown, so it slides down from out of view.
        resizeLayout->Position()->SetY(out);
        resizeLayout->SetVisible(true);
        if (animate)
            resizeLayout->AnimateFloat("Position.Y", 0, kSlideTime);
        else
            resizeLayout->Position()->SetY(0);
        return;
    }
    if (animate)
        resizeLayout->AnimateFloatWait("Position.Y", out, kSlideTime);
    // Set whether or not it animated, so a hidden panel always ends fully up.
    resizeLayout->Position()->SetY(out);
    resizeLayout->SetVisible(false);
}

void TsgBitmapEditor::btnResizeClick(TObject*) {
    // The boxes open at the current size, so typing in one proposes the other from the true
    // aspect.
    newWidth->SetValue(float(FBitmap->Width()));
    newHeight->SetValue(float(FBitmap->Height()));
    SlidePanel(true);
}

// Each box proposes the other's size for the same aspect. Setting a box's value raises no
// change of its own, so the proposal does not come back to the box being typed in; the boxes
// keep the proposal within their range.
void TsgBitmapEditor::newWidthChange(TObject*) {
    // A width under 1 would divide by zero, so no proposal is made.
    if (!FBitmap || FBitmap->Width() < 1)
        return;
    // Worked in double, then rounded: a 400×300 picture with 200 typed as width proposes a height
    // of 150.
    newHeight->SetValue(
        float(std::nearbyint(double(FBitmap->Height()) / FBitmap->Width() * newWidth->Value())));
}

void TsgBitmapEditor::newHeightChange(TObject*) {
    // Mirrors newWidthChange: a 400×300 picture with 150 typed as height proposes a width of 200.
    if (!FBitmap || FBitmap->Height() < 1)
        return;
    newWidth->SetValue(
        float(std::nearbyint(double(FBitmap->Width()) / FBitmap->Height() * newHeight->Value())));
}

void TsgBitmapEditor::Button4Click(TObject*) {
    // Values are truncated to int; anything below 1 skips the resize, but the panel still closes.
    const int w = int(newWidth->Value()), h = int(newHeight->Value());
    if (w >= 1 && h >= 1) {
        // AssignFromBitmap clears the file name, so it is kept here and put back after.
        const UnicodeString name = FFileName;
        TsgBitmap scaled(w, h);
        // Pixels the drawing leaves, or all of them if BeginScene fails, hold 0.
        scaled.Clear(0);
        if (scaled.Canvas()->BeginScene()) {
            // The whole picture is stretched onto the new w×h size.
            scaled.Canvas()->DrawBitmap(FBitmap.get(), FSourceRect,
                                        TsgRect{0, 0, float(w), float(h)}, 1, false);
            scaled.Canvas()->EndScene();
        }
        // The frame's bounds belong to the old size, so it goes.
        RemoveCrop();
        // Copies scaled in before it goes out of scope, and enables editing if the new width
        // exceeds 1.
        AssignFromBitmap(&scaled);
        FFileName = name;
    }
    SlidePanel(false);
}

void TsgBitmapEditor::Button5Click(TObject*) {
    SlidePanel(false);
}

void TsgBitmapEditor::PreviewPaint(TObject*, TsgCanvas* Canvas) {
    if (!FBitmap)
        return;
    const float s = Scale();
    // Drawn at the size UpdatePicture gave Preview, so the picture fills the paint box.
    Canvas->DrawBitmap(FBitmap.get(), FSourceRect,
                       TsgRect{0, 0, sgRectWidth(FSourceRect) * s, sgRectHeight(FSourceRect) * s},
                       1, false);
}

bool sgEditBitmap(TsgBitmap* Bitmap) {
    // A null bitmap answers false without opening a window.
    if (!Bitmap)
        return false;
    auto form = std::make_unique<TsgBitmapEditor>();
    sgBitmapEditor = form.get();
    form->AssignFromBitmap(Bitmap);
    // Only mrOk copies the result back; any other result leaves Bitmap untouched.
    const bool ok = sgDesignShowModal()(*form) == mrOk;
    if (ok)
        form->AssignToBitmap(Bitmap);
    sgBitmapEditor = nullptr;
    return ok;
}
