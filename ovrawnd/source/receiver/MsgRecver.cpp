/*
 * Turns the notices that reach a hidden window into work for the user interface: the message map
 * picks a handler, which usually prints the name and then forwards to the main or settings window
 * or calls one of the logic singletons. After a V4 login OnLoginV4Success sets up the account and
 * reports WM_LOGIN_SUCCESS. The switch to the main panel posts the machine's checks back to this
 * window, and the slow ones among them answer with further messages from their own threads.
 * Handlers test the windows and logic objects they reach through pointers, since a notice can
 * arrive while these are absent.
 */
#include "receiver/MsgRecver.h"
#include "app/StartSteps.h"

#include <cstring>
#include <string>

#include "CorvaneString.h"
#include "IMtcConfig.h"
#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "VerAdeUiMsg.h"
#include "app/OvrawndApp.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatrecord/DataLoadProc.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "callmeeting/CallMeetingLogic.h"
#include "v4/V4ContactLogic.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfNoticeLog.h"
#include "contact/ContactHistroyLogic.h"
#include "error/ErrorText.h"
#include "log/AppLog.h"
#include "mainframe/HotkeyLogic.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainframe/ToolLibrary.h"
#include "meeting/MeetingHistoryLogic.h"
#include "meeting/MeetingListLogic.h"
#include "organization/ArchLogic.h"
#include "organization/ContactLogic.h"
#include "popup/FireWallTipDlg.h"
#include "popup/LangText.h"
#include "popup/SelfFolderOverFlowTipDlg.h"
#include "system/FileHelpers.h"
#include "receiver/PivraMsgRecver.h"
#include "receiver/RecverInstance.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "system/SysHelpers.h"
#include "video/RecordLogic.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
// Messages of the settings window's certificate pages.
enum : UINT
{
    SETTINGS_MSG_IMPORT_CA = 5456,
    SETTINGS_MSG_CA_ID_LIST_END = 5457,
    SETTINGS_MSG_CA_INFO_ITEM = 5458,
    SETTINGS_MSG_DELETE_CA = 5459,
    SETTINGS_MSG_EXPORT_CA = 5460,
    SETTINGS_MSG_QUANTUM_LOGIN = 5461,
    // From here on the values are no certificate messages: one goes to the port test window, one
    // to the video window, and the last three are page numbers handed to the settings library.
    NET_PORT_TEST_RESULT_MSG = 2024,
    VIDEO_WND_STATISTIC_MSG = 5220,
    SETTINGS_PAGE_DEVICES = 16,
    SETTINGS_PAGE_AUDIO = 12,
    SETTINGS_PAGE_VIDEO = 13,
};

// A forward to the settings window happens only while that window stands.
void PostSettings(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Without main logic or a settings window the message is dropped. It is posted, so the
    // parameters are read after this function has returned, and a pointer in them must still be
    // valid then.
    HWND hSettings = g_pMainLogic ? g_pMainLogic->GetSettingsWnd() : nullptr;
    if (hSettings && ::IsWindow(hSettings))
        ::PostMessageW(hSettings, uMsg, wParam, lParam);
}

// A library not loaded yet has no window to refresh: the device lists of the
// login would otherwise load both just to find none.
void RefreshDevicePage(int nSettingsPage, int nDiagnoseKind)
{
    // The settings page is refreshed only while the devices page shows; the diagnosis library is
    // refreshed whenever it is loaded. For a new microphone list the arguments are 12 and 1: page
    // 12 is updated if page 16 shows, then the diagnosis gets kind 1.
    CToolLibrary& settings = CToolLibrary::Settings();
    if (settings.IsLoaded() && settings.Call<int, int>(MIRVO_IS_CONFIG_PAGE_SHOW, SETTINGS_PAGE_DEVICES))
        settings.Call<void, int>(MIRVO_UPDATE_CONFIG_PAGE, nSettingsPage);
    CToolLibrary& diagnosis = CToolLibrary::Diagnosis();
    if (diagnosis.IsLoaded())
        diagnosis.Call<void, int>(PROBITA_UPDATE_DIAGNSE_INFO, nDiagnoseKind);
}

// Compares exactly, case included. The text must not be null and must be terminated, which is why
// OnChangeServerState ends both state names before they get here.
bool IsOneOf(const char* psz, std::initializer_list<const char*> names)
{
    for (const char* pszName : names)
        if (strcmp(psz, pszName) == 0)
            return true;
    return false;
}

// A fixed UTF-8 field, cut at a whole character and terminated.
void CopyUtf8Field(char* pszDst, size_t nDstSize, const char* pszSrc, size_t nSrcMax)
{
    // With no room even for the terminator nothing is written.
    if (!nDstSize)
        return;
    // The length is counted by hand because the source may fill its field without a terminator;
    // nothing beyond nSrcMax is read.
    size_t n = 0;
    while (n < nSrcMax && pszSrc[n])
        ++n;
    // Example with a destination of 5 bytes and "abc" plus a three-byte character: n is 6 and is
    // cut to 4. Byte 4 is a continuation byte, so n drops to 3, where the lead byte stands, and
    // "abc" is copied.
    if (n > nDstSize - 1)
    {
        n = nDstSize - 1;
        // Back off continuation bytes so no character is cut.
        while (n > 0 && (static_cast<unsigned char>(pszSrc[n]) & 0xC0) == 0x80)
            --n;
    }
    // By now n is at most nDstSize - 1, so the zero fill writes at least one terminator. It also
    // clears old bytes from the rest of the field.
    memcpy(pszDst, pszSrc, n);
    memset(pszDst + n, 0, nDstSize - n);
}

}  // namespace

// Set by Instance() and cleared by the destructor, so it does not outlive the object.
CMsgRecver* CMsgRecver::s_pInstance = nullptr;

namespace {
// The folder walk's answer, from its own thread.
const UINT WM_RECV_FOLDER_CHECKED = WM_APP + 0x607;
// The firewall's answer, from its own thread.
const UINT WM_FIREWALL_CHECKED = WM_APP + 0x608;
// To itself: the machine's checks after the switch to the main panel.
const UINT WM_SWITCH_CHECKS = WM_APP + 0x609;
}  // namespace

