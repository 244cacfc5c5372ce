/*
 * Runs the brush designer window, which edits the TsgBrush properties of one object. SetComp lists
 * those properties in brushList and grows the window by the list's height; SetBrush shows the
 * chosen brush on the page of its style, and each page's handlers write edits straight into FBrush
 * and call RepaintEdited. FShowing marks writes made while a brush is shown, and FUpdating marks
 * values the code sets itself, so handlers ignore the change events these raise. SelectInDesign
 * makes one shared window on demand and keeps it in sgDesign until it closes or is destroyed, and
 * a component link drops the edited object when it is removed.
 */
#include "scene/design/Sg_dsgn_brush.h"

#include "scene/controls/Sg_controls_angle.h"
#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_popupbox.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_controls_windows.h"
#include "scene/controls/Sg_layout.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_designer.h"
#include "scene/design/Sg_colors.h"
#include "scene/design/Sg_dsgn_bmp.h"
#include "scene/design/Sg_dsgn_form.h"
#include "scene/design/Sg_dsgn_input.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

// The shared window made by SelectInDesign; FormClose and the destructor reset it to null.
TsgBrushDesign* sgDesign = nullptr;

// Names each layout field and event handler; the constructor expects the fields to be filled once
// the layout is read.
DBI_PUBLISH(TsgBrushDesign) {
    using F = TsgBrushDesign;
    p.Field<&F::sgBrushDesigner>("sgBrushDesigner");
    p.Field<&F::dsgnRoot>("dsgnRoot");
    p.Field<&F::HudWindow1>("HudWindow1");
    p.Field<&F::brushList>("brushList");
    p.Field<&F::brushTabControl>("brushTabControl");
    p.Field<&F::tabNone>("tabNone");
    p.Field<&F::tabSolid>("tabSolid");
    p.Field<&F::tabGradient>("tabGradient");
    p.Field<&F::tabBitmap>("tabBitmap");
    p.Field<&F::tabRes>("tabRes");
    p.Field<&F::panelSolid>("panelSolid");
    p.Field<&F::panelGradient>("panelGradient");
    p.Field<&F::panelBitmap>("panelBitmap");
    p.Field<&F::panerRes>("panerRes");
    p.Field<&F::solidQuad>("solidQuad");
    p.Field<&F::solidPicker>("solidPicker");
    p.Field<&F::solidColorRect>("solidColorRect");
    p.Field<&F::textSolidR>("textSolidR");
    p.Field<&F::textSolidG>("textSolidG");
    p.Field<&F::textSolidB>("textSolidB");
    p.Field<&F::textSolidA>("textSolidA");
    p.Field<&F::textSolidHex>("textSolidHex");
    p.Field<&F::gradQuad>("gradQuad");
    p.Field<&F::gradPicker>("gradPicker");
    p.Field<&F::gradColorRect>("gradColorRect");
    p.Field<&F::gradEditor>("gradEditor");
    p.Field<&F::textGradR>("textGradR");
    p.Field<&F::textGradG>("textGradG");
    p.Field<&F::textGradB>("textGradB");
    p.Field<&F::textGradA>("textGradA");
    p.Field<&F::textGradHex>("textGradHex");
    p.Field<&F::gradKind>("gradKind");
    p.Field<&F::gradAngle>("gradAngle");
    p.Field<&F::gradAngleLabel>("gradAngleLabel");
    p.Field<&F::bitmapImage>("bitmapImage");
    p.Field<&F::btnSelectBitmap>("btnSelectBitmap");
    p.Field<&F::tileModeList>("tileModeList");
    p.Field<&F::resList>("resList");
    p.Field<&F::makeResLayout>("makeResLayout");
    p.Field<&F::btnMakeRes>("btnMakeRes");
    p.Field<&F::btnOK>("btnOK");
    p.Field<&F::btnCancel>("btnCancel");
    p.Method<&F::HudWindow1CloseClick>("HudWindow1CloseClick");
    p.Method<&F::btnOKClick>("btnOKClick");
    p.Method<&F::btnCancelClick>("btnCancelClick");
    p.Method<&F::brushListChange>("brushListChange");
    p.Method<&F::brushTabControlChange>("brushTabControlChange");
    p.Method<&F::solidQuadChange>("solidQuadChange");
    p.Method<&F::textSolidRChange>("textSolidRChange");
    p.Method<&F::textSolidHexChange>("textSolidHexChange");
    p.Method<&F::gradQuadChange>("gradQuadChange");
    p.Method<&F::textGradRChange>("textGradRChange");
    p.Method<&F::textGradHexChange>("textGradHexChange");
    p.Method<&F::gradEditorChange>("gradEditorChange");
    p.Method<&F::gradKindChange>("gradKindChange");
    p.Method<&F::gradAngleChange>("gradAngleChange");
    p.Method<&F::btnSelectBitmapClick>("btnSelectBitmapClick");
    p.Method<&F::tileModeListChange>("tileModeListChange");
    p.Method<&F::resListChange>("resListChange");
    p.Method<&F::btnMakeResClick>("btnMakeResClick");
}

