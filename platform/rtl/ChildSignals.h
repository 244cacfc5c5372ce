// Signal handling a child process starts with.
//
// A program that talks to a display over a socket ignores SIGPIPE, so that a server closing
// the connection gives an error to report instead of a silent end. A program it starts did not
// ask for that: every child starts with SIGPIPE at its default and no signal blocked.
#pragma once

#include <spawn.h>

class TChildSignals {
public:
    TChildSignals();
    ~TChildSignals();
    TChildSignals(const TChildSignals&) = delete;
    TChildSignals& operator=(const TChildSignals&) = delete;

    // The attributes to pass to posix_spawn.
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// Makes a write on a closed socket or pipe fail with EPIPE instead of ending the program.
void IgnoreBrokenPipes();
