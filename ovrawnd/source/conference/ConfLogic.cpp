/*
 * Keeps the terminal's call state in m_emConfState and drives what depends on it: the notify
 * display, the chat call buttons, the config window, and live or VOD playback that resumes after a
 * call. ChangeConfState sorts a requested state into the calling or the idle transition. The
 * conference chat group runs on m_bMultiChatCreate, set when a request goes out, and
 * m_tMultiChatCreateInfo, filled once a confirmation matches the running conference; a reset
 * clears both. The short-message window is made on demand by EnsureShortMsgWnd and registered with
 * CConfCtrlLogic only during a multipoint conference.
 */
#include "conference/ConfLogic.h"

#include <mmsystem.h>

#include <cstdarg>
#include <cstring>
#include <new>

#include "CorvaneString.h"
#include "Tarsk.h"
#include "IMtcChat.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "confdlg/SnapShotDlg.h"
#include "v4/V4ChatDlgWnd.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainframe/ToolLibrary.h"
#include "popup/LangText.h"
#include "popup/PopContainerDlg.h"
#include "video/LiveState.h"
#include "video/VideoCtrlLogic.h"

CConfLogic* g_pConfLogic = nullptr;
HWND CConfLogic::s_hActivePopup = nullptr;

CConfLogic::CConfLogic()
    : m_tConfInfo(),
      m_emConfState(em_State_Idle),
      m_pCallNotifyPop(nullptr),
      m_pChairmanTipPop(nullptr),
      m_pRestTimePop(nullptr),
      m_pShareTipPop(nullptr),
      m_bMultiChatCreate(0),
      m_tMultiChatCreateInfo(),
      m_bJoinNoticeDone(0),
      m_bStrongAuth(0),
      m_bSuppressCancelTip(0),
      m_hConfPswDlg(nullptr),
      m_hDynamicPwdDlg(nullptr),
      m_byPwdTryCount(0),
      m_bRoleNoticeDone(0),
      m_pShortMsgWnd(nullptr),
      m_bShowCancelReason(1)
{
}

CConfLogic::~CConfLogic()
{
    // Deleting a null pointer does nothing, so pop-ups that were not made need no check.
    for (CPopContainerDlg** pp : {&m_pCallNotifyPop, &m_pChairmanTipPop, &m_pRestTimePop, &m_pShareTipPop})
    {
        delete *pp;
        *pp = nullptr;
    }
    // The short-message window frees itself with its window.
}

CConfLogic* CConfLogic::Instance()
{
    // The nothrow new yields null when memory runs out; the next call then tries again.
    if (!g_pConfLogic)
        g_pConfLogic = new (std::nothrow) CConfLogic();
    return g_pConfLogic;
}

void CConfLogic::DestroyInstance()
{
    delete g_pConfLogic;
    // Cleared so that HasInstance turns false and a later Instance call makes a fresh object.
    g_pConfLogic = nullptr;
}

bool CConfLogic::HasInstance() { return g_pConfLogic != nullptr; }

void CConfLogic::SetActivePopup(HWND hWnd)
{
    // Posted rather than sent, so the caller does not wait for the old window to close. Setting
    // the same handle again closes nothing; setting null closes the current pop-up and leaves
    // none.
    if (s_hActivePopup && s_hActivePopup != hWnd && IsWindow(s_hActivePopup))
        PostMessageW(s_hActivePopup, WM_CLOSE, 0, 0);
    s_hActivePopup = hWnd;
}

HWND CConfLogic::GetActivePopup() { return s_hActivePopup; }

void CConfLogic::ShowTipMsg(const CUIString& strText, HWND hParent)
{
    // Stored before the checks, so GetLastTipMsg returns the last text asked for even when it was
    // empty or no main window could show it.
    m_strLastTip = static_cast<const wchar_t*>(strText);
    if (g_pMainLogic && !strText.IsEmpty())
        g_pMainLogic->ShowTipMsgBox(strText, false, hParent);
}

// ---- state ----------------------------------------------------------------------------------------

void CConfLogic::ChangeConfState(int nState, const char* pszName)
{
    if (nState == m_emConfState)
    {
        UiLog("[CConfLogic::ChangeConfState]会议新旧状态一样：%d", nState);
        return;
    }
    // Join and create requests both end up as calling, and a null name becomes an empty one. A
    // state other than idle, join or create changes nothing here.
    if (nState == em_State_Idle)
        ChangeStateToNoConfd();
    else if (nState == em_State_JoinConf || nState == em_State_CreateConf)
        ChangeStateToCalling(em_State_Calling, pszName ? CopyUtf8ToCStringT(pszName) : CUIString());
}

