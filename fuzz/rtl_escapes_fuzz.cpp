// Text escaped for a terminal: any bytes come out as UTF-8 with no control character but the line
// breaks asked to be kept, and a cut line is the start of the whole one, ending on a whole
// character or escape, then "...".
#include "platform/rtl/ControlEscapes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Whether the bytes are UTF-8 with no control character (line feed and tab allowed when kept),
// told without the function under test: each character is the shortest encoding of a code point
// that is no surrogate and no more than U+10FFFF.
bool IsCleanUtf8(std::string_view s, bool keepLineBreaks) {
    for (size_t at = 0; at < s.size();) {
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
        const unsigned char lead = byte(at);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if ((lead >= 0x80 && lead < 0xC0) || lead > 0xF7 || s.size() - at < length)
            return false;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            if ((byte(at + i) & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (byte(at + i) & 0x3F);
        }
        static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kShortest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
        if (IsControlCharacter(c) && !(keepLineBreaks && (c == '\n' || c == '\t')))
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
    const std::string whole = EscapeControls(text, std::string_view::npos, keepLineBreaks);
    if (!IsCleanUtf8(whole, keepLineBreaks))
        __builtin_trap();
    const std::string cut = EscapeControls(text, characters, keepLineBreaks);
    if (cut == whole)
        return 0;
    const std::string_view kept = std::string_view(cut).substr(0, cut.size() - 3);
    if (!cut.ends_with("...") || !std::string_view(whole).starts_with(kept) ||
        !IsCleanUtf8(kept, keepLineBreaks))
        __builtin_trap();
    // Where the text holds no backslash, each one shown begins an escape made here, which the
    // cut keeps whole.
    if (text.find('\\') == std::string_view::npos) {
        const size_t last = kept.rfind('\\');
        if (last != std::string_view::npos &&
            kept.size() - last < (kept.substr(last + 1).starts_with("x") ? 4u : 6u))
            __builtin_trap();
    }
    return 0;
}
