/*
 * A property grid built on the toolkit tree view. For the selected component it lists each
 * writable published property, sorted by name, as a row whose value label sits in a right-hand
 * column. Owned sub-objects are listed nested under their row down to a fixed depth. One of three
 * shared editors (text box, popup box, button) is placed over the selected row in place of its
 * label. Edits are written back through type information by WriteText, WriteChoice or
 * OpenObjectEditor. FWriting keeps editor change events from writing while the inspector fills or
 * writes. FRebuilds tells a write whether the rows it holds were rebuilt meanwhile. Free
 * notifications of the selected object clear the list.
 */
#include "scene/design/Sg_inspector.h"

#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_popupbox.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_classes_widestringlist.h"
#include "scene/core/Sg_scene_designer.h"
#include "scene/core/Sg_scene_font.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_path.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

// SelectedObject, ShowProperties (default true) and ShowEvents (default false) are published.
DBI_PUBLISH(TsgInspector) {
    using I = TsgInspector;
    p.Object("SelectedObject", &I::SelectedObject, &I::SetSelectedObject);
    p.Boolean("ShowProperties", &I::ShowProperties, &I::SetShowProperties, true);
    p.Boolean("ShowEvents", &I::ShowEvents, &I::SetShowEvents, false);
}

TsgInspectorEditors& sgInspectorEditors() {
    // One function-local registry, made on first use. Callers fill its callbacks, and
    // OpenObjectEditor reads them.
    static TsgInspectorEditors editors;
    return editors;
}

namespace {

// The toolkit's numbers are single precision: shown with the fewest digits that give the same
// single back (0.8, not 0.800000011920929), in the process's format as every number is.
double ShortestSingle(double Value) {
    // Only a value exactly representable in single precision is shortened; any other value is
    // returned unchanged. For example, 0.800000011920929 printed with "%.1g" gives 0.8, whose
    // single equals the original's, so 0.8 is returned.
    const float single = static_cast<float>(Value);
    if (!std::isfinite(single) || static_cast<double>(single) != Value)
        return Value;
    char text[32];
    // Nine significant digits suffice to round-trip any single, so the loop finds a match by then.
    for (int digits = 1; digits < 10; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, Value);
        const double shorter = std::strtod(text, nullptr);
        if (static_cast<float>(shorter) == single)
            return shorter;
    }
    return Value;
}

// Owned sub-objects are listed at most this deep, so that objects referring to each other
// cannot list forever.
constexpr int kMaxNesting = 8;
// This resource name marks both the editors and the value labels; ValueLabel finds a row's label
// by it.
const UnicodeString kEditorResource = u"inspectorEditor";
// The colour of a typed value that did not convert.
constexpr uint32_t kInvalidColor = 0xFFD01010;

// TagObject may hold any object; dynamic_cast yields null for one that is not persistent.
TPersistent* RowObject(TsgTreeViewItem* Row) {
    return Row ? dynamic_cast<TPersistent*>(Row->TagObject) : nullptr;
}

// The row's property is looked up by the name kept in TagString on the row's object's class.
const TPropInfo* RowProperty(TsgTreeViewItem* Row) {
    TPersistent* o = RowObject(Row);
    if (!o || Row->TagString.IsEmpty())
        return nullptr;
    return o->ClassInfo().FindProperty(AnsiString(Row->TagString));
}

// An ordinal with no name is shown as its number, for example 5 for an enumeration of three names.
UnicodeString ElementName(const TPropInfo& P, int64_t Value) {
    if (P.Kind == TPropertyKind::Boolean)
        return Value ? u"True" : u"False";
    if (Value >= 0 && Value < static_cast<int64_t>(P.ElementNames.size()))
        return UnicodeString(P.ElementNames[static_cast<size_t>(Value)]);
    return IntToStr(Value);
}

// The value names a popup box offers for an enumeration or a Boolean, by ordinal.
std::vector<UnicodeString> ChoiceNames(const TPropInfo& P) {
    std::vector<UnicodeString> names;
    if (P.Kind == TPropertyKind::Boolean)
        return {u"False", u"True"};
    for (const AnsiString& n : P.ElementNames)
        names.emplace_back(n);
    return names;
}

