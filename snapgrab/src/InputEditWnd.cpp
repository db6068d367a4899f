/*
 * Runs the edit control that takes the text of a mark, placed in the parent's client coordinates
 * and kept within m_rcLimit. The parent hands on the edit's colour request and change notices;
 * OnTextChanged grows the box with its text, while the mouse messages caught in HandleMessage drag
 * it. GetCommitText reads the lines back. CreateIn has to come first, since the other methods talk
 * to the window it makes, and the limit has to be set before the box is resized or dragged.
 */
#include "InputEditWnd.h"

#include <algorithm>
#include <vector>

#include "CatchMessages.h"
#include "Shape.h"

namespace {

// The limit CreateIn gives the edit; OnTextChanged sizes its buffer by it, so the longest line
// fits.
const int kMaxText = 2048;

RECT ChildRect(HWND hWnd, HWND hParent)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    // The RECT is converted as its two corner points, from the screen to the parent, the
    // coordinates MoveWindow expects for a child.
    MapWindowPoints(nullptr, hParent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

} // namespace

CInputEditWnd::CInputEditWnd() : m_hFont(CreateCatchTextFont()) {}

CInputEditWnd::~CInputEditWnd()
{
    // The window goes before the font and the brush, because the edit uses both without owning
    // them.
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow();
    if (m_hFont)
        DeleteObject(m_hFont);
    if (m_hBkBrush)
        DeleteObject(m_hBkBrush);
}

bool CInputEditWnd::CreateIn(HWND hParent)
{
    m_hParent = hParent;
    const RECT rc = {10, 10, 100, 100};
    if (!Create(hParent, L"", 0x40000044, 0, rc))
        return false;
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    ::SendMessageW(m_hWnd, EM_LIMITTEXT, kMaxText, 0);
    ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    ::SendMessageW(m_hWnd, EM_SETREADONLY, FALSE, 0);
    ::EnableWindow(m_hWnd, TRUE);
    return true;
}

std::wstring CInputEditWnd::GetCommitText() const
{
    wchar_t sz[261] = {};
    ::GetWindowTextW(m_hWnd, sz, 261);
    std::wstring str = sz;
    const size_t first = str.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return std::wstring();
    std::wstring strOut;
    const int nLines = static_cast<int>(::SendMessageW(m_hWnd, EM_GETLINECOUNT, 0, 0));
    for (int i = 0; i < nLines; ++i)
    {
        // EM_LINELENGTH wants a character index, not a line number, hence EM_LINEINDEX first.
        const int nIndex = static_cast<int>(::SendMessageW(m_hWnd, EM_LINEINDEX, i, 0));
        const int nLen = static_cast<int>(::SendMessageW(m_hWnd, EM_LINELENGTH, nIndex, 0));
        std::vector<wchar_t> line(static_cast<size_t>((std::max)(nLen, 1)) + 1, 0);
        // EM_GETLINE reads the buffer's size from its first word.
        line[0] = static_cast<wchar_t>(line.size() - 1);
        const int nGot = static_cast<int>(::SendMessageW(m_hWnd, EM_GETLINE, i, reinterpret_cast<LPARAM>(line.data())));
        // The copied line has no terminator, so the count decides: "abc" has a buffer of 4, a
        // first word of 3, and 3 characters appended. On an empty line the count is 0 and the size
        // word stays out of the text.
        strOut.append(line.data(), static_cast<size_t>((std::max)(0, (std::min)(nGot, nLen))));
        strOut += L"\r\n";
    }
    return strOut;
}

HBRUSH CInputEditWnd::OnCtlColor(HDC hdc)
{
    SetTextColor(hdc, RGB(255, 0, 0));
    // Made on first use and kept: the edit paints with the brush after the return, so it must not
    // be deleted here.
    if (!m_hBkBrush)
        m_hBkBrush = CreateSolidBrush(RGB(255, 255, 255));
    return m_hBkBrush;
}

SIZE CInputEditWnd::GlyphSize() const
{
    SIZE size = {14, 14};
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc)
        return size;
    HGDIOBJ hOld = SelectObject(hdc, m_hFont);
    GetTextExtentPoint32W(hdc, L"啊", 1, &size);
    SelectObject(hdc, hOld);
    ::ReleaseDC(m_hWnd, hdc);
    return size;
}

