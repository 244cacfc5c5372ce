/*
 * Performs MyFileOp's file work for the installer. Renames and deletions are recorded in a
 * journal, copies are made whole before they replace a target, and folder contents can be listed.
 * The tree removal leaves links and files where they are. Most calls run Pump between steps, and
 * CopyFileBlocks stops on cancelRequested. Log adds time-stamped lines only while loggingOn holds,
 * and paths reach the platform calls through Native or NativePath.
 */
#include "installer/engine/Myfileop_class.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/UiClock.h"
#include "platform/win/ExclusiveFiles.h"
#include "platform/win/FileSystem.h"
#include "platform/win/Processes.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/WindowsPath.h"

#include <boost/filesystem.hpp>

#include <vector>

namespace {

bool EndsWithDelimiter(const AnsiString& path) {
    return !path.IsEmpty() && (path[path.Length()] == '/' || path[path.Length()] == '\\');
}

// A lone "/" keeps its delimiter, so the root never becomes an empty path.
AnsiString WithoutTrailingDelimiter(AnsiString path) {
    if (EndsWithDelimiter(path) && path.Length() > 1)
        path.SetLength(path.Length() - 1);
    return path;
}

// A path that names the same entry whatever the current folder is.
bool IsAbsolutePath(const AnsiString& path) {
    // Counts "/opt/db", "C:\db" and "C:/db" as absolute. "db/x" and "C:db" are not, and DeletePath
    // refuses them.
    if (path.IsEmpty())
        return false;
    if (path[1] == '/')
        return true;
    return path.Length() >= 3 && path[2] == ':' && (path[3] == '\\' || path[3] == '/');
}

std::string Native(const AnsiString& path) {
    return NativePath(UnicodeString(path));
}

constexpr int kCopyBlockSize = 16384;

// Gives the open file the platform's file date; a date that names no time is left out.
void SetHandleFileDate(int handle, int32_t fileDate) {
    // A file date that cannot be converted raises EConvertError, and the file's times are then
    // left as the platform set them.
    try {
        const win::EntryTime time{DateTimeToUnixTime(FileDateToDateTime(fileDate)), 0};
        win::SetHandleTimes(handle, time, time);
    } catch (const EConvertError&) {
    }
}

bool IsLink(const AnsiString& path) {
    boost::system::error_code error;
    // An error yields a status that is no link, so a path that cannot be looked at counts as no
    // link.
    return boost::filesystem::is_symlink(boost::filesystem::symlink_status(Native(path), error));
}

} // namespace

MyFileOp::MyFileOp(std::unique_ptr<ShellOps> shell)
    : loggingOn(true), log(std::make_unique<TStringList>()) {
    CheckSystemVersion();
    driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    ownerWindow = nullptr;
    // With no ShellOps given, one is made and initialised here, and its pump clock starts now.
    if (!shell) {
        shell = std::make_unique<ShellOps>();
        shell->Init();
        shell->lastPumpTick = GetTickCount();
    }
    shellOps = std::move(shell);
    cancelRequested = false;
    runProcess = win::CurrentProcessId();
}

MyFileOp::~MyFileOp() = default;

void MyFileOp::Log(const UnicodeString& text) {
    if (loggingOn)
        log->Add(TimeToStr(Now()) + u": " + text);
}

void MyFileOp::CheckSystemVersion() {
    const win::SystemVersion version = win::GetSystemVersion();
    // Logs the unsupported-system text for Win32s or a build of 1000 or below. Nothing else is
    // stopped.
    if (version.platformId != win::kPlatformIdWin32s && version.build > 1000)
        return;
    Log(UnicodeString(kUnsupportedSystemText));
}

int MyFileOp::AddJournalEntry(const AnsiString& from, const AnsiString& to, int kind) {
    journal.push_back({from, to, kind, AnsiString(TimeToStr(Now()))});
    // Returns the new journal size, which is the 1-based position of the entry just added.
    return static_cast<int>(journal.size());
}

bool MyFileOp::RenamePath(AnsiString from, AnsiString to) {
    from = WithoutTrailingDelimiter(from);
    to = WithoutTrailingDelimiter(to);
    // The rename does not replace, so an existing target makes it fail and be logged instead of
    // overwritten. Only a success enters the journal.
    if (from.IsEmpty() || to.IsEmpty() || !win::RenameWithoutReplacing(Native(from), Native(to))) {
        Log(UnicodeString("Zmiana nazwy z " + from + " na " + to + " nie powiodło się"));
        return false;
    }
    AddJournalEntry(from, to, kJournalRename);
    return true;
}

bool MyFileOp::DeletePath(AnsiString path, bool /*silent*/) {
    if (EndsWithDelimiter(path))
        path += "*.*";
    if (!IsAbsolutePath(path) || !win::ShellDelete(Native(path))) {
        Log(UnicodeString("Kasowanie " + path + " nie powiodło się"));
        return false;
    }
    AddJournalEntry(path, AnsiString(), kJournalDelete);
    return true;
}

