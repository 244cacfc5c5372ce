// Development tool: a small scene designer. It opens a scene given in the component text form
// in a real window with the scene in design state, so the scene edits its own tree (click to
// select, drag to move, handles to resize and rotate, ALT-drag to move into another object,
// Delete to remove), shows the selection, and saves the edited tree back.
//
//   sg_designer <scene.txt> [--save out] [--binary] [--size WxH] [--screenshot out.png]
//               [--exit-after MS]
//
// A second window beside it ("Properties") holds the property inspector, which lists the
// published properties of the selected object and edits them in place. A third one
// ("Structure") lists the scene's objects by name as the file nests them; choosing a row selects
// its object, so an object no click reaches (hidden in the designer, covered, of no size) is
// still selected and edited.
//
// The scene, in the text or the binary form, opens whole, with every name and the names of its
// event handlers, or not at all: a file the stream reader cannot read whole is refused with the
// reason. The design window takes the root's size (at most 8192 a side) unless --size says
// otherwise; the root keeps its own size in the file either way. Ctrl+S writes the tree to --save
// (else back to the scene file) in the text form, or in the binary form with --binary, through the
// atomic save; a failed save is shown in the inspector's window. F12 writes the scene's buffer as
// PNG to --screenshot (and the inspector's beside it, the name ending in "-properties"). Escape in
// the design window or closing it ends the tool; with unsaved edits it first asks whether to save
// them (Yes saves, No discards, Cancel goes on editing). A question or a notice takes the keys of
// the window it was asked from until it is answered (Return gives the default answer, Escape
// cancels), and no key saves or asks again behind it. Escape in the inspector's and the
// structure's windows belongs to their editors and drop-downs: it closes the one it is in and never
// ends the tool. Selections, deletions, modifications, saves and questions are reported on standard
// output, one line each ("select <name>", "delete <name>", "modified", "saved <file>", "save failed
// <reason>", "ask save"); so is the inspector's selected row ("inspect <property> = <value>"). A
// name is the object's name, or its class name when it has none, "(none)" for no object. A line
// shows a control character escaped (\x1B, \u0085) and a backslash doubled (\\), so a value
// holding "\x1B" as four characters reads "\\x1B".
// Screenshots written and failures are reported on standard error, and so is what the scene's
// drawing leaves out (a control whose style is cut, a picture that stays empty), each reason once.
// Exit code 0 on success, 1 on bad input or when the last save failed, 2 on usage.
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_text.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_msgpopup.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_resources.h"
#include "scene/core/Sg_utils_size.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_document.h"
#include "scene/design/Sg_dsgn_structure.h"
#include "scene/design/Sg_inspector.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ControlEscapes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kInspectorWidth = 300;
constexpr int kInspectorHeight = 420;
constexpr int kStructureWidth = 220;
// The largest side of the design window, given or taken from the root.
constexpr int kLargestSide = 8192;

int Usage() {
    std::fprintf(stderr, "usage: sg_designer <scene.txt> [--save out] [--binary] [--size WxH] "
                         "[--screenshot out.png] [--exit-after MS]\n");
    return 2;
}

// The window's side for a root's side: the root's pixels, within what a window can be; a side
// no window can have (a hostile file's 1e38, not a number) is clamped before it is converted.
int WindowSide(float Side) {
    return std::max(1, sgRootSide(std::isnan(Side) ? 1 : std::min(Side, float(kLargestSide))));
}

// A line on standard output; what it quotes of the scene (a text property's value, a name) has its
// control characters escaped, so that they cannot steer a terminal, and its backslashes doubled,
// so that its own cannot pass for those escapes.
void Report(const std::string& line) {
    std::printf("%s\n",
                EscapeControls(line, sgNoticeLineLength, false, TBackslashes::Doubled).c_str());
    std::fflush(stdout);
}

std::string NameOf(TsgObject* o) {
    if (!o)
        return "(none)";
    return o->Name().IsEmpty() ? std::string(o->ClassName().c_str())
                               : std::string(o->Name().c_str());
}

