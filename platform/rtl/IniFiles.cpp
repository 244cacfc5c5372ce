/*
 * Reads and writes INI settings through two kinds of file object that share TCustomIniFile's typed
 * read and write methods. Every read goes through Snapshot() and every change through Change(),
 * and the derived classes decide what these do. TIniFile rereads the file on each Snapshot, and on
 * each Change it reads the file, applies the edit and writes the whole file back. TMemIniFile
 * loads one IniDocument when it is built, applies each Change only to that document, and writes it
 * out only in UpdateFile. Typed values pass through the Conversions routines, so they read back
 * with the same grammar they were written in.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Paths.h"

#include <fstream>
#include <iterator>

IniDocument TCustomIniFile::ReadFile() const {
    // A missing or unreadable file gives an empty document, not an error. Binary mode hands the
    // bytes to FromBytes unchanged.
    std::ifstream in(NativePath(fileName_), std::ios::binary);
    if (!in)
        return IniDocument();
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return IniDocument::FromBytes(bytes);
}

void TCustomIniFile::WriteFile(const IniDocument& document) const {
    std::string bytes = document.ToBytes();
    try {
        // Commit is reached only after the whole buffer is written. Any EStreamError on the way is
        // raised again as EIniFileException naming the file.
        TAtomicFileStream file(fileName_);
        file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        file.Commit();
    } catch (const EStreamError& error) {
        throw EIniFileException(UnicodeString(u"Unable to write to ") + fileName_ +
                                UnicodeString(u": ") + error.Message());
    }
}

UnicodeString TCustomIniFile::ReadString(const UnicodeString& section, const UnicodeString& ident,
                                         const UnicodeString& defaultValue) const {
    std::optional<UnicodeString> value = Snapshot().Value(section, ident);
    return value ? *value : defaultValue;
}

int TCustomIniFile::ReadInteger(const UnicodeString& section, const UnicodeString& ident,
                                int defaultValue) const {
    // A missing key reads as empty text, which StrToIntDef rejects, so the default comes back.
    // "$1F" reads as 31, but "12 " with a trailing space gives the default.
    return StrToIntDef(ReadString(section, ident, UnicodeString()), defaultValue);
}

int64_t TCustomIniFile::ReadInt64(const UnicodeString& section, const UnicodeString& ident,
                                  int64_t defaultValue) const {
    return StrToInt64Def(ReadString(section, ident, UnicodeString()), defaultValue);
}

bool TCustomIniFile::ReadBool(const UnicodeString& section, const UnicodeString& ident,
                              bool defaultValue) const {
    // Any nonzero integer is true. Text such as "true" is not an integer, so it gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TCustomIniFile::ReadFloat(const UnicodeString& section, const UnicodeString& ident,
                                 double defaultValue) const {
    // Unlike the integer reads, surrounding blanks are trimmed here.
    return StrToFloatDef(ReadString(section, ident, UnicodeString()), defaultValue);
}

void TCustomIniFile::ReadSection(const UnicodeString& section, TStrings& keys) const {
    keys.BeginUpdate();
    // The list is cleared first, so it ends up holding only this section's keys.
    keys.Clear();
    for (const auto& [key, value] : Snapshot().Entries(section))
        keys.Add(key);
    keys.EndUpdate();
}

void TCustomIniFile::ReadSections(TStrings& sections) const {
    sections.BeginUpdate();
    sections.Clear();
    for (const UnicodeString& name : Snapshot().Sections())
        sections.Add(name);
    sections.EndUpdate();
}

void TCustomIniFile::ReadSectionValues(const UnicodeString& section, TStrings& values) const {
    values.BeginUpdate();
    values.Clear();
    for (const auto& [key, value] : Snapshot().Entries(section))
        values.Add(key + UnicodeString(u"=") + value);
    values.EndUpdate();
}

bool TCustomIniFile::SectionExists(const UnicodeString& section) const {
    return Snapshot().HasSection(section);
}

bool TCustomIniFile::ValueExists(const UnicodeString& section, const UnicodeString& ident) const {
    return Snapshot().Value(section, ident).has_value();
}

void TCustomIniFile::WriteString(const UnicodeString& section, const UnicodeString& ident,
                                 const UnicodeString& value) {
    Change([&](IniDocument& document) { document.SetValue(section, ident, value); });
}

void TCustomIniFile::WriteInteger(const UnicodeString& section, const UnicodeString& ident,
                                  int64_t value) {
    WriteString(section, ident, IntToStr(value));
}

void TCustomIniFile::WriteBool(const UnicodeString& section, const UnicodeString& ident,
                               bool value) {
    // Written as "1" or "0", which ReadBool reads back through ReadInteger.
    WriteString(section, ident, value ? u"1" : u"0");
}

void TCustomIniFile::WriteFloat(const UnicodeString& section, const UnicodeString& ident,
                                double value) {
    // Exponent forms such as "1E20" read back through ReadFloat, whose grammar accepts 'E'; only
    // fifteen significant digits are kept.
    WriteString(section, ident, FloatToStr(value));
}

void TCustomIniFile::EraseSection(const UnicodeString& section) {
    Change([&](IniDocument& document) { document.EraseSection(section); });
}

void TCustomIniFile::DeleteKey(const UnicodeString& section, const UnicodeString& ident) {
    Change([&](IniDocument& document) { document.DeleteKey(section, ident); });
}

const IniDocument& TIniFile::Snapshot() const {
    // Each call rereads the file into the mutable cache current_, so a reference returned earlier
    // shows the new contents after the next call.
    current_ = ReadFile();
    return current_;
}

bool TIniFile::SectionExists(const UnicodeString& section) const {
    // A section whose header stands with no entries answers false here, whereas the base version
    // asks HasSection.
    return !Snapshot().Entries(section).empty();
}

void TIniFile::Change(const std::function<void(IniDocument&)>& change) {
    // The file is read again before each edit, so entries written by others since the last read
    // are kept; every change rewrites the whole file.
    IniDocument document = ReadFile();
    change(document);
    WriteFile(document);
}

TMemIniFile::TMemIniFile(const UnicodeString& fileName) : TCustomIniFile(fileName) {
    // A missing file gives an empty document here.
    Reload();
}

void TMemIniFile::Reload() {
    document_ = ReadFile();
}

void TMemIniFile::SetBytes(std::string_view bytes) {
    document_ = IniDocument::FromBytes(bytes);
}

void TMemIniFile::UpdateFile() {
    WriteFile(document_);
}

void TMemIniFile::GetStrings(TStrings& lines) const {
    lines.SetText(document_.ToText());
}

void TMemIniFile::SetStrings(const TStrings& lines) {
    // FromText builds a new document, so the old encoding is saved first and set again on it.
    TTextEncoding encoding = document_.Encoding();
    document_ = IniDocument::FromText(lines.Text());
    document_.SetEncoding(encoding);
}

void TMemIniFile::Clear() {
    // Only the document in memory is emptied; the file stays as it is until UpdateFile.
    document_.Clear();
}

void TMemIniFile::Change(const std::function<void(IniDocument&)>& change) {
    // No file access happens here; edits stay in document_ until UpdateFile.
    change(document_);
}
