/*
 * Reads archives through the external 7z library: it loads the library when first needed, creates
 * the format's in-archive object, opens it over one stream or a set of volume streams, lists its
 * items into the columnar listing and extracts chosen items through an extract callback. InArchive
 * makes the object, ApplyArchiveSettings then runs before Open, and OpenInArchive does nothing
 * once opened_ is set. Extract prepares the item writer, the run number and each made item's state
 * before handing indices to the decoder, and its finish step undoes all of it on every way out.
 * The 7z subclass fixes the format's class id and a thread-count setting.
 */
#include "installer/archive/ArxSevenzipArchive.h"

#include "installer/archive/ArxCompressionErrors.h"
#include "installer/archive/ArxFileUtils.h"
#include "installer/archive/ArxSevenzipCallbacks.h"
#include "installer/archive/ArxSevenzipProperties.h"
#include "installer/archive/ArxSevenzipStreams.h"
#include "installer/archive/sevenzip.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

using namespace sevenzip;

namespace {

// Item property ids of the decoder.
enum : PROPID {
    // Property ids the decoder is asked for in ReadFacts, each mapped there to one item property.
    kpidPath = 3,
    kpidExtension = 5,
    kpidIsDir = 6,
    kpidSize = 7,
    kpidPackSize = 8,
    kpidAttrib = 9,
    kpidCTime = 10,
    kpidATime = 11,
    kpidMTime = 12,
    kpidEncrypted = 15,
    kpidCRC = 19,
    kpidMethod = 22,
    kpidHostOS = 23,
    kpidFileSystem = 24,
    kpidUser = 25,
    kpidGroup = 26,
    kpidComment = 28,
    kpidPosixAttrib = 53,
    kpidSymLink = 54,
};

// Handler property ids.
enum : PROPID { kHandlerClassID = 1, kHandlerSignature = 6 };

// The start of an archive may be searched this far into the stream.
constexpr uint64_t kMaxCheckStartPosition = 0x400000;

UnicodeString LoadFailureMessage() {
    // The library's own reason, when it gives one, is appended after a colon.
    UnicodeString reason = SevenZipLibraryLoadFailure();
    UnicodeString message(u"Sevenzip: Failed to load 7z.dll");
    return reason.IsEmpty() ? message : message + UnicodeString(u": ") + reason;
}

// Frees a property value with the library's allocator on every way out.
struct LibraryVariant {
    // Zero-initialised, so it holds an empty value until the library fills it.
    PROPVARIANT value{};
    ~LibraryVariant() { ClearLibraryVariant(value); }
};

} // namespace

TArxSevenzipDecompressArchive::~TArxSevenzipDecompressArchive() {
    // The get-stream interface was obtained from the in-archive object, so it is released before
    // that object.
    inArchiveGetStream_.Clear();
    inArchive_.Clear();
}

void TArxSevenzipDecompressArchive::RequireLibrary() {
    // The library is loaded once for all callers; a failed load raises with the library's reason.
    if (!IsSevenZipLibraryLoaded() && !LoadSevenZipLibrary())
        throw EArxCompressionError(LoadFailureMessage());
}

IInArchive* TArxSevenzipDecompressArchive::InArchive() {
    if (inArchive_)
        return inArchive_.Get();
    TGUID classId = ArchiveCLSID();
    RequireLibrary();
    TCreateObjectFunc createObject = CreateObjectEntry();
    // A library that loaded but lacks the creation entry is reported as a load failure too.
    if (!createObject)
        throw EArxCompressionError(LoadFailureMessage());
    HRESULT result =
        createObject(&classId, &IID_IInArchive, reinterpret_cast<void**>(inArchive_.Receive()));
    // A failing result and a success that left no object both count as failure; clearing the
    // pointer makes the next call try again instead of returning nothing usable.
    if (result != S_OK || !inArchive_) {
        inArchive_.Clear();
        throw EArxCompressionError(Format(
            u"Sevenzip: Failed to get in archive interface for class %s", GUIDToString(classId)));
    }
    return inArchive_.Get();
}

IInArchiveGetStream* TArxSevenzipDecompressArchive::InArchiveGetStream() {
    if (!inArchiveGetStream_) {
        InArchive();
        inArchiveGetStream_ = inArchive_.As<IInArchiveGetStream>(IID_IInArchiveGetStream);
        if (!inArchiveGetStream_)
            throw EInvalidOperation("Interface not supported");
    }
    return inArchiveGetStream_.Get();
}

