// The data bindings hand to the controls holding one number: what such a control gives out reads
// back, and an empty text or one that is no number changes nothing, so that a stream binding a
// number control to a label that shows nothing yet still loads.
#include "WindowAndNumberSheet.h"

#include "scene/controls/Sg_controls_angle.h"
#include "scene/controls/Sg_controls_checks.h"
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_controls_track.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_numericdata.h"
#include "scene/controls/Sg_progressbar.h"
#include "scene/core/Sg_scene_notice.h"

#include "platform/rtl/MemoryStream.h"
#include "support/ComponentText.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(NumericData, TextsReadAsNumbersOrAsNoChange) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char16_t* Text;
        bool Number;
        float Value;
    } cases[] = {{u"", false, 0},        {u"  ", false, 0},     {u"abc", false, 0},
                 {u"NAN", false, 0},     {u"12.5", true, 12.5}, {u" -3 ", true, -3},
                 {u"1E20", true, 1e20f}, {u"INF", true, inf},   {u"-INF", true, -inf}};
    for (const auto& c : cases) {
        float value = 0;
        EXPECT_EQ(sgNumericData(UnicodeString(c.Text), value), c.Number)
            << UnicodeString(c.Text).ToUtf8();
        if (c.Number) {
            EXPECT_EQ(value, c.Value) << UnicodeString(c.Text).ToUtf8();
        }
    }
    // Whatever the number, the text the toolkit writes for it reads back.
    for (double v : {0.0, 1e-7, 33.0, -2.5, 123456789.0, double(inf), -double(inf)}) {
        float value = 0;
        ASSERT_TRUE(sgNumericData(FloatToStr(v), value)) << v;
        EXPECT_EQ(value, float(v));
    }
}

// A control that holds one number, as sgSetNumericData sees it.
struct TOneNumber {
    float Value = -1;
    void SetValue(float AValue) { Value = AValue; }
};

// A number's text is read within a bounded length, blanks around it included: a number padded to
// that length still reads, a longer text is no number and is refused quoting its start only, so
// that refusing a long text costs its start, not the whole of it.
TEST(NumericData, ATextLongerThanAnyNumberIsRefusedByItsStart) {
    const auto padded = [](const char16_t* Number, int Length) {
        std::u16string text = Number;
        const size_t blanks = size_t(Length) - text.size();
        return UnicodeString(std::u16string(blanks / 2, u' ') + text +
                             std::u16string(blanks - blanks / 2, u'\t'));
    };
    const struct {
        UnicodeString Text;
        bool Number;
        const char* Refusal;
    } cases[] = {
        {padded(u"12.5", sgLongestNumberText), true, nullptr},
        {padded(u"-3E2", sgLongestNumberText), true, nullptr},
        {padded(u"12.5", sgLongestNumberText + 1), false,
         "'                                        ...' is not a valid floating point value"},
        {UnicodeString(u"Long text ") + std::u16string(200000, u'w'), false,
         "'Long text wwwwwwwwwwwwwwwwwwwwwwwwwwwwww...' is not a valid floating point value"},
        {UnicodeString(std::u16string(200000, u'7')), false,
         "'7777777777777777777777777777777777777777...' is not a valid floating point value"},
        {UnicodeString(u"\x1B[2J") + std::u16string(2000, u'w'), false,
         "'\\x1B[2Jwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.Length());
        float value = 0;
        EXPECT_EQ(sgNumericData(c.Text, value), c.Number);
        TOneNumber control;
        if (c.Number) {
            sgSetNumericData(control, c.Text, false);
            EXPECT_EQ(control.Value, value);
            continue;
        }
        try {
            sgSetNumericData(control, c.Text, false);
            ADD_FAILURE() << "taken as " << control.Value;
        } catch (const EConvertError& e) {
            EXPECT_EQ(AnsiString(e.Message()).str(), c.Refusal);
        }
        // A control users type into drops it without a word.
        EXPECT_NO_THROW(sgSetNumericData(control, c.Text, true));
        EXPECT_EQ(control.Value, -1);
    }
}

using scenewindowtest::SceneWindowTest;

// A scene's stream binding each number control to a label whose text is empty loads, and bound
// to a label that shows nothing the control keeps its value.
TEST_F(SceneWindowTest, ANumberControlBoundToAnEmptyLabelLoads) {
    for (const char* kind : {"TsgScrollBar", "TsgTrack", "TsgTrackBar", "TsgProgressBar",
                             "TsgNumberBox", "TsgSpinBox", "TsgAngleButton"}) {
        SCOPED_TRACE(kind);
        const std::string text = std::string("object Root: TsgVisualObject\n"
                                             "  Width = 200\n  Height = 100\n"
                                             "  object Caption: TsgLabel\n    Text = ''\n  end\n"
                                             "  object Number: ") +
                                 kind + "\n    BindingSource = Caption\n  end\nend\n";
        TStringStream stream{AnsiString(text)};
        TsgObject* loaded = scene->LoadObjectFromStream(stream);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->ChildrenCount(), 2);
        auto* number = dynamic_cast<TsgControl*>(loaded->GetChild(1));
        ASSERT_NE(number, nullptr);
        // Bound to a value label that shows nothing: no change.
        TsgValueLabel source(nullptr);
        const UnicodeString before = number->GetData();
        number->SetBindingSource(&source);
        EXPECT_EQ(number->GetData(), before);
        number->SetBindingSource(nullptr);
        scene->RemoveObject(loaded);
        loaded->Free();
    }
}

