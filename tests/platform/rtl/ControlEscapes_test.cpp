// Text made safe for a terminal: each byte sequence that is a UTF-8 character as the standard
// defines it is kept (a control character escaped), every other byte is shown as \xHH, and a cut
// keeps whole characters and whole escapes, those the text already holds included.
#include "platform/rtl/ControlEscapes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::string_literals;

TEST(ControlEscapes, AByteThatBeginsNoCharacterIsShownAsItsValue) {
    const struct {
        std::string Text;
        std::string Shown;
    } cases[] = {
        // Characters of one to four bytes, the first and last of each range among them.
        {"A \xC2\xA0\xC3\xA9 \xDF\xBF", "A \xC2\xA0\xC3\xA9 \xDF\xBF"},
        {"\xE0\xA0\x80 \xE2\x82\xAC \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF",
         "\xE0\xA0\x80 \xE2\x82\xAC \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF"},
        {"\xF0\x90\x80\x80 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "\xF0\x90\x80\x80 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        // Control characters, of one byte and of two.
        {"\x1B[2J\x07\x7F\x0A\x09", "\\x1B[2J\\x07\\x7F\\x0A\\x09"},
        {"\xC2\x80 \xC2\x85 \xC2\x9B \xC2\x9F", "\\u0080 \\u0085 \\u009B \\u009F"},
        // Surrogates, encoded as if they were characters.
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xED\xBF\xBF", "\\xED\\xBF\\xBF"},
        {"\xED\xA0\xBD\xED\xB8\x80", "\\xED\\xA0\\xBD\\xED\\xB8\\x80"},
        // Overlong forms of NUL, of ESC, and the longest of each length.
        {"\xC0\x80", "\\xC0\\x80"},
        {"\xC0\x9B", "\\xC0\\x9B"},
        {"\xC1\xBF", "\\xC1\\xBF"},
        {"\xE0\x80\x80", "\\xE0\\x80\\x80"},
        {"\xE0\x9F\xBF", "\\xE0\\x9F\\xBF"},
        {"\xF0\x80\x80\x80", "\\xF0\\x80\\x80\\x80"},
        {"\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"},
        // Past U+10FFFF, and bytes that lead nothing.
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
        {"\xF8\x88\x80\x80\x80 \xFE \xFF", "\\xF8\\x88\\x80\\x80\\x80 \\xFE \\xFF"},
        {"\x80 \xBF", "\\x80 \\xBF"},
        // Sequences cut short, in the middle of the text and at its end; reading goes on at the
        // byte after the one that began nothing.
        {"\xE2\x82"
         "A \xF0\x9F\x98",
         "\\xE2\\x82A \\xF0\\x9F\\x98"},
        {"\xC3", "\\xC3"},
        {"\xE0\xC3\xA9 \xF0\xF0\x9F\x98\x80 \xED\xE2\x82\xAC",
         "\\xE0\xC3\xA9 \\xF0\xF0\x9F\x98\x80 \\xED\xE2\x82\xAC"},
        {"\xC2\xC2\x85", "\\xC2\\u0085"},
        // What is written like an escape stays as it is.
        {"\\x1B \\u0085 \\\\ \\", "\\x1B \\u0085 \\\\ \\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControls(c.Text), c.Shown) << c.Shown;
    EXPECT_EQ(EscapeControls("a\nb\tc\r\x1B", std::string_view::npos, true), "a\nb\tc\\x0D\\x1B");
    // A view that ends inside a character: what lies past its end is not read.
    const std::string euro = "a\xE2\x82\xAC";
    EXPECT_EQ(EscapeControls(std::string_view(euro).substr(0, 3)), "a\\xE2\\x82");
}

TEST(ControlEscapes, TheCutKeepsCharactersAndEscapesWhole) {
    constexpr TBackslashes kDoubled = TBackslashes::Doubled;
    const struct {
        std::string Text;
        size_t Characters;
        std::string Shown;
        TBackslashes Backslashes = TBackslashes::Kept;
    } cases[] = {
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd..."},
        {"ab\xC3\xA9\xF0\x9F\x98\x80z", 4, "ab\xC3\xA9\xF0\x9F\x98\x80..."},
        // An escape made here counts as the characters it is written with, so what is kept is
        // never longer than the cut: \x1B four, \u0085 six, each byte of a surrogate four.
        {"ab\x1B\xC2\x85z", 5, "ab..."},
        {"ab\x1B\xC2\x85z", 6, "ab\\x1B..."},
        {"ab\x1B\xC2\x85z", 11, "ab\\x1B..."},
        {"ab\x1B\xC2\x85z", 12, "ab\\x1B\\u0085..."},
        {"ab\x1B\xC2\x85z", 13, "ab\\x1B\\u0085z"},
        {"ab\xED\xA0\x80z", 9, "ab\\xED..."},
        {"ab\xED\xA0\x80z", 10, "ab\\xED\\xA0..."},
        {"ab\xED\xA0\x80z", 14, "ab\\xED\\xA0\\x80..."},
        // An escape the text holds counts as the characters it is written with: it is kept
        // whole where it fits, and the text is cut before it where it does not.
        {"ab\\u0085z", 7, "ab..."},
        {"ab\\u0085z", 8, "ab\\u0085..."},
        {"ab\\x1Bz", 5, "ab..."},
        {"ab\\x1Bz", 6, "ab\\x1B..."},
        {"ab\\\\z", 3, "ab..."},
        {"ab\\\\z", 4, "ab\\\\..."},
        {"\\\\\\\\\\\\", 5, "\\\\\\\\..."},
        // A value's backslashes doubled: what is written like an escape is none, and each
        // backslash counts as the two characters it is shown with.
        {"a\\x1Bb", std::string_view::npos, "a\\\\x1Bb", kDoubled},
        {"\\\\ \\u0085 \\", std::string_view::npos, "\\\\\\\\ \\\\u0085 \\\\", kDoubled},
        {"a\\\x1B", std::string_view::npos, "a\\\\\\x1B", kDoubled},
        {"ab\\\\z", 5, "ab\\\\...", kDoubled},
        {"ab\\\\z", 6, "ab\\\\\\\\...", kDoubled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControls(c.Text, c.Characters, false, c.Backslashes), c.Shown) << c.Shown;
}

TEST(ControlEscapes, ACutLineOfEscapesIsNoLongerThanTheCut) {
    // Long runs of what is shown as escapes of four or six characters, after a few letters that
    // move where the cut falls among them.
    const struct {
        const char* Kind;
        std::string Piece;
    } runs[] = {
        {"surrogates", "\xED\xA0\x80"},           {"bytes that begin nothing", "\xFF"},
        {"characters cut short", "\xF0\x9F\x98"}, {"controls of one byte", "\x1B"},
        {"controls of two bytes", "\xC2\x9B"},    {"escapes the text holds", "\\u0085"},
    };
    constexpr size_t kCut = 1000;
    for (const auto& run : runs) {
        std::string text;
        for (int i = 0; i < 2000; ++i)
            text += run.Piece;
        for (size_t letters = 0; letters <= 6; ++letters) {
            SCOPED_TRACE(std::string(run.Kind) + " after " + std::to_string(letters));
            const std::string line = EscapeControls(std::string(letters, 'n') + text, kCut);
            ASSERT_TRUE(line.ends_with("...")) << line.substr(0, 40);
            const size_t kept = line.size() - 3;
            // No longer than the cut, and short of it by less than an escape.
            EXPECT_LE(kept, kCut);
            EXPECT_GT(kept, kCut - 6);
        }
    }
}

// Whether the bytes are UTF-8 as the standard defines it, told without the function under test:
// a character is the fewest bytes that decode to a code point whose shortest encoding they are,
// and no surrogate or value past U+10FFFF is one.
std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

bool IsUtf8(const std::string& s) {
    for (size_t at = 0; at < s.size();) {
        size_t length = 1;
        for (; length <= 4 && at + length <= s.size(); ++length) {
            const unsigned char lead = static_cast<unsigned char>(s[at]);
            char32_t c = length == 1 ? lead : lead & (0x7F >> length);
            for (size_t i = 1; i < length; ++i)
                c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
            if ((c < 0xD800 || c > 0xDFFF) && c <= 0x10FFFF &&
                EncodeUtf8(c) == s.substr(at, length))
                break;
        }
        if (length > 4 || at + length > s.size())
            return false;
        at += length;
    }
    return true;
}

// Bytes drawn mostly from those that make escapes, characters cut short and controls.
std::string RandomBytes(std::mt19937& rng) {
    static const std::string pieces[] = {
        "a",    "\\",   "x",    "u",    "0",    "1",        "B",    "f",    "\x1B", "\n",
        "\t",   "\x7F", "\x80", "\xBF", "\xC0", "\xC2",     "\xC2", "\xDF", "\xE0", "\xED",
        "\xEF", "\xF0", "\xF4", "\xF5", "\xFF", "\xC2\x85", "\x9F", "\xA0", "\x90", "\x8F"};
    std::uniform_int_distribution<size_t> length(0, 24);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s;
    for (size_t n = length(rng); n > 0; --n)
        s += rng() % 4 == 0 ? std::string(1, char(byte(rng))) : pieces[piece(rng)];
    return s;
}

std::string Hex(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        AppendHexEscape(out, "", c);
    return out;
}

TEST(ControlEscapes, RandomBytesComeOutAsCleanUtf8CutOnlyBetweenEscapesAsTheModelSays) {
    std::mt19937 rng(20261214);
    struct Case {
        std::string Text;
        size_t Characters;
        bool KeepLineBreaks;
        TBackslashes Backslashes;
        std::string Shown;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 6000; ++i) {
        Case c{RandomBytes(rng),
               0,
               i % 3 == 0,
               i % 2 == 0 ? TBackslashes::Kept : TBackslashes::Doubled,
               {}};
        // Up to the longest the whole could be: every byte an escape of four.
        c.Characters = std::uniform_int_distribution<size_t>(0, 4 * c.Text.size() + 1)(rng);
        c.Shown = EscapeControls(c.Text, c.Characters, c.KeepLineBreaks, c.Backslashes);
        const std::string whole =
            EscapeControls(c.Text, std::string_view::npos, c.KeepLineBreaks, c.Backslashes);
        SCOPED_TRACE(Hex(c.Text) + " cut at " + std::to_string(c.Characters));
        ASSERT_TRUE(IsUtf8(whole)) << whole;
        for (size_t at = 0; at < whole.size(); ++at) {
            const unsigned char b = static_cast<unsigned char>(whole[at]);
            ASSERT_TRUE(b >= 0x20 || (c.KeepLineBreaks && (b == '\n' || b == '\t'))) << whole;
            ASSERT_NE(b, 0x7F) << whole;
            ASSERT_FALSE(b == 0xC2 && at + 1 < whole.size() &&
                         static_cast<unsigned char>(whole[at + 1]) <= 0x9F)
                << whole;
        }
        // A cut line is the start of the whole one, then "...".
        if (c.Shown != whole) {
            ASSERT_TRUE(c.Shown.ends_with("..."));
            const std::string kept = c.Shown.substr(0, c.Shown.size() - 3);
            ASSERT_TRUE(whole.starts_with(kept)) << c.Shown;
            ASSERT_TRUE(IsUtf8(kept)) << c.Shown;
            // Where the text holds no backslash, each one shown begins an escape made here, which
            // the cut keeps whole.
            const size_t last = kept.rfind('\\');
            if (c.Text.find('\\') == std::string::npos && last != std::string::npos) {
                ASSERT_GE(kept.size() - last, kept[last + 1] == 'x' ? 4u : 6u) << c.Shown;
            }
        }
        cases.push_back(std::move(c));
    }
    // The same cases through a model that reads the bytes with Python's own strict decoder.
    // Files of this process alone: another build's tests may run beside it.
    const std::string folder =
        testing::TempDir() + "control_escapes_model_" + std::to_string(getpid());
    const std::string in = folder + "_in.txt";
    const std::string out = folder + "_out.txt";
    {
        std::ofstream f(in);
        for (const Case& c : cases)
            f << c.Characters << ' ' << (c.KeepLineBreaks ? 1 : 0) << ' '
              << (c.Backslashes == TBackslashes::Doubled ? 1 : 0) << ' ' << Hex(c.Text) << '\n';
    }
    const std::string command = "/usr/bin/python3 " DBI_SOURCE_DIR
                                "/tests/platform/rtl/control_escapes_model.py " +
                                in + " " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream f(out);
    std::string expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(std::getline(f, expected));
        std::string lower = Hex(c.Shown);
        for (char& h : lower)
            h = char(std::tolower(static_cast<unsigned char>(h)));
        ASSERT_EQ(lower, expected) << Hex(c.Text) << " cut at " << c.Characters << ": " << c.Shown;
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}

} // namespace
