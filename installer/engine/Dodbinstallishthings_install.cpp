// The two steps of an installation: the archive resources copied into the temporary folder,
// then unpacked into the database folders of the target program.
#include "installer/config/General_module.h"
#include "installer/engine/Database_staging.h"
#include "installer/engine/Dodbinstallishthings.h"
#include "installer/engine/Kept_folders.h"
#include "installer/engine/Step_bars.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/win/DriveMap.h"
#include "platform/win/FileSystem.h"
#include "scene/controls/Sg_progressbar.h"
#include "scene/core/Sg_objects_text.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

void InstallLog(const UnicodeString& line) {
    if (GeneralMod && GeneralMod->installLog)
        GeneralMod->installLog->Add(line);
}

void PumpMessages() {
    if (Application)
        Application->ProcessMessages();
}

// A translated status text with the database's name in its "%s"; a translation that does not
// take one string gets the name after it.
UnicodeString StatusText(int number, const UnicodeString& name) {
    UnicodeString pattern = GetTranslatedText(GeneralMod, number);
    // A database without a name is called by its type's name, which already ends with the word
    // the text puts after the name ("... database"): that word is not said twice.
    std::u16string& text = pattern.str();
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos) {
        const size_t start = text.find_first_not_of(u' ', at + 2);
        const size_t end = start == std::u16string::npos ? start : text.find(u' ', start);
        const std::u16string word =
            start == std::u16string::npos
                ? std::u16string()
                : text.substr(start,
                              end == std::u16string::npos ? std::u16string::npos : end - start);
        const std::u16string said = name.LowerCase().str();
        const std::u16string lowered = UnicodeString(word).LowerCase().str();
        if (!word.empty() && said.size() > lowered.size() &&
            said.compare(said.size() - lowered.size(), lowered.size(), lowered) == 0 &&
            said[said.size() - lowered.size() - 1] == u' ')
            text.erase(at + 2, start + word.size() - (at + 2));
    }
    try {
        return Format(pattern, name);
    } catch (const Exception&) {
        return pattern + u" " + name;
    }
}

// One progress scale runs through both steps: the archive copies fill its first two fifths, the
// unpacking the other three. Each step's scale is its own work divided by its share, so its work
// moves the bar over exactly that share.
constexpr int64_t kCopyFifths = 2;
constexpr int64_t kUnpackFifths = 3;

int64_t StepScale(int64_t work, int64_t fifths) {
    return work * 5 / fifths;
}

// Free bytes for this user on the file system of `folder` (or of its nearest existing parent);
// -1 when the system cannot tell.
int64_t FreeBytesAt(const UnicodeString& folder) {
    std::string path = NativePath(ExcludeTrailingPathDelimiter(folder));
    std::optional<win::DiskSpace> space;
    while (!(space = win::GetDiskSpaceAt(path))) {
        const size_t slash = path.find_last_of('/');
        if (errno != ENOENT || slash == std::string::npos || path.size() <= 1)
            return -1;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return space->freeBytesForCaller;
}

// Names the database a step works on, so that what fails is told of it too, and gives it an
// outcome once it is reached; no database is named once the walk is over, however it ends.
struct TDatabaseAtWork {
    UnicodeString& name;
    void Begin(const TDatabaseEmbedded& entry,
               std::map<UnicodeString, TDoDbInstallThings::TDatabaseOutcome>& outcomes) const {
        name = entry.archiveResourceName;
        outcomes[name];
    }
    ~TDatabaseAtWork() { name = UnicodeString(); }
};

} // namespace

bool TDoDbInstallThings::EnoughSpaceIn(const UnicodeString& folder, int64_t needed) {
    const int64_t free = FreeBytesAt(folder);
    if (free < 0 || free >= needed)
        return true;
    return Refuse(u"Not enough free space in " + folder + u": " +
                      UnicodeString(std::to_string(needed)) + u" bytes needed, " +
                      UnicodeString(std::to_string(free)) + u" bytes free",
                  {.kind = TInstallFailureKind::NotEnoughSpace,
                   .database = UnicodeString(),
                   .path = folder,
                   .neededBytes = static_cast<uint64_t>(needed),
                   .freeBytes = static_cast<uint64_t>(free),
                   .systemError = UnicodeString()});
}

