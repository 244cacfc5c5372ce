// The wizard's road through its states, recorded through a host that notes every call: the
// order of what each state does, Next, Back, closing, the overwrite question, a refused folder
// and an installation step that fails.
#include "installer/ui/Wizard_flow.h"
#include "installer/ui/Wizard_states.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Maps a button to the word the log uses for it; any button that is neither Next nor Back is
// logged as "Cancel".
const char* Name(TWizardButton b) {
    return b == TWizardButton::Next ? "Next" : b == TWizardButton::Back ? "Back" : "Cancel";
}
// Maps a timer to its log word; any timer that is neither RunningCheck nor DiskSpace is logged as
// "slides".
const char* Name(TWizardTimer t) {
    return t == TWizardTimer::RunningCheck ? "check"
           : t == TWizardTimer::DiskSpace  ? "disk"
                                           : "slides";
}

// A host that turns each call the flow makes into one short line of log, so a test can compare the
// exact order of what a state does. Its public fields preset the answers to the flow's questions.
// The defaults give the happy road: nothing is present, extraction, installation and the
// compatibility pass succeed, and no CAD program runs.
class RecordingHost : public TWizardHost {
public:
    std::vector<std::string> log;
    UnicodeString folder;
    bool nothingPresent = true;
    bool overwriteAnswer = false;
    bool versionNew = false;
    bool extractOk = true;
    bool installOk = true;
    bool compatOk = true;
    bool cadRunning = false;
    // Stays -1 until Exit is called, so a test can tell that the flow never ended the program.
    int exitCode = -1;
    // Holds one action for the next running check only; it stands in for a click that is handled
    // while the check lets waiting messages through.
    std::function<void()> duringCheck;

    void Note(const std::string& line) { log.push_back(line); }
    bool Saw(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    // Answers the text number itself, so a caption logged as "Next=23" shows which text number the
    // flow chose for that button.
    UnicodeString Text(int number) override { return UnicodeString(std::to_string(number)); }
    void SetCaption(TWizardButton b, const UnicodeString& c) override {
        Note(std::string(Name(b)) + "=" + c.ToUtf8());
    }
    void SetButtonVisible(TWizardButton b, bool v) override {
        Note(std::string(v ? "show " : "hide ") + Name(b));
    }
    void SetButtonEnabled(TWizardButton b, bool e) override {
        Note(std::string(e ? "enable " : "disable ") + Name(b));
    }
    void SetBrowseEnabled(bool e) override { Note(e ? "enable Browse" : "disable Browse"); }
    void ShowPage(int state) override { Note("page " + std::to_string(state)); }
    void SetTimer(TWizardTimer t, bool e) override {
        Note(std::string(e ? "start " : "stop ") + Name(t));
    }
    void CheckRunningProgram() override {
        Note("running check");
        // The check lets waiting messages through: a click may be handled inside it.
        if (auto pumped = std::exchange(duringCheck, {}))
            pumped();
    }
    void RefreshProgramTreeCheck() override { Note("refresh tree"); }
    void ColourProgressBar() override { Note("colour bar"); }
    void ShowCurrentSlide() override { Note("slide"); }
    void UpdateFreeSpace() override { Note("free space"); }
    // The target is always plLumora in the fixture's folder; a test changes only the folder.
    TCadAppInstalled GetChosenTarget() override { return {plLumora, folder}; }
    bool CheckExistingDatabases() override {
        Note("check present");
        return nothingPresent;
    }
    bool AskOverwrite() override {
        Note("ask overwrite");
        return overwriteAnswer;
    }
    void RefuseTarget(const UnicodeString&) override { Note("refuse"); }
    // Writes a line only when it refuses, so a log from a run where nothing is refused holds no
    // trace of this call.
    bool RefuseWhileCadProgramRuns() override {
        if (cadRunning)
            Note("refuse: program running");
        return cadRunning;
    }
    bool IsTargetVersionNew(const UnicodeString&) override { return versionNew; }
    // Always answers legacy, so whenever this question is asked the installation is logged as
    // "install legacy".
    bool IsTargetVersionLegacy(const UnicodeString&) override {
        Note("legacy?");
        return true;
    }
    void UseDbMaterialsFolder() override { Note("materials folder"); }
    bool ExtractArchives() override {
        Note("extract");
        return extractOk;
    }
    bool InstallDatabases(const UnicodeString&, bool legacy) override {
        Note(legacy ? "install legacy" : "install");
        return installOk;
    }
    bool RunCompatibilityPass(const UnicodeString&) override {
        Note("compat");
        return compatOk;
    }
    void ReportFailure(TInstallStep step) override {
        Note(step == TInstallStep::Extract ? "failed extract" : "failed install");
    }
    void TellKeptFolders() override { Note("kept folders"); }
    // Always declines, so a close that asks this question never reaches Exit.
    bool ConfirmCancel() override {
        Note("confirm cancel");
        return false;
    }
    void CloseWindow() override { Note("close"); }
    // Records the code instead of ending the process, so the test can go on after it.
    void Exit(int code) override {
        Note("exit " + std::to_string(code));
        exitCode = code;
    }
};

class WizardFlow : public testing::Test {
protected:
    // The folder carries the process id, so concurrent test processes get folders of their own.
    // The folder exists and ends with a delimiter, so the flow's folder check accepts it.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("w23_flow_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        host.folder = UnicodeString(dir.string() + "/");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Swaps the log out and leaves it empty, so each expectation sees only what happened since the
    // previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(host.log);
        return taken;
    }

