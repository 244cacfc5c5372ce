// How much memory the 7z decoder asks for on the word of an archive's own bytes. A packed header
// is unpacked while the archive opens, into a buffer of its declared size, by coders whose
// properties size their dictionaries before a byte of data is read; every block of data is
// unpacked the same way. A few bytes may ask for gigabytes so; that is the decoder's own doing,
// the same under the 7z command, and no part of what the archive fuzz targets are about, so they
// leave out the inputs that ask for more than they allow, and take every other one, packed
// headers (the form every archive of the installer has) included.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace sevenzipmemory {

inline uint64_t Sum(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

// The numbers and bytes of a header, read front to back; every read fails past the end.
class TReader {
public:
    TReader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}

    bool Byte(uint8_t& value) {
        if (at_ == end_)
            return false;
        value = *at_++;
        return true;
    }
    bool Skip(uint64_t count) {
        if (count > static_cast<uint64_t>(end_ - at_))
            return false;
        at_ += count;
        return true;
    }
    const uint8_t* At() const { return at_; }
    // The format's number: the leading one bits of the first byte count the bytes that follow,
    // lowest first; the first byte's remaining bits are the highest.
    bool Number(uint64_t& value) {
        uint8_t first = 0;
        if (!Byte(first))
            return false;
        value = 0;
        uint8_t mask = 0x80;
        for (int i = 0; i < 8; ++i, mask = static_cast<uint8_t>(mask >> 1)) {
            if ((first & mask) == 0) {
                value |= static_cast<uint64_t>(first & (mask - 1)) << (8 * i);
                return true;
            }
            uint8_t next = 0;
            if (!Byte(next))
                return false;
            value |= static_cast<uint64_t>(next) << (8 * i);
        }
        return true;
    }
    // Passes over properties up to the one `id`, as the decoder does: each other one is a
    // number giving the size of what follows.
    bool Find(uint64_t id) {
        for (;;) {
            uint64_t type = 0, size = 0;
            if (!Number(type))
                return false;
            if (type == id)
                return true;
            if (type == 0 || !Number(size) || !Skip(size))
                return false;
        }
    }
    // A list of `count` checksums: a byte saying whether all are there, else a bit for each,
    // then four bytes for each one there.
    bool SkipChecksums(uint64_t count) {
        uint8_t all = 0;
        if (count > static_cast<uint64_t>(end_ - at_) || !Byte(all))
            return false;
        uint64_t present = count;
        if (all == 0) {
            present = 0;
            for (uint64_t i = 0; i < count; i += 8) {
                uint8_t bits = 0;
                if (!Byte(bits))
                    return false;
                present += static_cast<uint64_t>(__builtin_popcount(bits));
            }
        }
        return Skip(present * 4);
    }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

inline uint32_t Little32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// What one coder's properties make the decoder allocate: the dictionary of LZMA and LZMA2, the
// model of PPMd; the other coders of the format take a fixed few megabytes at most.
inline uint64_t CoderMemory(uint64_t id, const uint8_t* properties, uint64_t size) {
    constexpr uint64_t kLzma = 0x030101, kLzma2 = 0x21, kPpmd = 0x030401;
    if ((id == kLzma || id == kPpmd) && size >= 5)
        return Little32(properties + 1);
    if (id != kLzma2 || size < 1 || properties[0] > 40)
        return 0;
    const uint8_t code = properties[0];
    return code == 40 ? 0xFFFFFFFFu : static_cast<uint64_t>(2 | (code & 1)) << (code / 2 + 11);
}

// The memory the streams description at `in` asks for when its blocks are unpacked: what
// their coders allocate and the sizes they unpack to; false when it cannot be read here.
inline bool StreamsMemory(TReader& in, uint64_t& memory) {
    constexpr uint64_t kEnd = 0, kPackInfo = 6, kUnpackInfo = 7, kSize = 9, kChecksums = 10,
                       kFolder = 11, kUnpackSizes = 12;
    // More coders or streams in one block than the decoder takes.
    constexpr uint64_t kMostInBlock = 64;
    memory = 0;
    uint64_t type = 0;
    if (!in.Number(type))
        return false;
    if (type == kPackInfo) {
        uint64_t position = 0, count = 0, size = 0;
        if (!in.Number(position) || !in.Number(count) || !in.Find(kSize))
            return false;
        for (uint64_t i = 0; i < count; ++i)
            if (!in.Number(size))
                return false;
        for (;;) {
            if (!in.Number(type))
                return false;
            if (type == kEnd)
                break;
            if (type == kChecksums ? !in.SkipChecksums(count) : !in.Number(size) || !in.Skip(size))
                return false;
        }
        if (!in.Number(type))
            return false;
    }
    if (type != kUnpackInfo)
        return type == kEnd;
    uint64_t blocks = 0;
    uint8_t external = 0;
    if (!in.Find(kFolder) || !in.Number(blocks) || !in.Byte(external) || external != 0)
        return false;
    uint64_t outputs = 0;
    for (uint64_t block = 0; block < blocks; ++block) {
        uint64_t coders = 0, blockInputs = 0, blockOutputs = 0;
        if (!in.Number(coders) || coders == 0 || coders > kMostInBlock)
            return false;
        for (uint64_t coder = 0; coder < coders; ++coder) {
            uint8_t flags = 0;
            if (!in.Byte(flags) || (flags & 0xC0) != 0 || (flags & 0x0F) > 8)
                return false;
            const uint8_t* idBytes = in.At();
            if (!in.Skip(flags & 0x0F))
                return false;
            uint64_t id = 0;
            for (int i = 0; i < (flags & 0x0F); ++i)
                id = id << 8 | idBytes[i];
            uint64_t inputs = 1, outputsOfCoder = 1, size = 0;
            if ((flags & 0x10) != 0 && (!in.Number(inputs) || !in.Number(outputsOfCoder) ||
                                        inputs > kMostInBlock || outputsOfCoder > kMostInBlock))
                return false;
            if ((flags & 0x20) != 0) {
                if (!in.Number(size))
                    return false;
                const uint8_t* properties = in.At();
                if (!in.Skip(size))
                    return false;
                memory = Sum(memory, CoderMemory(id, properties, size));
            }
            blockInputs += inputs;
            blockOutputs += outputsOfCoder;
        }
        if (blockOutputs == 0 || blockInputs + 1 < blockOutputs)
            return false;
        const uint64_t bonds = blockOutputs - 1;
        uint64_t number = 0;
        for (uint64_t i = 0; i < 2 * bonds; ++i)
            if (!in.Number(number))
                return false;
        const uint64_t packed = blockInputs - bonds;
        for (uint64_t i = 0; packed > 1 && i < packed; ++i)
            if (!in.Number(number))
                return false;
        outputs += blockOutputs;
    }
    if (!in.Find(kUnpackSizes))
        return false;
    for (uint64_t i = 0; i < outputs; ++i) {
        uint64_t size = 0;
        if (!in.Number(size))
            return false;
        memory = Sum(memory, size);
    }
    return true;
}

} // namespace sevenzipmemory

