/*
 * Runs one chat pane inside a host window: builds its controls from a skin, matches the buttons to
 * chat kind, peer and call state, and keeps an undo history for the input box. Create must succeed
 * first, because the button updates do nothing before it. AddNotifier then hooks the pane and its
 * helpers into the paint manager, and RemoveNotifier must unhook them before they are deleted.
 * Setters store peer or group data and refresh the controls from it. Input changes flow through
 * OnInputTextChanged into the history, while flags keep the pane's own edits out of it.
 */
#include "chatdlg/ChatDlg.h"
#include "chathistory/ChatRecordDlg.h"

#include <string.h>

#include <set>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "CorvaneString.h"
#include "DialogBuilder.h"
#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "SplitterUI.h"
#include "VerAde.h"
#include "WindowWnd.h"
#include "chat/FaceContainerDlg.h"
#include "chat/RichEditUINotify.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/ChatTextParser.h"
#include "chatgroup/ChatMemberList.h"
#include "chatrecord/ChatRecord.h"
#include "controls/ControlFactory.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "setting/IniSettings.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

const UINT kPaneSkin = 1468;

// Clearing the whole structure first matters twice: fields not set here stay at their zero
// defaults, and the face name stays terminated, because the bounded copy below writes at most
// LF_FACESIZE - 1 characters. If the system GUI font cannot be read, the face name stays empty and
// only height and weight are requested.
void FillChatDefaultFace(LOGFONTW& lf, int nHeight)
{
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = nHeight;
    lf.lfWeight = FW_NORMAL;
    if (CIniSettings::Instance().GetYaHei())
    {
        wcscpy(lf.lfFaceName, L"微软雅黑");
        return;
    }
    LOGFONTW gui = {};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui))
        wcsncpy(lf.lfFaceName, gui.lfFaceName, LF_FACESIZE - 1);
}

}  // namespace

// No control exists yet: the control pointers stay null until Create looks them up, so methods
// that can run earlier have to test them.
CChatDlg::CChatDlg()
    : m_hHost(nullptr), m_pHostWindow(nullptr), m_pManager(nullptr), m_bCreated(false), m_bNewHeader(true),
      m_bGroupOwner(false), m_bMultiChat(false), m_bShakeAllowed(true), m_bSendByEnter(true),
      m_bRestoringInput(false), m_bApplyingFont(false), m_bRightPanelHidden(false), m_bActive(false),
      m_bPicsPending(false), m_bAutoReplyTipWanted(true), m_bGroupTipTimer(false), m_bGroupShielded(false),
      m_bNewMsgTipTimer(false), m_bCharStateSent(false), m_bClearingAfterSend(false), m_bMembersLoading(false),
      m_bPlaySoundOnNextMsg(false), m_bMenuPending(false), m_pInfoTip(nullptr), m_pBtnSendSet(nullptr), m_pBtnVideoCall(nullptr),
      m_pBtnVideoHangUp(nullptr), m_pBtnSendFile(nullptr), m_pBtnShowInfo(nullptr), m_pBtnHideInfo(nullptr),
      m_pBtnMenu(nullptr), m_pBtnSendPic(nullptr), m_pBtnFace(nullptr), m_pBtnCutScreen(nullptr),
      m_pBtnShake(nullptr), m_pChatMsgTip(nullptr), m_pMsgContent(nullptr), m_pLabLzChatSign(nullptr),
      m_pDisplay(nullptr), m_pInput(nullptr), m_pCurEdit(nullptr), m_pRoot(nullptr), m_pRight(nullptr), m_pTitleGroup(nullptr),
      m_pInfoPanel(nullptr), m_pMemberPanel(nullptr), m_nChatType(CHAT_KIND_P2P), m_nMessageCount(0),
      m_nMentionCounter(0), m_nNextLinkId(1000), m_dwLastEntryTime(0), m_nLinkNamesPending(0),
      m_nUnreadCount(0), m_nSplitterPercent(0), m_llLastReferTime(0), m_dwLastKeyTick(0), m_pChatRecord(nullptr), m_nEntryStart(0)
{
    memset(&m_lfHeader, 0, sizeof(m_lfHeader));
    memset(&m_lfMessage, 0, sizeof(m_lfMessage));
    NewContactState(m_tPeerState);
    memset(&m_tContact, 0, sizeof(m_tContact));
    memset(&m_tGroupInfo, 0, sizeof(m_tGroupInfo));
}

