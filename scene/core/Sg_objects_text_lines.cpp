#include "scene/core/Sg_objects_text_lines.h"

#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_font.h"
#include "scene/core/Sg_scene_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lines up to this many units are drawn whole.
constexpr int kWholeLine = 4096;
// A piece's length, and how far back from it a space is looked for to end it.
constexpr int kPiece = 1024;
constexpr int kSpaceSearch = 64;

bool IsBlank(char16_t C) {
    return C == u' ' || C == u'\t';
}

// Units that belong to the character before them: a piece never starts with one.
bool JoinsPrevious(char16_t C) {
    return (C >= 0xDC00 && C <= 0xDFFF) || (C >= 0x0300 && C <= 0x036F) ||
           (C >= 0x1AB0 && C <= 0x1AFF) || (C >= 0x20D0 && C <= 0x20FF) || C == 0x200C ||
           C == 0x200D || (C >= 0xFE00 && C <= 0xFE0F) || (C >= 0xFE20 && C <= 0xFE2F);
}

// Letters of right-to-left scripts (high halves included) and the marks that turn direction.
bool RightToLeft(char16_t C) {
    return (C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) ||
           (C >= 0xFE70 && C <= 0xFEFF) || C == 0xD802 || C == 0xD803 || C == 0xD83A ||
           C == 0xD83B || C == 0x200F || C == 0x202B || C == 0x202E || C == 0x2067;
}

// The piece boundaries of a line of units [Start, End) written left to right.
std::vector<int> PieceCuts(const char16_t* Text, int Start, int End) {
    std::vector<int> cuts{Start};
    int at = Start;
    while (End - at > kPiece) {
        int cut = at + kPiece;
        int space = cut;
        while (space > cut - kSpaceSearch && !IsBlank(Text[space - 1]))
            --space;
        if (space > cut - kSpaceSearch)
            cut = space;
        while (cut < End && JoinsPrevious(Text[cut]))
            ++cut;
        if (cut >= End)
            break;
        cuts.push_back(cut);
        at = cut;
    }
    cuts.push_back(End);
    return cuts;
}

} // namespace

bool sgIsLineBreak(char16_t C) {
    return C == u'\n' || C == u'\r' || C == 0x2028 || C == 0x2029;
}

void TsgTextLines::Reset(const UnicodeString& Text, const TsgRect& Local) {
    FText = Text;
    FLocal = Local;
    FLines.clear();
    FLong = false;
    const char16_t* units = FText.c_str();
    const int length = FText.Length();
    int start = 0;
    while (start <= length) {
        int end = start;
        bool rightToLeft = false;
        while (end < length && !sgIsLineBreak(units[end])) {
            rightToLeft = rightToLeft || RightToLeft(units[end]);
            ++end;
        }
        Line line;
        line.Start = start;
        line.End = end;
        line.TrimmedEnd = end;
        while (line.TrimmedEnd > start && IsBlank(units[line.TrimmedEnd - 1]))
            --line.TrimmedEnd;
        if (line.TrimmedEnd - start > kWholeLine && !rightToLeft)
            line.Cuts = PieceCuts(units, start, line.TrimmedEnd);
        else
            line.Cuts = {start, line.TrimmedEnd};
        line.X = {0};
        line.R = {0};
        FLong = FLong || line.Long();
        FLines.push_back(std::move(line));
        // A carriage return and a line feed end one line together.
        start = end + (end + 1 < length && units[end] == u'\r' && units[end + 1] == u'\n' ? 2 : 1);
    }
}

void TsgTextLines::MeasureUntil(TsgCanvas* Canvas, Line& L, double Limit) {
    while (L.X.size() < L.Cuts.size() && L.X.back() <= Limit) {
        const size_t piece = L.X.size() - 1;
        const int from = L.Cuts[piece];
        L.X.push_back(L.X.back() +
                      Canvas->LineWidth(FText.SubString(from + 1, L.Cuts[piece + 1] - from)));
    }
}

void TsgTextLines::MeasureFromEndUntil(TsgCanvas* Canvas, Line& L, double Limit) {
    while (L.R.size() < L.Cuts.size() && L.R.back() <= Limit) {
        const size_t piece = L.Cuts.size() - L.R.size();
        const int from = L.Cuts[piece - 1];
        L.R.push_back(L.R.back() +
                      Canvas->LineWidth(FText.SubString(from + 1, L.Cuts[piece] - from)));
    }
}

double TsgTextLines::OverlappingFromEnd(TsgCanvas* Canvas, Line& L, double X1, double ViewLeft,
                                        double ViewRight, int& First, int& Last) {
    MeasureFromEndUntil(Canvas, L, X1 - ViewLeft);
    const int measured = int(L.R.size()) - 1;
    const int pieces = int(L.Cuts.size()) - 1;
    if (measured == 0) {
        // The view lies past the line's end.
        First = Last = pieces;
        return X1;
    }
    // Counted from the end: the nearest piece to the end that reaches the view's right, and the
    // farthest that reaches its left.
    int nearest = 1;
    while (nearest < measured && X1 - L.R[size_t(nearest)] > ViewRight)
        ++nearest;
    int farthest = nearest;
    while (farthest < measured && X1 - L.R[size_t(farthest)] >= ViewLeft)
        ++farthest;
    First = pieces - farthest;
    Last = pieces - nearest + 1;
    return X1 - L.R[size_t(farthest)];
}

