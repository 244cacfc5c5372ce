// Trees through the component streams: text form in, clone, text form out and back, with every
// property kept and every name dropped; and the stream entry points' failure paths.
#include "SceneTestClasses.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/MemoryStream.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

namespace {

// Copies count C strings into AnsiStrings, giving the member names the set properties of
// TsgTestFrame are published with; each call passes std::size of the same array, so the count
// always matches it.
std::vector<AnsiString> Names(const char* const* names, size_t count) {
    return std::vector<AnsiString>(names, names + count);
}

// Before each test, registers the scene unit and the two test classes so that text naming
// TsgTestShape or TsgTestAnimation can be created by class name; TNoSuchClass is never registered,
// and the skip and refusal tests below rely on that.
struct Streams : ::testing::Test {
    void SetUp() override {
        RegisterSgSceneUnit();
        RegisterClass(TsgTestShape::StaticClassInfo());
        RegisterClass(TsgTestAnimation::StaticClassInfo());
    }
};

// The shared tree has two children under Main, and Inner has a nested animation. The gradient's
// points are collection items (item ... end), not objects, which the split test depends on. Every
// object here carries a name, and a load from text drops them all.
const char* const kTree = R"(object Main: TsgTestShape
  Width = 200
  Height = 100
  Position.Point = '(10,20)'
  RotateAngle = 30
  Opacity = 0.5
  Enabled = False
  Align = vaClient
  Padding.Rect = '(2,2,2,2)'
  ResourceName = 'panel'
  Fill.Color = '#FFC04040'
  Stroke.Style = sgBrushGradient
  Stroke.Gradient.Points = <
    item
      Color = '#FF000000'
    end
    item
      Color = '#FFFF0000'
      Offset = 0.5
    end>
  Font.Family = 'Arial'
  Font.Size = 12
  Font.Style = sgFontBoldItalic
  Font.ClearType = False
  Path.Data = 'M 0,0 L 10.5,20 C 1,2 3,4 5,6 Z'
  object Inner: TsgTestShape
    Width = 20
    Height = 10
    Scale.Point = '(2,3)'
    BindingName = 'inner'
    Fill.Style = sgBrushNone
    Stroke.Style = sgBrushResource
    Stroke.Resource.ResourceName = 'edge'
    object Leaf: TsgTestAnimation
      Trigger = 'IsMouseOver=true'
    end
  end
  object Second: TsgObject
    ResourceName = 'second'
  end
end
)";

// Text form of an object and its subtree; the round-trip tests compare trees through it, so two
// trees count as equal here exactly when their saved text is equal.
AnsiString TextOf(TsgObject* o) {
    TStringStream out;
    o->SaveToStream(out);
    return out.DataString();
}

