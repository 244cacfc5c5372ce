/*
 * Carries the decoder's calls during opening and extraction over to the archive object: progress
 * and cancellation, passwords, and the output stream and outcome of each item. Each callback body
 * runs inside ArxGuardedCall or ArxItemGuardedCall, so the exceptions thrown here, the user abort
 * among them, stay inside those calls instead of leaving the noexcept methods directly. During
 * extraction, GetStream stores the item index in lastStream_ and sets the item's extraction_
 * state. The following SetOperationResult reads both back, so the decoder's per-item order (stream
 * first, result after) is what ties an outcome to its item. For accepted items, FinishAcceptedItem
 * then closes, commits or discards the output.
 */
#include "installer/archive/ArxSevenzipCallbacks.h"

#include "installer/archive/ArxCompressionArchive.h"
#include "installer/archive/ArxCompressionErrors.h"
#include "installer/archive/ArxFileTimes.h"
#include "installer/archive/ArxFileUtils.h"
#include "installer/archive/ArxSevenzipStreams.h"
#include "installer/archive/sevenzip.h"

#include <cerrno>

using namespace sevenzip;

namespace {

// Extraction modes and item results of the decoder.
enum : int32_t { kExtract = 0, kTest = 1, kSkip = 2 };
// Any item result other than these four is recorded as osUnknownError.
enum : int32_t { kResultOK = 0, kUnsupportedMethod = 1, kDataError = 2, kCRCError = 3 };

// Thrown by the callbacks below whenever the user cancels: through the cancel flag, a refused
// progress report or a declined password prompt.
[[noreturn]] void RaiseUserAbort() {
    throw EArxCompressionCancelled("User abort");
}

// Hands the archive's password to the decoder as a string from the library's allocator. The result
// is E_INVALIDARG when there is no place to put it, and E_OUTOFMEMORY when the allocation yields
// null.
HRESULT PasswordResult(const UnicodeString& password, BSTR* out) {
    if (!out)
        return E_INVALIDARG;
    *out = AllocLibraryString(password);
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// --- open callback ---

IUnknown* TArxSevenzipOpenCallback::FindInterface(const TGUID& iid) {
    // IUnknown resolves to the same IArchiveOpenCallback pointer, so both queries give one
    // identity; any other id yields null.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IArchiveOpenCallback))
        return static_cast<IArchiveOpenCallback*>(this);
    if (IsEqualGUID(iid, IID_ICryptoGetTextPassword))
        return static_cast<ICryptoGetTextPassword*>(this);
    return nullptr;
}

// A null file count leaves the progress maximum as it was. The cancel flag is still checked on
// every call, and aborted_ is set before throwing.
HRESULT TArxSevenzipOpenCallback::SetTotal(const uint64_t* files, const uint64_t*) noexcept {
    return ArxGuardedCall([&] {
        if (files)
            archive_->SetProgressMax(static_cast<int64_t>(*files));
        if (archive_->CancelCurrentOperation) {
            aborted_ = true;
            RaiseUserAbort();
        }
        return S_OK;
    });
}

HRESULT TArxSevenzipOpenCallback::SetCompleted(const uint64_t* files, const uint64_t*) noexcept {
    return ArxGuardedCall([&] {
        if (!files)
            return S_OK;
        // ReportProgress returning false counts as a cancel.
        if (!archive_->ReportProgress(static_cast<int64_t>(*files), archive_->ProgressMax())) {
            aborted_ = true;
            RaiseUserAbort();
        }
        return S_OK;
    });
}

HRESULT TArxSevenzipOpenCallback::CryptoGetTextPassword(BSTR* password) noexcept {
    return ArxGuardedCall([&] {
        // Cleared first, so a declined prompt leaves the decoder no stale pointer.
        if (password)
            *password = nullptr;
        if (!archive_->AskOpenPassword()) {
            aborted_ = true;
            RaiseUserAbort();
        }
        return PasswordResult(archive_->Password, password);
    });
}

// --- extract callback ---

IUnknown* TArxSevenzipExtractCallback::FindInterface(const TGUID& iid) {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IProgress) ||
        IsEqualGUID(iid, IID_IArchiveExtractCallback))
        return static_cast<IArchiveExtractCallback*>(this);
    if (IsEqualGUID(iid, IID_ICryptoGetTextPassword))
        return static_cast<ICryptoGetTextPassword*>(this);
    if (IsEqualGUID(iid, IID_ICompressProgressInfo))
        return static_cast<ICompressProgressInfo*>(this);
    return nullptr;
}

