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

private:
    CMainLogic(const CMainLogic&) = delete;
    CMainLogic& operator=(const CMainLogic&) = delete;

    HWND m_hMainWnd = nullptr;
    CMainFrameWnd* m_pMainFrame = nullptr;
};
