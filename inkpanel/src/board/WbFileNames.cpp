#include "board/WbFileNames.h"

#include <cwchar>
#include <cwctype>

namespace
{
bool IsDeviceName(std::wstring strStem)
{
    for (wchar_t& c : strStem)
        c = static_cast<wchar_t>(towupper(c));
    while (!strStem.empty() && (strStem.back() == L' ' || strStem.back() == L'.'))
        strStem.pop_back();
    for (const wchar_t* psz : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (strStem == psz)
            return true;
    return strStem.size() == 4 && (strStem.compare(0, 3, L"COM") == 0 || strStem.compare(0, 3, L"LPT") == 0) &&
           strStem[3] >= L'0' && strStem[3] <= L'9';
}

void TrimDotsAndSpaces(std::wstring& s)
{
    while (!s.empty() && (s.back() == L'.' || s.back() == L' '))
        s.pop_back();
    while (!s.empty() && (s.front() == L'.' || s.front() == L' '))
        s.erase(0, 1);
}
}  // namespace

std::wstring WbSafeBaseName(const std::wstring& strName)
{
    std::wstring s;
    for (wchar_t c : strName)
    {
        // Separators and drive colons become nothing a path could use; other refused characters are kept visible.
        if (c < 32 || c == 127)
            continue;
        s += (wcschr(L"\\/:<>\"|?*", c) != nullptr) ? L'_' : c;
    }
    TrimDotsAndSpaces(s);
    // "..", "._." and the like would still climb once joined; a name of dots and underscores says nothing.
    if (s.find_first_not_of(L"._ ") == std::wstring::npos)
        s.clear();
    if (!s.empty() && IsDeviceName(s.substr(0, s.find(L'.'))))
        s = L"_" + s;
    return s.empty() ? L"whiteboard" : s;
}

std::wstring WbPictureFileName(const std::wstring& strTabName)
{
    std::wstring s = strTabName;
    const size_t nDot = s.rfind(L'.');
    if (nDot != std::wstring::npos)
        s = s.substr(0, nDot);
    return WbSafeBaseName(s) + L".png";
}
