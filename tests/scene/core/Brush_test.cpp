// Brushes and gradients: what streams for each style, colour texts, interpolation, Assign and
// the resource link.
#include "SceneTestClasses.h"

#include "platform/rtl/MemoryStream.h"

#include <gtest/gtest.h>

namespace {

struct Brushes : ::testing::Test {
    // Registers the scene unit and TsgTestShape before each test, for the shapes that the tests
    // save.
    void SetUp() override {
        RegisterSgSceneUnit();
        RegisterClass(TsgTestShape::StaticClassInfo());
    }
};

AnsiString FillText(void (*change)(TsgBrush&)) {
    // Saves a fresh test shape after `change` has set up its Fill brush and answers the saved
    // text. This shows which Fill properties get written.
    TsgTestShape shape(nullptr);
    change(*shape.Fill());
    TStringStream out;
    shape.SaveToStream(out);
    return out.DataString();
}

TEST_F(Brushes, OnlyWhatTheStyleUsesIsStreamed) {
    // A brush left as constructed writes no Fill property at all.
    EXPECT_EQ(FillText([](TsgBrush&) {}).Pos("Fill."), 0);
    const AnsiString black = FillText([](TsgBrush& b) { b.SetSolidColor(0xFF000000); });
    // A solid colour writes Fill.Color, and the style is not written.
    EXPECT_GT(black.Pos("Fill.Color = '#FF000000'"), 0);
    EXPECT_EQ(black.Pos("Fill.Style"), 0);
    const AnsiString gradient = FillText([](TsgBrush& b) {
        b.SetSolidColor(0xFF000000);
        b.SetStyle(sgBrushGradient);
    });
    // The gradient style drops Fill.Color. It writes the style, the points and the gradient's
    // linear style, but no RadialTransform.
    EXPECT_EQ(gradient.Pos("Fill.Color"), 0);
    EXPECT_GT(gradient.Pos("Fill.Style = sgBrushGradient"), 0);
    EXPECT_GT(gradient.Pos("Fill.Gradient.Points"), 0);
    EXPECT_GT(gradient.Pos("Fill.Gradient.Style = sgLinearGradient"), 0);
    EXPECT_EQ(gradient.Pos("RadialTransform"), 0);
    const AnsiString radial = FillText([](TsgBrush& b) {
        b.SetStyle(sgBrushGradient);
        b.Gradient()->SetStyle(sgRadialGradient);
        b.Gradient()->RadialTransform()->Scale()->SetPoint({2, 2});
    });
    // A radial gradient writes the scale of its transform, but no StopPosition.
    EXPECT_GT(radial.Pos("Fill.Gradient.RadialTransform.Scale.Point = '(2,2)'"), 0);
    EXPECT_EQ(radial.Pos("StopPosition"), 0);
    const AnsiString none = FillText([](TsgBrush& b) { b.SetStyle(sgBrushNone); });
    EXPECT_GT(none.Pos("Fill.Style = sgBrushNone"), 0);
}

TEST_F(Brushes, ColourTextOfAGradientBrushAlsoColoursTheFirstPoint) {
    TsgBrush brush(sgBrushSolid, 0xFFFFFFFF);
    brush.SetStyle(sgBrushGradient);
    // On a gradient brush the colour text sets both the solid colour and point 0's colour, and
    // Color answers the same text.
    brush.SetColor(u"#FF00FF00");
    EXPECT_EQ(brush.SolidColor(), 0xFF00FF00u);
    EXPECT_EQ(brush.Gradient()->Points()->Points(0)->IntColor(), 0xFF00FF00u);
    EXPECT_EQ(brush.Color(), UnicodeString(u"#FF00FF00"));
}

struct Interpolation {
    float offset;
    TsgColor expected;
};

TEST_F(Brushes, GradientInterpolation) {
    // A fresh gradient runs from opaque black at 0 to white at 1. 0.5 gives 255 x 0.5 = 127.5,
    // stored 0x7F, and offsets outside 0..1 take the nearest end.
    TsgGradient g;
    for (auto [offset, expected] : {Interpolation{0.5f, 0xFF7F7F7F}, Interpolation{-1, 0xFF000000},
                                    Interpolation{2, 0xFFFFFFFF}, Interpolation{0, 0xFF000000}})
        EXPECT_EQ(g.InterpolateColor(offset), expected) << offset;
    // Insert(1) puts a red point at 0.5 between the two ends. 0.75 then lies halfway from red to
    // white: red stays 0xFF, and green and blue come out 0x7F.
    auto* mid = static_cast<TsgGradientPoint*>(g.Points()->Insert(1));
    mid->SetColor(u"#FFFF0000");
    mid->SetOffset(0.5f);
    EXPECT_EQ(g.InterpolateColor(0.5f), 0xFFFF0000u);
    EXPECT_EQ(g.InterpolateColor(0.75f), 0xFFFF7F7Fu);
    // Deleting points 2 and then 1 leaves one point, and that interpolates to 0.
    g.Points()->Delete(2);
    g.Points()->Delete(1);
    EXPECT_EQ(g.InterpolateColor(0.3f), 0u);
}

TEST_F(Brushes, AssignNotifiesOnceAndTakesTheResolvedColour) {
    TsgBrush source(sgBrushNone, 0);
    source.SetStyle(sgBrushGradient);
    source.Gradient()->SetColor1(u"#FF123456");
    TsgBrush target(sgBrushSolid, 0xFFFFFFFF);
    int changes = 0;
    struct Hit {
        int* n;
        void On(TObject*) { ++*n; }
    } hit{&changes};
    target.OnChanged = TNotifyEvent::Bind<&Hit::On>(&hit);
    // Assign fires OnChanged just once. It takes the source's style, its default style and the
    // colour that SetColor1 gave the source's Points(1).
    target.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(target.Style(), sgBrushGradient);
    EXPECT_EQ(target.DefaultStyle(), sgBrushNone);
    EXPECT_EQ(target.Gradient()->Points()->Points(1)->IntColor(), 0xFF123456u);
}

// A brush makes its parts on first use: a part made after the brush was set up must still know
// the brush's owner and report its changes as the brush's.
TEST_F(Brushes, PartsMadeLateKnowTheOwnerAndReportTheirChanges) {
    TsgTestShape shape(nullptr);
    TsgBrush brush(sgBrushSolid, 0xFFFFFFFF);
    // The parent is set before any part exists, yet the resource part, made later by Resource(),
    // still reports the shape.
    brush.SetParentObject(&shape);
    EXPECT_EQ(brush.Resource()->ParentObject(), &shape);
    int changes = 0;
    struct Hit {
        int* n;
        void On(TObject*) { ++*n; }
    } hit{&changes};
    brush.OnChanged = TNotifyEvent::Bind<&Hit::On>(&hit);
    // Each of the three late-made parts (gradient, bitmap, visual) reports one change through the
    // brush's OnChanged.
    brush.Gradient()->StopPosition()->SetPoint({1, 1});
    brush.Bitmap()->SetWrapMode(sgWrapTileStretch);
    TsgTestShape other(nullptr);
    brush.Visual()->SetVisualObject(&other);
    EXPECT_EQ(changes, 3);
    // The link is cleared here because `other` is declared after the brush and so is destroyed
    // first.
    brush.Visual()->SetVisualObject(nullptr);
}

// Copying a gradient overwrites the points it has when the counts agree, else takes the
// source's list; either way the copy shows the source's points and no others.
TEST_F(Brushes, GradientCopiesTakeTheSourcePoints) {
    TsgGradient three;
    auto* mid = static_cast<TsgGradientPoint*>(three.Points()->Insert(1));
    mid->SetIntColor(0xFFFF0000);
    mid->SetOffset(0.25f);
    TsgGradient two;
    two.Points()->Points(0)->SetIntColor(0xFF00FF00);
    two.Points()->Points(1)->SetOffset(0.75f);
    // `three` has three points and `two` the default two. Copying `two` meets equal counts and
    // copying `three` does not. The copy's point 0 is recoloured first, so a point left over from
    // before would show.
    for (TsgGradient* source : {&three, &two}) {
        TsgGradient copy;
        copy.Points()->Points(0)->SetIntColor(0xFF0000FF);
        copy.Assign(source);
        ASSERT_EQ(copy.Points()->Count(), source->Points()->Count());
        for (int i = 0; i < source->Points()->Count(); ++i) {
            EXPECT_EQ(copy.Points()->Points(i)->IntColor(),
                      source->Points()->Points(i)->IntColor());
            EXPECT_EQ(copy.Points()->Points(i)->Offset(), source->Points()->Points(i)->Offset());
        }
    }
}

TEST_F(Brushes, ResourceLinkFollowsTheNameAndClearsWhenTheObjectGoes) {
    TsgBrush brush(sgBrushSolid, 0xFF010203);
    brush.SetStyle(sgBrushResource);
    brush.Resource()->SetResourceName(u"accent");
    EXPECT_EQ(brush.SolidColor(), 0xFF010203u); // nothing of that name yet

    TComponent owner(nullptr);
    auto* resource = new TsgBrushObject(&owner);
    // Naming the object sets its resource name. A later rename leaves the resource name as it was.
    resource->SetName("accent");
    EXPECT_EQ(resource->ResourceName(), UnicodeString(u"accent"));
    resource->SetName("renamed");
    EXPECT_EQ(resource->ResourceName(), UnicodeString(u"accent"));
    // The brush finds the object by that name by itself and takes its colour.
    resource->Brush()->SetSolidColor(0xFF00FF00);
    EXPECT_EQ(brush.SolidColor(), 0xFF00FF00u);
    EXPECT_EQ(brush.Resource()->Resource(), resource);

    TsgBrush copy(sgBrushSolid, 0);
    // Assign copies the link itself, not only the colour it resolves to.
    copy.Assign(&brush);
    EXPECT_EQ(copy.Resource()->Resource(), resource);
    EXPECT_EQ(copy.SolidColor(), 0xFF00FF00u);

    // Deleting the object clears both links, and the brush falls back to its own colour
    // 0xFF010203.
    delete resource;
    EXPECT_EQ(brush.Resource()->Resource(), nullptr);
    EXPECT_EQ(copy.Resource()->Resource(), nullptr);
    EXPECT_EQ(brush.SolidColor(), 0xFF010203u);
    // A new object of that name is found again.
    auto* again = new TsgBrushObject(&owner);
    // The lookup ignores case: "ACCENT" answers the brush's name "accent". The owner frees this
    // object along with its other components.
    again->SetResourceName(u"ACCENT");
    again->Brush()->SetSolidColor(0xFF0000FF);
    EXPECT_EQ(brush.SolidColor(), 0xFF0000FFu);
}

TEST_F(Brushes, ResourceBrushesNamingEachOtherDoNotRecurseForever) {
    TComponent owner(nullptr);
    auto* a = new TsgBrushObject(&owner);
    a->SetResourceName(u"a");
    a->Brush()->SetStyle(sgBrushResource);
    a->Brush()->Resource()->SetResourceName(u"b");
    auto* b = new TsgBrushObject(&owner);
    b->SetResourceName(u"b");
    b->Brush()->SetStyle(sgBrushResource);
    b->Brush()->Resource()->SetResourceName(u"a");
    (void)a->Brush()->SolidColor();
}

TEST_F(Brushes, VisualLinkClearsWhenTheVisualGoes) {
    TsgBrush brush;
    auto* v = new TsgVisualObject(nullptr);
    brush.Visual()->SetVisualObject(v);
    {
        TsgBrush other;
        other.SetStyle(sgBrushVisual);
        other.Visual()->SetVisualObject(v);
    } // the other link leaves the object's list when it goes
    // Deleting v must clear the link of `brush`. The inner brush's link had already left the
    // object's list when that brush went.
    delete v;
    EXPECT_EQ(brush.Visual()->VisualObject(), nullptr);
}

} // namespace
