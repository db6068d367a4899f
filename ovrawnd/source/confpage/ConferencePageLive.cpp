// The conference page's live and VOD views: their tabs with the account's rights, the rebuilt lists and the
// recording server's failures.
#include "confpage/ConferencePage.h"

#include "AnimCtrlUI.h"
#include "ContainerUI.h"
#include "IMtcContact.h"
#include "IMtcLive.h"
#include "PaintManagerUI.h"
#include "conference/ConfModules.h"
#include "live/LiveModule.h"
#include "live/LiveListLogic.h"
#include "live/RoomRowList.h"
#include "log/AppLog.h"
#include "mainpanel/BottomArea.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
// Ten minutes (600000 ms). Both list handlers arm their refresh timer with this period whenever a
// list arrives, also for an empty one.
const UINT kLiveListPeriodMs = 600000;

// Null is accepted because the callers pass bound controls and cast results unchecked, often
// several in one loop.
void ShowIt(CControlUI* p, bool b)
{
    if (p)
        p->SetVisible(b);
}

// Text and tooltip come from the same key. A note changed by SetText alone would keep the tooltip
// of the message before it.
void SetKeyText(CControlUI* p, LPCWSTR pszKey)
{
    if (!p)
        return;
    p->SetText(LangText(pszKey));
    p->SetToolTip(LangText(pszKey));
}

// The account's own record says whether it has the recording service; without the record it has not.
bool HasRecordingService()
{
    // Without the contact module pSelf stays null and the answer is false, so the views then fall
    // to their "not bought" text.
    IMtcContact* pContact = ConfLogicContact();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return pSelf && pSelf->bEnableVRS != 0;
}

// The text of a recording-server login failure by its reason.
LPCWSTR LoginFailureKey(WPARAM wReason)
{
    // A reason without a case of its own, for example 7, gives the same general text that a list
    // timeout shows.
    switch (wReason)
    {
    case 6: return L"STRING_USER_NAME_NOT_EXITE";
    case 9: return L"STRING_NO_LIVE_AUTH";
    case 10: return L"STRING_USER_INVALIDE";
    case 18: return L"STRING_USER_MAX";
    case 48: return L"STRING_TOKEN_INVALIDE";
    case 49: return L"STRING_NO_LOGIN_VRS_AUTH";
    default: return L"STRING_LIVE_SERV_INVALIDE";
    }
}
}  // namespace

// The layout must name the controls of both views by one scheme, prefix plus fixed suffix: L"Live"
// finds "LiveTipNoteText" and L"VodPlay" finds "VodPlayTipNoteText". A suffix changed here has to
// change for both views in the layout.
void CConferencePage::BindRoomView(TRoomView& view, LPCWSTR pszPrefix)
{
    const CUIString strPrefix = pszPrefix;
    view.pRefreshAndTip = Bind(strPrefix + L"RefreshAndTipContainer");
    view.pRefresh = Bind(strPrefix + L"RefreshContainer");
    view.pTip = Bind(strPrefix + L"TipContainer");
    // The cast gives null when the control is absent or of another class, which is why each Play
    // and Stop tests pAnim first.
    view.pAnim = dynamic_cast<CAnimCtrlUI*>(Bind(strPrefix + L"RefreshAnim"));
    view.pRefreshNote = Bind(strPrefix + L"RefreshNoteText");
    view.pTipNote = Bind(strPrefix + L"TipNoteText");
    view.pTipNoteAdmin = Bind(strPrefix + L"TipNoteTextAdmin");
}

void CConferencePage::BindLiveControls()
{
    BindRoomView(m_live, L"Live");
    BindRoomView(m_vod, L"VodPlay");
    CLiveListLogic& logic = CLiveListLogic::Instance();
    // The casts hand on what m_pLiveList and m_pVodList hold at this moment, so both must be bound
    // before this runs. A control that does not implement the interface is handed on as null.
    logic.SetLiveList(dynamic_cast<ILiveListInterface*>(m_pLiveList));
    logic.SetVodList(dynamic_cast<ILiveListInterface*>(m_pVodList));
}

// Ends the loop that ShowLiveView or ShowVodView started with ANIMATE_LOOP. The handlers for a
// list, a timeout and a failure go through here, since a looping animation does not end by itself.
void CConferencePage::StopRoomAnim(TRoomView& view)
{
    if (view.pAnim)
        view.pAnim->Stop();
    ShowIt(view.pAnim, false);
}

