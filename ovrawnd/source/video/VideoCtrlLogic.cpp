/*
 * Keeps the state of the conference video and passes each change on to the windows and modules
 * concerned. Changes of devices, volume, running time and notify bar go out with SendMessageW,
 * after any state kept here is stored, so a receiver can read the new value back during the
 * message. Picture changes go through UpdateVideoHandle, which asks the conference for its
 * situation, has ChooseVideoHandles assign the windows and hands them to the monitor module. Full
 * screen uses the same path by swapping the big and small windows first. The last part opens the
 * text chat that belongs to the call or conference.
 */
#include "video/VideoCtrlLogic.h"

#include <cwchar>
#include <memory>
#include <utility>

#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "ZqvMtChatTypes.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfLogic.h"
#include "IMtcMonitor.h"
#include "conference/ConfModules.h"
#include "conference/ConfLogicText.h"
#include "log/AppLog.h"
#include "app/OvrawndApp.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/VolumeSliderDlg.h"
#include "log/StandInLog.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "video/ChildVideoWnd.h"

namespace {
// To the main window, where the panel shows the bar and the bar reads the state.
const UINT WM_SHOW_CONF_NOTIFY = 5204;
// wParam is 1 when the same state is set again, so that the bar keeps its time, and 0 for a new
// state.
const UINT WM_UPDATE_NOTIFY_STATE = 5205;
}  // namespace

CVideoCtrlLogic& CVideoCtrlLogic::Instance()
{
    static CVideoCtrlLogic s_logic;
    return s_logic;
}

// The send must stay synchronous: several callers pass the address of a local variable in wParam,
// which a posted message would outlive. Without a live video window the message is dropped.
void CVideoCtrlLogic::SendToVideo(UINT uMsg, WPARAM wParam, LPARAM lParam) const
{
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), uMsg, wParam, lParam);
}

void CVideoCtrlLogic::NotifyMicChanged()
{
    NoteStandInCall("CVideoCtrlLogic::NotifyMicChanged");
    SendToVideo(WM_MIC_STATE_CHANGED);
}

void CVideoCtrlLogic::NotifySpeakerChanged()
{
    NoteStandInCall("CVideoCtrlLogic::NotifySpeakerChanged");
    SendToVideo(WM_SPEAKER_STATE_CHANGED);
}

// The settings window's video page is refreshed by the receiver, which knows the page.
void CVideoCtrlLogic::NotifyCameraChanged()
{
    NoteStandInCall("CVideoCtrlLogic::NotifyCameraChanged");
    // Runs before the message, so whatever the check changes is settled when the view hears of the
    // new camera list.
    CheckNoCamera();
    SendToVideo(WM_CAMERA_LIST_CHANGED);
}

void CVideoCtrlLogic::NotifyInputVolume(int nVol)
{
    NoteStandInCall("CVideoCtrlLogic::NotifyInputVolume");
    // wParam carries the address of this flag, true for the microphone and false for the speaker,
    // so the receiver must read it before it returns.
    bool bMic = true;
    SendToVideo(WM_VOLUME_CHANGED, reinterpret_cast<WPARAM>(&bMic), static_cast<LPARAM>(nVol));
}

void CVideoCtrlLogic::NotifyOutputVolume(int nVol)
{
    NoteStandInCall("CVideoCtrlLogic::NotifyOutputVolume");
    bool bMic = false;
    SendToVideo(WM_VOLUME_CHANGED, reinterpret_cast<WPARAM>(&bMic), static_cast<LPARAM>(nVol));
}

void CVideoCtrlLogic::NotifySendPicStatus(bool bSending)
{
    NoteStandInCall("CVideoCtrlLogic::NotifySendPicStatus");
    SendToVideo(WM_SEND_PIC_STATUS, reinterpret_cast<WPARAM>(&bSending), 0);
}

void CVideoCtrlLogic::SetConfDuration(unsigned nSeconds)
{
    // Stored first, so that GetConfDuration answers the new time while the view handles the
    // message.
    m_nConfDuration = nSeconds;
    SendToVideo(WM_CONF_INFO_CHANGED);
}

void CVideoCtrlLogic::MuteLocalMic(bool bMute)
{
    // Without an audio module the request is dropped, and the caller is not told.
    if (IMtcAudio* pAudio = CVolumeSliderDlg::Audio())
        pAudio->MuteLocalMic(bMute ? 1 : 0);
}

void CVideoCtrlLogic::MuteLocalSpeaker(bool bQuiet)
{
    if (IMtcAudio* pAudio = CVolumeSliderDlg::Audio())
        pAudio->MuteLocalSpeaker(bQuiet ? 1 : 0);
}

