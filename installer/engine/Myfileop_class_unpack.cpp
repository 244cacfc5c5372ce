// Unpacking one 7z archive into a database folder with progress.
//
// The archive library writes every item to a file of its own in the item's folder and gives it
// the item's name only once the decoder reported it complete and correct, so whatever stops an
// unpacking (a damaged block, a full disk, the process ended by Cancel) leaves each file either
// as it was or wholly new. This function deletes nothing beforehand.
#include "installer/archive/ArxCompression.h"
#include "installer/config/General_module.h"
#include "installer/engine/Database_staging.h"
#include "installer/engine/Myfileop_class.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/win/CaseFold.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WindowsPath.h"
#include "scene/controls/Sg_progressbar.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr double kItemShare = 0.65;
constexpr double kByteShare = 0.35;
// Progress is published on every 7th item announcement and every 3rd byte report.
constexpr int kItemCallInterval = 6;
constexpr int kProgressCallInterval = 2;

} // namespace

bool MyFileOp::Extract7z(const UnicodeString& archive, const UnicodeString& destination,
                         TsgProgressBar* mainBarArg, TsgProgressBar* subBarArg, int64_t share) {
    lastExtractFailure = TInstallFailure();
    // An archive that cannot be found, opened or listed is as good as damaged.
    auto unreadable = [&](const UnicodeString& reason) {
        lastExtractFailure.kind = TInstallFailureKind::ArchiveDamaged;
        lastExtractFailure.path = archive;
        lastExtractFailure.systemError = reason;
        return false;
    };
    auto missing = [&] {
        if (GeneralMod && GeneralMod->startupLog)
            GeneralMod->startupLog->Add(u"Archiwum nie istnieje: " + archive);
        return unreadable(SysErrorMessage(ENOENT));
    };
    if (archive.IsEmpty())
        return missing();
    auto logged = [&](const Exception& error) {
        Log(u"Rozpakowanie " + archive + u" nie powiodło się: " + error.Message());
        return error.Message();
    };
    // A copy the run made in its extraction folder is opened through that folder's handle, so
    // what is unpacked is the copy the run wrote.
    std::unique_ptr<TStream> file;
    try {
        file = OpenArchiveFile(archive);
    } catch (const Exception& error) {
        return unreadable(logged(error));
    }
    if (!file) {
        if (errno == ENOENT)
            return missing();
        const UnicodeString reason = SysErrorMessage(errno);
        Log(u"Rozpakowanie " + archive + u" nie powiodło się: " + reason);
        return unreadable(reason);
    }
    std::unique_ptr<TArx7zDecompressArchive> packed;
    try {
        packed = std::make_unique<TArx7zDecompressArchive>(file.get(), 0, false);
    } catch (const Exception& error) {
        return unreadable(logged(error));
    }
    Pump();
    packed->Password = GetArchivePassword();
    // A database never carries the names of the installer's working folders: one planted in a
    // database folder could be taken for an ended installation's folder and its plan followed.
    packed->ReservedName = [](const UnicodeString& name) {
        return TDatabaseStaging::IsWorkingName(name.ToUtf8());
    };
    try {
        packed->ListFiles();
    } catch (const Exception& error) {
        return unreadable(logged(error));
    }
    Pump();
    // Sizes whose sum no file system holds are the archive's lie: nothing is unpacked and no bar
    // moves.
    int64_t declaredBytes = 0;
    for (int i = 0; i < packed->ItemCount(); ++i) {
        const int64_t size = packed->Items(i)->FileSize();
        if (size < 0 || __builtin_add_overflow(declaredBytes, size, &declaredBytes)) {
            const UnicodeString reason = u"the archive declares item sizes that cannot be true";
            Log(u"Rozpakowanie " + archive + u" nie powiodło się: " + reason);
            return unreadable(reason);
        }
    }

    // However the unpacking ends, an exception outside the platform's family included, the
    // events are unbound, the archive and its file are closed and the unpacking state is
    // cleared, in that order.
    struct TUnpackingEnd {
        MyFileOp& ops;
        std::unique_ptr<TArx7zDecompressArchive>& packed;
        std::unique_ptr<TStream>& file;
        ~TUnpackingEnd() {
            ops.unpackFolderNames.clear();
            packed->OnProgress = nullptr;
            packed->OnExtract = nullptr;
            packed.reset();
            file.reset();
            ops.subBar = nullptr;
            ops.mainBar = nullptr;
            ops.itemCount = 0;
            ops.totalBytes = 0;
            ops.mainStart = 0;
            ops.currentItem = 0;
            ops.bytesDone = 0;
            ops.progressShare = -1;
            ops.shownFraction = 0;
        }
    };
    bool result = false;
    {
        const TUnpackingEnd end{*this, packed, file};
        subBar = subBarArg;
        mainBar = mainBarArg;
        if (subBar) {
            subBar->SetMin(0);
            subBar->SetMax(1);
            subBar->SetValue(0);
        }
        mainStart = mainBar ? static_cast<int64_t>(std::trunc(mainBar->Value())) : 0;
        packed->OnExtract = [this](TArxCompressionArchive* sender, int index,
                                   UnicodeString& fileName, TStream*& stream, bool& ownsStream) {
            return OnExtractItem(sender, index, fileName, stream, ownsStream);
        };
        packed->OnProgress = [this](TArxCompressionArchive* sender, int64_t value,
                                    int64_t maxValue) {
            OnExtractProgress(sender, value, maxValue);
        };
        itemCount = packed->ItemCount();
        totalBytes = declaredBytes;
        progressShare = share;
        currentItem = 0;
        shownFraction = 0;
        bytesDone = 0;
        itemCallCounter = 0;
        progressCallCounter = 0;
        unpackFolderNames.clear();
        try {
            packed->ExtractAll(destination, true);
            result = true;
        } catch (const Exception& error) {
            Log(u"Rozpakowanie " + archive + u" nie powiodło się: " + UnicodeString(error.what()));
            NoteExtractFailure(*packed, archive, error);
        }
    }
    Pump();
    return result;
}

