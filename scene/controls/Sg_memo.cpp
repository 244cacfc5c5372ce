// The memo's text, its display-line table and the layout that keeps them in step.
#include "scene/controls/Sg_memo.h"

#include "scene/controls/Sg_codepoints.h"

#include "scene/controls/Sg_controls_text.h"
#include "scene/core/Sg_classes_widestringlist.h"
#include "scene/core/Sg_scene_resourceobjects.h"

#include "platform/rtl/Conversions.h"
#include "platform/ui/CursorIdents.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <functional>

DBI_PUBLISH(TsgMemo) {
    using M = TsgMemo;
    p.String("Text", &M::Text, &M::SetText);
    p.Object("Font", &M::Font, &M::SetFont);
    p.Enumeration("TextAlign", &M::TextAlign, &M::SetTextAlign, SgTextAlignNames(),
                  sgTextAlignNear);
    p.Boolean("WordWrap", &M::WordWrap, &M::SetWordWrap, std::nullopt);
    p.Boolean("ReadOnly", &M::ReadOnly, &M::SetReadOnly, false);
    p.Integer("MaxLength", &M::MaxLength, &M::SetMaxLength, 0);
    p.Enumeration("CharCase", &M::CharCase, &M::SetCharCase,
                  {"ecNormal", "ecUpperCase", "ecLowerCase"}, ecNormal);
    p.Boolean("AutoSelect", &M::AutoSelect, &M::SetAutoSelect, true);
    p.Boolean("HideSelection", &M::HideSelection, &M::SetHideSelection, true);
    p.Integer("Cursor", &M::Cursor, &M::SetCursor, crIBeam).IdentMap(CursorIdents());
    p.Boolean("CanFocused", &M::CanFocused, &M::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &M::DisableFocusEffect, &M::SetDisableFocusEffect, false);
    p.Integer("TabOrder", &M::TabOrder, &M::SetTabOrder, -1);
    p.Event("OnChange", &M::OnChange);
    p.Event("OnChangeTracking", &M::OnChangeTracking);
}

DBI_PUBLISH(TsgHudMemo) {}

namespace {

bool IsBreak(char16_t C) {
    return C == u'\r' || C == u'\n';
}

// Paragraphs up to this length are measured whole first: most fit and need no wrapping.
constexpr int kWholeMeasure = 2000;

UnicodeString Cased(const UnicodeString& S, TEditCharCase Case) {
    if (Case == ecUpperCase)
        return S.UpperCase();
    if (Case == ecLowerCase)
        return S.LowerCase();
    return S;
}

} // namespace

// ---- TsgMemoLines ----

int TsgMemoLines::GetCount() {
    return FMemo->GetLineCount();
}

UnicodeString TsgMemoLines::Get(int Index) {
    return FMemo->GetLine(Index);
}

void TsgMemoLines::Insert(int Index, const UnicodeString& S) {
    FMemo->InsertLine(Index, S);
    FMemo->Change();
}

void TsgMemoLines::Delete(int Index) {
    FMemo->DeleteLine(Index);
    FMemo->Change();
}

void TsgMemoLines::Clear() {
    FMemo->ClearLines();
    FMemo->Change();
}

void TsgMemoLines::SetUpdateState(bool Updating) {
    TsgWideStrings::SetUpdateState(Updating);
    FMemo->SetUpdateState(Updating);
}

// ---- TsgMemo ----

TsgMemo::TsgMemo(TComponent* AOwner)
    : TsgScrollBox(AOwner), FFontFill(new TsgBrush(sgBrushSolid, 0xFF000000)), FFont(new TsgFont()),
      FUndo(new TEdtActionStack(this)), FLines(new TsgMemoLines(this)),
      FSelectionFill(new TsgBrush(sgBrushSolid, 0x802A8ADF)) {
    FFont->OnChanged = TNotifyEvent::Bind<&TsgMemo::FontNotice>(this);
    CreatePopupMenu();
    SetCanFocused(true);
    SetCursor(crIBeam);
    SetAutoCapture(true);
    SetWidth(100);
}

