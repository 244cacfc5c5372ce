// TsgBrushDialog and the three routines that show the brush designer modally on a copy.
#include "scene/design/Sg_dsgn_brush.h"

#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_windows.h"
#include "scene/controls/Sg_layout.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/design/Sg_dsgn_form.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// The height of the row of "Make a resource" in the designer's layout, padding included.
constexpr int kMakeResourceRowHeight = 30;

// The set's elements are the brush's own style names, so the two never drift apart.
std::vector<AnsiString> BrushStyleNames() {
    // The set's names come from the brush's Style property, so bit i of TsgBrushStyles is streamed
    // under the i-th style name.
    return TsgBrush::StaticClassInfo().FindProperty("Style")->ElementNames;
}

} // namespace

DBI_PUBLISH(TsgBrushDialog) {
    using D = TsgBrushDialog;
    // NoDefault has the set written even when it equals its starting value, sgAllBrushStyles.
    p.Set("ShowStyles", &D::ShowStyles, &D::SetShowStyles, BrushStyleNames()).NoDefault();
    p.Boolean("ShowBrushList", &D::ShowBrushList, &D::SetShowBrushList, true);
    p.Boolean("ShowMakeResource", &D::ShowMakeResource, &D::SetShowMakeResource, std::nullopt);
    p.String("TxtTitle", &D::TxtTitle, &D::SetTxtTitle);
    p.String("TxtNone", &D::TxtNone, &D::SetTxtNone);
    p.String("TxtSolid", &D::TxtSolid, &D::SetTxtSolid);
    p.String("TxtGradient", &D::TxtGradient, &D::SetTxtGradient);
    p.String("TxtResource", &D::TxtResource, &D::SetTxtResource);
    p.String("TxtMakeResource", &D::TxtMakeResource, &D::SetTxtMakeResource);
    p.String("TxtOk", &D::TxtOk, &D::SetTxtOk);
    p.String("TxtCancel", &D::TxtCancel, &D::SetTxtCancel);
    p.Integer("DialogWidth", &D::DialogWidth, &D::SetDialogWidth);
    p.Integer("DialogHeight", &D::DialogHeight, &D::SetDialogHeight);
    p.Integer("DialogLeft", &D::DialogLeft, &D::SetDialogLeft);
    p.Integer("DialogTop", &D::DialogTop, &D::SetDialogTop);
}

// The dialog owns FBrush, a solid grey brush until a caller sets it. SetBrush copies into it with
// Assign, so the designer never edits the caller's brush.
TsgBrushDialog::TsgBrushDialog(TComponent* AOwner)
    : TComponent(AOwner), FBrush(new TsgBrush(sgBrushSolid, 0xFF808080)) {}

TsgBrushDialog::~TsgBrushDialog() {
    delete FBrush;
}

void TsgBrushDialog::SetComponent(TComponent* Value) {
    FComponent.Set(Value);
}

bool TsgBrushDialog::Execute() {
    // A fresh designer is made on each call and freed on return. It edits FBrush in place, which
    // is why FBrush keeps the edits after Cancel.
    auto form = std::make_unique<TsgBrushDesign>();
    form->brushList->SetVisible(FShowBrushList);
    // The resource page lists the scene of the component, with or without the brush list.
    if (FComponent)
        form->SetEditedObject(FComponent);
    // The brush list is filled from the component's brushes, so without a component it stays
    // hidden even when ShowBrushList is true.
    if (FShowBrushList && FComponent)
        form->SetComp(FComponent);
    else
        form->brushList->SetVisible(false);
    // No page is selected while the tabs are hidden. SetBrush, further down, then picks the page
    // from the brush's style.
    form->brushTabControl->SetItemIndex(-1);
    const std::pair<TsgTabItem*, TsgBrushStyle> tabs[] = {{form->tabNone, sgBrushNone},
                                                          {form->tabSolid, sgBrushSolid},
                                                          {form->tabGradient, sgBrushGradient},
                                                          {form->tabBitmap, sgBrushBitmap},
                                                          {form->tabRes, sgBrushResource}};
    // For example, ShowStyles = sgBrushStyleSet(sgBrushGradient) leaves only tabGradient visible.
    // The bitmap tab keeps its layout text, since no Txt property covers it.
    for (const auto& [tab, style] : tabs)
        tab->SetVisible((FShowStyles & sgBrushStyleSet(style)) != 0);
    form->brushTabControl->Realign();
    form->btnOK->SetVisible(true);
    form->btnCancel->SetVisible(true);
    form->SetCaption(FTxtTitle);
    form->HudWindow1->SetText(FTxtTitle);
    form->tabNone->SetText(FTxtNone);
    form->tabSolid->SetText(FTxtSolid);
    form->tabGradient->SetText(FTxtGradient);
    form->tabRes->SetText(FTxtResource);
    form->btnMakeRes->SetText(FTxtMakeResource);
    form->btnOK->SetText(FTxtOk);
    form->btnCancel->SetText(FTxtCancel);
    form->SetBrush(FBrush);
    form->makeResLayout->SetVisible(FShowMakeResource);
    form->dsgnRoot->SetHeight(form->dsgnRoot->Height() - 1);
    // The client size comes from DialogWidth and DialogHeight. SetBounds then keeps the outer size
    // this produced and only moves the window to DialogLeft and DialogTop.
    form->SetClientSize(FDialogWidth, FDialogHeight);
    form->SetBounds(FDialogLeft, FDialogTop, form->Width(), form->Height());
    // Only OK counts as success. Closing the window or pressing Cancel both give false.
    return sgDesignShowModal()(*form) == mrOk;
}

