// The selection rectangle and the selection point: which press moves and which resizes, free
// and proportional resizing with the minimum size, staying inside the parent, the property
// limits and the events.
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_selection.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/design/DesignTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts calls to Hit. Its signature matches the notify event, so the fixture can bind one counter
// to OnChange and another to OnTrack.
struct EventCounter {
    int Count = 0;
    void Hit(TObject*) { ++Count; }
};

class Selection : public testing::Test {
protected:
    // Sets up a 400x300 root that fills the scene, with the selection at (100, 100) and 100x80
    // inside it. The tests' clamping numbers depend on these bounds.
    void SetUp() override {
        RegisterSgSceneUnit();
        RegisterSgObjectsUnit();
        scene = std::make_unique<TsgScene>(nullptr);
        scene->CreateEmbedded(400, 300, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
        root = new TsgVisualObject(scene.get());
        scene->AddObject(root);
        root->SetBounds(0, 0, 400, 300);
        sel = new TsgSelection(scene.get());
        root->AddObject(sel);
        sel->SetBounds(100, 100, 100, 80);
        sel->OnChange = TNotifyEvent::Bind<&EventCounter::Hit>(&changes);
        sel->OnTrack = TNotifyEvent::Bind<&EventCounter::Hit>(&tracks);
    }
    // Press at a local point, move the pointer by (dx, dy) and release.
    void Drag(float x, float y, float dx, float dy) {
        sel->MouseDown(mbLeft, {}, x, y);
        sel->MouseMove(TShiftState(ssLeft), x + dx, y + dy, 0, 0);
        sel->MouseUp(mbLeft, {}, x + dx, y + dy);
    }

    std::unique_ptr<TsgScene> scene;
    TsgVisualObject* root = nullptr;
    TsgSelection* sel = nullptr;
    EventCounter changes, tracks;
};

TEST_F(Selection, RegisteredUnderDesign) {
    // Each class's info is found by name, then the registry is scanned for the entry that holds
    // that same info. If several entries match, the last one gives the category.
    for (const char* name : {"TsgSelection", "TsgSelectionPoint", "TsgDesignFrame"}) {
        const void* info = GetClass(AnsiString(name));
        ASSERT_NE(info, nullptr) << name;
        UnicodeString category;
        for (int i = 0; i < ObjectList->Count(); ++i)
            if (ObjectList->GetObject(i) == info)
                category = ObjectList->Get(i);
        EXPECT_EQ(category, UnicodeString(u"Design")) << name;
    }
}

TEST_F(Selection, PressDecidesBetweenMoveAndCornerResize) {
    const struct {
        float x, y;
        bool move;
    } cases[] = {{50, 40, true}, {98, 78, false}, {-2, -2, false}, {103, 83, false}, {4, 40, true}};
    for (const auto& c : cases) {
        sel->MouseDown(mbLeft, {}, c.x, c.y);
        EXPECT_EQ(sel->Moving(), c.move) << c.x << "," << c.y;
        sel->MouseUp(mbLeft, {}, c.x, c.y);
    }
    // Releasing after a press that changed nothing still reports the end of a drag.
    EXPECT_EQ(changes.Count, 5);
}

TEST_F(Selection, MoveStaysInsideTheParent) {
    Drag(50, 40, 10, 0);
    EXPECT_FLOAT_EQ(sel->Position()->X(), 110);
    EXPECT_EQ(tracks.Count, 1);
    // Clamped so the rectangle stays in the 400x300 parent: X is 400 - 100 = 300 and Y is 300 - 80
    // = 220.
    Drag(50, 40, 500, 500);
    EXPECT_FLOAT_EQ(sel->Position()->X(), 300);
    EXPECT_FLOAT_EQ(sel->Position()->Y(), 220);
    Drag(50, 40, -900, -900);
    EXPECT_FLOAT_EQ(sel->Position()->X(), 0);
    EXPECT_FLOAT_EQ(sel->Position()->Y(), 0);
    // With the parent limit off, the same kind of drag may leave the parent, so X becomes 100 - 10
    // = -10.
    sel->SetParentBounds(false);
    Drag(50, 40, -10, 0);
    EXPECT_FLOAT_EQ(sel->Position()->X(), -10);
}

TEST_F(Selection, FreeResizeKeepsTheMinimumSize) {
    // Right-bottom grip at (100, 80) local, (200, 180) in the parent.
    Drag(100, 80, -20, 10);
    // The right-bottom grip drag changes only the size: 100 - 20 = 80 wide and 80 + 10 = 90 high.
    EXPECT_FLOAT_EQ(sel->Width(), 80);
    EXPECT_FLOAT_EQ(sel->Height(), 90);
    // The grip is now at (80, 90). Pulling it 75 left would leave 5, but the width stops at the
    // minimum of 15.
    Drag(80, 90, -75, 0);
    EXPECT_FLOAT_EQ(sel->Width(), 15);
    // Left-top grip: the position follows the pointer.
    Drag(0, 0, -10, -20);
    // The left-top grip moves the position by (-10, -20) and grows the size by the same amount: 15
    // + 10 = 25 wide and 90 + 20 = 110 high.
    EXPECT_FLOAT_EQ(sel->Position()->X(), 90);
    EXPECT_FLOAT_EQ(sel->Position()->Y(), 80);
    EXPECT_FLOAT_EQ(sel->Width(), 25);
    EXPECT_FLOAT_EQ(sel->Height(), 110);
}

TEST_F(Selection, ProportionalResizeKeepsTheRatioOfThePress) {
    sel->SetBounds(100, 100, 100, 50);
    sel->SetProportional(true);
    // The 2:1 ratio of the press holds: width 100 - 40 = 60 gives height 30.
    Drag(100, 50, -40, 0);
    EXPECT_FLOAT_EQ(sel->Width(), 60);
    EXPECT_FLOAT_EQ(sel->Height(), 30);
    // The height may not drop below MinSize: the width stops at 30.
    Drag(60, 30, -55, 0);
    // A width of 100 - 55 = 45 would give height 22.5, but the test expects the height to stop at
    // 15, so the width stays at 30.
    EXPECT_FLOAT_EQ(sel->Width(), 30);
    EXPECT_FLOAT_EQ(sel->Height(), 15);
}

TEST_F(Selection, PropertyLimits) {
    // Grip sizes above 20 become 20 and those below 1 become 1. A value in range, such as 7, is
    // kept.
    const struct { float in, out; } grips[] = {{50, 20}, {0, 1}, {7, 7}};
    for (const auto& g : grips) {
        sel->SetGripSize(g.in);
        EXPECT_FLOAT_EQ(sel->GripSize(), g.out);
    }
    sel->SetMinSize(-4);
    EXPECT_EQ(sel->MinSize(), 1);
}

TEST_F(Selection, GripsAreHitOutsideTheRectangle) {
    // PointInObject takes scene coordinates, so the local origin is converted first. A point 2
    // outside a corner hits the grip; a point 4 outside misses.
    const TsgPoint origin = sel->LocalToAbsolute({0, 0});
    EXPECT_TRUE(sel->PointInObject(origin.X - 2, origin.Y - 2));
    EXPECT_FALSE(sel->PointInObject(origin.X - 4, origin.Y - 2));
    EXPECT_TRUE(sel->PointInObject(origin.X + 102, origin.Y + 82));
}

TEST_F(Selection, HoverLightsTheGrip) {
    // Local (99, 1) lies in the right-top corner of the 100x80 rectangle.
    sel->MouseMove({}, 99, 1, 0, 0);
    EXPECT_TRUE(sel->RightTopHot());
    EXPECT_FALSE(sel->LeftTopHot());
    sel->MouseLeave();
    EXPECT_FALSE(sel->RightTopHot());
}

TEST_F(Selection, PointKeepsItsSizeAndIsHitAroundItsPosition) {
    auto* point = new TsgSelectionPoint(scene.get());
    root->AddObject(point);
    point->SetWidth(100);
    point->SetHeight(100);
    // The point ignores a set size and stays 6x6.
    EXPECT_FLOAT_EQ(point->Width(), 6);
    EXPECT_FLOAT_EQ(point->Height(), 6);
    EXPECT_TRUE(point->DisableDesignResize());
    point->Position()->SetPoint({50, 50});
    // The hit area spans 3 on each side of the position. At 53 the point lies on the edge and does
    // not count.
    EXPECT_TRUE(point->PointInObject(52.9f, 47.1f));
    EXPECT_FALSE(point->PointInObject(53, 50));
    // Dragged about inside the parent only.
    EventCounter pointChanges, pointTracks;
    point->OnChange = TNotifyEvent::Bind<&EventCounter::Hit>(&pointChanges);
    point->OnTrack = TNotifyEvent::Bind<&EventCounter::Hit>(&pointTracks);
    point->MouseDown(mbLeft, {}, 0, 0);
    point->MouseMove(TShiftState(ssLeft), 20, 10, 0, 0);
    // Pressed at local (0, 0) and moved by (20, 10), the point goes from (50, 50) to (70, 60).
    EXPECT_FLOAT_EQ(point->Position()->X(), 70);
    EXPECT_FLOAT_EQ(point->Position()->Y(), 60);
    point->MouseMove(TShiftState(ssLeft), 1000, -1000, 0, 0);
    // Unlike the rectangle, the point's position may reach the parent's far edge itself: X is 400
    // and Y is 0.
    EXPECT_FLOAT_EQ(point->Position()->X(), 400);
    EXPECT_FLOAT_EQ(point->Position()->Y(), 0);
    point->MouseUp(mbLeft, {}, 0, 0);
    // Each move fires one OnTrack. Only a release that ends a press fires OnChange, so the second
    // release adds nothing.
    EXPECT_EQ(pointTracks.Count, 2);
    EXPECT_EQ(pointChanges.Count, 1);
    point->MouseUp(mbLeft, {}, 0, 0);
    EXPECT_EQ(pointChanges.Count, 1);
}

} // namespace
