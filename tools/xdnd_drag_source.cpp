// xdnd_drag_source: a program that drags files or text over the windows of an X11 display the
// way file managers and editors do (the XDND protocol), step by step as its standard input says,
// for checking what a window does with drags from other programs.
//
//   xdnd_drag_source (--file PATH)... | --text TEXT
//
// Commands, one a line on standard input, each answered by one line on standard output:
//   move X Y  the pointer goes to the screen point (X, Y) and the drag follows it: the window
//             there that takes drags hears of it (a window left behind hears it was left);
//             "status accept ACTION" or "status refuse" is the window's answer, "status none"
//             says no window there takes drags.
//   drop      the drag ends with a drop where it is: "finished accept ACTION" or "finished
//             refuse" is the window's answer, "finished none" when it is over no such window.
//   leave     the drag is called off: "left".
// The drag carries the files as a URI list (text/uri-list) or the text as UTF-8 (UTF8_STRING,
// text/plain;charset=utf-8, text/plain). A window that does not answer within 10 s gives
// "timeout" and the program ends with exit code 1; bad arguments give exit code 2.
#include <xcb/xcb.h>

#include <poll.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kAnswerTimeoutMs = 10000;
constexpr uint32_t kVersion = 5;

struct FreeMalloced {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeMalloced>;

xcb_connection_t* c = nullptr;
xcb_window_t root = XCB_NONE;
xcb_window_t own = XCB_NONE;

xcb_atom_t Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct TAtoms {
    xcb_atom_t aware, proxy, enter, position, status, leave, drop, finished, selection, typeList,
        actionCopy, targets, uriList, utf8String, textUtf8, textPlain;
} a;

std::vector<std::string> files;
std::string text;
bool haveText = false;

std::string UriList() {
    std::string list;
    for (const std::string& path : files) {
        list += "file://";
        for (unsigned char ch : path) {
            if (std::isalnum(ch) || std::strchr("/-_.~", ch)) {
                list += static_cast<char>(ch);
            } else {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", ch);
                list += escaped;
            }
        }
        list += "\r\n";
    }
    return list;
}

std::vector<xcb_atom_t> Offered() {
    if (!files.empty())
        return {a.uriList};
    return {a.utf8String, a.textUtf8, a.textPlain};
}

// Gives the dragged data to whoever asks for it.
void AnswerRequest(const xcb_selection_request_event_t& request) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = XCB_ATOM_NONE;
    const xcb_atom_t property = request.property ? request.property : request.target;
    const std::vector<xcb_atom_t> offered = Offered();
    if (request.target == a.targets) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                            32, static_cast<uint32_t>(offered.size()), offered.data());
        notify.property = property;
    } else {
        for (xcb_atom_t target : offered) {
            if (target != request.target)
                continue;
            const std::string value = files.empty() ? text : UriList();
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                request.target, 8, static_cast<uint32_t>(value.size()),
                                value.data());
            notify.property = property;
        }
    }
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

// The next message of `type` from the window, answering data requests meanwhile; nullptr when
// none comes in time.
Reply<xcb_client_message_event_t> Await(xcb_atom_t type) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            Reply<xcb_generic_event_t> event(e);
            const uint8_t kind = e->response_type & 0x7f;
            if (kind == XCB_SELECTION_REQUEST) {
                AnswerRequest(*reinterpret_cast<xcb_selection_request_event_t*>(e));
            } else if (kind == XCB_CLIENT_MESSAGE &&
                       reinterpret_cast<xcb_client_message_event_t*>(e)->type == type) {
                return Reply<xcb_client_message_event_t>(
                    reinterpret_cast<xcb_client_message_event_t*>(event.release()));
            }
        }
        if (xcb_connection_has_error(c))
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return nullptr;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
}

uint32_t PropertyWindow(xcb_window_t window, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
}

// The topmost window at the root point that takes drags (it names a protocol version).
xcb_window_t AwareWindowAt(int x, int y) {
    xcb_window_t window = root;
    for (int depth = 0; depth < 64; ++depth) {
        if (window != root && PropertyWindow(window, a.aware) != 0)
            return window;
        Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
            c,
            xcb_translate_coordinates(c, root, window, static_cast<int16_t>(x),
                                      static_cast<int16_t>(y)),
            nullptr));
        if (!reply || reply->child == XCB_NONE)
            return XCB_NONE;
        window = reply->child;
    }
    return XCB_NONE;
}