bool MyFileOp::PathExists(const AnsiString& path) {
    return !path.IsEmpty() && !win::FindEntries(Native(path)).empty();
}

int64_t MyFileOp::FileSizeOf(const AnsiString& path) {
    const std::vector<win::FoundEntry> found =
        path.IsEmpty() ? std::vector<win::FoundEntry>() : win::FindEntries(Native(path));
    // -1 stands for no entry found and 0 for a folder; otherwise the result is the size of the
    // first entry matched.
    if (found.empty())
        return -1;
    Pump();
    const win::FoundEntry& entry = found.front();
    return entry.directory || entry.name.empty() ? 0 : entry.size;
}

bool MyFileOp::CopyFileBlocks(const UnicodeString& source, const UnicodeString& target,
                              bool overwrite) {
    if (cancelRequested || !FileExists(source))
        return false;
    // An existing target with overwrite false counts as success, and nothing is copied.
    if (FileExists(target) && !overwrite)
        return true;
    const int32_t sourceDate = FileAge(source);

    TFileStream input(source, fmOpenRead | fmShareDenyWrite);
    // The copy grows in a temporary of its own beside the target and replaces it only once it is
    // whole; the target may be read-only and is replaced all the same, as the caller asked.
    bool copied = false;
    try {
        TAtomicFileStream output(target);
        std::vector<uint8_t> buffer(kCopyBlockSize);
        for (;;) {
            const int32_t got = input.Read(buffer.data(), kCopyBlockSize);
            if (got <= 0)
                break;
            output.WriteBuffer(buffer.data(), got);
            Pump();
            if (cancelRequested)
                break;
        }
        // On cancel the copy is never committed, and false is returned.
        if (!cancelRequested) {
            // FileAge gives -1 when it finds no date, and the copy then keeps the date it was
            // written with.
            if (sourceDate != -1)
                SetHandleFileDate(output.Handle(), sourceDate);
            output.Commit();
            copied = true;
        }
    } catch (const Exception&) {
        copied = false;
    }
    Pump();
    return copied;
}

bool MyFileOp::IsFolderEmpty(const UnicodeString& folder) {
    const UnicodeString path = IncludeTrailingPathDelimiter(folder);
    // An empty name or a missing folder counts as empty.
    if (folder.IsEmpty() || !DirectoryExists(path))
        return true;
    const bool empty = win::FindEntries(NativePath(path + u"*.*")).empty();
    Pump();
    return empty;
}

std::vector<UnicodeString> MyFileOp::ListFiles(const UnicodeString& folder,
                                               const UnicodeString& mask) {
    std::vector<UnicodeString> files;
    const UnicodeString path = IncludeTrailingPathDelimiter(folder);
    for (const win::FoundEntry& entry : win::FindEntries(NativePath(path + mask)))
        if (!entry.directory && !entry.name.empty())
            files.push_back(path + UnicodeString(entry.name));
    Pump();
    return files;
}

UnicodeString MyFileOp::GetFirstFile(const UnicodeString& folder, const UnicodeString& mask) {
    const UnicodeString path = IncludeTrailingPathDelimiter(folder);
    // Returns the first file in listing order, or an empty string when there is none.
    for (const win::FoundEntry& entry : win::FindEntries(NativePath(path + mask)))
        if (!entry.directory && !entry.name.empty())
            return path + UnicodeString(entry.name);
    return UnicodeString();
}

std::vector<UnicodeString> MyFileOp::ListSubfolders(const UnicodeString& folder) {
    std::vector<UnicodeString> folders;
    const UnicodeString path = IncludeTrailingPathDelimiter(folder);
    // Hidden folders are left out here, unlike in ArrangeMaterialsFolder's own scan of
    // sub-folders.
    for (const win::FoundEntry& entry : win::FindEntries(NativePath(path + u"*.*")))
        if (entry.directory && !entry.hidden && !entry.name.empty())
            folders.push_back(path + UnicodeString(entry.name));
    Pump();
    return folders;
}

bool MyFileOp::PrepareExtractTarget(const UnicodeString& path) {
    // A missing file needs nothing done and reports success.
    if (!FileExists(path))
        return true;
    return win::DeleteFile(NativePath(path));
}

bool MyFileOp::RemoveFolderTree(const AnsiString& folder) {
    const AnsiString base = WithoutTrailingDelimiter(folder);
    if (base.IsEmpty())
        return false;
    bool occupied = false;
    for (const win::FoundEntry& entry : win::FindEntries(Native(base + "/*.*"))) {
        Pump();
        if (entry.name.empty())
            continue;
        const AnsiString path = base + "/" + AnsiString(entry.name);
        // A link stays, and keeps its folder: what it points to lies outside this tree.
        if (!entry.directory || IsLink(path))
            occupied = true;
        else if (RemoveFolderTree(path))
            occupied = true;
    }
    // Only a tree with nothing kept anywhere below it is removed.
    if (!occupied)
        RemoveDir(UnicodeString(base));
    return occupied;
}

UnicodeString MyFileOp::GetArchivePassword() {
    return u"kura_pomorska_zielona";
}
