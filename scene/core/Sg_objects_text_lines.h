// TsgTextLines: the unwrapped lines of a text, measured in pieces so that a paint draws only the
// part of a long line that reaches the canvas.
//
// A line of 200,000 characters is shaped whole by the drawing layer at every paint, though a
// view shows a few dozen of them. The lines are cut into pieces of about a thousand units, ended
// after a space where one is near so that no word is shaped apart; each piece is measured once
// per change of the text, the font or the box (a line drawn from its start only as far as a paint
// has needed, or from its end when it is aligned to the far side), and a paint draws the pieces
// that overlap the canvas at the place the whole line would put them: in one block when the lines
// align to a side, line by line when centred. Lines written right to left are left whole, as their
// pieces do not run from the left.
#pragma once

#include "platform/rtl/UnicodeString.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_types.h"

#include <vector>

class TsgCanvas;

// Whether C ends a line of a text (the line and paragraph separators included).
bool sgIsLineBreak(char16_t C);

class TsgTextLines {
public:
    // The text and its box: measures taken for an earlier text or box are dropped.
    void Reset(const UnicodeString& Text, const TsgRect& Local);
    // Whether some line is long enough to be drawn in part.
    bool HasLongLine() const { return FLong; }

    // One call of the canvas's FillText: a text, its box and its alignments.
    struct Part {
        UnicodeString Text;
        TsgRect Rect;
        TsgTextAlign Align, VertAlign;
    };
    // What to draw of the text on the canvas (whose transform maps the box's coordinates to its
    // pixels), aligned as given: parts that draw the pieces that reach the canvas where the whole
    // text would draw them. False when the whole text is to be drawn as it is.
    bool Visible(TsgCanvas* Canvas, TsgTextAlign Align, TsgTextAlign VertAlign,
                 std::vector<Part>& Out);

private:
    struct Line {
        int Start = 0;         // first unit in the text (from 0)
        int End = 0;           // after the last unit, before the line break
        int TrimmedEnd = 0;    // End without trailing blanks, which alignment leaves out
        std::vector<int> Cuts; // piece boundaries from Start to TrimmedEnd
        std::vector<double> X; // left of each piece measured so far, from the line's start
        std::vector<double> R; // widths of the last 0, 1, 2... pieces, measured from the end
        bool Long() const { return Cuts.size() > 2; }
    };
    // Measures the line's pieces until their right edge passes Limit (from the line's start).
    void MeasureUntil(TsgCanvas* Canvas, Line& L, double Limit);
    // Measures the line's pieces from its end until their left edge passes Limit (from the
    // line's end), so that a line aligned to the far side costs what one at the near side does.
    void MeasureFromEndUntil(TsgCanvas* Canvas, Line& L, double Limit);
    // The pieces of L that overlap the span (the line's left at X0): first and past the last.
    void Overlapping(TsgCanvas* Canvas, Line& L, double X0, double ViewLeft, double ViewRight,
                     int& First, int& Last);
    // The same for a line whose right edge is at X1; answers the left of the first piece.
    double OverlappingFromEnd(TsgCanvas* Canvas, Line& L, double X1, double ViewLeft,
                              double ViewRight, int& First, int& Last);

    UnicodeString FText;
    TsgRect FLocal{};
    std::vector<Line> FLines;
    bool FLong = false;
};
