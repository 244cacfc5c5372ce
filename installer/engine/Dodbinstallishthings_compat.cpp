// Adapting the installed files to the target program: older drawing-file versions, one of the
// two tiles formats, and the newer PDF sheets of one materials database.
#include "installer/dwx/DwxDowngrade.h"
#include "installer/dwx/DwxFileReplacement.h"
#include "installer/dwx/Klasadwx.h"
#include "installer/engine/Dodbinstallishthings.h"
#include "installer/engine/Folder_walk.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/win/ExclusiveFiles.h"

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

#include <new>
#include <set>
#include <string>

namespace {

// Where the target program's kafle.dll was found: v3 is set only when the V3_I6x86 subfolder holds
// that file, and exists is true only when the chosen file is present and the program folder is not
// empty.
struct TargetLibrary {
    UnicodeString path;
    bool v3 = false;
    bool exists = false;
};

// The V3_I6x86 copy is preferred over the one in the program folder. With neither present, path
// still names the program-folder file, so exists comes out false. For an empty target, exists is
// false whatever the file system holds.
TargetLibrary FindTargetLibrary(const UnicodeString& target) {
    const UnicodeString program = ExcludeTrailingPathDelimiter(target);
    TargetLibrary library;
    const UnicodeString v3Folder = program + u"/V3_I6x86";
    if (DirectoryExists(v3Folder) && FileExists(v3Folder + u"/kafle.dll")) {
        library.path = v3Folder + u"/kafle.dll";
        library.v3 = true;
    } else {
        library.path = program + u"/kafle.dll";
    }
    library.exists = !program.IsEmpty() && FileExists(library.path);
    return library;
}

// Each part starts at -1. Callers treat a major of -1 as a version that could not be read.
struct Version4 {
    int major = -1, minor = -1, release = -1, build = -1;
};

// The shell call's result is not checked: any part it leaves unset keeps its -1.
Version4 ReadVersion(TDoDbInstallThings& engine, const UnicodeString& path) {
    Version4 v;
    engine.FileOps().Shell().GetFileVersion4(path, v.major, v.minor, v.release, v.build);
    return v;
}

// Both version questions count a version-3 library as yes and a missing library as no; otherwise
// `byVersion` judges the library file's version.
template <class ByVersion>
bool JudgeTargetLibrary(TDoDbInstallThings& engine, const UnicodeString& target,
                        ByVersion byVersion) {
    const TargetLibrary library = FindTargetLibrary(target);
    if (library.v3)
        return true;
    if (!library.exists)
        return false;
    // The version is read only for a present library outside V3_I6x86, so byVersion never sees a
    // missing file.
    return byVersion(ReadVersion(engine, library.path));
}

const char* const kDwxPattern = ".(dwx)$";
// A drawing, or a file that may be the temporary file of a rewrite killed before its rename.
const char* const kDwxOrTemporaryPattern = ".(dwx)$|/\\.[^/]+\\.tmp[0-9]+$";
const char* const kPdfPattern = ".(pdf)$";

} // namespace

bool TDoDbInstallThings::IsTargetVersionNew(const UnicodeString& target) {
    return JudgeTargetLibrary(*this, target, [](const Version4& v) {
        if (v.major == -1)
            return false;
        if (v.major != 2)
            return v.major > 2;
        if (v.minor != 1)
            return v.minor > 1;
        if (v.release != 0)
            return v.release > 0;
        return v.build >= 26;
    });
}

bool TDoDbInstallThings::IsTargetVersionLegacy(const UnicodeString& target) {
    return JudgeTargetLibrary(*this, target, [](const Version4& v) {
        if (v.major != 2 || v.minor != 0)
            return false;
        return (v.release >= 1 && v.release <= 3) || (v.release == 4 && v.build <= 5);
    });
}

// Only the drawing downgrade can make the pass return false. Tile-file removal and the PDF
// replacement report nothing here, and the PDF step runs even when no library is found.
bool TDoDbInstallThings::RunCompatibilityPass(const UnicodeString& target) {
    const TargetLibrary library = FindTargetLibrary(target);
    bool passed = true;
    if (library.exists) {
        const Version4 v = ReadVersion(*this, library.path);
        const bool belowDwx204 =
            v.major != -1 &&
            (v.major < 2 || (v.major == 2 && (v.minor < 0 || (v.minor == 0 && v.release < 6))));
        if (belowDwx204) {
            // One model for every drawing: its memory, once touched, serves the next file.
            KlasaDwx model;
            for (const auto& [type, entries] : catalogue)
                for (const TDatabaseEmbedded& entry : entries)
                    passed = DowngradeInstalledDrawings(entry, model) && passed;
        }
        // A v3 library, an unread version or a major of 2 or more keeps the .fdb file and drops
        // the .mdb copy. A major of 0 or 1 keeps the .mdb instead.
        const bool keepFdb = library.v3 || v.major == -1 || v.major >= 2;
        const auto tiles = catalogue.find(dtTiles);
        if (tiles != catalogue.end())
            for (const TDatabaseEmbedded& entry : tiles->second) {
                if (keepFdb)
                    RemoveMdbCopy(entry);
                else
                    RemoveFdbCopy(entry);
            }
    }
    // Runs whatever library was found; its own result is discarded.
    for (const auto& [type, entries] : catalogue)
        if (type == dtMaterials || type == dtDbMaterials)
            for (const TDatabaseEmbedded& entry : entries)
                ReplaceOlderFolderPdfs(entry);
    return passed;
}

