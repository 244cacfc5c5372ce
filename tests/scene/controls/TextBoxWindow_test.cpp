// A text box in a real (offscreen) window: typing arrives as SDL text input, keys and Ctrl
// shortcuts as SDL key events, the pointer shows the I-beam over the box, and non-ASCII text
// survives the system clipboard both ways.
#include "HeadlessTextBox.h"

#include "support/SceneWindowTest.h"

#include "platform/ui/Cursors.h"
#include "platform/ui/InputMethod.h"

namespace {

class TextBoxWindow : public testsupport::TSceneWindowTest {
protected:
    void SetUp() override {
        RegisterSgSceneUnit();
        RegisterSgTextboxUnit();
        TextBoxTestStyle();
        OpenWindow({.Width = 240, .Height = 120});
        box = new TsgTextBox(nullptr);
        box->SetResource(u"testtextboxstyle");
        // The scene's first object is its root and covers the window; the box sits on it.
        auto* root = AddRoot<TsgRectangle>();
        root->AddObject(box);
        box->SetBounds(20, 30, 150, 21);
        ShowWindow();
        // The keyboard starts with no modifier held, whatever the test before released last.
        KeyEvent(false, SDLK_LCTRL);
        Click(30, 40);
        Run();
    }
    void TearDown() override {
        TSceneWindowTest::TearDown();
        Clipboard()->Clear();
    }

    TsgTextBox* box = nullptr;
};

TEST_F(TextBoxWindow, TextInputTypesIntoTheFocusedBoxAndKeysEditIt) {
    ASSERT_TRUE(box->IsFocused());
    Text("Zaż");
    Text("ółć");
    Run();
    EXPECT_EQ(box->Text(), UnicodeString(u"Zażółć"));
    Key(SDLK_BACKSPACE);
    Key(SDLK_HOME);
    Key(SDLK_RIGHT, KMOD_LSHIFT);
    Key(SDLK_DELETE);
    Run();
    EXPECT_EQ(box->Text(), UnicodeString(u"ażół"));
    EXPECT_EQ(box->CaretPosition(), 0);
}

TEST_F(TextBoxWindow, CtrlShortcutsGoThroughTheSystemClipboard) {
    Text("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
    Run();
    Key(SDLK_a, KMOD_LCTRL);
    Key(SDLK_c, KMOD_LCTRL);
    Run();
    EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"grüß \U0001F600"));
    char* raw = SDL_GetClipboardText();
    ASSERT_NE(raw, nullptr);
    EXPECT_STREQ(raw, "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
    SDL_free(raw);
    // Text put there by another program comes back as the same characters.
    SDL_SetClipboardText("\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2\r\nline two");
    Key(SDLK_END);
    Key(SDLK_v, KMOD_LCTRL);
    Run();
    EXPECT_EQ(box->Text(), UnicodeString(u"grüß \U0001F600Київ"));
    Key(SDLK_a, KMOD_LCTRL);
    Key(SDLK_x, KMOD_LCTRL);
    Run();
    EXPECT_EQ(box->Text(), UnicodeString());
    EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"grüß \U0001F600Київ"));
}

TEST_F(TextBoxWindow, PointerShowsTheIBeamOverTheBox) {
    Motion(60, 40);
    Run();
    EXPECT_EQ(ShownCursor(), crIBeam);
}

TEST_F(TextBoxWindow, TheInputMethodComposesAtTheCaret) {
    Text("abc");
    Run();
    ASSERT_EQ(box->Text(), UnicodeString(u"abc"));
    const float caret = box->GetCharX(3);
    ASSERT_GT(caret, 3.0f);
    Editing("k");
    Run();
    // The scene fills the form; the box is at (20, 30) and its content starts 2 units down.
    const TRect at = InputMethodRect();
    EXPECT_EQ(at.Left, 20 + static_cast<int>(caret));
    EXPECT_EQ(at.Top, 30 + 2);
    EXPECT_EQ(at.Right, 240);
    EXPECT_EQ(at.Bottom, 120);
    Editing("");
    Key(SDLK_HOME);
    Editing("a");
    Run();
    EXPECT_EQ(InputMethodRect().Left, 20 + static_cast<int>(box->GetCharX(0)));
}

TEST_F(TextBoxWindow, DraggingThePointerSelectsFromThePressToThePointer) {
    Text("hello world");
    Run();
    Key(SDLK_HOME);
    Run();
    ASSERT_EQ(box->Text(), UnicodeString(u"hello world"));
    const int y = 40;
    const int from = 20 + static_cast<int>(box->GetCharX(1)) + 1;
    const int to = 20 + static_cast<int>(box->GetCharX(7)) + 1;
    Motion(from, y);
    Button(true, from, y);
    Motion(from + 5, y);
    Motion(to, y);
    Run();
    EXPECT_EQ(box->SelText(), UnicodeString(u"ello w"));
    Button(false, to, y);
    // Moving after the release leaves the selection alone.
    Motion(from, y);
    Run();
    EXPECT_EQ(box->SelText(), UnicodeString(u"ello w"));
    EXPECT_EQ(box->CaretPosition(), 7);

    // Leftwards from a press, the selection grows to the other side.
    Button(true, to, y);
    Motion(from, y);
    Button(false, from, y);
    Run();
    EXPECT_EQ(box->SelText(), UnicodeString(u"ello w"));
    EXPECT_EQ(box->CaretPosition(), 1);
}

} // namespace
