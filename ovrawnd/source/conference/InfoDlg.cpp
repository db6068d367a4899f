#include "conference/InfoDlg.h"

#include <new>

#include "conference/ConfNoticeLog.h"
#include "mainframe/DialogList.h"
#include "popup/LangText.h"
#include "popup/PlainWindowClass.h"

CInfoDlg* CInfoDlg::s_pOpen = nullptr;

namespace {
const wchar_t kInfoDlgClass[] = L"CInfoDlg";
const int kWidth = 690;
const int kHeight = 455;
}

HWND CInfoDlg::Open()
{
    if (s_pOpen && IsWindow(s_pOpen->m_hWnd) && IsWindowVisible(s_pOpen->m_hWnd))
    {
        SetWindowPos(s_pOpen->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return s_pOpen->m_hWnd;
    }
    HINSTANCE hInst = GetModuleHandleW(nullptr);
    if (!EnsurePlainWindowClass(kInfoDlgClass, WndProc))
        return nullptr;
    CInfoDlg* p = new (std::nothrow) CInfoDlg();
    if (!p)
        return nullptr;
    RECT rcWork;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    HWND hWnd = CreateWindowExW(WS_EX_TOOLWINDOW, kInfoDlgClass, LangText(L"STRING_HISTORY_INFO"),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, (rcWork.left + rcWork.right - kWidth) / 2,
                                (rcWork.top + rcWork.bottom - kHeight) / 2, kWidth, kHeight, GetDesktopWindow(),
                                nullptr, hInst, p);
    if (!hWnd)
    {
        delete p;
        return nullptr;
    }
    s_pOpen = p;
    p->FillNotices();
    CConfNoticeLog::Instance().SetNoticeWnd(hWnd);
    if (CDialogList* pList = GetDialogList())
        pList->AddHwnd(hWnd);
    ShowWindow(hWnd, SW_SHOW);
    SendMessageW(p->m_hContent, WM_VSCROLL, SB_TOP, 0);
    return hWnd;
}

std::wstring CInfoDlg::GetContentText() const
{
    const int n = GetWindowTextLengthW(m_hContent);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(m_hContent, &s[0], n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

bool CInfoDlg::IsTipShown() const { return IsWindowVisible(m_hTip) != 0; }

void CInfoDlg::ShowTip(bool bTip)
{
    ShowWindow(m_hTip, bTip ? SW_SHOW : SW_HIDE);
    ShowWindow(m_hContent, bTip ? SW_HIDE : SW_SHOW);
}

void CInfoDlg::FillNotices()
{
    const std::vector<CUIString> lines = CConfNoticeLog::Instance().GetLines();
    if (lines.empty())
    {
        ShowTip(true);
        SetWindowTextW(m_hContent, L"");
        return;
    }
    ShowTip(false);
    std::wstring text;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        text += static_cast<const wchar_t*>(*it);
    SetWindowTextW(m_hContent, text.c_str());
}

LRESULT CALLBACK CInfoDlg::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NCCREATE)
    {
        CInfoDlg* pNew = reinterpret_cast<CInfoDlg*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        pNew->m_hWnd = hWnd;
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pNew));
    }
    CInfoDlg* p = reinterpret_cast<CInfoDlg*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!p)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
    case WM_CREATE:
    {
        HINSTANCE hInst = GetModuleHandleW(nullptr);
        HFONT hFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        p->m_hTip = CreateWindowExW(0, L"STATIC", LangText(L"STRING_CONF_STATE_INFO_TIP"),
                                    WS_CHILD | SS_CENTER, 15, 180, 660, 24, hWnd, nullptr, hInst, nullptr);
        p->m_hContent = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                        WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 15, 15,
                                        654, 360, hWnd, nullptr, hInst, nullptr);
        p->m_hClose = CreateWindowExW(0, L"BUTTON", LangText(L"STRING_CLOSE"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                      584, 385, 85, 28, hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCLOSE)),
                                      hInst, nullptr);
        for (HWND h : {p->m_hTip, p->m_hContent, p->m_hClose})
            SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), 0);
        return 0;
    }
    case WM_CONF_NOTICE_CHANGED:
        if (wParam == 1)
            p->FillNotices();
        else if (wParam == 2)
        {
            p->ShowTip(true);
            SetWindowTextW(p->m_hContent, L"");
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCLOSE)
            SendMessageW(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        if (CConfNoticeLog::Instance().GetNoticeWnd() == hWnd)
            CConfNoticeLog::Instance().SetNoticeWnd(nullptr);
        if (CDialogList* pList = GetDialogList())
            pList->RemoveHwnd(hWnd);
        DestroyWindow(hWnd);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        if (s_pOpen == p)
            s_pOpen = nullptr;
        delete p;
        return 0;
    default: break;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