// Unlike InArchiveGetStream, a missing interface answers false here instead of raising; a found
// one is cached for both.
bool TArxSevenzipDecompressArchive::SupportsNestedArchive() {
    if (inArchiveGetStream_)
        return true;
    InArchive();
    inArchiveGetStream_ = inArchive_.As<IInArchiveGetStream>(IID_IInArchiveGetStream);
    return static_cast<bool>(inArchiveGetStream_);
}

std::unique_ptr<TArxCompressionItem> TArxSevenzipDecompressArchive::CreateArchiveItem() {
    return std::make_unique<TArxSevenzipDecompressItem>(this);
}

std::unique_ptr<TArxListedItemObjects> TArxSevenzipDecompressArchive::CreateListedItemObjects() {
    // Listed items are kept as objects of this type, one per item, so any growth in its size
    // multiplies across the whole listing.
    static_assert(sizeof(TArxSevenzipDecompressItem) <= 5 * sizeof(void*),
                  "a listed item's object stays five words");
    return std::make_unique<TArxListedItemObjectsOf<TArxSevenzipDecompressItem>>();
}

// Walks the library's formats for the one whose class id matches ArchiveCLSID and returns its
// signature bytes; the vector stays empty when no format matches or the matching one states no
// signature.
std::vector<uint8_t> TArxSevenzipDecompressArchive::ArchiveSignature() {
    std::vector<uint8_t> signature;
    TGUID classId = ArchiveCLSID();
    RequireLibrary();
    TGetNumberOfFormatsFunc getNumberOfFormats = GetNumberOfFormatsEntry();
    TGetHandlerProperty2Func getHandlerProperty2 = GetHandlerProperty2Entry();
    if (!getNumberOfFormats || !getHandlerProperty2)
        throw EArxCompressionError(LoadFailureMessage());
    uint32_t count = 0;
    CheckSevenzipResult(getNumberOfFormats(&count));
    for (uint32_t index = 0; index < count; ++index) {
        bool match = false;
        {
            // The id variant lives in its own scope, so it is freed before the signature is asked
            // for.
            LibraryVariant id;
            CheckSevenzipResult(getHandlerProperty2(index, kHandlerClassID, &id.value));
            if (id.value.vt != VT_BSTR)
                RaiseUnknownValueType(id.value.vt, kHandlerClassID);
            // The class id arrives as a byte string that must be exactly one GUID long before it
            // is copied out.
            if (LibraryStringByteLength(id.value.bstrVal) != sizeof(TGUID))
                throw EArxCompressionError("Data error");
            TGUID handlerId;
            std::memcpy(&handlerId, id.value.bstrVal, sizeof handlerId);
            match = IsEqualGUID(handlerId, classId);
        }
        if (!match)
            continue;
        LibraryVariant value;
        CheckSevenzipResult(getHandlerProperty2(index, kHandlerSignature, &value.value));
        if (value.value.vt == VT_BSTR) {
            auto* bytes = reinterpret_cast<const uint8_t*>(value.value.bstrVal);
            signature.assign(bytes, bytes + LibraryStringByteLength(value.value.bstrVal));
        } else if (value.value.vt != VT_EMPTY) {
            RaiseUnknownValueType(value.value.vt, kHandlerSignature);
        }
        // The first matching format decides; later ones are not asked.
        break;
    }
    return signature;
}

void TArxSevenzipDecompressArchive::ApplyArchiveSettings() {
    // The decoder runs multi-block archives on worker threads unless told otherwise, and the
    // callbacks must stay on the caller's thread: one thread, always, before the archive opens.
    auto properties = inArchive_.As<ISetProperties>(IID_ISetProperties);
    // A handler without ISetProperties takes no settings and is opened as it is.
    if (!properties)
        return;
    const wchar_t* names[] = {L"MT"};
    PROPVARIANT values[1]{};
    values[0].vt = VT_UI4;
    values[0].ulVal = 1;
    SafecallCheck(properties->SetProperties(names, values, 1));
}

