// The two database INI formats: the carried database's ([info], [SKLEP], [INSTALL]) and the
// installed database's ([info], [DOWNLOAD]).
#include "installer/engine/Myfileop_class.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/IniFiles.h"

#include <memory>

namespace {

// A carried database's INI is a few lines; one larger than this is no INI of ours.
constexpr uint64_t kEmbeddedIniLimit = 1 << 20;

// Reads a date key from [info] as text and parses it; a missing key is read as an empty text, and
// DatabaseDateFromText decides what that becomes.
TDatabaseDate DateOfKey(const TCustomIniFile& ini, const UnicodeString& key) {
    return DatabaseDateFromText(ini.ReadString(u"info", key, UnicodeString()));
}

} // namespace

// Returns false, with entry untouched, when any of the three names is empty or the INI cannot be
// read; otherwise fills entry from it and returns true. A path inside the extraction folder is
// read through the folder handle with the size limit, and any other path is read from disk by
// name.
bool MyFileOp::ReadEmbeddedDatabaseIni(TDatabaseEmbedded& entry) {
    if (entry.iniResourceName.IsEmpty() || entry.archiveResourceName.IsEmpty() ||
        entry.iniPath.IsEmpty())
        return false;
    // A copy in the run's extraction folder is read through the folder's handle.
    win::FolderHandle folder;
    std::string name;
    std::unique_ptr<TMemIniFile> read;
    if (InExtractionFolder(entry.iniPath, folder, name)) {
        std::string bytes;
        if (!folder.ReadRegularFile(name, kEmbeddedIniLimit, bytes))
            return false;
        // An in-memory INI with no file name, filled only from the bytes just read.
        read = std::make_unique<TMemIniFile>(UnicodeString());
        read->SetBytes(bytes);
    } else {
        if (!FileExists(entry.iniPath))
            return false;
        read = std::make_unique<TMemIniFile>(entry.iniPath);
    }
    ReadEmbeddedDatabaseValues(*read, entry);
    return true;
}

// Parses an INI already held in memory, with the same limit: 1,048,576 bytes pass and 1,048,577
// are refused before anything in entry changes.
bool MyFileOp::ReadEmbeddedDatabaseIniBytes(std::string_view bytes, TDatabaseEmbedded& entry) {
    if (bytes.size() > kEmbeddedIniLimit)
        return false;
    TMemIniFile ini{UnicodeString()};
    ini.SetBytes(bytes);
    ReadEmbeddedDatabaseValues(ini, entry);
    return true;
}

// BAZA and DATA keep entry's earlier values when absent, while every [INSTALL] value is reset.
// With only DATA present, mdate and udate both become the date parsed from DATA.
void MyFileOp::ReadEmbeddedDatabaseValues(const TCustomIniFile& ini, TDatabaseEmbedded& entry) {
    entry.databaseName = ini.ReadString(u"info", u"BAZA", entry.databaseName);
    entry.dateText = ini.ReadString(u"info", u"DATA", entry.dateText);
    const TDatabaseDate fromText = DatabaseDateFromText(entry.dateText);
    entry.mdate = ini.ValueExists(u"info", u"MDATE") ? DateOfKey(ini, u"MDATE") : fromText;
    entry.udate = ini.ValueExists(u"info", u"UDATE") ? DateOfKey(ini, u"UDATE") : fromText;
    entry.type = ini.ValueExists(u"INSTALL", u"TYPE")
                     ? DatabaseTypeFromWord(ini.ReadString(u"INSTALL", u"TYPE", UnicodeString()))
                     : dtUnknown;
    entry.targetName = ini.ReadString(u"INSTALL", u"TARGETNAME", UnicodeString());
    // Reset first, so a missing or malformed TARGETSIZE leaves 0 rather than an earlier entry's
    // size.
    entry.targetSize = 0;
    if (ini.ValueExists(u"INSTALL", u"TARGETSIZE")) {
        int64_t size = 0;
        const UnicodeString text = ini.ReadString(u"INSTALL", u"TARGETSIZE", UnicodeString());
        // Decimal only: a byte count written any other way is not a count.
        bool decimal = !text.IsEmpty();
        // UnicodeString indexes from 1. "1234" and "-5" pass the scan, while "+5", " 5" and "12a"
        // fail it; TryStrToInt64 still has to accept what passes.
        for (int i = 1; i <= text.Length(); ++i)
            decimal =
                decimal && ((text[i] >= u'0' && text[i] <= u'9') || (i == 1 && text[i] == u'-'));
        if (decimal && TryStrToInt64(text, size))
            entry.targetSize = size;
    }
    // An absent key gives false; the earlier value only serves as ReadBool's default when the key
    // exists.
    entry.formatFdb = ini.ValueExists(u"INSTALL", u"FORMATFDB")
                          ? ini.ReadBool(u"INSTALL", u"FORMATFDB", entry.formatFdb)
                          : false;
}

// Fails only when the file is missing; absent keys keep the record's earlier values.
bool MyFileOp::ReadInstalledDatabaseIni(const UnicodeString& path, TDatabaseBase& record) {
    if (!FileExists(path))
        return false;
    const TIniFile ini(path);
    record.databaseName = ini.ReadString(u"info", u"BAZA", record.databaseName);
    record.dateText = ini.ReadString(u"info", u"DATA", record.dateText);
    record.special = ini.ReadBool(u"info", u"SPECIAL", record.special);
    record.hidden = ini.ReadBool(u"info", u"HIDDEN", record.hidden);
    record.skipCopy = ini.ReadBool(u"info", u"SKIPCOPY", record.hidden);
    // USERDB wins over USER; with neither key, userDatabase keeps its earlier value.
    if (ini.ValueExists(u"info", u"USERDB"))
        record.userDatabase = ini.ReadBool(u"info", u"USERDB", record.userDatabase);
    else if (ini.ValueExists(u"info", u"USER"))
        record.userDatabase = ini.ReadBool(u"info", u"USER", record.userDatabase);

    record.mdate = ini.ValueExists(u"info", u"MDATE") ? DateOfKey(ini, u"MDATE") : TDatabaseDate{};
    record.udate = ini.ValueExists(u"info", u"UDATE") ? DateOfKey(ini, u"UDATE") : TDatabaseDate{};
    // A date that is not valid falls back to the date in DATA, or failing that to the INI file's
    // own modification date; each of the two dates is replaced on its own.
    if (!record.mdate.IsValid() || !record.udate.IsValid()) {
        const TDatabaseDate fromText = DatabaseDateFromText(record.dateText);
        const TDatabaseDate fallback = fromText.IsValid() ? fromText : GetFileDate(path);
        if (!record.mdate.IsValid())
            record.mdate = fallback;
        if (!record.udate.IsValid())
            record.udate = fallback;
    }

    // Only the value 2 sets cdFlag, and the sizes are read only then, so otherwise they keep their
    // earlier values.
    record.cdFlag = ini.ReadInteger(u"DOWNLOAD", u"CD", 0) == 2;
    if (record.cdFlag) {
        record.packedSize = ini.ReadInteger(u"DOWNLOAD", u"SPACKED", 0);
        record.unpackedSize = ini.ReadInteger(u"DOWNLOAD", u"SUPACKED", 0);
    }
    return true;
}

// The modification date of path with the time of day dropped; an empty TDatabaseDate when FileAge
// fails.
TDatabaseDate MyFileOp::GetFileDate(const UnicodeString& path) {
    TDateTime written = 0;
    if (!FileAge(path, written))
        return TDatabaseDate{};
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(written, year, month, day);
    return {year, month, day};
}
