// What the installation log says of the earlier files of a database folder once a run's steps
// were undone: all back, or which are not and the folder that keeps them, with what becomes of
// that folder. The lines are built from what the undo reports, never assumed.
#pragma once

#include "installer/engine/Database_staging.h"
#include "installer/engine/Install_failure.h"
#include "platform/rtl/UnicodeString.h"

#include <vector>

// The kept folder of `database`, as the undo reported it: of this run's failed commit, or of an
// ended run's backup met at the start.
TKeptFolder KeptFolderOf(const UnicodeString& database, const TDatabaseStaging::TKept& kept);

// The files named one after another: the first few, then how many more there are.
UnicodeString KeptFilesText(const std::vector<UnicodeString>& files);

// The log line of a commit that failed at `path` for `reason`: the earlier files are back, or
// (with `kept`) which are not and where they are. With `atItsEnd` the files were all in place
// and `path` is the commit's record, which could not be cleared away.
UnicodeString CommitFailureLine(const UnicodeString& path, const UnicodeString& reason,
                                const TKeptFolder* kept, bool atItsEnd = false);

// The log line of an ended run that a start undid: to its end with nothing kept (no folder), or
// with its backup kept (the files it holds named, or none but its record).
UnicodeString EndedRunLine(const TKeptFolder& kept);
