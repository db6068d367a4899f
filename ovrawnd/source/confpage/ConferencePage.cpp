/*
 * Runs the conference tab: one view at a time out of meeting list, history, live rooms and
 * recorded programmes, plus the room pool panel and the hover information window. A view method
 * sets the view's flag, asks a logic singleton for data and starts a short retry timer; the answer
 * comes back as a window message, which fills the list and switches to the ten-minute refresh
 * timer. Rows carry their Node pointer in the tag, while the root control's tag holds the icon
 * under the mouse. Both go stale when a list is rebuilt, so ForgetRowsOf has to run before the
 * rows are removed. InitPage must come before the other calls, and the destructor withdraws the
 * page from the singletons.
 */
#include "confpage/ConferencePage.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "AnimCtrlUI.h"
#include "ButtonUI.h"
#include "ContainerUI.h"
#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "ListContainerElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "UIListDefineBase.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/VConfCreateDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "VerAdeConfMsg.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "confpage/ConfNotifyPage.h"
#include "controls/CycleButtonUI.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/BottomArea.h"
#include "mainpanel/MoreActions.h"
#include "meeting/MeetingHistoryLogic.h"
#include "msgmgr/MsgMgrDlg.h"
#include "meeting/MeetingInfoDlg.h"
#include "meeting/MeetingItem.h"
#include "meeting/MeetingList.h"
#include "meeting/MeetingListLogic.h"
#include "live/LiveListLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "setting/IniSettings.h"
#include "video/LiveState.h"

using namespace LumoraCore;

namespace {

// Period of the retry timers for the meeting list, the room pool and the live rooms. With
// kRetryLimit at 4, such a wait is given up on the fourth tick, about 4 x 5000 ms = 20 seconds
// after the request.
const UINT kWaitMs = 5000;
const UINT kTenMinutes = 600000;
const int kRetryLimit = 4;
const int kInfoWidth = 400;
const int kInfoHeight = 227;
// Part of the owner's client width that a row's name may not use: a client area 400 wide leaves
// 292 for the name.
const int kNameMargin = 108;
const int kHoverSize = 30;

// True only for the box result 1; any other way of closing the box counts as no, so callers can
// put a destructive step straight behind it.
bool PageAsk(const wchar_t* pszKey, HWND hOwner)
{
    return ShowModalMsgBox(LangText(pszKey), LangText(L"STRING_TIP"), 1, hOwner) == 1;
}

// Writes strName and nMinutes only when the dialog ends with 1; on a failed Create or a cancel
// both keep the caller's values. The results are read before the return, because the unique_ptr
// deletes the dialog there.
bool PageCreateInRoom(const CUIString& strPreset, HWND hOwner, CUIString& strName, int& nMinutes)
{
    std::unique_ptr<CVConfCreateDlg> pDlg(new CVConfCreateDlg());
    pDlg->SetConfName(strPreset);
    if (!pDlg->Create(hOwner, L"CVConfCreateDlg", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW))
        return false;
    pDlg->CenterWindow();
    if (pDlg->ShowModal() != 1)
        return false;
    strName = pDlg->GetConfName();
    nMinutes = pDlg->GetConfDuration();
    return true;
}

void PageLocateMsgMgr(int nKind, const CUIString& strKey)
{
    if (CMsgMgrDlg* pManager = CMsgMgrDlg::Instance())
        pManager->LocateItem(nKind, strKey);
}

bool PageFirstUse() { return CIniSettings::Instance().GetFirstUse(); }

bool PageConfirm(const CUIString& strText, const wchar_t* pszTitleKey, HWND hOwner)
{
    return ShowModalMsgBox(strText, LangText(pszTitleKey), 1, hOwner) == 1;
}

// The values are matched to the fields of TConfPageEnv by position, so a field added or moved in
// the struct needs the same change here.
const TConfPageEnv kProgramEnv = {PageAsk, PageCreateInRoom, CheckAndCreateConf, PageLocateMsgMgr, PageFirstUse,
                                  PageConfirm};
// One set of hooks for the whole process, not per page. A replacement given to SetEnv must supply
// pfnAsk and pfnCreateInRoom, which are called without a test; pfnCreateConference,
// pfnLocateMsgMgr and pfnFirstUse may be null and are then skipped.
TConfPageEnv g_env = kProgramEnv;

// Null is accepted because Bind returns null for a control the skin lacks; the view code can then
// switch controls without testing each one.
void Show(CControlUI* p, bool b)
{
    if (p)
        p->SetVisible(b);
}

bool Shown(CControlUI* p) { return p && p->IsVisible(); }

// A plain button that reports the mouse coming and going, as a row's markers need.
class CHoverButtonUI : public CButtonUI
{
public:
    // GetClass is left as inherited on purpose of the row code: hover buttons are picked out there
    // by the class name "ButtonUI", so an override here would hide them from the showing, hiding
    // and removal loops.
    void DoEvent(TEventUI& event) override
    {
        if ((event.Type == EVT_MOUSEENTER || event.Type == EVT_MOUSELEAVE) && m_pManager)
            m_pManager->SendNotify(this, event.Type == EVT_MOUSEENTER ? L"mouseenter" : L"mouseleave");
        CButtonUI::DoEvent(event);
    }
};

// For the tags of rows, icons and call buttons, which hold a Node pointer; zero becomes null. The
// tag of "BtnHover" is a 0 or 1 state and must not be passed here.
Node* NodeOfTag(UINT_PTR tag) { return reinterpret_cast<Node*>(tag); }

// The control itself: a notice's sender is a copy that goes when the notice does.
CControlUI* Origin(const TNotifyUI& msg) { return msg.pOrigSender ? msg.pOrigSender : msg.pSender; }

// The language text with its one "%d" replaced: a text is never used as a format.
CUIString FillNumber(const wchar_t* pszKey, unsigned nValue)
{
    // With the value 12, a text "%d left" becomes "12 left": the two characters of the mark are
    // replaced by the digits. A text without the mark is returned unchanged.
    std::wstring strText = LangText(pszKey);
    const size_t nAt = strText.find(L"%d");
    if (nAt != std::wstring::npos)
        strText.replace(nAt, 2, std::to_wstring(nValue));
    return strText.c_str();
}

}  // namespace

// Notices are matched by type and control name, so the names given in AddHoverButton and in the
// skin must stay equal to those listed here. Timers are set on the root control and therefore
// arrive under its name, "ConferencePage". List clicks, activations and right clicks are missing
// from the map because Notify looks at them first.
LUMORA_BEGIN_MESSAGE_MAP(CConferencePage, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnCreateConference", OnCreateConference)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnCreateOneConf", OnCreateConference)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnRefreshMeeting", OnRefreshClick)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnVideoCall", OnVideoCallClick)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnAudioCall", OnAudioCallClick)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnConfResPoolHide", OnToggleClick)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnConfResPoolShow", OnToggleClick)
LUMORA_ON_NOTIFY(CConferencePage, L"timer", L"ConferencePage", OnTimerNotify)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseenter", L"conficon", OnConfIconEnter)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseleave", L"conficon", OnConfIconLeave)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseenter", L"MeetingListItem", OnItemEnter)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseleave", L"MeetingListItem", OnItemLeave)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseenter", L"BtnHover", OnMarkerEnter)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnOpenLive", OnOpenLiveClick)
LUMORA_ON_NOTIFY(CConferencePage, L"click", L"BtnOpenPlay", OnOpenPlayClick)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseenter", L"LiveListItem", OnLiveItemEnter)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseleave", L"LiveListItem", OnRoomItemLeaveNotify)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseenter", L"VodPlayListItem", OnVodItemEnter)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseleave", L"VodPlayListItem", OnRoomItemLeaveNotify)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseenter", L"vodplayroomicon", OnVodIconEnter)
LUMORA_ON_NOTIFY(CConferencePage, L"mouseleave", L"vodplayroomicon", OnVodIconLeave)
LUMORA_ON_MESSAGE(CConferencePage, WM_REFRESH_CONF_PAGE_NOTES, OnRefreshRequest)
LUMORA_ON_MESSAGE(CConferencePage, WM_MEETING_LIST_UPDATED, OnMeetingListUpdated)
LUMORA_ON_MESSAGE(CConferencePage, WM_MEETING_DETAIL_UPDATED, OnConfDetailUpdated)
LUMORA_ON_MESSAGE(CConferencePage, WM_MAIN_WND_SIZE_CONF, OnMainWndSized)
LUMORA_ON_MESSAGE(CConferencePage, WM_CONF_PAGE_SEARCH, OnSearch)
LUMORA_ON_MESSAGE(CConferencePage, MTC_UI_CONF_ROOM_POOL_INFO_RSP, OnRoomPoolInfoRsp)
LUMORA_ON_MESSAGE(CConferencePage, WM_LIVE_LIST_UPDATED, OnUpdateLiveList)
LUMORA_ON_MESSAGE(CConferencePage, WM_LIVE_LIST_TIME_OUT, OnLiveListTimeout)
LUMORA_ON_MESSAGE(CConferencePage, WM_VOD_LIST_UPDATED, OnUpdateVodPlayList)
LUMORA_ON_MESSAGE(CConferencePage, WM_VOD_LIST_FAILED, OnVodPlayListFailed)
LUMORA_ON_MESSAGE(CConferencePage, WM_VOD_LIST_TIME_OUT, OnVodPlayListTimeout)
LUMORA_ON_MESSAGE(CConferencePage, WM_LIVE_LOGIN_FAILED, OnLiveLoginFailed)
LUMORA_ON_MESSAGE(CConferencePage, WM_NO_LIVE_AUTH, OnNoLiveAuth)
LUMORA_END_MESSAGE_MAP()

