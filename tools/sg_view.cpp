// Development tool: opens a scene given in the component text form in a real window, for
// looking at it on a desktop or under Xvfb (xvfb-run -a sg_view scene.txt ...).
//
//   sg_view <scene.txt> [--size WxH] [--background #AARRGGBB] [--screenshot out.png]
//           [--exit-after MS] [--print-events] [--list-items N] [--transparent]
//
// The root object's class must be a visual object known to the toolkit (TsgPreviewShape draws
// the canvas primitives). The window takes the root's size unless --size says otherwise, and
// the tree is laid out by the children's Align, Margins and Padding. --screenshot writes the
// scene's buffer as PNG once the window has been painted and its animations that end have
// ended (a check box's tick fading in), and again whenever F12 is pressed;
// --exit-after closes the program after that many milliseconds. --print-events writes every
// mouse, focus and key event of the objects to standard output, one line each, and lets every
// object below the root take the focus, so clicks, typing and Tab can be tried (and scripted
// under Xvfb with xdotool) on any layout; an object is named by its name, or by its child
// indices from the root ("root.1.0") when it has none. Controls keep their own focus rule and
// also print their changes ("change 1" for a checked box, "change 42" for the value of a bar,
// a knob or a numeric box, the page index of a tab control, the text of a text box, the
// selected item of a tree view, "check" with an item's text and state, "scroll x,y" for a
// scroll box); with a memo's change come its caret and the text of the caret's line
// ("caret 2,1 on 'text'"). What a line quotes shows a control character escaped (\x1B, \u0085)
// and a backslash doubled (\\), so a typed "\x1B" reads "\\x1B".
// The controls draw themselves from the default style sheet the build attaches to the program.
// --list-items fills every list box and combo box of the scene with N numbered items
// ("Item 1", ...), for trying long lists.
// --transparent turns the scene's Transparency on: the window shows the scene's per-pixel
// transparency over what lies behind it.
// Escape or closing the window ends it.
// What the window leaves out of the scene (a control whose style is cut, a picture that stays
// empty) is said on standard error, each reason once.
// A screenshot is written whole or not at all; one that cannot be written is reported on
// standard error and the program ends with exit code 1 (at once for the first one).
// Exit code 0 on success, 1 on bad input (said with the reader's reason) or a failed
// screenshot, 2 on usage. The event handlers a scene names (the installer's windows name theirs)
// are read as names and left unset: nothing of the program they belong to runs here.
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_expander.h"
#include "scene/controls/Sg_controls_popupbox.h"
#include "scene/controls/Sg_controls_rangebars.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_memo.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_stringlists.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_preview.h"
#include "scene/core/Sg_utils_size.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_scene_file.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ControlEscapes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: sg_view <scene.txt> [--size WxH] [--background #AARRGGBB] "
                         "[--screenshot out.png] [--exit-after MS] [--print-events] "
                         "[--list-items N] [--transparent]\n");
    return 2;
}

