// The legacy layout of a materials database: its pictures side by side in the database's own
// folder instead of spread over sub-folders.
//
// The installation arranges the database in its staging folder, before anything of it is put in
// place: the arranged copy then replaces the earlier one as every other database does, a failed
// arrangement leaves the earlier copy as it was, and no other installation into the folder can
// ever meet a database half arranged.
//
// The folder keeps its name: the compatibility pass and the installed program look for the
// database under the name it was unpacked to. A picture moves up in one step, by a rename that
// replaces what stands at its new name, so it is never in two places nor in none; a picture
// already in the folder stays where it is, and a sub-folder is removed only when no file is left
// anywhere below it.
#include "installer/engine/Folder_walk.h"
#include "installer/engine/Myfileop_class.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/win/FileSystem.h"

#include <boost/filesystem.hpp>

#include <cerrno>

void MyFileOp::FindJpgFiles(const AnsiString& path, std::vector<UnicodeString>& found) {
    WalkFilesMatching(path, ".(jpg)$",
                      [&](const AnsiString& file) { found.push_back(UnicodeString(file)); });
}

bool MyFileOp::ArrangementFailed(TInstallFailureKind kind, const UnicodeString& path, int error,
                                 const UnicodeString& logged) {
    const UnicodeString reason = SysErrorMessage(error != 0 ? error : EIO);
    Log(logged + u" nie powiodło się: " + reason);
    if (!lastArrangeFailure)
        lastArrangeFailure = FailureAt(kind, UnicodeString(), path, reason);
    return false;
}

bool MyFileOp::ArrangeMaterialsFolder(const UnicodeString& folder) {
    lastArrangeFailure = TInstallFailure();
    const UnicodeString top = IncludeTrailingPathDelimiter(folder);
    const UnicodeString bare = ExcludeTrailingPathDelimiter(folder);
    if (bare.IsEmpty() || !DirectoryExists(bare))
        return ArrangementFailed(TInstallFailureKind::FolderNotWritable, bare, ENOENT,
                                 u"Porządkowanie " + bare);
    std::vector<UnicodeString> pictures;
    try {
        FindJpgFiles(AnsiString(top), pictures);
    } catch (const EFolderWalkError& error) {
        return ArrangementFailed(TInstallFailureKind::FolderNotWritable,
                                 UnicodeString(error.Folder), error.ErrorCode,
                                 u"Przeszukanie " + UnicodeString(error.Folder));
    }
    // Every picture that can move does; the first that cannot is the cause reported.
    bool arranged = true;
    for (const UnicodeString& picture : pictures) {
        if (ExcludeTrailingPathDelimiter(ExtractFilePath(picture)) == bare)
            continue;
        const UnicodeString target = top + ExtractFileName(picture);
        errno = 0;
        if (!win::RenameReplacing(NativePath(picture), NativePath(target)))
            arranged = ArrangementFailed(TInstallFailureKind::WriteFailed, target, errno,
                                         u"Przeniesienie " + picture + u" do " + target) &&
                       arranged;
        Pump();
    }
    // Sub-folders only: the database's folder itself stays even when it holds nothing. Hidden
    // sub-folders count too, or an empty one would be left behind for ever.
    namespace bfs = boost::filesystem;
    boost::system::error_code error;
    for (const win::FoundEntry& entry : win::FindEntries(NativePath(top + u"*.*"))) {
        if (!entry.directory || entry.name.empty())
            continue;
        const UnicodeString sub = top + UnicodeString(entry.name);
        const bfs::file_status status = bfs::symlink_status(NativePath(sub), error);
        if (!error && bfs::is_directory(status))
            RemoveFolderTree(AnsiString(sub));
    }
    return arranged;
}
