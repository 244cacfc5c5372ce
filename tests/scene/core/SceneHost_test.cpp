// The scene host: rounding and collecting update rectangles, the repaint of exactly the dirty
// part through the canvas into the buffer and the window, the deferred path of embedded and
// transparent scenes, top-level objects and update suppression; and a real (offscreen) window
// fed with input events and read back after a paint.
#include "SceneHostTestNodes.h"

#include "platform/rtl/MemoryStream.h"
#include "support/PushedInput.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Present.h"
#include "platform/ui/TimerHeap.h"
#include "platform/ui/UiClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Exact float equality is fine here, because the rectangles compared are built from whole numbers.
bool SameRect(const TsgRect& a, const TsgRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Used as the embedded scene's flush handler. Each flush records how many update rectangles were
// pending and, if there were any, the first of them.
struct FlushCounter {
    void OnFlush(TObject* sender) {
        auto* scene = static_cast<TsgCustomScene*>(sender);
        counts.push_back(scene->GetUpdateRectsCount());
        if (scene->GetUpdateRectsCount() > 0)
            first.push_back(scene->GetUpdateRect(0));
    }
    std::vector<int> counts;
    std::vector<TsgRect> first;
};

class SceneHost : public testing::Test {
protected:
    // The manual clock replaces the real one, so timers fire only when a test advances it.
    void SetUp() override {
        RegisterSgSceneUnit();
        RegisterClass(TsgHostTestRect::StaticClassInfo());
        SetUiClock(&clock);
    }
    void TearDown() override {
        Application->Reset();
        TTimerHeap::Instance().Reset();
        TMsg msg;
        // Drains posted messages so the next test starts with an empty queue. The loop also stops,
        // after taking it out, at the first WM_PAINT or WM_TIMER.
        while (PeekMessage(&msg, nullptr, 0, 0xFFFFFFFF, PM_REMOVE) && msg.message != WM_PAINT &&
               msg.message != WM_TIMER) {
        }
        SetUiClock(nullptr);
    }
    // Processing the queued messages is what makes a scene flush its pending updates and Draw.
    static void Pump() { Application->ProcessMessages(); }
    // An embedded scene: rectangles are queued where the test can read them.
    std::unique_ptr<TsgRecordingScene> Embedded(int w, int h) {
        auto scene = std::make_unique<TsgRecordingScene>(nullptr);
        scene->CreateEmbedded(w, h, TNotifyEvent::Bind<&FlushCounter::OnFlush>(&flushes));
        // The first pump lets the scene's initial whole-scene repaint happen. The counters and
        // Draws are reset after it, so a test sees only the updates it causes.
        Pump();
        flushes = FlushCounter{};
        scene->Draws.clear();
        return scene;
    }
    static uint32_t Pixel(TsgCanvas* canvas, int x, int y) {
        // The buffer is read row by row, at index y * width + x, with no bounds check.
        return canvas->BufferBits()[y * canvas->Width() + x];
    }

    TManualClock clock;
    FlushCounter flushes;
};

struct RoundingCase {
    TsgRect given;
    bool kept;
    TsgRect expected;
};

TEST_F(SceneHost, UpdateRectanglesAreRoundedOutwardAndDroppedOnlyWhenTheyMissTheScene) {
    // In these cases left and top are truncated and right and bottom are truncated plus one: 10.2,
    // 10.7, 20.1, 20.9 gives 10, 10, 21, 21, and -3.7 gives -3. (-5, -5, -1, -1) becomes (-5, -5,
    // 0, 0) and is kept, while (-5, -5, -2, -2) would end at -1 and is dropped. Rectangles that
    // reach past the scene are kept whole rather than clipped, as 130 becomes 131.
    const RoundingCase cases[] = {
        {{-5, -5, -1, -1}, true, {-5, -5, 0, 0}},
        {{-5, -5, -2, -2}, false, {}},
        {{10.2f, 10.7f, 20.1f, 20.9f}, true, {10, 10, 21, 21}},
        {{-3.7f, 2.5f, 4.2f, 3}, true, {-3, 2, 5, 4}},
        {{99.5f, 99.5f, 130, 130}, true, {99, 99, 131, 131}},
        {{101, 0, 110, 10}, false, {}},
    };
    auto scene = Embedded(100, 100);
    for (const RoundingCase& c : cases) {
        const int before = scene->GetUpdateRectsCount();
        scene->AddUpdateRect(c.given);
        // A kept rectangle is appended, so it is read back at the old count.
        ASSERT_EQ(scene->GetUpdateRectsCount(), before + (c.kept ? 1 : 0)) << c.given.Left;
        if (c.kept) {
            EXPECT_TRUE(SameRect(scene->GetUpdateRect(before), c.expected)) << c.given.Left;
        }
    }
}

// Far-away objects (a hostile file's 1e30 .. 1e38) still ask for the whole scene, with whole
// numbers that fit the window's int rectangles; a rectangle that is not a number asks for
// nothing.
TEST_F(SceneHost, HugeUpdateRectanglesStayInTheIntRangeAndNaNOnesAreDropped) {
    // Infinite bounds are among the cases too. Each resulting rectangle must fit within half the
    // int range on each side and still overlap the 100 by 100 scene.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const TsgRect huge[] = {{-1e30f, -1e30f, 1e30f, 1e30f},
                            {-3e38f, 0, 3e38f, 50},
                            {-inf, -inf, inf, inf},
                            {50, 50, 1e38f, 1e38f}};
    auto scene = Embedded(100, 100);
    for (const TsgRect& r : huge) {
        SCOPED_TRACE(r.Left);
        const int before = scene->GetUpdateRectsCount();
        scene->AddUpdateRect(r);
        ASSERT_EQ(scene->GetUpdateRectsCount(), before + 1);
        const TsgRect got = scene->GetUpdateRect(before);
        for (float v : {got.Left, got.Top, got.Right, got.Bottom}) {
            EXPECT_GE(v, float(std::numeric_limits<int>::min() / 2));
            EXPECT_LE(v, float(std::numeric_limits<int>::max() / 2));
        }
        EXPECT_TRUE(sgIntersectRect(got, TsgRect{0, 0, 100, 100}));
    }
    // A NaN in any one of the four coordinates is enough to drop the rectangle.
    const TsgRect none[] = {{nan, 0, 10, 10}, {0, nan, 10, 10}, {0, 0, nan, 10}, {0, 0, 10, nan}};
    for (const TsgRect& r : none) {
        const int before = scene->GetUpdateRectsCount();
        scene->AddUpdateRect(r);
        EXPECT_EQ(scene->GetUpdateRectsCount(), before);
    }
}

