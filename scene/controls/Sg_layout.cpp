/*
 * Publishes the two layouts' properties and draws their design-time frame. Both layouts start with
 * hit testing off. TsgLayout's Paint only passes itself to sgPaintLayoutFrame.
 */
#include "scene/controls/Sg_layout.h"

#include "scene/core/Sg_scene_brush.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_iscene.h"

DBI_PUBLISH(TsgLayout) {
    p.Boolean("HitTest", &TsgLayout::HitTest, &TsgLayout::SetHitTest, false);
    p.Event("OnDock", &TsgLayout::OnDock);
}

DBI_PUBLISH(TsgSplitLayout) {
    p.Boolean("HitTest", &TsgSplitLayout::HitTest, &TsgSplitLayout::SetHitTest, false);
}

TsgLayout::TsgLayout(TComponent* AOwner) : TsgVisualObject(AOwner) {
    SetHitTest(false);
}

void sgPaintLayoutFrame(TsgVisualObject* O, bool paintingToTarget) {
    IsgScene* scene = O->Scene();
    if (!scene || !scene->GetDesignTime() || O->Locked() || paintingToTarget)
        return;
    TsgCanvas* canvas = O->Canvas();
    if (!canvas)
        return;
    TsgRect r{0, 0, O->Width(), O->Height()};
    // Moving in by half a unit keeps the 1-unit stroke inside the bounds: a 100 x 50 layout is
    // framed from 0.5 to 99.5 across and from 0.5 to 49.5 down.
    sgInflateRect(r, -0.5f, -0.5f);
    canvas->StrokeThickness = 1;
    canvas->SetStrokeDash(sgDashDash);
    canvas->Stroke()->SetStyle(sgBrushSolid);
    canvas->Stroke()->SetSolidColor(0xA0909090);
    canvas->DrawRect(r, 0, 0, AllCorners, O->AbsoluteOpacity(), sgCornerRound);
    // The canvas's dash goes back to solid, so whatever paints next is not drawn dashed.
    canvas->SetStrokeDash(sgDashSolid);
}

void TsgLayout::Paint() {
    sgPaintLayoutFrame(this, PaintingToTarget());
}

TsgSplitLayout::TsgSplitLayout(TComponent* AOwner) : TsgVisualObject(AOwner) {
    SetHitTest(false);
}
