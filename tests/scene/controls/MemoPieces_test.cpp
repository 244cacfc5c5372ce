// The memo's cache of long lines' piece widths, with a measure that counts characters.
#include "scene/controls/Sg_memo_pieces.h"

#include <gtest/gtest.h>

namespace {

struct CountingMeasure {
    int calls = 0;
    TsgMemoPieceCache::TMeasure Get() {
        return [this](const std::u16string& S) {
            ++calls;
            return static_cast<float>(S.size());
        };
    }
};

std::u16string Line(size_t length) {
    return std::u16string(length, u'a');
}

} // namespace

TEST(MemoPieces, PiecesEndEveryPieceLengthAndNeverInsideASurrogatePair) {
    CountingMeasure measure;
    TsgMemoPieceCache cache;
    std::u16string line = Line(2 * kMemoPiece + 10);
    line[kMemoPiece - 1] = 0xD83D; // a pair across the first piece's end
    line[kMemoPiece] = 0xDE00;
    const TsgMemoPieceWidths* p = cache.Add(1, line, measure.Get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Stops, (std::vector<int>{int(kMemoPiece) - 1, 2 * int(kMemoPiece) - 1,
                                          2 * int(kMemoPiece) + 10}));
    EXPECT_EQ(p->Ends.back(), float(line.size()));
    EXPECT_EQ(cache.Find(1, int(line.size())), p);
    EXPECT_EQ(cache.Find(2, int(line.size())), nullptr);
}

TEST(MemoPieces, AFullCacheIsEmptiedBeforeTheNextLine) {
    CountingMeasure measure;
    TsgMemoPieceCache cache;
    const std::u16string line = Line(kMemoPiece + 1);
    for (size_t i = 0; i < TsgMemoPieceCache::kCapacity; ++i)
        cache.Add(1 + int(i) * 10000, line, measure.Get());
    EXPECT_NE(cache.Find(1, int(line.size())), nullptr);
    cache.Add(1 + 999 * 10000, line, measure.Get());
    EXPECT_EQ(cache.Find(1, int(line.size())), nullptr);
    EXPECT_NE(cache.Find(1 + 999 * 10000, int(line.size())), nullptr);
}

TEST(MemoPieces, EditsMeasureOnlyThePieceTheyTouch) {
    CountingMeasure measure;
    TsgMemoPieceCache cache;
    // Two lines: a short one of 3 characters and CR LF, then a long one.
    std::u16string text = u"abc\r\n" + Line(3 * kMemoPiece);
    const int begin = 6;
    const int length = int(3 * kMemoPiece);
    cache.Add(begin, text.substr(5), measure.Get());

    // Typing in the middle of the long line: one piece measured again, later stops move.
    measure.calls = 0;
    const int at = 5 + int(kMemoPiece) + 7;
    cache.Edit(text, at, at, u"xy", measure.Get());
    EXPECT_EQ(measure.calls, 1);
    const TsgMemoPieceWidths* p = cache.Find(begin, length + 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Stops.back(), length + 2);
    EXPECT_EQ(p->Ends.back(), float(length + 2));
    text.insert(size_t(at), u"xy");

    // Typing in the short line before it moves the long line's start.
    cache.Edit(text, 1, 1, u"z", measure.Get());
    EXPECT_NE(cache.Find(begin + 1, length + 2), nullptr);
    text.insert(1, u"z");

    // A line break typed into the long line drops it.
    cache.Edit(text, 5 + 100, 5 + 100, u"\r\n", measure.Get());
    EXPECT_EQ(cache.Find(begin + 1, length + 2), nullptr);
}
