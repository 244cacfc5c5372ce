// The editing shortcuts memos and text boxes share: which characters with which shift state
// are commands, and that a command takes its character while anything else is left to type.
#include "scene/controls/Sg_editkeys.h"

#include <gtest/gtest.h>

namespace {

struct EditKeyCase {
    char16_t typed;
    TShiftState shift;
    TsgEditKey expected;
};

TEST(EditKeys, CtrlAloneWithALetterOfTheMapIsACommandInEitherCase) {
    const EditKeyCase cases[] = {
        {u'a', TShiftState(ssCtrl), TsgEditKey::SelectAll},
        {u'A', TShiftState(ssCtrl), TsgEditKey::SelectAll},
        {u'c', TShiftState(ssCtrl), TsgEditKey::Copy},
        {u'V', TShiftState(ssCtrl), TsgEditKey::Paste},
        {u'x', TShiftState(ssCtrl), TsgEditKey::Cut},
        {u'Z', TShiftState(ssCtrl), TsgEditKey::Undo},
        {u'b', TShiftState(ssCtrl), TsgEditKey::None},
        {u'!', TShiftState(ssCtrl), TsgEditKey::None}, // '!' | 0x20 is itself, no letter
        {u'\u00E1', TShiftState(ssCtrl), TsgEditKey::None},
        {u'a', TShiftState(), TsgEditKey::None},
        {u'c', TShiftState(ssCtrl | ssShift), TsgEditKey::None},
        {u'v', TShiftState(ssCtrl | ssAlt), TsgEditKey::None},
    };
    for (const EditKeyCase& c : cases) {
        char16_t key = c.typed;
        EXPECT_EQ(sgTakeEditKey(key, c.shift), c.expected) << int(c.typed);
        EXPECT_EQ(key, c.expected == TsgEditKey::None ? c.typed : u'\0') << int(c.typed);
    }
}

} // namespace