bool TDoDbInstallThings::Refuse(const UnicodeString& logged, const TInstallFailure& failure) {
    InstallLog(logged);
    RecordFailure(failure);
    return false;
}

UnicodeString GetDatabaseDisplayName(const TDatabaseEmbedded& entry) {
    if (!entry.databaseName.IsEmpty())
        return entry.databaseName;
    if (!entry.targetName.IsEmpty())
        return entry.targetName;
    return GeneralMod ? GeneralMod->GetDatabaseTypeName(entry.type) : UnicodeString();
}

int64_t TDoDbInstallThings::GetTotalArchiveSize() {
    int64_t total = 0;
    for (const auto& [type, entries] : catalogue)
        for (const TDatabaseEmbedded& entry : entries) {
            const int64_t size = fileOps->GetResourceSize(nullptr, entry.archiveResourceName);
            if (size > 0)
                total += size;
        }
    return total;
}

int64_t TDoDbInstallThings::GetRequiredDiskSpace() const {
    int64_t total = 0;
    for (const auto& [type, entries] : catalogue)
        for (const TDatabaseEmbedded& entry : entries)
            if (IsCompleteEntry(entry))
                total += entry.targetSize;
    return total;
}

bool TDoDbInstallThings::ExtractArchives(TsgProgressBar* mainBar, TsgProgressBar* subBar,
                                         TsgText* status) {
    ClearFailure();
    if (fileOps->GetExtractionFolder().IsEmpty()) {
        InstallLog(u"Couldn't create the dir: there is no temporary folder");
        return false;
    }
    // The folder of the catalogue's INI copies goes, and one is made anew for the archives.
    if (!fileOps->MakeExtractionFolder()) {
        InstallLog(u"Couldn't create the dir: " +
                   ExcludeTrailingPathDelimiter(fileOps->GetExtractionFolder()) + u": " +
                   SysErrorMessage(errno));
        return false;
    }
    const UnicodeString folderWithDelimiter = fileOps->GetExtractionFolder();
    const UnicodeString folder = ExcludeTrailingPathDelimiter(folderWithDelimiter);

    const int64_t total = GetTotalArchiveSize();
    if (!EnoughSpaceIn(folder, total))
        return false;
    const int64_t scale = StepScale(total, kCopyFifths);
    fileOps->WriteInstallTotals(scale, 0, status ? status->Text() : UnicodeString());
    StartRunOnBars(mainBar, subBar, scale);
    if (mainBar && subBar)
        PumpMessages();

    bool allCopied = true;
    std::set<UnicodeString> usedPaths;
    int n = 1;
    const TDatabaseAtWork atWork{databaseAtWork};
    for (auto& [type, entries] : catalogue)
        for (TDatabaseEmbedded& entry : entries) {
            atWork.Begin(entry, databaseOutcomes);
            InstallLog(u"Extracting the archive for database: " + entry.databaseName);
            if (!IsCompleteEntry(entry))
                return Refuse(u"The database (" + entry.databaseName + u") is not read correctly",
                              FailureAt(TInstallFailureKind::Other, GetDatabaseDisplayName(entry),
                                        UnicodeString()));
            const UnicodeString name =
                entry.targetName.IsEmpty() ? Format(u"DB%d", n) : entry.targetName;
            const UnicodeString fileName = ChangeFileExt(name, u".7z");
            UnicodeString path = folderWithDelimiter + fileName;
            // Two databases of one name keep their archives apart, each under its own name.
            if (usedPaths.count(path))
                path = folderWithDelimiter + Format(u"%d", n) + u"/" + fileName;
            usedPaths.insert(path);

            const UnicodeString text =
                StatusText(kCopyingArchiveText, GetDatabaseDisplayName(entry));
            fileOps->WriteUpdateProgress(0, text, false);
            if (status)
                status->SetText(text);
            PumpMessages();
            const bool copied =
                fileOps->SaveResourceToFile(nullptr, entry.archiveResourceName, path, mainBar,
                                            subBar, TAtomicFileUse::ThrownAway);
            PumpMessages();
            entry.archivePath = path;
            entry.archiveSize = fileOps->GetResourceSize(nullptr, entry.archiveResourceName);
            if (copied) {
                InstallLog(u"The " + entry.databaseName + u" database archive extracted");
            } else {
                TInstallFailure failure = fileOps->LastCopyFailure();
                failure.database = GetDatabaseDisplayName(entry);
                InstallLog(u"The " + entry.databaseName + u" database archive could not be copied");
                Refuse(u"Couldn't write " + failure.path + u": " + failure.systemError, failure);
                allCopied = false;
            }
            ++n;
        }
    return allCopied;
}

