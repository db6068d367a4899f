/*
 * Guards and prepares each profile access, then leaves the file work to CSharedIni. Both reads and
 * the text write turn away a null or empty path, then run ConvertLegacyIniOnce before CSharedIni
 * touches the file. WriteInt gets the same steps by formatting its number and going through
 * WriteText.
 */
#include "setting/IniFile.h"

#include <windows.h>
#include <cstdio>
#include <vector>

#include "LegacyIni.h"
#include "SharedIni.h"

int CIniFile::ReadInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int def)
{
    if (!path || !*path)
        return def;
    ConvertLegacyIniOnce(path);
    return static_cast<int>(CSharedIni::ReadInt(path, section, key, def));
}

CUIString CIniFile::ReadText(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                             const wchar_t* def, int capacity)
{
    // A capacity below 1 has to stop here: cast to size_t, a negative one would ask for a huge
    // buffer.
    if (!path || !*path || capacity < 1)
        return CUIString(def);
    ConvertLegacyIniOnce(path);
    std::vector<wchar_t> buffer(static_cast<size_t>(capacity), 0);
    CSharedIni::ReadText(path, section, key, def ? def : L"", buffer.data(), static_cast<DWORD>(capacity));
    buffer[static_cast<size_t>(capacity) - 1] = 0;
    return CUIString(buffer.data());
}

bool CIniFile::WriteText(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                         const wchar_t* value)
{
    if (!path || !*path || !section)
        return false;
    // A file an earlier version left in GBK would get this value in the
    // machine's code page, and its other texts misread: convert it first.
    ConvertLegacyIniOnce(path);
    return CSharedIni::Write(path, section, key, value);
}

bool CIniFile::WriteInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int value)
{
    wchar_t text[16];
    // The longest int, -2147483648, takes 11 characters, so it fits with its terminator.
    _snwprintf(text, 16, L"%d", value);
    text[15] = 0;
    return WriteText(path, section, key, text);
}
