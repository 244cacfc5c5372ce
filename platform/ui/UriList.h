// The file names of a URI list (text/uri-list: one URI a line, lines starting with "#" are
// comments), as drags from other programs carry them.
#pragma once

#include "platform/rtl/UnicodeString.h"

#include <string>
#include <vector>

// The local paths of the list's "file:" URIs, in order, percent escapes decoded; a URI of
// another scheme or of another host than this one ("", "localhost") is left out, as is a path
// that does not decode to UTF-8. At most `maxFiles` names.
std::vector<UnicodeString> FilesOfUriList(const std::string& list, size_t maxFiles);
