/*
 * Writes components and values in the binary component stream form: each value is a one-byte tag
 * followed by little-endian data. WriteRootComponent writes the signature and sets the root that
 * reference names are measured from. WriteComponent then writes the class name and the name and
 * calls WriteState. WriteData writes the properties and a list end, then the children and a second
 * list end. A property is written only when it is stored, can be set and differs from its default.
 * Owned sub-objects are flattened into dotted names through propPath_, and collections become
 * lists of items.
 */
#include "platform/classes/Writer.h"

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Extended.h"
#include "platform/rtl/MemoryStream.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

// When the result is true, WriteString may use one byte per character.
bool IsAscii(const std::u16string& s) {
    for (char16_t c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Stores the low `bytes` bytes of value, least significant first: 0x1234 with 2 bytes gives 34 12.
void PutLE(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

void TWriter::Write(const void* data, size_t count) {
    stream_.WriteBuffer(data, static_cast<int64_t>(count));
}

void TWriter::WriteValue(TValueType value) {
    uint8_t b = value;
    Write(&b, 1);
}

void TWriter::WriteSignature() {
    Write(FilerSignature, 4);
}

void TWriter::WriteInt32(int32_t value) {
    uint8_t buf[4];
    PutLE(buf, static_cast<uint32_t>(value), 4);
    Write(buf, 4);
}

// Picks the smallest tag that holds the value: 100 uses vaInt8 with 64, 200 uses vaInt16 with C8
// 00, 40000 uses vaInt32, and 2^32 uses vaInt64. A negative value keeps its two's-complement low
// bytes, so -2 uses vaInt8 with FE.
void TWriter::WriteInteger(int64_t value) {
    uint8_t buf[9];
    int bytes;
    if (value >= -128 && value <= 127) {
        buf[0] = vaInt8;
        bytes = 1;
    } else if (value >= -32768 && value <= 32767) {
        buf[0] = vaInt16;
        bytes = 2;
    } else if (value >= std::numeric_limits<int32_t>::min() &&
               value <= std::numeric_limits<int32_t>::max()) {
        buf[0] = vaInt32;
        bytes = 4;
    } else {
        buf[0] = vaInt64;
        bytes = 8;
    }
    PutLE(buf + 1, static_cast<uint64_t>(value), bytes);
    Write(buf, static_cast<size_t>(bytes) + 1);
}

// The tag is followed by a ten-byte extended value that DoubleToExtended fills in, eleven bytes in
// all.
void TWriter::WriteFloat(double value) {
    uint8_t buf[11];
    buf[0] = vaExtended;
    DoubleToExtended(value, buf + 1);
    Write(buf, sizeof buf);
}

// Writes the raw bits after the tag, so Single, Double and Date values keep their exact IEEE bits.
void TWriter::WriteTagged(TValueType tag, uint64_t bits, int bytes) {
    uint8_t buf[9];
    buf[0] = tag;
    PutLE(buf + 1, bits, bytes);
    Write(buf, static_cast<size_t>(bytes) + 1);
}

void TWriter::WriteSingle(float value) {
    WriteTagged(vaSingle, std::bit_cast<uint32_t>(value), 4);
}

void TWriter::WriteDouble(double value) {
    WriteTagged(vaDouble, std::bit_cast<uint64_t>(value), 8);
}

// The value is a whole count of ten-thousandths: 1.5 is passed as 15000.
void TWriter::WriteCurrency(int64_t tenThousandths) {
    WriteTagged(vaCurrency, static_cast<uint64_t>(tenThousandths), 8);
}

void TWriter::WriteDate(double value) {
    WriteTagged(vaDate, std::bit_cast<uint64_t>(value), 8);
}

// "abc" is written as vaString, 03, a, b, c. An ASCII string over 255 bytes takes vaLString and a
// 32-bit length, and any character from 0x80 up sends the whole string to WriteWideString.
void TWriter::WriteString(const UnicodeString& value) {
    if (!IsAscii(value.str())) {
        WriteWideString(value);
        return;
    }
    // Narrowing each unit to one byte keeps it, since every unit is below 0x80.
    std::string bytes(value.str().begin(), value.str().end());
    if (bytes.size() <= 255) {
        uint8_t head[2] = {vaString, static_cast<uint8_t>(bytes.size())};
        Write(head, 2);
    } else {
        WriteValue(vaLString);
        WriteInt32(static_cast<int32_t>(bytes.size()));
    }
    Write(bytes.data(), bytes.size());
}

void TWriter::WriteWideString(const UnicodeString& value) {
    WriteValue(vaWString);
    const std::u16string& s = value.str();
    // The length counts UTF-16 units, not bytes; each unit then follows as two little-endian
    // bytes.
    WriteInt32(static_cast<int32_t>(s.size()));
    std::vector<uint8_t> bytes(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i)
        PutLE(&bytes[i * 2], s[i], 2);
    Write(bytes.data(), bytes.size());
}

// The length counts the bytes of the AnsiString.
void TWriter::WriteUTF8String(const AnsiString& value) {
    WriteValue(vaUTF8String);
    WriteInt32(static_cast<int32_t>(value.Length()));
    Write(value.c_str(), static_cast<size_t>(value.Length()));
}

// Carries no tag: just a one-byte length and the bytes. It serves class, component, property and
// identifier names and set elements.
void TWriter::WriteStr(const AnsiString& value) {
    size_t length = static_cast<size_t>(value.Length());
    // Cutting a name short would write a stream that reads back as something else.
    if (length > 255)
        throw EWriteError(AnsiString("Name too long for a component stream: ") +
                          value.SubString(1, 64) + "...");
    uint8_t b = static_cast<uint8_t>(length);
    Write(&b, 1);
    Write(value.c_str(), length);
}

void TWriter::WriteIdent(const AnsiString& ident) {
    // False, True and nil are matched in any case and get their own tags; any other identifier is
    // written with its case unchanged.
    AnsiString upper = ident.UpperCase();
    if (upper == "FALSE")
        WriteValue(vaFalse);
    else if (upper == "TRUE")
        WriteValue(vaTrue);
    else if (upper == "NIL")
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(ident);
    }
}

void TWriter::WriteBinary(const std::vector<uint8_t>& bytes) {
    WriteValue(vaBinary);
    WriteInt32(static_cast<int32_t>(bytes.size()));
    Write(bytes.data(), bytes.size());
}

// The elements are closed by a zero-length string: {A, B} gives vaSet, 01 A, 01 B, 00.
void TWriter::WriteSet(const std::vector<AnsiString>& elements) {
    WriteValue(vaSet);
    for (const AnsiString& e : elements)
        WriteStr(e);
    WriteStr(AnsiString());
}

// propPath_ holds the dotted prefix of the owned sub-object being written, so Color under Font is
// written as "Font.Color".
void TWriter::WritePropName(const AnsiString& name) {
    WriteStr(propPath_ + name);
}

// Nothing is written unless hasData is set and a write proc exists. The proc writes the value
// right after the name.
void TWriter::DefineProperty(const AnsiString& name, const TReaderProc&,
                             const TWriterProc& writeData, bool hasData) {
    if (!hasData || !writeData)
        return;
    WritePropName(name);
    writeData(*this);
}

// The data is collected in a memory stream first, so its length can be written ahead of it.
void TWriter::DefineBinaryProperty(const AnsiString& name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData) {
    if (!hasData || !writeData)
        return;
    WritePropName(name);
    TBytesStream block;
    writeData(block);
    WriteBinary(block.Bytes());
}

void TWriter::WriteRootComponent(TComponent* root) {
    WriteSignature();
    // lookupRoot_ decides reference names: the root itself becomes "Owner", and the components it
    // owns are named bare.
    root_ = lookupRoot_ = root;
    WriteComponent(root);
}

void TWriter::WriteComponent(TComponent* component) {
    CheckClassInfo(*component);
    // csWriting is cleared afterwards, even when an exception passes, but only if this call set
    // it. A component already being written keeps the flag.
    bool wasWriting = component->HasState(csWriting);
    component->SetStateFlags(csWriting);
    try {
        if (component->HasState(csInline)) {
            // An inline component is preceded by a prefix byte whose high four bits are set and
            // whose low bits carry the flags.
            uint8_t prefix = 0xF0 | ffInline;
            Write(&prefix, 1);
        }
        WriteStr(component->ClassName());
        WriteStr(component->Name());
        component->WriteState(*this);
    } catch (...) {
        if (!wasWriting)
            component->ClearStateFlags(csWriting);
        throw;
    }
    if (!wasWriting)
        component->ClearStateFlags(csWriting);
}

// Both list ends are written even when there are no properties or no children.
void TWriter::WriteData(TComponent* instance) {
    WriteProperties(instance);
    WriteListEnd();
    instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
    WriteListEnd();
}

// Published properties come first, then DefineProperties lets the instance add its own through
// DefineProperty and DefineBinaryProperty.
void TWriter::WriteProperties(TPersistent* instance) {
    for (const TPropInfo* prop : instance->ClassInfo().Properties())
        if (prop->IsStored(*instance))
            WriteProperty(instance, *prop);
    instance->DefineProperties(*this);
}

void TWriter::WriteCollection(TCollection* collection) {
    WriteValue(vaCollection);
    // Item property names start with no prefix; the outer prefix comes back afterwards, also when
    // an exception passes.
    AnsiString savedPath = propPath_;
    propPath_ = AnsiString();
    try {
        // Each item is written as a list begin, its properties and a list end, and one more list
        // end closes the collection.
        for (int i = 0; i < collection->Count(); ++i) {
            WriteListBegin();
            WriteProperties(collection->Items(i));
            WriteListEnd();
        }
    } catch (...) {
        propPath_ = savedPath;
        throw;
    }
    propPath_ = savedPath;
    WriteListEnd();
}

// With root Form1: Form1 gives "Owner", Button1 owned by Form1 gives "Button1", and Table1 owned
// by DataModule1 gives "DataModule1.Table1". An unnamed component, or one whose foreign owner is
// unnamed, gives an empty name.
AnsiString TWriter::ComponentReferenceName(TComponent* component) const {
    if (component == lookupRoot_ && lookupRoot_)
        return "Owner";
    if (component->Name().IsEmpty())
        return AnsiString();
    if (component->Owner() == lookupRoot_)
        return component->Name();
    if (component->Owner() && !component->Owner()->Name().IsEmpty())
        return component->Owner()->Name() + "." + component->Name();
    return AnsiString();
}

void TWriter::WriteProperty(TPersistent* instance, const TPropInfo& prop) {
    switch (prop.Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Int64:
    case TPropertyKind::Boolean:
    case TPropertyKind::Enumeration:
    case TPropertyKind::Set: {
        // A property that cannot be set is not written, and neither is one equal to its
        // OrdDefault.
        if (!prop.SetOrd)
            return;
        int64_t value = prop.GetOrd(*instance);
        if (prop.OrdDefault && *prop.OrdDefault == value)
            return;
        WritePropName(prop.Name);
        if (prop.Kind == TPropertyKind::Boolean)
            WriteBoolean(value != 0);
        else if (prop.Kind == TPropertyKind::Enumeration) {
            // The value must index ElementNames: value 3 of a three-name enumeration throws
            // EWriteError.
            if (value < 0 || value >= static_cast<int64_t>(prop.ElementNames.size()))
                throw EWriteError(AnsiString("Value of property ") + prop.Name +
                                  " is outside its enumeration");
            WriteIdent(prop.ElementNames[static_cast<size_t>(value)]);
        } else if (prop.Kind == TPropertyKind::Set) {
            // Bit i stands for ElementNames[i]: value 5 (bits 0 and 2) with names A, B, C writes
            // [A, C]. At most 64 names are checked.
            std::vector<AnsiString> elements;
            for (size_t i = 0; i < prop.ElementNames.size() && i < 64; ++i)
                if (value & (int64_t(1) << i))
                    elements.push_back(prop.ElementNames[i]);
            WriteSet(elements);
        } else if (prop.Kind == TPropertyKind::Int64) {
            WriteInteger(value);
        } else if (AnsiString ident; IntToIdent(int32_t(value), ident, prop.Idents)) {
            WriteIdent(ident);
        } else {
            // An Integer property streams its 32 bits as a signed number, the only kind the
            // reader takes for it: an unsigned one above the signed range (an interval read as
            // -40) is written as the negative number that reads back into the same bits.
            WriteInteger(int32_t(uint32_t(value)));
        }
        return;
    }
    case TPropertyKind::Float: {
        if (!prop.SetFloat)
            return;
        double value = prop.GetFloat(*instance);
        // The default is compared with exact equality, so a value differing only in its last bit
        // is still written.
        if (prop.FloatDefault && value == *prop.FloatDefault)
            return;
        WritePropName(prop.Name);
        WriteFloat(value);
        return;
    }
    case TPropertyKind::String:
    case TPropertyKind::WString: {
        if (!prop.SetStr)
            return;
        UnicodeString value = prop.GetStr(*instance);
        // An empty string is not written at all.
        if (value.IsEmpty())
            return;
        WritePropName(prop.Name);
        WriteString(value);
        return;
    }
    case TPropertyKind::Method: {
        if (!prop.SetMethod)
            return;
        TMethod method = prop.GetMethod(*instance);
        // For an unassigned handler, only the name OnFindMethodName keeps is written; an empty
        // result writes nothing.
        if (!method.IsAssigned() && OnFindMethodName) {
            const AnsiString kept = OnFindMethodName(instance, prop.Name);
            if (!kept.IsEmpty()) {
                WritePropName(prop.Name);
                WriteIdent(kept);
            }
            return;
        }
        // An assigned handler is written only when its Data is lookupRoot_ and the root's class
        // info finds an entry for its code; the entry's name is written as an identifier.
        if (!method.IsAssigned() || !lookupRoot_ || method.Data != static_cast<void*>(lookupRoot_))
            return;
        const TMethodEntry* entry = lookupRoot_->ClassInfo().FindMethodByCode(method.Code);
        if (!entry)
            return;
        WritePropName(prop.Name);
        WriteIdent(entry->Name);
        return;
    }
    case TPropertyKind::Class: {
        TPersistent* value = prop.GetObject(*instance);
        if (!value)
            return;
        if (auto* component = dynamic_cast<TComponent*>(value)) {
            // A read-only component the instance owns is part of it: its properties are
            // written under dotted names, as an owned sub-object's are. Any other component
            // is a reference, written by name when it can be set.
            const bool part = !prop.SetObject && component->Owner() &&
                              static_cast<TPersistent*>(component->Owner()) == instance;
            // OnReferenceName may change or blank the name, and a blank name writes nothing.
            if (!part) {
                if (!prop.SetObject)
                    return;
                AnsiString name = ComponentReferenceName(component);
                if (OnReferenceName)
                    OnReferenceName(component, name);
                if (name.IsEmpty())
                    return;
                WritePropName(prop.Name);
                WriteIdent(name);
                return;
            }
        } else if (auto* collection = dynamic_cast<TCollection*>(value)) {
            // An empty collection is not written, not even its property name.
            if (collection->Count() == 0)
                return;
            WritePropName(prop.Name);
            WriteCollection(collection);
            return;
        }
        // Reached for plain objects and owned read-only components. Their properties go under
        // "Name.", and prefixes nest, so an object that writes no properties leaves no trace. The
        // outer prefix is restored even when an exception passes.
        AnsiString savedPath = propPath_;
        propPath_ = propPath_ + prop.Name + ".";
        try {
            WriteProperties(value);
        } catch (...) {
            propPath_ = savedPath;
            throw;
        }
        propPath_ = savedPath;
        return;
    }
    }
}
