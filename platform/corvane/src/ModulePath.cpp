#include "ModulePath.h"

#include <string>

int GetModuleFullPathW(HMODULE hModule, wchar_t* dst, int dstChars)
{
    if (!dst || dstChars <= 0)
        return 0;
    dst[0] = 0;
    // Program folders can be deeper than MAX_PATH; grow until the name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(hModule, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return 0;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768)
            return 0;
        path.resize(path.size() * 2);
    }
    size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos)
        return 0;
    path.resize(cut + 1);
    if (path.size() + 1 > static_cast<size_t>(dstChars))
        return 0;  // a cut folder would name another place
    wmemcpy(dst, path.c_str(), path.size() + 1);
    return static_cast<int>(path.size());
}
