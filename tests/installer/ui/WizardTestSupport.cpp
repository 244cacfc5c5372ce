/*
 * Gives the wizard tests a private world: WizardWindow::SetUp points the registry files, system
 * folders, drives, language and Windows version at a scratch folder through scoped environment
 * variables, packs the build's resources into a bundle, and makes the general module that
 * GeneralMod points at. StartWizard then builds a program folder for each line registered with
 * Install, creates the main and message windows, and routes exits, opened addresses and modal
 * dialogs into the fixture's exits, shown and answers lists. Run, Advance, Click and ClickOn drive
 * the event loop with the test clock and synthetic input. TearDown releases the windows and then
 * the module.
 */
#include "WizardTestSupport.h"

#include "installer/engine/Dodbinstallishthings.h"
#include "installer/engine/MMFile.h"
#include "installer/ui/Window_classes.h"
#include "platform/rtl/CommandLine.h"
#include "platform/ui/Application.h"
#include "platform/win/ResourceBundle.h"
#include "platform/win/Resources.h"
#include "platform/win/SharedMemory.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_visual.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace wizardtest {

namespace {

fs::path BinaryDir() {
    const char* dir = std::getenv("DBI_BINARY_DIR");
    // The environment variable, when set, overrides the build directory compiled into the tests.
    return dir ? fs::path(dir) : fs::path(DBI_BINARY_DIR);
}

// Progress blocks of this test process only, removed when it ends.
struct PrivateProgressBlocks {
    // Names carrying the process id keep concurrent test processes apart. The constructor runs
    // during static initialisation, before any test, and the destructor unlinks both blocks when
    // the process ends.
    std::string update = "dbi-wizard-test-" + std::to_string(::getpid()) + "-update";
    std::string install = "dbi-wizard-test-" + std::to_string(::getpid()) + "-install";
    PrivateProgressBlocks() { SetProgressBlockNames(update, install); }
    ~PrivateProgressBlocks() {
        win::SharedMemoryBlock::Unlink(update);
        win::SharedMemoryBlock::Unlink(install);
    }
};
const PrivateProgressBlocks privateBlocks;

// A program file carrying a version resource, made once per process.
std::string VersionedFile(const std::string& version) {
    // One scratch folder and one cache per process, with the mutex guarding them. A version
    // already made returns its path at once, so the script runs once per version.
    static ScratchFolder cache;
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> guard(lock);
    if (auto found = made.find(version); found != made.end())
        return found->second;
    const std::string path = cache.Str() + "/v" + version + ".dll";
    const std::string command = "bash '" +
                                (testsupport::SourceDir() / "tools/make_pe_fixtures.sh").string() +
                                "' --version " + version + " '" + path + "' >/dev/null 2>&1";
    // The script's output is discarded. A failure appears only as this expectation with the
    // command, and the path is still recorded and returned.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    made[version] = path;
    return path;
}

// The resources the program carries, as the build's manifest lists them.
std::string PackCarriedResources(const ScratchFolder& scratch) {
    std::ifstream manifest(BinaryDir() / "resources/catalogue.manifest");
    EXPECT_TRUE(manifest) << "the build packs the catalogue's manifest";
    std::vector<win::ResourceSource> sources;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, type, file;
        fields >> name >> type;
        // After the name and type, the whole rest of the line, with leading spaces skipped, is the
        // file, so file names may hold spaces. For example, "N T my dir/x.bin" gives the file "my
        // dir/x.bin".
        std::getline(fields >> std::ws, file);
        sources.push_back({name, type, {}, file});
    }
    const std::string path = scratch.Str() + "/carried.res";
    std::ofstream out(path, std::ios::binary);
    std::string error;
    EXPECT_TRUE(win::WriteResourceBundle(out, sources, 0, error)) << error;
    return path;
}

} // namespace

bool SameBitmap(TsgBitmap* a, TsgBitmap* b) {
    // A null bitmap or differing sizes compare unequal. Otherwise every pixel value must match.
    if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height())
        return false;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if (a->GetPixels(x, y) != b->GetPixels(x, y))
                return false;
    return true;
}

void MakeProgramFolder(const fs::path& folder, EProductLine line, const std::string& version) {
    fs::create_directories(folder);
    // Needs GeneralMod to be set. The same versioned file is copied under every file name the
    // module checks for the line.
    for (const TProgramFileForCheckup& file : GeneralMod->GetFilesToCheck(line, 1))
        fs::copy_file(VersionedFile(version), folder / file.fileName.ToUtf8(),
                      fs::copy_options::overwrite_existing);
}

