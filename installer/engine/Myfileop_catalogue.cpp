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

namespace {

UnicodeString ExtractionFolderName() {
    return GeneralMod ? GeneralMod->GetExtractionFolderName()
                      : UnicodeString(u"cad_db_extraction_temp");
}

// The process a run's extraction folder is named after, from the name's end; 0 for a name that
// is not of a run's folder.
int RunOfFolder(const std::string& name) {
    const std::string prefix = ExtractionFolderName().ToUtf8() + "-";
    if (!name.starts_with(prefix) || name.size() == prefix.size() ||
        name.size() > prefix.size() + 9)
        return 0;
    int pid = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

} // namespace

UnicodeString MyFileOp::GetExtractionFolder() {
    // Without a temporary folder the name alone would be relative to wherever the program was
    // started, and that folder is deleted and recreated; so there is no extraction folder then.
    if (shellOps->tempFolder.IsEmpty())
        return UnicodeString();
    // Each run has a folder of its own, named after its process, so that two runs never remove
    // or overwrite each other's archive copies.
    return IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(shellOps->tempFolder) +
                                        ExtractionFolderName() + u"-" +
                                        UnicodeString(std::to_string(runProcess)));
}

void MyFileOp::RemoveEndedRunsFolders() {
    const win::FolderHandle temporary =
        win::FolderHandle::Open(NativePath(ExcludeTrailingPathDelimiter(shellOps->tempFolder)));
    for (const std::string& name : temporary.Names()) {
        const int run = RunOfFolder(name);
        const win::EntryFacts facts = temporary.FactsOf(name);
        // A run that still goes on keeps its folder; a link or a stranger's folder stays.
        if (run != 0 && run != runProcess && !win::ProcessIsRunning(run) && facts.folder &&
            facts.mine)
            temporary.RemoveTree(name);
    }
}

bool MyFileOp::ExtractDatabaseInis(TDatabaseEmbeddedVec& list) {
    const UnicodeString folder = GetExtractionFolder();
    if (folder.IsEmpty())
        return false;
    const UnicodeString bare = ExcludeTrailingPathDelimiter(folder);
    lastCopyFailure = TInstallFailure();
    RemoveEndedRunsFolders();
    try {
        if (DirectoryExists(bare)) {
            win::SetReadOnly(NativePath(bare), false);
            DeletePath(AnsiString(bare), true);
        }
    } catch (const Exception& error) {
        return CopyFailed(TInstallFailureKind::FolderNotWritable, bare, error.Message());
    }
    if (!ForceDirectories(bare))
        return CopyFailed(TInstallFailureKind::FolderNotWritable, bare, SysErrorMessage(errno));
    ownfolders::Add(NativePath(bare));
    // A temporary folder made for this run alone (the shared private one being taken) goes with
    // the run too; one an ended run left is cleared by the next run's start.
    if (const std::string temporary =
            NativePath(ExcludeTrailingPathDelimiter(shellOps->tempFolder));
        win::IsRunOwnTempFolder(temporary))
        ownfolders::Add(temporary);
    int n = 0;
    for (TDatabaseEmbedded& entry : list) {
        ++n;
        const UnicodeString path = folder + Format(u"DbIni%02d.ini", n);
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
