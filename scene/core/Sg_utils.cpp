/*
 * Collects small helpers the toolkit shares: tokenizers over 1-based strings, lookups for XML-like
 * tags and attributes, fills of 32-bit ARGB pixel buffers, and queries about the running
 * executable and file permissions. Strings are indexed from 1, as Pos and SubString use them, and
 * a Pos result of 0 means not found. Between calls, the only state kept is the random generator
 * behind RandomColor.
 */
#include "scene/core/Sg_utils.h"

#include "platform/rtl/CommandLine.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringUtils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

// Cuts the leading token off s and returns it trimmed. For s "ab,cd" with separators "," the loop
// stops at i 3, skips the comma, and s becomes "cd". A stop character ends the token without being
// consumed, so s then starts with it.
template <class S>
S GetTokenOf(S& s, const S& separators, const S& stop) {
    S token;
    int i = 1;
    for (; i <= s.Length(); ++i) {
        auto c = s[i];
        if (stop.Pos(S(&c, 1)) > 0)
            break;
        if (separators.Pos(S(&c, 1)) > 0) {
            ++i;
            break;
        }
        token += c;
    }
    // When the loop runs off the end, i is Length + 1, so the remaining count is 0 and s becomes
    // empty.
    s = s.SubString(i, s.Length() - i + 1).Trim();
    return token.Trim();
}

// Reads from pos without changing s: pos ends past the token and every separator after it, but on
// a stop character it is left pointing at that character. Unlike GetTokenOf, the token is not
// trimmed.
template <class S>
S SgGetTokenOf(int& pos, const S& s, const S& separators, const S& stop) {
    S token;
    auto in = [](const S& set, decltype(s[1]) c) { return set.Pos(S(&c, 1)) > 0; };
    if (pos < 1)
        pos = 1;
    while (pos <= s.Length() && !in(stop, s[pos]) && !in(separators, s[pos]))
        token += s[pos++];
    while (pos <= s.Length() && in(separators, s[pos]))
        ++pos;
    return token;
}

} // namespace

AnsiString GetToken(AnsiString& S, const AnsiString& Separators, const AnsiString& Stop) {
    return GetTokenOf(S, Separators, Stop);
}

UnicodeString WideGetToken(UnicodeString& S, const UnicodeString& Separators,
                           const UnicodeString& Stop) {
    return GetTokenOf(S, Separators, Stop);
}

AnsiString sgGetToken(int& Pos, const AnsiString& S, const AnsiString& Separators,
                      const AnsiString& Stop) {
    return SgGetTokenOf(Pos, S, Separators, Stop);
}

UnicodeString sgWideGetToken(int& Pos, const UnicodeString& S, const UnicodeString& Separators,
                             const UnicodeString& Stop) {
    return SgGetTokenOf(Pos, S, Separators, Stop);
}

// Replaces everything up to the first colon with "object", so "abc:def" gives "objectdef"; a name
// without a colon is only trimmed.
UnicodeString ClearResObjectName(const UnicodeString& S) {
    int colon = S.Pos(u":");
    if (colon == 0)
        return S.Trim();
    return (UnicodeString(u"object") + S.SubString(colon + 1, S.Length() - colon)).Trim();
}

// Uses the first opening tag and the first closing tag in S; nested or repeated tags are not
// matched up.
UnicodeString GetXmlStr(const UnicodeString& S, const UnicodeString& Tag) {
    UnicodeString open = UnicodeString(u"<") + Tag + u">";
    UnicodeString close = UnicodeString(u"</") + Tag + u">";
    int start = S.Pos(open);
    int end = S.Pos(close);
    if (start == 0 || end == 0)
        return UnicodeString();
    start += open.Length();
    // A closing tag that comes before the opening tag's end, as in "</a><a>", yields an empty
    // result.
    if (end < start)
        return UnicodeString();
    return S.SubString(start, end - start);
}

UnicodeString GetAttrStr(const UnicodeString& S, const UnicodeString& Attr) {
    UnicodeString key = UnicodeString(u" ") + Attr + u"=\"";
    // The attribute name is matched case-insensitively and must follow a space. The value runs up
    // to the next double quote; with no closing quote, the result is empty.
    int at = S.UpperCase().Pos(key.UpperCase());
    if (at == 0)
        return UnicodeString();
    int start = at + key.Length();
    for (int i = start; i <= S.Length(); ++i)
        if (S[i] == u'"')
            return S.SubString(start, i - start);
    return UnicodeString();
}

void SetAttrStr(UnicodeString& S, const UnicodeString& Attr, const UnicodeString& Value) {
    UnicodeString key = UnicodeString(u" ") + Attr + u"=\"";
    // Unlike GetAttrStr, this match is case-sensitive. Without the key or its closing quote, S is
    // left unchanged.
    int at = S.Pos(key);
    if (at == 0)
        return;
    int start = at + key.Length();
    for (int i = start; i <= S.Length(); ++i)
        if (S[i] == u'"') {
            S = S.SubString(1, start - 1) + Value + S.SubString(i, S.Length() - i + 1);
            return;
        }
}

