/*
 * Runs the client's session-wide work beside the main window: tool windows, sounds, tip boxes,
 * log-out, a server-based clock, process detection and pop-up notices. The tool windows report
 * back through static callbacks, which find the frame through g_pMainLogic. A pop-up goes one way:
 * a Show method builds the text, GetPop supplies the slot's container, the old page is hidden, the
 * new one shown, and KeepPopNotice records it. Loaded chat ids cross from the loader to the UI
 * thread by a locked list and a posted message. MarkServerTimeRequest must run before the matching
 * SetServerTime, which measures the round trip from it.
 */
#include "mainframe/MainLogic.h"

#include <mmsystem.h>
#include <psapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "Bussiness.h"
#include "ContactRecords.h"
#include "CorvaneString.h"
#include "IMtcConfig.h"
#include "SideHideWindow.h"
#include "UITime.h"
#include "VerAde.h"
#include "app/ProcessHelper.h"
#include "chathistory/ChatRecordDlg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatrecord/DataLoadProc.h"
#include "chatrecord/DbLoadQueue.h"
#include "msgbox/MsgBoxLogic.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "callmeeting/CallMeetingDlg.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/V4CallMeetingDlg.h"
#include "chatgroup/ChatGroupLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfNoticeLog.h"
#include "conference/ConfdeskDlg.h"
#include "contact/ContactHistroyLogic.h"
#include "error/ErrorText.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "mainframe/HotkeyLogic.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/ToolLibrary.h"
#include "meeting/MeetingHistoryLogic.h"
#include "meeting/MeetingListLogic.h"
#include "organization/ArchLogic.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "popup/PopContainerDlg.h"
#include "popup/TipMsgBox.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "system/TextHelpers.h"
#include "video/VideoCtrlLogic.h"

extern CMainLogic* g_pMainLogic;

namespace {
// Shared by the note boxes and the Confdesk window. The notice containers have their own constant,
// kPopStyle, so a change here does not reach them.
const DWORD kTipStyle = 0x80CC0000;
// The joined names of detected programs are cut after this many characters.
const int kDetectNamesMax = 24;

// GetTickCount is WINAPI; the replaceable source has the plain convention.
DWORD SystemTick() { return GetTickCount(); }
// TickNow calls this pointer unchecked: it starts at SystemTick, and SetTickSource puts SystemTick
// back when given null.
DWORD (*g_pfnTick)() = &SystemTick;

DWORD TickNow() { return g_pfnTick(); }

// While this is null, DetectSoft lists the processes through CProcessHelper. A function set here
// replaces that, and a false result from it ends the scan just as a failed listing does.
bool (*g_pfnProcessList)(std::vector<PROCESSENTRY32W>&) = nullptr;

typedef void (*PFN_CALLBACK)(int, int*);

// "参数长度不对" as the middleware may deliver it: GBK or UTF-8.
const char kWrongLengthGbk[] = "\xB2\xCE\xCA\xFD\xB3\xA4\xB6\xC8\xB2\xBB\xB6\xD4";
const char kWrongLengthUtf8[] = "\xE5\x8F\x82\xE6\x95\xB0\xE9\x95\xBF\xE5\xBA\xA6\xE4\xB8\x8D\xE5\xAF\xB9";
}  // namespace

// Static, so one handle serves the whole process: ConfirmQuitInCall uses it to close the tip of
// the last refused quit before it decides again.
HWND CMainLogic::s_hQuitInCallTip = nullptr;

// Set the source before the object is constructed. The stored ticks are compared with later
// readings, so a change in between subtracts one clock from another until a new server-time
// request has been sent and answered.
void CMainLogic::SetTickSource(DWORD (*pfnTick)()) { g_pfnTick = pfnTick ? pfnTick : &SystemTick; }

void CMainLogic::SetProcessListSource(bool (*pfnList)(std::vector<PROCESSENTRY32W>&)) { g_pfnProcessList = pfnList; }

// Until the server's time arrives, the local clock is the base, so GetServerTime gives a usable
// value from the start. The tray icon begins as 676, the same number as
// MAINFRAME_TRAY_ICON_OFFLINE.
CMainLogic::CMainLogic()
    : m_apPopContainers(), m_hMainWnd(nullptr), m_hSettingsWnd(nullptr), m_hDiagnoseWnd(nullptr),
      m_pMainFrame(nullptr), m_hTipMsgBox(nullptr), m_dwServerTimeBase(0), m_dwTickAtBase(0), m_dwRequestTick(0),
      m_wTrayIconId(676), m_bSnapgrabStarted(0), m_bQuitForUpdate(0)
{
    SYSTEMTIME st = {};
    GetLocalTime(&st);
    m_dwServerTimeBase = static_cast<uint32_t>(CUITime(st).GetTime());
    // Both ticks start equal, so a server time set without a request is corrected by the time
    // since construction.
    m_dwTickAtBase = m_dwRequestTick = TickNow();
}

namespace {
// Takes the slot by reference, so the array entry itself becomes null and GetPop can tell that a
// new container is needed. The window is destroyed before its object is deleted; a null slot is
// left alone.
void FreePop(CPopContainerDlg*& p)
{
    if (!p)
        return;
    if (IsWindow(p->GetHWND()))
        DestroyWindow(p->GetHWND());
    delete p;
    p = nullptr;
}
}  // namespace

// The slot array owns its containers, so those still present go here together with their windows.
CMainLogic::~CMainLogic()
{
    for (CPopContainerDlg*& p : m_apPopContainers)
        FreePop(p);
}

// ---- tool windows -------------------------------------------------------------

bool CMainLogic::IsConfigWndVisible() const
{
    // The handle was kept from the last show and the window may have gone since, so IsWindow comes
    // before the visibility test. ShowConfigWnd stores the server settings window in the same
    // member, so this is true for that window as well.
    return m_hSettingsWnd && IsWindow(m_hSettingsWnd) && IsWindowVisible(m_hSettingsWnd);
}

bool CMainLogic::IsDiagnoseWndVisible() const
{
    return m_hDiagnoseWnd && IsWindow(m_hDiagnoseWnd) && IsWindowVisible(m_hDiagnoseWnd);
}

void CMainLogic::HideConfigWnd() { CToolLibrary::Settings().Call<void>(MIRVO_HIDE_CONFIG); }
void CMainLogic::HideDiagnoseWnd() { CToolLibrary::Diagnosis().Call<void>(PROBITA_HIDE_DIAGNOSE); }
void CMainLogic::HideStatisticWnd() { CToolLibrary::Statistics().Call<void>(TALLUX_HIDE_STATISTIC); }

