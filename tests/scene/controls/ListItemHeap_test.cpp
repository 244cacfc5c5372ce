// What one item of a long list holds on the heap: a list box filled with thousands of items, each
// with its text and the name of its style, a control bound to nothing and owning nothing, holds
// at most 1 KiB per item, so that a list of 100,000 fits in about 100 MB. A control pays for
// bindings and an object for owned components only once it has them.
#include "scene/controls/Sg_controls_library.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/core/Sg_scene_offscreen.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define LIST_ITEM_HEAP_UNMEASURED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIST_ITEM_HEAP_UNMEASURED 1
#endif
#endif

TEST(ListItemHeap, AnItemOfALongListHoldsAtMostOneKibibyte) {
#ifdef LIST_ITEM_HEAP_UNMEASURED
    GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
#else
    RegisterSgControlsLibrary();
    constexpr int kItems = 20000;
    TsgOffscreenScene scene(nullptr, 320, 420);
    auto* list = new TsgListBox(nullptr);
    scene.AddObject(list);
    list->SetBounds(0, 0, 320, 420);
    const size_t before = mallinfo2().uordblks;
    list->BeginUpdate();
    for (int i = 0; i < kItems; ++i) {
        auto* item = new TsgListBoxItem(nullptr);
        item->SetText(UnicodeString::FromUtf8("Catalogue entry " + std::to_string(i + 1)));
        list->AddObject(item);
        item->SetResource(u"catalogueitemstyle");
    }
    list->EndUpdate();
    const double perItem = (double(mallinfo2().uordblks) - double(before)) / kItems;
    EXPECT_EQ(list->GetCount(), kItems);
    EXPECT_LE(perItem, 1024.0);
    RecordProperty("BytesPerItem", std::to_string(perItem));
    scene.RemoveObject(list);
    list->Free();
#endif
}
