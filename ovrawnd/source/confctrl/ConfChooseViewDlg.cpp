/*
 * Shows the conference's terminals as a grid of tiles, lets the user pick one to watch and filters
 * the tiles by a keyword. CConfCtrlLogic supplies the terminals, takes the choice, and keeps this
 * window's handle in SLOT_VIEW, where Open finds a dialog that is already up. Searching, clearing
 * and editing the keyword all end in WM_SEARCH_REQUEST, which filters the tiles or shows them all.
 * Change notices rebuild the whole list through RefreshMembers, at once or after a timer, so no
 * tile should be remembered across one.
 */
#include "confctrl/ConfChooseViewDlg.h"

#include <new>

#include "ButtonUI.h"
#include "EditUI.h"
#include "IMtcConf.h"
#include "ListUI.h"
#include "OptionUI.h"
#include "app/OvrawndApp.h"
#include "confctrl/ConfViewItem.h"
#include "confctrl/ViewAvatarUI.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "mainframe/MainLogic.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const wchar_t kViewSepFirst[] = L"res='IDB_CONF_TAB_SEPERATE_FIRST' restype='png'";
const wchar_t kViewSepSecond[] = L"res='IDB_CONF_TAB_SEPERATE_SECOND' restype='png'";
// The two blanks are the images' own.
const wchar_t kViewSearchImage[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_NOR'  restype='png'";
const wchar_t kViewClearImage[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_DEL'  restype='png'";
const DWORD kViewDlgStyle = 0x80CC0000;
const DWORD kViewColourPlaceholder = 0xFFB6B7B7;
const DWORD kViewColourTyping = 0xFF464646;
const DWORD kViewColourIdle = 0xFF969696;
const uint32_t kViewMediaVideo = 1;
const uint32_t kViewMediaAudioVideo = 3;
// The search button does two jobs, and its tag says which comes next: 1 runs the search, 0 clears
// it.
const UINT_PTR kViewTagSearch = 1;
const UINT_PTR kViewTagClear = 0;

// A hidden window does not count as open, so Open then makes a new one.
bool IsViewDlgShown(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CConfChooseViewDlg, CAppWindow)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"click", L"BtnAVInspect", OnAVTab)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"click", L"BtnVideoInspect", OnVideoTab)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"click", L"BtnSearch", OnSearch)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"return", L"EditSearchInfo", OnSearch)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"setfocus", L"EditSearchInfo", OnSearchSetFocus)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"killfocus", L"EditSearchInfo", OnSearchKillFocus)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"textchanged", L"EditSearchInfo", OnSearchTextChanged)
LUMORA_ON_NOTIFY(CConfChooseViewDlg, L"timer", L"listView", OnListTimer)
LUMORA_ON_MESSAGE(CConfChooseViewDlg, WM_SEARCH_REQUEST, OnSearchRequest)
LUMORA_ON_MESSAGE(CConfChooseViewDlg, WM_CONFCTRL_NOTIFY, OnConfCtrlUpdate)
LUMORA_END_MESSAGE_MAP()

CConfChooseViewDlg::CConfChooseViewDlg()
    : CAppWindow(static_cast<UINT>(SKIN), 255, true), m_pBtnAV(nullptr), m_pBtnVideo(nullptr), m_pSeparate(nullptr),
      m_pBrief(nullptr), m_pNoMatchTip(nullptr), m_pListView(nullptr), m_pSearch(nullptr), m_pBtnSearch(nullptr),
      m_bFilterMode(false), m_bFound(false), m_bPlaceholder(true)
{
}

