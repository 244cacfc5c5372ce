// Program entry of the database installer.
//
// Ends with code 3 and a line on standard error in the user's language when there is no display
// to show the windows on: at once when none is named or its server is not there, and after up
// to 10 seconds when the X server of the one named is there but refuses the connection or does
// not answer (the video layer waits that long for it). Then it takes the one-installer lock before
// anything is written (a second installer says so and ends with code 3, having touched nothing) and
// builds the long-lived objects in their fixed order: the configuration module, whose constructor
// runs the whole start-up (platform probe, Setup.ini, registry, command line, interface texts),
// then the two windows; then it runs the message loop. The windows end the process themselves with
// their own exit codes; the loop returning is not the normal way out.
#include "installer/config/General_module.h"
#include "installer/ui/Installer_windows.h"
#include "installer/ui/Start_failure.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/SdlVideo.h"
#include "platform/win/SingleInstance.h"

namespace {

// Named like the progress blocks, which the lock guards.
constexpr const char* kInstallerLockName = "CAD_DbInstall";

void TakeInstallerLock() {
    const win::InstanceLock lock = win::TakeInstanceLock(kInstallerLockName);
    switch (lock) {
    case win::InstanceLock::Taken:
        return;
    case win::InstanceLock::HeldElsewhere:
        ShowStartFailureAndExit(StartupTexts()(kAnotherInstallerText));
    case win::InstanceLock::FolderMissing:
    case win::InstanceLock::FolderUnusable:
        // Never run unguarded: the user learns which folder to look at, and what is wrong with it.
        const UnicodeString folder = UnicodeString::FromUtf8(win::InstanceLockFolder());
        const int reason = lock == win::InstanceLock::FolderMissing ? kMissingLockFolderText
                                                                    : kUntrustedLockFolderText;
        ShowStartFailureAndExit(
            FormatTranslated(StartupTexts()(reason), {ExcludeTrailingPathDelimiter(folder)}));
    }
}

} // namespace

int main() {
    try {
        // Starts the video layer, with the wait above for a display whose server is slow.
        Application->Initialize();
        // Nobody could see or answer the wizard: ending before the lock is taken leaves the
        // next start free (run from a text console, or as another user without access to this
        // display).
        if (DisplayUnavailable())
            SayNoDisplayAndExit();
        TakeInstallerLock();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(GeneralMod);
        CreateInstallerWindows();
        Application->Run();
    } catch (const ERegistryException& error) {
        ShowStartFailureAndExit(RegistryFailureReason(error.Message(), StartupTexts()));
    } catch (const Exception& error) {
        ShowStartFailureAndExit(error.Message());
    } catch (...) {
        // Anything outside the platform's exception family is shown the same way, without text.
        ShowStartFailureAndExit(UnicodeString());
    }
    return 0;
}