void CConfLogic::NotifyConfigWnd()
{
    if (g_pMainLogic && g_pMainLogic->IsConfigWndVisible())
        CToolLibrary::Settings().CallIfLoaded(MIRVO_UPDATE_CONFIG_STATE);
}

void CConfLogic::ChangeStateToCalling(int nState, CUIString strShowName)
{
    // An unexpected old state is only logged; the change to the new state still goes through.
    if (m_emConfState != em_State_Idle)
        ConfLogF(L"[StateMachine::ChangeConfState]会议状态改变异常：%d->EM_Calling.", m_emConfState);
    // Set before the displays are told, so code that asks GetConfState during those calls gets the
    // new state.
    m_emConfState = nState;
    ConfLogF(L"[CConfLogic::ChangeStateToCalling] strShowName : %s, state : %d.",
             static_cast<const wchar_t*>(strShowName), nState);
    CVideoCtrlLogic::Instance().SetNotifyState(nState, strShowName);
    CChatDialogContainer::Instance().UpdateCallButtons();
    NotifyConfigWnd();
}

void CConfLogic::ChangeStateToNoConfd()
{
    // The clean-up depends on the state being left, so these checks must run before m_emConfState
    // is set to idle below.
    if (m_emConfState == em_State_JoinConf || m_emConfState == em_State_CreateConf)
        StopRing();
    else if (m_emConfState == em_State_P2P || m_emConfState == em_State_MConf)
    {
        if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
            pCtrl->ConfEnd();
        if (CSnapShotDlg* pSnap = CSnapShotDlg::GetInstance())
            if (::IsWindow(pSnap->GetHWND()))
                ::ShowWindow(pSnap->GetHWND(), SW_HIDE);
        IMtcContact* pContact = ConfLogicContact();
        // The title bar hears of the end unless the contact module reports a kick by IM. With no
        // contact module the kick counts as not having happened, and the title bar is told.
        if (!(pContact && pContact->IsKickedByIm()))
            CTitleInfoLogic::Instance().OnConfStateChanged(false);
    }
    // The next conference starts with a fresh count of password tries.
    m_byPwdTryCount = 0;
    m_emConfState = em_State_Idle;
    ConfLogF(L"[CConfLogic::ChangeStateToNoConfd] strShowName : 空, state : %d.", 0);
    CVideoCtrlLogic::Instance().SetNotifyState(em_State_Idle, CUIString());
    CChatDialogContainer::Instance().UpdateCallButtons();
    NotifyConfigWnd();
    // At most one of the two resumes; a pending live room goes before a pending VOD.
    if (CLiveState::IsResumePending())
        CLiveState::ResumeLive();
    else if (CVodPlayState::IsResumePending())
        CVodPlayState::ResumeVod();
}

// ---- the conference chat group ----------------------------------------------------------------------

namespace {
// The running multipoint conference's E.164 number and name, both non-empty, or false.
bool CurrentConfNames(std::string& strE164, CUIString& strName)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInMConf())
        return false;
    const tagTMtConfInfo_Api* p = pConf->GetConfInfo();
    if (!p)
        return false;
    // Both outputs are written before they are judged, so a false result can still leave one of
    // them filled. Callers must use them only after true.
    strE164 = ConfUtf8Field(p->achConfE164, sizeof(p->achConfE164));
    strName = FieldText(p->achConfName, sizeof(p->achConfName)).c_str();
    return !strE164.empty() && !strName.IsEmpty();
}
}

