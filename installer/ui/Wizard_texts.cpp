/*
 * Builds the wizard's page texts from numbered translated texts. A placeholder filler and a
 * line-break converter feed the builders. The welcome and overwrite builders fill fixed arrays of
 * lines and mark which of them show. The overwrite question is put together from an overwrite page
 * that has already been built. The refusal and web-address helpers stand alone, and none of these
 * functions keep state between calls.
 */
#include "installer/ui/Wizard_texts.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"

#include <vector>

UnicodeString FormatTranslated(const UnicodeString& pattern,
                               std::initializer_list<UnicodeString> args) {
    const std::u16string& source = pattern.str();
    std::u16string result;
    result.reserve(source.size());
    auto next = args.begin();
    for (size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        // A '%' that is the last character has nothing after it, so it is copied as it stands.
        if (c == u'%' && i + 1 < source.size()) {
            const char16_t kind = source[i + 1];
            if (kind == u'%') {
                result += u'%';
                ++i;
                continue;
            }
            // Once the arguments are used up, "%s" falls through and is copied character by
            // character, so "a %s b %s" with the one argument "x" gives "a x b %s". Any other
            // character after '%' is copied the same way.
            if (kind == u's' && next != args.end()) {
                result += next->str();
                ++next;
                ++i;
                continue;
            }
        }
        result += c;
    }
    UnicodeString out;
    out.str() = std::move(result);
    return out;
}

UnicodeString FormatDayMonthYear(const TDatabaseDate& date) {
    return Format(u"%02d.%02d.%04d", date.day, date.month, date.year);
}

int WindowTitleTextNumber(int databaseCount) {
    // Zero databases also take text 207.
    return databaseCount <= 1 ? 207 : 208;
}

namespace {

// The pointers point into the catalogue's vectors, so the result is good only while the catalogue
// is neither destroyed nor changed.
std::vector<const TDatabaseEmbedded*> Walk(const TDatabaseEmbeddedVecAfterTypeMap& catalogue) {
    std::vector<const TDatabaseEmbedded*> all;
    for (const auto& [type, entries] : catalogue)
        for (const TDatabaseEmbedded& entry : entries)
            all.push_back(&entry);
    return all;
}

int WelcomeHeadNumber(EDatabaseType type) {
    switch (type) {
    case dtTiles:
        return 216;
    case dtInterior:
        return 217;
    case dtCabinets:
        return 218;
    case dtHhd:
        return 219;
    case dtWalls:
        return 220;
    case dtMaterials:
        return 221;
    default:
        // A type without a head of its own falls back to 215, the head the page also uses for
        // several databases.
        return 215;
    }
}

// The brand line of the brand types (tiles, interior, cabinets, appliances); empty otherwise.
UnicodeString BrandLine(const TDatabaseEmbedded& entry, const TTextLookup& text) {
    switch (entry.type) {
    case dtTiles:
        return FormatTranslated(text(209), {entry.databaseName});
    case dtInterior:
        return FormatTranslated(text(210), {entry.databaseName});
    case dtCabinets:
        return FormatTranslated(text(211), {entry.databaseName});
    case dtHhd:
        return FormatTranslated(text(212), {entry.databaseName});
    default:
        return {};
    }
}

UnicodeString WelcomeLine(const TDatabaseEmbedded& entry, const TTextLookup& text) {
    switch (entry.type) {
    case dtWalls:
        // Walls and materials are named by their target when one is set; without a target they get
        // a fixed text.
        return entry.targetName.IsEmpty() ? text(213)
                                          : FormatTranslated(text(251), {entry.targetName});
    case dtMaterials:
        return entry.targetName.IsEmpty() ? text(214)
                                          : FormatTranslated(text(252), {entry.targetName});
    default:
        return BrandLine(entry, text);
    }
}

} // namespace

UnicodeString WithLineFeeds(const UnicodeString& text) {
    const std::u16string& raw = text.str();
    std::u16string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size() && raw[i + 1] == u'n') {
            out += u'\n';
            ++i;
        } else {
            out += raw[i];
        }
    }
    return UnicodeString(std::move(out));
}

