// sg_drag_demo: two windows of one program, for checking drags with a real pointer.
//
//   sg_drag_demo [--exit-after MS]
//
// The window "source" sits at (50, 50) with a 300 x 200 client area: a red piece at (20, 20),
// 80 x 60, starts a drag when pressed; a grey button at (180, 130), 100 x 50, reports its
// clicks; the rest is empty space that drags the window. The window "target" sits at (400, 50),
// 300 x 200: a blue well at (50, 50), 200 x 100, takes the piece and turns green when it is
// dropped on it.
//
// Lines on stdout: "ready" once both windows are up; "enter", "leave" and "drop" as the well
// hears the drag (also one dragged in from another program, whose drop is followed by "files N
// FIRST" with the number of files and the first name, or "text TEXT"); "click NAME" and
// "dblclick NAME" for the objects' clicks; "moved X Y" (the source window's place on the screen)
// after every release on its empty space.
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

void Colour(TsgRectangle* Box, const char* Colour) {
    Box->Fill()->SetColor(UnicodeString::FromUtf8(Colour));
}

// A rectangle that reports its clicks.
class TDemoBox : public TsgRectangle {
public:
    explicit TDemoBox(const char* AName) : TsgRectangle(nullptr) { SetName(AName); }

    void Click() override {
        TsgRectangle::Click();
        Say("click %s\n", Name().c_str());
    }
    void DblClick() override {
        TsgRectangle::DblClick();
        Say("dblclick %s\n", Name().c_str());
    }
};

// Takes every drag of another object and turns green when something is dropped on it.
class TDemoWell : public TsgRectangle {
public:
    TDemoWell() : TsgRectangle(nullptr) { SetName("well"); }

    void DragEnter(const TsgDragObject& Data, const TsgPoint& Point) override {
        TsgRectangle::DragEnter(Data, Point);
        Say("enter\n");
    }
    void DragOver(const TsgDragObject& Data, const TsgPoint& Point, bool& Accept) override {
        TsgRectangle::DragOver(Data, Point, Accept);
        Accept = true;
    }
    void DragDrop(const TsgDragObject& Data, const TsgPoint& Point) override {
        TsgRectangle::DragDrop(Data, Point);
        Colour(this, "#FF20A040");
        Say("drop\n");
        if (!Data.Files.empty())
            Say("files %zu %s\n", Data.Files.size(), Data.Files.front().ToUtf8().c_str());
        else if (!Data.Data.IsEmpty())
            Say("text %s\n", Data.Data.ToUtf8().c_str());
    }
    void DragLeave() override {
        TsgRectangle::DragLeave();
        Say("leave\n");
    }
};

// Tells where the source window went after a release on its empty space.
class TDemoScene : public TsgScene {
public:
    explicit TDemoScene(TComponent* AOwner) : TsgScene(AOwner) {}

protected:
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        const bool moving = FormDragging();
        TsgScene::MouseUp(Button, Shift, X, Y);
        if (moving)
            if (TForm* form = ParentForm())
                Say("moved %d %d\n", form->Left(), form->Top());
    }
};

TsgRectangle* Root(TsgScene* Scene, int Width, int Height) {
    auto* root = new TsgRectangle(nullptr);
    root->SetBounds(0, 0, float(Width), float(Height));
    Colour(root, "#FFE0E0E0");
    root->SetHitTest(false);
    Scene->AddObject(root);
    return root;
}

TForm* MakeWindow(const char* Caption, int Left, TsgScene*& Scene) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(UnicodeString::FromUtf8(Caption));
    form->SetBounds(Left, 50, 300, 200);
    Scene = new TDemoScene(form);
    Scene->SetParent(form);
    Scene->SetBounds(0, 0, 300, 200);
    return form;
}

} // namespace

int main(int argc, char** argv) {
    long exitAfter = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-after") == 0 && i + 1 < argc) {
            exitAfter = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: sg_drag_demo [--exit-after MS]\n");
            return 2;
        }
    }
    try {
        Application->Initialize();
        TsgScene* sourceScene = nullptr;
        TForm* source = MakeWindow("source", 50, sourceScene);
        TsgRectangle* sourceRoot = Root(sourceScene, 300, 200);
        auto* piece = new TDemoBox("piece");
        piece->SetBounds(20, 20, 80, 60);
        Colour(piece, "#FFD02020");
        piece->SetDragMode(sgDragAutomatic);
        sourceRoot->AddObject(piece);
        auto* button = new TDemoBox("button");
        button->SetBounds(180, 130, 100, 50);
        Colour(button, "#FF808080");
        sourceRoot->AddObject(button);

        TsgScene* targetScene = nullptr;
        TForm* target = MakeWindow("target", 400, targetScene);
        TsgRectangle* targetRoot = Root(targetScene, 300, 200);
        auto* well = new TDemoWell();
        well->SetBounds(50, 50, 200, 100);
        Colour(well, "#FF2050C0");
        targetRoot->AddObject(well);

        TTimer readyTimer;
        readyTimer.SetInterval(200);
        readyTimer.SetOnTimer([](TTimer& timer) {
            timer.SetEnabled(false);
            Say("ready\n");
        });
        TTimer exitTimer;
        exitTimer.SetEnabled(exitAfter > 0);
        exitTimer.SetInterval(static_cast<uint32_t>(exitAfter > 0 ? exitAfter : 1));
        exitTimer.SetOnTimer([](TTimer&) { Application->Terminate(); });

        source->Show();
        target->Show();
        Application->Run();
    } catch (const Exception& e) {
        std::fprintf(stderr, "sg_drag_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