void CConfLogic::CreateConfMultiChat()
{
    UiLog("[CConfLogic::CreateConfMultiChat] m_bMultiChatCreate = %d\n", m_bMultiChatCreate);
    ChatLogF(L"[CConfLogic::CreateConfMultiChat] 进入CreateConfMultiChat函数，m_bMultiChatCreate = %d",
             m_bMultiChatCreate);
    // A group was already asked for or confirmed, so the call only brings its name up to date.
    if (m_bMultiChatCreate)
    {
        UpdateConfMultiChatInfo();
        return;
    }
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInMConf())
    {
        WriteChatLog(L"[CConfLogic::CreateConfMultiChat]当前不在多点会议中，创建会议讨论组失败");
        return;
    }
    std::string strE164;
    CUIString strName;
    if (!CurrentConfNames(strE164, strName))
        return;
    TChatGroupInfo tReq;
    // Zeroing the request also provides the terminator for achConfE164, because the strncpy below
    // leaves the last byte alone.
    memset(&tReq, 0, sizeof(tReq));
    // CreateMultiChatSuccess accepts only confirmations with this same room type; the two values
    // must stay equal.
    tReq.nRoomType = 2;
    // The limit is counted in wide characters, before the change to UTF-8: a name of 25 is cut to
    // its first 21, one of 21 stays whole.
    const CUIString strCut = strName.GetLength() > 21 ? strName.Left(21) : strName;
    PutUtf8Field(tReq.achName, static_cast<const wchar_t*>(strCut));
    strncpy(tReq.achConfE164, strE164.c_str(), sizeof(tReq.achConfE164) - 1);
    if (IMtcChat* pChat = ConfLogicChat())
        pChat->CreateMultiChat(&tReq);
    // Set at once: a second join notice before the confirmation sends no second request.
    m_bMultiChatCreate = 1;
    UiLog("[CConfLogic::CreateConfMultiChat] Send Create MultiChat CMD: Conf E164 = %s, Conf Name = %s.\n",
          strE164.c_str(), ConfUtf8Field(tReq.achName, sizeof(tReq.achName)).c_str());
    ChatLogF(L"[CConfLogic::CreateConfMultiChat]发送创建会议讨论组请求：会议164号：%s, 会议名称：%s",
             static_cast<const wchar_t*>(CopyUtf8ToCStringT(strE164.c_str())), static_cast<const wchar_t*>(strCut));
}

void CConfLogic::CreateMultiChatSuccess(const TChatGroupInfo& tInfo)
{
    UiLog(" [CConfLogic::CreateMultiChatSuccess]\n ");
    if (tInfo.nRoomType != 2)
        return;
    std::string strE164;
    CUIString strName;
    // The number in the confirmation must equal that of the conference running now. Being in some
    // conference is not enough, as the user may have moved to another one since the request.
    const bool bThisConf = CurrentConfNames(strE164, strName) &&
                           strE164 == ConfUtf8Field(tInfo.achConfE164, sizeof(tInfo.achConfE164));
    if (bThisConf)
    {
        m_tMultiChatCreateInfo = tInfo;
        m_bMultiChatCreate = 1;
        return;
    }
    // A confirmation that comes after its conference ended would leave a room that nobody shows.
    const std::string strRoom = ConfUtf8Field(tInfo.achRoomId, sizeof(tInfo.achRoomId));
    ChatLogF(L"[CConfLogic::CreateMultiChatSuccess]会议已结束，退出会议讨论组 roomid=%s",
             static_cast<const wchar_t*>(CopyUtf8ToCStringT(strRoom.c_str())));
    if (!strRoom.empty())
        if (IMtcChat* pChat = ConfLogicChat())
            pChat->QuitMultiChat(0, strRoom.c_str());
    // When another conference is running, the flag may stand for that conference's own request, so
    // it is cleared only outside a multipoint conference.
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInMConf())
        m_bMultiChatCreate = 0;
}

void CConfLogic::UpdateConfMultiChatInfo()
{
    UiLog("[CConfLogic::UpdateConfMultiChatInfo] m_bMultiChatCreate = %d", m_bMultiChatCreate);
    if (!m_bMultiChatCreate)
        return;
    std::string strE164;
    CUIString strName;
    if (!CurrentConfNames(strE164, strName))
        return;
    // Until a confirmation has filled the stored record its number is empty, while the running one
    // is not, so they differ and no rename is tried.
    if (strE164 != ConfUtf8Field(m_tMultiChatCreateInfo.achConfE164, sizeof(m_tMultiChatCreateInfo.achConfE164)))
        return;
    CChatDialogContainer::Instance().UpdateConfChatName(CopyUtf8ToCStringT(strE164.c_str()), strName);
    // The stored copy takes the new name too, so GetConfChatGroup agrees with what the chat window
    // shows.
    PutUtf8Field(m_tMultiChatCreateInfo.achName, static_cast<const wchar_t*>(strName));
    ChatLogF(L"[CConfLogic::CreateConfMultiChat] roomid = %s, 更新会议讨论组名为 : %s",
             FieldText(m_tMultiChatCreateInfo.achRoomId).c_str(), static_cast<const wchar_t*>(strName));
}

