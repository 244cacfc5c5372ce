/*
 * Measures long lines in pieces of at most kMemoPiece units, using a width function supplied by
 * the caller, and keeps each line's piece ends with the widths summed up to them. Add measures a
 * whole line, and Find looks one up by its begin and length. Edit runs before the text changes: it
 * shifts lines that follow the edit, measures again only the pieces an edit inside a line touches,
 * and drops any line it cannot keep in step. Add and Edit rebuild the vector that the returned
 * pointers point into.
 */
#include "scene/controls/Sg_memo_pieces.h"

#include <algorithm>

namespace {

bool BreaksLine(char16_t C) {
    return C == u'\r' || C == u'\n';
}

} // namespace

size_t MemoPieceLength(const std::u16string& S, size_t At) {
    size_t length = std::min(kMemoPiece, S.size() - At);
    // A piece that would end on a high surrogate while the text goes on is cut one short. For 5000
    // units with a high surrogate at 4095, the piece from 0 is 4095 long.
    if (At + length < S.size() && S[At + length - 1] >= 0xD800 && S[At + length - 1] < 0xDC00)
        --length;
    return length;
}

const TsgMemoPieceWidths* TsgMemoPieceCache::Find(int Begin, int Length) const {
    for (const TsgMemoPieceWidths& p : FLines)
        if (p.Begin == Begin && p.Length == Length)
            return &p;
    return nullptr;
}

const TsgMemoPieceWidths* TsgMemoPieceCache::Add(int Begin, const std::u16string& Line,
                                                 const TMeasure& Measure) {
    // A full cache is emptied completely, not just by its oldest entry.
    if (FLines.size() >= kCapacity)
        FLines.clear();
    TsgMemoPieceWidths p;
    p.Begin = Begin;
    p.Length = static_cast<int>(Line.size());
    float total = 0;
    // For a 9000-unit line, Stops become 4096, 8192, 9000, and Ends hold the running width up to
    // each of them.
    for (size_t at = 0; at < Line.size();) {
        const size_t piece = MemoPieceLength(Line, at);
        total += Measure(Line.substr(at, piece));
        at += piece;
        p.Stops.push_back(static_cast<int>(at));
        p.Ends.push_back(total);
    }
    FLines.push_back(std::move(p));
    return &FLines.back();
}

void TsgMemoPieceCache::Edit(const std::u16string& Text, int A, int B,
                             const std::u16string& Fragment, const TMeasure& Measure) {
    const int delta = static_cast<int>(Fragment.size()) - (B - A);
    const bool breaks = std::any_of(Fragment.begin(), Fragment.end(), BreaksLine);
    std::vector<TsgMemoPieceWidths> kept;
    for (TsgMemoPieceWidths& p : FLines) {
        // Begin is 1-based, so begin is the line's 0-based start and end its 0-based end.
        const int begin = p.Begin - 1;
        const int end = begin + p.Length;
        // Lines wholly after the edit shift by delta, and lines wholly before it stay as they are.
        if (B < begin) {
            p.Begin += delta;
            kept.push_back(std::move(p));
            continue;
        }
        if (A > end) {
            kept.push_back(std::move(p));
            continue;
        }
        // An edit across the line's ends or one that breaks it changes which line it is.
        if (A < begin || B > end || breaks ||
            (A == begin && begin > 0 && !BreaksLine(Text[size_t(begin - 1)])))
            continue;
        const int count = static_cast<int>(p.Stops.size());
        const int relA = A - begin;
        const int relB = B - begin;
        // k1 is the piece that holds A, and k2 is the piece where B falls, never before k1. With
        // stops 4096, 8192, 9000 and an edit from 5000 to 5002, both are 1. The rebuilt text then
        // runs from 4096 to 8192 with the fragment in place of units 5000 to 5001.
        const int k1 =
            std::min(static_cast<int>(std::upper_bound(p.Stops.begin(), p.Stops.end(), relA) -
                                      p.Stops.begin()),
                     count - 1);
        const int k2 = std::max(
            std::min(static_cast<int>(std::lower_bound(p.Stops.begin(), p.Stops.end(), relB) -
                                      p.Stops.begin()),
                     count - 1),
            k1);
        const int from = k1 > 0 ? p.Stops[size_t(k1 - 1)] : 0;
        const int to = p.Stops[size_t(k2)];
        const std::u16string piece = Text.substr(size_t(begin + from), size_t(relA - from)) +
                                     Fragment +
                                     Text.substr(size_t(begin + relB), size_t(to - relB));
        // A line also drops when the rebuilt text exceeds two pieces, so a piece never grows past
        // twice kMemoPiece.
        if (piece.empty() || piece.size() > 2 * kMemoPiece || p.Length + delta <= int(kMemoPiece))
            continue;
        const float before = k1 > 0 ? p.Ends[size_t(k1 - 1)] : 0;
        const float change = Measure(piece) - (p.Ends[size_t(k2)] - before);
        // The touched pieces merge into the one at k2; its stop and width, and those after it,
        // shift by delta and the width change.
        p.Stops.erase(p.Stops.begin() + k1, p.Stops.begin() + k2);
        p.Ends.erase(p.Ends.begin() + k1, p.Ends.begin() + k2);
        for (size_t j = size_t(k1); j < p.Stops.size(); ++j) {
            p.Stops[j] += delta;
            p.Ends[j] += change;
        }
        p.Length += delta;
        kept.push_back(std::move(p));
    }
    // Lines not kept are dropped here.
    FLines = std::move(kept);
}
