#include "scene/core/Sg_scene_notice.h"

#include "platform/win/DebugOutput.h"

#include <cstdint>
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

// The notices left out past the first sgNoticesSaid are told apart by a hash of their text, so
// that one raised again is not counted again: this many at most are kept. Past that, each one
// left out counts as it comes.
constexpr size_t kLeftOutKept = 65536;

// What a tool has said on standard error: kept for the program's life, as the summary line is
// written when it ends.
struct TSaidOnStandardError {
    std::string Program;
    std::set<std::string> Said;
    std::unordered_set<size_t> LeftOutSeen;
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

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Two hex digits after a prefix, in the string's own kind of characters.
template <class TString>
void AppendHex(TString& out, const char* prefix, unsigned value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char* p = prefix; *p; ++p)
        out += static_cast<typename TString::value_type>(*p);
    out += static_cast<typename TString::value_type>(kHex[(value >> 4) & 0xF]);
    out += static_cast<typename TString::value_type>(kHex[value & 0xF]);
}

// A control character as a notice shows it: \x1B for those of one byte and DEL, \u0085 for
// the others (a terminal takes either kind raw as a command).
template <class TString>
void AppendEscaped(TString& out, char32_t c) {
    AppendHex(out, c <= 0x7F ? "\\x" : "\\u00", static_cast<unsigned>(c));
}

// The first `characters` characters of the text (a character of two UTF-16 units kept whole),
// control characters escaped and, for a quoted value, each backslash doubled, so that what
// looks like an escape in the value cannot pass for one. `cut` says whether the text goes on.
std::u16string EscapeUtf16(std::u16string_view text, size_t characters, bool backslashes,
                           bool& cut) {
    std::u16string out;
    size_t at = 0;
    for (size_t counted = 0; at < text.size(); ++counted) {
        if (counted == characters) {
            cut = true;
            return out;
        }
        const char16_t c = text[at];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() &&
                          text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
        if (pair) {
            out.append(text.substr(at, 2));
            at += 2;
            continue;
        }
        if (IsControl(c))
            AppendEscaped(out, c);
        else if (c == u'\\' && backslashes)
            out += u"\\\\";
        else
            out += c;
        ++at;
    }
    cut = false;
    return out;
}

// A reason as a notice says it: at most `characters` characters, then "..." when it goes on;
// control characters escaped, and a byte that begins no UTF-8 character shown as \xHH too.
std::string EscapeUtf8(std::string_view text, size_t characters) {
    std::string out;
    size_t at = 0;
    for (size_t counted = 0; at < text.size(); ++counted) {
        if (counted == characters)
            return out + "...";
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(at);
        const size_t length = lead < 0x80                    ? 1
                              : lead >= 0xC2 && lead <= 0xDF ? 2
                              : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        bool whole = length > 0 && at + length <= text.size();
        for (size_t i = 1; whole && i < length; ++i)
            whole = (byte(at + i) & 0xC0) == 0x80;
        if (!whole) {
            AppendHex(out, "\\x", lead);
            ++at;
            continue;
        }
        const char32_t c = length == 1   ? lead
                           : length == 2 ? ((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F)
                                         : 0x100;
        if (IsControl(c))
            AppendEscaped(out, c);
        else
            out.append(text.substr(at, length));
        at += length;
    }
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
    return AnsiString(EscapeUtf8(Text.str(), sgNoticeLineLength));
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
            ++state.LeftOut;
            return;
        }
        WriteLine(state.Program + ": " + reason + "\n");
        state.Said.insert(reason);
    });
}
