// What the benchmarks print of a series of rounds: the least, the median and the most, and the
// rounds themselves with the two sides taking turns at going first.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// Each side's measure per round and their ratios (first over second). The sides alternate
// which goes first, so that neither always meets a warmer machine.
struct PairedRounds {
    std::vector<double> first, second, ratios;
};

template <class First, class Second>
PairedRounds AlternateRounds(int rounds, First&& first, Second&& second) {
    PairedRounds out;
    for (int round = 0; round < rounds; ++round) {
        double a = 0, b = 0;
        if (round % 2 == 0) {
            a = first();
            b = second();
        } else {
            b = second();
            a = first();
        }
        out.first.push_back(a);
        out.second.push_back(b);
        out.ratios.push_back(a / b);
    }
    return out;
}

// The machine's load average over 1, 5 and 15 minutes, printed with every result: a shared
// machine's other work shows in the spread of the rounds, and this says how much there was.
inline void PrintLoad() {
    double one = 0, five = 0, fifteen = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen) != 3)
            one = five = fifteen = 0;
        std::fclose(file);
    }
    std::printf("load average: %.2f %.2f %.2f\n", one, five, fifteen);
}

// One goal in one line, `WHAT ratio min/median/max: a b c (goal <= g)`, with `unit` in place of
// "ratio" for a goal in milliseconds or bytes; true when the median meets the goal.
inline bool PrintGoal(const char* what, const std::vector<double>& values, double goal,
                      const char* unit = "ratio") {
    const Spread s = SpreadOf(values);
    const bool met = s.median <= goal;
    std::printf("%s %s min/median/max: %.3f %.3f %.3f (goal <= %g)%s\n", what, unit, s.min,
                s.median, s.max, goal, met ? "" : " MISSED");
    std::fflush(stdout);
    return met;
}

// A measure printed for information beside the goals, in the same shape.
inline void PrintSpread(const char* what, const std::vector<double>& values,
                        const char* unit = "ratio") {
    const Spread s = SpreadOf(values);
    std::printf("%s %s min/median/max: %.3f %.3f %.3f\n", what, unit, s.min, s.median, s.max);
}

} // namespace bench
