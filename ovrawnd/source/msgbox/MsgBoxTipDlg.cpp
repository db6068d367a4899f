#include "msgbox/MsgBoxTipDlg.h"

#include <new>

#include "ListUI.h"
#include "controls/ControlFactory.h"
#include "mainframe/MainLogic.h"
#include "mainframe/TrayIcon.h"
#include "msgbox/MsgBoxLogic.h"
#include "msgbox/MsgLauncherContainer.h"
#include "receiver/RecverInstance.h"

extern CMainLogic* g_pMainLogic;

using namespace LumoraCore;

namespace {
const UINT kSkin = 1476;
const int kBoxWidth = 260;
const int kMinHeight = 146;
const size_t kShownRows = 4;
const UINT kFlashMs = 400;
const WORD kBlankIcon = 502;
// The status icon is put back this many ticks after the list is found empty.
const int kEmptyTicks = 3;
// A clicked row is opened once its click is over: opening rebuilds the rows.
const UINT kOpenSelectedRow = WM_APP + 307;
}  // namespace

CMsgBoxTipDlg* CMsgBoxTipDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CMsgBoxTipDlg, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CMsgBoxTipDlg, WM_MSG_LAUNCHER_CHANGED, OnLauncherChanged)
LUMORA_ON_MESSAGE(CMsgBoxTipDlg, WM_TIMER, OnTimer)
LUMORA_ON_MESSAGE(CMsgBoxTipDlg, kOpenSelectedRow, OnOpenSelectedRow)
LUMORA_ON_NOTIFY(CMsgBoxTipDlg, L"click", L"BtnClose", OnClickClose)
LUMORA_ON_NOTIFY(CMsgBoxTipDlg, L"click", L"BtnCancelFlash", OnCancelFlash)
LUMORA_ON_NOTIFY(CMsgBoxTipDlg, L"click", L"BtnOpenAll", OnOpenAll)
LUMORA_ON_NOTIFY(CMsgBoxTipDlg, L"itemselect", L"MsgLauncherList", OnItemSelect)
LUMORA_END_MESSAGE_MAP()

CMsgBoxTipDlg::CMsgBoxTipDlg() : CAppWindow(kSkin, 255, true) {}

CMsgBoxTipDlg::~CMsgBoxTipDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LPCWSTR CMsgBoxTipDlg::GetWindowClassName() const { return L"CMsgBoxTipDlg"; }

CMsgBoxTipDlg* CMsgBoxTipDlg::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CMsgBoxTipDlg();
    return s_pInstance;
}

void CMsgBoxTipDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

CControlUI* CMsgBoxTipDlg::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }

void CMsgBoxTipDlg::Init()
{
    m_pTitle = m_PaintManager.FindControl(L"LbTitle");
    m_pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"MsgLauncherList"));
    m_pCancelFlash = m_PaintManager.FindControl(L"BtnCancelFlash");
    m_pOpenAll = m_PaintManager.FindControl(L"BtnOpenAll");
    m_pBox = m_PaintManager.FindControl(L"MsgBoxDlg");
    m_nHeight = kMinHeight;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT CMsgBoxTipDlg::OnNcHitTest(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = TRUE;
    return HTCLIENT;
}

int CMsgBoxTipDlg::HeightFor(size_t nEntries)
{
    const size_t nRows = nEntries < 1 ? 1 : (nEntries > kShownRows ? kShownRows : nEntries);
    return 92 + 54 * static_cast<int>(nRows);
}

int CMsgBoxTipDlg::GetRowCount() const { return m_pList ? m_pList->GetCount() : 0; }

CMsgLauncherContainer* CMsgBoxTipDlg::GetRow(int nIndex) const
{
    return m_pList ? dynamic_cast<CMsgLauncherContainer*>(m_pList->GetItemAt(nIndex)) : nullptr;
}

CMsgLauncherContainer* CMsgBoxTipDlg::FindRow(const CUIString& strId) const
{
    for (int i = 0; i < GetRowCount(); ++i)
    {
        CMsgLauncherContainer* p = GetRow(i);
        if (p && strId == p->GetName().GetData())
            return p;
    }
    return nullptr;
}

void CMsgBoxTipDlg::RebuildRows()
{
    if (!m_pList)
        return;
    m_pList->RemoveAll();
    const std::vector<TMsgLauncherItem>& list = CMsgBoxLogic::Instance().GetLauncherList();
    size_t nShown = 0;
    for (auto it = list.rbegin(); it != list.rend() && nShown < kShownRows; ++it, ++nShown)
    {
        CMsgLauncherContainer* pRow = new (std::nothrow) CMsgLauncherContainer();
        if (!pRow)
            break;
        if (!pRow->Create(&m_PaintManager, *it) || !m_pList->Add(pRow))
            delete pRow;
    }
}

LRESULT CMsgBoxTipDlg::OnLauncherChanged(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    const TMsgLauncherItem* pItem = reinterpret_cast<const TMsgLauncherItem*>(lParam);
    switch (wParam)
    {
    case LAUNCHER_LIST_CHANGED:
        m_nHeight = HeightFor(CMsgBoxLogic::Instance().GetLauncherCount());
        RebuildRows();
        Reposition();
        if (!m_bFlashing)
        {
            m_bFlashing = true;
            ::SetTimer(m_hWnd, kFlashTimer, kFlashMs, nullptr);
        }
        break;
    case LAUNCHER_ENTRY_NAMED:
        if (CMsgLauncherContainer* pRow = pItem ? FindRow(LauncherId(*pItem)) : nullptr)
            pRow->SetNameAndPicture(*pItem);
        break;
    case LAUNCHER_ENTRY_COUNTED:
        if (CMsgLauncherContainer* pRow = pItem ? FindRow(LauncherId(*pItem)) : nullptr)
            pRow->SetCountAndText(*pItem);
        break;
    default:
        break;
    }
    return 0;
}

