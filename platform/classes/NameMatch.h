// Names of classes, components and properties match whatever their case.
#pragma once

#include "platform/rtl/UnicodeString.h"

#include <cstddef>
#include <string_view>

namespace classes_names {

inline char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

inline bool SameAsciiName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Names are identifiers, so nearly always ASCII: those are compared in place, byte by byte. Any
// other byte sends the pair through the full Unicode case mapping.
inline bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i];
        const char y = b[i];
        if ((static_cast<unsigned char>(x) | static_cast<unsigned char>(y)) >= 0x80)
            return AnsiString(a).UpperCase() == AnsiString(b).UpperCase();
        if (FoldAscii(x) != FoldAscii(y))
            return false;
    }
    return true;
}

inline bool SameName(const AnsiString& a, const AnsiString& b) {
    return SameName(std::string_view(a.str()), std::string_view(b.str()));
}

// Hash and equality of names without regard to ASCII case, for containers keyed by identifiers
// (component names are; lookups take any string_view, so nothing is copied to look one up).
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const {
        size_t h = 14695981039346656037ull;
        for (char c : name)
            h = (h ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211ull;
        return h;
    }
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameAsciiName(a, b); }
};

} // namespace classes_names
