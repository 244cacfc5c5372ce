// The engine development tool, run as a separate program on a machine made of fixtures:
// registry stores naming program folders, resources with a catalogue, version-stamped files.
#include "EngineTestSupport.h"

#include <cstdio>
#include <string>

#include <unistd.h>

using namespace enginetest;

namespace {

// Runs the engine tool as a separate program against a fixture machine and checks its exit codes
// and printed text. The machine is made of registry text naming program folders per product line,
// a resource bundle of INI and archive pairs, and version-stamped program folders. Every call
// names the same two progress blocks, so a later reader in another process sees what the tool
// published. Resources come either from an installed bundle named by DBI_RESOURCE_FILE or from
// manifests of the packed sample catalogue with that variable unset.
CommandOutput RunTool(const std::string& arguments) {
    return CaptureCommand("'" + EngineToolPath().string() + "' --blocks " + kToolUpdateBlock + " " +
                          kToolInstallBlock + " " + arguments);
}

// Registry stores of the maker's programs: one folder per product line.
const std::string kMachineRegistry = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\ZENTRAVO\INSTALLATIONS]
"LM"="RecLM"
"FX"="RecFX"
"LMPRO"="RecLMPRO"
"LMPROD"="RecLMPROD"

[HKEY_LOCAL_MACHINE\SOFTWARE\ZENTRAVO\INSTALLATIONS\RecLM]
"PATH"="@ROOT@/progs/LM"

[HKEY_LOCAL_MACHINE\SOFTWARE\ZENTRAVO\INSTALLATIONS\RecFX]
"PATH"="@ROOT@/progs/FX"

[HKEY_LOCAL_MACHINE\SOFTWARE\ZENTRAVO\INSTALLATIONS\RecLMPRO]
"PATH"="@ROOT@/progs/PRO"

[HKEY_LOCAL_MACHINE\SOFTWARE\ZENTRAVO\INSTALLATIONS\RecLMPROD]
"PATH"="@ROOT@/progs/PROD"
)";

using EngineToolTest = EngineToolFixture<>;

} // namespace

TEST_F(EngineToolTest, CatalogueAndProgramsOfAFixtureMachine) {
    EngineMachine machine(kMachineRegistry);
    ScopedBundle bundle;
    // Pair 3 has an empty BAZA and a type the catalogue does not list, and the expected output
    // counts only two databases. Tiles print before interior though they come second. A missing
    // MDATE takes DATA's value, as the Kafle line shows. A size of 3000000000, beyond a 32-bit
    // int, must come back whole.
    bundle
        .AddPair(1, DatabaseIni("BAZA=Meble\r\nDATA=2022-03-15\r\nMDATE=2022-04-01\r\n",
                                "TYPE=INTERIOR\r\nTARGETNAME=Meble\r\nTARGETSIZE=3000000000\r\n"))
        .AddPair(2, DatabaseIni("BAZA=Kafle\r\nDATA=2021-09-10\r\n",
                                "TYPE=TILES\r\nTARGETNAME=Kafle.mdb\r\nFORMATFDB=1\r\n"))
        .AddPair(3, DatabaseIni("BAZA=\r\n", "TYPE=CHAIRS\r\n"));
    bundle.Install();
    {
        ScopedModule module; // for the file lists of each line
        MakeProgramFolder(machine.Path("progs/LM"), plLumora, 1, "7.1.0.0");
        MakeProgramFolder(machine.Path("progs/FX"), plFennix, 0, "7.1.0.0");
        MakeProgramFolder(machine.Path("progs/PRO"), plLumoraPro, 1, "5.0.0.0");
        MakeProgramFolder(machine.Path("progs/PROD"), plLumoraProDemo, 1, "6.2.0.0");
    }
    // Set only after the program folders are made; the tool finds the bundle through this
    // variable, not through the process that installed it.
    ScopedEnv resources("DBI_RESOURCE_FILE", bundle.Path());

    CommandOutput run = RunTool("catalogue");
    EXPECT_EQ(run.exitCode, 0) << run.text;
    EXPECT_EQ(run.text,
              "databases: 2\n"
              "TILES DB02INI/DB02FULL name=\"Kafle\" date=\"2021-09-10\" mdate=2021-09-10 "
              "udate=2021-09-10 target=\"Kafle.mdb\" size=0 fdb=1\n"
              "INTERIOR DB01INI/DB01FULL name=\"Meble\" date=\"2022-03-15\" mdate=2022-04-01 "
              "udate=2022-03-15 target=\"Meble\" size=3000000000 fdb=0\n");

    // Tiles come first, so the groups are those of tiles; the professional edition with too
    // low versions is left out, the demo one passes. The kitchen program keeps its files in its
    // engine sub-folder only, so its folder shows no version.
    run = RunTool("programs");
    EXPECT_EQ(run.exitCode, 0) << run.text;
    const std::string root = machine.Scratch().Str();
    EXPECT_NE(run.text.find("candidates:\n  LMPROD " + root + "/progs/PROD/ 6.2\n  LM " + root +
                            "/progs/LM/ 7.1\n  FX " + root + "/progs/FX/ ?\n"),
              std::string::npos)
        << run.text;

    // The professional folder's one checked file gives no accepted version, and the command then
    // exits with 2.
    run = RunTool("check " + root + "/progs/PRO LMPRO");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.text, "checked=1 files=1 versions=0\n");
    // The kitchen program's versioned file is in its engine sub-folder, so checking there finds
    // one version, while its program folder was listed with "?".
    run = RunTool("check " + root + "/progs/FX/V3_I6x86 FX");
    EXPECT_EQ(run.text, "checked=1 files=1 versions=1\n");

    // A copy of the interior database already in the kitchen program.
    machine.Scratch().Write("progs/FX/dodatki/Meble/meble.ini",
                            "[info]\r\nBAZA=Meble\r\nDATA=2020-05-06\r\n");
    // The installed date is the DATA of the copy's own meble.ini, not of the carried database.
    run = RunTool("present " + root + "/progs/FX");
    EXPECT_EQ(run.text, "INTERIOR DB01INI \"Meble\" installed 2020-05-06\n");

    // Only this test's own processes are looked at: a window test beside it may run a CAD
    // engine of its own.
    ScopedEnv ancestor("DBI_PROCESS_ANCESTOR", std::to_string(::getpid()));
    // With the ancestor set to this test's process, no CAD engine of another test is counted.
    run = RunTool("running");
    EXPECT_EQ(run.text, "running=0\n");
}

