// One installer at a time.
//
// Two installers running at once would write the same named progress blocks and the same
// database folders. The first takes a lock for its whole life; a second finds it taken. The lock
// is a file locked with flock in a folder where only this user can put entries: the folder that
// DBI_RUNTIME_DIR names (tests run beside a user's own installer), else the private temporary
// folder "/tmp/dbinstaller-<uid>". That is one place per user whatever else the environment
// holds: a start from a desktop session and one from a terminal without its runtime folder
// meet the same lock. The system lets the lock go when its holder ends, however it ends.
#pragma once

#include <string>

namespace win {

enum class InstanceLock {
    Taken,         // held by this process until it ends
    HeldElsewhere, // another process holds it
    // The lock's folder is missing or cannot be trusted (a link, not a folder, another user's,
    // open to others): nothing guards the run, so it must not start.
    FolderUnusable,
};

// The folder that holds the lock files, with a trailing '/', whether it can be used or not.
std::string InstanceLockFolder();

// Takes the lock `name` and holds it until the process ends. Raises EOSError, with a message
// naming the lock file and the reason, when something stands at its name that is not a plain
// file of this user's (a link, a folder) or the lock cannot be taken for another reason: the
// lock is refused rather than passed over.
InstanceLock TakeInstanceLock(const std::string& name);

} // namespace win