// The result is empty when no designer is present or no handler is set.
UnicodeString MethodText(const TMethod& M) {
    if (!sgDesigner || !M.Code)
        return UnicodeString();
    return UnicodeString(sgDesigner->GetMethodName(M));
}

// The value of a property as the row shows it; for an owned sub-object, Nested receives it.
UnicodeString ValueText(TPersistent& O, const TPropInfo& P, TPersistent*& Nested) {
    Nested = nullptr;
    switch (P.Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Int64:
        return IntToStr(P.GetOrd(O));
    case TPropertyKind::Enumeration:
    case TPropertyKind::Boolean:
        return ElementName(P, P.GetOrd(O));
    case TPropertyKind::Set:
        return UnicodeString(GetSetProp(&O, P.Name));
    case TPropertyKind::Float:
        return FloatToStr(ShortestSingle(P.GetFloat(O)));
    case TPropertyKind::String:
    case TPropertyKind::WString:
        return P.GetStr(O);
    case TPropertyKind::Class: {
        // The order of the checks matters: scene objects are named, or given their resource name;
        // other components show their name; any other persistent value is treated as an owned
        // sub-object to be listed under the row.
        TPersistent* v = P.GetObject(O);
        if (!v)
            return UnicodeString();
        if (auto* s = dynamic_cast<TsgObject*>(v))
            return s->Name().IsEmpty() ? s->ResourceName() : UnicodeString(s->Name());
        // A reference to another component is named, not entered.
        if (auto* c = dynamic_cast<TComponent*>(v))
            return UnicodeString(c->Name());
        Nested = v;
        return UnicodeString(v->ClassName());
    }
    case TPropertyKind::Method:
        return MethodText(P.GetMethod(O));
    }
    return UnicodeString();
}

// These are the classes OpenObjectEditor has a dialog slot for. A class row of any other value
// gets no editor.
bool IsEditedClass(TPersistent* V) {
    return dynamic_cast<TsgGradient*>(V) || dynamic_cast<TsgBrush*>(V) ||
           dynamic_cast<TsgBitmap*>(V) || dynamic_cast<TsgPathData*>(V) ||
           dynamic_cast<TsgFont*>(V);
}

// Counts ancestors that are rows, stopping at the first that is not, so rows added under the
// inspector itself start at depth 0.
int NestingOf(TsgObject* Parent) {
    int depth = 0;
    for (TsgObject* o = Parent; o && dynamic_cast<TsgTreeViewItem*>(o); o = o->Parent())
        ++depth;
    return depth;
}

} // namespace

TsgInspector::TsgInspector(TComponent* AOwner) : TsgTreeView(AOwner) {
    SetResource(u"treeviewstyle");
    SetHideSelectionUnfocused(false);
    // The three editors are made once and reused for every row. Until PlaceEditor moves one, each
    // is parked hidden, locked, unstored, at x 2000.
    FTextEditor = new TsgTextBox(this);
    FPopupEditor = new TsgPopupBox(this);
    FButtonEditor = new TsgButton(this);
    FButtonEditor->SetText(u"Edit...");
    for (TsgControl* e :
         std::initializer_list<TsgControl*>{FTextEditor, FPopupEditor, FButtonEditor}) {
        e->SetResourceName(kEditorResource);
        e->SetDisableFocusEffect(true);
        e->SetStored(false);
        e->SetVisible(false);
        e->SetLocked(true);
        e->Position()->SetX(2000);
        TsgTreeView::AddObject(e);
    }
    // With zero padding, typed text lines up with the label it covers.
    FTextEditor->Padding()->SetRect(TsgRect{0, 0, 0, 0});
    // All three editors report to DoEditorChange, which tells them apart by Sender.
    FTextEditor->OnChange = TNotifyEvent::Bind<&TsgInspector::DoEditorChange>(this);
    FPopupEditor->SetTextAlign(sgTextAlignNear);
    FPopupEditor->OnChange = TNotifyEvent::Bind<&TsgInspector::DoEditorChange>(this);
    FButtonEditor->EditEvents().OnClick = TNotifyEvent::Bind<&TsgInspector::DoEditorChange>(this);
}

