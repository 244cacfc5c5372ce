// What the design tools' tests share: a scene host that never flushes, and lookups in menus.
#pragma once

#include "scene/controls/Sg_controls_text.h"
#include "scene/core/Sg_scene_msgpopup.h"

#include "platform/classes/Closure.h"
#include "platform/rtl/UnicodeString.h"
#include "platform/ui/Menus.h"

#include <string>
#include <utility>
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

// The texts of the message popups shown; each is closed as soon as it is open.
struct TShownMessages {
    static inline std::vector<std::string> texts;
    static inline TsgMessagePopup* open = nullptr;
    static void Note(TsgMessagePopup* popup) {
        for (int i = 0; i < popup->ChildrenCount(); ++i)
            if (auto* label = dynamic_cast<TsgLabel*>(popup->GetChild(i)))
                texts.push_back(AnsiString(label->Text()).c_str());
        open = popup;
    }
    static void CloseOpen() {
        if (TsgMessagePopup* popup = std::exchange(open, nullptr))
            popup->PopupModal();
    }
};
