// The installer's own resources written into files, in 32 KB blocks, with progress.
#include "installer/engine/Myfileop_class.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/StringUtils.h"
#include "platform/win/FileSystem.h"
#include "platform/win/Resources.h"
#include "scene/controls/Sg_progressbar.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

// A 100,000-byte resource is written as three full blocks of 32,768 bytes and a last block of
// 1,696.
constexpr int64_t kResourceBlockSize = 32768;
// Bars and shared memory are left alone on every 60th block.
constexpr int64_t kQuietBlockInterval = 60;

} // namespace

// Returns -2 when the resource is not found, 0 when it is found but empty, and otherwise its byte
// count; the module is not used.
int64_t MyFileOp::GetResourceSize(const void* /*module*/, const UnicodeString& name) {
    const auto bytes = win::FindResource(name.ToUtf8(), win::RT_RCDATA);
    if (!bytes)
        return -2;
    return bytes->size() > 0 ? static_cast<int64_t>(bytes->size()) : 0;
}

bool MyFileOp::ResourceExists(const void* module, const UnicodeString& name) {
    return GetResourceSize(module, name) > 0;
}

// Records the failure and logs it, and returns false so that callers can return its result
// directly.
bool MyFileOp::CopyFailed(TInstallFailureKind kind, const UnicodeString& path,
                          const UnicodeString& why) {
    lastCopyFailure = FailureAt(kind, UnicodeString(), path, why);
    Log(u"Couldn't write " + path + u": " + why);
    return false;
}

// Clears lastCopyFailure, then writes the resource block by block through an atomic stream and
// commits it. Progress goes to both bars and the shared blocks, and every failure returns false
// with lastCopyFailure set.
bool MyFileOp::SaveResourceToFile(const void* /*module*/, const UnicodeString& name,
                                  const UnicodeString& file, TsgProgressBar* mainBar,
                                  TsgProgressBar* subBar, TAtomicFileUse use) {
    lastCopyFailure = TInstallFailure();
    const auto bytes = win::FindResource(name.ToUtf8(), win::RT_RCDATA);
    if (!bytes || bytes->empty() || file.IsEmpty())
        return CopyFailed(TInstallFailureKind::Other, file,
                          u"the resource " + name + u" is missing or empty");
    const UnicodeString folder = ExcludeTrailingPathDelimiter(ExtractFilePath(file));
    // A copy into the run's extraction folder is written through the folder's handle.
    win::FolderHandle held;
    std::string heldName;
    // With create set, folders below the extraction folder are opened or made; an invalid handle
    // means that failed.
    const bool inExtractionFolder = InExtractionFolder(file, held, heldName, true);
    if (inExtractionFolder && !held.Valid())
        return CopyFailed(TInstallFailureKind::FolderNotWritable, folder, SysErrorMessage(errno));
    if (!inExtractionFolder && !folder.IsEmpty() && !DirectoryExists(folder) &&
        !ForceDirectories(folder))
        return CopyFailed(TInstallFailureKind::FolderNotWritable, folder, SysErrorMessage(errno));

    // The resource grows in a temporary of its own and replaces an earlier file only when whole,
    // so a full disk never leaves a truncated library or archive under the real name.
    const bool bothBars = mainBar && subBar;
    const int64_t size = static_cast<int64_t>(bytes->size());
    int64_t written = 0;
    float base = 0;
    // The blocks are read from the program's file, not through its mapping: an archive read
    // through the mapping stays in the process's memory, which would grow with the catalogue.
    std::vector<uint8_t> block(static_cast<size_t>(std::min(kResourceBlockSize, size)));
    std::optional<TAtomicFileStream> output;
    try {
        if (inExtractionFolder)
            output.emplace(held.Native(), heldName, file, use);
        else
            output.emplace(file, use);
        int64_t blocks = 0;
        // A delta of 0 without commit refreshes the percent and keeps the status, leaving the
        // shared done count alone.
        WriteUpdateProgress(0, UnicodeString(), false);
        Pump();
        if (bothBars) {
            subBar->SetMin(0);
            subBar->SetMax(static_cast<float>(size));
            subBar->SetValue(0);
            // The main bar continues from its current value by the bytes written here.
            base = mainBar->Value();
        }
        Pump();
        while (written < size) {
            const int64_t count = std::min(kResourceBlockSize, size - written);
            // Returning here skips Commit, so an earlier file under the real name is not replaced.
            if (!win::ReadResourceBytes(*bytes, static_cast<size_t>(written), block.data(),
                                        static_cast<size_t>(count))) {
                const UnicodeString why = SysErrorMessage(errno);
                return CopyFailed(TInstallFailureKind::Other, file,
                                  u"the resource " + name + u" cannot be read: " + why);
            }
            output->WriteBuffer(block.data(), count);
            written += count;
            ++blocks;
            // With 120 blocks, the updates after blocks 60 and 120 are skipped; the updates after
            // the loop still show the final count.
            if (blocks % kQuietBlockInterval == 0)
                continue;
            if (bothBars) {
                subBar->SetValue(static_cast<float>(written));
                mainBar->SetValue(base + static_cast<float>(written));
            }
            // The bytes written so far are passed as an uncommitted delta: the percent shows done
            // plus written, while the shared done count waits for the commit.
            WriteUpdateProgress(written, UnicodeString(), false);
            Pump();
        }
        // Only Commit puts the file under its real name.
        output->Commit();
    } catch (const Exception& error) {
        // The stream raises with its errno kept; one that could not be made left it in errno.
        const int code = output ? output->LastError() : errno;
        return CopyFailed(TInstallFailureKind::WriteFailed, file,
                          code != 0 ? SysErrorMessage(code) : error.Message());
    }
    if (bothBars) {
        subBar->SetValue(static_cast<float>(written));
        mainBar->SetValue(base + static_cast<float>(written));
    }
    // Adds the bytes to the shared done count once: with done at 500, a 100,000-byte resource
    // makes it 100,500.
    WriteUpdateProgress(written, UnicodeString(), true);
    Pump();
    return true;
}

