// One installer at a time.
//
// Two installers running at once would write the same named progress blocks and the same
// database folders. The first takes a lock for its whole life; a second finds it taken. The lock
// is a file locked with flock in a folder where only this user can put entries: the folder that
// DBI_RUNTIME_DIR names, else the user's runtime folder ($XDG_RUNTIME_DIR, when it is a folder of
// this user's that no one else may write to), else the private temporary folder
// "/tmp/dbinstaller-<uid>". The system lets the lock go when its holder ends, however it ends.
#pragma once

#include <string>

namespace win {

// The folder that holds the lock files, with a trailing '/'; empty when there is none.
std::string InstanceLockFolder();

// Takes the lock `name` and holds it until the process ends. False only when another process
// holds it. Raises EOSError, with a message naming the lock file and the reason, when something
// stands at its name that is not a plain file of this user's (a link, a folder): the lock is
// refused rather than passed over. When there is no folder for it at all the start goes on
// unguarded rather than refusing the user.
bool TakeInstanceLock(const std::string& name);

} // namespace win
