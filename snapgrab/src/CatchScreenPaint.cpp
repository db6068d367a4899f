// The capture window's painting: everything is composed from the two frozen
// copies of the screen in one off-screen bitmap and blitted once.
#include <algorithm>
#include <cstdio>

#include "CatchScreenDlg.h"
#include "InputEditWnd.h"
#include "SnapCut.h"
#include "UIImage.h"

namespace {

const COLORREF kLassoColour = RGB(0, 174, 255);
const COLORREF kCrossColour = RGB(31, 176, 247);

// Selects a bitmap into a new DC compatible with hdc for the scope.
struct CBitmapDC
{
    CBitmapDC(HDC hdc, HBITMAP hBmp) : m_hDC(CreateCompatibleDC(hdc))
    {
        if (m_hDC && hBmp)
            m_hOld = SelectObject(m_hDC, hBmp);
    }
    ~CBitmapDC()
    {
        if (!m_hDC)
            return;
        // The bitmap outlives this object, so it is taken out of the DC before the DC goes.
        if (m_hOld)
            SelectObject(m_hDC, m_hOld);
        DeleteDC(m_hDC);
    }
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;
    HDC m_hDC;
    HGDIOBJ m_hOld = nullptr;
};

} // namespace

// Builds the frame in layers: gray screen, lit selection, lasso or magnifier, size label and
// tracker, marks. A failing step sets bFailed, which skips the later stages but still runs the
// shared cleanup and EndPaint; the capture then ends with code 7.
void CCatchScreenDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hWnd, &ps);
    bool bFailed = false;
    if (!m_hDC || !hdc)
    {
        SnapLog(L"[CCatchScreenDlg::OnPaint] m_hDC == NULL or hdc = NULL, GetLastError: %d", GetLastError());
        bFailed = true;
    }
    RECT rcClient = {};
    ::GetClientRect(m_hWnd, &rcClient);
    const int nW = rcClient.right, nH = rcClient.bottom;
    HDC hMem = bFailed ? nullptr : CreateCompatibleDC(hdc);
    HBITMAP hMemBmp = nullptr;
    HGDIOBJ hOldMem = nullptr;
    if (!bFailed && !hMem)
    {
        SnapLog(L"[CCatchScreenDlg::OnPaint] 创建memDC失败, GetLastError: %d", GetLastError());
        bFailed = true;
    }
    if (!bFailed)
    {
        hMemBmp = CreateCompatibleBitmap(hdc, nW, nH);
        if (!hMemBmp)
        {
            SnapLog(L"[CCatchScreenDlg::OnPaint] 创建memBitmap失败, GetLastError: %d", GetLastError());
            bFailed = true;
        }
        else
            hOldMem = SelectObject(hMem, hMemBmp);
    }
    if (!bFailed)
    {
        // The gray copy covers the whole off-screen bitmap, whose contents are undefined until
        // then.
        CBitmapDC gray(hdc, m_hGrayBmp);
        if (!gray.m_hDC)
        {
            SnapLog(L"[CCatchScreenDlg::OnPaint] 创建memGrayDC失败, GetLastError: %d", GetLastError());
            bFailed = true;
        }
        else if (!BitBlt(hMem, 0, 0, nW, nH, gray.m_hDC, 0, 0, SRCCOPY))
        {
            SnapLog(L"[CCatchScreenDlg::OnPaint] 从memGrayDC拷贝到memDC失败, GetLastError: %d", GetLastError());
            bFailed = true;
        }
    }
    if (!bFailed)
    {
        CBitmapDC light(hdc, m_hLightBmp);
        if (!light.m_hDC)
        {
            SnapLog(L"[CCatchScreenDlg::OnPaint] 创建memLightDC失败, GetLastError: %d", GetLastError());
            bFailed = true;
        }
        else
        {
            // Normalized because a blit and the emptiness test need left below right and top below
            // bottom, which the tracker's rectangle need not keep.
            const RECT rcSel = NormalizeRect(m_rectTracker.m_rect);
            if (!IsRectEmpty(&rcSel) &&
                !BitBlt(hMem, rcSel.left, rcSel.top, rcSel.right - rcSel.left, rcSel.bottom - rcSel.top,
                        light.m_hDC, rcSel.left, rcSel.top, SRCCOPY))
            {
                SnapLog(L"[CCatchScreenDlg::OnPaint]从memLightDC拷贝到memDC失败, GetLastError: %d", GetLastError());
                bFailed = true;
            }
            if (!bFailed)
            {
                // Before there is a selection, the window under consideration is lit and the
                // magnifier shown. Afterwards the magnifier returns only while the rectangle is
                // being cut or resized.
                if (!m_bHaveCutRect)
                {
                    if (!IsRectEmpty(&m_rcAutoLasso))
                        DrawAutoLassoWndPic(hMem, light.m_hDC);
                    DrawEnlargeTargetPic(hMem, light.m_hDC);
                }
                else if (m_bCutting || m_bResizing)
                    DrawEnlargeTargetPic(hMem, light.m_hDC);
            }
        }
    }
    if (!bFailed)
    {
        if (m_bHaveCutRect)
        {
            DrawCutSize(hMem);
            m_rectTracker.Draw(hMem);
        }
        // Marks come after the tracker and so lie over its frame.
        if (!m_bMovable)
            DrawShapes(hMem);
        if (!BitBlt(hdc, 0, 0, nW, nH, hMem, 0, 0, SRCCOPY))
        {
            SnapLog(L"[CCatchScreenDlg::OnPaint] 从memDC拷贝到dc失败, GetLastError: %d", GetLastError());
            bFailed = true;
        }
    }
    // A bitmap still selected into a DC can't be deleted, hence the order: restore the old one,
    // delete the bitmap, delete the DC.
    if (hOldMem)
        SelectObject(hMem, hOldMem);
    if (hMemBmp)
        DeleteObject(hMemBmp);
    if (hMem)
        DeleteDC(hMem);
    // Runs on failure too: without it the update region would stay invalid and WM_PAINT would keep
    // coming. QuitWith is left until painting is closed.
    EndPaint(m_hWnd, &ps);
    // Without clipping of children the box was painted over: it paints again.
    if (!bFailed && m_pInputEdit && ::IsWindowVisible(m_pInputEdit->GetHWND()))
        ::InvalidateRect(m_pInputEdit->GetHWND(), nullptr, TRUE);
    if (bFailed)
        QuitWith(7);
}

