// Open files held by their handle numbers, as the streams and the time setters take them.
#pragma once

namespace win {

// A second handle on the open file `handle`, closed apart from it (the file stays open until
// both are); -1 with errno set.
int DuplicateFileHandle(int handle);
// Closes `handle`; a negative one is left alone.
void CloseFileHandle(int handle);

} // namespace win
