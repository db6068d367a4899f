// Stands in for sidecar.exe in the file-dialog tests: answers in login.ini
// the way the test asks through its environment, without showing a dialog.
//   VELMORA_SIDECAR_INI     the login.ini to answer in
//   VELMORA_SIDECAR_ANSWER  choose | cancel | three | toomany | none | slow
//   VELMORA_SIDECAR_PATH    the path a choice gives
//   VELMORA_SIDECAR_EVENT   "slow" waits for this event before choosing
#include <windows.h>

#include <string>

namespace {

std::wstring Env(const wchar_t* name)
{
    wchar_t value[1024] = {};
    DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return (n > 0 && n < 1024) ? value : L"";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring ini = Env(L"VELMORA_SIDECAR_INI");
    const std::wstring answer = Env(L"VELMORA_SIDECAR_ANSWER");
    const std::wstring path = Env(L"VELMORA_SIDECAR_PATH");
    if (ini.empty())
        return 2;

    // The verb is the whole rest of the command line.
    const wchar_t* line = GetCommandLineW();
    const wchar_t* rest = line;
    if (*rest == L'"')
    {
        rest = wcschr(rest + 1, L'"');
        rest = rest ? rest + 1 : line + wcslen(line);
    }
    else
    {
        while (*rest && *rest != L' ')
            ++rest;
    }
    if (*rest == L' ')
        ++rest;
    const std::wstring verb = rest;
    WritePrivateProfileStringW(L"standin", L"verb", verb.c_str(), ini.c_str());
    WritePrivateProfileStringW(L"standin", L"pid", std::to_wstring(GetCurrentProcessId()).c_str(), ini.c_str());
    const wchar_t* section = verb == L"filesave" ? L"filesave" : L"fileopen";

    if (answer == L"none")
        return 0;
    if (answer == L"slow")
    {
        HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, Env(L"VELMORA_SIDECAR_EVENT").c_str());
        if (go)
        {
            WaitForSingleObject(go, 20000);
            CloseHandle(go);
        }
    }
    if (answer == L"cancel")
    {
        WritePrivateProfileStringW(section, L"flag", L"0", ini.c_str());
        return 0;
    }
    if (answer == L"toomany")
    {
        WritePrivateProfileStringW(section, L"flag", L"-1", ini.c_str());
        return 0;
    }
    if (verb == L"multifileopen")
    {
        const int count = answer == L"three" ? 3 : 1;
        const wchar_t* names[] = {L"b.png", L"a.png", L"c.gif"};
        for (int i = 0; i < count; ++i)
        {
            std::wstring key = L"name" + std::to_wstring(i);
            std::wstring value = count == 1 ? path : path + L"\\" + names[i];
            WritePrivateProfileStringW(section, key.c_str(), value.c_str(), ini.c_str());
        }
        WritePrivateProfileStringW(section, L"filecount", std::to_wstring(count).c_str(), ini.c_str());
    }
    else
    {
        WritePrivateProfileStringW(section, L"name", path.c_str(), ini.c_str());
    }
    WritePrivateProfileStringW(section, L"flag", L"1", ini.c_str());
    return 0;
}