namespace {

// Height of one list row; SetComp grows brushList by this for each row.
constexpr float kBrushRowHeight = 23;
// Height of brushList with no rows.
constexpr float kListBaseHeight = 4;

// Whether an object of the tree under O has the name, compared as component names are.
bool NameInTree(TsgObject* O, const AnsiString& Name) {
    if (SameText(O->Name(), Name))
        return true;
    for (int i = 0; i < O->ChildrenCount(); ++i)
        if (NameInTree(O->GetChild(i), Name))
            return true;
    return false;
}
// gradAngleChange takes the inverse of a cosine or sine as a stretch factor only up to this; a
// larger factor gives 1 instead.
constexpr double kMaxScale = 1.42;

int Channel(TsgNumberBox* Box) {
    // Truncated and clamped, so 300.7 gives 255 and -3 gives 0.
    return std::clamp(static_cast<int>(Box->Value()), 0, 255);
}

void ShowChannels(TsgColor C, TsgNumberBox* R, TsgNumberBox* G, TsgNumberBox* B, TsgNumberBox* A,
                  TsgTextBox* Hex) {
    // A TsgColor keeps alpha in the top byte, then red, green, blue: 0x80FF4000 shows R 255, G 64,
    // B 0, A 128.
    R->SetValue(float((C >> 16) & 0xFF));
    G->SetValue(float((C >> 8) & 0xFF));
    B->SetValue(float(C & 0xFF));
    A->SetValue(float(C >> 24));
    Hex->SetText(sgColorToStr(C));
}

TsgGradientPoint* CurrentStop(TsgGradientEdit* Editor) {
    TsgGradient* g = Editor->Gradient();
    const int i = Editor->CurrentPoint();
    // A negative or too large index gives null, so callers check before writing a stop.
    return i >= 0 && i < g->Points()->Count() ? g->Points()->Points(i) : nullptr;
}

// The rows of a list box are its items; emptying it leaves the list itself alone.
TsgListBoxItem* AddRow(TsgListBox* List, TObject* Tag, const UnicodeString& Text) {
    // Row and label are made with the list's owner and marked not stored.
    auto* row = new TsgListBoxItem(List->Owner());
    row->SetStored(false);
    row->SetHeight(kBrushRowHeight);
    // The brush or resource the row stands for; the handlers read it back from the selected row.
    row->TagObject = Tag;
    auto* label = new TsgLabel(List->Owner());
    label->SetStored(false);
    label->SetAlign(vaClient);
    // Hits pass through the label to the row, so clicking the text selects it.
    label->SetHitTest(false);
    // The lists are drawn dark: the label's colours are the dark sheet's too.
    label->SetResource(u"hudlabelstyle");
    label->SetText(Text);
    row->AddObject(label);
    List->AddObject(row);
    return row;
}

} // namespace