    std::filesystem::path dir;
    RecordingHost host;
    // Built from host, which is declared first and so is constructed before it.
    TWizardFlow flow{host};
};

using Lines = std::vector<std::string>;

TEST_F(WizardFlow, TheHappyRoadEntersEachStateInOrder) {
    flow.SetState(kStateWelcome);
    EXPECT_EQ(Take(), (Lines{"Next=23", "Cancel=22", "Back=24", "page 0", "hide Back",
                             "start check", "running check"}));
    flow.NextClicked();
    EXPECT_EQ(Take(), (Lines{"stop check", "refresh tree", "Next=226", "Cancel=22", "page 2",
                             "colour bar", "show Back"}));
    flow.NextClicked();
    // The installation page is shown before the first step that takes time.
    EXPECT_EQ(Take(),
              (Lines{"check present", "hide Back",      "page 4",       "hide Next",  "Cancel=22",
                     "slide",         "start slides",   "legacy?",      "free space", "start disk",
                     "extract",       "install legacy", "stop disk",    "compat",     "hide Back",
                     "stop slides",   "page 5",         "kept folders", "show Next",  "Next=25",
                     "hide Cancel"}));
    // One Next on the target page ran the whole installation and reached the final state within
    // that call.
    EXPECT_EQ(flow.State(), kStateFinal);
    flow.NextClicked();
    EXPECT_EQ(Take(), (Lines{"close"}));
    // Closing after the final Next is refused without the leave question, and the exit code is the
    // one for a finished run.
    EXPECT_FALSE(flow.CloseQuery());
    EXPECT_EQ(host.exitCode, kExitFinished);
}

// A new target version makes the flow skip the legacy question: it uses the materials folder and
// logs a plain "install".
TEST_F(WizardFlow, ANewTargetUsesTheMaterialsFolderAndNoLegacyLayout) {
    host.versionNew = true;
    flow.SetState(kStateChoosePath);
    // Drops the lines written on entering the target page, so only the Next's lines are checked.
    Take();
    flow.NextClicked();
    const Lines log = Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "materials folder"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "install"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "legacy?"), log.end());
}

TEST_F(WizardFlow, BackReturnsToTheWelcomePageWithNextEnabledAndTheRunningCheckAgain) {
    flow.SetState(kStateWelcome);
    flow.NextClicked();
    Take();
    flow.StepBack();
    // The CAD program may have been started meanwhile: the check holds Next again if it runs.
    EXPECT_EQ(Take(), (Lines{"Next=23", "Cancel=22", "enable Next", "page 0", "hide Back",
                             "start check", "running check"}));
    EXPECT_EQ(flow.State(), kStateWelcome);
}

// A Next that comes while the welcome page is being entered acts on the welcome page and is
// the last word: the target page shows, with Back, and the running check is stopped.
TEST_F(WizardFlow, ANextHandledInsideTheRunningCheckLeavesTheTargetPageShown) {
    // The same race is checked twice, once entering the welcome page through Back and once through
    // SetState.
    for (const bool back : {false, true}) {
        flow.SetState(kStateWelcome);
        flow.NextClicked();
        Take();
        // The Next fires inside the running check that the welcome page's entry starts.
        host.duringCheck = [this] { flow.NextClicked(); };
        if (back)
            flow.StepBack();
        else
            flow.SetState(kStateWelcome);
        const Lines log = Take();
        EXPECT_EQ(flow.State(), kStateChoosePath) << back;
        // The last four lines must show the target page being entered, so the nested Next's page
        // wins.
        const Lines tail(log.end() - 4, log.end());
        EXPECT_EQ(tail, (Lines{"Cancel=22", "page 2", "colour bar", "show Back"})) << back;
        // Where a line was last written (1 for the first line, 0 for none).
        auto last = [&log](const char* line) {
            // Example: for the log {"start check", "x", "stop check"}, "stop check" gives 3 and
            // "start check" gives 1.
            return log.rend() - std::find(log.rbegin(), log.rend(), line);
        };
        // The check must be stopped after its last start, so no timer stays on behind the target
        // page.
        EXPECT_GT(last("stop check"), last("start check")) << back;
    }
}