TsgMemo::~TsgMemo() {
    BeforeDestruction();
    FPopupMenu.reset();
    delete FUndo;
    delete FLines;
    delete FUnwrapLines;
    delete FFontFill;
    delete FFont;
    delete FSelectionFill;
}

void TsgMemo::SetText(const UnicodeString& Value) {
    if (!ValidText(Value) || Value == FText)
        return;
    if (FCharCase == ecNormal) {
        // Copied once, into room for typing: the first key in a long text then moves the text
        // after it, instead of copying all of it into a larger block.
        std::u16string& text = FText.str();
        text.clear();
        text.reserve(Value.str().size() + Value.str().size() / 16);
        text.append(Value.str());
    } else {
        FText = Cased(Value, FCharCase);
    }
    if (FLinesFollowText) {
        UpdateLines();
        // The caret and the selection stay inside the new lines.
        const int last = std::max(GetLineCount() - 1, 0);
        if (FCaret.Line > last)
            FCaret = {last, 0};
        if (FSelStart.Line > last || FSelEnd.Line > last)
            FSelected = false;
        if (!FLinesUpdateHeld)
            Realign();
    }
    if (!Loading() && OnChangeTracking)
        OnChangeTracking(this);
    FNeedChange = true;
    Repaint();
}

void TsgMemo::StoreEditedText() {
    if (FCharCase != ecNormal) {
        UnicodeString cased = Cased(FText, FCharCase);
        if (cased != FText) {
            FText = cased;
            UpdateLines();
        }
    }
    if (!Loading() && OnChangeTracking)
        OnChangeTracking(this);
    FNeedChange = true;
    Repaint();
}

// The pending flag stays set until the focus comes back: while the memo keeps the focus, pastes
// and edits through Lines commit one after another, and each must reach OnChange and the bound
// controls. The text box commits only on Enter and on leaving, so it clears the flag to tell
// each commit once.
void TsgMemo::Change() {
    if (!FNeedChange)
        return;
    if (HasBindingObjects())
        ToBindingObjects();
    if (OnChange)
        OnChange(this);
}

void TsgMemo::SetWordWrap(bool Value) {
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    Relayout();
}

void TsgMemo::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
}

void TsgMemo::SetHideSelection(bool Value) {
    if (Value == FHideSelection)
        return;
    FHideSelection = Value;
    Repaint();
}

void TsgMemo::SetTextAlignment(int Value) {
    if (Value == FTextAlignment)
        return;
    FTextAlignment = Value;
    Repaint();
}

void TsgMemo::FontChanged() {
    if (Loading())
        return;
    Relayout();
}

// A full layout that keeps the caret and the selection at their places in the text.
void TsgMemo::Relayout() {
    StorePositions();
    UpdateLines();
    RestorePositions();
    if (!FLinesUpdateHeld)
        Realign();
    UpdateCaretPosition(false);
    Repaint();
}

void TsgMemo::SetUpdateState(bool Updating) {
    FLinesUpdateHeld = Updating;
    if (!Updating)
        Realign();
}

TsgWideStringList* TsgMemo::GetUnwrapLines() {
    if (!FUnwrapLines)
        FUnwrapLines = new TsgWideStringList();
    FUnwrapLines->SetTextStr(FText);
    return FUnwrapLines;
}

void TsgMemo::StorePositions() {
    FSavedCaret = PosToTextPos(FCaret);
    if (FSelected) {
        FSavedSelStart = PosToTextPos(FSelStart);
        FSavedSelEnd = PosToTextPos(FSelEnd);
    }
}

void TsgMemo::RestorePositions() {
    if (FSavedCaret >= 0) {
        FCaret = TextPosToPos(FSavedCaret);
        FSavedCaret = -1;
    }
    if (FSelected && FSavedSelStart >= 0) {
        FSelStart = TextPosToPos(FSavedSelStart);
        FSelEnd = TextPosToPos(FSavedSelEnd);
        FSavedSelStart = -1;
        FSavedSelEnd = -1;
    }
}

// ---- Lines and positions ----

int TsgMemo::GetLineCount() const {
    return FText.IsEmpty() ? 0 : static_cast<int>(FLinesBegs.size());
}

