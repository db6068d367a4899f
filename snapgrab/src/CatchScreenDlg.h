/*
 * Holds the state of one capture, which painting, marking and saving share: the selection in
 * m_rectTracker, the mode flags and the list of marks. OnPaint rebuilds the picture from that
 * state and the two bitmaps, so a change shows once the window is invalidated. Tool-bar commands
 * go through OnToolbarCmd, which picks a tool, undoes, saves or quits. A saved picture is cut from
 * the light bitmap together with the marks, not read back from the window.
 */
#pragma once
// CCatchScreenDlg: the full-screen capture window over a frozen, dimmed copy
// of the screen, where the user chooses the rectangle to cut and marks it up.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "AppWindow.h"
#include "CatchMessages.h"
#include "CatchTracker.h"
#include "Shape.h"

class CUIImage;
class CCatchToolbarDlg;
class CCatchScreenTipsDlg;
class CInputEditWnd;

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

class CCatchScreenDlg : public LumoraCore::CAppWindow
{
public:
    CCatchScreenDlg();
    ~CCatchScreenDlg() override;

    void SetSaveDir(const wchar_t* psz) { m_strSaveDir = psz ? psz : L""; }
    // Creates the window and runs it until the capture ends.
    void DoModal();

    HWND GetToolbarWnd() const;

protected:
    LPCWSTR GetWindowClassName() const override { return L"CCatchScreenDlg"; }
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    void BuildNodes();
    bool HitNode(POINT pt, RECT* pRc) const;
    void PlaceTopmost();
    BOOL OnSetCursor();
    void OnKeyDown(UINT vk);
    void OnLButtonDown(POINT pt);
    void OnMouseMove(UINT nFlags, POINT pt);
    void OnLButtonUp(POINT pt);
    void OnLButtonDblClk(POINT pt);
    void OnTrackerChanging(RECT* pRect, bool bUp);
    void MoveCutRect(UINT vk);
    void ResetCutRect();
    // Codes passed by painting and saving: 4 saved through the dialog, 5 quit command, 6 complete
    // command, 7 failed painting or cutting, 8 nothing selected.
    void QuitWith(int nQuitType);
    void UpdateTipText();
    void PlaceToolbar();
    void ShowToolbar(bool bShow);
    void ShowTips(bool bShow);

    // Painting (CatchScreenPaint.cpp).
    void OnPaint();
    void DrawAutoLassoWndPic(HDC hMem, HDC hLight);
    void DrawEnlargeTargetPic(HDC hMem, HDC hLight);
    void DrawCutSize(HDC hMem);
    void DrawShapes(HDC hdc) const;

    // Marks and saving (CatchScreenSave.cpp).
    void OnToolbarCmd(int nCmd);
    void DrawPress(POINT pt);
    void DrawMove(POINT pt);
    void DrawRelease(POINT pt);
    void TextToolPress(POINT pt);
    void CommitInputText();
    void HideInputEdit();
    void Undo();
    POINT KeepInside(POINT pt) const;
    void SaveAndQuit(int nQuitType, bool bFromDblClk);
    void ProcessPicSave();
    HBITMAP CopyCutRectToBitmap(RECT rc) const;

    LumoraCore::CControlUI* m_pRoot = nullptr;
    int m_nScreenW = 0;
    int m_nScreenH = 0;
    // DrawMove draws its preview straight onto this DC; OnPaint ends the capture when it is null.
    HDC m_hDC = nullptr;
    bool m_bCutting = false;
    bool m_bHaveCutRect = false;
    RECT m_rcCut = {};
    CCatchTracker m_rectTracker;
    HCURSOR m_hCursor = nullptr;
    HCURSOR m_hDrawCursor = nullptr;
    // Undimmed copy: source of the lit areas, the magnifier and the saved picture.
    HBITMAP m_hLightBmp = nullptr;
    HBITMAP m_hGrayBmp = nullptr;
    HFONT m_hFont = nullptr;
    CCatchToolbarDlg* m_pToolbarDlg = nullptr;
    CCatchScreenTipsDlg* m_pTipsDlg = nullptr;
    // Cleared by any tool-bar command but save; marks are painted only while it is false.
    bool m_bMovable = true;
    bool m_bDrawing = false;
    // -1 none, 0 rectangle, 1 ellipse, 2 arrow, 3 curve, 4 text.
    int m_nDrawTool = -1;
    POINT m_ptDrawStart = {};
    // End point of the last preview, which DrawMove needs to erase it.
    POINT m_ptDrawLast = {};
    // In drawing order; Undo removes from the end.
    std::vector<std::unique_ptr<CShape>> m_vecShapes;
    std::vector<POINT> m_vecCurvePoints;
    std::unique_ptr<CInputEditWnd> m_pInputEdit;
    std::wstring m_strSaveDir;
    RECT m_rcEnlargeSrc = {};
    POINT m_ptCursor = {};
    std::unique_ptr<CUIImage> m_pImgEnlargeAreaBk;
    std::unique_ptr<CUIImage> m_pImgCutSizeBk;
    bool m_bLButtonDown = false;
    POINT m_ptLButtonDown = {};
    RECT m_rcAutoLasso = {};
    bool m_bResizing = false;
    bool m_bTimer = false;
    bool m_bClosing = false;
    std::vector<CWndNode> m_nodes;
};
