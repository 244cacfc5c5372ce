// The wizard window as a user meets it: streamed from its carried layout on a machine of the
// test's own, walked with clicks on its buttons, its target page, the running-program check on
// the clock, the slide show, and a real installation of the sample catalogue into a scratch
// program folder, successful or failing.
#include "WizardTestSupport.h"

#include "installer/engine/Dodbinstallishthings.h"
#include "installer/ui/Failure_notice.h"
#include "installer/ui/Kept_folders_notice.h"
#include "installer/ui/Welcome_lines.h"
#include "installer/ui/Wizard_states.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Timer.h"
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_progressbar.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wizardtest;

namespace {

std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A process under the name of the CAD engine the wizard watches for, killed when it goes.
class RunningCadEngine {
public:
    explicit RunningCadEngine(const std::string& program) {
        if (!fs::exists(program))
            fs::copy_file("/bin/sleep", program);
        child_ = ::fork();
        if (child_ == 0) {
            ::execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::usleep(100000);
    }
    ~RunningCadEngine() { Stop(); }
    bool Started() const { return child_ > 0; }
    void Stop() {
        if (child_ <= 0)
            return;
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
};

} // namespace

class Wizard : public WizardWindow {};

TEST_F(Wizard, OpensOnTheWelcomePageWithTheCatalogueAndTheButtonsAtTheirPlaces) {
    StartWizard();
    EXPECT_EQ(wizard->Width(), 660);
    EXPECT_EQ(wizard->Height(), 516);
    EXPECT_EQ(wizard->WizardState(), kStateWelcome);
    EXPECT_EQ(ShownPage(), kStateWelcome);
    EXPECT_EQ(wizard->Caption(), GetTranslatedText(GeneralMod, 208)) << "several databases";
    EXPECT_EQ(wizard->TextWelcomeHead->Text(), GetTranslatedText(GeneralMod, 215));
    EXPECT_TRUE(wizard->TextWelcomeDb01->Visible());
    EXPECT_TRUE(wizard->TextWelcomeDb03->Visible());
    EXPECT_FALSE(wizard->TextWelcomeDb04->Visible());
    // The lines shown later stand in their list order below the head.
    EXPECT_LT(wizard->TextWelcomeHead->AbsoluteRect().Top,
              wizard->TextWelcomeDb01->AbsoluteRect().Top);
    EXPECT_LT(wizard->TextWelcomeDb01->AbsoluteRect().Top,
              wizard->TextWelcomeDb02->AbsoluteRect().Top);
    EXPECT_LT(wizard->TextWelcomeDb02->AbsoluteRect().Top,
              wizard->TextWelcomeDb03->AbsoluteRect().Top);
    EXPECT_FALSE(wizard->RadioButtonChoosePathMainOne->Visible());
    EXPECT_FALSE(wizard->ButtonPrev->Visible());
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
    EXPECT_EQ(wizard->ButtonMkay->Text(), GetTranslatedText(GeneralMod, 23));
    EXPECT_EQ(wizard->SiteText->Text(), GetTranslatedText(GeneralMod, 286));
    EXPECT_FALSE(wizard->RichEditLicense->Bytes().empty()) << "the licence is loaded";
    // The bottom bar's buttons where the layout puts them (the end-to-end walk clicks there).
    const std::pair<TsgControl*, TsgRect> places[] = {{wizard->ButtonMkay, {533, 477, 645, 505}},
                                                      {wizard->ButtonPrev, {414, 477, 526, 505}},
                                                      {wizard->ButtonExit, {11, 477, 123, 505}}};
    for (const auto& [button, place] : places) {
        const TsgRect r = button->AbsoluteRect();
        EXPECT_FLOAT_EQ(r.Left, place.Left) << button->Name().str();
        EXPECT_FLOAT_EQ(r.Top, place.Top) << button->Name().str();
        EXPECT_FLOAT_EQ(r.Right, place.Right) << button->Name().str();
        EXPECT_FLOAT_EQ(r.Bottom, place.Bottom) << button->Name().str();
    }
}

TEST_F(Wizard, AWrappedWelcomeLineKeepsItsWholeGapToTheNext) {
    StartWizard();
    TsgText* line = wizard->TextWelcomeDb01;
    const float layoutHeight = line->Height();
    // The room left below the line's text, down to the next line.
    auto gap = [&] {
        TsgCanvas* canvas = line->Canvas();
        canvas->Font()->Assign(line->Font());
        TsgRect text{0, 0, line->Width(), 100000};
        canvas->MeasureText(text, text, line->Text(), true, sgTextAlignNear, sgTextAlignNear);
        if (TsgObject* parent = line->Parent(); parent && parent->Visual())
            parent->Visual()->Realign();
        return wizard->TextWelcomeDb02->AbsoluteRect().Top - line->AbsoluteRect().Top - text.Bottom;
    };
    const float oneLine = gap();
    line->SetText(line->Text() + u" " + line->Text() + u" " + line->Text());
    FitWelcomeLine(*line, layoutHeight, WelcomeGap(*line, layoutHeight));
    EXPECT_GT(line->Height(), layoutHeight) << "the text wraps";
    EXPECT_NEAR(gap(), oneLine, 1.0f);
}

TEST_F(Wizard, NextAndBackWalkThePagesAndTheHiddenHeadersTakeNoClicks) {
    Install(plLumora, "lm");
    StartWizard();
    // Clicks on the practically invisible page headers change nothing.
    for (TsgTabItem* item : {wizard->TabItem02ChoosePath, wizard->TabItem05Final}) {
        ClickOn(item);
        EXPECT_EQ(ShownPage(), kStateWelcome);
    }
    ClickOn(wizard->ButtonMkay);
    EXPECT_EQ(wizard->WizardState(), kStateChoosePath);
    EXPECT_EQ(ShownPage(), kStateChoosePath);
    EXPECT_TRUE(wizard->ButtonPrev->Visible());
    EXPECT_EQ(wizard->ButtonMkay->Text(), GetTranslatedText(GeneralMod, 226));
    EXPECT_EQ(wizard->GroupBoxChoosePath->Text(), GetTranslatedText(GeneralMod, 59));

    ClickOn(wizard->ButtonPrev);
    EXPECT_EQ(wizard->WizardState(), kStateWelcome);
    EXPECT_EQ(ShownPage(), kStateWelcome);
    EXPECT_FALSE(wizard->ButtonPrev->Visible());
    EXPECT_EQ(wizard->ButtonMkay->Text(), GetTranslatedText(GeneralMod, 23));

    // Cancel asks; No keeps the wizard where it was.
    answers = {"no"};
    ClickOn(wizard->ButtonExit);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], GetTranslatedText(GeneralMod, 242).ToUtf8());
    EXPECT_EQ(ShownPage(), kStateWelcome);
    EXPECT_TRUE(exits.empty());

