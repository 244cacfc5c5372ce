// Editing the memo: the two primitives every change passes through, undo and redo, the
// selection, the clipboard and the line operations behind Lines.
#include "scene/controls/Sg_memo.h"

#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_iscene.h"

#include "platform/rtl/Conversions.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Menus.h"

#include <algorithm>

namespace {

bool IsBreakChar(char16_t C) {
    return C == u'\r' || C == u'\n';
}

} // namespace

// ---- Primitives ----

void TsgMemo::ReplaceText(int Offset, int Count, const UnicodeString& Fragment) {
    // Caret and selection ends are turned into text offsets through the old line table, so this
    // must happen before the text changes. The method then tries the cheap path that rewraps one
    // paragraph, and otherwise lays out again the whole paragraphs the edit touches.
    std::u16string& s = FText.str();
    const int n = static_cast<int>(s.size());
    // Out-of-range requests are clamped. With n = 8, Offset 5 and Count 10, this gives a = 5 and b
    // = 8, so only the last three characters are replaced.
    const int a = std::clamp(Offset, 0, n);
    const int b = std::clamp(a + Count, a, n);
    const int delta = Fragment.Length() - (b - a);
    // Offsets at or after the replaced range shift by delta, offsets inside it collapse to a, and
    // earlier offsets stay. For example, replace [2, 4) of "abcdef" by "XYZ" (delta +1): offset 5
    // becomes 6, 4 becomes 5, 3 becomes 2, and 1 stays 1.
    auto follow = [&](int o) { return o >= b ? o + delta : std::min(o, a); };
    const int caret = follow(PosToTextPos(FCaret));
    // Without a selection the two ends are not followed; the zeros are never read.
    const int selStart = FSelected ? follow(PosToTextPos(FSelStart)) : 0;
    const int selEnd = FSelected ? follow(PosToTextPos(FSelEnd)) : 0;
    // Wrapped lines of the edited paragraph alone, where the edit allows it.
    const bool breaks = std::any_of(s.begin() + a, s.begin() + b, IsBreakChar) ||
                        (a > 0 && b < n && s[size_t(a - 1)] == u'\r' && s[size_t(b)] == u'\n');
    // The second test of breaks catches a removal that would bring a CR and an LF together, which
    // turns them into one break and changes the paragraphs.
    if (!breaks && FWordWrap) {
        // On this path the piece cache is dropped rather than kept in step.
        FPieceWidths.Clear();
        // The removed characters are kept so the text can be put back exactly if RewrapEdited
        // refuses.
        std::u16string removed = s.substr(size_t(a), size_t(b - a));
        s.replace(size_t(a), size_t(b - a), Fragment.str());
        if (RewrapEdited(a, a + Fragment.Length(), delta)) {
            StoreEditedText();
            FCaret = TextPosToPos(caret);
            if (FSelected) {
                FSelStart = TextPosToPos(selStart);
                FSelEnd = TextPosToPos(selEnd);
            }
            return;
        }
        // The old text is restored because the paragraph search below looks characters up through
        // the line table, which still describes the old text.
        s.replace(size_t(a), size_t(Fragment.Length()), removed);
    }
    // The paragraphs the edit touches: from the one holding the character before it (a break
    // typed after a lone CR joins it) to the one holding the character after it.
    int startLine = 0;
    int endLine = 0;
    int startBegin = 1;
    if (const int lines = GetLineCount(); lines > 0) {
        startLine = a > 0 ? TextPosToPos(a - 1).Line : 0;
        while (startLine > 0 && !IsBreakChar(s[size_t(LineStart(startLine) - 2)]))
            --startLine;
        // When b is at the text end, the last line is used.
        endLine = GetLineRealEnd({b < n ? TextPosToPos(b).Line : lines - 1, 0}).Line;
        startBegin = LineStart(startLine);
    }
    // The widest width is read before the edit, only when lines are not wrapped and a canvas
    // exists.
    const float oldWidest = Canvas() && !FWordWrap ? OldWidestWidth() : 0;

    // EditPieceWidths reads the text before the change, so it must come before the replace.
    EditPieceWidths(a, b, Fragment.str());
    s.replace(size_t(a), size_t(b - a), Fragment.str());
    // The paragraphs from startBegin are laid out again up to the end of the inserted fragment;
    // later line starts move by delta.
    UpdateRngLinesBegs(startLine, endLine, startBegin, a + Fragment.Length(), delta, oldWidest);
    StoreEditedText();

    // The saved offsets become positions only now, through the new line table.
    FCaret = TextPosToPos(caret);
    if (FSelected) {
        FSelStart = TextPosToPos(selStart);
        FSelEnd = TextPosToPos(selEnd);
    }
}

