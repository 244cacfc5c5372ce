// What a notice quotes of a value: the start of it, cut whole characters at a time, with "..."
// after it when the value goes on, and its control characters escaped; a reason that quotes the
// value whole quotes that start; a line said on standard error cannot steer a terminal, and its
// cut keeps the escapes of its quotes whole; and the closing line of a tool counts each notice it
// left out once, however long a start notices share, and never says more were left out than were.
#include "scene/core/Sg_scene_notice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

using namespace std::string_literals;

TEST(Notice, AQuoteIsTheStartOfTheTextCutWholeCharactersAtATime) {
    const std::u16string fortyA(40, u'a');
    const std::u16string face = u"\U0001F600"; // two UTF-16 units, one character
    const struct {
        std::u16string Text;
        std::string Quoted;
    } cases[] = {
        {u"", ""},
        {u"12.5", "12.5"},
        {fortyA, std::string(40, 'a')},
        {fortyA + u"b", std::string(40, 'a') + "..."},
        {std::u16string(200000, u'a'), std::string(40, 'a') + "..."},
        {std::u16string(38, u'a') + u"\u00E9" + face + u"b",
         std::string(38, 'a') + "\xC3\xA9\xF0\x9F\x98\x80..."},
        {std::u16string(39, u'a') + face, std::string(39, 'a') + "\xF0\x9F\x98\x80"},
        // Control characters shown escaped, a backslash doubled: an escape in the value itself
        // cannot pass for one.
        {u"\x1B]0;title\x07\x1B[2J\x1B[31m", "\\x1B]0;title\\x07\\x1B[2J\\x1B[31m"},
        {u"tab\tline\nend\r\x7F\0"s, "tab\\x09line\\x0Aend\\x0D\\x7F\\x00"},
        {u"csi\u009B2J nel\u0085 nbsp\u00A0", "csi\\u009B2J nel\\u0085 nbsp\xC2\xA0"},
        {u"a\\x1Bb", "a\\\\x1Bb"},
        // The cut counts the value's characters, an escaped one as one.
        {std::u16string(39, u'a') + u"\x1B" + u"b", std::string(39, 'a') + "\\x1B..."},
        {std::u16string(40, u'\x1B'),
         [] {
             std::string all;
             for (int i = 0; i < 40; ++i)
                 all += "\\x1B";
             return all;
         }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sgNoticeQuote(UnicodeString(c.Text)).str(), c.Quoted) << c.Quoted;
}

TEST(Notice, AReasonQuotesTheStartOfTheValueAndStaysALine) {
    const UnicodeString value = UnicodeString(u"start ") + std::u16string(200000, u'w');
    const std::string quoted = "start " + std::string(34, 'w') + "...";
    EXPECT_EQ(sgNoticeQuote(value).str(), quoted);
    EXPECT_EQ(sgNoticeReason(UnicodeString(u"'") + value + u"' is not a valid floating point value",
                             value)
                  .str(),
              "'" + quoted + "' is not a valid floating point value");
    // A short value stays whole in its reason.
    EXPECT_EQ(sgNoticeReason(u"'abc' is not a valid floating point value", u"abc").str(),
              "'abc' is not a valid floating point value");
    // A reason that quotes the value some other way is still cut to a line.
    EXPECT_EQ(sgNoticeReason(std::u16string(300000, u'x'), u"12").str(),
              std::string(sgNoticeLineLength, 'x') + "...");
    // A short value with control characters is quoted escaped in its reason, and so is any
    // control character the reason says besides; the reason's own backslashes stay.
    EXPECT_EQ(
        sgNoticeReason(u"'\x1B[2J\\' is not a valid floating point value", u"\x1B[2J\\").str(),
        "'\\x1B[2J\\\\' is not a valid floating point value");
    EXPECT_EQ(sgNoticeReason(u"'\x1B[2J' (trimmed \\ \x1B[2J )", u" \x1B[2J ").str(),
              "'\\x1B[2J' (trimmed \\ \\x1B[2J )");
}

TEST(Notice, ALineCannotSteerATerminalAndStaysALine) {
    const struct {
        std::string Text;
        std::string Line;
    } cases[] = {
        {"plain \xC3\xA9 text \\x1B", "plain \xC3\xA9 text \\x1B"},
        {"\x1B]0;title\x07\x1B[2J\x1B[31m", "\\x1B]0;title\\x07\\x1B[2J\\x1B[31m"},
        {"two\nlines\r\t\x7F", "two\\x0Alines\\x0D\\x09\\x7F"},
        // U+009B, a control a terminal may take as ESC [, and bytes that begin no character.
        {"\xC2\x9B"
         "2J \x9B"
         "2J \xFF \xC3",
         "\\u009B2J \\x9B2J \\xFF \\xC3"},
        // A class name of a binary stream: a surrogate and an overlong NUL are no characters.
        {"Class Tsg\xED\xA0\x80\xC0\x80 not found", "Class Tsg\\xED\\xA0\\x80\\xC0\\x80 not found"},
        {std::string(2000, 'x'), std::string(sgNoticeLineLength, 'x') + "..."},
        // An escape is never split by the cut, and counts as the characters it is written with.
        {std::string(sgNoticeLineLength - 4, 'x') + "\x1B\x1B",
         std::string(sgNoticeLineLength - 4, 'x') + "\\x1B..."},
        {std::string(sgNoticeLineLength - 5, 'x') + "\x1B\x1B",
         std::string(sgNoticeLineLength - 5, 'x') + "\\x1B..."},
        {std::string(sgNoticeLineLength - 3, 'x') + "\x1B\x1B",
         std::string(sgNoticeLineLength - 3, 'x') + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sgNoticeLine(AnsiString(c.Text)).str(), c.Line) << c.Line;
    // Every notice reaches its handler as such a line.
    std::string said;
    sgSetNoticeHandler([&](const AnsiString& Reason) { said = Reason.str(); });
    sgNotice(AnsiString("A \x1B[2J notice"));
    sgSetNoticeHandler(nullptr);
    EXPECT_EQ(said, "A \\x1B[2J notice");
}

// Whether the text is made of whole escapes and characters that are no backslash.
bool EscapesWhole(const std::string& Text) {
    const auto hex = [&](size_t at) { return at < Text.size() && std::isxdigit(Text[at]); };
    for (size_t at = 0; at < Text.size();) {
        if (Text[at] != '\\')
            ++at;
        else if (Text.compare(at, 2, "\\\\") == 0)
            at += 2;
        else if (Text.compare(at, 2, "\\x") == 0 && hex(at + 2) && hex(at + 3))
            at += 4;
        else if (Text.compare(at, 4, "\\u00") == 0 && hex(at + 4) && hex(at + 5))
            at += 6;
        else
            return false;
    }
    return true;
}

TEST(Notice, TheCutOfALineKeepsTheEscapesOfItsQuotesWhole) {
    // A value of C1 controls and backslashes, quoted as escapes six and two characters long,
    // with the cut falling at each place in them.
    std::u16string value;
    for (int i = 0; i < 30; ++i)
        value += u"\u0085\\\u009B";
    const std::string quote = sgNoticeQuote(UnicodeString(value)).str();
    for (size_t before = 960; before <= 1000; ++before) {
        SCOPED_TRACE(before);
        const std::string reason =
            sgNoticeReason(UnicodeString(std::u16string(before, u'r') + u"'" + value +
                                         u"' is not a valid floating point value"),
                           UnicodeString(value))
                .str();
        const std::string line =
            sgNoticeLine(AnsiString(std::string(before, 'n') + "'" + quote + "'")).str();
        for (const std::string& cut : {reason, line}) {
            ASSERT_TRUE(cut.ends_with("...")) << cut;
            const std::string kept = cut.substr(0, cut.size() - 3);
            EXPECT_TRUE(EscapesWhole(kept)) << kept.substr(before - 10);
            // Cut no sooner than an escape that does not fit asks.
            EXPECT_LE(kept.size(), sgNoticeLineLength);
            EXPECT_GT(kept.size(), sgNoticeLineLength - 6);
        }
    }
}

TEST(Notice, ALineOfEscapesIsNoLongerThanALine) {
    // Long runs of what a line shows as escapes of four or six characters (surrogates and other
    // bytes that begin no character, controls), after a few letters that move the cut among them:
    // each escape counts as the characters it is written with.
    const struct {
        const char* Kind;
        std::string Piece;
    } bytes[] = {
        {"surrogates", "\xED\xA0\x80"},
        {"bytes that begin nothing", "\xFF\xC0"},
        {"controls", "\x1B\xC2\x9B"},
    };
    const struct {
        const char* Kind;
        std::u16string Piece;
    } units[] = {
        {"controls of a reason", u"\x1B\u009B"},
        {"controls and escapes of a reason", u"\u0085\\u0085"},
    };
    const auto check = [](const std::string& line) {
        ASSERT_TRUE(line.ends_with("...")) << line.substr(0, 40);
        const size_t kept = line.size() - 3;
        // No longer than a line, and short of it by less than an escape.
        EXPECT_LE(kept, sgNoticeLineLength);
        EXPECT_GT(kept, sgNoticeLineLength - 6);
    };
    for (size_t letters = 0; letters <= 6; ++letters) {
        for (const auto& run : bytes) {
            SCOPED_TRACE(std::string(run.Kind) + " after " + std::to_string(letters));
            std::string text(letters, 'n');
            for (int i = 0; i < 2000; ++i)
                text += run.Piece;
            check(sgNoticeLine(AnsiString(text)).str());
        }
        for (const auto& run : units) {
            SCOPED_TRACE(std::string(run.Kind) + " after " + std::to_string(letters));
            std::u16string reason(letters, u'n');
            for (int i = 0; i < 2000; ++i)
                reason += run.Piece;
            check(sgNoticeReason(UnicodeString(reason), UnicodeString(u"12")).str());
        }
    }
}

// The notices of a scene read twice, as the scene tools read it (to check it and take its size,
// then into the window): each distinct notice raised twice, the first hundred said, and the
// closing line counting each of the others once, neither more nor fewer.
void SayEachNoticeTwice(int Notices, const std::string& Name = "Bar") {
    sgSayNoticesOnStandardError("notice_test");
    for (int reading = 0; reading < 2; ++reading)
        for (int i = 0; i < Notices; ++i)
            sgNotice(AnsiString(Name + std::to_string(i) + " cannot take the value 'abc'"));
    std::exit(0);
}

TEST(Notice, TheClosingLineCountsEachNoticeLeftOutOnce) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // A fresh process: the notices said so far are kept for the program's life.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int Notices;
        const char* Closing;
    } cases[] = {
        {101, "Bar99 cannot take the value 'abc'\nnotice_test: 1 more notices were left out\n$"},
        {105, "Bar99 cannot take the value 'abc'\nnotice_test: 5 more notices were left out\n$"},
        {150, "Bar99 cannot take the value 'abc'\nnotice_test: 50 more notices were left out\n$"},
        // As many left out as are told apart, then one more (raised twice, as each is): the line
        // never says more were left out than were.
        {65636, "notice_test: 65536 more notices were left out\n$"},
        {65637, "notice_test: more than 65536 more notices were left out\n$"},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(SayEachNoticeTwice(c.Notices), ::testing::ExitedWithCode(0), c.Closing)
            << c.Notices << " notices";
    // Notices that differ only past a long start are told apart.
    const std::string name = "Bar" + std::string(600, 'x');
    EXPECT_EXIT(SayEachNoticeTwice(150, name), ::testing::ExitedWithCode(0),
                "x99 cannot take the value 'abc'\nnotice_test: 50 more notices were left out\n$");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
