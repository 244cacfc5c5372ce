// Folders the installer makes for its own use while it runs: the temporary extraction folder
// with its archive copies and a database's staging folder. When the installer ends itself in the
// middle (a confirmed cancel, a fatal stop) no destructor runs, so they are removed from here;
// nothing else is ever listed, so nothing of the user's can go with them. A database's backup
// folder is not one of them: until its run ends it holds the user's old files, which a run ended
// midway leaves, with its plan, for the next run to put back.
#pragma once

#include <string>

namespace ownfolders {

void Add(const std::string& nativePath);
void Forget(const std::string& nativePath);
// Removes every listed folder with everything in it and empties the list.
void RemoveAll();

} // namespace ownfolders
