// Keys, the pointer and the focus of the text box.
#include "scene/controls/Sg_textbox.h"

#include "scene/controls/Sg_codepoints.h"
#include "scene/controls/Sg_editkeys.h"

#include "scene/core/Sg_scene_iscene.h"

#include "platform/ui/Messages.h"

// Only the space separates words.
int TsgTextBox::NextWordStart(int P) const {
    // Positions are caret indexes, so FText[i + 1] is the character just after position i. Trace
    // on "ab cd": from 0 it returns 3. From 2, before the space, it passes the space, then "c",
    // then stops at the end and returns 5.
    const int n = FText.Length();
    bool passedWord = false;
    bool passedSpace = false;
    int i = P;
    while (i < n) {
        // Fewer than two characters after the caret: the end is the next start.
        if (n - i < 2) {
            // With one character left, the position steps over it unless it is a space.
            if (FText[i + 1] != u' ')
                ++i;
            return i;
        }
        const char16_t c = FText[i + 1];
        if (c == u' ') {
            passedSpace = true;
        } else {
            if (passedSpace && passedWord)
                return i;
            passedWord = true;
        }
        ++i;
    }
    return n;
}

int TsgTextBox::PreviousWordStart(int P) const {
    // FText[i] is the character before the caret. Spaces are skipped first, then the word. On "ab
    // cd" from 5, it stops after the space and returns 3.
    int i = std::min(P, FText.Length());
    while (i > 0 && FText[i] == u' ')
        --i;
    while (i > 0 && FText[i] != u' ')
        --i;
    return i;
}

void TsgTextBox::MoveCaret(int P, bool Extend) {
    const int old = FCaretPosition;
    SetCaretPosition(P);
    if (Extend) {
        // The anchor FSelStart + FSelLength stays fixed. For example, from caret 4 with no
        // selection, Shift+Left gives FSelStart 3 and FSelLength 1, so the anchor is 4.
        FSelLength += old - FCaretPosition;
        FSelStart = FCaretPosition;
    } else {
        FSelLength = 0;
        FSelStart = FCaretPosition;
    }
    Repaint();
}

void TsgTextBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    TsgControl::KeyDown(Key, KeyChar, Shift);
    // shiftOnly needs Shift alone, while extend accepts Shift together with other keys.
    const bool shiftOnly = Shift == TShiftState(ssShift);
    const bool ctrlOnly = Shift == TShiftState(ssCtrl);
    const bool extend = Shift.Contains(ssShift);
    switch (Key) {
    case VK_BACK:
    case VK_DELETE:
        if (FReadOnly)
            break;
        if (SelLength() > 0) {
            if (shiftOnly)
                CutToClipboard();
            else
                ClearSelection();
        } else if (!FText.IsEmpty()) {
            UnicodeString text = FText;
            if (Key == VK_DELETE) {
                // Removes as many units after the caret as sgUnitsAfter reports. At the end of the
                // text the result equals FText, so SetText does nothing.
                text.Delete(FCaretPosition + 1, sgUnitsAfter(FText.str(), FCaretPosition));
            } else if (FCaretPosition > 0) {
                const int units = sgUnitsBefore(FText.str(), FCaretPosition);
                text.Delete(FCaretPosition - units + 1, units);
                // The caret moves back before the text shrinks, so it stays within range.
                SetCaretPosition(FCaretPosition - units);
            }
            SetText(text);
        }
        // Fires even when nothing was removed, such as Backspace at 0, but never in a read-only
        // box.
        Typed();
        break;
    case VK_RETURN:
        // Enter commits even when nothing was edited.
        FNeedChange = true;
        Change();
        break;
    case VK_ESCAPE:
        if (CanFocused() && IsFocused())
            if (IsgScene* scene = Scene())
                scene->SetFocused(nullptr);
        break;
    case VK_END:
        MoveCaret(FText.Length(), extend);
        break;
    case VK_HOME:
        MoveCaret(0, extend);
        break;
    case VK_LEFT:
        MoveCaret(Shift.Contains(ssCtrl)
                      ? PreviousWordStart(FCaretPosition)
                      : FCaretPosition - std::max(1, sgUnitsBefore(FText.str(), FCaretPosition)),
                  extend);
        break;
    case VK_RIGHT:
        MoveCaret(Shift.Contains(ssCtrl)
                      ? NextWordStart(FCaretPosition)
                      : FCaretPosition + std::max(1, sgUnitsAfter(FText.str(), FCaretPosition)),
                  extend);
        break;
    case VK_INSERT:
        if (ctrlOnly) {
            CopyToClipboard();
        } else if (shiftOnly) {
            PasteFromClipboard();
            if (FReadOnly)
                Typed();
        }
        break;
    default:
        break;
    }

    // A paste that inserts reports itself through the insertion; a refused one (read-only)
    // and a cut are reported here, so OnTyping hears of every editing key.
    const TsgEditKey edit = sgRunEditKey(*this, KeyChar, Shift);
    if (edit == TsgEditKey::Cut || (edit == TsgEditKey::Paste && FReadOnly))
        Typed();
    // The filter judges what would be typed; the Ctrl shortcuts above are commands, so a filtered
    // box still copies and pastes by keys.
    if (KeyChar != 0 && !Accepts(KeyChar))
        KeyChar = 0;
    // Control characters (Backspace, Escape, Delete as a character) never become text.
    if (KeyChar >= 32 && KeyChar != 127 && !FReadOnly) {
        // Take may yield nothing for a key, and then nothing is inserted.
        const std::u16string typed = FTyped.Take(KeyChar);
        if (!typed.empty())
            InsertText(UnicodeString(typed));
    }
    // Rescrolls and re-places the caret after every key.
    SetCaretPosition(FCaretPosition);
}

// Pointer.

void TsgTextBox::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FLMouseSelecting = true;
    // A double press keeps the caret and selection as they are.
    if (!Shift.Contains(ssDouble)) {
        FSelLength = 0;
        SetCaretPosition(GetCoordinatePosition(X));
        FSelStart = FCaretPosition;
    }
}

void TsgTextBox::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgControl::MouseMove(Shift, X, Y, Dx, Dy);
    if (!FLMouseSelecting)
        return;
    int p = GetCoordinatePosition(X);
    // Past the right edge the caret steps on, so dragging there scrolls.
    if (X > ContentRect().Right)
        ++p;
    MoveCaret(p, true);
}

void TsgTextBox::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseUp(Button, Shift, X, Y);
    // Any button release ends drag selection.
    FLMouseSelecting = false;
}

void TsgTextBox::DblClick() {
    TsgControl::DblClick();
    SelectAll();
}

// Focus.

void TsgTextBox::EnterFocus() {
    TsgControl::EnterFocus();
    // Clearing the flag here means only edits made during this focus are committed.
    FNeedChange = false;
    if (FShowCaret)
        TsgVisualObject::ShowCaret();
    // Entering the box selects all of its text.
    SelectAll();
}

void TsgTextBox::KillFocus() {
    if (FShowCaret)
        HideCaret();
    TsgControl::KillFocus();
    // With ChangeOnKillFocus set, leaving the box commits even unchanged text.
    if (FChangeOnKillFocus)
        FNeedChange = true;
    Change();
}
