// A tree of named siblings that all have one owner, as a form's layout is read: 10,000
// rectangles against 1,000, each side a whole process that reads the tree, paints it once and
// frees it on its way out. Each name is checked against the owner's other names and each read
// may look one up; with an index per owner the reading grows with the number of siblings, and
// freeing the tree must cost what building it cost, so the goal is at most 12 times for the
// whole process and for the reading alone (10 would be strictly linear). The same holds for
// siblings aligned to their parent read with an owner, as a scene loads them: they are laid out
// once when loading ends, not once per sibling added.
//
// Every side is a fresh process, as a user starts the program: nothing is warmed up and the
// allocator is left as it comes. The two sizes take turns at going first. The reading, painting
// and freeing as timed inside each process are printed beside the goals.
//
//   named_siblings_bench [rounds]
//   named_siblings_bench --whole FILE COUNT     (one side: prints the milliseconds of reading,
//                                                painting and freeing)
//   named_siblings_bench --aligned COUNT        (one aligned side: prints the reading's)
#include "ChildRun.h"
#include "Spread.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_offscreen.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/MemoryStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The binary form of a rectangle holding `count` named rectangles.
std::vector<uint8_t> Tree(int count) {
    std::string text = "object Root: TsgRectangle\n";
    for (int i = 0; i < count; ++i) {
        text += "  object Part" + std::to_string(i) + ": TsgRectangle\n";
        text += "    Width = " + std::to_string(10 + i % 40) + "\n";
        text += "  end\n";
    }
    text += "end\n";
    TStringStream in{AnsiString(text)};
    TBytesStream out;
    ObjectTextToBinary(in, out);
    return out.Bytes();
}

// One side in its own process: reads the tree in `file` into a rectangle at the root of a scene
// of its own, paints the scene once and frees it, as a viewer does from start to exit, and prints
// the milliseconds of the three steps.
int WholeSide(const char* file, int expected) {
    RegisterSgSceneUnit();
    auto start = bench::Clock::now();
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> binary{std::istreambuf_iterator<char>(in), {}};
    TBytesStream stream(binary);
    auto scene = std::make_unique<TsgOffscreenScene>(nullptr, 400, 300);
    auto* root = new TsgRectangle(scene.get());
    scene->AddObject(root);
    TReader reader(stream);
    reader.ReadRootComponent(root);
    const double readMs = bench::Since(start);
    if (root->ComponentCount() != expected) {
        std::fprintf(stderr, "the tree was not read whole\n");
        return 2;
    }
    start = bench::Clock::now();
    scene->InvalidateAll();
    scene->PaintScene(0xFFFFFFFF);
    const double paintMs = bench::Since(start);
    start = bench::Clock::now();
    scene.reset();
    const double freeMs = bench::Since(start);
    std::printf("%.4f %.4f %.4f\n", readMs, paintMs, freeMs);
    return 0;
}

