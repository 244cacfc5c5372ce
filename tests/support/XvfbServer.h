// A private Xvfb display for unit tests that need an X server (the clipboard's pictures). The
// window tests' harness (xvfb_harness.py --serve) starts and configures it, as it does for every
// other window test, and keeps it while this object holds the harness's standard input open: the
// display ends with the object, or with the test process if that dies.
#pragma once

#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class XvfbServer {
public:
    explicit XvfbServer(const char* screen = "64x64x24") {
        const std::string harness = std::string(DBI_SOURCE_DIR) + "/tests/support/xvfb_harness.py";
        const char* python = "/usr/bin/python3";
        int input[2];
        int output[2];
        if (::access(python, X_OK) != 0 || ::access("/usr/bin/Xvfb", X_OK) != 0 ||
            ::pipe2(input, O_CLOEXEC) != 0)
            return;
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::close(input[0]);
            ::close(input[1]);
            return;
        }
        // Everything the child needs is made before the fork: the test process has threads.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execl(python, "python3", harness.c_str(), "--serve", screen,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        keep_ = input[1];
        if (pid_ > 0)
            name_ = ReadName(output[0]);
        ::close(output[0]);
    }
    ~XvfbServer() {
        if (keep_ >= 0)
            ::close(keep_); // the harness ends its display and itself
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when the server could not be started.
    const std::string& Name() const { return name_; }

private:
    // The harness prints the name once the server takes connections.
    static std::string ReadName(int fd) {
        std::string line;
        char c = 0;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 120000) > 0 && ::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line.size() > 1 && line[0] == ':' ? line : std::string();
    }

    pid_t pid_ = -1;
    int keep_ = -1;
    std::string name_;
};

} // namespace testsupport
