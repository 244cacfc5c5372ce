// The design menu of a scene: what a right click in the designer offers for the selection.
#include "scene/design/Sg_scene_design.h"

#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_msgpopup.h"
#include "scene/core/Sg_scene_registry.h"

#include "scene/design/Sg_dsgn_document.h"
#include "scene/design/Sg_dsgn_subtree.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <vector>

namespace {

// Makes an item owned by the menu and appends it under Parent. Submenu headers such as "Add
// object", "Order", "Edit" and "Grid" take the default null handler, so clicking them runs
// nothing. The item is returned so the caller can set its tag and check state.
TMenuItem* NewItem(TPopupMenu* Menu, TMenuItem* Parent, const UnicodeString& Caption,
                   TNotifyEvent Handler = nullptr) {
    auto* item = new TMenuItem(Menu);
    item->SetCaption(Caption);
    item->OnClick = Handler;
    Parent->Add(item);
    return item;
}

// A class name without its leading "Tsg".
UnicodeString ShortClassName(const AnsiString& Name) {
    // Compares the first three characters case-insensitively on the 1-based UnicodeString. For
    // example, "TsgButton" gives "Button", while "Button" or "Tg" comes back unchanged.
    UnicodeString s(Name);
    if (s.Length() >= 3 && SameText(s.SubString(1, 3), u"Tsg"))
        return s.SubString(4, s.Length());
    return s;
}

// Handlers that treat the caption as data use this. It strips the hotkey marker so that a caption
// shown as "&Button" still reads "Button". A Sender that is not a menu item gives an empty string,
// which makes those handlers return.
UnicodeString ItemCaption(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    return item ? StripHotkey(item->Caption()) : UnicodeString();
}

} // namespace

TsgSceneDesign::TsgSceneDesign(TsgCustomScene* AScene) : FScene(AScene) {}

TsgSceneDesign::~TsgSceneDesign() = default;

// A function-local object on the heap that is never freed. Every TsgSceneDesign in the process
// shares it, so a copy in one scene can be pasted into another.
AnsiString& TsgSceneDesign::DesignClipboard() {
    static auto* text = new AnsiString();
    return *text;
}

// The previous menu is destroyed when FDesignPopup is replaced, so items and handlers never pile
// up between openings. Without ObjectList the menu stays empty, but PopupPos is still set and the
// menu still pops up.
void TsgSceneDesign::OpenDesignPopup() {
    if (!FDesignPopupEnabled)
        return;
    FDesignPopup = std::make_unique<TPopupMenu>(nullptr);
    TPopupMenu* menu = FDesignPopup.get();
    TMenuItem* root = menu->Items();
    TsgVisualObject* sel = Selected();
    // ObjectList pairs a category string with a TClassInfo for each registered class, and both
    // come from the same index i.
    if (ObjectList) {
        // For example, an ItemClass of "TsgListBoxItem" yields "Add ListBoxItem". The handler
        // inserts the full class name, not this caption.
        if (sel && !sel->ItemClass().IsEmpty())
            NewItem(menu, root, u"Add " + ShortClassName(sel->ItemClass()),
                    TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupAddItem>(this));
        TMenuItem* add = NewItem(menu, root, u"Add object");
        // Categories keep their registry order. Entries that differ only in case merge under the
        // first spelling seen.
        std::vector<UnicodeString> categories;
        for (int i = 0; i < ObjectList->Count(); ++i) {
            const UnicodeString category = ObjectList->Strings(i);
            if (std::none_of(categories.begin(), categories.end(),
                             [&](const UnicodeString& c) { return SameText(c, category); }))
                categories.push_back(category);
        }
        for (const UnicodeString& category : categories) {
            TMenuItem* sub = NewItem(menu, add, category);
            std::vector<UnicodeString> names;
            // Each category rescans the whole registry. Entries without class info are skipped,
            // and the names are sorted case-insensitively.
            for (int i = 0; i < ObjectList->Count(); ++i)
                if (SameText(ObjectList->Strings(i), category))
                    if (auto* info = static_cast<const TClassInfo*>(ObjectList->Objects(i)))
                        names.push_back(ShortClassName(info->ClassName()));
            std::sort(names.begin(), names.end(),
                      [](const UnicodeString& a, const UnicodeString& b) {
                          return CompareText(a, b) < 0;
                      });
            for (const UnicodeString& name : names) {
                // The caption is the data. doDesignPopupAdd prefixes "Tsg" to it again, so
                // ShortClassName and that handler must stay in step.
                TMenuItem* item = NewItem(
                    menu, sub, name, TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupAdd>(this));
                item->SetTag(255);
            }
        }
        NewItem(menu, root, u"Delete object",
                TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupDel>(this));
        NewItem(menu, root, u"Load From File...",
                TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupLoadFromFile>(this));
        // AutoCheck flips the check mark on click. The handler toggles DesignHide itself and does
        // not read the mark.
        if (sel) {
            TMenuItem* hide =
                NewItem(menu, root, u"Hide in Design-time",
                        TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupDesignHide>(this));
            hide->SetChecked(sel->DesignHide());
            hide->SetAutoCheck(true);
        }
        // Style editing is offered only for controls, and only when there is no designer or the
        // designer allows it.
        if (sel && sel->IsControl() && (!sgDesigner || sgDesigner->CanEditStyles())) {
            NewItem(menu, root, u"Edit Default Style...",
                    TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupEditStyle>(this));
            NewItem(menu, root, u"Edit Custom Style...",
                    TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupCreateStyle>(this));
        }
        // Tab Order is offered only when the selected object can take focus. The editor itself
        // also needs a visual parent.
        if (sel && sel->CanFocused())
            NewItem(menu, root, u"Tab Order...",
                    TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupTabOrder>(this));
        // Both entries share one handler, which tells them apart by caption. The strings here must
        // match the comparisons in doDesignPopupReorder exactly.
        TMenuItem* order = NewItem(menu, root, u"Order");
        NewItem(menu, order, u"Bring to front",
                TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupReorder>(this));
        NewItem(menu, order, u"Send to back",
                TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupReorder>(this));
        TMenuItem* edit = NewItem(menu, root, u"Edit");
        NewItem(menu, edit, u"Copy to clipboard",
                TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupCopy>(this));
        NewItem(menu, edit, u"Paste from clipboard",
                TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupPaste>(this));
        TMenuItem* grid = NewItem(menu, root, u"Grid");
        // All four grid entries share this handler and are told apart by tags 1 to 4. These tags
        // match the switch in doDesignPopupGrid.
        const TNotifyEvent onGrid = TNotifyEvent::Bind<&TsgSceneDesign::doDesignPopupGrid>(this);
        TMenuItem* show = NewItem(menu, grid, u"Show snap grid", onGrid);
        show->SetTag(1);
        show->SetChecked(SnapGridShow());
        show->SetAutoCheck(true);
        const struct {
            const char16_t* caption;
            int tag;
            bool checked;
        } modes[] = {{u"Snap to grid", 2, SnapToGrid()},
                     {u"Snap to lines", 3, SnapToLines()},
                     {u"Snap disabled", 4, !SnapToGrid() && !SnapToLines()}};
        for (const auto& mode : modes) {
            TMenuItem* item = NewItem(menu, grid, mode.caption, onGrid);
            item->SetTag(mode.tag);
            item->SetRadioItem(true);
            item->SetChecked(mode.checked);
            item->SetAutoCheck(true);
        }
    }
    // The menu is shown at the screen point. PopupPos keeps the same point in client coordinates.
    TPoint cursor{0, 0};
    GetCursorPos(&cursor);
    // InsertObject takes the point in the scene's client coordinates.
    PopupPos = FScene->ScreenToClient(cursor);
    menu->Popup(cursor.X, cursor.Y);
}