void TsgMemo::GetLineBounds(int I, int& Begin, int& Length) const {
    const int count = static_cast<int>(FLinesBegs.size());
    if (count == 0) {
        Begin = 1;
        Length = 0;
        return;
    }
    if (I < 0 || I >= count) {
        Begin = 0;
        Length = 0;
        return;
    }
    Begin = LineStart(I);
    Length = (I + 1 < count ? LineStart(I + 1) : FText.Length() + 1) - Begin;
}

UnicodeString TsgMemo::GetLineInternal(int I) const {
    int begin = 0;
    int length = 0;
    GetLineBounds(I, begin, length);
    return length > 0 ? FText.SubString(begin, length) : UnicodeString();
}

void TsgMemo::GetShownBounds(int I, int& Begin, int& Length) const {
    GetLineBounds(I, Begin, Length);
    if (Length <= 0)
        return;
    const std::u16string& s = FText.str();
    if (s[size_t(Begin + Length - 2)] == u'\n')
        --Length;
    if (Length > 0 && s[size_t(Begin + Length - 2)] == u'\r')
        --Length;
}

UnicodeString TsgMemo::GetLine(int I) const {
    int begin = 0;
    int length = 0;
    GetShownBounds(I, begin, length);
    return length > 0 ? FText.SubString(begin, length) : UnicodeString();
}

int TsgMemo::PosToTextPos(TCaretPosition P) const {
    const int count = GetLineCount();
    if (count == 0)
        return 0;
    const int line = std::clamp(P.Line, 0, count - 1);
    int begin = 0;
    int length = 0;
    GetLineBounds(line, begin, length);
    return begin + std::clamp(P.Pos, 0, length) - 1;
}

TCaretPosition TsgMemo::TextPosToPos(int Offset) const {
    const int count = GetLineCount();
    if (count == 0)
        return {0, 0};
    // The last line whose start is at or before Offset + 1.
    auto it = std::upper_bound(FLinesBegs.begin(), FLinesBegs.end(), Offset + 1);
    const int line = std::max(static_cast<int>(it - FLinesBegs.begin()) - 1, 0);
    return {line, Offset - LineStart(line) + 1};
}

TCaretPosition TsgMemo::GetLineRealEnd(TCaretPosition P) const {
    const int count = GetLineCount();
    if (count == 0)
        return {0, 0};
    int line = std::clamp(P.Line, 0, count - 1);
    const std::u16string& s = FText.str();
    while (line + 1 < count && !IsBreak(s[size_t(LineStart(line + 1) - 2)]))
        ++line;
    return {line, LineStart(line) + GetLine(line).Length() - 1};
}

// Offsets make the steps simple: a step never ends between the CR and the LF of one break, nor
// between the two units of one character.
TCaretPosition TsgMemo::GetPositionShift(TCaretPosition P, int Delta) const {
    const std::u16string& s = FText.str();
    const int n = static_cast<int>(s.size());
    int offset = PosToTextPos(P);
    auto insidePair = [&](int o) {
        return o > 0 && o < n &&
               ((s[size_t(o)] == u'\n' && s[size_t(o - 1)] == u'\r') ||
                sgUnitsBefore(s, o + 1) == 2);
    };
    if (Delta >= 14) {
        offset = std::min(offset + Delta, n);
        if (insidePair(offset))
            ++offset;
        return TextPosToPos(offset);
    }
    for (int steps = Delta; steps < 0 && offset > 0; ++steps) {
        --offset;
        if (insidePair(offset))
            --offset;
    }
    for (int steps = Delta; steps > 0 && offset < n; --steps) {
        ++offset;
        if (insidePair(offset)) {
            ++offset;
            --steps;
        }
    }
    return TextPosToPos(offset);
}

TCaretPosition TsgMemo::GetNextWordBeging(TCaretPosition P) const {
    const UnicodeString line = GetLine(P.Line);
    const std::u16string& s = line.str();
    const int n = static_cast<int>(s.size());
    int i = std::max(P.Pos, 0);
    if (i >= n)
        return P.Line + 1 < GetLineCount() ? TCaretPosition{P.Line + 1, 0} : P;
    while (i < n && s[size_t(i)] != u' ')
        ++i;
    while (i < n && s[size_t(i)] == u' ')
        ++i;
    return {P.Line, i};
}

