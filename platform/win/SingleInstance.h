// One installer at a time.
//
// Two installers running at once would write the same named progress blocks and the same
// database folders. The first takes a lock for its whole life; a second finds it taken. The lock
// is a file locked with flock in a folder where only this user can put entries: the folder that
// DBI_RUNTIME_DIR names (tests run beside a user's own installer), else the private folder
// ".local/state/dbinstaller" in the home folder the password database names, and only when no
// such folder can be had there (no home folder, one that is not the user's or is open to others,
// one where nothing can be made) the private temporary folder "/tmp/dbinstaller-<uid>", which the
// trace (DBI_TRACE) then names with the folder that was passed over and why. A folder on the way
// that only the user's own group may write to, a group with nobody else in it, is not open to
// others (a session with umask 002 makes such folders). That is
// one place per user whatever the environment holds ($HOME, XDG_RUNTIME_DIR, TMPDIR): a start from
// a desktop session and one from a terminal meet the same lock, and no other user can take the
// place first. The system lets the lock go when its holder ends, however it ends.
#pragma once

#include <string>

namespace win {

enum class InstanceLock {
    Taken,         // held by this process until it ends
    HeldElsewhere, // another process holds it
    // The lock's folder does not exist (a folder DBI_RUNTIME_DIR names that is missing).
    FolderMissing,
    // The lock's folder cannot be trusted (a link, not a folder, another user's, open to
    // others): nothing guards the run, so it must not start.
    FolderUnusable,
};

// The folder that holds the lock files, with a trailing '/', whether it can be used or not.
std::string InstanceLockFolder();
// The folder of the lock when no folder is named, for a user whose home folder is `home` and
// with `shared` in place of "/tmp": the private folder below `home` when it can be had (it is
// made then), else the private folder "dbinstaller-<uid>" in `shared`, whatever stands there.
std::string UserLockFolderIn(const std::string& home, const std::string& shared);

// Takes the lock `name` and holds it until the process ends. Raises EOSError, with a message
// naming the file or folder and the reason, when something stands at the lock's name that is
// not a plain file of this user's (a link, a folder), when a folder DBI_RUNTIME_DIR names cannot
// be opened for another reason than being missing, or when the lock cannot be taken for another
// reason (a file system whose locks fail, ENOLCK, cannot tell a second installer from none): the
// lock is refused rather than passed over.
InstanceLock TakeInstanceLock(const std::string& name);
// Takes the lock `name` as TakeInstanceLock does when no folder is named, for a user whose home
// folder is `home` and with `shared` in place of "/tmp".
InstanceLock TakeUserInstanceLockIn(const std::string& home, const std::string& shared,
                                    const std::string& name);

} // namespace win
