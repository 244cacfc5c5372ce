// Random graphs of bound scroll bars, track bars, progress bars and check boxes: rings of two to
// five whose ranges can and cannot agree, chains and fans bound to them, ranges clamped and
// tracks snapped to their frequency, each read from a stream in many orders and then given
// values at run time, by their setters and by keys. A plain model of the bindings, written here
// apart from the controls, binds them one after another as the stream names them and hands
// every value on at once, again and again until nothing moves any more, with no early stop (a
// ring that cannot agree goes on handing the same values round until many more rounds than any
// ring needs); a value set on a member of a ring goes round the ring, each member in turn taking
// its source's value, round after round until a round moves nothing. The controls must end at
// the model's values. And whatever ends the rounds of a ring that cannot agree, every control
// outside such a ring holds its source's value, each such ring read is named once, and a ring
// given a value at run time is named once exactly when the model leaves it apart.
#include "scene/controls/Sg_controls_checks.h"
#include "scene/controls/Sg_controls_library.h"
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_controls_track.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_progressbar.h"
#include "scene/core/Sg_scene_notice.h"

#include "support/ComponentText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own: the tests of a folder may be compiled as one unit.
namespace random_bound_graphs {
namespace {

enum class Kind { Scroll, Track, Progress, Check };

// One control of the model: its range, its value (a check box's is 1 or 0), its frequency (a
// track's), and its place in the graph.
struct Node {
    Kind kind = Kind::Scroll;
    double min = 0, max = 100, value = 0, frequency = 0;
    int source = -1;
    std::vector<int> bound;
    // Of a ring: its number; -1 outside every ring.
    int ring = -1;
};

bool HandsOn(const Node& N) {
    return N.kind == Kind::Scroll || N.kind == Kind::Track;
}

// The bindings as a user reads their rule: a control handed a number takes the nearest it can
// hold (a track the nearest step of its frequency first), and hands on what it holds when that
// moved or is not what it was handed. Check boxes are handed the texts of numbers: 1 and -1
// tick them.
class Model {
public:
    std::vector<Node> nodes;

    // Node I handed X; whether it hands its value on.
    bool Take(int I, double X) {
        Node& n = nodes[static_cast<size_t>(I)];
        const double old = n.value;
        switch (n.kind) {
        case Kind::Check:
            n.value = X == 1 || X == -1 ? 1 : 0;
            return false;
        case Kind::Progress:
            if (X != old)
                n.value = std::min(std::max(X, n.min), n.max);
            return false;
        case Kind::Scroll:
            if (X == old)
                return false;
            n.value = std::max(std::min(X, n.max), n.min);
            return n.value != old || n.value != X;
        case Kind::Track: {
            const double step =
                n.frequency != 0 ? std::nearbyint(X / n.frequency) * n.frequency : X;
            if (step == old)
                return X != old;
            n.value = std::max(std::min(step, n.max), n.min);
            return n.value != old || n.value != X;
        }
        }
        return false;
    }

    // Hands Source's value to Bound and on, pass after pass in the order they were made, until
    // no pass is left or many more have run than any ring needs to settle: a ring that cannot
    // agree hands the same values round for ever.
    void Hand(int Source, int Bound) {
        std::deque<std::pair<int, int>> passes{{Source, Bound}};
        Drain(passes);
    }

    // Node I set to X; whether that sent values round I's ring. A member of a ring that hands on
    // what it was set to sends it round the ring: from the member bound to I round to I, each
    // takes its source's value, whether or not that moved, and so round after round until a
    // round moves nothing; what each hands on goes down the controls off the ring as always.
    // The ring agrees when it can: when its values, so handed round, come to one.
    bool Set(int I, double X) {
        std::deque<std::pair<int, int>> passes;
        const int ring = nodes[static_cast<size_t>(I)].ring;
        const bool handsOn = Take(I, X);
        if (handsOn)
            HandOn(I, ring, passes);
        if (ring < 0 || !handsOn) {
            Drain(passes);
            return false;
        }
        std::vector<int> members;
        int m = I;
        do {
            for (int b : nodes[static_cast<size_t>(m)].bound)
                if (nodes[static_cast<size_t>(b)].ring == ring) {
                    m = b;
                    break;
                }
            members.push_back(m);
        } while (m != I);
        for (int round = 0; round < 1000; ++round) {
            bool moved = false;
            for (int member : members) {
                Node& n = nodes[static_cast<size_t>(member)];
                const double old = n.value;
                if (Take(member, nodes[static_cast<size_t>(n.source)].value))
                    HandOn(member, ring, passes);
                moved = moved || n.value != old;
            }
            Drain(passes);
            if (!moved)
                break;
        }
        return true;
    }

