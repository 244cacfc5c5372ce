// The catalogue of carried databases: numbered resource pairs, their INI copies in the
// extraction folder, and the copies of them already installed in a target.
#include "installer/engine/Myfileop_class.h"
#include "installer/engine/Own_folders.h"

#include "installer/config/General_module.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"
#include "platform/win/FileSystem.h"
#include "platform/win/FolderHandle.h"
#include "platform/win/FoldersPrivate.h"
#include "platform/win/Processes.h"
#include "platform/win/Resources.h"

#include <cerrno>

TDatabaseEmbeddedVecAfterTypeMap MyFileOp::GetCatalogue() {
    TDatabaseEmbeddedVec list = EnumerateEmbeddedDatabases();
    if (!ExtractDatabaseInis(list))
        return TDatabaseEmbeddedVecAfterTypeMap();
    return GroupDatabasesByType(list);
}

TDatabaseEmbeddedVec MyFileOp::EnumerateEmbeddedDatabases() {
    TDatabaseEmbeddedVec list;
    for (int n = 1;; ++n) {
        TDatabaseEmbedded entry;
        entry.iniResourceName = Format(u"DB%02dINI", n);
        entry.archiveResourceName = Format(u"DB%02dFULL", n);
        if (!ResourceExists(nullptr, entry.iniResourceName) ||
            !ResourceExists(nullptr, entry.archiveResourceName))
            break;
        list.push_back(entry);
    }
    return list;
}

// The pairs are walked as GetCatalogue walks them: an INI that cannot be read leaves the whole
// catalogue empty, whatever came before it.
bool MyFileOp::CarriesCompleteDatabase() {
    bool complete = false;
    for (int n = 1;; ++n) {
        TDatabaseEmbedded entry;
        entry.iniResourceName = Format(u"DB%02dINI", n);
        entry.archiveResourceName = Format(u"DB%02dFULL", n);
        const auto ini = win::FindResource(entry.iniResourceName.ToUtf8());
        const auto archive = win::FindResource(entry.archiveResourceName.ToUtf8());
        if (!ini || ini->empty() || !archive || archive->empty())
            return complete;
        // Read in memory, the INI has no copy: its resource stands for the copy's path.
        entry.iniPath = entry.iniResourceName;
        if (!ReadEmbeddedDatabaseIniBytes(
                std::string_view(reinterpret_cast<const char*>(ini->data()), ini->size()), entry))
            return false;
        complete = complete || IsCompleteEntry(entry);
    }
}

bool MyFileOp::ExtractDatabaseInis(TDatabaseEmbeddedVec& list) {
    const UnicodeString folder = GetExtractionFolder();
    if (folder.IsEmpty())
        return false;
    lastCopyFailure = TInstallFailure();
    RemoveEndedRunsFolders();
    if (!MakeExtractionFolder())
        return CopyFailed(TInstallFailureKind::FolderNotWritable,
                          ExcludeTrailingPathDelimiter(folder), SysErrorMessage(errno));
    // A temporary folder made for this run alone (the shared private one being taken) goes with
    // the run too; one an ended run left is cleared by the next run's start.
    if (const std::string temporary =
            NativePath(ExcludeTrailingPathDelimiter(shellOps->tempFolder));
        win::IsRunOwnTempFolder(temporary))
        ownfolders::Add(temporary);
    const UnicodeString made = GetExtractionFolder();
    int n = 0;
    for (TDatabaseEmbedded& entry : list) {
        ++n;
        const UnicodeString path = made + Format(u"DbIni%02d.ini", n);
        // Read back once and deleted with the folder: nothing waits on the disk for it.
        if (!SaveResourceToFile(nullptr, entry.iniResourceName, path, nullptr, nullptr,
                                TAtomicFileUse::ThrownAway))
            return false;
        entry.iniPath = path;
        if (!ReadEmbeddedDatabaseIni(entry))
            return false;
    }
    return true;
}

TDatabaseEmbeddedVecAfterTypeMap MyFileOp::GroupDatabasesByType(const TDatabaseEmbeddedVec& list) {
    TDatabaseEmbeddedVecAfterTypeMap map;
    for (const TDatabaseEmbedded& entry : list)
        if (IsCompleteEntry(entry))
            map[entry.type].push_back(entry);
    return map;
}

void MyFileOp::CollectInstalledIniCandidates(const UnicodeString& target,
                                             const TDatabaseEmbedded& entry,
                                             std::vector<UnicodeString>& candidates) {
    if (!GeneralMod || !IsPlainTargetName(entry.targetName))
        return;
    switch (entry.type) {
    case dtTiles: {
        const UnicodeString folder = GeneralMod->GetDatabaseFolder(target, dtTiles);
        candidates = ListFiles(folder, ChangeFileExt(entry.targetName, u".ini"));
        break;
    }
    case dtInterior:
    case dtCabinets:
    case dtHhd: {
        const UnicodeString folder =
            GeneralMod->GetDatabaseFolder(target, entry.type) + entry.targetName;
        candidates = ListFiles(IncludeTrailingPathDelimiter(folder), u"*.ini");
        break;
    }
    default:
        break;
    }
}

bool MyFileOp::GetInstalledDatabaseDate(const UnicodeString& target, const TDatabaseEmbedded& entry,
                                        TDatabaseDate& date) {
    std::vector<UnicodeString> candidates;
    CollectInstalledIniCandidates(target, entry, candidates);
    TDatabaseBase record;
    for (const UnicodeString& candidate : candidates) {
        if (!record.databaseName.IsEmpty())
            break;
        ReadInstalledDatabaseIni(candidate, record);
        date = record.mdate;
    }
    return !record.databaseName.IsEmpty();
}