TCaretPosition TsgMemo::GetPrivWordBeging(TCaretPosition P) const {
    if (P.Pos <= 0)
        return P.Line > 0 ? TCaretPosition{P.Line - 1, GetLine(P.Line - 1).Length()} : P;
    const UnicodeString line = GetLine(P.Line);
    const std::u16string& s = line.str();
    int i = std::min(P.Pos, static_cast<int>(s.size()));
    while (i > 0 && s[size_t(i - 1)] == u' ')
        --i;
    while (i > 0 && s[size_t(i - 1)] != u' ')
        --i;
    return {P.Line, i};
}

// ---- Layout ----

void TsgMemo::UpdateLines() {
    FPieceWidths.Clear();
    FWidestLine = 0;
    FLinesBegs.clear();
    FLineWidths.clear();
    if (FText.IsEmpty())
        return;
    FLinesBegs.push_back(1);
    if (!FWordWrap) {
        // Unwrapped lines need no measure to be found: each is measured when it is first shown
        // or asked for, and the one with the most characters stands for the widest until then.
        const std::u16string& s = FText.str();
        const int n = static_cast<int>(s.size());
        int longest = -1;
        for (int j = 0; j < n; ++j) {
            if (!IsBreak(s[size_t(j)]))
                continue;
            const int length = j + 1 - FLinesBegs.back();
            if (length > longest) {
                longest = length;
                FWidestLine = static_cast<int>(FLinesBegs.size()) - 1;
            }
            if (s[size_t(j)] == u'\r' && j + 1 < n && s[size_t(j + 1)] == u'\n')
                ++j;
            FLinesBegs.push_back(j + 2);
        }
        if (n + 1 - FLinesBegs.back() > longest)
            FWidestLine = static_cast<int>(FLinesBegs.size()) - 1;
        FLineWidths.assign(FLinesBegs.size(), -1);
        return;
    }
    bool measured = false;
    bool stopped = false;
    FWidestLine = LayOutRange(1, -1, FLinesBegs, measured, stopped, &FLineWidths);
    if (FLineWidths.size() != FLinesBegs.size())
        FLineWidths.clear();
}

int TsgMemo::LayOutRange(int Begin, int ParagraphEnd, TLinesBegs& Out, bool& Measured,
                         bool& Stopped, std::vector<float>* Widths) {
    const std::u16string& s = FText.str();
    const int n = static_cast<int>(s.size());
    const size_t base = Out.size();
    TsgCanvas* canvas = Canvas();
    const TsgRect content = ContentRect();
    const float avail = content.Right - content.Left;
    if (FWordWrap)
        FWrapWidth = avail;
    float widest = -1;
    int widestAt = 0;
    Measured = canvas != nullptr;
    Stopped = false;
    int start = Begin - 1;
    while (true) {
        int j = start;
        while (j < n && !IsBreak(s[size_t(j)]))
            ++j;
        if (canvas && FWordWrap) {
            // A short paragraph that fits is taken whole; any other is cut token by token,
            // never measured whole. The widest line matters only without wrapping.
            if (j - start > kWholeMeasure ||
                RawTextWidth(s.substr(size_t(start), size_t(j - start))) > avail)
                WrapFrom(start, j, avail, [&](int Start) {
                    Out.push_back(Start);
                    return true;
                });
        } else if (canvas) {
            const TPieceWidths* pieces = FPieceWidths.Find(start + 1, j - start);
            const float w = pieces ? pieces->Ends.back()
                                   : RawTextWidth(s.substr(size_t(start), size_t(j - start)));
            if (Widths)
                Widths->push_back(w);
            if (w > widest) {
                widest = w;
                widestAt = static_cast<int>(Out.size() - base);
            }
        }
        if (j >= n)
            return widestAt;
        const int breakLength =
            s[size_t(j)] == u'\r' && j + 1 < n && s[size_t(j + 1)] == u'\n' ? 2 : 1;
        Out.push_back(j + breakLength + 1);
        if (ParagraphEnd >= 0 && j + breakLength - 1 >= ParagraphEnd) {
            Stopped = true;
            return widestAt;
        }
        start = j + breakLength;
    }
}