CChatDlg::~CChatDlg()
{
    // The picker outlives the panes: it must not call a closed one.
    if (CFaceContainerDlg::HasInstance() && CFaceContainerDlg::Instance()->GetFaceEvent() == this)
        CFaceContainerDlg::Instance()->SetFaceEvent(nullptr);
    // Timers belong to the root control, so they are stopped while both the manager and the root
    // can still be reached.
    if (m_pManager && m_pRoot)
        m_pManager->KillTimer(m_pRoot);
    CChatRecordDlgMgr::Instance().CloseDlg(GetChatId());
    delete m_pChatRecord;
    m_pChatRecord = nullptr;
    // The manager holds plain pointers to this pane and its helpers, so they are unregistered
    // before the deletes that follow. The member list is not covered by RemoveNotifier and is
    // taken out separately below.
    RemoveNotifier();
    delete m_pDisplayNotify;
    delete m_pInputNotify;
    if (m_pMemberList && m_pManager)
        m_pManager->RemoveNotifier(m_pMemberList);
    delete m_pMemberList;
}

// Create passes this object to the dialog builder as its callback, which is how the skin can use
// the application's own control classes.
CControlUI* CChatDlg::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }

// The search starts at the pane's root rather than at the manager, so controls elsewhere in the
// window that share a name are not picked up. The result is null before the skin is built or when
// the skin lacks the name.
CControlUI* CChatDlg::Find(LPCWSTR pstrName) const
{
    return m_pRoot ? m_pRoot->FindSubControl(pstrName) : nullptr;
}

// A repeated call returns true without building again. On failure m_bCreated stays false, although
// the host and manager are already stored. A control missing from the skin is no failure: its
// pointer stays null and later code skips it.
bool CChatDlg::Create(CPaintManagerUI* pManager, HWND hHost, CContainerUI* pParent)
{
    if (m_bCreated)
        return true;
    if (!pManager || !pParent)
        return false;
    m_hHost = hHost;
    m_pManager = pManager;
    CDialogBuilder builder;
    m_pRoot = dynamic_cast<CContainerUI*>(builder.Create(STRINGorID(kPaneSkin), L"xml", this, pManager, pParent));
    if (!m_pRoot)
        return false;
    m_pRight = Find(L"chatdlgright");
    m_pTitleGroup = Find(L"chatdlgtitle");
    m_pDisplay = dynamic_cast<CRichEditUI*>(Find(L"ChatDisplay"));
    m_pInput = dynamic_cast<CRichEditUI*>(Find(L"ChatEdit"));
    m_pCurEdit = m_pInput;
    if (m_pDisplay)
        m_pDisplayNotify = new CRichEditUINotify(hHost, m_pDisplay);
    AllowFileLinksBeside(CStdString());
    if (m_pInput)
        m_pInputNotify = new CRichEditUINotify(hHost, m_pInput);
    m_pInfoTip = dynamic_cast<CLabelUI*>(Find(L"InfoTip"));
    m_pBtnVideoCall = Find(L"BtnVideoCall");
    m_pBtnVideoHangUp = Find(L"BtnVideoHangUp");
    m_pBtnSendFile = Find(L"BtnSendFile");
    // Hidden until the chat kind is applied: UpdateToolButtons at the end of Create decides which
    // of them appear.
    for (CControlUI* p : {m_pBtnVideoCall, m_pBtnVideoHangUp, m_pBtnSendFile})
        if (p)
            p->SetVisible(false);
    m_fontSet.Init(dynamic_cast<CContainerUI*>(Find(L"fontsetdlg")), hHost);
    m_fileTransfer.Init(hHost, dynamic_cast<CContainerUI*>(Find(L"filetransferdlg")));
    m_fontSet.SetFontSetEvent(m_pFontSetEvent);
    m_pBtnSendSet = Find(L"BtnSendSet");
    m_pBtnShowInfo = Find(L"BtnShowInfo");
    m_pBtnHideInfo = Find(L"BtnHideInfo");
    m_pBtnFace = Find(L"BtnFace");
    m_pBtnSendPic = Find(L"BtnSendPic");
    m_pBtnCutScreen = Find(L"BtnCutScreen");
    m_pBtnShake = Find(L"BtnShake");
    m_pBtnMenu = Find(L"BtnMenu");
    m_pInfoPanel = Find(L"chatinfodlg");
    {
        CControlUI* pHead = Find(L"ContactHeadIcon");
        // Both containers are optional here; a missing control or one that is no container is
        // passed on as null.
        m_peerInfo.Init(m_pInfoPanel ? static_cast<CContainerUI*>(m_pInfoPanel->GetInterface(L"Container")) : nullptr,
                        pHead ? static_cast<CContainerUI*>(pHead->GetInterface(L"Container")) : nullptr);
    }
    m_pMemberPanel = Find(L"chatmemberlist");
    m_pMsgContent = dynamic_cast<CLabelUI*>(Find(L"msgcontent"));
    m_pLabLzChatSign = Find(L"LabLzChatSign");
    m_pChatMsgTip = Find(L"ChatMsgTip");
    if (m_pChatMsgTip)
        m_pChatMsgTip->SetVisible(false);
    UpdateSnapgrabHotKeyTip();
    FillChatDefaultFace(m_lfHeader, 10);
    FillChatDefaultFace(m_lfMessage, 12);
    SetSendByEnter(CIniSettings::Instance().GetSendByEnter());
    if (m_pDisplay)
    {
        m_pDisplay->SetPicCompress(1);
        m_pDisplay->SetAutoURLDetect(true);
    }
    if (m_pInput)
    {
        m_pInput->SetPicCompress(1);
        // A rich edit reports text changes only while ENM_CHANGE is in its event mask. The current
        // mask is read first and extended, so the notifications already requested survive.
        m_pInput->SetEventMask(m_pInput->GetEventMask() | ENM_CHANGE);
    }
    // Set before the two updates below, because both return at once while it is false and the
    // buttons would keep their skin defaults.
    m_bCreated = true;
    UpdateToolButtons();
    UpdateCallButtons();
    return true;
}

