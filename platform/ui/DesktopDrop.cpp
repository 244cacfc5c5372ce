/*
 * Keeps two drop records and the window that a protocol drag is over. SDL pieces build up in a
 * collecting record, which DesktopDropComplete moves into the delivered one before it posts enter,
 * over and drop. The drag protocol calls instead replace the delivered record at each move and
 * send their messages at once. They also remember the window and client point, so a later leave or
 * drop goes to the same window at the same place. CurrentDesktopDrop reads the delivered record,
 * so a handler sees what the latest move or completed drop carried.
 */
#include "platform/ui/DesktopDrop.h"

#include "platform/ui/Forms.h"
#include "platform/ui/SdlEvents.h"
#include "platform/ui/WindowRegistry.h"

#include <utility>

namespace {
// More names than any real selection; the rest of a larger drop is dropped.
constexpr size_t kMaxFiles = 65536;

// Filled by the SDL pieces; only DesktopDropComplete hands it on to delivered.
TDesktopDrop collecting;
TDesktopDrop delivered;

// The window a drag of the display's protocol is over, and where.
HWND dragWindow = nullptr;
TPoint dragPoint{};

// Forgets a drag window that has been destroyed since, so no message is sent to it.
HWND LiveDragWindow() {
    if (dragWindow && !TWindowRegistry::Contains(dragWindow))
        dragWindow = nullptr;
    return dragWindow;
}
} // namespace

const TDesktopDrop& CurrentDesktopDrop() {
    return delivered;
}

void DesktopDropBegin() {
    collecting = TDesktopDrop{};
}

void DesktopDropFile(const UnicodeString& AFileName) {
    if (collecting.Files.size() < kMaxFiles)
        collecting.Files.push_back(AFileName);
}

void DesktopDropText(const UnicodeString& AText) {
    collecting.Text = AText;
}

// The three messages are posted, not sent, so the target handles them later from its queue and
// reads whatever delivered holds by then.
void DesktopDropComplete(HWND target, TPoint client) {
    delivered = std::move(collecting);
    collecting = TDesktopDrop{};
    if (!target)
        return;
    const LPARAM at = MakeMouseLParam(client.X, client.Y);
    PostMessage(target, CM_DESKTOPDRAG, ddsEnter, at);
    PostMessage(target, CM_DESKTOPDRAG, ddsOver, at);
    PostMessage(target, CM_DESKTOPDRAG, ddsDrop, at);
}

bool DesktopDragOver(uint32_t sdlWindowId, TPoint formPoint, TDesktopDrop data) {
    if (data.Files.size() > kMaxFiles)
        data.Files.resize(kMaxFiles);
    delivered = std::move(data);
    TForm* form = sdlWindowId ? FormOfSdlWindow(sdlWindowId) : nullptr;
    HWND target = form && form->Enabled() ? DeepestChildAt(form, formPoint) : nullptr;
    TPoint client{};
    if (target) {
        const TPoint origin = target->OriginInForm();
        client = TPoint{formPoint.X - origin.X, formPoint.Y - origin.Y};
    }
    if (target != LiveDragWindow())
        DesktopDragLeave();
    if (!target || !TWindowRegistry::Contains(target))
        return false;
    if (!dragWindow)
        SendMessage(target, CM_DESKTOPDRAG, ddsEnter, MakeMouseLParam(client.X, client.Y));
    dragWindow = target;
    dragPoint = client;
    return SendMessage(target, CM_DESKTOPDRAG, ddsOver, MakeMouseLParam(client.X, client.Y)) != 0;
}

void DesktopDragLeave() {
    if (HWND left = LiveDragWindow()) {
        dragWindow = nullptr;
        SendMessage(left, CM_DESKTOPDRAG, ddsLeave, MakeMouseLParam(dragPoint.X, dragPoint.Y));
    }
}

bool DesktopDragDrop() {
    HWND target = LiveDragWindow();
    dragWindow = nullptr;
    if (!target)
        return false;
    return SendMessage(target, CM_DESKTOPDRAG, ddsDrop,
                       MakeMouseLParam(dragPoint.X, dragPoint.Y)) != 0;
}
