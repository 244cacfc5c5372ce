/*
 * Asks the user a question whose buttons and icon come from the flag bits, through SDL's message
 * box. When headless, or when no box can be shown, it writes the message to standard error instead
 * and returns the answer an unattended run gives. ChoicesOf sets the buttons and their order, and
 * SdlIconOf picks the icon. HeadlessMessageBoxAnswer chooses the unattended answer, and MessageBox
 * binds the Escape key to that same answer, so pressing Escape and running unattended end alike.
 */
#include "platform/ui/MessageBox.h"

#include "platform/rtl/ControlEscapes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SdlVideo.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
struct Choice {
    int id;
    const char* label;
};

std::vector<Choice> ChoicesOf(unsigned flags) {
    // The low four bits choose the button set. Any value not listed gives a single OK button, so
    // the list is never empty.
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

Uint32 SdlIconOf(unsigned flags) {
    // Bits 0xF0 choose the icon. Every icon other than stop and warning is shown as information.
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}
// The message on standard error, where no box can show it. Its text may name what came from a
// file or an archive: control characters are shown escaped, the message's own lines kept.
void SayOnTerminal(const std::string& title, const std::string& body) {
    const std::string line =
        EscapeControls(title) + ": " + EscapeControls(body, std::string_view::npos, true) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
} // namespace

int HeadlessMessageBoxAnswer(unsigned flags) {
    std::vector<Choice> choices = ChoicesOf(flags);
    // Refusals are tried in a fixed order, and the first one offered wins. Yes/No/Cancel gives
    // IDCANCEL, Yes/No gives IDNO and Abort/Retry/Ignore gives IDABORT. A lone OK falls through to
    // front(), which is safe because ChoicesOf never returns an empty list.
    for (int refusal : {IDCANCEL, IDNO, IDABORT}) {
        for (const Choice& c : choices) {
            if (c.id == refusal)
                return refusal;
        }
    }
    return choices.front().id;
}

int MessageBox(HWND owner, const UnicodeString& text, const UnicodeString& caption,
               unsigned flags) {
    std::string title = caption.ToUtf8();
    std::string body = text.ToUtf8();
    if (IsHeadless()) {
        // Standard output is flushed first, so anything printed earlier appears before the
        // message.
        std::fflush(stdout);
        SayOnTerminal(title, body);
        return HeadlessMessageBoxAnswer(flags);
    }
    std::vector<Choice> choices = ChoicesOf(flags);
    std::vector<SDL_MessageBoxButtonData> buttons;
    // MB_DEFBUTTON2 moves the Return default to the second button, but only when there is one. A
    // lone OK button keeps index 0.
    size_t defaultIndex = (flags & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    for (size_t i = 0; i < choices.size(); ++i) {
        Uint32 buttonFlags = 0;
        if (i == defaultIndex)
            buttonFlags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // With a single button Escape is left unbound, so Escape maps only to a real refusal.
        if (choices[i].id == HeadlessMessageBoxAnswer(flags) && choices.size() > 1)
            buttonFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({buttonFlags, choices[i].id, choices[i].label});
    }
    // The box is parented to the window of the owner's form. It stays unparented when there is no
    // owner or no form.
    SDL_Window* parent = nullptr;
    if (owner) {
        if (TForm* form = owner->ParentForm())
            parent = form->PlatformWindow();
    }
    SDL_MessageBoxData data{};
    data.flags = SdlIconOf(flags);
    data.window = parent;
    data.title = title.c_str();
    data.message = body.c_str();
    // The button array and the title and body strings are pointed to, not copied into data. They
    // must live until SDL_ShowMessageBox returns.
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed <= 0) {
        // No box could be shown (or it was closed without a button): tell the terminal and
        // answer as an unattended run would.
        SayOnTerminal(title, body);
        return HeadlessMessageBoxAnswer(flags);
    }
    return pressed;
}