void CConferencePage::SetEnv(const TConfPageEnv& env) { g_env = env; }
void CConferencePage::ResetEnv() { g_env = kProgramEnv; }
// Returns a reference to the live hooks, not a copy, so a later SetEnv or ResetEnv shows through
// it.
const TConfPageEnv& CConferencePage::Env() { return g_env; }

CConferencePage::CConferencePage() : m_pInfoMeeting(new TMeetingInfo())
{
    // Cleared byte by byte here, in ShowMeetingInfo and in HideMeetingInfo, so TMeetingInfo has to
    // stay plain data: a member such as a string object would be destroyed by the memset.
    memset(m_pInfoMeeting, 0, sizeof(*m_pInfoMeeting));
}

CConferencePage::~CConferencePage()
{
    // Called without a timer id, this stops the timers set on the root together, so no tick can
    // reach a page that is being destroyed.
    if (m_pManager && m_pRoot)
        m_pManager->KillTimer(m_pRoot);
    // The logic singletons outlive the page: they must not call into it.
    CMeetingListLogic& list = CMeetingListLogic::Instance();
    // Mirrors InitPage, which registers a listener only when the meeting list was found. Without
    // the test, a page that never registered would remove somebody else's listener.
    if (m_pMeetingList)
        list.SetListener(nullptr);
    CLiveListLogic::Instance().SetLiveList(nullptr);
    CLiveListLogic::Instance().SetVodList(nullptr);
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    history.SetHistoryPage(nullptr);
    // The flag is set only when the history control offered ICallHistoryInterface and was handed
    // to the logic, so only then is there a list to withdraw.
    if (m_bHistoryListSet)
        history.SetHistoryList(nullptr);
    // The windows free themselves when destroyed, also when their owner goes first.
    for (HWND h : m_ahInfoWnd)
        if (h && IsWindow(h))
            DestroyWindow(h);
    if (m_hPlayInfoWnd && IsWindow(m_hPlayInfoWnd))
        DestroyWindow(m_hPlayInfoWnd);
    delete m_pInfoMeeting;
}

CControlUI* CConferencePage::Bind(LPCWSTR pszName) const
{
    // Null both before InitPage has set the root and for a name the skin does not have. The bound
    // members can therefore be null and are tested where they are used.
    return m_pRoot ? m_pRoot->FindSubControl(pszName) : nullptr;
}

void CConferencePage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    // The root has to be stored first, since Bind searches below it.
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    m_pBtnMeetingList = Bind(L"BtnMeetingList");
    // The names are plain text compared with the skin, so the spelling "Histroy" must be kept in
    // step with it; correcting it on one side would leave the control unbound.
    m_pBtnMeetingHistory = Bind(L"BtnMeetingHistroy");
    m_pBtnLive = Bind(L"BtnLive");
    m_pBtnVodRoom = Bind(L"BtnVodRoom");
    m_pBtnCreateConference = Bind(L"BtnCreateConference");
    m_pBtnRefreshMeeting = Bind(L"BtnRefreshMeeting");
    m_pCreateConfRow = Bind(L"VLCreateConf");
    m_pTabLine = Bind(L"HLtab2line");
    m_pRefreshContainer = Bind(L"RefreshContainer");
    m_pConfTipContainer = Bind(L"ConfTipContainer");
    // The dynamic_cast turns a control of another class into null, so the page runs without the
    // animation instead of calling into a wrong type.
    m_pRefreshAnim = dynamic_cast<CAnimCtrlUI*>(Bind(L"RefreshAnim"));
    m_pRefreshNoteText = Bind(L"RefreshNoteText");
    m_pConfTipNoteText = Bind(L"ConfTipNoteText");
    m_pBtnCreateOneConf = Bind(L"BtnCreateOneConf");
    m_pHistoryTipContainer = Bind(L"MeetingHistoryTipContainer");
    m_pHistoryTipIcon = Bind(L"MeetingHistoryTipIcon");
    m_pHistoryTipText = Bind(L"MeetingHistoryTipText");
    m_pMeetingList = dynamic_cast<CMeetingList*>(Bind(L"MeetingList"));
    m_pHistoryList = Bind(L"MeetingHistroyList");
    m_pLiveList = Bind(L"LiveList");
    m_pConfNotify = dynamic_cast<CContainerUI*>(Bind(L"ConfNotify"));
    m_pConfNotifyLayout = Bind(L"ConfNotifyLayout");
    m_pMeetingContainer = Bind(L"MeetingContainer");
    m_pHistoryContainer = Bind(L"MeetingHistroyContainer");
    m_pLiveContainer = Bind(L"LiveContainer");
    m_pResPool = Bind(L"HLayConfResPool");
    m_pCycle = dynamic_cast<CCycleButtonUI*>(Bind(L"CycleLabConfRest"));
    m_pBtnPoolShow = Bind(L"BtnConfResPoolShow");
    m_pBtnPoolHide = Bind(L"BtnConfResPoolHide");
    m_pPoolRest = Bind(L"VLayConfResPoolRest");
    m_pTextTryAgain = Bind(L"TextTryAgain");
    m_pLabUsedPer = Bind(L"LabConfResUsedPer");
    m_pLabUsedIcon = Bind(L"LabConfResUsedIcon");
    m_pLabLeft = Bind(L"LabConfResLeft");
    m_pVodContainer = Bind(L"VodPlayContainer");
    m_pVodList = Bind(L"VodPlayList");
    BindLiveControls();

    IMtcContact* pContact = ConfLogicContact();
    // A guest account, or one that is not validated, starts without the create button. A missing
    // contact object alone does not hide it; the validation test still decides.
    if (m_pBtnCreateConference && ((pContact && pContact->IsGuestAccount()) || !GetMtcSeam().IsAccountValidated()))
        m_pBtnCreateConference->SetVisible(false);
    if (m_pMeetingList)
        CMeetingListLogic::Instance().SetListener(m_pMeetingList);
    // The static_cast gives the braced list a single element type. m_pMeetingList is a
    // CMeetingList pointer and the others are CControlUI pointers, and a mixed list would not
    // compile.
    for (CControlUI* p : {static_cast<CControlUI*>(m_pMeetingList), m_pHistoryList, m_pLiveList, m_pVodList})
        if (p)
            p->SetAttribute(L"childpadding", L"1");
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    // A cast across to an interface: the control need not be of a given list class, it only has to
    // implement ICallHistoryInterface. If it does not, the logic gets no list and the flag stays
    // as it was, which the destructor relies on.
    if (ICallHistoryInterface* pList = dynamic_cast<ICallHistoryInterface*>(m_pHistoryList))
    {
        history.SetHistoryList(pList);
        m_bHistoryListSet = true;
    }
    history.SetHistoryPage(this);
    UpdateConfResPoolVisibility();
    UpdateHistoryView(0);
}

void CConferencePage::ShowPage(bool bShow)
{
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
    // Leaving the tab closes the information windows and stops the periodic refreshes. The view
    // flags are kept, so that the next show returns to the same view.
    if (!bShow)
    {
        HideMeetingInfo();
        HidePlayRoomInfo();
        if (m_pManager && m_pRoot)
            for (UINT uId : {TIMER_MEETING_REFRESH, TIMER_POOL_REFRESH, TIMER_LIVE_REFRESH, TIMER_VOD_REFRESH})
                m_pManager->KillTimer(m_pRoot, uId);
        return;
    }
    // The flag of the remembered view is still set, so ShowMeetingList takes its short path here
    // and only refreshes. On the very first show no flag is set and the last branch makes the full
    // switch to the meeting list.
    if (m_bMeetingListShown)
        ShowMeetingList();
    else if (m_bLiveShown)
        ShowLiveView();
    else if (m_bVodShown)
        ShowVodView();
    else if (m_bHistoryShown)
        ShowMeetingHistory();
    else
        ShowMeetingList();
}

void CConferencePage::Activate()
{
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    if (m_bActive || !pBar)
        return;
    // The notify bar is one shared control that moves between pages. m_bActive records whether it
    // was really taken, so a failed attempt can be repeated by the next call, and Deactivate hands
    // back only what this page holds.
    m_bActive = TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar->GetRootControl());
}

