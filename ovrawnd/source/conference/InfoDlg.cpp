/*
 * Shows the lines of CConfNoticeLog in a window, newest on top, and follows changes while it is
 * open. Open raises the visible window or creates one; Init fills it and registers it with the
 * log, which from then on sends WM_CONF_NOTICE_CHANGED. Closing takes the registration back.
 */
#include "conference/InfoDlg.h"

#include <new>

#include "RichEditUI.h"
#include "conference/ConfNoticeLog.h"
#include "mainframe/DialogList.h"
#include "popup/LangText.h"

using namespace LumoraCore;

CInfoDlg* CInfoDlg::s_pOpen = nullptr;

namespace {
const UINT kInfoDlgLayout = 1551;
const int kContentFont = 2;
}

LUMORA_BEGIN_MESSAGE_MAP(CInfoDlg, CAppWindow)
LUMORA_ON_NOTIFY(CInfoDlg, L"click", L"Close", OnCloseClick)
LUMORA_ON_MESSAGE(CInfoDlg, WM_CONF_NOTICE_CHANGED, OnNoticeMsg)
LUMORA_END_MESSAGE_MAP()

CInfoDlg::CInfoDlg() : CAppWindow(kInfoDlgLayout, 255, true) {}

LPCWSTR CInfoDlg::GetWindowClassName() const { return L"CInfoDlg"; }

HWND CInfoDlg::Open()
{
    // A window that is hidden or already gone is not reused; the new one then takes its place in
    // s_pOpen.
    if (s_pOpen && ::IsWindow(s_pOpen->GetHWND()) && ::IsWindowVisible(s_pOpen->GetHWND()))
    {
        ::SetWindowPos(s_pOpen->GetHWND(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return s_pOpen->GetHWND();
    }
    CInfoDlg* p = new (std::nothrow) CInfoDlg();
    if (!p)
        return nullptr;
    if (!p->Create(::GetDesktopWindow(), LangText(L"STRING_HISTORY_INFO"), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                   WS_EX_TOOLWINDOW))
    {
        delete p;
        return nullptr;
    }
    s_pOpen = p;
    p->CenterWindow();
    p->ShowWindow(SW_SHOW);
    if (CDialogList* pList = GetDialogList())
        pList->AddHwnd(p->GetHWND());
    p->ScrollToTop();
    return p->GetHWND();
}

void CInfoDlg::Init()
{
    m_pTitle = m_PaintManager.FindControl(L"title");
    m_pClose = m_PaintManager.FindControl(L"Close");
    m_pTip = m_PaintManager.FindControl(L"TipContainer");
    // Null when the layout has no rich edit of this name; the other methods check for that and
    // show no text.
    m_pContent = dynamic_cast<CRichEditUI*>(m_PaintManager.FindControl(L"content"));
    if (m_pContent)
    {
        m_pContent->SetFont(kContentFont);
        m_pContent->SetReadOnly(true);
    }
    FillNotices();
    CConfNoticeLog::Instance().SetNoticeWnd(m_hWnd);
}

void CInfoDlg::OnFinalMessage(HWND hWnd)
{
    // Only this window's own registration is removed, since a newer window may have registered
    // meanwhile. The same holds for s_pOpen below.
    if (CConfNoticeLog::Instance().GetNoticeWnd() == hWnd)
        CConfNoticeLog::Instance().SetNoticeWnd(nullptr);
    if (CDialogList* pList = GetDialogList())
        pList->RemoveHwnd(hWnd);
    if (s_pOpen == this)
        s_pOpen = nullptr;
    CAppWindow::OnFinalMessage(hWnd);
}

std::wstring CInfoDlg::GetContentText() const
{
    return m_pContent ? std::wstring(m_pContent->GetText().GetData()) : std::wstring();
}

bool CInfoDlg::IsTipShown() const { return m_pTip && m_pTip->IsVisible(); }

void CInfoDlg::ShowTip(bool bTip)
{
    if (m_pTip)
        m_pTip->SetVisible(bTip);
    if (m_pContent)
        m_pContent->SetVisible(!bTip);
}

void CInfoDlg::FillNotices()
{
    // Takes a copy, so a notice added during the loop cannot invalidate the iterators.
    const std::vector<CUIString> lines = CConfNoticeLog::Instance().GetLines();
    if (!m_pContent)
        return;
    if (lines.empty())
    {
        ShowTip(true);
        m_pContent->SetText(L"");
        return;
    }
    ShowTip(false);
    m_pContent->SetText(L"");
    // The log is oldest first and is walked backwards: A, B, C is shown as C, B, A. Each line
    // brings its own line break from AddNotice.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        m_pContent->AppendText(*it);
}

void CInfoDlg::ScrollToTop()
{
    if (m_pContent)
        m_pContent->TxSendMessage(WM_VSCROLL, SB_TOP, 0, nullptr);
}

bool CInfoDlg::OnCloseClick(TNotifyUI&)
{
    // Unregisters before closing, so the log sends nothing to a window that is going away;
    // OnFinalMessage covers the other ways of closing.
    if (CConfNoticeLog::Instance().GetNoticeWnd() == m_hWnd)
        CConfNoticeLog::Instance().SetNoticeWnd(nullptr);
    Close(1);
    return true;
}

LRESULT CInfoDlg::OnNoticeMsg(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // An added line rebuilds the whole text, because the new line belongs at the top and the log
    // may have dropped its oldest one.
    if (wParam == 1)
        FillNotices();
    else if (wParam == 2)
    {
        ShowTip(true);
        if (m_pContent)
            m_pContent->SetText(L"");
    }
    return 0;
}