    ClickOn(wizard->Image1);
    ClickOn(wizard->ImageMinimalize);
    EXPECT_EQ(wizard->WindowState(), wsMinimized);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "open https://" + GetTranslatedText(GeneralMod, 286).ToUtf8());
}

// Back, and Next right behind it: the Next is read while the welcome page is entered (its
// running-program check lets waiting messages through) and acts on that page, which stays left.
TEST_F(Wizard, ANextThatComesWhileTheWelcomePageIsEnteredLeadsToTheTargetPage) {
    StartWizard();
    ClickOn(wizard->ButtonMkay);
    ASSERT_EQ(ShownPage(), kStateChoosePath);
    auto middle = [](TsgVisualObject* object) {
        const TsgRect r = object->AbsoluteRect();
        return std::pair{static_cast<int>((r.Left + r.Right) / 2),
                         static_cast<int>((r.Top + r.Bottom) / 2)};
    };
    const auto [backX, backY] = middle(wizard->ButtonPrev);
    const auto [nextX, nextY] = middle(wizard->ButtonMkay);
    input.Click(backX, backY);
    input.Click(nextX, nextY);
    Run();
    EXPECT_EQ(wizard->WizardState(), kStateChoosePath);
    EXPECT_EQ(ShownPage(), kStateChoosePath);
    EXPECT_TRUE(wizard->ButtonPrev->Visible());
    EXPECT_EQ(wizard->ButtonMkay->Text(), GetTranslatedText(GeneralMod, 226));
}

// A wizard just opened answers the keyboard before anything else reached it: the key presses
// the focused Next.
class WizardFirstKey : public WizardWindow, public testing::WithParamInterface<SDL_Keycode> {};

TEST_P(WizardFirstKey, PressesTheFocusedNext) {
    StartWizard();
    ASSERT_EQ(wizard->sgSceneMainAndOnly->Focused(), wizard->ButtonMkay);
    input.Key(GetParam());
    Run();
    EXPECT_EQ(wizard->WizardState(), kStateChoosePath);
    EXPECT_EQ(ShownPage(), kStateChoosePath);
}

INSTANTIATE_TEST_SUITE_P(ReturnAndSpace, WizardFirstKey, testing::Values(SDLK_RETURN, SDLK_SPACE));

// Tab goes on from Next, past the hidden Back, to Cancel.
TEST_F(Wizard, TabOnAFreshWizardMovesTheFocusFromNextToCancel) {
    StartWizard();
    input.Key(SDLK_TAB);
    Run();
    EXPECT_EQ(wizard->sgSceneMainAndOnly->Focused(), wizard->ButtonExit);
    EXPECT_TRUE(wizard->ButtonExit->IsFocused());
    EXPECT_FALSE(wizard->ButtonMkay->IsFocused());
    EXPECT_EQ(ShownPage(), kStateWelcome);
}