// Removing and adding an edit again moves it behind the pane in the filter list. The result is
// pane, input, display, then the two edit helpers. An edit that was not registered is not added,
// since the removal has to succeed first. RemoveNotifier is the counterpart and has to follow any
// helper added here.
void CChatDlg::AddNotifier()
{
    if (!m_pManager)
        return;
    m_pManager->AddNotifier(this);
    m_pManager->AddMessageFilter(this);
    m_pManager->AddNotifier(&m_fontSet);
    m_pManager->AddNotifier(&m_fileTransfer);
    // The pane sees keys before its rich edits (Enter picks a mention or
    // sends rather than breaking the line): they joined when they were built.
    for (CRichEditUI* pEdit : {m_pInput, m_pDisplay})
        if (pEdit && m_pManager->RemoveMessageFilter(pEdit))
            m_pManager->AddMessageFilter(pEdit);
    for (CRichEditUINotify* p : {m_pDisplayNotify, m_pInputNotify})
        if (p)
            m_pManager->AddMessageFilter(p);
}

// The font panel, the file transfer panel and the edit helpers each received the host window in
// Create and keep their own copy, so a move to another host has to reach all of them. Timers are
// not carried over here; RestartTimers does that.
void CChatDlg::SetHostHwnd(HWND hWnd)
{
    m_hHost = hWnd;
    m_fontSet.SetOwnerWnd(hWnd);
    m_fileTransfer.SetHostHwnd(hWnd);
    for (CRichEditUINotify* p : {m_pDisplayNotify, m_pInputNotify})
        if (p)
            p->SetHwnd(hWnd);
}

// Undoes what AddNotifier registered for the pane and its helpers, but leaves the filters of the
// rich edits themselves in place. The destructor calls it too, so a helper must stay valid until
// this has run.
void CChatDlg::RemoveNotifier()
{
    CUIString strLine;
    strLine.Format(L"[CChatDlg::RemoveNotifier]m_pManager: %d", m_pManager ? 1 : 0);
    WriteContactLog(strLine);
    if (m_pManager)
    {
        m_pManager->RemoveNotifier(this);
        m_pManager->RemoveMessageFilter(this);
        m_pManager->RemoveNotifier(&m_fontSet);
        m_pManager->RemoveNotifier(&m_fileTransfer);
        for (CRichEditUINotify* p : {m_pDisplayNotify, m_pInputNotify})
            if (p)
                m_pManager->RemoveMessageFilter(p);
    }
    strLine.Format(L"[CChatDlg::RemoveNotifier]bMultiChat: %d，szName: %s", m_bMultiChat ? 1 : 0,
                   static_cast<const wchar_t*>(m_strName));
    WriteContactLog(strLine);
}

// Activation cancels a sound still due for the next message; deactivation leaves that flag as it
// is.
void CChatDlg::SetActive(bool bActive)
{
    m_bActive = bActive;
    if (bActive)
        m_bPlaySoundOnNextMsg = false;
}

bool CChatDlg::IsRootVisible() const { return m_pRoot && m_pRoot->IsVisible(); }

// Starts the timer on the root control and leaves the matching flag to the caller. RestartTimers
// revives only timers whose flag is set, so starting one without its flag loses it on a change of
// host.
void CChatDlg::SetTimerFlagged(UINT nId, UINT nElapse)
{
    if (m_pManager && m_pRoot)
        m_pManager->SetTimer(m_pRoot, nId, nElapse);
}

// The caller also has to reset the timer's flag, otherwise RestartTimers would start it again.
void CChatDlg::KillPaneTimer(UINT nId)
{
    if (m_pManager && m_pRoot)
        m_pManager->KillTimer(m_pRoot, nId);
}

void CChatDlg::RestartTimers()
{
    // The old host dropped every timer of the root: each one whose flag is
    // still set runs again, so shakes and typing notices are not stuck.
    if (m_bPicsPending)
        SetTimerFlagged(CHAT_TIMER_RECV_PIC, 1000);
    if (m_bCharStateSent)
        SetTimerFlagged(CHAT_TIMER_CHAR_STATE, 1000);
    // This flag works the other way round: a shake pause is running while shaking is not allowed.
    // The pause starts over with its full 3000 ms, not with the time that was left.
    if (!m_bShakeAllowed)
        SetTimerFlagged(CHAT_TIMER_SHAKE_PAUSE, 3000);
    if (m_bGroupTipTimer)
        SetTimerFlagged(CHAT_TIMER_GROUP_TIPS, 1000);
    if (m_bMembersLoading)
        SetTimerFlagged(CHAT_TIMER_LOAD_MEMBERS, 300);
    if (m_bNewMsgTipTimer)
        SetTimerFlagged(CHAT_TIMER_NEW_MSG_TIP, 3000);
}

