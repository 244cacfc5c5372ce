/*
 * Tests the process helpers by starting real processes from a copy of sleep and checking what the
 * listing, close, terminate and wait calls report about them. The fixture copies /bin/sleep into a
 * scratch folder as viru.exe, so a started copy has a Windows-like executable name but only sleeps
 * for the seconds given. Listing tests poll until the new processes show their arguments, then
 * close or terminate them and wait, so no copy outlives its test. The child-process tests run
 * shell commands to check exit codes and signal dispositions, and one test checks command-line
 * splitting on fixed strings.
 */
#include "WinTestSupport.h"

#include "platform/rtl/ChildSignals.h"
#include "platform/win/Processes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts `program` with this argument list (the first is what the process sees as its name).
int Spawn(const std::string& program, std::vector<std::string> argv) {
    // argv is taken by value so the char pointers built here point into strings that stay alive
    // for the spawn; the trailing null pointer ends the list as posix_spawn requires.
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    // A failed spawn is recorded as a test failure but the function goes on, returning 0 as the
    // pid.
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, pointers.data(), environ), 0);
    return pid;
}

const win::ProcessEntry* FindPid(const std::vector<win::ProcessEntry>& list, int pid) {
    for (const auto& entry : list)
        if (entry.pid == pid)
            return &entry;
    return nullptr;
}

class ProcessesTest : public ::testing::Test {
protected:
    wintest::ScratchFolder folder;
    std::string engine = folder / "viru.exe";
    void SetUp() override { fs::copy_file("/bin/sleep", engine); }
};

TEST_F(ProcessesTest, StartedCopyIsFoundByItsNamesAndCloses) {
    int direct = Spawn(engine, {engine, "30"});
    // As a compatibility layer runs it: another executable, the program's path as argument.
    int layered = Spawn("/bin/sleep", {"C:\\Programs\\Engine\\VIRU.EXE", "30"});
    // A process that has only just started may not show its arguments yet.
    std::vector<win::ProcessEntry> list;
    const win::ProcessEntry *first = nullptr, *second = nullptr;
    // Polls up to 200 times, 10 ms apart (about two seconds), until both processes are listed with
    // a non-empty command name.
    for (int i = 0; i < 200; ++i) {
        list = win::ListProcesses();
        first = FindPid(list, direct);
        second = FindPid(list, layered);
        if (first && second && !first->commandName.empty() && !second->commandName.empty())
            break;
        ::usleep(10000);
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The executable name comes from the file actually run. The command name is the last part of
    // the first argument: for the layered process that is the text after the final backslash, with
    // its case kept.
    EXPECT_EQ(first->executableName, "viru.exe");
    EXPECT_EQ(first->commandName, "viru.exe");
    EXPECT_EQ(second->executableName, "sleep");
    EXPECT_EQ(second->commandName, "VIRU.EXE");
    // Without an ancestor set, the listing also includes the test process itself.
    EXPECT_NE(FindPid(list, ::getpid()), nullptr);

    for (int pid : {direct, layered}) {
        EXPECT_TRUE(win::RequestClose(pid));
        EXPECT_EQ(win::WaitForExit(pid, 5000), win::WaitResult::Exited);
    }
    std::vector<win::ProcessEntry> after = win::ListProcesses();
    // WaitForExit has reaped the process, so its pid no longer appears.
    EXPECT_EQ(FindPid(after, direct), nullptr);
}

TEST_F(ProcessesTest, AnAncestorKeepsTheListToItsDescendants) {
    const int mine = Spawn(engine, {engine, "30"});
    // Started through setsid's fork, the other copy is no descendant of this process.
    const std::string pidFile = folder / "other.pid";
    // echo $$ writes the shell's pid, and exec keeps that pid for the engine, so the number in the
    // file is the engine's pid.
    ASSERT_EQ(std::system(
                  ("setsid -f sh -c 'echo $$ > " + pidFile + "; exec " + engine + " 30'").c_str()),
              0);
    int other = 0;
    // Polls up to 500 times (about five seconds) until the file holds a positive number; atoi
    // gives 0 while the file is missing or empty.
    for (int i = 0; i < 500 && other == 0; ++i) {
        other = std::atoi(wintest::ReadFile(pidFile).c_str());
        ::usleep(10000);
    }
    ASSERT_GT(other, 0);
    std::vector<win::ProcessEntry> everyone = win::ListProcesses();
    EXPECT_NE(FindPid(everyone, other), nullptr);
    {
        // Within this scope only the spawned copy, a descendant of this process, is expected in
        // the list, although the setsid copy is in the unrestricted list above.
        testsupport::ScopedEnv ancestor("DBI_PROCESS_ANCESTOR", std::to_string(::getpid()));
        const std::vector<win::ProcessEntry> own = win::ListProcesses();
        EXPECT_NE(FindPid(own, mine), nullptr);
        EXPECT_EQ(FindPid(own, other), nullptr);
    }
    for (int pid : {mine, other}) {
        win::TerminateProcess(pid);
        win::WaitForExit(pid, 5000);
    }
}

TEST_F(ProcessesTest, AProcessThatIgnoresTheCloseRequestIsTerminated) {
    // The shell ignores TERM, and that ignored disposition is kept across exec, so the engine
    // starts with TERM ignored.
    int stubborn = Spawn("/bin/sh", {"sh", "-c", "trap '' TERM; exec " + engine + " 30"});
    // Give the shell time to set the trap and become the engine.
    for (int i = 0; i < 200; ++i) {
        std::vector<win::ProcessEntry> list = win::ListProcesses();
        const win::ProcessEntry* entry = FindPid(list, stubborn);
        if (entry && entry->executableName == "viru.exe")
            break;
        ::usleep(10000);
    }
    EXPECT_TRUE(win::RequestClose(stubborn));
    // The close request is expected to leave it running for 300 ms, after which only termination
    // ends it.
    EXPECT_EQ(win::WaitForExit(stubborn, 300), win::WaitResult::TimedOut);
    EXPECT_TRUE(win::TerminateProcess(stubborn));
    EXPECT_EQ(win::WaitForExit(stubborn, 5000), win::WaitResult::Exited);
    EXPECT_FALSE(win::TerminateProcess(stubborn)); // reaped: gone
}

TEST_F(ProcessesTest, ChildProcessesReportTheirExitCode) {
    win::ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "sleep 0.3; exit 7"}, error)) << error;
    // The shell sleeps 0.3 s first, so a 100 ms wait must time out.
    EXPECT_EQ(child.Wait(100), win::WaitResult::TimedOut);
    win::WaitResult result;
    while ((result = child.Wait(100)) == win::WaitResult::TimedOut) {
    }
    EXPECT_EQ(result, win::WaitResult::Exited);
    EXPECT_EQ(child.ExitCode(), 7);

    win::ChildProcess missing;
    // Start reports the failure in error, naming the program, and a child that never started waits
    // as Failed.
    EXPECT_FALSE(missing.Start(folder / "no-such-program", {}, error));
    EXPECT_NE(error.find("no-such-program"), std::string::npos);
    EXPECT_EQ(missing.Wait(10), win::WaitResult::Failed);
}