float MaxFloat(float X, float Y) {
    return X > Y ? X : Y;
}

float MinFloat(float X, float Y) {
    return X < Y ? X : Y;
}

TsgColor RandomColor() {
    static std::mt19937 generator{std::random_device{}()};
    // Always opaque; the colour part ranges from 0 to 0xFFFFFE.
    std::uniform_int_distribution<uint32_t> rgb(0, 0xFFFFFE);
    return 0xFF000000u | rgb(generator);
}

void MoveLongword(const uint32_t* Src, uint32_t* Dst, int Count) {
    // memmove, so Src and Dst may overlap; a Count of 0 or below copies nothing.
    if (Count > 0)
        std::memmove(Dst, Src, static_cast<size_t>(Count) * sizeof(uint32_t));
}

void FillLongword(uint32_t* Dst, int Count, uint32_t Value) {
    if (Count > 0)
        std::fill(Dst, Dst + Count, Value);
}

void FillAlpha(uint32_t* Dst, int Count, uint8_t Alpha) {
    // Keeps each pixel's low 24 colour bits and replaces only the top byte.
    for (int i = 0; i < Count; ++i)
        Dst[i] = (Dst[i] & 0x00FFFFFFu) | (uint32_t(Alpha) << 24);
}

void FillLongwordRect(uint32_t* Dst, int W, int H, int X1, int Y1, int X2, int Y2, uint32_t Value) {
    // Negative starts are clipped too: the buffer begins at (0, 0).
    X2 = std::min(X2, W);
    Y2 = std::min(Y2, H);
    // X2 and Y2 are first capped at the buffer size, then the starts are clamped into 0..end. For
    // X1 -5, X2 120 and W 100, the span becomes 0..100. A negative end clamps the start to 0, and
    // the check below returns.
    X1 = std::clamp(X1, 0, std::max(X2, 0));
    Y1 = std::clamp(Y1, 0, std::max(Y2, 0));
    if (X1 >= X2 || Y1 >= Y2)
        return;
    // A whole-screen clear runs every frame: a value of four equal bytes (white, transparent)
    // is one byte fill, of the whole block when the rows are whole.
    const size_t w = static_cast<size_t>(W), span = static_cast<size_t>(X2 - X1);
    uint32_t* first = Dst + static_cast<size_t>(Y1) * w + static_cast<size_t>(X1);
    // For 0xFFFFFFFF, 0xFF * 0x01010101 gives back the value, so this is true; for 0xFF808080 the
    // product is 0x80808080, so it is false.
    const bool byteFill = (Value & 0xFF) * 0x01010101u == Value;
    // Only a span covering full rows makes the rows one contiguous block.
    if (byteFill && span == w) {
        std::memset(first, int(Value & 0xFF), span * static_cast<size_t>(Y2 - Y1) * 4);
        return;
    }
    for (int y = Y1; y < Y2; ++y, first += w)
        if (byteFill)
            std::memset(first, int(Value & 0xFF), span * 4);
        else
            std::fill_n(first, span, Value);
}

// Reverses the order of the Count 16-bit values in place; the bytes inside each value stay as they
// are.
void ReverseBytes(uint16_t* P, int Count) {
    if (Count > 1)
        std::reverse(P, P + Count);
}

// Writes each UTF-16 unit as four hex digits, most significant first: "A" (0x0041) gives "0041".
UnicodeString strToNumber(const UnicodeString& S) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    UnicodeString out;
    for (int i = 1; i <= S.Length(); ++i)
        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(S[i] >> shift) & 15];
    return out;
}

bool IsWin2kUp() {
    return true; // every platform the toolkit runs on has the services of that generation
}

UnicodeString ExeName() {
    return ExecutableFileName();
}

UnicodeString ExePath() {
    return IncludeTrailingPathDelimiter(ExtractFilePath(ExecutableFileName()));
}

UnicodeString ExeFileName() {
    UnicodeString name = ExecutableFileName();
    // With no slash or backslash, at is 0 and the whole name is kept.
    int at = name.LastDelimiter(u"/\\");
    UnicodeString file = name.SubString(at + 1, name.Length() - at);
    // Keeps at most the first 1000 characters.
    return file.SubString(1, 1000);
}

UnicodeString FileNameWithOutExt(const UnicodeString& S) {
    // Cuts at the last '.' in S; a name with no dot is returned unchanged.
    int dot = S.LastDelimiter(u".");
    return dot == 0 ? S : S.SubString(1, dot - 1);
}

UnicodeString ExeNameWithOutExt() {
    return FileNameWithOutExt(ExeName());
}

bool IsFileReadOnly(const UnicodeString& FileName) {
    // A name that does not exist is replaced by the executable's own path.
    UnicodeString name = FileExists(FileName) ? FileName : ExeName();
    std::error_code error;
    auto status = std::filesystem::status(NativePath(name), error);
    // An error reading the status counts as not read-only.
    if (error)
        return false;
    // Read-only means only that the owner's write bit is clear; other permission bits are not
    // looked at.
    return (status.permissions() & std::filesystem::perms::owner_write) ==
           std::filesystem::perms::none;
}