// Uses the same red pen, 2 wide, as the preview in DrawMove, so a mark keeps its look when the
// repaint replaces the preview.
void CCatchScreenDlg::DrawShapes(HDC hdc) const
{
    HPEN hPen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HGDIOBJ hOld = SelectObject(hdc, hPen);
    for (const auto& p : m_vecShapes)
        p->Draw(hdc);
    SelectObject(hdc, hOld);
    DeleteObject(hPen);
}

void CCatchScreenDlg::DrawAutoLassoWndPic(HDC hMem, HDC hLight)
{
    RECT rc = m_rcAutoLasso;
    if (!BitBlt(hMem, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hLight, rc.left, rc.top, SRCCOPY))
        SnapLog(L"[CCatchScreenDlg::DrawAutoLassoWndPic]pMemDC->BitBlt(rcArea.left,rcArea.top…失败");
    // The frame grows outwards by three single-pixel rings, so the rectangle is first held 3
    // pixels off the screen edges. For a window filling a 1920 wide screen, 3..1917 grows to
    // 2..1918, 1..1919 and 0..1920; Rectangle leaves out the right edge, so the last ring still
    // ends on column 1919.
    rc.left = (std::max)(rc.left, 3L);
    rc.top = (std::max)(rc.top, 3L);
    rc.right = (std::min)(rc.right, static_cast<LONG>(m_nScreenW - 3));
    rc.bottom = (std::min)(rc.bottom, static_cast<LONG>(m_nScreenH - 3));
    HPEN hPen = CreatePen(PS_SOLID, 1, kLassoColour);
    HGDIOBJ hOldPen = SelectObject(hMem, hPen);
    HGDIOBJ hOldBrush = SelectObject(hMem, GetStockObject(NULL_BRUSH));
    for (int i = 0; i < 3; ++i)
    {
        InflateRect(&rc, 1, 1);
        Rectangle(hMem, rc.left, rc.top, rc.right, rc.bottom);
    }
    SelectObject(hMem, hOldBrush);
    // SelectObject hands back our own pen, which may be deleted once the old one is in its place.
    DeleteObject(SelectObject(hMem, hOldPen));
}