// An entry never installed (empty installedFolder) passes. The native folder is used when set,
// else the installed folder converted to AnsiString. Only a folder-walk error is turned into a
// refusal; other exceptions reach the caller.
bool TDoDbInstallThings::DowngradeInstalledDrawings(const TDatabaseEmbedded& entry,
                                                    KlasaDwx& model) {
    if (entry.installedFolder.IsEmpty())
        return true;
    try {
        DowngradeDwxFiles(entry.installedNativeFolder.IsEmpty() ? AnsiString(entry.installedFolder)
                                                                : entry.installedNativeFolder,
                          model);
    } catch (const EFolderWalkError& error) {
        // The failing folder is reported without its trailing delimiter, with the system message
        // for the walk's error code.
        const UnicodeString folder = ExcludeTrailingPathDelimiter(UnicodeString(error.Folder));
        const UnicodeString reason = SysErrorMessage(error.ErrorCode);
        return Refuse(u"Couldn't read the dir: " + folder + u": " + reason,
                      FailureAt(TInstallFailureKind::FolderNotWritable,
                                GetDatabaseDisplayName(entry), folder, reason));
    }
    return true;
}

// Gives each call a fresh model and only logs an Exception, so this overload never reports failure
// to its caller.
void TDoDbInstallThings::DowngradeDwxFiles(const AnsiString& path) {
    KlasaDwx model;
    try {
        DowngradeDwxFiles(path, model);
    } catch (const Exception& error) {
        fileOps->Log(u"Przeszukanie " + UnicodeString(path) + u" nie powiodło się: " +
                     UnicodeString(error.what()));
    }
}

// Walks with the wider pattern so leftover temporary files are met in the same pass. Each match is
// then tested against the drawing pattern to choose between downgrade and removal. The one model
// is shared by every file through TDwxDowngrade.
void TDoDbInstallThings::DowngradeDwxFiles(const AnsiString& path, KlasaDwx& model) {
    const TDwxDowngrade downgrade{this, &model};
    const boost::regex drawing(kDwxPattern, boost::regex::perl);
    WalkFilesMatching(path, kDwxOrTemporaryPattern, [&](const AnsiString& file) {
        if (boost::regex_search(file.str(), drawing))
            downgrade(file);
        else
            RemoveStaleRewrite(file);
    });
}

// Splits at the last '/'. For example, "a/b/.x.dwx.tmp3" gives folder "a/b/", and the rest is
// handed to TemporaryFileOwner to name the drawing it came from.
void TDoDbInstallThings::RemoveStaleRewrite(const AnsiString& file) {
    // The walk's paths are the file system's own bytes: they are used as they are.
    const std::string& path = file.str();
    const size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string owner = TemporaryFileOwner(path.substr(folder.size()));
    const boost::regex drawing(kDwxPattern, boost::regex::perl);
    // Only beside the drawing it was a rewrite of: a name that merely looks alike is not ours.
    if (owner.empty() || !boost::regex_search(owner, drawing))
        return;
    // The error is not inspected: a failed status is simply not a regular file. symlink_status
    // does not follow links, so an owner that is a symlink also stops the removal.
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(
            boost::filesystem::symlink_status(folder + owner, error)))
        return;
    if (!win::RemoveFileEntry(path))
        fileOps->Log(u"Usunięcie " + UnicodeString(file) + u" nie powiodło się");
}

// Without a model a fresh KlasaDwx lives for this one file. Only a Failed result is logged, and
// only when an engine is set; every other result is silent.
void TDwxDowngrade::operator()(const AnsiString& file) const {
    // A drawing too large for the memory there is stays as it is, and the pass goes on.
    try {
        KlasaDwx fresh;
        KlasaDwx& drawing = model ? *model : fresh;
        // Only a drawing that loaded completely in a version newer than the target reads is
        // written back; anything else stays exactly as it is.
        if (DowngradeDwxFile(drawing, std::filesystem::path(file.str())) ==
                DwxDowngradeResult::Failed &&
            engine)
            engine->FileOps().Log(u"Zapis " + UnicodeString(file) + u" nie powiódł się: " +
                                  UnicodeString(drawing.lastProblem));
    } catch (const std::bad_alloc&) {
        // Only bad_alloc is caught here; other exceptions pass to the walk's caller.
        if (engine)
            engine->FileOps().Log(u"Zapis " + UnicodeString(file) +
                                  u" nie powiódł się: brak pamięci");
    }
}