// The refusal comes before the present-database check and writes nothing else. Once the program
// has ended, the same Next goes all the way to the final state.
TEST_F(WizardFlow, InstallIsRefusedWhileTheCadProgramRuns) {
    flow.SetState(kStateChoosePath);
    host.cadRunning = true;
    Take();
    flow.NextClicked();
    EXPECT_EQ(Take(), (Lines{"refuse: program running"}));
    EXPECT_EQ(flow.State(), kStateChoosePath);
    host.cadRunning = false;
    flow.NextClicked();
    EXPECT_EQ(flow.State(), kStateFinal);
}

// While databases are present, a "no" to the question leaves the target page with nothing
// installed. A "yes" on the next Next installs.
TEST_F(WizardFlow, PresentDatabasesAreInstalledOnlyAfterAYes) {
    flow.SetState(kStateChoosePath);
    host.nothingPresent = false;
    Take();
    flow.NextClicked();
    EXPECT_EQ(Take(), (Lines{"check present", "ask overwrite"}));
    EXPECT_EQ(flow.State(), kStateChoosePath);
    host.overwriteAnswer = true;
    flow.NextClicked();
    EXPECT_EQ(flow.State(), kStateFinal);
}

TEST_F(WizardFlow, AnEmptyOrMissingFolderIsRefused) {
    // Tries an empty folder and a subfolder that does not exist under the fixture's folder. Each
    // is refused before the present-database check.
    for (const UnicodeString& folder : {UnicodeString(), host.folder + u"missing/"}) {
        host.folder = folder;
        flow.SetState(kStateChoosePath);
        Take();
        flow.NextClicked();
        EXPECT_EQ(Take(), (Lines{"refuse"})) << folder.ToUtf8();
        EXPECT_EQ(flow.State(), kStateChoosePath);
    }
}

// Each case fails one step. installed tells whether the install step was reached and passRun
// whether the compatibility pass ran. A failed compatibility pass is reported as an install
// failure.
TEST_F(WizardFlow, AFailedStepIsReportedAndEndsWithCode3) {
    struct Case {
        bool extractOk;
        bool installOk;
        bool compatOk;
        const char* report;
        bool installed;
        bool passRun;
    };
    for (const Case& c : {Case{false, true, true, "failed extract", false, false},
                          Case{true, false, true, "failed install", true, false},
                          Case{true, true, false, "failed install", true, true}}) {
        // A fresh host and flow for each case, so neither the log nor the exit code carries over
        // between cases. The folder is copied so the target exists.
        RecordingHost failing;
        failing.folder = host.folder;
        failing.extractOk = c.extractOk;
        failing.installOk = c.installOk;
        failing.compatOk = c.compatOk;
        TWizardFlow road(failing);
        road.SetState(kStateChoosePath);
        road.NextClicked();
        EXPECT_TRUE(failing.Saw(c.report));
        EXPECT_EQ(failing.Saw("install legacy"), c.installed);
        EXPECT_EQ(failing.Saw("compat"), c.passRun);
        EXPECT_FALSE(failing.Saw("page 5")) << "no page claims success";
        EXPECT_FALSE(failing.Saw("kept folders")) << "the failure notice names them";
        // The disk-space timer is stopped on the failing road too.
        EXPECT_TRUE(failing.Saw("stop disk"));
        EXPECT_EQ(failing.exitCode, kExitFailed);
    }
}

// Before the end, closing asks the leave question. Because the host declines, the close is refused
// and Exit is never called.
TEST_F(WizardFlow, ClosingBeforeTheEndAsksTheLeaveQuestion) {
    flow.SetState(kStateWelcome);
    Take();
    EXPECT_FALSE(flow.CloseQuery());
    EXPECT_EQ(Take(), (Lines{"confirm cancel"}));
    EXPECT_EQ(host.exitCode, -1);
}

// When nothing is present, entering the verify state moves on to the final state within the same
// call. When databases are present, page 3 shows and the state waits there.
TEST_F(WizardFlow, TheVerifyStateSkipsAheadWhenNothingIsPresent) {
    flow.SetState(kStateVerifyPath);
    const Lines log = Take();
    EXPECT_EQ(log.front(), "disable Browse");
    EXPECT_EQ(flow.State(), kStateFinal);
    host.nothingPresent = false;
    flow.SetState(kStateVerifyPath);
    EXPECT_EQ(Take(),
              (Lines{"disable Browse", "check present", "page 3", "Next=226", "Cancel=22"}));
}

// The licence page disables Next before its captions and page are set.
TEST_F(WizardFlow, TheLicencePageDisablesNext) {
    flow.SetState(kStateLicense);
    EXPECT_EQ(Take(), (Lines{"disable Next", "Next=23", "Cancel=22", "page 1", "show Back"}));
}

} // namespace
