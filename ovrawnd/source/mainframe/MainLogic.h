#pragma once
#include <windows.h>

class CMainFrameWnd;

// The application-wide logic object: created by start-up, deleted first by the
// shut-down. It keeps the main window for everyone who must reach it.
class CMainLogic
{
public:
    CMainLogic() = default;

    void SetMainWnd(HWND hWnd) { m_hMainWnd = hWnd; }
    HWND GetMainWnd() const { return m_hMainWnd; }
    void SetMainFrame(CMainFrameWnd* pFrame) { m_pMainFrame = pFrame; }
    CMainFrameWnd* GetMainFrame() const { return m_pMainFrame; }
    // Set once the program is to quit when the main window closes (an update installs).
    void SetExitOnClose(bool bExit) { m_bExitOnClose = bExit; }
    bool IsExitOnClose() const { return m_bExitOnClose; }
    // The settings window of mirvo.dll stands and is visible.
    static bool IsConfigWndVisible()
    {
        HWND hWnd = ::FindWindowW(L"MirvoConfig", nullptr);
        DWORD dwPid = 0;
        if (hWnd)
            ::GetWindowThreadProcessId(hWnd, &dwPid);
        return hWnd && dwPid == ::GetCurrentProcessId() && ::IsWindowVisible(hWnd);
    }

private:
    CMainLogic(const CMainLogic&) = delete;
    CMainLogic& operator=(const CMainLogic&) = delete;

    HWND m_hMainWnd = nullptr;
    CMainFrameWnd* m_pMainFrame = nullptr;
    bool m_bExitOnClose = false;
};