// Two pairs of ids share a handler: the start of an APS or PV4 login, and the failure of either.
// In the printed trace both ids of a pair therefore appear under the APS name.
LUMORA_BEGIN_MESSAGE_MAP(CMsgRecver, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CONNECTED, OnConnected)
LUMORA_ON_MESSAGE(CMsgRecver, WM_RECV_FOLDER_CHECKED, OnRecvFolderChecked)
LUMORA_ON_MESSAGE(CMsgRecver, WM_FIREWALL_CHECKED, OnFirewallChecked)
LUMORA_ON_MESSAGE(CMsgRecver, WM_SWITCH_CHECKS, OnSwitchChecks)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_STATISTIC_INFO_NTF, OnStatisticInfo)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_AUD_WAVEIN_DEV_LIST_NTF, OnWaveInList)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_AUD_WAVEOUT_DEV_LIST_NTF, OnWaveOutList)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_ALL_DEVICE_LIST_NTF, OnAllDeviceLists)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_MUTE_IND, OnMuteInd)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_QUITE_IND, OnQuietInd)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_MEDIASDK_EVENT_MSG, OnMediaSdkEvent)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_VIDEO_DEVICE_CHECK, OnVideoDeviceCheck)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_AUDIO_DEVICE_CHECK, OnAudioDeviceCheck)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CONF_HINT_IND, OnConfHint)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_SHORT_MSG_RECVED, OnShortMsgReceived)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_QTKEY_ERROR, OnQtKeyError)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_P2P_PEER_NOT_QTCALL, OnPeerNotQtCall)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_VID_CAP_DEV_LIST_NTF, OnVidCapList)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CFGINVOL_UPDATED, OnInVolUpdated)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CFGOUTVOL_UPDATED, OnOutVolUpdated)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_SEND_PIC_STATUS, OnSendPicStatus)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_PLATFORM_CHANGE, OnPlatformChange)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_SET_RECALL_DIAL, OnSetRecallDial)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_RECALL_DIAL_NTF, OnRecallDialNtf)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_RECALL_DIAL_RES, OnRecallDialRes)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CHANGE_V4_ALIAS, OnChangeV4Alias)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CHANGE_V4_ALIAS_RESTART, OnV4AliasRestart)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_NET_PORT_TEST_RESULT, OnNetPortTest)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_DEVICE_PERFORMANCE_REQ, OnDevicePerformanceReq)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_RECODE_DISK_SPACE_NOT_ENOUGH, OnRecordDiskLow)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_RECODE_DISK_FULL, OnRecordDiskFull)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CLOUD_REC_STARTED, OnCloudRecStarted)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CLOUD_REC_STOPPED, OnCloudRecStopped)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CLOUD_REC_STATE_CHANGED, OnCloudRecStateChanged)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CLOUD_REC_RUNNING, OnCloudRecRunning)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_IM_DISCONNECT_IND, OnImDisconnectInd)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY, OnUserDisConnectByImNotify)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_LOGIN_IM_ACK, OnLoginImSuccess)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_LOGIN_IM_NACK, OnLoginImFailed)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS, OnSwitchtoMainUISuccess)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_IM_IP_CHANGE_NTF, OnImIpChange)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_START_LOGIN_APS, OnStartLoginAps)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_START_LOGIN_PV4, OnStartLoginAps)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_LOGIN_APS_FAILED, OnLoginApsFailed)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_LOGIN_PV4_FAILED, OnLoginApsFailed)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_LOGIN_PV4_SUCCESS, OnLoginV4Success)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_QUERY_DOMAIN_ERROR, OnQueryDomainError)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CREATE_CONF_MULTI_CHAT, OnCreateConfMultiChat)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_NETWORK_CHANGE_RESTART, OnNetworkChangeRestart)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_QUERY_DOMAIN_IP_FAILED, OnQueryDomainIpFailed)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CHANGE_SERVER_STATE, OnChangeServerState)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_DIAGNOSE_AUDIO_POWER_IN, OnDiagnoseAudioPowerIn)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_GET_CA_ID_LIST_END, OnCaIdListEnd)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_GET_CA_INFO_ITEAM, OnCaInfoItem)
LUMORA_ON_MESSAGE(CMsgRecver, MSG_IMPORT_CA_RESULT, OnImportCaResult)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_DELETE_CA_RESULT, OnDeleteCaResult)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_EXPORT_CA_RESULT, OnExportCaResult)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_SECURE_TEST_RESULT, OnSecureTestResult)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_QUANTUM_LOGIN_RESULT, OnQuantumLoginResult)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_QUANTUM_UKEY_CHECK_RESULT, OnQuantumUkeyCheckResult)
LUMORA_END_MESSAGE_MAP()

CMsgRecver::CMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

// Only the registered object clears the pointer, so the end of another one leaves the instance in
// place.
CMsgRecver::~CMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CMsgRecver* CMsgRecver::Instance()
{
    // Built on first use. A failed allocation gives null, and the next call tries again.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CMsgRecver();
    return s_pInstance;
}

void CMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

void CMsgRecver::PrintMsg(const char* pszName)
{
    // The prefix tells these lines from those of the other receivers. A null name becomes an empty
    // one, because a null pointer must not be appended to a std::string.
    std::string strLine = "[CMsgRecver] ";
    strLine += pszName ? pszName : "";
    PrintRecvMsg(strLine.c_str(), RECV_MSG_OTHER);
}

// The session is up: the watchdog's log-out window may go, the anti-virus
// watch may end, and the main window comes forward.
LRESULT CMsgRecver::OnConnected(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONNECTED");
    // If a named event already exists, CreateEventW opens it, so this signals whoever waits on it.
    // If nobody has it, a new event is made, set and gone again with CloseHandle. Closing ends
    // only this handle; a waiter with its own handle still sees the signal.
    HANDLE hKill = CreateEventW(nullptr, TRUE, FALSE, L"EVENT_KILL_LOGIN_OUT_WND");
    if (hKill)
    {
        SetEvent(hKill);
        CloseHandle(hKill);
    }
    // This handle belongs to the application object, so unlike the one above it is set but not
    // closed.
    if (HANDLE hDetect = theApp.GetDetectEvent())
        SetEvent(hDetect);
    // The message is sent, not posted: the main window has finished with WM_IM_CONNECTED before it
    // is shown.
    HWND hMain = RecverMainWnd();
    if (::IsWindow(hMain))
    {
        ::SendMessageW(hMain, WM_IM_CONNECTED, 0, 0);
        ::ShowWindow(hMain, SW_SHOW);
    }
    return 0;
}