void CConferencePage::Deactivate()
{
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    if (!m_bActive || !pBar)
        return;
    GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar->GetRootControl());
    m_bActive = false;
}

// ---- switching views ----------------------------------------------------------------

void CConferencePage::SelectView(bool& bFlag, CControlUI* pDisabled, CControlUI* pContainer)
{
    // bFlag refers to one of these four members, so they are cleared first and the chosen one is
    // set afterwards; the other order would wipe the choice.
    m_bMeetingListShown = m_bHistoryShown = m_bLiveShown = m_bVodShown = false;
    bFlag = true;
    // The current view's own button is disabled, which marks it and blocks a second click; the
    // other buttons become usable again.
    for (CControlUI* p : {m_pBtnMeetingList, m_pBtnMeetingHistory, m_pBtnLive, m_pBtnVodRoom})
        if (p)
            p->SetEnabled(p != pDisabled);
    // No container is shown or hidden here. The pair is only recorded, and GetShownContainers
    // passes it on.
    m_pPrevContainer = m_pCurContainer;
    m_pCurContainer = pContainer;
}

void CConferencePage::SetNote(CControlUI* p, LPCWSTR pszKey, bool bTip)
{
    if (!p)
        return;
    p->SetText(LangText(pszKey));
    // With bTip false the tooltip is left alone, so one set earlier stays.
    if (bTip)
        p->SetToolTip(LangText(pszKey));
}

// Swaps one timer for another, in practice the two halves of a pair. After a request the refresh
// timer is replaced by the retry timer, and after the answer or the last retry the swap goes the
// other way, so a view does not poll while it waits.
void CConferencePage::Restart(UINT uKill, UINT uStart, UINT uMs)
{
    if (!m_pManager || !m_pRoot)
        return;
    m_pManager->KillTimer(m_pRoot, uKill);
    m_pManager->SetTimer(m_pRoot, uStart, uMs);
}

// Puts the meeting view into its waiting state: list and tip hidden, animation and note shown.
// OnMeetingListUpdated ends this state, so a caller must make sure that an answer or the retry
// timer will reach it.
void CConferencePage::StartRefreshAnim()
{
    Show(m_pConfTipContainer, false);
    Show(m_pRefreshContainer, true);
    if (m_pRefreshAnim)
    {
        m_pRefreshAnim->SetVisible(true);
        m_pRefreshAnim->Play(ANIMATE_LOOP, 0);
    }
    SetNote(m_pRefreshNoteText, L"STRING_REFRESH_MEETING_NOTE");
    Show(m_pMeetingList, false);
}

bool CConferencePage::NoRightB() const
{
    IMtcContact* pContact = ConfLogicContact();
    // True for a non-zero value, which takes the room pool off the page. Without a contact object
    // the result is false and the pool stays available.
    return pContact && pContact->GetAccountRightB() != 0;
}

void CConferencePage::AskRoomPool()
{
    if (NoRightB())
        return;
    // Resets the panel to zero rooms, so figures from an earlier answer are not taken for current
    // ones during the wait. The retry timer then repeats the request until OnRoomPoolInfoRsp gets
    // a non-zero value or the limit is reached.
    ShowConfResPool(0, false);
    CMeetingListLogic::Instance().RequestRoomNumber();
    Restart(TIMER_POOL_REFRESH, TIMER_POOL_RETRY, kWaitMs);
}

void CConferencePage::SetSearchKind(int nKind)
{
    // Remembered even while the page is hidden; the bottom search box is switched only when the
    // page is visible, since other pages share that box. The callers pass 3 for the meeting list
    // and 4 for the history.
    m_nSearchKind = nKind;
    if (m_pRoot && m_pRoot->IsVisible())
        ShowBottomSearch(nKind);
}

bool CConferencePage::ShowMeetingList()
{
    UpdateConfResPoolVisibility();
    // Choosing the view that is already open counts as a refresh. The false result tells the
    // caller that no container changed, so there is no switch to carry out.
    if (m_bMeetingListShown)
    {
        RefreshCurrentView();
        SetSearchKind(3);
        return false;
    }
    // The flag must be set before the request below, because OnMeetingListUpdated does not fill
    // the list while another view is current.
    SelectView(m_bMeetingListShown, m_pBtnMeetingList, m_pMeetingContainer);
    Show(m_pCreateConfRow, true);
    Show(m_pBtnRefreshMeeting, true);
    // Brings back the state of the line that ShowMeetingHistory saved before it forced the line
    // on.
    Show(m_pTabLine, m_bTabLineVisible);
    StartRefreshAnim();
    SetSearchKind(3);
    CMeetingListLogic::Instance().RefreshMeeting();
    Restart(TIMER_MEETING_REFRESH, TIMER_MEETING_RETRY, kWaitMs);
    CCallMeetingLogic::Instance().OnRefresh();
    AskRoomPool();
    return true;
}

bool CConferencePage::ShowMeetingHistory()
{
    UpdateConfResPoolVisibility();
    if (m_bHistoryShown)
    {
        SetSearchKind(4);
        return false;
    }
    SelectView(m_bHistoryShown, m_pBtnMeetingHistory, m_pHistoryContainer);
    Show(m_pCreateConfRow, false);
    Show(m_pBtnRefreshMeeting, false);
    // Saved before the next line changes it; read afterwards, the value would be true whenever the
    // line exists and the earlier state would be lost.
    m_bTabLineVisible = Shown(m_pTabLine);
    Show(m_pTabLine, true);
    // Needs the flag that SelectView has just set, since UpdateHistoryView returns at once when
    // the history is not the current view.
    UpdateHistoryView(0);
    SetSearchKind(4);
    if (m_pManager && m_pRoot)
        for (UINT uId : {TIMER_MEETING_REFRESH, TIMER_POOL_REFRESH, TIMER_LIVE_REFRESH})
            m_pManager->KillTimer(m_pRoot, uId);
    return true;
}

void CConferencePage::GetShownContainers(CControlUI** ppPrev, CControlUI** ppCur) const
{
    // Either pointer may be null when the caller wants only one of the two.
    if (ppPrev)
        *ppPrev = m_pPrevContainer;
    if (ppCur)
        *ppCur = m_pCurContainer;
}

void CConferencePage::PauseMeetingRefresh()
{
    if (m_pManager && m_pRoot)
    {
        m_pManager->KillTimer(m_pRoot, TIMER_MEETING_REFRESH);
        m_pManager->KillTimer(m_pRoot, TIMER_POOL_REFRESH);
    }
}

void CConferencePage::ResumeMeetingRefresh()
{
    if (m_pManager && m_pRoot)
    {
        // No request goes out on resuming: the next meeting refresh comes a full ten minutes
        // later.
        m_pManager->SetTimer(m_pRoot, TIMER_MEETING_REFRESH, kTenMinutes);
        m_pManager->SetTimer(m_pRoot, TIMER_POOL_RETRY, kTenMinutes);
    }
}

void CConferencePage::PauseLiveRefresh()
{
    if (m_pManager && m_pRoot)
        m_pManager->KillTimer(m_pRoot, TIMER_LIVE_REFRESH);
}

void CConferencePage::ResumeLiveRefresh()
{
    if (m_pManager && m_pRoot)
        m_pManager->SetTimer(m_pRoot, TIMER_LIVE_REFRESH, kTenMinutes);
}

// ---- the meeting list -----------------------------------------------------------------

void CConferencePage::RefreshCurrentView()
{
    if (m_bMeetingListShown)
    {
        StartRefreshAnim();
        // Hidden during the request so that a second one cannot be started by hand;
        // OnMeetingListUpdated shows the button again.
        Show(m_pBtnRefreshMeeting, false);
        // Must come before the request. When RefreshMeeting returns 0 the update handler runs
        // right below and swaps the retry timer for the ten-minute one; started later, the retry
        // timer would go on counting after the list was already filled.
        Restart(TIMER_MEETING_REFRESH, TIMER_MEETING_RETRY, kWaitMs);
        // Zero means no message is waited for: the page fills itself at once from what the logic
        // holds, through the same handler the message would reach.
        if (CMeetingListLogic::Instance().RefreshMeeting() == 0)
        {
            bool bHandled = false;
            OnMeetingListUpdated(0, 0, bHandled);
        }
        AskRoomPool();
        UpdateConfResPoolVisibility();
    }
    if (m_bLiveShown)
    {
        Restart(TIMER_LIVE_REFRESH, TIMER_LIVE_RETRY, kWaitMs);
        CLiveListLogic::Instance().RefreshLiveRooms();
    }
    if (m_bVodShown)
    {
        Restart(TIMER_VOD_REFRESH, TIMER_VOD_RETRY, kTenMinutes);
        CLiveListLogic::Instance().RefreshVodRooms();
    }
}

