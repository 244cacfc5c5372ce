// Effects in steady state and the cost of the blur against its radius, each against a reference
// measured in the same run.
//
// 1. A scene holding one effect of every kind, repainted without any change between frames,
//    against the same scene without effects. The render tool's sample scene gets a glow, a
//    shadow, a bevel, an inner glow, a reflection and a blur on six of its objects; a scene that
//    brings its own effects (tools/scenes/effects.txt) is measured against itself stripped of
//    them. Kept effect pictures cost one bitmap draw each, so the ratio should stay at or below
//    1.3. Rounds alternate which scene goes first; min/median/max over the rounds are printed.
// 2. Blur of a 660 x 516 picture at radius 20 against radius 2: the running tent sums make the
//    cost independent of the radius, so the ratio should stay at or below 1.5.
//
//   sg_effects_bench [frames] [scene.txt]   (default: tools/scenes/sample.txt of the source tree)
#include "Spread.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_preview.h"

#include "platform/rtl/MemoryStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::Spread;
using bench::SpreadOf;

constexpr int kWidth = 660;
constexpr int kHeight = 516;

template <class F>
double MillisecondsPer(int count, F&& step) {
    step(); // warm caches (fonts, glyphs, effect pictures)
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        step();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / count;
}

std::unique_ptr<TsgOffscreenScene> LoadScene(const std::string& file) {
    auto scene = std::make_unique<TsgOffscreenScene>(nullptr, kWidth, kHeight);
    TMemoryStream text;
    text.LoadFromFile(UnicodeString::FromUtf8(file));
    auto* root = new TsgPreviewShape(scene.get());
    root->LoadFromStream(text);
    scene->AddObject(root);
    return scene;
}

void CollectEffects(TsgObject* o, std::vector<TsgObject*>& found) {
    for (int i = 0; i < o->ChildrenCount(); ++i) {
        TsgObject* child = o->GetChild(i);
        if (child->IsEffect())
            found.push_back(child);
        else
            CollectEffects(child, found);
    }
}

std::vector<TsgObject*> EffectsOf(TsgOffscreenScene* scene) {
    std::vector<TsgObject*> found;
    for (TsgObject* o : scene->Objects())
        CollectEffects(o, found);
    return found;
}

void StripEffects(TsgOffscreenScene* scene) {
    for (TsgObject* effect : EffectsOf(scene))
        delete effect;
}

// One effect of each kind on the sample's objects. Names are dropped on load, so they go by
// position: a glow on the header, a shadow on the disc, a bevel on the star, an inner glow on
// the card, a reflection under the rotated box and a blur on the footer text.
void AddEffects(TsgOffscreenScene* scene) {
    TsgObject* root = scene->Objects().front();
    auto on = [&](int i, TsgEffect* effect) {
        if (i < root->ChildrenCount() && root->GetChild(i)->Visual())
            effect->SetParent(root->GetChild(i));
        else
            delete effect;
    };
    on(0, new TsgGlowEffect(scene));
    on(1, new TsgShadowEffect(scene));
    on(2, new TsgBevelEffect(scene));
    on(3, new TsgInnerGlowEffect(scene));
    on(5, new TsgReflectionEffect(scene));
    on(6, new TsgBlurEffect(scene));
}

// The sample of the source tree: beside this file, or above the build folder of the program.
std::string DefaultScene() {
    namespace fs = std::filesystem;
    const fs::path relative = fs::path("tools") / "scenes" / "sample.txt";
    const fs::path here = fs::path(__FILE__).parent_path() / ".." / relative;
    if (fs::exists(here))
        return here.string();
    std::error_code error;
    for (fs::path dir = fs::read_symlink("/proc/self/exe", error).parent_path();
         !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::exists(dir / relative))
            return (dir / relative).string();
    return relative.string();
}

void PaintFrame(TsgOffscreenScene* scene) {
    scene->InvalidateAll();
    scene->PaintScene(0xFFFFFFFF);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 140;
    const std::string file = argc > 2 ? argv[2] : DefaultScene();
    RegisterSgSceneUnit();
    RegisterSgAniUnit();
    RegisterSgEffectsUnit();
    RegisterSgObjectsUnit();
    RegisterClass(TsgPreviewShape::StaticClassInfo());
    InitSgCanvasUnit();

    auto plain = LoadScene(file);
    auto effects = LoadScene(file);
    if (EffectsOf(effects.get()).empty())
        AddEffects(effects.get());
    StripEffects(plain.get());

    constexpr int kRounds = 7;
    const int perRound = frames / kRounds + 1;
    auto withFrame = [&] { PaintFrame(effects.get()); };
    auto withoutFrame = [&] { PaintFrame(plain.get()); };
    const bench::PairedRounds rounds = bench::AlternateRounds(
        kRounds, [&] { return MillisecondsPer(perRound, withFrame); },
        [&] { return MillisecondsPer(perRound, withoutFrame); });
    const Spread a = SpreadOf(rounds.first), b = SpreadOf(rounds.second);
    std::printf("steady repaint of %s with %zu effects, %d rounds of %d frames per scene\n",
                file.c_str(), EffectsOf(effects.get()).size(), kRounds, perRound);
    std::printf("with effects    ms/frame min/median/max: %.3f %.3f %.3f\n", a.min, a.median,
                a.max);
    std::printf("without effects ms/frame min/median/max: %.3f %.3f %.3f\n", b.min, b.median,
                b.max);
    bench::PrintLoad();
    bool ok = bench::PrintGoal("effects", rounds.ratios, 1.30);

    TsgBitmap picture(kWidth, kHeight);
    std::mt19937 rng(1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t a = rng() & 0xFF;
            const uint32_t c = rng() % (a + 1);
            picture.SetPixels(x, y, a << 24 | c << 16 | c << 8 | c);
        }
    const int blurs = std::max(5, frames / 4);
    std::vector<double> blurRatios;
    double wide = 0, narrow = 0;
    for (int round = 0; round < kRounds; ++round) {
        double w = 0, n = 0;
        if (round % 2 == 0) {
            w = MillisecondsPer(blurs, [&] { Blur(nullptr, &picture, 20, true); });
            n = MillisecondsPer(blurs, [&] { Blur(nullptr, &picture, 2, true); });
        } else {
            n = MillisecondsPer(blurs, [&] { Blur(nullptr, &picture, 2, true); });
            w = MillisecondsPer(blurs, [&] { Blur(nullptr, &picture, 20, true); });
        }
        wide += w;
        narrow += n;
        blurRatios.push_back(w / n);
    }
    std::printf("Blur %dx%d radius 20: %.3f ms, radius 2: %.3f ms (means)\n", kWidth, kHeight,
                wide / kRounds, narrow / kRounds);
    ok = bench::PrintGoal("blur", blurRatios, 1.50) && ok;
    return ok ? 0 : 1;
}
