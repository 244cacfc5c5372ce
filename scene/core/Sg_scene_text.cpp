/*
 * Converts floats, rectangles and points to and from the text of component streams, with the
 * decimal separator held at '.' for the length of each call. The checked readers raise
 * EConvertError naming the whole text, and the plain readers turn that error into a zero result.
 */
#include "scene/core/Sg_scene_text.h"

#include "scene/core/Sg_utils.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringUtils.h"

#include <charconv>
#include <cmath>
#include <string>

UnicodeString sgFloatToStr(float X) {
    DecimalSeparatorScope separator(u'.');
    double value = X;
    char buf[512];
    // to_chars never looks at the C locale, so no setlocale can bring a ',' in.
    bool fraction = value != std::trunc(value);
    auto result =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, fraction ? 3 : 0);
    std::string text(buf, result.ptr);
    // Only a negative zero prints as "-0" here, since any other value that rounds to zero has a
    // fraction and prints as "-0.000". It is written as "0".
    if (text == "-0")
        text = "0";
    return UnicodeString(text);
}

float sgStrToFloat(const UnicodeString& Text) {
    DecimalSeparatorScope separator(u'.');
    // Commas become points first, so "1,5" and "1.5" both read as 1.5.
    const float value =
        static_cast<float>(StrToFloat(StringReplace(Text, u",", u".", rfReplaceAll)));
    // A number beyond single precision would come back as infinity.
    if (!std::isfinite(value))
        throw EConvertError(AnsiString("'") + AnsiString(Text) +
                            "' is not a valid floating point value");
    return value;
}

float sgStrToFloatDef(const UnicodeString& Text, float Default) {
    // Only EConvertError becomes Default; any other exception passes on to the caller.
    try {
        return sgStrToFloat(Text);
    } catch (const EConvertError&) {
        return Default;
    }
}

AnsiString sgRectToString(const TsgRect& R) {
    return AnsiString("(") + AnsiString(sgFloatToStr(R.Left)) + "," +
           AnsiString(sgFloatToStr(R.Top)) + "," + AnsiString(sgFloatToStr(R.Right)) + "," +
           AnsiString(sgFloatToStr(R.Bottom)) + ")";
}

AnsiString sgPointToString(const TsgPoint& P) {
    return AnsiString("(") + AnsiString(sgFloatToStr(P.X)) + "," + AnsiString(sgFloatToStr(P.Y)) +
           ")";
}

namespace {

// Reads count numbers after the discarded leading token; raises EConvertError, naming the whole
// text as a What, on any number missing, malformed or not finite.
void ReadNumbers(const AnsiString& Text, float* out, int count, const char* What) {
    AnsiString text = Text;
    try {
        GetToken(text, ",()");
        for (int i = 0; i < count; ++i)
            out[i] = sgStrToFloat(UnicodeString(GetToken(text, ",()")));
    } catch (const EConvertError&) {
        // The error names the whole text, not the one number that failed.
        throw EConvertError(AnsiString("'") + Text + "' is not a valid " + What);
    }
}

} // namespace

TsgRect sgCheckedStringToRect(const AnsiString& Text) {
    float v[4];
    ReadNumbers(Text, v, 4, "rectangle");
    // The four numbers are taken in the order Left, Top, Right, Bottom.
    return {v[0], v[1], v[2], v[3]};
}

TsgPoint sgCheckedStringToPoint(const AnsiString& Text) {
    float v[2];
    ReadNumbers(Text, v, 2, "point");
    return {v[0], v[1]};
}

TsgRect sgStringToRect(const AnsiString& Text) {
    try {
        return sgCheckedStringToRect(Text);
    } catch (const EConvertError&) {
        return NullRect;
    }
}

TsgPoint sgStringToPoint(const AnsiString& Text) {
    try {
        return sgCheckedStringToPoint(Text);
    } catch (const EConvertError&) {
        return {};
    }
}
