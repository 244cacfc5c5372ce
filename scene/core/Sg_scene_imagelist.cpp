/*
 * Keeps the list's pictures as scene bitmaps of the list's own width and height (32 by 32 unless
 * changed), each added bitmap drawn into a fresh one fitted by sgFitRect. The pictures stream as
 * the binary property "Images": a 32-bit little-endian count, then for each picture its 32-bit
 * byte size followed by the bytes SaveToStream wrote. Reading appends to the bitmaps already held.
 * Only at design time does UpdateList copy the bitmaps into the platform list so the designer can
 * show them; elsewhere that list stays empty.
 */
#include "scene/core/Sg_scene_imagelist.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/classes/Filer.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

#include <cstdint>

// Width and Height are published by the platform list.
DBI_PUBLISH(TsgImageList) {}

namespace {

// Assembles the bytes least significant first whatever the host's byte order; bytes 10 00 00 00
// give 16.
int32_t ReadListInt32(TStream& Stream) {
    uint8_t b[4];
    Stream.ReadBuffer(b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

void WriteListInt32(TStream& Stream, int32_t Value) {
    const auto v = static_cast<uint32_t>(Value);
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Stream.WriteBuffer(b, 4);
}

// A count or size larger than what is left of the stream cannot be right; refusing it keeps a
// damaged form from asking for memory it does not describe.
void CheckFits(TStream& Stream, int64_t Needed) {
    // A negative size, or one beyond the remaining bytes, raises EReadError before any memory is
    // set aside.
    if (Needed < 0 || Needed > Stream.Size() - Stream.Position())
        throw EReadError("Invalid image list data");
}

} // namespace

TsgImageList::TsgImageList(TComponent* AOwner) : TCustomImageList(AOwner) {
    SetWidth(32);
    SetHeight(32);
}

TsgImageList::~TsgImageList() {
    Clear();
}

int TsgImageList::Add(TsgBitmap* Bitmap) {
    // The stored bitmap always has the list's size; a null or empty source leaves it blank but
    // still takes an index.
    auto stored = std::make_unique<TsgBitmap>(Width(), Height());
    if (Bitmap && !Bitmap->IsEmpty()) {
        const TsgRect source{0, 0, float(Bitmap->Width()), float(Bitmap->Height())};
        TsgRect target = source;
        sgFitRect(target, TsgRect{0, 0, float(Width()), float(Height())});
        if (TsgCanvas* canvas = stored->Canvas(); canvas && canvas->BeginScene()) {
            canvas->DrawBitmap(Bitmap, source, target, 1, false);
            canvas->EndScene();
        }
    }
    FBitmaps.push_back(std::move(stored));
    UpdateList();
    return Count() - 1;
}

void TsgImageList::Clear() {
    TCustomImageList::Clear();
    FBitmaps.clear();
}

TsgBitmap* TsgImageList::GetBitmap(int Index) const {
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FBitmaps[size_t(Index)].get();
}

void TsgImageList::DefineProperties(TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    // The property is written only while bitmaps exist.
    Filer.DefineBinaryProperty(
        "Images", [this](TStream& s) { ReadImage(s); }, [this](TStream& s) { WriteImage(s); },
        !FBitmaps.empty());
}

void TsgImageList::ReadImage(TStream& Stream) {
    const int32_t count = ReadListInt32(Stream);
    // Every entry has at least its own size word.
    CheckFits(Stream, int64_t(count) * 4);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t size = ReadListInt32(Stream);
        CheckFits(Stream, size);
        TMemoryStream picture;
        picture.SetSize(size);
        // An entry of size 0 reads no bytes and still adds a bitmap, so indices keep their places.
        if (size > 0)
            Stream.ReadBuffer(picture.Memory(), size);
        picture.SetPosition(0);
        FBitmaps.push_back(std::make_unique<TsgBitmap>(picture));
    }
    UpdateList();
}

void TsgImageList::WriteImage(TStream& Stream) {
    WriteListInt32(Stream, Count());
    for (const auto& bitmap : FBitmaps) {
        TMemoryStream picture;
        bitmap->SaveToStream(picture);
        WriteListInt32(Stream, static_cast<int32_t>(picture.Size()));
        if (picture.Size() > 0)
            Stream.WriteBuffer(picture.Memory(), picture.Size());
    }
}

void TsgImageList::UpdateList() {
    // Outside design time the platform list is never filled.
    if (!HasState(csDesigning))
        return;
    TCustomImageList::Clear();
    for (const auto& bitmap : FBitmaps) {
        // Bitmaps of another size, such as ones read from a stream written with a different Width,
        // are left out of the designer's list.
        if (bitmap->IsEmpty() || bitmap->Width() != Width() || bitmap->Height() != Height())
            continue;
        // The platform picture is a copy of the pixels; the view of them lives only this long.
        const gfx::Bitmap pixels(bitmap->Width(), bitmap->Height(), bitmap->Width() * 4,
                                 gfx::PixelFormat::Format32bppPArgb,
                                 reinterpret_cast<uint8_t*>(bitmap->Scanline(0)));
        AddMasked(pixels, clBlack);
    }
}

void RegisterSgImageListUnit() {
    // A function-local static runs its initializer once, so repeated calls register the class only
    // once.
    static const bool done = [] {
        RegisterClass(TsgImageList::StaticClassInfo());
        return true;
    }();
    (void)done;
}
