/*
 * Lists the conference's terminals, filters them by a search key and turns a chosen row into the
 * far-end camera target. RebuildList fills the list control and m_vtRows in step from
 * CConfCtrlLogic; an itemselect goes through Notify to SelectRow, which looks the terminal up
 * again, sets the camera target and swaps the list for a small handle window. A click on the
 * handle sends a message back, and HandleMessage shows the list again. m_bSearching decides
 * whether the key filters the rows, and Init has to run before the controls and sizes are usable.
 */
#include "confdlg/ConfRemoteCtrlWnd.h"

#include "ControlWndUI.h"
#include "IMtcCam.h"
#include "IMtcConf.h"
#include "ListLabelElementUI.h"
#include "ListUI.h"
#include "confdlg/CameraCtrlDlg.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kListSkin = 2448;
const UINT kMembersSkin = 2425;
const UINT kExpandSkin = 2449;
const UINT kExpandButtonSkin = 2447;
const int kRowHeight = 31;
const wchar_t kSearchImage[] = L"res='IDB_BTN_REMOTE_CAM_SEARCH' restype='png' dest='6,7,22,23'";
const wchar_t kSearchCloseImage[] = L"res='IDB_BTN_REMOTE_CAM_SEARCH_CLOSE' restype='png' dest='6,7,22,23'";

CStdString SearchHint() { return LangTextOrEmpty(L"STRING_ENTER_SEARCH_KEYWORD"); }
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CConfRemoteCtrlWnd, CAppWindow)
LUMORA_ON_NOTIFY(CConfRemoteCtrlWnd, L"click", L"BtnClose", OnCloseClick)
LUMORA_ON_NOTIFY(CConfRemoteCtrlWnd, L"setfocus", L"EditSearchInfo", OnSearchSetFocus)
LUMORA_ON_NOTIFY(CConfRemoteCtrlWnd, L"killfocus", L"EditSearchInfo", OnSearchKillFocus)
LUMORA_ON_NOTIFY(CConfRemoteCtrlWnd, L"textchanged", L"EditSearchInfo", OnSearchTextChanged)
LUMORA_ON_NOTIFY(CConfRemoteCtrlWnd, L"click", L"BtnSearch", OnSearchClick)
LUMORA_ON_NOTIFY(CConfRemoteCtrlWnd, L"return", L"EditSearchInfo", OnSearchReturn)
LUMORA_ON_NOTIFY(CConfRemoteCtrlWnd, L"click", L"BtnHide", OnHide)
LUMORA_END_MESSAGE_MAP()

CConfRemoteCtrlWnd::CConfRemoteCtrlWnd()
    : CAppWindow(kListSkin, 255, false), m_pMemberWnd(nullptr), m_pList(nullptr), m_pLabInfo(nullptr),
      m_pEditSearch(nullptr), m_pBtnSearch(nullptr), m_pExpandWnd(nullptr), m_nWidth(0), m_nHeight(0),
      m_bSearching(false)
{
}

CConfRemoteCtrlWnd::~CConfRemoteCtrlWnd()
{
    // The handle's window goes before its object, so no window message can reach a deleted
    // CRemoteCtrlExpandWnd.
    if (m_pExpandWnd && ::IsWindow(m_pExpandWnd->GetHWND()))
        ::DestroyWindow(m_pExpandWnd->GetHWND());
    delete m_pExpandWnd;
}

LPCWSTR CConfRemoteCtrlWnd::GetWindowClassName() const { return L"CConfRemoteCtrlWnd"; }

CControlUI* CConfRemoteCtrlWnd::FindMemberControl(const wchar_t* pszName)
{
    return m_pMemberWnd ? m_pMemberWnd->FindSubControl(pszName) : nullptr;
}

void CConfRemoteCtrlWnd::Init()
{
    m_pMemberWnd = dynamic_cast<CControlWndUI*>(m_PaintManager.FindControl(L"MemberWnd"));
    // The member skin is loaded before the lookups below, since FindMemberControl searches inside
    // this nested window.
    if (m_pMemberWnd)
        m_pMemberWnd->SetSkinXml(kMembersSkin);
    m_pList = dynamic_cast<CListUI*>(FindMemberControl(L"ListConfMt"));
    m_pLabInfo = FindMemberControl(L"LabInfo");
    m_pEditSearch = FindMemberControl(L"EditSearchInfo");
    m_pBtnSearch = FindMemberControl(L"BtnSearch");
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    if (m_pEditSearch)
        m_pEditSearch->SetText(SearchHint());
    // The handle gets the list's parent, or its owner if there is no parent. If its window can't
    // be made, the pointer goes back to null, which ShowExpand and MoveTo check for.
    m_pExpandWnd = new CRemoteCtrlExpandWnd(m_hWnd);
    if (!m_pExpandWnd->Create(::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER), L"",
                              WS_POPUP, WS_EX_TOOLWINDOW))
    {
        delete m_pExpandWnd;
        m_pExpandWnd = nullptr;
    }
}