void CVideoCtrlLogic::SetNotifyState(int nState, const CUIString& strName)
{
    NoteStandInCall("CVideoCtrlLogic::SetNotifyState");
    ConfLogF(L"[CVideoCtrlLogic::SetNotifyState] strShowName : %ls, state : %d.", static_cast<const wchar_t*>(strName),
             nState);
    // A call or conference set again only renames: the bar keeps its time.
    const bool bAgain = nState == m_nNotifyState;
    // Only states 3 and 4 may be set again. Setting 3 twice goes on with the new name and bAgain
    // true; setting 1 twice returns here, and the new name is not stored.
    if (bAgain && nState != 3 && nState != 4)
    {
        ConfLogF(L"[CVideoCtrlLogic::SetNotifyState] the same state : %d.", nState);
        return;
    }
    m_nNotifyState = nState;
    m_strNotifyName = strName;
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (::IsWindow(hMain))
        SendMessageW(hMain, WM_UPDATE_NOTIFY_STATE, bAgain ? 1 : 0, 0);
    SendToVideo(WM_NOTIFY_STATE_CHANGED);
    ConfLogF(L"[CVideoCtrlLogic::SetNotifyState] ShowConfNotify : %d.", nState != 0 ? 1 : 0);
    // The bar is shown or hidden last, after its state has been refreshed. The window is tested
    // again because the handlers run by the sends above could have destroyed it.
    if (::IsWindow(hMain))
        SendMessageW(hMain, WM_SHOW_CONF_NOTIFY, nState != 0 ? 1 : 0, 0);
}

void CVideoCtrlLogic::ShowNotice(const CUIString& strText)
{
    // Kept even when there is no video window. The message below carries no text, so its receiver
    // has to fetch it with GetLastNotice.
    m_strLastNotice = strText;
    if (!CChildVideoWnd::HasInstance())
        return;
    const HWND hHost = CChildVideoWnd::Instance()->GetHostWnd();
    if (::IsWindow(hHost))
        ::SendMessageW(hHost, WM_CONF_NOTICE, 0, 0);
}

// The view is told first, so window handles it sets while handling the message are the ones
// UpdateVideoHandle then hands on.
void CVideoCtrlLogic::RefreshVideo()
{
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_YOU_ARE_SEEING, 0, 0);
    UpdateVideoHandle();
}
void CVideoCtrlLogic::SetLocalVideoWnd(int nValue)
{
    // The cast through intptr_t extends the sign, which is how a 32-bit handle value widens to a
    // 64-bit HWND. A value of 0 has the same effect as ClearLocalVideoWnd.
    m_hCurLocalWnd = reinterpret_cast<HWND>(static_cast<intptr_t>(nValue));
    UpdateVideoHandle();
}

void CVideoCtrlLogic::ClearLocalVideoWnd()
{
    m_hCurLocalWnd = nullptr;
    UpdateVideoHandle();
}

// A lent local window takes the preview in every case; the other two places do not depend on it.
// In a conference without dual stream and not seeing oneself, the result is small, big, none; with
// a lent window L it is L, big, none, and the small window gets no picture.
TVideoHandles CVideoCtrlLogic::ChooseVideoHandles(HWND hLocal, HWND hBig, HWND hSmall, bool bInConf, bool bRecvDual,
                                                  bool bSeeingMyself)
{
    const HWND hNone = reinterpret_cast<HWND>(static_cast<intptr_t>(kNoVideoWnd));
    auto localElse = [hLocal](HWND h) { return hLocal ? hLocal : h; };
    if (!bInConf)
        return {localElse(hBig), hNone, hNone};
    // A received dual stream always takes the big window. The small one then shows either the own
    // picture or the far end, and the one left out is drawn nowhere.
    if (bRecvDual)
        return bSeeingMyself ? TVideoHandles{localElse(hSmall), hNone, hBig}
                             : TVideoHandles{localElse(hNone), hSmall, hBig};
    return bSeeingMyself ? TVideoHandles{localElse(hBig), hSmall, hNone}
                         : TVideoHandles{localElse(hSmall), hBig, hNone};
}

void CVideoCtrlLogic::UpdateVideoHandle()
{
    // Cuts the handle to 32 bits to match the %08x of the log line.
    auto hex = [](HWND h) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)); };
    wchar_t szLine[200];
    swprintf(szLine, 200,
             L"[CVideoCtrlLogic::UpdateVideoHandle] hCurLocalWnd: 0x%08x, hBigVideoWnd: 0x%08x, hSmallVideoWnd: 0x%08x, "
             L"hHide: 0x0001",
             hex(m_hCurLocalWnd), hex(m_hBigVideoWnd), hex(m_hSmallVideoWnd));
    WriteConfLog(szLine);
    IMtcMonitor* pMonitor = Monitor();
    if (!pMonitor)
        return;
    IMtcConf* pConf = ConfLogicConf();
    // Guards the questions below: pConf is not used when null, and outside a conference both count
    // as false.
    const bool bInConf = pConf && pConf->IsInConf();
    const TVideoHandles t = ChooseVideoHandles(m_hCurLocalWnd, m_hBigVideoWnd, m_hSmallVideoWnd, bInConf,
                                               bInConf && pMonitor->IsRecvDual(), bInConf && pConf->IsSeeingMyself());
    // The view is told only when the module answers 1.
    if (pMonitor->SetVideoHandle(t.hPreview, t.hFirst, t.hSecond) == 1 && ::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_VIDEO_HANDLE_CHANGED, 0, 0);
}

