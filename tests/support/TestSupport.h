// What every test folder shares: a private scratch folder, scoped environment variables, the
// source tree's location and readable failure messages for the platform's text types.
#pragma once

#include "platform/rtl/UnicodeString.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;

// The source tree, from the test runner's environment or from the build.
inline fs::path SourceDir() {
    const char* dir = std::getenv("DBI_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(DBI_SOURCE_DIR);
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `body` in a forked child and answers the text it returned. The child ends with _exit, so
// the test program's own clean-up never runs twice; `exitStatus` receives its exit status, or
// -signal when a signal ended it.
inline std::string InChild(const std::function<std::string()>& body, int* exitStatus = nullptr) {
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("cannot make a pipe");
    pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start a child process");
    if (child == 0) {
        ::close(channel[0]);
        int code = 0;
        try {
            std::string text = body();
            for (size_t done = 0; done < text.size();) {
                ssize_t put = ::write(channel[1], text.data() + done, text.size() - done);
                if (put <= 0)
                    break;
                done += static_cast<size_t>(put);
            }
        } catch (...) {
            code = 99;
        }
        ::_exit(code);
    }
    ::close(channel[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (exitStatus)
        *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return text;
}

// A fresh folder below the temporary folder, removed with everything in it at scope exit.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "dbi-test-") {
        std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        // Read-only files left by a test must not stop the clean-up.
        for (auto& entry : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }
    std::string Str() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // Writes `bytes` to the file `name` below the folder, creating its folders; answers its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        fs::path file = path_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    fs::path path_;
};

// Sets (or, with nullopt, removes) a variable and restores the earlier value on scope exit.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace testsupport

// Readable failure messages for the platform's text types.
inline void PrintTo(const UnicodeString& text, std::ostream* out) {
    *out << '"' << text.ToUtf8() << '"';
}
inline void PrintTo(const AnsiString& text, std::ostream* out) {
    *out << '"' << text.str() << '"';
}
