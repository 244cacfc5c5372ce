// The engine object: libraries placed into the system folder, the licence text, and the two
// ways the installer ends itself from the engine (confirmed cancel, fatal start-up stop).
#include "EngineTestSupport.h"

#include "installer/engine/Rtf_text.h"
#include "platform/rtl/FileSystem.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace enginetest;

namespace {

// A single catalogue entry, so the engine starts with one database.
const std::string kTilesIni = DatabaseIni("BAZA=Kafle\r\n", "TYPE=TILES\r\nTARGETNAME=K.mdb\r\n");

// Wraps text in minimal RTF with one font. The tests expect its plain text to be the text followed
// by a newline.
std::string Rtf(const std::string& text) {
    return "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0 " + text + "\\par}";
}

class EngineObjectTest : public ::testing::Test {
protected:
    EngineMachine machine;
    ScopedBundle bundle;
    std::unique_ptr<ScopedModule> module;
    std::unique_ptr<TDoDbInstallThings> engine;

    // Resources must be added before Install packs them, and the module is created after that. The
    // installer folder path ends in a slash.
    void Start(bool withLibraries = true) {
        bundle.AddPair(1, kTilesIni);
        // Without libraries, the LIB7Z and LIBB1 resources are left out.
        if (withLibraries)
            bundle.Add("LIB7Z", Bytes("decoder library")).Add("LIBB1", Bytes("runtime library"));
        // Each licence's text names its own resource, so a test can tell which one was loaded.
        for (const char* name : {"LICPL", "LICEN", "LICRU", "LICHU"})
            bundle.Add(name, Bytes(Rtf(std::string("licence ") + name)));
        bundle.Install();
        module = std::make_unique<ScopedModule>();
        (*module)->installerFolder = UnicodeString(machine.Path("installer/"));
        fs::create_directories(machine.Path("installer"));
        engine = std::make_unique<TDoDbInstallThings>();
    }
    // Clearing the message window first means a later test never calls handlers that capture this
    // test's locals.
    void TearDown() override {
        SetEngineMessageWindow({});
        engine.reset();
        module.reset();
    }
    std::string Library(const char* name) const { return machine.SystemFolder() + "/" + name; }
};

} // namespace

TEST_F(EngineObjectTest, MissingLibrariesAreWrittenFromTheirResources) {
    Start();
    // The LIB7Z resource becomes 7z.dll and LIBB1 becomes cc3290mt.dll.
    ASSERT_TRUE(engine->PrepareSystemLibraries());
    EXPECT_EQ(ReadBytes(Library("7z.dll")), "decoder library");
    EXPECT_EQ(ReadBytes(Library("cc3290mt.dll")), "runtime library");
}

TEST_F(EngineObjectTest, ALinkPlantedWhereALibraryIsWrittenIsNeverWrittenThrough) {
    Start();
    const std::string victim = machine.Scratch().Write("elsewhere/victim", "victim");
    fs::create_directories(machine.SystemFolder());
    // The link sits at "~7z.dll.part", the temporary name beside the target, and points at a file
    // outside the folder.
    fs::create_symlink(victim, Library("~7z.dll.part"));
    ASSERT_TRUE(engine->PrepareSystemLibraries());
    EXPECT_EQ(ReadBytes(victim), "victim");
    EXPECT_EQ(ReadBytes(Library("7z.dll")), "decoder library");
    // The planted link stays: the engine removes only what it made.
    EXPECT_TRUE(fs::is_symlink(Library("~7z.dll.part")));
    fs::remove(Library("~7z.dll.part"));
    EXPECT_TRUE(NoPartialFiles(machine.SystemFolder()));
}

TEST_F(EngineObjectTest, LibrariesAlreadyThereAreLeftAsTheyAre) {
    Start();
    machine.Scratch().Write("system32/7z.dll", "an older decoder");
    machine.Scratch().Write("system32/cc3290mt.dll", "an older runtime");
    EXPECT_TRUE(engine->PrepareSystemLibraries());
    EXPECT_EQ(ReadBytes(Library("7z.dll")), "an older decoder");
    EXPECT_EQ(ReadBytes(Library("cc3290mt.dll")), "an older runtime");
}

