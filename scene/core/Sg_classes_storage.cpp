/*
 * Keeps named, typed values (text, float, integer, boolean, binary) and stores them as the
 * properties of a single component-stream object called Root; files hold the stream's text form.
 * TsgStorage owns its items in an unsorted, case-insensitive list, and GetValues finds or creates
 * an item by name. Saving passes each item to WriteItem unless its tag is not writable or its name
 * is not a dotted identifier. Loading hands every property to GetValues and ReadItem, so existing
 * items are overwritten and new ones added, but none are removed.
 */
#include "scene/core/Sg_classes_storage.h"

#include "platform/classes/Component.h"
#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"

DBI_PUBLISH(TsgStorageItem) {}
DBI_PUBLISH(TsgStorage) {}

TsgStorageItem::TsgStorageItem() = default;
TsgStorageItem::~TsgStorageItem() = default;

// Each setter stores the value and its tag; the other value fields keep whatever they held.
void TsgStorageItem::SetAsString(const UnicodeString& Value) {
    FAsString = Value;
    FType = vaWString;
}

void TsgStorageItem::SetAsFloat(float Value) {
    FAsFloat = Value;
    FType = vaSingle;
}

void TsgStorageItem::SetAsInteger(int32_t Value) {
    FAsInteger = Value;
    FType = vaInt32;
}

// A boolean lives only in the tag.
void TsgStorageItem::SetAsBool(bool Value) {
    FType = Value ? vaTrue : vaFalse;
}

// Calling this switches the tag to binary even when the caller only reads; the stream is made once
// and kept.
TMemoryStream& TsgStorageItem::AsStream() {
    FType = vaBinary;
    if (!FStream)
        FStream = std::make_unique<TMemoryStream>();
    return *FStream;
}

bool TsgStorageItem::IsWritable() const {
    switch (FType) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaExtended:
    case vaSingle:
    case vaString:
    case vaLString:
    case vaWString:
    case vaFalse:
    case vaTrue:
    case vaBinary:
        return true;
    default:
        return false;
    }
}

void TsgStorageItem::WriteItem(TWriter& Writer) {
    switch (FType) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
        Writer.WriteInteger(FAsInteger);
        break;
    case vaExtended:
    case vaSingle:
        Writer.WriteFloat(FAsFloat);
        break;
    case vaString:
    case vaLString:
        Writer.WriteString(FAsString);
        break;
    case vaWString:
        // The tag the item was given comes back on reading, so the text stays a wide one.
        Writer.WriteWideString(FAsString);
        break;
    case vaFalse:
    case vaTrue:
        Writer.WriteValue(FType);
        break;
    case vaBinary: {
        // Binary is written as the tag, then a 4-byte little-endian length, then the bytes: 300
        // bytes give the length bytes 2C 01 00 00.
        Writer.WriteValue(vaBinary);
        int64_t size = FStream ? FStream->Size() : 0;
        uint8_t length[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                             static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
        Writer.Write(length, 4);
        if (size > 0)
            Writer.Write(FStream->Memory(), static_cast<size_t>(size));
        break;
    }
    default:
        break; // IsWritable keeps such items out of the stream
    }
}

void TsgStorageItem::ReadItem(TReader& Reader) {
    TValueType type = Reader.NextValue();
    switch (type) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
        FType = type;
        FAsInteger = Reader.ReadInteger();
        break;
    case vaExtended:
        FType = type;
        // An Extended value is narrowed to float.
        FAsFloat = static_cast<float>(Reader.ReadFloat());
        break;
    case vaSingle:
        FType = type;
        FAsFloat = Reader.ReadSingle();
        break;
    case vaString:
    case vaLString:
    case vaWString:
        FType = type;
        // All three string kinds are read the same way, and the tag that was read keeps the item's
        // kind.
        FAsString = Reader.ReadString();
        break;
    case vaFalse:
    case vaTrue:
        FType = type;
        // The boolean's value is already in the tag; the read only consumes it.
        Reader.ReadBoolean();
        break;
    case vaBinary: {
        std::vector<uint8_t> bytes = Reader.ReadBinary();
        TMemoryStream& stream = AsStream();
        stream.Clear();
        if (!bytes.empty())
            stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Rewound so a reader of AsStream starts at the first byte.
        stream.SetPosition(0);
        break;
    }
    default:
        // A kind the store cannot hold (a foreign stream's Int64, Double, list...): skipped, so
        // the rest of the stream still reads.
        Reader.SkipValue();
        break;
    }
}