// Sets the maximum unconditionally and checks the cancel flag; unlike the open callback, this one
// sets no aborted_ before throwing.
HRESULT TArxSevenzipExtractCallback::SetTotal(uint64_t total) noexcept {
    return ArxGuardedCall([&] {
        archive_->SetProgressMax(static_cast<int64_t>(total));
        if (archive_->CancelCurrentOperation)
            RaiseUserAbort();
        return S_OK;
    });
}

HRESULT TArxSevenzipExtractCallback::SetCompleted(const uint64_t* completed) noexcept {
    return ArxGuardedCall([&] {
        if (completed &&
            !archive_->ReportProgress(static_cast<int64_t>(*completed), archive_->ProgressMax()))
            RaiseUserAbort();
        return S_OK;
    });
}

HRESULT TArxSevenzipExtractCallback::SetRatioInfo(const uint64_t* inSize,
                                                  const uint64_t* outSize) noexcept {
    return ArxGuardedCall([&] {
        // A size the decoder does not pass goes on as -1: with inSize null and outSize 4096,
        // ReportRatio receives (-1, 4096).
        int64_t in = inSize ? static_cast<int64_t>(*inSize) : -1;
        int64_t out = outSize ? static_cast<int64_t>(*outSize) : -1;
        if (!archive_->ReportRatio(in, out))
            RaiseUserAbort();
        return S_OK;
    });
}

HRESULT TArxSevenzipExtractCallback::CryptoGetTextPassword(BSTR* password) noexcept {
    // There is no prompt here: the password the archive already holds is given out.
    return ArxGuardedCall([&] { return PasswordResult(archive_->Password, password); });
}

HRESULT TArxSevenzipExtractCallback::GetStream(uint32_t index, ISequentialOutStream** stream,
                                               int32_t askExtractMode) noexcept {
    return ArxItemGuardedCall(archive_, static_cast<int>(index), [&] {
        if (stream)
            *stream = nullptr;
        // Stored before any early return, so SetOperationResult finds this item even when it is
        // tested, skipped or refused.
        lastStream_ = index;
        TArxCompressionItem* item = archive_->Items(static_cast<int>(index));
        auto* decompressItem = item->AsDecompressItem();
        // Test and skip get no stream. The item is marked NotWritten, so its result is still
        // recorded but no file is finished for it.
        if (askExtractMode == kTest || askExtractMode == kSkip) {
            if (decompressItem)
                decompressItem->extraction_ = TArxItemExtraction::NotWritten;
            return S_OK;
        }
        if (askExtractMode != kExtract)
            return E_INVALIDARG;
        // An Unsafe or Reserved state already on the item is kept; any other refusal becomes
        // Refused. In all three cases SetOperationResult later leaves the item untouched.
        if (!item->PrepareExtraction(static_cast<int>(index))) {
            // Answering S_FALSE here would make the decoder give up on the rest of a solid
            // block; with no stream it just skips this item.
            if (decompressItem && decompressItem->extraction_ != TArxItemExtraction::Unsafe &&
                decompressItem->extraction_ != TArxItemExtraction::Reserved)
                decompressItem->extraction_ = TArxItemExtraction::Refused;
            return S_OK;
        }
        if (decompressItem)
            decompressItem->extraction_ = TArxItemExtraction::Accepted;
        // Records whether the item already holds a stream of the caller's; FinishAcceptedItem then
        // only sets times instead of placing a file.
        item->callerStream_ = decompressItem && item->HeldStream() != nullptr;
        if (stream) {
            // The reference handed back through *stream is the one this AddRef counts, for the
            // decoder to release.
            auto* out = new TArxSevenzipOutStream(archive_, static_cast<int>(index));
            *stream = static_cast<ISequentialOutStream*>(out);
            out->AddRef();
        }
        return S_OK;
    });
}

