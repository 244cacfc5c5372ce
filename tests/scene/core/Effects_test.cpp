// Effects: the areas they cover, their clamped settings, triggers, the repaint when one is
// switched, what each does to an object's picture, and an effect painted through the scene.
#include "CanvasTestSupport.h"
#include "support/AddressSanitizer.h"

#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_paint.h"
#include "scene/core/Sg_scene_preview.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/rtl/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr TsgColor kWhite = 0xFFFFFFFF;
constexpr TsgRect kObject{0, 0, 100, 50};

void ExpectRect(const TsgRect& got, const TsgRect& want) {
    EXPECT_NEAR(got.Left, want.Left, 0.01);
    EXPECT_NEAR(got.Top, want.Top, 0.01);
    EXPECT_NEAR(got.Right, want.Right, 0.01);
    EXPECT_NEAR(got.Bottom, want.Bottom, 0.01);
}

TEST(Effects, AreasAndOffsetsPerEffect) {
    struct Case {
        const char* name;
        std::unique_ptr<TsgEffect> effect;
        TsgRect rect;
        TsgPoint offset;
    };
    auto make = [](auto* e, auto tune) {
        tune(e);
        return std::unique_ptr<TsgEffect>(e);
    };
    auto none = [](auto*) {};
    Case cases[] = {
        {"shadow",
         make(new TsgShadowEffect(nullptr), none),
         {-6 + 2.1213f, -6 + 2.1213f, 106 + 2.1213f, 56 + 2.1213f},
         {6, 6}},
        {"shadow down, soft",
         make(new TsgShadowEffect(nullptr),
              [](TsgShadowEffect* e) {
                  e->SetDirection(90);
                  e->SetDistance(10);
                  e->SetSoftness(1);
              }),
         {-20, -10, 120, 80},
         {20, 20}},
        {"blur", make(new TsgBlurEffect(nullptr), none), {-6, -6, 106, 56}, {6, 6}},
        {"glow", make(new TsgGlowEffect(nullptr), none), {-13, -13, 113, 63}, {13, 13}},
        {"glow without softness",
         make(new TsgGlowEffect(nullptr), [](TsgGlowEffect* e) { e->SetSoftness(0); }),
         {-4, -4, 104, 54},
         {4, 4}},
        {"inner glow", make(new TsgInnerGlowEffect(nullptr), none), {-8, -8, 108, 58}, {8, 8}},
        {"bevel", make(new TsgBevelEffect(nullptr), none), {-5, -5, 105, 55}, {5, 5}},
        {"reflection", make(new TsgReflectionEffect(nullptr), none), {-2, 48, 102, 102}, {2, 2}},
        {"reflection with offset",
         make(new TsgReflectionEffect(nullptr), [](TsgReflectionEffect* e) { e->SetOffset(5); }),
         {-2, 53, 102, 107},
         {2, 2}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRect(c.effect->GetRect(kObject), c.rect);
        EXPECT_EQ(c.effect->GetOffset(), c.offset);
    }
}

TEST(Effects, DefaultsFlagsAndClamps) {
    TsgShadowEffect shadow(nullptr);
    EXPECT_EQ(shadow.ShadowColor(), UnicodeString(u"#FF000000"));
    EXPECT_FLOAT_EQ(shadow.Opacity(), 0.6f);
    shadow.SetSoftness(5);
    EXPECT_EQ(shadow.Softness(), 3);
    shadow.SetOpacity(-1);
    EXPECT_EQ(shadow.Opacity(), 0);
    shadow.SetDistance(-40); // not clamped
    EXPECT_EQ(shadow.Distance(), -40);

    TsgBlurEffect blur(nullptr);
    EXPECT_TRUE(blur.DisablePaint());
    blur.SetSoftness(12);
    EXPECT_EQ(blur.Softness(), 9);

    TsgGlowEffect glow(nullptr);
    EXPECT_EQ(glow.GlowColor(), UnicodeString(u"#FFFFD700"));
    EXPECT_FALSE(glow.AfterPaint());
    glow.SetOpacity(3);
    EXPECT_EQ(glow.Opacity(), 1);
    TsgInnerGlowEffect inner(nullptr);
    EXPECT_TRUE(inner.AfterPaint());

    TsgBevelEffect bevel(nullptr);
    EXPECT_TRUE(bevel.DisablePaint());
    EXPECT_EQ(bevel.Size(), 10);

    TsgReflectionEffect reflection(nullptr);
    reflection.SetLength(0.05f);
    EXPECT_FLOAT_EQ(reflection.Length(), 0.1f);
    reflection.SetOpacity(4); // not clamped
    EXPECT_EQ(reflection.Opacity(), 4);
}

// Whole pictures: an opaque square in the middle of a transparent bitmap.
std::unique_ptr<TsgBitmap> Square(int size, int from, int to, TsgColor color) {
    auto b = std::make_unique<TsgBitmap>(size, size);
    for (int y = from; y < to; ++y)
        for (int x = from; x < to; ++x)
            b->SetPixels(x, y, color);
    return b;
}

TEST(Effects, ShadowLiesBesideTheObjectNotUnderIt) {
    TsgShadowEffect shadow(nullptr);
    shadow.SetDirection(0);
    shadow.SetDistance(6);
    shadow.SetOpacity(1);
    auto b = Square(40, 10, 30, 0xFFFF0000);
    shadow.ProcessEffect(nullptr, b.get(), 1);
    // The picture is drawn 6 pixels to the right of the object: where the object will stand
    // (columns 4 to 23 here) the shadow is gone, with its colour.
    EXPECT_EQ(b->GetPixels(15, 20), 0u);
    EXPECT_EQ(b->GetPixels(23, 20), 0u);
    // Just right of the object it is black and strong; far away it is nothing.
    const uint32_t beside = b->GetPixels(25, 20);
    EXPECT_GT(beside >> 24, 64u);
    EXPECT_EQ(beside & 0x00FFFFFF, 0u);
    EXPECT_EQ(b->GetPixels(0, 0), 0u);
}

TEST(Effects, GlowStaysOutsideInnerGlowInside) {
    TsgGlowEffect glow(nullptr);
    auto outer = Square(40, 12, 28, 0xFF0000FF);
    glow.ProcessEffect(nullptr, outer.get(), 1);
    EXPECT_EQ(outer->GetPixels(20, 20), 0u); // no colour left where the coverage went
    const uint32_t edge = outer->GetPixels(10, 20);
    EXPECT_GT(edge >> 24, 0u);
    // The glow colour #FFD700 at the pixel's coverage, premultiplied.
    const uint32_t a = edge >> 24;
    EXPECT_EQ(edge, (a << 24) | (a << 16) | ((215 * a / 255) << 8));
    // Also where the glow colour was blurred into transparent pixels, no colour is left.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (outer->GetPixels(x, y) >> 24 == 0) {
                ASSERT_EQ(outer->GetPixels(x, y), 0u) << x << "," << y;
            }

    TsgInnerGlowEffect inner(nullptr);
    auto in = Square(40, 12, 28, 0xFF0000FF);
    inner.ProcessEffect(nullptr, in.get(), 1);
    EXPECT_EQ(in->GetPixels(5, 5), 0u);
    EXPECT_EQ(in->GetPixels(11, 20), 0u);
    EXPECT_GT(in->GetPixels(12, 20) >> 24, in->GetPixels(20, 20) >> 24);
}

