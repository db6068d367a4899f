// Texts of the organisation tests as assertions print them: ASCII kept,
// anything else as '#'.
#pragma once
#include <string>

namespace orgtest {

template <class TText>
inline std::string Narrow(const TText& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(s[i] < 128 ? static_cast<char>(s[i]) : '#');
    return out;
}

}  // namespace orgtest
