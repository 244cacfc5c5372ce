/*
 * Decides what the target page lists and accepts, working only on strings, a drive map and
 * callbacks passed in, so no window is needed. BuildProgramList turns detected installations into
 * tree lines. ValidateManualFolder checks a hand-chosen folder through TargetFault and the
 * caller's check. GetChosenTarget reduces the page's state to one target.
 */
#include "installer/ui/Target_choice.h"

#include "installer/config/Product_lines.h"
#include "installer/ui/Wizard_texts.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"

namespace {

const UnicodeString kV3Layout = u"V3_I6x86";

bool EndsWith(const UnicodeString& text, const UnicodeString& tail) {
    return text.Length() >= tail.Length() &&
           text.SubString(text.Length() - tail.Length() + 1, tail.Length()) == tail;
}

} // namespace

UnicodeString ListedProgramFolder(const UnicodeString& folder) {
    const UnicodeString bare = ExcludeTrailingPathDelimiter(folder).Trim();
    // Example: "C:\P\V3_I6x86\" becomes "C:\P\". Any other folder comes back unchanged, with or
    // without its delimiter.
    if (!EndsWith(bare, kV3Layout))
        return folder;
    return IncludeTrailingPathDelimiter(ExtractFileDir(ExcludeTrailingPathDelimiter(folder)));
}

int VersionNameFlag(const UnicodeString& versionText) {
    if (versionText.IsEmpty())
        return 1;
    // UnicodeString indexes from 1. "7.2" gives 0 and "12" gives 1.
    const char16_t first = versionText[1];
    return first == u'7' || first == u'3' ? 0 : 1;
}

UnicodeString DriveKeyOfPath(const UnicodeString& path) {
    const UnicodeString drive = ExtractFileDrive(path);
    if (drive.IsEmpty())
        return {};
    // "c:" gives "C", the form of the keys in TDriveMap.
    return drive.SubString(1, 1).UpperCase();
}

TTargetFault TargetFault(const UnicodeString& folder) {
    if (folder.Trim().IsEmpty())
        return TTargetFault::Unnamed;
    if (DirectoryExists(folder))
        return TTargetFault::Usable;
    // A FIFO, a socket or a device is no folder either: only nothing there is missing.
    if (PathExists(ExcludeTrailingPathDelimiter(folder)))
        return TTargetFault::IsAFile;
    return TTargetFault::Missing;
}

bool IsInstallableFolder(const UnicodeString& folder) {
    return TargetFault(folder) == TTargetFault::Usable;
}

TCadAppInstalled ValidateManualFolder(const UnicodeString& pathText, const TDriveMap& drives,
                                      bool catalogueHasFdb, const TProgramFolderCheck& check) {
    const UnicodeString key = DriveKeyOfPath(pathText);
    if (key.IsEmpty() || drives.find(key) == drives.end() || !IsInstallableFolder(pathText))
        return {};
    // The first line whose check succeeds, finds the program and (when catalogueHasFdb is set)
    // reports sufficient versions wins. A failed check moves on to the next line.
    for (EProductLine line : kManualCheckOrder) {
        bool found = false;
        bool sufficient = false;
        if (check(pathText, line, found, sufficient) && found && (!catalogueHasFdb || sufficient))
            return {line, pathText};
    }
    return {};
}

TCadAppInstalled GetChosenTarget(const TTargetPageState& page) {
    // A checked detected program takes precedence over the manual path.
    if (page.detectedVisible && page.detectedChecked)
        return page.checkedProgram;
    if (page.manualVisible && page.manualChecked) {
        if (page.pathText.Trim().IsEmpty())
            return {};
        const UnicodeString typed = IncludeTrailingPathDelimiter(page.pathText);
        // Example: the manual choice {plFennix, "D:\App"} with the typed text "D:\App\" still
        // counts. If the text becomes "D:\App2", it gives {plNone, "D:\App2\"}.
        const bool stillValidated = !page.warningVisible &&
                                    page.manualChoice.productLine != plNone &&
                                    IncludeTrailingPathDelimiter(page.manualChoice.folder) == typed;
        if (stillValidated)
            return {page.manualChoice.productLine, typed};
        return {plNone, typed};
    }
    return {};
}

TProgramList
BuildProgramList(const TCadAppInstalledVec& candidates,
                 const std::function<UnicodeString(const TCadAppInstalled&)>& versionText,
                 const std::function<UnicodeString(EProductLine)>& productName,
                 const std::function<UnicodeString(int)>& text) {
    TProgramList list;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const TCadAppInstalled& candidate = candidates[i];
        const UnicodeString version = versionText(candidate);
        UnicodeString name = productName(candidate.productLine);
        const UnicodeString folder = ListedProgramFolder(candidate.folder);
        // The path box starts with the listed folder, already moved above "V3_I6x86".
        if (i == 0)
            list.firstFolder = folder;
        if (!version.IsEmpty() &&
            IsVersionShownInName(candidate.productLine, VersionNameFlag(version)))
            name = name + u" " + version;
        list.entries.push_back(
            {FormatTranslated(text(229), {name, folder}), {candidate.productLine, folder}});
    }
    return list;
}