TEST_F(Streams, TreeLoadsClonesAndRoundTripsWithEveryProperty) {
    TStringStream text{AnsiString(kTree)};
    // No owner is given, so the unique_ptr is the only thing that frees the tree.
    std::unique_ptr<TsgObject> root(CreateObjectFromStream(nullptr, text));
    ASSERT_NE(root, nullptr);
    auto* main = dynamic_cast<TsgTestShape*>(root.get());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->Name().IsEmpty());
    EXPECT_FLOAT_EQ(main->Width(), 200);
    EXPECT_EQ(main->Position()->Point(), (TsgPoint{10, 20}));
    EXPECT_FLOAT_EQ(main->Opacity(), 0.5f);
    EXPECT_FALSE(main->Enabled());
    EXPECT_EQ(main->Align(), vaClient);
    EXPECT_EQ(main->Padding()->Rect(), (TsgRect{2, 2, 2, 2}));
    EXPECT_EQ(main->Fill()->SolidColor(), 0xFFC04040u);
    EXPECT_EQ(main->Stroke()->Gradient()->Points()->Count(), 2);
    EXPECT_EQ(main->Stroke()->Gradient()->Points()->Points(1)->IntColor(), 0xFFFF0000u);
    EXPECT_EQ(main->Font()->Family(), UnicodeString(u"Arial"));
    EXPECT_EQ(main->Font()->Style(), sgFontBoldItalic);
    EXPECT_EQ(main->Path()->PathData.size(), 6u);
    ASSERT_EQ(main->ChildrenCount(), 2);
    auto* inner = dynamic_cast<TsgTestShape*>(main->GetChild(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->Name().IsEmpty());
    EXPECT_EQ(inner->Parent(), main);
    // FindBinding searches by BindingName, not by the component name that the load dropped.
    EXPECT_EQ(main->FindBinding(u"inner"), inner);
    EXPECT_EQ(inner->Stroke()->Resource()->ResourceName(), UnicodeString(u"edge"));
    EXPECT_EQ(inner->ChildrenCount(), 1);
    // The text stores 'second', so this lookup only succeeds if resource names are matched without
    // regard to case.
    EXPECT_EQ(main->FindResource(u"SECOND"), main->GetChild(1));

    // The first save is the reference: the clone and the reload must both reproduce it exactly.
    const AnsiString first = TextOf(main);
    std::unique_ptr<TsgObject> clone(main->Clone(nullptr));
    EXPECT_EQ(clone->Parent(), nullptr);
    EXPECT_EQ(TextOf(clone.get()), first);

    TStringStream again{first};
    std::unique_ptr<TsgObject> reloaded(CreateObjectFromStream(nullptr, again));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(TextOf(reloaded.get()), first);
    // Derived state agrees as well as the streamed values.
    auto* shape = static_cast<TsgTestShape*>(reloaded.get());
    // Matrices and rectangles are not streamed; they are recomputed from the loaded values, so
    // agreement here shows the reload rebuilt them the same way.
    EXPECT_EQ(shape->AbsoluteMatrix(), main->AbsoluteMatrix());
    EXPECT_EQ(static_cast<TsgVisualObject*>(shape->GetChild(0))->AbsoluteRect(),
              inner->AbsoluteRect());
}

// Scale, skew, rotation centre and the handlers are made on first use: writing and cloning a
// tree leaves them unmade where they were never set (a long list's rows clone styles often),
// and what was set comes through.
TEST_F(Streams, SavingAndCloningMakeNoTransformOrHandlersThatWereNeverSet) {
    TStringStream text{AnsiString(kTree)};
    std::unique_ptr<TsgObject> root(CreateObjectFromStream(nullptr, text));
    ASSERT_NE(root, nullptr);
    auto* main = static_cast<TsgVisualObject*>(root.get());
    auto* inner = static_cast<TsgVisualObject*>(main->GetChild(0));
    const AnsiString saved = TextOf(main);
    std::unique_ptr<TsgObject> clone(main->Clone(nullptr));
    auto* mainClone = static_cast<TsgVisualObject*>(clone.get());
    auto* innerClone = static_cast<TsgVisualObject*>(mainClone->GetChild(0));
    // Main sets no scale, skew or handler, so neither the original nor its clone may have a
    // transform, and Events must still be the shared empty sgNoVisualEvents.
    for (TsgVisualObject* plain : {main, mainClone}) {
        EXPECT_FALSE(plain->HasTransform());
        EXPECT_EQ(&plain->Events(), &sgNoVisualEvents);
    }
    // If the first "Scale" in the text is Inner's Scale.Point line, then Main wrote no Scale block
    // of its own.
    EXPECT_EQ(saved.Pos("Scale"), saved.Pos("Scale.Point = '(2,3)'"));
    EXPECT_EQ(innerClone->Scale()->Point(), (TsgPoint{2, 3}));
    EXPECT_EQ(innerClone->AbsoluteMatrix(), inner->AbsoluteMatrix());
    EXPECT_EQ(mainClone->AbsoluteMatrix(), main->AbsoluteMatrix());
    // Clearing a handler that was never set makes no block either.
    const TPropInfo* onClick = main->ClassInfo().FindProperty("OnClick");
    ASSERT_NE(onClick, nullptr);
    // Sets an empty handler through the published property, the same path a reader uses when it
    // assigns a handler.
    onClick->SetMethod(*main, TMethod{});
    EXPECT_EQ(&main->Events(), &sgNoVisualEvents);
}

