/*
 * Publishes the test nodes' properties for streaming and gives the painted rectangle and the
 * recording scene their Paint and Draw. At static initialisation it sets DBI_VIDEO_DRIVER to
 * "offscreen", before any test starts video.
 */
#include "SceneHostTestNodes.h"

#include <cstdlib>

DBI_PUBLISH(TsgHostTestRect) {
    // Color goes through SetColor, so a text form's "Color = 255" also repaints the node.
    p.Integer("Color", &TsgHostTestRect::Color, &TsgHostTestRect::SetColor);
}

DBI_PUBLISH(TsgHostGreedyRect) {}

DBI_PUBLISH(TsgRecordingScene) {}

namespace {
// The scene host tests open real windows on SDL's offscreen driver, chosen before video starts.
const bool offscreenVideo = (setenv("DBI_VIDEO_DRIVER", "offscreen", 1), true);
} // namespace

// Paints counts every call, so tests can see which nodes a dirty part reached. The fill covers the
// node's local rectangle at its absolute opacity.
void TsgHostTestRect::Paint() {
    ++Paints;
    TsgCanvas* canvas = Canvas();
    canvas->Fill()->SetStyle(sgBrushSolid);
    canvas->Fill()->SetSolidColor(FColor);
    canvas->FillRect(LocalRect(), 0, 0, AllCorners, AbsoluteOpacity());
}

void TsgRecordingScene::Draw() {
    // The update rectangles are copied before the base Draw runs and empties them. A Draw with
    // none, or one that comes while already drawing, is not recorded.
    std::vector<TsgRect> rects;
    for (int i = 0; i < GetUpdateRectsCount(); ++i)
        rects.push_back(GetUpdateRect(i));
    if (!rects.empty() && !IsDrawing())
        Draws.push_back(rects);
    TsgScene::Draw();
}
