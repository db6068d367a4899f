// What the benchmarks over the simulated platform share: a temporary folder
// as the data and user folders, the world written and loaded, the middleware
// started with a message-only window counting the notifications asked for,
// a login, a message pump until a count is reached, and the process's working
// set (Wine does not keep the private-bytes figure).
#pragma once

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstring>
#include <string>

#include "BenchFolder.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "config/ConfigFiles.h"
#include "loginmgr/LoginRecords.h"

// Up to 16 notification ids, each counted as it arrives at kinds 1 and 3.
class CBenchSession
{
public:
    // The middleware's start (12002) is always counted, as slot 0.
    CBenchSession(const wchar_t* pszName, std::initializer_list<UINT> ids) : m_strName(pszName)
    {
        s_auIds[0] = 12002;
        int n = 1;
        for (UINT u : ids)
            if (n < 16)
                s_auIds[n++] = u;
        s_nIds = n;
        m_strDir = FreshBenchFolder(std::wstring(L"velmora-") + pszName);
        CreateDirectoryW(UserDir().c_str(), nullptr);
        CConfigFiles::Redirect(m_strDir.c_str(), UserDir().c_str());
        ZqvSim_Reset();
    }

    std::wstring Dir() const { return m_strDir; }
    std::wstring UserDir() const { return m_strDir + L"user\\"; }

    // Loads the world, starts the middleware and points it at the access server.
    bool Start(const std::string& json, const wchar_t* pszApsIp)
    {
        std::wstring path = m_strDir + L"world.json";
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        bool bWritten = h != INVALID_HANDLE_VALUE && WriteFile(h, json.data(), static_cast<DWORD>(json.size()), &n, nullptr) &&
                        n == json.size();
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (!bWritten || ZqvSim_LoadWorld(path.c_str()) != 1 || !InitVerAde())
            return false;
        m_bStarted = true;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CBenchSession::CountProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraBenchCounter";
        RegisterClassW(&wc);
        HWND hCounter =
            CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetNotifyWnd(1, hCounter);
        SetNotifyWnd(3, hCounter);
        if (!Pump(0, 1, 10000))
            return false;
        GetConfigPtr()->SetAutoLogin(0);
        GetConfigPtr()->SetServerAddrList({CUIString(pszApsIp)});
        return true;
    }

    static void LogIn(const char* pszAccount, const char* pszPassword)
    {
        TLoginUserInfo rec;
        memset(&rec, 0, sizeof(rec));
        strncpy(rec.achNum, pszAccount, sizeof(rec.achNum) - 1);
        strncpy(rec.achPwd, pszPassword, sizeof(rec.achPwd) - 1);
        Login(&rec);
        SecureZeroMemory(&rec, sizeof(rec));
    }

    // The count of the id in that slot (the order given at construction, from 1).
    static LONG Seen(int nSlot) { return s_anSeen[nSlot]; }
    // Serves messages until the slot has counted nAtLeast; false at the timeout.
    static bool Pump(int nSlot, LONG nAtLeast, DWORD dwTimeoutMs)
    {
        DWORD start = GetTickCount();
        while (s_anSeen[nSlot] < nAtLeast)
        {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            if (GetTickCount() - start > dwTimeoutMs)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        return true;
    }

    // Logs out, stops the middleware and removes the folder and the given files in it.
    void Finish(std::initializer_list<const wchar_t*> userFiles)
    {
        if (m_bStarted)
        {
            LogOutVerAde();
            Pump(0, 1 << 30, 500);
            FreeVerAde();
            m_bStarted = false;
        }
        ZqvSim_WaitIdle(5000);
        ZqvSim_Reset();
        CConfigFiles::Redirect(L"", L"");
        for (const wchar_t* p : userFiles)
            DeleteFileW((UserDir() + p).c_str());
        DeleteFileW((m_strDir + L"world.json").c_str());
        RemoveDirectoryW(UserDir().c_str());
        RemoveDirectoryW(m_strDir.c_str());
    }

private:
    static LRESULT CALLBACK CountProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        for (int i = 0; i < s_nIds; ++i)
        {
            if (s_auIds[i] == uMsg)
            {
                ++s_anSeen[i];
                return 0;
            }
        }
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }

    std::wstring m_strName;
    std::wstring m_strDir;
    bool m_bStarted = false;
    static inline UINT s_auIds[16] = {};
    static inline LONG s_anSeen[16] = {};
    static inline int s_nIds = 0;
};

inline double BenchMsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

inline double BenchWorkingSetMiB()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.WorkingSetSize / 1048576.0;
}
