// What the wizard tells of the folders an installation kept in the database folders with files
// it could not put back: for each, the database, the folder and what becomes of it (the next
// installation puts its files back, or no installation touches it again and its files are the
// user's to take), in the user's language; and of each ended installation it undid, whose
// files are no longer in place. The final page says it after a success, the failure notice
// after a failure.
#pragma once

#include "installer/engine/Install_failure.h"
#include "installer/ui/Wizard_texts.h"
#include "platform/rtl/UnicodeString.h"

#include <vector>

// Texts of the notice in the translation table, each with the database and the folder.
constexpr int kKeptForNextRunText = 331;
constexpr int kKeptSetAsideText = 332;
constexpr int kKeptFoundFilesText = 333;
// An ended installation undone to its end, nothing kept: with the database only.
constexpr int kEndedRunUndoneText = 334;
// An ended installation not undone to its end whose backup folder kept only its record.
constexpr int kKeptOnlyRecordText = 335;

// One paragraph a folder, with line breaks; empty when no folder was kept.
UnicodeString KeptFoldersNotice(const std::vector<TKeptFolder>& kept, const TTextLookup& text);