TsgBrushDesign::TsgBrushDesign(TComponent*) {
    sgReadDesignForm(*this, "TSGBRUSHDESIGN");
    // Every handler dereferences these components without a check, so an incomplete layout is
    // refused here.
    if (!brushList || !brushTabControl || !tabNone || !tabSolid || !tabGradient || !tabBitmap ||
        !tabRes || !solidQuad || !solidPicker || !textSolidR || !textSolidG || !textSolidB ||
        !textSolidA || !textSolidHex || !gradQuad || !gradPicker || !gradEditor || !textGradR ||
        !textGradG || !textGradB || !textGradA || !textGradHex || !gradKind || !gradAngle ||
        !gradAngleLabel || !bitmapImage || !tileModeList || !resList || !makeResLayout ||
        !btnMakeRes || !btnOK || !btnCancel)
        throw EReadError(AnsiString("The layout TSGBRUSHDESIGN lacks a component"));
    FormCreate(this);
}

TsgBrushDesign::~TsgBrushDesign() {
    // Reset only if the shared pointer is this window.
    if (sgDesign == this)
        sgDesign = nullptr;
}

void TsgBrushDesign::FormCreate(TObject*) {}

void TsgBrushDesign::FormClose(TObject*, TCloseAction& Action) {
    // The window frees itself on close; with sgDesign null, the next SelectInDesign makes a new
    // one.
    Action = caFree;
    if (sgDesign == this)
        sgDesign = nullptr;
}

void TsgBrushDesign::HudWindow1CloseClick(TObject*) {
    // For the shared window, closing runs FormClose through the OnClose that SelectInDesign set.
    Close();
}

void TsgBrushDesign::btnOKClick(TObject*) {
    SetModalResult(mrOk);
}

void TsgBrushDesign::btnCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

void TsgBrushDesign::Notification(TComponent* AComponent, TOperation Operation) {
    // The link clears itself in the inherited step.
    const bool edited = Operation == opRemove && AComponent && AComponent == FCompLink;
    TForm::Notification(AComponent, Operation);
    // Once the edited component is gone, the brush and scene pointers into it are dropped and its
    // rows emptied, so no handler reaches freed objects.
    if (edited) {
        FBrush = nullptr;
        FComp = nullptr;
        FScene = nullptr;
        brushList->Clear();
    }
}

