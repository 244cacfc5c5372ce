#include "installer/dwx/DwxDowngrade.h"

DwxDowngradeResult DowngradeDwxFile(KlasaDwx& drawing, const UnicodeString& file) {
    if (drawing.LoadFromFile(file) != kDwxNewestReadableVersion) {
        return DwxDowngradeResult::Kept;
    }
    return drawing.SaveToFile(file, kDwxOlderTargetsVersion) ? DwxDowngradeResult::Rewritten
                                                             : DwxDowngradeResult::Failed;
}