// A bar or a track bound to a check box cannot take its value (a word, not a number): the scene
// still loads, each keeps the value it was read with and the notice names both controls; handed
// the check box's value later, each keeps its own again and the notice says so.
TEST_F(SceneWindowTest, ABarBoundToACheckBoxKeepsItsValueAndIsNamed) {
    std::vector<std::string> notices;
    sgSetNoticeHandler([&](const AnsiString& Reason) { notices.push_back(Reason.c_str()); });
    for (const char* kind : {"TsgScrollBar", "TsgTrackBar", "TsgTrack", "TsgProgressBar"}) {
        SCOPED_TRACE(kind);
        notices.clear();
        const std::string text =
            std::string("object Root: TsgLayout\n"
                        "  Width = 200\n  Height = 100\n"
                        "  object Check: TsgCheckBox\n  end\n"
                        "  object Bar: ") +
            kind + "\n    Max = 100\n    Value = 30\n    BindingSource = Check\n  end\nend\n";
        // Read as the scene tools read a file: into a root of the scene.
        auto* loaded = new TsgLayout(nullptr);
        scene->AddObject(loaded);
        ASSERT_NO_THROW(testsupport::ReadComponentTextInto(AnsiString(text), loaded));
        ASSERT_EQ(loaded->ChildrenCount(), 2);
        auto* check = dynamic_cast<TsgCheckBox*>(loaded->GetChild(0));
        auto* bar = dynamic_cast<TsgControl*>(loaded->GetChild(1));
        ASSERT_NE(check, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->BindingSource(), check);
        EXPECT_EQ(bar->GetData(), u"30");
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("Bar"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("Check"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("False"), std::string::npos) << notices[0];
        check->SetIsChecked(true);
        ASSERT_NO_THROW(check->ToBindingObjects());
        EXPECT_EQ(bar->GetData(), u"30");
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_NE(notices[1].find("True"), std::string::npos) << notices[1];
        scene->RemoveObject(loaded);
        loaded->Free();
    }
    sgSetNoticeHandler(nullptr);
}

// A bar bound to a label holding a long text cannot take it: the notice still names both
// controls and says why, but quotes only the start of the text, however long the text is.
TEST_F(SceneWindowTest, ANoticeQuotesOnlyTheStartOfALongValue) {
    std::vector<std::string> notices;
    sgSetNoticeHandler([&](const AnsiString& Reason) { notices.push_back(Reason.c_str()); });
    const char* text = "object Root: TsgLayout\n"
                       "  Width = 200\n  Height = 100\n"
                       "  object Caption: TsgLabel\n  end\n"
                       "  object Bar: TsgScrollBar\n    Max = 100\n    Value = 30\n"
                       "    BindingSource = Caption\n  end\nend\n";
    // Read as the scene tools read a file: into a root of the scene.
    auto* loaded = new TsgLayout(nullptr);
    scene->AddObject(loaded);
    ASSERT_NO_THROW(testsupport::ReadComponentTextInto(AnsiString(text), loaded));
    ASSERT_EQ(loaded->ChildrenCount(), 2);
    auto* caption = dynamic_cast<TsgLabel*>(loaded->GetChild(0));
    auto* bar = dynamic_cast<TsgControl*>(loaded->GetChild(1));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->BindingSource(), caption);
    const UnicodeString before = bar->GetData();
    notices.clear();
    const std::string start = "The first words of a long text, then ";
    const std::string value = start + std::string(200000, 'w');
    caption->SetText(UnicodeString::FromUtf8(value));
    caption->ToBindingObjects();
    EXPECT_EQ(bar->GetData(), before);
    ASSERT_FALSE(notices.empty());
    for (const std::string& notice : notices) {
        EXPECT_NE(notice.find("Bar"), std::string::npos) << notice;
        EXPECT_NE(notice.find("Caption"), std::string::npos) << notice;
        EXPECT_NE(notice.find("not a valid"), std::string::npos) << "the reason is kept";
        EXPECT_NE(notice.find("'" + start + "www..."), std::string::npos) << notice;
        EXPECT_LT(notice.size(), 400u) << notice.substr(0, 400);
    }
    scene->RemoveObject(loaded);
    loaded->Free();
    sgSetNoticeHandler(nullptr);
}

} // namespace