TsgInspector::~TsgInspector() {
    // The selected object stops notifying this inspector before it is gone.
    BeforeDestruction();
    WatchSelected(false);
}

// Toolkit objects are watched with AddFreeNotify and answer through FreeNotify; other components
// use FreeNotification and answer through Notification. Both answers clear the selection.
void TsgInspector::WatchSelected(bool Watch) {
    if (!FSelectedObject)
        return;
    if (auto* s = dynamic_cast<TsgObject*>(FSelectedObject)) {
        if (Watch)
            s->AddFreeNotify(this);
        else
            s->RemoveFreeNotify(this);
    } else if (Watch) {
        FSelectedObject->FreeNotification(this);
    } else {
        FSelectedObject->RemoveFreeNotification(this);
    }
}

void TsgInspector::SetSelectedObject(TComponent* Value) {
    if (Value == FSelectedObject)
        return;
    // The old object is unwatched before FSelectedObject changes, because WatchSelected acts on
    // the current value.
    WatchSelected(false);
    FSelectedObject = Value;
    WatchSelected(true);
    RebuildList();
    RebuildEditor();
}

void TsgInspector::SetShowProperties(bool Value) {
    if (Value == FShowProperties)
        return;
    FShowProperties = Value;
    RebuildList();
}

void TsgInspector::SetShowEvents(bool Value) {
    if (Value == FShowEvents)
        return;
    FShowEvents = Value;
    RebuildList();
}

void TsgInspector::SetDisabledProperties(const TStrings& Value) {
    // The change takes effect on the next RebuildList.
    FDisabledProperties.Assign(Value);
}

void TsgInspector::FreeNotify(TsgObject* AObject) {
    if (AObject && AObject == FSelectedObject) {
        // The object is going: nothing of it may be read again.
        FSelectedObject = nullptr;
        RebuildList();
        RebuildEditor();
    }
    TsgTreeView::FreeNotify(AObject);
}

void TsgInspector::Notification(TComponent* AComponent, TOperation Operation) {
    TsgTreeView::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSelectedObject) {
        FSelectedObject = nullptr;
        RebuildList();
        RebuildEditor();
    }
}