void TsgBrushDesign::SetBrush(TsgBrush* Value) {
    FBrush = Value;
    // Null only records that no brush is edited; the pages keep what they showed.
    if (!FBrush)
        return;
    // Showing a brush writes it as it is, which is no edit.
    FShowing = true;
    // Resets FShowing on every way out of SetBrush, the early breaks and any exception included.
    struct Shown {
        bool& flag;
        ~Shown() { flag = false; }
    } shown{FShowing};
    switch (FBrush->Style()) {
    case sgBrushNone:
        brushTabControl->SetItemIndex(tabNone->Index());
        break;
    case sgBrushSolid:
    case sgBrushGradient: {
        // Set while the picker and editor take values, so their change events write nothing back.
        FUpdating = true;
        solidPicker->SetColor(FBrush->Color().IsEmpty() ? 0 : sgStrToColor(FBrush->Color()));
        gradEditor->SetGradient(FBrush->Gradient());
        FUpdating = false;
        ShowSolidChannels(sgStrToColor(FBrush->Color()));
        if (FBrush->Style() == sgBrushSolid) {
            brushTabControl->SetItemIndex(tabSolid->Index());
            break;
        }
        TsgGradient* g = FBrush->Gradient();
        gradKind->SetItemIndex(int(g->Style()));
        // The angle comes from the start-to-stop vector: start (0,1) and stop (1,0) give 45°; with
        // dx below 0 the answer moves by -180, so 135° comes back as -225°, the same direction,
        // and dx 0 leaves the shown angle as it was.
        const double dx = g->StopPosition()->X() - g->StartPosition()->X();
        const double dy = g->StopPosition()->Y() - g->StartPosition()->Y();
        if (dx != 0) {
            double deg = -std::atan(dy / dx) * 180 / std::numbers::pi;
            if (dx < 0)
                deg -= 180;
            FUpdating = true;
            gradAngle->SetValue(float(deg));
            FUpdating = false;
        }
        gradAngle->SetVisible(g->Style() == sgLinearGradient);
        gradAngleLabel->SetVisible(g->Style() == sgLinearGradient);
        // Runs with FShowing set, so RepaintEdited reports no edit to the designer.
        gradQuadChange(gradQuad);
        brushTabControl->SetItemIndex(tabGradient->Index());
        break;
    }
    case sgBrushBitmap:
        brushTabControl->SetItemIndex(tabBitmap->Index());
        bitmapImage->SetBitmap(FBrush->Bitmap()->Bitmap());
        tileModeList->SetItemIndex(int(FBrush->Bitmap()->WrapMode()));
        break;
    case sgBrushResource:
        brushTabControl->SetItemIndex(tabRes->Index());
        RebuildResList();
        break;
    case sgBrushVisual:
        break;
    }
    // Selects the row of the shown brush when it is listed.
    for (int i = 0; i < brushList->Count(); ++i)
        if (TsgListBoxItem* row = brushList->ItemByIndex(i); row && row->TagObject == FBrush) {
            brushList->SetItemIndex(i);
            break;
        }
}

void TsgBrushDesign::SetEditedObject(TPersistent* Value) {
    FComp = Value;
    // Only a component gets a link; any other TPersistent is not watched for removal.
    FCompLink.Set(dynamic_cast<TComponent*>(Value));
    FScene = nullptr;
    // The scene is the object itself or the object's scene; anything else has none, which stops
    // the list and resource handlers.
    if (auto* scene = dynamic_cast<TsgCustomScene*>(Value))
        FScene = scene;
    else if (auto* object = dynamic_cast<TsgObject*>(Value))
        FScene = object->Scene();
}

void TsgBrushDesign::SetComp(TPersistent* Value) {
    SetEditedObject(Value);
    FBrush = nullptr;
    brushList->BeginUpdate();
    brushList->Clear();
    brushList->EndUpdate();
    // The list shrinks to its base height before the rows are counted back in.
    brushList->SetHeight(kListBaseHeight);
    // The window keeps its own size: only the list it shows now is added to it.
    const int base = ClientHeight() - FListGrowth;
    FListGrowth = 0;
    if (!FComp) {
        SetClientHeight(base);
        return;
    }
    TsgBrush* first = nullptr;
    for (const TPropInfo* p : FComp->ClassInfo().Properties()) {
        if (p->Kind != TPropertyKind::Class || !p->GetObject)
            continue;
        auto* brush = dynamic_cast<TsgBrush*>(p->GetObject(*FComp));
        // Only brushes of exactly class TsgBrush are listed; subclasses are skipped.
        if (!brush || AnsiString(brush->ClassName()) != AnsiString("TsgBrush"))
            continue;
        AddRow(brushList, brush, UnicodeString(p->Name));
        brushList->SetHeight(brushList->Height() + kBrushRowHeight);
        if (!first)
            first = brush;
    }
    if (first)
        SetBrush(first);
    brushList->SetItemIndex(0);
    FListGrowth = static_cast<int>(std::nearbyint(brushList->Height()));
    SetClientHeight(base + FListGrowth);
}