// Returns true when the page switched to this view and false when it was already shown. With the
// right it puts up the waiting display and asks for the rooms, and OnUpdateLiveList or
// OnLiveListTimeout later replaces that display. Without the right it picks a tip that says why
// there is no list.
bool CConferencePage::ShowLiveView()
{
    IMtcLive* pLive = LiveModule();
    // A missing live module counts as a missing right, so the code under bRight does not depend on
    // pLive.
    const bool bRight = pLive && pLive->HasLivePermission();
    if (m_bLiveShown)
    {
        // Choosing the tab again while it is shown acts as a refresh, but only for an account with
        // the right. The tip of an account without it is left standing.
        if (bRight)
            RefreshCurrentView();
        SetSearchKind(5);
        return false;
    }
    for (CControlUI* p : {m_pResPool, m_pBtnPoolShow, m_pBtnPoolHide})
        ShowIt(p, false);
    SelectView(m_bLiveShown, m_pBtnLive, m_pLiveContainer);
    if (bRight)
    {
        ShowIt(m_live.pRefreshAndTip, true);
        ShowIt(m_live.pRefresh, true);
        ShowIt(m_live.pAnim, true);
        if (m_live.pAnim)
            m_live.pAnim->Play(ANIMATE_LOOP, 0);
        ShowIt(m_live.pRefreshNote, true);
        SetKeyText(m_live.pRefreshNote, L"STRING_REFRESH_LIVEG_NOTE");
        // The old rows and any earlier tip are hidden while waiting, so that neither stands beside
        // the running animation.
        for (CControlUI* p : {m_live.pTipNoteAdmin, m_live.pTip, m_live.pTipNote, m_pLiveList, m_pCreateConfRow})
            ShowIt(p, false);
        ShowIt(m_pBtnRefreshMeeting, true);
        // Asked for last, once the waiting display is complete: however soon the answer comes, its
        // handler then has the final word on what is visible.
        CLiveListLogic::Instance().RefreshLiveRooms();
    }
    else
    {
        // The right may have gone since an earlier visit, so an animation left from that visit is
        // stopped here.
        StopRoomAnim(m_live);
        for (CControlUI* p : {m_live.pRefreshNote, m_live.pRefresh, m_pCreateConfRow, m_pBtnRefreshMeeting,
                              m_live.pTipNoteAdmin})
            ShowIt(p, false);
        // The login is tested before the service and the rights, since those answers mean nothing
        // until the server has accepted the account. The test also ends the null case: the next
        // branch uses pLive without checking it. Of the branches without the right, this is the
        // one that brings the refresh button back, so that the user can try again.
        if (!pLive || !pLive->IsVodLogin() || !pLive->IsVodLoginSuccess())
        {
            ShowIt(m_pLiveList, false);
            ShowIt(m_pBtnRefreshMeeting, true);
            ShowIt(m_live.pTip, true);
            ShowIt(m_live.pTipNote, true);
            SetKeyText(m_live.pTipNote, L"STRING_LIVE_SERV_INVALIDE");
        }
        else if (HasRecordingService())
        {
            if (pLive->IsVodAuthorized())
            {
                ShowIt(m_pLiveList, false);
                ShowIt(m_live.pTip, true);
                ShowIt(m_live.pTipNote, true);
                SetKeyText(m_live.pTipNote, L"STRING_NO_LIVE_AUTH");
            }
        }
        else
        {
            // The recording server answers every account: only the account's own record tells that the
            // service was never bought.
            ShowIt(m_pLiveList, false);
            ShowIt(m_live.pTip, true);
            ShowIt(m_live.pTipNote, true);
            SetKeyText(m_live.pTipNote, L"STRING_NOT_BUY_LIVE");
            ShowIt(m_live.pTipNoteAdmin, false);
        }
    }
    SetSearchKind(5);
    return true;
}