void CVideoCtrlLogic::SwapBigSmallWnd()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInConf())
        return;
    // The members themselves change places, so GetBigVideoWnd and GetSmallVideoWnd answer the
    // swapped windows until the next swap.
    std::swap(m_hBigVideoWnd, m_hSmallVideoWnd);
    UpdateVideoHandle();
}

void CVideoCtrlLogic::EnterFullScreen(bool bSwap)
{
    m_bFullScreen = true;
    // ExitFullScreen reads this to decide whether to swap back.
    m_bSwapped = bSwap;
    if (bSwap)
        SwapBigSmallWnd();
    bool bOn = true;
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_FULL_SCREEN_CHANGED, reinterpret_cast<WPARAM>(&bOn), 0);
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    // Focus moves last, after the view has handled the change, so that keys reach the main window
    // whatever the handler did with the focus.
    if (::IsWindow(hMain))
        ::SetFocus(hMain);
}

void CVideoCtrlLogic::ExitFullScreen()
{
    m_bFullScreen = false;
    if (m_bSwapped)
    {
        // Swapped back before the view is told, so it leaves full screen with the windows in their
        // places. Clearing the flag keeps a second call from swapping again.
        SwapBigSmallWnd();
        m_bSwapped = false;
    }
    bool bOn = false;
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_FULL_SCREEN_CHANGED, reinterpret_cast<WPARAM>(&bOn), 0);
}

void CVideoCtrlLogic::SetPipShow(bool bShown)
{
    // Unlike the inline SetPipShown, which only stores the value, this also tells the view.
    m_bPipShown = bShown;
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_PIP_SHOW_CHANGED, bShown ? 1 : 0, 0);
}

void CVideoCtrlLogic::ShowConfStatusBar(bool bShow)
{
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_SHOW_CONF_STATUS_BAR, reinterpret_cast<WPARAM>(&bShow), 0);
}

// ---- the call's text discussion ----

namespace {

void OpenProductChat(const CUIString& strJid) { CChatDialogContainer::Instance().CreateChat(strJid); }
void OpenProductGroup(const TChatGroupInfo& tGroup) { CChatDialogContainer::Instance().CreateMultiChat(&tGroup, TRUE); }
const CVideoCtrlLogic::TChatOpener kProductOpener = {&OpenProductChat, &OpenProductGroup};
const CVideoCtrlLogic::TChatOpener* s_pChatOpener = &kProductOpener;

}  // namespace

// Null puts the product's opener back, so s_pChatOpener is never null when OpenConfChat uses it.
void CVideoCtrlLogic::SetChatOpenerForTest(const TChatOpener* p) { s_pChatOpener = p ? p : &kProductOpener; }

void CVideoCtrlLogic::OpenConfChat()
{
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    // Tested before the conference, so the user gets the message box even when there is no call.
    // Past this point, failures are at most logged.
    if (!GetMtcSeam().IsImConnected())
    {
        ::ShowTipMsgBox(LangText(L"STRING_CHAT_UNAVAILABLE_RETRY_LATER"), hMain);
        return;
    }
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (pConf->IsInP2PConf())
    {
        const TConfMtInfo tPeer = pConf->GetCallPeerInfo();
        // The number as UTF-8, cut at a character boundary within the 127 bytes the lookup takes.
        char achE164[128] = {};
        PutUtf8Field(achE164, static_cast<const wchar_t*>(tPeer.m_strE164Name));
        IMtcContact* pContact = ConfLogicContact();
        std::unique_ptr<tagTImMemberInfo_Api> pFound(new tagTImMemberInfo_Api());
        // An empty number or an absent contact module skips the lookup and counts as 0. Answers 0
        // and 1 both end without a chat, and all these cases write the same log line.
        const int nFound = pContact && achE164[0] ? pContact->GetContactInfo(achE164, pFound.get()) : 0;
        if (nFound == 0 || nFound == 1)
        {
            UiLog("[CVideoCtrlLogic::OpenConfChat]peer e164 is NULL, can't open chat.");
            return;
        }
        s_pChatOpener->pfnOpenChat(CopyUtf8ToCStringT(ConfUtf8Field(pFound->achJid, sizeof(pFound->achJid)).c_str()));
        return;
    }
    if (pConf->IsInMConf())
    {
        // The group comes from CConfLogic rather than the middleware's conference object; without
        // a room id there is no chat to open.
        const TChatGroupInfo& tGroup = CConfLogic::Instance()->GetConfChatGroup();
        if (!tGroup.achRoomId[0])
        {
            UiLog("[CVideoCtrlLogic::OpenConfChat]multichat roomid is NULL, can't open chat.");
            return;
        }
        s_pChatOpener->pfnOpenGroup(tGroup);
    }
}
