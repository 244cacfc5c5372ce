// Float, rectangle and point texts: fixed '.' separator whatever the locale.
#include "scene/core/Sg_scene.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/MemoryStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <vector>

namespace {

TEST(FloatText, FormatsWithThreeDecimalsOnlyForFractions) {
    struct {
        float value;
        const char* text;
    } cases[] = {{2, "2"},           {0.0001f, "0.000"}, {-1.5f, "-1.500"}, {1.5f, "1.500"},
                 {-0.25f, "-0.250"}, {12, "12"},         {-0.0f, "0"},      {16777216, "16777216"}};
    FormatSettings().DecimalSeparator = u',';
    for (const auto& c : cases)
        EXPECT_EQ(sgFloatToStr(c.value).ToUtf8(), c.text) << c.value;
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    FormatSettings().DecimalSeparator = u'.';
}

TEST(FloatText, ReadsCommaOrPointAndRejectsTheRest) {
    EXPECT_FLOAT_EQ(sgStrToFloat(u"1,5"), 1.5f);
    EXPECT_FLOAT_EQ(sgStrToFloat(u" -2.25 "), -2.25f);
    EXPECT_THROW(sgStrToFloat(u"abc"), EConvertError);
    EXPECT_THROW(sgStrToFloat(u""), EConvertError);
    EXPECT_FLOAT_EQ(sgStrToFloatDef(u"x", 7), 7);
    EXPECT_FLOAT_EQ(sgStrToFloatDef(u"3", 7), 3);
}

TEST(RectText, RoundTripAndMalformedInput) {
    EXPECT_EQ(sgRectToString({0, 0, 10.5f, 20}).str(), "(0,0,10.500,20)");
    EXPECT_EQ(sgPointToString({-1, 2.25f}).str(), "(-1,2.250)");
    EXPECT_EQ(sgStringToRect("(1,2,3,4)"), (TsgRect{1, 2, 3, 4}));
    EXPECT_EQ(sgStringToRect(" ( 1 , 2.5 , 3,4 ) "), (TsgRect{1, 2.5f, 3, 4}));
    EXPECT_EQ(sgStringToRect("(1,2,3)"), NullRect);
    EXPECT_EQ(sgStringToRect("1,2,3,4"), NullRect);
    EXPECT_EQ(sgStringToRect("(1,x,3,4)"), NullRect);
    EXPECT_EQ(sgStringToPoint("(5,6)"), (TsgPoint{5, 6}));
    EXPECT_EQ(sgStringToPoint("(5)"), (TsgPoint{}));
    // Beyond single precision is refused as malformed, not turned into infinity.
    EXPECT_EQ(sgStringToRect("(1,2,3,1e39)"), NullRect);
    EXPECT_EQ(sgStringToRect("(-1e300,2,3,4)"), NullRect);
    EXPECT_EQ(sgStringToPoint("(1e39,0)"), (TsgPoint{}));
    EXPECT_THROW(sgStrToFloat(u"4e38"), EConvertError);
    EXPECT_FLOAT_EQ(sgStrToFloat(u"3e38"), 3e38f);
    TsgRect r{-3.25f, 0.5f, 1e6f, 7};
    EXPECT_EQ(sgStringToRect(sgRectToString(r)), r);
}

// What a stream holds as a point or a rectangle is read whole or refused, a number that is not
// finite as one that is malformed; the lenient readers give zero for the same texts.
TEST(RectText, TheStrictReadersRefuseWhatIsNotFinite) {
    EXPECT_EQ(sgCheckedStringToPoint("(5,-6.5)"), (TsgPoint{5, -6.5f}));
    EXPECT_EQ(sgCheckedStringToRect("(1,2,3,4)"), (TsgRect{1, 2, 3, 4}));
    for (const char* point :
         {"(NaN,inf)", "(nan,0)", "(0,INF)", "(-inf,1)", "(1e39,0)", "(5)", "(x,1)", ""}) {
        EXPECT_EQ(sgStringToPoint(point), (TsgPoint{})) << point;
        try {
            sgCheckedStringToPoint(point);
            ADD_FAILURE() << point << " read as a point";
        } catch (const EConvertError& e) {
            EXPECT_EQ(AnsiString(e.Message()), AnsiString("'") + point + "' is not a valid point");
        }
    }
    for (const char* rect : {"(0,nan,0,0)", "(0,0,inf,0)", "(1,2,3)"}) {
        EXPECT_EQ(sgStringToRect(rect), NullRect) << rect;
        EXPECT_THROW(sgCheckedStringToRect(rect), EConvertError) << rect;
    }
}

// A stream naming a point or a rectangle that is not finite is refused with the reader's reason,
// naming the object and the property, as a width that is not finite is; a load that goes on
// past what it cannot read keeps the default.
TEST(RectText, AStreamPointThatIsNotFiniteIsRefusedAsAWidthIs) {
    RegisterSgSceneUnit();
    const struct {
        const char* Line;
        const char* Reason;
    } cases[] = {
        {"Position.Point = '(NaN,inf)'",
         "Error reading TsgVisualObject.Position.Point: '(NaN,inf)' is not a valid point"},
        {"Padding.Rect = '(0,nan,0,0)'",
         "Error reading TsgVisualObject.Padding.Rect: '(0,nan,0,0)' is not a valid rectangle"},
        {"Width = NaN", "Error reading TsgVisualObject.Width: Invalid property value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        TStringStream text{AnsiString("object TsgVisualObject\n  Position.Point = '(3,4)'\n  ") +
                           c.Line + "\nend\n"};
        TMemoryStream binary;
        ObjectTextToBinary(text, binary);
        binary.SetPosition(0);
        try {
            TReader reader(binary);
            std::unique_ptr<TComponent> read(reader.ReadRootComponent(nullptr));
            ADD_FAILURE() << "read whole";
        } catch (const EReadError& e) {
            EXPECT_EQ(AnsiString(e.Message()), AnsiString(c.Reason));
        }
        binary.SetPosition(0);
        TReader lenient(binary);
        std::vector<AnsiString> skipped;
        lenient.OnError = [&](TReader&, const AnsiString& message, bool& handled) {
            skipped.push_back(message);
            handled = true;
        };
        std::unique_ptr<TComponent> read(lenient.ReadRootComponent(nullptr));
        EXPECT_EQ(skipped, std::vector<AnsiString>{AnsiString(c.Reason)});
        auto* visual = dynamic_cast<TsgVisualObject*>(read.get());
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->Position()->Point(), (TsgPoint{3, 4}));
    }
}

} // namespace
