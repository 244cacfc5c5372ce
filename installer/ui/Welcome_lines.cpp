#include "installer/ui/Welcome_lines.h"

#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene_canvas.h"

#include <algorithm>

void FitWelcomeLine(TsgText& line, float layoutHeight) {
    TsgCanvas* canvas = line.Canvas();
    if (line.AutoSize() || !canvas)
        return;
    float extra = 0;
    if (!line.Text().IsEmpty()) {
        canvas->Font()->Assign(line.Font());
        TsgRect oneLine{0, 0, 100000, 100000};
        canvas->MeasureText(oneLine, oneLine, line.Text(), false, sgTextAlignNear, sgTextAlignNear);
        TsgRect wrapped{0, 0, line.Width(), 100000};
        canvas->MeasureText(wrapped, wrapped, line.Text(), true, sgTextAlignNear, sgTextAlignNear);
        extra = std::max(0.0f, wrapped.Bottom - oneLine.Bottom);
    }
    line.SetHeight(layoutHeight + extra);
}
