// What the welcome and confirmation pages say, from a small translation table of our own.
#include "installer/ui/Wizard_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Numbered texts for the lookup. An entry written with "\\n" holds a backslash and an n, and the
// builders are expected to turn that pair into a real newline.
const std::map<int, std::u16string> kTable = {
    {207, u"One"},           {208, u"Many"},           {209, u"Tiles %s"},
    {210, u"Interior %s"},   {211, u"Cabinets %s"},    {212, u"Appliances %s"},
    {213, u"Walls"},         {214, u"Materials"},      {215, u"Welcome all"},
    {216, u"Welcome tiles"}, {220, u"Welcome walls"},  {225, u"And other databases (%s)"},
    {237, u"It exists"},     {238, u"They exist"},     {239, u"Being installed: %s\\nExisting: %s"},
    {240, u"Overwrite it"},  {241, u"Overwrite them"}, {251, u"Walls %s"},
    {252, u"Materials %s"},
};

// An unknown number gives an empty text.
UnicodeString WizardText(int number) {
    const auto found = kTable.find(number);
    return found == kTable.end() ? UnicodeString() : UnicodeString(found->second);
}

// Builds a catalogue entry. By default the target name is "x" and the date is year 2011, month 11,
// day 5.
TDatabaseEmbedded Db(EDatabaseType type, const char* brand, const char* target = "x",
                     TDatabaseDate date = {2011, 11, 5}) {
    TDatabaseEmbedded entry;
    entry.type = type;
    entry.databaseName = brand;
    entry.targetName = target;
    entry.mdate = date;
    return entry;
}

// Groups the entries by type, keeping their given order within each type.
TDatabaseEmbeddedVecAfterTypeMap Catalogue(const std::vector<TDatabaseEmbedded>& entries) {
    TDatabaseEmbeddedVecAfterTypeMap catalogue;
    for (const TDatabaseEmbedded& entry : entries)
        catalogue[entry.type].push_back(entry);
    return catalogue;
}

// A visible line becomes "+" followed by its text and a hidden one becomes "-", so the text of a
// hidden line is never compared.
std::vector<std::string> Shown(const TWelcomeContent& content) {
    std::vector<std::string> lines;
    for (const TPageLine& line : content.lines)
        lines.push_back(line.visible ? "+" + line.text.ToUtf8() : "-");
    return lines;
}

// Surplus arguments are dropped and missing ones leave "%s" in place. "%%" becomes "%", while a
// lone trailing "%" and "%d" stay as written.
TEST(WizardTexts, FormattingKeepsPlaceholdersThatHaveNoArgument) {
    EXPECT_EQ(FormatTranslated(u"%s (%s)", {u"Lumora"}), UnicodeString(u"Lumora (%s)"));
    EXPECT_EQ(FormatTranslated(u"%s (%s)", {u"A", u"B", u"C"}), UnicodeString(u"A (B)"));
    EXPECT_EQ(FormatTranslated(u"100%% %s%", {u"done"}), UnicodeString(u"100% done%"));
    EXPECT_EQ(FormatTranslated(u"%d %s", {u"x"}), UnicodeString(u"%d x"));
}

// Day and month are padded to two digits and the year to four, so year 987 prints as 0987. One
// database takes title text 207 and two take 208.
TEST(WizardTexts, DatesAreDayMonthYear) {
    EXPECT_EQ(FormatDayMonthYear({2011, 11, 5}), UnicodeString(u"05.11.2011"));
    EXPECT_EQ(FormatDayMonthYear({987, 1, 31}), UnicodeString(u"31.01.0987"));
    EXPECT_EQ(WindowTitleTextNumber(1), 207);
    EXPECT_EQ(WindowTitleTextNumber(2), 208);
}

TEST(WizardTexts, WelcomePageListsTheCarriedDatabases) {
    struct Case {
        const char* name;
        std::vector<TDatabaseEmbedded> entries;
        const char* head;
        std::vector<std::string> lines;
    };
    // For i from 0 to 5 the brand goes into both lists, and i = 6 goes into seven only. So six
    // holds B0 to B5 and seven holds B0 to B6.
    std::vector<TDatabaseEmbedded> six, seven;
    for (int i = 0; i < 7; ++i) {
        const std::string brand = "B" + std::to_string(i);
        (i < 6 ? six : seven).push_back(Db(dtTiles, brand.c_str()));
        if (i < 6)
            seven.push_back(Db(dtTiles, brand.c_str()));
    }
    const Case cases[] = {
        {"one tiles database",
         {Db(dtTiles, "Kafel")},
         "Welcome tiles",
         {"+Kafel", "-", "-", "-", "-", "-"}},
        {"one tiles database without target name",
         {Db(dtTiles, "Kafel", "")},
         "Welcome tiles",
         {"-", "-", "-", "-", "-", "-"}},
        {"one walls database shows its target name",
         {Db(dtWalls, "", "Sciany")},
         "Welcome walls",
         {"+Sciany", "-", "-", "-", "-", "-"}},
        {"tiles and database materials",
         {Db(dtTiles, "K"), Db(dtDbMaterials, "M")},
         "Welcome all",
         {"+Tiles K", "+", "-", "-", "-", "-"}},
        {"walls and materials with and without names",
         {Db(dtWalls, "", ""), Db(dtMaterials, "", "Mat"), Db(dtCabinets, "Szafy")},
         "Welcome all",
         {"+Cabinets Szafy", "+Walls", "+Materials Mat", "-", "-", "-"}},
        {"six fill every line",
         six,
         "Welcome all",
         {"+Tiles B0", "+Tiles B1", "+Tiles B2", "+Tiles B3", "+Tiles B4", "+Tiles B5"}},
        {"seven list five and the rest",
         seven,
         "Welcome all",
         {"+Tiles B0", "+Tiles B1", "+Tiles B2", "+Tiles B3", "+Tiles B4",
          "+And other databases (2)"}},
    };
    // Each case checks the head text and all six line slots.
    for (const Case& c : cases) {
        const TWelcomeContent content = BuildWelcomeContent(Catalogue(c.entries), WizardText);
        EXPECT_EQ(content.head.ToUtf8(), c.head) << c.name;
        EXPECT_EQ(Shown(content), c.lines) << c.name;
    }
}

