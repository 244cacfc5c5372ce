/*
 * Probes the X server that DISPLAY names before SDL connects to it. MayBeThere checks a local
 * display's socket. Greeter opens a connection on a detached thread while its constructor waits on
 * a condition variable until the deadline. The thread and the object share one Shared block
 * through a shared_ptr, so the block outlives whichever side finishes first. Under its mutex,
 * whichever of the thread and the destructor comes second closes the connection.
 */
#include "platform/ui/SdlVideoXServer.h"

#include <X11/Xlib.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace xserver {

// What the greeting thread and the greeter share: the one that finishes last closes the
// connection.
struct Greeter::Shared {
    std::mutex guard;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    Display* display = nullptr;
};

bool MayBeThere() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    const std::string name(display);
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = name.substr(0, colon);
    if (!host.empty() && host != "unix")
        return true;
    // The display number runs from after the colon to the screen's dot, if there is one: ":1.0"
    // gives "1", and the socket checked is /tmp/.X11-unix/X1.
    const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
    struct stat info {};
    return !number.empty() && ::stat(("/tmp/.X11-unix/X" + number).c_str(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}

Greeter::Greeter(std::chrono::steady_clock::time_point deadline)
    : shared_(std::make_shared<Shared>()) {
    // Xlib is called from more than one thread from now on.
    static const bool threads = XInitThreads() != 0;
    (void)threads;
    std::thread([shared = shared_] {
        Display* display = XOpenDisplay(nullptr);
        // The lock is taken only after XOpenDisplay returns, so a slow open never holds the mutex
        // the constructor waits on.
        const std::lock_guard<std::mutex> lock(shared->guard);
        shared->finished = true;
        if (shared->abandoned) {
            if (display)
                XCloseDisplay(display);
            return;
        }
        shared->display = display;
        shared->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(shared_->guard);
    // On timeout result_ stays Silent, and any connection that opens later is closed by the thread
    // or by the destructor, whichever comes second.
    if (shared_->done.wait_until(lock, deadline, [this] { return shared_->finished; }))
        result_ = shared_->display ? Greeting::Answered : Greeting::Refused;
}

Greeter::~Greeter() {
    const std::lock_guard<std::mutex> lock(shared_->guard);
    shared_->abandoned = true;
    if (shared_->display)
        XCloseDisplay(shared_->display);
    shared_->display = nullptr;
}

} // namespace xserver
