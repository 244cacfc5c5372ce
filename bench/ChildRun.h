// Running a benchmark's work in a child process: wall time, processor time and peak memory of the
// child, so that every round starts as fresh as the installer's own process does.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct ChildRun {
    double milliseconds = 0.0;
    // User and system time of the child and of the children it waited for.
    double cpuSeconds = 0.0;
    long peakKilobytes = 0;
    bool ok = false;
};

// DBI_SOURCE_DIR, else the tree the benchmark was built from.
inline std::filesystem::path SourceTree() {
    if (const char* dir = std::getenv("DBI_SOURCE_DIR")) {
        return dir;
    }
    return DBI_BENCH_SOURCE_DIR;
}

inline double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the child started at start; ok when it exited with 0.
inline ChildRun Wait(pid_t child, Clock::time_point start) {
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child) {
        run.milliseconds = Since(start);
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        run.peakKilobytes = usage.ru_maxrss;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return run;
}

// Runs the program as a whole process; its standard output goes to `output` when one is named,
// its standard error to `errors` when one is named.
inline ChildRun RunProgram(const std::vector<std::string>& arguments, const char* output = nullptr,
                           const char* errors = nullptr) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (output) {
            const int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
                _exit(127);
            }
            close(fd);
        }
        if (errors) {
            const int fd = open(errors, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) {
                _exit(127);
            }
            close(fd);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return Wait(child, start);
}

// The build tree the benchmark runs from (its tools are in tools/ under it).
inline std::filesystem::path BuildTree() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

// Runs this benchmark's own program again with `arguments` as a fresh process, as a user starts
// a program: the child prints its own measures, numbers one per line, which come back in
// `measures`.
inline ChildRun RunSelf(const std::vector<std::string>& arguments, std::vector<double>& measures) {
    std::vector<std::string> command{std::filesystem::canonical("/proc/self/exe").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    char path[] = "/tmp/bench-measures-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        return {};
    }
    close(fd);
    ChildRun run = RunProgram(command, path);
    measures.clear();
    if (FILE* file = std::fopen(path, "r")) {
        double value = 0;
        while (std::fscanf(file, "%lf", &value) == 1) {
            measures.push_back(value);
        }
        std::fclose(file);
    }
    unlink(path);
    return run;
}

// One round of two sides that write files, the first going first in even rounds: the system
// writes back what is pending before each side, so neither pays for what the other wrote.
template <class First, class Second>
void BothSidesFlushed(int round, First&& first, Second&& second) {
    RunProgram({"sync"});
    if (round % 2 == 0) {
        first();
        RunProgram({"sync"});
        second();
    } else {
        second();
        RunProgram({"sync"});
        first();
    }
}

} // namespace bench
