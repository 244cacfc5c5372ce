// Editing a text box by keys: events, selection, word moves, deleting, the filter, the maximum
// length, read-only and password boxes, the clipboard and horizontal scrolling.
#include "HeadlessTextBox.h"

#include "scene/core/Sg_canvas_gdip.h"

#include <vector>

namespace {

// Modifier sets passed to Press, with kNone meaning a plain key.
constexpr TShiftState kNone{};
const TShiftState kShift{ssShift};
const TShiftState kCtrl{ssCtrl};
const TShiftState kCtrlShift{ssCtrl | ssShift};

TEST_F(TextBoxTest, TypingTracksEveryChangeAndCommitsOnEnterOnly) {
    // Three typed characters give three tracking events and three typing events, but no commit
    // until Enter.
    Type(u"abc");
    EXPECT_EQ(box->Text(), UnicodeString(u"abc"));
    EXPECT_EQ(tracking, 3);
    EXPECT_EQ(typing, 3);
    EXPECT_EQ(changes, 0);
    Press(VK_RETURN);
    EXPECT_EQ(changes, 1);
    // Losing focus right after Enter's commit adds nothing, since the text has not changed since
    // then.
    box->KillFocus();
    EXPECT_EQ(changes, 1);
    // Enter commits even an unchanged text.
    Press(VK_RETURN);
    EXPECT_EQ(changes, 2);
}

TEST_F(TextBoxTest, LeavingAfterAChangeCommitsOnceAndChangeOnKillFocusAlways) {
    Type(u"x");
    box->KillFocus();
    // Leaving with an uncommitted change commits it exactly once.
    EXPECT_EQ(changes, 1);
    box->EnterFocus();
    // Refocusing and leaving again without an edit does not commit again.
    box->KillFocus();
    EXPECT_EQ(changes, 1);
    // With ChangeOnKillFocus set, every loss of focus commits, even with no edit.
    box->SetChangeOnKillFocus(true);
    box->EnterFocus();
    box->KillFocus();
    EXPECT_EQ(changes, 2);
}

TEST_F(TextBoxTest, FocusSelectsAllAndTypingReplacesIt) {
    box->SetText(u"hello");
    box->KillFocus();
    // Entering focus selects the whole text and places the caret at its end.
    box->EnterFocus();
    EXPECT_EQ(box->SelStart(), 0);
    EXPECT_EQ(box->SelLength(), 5);
    EXPECT_EQ(box->CaretPosition(), 5);
    Type(u"x");
    // State reads as text, caret, then selection as start+length. The 0+5 selection is replaced by
    // x, leaving the caret at 1 with an empty selection there.
    EXPECT_EQ(State(), "x caret 1 sel 1+0");
}

struct KeyStep {
    uint16_t Key;
    TShiftState Shift;
};

struct KeyCase {
    // Caret is the starting position with an empty selection, and Expected is in State's format.
    const char* Name;
    const char16_t* Text;
    int Caret;
    std::vector<KeyStep> Keys;
    const char* Expected;
};

class TextBoxKeys : public TextBoxTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(TextBoxKeys, MoveSelectAndDeleteAsUsersExpect) {
    const KeyCase& c = GetParam();
    box->SetText(c.Text);
    // The selection is cleared and the caret placed explicitly, so every case starts with no
    // anchor left over.
    box->SetSelStart(c.Caret);
    box->SetSelLength(0);
    box->SetCaretPosition(c.Caret);
    for (const KeyStep& k : c.Keys)
        Press(k.Key, k.Shift);
    EXPECT_EQ(State(), c.Expected) << c.Name;
}

// Shift plus an arrow moves the caret away from a fixed anchor: from 5, three Shift+Left give 2+3,
// and one Shift+Right shrinks that to 3+2. Crossing the anchor puts the selection on its other
// side. Ctrl plus an arrow jumps over a word and its trailing spaces: in 'ab  cd', right from 0
// stops at 4 and left from 6 stops at 4. The wide-character cases move and delete two units in one
// step.
INSTANTIATE_TEST_SUITE_P(
    Table, TextBoxKeys,
    testing::Values(
        KeyCase{"ShiftLeftThrice",
                u"abcde",
                5,
                {{VK_LEFT, kShift}, {VK_LEFT, kShift}, {VK_LEFT, kShift}},
                "abcde caret 2 sel 2+3"},
        KeyCase{"ShiftRightShrinks",
                u"abcde",
                5,
                {{VK_LEFT, kShift}, {VK_LEFT, kShift}, {VK_LEFT, kShift}, {VK_RIGHT, kShift}},
                "abcde caret 3 sel 3+2"},
        KeyCase{"ShiftRightPastTheAnchor",
                u"abcde",
                2,
                {{VK_LEFT, kShift}, {VK_RIGHT, kShift}, {VK_RIGHT, kShift}},
                "abcde caret 3 sel 2+1"},
        KeyCase{"ArrowClearsSelection",
                u"abcde",
                5,
                {{VK_LEFT, kShift}, {VK_LEFT, kNone}},
                "abcde caret 3 sel 3+0"},
        KeyCase{"ShiftHome", u"abcde", 3, {{VK_HOME, kShift}}, "abcde caret 0 sel 0+3"},
        KeyCase{"ShiftEnd", u"abcde", 1, {{VK_END, kShift}}, "abcde caret 5 sel 1+4"},
        KeyCase{
            "HomeEnd", u"abcde", 2, {{VK_HOME, kNone}, {VK_END, kNone}}, "abcde caret 5 sel 5+0"},
        KeyCase{"LeftAtStartStays", u"ab", 0, {{VK_LEFT, kNone}}, "ab caret 0 sel 0+0"},
        KeyCase{"RightAtEndStays", u"ab", 2, {{VK_RIGHT, kNone}}, "ab caret 2 sel 2+0"},
        KeyCase{
            "UpDownDoNothing", u"ab", 1, {{VK_UP, kShift}, {VK_DOWN, kNone}}, "ab caret 1 sel 1+0"},
        KeyCase{"CtrlRightFromStart", u"ab  cd", 0, {{VK_RIGHT, kCtrl}}, "ab  cd caret 4 sel 4+0"},
        KeyCase{"CtrlRightToEnd", u"ab  cd", 4, {{VK_RIGHT, kCtrl}}, "ab  cd caret 6 sel 6+0"},
        KeyCase{"CtrlLeftFromEnd", u"ab  cd", 6, {{VK_LEFT, kCtrl}}, "ab  cd caret 4 sel 4+0"},
        KeyCase{"CtrlLeftToStart", u"ab  cd", 4, {{VK_LEFT, kCtrl}}, "ab  cd caret 0 sel 0+0"},
        KeyCase{"CtrlShiftRightSelectsWord",
                u"ab  cd",
                0,
                {{VK_RIGHT, kCtrlShift}},
                "ab  cd caret 4 sel 0+4"},
        KeyCase{"Backspace", u"abc", 2, {{VK_BACK, kNone}}, "ac caret 1 sel 1+0"},
        KeyCase{"BackspaceAtEnd", u"abc", 3, {{VK_BACK, kNone}}, "ab caret 2 sel 2+0"},
        KeyCase{"BackspaceAtStart", u"abc", 0, {{VK_BACK, kNone}}, "abc caret 0 sel 0+0"},
        KeyCase{"Delete", u"abc", 1, {{VK_DELETE, kNone}}, "ac caret 1 sel 1+0"},
        KeyCase{"DeleteAtEnd", u"abc", 3, {{VK_DELETE, kNone}}, "abc caret 3 sel 3+0"},
        KeyCase{"DeleteSelection",
                u"abcde",
                4,
                {{VK_LEFT, kShift}, {VK_LEFT, kShift}, {VK_DELETE, kNone}},
                "abe caret 2 sel 2+0"},
        KeyCase{"BackspaceSelection",
                u"abcde",
                1,
                {{VK_RIGHT, kShift}, {VK_RIGHT, kShift}, {VK_BACK, kNone}},
                "ade caret 1 sel 1+0"},
        // A character beyond the Basic Multilingual Plane takes two units and one step.
        KeyCase{"LeftOverAWideCharacter",
                u"x\U0001F600y",
                3,
                {{VK_LEFT, kNone}},
                "x\U0001F600y caret 1 sel 1+0"},
        KeyCase{"RightOverAWideCharacter",
                u"x\U0001F600y",
                1,
                {{VK_RIGHT, kNone}},
                "x\U0001F600y caret 3 sel 3+0"},
        KeyCase{"ShiftLeftSelectsAWideCharacter",
                u"x\U0001F600y",
                3,
                {{VK_LEFT, kShift}},
                "x\U0001F600y caret 1 sel 1+2"},
        KeyCase{"BackspaceAWideCharacter",
                u"x\U0001F600y",
                3,
                {{VK_BACK, kNone}},
                "xy caret 1 sel 1+0"},
        KeyCase{"DeleteAWideCharacter",
                u"x\U0001F600y",
                1,
                {{VK_DELETE, kNone}},
                "xy caret 1 sel 1+0"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.Name; });

TEST_F(TextBoxTest, TypedWideCharacterGoesWholeWithOneBackspace) {
    // A typed surrogate pair is passed over by one Left and removed by one Backspace.
    Type(u"x\U0001F600y");
    Press(VK_LEFT);
    Press(VK_BACK);
    EXPECT_EQ(State(), "xy caret 1 sel 1+0");
}

// Keys bring a wide character as two halves: the box takes it whole, counts it as one against
// the maximum length, and no tracked change ever ends inside it.
TEST_F(TextBoxTest, WideCharactersEnterAndCountWhole) {
    const std::u16string face = u"\U0001F600";
    // MaxLength counts characters, so 'ab' plus the face makes 3, even though it is 4 units.
    box->SetMaxLength(3);
    Type(u"ab" + face);
    EXPECT_EQ(box->Text().str(), u"ab" + face);
    // The tracked texts step through a, ab, and ab plus the face, with no stage that holds a lone
    // first half.
    EXPECT_EQ(trackedTexts, (std::vector<std::u16string>{u"a", u"ab", u"ab" + face}));
    EXPECT_EQ(typing, 3);
    // A fourth character is refused.
    Type(face);
    EXPECT_EQ(box->Text().str(), u"ab" + face);

    box->SetText(u"");
    // Paste obeys the same count: x plus the face fits within a maximum of 2.
    box->SetMaxLength(2);
    Clipboard()->SetAsText(u"x" + face);
    Ctrl(u'v');
    EXPECT_EQ(box->Text().str(), u"x" + face);
    // A first half that loses its partner is dropped, and the next character still enters.
    box->SetText(u"");
    Type(std::u16string(1, face[0]) + u"z");
    EXPECT_EQ(box->Text().str(), u"z");
}

TEST_F(TextBoxTest, BackspaceAndDeleteAtTheEdgesStillReportTyping) {
    box->SetText(u"ab");
    box->SetSelLength(0);
    box->SetCaretPosition(0);
    // The counter is reset so that only the two edge presses count. Neither press changes the
    // text, but both still report typing.
    typing = 0;
    Press(VK_BACK);
    box->SetCaretPosition(2);
    Press(VK_DELETE);
    EXPECT_EQ(box->Text(), UnicodeString(u"ab"));
    EXPECT_EQ(typing, 2);
}

TEST_F(TextBoxTest, MaxLengthRefusesTheFourthCharacterButReportsTyping) {
    box->SetMaxLength(3);
    Type(u"abc");
    typing = 0;
    Type(u"d");
    // The refused d leaves the text and caret unchanged, yet it still counts as typing.
    EXPECT_EQ(State(), "abc caret 3 sel 3+0");
    EXPECT_EQ(typing, 1);
    // A longer text set from outside stays.
    box->SetText(u"abcdef");
    EXPECT_EQ(box->Text(), UnicodeString(u"abcdef"));
}

TEST_F(TextBoxTest, FilterTurnsRefusedCharactersIntoNothing) {
    // Only the listed characters pass, so the a in '1a2.' is dropped.
    box->SetFilterChar(u"0123456789.,-+");
    Type(u"1a2.");
    EXPECT_EQ(box->Text(), UnicodeString(u"12."));
}

TEST_F(TextBoxTest, ControlCharactersNeverBecomeText) {
    // Backspace, Escape, DEL and Tab arrive as characters here, and all of them are dropped.
    Type(u"a\x08\x1b\x7f\tb");
    EXPECT_EQ(box->Text(), UnicodeString(u"ab"));
}

TEST_F(TextBoxTest, ReadOnlyBoxChangesNothingButCopies) {
    box->SetText(u"fixed");
    box->SetReadOnly(true);
    // The whole of 'fixed' is selected, so each editing key below would replace or delete it if
    // allowed.
    box->SelectAll();
    Clipboard()->SetAsText(u"other");
    Type(u"x");
    Press(VK_BACK);
    Press(VK_DELETE);
    Ctrl(u'v');
    Press(VK_INSERT, kShift);
    Ctrl(u'x');
    EXPECT_EQ(box->Text(), UnicodeString(u"fixed"));
    Ctrl(u'c');
    // Copy still works and takes the selected text.
    EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"fixed"));
    EXPECT_FALSE(box->CommandEnabled(TsgTextBox::ecCut));
    EXPECT_FALSE(box->CommandEnabled(TsgTextBox::ecPaste));
    EXPECT_TRUE(box->CommandEnabled(TsgTextBox::ecCopy));
}

