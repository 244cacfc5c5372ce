// What a listing keeps of the archive's items, column by column: every name in one run of
// UTF-16 units, every number in an array of its own, which properties each item has as bits.
// An archive of millions of items costs a few tens of bytes per item this way; an item object
// is made only once the caller asks for items, and answers from these columns (see
// TArxCompressionArchive::Items).
#pragma once

#include "installer/archive/ArxChunkedArray.h"
#include "installer/archive/ArxCompressionTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The texts an item may carry besides its name, which most archives leave out or repeat.
constexpr std::array<TArxCompressionItemProperty, 8> kArxItemTextProperties = {
    ipPackedExtension, ipComment, ipHostOS, ipHostFS, ipUser, ipGroup, ipMethod, ipLink};

// One item's facts as plain fields: what the decoder tells of an item and an item object is
// made from. Only the properties in `valid` mean anything.
struct TArxItemFacts {
    TArxCompressionItemProperties valid;
    UnicodeString packedName;
    int64_t packedSize = 0;
    int64_t fileSize = 0;
    uint32_t attributes = 0;
    uint32_t crc = 0;
    uint32_t posixAttrib = 0;
    bool encrypted = false;
    sevenzip::FILETIME creationTime{};
    sevenzip::FILETIME lastAccessTime{};
    sevenzip::FILETIME lastWriteTime{};
    // In the order of kArxItemTextProperties.
    std::array<UnicodeString, kArxItemTextProperties.size()> texts;
};

class TArxListedItems {
public:
    size_t Count() const { return flags_.Size(); }
    // Frees everything.
    void Clear();
    // Adds an item at the end; raises EArxCompressionError when the names together outgrow
    // what the offsets address.
    void Append(const TArxItemFacts& facts);
    // Replaces every field of `facts` with item index's.
    void Read(size_t index, TArxItemFacts& facts) const;

    TArxCompressionItemProperties Valid(size_t index) const;
    UnicodeString PackedName(size_t index) const;
    // Whether item index's name is `name`, without making a copy of it.
    bool PackedNameIs(size_t index, std::u16string_view name) const;
    // Item index's value, or zero when it has none.
    int64_t PackedSize(size_t index) const { return packedSizes_.At(index); }
    int64_t FileSize(size_t index) const { return fileSizes_.At(index); }
    uint32_t Attributes(size_t index) const { return attributes_.At(index); }
    uint32_t Crc(size_t index) const { return crcs_.At(index); }
    uint32_t PosixAttrib(size_t index) const { return posixAttribs_.At(index); }
    bool Encrypted(size_t index) const { return (flags_[index] & kEncryptedBit) != 0; }
    sevenzip::FILETIME CreationTime(size_t index) const;
    sevenzip::FILETIME LastAccessTime(size_t index) const;
    sevenzip::FILETIME LastWriteTime(size_t index) const;
    // Text t (an index into kArxItemTextProperties) of item index; empty when it has none.
    const UnicodeString& Text(size_t index, size_t t) const;

    // The extraction run whose destination, followed by the item's name, is where the item was
    // written (runs counted from 1 by the archive); 0 when none is.
    uint32_t TargetRun(size_t index) const { return targetRuns_.At(index); }
    void SetTargetRun(size_t index, uint32_t run);

    // The selection of items no object was made for yet.
    bool Selected(size_t index) const { return (flags_[index] & kSelectedBit) != 0; }
    void SetSelected(size_t index, bool value);
    void SetAllSelected(bool value);

private:
    static constexpr uint32_t kPropertyBits = (uint32_t{1} << kArxItemPropertyCount) - 1;
    static constexpr uint32_t kEncryptedBit = uint32_t{1} << kArxItemPropertyCount;
    static constexpr uint32_t kSelectedBit = uint32_t{1} << (kArxItemPropertyCount + 1);

    uint32_t TextNumber(const UnicodeString& text);

    // Per item: the valid properties at their own bits, then Encrypted and Selected.
    TArxChunkedArray<uint32_t> flags_;
    // The names one after the other; an item's name ends where its entry says and starts where
    // the item before it ends.
    TArxChunkedArray<char16_t> nameUnits_;
    TArxChunkedArray<uint32_t> nameEnds_;
    // The number columns are filled only up to the last item whose value is not zero, so an
    // archive that never states a property, or states zero throughout, does not pay for it.
    TArxChunkedArray<int64_t> packedSizes_;
    TArxChunkedArray<int64_t> fileSizes_;
    TArxChunkedArray<uint32_t> attributes_;
    TArxChunkedArray<uint32_t> crcs_;
    TArxChunkedArray<uint32_t> posixAttribs_;
    TArxChunkedArray<uint64_t> creationTimes_;
    TArxChunkedArray<uint64_t> accessTimes_;
    TArxChunkedArray<uint64_t> writeTimes_;
    // Each distinct text once; an item's entry is the text's number.
    std::array<TArxChunkedArray<uint32_t>, kArxItemTextProperties.size()> textNumbers_;
    std::vector<UnicodeString> texts_;
    std::unordered_map<std::u16string, uint32_t> textIndex_;
    TArxChunkedArray<uint32_t> targetRuns_;
};
