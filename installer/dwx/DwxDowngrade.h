// The compatibility rewrite of one drawing for a target program that reads nothing newer than
// version 203. The installer and the drawing tool both go through it, so the tool, which needs
// nothing else of the installer, times and tests the rewrite the installer does.
#pragma once

#include "installer/dwx/Klasadwx.h"
#include "platform/rtl/UnicodeString.h"

#include <cstdint>
#include <filesystem>

inline constexpr int kDwxNewestReadableVersion = 204;
inline constexpr uint8_t kDwxOlderTargetsVersion = 203;

enum class DwxDowngradeResult {
    Kept,      // not a complete version-204 drawing: left exactly as it is
    Rewritten, // now version 203
    Failed, // a version-204 drawing that could not be written; `lastProblem` of the model says why
};

// Loads the file into `drawing` (which keeps its memory from one file to the next) and writes it
// back as version 203 when the load was complete and found version 204.
DwxDowngradeResult DowngradeDwxFile(KlasaDwx& drawing, const UnicodeString& file);
// The same for the file as the file system names it (its bytes, whatever their encoding).
DwxDowngradeResult DowngradeDwxFile(KlasaDwx& drawing, const std::filesystem::path& file);