// Writes the events of one object to standard output.
class TEventPrinter {
public:
    TEventPrinter(TsgVisualObject* node, std::string name) : FName(std::move(name)) {
        node->EditEvents().OnClick = TNotifyEvent::Bind<&TEventPrinter::Click>(this);
        node->EditEvents().OnDblClick = TNotifyEvent::Bind<&TEventPrinter::DblClick>(this);
        node->EditEvents().OnMouseEnter = TNotifyEvent::Bind<&TEventPrinter::Enter>(this);
        node->EditEvents().OnMouseLeave = TNotifyEvent::Bind<&TEventPrinter::Leave>(this);
        node->EditEvents().OnFocus = TNotifyEvent::Bind<&TEventPrinter::Focus>(this);
        node->EditEvents().OnMouseDown = TsgMouseEvent::Bind<&TEventPrinter::Down>(this);
        node->EditEvents().OnMouseUp = TsgMouseEvent::Bind<&TEventPrinter::Up>(this);
        node->EditEvents().OnMouseWheel = TsgMouseWheelEvent::Bind<&TEventPrinter::Wheel>(this);
        node->EditEvents().OnKeyDown = TsgKeyEvent::Bind<&TEventPrinter::KeyDown>(this);
        const TNotifyEvent change = TNotifyEvent::Bind<&TEventPrinter::Change>(this);
        if (auto* check = dynamic_cast<TsgCheckControl*>(node))
            check->OnChange = change;
        else if (auto* track = dynamic_cast<TsgCustomTrack*>(node))
            track->OnChange = change;
        else if (auto* bar = dynamic_cast<TsgScrollBar*>(node))
            bar->OnChange = change;
        else if (auto* tabs = dynamic_cast<TsgTabControl*>(node))
            tabs->OnChange = change;
        else if (auto* knob = dynamic_cast<TsgAngleButton*>(node))
            knob->OnChange = change;
        else if (dynamic_cast<TsgNumberBox*>(node) || dynamic_cast<TsgSpinBox*>(node))
            static_cast<TsgTextBox*>(node)->OnChange = change;
        else if (auto* box = dynamic_cast<TsgTextBox*>(node))
            box->OnChangeTracking = change;
        else if (auto* popup = dynamic_cast<TsgPopupBox*>(node))
            popup->OnChange = change;
        else if (auto* expander = dynamic_cast<TsgExpander*>(node))
            expander->OnExpand = TNotifyEvent::Bind<&TEventPrinter::Expand>(this);
        else if (auto* memo = dynamic_cast<TsgMemo*>(node))
            memo->OnChangeTracking = change;
        else if (auto* list = dynamic_cast<TsgListBox*>(node))
            list->OnChange = change;
        else if (auto* combo = dynamic_cast<TsgComboBox*>(node))
            combo->OnChange = change;
        if (auto* tree = dynamic_cast<TsgTreeView*>(node)) {
            tree->OnChange = change;
            tree->OnChangeCheck = TNotifyEvent::Bind<&TEventPrinter::Check>(this);
        }
        if (auto* scroll = dynamic_cast<TsgScrollBox*>(node)) {
            FScrollBox = scroll;
            scroll->SetOnScrollChange(TNotifyEvent::Bind<&TEventPrinter::Scroll>(this));
        }
    }

private:
    // One line on standard output, what it quotes of the scene escaped: a text box's text may
    // hold control characters, which must not steer a terminal, and backslashes, doubled so that
    // a typed "\x1B" cannot pass for an escaped ESC. Cut to a notice line's length.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args, again;
        va_start(args, format);
        va_copy(again, args);
        const int length = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        std::vsnprintf(line.data(), line.size() + 1, format, again);
        va_end(again);
        std::printf("%s %s\n", FName.c_str(),
                    EscapeControls(line, sgNoticeLineLength, false, TBackslashes::Doubled).c_str());
        std::fflush(stdout);
    }
    static const char* ButtonName(TMouseButton b) {
        return b == mbLeft ? "left" : b == mbRight ? "right" : "middle";
    }
    void Click(TObject*) { Line("click"); }
    void Change(TObject* sender) {
        if (auto* check = dynamic_cast<TsgCheckControl*>(sender))
            Line("change %d", check->IsChecked() ? 1 : 0);
        else if (auto* track = dynamic_cast<TsgCustomTrack*>(sender))
            Line("change %g", double(track->Value()));
        else if (auto* bar = dynamic_cast<TsgScrollBar*>(sender))
            Line("change %g", double(bar->Value()));
        else if (auto* tabs = dynamic_cast<TsgTabControl*>(sender))
            Line("change %d", tabs->ItemIndex());
        else if (auto* knob = dynamic_cast<TsgAngleButton*>(sender))
            Line("change %g", double(knob->Value()));
        else if (auto* number = dynamic_cast<TsgNumberBox*>(sender))
            Line("change %g", double(number->Value()));
        else if (auto* spin = dynamic_cast<TsgSpinBox*>(sender))
            Line("change %g", double(spin->Value()));
        else if (auto* box = dynamic_cast<TsgTextBox*>(sender))
            Line("change %s", box->Text().ToUtf8().c_str());
        else if (auto* tree = dynamic_cast<TsgTreeView*>(sender))
            Line("change %s", tree->Selected() ? tree->Selected()->Text().ToUtf8().c_str() : "-");
        else if (auto* popup = dynamic_cast<TsgPopupBox*>(sender))
            Line("change %d", int(popup->ItemIndex()));
        else if (auto* memo = dynamic_cast<TsgMemo*>(sender)) {
            Line("change lines %d length %d last '%s'", memo->GetLineCount(), memo->Text().Length(),
                 memo->GetLine(memo->GetLineCount() - 1).ToUtf8().c_str());
            const TCaretPosition caret = memo->CaretPosition();
            Line("caret %d,%d on '%s'", caret.Line, caret.Pos,
                 memo->GetLine(caret.Line).ToUtf8().c_str());
        } else if (auto* item = dynamic_cast<TsgListBoxItem*>(sender))
            Line("change %d", item->Index());
        else if (auto* combo = dynamic_cast<TsgComboBox*>(sender))
            Line("change %d", combo->ItemIndex());
        else
            Line("change -1");
    }
    void Check(TObject* sender) {
        auto* item = static_cast<TsgTreeViewItem*>(sender);
        Line("check %s %d", item->Text().ToUtf8().c_str(), item->IsChecked() ? 1 : 0);
    }
    // Reported by the box's scroll bars, so the position is read from the box itself.
    void Scroll(TObject*) {
        const TsgPoint at = FScrollBox->ScrollPosition();
        Line("scroll %g,%g", double(at.X), double(at.Y));
    }
    void Expand(TObject* sender) {
        Line("expand %d", static_cast<TsgExpander*>(static_cast<TsgObject*>(sender))->IsExpanded());
    }
    void DblClick(TObject*) { Line("dblclick"); }
    void Enter(TObject*) { Line("enter"); }
    void Leave(TObject*) { Line("leave"); }
    void Focus(TObject* sender) {
        Line(static_cast<TsgVisualObject*>(sender)->IsFocused() ? "focus" : "unfocus");
    }
    void Down(TObject*, TMouseButton b, TShiftState, float x, float y) {
        Line("down %s %g,%g", ButtonName(b), double(x), double(y));
    }
    void Up(TObject*, TMouseButton b, TShiftState, float x, float y) {
        Line("up %s %g,%g", ButtonName(b), double(x), double(y));
    }
    void Wheel(TObject*, TShiftState, int delta, TsgPoint, bool&) { Line("wheel %d", delta); }
    void KeyDown(uint16_t& key, char16_t& keyChar, TShiftState shift) {
        Line("keydown %u char %u%s%s", unsigned(key), unsigned(keyChar),
             shift.Contains(ssShift) ? " shift" : "", shift.Contains(ssCtrl) ? " ctrl" : "");
    }

    std::string FName;
    TsgScrollBox* FScrollBox = nullptr;
};

