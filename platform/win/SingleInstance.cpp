#include "platform/win/SingleInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace win {

bool TakeInstanceLock(const std::string& name) {
    const std::string path = "/dev/shm/" + name + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true; // held, through the descriptor left open, until the process ends
    const int error = errno;
    ::close(fd);
    return error != EWOULDBLOCK;
}

} // namespace win
