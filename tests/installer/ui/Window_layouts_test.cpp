// The main window's carried layout against the control classes the program registers: every
// class it names is known and every property it sets is published, so the window the user meets
// is the one the layout describes and nothing in it is silently dropped. Then the wizard's pages
// as laid out: the given offsets and widths, every text inside its box in every language of the
// translation table, and nothing of the title picture cut by the edge of the title bar.
#include "WizardTestSupport.h"

#include "installer/ui/Kept_folders_notice.h"

#include "installer/ui/Window_classes.h"

#include "platform/classes/ClassInfo.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTestSupport.h"
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string CarriedLayout(const std::string& window) {
    const std::filesystem::path path =
        std::filesystem::path(DBI_BINARY_DIR) / "resources/windows" / (window + ".bin");
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return {std::istreambuf_iterator<char>(file), {}};
}

// What reading the layout could not place, one line each. The handlers are the window's own
// methods and are not asked for here.
std::vector<std::string> UnplacedParts(const std::string& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    TForm form(nullptr);
    TReader reader(stream);
    std::vector<std::string> unplaced;
    reader.OnFindMethod = [](TReader&, const AnsiString&, TMethod& method) {
        static int handler;
        method = TMethod{&handler, &handler};
    };
    reader.OnError = [&](TReader&, const AnsiString& message, bool& handled) {
        unplaced.push_back(message.str());
        handled = true;
    };
    reader.ReadRootComponent(&form);
    return unplaced;
}

// The room `shown` takes in `text`'s width and font, drawn on `canvas`.
TsgRect Needed(TsgCanvas& canvas, TsgText& text, const UnicodeString& shown) {
    canvas.Font()->Assign(text.Font());
    TsgRect need{0, 0, text.Width(), 10000};
    canvas.MeasureText(need, need, shown, text.WordWrap(), sgTextAlignNear, sgTextAlignNear);
    return need;
}

class CarriedLayouts : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterInstallerWindowClasses();
    }
};

TEST_F(CarriedLayouts, EveryClassAndPropertyIsKnown) {
    for (const char* window : {"TFORMMAINDBINSTALL", "TFORMMESSAGE"}) {
        SCOPED_TRACE(window);
        const std::string bytes = CarriedLayout(window);
        ASSERT_FALSE(bytes.empty());
        const std::vector<std::string> unplaced = UnplacedParts(bytes);
        EXPECT_TRUE(unplaced.empty()) << ::testing::PrintToString(unplaced);
    }
}

// The wizard streamed from its carried layout, started in any language of the table.
class CarriedWizardLayout : public wizardtest::WizardWindow {
protected:
    void StartIn(int languageId) {
        delete wizard;
        wizard = nullptr;
        message.reset();
        language.reset(); // restores the variable before it is set again
        language =
            std::make_unique<wizardtest::ScopedEnv>("DBI_LANGUAGE_ID", std::to_string(languageId));
        module = std::make_unique<TGeneralMod>(nullptr);
        GeneralMod = module.get();
        module->cadEngineExecutable = UnicodeString(CadEngineName());
        StartWizard();
    }

    TsgVisualObject* Part(const char* name) const {
        auto* part = dynamic_cast<TsgVisualObject*>(wizard->FindComponent(name));
        EXPECT_NE(part, nullptr) << name;
        return part;
    }

    std::unique_ptr<wizardtest::ScopedEnv> language;
};

// One language id for each language of the translation table.
constexpr int kLanguageIds[] = {1045, 1033, 1029, 1031, 1049, 1038, 1040, 1034, 1036, 1026, 1051};

TEST_F(CarriedWizardLayout, PagePartsStandAtTheirGivenPlacesInTheirGroups) {
    StartWizard();
    struct Place {
        const char* part;
        const char* group;
        float left, top, width; // top < 0: not fixed
    };
    const Place places[] = {
        {"TextWelcomeHead", "GroupBoxWelcome", 29, 100, 600},
        {"TextWelcomeDb01", "GroupBoxWelcome", 29, -1, 600},
        {"FinalImage", "GroupBoxFinal", 25, 100, 608},
        {"TextFinalMessage", "GroupBoxFinal", 25, -1, 608},
        {"LogoFinalImage", "GroupBoxFinal", 25, -1, 608},
        {"ImageInstallation", "GroupBoxInstallDbs", 22, -1, 614},
        {"TextInstallMainActivity", "GroupBoxInstallDbs", 22, -1, 614},
        {"ProgressBarInstallMainProcess", "GroupBoxInstallDbs", 22, -1, 614},
        {"TextVerifyPathHeader", "GroupBoxVerifyPath", 29, -1, 600},
        {"TextVerifyPathDbdates01", "GroupBoxVerifyPath", 45, -1, 584},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.part);
        TsgVisualObject* part = Part(place.part);
        TsgVisualObject* group = Part(place.group);
        ASSERT_TRUE(part && group);
        const TsgRect r = part->AbsoluteRect();
        const TsgRect g = group->AbsoluteRect();
        EXPECT_FLOAT_EQ(r.Left - g.Left, place.left);
        EXPECT_FLOAT_EQ(r.Right - r.Left, place.width);
        if (place.top >= 0) {
            EXPECT_FLOAT_EQ(r.Top - g.Top, place.top);
        }
    }
}