void CInputEditWnd::OnTextChanged()
{
    const SIZE glyph = GlyphSize();
    RECT rc = ChildRect(m_hWnd, m_hParent);
    const int nLines = static_cast<int>(::SendMessageW(m_hWnd, EM_GETLINECOUNT, 0, 0));
    std::vector<wchar_t> last(kMaxText + 1, 0);
    last[0] = static_cast<wchar_t>(kMaxText);
    const int nGot = static_cast<int>(::SendMessageW(m_hWnd, EM_GETLINE, (std::max)(0, nLines - 1),
                                                     reinterpret_cast<LPARAM>(last.data())));
    SIZE lineSize = {};
    HDC hdc = ::GetDC(m_hWnd);
    if (hdc)
    {
        HGDIOBJ hOld = SelectObject(hdc, m_hFont);
        GetTextExtentPoint32W(hdc, last.data(), (std::max)(0, (std::min)(nGot, kMaxText)), &lineSize);
        SelectObject(hdc, hOld);
        ::ReleaseDC(m_hWnd, hdc);
    }
    // One spare line is kept below the text, 42 pixels in all for 2 lines of 14, as long as
    // another line still fits above the limit.
    if (glyph.cy + rc.bottom < m_rcLimit.bottom)
        rc.bottom = rc.top + glyph.cy * (nLines + 1);
    // Widens by two glyphs once the last line comes within two of the edge: with glyph 14, width
    // 90 and a line of 70, 70 + 28 exceeds 90 and the box becomes 118 wide.
    if (rc.right - rc.left < lineSize.cx + 2 * glyph.cx)
        rc.right += 2 * glyph.cx;
    rc.right = (std::min)(rc.right, m_rcLimit.right - 2);
    rc.bottom = (std::min)(rc.bottom, m_rcLimit.bottom);
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CInputEditWnd::OnTextUpdated()
{
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CInputEditWnd::FollowPointer()
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hParent, &pt);
    const int nW = m_rcDragOffset.left + m_rcDragOffset.right;
    const int nH = m_rcDragOffset.top + m_rcDragOffset.bottom;
    int nLeft = pt.x - m_rcDragOffset.left;
    int nTop = pt.y - m_rcDragOffset.top;
    nLeft = (std::max)(nLeft, static_cast<int>(m_rcLimit.left) + 1);
    nTop = (std::max)(nTop, static_cast<int>(m_rcLimit.top) + 1);
    // With a limit of 100 to 400 and a width of 90, left stays within 101 to 309. These two steps
    // come last, so for a box too big for the limit the right and bottom bounds win.
    nLeft = (std::min)(nLeft, static_cast<int>(m_rcLimit.right) - 1 - nW);
    nTop = (std::min)(nTop, static_cast<int>(m_rcLimit.bottom) - 1 - nH);
    ::MoveWindow(m_hWnd, nLeft, nTop, nW, nH, TRUE);
    RECT rcRepaint = m_rcLimit;
    InflateRect(&rcRepaint, 2, 2);
    ::InvalidateRect(m_hParent, &rcRepaint, FALSE);
}

LRESULT CInputEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_RBUTTONUP:
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
        {
            ::SendMessageW(m_hParent, WM_CATCH_QUIT, 0, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == VK_RETURN)
        {
            // No new line once one more would pass the selection's bottom.
            const RECT rc = ChildRect(m_hWnd, m_hParent);
            if (rc.bottom + GlyphSize().cy > m_rcLimit.bottom)
                return 0;
        }
        if (wParam == VK_ESCAPE)
            return 0;
        break;
    case WM_ERASEBKGND:
    case WM_PAINT:
    {
        // The box has no border, so its dash-dot frame runs along its own
        // edge, drawn over what the edit painted: one drawn outside the
        // client area would be clipped away and never show.
        const LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        // The base class has finished its paint cycle by now, so WM_PAINT needs a fresh DC,
        // released below; an erase brings its DC in wParam.
        HDC hdc = uMsg == WM_PAINT ? ::GetDC(m_hWnd) : reinterpret_cast<HDC>(wParam);
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        HPEN hPen = CreatePen(PS_DASHDOT, 1, RGB(0, 0, 0));
        HGDIOBJ hOldPen = SelectObject(hdc, hPen);
        HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
        SelectObject(hdc, hOldBrush);
        DeleteObject(SelectObject(hdc, hOldPen));
        if (uMsg == WM_PAINT)
            ::ReleaseDC(m_hWnd, hdc);
        return lRes;
    }
    case WM_LBUTTONDOWN:
    {
        POINT pt;
        GetCursorPos(&pt);
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        m_rcDragOffset = {pt.x - rc.left, pt.y - rc.top, rc.right - pt.x, rc.bottom - pt.y};
        m_bDragging = true;
        break;
    }
    case WM_LBUTTONUP:
        m_bDragging = false;
        break;
    case WM_MOUSEMOVE:
        // The button state is tested too, so a button-up that went to another window does not
        // leave the box stuck to the pointer.
        if (m_bDragging && (wParam & MK_LBUTTON))
            FollowPointer();
        break;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, m_bDragging ? IDC_SIZEALL : IDC_IBEAM));
        return TRUE;
    default:
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