// Opens one of two windows. Until IsSwitchtoMainUISuccess is true it is the server settings
// window; afterwards that one is destroyed and the full settings window opens through
// InitConfigModule.
void CMainLogic::ShowConfigWnd()
{
    CToolLibrary& settings = CToolLibrary::Settings();
    if (!GetMtcSeam().IsSwitchtoMainUISuccess())
    {
        m_hSettingsWnd = settings.Call<HWND>(MIRVO_SHOW_SERVER_CONFIG);
        settings.Call<void, PFN_CALLBACK>(MIRVO_SET_CONFIG_CALLBACK, &CMainLogic::MsgConfigCallBackFunc);
        settings.Call<void>(MIRVO_BRING_SERV_CONFIG_TO_TOP);
        return;
    }
    settings.Call<void>(MIRVO_DESTROY_SERVER_CONFIG);
    // Settings and diagnosis are not shown together: each side refuses with a tip while the other
    // is visible. A diagnosis window that exists but is hidden does not block the settings.
    if (IsDiagnoseWndVisible())
    {
        ::ShowTipMsgBox(LangText(L"STRING_CFG_AFTER_DIAGNOSE"), m_hMainWnd);
        return;
    }
    InitConfigModule(-1);
}

// A page of -1 opens the settings window on its first page.
void CMainLogic::InitConfigModule(int nPage)
{
    CToolLibrary& settings = CToolLibrary::Settings();
    // The terminal type is passed before the window opens, the callback and the main window's
    // handle after it. Any negative page takes the plain show call; 0 and above open that page.
    settings.Call<void, int>(MIRVO_SET_MT_TYPE, GetTerminalType() == L"statelliteVL" ? 1 : 0);
    m_hSettingsWnd =
        nPage < 0 ? settings.Call<HWND>(MIRVO_SHOW_CONFIG) : settings.Call<HWND, int>(MIRVO_OPEN_CONFIG_PAGE, nPage);
    settings.Call<void, PFN_CALLBACK>(MIRVO_SET_CONFIG_CALLBACK, &CMainLogic::MsgConfigCallBackFunc);
    settings.Call<void, HWND>(MIRVO_SET_OVRA_HWND, m_hMainWnd);
    settings.Call<void>(MIRVO_BRING_CONFIG_TO_TOP);
}

// Refuses while the settings are visible and brings them to the front instead, so the user sees
// which window to close first.
void CMainLogic::ShowDiagnoseWnd()
{
    if (IsConfigWndVisible())
    {
        ::ShowTipMsgBox(LangText(L"STRING_DIAGNOSE_AFTER_CFG"), m_hMainWnd);
        CToolLibrary::Settings().Call<void>(MIRVO_BRING_CONFIG_TO_TOP);
        return;
    }
    // A window that still exists is only brought forward; its callback is already set from the
    // time it was opened.
    if (m_hDiagnoseWnd && IsWindow(m_hDiagnoseWnd))
    {
        SetForegroundWindow(m_hDiagnoseWnd);
        return;
    }
    CToolLibrary& diagnosis = CToolLibrary::Diagnosis();
    diagnosis.Call<void, PFN_CALLBACK>(PROBITA_SET_DIAGNOSE_CALLBACK, &CMainLogic::MsgDiagnoseCallBackFunc);
    m_hDiagnoseWnd = diagnosis.Call<HWND>(PROBITA_SHOW_DIAGNOSE);
}

// Unlike ShowDiagnoseWnd, this does not stop at an existing window: the open call is made each
// time, because the requested page has to be passed on.
void CMainLogic::ShowDiagnoseWndForDevice(int nPage)
{
    if (IsConfigWndVisible())
    {
        ::ShowTipMsgBox(LangText(L"STRING_DIAGNOSE_AFTER_CFG"), m_hMainWnd);
        CToolLibrary::Settings().Call<void>(MIRVO_BRING_CONFIG_TO_TOP);
        return;
    }
    CToolLibrary& diagnosis = CToolLibrary::Diagnosis();
    diagnosis.Call<void, PFN_CALLBACK>(PROBITA_SET_DIAGNOSE_CALLBACK, &CMainLogic::MsgDiagnoseCallBackFunc);
    m_hDiagnoseWnd = diagnosis.Call<HWND, int>(PROBITA_OPEN_DIAGNOSE_PAGE, nPage);
}