TEST_F(SceneHost, NothingIsCollectedWhileSuppressedOrWithoutAWindow) {
    // A scene with no window neither collects the rectangle nor posts a repaint message.
    TsgScene windowless(nullptr);
    windowless.AddUpdateRect({0, 0, 10, 10});
    EXPECT_EQ(windowless.GetUpdateRectsCount(), 0);
    EXPECT_EQ(PendingPostedMessageCount(), 0);
    auto scene = Embedded(50, 50);
    // Collection is suppressed until the update ends. EndUpdateWOInvalidate ends it without adding
    // a rectangle of its own, so the count stays 0 until the next AddUpdateRect makes it 1.
    scene->BeginUpdate();
    scene->AddUpdateRect({0, 0, 10, 10});
    EXPECT_EQ(scene->GetUpdateRectsCount(), 0);
    scene->EndUpdateWOInvalidate();
    scene->AddUpdateRect({0, 0, 10, 10});
    EXPECT_EQ(scene->GetUpdateRectsCount(), 1);
}

TEST_F(SceneHost, MoreThanTwentyRectanglesArePaintedAsTheirUnion) {
    auto scene = Embedded(200, 200);
    struct Case {
        int rects;
        int painted;
    } cases[] = {{20, 20}, {21, 1}};
    // Rectangle i is (5i, 3i, 5i + 2, 3i + 2), so no two overlap. Twenty are flushed one by one.
    // With 21, the union runs from (0, 0) to the last one's rounded corner: 5 * 20 + 2 + 1 = 103
    // and 3 * 20 + 2 + 1 = 63.
    for (const Case& c : cases) {
        flushes = FlushCounter{};
        for (int i = 0; i < c.rects; ++i)
            scene->AddUpdateRect({float(i * 5), float(i * 3), float(i * 5 + 2), float(i * 3 + 2)});
        Pump();
        // One pump gives exactly one flush, whose count is the number of rectangles painted.
        ASSERT_EQ(flushes.counts, std::vector<int>{c.painted}) << c.rects << " rectangles";
        if (c.painted == 1) {
            const float last = float(c.rects - 1);
            EXPECT_TRUE(SameRect(flushes.first[0], {0, 0, last * 5 + 3, last * 3 + 3}));
        }
        EXPECT_EQ(scene->GetUpdateRectsCount(), 0) << "emptied after the Draw";
    }
}

