/*
 * Keeps received short messages as formatted lines and shows them in a read-only edit control that
 * fills a plain top-level window. Create passes the new object to CreateWindowExW, and WndProc
 * stores it in the window's user data, where later messages find it. AddRecvMsg appends to the
 * line list and rewrites the control's text from it, so the list is the source and the control a
 * copy.
 */
#include "conference/V4ChatDlgWnd.h"

#include <new>

#include "CorvaneString.h"
#include "conference/ConfCtrlLogic.h"
#include "popup/LangText.h"
#include "popup/PlainWindowClass.h"

namespace {
const wchar_t kShortMsgClass[] = L"CV4ChatDlgWnd";
const size_t kMaxLines = 500;
}

CV4ChatDlgWnd* CV4ChatDlgWnd::Create(bool bShow)
{
    HINSTANCE hInst = GetModuleHandleW(nullptr);
    if (!EnsurePlainWindowClass(kShortMsgClass, WndProc))
        return nullptr;
    CV4ChatDlgWnd* p = new (std::nothrow) CV4ChatDlgWnd();
    if (!p)
        return nullptr;
    HWND hWnd = CreateWindowExW(0, kShortMsgClass, LangText(L"STRING_SHORTMSG"), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 420, 320, nullptr, nullptr, hInst, p);
    if (!hWnd)
    {
        delete p;
        return nullptr;
    }
    RECT rc, rcWork;
    GetWindowRect(hWnd, &rc);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    // Centres in the work area, which leaves out the taskbar: a 420 by 320 window in a work area
    // of 1920 by 1040 from 0,0 lands at 750,360.
    SetWindowPos(hWnd, nullptr, (rcWork.left + rcWork.right - (rc.right - rc.left)) / 2,
                 (rcWork.top + rcWork.bottom - (rc.bottom - rc.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (bShow)
        ShowWindow(hWnd, SW_SHOW);
    return p;
}

void CV4ChatDlgWnd::AddRecvMsg(const TMtcShortMsg& tMsg)
{
    // Works on a copy so that both text arrays can be terminated at their last byte before they
    // are read as strings.
    TMtcShortMsg t = tMsg;
    t.achSender[sizeof(t.achSender) - 1] = 0;
    t.achText[sizeof(t.achText) - 1] = 0;
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szTime[32];
    _snwprintf(szTime, 31, L"%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
               st.wSecond);
    szTime[31] = 0;
    CUIString strLine = szTime;
    strLine += L"  ";
    strLine += CopyUtf8ToCStringT(t.achSender);
    strLine += L": ";
    strLine += CopyUtf8ToCStringT(t.achText);
    // At 500 lines the oldest goes before the new one is added, so the list never exceeds
    // kMaxLines.
    if (m_vtLines.size() >= kMaxLines)
        m_vtLines.erase(m_vtLines.begin());
    m_vtLines.push_back(strLine);
    CUIString strAll;
    for (const CUIString& s : m_vtLines)
        strAll += s + L"\r\n";
    if (m_hList)
        SetWindowTextW(m_hList, strAll);
}

LRESULT CALLBACK CV4ChatDlgWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NCCREATE)
    {
        CV4ChatDlgWnd* pNew = reinterpret_cast<CV4ChatDlgWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        pNew->m_hWnd = hWnd;
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pNew));
    }
    CV4ChatDlgWnd* p = reinterpret_cast<CV4ChatDlgWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // Messages such as WM_GETMINMAXINFO can arrive before WM_NCCREATE has stored the object.
    if (!p)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
    case WM_CREATE:
        p->m_hList = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                     0, 0, 0, 0, hWnd, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(p->m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
        return 0;
    case WM_SIZE:
        MoveWindow(p->m_hList, 8, 8, LOWORD(lParam) - 16, HIWORD(lParam) - 16, TRUE);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam internally, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE)
        {
            ShowWindow(hWnd, SW_HIDE);
            return 0;
        }
        break;
    case WM_CONFCTRL_NOTIFY:
        return 0;
    case WM_NCDESTROY:
        // Cleared before the delete so that no later message reaches the freed object.
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        delete p;
        return 0;
    default: break;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