// Tab goes round the target page's controls, each drawn focused in its turn, in both choices:
// no part of a control (a tree row's check box) is a stop of its own, and a disabled control is
// none.
TEST_F(Wizard, TabGoesRoundTheTargetPagesControlsInBothChoices) {
    Install(plLumora, "lm");
    StartWizard();
    ClickOn(wizard->ButtonMkay);
    ASSERT_EQ(ShownPage(), kStateChoosePath);
    auto stops = [&](size_t count) {
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i) {
            input.Key(SDLK_TAB);
            Run();
            TsgVisualObject* focused = wizard->sgSceneMainAndOnly->Focused();
            names.push_back(!focused                ? "nothing"
                            : !focused->IsFocused() ? "not drawn focused"
                                                    : focused->Name().c_str());
        }
        return names;
    };
    ASSERT_EQ(wizard->sgSceneMainAndOnly->Focused(), wizard->TreeViewPaths);
    const std::vector<std::string> detected = {
        "RadioButtonChoosePathChooseManually", "ButtonMkay",   "ButtonPrev", "ButtonExit",
        "RadioButtonChoosePathRemainingOnes",  "TreeViewPaths"};
    EXPECT_EQ(stops(detected.size()), detected);

    ClickOn(wizard->RadioButtonChoosePathChooseManually);
    ASSERT_EQ(wizard->sgSceneMainAndOnly->Focused(), wizard->RadioButtonChoosePathChooseManually);
    const std::vector<std::string> manual = {"ButtonChoosePathChooseManuallyBrowse",
                                             "TextBoxPathChooseManuallyPath",
                                             "ButtonMkay",
                                             "ButtonPrev",
                                             "ButtonExit",
                                             "RadioButtonChoosePathRemainingOnes",
                                             "RadioButtonChoosePathChooseManually"};
    EXPECT_EQ(stops(manual.size()), manual);
}

TEST_F(Wizard, TheFirstOfTwoDetectedProgramsBecomesTheOnlyCheckedAndSelected) {
    Install(plLumora, "lm");
    Install(plFennix, "fx");
    StartWizard();
    TsgTreeView* tree = wizard->TreeViewPaths;
    ASSERT_EQ(tree->Count(), 2);
    EXPECT_TRUE(wizard->RadioButtonChoosePathRemainingOnes->Visible());
    EXPECT_TRUE(wizard->RadioButtonChoosePathRemainingOnes->IsChecked());
    const TCadAppInstalledVec programs = wizard->Engine()->GetTargetPrograms();
    ASSERT_EQ(programs.size(), 2u);
    // As the page is built the second is the checked one.
    EXPECT_FALSE(tree->ItemByIndex(0)->IsChecked());
    EXPECT_TRUE(tree->ItemByIndex(1)->IsChecked());
    EXPECT_EQ(wizard->TextBoxPathChooseManuallyPath->Text(), programs[0].folder);

    ClickOn(wizard->ButtonMkay);
    ASSERT_EQ(ShownPage(), kStateChoosePath);
    EXPECT_TRUE(tree->ItemByIndex(0)->IsChecked());
    EXPECT_FALSE(tree->ItemByIndex(1)->IsChecked());
    EXPECT_EQ(tree->Selected(), tree->ItemByIndex(0));
    EXPECT_EQ(wizard->GetChosenTarget().folder, programs[0].folder);
    EXPECT_EQ(wizard->GetChosenTarget().productLine, programs[0].productLine);

    // A click on the second row's text makes it the only checked one.
    ClickOn(tree->ItemByIndex(1));
    EXPECT_FALSE(tree->ItemByIndex(0)->IsChecked());
    EXPECT_TRUE(tree->ItemByIndex(1)->IsChecked());
    EXPECT_EQ(wizard->GetChosenTarget().folder, programs[1].folder);
    // Its check box again leaves it checked.
    ClickOn(tree->ItemByIndex(1)->Check());
    EXPECT_TRUE(tree->ItemByIndex(1)->IsChecked());
    EXPECT_FALSE(tree->ItemByIndex(0)->IsChecked());
}

TEST_F(Wizard, AFolderChosenByHandIsValidatedAndAnEmptyOrMissingOneIsRefused) {
    Install(plLumora, "lm");
    StartWizard();
    ClickOn(wizard->ButtonMkay);
    ClickOn(wizard->RadioButtonChoosePathChooseManually);
    ASSERT_TRUE(wizard->RadioButtonChoosePathChooseManually->IsChecked());
    EXPECT_FALSE(wizard->TreeViewPaths->Enabled());
    EXPECT_TRUE(wizard->ButtonChoosePathChooseManuallyBrowse->Enabled());

    // Each is refused with its reason; a file or a FIFO typed as the folder is called a file
    // and shown as one, without a trailing delimiter.
    { std::ofstream(Path("afile")) << "not a folder"; }
    ASSERT_EQ(::mkfifo(Path("afifo").c_str(), 0600), 0);
    const std::pair<std::string, std::string> refused[] = {
        {"", GetTranslatedText(GeneralMod, 316).ToUtf8()},
        {Path("nowhere/"), "The folder does not exist:\n" + Path("nowhere/")},
        {Path("afile"), "The path names a file, not a folder:\n" + Path("afile")},
        {Path("afifo"), "The path names a file, not a folder:\n" + Path("afifo")}};
    for (const auto& [folder, why] : refused) {
        shown.clear();
        wizard->TextBoxPathChooseManuallyPath->SetText(UnicodeString(folder));
        ClickOn(wizard->ButtonMkay);
        EXPECT_EQ(ShownPage(), kStateChoosePath) << folder;
        EXPECT_EQ(shown, std::vector<std::string>{why}) << "the user is told why: " << folder;
    }
    EXPECT_TRUE(fs::is_regular_file(Path("afile")));

    // Browsing to the program folder validates it.
    const std::string program = installed[plLumora];
    std::vector<std::string> asked;
    SetDialogRunner([&](const std::vector<std::string>& arguments) {
        asked = arguments;
        return std::optional<std::string>(program);
    });
    ClickOn(wizard->ButtonChoosePathChooseManuallyBrowse);
    SetDialogRunner({});
    EXPECT_FALSE(asked.empty()) << "the folder browser was shown";
    EXPECT_EQ(wizard->TextBoxPathChooseManuallyPath->Text(), UnicodeString(program + "/"));
    EXPECT_FALSE(wizard->TextChoosePathChooseManuallyWarning->Visible());
    EXPECT_EQ(wizard->GetChosenTarget().productLine, plLumora);

    // Editing the path afterwards leaves a folder that was never validated.
    fs::create_directories(Path("other"));
    wizard->TextBoxPathChooseManuallyPath->SetText(UnicodeString(Path("other")));
    EXPECT_EQ(wizard->GetChosenTarget().productLine, plNone);
    EXPECT_EQ(wizard->GetChosenTarget().folder, UnicodeString(Path("other/")));

    // A folder that is no program's is accepted after the warning, with no product line.
    SetDialogRunner(
        [&](const std::vector<std::string>&) { return std::optional<std::string>(Path("other")); });
    ClickOn(wizard->ButtonChoosePathChooseManuallyBrowse);
    SetDialogRunner({});
    EXPECT_TRUE(wizard->TextChoosePathChooseManuallyWarning->Visible());
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
    EXPECT_EQ(wizard->GetChosenTarget().productLine, plNone);
}

