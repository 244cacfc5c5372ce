// Text written where a terminal may read it, made so that it cannot steer the terminal.
//
// A terminal takes a control character (below U+0020, U+007F to U+009F) as a command: ESC starts
// the sequences that clear its screen or set its title, and U+009B is one such start on its own.
// Text that came from a file, a scene or an archive shows each such character escaped, \x1B for
// those of one byte and DEL, \u0085 for the others.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether the character is a control character a terminal takes as a command.
constexpr bool IsControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Two hex digits after a prefix, in the string's own kind of characters.
template <class TString>
void AppendHexEscape(TString& out, const char* prefix, unsigned value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char* p = prefix; *p; ++p)
        out += static_cast<typename TString::value_type>(*p);
    out += static_cast<typename TString::value_type>(kHex[(value >> 4) & 0xF]);
    out += static_cast<typename TString::value_type>(kHex[value & 0xF]);
}

// The control character c escaped: \x1B for those of one byte and DEL, \u0085 for the others.
template <class TString>
void AppendControlEscape(TString& out, char32_t c) {
    AppendHexEscape(out, c <= 0x7F ? "\\x" : "\\u00", static_cast<unsigned>(c));
}

// UTF-8 text with its control characters escaped, and a byte that begins no UTF-8 character
// shown as \xHH; line breaks (and tabs) stay as they are when `keepLineBreaks`. At most
// `characters` characters of the text are kept, then "..." when it goes on; an escape is never
// split.
std::string EscapeControls(std::string_view text, size_t characters = std::string_view::npos,
                           bool keepLineBreaks = false);
