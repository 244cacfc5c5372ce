// Full repaints of 660 x 516 through the toolkit (object tree, painting code, canvas) against the
// same pictures drawn directly with cairo and pango in the same run, in two cases: a test scene
// holding every kind of fill - none, solid, linear and radial gradients, a tiled bitmap - with
// strokes, paths, images and text; and the render tool's sample scene (tools/scenes/sample.txt)
// as loaded from its file, of which the canvas shows the upper part. The references draw the
// same pictures: text unhinted at unrounded positions, placed line by line and centred by its
// unrounded height, outlines inside their boxes, and a path's outline stroked segment by segment
// with caps at every end (one stroke call of separate segments), as the toolkit does. Counted as
// differing is a pixel with a channel more than 16 levels apart (none is expected, and none
// differs by more than one level now; the allowance covers antialiasing that cairo may compute a
// little differently for the same edge drawn through another call, and rounding of gradient
// stops), which must stay below 0.1 % of the picture. Rounds alternate which side goes first;
// prints min/median/max over the rounds of both times per frame and of their ratio, which should
// stay at or below 1.1.
//
//   sg_repaint_bench [frames] [folder]   (with a folder: also writes the pictures there)
#include "CairoReference.h"
#include "Spread.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_preview.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/MemoryStream.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Spread;
using bench::SpreadOf;

constexpr int kWidth = 660;
constexpr int kHeight = 516;
constexpr int kColumns = 3;
constexpr int kRows = 4;
constexpr float kCardW = 200, kCardH = 110, kGap = 15, kTop = 40;
const char* const kStar = "M 50,0 L 61,35 98,35 68,57 79,91 50,70 21,91 32,57 2,35 39,35 Z";
const double kStarPoints[][2] = {{50, 0},  {61, 35}, {98, 35}, {68, 57}, {79, 91},
                                 {50, 70}, {21, 91}, {32, 57}, {2, 35},  {39, 35}};

float CardX(int i) {
    return kGap + float(i % kColumns) * (kCardW + kGap);
}
float CardY(int i) {
    return kTop + float(i / kColumns) * (kCardH + kGap);
}

// The radial disc of each card and the tiled strip beside it.
constexpr float kDiscX = 100, kDiscY = 10, kDiscD = 40, kDiscStroke = 2;
constexpr float kStripX = 12, kStripY = 100, kStripW = 176, kStripH = 6;

std::string Label(int i) {
    return "Catalogue database " + std::to_string(i + 1);
}

// A 32 x 32 icon with soft edges (premultiplied words), the same for both painters.
std::vector<uint32_t> IconPixels() {
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5);
            const double a = std::clamp(15.5 - d, 0.0, 1.0);
            const uint32_t A = uint32_t(std::lround(a * 255));
            const uint32_t R = uint32_t(std::lround(a * (40 + 6 * x)));
            const uint32_t G = uint32_t(std::lround(a * 120));
            const uint32_t B = uint32_t(std::lround(a * (200 - 3 * y)));
            px[size_t(y) * 32 + x] = A << 24 | R << 16 | G << 8 | B;
        }
    return px;
}