LRESULT CMsgRecver::OnStatisticInfo(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_STATISTIC_INFO_NTF");
    // The order counts: the statistics window and the quality notice come first, then the loss
    // rate is stored, and only then is the video window told. If it reads the rate while handling
    // the message, it gets the new value.
    CToolLibrary::Statistics().Call<void>(TALLUX_UPDATE_NET_STATIC);
    CConfNoticeLog::Instance().CheckNetQuality();
    CVideoCtrlLogic::Instance().SetNetLoss(CVideoCtrlLogic::GetMaxLossRate());
    if (HWND hVideo = CVideoCtrlLogic::Instance().GetVideoWnd())
        if (::IsWindow(hVideo))
            ::SendMessageW(hVideo, VIDEO_WND_STATISTIC_MSG, 0, 0);
    return 0;
}

// Both audio lists refresh settings page 12. Only the diagnosis kind differs: 1 here, 3 in
// OnWaveOutList, and 2 for the cameras in OnVidCapList.
LRESULT CMsgRecver::OnWaveInList(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_AUD_WAVEIN_DEV_LIST_NTF");
    RefreshDevicePage(SETTINGS_PAGE_AUDIO, 1);
    CVideoCtrlLogic::Instance().NotifyMicChanged();
    return 0;
}

LRESULT CMsgRecver::OnWaveOutList(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_AUD_WAVEOUT_DEV_LIST_NTF");
    RefreshDevicePage(SETTINGS_PAGE_AUDIO, 3);
    CVideoCtrlLogic::Instance().NotifySpeakerChanged();
    return 0;
}

LRESULT CMsgRecver::OnAllDeviceLists(WPARAM, LPARAM, bool& bHandled)
{
    // Forwarded under its own id with both parameters zeroed, and without a printed line.
    bHandled = true;
    SendToMain(MTC_UI_ALL_DEVICE_LIST_NTF, 0, 0);
    return 0;
}

// The parameters are ignored and the mute state is read from the middleware, so the conference
// gets the state as it is now. Without conference control the video side is still told.
LRESULT CMsgRecver::OnMuteInd(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MUTE_IND");
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetSelfMicMute(GetMtcSeam().IsMicMute());
    CVideoCtrlLogic::Instance().NotifyMicChanged();
    return 0;
}

// The speaker's counterpart of OnMuteInd: the state is again read afresh and not taken from the
// message.
LRESULT CMsgRecver::OnQuietInd(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_QUITE_IND");
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetSelfSpeakerQuiet(GetMtcSeam().IsSpeakerQuiet());
    CVideoCtrlLogic::Instance().NotifySpeakerChanged();
    return 0;
}

LRESULT CMsgRecver::OnMediaSdkEvent(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MEDIASDK_EVENT_MSG");
    return 0;
}

