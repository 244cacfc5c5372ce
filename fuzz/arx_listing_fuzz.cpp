// The archive library's listing of arbitrary bytes taken as a 7z archive: the decoder refuses
// them or lists them, and every listed item, made into an object afterwards, answers what the
// decoder itself says of it.
#include "SevenZipInput.h"

#include "installer/archive/ArxCompression.h"
#include "installer/archive/ArxSevenzipProperties.h"
#include "installer/archive/sevenzip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>

namespace {

// Decoder property ids of an item.
constexpr sevenzip::PROPID kpidPath = 3, kpidSize = 7;
// Items compared with the decoder; a header may claim many more.
constexpr int kItemsChecked = 4096;

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!TakesSevenZipInput(data, size))
        return 0;
    TSevenZipInput archive(data, size);
    try {
        archive.ListFiles();
    } catch (const EArxCompressionError& e) {
        // A missing decoder would turn every input away unread.
        Check(e.Message().Pos(u"Failed to load") == 0);
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
    const int count = archive.ItemCount();
    // From the last item back, so that the objects are made out of order.
    for (int i = count - 1; i >= std::max(0, count - kItemsChecked); --i) {
        TArxCompressionItem* item = archive.Items(i);
        Check(archive.Items(i) == item);
        Check(item->PackedIndex() == static_cast<uint32_t>(i));
        try {
            TArxPropertyReader decoder{archive.InArchive(), static_cast<uint32_t>(i)};
            auto name = decoder.Text(kpidPath);
            Check(item->ValidProperties().Contains(ipPackedName) == name.has_value());
            Check(!name || item->PackedName() == *name);
            auto fileSize = decoder.Int64(kpidSize);
            Check(item->ValidProperties().Contains(ipFileSize) == fileSize.has_value());
            Check(!fileSize || item->FileSize() == *fileSize);
        } catch (const std::exception&) {
            // The listing would have raised for the same value.
            __builtin_trap();
        }
    }
    archive.SelectAll();
    archive.ClearOperationSuccess();
    archive.CheckOperationSuccess();
    return 0;
}