// An 8 x 8 two-colour check for the tiled fill (premultiplied, opaque).
std::vector<uint32_t> CheckPixels() {
    std::vector<uint32_t> px(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            px[size_t(y) * 8 + x] = (x / 4 + y / 4) % 2 ? 0xFF3B6FB6 : 0xFFDDE6F3;
    return px;
}

TsgGradientPoint* Point(TsgGradient* g, int i) {
    return g->Points()->Points(i);
}

void SetGradient(TsgBrush* b, TsgColor top, TsgColor bottom) {
    b->SetStyle(sgBrushGradient);
    Point(b->Gradient(), 0)->SetIntColor(top);
    Point(b->Gradient(), 1)->SetIntColor(bottom);
}

TsgPreviewShape* Shape(TsgOffscreenScene* scene, TsgObject* parent, TsgPreviewKind kind, float x,
                       float y, float w, float h) {
    auto* s = new TsgPreviewShape(scene);
    s->SetKind(kind);
    s->Position()->SetPoint({x, y});
    s->SetWidth(w);
    s->SetHeight(h);
    if (parent)
        parent->AddObject(s);
    return s;
}

// The test scene as an object tree.
TsgPreviewShape* BuildScene(TsgOffscreenScene* scene, const std::vector<uint32_t>& icon,
                            const std::vector<uint32_t>& check) {
    TsgPreviewShape* root = Shape(scene, nullptr, pkRectangle, 0, 0, kWidth, kHeight);
    SetGradient(root->Fill(), 0xFFF4F6FA, 0xFFC9D3E3);
    root->Stroke()->SetStyle(sgBrushNone);
    scene->AddObject(root);
    for (int i = 0; i < kColumns * kRows; ++i) {
        TsgPreviewShape* card = Shape(scene, root, pkRectangle, CardX(i), CardY(i), kCardW, kCardH);
        card->SetXRadius(10);
        card->SetYRadius(10);
        SetGradient(card->Fill(), 0xFFFFFFFF, 0xFFDDE6F3);
        card->Stroke()->SetSolidColor(0xFF3B6FB6);
        card->SetStrokeThickness(2);

        TsgPreviewShape* image = Shape(scene, card, pkImage, 12, 12, 32, 32);
        image->Bitmap()->SetSize(32, 32);
        for (int y = 0; y < 32; ++y)
            std::copy(icon.begin() + y * 32, icon.begin() + (y + 1) * 32,
                      image->Bitmap()->Scanline(y));

        TsgPreviewShape* star = Shape(scene, card, pkPath, 150, 12, 36, 36);
        star->Path()->SetPathString(kStar);
        star->Fill()->SetSolidColor(0xFFF0B030);
        star->Stroke()->SetSolidColor(0xFF805010);
        star->SetStrokeThickness(1);

        TsgPreviewShape* text = Shape(scene, card, pkText, 12, 56, 176, 40);
        text->SetText(UnicodeString::FromUtf8(Label(i)));
        text->SetTextAlign(sgTextAlignNear);
        text->Font()->SetFamily(u"Tahoma");
        text->Font()->SetSize(14);
        text->Fill()->SetSolidColor(0xFF1D3C6B);

        // Outline colour at position 0, centre colour at 1.
        TsgPreviewShape* disc = Shape(scene, card, pkEllipse, kDiscX, kDiscY, kDiscD, kDiscD);
        SetGradient(disc->Fill(), 0xFF204080, 0xFFA0C8FF);
        disc->Fill()->Gradient()->SetStyle(sgRadialGradient);
        disc->Stroke()->SetSolidColor(0xFF102040);
        disc->SetStrokeThickness(kDiscStroke);

        TsgPreviewShape* strip =
            Shape(scene, card, pkRectangle, kStripX, kStripY, kStripW, kStripH);
        strip->Fill()->SetStyle(sgBrushBitmap);
        TsgBitmap* tile = strip->Fill()->Bitmap()->Bitmap();
        tile->SetSize(8, 8);
        for (int y = 0; y < 8; ++y)
            std::copy(check.begin() + y * 8, check.begin() + (y + 1) * 8, tile->Scanline(y));
        strip->Stroke()->SetStyle(sgBrushNone);
    }
    return root;
}

// A cairo surface of the window's size with its context and the text layout the toolkit's
// canvas makes, as both references draw on.
class CairoReference {
public:
    CairoReference() {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cr_ = cairo_create(surface_);
        layout_ = bench::ToolkitLayout(cr_);
    }
    ~CairoReference() {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoReference(const CairoReference&) = delete;
    CairoReference& operator=(const CairoReference&) = delete;

    cairo_surface_t* Surface() const { return surface_; }

protected:
    // White, then the background's vertical gradient spread over gradientHeight.
    void Background(double gradientHeight) {
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr_, 1, 1, 1, 1);
        cairo_paint(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        bench::VerticalGradient(cr_, 0, gradientHeight, 0xF4F6FA, 0xC9D3E3);
        cairo_rectangle(cr_, 0, 0, kWidth, kHeight);
        cairo_fill(cr_);
    }

    cairo_surface_t* surface_;
    cairo_t* cr_;
    PangoLayout* layout_;
};

// The same drawing straight onto a cairo surface.
class DirectPainter : public CairoReference {
public:
    DirectPainter(const std::vector<uint32_t>& icon, const std::vector<uint32_t>& check)
        : iconPixels_(icon), checkPixels_(check) {
        icon_ = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(iconPixels_.data()), CAIRO_FORMAT_ARGB32, 32, 32,
            32 * 4);
        check_ = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(checkPixels_.data()), CAIRO_FORMAT_ARGB32, 8, 8,
            8 * 4);
        bench::SetFont(layout_, "Tahoma", 14);
        pango_layout_set_width(layout_, 176 * PANGO_SCALE);
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD);
    }
    ~DirectPainter() {
        cairo_surface_destroy(check_);
        cairo_surface_destroy(icon_);
    }

    void Frame() {
        cairo_t* cr = cr_;
        Background(kHeight);
        for (int i = 0; i < kColumns * kRows; ++i) {
            const double x = CardX(i), y = CardY(i);
            bench::RoundRect(cr, x + 1, y + 1, kCardW - 2, kCardH - 2, 10);
            bench::VerticalGradient(cr, y + 1, kCardH - 2, 0xFFFFFF, 0xDDE6F3);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0x3B / 255.0, 0x6F / 255.0, 0xB6 / 255.0);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);

            cairo_set_source_surface(cr, icon_, x + 12, y + 12);
            cairo_paint(cr);

            cairo_new_path(cr);
            const double sx = 35.0 / 96, sy = 35.0 / 91;
            for (int p = 0; p < 10; ++p)
                cairo_line_to(cr, x + 150.5 + (kStarPoints[p][0] - 2) * sx,
                              y + 12.5 + kStarPoints[p][1] * sy);
            cairo_close_path(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_set_source_rgb(cr, 0xF0 / 255.0, 0xB0 / 255.0, 0x30 / 255.0);
            cairo_fill(cr);
            // The outline as the toolkit strokes a path: every segment a stroke of its own
            // (caps at both ends), all of them in one call.
            cairo_new_path(cr);
            for (int p = 0; p < 10; ++p) {
                const int q = (p + 1) % 10;
                cairo_move_to(cr, x + 150.5 + (kStarPoints[p][0] - 2) * sx,
                              y + 12.5 + kStarPoints[p][1] * sy);
                cairo_line_to(cr, x + 150.5 + (kStarPoints[q][0] - 2) * sx,
                              y + 12.5 + kStarPoints[q][1] * sy);
            }
            cairo_set_source_rgb(cr, 0x80 / 255.0, 0x50 / 255.0, 0x10 / 255.0);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);

            const std::string label = Label(i);
            pango_layout_set_text(layout_, label.c_str(), int(label.size()));
            // Centred by its unrounded height, as the toolkit centres a text block.
            PangoRectangle logical;
            pango_layout_get_extents(layout_, nullptr, &logical);
            const double h = double(logical.height) / PANGO_SCALE;
            cairo_move_to(cr, x + 12, y + 56 + (40 - h) / 2.0);
            cairo_set_source_rgba(cr, 0x1D / 255.0, 0x3C / 255.0, 0x6B / 255.0, 0.99);
            pango_cairo_show_layout(cr, layout_);

            Disc(x + kDiscX, y + kDiscY);

            cairo_pattern_t* tiles = cairo_pattern_create_for_surface(check_);
            cairo_pattern_set_extend(tiles, CAIRO_EXTEND_REPEAT);
            cairo_matrix_t origin;
            cairo_matrix_init_translate(&origin, -(x + kStripX), -(y + kStripY));
            cairo_pattern_set_matrix(tiles, &origin);
            cairo_set_source(cr, tiles);
            cairo_pattern_destroy(tiles);
            cairo_rectangle(cr, x + kStripX, y + kStripY, kStripW, kStripH);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface_);
    }