UnicodeString TDoDbInstallThings::GetDatabaseTargetFolder(const UnicodeString& target,
                                                          const TDatabaseEmbedded& entry,
                                                          bool legacyLayout,
                                                          UnicodeString* refusal) const {
    const auto refuse = [refusal](const UnicodeString& why) {
        if (refusal)
            *refusal = why;
        return UnicodeString();
    };
    if (!GeneralMod)
        return refuse(u"no configuration module");
    if (target.IsEmpty())
        return refuse(u"no target program folder");
    if (!IsPlainTargetName(entry.targetName))
        return refuse(u"its TARGETNAME \"" + entry.targetName + u"\" is not one plain folder name");
    const UnicodeString program = IncludeTrailingPathDelimiter(target);
    const UnicodeString typeFolder = GeneralMod->GetDatabaseFolder(program, entry.type);
    // An empty TARGETNAME adds nothing to the folder the type gives.
    const UnicodeString named =
        entry.targetName.IsEmpty() ? UnicodeString() : entry.targetName + u"/";
    switch (entry.type) {
    case dtTiles:
        return typeFolder;
    case dtInterior:
    case dtHhd:
    case dtMaterials:
        return typeFolder + named;
    case dtCabinets:
        return program + named;
    case dtWalls:
    case dtDbMaterials: {
        if (!legacyLayout)
            return typeFolder;
        const UnicodeString name =
            entry.databaseName.IsEmpty() ? entry.archiveResourceName : entry.databaseName;
        // BAZA is free text; as a folder name it must stay one plain name.
        if (name.IsEmpty() || !IsPlainTargetName(name))
            return refuse(u"the name \"" + name + u"\" is not one plain folder name");
        return typeFolder + name;
    }
    default:
        return refuse(u"its type has no folder");
    }
}

namespace {

// Why a folder could not be made: the file standing where a folder of its path was to be (the
// folder then reported is that file, the reason the system's "Not a directory"), else the
// folder with the system's reason.
struct TFolderRefusal {
    UnicodeString path;
    UnicodeString reason;
    UnicodeString logged;
};

TFolderRefusal WhyNoFolder(const UnicodeString& folder, int error) {
    for (UnicodeString path = folder; !path.IsEmpty();) {
        if (FileExists(path))
            return {path, SysErrorMessage(ENOTDIR), u"the file " + path + u" stands in its place"};
        const UnicodeString parent = ExcludeTrailingPathDelimiter(ExtractFilePath(path));
        if (parent == path)
            break;
        path = parent;
    }
    const UnicodeString reason = SysErrorMessage(error != 0 ? error : EIO);
    return {folder, reason, reason};
}

} // namespace

