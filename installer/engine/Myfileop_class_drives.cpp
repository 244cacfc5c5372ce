// The drives the installer may write to, and their free space.
#include "installer/config/General_module.h"
#include "installer/engine/Myfileop_class.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/win/DriveMap.h"
#include "platform/win/ExclusiveFiles.h"

#include <cerrno>
#include <string>

namespace {

int64_t DriveTotalBytes(int driveNumber) {
    const auto space = win::GetDiskSpace(driveNumber);
    return space ? space->totalBytes : -1;
}

// Whether a file can be made in the root, learnt by making the test file there and removing it.
// The file is made only where nothing stands (a link at the name is never followed); when
// something stands at the name, a file of another, unpredictable name answers the question.
// Only the file made here is removed.
bool RootTakesTestFile(const UnicodeString& path) {
    const std::string native = NativePath(path);
    const int handle = win::CreateNewFile(native);
    if (handle >= 0) {
        const win::HandleStream closed(handle);
        win::RemoveOwnFile(handle, native);
        return true;
    }
    if (errno != EEXIST)
        return false;
    try {
        // Never committed: the stream removes its own temporary when it goes.
        TAtomicFileStream probe(native);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

} // namespace

TLogicalDriveFoundVec MyFileOp::FindLogicalDrives() {
    TLogicalDriveFoundVec drives;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string name(1, letter);
        std::string line = "Examining drive " + name + ":";
        const unsigned type = win::GetDriveType(name + ":\\");
        line += " Type = " + std::to_string(type) + ";";
        if (type == win::kDriveFixed) {
            const int64_t size = DriveTotalBytes(letter - 64);
            line += " Size = " + std::to_string(size) + ";";
            if (size > kSmallestUsableDrive) {
                const std::string testFile = name + ":\\" + kDriveCheckupFileName;
                const bool writable = RootTakesTestFile(UnicodeString(testFile));
                line += " Trying the checkup file: " + testFile + ";";
                if (writable) {
                    drives.push_back({UnicodeString(name), GetDiskFree(UnicodeString(name)), size});
                    line += " Yaaay, added up";
                }
            }
        }
        if (GeneralMod && GeneralMod->startupLog)
            GeneralMod->startupLog->Add(UnicodeString(line));
    }
    return drives;
}

int64_t MyFileOp::GetDiskFreeSpace(const AnsiString& letter, AnsiString& text) {
    if (letter.IsEmpty())
        return -1;
    const char first = letter.UpperCase()[1];
    const int place = driveLetters.Pos(AnsiString(std::string(1, first)));
    const auto space = win::GetDiskSpace(place);
    const int64_t free = space ? space->freeBytesForCaller : -1;
    text = FormatByteCount(free);
    return free;
}

int64_t MyFileOp::GetDiskFree(const AnsiString& letter) {
    AnsiString ignored;
    return GetDiskFreeSpace(letter, ignored);
}

int64_t MyFileOp::GetDiskFree(const UnicodeString& letter) {
    return GetDiskFree(AnsiString(letter));
}

AnsiString MyFileOp::FormatByteCount(int64_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += digits[i];
    }
    return AnsiString(grouped);
}
