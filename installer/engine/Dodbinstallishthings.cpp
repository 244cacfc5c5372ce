/*
 * Implements the engine's start-up, its catalogue queries and the process-wide message window with
 * the two ways the process ends. The constructor wraps a ShellOps (made here when none is handed
 * in) in the file-operations object, then loads the catalogue, so every later query reads the copy
 * held in `catalogue`. Library and licence loading take files from the program's resources when
 * none are found on disk. ConfirmCancelInstaller and ShowFatalErrorAndExit read the one stored
 * message window, then call ownfolders::RemoveAll before ending the process.
 */
#include "installer/engine/Dodbinstallishthings.h"
#include "installer/engine/Own_folders.h"

#include "installer/archive/sevenzip.h"
#include "installer/config/General_module.h"
#include "installer/engine/Rtf_text.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProcessExit.h"
#include "platform/ui/UiClock.h"
#include "platform/win/Folders.h"
#include "platform/win/Resources.h"

TDoDbInstallThings::TDoDbInstallThings(std::unique_ptr<ShellOps> shell) {
    // A ShellOps made here is initialised and given the current tick as its last pump time.
    if (!shell) {
        shell = std::make_unique<ShellOps>();
        shell->Init();
        shell->lastPumpTick = GetTickCount();
    }
    // Ownership of the shell moves into MyFileOp, which must exist before LoadCatalogue reads
    // through it.
    fileOps = std::make_unique<MyFileOp>(std::move(shell));
    LoadCatalogue();
    DetectInstalledPrograms();
}

TDoDbInstallThings::~TDoDbInstallThings() = default;

bool TDoDbInstallThings::PrepareSystemLibraries() {
    // The platform has one library folder, whatever the bitness of the system.
    UnicodeString folder = UnicodeString(win::SystemFolder());
    // The shell's system folder is the fallback; when both are empty nothing is written and the
    // answer is false.
    if (folder.IsEmpty())
        folder = UnicodeString(fileOps->Shell().systemFolder);
    if (folder.IsEmpty())
        return false;
    folder = IncludeTrailingPathDelimiter(folder);
    const UnicodeString decoder = folder + u"7z.dll";
    const UnicodeString runtime = folder + u"cc3290mt.dll";
    // Only a missing library is written, so an existing copy is kept; the write's result is
    // ignored and success is judged by FileExists afterwards.
    if (!FileExists(decoder))
        fileOps->SaveResourceToFile(nullptr, u"LIB7Z", decoder, nullptr, nullptr);
    if (!FileExists(runtime))
        fileOps->SaveResourceToFile(nullptr, u"LIBB1", runtime, nullptr, nullptr);
    const bool placed = FileExists(decoder) && FileExists(runtime);
    // The decoder path is set only when both libraries exist.
    if (placed)
        SetSevenZipLibraryFileName(decoder);
    return placed;
}

// The carried agreement is read where it lies, in the program's resources: nothing is written
// beside the program, which may sit on read-only media or be shared by runs side by side.
bool TDoDbInstallThings::LoadLicenseText(TRtfText* box) {
    const UnicodeString folder = GeneralMod && !GeneralMod->installerFolder.IsEmpty()
                                     ? GeneralMod->installerFolder
                                     : ExecutableFolder();
    const UnicodeString path = IncludeTrailingPathDelimiter(folder) + u"lic.rtf";
    if (FileExists(path)) {
        // A licence put beside the installer is shown instead, and removed where that can be.
        if (box)
            box->LoadFromFile(path);
        // The deletion's result is ignored; true is answered even when `box` is null.
        DeleteFile(path);
        return true;
    }
    const UnicodeString code = GeneralMod ? GeneralMod->GetLanguageCode() : UnicodeString();
    const char* resource = "LICEN";
    // Any other code, including the empty one given when GeneralMod is null, keeps "LICEN".
    if (code == u"lang0" || code == u"lang2" || code == u"lang14")
        resource = "LICPL";
    else if (code == u"lang5")
        resource = "LICRU";
    else if (code == u"lang7")
        resource = "LICHU";
    const auto carried = win::FindResource(resource);
    if (!carried)
        return false;
    // With a null box, true only says the resource exists.
    return !box || box->LoadFromBytes(std::string_view(
                       reinterpret_cast<const char*>(carried->data()), carried->size()));
}

void TDoDbInstallThings::LoadCatalogue() {
    catalogue = fileOps->GetCatalogue();
}

int TDoDbInstallThings::GetDatabaseCount() const {
    int count = 0;
    // Entries of every type are summed: types holding 3 and 0 entries give 3.
    for (const auto& [type, entries] : catalogue)
        count += static_cast<int>(entries.size());
    return count;
}

EDatabaseTypeVec TDoDbInstallThings::GetDatabaseTypes() const {
    EDatabaseTypeVec types;
    for (const auto& [type, entries] : catalogue)
        if (!entries.empty())
            types.push_back(type);
    return types;
}

bool TDoDbInstallThings::HasFdbFormatDatabase() const {
    for (const auto& [type, entries] : catalogue)
        for (const TDatabaseEmbedded& entry : entries)
            if (entry.formatFdb)
                return true;
    return false;
}

TDatabaseAndTargetDatePairVec
TDoDbInstallThings::FindInstalledDatabases(const UnicodeString& target) {
    TDatabaseAndTargetDatePairVec found;
    for (const auto& [type, entries] : catalogue)
        for (const TDatabaseEmbedded& entry : entries) {
            TDatabaseDate date;
            // Only entries whose installed date could be read for the target are listed.
            if (fileOps->GetInstalledDatabaseDate(target, entry, date))
                found.emplace_back(entry, date);
        }
    return found;
}

namespace {

TEngineMessageWindow& MessageWindow() {
    // Made on first use; SetEngineMessageWindow replaces it by move.
    static TEngineMessageWindow window;
    return window;
}

} // namespace

void SetEngineMessageWindow(TEngineMessageWindow window) {
    MessageWindow() = std::move(window);
}

bool ConfirmCancelInstaller() {
    const UnicodeString question = GetTranslatedText(GeneralMod, 242);
    const UnicodeString caption = GetTranslatedText(GeneralMod, 19);
    const TEngineMessageWindow& window = MessageWindow();
    // Without an Ask function, or when No is chosen, false is answered and nothing ends.
    if (window.Ask && window.Ask(question, caption, false)) {
        // Ending here runs no destructor: the archive copies and staging folders go first.
        ownfolders::RemoveAll();
        ExitProcess(2);
    }
    return false;
}

void ShowFatalErrorAndExit(TDoDbInstallThings* /*engine*/, const UnicodeString& text) {
    const UnicodeString caption = GetTranslatedText(GeneralMod, 20);
    const TEngineMessageWindow& window = MessageWindow();
    // With neither an Info function nor an Application nothing is shown, but the process still
    // ends with code 3.
    if (window.Info)
        window.Info(text, caption);
    else if (Application)
        Application->MessageBox(text, caption, MB_ICONWARNING | MB_OK);
    ownfolders::RemoveAll();
    ExitProcess(3);
}
