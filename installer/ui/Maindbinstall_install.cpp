// The installation page and the window's timers: the running-program check of the welcome
// page, the free-space text and the slide show, the progress bar's colours, and the engine
// calls of the installation with their results.
#include "installer/ui/Maindbinstall_form.h"

#include "installer/config/General_module.h"
#include "installer/engine/Dodbinstallishthings.h"
#include "installer/ui/Failure_notice.h"
#include "installer/ui/Install_page.h"
#include "installer/ui/Kept_folders_notice.h"
#include "installer/ui/Message_form.h"
#include "installer/ui/Wizard_texts.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_progressbar.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_text.h"

namespace {

constexpr uint32_t kFootWarningColour = 0xFFC04040;
constexpr uint32_t kFootQuietColour = 0xFF000000;
constexpr int kCloseCadProgramText = 223;
// The final page's picture when folders were kept: near the top of the page, and smaller.
constexpr float kKeptFoldersPictureTop = 12;
constexpr float kKeptFoldersPictureHeight = 64;

} // namespace

// Runs from TimerCheckRunningStuff and, with a null sender, from CheckRunningProgram. While the
// engine reports the program running, the foot text is shown, bold and in the warning colour, and
// Next is disabled. When the program stops, the text hides again and Next comes back.
void TFormMainDbInstall::TimerCheckRunningStuffTimer(TObject*) {
    const bool running = engine_->IsCadProgramRunning();
    if (TextWelcomeFoot02) {
        TextWelcomeFoot02->SetVisible(running);
        TextWelcomeFoot02->Fill()->SetSolidColor(running ? kFootWarningColour : kFootQuietColour);
        TextWelcomeFoot02->Font()->SetStyle(running ? sgFontBold : sgFontRegular);
    }
    SetButtonEnabled(TWizardButton::Next, !running);
    // Pumps pending messages so that the changed text and button are drawn at once, also when this
    // runs outside the timer.
    if (Application)
        Application->ProcessMessages();
}

void TFormMainDbInstall::CheckRunningProgram() {
    TimerCheckRunningStuffTimer(nullptr);
}

// Returns true, after an information message, when the step has to stop because the program runs.
// It returns false, without a message, so the caller can go on.
bool TFormMainDbInstall::RefuseWhileCadProgramRuns() {
    if (!engine_->IsCadProgramRunning())
        return false;
    if (FormMessage)
        FormMessage->Info(Text(kCloseCadProgramText), Text(kNoticeTitleText));
    return true;
}

// The drive comes from the chosen target's folder and is upper-cased. For example "c:\Prog\X\"
// gives "C:". The free space for that drive is read through the engine's file operations and
// turned into the page's text.
void TFormMainDbInstall::TimerDiskSpaceInfoTimer(TObject*) {
    const UnicodeString drive = ExtractFileDrive(GetChosenTarget().folder).UpperCase();
    const int64_t free = engine_->FileOps().GetDiskFree(drive);
    if (TextInstallDiskSpaceInfo)
        TextInstallDiskSpaceInfo->SetText(FreeSpaceText(
            drive, FormatMegabytes(free), [this](int number) { return Text(number); }));
}

void TFormMainDbInstall::UpdateFreeSpace() {
    TimerDiskSpaceInfoTimer(nullptr);
}

// A non-null sender means the timer fired. That fact is passed to NextSlideIndex, so it can tell a
// tick from the plain redraw that ShowCurrentSlide asks for with a null sender.
void TFormMainDbInstall::ImageMainTimerTimer(TObject* Sender) {
    const int count = static_cast<int>(slides_.size());
    slideIndex_ = NextSlideIndex(slideIndex_, count, Sender != nullptr);
    // With no slides, count is 0 and any index fails here, so the picture is left as it is.
    if (slideIndex_ < 0 || slideIndex_ >= count)
        return;
    // Copies the chosen slide's bitmap into the single visible installation picture.
    if (ImageInstallation && slides_[static_cast<size_t>(slideIndex_)])
        ImageInstallation->SetBitmap(slides_[static_cast<size_t>(slideIndex_)]->Bitmap());
    if (Application)
        Application->ProcessMessages();
}

void TFormMainDbInstall::ShowCurrentSlide() {
    ImageMainTimerTimer(nullptr);
}