void TsgMemo::InsertAfter(TCaretPosition Position, const UnicodeString& Fragment,
                          TInsertOptions Options) {
    // The fragment is trimmed to the room left under FMaxLength. With a limit of 10 and 8
    // characters present, "abcd" keeps "ab".
    UnicodeString f = Fragment;
    if (FMaxLength > 0)
        f = f.SubString(
            1, sgUnitsOfChars(f.str(), std::max(FMaxLength - sgCharCount(FText.str()), 0)));
    // An empty fragment, or a full memo, changes nothing and leaves no undo record.
    if (f.IsEmpty())
        return;
    const int a = PosToTextPos(Position);
    // An atInsert record takes the 0-based offset a.
    if (Options.Contains(ioCanUndo))
        FUndo->FragmentInserted(a, f.Length(), Options.Contains(ioUnDoPairedWithPriv));
    ReplaceText(a, 0, f);
    // ReplaceText has already carried the caret past the fragment, since an offset equal to b (=
    // a) moves by delta. Here the inserted text becomes the selection, with the caret at its end.
    if (Options.Contains(ioSelected)) {
        FSelStart = TextPosToPos(a);
        FSelEnd = TextPosToPos(a + f.Length());
        FSelected = true;
        SetCaretPosition(FSelEnd);
    } else if (!Loading()) {
        SetCaretPosition(FCaret);
    }
    // While Lines updates are held, Realign is left until the hold ends.
    if (!FLinesUpdateHeld)
        Realign();
}

void TsgMemo::DeleteFrom(TCaretPosition Position, int Count, TDeleteOptions Options) {
    const std::u16string& s = FText.str();
    const int length = static_cast<int>(s.size());
    // b is the 1-based index of the first character deleted, and n is clamped to the text end.
    // With length 5, offset 3 and Count 10, b = 4 and n = 2.
    int b = PosToTextPos(Position) + 1;
    int n = std::min(Count, length - b + 1);
    // A count of zero, or a start at the text end, does nothing.
    if (n <= 0)
        return;
    // A CR LF pair goes as a whole.
    if (s[size_t(b + n - 2)] == u'\r' && b + n - 1 < length && s[size_t(b + n - 1)] == u'\n')
        ++n;
    // A deletion that starts on the LF of a CR LF pair starts one earlier. In "a\r\nb", deleting
    // one character at offset 2 gives b = 2 and n = 2, so both break characters go.
    if (s[size_t(b - 1)] == u'\n' && b > 1 && s[size_t(b - 2)] == u'\r') {
        --b;
        ++n;
    }
    // An atDelete record takes the 1-based start.
    if (Options.Contains(doCanUndo))
        FUndo->FragmentDeleted(b, FText.SubString(b, n));
    ReplaceText(b - 1, n, UnicodeString());
    // When asked, or when there was a selection, the selection is dropped and the caret goes to
    // where the deletion started.
    if (Options.Contains(doMoveCaret) || (FSelected && SelLength() > 0)) {
        FSelected = false;
        SetCaretPosition(TextPosToPos(b - 1));
    } else {
        UpdateCaretPosition(false);
    }
    if (!FLinesUpdateHeld)
        Realign();
}

// ---- Undo ----

void TEdtActionStack::FragmentInserted(int StartPos, int Length, bool PairedWithPriv) {
    // Zero-length inserts leave no record.
    if (Length == 0)
        return;
    // During RedoAction, FReplaying keeps the groups still waiting to be redone.
    if (!FReplaying)
        FRedo.clear();
    // Only typing that goes on at either end of the last insertion joins it.
    if (!FRecords.empty() && FRecords.back().ActionType == atInsert &&
        (StartPos == FRecords.back().StartPosition + FRecords.back().Length ||
         StartPos == FRecords.back().StartPosition)) {
        // If the last record started at 4 with length 3, typing at 7 or at 4 grows it to length 4.
        // A joined insert keeps the PairedWithPriv flag of the record it joins.
        FRecords.back().Length += Length;
        return;
    }
    TEdtAction action;
    action.ActionType = atInsert;
    action.StartPosition = StartPos;
    action.Length = Length;
    action.PairedWithPriv = PairedWithPriv;
    FRecords.push_back(action);
}

