// The target page of the wizard: the program tree as a single-choice list, the radio buttons,
// browsing for a folder and its validation, the chosen target, and the overwrite question.
#include "installer/ui/Maindbinstall_form.h"

#include "installer/config/General_module.h"
#include "installer/engine/Dodbinstallishthings.h"
#include "installer/ui/Message_form.h"
#include "installer/ui/Wizard_texts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/DebugOutput.h"
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_objects_text.h"

namespace {

constexpr int kQuestionTitleText = 19;
constexpr int kNoFolderDialogText = 318;
// The warning's colours: the first while typing a folder by hand is the chosen option, the second
// while a detected program is chosen.
constexpr int kWarningOnColour = static_cast<int>(0xFFC04040);
constexpr int kWarningOffColour = 0x60000000;

// Only a visible warning is recoloured. A hidden one keeps its last colour until it is shown
// again.
void SetWarningColour(TsgText* warning, uint32_t colour) {
    if (warning && warning->Visible())
        warning->Fill()->SetSolidColor(colour);
}

// The folder a browser starts in: the typed one or the nearest folder above it that exists.
UnicodeString BrowseStart(const UnicodeString& typed) {
    // Example: typed "D:\a\b" where only "D:\a" exists. The start is "D:\a\b\", and since it is
    // missing, the parent "D:\a" is tried, giving "D:\a\", which exists and ends the walk. If
    // nothing on the way exists, an empty start is returned.
    UnicodeString start = IncludeTrailingPathDelimiter(typed);
    // The walk is bounded at 4096 steps, whatever the path.
    for (int guard = 0; guard < 4096; ++guard) {
        const UnicodeString bare = ExcludeTrailingPathDelimiter(start);
        // Stops at a root, whose bare form has no file name, or at the first folder that exists.
        if (ExtractFileName(bare).IsEmpty() || DirectoryExists(start))
            break;
        const UnicodeString parent = ExtractFileDir(bare);
        // When the parent equals the path itself, ExtractFileDir can go no higher.
        if (parent == bare)
            break;
        start = IncludeTrailingPathDelimiter(parent);
    }
    return DirectoryExists(start) ? start : UnicodeString();
}

} // namespace

// Rebuilds the target page from the engine's detected programs. The main-one option is always
// hidden. With no candidates, the detected option and the tree are hidden, which leaves only the
// manual option.
void TFormMainDbInstall::FillTargetPage() {
    const TCadAppInstalledVec candidates = engine_->GetTargetPrograms();
    programTreeMap_.clear();
    if (RadioButtonChoosePathMainOne)
        RadioButtonChoosePathMainOne->SetVisible(false);
    if (candidates.empty()) {
        if (RadioButtonChoosePathRemainingOnes)
            RadioButtonChoosePathRemainingOnes->SetVisible(false);
        if (TreeViewPaths)
            TreeViewPaths->SetVisible(false);
    } else if (TreeViewPaths) {
        if (RadioButtonChoosePathRemainingOnes)
            RadioButtonChoosePathRemainingOnes->SetVisible(true);
        TreeViewPaths->SetVisible(true);
        // The list is built with three callbacks: a program's version text from the engine, a
        // product line's name from the configuration module, and text lookup by number.
        const TProgramList list = BuildProgramList(
            candidates,
            [this](const TCadAppInstalled& app) {
                UnicodeString version;
                engine_->GetProgramVersionText(app.folder, app.productLine, version);
                return version;
            },
            [](EProductLine line) {
                return GeneralMod ? GeneralMod->GetProductName(line) : UnicodeString();
            },
            [this](int number) { return Text(number); });
        if (TextBoxPathChooseManuallyPath)
            TextBoxPathChooseManuallyPath->SetText(list.firstFolder);
        for (size_t i = 0; i < list.entries.size(); ++i) {
            auto* item = new TsgTreeViewItem(TreeViewPaths);
            item->SetText(list.entries[i].text);
            // The second candidate starts checked; entering the page makes the first the
            // only one (RefreshProgramTreeCheck).
            item->SetIsChecked(i == 1);
            item->SetIsChecked(i != 1);
            item->SetIsChecked(i == 1);
            TreeViewPaths->AddObject(item);
            // This map is how GetChosenTarget turns the checked item back into its program.
            programTreeMap_[item] = list.entries[i].program;
        }
        // The tree is 22 units tall per entry, so three programs give 66.
        TreeViewPaths->SetHeight(22.0f * static_cast<float>(list.entries.size()));
    }
    if (TextChoosePathChooseManuallyWarning)
        TextChoosePathChooseManuallyWarning->SetVisible(false);
    // Any earlier validated manual folder is dropped; a manual folder only counts once Browse has
    // validated it.
    manualChoice_ = {};

    // The detected option is preferred when it is visible; otherwise the manual option is used.
    TsgRadioButton* first =
        RadioButtonChoosePathRemainingOnes && RadioButtonChoosePathRemainingOnes->Visible()
            ? RadioButtonChoosePathRemainingOnes
            : RadioButtonChoosePathChooseManually;
    if (first) {
        first->SetIsChecked(true);
        // The change handler is run directly, so the tree, the text box, browsing, the warning
        // colour and Next match the option just checked.
        RadioButtonChoosePathChange(first);
    }
}