// Root's own name is not written ("object TsgObject" opens the text), the child's name is, and
// SaveToStreamNoNames leaves the child's out too; saving and cloning leave the source's names
// untouched.
TEST_F(Streams, SavingKeepsTheSourceNamesAndNoNamesBlanksChildren) {
    TComponent owner(nullptr);
    auto* root = new TsgObject(&owner);
    root->SetName("Root");
    auto* child = new TsgObject(&owner);
    child->SetName("Child");
    root->AddObject(child);
    TStringStream withNames, noNames, binary;
    root->SaveToStream(withNames);
    root->SaveToStreamNoNames(noNames);
    root->SaveToBinStream(binary);
    EXPECT_EQ(root->Name(), AnsiString("Root"));
    EXPECT_EQ(child->Name(), AnsiString("Child"));
    EXPECT_EQ(withNames.DataString().Pos("object TsgObject"), 1);
    EXPECT_GT(withNames.DataString().Pos("Child: TsgObject"), 0);
    EXPECT_EQ(noNames.DataString().Pos("Child"), 0);
    std::unique_ptr<TsgObject> clone(root->Clone(nullptr));
    EXPECT_EQ(root->Name(), AnsiString("Root"));
    EXPECT_TRUE(clone->Name().IsEmpty());
}

// Loading into an existing object keeps the target's own name rather than the text's X. The nested
// Y and Z keep their names and become components that FindComponent on the target reaches.
TEST_F(Streams, LoadIntoAnExistingObjectKeepsItsOwnNameAndTheNestedOnes) {
    TComponent owner(nullptr);
    TsgObject target(&owner);
    target.SetName("Target");
    TStringStream text{AnsiString("object X: TsgObject\n  ResourceName = 'r'\n"
                                  "  object Y: TsgObject\n    object Z: TsgObject\n    end\n"
                                  "  end\nend\n")};
    target.LoadFromStream(text);
    EXPECT_EQ(target.Name(), AnsiString("Target"));
    EXPECT_EQ(target.ResourceName(), UnicodeString(u"r"));
    ASSERT_EQ(target.ChildrenCount(), 1);
    EXPECT_EQ(target.GetChild(0)->Name(), AnsiString("Y"));
    ASSERT_EQ(target.GetChild(0)->ChildrenCount(), 1);
    EXPECT_EQ(target.GetChild(0)->GetChild(0)->Name(), AnsiString("Z"));
    EXPECT_EQ(target.FindComponent("Z"), target.GetChild(0)->GetChild(0));
}

// A zero size must be written out ("Width = 0") rather than omitted, so it survives the load and
// the clone instead of coming back as a default.
TEST_F(Streams, ZeroSizeSurvivesSaveLoadAndClone) {
    TsgVisualObject flat(nullptr);
    flat.SetWidth(0);
    flat.SetHeight(0);
    const AnsiString text = TextOf(&flat);
    EXPECT_GT(text.Pos("Width = 0"), 0) << text.str();
    TStringStream in{text};
    std::unique_ptr<TsgObject> loaded(CreateObjectFromStream(nullptr, in));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Visual()->Width(), 0);
    EXPECT_EQ(loaded->Visual()->Height(), 0);
    std::unique_ptr<TsgObject> clone(flat.Clone(nullptr));
    EXPECT_EQ(clone->Visual()->Width(), 0);
    EXPECT_EQ(clone->Visual()->Height(), 0);
}

// Fills a binary stream of a visual object whose RotateAngle holds a double.
void WriteAngleStream(TStream& binary, double angle) {
    TWriter writer(binary);
    writer.WriteSignature();
    writer.WriteStr("TsgVisualObject");
    writer.WriteStr("");
    // RotateAngle is written as a double, so values outside float range reach the reader intact.
    writer.WritePropName("RotateAngle");
    writer.WriteDouble(angle);
    // A property after the angle shows whether the reader continues past a skipped value.
    writer.WritePropName("ResourceName");
    writer.WriteString(u"after");
    writer.WriteListEnd();
    writer.WriteListEnd();
}