// 7z.dll is already present, but cc3290mt.dll has no resource, so preparation fails and leaves no
// file behind.
TEST_F(EngineObjectTest, ALibraryThatCannotBeWrittenFails) {
    Start(false);
    machine.Scratch().Write("system32/7z.dll", "decoder");
    EXPECT_FALSE(engine->PrepareSystemLibraries());
    EXPECT_FALSE(fs::exists(Library("cc3290mt.dll")));
}

TEST_F(EngineObjectTest, LicenceInTheUsersLanguage) {
    Start();
    struct Case {
        const char* code;
        const char* resource;
    };
    // lang0, lang2 and lang14 select LICPL; lang5 selects LICRU; lang7 selects LICHU; and lang9
    // and lang1 both select LICEN.
    for (const Case& c : {Case{"lang0", "LICPL"}, Case{"lang2", "LICPL"}, Case{"lang14", "LICPL"},
                          Case{"lang5", "LICRU"}, Case{"lang7", "LICHU"}, Case{"lang9", "LICEN"},
                          Case{"lang1", "LICEN"}}) {
        (*module)->windowsLanguageCode = UnicodeString(c.code);
        TRtfText box;
        EXPECT_TRUE(engine->LoadLicenseText(&box)) << c.code;
        EXPECT_EQ(box.PlainText().ToUtf8(), std::string("licence ") + c.resource + "\n") << c.code;
        // The RTF bytes come through exactly as carried.
        EXPECT_EQ(box.Bytes(), Rtf(std::string("licence ") + c.resource)) << c.code;
        // Loading the carried licence writes nothing beside the installer.
        EXPECT_FALSE(fs::exists(machine.Path("installer/lic.rtf"))) << c.code;
    }
}

TEST_F(EngineObjectTest, LicenceLeftBesideTheInstallerWinsAndIsDeleted) {
    Start();
    // A lic.rtf beside the installer is loaded in place of the carried resource and then deleted.
    machine.Scratch().Write("installer/lic.rtf", Rtf("own licence"));
    TRtfText box;
    EXPECT_TRUE(engine->LoadLicenseText(&box));
    EXPECT_EQ(box.PlainText().ToUtf8(), "own licence\n");
    EXPECT_FALSE(fs::exists(machine.Path("installer/lic.rtf")));
}

// The carried agreement is read from memory: a program folder nothing can be written to (on a
// read-only medium, or not even a folder) still shows it, and nothing is written beside the
// program, where runs side by side would remove each other's file.
TEST_F(EngineObjectTest, TheCarriedLicenceNeedsNoWritableProgramFolder) {
    Start();
    (*module)->installerFolder = UnicodeString(machine.Path("installer/missing.file/"));
    machine.Scratch().Write("installer/missing.file", "a file, not a folder");
    TRtfText box;
    EXPECT_TRUE(engine->LoadLicenseText(&box));
    EXPECT_EQ(box.PlainText().ToUtf8(), "licence LICEN\n");
}

// The same in a folder mounted read-only (root only: a private mount namespace in a child), with
// and without a licence the user put there, which is shown and stays where it cannot be removed.
TEST_F(EngineObjectTest, ALicenceBesideAReadOnlyProgramIsShown) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a read-only mount needs root";
    Start();
    const std::string folder = machine.Path("installer");
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "a licence of the user's" : "the carried licence");
        if (own)
            machine.Scratch().Write("installer/lic.rtf", Rtf("own licence"));
        // Forking keeps the mount namespace change inside the child.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Making "/" recursively private stops the bind mount from propagating back to the
            // parent. The folder is bound onto itself and then remounted read-only. Any failure
            // exits with 77, which the parent reads as a skip.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) != 0)
                ::_exit(77);
            TRtfText box;
            const bool loaded = engine->LoadLicenseText(&box);
            const std::string expected = own ? "own licence\n" : "licence LICEN\n";
            ::_exit(loaded && box.PlainText().ToUtf8() == expected ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the licence is shown";
        // The user's lic.rtf survives because the read-only mount blocked its deletion. The parent
        // removes it so the next round starts clean.
        EXPECT_EQ(fs::exists(machine.Path("installer/lic.rtf")), own) << "nothing written";
        fs::remove(machine.Path("installer/lic.rtf"));
    }
}

