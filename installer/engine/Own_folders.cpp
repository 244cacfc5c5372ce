/*
 * Keeps one process-wide list of folder paths, each listed once, which RemoveAll deletes with
 * their contents; Forget only takes a path off the list.
 */
#include "installer/engine/Own_folders.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace ownfolders {

namespace {

std::vector<std::string>& Listed() {
    static std::vector<std::string> folders;
    return folders;
}

} // namespace

void Add(const std::string& nativePath) {
    if (!nativePath.empty() &&
        std::find(Listed().begin(), Listed().end(), nativePath) == Listed().end())
        Listed().push_back(nativePath);
}

void Forget(const std::string& nativePath) {
    std::erase(Listed(), nativePath);
}

void RemoveAll() {
    std::error_code ignored;
    // Failures are ignored, so one folder that cannot go does not keep the rest.
    for (const std::string& folder : Listed())
        std::filesystem::remove_all(folder, ignored);
    Listed().clear();
}

} // namespace ownfolders
