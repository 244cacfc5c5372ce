// The widths of a memo's long lines, measured in pieces: the drawing layer counts widths in
// units that overflow some millions of pixels out, and shaping a huge text at once costs far
// more than its pieces, so a long line is measured piece by piece and the widths are added. The
// cache keeps, for the long lines measured so far, where each piece ends and the width up to
// there, and follows the memo's edits so that typing in a long line measures one piece again.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The length of the pieces a long text is measured in, in characters.
inline constexpr size_t kMemoPiece = 4096;

// The length of the piece of S that starts at At: kMemoPiece at most, never cut inside a
// surrogate pair.
size_t MemoPieceLength(const std::u16string& S, size_t At);

// Where the pieces of one long line end (characters from the line's start) and the summed
// widths up to each end.
struct TsgMemoPieceWidths {
    int Begin = 0; // 1-based index in the text of the line's first character
    int Length = 0;
    std::vector<int> Stops;
    std::vector<float> Ends;
};

class TsgMemoPieceCache {
public:
    // Long lines kept at most: a view shows few of them at once, so a full cache is emptied
    // before the next one is added.
    static constexpr size_t kCapacity = 16;
    // The width of a piece, as the memo measures text.
    using TMeasure = std::function<float(const std::u16string&)>;

    // A pointer returned by Find or Add stays valid until the next Add, Edit or Clear, whichever
    // comes first: hold it only while using it, never across an edit.
    const TsgMemoPieceWidths* Find(int Begin, int Length) const;
    // Measures Line (the text's characters from the 1-based Begin) piece by piece and keeps it.
    const TsgMemoPieceWidths* Add(int Begin, const std::u16string& Line, const TMeasure& Measure);
    // Keeps the lines in step with the replacement of the 0-based range [A, B) of Text by
    // Fragment, measuring only the pieces it touches; called before the text changes. A line
    // the edit joins, breaks or leaves short is dropped.
    void Edit(const std::u16string& Text, int A, int B, const std::u16string& Fragment,
              const TMeasure& Measure);
    void Clear() { FLines.clear(); }

private:
    std::vector<TsgMemoPieceWidths> FLines;
};
