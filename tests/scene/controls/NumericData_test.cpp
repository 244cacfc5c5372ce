// The data bindings hand to the controls holding one number: what such a control gives out reads
// back, and an empty text or one that is no number changes nothing, so that a stream binding a
// number control to a label that shows nothing yet still loads.
#include "WindowAndNumberSheet.h"

#include "scene/controls/Sg_controls_angle.h"
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_controls_track.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_numericdata.h"
#include "scene/controls/Sg_progressbar.h"

#include "platform/rtl/MemoryStream.h"

#include <cmath>
#include <limits>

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

} // namespace