TEST(Effects, BlurAndBevelLeaveZeroSettingsAlone) {
    auto b = Square(20, 5, 15, 0xFF336699);
    auto before = Square(20, 5, 15, 0xFF336699);
    TsgBlurEffect blur(nullptr);
    blur.SetSoftness(0);
    blur.ProcessEffect(nullptr, b.get(), 1);
    TsgBevelEffect bevel(nullptr);
    bevel.SetSize(0);
    bevel.ProcessEffect(nullptr, b.get(), 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(b->GetPixels(x, y), before->GetPixels(x, y));

    // A bevel lights one side and darkens the other; the last row and column stay.
    TsgBevelEffect light(nullptr);
    light.SetSize(4);
    auto panel = Square(30, 5, 25, 0xFF808080);
    light.ProcessEffect(nullptr, panel.get(), 1);
    EXPECT_EQ(panel->GetPixels(29, 29), 0u);
    EXPECT_NE(panel->GetPixels(6, 15), panel->GetPixels(23, 15));
    EXPECT_EQ(panel->GetPixels(2, 2), 0u);
}

TEST(Effects, ReflectionFadesAwayFromTheObject) {
    // A 1 x 5 column, opaque white; Length 1 keeps every row but the farthest one.
    TsgReflectionEffect reflection(nullptr);
    reflection.SetLength(1);
    reflection.SetOpacity(0.8f);
    TsgBitmap column(1, 5);
    for (int y = 0; y < 5; ++y)
        column.SetPixels(0, y, 0xFFFFFFFF);
    reflection.ProcessEffect(nullptr, &column, 1);
    // Row r = 4 - i, i = 1..4 gets alpha trunc(0.8 * i / 4 * 255); row 4 is cleared.
    const uint32_t want[] = {204, 153, 102, 51, 0};
    for (int y = 0; y < 5; ++y) {
        const uint32_t p = column.GetPixels(0, y);
        EXPECT_EQ(p >> 24, want[y]) << "row " << y;
        EXPECT_EQ(p & 0xFF, sgPremultyAlpha(want[y] << 24 | 0xFFFFFF) & 0xFF) << "row " << y;
    }
}

class EffectsInScene : public testing::Test {
protected:
    EffectsInScene() : scene(new TsgOffscreenScene(nullptr, 100, 60)) {
        root = new TsgPreviewShape(scene);
        root->SetWidth(100);
        root->SetHeight(60);
        root->Fill()->SetSolidColor(kWhite);
        root->Stroke()->SetStyle(sgBrushNone);
        scene->AddObject(root);
        box = new TsgPreviewShape(scene);
        box->Position()->SetPoint({20, 10});
        box->SetWidth(30);
        box->SetHeight(20);
        box->Fill()->SetSolidColor(0xFF2060C0);
        box->Stroke()->SetStyle(sgBrushNone);
        root->AddObject(box);
    }
    ~EffectsInScene() override { delete scene; }
    void Paint() {
        scene->InvalidateAll();
        scene->PaintScene(kWhite);
    }
    uint32_t At(int x, int y) { return PixelAt(*scene->Canvas(), x, y); }

    TsgOffscreenScene* scene;
    TsgPreviewShape* root;
    TsgPreviewShape* box;
};

TEST_F(EffectsInScene, AShadowIsPaintedUnderTheObject) {
    Paint();
    EXPECT_EQ(At(52, 32), kWhite);
    auto* shadow = new TsgShadowEffect(scene);
    shadow->SetParent(box);
    shadow->SetOpacity(1);
    Paint();
    EXPECT_EQ(At(30, 20), 0xFF2060C0u); // the object over its shadow
    const uint32_t under = At(51, 31);
    EXPECT_LT(under & 0xFF, 0xF0u); // darker than the white background
    EXPECT_EQ(At(95, 55), kWhite);
}

TEST_F(EffectsInScene, TriggersSwitchEffectsAndTheSwitchRepaintsTheirArea) {
    auto* glow = new TsgGlowEffect(scene);
    glow->SetParent(box);
    glow->SetEnabled(false);
    glow->SetTrigger("HitTest=false;Visible=true");
    EXPECT_TRUE(box->HasEffect()); // a trigger alone counts
    Paint();

    box->SetHitTest(false);
    box->ApplyTriggerEffect(box, "HitTest");
    EXPECT_TRUE(glow->Enabled());
    box->SetHitTest(true);
    box->ApplyTriggerEffect(box, "HitTest");
    EXPECT_FALSE(glow->Enabled());
    // Switching off invalidates the area the glow covered (13 pixels around the box).
    bool covered = false;
    for (int i = 0; i < scene->GetUpdateRectsCount(); ++i) {
        const TsgRect r = scene->GetUpdateRect(i);
        covered |= r.Left <= 7 && r.Top <= 0 && r.Right >= 63 && r.Bottom >= 43;
    }
    EXPECT_TRUE(covered);
    // Not mentioned: nothing changes.
    box->SetHitTest(false);
    box->ApplyTriggerEffect(box, "IsFocused");
    EXPECT_FALSE(glow->Enabled());
}

TEST_F(EffectsInScene, ABlurEffectReplacesTheObjectsOwnPainting) {
    auto* blur = new TsgBlurEffect(scene);
    blur->SetParent(box);
    blur->SetSoftness(0.5f);
    EXPECT_TRUE(box->HasDisablePaintEffect());
    Paint();
    // The sharp edge is gone: just inside and just outside are both mixed.
    EXPECT_NE(At(20, 20), 0xFF2060C0u);
    EXPECT_NE(At(19, 20), kWhite);
}

// Every kind keeps its picture over repaints that change nothing, and makes it again when its
// setting, the object's size, the object's look or the look of something inside it changes. A word
// written into the kept picture tells whether it was made again; the window's pixels show that the
// change is seen.
TEST_F(EffectsInScene, EveryKindKeepsItsPictureUntilTheObjectOrTheEffectChanges) {
    struct Kind {
        const char* name;
        std::function<TsgEffect*(TComponent*)> make;
        std::function<void(TsgEffect*)> change;
    };
    const Kind kinds[] = {
        {"shadow", [](TComponent* o) { return new TsgShadowEffect(o); },
         [](TsgEffect* e) { static_cast<TsgShadowEffect*>(e)->SetDistance(8); }},
        {"blur", [](TComponent* o) { return new TsgBlurEffect(o); },
         [](TsgEffect* e) { static_cast<TsgBlurEffect*>(e)->SetSoftness(0.8f); }},
        {"glow", [](TComponent* o) { return new TsgGlowEffect(o); },
         [](TsgEffect* e) { static_cast<TsgGlowEffect*>(e)->SetOpacity(0.3f); }},
        {"inner glow", [](TComponent* o) { return new TsgInnerGlowEffect(o); },
         [](TsgEffect* e) { static_cast<TsgGlowEffect*>(e)->SetGlowColor(u"#FFFF0000"); }},
        {"bevel", [](TComponent* o) { return new TsgBevelEffect(o); },
         [](TsgEffect* e) { static_cast<TsgBevelEffect*>(e)->SetSize(4); }},
        {"reflection", [](TComponent* o) { return new TsgReflectionEffect(o); },
         [](TsgEffect* e) { static_cast<TsgReflectionEffect*>(e)->SetOpacity(0.9f); }},
    };
    constexpr uint32_t kMark = 0x12345678;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        box->SetWidth(30);
        box->Fill()->SetSolidColor(0xFF2060C0);
        auto* inner = new TsgPreviewShape(scene);
        inner->SetBounds(4, 4, 10, 10);
        inner->Fill()->SetSolidColor(0xFFC02020);
        inner->Stroke()->SetStyle(sgBrushNone);
        box->AddObject(inner);
        TsgEffect* effect = kind.make(scene);
        effect->SetParent(box);
        Paint();
        TsgBitmap* picture = sgEffectPicture(effect);
        ASSERT_NE(picture, nullptr);
        auto remade = [&] { return sgEffectPicture(effect)->GetPixels(0, 0) != kMark; };

        picture->SetPixels(0, 0, kMark);
        Paint();
        EXPECT_FALSE(remade()) << "nothing changed";

        const std::vector<uint32_t> before = Pixels(*scene->Canvas());
        kind.change(effect);
        Paint();
        EXPECT_TRUE(remade()) << "the effect's setting changed";
        EXPECT_NE(Pixels(*scene->Canvas()), before);

        const std::vector<uint32_t> narrow = Pixels(*scene->Canvas());
        sgEffectPicture(effect)->SetPixels(0, 0, kMark);
        box->SetWidth(40);
        Paint();
        EXPECT_TRUE(remade()) << "the object's size changed";
        EXPECT_NE(Pixels(*scene->Canvas()), narrow);

        const std::vector<uint32_t> blue = Pixels(*scene->Canvas());
        sgEffectPicture(effect)->SetPixels(0, 0, kMark);
        box->Fill()->SetSolidColor(0xFF20C060);
        Paint();
        EXPECT_TRUE(remade()) << "the object's fill changed";
        EXPECT_NE(Pixels(*scene->Canvas()), blue);

        const std::vector<uint32_t> red = Pixels(*scene->Canvas());
        sgEffectPicture(effect)->SetPixels(0, 0, kMark);
        inner->Fill()->SetSolidColor(0xFFF0F020);
        Paint();
        EXPECT_TRUE(remade()) << "the fill of an object inside changed";
        EXPECT_NE(Pixels(*scene->Canvas()), red);
        delete effect;
        delete inner;
    }
}

