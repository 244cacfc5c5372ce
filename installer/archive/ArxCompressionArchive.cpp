/*
 * Keeps an archive's volumes and items and answers for both. An item is answered by an object made
 * for it when there is one, otherwise by the listing, whose objects are built lazily only when an
 * item object is asked for. Volume streams are found on demand: VolumeStreamFor and
 * VolumeMaxSizeFor ask the OnVolume and OnVolumeMaxSize handlers, pad the volume list up to the
 * index asked for, and remember the last index served. The decompressing side turns each stored
 * name into a target below the destination and refuses absolute paths, drives, ".." steps and
 * reserved names before an item is written.
 */
#include "installer/archive/ArxCompressionArchive.h"

#include "installer/archive/ArxCompressionErrors.h"
#include "installer/archive/ArxFileUtils.h"
#include "installer/archive/ArxItemFiles.h"
#include "installer/archive/ArxStreams.h"
#include "installer/archive/ArxStrings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"

using namespace sevenzip;

// When Volume0 is null no volume is added; volumes then come from AddVolume or from
// VolumeStreamFor.
TArxCompressionArchive::TArxCompressionArchive(TStream* Volume0, int64_t AVolumeMaxSize,
                                               bool AOwnVolume)
    : VolumeMaxSize(AVolumeMaxSize) {
    if (Volume0)
        AddVolume(Volume0, AVolumeMaxSize, AOwnVolume);
}

// With VolumeMask set, the name is kept only as the Format pattern VolumeNameFromMask fills in,
// and no volume is added yet.
TArxCompressionArchive::TArxCompressionArchive(const UnicodeString& VolumeFileName,
                                               int64_t AVolumeMaxSize, bool VolumeMask)
    : VolumeMaxSize(AVolumeMaxSize) {
    if (VolumeMask)
        VolumeFileNameMask = VolumeFileName;
    else
        AddVolume(VolumeFileName, AVolumeMaxSize);
}

TArxCompressionArchive::~TArxCompressionArchive() {
    items_.clear();
    listedObjects_.reset();
    volumes_.clear();
}

IUnknown* TArxCompressionArchive::FindInterface(const TGUID&) {
    return nullptr;
}

bool TArxCompressionArchive::SupportsNestedArchive() {
    return false;
}

// The range is ItemCount, so listed items count too. A made object answers first. Otherwise the
// listed objects are created once, and a null result is reported like a bad index.
TArxCompressionItem* TArxCompressionArchive::Items(int Index) const {
    if (Index < 0 || Index >= ItemCount())
        throw EListError(Format(u"List index out of bounds (%d)", Index));
    const auto index = static_cast<size_t>(Index);
    if (TArxCompressionItem* made = MadeItem(index))
        return made;
    // Making the object changes nothing the archive shows: it answers as the listing did.
    auto* self = const_cast<TArxCompressionArchive*>(this);
    if (!listedObjects_) {
        listedObjects_ = self->CreateListedItemObjects();
        if (!listedObjects_)
            throw EListError(Format(u"List index out of bounds (%d)", Index));
    }
    // MakeUpTo takes a count: for Index 5 it makes objects for items 0 through 5, so At(5) exists.
    listedObjects_->MakeUpTo(self, index + 1);
    return &listedObjects_->At(index);
}

// An object in items_ wins over a listed object at the same index. A null slot, as AppendItem's
// padding leaves, falls through to the listed objects.
TArxCompressionItem* TArxCompressionArchive::MadeItem(size_t Index) const {
    if (Index < items_.size() && items_[Index])
        return items_[Index].get();
    if (listedObjects_ && Index < listedObjects_->Count())
        return &listedObjects_->At(Index);
    return nullptr;
}

