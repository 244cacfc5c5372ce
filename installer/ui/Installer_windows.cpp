#include "installer/ui/Installer_windows.h"

#include "installer/engine/Dodbinstallishthings.h"
#include "installer/ui/Maindbinstall_form.h"
#include "installer/ui/Message_form.h"
#include "installer/ui/Start_failure.h"
#include "installer/ui/Window_classes.h"
#include "platform/ui/Application.h"

void CreateInstallerWindows() {
    RegisterInstallerWindowClasses();
    // The engine's questions and notices go through the message window, which is made as soon
    // as one is needed: a stop while the wizard is being made (an empty catalogue) shows there
    // too, translated, instead of in the system's message box.
    SetEngineMessageWindow(
        {[](const UnicodeString& question, const UnicodeString& caption, bool focusYes) {
             TFormMessage& window = EnsureMessageWindow();
             window.Ask(question, caption, focusYes);
             return window.Answer;
         },
         [](const UnicodeString& text, const UnicodeString& caption) {
             EnsureMessageWindow().Info(text, caption);
         }});
    Application->CreateForm(FormMainDbInstall);
    if (!FormMessage)
        Application->CreateForm(FormMessage);
    FormMainDbInstall->CopyImagesToMessageForm();
}