// Returns the first checked item in index order, or null when there is no tree or nothing is
// checked.
TsgTreeViewItem* TFormMainDbInstall::GetFirstCheckedItem() {
    if (!TreeViewPaths)
        return nullptr;
    for (int i = 0; i < TreeViewPaths->Count(); ++i)
        if (TsgTreeViewItem* item = TreeViewPaths->ItemByIndex(i); item && item->IsChecked())
            return item;
    return nullptr;
}

// A null item falls back to the selected item, then to the first item. Every item is then checked
// only if it is that one, so at most one stays checked, and it becomes the selection.
void TFormMainDbInstall::SelectSingleProgramItem(TsgTreeViewItem* item) {
    if (!TreeViewPaths)
        return;
    const int count = TreeViewPaths->Count();
    if (!item)
        for (int i = 0; i < count && !item; ++i)
            if (TsgTreeViewItem* candidate = TreeViewPaths->ItemByIndex(i);
                candidate && candidate->IsSelected())
                item = candidate;
    if (!item && count > 0)
        item = TreeViewPaths->ItemByIndex(0);
    if (!item)
        return;
    for (int i = 0; i < count; ++i)
        if (TsgTreeViewItem* other = TreeViewPaths->ItemByIndex(i))
            other->SetIsChecked(other == item);
    TreeViewPaths->SetSelected(item);
}

void TFormMainDbInstall::TreeViewPathsClick(TObject* Sender) {
    if (!TreeViewPaths)
        return;
    // The handler is detached while the checks and the selection change, so those changes cannot
    // call back into this handler; it is restored afterwards. A sender that is not an item becomes
    // null, and the fallback applies.
    const TNotifyEvent handler = TreeViewPaths->Events().OnClick;
    TreeViewPaths->EditEvents().OnClick = {};
    SelectSingleProgramItem(dynamic_cast<TsgTreeViewItem*>(Sender));
    TreeViewPaths->EditEvents().OnClick = handler;
}

void TFormMainDbInstall::TreeViewPathsChangeCheck(TObject* Sender) {
    if (!TreeViewPaths)
        return;
    // This is the same guard for OnChangeCheck, which each SetIsChecked in SelectSingleProgramItem
    // could otherwise fire again.
    const TNotifyEvent handler = TreeViewPaths->OnChangeCheck;
    TreeViewPaths->OnChangeCheck = {};
    SelectSingleProgramItem(dynamic_cast<TsgTreeViewItem*>(Sender));
    TreeViewPaths->OnChangeCheck = handler;
}

