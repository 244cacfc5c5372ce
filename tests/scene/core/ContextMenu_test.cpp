// Context menus of scene objects: a right press or the context-menu key opens the object's
// PopupMenu at the screen point for that object, and a menu that goes leaves no reference.
#include "scene/core/Sg_scene.h"

#include "support/SceneWindowTest.h"

#include "platform/ui/MenuWindow.h"
#include "platform/ui/Menus.h"

#include <memory>

namespace {

class ContextMenuWindow : public testsupport::TSceneWindowTest {
protected:
    void SetUp() override {
        RegisterSgSceneUnit();
        OpenWindow({.Width = 200, .Height = 150});
        root = AddRoot<TsgVisualObject>();
        target = new TsgVisualObject(nullptr);
        target->SetBounds(20, 30, 60, 40);
        // The target must accept focus so the key test can focus it.
        target->SetCanFocused(true);
        root->AddObject(target);
        menu = std::make_unique<TPopupMenu>(nullptr);
        auto* item = new TMenuItem(menu.get());
        item->SetCaption(u"Only");
        menu->Items()->Add(item);
        ShowWindow();
    }
    void TearDown() override {
        menu.reset();
        TSceneWindowTest::TearDown();
    }
    void RightPress(int x, int y) {
        // Run processes the queued press, so the menu state can be checked right after.
        Click(x, y, 1, SDL_BUTTON_RIGHT);
        Run();
    }

    std::unique_ptr<TPopupMenu> menu;
    TsgVisualObject* root = nullptr;
    TsgVisualObject* target = nullptr;
};

TEST_F(ContextMenuWindow, RightPressOpensTheMenuAtThePointer) {
    // Without a menu nothing opens.
    RightPress(30, 40);
    target->SetPopupMenu(menu.get());
    RightPress(30, 40);
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->PopupComponent(), target);
    // The window's client origin lands at screen point 100,80 here, so the pointer at 30,40
    // becomes 130,120.
    EXPECT_EQ(menu->Levels()[0]->Left(), 130);
    EXPECT_EQ(menu->Levels()[0]->Top(), 120);
    menu->CloseMenu();
    // A right press elsewhere opens nothing.
    RightPress(150, 130);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(ContextMenuWindow, ContextMenuKeyOpensAtTheCentre) {
    target->SetPopupMenu(menu.get());
    target->SetFocus();
    // Both key down and key up are queued before Run, which then handles them in one pass.
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // The window id routes the key events to the test window.
        e.key.windowID = id;
        e.key.keysym.sym = SDLK_APPLICATION;
        SDL_PushEvent(&e);
    }
    Run();
    ASSERT_TRUE(menu->IsOpen());
    // The centre is the target's left (20) plus half its width (30), and its top (30) plus half
    // its height (20), offset by the window origin.
    EXPECT_EQ(menu->Levels()[0]->Left(), 100 + 20 + 30);
    EXPECT_EQ(menu->Levels()[0]->Top(), 80 + 30 + 20);
}

TEST(ContextMenuReference, PublishedAndClearedWhenTheMenuGoes) {
    RegisterSgSceneUnit();
    TComponent owner(nullptr);
    auto* object = new TsgVisualObject(&owner);
    auto* menu = new TPopupMenu(&owner);
    object->SetPopupMenu(menu);
    // PopupMenu is a published property, so it can be read through the class's property info.
    const TPropInfo* prop = object->ClassInfo().FindProperty("PopupMenu");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetObject(*object), menu);
    // Deleting the menu clears the object's reference, so no dangling pointer is left.
    delete menu;
    EXPECT_EQ(object->PopupMenu(), nullptr);
}

} // namespace