bool CConfRemoteCtrlWnd::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"itemselect" && m_pList && msg.pSender && msg.pSender->GetName() == L"ListConfMt")
    {
        SelectRow(m_pList->GetCurSel());
        return true;
    }
    return CAppWindow::Notify(msg);
}

CUIString CConfRemoteCtrlWnd::SearchKey()
{
    CUIString str(m_pEditSearch ? static_cast<const wchar_t*>(m_pEditSearch->GetText()) : L"");
    str.Trim();
    return str;
}

void CConfRemoteCtrlWnd::SetSearching(bool bOn)
{
    m_bSearching = bOn;
    if (m_pBtnSearch)
        m_pBtnSearch->SetAttribute(L"foreimage", bOn ? kSearchCloseImage : kSearchImage);
}

void CConfRemoteCtrlWnd::ResetSearch()
{
    // The flag is cleared before the hint is written, so a text change raised by that finds no
    // search in OnSearchTextChanged and does not rebuild the list.
    SetSearching(false);
    if (m_pEditSearch)
        m_pEditSearch->SetText(SearchHint());
}

void CConfRemoteCtrlWnd::Refresh()
{
    ResetSearch();
    RebuildList();
}

void CConfRemoteCtrlWnd::RebuildList()
{
    if (!m_pList)
        return;
    m_pList->SetVisible(true);
    if (m_pLabInfo)
        m_pLabInfo->SetVisible(false);
    m_pList->RemoveAll();
    // Emptied together with the list control, ahead of the return for a missing CConfCtrlLogic, so
    // that a row number can't lead to an old terminal.
    m_vtRows.clear();
    const CUIString strKey = SearchKey();
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    if (!pCtrl)
        return;
    for (const TViewMtItem& item : pCtrl->GetViewMtList())
    {
        const CUIString strName(item.achName);
        const CUIString& strE164 = item.tMt.m_strE164Name;
        if (m_bSearching)
        {
            CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
            const bool bKeep = pMatcher->IsMatch(strName, strKey) ||
                               (!strE164.IsEmpty() && pMatcher->IsMatch(strE164, strKey));
            if (!bKeep)
                continue;
        }
        CListLabelElementUI* pRow = new CListLabelElementUI();
        pRow->SetText(strName);
        pRow->SetFixedHeight(kRowHeight);
        // The tag is the index the terminal is about to get in m_vtRows, not its place in the
        // source list: if only the third terminal matches, its row has tag 0 and its record is
        // m_vtRows[0].
        pRow->SetTag(static_cast<UINT_PTR>(m_vtRows.size()));
        m_vtRows.push_back(item.tMt);
        m_pList->Add(pRow);
    }
    // The label replaces the list just for a search without hits; an empty list outside a search
    // stays visible.
    if (m_bSearching && m_vtRows.empty())
    {
        m_pList->SetVisible(false);
        if (m_pLabInfo)
            m_pLabInfo->SetVisible(true);
    }
}

void CConfRemoteCtrlWnd::SelectRow(int nRow)
{
    if (nRow < 0 || static_cast<size_t>(nRow) >= m_vtRows.size())
        return;
    const TConfMtInfo tRow = m_vtRows[static_cast<size_t>(nRow)];
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    const TConfMtInfo tMt = pConf->GetMtByLabel(tRow.m_dwMcuId, tRow.m_dwTerId);
    // A terminal that has left since the list was built.
    if (tMt.m_dwMcuId == 0 && tMt.m_dwTerId == 0)
        return;
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    if (pCtrl && !pConf->IsSeeingTer(tMt))
        pCtrl->SeeTerminal(tMt.m_dwMcuId, tMt.m_dwTerId);
    if (IMtcCam* pCam = CCameraCtrlDlg::Cam())
        pCam->SetFeccTargetMt(tMt.m_dwMcuId, tMt.m_dwTerId);
    ::ShowWindow(m_hWnd, SW_HIDE);
    ShowExpand(true);
    // Posted, not sent, so this selection handler returns without waiting for the camera panel.
    if (pCtrl && pCtrl->GetVideoHostWnd())
        ::PostMessageW(pCtrl->GetVideoHostWnd(), WM_SHOW_CAMERA_PANEL, 0, 0);
}

