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
// The scene opens whole, with every name, or not at all: a file the stream reader cannot read
// whole is refused with the reason. Ctrl+S writes the tree to --save (else back to the scene
// file) in the text form, or in the binary form with --binary, through the atomic save; a failed
// save is shown in the inspector's window. F12 writes the scene's buffer as PNG to --screenshot
// (and the inspector's beside it, the name ending in "-properties"). Escape in the design window
// or closing it ends the tool; with unsaved edits it first asks whether to save them
// (Yes saves, No discards, Cancel goes on editing). Escape in the inspector's and the structure's
// windows belongs to their editors and drop-downs: it closes the one it is in and never ends the
// tool.
// Selections, modifications, saves and questions are reported on standard output, one line each
// ("select <name>", "modified", "saved <file>", "save failed <reason>", "ask save"); so is the
// inspector's selected row ("inspect <property> = <value>"). Exit code 0 on success, 1 on bad input
// or when the last save failed, 2 on usage.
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
#include "scene/core/Sg_scene_resources.h"
#include "scene/core/Sg_utils_size.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_document.h"
#include "scene/design/Sg_dsgn_structure.h"
#include "scene/design/Sg_inspector.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/rtl/AtomicFile.h"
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

int Usage() {
    std::fprintf(stderr, "usage: sg_designer <scene.txt> [--save out] [--binary] [--size WxH] "
                         "[--screenshot out.png] [--exit-after MS]\n");
    return 2;
}

// The window's side for a root's side: the root's pixels, within what a window can be; a side
// no window can have (a hostile file's 1e38, not a number) is clamped before it is converted.
int WindowSide(float Side) {
    constexpr float kLargest = 8192;
    return std::max(1, sgPixelSide(std::isnan(Side) ? 1 : std::min(Side, kLargest)));
}