// Every kind except CHAT_KIND_P2P counts as a multi-person chat, the conference group included.
// The kind may be set before Create: the button update then does nothing, and Create repeats it.
void CChatDlg::SetChatType(int nKind)
{
    m_nChatType = nKind;
    m_bMultiChat = nKind != CHAT_KIND_P2P;
    UpdateToolButtons();
}

void CChatDlg::SetMultiChatInfo(const TChatGroupInfo& tInfo)
{
    m_tGroupInfo = tInfo;
    // The room id sits in a fixed array, so its last byte is forced to zero and reading it as text
    // cannot run past the field.
    m_tGroupInfo.achRoomId[sizeof(m_tGroupInfo.achRoomId) - 1] = 0;
    const CUIString strName = FieldText(m_tGroupInfo.achName).c_str();
    // An empty name never replaces a known one. With "Team" stored and "" arriving, "Team" stays;
    // with nothing stored, the room id becomes the name.
    if (!strName.IsEmpty() || m_strName.IsEmpty())
        m_strName = strName.IsEmpty() ? GetRoomId() : strName;
    UpdateChatRecordTitle();
}

CUIString CChatDlg::GetRoomId() const { return FieldText(m_tGroupInfo.achRoomId).c_str(); }

// The title falls back in steps: the contact module's display name, then the account part of the
// jid, then the whole jid. Without a contact module the jid is used directly. The peer state is
// fetched before the buttons are updated because the call button depends on it.
void CChatDlg::SetP2PContact(const tagTImMemberInfo_Api& tContact)
{
    m_tContact = tContact;
    m_strPeerJid = FieldText(m_tContact.achJid).c_str();
    IMtcContact* pContact = GetContactPtr();
    CUIString strName = pContact ? pContact->GetContactShowName(&m_tContact) : CUIString();
    if (strName.IsEmpty())
        strName = pContact ? pContact->GetAccountFromJid(m_strPeerJid) : m_strPeerJid;
    m_strName = strName.IsEmpty() ? m_strPeerJid : strName;
    ShowPeerName();
    if (pContact && !m_strPeerJid.IsEmpty())
    {
        // The answer goes into a local first, so a failed query leaves the previous peer state
        // untouched.
        TContactState tState;
        NewContactState(tState);
        const std::string jid = ToUtf8(static_cast<const wchar_t*>(m_strPeerJid));
        if (pContact->GetContactState(jid.c_str(), &tState, 1))
            m_tPeerState = tState;
    }
    m_peerInfo.SetContactInfo(m_tContact, static_cast<int>(m_tPeerState.dwState));
    UpdateToolButtons();
    UpdateCallButtons();
}

void CChatDlg::SetMultiChatMembers(const std::vector<TChatRoomMember>& vecMembers)
{
    m_vecMembers = vecMembers;
    // Every row is built now: the member timer has nothing left of these.
    m_nMemberLoadIndex = static_cast<int>(m_vecMembers.size());
    RebuildMemberList();
}

// Group panes ignore this, as they have no single peer; their members' states are held in
// m_vecMembers.
void CChatDlg::UpdateOnlineState(const TContactState& tState)
{
    if (m_bMultiChat)
        return;
    m_tPeerState = tState;
    m_peerInfo.SetOnlineState(static_cast<int>(tState.dwState));
    if (tState.atTerminal[0].dwState == CONTACT_STATE_OFFLINE && m_pInfoTip)
        m_pInfoTip->SetText(L"");
    UpdateCallButtons();
}

void CChatDlg::ResetPeerState()
{
    if (m_bMultiChat)
        return;
    ReinitContactState(m_tPeerState);
    if (m_pInfoTip)
        m_pInfoTip->SetText(L"");
    UpdateCallButtons();
}

void CChatDlg::ResetMemberStates()
{
    if (!m_bMultiChat)
        return;
    // The states exist twice, in these records and in the visible list. Both are reset, so a later
    // rebuild from the records does not bring old states back. The count in the title is refreshed
    // last.
    for (TChatRoomMember& m : m_vecMembers)
    {
        m.nMaxState = CONTACT_STATE_OFFLINE;
        memset(m.atTerminal, 0, sizeof(m.atTerminal));
    }
    if (m_pMemberList)
        m_pMemberList->ResetMemberStates();
    UpdateMemberCountTitle();
}