// The address sanitizer's shadow memory needs far more address space than any cap leaves.
#if !defined(DBI_ADDRESS_SANITIZER)
// An effect picture within the bound that the memory still cannot hold is left out: the scene
// is painted without it, and the program goes on. The child runs with its address space capped
// a little above what it uses, below what the reflection's 9004 x 9004 picture needs.
void PaintWithCappedMemory() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (160u << 20);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    TsgOffscreenScene scene(nullptr, 100, 60);
    auto* root = new TsgPreviewShape(&scene);
    root->SetBounds(0, 0, 100, 60);
    root->Stroke()->SetStyle(sgBrushNone);
    scene.AddObject(root);
    auto* huge = new TsgPreviewShape(&scene);
    huge->SetBounds(0, 0, 9000, 9000);
    huge->Fill()->SetSolidColor(0xFF2060C0);
    huge->Stroke()->SetStyle(sgBrushNone);
    root->AddObject(huge);
    auto* reflection = new TsgReflectionEffect(&scene);
    reflection->SetParent(huge);
    auto* box = new TsgPreviewShape(&scene);
    box->SetBounds(20, 10, 30, 20);
    box->Fill()->SetSolidColor(0xFFC02020);
    box->Stroke()->SetStyle(sgBrushNone);
    root->AddObject(box);
    auto* shadow = new TsgShadowEffect(&scene);
    shadow->SetParent(box);
    shadow->SetOpacity(1);
    scene.InvalidateAll();
    scene.PaintScene(kWhite);
    const bool drawn = PixelAt(*scene.Canvas(), 5, 5) == 0xFF2060C0u &&
                       PixelAt(*scene.Canvas(), 30, 20) == 0xFFC02020u && sgEffectPicture(shadow) &&
                       !sgEffectPicture(reflection);
    std::_Exit(drawn ? 0 : 3);
}