void TArxSevenzipDecompressArchive::OpenInArchive() {
    if (opened_)
        return;
    TComPtr<IInStream> input;
    // Any volume setting, whether a file-name mask, a maximum size or volumes already known,
    // selects the split stream, which asks for each volume's stream and size by index as the
    // decoder reads; otherwise volume 0 is read directly.
    if (!VolumeFileNameMask.IsEmpty() || VolumeMaxSize != 0 || VolumeCount() > 0) {
        auto* split = new TArxDynamicSplitStream(false);
        split->OnVolume = [this](int index) { return VolumeStreamFor(index); };
        split->OnVolumeMaxSize = [this](int index) { return VolumeMaxSizeFor(index); };
        input = TComPtr<IInStream>::Share(new TArxSevenzipInStream(split, true));
    } else {
        input = TComPtr<IInStream>::Share(new TArxSevenzipInStream(VolumeStreamFor(0), false));
    }
    auto* openCallback = new TArxSevenzipOpenCallback(this);
    auto callback = TComPtr<IArchiveOpenCallback>::Share(openCallback);

    // InArchive must have made the object before its settings are applied and it is opened.
    InArchive();
    ApplyArchiveSettings();
    HRESULT result = inArchive_->Open(input.Get(), &kMaxCheckStartPosition, callback.Get());
    // A refused password or a cancellation leaves no usable archive: it is not an empty one.
    if (result == E_ABORT)
        throw EArxCompressionCancelled("User abort");
    CheckSevenzipResult(result);
    // Set only after Open succeeded, so a failed open is attempted again on the next call.
    opened_ = true;
}

void TArxSevenzipDecompressArchive::ReadFacts(TArxItemFacts& facts, uint32_t index) {
    TArxPropertyReader read{inArchive_.Get(), index};
    // Only valid is cleared, not the other fields; each take moves a value in and marks its
    // property only when the decoder gave one, and readers trust valid alone.
    facts.valid.Clear();
    auto take = [&facts](auto& field, auto&& value, TArxCompressionItemProperty property) {
        if (value) {
            field = std::move(*value);
            facts.valid.Include(property);
        }
    };
    auto text = [&facts](TArxCompressionItemProperty property) -> UnicodeString& {
        // Finds the property's slot in kArxItemTextProperties, so texts stays in that order.
        auto at = std::find(kArxItemTextProperties.begin(), kArxItemTextProperties.end(), property);
        return facts.texts[static_cast<size_t>(at - kArxItemTextProperties.begin())];
    };
    auto takeText = [&](TArxCompressionItemProperty property,
                        std::optional<UnicodeString>&& value) {
        take(text(property), std::move(value), property);
    };
    take(facts.packedName, read.Text(kpidPath), ipPackedName);
    // An extension is stored with a leading dot: "txt" becomes ".txt", while ".txt" and an empty
    // extension are kept as they are.
    if (auto v = read.Text(kpidExtension))
        takeText(ipPackedExtension,
                 (!v->IsEmpty() && (*v)[1] != u'.') ? UnicodeString(u".") + *v : *v);
    // Zeroed first so the folder bit below starts from nothing when the decoder gave no
    // attributes.
    facts.attributes = 0;
    take(facts.attributes, read.UInt32(kpidAttrib), ipAttributes);
    // The folder flag is folded into the attributes, setting or clearing kArxFolderAttribute, and
    // makes attributes valid even when the decoder stated none.
    if (auto v = read.Boolean(kpidIsDir)) {
        facts.attributes = *v ? (facts.attributes | kArxFolderAttribute)
                              : (facts.attributes & ~kArxFolderAttribute);
        facts.valid.Include(ipAttributes);
    }
    take(facts.fileSize, read.Int64(kpidSize), ipFileSize);
    take(facts.packedSize, read.Int64(kpidPackSize), ipPackedSize);
    take(facts.creationTime, read.FileTime(kpidCTime), ipCreationTime);
    take(facts.lastAccessTime, read.FileTime(kpidATime), ipLastAccessTime);
    take(facts.lastWriteTime, read.FileTime(kpidMTime), ipLastWriteTime);
    takeText(ipComment, read.Text(kpidComment));
    takeText(ipHostOS, read.Text(kpidHostOS));
    takeText(ipHostFS, read.Text(kpidFileSystem));
    takeText(ipUser, read.Text(kpidUser));
    takeText(ipGroup, read.Text(kpidGroup));
    take(facts.crc, read.UInt32(kpidCRC), ipCRC);
    takeText(ipMethod, read.Text(kpidMethod));
    take(facts.encrypted, read.Boolean(kpidEncrypted), ipEncrypted);
    take(facts.posixAttrib, read.UInt32(kpidPosixAttrib), ipPosixAttrib);
    takeText(ipLink, read.Text(kpidSymLink));
}