void TsgTextLines::Overlapping(TsgCanvas* Canvas, Line& L, double X0, double ViewLeft,
                               double ViewRight, int& First, int& Last) {
    MeasureUntil(Canvas, L, ViewRight - X0);
    const int measured = int(L.X.size()) - 1;
    First = 0;
    while (First < measured && X0 + L.X[size_t(First) + 1] < ViewLeft)
        ++First;
    Last = First;
    while (Last < measured && X0 + L.X[size_t(Last)] <= ViewRight)
        ++Last;
}

bool TsgTextLines::Visible(TsgCanvas* Canvas, TsgTextAlign Align, TsgTextAlign VertAlign,
                           std::vector<Part>& Out) {
    Out.clear();
    if (!FLong)
        return false;
    // The canvas's pixels, with room for glyphs that reach past their advance, in the box's
    // coordinates.
    TsgMatrix inverse = Canvas->Matrix();
    if (std::fabs(sgMatrixDeterminant(inverse)) < 1e-12f)
        return false;
    sgInvertMatrix(inverse);
    double viewLeft = std::numeric_limits<double>::infinity();
    double viewRight = -viewLeft;
    const float w = float(Canvas->Width()), h = float(Canvas->Height());
    for (const TsgPoint corner : {TsgPoint{0, 0}, TsgPoint{w, 0}, TsgPoint{0, h}, TsgPoint{w, h}}) {
        const TsgVector v = sgVectorTransform(sgVector(corner), inverse);
        viewLeft = std::min(viewLeft, double(v.X));
        viewRight = std::max(viewRight, double(v.X));
    }
    const double reach = 2.0 * Canvas->Font()->Size() + 2;
    viewLeft -= reach;
    viewRight += reach;

    const double boxWidth = double(FLocal.Right) - FLocal.Left;
    const auto lineLeft = [&](Line& L) {
        if (Align == sgTextAlignNear)
            return double(FLocal.Left);
        MeasureUntil(Canvas, L, std::numeric_limits<double>::infinity());
        return FLocal.Left + (boxWidth - L.X.back()) / 2;
    };
    const char16_t* units = FText.c_str();
    const auto text = [&](int From, int To) {
        return UnicodeString(std::u16string_view(units + From, size_t(To - From)));
    };
    // The visible pieces of a long line: their text, and their left in the box.
    const auto piece = [&](Line& L, int& From, int& To) {
        int first = 0, last = 0;
        if (Align == sgTextAlignFar) {
            const double left =
                OverlappingFromEnd(Canvas, L, FLocal.Right, viewLeft, viewRight, first, last);
            From = L.Cuts[size_t(first)];
            To = L.Cuts[size_t(last)];
            return float(left);
        }
        const double x0 = lineLeft(L);
        Overlapping(Canvas, L, x0, viewLeft, viewRight, first, last);
        From = L.Cuts[size_t(first)];
        To = L.Cuts[size_t(last)];
        return float(x0 + L.X[size_t(first)]);
    };
    if (FLines.size() == 1) {
        // One line is drawn from its first visible piece, placed where the whole line has it.
        int from = 0, to = 0;
        const float left = piece(FLines.front(), from, to);
        Out.push_back({text(from, to),
                       {left, FLocal.Top, left + 1, FLocal.Bottom},
                       sgTextAlignNear,
                       VertAlign});
        return true;
    }
    if (Align != sgTextAlignCenter) {
        // Several lines keep one block, so that they keep their spacing: lines aligned to the
        // near side lose what lies past the view, those aligned to the far side what lies
        // before it.
        std::u16string out;
        for (size_t i = 0; i < FLines.size(); ++i) {
            Line& line = FLines[i];
            int from = line.Start, to = line.End;
            if (line.Long()) {
                int pieceFrom = 0, pieceTo = 0;
                piece(line, pieceFrom, pieceTo);
                if (Align == sgTextAlignNear)
                    to = pieceTo;
                else
                    from = pieceFrom;
            }
            out.append(units + from, size_t(to - from));
            const int next = i + 1 < FLines.size() ? FLines[i + 1].Start : FText.Length();
            out.append(units + line.End, size_t(std::max(0, next - line.End)));
        }
        Out.push_back({UnicodeString(out), FLocal, Align, VertAlign});
        return true;
    }
    // Centred lines each need a place of their own: every line is a part, stacked by the heights
    // of the lines as a block stacks them (an empty line is as high as a space).
    float height = 0;
    for (Line& line : FLines) {
        int from = line.Start, to = line.End;
        float left = FLocal.Left, right = FLocal.Right;
        TsgTextAlign align = sgTextAlignCenter;
        if (line.Long()) {
            left = right = piece(line, from, to);
            align = sgTextAlignNear;
        }
        UnicodeString shown = text(from, to);
        TsgRect r{0, 0, 0, 0};
        Canvas->MeasureText(r, r, shown.IsEmpty() ? UnicodeString(u" ") : shown, false,
                            sgTextAlignNear, sgTextAlignNear);
        const float lineHeight = r.Bottom - r.Top;
        Out.push_back(
            {std::move(shown), {left, height, right, height + lineHeight}, align, sgTextAlignNear});
        height += lineHeight;
    }
    const float room = FLocal.Bottom - FLocal.Top - height;
    const float top = FLocal.Top + (VertAlign == sgTextAlignCenter ? room / 2
                                    : VertAlign == sgTextAlignFar  ? room
                                                                   : 0);
    for (Part& part : Out) {
        part.Rect.Top += top;
        part.Rect.Bottom += top;
    }
    return true;
}