void TFormMainDbInstall::RefreshProgramTreeCheck() {
    if (!TreeViewPaths)
        return;
    // The tree's enabled state is restored after the toggling, so the first item is made the only
    // checked one whichever option is active.
    const bool enabled = TreeViewPaths->Enabled();
    TreeViewPaths->SetEnabled(true);
    if (TsgTreeViewItem* first = TreeViewPaths->ItemByIndex(0)) {
        // Whatever the first item's state, at least one change is reported, and the tree's
        // handler makes the first item the only checked and the selected one.
        first->SetIsChecked(true);
        first->SetIsChecked(false);
        first->SetIsChecked(true);
    }
    TreeViewPaths->SetEnabled(enabled);
}

void TFormMainDbInstall::RadioButtonChoosePathChange(TObject* Sender) {
    auto* radio = dynamic_cast<TsgRadioButton*>(Sender);
    // Only the radio that became checked acts; the event of the one being unchecked returns here.
    if (!radio || !radio->IsChecked())
        return;
    if (radio == RadioButtonChoosePathRemainingOnes) {
        if (TreeViewPaths)
            TreeViewPaths->SetEnabled(true);
        if (TextBoxPathChooseManuallyPath)
            TextBoxPathChooseManuallyPath->SetEnabled(false);
        SetBrowseEnabled(false);
        SetWarningColour(TextChoosePathChooseManuallyWarning, kWarningOffColour);
        // A detected program is always a valid choice, so Next is enabled. The manual branch
        // leaves Next alone.
        SetButtonEnabled(TWizardButton::Next, true);
    } else if (radio == RadioButtonChoosePathChooseManually) {
        // A hidden tree, when no programs were found, is left untouched.
        if (TreeViewPaths && TreeViewPaths->Visible())
            TreeViewPaths->SetEnabled(false);
        if (TextBoxPathChooseManuallyPath)
            TextBoxPathChooseManuallyPath->SetEnabled(true);
        SetBrowseEnabled(true);
        SetWarningColour(TextChoosePathChooseManuallyWarning,
                         static_cast<uint32_t>(kWarningOnColour));
    }
}

void TFormMainDbInstall::ButtonChoosePathChooseManuallyBrowseClick(TObject*) {
    if (!TextBoxPathChooseManuallyPath)
        return;
    // Browsing starts at the nearest existing folder of the typed path.
    UnicodeString folder = BrowseStart(TextBoxPathChooseManuallyPath->Text());
    // The prompt depends on whether the engine holds exactly one database or several.
    const UnicodeString prompt = Text(engine_->GetDatabaseCount() == 1 ? 233 : 234);
    try {
        if (SelectDirectory(prompt, UnicodeString(), folder))
            TextBoxPathChooseManuallyPath->SetText(IncludeTrailingPathDelimiter(folder));
    } catch (const Exception& error) {
        // No dialog program, or one that failed: the user types the folder instead.
        OutputDebugStringA(("folder dialog: " + error.Message().ToUtf8()).c_str());
        if (FormMessage)
            FormMessage->Info(Text(kNoFolderDialogText), Text(kNoticeTitleText));
    }

    // Validation runs whether or not the browser was confirmed.
    manualChoice_ = {};
    // Validation takes the typed text, the drive map, whether an Fdb-format database is present,
    // and the engine's program-folder check. A result with product line plNone means no program
    // was recognised, and the manual choice stays empty.
    const TCadAppInstalled found = ValidateManualFolder(
        TextBoxPathChooseManuallyPath->Text(), driveMap_, engine_->HasFdbFormatDatabase(),
        [this](const UnicodeString& path, EProductLine line, bool& present, bool& sufficient) {
            return engine_->CheckProgramFolder(path, line, present, sufficient);
        });
    if (found.productLine != plNone)
        manualChoice_ = found;
    // The warning only informs: Next stays as it is.
    if (TextChoosePathChooseManuallyWarning)
        TextChoosePathChooseManuallyWarning->SetVisible(found.productLine == plNone);
}