void TArxSevenzipDecompressArchive::ListFiles() {
    // Old items are dropped and the archive is opened if needed before every item's facts are read
    // in index order into listed_.
    CheckNotDecompressing();
    ClearItems();
    OpenInArchive();
    uint32_t count = 0;
    SafecallCheck(inArchive_->GetNumberOfItems(&count));
    // Items are counted in signed 32 bits. The listing grows block by block as items are really
    // read, so a count the archive does not back up costs nothing by itself.
    if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        throw EArxCompressionError(Format(u"Sevenzip: The archive holds too many items (%s)",
                                          UnicodeString(std::to_string(count))));
    // One record serves every item: the values of one item never reach the next, since only
    // the properties it has are kept.
    TArxItemFacts facts;
    for (uint32_t i = 0; i < count; ++i) {
        ReadFacts(facts, i);
        listed_.Append(facts);
    }
}

void TArxSevenzipDecompressArchive::ExtractAll(const UnicodeString& ADestinationDir,
                                               bool AAutoCreateSubDir) {
    CheckNotDecompressing();
    // SelectAll runs first, then every index from 0 to ItemCount() - 1 is passed to the decoder.
    SelectAll();
    std::vector<uint32_t> indices;
    for (int i = 0; i < ItemCount(); ++i)
        indices.push_back(static_cast<uint32_t>(i));
    Extract(std::move(indices), ADestinationDir, AAutoCreateSubDir);
}

void TArxSevenzipDecompressArchive::ExtractSelected(const UnicodeString& ADestinationDir,
                                                    bool AAutoCreateSubDir) {
    CheckNotDecompressing();
    std::vector<uint32_t> indices;
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemSelected(i))
            indices.push_back(static_cast<uint32_t>(i));
    Extract(std::move(indices), ADestinationDir, AAutoCreateSubDir);
}

