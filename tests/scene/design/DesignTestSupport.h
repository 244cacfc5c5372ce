// What the design tools' tests share: a scene host that never flushes, and lookups in menus.
#pragma once

#include "platform/classes/Closure.h"
#include "platform/rtl/UnicodeString.h"
#include "platform/ui/Menus.h"

#include <string>
#include <vector>

// An embedded scene's flush callback for a test that reads its pixels itself.
struct TNoFlush {
    void Flush(TObject*) {}
};
inline TNoFlush noFlush;

inline std::vector<std::string> Captions(TMenuItem* item) {
    std::vector<std::string> out;
    for (int i = 0; i < item->Count(); ++i)
        out.push_back(item->Items(i)->Caption().ToUtf8());
    return out;
}

inline TMenuItem* Find(TMenuItem* item, const char16_t* caption) {
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Caption() == UnicodeString(caption))
            return item->Items(i);
    return nullptr;
}