// Whether every 7z archive start in arbitrary bytes that points at a packed header points at one
// the decoder unpacks within `limit` bytes (bytes without such a start pass). One that cannot be
// read here does not pass.
inline bool PackedHeadersWithin(const uint8_t* data, size_t size, uint64_t limit) {
    static const uint8_t kSignature[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
    constexpr size_t kStartHeader = 32;
    constexpr uint8_t kEncodedHeader = 0x17;
    for (size_t at = 0; at + kStartHeader <= size; ++at) {
        if (!std::equal(std::begin(kSignature), std::end(kSignature), data + at))
            continue;
        uint64_t offset = 0;
        for (int i = 7; i >= 0; --i)
            offset = (offset << 8) | data[at + 12 + static_cast<size_t>(i)];
        const size_t header = at + kStartHeader;
        if (offset >= size - header || data[header + offset] != kEncodedHeader)
            continue;
        sevenzipmemory::TReader in(data + header + offset + 1, size - header - offset - 1);
        uint64_t memory = 0;
        if (!sevenzipmemory::StreamsMemory(in, memory) || memory > limit)
            return false;
    }
    return true;
}

// What the coders a listed item names (its method, as the decoder writes it: coders apart by
// spaces, each a name and its settings after colons, "LZMA2:24", "LZMA:1536m", "PPMD:o6:mem24")
// make the decoder allocate when it unpacks the item's block.
inline uint64_t ListedMethodMemory(const std::u16string& method) {
    // A size as the decoder writes it: a power of two by its exponent, or a count with its unit.
    auto sizeAt = [&](size_t at) {
        uint64_t value = 0;
        size_t end = at;
        for (; end < method.size() && method[end] >= u'0' && method[end] <= u'9'; ++end)
            value = std::min<uint64_t>(value * 10 + (method[end] - u'0'), UINT64_MAX / 1024);
        if (end == at)
            return uint64_t{0};
        const char16_t unit = end < method.size() ? method[end] : u':';
        switch (unit) {
        case u'b':
            return value;
        case u'k':
            return value << 10;
        case u'm':
            return std::min(value, uint64_t{1} << 40) << 20;
        case u'g':
            return std::min(value, uint64_t{1} << 30) << 30;
        default:
            return value >= 63 ? UINT64_MAX : uint64_t{1} << value;
        }
    };
    uint64_t memory = 0;
    for (size_t start = 0; start < method.size();) {
        size_t end = method.find(u' ', start);
        if (end == std::u16string::npos)
            end = method.size();
        const std::u16string coder = method.substr(start, end - start);
        if (coder.starts_with(u"LZMA:") || coder.starts_with(u"LZMA2:"))
            memory = sevenzipmemory::Sum(memory, sizeAt(start + coder.find(u':') + 1));
        const size_t model = coder.find(u":mem");
        if (coder.starts_with(u"PPMD:") && model != std::u16string::npos)
            memory = sevenzipmemory::Sum(memory, sizeAt(start + model + 4));
        start = end + 1;
    }
    return memory;
}