TEST(Effects, APictureTheMemoryCannotHoldIsLeftOut) {
    EXPECT_EXIT(PaintWithCappedMemory(), testing::ExitedWithCode(0), "");
}
#endif

// An object far larger than the window casts its shadow where the window shows it, from a
// picture no larger than the window plus the shadow's reach; moving it brings the right part
// of the shadow into view. (An uncut picture of this one would need 14 GB.)
TEST_F(EffectsInScene, AHugeObjectsShadowIsPicturedOnlyWhereItCanBeSeen) {
    box->SetBounds(-59950, -59970, 60000, 60000); // ends at (50, 30)
    auto* shadow = new TsgShadowEffect(scene);
    shadow->SetParent(box);
    shadow->SetOpacity(1);
    EXPECT_NO_THROW(Paint());
    EXPECT_EQ(At(30, 20), 0xFF2060C0u);
    EXPECT_LT(At(51, 31) & 0xFF, 0xF0u); // the shadow beyond the corner
    EXPECT_EQ(At(95, 55), kWhite);
    TsgBitmap* picture = sgEffectPicture(shadow);
    ASSERT_NE(picture, nullptr);
    EXPECT_LE(picture->Width(), 100 + 40);
    EXPECT_LE(picture->Height(), 60 + 40);
    // Moved so that its corner stands at (80, 50): the shadow follows.
    box->Position()->SetPoint({-59920, -59950});
    EXPECT_NO_THROW(Paint());
    EXPECT_EQ(At(70, 40), 0xFF2060C0u);
    EXPECT_LT(At(81, 51) & 0xFF, 0xF0u);
    EXPECT_EQ(At(51, 31), 0xFF2060C0u);
}

