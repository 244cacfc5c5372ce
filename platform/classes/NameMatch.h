// Names of classes, components and properties match whatever their case.
#pragma once

#include "platform/rtl/UnicodeString.h"

namespace classes_names {

inline bool SameName(const AnsiString& a, const AnsiString& b) {
    return a.Length() == b.Length() && a.UpperCase() == b.UpperCase();
}

} // namespace classes_names