HRESULT TArxSevenzipExtractCallback::PrepareOperation(int32_t) noexcept {
    return S_OK;
}

HRESULT TArxSevenzipExtractCallback::SetOperationResult(int32_t operationResult) noexcept {
    // The decoder names no item here, so lastStream_ from the preceding GetStream stands for it.
    return ArxItemGuardedCall(archive_, static_cast<int>(lastStream_), [&] {
        TArxCompressionItem* item = archive_->Items(static_cast<int>(lastStream_));
        auto* decompressItem = item->AsDecompressItem();
        auto extraction =
            decompressItem ? decompressItem->extraction_ : TArxItemExtraction::Accepted;
        // A refused item keeps everything as it was, its result included.
        if (extraction == TArxItemExtraction::Refused || extraction == TArxItemExtraction::Unsafe ||
            extraction == TArxItemExtraction::Reserved)
            return S_OK;
        // Maps the decoder's code onto the item's result: for example, 3 becomes osCRCError and 7
        // becomes osUnknownError.
        switch (operationResult) {
        case kResultOK:
            item->operationSuccess_ = osOK;
            break;
        case kUnsupportedMethod:
            item->operationSuccess_ = osUnsupportedMethod;
            break;
        case kDataError:
            item->operationSuccess_ = osDataError;
            break;
        case kCRCError:
            item->operationSuccess_ = osCRCError;
            break;
        default:
            item->operationSuccess_ = osUnknownError;
            break;
        }
        // The decoder reports the items of a damaged block in test mode: they were never
        // written, so there is no file to finish.
        if (extraction == TArxItemExtraction::Accepted)
            FinishAcceptedItem(operationResult);
        return S_OK;
    });
}

// The stream is released first, so the item's output is closed before the file is discarded,
// committed or given its times.
void TArxSevenzipExtractCallback::FinishAcceptedItem(int32_t operationResult) {
    TArxCompressionItem* item = archive_->Items(static_cast<int>(lastStream_));
    auto* decompressItem = item->AsDecompressItem();
    auto* archive = archive_ ? archive_->AsDecompressArchive() : nullptr;
    item->ReleaseStream();
    if (operationResult != kResultOK) {
        // The target keeps what it had; only the partial copy goes.
        if (archive)
            archive->itemWriter_.DiscardItemFile();
        return;
    }
    const UnicodeString fileName = item->FileNameText();
    // An item with no name has no entry on disk to finish.
    if (fileName.IsEmpty())
        return;
    bool folderItem = (item->Attributes() & kArxFolderAttribute) != 0;
    bool callerStream = decompressItem && item->callerStream_;
    if (callerStream || !archive) {
        // The data went elsewhere: only the times are wanted, on the entry standing there (a
        // link itself, never what it points to), or on an empty file made where none stands.
        if (!ArxEntryExists(fileName) && !CreateNewEmptyFile(fileName) && errno != EEXIST)
            RaiseLastOSError();
        item->ApplyTimesTo(fileName);
    } else if (folderItem) {
        // The items written into the folder afterwards would move its times again: they are
        // set once the run is over.
        if (ArxFolderExists(fileName))
            archive->pendingFolderTimes_.push_back(static_cast<int>(lastStream_));
    } else {
        // An item that received no data is an empty file, put in place like any other.
        TArxItemWriter& writer = archive->itemWriter_;
        if (writer.HasItemFile())
            writer.CommitItemFile(item->TimesToApply());
        else
            writer.PlaceEmptyItemFile(item->TimesToApply());
    }
    if (archive && !callerStream)
        item->ForgetPlainTarget(archive->destinationDir_, archive->targetRun_);
}
