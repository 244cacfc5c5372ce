// The colour pickers: the square's colour in its swatch (alpha rounded halves to even), value
// clamping and change events, the hue strip splitting a colour into the square, and the
// gradient editor's markers, inserting by a click on the bar, dragging past a neighbour and
// deleting by dragging a point off the control.
#include "scene/design/Sg_colors.h"

#include "scene/core/Sg_scene.h"
#include "scene/design/DesignTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Counts every notification it receives. Tests bind Hit through TNotifyEvent::Bind and read Count
// to see how many times an OnChange or OnSelectPoint event fired.
struct Counter {
    int Count = 0;
    void Hit(TObject*) { ++Count; }
};

class Colors : public testing::Test {
protected:
    // Both units are registered before the scene is built. The scene is embedded at 300 by 200
    // with a flush that goes to noFlush, and a root visual object is sized to cover all of it, so
    // each control from Add lands inside a known area.
    void SetUp() override {
        RegisterSgSceneUnit();
        RegisterSgColorsUnit();
        scene = std::make_unique<TsgScene>(nullptr);
        scene->CreateEmbedded(300, 200, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
        root = new TsgVisualObject(scene.get());
        scene->AddObject(root);
        root->SetBounds(0, 0, 300, 200);
    }
    // Creates a T with the scene as its constructor argument and makes it a child of root, so it
    // shares the root's coordinate space.
    template <class T>
    T* Add() {
        auto* o = new T(scene.get());
        root->AddObject(o);
        return o;
    }

    std::unique_ptr<TsgScene> scene;
    TsgVisualObject* root = nullptr;
};

TEST_F(Colors, SquareShowsItsColourWithRoundedAlpha) {
    auto* box = Add<TsgColorBox>();
    auto* quad = Add<TsgColorQuad>();
    quad->SetColorBox(box);
    quad->SetSat(1);
    quad->SetLum(0.5f);
    quad->SetAlpha(1);
    // Hue is never set, so it starts at 0. With saturation 1, luminance 0.5 and alpha 1, the box
    // shows opaque pure red.
    EXPECT_EQ(box->Color(), 0xFFFF0000u);
    const struct {
        float alpha;
        TsgColor color;
    } cases[] = {{0.5f, 0x80FF0000}, {0, 0x00FF0000}, {0.1f, 0x1AFF0000}};
    for (const auto& c : cases) {
        quad->SetAlpha(c.alpha);
        EXPECT_EQ(box->Color(), c.color) << c.alpha;
    }
}

TEST_F(Colors, SquareClampsAndFiresOnlyOnChange) {
    auto* quad = Add<TsgColorQuad>();
    Counter changes;
    quad->OnChange = TNotifyEvent::Bind<&Counter::Hit>(&changes);
    // 1.5 is out of range and is clamped to 1. Hue moved from 0 to 1, so this counts as one
    // change.
    quad->SetHue(1.5f);
    EXPECT_FLOAT_EQ(quad->Hue(), 1);
    EXPECT_EQ(changes.Count, 1);
    // Setting the value the square already holds fires nothing, so the count stays at 1.
    quad->SetHue(1);
    EXPECT_EQ(changes.Count, 1);
    quad->SetLum(-3);
    EXPECT_FLOAT_EQ(quad->Lum(), 0);
}

TEST_F(Colors, SquarePicksFromThePointer) {
    auto* quad = Add<TsgColorQuad>();
    quad->SetBounds(0, 0, 100, 50);
    // With the left button held, the pointer picks from the square. On a 100 by 50 square, x = 25
    // gives saturation 25/100 = 0.25, and y = 10 gives luminance 1 - 10/50 = 0.8.
    quad->MouseMove(TShiftState(ssLeft), 25, 10, 0, 0);
    EXPECT_FLOAT_EQ(quad->Sat(), 0.25f);
    EXPECT_FLOAT_EQ(quad->Lum(), 0.8f);
    // Moving without a button held picks nothing, so saturation stays at 0.25 rather than becoming
    // 0.75.
    quad->MouseMove({}, 75, 40, 0, 0);
    EXPECT_FLOAT_EQ(quad->Sat(), 0.25f);
}

TEST_F(Colors, StripSplitsAColourIntoTheSquare) {
    auto* quad = Add<TsgColorQuad>();
    auto* strip = Add<TsgColorPicker>();
    strip->SetColorQuad(quad);
    // The colour is opaque full blue. The strip takes its hue, 2/3, and hands that hue plus
    // saturation 1, luminance 0.5 and alpha 1 to the linked square.
    strip->SetColor(0xFF0000FF);
    EXPECT_NEAR(strip->Hue(), 2.0f / 3, 1e-6);
    EXPECT_NEAR(quad->Hue(), 2.0f / 3, 1e-6);
    EXPECT_FLOAT_EQ(quad->Sat(), 1);
    EXPECT_FLOAT_EQ(quad->Lum(), 0.5f);
    EXPECT_FLOAT_EQ(quad->Alpha(), 1);
    // A freed square is unlinked.
    quad->Free();
    EXPECT_EQ(strip->ColorQuad(), nullptr);
    // With no square linked, setting a colour still updates the strip's own hue; red gives 0.
    strip->SetColor(0xFFFF0000);
    EXPECT_FLOAT_EQ(strip->Hue(), 0);
}

TEST_F(Colors, GradientEditorMarkersSitBelowTheBar) {
    auto* edit = Add<TsgGradientEdit>();
    // A new editor defaults to 200 by 20.
    EXPECT_FLOAT_EQ(edit->Width(), 200);
    EXPECT_FLOAT_EQ(edit->Height(), 20);
    // Markers are 10 wide and sit in the lower half, y 10 to 20. Their centres run from x = 10
    // (offset 0) to x = 190 (offset 1), so an offset maps to x = 10 + 180 × offset. The upper
    // half, y below 10, is the bar.
    const TsgRect first = edit->GetPointRect(0), last = edit->GetPointRect(1);
    EXPECT_FLOAT_EQ(first.Left, 5);
    EXPECT_FLOAT_EQ(first.Right, 15);
    EXPECT_FLOAT_EQ(first.Top, 10);
    EXPECT_FLOAT_EQ(first.Bottom, 20);
    EXPECT_FLOAT_EQ(last.Left, 185);
    EXPECT_FLOAT_EQ(last.Right, 195);
    // An index past the last point yields an empty rectangle rather than failing.
    const TsgRect none = edit->GetPointRect(2);
    EXPECT_FLOAT_EQ(none.Right - none.Left, 0);
}

TEST_F(Colors, ClickOnTheBarInsertsAPoint) {
    auto* edit = Add<TsgGradientEdit>();
    Counter changes;
    edit->OnChange = TNotifyEvent::Bind<&Counter::Hit>(&changes);
    // y = 5 hits the bar. The offset is (100 - 10) / 180 = 0.5, so a point is inserted between the
    // two ends at index 1 and becomes current.
    edit->MouseDown(mbLeft, {}, 100, 5);
    edit->MouseUp(mbLeft, {}, 100, 5);
    TsgGradientPoints* points = edit->Gradient()->Points();
    ASSERT_EQ(points->Count(), 3);
    EXPECT_EQ(edit->CurrentPoint(), 1);
    EXPECT_FLOAT_EQ(points->Points(1)->Offset(), 0.5f);
    // The new point takes the gradient's colour at 0.5. The ends are black and white, as the last
    // test shows, so each channel is 0x7F.
    EXPECT_EQ(points->Points(1)->IntColor(), 0xFF7F7F7Fu);
    // OnChange may fire more than once during one click, so only at least one firing is required.
    EXPECT_GE(changes.Count, 1);
}

TEST_F(Colors, DraggingAPointPastItsNeighbourKeepsTheOrder) {
    auto* edit = Add<TsgGradientEdit>();
    edit->MouseDown(mbLeft, {}, 100, 5); // a point at 0.5, current
    edit->MouseUp(mbLeft, {}, 100, 5);
    // x = 55 maps to (55 - 10) / 180 = 0.25. The new point is inserted at index 1, which pushes
    // the 0.5 point to index 2.
    edit->MouseDown(mbLeft, {}, 55, 5); // another at 0.25, before it
    edit->MouseUp(mbLeft, {}, 55, 5);
    ASSERT_EQ(edit->CurrentPoint(), 1);
    // Take the 0.25 point by its marker and drag it to 0.75.
    edit->MouseDown(mbLeft, {}, 55, 15);
    // x = 145 maps to 0.75, past the 0.5 neighbour. The points stay sorted by offset, and the
    // current index follows the moved point to 2.
    edit->MouseMove(TShiftState(ssLeft), 145, 15, 0, 0);
    edit->MouseUp(mbLeft, {}, 145, 15);
    TsgGradientPoints* points = edit->Gradient()->Points();
    for (int i = 1; i < points->Count(); ++i)
        EXPECT_LE(points->Points(i - 1)->Offset(), points->Points(i)->Offset()) << i;
    EXPECT_EQ(edit->CurrentPoint(), 2);
}

TEST_F(Colors, DraggingAPointBelowDeletesItOnRelease) {
    auto* edit = Add<TsgGradientEdit>();
    edit->MouseDown(mbLeft, {}, 100, 5);
    edit->MouseUp(mbLeft, {}, 100, 5);
    // Grabs the 0.5 point by its marker and drags it to y = 45, below the 20-high control, which
    // hides it while the drag lasts.
    edit->MouseDown(mbLeft, {}, 100, 15);
    edit->MouseMove(TShiftState(ssLeft), 100, 45, 0, 0);
    EXPECT_TRUE(edit->CurrentHidden());
    // Releasing below the control deletes the hidden point. Two points remain and point 0 becomes
    // current.
    edit->MouseUp(mbLeft, {}, 100, 45);
    EXPECT_FALSE(edit->CurrentHidden());
    EXPECT_EQ(edit->Gradient()->Points()->Count(), 2);
    EXPECT_EQ(edit->CurrentPoint(), 0);
    // The end points are never hidden; the last point stays.
    for (int i = 0; i < 3; ++i) {
        // x = 10 is the marker of point 0. The drag never hides it, yet over three drags the count
        // drops from two to one and no further.
        edit->MouseDown(mbLeft, {}, 10, 15);
        edit->MouseMove(TShiftState(ssLeft), 10, 45, 0, 0);
        EXPECT_FALSE(edit->CurrentHidden());
        edit->MouseUp(mbLeft, {}, 10, 45);
    }
    EXPECT_EQ(edit->Gradient()->Points()->Count(), 1);
}

TEST_F(Colors, GradientEditorHandsTheCurrentColourToTheStrip) {
    auto* strip = Add<TsgColorPicker>();
    auto* quad = Add<TsgColorQuad>();
    auto* box = Add<TsgColorBox>();
    strip->SetColorQuad(quad);
    quad->SetColorBox(box);
    auto* edit = Add<TsgGradientEdit>();
    edit->SetColorPicker(strip);
    // Linking the strip shows the current point's colour in the box, passing through strip and
    // square. Point 0 is black.
    EXPECT_EQ(box->Color(), 0xFF000000u);
    Counter selects;
    edit->OnSelectPoint = TNotifyEvent::Bind<&Counter::Hit>(&selects);
    // Selecting point 1 hands its white to the strip and fires OnSelectPoint exactly once.
    edit->SetCurrentPoint(1);
    EXPECT_EQ(box->Color(), 0xFFFFFFFFu);
    EXPECT_EQ(selects.Count, 1);
    strip->Free();
    // Freeing the strip unlinks it from the editor, so the selection below runs with no picker
    // attached.
    EXPECT_EQ(edit->ColorPicker(), nullptr);
    edit->SetCurrentPoint(0);
}

} // namespace
