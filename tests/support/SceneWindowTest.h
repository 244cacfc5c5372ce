// A scene in a real (offscreen) form, as every window test of the toolkit and its design tools
// makes one: the form at a fixed place on the screen with the scene filling it, the timers and
// the animation clock on a clock the test steps by hand, input pushed as SDL events
// (PushedInput.h), and a tear-down that leaves no window, timer, hint, message or style behind
// for the next test. What the files differ in is said when the window is opened: its size and
// place, who owns the scene, the sheet of styles, and the root object with its hit test.
#pragma once

#include "support/PushedInput.h"

#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_timerheap.h"

#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PointerPosition.h"
#include "platform/ui/SdlVideo.h"
#include "platform/ui/TimerHeap.h"
#include "platform/ui/UiClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace testsupport {

class TSceneWindow : public TPushedInput {
public:
    struct TPlace {
        int Left = 100;
        int Top = 80;
        int Width = 300;
        int Height = 200;
    };
    // Who owns the scene: the test (freed before the form), the form (close buttons and size
    // grips find the form among the scene's owners), or a component the test keeps.
    enum class TSceneOwner { Test, Form };

    // Makes the form and the scene filling it, with the clock installed; objects are added
    // after this and the window is shown with ShowWindow.
    void OpenWindow(TPlace place, TSceneOwner owner = TSceneOwner::Test) {
        OpenForm(place);
        if (owner == TSceneOwner::Form) {
            scene = new TsgScene(form.get());
        } else {
            ownedScene = std::make_unique<TsgScene>(nullptr);
            scene = ownedScene.get();
        }
        PlaceScene(place);
    }
    void OpenWindow(TPlace place, TComponent* sceneOwner) {
        OpenForm(place);
        ownedScene = std::make_unique<TsgScene>(sceneOwner);
        scene = ownedScene.get();
        PlaceScene(place);
    }
    // The first object of the scene, which the scene sizes to itself.
    template <class T>
    T* AddRoot() {
        auto* root = new T(nullptr);
        scene->AddObject(root);
        return root;
    }
    // Without its hit test, a press on the root's empty space goes through to the scene.
    template <class T>
    T* AddRoot(bool hitTest) {
        auto* root = AddRoot<T>();
        root->SetHitTest(hitTest);
        return root;
    }
    // The default styles read from a sheet in the text form of a component stream; they are
    // freed again at tear-down.
    void UseSheet(const std::string& text) {
        FreeDefaultStyles();
        TStringStream sheet{AnsiString(text)};
        DefaultStyles = CreateObjectFromStream(nullptr, sheet);
        freesSheet = true;
    }
    // For fixtures that set the default styles themselves.
    void FreeSheetAtTearDown() { freesSheet = true; }
    // Shows the form, handles what showing posts and addresses the input to its window.
    void ShowWindow(bool focusScene = true) {
        form->Show();
        Run();
        id = SDL_GetWindowID(form->PlatformWindow());
        if (focusScene)
            scene->SetFocus();
    }
    // Steps the clock in steps of at most 10 ms, pumping after each.
    void Advance(uint64_t ms) {
        while (ms > 0) {
            const uint64_t step = std::min<uint64_t>(ms, 10);
            clock.Advance(step);
            Run();
            Run();
            ms -= step;
        }
    }
    // Frees the window and everything it left queued or running.
    void CloseWindow() {
        CancelHint();
        ownedScene.reset();
        form.reset();
        // Popup windows closed by a test go once their release message is handled.
        Run();
        Application->Reset();
        TTimerHeap::Instance().Reset();
        TsgTimerHeap::Instance().Reset();
        TMsg msg;
        while (PeekMessage(&msg, nullptr, 0, 0xFFFFFFFF, PM_REMOVE) && msg.message != WM_PAINT &&
               msg.message != WM_TIMER) {
        }
        ResetPointerPosition();
        SetUiClock(nullptr);
        if (freesSheet)
            FreeDefaultStyles();
    }

    TManualClock clock;
    std::unique_ptr<TForm> form;
    TsgScene* scene = nullptr;

private:
    void OpenForm(TPlace place) {
        SetUiClock(&clock);
        // Thrown, so the test stops before it uses a window it does not have.
        if (!EnsureVideo())
            throw std::runtime_error("no video driver for the test's window");
        ResetPointerPosition();
        form = std::make_unique<TForm>();
        form->SetBounds(place.Left, place.Top, place.Width, place.Height);
    }
    void PlaceScene(TPlace place) {
        scene->SetParent(form.get());
        scene->SetBounds(0, 0, place.Width, place.Height);
    }

    std::unique_ptr<TsgScene> ownedScene;
    bool freesSheet = false;
};

// A test with the window of its own, closed at tear-down.
class TSceneWindowTest : public testing::Test, public TSceneWindow {
protected:
    // (testing::Test has a Run of its own)
    using TPushedInput::Run;

    void TearDown() override { CloseWindow(); }
};

} // namespace testsupport
