// 2,000 scroll bars bound to a text box holding a text of 200,000 characters that is no number,
// against the same bars bound to one of 12 characters, each side sg_render drawing the scene from
// its file in a fresh process, as a user starts the tool. No bar can take either text and each
// says so; refusing a text costs its start, not the whole of it, so the long text should cost no
// more than 1.5 times the short one, whatever its length. The processor time of each process is
// the goal's measure (a shared machine's other work shows less in it than in the wall time,
// which is printed beside it).
//
//   sg_long_value_bars_bench [rounds]
#include "ChildRun.h"
#include "Spread.h"

#include "platform/rtl/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kBars = 2000;

// The scene's text: the text box, then kBars bars bound to it.
std::string Scene(size_t TextLength) {
    const std::string start = "Long text ";
    std::string text = "object Root: TsgPreviewShape\n  Width = 200\n  Height = 60\n"
                       "  object Source: TsgTextBox\n    Width = 180\n    Height = 22\n"
                       "    Text = '" +
                       start + std::string(TextLength - start.size(), 'w') + "'\n  end\n";
    for (int i = 0; i < kBars; ++i)
        text += "  object Bar" + std::to_string(i) +
                ": TsgScrollBar\n    Position.Point = '(4,30)'\n    Width = 180\n"
                "    Height = 16\n    Max = 100\n    Value = 30\n    BindingSource = Source\n"
                "  end\n";
    return text + "end\n";
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string tool = (bench::BuildTree() / "tools" / "sg_render").string();
    // The scenes go to a folder of this run's own, so nothing another user put in /tmp is read
    // or written through.
    char folder[] = "/tmp/long-value-bars-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("sg_long_value_bars_bench: mkdtemp");
        return 2;
    }
    const std::string longFile = std::string(folder) + "/long.txt";
    const std::string shortFile = std::string(folder) + "/short.txt";
    const std::string picture = std::string(folder) + "/bars.png";
    for (const auto& [file, length] : {std::pair{longFile, 200000}, std::pair{shortFile, 12}}) {
        const std::string text = Scene(size_t(length));
        if (!WriteFileAtomically(file, text.data(), text.size())) {
            std::perror(("sg_long_value_bars_bench: " + file).c_str());
            return 2;
        }
    }
    bool ran = true;
    std::vector<double> wallLong, wallShort, wallRatios;
    auto side = [&](const std::string& file, std::vector<double>& wall) {
        // What the bars say is no part of the measure.
        const bench::ChildRun run = bench::RunProgram({tool, file, picture}, nullptr, "/dev/null");
        ran = ran && run.ok;
        wall.push_back(run.milliseconds);
        return run.ok ? run.cpuSeconds * 1000 : 1.0;
    };
    const bench::PairedRounds cpu = bench::AlternateRounds(
        rounds, [&] { return side(longFile, wallLong); },
        [&] { return side(shortFile, wallShort); });
    for (const std::string& file : {longFile, shortFile, picture})
        std::remove(file.c_str());
    rmdir(folder);
    if (!ran) {
        std::fprintf(stderr, "a side failed: %s\n", tool.c_str());
        return 2;
    }
    for (size_t i = 0; i < wallLong.size(); ++i)
        wallRatios.push_back(wallLong[i] / wallShort[i]);
    std::printf("sg_render, 2,000 scroll bars bound to a text of 200,000 characters against one "
                "of 12, %d rounds of fresh processes\n",
                rounds);
    bench::PrintLoad();
    bench::PrintSpread("processor time, text of 12", cpu.second, "ms");
    bench::PrintSpread("processor time, text of 200,000", cpu.first, "ms");
    bench::PrintSpread("wall time, text of 12", wallShort, "ms");
    bench::PrintSpread("wall time, text of 200,000", wallLong, "ms");
    bench::PrintSpread("wall time long/short", wallRatios);
    return bench::PrintGoal("processor time long/short", cpu.ratios, 1.5) ? 0 : 1;
}
