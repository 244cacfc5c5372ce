// The runtime's calls that save a whole file, through the checks every such call must pass.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/StringList.h"

#include "support/WholeFileSaves.h"

namespace {

// Converts the UTF-8 path from the shared save checks into the runtime's string type, so every
// save below names its file the same way.
UnicodeString RtlSaveName(const std::string& path) {
    return UnicodeString::FromUtf8(path);
}

// Each entry names a saving class, the file name it writes and a routine that saves to the given
// path and answers true; the table is handed to WHOLE_FILE_SAVE_TESTS below.
const testsupport::WholeFileSave kRtlSaves[] = {
    {"MemoryStream", "data.bin",
     [](const std::string& path) {
         TMemoryStream stream;
         stream.WriteBuffer("new bytes", 9);
         stream.SaveToFile(RtlSaveName(path));
         return true;
     }},
    {"StringList", "lines.txt",
     [](const std::string& path) {
         TStringList lines;
         lines.Add(u"first");
         lines.Add(u"second");
         lines.SaveToFile(RtlSaveName(path));
         return true;
     }},
    {"IniFile", "setup.ini",
     [](const std::string& path) {
         // TIniFile has no separate save step here: the write of the key is itself the save under
         // test.
         TIniFile ini(RtlSaveName(path));
         ini.WriteString(u"Main", u"Key", u"value");
         return true;
     }},
    {"MemIniFile", "setup.ini",
     [](const std::string& path) {
         TMemIniFile ini(RtlSaveName(path));
         // Clearing first means the saved content does not depend on what the file held before;
         // UpdateFile then writes it.
         ini.Clear();
         ini.WriteString(u"Main", u"Key", u"value");
         ini.UpdateFile();
         return true;
     }},
};

WHOLE_FILE_SAVE_TESTS(RtlWholeFileSaves, kRtlSaves);

} // namespace