int CConferencePage::NameWidth() const
{
    RECT rc = {};
    if (m_hOwner)
        GetClientRect(m_hOwner, &rc);
    // A client area 500 wide gives 500 - 108 = 392. Called again on each resize message, because
    // the rows do not work out this width themselves.
    return (rc.right - rc.left) - kNameMargin;
}

LRESULT CConferencePage::OnMeetingListUpdated(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Done before the view is checked: an answer ends the waiting even if the user has moved to
    // another view in the meantime.
    Restart(TIMER_MEETING_RETRY, TIMER_MEETING_REFRESH, kTenMinutes);
    if (!m_bLiveShown && !m_bVodShown)
        UpdateConfResPoolVisibility();
    if (!m_bMeetingListShown || !m_pMeetingList)
        return 0;
    if (m_pRefreshAnim)
        m_pRefreshAnim->Stop();
    Show(m_pConfTipContainer, false);
    Show(m_pBtnRefreshMeeting, true);
    Show(m_pBtnCreateConference, true);
    CMeetingListLogic& logic = CMeetingListLogic::Instance();
    // For an empty list the reason is chosen in order of cause: no conference right, then no
    // server connection, then a request still pending. Only when none of these holds is the list
    // taken as truly empty, and the tip panel replaces the note.
    if (logic.GetMeetings().empty())
    {
        Show(m_pRefreshAnim, false);
        Show(m_pMeetingList, false);
        IMtcContact* pContact = ConfLogicContact();
        IMtcConf* pConf = ConfLogicConf();
        if (!GetMtcSeam().HasConfRight())
            SetNote(m_pRefreshNoteText, L"STRING_NOT_OPEN_CONF_RIGHT");
        else if (!pConf || !pConf->IsGKConnected())
            SetNote(m_pRefreshNoteText, L"STRING_CONF_UNAVAILABLE_RETRY_LATER");
        else if (logic.IsRefreshPending())
        {
            const CUIString strText = CUIString(LangText(L"STRING_GET_CONF_RES_FAILED")) +
                                      LangText(L"STRING_PLEASE_TRY_AGAIN_LATER");
            m_pRefreshNoteText->SetText(strText);
            m_pRefreshNoteText->SetToolTip(strText);
        }
        else
        {
            const bool bGuest = (pContact && pContact->IsGuestAccount()) || !GetMtcSeam().IsAccountValidated();
            SetNote(m_pConfTipNoteText, bGuest ? L"STRING_GUEST_CONF_TIP_NOTE" : L"STRING_CONF_TIP_NOTE");
            Show(m_pBtnCreateOneConf, !bGuest);
            Show(m_pRefreshContainer, false);
            Show(m_pConfTipContainer, true);
            // The tip panel has its own create button, bound to the same handler, so the one in
            // the header would be a duplicate. Guests see the guest text and neither button.
            Show(m_pBtnCreateConference, false);
        }
        return 0;
    }
    // Has to run while the rows still exist, since it finds the hover row by its index. After
    // RemoveAll, m_pHoverRow and the root's tag would point at deleted controls.
    ForgetRowsOf(m_pMeetingList);
    m_pMeetingList->RemoveAll();
    for (const CMeetingItem* p : logic.GetMeetings())
    {
        TMeetingListItem item;
        item.strKey = static_cast<const wchar_t*>(p->GetNumber());
        // Kinds 1 to 4 pass through and anything else becomes 0: a kind of 3 stays 3, a kind of 7
        // is stored as 0.
        item.nKind = p->GetKind() >= 1 && p->GetKind() <= 4 ? p->GetKind() : 0;
        item.bSatellite = p->IsSatellite();
        item.strName = static_cast<const wchar_t*>(p->GetName());
        item.strDescription = static_cast<const wchar_t*>(p->GetStateText());
        m_pMeetingList->AddMeetingItem(item);
    }
    m_pMeetingList->SetNameWidth(NameWidth());
    Show(m_pRefreshContainer, false);
    Show(m_pMeetingList, true);
    return 0;
}

CUIString CConferencePage::NumberOf(Node* pNode) const
{
    // The node's text holds the meeting number given to AddMeetingItem as strKey, and this is the
    // key for lookups in the logic. A null node gives an empty string.
    return pNode ? CUIString(pNode->data().text.GetData()) : CUIString();
}

int CConferencePage::KindOf(Node* pNode) const
{
    // Looked up in the logic each time instead of being kept in the row, so a meeting whose kind
    // has changed is treated by its present one. A number no longer known gives 0, which is
    // neither booked nor virtual.
    const CMeetingItem* p = pNode ? CMeetingListLogic::Instance().GetMeeting(NumberOf(pNode)) : nullptr;
    return p ? p->GetKind() : 0;
}

bool CConferencePage::IsBookedMeeting(Node* pNode) const { return KindOf(pNode) == emMeetingBooked; }
bool CConferencePage::IsVirtualMeeting(Node* pNode) const { return KindOf(pNode) == emMeetingVirtual; }

// False when the user kept the live room or the programme.
bool CConferencePage::LeaveLiveOrVod(bool bVideo)
{
    if (CLiveState::IsWatching())
    {
        if (!g_env.pfnAsk(L"STRING_QUIT_LIVE_AND_JOIN_CONF", m_hOwner))
            return false;
        if (bVideo)
            WriteConfLog(L"[CConferencePage::OnVideoCall] stop the live stream");
        CLiveState::StopLive();
    }
    // A separate question with its own stop. A live room given up above is already stopped by now,
    // so refusing here cancels the call but does not bring the live room back.
    if (CVodPlayState::IsPlaying())
    {
        if (!g_env.pfnAsk(L"STRING_QUIT_PLAY_AND_JOIN_CONF", m_hOwner))
            return false;
        CVodPlayState::StopVod();
    }
    return true;
}

void CConferencePage::OnVideoCall(Node* pNode)
{
    if (!pNode || !LeaveLiveOrVod(true))
        return;
    CMeetingListLogic& logic = CMeetingListLogic::Instance();
    // A copy of the number. The create dialog below is modal and the list may be rebuilt while it
    // is open, so the conference is then created from this copy and not from pNode.
    const CUIString strNumber = NumberOf(pNode);
    // A virtual room cannot simply be called: a conference has to be created in it first. Other
    // kinds are joined directly, where the second argument is 0 for video and 1 for audio.
    if (!IsVirtualMeeting(pNode))
    {
        logic.CallMeeting(strNumber, 0);
        return;
    }
    IMtcConf* pConf = ConfLogicConf();
    // Creating in a room is refused during a conference. The box serves only as information here,
    // so its answer is ignored.
    if (pConf && pConf->IsInConf())
    {
        g_env.pfnAsk(L"STRING_RETRAY_AFTER_QIUT_CONF", m_hOwner);
        return;
    }
    std::unique_ptr<TMeetingInfo> pRoom(new TMeetingInfo());
    if (!logic.FindMeeting(strNumber, *pRoom))
        return;
    CUIString strName;
    int nMinutes = 0;
    // The room's name is offered as the preset. strName and nMinutes count only after a true
    // result; a cancelled dialog creates nothing.
    if (g_env.pfnCreateInRoom(FieldText(pRoom->achName).c_str(), m_hOwner, strName, nMinutes))
        logic.CreateVirtualRoomConf(strName, nMinutes, strNumber);
}

void CConferencePage::OnAudioCall(Node* pNode)
{
    if (!pNode || !LeaveLiveOrVod(false))
        return;
    CMeetingListLogic::Instance().CallMeeting(NumberOf(pNode), 1);
}

LRESULT CConferencePage::OnConfDetailUpdated(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The message carries a bare pointer to UTF-8 text, so the sender must keep the buffer alive
    // until the handler returns.
    const char* pszNumber = reinterpret_cast<const char*>(wParam);
    if (!pszNumber)
        return 0;
    // strnlen stops after 65 bytes, so a number without a terminating zero cannot make the read
    // run on.
    const CUIString strNumber = FromUtf8(std::string(pszNumber, strnlen(pszNumber, 65))).c_str();
    CMeetingListLogic& logic = CMeetingListLogic::Instance();
    // The information window is refilled only if it is open for this very meeting. Details can
    // arrive after the mouse has moved on to another row, and they must not replace that row's
    // text.
    if (m_pShownInfoDlg && strNumber == FieldText(m_pInfoMeeting->achNumber).c_str())
    {
        std::unique_ptr<TMeetingInfo> p(new TMeetingInfo());
        if (logic.FindMeetingWithNumber(strNumber, *p))
            m_pShownInfoDlg->SetMeeting(*p);
    }
    const CMeetingItem* pItem = logic.GetMeeting(strNumber);
    if (!m_pMeetingList || !pItem)
        return 0;
    // Changes text and icon of the one matching row in place. A rebuild would also drop the hover
    // buttons and close the information window under the user's mouse.
    for (int i = 0; i < m_pMeetingList->GetCount(); ++i)
    {
        Node* pNode = m_pMeetingList->NodeAt(i);
        if (!pNode || NumberOf(pNode) != strNumber)
            continue;
        CListContainerElementUI* pRow = pNode->data().list_elment;
        if (CControlUI* pState = pRow->FindSubControl(L"description"))
            pState->SetText(pItem->GetStateText());
        if (CControlUI* pIcon = pRow->FindSubControl(L"conficon"))
            pIcon->SetBkImage(pItem->GetIcon());
        break;
    }
    return 0;
}

