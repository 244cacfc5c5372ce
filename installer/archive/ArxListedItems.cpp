/*
 * Keeps each listed item's facts in columns and answers per-item queries from them. Append writes
 * the item's name units and end offset first, then each number column through Put, then its
 * interned texts, and pushes the item's flags last, so Count grows only once every other column
 * holds the item. Read and the single-field getters rebuild values from the same columns, and a
 * number column that stops short of an item answers zero for it. Texts are interned by TextNumber:
 * each distinct text is stored once in texts_, and textIndex_ maps it to its number.
 */
#include "installer/archive/ArxListedItems.h"

#include "installer/archive/ArxCompressionErrors.h"

#include <limits>

// Property bits take the low kArxItemPropertyCount bits and Encrypted and Selected the next two,
// so all of them must fit one uint32_t flag word.
static_assert(kArxItemPropertyCount + 2 <= 32, "an item's flags are kept in 32 bits");

namespace {

// Joins a FILETIME's two 32-bit halves into one 64-bit count, so a time column holds one number
// per item; FileTime below splits it back, and a count of zero gives an all-zero FILETIME.
uint64_t Ticks(const sevenzip::FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

sevenzip::FILETIME FileTime(uint64_t ticks) {
    sevenzip::FILETIME time{};
    time.dwLowDateTime = static_cast<uint32_t>(ticks);
    time.dwHighDateTime = static_cast<uint32_t>(ticks >> 32);
    return time;
}

// Puts item index's value in a column that may stop short of it. A zero past the column's end
// is what the column answers already; a value left there by an item that failed to be added is
// replaced.
template <typename T>
void Put(TArxChunkedArray<T>& column, size_t index, T value) {
    // Example: a column of size 3 asked to put 0 at index 7 stays as it is; putting 5 there grows
    // it to 8 entries and sets the last. A zero at an index the column already reaches is written,
    // so a leftover value is replaced.
    if (value == T{} && column.Size() <= index)
        return;
    column.Resize(index + 1);
    column[index] = value;
}

} // namespace

// Assigning a fresh object frees every column, the texts and the index map together.
void TArxListedItems::Clear() {
    *this = TArxListedItems();
}

uint32_t TArxListedItems::TextNumber(const UnicodeString& text) {
    // try_emplace gives the text the next number only when it is new; if storing the text then
    // fails, the map entry is removed so no number points past the end of texts_.
    auto [found, added] = textIndex_.try_emplace(text.str(), static_cast<uint32_t>(texts_.size()));
    if (added) {
        try {
            texts_.push_back(text);
        } catch (...) {
            textIndex_.erase(found);
            throw;
        }
    }
    return found->second;
}

void TArxListedItems::Append(const TArxItemFacts& facts) {
    // The new item's index is the current count, which only flags_ decides.
    const size_t index = Count();
    const auto has = [&facts](TArxCompressionItemProperty p) { return facts.valid.Contains(p); };

    // Everything that can fail comes before the item's flags, which make it count: a failure
    // leaves at most values past the last item, which nothing reads and the next item replaces.
    nameUnits_.Truncate(index == 0 ? 0 : nameEnds_[index - 1]);
    // The truncation just above cuts off units a failed Append left, back to where the last
    // counted item's name ends; an item without a name adds no units, so its end equals the one
    // before.
    const size_t nameLength =
        has(ipPackedName) ? static_cast<size_t>(facts.packedName.Length()) : 0;
    // Ends are 32-bit offsets, so all names together may not pass UINT32_MAX units; the check is
    // written as a subtraction so it cannot overflow itself.
    if (nameLength > std::numeric_limits<uint32_t>::max() - nameUnits_.Size())
        throw EArxCompressionError("Sevenzip: The names of the archive's items are too long");
    nameUnits_.Append(facts.packedName.c_str(), nameLength);
    // Resize rather than push, since a failed Append may already have left an entry at this index.
    nameEnds_.Resize(index + 1);
    nameEnds_[index] = static_cast<uint32_t>(nameUnits_.Size());

    if (has(ipPackedSize))
        Put(packedSizes_, index, facts.packedSize);
    if (has(ipFileSize))
        Put(fileSizes_, index, facts.fileSize);
    if (has(ipAttributes))
        Put(attributes_, index, facts.attributes);
    if (has(ipCRC))
        Put(crcs_, index, facts.crc);
    if (has(ipPosixAttrib))
        Put(posixAttribs_, index, facts.posixAttrib);
    if (has(ipCreationTime))
        Put(creationTimes_, index, Ticks(facts.creationTime));
    if (has(ipLastAccessTime))
        Put(accessTimes_, index, Ticks(facts.lastAccessTime));
    if (has(ipLastWriteTime))
        Put(writeTimes_, index, Ticks(facts.lastWriteTime));
    for (size_t t = 0; t < kArxItemTextProperties.size(); ++t)
        if (has(kArxItemTextProperties[t]))
            Put(textNumbers_[t], index, TextNumber(facts.texts[t]));

    // Only the property bits of valid are kept; Encrypted is set only when the property is present
    // and true, and Selected starts clear.
    uint32_t flags = facts.valid.Bits() & kPropertyBits;
    if (has(ipEncrypted) && facts.encrypted)
        flags |= kEncryptedBit;
    flags_.PushBack(flags);
}

void TArxListedItems::Read(size_t index, TArxItemFacts& facts) const {
    const uint32_t flags = flags_[index];
    // Every field is overwritten, absent properties included, which get zero or empty, so a record
    // reused across items carries nothing over.
    facts.valid = TArxCompressionItemProperties::FromBits(flags & kPropertyBits);
    facts.packedName = PackedName(index);
    facts.packedSize = packedSizes_.At(index);
    facts.fileSize = fileSizes_.At(index);
    facts.attributes = attributes_.At(index);
    facts.crc = crcs_.At(index);
    facts.posixAttrib = posixAttribs_.At(index);
    facts.encrypted = (flags & kEncryptedBit) != 0;
    facts.creationTime = FileTime(creationTimes_.At(index));
    facts.lastAccessTime = FileTime(accessTimes_.At(index));
    facts.lastWriteTime = FileTime(writeTimes_.At(index));
    for (size_t t = 0; t < kArxItemTextProperties.size(); ++t)
        facts.texts[t] = facts.valid.Contains(kArxItemTextProperties[t])
                             ? texts_[textNumbers_[t].At(index)]
                             : UnicodeString();
}

sevenzip::FILETIME TArxListedItems::CreationTime(size_t index) const {
    return FileTime(creationTimes_.At(index));
}

sevenzip::FILETIME TArxListedItems::LastAccessTime(size_t index) const {
    return FileTime(accessTimes_.At(index));
}

sevenzip::FILETIME TArxListedItems::LastWriteTime(size_t index) const {
    return FileTime(writeTimes_.At(index));
}

const UnicodeString& TArxListedItems::Text(size_t index, size_t t) const {
    // A reference is returned, so an item without the text gets a static empty string that
    // outlives every call.
    static const UnicodeString kNone;
    return Valid(index).Contains(kArxItemTextProperties[t]) ? texts_[textNumbers_[t].At(index)]
                                                            : kNone;
}

void TArxListedItems::SetTargetRun(size_t index, uint32_t run) {
    Put(targetRuns_, index, run);
}

TArxCompressionItemProperties TArxListedItems::Valid(size_t index) const {
    return TArxCompressionItemProperties::FromBits(flags_[index] & kPropertyBits);
}

UnicodeString TArxListedItems::PackedName(size_t index) const {
    // A name spans from the previous item's end to its own, item 0 starting at 0. Example: ends 3,
    // 3, 8 give item 1 an empty name and item 2 units 3 through 7.
    const size_t start = index == 0 ? 0 : nameEnds_[index - 1];
    const size_t length = nameEnds_[index] - start;
    std::u16string name(length, u'\0');
    nameUnits_.CopyOut(start, length, name.data());
    return UnicodeString(std::move(name));
}

bool TArxListedItems::PackedNameIs(size_t index, std::u16string_view name) const {
    const size_t start = index == 0 ? 0 : nameEnds_[index - 1];
    // Lengths are compared first, so a name of another length is rejected without reading any
    // unit.
    if (nameEnds_[index] - start != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (nameUnits_[start + i] != name[i])
            return false;
    return true;
}

void TArxListedItems::SetSelected(size_t index, bool value) {
    // Only the Selected bit changes; the property and Encrypted bits stay.
    flags_[index] = value ? (flags_[index] | kSelectedBit) : (flags_[index] & ~kSelectedBit);
}

void TArxListedItems::SetAllSelected(bool value) {
    for (size_t i = 0; i < Count(); ++i)
        SetSelected(i, value);
}
