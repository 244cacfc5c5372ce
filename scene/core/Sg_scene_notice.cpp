#include "scene/core/Sg_scene_notice.h"

#include "platform/win/DebugOutput.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

TsgNoticeHandler& CurrentHandler() {
    static auto* handler = new TsgNoticeHandler();
    return *handler;
}

} // namespace

void sgSetNoticeHandler(TsgNoticeHandler Handler) {
    CurrentHandler() = std::move(Handler);
}

void sgNotice(const AnsiString& Reason) {
    if (const TsgNoticeHandler& handler = CurrentHandler())
        handler(Reason);
    else
        OutputDebugStringA(Reason.c_str());
}

void sgSayNoticesOnStandardError(const char* Program) {
    sgSetNoticeHandler([program = std::string(Program),
                        said = std::set<std::string>()](const AnsiString& Reason) mutable {
        // A list of a thousand rows cut alike says so once.
        if (!said.insert(Reason.str()).second)
            return;
        const std::string line = program + ": " + Reason.str() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    });
}