// 1e300 and -1e39 lie beyond float's range of about ±3.4e38, and NaN and infinity are not finite.
// Each one leaves RotateAngle at 0 while ResourceName is still read. 45.5 fits exactly and comes
// through.
TEST_F(Streams, FloatsASinglePropertyCannotHoldAreSkipped) {
    for (double angle : {1e300, -1e39, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(angle);
        TBytesStream binary;
        WriteAngleStream(binary, angle);
        binary.SetPosition(0);
        std::unique_ptr<TsgObject> made(CreateObjectFromBinStream(nullptr, binary));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Visual()->RotateAngle(), 0);
        EXPECT_EQ(made->ResourceName(), UnicodeString(u"after"));
    }
    TBytesStream fine;
    WriteAngleStream(fine, 45.5);
    fine.SetPosition(0);
    std::unique_ptr<TsgObject> made(CreateObjectFromBinStream(nullptr, fine));
    EXPECT_FLOAT_EQ(made->Visual()->RotateAngle(), 45.5f);
}

// The load succeeds either way. Only with DBI_TRACE set to "1" does stderr name the skipped
// property and the skipped class; with it unset, nothing of them is logged.
TEST_F(Streams, TolerantLoadsTraceWhatTheySkipWhenAsked) {
    const char* text = "object X: TsgVisualObject\n  Unknown = 5\n  Height = 7\n"
                       "  object Y: TNoSuchClass\n  end\nend\n";
    for (bool tracing : {false, true}) {
        SCOPED_TRACE(tracing);
        // ScopedEnv sets the variable, or removes it when given nullopt, for the scope of one
        // iteration.
        testsupport::ScopedEnv trace{"DBI_TRACE",
                                     tracing ? std::optional<std::string>("1") : std::nullopt};
        TStringStream in{AnsiString(text)};
        ::testing::internal::CaptureStderr();
        std::unique_ptr<TsgObject> root(CreateObjectFromStream(nullptr, in));
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->Visual()->Height(), 7);
        EXPECT_EQ(log.find("Unknown") != std::string::npos, tracing) << log;
        EXPECT_EQ(log.find("TNoSuchClass") != std::string::npos, tracing) << log;
    }
}

// Publishes the corner and side sets as shapes and rectangles do.
class TsgTestFrame : public TsgVisualObject {
    DBI_PERSISTENT(TsgTestFrame, TsgVisualObject)

    explicit TsgTestFrame(TComponent* AOwner) : TsgVisualObject(AOwner) {}
    TsgCorners Corners() const { return FCorners; }
    void SetCorners(TsgCorners V) { FCorners = V; }
    TsgSides Sides() const { return FSides; }
    void SetSides(TsgSides V) { FSides = V; }

private:
    TsgCorners FCorners = AllCorners;
    TsgSides FSides = AllSides;
};

// Each set is published with its getter, setter, member names and default, so the text holds the
// names of the members present.
DBI_PUBLISH(TsgTestFrame) {
    p.Set("Corners", &TsgTestFrame::Corners, &TsgTestFrame::SetCorners,
          Names(sgCornerNames, std::size(sgCornerNames)), AllCorners);
    p.Set("Sides", &TsgTestFrame::Sides, &TsgTestFrame::SetSides,
          Names(sgSideNames, std::size(sgSideNames)), AllSides);
}