// Returns the destination's number counting from 1, or 0 for an empty destination or once 1024 are
// held. For example "C:\a" gives 1, "C:\b" gives 2, and "C:\a" again gives 1.
uint32_t TArxCompressionArchive::NumberTargetRun(const UnicodeString& destination) {
    if (destination.IsEmpty())
        return 0;
    for (size_t i = 0; i < targetRuns_.size(); ++i)
        if (targetRuns_[i] == destination)
            return static_cast<uint32_t>(i + 1);
    // Each run with a new folder adds one; far more than any caller makes.
    if (targetRuns_.size() >= 1024)
        return 0;
    targetRuns_.push_back(destination);
    return static_cast<uint32_t>(targetRuns_.size());
}

// Without a made object, the listing answers, so selection works before any object exists.
bool TArxCompressionArchive::ItemSelected(int Index) const {
    const auto index = static_cast<size_t>(Index);
    if (const TArxCompressionItem* made = MadeItem(index))
        return made->Selected();
    return listed_.Selected(index);
}

TArxCompressionVolume* TArxCompressionArchive::Volumes(int Index) const {
    if (Index < 0 || Index >= VolumeCount())
        throw EListError(Format(u"List index out of bounds (%d)", Index));
    return volumes_[static_cast<size_t>(Index)].get();
}

int TArxCompressionArchive::AddVolume(const UnicodeString& VolumeFileName, int64_t AVolumeMaxSize) {
    return AddVolume(VolumeFileName, UnicodeString(), AVolumeMaxSize);
}

int TArxCompressionArchive::AddVolume(const UnicodeString& VolumeFileName,
                                      const UnicodeString& TmpVolumeFileName,
                                      int64_t AVolumeMaxSize) {
    // A volume added by name has no stream yet and owns both of the streams it will open.
    volumes_.push_back(std::make_unique<TArxCompressionVolume>(
        nullptr, nullptr, true, true, VolumeFileName, TmpVolumeFileName, AVolumeMaxSize));
    return VolumeCount() - 1;
}

int TArxCompressionArchive::AddVolume(TStream* VolumeStream, int64_t AVolumeMaxSize,
                                      bool AOwnsStream) {
    return AddVolume(VolumeStream, nullptr, AVolumeMaxSize, AOwnsStream, true);
}

int TArxCompressionArchive::AddVolume(TStream* VolumeStream, TStream* TmpVolumeStream,
                                      int64_t AVolumeMaxSize, bool AOwnsStream,
                                      bool AOwnsTmpStream) {
    volumes_.push_back(std::make_unique<TArxCompressionVolume>(
        VolumeStream, TmpVolumeStream, AOwnsStream, AOwnsTmpStream, UnicodeString(),
        UnicodeString(), AVolumeMaxSize));
    return VolumeCount() - 1;
}

// Resetting volumeIndex_ stops the next VolumeStreamFor from reusing the remembered index, so
// OnVolume is asked again.
void TArxCompressionArchive::ClearVolumes() {
    volumes_.clear();
    volumeIndex_ = -1;
}

// The target runs go too, so NumberTargetRun numbers from 1 again.
void TArxCompressionArchive::ClearItems() {
    items_.clear();
    listedObjects_.reset();
    listed_.Clear();
    targetRuns_.clear();
}

void TArxCompressionArchive::AppendItem(std::unique_ptr<TArxCompressionItem> item) {
    // Padding with null slots up to ItemCount puts the new item at the index equal to the count
    // before the call, after every listed item.
    items_.resize(static_cast<size_t>(ItemCount()));
    items_.push_back(std::move(item));
}

// Both the listing and every made object are set, so ItemSelected answers the same whichever one
// it reads.
void TArxCompressionArchive::SelectAll() {
    listed_.SetAllSelected(true);
    ForEachMadeItem([](TArxCompressionItem& item) { item.SetSelected(true); });
}

void TArxCompressionArchive::UnselectAll() {
    listed_.SetAllSelected(false);
    ForEachMadeItem([](TArxCompressionItem& item) { item.SetSelected(false); });
}