// Looks at the chat kind and the group call permission but not at a running call, and it hides the
// hang-up button in every case. Create and SetP2PContact therefore call UpdateCallButtons
// afterwards, which shows that button again during a call with this peer.
void CChatDlg::UpdateToolButtons()
{
    if (!m_bCreated)
        return;
    const bool bValidatedGroupCalls = QueryChatConfState().bGroupCallAllowed;
    auto show = [](CControlUI* p, bool b) {
        if (p)
            p->SetVisible(b);
    };
    switch (m_nChatType)
    {
    case CHAT_KIND_P2P:
        show(m_pBtnVideoCall, true);
        show(m_pBtnVideoHangUp, false);
        show(m_pBtnSendFile, GetTerminalType() != L"statelliteVL");
        show(m_pBtnShake, true);
        break;
    // The title, menu and picture controls are set only for this kind; the other cases leave them
    // as they stand.
    case CHAT_KIND_CONF_GROUP:
        show(m_pBtnVideoCall, false);
        show(m_pBtnVideoHangUp, false);
        show(m_pBtnSendFile, false);
        show(m_pBtnShake, false);
        show(m_pTitleGroup, false);
        show(m_pBtnMenu, false);
        show(m_pBtnSendPic, true);
        break;
    default:
        show(m_pBtnVideoCall, bValidatedGroupCalls);
        // Visibility and enabling follow the same permission, so a button disabled earlier becomes
        // usable once group calls are allowed.
        if (m_pBtnVideoCall)
            m_pBtnVideoCall->SetEnabled(bValidatedGroupCalls);
        show(m_pBtnVideoHangUp, false);
        show(m_pBtnSendFile, false);
        show(m_pBtnShake, false);
        break;
    }
    if (m_bMultiChat)
    {
        m_peerInfo.SetButtonsVisible(false, false);
        show(m_pMemberPanel, true);
    }
}

// The tests run from strongest to weakest and the first match decides: no gatekeeper or no peer
// number, then a call being set up or a point-to-point call, then a multipoint conference or
// update download that blocks calling, and last the peer's own state. Moving a test changes which
// rule wins.
void CChatDlg::UpdateCallButtons()
{
    if (!m_bCreated || !m_pBtnVideoCall || !m_pBtnVideoHangUp)
        return;
    const TChatConfState st = QueryChatConfState();
    // A pane opened before the contact's record arrived has no number yet: the contact module may have it now.
    if (!m_bMultiChat && !m_tContact.tAccount.achE164[0])
        if (IMtcContact* pContact = GetContactPtr())
        {
            // Only the number is copied, so the rest of the pane's contact record stays as it was.
            // If the lookup yields no number, nothing changes and the next refresh tries again.
            tagTImMemberInfo_Api tFound = {};
            const std::string strJid = FieldUtf8(m_tContact.achJid, sizeof(m_tContact.achJid));
            if (!strJid.empty() && pContact->GetContactInfo(strJid.c_str(), &tFound) > 1 && tFound.tAccount.achE164[0])
                memcpy(m_tContact.tAccount.achE164, tFound.tAccount.achE164, sizeof(m_tContact.tAccount.achE164));
        }
    // Disabled means greyed out rather than gone: the call button stays visible, except in a
    // conference group, which has none.
    auto disabled = [&] {
        m_pBtnVideoCall->SetVisible(m_nChatType != CHAT_KIND_CONF_GROUP);
        m_pBtnVideoCall->SetEnabled(false);
        m_pBtnVideoHangUp->SetVisible(false);
    };
    const std::string strE164 = FieldUtf8(m_tContact.tAccount.achE164, sizeof(m_tContact.tAccount.achE164));
    const std::string strJid = FieldUtf8(m_tContact.achJid, sizeof(m_tContact.achJid));
    // Only a one-to-one pane needs a peer number; a group pane passes this test with an empty one.
    if (!st.bGKConnected || (!m_bMultiChat && strE164.empty()))
        disabled();
    else if (st.nCallState == 1 || st.bCalling || st.bWaitAnswer || st.bInP2PConf)
    {
        // The call may name its peer by number or by jid, so the alias is compared with both. If
        // the alias is "1001" and this contact's number is "1001", this pane gets the hang-up
        // button, while panes of other contacts get a disabled call button. The emptiness test
        // keeps two unknown numbers from counting as a match.
        const bool bPeer = st.strCallPeerAlias == strE164 || st.strCallPeerAlias == strJid ||
                           (!st.strCallPeerE164.empty() && st.strCallPeerE164 == strE164);
        if (bPeer && !m_bMultiChat)
        {
            m_pBtnVideoCall->SetEnabled(false);
            m_pBtnVideoCall->SetVisible(false);
            m_pBtnVideoHangUp->SetVisible(true);
        }
        else
            disabled();
    }
    else if ((st.bInMConf && !st.bChairman) || (st.bInMConf && m_bMultiChat) || st.bUpdateDownloading)
        disabled();
    else
    {
        // Reached with no call under way, or in a one-to-one pane while the user chairs a
        // multipoint conference.
        m_pBtnVideoHangUp->SetVisible(false);
        bool bEnable = false;
        if (m_bMultiChat)
        {
            bEnable = st.bGroupCallAllowed;
            m_pBtnVideoCall->SetVisible(bEnable && m_nChatType != CHAT_KIND_CONF_GROUP);
        }
        else
        {
            m_pBtnVideoCall->SetVisible(true);
            // The peer state outranks the rules below it: 4 and 5 disable the button and 1 enables
            // it, even while chairing a conference. With any other value, a chairman may call only
            // if the conference is a video call, and otherwise the satellite settings decide.
            const uint32_t dwState = m_tPeerState.dwState;
            if (dwState == 4 || dwState == 5)
                bEnable = false;
            else if (dwState == 1)
                bEnable = true;
            else if (st.bInMConf && st.bChairman)
                bEnable = st.bVideoCall;
            else
            {
                IMtcContact* pContact = GetContactPtr();
                const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
                // Satellite access without its point-to-point option rules out a direct call, and
                // one such side is enough. A peer with bEnableSatellite true and
                // bEnableSatellitep2p false gives bEnable false whatever the own account says.
                // Missing own account data does not block the call.
                const bool bPeerLineOnly =
                    m_tContact.tAccount.bEnableSatellite && !m_tContact.tAccount.bEnableSatellitep2p;
                const bool bSelfLineOnly = pSelf && pSelf->bEnableSatellite && !pSelf->bEnableSatellitep2p;
                bEnable = !bPeerLineOnly && !bSelfLineOnly;
            }
        }
        m_pBtnVideoCall->SetEnabled(bEnable);
    }
    // The tip survives only while a call is being placed or awaits an answer and m_bCharStateSent
    // is false; any other refresh of a one-to-one pane clears it.
    if (!m_bMultiChat && m_pInfoTip && (m_bCharStateSent || (!st.bCalling && !st.bWaitAnswer)))
        m_pInfoTip->SetText(L"");
}

