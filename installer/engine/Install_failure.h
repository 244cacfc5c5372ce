// TInstallFailure: why an installation stopped, kept as facts the windows can put in words.
//
// The engine records the first failure of a run here (the log lists keep their own lines, in
// the log's language and with its paths); the wizard's notice turns it into a translated
// sentence that names the database and the cause.
#pragma once

#include "platform/rtl/UnicodeString.h"

#include <cstdint>
#include <vector>

enum class TInstallFailureKind {
    None,
    // Not enough free space: `path` is the folder checked, `neededBytes` and `freeBytes` say
    // how much.
    NotEnoughSpace,
    // A folder could not be created or written: `path`, with the system's reason.
    FolderNotWritable,
    // The archive of `database` could not be read or is damaged.
    ArchiveDamaged,
    // A file could not be written: `path`, with the system's reason ("No space left on
    // device").
    WriteFailed,
    // Another installation was putting its files into the database folder `path` at the same
    // time: this run put nothing of the database there.
    AnotherInstallationAtWork,
    // Anything else: `systemError` holds what is known.
    Other,
};

struct TInstallFailure {
    TInstallFailureKind kind = TInstallFailureKind::None;
    UnicodeString database;    // display name of the database concerned; may be empty
    UnicodeString path;        // the folder or file concerned; may be empty
    uint64_t neededBytes = 0;  // NotEnoughSpace only
    uint64_t freeBytes = 0;    // NotEnoughSpace only
    UnicodeString systemError; // the system's text for the error, e.g. "Permission denied"

    explicit operator bool() const { return kind != TInstallFailureKind::None; }
};

// A failure of `kind` concerning `database` at `path` (either may be empty), with the system's
// text for the error when there is one.
inline TInstallFailure FailureAt(TInstallFailureKind kind, const UnicodeString& database,
                                 const UnicodeString& path,
                                 const UnicodeString& systemError = UnicodeString()) {
    return {.kind = kind,
            .database = database,
            .path = path,
            .neededBytes = 0,
            .freeBytes = 0,
            .systemError = systemError};
}

// A folder an installation left in a database folder because files in it could not be put back
// where they were: what it holds and what becomes of it, for the windows to tell the user. One
// without a folder tells of an ended installation that was undone to its end, nothing kept.
struct TKeptFolder {
    UnicodeString database; // display name of the database whose folder holds it
    UnicodeString folder;   // its full path; empty when nothing was kept
    // The files it holds, relative to it; a file of the database is kept at the path it has in
    // the database's folder.
    std::vector<UnicodeString> files;
    // The database's earlier files are all back; the folder holds only files the installation
    // had not put there (found in its backup folder).
    bool earlierFilesBack = false;
    // The installation's own backup folder, left with its record of what it moved: the next
    // installation into the database's folder puts the files back (else no installation reads
    // the folder again and its files are the user's to take).
    bool putBackByNextRun = false;
};
