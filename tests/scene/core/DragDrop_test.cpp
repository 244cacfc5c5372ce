// Drag and drop on the scene: a desktop drop arriving as SDL events (begin, files, complete), a
// desktop drag followed move by move as the display's drag protocol reports it, and an
// in-process drag of a toolkit object between objects, with Escape cancelling it.
#include "scene/core/Sg_scene.h"

#include "support/SceneWindowTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DesktopDrop.h"
#include "platform/ui/DragManager.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Takes every drag and writes what it hears.
class TDropNode : public TsgVisualObject {
public:
    explicit TDropNode(TComponent* AOwner) : TsgVisualObject(AOwner) {}
    std::vector<std::string>* Log = nullptr;
    bool Takes = true;
    bool LogUps = false;
    TsgDragObject Last;

    void DragEnter(const TsgDragObject& Data, const TsgPoint& Point) override {
        TsgVisualObject::DragEnter(Data, Point);
        Write("enter");
    }
    void DragOver(const TsgDragObject& Data, const TsgPoint& Point, bool& Accept) override {
        TsgVisualObject::DragOver(Data, Point, Accept);
        Accept = Takes;
    }
    void DragDrop(const TsgDragObject& Data, const TsgPoint& Point) override {
        TsgVisualObject::DragDrop(Data, Point);
        Last = Data;
        Write("drop");
    }
    void DragLeave() override {
        TsgVisualObject::DragLeave();
        Write("leave");
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override {
        TsgVisualObject::MouseUp(Button, Shift, X, Y);
        if (LogUps)
            Write("up");
    }

private:
    void Write(const char* what) {
        if (Log)
            Log->push_back(std::string(Name().c_str()) + " " + what);
    }
};

class SceneDragDrop : public testsupport::TSceneWindowTest {
protected:
    void SetUp() override {
        RegisterSgSceneUnit();
        PumpEachInput = true;
        OpenWindow({.Width = 200, .Height = 150});
        root = AddRoot<TsgVisualObject>(false);
        left = Add("left", 10, 10);
        right = Add("right", 110, 10);
        ShowWindow(false);
    }
    void TearDown() override {
        CancelInProcessDrag();
        TSceneWindowTest::TearDown();
    }
    TDropNode* Add(const char* name, float x, float y) {
        auto* node = new TDropNode(nullptr);
        node->SetName(name);
        node->Log = &log;
        node->SetBounds(x, y, 80, 80);
        root->AddObject(node);
        return node;
    }
    void Drop(Uint32 type, const std::string& file = std::string()) {
        SDL_Event e{};
        e.type = type;
        e.drop.windowID = id;
        e.drop.file = file.empty() ? nullptr : SDL_strdup(file.c_str());
        SDL_PushEvent(&e);
    }
    // Escape goes down while the pointer is still held.
    void Escape() {
        KeyEvent(true, SDLK_ESCAPE);
        Run();
    }

