/*
 * Byte streams over memory. TCustomMemoryStream reads from a block it is pointed at through
 * SetPointer, keeping a position and a size, and writes nothing. TMemoryStream owns its bytes in
 * data_ and calls Sync after resizing them. TBytesStream and TStringStream start from bytes handed
 * to them. The position may stand past the end: reads there give nothing, and a write there fills
 * the gap.
 */
#include "platform/rtl/MemoryStream.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// A negative size is taken as 0, so Read never works out a negative count.
void TCustomMemoryStream::SetPointer(const void* memory, int64_t size) {
    memory_ = memory;
    size_ = size < 0 ? 0 : size;
}

int32_t TCustomMemoryStream::Read(void* buffer, int32_t count) {
    if (count <= 0 || position_ >= size_)
        return 0;
    // Copies no more than remains: with size 10, position 8 and count 5, it copies 2 bytes.
    int32_t n = static_cast<int32_t>(std::min<int64_t>(count, size_ - position_));
    std::memcpy(buffer, static_cast<const uint8_t*>(memory_) + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int32_t TCustomMemoryStream::Write(const void*, int32_t) {
    return 0;
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == soCurrent ? position_ : origin == soEnd ? GetSize() : 0;
    // The base is worked out before the origin is checked; an unknown origin then returns -1 and
    // the position stays.
    if (origin != soBeginning && origin != soCurrent && origin != soEnd)
        return -1;
    // A move before the start or beyond INT64_MAX gives -1 and leaves the position as it was; a
    // position beyond the size is allowed.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        return -1;
    position_ = base + offset;
    return position_;
}

// Writes the whole block, whatever the position.
void TCustomMemoryStream::SaveToStream(TStream& stream) {
    if (size_ > 0)
        stream.WriteBuffer(memory_, size_);
}

void TCustomMemoryStream::SaveToFile(const UnicodeString& fileName) {
    TAtomicFileStream file(fileName);
    SaveToStream(file);
    // Commit is reached only after all bytes were written; an exception from SaveToStream skips
    // it.
    file.Commit();
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
    // A count that would overflow the position, or go beyond what the vector can hold, writes
    // nothing.
    if (count <= 0 || position_ > INT64_MAX - count ||
        position_ + count > static_cast<int64_t>(data_.max_size()))
        return 0;
    int64_t end = position_ + count;
    // Writing past the end grows the vector, and the bytes in between are zero: size 4, position 6
    // and count 2 give size 8, with bytes 4 and 5 zero.
    if (end > static_cast<int64_t>(data_.size())) {
        data_.resize(static_cast<size_t>(end));
        Sync();
    }
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

void TMemoryStream::SetSize(int64_t newSize) {
    data_.resize(static_cast<size_t>(std::max<int64_t>(newSize, 0)));
    Sync();
    // A position beyond the new size moves to the end; a negative size counts as 0.
    if (position_ > newSize)
        position_ = std::max<int64_t>(newSize, 0);
}

void TMemoryStream::Clear() {
    data_.clear();
    // shrink_to_fit asks the vector to give back its storage as well.
    data_.shrink_to_fit();
    Sync();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // Takes the source's bytes from its position to its end, then reads this stream from 0.
    int64_t start = stream.Position();
    int64_t size = stream.Size() - start;
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    data_ = std::move(bytes);
    Sync();
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const UnicodeString& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

// data_ is filled directly, then the base is pointed at it through SetPointer.
TBytesStream::TBytesStream(std::vector<uint8_t> bytes) {
    data_ = std::move(bytes);
    SetPointer(data_.data(), static_cast<int64_t>(data_.size()));
}

TStringStream::TStringStream(const AnsiString& text)
    : TBytesStream(std::vector<uint8_t>(text.str().begin(), text.str().end())) {}

AnsiString TStringStream::DataString() const {
    return AnsiString(std::string(data_.begin(), data_.end()));
}

// Reads at most count bytes: the result is shorter at the end of the data, and empty for a count
// of 0 or less.
AnsiString TStringStream::ReadString(int32_t count) {
    std::string text(static_cast<size_t>(std::max(count, 0)), '\0');
    int32_t n = Read(text.data(), count);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return AnsiString(std::move(text));
}

void TStringStream::WriteString(const AnsiString& text) {
    WriteBuffer(text.c_str(), text.Length());
}