// A folder and product given after "--" are taken before the registry: the LM folder is listed
// under LMD and first.
TEST_F(EngineToolTest, CommandLineTargetComesFirst) {
    EngineMachine machine(kMachineRegistry);
    ScopedBundle bundle;
    bundle.AddPair(1, DatabaseIni("BAZA=Meble\r\n", "TYPE=INTERIOR\r\nTARGETNAME=M\r\n"));
    bundle.Install();
    {
        ScopedModule module;
        MakeProgramFolder(machine.Path("progs/LM"), plLumora, 1, "7.1.0.0");
        MakeProgramFolder(machine.Path("progs/FX"), plFennix, 1, "7.1.0.0");
    }
    ScopedEnv resources("DBI_RESOURCE_FILE", bundle.Path());
    const std::string root = machine.Scratch().Str();
    // The tool's options end at "--", and what follows is passed on as the installer's own command
    // line.
    const CommandOutput run = RunTool("programs -- /path:" + root + "/progs/LM /product:LMD");
    EXPECT_NE(run.text.find("candidates:\n  LMD " + root + "/progs/LM/ 7.1\n  FX " + root +
                            "/progs/FX/ 7.1\n"),
              std::string::npos)
        << run.text;
}

// With no database pair in the bundle, only the two libraries, the start must fail with code 3.
TEST_F(EngineToolTest, EmptyCatalogueStopsWithTextTwoHundredTwentyFourAndCodeThree) {
    EngineMachine machine;
    ScopedBundle bundle;
    bundle.Add("LIB7Z", Bytes("decoder")).Add("LIBB1", Bytes("runtime"));
    bundle.Install();
    ScopedEnv resources("DBI_RESOURCE_FILE", bundle.Path());
    const CommandOutput run = RunTool("start");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.text.find("The installer does not contain any databases (it may be damaged)."),
              std::string::npos)
        << run.text;
    // The start stops before it copies the decoder library into the system folder.
    EXPECT_FALSE(fs::exists(machine.SystemFolder() + "/7z.dll"));
}

