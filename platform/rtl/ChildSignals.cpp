/*
 * Sets up posix_spawn attributes that give each child SIGPIPE at its default and an empty signal
 * mask, while this process ignores SIGPIPE.
 */
#include "platform/rtl/ChildSignals.h"

#include <csignal>

TChildSignals::TChildSignals() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    // Without these flags posix_spawn applies neither setting.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

TChildSignals::~TChildSignals() {
    posix_spawnattr_destroy(&attributes_);
}

void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}
