// One installer at a time.
//
// Two installers running at once would write the same named progress blocks and the same
// database folders. The first takes a lock for its whole life; a second finds it taken. The lock
// is a file locked with flock beside the named shared-memory blocks (in /dev/shm), so its scope is
// theirs, and the system lets it go when the holder ends, however it ends.
#pragma once

#include <string>

namespace win {

// Takes the lock `name` and holds it until the process ends. False only when another process
// holds it; when no lock file can be made there (no shared-memory folder, something planted at
// the name) the start goes on unguarded rather than refusing the user.
bool TakeInstanceLock(const std::string& name);

} // namespace win