UnicodeString TsgBrushDesign::UniqueName(const UnicodeString& Base) {
    // The designer names it when the object has an owner; otherwise Tag counts up, so Tag 2 gives
    // "Brush3".
    if (sgDesigner) {
        TComponent* owner = nullptr;
        if (auto* c = dynamic_cast<TComponent*>(FComp))
            owner = c->Owner();
        if (owner)
            return UnicodeString(sgDesigner->UniqueName(owner, AnsiString(Base)));
    }
    SetTag(Tag() + 1);
    return Base + UnicodeString(std::to_string(Tag()));
}

void TsgBrushDesign::RepaintEdited() {
    if (auto* visual = dynamic_cast<TsgVisualObject*>(FComp))
        visual->Repaint();
    // The shared window edits the designed object itself: the designer hears of each edit. A
    // dialog edits a copy, which its caller writes back.
    auto* component = dynamic_cast<TComponent*>(FComp);
    // Only the shared window, and not while a brush is being shown, reports to the designer.
    if (sgDesign == this && !FShowing && sgDesigner && component && component->Owner())
        sgDesigner->Modified(component->Owner());
}

void TsgBrushDesign::brushListChange(TObject*) {
    // Without a scene and an object there is nothing to switch.
    if (!FScene || !FComp)
        return;
    if (TsgListBoxItem* row = brushList->Selected())
        if (auto* brush = dynamic_cast<TsgBrush*>(row->TagObject); brush && brush != FBrush)
            SetBrush(brush);
}

void TsgBrushDesign::brushTabControlChange(TObject*) {
    // The selected tab sets the brush style; switching to the gradient page also pushes that
    // page's current colour.
    TsgTabItem* tab = brushTabControl->TabItem(brushTabControl->ItemIndex());
    if (FBrush) {
        if (tab == tabNone)
            FBrush->SetStyle(sgBrushNone);
        else if (tab == tabSolid)
            FBrush->SetStyle(sgBrushSolid);
        else if (tab == tabGradient) {
            FBrush->SetStyle(sgBrushGradient);
            gradQuadChange(gradQuad);
        } else if (tab == tabBitmap)
            FBrush->SetStyle(sgBrushBitmap);
        else if (tab == tabRes)
            FBrush->SetStyle(sgBrushResource);
        RepaintEdited();
    }
    // The make-resource button is hidden on the resource and none pages, and both rebuild the
    // resource list.
    const bool hidden = tab == tabRes || tab == tabNone;
    btnMakeRes->SetVisible(!hidden);
    if (hidden)
        RebuildResList();
}

// Solid page.

void TsgBrushDesign::ShowSolidChannels(TsgColor Color) {
    // Saves and restores FUpdating, so a caller that already set it keeps it set.
    const bool updating = FUpdating;
    FUpdating = true;
    ShowChannels(Color, textSolidR, textSolidG, textSolidB, textSolidA, textSolidHex);
    FUpdating = updating;
}

void TsgBrushDesign::ShowGradChannels(TsgColor Color) {
    const bool updating = FUpdating;
    FUpdating = true;
    ShowChannels(Color, textGradR, textGradG, textGradB, textGradA, textGradHex);
    FUpdating = updating;
}

TsgColor TsgBrushDesign::TypedColor(TsgNumberBox* R, TsgNumberBox* G, TsgNumberBox* B,
                                    TsgNumberBox* A) const {
    // Packs the channels as ShowChannels unpacks them: R 255, G 64, B 0, A 128 gives 0x80FF4000.
    return TsgColor(Channel(A)) << 24 | TsgColor(Channel(R)) << 16 | TsgColor(Channel(G)) << 8 |
           TsgColor(Channel(B));
}

void TsgBrushDesign::solidQuadChange(TObject*) {
    if (!FBrush || FUpdating)
        return;
    // The quad changes only hue, saturation and luminance; the brush's alpha is kept and shown on
    // the quad under FUpdating.
    const TsgColor alpha = FBrush->SolidColor() & 0xFF000000;
    FUpdating = true;
    solidQuad->SetAlpha(float(alpha >> 24) / 255);
    FUpdating = false;
    const TsgColor c =
        (HSLtoRGB(solidQuad->Hue(), solidQuad->Sat(), solidQuad->Lum()) & 0x00FFFFFF) | alpha;
    FBrush->SetSolidColor(c);
    ShowSolidChannels(c);
    RepaintEdited();
}

