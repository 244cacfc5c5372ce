// Windows on SDL's offscreen driver: presenting buffers, reading them back, and input events
// pushed into SDL's queue as a user would make them.
#include "platform/ui/Forms.h"
#include "platform/ui/Present.h"
#include "platform/ui/SdlVideo.h"

#include "UiTestSupport.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

namespace {
// Every test here needs a working SDL video subsystem. The asserts in SetUp stop a test before its
// body if video cannot start or if the driver is not the offscreen one.
class SdlWindows : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(EnsureVideo());
        ASSERT_EQ(VideoDriverName(), "offscreen");
    }
};

// Paints its client area from a premultiplied buffer, as the scene does.
class BufferForm : public TForm {
public:
    // Holds one premultiplied pixel per client pixel, row after row. It must have Width() *
    // Height() entries before the form paints, because Paint reads it with a stride of Width() * 4
    // bytes.
    std::vector<uint32_t> buffer;
    // Counts Paint calls, so a test can check that showing the form painted it at least once.
    int paints = 0;

protected:
    // Presents only the rectangles that are still invalid, so pixels outside them keep whatever
    // the window showed before.
    void Paint() override {
        ++paints;
        for (const TRect& r : GetUpdateRects(this))
            PresentBuffer(this, buffer.data(), Width(), Height(), Width() * 4, r);
    }
};

TEST_F(SdlWindows, APresentedBufferReadsBackPixelExactWithAlphaIgnored) {
    BufferForm form;
    form.SetBounds(10, 10, 64, 48);
    form.buffer.resize(64 * 48);
    // Each channel gets its own ramp, so a swapped or shifted channel fails the comparison; the
    // top byte, x * 4, is alpha. For x = 10, y = 2 the value is 0x281E0A0C, and readback must give
    // 0xFF1E0A0C.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            form.buffer[static_cast<size_t>(y * 64 + x)] =
                (static_cast<uint32_t>(x * 4) << 24) | (static_cast<uint32_t>(x * 3) << 16) |
                (static_cast<uint32_t>(y * 5) << 8) | static_cast<uint32_t>((x + y) & 0xFF);
    form.Show();
    // Show does not paint by itself; pumping the messages delivers the paint before the readback.
    Application->ProcessMessages();
    ASSERT_GE(form.paints, 1);

    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadWindowPixels(&form, shown, w, h));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    // The readback has the same 64 x 48 size as the buffer, so index i names the same pixel in
    // both.
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], form.buffer[i] | 0xFF000000u) << "pixel " << i;

    // A change repaints its rectangle only: pixels outside keep what was shown before.
    std::vector<uint32_t> before = shown;
    // Every buffer pixel changes, yet only the invalidated rectangle may be presented again.
    std::fill(form.buffer.begin(), form.buffer.end(), 0x80402010u);
    TRect changed{8, 4, 20, 9};
    InvalidateRect(&form, &changed, false);
    Application->ProcessMessages();
    ASSERT_TRUE(ReadWindowPixels(&form, shown, w, h));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            size_t i = static_cast<size_t>(y * 64 + x);
            // Inside the rectangle the new color shows with alpha forced to 0xFF; elsewhere the
            // pixel must equal the earlier readback exactly.
            uint32_t expected = changed.Contains({x, y}) ? 0xFF402010u : before[i];
            ASSERT_EQ(shown[i], expected) << x << "," << y;
        }
}

TEST_F(SdlWindows, AChildWindowPresentsAtItsPlaceInTheForm) {
    BufferForm form;
    form.SetBounds(0, 0, 40, 30);
    form.buffer.assign(40 * 30, 0xFF0000FFu);
    struct Child : TWinControl {
        void Paint() override {
            std::vector<uint32_t> green(static_cast<size_t>(Width() * Height()), 0xFF00FF00u);
            PresentBuffer(this, green.data(), Width(), Height(), Width() * 4, ClientRect());
        }
    } child;
    // The child covers x 10 to 17 and y 5 to 10 of the form.
    child.SetBounds(10, 5, 8, 6);
    child.SetParent(&form);
    form.Show();
    Application->ProcessMessages();
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadWindowPixels(&form, shown, w, h));
    // The child's top-left (10,5) and bottom-right (17,10) pixels must be green, while (17,11)
    // just below and (10,4) just above keep the form's blue, so the child sits at its place and is
    // no larger.
    EXPECT_EQ(shown[static_cast<size_t>(5 * 40 + 10)], 0xFF00FF00u);
    EXPECT_EQ(shown[static_cast<size_t>(10 * 40 + 17)], 0xFF00FF00u);
    EXPECT_EQ(shown[static_cast<size_t>(11 * 40 + 17)], 0xFF0000FFu);
    EXPECT_EQ(shown[static_cast<size_t>(4 * 40 + 10)], 0xFF0000FFu);
}