// The selection is checked again because it may have changed since the menu was built.
void TsgSceneDesign::doDesignPopupAddItem(TObject*) {
    if (TsgVisualObject* sel = Selected(); sel && !sel->ItemClass().IsEmpty())
        InsertObject(sel->ItemClass());
}

// For example, the item "Button" inserts "TsgButton". An item whose caption is empty does nothing.
void TsgSceneDesign::doDesignPopupAdd(TObject* Sender) {
    const UnicodeString name = ItemCaption(Sender);
    if (!name.IsEmpty())
        InsertObject(AnsiString(u"Tsg" + name));
}

// The root, and any object the design document does not hold, cannot be deleted.
void TsgSceneDesign::doDesignPopupDel(TObject*) {
    TsgVisualObject* sel = Selected();
    if (!sel || sel == FScene->Root() || !TsgDesignDocument::Holds(FScene->Root(), sel))
        return;
    // The nearest object the file holds: a list's or a tree's own content is none, and deleting
    // it would empty the control.
    TsgVisualObject* next = nullptr;
    // Walks up the ancestors to the first visual one the document holds. If none is found, it
    // falls back to the root's visual.
    for (TsgObject* p = sel->Parent(); p && !next; p = p->Parent())
        if (p->Visual() && TsgDesignDocument::Holds(FScene->Root(), p))
            next = p->Visual();
    if (!next && FScene->Root())
        next = FScene->Root()->Visual();
    // The new selection is set, and the designer is told to select it and to delete sel, before
    // sel->Free(). Doing this first means no editor or designer reference is left pointing at the
    // freed object.
    ChangeSelection(next);
    if (next)
        next->DesignSelect();
    if (sgDesigner) {
        sgDesigner->SelectObject(FScene->GetOwner(), next, {});
        sgDesigner->DeleteObject(sel);
    }
    sel->Free();
    FireChangeSelection();
    if (sgDesigner)
        sgDesigner->Modified(FScene->GetOwner());
}