TEST_F(ProcessesTest, AChildStartsWithBrokenPipesAtTheirDefaultWhateverTheParentIgnores) {
    IgnoreBrokenPipes();
    win::ChildProcess child;
    std::string error;
    // A shell cannot take back a signal ignored when it started: SIGPIPE sent to itself ends it
    // only when it started with the default.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "kill -PIPE $$; exit 0"}, error)) << error;
    win::WaitResult result;
    while ((result = child.Wait(100)) == win::WaitResult::TimedOut) {
    }
    // Restores the default so later tests in this process do not start with SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    EXPECT_EQ(result, win::WaitResult::Exited);
    // A death by signal is expected to be reported as 128 plus the signal number.
    EXPECT_EQ(child.ExitCode(), 128 + SIGPIPE);
}

TEST(CommandLine, SplitsAsTheWindowsParserDoes) {
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    // An empty line gives no arguments, but a quoted empty string gives one empty argument. A
    // comma stays part of its argument. Three backslashes before a quote give one backslash and a
    // literal quote. Two backslashes give one backslash, and the quote then opens a quoted part.
    // Backslashes not before a quote stay as they are. Inside quotes, a doubled quote is a literal
    // quote.
    const std::vector<Case> cases = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"-extract \"C:\\Program Files\\x.exe\", \"s.rc\", RCData,DB01,0",
         {"-extract", "C:\\Program Files\\x.exe,", "s.rc,", "RCData,DB01,0"}},
        {"\"\"", {""}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"C:\\dir\\ x", {"C:\\dir\\", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(win::SplitCommandLine(c.line), c.arguments);
    }
}

} // namespace
