// A start that stops before the wizard can run, shown in the installer's own message window.
//
// The stops are the carried catalogue being empty (or a library that cannot be placed), an
// error raised while the configuration module starts (a registry value of the wrong type),
// another installer running and a lock folder that is missing or cannot be trusted. The system
// message box is not used: on a desktop without its dialog program it shows nothing, and the user
// would see the program end without a word. Without any display the one stop there is goes to
// standard error.
#pragma once

#include "installer/ui/Wizard_texts.h"
#include "platform/rtl/UnicodeString.h"

class TFormMessage;

// Text 319 of the translation table: "The installer cannot start: %s".
constexpr int kCannotStartText = 319;
// Text 320, the reason when another installer runs: "another copy of the installer is already
// running".
constexpr int kAnotherInstallerText = 320;

// Texts 325 and 326: "the registry value %s is of the wrong type" and "the registry value %s
// cannot be read".
constexpr int kRegistryWrongTypeText = 325;
constexpr int kRegistryUnreadableText = 326;
// Text 327, the reason when there is no display: "no display could be opened; the installer
// needs one to show its windows".
constexpr int kNoDisplayText = 327;
// Text 328, the reason when the lock's folder cannot be trusted: "the folder %s cannot be
// trusted: it must be this user's own folder, not a link, and no one else may write to it".
constexpr int kUntrustedLockFolderText = 328;
// Text 329, the reason when the lock's folder is missing: "the folder %s does not exist".
constexpr int kMissingLockFolderText = 329;

// The interface texts in the user's language: the configuration module's table once it exists,
// else the section of the user's language read from the carried table (English when the
// language has none), so that a stop during the module's own start is translated too.
TTextLookup StartupTexts();

// The message window, made now if it does not exist yet (a stop while the wizard is being made
// comes before the window would be).
TFormMessage& EnsureMessageWindow();

// The reason a registry error gives, in the user's language: the registry layer words its
// errors for the log ("Invalid data type for 'PATH'"); the value's name is kept. Any other
// message comes back as it is.
UnicodeString RegistryFailureReason(const UnicodeString& message, const TTextLookup& text);

// Shows the reason of a failed start ("The installer cannot start: reason") in the message
// window and ends the process with exit code 3.
[[noreturn]] void ShowStartFailureAndExit(const UnicodeString& reason);

// The same for a start without a display, where there is no window to show it in: the sentence
// goes to standard error.
[[noreturn]] void SayNoDisplayAndExit();
