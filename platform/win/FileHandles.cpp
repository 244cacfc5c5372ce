/*
 * Duplicates file handles, with close-on-exec set on the copy, and closes them.
 */
#include "platform/win/FileHandles.h"

#include <fcntl.h>
#include <unistd.h>

namespace win {

int DuplicateFileHandle(int handle) {
    return ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
}

void CloseFileHandle(int handle) {
    if (handle >= 0)
        ::close(handle);
}

} // namespace win