void Report(const std::string& line) {
    std::printf("%s\n", line.c_str());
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
    bool Asking = false;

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
                         AnsiString(e.Message()).c_str());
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
            std::fprintf(stderr, "sg_designer: %s\n", reason.c_str());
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
        // The keys that answer the question pass this window too: they must not ask again.
        if (Asking)
            return false;
        Asking = true;
        Report("ask save");
        const int answer =
            MessagePopup(u"Unsaved changes",
                         u"The scene has changes that are not saved. Save them before "
                         u"closing?",
                         sgMessageConfirmation,
                         sgButtons({sgButtonYes, sgButtonNo, sgButtonCancel}), InspectorScene);
        Asking = false;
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
        if (key == VK_F1 + 11)
            SaveScreenshot();
        else if (key == 'S' && shift.Contains(ssCtrl))
            Save();
        else
            return false;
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
    TSideScene(TComponent* AOwner, TDesignScene* ADesign) : TsgScene(AOwner), FDesign(ADesign) {}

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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    int width = 0, height = 0;
    long exitAfter = -1;
    std::string screenshot, save = argv[1];
    bool binary = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
                width > 8192 || height > 8192)
                return Usage();
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
            save = argv[++i];
        } else if (std::strcmp(argv[i], "--binary") == 0) {
            binary = true;
        } else if (std::strcmp(argv[i], "--exit-after") == 0 && i + 1 < argc) {
            char* end = nullptr;
            exitAfter = std::strtol(argv[++i], &end, 10);
            if (!end || *end || exitAfter < 0)
                return Usage();
        } else {
            return Usage();
        }
    }
    TToolDesigner designer;
    int result = 0;
    try {
        RegisterSgDesignLibrary();
        Application->Initialize();
        sgDesigner = &designer;

        TMemoryStream text;
        text.LoadFromFile(UnicodeString::FromUtf8(argv[1]));

        // The form being designed: the scene placed on it is in design state. The file is read
        // once, into it, with the names of its event handlers kept.
        TComponent designed(nullptr);
        designed.SetDesigning(true);
        auto scene = std::make_unique<TDesignScene>(&designed);
        // The root's size is the file's: the window shows it, never sets it.
        scene->SetRootKeepsSize(true);
        TsgObject* root = nullptr;
        try {
            root = scene->Document.Open(scene.get(), text);
        } catch (const Exception& e) {
            std::fprintf(stderr, "sg_designer: cannot open %s: %s\n", argv[1],
                         AnsiString(e.Message()).c_str());
            sgDesigner = nullptr;
            return 1;
        }
        if (width == 0) {
            width = WindowSide(root->Visual()->Width());
            height = WindowSide(root->Visual()->Height());
        }

        TForm* form = nullptr;
        Application->CreateForm(form);
        form->SetCaption(UnicodeString(u"sg_designer - ") + UnicodeString::FromUtf8(argv[1]));
        form->SetBorderStyle(bsSingle);
        form->SetPosition(poScreenCenter);
        form->SetClientSize(width, height);

        designer.Scene = scene.get();
        scene->ScreenshotFile = screenshot;
        scene->SaveFile = save;
        scene->Binary = binary;
        scene->Designer = &designer;
        scene->SetParent(form);
        scene->SetBounds(0, 0, width, height);
        scene->RealignRoot();

        TTimer screenshotTimer;
        screenshotTimer.SetInterval(50);
        screenshotTimer.SetEnabled(!screenshot.empty());
        screenshotTimer.SetOnTimer([&](TTimer& timer) {
            if (!scene->Painted)
                return;
            timer.SetEnabled(false);
            scene->SaveScreenshot();
        });
        TTimer exitTimer;
        exitTimer.SetInterval(static_cast<uint32_t>(std::max(1L, exitAfter)));
        exitTimer.SetEnabled(exitAfter >= 0);
        exitTimer.SetOnTimer([&](TTimer&) { Application->Terminate(); });

        // Closing the design window ends the tool, as Escape there does, asking first about
        // unsaved edits.
        form->OnCloseQuery = [&](TForm&, bool& canClose) { canClose = scene->MayQuit(); };
        form->Show();

        // The structure's window, left of the design window; shown before the inspector's, which
        // is to have the keyboard.
        TForm* structureForm = nullptr;
        Application->CreateForm(structureForm);
        structureForm->SetCaption(u"Structure");
        structureForm->SetBorderStyle(bsSizeable);
        structureForm->SetBounds(std::max(0, form->Left() - kStructureWidth - 8), form->Top(),
                                 kStructureWidth, std::max(height, kInspectorHeight));
        auto structureScene = std::make_unique<TSideScene>(structureForm, scene.get());
        structureScene->SetParent(structureForm);
        structureScene->SetAlign(alClient);
        auto* structure = new TsgStructureView(structureScene.get());
        structureScene->AddObject(structure);
        structure->SetAlign(vaClient);
        structure->SetDesignScene(scene.get());
        designer.Structure = structure;
        structureForm->Show();

        // The inspector's window, beside the design window.
        TForm* inspectorForm = nullptr;
        Application->CreateForm(inspectorForm);
        inspectorForm->SetCaption(u"Properties");
        inspectorForm->SetBorderStyle(bsSizeable);
        inspectorForm->SetBounds(form->Left() + form->Width() + 8, form->Top(), kInspectorWidth,
                                 std::max(height, kInspectorHeight));
        // The form owns its scene too, so the tool's messages (a failed save, the question
        // about unsaved edits) open at the top of this window.
        auto inspectorScene = std::make_unique<TSideScene>(inspectorForm, scene.get());
        inspectorScene->SetParent(inspectorForm);
        inspectorScene->SetAlign(alClient);
        auto* inspector = new TsgInspector(inspectorScene.get());
        inspectorScene->AddObject(inspector);
        designer.Inspector = inspector;
        scene->InspectorScene = inspectorScene.get();
        TInspectorReport report{inspector};
        inspector->OnChange = TNotifyEvent::Bind<&TInspectorReport::Changed>(&report);
        inspectorForm->Show();

        // Without a window manager the window shown last has the keyboard: the tool's keys work
        // there as well.
        inspectorScene->SetFocus();

        scene->SetFocus();
        Application->Run();
        result = scene->SaveFailed ? 1 : 0;
        designer.Inspector = nullptr;
        designer.Structure = nullptr;
        scene->InspectorScene = nullptr;
        structureScene.reset();
        inspectorScene.reset();
        scene.reset();
    } catch (const Exception& e) {
        std::fprintf(stderr, "sg_designer: %s\n", e.what());
        result = 1;
    }
    sgDesigner = nullptr;
    return result;
}
