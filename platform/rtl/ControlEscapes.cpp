#include "platform/rtl/ControlEscapes.h"

std::string EscapeControls(std::string_view text, size_t characters, bool keepLineBreaks) {
    std::string out;
    size_t at = 0;
    for (size_t counted = 0; at < text.size(); ++counted) {
        if (counted == characters)
            return out + "...";
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(at);
        const size_t length = lead < 0x80                    ? 1
                              : lead >= 0xC2 && lead <= 0xDF ? 2
                              : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        bool whole = length > 0 && at + length <= text.size();
        for (size_t i = 1; whole && i < length; ++i)
            whole = (byte(at + i) & 0xC0) == 0x80;
        if (!whole) {
            AppendHexEscape(out, "\\x", lead);
            ++at;
            continue;
        }
        // Only characters of one or two bytes can be control characters.
        const char32_t c = length == 1   ? lead
                           : length == 2 ? ((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F)
                                         : 0x100;
        if (IsControlCharacter(c) && !(keepLineBreaks && (c == '\n' || c == '\t')))
            AppendControlEscape(out, c);
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}