// A static function, because the settings library takes a plain function pointer; the object is
// found through g_pMainLogic. A null value pointer counts as 0, and the cases that need the frame
// or the main window check for it first.
void CMainLogic::MsgConfigCallBackFunc(int nType, int* pnValue)
{
    const int nValue = pnValue ? *pnValue : 0;
    CMainFrameWnd* pFrame = g_pMainLogic ? g_pMainLogic->GetMainFrame() : nullptr;
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    switch (nType)
    {
    case em_FrontShow:
        if (!pFrame)
            break;
        // Goes topmost only outside the merged conference view; in that view a non-zero value
        // leaves the window order as it is. Zero removes topmost in any view, and the frame is
        // told the setting in both cases. SWP_NOACTIVATE keeps the focus where it is.
        if (nValue && pFrame->GetViewMode() != VIEW_CONF_MERGED)
            SetWindowPos(pFrame->GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        else if (!nValue)
            SetWindowPos(pFrame->GetHWND(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        pFrame->IsCancelTop(nValue == 0);
        break;
    case em_LeaveState:
        if (pFrame)
            pFrame->CreateLeaveStateTimer(nValue != 0);
        break;
    case em_OnlineUpdate:
        UiLog("[CMainLogic::MsgConfigCallBackFunc] EmConfigCallBackType: em_OnlineUpdate");
        // Posted, so the callback returns to the settings window before the update check starts.
        if (IsWindow(hMain))
            PostMessageW(hMain, WM_MENU_CHECK_UPDATE, 0, 0);
        break;
    case em_SetLocalVideo:
        CVideoCtrlLogic::Instance().SetLocalVideoWnd(nValue);
        break;
    case em_ClearLocalVideo:
        CVideoCtrlLogic::Instance().ClearLocalVideoWnd();
        break;
    case em_SnapgrabHotKey:
        if (pFrame)
            pFrame->RefreshSnapgrabHotKeyTips();
        break;
    case em_ReloadAccounts:
        if (pFrame)
            pFrame->ReloadLoginAccounts();
        break;
    case em_TypingNotify:
        CChatDialogContainer::Instance().UpdateCharStateSetting(nValue);
        break;
    case em_SendMode:
        CChatDialogContainer::Instance().UpdateSendMode(nValue != 0);
        break;
    case em_ChatFont:
        CChatDialogContainer::Instance().ReloadChatFont();
        break;
    case em_ChatRecordLimit:
        // The cast comes before the multiplication: 2048 times 1048576 is 2147483648, one more
        // than a 32-bit int can hold. Zero and negative values leave the limit unchanged.
        if (nValue > 0)
            GetBussinessPtr()->SetMaximumSize(static_cast<int64_t>(nValue) * 1048576);
        break;
    default:
        break;
    }
}

// Only code 1 reads the value, with null taken as 0. Codes outside 1 to 4 are ignored.
void CMainLogic::MsgDiagnoseCallBackFunc(int nCode, int* pnValue)
{
    CVideoCtrlLogic& video = CVideoCtrlLogic::Instance();
    switch (nCode)
    {
    case 1: video.SetLocalVideoWnd(pnValue ? *pnValue : 0); break;
    case 2: video.ClearLocalVideoWnd(); break;
    case 3: video.NotifyMicChanged(); break;
    case 4: video.NotifySpeakerChanged(); break;
    default: break;
    }
}

// ---- sounds and tips -----------------------------------------------------------

int CMainLogic::PlayNotifySound(int nKind)
{
    // Returns 0 when nothing is played: no configuration, the sound switched off for this kind, a
    // kind without a case, or no file.
    IMtcConfig* pConfig = GetConfigPtr();
    if (!pConfig)
        return 0;
    CUIString strPath;
    switch (nKind)
    {
    case SOUND_CHAT_MSG:
    case SOUND_GROUP_MSG:
        if (!pConfig->GetChatMsgState())
            return 0;
        strPath = pConfig->GetChatMsgPath();
        break;
    case SOUND_ONLINE:
        // The online sound depends on two settings: a non-zero online model as well as the sound's
        // own switch.
        if (!pConfig->GetOnlineModel() || !pConfig->GetOnLineState())
            return 0;
        strPath = pConfig->GetOnLinePath();
        break;
    case SOUND_WARNING:
        if (!pConfig->GetWarningState())
            return 0;
        strPath = pConfig->GetWarningPath();
        break;
    default:
        return 0;
    }
    // Checked here because PlaySoundW may play the system default sound when the named file is not
    // found.
    if (strPath.IsEmpty() || !PathFileExistsW(strPath))
        return 0;
    // SND_ASYNC returns at once and the sound plays on; LogOut stops one that is still playing.
    return PlaySoundW(strPath, nullptr, SND_ASYNC | SND_FILENAME);
}

namespace {
// A note box, OK only, kept out of the open-dialog list, freeing itself when
// closed; with a count-down above 0 it closes by itself.
HWND CreateNoteBox(const wchar_t* pszText, const wchar_t* pszTitle, HWND hOwner, UINT nCountdown)
{
    CMessageBoxDlg* pBox = new (std::nothrow) CMessageBoxDlg(true);
    if (!pBox)
        return nullptr;
    if (nCountdown)
        pBox->SetCountdown(nCountdown);
    pBox->SetNotInDialogList(1);
    pBox->SetMessage(pszText, pszTitle, hOwner, 0);
    HWND hWnd = pBox->Create(hOwner, pszTitle, kTipStyle, WS_EX_TOOLWINDOW);
    // Without a window there will be no close to free the box, so it is deleted here.
    if (!hWnd)
    {
        delete pBox;
        return nullptr;
    }
    pBox->CenterWindow();
    pBox->ShowWindow(SW_SHOW);
    return hWnd;
}
}  // namespace

// Stays until the user closes it. The handle is not kept, so several error boxes can be open at
// once, unlike the single box of ShowTipMsgBox.
HWND CMainLogic::ShowErrorBox(const wchar_t* pszText)
{
    return CreateNoteBox(pszText, LangText(L"STRING_ERR_TIP"), m_hMainWnd, 0);
}

// Keeps one tip box at a time: the previous one is closed before the new one is made. With
// bAutoClose the count-down starts at 10; otherwise it is 0 and the box waits for the user.
// Returns null if no box could be made.
HWND CMainLogic::ShowTipMsgBox(const CUIString& strText, bool bAutoClose, HWND hOwner)
{
    CloseTipMsgBox();
    m_hTipMsgBox = CreateNoteBox(strText, LangText(L"STRING_TIP"), hOwner, bAutoClose ? 10 : 0);
    return m_hTipMsgBox;
}

void CMainLogic::CloseTipMsgBox()
{
    // The box may already have been closed by the user or its count-down, so the stored handle is
    // tested first. The close is sent, not posted, so it has been handled before a new box takes
    // over the member.
    if (m_hTipMsgBox && IsWindow(m_hTipMsgBox))
        ::SendMessageW(m_hTipMsgBox, WM_CLOSE, 0, 0);
    m_hTipMsgBox = nullptr;
}

// Code 11 is passed over in silence, and so is a code without a text. Null therefore means that no
// box was shown, not always that something failed.
HWND CMainLogic::ShowErrorCodeTip(int nCode)
{
    if (nCode == 11)
        return nullptr;
    const LumoraCore::CStdString strText = GetErrorText(nCode);
    if (strText.IsEmpty())
        return nullptr;
    return ShowErrorBox(strText);
}

HWND CMainLogic::ShowAccountUpdateError(const TAccountUpdateFail* pFail)
{
    if (!pFail)
        return nullptr;
    // One byte longer than the field and zeroed, so the copy ends in a null even when the
    // description fills the field completely; the strcmp calls below rely on that.
    char achDescription[sizeof(pFail->achDescription) + 1] = {};
    memcpy(achDescription, pFail->achDescription, sizeof(pFail->achDescription));
    const wchar_t* pszKey = L"STRING_CONNECT_FAIL";
    switch (pFail->dwErrorId)
    {
    case 10002: pszKey = L"STRING_CHAT_SERVER_UNAVAILABLE"; break;
    case 20004: pszKey = L"STRING_MAIL_USE"; break;
    case 20007: pszKey = L"STRING_WRONG_OLD_PSW"; break;
    case 20019: pszKey = L"STRING_NAME_USE"; break;
    case 20101: pszKey = L"STRING_PHONE_USE"; break;
    default:
        // Reached only for an error id not listed above. The text may come in either of two
        // encodings, so both are compared in full; if neither matches, the general connection text
        // stays.
        if (strcmp(achDescription, kWrongLengthGbk) == 0 || strcmp(achDescription, kWrongLengthUtf8) == 0)
            pszKey = L"STRING_ENTER_WRONG_INFO";
        break;
    }
    return ShowErrorBox(LangText(pszKey));
}

// Returns true when the quit or log-out may go on. During a call or a conference it shows a tip
// and returns false; the user has to end the call and try again. bQuit only selects the wording.
bool CMainLogic::ConfirmQuitInCall(bool bQuit)
{
    if (s_hQuitInCallTip)
    {
        if (IsWindow(s_hQuitInCallTip))
            ::SendMessageW(s_hQuitInCallTip, WM_CLOSE, 0, 0);
        s_hQuitInCallTip = nullptr;
    }
    IMtcSeam& seam = GetMtcSeam();
    // These two cases pass without a tip, even in a call: the seam's close-tip mode, and a quit
    // made for an update.
    if (seam.GetConfCloseTipMode() || m_bQuitForUpdate)
        return true;
    // An outgoing or pending call is tested before a running conference, so its wording wins if
    // both are reported.
    if (seam.IsCalling())
    {
        s_hQuitInCallTip = ::ShowTipMsgBox(
            LangText(bQuit ? L"STRING_QUIT_AFTER_CANCEL_CALL" : L"STRING_LOGOUT_AFTER_CANCEL_CALL"), m_hMainWnd);
        return false;
    }
    if (seam.IsInConf())
    {
        s_hQuitInCallTip = ::ShowTipMsgBox(
            LangText(bQuit ? L"STRING_QUIT_AFTER_HANGUP_CONF" : L"STRING_LOGOUT_AFTER_HANGUP_CONF"), m_hMainWnd);
        return false;
    }
    return true;
}

// ---- log-out ----------------------------------------------------------------------

int CMainLogic::LogOut()
{
    WriteContactLog(L"[CMainLogic::LogOut]LogOut");
    // A null sound name stops the sound PlayNotifySound may have left playing.
    PlaySoundW(nullptr, nullptr, 0);
    IMtcSeam& seam = GetMtcSeam();
    if (seam.IsInConf())
        seam.QuitConf(1);
    if (IMtcConfig* pConfig = GetConfigPtr())
    {
        // The whole record is read, only its first four bytes are cleared, and it is written back,
        // so the other address settings keep their values.
        TMtCsuAddrCfg tCsu = {};
        pConfig->GetCSUAdrCfg(&tCsu);
        // bUsedCSU, the record's first field.
        memset(tCsu.abyHead, 0, sizeof(uint32_t));
        pConfig->SetCSUCfgCmd(&tCsu);
    }
    WriteContactLog(L"[CMainLogic::LogOut]调用ResetConfMultiChatInfo");
    if (CConfLogic* pConf = CConfLogic::Instance())
        pConf->ResetConfMultiChatInfo();
    CVideoCtrlLogic::Instance().RestoreDisplayRes(0);
    if (CConfdeskDlg::HasInstance())
        CConfdeskDlg::Instance()->LogOut();
    WriteContactLog(L"[CMainLogic::LogOut]CConfdeskDlg::Instance().LogOut()");
    CConfNoticeLog::Instance().Clear();
    CToolLibrary::Diagnosis().CallIfLoaded(PROBITA_DESTROY_DIAGNOSE);
    CToolLibrary::Settings().CallIfLoaded(MIRVO_DESTROY_CONFIG);
    WriteContactLog(L"[CMainLogic::LogOut]销毁设置窗口");
    // The chat panes, record windows and message box are closed while the chat database is still
    // open; its handle is released further down.
    CChatDialogContainer::Instance().CloseAllChat();
    CChatRecordDlgMgr::Instance().CloseAll();
    WriteContactLog(L"[CMainLogic::LogOut]销毁所有讨论窗口");
    CMsgBoxLogic& msgBox = CMsgBoxLogic::Instance();
    if (msgBox.GetLauncherCount())
        msgBox.ClearLauncherList(true);
    CUpdateMsgmgrItem::DestroyInstance();
    WriteContactLog(L"[CMainLogic::LogOut]断开与数据库的连接");
    // The frame's flag is set by some start paths only: the queue itself is
    // asked too, and its loader is stopped and joined before the database goes.
    const bool bFlag = m_pMainFrame && m_pMainFrame->IsDbLoadThreadRunning();
    // Either sign of a running loader is enough. Without a frame the flag counts as false and the
    // queue alone decides. The wait is given 10000 ms.
    CDbLoadQueue* pQueue = CDbLoadQueue::Instance();
    if (pQueue && (bFlag || pQueue->IsLoaderStarted()))
    {
        WriteContactLog(L"[CMainLogic::LogOut]退出数据库加载线程");
        if (!pQueue->StopLoadThreadAndWait(10000))
            WriteContactLog(L"[CMainLogic::LogOut]数据库加载线程未在10秒内结束");
        if (m_pMainFrame)
            m_pMainFrame->SetDbLoadThreadRunning(false);
    }
    seam.ReleaseChatRecordHandle();
    WriteContactLog(L"[CMainLogic::LogOut]注销热键");
    CHotkeyLogic::Instance().UnRegisterHotKeys();
    WriteContactLog(L"[CMainLogic::LogOut]LogoutConfLogic");
    // From here the per-account lists are emptied, so that the next account does not start with
    // the last one's calls, meetings, contacts or organisation.
    CCallMeetingLogic::Instance().Reset();
    CMeetingListLogic::Instance().ClearMeetings();
    CMeetingHistoryLogic::Instance().Reset(false);
    CContactLogic::Instance().Reset();
    CArchLogic::Instance().Reset();
    CContactHistroyLogic::Instance().Reset(false);
    CDataLoadProc::Instance()->StopLoadArch();
    CDataLoadProc::Instance()->StopLoadMultiChatGroup();
    CIniSettings::Instance().ForgetUserValues();
    return 1;
}

// ---- server time ----------------------------------------------------------------

void CMainLogic::MarkServerTimeRequest()
{
    // The tick is taken before the command goes out, so the measured round trip includes the
    // sending.
    m_dwRequestTick = TickNow();
    GetMtcSeam().GetServerTimeCmd();
}

void CMainLogic::SetServerTime(uint32_t dwServerTime)
{
    // For a request at tick 10000 answered at tick 14500, 4500 / 2000 gives 2, so the base is the
    // server's time plus 2 seconds. Round trips under 2000 ms add nothing. The unsigned
    // subtraction stays right when the tick counter wraps once in between.
    const uint32_t dwNow = TickNow();
    m_dwTickAtBase = dwNow;
    // Half the round trip, in whole seconds.
    m_dwServerTimeBase = dwServerTime + (dwNow - m_dwRequestTick) / 2000u;
}

// With the base set at tick 14500, a reading at tick 20000 adds 5500 / 1000, that is 5 seconds.
// The tick counter wraps after about 49.7 days; unsigned arithmetic gives the right difference as
// long as the base is younger than that.
uint32_t CMainLogic::GetServerTime() const { return m_dwServerTimeBase + (TickNow() - m_dwTickAtBase) / 1000u; }

// ---- loaded chats ---------------------------------------------------------------

void CMainLogic::QueueLoadedChat(const CUIString& strId)
{
    // Called by the loader while the UI thread takes the list, so the search, the append and the
    // post happen under one lock.
    m_lock.Lock();
    // An id still waiting is not added again, but the message is posted all the same; a message
    // that finds the list already taken has nothing to do.
    if (std::find(m_vecLoadedChats.begin(), m_vecLoadedChats.end(), strId) == m_vecLoadedChats.end())
        m_vecLoadedChats.push_back(strId);
    // Posted, never sent: the loader must not wait for the UI thread.
    if (IsWindow(m_hMainWnd))
        PostMessageW(m_hMainWnd, WM_CHAT_RECORD_LOADED, 0, 0);
    m_lock.Unlock();
}

// Each loaded pane is reloaded once: the list is taken out, not copied.
void CMainLogic::TakeLoadedChats(std::vector<CUIString>& vecOut)
{
    m_lock.Lock();
    // Cleared first, because the swap hands the caller's old contents to the member list.
    // Afterwards the caller has the waiting ids and the member is empty.
    vecOut.clear();
    vecOut.swap(m_vecLoadedChats);
    m_lock.Unlock();
}

// Drops the ids not yet taken. A message already in the queue then finds an empty list.
void CMainLogic::ClearLoadedChats()
{
    m_lock.Lock();
    m_vecLoadedChats.clear();
    m_lock.Unlock();
}

// ---- software detection ---------------------------------------------------------

CUIString CMainLogic::FindDetectSoftName(const CUIString& strExe, const wchar_t* pszSection)
{
    const CUIString strIni = GetDetectProcessIniPath();
    // The section arrives as one block of entries, each ended by a null, with an empty entry at
    // the end. The buffer holds 6400 characters; entries beyond that are not seen.
    std::vector<wchar_t> section(6400, 0);
    const DWORD n = GetPrivateProfileSectionW(pszSection, section.data(), static_cast<DWORD>(section.size()), strIni);
    for (DWORD i = 0; i < n && section[i];)
    {
        const wchar_t* pszEntry = &section[i];
        const size_t nLen = wcslen(pszEntry);
        // Splits at the last equals sign, so the key is everything before it. Entries without one
        // are skipped.
        const wchar_t* pszEq = wcsrchr(pszEntry, L'=');
        if (pszEq)
        {
            CUIString strKey(pszEntry, static_cast<int>(pszEq - pszEntry));
            if (strKey.CompareNoCase(strExe) == 0)
            {
                wchar_t szValue[65] = {};
                GetPrivateProfileStringW(pszSection, strKey, L"", szValue, 65, strIni);
                // The value is read into 65 characters, so at most 64 are returned. An entry with
                // an empty value returns its whole text, so a match never looks like the empty
                // string that means not found.
                return szValue[0] ? CUIString(szValue) : CUIString(pszEntry);
            }
        }
        // Steps over the entry and its null: for "a.exe=Foo", 9 characters long, the next entry
        // starts 10 further on.
        i += static_cast<DWORD>(nLen) + 1;
    }
    return CUIString();
}

int CMainLogic::DetectSoft(int nKind)
{
    UiLog("[CMainLogic::DetectSoft]:");
    // Emptied before the process list is taken, so after a failed scan no tips of an earlier one
    // remain.
    m_vecLastDetectTips.clear();
    std::vector<PROCESSENTRY32W> vecProcesses;
    CProcessHelper helper;
    // Returns 0 only when the process list cannot be had; a scan that finds nothing returns 1.
    if (!(g_pfnProcessList ? g_pfnProcessList(vecProcesses) : helper.GetProcessList(vecProcesses)))
        return 0;
    const CUIString strIni = GetDetectProcessIniPath();
    std::vector<CUIString> vecFound;
    CUIString strEset, strAntiVir;
    for (const PROCESSENTRY32W& entry : vecProcesses)
    {
        CUIString strPath;
        if (HANDLE hProcess = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID))
        {
            HMODULE hModule = nullptr;
            DWORD cbNeeded = 0;
            wchar_t szPath[MAX_PATH] = {};
            if (EnumProcessModules(hProcess, &hModule, sizeof(hModule), &cbNeeded) &&
                GetModuleFileNameExW(hProcess, hModule, szPath, MAX_PATH))
                strPath = szPath;
            CloseHandle(hProcess);
        }
        const CUIString strExe = entry.szExeFile;
        CUIString strName;
        // The kind selects the ini section. Kinds 0 and 2 search the entries through
        // FindDetectSoftName, while kind 1 reads the executable's name directly as a key.
        if (nKind == 0)
            strName = FindDetectSoftName(strExe, L"AntiVirusSoftware");
        else if (nKind == 2)
            strName = FindDetectSoftName(strExe, L"AntiVir");
        else if (nKind == 1)
        {
            wchar_t szValue[261] = {};
            GetPrivateProfileStringW(L"P2PSoftware", strExe, L"", szValue, 261, strIni);
            strName = szValue;
        }
        if (strName.IsEmpty() || (strPath.IsEmpty() && !helper.HasVersionInfo(strPath)))
            continue;
        // These two products have tips with their own wording, so they are kept out of the joined
        // list. Several matching processes still give one tip, with the last name found.
        if (strName.Find(L"ESET") >= 0)
            strEset = strName;
        else if (strName.Find(L"小红伞") >= 0)
            strAntiVir = strName;
        else
            vecFound.push_back(strName);
    }
    if (!vecFound.empty())
    {
        UiLog("[CMainLogic::DetectSoft]:找到了%d个符合条件的进程", static_cast<int>(vecFound.size()));
        // std::unique removes only neighbouring duplicates, so the names are sorted first. A
        // program with several processes is then named once.
        std::sort(vecFound.begin(), vecFound.end());
        vecFound.erase(std::unique(vecFound.begin(), vecFound.end()), vecFound.end());
        CUIString strNames;
        for (size_t i = 0; i < vecFound.size(); ++i)
        {
            if (i)
                strNames += L"、";
            strNames += vecFound[i];
            // Tested after a whole name is added, so no name is cut in the middle. With names of
            // 10 characters the length goes 10, 21, 32, and the list ends after the third.
            if (strNames.GetLength() > kDetectNamesMax)
            {
                strNames += LangText(L"STRING_AND_SO_ON");
                break;
            }
        }
        if (nKind == 0)
        {
            LumoraCore::CStdString strTip;
            strTip.Format(LangText(L"STRING_ADD_VL_TRUST"), L"Velmora");
            CUIString strFull = strTip.GetData();
            strFull += strNames;
            strFull += LangText(L"STRING_ADD_VL_TRUST_END");
            ShowDetectSoftTip(strFull, LangText(L"STRING_SYS_TIP"), 0);
        }
        else if (nKind == 1)
        {
            CUIString strFull = LangText(L"STRING_TEMP_CLOSE_FOR_CONF");
            strFull += strNames;
            ShowDetectSoftTip(strFull, LangText(L"STRING_SYS_TIP"), 1);
        }
    }
    if (!strEset.IsEmpty())
    {
        LumoraCore::CStdString strTip;
        strTip.Format(LangText(L"STRING_ESET_NOD32_SET_TIP"), L"Velmora");
        ShowDetectSoftTip(strTip.GetData(), LangText(L"STRING_SYS_TIP"), 0);
    }
    if (!strAntiVir.IsEmpty())
    {
        LumoraCore::CStdString strTip;
        // The arguments go through a variable argument list, so the string object has to be turned
        // into a plain pointer by the cast.
        strTip.Format(LangText(L"STRING_ADD_VL_ANTIVIR_TRUST"), static_cast<const wchar_t*>(L"Velmora"),
                      static_cast<const wchar_t*>(strAntiVir));
        ShowDetectSoftTip(strTip.GetData(), LangText(L"STRING_SYS_TIP"), 2);
    }
    return 1;
}

// ---- meeting management and conferences -------------------------------------------

void CMainLogic::Openconfdesk()
{
    CConfdeskDlg* pDesk = CConfdeskDlg::Instance();
    if (!pDesk)
        return;
    // The window is made on the first use and kept; later calls go straight to OpenConfdesk, whose
    // 0 result brings up the tip.
    if (!pDesk->GetHWND())
        pDesk->Create(nullptr, L"ConfdeskDlg", kTipStyle, WS_EX_WINDOWEDGE);
    if (pDesk->OpenConfdesk() == 0)
    {
        LumoraCore::CStdString strTip;
        strTip.Format(LangText(L"STRING_OPEN_CONFDESK_FAIL"), L"Velmora");
        ::ShowTipMsgBox(strTip, m_hMainWnd);
    }
}

// The older platform's create dialog comes with its own conference creation.
void CMainLogic::OpenCreateConfDlg()
{
    if (IsLoginV4())
    {
        OpenV4CallMeetingDlg(m_hMainWnd);
        return;
    }
    OpenCallMeetingDlg(m_hMainWnd);
}

// Measures the real window only in the basic and split conference views, and only while it is
// visible. In the other views, and without a frame, callers get the fixed panel width of 265, so
// the width of an attached video is not counted.
int CMainLogic::GetMainWndWidth() const
{
    if (!m_pMainFrame)
        return MAINFRAME_PANEL_WIDTH;
    const int nView = m_pMainFrame->GetViewMode();
    HWND hWnd = m_pMainFrame->GetHWND();
    if ((nView == VIEW_BASIC || nView == VIEW_CONF_SPLIT) && IsWindow(hWnd) && IsWindowVisible(hWnd))
    {
        RECT rc = {};
        GetWindowRect(hWnd, &rc);
        return rc.right - rc.left;
    }
    return MAINFRAME_PANEL_WIDTH;
}

// ---- pop-up notices -----------------------------------------------------------------

namespace {
const int kPopLayout = 1514;
const DWORD kPopStyle = 0x80CC0000;
const DWORD kPopExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;
const int kNameShownWhole = 24;
const int kNameCutAt = 20;

LumoraCore::CStdString PopTitle(const CUIString& str) { return LumoraCore::CStdString(static_cast<const wchar_t*>(str)); }

// Accepts an empty slot or a container whose window has gone, so HideAllPops can test slots
// without any check of its own.
bool PopShowing(const CPopContainerDlg* p)
{
    return p && IsWindow(p->GetHWND()) && IsWindowVisible(p->GetHWND());
}

// The name and account a contact is shown with: the e-mail address, else
// the E.164 number.
void ShownNameAndAccount(const tagTImMemberInfo_Api& tContact, CUIString& strName, CUIString& strAccount)
{
    strName = CMainLogic::CutShowName(GetMtcSeam().GetContactShowName(&tContact));
    strAccount = CopyUtf8ToCStringT(tContact.tAccount.achentMail);
    if (strAccount.IsEmpty())
        strAccount = CopyUtf8ToCStringT(tContact.tAccount.achE164);
}
}  // namespace

// Names of up to 24 characters stay whole; longer ones keep 20 and get three dots. A name of 25
// characters becomes 23 long.
CUIString CMainLogic::CutShowName(const CUIString& strName)
{
    if (strName.GetLength() <= kNameShownWhole)
        return strName;
    int nKeep = kNameCutAt;
    // If the 20th character is the first half of a surrogate pair, it is dropped too, since half a
    // pair is not a valid character. The result is then 22 long.
    if (IS_HIGH_SURROGATE(strName.GetAt(nKeep - 1)))
        --nKeep;
    CUIString strCut = strName.Left(nKeep);
    strCut += L"...";
    return strCut;
}

// Puts the values in place of the first two %s without a printf call, so percent signs in a user's
// name have no effect. The search runs on the format alone: "%s: %s" with "Ann %s" and "12" gives
// "Ann %s: 12". A third %s stays as it is.
CUIString CMainLogic::FillText(const CUIString& strFormat, const CUIString& strFirst, const CUIString& strSecond)
{
    const CUIString* apValues[] = {&strFirst, &strSecond};
    CUIString strOut;
    int nValue = 0;
    int nFrom = 0;
    while (nFrom < strFormat.GetLength())
    {
        const int nAt = nValue < 2 ? strFormat.Find(L"%s", nFrom) : -1;
        if (nAt < 0)
        {
            strOut += strFormat.Mid(nFrom);
            break;
        }
        strOut += strFormat.Mid(nFrom, nAt - nFrom);
        strOut += *apValues[nValue++];
        nFrom = nAt + 2;
    }
    return strOut;
}

// Returns the slot's container, made anew when needed, and never null. If its window could not be
// made, that is logged and the object returned anyway; the next call finds no window and replaces
// it. Do not keep the pointer across calls, as a later one may delete it.
CPopContainerDlg* CMainLogic::GetPop(int nSlot, int nPopType)
{
    CPopContainerDlg*& p = m_apPopContainers[nSlot];
    if (p && !IsWindow(p->GetHWND()))
    {
        delete p;
        p = nullptr;
    }
    // A general container of another type, or a presence container that
    // no longer holds the on/off-line page, still shows its notice: close it.
    if (p && ((nSlot == POP_GENERAL && (p->GetPopType() == 0 || p->GetPopType() != nPopType)) ||
              (nSlot == POP_PRESENCE && p->GetPopType() != 0)))
        FreePop(p);
    if (!p)
    {
        p = new CPopContainerDlg();
        p->SetPopType(nPopType);
        // The presence notice has the no-activate style, so that a contact coming or going does
        // not take the focus from the window in use.
        const DWORD dwExStyle = nSlot == POP_PRESENCE ? (kPopExStyle | WS_EX_NOACTIVATE) : kPopExStyle;
        if (!p->Create(nullptr, L"pop", kPopStyle, dwExStyle))
            UiLog("[CMainLogic::GetPop] the notice window of slot %d could not be made", nSlot);
    }
    return p;
}

void CMainLogic::KeepPopNotice(const CUIString& strText, const CUIString& strTitle, int nPopType, int nStayMs)
{
    // At 64 entries the oldest is dropped before the new one is added, so the record does not grow
    // beyond 64.
    if (m_vecPopNotices.size() >= 64)
        m_vecPopNotices.erase(m_vecPopNotices.begin());
    m_vecPopNotices.push_back(TPopNotice{strText, strTitle, nPopType, nStayMs});
    UiLogW(L"[CMainLogic::Pop] %s: %s (type %d, %d ms)", static_cast<const wchar_t*>(strTitle),
           static_cast<const wchar_t*>(strText), nPopType, nStayMs);
}

// The general notice: the caller chooses type and time. A different type from the last one gets a
// new container from GetPop, and so does type 0 each time.
void CMainLogic::ShowPopNotify(const CUIString& strText, const CUIString& strTitle, int nPopType, int nStayMs)
{
    CPopContainerDlg* p = GetPop(POP_GENERAL, nPopType);
    p->HidePop();
    p->SetTitle(PopTitle(strTitle));
    p->SetAutoCloseTime(nStayMs);
    p->ShowPop(strText, nPopType);
    KeepPopNotice(strText, strTitle, nPopType, nStayMs);
}

// No closing time is set here, so the container's own applies; it is read back so that the record
// shows the real value.
void CMainLogic::ShowUpdateTipPop(const CUIString& strText)
{
    CPopContainerDlg* p = GetPop(POP_UPDATE_TIP, 3);
    const CUIString strTitle = LangText(L"STRING_UPDATE_VER_TIP");
    p->SetTitle(PopTitle(strTitle));
    p->HidePop();
    p->ShowPop(strText, 3);
    KeepPopNotice(strText, strTitle, 3, p->GetAutoCloseTime());
}

// Reads the slot directly instead of through GetPop, which would make a container when there is
// none to refresh.
void CMainLogic::RefreshUpdateTipButtons()
{
    CPopContainerDlg* p = m_apPopContainers[POP_UPDATE_TIP];
    if (p && IsWindow(p->GetHWND()))
        p->RefreshSettingButton();
}

void CMainLogic::ShowMeetingNotify(const CUIString& strText, const CUIString& strTitle)
{
    CPopContainerDlg* p = GetPop(POP_MEETING, 7);
    p->SetAutoCloseTime(10000);
    p->SetTitle(PopTitle(strTitle));
    p->HidePop();
    p->ShowPop(strText, 7);
    KeepPopNotice(strText, strTitle, 7, 10000);
}

void CMainLogic::ShowDetectSoftTip(const CUIString& strText, const CUIString& strTitle, int nPageKind)
{
    // Noted before the window is involved, so the list has the text of each tip of the current
    // scan even where one notice replaces another on the screen.
    m_vecLastDetectTips.push_back(strText);
    CPopContainerDlg* p = GetPop(POP_SOFT_TIP, 8);
    p->SetPageKind(nPageKind);
    p->SetTitle(PopTitle(strTitle));
    p->SetAutoCloseTime(8000);
    p->HidePop();
    p->ShowPop(strText, 8);
    KeepPopNotice(strText, strTitle, 8, 8000);
}

void CMainLogic::ShowLoginFailPop()
{
    CPopContainerDlg* p = GetPop(POP_LOGIN_FAIL, 11);
    const CUIString strTitle = LangText(L"STRING_SYS_MSG");
    const CUIString strText = LangText(L"STRING_LOGIN_FAIL");
    p->SetTitle(PopTitle(strTitle));
    p->HidePop();
    p->ShowPop(strText, 11);
    KeepPopNotice(strText, strTitle, 11, p->GetAutoCloseTime());
}

// The filters come before GetPop, so a contact who is not to be announced neither makes a window
// nor disturbs a notice on show.
void CMainLogic::ShowOnlineNotify(const TContactState& tState)
{
    char achJid[sizeof(tState.achJid) + 1] = {};
    // The extra byte in the buffer keeps the id null-terminated even if the field is full.
    memcpy(achJid, tState.achJid, sizeof(tState.achJid));
    const CUIString strJid = CopyUtf8ToCStringT(achJid);
    if (!CContactLogic::Instance().IsContact(strJid))
        return;
    IMtcSeam& seam = GetMtcSeam();
    tagTImMemberInfo_Api tContact = {};
    seam.GetContactInfo(achJid, &tContact);
    const int nModel = seam.GetOnlineModel();
    if (nModel == 0)
        return;
    // Model 0 announces nobody, model 2 only contacts on the notify list, and other values any
    // contact. The search stops at the first match.
    if (nModel == 2)
    {
        bool bListed = false;
        const int nCount = seam.GetOnlineCount();
        for (int i = 0; i < nCount && !bListed; ++i)
            bListed = seam.GetOnlineNotifyItem(i).Compare(strJid) == 0;
        if (!bListed)
            return;
    }
    CUIString strName, strAccount;
    ShownNameAndAccount(tContact, strName, strAccount);
    // Without an address or a number the text would have an empty place, so nothing is shown. The
    // contact record starts zeroed, so a lookup that fills in nothing ends here too.
    if (strAccount.IsEmpty())
        return;
    CPopContainerDlg* p = GetPop(POP_PRESENCE, 0);
    p->SetAutoCloseTime(12000);
    // State 3 gives the online text and sound; any other state is announced as offline, without a
    // sound.
    const bool bOnline = tState.dwState == 3;
    if (bOnline)
        PlayNotifySound(SOUND_ONLINE);
    const CUIString strTitle = LangText(bOnline ? L"STRING_ONLINE_NTF" : L"STRING_OFFLINE_NTF");
    const CUIString strText =
        FillText(LangText(bOnline ? L"STRING_ONLINE_NTF_INFO" : L"STRING_OFFLINE_NTF_INFO"), strName, strAccount);
    p->SetTitle(PopTitle(strTitle));
    p->HidePop();
    p->ShowPop(strText, 0);
    KeepPopNotice(strText, strTitle, 0, 12000);
}

// Shown whether or not a taskbar takes part of the screen: the container
// places itself in the work area.
void CMainLogic::ShowNewMsgNotify(const CUIString& strId, bool bGroup)
{
    CUIString strText;
    TChatGroupInfo tGroup = {};
    tagTImMemberInfo_Api tContact = {};
    if (!bGroup)
    {
        char achId[129] = {};
        CopyCStringTToUtf8(strId, achId, sizeof(achId));
        const int nFound = GetMtcSeam().GetContactInfo(achId, &tContact);
        if (nFound == 0 || strId.IsEmpty())
            return;
        // For a result of 1 the record is reset and given only the id, so that the shown name is
        // worked out from the id alone. A result of 0 shows nothing.
        if (nFound == 1)
        {
            tContact = tagTImMemberInfo_Api();
            CopyCStringTToUtf8(strId, tContact.achJid, sizeof(tContact.achJid));
        }
        strText = FillText(LangText(L"STRING_NEW_MSG_FROM_SOMEONE"), GetMtcSeam().GetContactShowName(&tContact));
    }
    else
    {
        CChatGroupLogic& groups = CChatGroupLogic::Instance();
        // The conference's own chat is the second choice, used only when the id is not among the
        // chat groups. Instance is called only if there already is one.
        const TChatGroupInfo* pConf = CConfLogic::HasInstance() ? CConfLogic::Instance()->GetConfMultiChatInfo() : nullptr;
        if (groups.GetChatGroupInfo(strId, tGroup))
        {
            // A shielded group ends the call before a container is fetched, so a notice already on
            // show stays.
            if (groups.IsChatGroupShielded(strId))
                return;
            strText = FillText(LangText(L"STRING_NEW_MSG_FROM_SOME_CHATGROUP"), CopyUtf8ToCStringT(tGroup.achName));
        }
        else if (pConf && !strId.IsEmpty() && strId.Compare(CopyUtf8ToCStringT(pConf->achRoomId)) == 0)
        {
            // Copied into the same variable the group lookup fills, so the page below gets its
            // group information the same way for both kinds.
            tGroup = *pConf;
            strText = FillText(LangText(L"STRING_NEW_MSG_FROM_CONF_CHATGROUP"), CopyUtf8ToCStringT(tGroup.achName));
        }
        else
            return;
    }
    CPopContainerDlg* p = GetPop(POP_NEW_MSG, 4);
    if (bGroup)
        p->SetPageGroupInfo(tGroup);
    else
        p->SetPageText(strId, 0);
    const CUIString strTitle = LangText(L"STRING_NEW_MSG_TIP");
    p->SetAutoCloseTime(10000);
    p->SetTitle(PopTitle(strTitle));
    p->HidePop();
    p->ShowPop(strText, 4);
    KeepPopNotice(strText, strTitle, 4, 10000);
}

void CMainLogic::ShowWndShakeNotify(const tagTImMemberInfo_Api& tContact)
{
    CPopContainerDlg* p = GetPop(POP_WND_SHAKE, 6);
    CUIString strName, strAccount;
    ShownNameAndAccount(tContact, strName, strAccount);
    PlayNotifySound(SOUND_SHAKE);
    const CUIString strTitle = LangText(L"STRING_WND_SHAKE");
    const CUIString strText = FillText(LangText(L"STRING_WND_SHAKE_TIP_INFO"), strName, strAccount);
    p->SetTitle(PopTitle(strTitle));
    p->HidePop();
    // By now the previous shake notice is hidden. Without a name no new one is shown or recorded.
    if (strName.IsEmpty())
        return;
    p->SetPageText(CopyUtf8ToCStringT(tContact.achJid), 0);
    p->ShowPop(strText, 6);
    KeepPopNotice(strText, strTitle, 6, p->GetAutoCloseTime());
}

void CMainLogic::ShowAddContactNotify(const tagTImMemberInfo_Api& tContact)
{
    CPopContainerDlg* p = GetPop(POP_ADD_CONTACT, 9);
    const CUIString strTitle = LangText(L"STRING_SYS_MSG");
    p->SetTitle(PopTitle(strTitle));
    // Type 1 is named by its shown name, other types by their remark name. The page gets the id
    // with 0 or 1 to match, so text and page must be changed together.
    const bool bAccount = tContact.dwContactType == 1;
    const CUIString strText =
        bAccount ? FillText(LangText(L"STRING_ADD_CONTANT_SUC_AND_CHAT"), GetMtcSeam().GetContactShowName(&tContact))
                 : FillText(LangText(L"STRING_ADD_PHONE_CONTANT_SUC"), CopyUtf8ToCStringT(tContact.achRemarkName));
    p->HidePop();
    p->SetPageText(CopyUtf8ToCStringT(tContact.achJid), bAccount ? 0 : 1);
    p->ShowPop(strText, 9);
    KeepPopNotice(strText, strTitle, 9, p->GetAutoCloseTime());
}

// Hides what is on show but keeps the containers, so that GetPop can use them again. The soft-tip
// and general containers are closed instead of hidden.
void CMainLogic::HideAllPops()
{
    if (g_pConfLogic)
        g_pConfLogic->HideDualTipPopup();
    for (int i = POP_UPDATE_TIP; i <= POP_LOGIN_FAIL; ++i)
        if (PopShowing(m_apPopContainers[i]))
            m_apPopContainers[i]->HidePop();
    // This close is posted and takes effect later; the general container's is sent, so it has been
    // handled when the method returns. The objects stay in their slots until GetPop or the
    // destructor finds them.
    if (PopShowing(m_apPopContainers[POP_SOFT_TIP]))
        PostMessageW(m_apPopContainers[POP_SOFT_TIP]->GetHWND(), WM_CLOSE, 0, 0);
    if (PopShowing(m_apPopContainers[POP_GENERAL]))
        SendMessageW(m_apPopContainers[POP_GENERAL]->GetHWND(), WM_CLOSE, 0, 0);
}
