// What the design tools' tests share: a scene host that never flushes, a designer that names new
// objects, a designed scene to edit, and lookups in menus.
#pragma once

#include "scene/controls/Sg_controls_text.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_msgpopup.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/classes/Closure.h"
#include "platform/rtl/StringUtils.h"
#include "platform/rtl/UnicodeString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SdlVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An embedded scene's flush callback for a test that reads its pixels itself.
struct TNoFlush {
    void Flush(TObject*) {}
};
inline TNoFlush noFlush;

// A designer that names a new object by its class without the "Tsg", numbered ("Rectangle1"),
// and counts the edits it is told of; a test's own designer adds what it records.
class TNamingDesigner : public TsgDesigner {
public:
    int Names = 0;
    int ModifiedCount = 0;
    void SelectObject(TComponent*, TsgObject*, const std::vector<TsgObject*>&) override {}
    void Modified(TComponent*) override { ++ModifiedCount; }
    AnsiString UniqueName(TComponent*, const AnsiString& ClassName) override {
        const AnsiString base =
            Pos(AnsiString("Tsg"), ClassName) == 1 ? ClassName.SubString(4, 100) : ClassName;
        return base + AnsiString(std::to_string(++Names).c_str());
    }
    bool IsSelected(TComponent*, const TObject*) override { return false; }
};

// A scene of 400 x 300 at design time, as the designer edits it: embedded, told to Designer,
// owned as the designer's objects are by the scene's owner; a fixture opens it first in its
// SetUp (OpenDesignScene) and gives it a root. TearDown closes the design menu and frees it all.
template <class TDesigner>
class DesignSceneHost : public testing::Test {
protected:
    void OpenDesignScene() {
        ASSERT_TRUE(EnsureVideo());
        RegisterSgDesignLibrary();
        sgDesigner = &designer;
        owner.SetDesigning(true);
        scene = std::make_unique<TsgScene>(&owner);
        scene->CreateEmbedded(400, 300, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
    }
    void TearDown() override {
        if (design && design->DesignPopup())
            design->DesignPopup()->CloseMenu();
        scene.reset();
        owner.DestroyComponents();
        sgDesigner = nullptr;
        Application->ProcessMessages();
    }

    TDesigner designer;
    TComponent owner{nullptr};
    std::unique_ptr<TsgScene> scene;
    TsgSceneDesign* design = nullptr;
};

// The designed scene with its root of class TRoot named "Root1" covering it.
template <class TRoot, class TDesigner>
class DesignedScene : public DesignSceneHost<TDesigner> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(this->OpenDesignScene());
        root = new TRoot(&this->owner);
        root->SetName("Root1");
        this->scene->AddObject(root);
        this->scene->RealignRoot();
        root->SetBounds(0, 0, 400, 300);
        this->design = TsgSceneDesign::Of(this->scene.get());
        ASSERT_NE(this->design, nullptr);
    }

    TRoot* root = nullptr;
};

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

// The contrast of the lightest and the darkest pixel of a rectangle of the scene's picture, by
// the relative luminance of their colours: what a text drawn there shows against its ground. A
// translucent pixel is taken over a white desktop, where light text is hardest to read.
inline double Contrast(TsgScene* Scene, const TsgRect& R) {
    Scene->Draw();
    TsgCanvas* canvas = Scene->Canvas();
    auto linear = [](uint32_t c, int shift) {
        const uint32_t alpha = c >> 24;
        const double v = (double((c >> shift) & 0xFF) + double(255 - alpha)) / 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    double lo = 1, hi = 0;
    for (int y = std::max(0, int(R.Top)); y < std::min(canvas->Height(), int(R.Bottom)); ++y)
        for (int x = std::max(0, int(R.Left)); x < std::min(canvas->Width(), int(R.Right)); ++x) {
            const uint32_t c = canvas->BufferBits()[y * canvas->Width() + x];
            const double l = 0.2126 * linear(c, 16) + 0.7152 * linear(c, 8) + 0.0722 * linear(c, 0);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return (hi + 0.05) / (lo + 0.05);
}