LRESULT CConferencePage::OnMainWndSized(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_pMeetingList)
        m_pMeetingList->SetNameWidth(NameWidth());
    return 0;
}

LRESULT CConferencePage::OnRefreshRequest(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    RefreshCurrentView();
    return 0;
}

// ---- hover buttons ------------------------------------------------------------------------

CButtonUI* CConferencePage::AddHoverButton(CContainerUI* pRow, LPCWSTR pszName, LPCWSTR pszImage, int nX,
                                           bool bVisible, UINT_PTR tag, LPCWSTR pszTip)
{
    CButtonUI* p = new CHoverButtonUI();
    p->SetName(pszName);
    p->SetNormalImage(pszImage);
    // A floating child is placed by its own "pos" and not by the row's layout, so the row's other
    // controls do not move when a button comes or goes.
    p->SetFloat(true);
    const RECT rcRow = pRow->GetPos();
    // Centres the button vertically: in a row 50 high, (50 - 30) / 2 = 10, so it reaches from 10
    // to 40.
    const int nY = ((rcRow.bottom - rcRow.top) - kHoverSize) / 2;
    wchar_t szPos[64];
    swprintf(szPos, 64, L"%d,%d,%d,%d", nX, nY, nX + kHoverSize, nY + kHoverSize);
    p->SetAttribute(L"pos", szPos);
    p->SetAttribute(L"relativepos", L"100,100,0,0");
    p->SetVisible(bVisible);
    p->SetTag(tag);
    if (pszTip)
        p->SetToolTip(LangText(pszTip));
    // Add passes the ownership to the row. If it fails the button still belongs to this method and
    // is deleted here, and the null result lets the caller reuse the place.
    if (!pRow->Add(p))
    {
        delete p;
        return nullptr;
    }
    ++m_nHoverButtons;
    return p;
}

void CConferencePage::RemoveHoverButtons()
{
    // Runs backwards because RemoveAt moves the later children down; going forwards would skip the
    // child after each removed one.
    if (CContainerUI* pRow = dynamic_cast<CContainerUI*>(m_pHoverRow))
        for (int i = pRow->GetCount() - 1; i >= 0; --i)
        {
            CControlUI* p = pRow->GetItemAt(i);
            if (p && wcscmp(p->GetClass(), L"ButtonUI") == 0)
            {
                pRow->RemoveAt(i);
                --m_nHoverButtons;
            }
        }
    m_pHoverRow = nullptr;
}

void CConferencePage::OnMeetingItemEnter(CControlUI* pRowCtl)
{
    CContainerUI* pRow = dynamic_cast<CContainerUI*>(pRowCtl);
    Node* pNode = pRow ? NodeOfTag(pRow->GetTag()) : nullptr;
    // Group headers, rows of other lists and booked meetings get no buttons, the last because
    // there is nothing to join yet.
    if (!pNode || pNode->folder() || !IsRowOf(m_pMeetingList, pRow) || IsBookedMeeting(pNode))
        return;
    // m_pHoverRow is the row the mouse left last, whose buttons are hidden but still there. Coming
    // back to it shows them again in their former state instead of building new ones.
    if (pRow == m_pHoverRow)
    {
        const bool bVirtual = IsVirtualMeeting(pNode);
        CControlUI* pMarker = pRow->FindSubControl(L"BtnHover");
        CControlUI* pKey = bVirtual ? pRow->FindSubControl(L"BtnVideoCall") : pMarker;
        const bool bRevealed = pKey && pKey->GetTag() != 0 && (bVirtual || pKey->GetTag() == 1);
        for (int i = 0; i < pRow->GetCount(); ++i)
        {
            CControlUI* p = pRow->GetItemAt(i);
            if (!p || wcscmp(p->GetClass(), L"ButtonUI") != 0)
                continue;
            // In an ordinary row, marker tag 0 shows the marker and hides the call buttons; tag 1
            // hides the marker and shows the call buttons. A virtual room has no marker, so its
            // single button is simply shown.
            p->SetVisible(p == pMarker ? !bRevealed : (bVirtual || bRevealed));
        }
        // The row is in use again and no longer the one left behind. If the pointer stayed, the
        // next leave notice would be ignored and the buttons would remain visible.
        m_pHoverRow = nullptr;
        return;
    }
    RemoveHoverButtons();
    std::unique_ptr<TMeetingInfo> pInfo(new TMeetingInfo());
    CMeetingListLogic::Instance().FindMeetingWithNumber(NumberOf(pNode), *pInfo);
    const int w = pRow->GetPos().right - pRow->GetPos().left;
    // The call buttons carry the row's node, from which the click handlers learn which meeting is
    // meant.
    const UINT_PTR tag = reinterpret_cast<UINT_PTR>(pNode);
    if (pInfo->nKind == emMeetingVirtual)
    {
        AddHoverButton(pRow, L"BtnVideoCall", L"res='IDB_BTN_MEET_ITEM_VIDEO' restype='png'", w - 50, true, tag,
                       L"STRING_VIRTUALCONF_CREATE");
        return;
    }
    AddHoverButton(pRow, L"BtnHover", L"res='IDB_ITEM_EDGE_HOVER' restype='png'", w - 50, true, 0, nullptr);
    // In a row 300 wide the marker and the audio button share x = 250. The video button goes 44
    // further left to 206, which leaves a gap of 14 beside the 30 wide button. If the audio button
    // could not be added, video takes its place at 250.
    int nX = w - 50;
    if (AddHoverButton(pRow, L"BtnAudioCall", L"res='IDB_BTN_MEET_ITEM_AUDIO' restype='png'", nX, false, tag,
                       L"STRING_AUDIO_JOIN_CONF"))
        nX -= 44;
    AddHoverButton(pRow, L"BtnVideoCall", L"res='IDB_BTN_MEET_ITEM_VIDEO' restype='png'", nX, false, tag,
                   L"STRING_VIDEO_JOIN_CONF");
}

void CConferencePage::OnMeetingItemLeave(CControlUI* pRowCtl)
{
    CContainerUI* pRow = dynamic_cast<CContainerUI*>(pRowCtl);
    Node* pNode = pRow ? NodeOfTag(pRow->GetTag()) : nullptr;
    if (!pNode || pNode->folder() || pRow == m_pHoverRow)
        return;
    // Removes the buttons of the row left before this one, so that hidden buttons are kept in one
    // row at a time.
    RemoveHoverButtons();
    for (int i = 0; i < pRow->GetCount(); ++i)
        if (CControlUI* p = pRow->GetItemAt(i))
            if (wcscmp(p->GetClass(), L"ButtonUI") == 0)
                p->SetVisible(false);
    m_pHoverRow = pRow;
}

void CConferencePage::OnHoverMarkerEnter(CControlUI* pMarker)
{
    CContainerUI* pRow = pMarker ? dynamic_cast<CContainerUI*>(pMarker->GetParent()) : nullptr;
    if (!pRow)
        return;
    pMarker->SetVisible(false);
    // Records that the marker was opened. OnMeetingItemEnter reads this 1 when the mouse returns
    // to the row and shows the call buttons straight away.
    pMarker->SetTag(1);
    for (int i = 0; i < pRow->GetCount(); ++i)
    {
        CControlUI* p = pRow->GetItemAt(i);
        if (p && p != pMarker && wcscmp(p->GetClass(), L"ButtonUI") == 0)
            p->SetVisible(true);
    }
}

// ---- the information window ------------------------------------------------------------------

POINT CConferencePage::InfoWindowPlace(const RECT& rcIcon, const RECT& rcMain, int nScreenWidth, int nScreenHeight,
                                       int nTaskbarHeight)
{
    // First choice is to the left of the icon: an icon at left 500, top 300 gives the point (100,
    // 294).
    POINT pt = {rcIcon.left - kInfoWidth, rcIcon.top - 6};
    if (pt.x < 0)
    {
        // No room on the left, so the window goes to the right of the main window. With its right
        // edge at 1600 on a screen 1920 wide, 1600 + 400 does not fit, and x becomes 1920 - 405 =
        // 1515.
        pt.x = rcMain.right;
        if (nScreenWidth < pt.x + kInfoWidth)
            pt.x = nScreenWidth - 405;
    }
    // Moves the window up by its own height when it would reach the taskbar or the screen's end.
    // On a screen 1080 high with a taskbar of 40, y = 894 needs 894 + 40 + 227 = 1161, so y
    // becomes 667.
    if (nScreenHeight < pt.y + nTaskbarHeight + kInfoHeight)
        pt.y -= kInfoHeight;
    return pt;
}