bool TDoDbInstallThings::UnpackIntoPlace(const TDatabaseEmbedded& entry,
                                         const UnicodeString& folder, TsgProgressBar* mainBar,
                                         TsgProgressBar* subBar, bool replaceWhole,
                                         bool arrangePictures) {
    const UnicodeString name = GetDatabaseDisplayName(entry);
    const UnicodeString bare = ExcludeTrailingPathDelimiter(folder);
    TDatabaseStaging staging(NativePath(bare), replaceWhole);
    if (!staging.Prepare()) {
        const UnicodeString reason = SysErrorMessage(errno);
        return Refuse(u"Couldn't write into the dir: " + bare + u": " + reason,
                      FailureAt(TInstallFailureKind::FolderNotWritable, name, bare, reason));
    }
    for (const TDatabaseStaging::TKept& ended : staging.KeptByEndedRuns()) {
        keptFolders.push_back(KeptFolderOf(name, ended));
        InstallLog(EndedRunLine(keptFolders.back()));
    }
    const UnicodeString stagingFolder = UnicodeString::FromUtf8(staging.StagingFolder());
    // A failure in the staging folder is told of the place in the database's folder: that is
    // the folder the user knows.
    const auto inDatabaseFolder = [&](TInstallFailure failure) {
        failure.database = name;
        if (!stagingFolder.IsEmpty() && failure.path.Pos(stagingFolder) == 1)
            failure.path = IncludeTrailingPathDelimiter(folder) +
                           failure.path.SubString(stagingFolder.Length() + 1,
                                                  failure.path.Length() - stagingFolder.Length());
        return failure;
    };
    const int logged = fileOps->LogList().Count();
    // The archive's progress moves over its database's size; a size below zero gives it none.
    const int64_t share = std::max<int64_t>(entry.targetSize, 0);
    if (!fileOps->Extract7z(entry.archivePath, stagingFolder, mainBar, subBar, share)) {
        TInstallFailure failure = fileOps->LastExtractFailure();
        if (!failure) {
            // The unpacking kept no facts: its last log line is what is known.
            TStringList& log = fileOps->LogList();
            failure = FailureAt(TInstallFailureKind::Other, name, entry.archivePath,
                                log.Count() > logged ? log.Get(log.Count() - 1) : UnicodeString());
        }
        RecordFailure(inDatabaseFolder(failure));
        return false;
    }
    // The pictures are arranged before anything is put in place, so the arranged copy goes in
    // as a whole or not at all, and no other installation can meet it half arranged.
    if (arrangePictures && !fileOps->ArrangeMaterialsFolder(stagingFolder)) {
        const TInstallFailure failure = inDatabaseFolder(fileOps->LastArrangeFailure());
        return Refuse(u"Couldn't arrange the pictures: " + failure.path + u": " +
                          failure.systemError + u"; the database's earlier files stay",
                      failure);
    }
    if (!staging.Commit()) {
        if (staging.AnotherRunAtWork())
            return Refuse(u"Another installation is at work in the dir: " + bare +
                              u"; the database's earlier files stay",
                          FailureAt(TInstallFailureKind::AnotherInstallationAtWork, name, bare));
        if (staging.PlanTooLarge())
            return Refuse(
                u"Couldn't put the database in place: " + bare +
                    u": its record of the files to put in place would be larger than " +
                    UnicodeString(std::to_string(TDatabaseStaging::PlanLimit())) +
                    u" bytes; nothing was put in place, the database's earlier files stay",
                FailureAt(TInstallFailureKind::WriteFailed, name, bare, SysErrorMessage(EFBIG)));
        const UnicodeString path = UnicodeString::FromUtf8(staging.FailedPath());
        const UnicodeString reason = SysErrorMessage(staging.Error());
        const bool allBack = staging.Undone().folder.empty();
        if (!allBack)
            keptFolders.push_back(KeptFolderOf(name, staging.Undone()));
        return Refuse(CommitFailureLine(path, reason, allBack ? nullptr : &keptFolders.back(),
                                        staging.PlanLeft()),
                      FailureAt(TInstallFailureKind::WriteFailed, name, path, reason));
    }
    return true;
}

bool TDoDbInstallThings::PrepareDatabaseFolder(const UnicodeString& target,
                                               const TDatabaseEmbedded& entry, bool legacyLayout,
                                               UnicodeString& folder) {
    UnicodeString refusal;
    folder = GetDatabaseTargetFolder(target, entry, legacyLayout, &refusal);
    if (folder.IsEmpty())
        return Refuse(
            u"Couldn't create the dir for the " + entry.databaseName + u" database: " + refusal,
            FailureAt(TInstallFailureKind::Other, GetDatabaseDisplayName(entry), UnicodeString()));
    const UnicodeString bare = ExcludeTrailingPathDelimiter(folder);
    if (DirectoryExists(bare))
        return true;
    errno = 0;
    if (ForceDirectories(bare))
        return true;
    const TFolderRefusal why = WhyNoFolder(bare, errno);
    return Refuse(u"Couldn't create the dir: " + bare + u": " + why.logged,
                  FailureAt(TInstallFailureKind::FolderNotWritable, GetDatabaseDisplayName(entry),
                            why.path, why.reason));
}

