// Every class the toolkit registers writes what differs from a new object and reads it back: each
// published number, flag and choice, set alone to another value (0 included) on a new object,
// survives writing and reading. A value left out because it equals the declared default must
// be what a new object already has. Also the references and sub-objects streams name.
#include "SmallControlSheet.h"

#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_rangebars.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_streams.h"

#include "platform/rtl/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using controlstest::MakeRegistered;
using controlstest::RegisterToolkit;

// Kinds that are read and written as one 64-bit number through GetOrd and SetOrd; floats go
// through their own calls, and every other kind is skipped by the test below.
bool Ordinal(TPropertyKind Kind) {
    return Kind == TPropertyKind::Integer || Kind == TPropertyKind::Int64 ||
           Kind == TPropertyKind::Enumeration || Kind == TPropertyKind::Boolean;
}

// Another value for the property of O: 0 when it is not 0, else 1 (the next name of a choice,
// the other state of a flag).
bool OtherValue(const TPropInfo& P, TPersistent& O, int64_t& Ord, double& Float) {
    // An enumeration steps to its next name and wraps round: with three names and the value now 2,
    // (2 + 1) % 3 gives 0. A kind with no names gets 0, and any other ordinal swaps between 0 and
    // 1.
    if (Ordinal(P.Kind)) {
        const int64_t now = P.GetOrd(O);
        if (P.Kind == TPropertyKind::Enumeration)
            Ord = P.ElementNames.empty() ? 0 : (now + 1) % int64_t(P.ElementNames.size());
        else
            Ord = now == 0 ? 1 : 0;
        // This is false when no other value exists, for example an enumeration with one name,
        // where (0 + 1) % 1 is 0 again. The caller then skips the property.
        return Ord != now;
    }
    if (P.Kind == TPropertyKind::Float) {
        // 0 and 1 always differ, so a float always has another value.
        Float = P.GetFloat(O) == 0 ? 1 : 0;
        return true;
    }
    return false;
}

// Each registered class gets a new object for every writable ordinal or float property. Only that
// property is changed before the object is written in binary and read back. Every mismatch is
// collected, so one run reports them all.
TEST(PublishedDefaults, EveryPublishedValueOfEveryToolkitClassRoundTrips) {
    RegisterToolkit();
    ASSERT_NE(ObjectList, nullptr);
    std::vector<std::string> lost;
    int checked = 0;
    for (int i = 0; i < ObjectList->Count(); ++i) {
        // Registry entries with no class info are skipped, and so are classes that MakeRegistered
        // cannot make.
        const auto* info = static_cast<const TClassInfo*>(ObjectList->Objects(i));
        if (!info)
            continue;
        std::unique_ptr<TsgObject> probe(MakeRegistered(*info));
        if (!probe)
            continue;
        for (const TPropInfo* p : info->Properties()) {
            // Only ordinal and float properties that a stream can set are tried.
            if (!p->IsWritable() || !(Ordinal(p->Kind) || p->Kind == TPropertyKind::Float))
                continue;
            // Which item is chosen depends on items a new object does not have.
            if (p->Name == AnsiString("ItemIndex"))
                continue;
            // A new object for each property, so the stream holds this one change against
            // otherwise untouched values.
            std::unique_ptr<TsgObject> object(MakeRegistered(*info));
            int64_t ord = 0;
            double value = 0;
            // Properties with no other value are not counted.
            if (!OtherValue(*p, *object, ord, value))
                continue;
            if (Ordinal(p->Kind))
                p->SetOrd(*object, ord);
            else
                p->SetFloat(*object, value);
            // A setter that keeps another value (a clamp, a refusal) is not a stream matter.
            if (Ordinal(p->Kind) ? p->GetOrd(*object) != ord : p->GetFloat(*object) != value)
                continue;
            // A value the object does not store is left out of the stream, so there is nothing to
            // read back.
            if (!p->IsStored(*object))
                continue;
            TMemoryStream stream;
            object->SaveToBinStream(stream);
            // The read must start from the beginning of what was just written.
            stream.SetPosition(0);
            std::unique_ptr<TsgObject> back(CreateObjectFromBinStream(nullptr, stream));
            const std::string name = info->ClassName().str() + "." + p->Name.str();
            // This counts every property written, including those that fail to read back.
            ++checked;
            if (!back) {
                lost.push_back(name + " (not read back)");
                continue;
            }
            // Floats are compared with a tolerance of 1e-6 rather than exactly.
            const bool same = Ordinal(p->Kind) ? p->GetOrd(*back) == ord
                                               : std::fabs(p->GetFloat(*back) - value) < 1e-6;
            if (!same) {
                // A mismatch also reports the value of a new object and the declared default. A
                // left-out value that was read back as something else shows whether the two
                // disagree.
                std::unique_ptr<TsgObject> fresh(MakeRegistered(*info));
                const std::string made = Ordinal(p->Kind) ? std::to_string(p->GetOrd(*fresh))
                                                          : std::to_string(p->GetFloat(*fresh));
                const std::string declared =
                    Ordinal(p->Kind)
                        ? (p->OrdDefault ? std::to_string(*p->OrdDefault) : "none")
                        : (p->FloatDefault ? std::to_string(*p->FloatDefault) : "none");
                lost.push_back(name + " = " +
                               (Ordinal(p->Kind) ? std::to_string(ord) : std::to_string(value)) +
                               " (a new one has " + made + ", declared " + declared + ")");
            }
        }
    }
    // The test fails instead of passing with nothing checked when no property qualified.
    EXPECT_GT(checked, 0);
    std::string list;
    for (const std::string& s : lost)
        list += s + "\n";
    // The message lists every lost property, one per line.
    EXPECT_TRUE(lost.empty()) << list;
}