// Delete records are always created with PairedWithPriv false.
void TEdtActionStack::FragmentDeleted(int StartPos, const UnicodeString& Fragment) {
    if (Fragment.IsEmpty())
        return;
    if (!FReplaying)
        FRedo.clear();
    // Delete again at the same place appends; Backspace just before the last deletion prepends.
    if (!FRecords.empty() && FRecords.back().ActionType == atDelete) {
        TEdtAction& top = FRecords.back();
        // The Delete key removes at the same start each time, because the text after it shifts
        // left.
        if (StartPos == top.StartPosition) {
            top.DeletedFragment += Fragment;
            return;
        }
        // If the top record is "c" at 6, Backspace deleting "b" at 5 gives 5 + 1 = 6, so the
        // record becomes "bc" at 5.
        if (StartPos + Fragment.Length() == top.StartPosition) {
            top.DeletedFragment = Fragment + top.DeletedFragment;
            top.StartPosition = StartPos;
            return;
        }
    }
    TEdtAction action;
    action.ActionType = atDelete;
    action.StartPosition = StartPos;
    action.DeletedFragment = Fragment;
    FRecords.push_back(action);
}

// Undo and redo edit the text directly: they restore exact texts, so the length limit and the
// joining of CR LF pairs that guard typing must not touch them.
bool TEdtActionStack::RollBackAction() {
    if (FRecords.empty())
        return false;
    TsgMemo* m = FOwner;
    std::vector<TRedoEdit> group;
    // Records are popped newest first into group. A popped record with PairedWithPriv set takes
    // the one before it too. After a paste over a selection, this undoes the paired insert and
    // then the delete before it.
    while (true) {
        const TEdtAction action = FRecords.back();
        FRecords.pop_back();
        if (action.ActionType == atDelete) {
            // Restores the deleted fragment at its 0-based offset. It is selected unless it was a
            // lone CR LF, and the caret goes to its end.
            const int at = action.StartPosition - 1;
            const int end = at + action.DeletedFragment.Length();
            m->ReplaceText(at, 0, action.DeletedFragment);
            if (action.DeletedFragment != UnicodeString(u"\r\n")) {
                m->FSelStart = m->TextPosToPos(at);
                m->FSelEnd = m->TextPosToPos(end);
                m->FSelected = true;
            } else {
                m->FSelected = false;
            }
            m->FCaret = m->TextPosToPos(end);
            group.push_back({atDelete, at, action.DeletedFragment, action.PairedWithPriv});
        } else {
            // The inserted text is read before its removal so a redo can put it back; SubString is
            // 1-based.
            const UnicodeString inserted =
                m->FText.SubString(action.StartPosition + 1, action.Length);
            m->ReplaceText(action.StartPosition, action.Length, UnicodeString());
            m->FSelected = false;
            m->FCaret = m->TextPosToPos(action.StartPosition);
            group.push_back({atInsert, action.StartPosition, inserted, action.PairedWithPriv});
        }
        if (FRecords.empty() || !action.PairedWithPriv)
            break;
    }
    // The group is kept for RedoAction in the order it was undone.
    FRedo.push_back(std::move(group));
    // The caret is applied once, after the whole group.
    m->SetCaretPosition(m->FCaret);
    if (!m->FLinesUpdateHeld)
        m->Realign();
    return true;
}

bool TEdtActionStack::RedoAction() {
    if (FRedo.empty())
        return false;
    TsgMemo* m = FOwner;
    const std::vector<TRedoEdit> group = std::move(FRedo.back());
    FRedo.pop_back();
    // FReplaying lets the replayed edits record fresh undo entries, so a redo can be undone,
    // without emptying the other redo groups.
    FReplaying = true;
    // group is newest first, so walking it backwards redoes the edits in their original order.
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
        const int length = it->Fragment.Length();
        if (it->ActionType == atInsert) {
            FragmentInserted(it->Offset, length, it->Paired);
            m->ReplaceText(it->Offset, 0, it->Fragment);
            m->FCaret = m->TextPosToPos(it->Offset + length);
        } else {
            // FragmentDeleted takes a 1-based start, so the 0-based Offset gets one added.
            FragmentDeleted(it->Offset + 1, it->Fragment);
            m->ReplaceText(it->Offset, length, UnicodeString());
            m->FCaret = m->TextPosToPos(it->Offset);
        }
        m->FSelected = false;
    }
    FReplaying = false;
    m->SetCaretPosition(m->FCaret);
    if (!m->FLinesUpdateHeld)
        m->Realign();
    return true;
}