void CollectNames(TsgObject* o, std::set<std::string>& names) {
    if (!o)
        return;
    if (!o->Name().IsEmpty())
        names.insert(o->Name().c_str());
    for (int i = 0; i < o->ChildrenCount(); ++i)
        CollectNames(o->GetChild(i), names);
}

// The tool's side of the designer: it keeps the selection, the modified flag and makes names
// unique over the edited tree.
class TToolDesigner : public TsgDesigner {
public:
    TsgCustomScene* Scene = nullptr;
    TsgInspector* Inspector = nullptr;
    TsgStructureView* Structure = nullptr;
    bool IsModified = false;
    std::vector<TsgObject*> Selection;

    void SelectObject(TComponent*, TsgObject* AObject,
                      const std::vector<TsgObject*>& MultiSelection) override {
        Selection.assign(1, AObject);
        Selection.insert(Selection.end(), MultiSelection.begin(), MultiSelection.end());
        Report("select " + NameOf(AObject));
        // A selection made outside the scene (an object hidden in the designer hands it to its
        // parent) becomes the scene's too, with the control's part in it.
        if (Scene && AObject && Scene->GetSelected() != AObject)
            TsgDesigner::CallDesignSelect(AObject);
        if (Inspector)
            Inspector->SetSelectedObject(AObject);
        if (Structure)
            Structure->ShowObject(AObject);
    }
    void Modified(TComponent*) override {
        IsModified = true;
        Report("modified");
        // What the edit made belongs to the file's root at once, as what was read does.
        if (Scene)
            TsgDesignDocument::Adopt(Scene->Root());
        // A change made in the scene shows in the inspector; its own edits show already.
        if (Inspector && !Inspector->Writing()) {
            Inspector->RebuildList();
            Inspector->RebuildEditor();
        }
        // An object inserted, deleted, moved into another or renamed changes the rows.
        if (Structure) {
            Structure->Rebuild();
            Structure->ShowObject(Selection.empty() ? nullptr : Selection.front());
        }
    }
    AnsiString UniqueName(TComponent* ADesigner, const AnsiString& ClassName) override {
        std::set<std::string> names;
        if (Scene)
            for (int i = 0; i < Scene->Count(); ++i)
                CollectNames(Scene->GetChildrenObject(i), names);
        if (Scene && Scene->Style())
            CollectNames(Scene->Style()->Root, names);
        for (int i = 0; ADesigner && i < ADesigner->ComponentCount(); ++i)
            names.insert(ADesigner->Components(i)->Name().c_str());
        std::string base = ClassName.c_str();
        if (base.size() > 3 && base.compare(0, 3, "Tsg") == 0)
            base = base.substr(3);
        for (int n = 1;; ++n) {
            const std::string candidate = base + std::to_string(n);
            if (!names.count(candidate))
                return AnsiString(candidate.c_str());
        }
    }
    bool IsSelected(TComponent*, const TObject* AObject) override {
        return std::find(Selection.begin(), Selection.end(), AObject) != Selection.end();
    }
    // The tool saves the object tree alone: a style copied into the scene's style container
    // would be edited and then lost.
    bool CanEditStyles() override { return false; }
    void DeleteObject(TsgObject* AObject) override {
        Selection.erase(std::remove(Selection.begin(), Selection.end(), AObject), Selection.end());
        Report("delete " + NameOf(AObject));
        if (Inspector && Inspector->SelectedObject() == AObject)
            Inspector->SetSelectedObject(nullptr);
    }
};

class TDesignScene : public TsgScene {
public:
    explicit TDesignScene(TComponent* AOwner) : TsgScene(AOwner) {}

    std::string ScreenshotFile, SaveFile;
    bool Binary = false;
    bool Painted = false;
    bool SaveFailed = false;
    TToolDesigner* Designer = nullptr;
    TsgDesignDocument Document;
    // A question or a notice of the tool is open: the keys of a window behind it (one the
    // user clicked meanwhile) neither save nor ask again.
    bool Asking = false;
    // Holds Asking for as long as a question is open, however the question ends.
    class TAskingNow {
    public:
        explicit TAskingNow(bool& Flag) : Flag_(Flag) { Flag_ = true; }
        ~TAskingNow() { Flag_ = false; }
        TAskingNow(const TAskingNow&) = delete;
        TAskingNow& operator=(const TAskingNow&) = delete;