// Every text a page shows (or shows on a condition: the request to close the CAD programs, the
// warning under the folder) lies inside its group and holds its wrapped lines, in every
// language; texts inside the controls' styles (buttons, radio buttons, captions) too.
TEST_F(CarriedWizardLayout, EveryPageTextFitsItsBoxInEveryLanguage) {
    const char* conditional[] = {"TextWelcomeFoot02", "TextChoosePathChooseManuallyWarning"};
    for (int id : kLanguageIds) {
        SCOPED_TRACE("language " + std::to_string(id));
        StartIn(id);
        for (const char* name : conditional)
            Part(name)->SetVisible(true);
        TsgTabControl* pages = wizard->TabControlMain;
        for (int index = 0; index < pages->ChildrenCount(); ++index) {
            auto* item = dynamic_cast<TsgTabItem*>(pages->GetChild(index));
            if (!item)
                continue;
            pages->SetItemIndex(item->Index());
            Run();
            TsgVisualObject* page = item->Layout();
            ASSERT_NE(page, nullptr) << item->Name().str();
            std::vector<TsgObject*> parts;
            page->AddObjectsToList(parts);
            int checked = 0;
            for (TsgObject* object : parts) {
                auto* text = dynamic_cast<TsgText*>(object);
                if (!text || text->Text().IsEmpty())
                    continue;
                bool shown = true;
                for (TsgObject* up = text; up && up != page; up = up->Parent())
                    if (up->IsVisual() && !up->Visual()->Visible())
                        shown = false;
                if (!shown)
                    continue;
                const std::string what = item->Name().str() + " / " + text->Name().str() + " \"" +
                                         text->Text().ToUtf8() + "\"";
                TsgCanvas* canvas = text->Canvas();
                ASSERT_NE(canvas, nullptr) << what;
                const TsgRect need = Needed(*canvas, *text, text->Text());
                EXPECT_LE(need.Right - need.Left, text->Width() + 0.5f) << what;
                EXPECT_LE(need.Bottom - need.Top, text->Height() + 0.5f) << what;
                TsgObject* group = text->Parent();
                while (group && !dynamic_cast<TsgGroupBox*>(group) && group != page)
                    group = group->Parent();
                ++checked;
                if (group && group != page) {
                    const TsgRect box = text->AbsoluteRect();
                    const TsgRect inside = group->Visual()->AbsoluteRect();
                    EXPECT_GE(box.Left, inside.Left + 1) << what;
                    EXPECT_LE(box.Right, inside.Right - 1) << what;
                }
            }
            EXPECT_GT(checked, 0) << "the page " << item->Name().str() << " shows texts";
        }
        for (const char* name : conditional)
            Part(name)->SetVisible(false);
    }
}

