// Constructor values against declared defaults: a new object has the constructor's value, an
// object read from a stream that leaves the property out has the declared default, and a written
// object reads back as it was. Also: the sheet's styles that embed these classes load complete.
#include "DefaultSheetControls.h"

#include "platform/classes/Reader.h"
#include "platform/classes/TypInfo.h"

#include <memory>

namespace {

// One property of one registered class, with the value a freshly constructed object holds and the
// value an object read from a stream that omits the property ends up with.
struct DefaultCase {
    const char* Class;
    const char* Property;
    double Constructed;
    double Declared;
};

// For the bars and the splitter, the two values differ. For example, a TsgScrollBar is built with
// Max 100 but reads back as 0 from a stream without Max. Both track classes give 100 either way.
const DefaultCase kDefaults[] = {
    {"TsgProgressBar", "Max", 100, 0},     {"TsgProgressBar", "Min", 0, 0},
    {"TsgProgressBar", "Value", 0, 0},     {"TsgScrollBar", "Max", 100, 0},
    {"TsgScrollBar", "SmallChange", 1, 0}, {"TsgScrollBar", "ViewportSize", 0, 0},
    {"TsgSmallScrollBar", "Max", 100, 0},  {"TsgSplitter", "MinSize", 20, 0},
    {"TsgSplitter", "MaxSize", 0, 0},      {"TsgTrack", "Max", 100, 100},
    {"TsgTrackBar", "Max", 100, 100},
};

// Finds the property by name in the object's class info and reads it as a float. A missing
// property records a failure and returns -1, so the caller's comparison also fails instead of
// dereferencing null.
double FloatOf(TPersistent& o, const char* name) {
    const TPropInfo* prop = o.ClassInfo().FindProperty(name);
    EXPECT_NE(prop, nullptr) << name;
    return prop ? prop->GetFloat(o) : -1;
}

// Parses object text such as "object TsgSplitter\nend\n" into a new object with no owner. The
// caller owns the result.
std::unique_ptr<TsgObject> FromText(const std::string& text) {
    TStringStream stream{AnsiString(text)};
    return std::unique_ptr<TsgObject>(CreateObjectFromStream(nullptr, stream));
}

// Writes the object in binary form and reads it back as a new object. The stream is rewound first,
// because otherwise reading would begin where writing ended.
std::unique_ptr<TsgObject> RoundTrip(TsgObject& o) {
    TMemoryStream binary;
    o.SaveToBinStream(binary);
    binary.SetPosition(0);
    return std::unique_ptr<TsgObject>(CreateObjectFromBinStream(nullptr, binary));
}

} // namespace

TEST(BarDefaults, NewObjectsHaveTheConstructorsValueStreamedOnesTheDeclaredDefault) {
    rangetest::RegisterAll();
    // Each case checks three objects in turn: one built by its class, one read from text naming
    // only the class, and the built one after a binary round trip.
    for (const DefaultCase& c : kDefaults) {
        SCOPED_TRACE(std::string(c.Class) + "." + c.Property);
        const TClassInfo* info = GetClass(c.Class);
        ASSERT_NE(info, nullptr);
        std::unique_ptr<TComponent> made(info->CreateComponent(nullptr));
        EXPECT_EQ(FloatOf(*made, c.Property), c.Constructed);

        // Tracks declare no default for their range, so a stream always carries it; the others
        // leave a value equal to the declared default out.
        auto streamed = FromText(std::string("object ") + c.Class + "\nend\n");
        ASSERT_NE(streamed, nullptr);
        EXPECT_EQ(FloatOf(*streamed, c.Property), c.Declared);

        // The constructed value, such as Max 100 for a scroll bar, differs from the declared
        // default, so it must be written and come back unchanged.
        auto back = RoundTrip(static_cast<TsgObject&>(*made));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(FloatOf(*back, c.Property), c.Constructed);
    }
}

TEST(BarDefaults, AValueEqualToTheDeclaredDefaultSurvivesARoundTrip) {
    rangetest::RegisterAll();
    TsgProgressBar bar(nullptr);
    // Zero equals the declared default. The object made on reading starts at the constructor's
    // 100, so only a stream that carries the 0 gives the expected result.
    bar.SetMax(0);
    EXPECT_EQ(static_cast<TsgProgressBar*>(RoundTrip(bar).get())->Max(), 0.0f);
    TsgScrollBar scroll(nullptr);
    scroll.SetSmallChange(0);
    scroll.SetMax(0);
    auto back = RoundTrip(scroll);
    EXPECT_EQ(static_cast<TsgScrollBar*>(back.get())->SmallChange(), 0.0f);
    EXPECT_EQ(static_cast<TsgScrollBar*>(back.get())->Max(), 0.0f);
    TsgSplitter splitter(nullptr);
    splitter.SetMinSize(0);
    EXPECT_EQ(static_cast<TsgSplitter*>(RoundTrip(splitter).get())->MinSize(), 0.0f);
}