    private:
        bool& Flag_;
    };

    // The inspector's scene, whose buffer F12 writes beside the design scene's.
    TsgScene* InspectorScene = nullptr;

    void SaveScreenshot() {
        if (ScreenshotFile.empty())
            return;
        WriteBuffer(this, ScreenshotFile);
        if (InspectorScene) {
            std::string name = ScreenshotFile;
            const size_t dot = name.rfind('.');
            name.insert(dot == std::string::npos || dot < name.rfind('/') ? name.size() : dot,
                        "-properties");
            WriteBuffer(InspectorScene, name);
        }
    }
    static void WriteBuffer(TsgScene* Scene, const std::string& File) {
        // What changed since the last paint is drawn first.
        Scene->Draw();
        try {
            TAtomicFileStream out(File);
            if (!Scene->Canvas()->SaveToStream(out))
                throw EWriteError("the picture could not be encoded");
            out.Commit();
            std::fprintf(stderr, "sg_designer: wrote %s\n", File.c_str());
        } catch (const Exception& e) {
            std::fprintf(stderr, "sg_designer: cannot write %s: %s\n", File.c_str(),
                         sgNoticeLine(AnsiString(e.Message())).c_str());
        }
    }
    // Writes the tree; a failure is shown in the inspector's window and the file stays as it was.
    bool Save() {
        try {
            Document.Save(Root(), SaveFile, Binary);
        } catch (const Exception& e) {
            SaveFailed = true;
            const std::string reason = AnsiString(e.Message()).c_str();
            Report("save failed " + reason);
            std::fprintf(stderr, "sg_designer: %s\n", sgNoticeLine(reason).c_str());
            const TAskingNow asking(Asking);
            MessagePopup(u"Save failed",
                         UnicodeString(u"The scene could not be saved to ") +
                             UnicodeString::FromUtf8(SaveFile) + u":\n" + e.Message(),
                         sgMessageError, sgButtons({sgButtonOK}), InspectorScene);
            return false;
        }
        SaveFailed = false;
        if (Designer)
            Designer->IsModified = false;
        Report("saved " + SaveFile);
        return true;
    }
    // Whether the tool may end now: unsaved edits are saved, discarded or kept on the user's
    // word.
    bool MayQuit() {
        if (!Designer || !Designer->IsModified)
            return true;
        if (Asking)
            return false;
        Report("ask save");
        int answer;
        {
            const TAskingNow asking(Asking);
            answer =
                MessagePopup(u"Unsaved changes",
                             u"The scene has changes that are not saved. Save them before "
                             u"closing?",
                             sgMessageConfirmation,
                             sgButtons({sgButtonYes, sgButtonNo, sgButtonCancel}), InspectorScene);
        }
        switch (answer) {
        case mrYes:
            return Save();
        case mrNo:
            Designer->IsModified = false;
            return true;
        default:
            return false;
        }
    }
    void Quit() {
        if (MayQuit())
            Application->Terminate();
    }
    void Draw() override {
        TsgScene::Draw();
        Painted = true;
    }

    // The tool's keys, in the design window and in the inspector's.
    bool ToolKey(uint16_t key, TShiftState shift) {
        if (key == VK_F1 + 11) {
            SaveScreenshot();
        } else if (key == 'S' && shift.Contains(ssCtrl)) {
            if (!Asking)
                Save();
        } else {
            return false;
        }
        return true;
    }

protected:
    void KeyDown(uint16_t& key, TShiftState shift) override {
        if (key == VK_ESCAPE)
            Quit();
        else
            ToolKey(key, shift);
    }
};

// The scene of the inspector's or the structure's window: it passes the tool's keys on to the
// design scene.
class TSideScene : public TsgScene {
public:
    TSideScene(TComponent* AOwner, TDesignScene* ADesign) : TsgScene(AOwner), FDesign(ADesign) {
        // The window's one stop: its window focuses it when shown, so the window's keys reach
        // it from the first, not from the first click in it on.
        SetTabStop(true);
    }

protected:
    // Escape here belongs to the window's editors and drop-downs, never to the tool.
    void KeyDown(uint16_t& key, TShiftState shift) override {
        if (key != VK_ESCAPE)
            FDesign->ToolKey(key, shift);
    }

private:
    TDesignScene* FDesign;
};

