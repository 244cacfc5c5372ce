#include "installer/engine/Step_bars.h"

#include "scene/controls/Sg_progressbar.h"

#include <algorithm>
#include <cmath>

namespace {

// The bars put on a step's scale, the main bar at `value`. The value stays in the bar's own
// precision: a count would drop the fraction that keeps the share drawn where it was.
void SetStepBars(TsgProgressBar& mainBar, TsgProgressBar& subBar, int64_t scale, float value) {
    mainBar.SetMin(0);
    mainBar.SetMax(static_cast<float>(scale));
    mainBar.SetValue(value);
    subBar.SetMin(0);
    subBar.SetMax(100);
    subBar.SetValue(0);
}

// The share the bar draws: its value over its range, as the bar works it out; 0 without a range.
float DrawnShare(const TsgProgressBar& bar) {
    return bar.Max() > bar.Min() ? (bar.Value() - bar.Min()) / (bar.Max() - bar.Min()) : 0.0f;
}

} // namespace

void StartRunOnBars(TsgProgressBar* mainBar, TsgProgressBar* subBar, int64_t scale) {
    if (mainBar && subBar)
        SetStepBars(*mainBar, *subBar, scale, 0.0f);
}

void StartStepOnBars(TsgProgressBar* mainBar, TsgProgressBar* subBar, int64_t scale,
                     int64_t start) {
    if (!mainBar || !subBar)
        return;
    const float max = static_cast<float>(scale);
    float value = static_cast<float>(start);
    if (max > 0) {
        const float shown = std::min(1.0f, DrawnShare(*mainBar));
        // The product may round below the share; the steps of the bar's precision close that.
        value = std::max(value, std::ceil(shown * max));
        while (value < max && value / max < shown)
            value = std::nextafter(value, max);
        value = std::min(value, max);
    }
    SetStepBars(*mainBar, *subBar, scale, value);
}