TEST_F(SceneHost, ASolidFillWithoutAlphaClearsTheDirtyPartToItsColour) {
    auto scene = Embedded(20, 20);
    // The first fill has an alpha of zero. An opaque scene still clears to that exact value, while
    // the same fill on a transparent scene leaves 0. An opaque colour is painted as it is.
    TsgBrush fill(sgBrushSolid, 0x00FF0000);
    scene->SetFill(&fill);
    Pump();
    EXPECT_EQ(Pixel(scene->Canvas(), 5, 5), 0x00FF0000u);
    scene->SetTransparency(true);
    Pump();
    EXPECT_EQ(Pixel(scene->Canvas(), 5, 5), 0u);
    TsgBrush opaque(sgBrushSolid, 0xFF00FF00);
    scene->SetFill(&opaque);
    Pump();
    EXPECT_EQ(Pixel(scene->Canvas(), 5, 5), 0xFF00FF00u);
}

TEST_F(SceneHost, TopLevelObjectsAndTheRootCoveringTheScene) {
    auto scene = Embedded(120, 80);
    EXPECT_EQ(scene->Count(), 0);
    EXPECT_EQ(scene->Root(), nullptr);
    auto* root = new TsgHostTestRect(nullptr);
    // The first top-level object becomes Root and is sized to the scene, and the scene's SetBounds
    // resizes both the root and the canvas.
    scene->AddObject(root);
    EXPECT_EQ(scene->Root(), root);
    EXPECT_EQ(root->Width(), 120);
    EXPECT_EQ(root->Height(), 80);
    scene->SetBounds(0, 0, 60, 40);
    EXPECT_EQ(root->Width(), 60);
    EXPECT_EQ(scene->Canvas()->Width(), 60);
    // The root's size is the scene's divided by its scale: 80 / 2 = 40 wide and 40 / 0.5 = 80
    // high. With a zero X scale the width is left at 40 instead.
    root->Scale()->SetPoint({2, 0.5f});
    scene->SetBounds(0, 0, 80, 40);
    EXPECT_EQ(root->Width(), 40) << "the root covers the scene in its own units";
    EXPECT_EQ(root->Height(), 80);
    root->Scale()->SetX(0);
    scene->SetBounds(0, 0, 90, 40);
    EXPECT_EQ(root->Width(), 40) << "a root scaled to nothing keeps its size";
    root->Scale()->SetPoint({1, 1});
    auto* second = new TsgHostTestRect(nullptr);
    scene->AddObject(second);
    EXPECT_EQ(scene->Count(), 2);
    EXPECT_EQ(scene->GetChildrenObject(1), second);
    // An index past the last top-level object gives nullptr.
    EXPECT_EQ(scene->GetChildrenObject(2), nullptr);
    scene->SetFocused(second);
    scene->SetCaptured(second);
    delete second; // a top-level object that goes leaves the scene and its references
    EXPECT_EQ(scene->Count(), 1);
    EXPECT_EQ(scene->GetFocused(), nullptr);
    EXPECT_EQ(scene->GetCaptured(), nullptr);
    TsgHostTestRect stranger(nullptr);
    scene->RemoveObject(&stranger);
    EXPECT_EQ(scene->Count(), 1) << "an object that is not top-level changes nothing";
    scene->DeleteChildren();
    EXPECT_EQ(scene->Count(), 0);
    EXPECT_EQ(scene->Root(), nullptr);
}