private:
    // A circle inside its outline, light in the middle, dark at the rim.
    void Disc(double x, double y) {
        const double r = (kDiscD - kDiscStroke) / 2, cx = x + kDiscD / 2, cy = y + kDiscD / 2;
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgb(p, 0, 0xA0 / 255.0, 0xC8 / 255.0, 0xFF / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0x20 / 255.0, 0x40 / 255.0, 0x80 / 255.0);
        cairo_new_path(cr_);
        cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source(cr_, p);
        cairo_pattern_destroy(p);
        cairo_fill_preserve(cr_);
        cairo_set_source_rgb(cr_, 0x10 / 255.0, 0x20 / 255.0, 0x40 / 255.0);
        cairo_set_line_width(cr_, kDiscStroke);
        cairo_stroke(cr_);
    }
    std::vector<uint32_t> iconPixels_;
    std::vector<uint32_t> checkPixels_;
    cairo_surface_t* icon_;
    cairo_surface_t* check_;
};

// The render tool's sample scene (tools/scenes/sample.txt) as far as a 660 x 516 canvas shows
// it, drawn straight onto cairo as the toolkit draws each object: outlines inside their boxes,
// a path stroked segment by segment, text placed line by line, the card's children at its
// opacity.
class SamplePainter : public CairoReference {
public:
    void Frame() {
        cairo_t* cr = cr_;
        Background(900);

        // Header and title.
        bench::RoundRect(cr, 21, 21, 618, 68, 8);
        bench::VerticalGradient(cr, 21, 68, 0x3B6FB6, 0x1D3C6B);
        cairo_fill_preserve(cr);
        Stroke(0x0F2340, 2);
        bench::SetFont(layout_, "Tahoma", 24, true);
        bench::SetRgb(cr, 0xFFFFFF, 0.99);
        bench::ShowText(cr, layout_, "Database installer - canvas sample", 40, 20, 580, 70, false,
                        bench::Align::Near);

        // Disc: the outline colour at the rim, light in the middle.
        cairo_pattern_t* p = cairo_pattern_create_radial(120, 200, 0, 120, 200, 78.5);
        cairo_pattern_add_color_stop_rgb(p, 0, 0xA0 / 255.0, 0xC8 / 255.0, 0xFF / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0x20 / 255.0, 0x40 / 255.0, 0x80 / 255.0);
        cairo_new_path(cr);
        cairo_arc(cr, 120, 200, 78.5, 0, 2 * M_PI);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_fill_preserve(cr);
        Stroke(0x102040, 3);

        // Star: the path's bounds stretched into the box inside its outline.
        const double sx = 158.0 / 96, sy = 158.0 / 91;
        auto starX = [&](int p) { return 241 + (kStarPoints[p][0] - 2) * sx; };
        auto starY = [&](int p) { return 121 + kStarPoints[p][1] * sy; };
        cairo_new_path(cr);
        for (int p = 0; p < 10; ++p)
            cairo_line_to(cr, starX(p), starY(p));
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        bench::SetRgb(cr, 0xF0B030);
        cairo_fill(cr);
        for (int p = 0; p < 10; ++p) {
            cairo_move_to(cr, starX(p), starY(p));
            cairo_line_to(cr, starX((p + 1) % 10), starY((p + 1) % 10));
        }
        Stroke(0x805010, 2);

        // Card at 80 % opacity, dashed, and its wrapped text at the same opacity.
        bench::RoundRect(cr, 441, 121, 178, 158, 12);
        bench::SetRgb(cr, 0xFFFFFF, 0.8);
        cairo_fill_preserve(cr);
        const double dash[] = {6, 2};
        cairo_set_dash(cr, dash, 2, 0);
        Stroke(0x3B6FB6, 2, 0.8);
        bench::SetFont(layout_, "Verdana", 14);
        bench::SetRgb(cr, 0x202020, 0.8);
        bench::ShowText(cr, layout_,
                        "Wrapped text inside a dashed, rounded card drawn at 80 percent opacity.",
                        450, 130, 160, 140, true, bench::Align::Center);

        // Rule.
        cairo_move_to(cr, 40, 310);
        cairo_line_to(cr, 620, 310.001);
        Stroke(0x808080, 1);

        // Rotated card: turned 15 degrees about its centre.
        cairo_save(cr);
        cairo_translate(cr, 160, 400);
        cairo_rotate(cr, 15 * M_PI / 180);
        cairo_translate(cr, -100, -50);
        bench::RoundRect(cr, 2, 2, 196, 96, 20);
        bench::SetRgb(cr, 0xE04040, 0xC0 / 255.0);
        cairo_fill_preserve(cr);
        Stroke(0x601010, 4);
        cairo_restore(cr);

        // Footer: wrapped, to the right.
        bench::SetFont(layout_, "Arial", 16);
        bench::SetRgb(cr, 0x1D3C6B, 0.99);
        bench::ShowText(
            cr, layout_,
            "Arial, Microsoft Sans Serif and Verdana resolve through the shipped font aliases.",
            300, 360, 320, 120, true, bench::Align::Far);

        // The dashed horizontal line inside its box.
        cairo_move_to(cr, 21, 501);
        cairo_line_to(cr, 639, 501);
        cairo_set_dash(cr, dash, 2, 0);
        Stroke(0x3B6FB6, 2);
        cairo_surface_flush(surface_);
    }

private:
    void Stroke(uint32_t rgb, double width, double alpha = 1) {
        bench::SetRgb(cr_, rgb, alpha);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
        cairo_set_dash(cr_, nullptr, 0, 0);
    }
};

