// TsgStoredPicture: the bytes of a picture read with a scene (the "PNG" stream property) and what
// they decode to, one for every bitmap that holds those bytes.
//
// A style worn by many controls is copied into each wearer through a stream, so every wearer
// reads the same bytes again: the live picture with exactly those bytes is found and shared, the
// bytes are decoded once, and the bitmaps share the decoded pixels until one of them changes its
// own (TsgBitmap copies them then). A picture that cannot be decoded is said once and keeps its
// bytes, so that a scene saved again writes them back as they came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A block of premultiplied pixel words, shared by the bitmaps showing it.
using TsgPixelBlock = std::vector<uint32_t>;

class TsgStoredPicture : public std::enable_shared_from_this<TsgStoredPicture> {
public:
    struct TDecoded {
        std::shared_ptr<TsgPixelBlock> Pixels;
        int Width = 0;
        int Height = 0;
    };

    // The live picture holding exactly these bytes, or a new one.
    static std::shared_ptr<TsgStoredPicture> Hold(std::vector<uint8_t> Bytes);
    ~TsgStoredPicture();
    TsgStoredPicture(const TsgStoredPicture&) = delete;
    TsgStoredPicture& operator=(const TsgStoredPicture&) = delete;

    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    // The picture's pixels, decoded on the first call; nullptr when they cannot be had (damaged
    // bytes, a kind not read, or no memory for them), which the first call says.
    const TDecoded* Decode();
    // Says that a picture cannot be read, or that its pixels found no memory.
    static void SayDamaged();
    static void SayWithoutMemory();

private:
    explicit TsgStoredPicture(std::vector<uint8_t> Bytes, size_t Key);
    enum class TState { Waiting, Decoded, Failed };

    std::vector<uint8_t> FBytes;
    size_t FKey;
    TState FState = TState::Waiting;
    TDecoded FDecoded;
};

// A new block of Words cleared words, or a copy of Words. Every block a bitmap takes, its decoded
// pictures' included, is first announced to sgBeforePixelBlock.
std::shared_ptr<TsgPixelBlock> sgNewPixelBlock(size_t Words);
std::shared_ptr<TsgPixelBlock> sgCopyPixelBlock(const TsgPixelBlock& Words);

// Seams for tests. Called with the size in bytes of every block of pixels before a bitmap takes
// it; it may throw std::bad_alloc as the allocation itself would. Empty by default.
extern std::function<void(size_t Bytes)> sgBeforePixelBlock;
// How many times a stored picture has been decoded in this process.
int sgStoredPictureDecodes();