// Records each OnPaint call and marks the painted object's top left corner.
struct PaintRecorder {
    // Runs after the object's own Paint, in its local coordinates. It fills a two-by-two square at
    // the local origin in 0xFF0000FF.
    void OnPaint(TObject* Sender, TsgCanvas* Canvas, const TsgRect& ARect) {
        senders.push_back(Sender);
        rects.push_back(ARect);
        matrices.push_back(Canvas->Matrix());
        Canvas->Fill()->SetStyle(sgBrushSolid);
        Canvas->Fill()->SetSolidColor(0xFF0000FF);
        Canvas->FillRect({0, 0, 2, 2}, 0, 0, AllCorners, 1);
    }
    std::vector<TObject*> senders;
    std::vector<TsgRect> rects;
    std::vector<TsgMatrix> matrices;
};

TEST_F(SceneHost, OnPaintFollowsTheTopLevelObjectsAndTheirChildren) {
    auto scene = Embedded(60, 40);
    auto* root = new TsgHostTestRect(nullptr);
    scene->AddObject(root);
    auto* child = new TsgHostTestRect(root);
    child->SetBounds(10, 5, 20, 20);
    root->AddObject(child);
    PaintRecorder recorder;
    const auto handler = TOnPaintEvent::Bind<&PaintRecorder::OnPaint>(&recorder);
    root->EditEvents().OnPaint = handler;
    child->EditEvents().OnPaint = handler;
    // The buffer is painted at once, without pumping messages.
    scene->UpdateBuffer();
    // Children paint inside their parent's painting, so the child's OnPaint comes first.
    ASSERT_EQ(recorder.senders, (std::vector<TObject*>{child, root}));
    // The child is given its local rectangle, starting at 0, 0 and not at its position. The root's
    // rectangle is the whole 60 by 40 scene.
    EXPECT_TRUE(SameRect(recorder.rects[0], {0, 0, 20, 20}));
    EXPECT_TRUE(SameRect(recorder.rects[1], {0, 0, 60, 40}));
    EXPECT_EQ(recorder.matrices[0], child->AbsoluteMatrix());
    EXPECT_EQ(recorder.matrices[1], root->AbsoluteMatrix());
    // The child is placed at (10, 5), so this pixel is under the handler's square, which was
    // painted after the child's own fill.
    EXPECT_EQ(Pixel(scene->Canvas(), 10, 5), 0xFF0000FFu); // drawn over the child's own paint
}

