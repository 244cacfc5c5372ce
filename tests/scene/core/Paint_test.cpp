// Painting of object trees: which children paint, clipping, holes, effects through their cached
// pictures, and painting a subtree into another canvas.
#include "CanvasTestSupport.h"

#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_paint.h"
#include "scene/core/Sg_scene_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

constexpr TsgColor kPaintRed = 0xFFFF0000;
constexpr TsgColor kBlue = 0xFF0000FF;
constexpr TsgColor kPaintWhite = 0xFFFFFFFF;

// Counts its paints into the scene's own canvas (effect pictures paint it elsewhere).
class CountingShape : public TsgPreviewShape {
    DBI_PERSISTENT(CountingShape, TsgPreviewShape)
    explicit CountingShape(TComponent* AOwner) : TsgPreviewShape(AOwner) {}
    void Paint() override {
        if (Canvas() == Scene()->GetCanvas())
            ++Paints;
        TsgPreviewShape::Paint();
    }
    int Paints = 0;
};

// Raises from every Paint, so sgPaintTo can be checked for putting the object's placement, canvas
// and the scene's update switch back when painting fails partway.
class ThrowingShape : public TsgPreviewShape {
    DBI_PERSISTENT(ThrowingShape, TsgPreviewShape)
    explicit ThrowingShape(TComponent* AOwner) : TsgPreviewShape(AOwner) {}
    void Paint() override { throw Exception("broken paint"); }
};

// An effect that paints its picture in one colour (or keeps the object's picture), moved by Dx
// beside the object.
class ColourEffect : public TsgObject, public IsgEffectRendering {
    DBI_PERSISTENT(ColourEffect, TsgObject)
    explicit ColourEffect(TComponent* AOwner) : TsgObject(AOwner) {}
    bool IsEffect() const override { return true; }
    bool EffectEnabled() const override { return true; }
    // AfterPaint chooses whether the effect is applied after the object has painted; the first
    // test relies on an after-paint effect still being processed when its object is skipped.
    bool EffectAfterPaint() const override { return AfterPaint; }
    // Shifts the rectangle right by Dx so the effect's picture lands beside the object; an object
    // at x 10..20 with Dx 20 shows its effect at 30..40, which is why the tests read pixels at x
    // 35.
    TsgRect EffectRect(const TsgRect& R) const override {
        return {R.Left + Dx, R.Top, R.Right + Dx, R.Bottom};
    }
    TsgPoint GetOffset() override { return {0, 0}; }
    // Each call is counted, so a test can tell a fresh render from a copy of the cached picture;
    // unless Keep is set, the whole picture is replaced by Colour.
    void ProcessEffect(TsgCanvas*, TsgBitmap* Bitmap, float) override {
        ++Processed;
        if (!Keep)
            Bitmap->Clear(Colour);
    }
    TsgColor Colour = kPaintRed;
    float Dx = 0;
    bool AfterPaint = false;
    bool Keep = false;
    int Processed = 0;
};

} // namespace

DBI_PUBLISH(CountingShape) {}
DBI_PUBLISH(ColourEffect) {}
DBI_PUBLISH(ThrowingShape) {}

namespace {

class PaintTest : public ::testing::Test {
protected:
    // The 80 by 40 offscreen scene gets a white root shape over its whole area, so anything a test
    // expects to be uncovered reads as white.
    PaintTest() : scene(new TsgOffscreenScene(nullptr, 80, 40)) {
        root = Add<TsgPreviewShape>(nullptr, 0, 0, 80, 40, kPaintWhite);
        scene->AddObject(root);
    }
    ~PaintTest() override { delete scene; }

