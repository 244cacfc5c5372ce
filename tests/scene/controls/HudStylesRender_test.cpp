// The default sheet's HUD styles judged by what they draw, each at two sizes: item texts that
// can be read on the dark lists and combo boxes, the HUD window's close button and size grip in
// their corners, and the knob's tick pointing from the centre towards the value.
#include "DefaultSheetPixels.h"

#include "scene/controls/Sg_combobox.h"
#include "scene/controls/Sg_controls_angle.h"
#include "scene/controls/Sg_stringlists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using sheetrender::CountNear;
using sheetrender::Keep;
using sheetrender::Rgb;

constexpr uint32_t kDark = 0xFF303438;

class HudStylesRender : public testing::Test {
protected:
    void SetUp() override { sheetrender::UseDefaultSheet(); }
    void TearDown() override { FreeDefaultStyles(); }
};

// Pixels of the rectangle light enough to be text on a dark ground.
int LightPixels(TsgOffscreenScene& Scene, const TsgRect& R) {
    int n = 0;
    for (int y = int(R.Top); y < int(R.Bottom); ++y)
        for (int x = int(R.Left); x < int(R.Right); ++x) {
            const uint32_t c = Rgb(Scene, x, y);
            n += (c & 0xFF) > 0xB0 && ((c >> 8) & 0xFF) > 0xB0 && ((c >> 16) & 0xFF) > 0xB0;
        }
    return n;
}

// The bounding box of the pixels within Tolerance of Colour, from row Top down; empty
// (Right < Left) when none.
TsgRect BoxOf(TsgOffscreenScene& Scene, uint32_t Colour, int Tolerance, int Top = 0) {
    TsgRect box{1e9f, 1e9f, -1, -1};
    const int w = Scene.Canvas()->Width();
    const int h = Scene.Canvas()->Height();
    for (int y = Top; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (sheetrender::Distance(Rgb(Scene, x, y), Colour & 0xFFFFFF) <= Tolerance) {
                box.Left = std::min(box.Left, float(x));
                box.Top = std::min(box.Top, float(y));
                box.Right = std::max(box.Right, float(x + 1));
                box.Bottom = std::max(box.Bottom, float(y + 1));
            }
    return box;
}

std::string Describe(const TsgRect& R) {
    return std::to_string(int(R.Left)) + "," + std::to_string(int(R.Top)) + " - " +
           std::to_string(int(R.Right)) + "," + std::to_string(int(R.Bottom));
}

TEST_F(HudStylesRender, ListAndComboItemsAreLightOnTheDarkGround) {
    struct Case {
        const char* Name;
        std::function<TsgControl*(TComponent*)> Make;
    } cases[] = {
        {"hudlistbox", [](TComponent* o) { return new TsgHudListBox(o); }},
        {"hudstringlistbox", [](TComponent* o) { return new TsgHudStringListBox(o); }},
        {"hudcombobox", [](TComponent* o) { return new TsgHudComboBox(o); }},
        {"hudstringcombobox", [](TComponent* o) { return new TsgHudStringComboBox(o); }},
    };
    for (const Case& c : cases)
        for (float width : {150.0f, 260.0f}) {
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(int(width)));
            TsgOffscreenScene scene(nullptr, 300, 160);
            TsgControl* control = c.Make(&scene);
            scene.AddObject(control);
            const bool combo = dynamic_cast<TsgComboBox*>(control) != nullptr;
            control->SetBounds(10, 10, width, combo ? 23 : 120);
            for (const char* text : {"WMWMWM one", "WMWMWM two", "WMWMWM three"}) {
                if (auto* strings = dynamic_cast<TsgStringListBox*>(control))
                    strings->Items()->Add(UnicodeString(text));
                else if (auto* strings = dynamic_cast<TsgStringComboBox*>(control))
                    strings->Items()->Add(UnicodeString(text));
                else {
                    auto* item = new TsgListBoxItem(nullptr);
                    item->SetText(UnicodeString(text));
                    control->AddObject(item);
                }
            }
            rangetest::ApplyStyles(control);
            scene.PaintScene(kDark);
            Keep(scene, std::string("hud_items_") + c.Name + "_" + std::to_string(int(width)));
            TsgListBoxItem* shown = nullptr;
            if (auto* box = dynamic_cast<TsgComboBox*>(control))
                shown = box->ListBox()->ItemByIndex(0);
            else
                shown = static_cast<TsgListBox*>(control)->ItemByIndex(1);
            ASSERT_NE(shown, nullptr);
            // The closed combo box paints its current item inside its own rectangle.
            const TsgRect row = combo ? TsgRect{10, 10, 10 + width, 33} : shown->GetAbsoluteRect();
            EXPECT_GT(LightPixels(scene, row), 15) << "row " << Describe(row);
            scene.RemoveObject(control);
            delete control;
        }
}