// A message about the drag over `target`, sent to `destination` (the target or its proxy).
void Send(xcb_window_t destination, xcb_window_t target, xcb_atom_t type, uint32_t l1, uint32_t l2,
          uint32_t l3, uint32_t l4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = type;
    message.data.data32[0] = own;
    message.data.data32[1] = l1;
    message.data.data32[2] = l2;
    message.data.data32[3] = l3;
    message.data.data32[4] = l4;
    xcb_send_event(c, 0, destination, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

std::string AtomName(xcb_atom_t atom) {
    if (atom == XCB_ATOM_NONE)
        return "none";
    Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return "?";
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<size_t>(xcb_get_atom_name_name_length(reply.get())));
}

int Usage() {
    std::fprintf(stderr, "usage: xdnd_drag_source (--file PATH)... | --text TEXT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
            files.emplace_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
            text = argv[++i];
            haveText = true;
        } else {
            return Usage();
        }
    }
    if (files.empty() == !haveText)
        return Usage();
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xdnd_drag_source: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screen.rem; ++i)
        xcb_screen_next(&screen);
    root = screen.data->root;
    a = TAtoms{Atom("XdndAware"),     Atom("XdndProxy"),      Atom("XdndEnter"),
               Atom("XdndPosition"),  Atom("XdndStatus"),     Atom("XdndLeave"),
               Atom("XdndDrop"),      Atom("XdndFinished"),   Atom("XdndSelection"),
               Atom("XdndTypeList"),  Atom("XdndActionCopy"), Atom("TARGETS"),
               Atom("text/uri-list"), Atom("UTF8_STRING"),    Atom("text/plain;charset=utf-8"),
               Atom("text/plain")};
    own = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, own, root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, own, a.selection, XCB_CURRENT_TIME);
    const std::vector<xcb_atom_t> offered = Offered();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, a.typeList, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(offered.size()), offered.data());
    xcb_flush(c);

    // The window the drag is over and where the messages for it go (its proxy, if it names one).
    xcb_window_t over = XCB_NONE;
    xcb_window_t sendTo = XCB_NONE;
    std::string line;
    while (std::getline(std::cin, line)) {
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "move %d %d", &x, &y) == 2) {
            xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, static_cast<int16_t>(x),
                             static_cast<int16_t>(y));
            const xcb_window_t target = AwareWindowAt(x, y);
            if (target != over && over != XCB_NONE)
                Send(sendTo, over, a.leave, 0, 0, 0, 0);
            if (target != over && target != XCB_NONE) {
                const uint32_t proxy = PropertyWindow(target, a.proxy);
                sendTo = proxy ? proxy : target;
                const bool many = offered.size() > 3;
                uint32_t types[3] = {0, 0, 0};
                for (size_t i = 0; i < offered.size() && i < 3; ++i)
                    types[i] = offered[i];
                Send(sendTo, target, a.enter, (kVersion << 24) | (many ? 1u : 0u), types[0],
                     types[1], types[2]);
            }
            over = target;
            if (over == XCB_NONE) {
                std::printf("status none\n");
            } else {
                Send(sendTo, over, a.position, 0, (static_cast<uint32_t>(x) << 16) | uint32_t(y),
                     XCB_CURRENT_TIME, a.actionCopy);
                auto status = Await(a.status);
                if (!status) {
                    std::printf("timeout\n");
                    return 1;
                }
                if (status->data.data32[1] & 1)
                    std::printf("status accept %s\n", AtomName(status->data.data32[4]).c_str());
                else
                    std::printf("status refuse\n");
            }
        } else if (line == "drop") {
            if (over == XCB_NONE) {
                std::printf("finished none\n");
            } else {
                Send(sendTo, over, a.drop, 0, XCB_CURRENT_TIME, 0, 0);
                auto finished = Await(a.finished);
                if (!finished) {
                    std::printf("timeout\n");
                    return 1;
                }
                if (finished->data.data32[1] & 1)
                    std::printf("finished accept %s\n", AtomName(finished->data.data32[2]).c_str());
                else
                    std::printf("finished refuse\n");
                over = XCB_NONE;
            }
        } else if (line == "leave") {
            if (over != XCB_NONE)
                Send(sendTo, over, a.leave, 0, 0, 0, 0);
            over = XCB_NONE;
            std::printf("left\n");
        } else {
            std::fprintf(stderr, "xdnd_drag_source: unknown command: %s\n", line.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    xcb_disconnect(c);
    return 0;
}
