/*
 * Loads the drawing and, only when the load answers version 204, saves it back to the same path as
 * version 203; any other answer leaves the file as it is.
 */
#include "installer/dwx/DwxDowngrade.h"

DwxDowngradeResult DowngradeDwxFile(KlasaDwx& drawing, const UnicodeString& file) {
    return DowngradeDwxFile(drawing, std::filesystem::path(file.ToUtf8()));
}

DwxDowngradeResult DowngradeDwxFile(KlasaDwx& drawing, const std::filesystem::path& file) {
    if (drawing.LoadFromFile(file) != kDwxNewestReadableVersion) {
        return DwxDowngradeResult::Kept;
    }
    // A false answer from SaveToFile becomes Failed.
    return drawing.SaveToFile(file, kDwxOlderTargetsVersion) ? DwxDowngradeResult::Rewritten
                                                             : DwxDowngradeResult::Failed;
}