TEST_F(EngineToolTest, SampleCatalogueStartsAndPublishesProgress) {
    EngineMachine machine;
    const fs::path packed = machine.Path("packed");
    ASSERT_EQ(
        std::system(("bash '" + (SourceDir() / "resources/catalogue/pack_catalogue.sh").string() +
                     "' '" + packed.string() + "' >/dev/null")
                        .c_str()),
        0);
    const std::string texts = machine.Scratch().Write(
        "texts.manifest",
        "TXTTRANSL RCDATA " + (SourceDir() / "resources/TxtTransl.txt").string() + "\n");
    const std::string manifests =
        "--manifest '" + (packed / "catalogue.manifest").string() + "' --manifest '" + texts + "' ";
    // Unset so that the manifests alone supply the resources, not a bundle left over from the
    // environment.
    ScopedEnv resources("DBI_RESOURCE_FILE", std::nullopt);

    CommandOutput run = RunTool(manifests + "catalogue");
    EXPECT_EQ(run.exitCode, 0) << run.text;
    EXPECT_NE(run.text.find("databases: 3\n"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("TILES DB01INI/DB01FULL name=\"Probne Plytki\""), std::string::npos);

    run = RunTool(manifests + "start");
    EXPECT_EQ(run.exitCode, 0) << run.text;
    EXPECT_NE(run.text.find("Licence agreement for the catalogue databases"), std::string::npos);
    // The start copied the system's 7z decoder into the system folder; equal sizes stand for the
    // copy.
    EXPECT_EQ(fs::file_size(machine.SystemFolder() + "/7z.dll"),
              fs::file_size("/usr/lib/p7zip/7z.so"));

    // Another process follows the blocks the tool wrote.
    run = RunTool(manifests + "progress 1000 400 565 Instalacja --commit");
    EXPECT_EQ(run.exitCode, 0) << run.text;
    FILE* pipe =
        ::popen(("/usr/bin/python3 '" + (SourceDir() / "tools/read_progress_blocks.py").string() +
                 "' --update " + kToolUpdateBlock + " --install " + kToolInstallBlock)
                    .c_str(),
                "r");
    ASSERT_NE(pipe, nullptr);
    // Zero-filled so the comparison below sees a terminated string; only the reader's first line
    // is read.
    char line[2048] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    ASSERT_TRUE(read);
    // The progress call gave a total of 1000 and parts of 400 and 565, so done is 965 and the
    // percent, 96.5, is printed as 96.
    EXPECT_EQ(std::string(line), "percent=96 total=1000 done=965 status=Instalacja\n");
}

// Both tools run with DBI_REGISTRY_USER unset and XDG_CONFIG_HOME at the fixture, so any write to
// the user's hive would show in user.reg.
TEST_F(EngineToolTest, WithoutANamedHiveTheUsersRegistryIsNeverWritten) {
    EngineMachine machine;
    ScopedBundle bundle;
    bundle.AddPair(1, DatabaseIni("BAZA=Meble\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Meble\r\n"));
    bundle.Install();
    ScopedEnv resources("DBI_RESOURCE_FILE", bundle.Path());
    // The user's own hive, where the start-up would set "ScreenSaveActive".
    const std::string config = machine.Path("config");
    const std::string hive = machine.Scratch().Write(
        "config/dbinstaller/user.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                       "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                                       "\"Wallpaper\"=\"mine\"\r\n");
    const std::string before = ReadBytes(hive);
    ScopedEnv home("XDG_CONFIG_HOME", config);
    ScopedEnv named("DBI_REGISTRY_USER", std::nullopt);
    // The engine tool runs its catalogue command; the general module tool runs with its log
    // quietened.
    for (const fs::path& tool : {EngineToolPath(), BinaryDir() / "tools/general_module_tool"}) {
        const std::string command =
            "'" + tool.string() + "'" +
            (tool == EngineToolPath()
                 ? " --blocks " + kToolUpdateBlock + " " + kToolInstallBlock + " catalogue"
                 : std::string(" --quiet-log"));
        // Each run must succeed and leave the hive's bytes unchanged.
        const CommandOutput run = CaptureCommand(command);
        EXPECT_EQ(run.exitCode, 0) << tool << ": " << run.text;
        EXPECT_EQ(ReadBytes(hive), before) << tool;
        // A call without its command, or with an option's value missing, shows the usage.
        const CommandOutput usage =
            CaptureCommand("'" + tool.string() + "'" +
                           (tool == EngineToolPath() ? std::string() : std::string(" --text")));
        // The usage text mentions a scratch copy, which tells it apart from an error message.
        EXPECT_NE(usage.text.find("scratch copy"), std::string::npos) << usage.text;
    }
    // Only user.reg is left in the dbinstaller folder, so neither tool made any other file beside
    // the hive.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(config + "/dbinstaller"), fs::directory_iterator()),
        1);
}