TWelcomeContent BuildWelcomeContent(const TDatabaseEmbeddedVecAfterTypeMap& catalogue,
                                    const TTextLookup& text) {
    TWelcomeContent content;
    const std::vector<const TDatabaseEmbedded*> all = Walk(catalogue);
    const int count = static_cast<int>(all.size());
    // A single database gets a head chosen by its type and at most one line, and that line appears
    // only when the database has a target name. With none, the page shows the head alone.
    if (count == 1) {
        const TDatabaseEmbedded& only = *all.front();
        content.head = text(WelcomeHeadNumber(only.type));
        if (!only.targetName.IsEmpty()) {
            const bool byTarget = only.type == dtWalls || only.type == dtMaterials;
            content.lines[0] = {byTarget ? only.targetName : only.databaseName, true};
        }
        return content;
    }
    content.head = text(215);
    const int filled = count <= kWelcomeLineCount ? count : kWelcomeLineCount - 1;
    for (int i = 0; i < filled; ++i)
        content.lines[i] = {WelcomeLine(*all[i], text), true};
    if (count > kWelcomeLineCount)
        content.lines[kWelcomeLineCount - 1] = {
            FormatTranslated(text(225), {UnicodeString(std::to_string(count - 5))}), true};
    return content;
}

TOverwriteContent BuildOverwriteContent(const TDatabaseAndTargetDatePairVec& present,
                                        const TTextLookup& text) {
    TOverwriteContent content;
    const int n = static_cast<int>(present.size());
    content.nothingPresent = n == 0;
    // No present database or one takes texts 237 and 240; two or more take 238 and 241.
    content.header = text(n < 2 ? 237 : 238);
    content.foot = text(n < 2 ? 240 : 241);
    // At most four databases get a name line and a dates line. With more, the fourth slot is
    // overwritten just below.
    for (int i = 0; i < n && i < kOverwriteLineCount; ++i) {
        const auto& [database, existing] = present[static_cast<size_t>(i)];
        UnicodeString dates = FormatTranslated(
            text(239), {FormatDayMonthYear(database.mdate), FormatDayMonthYear(existing)});
        dates = WithLineFeeds(dates);
        content.lines[static_cast<size_t>(i)] = {{BrandLine(database, text), true}, {dates, true}};
    }
    if (n > kOverwriteLineCount) {
        auto& last = content.lines[kOverwriteLineCount - 1];
        // For 6 present databases the slots hold the first three names, then 3, the number not
        // named, and that slot's dates line is hidden.
        last.first.text = FormatTranslated(text(225), {UnicodeString(std::to_string(n - 3))});
        last.second.visible = false;
    }
    return content;
}

UnicodeString BuildOverwriteQuestion(const TOverwriteContent& content) {
    UnicodeString message = content.header + u" ";
    // Only the name line's visibility is checked; the dates text is added with it whatever its own
    // flag says.
    for (const auto& [name, dates] : content.lines)
        if (name.visible)
            message = message + name.text + u"\n\n" + dates.text + u"\n";
    return message;
}

UnicodeString TargetRefusal(const UnicodeString& folder, TTargetFault fault,
                            const TTextLookup& text) {
    // A folder made only of blanks is refused as unnamed, whatever fault is passed in.
    if (fault == TTargetFault::Unnamed || folder.Trim().IsEmpty())
        return text(316);
    if (fault == TTargetFault::IsAFile)
        // The page names its target with a trailing delimiter; a file is shown as a file.
        return WithLineFeeds(FormatTranslated(text(330), {ExcludeTrailingPathDelimiter(folder)}));
    return WithLineFeeds(FormatTranslated(text(317), {folder}));
}

UnicodeString WebAddress(const UnicodeString& written) {
    const UnicodeString address = written.Trim();
    if (address.IsEmpty())
        return address;
    // A scheme is letters, digits, '+', '-' or '.' up to a colon, starting with a letter.
    const std::u16string& raw = address.str();
    for (size_t i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (c == u':' && i > 0)
            return address;
        if (!letter &&
            (i == 0 || !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')))
            break;
    }
    // Only reached when no scheme was found: either the loop broke, or it ran to the end without a
    // colon.
    return u"https://" + address;
}