// One aligned side in its own process: reads a rectangle holding `count` named rectangles
// aligned to its top with an owner, as the scene's loading reads it, and prints the milliseconds.
int AlignedSide(int count) {
    RegisterSgSceneUnit();
    std::string text = "object Root: TsgRectangle\n  Width = 400\n  Height = 300\n";
    for (int i = 0; i < count; ++i)
        text += "  object Part" + std::to_string(i) + ": TsgRectangle\n    Align = vaTop\n" +
                "    Height = 2\n  end\n";
    text += "end\n";
    TComponent owner(nullptr);
    TStringStream stream{AnsiString(text)};
    const auto start = bench::Clock::now();
    TsgObject* root = CreateObjectFromStream(&owner, stream);
    const double ms = bench::Since(start);
    if (!root || root->ChildrenCount() != count) {
        std::fprintf(stderr, "the aligned tree was not read whole\n");
        return 2;
    }
    std::printf("%.4f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "--whole"))
        return WholeSide(argv[2], std::atoi(argv[3]));
    if (argc == 3 && !std::strcmp(argv[1], "--aligned"))
        return AlignedSide(std::atoi(argv[2]));
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    RegisterSgSceneUnit();
    constexpr int kSmall = 1000;
    constexpr int kLarge = 10000;
    // The trees go to a folder of this run's own, so nothing another user put in /tmp is read
    // or written through.
    char folder[] = "/tmp/named-siblings-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("named_siblings_bench: mkdtemp");
        return 2;
    }
    const std::string smallFile = std::string(folder) + "/1000.bin";
    const std::string largeFile = std::string(folder) + "/10000.bin";
    for (const auto& [file, count] : {std::pair{smallFile, kSmall}, std::pair{largeFile, kLarge}}) {
        const std::vector<uint8_t> binary = Tree(count);
        if (!WriteFileAtomically(file, binary.data(), binary.size())) {
            std::perror(("named_siblings_bench: " + file).c_str());
            return 2;
        }
    }
    // Per size, the steps as timed inside each process: reading, painting, freeing.
    std::vector<double> steps[2][3];
    bool ran = true;
    auto side = [&](const std::string& file, int count, std::vector<double>(&timed)[3]) {
        std::vector<double> measures;
        const bench::ChildRun run =
            bench::RunSelf({"--whole", file, std::to_string(count)}, measures);
        ran = ran && run.ok && measures.size() == 3;
        for (size_t i = 0; i < 3; ++i)
            timed[i].push_back(i < measures.size() ? measures[i] : 0);
        return run.ok ? run.milliseconds : 1.0;
    };
    const bench::PairedRounds paired = bench::AlternateRounds(
        rounds, [&] { return side(largeFile, kLarge, steps[1]); },
        [&] { return side(smallFile, kSmall, steps[0]); });
    std::remove(smallFile.c_str());
    std::remove(largeFile.c_str());
    rmdir(folder);
    if (!ran) {
        std::fprintf(stderr, "a side failed\n");
        return 2;
    }
    std::vector<double> readRatios;
    for (size_t i = 0; i < steps[0][0].size(); ++i)
        readRatios.push_back(steps[1][0][i] / steps[0][0][i]);
    std::printf("named siblings, 10,000 against 1,000, %d rounds of fresh processes\n", rounds);
    bench::PrintLoad();
    const char* stepNames[3] = {"reading", "painting", "freeing"};
    for (int size = 0; size < 2; ++size)
        for (int step = 0; step < 3; ++step)
            bench::PrintSpread(
                (std::string(stepNames[step]) + (size ? " 10,000" : " 1,000")).c_str(),
                steps[size][step], "ms");
    bench::PrintSpread("whole process 1,000", paired.second, "ms");
    bench::PrintSpread("whole process 10,000", paired.first, "ms");
    const bool wholeOk = bench::PrintGoal("whole process", paired.ratios, 12);
    const bool readingOk = bench::PrintGoal("reading", readRatios, 12);

    auto aligned = [&](int count) {
        std::vector<double> measures;
        const bench::ChildRun run = bench::RunSelf({"--aligned", std::to_string(count)}, measures);
        ran = ran && run.ok && measures.size() == 1;
        return measures.empty() ? 1.0 : measures[0];
    };
    const bench::PairedRounds alignedRounds = bench::AlternateRounds(
        rounds, [&] { return aligned(kLarge); }, [&] { return aligned(kSmall); });
    if (!ran) {
        std::fprintf(stderr, "an aligned side failed\n");
        return 2;
    }
    bench::PrintSpread("aligned with an owner, 1,000", alignedRounds.second, "ms");
    bench::PrintSpread("aligned with an owner, 10,000", alignedRounds.first, "ms");
    const bool alignedOk = bench::PrintGoal("aligned reading", alignedRounds.ratios, 12);
    return wholeOk && readingOk && alignedOk ? 0 : 1;
}