template <class F>
double MillisecondsPerFrame(int frames, F&& frame) {
    frame(); // warm caches (fonts, glyphs, patterns)
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

// Pixels whose channels differ by more than 16 levels in one of the two pictures (same size).
int VisiblyDifferent(TsgCanvas* toolkitCanvas, cairo_surface_t* direct) {
    std::vector<uint32_t> toolkit(size_t(kWidth) * kHeight);
    toolkitCanvas->SaveToBits(toolkit.data());
    cairo_surface_flush(direct);
    const unsigned char* data = cairo_image_surface_get_data(direct);
    const int stride = cairo_image_surface_get_stride(direct);
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t a = toolkit[size_t(y) * kWidth + x], b = row[x];
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 16) {
                    ++count;
                    break;
                }
        }
    }
    return count;
}

// The sample scene loaded as the render tool loads it, on a canvas of the benchmark's size.
std::unique_ptr<TsgOffscreenScene> SampleScene() {
    auto scene = std::make_unique<TsgOffscreenScene>(nullptr, kWidth, kHeight);
    TMemoryStream text;
    text.LoadFromFile(UnicodeString::FromUtf8(DBI_BENCH_SOURCE_DIR "/tools/scenes/sample.txt"));
    auto* root = new TsgPreviewShape(scene.get());
    scene->AddObject(root);
    root->LoadFromStream(text);
    return scene;
}