TEST_F(TextBoxTest, ClipboardCopyCutAndPaste) {
    box->SetText(u"one two");
    box->SetSelStart(4);
    box->SetSelLength(3);
    Ctrl(u'c');
    EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"two"));
    Ctrl(u'x');
    // Cutting 'two' leaves 'one ' with its trailing space, which is why State shows two spaces.
    EXPECT_EQ(State(), "one  caret 4 sel 4+0");
    Press(VK_HOME);
    Ctrl(u'v');
    // Home and then paste insert 'two' at position 0, with the caret placed after it.
    EXPECT_EQ(State(), "twoone  caret 3 sel 3+0");
    // Ctrl+Insert copies, Shift+Delete cuts, Shift+Insert pastes.
    box->SelectAll();
    Press(VK_INSERT, kCtrl);
    Press(VK_DELETE, kShift);
    EXPECT_EQ(box->Text(), UnicodeString());
    Press(VK_INSERT, kShift);
    // Shift+Insert pastes the 'twoone ' that Ctrl+Insert copied before Shift+Delete removed
    // everything.
    EXPECT_EQ(box->Text(), UnicodeString(u"twoone "));
    // Ctrl+Z has no undo and types nothing.
    Ctrl(u'z');
    EXPECT_EQ(box->Text(), UnicodeString(u"twoone "));
}