    // Each object is created with the scene as its owner, placed, sized and given a solid fill
    // with no stroke, so its pixels are exactly the fill colour to its edges; a null parent leaves
    // it unattached for the caller to add later.
    template <class T>
    T* Add(TsgObject* parent, float x, float y, float w, float h, TsgColor fill) {
        auto* o = new T(scene);
        o->Position()->SetPoint({x, y});
        o->SetWidth(w);
        o->SetHeight(h);
        o->Fill()->SetSolidColor(fill);
        o->Stroke()->SetStyle(sgBrushNone);
        if (parent)
            parent->AddObject(o);
        return o;
    }
    uint32_t At(int x, int y) { return PixelAt(*scene->Canvas(), x, y); }
    // InvalidateAll makes the whole scene repaint; tests that call PaintScene directly instead
    // check what the pending update rectangles alone cause.
    void Paint() {
        scene->InvalidateAll();
        scene->PaintScene(kPaintWhite);
    }

    TsgOffscreenScene* scene;
    TsgPreviewShape* root;
};

} // namespace

// Left covers x 0..10 and right x 60..70, so an update rectangle over the left corner leaves the
// right shape outside it.
TEST_F(PaintTest, ChildrenOutsideThePendingRectanglesAreSkipped) {
    auto* left = Add<CountingShape>(root, 0, 0, 10, 10, kPaintRed);
    auto* right = Add<CountingShape>(root, 60, 0, 10, 10, kBlue);
    auto* effect = new ColourEffect(scene);
    effect->AfterPaint = true;
    effect->Colour = kBlue;
    right->AddObject(effect);
    Paint();
    EXPECT_EQ(left->Paints, 1);
    EXPECT_EQ(right->Paints, 1);

    scene->PaintScene(kPaintWhite); // nothing pending: the whole buffer again
    // Only 0..20 is pending now, so the counts go left 1, 2, 3 (first paint, full repaint, pending
    // rectangle) and right 1, 2, 2: right is skipped in the last paint, though its effect is still
    // processed.
    scene->AddUpdateRect({0, 0, 20, 20});
    right->UpdateEffects();
    const int processed = effect->Processed;
    scene->PaintScene(kPaintWhite);
    EXPECT_EQ(left->Paints, 3);
    EXPECT_EQ(right->Paints, 2);
    EXPECT_GT(effect->Processed, processed); // the after-paint effect still applies
}

// An object given a new size through SetBounds (as layouts size list rows) repaints its whole
// new extent afterwards, not the rectangle it had: a row widened once a scroll bar hid must not
// leave a strip of its old look when it changes.
TEST_F(PaintTest, ARepaintAfterSetBoundsCoversTheNewSize) {
    // The row starts 20 wide at (10,10) with the child over its upper half; after SetBounds both
    // reach x 70, so x 65 lies only in the part each grew into.
    auto* row = Add<TsgPreviewShape>(root, 10, 10, 20, 20, kPaintRed);
    auto* child = Add<TsgPreviewShape>(row, 0, 0, 20, 10, kPaintRed);
    Paint();
    row->SetBounds(10, 10, 60, 20);
    child->SetBounds(0, 0, 60, 10);
    scene->PaintScene(kPaintWhite);
    // The child covers the row's upper half.
    for (auto [shape, y] : {std::pair{row, 25}, std::pair{child, 15}}) {
        SCOPED_TRACE(shape == row ? "the object" : "its child");
        shape->Fill()->SetSolidColor(kBlue);
        scene->PaintScene(kPaintWhite);
        EXPECT_EQ(At(65, y), kBlue);
        shape->Fill()->SetSolidColor(kPaintRed);
        scene->PaintScene(kPaintWhite);
        EXPECT_EQ(At(65, y), kPaintRed);
    }
}