CConfChooseViewDlg* CConfChooseViewDlg::Open(HWND hOwner)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    const HWND hOpen = pCtrl ? pCtrl->GetSlot(SLOT_VIEW) : nullptr;
    if (IsViewDlgShown(hOpen))
    {
        ::SetWindowPos(hOpen, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The window's user data holds a CWindowWnd pointer, so it has to be cast to that type
        // before dynamic_cast can go down to the dialog. The result is null if the window is of
        // another class.
        return dynamic_cast<CConfChooseViewDlg*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hOpen, GWLP_USERDATA)));
    }
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    CConfChooseViewDlg* pDlg = new (std::nothrow) CConfChooseViewDlg();
    if (!pDlg)
        return nullptr;
    if (!pDlg->Create(hOwner, L"CConfChooseViewDlg", kViewDlgStyle, WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    ::ShowWindow(pDlg->GetHWND(), SW_SHOW);
    return pDlg;
}

LPCWSTR CConfChooseViewDlg::GetWindowClassName() const { return L"CConfChooseViewDlg"; }

void CConfChooseViewDlg::Init()
{
    m_pBtnAV = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"BtnAVInspect"));
    m_pBtnVideo = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"BtnVideoInspect"));
    m_pSeparate = m_PaintManager.FindControl(L"lbSperate");
    m_pBrief = m_PaintManager.FindControl(L"lbBrief");
    m_pNoMatchTip = m_PaintManager.FindControl(L"ListConfMemberTip");
    m_pListView = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"listView"));
    m_pSearch = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EditSearchInfo"));
    m_pBtnSearch = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnSearch"));
    // The audio-video tab is only the starting choice; SelectTabByMediaType below replaces it with
    // the media type last used. The list is filled after the lookups because RefreshMembers does
    // nothing without m_pListView.
    SetSeparator(true);
    if (m_pBtnAV)
        m_pBtnAV->Selected(true);
    if (m_pBtnSearch)
        m_pBtnSearch->SetTag(kViewTagSearch);
    RefreshMembers();
    SelectTabByMediaType();
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetSlot(SLOT_VIEW, m_hWnd);
}

LRESULT CConfChooseViewDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The slot is cleared only while it still names this window, so a dialog opened since keeps
    // its entry.
    if (CConfCtrlLogic::HasInstance() && CConfCtrlLogic::Instance()->GetSlot(SLOT_VIEW) == m_hWnd)
        CConfCtrlLogic::Instance()->SetSlot(SLOT_VIEW, nullptr);
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CConfChooseViewDlg::CloseDlg()
{
    // Cleared before Close, so that Open does not pick up a window that is on its way out.
    if (CConfCtrlLogic::HasInstance())
        CConfCtrlLogic::Instance()->SetSlot(SLOT_VIEW, nullptr);
    Close(1);
}

bool CConfChooseViewDlg::OnClose(TNotifyUI&)
{
    CloseDlg();
    return true;
}

void CConfChooseViewDlg::SetSeparator(bool bFirst)
{
    if (m_pSeparate)
        m_pSeparate->SetBkImage(bFirst ? kViewSepFirst : kViewSepSecond);
}

// The tabs only change the separator: the media type is read when a member is chosen.
bool CConfChooseViewDlg::OnAVTab(TNotifyUI&)
{
    SetSeparator(true);
    return true;
}

bool CConfChooseViewDlg::OnVideoTab(TNotifyUI&)
{
    SetSeparator(false);
    return true;
}

void CConfChooseViewDlg::SelectTabByMediaType()
{
    // Any media type other than video alone selects the audio-video tab.
    const bool bVideo = CConfCtrlLogic::Instance()->GetViewMediaType() == kViewMediaVideo;
    SetSeparator(!bVideo);
    if (COptionUI* p = bVideo ? m_pBtnVideo : m_pBtnAV)
        p->Selected(true);
}

// Without a list the count is 0, so the loops over the tiles simply do not run.
int CConfChooseViewDlg::GetItemCount() const { return m_pListView ? m_pListView->GetCount() : 0; }

CConfViewItem* CConfChooseViewDlg::GetItem(int nIndex) const
{
    // Null for a list entry of another class, so callers check each result.
    return m_pListView ? dynamic_cast<CConfViewItem*>(m_pListView->GetItemAt(nIndex)) : nullptr;
}

