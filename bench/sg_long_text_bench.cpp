// Long texts against short ones, each measure taken in a fresh process so that no cache of an
// earlier round helps: the processor time of 200 caret blinks in a focused text box holding
// 500,000 characters against one holding 20; the time of keys at the far end of that box (Home,
// End, Shift+Home, End, Left, Right, each with its repaint) against the short box; and opening a
// wrapped text of 200,000 characters (its layout and first paint) and a label of as many on one
// unwrapped line, from the box's start and centred (its layout and ten paints), against ones of
// 200. Laying out once per change and painting what is visible keeps each long case within a
// few times the short one; a centred line is measured whole to be placed, in pieces shaped
// without a layout.
//
//   sg_long_text_bench [rounds]
//   sg_long_text_bench --child blink|keys|label|line|centred <characters>
//   (one measure, printed in ms)
#include "ChildRun.h"
#include "Spread.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_resourceobjects.h"

#include "platform/ui/Input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A sentence over and over, cut to the length.
UnicodeString Words(int characters) {
    static const std::u16string sentence = u"The quick brown fox jumps over a lazy dog again. ";
    std::u16string text;
    text.reserve(size_t(characters) + sentence.size());
    while (int(text.size()) < characters)
        text += sentence;
    text.resize(size_t(characters));
    return UnicodeString(text);
}

void Style() {
    auto* root = new TsgRectangle(nullptr);
    root->SetResourceName(u"benchtextboxstyle");
    root->SetBounds(0, 0, 300, 24);
    auto* content = new TsgContent(root);
    content->SetResourceName(u"content");
    content->SetBounds(3, 2, 294, 20);
    root->AddObject(content);
    AddResource(root);
}

// A focused box of 300 x 24 holding the text with the caret at its end, painted once.
TsgTextBox* Box(TsgOffscreenScene& scene, int characters) {
    Style();
    auto* box = new TsgTextBox(&scene);
    box->SetResource(u"benchtextboxstyle");
    scene.AddObject(box);
    box->SetBounds(0, 0, 300, 24);
    box->ApplyResource();
    box->SetText(Words(characters));
    scene.SetFocused(box);
    box->EnterFocus();
    box->SetSelLength(0);
    box->SetCaretPosition(characters);
    scene.InvalidateAll();
    scene.PaintScene(0xFFFFFFFF);
    return box;
}

double Blinks(int characters) {
    TsgOffscreenScene scene(nullptr, 320, 40);
    TsgTextBox* box = Box(scene, characters);
    TsgVisualObject* caret = box->Caret();
    const double start = CpuMs();
    for (int i = 0; i < 200; ++i) {
        caret->SetOpacity(i % 2 ? 1.0f : 0.0f);
        scene.PaintScene(0xFFFFFFFF);
    }
    return CpuMs() - start;
}

double Keys(int characters) {
    TsgOffscreenScene scene(nullptr, 320, 40);
    TsgTextBox* box = Box(scene, characters);
    struct Press {
        uint16_t key;
        TShiftState shift;
    };
    const Press presses[] = {{VK_HOME, {}}, {VK_END, {}},  {VK_HOME, TShiftState(ssShift)},
                             {VK_END, {}},  {VK_LEFT, {}}, {VK_RIGHT, {}}};
    const double start = CpuMs();
    for (int round = 0; round < 3; ++round)
        for (const Press& press : presses) {
            uint16_t key = press.key;
            char16_t ch = 0;
            box->KeyDown(key, ch, press.shift);
            scene.PaintScene(0xFFFFFFFF);
        }
    return CpuMs() - start;
}

// Opening a label: a wrapped one, or one line from the box's start (as a label reads), then
// painted a few times more as a view's repaints do.
double Label(int characters, bool wrapped, TsgTextAlign align = sgTextAlignNear) {
    TsgOffscreenScene scene(nullptr, 320, 240);
    const UnicodeString text = Words(characters);
    const double start = CpuMs();
    auto* label = new TsgText(&scene);
    scene.AddObject(label);
    label->SetBounds(0, 0, 300, 200);
    label->SetWordWrap(wrapped);
    if (!wrapped)
        label->SetHorzTextAlign(align);
    label->SetText(text);
    for (int i = 0; i < (wrapped ? 1 : 10); ++i) {
        scene.InvalidateAll();
        scene.PaintScene(0xFFFFFFFF);
    }
    return CpuMs() - start;
}

int Child(const char* what, int characters) {
    RegisterSgSceneUnit();
    RegisterSgTextboxUnit();
    double ms = -1;
    if (std::strcmp(what, "blink") == 0)
        ms = Blinks(characters);
    else if (std::strcmp(what, "keys") == 0)
        ms = Keys(characters);
    else if (std::strcmp(what, "label") == 0)
        ms = Label(characters, true);
    else if (std::strcmp(what, "line") == 0)
        ms = Label(characters, false);
    else if (std::strcmp(what, "centred") == 0)
        ms = Label(characters, false, sgTextAlignCenter);
    std::printf("%.3f\n", ms);
    return ms < 0 ? 2 : 0;
}

// One measure in a fresh process of this program.
double Fresh(const char* self, const char* what, int characters) {
    char out[] = "/tmp/sg_long_text_benchXXXXXX";
    const int fd = mkstemp(out);
    if (fd < 0)
        std::exit(2);
    close(fd);
    const bench::ChildRun run =
        bench::RunProgram({self, "--child", what, std::to_string(characters)}, out);
    double ms = -1;
    std::ifstream(out) >> ms;
    unlink(out);
    if (!run.ok || ms < 0) {
        std::fprintf(stderr, "the %s measure at %d characters failed\n", what, characters);
        std::exit(2);
    }
    return ms;
}

// Prints the case and answers whether its median ratio is within the goal.
bool Case(const char* self, const char* title, const char* what, int longer, int shorter,
          double goal, int rounds) {
    const bench::PairedRounds r = bench::AlternateRounds(
        rounds, [&] { return Fresh(self, what, longer); },
        [&] { return Fresh(self, what, shorter); });
    const bench::Spread longMs = bench::SpreadOf(r.first);
    const bench::Spread shortMs = bench::SpreadOf(r.second);
    const bench::Spread ratio = bench::SpreadOf(r.ratios);
    std::printf("%s: median %.2f ms at %d characters, %.2f ms at %d\n", title, longMs.median,
                longer, shortMs.median, shorter);
    std::printf("ratio min/median/max: %.2f %.2f %.2f (goal <= %g)\n", ratio.min, ratio.median,
                ratio.max, goal);
    return ratio.median <= goal;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2], std::atoi(argv[3]));
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    bool ok = Case(argv[0], "caret blink cpu", "blink", 500000, 20, 2, rounds);
    ok = Case(argv[0], "keys at the far end", "keys", 500000, 20, 3, rounds) && ok;
    ok = Case(argv[0], "opening a label", "label", 200000, 200, 10, rounds) && ok;
    ok = Case(argv[0], "a label of one line", "line", 200000, 200, 10, rounds) && ok;
    ok = Case(argv[0], "a label of one line, centred", "centred", 200000, 200, 10, rounds) && ok;
    std::printf("%s\n", ok ? "all within their goals" : "over a goal");
    return ok ? 0 : 1;
}
