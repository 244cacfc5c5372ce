// Editing the memo: undo and redo against random edits, the merging of undo records, the keys,
// the clipboard, read-only, the length limit and the change events.
#include "FixedAdvanceMemo.h"

#include "scene/controls/Sg_codepoints.h"

#include <random>

namespace {

struct Chosen {
    TCaretPosition at;
    int count;
    std::u16string text;
};

} // namespace

// The same 300 random edits run once without and once with word wrap, so the undo records are
// checked against both layouts; the fixed seed makes any failure repeatable.
TEST_F(MemoTest, UndoingEveryEditRestoresTheTextAndRedoAppliesThemAgain) {
    std::mt19937 rng(99);
    for (bool wrap : {false, true}) {
        memo->SetWordWrap(wrap);
        memo->SetText(u"first line\r\nsecond, line - here\r\nthird");
        Focus();
        // texts holds each distinct text the edits pass through, starting with the loaded one, so
        // every undo step can be matched against a state that really existed.
        std::vector<std::string> texts{Text()};
        const std::u16string pieces[] = {u"x", u"yz", u" ", u"\r\n", u"a\nb", u"\r", u"-,"};
        for (int step = 0; step < 300; ++step) {
            const int n = memo->Text().Length();
            // The offset is drawn from 0 to n inclusive so the end of the text can be chosen too,
            // then turned into a line and column.
            const TCaretPosition at = memo->TextPosToPos(int(rng() % unsigned(n + 1)));
            // Cases 0 and 1 both insert, so insertion is twice as likely as each other kind of
            // edit.
            switch (rng() % 6) {
            case 0:
            case 1:
                memo->InsertAfter(at, UnicodeString(pieces[rng() % 7]), {ioMoveCaret, ioCanUndo});
                break;
            case 2:
                memo->DeleteFrom(at, int(rng() % 4) + 1, {doMoveCaret, doCanUndo});
                break;
            case 3: // typing on at the caret
                Type(u"q");
                break;
            case 4:
                Press(rng() % 2 ? VK_BACK : VK_DELETE);
                break;
            default: // a selection replaced by typing
                memo->SetCaretPosition(at);
                Press(VK_RIGHT, TShiftState(ssShift));
                Press(VK_RIGHT, TShiftState(ssShift));
                Type(u"R");
                break;
            }
            // An edit that changes nothing, such as Delete at the end of the text, adds no entry,
            // so consecutive entries always differ.
            if (texts.back() != Text())
                texts.push_back(Text());
        }
        const std::string edited = Text();
        // Every undo step lands on a text the edits went through, earlier each time.
        size_t at = texts.size() - 1;
        while (memo->UndoStack()->Count() > 0) {
            memo->UnDo();
            while (at > 0 && texts[at] != Text())
                --at;
            ASSERT_EQ(texts[at], Text()) << "wrap " << wrap;
        }
        EXPECT_EQ(Text(), texts.front()) << "wrap " << wrap;
        while (memo->UndoStack()->RedoCount() > 0)
            memo->ReDo();
        EXPECT_EQ(Text(), edited) << "wrap " << wrap;
        // The undo stack is emptied before the next wrap setting, so that pass starts with no
        // records.
        while (memo->UndoStack()->Count() > 0)
            memo->UnDo();
    }
}

// Typing at {0,2} gives "01abc23456789" as one record; {0,9} is not where the typing stopped, so
// "d" goes after '5' in a second record, and the first undo gives back "01abc23456789".
TEST_F(MemoTest, TypingInARowIsOneUndoStepAndAJumpStartsAnother) {
    memo->SetText(u"0123456789");
    Focus();
    memo->SetCaretPosition({0, 2});
    Type(u"abc");
    EXPECT_EQ(memo->UndoStack()->Count(), 1);
    memo->SetCaretPosition({0, 9});
    Type(u"d");
    EXPECT_EQ(memo->UndoStack()->Count(), 2);
    memo->UnDo();
    EXPECT_EQ(Text(), "01abc23456789");
    memo->UnDo();
    EXPECT_EQ(Text(), "0123456789");
}