void CConfChooseViewDlg::RefreshMembers()
{
    if (!m_pListView)
        return;
    m_pListView->RemoveAll();
    m_pListView->SetScrollPos({0, 0});
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    for (const TViewMtItem& t : pCtrl->GetViewMtList())
    {
        CConfViewItem* pItem = new (std::nothrow) CConfViewItem;
        if (!pItem)
            break;
        pItem->SetMt(t.tMt.m_dwMcuId, t.tMt.m_dwTerId);
        // The arrays are zeroed and one longer than what is copied, so the texts end properly even
        // when the source fills its field. A name over 32 characters is cut.
        wchar_t achXmpp[65] = {}, achName[33] = {};
        wcsncpy(achXmpp, t.achXMPP, 64);
        wcsncpy(achName, t.achName, 32);
        pItem->SetXmppId(achXmpp);
        pItem->SetName(achName);
        pItem->InitItem(false);
        // New tiles carry no mark, so it is taken from the terminal that is being watched now.
        if (pCtrl->IsSeeingTer(t.tMt))
            pItem->SetChecked(true);
        m_pListView->Add(pItem);
    }
    // A refresh during a search keeps showing the matches only.
    if (m_bFilterMode && m_pSearch && !m_bPlaceholder)
    {
        m_bFilterMode = false;
        // Hides all the new tiles first; FilterItems then shows those that match the keyword still
        // in the box.
        SetFilterMode(true);
        FilterItems(CUIString(static_cast<LPCWSTR>(m_pSearch->GetText())));
    }
    LayoutItems();
}

void CConfChooseViewDlg::LayoutItems()
{
    if (!m_pListView)
        return;
    m_pListView->EnableScrollBar(true, true);
    int nPlaced = 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CConfViewItem* pItem = GetItem(i);
        if (!pItem || !pItem->IsVisible())
            continue;
        const int w = pItem->GetMaxWidth(), h = pItem->GetMaxHeight();
        pItem->SetFloat(true);
        // nPlaced counts visible tiles only, so the matches of a search close up without gaps.
        // Number 0 goes to the top left corner, and number ITEMS_PER_ROW starts the second row at
        // x 0.
        pItem->SetFixedXY({(nPlaced % ITEMS_PER_ROW) * w, (nPlaced / ITEMS_PER_ROW) * h});
        pItem->SetFixedWidth(w);
        pItem->SetFixedHeight(h);
        ++nPlaced;
    }
    m_pListView->NeedUpdate();
}

void CConfChooseViewDlg::ChooseItem(CConfViewItem* pChosen)
{
    if (!pChosen)
        return;
    // At most one tile may stay marked, so the marks of all the others are taken off.
    for (int i = 0; i < GetItemCount(); ++i)
        if (CConfViewItem* p = GetItem(i))
            if (p != pChosen)
                p->SetChecked(false);
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    // The click took the mark off the chosen tile, which means the user wants to stop watching it.
    if (!pChosen->IsChecked())
    {
        pCtrl->CancelSeeTer();
        return;
    }
    // The media type is put in place before the request goes out. Without an audio-video tab it
    // falls back to video alone.
    pCtrl->SetViewMediaType(m_pBtnAV && m_pBtnAV->IsSelected() ? kViewMediaAudioVideo : kViewMediaVideo);
    TConfMtInfo tMt;
    pChosen->GetMt(tMt.m_dwMcuId, tMt.m_dwTerId);
    pCtrl->ReqSeeTer(tMt, 0);
}

bool CConfChooseViewDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit")
        return true;
    if (msg.sType == L"buttonup")
    {
        // The avatar has toggled its tile's mark by the time this arrives.
        CViewAvatarUI* pAvatar = dynamic_cast<CViewAvatarUI*>(msg.pOrigSender);
        if (!pAvatar || !msg.pSender || msg.pSender->GetName() != L"CViewAvatarUI")
            return true;
        CConfViewItem* pItem = dynamic_cast<CConfViewItem*>(pAvatar->GetParent());
        // Only a tile that is in this list counts as a choice; other avatars' clicks are
        // swallowed.
        if (pItem && m_pListView && m_pListView->GetItemIndex(pItem) >= 0)
            ChooseItem(pItem);
        return true;
    }
    return CAppWindow::Notify(msg);
}