void TsgMemo::UnDo() {
    FUndo->RollBackAction();
}

void TsgMemo::ReDo() {
    FUndo->RedoAction();
}

// ---- Selection ----

namespace {

// Compares positions by line first, then by the place within the line.
bool Before(TCaretPosition A, TCaretPosition B) {
    return A.Line < B.Line || (A.Line == B.Line && A.Pos < B.Pos);
}

} // namespace

// FSelEnd follows the caret and may lie before the anchor FSelStart; this answers the earlier one.
TCaretPosition TsgMemo::GetSelBeg() const {
    return Before(FSelEnd, FSelStart) ? FSelEnd : FSelStart;
}

TCaretPosition TsgMemo::GetSelEnd() const {
    return Before(FSelEnd, FSelStart) ? FSelStart : FSelEnd;
}

// The first call anchors both ends; later calls move only FSelEnd, so a drag extends from the
// anchor.
void TsgMemo::SelectAtPos(TCaretPosition P) {
    if (FSelected) {
        FSelEnd = P;
        return;
    }
    FSelStart = P;
    FSelEnd = P;
    FSelected = true;
}

// Answers a 0-based offset, which is the caret's when nothing is selected.
int TsgMemo::SelStart() const {
    return PosToTextPos(FSelected ? GetSelBeg() : FCaret);
}

int TsgMemo::SelLength() const {
    return FSelected ? PosToTextPos(GetSelEnd()) - PosToTextPos(GetSelBeg()) : 0;
}

// SelStart is 0-based and SubString 1-based, hence the + 1.
UnicodeString TsgMemo::SelText() const {
    return FSelected ? FText.SubString(SelStart() + 1, SelLength()) : UnicodeString();
}

void TsgMemo::SelectAll() {
    SelectEverything();
    UpdateCaretPosition(true);
    Repaint();
}

// The anchor goes at the text end, where GoToTextEnd left the caret, and the other end at the
// start; GetSelBeg orders them.
void TsgMemo::SelectEverything() {
    GoToTextEnd();
    FSelStart = FCaret;
    FSelEnd = {0, 0};
    FSelected = true;
}

void TsgMemo::SelectWord() {
    FSelStart = GetPrivWordBeging(FCaret);
    FSelEnd = GetNextWordBeging(FCaret);
    FSelected = true;
    Repaint();
}

// The last mouse point is clamped into the content rectangle, so dragging past an edge selects up
// to the nearest position inside it.
void TsgMemo::SelectAtMousePoint() {
    const TsgRect content = ContentRect();
    TsgPoint p = FLastMousePoint;
    p.X = std::clamp(p.X, content.Left, content.Right);
    p.Y = std::clamp(p.Y, content.Top, content.Bottom);
    SetCaretPosition(GetPointPosition(p));
    SelectAtPos(FCaret);
    Repaint();
}

// With nothing selected, SelLength is 0 and DeleteFrom returns without change.
void TsgMemo::ClearSelection() {
    if (FReadOnly)
        return;
    DeleteFrom(GetSelBeg(), SelLength(), {doMoveCaret, doCanUndo});
}

// ---- Clipboard ----

void TsgMemo::CopyToClipboard() {
    // An empty selection leaves the clipboard as it was.
    const UnicodeString text = SelText();
    if (!text.IsEmpty())
        Clipboard()->SetAsText(text);
}

// In a read-only memo, ClearSelection does nothing, so this only copies.
void TsgMemo::CutToClipboard() {
    CopyToClipboard();
    ClearSelection();
}

void TsgMemo::PasteFromClipboard() {
    if (FReadOnly)
        return;
    const UnicodeString text = Clipboard()->AsText();
    if (SelLength() == 0) {
        InsertAfter(FCaret, text, {ioMoveCaret, ioCanUndo});
    } else {
        DeleteFrom(GetSelBeg(), SelLength(), {doMoveCaret, doCanUndo});
        // The insert is paired with the delete, so one undo brings back the replaced selection.
        InsertAfter(FCaret, text, {ioMoveCaret, ioCanUndo, ioUnDoPairedWithPriv});
    }
    Change();
}

