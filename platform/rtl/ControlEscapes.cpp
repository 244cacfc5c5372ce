#include "platform/rtl/ControlEscapes.h"

namespace {

// The length of the UTF-8 character that begins at `at`, or 0 when the byte there begins none:
// a byte that cannot lead, a sequence cut short, an overlong form, a surrogate (U+D800 to
// U+DFFF) or a value past U+10FFFF.
size_t Utf8CharacterLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    // The second byte's range shuts out the overlong forms (after E0 and F0), the surrogates
    // (after ED) and what lies past U+10FFFF (after F4); C0, C1 and F5 to FF lead nothing.
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

std::string EscapeControls(std::string_view text, size_t characters, bool keepLineBreaks,
                           TBackslashes backslashes) {
    std::string out;
    size_t counted = 0;
    // Appends what one piece of the text is shown as, counted as `width` characters; false when
    // it does not fit in what is left.
    const auto add = [&](std::string_view shown, size_t width) {
        if (characters - counted < width)
            return false;
        counted += width;
        out.append(shown);
        return true;
    };
    std::string escape;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '\\' && backslashes == TBackslashes::Doubled) {
            if (!add("\\\\", 2))
                return out + "...";
            ++at;
            continue;
        }
        if (const size_t held = EscapeLengthAt(text, at); held > 0) {
            if (!add(text.substr(at, held), held))
                return out + "...";
            at += held;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const size_t length = Utf8CharacterLength(text, at);
        escape.clear();
        if (length == 0) {
            AppendHexEscape(escape, "\\x", lead);
        } else {
            // Only characters of one or two bytes can be control characters.
            const char32_t c = length == 1   ? lead
                               : length == 2 ? ((lead & 0x1F) << 6) | (text[at + 1] & 0x3F)
                                             : 0x100;
            if (IsControlCharacter(c) && !(keepLineBreaks && (c == '\n' || c == '\t')))
                AppendControlEscape(escape, c);
        }
        const bool escaped = !escape.empty();
        if (!add(escaped ? std::string_view(escape) : text.substr(at, length),
                 escaped ? escape.size() : 1))
            return out + "...";
        at += length > 0 ? length : 1;
    }
    return out;
}