// Works as ShowLiveView does, with the VOD right, controls and request, and returns true only on a
// real switch. An account that has the service but lacks the right is told so here without a
// further question to the server module.
bool CConferencePage::ShowVodView()
{
    IMtcLive* pLive = LiveModule();
    const bool bRight = pLive && pLive->HasVodPermission();
    if (m_bVodShown)
    {
        if (bRight)
            RefreshCurrentView();
        SetSearchKind(8);
        return false;
    }
    for (CControlUI* p : {m_pResPool, m_pBtnPoolShow, m_pBtnPoolHide})
        ShowIt(p, false);
    SelectView(m_bVodShown, m_pBtnVodRoom, m_pVodContainer);
    if (bRight)
    {
        ShowIt(m_vod.pRefreshAndTip, true);
        ShowIt(m_vod.pRefresh, true);
        ShowIt(m_vod.pAnim, true);
        if (m_vod.pAnim)
            m_vod.pAnim->Play(ANIMATE_LOOP, 0);
        ShowIt(m_vod.pRefreshNote, true);
        SetKeyText(m_vod.pRefreshNote, L"STRING_REFRESH_VODPALY_NOTE");
        for (CControlUI* p : {m_vod.pTip, m_vod.pTipNote, m_pVodList, m_pCreateConfRow})
            ShowIt(p, false);
        ShowIt(m_pBtnRefreshMeeting, true);
        // As in the live view, the request follows the finished waiting display, which
        // OnUpdateVodPlayList, OnVodPlayListTimeout or OnVodPlayListFailed takes down.
        CLiveListLogic::Instance().RefreshVodRooms();
    }
    else
    {
        StopRoomAnim(m_vod);
        for (CControlUI* p : {m_vod.pRefreshNote, m_vod.pRefresh, m_pCreateConfRow, m_pBtnRefreshMeeting})
            ShowIt(p, false);
        if (!pLive || !pLive->IsVodLogin() || !pLive->IsVodLoginSuccess())
        {
            ShowIt(m_pVodList, false);
            ShowIt(m_pBtnRefreshMeeting, true);
            ShowIt(m_vod.pTip, true);
            ShowIt(m_vod.pTipNote, true);
            // Set before the text so that the message is shown as plain text. Nothing below turns
            // it on again, so later messages in this note are plain too.
            if (m_vod.pTipNote)
                m_vod.pTipNote->SetAttribute(L"showhtml", L"false");
            ShowIt(m_vod.pTipNoteAdmin, false);
            SetKeyText(m_vod.pTipNote, L"STRING_LIVE_SERV_INVALIDE");
        }
        else if (HasRecordingService())
        {
            ShowIt(m_pVodList, false);
            ShowIt(m_vod.pTip, true);
            ShowIt(m_vod.pTipNote, true);
            SetKeyText(m_vod.pTipNote, L"STRING_VODPLAY_NO_RIGHT");
        }
        else
        {
            ShowIt(m_pVodList, false);
            ShowIt(m_vod.pTip, true);
            ShowIt(m_vod.pTipNote, true);
            SetKeyText(m_vod.pTipNote, L"STRING_NOT_BUY_PLAY");
            ShowIt(m_vod.pTipNoteAdmin, false);
        }
        // OnUpdateVodPlayList hides this container when it has rows to show. The tips chosen above
        // sit inside it and would stay unseen if it were not shown again.
        ShowIt(m_vod.pRefreshAndTip, true);
    }
    SetSearchKind(8);
    return true;
}

// Rebuilds the live list from the rooms CLiveListLogic holds; the message itself carries no data
// that is used. The rows are always made anew, not compared with the old ones, and an empty result
// ends in a tip instead of a list.
LRESULT CConferencePage::OnUpdateLiveList(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CLiveList* pList = dynamic_cast<CLiveList*>(m_pLiveList);
    if (!pList)
        return 0;
    if (m_pManager && m_pRoot)
    {
        // An answer ends the retry timer and arms the periodic refresh. Timers are kept by control
        // and id, so the kill has to name the same m_pRoot the timer was set on.
        m_pManager->KillTimer(m_pRoot, TIMER_LIVE_RETRY);
        m_pManager->SetTimer(m_pRoot, TIMER_LIVE_REFRESH, kLiveListPeriodMs);
    }
    // Must come before RemoveAll: the page keeps row pointers, such as m_pHoverRow, that would
    // otherwise outlive their rows.
    ForgetRowsOf(pList);
    pList->RemoveAll();
    const auto& rooms = CLiveListLogic::Instance().GetLiveRooms();
    CUIString strLine;
    strLine.Format(L"[OnUpdateLiveList] List.size = %d.", static_cast<int>(rooms.size()));
    WriteLiveLog(strLine);
    // The list stays hidden while it is filled and is shown again only once it has rows; the empty
    // case leaves it hidden.
    ShowIt(m_pLiveList, false);
    StopRoomAnim(m_live);
    ShowIt(m_live.pRefresh, false);
    ShowIt(m_pBtnRefreshMeeting, true);
    if (rooms.empty())
    {
        ShowIt(m_live.pTip, true);
        ShowIt(m_live.pTipNote, true);
        SetKeyText(m_live.pTipNote, L"STRING_NO_LIVE_RES_USED");
        ShowIt(m_live.pRefreshAndTip, true);
        return 0;
    }
    for (const auto& p : rooms)
    {
        TLiveListItem item;
        item.strKey = static_cast<const wchar_t*>(p->GetKey());
        item.strName = static_cast<const wchar_t*>(p->GetTitle());
        item.strPath = static_cast<const wchar_t*>(p->GetPath());
        item.strDescription = static_cast<const wchar_t*>(p->GetStateText());
        pList->AddItem(item);
    }
    // Hiding the container covers the animation and tip parts at once but leaves their own visible
    // flags as they were. A later tip therefore has to show the container again as well as its own
    // controls.
    ShowIt(m_live.pRefreshAndTip, false);
    ShowIt(m_pLiveList, true);
    if (CBottomArea* pBar = CBottomArea::Instance())
        pBar->SetSearchDelButton(false);
    return 0;
}

