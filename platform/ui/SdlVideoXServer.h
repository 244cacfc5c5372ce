// The X server of the display DISPLAY names, as the video start asks after it before SDL does.
//
// SDL opens the display and waits for the server's answer without a bound: a server that accepts
// the connection and never answers (one that hangs) would keep the program waiting for ever. So
// the server is greeted first, on a thread of its own, and waited for only until a deadline.
#pragma once

#include <chrono>
#include <memory>

namespace xserver {

// Whether a refused connection is worth trying again: the server is there. A local display
// (":N", "unix:N") has its socket in /tmp/.X11-unix; a remote one cannot be checked and counts as
// there.
bool MayBeThere();

enum class Greeting {
    Answered, // it let the program in
    Refused,  // the connection was refused, closed or turned away
    Silent,   // no answer by the deadline
};

// A connection to the display, opened on a thread of its own and waited for until `deadline`.
// One that was answered stays open until this object goes, so that a server with no other client
// does not reset (as it does when its last client leaves) just as SDL connects. A server still
// silent at the deadline is left to the thread, which closes the connection and ends when the
// server answers, or with the process.
class Greeter {
public:
    explicit Greeter(std::chrono::steady_clock::time_point deadline);
    ~Greeter();
    Greeter(const Greeter&) = delete;
    Greeter& operator=(const Greeter&) = delete;

    Greeting Result() const { return result_; }

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    Greeting result_ = Greeting::Silent;
};

} // namespace xserver