// A rotated, scaled object with a shadow, partly beyond the window's edge, paints as it does in
// a window wide enough to show it whole: the cut picture lands on the same pixels.
TEST(Effects, ACutShadowPaintsLikeAWholeOne) {
    auto paint = [](int Width, int Height) {
        TsgOffscreenScene scene(nullptr, Width, Height);
        auto* box = new TsgPreviewShape(&scene);
        box->SetBounds(60, 10, 60, 30);
        box->SetRotateAngle(20);
        box->Scale()->SetPoint({1.5f, 1.2f});
        box->Fill()->SetSolidColor(0xFF2060C0);
        box->Stroke()->SetStyle(sgBrushNone);
        scene.AddObject(box);
        auto* shadow = new TsgShadowEffect(&scene);
        shadow->SetParent(box);
        shadow->SetOpacity(1);
        shadow->SetSoftness(0.5f);
        scene.InvalidateAll();
        scene.PaintScene(kWhite);
        return Pixels(*scene.Canvas());
    };
    const std::vector<uint32_t> cut = paint(100, 60);
    const std::vector<uint32_t> whole = paint(300, 200);
    // The last pixels of the small window are smoothed against its edge: they are left out.
    int differ = 0, shadowed = 0;
    for (int y = 0; y < 57; ++y)
        for (int x = 0; x < 97; ++x) {
            const uint32_t a = cut[size_t(y) * 100 + x], b = whole[size_t(y) * 300 + x];
            for (int c = 0; c < 32; c += 8)
                if (std::abs(int((a >> c) & 0xFF) - int((b >> c) & 0xFF)) > 2) {
                    ++differ;
                    break;
                }
            shadowed += cut[size_t(y) * 100 + x] != kWhite;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(shadowed, 0);
}

} // namespace