struct PasteCase {
    const char* Name;
    const char16_t* Clip;
    // An empty Filter lets every printable character through, as the cases below expect.
    const char16_t* Filter;
    const char16_t* Expected;
};

class TextBoxPaste : public TextBoxTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(TextBoxPaste, KeepsTheFirstLineWithoutControlsOrRefusedCharacters) {
    const PasteCase& c = GetParam();
    box->SetFilterChar(c.Filter);
    Clipboard()->SetAsText(c.Clip);
    Ctrl(u'v');
    EXPECT_EQ(box->Text(), UnicodeString(c.Expected)) << c.Name;
    // The caret ends after the pasted text.
    EXPECT_EQ(box->CaretPosition(), box->Text().Length());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextBoxPaste,
    testing::Values(PasteCase{"CrLf", u"first\r\nsecond", u"", u"first"},
                    PasteCase{"Lf", u"first\nsecond", u"", u"first"},
                    PasteCase{"Tabs",
                              u"a\tb\x01"
                              u"c",
                              u"", u"abc"},
                    PasteCase{"Filter", u"12a,5\n9", u"0123456789.,-+", u"12,5"},
                    PasteCase{"NonAscii", u"Zażółć \U0001F600", u"", u"Zażółć \U0001F600"}),
    [](const testing::TestParamInfo<PasteCase>& info) { return info.param.Name; });