LRESULT CMsgRecver::OnVideoDeviceCheck(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_VIDEO_DEVICE_CHECK");
    // The middleware's id is exchanged for the main window's own one; both parameters pass
    // unchanged. OnAudioDeviceCheck does the same.
    SendToMain(WM_VIDEO_DEVICE_CHECK, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnAudioDeviceCheck(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_AUDIO_DEVICE_CHECK");
    SendToMain(WM_AUDIO_DEVICE_CHECK, wParam, lParam);
    return 0;
}

// The hint's text by its code; a code without a text shows nothing.
LRESULT CMsgRecver::OnConfHint(WPARAM wParam, LPARAM, bool&)
{
    PrintMsg("MTC_UI_CONF_HINT_IND");
    // Only the low 16 bits form the key: 0x00010005 gives STRING_ERROR_CONF_5. The prefix has 18
    // characters and the number at most 5, so 40 are enough.
    wchar_t szKey[40];
    swprintf(szKey, 40, L"STRING_ERROR_CONF_%u", static_cast<unsigned>(wParam & 0xFFFF));
    const CStdString strText = LangTextOrEmpty(szKey);
    if (!strText.IsEmpty() && g_pMainLogic)
        g_pMainLogic->ShowPopNotify(strText.GetData(), LangText(L"STRING_SYS_MSG"), 2, 3000);
    return 0;
}

// The low byte of wParam picks the kind, and the kind decides what lParam holds: a TConfShortMsg
// for 0, nothing for 1, a caller's name for 2. Other kinds are logged and then dropped.
LRESULT CMsgRecver::OnShortMsgReceived(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SHORT_MSG_RECVED");
    const int nKind = static_cast<int>(wParam & 0xFF);
    UiLog("[CMsgRecver::OnShortMsgReceived] byType : %d.\n", nKind);
    CUIString strText;
    if (nKind == 0)
    {
        // Kind 0 has no text without its block, so a null pointer ends it here.
        if (!lParam)
            return 0;
        // The copy lets the terminator be written without touching the sender's block. That block
        // must hold a full TConfShortMsg, as the whole size is read.
        TConfShortMsg tMsg;
        memcpy(&tMsg, reinterpret_cast<const void*>(lParam), sizeof(tMsg));
        tMsg.achText[sizeof(tMsg.achText) - 1] = 0;
        // On a V4 login the conference logic gets the whole message, and the pop-up, the notice
        // and the system message below are skipped.
        if (IsLoginV4())
        {
            if (CConfLogic* pConf = CConfLogic::Instance())
                pConf->RecvConfShortMsg(tMsg);
            return 0;
        }
        strText = CopyUtf8ToCStringT(tMsg.achText);
    }
    else if (nKind == 1)
        strText = LangText(L"STRING_NO_CAM_THEN_SEND_STATIC");
    else if (nKind == 2)
    {
        // The zeroed buffer and the limit of 255 bytes keep the name terminated. A null lParam
        // leaves it empty, and the text is still shown. The name is read as GBK, unlike the UTF-8
        // text of kind 0.
        char achCaller[256] = {};
        if (lParam)
            strncpy(achCaller, reinterpret_cast<const char*>(lParam), sizeof(achCaller) - 1);
        CStdString strFormatted;
        strFormatted.Format(LangText(L"STRING_CALL_FIREWALL_OPENED"),
                            static_cast<const wchar_t*>(CopyGbkToCStringT(achCaller)));
        strText = strFormatted.GetData();
    }
    else
        return 0;
    // Only the pop-up needs the main logic. The notice list gets the text in any case, and the
    // message manager gets it if its item object exists.
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(strText, LangText(L"STRING_SYS_MSG"), 2, 3000);
    CConfNoticeLog::Instance().AddNotice(strText);
    if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
        pItem->AddSystemMsg(strText);
    return 0;
}

// bHandled is not set here, unlike in OnMuteInd: it keeps the value the message map passed in. The
// same holds for the other handlers that leave this parameter unnamed.
LRESULT CMsgRecver::OnQtKeyError(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_QTKEY_ERROR");
    PostToMain(WM_QTKEY_ERROR, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnPeerNotQtCall(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_P2P_PEER_NOT_QTCALL");
    PostToMain(WM_P2P_PEER_NOT_QTCALL, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnVidCapList(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_VID_CAP_DEV_LIST_NTF");
    RefreshDevicePage(SETTINGS_PAGE_VIDEO, 2);
    CVideoCtrlLogic::Instance().NotifyCameraChanged();
    return 0;
}

LRESULT CMsgRecver::OnInVolUpdated(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CFGINVOL_UPDATED");
    // The volume comes from the middleware, as the message's parameters are not used.
    // OnOutVolUpdated works the same way for the speaker.
    CVideoCtrlLogic::Instance().NotifyInputVolume(GetMtcSeam().GetInputVol());
    return 0;
}

LRESULT CMsgRecver::OnOutVolUpdated(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CFGOUTVOL_UPDATED");
    CVideoCtrlLogic::Instance().NotifyOutputVolume(GetMtcSeam().GetOutputVol());
    return 0;
}

LRESULT CMsgRecver::OnSendPicStatus(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SEND_PIC_STATUS");
    // Any nonzero wParam counts as true.
    CVideoCtrlLogic::Instance().NotifySendPicStatus(wParam != 0);
    return 0;
}

LRESULT CMsgRecver::OnPlatformChange(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_PLATFORM_CHANGE");
    return 0;
}

LRESULT CMsgRecver::OnSetRecallDial(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SET_RECALL_DIAL");
    return 0;
}

LRESULT CMsgRecver::OnRecallDialNtf(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_RECALL_DIAL_NTF");
    // The phone recall is offered only where conference control exists; otherwise the notice is
    // just printed.
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->OfferRecallPhone();
    return 0;
}

LRESULT CMsgRecver::OnRecallDialRes(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_RECALL_DIAL_RES");
    return 0;
}

// The main window is told of every change. The stored alias and the logo are touched only when
// wParam is nonzero and the configuration is there.
LRESULT CMsgRecver::OnChangeV4Alias(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CHANGE_V4_ALIAS");
    SendToMain(WM_UPDATE_SELF_INFO, wParam, lParam);
    IMtcConfig* pConfig = GetConfigPtr();
    if (!wParam || !pConfig)
        return 0;
    TMtLoginAccount tAccount = {};
    pConfig->GetLoginAccountInfo(&tAccount);
    // The alias takes up the first 33 bytes of abyHead, as BuildV4SelfAccount lays them out. One
    // byte more in the buffer leaves room for a terminator even if all 33 are in use.
    char achAlias[34] = {};
    CopyUtf8Field(achAlias, sizeof achAlias, reinterpret_cast<const char*>(tAccount.abyHead), 33);
    // Ended by hand, since the conversion below reads up to a terminator.
    tAccount.achAccount[sizeof(tAccount.achAccount) - 1] = 0;
    const CUIString strName = CopyUtf8ToCStringT(tAccount.achAccount);
    pConfig->SetV4AccountAlias(CopyUtf8ToCStringT(achAlias), strName);
    // Only the logo's text changes; its switch and position are read and written back as they are.
    pConfig->SetLogo(pConfig->GetLogoOn(), strName, pConfig->GetLogoPos());
    return 0;
}

LRESULT CMsgRecver::OnV4AliasRestart(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CHANGE_V4_ALIAS");
    SendToMain(WM_V4_ALIAS_RESTART_TIP, wParam, lParam);
    return 0;
}

// Only this process's port test window takes the result.
LRESULT CMsgRecver::OnNetPortTest(WPARAM, LPARAM, bool&)
{
    // With no such window open the result is dropped. The message carries no data, so the window
    // learns only that a result is there.
    if (HWND hPortTest = FindOwnProcessWindow(L"CNetPortDlg", nullptr))
        ::SendMessageW(hPortTest, NET_PORT_TEST_RESULT_MSG, 0, 0);
    return 0;
}

LRESULT CMsgRecver::OnDevicePerformanceReq(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_DEVICE_PERFORMANCE_REQ");
    PostToMain(MTC_UI_DEVICE_PERFORMANCE_REQ, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnRecordDiskLow(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_RECODE_DISK_SPACE_NOT_ENOUGH");
    CRecordLogic::Instance().OnDiskSpaceNotEnough();
    return 0;
}

LRESULT CMsgRecver::OnRecordDiskFull(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_RECODE_DISK_FULL");
    CRecordLogic::Instance().OnDiskFull();
    return 0;
}

// None of the four cloud recording handlers prints its name, so they leave no trace even with the
// print switch on.
LRESULT CMsgRecver::OnCloudRecStarted(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CRecordLogic::Instance().OnCloudRecordStarted();
    return 0;
}

LRESULT CMsgRecver::OnCloudRecStopped(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CRecordLogic::Instance().NotifyCloudRecState();
    return 0;
}

LRESULT CMsgRecver::OnCloudRecStateChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CRecordLogic::Instance().OnCloudRecordStateChanged();
    return 0;
}

LRESULT CMsgRecver::OnCloudRecRunning(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CRecordLogic::Instance().OnCloudRecordInProgress();
    return 0;
}

// wParam separates two cases: nonzero is treated as a failed login, zero as the loss of a
// connection that was up.
LRESULT CMsgRecver::OnImDisconnectInd(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_DISCONNECT_IND");
    if (wParam)
    {
        // The text goes before the failure notice. This branch returns early, so the contacts'
        // states are not touched.
        SendToMain(WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(LangText(L"STRING_CHECK_SERVER_ADDR")), 0);
        SendToMain(WM_LOGIN_FAILED, 0, 0);
        return 0;
    }
    // All the states are set offline before the open chats are refreshed; the other way round the
    // chats could draw the old ones. The main window hears of the loss last.
    CTitleInfoLogic::Instance().SelfOffline();
    CContactLogic::Instance().SetAllOffline();
    CArchLogic::Instance().SetAllOffline();
    CContactHistroyLogic::Instance().SetAllOffline();
    CChatDialogContainer::Instance().RefreshAllStates();
    CDataLoadProc::Instance()->StopLoadMultiChatGroup();
    WriteContactLog(L"[error][CMsgRecver::OnImDisconnectInd] 断链。");
    PostToMain(WM_IM_DISCONNECTED, 0, 0);
    return 0;
}

LRESULT CMsgRecver::OnUserDisConnectByImNotify(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY");
    WriteContactLog(L"[error][CMsgRecver::OnUserDisConnectByImNotify] 联系人被Im主动断开连接，比如说重复登录.");
    // Without a main frame only the log line is written; with one, the frame ends the client.
    if (CMainFrameWnd* pFrame = g_pMainLogic ? g_pMainLogic->GetMainFrame() : nullptr)
        pFrame->ExitForRepeatLogin();
    return 0;
}

// Nonzero wParam saves the own jid, provided the own record is there. Zero takes the relogin path,
// which only restores the state shown in the title.
LRESULT CMsgRecver::OnLoginImSuccess(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_LOGIN_IM_ACK");
    MarkStartStep(L"login: IM answer");
    UiLog("[CMsgRecver::OnLoginImSuccess] 登录XMPP服务器成功! ");
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    if (wParam && pSelf)
    {
        // One byte longer than the field and zeroed first, so a jid that fills its field
        // completely is still terminated.
        char achJid[sizeof(pSelf->achJid) + 1] = {};
        memcpy(achJid, pSelf->achJid, sizeof(pSelf->achJid));
        CIniSettings::Instance().SetUserSelfJid(CopyUtf8ToCStringT(achJid));
    }
    else if (wParam)
        UiLog("[CMsgRecver::OnLoginImSuccess] no own account record");
    else
        CTitleInfoLogic::Instance().ChangeStateAfterRelogin();
    return 0;
}

LRESULT CMsgRecver::OnLoginImFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_LOGIN_IM_NACK");
    // The text for the error code sits in a local string, so it must be sent: a posted pointer
    // would outlive it. The fallback pointer comes from LangText and may be posted only because it
    // does not depend on this function's locals.
    const CStdString strText = GetErrorText(static_cast<int>(wParam));
    if (!strText.IsEmpty())
        SendToMain(WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(strText.GetData()), 0);
    else
        PostToMain(WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(LangText(L"STRING_CHECK_USERNAME_PSW")), 0);
    SendToMain(WM_LOGIN_FAILED, 0, 0);
    return 0;
}

// Clears what an earlier session left, prepares the main panel and then posts the machine's checks
// to this window. The start steps marked on the way show how long each part took.
LRESULT CMsgRecver::OnSwitchtoMainUISuccess(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS");
    MarkStartStep(L"login: switch notice");
    WriteContactLog(L"[CMsgRecver::OnSwitchtoMainUISuccess]");
    // The server configuration window is destroyed only if it shows, which spares the call into
    // the settings library otherwise.
    if (g_pMainLogic && g_pMainLogic->IsConfigWndVisible())
    {
        CToolLibrary::Settings().Call<void>(MIRVO_DESTROY_SERVER_CONFIG);
        WriteContactLog(L"[CMsgRecver::OnSwitchtoMainUISuccess] DestroyServerConfig");
    }
    // Old notices and meetings are cleared before the main view is asked for, so that it does not
    // open with those of the previous session.
    CConfNoticeLog::Instance().Clear();
    CTitleInfoLogic::Instance().RefreshSelfInfo();
    CTitleInfoLogic::Instance().NotifySwitchToMainUI();
    CMeetingListLogic::Instance().ClearMeetings();
    MarkStartStep(L"login: title and meetings");
    // A V4 login goes straight to the merged conference view. Other logins get the hot keys, the
    // face windows and the update check instead. The check runs when Mode is 0, and a missing file
    // or key also reads as 0.
    if (IsLoginV4())
        SendToMain(WM_SHOW_MAIN_VIEW, VIEW_CONF_MERGED, 0);
    else
    {
        CHotkeyLogic::Instance().RegisterHotKeysSoon();
        MarkStartStep(L"login: hot keys");
        CPivraMsgRecver::QueueFaceWindows();
        MarkStartStep(L"login: face windows");
        // Posted: the check's start (40 to 150 ms) waits until the main panel has painted.
        if (GetPrivateProfileIntW(L"UpdateMode", L"Mode", 0, GetLoginIniPath()) == 0)
            PostToMain(WM_AUTO_CHECK_UPDATE, 0, 0);
    }
    MarkStartStep(L"login: update check");
    // The switch comes within the login's own message, which is long enough already; none of the checks
    // needs to come before the login's end.
    if (!::PostMessageW(m_hWnd, WM_SWITCH_CHECKS, 0, 0))
    {
        // If the message cannot be posted, the checks run at once so that they are not lost. The
        // local flag only fills the parameter; its value is not used.
        bool bHandledToo = true;
        OnSwitchChecks(0, 0, bHandledToo);
    }
    return 0;
}

// The camera check runs in any case; the others depend on the configuration's switches. If the
// firewall check cannot be started on its own thread, the question is asked right here and the tip
// shown at once. The walk through the received files is left out on a V4 login.
LRESULT CMsgRecver::OnSwitchChecks(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CVideoCtrlLogic::Instance().CheckNoCamera();
    MarkStartStep(L"login: camera check");
    IMtcConfig* pConfig = GetConfigPtr();
    // Without a configuration none of the switches can be read, so only the camera check above
    // takes place.
    if (pConfig && pConfig->GetDiagnoseTip())
        DetectDevice();
    MarkStartStep(L"login: device check");
    // The firewall's answer loads its COM server (40 to 80 ms): the tip follows when it comes.
    if (pConfig && pConfig->GetFireWallTipMode() && !StartFirewallCheck(m_hWnd, WM_FIREWALL_CHECKED))
        ShowFirewallTip(IsFirewallBlocking() != 0);
    // Thousands of received files take seconds to walk: the warning follows
    // when the walk is done.
    if (pConfig && pConfig->GetClearFolderNotify() && !IsLoginV4())
        StartRecvFolderCheck(m_hWnd, WM_RECV_FOLDER_CHECKED);
    MarkStartStep(L"login: switch notice done");
    return 0;
}

LRESULT CMsgRecver::OnFirewallChecked(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Nonzero wParam means that the firewall blocks. The direct path in OnSwitchChecks ends in the
    // same function.
    ShowFirewallTip(wParam != 0);
    return 0;
}

void CMsgRecver::ShowFirewallTip(bool bBlocking)
{
    HWND hMain = RecverMainWnd();
    // The answer may come long after the check began, so the main window is tested again before it
    // becomes the tip's parent.
    if (!bBlocking || !::IsWindow(hMain))
        return;
    if (CFireWallTipDlg* pTip = new (std::nothrow) CFireWallTipDlg(true))
    {
        const wchar_t* pszTitle = LangText(L"STRING_TIP");
        // The text is set before Create, so that it is known while the window is being built.
        pTip->SetInfo(LangText(L"STRING_FIREWALL_CLOSED_TIP"), pszTitle);
        if (pTip->Create(hMain, pszTitle, 0x80CC0000, WS_EX_TOOLWINDOW))
        {
            // A created dialog is not freed here; only one whose Create fails is deleted below.
            // Deleting it in both cases would destroy a window on screen.
            pTip->CenterWindow();
            pTip->ShowWindow(SW_SHOW);
        }
        else
            delete pTip;
    }
}

LRESULT CMsgRecver::OnRecvFolderChecked(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    HWND hMain = RecverMainWnd();
    // wParam is zero when there is nothing to warn about. The main window may have closed during
    // the walk, so it is tested again.
    if (!wParam || !::IsWindow(hMain))
        return 0;
    // Freed here only if Create fails, as with the firewall tip. Unlike that tip, this window is
    // also made the active one.
    if (CSelfFolderOverFlowTipDlg* pWarn = new (std::nothrow) CSelfFolderOverFlowTipDlg())
    {
        if (pWarn->Create(hMain, L"", 0x80CC0000, WS_EX_TOOLWINDOW))
        {
            pWarn->CenterWindow();
            pWarn->ShowWindow(SW_SHOWNORMAL);
            ::SetActiveWindow(pWarn->GetHWND());
        }
        else
            delete pWarn;
    }
    return 0;
}

// The main window gets the same message as for a lost connection, but unlike in OnImDisconnectInd
// the contacts' states and the open chats stay as they are.
LRESULT CMsgRecver::OnImIpChange(WPARAM, LPARAM, bool&)
{
    PrintMsg("MTC_UI_IM_IP_CHANGE_NTF");
    PostToMain(WM_IM_DISCONNECTED, 0, 0);
    return 0;
}

// Serves the APS and the PV4 login alike; the main window is not told which of them has begun.
LRESULT CMsgRecver::OnStartLoginAps(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_START_LOGIN_APS");
    SendToMain(WM_LOGINING, 0, 0);
    return 0;
}

LRESULT CMsgRecver::OnLoginApsFailed(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_LOGIN_APS_FAILED");
    // Both parameters pass on, unlike in OnLoginImFailed, which sends zeros after having sent a
    // text.
    SendToMain(WM_LOGIN_FAILED, wParam, lParam);
    return 0;
}

// The own record: alias (at most 32 bytes, whole characters), address,
// both names, kind 6.
void CMsgRecver::BuildV4SelfAccount(const TLoginUserInfo& tLogin, const CUIString& strBestIp,
                                    TMtLoginAccount* ptAccount)
{
    // Cleared first, so that the parts of the record not written below are zero and not leftovers.
    memset(ptAccount, 0, sizeof *ptAccount);
    // The size of the source field is the reading limit, as the login number may fill it without a
    // terminator.
    const size_t nAccount = sizeof(tLogin.achNum);
    // The 33 bytes include the terminator, which leaves 32 for the alias. OnChangeV4Alias reads it
    // back from the same place.
    CopyUtf8Field(reinterpret_cast<char*>(ptAccount->abyHead), 33, tLogin.achNum, nAccount);
    char achAddr[129] = {};
    CopyCStringTToUtf8(strBestIp, achAddr, sizeof achAddr);
    achAddr[sizeof achAddr - 1] = 0;
    // The address follows the alias directly, in bytes 33 to 161 of abyHead. The whole buffer is
    // copied, zeros included, so the length of the text does not matter. Moving one part means
    // moving the other and the reader in OnChangeV4Alias.
    memcpy(ptAccount->abyHead + 33, achAddr, sizeof achAddr);
    // Both names are filled from the login number, each cut to the size of its own field.
    CopyUtf8Field(ptAccount->achAccount, sizeof(ptAccount->achAccount), tLogin.achNum, nAccount);
    CopyUtf8Field(reinterpret_cast<char*>(ptAccount->abyRest), sizeof(ptAccount->abyRest), tLogin.achNum,
                  nAccount);
    ptAccount->dwType = 6;
}

// These calls only ask; no list is read here. Audio and camera are tested separately, so a missing
// one does not stop the request to the other.
void CMsgRecver::RequestDeviceLists()
{
    IMtcSeam& seam = GetMtcSeam();
    if (IMtcAudio* pAudio = GetAudioPtr())
    {
        pAudio->AudGetWaveInDevListCmd();
        pAudio->AudGetWaveOutDevListCmd();
    }
    if (IMtcCam* pCam = GetCamPtr())
        pCam->GetVidCapDevListCmd();
    // Writes the current input volume back unchanged.
    seam.UpdateInputVol(seam.GetInputVol());
    seam.CameraGetParamReq();
}

// Does the work after a V4 login in a fixed order: devices, folders and contacts, call settings,
// own account, and last the report to the main window. The parts before the configuration test
// also run without a configuration.
LRESULT CMsgRecver::OnLoginV4Success(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_LOGIN_PV4_SUCCESS");
    IMtcSeam& seam = GetMtcSeam();
    RequestDeviceLists();

    // A self-test window still open in this process is closed before the session's settings are
    // applied.
    if (HWND hNetTest = FindOwnProcessWindow(L"CNetTestDlg", LangText(L"STRING_SELF_DETECT")))
        ::SendMessageW(hNetTest, WM_CLOSE, 0, 0);
    WriteConfLog(L"[CMsgRecver::OnLoginV4Success] WM_LOGIN_SUCCESS");
    IMtcConfig* pConfig = GetConfigPtr();
    if (pConfig)
        pConfig->SetPreLoginPlatformType(emPlatformV4);
    // The user's folders are made before the contacts and templates are loaded.
    if (g_pMainLogic)
        g_pMainLogic->CreateV4UserFolders();
    CV4ContactLogic::Instance().LoadContacts();
    CV4ContactLogic::Instance().InitAddrBook();
    CCallMeetingLogic::Instance().LoadTemplateList();
    // Everything below reads or writes the configuration, so without it the handler stops here and
    // WM_LOGIN_SUCCESS is not sent.
    if (!pConfig)
        return 0;

    TLoginUserInfo tLogin = {};
    pConfig->GetLoginServerInfo(&tLogin);
    // Both bandwidth checks are switched off before the call rate is set from the configured
    // bandwidth.
    pConfig->SetAutoDetectBandWidth(0);
    pConfig->SetBandwidthCheckCfgCmd(0);
    pConfig->SetCallRateLevelCmd(pConfig->GetBandWidth());
    // Read, changed and written back, so that only bEnable changes and the other values of the
    // record survive.
    TMtAsymmetricNet tNet = {};
    pConfig->GetAsymmetricNetInfo(&tNet);
    tNet.bEnable = 0;
    pConfig->SetAsymmetricNetInfo(&tNet);
    // The next two calls hand the stored firewall and answer settings to the middleware again,
    // without changing them.
    pConfig->SetIncomingCallFWCfgCmd(pConfig->IsUsedCallFirewall());
    pConfig->SetAnswerModeCfgCmd(pConfig->GetAnswerModel());
    // Zero lifts both mutes, so a mute from before the login does not carry over into the session.
    seam.MuteLocalMic(0);
    seam.MuteLocalSpeaker(0);

    CUIString strBestIp;
    // A missing address does not stop the login. The string is emptied, so the account record gets
    // an empty address and nothing half filled.
    if (!pConfig->GetBestIP(strBestIp))
    {
        WriteConfLog(L"[CMsgRecver::OnLoginV4Success] GetBestIP failed!");
        strBestIp.Empty();
    }
    TMtLoginAccount tAccount = {};
    BuildV4SelfAccount(tLogin, strBestIp, &tAccount);
    pConfig->SetLoginAccountInfo(&tAccount);

    // The record is read back, so the logo shows the name as the configuration holds it and not
    // the local copy.
    TMtLoginAccount tStored = {};
    pConfig->GetLoginAccountInfo(&tStored);
    tStored.achAccount[sizeof(tStored.achAccount) - 1] = 0;
    pConfig->SetLogo(pConfig->GetLogoOn(), CopyUtf8ToCStringT(tStored.achAccount), pConfig->GetLogoPos());

    // The title can be refreshed only now that the account is stored. The main window is told
    // last, when account, logo and call history are in place.
    CTitleInfoLogic::Instance().RefreshSelfInfo();
    CMeetingHistoryLogic::Instance().LoadCallHistory();
    SendToMain(WM_LOGIN_SUCCESS, 0, 0);
    return 0;
}

LRESULT CMsgRecver::OnQueryDomainError(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_QUERY_DOMAIN_ERROR");
    // Only the pointer is posted, so the text must still stand when the main window reads it. A
    // local string would not do here.
    PostToMain(WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(LangText(L"STRING_LOGIN_FAIL")), 0);
    return 0;
}

LRESULT CMsgRecver::OnCreateConfMultiChat(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CREATE_CONF_MULTI_CHAT");
    if (CConfLogic* pConf = CConfLogic::Instance())
    {
        // The old chat data is reset before the new chat is created; in the reverse order the
        // reset would wipe the new one's data.
        pConf->ResetConfMultiChatInfo();
        pConf->CreateConfMultiChat();
    }
    return 0;
}

LRESULT CMsgRecver::OnNetworkChangeRestart(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_NETWORK_CHANGE_RESTART");
    // Uses the same message as OnChangeServerState, with the text's pointer in wParam, so the tip
    // takes the place of a server state text.
    SendToMain(WM_MTC_CHANGE_SERVER_STATE, reinterpret_cast<WPARAM>(LangText(L"STRING_NETCHANGE_RESTART_TIP")), 0);
    return 0;
}

LRESULT CMsgRecver::OnQueryDomainIpFailed(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_QUERY_DOMAIN_IP_FAILED");
    if (g_pMainLogic)
        g_pMainLogic->ShowLoginFailPop();
    return 0;
}

// Turns the two state names into the text for the user; an empty result means there is nothing to
// report. On a V4 login the names are ignored and the middleware's own text is returned.
CUIString CMsgRecver::ServerStateText(const char* pszIm, const char* pszGk)
{
    if (IsLoginV4())
        return GetMtcSeam().GetGKRegFailText();
    const wchar_t* pszKey = nullptr;
    // While the chat link is being restored, the GK state decides whether conferences are reported
    // as unavailable too. ImRelogin with GKLogining names both, while ImRelogin with a GK state
    // outside the list names only the chat.
    if (IsOneOf(pszIm, {"ImRelogin", "ImKeepAlive"}))
        pszKey = IsOneOf(pszGk, {"GKInit", "GKLogining", "GKRelogin", "GKUnLogin", "GKKeepAlive"})
                     ? L"STRING_CHAT_CONF_UNAVAILABLE_RETRY"
                     : L"STRING_CHAT_UNAVAILABLE_RETRY";
    else if (strcmp(pszIm, "ImLoginSuccess") == 0)
    {
        // The missing right is tested first, so a user without it is not told to wait for the
        // conference server. A missing contact object counts as no right.
        IMtcContact* pContact = GetContactPtr();
        if (!pContact || !pContact->HasConfRight())
            pszKey = L"STRING_NO_CONF_RIGHT";
        else if (IsOneOf(pszGk, {"GKLogining", "GKRelogin", "GKUnLogin", "GKKeepAlive"}) && !GetMtcSeam().IsInConf())
            pszKey = L"STRING_CONF_SERVER_UNAVAILABLE_RETRY";
    }
    // GKInit stands only in the first list: together with ImLoginSuccess and the conference right
    // it gives no text. Nor does a lost GK link while a conference is running.
    return pszKey ? CUIString(LangTextOrEmpty(pszKey).GetData()) : CUIString();
}

LRESULT CMsgRecver::OnChangeServerState(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CHANGE_SERVER_STATE");
    // wParam is a pointer to the state block; without it there is no state to work out.
    if (!wParam)
        return 0;
    // Copied so that both names can be terminated without writing to the sender's block. The whole
    // block must be readable behind wParam.
    TMtcServerStateBlock tBlock;
    memcpy(&tBlock, reinterpret_cast<const void*>(wParam), sizeof(tBlock));
    tBlock.achImState[sizeof(tBlock.achImState) - 1] = 0;
    tBlock.achGkState[sizeof(tBlock.achGkState) - 1] = 0;
    // The wide copies serve only the log; ServerStateText compares the narrow names.
    const CUIString strIm = CopyUtf8ToCStringT(tBlock.achImState);
    const CUIString strGk = CopyUtf8ToCStringT(tBlock.achGkState);
    RecverLog(WriteConfLog, L"[CMsgRecver::OnChangeServerState] strCurrentImState = %s, strCurrentGKState = %s",
            static_cast<const wchar_t*>(strIm), static_cast<const wchar_t*>(strGk));
    const CUIString strState = ServerStateText(tBlock.achImState, tBlock.achGkState);
    RecverLog(WriteConfLog, L"[CMsgRecver::OnChangeServerState] strServerState = %s, strCurrentGKState = %s",
            static_cast<const wchar_t*>(strState), static_cast<const wchar_t*>(strGk));
    RecverLog(WriteConfLog, L"[CMsgRecver::OnChangeServerState] strServerState = %s",
              static_cast<const wchar_t*>(strState));
    // The call buttons are updated on every change, even if the resulting text is empty.
    CChatDialogContainer::Instance().UpdateCallButtons();
    // The text belongs to a local string, so it has to be sent: the main window must read or copy
    // it before this call returns. An empty text is sent as well, which lets an earlier one be
    // replaced.
    SendToMain(WM_MTC_CHANGE_SERVER_STATE, reinterpret_cast<WPARAM>(static_cast<const wchar_t*>(strState)), 0);
    return 0;
}

LRESULT CMsgRecver::OnDiagnoseAudioPowerIn(WPARAM wParam, LPARAM lParam, bool&)
{
    // Outside a conference the level is dropped before it is printed, so it leaves no trace
    // either.
    if (!GetMtcSeam().IsInConf())
        return 0;
    PrintMsg("MTC_UI_DIAGNOSE_AUDIO_POWER_IN");
    PostToMain(MTC_UI_DIAGNOSE_AUDIO_POWER_IN, wParam, lParam);
    return 0;
}

// The certificate handlers from here to OnExportCaResult only exchange the id and pass both
// parameters on. With no settings window open the result is lost, as nothing is stored here.
LRESULT CMsgRecver::OnCaIdListEnd(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_GET_CA_ID_LIST_END");
    PostSettings(SETTINGS_MSG_CA_ID_LIST_END, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnCaInfoItem(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_GET_CA_INFO_ITEAM");
    PostSettings(SETTINGS_MSG_CA_INFO_ITEM, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnImportCaResult(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MSG_IMPORT_CA_RESULT");
    PostSettings(SETTINGS_MSG_IMPORT_CA, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnDeleteCaResult(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_DELETE_CA_RESULT");
    PostSettings(SETTINGS_MSG_DELETE_CA, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnExportCaResult(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_EXPORT_CA_RESULT");
    PostSettings(SETTINGS_MSG_EXPORT_CA, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnSecureTestResult(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_SECURE_TEST_RESULT");
    PostToMain(WM_SECURE_TEST_RESULT, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnQuantumLoginResult(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_QUANTUM_LOGIN_RESULT");
    // The result goes to two windows: to the main window in any case, and to the settings window
    // only while that one stands. Both get the same raw parameters.
    PostToMain(WM_QUANTUM_LOGIN_RESULT, wParam, lParam);
    PostSettings(SETTINGS_MSG_QUANTUM_LOGIN, wParam, lParam);
    return 0;
}

LRESULT CMsgRecver::OnQuantumUkeyCheckResult(WPARAM wParam, LPARAM lParam, bool&)
{
    PrintMsg("MTC_UI_QUANTUM_UKEY_CHECK_RESULT");
    PostToMain(WM_QUANTUM_UKEY_CHECK_RESULT, wParam, lParam);
    return 0;
}
