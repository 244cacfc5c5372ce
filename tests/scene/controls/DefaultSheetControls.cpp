/*
 * Registers the toolkit units the sheet's styles need, and applies styles down an object tree by
 * recursing through every child.
 */
#include "DefaultSheetControls.h"

#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_layouts.h"

namespace rangetest {

void RegisterAll() {
    RegisterSgSceneUnit();
    RegisterSgObjectsUnit();
    RegisterSgAniUnit();
    RegisterSgEffectsUnit();
    RegisterSgControlsUnit();
    // The sheet's styles are rooted in plain layouts.
    RegisterSgLayoutsUnit();
}

void ApplyStyles(TsgObject* AObject) {
    // Only visual objects take a resource, but the walk still descends into each child.
    if (AObject->IsVisual())
        AObject->Visual()->ApplyResource();
    for (int i = 0; i < AObject->ChildrenCount(); ++i)
        ApplyStyles(AObject->GetChild(i));
}

} // namespace rangetest