// ---- Lines ----

void TsgMemo::InsertLine(int I, const UnicodeString& S) {
    const int count = GetLineCount();
    if (I < count)
        InsertAfter({std::max(I, 0), 0}, S + u"\r\n", {});
    else if (count == 0)
        InsertAfter({0, 0}, S, {});
    else
        InsertAfter({count - 1, GetLine(count - 1).Length()}, UnicodeString(u"\r\n") + S, {});
}

void TsgMemo::DeleteLine(int I) {
    const int count = GetLineCount();
    if (I < 0 || I >= count)
        return;
    // The sole line clears the text through SetText.
    if (count == 1) {
        SetText(UnicodeString());
    } else if (I == count - 1) {
        const TCaretPosition from{I - 1, GetLine(I - 1).Length()};
        DeleteFrom(from, FText.Length() - PosToTextPos(from), {});
    } else {
        DeleteFrom({I, 0}, GetLineInternal(I).Length(), {});
    }
}

// ---- Context menu ----

void TsgMemo::CreatePopupMenu() {
    // UpdatePopupMenuItems finds the items by index, so their order here matters.
    FPopupMenu = std::make_unique<TPopupMenu>(nullptr);
    const struct {
        const char16_t* caption;
        TNotifyEvent click;
    } entries[] = {
        {u"Undo", TNotifyEvent::Bind<&TsgMemo::DoUndo>(this)},
        {u"Cut", TNotifyEvent::Bind<&TsgMemo::DoCut>(this)},
        {u"Copy", TNotifyEvent::Bind<&TsgMemo::DoCopy>(this)},
        {u"Paste", TNotifyEvent::Bind<&TsgMemo::DoPaste>(this)},
        {u"Delete", TNotifyEvent::Bind<&TsgMemo::DoDelete>(this)},
        {u"Select All", TNotifyEvent::Bind<&TsgMemo::DoSelectAll>(this)},
    };
    for (const auto& entry : entries) {
        auto* item = new TMenuItem(FPopupMenu.get());
        item->SetCaption(entry.caption);
        item->OnClick = entry.click;
        FPopupMenu->Items()->Add(item);
    }
}

void TsgMemo::UpdatePopupMenuItems() {
    TMenuItem* items = FPopupMenu ? FPopupMenu->Items() : nullptr;
    // Nothing is enabled or disabled unless all six items are there.
    if (!items || items->Count() != 6)
        return;
    const bool selected = !SelText().IsEmpty();
    items->Items(0)->SetEnabled(FUndo->Count() > 0 && !FReadOnly);
    items->Items(1)->SetEnabled(selected && !FReadOnly);
    items->Items(2)->SetEnabled(selected);
    items->Items(3)->SetEnabled(!Clipboard()->AsText().IsEmpty() && !FReadOnly);
    items->Items(4)->SetEnabled(selected && !FReadOnly);
    // Select All is off when everything is already selected, which includes an empty memo, where
    // both strings are empty.
    items->Items(5)->SetEnabled(SelText() != FText);
}

void TsgMemo::ContextMenu(const TsgPoint& ScreenPosition) {
    TsgScrollBox::ContextMenu(ScreenPosition);
    IsgScene* scene = Scene();
    // At design time, or with no menu created, only the base handling runs.
    if ((scene && scene->GetDesignTime()) || !FPopupMenu)
        return;
    UpdatePopupMenuItems();
    FPopupMenu->SetPopupComponent(this);
    // The root background's OnMenuPopup may show the menu itself and leave handled true. Otherwise
    // the menu pops up at the rounded screen point.
    bool handled = true;
    auto* root = scene ? dynamic_cast<TsgBackground*>(scene->GetRoot()) : nullptr;
    if (root && root->OnMenuPopup)
        root->OnMenuPopup(this, FPopupMenu.get(), ScreenPosition, handled);
    else
        handled = false;
    if (!handled)
        FPopupMenu->Popup(static_cast<int>(Round(ScreenPosition.X)),
                          static_cast<int>(Round(ScreenPosition.Y)));
}
