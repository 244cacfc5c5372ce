// The list box's answers to the mouse and the keyboard.
#include "scene/controls/Sg_listbox.h"

#include "scene/core/Sg_classes_timer.h"

#include "platform/rtl/StringUtils.h"

#include <algorithm>

namespace {

// Prefix arrives already lowercased from TypeAhead, so only the item's text is lowered here; a
// null item never matches.
bool Starts(TsgListBoxItem* Item, const UnicodeString& Prefix) {
    return Item && Item->Text().LowerCase().SubString(1, Prefix.Length()) == Prefix;
}

} // namespace

void TsgListBox::VerifyAnchor() {
    // An anchor that left the list gives way to the current item.
    if (!FFirstSelect || FFirstSelect->ListBox() != this)
        SetAnchor(Selected());
}

// Keyboard moves land here: with MultiSelect, Shift selects from the anchor to Target and any
// other move selects Target alone; without MultiSelect only the current item changes.
void TsgListBox::SelectTarget(TsgListBoxItem* Target, TShiftState Shift) {
    const bool range = FMultiSelect && Shift.Contains(ssShift);
    if (FMultiSelect) {
        if (range) {
            VerifyAnchor();
            SelectRange(FFirstSelect, Target);
        } else
            SelectRange(Target, Target);
    }
    // The anchor is read before SetItemIndex and put back after it on a Shift move, so repeated
    // Shift steps keep extending from the same item.
    TsgListBoxItem* anchor = FFirstSelect;
    SetItemIndex(Target->Index());
    if (range)
        SetAnchor(anchor);
}

void TsgListBox::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgScrollBox::MouseDown(Button, Shift, X, Y);
    // The scroll offset at the press lets MouseUp tell a click from a drag that scrolled the
    // content.
    FPressPoint = ScrollPosition();
    if (Button != mbLeft || MouseTracking())
        return;
    TsgListBoxItem* item = ItemByPoint(X, Y);
    if (item && item->Enabled()) {
        const bool range = FMultiSelect && Shift.Contains(ssShift);
        const bool toggle = FMultiSelect && Shift.Contains(ssCtrl);
        // Ctrl+click's new state, taken before SetItemIndex can change the item's selection.
        const bool selected = !item->IsSelected();
        if (FMultiSelect) {
            if (toggle)
                item->SetIsSelected(selected);
            else if (range) {
                VerifyAnchor();
                SelectRange(FFirstSelect, item);
            } else if (!item->IsSelected())
                SelectRange(item, item);
        }
        TsgListBoxItem* anchor = FFirstSelect;
        SetItemIndex(item->Index());
        if (range)
            SetAnchor(anchor);
        // Becoming current selects; a Ctrl+click that took the item out keeps it out.
        if (toggle)
            item->SetIsSelected(selected);
        if (item->Events().OnClick)
            item->Events().OnClick(item);
        item->DoClick(item);
    }
    // Drag-selection is armed after every left press, even one that hit no item.
    FMouseSelecting = FMouseSelectingEnabled;
}

void TsgListBox::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgScrollBox::MouseMove(Shift, X, Y, Dx, Dy);
    if (!FMouseSelecting || !Shift.Contains(ssLeft))
        return;
    TsgListBoxItem* item = ItemByPoint(X, Y);
    // Skipping the current item means each item the pointer crosses is handled once, not on every
    // move inside it.
    if (!item || !item->Enabled() || item == Selected())
        return;
    if (FMultiSelect) {
        if (Shift.Contains(ssCtrl))
            item->SetIsSelected(!item->IsSelected());
        else {
            VerifyAnchor();
            SelectRange(FFirstSelect, item);
        }
    }
    TsgListBoxItem* anchor = FFirstSelect;
    SetItemIndex(item->Index());
    if (FMultiSelect)
        SetAnchor(anchor);
}

void TsgListBox::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgScrollBox::MouseUp(Button, Shift, X, Y);
    FMouseSelecting = false;
    const TsgPoint now = ScrollPosition();
    const bool dragged = now.X != FPressPoint.X || now.Y != FPressPoint.Y;
    // A press whose release finds the content scrolled was a scroll gesture, not a click.
    if (Button != mbLeft || dragged)
        return;
    TsgListBoxItem* item = ItemByPoint(X, Y);
    // Without mouse tracking the selection was made on the press, and only the deferred narrowing
    // from MouseDown remains; with tracking the item becomes current on release.
    if (!MouseTracking()) {
        if (FMultiSelect && item && item->IsSelected() && !Shift.Contains(ssCtrl) &&
            !Shift.Contains(ssShift))
            SelectRange(item, item);
        return;
    }
    if (item && item->Enabled())
        SetItemIndex(item->Index());
}

void TsgListBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    TsgScrollBox::KeyDown(Key, KeyChar, Shift);
    const int count = GetCount();
    if (count == 0)
        return;
    // -1 stands for no move.
    int target = -1;
    switch (Key) {
    case VK_END:
        // The first item of the last full row, e.g. 10 items in 3 columns give index 7.
        target = count - FColumns;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_LEFT:
        if (FItemIndex > 0)
            target = FItemIndex - 1;
        break;
    case VK_UP:
        if (FItemIndex > 0)
            target = std::max(FItemIndex - FColumns, 0);
        break;
    case VK_RIGHT:
        if (FItemIndex < count - 1)
            target = FItemIndex + 1;
        break;
    case VK_DOWN:
        if (FItemIndex < count - 1)
            target = std::min(FItemIndex + FColumns, count - 1);
        break;
    case VK_PRIOR:
        // A page is PageRows rows of FColumns items each.
        target = std::max(FItemIndex - PageRows() * FColumns, 0);
        break;
    case VK_NEXT:
        target = std::min(FItemIndex + PageRows() * FColumns, count - 1);
        break;
    case VK_SPACE:
        if (TsgListBoxItem* current = Selected(); current && FShowCheckboxes) {
            current->SetIsChecked(!current->IsChecked());
            // Space is consumed only when it toggled a check; otherwise it passes on.
            Key = 0;
        }
        return;
    default:
        // Other keys go to type-ahead and are not consumed.
        if (FSelectOnKey && KeyChar != 0)
            TypeAhead(KeyChar);
        return;
    }
    if (TsgListBoxItem* item = ItemByIndex(target))
        SelectTarget(item, Shift);
    Key = 0;
}

// The rows (columns in the horizontal style) the viewport shows whole, judged by the current
// item's row; at least one.
int TsgListBox::PageRows() {
    TsgVisualObject* viewport = ContentLayout();
    TsgListBoxItem* current = Selected();
    if (!current)
        current = ItemByIndex(0);
    if (!viewport || !current)
        return 1;
    TsgBounds* pad = current->Padding();
    const bool vertical = FListStyle == sgListVertical;
    // The row's extent includes the item's padding: height 20 with padding 2 and 2 gives 24, so a
    // 100-high viewport gives 4 rows.
    const float row = vertical ? current->Height() + pad->Top() + pad->Bottom()
                               : current->Width() + pad->Left() + pad->Right();
    const float space = vertical ? viewport->Height() : viewport->Width();
    return row > 0 ? std::max(1, static_cast<int>(space / row)) : 1;
}

void TsgListBox::TypeAhead(char16_t KeyChar) {
    const UnicodeString c = UnicodeString(KeyChar, 1).LowerCase();
    int start;
    // A key that differs from the tag grows it and searches from the current item, which may still
    // match; the same single letter again, e.g. "a" then "a", restarts the tag and searches after
    // the current item, cycling among the items starting with it.
    if (CompareText(TagString, c) != 0) {
        TagString += c;
        start = FItemIndex;
    } else {
        TagString = c;
        start = FItemIndex + 1;
    }
    const int count = GetCount();
    TsgListBoxItem* found = nullptr;
    // The search runs from start to the end, then wraps to the top.
    if (start >= 0 && start < count)
        for (int i = start; i < count && !found; ++i)
            if (TsgListBoxItem* item = ItemByIndex(i); Starts(item, TagString))
                found = item;
    for (int i = 0; i < count && !found; ++i)
        if (TsgListBoxItem* item = ItemByIndex(i); Starts(item, TagString))
            found = item;
    if (found)
        SetItemIndex(found->Index());
    else if (TagString.Length() == 1)
        TagString = UnicodeString();
    // The timer is made on first use with an interval of 1000.
    if (!FKeyDownTimer) {
        FKeyDownTimer = new TsgTimer(this);
        FKeyDownTimer->SetInterval(1000);
        FKeyDownTimer->SetOnTimer(TNotifyEvent::Bind<&TsgListBox::DoKeyDownTimer>(this));
    }
    // Turning it off and on restarts the wait, so the tag is cleared only after a pause in typing.
    FKeyDownTimer->SetEnabled(false);
    FKeyDownTimer->SetEnabled(true);
}

void TsgListBox::DoKeyDownTimer(TObject*) {
    TagString = UnicodeString();
    // Stopped after one firing; the next key starts it again.
    if (FKeyDownTimer)
        FKeyDownTimer->SetEnabled(false);
}
