// 7z archives written byte by byte, for what the 7z command never writes: items whose header
// declares sizes other than what they hold. Every item is stored (the copy method) in a folder of
// its own, under a header that is not packed, without checksums of the items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct HandMadeItem {
    std::string name;      // plain ASCII
    std::string bytes;     // what is stored
    uint64_t declaredSize; // what the header says the item unpacks to
};

// The CRC-32 of the 7z format.
inline uint32_t SevenZipCrc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : bytes) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string LittleEndian(uint64_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}

// A number of the 7z header: one byte below 0x80, else a marker byte and all eight bytes.
inline std::string SevenZipNumber(uint64_t value) {
    return value < 0x80 ? std::string(1, static_cast<char>(value))
                        : std::string(1, '\xFF') + LittleEndian(value, 8);
}

inline std::string HandMadeSevenZip(const std::vector<HandMadeItem>& items) {
    constexpr char kEnd = 0x00, kHeader = 0x01, kMainStreamsInfo = 0x04, kFilesInfo = 0x05,
                   kPackInfo = 0x06, kUnpackInfo = 0x07, kSize = 0x09, kFolder = 0x0B,
                   kCodersUnpackSize = 0x0C, kName = 0x11;
    const uint64_t count = items.size();
    std::string packed, header;
    header += kHeader;
    header += kMainStreamsInfo;
    header += kPackInfo + SevenZipNumber(0) + SevenZipNumber(count) + kSize;
    for (const HandMadeItem& item : items) {
        packed += item.bytes;
        header += SevenZipNumber(item.bytes.size());
    }
    header += kEnd;
    header += kUnpackInfo;
    header += kFolder + SevenZipNumber(count) + '\0';
    for (size_t i = 0; i < items.size(); ++i)
        header += SevenZipNumber(1) + '\x01' + '\0'; // one simple coder, id 0: copy
    header += kCodersUnpackSize;
    for (const HandMadeItem& item : items)
        header += SevenZipNumber(item.declaredSize);
    header += kEnd;
    header += kEnd;
    std::string names(1, '\0'); // not external
    for (const HandMadeItem& item : items) {
        for (const char c : item.name)
            names += std::string(1, c) + '\0';
        names += std::string(2, '\0');
    }
    header += kFilesInfo + SevenZipNumber(count) + kName + SevenZipNumber(names.size()) + names;
    header += kEnd;
    header += kEnd;

    const std::string next = LittleEndian(packed.size(), 8) + LittleEndian(header.size(), 8) +
                             LittleEndian(SevenZipCrc(header), 4);
    return std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + LittleEndian(SevenZipCrc(next), 4) +
           next + packed + header;
}

} // namespace testsupport
