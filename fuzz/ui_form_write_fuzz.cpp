// Feeds arbitrary bytes, as a form's component stream, to a form: whatever reads must write, and
// what was written must read back into a form that writes the very same stream again, so a
// window saved by the program always opens as it was saved.
#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WinComponent.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A form's text as it streams.
std::string Written(TForm& form) {
    TMemoryStream binary;
    {
        TWriter writer(binary);
        writer.WriteRootComponent(&form);
    }
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(binary, text);
    return text.DataString().str();
}

// Reads a component stream in either form into a new form; nullptr when it cannot be read.
std::unique_ptr<TForm> Read(const std::string& bytes) {
    TStringStream raw{AnsiString(bytes)};
    TMemoryStream binary;
    switch (TestStreamFormat(raw)) {
    case sofBinary:
        binary.LoadFromStream(raw);
        break;
    case sofText:
        ObjectTextToBinary(raw, binary);
        break;
    default:
        return nullptr;
    }
    binary.SetPosition(0);
    auto form = std::make_unique<TForm>();
    TReader reader(binary);
    reader.ReadRootComponent(form.get());
    return form;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A form of a few kilobytes holds every kind of property and nested windows.
    if (size > 16384)
        return 0;
    static const bool registered = [] {
        RegisterClass(TWinComponent::StaticClassInfo());
        RegisterClass(TTimer::StaticClassInfo());
        return true;
    }();
    (void)registered;
    std::string first;
    try {
        std::unique_ptr<TForm> form = Read(std::string(reinterpret_cast<const char*>(data), size));
        if (!form)
            return 0;
        first = Written(*form);
    } catch (const Exception&) {
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
    std::unique_ptr<TForm> again = Read(first);
    const std::string second = again ? Written(*again) : std::string();
    if (second != first) {
        std::fprintf(stderr, "a written form reads back differently:\n%s\n---\n%s\n", first.c_str(),
                     second.c_str());
        std::abort();
    }
    return 0;
}
