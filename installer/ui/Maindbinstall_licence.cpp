// The licence page's print picture and the links to the maker's web page.
#include "installer/ui/Maindbinstall_form.h"

#include "installer/ui/Wizard_texts.h"
#include "platform/rtl/FileSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RichEdit.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Shell.h"

namespace {

constexpr int kLicenceNoticeText = 86;
constexpr int kLicenceSiteText = 286;
const UnicodeString kLicenceFile = u"lic.rtf";
const UnicodeString kLicencePdf = u"lic.pdf";

} // namespace

void TFormMainDbInstall::OpenMakersPage() {
    const UnicodeString address = WebAddress(Text(kLicenceSiteText));
    if (OpenAddress) {
        OpenAddress(address);
        return;
    }
    std::string error;
    if (!win::OpenDocument(address.ToUtf8(), error))
        OutputDebugStringA(("open: " + error).c_str());
}

void TFormMainDbInstall::Image1Click(TObject*) {
    OpenMakersPage();
}

void TFormMainDbInstall::LogoFinalImageClick(TObject*) {
    OpenMakersPage();
}

void TFormMainDbInstall::SiteTextClick(TObject*) {
    OpenMakersPage();
}

void TFormMainDbInstall::Image2Click(TObject*) {
    // Printing is a convenience: nothing that goes wrong here may disturb the wizard.
    try {
        if (!RichEditLicense)
            return;
        RichEditLicense->SaveToFile(kLicenceFile);
        if (FileExists(kLicencePdf)) {
            std::string error;
            if (win::PrintFile(kLicencePdf.ToUtf8(), error))
                return;
        }
        TPrintDialog dialog;
        if (OnPrintDialogShown)
            dialog.OnShow = OnPrintDialogShown;
        if (dialog.Execute())
            RichEditLicense->Print(Text(kLicenceNoticeText), dialog.Printer, dialog.Copies);
    } catch (...) {
        // A print system that is missing or refuses the job must not end the installer: the
        // licence stays on the page to be read, and accepting it needs no paper copy.
    }
}
