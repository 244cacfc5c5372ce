/*
 * Registers the controls library and the colour, inspector and design units in that order; the
 * static's initializer runs only on the first call, so later calls do nothing more.
 */
#include "scene/design/Sg_design_library.h"

#include "scene/controls/Sg_controls_library.h"
#include "scene/design/Sg_colors.h"
#include "scene/design/Sg_inspector.h"
#include "scene/design/Sg_scene_design.h"

void RegisterSgDesignLibrary() {
    static const bool done = [] {
        RegisterSgControlsLibrary();
        RegisterSgColorsUnit();
        RegisterSgInspectorUnit();
        RegisterSgDesignUnit();
        return true;
    }();
    (void)done;
}