// Deletions join only when they touch: one a character away from the last stays apart, so the
// text comes back exactly.
TEST_F(MemoTest, DeletionsJoinOnlyWhenAdjacent) {
    // Backspace at 3 removes Z, giving "XYW"; Backspace at 1 removes X at offset 0, which does not
    // touch offset 2 where Z was, so the two stay separate records.
    memo->SetText(u"XYZW");
    Focus();
    memo->SetCaretPosition({0, 3});
    Press(VK_BACK); // Z
    memo->SetCaretPosition({0, 1});
    Press(VK_BACK); // X
    EXPECT_EQ(Text(), "YW");
    EXPECT_EQ(memo->UndoStack()->Count(), 2);
    memo->UnDo();
    memo->UnDo();
    EXPECT_EQ(Text(), "XYZW");
}

// From {0,5} the backspaces remove e, d and c in that order, yet the merged record keeps "cde" as
// it stood in the text, and undo reselects the restored fragment.
TEST_F(MemoTest, BackspacesInARowAreOneRecordInTextOrder) {
    memo->SetText(u"abcdef");
    Focus();
    memo->SetCaretPosition({0, 5});
    Press(VK_BACK);
    Press(VK_BACK);
    Press(VK_BACK);
    EXPECT_EQ(Text(), "abf");
    ASSERT_EQ(memo->UndoStack()->Count(), 1);
    EXPECT_EQ(memo->UndoStack()->Top().DeletedFragment.ToUtf8(), "cde");
    memo->UnDo();
    EXPECT_EQ(Text(), "abcdef");
    EXPECT_EQ(memo->SelText().ToUtf8(), "cde");
}

// tracking is reset so that only the replacement is counted; replacing a selection by typing is
// expected to count twice but undo once.
TEST_F(MemoTest, TypingOverASelectionUndoesInOneStep) {
    memo->SetText(u"hello world");
    Focus();
    memo->SetCaretPosition({0, 0});
    for (int i = 0; i < 5; ++i)
        Press(VK_RIGHT, TShiftState(ssShift));
    EXPECT_EQ(memo->SelText().ToUtf8(), "hello");
    tracking = 0;
    Type(u"J");
    EXPECT_EQ(Text(), "J world");
    EXPECT_EQ(tracking, 2);
    memo->UnDo();
    EXPECT_EQ(Text(), "hello world");
}

// Caret {0,2} sits before the CR of CR LF, so Delete removes both units and leaves "abcd"; undo
// restores them without leaving a selection.
TEST_F(MemoTest, DeletingHalfALineBreakTakesBoth) {
    memo->SetText(u"ab\r\ncd");
    Focus();
    memo->SetCaretPosition({0, 2});
    Press(VK_DELETE);
    EXPECT_EQ(Text(), "abcd");
    memo->UnDo();
    EXPECT_EQ(Text(), "ab\r\ncd");
    EXPECT_FALSE(memo->Selected());
}

// A character beyond the Basic Multilingual Plane is two units: the caret steps over it whole,
// Backspace and Delete take it whole, and a selection never parts it.
TEST_F(MemoTest, WideCharactersMoveAndGoWhole) {
    // The emoji takes two units, so after typing the caret is at 4; Left lands at 3, and Backspace
    // removes the pair to land at 1.
    Focus();
    Type(u"x\U0001F600y");
    Press(VK_LEFT);
    EXPECT_EQ(Caret(), (TCaretPosition{0, 3}));
    Press(VK_BACK);
    EXPECT_EQ(Text(), "xy");
    EXPECT_EQ(Caret(), (TCaretPosition{0, 1}));

    memo->SetText(u"x\U0001F600y");
    memo->SetCaretPosition({0, 1});
    Press(VK_RIGHT);
    EXPECT_EQ(Caret(), (TCaretPosition{0, 3}));
    Press(VK_LEFT, TShiftState(ssShift));
    EXPECT_EQ(memo->SelText().ToUtf8(), "\U0001F600");
    Press(VK_RIGHT);
    Press(VK_LEFT);
    EXPECT_EQ(Caret(), (TCaretPosition{0, 1}));
    Press(VK_DELETE);
    EXPECT_EQ(Text(), "xy");
    EXPECT_EQ(Caret(), (TCaretPosition{0, 1}));
}