namespace {

bool RegisteredUnder(const char16_t* category, const TClassInfo& info) {
    for (int i = 0; ObjectList && i < ObjectList->Count(); ++i)
        if (SameText((*ObjectList)[i], UnicodeString(category)) && ObjectList->Objects(i) == &info)
            return true;
    return false;
}

TEST(EffectAndAnimationUnits, RegisterTheirClassesByCategoryAndName) {
    RegisterSgAniUnit();
    RegisterSgEffectsUnit();
    for (const TClassInfo* info :
         {&TsgColorAnimation::StaticClassInfo(), &TsgGradientAnimation::StaticClassInfo(),
          &TsgFloatAnimation::StaticClassInfo(), &TsgRectAnimation::StaticClassInfo(),
          &TsgBitmapAnimation::StaticClassInfo(), &TsgColorKeyAnimation::StaticClassInfo(),
          &TsgFloatKeyAnimation::StaticClassInfo(), &TsgPathAnimation::StaticClassInfo(),
          &TsgPathSwitcher::StaticClassInfo()}) {
        EXPECT_TRUE(RegisteredUnder(u"Animations", *info)) << info->ClassName().c_str();
        EXPECT_EQ(GetClass(info->ClassName()), info);
    }
    for (const TClassInfo* info :
         {&TsgShadowEffect::StaticClassInfo(), &TsgBlurEffect::StaticClassInfo(),
          &TsgGlowEffect::StaticClassInfo(), &TsgInnerGlowEffect::StaticClassInfo(),
          &TsgBevelEffect::StaticClassInfo(), &TsgReflectionEffect::StaticClassInfo()}) {
        EXPECT_TRUE(RegisteredUnder(u"Effects", *info)) << info->ClassName().c_str();
        EXPECT_EQ(GetClass(info->ClassName()), info);
    }
}

} // namespace