void CChatDlg::UpdateSnapgrabHotKeyTip()
{
    if (!m_pBtnCutScreen)
        return;
    IMtcConfig* pConfig = GetConfigPtr();
    const WORD wKey = pConfig ? static_cast<WORD>(pConfig->GetHKsnapgrabVK()) : 0;
    const WORD wMods = pConfig ? static_cast<WORD>(pConfig->GetHKsnapgrabSys()) : 0;
    CUIString strTip = LangText(L"STRING_SCREEN_CATCH");
    // Without a config object both values are zero, and the tooltip then shows the plain text with
    // no key combination.
    if (wKey || wMods)
        strTip += GetHotKeyText(wKey, wMods);
    m_pBtnCutScreen->SetToolTip(strTip);
}

void CChatDlg::ShowEncryptFlag(bool bShow)
{
    if (m_pLabLzChatSign)
        m_pLabLzChatSign->SetVisible(bShow);
}

// The counterpart of HideTransferPanel. The two buttons are swapped along with the panel, so the
// one on display always offers the opposite action, and m_bRightPanelHidden records the result.
void CChatDlg::ShowTransferPanel()
{
    if (m_pRight)
        m_pRight->SetVisible(true);
    if (m_pBtnShowInfo)
        m_pBtnShowInfo->SetVisible(false);
    if (m_pBtnHideInfo)
        m_pBtnHideInfo->SetVisible(true);
    m_bRightPanelHidden = false;
}

void CChatDlg::HideTransferPanel()
{
    if (m_pRight)
        m_pRight->SetVisible(false);
    if (m_pBtnShowInfo)
        m_pBtnShowInfo->SetVisible(true);
    if (m_pBtnHideInfo)
        m_pBtnHideInfo->SetVisible(false);
    m_bRightPanelHidden = true;
}

// Create applies the stored setting through this method, so a value set before Create is replaced.
void CChatDlg::SetSendByEnter(bool bByEnter)
{
    m_bSendByEnter = bByEnter;
    if (m_pInput)
        m_pInput->SetWantReturn(bByEnter);
}

// Matters only while a typing state is outstanding. A non-zero value just drops the local flags
// and the timer; zero ends the state through StopCharState.
void CChatDlg::UpdateCharStateSetting(int nValue)
{
    if (!m_bCharStateSent)
        return;
    if (nValue)
    {
        m_bCharStateSent = false;
        m_bTypingNoticeSent = false;
        KillPaneTimer(CHAT_TIMER_CHAR_STATE);
    }
    else
        StopCharState();
}

void CChatDlg::SetEditFocus(bool bFocus)
{
    if (!m_pManager)
        return;
    if (bFocus)
    {
        // A focused message display keeps the focus instead of losing it to the input box.
        if (m_pDisplay && m_pDisplay->IsFocused())
            return;
        if (m_pInput)
            m_pInput->SetFocus();
    }
    else if (!m_bMenuPending && m_pInput && m_pInput->IsFocused())
        m_pManager->SetFocus(nullptr);
    // A pending menu spares the input's focus for one call only; the next request to drop the
    // focus takes effect.
    m_bMenuPending = false;
}