CControlUI* CConferencePage::NoticeOrigin(const TNotifyUI& msg) { return Origin(msg); }

int CConferencePage::BottomTaskbarHeight()
{
    HWND hTray = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!hTray)
        return 0;
    APPBARDATA abd = {};
    abd.cbSize = sizeof(abd);
    abd.hWnd = hTray;
    // The height counts only for a taskbar at the bottom edge with no auto-hide or always-on-top
    // state reported. In other cases the result is 0 and the window may use the full screen
    // height.
    if (SHAppBarMessage(ABM_GETSTATE, &abd) == 0 && SHAppBarMessage(ABM_GETTASKBARPOS, &abd) && abd.uEdge == ABE_BOTTOM)
        return abd.rc.bottom - abd.rc.top;
    return 0;
}

void CConferencePage::ShowMeetingInfo()
{
    CControlUI* pIcon = HoveredIcon();
    Node* pNode = pIcon ? NodeOfTag(pIcon->GetTag()) : nullptr;
    if (!pNode)
        return;
    const CUIString strNumber = NumberOf(pNode);
    // Asks for fresh details but does not wait for them. The window opens with what the logic
    // already knows, and OnConfDetailUpdated refills it when the details for this number arrive.
    if (IMtcConf* pConf = ConfLogicConf())
    {
        if (IsVirtualMeeting(pNode))
            pConf->ReqVirtualConfDetailInfo(strNumber);
        else
            pConf->ReqConfDetailInfo(strNumber, IsBookedMeeting(pNode) ? 1 : 0);
    }
    if (m_pShownInfoDlg && m_pShownInfoDlg->GetHWND())
        ::ShowWindow(m_pShownInfoDlg->GetHWND(), SW_HIDE);
    m_pShownInfoDlg = nullptr;

    RECT rcIcon = pIcon->GetPos();
    // GetPos is relative to the owner's client area, while the window placement and the cursor
    // position use screen coordinates. The RECT is converted as two points.
    MapWindowPoints(m_hOwner, nullptr, reinterpret_cast<POINT*>(&rcIcon), 2);
    RECT rcMain = {};
    GetWindowRect(m_hOwner, &rcMain);
    const POINT pt = InfoWindowPlace(rcIcon, rcMain, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                     BottomTaskbarHeight());

    memset(m_pInfoMeeting, 0, sizeof(*m_pInfoMeeting));
    CMeetingListLogic& logic = CMeetingListLogic::Instance();
    logic.FindMeeting(strNumber, *m_pInfoMeeting);
    CMeetingInfoDlg** ppDlg = nullptr;
    UINT nSkin = 0;
    // Each kind has its own window, created on first use and reused later. A kind without one, or
    // a meeting not found in the logic, ends here with the previous window already hidden.
    switch (m_pInfoMeeting->nKind)
    {
    case emMeetingRunning: ppDlg = &m_pRunningInfoDlg, nSkin = 1743; break;
    case emMeetingBooked: ppDlg = &m_pBookedInfoDlg, nSkin = 1741; break;
    case emMeetingVirtual: ppDlg = &m_pVirtualInfoDlg, nSkin = 2545; break;
    default: return;
    }
    if (!*ppDlg)
    {
        CMeetingInfoDlg* pDlg = new CMeetingInfoDlg(nSkin, m_pInfoMeeting->nKind);
        if (!pDlg->Create(m_hOwner, L"CMeetingInfoDlg", WS_POPUP, WS_EX_TOOLWINDOW))
            return;   // a window that failed frees itself
        *ppDlg = pDlg;
        // The handles are kept in fixed places, 0 for running, 1 for booked and 2 for virtual, for
        // the destructor, which checks and destroys windows by handle without touching the dialog
        // objects.
        m_ahInfoWnd[m_pInfoMeeting->nKind == emMeetingRunning ? 0 : m_pInfoMeeting->nKind == emMeetingBooked ? 1 : 2] =
            pDlg->GetHWND();
    }
    m_pShownInfoDlg = *ppDlg;
    std::unique_ptr<TMeetingInfo> pFetched(new TMeetingInfo());
    logic.FindMeetingWithNumber(strNumber, *pFetched);
    m_pShownInfoDlg->SetMeetingName(FieldText(m_pInfoMeeting->achName).c_str());
    m_pShownInfoDlg->SetMeeting(*pFetched);
    // Shown without activation, so the keyboard focus stays in the main window while the mouse
    // only rests on an icon.
    SetWindowPos(m_pShownInfoDlg->GetHWND(), nullptr, pt.x, pt.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_pShownInfoDlg->GetHWND(), SW_SHOWNOACTIVATE);
    // From now on the cursor is checked every 300 ms, since leaving the icon does not close the
    // window by itself.
    if (m_pManager)
        m_pManager->SetTimer(m_pRoot, TIMER_CONF_INFO_HIDE, 300);
}

void CConferencePage::HideMeetingInfo()
{
    if (m_pShownInfoDlg && m_pShownInfoDlg->GetHWND())
        ::ShowWindow(m_pShownInfoDlg->GetHWND(), SW_HIDE);
    // The window is only hidden and stays ready for reuse. With the pointer null and the record
    // cleared, late details no longer match a shown meeting; calling this twice does no harm.
    m_pShownInfoDlg = nullptr;
    memset(m_pInfoMeeting, 0, sizeof(*m_pInfoMeeting));
}

bool CConferencePage::OnConfIconEnter(TNotifyUI& msg)
{
    if (!Origin(msg) || !m_pRoot || !m_pManager)
        return false;
    // The icon is remembered in the root's tag for the timers, which carry only an id. The pointer
    // may go stale before the second is over, so it is read back through HoveredIcon, which checks
    // it first.
    m_pRoot->SetTag(reinterpret_cast<UINT_PTR>(Origin(msg)));
    m_pManager->SetTimer(m_pRoot, TIMER_CONF_INFO_SHOW, 1000);
    return true;
}

bool CConferencePage::OnConfIconLeave(TNotifyUI&)
{
    // Cancels a window that has not opened yet. The tag is kept, because the hide timer still
    // needs the icon's rectangle for a window already open.
    m_pManager->KillTimer(m_pRoot, TIMER_CONF_INFO_SHOW);
    return true;
}

// ---- timers ---------------------------------------------------------------------------------

void CConferencePage::OnTimer(UINT uId)
{
    // The play-room window has timers of its own; an id handled there must not go through the
    // switch as well.
    if (OnPlayInfoTimer(uId))
        return;
    CMeetingListLogic& logic = CMeetingListLogic::Instance();
    CControlUI* pIcon = nullptr;
    POINT pt = {};
    RECT rcIcon = {};
    if (uId == TIMER_CONF_INFO_SHOW || uId == TIMER_CONF_INFO_HIDE)
    {
        pIcon = HoveredIcon();
        GetCursorPos(&pt);
        if (pIcon)
            rcIcon = pIcon->GetPos();
        // Without an icon this maps an empty rectangle, which does no harm: both cases test pIcon
        // before they use it.
        MapWindowPoints(m_hOwner, nullptr, reinterpret_cast<POINT*>(&rcIcon), 2);
    }
    switch (uId)
    {
    case TIMER_CONF_INFO_SHOW:
        if (!pIcon)
            m_pManager->KillTimer(m_pRoot, uId);
        else if (PtInRect(&rcIcon, pt))
        {
            ShowMeetingInfo();
            m_pManager->KillTimer(m_pRoot, uId);
        }
        break;
    case TIMER_CONF_INFO_HIDE:
    {
        if (!pIcon)
        {
            HideMeetingInfo();
            m_pManager->KillTimer(m_pRoot, uId);
            break;
        }
        if (!m_pShownInfoDlg)
            break;
        RECT rcWnd = {};
        GetWindowRect(m_pShownInfoDlg->GetHWND(), &rcWnd);
        // The window stays open while the cursor is over the icon or over the window itself, so
        // the user can move into it. It closes once the cursor is outside both.
        if (!PtInRect(&rcIcon, pt) && !PtInRect(&rcWnd, pt))
        {
            HideMeetingInfo();
            m_pManager->KillTimer(m_pRoot, uId);
        }
        break;
    }
    case TIMER_MEETING_REFRESH:
        HideMeetingInfo();
        logic.RefreshMeeting();
        break;
    case TIMER_MEETING_RETRY:
        HideMeetingInfo();
        // The request is not repeated here: the first three ticks just count. The fourth resets
        // the counter for the next wait, returns to the ten-minute timer and ends the waiting
        // display.
        if (++m_nListRetry >= kRetryLimit)
        {
            m_nListRetry = 0;
            Restart(TIMER_MEETING_RETRY, TIMER_MEETING_REFRESH, kTenMinutes);
            // The list shows whatever arrived.
            SendMessageW(m_hOwner, WM_MEETING_LIST_UPDATED, 0, 0);
        }
        break;
    case TIMER_POOL_REFRESH:
        logic.RequestRoomNumber();
        break;
    case TIMER_POOL_RETRY:
        // Unlike the meeting list, the pool asks again on each tick. On the fourth the failure
        // text is shown and the slow timer takes over, and one more request still goes out below.
        if (++m_nPoolRetry == kRetryLimit)
        {
            m_nPoolRetry = 0;
            Restart(TIMER_POOL_RETRY, TIMER_POOL_REFRESH, kTenMinutes);
            ShowConfResPool(0, true);
        }
        logic.RequestRoomNumber();
        break;
    case TIMER_LIVE_REFRESH:
        // Rooms that ended leave the list with the answer.
        CLiveListLogic::Instance().RefreshLiveRooms();
        break;
    case TIMER_VOD_REFRESH:
        CLiveListLogic::Instance().RefreshVodRooms();
        break;
    case TIMER_LIVE_RETRY:
        if (++m_nLiveRetry >= kRetryLimit)
        {
            m_nLiveRetry = 0;
            Restart(TIMER_LIVE_RETRY, TIMER_LIVE_REFRESH, kTenMinutes);
        }
        break;
    case TIMER_VOD_RETRY:
        if (++m_nVodRetry >= kRetryLimit)
        {
            m_nVodRetry = 0;
            Restart(TIMER_VOD_RETRY, TIMER_VOD_REFRESH, kTenMinutes);
        }
        break;
    default:
        break;
    }
}

