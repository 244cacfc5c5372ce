// What the toolkit leaves out of what a scene shows, and why: a control left unstyled, a picture
// that stays empty. A program with somewhere to say it listens (the scene tools print it on
// standard error with their other reasons); otherwise the reason goes to the debug trace.
#pragma once

#include "platform/rtl/UnicodeString.h"

#include <functional>

using TsgNoticeHandler = std::function<void(const AnsiString& Reason)>;

// Every later notice goes to Handler; an empty one gives them back to the debug trace.
void sgSetNoticeHandler(TsgNoticeHandler Handler);
void sgNotice(const AnsiString& Reason);
// Every later notice is written to standard error as "<Program>: <reason>", each reason once.
void sgSayNoticesOnStandardError(const char* Program);
