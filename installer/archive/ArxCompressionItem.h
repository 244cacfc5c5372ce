// One stored file or folder of an archive, with its properties and the bookkeeping of which of
// them are known (ValidProperties) and which were changed by the program (ModifiedProperties).
#pragma once

#include "installer/archive/ArxCompressionTypes.h"
#include "installer/archive/ArxFileTimes.h"
#include "installer/archive/ArxListedItems.h"

#include <memory>
#include <optional>

class TArxSevenzipExtractCallback;
class TArxDecompressArchive;
class TArxDecompressItem;

// Names the listed item an item object stands for (see TArxCompressionArchive::Items).
struct TArxListedIndex {
    uint32_t value;
};

class TArxCompressionItem {
public:
    explicit TArxCompressionItem(TArxCompressionArchive* AArchive);
    // An object for a listed item: it answers from the archive's listing and keeps values of its
    // own only once one of them is changed, so an object costs a few words until then.
    TArxCompressionItem(TArxCompressionArchive* AArchive, TArxListedIndex Listed);
    TArxCompressionItem(const TArxCompressionItem&) = delete;
    TArxCompressionItem& operator=(const TArxCompressionItem&) = delete;
    virtual ~TArxCompressionItem();

    // Frees the held stream when the item owns it or reads it from its own file; a stream lent
    // by the caller without a file name is kept.
    void ReleaseStream();

    virtual void CheckReadable(TArxCompressionItemProperty property) const = 0;
    virtual void CheckWritable(TArxCompressionItemProperty property) const = 0;
    // Decides where the item goes before its data is written; false refuses it.
    virtual bool PrepareExtraction(int Index);
    virtual UnicodeString NestedArchiveName() const;
    // A new stream over the item's packed data, which the caller frees.
    virtual TStream* NestedArchiveStream();
    // The item as a decompressing one; null for any other. Asked for every item an extraction
    // touches, where a type lookup would cost more than the item's own work.
    virtual TArxDecompressItem* AsDecompressItem() { return nullptr; }
    const TArxDecompressItem* AsDecompressItem() const {
        return const_cast<TArxCompressionItem*>(this)->AsDecompressItem();
    }

    TArxCompressionArchive* Archive() const { return archive_; }
    TArxCompressionItemProperties ValidProperties() const;
    TArxCompressionItemProperties ModifiedProperties() const;
    void SetModifiedProperties(TArxCompressionItemProperties value);
    uint32_t PackedIndex() const { return packedIndex_; }
    bool Selected() const { return selected_; }
    void SetSelected(bool value) { selected_ = value; }
    TArxCompressionOperationSuccess OperationSuccess() const {
        return static_cast<TArxCompressionOperationSuccess>(operationSuccess_);
    }
    void SetOperationSuccess(TArxCompressionOperationSuccess value) {
        operationSuccess_ = static_cast<uint8_t>(value);
    }
    bool OwnsStream() const { return ownsStream_; }
    void SetOwnsStream(bool value) { ownsStream_ = value; }

    UnicodeString PackedName() const;
    void SetPackedName(const UnicodeString& value);
    int64_t PackedSize() const;
    void SetPackedSize(int64_t value);
    // The extension of PackedName ("dir/file.tar.gz" -> ".gz"), or the stored one without a name.
    UnicodeString PackedExtension() const;
    void SetPackedExtension(const UnicodeString& value);
    int64_t FileSize() const;
    void SetFileSize(int64_t value);
    // Where the item is read from or written to on disk. Setting a name of an existing file
    // also takes its size, attributes and times.
    UnicodeString FileName() const;
    void SetFileName(const UnicodeString& value);
    uint32_t Attributes() const;
    void SetAttributes(uint32_t value);
    sevenzip::FILETIME CreationTime() const;
    void SetCreationTime(sevenzip::FILETIME value);
    sevenzip::FILETIME LastAccessTime() const;
    void SetLastAccessTime(sevenzip::FILETIME value);
    sevenzip::FILETIME LastWriteTime() const;
    void SetLastWriteTime(sevenzip::FILETIME value);
    UnicodeString Comment() const;
    void SetComment(const UnicodeString& value);
    UnicodeString HostOS() const;
    void SetHostOS(const UnicodeString& value);
    UnicodeString HostFS() const;
    void SetHostFS(const UnicodeString& value);
    UnicodeString User() const;
    void SetUser(const UnicodeString& value);
    UnicodeString Group() const;
    void SetGroup(const UnicodeString& value);
    uint32_t CRC() const;
    void SetCRC(uint32_t value);
    // Opens the item's file with the archive's ItemAccess when no stream is held yet.
    TStream* Stream();
    void SetStream(TStream* value);
    UnicodeString Method() const;
    void SetMethod(const UnicodeString& value);
    bool Encrypted() const;
    void SetEncrypted(bool value);
    uint32_t PosixAttrib() const;
    void SetPosixAttrib(uint32_t value);
    UnicodeString Link() const;
    void SetLink(const UnicodeString& value);
    bool Directory() const;
    void SetDirectory(bool value);
    TArxCompressionItemKind Kind() const;

