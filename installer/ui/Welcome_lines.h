// The welcome page's database lines: a line whose text wraps grows by the lines it adds, so the
// gap the layout leaves around it stays whole.
#pragma once

class TsgText;

// Sets the line's height to its layout height plus what its text needs beyond one line at the
// line's width. A line that sizes itself to its text is left to do so.
void FitWelcomeLine(TsgText& line, float layoutHeight);
