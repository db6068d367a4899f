#include "popup/PopContainerDlg.h"

#include "ControlUI.h"
#include "popup/PopPages.h"
#include "controls/PictureUI.h"

using namespace LumoraCore;

namespace {

const int kWidth = 260;
const int kHeight = 180;
const int kMeetingWidth = 400;
const int kMeetingHeight = 250;
const int kDefaultStayMs = 3000;

bool SystemScreenSaverRunning()
{
    BOOL bRunning = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &bRunning, 0) && bRunning;
}

CPopContainerDlg::PFN_SCREEN_SAVER_RUNNING g_pfnScreenSaver = SystemScreenSaverRunning;

CPopBase* CreatePage(int nType)
{
    switch (nType)
    {
    case 0: case 3: case 9: case 11: return new CPopNtfOnOffline();
    case 1: case 5: case 14: case 15: case 16: return new CPopNtfCallAnswer();
    case 2: case 10: return new CPopNtfSystemmsg();
    case 4: case 6: return new CTaskBarNotify();
    case 7: return new CPopNtfMeeting();
    case 8: case 12: case 13: return new CPopNtfHotKey();
    default: return nullptr;
    }
}

const wchar_t* PageLayoutOf(int nType)
{
    switch (nType)
    {
    case 0: case 3: case 9: case 11: return L"OnOfflineLayout";
    case 1: case 5: case 14: case 15: case 16: return L"CallAnswerLayout";
    case 2: case 10: return L"SystemMsgLayout";
    case 4: case 6: return L"TaskbarLayout";
    case 7: return L"MeetingLayout";
    case 8: case 12: case 13: return L"HotKeyLayout";
    default: return nullptr;
    }
}

const wchar_t* const kPageLayouts[] = {L"HotKeyLayout",   L"OnOfflineLayout", L"CallAnswerLayout",
                                       L"TaskbarLayout",  L"MeetingLayout",   L"SystemMsgLayout"};

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CPopContainerDlg, CAppWindow)
LUMORA_ON_MESSAGE(CPopContainerDlg, WM_HIDE_POP, OnHidePop)
LUMORA_ON_NOTIFY(CPopContainerDlg, L"timer", L"PopLayout", OnTimer)
LUMORA_ON_NOTIFY(CPopContainerDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CPopContainerDlg, L"click", L"BtnCloseMeet", OnBtnClose)
LUMORA_END_MESSAGE_MAP()

CPopContainerDlg::CPopContainerDlg()
    : CAppWindow(1514, 255, false), m_nSlideState(STATE_HIDDEN), m_nLeft(0), m_nBottom(0), m_nCurLeft(0),
      m_nCurTop(0), m_nSteps(SLIDE_STEPS), m_nStep(kHeight / SLIDE_STEPS), m_nStayMs(kDefaultStayMs),
      m_nWidth(kWidth), m_nHeight(kHeight), m_pPage(nullptr), m_nPopType(0), m_pTitle(nullptr),
      m_pBtnClose(nullptr), m_pBtnCloseMeet(nullptr), m_pPopLayout(nullptr)
{
}

// The container owns its page: it goes with it.
CPopContainerDlg::~CPopContainerDlg()
{
    if (m_pPage)
    {
        m_PaintManager.RemoveNotifier(m_pPage);
        delete m_pPage;
    }
}

LPCWSTR CPopContainerDlg::GetWindowClassName() const { return L"CPopContainerDlg"; }

void CPopContainerDlg::SetScreenSaverQuery(PFN_SCREEN_SAVER_RUNNING pfn)
{
    g_pfnScreenSaver = pfn ? pfn : SystemScreenSaverRunning;
}

CControlUI* CPopContainerDlg::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI();
    return nullptr;
}

