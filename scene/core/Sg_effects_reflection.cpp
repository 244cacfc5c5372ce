/*
 * Implements the reflection. Its area lies below the object, grown by 2 on each side and moved
 * down by the object's height plus Offset. The picture is flipped and faded row by row, and Length
 * (0.1 to 1) sets how many rows, k = round((h - 1) * Length), survive.
 */
#include "scene/core/Sg_effects.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_geometry.h"

#include <algorithm>
#include <cmath>

DBI_PUBLISH(TsgReflectionEffect) {
    using E = TsgReflectionEffect;
    // Declared as a new object has it, so that any other value (0 too) is written.
    p.Float("Opacity", &E::Opacity, &E::SetOpacity, 0.5);
    p.Integer("Offset", &E::Offset, &E::SetOffset);
    p.Float("Length", &E::Length, &E::SetLength);
}

TsgRect TsgReflectionEffect::GetRect(const TsgRect& ARect) const {
    TsgRect r = ARect;
    sgInflateRect(r, 2, 2);
    sgOffsetRect(r, 0, sgRectHeight(ARect) + float(FOffset));
    return r;
}

void TsgReflectionEffect::SetLength(float Value) {
    Change(FLength, std::clamp(Value, 0.1f, 1.0f));
}

void TsgReflectionEffect::ProcessEffect(TsgCanvas*, TsgBitmap* Visual, float) {
    const int h = Visual->Height(), w = Visual->Width();
    const int k = int(std::nearbyint(double(h - 1) * FLength));
    Visual->FlipHorizontal();
    for (int i = 0; i < h; ++i) {
        uint32_t* row = Visual->Scanline(h - 1 - i);
        if (!row)
            continue;
        // Counting i from the bottom, rows with i up to h - 1 - k are cleared. For h = 101 and
        // Length 0.5, k = 50: rows 100 to 50 are cleared, row 49 gets Opacity / 50 and row 0 gets
        // the full Opacity. Whenever k is 0 every row is cleared, so the division below never sees
        // 0.
        if (i <= h - 1 - k) {
            std::fill(row, row + w, 0u);
            continue;
        }
        // Fades from Opacity next to the object towards 0 at distance k.
        const double fade = double(FOpacity) * double(i - (h - 1 - k)) / k;
        for (int x = 0; x < w; ++x) {
            const uint32_t a = row[x] >> 24;
            if (a == 0)
                continue;
            // The new alpha is the old one times the fade, truncated into 0 to 255; the colour
            // bits are kept and premultiplied again.
            const uint32_t alpha = uint32_t(std::clamp(std::trunc(fade * a), 0.0, 255.0));
            row[x] = sgPremultyAlpha((row[x] & 0x00FFFFFF) | alpha << 24);
        }
    }
}