// Has an external tool extract an RCData resource of program into a script in the tool's folder.
// It then takes the file name from the script's first line and renames that file onto target; it
// returns false when an input is missing or the script gives no usable file.
bool MyFileOp::ExtractResourceWithTool(const UnicodeString& tool, const UnicodeString& program,
                                       const UnicodeString& target, const UnicodeString& name) {
    if (!FileExists(tool) || !FileExists(program))
        return false;
    const UnicodeString folder = ExtractFilePath(tool);
    const UnicodeString script = folder + u"resource_temp.rc";
    const UnicodeString quote = u"\"";
    // The tool's result is not checked; success is judged by the script it leaves.
    shellOps->RunAndWait(tool, u"-extract " + quote + program + quote + u", " + quote + script +
                                   quote + u", RCData," + name + u",0");
    UnicodeString extracted;
    if (FileExists(script) && FileSizeOf(AnsiString(script)) > 0) {
        TStringList lines;
        try {
            lines.LoadFromFile(script);
        } catch (const Exception&) {
            lines.Clear();
        }
        // The upper-cased line must hold a quote, the resource name and RCDATA. The name is cut
        // from the original line between the first two quotes, so NAME RCDATA "data.bin" gives
        // folder plus data.bin.
        const UnicodeString first = lines.Count() > 0 ? UpperCase(lines[0]) : UnicodeString();
        const int open = first.Pos(quote);
        if (open > 0 && first.Pos(UpperCase(name)) > 0 && first.Pos(u"RCDATA") > 0) {
            const UnicodeString rest = lines[0].SubString(open + 1, lines[0].Length());
            const int close = rest.Pos(quote);
            if (close > 0)
                extracted = folder + rest.SubString(1, close - 1);
        }
        DeleteFile(script);
    }
    // Accepted only for a plain name lying directly in the tool's folder: "sub/data.bin" fails
    // because its file name "data.bin" differs from the text after the folder.
    if (extracted.IsEmpty() || !IsPlainTargetName(ExtractFileName(extracted)) ||
        ExtractFileName(extracted) !=
            extracted.SubString(folder.Length() + 1, extracted.Length()) ||
        !FileExists(extracted))
        return false;
    return win::RenameReplacing(NativePath(extracted), NativePath(target));
}