// Tokens end at a run of blanks, commas and hyphens, which stay with the token before them. A
// line is cut before the first token that does not fit; a token wider than the viewport stands
// alone on its line. Begin must be the start of a display line: tokens found from there are
// those found from the paragraph's start, so the wrap from a line on depends on nothing before.
void TsgMemo::WrapFrom(int Begin, int End, float Avail, const std::function<bool(int)>& Emit) {
    auto separator = [](char16_t c) { return c == u' ' || c == u',' || c == u'-'; };
    const std::u16string& P = FText.str();
    int line = Begin;
    int s = Begin;
    while (s < End) {
        int r = s;
        while (r < End && !separator(P[size_t(r)]))
            ++r;
        while (r < End && separator(P[size_t(r)]))
            ++r;
        if (s > line && RawTextWidth(P.substr(size_t(line), size_t(r - line))) > Avail) {
            line = s;
            if (!Emit(s + 1))
                return;
        }
        s = r;
    }
}

// With WordWrap, an edit that adds, removes and splits no line break changes the display lines
// of one paragraph only, from the line before the edited one (its last word may now fit there)
// until a line starts again at the text an old line started at. A is the edit's 0-based offset,
// NewEnd the offset just past the inserted text, Delta the change of length. False when the
// edit is not of that kind and the paragraphs must be laid out as a whole.
bool TsgMemo::RewrapEdited(int A, int NewEnd, int Delta) {
    const std::u16string& s = FText.str();
    const int n = static_cast<int>(s.size());
    const TsgRect content = ContentRect();
    const float avail = content.Right - content.Left;
    if (!FWordWrap || !Canvas() || FLinesBegs.empty() || n == 0 || avail != FWrapWidth ||
        FCharCase != ecNormal)
        return false;
    for (int i = A; i < NewEnd; ++i)
        if (IsBreak(s[size_t(i)]))
            return false;
    // A CR and an LF that meet or part around the edit change the paragraphs.
    if (A > 0 && s[size_t(A - 1)] == u'\r' && NewEnd < n && s[size_t(NewEnd)] == u'\n')
        return false;
    // The edited line: the last whose start is at or before the edit.
    const auto after = std::upper_bound(FLinesBegs.begin(), FLinesBegs.end(), A + 1);
    const int edited = std::max(static_cast<int>(after - FLinesBegs.begin()) - 1, 0);
    const int from = edited > 0 && !IsBreak(s[size_t(LineStart(edited) - 2)]) ? edited - 1 : edited;
    int end = NewEnd;
    while (end < n && !IsBreak(s[size_t(end)]))
        ++end;
    // The old lines after `from` that belong to this paragraph: their starts, in the old text,
    // are at most the paragraph's end there.
    const int oldParagraphEnd = end - Delta + 1;
    const auto firstOld = FLinesBegs.begin() + from + 1;
    const auto pastOld = std::upper_bound(firstOld, FLinesBegs.end(), oldParagraphEnd);
    TLinesBegs fresh;
    auto resumed = pastOld;
    WrapFrom(LineStart(from) - 1, end, avail, [&](int Start) {
        if (Start - 1 >= NewEnd) {
            const auto old = std::lower_bound(firstOld, pastOld, Start - Delta);
            if (old != pastOld && *old == Start - Delta) {
                resumed = old;
                return false;
            }
        }
        fresh.push_back(Start);
        return true;
    });
    ReplaceLineStarts(from + 1, static_cast<int>(resumed - FLinesBegs.begin()), fresh, Delta);
    FWidestLine = 0;
    FLineWidths.clear();
    return true;
}

int TsgMemo::ReplaceLineStarts(int First, int Past, const TLinesBegs& Fresh, int Delta) {
    const int count = static_cast<int>(FLinesBegs.size());
    const int d = static_cast<int>(Fresh.size()) - (Past - First);
    for (int k = Past; k < count; ++k)
        FLinesBegs[size_t(k)] += Delta;
    if (d > 0)
        FLinesBegs.insert(FLinesBegs.begin() + Past, size_t(d), 0);
    else if (d < 0)
        FLinesBegs.erase(FLinesBegs.begin() + Past + d, FLinesBegs.begin() + Past);
    std::copy(Fresh.begin(), Fresh.end(), FLinesBegs.begin() + First);
    return d;
}