TEST_F(Wizard, BrowseWithoutAWorkingFolderDialogSaysSoAndStillValidatesTheTypedFolder) {
    Install(plLumora, "lm");
    StartWizard();
    ClickOn(wizard->ButtonMkay);
    ClickOn(wizard->RadioButtonChoosePathChooseManually);
    const std::string program = installed[plLumora];
    const fs::path emptyPath = scratch.Path() / "no-programs";
    fs::create_directories(emptyPath);
    const struct {
        const char* name;
        TDialogRunner runner;
        std::optional<std::string> path;
    } cases[] = {
        {"no dialog program in PATH", {}, emptyPath.string()},
        {"a dialog program that fails",
         [](const std::vector<std::string>&) -> std::optional<std::string> {
             throw EOSError(UnicodeString("The dialog program failed."), 255u);
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        shown.clear();
        answers = {"ok"};
        wizard->TextBoxPathChooseManuallyPath->SetText(UnicodeString(program));
        wizard->TextChoosePathChooseManuallyWarning->SetVisible(true);
        SetDialogRunner(c.runner);
        {
            std::optional<ScopedEnv> path;
            if (c.path)
                path.emplace("PATH", *c.path);
            ClickOn(wizard->ButtonChoosePathChooseManuallyBrowse);
        }
        SetDialogRunner({});
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0], GetTranslatedText(GeneralMod, 318).ToUtf8()) << c.name;
        EXPECT_FALSE(wizard->TextChoosePathChooseManuallyWarning->Visible()) << c.name;
        EXPECT_EQ(wizard->GetChosenTarget().productLine, plLumora) << c.name;
        EXPECT_EQ(wizard->GetChosenTarget().folder, UnicodeString(program + "/")) << c.name;
    }
}

TEST_F(Wizard, ARunningProgramHoldsNextUntilItEnds) {
    RunningCadEngine cad(Path(CadEngineName()));
    ASSERT_TRUE(cad.Started());
    StartWizard();
    // Next is held from the start; the request to close the program shows with the first tick
    // (filling the page hides it once more after the first check).
    EXPECT_FALSE(wizard->ButtonMkay->Enabled());
    Advance(250);
    EXPECT_TRUE(wizard->TextWelcomeFoot02->Visible());
    EXPECT_EQ(wizard->TextWelcomeFoot02->Text(), GetTranslatedText(GeneralMod, 223));
    EXPECT_EQ(wizard->TextWelcomeFoot02->Font()->Style(), sgFontBold);
    EXPECT_FALSE(wizard->ButtonMkay->Enabled());
    EXPECT_TRUE(wizard->TimerCheckRunningStuff->Enabled());
    EXPECT_EQ(wizard->TimerCheckRunningStuff->Interval(), 250u);
    Advance(500);
    EXPECT_FALSE(wizard->ButtonMkay->Enabled()) << "still running";

    cad.Stop();
    Advance(250);
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
    EXPECT_FALSE(wizard->TextWelcomeFoot02->Visible());
}

