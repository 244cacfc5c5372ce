// Caret steps over whole characters: the two UTF-16 units of a character beyond the Basic
// Multilingual Plane are never parted by moving, deleting or selecting. Offsets count units
// from 0.
#pragma once

#include <string>

inline bool sgHighSurrogate(char16_t C) {
    return C >= 0xD800 && C <= 0xDBFF;
}

inline bool sgLowSurrogate(char16_t C) {
    return C >= 0xDC00 && C <= 0xDFFF;
}

// The units of the character that starts at Offset: 0 at or past the end.
inline int sgUnitsAfter(const std::u16string& S, int Offset) {
    const int n = static_cast<int>(S.size());
    if (Offset < 0 || Offset >= n)
        return 0;
    return Offset + 1 < n && sgHighSurrogate(S[size_t(Offset)]) &&
                   sgLowSurrogate(S[size_t(Offset) + 1])
               ? 2
               : 1;
}

// The units of the character that ends at Offset: 0 at or before the start.
inline int sgUnitsBefore(const std::u16string& S, int Offset) {
    const int n = static_cast<int>(S.size());
    if (Offset <= 0 || Offset > n)
        return 0;
    return Offset >= 2 && sgLowSurrogate(S[size_t(Offset) - 1]) &&
                   sgHighSurrogate(S[size_t(Offset) - 2])
               ? 2
               : 1;
}

// The characters in S, a pair of halves counting once: limits on length count what a user sees.
inline int sgCharCount(const std::u16string& S) {
    int count = 0;
    for (int i = 0, n = static_cast<int>(S.size()); i < n; i += sgUnitsAfter(S, i))
        ++count;
    return count;
}

// The units of the first Count characters of S, so that a cut never parts a pair.
inline int sgUnitsOfChars(const std::u16string& S, int Count) {
    int i = 0;
    for (const int n = static_cast<int>(S.size()); Count > 0 && i < n; --Count)
        i += sgUnitsAfter(S, i);
    return i;
}

// Keys deliver a character beyond the Basic Multilingual Plane as its two halves, one key each.
// The first half waits here, so the character enters, and is reported, only once it is whole.
class TsgTypedCharacter {
public:
    // The text the key types: empty while a first half waits, and for a half without partner.
    std::u16string Take(char16_t C) {
        const char16_t high = FHigh;
        FHigh = sgHighSurrogate(C) ? C : 0;
        if (FHigh != 0)
            return {};
        if (sgLowSurrogate(C))
            return high != 0 ? std::u16string{high, C} : std::u16string();
        return std::u16string(1, C);
    }

private:
    char16_t FHigh = 0;
};