float TsgMemo::OldWidestWidth() {
    return static_cast<float>(Round(GetLineWidth(FWidestLine)));
}

void TsgMemo::UpdateRngLinesBegs(int StartLine, int EndLine, int StartBegin, int EndPos, int Delta,
                                 float OldWidest) {
    if (FText.IsEmpty()) {
        FLinesBegs.clear();
        FLineWidths.clear();
        FWidestLine = 0;
        return;
    }
    if (FLinesBegs.empty()) {
        FLinesBegs.push_back(1);
        FLineWidths.clear();
        StartLine = EndLine = 0;
        StartBegin = 1;
    }
    const int oldCount = static_cast<int>(FLinesBegs.size());
    const bool widthsKept = !FWordWrap && FLineWidths.size() == FLinesBegs.size();
    TLinesBegs local;
    bool measured = false;
    bool stopped = false;
    const int widestAt = LayOutRange(StartBegin, EndPos, local, measured, stopped);
    // The layout stops after a line break exactly when the old paragraph was followed by one;
    // anything else means the table no longer matched the text, and it is built anew.
    const int from = StartLine + 1;
    int to = EndLine + 1 + (stopped ? 1 : 0);
    if ((stopped && EndLine + 1 >= oldCount) || (!stopped && EndLine + 1 < oldCount) ||
        to > oldCount) {
        UpdateLines();
        return;
    }
    const int d = ReplaceLineStarts(from, to, local, Delta);
    // The widths of the lines laid out again are measured anew when asked for; the others stay.
    if (widthsKept) {
        if (d > 0)
            FLineWidths.insert(FLineWidths.begin() + to, size_t(d), -1);
        else if (d < 0)
            FLineWidths.erase(FLineWidths.begin() + to + d, FLineWidths.begin() + to);
        std::fill(FLineWidths.begin() + StartLine, FLineWidths.begin() + from + local.size(), -1);
    } else {
        FLineWidths.clear();
    }

    if (!measured || FWordWrap) {
        FWidestLine = 0;
        return;
    }
    const int candidate = StartLine + widestAt;
    if (FWidestLine > EndLine)
        FWidestLine += d;
    if (FWidestLine >= GetLineCount())
        FWidestLine = GetWidestLine();
    else if (GetLineWidth(candidate) >= OldWidest)
        FWidestLine = candidate;
    else if (FWidestLine >= StartLine && FWidestLine <= EndLine + d)
        FWidestLine = GetWidestLine();
}

// ---- Measuring ----

float TsgMemo::GetLineHeight() const {
    return static_cast<float>(Round(FFont->Size() * 1.25));
}

TsgRect TsgMemo::ContentRect() {
    if (auto* content = dynamic_cast<TsgVisualObject*>(FindResource(u"content")))
        return content->GetParentedRect();
    return GetLocalRect();
}

float TsgMemo::GetPageSize() {
    const TsgRect r = ContentRect();
    const float lh = GetLineHeight();
    return lh > 0 ? (r.Bottom - r.Top) / lh : 0;
}

// A long text is measured in pieces and their widths added (Sg_memo_pieces.h says why).
float TsgMemo::RawTextWidth(const std::u16string& S) {
    TsgCanvas* canvas = Canvas();
    if (!canvas || S.empty())
        return 0;
    TsgRect area = ContentRect();
    area.Right = 10000;
    canvas->Font()->Assign(FFont);
    float total = 0;
    for (size_t at = 0; at < S.size();) {
        const size_t length = MemoPieceLength(S, at);
        TsgRect r = area;
        canvas->MeasureText(r, r, UnicodeString(S.substr(at, length)), false, FTextAlign,
                            sgTextAlignCenter);
        total += r.Right - r.Left;
        at += length;
    }
    return total;
}