// A listed item without an object has not been worked on: it has no result to clear or check.
void TArxCompressionArchive::ClearOperationSuccess() {
    ForEachMadeItem([](TArxCompressionItem& item) { item.SetOperationSuccess(osNoOperation); });
}

// Throws for the first made item that has an error outcome; osNoOperation and osOK pass.
void TArxCompressionArchive::CheckOperationSuccess() const {
    ForEachMadeItem([](const TArxCompressionItem& item) {
        switch (item.OperationSuccess()) {
        case osUnsupportedMethod:
            throw EArxCompressionError("Unsupported method");
        case osDataError:
            throw EArxCompressionError("Data error");
        case osCRCError:
            throw EArxCompressionError("CRC error");
        case osUnknownError:
            throw EArxCompressionError("Unknown error");
        case osNoOperation:
        case osOK:
            break;
        }
    });
}

// With no handler, opening goes on as if a password had been given.
bool TArxCompressionArchive::AskOpenPassword() {
    return OnOpenPassword ? OnOpenPassword(this, Password) : true;
}

// The handler may set CancelCurrentOperation; the false it then returns tells the caller to stop.
bool TArxCompressionArchive::ReportProgress(int64_t Value, int64_t MaxValue) {
    if (OnProgress)
        OnProgress(this, Value, MaxValue);
    return !CancelCurrentOperation;
}

bool TArxCompressionArchive::ReportRatio(int64_t InSize, int64_t OutSize) {
    if (OnRatio)
        OnRatio(this, InSize, OutSize);
    return !CancelCurrentOperation;
}

// Only the first failure is kept, and a cancellation is never recorded. The inner try turns the
// exception into a cause. The outer catch covers failures while building the message, which then
// gets a fixed text. The item's name is its packed name when valid, else a made object's file
// name, else empty.
void TArxCompressionArchive::NoteItemFailure(int Index, std::exception_ptr error) noexcept {
    if (!itemFailure_.IsEmpty())
        return;
    try {
        UnicodeString cause;
        try {
            std::rethrow_exception(error);
        } catch (const EArxCompressionCancelled&) {
            return;
        } catch (const EArxFolderError& e) {
            itemFailureFacts_.systemError = static_cast<int>(e.ErrorCode);
            itemFailureFacts_.folder = e.Folder;
            cause = e.Message();
        } catch (const EOSError& e) {
            // The system's own words, without the error number in front of them.
            itemFailureFacts_.systemError = static_cast<int>(e.ErrorCode);
            // With error code 0 there is no system text, so the exception's own message is used.
            cause = e.ErrorCode != 0 ? SysErrorMessage(static_cast<int>(e.ErrorCode)) : e.Message();
        } catch (const Exception& e) {
            cause = e.Message();
        } catch (const std::bad_alloc&) {
            cause = u"Out of memory";
        } catch (const std::exception& e) {
            cause = UnicodeString::FromUtf8(e.what());
        } catch (...) {
            cause = u"Unknown error";
        }
        UnicodeString name;
        if (Index >= 0 && Index < ItemCount()) {
            const auto index = static_cast<size_t>(Index);
            if (const TArxCompressionItem* item = MadeItem(index))
                name = item->ValidProperties().Contains(ipPackedName) ? item->PackedName()
                                                                      : item->FileName();
            else if (listed_.Valid(index).Contains(ipPackedName))
                name = listed_.PackedName(index);
        }
        itemFailureFacts_.index = Index;
        itemFailure_ = Format(u"Sevenzip: Item \"%s\" could not be extracted: %s", name, cause);
    } catch (...) {
        itemFailure_ = u"Sevenzip: An item could not be extracted: Out of memory";
    }
}

// The index is shifted by VolumeIndexOffset: with a mask such as "disk%d" and offset 1, index 0
// gives "disk1".
UnicodeString TArxCompressionArchive::VolumeNameFromMask(int Index) const {
    if (VolumeFileNameMask.IsEmpty())
        return UnicodeString();
    return Format(VolumeFileNameMask, Index + VolumeIndexOffset);
}

