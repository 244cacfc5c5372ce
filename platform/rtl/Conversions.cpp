/*
 * Converts between UnicodeString text and integers or doubles, with the platform's names and error
 * messages. Integer text passes first through ParseInteger, which yields a sign and a 64-bit
 * magnitude, and then through TryParse, which fits that into the target type; the throwing forms
 * raise EConvertError through RaiseNotInteger, and the Def forms return the caller's default.
 * FloatToStr has snprintf print fifteen significant digits and then rebuilds them as plain or E
 * notation. TryStrToFloat checks a strict decimal grammar itself before handing the text to
 * from_chars. Round and Trunc turn doubles into int64_t and raise EInvalidOp when the value does
 * not fit.
 */
#include "platform/rtl/Conversions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Every code unit up to and including the space counts as blank, controls too; only TryStrToFloat
// trims with it.
bool IsBlankChar(char16_t c) {
    return c <= u' ';
}

// Parses an integer text into a magnitude and sign; false for anything malformed or a
// magnitude beyond 2^64-1.
bool ParseInteger(const std::u16string& s, bool& negative, uint64_t& magnitude) {
    // Leading spaces are skipped; anything after the digits, blanks included, makes the text
    // invalid, as with the platform's conversion ("12 " is no number).
    size_t i = 0, end = s.size();
    // Only U+0020 is skipped, so an integer text that starts with a tab is invalid.
    while (i < end && s[i] == u' ')
        ++i;
    negative = false;
    if (i < end && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // A "$" or "0x"/"0X" after the sign picks hexadecimal, so "-$10" parses to a magnitude of 16
    // with negative set.
    unsigned base = 10;
    if (i < end && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < end && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it ("", "-", "$", "0x"), fails here.
    if (i >= end)
        return false;
    magnitude = 0;
    for (; i < end; ++i) {
        const int value = HexDigitValue(s[i]);
        if (value < 0 || value >= static_cast<int>(base))
            return false;
        const auto digit = static_cast<unsigned>(value);
        // This tests magnitude*base+digit > max without overflowing. For example, with base 10 and
        // magnitude 1844674407370955161, digit 5 passes because (max-5)/10 is 1844674407370955161,
        // and the result is exactly 2^64-1; digit 6 fails because (max-6)/10 is
        // 1844674407370955160.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    return true;
}

template <typename T>
bool TryParse(const UnicodeString& text, T& value) {
    bool negative;
    uint64_t magnitude;
    if (!ParseInteger(text.str(), negative, magnitude))
        return false;
    // For int this is 2147483647; a negative number may be one larger in magnitude.
    const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (!negative) {
        if (magnitude > maxPositive) {
            // Hexadecimal texts may spell a negative number in two's complement ("$FFFFFFFF").
            return false;
        }
        value = static_cast<T>(magnitude);
        return true;
    }
    if (magnitude > maxPositive + 1)
        return false;
    // The minimum is assigned directly, because negating a magnitude of 2147483648 after casting
    // it to int would overflow.
    value =
        magnitude == maxPositive + 1 ? std::numeric_limits<T>::min() : -static_cast<T>(magnitude);
    return true;
}

[[noreturn]] void RaiseNotInteger(const UnicodeString& text) {
    throw EConvertError(UnicodeString(u"'") + text +
                        UnicodeString(u"' is not a valid integer value"));
}

} // namespace

UnicodeString IntToStr(int64_t value) {
    return UnicodeString(std::to_string(value));
}

UnicodeString UIntToStr(uint64_t value) {
    return UnicodeString(std::to_string(value));
}

// The width is clamped to 0..16 and acts only as a minimum with zero padding, so IntToHex(255, 1)
// gives "FF" and IntToHex(255, 4) gives "00FF".
UnicodeString IntToHex(uint64_t value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llX", digits < 0 ? 0 : (digits > 16 ? 16 : digits),
                  static_cast<unsigned long long>(value));
    return UnicodeString(buffer);
}

bool TryStrToInt(const UnicodeString& text, int& value) {
    return TryParse(text, value);
}

bool TryStrToInt64(const UnicodeString& text, int64_t& value) {
    return TryParse(text, value);
}

int StrToInt(const UnicodeString& text) {
    int value;
    if (!TryParse(text, value))
        RaiseNotInteger(text);
    return value;
}

int64_t StrToInt64(const UnicodeString& text) {
    int64_t value;
    if (!TryParse(text, value))
        RaiseNotInteger(text);
    return value;
}

// Malformed, out-of-range and empty texts all yield the default; nothing is raised.
int StrToIntDef(const UnicodeString& text, int defaultValue) {
    int value;
    return TryParse(text, value) ? value : defaultValue;
}

int64_t StrToInt64Def(const UnicodeString& text, int64_t defaultValue) {
    int64_t value;
    return TryParse(text, value) ? value : defaultValue;
}

UnicodeString FloatToStr(double value) {
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    // -0.0 also compares equal to zero, so it prints "0" rather than "-0".
    if (value == 0)
        return u"0";
    // Fifteen significant digits, as the platform's general format gives them.
    char buffer[64];
    // One digit before the point and fourteen after, rounded by snprintf: 1234.5 becomes
    // "1.23450000000000e+03", which gives exponent 3 and, once the trailing zeros are trimmed, the
    // digits "12345".
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string text(buffer);
    size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string mantissa = text.substr(0, e);
    bool negative = mantissa[0] == '-';
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    // E notation starts at 1e15 ("1E15") and below 1e-5: 0.00001 has exponent -5 and prints
    // "0.00001", while 1.5e-6 prints "1.5E-6".
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent < 0) {
        // Exponent -2 with digits "15" gives one padding zero: "0.015".
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        size_t integerDigits = static_cast<size_t>(exponent) + 1;
        // Exponent 3 gives four integer digits: "12" becomes "1200", and "12345" splits into
        // "1234.5".
        if (digits.size() <= integerDigits) {
            out += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
        }
    }
    return UnicodeString(out);
}

