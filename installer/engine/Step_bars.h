// The wizard's two bars at the start of each step of an installation.
//
// Each step runs the main bar over a scale of its own (its work divided by its share of the
// whole installation), so the bar's range changes between the steps while what it shows must
// not go back. What a bar shows is its value over its range in its own single precision: that
// is the share it draws, and the share every start is measured by.
#pragma once

#include <cstdint>

class TsgProgressBar;

// The start of an installation: the main bar empty over `scale`, the sub bar empty over 100.
// Only when both bars are given.
void StartRunOnBars(TsgProgressBar* mainBar, TsgProgressBar* subBar, int64_t scale);

// A later step of the scale `scale` whose count starts at `start`: the main bar over `scale` at
// `start`, or, where the bar already draws a greater share, at the first whole count at which it
// draws no less, or a few steps of its single precision past it where that count draws a hair
// less; the sub bar empty over 100. Only when both bars are given.
void StartStepOnBars(TsgProgressBar* mainBar, TsgProgressBar* subBar, int64_t scale, int64_t start);