void CChatDlg::ScrollDisplayToEnd()
{
    if (!m_pDisplay)
        return;
    m_pDisplay->EndDown();
    m_pDisplay->Invalidate();
}

void CChatDlg::ClearChatContent()
{
    // Ended first, because a drag still in progress could resize the lower half again after its
    // height is reset below.
    CancelSplitterDrag();
    m_bNewHeader = true;
    if (CControlUI* pBottom = Find(L"BottomHalf"))
        pBottom->SetFixedHeight(129);
    if (m_pDisplay)
        m_pDisplay->SetText(L"");
    if (m_pInput)
        m_pInput->SetText(L"");
    // Cleared after the input box was emptied, so a step recorded for that emptying goes as well
    // and undo cannot bring back text from before.
    m_history.Clear();
    m_vecRanges.clear();
    m_vecTipBarPositions.clear();
    m_vecAutoReplyLinks.clear();
    m_strLastSender.Empty();
    m_nMessageCount = 0;
}

void CChatDlg::ReleaseGroupViews()
{
    if (!m_bMultiChat)
        return;
    m_vecNewMsgTips.clear();
    if (m_pChatMsgTip)
        m_pChatMsgTip->SetVisible(false);
}

void CChatDlg::CancelSplitterDrag()
{
    CControlUI* pSplitter = Find(L"DlgSplitter");
    if (!pSplitter || !m_hHost)
        return;
    // A disabled splitter lets go of the capture on the next move.
    pSplitter->SetEnabled(false);
    ::SendMessageW(m_hHost, WM_MOUSEMOVE, 0, 0);
    // Enabled again only after SendMessageW has returned, when the move has been handled. A posted
    // message would arrive later and find the splitter enabled, leaving the drag alive.
    pSplitter->SetEnabled(true);
}

void CChatDlg::ApplySplitterPercent()
{
    CSplitterUI* pSplitter = dynamic_cast<CSplitterUI*>(Find(L"DlgSplitter"));
    CControlUI* pBottom = Find(L"BottomHalf");
    if (!pSplitter || !pBottom || !m_hHost)
        return;
    const int nMin = pSplitter->GetMinPercent();
    const int nMax = pSplitter->GetMaxPercent();
    // Keeps the percentage between two above the minimum and the maximum, and stores the corrected
    // value. With limits 20 and 80, a stored 0 becomes 22, 95 becomes 80 and 50 stays.
    if (m_nSplitterPercent < nMax)
    {
        if (m_nSplitterPercent <= nMin + 2)
            m_nSplitterPercent = nMin + 2;
    }
    else
        m_nSplitterPercent = nMax;
    RECT rc = {};
    ::GetClientRect(m_hHost, &rc);
    // Multiplying before dividing keeps the precision of whole numbers: 601 pixels at 33 percent
    // give 19833 / 100, so 198. Dividing first would give 6 * 33, also 198, but 650 pixels would
    // yield 198 instead of 214.
    pBottom->SetFixedHeight((rc.bottom - rc.top) * m_nSplitterPercent / 100);
}

void CChatDlg::FlushChatRecord()
{
    if (m_pChatRecord)
        m_pChatRecord->FlushPendingRecords();
}

// Changes the pane makes itself are skipped: restoring a snapshot, applying a font, replacing face
// tokens and clearing after a send. Recording them would add undo steps the user never typed.
void CChatDlg::OnInputTextChanged()
{
    // A multi-item paste records one step, for its last item.
    if (!m_pInput || m_bRestoringInput || m_bApplyingFont || m_bScanningFaces || m_bClearingAfterSend ||
        (m_pInputNotify && m_pInputNotify->IsPasting()))
        return;
    std::wstring strContent = m_pInput->GetContent().GetData();
    // A cheap test for the start of a token, so ordinary typing does not set up a parser on each
    // change.
    if (strContent.find(L"<\\") != std::wstring::npos)
    {
        CChatTextParser parser;
        parser.Init(m_pInput);
        parser.SetTokenPattern(CHAT_TOKEN_NUMBER);
        // Pictures read back as tokens with their paths, which name no face: the content is read again
        // only after a scan that had face tokens to replace.
        if (parser.HasTokens(strContent))
        {
            // Typed or pasted face tokens become faces; the edits they make are no new text change.
            m_bScanningFaces = true;
            LumoraCore::CRichEditUI::CInsertBatch batch(m_pInput);
            parser.FaceTextParser(strContent, this);
            m_bScanningFaces = false;
            // The scan has altered the box, so the text is read again; otherwise the history would
            // record the raw tokens instead of the faces.
            strContent = m_pInput->GetContent().GetData();
        }
    }
    NoteTyping(strContent);
    if (m_bMultiChat)
        UpdateReferList();
    // Recorded last, so the snapshot holds the content after face replacement.
    m_history.Record(strContent);
}

