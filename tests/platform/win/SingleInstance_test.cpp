// One installer at a time: a lock another process holds is refused, and it is free again once
// that process has ended, however it ended.
#include "platform/win/SingleInstance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A lock name of this test run alone, so a running installer is never in the way.
std::string TestLockName() {
    return "dbi-single-instance-test-" + std::to_string(::getpid());
}

TEST(SingleInstance, ALockHeldElsewhereIsRefusedUntilItsHolderEnds) {
    const std::string name = TestLockName();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const char answer = win::TakeInstanceLock(name) ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(win::TakeInstanceLock(name));
    // Killed, as an installer may be: the lock goes with it.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(win::TakeInstanceLock(name));
    ::close(ready[0]);
    ::close(ready[1]);
    ::unlink(("/dev/shm/" + name + ".lock").c_str());
}

} // namespace