void CConfRemoteCtrlWnd::ShowExpand(bool bShow)
{
    if (m_pExpandWnd && m_pExpandWnd->GetHWND())
        ::ShowWindow(m_pExpandWnd->GetHWND(), bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// Both windows are placed by their lower right corner. For a list of 200 by 400 and the point
// (1000, 800), the list's top left is (800, 400); the handle ends at (1000, 600), so at 16 by 40
// it starts at (984, 560).
void CConfRemoteCtrlWnd::MoveTo(int x, int y)
{
    ::SetWindowPos(m_hWnd, nullptr, x - m_nWidth, y - m_nHeight, m_nWidth, m_nHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pExpandWnd)
        m_pExpandWnd->MoveTo(x, y - m_nHeight / 2);
}

bool CConfRemoteCtrlWnd::OnCloseClick(TNotifyUI&)
{
    ResetSearch();
    ::ShowWindow(m_hWnd, SW_HIDE);
    ShowExpand(false);
    return true;
}

// Unlike OnCloseClick, this keeps a running search and leaves the handle on screen, so that the
// list can be brought back.
bool CConfRemoteCtrlWnd::OnHide(TNotifyUI&)
{
    ::ShowWindow(m_hWnd, SW_HIDE);
    ShowExpand(true);
    return true;
}

// The hint is real text in the edit, so it is taken out when the field gains the focus, and
// OnSearchKillFocus puts it back if the field is left blank.
bool CConfRemoteCtrlWnd::OnSearchSetFocus(TNotifyUI&)
{
    if (m_pEditSearch && SearchKey() == CUIString(static_cast<const wchar_t*>(SearchHint())))
        m_pEditSearch->SetText(L"");
    return true;
}

bool CConfRemoteCtrlWnd::OnSearchKillFocus(TNotifyUI&)
{
    if (m_pEditSearch && SearchKey().IsEmpty())
        m_pEditSearch->SetText(SearchHint());
    return true;
}

// One button starts and ends a search. The hint text counts as no key, and the flag must be set
// before RebuildList, which filters only while it is on.
bool CConfRemoteCtrlWnd::OnSearchClick(TNotifyUI&)
{
    if (m_bSearching)
    {
        ResetSearch();
        RebuildList();
        return true;
    }
    const CUIString strKey = SearchKey();
    if (strKey.IsEmpty() || strKey == CUIString(static_cast<const wchar_t*>(SearchHint())))
        return false;
    SetSearching(true);
    RebuildList();
    return true;
}

bool CConfRemoteCtrlWnd::OnSearchReturn(TNotifyUI& msg)
{
    // Return only starts a search; passing it on during one would make OnSearchClick end it.
    if (m_bSearching)
        return true;
    return OnSearchClick(msg);
}

// An edit during a search ends it and brings back the full list but keeps the typed text, so the
// next click or return searches with the new key.
bool CConfRemoteCtrlWnd::OnSearchTextChanged(TNotifyUI&)
{
    if (!m_bSearching)
        return false;
    SetSearching(false);
    RebuildList();
    return true;
}

LRESULT CConfRemoteCtrlWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CONFCTRL_NOTIFY)
    {
        if (wParam == CONFCTRL_CLOSE)
        {
            ::ShowWindow(m_hWnd, SW_HIDE);
            ShowExpand(false);
        }
        else if (wParam == CONFCTRL_SHOW_LIST)
        {
            ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
            ShowExpand(false);
        }
        else
        {
            // Other notifications rebuild the rows and keep a running search, unlike Refresh.
            RebuildList();
        }
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

LUMORA_BEGIN_MESSAGE_MAP(CRemoteCtrlExpandWnd, CAppWindow)
LUMORA_ON_NOTIFY(CRemoteCtrlExpandWnd, L"click", L"BtnShowCamCtrl", OnShowCamCtrl)
LUMORA_END_MESSAGE_MAP()

CRemoteCtrlExpandWnd::CRemoteCtrlExpandWnd(HWND hListWnd)
    : CAppWindow(kExpandSkin, 255, false), m_pChild(nullptr), m_nWidth(16), m_nHeight(40), m_hListWnd(hListWnd)
{
}

LPCWSTR CRemoteCtrlExpandWnd::GetWindowClassName() const { return L"CRemoteCtrlExpandWnd"; }

void CRemoteCtrlExpandWnd::Init()
{
    m_pChild = dynamic_cast<CControlWndUI*>(m_PaintManager.FindControl(L"ExpandWnd"));
    if (m_pChild)
        m_pChild->SetSkinXml(kExpandButtonSkin);
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
}

bool CRemoteCtrlExpandWnd::Notify(TNotifyUI& msg) { return CAppWindow::Notify(msg); }

void CRemoteCtrlExpandWnd::MoveTo(int x, int y)
{
    ::SetWindowPos(m_hWnd, nullptr, x - m_nWidth, y - m_nHeight, m_nWidth, m_nHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sent, so the list is already shown and this handle hidden when the call returns.
bool CRemoteCtrlExpandWnd::OnShowCamCtrl(TNotifyUI&)
{
    ::SendMessageW(m_hListWnd, WM_CONFCTRL_NOTIFY, CONFCTRL_SHOW_LIST, 0);
    return true;
}
