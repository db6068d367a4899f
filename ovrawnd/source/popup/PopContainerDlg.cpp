/*
 * Shows one small topmost window near the bottom right of the work area, with a text and, for the
 * pop types that ask something, two answer buttons. Create has to succeed before ShowPop can
 * display anything; ShowPop then stores the text and type, arranges the children and starts the
 * stay timer. Clicks, the timer and the close box all arrive in WndProc, which turns them into
 * Accept, Refuse or HidePop according to the stored type. Hiding keeps the window alive, so a
 * later ShowPop uses it again.
 */
#include "popup/PopContainerDlg.h"

#include "IMtcConf.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "popup/LangText.h"
#include "popup/PlainWindowClass.h"
#include "video/LiveState.h"

namespace {
const wchar_t kPopClass[] = L"CPopContainerDlg";
const UINT_PTR kStayTimer = 1;
const int kWidth = 320;
const int kHeight = 180;
}

CPopContainerDlg::~CPopContainerDlg()
{
    if (m_hWnd && IsWindow(m_hWnd))
    {
        // The back pointer goes first: DestroyWindow sends its messages before it returns, and
        // with the pointer at zero WndProc hands them to the default procedure instead of an
        // object being destroyed.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

bool CPopContainerDlg::Create()
{
    HINSTANCE hInst = GetModuleHandleW(nullptr);
    if (!EnsurePlainWindowClass(kPopClass, WndProc))
        return false;
    // The last argument reaches WndProc through WM_NCCREATE. Without WS_VISIBLE the window stays
    // hidden until ShowPop.
    m_hWnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopClass, L"pop", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                             kWidth, kHeight, nullptr, nullptr, hInst, this);
    if (!m_hWnd)
        return false;
    HFONT hFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The children start with no size; Layout places them once the pop type is known.
    m_hText = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, m_hWnd, nullptr, hInst,
                              nullptr);
    m_hAccept = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_DEFPUSHBUTTON, 0, 0, 0, 0, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), hInst, nullptr);
    m_hRefuse = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_PUSHBUTTON, 0, 0, 0, 0, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), hInst, nullptr);
    for (HWND h : {m_hText, m_hAccept, m_hRefuse})
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), 0);
    return true;
}

void CPopContainerDlg::SetTitle(const CUIString& strTitle)
{
    m_strTitle = strTitle;
    if (m_hWnd)
        SetWindowTextW(m_hWnd, strTitle);
}

bool CPopContainerDlg::IsCallAnswerPage() const
{
    return m_nPopType == 1 || m_nPopType == 15 || m_nPopType == 16 || m_nPopType == 5 || m_nPopType == 14;
}

void CPopContainerDlg::Layout()
{
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    const bool bButtons = IsCallAnswerPage();
    // With a client height of 150, the text ends at 102 when there are buttons, 8 pixels above
    // their top at 110; without buttons it may reach 138.
    MoveWindow(m_hText, 12, 12, rc.right - 24, rc.bottom - (bButtons ? 60 : 24), TRUE);
    const bool bCall = m_nPopType == 1 || m_nPopType == 15 || m_nPopType == 16;
    SetWindowTextW(m_hAccept, LangText(bCall ? L"STRING_REPLY" : L"STRING_OK_WITH_SPACE"));
    SetWindowTextW(m_hRefuse, LangText(bCall ? L"STRING_REFUSE" : L"STRING_CANCEL_WITH_SPACE"));
    MoveWindow(m_hAccept, rc.right - 184, rc.bottom - 40, 80, 28, TRUE);
    MoveWindow(m_hRefuse, rc.right - 94, rc.bottom - 40, 80, 28, TRUE);
    ShowWindow(m_hAccept, bButtons ? SW_SHOW : SW_HIDE);
    ShowWindow(m_hRefuse, bButtons ? SW_SHOW : SW_HIDE);
}

void CPopContainerDlg::ShowPop(const CUIString& strText, int nPopType)
{
    m_strText = strText;
    m_nPopType = nPopType;
    if (!m_hWnd)
        return;
    SetWindowTextW(m_hText, strText);
    Layout();
    RECT rcWork;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    // SWP_NOACTIVATE leaves the keyboard focus where the user is typing. A work area ending at
    // 1920 by 1040 puts the window's corner at 1592, 852.
    SetWindowPos(m_hWnd, HWND_TOPMOST, rcWork.right - kWidth - 8, rcWork.bottom - kHeight - 8, kWidth, kHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Setting the same timer id again restarts it, so a notice that replaces another gets its full
    // stay.
    SetTimer(m_hWnd, kStayTimer, m_nStayMs, nullptr);
}

void CPopContainerDlg::HidePop()
{
    if (!m_hWnd)
        return;
    // A window timer repeats until killed; left running, it would refuse a type 1 call again at
    // each stay.
    KillTimer(m_hWnd, kStayTimer);
    ShowWindow(m_hWnd, SW_HIDE);
}

void CPopContainerDlg::Accept()
{
    // Hiding first also stops the stay timer, so it cannot refuse the call while the answer is
    // under way.
    HidePop();
    if (m_nPopType == 15)
        CLiveState::StopLive();
    else if (m_nPopType == 16)
        CVodPlayState::StopVod();
    if (m_nPopType == 1 || m_nPopType == 15 || m_nPopType == 16)
    {
        if (g_pConfLogic)
            g_pConfLogic->CalledAnswer(TRUE);
    }
    else if (m_nPopType == 14)
    {
        if (IMtcConf* pConf = ConfLogicConf())
            pConf->SetConfShareMode(1);
    }
}

void CPopContainerDlg::Refuse()
{
    HidePop();
    if ((m_nPopType == 1 || m_nPopType == 15 || m_nPopType == 16) && g_pConfLogic)
        g_pConfLogic->CalledAnswer(FALSE);
}

LRESULT CALLBACK CPopContainerDlg::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NCCREATE)
        SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    CPopContainerDlg* p = reinterpret_cast<CPopContainerDlg*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // Some messages come before WM_NCCREATE has stored the pointer, and others after the
    // destructor has cleared it.
    if (!p)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            p->Accept();
        else if (LOWORD(wParam) == IDCANCEL)
            p->Refuse();
        return 0;
    case WM_TIMER:
        if (wParam == kStayTimer)
        {
            // Only the plain call page refuses when its stay runs out.
            if (p->m_nPopType == 1)
                p->Refuse();
            else
                p->HidePop();
        }
        return 0;
    case WM_CLOSE:
        if (p->m_nPopType == 1)
            p->Refuse();
        else
            p->HidePop();
        // Returning 0 keeps the default procedure from destroying the window, so the close box
        // only hides it.
        return 0;
    case WM_DESTROY:
        // If the window goes by another way than the destructor, the cleared handle makes
        // SetTitle, ShowPop and HidePop leave it alone.
        p->m_hWnd = nullptr;
        return 0;
    default: break;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