LRESULT CConfChooseViewDlg::OnConfCtrlUpdate(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam == CONFCTRL_CLOSE)
    {
        CloseDlg();
        return 0;
    }
    if (wParam != CONFCTRL_MEMBERS_CHANGED)
        return 0;
    IMtcConf* pConf = ConfLogicConf();
    const TConfMtInfo* pSpeaker = pConf ? pConf->GetSpeakerLabel() : nullptr;
    const TConfMtInfo* pSelf = pConf ? pConf->GetSelfLabel() : nullptr;
    // A zero id means that nobody speaks, and the user's own terminal does not count as another
    // speaker.
    const bool bOtherSpeaks = pSpeaker && pSpeaker->m_dwMcuId != 0 && pSpeaker->m_dwTerId != 0 &&
                              !(pSelf && pSelf->IsSame(*pSpeaker));
    // While another terminal speaks the member list settles for a second first.
    if (!CConfCtrlLogic::Instance()->IsVmpStarted() && bOtherSpeaks && m_pListView)
    {
        // Only the timer is started here; OnListTimer does the refresh. If VMP is started, or no
        // other terminal speaks, the list is rebuilt at once.
        m_PaintManager.SetTimer(m_pListView, LIST_TIMER, LIST_TIMER_MS);
        return 0;
    }
    RefreshMembers();
    return 0;
}

bool CConfChooseViewDlg::OnListTimer(TNotifyUI& msg)
{
    if (msg.wParam != LIST_TIMER)
        return false;
    // Stopped first, so that one notice leads to one refresh and not to one on each tick.
    m_PaintManager.KillTimer(m_pListView, LIST_TIMER);
    RefreshMembers();
    return true;
}

void CConfChooseViewDlg::SetSearchMode(bool bSearch)
{
    if (!m_pBtnSearch)
        return;
    // Tag and picture change together, as OnSearch goes by the tag and the user by the picture.
    m_pBtnSearch->SetTag(bSearch ? kViewTagSearch : kViewTagClear);
    m_pBtnSearch->SetNormalImage(bSearch ? kViewSearchImage : kViewClearImage);
}

bool CConfChooseViewDlg::OnSearch(TNotifyUI& msg)
{
    if (!m_pSearch || !m_pBtnSearch)
        return true;
    const bool bSearchMode = m_pBtnSearch->GetTag() == kViewTagSearch;
    if (m_pListView && !m_pListView->IsVisible() && bSearchMode)
        return true;
    // Return searches again even while the button stands for clearing; a click in that state goes
    // on to the clearing part below.
    if (bSearchMode || msg.sType == L"return")
    {
        // strKey must outlive the message that carries its pointer. It does, because SendMessage
        // returns only after OnSearchRequest is done.
        CUIString strKey(static_cast<LPCWSTR>(m_pSearch->GetText()));
        strKey.Trim();
        if (strKey.IsEmpty() || m_bPlaceholder || strKey == LangText(L"STRING_ENTER_SEARCH_KEYWORD"))
            return true;
        ::SendMessageW(m_hWnd, WM_SEARCH_REQUEST, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(strKey)));
        SetSearchMode(false);
        return true;
    }
    m_pSearch->SetTextColor(kViewColourPlaceholder);
    // Set before the text, so that a change notice raised by SetText finds the flag already true
    // and does not take the hint for a keyword.
    m_bPlaceholder = true;
    m_pSearch->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
    ::SendMessageW(m_hWnd, WM_SEARCH_REQUEST, 1, 0);
    SetSearchMode(true);
    return true;
}

bool CConfChooseViewDlg::OnSearchSetFocus(TNotifyUI&)
{
    if (!m_pSearch)
        return true;
    if (m_bPlaceholder)
    {
        // Only the hint is wiped; a keyword typed earlier stays for further editing.
        m_bPlaceholder = false;
        m_pSearch->SetText(L"");
    }
    m_pSearch->SetTextColor(kViewColourTyping);
    return true;
}

