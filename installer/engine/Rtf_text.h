// TRtfText: the licence agreement as the engine hands it over, checked as RTF.
//
// The engine reads the licence ("lic.rtf" beside the installer, else the resource of the
// user's language, straight from memory) into this document without any window: the
// bytes stay as they were, for the wizard's rich-text box (platform/ui/RichEdit.h), which draws
// from them, and the plain text is there for those that have no box (the engine's command-line
// tool and the tests). The reading itself is the platform's (platform/ui/RtfDocument.h); this
// class only keeps both forms together and refuses bytes that do not start as RTF.
#pragma once

#include "platform/rtl/UnicodeString.h"
#include "platform/ui/RtfDocument.h"

#include <string>
#include <string_view>

class TRtfText {
public:
    // False (and the document left empty) when the file cannot be read or does not start as RTF.
    bool LoadFromFile(const UnicodeString& fileName);
    // The same from bytes in memory.
    bool LoadFromBytes(std::string_view bytes);
    void Clear();

    const std::string& Bytes() const { return bytes_; }
    const UnicodeString& PlainText() const { return plain_; }
    bool IsEmpty() const { return bytes_.empty(); }

private:
    std::string bytes_;
    UnicodeString plain_;
};
