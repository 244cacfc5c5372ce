/*
 * Starts outside programs for the open and print verbs. Spawn runs a program searched in PATH with
 * an argument vector, this process's environment and the signal attributes of TChildSignals.
 * OpenDocument does not wait: it keeps each opener's pid in a static list under a mutex and
 * collects the finished ones on later calls. PrintFile checks that the resolved path is a regular
 * file, builds lp-style options ended by "--", and waits, counting only a normal exit with status
 * 0 as success.
 */
#include "platform/win/Shell.h"

#include "platform/rtl/ChildSignals.h"
#include "platform/win/Environment.h"
#include "platform/win/WindowsPath.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace win {
namespace {

bool Spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid,
           std::string& error) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    // The attributes must stay valid for the posix_spawnp call, so the object lives until Spawn
    // returns.
    const TChildSignals signals;
    int status = ::posix_spawnp(&pid, program.c_str(), nullptr, signals.Attributes(),
                                pointers.data(), environ);
    if (status != 0) {
        // posix_spawnp returns its error number instead of setting errno, hence strerror(status).
        error = "cannot start " + program + ": " + std::strerror(status);
        return false;
    }
    return true;
}

// Openers run on after we return; those that ended are reaped at the next call, so the
// process collects no zombies and starts no thread to watch them.
void ReapFinishedOpeners(std::vector<pid_t>& running) {
    std::erase_if(running, [](pid_t pid) {
        int status = 0;
        // waitpid gives the pid once the child ended, 0 while it runs and -1 when it is no child
        // to wait on; both nonzero cases drop it.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

} // namespace

bool OpenDocument(const std::string& address, std::string& error) {
    static std::mutex mutex;
    static std::vector<pid_t> running;
    std::lock_guard lock(mutex);
    // Reaping comes before the empty check, so even a refused call collects finished openers.
    ReapFinishedOpeners(running);
    if (address.empty()) {
        error = "no address to open";
        return false;
    }
    std::string program = env::Get(env::kOpenCommand).value_or("xdg-open");
    // A leading '-' would be taken for an option by the opener.
    std::string argument = address.front() == '-' ? "./" + address : address;
    pid_t pid = 0;
    if (!Spawn(program, {argument}, pid, error))
        return false;
    running.push_back(pid);
    return true;
}

bool PrintFile(const std::string& path, std::string& error, const PrintJob& job) {
    std::string resolved = ResolvePath(path);
    struct stat st {};
    if (resolved.empty() || ::stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "no file " + path + " to print";
        return false;
    }
    std::string program = env::Get(env::kPrintCommand).value_or("lp");
    pid_t pid = 0;
    std::vector<std::string> arguments;
    if (!job.title.empty())
        arguments.insert(arguments.end(), {"-t", job.title});
    if (!job.printer.empty())
        arguments.insert(arguments.end(), {"-d", job.printer});
    // Copies of 1 or fewer add no -n, leaving the command's default.
    if (job.copies > 1)
        arguments.insert(arguments.end(), {"-n", std::to_string(job.copies)});
    // "--" ends the options, so a path starting with '-' is still taken as the file.
    arguments.insert(arguments.end(), {"--", resolved});
    if (!Spawn(program, arguments, pid, error))
        return false;
    int status = 0;
    pid_t reaped;
    do {
        reaped = ::waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program + " could not print " + path;
        return false;
    }
    return true;
}

} // namespace win