void CChatDlg::UndoInput()
{
    if (!m_pInput)
        return;
    // Rebuilding the box changes its text. Without this flag, OnInputTextChanged would record the
    // undo itself as a new step.
    m_bRestoringInput = true;
    const CChatInputHistory::Action a = m_history.Undo();
    // Restore means an earlier snapshot exists, Empty means the box goes back to having no
    // content, and any other answer leaves the text alone.
    if (a == CChatInputHistory::Restore)
        RestoreInputContent(m_history.Current());
    else if (a == CChatInputHistory::Empty)
        m_pInput->SetText(L"");
    m_bRestoringInput = false;
}

void CChatDlg::RedoInput()
{
    if (!m_pInput)
        return;
    m_bRestoringInput = true;
    if (m_history.Redo() == CChatInputHistory::Restore)
        RestoreInputContent(m_history.Current());
    m_bRestoringInput = false;
}

void CChatDlg::RestoreInputContent(const std::wstring& strSnapshot)
{
    if (!m_pInput)
        return;
    // Undo and redo arrive here with the flag already set. Putting the old value back, rather than
    // false, keeps their protection until they finish, while a direct call ends with it cleared.
    const bool bWasRestoring = m_bRestoringInput;
    m_bRestoringInput = true;
    m_pInput->SetText(L"");
    for (const TSnapshotPiece& piece : ParseSnapshot(strSnapshot))
    {
        switch (piece.eKind)
        {
        case TSnapshotPiece::Text:
            m_pInput->ReplaceSel(piece.strValue.c_str(), false);
            break;
        case TSnapshotPiece::Picture:
            // If the picture file no longer exists, its token is inserted as text, so the place in
            // the message is kept instead of vanishing.
            if (GetFileAttributesW(piece.strValue.c_str()) == INVALID_FILE_ATTRIBUTES)
                m_pInput->ReplaceSel(piece.strToken.c_str(), false);
            else
                m_pInput->InsertPic(piece.strValue.c_str(), piece.nNumber, 1, false);
            break;
        case TSnapshotPiece::Mention:
        {
            // The first character is a mark in front of the jid and is cut off for the name
            // lookup; InsertAt still receives the full value. The value must not be empty, since
            // substr(1) throws on an empty string.
            const CUIString strJid = piece.strValue.substr(1).c_str();
            bool bAccountOnly = false;
            const CUIString strName = GetMemberShowName(strJid, &bAccountOnly);
            // A member with a real display name such as "Ann" is shown as "@Ann"; if only the
            // account is known, or nothing at all, the full jid follows the "@". The name is
            // looked up anew, so a restored mention shows the current one.
            const CUIString strShown = L"@" + ((bAccountOnly || strName.IsEmpty()) ? strJid : strName);
            m_pInput->InsertAt(strShown, piece.strValue.c_str(), piece.nNumber, 0);
            break;
        }
        }
    }
    m_bRestoringInput = bWasRestoring;
}

// The parameter is both input and output: it is overwritten with what remains after the cut, so a
// caller that still needs the whole text has to copy it first.
CUIString CChatDlg::GetSendSegment(CUIString& strText)
{
    std::wstring s = static_cast<const wchar_t*>(strText);
    const std::wstring piece = CutSendSegment(s);
    strText = s.c_str();
    return piece.c_str();
}

int CChatDlg::NextPicNumber()
{
    // One counter serves all panes, so numbers do not repeat between them while the program runs.
    // The first number handed out is 501.
    static int s_nCounter = 500;
    return ++s_nCounter;
}

// Yields the contact module's name, else the jid if it belongs to a listed member, else an empty
// string. The flag can be true beside a non-empty result: if name and account are both "bob",
// "bob" is returned and flagged, which lets RestoreInputContent show the jid instead.
CUIString CChatDlg::GetMemberShowName(const CUIString& strJid, bool* pbAccountOnly) const
{
    if (pbAccountOnly)
        *pbAccountOnly = false;
    IMtcContact* pContact = GetContactPtr();
    // The mark for all members is no jid, so it is answered before any lookup, with the flag still
    // false.
    if (strJid == CHAT_ALL_MEMBERS_MARK)
        return LangText(L"STRING_ALL_MEMBER");
    CUIString strName = pContact ? pContact->GetShowNameById(strJid) : CUIString();
    const CUIString strAccount = pContact ? pContact->GetAccountFromJid(strJid) : CUIString();
    // The contact module answers an unknown jid with the jid itself: no name either.
    if (pbAccountOnly && (strName.IsEmpty() || strName == strAccount || strName == strJid))
        *pbAccountOnly = true;
    if (!strName.IsEmpty())
        return strName;
    // A miss is a debug matter: member names and numbers stay out of the log.
    for (const TChatRoomMember& m : m_vecMembers)
        if (FieldText(m.achJid).c_str() == std::wstring(strJid))
            return strJid;
    return CUIString();
}
