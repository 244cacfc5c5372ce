/*
 * Keeps the logically active form in one variable and reads it through the window registry, so a
 * form no longer registered reads as none.
 */
#include "platform/ui/Activation.h"

#include "platform/ui/Forms.h"
#include "platform/ui/SdlEvents.h"
#include "platform/ui/WindowRegistry.h"

#include <SDL.h>

namespace {
TForm* active = nullptr;

TForm* Alive(TForm* form) {
    return form && TWindowRegistry::Contains(form) ? form : nullptr;
}
} // namespace

TForm* LogicalActiveForm() {
    return Alive(active);
}

void ActivateLogically(TForm* form) {
    TForm* previous = Alive(active);
    // The previous form is told only after the new one is stored, so LogicalActiveForm already
    // reports the new one during the deactivation.
    active = form;
    if (previous && previous != form)
        previous->LogicalDeactivate(form);
}

void SetLogicalActiveForm(TForm* form) {
    active = form;
}

void SystemFocusLost(TForm* form) {
    TForm* current = Alive(active);
    // A popup is active while its owner has the system focus; both lose it together.
    if (current && (current == form || current->PopupWindow()))
        ActivateLogically(nullptr);
}

TForm* KeyboardFocusForm() {
    // SDL is asked for the keyboard focus only when its video part is initialised.
    SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
    return window ? FormOfSdlWindow(SDL_GetWindowID(window)) : nullptr;
}
