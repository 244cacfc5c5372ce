// The run's extraction folder below the temporary folder, which holds the copies of the carried
// INI files and archives.
//
// The temporary folder may be one other users write to as well ($TMPDIR=/tmp), where a name made
// from the process id is guessed easily. So the folder is always made anew for the run, where
// nothing stood, with room for this user alone, and held open: the copies are written and read
// through that handle, so another user can neither lend the run a folder of theirs nor put a file
// of their own in place of a copy.
#include "installer/config/General_module.h"
#include "installer/engine/Myfileop_class.h"
#include "installer/engine/Own_folders.h"

#include "platform/rtl/FileStream.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Processes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collisions with an unpredictable name mean someone is planting folders; give up after a few.
constexpr int kFreshNameAttempts = 64;
constexpr size_t kSuffixLength = 6;

UnicodeString ExtractionFolderName() {
    return GeneralMod ? GeneralMod->GetExtractionFolderName()
                      : UnicodeString(u"cad_db_extraction_temp");
}

std::string FirstName(int process) {
    return ExtractionFolderName().ToUtf8() + "-" + std::to_string(process);
}

std::string FreshSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string suffix;
    for (size_t i = 0; i < kSuffixLength; ++i)
        suffix += kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

bool IsFreshSuffix(const std::string& suffix) {
    if (suffix.size() != kSuffixLength)
        return false;
    for (const char c : suffix)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// The process a run's extraction folder is named after, from the name ("<name>-<pid>" or
// "<name>-<pid>-XXXXXX"); 0 for a name that is not of a run's folder.
int RunOfFolder(const std::string& name) {
    const std::string prefix = ExtractionFolderName().ToUtf8() + "-";
    if (!name.starts_with(prefix))
        return 0;
    size_t end = name.find('-', prefix.size());
    if (end != std::string::npos && !IsFreshSuffix(name.substr(end + 1)))
        return 0;
    if (end == std::string::npos)
        end = name.size();
    if (end == prefix.size() || end > prefix.size() + 9)
        return 0;
    int pid = 0;
    for (size_t i = prefix.size(); i < end; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Everything in the folder, which is made writable first so that a read-only leftover goes too;
// links inside are removed, never followed.
bool EmptyFolder(const win::FolderHandle& folder) {
    if (folder.Facts().mine)
        ::fchmod(folder.Native(), 0700);
    bool emptied = true;
    for (const std::string& name : folder.Names()) {
        if (folder.FactsOf(name).folder) {
            const win::FolderHandle inside = folder.OpenBelow(name);
            emptied =
                inside.Valid() && EmptyFolder(inside) && folder.RemoveEmptyFolder(name) && emptied;
        } else {
            emptied = folder.RemoveFile(name) && emptied;
        }
    }
    return emptied;
}

// Whether `held` is still the folder standing at `name` in `parent`.
bool StandsAt(const win::FolderHandle& parent, const std::string& name,
              const win::FolderHandle& held) {
    const win::EntryFacts now = parent.FactsOf(name);
    return now.folder && now.inode == held.Facts().inode && now.device == held.Facts().device;
}

void Trace(const std::string& line) {
    OutputDebugStringA(("extraction folder: " + line).c_str());
}

} // namespace

UnicodeString MyFileOp::GetExtractionFolder() {
    // Without a temporary folder the name alone would be relative to wherever the program was
    // started, and that folder is deleted and recreated; so there is no extraction folder then.
    if (shellOps->tempFolder.IsEmpty())
        return UnicodeString();
    if (!extractionPath.IsEmpty())
        return extractionPath;
    // Each run has a folder of its own, named after its process, so that two runs never remove
    // or overwrite each other's archive copies.
    return IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(shellOps->tempFolder) +
                                        UnicodeString::FromUtf8(FirstName(runProcess)));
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

void MyFileOp::RemoveExtractionFolder() {
    if (!extractionFolder.Valid())
        return;
    ownfolders::Forget(NativePath(ExcludeTrailingPathDelimiter(extractionPath)));
    EmptyFolder(extractionFolder);
    // The name goes only while it is still this folder's: whatever stands there else stays.
    const win::FolderHandle parent =
        win::FolderHandle::Open(NativePath(ExcludeTrailingPathDelimiter(shellOps->tempFolder)));
    if (StandsAt(parent, extractionName, extractionFolder))
        parent.RemoveEmptyFolder(extractionName);
    extractionFolder = win::FolderHandle();
    extractionPath = UnicodeString();
    extractionName.clear();
}

bool MyFileOp::MakeExtractionFolder() {
    RemoveExtractionFolder();
    if (shellOps->tempFolder.IsEmpty()) {
        errno = ENOENT;
        return false;
    }
    const std::string temporary = NativePath(ExcludeTrailingPathDelimiter(shellOps->tempFolder));
    const win::FolderHandle parent = win::FolderHandle::Open(temporary);
    if (!parent.Valid())
        return false;
    const std::string first = FirstName(runProcess);
    const win::EntryFacts standing = parent.FactsOf(first);
    if (standing.folder && standing.mine) {
        // Left by an ended run of the same process id: it is ours to clear.
        const win::FolderHandle leftover = parent.OpenBelow(first);
        if (leftover.Valid() && EmptyFolder(leftover))
            parent.RemoveEmptyFolder(first);
    } else if (standing.exists) {
        Trace(temporary + "/" + first + " stands there and is not this user's folder; it stays");
    }
    std::string name = first;
    for (int attempt = 0; !parent.MakePrivateFolder(name); ++attempt) {
        if (errno != EEXIST)
            return false;
        if (attempt == kFreshNameAttempts) {
            errno = EEXIST;
            return false;
        }
        name = first + "-" + FreshSuffix();
    }
    win::FolderHandle made = parent.OpenBelow(name);
    struct stat info {};
    // Made by this call, so this user's and private; anything else means it was swapped at once.
    if (!made.Valid() || ::fstat(made.Native(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
        Trace(temporary + "/" + name + " was changed as it was made; it is not used");
        errno = EPERM;
        return false;
    }
    if (name != first)
        Trace("made as " + temporary + "/" + name);
    extractionFolder = std::move(made);
    extractionName = name;
    extractionPath = IncludeTrailingPathDelimiter(
        IncludeTrailingPathDelimiter(shellOps->tempFolder) + UnicodeString::FromUtf8(name));
    // A run ended by Cancel or a fatal stop removes it on its way out.
    ownfolders::Add(temporary + "/" + name);
    return true;
}

bool MyFileOp::InExtractionFolder(const UnicodeString& path, win::FolderHandle& folder,
                                  std::string& name, bool create) const {
    if (!extractionFolder.Valid() || extractionPath.IsEmpty() ||
        path.Length() <= extractionPath.Length() || path.Pos(extractionPath) != 1)
        return false;
    const std::string relative =
        NativePath(path.SubString(extractionPath.Length() + 1, path.Length()));
    const size_t slash = relative.find_last_of('/');
    name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    folder = extractionFolder.OpenBelow(
        slash == std::string::npos ? std::string() : relative.substr(0, slash), create);
    return true;
}

std::unique_ptr<TStream> MyFileOp::OpenArchiveFile(const UnicodeString& archive) {
    win::FolderHandle folder;
    std::string name;
    if (!InExtractionFolder(archive, folder, name)) {
        if (!FileExists(archive)) {
            errno = ENOENT;
            return nullptr;
        }
        return std::make_unique<TFileStream>(archive, fmOpenRead | fmShareDenyWrite);
    }
    if (!folder.Valid())
        return nullptr;
    const int handle = ::openat(folder.Native(), name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        errno = EINVAL;
        return nullptr;
    }
    return std::make_unique<THandleStream>(handle);
}