// Each row gives a key, its shift bits, the start position and the expected caret.
TEST_F(MemoTest, KeyTable) {
    struct Row {
        uint16_t key;
        unsigned shift;
        TCaretPosition from, to;
    } rows[] = {
        {VK_END, 0, {1, 1}, {1, 9}},        {VK_HOME, 0, {1, 5}, {1, 0}},
        {VK_END, ssCtrl, {0, 1}, {3, 4}},   {VK_HOME, ssCtrl, {2, 3}, {0, 0}},
        {VK_RIGHT, ssCtrl, {1, 0}, {1, 4}}, {VK_RIGHT, ssCtrl, {1, 4}, {1, 9}},
        {VK_RIGHT, ssCtrl, {1, 9}, {2, 0}}, {VK_LEFT, ssCtrl, {1, 7}, {1, 4}},
        {VK_LEFT, ssCtrl, {1, 4}, {1, 0}},  {VK_LEFT, ssCtrl, {1, 0}, {0, 3}},
        {VK_NEXT, 0, {0, 2}, {3, 2}},       {VK_PRIOR, 0, {3, 2}, {0, 2}},
        {VK_DOWN, 0, {3, 2}, {3, 2}},       {VK_UP, 0, {0, 2}, {0, 2}},
    };
    // Ten lines fit the memo; the page keys move by ten, clamped to the text.
    memo->SetText(u"one\r\nabc defgh\r\nxyz\r\nlast");
    // Lines are "one", "abc defgh", "xyz" and "last": Ctrl+Right from {1,0} stops at 4 before
    // "defgh", then at 9, then at the next line's start; Ctrl+Left from {1,0} goes to {0,3}; Up on
    // the first line and Down on the last stay put.
    Focus();
    for (const Row& r : rows) {
        memo->SetCaretPosition(r.from);
        Press(r.key, TShiftState(r.shift));
        EXPECT_EQ(Caret(), r.to) << "key " << r.key << " shift " << r.shift << " from "
                                 << r.from.Line << "," << r.from.Pos;
    }
}

// Shift+Down from {0,4} moves the active end to {1,4}, selecting "ef\r\nghij"; Ctrl+Shift+Home
// then moves that end to {0,0} while the anchor stays at {0,4}, giving "abcd".
TEST_F(MemoTest, ShiftSelectsAndAPlainMoveDropsTheSelection) {
    memo->SetText(u"abcdef\r\nghij");
    Focus();
    memo->SetCaretPosition({0, 0});
    for (int i = 0; i < 3; ++i)
        Press(VK_RIGHT, TShiftState(ssShift));
    EXPECT_EQ(memo->SelText().ToUtf8(), "abc");
    Press(VK_LEFT);
    EXPECT_FALSE(memo->Selected());
    memo->SetCaretPosition({0, 4});
    Press(VK_DOWN, TShiftState(ssShift));
    EXPECT_EQ(memo->SelText().ToUtf8(), "ef\r\nghij");
    Press(VK_HOME, TShiftState(ssShift | ssCtrl));
    EXPECT_EQ(memo->SelText().ToUtf8(), "abcd");
}

// Focus(true) selects all; after Home, Ctrl+Right reaches 4, Left steps back to 3, and four
// Shift+Right select " two" for the cut.
TEST_F(MemoTest, ClipboardKeys) {
    memo->SetText(u"one two");
    Focus(true);
    EXPECT_EQ(memo->SelText().ToUtf8(), "one two"); // focus selects all
    Ctrl(u'c');
    EXPECT_EQ(Clipboard()->AsText().ToUtf8(), "one two");
    Press(VK_HOME);
    Press(VK_RIGHT, TShiftState(ssCtrl));
    Press(VK_LEFT);
    Press(VK_RIGHT, TShiftState(ssShift));
    Press(VK_RIGHT, TShiftState(ssShift));
    Press(VK_RIGHT, TShiftState(ssShift));
    Press(VK_RIGHT, TShiftState(ssShift));
    Ctrl(u'x');
    EXPECT_EQ(Text(), "one");
    EXPECT_EQ(Clipboard()->AsText().ToUtf8(), " two");
    Press(VK_HOME);
    Ctrl(u'v');
    EXPECT_EQ(Text(), " twoone");
    Ctrl(u'a');
    // Ctrl+Insert copies and Shift+Insert pastes, like Ctrl+C and Ctrl+V; the pasted CR LF gives
    // two lines.
    Press(VK_INSERT, TShiftState(ssCtrl));
    EXPECT_EQ(Clipboard()->AsText().ToUtf8(), " twoone");
    Clipboard()->SetAsText(u"A\r\nB");
    Press(VK_INSERT, TShiftState(ssShift));
    EXPECT_EQ(Text(), "A\r\nB");
    EXPECT_EQ(memo->GetLineCount(), 2);
    // Paste over a selection is one undo step.
    memo->UnDo();
    EXPECT_EQ(Text(), " twoone");
}