// The VOD counterpart of OnUpdateLiveList, with the same order: timers, forgetting the rows,
// clearing, then either the tip or the filled list.
LRESULT CConferencePage::OnUpdateVodPlayList(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CVodPlayList* pList = dynamic_cast<CVodPlayList*>(m_pVodList);
    if (!pList)
        return 0;
    if (m_pManager && m_pRoot)
    {
        // The VOD list has timer ids of its own, so an answer for one list does not delay the
        // refresh of the other.
        m_pManager->KillTimer(m_pRoot, TIMER_VOD_RETRY);
        m_pManager->SetTimer(m_pRoot, TIMER_VOD_REFRESH, kLiveListPeriodMs);
    }
    ForgetRowsOf(pList);
    pList->RemoveAll();
    const auto& rooms = CLiveListLogic::Instance().GetVodRooms();
    ShowIt(m_pVodList, false);
    StopRoomAnim(m_vod);
    ShowIt(m_vod.pRefresh, false);
    ShowIt(m_pBtnRefreshMeeting, true);
    if (rooms.empty())
    {
        ShowIt(m_vod.pTip, true);
        ShowIt(m_vod.pTipNote, true);
        SetKeyText(m_vod.pTipNote, L"STRING_VODPLAY_NO_RESOURCE");
        ShowIt(m_vod.pRefreshAndTip, true);
        return 0;
    }
    for (const auto& p : rooms)
    {
        TLiveListItem item;
        // A VOD row is keyed by its number text and carries the duration in strHidden, a field the
        // live rows leave unset.
        item.strKey = static_cast<const wchar_t*>(p->GetNumberText());
        item.strHidden = static_cast<const wchar_t*>(p->GetDurationText());
        item.strName = static_cast<const wchar_t*>(p->GetName());
        item.strPath = static_cast<const wchar_t*>(p->GetPath());
        item.strDescription = static_cast<const wchar_t*>(p->GetDescription());
        pList->AddNode(item);
    }
    ShowIt(m_vod.pRefreshAndTip, false);
    ShowIt(m_pVodList, true);
    if (CBottomArea* pBar = CBottomArea::Instance())
        pBar->SetSearchDelButton(false);
    return 0;
}

// The rows are hidden, not removed, and the timers are left alone, so the next OnUpdateLiveList
// can still replace the tip with a fresh list.
LRESULT CConferencePage::OnLiveListTimeout(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!m_pLiveList)
        return 0;
    ShowIt(m_pLiveList, false);
    StopRoomAnim(m_live);
    ShowIt(m_live.pRefresh, false);
    ShowIt(m_live.pTip, true);
    ShowIt(m_live.pTipNote, true);
    SetKeyText(m_live.pTipNote, L"STRING_LIVE_SERV_INVALIDE");
    ShowIt(m_live.pTipNoteAdmin, false);
    ShowIt(m_live.pRefreshAndTip, true);
    // The refresh button is shared by the page's views. A timeout may arrive after the user has
    // gone to another tab, and that tab's button must not change because of it.
    if (m_bLiveShown)
        ShowIt(m_pBtnRefreshMeeting, true);
    return 0;
}

