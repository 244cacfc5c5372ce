/*
 * Keeps one TsgStoredPicture per distinct byte sequence among the live pictures, found through a
 * process-wide multimap keyed by a hash of the bytes and guarded by a mutex: Hold finds or
 * registers an entry, and the destructor removes it. Decode runs the image codec at most once for
 * each picture, premultiplies the decoded words in place and keeps them as a shared pixel block; a
 * failure is said once and remembered. Every pixel block made here, whether new, copied or
 * decoded, is first announced to sgBeforePixelBlock, which may throw. A counter records how many
 * decodes have been tried.
 */
#include "scene/core/Sg_bitmap_picture.h"

#include "scene/core/Sg_scene_notice.h"

#include "platform/gfx/ImageCodec.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

std::function<void(size_t Bytes)> sgBeforePixelBlock;

namespace {

// Incremented on each picture's first Decode, before the codec runs, so failed decodes count too.
int StoredPictureDecodes = 0;

// The live pictures by the hash of their bytes. Never freed: pictures may outlive every other
// static of the process.
struct TLivePictures {
    std::mutex Lock;
    std::unordered_multimap<size_t, TsgStoredPicture*> ByKey;
};

TLivePictures& LivePictures() {
    static auto* live = new TLivePictures;
    return *live;
}

// Equal bytes always give equal keys, but different bytes may share one, so Hold also compares the
// bytes themselves.
size_t KeyOf(const std::vector<uint8_t>& Bytes) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

// Converts words to bytes, so 1000 words are announced as 4000; called before allocating, so a
// throwing hook means no block is made.
void AnnounceBlock(size_t Words) {
    if (sgBeforePixelBlock)
        sgBeforePixelBlock(Words * sizeof(uint32_t));
}

} // namespace

std::shared_ptr<TsgPixelBlock> sgNewPixelBlock(size_t Words) {
    AnnounceBlock(Words);
    return std::make_shared<TsgPixelBlock>(Words, 0u);
}

std::shared_ptr<TsgPixelBlock> sgCopyPixelBlock(const TsgPixelBlock& Words) {
    AnnounceBlock(Words.size());
    return std::make_shared<TsgPixelBlock>(Words);
}

void TsgStoredPicture::SayDamaged() {
    sgNotice("A picture of the scene cannot be read (damaged, of a kind not read, or larger than "
             "32767 pixels a side or 67108864 in all); it stays empty");
}

void TsgStoredPicture::SayWithoutMemory() {
    sgNotice("A picture of the scene cannot be read: there is not enough memory for its pixels; "
             "it stays empty");
}

int sgStoredPictureDecodes() {
    return StoredPictureDecodes;
}

TsgStoredPicture::TsgStoredPicture(std::vector<uint8_t> Bytes, size_t Key)
    : FBytes(std::move(Bytes)), FKey(Key) {}

std::shared_ptr<TsgStoredPicture> TsgStoredPicture::Hold(std::vector<uint8_t> Bytes) {
    const size_t key = KeyOf(Bytes);
    TLivePictures& live = LivePictures();
    std::lock_guard<std::mutex> guard(live.Lock);
    const auto [first, last] = live.ByKey.equal_range(key);
    for (auto it = first; it != last; ++it) {
        // A picture whose last holder is going has no shared owner left to lock.
        if (std::shared_ptr<TsgStoredPicture> same = it->second->weak_from_this().lock())
            if (same->FBytes == Bytes)
                return same;
    }
    // Built with new since the constructor is private; owning it through a shared_ptr is what lets
    // weak_from_this find it later.
    std::shared_ptr<TsgStoredPicture> made(new TsgStoredPicture(std::move(Bytes), key));
    live.ByKey.emplace(key, made.get());
    return made;
}

TsgStoredPicture::~TsgStoredPicture() {
    TLivePictures& live = LivePictures();
    std::lock_guard<std::mutex> guard(live.Lock);
    const auto [first, last] = live.ByKey.equal_range(FKey);
    // Matched by address, since other live pictures may share this key.
    for (auto it = first; it != last; ++it)
        if (it->second == this) {
            live.ByKey.erase(it);
            break;
        }
}

const TsgStoredPicture::TDecoded* TsgStoredPicture::Decode() {
    if (FState == TState::Waiting) {
        // Failed until it has succeeded: a picture is tried, and said, once.
        FState = TState::Failed;
        ++StoredPictureDecodes;
        try {
            gfx::DecodedImage image;
            const gfx::Status status = gfx::DecodeImage(FBytes.data(), FBytes.size(), &image);
            if (status == gfx::Status::OutOfMemory) {
                SayWithoutMemory();
            } else if (status != gfx::Status::Ok || image.pixels.empty() ||
                       image.pixels.size() != size_t(image.width) * size_t(image.height)) {
                SayDamaged();
            } else {
                // The decoder's words become the block itself: a large picture is held once.
                AnnounceBlock(image.pixels.size());
                // The codec's straight-alpha words are premultiplied in place, the form the bitmap
                // stores.
                std::transform(image.pixels.begin(), image.pixels.end(), image.pixels.begin(),
                               gfx::Premultiply);
                FDecoded.Pixels = std::make_shared<TsgPixelBlock>(std::move(image.pixels));
                FDecoded.Width = image.width;
                FDecoded.Height = image.height;
                FState = TState::Decoded;
            }
        } catch (const std::bad_alloc&) {
            SayWithoutMemory();
        }
    }
    // Later calls return the same decoded block, or nullptr, without running the codec again.
    return FState == TState::Decoded ? &FDecoded : nullptr;
}