// Each padded volume is unopened, named from the mask, owns its streams and takes the archive's
// VolumeMaxSize.
void TArxCompressionArchive::PadVolumes(int count) {
    while (VolumeCount() < count) {
        int index = VolumeCount();
        volumes_.push_back(std::make_unique<TArxCompressionVolume>(nullptr, nullptr, true, true,
                                                                   VolumeNameFromMask(index),
                                                                   UnicodeString(), VolumeMaxSize));
    }
}

// The same index as last time gets its stream rewound to the start, and OnVolume is not asked.
// Otherwise the name and ownership come from the volume when it exists, or from the mask, owned
// only when a mask is set. OnVolume may replace name, stream and ownership, and a stream still
// missing is opened by name.
TStream* TArxCompressionArchive::VolumeStreamFor(int Index) {
    bool valid = Index >= 0 && Index < VolumeCount();
    if (Index == volumeIndex_) {
        TStream* stream = valid ? Volumes(Index)->Stream() : nullptr;
        if (stream)
            stream->Seek(0, soBeginning);
        return stream;
    }
    UnicodeString name = VolumeNameFromMask(Index);
    bool owns = !VolumeFileNameMask.IsEmpty();
    TStream* stream = nullptr;
    if (valid) {
        TArxCompressionVolume* volume = Volumes(Index);
        stream = volume->Stream();
        owns = volume->OwnsStream();
        name = volume->FileName();
    }
    if (OnVolume)
        OnVolume(this, Index, name, stream, owns);
    if (valid) {
        TArxCompressionVolume* volume = Volumes(Index);
        if (!stream)
            stream = OpenStreamForAccess(name, VolumeAccess());
        volume->fileName_ = name;
        volume->stream_ = stream;
        volume->ownsStream_ = owns;
    } else if (Index >= 0) {
        // Earlier volumes are filled in first. The slot for Index itself is added only once a
        // stream exists, so a failed open leaves the count at Index.
        PadVolumes(Index);
        if (!stream)
            stream = OpenStreamForAccess(name, VolumeAccess());
        if (stream) {
            PadVolumes(Index + 1);
            TArxCompressionVolume* volume = Volumes(Index);
            volume->fileName_ = name;
            volume->stream_ = stream;
            volume->ownsStream_ = owns;
            volume->volumeMaxSize_ = VolumeMaxSize;
        }
    }
    // Recorded even when no stream was found, so a repeat call for the same index returns null
    // without asking OnVolume again.
    volumeIndex_ = Index;
    return stream;
}

// For a new index, the volume's size (or the archive's default past the list) goes to
// OnVolumeMaxSize, and the answer is stored in the padded list. The remembered index reads the
// stored size without asking. A negative index always gets the default.
int64_t TArxCompressionArchive::VolumeMaxSizeFor(int Index) {
    bool valid = Index >= 0 && Index < VolumeCount();
    if (Index != volumeIndex_) {
        int64_t size = valid ? Volumes(Index)->VolumeMaxSize() : VolumeMaxSize;
        if (OnVolumeMaxSize)
            OnVolumeMaxSize(this, Index, size);
        if (Index >= 0) {
            PadVolumes(Index + 1);
            Volumes(Index)->volumeMaxSize_ = size;
            valid = true;
        }
    }
    return valid ? Volumes(Index)->VolumeMaxSize() : VolumeMaxSize;
}

// --- decompressing side ---

void TArxDecompressArchive::CheckNotDecompressing() const {
    if (decompressing_)
        throw EArxCompressionError("Operation is not supported while decompressing");
}