LRESULT CConferencePage::OnVodPlayListTimeout(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!m_pVodList)
        return 0;
    ShowIt(m_pVodList, false);
    StopRoomAnim(m_vod);
    ShowIt(m_vod.pRefresh, false);
    ShowIt(m_vod.pTip, true);
    ShowIt(m_vod.pTipNote, true);
    SetKeyText(m_vod.pTipNote, L"STRING_LIVE_SERV_INVALIDE");
    ShowIt(m_vod.pTipNoteAdmin, false);
    ShowIt(m_vod.pRefreshAndTip, true);
    // The same guard as for the live list: the shared button is touched only while the VOD view is
    // up.
    if (m_bVodShown)
        ShowIt(m_pBtnRefreshMeeting, true);
    return 0;
}

// Unlike a timeout, a failure ends both VOD timers, so the list is not asked for again by them.
// OnUpdateVodPlayList arms the periodic one again when a list does arrive.
LRESULT CConferencePage::OnVodPlayListFailed(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_pManager && m_pRoot)
    {
        m_pManager->KillTimer(m_pRoot, TIMER_VOD_RETRY);
        m_pManager->KillTimer(m_pRoot, TIMER_VOD_REFRESH);
    }
    StopRoomAnim(m_vod);
    ShowIt(m_vod.pRefresh, false);
    ShowIt(m_vod.pTip, true);
    ShowIt(m_vod.pTipNote, true);
    SetKeyText(m_vod.pTipNote, L"STRING_VODPLAY_GET_LIST_FAILED");
    ShowIt(m_vod.pRefreshAndTip, true);
    ShowIt(m_pBtnRefreshMeeting, true);
    return 0;
}

void CConferencePage::ShowLiveTip(LPCWSTR pszKey)
{
    // The text is set before the test, so a hidden view takes it over too; the visibility changes
    // below are for the shown view only.
    SetKeyText(m_live.pTipNote, pszKey);
    if (!m_bLiveShown)
        return;
    ShowIt(m_pLiveList, false);
    StopRoomAnim(m_live);
    ShowIt(m_live.pRefreshNote, false);
    ShowIt(m_live.pRefresh, false);
    // The tip sits in the part a filled list hides: without it the tip would not be seen.
    ShowIt(m_live.pRefreshAndTip, true);
    ShowIt(m_live.pTip, true);
    ShowIt(m_live.pTipNote, true);
}

LRESULT CConferencePage::OnLiveLoginFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // For example, reason 9 gives STRING_NO_LIVE_AUTH, the same tip that OnNoLiveAuth shows.
    ShowLiveTip(LoginFailureKey(wParam));
    return 0;
}

LRESULT CConferencePage::OnNoLiveAuth(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Tested here as well, because ShowLiveTip would change the note's text even in a hidden view.
    if (m_bLiveShown)
        ShowLiveTip(L"STRING_NO_LIVE_AUTH");
    return 0;
}

// Returns false when there is no room list to search, and true once a search was made, even one
// that found nothing.
bool CConferencePage::SearchRooms(const CUIString& strText)
{
    CLiveListLogic& logic = CLiveListLogic::Instance();
    // Both tests are needed: the flag tells which view is up, while the list itself is hidden
    // during loading and behind a tip.
    const bool bLive = m_pLiveList && m_pLiveList->IsVisible() && m_bLiveShown;
    const bool bVod = m_pVodList && m_pVodList->IsVisible() && m_bVodShown;
    if (!bLive && !bVod)
        return false;
    TRoomView& view = bLive ? m_live : m_vod;
    // The search mode is switched on before the search runs and is not switched off here, whatever
    // the search finds.
    if (bLive)
        logic.SetLiveSearchMode(true);
    else
        logic.SetVodSearchMode(true);
    if (bLive ? logic.SearchLiveRooms(strText) : logic.SearchVodRooms(strText))
        ShowIt(view.pRefreshAndTip, false);
    else
    {
        // The container may still be hidden from the last filled list, so it is shown first; its
        // animation part is hidden to leave only the tip.
        ShowIt(view.pRefreshAndTip, true);
        ShowIt(view.pRefresh, false);
        ShowIt(view.pTip, true);
        ShowIt(view.pTipNote, true);
        SetKeyText(view.pTipNote, L"STRING_NO_MATCH_RESULT");
    }
    return true;
}
