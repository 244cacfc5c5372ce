// Program entry of the database installer.
//
// Takes the one-installer lock before anything is written (a second installer says so and ends
// with code 3, having touched nothing), then builds the long-lived objects in their fixed order:
// the configuration module (whose
// constructor runs the whole start-up: platform probe, Setup.ini, registry, command line,
// interface texts), then the two windows, then runs the message loop. The windows end the
// process themselves with their own exit codes; the loop returning is not the normal way out.
#include "installer/config/General_module.h"
#include "installer/ui/Installer_windows.h"
#include "installer/ui/Start_failure.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProcessExit.h"
#include "platform/ui/SdlVideo.h"
#include "platform/win/SingleInstance.h"

#include <cstdio>

namespace {

// Named like the progress blocks, which the lock guards.
constexpr const char* kInstallerLockName = "CAD_DbInstall";
constexpr unsigned kFatalStartExitCode = 3;

} // namespace

int main() {
    try {
        Application->Initialize();
        // Nobody could see or answer the wizard: ending before the lock is taken leaves the
        // next start free (run as another user without access to this display, for one).
        if (DisplayUnavailable()) {
            std::fprintf(stderr, "DbInstaller: no display could be opened; the installer needs "
                                 "one to show its windows\n");
            std::fflush(stderr);
            ExitProcess(kFatalStartExitCode);
        }
        if (!win::TakeInstanceLock(kInstallerLockName))
            ShowStartFailureAndExit(StartupTexts()(kAnotherInstallerText));
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(GeneralMod);
        if (!CreateInstallerWindows())
            return 0;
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