bool CConferencePage::OnTimerNotify(TNotifyUI& msg)
{
    // The map matches by name only; this makes sure the timer belongs to this page's own root. The
    // timer id is in wParam.
    if (Origin(msg) != m_pRoot)
        return false;
    OnTimer(static_cast<UINT>(msg.wParam));
    return true;
}

// ---- the room pool ---------------------------------------------------------------------------

void CConferencePage::UpdateConfResPoolVisibility()
{
    // A non-zero right value removes the panel and both of its buttons, so there is nothing left
    // with which to unfold it.
    if (NoRightB())
    {
        Show(m_pResPool, false);
        Show(m_pBtnPoolShow, false);
        Show(m_pBtnPoolHide, false);
        return;
    }
    // Folded by default and unfolded on first use. This runs on each view switch and list update,
    // so a state the user chose with the toggle lasts only until then.
    Show(m_pResPool, false);
    Show(m_pBtnPoolShow, true);
    Show(m_pBtnPoolHide, false);
    Show(m_pTabLine, true);
    if (g_env.pfnFirstUse && g_env.pfnFirstUse())
    {
        Show(m_pResPool, true);
        Show(m_pBtnPoolShow, false);
        Show(m_pBtnPoolHide, true);
    }
}

void CConferencePage::OnToggleConfResPool()
{
    // The panel's own visibility is the state, so the two buttons can share this method, and
    // exactly one of them is offered afterwards.
    const bool bShow = !Shown(m_pResPool);
    Show(m_pResPool, bShow);
    Show(m_pBtnPoolShow, !bShow);
    Show(m_pBtnPoolHide, bShow);
}

void CConferencePage::ShowConfResPool(uint32_t dwValue, bool bFailed)
{
    if (bFailed)
    {
        Show(m_pPoolRest, false);
        if (m_pCycle)
            m_pCycle->SetActive(false);
        if (m_pTextTryAgain)
        {
            const CUIString strText = CUIString(L"<f 2><c #464646>") + LangText(L"STRING_GET_CONF_RES_FAILED") +
                                      L"</c></f><n><y 23><f 2><c #464646>" +
                                      LangText(L"STRING_PLEASE_TRY_AGAIN_LATER") + L"</c></f><n>";
            m_pTextTryAgain->SetText(strText);
            m_pTextTryAgain->SetVisible(true);
        }
        return;
    }
    Show(m_pTextTryAgain, false);
    Show(m_pPoolRest, true);
    // Total in the low 16 bits, used in the high 16. The value 0x00030014 means 20 rooms with 3
    // used, so 17 are left and 3 * 100 / 20 = 15 percent are in use.
    const unsigned nTotal = dwValue & 0xFFFF;
    const unsigned nUsed = dwValue >> 16;
    unsigned nLeft = 0, nPercent = 0;
    // Guards the division against a total of 0 and the unsigned subtraction against wrapping when
    // more rooms are reported used than exist. Left and percent then stay 0.
    if (nTotal >= nUsed && nTotal != 0)
    {
        nLeft = nTotal - nUsed;
        nPercent = nUsed * 100 / nTotal;
    }
    // The percentage is cut to a whole number, so 101 of 200 counts as 50 and still shows the
    // sufficient icon. It serves only this choice; the label below shows the number of used rooms.
    // The ring's warn percent of 50 should change together with this limit.
    if (m_pLabUsedIcon)
        m_pLabUsedIcon->SetBkImage(nPercent <= 50 ? L"res='IDB_CONF_RES_SUFF' restype='png'"
                                                  : L"res='IDB_CONF_RES_INSUFF' restype='png'");
    if (m_pLabUsedPer)
        m_pLabUsedPer->SetText(FillNumber(L"STRING_CONF_RES_USED_F", nUsed));
    if (m_pLabLeft)
        m_pLabLeft->SetText(FillNumber(L"STRING_CONF_RES_LEFT_F", nLeft));
    if (m_pCycle)
    {
        m_pCycle->SetActive(true);
        m_pCycle->SetWarnColor(0xFFCF0A0A);
        m_pCycle->SetNormalColor(0xFF2C8DC5);
        m_pCycle->SetMaxValue(nTotal);
        m_pCycle->SetValue(nUsed);
        m_pCycle->SetWarnPercent(50);
    }
}

LRESULT CConferencePage::OnRoomPoolInfoRsp(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    const uint32_t dwValue = static_cast<uint32_t>(lParam);
    // A value of zero counts as a failed answer: the failure text appears, but the retry timer is
    // left running so that the request is repeated.
    if (dwValue != 0)
        Restart(TIMER_POOL_RETRY, TIMER_POOL_REFRESH, kTenMinutes);
    ShowConfResPool(dwValue, dwValue == 0);
    return 0;
}

// ---- the history view ------------------------------------------------------------------------

void CConferencePage::UpdateHistoryView(int)
{
    if (!m_bHistoryShown)
        return;
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    // Not loaded yet and loaded but empty share the tip panel. The icon and the text tell them
    // apart: while loading there is no icon and the text says the history is being prepared.
    if (!history.IsHistoryLoaded() || history.GetRecordCount() == 0)
    {
        const bool bLoaded = history.IsHistoryLoaded();
        Show(m_pHistoryTipContainer, true);
        Show(m_pHistoryList, false);
        Show(m_pHistoryTipIcon, bLoaded);
        SetNote(m_pHistoryTipText, bLoaded ? L"STRING_MEETING_HISTORY_TIP" : L"STRING_PREPARING_MEETING_HISTORY",
                false);
        return;
    }
    Show(m_pHistoryTipContainer, false);
    Show(m_pHistoryList, true);
}

bool CConferencePage::HistoryTipBlocksSearch() const
{
    if (!Shown(m_pHistoryTipText))
        return false;
    // The panel's state is recognised by its text. The "no match" note is not among the compared
    // texts, so a search that found nothing does not block the next one.
    const CStdString strText = m_pHistoryTipText->GetText();
    return strText == LangText(L"STRING_PREPARING_MEETING_HISTORY") ||
           strText == LangText(L"STRING_MEETING_HISTORY_TIP");
}

