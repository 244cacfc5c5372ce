// The folders the callers ask the system for, as native paths with a trailing '/'.
//
// None of them defaults to a system path: an installer run by an ordinary user writes only
// below that user's own folders.
#pragma once

#include <string>

namespace win {

// The user's temporary folder: $DBI_TEMP_DIR, else $TMPDIR, else UserTempFolderIn of the home
// folder the password database names and "/tmp" (FoldersPrivate.h). A folder named by a
// variable is taken as it is (no check), but it must be an absolute path; an empty answer means
// no usable temporary folder. Such a folder may be shared with other users ($TMPDIR=/tmp), so a
// caller keeps its files there only in a folder it makes anew, private, where nothing stood.
std::string TempFolder();
// Where libraries are placed ("the system folder"): $DBI_SYSTEM_DIR, else
// <WindowsFolder>system32/. Also what the callers call the 32-bit system folder.
std::string SystemFolder();
// The "Windows folder": $DBI_WINDOWS_DIR, else <data home>/dbinstaller/windows/.
std::string WindowsFolder();
// $DBI_PROGRAM_FILES_DIR, else <data home>/dbinstaller/program-files/.
std::string ProgramFilesFolder();
// <ProgramFilesFolder>Common Files/.
std::string CommonFilesFolder();
// <data home>/fonts/, where the user's fonts live.
std::string FontsFolder();
// Local application data: $XDG_DATA_HOME, else ~/.local/share/.
std::string LocalAppDataFolder();
// The folder of the installer's own settings files: $XDG_CONFIG_HOME/dbinstaller/, else
// ~/.config/dbinstaller/.
std::string ConfigFolder();

} // namespace win
