/*
 * Runs the scene core's unit registrations once per process, in a fixed order: the scene, classes,
 * objects, Ani, effects, popup and image list units, then TsgPreviewShape, then the canvas unit.
 */
#include "scene/core/Sg_library.h"

#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_classes.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_imagelist.h"
#include "scene/core/Sg_scene_popup.h"
#include "scene/core/Sg_scene_preview.h"

void RegisterSgCoreLibrary() {
    // A function-local static is initialized once even under concurrent calls, so later calls do
    // nothing. If a registration throws, the static stays uninitialized and the next call runs
    // them all again.
    static const bool done = [] {
        RegisterSgSceneUnit();
        RegisterSgClassesUnit();
        RegisterSgObjectsUnit();
        RegisterSgAniUnit();
        RegisterSgEffectsUnit();
        RegisterSgPopupUnit();
        RegisterSgImageListUnit();
        RegisterClass(TsgPreviewShape::StaticClassInfo());
        InitSgCanvasUnit();
        return true;
    }();
    (void)done;
}