void ReportRow(TsgInspector* inspector) {
    TsgTreeViewItem* row = inspector->Selected();
    if (!row)
        return;
    TsgLabel* label = TsgInspector::ValueLabel(row);
    UnicodeString path = row->Text();
    for (auto* p = dynamic_cast<TsgTreeViewItem*>(row->Parent()); p;
         p = dynamic_cast<TsgTreeViewItem*>(p->Parent()))
        path = p->Text() + u"." + path;
    Report("inspect " + std::string(AnsiString(path).c_str()) + " = " +
           (label ? std::string(AnsiString(label->Text()).c_str()) : std::string()));
}

struct TInspectorReport {
    TsgInspector* Inspector;
    void Changed(TObject*) { ReportRow(Inspector); }
};

// What the command line asks for.
struct TOptions {
    std::string Scene, Save, Screenshot;
    int Width = 0, Height = 0; // 0: the root's size
    long ExitAfter = -1;
    bool Binary = false;
};

// False on a command line the tool does not take.
bool ParseArguments(int argc, char** argv, TOptions& Options) {
    if (argc < 2)
        return false;
    Options.Scene = Options.Save = argv[1];
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            int& w = Options.Width;
            int& h = Options.Height;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 1 || h < 1 ||
                w > kLargestSide || h > kLargestSide)
                return false;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            Options.Screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
            Options.Save = argv[++i];
        } else if (std::strcmp(argv[i], "--binary") == 0) {
            Options.Binary = true;
        } else if (std::strcmp(argv[i], "--exit-after") == 0 && i + 1 < argc) {
            char* end = nullptr;
            Options.ExitAfter = std::strtol(argv[++i], &end, 10);
            if (!end || *end || Options.ExitAfter < 0)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The tool's three windows: the design window with the scene read from the file, the
// structure's window left of it and the inspector's right of it.
class TDesignerWindows {
public:
    explicit TDesignerWindows(TToolDesigner& Designer) : FDesigner(Designer) {
        // The form being designed: the scene placed on it is in design state.
        FDesigned.SetDesigning(true);
        Scene = std::make_unique<TDesignScene>(&FDesigned);
        // The root's size is the file's: the window shows it, never sets it.
        Scene->SetRootKeepsSize(true);
        Scene->Designer = &FDesigner;
        FDesigner.Scene = Scene.get();
    }
    ~TDesignerWindows() {
        FDesigner.Inspector = nullptr;
        FDesigner.Structure = nullptr;
        FDesigner.Scene = nullptr;
        Scene->InspectorScene = nullptr;
        FStructureScene.reset();
        FInspectorScene.reset();
        Scene.reset();
    }

    // Reads the file once, with the names of its event handlers kept, and makes the windows.
    // Raises Exception with the reason when the file cannot be read whole.
    void Make(const TOptions& Options) {
        TMemoryStream text;
        text.LoadFromFile(UnicodeString::FromUtf8(Options.Scene));
        TsgObject* root = Scene->Document.Open(Scene.get(), text);
        int width = Options.Width, height = Options.Height;
        if (width == 0) {
            width = WindowSide(root->Visual()->Width());
            height = WindowSide(root->Visual()->Height());
        }
        Scene->ScreenshotFile = Options.Screenshot;
        Scene->SaveFile = Options.Save;
        Scene->Binary = Options.Binary;
        MakeDesignWindow(Options.Scene, width, height);
        // The structure's window is shown before the inspector's, which is to have the keyboard.
        MakeStructureWindow(std::max(height, kInspectorHeight));
        MakeInspectorWindow(std::max(height, kInspectorHeight));
        // Without a window manager the window shown last has the keyboard: the tool's keys work
        // there as well.
        FInspectorScene->SetFocus();
        Scene->SetFocus();
    }

    std::unique_ptr<TDesignScene> Scene;

private:
    void MakeDesignWindow(const std::string& File, int Width, int Height) {
        Application->CreateForm(FForm);
        FForm->SetCaption(UnicodeString(u"sg_designer - ") + UnicodeString::FromUtf8(File));
        FForm->SetBorderStyle(bsSingle);
        FForm->SetPosition(poScreenCenter);
        FForm->SetClientSize(Width, Height);
        Scene->SetParent(FForm);
        Scene->SetBounds(0, 0, Width, Height);
        Scene->RealignRoot();
        // Closing the design window ends the tool, as Escape there does, asking first about
        // unsaved edits.
        FForm->OnCloseQuery = [this](TForm&, bool& canClose) { canClose = Scene->MayQuit(); };
        FForm->Show();
    }

    void MakeStructureWindow(int Height) {
        TForm* form = nullptr;
        Application->CreateForm(form);
        form->SetCaption(u"Structure");
        form->SetBorderStyle(bsSizeable);
        form->SetBounds(std::max(0, FForm->Left() - kStructureWidth - 8), FForm->Top(),
                        kStructureWidth, Height);
        FStructureScene = std::make_unique<TSideScene>(form, Scene.get());
        FStructureScene->SetParent(form);
        FStructureScene->SetAlign(alClient);
        auto* structure = new TsgStructureView(FStructureScene.get());
        FStructureScene->AddObject(structure);
        structure->SetAlign(vaClient);
        structure->SetDesignScene(Scene.get());
        FDesigner.Structure = structure;
        form->Show();
    }

    void MakeInspectorWindow(int Height) {
        TForm* form = nullptr;
        Application->CreateForm(form);
        form->SetCaption(u"Properties");
        form->SetBorderStyle(bsSizeable);
        form->SetBounds(FForm->Left() + FForm->Width() + 8, FForm->Top(), kInspectorWidth, Height);
        // The form owns its scene too, so the tool's messages (a failed save, the question
        // about unsaved edits) open at the top of this window.
        FInspectorScene = std::make_unique<TSideScene>(form, Scene.get());
        FInspectorScene->SetParent(form);
        FInspectorScene->SetAlign(alClient);
        auto* inspector = new TsgInspector(FInspectorScene.get());
        FInspectorScene->AddObject(inspector);
        FDesigner.Inspector = inspector;
        Scene->InspectorScene = FInspectorScene.get();
        FReport.Inspector = inspector;
        inspector->OnChange = TNotifyEvent::Bind<&TInspectorReport::Changed>(&FReport);
        form->Show();
    }

    TToolDesigner& FDesigner;
    TComponent FDesigned{nullptr};
    TForm* FForm = nullptr;
    std::unique_ptr<TSideScene> FStructureScene, FInspectorScene;
    TInspectorReport FReport{nullptr};
};

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (!ParseArguments(argc, argv, options))
        return Usage();
    TToolDesigner designer;
    int result = 0;
    try {
        sgSayNoticesOnStandardError("sg_designer");
        RegisterSgDesignLibrary();
        Application->Initialize();
        sgDesigner = &designer;
        TDesignerWindows windows(designer);
        try {
            windows.Make(options);
        } catch (const Exception& e) {
            std::fprintf(stderr, "sg_designer: cannot open %s: %s\n", options.Scene.c_str(),
                         sgNoticeLine(AnsiString(e.Message())).c_str());
            sgDesigner = nullptr;
            return 1;
        }
        TDesignScene* scene = windows.Scene.get();

        TTimer screenshotTimer;
        screenshotTimer.SetInterval(50);
        screenshotTimer.SetEnabled(!options.Screenshot.empty());
        screenshotTimer.SetOnTimer([scene](TTimer& timer) {
            if (!scene->Painted)
                return;
            timer.SetEnabled(false);
            scene->SaveScreenshot();
        });
        TTimer exitTimer;
        exitTimer.SetInterval(static_cast<uint32_t>(std::max(1L, options.ExitAfter)));
        exitTimer.SetEnabled(options.ExitAfter >= 0);
        exitTimer.SetOnTimer([](TTimer&) { Application->Terminate(); });

        Application->Run();
        result = scene->SaveFailed ? 1 : 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "sg_designer: %s\n", sgNoticeLine(e.what()).c_str());
        result = 1;
    }
    sgDesigner = nullptr;
    return result;
}