void FillLists(TsgVisualObject* node, int count) {
    auto* list = dynamic_cast<TsgListBox*>(node);
    auto* combo = dynamic_cast<TsgComboBox*>(node);
    if (list || combo) {
        TsgListBox* target = combo ? combo->ListBox() : list;
        target->BeginUpdate();
        for (int i = 0; i < count; ++i) {
            auto* item = new TsgListBoxItem(nullptr);
            item->SetText(UnicodeString::FromUtf8("Item " + std::to_string(i + 1)));
            if (combo)
                combo->AddObject(item);
            else
                list->AddObject(item);
        }
        target->EndUpdate();
        return;
    }
    for (int i = 0; i < node->ChildrenCount(); ++i)
        if (TsgVisualObject* child = node->GetChild(i)->Visual())
            FillLists(child, count);
}

void WatchTree(TsgVisualObject* node, const std::string& path,
               std::vector<std::unique_ptr<TEventPrinter>>& printers, bool isRoot) {
    std::string name = node->Name().IsEmpty() ? path : std::string(node->Name().c_str());
    printers.push_back(std::make_unique<TEventPrinter>(node, name));
    // A control knows whether it takes the focus (a speed button does not); other objects
    // are made focusable so that any layout can be tried.
    if (!isRoot && !dynamic_cast<TsgControl*>(node))
        node->SetCanFocused(true);
    // The items of a list report through their list.
    if (dynamic_cast<TsgListBox*>(node) || dynamic_cast<TsgComboBox*>(node))
        return;
    // A style clone already applied (the expander styles itself when made) keeps its own
    // handlers: its parts belong to the control.
    auto* control = dynamic_cast<TsgControl*>(node);
    for (int i = 0; i < node->ChildrenCount(); ++i)
        if (TsgVisualObject* child = node->GetChild(i)->Visual())
            if (!control || child != control->StyleClone())
                WatchTree(child, path + "." + std::to_string(i), printers, false);
}

// Lays out the tree from the root down. Nodes that lay out their own children do it again
// here, which changes nothing; nodes that do not (the preview shapes) get their layout.
void LayOutTree(TsgVisualObject* node) {
    sgRealign(node);
    for (int i = 0; i < node->ChildrenCount(); ++i)
        if (TsgVisualObject* child = node->GetChild(i)->Visual())
            LayOutTree(child);
}