TEST(BarDefaults, SizesAndFlagsAtConstruction) {
    rangetest::RegisterAll();
    struct SizeCase {
        const char* Class;
        float W, H;
        bool CanFocused, AutoCapture;
    };
    const SizeCase cases[] = {
        {"TsgProgressBar", 100, 20, false, false}, {"TsgTrack", 100, 15, false, false},
        {"TsgTrackBar", 100, 15, true, false},     {"TsgThumb", 50, 50, false, true},
        {"TsgScrollBar", 150, 18, false, false},   {"TsgSmallScrollBar", 150, 8, false, false},
        {"TsgSplitter", 5, 50, false, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.Class);
        std::unique_ptr<TComponent> made(GetClass(c.Class)->CreateComponent(nullptr));
        auto* v = dynamic_cast<TsgVisualObject*>(made.get());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Width(), c.W);
        EXPECT_EQ(v->Height(), c.H);
        EXPECT_EQ(v->CanFocused(), c.CanFocused);
        EXPECT_EQ(v->AutoCapture(), c.AutoCapture);
    }
    // The splitter's cursor follows its alignment: -14 for vaLeft and vaMostTop, -15 for vaTop.
    TsgSplitter splitter(nullptr);
    EXPECT_EQ(splitter.Align(), vaLeft);
    EXPECT_EQ(splitter.Cursor(), -14);
    splitter.SetAlign(vaTop);
    EXPECT_EQ(splitter.Cursor(), -15);
    splitter.SetAlign(vaMostTop);
    EXPECT_EQ(splitter.Cursor(), -14);
}

TEST(BarDefaults, RegisteredUnderControlsAndTheThumbByNameOnly) {
    rangetest::RegisterAll();
    ASSERT_NE(ObjectList, nullptr);
    std::vector<std::string> controls;
    bool thumbOffered = false;
    // ObjectList pairs a category string with each class info. TsgThumb must appear under no
    // category, yet GetClass still finds it by name.
    for (int i = 0; i < ObjectList->Count(); ++i) {
        const auto* info = static_cast<const TClassInfo*>(ObjectList->Objects(i));
        if (info->ClassName() == "TsgThumb")
            thumbOffered = true;
        if (ObjectList->Strings(i) == UnicodeString(u"Controls"))
            controls.push_back(info->ClassName().c_str());
    }
    EXPECT_FALSE(thumbOffered);
    EXPECT_NE(GetClass("TsgThumb"), nullptr);
    for (const char* name : {"TsgProgressBar", "TsgTrack", "TsgScrollBar", "TsgSmallScrollBar",
                             "TsgTrackBar", "TsgSplitter"})
        EXPECT_NE(std::find(controls.begin(), controls.end(), name), controls.end()) << name;
}

// The sheet may still lack classes other helpers build; none of these may be missing.
TEST(BarDefaults, TheSheetsStylesEmbeddingTheseClassesLoadComplete) {
    rangetest::RegisterAll();
    const std::string bytes = testsupport::ReadFile(rangetest::BuiltSheet());
    ASSERT_FALSE(bytes.empty());
    TCustomMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    TsgBackground root(nullptr);
    std::vector<std::string> missing;
    TReader reader(stream);
    // Every component read is given an empty name.
    reader.OnSetName = [](TReader&, TComponent*, AnsiString& name) { name = AnsiString(); };
    // Errors are collected and marked handled, so reading continues past classes this build lacks.
    // The test then only checks that none of the listed classes caused one.
    reader.OnError = [&missing](TReader&, const AnsiString& message, bool& handled) {
        missing.push_back(message.c_str());
        handled = true;
    };
    reader.ReadRootComponent(&root);
    for (const std::string& m : missing)
        for (const char* name : {"TsgProgressBar", "TsgThumb", "TsgTrack ", "TsgTrackBar",
                                 "TsgScrollBar", "TsgSmallScrollBar", "TsgSplitter"})
            EXPECT_EQ(m.find(std::string("Class ") + name), std::string::npos) << m;
    for (const char* style : {"progressbarstyle", "trackstyle", "trackbarstyle", "scrollbarstyle",
                              "smallscrollbarstyle", "splitterstyle", "hudscrollbarstyle"}) {
        SCOPED_TRACE(style);
        TsgObject* s = root.FindResource(style);
        ASSERT_NE(s, nullptr);
    }
    // The scroll bar style must hold both its horizontal and vertical tracks as TsgCustomTrack,
    // and the track bar style's thumb must be a TsgThumb. The loop above has already asserted that
    // both styles exist.
    auto* sb = root.FindResource("scrollbarstyle");
    EXPECT_NE(dynamic_cast<TsgCustomTrack*>(sb->FindResource("htrack")), nullptr);
    EXPECT_NE(dynamic_cast<TsgCustomTrack*>(sb->FindResource("vtrack")), nullptr);
    EXPECT_NE(dynamic_cast<TsgThumb*>(root.FindResource("trackbarstyle")->FindResource("thumb")),
              nullptr);
}