void TsgBrushDesign::textSolidRChange(TObject*) {
    if (!FBrush || FUpdating)
        return;
    const TsgColor c = TypedColor(textSolidR, textSolidG, textSolidB, textSolidA);
    FBrush->SetSolidColor(c);
    FUpdating = true;
    // The picker takes the colour under FUpdating, so its own change does not come back here.
    solidPicker->SetColor(c);
    FUpdating = false;
    ShowSolidChannels(c);
    RepaintEdited();
}

void TsgBrushDesign::textSolidHexChange(TObject*) {
    if (!FBrush || FUpdating)
        return;
    const TsgColor c = sgStrToColor(textSolidHex->Text());
    FBrush->SetSolidColor(c);
    FUpdating = true;
    solidPicker->SetColor(c);
    FUpdating = false;
    ShowSolidChannels(c);
    RepaintEdited();
}

// Gradient page.

void TsgBrushDesign::gradQuadChange(TObject*) {
    if (!FBrush || FUpdating)
        return;
    // With no current stop, only the gradient is pushed to the brush.
    if (TsgGradientPoint* stop = CurrentStop(gradEditor)) {
        const TsgColor c =
            (HSLtoRGB(gradQuad->Hue(), gradQuad->Sat(), gradQuad->Lum()) & 0x00FFFFFF) |
            (stop->IntColor() & 0xFF000000);
        stop->SetIntColor(c);
        ShowGradChannels(c);
    }
    FBrush->SetGradient(gradEditor->Gradient());
    gradEditor->Repaint();
    RepaintEdited();
}

void TsgBrushDesign::textGradRChange(TObject*) {
    if (!FBrush || FUpdating)
        return;
    TsgGradientPoint* stop = CurrentStop(gradEditor);
    if (!stop)
        return;
    const TsgColor c = TypedColor(textGradR, textGradG, textGradB, textGradA);
    stop->SetIntColor(c);
    FUpdating = true;
    // FUpdating is set while Change runs, so handlers that check it ignore what it raises.
    gradEditor->Gradient()->Change();
    FUpdating = false;
    FBrush->SetGradient(gradEditor->Gradient());
    ShowGradChannels(c);
    RepaintEdited();
}

void TsgBrushDesign::textGradHexChange(TObject*) {
    if (!FBrush || FUpdating)
        return;
    TsgGradientPoint* stop = CurrentStop(gradEditor);
    if (!stop)
        return;
    const TsgColor c = sgStrToColor(textGradHex->Text());
    stop->SetIntColor(c);
    FUpdating = true;
    gradEditor->Gradient()->Change();
    FUpdating = false;
    FBrush->SetGradient(gradEditor->Gradient());
    ShowGradChannels(c);
    RepaintEdited();
}

void TsgBrushDesign::gradEditorChange(TObject*) {
    if (!FBrush)
        return;
    // Runs regardless of FUpdating, copying the editor's gradient and showing the current stop's
    // channels.
    FBrush->SetGradient(gradEditor->Gradient());
    if (TsgGradientPoint* stop = CurrentStop(gradEditor))
        ShowGradChannels(stop->IntColor());
    RepaintEdited();
}

void TsgBrushDesign::gradKindChange(TObject*) {
    if (!FBrush)
        return;
    // Index 1 is radial; any other index, -1 included, is linear.
    const bool linear = gradKind->ItemIndex() != 1;
    gradEditor->Gradient()->SetStyle(linear ? sgLinearGradient : sgRadialGradient);
    gradEditor->Gradient()->Change();
    gradAngle->SetVisible(linear);
    gradAngleLabel->SetVisible(linear);
}

