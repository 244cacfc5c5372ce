// The recursive file searches of the engine: every file at or below a path whose full path
// matches a regular expression (Perl syntax, case-sensitive, searched anywhere in the text, as
// ".(dwx)$" asks for paths ending in a character and "dwx").
//
// The path is taken as the file system's own bytes when they name an entry, so a folder named in
// an older encoding (no UTF-8) is found as the installation wrote it; otherwise it is mapped as
// the platform maps a path (a Windows-style path, a name in another case). A walk stays inside
// the folder it started in: links are neither followed into folders nor reported as files, since
// a file reached through a link may lie anywhere. Only regular files are reported; pipes,
// sockets and devices are passed over. Paths are reported as the starting path (as given) joined
// with the names below it; entries are visited in the order the directory iterator gives.
//
// A folder that cannot be read, and a starting path that does not exist, raise EFolderWalkError:
// a walk is asked for where something was put, and silence would pass over what it holds.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeString.h"

#include <functional>

class EFolderWalkError : public EInOutError {
public:
    EFolderWalkError(const AnsiString& folder, int errorCode);
    AnsiString Folder; // as given to the walk, or joined below it
};

void WalkFilesMatching(const AnsiString& path, const char* pattern,
                       const std::function<void(const AnsiString& file)>& action);
