// What the benchmarks print of a series of rounds: the least, the median and the most, and the
// rounds themselves with the two sides taking turns at going first.
#pragma once

#include <algorithm>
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

} // namespace bench