// Unlike the integer parser, blanks are trimmed at both ends, so " 1.5 " is accepted.
bool TryStrToFloat(const UnicodeString& text, double& value) {
    const std::u16string& s = text.str();
    size_t i = 0, end = s.size();
    while (i < end && IsBlankChar(s[i]))
        ++i;
    while (end > i && IsBlankChar(s[end - 1]))
        --end;
    // Only the plain decimal grammar; from_chars would also take "inf", "nan" and hex floats.
    std::string ascii;
    size_t k = i;
    if (k < end && (s[k] == u'+' || s[k] == u'-'))
        ascii += static_cast<char>(s[k++]);
    // Digits on both sides of the point count together, so "5." and ".5" pass but "." alone fails.
    size_t mantissaDigits = 0;
    while (k < end && s[k] >= u'0' && s[k] <= u'9') {
        ascii += static_cast<char>(s[k++]);
        ++mantissaDigits;
    }
    if (k < end && s[k] == u'.') {
        ascii += '.';
        ++k;
        while (k < end && s[k] >= u'0' && s[k] <= u'9') {
            ascii += static_cast<char>(s[k++]);
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (k < end && (s[k] == u'e' || s[k] == u'E')) {
        ascii += 'e';
        ++k;
        if (k < end && (s[k] == u'+' || s[k] == u'-'))
            ascii += static_cast<char>(s[k++]);
        size_t exponentDigits = 0;
        while (k < end && s[k] >= u'0' && s[k] <= u'9') {
            ascii += static_cast<char>(s[k++]);
            ++exponentDigits;
        }
        // An exponent marker needs a digit after it: "1e" and "1e+" fail.
        if (exponentDigits == 0)
            return false;
    }
    // Anything the grammar did not consume fails the whole text, such as "1,5", "0x10" or "1.5f".
    if (k != end)
        return false;
    const char* first = ascii.data();
    // from_chars does not take a leading plus, so the sign is stepped over.
    if (*first == '+')
        ++first;
    double parsed = 0;
    auto [ptr, ec] = std::from_chars(first, ascii.data() + ascii.size(), parsed);
    if (ptr != ascii.data() + ascii.size())
        return false;
    if (ec == std::errc::result_out_of_range) {
        // Overflow is no number; underflow is a zero of the right sign.
        bool negative = ascii[0] == '-';
        size_t ePos = ascii.find('e');
        // The decision looks for a minus after the 'e': "1e-400" gives 0.0, "-1e-400" gives -0.0,
        // and both "1e400" and "-1e400" fail.
        if (ePos == std::string::npos || ascii.find('-', ePos) == std::string::npos)
            return false;
        value = negative ? -0.0 : 0.0;
        return true;
    }
    if (ec != std::errc())
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const UnicodeString& text) {
    double value;
    if (!TryStrToFloat(text, value))
        throw EConvertError(UnicodeString(u"'") + text +
                            UnicodeString(u"' is not a valid floating point value"));
    return value;
}

double StrToFloatDef(const UnicodeString& text, double defaultValue) {
    double value;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

namespace {

// The negated comparison also sends NaN to the raise, since every comparison with NaN is false.
double CheckedForInteger(double value) {
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    if (!(value > -9223372036854775808.0 - 1024.0 && value < 9223372036854775808.0))
        throw EInvalidOp(u"Invalid floating point operation");
    return value;
}

} // namespace

int64_t Round(double value) {
    // nearbyint follows the current rounding mode, which the program never leaves
    // round-to-nearest-even; rint/nearbyint both give halves to even in that mode.
    double rounded = std::nearbyint(value);
    if (rounded < -9223372036854775808.0)
        throw EInvalidOp(u"Invalid floating point operation");
    return static_cast<int64_t>(CheckedForInteger(rounded));
}

int64_t Trunc(double value) {
    // trunc rounds toward zero, so -1.9 becomes -1 and 1.9 becomes 1.
    double truncated = std::trunc(value);
    if (truncated < -9223372036854775808.0)
        throw EInvalidOp(u"Invalid floating point operation");
    return static_cast<int64_t>(CheckedForInteger(truncated));
}