TEST_F(Wizard, AProgramStartedAfterTheWelcomePageHoldsNextOnTheWayBackAndInstall) {
    Install(plLumora, "lm");
    StartWizard();
    ClickOn(wizard->ButtonMkay);
    ASSERT_EQ(ShownPage(), kStateChoosePath);

    RunningCadEngine cad(Path(CadEngineName()));
    ASSERT_TRUE(cad.Started());
    // Install under the running program is refused with the request to close it.
    answers = {"ok"};
    ClickOn(wizard->ButtonMkay);
    EXPECT_EQ(ShownPage(), kStateChoosePath);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], GetTranslatedText(GeneralMod, 223).ToUtf8());

    // Back on the welcome page the check holds Next again and keeps watching.
    ClickOn(wizard->ButtonPrev);
    ASSERT_EQ(ShownPage(), kStateWelcome);
    EXPECT_FALSE(wizard->ButtonMkay->Enabled());
    EXPECT_TRUE(wizard->TextWelcomeFoot02->Visible());
    EXPECT_TRUE(wizard->TimerCheckRunningStuff->Enabled());

    cad.Stop();
    Advance(250);
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
    ClickOn(wizard->ButtonMkay);
    ClickOn(wizard->ButtonMkay);
    EXPECT_EQ(ShownPage(), kStateFinal) << "the installation runs once the program is closed";
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Wizard, TheSlideShowOpensOnTheFirstPictureAndWrapsAfterTheSixth) {
    StartWizard();
    TsgImage* slides[] = {wizard->MainBaseImage1, wizard->MainBaseImage2, wizard->MainBaseImage3,
                          wizard->MainBaseImage4, wizard->MainBaseImage5, wizard->MainBaseImage6};
    EXPECT_FALSE(SameBitmap(slides[0]->Bitmap(), slides[1]->Bitmap())) << "told apart";
    wizard->ShowCurrentSlide();
    EXPECT_TRUE(SameBitmap(wizard->ImageInstallation->Bitmap(), slides[0]->Bitmap()));
    for (int tick = 1; tick <= 6; ++tick) {
        wizard->ImageMainTimerTimer(wizard->ImageMainTimer);
        EXPECT_TRUE(SameBitmap(wizard->ImageInstallation->Bitmap(), slides[tick % 6]->Bitmap()))
            << tick;
    }
}

// The wizard's start decodes only what its first frame shows: the pictures of the welcome page
// and the title bar are decoded by the painting, those of the later pages (the six slides among
// them) wait, as their bytes, until a page that shows them is painted.
TEST_F(Wizard, TheFirstFrameDecodesOnlyThePicturesItShows) {
    StartWizard();
    Run();
    for (TsgImage* shown : {wizard->ImageClose, wizard->ImageMinimalize, wizard->Image3})
        EXPECT_FALSE(shown->Bitmap()->PictureHeld()) << shown->Name().str();
    for (TsgImage* later :
         {wizard->MainBaseImage1, wizard->MainBaseImage2, wizard->MainBaseImage3,
          wizard->MainBaseImage4, wizard->MainBaseImage5, wizard->MainBaseImage6,
          wizard->ImageInstallation, wizard->LogoFinalImage, wizard->Image2, wizard->Image4})
        EXPECT_TRUE(later->Bitmap()->PictureHeld()) << later->Name().str();
}

class WizardInstall : public WizardWindow {
protected:
    void WalkToInstall() {
        Install(plLumora, "lm");
        StartWizard();
        ClickOn(wizard->ButtonMkay);
        ASSERT_EQ(ShownPage(), kStateChoosePath);
        ASSERT_EQ(wizard->GetChosenTarget().folder, UnicodeString(installed[plLumora] + "/"));
        // The main bar takes the wizard's colours on the target page.
        auto* highlight = dynamic_cast<TsgRectangle*>(
            wizard->ProgressBarInstallMainProcess->FindResource(u"rectopac"));
        ASSERT_NE(highlight, nullptr);
        EXPECT_EQ(highlight->Fill()->Gradient()->Points()->Points(1)->IntColor(), 0x55FFD3A8u);
        ClickOn(wizard->ButtonMkay);
    }

    // A file where the tiles database folder of the program belongs: nothing can be unpacked
    // there. Answers the folder's path.
    std::string BlockTheTilesFolder() {
        Install(plLumora, "lm");
        const std::string tiles =
            ExcludeTrailingPathDelimiter(
                GeneralMod->GetDatabaseFolder(UnicodeString(installed[plLumora] + "/"), dtTiles))
                .ToUtf8();
        fs::create_directories(fs::path(tiles).parent_path());
        std::ofstream(tiles) << "in the way";
        return tiles;
    }
};

TEST_F(WizardInstall, TheSampleCatalogueGoesIntoTheProgramAndTheFinalPageFollows) {
    WalkToInstall();
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(wizard->WizardState(), kStateFinal);
    EXPECT_EQ(ShownPage(), kStateFinal);
    EXPECT_TRUE(exits.empty());
    EXPECT_FALSE(wizard->ButtonExit->Visible());
    EXPECT_FALSE(wizard->ButtonPrev->Visible());
    EXPECT_EQ(wizard->ButtonMkay->Text(), GetTranslatedText(GeneralMod, 25));
    EXPECT_FALSE(wizard->ImageMainTimer->Enabled());
    EXPECT_FALSE(wizard->TimerDiskSpaceInfo->Enabled());
    EXPECT_FALSE(wizard->TextInstallDiskSpaceInfo->Text().IsEmpty());
    EXPECT_FALSE(wizard->TextFinalKept->Visible()) << "nothing was kept";
    EXPECT_FALSE(wizard->ScrollBoxFinalKept->Visible()) << "nothing was kept";
    EXPECT_FLOAT_EQ(wizard->ProgressBarInstallMainProcess->Value(),
                    wizard->ProgressBarInstallMainProcess->Max());
    const std::vector<std::string> files = FilesBelow(installed[plLumora]);
    EXPECT_GT(files.size(), GeneralMod->GetFilesToCheck(plLumora, 1).size())
        << ::testing::PrintToString(files);

    // The site text opens the maker's page; Finish ends with code 0 without a question.
    ClickOn(wizard->SiteText);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "open https://" + GetTranslatedText(GeneralMod, 286).ToUtf8());
    ClickOn(wizard->ButtonMkay);
    EXPECT_EQ(exits, std::vector<int>{kExitFinished});
    EXPECT_EQ(shown.size(), 1u);
}

