// What the wizard tells of the folders an installation kept, from the facts the engine kept, with
// texts of a table of our own: each folder is named with its database and what becomes of it,
// the table's line breaks made line feeds; no folder, no words; the failure notice ends with
// them.
#include "installer/ui/Failure_notice.h"
#include "installer/ui/Kept_folders_notice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Named, not anonymous: the test files are compiled together in batches.
namespace keptnoticetest {

// Texts keyed by the numbers the code under test asks for. Each `\\n` in these literals is a
// backslash followed by the letter n, not a line feed, so the expected notices below, which hold
// real line feeds, show that the notice turns that pair into a line feed.
const std::map<int, std::u16string> kTable = {
    {304, u"The installation failed."},
    {305, u"The database %s could not be installed."},
    {309, u"The file %s could not be written: %s."},
    {331, u"Not back: %s, in:\\n%s\\nput back next time."},
    {332, u"Not back: %s, with others, in:\\n%s\\ncopy, then delete."},
    {333, u"Back: %s; found files in:\\n%s\\ncopy, then delete."},
    {334, u"Undone: %s."},
    {335, u"Not undone: %s; only its record in:\\n%s"},
};

// Any number not in the table gives an empty text rather than failing, so a lookup the notice or
// the report makes beyond these eight entries comes back empty.
UnicodeString TableText(int number) {
    const auto found = kTable.find(number);
    return found == kTable.end() ? UnicodeString() : UnicodeString(found->second);
}

// Every folder made here lists exactly one file, "a.txt". The cases that need a folder with no
// files clear the list afterwards.
TKeptFolder Kept(const char* database, const char* folder, bool earlierFilesBack,
                 bool putBackByNextRun) {
    TKeptFolder kept;
    kept.database = UnicodeString(database);
    kept.folder = UnicodeString(folder);
    kept.files = {u"a.txt"};
    kept.earlierFilesBack = earlierFilesBack;
    kept.putBackByNextRun = putBackByNextRun;
    return kept;
}

} // namespace keptnoticetest

using keptnoticetest::Kept;

TEST(KeptFoldersNotice, EachFolderIsNamedWithItsDatabaseAndWhatBecomesOfIt) {
    const struct {
        const char* name;
        TKeptFolder kept;
        const char* expected;
    } cases[] = {
        {"the run's own backup, for the next run",
         Kept("Duza", "/p/dodatki/Duza/.dbi-backup-1", false, true),
         "Not back: Duza, in:\n/p/dodatki/Duza/.dbi-backup-1\nput back next time."},
        {"set aside with earlier files not back",
         Kept("Duza", "/p/dodatki/Duza/.dbi-refused-2", false, false),
         "Not back: Duza, with others, in:\n/p/dodatki/Duza/.dbi-refused-2\ncopy, then delete."},
        {"set aside for files its plan does not name",
         Kept("Kafle", "/p/Plytki/.dbi-refused-3", true, false),
         "Back: Kafle; found files in:\n/p/Plytki/.dbi-refused-3\ncopy, then delete."},
        {"an ended run undone to its end, nothing kept",
         [] {
             // The lambda is called at once so that this const array element can hold a folder
             // whose file list was cleared after Kept filled it.
             TKeptFolder kept = Kept("Duza", "", true, false);
             kept.files.clear();
             return kept;
         }(),
         "Undone: Duza."},
        {"an ended run not undone to its end, only its record kept",
         [] {
             TKeptFolder kept = Kept("Duza", "/p/dodatki/Duza/.dbi-refused-4", false, false);
             kept.files.clear();
             return kept;
         }(),
         "Not undone: Duza; only its record in:\n/p/dodatki/Duza/.dbi-refused-4"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(KeptFoldersNotice({test.kept}, keptnoticetest::TableText).ToUtf8(),
                  test.expected);
    }
    // Two folders give their notices in the order given, joined by a single line feed and with no
    // blank line between them.
    EXPECT_EQ(KeptFoldersNotice({cases[0].kept, cases[2].kept}, keptnoticetest::TableText).ToUtf8(),
              std::string(cases[0].expected) + "\n" + cases[2].expected);
    // An empty list of folders gives an empty notice, not a heading or a blank line.
    EXPECT_TRUE(KeptFoldersNotice({}, keptnoticetest::TableText).IsEmpty());
}

TEST(KeptFoldersNotice, TheFailureNoticeEndsWithTheFoldersKept) {
    const TInstallFailure failure =
        FailureAt(TInstallFailureKind::WriteFailed, u"Duza", u"/p/dodatki/Duza/a.txt", u"oops");
    // Without kept folders the report is text 304, a blank line, then texts 305 and 309 on
    // separate lines, with the database, the path and the reason filled in.
    const UnicodeString plain =
        BuildFailureReport(false, failure, UnicodeString(), keptnoticetest::TableText);
    EXPECT_EQ(plain.ToUtf8(), "The installation failed.\n\nThe database Duza could not be "
                              "installed.\nThe file /p/dodatki/Duza/a.txt could not be written: "
                              "oops.");
    const TKeptFolder kept = Kept("Duza", "/p/dodatki/Duza/.dbi-backup-1", false, true);
    // The same report with one kept folder is the plain report, then a blank line, then that
    // folder's notice exactly as KeptFoldersNotice builds it alone.
    EXPECT_EQ(BuildFailureReport(false, failure, UnicodeString(), keptnoticetest::TableText, {kept})
                  .ToUtf8(),
              plain.ToUtf8() + "\n\n" +
                  KeptFoldersNotice({kept}, keptnoticetest::TableText).ToUtf8());
}
