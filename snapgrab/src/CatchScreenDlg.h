#pragma once
// CCatchScreenDlg: the full-screen capture window over a frozen, dimmed copy
// of the screen, where the user chooses the rectangle to cut.
#include <windows.h>

#include <string>
#include <vector>

#include "CatchTracker.h"

#define WM_CATCH_QUIT 1824
#define WM_CATCH_MOVE_CUT_RECT 1827

// Copies the screen area into a new bitmap; replaceable so that a failing
// copy can be tested.
typedef HBITMAP (*PFN_CopyScreen)(const RECT& rc);
HBITMAP CopyScreenToBitmap(const RECT& rc);
PFN_CopyScreen SetCopyScreenFunction(PFN_CopyScreen pfn);
// Multiplies every colour byte by 0.6, truncated.
bool DoGrayLightBmp(HBITMAP hBmp);

struct CWndNode
{
    HWND hWnd = nullptr;
    RECT rc = {};
    std::vector<CWndNode> children;
};

class CCatchScreenDlg
{
public:
    CCatchScreenDlg();
    ~CCatchScreenDlg();
    CCatchScreenDlg(const CCatchScreenDlg&) = delete;
    CCatchScreenDlg& operator=(const CCatchScreenDlg&) = delete;

    void SetSaveDir(const wchar_t* psz) { m_strSaveDir = psz ? psz : L""; }
    // Creates the window and runs it until the capture ends.
    void DoModal();

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT, WPARAM, LPARAM);
    bool Init();
    void BuildNodes();
    bool HitNode(POINT pt, RECT* pRc) const;
    void OnPaint();
    void OnLButtonDown(POINT pt);
    void OnMouseMove(POINT pt);
    void OnLButtonUp(POINT pt);
    void OnTrackerChanging(RECT* pRect, bool bUp);
    void MoveCutRect(UINT vk);
    void SaveAndQuit(int nQuitType);
    void ResetCutRect();
    void QuitWith(int nQuitType);
    void PlaceTopmost();

    HWND m_hWnd = nullptr;
    bool m_bDone = false;
    int m_nScreenW = 0;
    int m_nScreenH = 0;
    HBITMAP m_hLightBmp = nullptr;
    HBITMAP m_hGrayBmp = nullptr;
    HCURSOR m_hCursor = nullptr;
    bool m_bCutting = false;
    bool m_bHaveCutRect = false;
    bool m_bLButtonDown = false;
    bool m_bResizing = false;
    bool m_bTimer = false;
    POINT m_ptLButtonDown = {};
    RECT m_rcCut = {};
    RECT m_rcAutoLasso = {};
    CCatchTracker m_rectTracker;
    std::vector<CWndNode> m_nodes;
    std::wstring m_strSaveDir;
};
