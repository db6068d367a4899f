#pragma once
// Lets GoogleTest print CUIString values in failure messages.
#include "UIString.h"

#include <ostream>

inline void PrintTo(const CUIString& s, std::ostream* os)
{
    *os << '"';
    for (const wchar_t* p = s; *p; ++p) {
        if (*p >= 0x20 && *p < 0x7F)
            *os << static_cast<char>(*p);
        else
            *os << "\\u" << std::hex << static_cast<unsigned>(*p) << std::dec;
    }
    *os << '"';
}