// Entry i carries the date 2020-01-(i+1) and is paired with an existing date of 2019-02-(i+1). For
// example, B0 shows 01.01.2020 against 01.02.2019.
TDatabaseAndTargetDatePairVec Present(int count, EDatabaseType type = dtTiles) {
    TDatabaseAndTargetDatePairVec present;
    for (int i = 0; i < count; ++i)
        present.push_back({Db(type, ("B" + std::to_string(i)).c_str(), "x", {2020, 1, i + 1}),
                           TDatabaseDate{2019, 2, i + 1}});
    return present;
}

// With an empty list, no name line and no date line is visible.
TEST(WizardTexts, NothingPresentNeedsNoQuestion) {
    const TOverwriteContent content = BuildOverwriteContent({}, WizardText);
    EXPECT_TRUE(content.nothingPresent);
    for (const auto& [name, dates] : content.lines)
        EXPECT_FALSE(name.visible || dates.visible);
}

// The question is the header, the name, a blank line, then the two dates on their own lines. The
// second line slot stays hidden.
TEST(WizardTexts, OnePresentDatabaseUsesTheSingularTexts) {
    const TOverwriteContent content = BuildOverwriteContent(Present(1), WizardText);
    EXPECT_FALSE(content.nothingPresent);
    EXPECT_EQ(content.header, UnicodeString(u"It exists"));
    EXPECT_EQ(content.foot, UnicodeString(u"Overwrite it"));
    EXPECT_EQ(BuildOverwriteQuestion(content),
              UnicodeString(u"It exists Tiles B0\n\nBeing installed: 01.01.2020\n"
                            u"Existing: 01.02.2019\n"));
    EXPECT_FALSE(content.lines[1].first.visible);
}

// Five present databases name three. The fourth slot says how many remain (5 − 3 = 2), its date
// line stays hidden, and the question gives the fourth database's dates under it. B4 is never
// named.
TEST(WizardTexts, FivePresentListThreeThenTheRestWithTheFourthDates) {
    const TOverwriteContent content = BuildOverwriteContent(Present(5), WizardText);
    EXPECT_EQ(content.header, UnicodeString(u"They exist"));
    EXPECT_EQ(content.foot, UnicodeString(u"Overwrite them"));
    EXPECT_EQ(content.lines[3].first.text, UnicodeString(u"And other databases (2)"));
    EXPECT_TRUE(content.lines[3].first.visible);
    EXPECT_FALSE(content.lines[3].second.visible);
    const std::string question = BuildOverwriteQuestion(content).ToUtf8();
    EXPECT_EQ(question.find("They exist Tiles B0\n\n"), 0u);
    EXPECT_NE(question.find("Tiles B2\n\n"), std::string::npos);
    EXPECT_NE(question.find("And other databases (2)\n\nBeing installed: 04.01.2020\n"
                            "Existing: 04.02.2019\n"),
              std::string::npos);
    EXPECT_EQ(question.find("B4"), std::string::npos);
}

// A walls database keeps a visible name line with an empty text, and its two dates are joined by a
// newline.
TEST(WizardTexts, WallsPresentHaveNoNameButTheirDates) {
    const TOverwriteContent content = BuildOverwriteContent(Present(1, dtWalls), WizardText);
    EXPECT_TRUE(content.lines[0].first.visible);
    EXPECT_TRUE(content.lines[0].first.text.IsEmpty());
    EXPECT_EQ(content.lines[0].second.text,
              UnicodeString(u"Being installed: 01.01.2020\nExisting: 01.02.2019"));
}

// A text of spaces counts as unnamed and gives text 316 unchanged. A missing folder fills text 317
// with the path as given.
TEST(WizardTexts, ARefusedFolderIsExplainedInTheUsersLanguage) {
    const std::map<int, std::u16string> german = {
        {316, u"Bitte wählen Sie den Ordner, in den installiert werden soll."},
        {317, u"Der Ordner existiert nicht:\\n%s"},
        {330, u"Der Pfad bezeichnet eine Datei, keinen Ordner:\\n%s"}};
    // Reads the German table by reference; an unknown number gives an empty text.
    const TTextLookup lookup = [&](int number) {
        const auto found = german.find(number);
        return found == german.end() ? UnicodeString() : UnicodeString(found->second);
    };
    EXPECT_EQ(TargetRefusal(u"  ", TTargetFault::Unnamed, lookup), UnicodeString(german.at(316)));
    EXPECT_EQ(TargetRefusal(u"/data/none/", TTargetFault::Missing, lookup),
              UnicodeString(u"Der Ordner existiert nicht:\n/data/none/"));
    // What is not a folder is named as the file it is, without the delimiter the page adds.
    for (const char16_t* typed : {u"/data/afile/", u"/data/afile"})
        EXPECT_EQ(TargetRefusal(typed, TTargetFault::IsAFile, lookup),
                  UnicodeString(u"Der Pfad bezeichnet eine Datei, keinen Ordner:\n/data/afile"));
}

} // namespace