// Raises the visibility trigger on every visual object, as showing an object does, so that the
// scene's timeline animations ('IsVisible=true') start once the tree lies in the scene.
void RaiseVisibleTriggers(TsgVisualObject* node) {
    node->StartTriggerAnimation(node, "IsVisible");
    for (int i = 0; i < node->ChildrenCount(); ++i)
        if (TsgVisualObject* child = node->GetChild(i)->Visual())
            RaiseVisibleTriggers(child);
}

class TViewScene : public TsgScene {
public:
    explicit TViewScene(TComponent* AOwner) : TsgScene(AOwner) {}

    std::string ScreenshotFile;
    bool Painted = false;
    bool ScreenshotFailed = false;

    // False (and said on standard error) when the picture could not be written whole.
    bool SaveScreenshot() {
        if (ScreenshotFile.empty())
            return true;
        TMemoryStream png;
        if (!Canvas()->SaveToStream(png)) {
            std::fprintf(stderr, "sg_view: cannot make the picture for %s\n",
                         ScreenshotFile.c_str());
            ScreenshotFailed = true;
            return false;
        }
        if (!WriteFileAtomically(ScreenshotFile, png.Memory(), static_cast<size_t>(png.Size()))) {
            std::fprintf(stderr, "sg_view: cannot write %s: %s\n", ScreenshotFile.c_str(),
                         std::strerror(errno));
            ScreenshotFailed = true;
            return false;
        }
        std::fprintf(stderr, "sg_view: wrote %s\n", ScreenshotFile.c_str());
        return true;
    }
    void Draw() override {
        TsgScene::Draw();
        Painted = true;
    }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
        TsgScene::SetBounds(ALeft, ATop, AWidth, AHeight);
        if (TsgObject* root = Root(); root && root->Visual())
            LayOutTree(root->Visual());
    }

protected:
    void KeyDown(uint16_t& key, TShiftState) override {
        if (key == VK_F1 + 11)
            SaveScreenshot();
        else if (key == VK_ESCAPE)
            Application->Terminate();
    }
};

// What the command line asks for.
struct TViewOptions {
    const char* sceneFile = nullptr;
    int width = 0;
    int height = 0;
    long exitAfter = -1;
    std::string screenshot;
    bool background = false;
    TsgColor backgroundColor = 0xFFFFFFFF;
    bool printEvents = false;
    bool transparent = false;
    long listItems = 0;
};

