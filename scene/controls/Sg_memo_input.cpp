// Keys, the pointer and the focus of the memo.
#include "scene/controls/Sg_memo.h"

#include "scene/controls/Sg_codepoints.h"
#include "scene/controls/Sg_editkeys.h"

#include "scene/core/Sg_scene_geometry.h"

#include "platform/ui/Input.h"

#include <algorithm>

namespace {

// The line break that Enter and a typed carriage return insert: two code units, so lines typed
// here end in CR LF.
const UnicodeString LineBreak(u"\r\n");

} // namespace

// The inherited handler runs first. Key then drives navigation and deletion, KeyChar is typed, and
// a navigation key held with Shift extends the selection from the caret as it was before the move.
// A consumed Key or KeyChar is set to 0.
void TsgMemo::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    TsgScrollBox::KeyDown(Key, KeyChar, Shift);
    // The anchor for a Shift selection that starts with this key.
    const TCaretPosition before = FCaret;
    const bool ctrl = Shift.Contains(ssCtrl);
    // Replaces the selection by Text as one undo step.
    auto typeIn = [this](const UnicodeString& Text) {
        const bool replaced = SelLength() > 0;
        if (replaced)
            DeleteFrom(GetSelBeg(), SelLength(), {doMoveCaret, doCanUndo});
        FSelected = false;
        // When a selection is replaced, the insert is paired with the delete before it, so one
        // undo brings back the old text.
        if (replaced)
            InsertAfter(FCaret, Text, {ioMoveCaret, ioCanUndo, ioUnDoPairedWithPriv});
        else
            InsertAfter(FCaret, Text, {ioMoveCaret, ioCanUndo});
    };
    switch (Key) {
    case VK_RETURN:
        if (!FReadOnly) {
            typeIn(LineBreak);
            // Zeroing Key marks Enter as handled. A read-only memo leaves it untouched.
            Key = 0;
        }
        break;
    case VK_BACK:
    case VK_DELETE:
        if (FReadOnly)
            break;
        if (SelLength() > 0) {
            // Shift with Backspace or Delete cuts a selection to the clipboard; without Shift the
            // selection is only removed.
            if (Shift == TShiftState(ssShift))
                CutToClipboard();
            else
                ClearSelection();
        } else if (Key == VK_BACK) {
            // At the start of the text Backspace deletes nothing. Otherwise at least one unit
            // goes, even if sgUnitsBefore reports zero.
            if (PosToTextPos(FCaret) > 0)
                DeleteFrom(GetPositionShift(FCaret, -1),
                           std::max(1, sgUnitsBefore(FText.str(), PosToTextPos(FCaret))),
                           {doMoveCaret, doCanUndo});
        } else {
            // Delete removes at least one unit after the caret, even if sgUnitsAfter reports zero.
            DeleteFrom(FCaret, std::max(1, sgUnitsAfter(FText.str(), PosToTextPos(FCaret))),
                       {doMoveCaret, doCanUndo});
        }
        break;
    case VK_PRIOR:
        MoveCaretPageUp();
        break;
    case VK_NEXT:
        MoveCaretPageDown();
        break;
    case VK_END:
        if (ctrl)
            GoToTextEnd();
        else
            GotoLineEnd();
        break;
    case VK_HOME:
        if (ctrl)
            GoToTextBegin();
        else
            GoToLineBegin();
        break;
    case VK_LEFT:
        if (ctrl)
            SetCaretPosition(GetPrivWordBeging(FCaret));
        else
            MoveCaretLeft();
        break;
    case VK_RIGHT:
        if (ctrl)
            SetCaretPosition(GetNextWordBeging(FCaret));
        else
            MoveCaretRight();
        break;
    case VK_UP:
        MoveCaretUp();
        break;
    case VK_DOWN:
        MoveCaretDown();
        break;
    // Ctrl+Insert copies and Shift+Insert pastes.
    case VK_INSERT:
        if (ctrl)
            CopyToClipboard();
        else if (Shift.Contains(ssShift))
            PasteFromClipboard();
        break;
    default:
        break;
    }

    sgRunEditKey(*this, KeyChar, Shift);
    // Only code 32 and up (except 127) or a carriage return is typed. An empty result from
    // FTyped.Take inserts nothing, and KeyChar is cleared even in a read-only memo.
    if ((KeyChar >= 32 && KeyChar != 127) || KeyChar == 13) {
        const std::u16string typed = FTyped.Take(KeyChar);
        if (!FReadOnly && !typed.empty())
            typeIn(KeyChar == 13 ? LineBreak : UnicodeString(typed));
        KeyChar = 0;
    }

    // This range holds Page Up, Page Down, End, Home and the four arrows. With Shift, an anchor is
    // set at the old caret only if no selection is open; without Shift, the selection ends.
    if (Key >= VK_PRIOR && Key <= VK_DOWN) {
        if (Shift.Contains(ssShift)) {
            if (!FSelected)
                SelectAtPos(before);
            SelectAtPos(FCaret);
        } else {
            FSelected = false;
        }
        Repaint();
    }
    // Passing true scrolls both bars so the caret stays in view.
    UpdateCaretPosition(true);
}

// ---- Pointer ----

void TsgMemo::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgScrollBox::MouseDown(Button, Shift, X, Y);
    FLastMousePoint = {X, Y};
    // The point is kept for every button, but only a left press inside the content starts a
    // selection.
    if (Button != mbLeft || !sgPtInRect({X, Y}, ContentRect()))
        return;
    if (Shift.Contains(ssDouble)) {
        FMouseSelecting = false;
        SelectWord();
        return;
    }
    FMouseSelecting = true;
    SetCaretPosition(GetPointPosition({X, Y}));
    // Clearing FSelected makes SelectAtPos start a new selection anchored at the clicked position.
    FSelected = false;
    SelectAtPos(FCaret);
    Repaint();
}

void TsgMemo::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgScrollBox::MouseMove(Shift, X, Y, Dx, Dy);
    FLastMousePoint = {X, Y};
    if (FMouseSelecting)
        SelectAtMousePoint();
}

void TsgMemo::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgScrollBox::MouseUp(Button, Shift, X, Y);
    FMouseSelecting = false;
    // A click without a drag leaves an empty selection, which is dropped.
    if (SelLength() == 0)
        FSelected = false;
}

// ---- Focus ----

// Taking the focus leaves the view where it is: a click that brings the focus places the caret
// by the view the user clicked on.
void TsgMemo::EnterFocus() {
    TsgScrollBox::EnterFocus();
    FNeedChange = false;
    ShowCaret();
    // The caret always starts at the text's beginning. With FAutoSelect, the whole text is
    // selected as well.
    FCaret = {0, 0};
    if (FAutoSelect)
        SelectEverything();
    FTrackCaret = false;
    UpdateCaretPosition(false);
    Repaint();
}

void TsgMemo::KillFocus() {
    TsgScrollBox::KillFocus();
    HideCaret();
    Change();
}
