// The capture window's marks and its three ways of saving: the tool-bar
// commands, drawing with the tools, the text box, undo, cutting and saving.
#include <commdlg.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>

#include "CatchScreenDlg.h"
#include "CatchScreenTipsDlg.h"
#include "CatchToolbarDlg.h"
#include "InputEditWnd.h"
#include "SnapCut.h"
#include "SnapOutcome.h"
#include "SnapText.h"

namespace {

// Moves the save dialog over the tool bar when it opens. The window passed to the hook is a child
// of the real dialog, and the dialog's parent is its owner, the bar that ProcessPicSave sets.
UINT_PTR CALLBACK SaveDialogHook(HWND hHook, UINT uMsg, WPARAM, LPARAM)
{
    if (uMsg != WM_INITDIALOG)
        return 0;
    HWND hDlg = GetParent(hHook);
    HWND hBar = hDlg ? GetParent(hDlg) : nullptr;
    RECT rcDlg, rcBar;
    if (!hBar || !GetWindowRect(hDlg, &rcDlg) || !GetWindowRect(hBar, &rcBar))
        return 1;
    const int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    const int nScreenW = GetSystemMetrics(SM_CXSCREEN), nScreenH = GetSystemMetrics(SM_CYSCREEN);
    // Centred on the bar with the bottom edges nearly level, then pushed back onto the screen. A
    // bar at 1000..1400 with bottom 900 and a 600 x 500 dialog give left 900 and top 401.
    int left = (rcBar.left + rcBar.right) / 2 - w / 2;
    int top = rcBar.bottom + 1 - h;
    left = (std::max)(left, 0);
    top = (std::max)(top, 0);
    if (left + w > nScreenW)
        left = nScreenW - w;
    if (top + h > nScreenH)
        top = nScreenH - h;
    SetWindowPos(hDlg, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return 1;
}

// Compares what follows the last dot, ignoring case, so shot.PNG counts as png. A dot in a folder
// name does no harm: the text after it then includes the backslash and matches nothing.
bool HasExtension(const wchar_t* pszPath, const wchar_t* pszExt)
{
    const wchar_t* pszDot = wcsrchr(pszPath, L'.');
    return pszDot && _wcsicmp(pszDot + 1, pszExt) == 0;
}

} // namespace

void CCatchScreenDlg::OnToolbarCmd(int nCmd)
{
    // Every command but save leaves the selection fixed for marking.
    if (m_bMovable && nCmd != CATCH_CMD_SAVE)
    {
        m_bMovable = false;
        m_rectTracker.m_bShowHandles = false;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        UpdateTipText();
    }
    // An open text box is committed before the command runs, so save and complete include its text
    // and undo removes that text first.
    if (m_pInputEdit && ::IsWindowVisible(m_pInputEdit->GetHWND()))
        HideInputEdit();
    // These command numbers are the tool numbers themselves, as DrawPress and DrawRelease use
    // them.
    if (nCmd >= 0 && nCmd <= 4)
        m_nDrawTool = nCmd;
    else if (nCmd == CATCH_CMD_UNDO)
        Undo();
    else if (nCmd == CATCH_CMD_SAVE)
        ProcessPicSave();
    else if (nCmd == CATCH_CMD_QUIT)
        QuitWith(5);
    else if (nCmd == CATCH_CMD_COMPLETE)
        SaveAndQuit(6, false);
}

// Closes the text box and keeps what was typed as a mark. The caller must have checked that the
// box exists.
void CCatchScreenDlg::HideInputEdit()
{
    ::ShowWindow(m_pInputEdit->GetHWND(), SW_HIDE);
    // Must come before the text is cleared, as it reads the text from the box; hiding the box
    // first doesn't change the rectangle it reads.
    CommitInputText();
    ::SetWindowTextW(m_pInputEdit->GetHWND(), L"");
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Turns the text box's content into a mark at the box's place; empty text adds none, so Undo has
// no invisible step.
void CCatchScreenDlg::CommitInputText()
{
    if (!m_pInputEdit)
        return;
    const std::wstring strText = m_pInputEdit->GetCommitText();
    if (strText.empty())
        return;
    RECT rc = {};
    ::GetWindowRect(m_pInputEdit->GetHWND(), &rc);
    // Screen to client coordinates, in which the other marks are kept. The rectangle is converted
    // as its two corner points.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    m_vecShapes.emplace_back(new CEditText(rc, strText));
}

void CCatchScreenDlg::Undo()
{
    if (m_vecShapes.empty())
        return;
    m_vecShapes.pop_back();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Clamps a point to one pixel inside the selection. For a selection 100..300 wide, x = 50 becomes
// 101 and x = 400 becomes 299, which still passes PtInRect, as that leaves out the right and
// bottom edges.
POINT CCatchScreenDlg::KeepInside(POINT pt) const
{
    const RECT rc = NormalizeRect(m_rectTracker.m_rect);
    pt.x = (std::max)(pt.x, rc.left + 1);
    pt.y = (std::max)(pt.y, rc.top + 1);
    pt.x = (std::min)(pt.x, rc.right - 1);
    pt.y = (std::min)(pt.y, rc.bottom - 1);
    return pt;
}

// Starts a mark. A press outside the selection or without a tool leaves m_bDrawing false, so
// DrawRelease adds nothing for it. The text tool works by presses alone and never sets the flag.
void CCatchScreenDlg::DrawPress(POINT pt)
{
    const RECT rcSel = NormalizeRect(m_rectTracker.m_rect);
    if (!PtInRect(&rcSel, pt))
        return;
    if (m_nDrawTool == 4)
    {
        TextToolPress(pt);
        return;
    }
    if (m_nDrawTool < 0 || m_nDrawTool > 3)
        return;
    if (m_nDrawTool == 3)
        m_vecCurvePoints.push_back(pt);
    m_ptDrawStart = m_ptDrawLast = pt;
    m_bDrawing = true;
}

// Shows the mark in progress directly on the window, without a repaint. The curve only gains
// segments; the other shapes have to be erased and drawn again at each move.
void CCatchScreenDlg::DrawMove(POINT pt)
{
    pt = KeepInside(pt);
    if (m_nDrawTool == 3)
        m_vecCurvePoints.push_back(pt);
    if (m_hDC)
    {
        HPEN hPen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        HGDIOBJ hOldPen = SelectObject(m_hDC, hPen);
        const int nOldBk = SetBkMode(m_hDC, TRANSPARENT);
        if (m_nDrawTool == 3)
        {
            MoveToEx(m_hDC, m_ptDrawLast.x, m_ptDrawLast.y, nullptr);
            LineTo(m_hDC, pt.x, pt.y);
        }
        else
        {
            // With this mode, drawing the same outline twice restores the pixels. The loop draws
            // the outline to the last point, which removes it, and then the one to the new point:
            // moving from (50,50) to (60,60) wipes the first and leaves the second.
            const int nOldRop = SetROP2(m_hDC, R2_NOTXORPEN);
            HGDIOBJ hOldBrush = SelectObject(m_hDC, GetStockObject(NULL_BRUSH));
            const POINT ends[2] = {m_ptDrawLast, pt};
            for (const POINT& e : ends)
            {
                if (m_nDrawTool == 0)
                    Rectangle(m_hDC, m_ptDrawStart.x, m_ptDrawStart.y, e.x, e.y);
                else if (m_nDrawTool == 1)
                    Ellipse(m_hDC, m_ptDrawStart.x, m_ptDrawStart.y, e.x, e.y);
                else
                    DrawPreviewArrow(m_hDC, m_ptDrawStart, e);
            }
            SelectObject(m_hDC, hOldBrush);
            SetROP2(m_hDC, nOldRop);
        }
        SetBkMode(m_hDC, nOldBk);
        DeleteObject(SelectObject(m_hDC, hOldPen));
    }
    m_ptDrawLast = pt;
}

// Turns the finished drag into a mark and repaints, so the preview gives way to the stored shapes.
// An arrow whose two ends coincide is dropped.
void CCatchScreenDlg::DrawRelease(POINT pt)
{
    if (!m_bDrawing)
        return;
    pt = KeepInside(pt);
    const RECT rcSel = NormalizeRect(m_rectTracker.m_rect);
    if (m_nDrawTool >= 0 && PtInRect(&rcSel, pt))
    {
        if (m_nDrawTool == 0)
            m_vecShapes.emplace_back(new CRectangle(m_ptDrawStart, pt));
        else if (m_nDrawTool == 1)
            m_vecShapes.emplace_back(new CEllipse(m_ptDrawStart, pt));
        else if (m_nDrawTool == 2 && (m_ptDrawStart.x != pt.x || m_ptDrawStart.y != pt.y))
            m_vecShapes.emplace_back(new CLine(m_ptDrawStart, pt));
        else if (m_nDrawTool == 3)
        {
            m_vecShapes.emplace_back(new CCurve(m_vecCurvePoints));
            // Emptied so that the next curve begins with its own press point.
            m_vecCurvePoints.clear();
        }
    }
    m_bDrawing = false;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCatchScreenDlg::TextToolPress(POINT pt)
{
    if (!m_pInputEdit)
        return;
    HWND hEdit = m_pInputEdit->GetHWND();
    const RECT rcSel = NormalizeRect(m_rectTracker.m_rect);
    // With the box already open, a press only commits its text and closes it; the next press opens
    // it anew.
    if (::IsWindowVisible(hEdit))
    {
        ::InvalidateRect(m_hWnd, &rcSel, FALSE);
        CommitInputText();
        ::SetWindowTextW(hEdit, L"");
        ::ShowWindow(hEdit, SW_HIDE);
        return;
    }
    // The box starts 50 x 16 at the press. If it would reach the right edge, it is made 100 wide
    // and set against that edge: with the selection ending at 500, a press at 460 gives 400..500.
    // At the bottom it is only moved up.
    RECT rc = {pt.x, pt.y, pt.x + 50, pt.y + 16};
    if (rc.right >= rcSel.right)
    {
        rc.left = rcSel.right - 100;
        rc.right = rcSel.right;
    }
    if (rc.bottom >= rcSel.bottom)
    {
        rc.top = rcSel.bottom - 16;
        rc.bottom = rcSel.bottom;
    }
    m_pInputEdit->SetLimitRect(rcSel);
    ::MoveWindow(hEdit, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    ::ShowWindow(hEdit, SW_SHOW);
    ::InvalidateRect(hEdit, nullptr, TRUE);
    ::SetFocus(hEdit);
}

// Cuts the picture from the undimmed copy. The pointers are only lent for the call, m_vecShapes
// stays the owner, and the caller must delete the bitmap it gets.
HBITMAP CCatchScreenDlg::CopyCutRectToBitmap(RECT rc) const
{
    std::vector<const CShape*> shapes;
    for (const auto& p : m_vecShapes)
        shapes.push_back(p.get());
    return CutBitmap(m_hLightBmp, rc, m_nScreenW, m_nScreenH, shapes);
}

// Finishes the capture without asking for a name: cuts the picture, writes it to the save
// directory, puts it on the clipboard and quits. Ends with 8 when nothing is selected and 7 when
// the cut fails.
void CCatchScreenDlg::SaveAndQuit(int nQuitType, bool bFromDblClk)
{
    ShowTips(false);
    if (bFromDblClk)
    {
        m_rectTracker.m_bShowHandles = false;
        ShowToolbar(false);
    }
    if (m_pInputEdit && ::IsWindowVisible(m_pInputEdit->GetHWND()))
        HideInputEdit();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // Without a selection the tracker holds its marker, which is no empty rectangle.
    const RECT rc = NormalizeRect(m_rectTracker.m_rect);
    if (!m_bHaveCutRect || IsRectEmpty(&rc))
    {
        QuitWith(8);
        return;
    }
    HBITMAP hCut = CopyCutRectToBitmap(rc);
    if (!hCut)
    {
        QuitWith(7);
        return;
    }
    const std::wstring strPath = MakeGuidPicPath(m_strSaveDir);
    if (!strPath.empty())
    {
        // Only a written file counts as saved.
        if (SaveHBitmapToFile(hCut, strPath.c_str()))
        {
            CSnapOutcome::Get().m_bPicSaved = 1;
            CSnapOutcome::Get().m_strSavedPath = strPath;
        }
        // Also done when the file could not be written. The returned handle replaces hCut: if it
        // is null there is nothing left to delete, otherwise it is deleted below.
        hCut = CopyCatchImgToClipbrd(hCut);
    }
    if (hCut)
        DeleteObject(hCut);
    QuitWith(nQuitType);
}

// Saves through the file dialog. The cut is made before the dialog opens; only a written file ends
// the capture, and after a cancel or a failed write the user can go on marking.
void CCatchScreenDlg::ProcessPicSave()
{
    if (m_pInputEdit && ::IsWindowVisible(m_pInputEdit->GetHWND()))
        HideInputEdit();
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szFile[MAX_PATH] = {};
    // Suggested name from the local time, zero-padded to a fixed width: 9:07:02 ends in 090702.
    swprintf(szFile, MAX_PATH, L"VLPic_%04d%02d%02d%02d%02d%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond);
    ShowTips(false);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    const RECT rc = NormalizeRect(m_rectTracker.m_rect);
    if (!m_bHaveCutRect || IsRectEmpty(&rc))
    {
        SnapLog(L"[CCatchScreenDlg::ProcessPicSave]m_rectTracker.m_rect.IsRectEmpty, QuitForEmptyCutRect");
        QuitWith(8);
        return;
    }
    HBITMAP hCut = CopyCutRectToBitmap(rc);
    if (!hCut)
    {
        SnapLog(L"[CCatchScreenDlg::ProcessPicSave]CopyCutRectToBitmap failed, QuitForMemoryLack");
        QuitWith(7);
        return;
    }
    std::wstring strFilter = SnapText(L"STRING_SCREEN_CATCH_IMG_SAVE_TYPE");
    // The dialog wants its filter strings each ended by a null and the list by one more. The text
    // uses bars instead; the pushed null and the string's own terminator close the list.
    std::replace(strFilter.begin(), strFilter.end(), L'|', L'\0');
    strFilter.push_back(L'\0');
    HWND hBar = GetToolbarWnd();
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    // The dialog disables only its owner, the tool bar, so the capture window is disabled
    // separately while it is open.
    ofn.hwndOwner = hBar;
    ofn.lpstrFilter = strFilter.c_str();
    ofn.nFilterIndex = 1;
    // Holds the suggested name going in and the chosen path coming out.
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = 0x8082E;
    ofn.lpfnHook = &SaveDialogHook;
    ::EnableWindow(m_hWnd, FALSE);
    // The dialog's shell view needs COM on this thread; a host may not have it.
    const HRESULT hrCom = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const BOOL bOk = GetSaveFileNameW(&ofn);
    // Every successful initialization, even on a thread that already had COM, needs its own
    // uninitialize; a failed one must have none.
    if (SUCCEEDED(hrCom))
        CoUninitialize();
    ::EnableWindow(m_hWnd, TRUE);
    bool bSaved = false;
    if (bOk)
    {
        std::wstring strPath = szFile;
        // A name without a known extension gets that of the chosen filter: shot.v2 with filter 2
        // becomes shot.v2.jpg. A known extension typed by the user wins over the filter.
        if (!HasExtension(szFile, L"bmp") && !HasExtension(szFile, L"png") && !HasExtension(szFile, L"jpg"))
            strPath += ofn.nFilterIndex == 2 ? L".jpg" : ofn.nFilterIndex == 3 ? L".bmp" : L".png";
        bSaved = SaveHBitmapToFile(hCut, strPath.c_str()) != 0;
        if (!bSaved)
            SnapLog(L"[CCatchScreenDlg::ProcessPicSave]SaveHBitmapToFile failed, the capture goes on: %ls",
                    strPath.c_str());
    }
    DeleteObject(hCut);
    if (bSaved)
    {
        QuitWith(4);
        return;
    }
    // Cancelled, or the file could not be written: the capture goes on.
    ShowTips(true);
    if (hBar)
        ::SetFocus(hBar);
}