RECT CMsgBoxTipDlg::PlaceBox(SIZE screen, const RECT& taskbar, const RECT& work, int nHeight)
{
    RECT rc = {};
    if (taskbar.bottom < screen.cy)
    {
        rc.right = work.right;
        rc.top = work.top;
        rc.left = rc.right - kBoxWidth;
        rc.bottom = rc.top + nHeight;
    }
    else if (taskbar.right < screen.cx)
    {
        rc.left = work.left;
        rc.bottom = work.bottom;
        rc.right = rc.left + kBoxWidth;
        rc.top = rc.bottom - nHeight;
    }
    else
    {
        rc.right = work.right;
        rc.bottom = work.bottom;
        rc.left = rc.right - kBoxWidth;
        rc.top = rc.bottom - nHeight;
    }
    return rc;
}

void CMsgBoxTipDlg::Reposition()
{
    if (!m_hWnd)
        return;
    const std::vector<TMsgLauncherItem>& list = CMsgBoxLogic::Instance().GetLauncherList();
    if (!list.empty())
        if (CMsgLauncherContainer* pFirst = GetRow(0))
            pFirst->SetIcon(list.back());
    const SIZE screen = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    RECT work = {0, 0, screen.cx, screen.cy};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Without a taskbar (Wine has none) the box takes the work area's bottom right.
    RECT taskbar = {0, 0, screen.cx, screen.cy};
    if (HWND hTaskbar = ::FindWindowW(L"Shell_TrayWnd", nullptr))
        ::GetWindowRect(hTaskbar, &taskbar);
    const RECT rc = PlaceBox(screen, taskbar, work, m_nHeight);
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

LRESULT CMsgBoxTipDlg::OnTimer(WPARAM wParam, LPARAM, bool& bHandled)
{
    if (wParam != kFlashTimer)
    {
        bHandled = false;
        return 0;
    }
    bHandled = true;
    OnFlashTimer();
    return 0;
}

void CMsgBoxTipDlg::OnFlashTimer()
{
    CTrayIcon& tray = CTrayIcon::Instance();
    if (CMsgBoxLogic::Instance().GetLauncherCount() > 0)
    {
        m_nEmptyTicks = 0;
        if (CMsgLauncherContainer* pFirst = GetRow(0))
            m_hFlashIcon = pFirst->GetIcon();
        m_bPhase = !m_bPhase;
        if (m_bPhase && m_hFlashIcon)
            tray.SetIconHandle(m_hFlashIcon);
        else
            tray.SetIcon(kBlankIcon);
        return;
    }
    ++m_nEmptyTicks;
    m_bPhase = false;
    m_hFlashIcon = nullptr;
    if (g_pMainLogic)
        tray.SetIcon(g_pMainLogic->GetTrayIconId());
    if (m_nEmptyTicks > kEmptyTicks)
    {
        m_nEmptyTicks = 0;
        m_bFlashing = false;
        ::KillTimer(m_hWnd, kFlashTimer);
    }
}

bool CMsgBoxTipDlg::OnClickClose(TNotifyUI&)
{
    ::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

bool CMsgBoxTipDlg::OnCancelFlash(TNotifyUI&)
{
    CMsgBoxLogic& logic = CMsgBoxLogic::Instance();
    const std::vector<TMsgLauncherItem> list = logic.GetLauncherList();
    for (const TMsgLauncherItem& item : list)
    {
        logic.StopEntryFlash(item, false);
        if (item.bGroup)
            GetMsgLauncherHost().MarkGroupPaneUnread(LauncherId(item));
    }
    GetMsgLauncherHost().DelAllUnreadRecord();
    logic.ClearLauncherList(false);
    ::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

bool CMsgBoxTipDlg::OnOpenAll(TNotifyUI&)
{
    CMsgBoxLogic& logic = CMsgBoxLogic::Instance();
    // Opening a chat checks its entry in: walk a copy.
    const std::vector<TMsgLauncherItem> list = logic.GetLauncherList();
    for (const TMsgLauncherItem& item : list)
    {
        logic.StopEntryFlash(item, true);
        GetMsgLauncherHost().ShowChat(LauncherId(item), item.bGroup);
    }
    GetMsgLauncherHost().DelAllUnreadRecord();
    logic.ClearLauncherList(false);
    ::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

bool CMsgBoxTipDlg::OnItemSelect(TNotifyUI&)
{
    const int nSel = m_pList ? m_pList->GetCurSel() : -1;
    CControlUI* pRow = nSel >= 0 ? m_pList->GetItemAt(nSel) : nullptr;
    if (!pRow)
        return true;
    m_strSelectedId = pRow->GetName().GetData();
    ::ReleaseCapture();
    ::PostMessageW(m_hWnd, kOpenSelectedRow, 0, 0);
    return true;
}

LRESULT CMsgBoxTipDlg::OnOpenSelectedRow(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    const CUIString strId = m_strSelectedId;
    m_strSelectedId = L"";
    if (!strId.IsEmpty())
        CMsgBoxLogic::Instance().CheckInMsgLauncherList(strId);
    return 0;
}