// Times the toolkit's repaint of the scene against the reference's frame, checks that both draw
// the same picture and writes both pictures into the folder when one is given.
template <class Direct>
bool Case(const char* name, TsgOffscreenScene* scene, Direct& direct, int frames,
          const char* folder) {
    auto toolkitFrame = [&] {
        scene->InvalidateAll();
        scene->PaintScene(0xFFFFFFFF);
    };
    auto directFrame = [&] { direct.Frame(); };
    constexpr int kRounds = 7;
    const int perRound = frames / kRounds + 1;
    const bench::PairedRounds rounds = bench::AlternateRounds(
        kRounds, [&] { return MillisecondsPerFrame(perRound, toolkitFrame); },
        [&] { return MillisecondsPerFrame(perRound, directFrame); });
    const Spread t = SpreadOf(rounds.first), r = SpreadOf(rounds.second);
    std::printf("%s %dx%d, %d rounds of %d frames per painter\n", name, kWidth, kHeight, kRounds,
                perRound);
    std::printf("toolkit ms/frame min/median/max: %.3f %.3f %.3f\n", t.min, t.median, t.max);
    std::printf("cairo   ms/frame min/median/max: %.3f %.3f %.3f\n", r.min, r.median, r.max);
    bench::PrintLoad();
    const int differing = VisiblyDifferent(scene->Canvas(), direct.Surface());
    std::printf("pixels differing by more than 16 levels: %d of %d (allowed: below %d)\n",
                differing, kWidth * kHeight, kWidth * kHeight / 1000);
    const bool same = differing < kWidth * kHeight / 1000;
    const std::string what = std::string(name) + " toolkit/cairo";
    const bool ok = bench::PrintGoal(what.c_str(), rounds.ratios, 1.10) && same;
    if (folder) {
        const std::string prefix = std::string(folder) + "/" + name;
        TAtomicFileStream out(prefix + "-toolkit.png");
        scene->Canvas()->SaveToStream(out);
        out.Commit();
        if (!bench::SavePng(direct.Surface(), prefix + "-cairo.png"))
            std::fprintf(stderr, "sg_repaint_bench: cannot write %s-cairo.png\n", prefix.c_str());
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 350;
    const char* folder = argc > 2 ? argv[2] : nullptr;
    RegisterSgSceneUnit();
    RegisterSgObjectsUnit();
    RegisterClass(TsgPreviewShape::StaticClassInfo());
    InitSgCanvasUnit();
    const std::vector<uint32_t> icon = IconPixels();
    const std::vector<uint32_t> check = CheckPixels();

    auto fills = std::make_unique<TsgOffscreenScene>(nullptr, kWidth, kHeight);
    BuildScene(fills.get(), icon, check);
    DirectPainter direct(icon, check);
    bool ok = Case("every-fill-kind", fills.get(), direct, frames, folder);

    auto sample = SampleScene();
    SamplePainter sampleDirect;
    ok = Case("sample", sample.get(), sampleDirect, frames, folder) && ok;
    return ok ? 0 : 1;
}