TEST_F(Streams, CornerAndSideSetsAreStreamedByTheirMembersNames) {
    // Registered here rather than in SetUp, because only this test streams the frame.
    RegisterClass(TsgTestFrame::StaticClassInfo());
    TStringStream in{AnsiString("object X: TsgTestFrame\n"
                                "  Corners = [sgCornerTopLeft, sgCornerBottomRight]\n"
                                "  Sides = [sgSideTop, sgSideRight]\nend\n")};
    std::unique_ptr<TsgObject> made(CreateObjectFromStream(nullptr, in));
    ASSERT_NE(made, nullptr);
    auto* frame = static_cast<TsgTestFrame*>(made.get());
    // The set text lists two members, so each property holds their bitwise OR.
    EXPECT_EQ(frame->Corners(), sgCornerTopLeft | sgCornerBottomRight);
    EXPECT_EQ(frame->Sides(), sgSideTop | sgSideRight);
    const AnsiString text = TextOf(frame);
    EXPECT_GT(text.Pos("Corners = [sgCornerTopLeft, sgCornerBottomRight]"), 0) << text.str();
    EXPECT_GT(text.Pos("Sides = [sgSideTop, sgSideRight]"), 0) << text.str();
}

// ObjectTextToBinary converts the text form; LoadFromBinStreamKeepNames then keeps "Button",
// unlike the text loads above, which drop names.
TEST_F(Streams, FormLoadsKeepNames) {
    TComponent form(nullptr);
    TsgObject root(&form);
    TStringStream text{AnsiString("object X: TsgObject\n  object Button: TsgObject\n  end\nend\n")};
    TMemoryStream binary;
    ObjectTextToBinary(text, binary);
    binary.SetPosition(0);
    root.LoadFromBinStreamKeepNames(binary);
    ASSERT_EQ(root.ChildrenCount(), 1);
    EXPECT_EQ(root.GetChild(0)->Name(), AnsiString("Button"));
}

TEST_F(Streams, WithAnOwnerNestedObjectsBecomeComponentsOfThatOwner) {
    TComponent owner(nullptr);
    TStringStream text{AnsiString(kTree)};
    TsgObject* root = CreateObjectFromStream(&owner, text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Owner(), &owner);
    ASSERT_EQ(root->ChildrenCount(), 2);
    EXPECT_EQ(root->GetChild(0)->Owner(), &owner);
    EXPECT_EQ(root->GetChild(1)->Owner(), &owner);
    // The nested text is split again, so the animation inside it is the owner's too.
    EXPECT_EQ(root->GetChild(0)->ChildrenCount(), 1);
    EXPECT_EQ(root->GetChild(0)->GetChild(0)->Owner(), &owner);
    // Four components: root, Inner, Second and Leaf.
    EXPECT_EQ(owner.ComponentCount(), 4);
}

// A chain of objects, each nested in the one before.
std::string Chain(int depth) {
    std::string text;
    for (int i = 0; i <= depth; ++i)
        text += std::string(size_t(i) * 2, ' ') + "object TsgObject\n";
    for (int i = depth; i >= 0; --i)
        text += std::string(size_t(i) * 2, ' ') + "end\n";
    return text;
}