void TsgInspector::RebuildList() {
    // A write compares this count before and after to learn whether the row it holds was freed.
    ++FRebuilds;
    BeginUpdate();
    try {
        // Each editor's TagObject points at the label it covers, which Clear frees. Clearing the
        // tags first keeps RebuildEditor from showing a freed label.
        FTextEditor->TagObject = nullptr;
        FPopupEditor->TagObject = nullptr;
        FButtonEditor->TagObject = nullptr;
        Clear();
        if (FSelectedObject)
            AddObject(this, FSelectedObject);
    } catch (...) {
        // EndUpdate stays balanced when building throws, and the exception goes on.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TsgInspector::AddObject(TsgObject* AParent, TPersistent* AObject) {
    if (!AObject || !AParent)
        return;
    std::vector<const TPropInfo*> props = AObject->ClassInfo().Properties();
    // Case-insensitive by name; the stable sort keeps the class order for equal names.
    std::stable_sort(props.begin(), props.end(), [](const TPropInfo* a, const TPropInfo* b) {
        return CompareText(a->Name, b->Name) < 0;
    });
    for (const TPropInfo* p : props) {
        if (FDisabledProperties.IndexOf(UnicodeString(p->Name)) >= 0)
            continue;
        if (!p->IsWritable())
            continue;
        const bool event = p->Kind == TPropertyKind::Method;
        // Events are listed only for the selected object, never for its nested sub-objects.
        if (event && (!FShowEvents || AObject != FSelectedObject))
            continue;
        if (!event && !FShowProperties)
            continue;

        auto* row = new TsgTreeViewItem(this);
        row->SetLocked(true);
        row->SetStored(false);
        row->SetText(UnicodeString(p->Name));
        row->TagObject = AObject;
        row->TagString = UnicodeString(p->Name);
        if (AParent == this)
            TsgTreeView::AddObject(row);
        else
            AParent->AddObject(row);

        auto* label = new TsgLabel(this);
        label->SetResourceName(kEditorResource);
        label->SetLocked(true);
        label->SetStored(false);
        label->SetHitTest(false);
        label->SetTextAlign(sgTextAlignNear);
        label->SetWordWrap(false);
        row->AddObject(label);
        // The value column begins at half the inspector's width.
        label->SetBounds(Width() / 2, 0, Width(), row->Height() + 2);
        row->TagData = nullptr;

        TPersistent* nested = nullptr;
        label->SetText(ValueText(*AObject, *p, nested));
        if (nested) {
            // Nested rows start collapsed.
            row->SetIsExpanded(false);
            // Rows of sub-objects are added only while the depth is under kMaxNesting, so cyclic
            // references stop at 8 levels.
            if (NestingOf(AParent) < kMaxNesting)
                AddObject(row, nested);
        }
    }
}

TsgLabel* TsgInspector::ValueLabel(TsgTreeViewItem* Row) {
    if (!Row)
        return nullptr;
    for (int i = 0; i < Row->ChildrenCount(); ++i)
        if (auto* label = dynamic_cast<TsgLabel*>(Row->GetChild(i)))
            if (label->ResourceName() == kEditorResource)
                return label;
    return nullptr;
}

// Path is a dotted chain of property names, matched without case. For example, "Font.Size" finds
// the top row tagged Font, then its child tagged Size. The result is nullptr as soon as one step
// has no match.
TsgTreeViewItem* TsgInspector::RowOf(const UnicodeString& Path) const {
    const AnsiString path(Path);
    TsgObject* level = Content();
    TsgTreeViewItem* found = nullptr;
    int start = 0;
    while (level && start <= path.Length()) {
        int dot = start;
        while (dot < path.Length() && path.c_str()[dot] != '.')
            ++dot;
        const AnsiString step(std::string(path.c_str() + start, path.c_str() + dot));
        found = nullptr;
        for (int i = 0; i < level->ChildrenCount(); ++i) {
            auto* row = dynamic_cast<TsgTreeViewItem*>(level->GetChild(i));
            if (row && SameText(AnsiString(row->TagString), step)) {
                found = row;
                break;
            }
        }
        if (!found || dot >= path.Length())
            return found;
        level = found;
        start = dot + 1;
    }
    return found;
}

TsgVisualObject* TsgInspector::Editor() const {
    // After RebuildEditor, at most one editor is visible; it is checked in the order popup, text,
    // button.
    if (FPopupEditor->Visible())
        return FPopupEditor;
    if (FTextEditor->Visible())
        return FTextEditor;
    if (FButtonEditor->Visible())
        return FButtonEditor;
    return nullptr;
}

void TsgInspector::MarkInvalid(bool Value) {
    // Returning early when the state is unchanged keeps the saved font colour from being
    // overwritten by the invalid colour.
    if (Value == FInvalid)
        return;
    FInvalid = Value;
    TsgBrush* fill = FTextEditor->FontFill();
    if (Value) {
        FValidFontColor = fill->SolidColor();
        fill->SetSolidColor(kInvalidColor);
    } else {
        fill->SetSolidColor(FValidFontColor);
    }
    FTextEditor->Repaint();
}

void TsgInspector::RebuildEditor() {
    // With no editor for the row, the keys go to the tree itself when they came to the
    // inspector before.
    TsgVisualObject* focused = Scene() ? Scene()->GetFocused() : nullptr;
    // The keys belong here when nothing is focused, or when the inspector or one of its editors
    // is.
    const bool keysHere = !focused || focused == this || focused == FTextEditor ||
                          focused == FPopupEditor || focused == FButtonEditor;
    struct TFocusTree {
        TsgInspector* Self;
        bool KeysHere;
        // The destructor runs on every return below, including the early ones for a row without an
        // editable property. It puts focus on the tree when it had the keys and no editor is
        // shown.
        ~TFocusTree() {
            if (KeysHere && !Self->Editor())
                Self->SetFocus();
        }
    } focusTree{this, keysHere};
    for (TsgControl* e :
         std::initializer_list<TsgControl*>{FTextEditor, FPopupEditor, FButtonEditor}) {
        // Each editor is hidden and the label it covered is shown again.
        e->SetVisible(false);
        if (auto* covered = dynamic_cast<TsgVisualObject*>(e->TagObject))
            covered->SetVisible(true);
        e->TagObject = nullptr;
    }
    MarkInvalid(false);
    TsgTreeViewItem* row = Selected();
    TPersistent* o = RowObject(row);
    const TPropInfo* p = RowProperty(row);
    if (!o || !p)
        return;

    TsgControl* editor = FTextEditor;
    bool selectAll = false;
    // While the editors are filled, their change events must not write back to the object.
    FWriting = true;
    switch (p->Kind) {
    case TPropertyKind::Class: {
        TPersistent* v = p->GetObject(*o);
        if (!IsEditedClass(v)) {
            // FWriting is reset on this early return too.
            FWriting = false;
            return;
        }
        editor = FButtonEditor;
        break;
    }
    case TPropertyKind::Enumeration:
    case TPropertyKind::Boolean: {
        FPopupEditor->Items()->Clear();
        FPopupEditor->SetItemIndex(-1);
        for (const UnicodeString& name : ChoiceNames(*p))
            FPopupEditor->Items()->Add(name);
        // The ordinal serves as the index because ChoiceNames lists names by ordinal, False at 0
        // and True at 1.
        FPopupEditor->SetItemIndex(static_cast<int32_t>(p->GetOrd(*o)));
        editor = FPopupEditor;
        break;
    }
    case TPropertyKind::Method:
        FTextEditor->SetText(MethodText(p->GetMethod(*o)));
        selectAll = true;
        break;
    case TPropertyKind::String:
    case TPropertyKind::WString:
        FTextEditor->SetText(p->GetStr(*o));
        selectAll = true;
        break;
    // Numbers and sets are edited as the text their label shows.
    default: {
        TPersistent* nested = nullptr;
        FTextEditor->SetText(ValueText(*o, *p, nested));
        break;
    }
    }
    FWriting = false;

    editor->SetVisible(true);
    editor->SetLocked(true);
    editor->SetStored(false);
    TsgLabel* label = ValueLabel(row);
    // The editor remembers the covered label, so the next RebuildEditor can show it again.
    editor->TagObject = label;
    if (label)
        label->SetVisible(false);
    PlaceEditor();
    if (selectAll)
        FTextEditor->SelectAll();
    editor->SetFocus();
}

// The editor is indented by the row's level times its height. For example, at level 1 with rows 20
// high in a 300-wide inspector, it starts at x 20 + 150 = 170 and stops 1 pixel short of the
// layout's right edge.
void TsgInspector::PlaceEditor() {
    TsgVisualObject* editor = Editor();
    TsgTreeViewItem* row = Selected();
    TsgVisualObject* layout = ContentLayout();
    if (!editor || !row || !layout || !Content())
        return;
    // Under Content the editor scrolls with the rows.
    if (editor->Parent() != Content())
        Content()->AddObject(editor);
    const float rowHeight = row->Height();
    const float indent = row->Level() * rowHeight;
    const TsgRect r = GetItemRect(row);
    editor->SetBounds(indent + Width() / 2, r.Top + 1,
                      layout->Width() - Width() / 2 - Content()->Position()->X() +
                          layout->Position()->X() - indent - 1,
                      rowHeight - 2);
    Repaint();
}

void TsgInspector::SetSelected(TsgTreeViewItem* Item) {
    if (Item == Selected())
        return;
    // A typed or chosen value is committed before the editor moves on.
    if (FPopupEditor->Visible())
        DoEditorChange(FPopupEditor);
    else if (FTextEditor->Visible())
        DoEditorChange(FTextEditor);
    TsgTreeView::SetSelected(Item);
    RebuildEditor();
}

void TsgInspector::VScrollChange(TObject* Sender) {
    TsgTreeView::VScrollChange(Sender);
    // After a scroll, the editor is moved back over its row.
    PlaceEditor();
}

void TsgInspector::DialogKey(uint16_t& Key, TShiftState Shift) {
    TsgTreeView::DialogKey(Key, Shift);
    // A key the base consumed arrives as 0. The inspector acts only when an editor of a selected
    // row has the focus.
    if (Key == 0 || GlobalCount() == 0 || !Selected())
        return;
    TsgVisualObject* editor = Editor();
    if (!editor || !Scene() || Scene()->GetFocused() != editor)
        return;
    const bool text = editor == FTextEditor;
    switch (Key) {
    case VK_END:
        // Home and End are left to the text box for the caret.
        if (text)
            return;
        SetSelected(ItemByGlobalIndex(GlobalCount() - 1));
        break;
    case VK_HOME:
        if (text)
            return;
        SetSelected(ItemByGlobalIndex(0));
        break;
    case VK_UP:
        if (Selected()->GlobalIndex() > 0)
            SetSelected(ItemByGlobalIndex(Selected()->GlobalIndex() - 1));
        break;
    case VK_DOWN:
        if (Selected()->GlobalIndex() < GlobalCount() - 1)
            SetSelected(ItemByGlobalIndex(Selected()->GlobalIndex() + 1));
        break;
    case VK_ADD:
        Selected()->SetIsExpanded(true);
        break;
    case VK_SUBTRACT:
        Selected()->SetIsExpanded(false);
        break;
    default:
        return;
    }
    // The key is consumed so it is not handled again.
    Key = 0;
}

void TsgInspector::DoEditorChange(TObject* Sender) {
    // Changes are ignored while the inspector writes or fills, and while the tree is updating.
    if (FWriting || UpdateCount() > 0)
        return;
    TsgTreeViewItem* row = Selected();
    const TPropInfo* p = RowProperty(row);
    if (!p)
        return;
    if (Sender == FButtonEditor && FButtonEditor->Visible())
        OpenObjectEditor(row, *p);
    else if (Sender == FPopupEditor && FPopupEditor->Visible())
        WriteChoice(row, *p);
    else if (Sender == FTextEditor && FTextEditor->Visible()) {
        // The value shown unchanged is not written again.
        TsgLabel* label = ValueLabel(row);
        // After an invalid text, even an unchanged text is written again.
        if (!FInvalid && label && label->Text() == FTextEditor->Text())
            return;
        WriteText(row, *p, FTextEditor->Text());
    }
}

void TsgInspector::WriteText(TsgTreeViewItem* Row, const TPropInfo& Prop,
                             const UnicodeString& Text) {
    TPersistent* o = RowObject(Row);
    if (!o)
        return;
    FWriting = true;
    // The count is taken so a write can tell whether RebuildList ran during it.
    const unsigned rebuilds = FRebuilds;
    bool shown = true;
    try {
        switch (Prop.Kind) {
        case TPropertyKind::Integer:
            // A text that is no integer raises an exception, which marks the editor below.
            Prop.SetOrd(*o, StrToInt(Text.Trim()));
            break;
        case TPropertyKind::Int64:
            Prop.SetOrd(*o, StrToInt64(Text.Trim()));
            break;
        case TPropertyKind::Boolean:
        case TPropertyKind::Enumeration:
            SetEnumProp(o, Prop.Name, AnsiString(Text.Trim()));
            break;
        case TPropertyKind::Set:
            SetSetProp(o, Prop.Name, AnsiString(Text.Trim()));
            break;
        case TPropertyKind::Float: {
            // A value no file can hold (infinite, not a number, beyond the single precision
            // the toolkit's numbers have) is refused as a text that is no number is, before a
            // setter clamps it to something the user did not type.
            const double value = StrToFloat(Text.Trim());
            // For example, "1e39" is finite as a double but above the single maximum of about
            // 3.4e38, so it is refused.
            if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
                throw EConvertError(AnsiString("'") + AnsiString(Text) +
                                    "' is not a finite number");
            const double old = Prop.GetFloat(*o);
            Prop.SetFloat(*o, value);
            // When the setter leaves a non-finite value, the old value is put back and the text is
            // refused.
            if (!std::isfinite(Prop.GetFloat(*o))) {
                Prop.SetFloat(*o, old);
                throw EConvertError(AnsiString("'") + AnsiString(Text) + "' is out of range");
            }
            break;
        }
        case TPropertyKind::String:
        case TPropertyKind::WString:
            Prop.SetStr(*o, Text);
            break;
        case TPropertyKind::Method: {
            if (!sgDesigner)
                break;
            // An empty text clears the handler. When the designer yields no code for a name, the
            // label keeps its old text.
            const TMethod m = Text.IsEmpty() ? TMethod{} : sgDesigner->AddMethod(AnsiString(Text));
            Prop.SetMethod(*o, m);
            shown = m.Code != nullptr || Text.IsEmpty();
            break;
        }
        case TPropertyKind::Class:
            break;
        }
    } catch (const Exception&) {
        // Any Exception only marks the editor; the label, the repaint and the designer's notice
        // are skipped.
        FWriting = false;
        MarkInvalid(true);
        return;
    }
    MarkInvalid(false);
    // The object is drawn again where it is now (its setter repaints where it was).
    if (auto* visual = dynamic_cast<TsgVisualObject*>(FSelectedObject))
        visual->Repaint();
    // Row may have been freed by a rebuild during the write, so its label is used only when no
    // rebuild happened.
    if (TsgLabel* label = rebuilds == FRebuilds ? ValueLabel(Row) : nullptr; label && shown)
        label->SetText(Text);
    // The designer is told of the selected object's owner, or of nullptr.
    if (sgDesigner)
        sgDesigner->Modified(FSelectedObject ? FSelectedObject->Owner() : nullptr);
    FWriting = false;
}

void TsgInspector::WriteChoice(TsgTreeViewItem* Row, const TPropInfo& Prop) {
    TPersistent* o = RowObject(Row);
    const int32_t index = FPopupEditor->ItemIndex();
    // An index outside the choice list, such as -1 for no choice, is ignored.
    if (!o || index < 0 || index >= static_cast<int32_t>(ChoiceNames(Prop).size()))
        return;
    // The value chosen unchanged is not written again.
    if (Prop.GetOrd(*o) == index)
        return;
    FWriting = true;
    const unsigned rebuilds = FRebuilds;
    try {
        Prop.SetOrd(*o, index);
    } catch (...) {
        FWriting = false;
        throw;
    }
    if (auto* visual = dynamic_cast<TsgVisualObject*>(FSelectedObject))
        visual->Repaint();
    // Rows made again show the value already.
    if (TsgLabel* label = rebuilds == FRebuilds ? ValueLabel(Row) : nullptr)
        label->SetText(FPopupEditor->Text());
    if (sgDesigner)
        sgDesigner->Modified(FSelectedObject ? FSelectedObject->Owner() : nullptr);
    FWriting = false;
}

void TsgInspector::OpenObjectEditor(TsgTreeViewItem* Row, const TPropInfo& Prop) {
    TPersistent* o = RowObject(Row);
    TPersistent* v = o ? Prop.GetObject(*o) : nullptr;
    if (!v)
        return;
    const TsgInspectorEditors& editors = sgInspectorEditors();
    const std::function<bool(TPersistent*, TComponent*)>* open = nullptr;
    // The first matching class picks the dialog slot.
    if (dynamic_cast<TsgBrush*>(v))
        open = &editors.Brush;
    else if (dynamic_cast<TsgGradient*>(v))
        open = &editors.Gradient;
    else if (dynamic_cast<TsgBitmap*>(v))
        open = &editors.Bitmap;
    else if (dynamic_cast<TsgPathData*>(v))
        open = &editors.PathData;
    else if (dynamic_cast<TsgFont*>(v))
        open = &editors.Font;
    // Nothing happens when the class matched no slot or the slot has no callback.
    if (!open || !*open)
        return;
    FWriting = true;
    try {
        // The designer is told only when the callback reports a change.
        if ((*open)(v, FSelectedObject) && sgDesigner)
            sgDesigner->Modified(FSelectedObject ? FSelectedObject->Owner() : nullptr);
    } catch (...) {
        FWriting = false;
        throw;
    }
    FWriting = false;
    if (auto* visual = dynamic_cast<TsgVisualObject*>(FSelectedObject))
        visual->Repaint();
}

void RegisterSgInspectorUnit() {
    // Runs once; the tree view unit is registered first, since the inspector derives from it.
    static const bool done = [] {
        RegisterSgTreeViewUnit();
        RegisterSGObjects(u"Design", {&TsgInspector::StaticClassInfo()});
        return true;
    }();
    (void)done;
}
