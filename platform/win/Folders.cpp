/*
 * Finds the folders callers ask for by taking a variable's value when it holds an absolute path
 * and otherwise falling back to a folder built from the home folder. HomeFolder and XdgFolder
 * supply the data and config bases, and the installer's folders are suffixes chained onto them,
 * with SystemFolder built on WindowsFolder and CommonFilesFolder on ProgramFilesFolder. Every
 * answer ends in '/', except an empty answer from TempFolder.
 */
#include "platform/win/Folders.h"

#include "platform/win/Environment.h"
#include "platform/win/FoldersPrivate.h"

namespace win {
namespace {

std::string HomeFolder() {
    if (auto home = env::Get("HOME"))
        return *home;
    if (std::string home = PasswordHomeFolder(); !home.empty())
        return home;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback below home.
std::string XdgFolder(const char* variable, const char* fallback) {
    // A relative value is ignored: XDG_CONFIG_HOME=cfg with HOME=/home/u gives /home/u/.config/.
    if (auto value = env::Get(variable); value && value->front() == '/')
        return WithDelimiter(*value);
    return WithDelimiter(WithDelimiter(HomeFolder()) + fallback);
}

// "" when the variable is unset or not absolute, which callers test to fall through to their next
// choice.
std::string AbsoluteFromVariable(const char* variable) {
    auto value = env::Get(variable);
    return value && value->front() == '/' ? WithDelimiter(*value) : std::string();
}

} // namespace

std::string TempFolder() {
    if (std::string folder = AbsoluteFromVariable(env::kTempDir); !folder.empty())
        return folder;
    if (std::string folder = AbsoluteFromVariable("TMPDIR"); !folder.empty())
        return folder;
    // This uses the password database's home folder rather than $HOME, so the place is the same in
    // every run whoever starts the program.
    return UserTempFolderIn(PasswordHomeFolder(), "/tmp");
}

std::string LocalAppDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string ConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") + "dbinstaller/";
}

std::string WindowsFolder() {
    if (std::string folder = AbsoluteFromVariable(env::kWindowsDir); !folder.empty())
        return folder;
    return LocalAppDataFolder() + "dbinstaller/windows/";
}

std::string SystemFolder() {
    if (std::string folder = AbsoluteFromVariable(env::kSystemDir); !folder.empty())
        return folder;
    // With no variables set and data home /home/u/.local/share/, this gives
    // /home/u/.local/share/dbinstaller/windows/system32/.
    return WindowsFolder() + "system32/";
}

std::string ProgramFilesFolder() {
    if (std::string folder = AbsoluteFromVariable(env::kProgramFilesDir); !folder.empty())
        return folder;
    return LocalAppDataFolder() + "dbinstaller/program-files/";
}

std::string CommonFilesFolder() {
    // This follows any override of ProgramFilesFolder, so Common Files moves with it.
    return ProgramFilesFolder() + "Common Files/";
}

std::string FontsFolder() {
    return LocalAppDataFolder() + "fonts/";
}

} // namespace win
