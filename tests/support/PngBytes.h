// PNG files written byte by byte, for pictures of scenes that the project's own encoder would
// never write: chunks of any content, damaged rows, an IDAT cut short, and the hexadecimal form a
// scene's text carries them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline uint32_t PngCrc32(const std::string& Bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : Bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string BigEndian(uint32_t V) {
    return {char(V >> 24), char(V >> 16), char(V >> 8), char(V)};
}

inline std::string PngChunk(const std::string& Kind, const std::string& Body) {
    return BigEndian(uint32_t(Body.size())) + Kind + Body + BigEndian(PngCrc32(Kind + Body));
}

// An 8-bit RGBA PNG of the size whose one IDAT holds Idat.
inline std::string PngOf(uint32_t Width, uint32_t Height, const std::string& Idat) {
    const std::string header =
        BigEndian(Width) + BigEndian(Height) + std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", Idat) +
           PngChunk("IEND", "");
}

// Bytes as one stored (uncompressed) zlib block.
inline std::string StoredZlib(const std::string& Bytes) {
    uint32_t a = 1, b = 0;
    for (unsigned char c : Bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const auto n = static_cast<uint16_t>(Bytes.size());
    const auto notN = static_cast<uint16_t>(~n);
    return std::string("\x78\x01\x01", 3) + char(n & 255) + char(n >> 8) + char(notN & 255) +
           char(notN >> 8) + Bytes + BigEndian((b << 16) | a);
}

// The PNG with the body of its first IDAT replaced by what Change makes of it, the chunk's
// length and check sum written anew: the file reads as chunks, the damage is in the rows.
template <class Change>
std::string WithIdat(const std::string& Png, Change change) {
    const size_t at = Png.find("IDAT");
    if (at == std::string::npos || at < 4)
        return Png;
    const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(Png[i])); };
    const uint32_t length =
        byte(at - 4) << 24 | byte(at - 3) << 16 | byte(at - 2) << 8 | byte(at - 1);
    const std::string body = change(Png.substr(at + 4, length));
    return Png.substr(0, at - 4) + PngChunk("IDAT", body) + Png.substr(at + 8 + length);
}

// The zlib stream of the rows damaged past its two-byte header.
inline std::string WithDamagedZlib(const std::string& Png) {
    return WithIdat(Png, [](std::string Body) {
        for (size_t i = 2; i < Body.size(); ++i)
            Body[i] = char(0xFF);
        return Body;
    });
}

// The IDAT cut in half.
inline std::string WithIdatCutInHalf(const std::string& Png) {
    return WithIdat(Png, [](const std::string& Body) { return Body.substr(0, Body.size() / 2); });
}

inline std::string Hex(const std::string& Bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : Bytes)
        hex += std::string{digits[c >> 4], digits[c & 15]};
    return hex;
}

// The hexadecimal blocks of every "PNG" property of a scene's text, in order, without the
// spaces and line breaks the writer puts in them.
inline std::vector<std::string> PngBlocksOf(const std::string& Text) {
    std::vector<std::string> blocks;
    for (size_t at = Text.find(".PNG = {"); at != std::string::npos;
         at = Text.find(".PNG = {", at + 1)) {
        const size_t end = Text.find('}', at);
        std::string block;
        for (size_t i = at + 8; i < end; ++i)
            if (Text[i] != ' ' && Text[i] != '\n' && Text[i] != '\r')
                block += Text[i];
        blocks.push_back(block);
    }
    return blocks;
}

} // namespace testsupport