bool TDoDbInstallThings::InstallDatabase(TDatabaseEmbedded& entry, const UnicodeString& folder,
                                         TsgProgressBar* mainBar, TsgProgressBar* subBar,
                                         TsgText* status, bool legacyLayout) {
    const UnicodeString text = StatusText(kInstallingDatabaseText, GetDatabaseDisplayName(entry));
    if (status)
        status->SetText(text);
    fileOps->WriteUpdateProgress(0, text, false);
    PumpMessages();

    // In the legacy layout a database without a name has a folder of its own, named after its
    // archive resource, that holds nothing but an earlier copy of that database: it is replaced
    // whole once the new copy is complete, so files the new copy no longer carries do not
    // linger. Every other database folder may hold the user's files and is only ever written
    // file by file.
    const bool replaceWhole = legacyLayout &&
                              (entry.type == dtWalls || entry.type == dtDbMaterials) &&
                              entry.databaseName.IsEmpty();
    // A materials database of the legacy layout has its pictures side by side in its folder.
    const bool arrangePictures = legacyLayout && entry.type == dtMaterials;
    const float before = mainBar ? mainBar->Value() : 0.0f;
    const bool unpacked =
        UnpackIntoPlace(entry, folder, mainBar, subBar, replaceWhole, arrangePictures);
    entry.installedFolder = folder;
    entry.installedNativeFolder = AnsiString(NativePath(folder));
    // The bars pass this database's share whether it went in or not: a bar never moves back,
    // and the next database starts where its share begins. What was installed is counted
    // only in the published done count.
    if (mainBar && subBar) {
        // An archive that declares more than its database's size may have taken the bar past
        // that share already.
        mainBar->SetValue(
            std::max(mainBar->Value(), static_cast<float>(entry.targetSize) + before));
        subBar->SetValue(subBar->Max());
        PumpMessages();
    }
    if (!unpacked) {
        fileOps->WriteUpdateProgress(0, UnicodeString(), false);
        InstallLog(u"The " + entry.databaseName + u" database could not be installed");
        return false;
    }
    fileOps->WriteUpdateProgress(entry.targetSize, UnicodeString(), true);
    InstallLog(u"The " + entry.databaseName + u" database installed");
    return true;
}

bool TDoDbInstallThings::InstallDatabases(const UnicodeString& target, TsgProgressBar* mainBar,
                                          TsgProgressBar* subBar, TsgText* status,
                                          bool legacyLayout) {
    // However the step ends, the archive copies are of no more use: the wizard ends after it.
    struct TTemporaryRemoval {
        MyFileOp& ops;
        ~TTemporaryRemoval() { ops.RemoveExtractionFolder(); }
    } removal{*fileOps};
    keptFolders.clear();
    const int64_t required = GetRequiredDiskSpace();
    // Every database is unpacked whole beside its older copy before it replaces it.
    if (!EnoughSpaceIn(ExcludeTrailingPathDelimiter(target), required))
        return false;
    const int64_t scale = StepScale(required, kUnpackFifths);
    // The copies' share is behind: the step's count starts at it, and the bar where the copies
    // left it.
    const int64_t start = scale * kCopyFifths / 5;
    StartStepOnBars(mainBar, subBar, scale, start);
    if (mainBar && subBar)
        PumpMessages();
    fileOps->WriteInstallTotals(scale, start, UnicodeString());

    bool allInstalled = true;
    const TDatabaseAtWork atWork{databaseAtWork};
    for (auto& [type, entries] : catalogue)
        for (TDatabaseEmbedded& entry : entries) {
            atWork.Begin(entry, databaseOutcomes);
            InstallLog(u"Installing the database: " + entry.databaseName);
            if (!IsCompleteEntry(entry) || entry.archivePath.IsEmpty())
                return Refuse(u"The database (" + entry.databaseName +
                                  u") is not extracted correctly",
                              FailureAt(TInstallFailureKind::Other, GetDatabaseDisplayName(entry),
                                        UnicodeString()));
            UnicodeString folder;
            if (!PrepareDatabaseFolder(target, entry, legacyLayout, folder))
                return false;
            const bool installed =
                InstallDatabase(entry, folder, mainBar, subBar, status, legacyLayout);
            databaseOutcomes[entry.archiveResourceName].installed = installed;
            allInstalled = installed && allInstalled;
        }

    fileOps->RemoveExtractionFolder();
    return allInstalled;
}