namespace {

// The tiles database's file of the given format beside the one of the other format.
UnicodeString TilesFile(const TDatabaseEmbedded& entry, const UnicodeString& extension) {
    // The name comes from the archive, not from the installed files. For example, an archive
    // "Tiles.7z" with ".fdb" gives installedFolder + "Tiles.fdb".
    return IncludeTrailingPathDelimiter(entry.installedFolder) +
           ChangeFileExt(ExtractFileName(entry.archivePath), extension);
}

// Deletes the dropped format only when the kept one also exists, so a database never loses both
// files. The DeleteFile result is ignored.
void RemoveOneTilesFormat(const TDatabaseEmbedded& entry, const UnicodeString& dropped,
                          const UnicodeString& kept) {
    if (entry.type != dtTiles || entry.installedFolder.IsEmpty() || entry.archivePath.IsEmpty())
        return;
    const UnicodeString drop = TilesFile(entry, dropped);
    if (FileExists(drop) && FileExists(TilesFile(entry, kept)))
        DeleteFile(drop);
}

} // namespace

void TDoDbInstallThings::RemoveFdbCopy(const TDatabaseEmbedded& entry) {
    RemoveOneTilesFormat(entry, u".fdb", u".mdb");
}

void TDoDbInstallThings::RemoveMdbCopy(const TDatabaseEmbedded& entry) {
    RemoveOneTilesFormat(entry, u".mdb", u".fdb");
}

// Appends to list without clearing it; walk exceptions pass to the caller.
void TDoDbInstallThings::FindPdfFiles(const AnsiString& path, std::vector<AnsiString>& list) {
    WalkFilesMatching(path, kPdfPattern, [&](const AnsiString& file) { list.push_back(file); });
}

// Only a materials entry of the one TARGETNAME named here, with both year folders present, is
// touched. Anything else counts as success.
bool TDoDbInstallThings::ReplaceOlderFolderPdfs(const TDatabaseEmbedded& entry) {
    if ((entry.type != dtMaterials && entry.type != dtDbMaterials) ||
        entry.targetName != u"Brettholm" || entry.installedFolder.IsEmpty())
        return true;
    const UnicodeString base =
        IncludeTrailingPathDelimiter(entry.installedFolder) + entry.targetName + u"/";
    const UnicodeString older = base + u"Brettholm_2014/";
    const UnicodeString newer = base + u"Brettholm_2015/";
    if (!DirectoryExists(ExcludeTrailingPathDelimiter(older)) ||
        !DirectoryExists(ExcludeTrailingPathDelimiter(newer)))
        return true;

    // Both lists are gathered before any copy, so olderPdfs holds only files that were there at
    // the start.
    std::vector<AnsiString> olderPdfs, newerPdfs;
    try {
        FindPdfFiles(AnsiString(older), olderPdfs);
        FindPdfFiles(AnsiString(newer), newerPdfs);
    } catch (const Exception& error) {
        fileOps->Log(u"Przeszukanie " + base + u" nie powiodło się: " +
                     UnicodeString(error.what()));
        return false;
    }

    const AnsiString newerPrefix(newer);
    bool allCopied = true;
    std::set<AnsiString> replaced;
    for (const AnsiString& pdf : newerPdfs) {
        // Paths outside the newer folder are skipped. For example, newer + "sub/a.pdf" maps to
        // older + "sub/a.pdf", keeping subfolders.
        if (pdf.SubString(1, newerPrefix.Length()) != newerPrefix)
            continue;
        const AnsiString destination =
            AnsiString(older) + pdf.SubString(newerPrefix.Length() + 1, pdf.Length());
        const UnicodeString target(destination);
        bool copied = false;
        try {
            // Missing destination folders are made first. An Exception from either call counts as
            // a failed copy.
            copied = ForceDirectories(ExcludeTrailingPathDelimiter(ExtractFilePath(target))) &&
                     fileOps->CopyFileBlocks(UnicodeString(pdf), target, true);
        } catch (const Exception&) {
            copied = false;
        }
        if (copied) {
            // Destinations are recorded so the deletion below spares older files that a newer one
            // has overwritten.
            replaced.insert(destination);
        } else {
            fileOps->Log(u"Kopiowanie " + UnicodeString(pdf) + u" nie powiodło się");
            allCopied = false;
        }
    }
    // The older sheets go only once every newer one is in place.
    if (!allCopied)
        return false;
    // Every older PDF not overwritten is deleted. Matching is by exact path string, and the
    // DeleteFile result is ignored.
    for (const AnsiString& pdf : olderPdfs)
        if (!replaced.count(pdf))
            DeleteFile(UnicodeString(pdf));
    return true;
}
