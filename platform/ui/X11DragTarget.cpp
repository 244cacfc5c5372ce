/*
 * Acts as an XDND drop target for SDL's X11 windows. AcceptDesktopDrags must run first: Start
 * interns the protocol's atoms, registers an SDL event type and installs TakeProtocolMessages as
 * the connection's ClientMessage converter. From then on, protocol messages to registered windows
 * are copied into protocol.pending, and an SDL event of that type is pushed to wake the pump.
 * PumpDesktopDrags hands them in order to Handle, which keeps one drag at a time in the global
 * drag. Handle reads the drag's data once, reports moves, leaving and the drop through the
 * DesktopDrag calls, and answers the source.
 */
#include "platform/ui/X11DragTarget.h"

#include "platform/ui/DesktopDrop.h"
#include "platform/ui/UriList.h"
#include "platform/ui/X11Selection.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// The library's hook into turning what the server sends into events; its header defines min and
// max as macros, so it comes after every standard header.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace x11 {

namespace {

// The protocol version we speak.
constexpr long kVersion = 5;
// A source announces this many types at most; more are not looked at.
constexpr unsigned long kMaxTypes = 64;
// Messages beyond this many waiting for the pump are dropped (a flood).
constexpr size_t kMaxPending = 4096;
// File names of one drag.
constexpr size_t kMaxFiles = 65536;
// What one drag may carry.
constexpr size_t kMaxDragBytes = size_t(16) << 20;

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct TAtoms {
    Atom aware = None, enter = None, position = None, status = None, leave = None, drop = None,
         finished = None, typeList = None, actionLink = None, uriList = None;
    // The text types in the order they are tried, each with the name the selection reader is
    // given.
    std::vector<std::pair<Atom, std::string>> texts;
};

struct TProtocol {
    Display* display = nullptr;
    TAtoms atoms;
    // The converter installed before ours; every message goes through it first.
    WireToEvent previous = nullptr;
    uint32_t wakeType = 0;
    // Protocol messages waiting for the pump, oldest first.
    std::deque<XClientMessageEvent> pending;
    // Our X windows and the SDL windows they are.
    std::map<Window, Uint32> windows;
};
TProtocol protocol;

// The drag under way.
struct TDrag {
    Window source = None;
    std::vector<Atom> types;
    // Set once the data has been asked for, even if reading failed, so a source is read at most
    // once per drag.
    bool read = false;
    TDesktopDrop data;
};
TDrag drag;

bool IsProtocolMessage(Atom type) {
    const TAtoms& a = protocol.atoms;
    return type != None &&
           (type == a.enter || type == a.position || type == a.leave || type == a.drop);
}

// Runs while the connection reads events (the display is locked): a message of the protocol is
// kept for the pump and never queued for SDL.
Bool TakeProtocolMessages(Display* display, XEvent* event, xEvent* wire) {
    // The previous converter fills event from the wire data; when it reports no event, that answer
    // is passed on.
    if (!protocol.previous(display, event, wire))
        return False;
    if (display != protocol.display || event->type != ClientMessage ||
        !IsProtocolMessage(event->xclient.message_type) ||
        !protocol.windows.count(event->xclient.window))
        return True;
    // Past kMaxPending the message is dropped, but the wake event is still pushed.
    if (protocol.pending.size() < kMaxPending)
        protocol.pending.push_back(event->xclient);
    SDL_Event wake{};
    wake.type = protocol.wakeType;
    SDL_PushEvent(&wake);
    // False keeps Xlib from queuing the event, so SDL never sees it.
    return False;
}

bool Start(Display* display) {
    // A second call on the same display succeeds without doing anything again; a call on another
    // display fails, as only one connection is hooked.
    if (protocol.display)
        return protocol.display == display;
    const uint32_t wakeType = SDL_RegisterEvents(1);
    // SDL_RegisterEvents answers (Uint32)-1 when no event types are left; nothing has been changed
    // by that point.
    if (wakeType == static_cast<uint32_t>(-1))
        return false;
    TAtoms& a = protocol.atoms;
    a.aware = XInternAtom(display, "XdndAware", False);
    a.enter = XInternAtom(display, "XdndEnter", False);
    a.position = XInternAtom(display, "XdndPosition", False);
    a.status = XInternAtom(display, "XdndStatus", False);
    a.leave = XInternAtom(display, "XdndLeave", False);
    a.drop = XInternAtom(display, "XdndDrop", False);
    a.finished = XInternAtom(display, "XdndFinished", False);
    a.typeList = XInternAtom(display, "XdndTypeList", False);
    a.actionLink = XInternAtom(display, "XdndActionLink", False);
    a.uriList = XInternAtom(display, "text/uri-list", False);
    for (const char* text : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"})
        a.texts.emplace_back(XInternAtom(display, text, False), text);
    protocol.display = display;
    protocol.wakeType = wakeType;
    // The converter is installed last, once the atoms it compares against are set.
    protocol.previous = XESetWireToEvent(display, ClientMessage, TakeProtocolMessages);
    return true;
}

std::vector<Atom> AnnouncedTypes(const XClientMessageEvent& enter) {
    std::vector<Atom> types;
    // Bit 0 of the second field says the source has more than three types. Otherwise the types are
    // the three fields after it, with None in unused ones.
    if (!(enter.data.l[1] & 1)) {
        for (int i = 2; i < 5; ++i)
            if (enter.data.l[i] != None)
                types.push_back(static_cast<Atom>(enter.data.l[i]));
        return types;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    // The source's list is read up to kMaxTypes 32-bit items, and left empty when the property is
    // missing or not of format 32.
    if (XGetWindowProperty(protocol.display, static_cast<Window>(enter.data.l[0]),
                           protocol.atoms.typeList, 0, kMaxTypes, False, XA_ATOM, &type, &format,
                           &count, &after, &value) == Success &&
        value && format == 32) {
        // Xlib hands format-32 property data back as an array of longs.
        const auto* atoms = reinterpret_cast<const unsigned long*>(value);
        types.assign(atoms, atoms + count);
    }
    if (value)
        XFree(value);
    return types;
}

bool Offers(Atom type) {
    for (Atom offered : drag.types)
        if (offered == type)
            return true;
    return false;
}

// What the drag carries, read from the source once.
void ReadDragData() {
    if (drag.read)
        return;
    drag.read = true;
    SelectionLimits limits;
    limits.maxBytes = kMaxDragBytes;
    std::vector<uint8_t> bytes;
    // A URI list wins when it yields files; otherwise the text types are tried in their order, and
    // the first one read becomes the text.
    if (Offers(protocol.atoms.uriList) &&
        ReadSelection("XdndSelection", "text/uri-list", bytes, limits) == SelectionStatus::Ok) {
        drag.data.Files = FilesOfUriList(std::string(bytes.begin(), bytes.end()), kMaxFiles);
        if (!drag.data.Files.empty())
            return;
    }
    for (const auto& [atom, name] : protocol.atoms.texts) {
        if (!Offers(atom))
            continue;
        if (ReadSelection("XdndSelection", name, bytes, limits) == SelectionStatus::Ok) {
            drag.data.Text = UnicodeString::FromUtf8(std::string(bytes.begin(), bytes.end()));
            return;
        }
    }
}

void Send(Window source, Atom type, long l1, long l2, long l3, long l4, Window our) {
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = protocol.display;
    reply.xclient.window = source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    // Every reply carries our window in its first field.
    reply.xclient.data.l[0] = static_cast<long>(our);
    reply.xclient.data.l[1] = l1;
    reply.xclient.data.l[2] = l2;
    reply.xclient.data.l[3] = l3;
    reply.xclient.data.l[4] = l4;
    XSendEvent(protocol.display, source, False, NoEventMask, &reply);
    XFlush(protocol.display);
}

// Where the root point lies in our X window.
TPoint PointIn(Window xwindow, int rootX, int rootY) {
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(protocol.display, DefaultRootWindow(protocol.display), xwindow, rootX,
                          rootY, &x, &y, &child);
    return TPoint{x, y};
}

void Handle(const XClientMessageEvent& message) {
    const TAtoms& a = protocol.atoms;
    const auto source = static_cast<Window>(message.data.l[0]);
    if (message.message_type == a.enter) {
        // An enter while a drag is under way ends that drag for the program first, then starts
        // over with empty data.
        if (drag.source != None)
            DesktopDragLeave();
        drag = TDrag{};
        drag.source = source;
        drag.types = AnnouncedTypes(message);
        return;
    }
    // Messages from any source other than the current drag's, or with no drag under way, are
    // ignored.
    if (source == None || source != drag.source)
        return;
    if (message.message_type == a.position) {
        ReadDragData();
        // The root position is packed with x in the high 16 bits and y in the low 16: 0x00640032
        // gives (100, 50).
        const int rootX = static_cast<int>((message.data.l[2] >> 16) & 0xFFFF);
        const int rootY = static_cast<int>(message.data.l[2] & 0xFFFF);
        const auto known = protocol.windows.find(message.window);
        const bool taken = DesktopDragOver(known == protocol.windows.end() ? 0 : known->second,
                                           PointIn(message.window, rootX, rootY), drag.data);
        // Bit 1: every move is to be reported, as the object under the pointer may change.
        Send(source, a.status, (taken ? 1 : 0) | 2, 0, 0,
             taken ? static_cast<long>(a.actionLink) : None, message.window);
    } else if (message.message_type == a.leave) {
        DesktopDragLeave();
        drag = TDrag{};
    } else if (message.message_type == a.drop) {
        // The drag is cleared before the source hears whether the drop was taken, with the link
        // action if it was.
        const bool taken = DesktopDragDrop();
        drag = TDrag{};
        Send(source, a.finished, taken ? 1 : 0, taken ? static_cast<long>(a.actionLink) : None, 0,
             0, message.window);
    }
}

} // namespace

void AcceptDesktopDrags(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // For another video driver, or a failed Start, the window is left as it is.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !Start(info.info.x11.display))
        return;
    const Window xwindow = info.info.x11.window;
    const long version = kVersion;
    // XdndAware holds the highest protocol version we speak.
    XChangeProperty(protocol.display, xwindow, protocol.atoms.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    // Only windows in this map have their protocol messages taken away from SDL.
    protocol.windows[xwindow] = SDL_GetWindowID(window);
}

uint32_t DesktopDragEventType() {
    return protocol.wakeType;
}

void PumpDesktopDrags() {
    // A handler that pumps again leaves the rest to this loop, in order.
    static bool pumping = false;
    if (pumping)
        return;
    // The guard clears the flag on every way out of the function.
    struct TPumping {
        TPumping() { pumping = true; }
        ~TPumping() { pumping = false; }
    } guard;
    while (!protocol.pending.empty()) {
        // The message is copied and popped before Handle runs, so messages added meanwhile queue
        // behind it.
        const XClientMessageEvent message = protocol.pending.front();
        protocol.pending.pop_front();
        Handle(message);
    }
}

} // namespace x11