// An ended installation's backup in the tiles folder, which the next one cannot follow and
// sets aside. Answers the tiles folder.
std::string PlantAnUnfollowableBackup(const std::string& program) {
    const std::string tiles =
        ExcludeTrailingPathDelimiter(
            GeneralMod->GetDatabaseFolder(UnicodeString(program + "/"), dtTiles))
            .ToUtf8();
    fs::create_directories(fs::path(tiles) / ".dbi-backup-left");
    std::ofstream(fs::path(tiles) / ".dbi-backup-left/plan") << "damaged";
    std::ofstream(fs::path(tiles) / ".dbi-backup-left/kafle.txt") << "an earlier file";
    return tiles;
}

// The folder set aside is named on the final page of a run that succeeded, with its database;
// a run that kept nothing shows no such text.
TEST_F(WizardInstall, TheFinalPageNamesAFolderSetAside) {
    Install(plLumora, "lm");
    const std::string tiles = PlantAnUnfollowableBackup(installed[plLumora]);
    WalkToInstall();
    EXPECT_TRUE(shown.empty()) << shown.front();
    ASSERT_EQ(ShownPage(), kStateFinal);
    const std::vector<TKeptFolder>& kept = wizard->Engine()->KeptFolders();
    ASSERT_EQ(kept.size(), 1u);
    const std::string folder = kept[0].folder.ToUtf8();
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(tiles));
    EXPECT_EQ(testsupport::ReadFile(fs::path(folder) / "kafle.txt"), "an earlier file");
    ASSERT_TRUE(wizard->TextFinalKept->Visible());
    ASSERT_TRUE(wizard->ScrollBoxFinalKept->Visible());
    const std::string text = wizard->TextFinalKept->Text().ToUtf8();
    EXPECT_EQ(text, KeptFoldersNotice(kept, [](int n) {
                        return GetTranslatedText(GeneralMod, n);
                    }).ToUtf8());
    EXPECT_NE(text.find("\n" + folder + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(kept[0].database.ToUtf8()), std::string::npos) << text;
}

// A failure after a folder was set aside names it in the notice too.
TEST_F(WizardInstall, TheFailureNoticeNamesAFolderSetAside) {
    Install(plLumora, "lm");
    const std::string tiles = PlantAnUnfollowableBackup(installed[plLumora]);
    const std::string walls =
        ExcludeTrailingPathDelimiter(
            GeneralMod->GetDatabaseFolder(UnicodeString(installed[plLumora] + "/"), dtWalls))
            .ToUtf8();
    fs::create_directories(fs::path(walls).parent_path());
    std::ofstream(walls) << "in the way";
    answers = {"ok"};
    WalkToInstall();
    EXPECT_EQ(exits, std::vector<int>{kExitFailed});
    ASSERT_EQ(shown.size(), 1u);
    const std::vector<TKeptFolder>& kept = wizard->Engine()->KeptFolders();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(shown[0].find(kept[0].folder.ToUtf8()), std::string::npos) << shown[0];
    EXPECT_FALSE(wizard->TextFinalKept->Visible());
}

// A killed installation's backup whose plan the next start follows to its end (it names the
// folder it stands in and no step), nothing else in it: the start undoes the run and keeps
// nothing. Answers the tiles folder.
std::string PlantAFollowableBackup(const std::string& program) {
    const std::string tiles =
        ExcludeTrailingPathDelimiter(
            GeneralMod->GetDatabaseFolder(UnicodeString(program + "/"), dtTiles))
            .ToUtf8();
    const fs::path backup = fs::path(tiles) / ".dbi-backup-left";
    fs::create_directories(backup);
    struct stat facts {};
    EXPECT_EQ(::lstat(backup.c_str(), &facts), 0);
    const std::string fields[] = {"b", backup.filename().string(), "", std::to_string(facts.st_ino),
                                  "0"};
    std::ofstream plan(backup / "plan", std::ios::binary);
    for (const std::string& field : fields)
        plan << field << '\0';
    return tiles;
}

// The final page tells of an ended installation the start undid, naming its database.
TEST_F(WizardInstall, TheFinalPageTellsOfAnEndedInstallationUndone) {
    Install(plLumora, "lm");
    const std::string tiles = PlantAFollowableBackup(installed[plLumora]);
    WalkToInstall();
    EXPECT_TRUE(shown.empty()) << shown.front();
    ASSERT_EQ(ShownPage(), kStateFinal);
    EXPECT_FALSE(fs::exists(fs::path(tiles) / ".dbi-backup-left"));
    const std::vector<TKeptFolder>& kept = wizard->Engine()->KeptFolders();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].folder.IsEmpty());
    ASSERT_TRUE(wizard->TextFinalKept->Visible());
    EXPECT_EQ(
        wizard->TextFinalKept->Text().ToUtf8(),
        FormatTranslated(GetTranslatedText(GeneralMod, kEndedRunUndoneText), {kept[0].database})
            .ToUtf8());
}