// With an owner, objects nest as deep as the stream reader reads them; a deeper text, or a
// nested object that cannot be read, is refused whole, as the reader refuses it, and nothing of
// it stays with the owner.
TEST_F(Streams, WithAnOwnerTheTreeIsReadWholeOrRefusedWhole) {
    // Ten levels under the reader's limit still load; the owner holds deep + 1 components because
    // the root counts too, and walking first children crosses deep levels.
    const int deep = TReader::MaxDepth - 10;
    TComponent owner(nullptr);
    TStringStream text{AnsiString(Chain(deep))};
    TsgObject* root = CreateObjectFromStream(&owner, text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(owner.ComponentCount(), deep + 1);
    int levels = 0;
    for (TsgObject* o = root; o->ChildrenCount() > 0; o = o->GetChild(0))
        ++levels;
    EXPECT_EQ(levels, deep);

    // The first text exceeds the reader's depth; the second has an empty value for Width three
    // levels down, a nested object that cannot be read.
    const std::string refused[] = {
        Chain(TReader::MaxDepth + 5),
        "object TsgObject\n  object TsgObject\n    object TsgVisualObject\n      Width = \n"
        "    end\n  end\nend\n"};
    for (const std::string& bad : refused) {
        // Each bad text is tried with no owner and with a fresh owner, and a count of zero
        // afterwards shows no partial tree was left with the owner. delete on the null case does
        // nothing.
        for (TComponent* o : {static_cast<TComponent*>(nullptr), new TComponent(nullptr)}) {
            TStringStream badText{AnsiString(bad)};
            EXPECT_EQ(CreateObjectFromStream(o, badText), nullptr) << (o ? "owner" : "none");
            if (o) {
                EXPECT_EQ(o->ComponentCount(), 0);
            }
            delete o;
        }
    }
}

// A parent that counts its repaints: each layout of its children ends in one.
class TsgCountingParent : public TsgVisualObject {
    DBI_PERSISTENT(TsgCountingParent, TsgVisualObject)
    using TsgVisualObject::TsgVisualObject;
    int Repainted = 0;
    // Counts each repaint and then repaints as the base class would, so the layout behaves as
    // before.
    void Repaint() override {
        ++Repainted;
        TsgVisualObject::Repaint();
    }
};

DBI_PUBLISH(TsgCountingParent) {}

// Read with an owner, siblings aligned to their parent are laid out once when all are in, and
// stacked in the order of the text.
TEST_F(Streams, WithAnOwnerAlignedSiblingsAreLaidOutOnce) {
    RegisterClass(TsgCountingParent::StaticClassInfo());
    TComponent owner(nullptr);
    // Builds a 100 by 200 parent with the given number of top-aligned children of height 3; the
    // owner keeps every loaded parent, so they are freed with it.
    auto load = [&](int siblings) {
        std::string text = "object TsgCountingParent\n  Width = 100\n  Height = 200\n";
        for (int i = 0; i < siblings; ++i)
            text += "  object TsgVisualObject\n    Align = vaTop\n    Height = 3\n  end\n";
        TStringStream stream{AnsiString(text + "end\n")};
        return dynamic_cast<TsgCountingParent*>(CreateObjectFromStream(&owner, stream));
    };
    TsgCountingParent* one = load(1);
    TsgCountingParent* many = load(50);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->ChildrenCount(), 50);
    // The test compares against a one-child load rather than a fixed number, since loading itself
    // repaints a number of times that does not depend on the sibling count.
    EXPECT_EQ(many->Repainted, one->Repainted) << "one layout, however many siblings";
    for (int i = 0; i < 50; ++i) {
        TsgVisualObject* child = many->GetChild(i)->Visual();
        // Top alignment stacks the children in text order: child 2 lands at y = 6, and each is
        // stretched to the parent's width of 100.
        EXPECT_EQ(child->Position()->Y(), float(3 * i)) << i;
        EXPECT_EQ(child->Width(), 100.0f) << i;
    }
}

struct BadStream {
    const char* name;
    const char* text;
};

class BadStreams : public Streams, public ::testing::WithParamInterface<BadStream> {};

// ResourceCount before and after checks that a refused load frees what it made, with and without
// an owner.
TEST_P(BadStreams, GiveNullptrAndLeakNothing) {
    const int before = ResourceCount();
    for (TComponent* owner : {static_cast<TComponent*>(nullptr), new TComponent(nullptr)}) {
        TStringStream text{AnsiString(GetParam().text)};
        EXPECT_EQ(CreateObjectFromStream(owner, text), nullptr);
        delete owner;
    }
    EXPECT_EQ(ResourceCount(), before);
}

// Cases: a root class that is not registered, a registered class that is not a scene object, text
// that stops before its end, and bytes that are not a stream at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStreams,
    ::testing::Values(BadStream{"UnknownRoot", "object X: TNoSuchClass\nend\n"},
                      BadStream{"NotAnObject", "object X: TsgBounds\nend\n"},
                      BadStream{"Truncated", "object X: TsgObject\n  Tag = 1\n"},
                      BadStream{"Garbage", "\x01\x02 not a stream"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Streams, UnknownNestedClassesAndPropertiesAreSkipped) {
    TStringStream text{AnsiString("object X: TsgVisualObject\n  Unknown = 5\n  Width = 'wide'\n"
                                  "  Height = 7\n  ResourceName = 'kept'\n"
                                  "  object Y: TNoSuchClass\n    Z = 1\n  end\n"
                                  "  object W: TsgObject\n  end\nend\n")};
    std::unique_ptr<TsgObject> root(CreateObjectFromStream(nullptr, text));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ResourceName(), UnicodeString(u"kept"));
    // 'wide' is a string given for a float. It is skipped, Width keeps the value 50 asserted here,
    // and the later properties are still read.
    EXPECT_FLOAT_EQ(root->Visual()->Width(), 50); // a value of the wrong kind is skipped
    EXPECT_FLOAT_EQ(root->Visual()->Height(), 7);
    // The unregistered Y is skipped along with its property Z; only W remains as a child.
    EXPECT_EQ(root->ChildrenCount(), 1);
}

