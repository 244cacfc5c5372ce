// The failure notice from the facts the engine kept, in two languages of a table of our own:
// each kind of failure names its folder, file or database and its cause in words, and never
// the log's own lines unless nothing else is known.
#include "installer/ui/Failure_notice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

namespace {

using TTable = std::map<int, std::u16string>;

// English texts of the notice, keyed by number, standing in for the translation table. Numbers 303
// and 304 are the two headlines, 305 to 312 are sentence frames whose %s slots the report fills in
// order, and 313 to 324 are cause phrases that replace a system message the report recognises.
// Numbers 316 to 319 are absent, so a lookup of them gets an empty text.
const TTable kEnglish = {
    {303, u"The installation failed: the carried databases could not be prepared."},
    {304, u"The installation failed: not every database could be installed."},
    {305, u"The database %s could not be installed."},
    {306, u"There is not enough free space on %s: %s MB needed, %s MB free."},
    {307, u"The folder %s cannot be written: %s."},
    {308, u"The archive of %s is damaged."},
    {309, u"The file %s could not be written: %s."},
    {310, u"The system reported: %s."},
    {311, u"The cause was not recorded."},
    {312, u"The last entry of the installation log: %s"},
    {313, u"permission denied"},
    {314, u"the disk is full"},
    {315, u"the disk is read-only"},
    {320, u"another copy of the installer is already running"},
    {321, u"a file stands in its place"},
    {322, u"a folder stands in its place"},
    {323, u"a link stands in its place"},
    {324, u"the file is larger than the file system allows"},
};

// German texts under the same numbers as kEnglish. Every case is checked in both languages, so a
// sentence built from a fixed English string instead of a looked-up number fails here.
const TTable kGerman = {
    {303, u"Die Installation ist fehlgeschlagen: die Datenbanken konnten nicht vorbereitet "
          u"werden."},
    {304, u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert."},
    {305, u"Die Datenbank %s konnte nicht installiert werden."},
    {306, u"Auf %s ist nicht genug Platz frei: %s MB benötigt, %s MB frei."},
    {307, u"In den Ordner %s kann nicht geschrieben werden: %s."},
    {308, u"Das Archiv von %s ist beschädigt."},
    {309, u"Die Datei %s konnte nicht geschrieben werden: %s."},
    {310, u"Das System meldete: %s."},
    {311, u"Die Ursache wurde nicht festgehalten."},
    {312, u"Der letzte Eintrag des Installationsprotokolls: %s"},
    {313, u"Zugriff verweigert"},
    {314, u"der Datenträger ist voll"},
    {315, u"der Datenträger ist schreibgeschützt"},
    {320, u"eine andere Instanz des Installationsprogramms läuft bereits"},
    {321, u"an seiner Stelle steht eine Datei"},
    {322, u"an seiner Stelle steht ein Ordner"},
    {323, u"an seiner Stelle steht eine Verknüpfung"},
    {324, u"die Datei ist größer, als das Dateisystem erlaubt"},
};

// Turns a table into the lookup callback BuildFailureReport takes. The lambda holds the table by
// reference, which is fine only because both tables live for the whole program.
TTextLookup Lookup(const TTable& table) {
    return [&table](int number) {
        const auto found = table.find(number);
        // An unknown number gives an empty string rather than failing, so a missing entry shows up
        // as missing words in the compared text.
        return found == table.end() ? UnicodeString() : UnicodeString(found->second);
    };
}

// The C library's own message for an errno value, as the engine would have stored it. The expected
// notices rely on the report recognising these messages and swapping in the table's phrase (EACCES
// to 313, ENOSPC to 314, EROFS to 315, ENOTDIR to 321, EISDIR to 322, ELOOP to 323, EFBIG to 324).
UnicodeString SystemText(int error) {
    return UnicodeString::FromUtf8(std::strerror(error));
}

// Builds a failure record with only the facts a case needs. systemError defaults to empty and the
// byte counts to zero, which is what the kinds that carry no reason or size get.
TInstallFailure Failure(TInstallFailureKind kind, const char16_t* database, const char16_t* path,
                        UnicodeString systemError = {}, uint64_t needed = 0, uint64_t free = 0) {
    TInstallFailure failure;
    failure.kind = kind;
    failure.database = database;
    failure.path = path;
    failure.systemError = systemError;
    failure.neededBytes = needed;
    failure.freeBytes = free;
    return failure;
}

// Binary megabyte, 1048576 bytes, the unit the space sentence is expected to print.
constexpr uint64_t kMB = 1024 * 1024;

// Each case pairs one failure with its expected notice. The headline comes from 303 when
// extracting and from 304 otherwise, followed by a blank line. The line naming the database (305)
// appears only when a database is named and the kind is not NotEnoughSpace or ArchiveDamaged. The
// cause line comes last, after a single newline.
TEST(FailureNotice, EachKindNamesItsObjectAndCauseInTheUsersLanguage) {
    using K = TInstallFailureKind;
    struct Case {
        const char* name;
        TInstallFailure failure;
        // Selects the headline: true means the carried archives were being prepared (303), false
        // means installing databases (304).
        bool extracting;
        std::u16string english;
        std::u16string german;
    };
    // Worked numbers for the first case: 411 MB plus one byte needed prints as 412, and 58 MB plus
    // 999 bytes free prints as 58. The damaged archive with no database name is named by the file
    // name of its path, a.7z, not by the whole path. The "Input/output error." case expects one
    // final period, so the reason's own trailing period must not be doubled by the frame's.
    const Case cases[] = {
        {"not enough space",
         Failure(K::NotEnoughSpace, u"", u"/data/Lumora/", {}, 411 * kMB + 1, 58 * kMB + 999), true,
         u"The installation failed: the carried databases could not be prepared.\n\n"
         u"There is not enough free space on /data/Lumora/: 412 MB needed, 58 MB free.",
         u"Die Installation ist fehlgeschlagen: die Datenbanken konnten nicht vorbereitet "
         u"werden.\n\nAuf /data/Lumora/ ist nicht genug Platz frei: 412 MB benötigt, 58 MB frei."},
        {"read-only folder",
         Failure(K::FolderNotWritable, u"Probne Plytki", u"/data/Lumora/Tiles/",
                 SystemText(EACCES)),
         false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The database Probne Plytki could not be installed.\n"
         u"The folder /data/Lumora/Tiles/ cannot be written: permission denied.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Die Datenbank Probne Plytki konnte nicht installiert werden.\n"
         u"In den Ordner /data/Lumora/Tiles/ kann nicht geschrieben werden: Zugriff "
         u"verweigert."},
        {"damaged archive", Failure(K::ArchiveDamaged, u"Probne Dodatki", u"/tmp/x/dodatki.7z"),
         false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The archive of Probne Dodatki is damaged.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Das Archiv von Probne Dodatki ist beschädigt."},
        {"damaged archive of no named database", Failure(K::ArchiveDamaged, u"", u"/tmp/x/a.7z"),
         true,
         u"The installation failed: the carried databases could not be prepared.\n\n"
         u"The archive of a.7z is damaged.",
         u"Die Installation ist fehlgeschlagen: die Datenbanken konnten nicht vorbereitet "
         u"werden.\n\nDas Archiv von a.7z ist beschädigt."},
        {"full disk while writing",
         Failure(K::WriteFailed, u"Probne Plytki", u"/data/Lumora/Tiles/a.jpg", SystemText(ENOSPC)),
         false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The database Probne Plytki could not be installed.\n"
         u"The file /data/Lumora/Tiles/a.jpg could not be written: the disk is full.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Die Datenbank Probne Plytki konnte nicht installiert werden.\n"
         u"Die Datei /data/Lumora/Tiles/a.jpg konnte nicht geschrieben werden: der Datenträger "
         u"ist voll."},
        {"a file where a folder is to be made",
         Failure(K::FolderNotWritable, u"Meble", u"/data/Lumora/dodatki", SystemText(ENOTDIR)),
         false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The database Meble could not be installed.\n"
         u"The folder /data/Lumora/dodatki cannot be written: a file stands in its place.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Die Datenbank Meble konnte nicht installiert werden.\n"
         u"In den Ordner /data/Lumora/dodatki kann nicht geschrieben werden: an seiner Stelle "
         u"steht eine Datei."},
        {"a folder, a link or a size limit where a file is to be written",
         Failure(K::WriteFailed, u"", u"/d/a.jpg", SystemText(EISDIR)), false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The file /d/a.jpg could not be written: a folder stands in its place.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Die Datei /d/a.jpg konnte nicht geschrieben werden: an seiner Stelle steht ein "
         u"Ordner."},
        {"a link where a folder is to be opened",
         Failure(K::WriteFailed, u"", u"/d/sub/a.jpg", SystemText(ELOOP)), false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The file /d/sub/a.jpg could not be written: a link stands in its place.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Die Datei /d/sub/a.jpg konnte nicht geschrieben werden: an seiner Stelle steht eine "
         u"Verknüpfung."},
        {"a file larger than allowed", Failure(K::WriteFailed, u"", u"/d/a.jpg", SystemText(EFBIG)),
         false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The file /d/a.jpg could not be written: the file is larger than the file system "
         u"allows.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Die Datei /d/a.jpg konnte nicht geschrieben werden: die Datei ist größer, als das "
         u"Dateisystem erlaubt."},
        {"a reason the table does not know stays as the system gave it",
         Failure(K::WriteFailed, u"", u"/d/a.jpg", u"Input/output error."), false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The file /d/a.jpg could not be written: Input/output error.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Die Datei /d/a.jpg konnte nicht geschrieben werden: Input/output error."},
        {"another installation putting its files into the folder",
         Failure(K::AnotherInstallationAtWork, u"Kamien", u"/data/Lumora/DB_MATERIALS/Kamien"),
         false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The database Kamien could not be installed.\n"
         u"The folder /data/Lumora/DB_MATERIALS/Kamien cannot be written: another copy of the "
         u"installer is already running.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Die Datenbank Kamien konnte nicht installiert werden.\n"
         u"In den Ordner /data/Lumora/DB_MATERIALS/Kamien kann nicht geschrieben werden: eine "
         u"andere Instanz des Installationsprogramms läuft bereits."},
        {"anything else", Failure(K::Other, u"", u"", SystemText(EROFS)), false,
         u"The installation failed: not every database could be installed.\n\n"
         u"The system reported: the disk is read-only.",
         u"Die Installation ist fehlgeschlagen: nicht jede Datenbank wurde installiert.\n\n"
         u"Das System meldete: der Datenträger ist schreibgeschützt."},
    };
    // The same log line is passed to every case, and no expected notice contains it. This proves
    // the log's last entry is left out whenever the failure carries facts.
    for (const Case& c : cases) {
        const UnicodeString lastLine = u"Błąd: /tmp/dbinstaller-1000/xyz Exception in safecall";
        // Compared as UTF-8 std::string, so a mismatch is printed as readable text in the test
        // output; the case name tells which case failed.
        EXPECT_EQ(BuildFailureReport(c.extracting, c.failure, lastLine, Lookup(kEnglish)).ToUtf8(),
                  UnicodeString(c.english).ToUtf8())
            << c.name;
        EXPECT_EQ(BuildFailureReport(c.extracting, c.failure, lastLine, Lookup(kGerman)).ToUtf8(),
                  UnicodeString(c.german).ToUtf8())
            << c.name;
    }
}

// With no facts, the notice gives reason 311 and then 312 with the log's last line. The last line
// appears only when it is not empty.
TEST(FailureNotice, WithoutFactsTheGenericReasonAndTheLastLineOfTheLogAreGiven) {
    // A default-constructed failure counts as having no facts. The surrounding spaces of the log
    // line are expected to be trimmed before it is quoted.
    EXPECT_EQ(BuildFailureReport(false, {}, u"  Target folder not writable ", Lookup(kEnglish)),
              UnicodeString(u"The installation failed: not every database could be installed.\n\n"
                            u"The cause was not recorded.\n"
                            u"The last entry of the installation log: Target folder not "
                            u"writable"));
    // An empty log line drops the 312 sentence entirely, leaving the headline and reason 311
    // alone.
    EXPECT_EQ(BuildFailureReport(true, {}, u"", Lookup(kGerman)),
              UnicodeString(u"Die Installation ist fehlgeschlagen: die Datenbanken konnten nicht "
                            u"vorbereitet werden.\n\nDie Ursache wurde nicht festgehalten."));
    // A failure of no known kind and no reason reads the same.
    EXPECT_EQ(
        BuildFailureReport(false, Failure(TInstallFailureKind::Other, u"", u""), u"x",
                           Lookup(kEnglish)),
        UnicodeString(u"The installation failed: not every database could be installed.\n\n"
                      u"The cause was not recorded.\nThe last entry of the installation log: x"));
}

// Needed space is rounded up and free space rounded down. So whenever needed bytes exceed free
// bytes, the printed needed figure is strictly larger than the printed free one. For example, 1 MB
// plus one byte needed against 1 MB minus one byte free reads 2 against 0, never 1 against 1.
TEST(FailureNotice, MegabytesAreRoundedSoThatShortSpaceNeverReadsTheSame) {
    EXPECT_EQ(MegabytesNeeded(0), UnicodeString(u"0"));
    EXPECT_EQ(MegabytesNeeded(kMB), UnicodeString(u"1"));
    // One byte over a megabyte already rounds up to the next whole megabyte.
    EXPECT_EQ(MegabytesNeeded(kMB + 1), UnicodeString(u"2"));
    // One byte short of 2 MB rounds down to 1.
    EXPECT_EQ(MegabytesFree(2 * kMB - 1), UnicodeString(u"1"));
    // Whole megabytes print exactly, with no grouping separators.
    EXPECT_EQ(MegabytesFree(5000 * kMB), UnicodeString(u"5000"));
}

} // namespace