TEST_F(WizardInstall, AFailedInstallationSaysWhatFailedAndEndsWithCode3) {
    BlockTheTilesFolder();
    answers = {"ok"};
    WalkToInstall();
    EXPECT_EQ(exits, std::vector<int>{kExitFailed});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("failed"), std::string::npos) << shown[0];
    EXPECT_NE(ShownPage(), kStateFinal);
}

TEST_F(WizardInstall, TheFailureNoticeSpeaksTheUsersLanguageAndGivesTheReason) {
    module->LoadTranslations(u"lang3");
    const std::string tiles = BlockTheTilesFolder();
    answers = {"ok"};
    WalkToInstall();
    EXPECT_EQ(exits, std::vector<int>{kExitFailed});
    ASSERT_EQ(shown.size(), 1u);
    const std::string notice = shown[0];
    const std::string head = GetTranslatedText(GeneralMod, kFailedInstallingText).ToUtf8();
    EXPECT_EQ(notice.rfind(head + "\n\n", 0), 0u) << notice;
    // The reason follows in German, from the facts the engine kept: the file standing where
    // the tiles folder belongs, in the table's words, never the log's English line about it.
    const std::string reason = notice.substr(std::min(notice.size(), head.size() + 2));
    EXPECT_NE(reason.find(tiles), std::string::npos) << notice;
    EXPECT_NE(reason.find(GetTranslatedText(GeneralMod, kFileInTheWayText).ToUtf8()),
              std::string::npos)
        << notice;
    EXPECT_EQ(reason.find("stands in its place"), std::string::npos) << notice;
    EXPECT_EQ(reason.find(GetTranslatedText(GeneralMod, kUnknownReasonText).ToUtf8()),
              std::string::npos)
        << notice;
    EXPECT_EQ(notice.find(Path("temp")), std::string::npos) << "no temporary path: " << notice;
}

TEST_F(WizardInstall, TheFailureNoticeTellsWhatTheEngineRecorded) {
    StartWizard();
    GeneralMod->installLog->Add(u"a line for the log file only");
    TInstallFailure failure;
    failure.kind = TInstallFailureKind::FolderNotWritable;
    failure.database = u"Probne Plytki";
    failure.path = u"/data/Lumora/Plytki/";
    failure.systemError = u"Permission denied";
    wizard->Engine()->RecordFailure(failure);
    answers = {"ok"};
    wizard->ReportFailure(TInstallStep::Install);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], BuildFailureReport(false, failure, {}, [](int n) {
                            return GetTranslatedText(GeneralMod, n);
                        }).ToUtf8());
    EXPECT_NE(shown[0].find("/data/Lumora/Plytki/"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(GetTranslatedText(GeneralMod, kPermissionDeniedText).ToUtf8()),
              std::string::npos)
        << shown[0];
    EXPECT_EQ(shown[0].find("log file only"), std::string::npos) << shown[0];
}

TEST_F(WizardInstall, ConfirmedCancelEndsTheProcessWithCode2) {
    Install(plLumora, "lm");
    StartWizard();
    answers = {"yes"};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        wizard->ButtonExitClick(nullptr);
        ::_exit(99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitCancelled);
}

TEST_F(WizardInstall, DatabasesAlreadyPresentAreListedAndOverwrittenOnlyAfterOk) {
    WalkToInstall();
    ASSERT_EQ(ShownPage(), kStateFinal);
    // A second run of the installer finds the three databases in the program.
    delete wizard;
    wizard = nullptr;
    message.reset();
    StartWizard();
    ClickOn(wizard->ButtonMkay);
    answers = {"no"};
    ClickOn(wizard->ButtonMkay);
    EXPECT_EQ(ShownPage(), kStateChoosePath) << "Cancel keeps the target page";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(GetTranslatedText(GeneralMod, 238).ToUtf8() + " ", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("Probne Plytki"), std::string::npos) << shown[0];
    EXPECT_EQ(message->SecondText->Text(), GetTranslatedText(GeneralMod, 241));
    EXPECT_NE(shown[0].find("Probne Dodatki"), std::string::npos) << shown[0];
    EXPECT_TRUE(wizard->TextVerifyPathDbname02->Visible());
    EXPECT_FALSE(wizard->TextVerifyPathDbname04->Visible());

    answers = {"yes"};
    ClickOn(wizard->ButtonMkay);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(ShownPage(), kStateFinal);
    EXPECT_TRUE(exits.empty());
}

TEST_F(Wizard, TheMakersPageOpensAsAWebAddressWithItsScheme) {
    StartWizard();
    // Without a seam of the test's own the platform's open command gets the address.
    wizard->OpenAddress = {};
    const std::string opened = Path("opened.txt");
    const std::string opener = Path("open.sh");
    std::ofstream(opener) << "#!/bin/sh\necho \"$@\" >> '" << opened << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    ScopedEnv command("DBI_OPEN_COMMAND", opener);
    wizard->Image1Click(nullptr);
    wizard->SiteTextClick(nullptr);
    wizard->LogoFinalImageClick(nullptr);
    // The opener runs on its own; its three lines are waited for (at most a minute, which
    // only a failing test reaches).
    std::string lines;
    for (int i = 0; i < 1200 && std::count(lines.begin(), lines.end(), '\n') < 3; ++i) {
        ::usleep(50000);
        lines = testsupport::ReadFile(opened);
    }
    const std::string site = "https://" + GetTranslatedText(GeneralMod, 286).ToUtf8() + "\n";
    EXPECT_EQ(lines, site + site + site);
}

