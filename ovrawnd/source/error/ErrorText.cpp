#include "error/ErrorText.h"

#include <windows.h>
#include <cwchar>

#include "ITranslator.h"
#include "UIString.h"
#include "system/AppPaths.h"

LumoraCore::CStdString GetErrorTextFrom(const wchar_t* iniPath, int code)
{
    if (!iniPath || !*iniPath)
        return LumoraCore::CStdString(L"");
    wchar_t key[16];
    _snwprintf(key, 16, L"%d", code);
    key[15] = 0;
    // Read anew each time: a replaced file takes effect at the next lookup.
    wchar_t value[257] = {0};
    GetPrivateProfileStringW(L"ERROR", key, L"", value, 257, iniPath);
    value[256] = 0;
    if (wcsstr(value, L"STRING_")) {
        ITranslator* translator = GetLanPtr();
        if (translator)
            return LumoraCore::CStdString(translator->GetText(value));
    }
    return LumoraCore::CStdString(value);
}

LumoraCore::CStdString GetErrorText(int code)
{
    CUIString path = GetProgramDir() + L"error.ini";
    return GetErrorTextFrom(path, code);
}
