#include "installer/ui/Wizard_flow.h"

#include "installer/ui/Target_choice.h"
#include "installer/ui/Wizard_states.h"
#include "platform/win/DebugOutput.h"

#include <string>

namespace {

constexpr int kNextText = 23;
constexpr int kWizardCancelText = 22;
constexpr int kBackText = 24;
constexpr int kInstallText = 226;
constexpr int kFinishText = 25;

// One line per state entered, for whoever follows the wizard from outside (DBI_TRACE).
void TraceState(int state) {
    const std::string line = "wizard: state " + std::to_string(state);
    OutputDebugStringA(line.c_str());
}

} // namespace

void TWizardFlow::Show(int state) {
    page_ = state;
    host_.ShowPage(state);
}

void TWizardFlow::ShowWelcome() {
    // The running-program check lets the messages waiting meanwhile through: a click that came
    // with the page must find it whole (shown, without Back, its timer running), or Next would
    // act on the page being left and this page would then be put back over the new state.
    Show(kStateWelcome);
    host_.SetButtonVisible(TWizardButton::Back, false);
    host_.SetTimer(TWizardTimer::RunningCheck, true);
    host_.CheckRunningProgram();
}

void TWizardFlow::Captions(int next, bool back) {
    host_.SetCaption(TWizardButton::Next, host_.Text(next));
    host_.SetCaption(TWizardButton::Cancel, host_.Text(kWizardCancelText));
    if (back)
        host_.SetCaption(TWizardButton::Back, host_.Text(kBackText));
}

void TWizardFlow::SetState(int state) {
    state_ = state;
    TraceState(state);
    switch (state) {
    case kStateWelcome:
        Captions(kNextText, true);
        ShowWelcome();
        break;
    case kStateLicense:
        host_.SetButtonEnabled(TWizardButton::Next, false);
        Captions(kNextText, false);
        Show(kStateLicense);
        host_.SetButtonVisible(TWizardButton::Back, true);
        break;
    case kStateChoosePath:
        host_.SetTimer(TWizardTimer::RunningCheck, false);
        host_.RefreshProgramTreeCheck();
        Captions(kInstallText, false);
        Show(kStateChoosePath);
        host_.ColourProgressBar();
        host_.SetButtonVisible(TWizardButton::Back, true);
        break;
    case kStateVerifyPath:
        host_.SetBrowseEnabled(false);
        if (host_.CheckExistingDatabases()) {
            SetState(GetNextWizardState(kStateVerifyPath));
            return;
        }
        Show(kStateVerifyPath);
        Captions(kInstallText, false);
        break;
    case kStateInstallDbs:
        Install();
        break;
    case kStateFinal:
        host_.SetButtonVisible(TWizardButton::Back, false);
        host_.SetTimer(TWizardTimer::Slides, false);
        Show(kStateFinal);
        host_.TellKeptFolders();
        host_.SetButtonVisible(TWizardButton::Next, true);
        host_.SetCaption(TWizardButton::Next, host_.Text(kFinishText));
        host_.SetButtonVisible(TWizardButton::Cancel, false);
        break;
    default:
        break;
    }
}

void TWizardFlow::Install() {
    host_.SetButtonVisible(TWizardButton::Back, false);
    // The page comes first: the slide pumps messages and the version tests and the free space
    // read the disk, and until then the user would see the target page without its Back.
    Show(kStateInstallDbs);
    host_.SetButtonVisible(TWizardButton::Next, false);
    host_.SetCaption(TWizardButton::Cancel, host_.Text(kWizardCancelText));
    host_.ShowCurrentSlide();
    host_.SetTimer(TWizardTimer::Slides, true);
    // The page is read once: every step installs into the same folder.
    const UnicodeString folder = host_.GetChosenTarget().folder;
    bool legacy = false;
    if (host_.IsTargetVersionNew(folder))
        host_.UseDbMaterialsFolder();
    else
        legacy = host_.IsTargetVersionLegacy(folder);
    host_.UpdateFreeSpace();
    host_.SetTimer(TWizardTimer::DiskSpace, true);

    // A failed step stops here: what was copied so far stays, and the user learns what failed
    // instead of being told that the installation succeeded.
    bool ok = host_.ExtractArchives();
    const TInstallStep failedStep = ok ? TInstallStep::Install : TInstallStep::Extract;
    if (ok)
        ok = host_.InstallDatabases(folder, legacy);
    host_.SetTimer(TWizardTimer::DiskSpace, false);
    // Drawings left for a newer program than the target are no finished installation either.
    if (ok)
        ok = host_.RunCompatibilityPass(folder);
    if (!ok) {
        host_.SetTimer(TWizardTimer::Slides, false);
        host_.ReportFailure(failedStep);
        host_.Exit(kExitFailed);
        return;
    }
    SetState(GetNextWizardState(kStateInstallDbs));
}

void TWizardFlow::StepBack() {
    state_ = GetPrevWizardState(state_);
    if (state_ != kStateVerifyPath)
        TraceState(state_);
    switch (state_) {
    case kStateWelcome:
        Captions(kNextText, false);
        host_.SetButtonEnabled(TWizardButton::Next, true);
        // The CAD program may have been started since the page was left.
        ShowWelcome();
        break;
    case kStateLicense:
        host_.SetButtonVisible(TWizardButton::Back, true);
        Captions(kNextText, false);
        Show(kStateLicense);
        break;
    case kStateChoosePath:
        host_.SetButtonVisible(TWizardButton::Back, true);
        host_.SetTimer(TWizardTimer::RunningCheck, false);
        host_.RefreshProgramTreeCheck();
        Captions(kInstallText, false);
        Show(kStateChoosePath);
        break;
    case kStateVerifyPath:
        SetState(kStateVerifyPath);
        break;
    default:
        break;
    }
}

void TWizardFlow::NextClicked() {
    if (page_ == kStateChoosePath) {
        // Nothing is installed under a running CAD program, whenever it was started.
        if (host_.RefuseWhileCadProgramRuns())
            return;
        // No installation into nothing: the folder must be named and must exist.
        const UnicodeString folder = host_.GetChosenTarget().folder;
        if (!IsInstallableFolder(folder)) {
            host_.RefuseTarget(folder);
            return;
        }
        if (!host_.CheckExistingDatabases() && !host_.AskOverwrite())
            return;
    }
    if (page_ == kStateFinal) {
        host_.CloseWindow();
        return;
    }
    SetState(GetNextWizardState(state_));
}

bool TWizardFlow::CloseQuery() {
    if (page_ == kStateFinal) {
        host_.Exit(kExitFinished);
        return false;
    }
    host_.ConfirmCancel();
    return false;
}
