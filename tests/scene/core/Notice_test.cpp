// What a notice quotes of a value: the start of it, cut whole characters at a time, with "..."
// after it when the value goes on; and a reason that quotes the value whole quotes that start.
#include "scene/core/Sg_scene_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
}

} // namespace