TEST(WizardAddress, AnAddressWithoutSchemeIsAWebAddress) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"www.zentravo.com", u"https://www.zentravo.com"},
        {u" www.zentravo.com ", u"https://www.zentravo.com"},
        {u"http://www.zentravo.com", u"http://www.zentravo.com"},
        {u"https://zentravo.com/a", u"https://zentravo.com/a"},
        {u"mailto:info@zentravo.com", u"mailto:info@zentravo.com"},
        {u"", u""},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(WebAddress(given), UnicodeString(expected)) << UnicodeString(given).ToUtf8();
}

TEST_F(Wizard, TheLicencePageHoldsNextAndItsPicturePrintsTheText) {
    StartWizard();
    wizard->SetState(kStateLicense);
    EXPECT_EQ(ShownPage(), kStateLicense);
    EXPECT_FALSE(wizard->ButtonMkay->Enabled());
    EXPECT_TRUE(wizard->ButtonPrev->Visible());
    EXPECT_EQ(wizard->licenceGroupBox->Text(), GetTranslatedText(GeneralMod, 86));

    // With a prepared "lic.pdf" beside it, the print command gets that file.
    const fs::path here = fs::current_path();
    fs::current_path(scratch.Path());
    std::ofstream("lic.pdf") << "%PDF-1.4\n";
    const std::string printed = Path("printed.txt");
    const std::string printer = Path("print.sh");
    std::ofstream(printer) << "#!/bin/sh\necho \"$@\" > '" << printed << "'\n";
    fs::permissions(printer, fs::perms::owner_all);
    {
        ScopedEnv command("DBI_PRINT_COMMAND", printer);
        ClickOn(wizard->Image2);
    }
    fs::current_path(here);
    EXPECT_TRUE(fs::exists(Path("lic.rtf"))) << "the licence is saved beside it";
    EXPECT_NE(testsupport::ReadFile(printed).find("lic.pdf"), std::string::npos);

    ClickOn(wizard->ButtonPrev);
    EXPECT_EQ(ShownPage(), kStateWelcome);
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
}

namespace {

void PushToWindow(TForm& form, SDL_Event e) {
    const Uint32 id = SDL_GetWindowID(form.PlatformWindow());
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
        e.key.windowID = id;
    else
        e.button.windowID = id;
    SDL_PushEvent(&e);
}

void PressKey(TForm& form, SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        PushToWindow(form, e);
    }
}

void ClickAt(TForm& form, const TRect& r) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = (r.Left + r.Right) / 2;
        e.button.y = (r.Top + r.Bottom) / 2;
        PushToWindow(form, e);
    }
}

} // namespace

TEST_F(Wizard, WithoutAPdfTheLicenceIsPrintedThroughTheProgramsOwnPrintDialog) {
    StartWizard();
    wizard->SetState(kStateLicense);
    // The print system's two commands, answered by scripts on the PATH: two printers, and a
    // print command that keeps its arguments and the file it was given.
    const std::string bin = Path("bin");
    fs::create_directories(bin);
    const std::string arguments = Path("lp-arguments.txt");
    const std::string printed = Path("lp-input");
    std::ofstream(bin + "/lpstat") << "#!/bin/sh\nprintf 'office\\nhall\\n'\n";
    std::ofstream(bin + "/lp") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << arguments
                               << "'\nfor last; do :; done\ncat \"$last\" > '" << printed << "'\n";
    for (const char* tool : {"/lpstat", "/lp"})
        fs::permissions(bin + tool, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ScopedEnv search("PATH", bin + ":" + (path ? path : ""));
    ScopedEnv command("DBI_PRINT_COMMAND", std::nullopt);

    const fs::path here = fs::current_path();
    fs::current_path(scratch.Path());
    std::vector<UnicodeString> offered;
    wizard->OnPrintDialogShown = [&](TPrintChooser& chooser) {
        for (int i = 0; i < chooser.Count(); ++i)
            offered.push_back(chooser.Item(i));
        PressKey(chooser, SDLK_DOWN);
        ClickAt(chooser, chooser.MoreRect());
        PressKey(chooser, SDLK_RIGHT);
        PressKey(chooser, SDLK_RETURN);
    };
    ClickOn(wizard->Image2);
    fs::current_path(here);

    EXPECT_EQ(offered, (std::vector<UnicodeString>{u"office", u"hall"}));
    const std::string title = GetTranslatedText(GeneralMod, 86).ToUtf8();
    // The job's title, the printer chosen, three copies, then the document.
    const std::string given = testsupport::ReadFile(arguments);
    EXPECT_EQ(given.rfind("-t\n" + title + "\n-d\nhall\n-n\n3\n--\n", 0), 0u) << given;
    EXPECT_EQ(testsupport::ReadFile(printed).rfind("%PDF", 0), 0u) << "the licence as a document";
    EXPECT_EQ(ShownPage(), kStateLicense);
}