// The close button is a small circle in the caption's corner, the size grip sits in the
// window's bottom-right corner, whatever the window's size.
TEST_F(HudStylesRender, HudWindowKeepsItsCloseButtonAndSizeGripInTheCorners) {
    for (const auto& size : {std::pair{200.0f, 150.0f}, std::pair{320.0f, 260.0f}}) {
        const float w = size.first;
        const float h = size.second;
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        TsgOffscreenScene scene(nullptr, 340, 280);
        auto* window = new TsgHudWindow(&scene);
        scene.AddObject(window);
        window->SetBounds(10, 10, w, h);
        rangetest::ApplyStyles(window);
        scene.PaintScene(0xFFFFFFFF);
        Keep(scene, "hud_window_" + std::to_string(int(w)) + "x" + std::to_string(int(h)));
        const TsgRect close = BoxOf(scene, 0xFF4A525C, 6);
        ASSERT_GT(close.Right, close.Left) << "the close button shows";
        EXPECT_LE(close.Bottom - close.Top, 18) << Describe(close);
        EXPECT_LE(close.Right - close.Left, 18) << Describe(close);
        EXPECT_LE(close.Bottom, 10 + 22) << "inside the caption: " << Describe(close);
        // Below the caption, whose close button's smoothed edge passes through the grip's grey.
        const TsgRect grip = BoxOf(scene, 0xFF6A7380, 6, 10 + 24);
        ASSERT_GT(grip.Right, grip.Left) << "the size grip shows";
        EXPECT_GE(grip.Left, 10 + w - 16) << Describe(grip);
        EXPECT_GE(grip.Top, 10 + h - 16) << Describe(grip);
        EXPECT_LE(grip.Right, 10 + w) << Describe(grip);
        EXPECT_LE(grip.Bottom, 10 + h) << Describe(grip);
        scene.RemoveObject(window);
        delete window;
    }
}

// The tick starts at the knob's centre and points towards the value: right for 0, up for 90,
// left for 180, down for -90.
TEST_F(HudStylesRender, TheKnobsTickPointsFromTheCentreTowardsTheValue) {
    const struct {
        const char* Name;
        std::function<TsgAngleButton*(TComponent*)> Make;
        uint32_t Tick;
    } knobs[] = {
        {"anglebutton", [](TComponent* o) { return new TsgAngleButton(o); }, 0xFF2E6BC6},
        {"hudanglebutton", [](TComponent* o) { return new TsgHudAngleButton(o); }, 0xFF5A9BE6},
    };
    const struct {
        float Value;
        float Dx, Dy;
    } values[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {-90, 0, 1}};
    for (const auto& k : knobs)
        for (float side : {30.0f, 60.0f})
            for (const auto& v : values) {
                SCOPED_TRACE(std::string(k.Name) + " " + std::to_string(int(side)) + " value " +
                             std::to_string(int(v.Value)));
                TsgOffscreenScene scene(nullptr, 80, 80);
                TsgAngleButton* knob = k.Make(&scene);
                scene.AddObject(knob);
                knob->SetBounds(10, 10, side, side);
                rangetest::ApplyStyles(knob);
                knob->SetValue(v.Value);
                scene.PaintScene(0xFFFFFFFF);
                if (v.Value == 0)
                    Keep(scene, std::string("knob_") + k.Name + "_" + std::to_string(int(side)));
                const float cx = 10 + side / 2;
                const float cy = 10 + side / 2;
                double sx = 0, sy = 0, nearest = 1e9;
                int n = 0;
                for (int y = 0; y < 80; ++y)
                    for (int x = 0; x < 80; ++x)
                        if (sheetrender::Distance(Rgb(scene, x, y), k.Tick & 0xFFFFFF) <= 0x20) {
                            const double dx = x + 0.5 - cx;
                            const double dy = y + 0.5 - cy;
                            sx += dx;
                            sy += dy;
                            nearest = std::min(nearest, std::hypot(dx, dy));
                            ++n;
                        }
                ASSERT_GT(n, 5) << "the tick shows";
                // The tick's middle lies on the value's side of the centre, on its ray.
                const double mx = sx / n;
                const double my = sy / n;
                EXPECT_GT(mx * v.Dx + my * v.Dy, 3) << mx << "," << my;
                EXPECT_LT(std::fabs(mx * v.Dy - my * v.Dx), 1.5) << mx << "," << my;
                EXPECT_LT(nearest, 2.5) << "it starts at the centre";
                scene.RemoveObject(knob);
                delete knob;
            }
}

} // namespace