// Records the mouse and key handlers it gets.
class InputForm : public TForm {
public:
    std::vector<std::string> log;

protected:
    // Logs the button as its number (0 for left and 1 for right in the expectations below) and
    // marks a press that carries ssDouble.
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        log.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," +
                      std::to_string(y) + (s.Contains(ssDouble) ? " double" : ""));
    }
    void MouseUp(TMouseButton b, TShiftState, int x, int y) override {
        log.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    // The " left" suffix shows that the left button was held during the move.
    void MouseMove(TShiftState s, int x, int y) override {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y) +
                      (s.Contains(ssLeft) ? " left" : ""));
    }
    void KeyDown(uint16_t& key, TShiftState) override {
        log.push_back("keydown " + std::to_string(key));
    }
    // Logs the character as its numeric code, so control characters and UTF-16 units appear as
    // plain numbers.
    void KeyPress(char16_t& c) override { log.push_back("char " + std::to_string(int(c))); }
};

// Builds a zeroed SDL button event aimed at the window and pushes it onto SDL's queue; the form
// sees nothing until the next ProcessMessages. The pressed state follows the event type, and
// clicks = 2 is what gives the form a double click.
void PushButton(SDL_Window* window, Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The motion event leaves its button state at zero, so the " left" the form logs for a move must
// come from the press it received before.
void PushMotion(SDL_Window* window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// Only a key event is pushed, with no text event, so any KeyPress the form logs is made from the
// key and its modifiers.
void PushKey(SDL_Window* window, SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

TEST_F(SdlWindows, MouseInputGoesToTheCapturingWindowInItsCoordinates) {
    InputForm form;
    form.SetBounds(0, 0, 100, 100);
    form.Show();
    Application->ProcessMessages();
    // The SDL window behind the form; every pushed event is addressed to its ID.
    SDL_Window* window = form.PlatformWindow();

    PushButton(window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    PushMotion(window, 150, -5); // outside the window: the press holds the capture
    PushButton(window, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, -5);
    // Two clicks make this right-button press arrive with ssDouble.
    PushButton(window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4, 2);
    PushButton(window, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4);
    Application->ProcessMessages();
    EXPECT_EQ(form.log, (std::vector<std::string>{"down 0 10,20", "move 150,-5 left", "up 0 150,-5",
                                                  "down 1 3,4 double", "up 1 3,4"}));
    EXPECT_EQ(GetCapture(), nullptr) << "the capture ends with the last button";
}

TEST_F(SdlWindows, KeysBringTheirControlCharactersAndDisabledFormsGetNoInput) {
    InputForm form;
    form.Show();
    Application->ProcessMessages();
    SDL_Window* window = form.PlatformWindow();
    // Return gives key 13 and character 13, Ctrl+V gives key 86 and control character 22, and the
    // Left arrow gives key 37 with no character.
    PushKey(window, SDLK_RETURN, KMOD_NONE);
    PushKey(window, SDLK_v, KMOD_LCTRL);
    PushKey(window, SDLK_LEFT, KMOD_NONE);
    Application->ProcessMessages();
    EXPECT_EQ(form.log, (std::vector<std::string>{"keydown 13", "char 13", "keydown 86", "char 22",
                                                  "keydown 37"}));

    form.log.clear();
    // A text event carries typed UTF-8. Each UTF-16 unit reaches KeyPress as a separate call, so a
    // character that needs two units yields two calls in a row.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(window);
    std::snprintf(text.text.text, sizeof text.text.text, "%s",
                  "\xC5\xBC\xF0\x9F\x98\x80"
                  "a");
    SDL_PushEvent(&text);
    Application->ProcessMessages();
    EXPECT_EQ(form.log,
              (std::vector<std::string>{"char 380", "char 55357", "char 56832", "char 97"}))
        << "typed text arrives as UTF-16 units";

    form.log.clear();
    // Once the form is disabled, neither the key nor the click may reach its handlers.
    form.SetEnabled(false);
    PushKey(window, SDLK_a, KMOD_NONE);
    PushButton(window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    Application->ProcessMessages();
    EXPECT_TRUE(form.log.empty());
}

TEST_F(SdlWindows, ClosingAWindowAsksTheFormAndDoesNotEndTheProgram) {
    TForm main, second;
    main.Show();
    second.Show();
    int asked = 0;
    // The first query refuses (asked becomes 1) and the second allows (asked becomes 2), so only
    // the second close event hides the window.
    second.OnCloseQuery = [&](TForm&, bool& canClose) { canClose = ++asked > 1; };
    for (int attempt = 0; attempt < 2; ++attempt) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(second.PlatformWindow());
        SDL_PushEvent(&e);
        Application->ProcessMessages();
    }
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(second.Visible());
    EXPECT_TRUE(main.Visible());
    // Closing the second form leaves the first one visible and the application still running.
    EXPECT_FALSE(Application->Terminated());
}
} // namespace
