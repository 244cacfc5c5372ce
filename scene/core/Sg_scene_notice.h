// What the toolkit leaves out of what a scene shows, and why: a control left unstyled, a picture
// that stays empty. A program with somewhere to say it listens (the scene tools print it on
// standard error with their other reasons); otherwise the reason goes to the debug trace.
#pragma once

#include "platform/rtl/UnicodeString.h"

#include <cstddef>
#include <functional>

using TsgNoticeHandler = std::function<void(const AnsiString& Reason)>;

// Every later notice goes to Handler; an empty one gives them back to the debug trace.
void sgSetNoticeHandler(TsgNoticeHandler Handler);
// The reason reaches the handler as sgNoticeLine makes it: a line that cannot steer a terminal.
void sgNotice(const AnsiString& Reason);
// Every later notice is written to standard error as "<Program>: <reason>", each reason once.
// What is kept and written stays small whatever a scene holds: only the first sgNoticesSaid
// distinct reasons are written (and kept, to say each once), and at the program's end one line
// says how many distinct later notices were left out, each counted once however often it came
// (told apart by a hash of each whole reason, kept for the first 65,536 of them). The line never
// says more than were left out: past those it says "more than 65536".
void sgSayNoticesOnStandardError(const char* Program);

inline constexpr size_t sgNoticeQuoteLength = 40;
inline constexpr size_t sgNoticeLineLength = 1000;
inline constexpr size_t sgNoticesSaid = 100;

// Text as a notice quotes it: its first sgNoticeQuoteLength characters (a character of two
// UTF-16 units kept whole), then "..." when the text goes on, so a notice stays short whatever a
// value holds. Only what is quoted is converted. A control character (below U+0020, U+007F to
// U+009F) is shown escaped, \x1B or \u0085, and a backslash doubled, so that the quote cannot
// steer a terminal and a value's own backslashes cannot pass for an escape.
AnsiString sgNoticeQuote(const UnicodeString& Text);
// A reason given for a value (an exception's message, which may quote the value whole), with
// the value quoted as sgNoticeQuote quotes it, any other control character escaped, and the
// whole cut to sgNoticeLineLength characters, never inside an escape of the quote.
AnsiString sgNoticeReason(const UnicodeString& Reason, const UnicodeString& Value);
// Text said on a line of its own (a notice, a reason a tool gives for refusing a scene): cut to
// sgNoticeLineLength characters with "..." after, control characters escaped as sgNoticeQuote
// escapes them and a byte that begins no UTF-8 character shown as \xHH; backslashes stay. The
// cut splits neither a character nor an escape, those of a quote in the text included.
AnsiString sgNoticeLine(const AnsiString& Text);