TEST_F(EngineObjectTest, CancelAnsweredNoReturnsAndYesEndsWithCodeTwo) {
    Start();
    UnicodeString asked;
    bool focusYes = true;
    // The handler receives the question, the title and whether Yes has focus, and it returns the
    // answer.
    SetEngineMessageWindow({[&](const UnicodeString& question, const UnicodeString&, bool yes) {
                                asked = question;
                                focusYes = yes;
                                return false;
                            },
                            nullptr});
    // Answering No returns false, and the question is asked with No focused.
    EXPECT_FALSE(ConfirmCancelInstaller());
    EXPECT_EQ(asked.ToUtf8(), "Are you sure you want to exit The Database Installer?");
    EXPECT_FALSE(focusYes);

    SetEngineMessageWindow(
        {[](const UnicodeString&, const UnicodeString&, bool) { return true; }, nullptr});
    // Answering Yes ends the process with exit code 2.
    EXPECT_EXIT(ConfirmCancelInstaller(), ::testing::ExitedWithCode(2), "");
}

TEST_F(EngineObjectTest, EndingItselfRemovesTheTemporaryFolderWithItsCopies) {
    Start();
    // Extraction is run here only to create the extraction folder.
    ASSERT_TRUE(engine->ExtractArchives(nullptr, nullptr, nullptr));
    ASSERT_TRUE(fs::is_directory(machine.ExtractionFolder()));
    // A file of the user's in the same temporary folder must outlive both ways of exiting.
    machine.Scratch().Write("temp/mine.txt", "the user's own file");
    SetEngineMessageWindow(
        {[](const UnicodeString&, const UnicodeString&, bool) { return true; }, nullptr});
    EXPECT_EXIT(ConfirmCancelInstaller(), ::testing::ExitedWithCode(2), "");
    EXPECT_FALSE(fs::exists(machine.ExtractionFolder()));

    ASSERT_TRUE(engine->ExtractArchives(nullptr, nullptr, nullptr));
    // The fatal stop exits with code 3 and likewise removes the extraction folder.
    EXPECT_EXIT(ShowFatalErrorAndExit(engine.get(), u"stop"), ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(fs::exists(machine.ExtractionFolder()));
    EXPECT_EQ(ReadBytes(machine.Path("temp/mine.txt")), "the user's own file");
}

TEST_F(EngineObjectTest, FatalStopUsesTheMessageWindowOnceItExists) {
    Start();
    const UnicodeString text = GetTranslatedText(GeneralMod, kEmptyCatalogueText);
    ASSERT_EQ(text.ToUtf8(), "The installer does not contain any databases (it may be damaged).");
    // Before the window exists: the system message box, which a headless run writes out.
    EXPECT_EXIT(ShowFatalErrorAndExit(engine.get(), text), ::testing::ExitedWithCode(3),
                "does not contain any databases");
    // The window's second handler shows a message. Printing it to stderr lets EXPECT_EXIT match
    // the text.
    SetEngineMessageWindow({nullptr, [](const UnicodeString& shown, const UnicodeString&) {
                                std::fprintf(stderr, "window: %s\n", shown.ToUtf8().c_str());
                            }});
    EXPECT_EXIT(ShowFatalErrorAndExit(engine.get(), text), ::testing::ExitedWithCode(3),
                "window: The installer does not contain");
}

TEST(EngineStartup, EmptyCatalogueStopsBeforeAnyLibraryIsWritten) {
    EngineMachine machine;
    ScopedBundle bundle;
    bundle.Add("LIB7Z", Bytes("decoder")).Add("LIBB1", Bytes("runtime")).Install();
    ScopedModule module;
    TDoDbInstallThings engine;
    // The wizard's start-up check, in its order.
    auto startup = [&] {
        // The database count is checked first, so with an empty catalogue the short-circuit skips
        // library preparation entirely.
        if (engine.GetDatabaseCount() == 0 || !engine.PrepareSystemLibraries())
            ShowFatalErrorAndExit(&engine, GetTranslatedText(GeneralMod, kEmptyCatalogueText));
    };
    EXPECT_EXIT(startup(), ::testing::ExitedWithCode(3), "does not contain any databases");
    // Proves that no library was written before the stop.
    EXPECT_FALSE(fs::exists(machine.SystemFolder() + "/7z.dll"));
}
