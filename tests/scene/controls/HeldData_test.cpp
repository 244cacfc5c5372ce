// A binding hands a control's value on from where the control keeps it, when it keeps one: every
// class that says it keeps its value must give out that very value, whatever it was handed, and a
// long text handed on that way reaches every control bound to it as the source holds it.
#include "SmallControlSheet.h"

#include "scene/controls/Sg_controls_rangebars.h"
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using controlstest::MakeRegistered;
using controlstest::RegisterToolkit;

TEST(HeldData, EveryClassThatKeepsItsValueGivesOutWhatItKeeps) {
    RegisterToolkit();
    ASSERT_NE(ObjectList, nullptr);
    std::vector<std::string> wrong;
    int keeping = 0;
    for (int i = 0; i < ObjectList->Count(); ++i) {
        const auto* info = static_cast<const TClassInfo*>(ObjectList->Objects(i));
        if (!info)
            continue;
        for (const char16_t* value : {u"", u"12", u"3.5e2", u"not a number", u"TRUE"}) {
            std::unique_ptr<TsgObject> object(MakeRegistered(*info));
            if (!object)
                break;
            try {
                object->SetData(value);
            } catch (const Exception&) {
                // A value the class refuses leaves it with its own.
            }
            const TsgVariant* held = object->HeldData();
            if (!held)
                continue;
            ++keeping;
            const TsgVariant given = object->GetData();
            if (*held != given)
                wrong.push_back(std::string(object->ClassName().c_str()) + " handed '" +
                                UnicodeString(value).ToUtf8() + "' keeps '" + held->ToUtf8() +
                                "' but gives out '" + given.ToUtf8() + "'");
        }
    }
    EXPECT_GT(keeping, 0) << "no class keeps its value: hand-ons copy every text";
    for (const std::string& w : wrong)
        ADD_FAILURE() << w;
}

TEST(HeldData, ALongTextReachesEveryBoundControlAsItsSourceHoldsIt) {
    RegisterToolkit();
    std::vector<std::string> notices;
    sgSetNoticeHandler([&](const AnsiString& Text) { notices.push_back(Text.c_str()); });
    auto source = std::make_unique<TsgTextBox>(nullptr);
    source->SetName("Source");
    std::vector<std::unique_ptr<TsgLabel>> labels;
    std::vector<std::unique_ptr<TsgScrollBar>> bars;
    for (int i = 0; i < 3; ++i) {
        labels.push_back(std::make_unique<TsgLabel>(nullptr));
        labels.back()->SetBindingSource(source.get());
        bars.push_back(std::make_unique<TsgScrollBar>(nullptr));
        bars.back()->SetName(AnsiString(("Bar" + std::to_string(i)).c_str()));
        bars.back()->SetBindingSource(source.get());
    }
    const UnicodeString text(u'7', 5000);
    source->SetText(text);
    source->ToBindingObjects();
    for (const auto& label : labels)
        EXPECT_EQ(label->GetData(), text);
    // Too long to be a number: each bar keeps its value and says so once.
    for (const auto& bar : bars)
        EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(notices.size(), bars.size());
    source->SetText(u" 42 ");
    source->ToBindingObjects();
    for (const auto& label : labels)
        EXPECT_EQ(label->GetData(), UnicodeString(u" 42 "));
    for (const auto& bar : bars)
        EXPECT_EQ(bar->Value(), 42);
    sgSetNoticeHandler(nullptr);
}

} // namespace