void TFormMainDbInstall::TextBoxPathChooseManuallyPathChange(TObject*) {
    // A folder typed after validation is no longer the validated one; it counts, with no
    // product line, until it is validated again.
    if (!TextBoxPathChooseManuallyPath || manualChoice_.productLine == plNone)
        return;
    // Both sides get a trailing delimiter first, so "C:\X" and "C:\X\" count as the same folder
    // and keep the validation.
    if (IncludeTrailingPathDelimiter(TextBoxPathChooseManuallyPath->Text()) !=
        IncludeTrailingPathDelimiter(manualChoice_.folder))
        manualChoice_ = {};
}

// Reads the page's controls into a TTargetPageState and lets the free ::GetChosenTarget decide.
// Controls that are missing leave their fields at the defaults.
TCadAppInstalled TFormMainDbInstall::GetChosenTarget() {
    TTargetPageState page;
    if (RadioButtonChoosePathRemainingOnes) {
        page.detectedVisible = RadioButtonChoosePathRemainingOnes->Visible();
        page.detectedChecked = RadioButtonChoosePathRemainingOnes->IsChecked();
    }
    if (TsgTreeViewItem* item = GetFirstCheckedItem()) {
        // An item missing from the map leaves checkedProgram at its default.
        if (auto found = programTreeMap_.find(item); found != programTreeMap_.end())
            page.checkedProgram = found->second;
    }
    if (RadioButtonChoosePathChooseManually) {
        page.manualVisible = RadioButtonChoosePathChooseManually->Visible();
        page.manualChecked = RadioButtonChoosePathChooseManually->IsChecked();
    }
    page.warningVisible =
        TextChoosePathChooseManuallyWarning && TextChoosePathChooseManuallyWarning->Visible();
    if (TextBoxPathChooseManuallyPath)
        page.pathText = TextBoxPathChooseManuallyPath->Text();
    page.manualChoice = manualChoice_;
    return ::GetChosenTarget(page);
}

// Fills the verify page with the databases already in the target. The return value is true when
// none is present, so the caller can skip the overwrite question.
bool TFormMainDbInstall::CheckExistingDatabases() {
    const TDatabaseAndTargetDatePairVec present =
        engine_->FindInstalledDatabases(GetChosenTarget().folder);
    const TOverwriteContent content =
        BuildOverwriteContent(present, [this](int number) { return Text(number); });
    if (TextVerifyPathHeader)
        TextVerifyPathHeader->SetText(content.header);
    if (TextVerifyPathFoota)
        TextVerifyPathFoota->SetText(content.foot);
    const int n = static_cast<int>(present.size());
    // Only as many pairs as both the page and the content have are touched.
    for (size_t i = 0; i < overwriteLines_.size() && i < content.lines.size(); ++i) {
        const auto& [nameLine, datesLine] = content.lines[i];
        auto& [name, dates] = overwriteLines_[i];
        // A pair past the present databases keeps its old texts and only hides.
        if (static_cast<int>(i) < n) {
            if (name)
                name->SetText(nameLine.text);
            if (dates)
                dates->SetText(datesLine.text);
        }
        if (name)
            name->SetVisible(nameLine.visible);
        if (dates)
            dates->SetVisible(datesLine.visible);
    }
    return content.nothingPresent;
}

bool TFormMainDbInstall::AskOverwrite() {
    // The question is built from the header followed by each visible name, a blank line and its
    // dates. Without a message window the answer is false, so nothing is overwritten.
    UnicodeString message =
        (TextVerifyPathHeader ? TextVerifyPathHeader->Text() : UnicodeString()) + u" ";
    for (const auto& [name, dates] : overwriteLines_)
        if (name && name->Visible())
            message = message + name->Text() + u"\n\n" + (dates ? dates->Text() : UnicodeString()) +
                      u"\n";
    if (!FormMessage)
        return false;
    FormMessage->AskWarn(message,
                         TextVerifyPathFoota ? TextVerifyPathFoota->Text() : UnicodeString(),
                         Text(kQuestionTitleText), false);
    // The answer is read after AskWarn has returned.
    return FormMessage->Answer;
}