// Looks up the progress bar's style parts "hindicator" and "rectopac" by name. Each part is
// recoloured only if it is found and is a rectangle; otherwise it stays as the style draws it.
void TFormMainDbInstall::ColourProgressBar() {
    if (!ProgressBarInstallMainProcess)
        return;
    if (auto* indicator = dynamic_cast<TsgRectangle*>(
            ProgressBarInstallMainProcess->FindResource(u"hindicator"))) {
        indicator->Fill()->SetStyle(sgBrushSolid);
        indicator->Fill()->SetSolidColor(indicatorColour_);
    }
    if (auto* highlight =
            dynamic_cast<TsgRectangle*>(ProgressBarInstallMainProcess->FindResource(u"rectopac"))) {
        TsgGradient* gradient = highlight->Fill()->Gradient();
        // Only the gradient's second point takes highlightColour_. With fewer than two points
        // nothing changes, and Change() makes the gradient use the new colour.
        if (gradient->Points()->Count() > 1) {
            gradient->Points()->Points(1)->SetIntColor(highlightColour_);
            gradient->Change();
        }
    }
}

bool TFormMainDbInstall::IsTargetVersionNew(const UnicodeString& folder) {
    return engine_->IsTargetVersionNew(folder);
}

bool TFormMainDbInstall::IsTargetVersionLegacy(const UnicodeString& folder) {
    return engine_->IsTargetVersionLegacy(folder);
}

void TFormMainDbInstall::UseDbMaterialsFolder() {
    // Does nothing without the configuration module; otherwise it passes the module's own
    // materials folder word back to it.
    if (GeneralMod)
        GeneralMod->UseDbMaterialsFolder(GeneralMod->materialsFolderWord);
}

bool TFormMainDbInstall::ExtractArchives() {
    // The engine drives both progress bars and the sub-activity text while it extracts.
    return engine_->ExtractArchives(ProgressBarInstallMainProcess, ProgressBarInstallSubProcess,
                                    TextInstallSubActivity);
}

bool TFormMainDbInstall::InstallDatabases(const UnicodeString& folder, bool legacy) {
    return engine_->InstallDatabases(folder, ProgressBarInstallMainProcess,
                                     ProgressBarInstallSubProcess, TextInstallSubActivity, legacy);
}

bool TFormMainDbInstall::RunCompatibilityPass(const UnicodeString& folder) {
    return engine_->RunCompatibilityPass(folder);
}

void TFormMainDbInstall::ReportFailure(TInstallStep step) {
    // The configuration's installation log, not the file operations' one: that is where the
    // engine writes why a database could not be installed.
    UnicodeString lastLogLine;
    // The last line is read at Count() - 1, so an empty or missing log leaves lastLogLine empty.
    if (GeneralMod && GeneralMod->installLog && GeneralMod->installLog->Count() > 0)
        lastLogLine = GeneralMod->installLog->Strings(GeneralMod->installLog->Count() - 1);
    // The report comes in its extraction form only when the failing step is Extract. It combines
    // the engine's last failure, the last log line and the folders the engine kept.
    const UnicodeString report = BuildFailureReport(
        step == TInstallStep::Extract, engine_->LastFailure(), lastLogLine,
        [this](int number) { return Text(number); }, engine_->KeptFolders());
    if (FormMessage)
        FormMessage->Info(report, Text(kNoticeTitleText));
}

void TFormMainDbInstall::TellKeptFolders() {
    ShowKeptFolders(engine_->KeptFolders());
}

void TFormMainDbInstall::ShowKeptFolders(const std::vector<TKeptFolder>& kept) {
    // The notice is empty when no folder was kept. In that case the scroll box and the text are
    // hidden, and the picture keeps its size.
    const UnicodeString notice =
        KeptFoldersNotice(kept, [this](int number) { return Text(number); });
    if (!TextFinalKept || !ScrollBoxFinalKept)
        return;
    const bool shown = !notice.IsEmpty();
    // The picture above gives its room to the folders, which are what the page has to say
    // beyond its message; what still does not fit is scrolled to, never drawn over the links
    // below.
    if (shown && FinalImage) {
        // The picture is only made smaller here; it is never restored, so a later call with no
        // folders leaves it small.
        FinalImage->Padding()->SetTop(kKeptFoldersPictureTop);
        FinalImage->SetHeight(kKeptFoldersPictureHeight);
    }
    ScrollBoxFinalKept->SetVisible(shown);
    TextFinalKept->SetVisible(shown);
    TextFinalKept->SetText(notice);
}