void TsgBrushDesign::gradAngleChange(TObject*) {
    if (!FBrush || FUpdating)
        return;
    // Start and stop sit symmetrically about the centre (0.5, 0.5). At 0°, k is 0.5: start (0,
    // 0.5), stop (1, 0.5). At 45°, 1/0.707 is 1.414, within kMaxScale, so k is 0.707 and the ends
    // reach the corners (0,1) and (1,0). At 30°, 1/0.5 is 2, too large, so 1/0.866 = 1.155 wins, k
    // is 0.577: start (0, 0.789), stop (1, 0.211).
    const double a = double(gradAngle->Value()) * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    auto scale = [](double v) {
        if (v == 0)
            return 1.0;
        const double k = 1 / std::fabs(v);
        return k <= kMaxScale ? k : 1.0;
    };
    const double k = std::max(scale(c), scale(s)) * 0.5;
    TsgGradient* g = gradEditor->Gradient();
    g->StartPosition()->SetPoint(TsgPoint{float(0.5 - c * k), float(0.5 + s * k)});
    g->StopPosition()->SetPoint(TsgPoint{float(0.5 + c * k), float(0.5 - s * k)});
    g->Change();
    // Shows the angle truncated to whole degrees.
    gradAngleLabel->SetText(UnicodeString(std::to_string(static_cast<int>(gradAngle->Value()))));
}

// Bitmap page.

void TsgBrushDesign::btnSelectBitmapClick(TObject*) {
    if (!FBrush)
        return;
    // A separate editor for the brush's bitmap; sgBitmapEditor names it only while it runs and is
    // reset on every way out, exceptions included, before they are rethrown.
    auto editor = std::make_unique<TsgBitmapEditor>();
    sgBitmapEditor = editor.get();
    try {
        editor->AssignFromBitmap(bitmapImage->Bitmap());
        if (sgDesignShowModal()(*editor) == mrOk) {
            // The result goes into the page's image first, and from there into the brush.
            editor->AssignToBitmap(bitmapImage->Bitmap());
            FBrush->Bitmap()->Bitmap()->Assign(bitmapImage->Bitmap());
            RepaintEdited();
            bitmapImage->Repaint();
        }
    } catch (...) {
        sgBitmapEditor = nullptr;
        throw;
    }
    sgBitmapEditor = nullptr;
}

void TsgBrushDesign::tileModeListChange(TObject*) {
    if (!FBrush)
        return;
    const int i = tileModeList->ItemIndex();
    // Accepts only indexes 0 to sgWrapTileStretch, which cast straight to TsgWrapMode.
    if (i < 0 || i > int(sgWrapTileStretch))
        return;
    FBrush->Bitmap()->SetWrapMode(TsgWrapMode(i));
    RepaintEdited();
}

// Resource page.

void TsgBrushDesign::RebuildResList() {
    // Needs a scene with a root and a brush; otherwise the list is left as it was.
    if (!FScene || !FScene->GetRoot() || !FBrush)
        return;
    resList->BeginUpdate();
    resList->Clear();
    std::vector<TsgObject*> all;
    // Every TsgBrushObject under the root gets a row with a swatch drawn from that resource.
    FScene->GetRoot()->AddObjectsToList(all);
    int selected = -1;
    for (TsgObject* o : all) {
        auto* res = dynamic_cast<TsgBrushObject*>(o);
        if (!res)
            continue;
        TsgListBoxItem* row = AddRow(resList, res, res->ResourceName());
        auto* swatch = new TsgRectangle(resList->Owner());
        swatch->SetStored(false);
        swatch->SetAlign(vaLeft);
        swatch->SetHitTest(false);
        // Width equals the row height, so the swatch is square.
        swatch->SetWidth(kBrushRowHeight);
        swatch->Padding()->SetRect(TsgRect{2, 2, 2, 2});
        swatch->Fill()->SetStyle(sgBrushResource);
        swatch->Fill()->Resource()->SetResource(res);
        swatch->Stroke()->SetSolidColor(0x80FFFFFF);
        row->AddObject(swatch);
        // Row of the resource the brush already uses; -1 when none, which leaves no row selected.
        if (FBrush->Resource()->Resource() == res)
            selected = resList->Count() - 1;
    }
    resList->EndUpdate();
    FUpdating = true;
    // Selected under FUpdating, so resListChange does not reassign the brush.
    resList->SetItemIndex(selected);
    FUpdating = false;
}

