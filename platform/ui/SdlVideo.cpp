#include "platform/ui/SdlVideo.h"

#include "platform/rtl/ChildSignals.h"
#include "platform/ui/ProcessExit.h"
#include "platform/ui/SdlVideoXServer.h"
#include "platform/ui/X11PressTimes.h"
#include "platform/win/DebugOutput.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {
enum class VideoState { NotTried, Started, Failed };
VideoState state = VideoState::NotTried;

XErrorHandler previousXErrorHandler = nullptr;

// A popup window (a menu, a drop-down list) can be destroyed while requests naming it are still
// on their way to the X server; the error that comes back for it must not end the program, as
// the default handler would. Every other error goes on to that handler.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

// A lost connection to the X server cannot be recovered from, and everything the exit handlers
// would do (closing windows, flushing requests) waits on that connection: the program says so
// and ends at once.
int DisplayLost(Display*) {
    std::fprintf(stderr, "user interface: the connection to the display was lost; ending\n");
    ExitProcess(1);
}

const char* Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

// The driver SDL is told to use; nullptr leaves the choice to SDL (SDL_VIDEODRIVER, or a
// Wayland session, which SDL knows best).
const char* ChooseDriver() {
    if (const char* forced = Named("DBI_VIDEO_DRIVER"))
        return forced;
    if (Named("SDL_VIDEODRIVER") || Named("WAYLAND_DISPLAY"))
        return nullptr;
    // Only X is named: SDL going on to other drivers after a refused connection would only add
    // their complaints to the reason.
    return Named("DISPLAY") ? "x11" : nullptr;
}

bool AnythingNamed() {
    return Named("DBI_VIDEO_DRIVER") || Named("SDL_VIDEODRIVER") || Named("WAYLAND_DISPLAY") ||
           Named("DISPLAY");
}

// How long a server that exists may refuse, or keep a connection waiting for its answer,
// before the display counts as unavailable.
constexpr auto kRefusalsFor = std::chrono::seconds(10);

// Starts SDL's video; with the X driver only once the server has answered a greeting of its own,
// which is waited for no longer than the start may take. Why it failed into `reason`.
bool StartVideo(const char* driver, std::string& reason) {
    const auto deadline = std::chrono::steady_clock::now() + kRefusalsFor;
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    for (Uint32 pause = 50;; pause = std::min<Uint32>(pause * 2, 500)) {
        std::optional<xserver::Greeter> greeter;
        if (x11)
            greeter.emplace(deadline);
        if (greeter && greeter->Result() == xserver::Greeting::Silent) {
            reason = "the X server accepted the connection but did not answer within " +
                     std::to_string(kRefusalsFor.count()) + " s";
            return false;
        }
        if (greeter && greeter->Result() == xserver::Greeting::Refused)
            reason = "the X server refused the connection";
        else if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
            return true;
        else
            reason = SDL_GetError();
        // Only a server that is there may let the program in on a later try.
        if (!x11 || !xserver::MayBeThere() ||
            std::chrono::steady_clock::now() + std::chrono::milliseconds(pause) > deadline)
            return false;
        SDL_Delay(pause);
    }
}
} // namespace

bool EnsureVideo() {
    if (state != VideoState::NotTried)
        return state == VideoState::Started;
    state = VideoState::Failed;
    if (!AnythingNamed())
        return false;
    const char* driver = ChooseDriver();
    if (driver)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    // Closing a window is the form's business, never the end of the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Ctrl+C and SIGTERM keep their ordinary meaning instead of becoming a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The first click on an inactive window reaches the control under it, as users expect.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL would grab the pointer at every press for the window holding the keyboard, which
    // may be another of our windows; the display keeps a pressed pointer with the window
    // pressed, and SetCapture asks for more where that is right.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // Window surfaces are plain memory we copy into; no GPU renderer is needed behind them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A server may close a connection it has just accepted (one resetting after its last client
    // left); writing the greeting on it must fail and be tried again, not end the program.
    IgnoreBrokenPipes();
    // Why is for the trace: the caller tells the user in their own words.
    if (std::string reason; !StartVideo(driver, reason)) {
        OutputDebugStringA(("user interface: cannot start SDL video: " + reason).c_str());
        return false;
    }
    state = VideoState::Started;
    if (const char* name = SDL_GetCurrentVideoDriver(); name && std::strcmp(name, "x11") == 0) {
        previousXErrorHandler = XSetErrorHandler(IgnoreVanishedWindows);
        XSetIOErrorHandler(DisplayLost);
        x11::WatchPressTimes();
    }
    return true;
}

bool VideoStarted() {
    return state == VideoState::Started;
}

std::string VideoDriverName() {
    if (state != VideoState::Started)
        return "";
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

bool IsHeadless() {
    if (!EnsureVideo())
        return true;
    std::string driver = VideoDriverName();
    return driver == "offscreen" || driver == "dummy";
}

bool DisplayUnavailable() {
    return !EnsureVideo();
}