bool CConfChooseViewDlg::OnSearchKillFocus(TNotifyUI&)
{
    if (!m_pSearch)
        return true;
    m_pSearch->SetTextColor(kViewColourIdle);
    // The hint returns only to an empty box; text made of blanks stays and is turned down by
    // OnSearch after trimming.
    if (m_pSearch->GetText().IsEmpty())
    {
        m_bPlaceholder = true;
        m_pSearch->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
    }
    return true;
}

// Any edit of the keyword shows everybody again until the next search.
bool CConfChooseViewDlg::OnSearchTextChanged(TNotifyUI&)
{
    // Text equal to the hint is taken for the hint, even if the user typed it.
    if (m_pSearch && !m_bPlaceholder && CUIString(static_cast<LPCWSTR>(m_pSearch->GetText())) == LangText(L"STRING_ENTER_SEARCH_KEYWORD"))
        m_bPlaceholder = true;
    // The button goes back to searching, since the changed keyword has not been looked for yet.
    if (m_pBtnSearch && m_pBtnSearch->GetTag() != kViewTagSearch)
        SetSearchMode(true);
    ::SendMessageW(m_hWnd, WM_SEARCH_REQUEST, 1, 0);
    return true;
}

void CConfChooseViewDlg::ShowMatches(bool bFound)
{
    // The tip and the list exclude each other: one is shown exactly when the other is hidden.
    if (m_pNoMatchTip)
        m_pNoMatchTip->SetVisible(!bFound);
    if (m_pBrief)
        m_pBrief->SetVisible(bFound);
    if (m_pListView)
        m_pListView->SetVisible(bFound);
    if (bFound)
        LayoutItems();
}

LRESULT CConfChooseViewDlg::OnSearchRequest(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    // 1 asks for all the tiles again and uses no lParam; any other value searches for the text
    // lParam points to.
    if (wParam == 1)
    {
        SetFilterMode(false);
        ShowMatches(true);
        return 0;
    }
    // After a search without matches the list is hidden, and further searches do nothing until the
    // keyword is edited or cleared.
    if (!m_pListView || !m_pListView->IsVisible())
        return 0;
    const wchar_t* pszKey = reinterpret_cast<const wchar_t*>(lParam);
    // Everything is hidden first, because FilterItems only shows tiles and hides none.
    SetFilterMode(true);
    ShowMatches(FilterItems(pszKey ? pszKey : L""));
    return 0;
}

void CConfChooseViewDlg::SetFilterMode(bool bOn)
{
    // Only switching off twice is skipped. Switching on again must run, so that a second search
    // starts with the matches of the first hidden.
    if (!m_bFilterMode && !bOn)
        return;
    m_bFilterMode = bOn;
    for (int i = 0; i < GetItemCount(); ++i)
        if (CConfViewItem* p = GetItem(i))
            p->SetVisible(!bOn);
}

bool CConfChooseViewDlg::FilterItems(const CUIString& strKey)
{
    m_bFound = false;
    // A keyword with an asterisk matches nobody, so "a*" leads to the tip and not to a wildcard
    // search.
    if (strKey.Find(L'*') >= 0)
        return false;
    const std::vector<TConfMemberInfo>& vtMembers = CConfCtrlLogic::Instance()->GetConfMemberList();
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    if (!pMatcher)
        return false;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CConfViewItem* pItem = GetItem(i);
        if (!pItem)
            continue;
        uint32_t dwMcu = 0, dwMt = 0;
        pItem->GetMt(dwMcu, dwMt);
        // Finds the member behind the tile by both ids, then tries alias, E.164 number and name.
        // One hit is enough. A tile without a member record stays hidden.
        for (const TConfMemberInfo& m : vtMembers)
        {
            if (m.McuId != dwMcu || m.MtID != dwMt)
                continue;
            // The records' texts are kept terminated by the member model.
            if (pMatcher->IsMatch(m.achAlias, strKey) || pMatcher->IsMatch(m.achE164, strKey) ||
                pMatcher->IsMatch(m.achName, strKey))
            {
                pItem->SetVisible(true);
                m_bFound = true;
            }
            // The ids have been found, so the remaining members are not looked at, whether or not
            // the keyword matched.
            break;
        }
    }
    return m_bFound;
}
