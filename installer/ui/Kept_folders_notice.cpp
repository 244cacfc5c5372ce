/*
 * Builds one translated sentence per kept folder, filled with its database and folder, passed
 * through WithLineFeeds and set apart from the one before by a line feed.
 */
#include "installer/ui/Kept_folders_notice.h"

UnicodeString KeptFoldersNotice(const std::vector<TKeptFolder>& kept, const TTextLookup& text) {
    UnicodeString notice;
    for (const TKeptFolder& folder : kept) {
        // The first match wins, so an empty folder name always means an undone run, whatever the
        // other flags say.
        const int number = folder.folder.IsEmpty()                            ? kEndedRunUndoneText
                           : !folder.earlierFilesBack && folder.files.empty() ? kKeptOnlyRecordText
                           : folder.putBackByNextRun                          ? kKeptForNextRunText
                           : folder.earlierFilesBack                          ? kKeptFoundFilesText
                                                                              : kKeptSetAsideText;
        if (!notice.IsEmpty())
            notice += u"\n";
        notice += WithLineFeeds(FormatTranslated(text(number), {folder.database, folder.folder}));
    }
    return notice;
}
