// The welcome page's database lines: every name keeps the same gap to the next one, whether its
// text wraps or not. The first line's layout sets the gap: its text sits in the middle of its
// height, and the room it leaves below one line of text is what follows every name.
#pragma once

class TsgText;

// The room below one line of the first line's text in the first line's layout height.
float WelcomeGap(TsgText& first, float layoutHeight);

// A line of the layout's own height (the first) grows by the lines its text adds beyond one at
// the line's width, so the room below its text stays whole. A line that sizes itself to its
// text is followed by the gap.
void FitWelcomeLine(TsgText& line, float layoutHeight, float gap);
