// Painting shared by the dialogs the toolkit draws itself (the font and print choosers): their
// face, their caption font and the buffer they are drawn into.
#pragma once

#include "platform/gfx/Gfx.h"
#include "platform/ui/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The desktop's sans serif at 9 points, the dialogs' captions and lists.
std::unique_ptr<gfx::Font> UiFont();

gfx::RectF ToRectF(const TRect& r);

// Draws `window` whole into `pixels` (sized to it): the dialog's face, then what `draw` puts on
// it; then shows the parts of the window waiting for a repaint.
void PaintDialog(TWinControl& window, std::vector<uint32_t>& pixels,
                 const std::function<void(gfx::Graphics&)>& draw);