TEST_F(SceneHost, UpdatesComeBackOnWhenLoadingFails) {
    auto scene = Embedded(50, 50);
    // "Width =" has no value, so loading fails and returns nullptr, and the suppression set up for
    // the load must be lifted.
    TStringStream broken(AnsiString("object TsgHostTestRect\n  Width = \nend\n"));
    EXPECT_EQ(scene->LoadObjectFromStream(broken), nullptr);
    EXPECT_FALSE(scene->DisableUpdate());
    {
        // The guards nest: ending the inner one leaves the outer suppression in force. The guard
        // that follows is lifted when an exception unwinds it.
        TsgUpdateSuppression outer(scene.get());
        { TsgUpdateSuppression inner(scene.get()); }
        EXPECT_TRUE(scene->DisableUpdate()) << "the inner guard leaves the outer suppression";
    }
    EXPECT_FALSE(scene->DisableUpdate());
    try {
        TsgUpdateSuppression suppressed(scene.get());
        throw std::runtime_error("style application failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(scene->DisableUpdate());
    TStringStream good(AnsiString("object TsgHostTestRect\n  Color = 255\nend\n"));
    TsgObject* loaded = scene->LoadObjectFromStream(good);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(scene->Root(), loaded);
    // A tree that loads without error queues update rectangles for its painting.
    EXPECT_GT(scene->GetUpdateRectsCount(), 0) << "the loaded tree is painted";
}

// A tree that runs out of memory while it is laid out is refused with an exception the
// loaders report, and leaves nothing behind.
TEST_F(SceneHost, ATreeThatExhaustsTheMemoryIsRefusedAndSaid) {
    // The greedy root throws bad_alloc when it is laid out inside the scene and not loading. The
    // loader is expected to pass this on as EOutOfResources, leaving no root and updates enabled
    // again.
    RegisterClass(TsgHostGreedyRect::StaticClassInfo());
    auto scene = Embedded(50, 50);
    TStringStream text(AnsiString("object TsgHostGreedyRect\n  Width = 10\n"
                                  "  object TsgHostTestRect\n  end\nend\n"));
    EXPECT_THROW(scene->LoadObjectFromStream(text), EOutOfResources);
    EXPECT_EQ(scene->Root(), nullptr);
    EXPECT_FALSE(scene->DisableUpdate());
}

TEST_F(SceneHost, ATextFormTreeIsLaidOutOverTheScene) {
    // The scene is 200 by 100, and the root's 4 on each side leaves children the area 4, 4 to 196,
    // 96. Bar takes the top 20, which gives 4, 4, 192, 20. Side is 30 wide at the right, and with
    // its 2 on each side that makes x = 196 - 2 - 30 = 164, y = 24 + 2 = 26 and height 72 - 4 =
    // 68. Body fills what is left: x from 4 to 162 and y from 24 to 96.
    auto scene = Embedded(200, 100);
    TStringStream text(AnsiString("object Root: TsgHostTestRect\n"
                                  "  Margins.Rect = '(4,4,4,4)'\n"
                                  "  object Bar: TsgHostTestRect\n"
                                  "    Align = vaTop\n"
                                  "    Height = 20\n"
                                  "  end\n"
                                  "  object Side: TsgHostTestRect\n"
                                  "    Align = vaRight\n"
                                  "    Width = 30\n"
                                  "    Padding.Rect = '(2,2,2,2)'\n"
                                  "  end\n"
                                  "  object Body: TsgHostTestRect\n"
                                  "    Align = vaClient\n"
                                  "  end\n"
                                  "end\n"));
    TsgObject* root = scene->LoadObjectFromStream(text);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildrenCount(), 3);
    struct Expected {
        float x, y, w, h;
    } expected[] = {{4, 4, 192, 20}, {164, 26, 30, 68}, {4, 24, 158, 72}};
    for (int i = 0; i < 3; ++i) {
        TsgVisualObject* child = root->GetChild(i)->Visual();
        EXPECT_EQ(child->Position()->X(), expected[i].x) << i;
        EXPECT_EQ(child->Position()->Y(), expected[i].y) << i;
        EXPECT_EQ(child->Width(), expected[i].w) << i;
        EXPECT_EQ(child->Height(), expected[i].h) << i;
    }
}

// A form with a scene over its whole client area: a grey root with a red and a blue child.
class SceneWindow : public SceneHost {
protected:
    // The form is 160 by 100 and the scene covers it. The root keeps the default grey 0xFF808080.
    // Red is at (10, 10) and blue at (100, 50), each 30 by 20, and both are added before the root
    // joins the scene.
    void SetUp() override {
        SceneHost::SetUp();
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 160, 100);
        scene = new TsgRecordingScene(nullptr);
        sceneOwner.reset(scene);
        scene->SetParent(form.get());
        scene->SetBounds(0, 0, 160, 100);
        root = new TsgHostTestRect(nullptr);
        red = Child(0xFFFF0000, 10, 10);
        blue = Child(0xFF0000FF, 100, 50);
        scene->AddObject(root);
        form->Show();
        Pump();
    }
    void TearDown() override {
        // The scene is freed before the form it is parented to.
        sceneOwner.reset();
        form.reset();
        SceneHost::TearDown();
    }
    TsgHostTestRect* Child(TsgColor color, float x, float y) {
        auto* c = new TsgHostTestRect(nullptr);
        c->SetColor(color);
        c->SetBounds(x, y, 30, 20);
        root->AddObject(c);
        return c;
    }
    // Gives 0 when the window can't be read or the point lies outside it, so a failed read shows
    // as a wrong colour rather than an out-of-range index.
    uint32_t WindowPixel(int x, int y) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        if (!ReadWindowPixels(scene, pixels, w, h) || x >= w || y >= h)
            return 0;
        return pixels[size_t(y * w + x)];
    }

    std::unique_ptr<TForm> form;
    std::unique_ptr<TsgRecordingScene> sceneOwner;
    TsgRecordingScene* scene = nullptr;
    TsgHostTestRect* root = nullptr;
    TsgHostTestRect* red = nullptr;
    TsgHostTestRect* blue = nullptr;
};

