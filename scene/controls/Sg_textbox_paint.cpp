// Measuring, scrolling, the caret and painting of the text box.
#include "scene/controls/Sg_textbox.h"

#include <algorithm>

#include <cmath>

TsgRect TsgTextBox::ContentRect() {
    if (auto* content = dynamic_cast<TsgVisualObject*>(FindResource(u"content")))
        return content->GetParentedRect();
    return GetLocalRect();
}

float TsgTextBox::TextWidth(const UnicodeString& S) {
    if (FPassword)
        return GetPasswordCharWidth() * static_cast<float>(S.Length());
    TsgCanvas* canvas = Canvas();
    if (!canvas || S.IsEmpty())
        return 0;
    TsgRect r = ContentRect();
    r.Right = 10000;
    canvas->Font()->Assign(FFont);
    canvas->MeasureText(r, r, S, false, sgTextAlignNear, sgTextAlignCenter);
    return r.Right - r.Left;
}

// Units from From (1-based) that cover the content and half a character beyond it: what a paint
// or a measure of the visible text needs, found in doubling steps, so that its cost follows what
// is visible and never the length of the whole text. A pair of halves is never parted.
int TsgTextBox::VisibleUnits(int From) {
    const int rest = FText.Length() - From + 1;
    const TsgRect content = ContentRect();
    const float enough = content.Right - content.Left + FFont->Size();
    int units = 64;
    while (units < rest && TextWidth(FText.SubString(From, units)) <= enough)
        units *= 2;
    if (units >= rest)
        return std::max(rest, 0);
    return units + (sgHighSurrogate(FText[From + units - 1]) ? 1 : 0);
}

// The width of the whole text where it decides a placement: exact when the text is shorter than
// the content, else the width of the part that already fills it.
float TsgTextBox::AlignedTextWidth() {
    if (FTextAlign == sgTextAlignNear)
        return 0;
    return TextWidth(FText.SubString(1, VisibleUnits(1)));
}

float TsgTextBox::VisibleWidth(int P) {
    const int units = P - FFirstVisibleChar + 1;
    return TextWidth(
        FText.SubString(FFirstVisibleChar, std::min(units, VisibleUnits(FFirstVisibleChar))));
}

// How far text narrower than the content moves right under the alignment.
float TsgTextBox::AlignOffset(float Total) {
    const TsgRect content = ContentRect();
    const float w = content.Right - content.Left;
    if (Total >= w)
        return 0;
    if (FTextAlign == sgTextAlignCenter)
        return (w - Total) / 2;
    if (FTextAlign == sgTextAlignFar)
        return w - Total;
    return 0;
}

float TsgTextBox::GetCharX(int P) {
    const TsgRect content = ContentRect();
    const int n = FText.Length();
    float total = 0;
    float x = content.Left;
    if (FPassword) {
        total = GetPasswordCharWidth() * static_cast<float>(n);
        if (P > 0)
            x +=
                GetPasswordCharWidth() * static_cast<float>(std::min(P, n) - FFirstVisibleChar + 1);
    } else {
        // An empty box places its caret where a lone "a" would start.
        total = n > 0 ? AlignedTextWidth() : TextWidth(UnicodeString(u"a"));
        if (P > 0 && P <= n)
            x = content.Left + VisibleWidth(P);
    }
    return x + AlignOffset(total);
}

int TsgTextBox::GetCoordinatePosition(float X) {
    const int n = FText.Length();
    int result = FFirstVisibleChar - 1;
    if (n == 0)
        return result;
    const TsgRect content = ContentRect();
    X -= AlignOffset(FPassword ? GetPasswordCharWidth() * static_cast<float>(n)
                               : AlignedTextWidth());
    if (FPassword) {
        result += static_cast<int>(std::trunc((X - content.Left) / GetPasswordCharWidth()));
        return std::clamp(result, 0, n);
    }
    X -= content.Left;
    // A point beyond the visible text lies on its last visible character.
    const int last = std::min(n, FFirstVisibleChar - 1 + VisibleUnits(FFirstVisibleChar));
    while (true) {
        const float a = VisibleWidth(result);
        if (a >= X || result >= last)
            return result;
        const float b = VisibleWidth(result + 1);
        if (a + (b - a) / 2 < X && b > X)
            return result + 1;
        if (b > X)
            return result;
        ++result;
    }
}

TsgRect TsgTextBox::GetSelRect() {
    TsgRect r = ContentRect();
    r.Left = GetCharX(SelStart());
    r.Right = GetCharX(SelStart() + SelLength()) + 1;
    return r;
}