    // Sets the item's known times on a file: creation falls back to the write then the access
    // time, the write time to the creation then the access time.
    void ApplyTimesTo(const UnicodeString& fileName) const;
    // The last write time ApplyTimesTo sets; none when the item knows no time.
    std::optional<sevenzip::FILETIME> WriteTimeToApply() const;
    // The access and last write times ApplyTimesTo sets on the system's files.
    TArxTimesToSet TimesToApply() const {
        return {KnownTime(ipLastAccessTime), WriteTimeToApply()};
    }

protected:
    // Opens the item's file for Stream(); the decompressing side writes beside it instead.
    virtual TStream* OpenItemFile();

    friend class TArxCompressionArchive;
    friend class TArxSevenzipDecompressArchive;
    friend class TArxDecompressArchive;
    friend class TArxSevenzipExtractCallback;

    // The values an item keeps itself: every item a caller makes, and a listed item from the
    // first change on (taking what the listing knew of it first).
    struct OwnFacts : TArxItemFacts {
        TArxCompressionItemProperties modified;
    };
    // The archive's listing, which answers for the item while it has no values of its own.
    const TArxListedItems& Listing() const;
    OwnFacts& Own();
    void Mark(TArxCompressionItemProperty property);
    void Unmark(TArxCompressionItemProperty property);
    UnicodeString Text(TArxCompressionItemProperty property) const;
    void SetText(TArxCompressionItemProperty property, const UnicodeString& value);
    std::optional<sevenzip::FILETIME> KnownTime(TArxCompressionItemProperty property) const;

    // The file on disk and the stream over it, made on first use: most items of a listing never
    // need them, and an extracted item whose file is where the run put it forgets it again (see
    // ForgetPlainTarget).
    struct DiskSide {
        UnicodeString fileName;
        TStream* stream = nullptr;
    };
    UnicodeString FileNameText() const;
    bool HasFileName() const;
    UnicodeString& FileNameField();
    TStream* HeldStream() const { return disk_ ? disk_->stream : nullptr; }
    TStream*& StreamField();
    // After an extraction wrote the item: a file name that is just the run's destination
    // followed by the listed name is dropped and made again from those two when asked for.
    void ForgetPlainTarget(const UnicodeString& destination, uint32_t run);

    TArxCompressionArchive* archive_;
    std::unique_ptr<OwnFacts> facts_;
    std::unique_ptr<DiskSide> disk_;
    uint32_t packedIndex_ = 0xFFFFFFFFu;
    uint8_t operationSuccess_ = osNoOperation;
    bool ownsStream_ = false;
    bool selected_ : 1 = false;
    // Set for a run in which the caller's OnExtract supplied the stream the data goes to.
    bool callerStream_ : 1 = false;
};

// How an extraction run has treated an item so far.
enum class TArxItemExtraction : uint8_t {
    NotAsked,  // the decoder has not asked for it in this run
    Accepted,  // it is being written to its target
    Refused,   // the caller refused it: nothing on disk is touched
    Unsafe,    // its name leaves the destination: never written, the run fails
    Reserved,  // its name is one the caller keeps for its own work: never written, the run fails
    NotWritten // asked for in test or skip mode
};

class TArxDecompressItem : public TArxCompressionItem {
public:
    using TArxCompressionItem::TArxCompressionItem;
    ~TArxDecompressItem() override;

    void CheckReadable(TArxCompressionItemProperty property) const override;
    // Raises "Operation is not supported while decompressing" during an extraction.
    void CheckWritable(TArxCompressionItemProperty property) const override;
    bool PrepareExtraction(int Index) override;
    TArxDecompressItem* AsDecompressItem() override { return this; }

    TArxItemExtraction Extraction() const { return extraction_; }

protected:
    TStream* OpenItemFile() override;

    friend class TArxSevenzipExtractCallback;
    friend class TArxSevenzipDecompressArchive;
    friend class TArxDecompressArchive;

    // Kept in what the base leaves free: an object of a listed item stays five words.
    TArxItemExtraction extraction_ = TArxItemExtraction::NotAsked;
};

class TArxSevenzipDecompressItem : public TArxDecompressItem {
public:
    using TArxDecompressItem::TArxDecompressItem;
    TStream* NestedArchiveStream() override;
};
