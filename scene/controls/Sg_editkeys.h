// The editing shortcuts of the text controls: Ctrl alone with A, C, V, X or Z (either case)
// selects all, copies, pastes, cuts, or is taken without effect (there is no undo to run). Memos
// and text boxes answer the same keys, so they read them from here.
#pragma once

#include "platform/ui/Input.h"

enum class TsgEditKey { None, SelectAll, Copy, Paste, Cut, Undo };

// The command the character stands for, which takes the character (it becomes 0); None, and
// the character left as it is, for any other character or shift state.
inline TsgEditKey sgTakeEditKey(char16_t& KeyChar, TShiftState Shift) {
    struct Shortcut {
        char16_t letter;
        TsgEditKey key;
    };
    static constexpr Shortcut shortcuts[] = {{u'a', TsgEditKey::SelectAll},
                                             {u'c', TsgEditKey::Copy},
                                             {u'v', TsgEditKey::Paste},
                                             {u'x', TsgEditKey::Cut},
                                             {u'z', TsgEditKey::Undo}};
    if (Shift != TShiftState(ssCtrl))
        return TsgEditKey::None;
    // Setting bit 5 lowers an ASCII capital and moves no other character onto a small letter.
    const auto lower = static_cast<char16_t>(KeyChar | 0x20);
    for (const Shortcut& s : shortcuts) {
        if (s.letter == lower) {
            KeyChar = 0;
            return s.key;
        }
    }
    return TsgEditKey::None;
}

// Runs the shortcut on a control that selects all and exchanges text with the clipboard;
// answers which one it ran.
template <class TEdit>
TsgEditKey sgRunEditKey(TEdit& Edit, char16_t& KeyChar, TShiftState Shift) {
    using TCommand = void (TEdit::*)();
    // In the order of TsgEditKey; None and Undo run nothing.
    static constexpr TCommand commands[] = {nullptr,
                                            &TEdit::SelectAll,
                                            &TEdit::CopyToClipboard,
                                            &TEdit::PasteFromClipboard,
                                            &TEdit::CutToClipboard,
                                            nullptr};
    const TsgEditKey key = sgTakeEditKey(KeyChar, Shift);
    if (const TCommand command = commands[static_cast<int>(key)])
        (Edit.*command)();
    return key;
}
