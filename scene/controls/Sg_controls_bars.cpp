/*
 * Panel, tool bar, status bar and selection item: their publication, starting sizes and
 * alignments, and two styling rules. The status bar shows its style's "sizegrip" part as
 * ShowSizeGrip says and makes it live only outside the designer. The selection item skips its
 * children's painting while designing.
 */
#include "scene/controls/Sg_controls_bars.h"

#include "scene/core/Sg_scene_iscene.h"

namespace {

std::vector<AnsiString> AlignNames() {
    return {"vaNone",       "vaTopLeft",    "vaTopRight",   "vaBottomLeft", "vaBottomRight",
            "vaTop",        "vaLeft",       "vaRight",      "vaBottom",     "vaMostTop",
            "vaMostBottom", "vaMostLeft",   "vaMostRight",  "vaClient",     "vaContents",
            "vaCenter",     "vaVertCenter", "vaHorzCenter", "vaHorizontal", "vaVertical",
            "vaScale",      "vaFit",        "vaFitLeft",    "vaFitRight"};
}

} // namespace

DBI_PUBLISH(TsgPanel) {}
DBI_PUBLISH(TsgHudPanel) {}

DBI_PUBLISH(TsgToolBar) {
    // The default vaTop matches the alignment the constructor sets, as the status bar's vaBottom
    // does for its own.
    p.Enumeration("Align", &TsgToolBar::Align, &TsgToolBar::SetAlign, AlignNames(), vaTop);
}

DBI_PUBLISH(TsgStatusBar) {
    using S = TsgStatusBar;
    p.Boolean("ShowSizeGrip", &S::ShowSizeGrip, &S::SetShowSizeGrip, std::nullopt);
    p.Enumeration("Align", &S::Align, &S::SetAlign, AlignNames(), vaBottom);
}

DBI_PUBLISH(TsgHudStatusBar) {}
DBI_PUBLISH(TsgSelectionItem) {}

TsgPanel::TsgPanel(TComponent* AOwner) : TsgControl(AOwner) {
    SetWidth(120);
    SetHeight(100);
}

TsgToolBar::TsgToolBar(TComponent* AOwner) : TsgControl(AOwner) {
    SetAlign(vaTop);
    SetHeight(40);
}

TsgStatusBar::TsgStatusBar(TComponent* AOwner) : TsgControl(AOwner) {
    SetAlign(vaBottom);
    SetHeight(22);
}

void TsgStatusBar::SetShowSizeGrip(bool Value) {
    if (Value == FShowSizeGrip)
        return;
    // Stored first: while loading, the style is not rebuilt here, and ApplyStyle reads this field
    // whenever a style is applied.
    FShowSizeGrip = Value;
    // A fresh clone, so the grip is shown or hidden from the start.
    if (!Loading())
        UpdateResource();
}

void TsgStatusBar::ApplyStyle() {
    TsgControl::ApplyStyle();
    TsgObject* found = FindResource(u"sizegrip");
    TsgVisualObject* grip = found ? found->Visual() : nullptr;
    if (!grip)
        return;
    grip->SetVisible(FShowSizeGrip);
    IsgScene* scene = Scene();
    // Outside the designer the grip is unlocked and takes hits; at design time it is left as the
    // style made it.
    if (scene && !scene->GetDesignTime()) {
        grip->SetLocked(false);
        grip->SetHitTest(true);
    }
}

TsgSelectionItem::TsgSelectionItem(TComponent* AOwner) : TsgControl(AOwner) {
    SetHitTest(false);
}

void TsgSelectionItem::PaintChildren() {
    // At design time the children are not painted; this override changes nothing else.
    if (HasState(csDesigning))
        return;
    TsgControl::PaintChildren();
}