// References and sub-objects a stream may name load on every class that publishes them.
TEST(PublishedDefaults, StreamsNamingBindingSourcesFramesAndThePiesAnimationsLoad) {
    RegisterToolkit();
    // Each class is read as a child bound, through BindingSource, to a sibling label named before
    // it.
    const char* kinds[] = {"TsgProgressBar", "TsgTrack",           "TsgTrackBar",
                           "TsgScrollBar",   "TsgTextBox",         "TsgListBox",
                           "TsgComboBox",    "TsgStringListBox",   "TsgStringComboBox",
                           "TsgHudComboBox", "TsgHudStringListBox"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string text = std::string("object Root: TsgLayout\n"
                                             "  object Source: TsgLabel\n"
                                             "  end\n"
                                             "  object Bound: ") +
                                 kind +
                                 "\n"
                                 "    BindingSource = Source\n"
                                 "  end\n"
                                 "end\n";
        // The property must be published on the class, not just accepted by the stream.
        const TClassInfo* info = GetClass(kind);
        ASSERT_NE(info, nullptr);
        bool published = false;
        for (const TPropInfo* p : info->Properties())
            published |= p->Name == AnsiString("BindingSource");
        EXPECT_TRUE(published);
        TStringStream stream{AnsiString(text)};
        // Only that the stream loads is checked; the bound control's value is not examined.
        std::unique_ptr<TsgObject> root(CreateObjectFromStream(nullptr, stream));
        EXPECT_NE(root, nullptr);
    }
    // The frame is only checked for publishing SceneObject; no stream is read for it.
    const TClassInfo* frame = GetClass("TsgFrame");
    ASSERT_NE(frame, nullptr);
    bool sceneObject = false;
    for (const TPropInfo* p : frame->Properties())
        sceneObject |= p->Name == AnsiString("SceneObject");
    EXPECT_TRUE(sceneObject);

    // Dotted names set properties of the four animations the pie owns. Each duration is different,
    // so a mix-up between them fails.
    TStringStream pieText{AnsiString("object Pie: TsgEatenPie\n"
                                     "  HoverOnAni.Duration = 0.5\n"
                                     "  HoverOffAni.Duration = 0.6\n"
                                     "  PressOnAni.Duration = 0.7\n"
                                     "  PressOffAni.Duration = 0.8\n"
                                     "end\n")};
    std::unique_ptr<TsgObject> pie(CreateObjectFromStream(nullptr, pieText));
    ASSERT_NE(pie, nullptr);
    // The cast depends on the stream's class being TsgEatenPie; the earlier assert has already
    // ruled out a null object.
    auto* eaten = static_cast<TsgEatenPie*>(pie.get());
    EXPECT_FLOAT_EQ(eaten->HoverOnAni()->Duration(), 0.5f);
    EXPECT_FLOAT_EQ(eaten->HoverOffAni()->Duration(), 0.6f);
    EXPECT_FLOAT_EQ(eaten->PressOnAni()->Duration(), 0.7f);
    EXPECT_FLOAT_EQ(eaten->PressOffAni()->Duration(), 0.8f);
}

} // namespace
