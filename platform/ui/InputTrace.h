// A trace of the input the program reads and of where it sends the keyboard, for whoever drives
// its windows from outside (the window tests): one line per press, release, key and focus event
// read, on standard error, only while DBI_TRACE_INPUT is set. A test that waits in vain for a
// window to take the keyboard shows what the program read last and which window it took for
// the keyboard's.
#pragma once

#include <string>

// Whether the trace is on (read once).
bool InputTraced();

// Writes "[input] " and the text as one line on standard error, when the trace is on.
void TraceInput(const std::string& text);
