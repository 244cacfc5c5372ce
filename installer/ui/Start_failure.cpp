/*
 * Reports a start that failed before the wizard could run, then ends the process with exit code 3.
 * StartupTexts gives a text lookup that uses GeneralMod's table once the module exists. Until then
 * it uses the user's language section of a table read once from a resource. EnsureMessageWindow
 * creates the shared message window on demand and attaches that lookup. RegistryFailureReason
 * turns the registry layer's sentences into translated ones.
 */
#include "installer/ui/Start_failure.h"

#include "installer/config/General_module.h"
#include "installer/config/Platform_probe.h"
#include "installer/config/Translations.h"
#include "installer/ui/Message_form.h"
#include "installer/ui/Window_classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ProcessExit.h"
#include "platform/win/Resources.h"
#include "platform/win/SystemInfo.h"

#include <cstdio>

namespace {

// The exit code of a start that failed before the wizard could run.
constexpr unsigned kFatalStartExitCode = 3;

// The carried table's section of the user's language, read once.
const TStringList& OwnTable() {
    // A function-local static, so the resource is read and parsed only on the first call.
    static const TStringList table = [] {
        TStringList texts;
        // Starts with one empty entry for every table index, so lookups stay in range even when
        // the resource is missing or a section is incomplete.
        for (int i = 0; i < kTranslationTableSize; ++i)
            texts.Add(UnicodeString());
        try {
            const auto resource = win::FindResource(kTranslationResource);
            if (!resource || resource->empty())
                return texts;
            TStringList lines;
            TCustomMemoryStream stream(resource->data(), static_cast<int64_t>(resource->size()));
            lines.LoadFromStream(stream);
            UnicodeString code = LanguageCodeOfLangId(win::GetUserDefaultLangID());
            // An unsupported user language, or a section that cannot be applied, falls back to
            // "lang1".
            if (!IsSupportedLanguageCode(code))
                code = u"lang1";
            if (!ApplyTranslationSection(lines, code, texts))
                ApplyTranslationSection(lines, u"lang1", texts);
        } catch (const Exception&) {
            // Empty texts then: the reason itself still shows.
        }
        return texts;
    }();
    return table;
}

// "The installer cannot start: reason" in the user's language; the reason alone without a table.
UnicodeString CannotStartSentence(const UnicodeString& reason, const TTextLookup& text) {
    const UnicodeString sentence = text(kCannotStartText);
    // Without a translated sentence, the bare reason is shown.
    return sentence.IsEmpty() ? reason : FormatTranslated(sentence, {reason}).Trim();
}

} // namespace

TTextLookup StartupTexts() {
    return [](int number) {
        // GeneralMod is checked on every call, so the same lookup moves to the module's table as
        // soon as the module exists.
        if (GeneralMod)
            return GetTranslatedText(GeneralMod, number);
        const TStringList& table = OwnTable();
        // An out-of-range number gives an empty text.
        return number >= 0 && number < table.Count() ? table.Strings(number) : UnicodeString();
    };
}

TFormMessage& EnsureMessageWindow() {
    if (!FormMessage) {
        // The classes are registered before construction, since the constructor streams a layout
        // that creates objects of these classes.
        RegisterInstallerWindowClasses();
        FormMessage = new TFormMessage(nullptr);
        FormMessage->Text = StartupTexts();
    }
    return *FormMessage;
}

UnicodeString RegistryFailureReason(const UnicodeString& message, const TTextLookup& text) {
    // The registry layer's sentences, each followed by the value's name in quotes.
    static const struct {
        const char16_t* words;
        int translated;
    } kKnown[] = {{u"Invalid data type for '", kRegistryWrongTypeText},
                  {u"Failed to get data for '", kRegistryUnreadableText}};
    for (const auto& known : kKnown) {
        const UnicodeString words(known.words);
        // Example: "Invalid data type for 'PATH'" is longer than the 23-character prefix, starts
        // with it and ends in a quote. SubString(24, 4) then yields "PATH".
        if (message.Length() <= words.Length() || message.SubString(1, words.Length()) != words ||
            message.SubString(message.Length(), 1) != u"'")
            continue;
        const UnicodeString pattern = text(known.translated);
        // Without a translated pattern, the registry layer's own message is returned.
        if (pattern.IsEmpty())
            return message;
        const UnicodeString name =
            message.SubString(words.Length() + 1, message.Length() - words.Length() - 1);
        return FormatTranslated(pattern, {name});
    }
    return message;
}

void ShowStartFailureAndExit(const UnicodeString& reason) {
    const TTextLookup text = StartupTexts();
    // Info returns once the window is closed, or at once without a display, and only then does the
    // process exit.
    EnsureMessageWindow().Info(CannotStartSentence(reason, text), text(kNoticeTitleText));
    ExitProcess(kFatalStartExitCode);
}

void SayNoDisplayAndExit() {
    const TTextLookup text = StartupTexts();
    UnicodeString reason = text(kNoDisplayText);
    // Covers a carried table that lacks this text.
    if (reason.IsEmpty()) // a carried table without the text still says why
        reason = u"no display could be opened; the installer needs one to show its windows";
    std::fprintf(stderr, "DbInstaller: %s\n", CannotStartSentence(reason, text).ToUtf8().c_str());
    std::fflush(stderr);
    ExitProcess(kFatalStartExitCode);
}
