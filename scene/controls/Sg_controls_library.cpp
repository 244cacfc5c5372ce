/*
 * Registers the scene core and each controls unit once. The function-local static runs the lambda
 * on the first call only, and C++ guarantees that even under concurrent calls, so later calls
 * return at once.
 */
#include "scene/controls/Sg_controls_library.h"

#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_memo.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_library.h"

void RegisterSgControlsLibrary() {
    static const bool done = [] {
        // The core library is registered before any control unit.
        RegisterSgCoreLibrary();
        RegisterSgControlsUnit();
        RegisterSgLayoutsUnit();
        RegisterSgScrollBoxUnit();
        RegisterSgTreeViewUnit();
        RegisterSgTextboxUnit();
        RegisterSgNumberBoxes();
        RegisterSgTabControlUnit();
        RegisterSgListBoxUnit();
        RegisterSgMemoUnit();
        return true;
    }();
    (void)done;
}