// An object that grows in one step shows its whole new extent at the next paint, whichever
// setter grew it, with nothing else changed: an animation whose last tick comes late jumps to
// its end that way, and the part it grew into must not stay as it was.
TEST_F(PaintTest, AnObjectGrownInOneStepPaintsItsWholeNewExtent) {
    const std::pair<const char*, void (*)(TsgPreviewShape*)> grows[] = {
        {"SetWidth", [](TsgPreviewShape* s) { s->SetWidth(60); }},
        {"SetHeight", [](TsgPreviewShape* s) { s->SetHeight(30); }},
        {"SetBounds", [](TsgPreviewShape* s) { s->SetBounds(10, 5, 60, 30); }},
    };
    for (auto [name, grow] : grows) {
        SCOPED_TRACE(name);
        auto* bar = Add<TsgPreviewShape>(root, 10, 5, 10, 10, kBlue);
        Paint();
        ASSERT_EQ(At(12, 7), kBlue);
        grow(bar);
        scene->PaintScene(kPaintWhite);
        // The probes sit two pixels inside the new edges: after SetWidth(60) the right probe is 10
        // + 60 - 2 = 68, while the bottom stays 5 + 10 - 2 = 13.
        const int right = static_cast<int>(bar->Position()->X() + bar->Width()) - 2;
        const int bottom = static_cast<int>(bar->Position()->Y() + bar->Height()) - 2;
        EXPECT_EQ(At(right, 7), kBlue);
        EXPECT_EQ(At(12, bottom), kBlue);
        EXPECT_EQ(At(right, bottom), kBlue);
        // The bar is deleted and the scene repainted so the next setter starts from a white scene.
        delete bar;
        Paint();
    }
}

// The frame clips at 20 while its child spans 10..30, so x 15 shows the child and x 25 is cut off
// until the child opts out with SetCanClipped(false).
TEST_F(PaintTest, ClippingChildrenUnlessTheyRefuse) {
    auto* frame = Add<TsgPreviewShape>(root, 0, 0, 20, 20, kPaintWhite);
    frame->SetClipChildren(true);
    auto* child = Add<TsgPreviewShape>(frame, 10, 10, 20, 20, kPaintRed);
    Paint();
    EXPECT_EQ(At(15, 15), kPaintRed);
    EXPECT_EQ(At(25, 15), kPaintWhite);
    child->SetCanClipped(false);
    Paint();
    EXPECT_EQ(At(25, 15), kPaintRed);
}

// The hole has no fill, so nothing of it is drawn; with ClipParent its rectangle 5..15 is cut out
// of the red panel and the white root shows through, while the blue sibling at 20..25 still
// paints.
TEST_F(PaintTest, ClipParentLeavesAHoleInItsParent) {
    auto* panel = Add<TsgPreviewShape>(root, 0, 0, 30, 30, kPaintRed);
    auto* hole = Add<TsgPreviewShape>(panel, 5, 5, 10, 10, 0);
    hole->Fill()->SetStyle(sgBrushNone);
    hole->SetClipParent(true);
    Add<TsgPreviewShape>(panel, 20, 20, 5, 5, kBlue);
    Paint();
    EXPECT_EQ(At(10, 10), kPaintWhite);
    EXPECT_EQ(At(2, 2), kPaintRed);
    EXPECT_EQ(At(22, 22), kBlue);
}

// The hole follows the child's ClipParent however the child and the flag come and go.
TEST_F(PaintTest, ClipParentHoleFollowsTheFlagAndTheChild) {
    // The cases set the flag before or after adding the child, then clear it or delete the child;
    // the hole must show after the first paint in every case and remain only while the flag and
    // child both stay.
    enum Step { FlagBeforeAdding, FlagAfterAdding, FlagCleared, ChildRemoved };
    const struct {
        Step step;
        bool hole;
    } cases[] = {{FlagBeforeAdding, true},
                 {FlagAfterAdding, true},
                 {FlagCleared, false},
                 {ChildRemoved, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step));
        auto* panel = Add<TsgPreviewShape>(root, 0, 0, 30, 30, kPaintRed);
        // The panel is painted once without any such child first.
        Paint();
        auto* hole = Add<TsgPreviewShape>(nullptr, 5, 5, 10, 10, 0);
        hole->Fill()->SetStyle(sgBrushNone);
        if (c.step == FlagBeforeAdding)
            hole->SetClipParent(true);
        panel->AddObject(hole);
        if (c.step != FlagBeforeAdding)
            hole->SetClipParent(true);
        Paint();
        EXPECT_EQ(At(10, 10), kPaintWhite);
        if (c.step == FlagCleared)
            hole->SetClipParent(false);
        if (c.step == ChildRemoved)
            delete hole;
        Paint();
        EXPECT_EQ(At(10, 10), c.hole ? kPaintWhite : kPaintRed);
        EXPECT_EQ(At(2, 2), kPaintRed);
        // The panel is deleted so the next case builds its panel over a clean root.
        delete panel;
    }
}

