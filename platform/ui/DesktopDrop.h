// Drags from the desktop: files or text dragged from another program over a window.
//
// Where the display's drag protocol is spoken (X11DragTarget), the window under the pointer hears
// the drag while it moves: CM_DESKTOPDRAG with ddsOver at every move (a window the drag left
// first gets ddsLeave), then ddsDrop or ddsLeave when the drag ends there. Elsewhere SDL reports
// only the drop, as a begin event, one event per file or text and a complete event, all after
// the user let go: the pieces are collected until the drop completes, and the window under the
// pointer then gets enter, over and drop in one go. WParam is the stage, LParam the client point
// as in mouse messages. The window reads what the drag carries with CurrentDesktopDrop while it
// handles them; it answers ddsOver and ddsDrop with 1 when an object of its takes the drag. File
// names are delivered whole.
#pragma once

#include "platform/rtl/UnicodeString.h"
#include "platform/ui/Messages.h"

#include <cstdint>
#include <vector>

constexpr UINT CM_DESKTOPDRAG = CM_BASE + 70;

enum TDesktopDragStage { ddsEnter = 0, ddsOver = 1, ddsDrop = 2, ddsLeave = 3 };

struct TDesktopDrop {
    std::vector<UnicodeString> Files;
    UnicodeString Text;
};

// What the drag under way, or else the last completed drop, carries.
const TDesktopDrop& CurrentDesktopDrop();

// The SDL translation (SdlEvents.cpp) feeds these.
void DesktopDropBegin();
void DesktopDropFile(const UnicodeString& AFileName);
void DesktopDropText(const UnicodeString& AText);
// Hands the collected drop to `target`, at `client`, and starts a fresh collection.
void DesktopDropComplete(HWND target, TPoint client);

// The display's drag protocol feeds these, each delivered at once. A drag carrying `data` moved
// to `formPoint` (client coordinates) of the form behind the SDL window (0: over no window of
// ours); the deepest window there hears it. True when an object there takes it.
bool DesktopDragOver(uint32_t sdlWindowId, TPoint formPoint, TDesktopDrop data);
// The drag left the window it was over, or was called off.
void DesktopDragLeave();
// The drag was dropped where it last moved; true when an object there took it.
bool DesktopDragDrop();
