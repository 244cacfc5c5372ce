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