// The shape covers 10..20, so the red effect with Dx 20 lands at 30..40 and the blue one with Dx
// 40 at 50..60, while the shape itself stays green at x 15.
TEST_F(PaintTest, TwoEffectsKeepTheirOwnPictures) {
    auto* shape = Add<TsgPreviewShape>(root, 10, 10, 10, 10, 0xFF00FF00);
    auto* red = new ColourEffect(scene);
    red->Dx = 20;
    auto* blue = new ColourEffect(scene);
    blue->Colour = kBlue;
    blue->Dx = 40;
    shape->AddObject(red);
    shape->AddObject(blue);
    Paint();
    EXPECT_EQ(At(35, 15), kPaintRed);
    EXPECT_EQ(At(55, 15), kBlue);
    EXPECT_EQ(At(15, 15), 0xFF00FF00u);
    ASSERT_NE(sgEffectPicture(red), nullptr);
    EXPECT_NE(sgEffectPicture(red), sgEffectPicture(blue));
    // The cached picture count is taken just before deleting one effect, so a drop of exactly one
    // shows its picture went with it.
    const size_t cached = sgEffectPictureCount();
    delete red;
    EXPECT_EQ(sgEffectPictureCount(), cached - 1); // freed with its effect
}

TEST_F(PaintTest, PaintToDrawsUnrotatedAndPutsEverythingBack) {
    // The 20 by 10 panel is drawn into a 40 by 20 rectangle, so the red half covers x 0..20 and
    // the blue child at x 10..20 covers x 20..40, corner to corner, with no sign of the 45 degree
    // turn.
    auto* panel = Add<TsgPreviewShape>(root, 30, 10, 20, 10, kPaintRed);
    Add<TsgPreviewShape>(panel, 10, 0, 10, 10, kBlue);
    panel->SetRotateAngle(45);
    const TsgMatrix before = panel->AbsoluteMatrix();
    scene->SetDisableUpdate(true);

    TsgBitmap target(40, 20);
    sgPaintTo(panel, target.Canvas(), {0, 0, 40, 20}, nullptr);
    EXPECT_EQ(target.GetPixels(1, 1), kPaintRed);
    EXPECT_EQ(target.GetPixels(18, 18), kPaintRed);
    EXPECT_EQ(target.GetPixels(21, 1), kBlue);
    EXPECT_EQ(target.GetPixels(38, 18), kBlue);

    // After PaintTo the rotation, absolute matrix, canvas and DisableUpdate are as they were
    // before, whether DisableUpdate was on or off.
    EXPECT_EQ(panel->RotateAngle(), 45);
    EXPECT_EQ(panel->AbsoluteMatrix(), before);
    EXPECT_EQ(panel->Canvas(), scene->Canvas());
    EXPECT_TRUE(scene->GetDisableUpdate()); // the switch as it was found
    scene->SetDisableUpdate(false);
    sgPaintTo(panel, target.Canvas(), {0, 0, 40, 20}, nullptr);
    EXPECT_FALSE(scene->GetDisableUpdate());
}

