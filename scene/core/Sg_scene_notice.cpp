#include "scene/core/Sg_scene_notice.h"

#include "platform/win/DebugOutput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

TsgNoticeHandler& CurrentHandler() {
    static auto* handler = new TsgNoticeHandler();
    return *handler;
}

// What a tool has said on standard error: kept for the program's life, as the summary line is
// written when it ends.
struct TSaidOnStandardError {
    std::string Program;
    std::set<std::string> Said;
    uint64_t LeftOut = 0;
    bool SummaryAtExit = false;
};

TSaidOnStandardError& SaidOnStandardError() {
    static auto* said = new TSaidOnStandardError();
    return *said;
}

void WriteLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void SayHowManyWereLeftOut() {
    const TSaidOnStandardError& said = SaidOnStandardError();
    if (said.LeftOut > 0)
        WriteLine(said.Program + ": " + std::to_string(said.LeftOut) +
                  " more notices were left out\n");
}

// The first `characters` characters of the text, and whether it goes on after them.
std::u16string CutUtf16(const std::u16string& text, size_t characters, bool& cut) {
    size_t end = 0;
    for (size_t counted = 0; end < text.size(); ++counted) {
        if (counted == characters) {
            cut = true;
            return text.substr(0, end);
        }
        const bool pair = text[end] >= 0xD800 && text[end] <= 0xDBFF && end + 1 < text.size() &&
                          text[end + 1] >= 0xDC00 && text[end + 1] <= 0xDFFF;
        end += pair ? 2 : 1;
    }
    cut = false;
    return text;
}

AnsiString Quote(const std::u16string& text, size_t characters) {
    bool cut = false;
    AnsiString quoted(UnicodeString(CutUtf16(text, characters, cut)));
    if (cut)
        quoted += "...";
    return quoted;
}

// A reason written by whoever gave the notice, cut to a line of at most `characters` characters
// (UTF-8 sequences kept whole).
std::string CutUtf8(const std::string& text, size_t characters) {
    size_t end = 0;
    for (size_t counted = 0; end < text.size(); ++counted) {
        if (counted == characters)
            return text.substr(0, end) + "...";
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text;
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

AnsiString sgNoticeQuote(const UnicodeString& Text) {
    return Quote(Text.str(), sgNoticeQuoteLength);
}

AnsiString sgNoticeReason(const UnicodeString& Reason, const UnicodeString& Value) {
    const std::u16string& value = Value.str();
    std::u16string reason = Reason.str();
    bool cut = false;
    const std::u16string start = CutUtf16(value, sgNoticeQuoteLength, cut);
    if (cut) {
        const std::u16string quoted = start + u"...";
        for (size_t at = reason.find(value); at != std::u16string::npos;
             at = reason.find(value, at + quoted.size()))
            reason.replace(at, value.size(), quoted);
    }
    return Quote(reason, sgNoticeLineLength);
}

void sgSayNoticesOnStandardError(const char* Program) {
    TSaidOnStandardError& state = SaidOnStandardError();
    state.Program = Program;
    if (!state.SummaryAtExit) {
        state.SummaryAtExit = true;
        std::atexit(SayHowManyWereLeftOut);
    }
    sgSetNoticeHandler([&state](const AnsiString& Reason) {
        // A list of a thousand rows cut alike says so once.
        std::string reason = CutUtf8(Reason.str(), sgNoticeLineLength);
        if (state.Said.contains(reason))
            return;
        if (state.Said.size() >= sgNoticesSaid) {
            ++state.LeftOut;
            return;
        }
        WriteLine(state.Program + ": " + reason + "\n");
        state.Said.insert(std::move(reason));
    });
}
