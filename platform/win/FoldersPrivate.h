// The folders only this user can use: the private folders below the user's home folder and in
// the shared temporary folder, and the temporary folder a run makes for itself when the private
// name there is taken. Each is reached without following a link and checked for its owner and
// mode, so that another user can neither take its place first nor be lent one of theirs.
#pragma once

#include "platform/win/FolderHandle.h"

#include <cstdint>
#include <string>

namespace win {

// The native path with one '/' at its end.
std::string WithDelimiter(std::string path);

// The temporary folder of a user whose home folder is `home`: the private folder
// ".cache/dbinstaller" below it, else TempFolderIn(`shared`). Another user can put nothing on
// the way to a folder in the home folder, so only a home folder that cannot hold one (none, not
// the user's, open to others, one where the folder cannot be made) leaves the shared folder.
std::string UserTempFolderIn(const std::string& home, const std::string& shared);
// The name of the private folder in a shared folder: "dbinstaller-<uid>".
std::string PrivateTempFolderName();
// The path of the private folder "dbinstaller-<uid>" below `parent` (no trailing '/'), whatever
// stands there.
std::string PrivateTempFolderPath(const std::string& parent);
// The private folder below `parent`, created with mode 0700; empty when what stands at that name
// cannot be trusted (a link, not a folder, someone else's).
std::string PrivateTempFolderIn(const std::string& parent);
// A temporary folder only this user can use below `parent`: the private folder when it can be
// trusted, else a folder of this run's own with a name nobody could take first
// ("dbinstaller-<uid>-XXXXXX", mode 0700), made once per parent and process. The run holds a lock
// on its own folder for its life; before making one, the folders of that kind whose runs have
// ended (their lock free) are removed with everything in them, and those of runs still going are
// left alone. Empty only when `parent` takes no new folder.
std::string TempFolderIn(const std::string& parent);
// Whether `path` (with or without a trailing '/') is a folder TempFolderIn made for this run's
// own use, which the run is to remove when it ends.
bool IsRunOwnTempFolder(const std::string& path);

// The user's home folder as the password database names it, with a trailing '/'; "" when the
// user has none. Never $HOME: whoever starts the program sets that, and a place that must be the
// same for every run of the user cannot depend on it.
std::string PasswordHomeFolder();
// The folder `relative` ("a/b") below `base` (`base` itself for ""), each folder on the way that
// is missing made with mode 0700, and opened from the one before without ever following a link
// (`base` is followed as given). `base` and each folder on the way must belong to this user or to
// the administrator and be writable by nobody else: not by others, and by its group only when
// that is the user's private group (IsUsersPrivateGroup). `base` may also be a shared folder with
// the sticky bit, such as /tmp, where nobody can move or remove another's entries. The last one
// must be this user's own, and is made private (0700) if it was open to others. Then no other user
// can have put it, or anything on the way to it, there first. An invalid handle with errno set
// otherwise: EPERM for a folder of someone else's or one open to others, ELOOP for a link, ENOTDIR
// for a file. `refused`, when given, receives the path of the folder that could not be used.
FolderHandle OpenPrivateFolder(const std::string& base, const std::string& relative,
                               std::string* refused = nullptr);
// "<path>: <the system's reason>" for a folder OpenPrivateFolder refused with `error`, as the
// trace tells why a place was passed over.
std::string RefusalCause(const std::string& refused, int error);
// Whether `group` is this user's own group with nobody else in it: the user's primary group, no
// other member listed in the group database, and no other user whose primary group it is. Such a
// group may write to the user's folders without letting anyone else in. Asked once per group.
bool IsUsersPrivateGroup(uint32_t group);

} // namespace win