void CPopContainerDlg::Init()
{
    m_pPopLayout = m_PaintManager.FindControl(L"PopLayout");
    m_pTitle = m_PaintManager.FindControl(L"LbTitle");
    m_pBtnClose = m_PaintManager.FindControl(L"BtnClose");
    m_pBtnCloseMeet = m_PaintManager.FindControl(L"BtnCloseMeet");
    if (m_pBtnCloseMeet)
        m_pBtnCloseMeet->SetVisible(false);
    for (const wchar_t* pszName : kPageLayouts)
        if (CControlUI* p = m_PaintManager.FindControl(pszName))
            p->SetVisible(false);
    m_pPage = CreatePage(m_nPopType);
    if (m_pPage)
    {
        m_pPage->InitPage(&m_PaintManager, m_hWnd);
        if (CControlUI* pLayout = m_PaintManager.FindControl(PageLayoutOf(m_nPopType)))
            pLayout->SetVisible(true);
        m_PaintManager.AddNotifier(m_pPage);
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

void CPopContainerDlg::SetTitle(const CStdString& strTitle)
{
    if (!m_pTitle)
        return;
    m_pTitle->SetText(strTitle);
    m_pTitle->SetToolTip(strTitle);
}

void CPopContainerDlg::SetPageText(const CUIString& strText, int nValue)
{
    if (m_pPage)
        m_pPage->SetExtraText(strText, nValue);
}

void CPopContainerDlg::SetPageGroupInfo(const TChatGroupInfo& tInfo)
{
    if (m_pPage)
        m_pPage->SetGroupRecord(tInfo);
}

void CPopContainerDlg::SetPageKind(int nKind)
{
    if (m_pPage)
        m_pPage->SetSubKind(nKind);
}

void CPopContainerDlg::SetMeetingExtra(const CUIString& strText, int nFlag)
{
    if (CPopNtfMeeting* pMeeting = dynamic_cast<CPopNtfMeeting*>(m_pPage))
        pMeeting->SetExtra(strText, nFlag);
}

void CPopContainerDlg::HidePop()
{
    if (m_pPopLayout)
    {
        m_PaintManager.KillTimer(m_pPopLayout, TIMER_SLIDE);
        m_PaintManager.KillTimer(m_pPopLayout, TIMER_STAY);
    }
    if (::IsWindow(m_hWnd))
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    m_nSlideState = STATE_HIDDEN;
}

void CPopContainerDlg::ShowPop(const CUIString& strText, int nType)
{
    if (m_pPage)
        m_pPage->SetText(strText, nType);
    if (g_pfnScreenSaver())
    {
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    const bool bMeeting = nType == 7;
    if (m_pBtnClose)
        m_pBtnClose->SetVisible(!bMeeting);
    if (m_pBtnCloseMeet)
        m_pBtnCloseMeet->SetVisible(bMeeting);
    m_nWidth = bMeeting ? kMeetingWidth : kWidth;
    m_nHeight = bMeeting ? kMeetingHeight : kHeight;
    RECT rcWork = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    if (!m_pPopLayout)
        return;
    if (m_nSlideState == STATE_HIDDEN)
    {
        m_nSteps = SLIDE_STEPS;
        m_nStep = m_nHeight / SLIDE_STEPS;
        m_nLeft = rcWork.right - m_nWidth;
        m_nBottom = rcWork.bottom;
        m_nCurLeft = m_nLeft;
        m_nCurTop = m_nBottom;
        m_PaintManager.SetTimer(m_pPopLayout, TIMER_SLIDE, 500 / SLIDE_STEPS);
    }
    else if (m_nSlideState == STATE_STAYING)
    {
        m_PaintManager.KillTimer(m_pPopLayout, TIMER_STAY);
        m_PaintManager.SetTimer(m_pPopLayout, TIMER_STAY, static_cast<UINT>(m_nStayMs));
    }
}

void CPopContainerDlg::OnSlideTick()
{
    m_nSlideState = STATE_SLIDING;
    const int nTarget = m_nBottom - m_nHeight;
    const int nType = m_pPage ? m_pPage->GetType() : m_nPopType;
    if (m_nCurTop > nTarget)
    {
        m_nCurTop -= m_nStep;
        if (m_nCurTop > nTarget && m_nCurTop - m_nStep < nTarget)
        {
            m_PaintManager.KillTimer(m_pPopLayout, TIMER_SLIDE);
            m_nCurTop = nTarget;
            if (nType != 3)
            {
                m_PaintManager.SetTimer(m_pPopLayout, TIMER_STAY, static_cast<UINT>(m_nStayMs));
                m_nSlideState = STATE_STAYING;
            }
        }
    }
    else
    {
        m_PaintManager.KillTimer(m_pPopLayout, TIMER_SLIDE);
        m_PaintManager.SetTimer(m_pPopLayout, TIMER_STAY, static_cast<UINT>(m_nStayMs));
        m_nSlideState = STATE_STAYING;
    }
    PlaceWindow();
}

void CPopContainerDlg::PlaceWindow()
{
    ::SetWindowPos(m_hWnd, nullptr, m_nCurLeft, m_nCurTop, m_nWidth, m_nHeight,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CPopContainerDlg::OnStayEnded()
{
    const int nType = m_pPage ? m_pPage->GetType() : m_nPopType;
    POINT pt = {};
    RECT rc = {};
    ::GetCursorPos(&pt);
    ::GetWindowRect(m_hWnd, &rc);
    if (::PtInRect(&rc, pt) && nType != 1)
        return;
    if (nType == 3)
        return;
    if (nType == 1)
        GetPopConfActions().pfnCalledAnswer(false);
    m_PaintManager.KillTimer(m_pPopLayout, TIMER_STAY);
    HidePop();
}

bool CPopContainerDlg::OnTimer(TNotifyUI& msg)
{
    if (msg.wParam == TIMER_SLIDE)
        OnSlideTick();
    else if (msg.wParam == TIMER_STAY)
        OnStayEnded();
    return true;
}

bool CPopContainerDlg::OnBtnClose(TNotifyUI&)
{
    if (m_pPage && m_pPage->GetType() == 1)
        GetPopConfActions().pfnCalledAnswer(false);
    HidePop();
    return true;
}

LRESULT CPopContainerDlg::OnHidePop(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    HidePop();
    return 0;
}

void CPopContainerDlg::AcceptCall()
{
    if (CPopNtfCallAnswer* pCall = dynamic_cast<CPopNtfCallAnswer*>(m_pPage))
        pCall->DoAccept();
}

void CPopContainerDlg::RefreshSettingButton()
{
    if (CPopNtfOnOffline* pPage = dynamic_cast<CPopNtfOnOffline*>(m_pPage))
        pPage->UpdateSettingBtn();
}