// False when the arguments are not the tool's.
bool ReadOptions(int argc, char** argv, TViewOptions& o) {
    if (argc < 2)
        return false;
    o.sceneFile = argv[1];
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 1 ||
                o.height < 1)
                return false;
        } else if (std::strcmp(argv[i], "--background") == 0 && i + 1 < argc) {
            o.background = true;
            o.backgroundColor = sgStrToColor(UnicodeString::FromUtf8(argv[++i]));
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--transparent") == 0) {
            o.transparent = true;
        } else if (std::strcmp(argv[i], "--print-events") == 0) {
            o.printEvents = true;
        } else if (std::strcmp(argv[i], "--list-items") == 0 && i + 1 < argc) {
            char* end = nullptr;
            o.listItems = std::strtol(argv[++i], &end, 10);
            if (!end || *end || o.listItems < 0 || o.listItems > 10000000)
                return false;
        } else if (std::strcmp(argv[i], "--exit-after") == 0 && i + 1 < argc) {
            char* end = nullptr;
            o.exitAfter = std::strtol(argv[++i], &end, 10);
            if (!end || *end || o.exitAfter < 0)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The names read from a file are dropped, as a scene's own load drops them: the objects are
// known by their places in the tree.
void DropNames(TsgObject* Node) {
    Node->SetName(AnsiString());
    for (int i = 0; i < Node->ChildrenCount(); ++i)
        DropNames(Node->GetChild(i));
}

// Reads the scene whole, so that a refused scene is refused with the reader's reason; without
// --size the root's size decides the window's. The tree read is the one shown: read once, with
// the references between its objects (the controls bound to each other) as the file names them.
// What the scene enables (an animation) waits for the window's scene, where ShowTree starts it.
std::unique_ptr<TsgObject> ReadSceneAndTakeItsSize(TMemoryStream& text, TViewOptions& o) {
    std::unique_ptr<TsgObject> tree;
    {
        TsgAnimationStartsHeld held;
        tree = sgReadVisualTree(text, o.sceneFile);
    }
    DropNames(tree.get());
    if (o.width == 0) {
        o.width = std::max(1, sgRootSide(tree->Visual()->Width()));
        o.height = std::max(1, sgRootSide(tree->Visual()->Height()));
    }
    return tree;
}

// The window and the scene filling it, before the tree is loaded.
std::unique_ptr<TViewScene> MakeViewWindow(const TViewOptions& o, TForm*& form) {
    Application->CreateForm(form);
    form->SetCaption(UnicodeString(u"sg_view - ") + UnicodeString::FromUtf8(o.sceneFile));
    form->SetBorderStyle(bsSingle);
    form->SetPosition(poScreenCenter);
    form->SetClientSize(o.width, o.height);

    auto scene = std::make_unique<TViewScene>(nullptr);
    scene->ScreenshotFile = o.screenshot;
    scene->SetTransparency(o.transparent);
    scene->SetParent(form);
    scene->SetBounds(0, 0, o.width, o.height);
    if (o.background) {
        TsgBrush fill(sgBrushSolid, o.backgroundColor);
        scene->SetFill(&fill);
    }
    return scene;
}

// Puts the tree into the scene, fills its lists, lays it out, starts what it enables, as a
// window loading it would, and watches its events as asked.
void ShowTree(TViewScene& scene, std::unique_ptr<TsgObject> tree, const TViewOptions& o,
              std::vector<std::unique_ptr<TEventPrinter>>& printers) {
    TsgObject* root = tree.get();
    {
        TsgUpdateSuppression suppressed(&scene, false);
        scene.AddObject(tree.release());
    }
    scene.RealignRoot();
    if (o.listItems > 0)
        FillLists(root->Visual(), static_cast<int>(o.listItems));
    LayOutTree(root->Visual());
    sgStartEnabledAnimations(root);
    if (o.printEvents)
        WatchTree(root->Visual(), "root", printers, true);
    RaiseVisibleTriggers(root->Visual());
}

// The first screenshot once the window has been painted and what it shows has settled, and the
// end after --exit-after (with a screenshot of the buffer if none was taken by then).
struct TViewTimers {
    TTimer screenshot;
    TTimer exit;
    // How many times the screenshot's timer found the scene still moving.
    int settlingChecks = 0;

    // Controls take their styles as they are first painted, and a style starts its fades then
    // (a check box's tick fading in, over 0.1 s): the first screenshot waits until every
    // animation that ends has ended, as the window shows it then. Looping animations do not
    // end; a scene whose animations keep starting each other is taken after this many checks.
    static constexpr int kSettlingChecks = 200;

    TViewTimers(TViewScene& scene, const TViewOptions& o) {
        screenshot.SetInterval(50);
        screenshot.SetEnabled(!o.screenshot.empty());
        screenshot.SetOnTimer([this, &scene](TTimer& timer) {
            if (!scene.Painted)
                return;
            if (aniThread && aniThread->Settling() && ++settlingChecks < kSettlingChecks)
                return;
            timer.SetEnabled(false);
            // What the last steps of the animations changed is painted into the buffer now,
            // before the window's next paint would.
            scene.UpdateBuffer();
            if (!scene.SaveScreenshot())
                Application->Terminate();
        });
        exit.SetInterval(static_cast<uint32_t>(std::max(1L, o.exitAfter)));
        exit.SetEnabled(o.exitAfter >= 0);
        exit.SetOnTimer([this, &scene, shot = !o.screenshot.empty()](TTimer&) {
            if (shot && screenshot.Enabled()) {
                scene.UpdateBuffer();
                scene.SaveScreenshot();
            }
            Application->Terminate();
        });
    }
};

} // namespace

int main(int argc, char** argv) {
    TViewOptions options;
    if (!ReadOptions(argc, argv, options))
        return Usage();
    try {
        sgSayNoticesOnStandardError("sg_view");
        RegisterSgDesignLibrary();
        Application->Initialize();

        TMemoryStream text;
        text.LoadFromFile(UnicodeString::FromUtf8(options.sceneFile));
        std::unique_ptr<TsgObject> tree = ReadSceneAndTakeItsSize(text, options);
        TForm* form = nullptr;
        std::unique_ptr<TViewScene> scene = MakeViewWindow(options, form);
        std::vector<std::unique_ptr<TEventPrinter>> printers;
        ShowTree(*scene, std::move(tree), options, printers);
        TViewTimers timers(*scene, options);

        form->Show();
        scene->SetFocus();
        Application->Run();
        const bool failed = scene->ScreenshotFailed;
        scene.reset();
        if (failed)
            return 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "sg_view: %s\n", sgNoticeLine(e.what()).c_str());
        return 1;
    }
    return 0;
}