TEST_F(TextBoxTest, PasswordBoxCopiesItsRealText) {
    box->SetPassword(true);
    Type(u"secret");
    box->SelectAll();
    // Copy gives the real text, not the masking characters.
    box->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"secret"));
}

TEST_F(TextBoxTest, PasswordCharactersAreCellsOfHalfTheFontSize) {
    box->Font()->SetSize(12);
    box->SetPassword(true);
    box->SetText(u"secret");
    box->SetCaretPosition(0);
    const float left = box->ContentRect().Left;
    // Each character is a cell of Font.Size / 2, which is 6 here: six cells span 36, and two span
    // 12.
    EXPECT_FLOAT_EQ(box->GetCharX(6), left + 36);
    EXPECT_FLOAT_EQ(box->GetCharX(2), left + 12);
    // left+13 lies 1 unit into the third cell, nearer its left edge, so it maps to position 2. A
    // far-right point clamps to the length, 6.
    EXPECT_EQ(box->GetCoordinatePosition(left + 13), 2);
    EXPECT_EQ(box->GetCoordinatePosition(left + 1000), 6);
}

// Six dots of Font.Size / 2 - 1 with one unit between them, counted along the middle row.
TEST_F(TextBoxTest, PasswordPaintsOneDotPerCharacter) {
    box->Font()->SetSize(16);
    box->SetPassword(true);
    box->SetText(u"secret");
    // The canvas matches the box's default size of 100 by 21.
    auto canvas = std::make_unique<TsgCanvasGdiPlus>(100, 21);
    canvas->SetMatrix(IdentityMatrix);
    canvas->Clear(0);
    box->PaintContent(canvas.get(), {0, 0, 100, 21});
    std::vector<uint32_t> bits(100 * 21);
    canvas->SaveToBits(bits.data());
    int runs = 0;
    bool inside = false;
    int lastEnd = -1;
    for (int x = 0; x < 100; ++x) {
        // A pixel counts as ink when its alpha is above 128 on the middle row, y 10.
        const bool ink = (bits[size_t(10 * 100 + x)] >> 24) > 128;
        if (ink && !inside) {
            ++runs;
            // The first dot covers about 0 to 6 and is followed by a one-unit gap, so the second
            // dot should start near 8.
            if (runs == 2) {
                EXPECT_NEAR(x, 8, 1);
            }
        }
        if (!ink && inside)
            lastEnd = x;
        inside = ink;
    }
    EXPECT_EQ(runs, 6);
    EXPECT_NEAR(lastEnd, 47, 2);
}

