// Text escaped for a terminal: any bytes come out as UTF-8 with no control character but the line
// breaks asked to be kept, and every cut, with the text's backslashes kept or doubled, is what a
// plain reading of the bytes written here says: whole characters and escapes, each counted as
// the characters it is written with, up to the cut, then "..." when the text goes on.
#include "platform/rtl/ControlEscapes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The code point the bytes encode when they are its shortest encoding, no surrogate and no more
// than U+10FFFF; -1 otherwise. Told by encoding the decoded value again.
long CodePoint(std::string_view bytes) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const size_t length = bytes.size();
    unsigned long c = length == 1 ? byte(0) : byte(0) & (0x7FU >> length);
    for (size_t i = 1; i < length; ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return -1;
    std::string again;
    if (c < 0x80) {
        again += char(c);
    } else if (c < 0x800) {
        again += char(0xC0 | (c >> 6));
        again += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        again += char(0xE0 | (c >> 12));
        again += char(0x80 | ((c >> 6) & 0x3F));
        again += char(0x80 | (c & 0x3F));
    } else {
        again += char(0xF0 | (c >> 18));
        again += char(0x80 | ((c >> 12) & 0x3F));
        again += char(0x80 | ((c >> 6) & 0x3F));
        again += char(0x80 | (c & 0x3F));
    }
    return again == bytes ? static_cast<long>(c) : -1;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::string Hex(const char* prefix, unsigned value) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string(prefix) + kDigits[(value >> 4) & 0xF] + kDigits[value & 0xF];
}

// One piece of the text: what is written for it and how many characters it counts as.
struct TPiece {
    std::string shown;
    size_t width;
};

// The text read piece by piece: an escape it holds (\\, \xHH, \u00HH) unless its backslashes
// are doubled, a backslash doubled when they are, the fewest bytes (one to four) that are a
// character, else one byte that begins none, shown \xHH.
std::vector<TPiece> PlainReading(std::string_view text, bool keepLineBreaks, bool doubled) {
    std::vector<TPiece> pieces;
    for (size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (rest[0] == '\\' && doubled) {
            pieces.push_back({"\\\\", 2});
            ++at;
            continue;
        }
        if (rest[0] == '\\') {
            size_t held = 0;
            if (rest.starts_with("\\\\"))
                held = 2;
            else if (rest.size() >= 4 && rest[1] == 'x' && IsHexDigit(rest[2]) &&
                     IsHexDigit(rest[3]))
                held = 4;
            else if (rest.size() >= 6 && rest.starts_with("\\u00") && IsHexDigit(rest[4]) &&
                     IsHexDigit(rest[5]))
                held = 6;
            if (held > 0) {
                pieces.push_back({std::string(rest.substr(0, held)), held});
                at += held;
                continue;
            }
        }
        long c = -1;
        size_t length = 1;
        for (; length <= 4 && length <= rest.size(); ++length)
            if ((c = CodePoint(rest.substr(0, length))) >= 0)
                break;
        if (c < 0) {
            pieces.push_back({Hex("\\x", static_cast<unsigned char>(rest[0])), 4});
            ++at;
            continue;
        }
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (control && !(keepLineBreaks && (c == '\n' || c == '\t'))) {
            const std::string shown = Hex(c <= 0x7F ? "\\x" : "\\u00", static_cast<unsigned>(c));
            pieces.push_back({shown, shown.size()});
        } else {
            pieces.push_back({std::string(rest.substr(0, length)), 1});
        }
        at += length;
    }
    return pieces;
}

// The pieces that fit in `characters`, then "..." when some are left.
std::string Cut(const std::vector<TPiece>& pieces, size_t characters) {
    std::string out;
    size_t counted = 0;
    for (const TPiece& piece : pieces) {
        if (counted + piece.width > characters)
            return out + "...";
        counted += piece.width;
        out += piece.shown;
    }
    return out;
}

// Whether the bytes are UTF-8 with no control character (line feed and tab allowed when kept).
bool IsCleanUtf8(std::string_view s, bool keepLineBreaks) {
    for (size_t at = 0; at < s.size();) {
        long c = -1;
        size_t length = 1;
        for (; length <= 4 && at + length <= s.size(); ++length)
            if ((c = CodePoint(s.substr(at, length))) >= 0)
                break;
        if (c < 0)
            return false;
        if (IsControlCharacter(static_cast<char32_t>(c)) &&
            !(keepLineBreaks && (c == '\n' || c == '\t')))
            return false;
        at += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536)
        return 0;
    // The first byte picks the cut and whether line breaks are kept; the rest is the text.
    const size_t characters = data[0] >> 1;
    const bool keepLineBreaks = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const TBackslashes backslashes : {TBackslashes::Kept, TBackslashes::Doubled}) {
        const std::vector<TPiece> pieces =
            PlainReading(text, keepLineBreaks, backslashes == TBackslashes::Doubled);
        const std::string whole =
            EscapeControls(text, std::string_view::npos, keepLineBreaks, backslashes);
        if (!IsCleanUtf8(whole, keepLineBreaks) || whole != Cut(pieces, std::string_view::npos))
            __builtin_trap();
        if (EscapeControls(text, characters, keepLineBreaks, backslashes) !=
            Cut(pieces, characters))
            __builtin_trap();
    }
    return 0;
}