namespace {

// Item names become property names of the stream, which the text form spells as identifiers.
bool IsStorableName(const AnsiString& name) {
    // For example, "Form.Left" passes as two identifiers, while "Form..Left", ".Left" and "Form.1"
    // fail on an empty or non-identifier part.
    if (name.IsEmpty() || name.Length() > 255)
        return false;
    const std::string& s = name.str();
    size_t start = 0;
    for (;;) {
        size_t dot = s.find('.', start);
        std::string part = s.substr(start, dot == std::string::npos ? dot : dot - start);
        if (part.empty() || !IsValidIdent(AnsiString(part)))
            return false;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

} // namespace

TsgStorage::TsgStorage() {
    // Unsorted keeps creation order, which is the order items are saved in; names match regardless
    // of case.
    FItems.SetSorted(false);
    FItems.SetCaseSensitive(false);
}

// The storage owns every item and frees them here.
TsgStorage::~TsgStorage() {
    for (int i = 0; i < FItems.GetCount(); ++i)
        delete FItems.GetObject(i);
}

// A linear, case-insensitive search. A missing name is added as an empty item, so the result is
// never null and every lookup of a new name grows the list.
TsgStorageItem* TsgStorage::GetValues(const UnicodeString& Name) {
    for (int i = 0; i < FItems.GetCount(); ++i)
        if (FItems.CompareStrings(FItems.Get(i), Name) == 0)
            return static_cast<TsgStorageItem*>(FItems.GetObject(i));
    auto* item = new TsgStorageItem();
    FItems.AddObject(Name, item);
    return item;
}

void TsgStorage::SaveToStream(TStream& Stream) {
    TWriter writer(Stream);
    writer.WriteSignature();
    // The header of the one object: class name Root and an empty object name, followed by the
    // properties.
    writer.WriteStr("Root");
    writer.WriteStr("");
    for (int i = 0; i < FItems.GetCount(); ++i) {
        auto* item = static_cast<TsgStorageItem*>(FItems.GetObject(i));
        AnsiString name(FItems.Get(i));
        if (!item->IsWritable() || !IsStorableName(name))
            continue;
        writer.WriteStr(name);
        item->WriteItem(writer);
    }
    // The first list end closes the property list, the second the object's empty list of children.
    writer.WriteListEnd();
    writer.WriteListEnd();
}

void TsgStorage::LoadFromStream(TStream& Stream) {
    TReader reader(Stream);
    reader.ReadSignature();
    reader.ReadStr(); // class name
    reader.ReadStr(); // object name
    // Reads properties until the list end; items already held but absent from the stream keep
    // their values.
    while (!reader.EndOfList()) {
        UnicodeString name(reader.ReadStr());
        GetValues(name)->ReadItem(reader);
    }
}

void TsgStorage::SaveToFile(const UnicodeString& FileName) {
    // The binary form is built in memory first, then converted to text straight into the atomic
    // file, which Commit finishes.
    TMemoryStream binary;
    SaveToStream(binary);
    binary.SetPosition(0);
    TAtomicFileStream file(FileName);
    ObjectBinaryToText(binary, file);
    file.Commit();
}

void TsgStorage::LoadFromFile(const UnicodeString& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyNone);
    TMemoryStream binary;
    // The text is turned back into the binary form, which is then loaded from its start.
    ObjectTextToBinary(file, binary);
    binary.SetPosition(0);
    LoadFromStream(binary);
}
