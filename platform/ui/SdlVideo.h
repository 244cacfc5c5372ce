// Start-up of SDL's video for the whole user-interface layer.
//
// The video driver is chosen once: DBI_VIDEO_DRIVER when set (for example "offscreen", "x11",
// "wayland", "dummy"); otherwise whatever SDL_VIDEODRIVER says; otherwise the display that
// WAYLAND_DISPLAY or DISPLAY names. With none of them there is no video: windows nobody can see
// are made only when a caller asks for the offscreen driver by name (the tests do).
//
// An X server that exists may refuse a connection for a moment (it resets when its last client
// leaves, and a loaded machine stretches that): the start is tried again for up to 10 seconds
// before the display counts as unavailable. A server that accepts the connection and does not
// answer is waited for no longer than that either. A display whose server is not there at all
// is refused at once.
#pragma once

#include <string>

// Starts SDL video once, which may take up to the 10 seconds above; false when it cannot. The
// reason (SDL's, or the X server's silence) goes to the trace (DBI_TRACE), not to the user: the
// caller says so in its own words.
bool EnsureVideo();
bool VideoStarted();
// The driver in use ("" before start or without video).
std::string VideoDriverName();
// True when nobody can see a window: no video, or the offscreen or dummy driver.
bool IsHeadless();
// True when no window can be shown: no display is named, or the one named cannot be opened. A
// driver asked for by name counts as a display (the offscreen one of the tests too). Starts the
// video when nothing has yet (EnsureVideo): with a display named whose server refuses or does
// not answer, that takes up to the 10 seconds above before the answer is true.
bool DisplayUnavailable();
