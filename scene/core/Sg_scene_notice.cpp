#include "scene/core/Sg_scene_notice.h"

#include "platform/rtl/ControlEscapes.h"
#include "platform/win/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

TsgNoticeHandler& CurrentHandler() {
    static auto* handler = new TsgNoticeHandler();
    return *handler;
}

// The notices left out past the first sgNoticesSaid are told apart by a hash of their whole
// text, so that one raised again is not counted again: this many at most are kept. A notice whose
// hash is not kept once they are all taken differs from every one kept, but may be one that came
// before: the closing line then says that more than this many were left out.
constexpr size_t kLeftOutKept = 65536;

// What a tool has said on standard error: kept for the program's life, as the summary line is
// written when it ends.
struct TSaidOnStandardError {
    std::string Program;
    std::set<std::string> Said;
    std::unordered_set<size_t> LeftOutSeen;
    // Whether a notice came whose hash is not kept, all being taken.
    bool MoreLeftOut = false;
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
    if (!said.LeftOutSeen.empty())
        WriteLine(said.Program + ": " + (said.MoreLeftOut ? "more than " : "") +
                  std::to_string(said.LeftOutSeen.size()) + " more notices were left out\n");
}

// The start of the text (a character of two UTF-16 units kept whole), control characters
// escaped and, for a quoted value, each backslash doubled, so that what looks like an escape in
// the value cannot pass for one: its first `characters` characters, an escaped one counted as
// one. Text that is no value (a reason with values quoted in it) keeps its backslashes and is cut
// to `characters` characters as written: an escape it holds or that is made here counts as the
// characters it is written with and is kept whole. `cut` says whether the text goes on.
std::u16string EscapeUtf16(std::u16string_view text, size_t characters, bool backslashes,
                           bool& cut) {
    std::u16string out;
    size_t counted = 0;
    std::u16string escape;
    for (size_t at = 0; at < text.size();) {
        const char16_t c = text[at];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() &&
                          text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
        const size_t held = backslashes ? 0 : EscapeLengthAt(text, at);
        escape.clear();
        if (held > 0)
            escape = text.substr(at, held);
        else if (IsControlCharacter(c))
            AppendControlEscape(escape, c);
        else if (c == u'\\' && backslashes)
            escape = u"\\\\";
        const size_t length = held > 0 ? held : pair ? 2 : 1;
        const size_t width = escape.empty() || backslashes ? 1 : escape.size();
        if (characters - counted < width) {
            cut = true;
            return out;
        }
        counted += width;
        out.append(escape.empty() ? text.substr(at, length) : std::u16string_view(escape));
        at += length;
    }
    cut = false;
    return out;
}

AnsiString QuoteUtf16(std::u16string_view text, size_t characters, bool backslashes) {
    bool cut = false;
    std::u16string quoted = EscapeUtf16(text, characters, backslashes, cut);
    if (cut)
        quoted += u"...";
    return AnsiString(UnicodeString(std::move(quoted)));
}

} // namespace

void sgSetNoticeHandler(TsgNoticeHandler Handler) {
    CurrentHandler() = std::move(Handler);
}

void sgNotice(const AnsiString& Reason) {
    const AnsiString line = sgNoticeLine(Reason);
    if (const TsgNoticeHandler& handler = CurrentHandler())
        handler(line);
    else
        OutputDebugStringA(line.c_str());
}

AnsiString sgNoticeQuote(const UnicodeString& Text) {
    return QuoteUtf16(Text.str(), sgNoticeQuoteLength, true);
}

AnsiString sgNoticeReason(const UnicodeString& Reason, const UnicodeString& Value) {
    const std::u16string& value = Value.str();
    std::u16string reason = Reason.str();
    bool cut = false;
    std::u16string quoted = EscapeUtf16(value, sgNoticeQuoteLength, true, cut);
    if (cut)
        quoted += u"...";
    if (quoted != value)
        for (size_t at = reason.find(value); at != std::u16string::npos;
             at = reason.find(value, at + quoted.size()))
            reason.replace(at, value.size(), quoted);
    // What the reason says besides the value (a value it quotes otherwise) is escaped too; the
    // backslashes of the quote just made stay as they are.
    return QuoteUtf16(reason, sgNoticeLineLength, false);
}

AnsiString sgNoticeLine(const AnsiString& Text) {
    return AnsiString(EscapeControls(Text.str(), sgNoticeLineLength));
}

void sgSayNoticesOnStandardError(const char* Program) {
    TSaidOnStandardError& state = SaidOnStandardError();
    state.Program = Program;
    if (!state.SummaryAtExit) {
        state.SummaryAtExit = true;
        std::atexit(SayHowManyWereLeftOut);
    }
    sgSetNoticeHandler([&state](const AnsiString& Reason) {
        // A list of a thousand rows cut alike says so once; a notice raised again (a scene read
        // twice, a value handed twice) is said, or counted as left out, once.
        const std::string& reason = Reason.str();
        if (state.Said.contains(reason))
            return;
        if (state.Said.size() >= sgNoticesSaid) {
            const size_t hash = std::hash<std::string>{}(reason);
            if (state.LeftOutSeen.contains(hash))
                return;
            if (state.LeftOutSeen.size() < kLeftOutKept)
                state.LeftOutSeen.insert(hash);
            else
                state.MoreLeftOut = true;
            return;
        }
        WriteLine(state.Program + ": " + reason + "\n");
        state.Said.insert(reason);
    });
}