TEST_F(Streams, BinaryEntryPointAndLoadObject) {
    TsgObject source(nullptr);
    source.SetResourceName(u"bin");
    TMemoryStream binary;
    source.SaveToBinStream(binary);
    binary.SetPosition(0);
    std::unique_ptr<TsgObject> made(CreateObjectFromBinStream(nullptr, binary));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ResourceName(), UnicodeString(u"bin"));
    TMemoryStream junk;
    // A binary signature followed by one stray byte, a stream that starts well and then breaks
    // off; the binary entry point refuses it with nullptr.
    junk.WriteBuffer("TPF0\x05", 5);
    junk.SetPosition(0);
    EXPECT_EQ(CreateObjectFromBinStream(nullptr, junk), nullptr);

    TsgObject target(nullptr);
    TStringStream text{AnsiString("object X: TsgObject\n  BindingName = 'b'\nend\n")};
    // On success LoadObjectFromStream hands back the target itself; on the broken text "object" it
    // gives nullptr.
    EXPECT_EQ(LoadObjectFromStream(&target, text), &target);
    EXPECT_EQ(target.BindingName(), UnicodeString(u"b"));
    TStringStream broken{AnsiString("object")};
    EXPECT_EQ(LoadObjectFromStream(&target, broken), nullptr);
}

// Splitting leaves the root's own properties, including the gradient items' "Offset = 0.5", in the
// root text. It cuts one part for each top-level child, keeps the grandchildren inside their part
// and removes names.
TEST_F(Streams, SplitCutsTopLevelObjectsOnlyAndIgnoresCollectionItems) {
    TStringStream text{AnsiString(kTree)};
    std::unique_ptr<TStringStream> root;
    std::vector<std::unique_ptr<TStringStream>> parts;
    SplitObjectsInStream(text, root, parts);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(parts.size(), 2u);
    const AnsiString rootText = root->DataString();
    EXPECT_GT(rootText.Pos("Offset = 0.5"), 0);
    EXPECT_EQ(rootText.Pos("object TsgTestShape"), 0);
    const AnsiString first = parts[0]->DataString();
    EXPECT_GT(first.Pos("object TsgTestShape"), 0);
    EXPECT_GT(first.Pos("object TsgTestAnimation"), 0); // the nested one stays inside
    EXPECT_EQ(first.Pos("Inner"), 0);                   // names removed
    EXPECT_GT(parts[1]->DataString().Pos("object TsgObject"), 0);
}

TEST_F(Streams, CloneChildFromStreamMovesTheStyleChildrenLocked) {
    TComponent owner(nullptr);
    auto* target = new TsgVisualObject(&owner);
    auto* old = new TsgObject(&owner);
    target->AddObject(old);
    TStringStream text{AnsiString("object X: TsgVisualObject\n  Width = 80\n"
                                  "  object A: TsgVisualObject\n  end\n"
                                  "  object B: TsgObject\n  end\nend\n")};
    // The text's children become the target's children; there are two of them afterwards, the
    // visual one is locked, and neither is stored, so a save of the target leaves them out.
    target->CloneChildFromStream(text);
    ASSERT_EQ(target->ChildrenCount(), 2);
    auto* a = target->GetChild(0)->Visual();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Locked());
    EXPECT_FALSE(a->Stored());
    EXPECT_FALSE(target->GetChild(1)->Stored());
}

} // namespace
