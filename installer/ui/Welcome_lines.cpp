#include "installer/ui/Welcome_lines.h"

#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene_bounds.h"
#include "scene/core/Sg_scene_canvas.h"

#include <algorithm>

namespace {

// The height of the line's text laid out on one line, or wrapped at the line's width.
float TextHeight(TsgText& line, TsgCanvas& canvas, const UnicodeString& text, bool wrapped) {
    canvas.Font()->Assign(line.Font());
    TsgRect r{0, 0, wrapped ? line.Width() : 100000, 100000};
    canvas.MeasureText(r, r, text, wrapped, sgTextAlignNear, sgTextAlignNear);
    return r.Bottom;
}

} // namespace

float WelcomeGap(TsgText& first, float layoutHeight) {
    TsgCanvas* canvas = first.Canvas();
    if (!canvas)
        return 0;
    // Any text of the line's font is one line high; an empty line has none to measure.
    const UnicodeString text = first.Text().IsEmpty() ? UnicodeString(u"X") : first.Text();
    return std::max(0.0f, (layoutHeight - TextHeight(first, *canvas, text, false)) / 2);
}

void FitWelcomeLine(TsgText& line, float layoutHeight, float gap) {
    if (line.AutoSize()) {
        TsgRect padding = line.Padding()->Rect();
        padding.Bottom = gap;
        line.Padding()->SetRect(padding);
        return;
    }
    TsgCanvas* canvas = line.Canvas();
    if (!canvas)
        return;
    float extra = 0;
    if (!line.Text().IsEmpty())
        extra = std::max(0.0f, TextHeight(line, *canvas, line.Text(), true) -
                                   TextHeight(line, *canvas, line.Text(), false));
    line.SetHeight(layoutHeight + extra);
}