void WizardWindow::SetUp() {
    UiTest::SetUp();
    const std::pair<const char*, std::optional<std::string>> variables[] = {
        {"DBI_REGISTRY_MACHINE", Path("machine.reg")},
        {"DBI_REGISTRY_USER", Path("user.reg")},
        {"DBI_TEMP_DIR", Path("temp")},
        {"DBI_SYSTEM_DIR", Path("system32")},
        {"DBI_WINDOWS_DIR", Path("windows")},
        {"DBI_PROGRAM_FILES_DIR", Path("program-files")},
        {"DBI_DRIVES", std::string("C=/")},
        {"DBI_NO_ADMIN", std::nullopt},
        {"DBI_LANGUAGE_ID", std::string("1033")},
        {"DBI_WINDOWS_VERSION", std::string("10.0.19045")},
    };
    // The ScopedEnv objects live in `env`, so each variable is restored when the fixture goes
    // away.
    for (const auto& [name, value] : variables)
        env.push_back(std::make_unique<ScopedEnv>(name, value));
    // The folders named above are created so that they exist when the module and wizard look at
    // them.
    for (const char* folder : {"temp", "system32", "windows", "program-files"})
        fs::create_directories(scratch.Path() / folder);
    // The bundle is set before the module and windows are made, and it is cleared again in
    // TearDown.
    win::SetResourceFile(PackCarriedResources(scratch));
    SetCommandLine({ExecutableFileName()});
    module = std::make_unique<TGeneralMod>(nullptr);
    GeneralMod = module.get();
    // The CAD engine this test's wizard watches for: a name of its own, so that programs of
    // other tests running beside it are never taken for it.
    module->cadEngineExecutable = UnicodeString(CadEngineName());
    RegisterInstallerWindowClasses();
}

std::string WizardWindow::CadEngineName() {
    return "viru" + std::to_string(::getpid()) + ".exe";
}

void WizardWindow::TearDown() {
    // The engine's message window is cleared first, so no engine call can reach the message form
    // being destroyed. GeneralMod is nulled before its module is freed.
    SetEngineMessageWindow({});
    FormMessage = nullptr;
    delete wizard;
    wizard = nullptr;
    message.reset();
    GeneralMod = nullptr;
    module.reset();
    win::SetResourceFile("");
    UiTest::TearDown();
}

void WizardWindow::Install(EProductLine line, const std::string& name) {
    installed[line] = Path("programs/" + name);
}

void WizardWindow::StartWizard() {
    // Only lines registered by Install before this call get folders. Each folder is made and
    // recorded in installedProducts before the wizard is created.
    for (const auto& [line, folder] : installed) {
        MakeProgramFolder(folder, line);
        module->installedProducts[line] = UnicodeString(folder);
    }
    wizard = new TFormMainDbInstall(nullptr);
    wizard->ExitHook = [this](int code) { exits.push_back(code); };
    wizard->OpenAddress = [this](const UnicodeString& address) {
        shown.push_back("open " + address.ToUtf8());
    };
    message = std::make_unique<TFormMessage>();
    FormMessage = message.get();
    message->ShowModally = [this](TFormMessage& form) {
        shown.push_back(form.TextMessage->Text().ToUtf8());
        // Each modal message takes the next queued answer. An empty queue answers "no", and any
        // answer other than "yes" or "ok" clicks No.
        const std::string answer = answers.empty() ? "no" : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (answer == "yes")
            form.ButtonYesClick(nullptr);
        else if (answer == "ok")
            form.ButtonOkClick(nullptr);
        else
            form.ButtonNoClick(nullptr);
    };
    // Engine questions and notices go through the same message form, so they use the same answer
    // queue and the same shown list.
    SetEngineMessageWindow(
        {[this](const UnicodeString& question, const UnicodeString& caption, bool focusYes) {
             message->Ask(question, caption, focusYes);
             return message->Answer;
         },
         [this](const UnicodeString& text, const UnicodeString& caption) {
             message->Info(text, caption);
         }});
    wizard->CopyImagesToMessageForm();
    // Ties the synthetic input to the wizard's own window.
    input.id = SDL_GetWindowID(wizard->PlatformWindow());
    Run();
}

void WizardWindow::Run() {
    Application->ProcessMessages();
}

void WizardWindow::Advance(int ms, int step) {
    // The clock moves in whole steps, with events run after each one. For example, Advance(100,
    // 30) steps at 0, 30, 60 and 90, moving the clock by 120 ms.
    for (int passed = 0; passed < ms; passed += step) {
        clock.Advance(static_cast<uint64_t>(step));
        Run();
    }
}

void WizardWindow::Click(int x, int y) {
    input.Click(x, y);
    Run();
}

void WizardWindow::ClickOn(TsgVisualObject* object) {
    ASSERT_NE(object, nullptr);
    const TsgRect r = object->AbsoluteRect();
    // Clicks the centre of the object's rectangle, with fractions truncated toward zero.
    Click(static_cast<int>((r.Left + r.Right) / 2), static_cast<int>((r.Top + r.Bottom) / 2));
}

int WizardWindow::ShownPage() const {
    const int index = wizard->TabControlMain->ItemIndex();
    // Page numbers follow the tabs' positions, not their names: TabItem02License is 1 and
    // TabItem02ChoosePath is 2. Null tabs are skipped, and -1 means the index matches none of
    // them.
    const std::pair<TsgTabItem*, int> pages[] = {
        {wizard->TabItem01Welcome, 0},    {wizard->TabItem02License, 1},
        {wizard->TabItem02ChoosePath, 2}, {wizard->TabItem03VerifyPath, 3},
        {wizard->TabItem04InstallDbs, 4}, {wizard->TabItem05Final, 5}};
    for (const auto& [item, state] : pages)
        if (item && item->Index() == index)
            return state;
    return -1;
}

} // namespace wizardtest