// Every editing key, paste and cut leaves the text and the undo stack as they were, yet Ctrl+X
// still copies the selection, so the clipboard's "zz" becomes "fixed text".
TEST_F(MemoTest, ReadOnlyChangesNothingButCopies) {
    memo->SetText(u"fixed text");
    memo->SetReadOnly(true);
    Focus(true);
    Clipboard()->SetAsText(u"zz");
    Type(u"abc");
    Press(VK_RETURN);
    Press(VK_BACK);
    Press(VK_DELETE);
    Ctrl(u'v');
    Ctrl(u'x');
    EXPECT_EQ(Text(), "fixed text");
    EXPECT_EQ(Clipboard()->AsText().ToUtf8(), "fixed text");
    Ctrl(u'a');
    EXPECT_EQ(memo->SelText().ToUtf8(), "fixed text");
    EXPECT_EQ(memo->UndoStack()->Count(), 0);
}

// With the limit at 5 and "abcd" loaded, only "x" of the pasted "xyz" fits, the typed "q" is
// dropped, and a single undo removes the "x".
TEST_F(MemoTest, MaxLengthCutsWhatIsInserted) {
    memo->SetText(u"abcd");
    memo->SetMaxLength(5);
    Focus();
    Press(VK_END, TShiftState(ssCtrl));
    Clipboard()->SetAsText(u"xyz");
    Ctrl(u'v');
    EXPECT_EQ(Text(), "abcdx");
    Type(u"q");
    EXPECT_EQ(Text(), "abcdx");
    memo->UnDo();
    EXPECT_EQ(Text(), "abcd");
}

// The maximum length counts characters, a wide one once, and a cut never parts one; typed wide
// characters are tracked only once whole.
TEST_F(MemoTest, MaxLengthCountsAndCutsWholeCharacters) {
    const std::u16string face = u"\U0001F600";
    struct Row {
        std::u16string pasted;
        std::u16string expected;
    };
    // A lone face fits as one character; in "x" plus face only the x fits and the face is dropped
    // whole; in face plus "x" the face fits and the x is dropped.
    const Row rows[] = {
        {face, u"abcd" + face}, {u"x" + face, u"abcdx"}, {face + u"x", u"abcd" + face}};
    for (const Row& row : rows) {
        memo->SetMaxLength(0);
        memo->SetText(u"abcd");
        memo->SetMaxLength(5);
        Focus();
        Press(VK_END, TShiftState(ssCtrl));
        Clipboard()->SetAsText(row.pasted);
        Ctrl(u'v');
        EXPECT_EQ(memo->Text().str(), row.expected);
    }
    memo->SetMaxLength(0);
    memo->SetText(u"abcd");
    memo->SetMaxLength(5);
    Press(VK_END, TShiftState(ssCtrl));
    // trackedTexts collects the texts reported while typing; none may end in a high surrogate, so
    // half of a pair is never reported.
    trackedTexts.clear();
    Type(face + face);
    EXPECT_EQ(memo->Text().str(), u"abcd" + face);
    for (const std::u16string& text : trackedTexts)
        EXPECT_FALSE(sgHighSurrogate(text.back()));
}

// Enter inserts CR LF and puts the caret at the start of the new line; the change counter stays at
// 0 until focus is lost, which raises exactly one change.
TEST_F(MemoTest, EnterBreaksTheLineAndChangeComesOnFocusLoss) {
    memo->SetText(u"ab");
    Focus();
    memo->SetCaretPosition({0, 1});
    changes = 0;
    Press(VK_RETURN);
    EXPECT_EQ(Text(), "a\r\nb");
    EXPECT_EQ(Caret(), (TCaretPosition{1, 0}));
    EXPECT_EQ(changes, 0);
    memo->KillFocus();
    EXPECT_EQ(changes, 1);
}

