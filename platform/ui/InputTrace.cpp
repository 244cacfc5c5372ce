#include "platform/ui/InputTrace.h"

#include "platform/win/Environment.h"

#include <cstdio>

bool InputTraced() {
    static const bool on = win::env::IsOn(win::env::kTraceInput);
    return on;
}

void TraceInput(const std::string& text) {
    if (!InputTraced())
        return;
    // One write per line, so that the lines of the tool's other output do not cut into it.
    const std::string line = "[input] " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
