// What the wizard tells the user when an installation stops: what failed, the database
// concerned and the cause in words, in the user's language.
//
// The engine keeps the first failure of a run as facts (TInstallFailure); the log files keep
// their own lines, written for whoever reads the log and in its language. The notice never
// quotes them, with one exception: a failure that left no facts, where the last line of the
// configuration's installation log is the only reason there is.
#pragma once

#include "installer/engine/Install_failure.h"
#include "installer/ui/Wizard_texts.h"
#include "platform/rtl/UnicodeString.h"

#include <vector>

// Texts of the notice in the translation table.
constexpr int kFailedPreparingText = 303;
constexpr int kFailedInstallingText = 304;
constexpr int kDatabaseNotInstalledText = 305;
constexpr int kNotEnoughSpaceText = 306;
constexpr int kFolderNotWritableText = 307;
constexpr int kArchiveDamagedText = 308;
constexpr int kWriteFailedText = 309;
constexpr int kSystemReasonText = 310;
constexpr int kUnknownReasonText = 311;
constexpr int kLastLogLineText = 312;
constexpr int kPermissionDeniedText = 313;
constexpr int kDiskFullText = 314;
constexpr int kReadOnlyDiskText = 315;
constexpr int kFileInTheWayText = 321;
constexpr int kFolderInTheWayText = 322;
constexpr int kLinkInTheWayText = 323;
constexpr int kFileTooLargeText = 324;

// The notice: the sentence of the failed step (preparing the carried archives, or installing
// them), the database that could not be installed when one is named and its cause is not
// already about it, and the cause; then the folders the installation kept with files it could
// not put back (Kept_folders_notice.h). `lastLogLine` is used only when `failure` is empty.
UnicodeString BuildFailureReport(bool extracting, const TInstallFailure& failure,
                                 const UnicodeString& lastLogLine, const TTextLookup& text,
                                 const std::vector<TKeptFolder>& kept = {});

// The system's reason in the user's language when it is one of the common ones (permission
// denied, disk full, read-only disk, a file, folder or link standing where something else was to
// be made, a file too large), else as the system gave it.
UnicodeString SystemReasonInWords(const UnicodeString& systemError, const TTextLookup& text);

// Whole megabytes as a notice gives them: rounded up for what is needed, down for what is free,
// so that the two never read the same when the space is short.
UnicodeString MegabytesNeeded(uint64_t bytes);
UnicodeString MegabytesFree(uint64_t bytes);