// An empty result means the name is refused. UnicodeString indexes from 1, so storedName[1] is the
// first character. "." pieces are dropped and any ".." refuses: "a/./b" becomes "a/b", "a/../b" is
// refused, and "./." leaves nothing and is refused.
UnicodeString TArxDecompressArchive::ConfinedTarget(const UnicodeString& storedName) const {
    // A stored name is a path below the destination: nothing absolute, no drive, no step up.
    if (storedName.IsEmpty() || storedName[1] == kArxPathDelimiter ||
        !ExtractPathDrive(storedName).IsEmpty())
        return UnicodeString();
    TArxStringList pieces;
    for (const UnicodeString& piece : SplitAt(storedName, u"/", false)) {
        if (piece == UnicodeString(u".."))
            return UnicodeString();
        if (piece != UnicodeString(u"."))
            pieces.push_back(piece);
    }
    UnicodeString name = JoinWith(pieces, u"/", false);
    if (name.IsEmpty())
        return UnicodeString();

    // Without a destination the items go below the current folder.
    UnicodeString destination =
        destinationDir_.IsEmpty() ? UnicodeString() : EnsureTrailingBackslash(destinationDir_);
    UnicodeString target;
    if (destination.IsEmpty())
        target = name;
    else if (IsRootedPath(destination))
        target = RelativePathBetween(destination, name);
    else
        target = destination + name;
    // The target must still begin with the destination and be longer than it, so a name that
    // resolves to the destination itself or outside it is refused.
    if (!target.str().starts_with(destination.str()) || target.Length() == destination.Length())
        return UnicodeString();
    return target;
}

// Each "/" piece is tested on its own, so a reserved name anywhere in the path refuses the item.
bool TArxDecompressArchive::HoldsReservedName(const UnicodeString& storedName) const {
    if (!ReservedName)
        return false;
    for (const UnicodeString& piece : SplitAt(storedName, u"/", false))
        if (ReservedName(piece))
            return true;
    return false;
}

// A name is derived only when the caller gave neither a name nor a stream.
bool TArxDecompressArchive::DecideItemTarget(int Index, UnicodeString& FileName, TStream*& Stream,
                                             bool& OwnsStream) {
    TArxCompressionItem* item = Items(Index);
    auto* decompressItem = item->AsDecompressItem();
    if (FileName.IsEmpty() && !Stream) {
        UnicodeString name = item->PackedName();
        // Without a packed name, the first volume's name loses its last extension and takes the
        // item's packed extension. LastDelimiter is 1-based, so for "setup.arx" dot is 6 and
        // "setup" is kept.
        if (name.IsEmpty() && VolumeCount() > 0) {
            UnicodeString volumeName = ExtractNamePart(Volumes(0)->FileName());
            int dot = volumeName.LastDelimiter(u".");
            if (dot > 0)
                volumeName = volumeName.SubString(1, dot - 1);
            name = volumeName + item->PackedExtension();
        }
        UnicodeString target = ConfinedTarget(name);
        const bool reserved = !target.IsEmpty() && HoldsReservedName(name);
        // A refused item is marked Reserved or Unsafe and returned false before OnExtract is
        // called.
        if (target.IsEmpty() || reserved) {
            if (decompressItem)
                decompressItem->extraction_ =
                    reserved ? TArxItemExtraction::Reserved : TArxItemExtraction::Unsafe;
            return false;
        }
        FileName = target;
    }
    bool result = true;
    // OnExtract may change the name, stream and ownership, or veto the item.
    if (OnExtract)
        result = OnExtract(this, Index, FileName, Stream, OwnsStream);
    // The folder is checked only when a decompress item will be written to a file by name; the
    // attribute says whether the item is itself a folder.
    if (result && !Stream && !FileName.IsEmpty() && decompressItem) {
        // Opened afresh for every item: a folder swapped for a link since the last item is met
        // here, and the item refused.
        if (!itemWriter_.OpenFolderFor(FileName, (item->Attributes() & kArxFolderAttribute) != 0)) {
            decompressItem->extraction_ = TArxItemExtraction::Unsafe;
            return false;
        }
    }
    return result;
}
