/*
 * Turns a recorded installation failure into the translated text the wizard shows.
 * BuildFailureReport joins the step's sentence, the database line and the cause, and adds the
 * kept-folders notice when folders were kept. Cause picks one sentence per failure kind and fills
 * it with the path, whole megabytes or the system's reason, which SystemReasonInWords translates
 * when it matches a known errno message.
 */
#include "installer/ui/Failure_notice.h"

#include "installer/ui/Kept_folders_notice.h"
#include "installer/ui/Start_failure.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringUtils.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr uint64_t kMegabyte = 1024 * 1024;

// A reason goes inside a sentence that brings its own full stop.
UnicodeString WithoutFullStop(UnicodeString reason) {
    reason = reason.Trim();
    // Indexing is one-based, as the SubString call shows; every trailing full stop goes, so
    // "Access denied.." becomes "Access denied".
    while (!reason.IsEmpty() && reason[reason.Length()] == u'.')
        reason = reason.SubString(1, reason.Length() - 1);
    return reason;
}

UnicodeString Number(uint64_t value) {
    return UnicodeString(std::to_string(value));
}

UnicodeString Cause(const TInstallFailure& failure, const UnicodeString& lastLogLine,
                    const TTextLookup& text) {
    // Worked out once for every kind, though only the not-writable, write-failed and other cases
    // use it.
    const UnicodeString reason = WithoutFullStop(SystemReasonInWords(failure.systemError, text));
    switch (failure.kind) {
    case TInstallFailureKind::NotEnoughSpace:
        return FormatTranslated(
            text(kNotEnoughSpaceText),
            {failure.path, MegabytesNeeded(failure.neededBytes), MegabytesFree(failure.freeBytes)});
    case TInstallFailureKind::FolderNotWritable:
        return FormatTranslated(text(kFolderNotWritableText), {failure.path, reason});
    case TInstallFailureKind::ArchiveDamaged:
        return FormatTranslated(
            text(kArchiveDamagedText),
            {failure.database.IsEmpty() ? ExtractFileName(failure.path) : failure.database});
    case TInstallFailureKind::WriteFailed:
        return FormatTranslated(text(kWriteFailedText), {failure.path, reason});
    // Reuses the not-writable sentence, with the other installer's text standing where a system
    // reason goes.
    case TInstallFailureKind::AnotherInstallationAtWork:
        return FormatTranslated(text(kFolderNotWritableText),
                                {failure.path, text(kAnotherInstallerText)});
    case TInstallFailureKind::Other:
        if (!reason.IsEmpty())
            return FormatTranslated(text(kSystemReasonText), {reason});
        break;
    case TInstallFailureKind::None:
        break;
    }
    // Reached for None and for Other without a system reason; the last log line, trimmed, is added
    // on its own line only when it is not blank.
    UnicodeString unknown = text(kUnknownReasonText);
    if (!lastLogLine.Trim().IsEmpty())
        unknown += u"\n" + FormatTranslated(text(kLastLogLineText), {lastLogLine.Trim()});
    return unknown;
}

} // namespace

UnicodeString SystemReasonInWords(const UnicodeString& systemError, const TTextLookup& text) {
    const struct {
        int error;
        int number;
    } known[] = {{EACCES, kPermissionDeniedText}, {EPERM, kPermissionDeniedText},
                 {ENOSPC, kDiskFullText},         {EROFS, kReadOnlyDiskText},
                 {ENOTDIR, kFileInTheWayText},    {EEXIST, kFileInTheWayText},
                 {EISDIR, kFolderInTheWayText},   {ELOOP, kLinkInTheWayText},
                 {EFBIG, kFileTooLargeText}};
    const UnicodeString given = WithoutFullStop(systemError);
    // Matching is by message text, ignoring case and trailing full stops, because the failure
    // holds the system's words, not an error number; an empty reason matches nothing and comes
    // back unchanged.
    for (const auto& [error, number] : known)
        if (!given.IsEmpty() && SameText(given, UnicodeString::FromUtf8(std::strerror(error))))
            return text(number);
    return systemError;
}

UnicodeString MegabytesNeeded(uint64_t bytes) {
    // Rounded up: 1048577 bytes need 2 megabytes, while MegabytesFree gives 2097151 bytes as 1.
    return Number(bytes / kMegabyte + (bytes % kMegabyte != 0 ? 1 : 0));
}

UnicodeString MegabytesFree(uint64_t bytes) {
    return Number(bytes / kMegabyte);
}

UnicodeString BuildFailureReport(bool extracting, const TInstallFailure& failure,
                                 const UnicodeString& lastLogLine, const TTextLookup& text,
                                 const std::vector<TKeptFolder>& kept) {
    UnicodeString report = text(extracting ? kFailedPreparingText : kFailedInstallingText);
    report += u"\n\n";
    // The damaged archive's sentence names its database already.
    if (!failure.database.IsEmpty() && failure.kind != TInstallFailureKind::ArchiveDamaged)
        report += FormatTranslated(text(kDatabaseNotInstalledText), {failure.database}) + u"\n";
    report += Cause(failure, lastLogLine, text);
    if (!kept.empty())
        report += u"\n\n" + KeptFoldersNotice(kept, text);
    return report;
}