    // Whether node I holds what it would take from its source.
    bool HoldsItsSourcesValue(int I) {
        const Node& n = nodes[static_cast<size_t>(I)];
        if (n.source < 0)
            return true;
        const Node saved = n;
        Take(I, nodes[static_cast<size_t>(n.source)].value);
        const bool same = nodes[static_cast<size_t>(I)].value == saved.value;
        nodes[static_cast<size_t>(I)] = saved;
        return same;
    }

    // Whether a member of ring R holds another value than its source.
    bool Disagrees(int R) const {
        for (const Node& n : nodes)
            if (n.ring == R && n.value != nodes[static_cast<size_t>(n.source)].value)
                return true;
        return false;
    }

private:
    // The passes from node I to the controls bound to it that are not of Ring.
    void HandOn(int I, int Ring, std::deque<std::pair<int, int>>& Passes) const {
        for (int b : nodes[static_cast<size_t>(I)].bound)
            if (Ring < 0 || nodes[static_cast<size_t>(b)].ring != Ring)
                Passes.emplace_back(I, b);
    }

    void Drain(std::deque<std::pair<int, int>>& Passes) {
        for (size_t budget = 200 * (nodes.size() + 1); budget > 0 && !Passes.empty(); --budget) {
            const auto [source, bound] = Passes.front();
            Passes.pop_front();
            if (Take(bound, nodes[static_cast<size_t>(source)].value))
                for (int b : nodes[static_cast<size_t>(bound)].bound)
                    Passes.emplace_back(bound, b);
        }
    }
};

const double kRanges[][2] = {{0, 100}, {200, 300}, {50, 150}, {0, 50}, {90, 210}, {0, 300}};
// Ranges that share 40 to 50, clamped each in its own way: rings of them mostly agree.
const double kOverlappingRanges[][2] = {{0, 100}, {0, 50}, {40, 150}, {20, 60}, {0, 300}, {40, 50}};
const double kFrequencies[] = {0, 0, 2, 5, 7, 10, 30};

struct Graph {
    std::vector<Node> nodes;
    int rings = 0;
};

// Up to two rings of two to five bars, half of them of ranges that overlap, often with a chain of
// bars off them, then bars, progress bars and check boxes bound to what is already there or to
// nothing; check boxes are bound to bars and nothing is bound to them.
Graph MakeGraph(std::mt19937& Random) {
    auto pick = [&](int Count) {
        return static_cast<int>(Random() % static_cast<unsigned>(Count));
    };
    Graph g;
    auto add = [&](Kind K, bool Overlapping = false) {
        Node n;
        n.kind = K;
        const auto& range = Overlapping ? kOverlappingRanges[pick(6)] : kRanges[pick(6)];
        n.min = range[0];
        n.max = range[1];
        n.value = n.min + pick(static_cast<int>(n.max - n.min) + 1);
        if (K == Kind::Track)
            n.frequency = kFrequencies[pick(7)];
        if (K == Kind::Check) {
            n.min = 0;
            n.max = 1;
            n.value = pick(2);
        }
        g.nodes.push_back(n);
        return static_cast<int>(g.nodes.size()) - 1;
    };
    auto bind = [&](int Bound, int Source) {
        g.nodes[static_cast<size_t>(Bound)].source = Source;
        g.nodes[static_cast<size_t>(Source)].bound.push_back(Bound);
    };
    const int rings = pick(3);
    for (int r = 0; r < rings; ++r) {
        const int length = 2 + pick(4);
        const bool overlapping = pick(2) != 0;
        std::vector<int> members;
        for (int i = 0; i < length; ++i) {
            members.push_back(add(pick(2) ? Kind::Track : Kind::Scroll, overlapping));
            g.nodes.back().ring = r;
        }
        for (int i = 0; i < length; ++i)
            bind(members[static_cast<size_t>(i)],
                 members[static_cast<size_t>((i + length - 1) % length)]);
        // Often a chain of bars off one of them, longer than the ring's rounds are, of a range
        // wide enough to show each value handed down it.
        if (pick(3) != 0) {
            int source = members[static_cast<size_t>(pick(length))];
            for (int i = 2 + pick(4); i > 0; --i) {
                const int n = add(Kind::Scroll);
                g.nodes.back().min = -50;
                g.nodes.back().max = 350;
                bind(n, source);
                source = n;
            }
        }
    }
    g.rings = rings;
    const int rest = 1 + pick(8);
    for (int i = 0; i < rest; ++i) {
        const Kind kind = static_cast<Kind>(pick(4));
        std::vector<int> sources;
        for (int s = 0; s < static_cast<int>(g.nodes.size()); ++s)
            if (g.nodes[static_cast<size_t>(s)].kind != Kind::Check)
                sources.push_back(s);
        const int n = add(kind);
        // Mostly bound, half the time to the control made last, which draws chains; a control
        // bound to nothing starts a chain of its own.
        if (!sources.empty() && pick(5) != 0)
            bind(n, pick(2) ? sources.back()
                            : sources[static_cast<size_t>(pick(static_cast<int>(sources.size())))]);
    }
    return g;
}

std::string Name(int I) {
    return "C" + std::to_string(I);
}

std::string Number(double X) {
    return std::to_string(static_cast<long long>(X));
}

// The stream naming the graph's controls in Order, with their bindings or without.
std::string Stream(const Graph& G, const std::vector<int>& Order, bool Bound) {
    std::string text = "object Root: TsgLayout\n";
    for (int i : Order) {
        const Node& n = G.nodes[static_cast<size_t>(i)];
        static const char* const kClasses[] = {"TsgScrollBar", "TsgTrackBar", "TsgProgressBar",
                                               "TsgCheckBox"};
        text += "  object " + Name(i) + ": " + kClasses[static_cast<int>(n.kind)] + "\n";
        if (n.kind == Kind::Check) {
            text += std::string("    IsChecked = ") + (n.value != 0 ? "True" : "False") + "\n";
        } else {
            text += "    Min = " + Number(n.min) + "\n    Max = " + Number(n.max) +
                    "\n    Value = " + Number(n.value) + "\n";
            if (n.kind == Kind::Track)
                text += "    Frequency = " + Number(n.frequency) + "\n";
        }
        if (Bound && n.source >= 0)
            text += "    BindingSource = " + Name(n.source) + "\n";
        text += "  end\n";
    }
    return text + "end\n";
}

// The controls of Root by the graph's numbers.
std::vector<TsgControl*> Controls(TsgLayout& Root, size_t Count) {
    std::vector<TsgControl*> controls(Count);
    for (int i = 0; i < Root.ChildrenCount(); ++i) {
        auto* c = static_cast<TsgControl*>(Root.GetChild(i));
        controls[std::stoul(std::string(c->Name().c_str()).substr(1))] = c;
    }
    return controls;
}

double ValueOf(TsgControl* C) {
    if (auto* check = dynamic_cast<TsgCheckControl*>(C))
        return check->IsChecked() ? 1 : 0;
    return std::stod(AnsiString(C->GetData()).c_str());
}

void SetValueOf(TsgControl* C, double X) {
    if (auto* bar = dynamic_cast<TsgScrollBar*>(C))
        bar->SetValue(static_cast<float>(X));
    else
        static_cast<TsgCustomTrack*>(C)->SetValue(static_cast<float>(X));
}

std::unique_ptr<TsgLayout> Read(const std::string& Text) {
    auto root = std::make_unique<TsgLayout>(nullptr);
    testsupport::ReadComponentTextInto(AnsiString(Text), root.get());
    return root;
}

class RandomBoundGraphs : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSgControlsLibrary();
        sgSetNoticeHandler([this](const AnsiString& reason) {
            const std::string text = reason.c_str();
            if (text.find("cannot agree") != std::string::npos)
                ++ringNotices;
            else
                others.push_back(text);
        });
    }
    void TearDown() override { sgSetNoticeHandler(nullptr); }

