// The archive stream's whole-file save, through the checks every such call must pass.
#include "installer/archive/ArxStreams.h"
#include "platform/rtl/MemoryStream.h"

#include "support/WholeFileSaves.h"

namespace {

const testsupport::WholeFileSave kArchiveSaves[] = {
    {"SplitStream", "joined.bin",
     [](const std::string& path) {
         TMemoryStream volume;
         volume.WriteBuffer("volume bytes", 12);
         TArxDynamicSplitStream split(false);
         split.OnVolume = [&volume](int index) -> TStream* {
             return index == 0 ? &volume : nullptr;
         };
         return split.SaveToFile(UnicodeString::FromUtf8(path)) == 12;
     }},
};

WHOLE_FILE_SAVE_TESTS(ArchiveWholeFileSaves, kArchiveSaves);

} // namespace