TEST_F(TextBoxTest, LongTextScrollsToKeepTheCaretVisibleAndHomeScrollsBack) {
    UnicodeString text;
    // 1200 letters cycling a to z, far wider than the box.
    for (int i = 0; i < 1200; ++i)
        text += char16_t(u'a' + i % 26);
    box->SetText(text);
    box->SetCaretPosition(text.Length());
    // Moving the caret to the end scrolls the text until the first visible character is past 1000.
    EXPECT_GT(box->FirstVisibleChar(), 1000);
    const TsgRect content = box->ContentRect();
    EXPECT_LE(box->GetCharX(box->CaretPosition()), content.Right + 1);
    EXPECT_GE(box->GetCharX(box->CaretPosition()), content.Left);
    Press(VK_HOME);
    // After Home the first visible character is back to 1.
    EXPECT_EQ(box->FirstVisibleChar(), 1);
}

TEST_F(TextBoxTest, EmptyCentredBoxPutsItsCaretWhereACentredAWouldStart) {
    box->SetTextAlign(sgTextAlignCenter);
    const TsgRect content = box->ContentRect();
    const float a = box->TextWidth(u"a");
    ASSERT_GT(a, 0);
    // An empty centred box puts position 0 where a centred 'a' would begin: the content's left
    // edge plus half the spare width.
    EXPECT_FLOAT_EQ(box->GetCharX(0), content.Left + (content.Right - content.Left - a) / 2);
    ASSERT_NE(box->Caret(), nullptr);
    EXPECT_TRUE(box->Caret()->Visible());
}

TEST_F(TextBoxTest, ClickPositionsPickTheNearerCharacterEdge) {
    box->SetText(u"mmmm");
    const float left = box->GetCharX(1);
    const float right = box->GetCharX(2);
    // A quarter of the way into the second character picks its left edge (1), and three quarters
    // picks its right edge (2). Points outside the text clamp to 0 and to the length, 4.
    EXPECT_EQ(box->GetCoordinatePosition(left + (right - left) * 0.25f), 1);
    EXPECT_EQ(box->GetCoordinatePosition(left + (right - left) * 0.75f), 2);
    EXPECT_EQ(box->GetCoordinatePosition(-5), 0);
    EXPECT_EQ(box->GetCoordinatePosition(1000), 4);
}