// The final page's folders kept, in every language, for each of their texts, with a database's
// name and a folder's path of usual lengths: their box lies between the message and the site
// link, so nothing is drawn over either; the text in it is as tall as all its lines; one
// folder's text is seen whole, and the box scrolls to whatever of three folders' text it cannot
// show.
TEST_F(CarriedWizardLayout, TheFoldersKeptLieBetweenTheMessageAndTheLinksInEveryLanguage) {
    std::vector<TKeptFolder> kept(3);
    for (size_t i = 0; i < kept.size(); ++i) {
        kept[i].database = u"Probne Dodatki";
        kept[i].folder = u"/home/somebody/programs/CAD Lumora PRO/dodatki/ProbneDodatki/"
                         u".dbi-refused-0123456789ab";
        // Each of the three texts: put back by the next run, set aside, found with a backup.
        kept[i].putBackByNextRun = i == 0;
        kept[i].earlierFilesBack = i == 2;
    }
    for (int id : kLanguageIds) {
        SCOPED_TRACE("language " + std::to_string(id));
        for (size_t count : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(count) + " folders");
            StartIn(id);
            for (size_t one = 0; one < (count == 1 ? kept.size() : 1); ++one) {
                const std::vector<TKeptFolder> shown =
                    count == 1 ? std::vector<TKeptFolder>{kept[one]} : kept;
                wizard->ShowKeptFolders(shown);
                wizard->TabControlMain->SetItemIndex(wizard->TabItem05Final->Index());
                Run();
                TsgVertScrollBox* box = wizard->ScrollBoxFinalKept;
                TsgText* text = wizard->TextFinalKept;
                ASSERT_TRUE(box && text && box->ContentLayout());
                ASSERT_TRUE(box->Visible() && text->Visible());
                const UnicodeString notice = KeptFoldersNotice(
                    shown, [](int n) { return GetTranslatedText(GeneralMod, n); });
                EXPECT_EQ(text->Text(), notice);
                TsgCanvas* canvas = text->Canvas();
                ASSERT_NE(canvas, nullptr);
                const TsgRect need = Needed(*canvas, *text, notice);
                EXPECT_NEAR(text->Height(), need.Bottom - need.Top, 0.5f) << notice.ToUtf8();
                const TsgRect viewport = box->ContentLayout()->AbsoluteRect();
                EXPECT_LE(text->Width(), viewport.Right - viewport.Left + 0.5f);
                const TsgRect place = box->AbsoluteRect();
                EXPECT_GE(place.Top, wizard->TextFinalMessage->AbsoluteRect().Bottom);
                EXPECT_LE(place.Bottom, wizard->SiteText->AbsoluteRect().Top);
                EXPECT_LE(place.Bottom, wizard->ThankYouText->AbsoluteRect().Top);
                EXPECT_LE(place.Bottom, wizard->LogoFinalImage->AbsoluteRect().Top);
                const bool fits = need.Bottom - need.Top <= viewport.Bottom - viewport.Top + 0.5f;
                if (count == 1) {
                    EXPECT_TRUE(fits) << notice.ToUtf8();
                }
                ASSERT_NE(box->VScrollBar(), nullptr);
                EXPECT_EQ(box->VScrollBar()->Enabled(), !fits) << notice.ToUtf8();
            }
        }
    }
}

// The final page's text of an ended installation a start undid fits its box in every language:
// undone to its end (no folder), or not, with only its record kept in a folder.
TEST_F(CarriedWizardLayout, TheTextOfAnEndedInstallationUndoneFitsTheFinalPageInEveryLanguage) {
    TKeptFolder undone;
    undone.database = u"Probne Dodatki";
    undone.earlierFilesBack = true;
    TKeptFolder recordOnly;
    recordOnly.database = undone.database;
    recordOnly.folder = u"/home/somebody/programs/CAD Lumora PRO/dodatki/ProbneDodatki/"
                        u".dbi-refused-0123456789ab";
    for (int id : kLanguageIds) {
        SCOPED_TRACE("language " + std::to_string(id));
        StartIn(id);
        auto* text = dynamic_cast<TsgText*>(Part("TextFinalKept"));
        ASSERT_NE(text, nullptr);
        for (const TKeptFolder& kept : {undone, recordOnly}) {
            const UnicodeString notice =
                KeptFoldersNotice({kept}, [](int n) { return GetTranslatedText(GeneralMod, n); });
            EXPECT_FALSE(notice.IsEmpty());
            TsgCanvas* canvas = text->Canvas();
            ASSERT_NE(canvas, nullptr);
            const TsgRect need = Needed(*canvas, *text, notice);
            EXPECT_LE(need.Bottom - need.Top, text->Height() + 0.5f) << notice.ToUtf8();
        }
    }
}

// The title pictures are placed partly left of their bars (the layouts' negative offsets): the
// picture's columns at the bar's edge are empty, so no sliver of a drawing shows there.
TEST_F(CarriedWizardLayout, NothingOfTheTitlePictureIsCutAtTheTitleBarsEdge) {
    StartWizard();
    TsgImage* titles[] = {wizard->Image3, message->Image1};
    for (TsgImage* title : titles) {
        ASSERT_NE(title, nullptr);
        SCOPED_TRACE(title->Name().str());
        TsgBitmap* picture = title->Bitmap();
        ASSERT_TRUE(picture && picture->Width() > 0);
        ASSERT_LT(title->Position()->X(), 0.0f);
        // Fitted into the image keeping its aspect: picture columns per image pixel.
        const float scale =
            std::max(picture->Width() / title->Width(), picture->Height() / title->Height());
        const int edge = static_cast<int>(std::lround(-title->Position()->X() * scale));
        for (int x = std::max(0, edge - 3); x <= edge + 3 && x < picture->Width(); ++x)
            for (int y = 0; y < picture->Height(); ++y)
                EXPECT_EQ(picture->GetPixels(x, y) >> 24, 0u) << "column " << x << " row " << y;
    }
}

} // namespace