void TArxSevenzipDecompressArchive::Extract(std::vector<uint32_t> indices,
                                            const UnicodeString& ADestinationDir,
                                            bool AAutoCreateSubDir) {
    // An empty destination stays empty, which the item writer takes as the current folder; any
    // other is normalised and given a trailing separator before Begin and NumberTargetRun see it.
    destinationDir_ = ADestinationDir.IsEmpty()
                          ? ADestinationDir
                          : EnsureTrailingBackslash(NormalizeFolderPath(ADestinationDir));
    // Folder times and an item failure left from an earlier run are dropped before this run
    // starts.
    pendingFolderTimes_.clear();
    ClearItemFailure();
    autoCreateSubDir_ = AAutoCreateSubDir;
    itemWriter_.Begin(destinationDir_, AAutoCreateSubDir);
    // finish sets this back to 0, the value TargetRun uses for no run.
    targetRun_ = NumberTargetRun(destinationDir_);
    decompressing_ = true;
    // Items without an object were never asked for: they are made as the decoder asks.
    ForEachMadeItem([](TArxCompressionItem& item) {
        if (auto* d = item.AsDecompressItem())
            d->extraction_ = TArxItemExtraction::NotAsked;
    });

    auto callback = TComPtr<IArchiveExtractCallback>::Share(new TArxSevenzipExtractCallback(this));
    // Runs after success and after an exception alike, so half-written streams go, folder times
    // are applied, the writer is ended and decompressing_ is cleared on every way out.
    auto finish = [&] {
        // Whatever the decoder left half-written goes; the targets keep what they had.
        ForEachMadeItem([](TArxCompressionItem& item) {
            auto* d = item.AsDecompressItem();
            // Only a stream held for an accepted item is released here; one the caller supplied
            // through callerStream_ is left alone.
            if (d && d->HeldStream() && d->extraction_ == TArxItemExtraction::Accepted &&
                !d->callerStream_)
                d->ReleaseStream();
        });
        // Deepest first, as the folders were listed before what they hold; each is reached as
        // its items were, so a link put in its way since carries no times elsewhere.
        for (auto index = pendingFolderTimes_.rbegin(); index != pendingFolderTimes_.rend();
             ++index)
            if (TArxCompressionItem* item = MadeItem(static_cast<size_t>(*index)))
                itemWriter_.SetFolderTimes(item->FileNameText(), item->TimesToApply());
        pendingFolderTimes_.clear();
        itemWriter_.End();
        destinationDir_ = UnicodeString();
        targetRun_ = 0;
        decompressing_ = false;
        currentItemIndex_ = -1;
        callback.Clear();
    };
    try {
        // The indices come from the item list: without a listing nothing is extracted.
        OpenInArchive();
        HRESULT result = inArchive_->Extract(indices.data(), static_cast<uint32_t>(indices.size()),
                                             0, callback.Get());
        // Our own reasons about items are checked before the decoder's result code.
        CheckExtractResult(result);
        CheckOperationSuccess();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

UnicodeString TArxSevenzipDecompressArchive::UnsafeItemMessage() const {
    UnicodeString message;
    // Only the first item that ForEachMadeItem visits marked Unsafe or Reserved is reported; once
    // message is set, later items are passed over.
    ForEachMadeItem([&message](const TArxCompressionItem& item) {
        auto* d = item.AsDecompressItem();
        if (!message.IsEmpty() || !d)
            return;
        if (d->Extraction() == TArxItemExtraction::Unsafe)
            message =
                Format(u"Sevenzip: Item \"%s\" would be written outside the destination folder",
                       d->PackedName());
        else if (d->Extraction() == TArxItemExtraction::Reserved)
            message = Format(u"Sevenzip: Item \"%s\" bears a name the installer keeps for its "
                             u"own working folders",
                             d->PackedName());
    });
    return message;
}

void TArxSevenzipDecompressArchive::CheckExtractResult(HRESULT result) const {
    // An item refused as unsafe is reported whatever else went wrong, and a failure of ours
    // on an item says which item and why, where the decoder gives back only a code.
    UnicodeString unsafe = UnsafeItemMessage();
    UnicodeString failure = ItemFailure();
    // Unsafe items raise EArxCompressionError with our item failure joined after a semicolon;
    // otherwise our failure alone raises ESafecallException, and only then is the decoder's code
    // checked.
    if (!unsafe.IsEmpty()) {
        if (!failure.IsEmpty())
            unsafe += UnicodeString(u"; ") + failure;
        throw EArxCompressionError(unsafe);
    }
    if (!failure.IsEmpty())
        throw ESafecallException(failure);
    SafecallCheck(result);
}

TStream* TArxSevenzipDecompressItem::NestedArchiveStream() {
    auto* archive = dynamic_cast<TArxSevenzipDecompressArchive*>(archive_);
    // An item opens as a nested archive only when its archive belongs to this family and offers
    // IInArchiveGetStream; the stream it gets must also be seekable, as a merely sequential one is
    // refused.
    if (!archive || !archive->SupportsNestedArchive())
        throw EArxCompressionError("Nested archive is not supported");
    TComPtr<ISequentialInStream> sequential;
    archive->InArchiveGetStream()->GetStream(packedIndex_, sequential.Receive());
    auto input = sequential.As<IInStream>(IID_IInStream);
    if (!input)
        throw EInvalidOperation("Interface not supported");
    return new TArxSevenzipNestedInStream(std::move(input));
}

// --- the 7z format ---

TArx7zDecompressArchive::TArx7zDecompressArchive(TStream* Volume0, int64_t AVolumeMaxSize,
                                                 bool AOwnVolume)
    : TArxSevenzipDecompressArchive(Volume0, AVolumeMaxSize, AOwnVolume) {
    // The 7z defaults are applied after the base constructor's, so numberOfThreads_ starts at 1.
    ApplyDefaultSettings();
}

TArx7zDecompressArchive::TArx7zDecompressArchive(const UnicodeString& VolumeFileName,
                                                 int64_t AVolumeMaxSize, bool VolumeMask)
    : TArxSevenzipDecompressArchive(VolumeFileName, AVolumeMaxSize, VolumeMask) {
    ApplyDefaultSettings();
}

void TArx7zDecompressArchive::ApplyDefaultSettings() {
    TArxSevenzipDecompressArchive::ApplyDefaultSettings();
    numberOfThreads_ = 1;
}

TGUID TArx7zDecompressArchive::ArchiveCLSID() const {
    return CLSID_CFormat7z;
}

void TArx7zDecompressArchive::SetNumberOfThreads(uint32_t Value) {
    // The thread count cannot change while decompressing.
    CheckNotDecompressing();
    numberOfThreads_ = Value;
}

IUnknown* TArx7zDecompressArchive::FindInterface(const TGUID& iid) {
    // IUnknown and the thread-count interface are answered with the same pointer; any other id
    // gets null.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IArxArchiveNumberOfThreads))
        return static_cast<IArxArchiveNumberOfThreads*>(this);
    return nullptr;
}