TEST_F(TextBoxTest, StyleGivesSelectionAndTextColoursAndTheContentRect) {
    // These colours and the content edges of 3, 2 and 97 come from the style the fixture applies
    // to a box 100 wide.
    EXPECT_EQ(box->SelectionFill()->SolidColor(), 0xFF00FF00u);
    EXPECT_EQ(box->FontFill()->SolidColor(), 0xFF102030u);
    const TsgRect content = box->ContentRect();
    EXPECT_FLOAT_EQ(content.Left, 3);
    EXPECT_FLOAT_EQ(content.Top, 2);
    EXPECT_FLOAT_EQ(content.Right, 97);
}

TEST_F(TextBoxTest, CommandsEnableByTheSelectionAndTheClipboard) {
    box->SetText(u"abc");
    box->SelectAll();
    // Select All is disabled when everything is already selected.
    EXPECT_FALSE(box->CommandEnabled(TsgTextBox::ecSelectAll));
    EXPECT_TRUE(box->CommandEnabled(TsgTextBox::ecCut));
    box->SetSelLength(0);
    EXPECT_TRUE(box->CommandEnabled(TsgTextBox::ecSelectAll));
    // Delete needs a selection, and Paste needs text on the clipboard.
    EXPECT_FALSE(box->CommandEnabled(TsgTextBox::ecDelete));
    EXPECT_FALSE(box->CommandEnabled(TsgTextBox::ecPaste));
    Clipboard()->SetAsText(u"z");
    EXPECT_TRUE(box->CommandEnabled(TsgTextBox::ecPaste));
    box->RunCommand(TsgTextBox::ecSelectAll);
    box->RunCommand(TsgTextBox::ecDelete);
    EXPECT_EQ(box->Text(), UnicodeString());
}

TEST_F(TextBoxTest, SelectionSetFromOutsideBeyondTheTextIsCutToIt) {
    box->SetText(u"abc");
    box->SetSelStart(1);
    // A length of 50 starting at 1 is cut to the 2 remaining characters.
    box->SetSelLength(50);
    EXPECT_EQ(box->SelText(), UnicodeString(u"bc"));
    Type(u"x");
    EXPECT_EQ(State(), "ax caret 2 sel 2+0");
}

TEST_F(TextBoxTest, EscapeLeavesTheBox) {
    Press(VK_ESCAPE);
    // Escape takes focus away, leaving the scene with no focused object.
    EXPECT_EQ(scene->GetFocused(), nullptr);
}

TEST(TextBoxRegistration, ClassesComeByNameAndCategory) {
    RegisterSgTextboxUnit();
    for (const char* name :
         {"TsgTextBox", "TsgRoundTextBox", "TsgHudTextBox", "TsgHudRoundTextBox"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    // The HUD round box derives directly from TsgTextBox.
    EXPECT_EQ(GetClass("TsgHudRoundTextBox")->Parent(), &TsgTextBox::StaticClassInfo());
    // ObjectList pairs a category string with each class info. The lambda finds the class by
    // address and returns an empty string when it is not listed.
    auto categoryOf = [](const TClassInfo& info) {
        for (int i = 0; i < ObjectList->Count(); ++i)
            if (ObjectList->Objects(i) == static_cast<const void*>(&info))
                return ObjectList->Strings(i);
        return UnicodeString();
    };
    EXPECT_EQ(categoryOf(TsgTextBox::StaticClassInfo()), UnicodeString(u"Text Edits"));
    EXPECT_EQ(categoryOf(TsgRoundTextBox::StaticClassInfo()), UnicodeString(u"Text Edits"));
    EXPECT_EQ(categoryOf(TsgHudTextBox::StaticClassInfo()), UnicodeString(u"HUD"));
    EXPECT_EQ(categoryOf(TsgHudRoundTextBox::StaticClassInfo()), UnicodeString(u"HUD"));
    TsgTextBox box(nullptr);
    // The style name is the class name without its leading 'Tsg', followed by 'style'.
    EXPECT_EQ(TsgControl::StyleNameOf(TsgHudRoundTextBox::StaticClassInfo()),
              UnicodeString(u"HudRoundTextBoxstyle"));
    EXPECT_EQ(box.Cursor(), -4);
    EXPECT_TRUE(box.CanFocused());
    // A new box is 100 by 21.
    EXPECT_EQ(box.Width(), 100);
    EXPECT_EQ(box.Height(), 21);
}

} // namespace