const TsgMemo::TPieceWidths* TsgMemo::PieceWidths(int Line) {
    if (Line < 0 || Line >= GetLineCount() || !Canvas())
        return nullptr;
    int begin = 0;
    int length = 0;
    GetShownBounds(Line, begin, length);
    if (size_t(length) <= kMemoPiece)
        return nullptr;
    if (const TPieceWidths* known = FPieceWidths.Find(begin, length))
        return known;
    return FPieceWidths.Add(begin, FText.str().substr(size_t(begin - 1), size_t(length)),
                            PieceMeasure());
}

TsgMemoPieceCache::TMeasure TsgMemo::PieceMeasure() {
    return [this](const std::u16string& S) { return RawTextWidth(S); };
}

void TsgMemo::EditPieceWidths(int A, int B, const std::u16string& Fragment) {
    // A cased memo cases the whole text again after the edit.
    if (FCharCase != ecNormal) {
        FPieceWidths.Clear();
        return;
    }
    FPieceWidths.Edit(FText.str(), A, B, Fragment, PieceMeasure());
}

float TsgMemo::PrefixWidth(int Line, int Pos) {
    if (Pos <= 0)
        return 0;
    const TPieceWidths* p = PieceWidths(Line);
    if (!p)
        return TextWidth(GetLine(Line).SubString(1, Pos));
    Pos = std::min(Pos, p->Length);
    const size_t k =
        size_t(std::upper_bound(p->Stops.begin(), p->Stops.end(), Pos) - p->Stops.begin());
    const float base = k > 0 ? p->Ends[k - 1] : 0;
    const int from = k > 0 ? p->Stops[k - 1] : 0;
    if (Pos == from)
        return base;
    return base + RawTextWidth(FText.str().substr(size_t(p->Begin - 1 + from), size_t(Pos - from)));
}

float TsgMemo::TextWidth(const UnicodeString& S) {
    return RawTextWidth(S.str());
}

float TsgMemo::GetLineWidth(int I) {
    if (I < 0 || I >= GetLineCount())
        return 0;
    if (const TPieceWidths* pieces = PieceWidths(I))
        return pieces->Ends.back();
    if (FLineWidths.size() != FLinesBegs.size() || FWordWrap || !Canvas())
        return TextWidth(GetLine(I));
    float& width = FLineWidths[size_t(I)];
    if (width < 0)
        width = TextWidth(GetLine(I));
    return width;
}

int TsgMemo::GetWidestLine() {
    const int count = GetLineCount();
    if (count == 0)
        return -1;
    int best = 0;
    float widest = -1;
    // Of the lines not measured yet, only the one with the most characters is: the others are
    // measured as they are shown.
    const bool lazy = FLineWidths.size() == FLinesBegs.size() && !FWordWrap && Canvas();
    int longest = -1;
    int longestLength = -1;
    for (int i = 0; i < count; ++i) {
        if (lazy && FLineWidths[size_t(i)] < 0) {
            int begin = 0;
            int length = 0;
            GetShownBounds(i, begin, length);
            if (length > longestLength) {
                longestLength = length;
                longest = i;
            }
            continue;
        }
        const float w = GetLineWidth(i);
        if (w > widest) {
            widest = w;
            best = i;
        }
    }
    if (longest >= 0 && GetLineWidth(longest) > widest)
        best = longest;
    return best;
}

// ---- Style ----

void TsgMemo::ApplyStyle() {
    TsgScrollBox::ApplyStyle();
    if (auto* content = dynamic_cast<TsgVisualObject*>(FindResource(u"content"))) {
        FContentPart = content;
        content->EditEvents().OnPaint = TOnPaintEvent::Bind<&TsgMemo::DoContentPaint>(this);
    }
    if (auto* selection = dynamic_cast<TsgBrushObject*>(FindResource(u"selection")))
        FSelectionFill->Assign(selection->Brush());
    if (auto* foreground = dynamic_cast<TsgBrushObject*>(FindResource(u"foreground")))
        FFontFill->Assign(foreground->Brush());
    // The viewport is known now: lay out for it.
    Relayout();
}

void TsgMemo::FreeStyle() {
    TsgScrollBox::FreeStyle();
    FContentPart = nullptr;
}

bool TsgMemo::CanAutoSize(float&, float& NewHeight) {
    NewHeight = static_cast<float>(Round(GetLineHeight() + 2 * ContentRect().Top));
    return true;
}