bool ShowBrushDialog(TsgBrush* Brush, TsgBrushStyles Styles, bool ShowBrushList,
                     TComponent* Component) {
    // With no brush nothing is shown and the result is false.
    if (!Brush)
        return false;
    TsgBrushDialog dialog;
    dialog.SetBrush(Brush);
    dialog.SetComponent(Component);
    // The new resource goes into the component's scene: without one there is nowhere to put it.
    // Its row is added below the others, so the pages keep their room.
    if (Component) {
        dialog.SetShowMakeResource(true);
        // With the default size this makes the client height 360 + 30 = 390.
        dialog.SetDialogHeight(dialog.DialogHeight() + kMakeResourceRowHeight);
    }
    dialog.SetShowStyles(Styles);
    dialog.SetShowBrushList(ShowBrushList);
    if (!dialog.Execute())
        return false;
    // The caller's brush takes the copy's edits only here, so after Cancel it is left as it was.
    Brush->Assign(dialog.Brush());
    return true;
}

bool ShowGradientDialog(TsgGradient* Gradient) {
    if (!Gradient)
        return false;
    TsgBrushDialog dialog;
    // The style is set first, so SetBrush in Execute opens the gradient page. Only that page is
    // offered.
    dialog.Brush()->SetStyle(sgBrushGradient);
    dialog.Brush()->SetGradient(Gradient);
    dialog.SetShowStyles(sgBrushStyleSet(sgBrushGradient));
    dialog.SetShowBrushList(false);
    if (!dialog.Execute())
        return false;
    // The caller's gradient is changed only on OK.
    Gradient->Assign(dialog.Brush()->Gradient());
    return true;
}

std::optional<UnicodeString> ShowColorDialog(const UnicodeString& Color) {
    TsgBrushDialog dialog;
    dialog.Brush()->SetStyle(sgBrushSolid);
    // The colour text is parsed into the solid colour. On OK it is written back as text through
    // sgColorToStr.
    dialog.Brush()->SetSolidColor(sgStrToColor(Color));
    dialog.SetShowStyles(sgBrushStyleSet(sgBrushSolid));
    dialog.SetShowBrushList(false);
    if (!dialog.Execute())
        return std::nullopt;
    return sgColorToStr(dialog.Brush()->SolidColor());
}

bool ShowColorButtonDialog(UnicodeString& Color, int Left, int Top,
                           const std::function<void(TObject*)>& Showing) {
    // ShowBrushList keeps its default of true, but with no component Execute hides the list
    // anyway.
    TsgBrushDialog dialog;
    dialog.Brush()->SetStyle(sgBrushSolid);
    dialog.Brush()->SetSolidColor(sgStrToColor(Color));
    dialog.SetShowStyles(sgBrushStyleSet(sgBrushSolid));
    dialog.SetDialogLeft(Left);
    dialog.SetDialogTop(Top);
    // Showing runs after the styles and position are set and before Execute. Anything it changes
    // on the dialog, such as texts, size or styles, therefore overrides the values set above.
    if (Showing)
        Showing(&dialog);
    if (!dialog.Execute())
        return false;
    // Color is changed only on OK. After Cancel it keeps the caller's text.
    Color = sgColorToStr(dialog.Brush()->SolidColor());
    return true;
}
