#include "setting/IniFile.h"

#include <windows.h>
#include <cstdio>
#include <vector>

#include "LegacyIni.h"
#include "UICriticalSection.h"

namespace {

CUICriticalSection& WriteLock()
{
    static CUICriticalSection lock;
    return lock;
}

bool CreateWithMark(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    static const unsigned char bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    bool ok = WriteFile(file, bom, 2, &written, nullptr) && written == 2;
    CloseHandle(file);
    return ok;
}

}  // namespace

int CIniFile::ReadInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int def)
{
    if (!path || !*path)
        return def;
    ConvertLegacyIniOnce(path);
    return static_cast<int>(GetPrivateProfileIntW(section, key, def, path));
}

CUIString CIniFile::ReadText(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                             const wchar_t* def, int capacity)
{
    if (!path || !*path || capacity < 1)
        return CUIString(def);
    ConvertLegacyIniOnce(path);
    std::vector<wchar_t> buffer(static_cast<size_t>(capacity), 0);
    GetPrivateProfileStringW(section, key, def ? def : L"", buffer.data(),
                             static_cast<DWORD>(capacity), path);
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
    WriteLock().Lock();
    // A fresh name each time: the profile functions cache files by name.
    static LONG seq = 0;
    wchar_t suffix[48];
    _snwprintf(suffix, 48, L".%lu.%ld.new", GetCurrentProcessId(), InterlockedIncrement(&seq));
    suffix[47] = 0;
    CUIString temp = CUIString(path) + suffix;

    bool ok;
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
        ok = CopyFileW(path, temp, FALSE) != FALSE;
    else
        ok = CreateWithMark(temp);
    if (ok)
        ok = WritePrivateProfileStringW(section, key, value, temp) != FALSE;
    if (ok) {
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, temp);
        ok = MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    }
    if (!ok)
        DeleteFileW(temp);
    WriteLock().Unlock();
    return ok;
}

bool CIniFile::WriteInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int value)
{
    wchar_t text[16];
    _snwprintf(text, 16, L"%d", value);
    text[15] = 0;
    return WriteText(path, section, key, text);
}