// Deleting a middle line removes its break, deleting the last line removes the break before it,
// and deleting the only line empties the text; Insert(0) goes before the added lines.
TEST_F(MemoTest, LinesEditTheText) {
    memo->SetText(u"a\r\nb\r\nc");
    memo->Lines()->Delete(1);
    EXPECT_EQ(Text(), "a\r\nc");
    memo->SetText(u"a\r\nb\r\nc");
    memo->Lines()->Delete(2);
    EXPECT_EQ(Text(), "a\r\nb");
    memo->SetText(u"a");
    memo->Lines()->Delete(0);
    EXPECT_EQ(Text(), "");
    memo->Lines()->Add(u"x");
    memo->Lines()->Add(u"y");
    memo->Lines()->Insert(0, u"w");
    EXPECT_EQ(Text(), "w\r\nx\r\ny");
}

// Upper case converts the loaded text; switching to lower case leaves "ABC" alone but lowers the
// typed "D", which lands at the caret's start position 0.
TEST_F(MemoTest, CharCaseAppliesToTheNextChange) {
    memo->SetCharCase(ecUpperCase);
    memo->SetText(u"abc");
    EXPECT_EQ(Text(), "ABC");
    memo->SetCharCase(ecLowerCase);
    EXPECT_EQ(Text(), "ABC");
    Focus();
    Type(u"D");
    EXPECT_EQ(Text(), "dabc");
}

// Characters are 10 units wide here, so x=52 falls inside "two" (units 40 to 70); the double click
// takes the word and both blanks after it.
TEST_F(MemoTest, DoubleClickSelectsAWordWithItsBlanks) {
    memo->SetText(u"one two  three");
    Focus();
    memo->MouseDown(mbLeft, TShiftState(), 52, 5);
    memo->MouseUp(mbLeft, TShiftState(), 52, 5);
    memo->MouseDown(mbLeft, TShiftState(ssDouble), 52, 5);
    EXPECT_EQ(memo->SelText().ToUtf8(), "two  ");
}

// With 10-unit characters and 10-unit lines, (21,5) is {0,2} and (21,15) is {1,2}, so the drag
// selects "cdef\r\ngh".
TEST_F(MemoTest, DraggingSelects) {
    memo->SetText(u"abcdef\r\nghijkl");
    Focus();
    memo->MouseDown(mbLeft, TShiftState(ssLeft), 21, 5);
    memo->MouseMove(TShiftState(ssLeft), 21, 15, 0, 10);
    memo->MouseUp(mbLeft, TShiftState(), 21, 15);
    EXPECT_EQ(memo->SelText().ToUtf8(), "cdef\r\ngh");
}

TEST_F(MemoTest, ContextMenuEntriesFollowTheState) {
    TMenuItem* items = memo->PopupMenu()->Items();
    ASSERT_EQ(items->Count(), 6);
    const char* captions[] = {"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(items->Items(i)->Caption().ToUtf8(), captions[i]);
    // Each digit gives one entry's enabled state, in caption order.
    auto enabled = [&] {
        memo->UpdatePopupMenuItems();
        std::string s;
        for (int i = 0; i < 6; ++i)
            s += items->Items(i)->Enabled() ? '1' : '0';
        return s;
    };
    memo->SetText(u"some text");
    Focus();
    Clipboard()->Clear();
    // Nothing is selected, nothing is undoable and the clipboard is empty, so only Select All is
    // enabled.
    EXPECT_EQ(enabled(), "000001");
    Press(VK_RIGHT, TShiftState(ssShift));
    Type(u"S");
    Clipboard()->SetAsText(u"x");
    EXPECT_EQ(enabled(), "100101");
    Ctrl(u'a');
    // With all of the text selected, every entry but Select All is enabled; read-only then leaves
    // only Copy.
    EXPECT_EQ(enabled(), "111110");
    memo->SetReadOnly(true);
    EXPECT_EQ(enabled(), "001000");
    memo->SetReadOnly(false);
    // The entries run their commands.
    items->Items(2)->Click();
    EXPECT_EQ(Clipboard()->AsText().ToUtf8(), "Some text");
    items->Items(4)->Click();
    EXPECT_EQ(Text(), "");
    items->Items(0)->Click();
    EXPECT_EQ(Text(), "Some text");
    // Copy, Delete and Undo leave "Some text"; SelectAtPos is followed by Select All, so Cut and
    // Paste restore the whole text.
    memo->SetCaretPosition({0, 4});
    memo->SelectAtPos({0, 4});
    items->Items(5)->Click();
    EXPECT_EQ(memo->SelText().ToUtf8(), "Some text");
    items->Items(1)->Click();
    items->Items(3)->Click();
    EXPECT_EQ(Text(), "Some text");
}