void TsgBrushDesign::resListChange(TObject*) {
    if (FUpdating || !FScene || !FScene->GetRoot() || !FBrush)
        return;
    TsgListBoxItem* row = resList->Selected();
    auto* res = row ? dynamic_cast<TsgBrushObject*>(row->TagObject) : nullptr;
    if (!res)
        return;
    // FBrush takes the resource's settings, then is linked to it and set to resource style.
    FBrush->Assign(res->Brush());
    FBrush->Resource()->SetResource(res);
    FBrush->SetStyle(sgBrushResource);
    RepaintEdited();
}

void TsgBrushDesign::btnMakeResClick(TObject*) {
    if (!FBrush || !FScene || !FScene->GetRoot())
        return;
    // UniqueName gives the proposed name, which the user may change.
    UnicodeString name = UniqueName(u"Brush");
    // The name becomes the object's name in the file too: one that is no identifier or that
    // another object has would make the file unreadable.
    TsgObject* root = FScene->GetRoot();
    TComponent* owner = FScene->GetOwner();
    // Answers empty text for an acceptable name, else the message to show: the name must be an
    // identifier and must not exist in the root's tree, among the owner's components or among the
    // root's.
    const auto check = [root, owner](const UnicodeString& Text) -> UnicodeString {
        const AnsiString ident(Text);
        if (ident.IsEmpty() || !IsValidIdent(ident))
            return u"\"" + Text + u"\" is not a valid name";
        if (NameInTree(root, ident) || (owner && owner->FindComponent(ident)) ||
            root->FindComponent(ident))
            return u"An object named \"" + Text + u"\" already exists";
        return UnicodeString();
    };
    if (!sgInputQuery(u"New TsgBrushObject", u"Enter resource name:", name, check))
        return;
    // Made whole before it joins the scene.
    std::unique_ptr<TsgBrushObject> res(new TsgBrushObject(owner));
    // If naming throws, the unique_ptr frees the object before it joins the scene.
    res->SetName(AnsiString(name));
    res->SetResourceName(name);
    res->SetBrush(FBrush);
    // From here the root holds the object and the unique_ptr lets go.
    root->AddObject(res.release());
    RebuildResList();
    // The scene has one object more, whatever becomes of the brush being edited.
    if (sgDesigner && FScene->GetOwner())
        sgDesigner->Modified(FScene->GetOwner());
}

// The shared designer.

void SelectInDesign(TPersistent* Value, TPersistent* Owner) {
    // The shared window is made on first use, with OnClose routed to FormClose.
    if (!sgDesign) {
        sgDesign = new TsgBrushDesign();
        sgDesign->OnClose = [](TForm& form, TCloseAction& action) {
            static_cast<TsgBrushDesign&>(form).FormClose(&form, action);
        };
    }
    // Null clears the window; a brush is shown with Owner as the edited object; any other
    // TsgObject lists its brushes; other kinds change nothing, but the window is still shown.
    if (!Value) {
        sgDesign->SetComp(nullptr);
        sgDesign->SetBrush(nullptr);
    } else if (auto* brush = dynamic_cast<TsgBrush*>(Value)) {
        sgDesign->SetComp(Owner);
        sgDesign->SetBrush(brush);
    } else if (dynamic_cast<TsgObject*>(Value)) {
        sgDesign->SetComp(Value);
    }
    sgDesign->Show();
}
