/*
 * Turns the undo's report of a kept folder into a TKeptFolder and builds the log lines that tell
 * of it. KeptFolderOf converts the report once, and CommitFailureLine and EndedRunLine read the
 * result. Both name the files through KeptFilesText and end with FolderFate, whose wording turns
 * on putBackByNextRun alone.
 */
#include "installer/engine/Kept_folders.h"

#include <string>

namespace {

// A folder of thousands of files is named by its first few.
constexpr size_t kFilesNamed = 5;

// What becomes of the kept folder, after the sentence that names it.
UnicodeString FolderFate(const TKeptFolder& kept) {
    // The two endings follow putBackByNextRun, which KeptFolderOf sets false for a folder that was
    // set aside or is empty.
    return kept.putBackByNextRun ? u"; the next installation into the database's folder puts "
                                   u"them back, or sets that folder aside if it cannot"
                                 : u"; no installation reads that folder again: take from it "
                                   u"what you need, then delete it";
}

} // namespace

TKeptFolder KeptFolderOf(const UnicodeString& database, const TDatabaseStaging::TKept& kept) {
    TKeptFolder folder;
    folder.database = database;
    folder.folder = UnicodeString::FromUtf8(kept.folder);
    for (const std::string& file : kept.files)
        folder.files.push_back(UnicodeString::FromUtf8(file));
    folder.earlierFilesBack = kept.followed;
    // A report without a folder can never be put back, so this reads false whatever setAside says.
    folder.putBackByNextRun = !kept.folder.empty() && !kept.setAside;
    return folder;
}

// Seven names give "a, b, c, d, e and 2 more". Five or fewer are all named with no tail, and an
// empty list gives an empty text.
UnicodeString KeptFilesText(const std::vector<UnicodeString>& files) {
    UnicodeString text;
    for (size_t i = 0; i < files.size() && i < kFilesNamed; ++i)
        text += (i == 0 ? u"" : u", ") + files[i];
    if (files.size() > kFilesNamed)
        text += u" and " + UnicodeString(std::to_string(files.size() - kFilesNamed)) + u" more";
    return text;
}

UnicodeString CommitFailureLine(const UnicodeString& path, const UnicodeString& reason,
                                const TKeptFolder* kept, bool atItsEnd) {
    // With atItsEnd the files were already in place, so the failure lies in clearing the record,
    // and path names that record.
    const UnicodeString failed =
        (atItsEnd ? u"Couldn't remove the installation's record of its steps: "
                  : u"Couldn't put the file in place: ") +
        path + u": " + reason;
    // A null kept means the undo left nothing aside, so the line ends with all earlier files back.
    if (!kept)
        return failed + u"; the database's earlier files are back";
    return failed + u"; not every earlier file of the database is back: " +
           KeptFilesText(kept->files) + u" kept in the folder " + kept->folder + FolderFate(*kept);
}

UnicodeString EndedRunLine(const TKeptFolder& kept) {
    // An empty folder wins over every other flag: it stands for a run undone to its end.
    if (kept.folder.IsEmpty())
        return u"An installation that had ended before its time was undone and the database's "
               u"earlier files are back";
    // Its backup folder holds nothing but its record of what it did.
    if (!kept.earlierFilesBack && kept.files.empty())
        return u"An installation that had ended before its time could not be undone to its end: "
               u"files it had added may remain in the database's folder; none of the database's "
               u"earlier files was left in its backup folder, which holds only its record of what "
               u"it did, kept in the folder " +
               kept.folder +
               (kept.putBackByNextRun ? u"; the next installation into the database's folder "
                                        u"follows that record again"
                                      : u"; no installation reads that folder again: delete it");
    // Here the earlier files are all back and files are still kept, so those files are ones the
    // run had not put there.
    if (kept.earlierFilesBack)
        return u"An installation that had ended before its time was undone and the database's "
               u"earlier files are back; its backup folder also held files it had not put there: " +
               KeptFilesText(kept.files) + u" kept in the folder " + kept.folder + FolderFate(kept);
    // The remaining case is that not all earlier files came back and at least one file is kept, so
    // the list is never empty here.
    return u"An installation that had ended before its time could not be undone to its end: the "
           u"earlier files it had not put back, and any other files its backup folder held, are "
           u"kept in the folder " +
           kept.folder + u": " + KeptFilesText(kept.files) + FolderFate(kept);
}