// Draws the panel beside the cursor: enlarged pixels with a cross, the size and the colour under
// the cursor. Without its background image nothing of it appears.
void CCatchScreenDlg::DrawEnlargeTargetPic(HDC hMem, HDC hLight)
{
    if (!m_pImgEnlargeAreaBk || m_pImgEnlargeAreaBk->IsNull())
        return;
    const int W = m_pImgEnlargeAreaBk->GetWidth(), H = m_pImgEnlargeAreaBk->GetHeight();
    const int x = m_ptCursor.x, y = m_ptCursor.y;
    // Preset to the whole screen, which stays in force if the work area can't be read.
    RECT rcWork = {0, 0, m_nScreenW, m_nScreenH};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    // The panel sits 20 pixels right of and below the cursor and flips to the other side, on each
    // axis separately, when it would leave the work area. With a panel 130 wide and a work area
    // ending at 1920, x = 1800 would reach 1950, so left becomes 1650.
    int left = x + 20, top = y + 20;
    if (x + W + 20 > rcWork.right)
        left = x - W - 20;
    if (y + H + 20 > rcWork.bottom)
        top = y - H - 20;
    if (!m_pImgEnlargeAreaBk->Draw(hMem, left, top))
        SnapLog(L"[CCatchScreenDlg::DrawEnlargeTargetPic]m_pImgEnlargeAreaBk->Draw(pMemDC->GetSafeHdc()失败, GetLastError: %d",
                GetLastError());
    const int nOldMode = SetStretchBltMode(hMem, HALFTONE);
    // 29 x 21 pixels become 116 x 84, four times as large. The cursor's pixel has 14 columns to
    // its left and 10 rows above it, so it lands at left + 3 + 56 and top + 3 + 40.
    if (!StretchBlt(hMem, left + 3, top + 3, 116, 84, hLight, x - 14, y - 10, 29, 21, SRCCOPY))
        SnapLog(L"[CCatchScreenDlg::DrawEnlargeTargetPic]pMemDC->StretchBlt(nXPos+3, nYPos+3)....失败, GetLastError: %d",
                GetLastError());
    SetStretchBltMode(hMem, nOldMode);
    HPEN hPen = CreatePen(PS_SOLID, 1, kCrossColour);
    HGDIOBJ hOldPen = SelectObject(hMem, hPen);
    // Four lines each way make bars as thick as one enlarged pixel, crossing exactly on the
    // cursor's pixel. The offsets 59 and 43 follow from the stretch above and must change with it.
    for (int i = 0; i < 4; ++i)
    {
        MoveToEx(hMem, left + 3, top + 43 + i, nullptr);
        LineTo(hMem, left + 119, top + 43 + i);
        MoveToEx(hMem, left + 59 + i, top + 3, nullptr);
        LineTo(hMem, left + 59 + i, top + 87);
    }
    DeleteObject(SelectObject(hMem, hOldPen));
    // Read from the light copy, since the off-screen bitmap now has the cross on that spot or is
    // dimmed.
    const COLORREF c = GetPixel(hLight, x, y);
    wchar_t szRgb[64], szSize[64];
    swprintf(szRgb, 64, L"RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    // While cutting or resizing the size is that of the selection, otherwise that of the lassoed
    // window.
    RECT rcSize = {};
    if (m_bCutting || m_bResizing)
        rcSize = NormalizeRect(m_rectTracker.m_rect);
    else
        rcSize = m_rcAutoLasso;
    swprintf(szSize, 64, L"%d x %d", static_cast<int>(rcSize.right - rcSize.left),
             static_cast<int>(rcSize.bottom - rcSize.top));
    const int nOldBk = SetBkMode(hMem, TRANSPARENT);
    const COLORREF clrOld = SetTextColor(hMem, RGB(255, 255, 255));
    HGDIOBJ hOldFont = SelectObject(hMem, m_hFont);
    // Two text rows of 13 pixels counted up from the panel's bottom: the colour below, the size
    // above it.
    RECT rcRgb = {left + 10, top + H - 16, left + 160, top + H - 3};
    DrawTextW(hMem, szRgb, -1, &rcRgb, DT_SINGLELINE | DT_END_ELLIPSIS);
    RECT rcText = {left + 10, top + H - 29, left + 160, top + H - 16};
    DrawTextW(hMem, szSize, -1, &rcText, DT_SINGLELINE | DT_END_ELLIPSIS);
    SelectObject(hMem, hOldFont);
    SetTextColor(hMem, clrOld);
    SetBkMode(hMem, nOldBk);
}

// Labels the selection with its width and height, centred on the label's background image; no
// image, no label.
void CCatchScreenDlg::DrawCutSize(HDC hMem)
{
    if (!m_pImgCutSizeBk || m_pImgCutSizeBk->IsNull())
        return;
    const RECT rc = NormalizeRect(m_rectTracker.m_rect);
    const int W = m_pImgCutSizeBk->GetWidth(), H = m_pImgCutSizeBk->GetHeight();
    // Above the selection if the label fits there, else just inside its top edge. With H = 20, a
    // selection at 100 puts the label at 80, while one at 20 puts it at 21.
    const int top = H < rc.top ? rc.top - H : rc.top + 1;
    m_pImgCutSizeBk->Draw(hMem, rc.left, top);
    wchar_t sz[64];
    swprintf(sz, 64, L"%d x %d", static_cast<int>(rc.right - rc.left), static_cast<int>(rc.bottom - rc.top));
    const int nOldBk = SetBkMode(hMem, TRANSPARENT);
    const COLORREF clrOld = SetTextColor(hMem, RGB(255, 255, 255));
    HGDIOBJ hOldFont = SelectObject(hMem, m_hFont);
    RECT rcText = {rc.left, top, rc.left + W, top + H};
    DrawTextW(hMem, sz, -1, &rcText, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SelectObject(hMem, hOldFont);
    SetTextColor(hMem, clrOld);
    SetBkMode(hMem, nOldBk);
}