// The reader gets the scene's owner so the new components belong to the form. When there is no
// selection and no root, the tree goes straight into the scene. Components that are not TsgObject
// keep their streamed names. SayNotFound runs only after every object is parented and named.
bool TsgSceneDesign::AddStreamedTree(TStream& Stream) {
    TComponent* owner = FScene->GetOwner();
    TsgDesignTreeReader reader(FScene);
    TsgObject* tree = reader.Read(Stream, owner);
    if (!tree)
        return false;
    TsgObject* parent = Selected() ? static_cast<TsgObject*>(Selected()) : FScene->Root();
    if (parent)
        tree->SetParent(parent);
    else
        FScene->AddObject(tree);
    // Named once in the scene, where the designer sees every name given before.
    if (sgDesigner && owner)
        for (TComponent* object : TsgDesignDocument::Objects(tree))
            if (dynamic_cast<TsgObject*>(object))
                object->SetName(sgDesigner->UniqueName(owner, object->ClassName()));
    reader.SayNotFound();
    if (sgDesigner)
        sgDesigner->Modified(owner);
    InvalidateAll();
    return true;
}

// A cancelled dialog loads nothing and reports nothing.
void TsgSceneDesign::doDesignPopupLoadFromFile(TObject*) {
    TOpenDialog dialog;
    dialog.Filter = u"Scene Files|*.sgscene;*.sg";
    if (dialog.Execute())
        LoadTreeFromFile(dialog.FileName);
}

// The reason is filled in two ways. An exception from opening or reading gives its message, and a
// readable file without a tree gives the fixed text. Only Exception-derived errors are caught
// here.
void TsgSceneDesign::LoadTreeFromFile(const UnicodeString& FileName) {
    UnicodeString reason;
    try {
        TFileStream stream(FileName, fmOpenRead);
        if (!AddStreamedTree(stream))
            reason = u"The file holds no object tree";
    } catch (const Exception& e) {
        reason = e.Message();
    }
    // Shown in the design window: whoever chose the file is looking there, not at a terminal.
    if (!reason.IsEmpty())
        MessagePopup(u"Load failed",
                     u"The objects could not be read from " + FileName + u":\n" + reason,
                     sgMessageError, sgButtons({sgButtonOK}), dynamic_cast<TsgScene*>(FScene));
}

// The root cannot be hidden. Hiding moves the selection to the visual parent, when there is one.
// Unhiding leaves the selection where it is.
void TsgSceneDesign::doDesignPopupDesignHide(TObject*) {
    TsgVisualObject* sel = Selected();
    if (!sel || sel == FScene->Root())
        return;
    sel->SetDesignHide(!sel->DesignHide());
    if (sel->DesignHide())
        if (TsgVisualObject* parent = sel->Parent() ? sel->Parent()->Visual() : nullptr) {
            ChangeSelection(parent);
            parent->DesignSelect();
        }
    InvalidateAll();
    // The switch is saved with the object.
    if (sgDesigner)
        sgDesigner->Modified(FScene->GetOwner());
}

// A caption other than the two it checks returns before invalidating or marking the file modified.
void TsgSceneDesign::doDesignPopupReorder(TObject* Sender) {
    TsgVisualObject* sel = Selected();
    if (!sel)
        return;
    const UnicodeString caption = ItemCaption(Sender);
    if (caption == u"Bring to front")
        sel->BringToFront();
    else if (caption == u"Send to back")
        sel->SendToBack();
    else
        return;
    InvalidateAll();
    // The order of the children is saved.
    if (sgDesigner)
        sgDesigner->Modified(FScene->GetOwner());
}

// Replaces whatever was copied before. Each copy holds one object with its subtree.
void TsgSceneDesign::doDesignPopupCopy(TObject*) {
    TsgVisualObject* sel = Selected();
    if (!sel)
        return;
    DesignClipboard() = sgDesignCopyText(sel);
}

// An empty clipboard is a no-op. The result of AddStreamedTree is ignored, so text without a tree
// pastes nothing and reports nothing.
void TsgSceneDesign::doDesignPopupPaste(TObject*) {
    if (DesignClipboard().IsEmpty())
        return;
    TStringStream stream(DesignClipboard());
    AddStreamedTree(stream);
}

// A public entry point with the same behaviour as the menu's copy.
void TsgSceneDesign::CopyElement(TObject* Sender) {
    doDesignPopupCopy(Sender);
}

// A public entry point with the same behaviour as the menu's paste.
void TsgSceneDesign::PasteElement(TObject* Sender) {
    doDesignPopupPaste(Sender);
}

// Reads the item's check state as it stands when the handler runs. For example, tag 2 checked sets
// grid on and lines off, and tag 2 unchecked sets grid off and lines on. Tag 4 turns both off. Any
// other tag only repaints.
void TsgSceneDesign::doDesignPopupGrid(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    const bool checked = item->Checked();
    switch (item->Tag()) {
    case 1:
        FScene->SetDesignSnapGridShow(checked);
        break;
    case 2:
        SetSnapToGrid(checked);
        SetSnapToLines(!checked);
        break;
    case 3:
        SetSnapToLines(checked);
        SetSnapToGrid(!checked);
        break;
    case 4:
        SetSnapToGrid(false);
        SetSnapToLines(false);
        break;
    }
    InvalidateAll();
}

// Marks the whole scene for repainting. For example, an 800 by 600 scene gives {0, 0, 800, 600}.
void TsgSceneDesign::InvalidateAll() {
    FScene->AddUpdateRect(TsgRect{0, 0, float(FScene->GetWidth()), float(FScene->GetHeight())});
}
