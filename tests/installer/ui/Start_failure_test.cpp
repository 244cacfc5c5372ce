// The reason a failed start shows: the registry layer's sentences in the user's language, with
// the value's name kept, and every other reason as it came.
#include "installer/ui/Start_failure.h"

#include <gtest/gtest.h>

namespace {

UnicodeString GermanText(int number) {
    switch (number) {
    case kRegistryWrongTypeText:
        return u"der Registrierungswert %s hat den falschen Typ";
    case kRegistryUnreadableText:
        return u"der Registrierungswert %s kann nicht gelesen werden";
    default:
        return UnicodeString();
    }
}

UnicodeString NoText(int) {
    return UnicodeString();
}

} // namespace

TEST(StartFailure, RegistryReasonsAreToldInTheUsersLanguage) {
    const struct {
        const char16_t* message;
        TTextLookup text;
        const char16_t* reason;
    } cases[] = {
        {u"Invalid data type for 'PATH'", GermanText,
         u"der Registrierungswert PATH hat den falschen Typ"},
        {u"Failed to get data for 'Language'", GermanText,
         u"der Registrierungswert Language kann nicht gelesen werden"},
        // A name holding a quote is kept whole.
        {u"Invalid data type for 'it's'", GermanText,
         u"der Registrierungswert it's hat den falschen Typ"},
        // Without a translated sentence the registry's own words stay.
        {u"Invalid data type for 'PATH'", NoText, u"Invalid data type for 'PATH'"},
        // Anything else is shown as it came.
        {u"Invalid data type for PATH", GermanText, u"Invalid data type for PATH"},
        {u"Invalid data type for '", GermanText, u"Invalid data type for '"},
        {u"The hive cannot be read", GermanText, u"The hive cannot be read"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistryFailureReason(c.message, c.text).ToUtf8(),
                  UnicodeString(c.reason).ToUtf8())
            << UnicodeString(c.message).ToUtf8();
}
