// Every class a scene stream may name, registered once: the objects, animations, effects and
// all the controls, so that streamed controls find their styles and apply them.
#pragma once

#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_library.h"
#include "scene/controls/Sg_controls_rangebars.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_memo.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_preview.h"

inline void RegisterEverySceneUnit() {
    RegisterSgControlsLibrary();
}
