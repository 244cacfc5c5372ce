// The development tools run the installer's start-up, which writes the user's registry hive
// ("ScreenSaveActive" among others). Unless DBI_REGISTRY_USER names a hive, a tool works on a
// scratch copy of the user's hive in a private temporary folder, removed when the tool ends, so a
// trial reads what the installer would read and never changes the user's settings.
#pragma once

#include "platform/rtl/AtomicFile.h"
#include "platform/win/RegistryStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TScratchUserHive {
public:
    TScratchUserHive() {
        if (std::getenv("DBI_REGISTRY_USER"))
            return;
        namespace fs = std::filesystem;
        const std::string real = win::RegistryFilePath(win::RegistryHiveId::CurrentUser);
        std::string pattern = (fs::temp_directory_path() / "dbi-tool-hive-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        folder_ = pattern;
        const fs::path scratch = fs::path(folder_) / "user.reg";
        // A hive that cannot be read or copied leaves the scratch one missing: the tool then
        // starts from an empty hive, as on a first run.
        std::ifstream in(real, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        if (in)
            WriteFileAtomically(scratch.string(), bytes.data(), bytes.size());
        ::setenv("DBI_REGISTRY_USER", scratch.c_str(), 1);
    }
    ~TScratchUserHive() {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    TScratchUserHive(const TScratchUserHive&) = delete;
    TScratchUserHive& operator=(const TScratchUserHive&) = delete;

private:
    std::string folder_;
};
