/*
 * Reports each regular file at or below a starting path whose path text matches a Perl regular
 * expression. WalkFilesMatching compiles the pattern and picks the native form of the start. Walk
 * then recurses, carrying two paths side by side: the reported one, grown by Join from the start
 * as given, and the native one the directory iterator yields.
 */
#include "installer/engine/Folder_walk.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

#include <cerrno>

namespace {

namespace bfs = boost::filesystem;

// AnsiString indexes from 1, so folder[folder.Length()] is the last character: "C:/db/" and
// "C:/db" both give "C:/db/a.jpg" for "a.jpg".
AnsiString Join(const AnsiString& folder, const std::string& name) {
    if (!folder.IsEmpty() && (folder[folder.Length()] == '/' || folder[folder.Length()] == '\\'))
        return folder + AnsiString(name);
    return folder + "/" + AnsiString(name);
}

void Walk(const AnsiString& given, const bfs::path& native, const boost::regex& pattern,
          const std::function<void(const AnsiString&)>& action, bool start) {
    boost::system::error_code error;
    const bfs::file_status status = bfs::symlink_status(native, error);
    // An entry below the start gone since its folder was listed leaves nothing to look at.
    if (error || !bfs::exists(status)) {
        // Only the starting path raises when it is missing. A missing entry is reported as ENOENT,
        // since symlink_status marks a nonexistent path by its status and not by an error.
        if (start)
            throw EFolderWalkError(given, error ? error.value() : ENOENT);
        return;
    }
    if (bfs::is_symlink(status))
        return;
    if (bfs::is_directory(status)) {
        bfs::directory_iterator entry(native, error);
        if (error)
            throw EFolderWalkError(given, error.value());
        for (; entry != bfs::directory_iterator(); entry.increment(error)) {
            if (error)
                throw EFolderWalkError(given, error.value());
            const std::string name = entry->path().filename().string();
            // Entries below the start pass start as false, so an entry removed during the walk is
            // skipped and the walk goes on.
            Walk(Join(given, name), entry->path(), pattern, action, false);
        }
        return;
    }
    // Only a regular file is handed on: opening a pipe or a device named like a drawing would
    // block the installer or read without end.
    if (!bfs::is_regular_file(status))
        return;
    // The match runs on the reported path, not the native one. ".(jpg)$" finds "C:/db/sub/a.jpg"
    // because regex_search looks anywhere in the text.
    const std::string text = given.c_str();
    if (boost::regex_search(text, pattern))
        action(given);
}

} // namespace

EFolderWalkError::EFolderWalkError(const AnsiString& folder, int errorCode)
    : EInOutError(UnicodeString(u"Cannot read the folder ") + UnicodeString(folder) +
                      UnicodeString(u": ") + SysErrorMessage(errorCode),
                  errorCode),
      Folder(folder) {}

void WalkFilesMatching(const AnsiString& path, const char* pattern,
                       const std::function<void(const AnsiString& file)>& action) {
    if (path.IsEmpty())
        return;
    const boost::regex expression(pattern, boost::regex::perl);
    boost::system::error_code error;
    const bfs::path bytes(path.str());
    // The error is ignored here: a failed lookup counts as not existing and falls through to the
    // mapped path.
    const bfs::path native = bfs::exists(bfs::symlink_status(bytes, error))
                                 ? bytes
                                 : bfs::path(NativePath(UnicodeString(path)));
    Walk(path, native, expression, action, true);
}