// The source is hidden yet still drawn through the visual brush; since the scene canvas was never
// painted, the pixel just outside the filled rectangle reads 0, and the source's opacity is left
// at 1.
TEST_F(PaintTest, VisualBrushesPaintTheirObject) {
    auto* source = Add<TsgPreviewShape>(root, 0, 0, 10, 10, kBlue);
    source->SetVisible(false);
    auto* canvas = scene->Canvas();
    canvas->SetMatrix(IdentityMatrix);
    canvas->Fill()->SetStyle(sgBrushVisual);
    canvas->Fill()->Visual()->SetVisualObject(source);
    canvas->FillRect({40, 0, 60, 20}, 0, 0, 0, 1);
    EXPECT_EQ(At(45, 5), kBlue);
    EXPECT_EQ(At(61, 5), 0u);
    EXPECT_EQ(source->Opacity(), 1);
    // The brush lets go of the source before the fixture deletes the scene.
    canvas->Fill()->Visual()->SetVisualObject(nullptr);
}

TEST_F(PaintTest, PaintToPutsEverythingBackWhenPaintingRaises) {
    auto* broken = Add<ThrowingShape>(root, 5, 6, 10, 10, kPaintRed);
    broken->SetRotateAngle(30);
    const TsgMatrix before = broken->AbsoluteMatrix();
    TsgBitmap target(20, 20);
    TsgCanvas* canvas = target.Canvas();
    canvas->SetMatrix(IdentityMatrix);
    const TsgPoint scale = broken->Scale()->Point();
    EXPECT_THROW(sgPaintTo(broken, canvas, {0, 0, 20, 20}, nullptr), Exception);
    EXPECT_EQ(broken->Position()->Point(), (TsgPoint{5, 6}));
    EXPECT_EQ(broken->Scale()->Point(), scale);
    EXPECT_EQ(broken->RotateAngle(), 30);
    EXPECT_EQ(broken->AbsoluteMatrix(), before);
    EXPECT_EQ(broken->Canvas(), scene->Canvas());
    EXPECT_FALSE(scene->GetDisableUpdate());
    EXPECT_EQ(canvas->SaveCanvas(), 0u); // the state saved by PaintTo was given back
}

// The effect renders once, the next two paints copy its cached picture, and both UpdateEffects and
// a move of the object make it render again.
TEST_F(PaintTest, EffectPicturesAreRenderedAgainOnlyAfterAChange) {
    auto* shape = Add<TsgPreviewShape>(root, 10, 10, 10, 10, kBlue);
    auto* effect = new ColourEffect(scene);
    effect->Dx = 20;
    shape->AddObject(effect);
    Paint();
    EXPECT_EQ(effect->Processed, 1);
    EXPECT_FALSE(shape->EffectsNeedUpdate());
    Paint();
    Paint();
    EXPECT_EQ(effect->Processed, 1) << "the cached picture is copied";
    EXPECT_EQ(At(35, 15), kPaintRed);
    shape->UpdateEffects();
    Paint();
    EXPECT_EQ(effect->Processed, 2);
    shape->Position()->SetPoint({12, 10});
    Paint();
    EXPECT_EQ(effect->Processed, 3) << "a move renders the picture again";
}

// The three cases cover half opacity enabled, full opacity disabled and half opacity disabled, and
// each time the picture draws at the shape's absolute opacity once.
TEST_F(PaintTest, EffectPicturesCarryTheAncestorsOpacityOnlyOnce) {
    struct Case {
        float opacity;
        bool enabled;
    } cases[] = {{0.5f, true}, {1, false}, {0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opacity << (c.enabled ? " enabled" : " disabled"));
        auto* panel = Add<TsgPreviewShape>(root, 0, 0, 40, 40, 0);
        panel->Fill()->SetStyle(sgBrushNone);
        panel->SetOpacity(c.opacity);
        panel->SetEnabled(c.enabled);
        auto* shape = Add<TsgPreviewShape>(panel, 5, 5, 10, 10, kPaintRed);
        auto* effect = new ColourEffect(scene);
        effect->Keep = true;
        effect->Dx = 20;
        shape->AddObject(effect);
        Paint();
        TsgBitmap* picture = sgEffectPicture(effect);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetPixels(5, 5), kPaintRed) << "painted as if it had no parent";
        // Drawn beside the object once with the ancestors' opacity, over white.
        const float opacity = shape->AbsoluteOpacity();
        // The low byte is 255 for white and 0 for the red picture, so at opacity 0.5 it reads 255
        // * 0.5 = 127.5, rounded to 128, within 2 of the expected value.
        const int expected = int(std::lround(255 * (1 - opacity)));
        EXPECT_NEAR(int(At(30, 10) & 0xFF), expected, 2);
        EXPECT_EQ(shape->Parent(), panel);
        delete panel;
    }
}