TEST_F(SceneWindow, TheFirstPaintShowsTheWholeTree) {
    ASSERT_FALSE(scene->Draws.empty());
    // (0, 0) shows the grey root, (15, 15) lies inside red and (110, 60) inside blue.
    EXPECT_EQ(WindowPixel(0, 0), 0xFF808080u);
    EXPECT_EQ(WindowPixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(WindowPixel(110, 60), 0xFF0000FFu);
}

TEST_F(SceneWindow, ChangingOneChildRepaintsOnlyItsRectangle) {
    scene->Draws.clear();
    const int redPaints = red->Paints, bluePaints = blue->Paints;
    red->SetColor(0xFF00FF00);
    std::vector<TRect> pending = GetUpdateRects(scene);
    ASSERT_EQ(pending.size(), 1u);
    // Red spans 10 to 40 and 10 to 30, and rounding adds one to the right and bottom edges, giving
    // 41 and 31.
    EXPECT_EQ(pending[0], (TRect{10, 10, 41, 31}));
    Pump();
    ASSERT_EQ(scene->Draws.size(), 1u);
    ASSERT_EQ(scene->Draws[0].size(), 1u);
    EXPECT_TRUE(SameRect(scene->Draws[0][0], {10, 10, 41, 31}));
    EXPECT_EQ(red->Paints, redPaints + 1);
    EXPECT_EQ(blue->Paints, bluePaints) << "the other child lies outside the dirty part";
    EXPECT_EQ(WindowPixel(15, 15), 0xFF00FF00u);
    EXPECT_EQ(WindowPixel(110, 60), 0xFF0000FFu);
    // No part of the window is left invalid after the Draw.
    EXPECT_FALSE(GetUpdateRect(scene, nullptr)) << "the window is validated";
}

TEST_F(SceneWindow, APressedEventChangesAChildAndTheWindowShowsIt) {
    // The press arrives in scene pixels. Only presses at or beyond blue's top left corner (100,
    // 50) recolour it.
    scene->OnPress = [this](int x, int y) {
        if (x >= 100 && y >= 50)
            blue->SetColor(0xFFFFFF00);
    };
    SDL_Window* window = form->PlatformWindow();
    ASSERT_NE(window, nullptr);
    testsupport::TPushedInput input;
    input.id = SDL_GetWindowID(window);
    // The click is pushed as SDL events addressed to the form's window, and the pump delivers them
    // to the scene.
    input.Click(110, 60);
    Pump();
    EXPECT_EQ(WindowPixel(110, 60), 0xFFFFFF00u);
    EXPECT_EQ(WindowPixel(15, 15), 0xFFFF0000u);
}

TEST_F(SceneWindow, ATransparentFormsChangesGiveOneDrawOfTheWholeBuffer) {
    scene->SetTransparency(true);
    Pump();
    scene->Draws.clear();
    for (int i = 0; i < 10; ++i)
        red->SetColor(0xFF000000u + uint32_t(i));
    // Each SetColor on a transparent scene posts its own message. The single pump is expected to
    // merge them into one Draw, and the last colour, i = 9, is the one shown.
    EXPECT_GT(PendingPostedMessageCount(), 1);
    Pump();
    EXPECT_EQ(scene->Draws.size(), 1u);
    EXPECT_EQ(PendingPostedMessageCount(), 0);
    EXPECT_EQ(WindowPixel(15, 15), 0xFF000009u);
}

TEST_F(SceneWindow, TheLoadedScenePaintsOnceTheLoopRuns) {
    scene->Draws.clear();
    // Loaded schedules the paint on a one-shot timer of one millisecond. Under the manual clock it
    // fires only after Advance(1), and it then draws the whole 160 by 100 scene.
    scene->SetStateFlags(csLoading);
    scene->Loaded();
    Pump();
    EXPECT_TRUE(scene->Draws.empty()) << "the one-shot timer waits a millisecond";
    clock.Advance(1);
    Pump();
    ASSERT_EQ(scene->Draws.size(), 1u);
    EXPECT_TRUE(SameRect(scene->Draws[0][0], {0, 0, 160, 100}));
}

// A plain window that paints itself one colour, the way a panel of the platform layer does.
class TSolidPanel : public TCustomControl {
public:
    // Paint fills a buffer the size of the control and presents only the update rectangles, with a
    // row stride of Width * 4 bytes for 32-bit pixels.
    explicit TSolidPanel(uint32_t color) : color_(color) {}

protected:
    void Paint() override {
        pixels_.assign(size_t(Width()) * size_t(Height()), color_);
        for (const TRect& r : GetUpdateRects(this))
            PresentBuffer(this, pixels_.data(), Width(), Height(), Width() * 4, r);
    }

private:
    uint32_t color_;
    std::vector<uint32_t> pixels_;
};

// A transparent scene inside such a panel shows the panel through its empty parts, and what it
// draws half-transparent is laid over the panel once, however often it is repainted.
TEST(SceneInPanel, ATransparentSceneShowsItsParentsPaintingBehindItsObjects) {
    // The panel sits at (20, 10) in the form and the scene at (10, 10) in the panel. The pixels
    // read here are the scene's own. half covers scene pixels 40 to 70 and 20 to 40, so (50, 30)
    // and (42, 22) fall inside it.
    RegisterSgSceneUnit();
    RegisterClass(TsgHostTestRect::StaticClassInfo());
    TForm form;
    form.SetBounds(0, 0, 200, 120);
    TSolidPanel panel(0xFF2040C0);
    panel.SetParent(&form);
    panel.SetBounds(20, 10, 160, 100);
    TsgScene scene(nullptr);
    scene.SetParent(&panel);
    scene.SetBounds(10, 10, 120, 80);
    scene.SetTransparency(true);
    auto* root = new TsgHostTestRect(nullptr); // laid over the scene, and fully transparent
    root->SetColor(0x00000000);
    auto* half = new TsgHostTestRect(nullptr);
    half->SetColor(0x80FF0000); // red at half opacity
    half->SetBounds(40, 20, 30, 20);
    root->AddObject(half);
    scene.AddObject(root);
    form.Show();
    Application->ProcessMessages();

    auto pixelAt = [&](int x, int y) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        if (!ReadWindowPixels(&scene, pixels, w, h) || x >= w || y >= h)
            return 0u;
        return pixels[size_t(y * w + x)];
    };
    // Compares only the three colour bytes, each within 3, and ignores alpha.
    auto near = [](uint32_t got, uint32_t want) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 3)
                return false;
        return true;
    };
    EXPECT_EQ(pixelAt(5, 5), 0xFF2040C0u) << "the empty part shows the panel";
    const uint32_t blended = pixelAt(50, 30);
    // Half of 0xFF red over the panel's 0x2040C0 gives roughly 0x90, 0x20 and 0x60 per channel.
    EXPECT_PRED2(near, blended, 0xFF902060u) << "half red over the panel's colour";
    for (int i = 0; i < 3; ++i) {
        // The colour alternates between two values that differ by one, then returns to the first.
        // If a repaint blended over the scene's earlier drawing instead of the panel, the pixel
        // would move away from the first blend.
        half->SetColor(0x80FF0000 + uint32_t(i % 2)); // repaints only the object's rectangle
        Application->ProcessMessages();
    }
    half->SetColor(0x80FF0000);
    Application->ProcessMessages();
    EXPECT_EQ(pixelAt(50, 30), blended) << "a repaint blends over the panel, not over itself";
    EXPECT_EQ(pixelAt(5, 5), 0xFF2040C0u);
    EXPECT_EQ(pixelAt(42, 22), blended);
    // This test has no fixture, so it resets the application itself.
    Application->Reset();
}

} // namespace
