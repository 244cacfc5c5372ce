// The controls' own design behaviour, run by the editor: a press on a tab header shows its page,
// on a list item makes it the list's current one (opening a combo box's list), on a combo box
// opens or closes its list, on a tree item expands or collapses it; a new tab header gets a page
// of its own and a new combo box item opens the list it joins. The controls know what to do; the
// editor only knows when.
#include "scene/design/Sg_scene_design.h"

#include "scene/controls/Sg_combobox.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_treeview.h"

void TsgSceneDesign::RunDesignSelectHook(TsgObject* AObject) {
    if (auto* tab = dynamic_cast<TsgTabItem*>(AObject))
        tab->DesignSelect();
    else if (auto* item = dynamic_cast<TsgListBoxItem*>(AObject))
        item->DesignSelect();
    else if (auto* combo = dynamic_cast<TsgComboBox*>(AObject))
        combo->DesignClick();
    else if (auto* node = dynamic_cast<TsgTreeViewItem*>(AObject))
        node->DesignClick();
}

void TsgSceneDesign::RunDesignInsertHook(TsgObject* AObject) {
    if (auto* tab = dynamic_cast<TsgTabItem*>(AObject)) {
        tab->DesignInsert();
        // The new page belongs to the file as much as the header does, and shows at once.
        if (sgDesigner && tab->Layout())
            sgDesigner->AddObject(tab->Layout());
        tab->DesignSelect();
    } else if (auto* item = dynamic_cast<TsgListBoxItem*>(AObject)) {
        item->DesignInsert();
    }
}