    TsgVisualObject* root = nullptr;
    TDropNode* left = nullptr;
    TDropNode* right = nullptr;
    std::vector<std::string> log;
};

TEST_F(SceneDragDrop, ThreeDesktopFilesArriveWholeOnTheObjectUnderThePointer) {
    const std::string longName = "/tmp/" + std::string(300, 'n') + ".dwx";
    Motion(150, 40);
    Drop(SDL_DROPBEGIN);
    Drop(SDL_DROPFILE, "/tmp/a.dwx");
    Drop(SDL_DROPFILE, "/tmp/b.dwx");
    Drop(SDL_DROPFILE, longName);
    // Nothing is told before the drop completes.
    Run();
    EXPECT_TRUE(log.empty());
    Drop(SDL_DROPCOMPLETE);
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right drop"}));
    ASSERT_EQ(right->Last.Files.size(), 3u);
    EXPECT_EQ(right->Last.Files[0], UnicodeString(u"/tmp/a.dwx"));
    EXPECT_EQ(right->Last.Files[2].Length(), static_cast<int>(longName.size()));
    EXPECT_EQ(right->Last.Data, UnicodeString(u"/tmp/a.dwx"));
    EXPECT_EQ(right->Last.Source, nullptr);

    // A second drop on the same object enters it again.
    log.clear();
    Drop(SDL_DROPBEGIN);
    Drop(SDL_DROPTEXT, "some text");
    Drop(SDL_DROPCOMPLETE);
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right drop"}));
    EXPECT_TRUE(right->Last.Files.empty());
    EXPECT_EQ(right->Last.Data, UnicodeString(u"some text"));
}

TEST_F(SceneDragDrop, DropOutsideEveryObjectTellsNobody) {
    Motion(95, 120);
    Drop(SDL_DROPBEGIN);
    Drop(SDL_DROPFILE, "/tmp/a.dwx");
    Drop(SDL_DROPCOMPLETE);
    Run();
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneDragDrop, ADesktopDragIsFollowedMoveByMoveUntilItsDrop) {
    TDesktopDrop files;
    files.Files = {u"/tmp/a.dwx", u"/tmp/b.dwx"};
    // Over an object that takes it, beside every object, over the other object.
    EXPECT_TRUE(DesktopDragOver(id, TPoint{20, 20}, files));
    EXPECT_FALSE(DesktopDragOver(id, TPoint{95, 120}, files));
    EXPECT_TRUE(DesktopDragOver(id, TPoint{150, 40}, files));
    EXPECT_EQ(log, (std::vector<std::string>{"left enter", "left leave", "right enter"}));
    // Out of every window of ours, and back; then it is dropped where it is.
    log.clear();
    EXPECT_FALSE(DesktopDragOver(0, TPoint{}, files));
    EXPECT_TRUE(DesktopDragOver(id, TPoint{150, 40}, files));
    EXPECT_TRUE(DesktopDragDrop());
    EXPECT_EQ(log, (std::vector<std::string>{"right leave", "right enter", "right drop"}));
    EXPECT_EQ(right->Last.Files.size(), 2u);
    EXPECT_EQ(right->Last.Data, UnicodeString(u"/tmp/a.dwx"));
    EXPECT_FALSE(right->IsDragOver());

    // Text called off over an object: it is left and nothing is dropped.
    log.clear();
    TDesktopDrop text;
    text.Text = u"some text";
    EXPECT_TRUE(DesktopDragOver(id, TPoint{20, 20}, text));
    EXPECT_TRUE(left->IsDragOver());
    DesktopDragLeave();
    EXPECT_FALSE(DesktopDragDrop());
    EXPECT_EQ(log, (std::vector<std::string>{"left enter", "left leave"}));
    EXPECT_FALSE(left->IsDragOver());

    // Nobody takes it over an object that refuses it.
    log.clear();
    left->Takes = false;
    EXPECT_FALSE(DesktopDragOver(id, TPoint{20, 20}, text));
    EXPECT_FALSE(DesktopDragDrop());
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneDragDrop, InProcessDragDropsOnAnotherObjectAndNeverOnItself) {
    Motion(30, 30);
    scene->BeginNativeDrag(left);
    ASSERT_TRUE(InProcessDragging());
    Motion(40, 40); // over itself: refused
    EXPECT_TRUE(log.empty());
    Motion(150, 40);
    Motion(160, 50);
    Button(false, 160, 50);
    EXPECT_FALSE(InProcessDragging());
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right drop"}));
    EXPECT_EQ(right->Last.Source, static_cast<TObject*>(left));
}

// An object that captures the mouse on a press and starts a drag from it gives the capture up
// with the drag: afterwards the pointer hovers other objects again and their clicks are theirs.
TEST_F(SceneDragDrop, ADraggedObjectThatCapturesOnPressLetsGoOfTheCapture) {
    left->SetAutoCapture(true);
    left->SetDragMode(sgDragAutomatic);
    Motion(30, 30);
    Button(true, 30, 30);
    ASSERT_TRUE(InProcessDragging());
    EXPECT_EQ(scene->Captured(), nullptr);
    Motion(150, 40);
    Button(false, 150, 40);
    EXPECT_FALSE(InProcessDragging());
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right drop"}));

    Motion(155, 45);
    EXPECT_EQ(scene->Hovered(), right);
    EXPECT_TRUE(right->IsMouseOver());
    log.clear();
    left->LogUps = right->LogUps = true;
    Button(true, 155, 45);
    Button(false, 155, 45);
    EXPECT_EQ(log, (std::vector<std::string>{"right up"}));
}

// The window the drag starts in keeps the pointer capture for the whole drag: a release the
// display gives no window (the pointer left every window of the program) still comes back to it
// and ends the drag, dropping on nobody.
TEST_F(SceneDragDrop, ADragKeepsThePointerCaptureToItsRelease) {
    left->SetAutoCapture(true);
    left->SetDragMode(sgDragAutomatic);
    Motion(30, 30);
    Button(true, 30, 30);
    ASSERT_TRUE(InProcessDragging());
    EXPECT_EQ(GetCapture(), scene);
    NotePointerPosition(TPoint{600, 500});
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 500;
    e.button.y = 420;
    SDL_PushEvent(&e);
    Run();
    EXPECT_FALSE(InProcessDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(SceneDragDrop, EscapeCancelsTheDragAndLeavesTheTarget) {
    scene->BeginNativeDrag(left);
    Motion(150, 40);
    Motion(160, 50);
    Escape();
    EXPECT_FALSE(InProcessDragging());
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right leave"}));
    // The release that follows drops nothing.
    Button(false, 160, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right leave"}));
}

} // namespace
