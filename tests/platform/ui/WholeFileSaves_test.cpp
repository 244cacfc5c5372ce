// The rich-text box's save to a file, through the checks every whole-file save must pass.
#include "platform/ui/RichEdit.h"

#include "support/WholeFileSaves.h"

namespace {

const testsupport::WholeFileSave kRichTextSaves[] = {
    {"RichEdit", "licence.rtf",
     [](const std::string& path) {
         TRichEdit box;
         if (!box.LoadFromBytes("{\\rtf1\\ansi Licence\\par}"))
             return false;
         box.SaveToFile(UnicodeString::FromUtf8(path));
         return true;
     }},
};

WHOLE_FILE_SAVE_TESTS(RichTextWholeFileSaves, kRichTextSaves);

} // namespace
