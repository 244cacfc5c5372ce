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

// The length of the escape that begins at `at` (\\, \x1B or \u0085, as these functions write
// them), or 0 when none does. Text made of quotes and lines escaped before holds such escapes; a
// cut keeps each whole.
template <class TChar>
constexpr size_t EscapeLengthAt(std::basic_string_view<TChar> text, size_t at) {
    const auto is = [&](size_t i, char c) { return i < text.size() && text[i] == TChar(c); };
    const auto hex = [&](size_t i) {
        return i < text.size() && ((text[i] >= TChar('0') && text[i] <= TChar('9')) ||
                                   (text[i] >= TChar('A') && text[i] <= TChar('F')) ||
                                   (text[i] >= TChar('a') && text[i] <= TChar('f')));
    };
    if (!is(at, '\\'))
        return 0;
    if (is(at + 1, '\\'))
        return 2;
    if (is(at + 1, 'x') && hex(at + 2) && hex(at + 3))
        return 4;
    if (is(at + 1, 'u') && is(at + 2, '0') && is(at + 3, '0') && hex(at + 4) && hex(at + 5))
        return 6;
    return 0;
}

// What EscapeControls does with the backslashes of the text.
enum class TBackslashes {
    // An escape the text holds (\x1B, \u0085, \\) stays as it is: text made of parts escaped
    // before, such as a reason quoting a value.
    Kept,
    // Each is doubled: the text is a value (what a user typed), whose own backslashes must not
    // pass for escapes.
    Doubled,
};

// UTF-8 text with its control characters escaped, and each byte that begins no UTF-8 character
// shown as \xHH (what follows it read from the next byte on); line breaks (and tabs) stay as
// they are when `keepLineBreaks`. At most `characters` characters are kept, then "..." when the
// text goes on: a character counts as one, and an escape, made here or held by the text, as the
// characters it is written with (\xHH four, \u00HH six, \\ two), so that what is kept is never
// longer than `characters`. The cut never splits a character or an escape.
std::string EscapeControls(std::string_view text, size_t characters = std::string_view::npos,
                           bool keepLineBreaks = false,
                           TBackslashes backslashes = TBackslashes::Kept);