// The input method composes at the caret, on the content's top edge.
TsgPoint TsgTextBox::CompositionOffset() {
    const TsgRect content = ContentRect();
    return {std::trunc(GetCharX(FCaretPosition)), std::trunc(content.Top)};
}

void TsgTextBox::UpdateFirstVisibleChar() {
    const TsgRect content = ContentRect();
    const float w = content.Right - content.Left;
    const int n = FText.Length();
    if (FCaretPosition + 1 <= FFirstVisibleChar) {
        FFirstVisibleChar = std::max(FCaretPosition, 1);
    } else if (FPassword) {
        const int cells = static_cast<int>(std::floor(w / GetPasswordCharWidth()));
        FFirstVisibleChar = std::max(FFirstVisibleChar, std::min(FCaretPosition + 1 - cells, n));
    } else {
        auto wider = [&](int from) {
            return TextWidth(FText.SubString(from, FCaretPosition - from + 1)) > w;
        };
        // The first character that lets the caret show is searched back from the caret in
        // doubling spans, then halved: only about a view's width of text is ever measured,
        // however long the text (the span from the first visible character only when short).
        int fits = FCaretPosition + 1;
        int over = 0;
        for (int span = 32; FFirstVisibleChar < n && over == 0; span *= 2) {
            const int from = FCaretPosition + 1 - span;
            if (from <= FFirstVisibleChar)
                over = wider(FFirstVisibleChar) ? FFirstVisibleChar : -1;
            else if (wider(from))
                over = from;
            else
                fits = from;
        }
        if (over > 0) {
            while (fits - over > 1) {
                const int middle = over + (fits - over) / 2;
                (wider(middle) ? over : fits) = middle;
            }
            FFirstVisibleChar = std::min(fits, n);
        }
    }
    Repaint();
}

void TsgTextBox::SetCaretPosition(int Value) {
    FCaretPosition = std::clamp(Value, 0, FText.Length());
    UpdateFirstVisibleChar();
    if (FSelLength == 0)
        FSelStart = Value;
    PlaceCaret();
}

void TsgTextBox::PlaceCaret() {
    Repaint();
    if (!IsFocused() || !FShowCaret)
        return;
    const TsgRect content = ContentRect();
    const float h = FFont->Size() * 1.25f;
    SetCaretSize({2, h});
    SetCaretPos({GetCharX(FCaretPosition) - 1, (content.Top + content.Bottom - h) / 2});
    SetCaretColor(FFontFill->SolidColor());
}

void TsgTextBox::DoContentPaint(TObject*, TsgCanvas* Canvas, const TsgRect& ARect) {
    if (FText.IsEmpty())
        return;
    const uint32_t state = Canvas->SaveCanvas();
    Canvas->IntersectClipRect(ARect);
    Canvas->Font()->Assign(FFont);
    Canvas->Fill()->Assign(FFontFill);
    const float opacity = AbsoluteOpacity();
    PaintSelection(Canvas, opacity);
    if (FPassword) {
        const float side = GetPasswordCharWidth() - 1;
        TsgRect cell{ARect.Left, (ARect.Bottom - ARect.Top - side) / 2, 0, 0};
        cell.Right = cell.Left + side;
        cell.Bottom = cell.Top + side;
        for (int i = FFirstVisibleChar; i <= FText.Length() && cell.Left < ARect.Right; ++i) {
            Canvas->FillEllipse(cell, opacity);
            cell.Left += side + 1;
            cell.Right += side + 1;
        }
    } else {
        TsgRect r = ARect;
        if (FTextAlign == sgTextAlignNear)
            r.Right += FFont->Size() / 2;
        Canvas->FillText(r, r, FText.SubString(FFirstVisibleChar, VisibleUnits(FFirstVisibleChar)),
                         false, opacity, FTextAlign, sgTextAlignCenter);
    }
    Canvas->RestoreCanvas(state);
}

// The selection goes under the text: the sheets' selection colours are opaque, and the text
// drawn over them must stay readable.
void TsgTextBox::PaintSelection(TsgCanvas* Canvas, float Opacity) {
    if (!IsFocused() || SelLength() == 0)
        return;
    Canvas->Fill()->Assign(FSelectionFill);
    const TsgRect content = ContentRect();
    TsgRect r = GetSelRect();
    r.Left -= content.Left;
    r.Right -= content.Left;
    r.Top -= content.Top;
    r.Bottom -= content.Top;
    Canvas->FillRect(r, 0, 0, TsgCorners(), Opacity);
    Canvas->Fill()->Assign(FFontFill);
}