// The panel's absolute x is 30 + 5 = 35, which m31 must still hold after the nested PaintTo made
// for the visual brush returns.
TEST_F(PaintTest, NestedPaintToKeepsTheOuterPlacement) {
    // The panel sits inside a moved parent, so painting it alone needs a placement of its own.
    auto* holder = Add<TsgPreviewShape>(root, 30, 10, 50, 30, 0);
    holder->Fill()->SetStyle(sgBrushNone);
    auto* panel = Add<TsgPreviewShape>(holder, 5, 5, 40, 20, 0);
    panel->Fill()->SetStyle(sgBrushNone);
    auto* source = Add<TsgPreviewShape>(root, 0, 0, 4, 4, kBlue);
    source->SetVisible(false);
    auto* framed = Add<TsgPreviewShape>(panel, 0, 0, 20, 20, 0);
    framed->Fill()->SetStyle(sgBrushVisual);
    framed->Fill()->Visual()->SetVisualObject(source);
    // The target matches the panel's 40 by 20 size, so this red shape at x 20..40 should give
    // exactly 20 * 20 = 400 red pixels; any placement lost during the nested paint would move or
    // cut them.
    Add<TsgPreviewShape>(panel, 20, 0, 20, 20, kPaintRed); // painted after the nested PaintTo

    TsgBitmap target(40, 20);
    sgPaintTo(panel, target.Canvas(), {0, 0, 40, 20}, nullptr);
    int red = 0, blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            red += target.GetPixels(x, y) == kPaintRed;
            blue += target.GetPixels(x, y) == kBlue;
        }
    EXPECT_EQ(red, 400);
    EXPECT_GT(blue, 0);
    EXPECT_EQ(panel->AbsoluteMatrix().m31, 35);
    framed->Fill()->Visual()->SetVisualObject(nullptr);
}

// Without a guard each of these paints its object again from inside its own painting until the
// stack runs out.
TEST_F(PaintTest, VisualBrushesShowingTheirOwnObjectOrAnAncestorStop) {
    // The shape's visual brush shows either the shape itself or its parent panel; the paint must
    // end, leave the blue panel showing, and leave both scales at 1 however the guard stops the
    // repeat.
    for (bool showAncestor : {false, true}) {
        SCOPED_TRACE(showAncestor ? "ancestor" : "itself");
        auto* panel = Add<TsgPreviewShape>(root, 0, 0, 40, 40, kBlue);
        auto* shape = Add<TsgPreviewShape>(panel, 0, 0, 20, 20, 0);
        shape->Fill()->SetStyle(sgBrushVisual);
        shape->Fill()->Visual()->SetVisualObject(showAncestor ? panel : shape);
        Paint();
        EXPECT_EQ(At(5, 5), kBlue);
        EXPECT_EQ(At(30, 30), kBlue);
        EXPECT_EQ(panel->Scale()->Point(), (TsgPoint{1, 1}));
        EXPECT_EQ(shape->Scale()->Point(), (TsgPoint{1, 1}));
        shape->Fill()->Visual()->SetVisualObject(nullptr);
        delete panel;
    }
}