LRESULT CConferencePage::OnSearch(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    CMeetingListLogic& logic = CMeetingListLogic::Instance();
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    // A wParam of 0 is a search with the text in lParam, where a null pointer counts as empty
    // text. Any other value ends the search and restores the normal lists.
    if (wParam == 0)
    {
        if (!Shown(m_pRoot))
            return 0;
        const wchar_t* pszText = reinterpret_cast<const wchar_t*>(lParam);
        const CUIString strText = pszText ? pszText : L"";
        if (Shown(m_pHistoryContainer))
        {
            bHandled = true;
            // There is nothing to search while the history is loading or empty, and going on would
            // replace that tip with a "no match" note.
            if (HistoryTipBlocksSearch() || !history.IsHistoryLoaded())
                return 0;
            history.SetSearchMode(true);
            if (history.SearchRecord(strText))
                Show(m_pHistoryTipContainer, false);
            else
            {
                SetNote(m_pHistoryTipText, L"STRING_NO_MATCH_RESULT", false);
                Show(m_pHistoryTipContainer, true);
            }
            return 0;
        }
        // The live and programme lists come before the meeting list; a true result means that one
        // of them took the search.
        if (SearchRooms(strText))
        {
            bHandled = true;
            return 0;
        }
        if (Shown(m_pMeetingList))
        {
            bHandled = true;
            logic.SetSearchMode(true);
            if (logic.SearchMeeting(strText))
                Show(m_pRefreshContainer, false);
            else
            {
                SetNote(m_pRefreshNoteText, L"STRING_NO_MATCH_RESULT");
                Show(m_pRefreshContainer, true);
            }
        }
        return 0;
    }
    logic.SetSearchMode(false);
    CLiveListLogic::Instance().SetLiveSearchMode(false);
    CLiveListLogic::Instance().SetVodSearchMode(false);
    Show(m_pRefreshContainer, false);
    // A loading or empty tip is still the right display after the search ends, so it stays.
    // Otherwise the panel can only hold the "no match" note and is hidden below.
    if (HistoryTipBlocksSearch())
    {
        bHandled = true;
        return 0;
    }
    history.SetSearchMode(false);
    Show(m_pHistoryTipContainer, false);
    return 0;
}

// ---- notify dispatch ----------------------------------------------------------------------------

bool CConferencePage::IsRowOf(CControlUI* pList, CControlUI* pRow) const
{
    CUIListDefineBase* pTree = dynamic_cast<CUIListDefineBase*>(pList);
    // The row's class and its presence in the list are both checked, because menu items and inner
    // controls send the same kinds of notice and their tags must not be read as nodes. Null
    // arguments give false.
    return pTree && pRow && dynamic_cast<CListContainerElementUI*>(pRow) && pTree->GetItemIndex(pRow) >= 0;
}

void CConferencePage::ForgetRowsOf(CControlUI* pList)
{
    CUIListDefineBase* pTree = dynamic_cast<CUIListDefineBase*>(pList);
    if (!pTree)
        return;
    // The buttons go with their row.
    if (m_pHoverRow && pTree->GetItemIndex(m_pHoverRow) >= 0)
    {
        // The count goes back to zero along with the row, since RemoveHoverButtons will find no
        // row to take the buttons from.
        m_pHoverRow = nullptr;
        m_nHoverButtons = 0;
    }
    if (!m_pRoot || !m_pRoot->GetTag())
        return;
    // Cleared whichever list the icon came from. The windows and timers that depend on it are
    // stopped too, and the next mouse entry sets everything up again.
    m_pRoot->SetTag(0);
    HideMeetingInfo();
    HidePlayRoomInfo();
    if (m_pManager)
        for (UINT uId : {TIMER_CONF_INFO_SHOW, TIMER_CONF_INFO_HIDE, TIMER_PLAY_INFO_SHOW, TIMER_PLAY_INFO_HIDE})
            m_pManager->KillTimer(m_pRoot, uId);
}

CControlUI* CConferencePage::HoveredIcon()
{
    CControlUI* pTagged = m_pRoot ? reinterpret_cast<CControlUI*>(m_pRoot->GetTag()) : nullptr;
    if (!pTagged)
        return nullptr;
    // Compared with the rows' icons, never followed: a stale tag must not be touched.
    const struct
    {
        CControlUI* pList;
        LPCWSTR pszIcon;
    } lists[] = {{m_pMeetingList, L"conficon"}, {m_pVodList, L"vodplayroomicon"}};
    for (const auto& l : lists)
    {
        CUIListDefineBase* pTree = dynamic_cast<CUIListDefineBase*>(l.pList);
        for (int i = 0; pTree && i < pTree->GetCount(); ++i)
        {
            CContainerUI* pRow = dynamic_cast<CContainerUI*>(pTree->GetItemAt(i));
            // Only addresses are compared, and the tagged pointer is returned once a living row
            // proves to own it. The cost is one pass over the rows of both lists.
            if (pRow && pRow->FindSubControl(l.pszIcon) == pTagged)
                return pTagged;
        }
    }
    // The icon no longer exists, so the tag is dropped and later ticks return early.
    m_pRoot->SetTag(0);
    return nullptr;
}

bool CConferencePage::Notify(TNotifyUI& msg)
{
    if (Shown(m_pRoot))
    {
        CControlUI* pSender = Origin(msg);
        if (msg.sType == L"itemclick")
        {
            if (Shown(m_pMeetingList))
            {
                // The command reads msg.pSender, the notice's own copy, because the menu item
                // itself may be gone once the menu has closed. A name it does not know falls
                // through to the base class.
                if (OnMeetingMenuCommand(msg.pSender))
                    return true;
            }
            else if (Shown(m_pHistoryList))
            {
                if (IsRowOf(m_pHistoryList, pSender))
                {
                    CUIListDefineBase* pTree = static_cast<CUIListDefineBase*>(dynamic_cast<CUIListDefineBase*>(m_pHistoryList));
                    Node* pNode = NodeOfTag(pSender->GetTag());
                    // A click on a conference's row folds or unfolds the calls under it; a row
                    // without children does nothing but still counts as handled.
                    if (pNode && pTree->CanExpand(pNode))
                        pTree->SetChildVisible(pNode, !pNode->data().child_visible);
                    return true;
                }
                if (OnHistoryMenuCommand(msg.pSender))
                    return true;
            }
        }
        else if (msg.sType == L"itemactivate")
        {
            // Opening a row ends the hover, so the information window does not stay in front of
            // the call or its questions.
            HideMeetingInfo();
            if (m_pManager)
                m_pManager->KillTimer(m_pRoot, TIMER_CONF_INFO_HIDE);
            if (Shown(m_pMeetingList) && IsRowOf(m_pMeetingList, pSender))
            {
                Node* pNode = NodeOfTag(pSender->GetTag());
                // A group header has no meeting to call, yet its activation is used up here.
                if (pNode && !pNode->folder())
                    OnVideoCall(pNode);
                return true;
            }
            if (Shown(m_pLiveList) && IsRowOf(m_pLiveList, pSender))
            {
                OnOpenLive(NodeOfTag(pSender->GetTag()));
                return true;
            }
            if (Shown(m_pVodList) && IsRowOf(m_pVodList, pSender))
            {
                OnOpenPlay(NodeOfTag(pSender->GetTag()));
                return true;
            }
        }
        else if (msg.sType == L"rbuttonup")
        {
            if (Shown(m_pMeetingList))
            {
                if (IsRowOf(m_pMeetingList, pSender))
                {
                    Node* pNode = NodeOfTag(pSender->GetTag());
                    // A virtual room offers no join menu, since a conference must first be created
                    // in it.
                    if (pNode && !IsVirtualMeeting(pNode))
                        ShowJoinMeetingMenu(pNode);
                    return true;
                }
                if (pSender == m_pMeetingList)
                    return true;
            }
            else if (Shown(m_pHistoryList))
            {
                // The list's empty area opens the filter menu, and a row opens the menu for that
                // record.
                if (pSender == m_pHistoryList)
                {
                    ShowHistoryFilterMenu();
                    return true;
                }
                if (IsRowOf(m_pHistoryList, pSender))
                {
                    ShowHistoryItemMenu(pSender);
                    return true;
                }
            }
        }
    }
    // What was not handled above goes on to the message map, also while the page is hidden, so
    // timers still reach OnTimerNotify.
    return CNotifyUIImpl::Notify(msg);
}

bool CConferencePage::OnCreateConference(TNotifyUI&)
{
    // Both create buttons, in the header and in the empty-list tip, end up here. Without a hook
    // the click is used up and nothing happens.
    if (g_env.pfnCreateConference)
        g_env.pfnCreateConference();
    return true;
}

bool CConferencePage::OnRefreshClick(TNotifyUI&)
{
    RefreshCurrentView();
    return true;
}

bool CConferencePage::OnVideoCallClick(TNotifyUI& msg)
{
    // The tag is the row's node as set by AddHoverButton; a zero tag becomes null, which
    // OnVideoCall ignores.
    if (msg.pSender)
        OnVideoCall(NodeOfTag(msg.pSender->GetTag()));
    return true;
}

bool CConferencePage::OnAudioCallClick(TNotifyUI& msg)
{
    if (msg.pSender)
        OnAudioCall(NodeOfTag(msg.pSender->GetTag()));
    return true;
}

bool CConferencePage::OnToggleClick(TNotifyUI&)
{
    OnToggleConfResPool();
    return true;
}

bool CConferencePage::OnItemEnter(TNotifyUI& msg)
{
    OnMeetingItemEnter(Origin(msg));
    return true;
}

bool CConferencePage::OnItemLeave(TNotifyUI& msg)
{
    OnMeetingItemLeave(Origin(msg));
    return true;
}

bool CConferencePage::OnMarkerEnter(TNotifyUI& msg)
{
    OnHoverMarkerEnter(Origin(msg));
    return true;
}
