// The stand-in program whose window is shared, copied under the name a test gives it into a folder of
// its own and started; ended and removed again when the object goes.
#pragma once
#include <windows.h>

#include <string>

#include "MainFrameTestSupport.h"

namespace showstandin {

// Messages its main window answers: open the full-screen show, close it.
const UINT kOpenShow = WM_APP, kCloseShow = WM_APP + 1;

struct TStandIn
{
    PROCESS_INFORMATION pi = {};
    HWND hMain = nullptr;
    std::wstring strExe;
    bool Start(const std::wstring& strName)
    {
        wchar_t szSelf[MAX_PATH] = {}, szTemp[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
        std::wstring strDir = szSelf;
        strDir.resize(strDir.find_last_of(L'\\') + 1);
        GetTempPathW(MAX_PATH, szTemp);
        const std::wstring strFolder = std::wstring(szTemp) + L"velmora_show_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(strFolder.c_str(), nullptr);
        strExe = strFolder + L"\\" + strName;
        if (!CopyFileW((strDir + L"show_standin.exe").c_str(), strExe.c_str(), FALSE))
            return false;
        STARTUPINFOW si = {sizeof(si)};
        std::wstring strCmd = L"\"" + strExe + L"\"";
        if (!CreateProcessW(strExe.c_str(), &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        return PumpUntil([&] { return (hMain = FindWindowOf(L"ShowStandIn")) != nullptr; }, 10000);
    }
    HWND FindWindowOf(const wchar_t* pszClass) const
    {
        for (HWND h = FindWindowW(pszClass, nullptr); h; h = FindWindowExW(nullptr, h, pszClass, nullptr))
        {
            DWORD dwPid = 0;
            GetWindowThreadProcessId(h, &dwPid);
            if (dwPid == pi.dwProcessId && IsWindowVisible(h))
                return h;
        }
        return nullptr;
    }
    ~TStandIn()
    {
        if (pi.hProcess)
        {
            if (hMain)
                PostMessageW(hMain, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0)
                TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        if (!strExe.empty())
        {
            DeleteFileW(strExe.c_str());
            RemoveDirectoryW(strExe.substr(0, strExe.find_last_of(L'\\')).c_str());
        }
    }
};

}  // namespace showstandin