void CConfLogic::ResetConfMultiChatInfo()
{
    UiLog(" [CConfLogic::ResetConfMultiChatInfo]\n ");
    WriteChatLog(L"[CConfLogic::ResetConfMultiChatInfo]进入ResetConfMultiChatInfo函数");
    // Copied out first, because both removals need the room id and the memset below wipes the
    // record that holds it.
    const std::string strRoom = ConfUtf8Field(m_tMultiChatCreateInfo.achRoomId, sizeof(m_tMultiChatCreateInfo.achRoomId));
    if (IMtcChat* pChat = ConfLogicChat())
        pChat->RemoveChatRoom(strRoom.c_str());
    CChatDialogContainer::Instance().RemoveChat(CopyUtf8ToCStringT(strRoom.c_str()));
    // With the flag down, the next CreateConfMultiChat sends a new request instead of a rename.
    m_bMultiChatCreate = 0;
    WriteChatLog(L"[CConfLogic::ResetConfMultiChatInfo]调用memset将m_tMultiChatCreateInfo结构体清空");
    memset(&m_tMultiChatCreateInfo, 0, sizeof(m_tMultiChatCreateInfo));
}

// ---- short messages ---------------------------------------------------------------------------------

namespace {
bool InCallOrConf()
{
    IMtcConf* pConf = ConfLogicConf();
    // A call that is still dialling or ringing does not count, nor does a missing conference
    // module.
    return pConf && (pConf->IsInP2PConf() || pConf->IsInMConf());
}

void RegisterShortMsgWnd(HWND hWnd)
{
    IMtcConf* pConf = ConfLogicConf();
    // In a point-to-point call null is registered, so CConfCtrlLogic holds no short-message window
    // then.
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetShortMsgWnd(pConf && pConf->IsInMConf() ? hWnd : nullptr);
}
}

bool CConfLogic::EnsureShortMsgWnd(const wchar_t* pszCaller, bool bShow, bool& bCreated)
{
    // Tells the callers whether the window is new: it has then already been given its show state
    // by Create, and they treat it differently from one found open.
    bCreated = false;
    if (!InCallOrConf())
    {
        ConfLogF(L"[CConfLogic::%s]不在会议中，直接return.", pszCaller);
        return false;
    }
    if (m_pShortMsgWnd && IsWindow(m_pShortMsgWnd->GetHWND()))
        return true;
    m_pShortMsgWnd = CV4ChatDlgWnd::Create(bShow);
    if (!m_pShortMsgWnd)
        return false;
    bCreated = true;
    RegisterShortMsgWnd(m_pShortMsgWnd->GetHWND());
    return true;
}

BOOL CConfLogic::OpenConfShortMsg()
{
    bool bCreated = false;
    if (!EnsureShortMsgWnd(L"OpenConfShortMsg", true, bCreated))
        return FALSE;
    // A new window was created shown; one that existed may be minimized or hidden and has to be
    // restored before it can come to the front.
    if (!bCreated)
        ShowWindow(m_pShortMsgWnd->GetHWND(), SW_SHOWNORMAL);
    return SetForegroundWindow(m_pShortMsgWnd->GetHWND());
}

BOOL CConfLogic::RecvConfShortMsg(const TConfShortMsg& tMsg)
{
    bool bCreated = false;
    if (!EnsureShortMsgWnd(L"RecvConfShortMsg", false, bCreated))
        return FALSE;
    // The message goes in before the window appears, so a new window never shows up empty.
    m_pShortMsgWnd->AppendMessage(tMsg);
    // A new or hidden window appears minimized so that it does not cover the user's work. One that
    // is already visible keeps its place and only flashes.
    if (bCreated || !IsWindowVisible(m_pShortMsgWnd->GetHWND()))
        ShowWindow(m_pShortMsgWnd->GetHWND(), SW_MINIMIZE);
    return FlashWindow(m_pShortMsgWnd->GetHWND(), TRUE);
}

void CConfLogic::ShortMsgConfChanged()
{
    // A window opened during a call that became a conference follows the members from now on.
    if (!m_pShortMsgWnd || !IsWindow(m_pShortMsgWnd->GetHWND()))
        return;
    RegisterShortMsgWnd(m_pShortMsgWnd->GetHWND());
    m_pShortMsgWnd->ApplyConfMode();
}

void CConfLogic::CloseConfShortMsg()
{
    if (!m_pShortMsgWnd)
        return;
    if (IsWindow(m_pShortMsgWnd->GetHWND()))
        PostMessageW(m_pShortMsgWnd->GetHWND(), WM_CLOSE, 0, 0);
    // Dropped at once, without waiting for the posted close, so the next open or received message
    // makes a new window.
    m_pShortMsgWnd = nullptr;
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetShortMsgWnd(nullptr);
}