    // The controls against the model: the same values, and every control outside a ring that
    // cannot agree, but the one Set, at its source's value.
    void ExpectAsModel(Model& M, const std::vector<TsgControl*>& Controls, const std::string& When,
                       int Set = -1) {
        for (size_t i = 0; i < Controls.size(); ++i) {
            const Node& n = M.nodes[i];
            EXPECT_EQ(ValueOf(Controls[i]), n.value) << When << ": " << Name(int(i));
            const bool stuck = n.ring >= 0 && M.Disagrees(n.ring);
            // At run time a progress bar hands nothing on.
            const bool handed = n.source < 0 || HandsOn(M.nodes[size_t(n.source)]) || reading;
            if (!stuck && handed && int(i) != Set) {
                EXPECT_TRUE(M.HoldsItsSourcesValue(int(i)))
                    << When << ": " << Name(int(i)) << " apart from its source";
            }
        }
    }

    int ringNotices = 0;
    std::vector<std::string> others;
    bool reading = false;
};

} // namespace

TEST_F(RandomBoundGraphs, EveryOrderReadsAndHandsOnAsThePlainModel) {
    constexpr int kGraphs = 150;
    constexpr int kOrders = 6;
    for (unsigned seed = 1; seed <= kGraphs; ++seed) {
        std::mt19937 random(seed);
        const Graph graph = MakeGraph(random);
        const size_t count = graph.nodes.size();
        // The model starts from what each control holds read alone (a track's value on its
        // steps), bound to nothing.
        std::vector<Node> unbound;
        {
            std::vector<int> named(count);
            std::iota(named.begin(), named.end(), 0);
            auto scene = Read(Stream(graph, named, false));
            const auto controls = Controls(*scene, count);
            for (size_t i = 0; i < count; ++i) {
                unbound.push_back(graph.nodes[i]);
                unbound.back().value = ValueOf(controls[i]);
                unbound.back().bound.clear();
            }
        }
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        for (int o = 0; o < kOrders; ++o) {
            // The order the graph was made in, its reverse (every binding against the stream's
            // order), then shuffled.
            if (o == 1)
                std::reverse(order.begin(), order.end());
            else if (o > 1)
                std::shuffle(order.begin(), order.end(), random);
            const std::string text = Stream(graph, order, true);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", order " + std::to_string(o) + "\n" +
                         text);
            // The model binds the controls in the order the stream names them; then each
            // control whose source hands nothing on takes its source's value, sources first, as
            // once a whole stream is in.
            Model model;
            model.nodes = unbound;
            for (int i : order) {
                const int source = graph.nodes[size_t(i)].source;
                if (source < 0)
                    continue;
                model.nodes[size_t(source)].bound.push_back(i);
                model.Hand(source, i);
            }
            std::vector<int> settled;
            for (size_t i = 0; i < count; ++i)
                if (model.nodes[i].source < 0 || model.nodes[i].ring >= 0)
                    settled.push_back(int(i));
            for (size_t next = 0; next < settled.size(); ++next)
                for (int b : model.nodes[size_t(settled[next])].bound)
                    if (model.nodes[size_t(b)].ring < 0) {
                        model.Hand(settled[next], b);
                        settled.push_back(b);
                    }
            ringNotices = 0;
            others.clear();
            auto root = Read(text);
            const auto controls = Controls(*root, count);
            reading = true;
            ExpectAsModel(model, controls, "read");
            reading = false;
            int stuck = 0;
            for (int r = 0; r < graph.rings; ++r)
                stuck += model.Disagrees(r) ? 1 : 0;
            EXPECT_EQ(ringNotices, stuck) << "read";
            EXPECT_TRUE(others.empty()) << others[0];
            // Values set at run time, each on a fresh read of the stream: on every member of a
            // ring, and on two bars more, in a ring or not. Each is set through the bar's setter
            // or, on a track bar, as often through a key: End, Home or a step up.
            std::vector<int> targets, bars;
            for (size_t i = 0; i < count; ++i)
                if (HandsOn(model.nodes[i])) {
                    bars.push_back(int(i));
                    if (model.nodes[i].ring >= 0)
                        targets.push_back(int(i));
                }
            for (int more = 0; more < 2 && !bars.empty(); ++more)
                targets.push_back(bars[random() % bars.size()]);
            for (const int bar : targets) {
                const Node& n = model.nodes[size_t(bar)];
                // Mostly a value within the bar's range, which moves it.
                double value = n.min - 20 + double(random() % unsigned(n.max - n.min + 41));
                uint16_t key = 0;
                if (n.kind == Kind::Track && random() % 2 == 0) {
                    static const uint16_t kKeys[] = {35, 36, 39};
                    key = kKeys[random() % 3];
                    const double step = n.frequency != 0 ? n.frequency : 1;
                    value = key == 35 ? n.max : key == 36 ? n.min : n.value + step;
                }
                const std::string when =
                    Name(bar) +
                    (key ? " given key " + std::to_string(key) + ", asking " : " set to ") +
                    Number(value);
                auto fresh = Read(text);
                const auto bound = Controls(*fresh, count);
                Model after = model;
                ringNotices = 0;
                if (key) {
                    char16_t ch = 0;
                    static_cast<TsgCustomTrack*>(bound[size_t(bar)])->KeyDown(key, ch, {});
                } else {
                    SetValueOf(bound[size_t(bar)], value);
                }
                const bool round = after.Set(bar, value);
                // A bar set off a ring stays apart from its source until that moves; one of a
                // ring is handed its source's value as its ring's values go round.
                ExpectAsModel(after, bound, when, round ? -1 : bar);
                EXPECT_EQ(ringNotices, round && after.Disagrees(n.ring) ? 1 : 0) << when;
                EXPECT_TRUE(others.empty()) << when << ": " << others[0];
            }
            if (HasFailure())
                return;
        }
    }
}

} // namespace random_bound_graphs
