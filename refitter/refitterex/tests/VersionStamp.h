/*
 * Builds the version resource bottom-up as nested byte strings, then writes it into the file on
 * disk. Children are finished before their parent, so each node's length can cover everything
 * inside it. StampVersion supplies the values and returns true only if the update was also
 * committed.
 */
#pragma once
// Restamps a copy of a program or library with another product version, as a
// newer build would have stamped it: its version resource is rewritten whole
// with UpdateResourceW.
#include <windows.h>

#include <string>
#include <vector>

namespace UpdateTest
{
namespace VersionBlob
{
inline void Pad(std::string& s)
{
    while (s.size() % 4)
        s += '\0';
}

// One node: length, value length, type, key, value, children, each aligned.
inline std::string Node(const std::wstring& strKey, const std::string& strValue, WORD wValueLength, WORD wType,
                        const std::vector<std::string>& children)
{
    std::string s(6, '\0');
    s.append(reinterpret_cast<const char*>(strKey.c_str()), (strKey.size() + 1) * 2);
    // Offsets count from the node's own start; they hold in the parent because children begin on
    // multiples of four. "Translation" takes 6 + 24 = 30 bytes, padded to 32, and its value brings
    // the length to 36.
    Pad(s);
    s += strValue;
    for (const std::string& c : children)
    {
        Pad(s);
        s += c;
    }
    const WORD wLength = static_cast<WORD>(s.size());
    memcpy(&s[0], &wLength, 2);
    memcpy(&s[2], &wValueLength, 2);
    memcpy(&s[4], &wType, 2);
    return s;
}

inline std::string Text(const std::wstring& strKey, const std::wstring& strValue)
{
    // Text values are measured in characters with the terminator, not bytes: "Velmora" gives 8 for
    // 16 bytes.
    return Node(strKey, std::string(reinterpret_cast<const char*>(strValue.c_str()), (strValue.size() + 1) * 2),
                static_cast<WORD>(strValue.size() + 1), 1, {});
}
}  // namespace VersionBlob

inline bool StampVersion(const std::wstring& strFile, const std::wstring& strVersion)
{
    using namespace VersionBlob;
    VS_FIXEDFILEINFO fixed = {};
    fixed.dwSignature = 0xFEEF04BD;
    fixed.dwStrucVersion = 0x00010000;
    WORD parts[4] = {};
    size_t at = 0;
    // Only the first four numbers fit the fixed block: "5.2.0.4.0.20190301" gives 5, 2, 0, 4,
    // while the strings keep the whole text. Missing parts stay zero.
    for (int i = 0; i < 4 && at <= strVersion.size(); ++i)
    {
        parts[i] = static_cast<WORD>(_wtoi(strVersion.c_str() + at));
        const size_t dot = strVersion.find(L'.', at);
        at = dot == std::wstring::npos ? strVersion.size() + 1 : dot + 1;
    }
    fixed.dwFileVersionMS = fixed.dwProductVersionMS = MAKELONG(parts[1], parts[0]);
    fixed.dwFileVersionLS = fixed.dwProductVersionLS = MAKELONG(parts[3], parts[2]);
    fixed.dwFileFlagsMask = 0x3F;
    fixed.dwFileOS = VOS_NT_WINDOWS32;
    // Must agree with the "040904b0" key below: 1200 is 0x04B0.
    const DWORD dwTranslation = MAKELONG(0x0409, 1200);
    const std::string blob = Node(
        L"VS_VERSION_INFO", std::string(reinterpret_cast<const char*>(&fixed), sizeof fixed), sizeof fixed, 0,
        {Node(L"StringFileInfo", "", 0, 1,
              {Node(L"040904b0", "", 0, 1,
                    {Text(L"CompanyName", L"Velmora"), Text(L"FileVersion", strVersion),
                     Text(L"ProductName", L"Velmora"), Text(L"ProductVersion", strVersion)})}),
         Node(L"VarFileInfo", "", 0, 1,
              {Node(L"Translation", std::string(reinterpret_cast<const char*>(&dwTranslation), 4), 4, 0, {})})});
    HANDLE h = BeginUpdateResourceW(strFile.c_str(), FALSE);
    if (!h)
        return false;
    const bool bOk = UpdateResourceW(h, RT_VERSION, MAKEINTRESOURCEW(1), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                     const_cast<char*>(blob.data()), static_cast<DWORD>(blob.size())) != FALSE;
    // EndUpdateResourceW comes first so the handle is closed even after a failed update, whose
    // changes are then discarded.
    return EndUpdateResourceW(h, !bOk) && bOk;
}
}  // namespace UpdateTest