void MyFileOp::NoteExtractFailure(const TArx7zDecompressArchive& packed,
                                  const UnicodeString& archive, const Exception& error) {
    TInstallFailure& failure = lastExtractFailure;
    const auto& facts = packed.ItemFailureFacts();
    failure.systemError = error.Message();
    if (facts.index >= 0 && facts.systemError != 0) {
        failure.systemError = SysErrorMessage(facts.systemError);
        if (!facts.folder.IsEmpty()) {
            failure.kind = TInstallFailureKind::FolderNotWritable;
            failure.path = facts.folder;
        } else {
            failure.kind = TInstallFailureKind::WriteFailed;
            failure.path = packed.Items(facts.index)->FileName();
        }
        return;
    }
    // Damaged data and a wrong password show as the decoder's results on the items.
    for (int i = 0; i < packed.ItemCount(); ++i) {
        const TArxCompressionOperationSuccess result = packed.Items(i)->OperationSuccess();
        if (result != osOK && result != osNoOperation) {
            failure.kind = TInstallFailureKind::ArchiveDamaged;
            failure.path = archive;
            return;
        }
    }
    failure.kind = TInstallFailureKind::Other;
    failure.path = archive;
}

bool MyFileOp::OnExtractItem(TArxCompressionArchive* /*sender*/, int index, UnicodeString& fileName,
                             TStream*& /*stream*/, bool& /*ownsStream*/) {
    currentItem = index;
    itemCallCounter = itemCallCounter >= kItemCallInterval ? 0 : itemCallCounter + 1;
    if (itemCallCounter == 0)
        UpdateExtractProgress();
    // A file the platform would refuse to delete keeps its content; any other is replaced by
    // the item's complete copy in one step.
    return !IsReadOnlyTarget(fileName);
}

bool MyFileOp::IsReadOnlyTarget(const UnicodeString& fileName) {
    const fs::path exact(win::ToNativePath(fileName.ToUtf8()));
    std::error_code error;
    const fs::file_status status = fs::symlink_status(exact, error);
    if (fs::exists(status))
        return fs::is_regular_file(fs::status(exact, error)) && win::IsReadOnly(exact.string());
    const fs::path folder = exact.parent_path();
    if (exact.filename().empty() || !fs::is_directory(folder, error))
        return FileExists(fileName) && win::IsReadOnly(NativePath(fileName));
    auto [names, listed] = unpackFolderNames.try_emplace(folder.string());
    if (listed)
        for (const win::FoundEntry& entry : win::FindEntries(folder.string() + "/*"))
            if (!entry.directory)
                names->second.insert(win::FoldCase(entry.name));
    if (!names->second.count(win::FoldCase(exact.filename().string())))
        return false;
    return FileExists(fileName) && win::IsReadOnly(NativePath(fileName));
}

void MyFileOp::OnExtractProgress(TArxCompressionArchive* /*sender*/, int64_t value,
                                 int64_t /*maxValue*/) {
    bytesDone = value;
    progressCallCounter =
        progressCallCounter >= kProgressCallInterval ? 0 : progressCallCounter + 1;
    if (progressCallCounter == 0)
        UpdateExtractProgress();
}

void MyFileOp::UpdateExtractProgress() {
    const double items =
        itemCount > 0 ? static_cast<double>(currentItem) / static_cast<double>(itemCount) : 0.0;
    // An archive of empty files has all its bytes out from the start.
    const double bytes =
        totalBytes > 0 ? static_cast<double>(bytesDone) / static_cast<double>(totalBytes) : 1.0;
    // Published progress never goes back: it stays within 0..1 and at least where it stood, so
    // bytes reported beyond the declared total or an item announced out of turn move nothing.
    const double fraction =
        std::max(shownFraction, std::clamp(kItemShare * items + kByteShare * bytes, 0.0, 1.0));
    shownFraction = fraction;
    // An archive that declares more than its database's share moves over that share only: it
    // cannot show the installation further on than it is.
    const double bytesShown =
        static_cast<double>(progressShare >= 0 ? std::min(totalBytes, progressShare) : totalBytes);
    if (subBar) {
        subBar->SetValue(static_cast<float>(fraction));
        if (mainBar)
            mainBar->SetValue(
                std::max(mainBar->Value(),
                         static_cast<float>(bytesShown * static_cast<double>(subBar->Value()) +
                                            static_cast<double>(mainStart))));
    }
    // The product rounds up to 2^63 for totals near the limit: it is held there.
    const double done = std::floor(bytesShown * fraction);
    WriteUpdateProgress(done >= 0x1p63 ? std::numeric_limits<int64_t>::max()
                                       : static_cast<int64_t>(done),
                        UnicodeString(), false);
    Pump();
}
