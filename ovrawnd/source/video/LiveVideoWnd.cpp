/*
 * Runs the view of a live room or a programme, from loading its description to playing and closing
 * it. Opening a room shows the loading look and fetches the description; a start timer waits until
 * that holds a stream address and then starts the player in CLiveDlg, whose playing message
 * uncovers the picture. Live rooms fetch again at intervals to notice changed sources or the end.
 * Closing runs through CLiveState or CVodPlayState, whose hook comes back here. m_nStartState is 0
 * while the player is awaited, 1 once started and 2 after a stop.
 */
#include "video/LiveVideoWnd.h"

#include <objbase.h>

#include <new>
#include <string>

#include "AnimCtrlUI.h"
#include "ButtonUI.h"
#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "IMtcLive.h"
#include "LabelUI.h"
#include "conference/ConfLogic.h"
#include "confdlg/VolumeSliderDlg.h"
#include "conference/ConfModules.h"
#include "live/LiveDlg.h"
#include "live/LiveListLogic.h"
#include "live/LiveModule.h"
#include "live/LiveVolumeDlg.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/QuitConfOrLiveTipDlg.h"
#include "receiver/RecverInstance.h"
#include "video/LiveState.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

CLiveVideoWnd* CLiveVideoWnd::s_pInstance = nullptr;

namespace {
// The refetch interval is longer than the start interval, so a description that has arrived is
// usually acted on before the next one is asked for.
const UINT kRefetchMs = 5000;
const UINT kStartMs = 3000;
const wchar_t kVideoContainer[] = L"LiveVideoContainer";
const wchar_t kBtnContainer[] = L"BtnContainer";
const wchar_t kSoundOn[] = L"res='IDB_BTN_VIDEO_SPEAK' restype='png' dest='9,0,51,42'";
const wchar_t kSoundOff[] = L"res='IDB_BTN_VIDEO_SPEAK_FORBIDEN' restype='png' dest='9,0,51,42'";
const wchar_t* const kBarButtons[] = {L"BtnVideoSource", L"BtnVideoFormat", L"BtnLiveSpeaker", L"BtnLiveVolume"};

void Log(const wchar_t* pszText) { WriteLiveLog(pszText); }

void LogInvoke(const wchar_t* pszMethod)
{
    CUIString str;
    str.Format(L"[%s] invoke...", pszMethod);
    Log(str);
}

// The text key of a quality class.
const wchar_t* QualityText(const CUIString& strClass)
{
    if (strClass == L"FHD")
        return L"STRING_VIDEO_FHD";
    if (strClass == L"HD")
        return L"STRING_VIDEO_HD";
    if (strClass == L"SD")
        return L"STRING_VIDEO_SD";
    // A class other than the three above, an empty one included, reads this text.
    return L"STRING_VIDEO_FLUENCY";
}

void OpenHook(bool bLive, const CUIString& strAddr, const CUIString& strName, const CUIString& strPath)
{
    if (CLiveVideoWnd* p = CLiveVideoWnd::Instance())
    {
        // The controls must exist before the room is set, because opening it looks them up by
        // name. The mode flag comes next, since the loading look depends on it.
        p->EnsureView();
        p->SetWindowModeFlag(bLive ? 1 : 0);
        if (bLive)
            p->SetLiveRoomInfo(strAddr, strName, strPath);
        else
            p->SetVodRoomInfo(strAddr, strName, strPath);
    }
}

void StopHook(bool bLive)
{
    if (CLiveVideoWnd* p = CLiveVideoWnd::Instance())
    {
        if (bLive)
            p->StopLive();
        else
            p->StopVod();
    }
}

// The kind does not matter here: one view and one player serve both.
void StopStreamHook(bool)
{
    if (CLiveVideoWnd* p = CLiveVideoWnd::Instance())
        p->StopStream();
}

// The setter keeps only the pointer, so the table has to last as long as the process.
const TLiveViewHooks kViewHooks = {OpenHook, StopHook, StopStreamHook};

std::string Utf8(const CUIString& str)
{
    const wchar_t* psz = str;
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, psz, -1, &out[0], n, nullptr, nullptr);
    // Takes off the terminating zero that the conversion wrote and counted.
    out.resize(static_cast<size_t>(n - 1));
    return out;
}
}  // namespace

CLiveVideoWnd::CLiveVideoWnd() : CVideoPanel(2289, nullptr) { ::InitializeCriticalSection(&m_lock); }

CLiveVideoWnd::~CLiveVideoWnd()
{
    // Withdrawn first, so the room states no longer call into a view that is being taken apart.
    SetLiveViewHooks(nullptr);
    if (m_hFetch)
        ::CloseHandle(m_hFetch);
    if (m_pVolume)
    {
        // The window goes before the object that handles its messages.
        if (::IsWindow(m_pVolume->GetHWND()))
            ::DestroyWindow(m_pVolume->GetHWND());
        delete m_pVolume;
    }
    ::DeleteCriticalSection(&m_lock);
    if (m_bComInit)
        ::CoUninitialize();
}

CLiveVideoWnd* CLiveVideoWnd::Instance()
{
    if (!s_pInstance)
    {
        // Can stay null when memory runs out; callers test the result. The hooks are set only for
        // a view that exists.
        s_pInstance = new (std::nothrow) CLiveVideoWnd();
        if (s_pInstance)
            SetLiveViewHooks(&kViewHooks);
    }
    return s_pInstance;
}

// The player is stopped and its host taken out of the layout before the view is deleted. A later
// Instance call builds a new view.
void CLiveVideoWnd::ReleaseInstance()
{
    if (s_pInstance)
    {
        s_pInstance->StopStream();
        // The player host belongs to the process, not to the layout that showed it.
        if (CContainerUI* p = dynamic_cast<CContainerUI*>(s_pInstance->FindViewControl(kVideoContainer)))
            p->Remove(&CLiveDlg::Instance());
    }
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool CLiveVideoWnd::Create()
{
    m_bCreated = true;
    return true;
}

CControlUI* CLiveVideoWnd::CreateControl(LPCWSTR pstrClass)
{
    // The layout's element receives the one player host of the process instead of a new control,
    // so a rebuilt layout shows the same player.
    if (wcscmp(pstrClass, L"LiveDlg") == 0)
        return &CLiveDlg::Instance();
    return CVideoPanel::CreateControl(pstrClass);
}

CControlUI* CLiveVideoWnd::CreateView()
{
    if (!CreatePanel())
        return nullptr;
    BindControls();
    return m_pRoot;
}

// Can be called before each use: an existing view is returned as it is. The result is null when
// the panel cannot be made.
CControlUI* CLiveVideoWnd::EnsureView()
{
    if (m_pRoot)
        return m_pRoot;
    Create();
    CControlUI* pRoot = CreateView();
    HideVolumePanel();
    return pRoot;
}

void CLiveVideoWnd::OnAttaching() { EnsureView(); }

// Answers null while there is no view or no such control, which is why callers test each result.
CControlUI* CLiveVideoWnd::FindViewControl(const wchar_t* pszName) const
{
    CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot);
    return pRoot ? pRoot->FindSubControl(pszName) : nullptr;
}

void CLiveVideoWnd::BindControls()
{
    // Reached both from CreateView and from each attachment; the flag keeps the volume window and
    // the COM initialization to one each.
    if (m_bBound || !m_pRoot)
        return;
    m_bBound = true;
    // The result is kept because only a successful call may be balanced by CoUninitialize in the
    // destructor.
    m_bComInit = SUCCEEDED(::CoInitialize(nullptr));
    // The player host lives for the process: the container must not free it.
    if (CContainerUI* p = dynamic_cast<CContainerUI*>(FindViewControl(kVideoContainer)))
        p->SetAutoDestroy(false);
    m_pSpeaker = dynamic_cast<CButtonUI*>(FindViewControl(L"BtnLiveSpeaker"));
    if (m_pSpeaker)
        m_pSpeaker->SetTag(1);
    if (CControlUI* p = FindViewControl(L"BtnMultiPic"))
        p->SetVisible(false);
    m_pVolume = new (std::nothrow) CLiveVolumeDlg();
    if (m_pVolume && !m_pVolume->Create(m_hHost, L"CVolumeSlider", WS_POPUP, WS_EX_TOOLWINDOW))
    {
        // The volume window is optional: when it cannot be created the pointer goes back to null,
        // and the rest of the view works without it.
        delete m_pVolume;
        m_pVolume = nullptr;
    }
    if (m_pVolume)
        m_pVolume->SetVideoWnd(m_hHost);
    SetWndFocus();
}

void CLiveVideoWnd::OnHostChanged()
{
    // The first host is left to OnPanelAttached, and after a stop there is nothing to wait for, so
    // only a move to another host arms the timers again.
    if (m_bAttachedBefore && m_nStartState != 2)
    {
        if (m_nStartState == 0)
            ArmTimer(kVideoContainer, kStartTimer, kStartMs);
        else
            m_nStartState = 1;
        if (m_bLive && IsActive())
            ArmTimer(kVideoContainer, kRefetchTimer, kRefetchMs);
    }
    // Losing the host clears the flag, so the next one counts as a first host again.
    m_bAttachedBefore = m_hHost != nullptr;
    // The player's messages must reach the window that shows the view now.
    CLiveDlg::Instance().SetNotifyWnd(m_hHost);
    if (m_pVolume)
        m_pVolume->SetVideoWnd(m_hHost);
}

void CLiveVideoWnd::OnPanelAttached()
{
    BindControls();
    // The timers belonged to the manager the view left; the new one runs them from now on.
    if (m_nStartState == 0)
        ArmTimer(kVideoContainer, kStartTimer, kStartMs);
    // Programmes have no refetch timer, and neither does a room that is closed or stopped.
    if (m_nStartState != 2 && m_bLive && IsActive())
        ArmTimer(kVideoContainer, kRefetchTimer, kRefetchMs);
}

void CLiveVideoWnd::SetWindowModeFlag(int nLive)
{
    // Kept here and in the player host together; the loading look, the tips and the way of closing
    // depend on it.
    m_bLive = nLive != 0;
    CLiveDlg::Instance().SetLiveFlag(m_bLive);
}

// Does nothing while the control is not under the current manager. A start wanted at that moment
// is not lost: m_nStartState stays 0, and OnPanelAttached arms the timer later.
void CLiveVideoWnd::ArmTimer(const wchar_t* pszControl, UINT uId, UINT uMs)
{
    CControlUI* p = FindViewControl(pszControl);
    if (p && m_pManager && p->GetManager() == m_pManager)
        m_pManager->SetTimer(p, uId, uMs);
}

void CLiveVideoWnd::KillTimer(const wchar_t* pszControl, UINT uId)
{
    CControlUI* p = FindViewControl(pszControl);
    if (p && m_pManager && p->GetManager() == m_pManager)
        m_pManager->KillTimer(p, uId);
}

// The lock has to be entered through a cast, because the method is const and the Windows call
// changes the section.
bool CLiveVideoWnd::IsActive() const
{
    ::EnterCriticalSection(const_cast<CRITICAL_SECTION*>(&m_lock));
    const bool b = m_bActive;
    ::LeaveCriticalSection(const_cast<CRITICAL_SECTION*>(&m_lock));
    return b;
}

bool CLiveVideoWnd::IsDescriptionValid() const
{
    ::EnterCriticalSection(const_cast<CRITICAL_SECTION*>(&m_lock));
    const bool b = m_bValid;
    ::LeaveCriticalSection(const_cast<CRITICAL_SECTION*>(&m_lock));
    return b;
}

void CLiveVideoWnd::SetActive(bool bActive)
{
    ::EnterCriticalSection(&m_lock);
    m_bActive = bActive;
    ::LeaveCriticalSection(&m_lock);
}

void CLiveVideoWnd::SetDescriptionValid(bool bValid)
{
    ::EnterCriticalSection(&m_lock);
    m_bValid = bValid;
    ::LeaveCriticalSection(&m_lock);
}

// The order matters: old sources are forgotten and the room is marked active before the fetch,
// because AnalyzeJson ignores an answer for an inactive room.
void CLiveVideoWnd::OpenRoom(const CUIString& strAddr, const CUIString& strName, const CUIString& strPath)
{
    // strAddr is expected without a scheme; the path is added only when the request is built.
    m_strBaseUrl = L"http://";
    m_strBaseUrl += strAddr;
    m_strName = strName;
    m_strPath = strPath;
    m_bSwapped = false;
    m_nSourceMode = 0;
    // Every opening starts from no sources, so its first usable description restarts the loading state.
    m_state.Reset();
    SetDescriptionValid(false);
    SetActive(true);
    ShowLoading();
    StartFetch();
    // The player of the room shown before must not go on under the new room's loading look.
    CLiveDlg::Instance().TerminatePlayer();
    ArmTimer(kVideoContainer, kStartTimer, kStartMs);
    // Set even when the timer could not be armed, so that a later attachment starts the wait.
    m_nStartState = 0;
}

void CLiveVideoWnd::SetLiveRoomInfo(const CUIString& strAddr, const CUIString& strName, const CUIString& strPath)
{
    // The previous room's interval ends here and a full one begins after the opening.
    KillTimer(kVideoContainer, kRefetchTimer);
    OpenRoom(strAddr, strName, strPath);
    ArmTimer(kVideoContainer, kRefetchTimer, kRefetchMs);
    CUIString str;
    str.Format(L"[CLiveVideoWnd::SetLiveRoomInfo]:Live http:%s", static_cast<const wchar_t*>(m_strBaseUrl));
    Log(str);
}

// A programme's description is fetched once per opening.
void CLiveVideoWnd::SetVodRoomInfo(const CUIString& strAddr, const CUIString& strName, const CUIString& strPath)
{
    OpenRoom(strAddr, strName, strPath);
}

// Covers the player and locks the bar's buttons until CreatePlayerSuccess reverses it. Each
// control is looked up separately, so a layout without one of them still works.
void CLiveVideoWnd::ShowLoading()
{
    if (CControlUI* p = FindViewControl(kVideoContainer))
        p->SetVisible(false);
    CLiveDlg::Instance().SetVisible(false);
    if (CControlUI* p = FindViewControl(L"TipLayout"))
        p->SetVisible(true);
    if (CAnimCtrlUI* p = dynamic_cast<CAnimCtrlUI*>(FindViewControl(L"RefreshAnim")))
    {
        p->SetVisible(true);
        p->Play(ANIMATE_LOOP, 100);
    }
    CUIString strText;
    strText.Format(LangText(m_bLive ? L"STRING_LOADING_LIVE" : L"STRING_LOADING_PLAY"),
                   static_cast<const wchar_t*>(m_strName));
    // A programme shows its name in a line of its own; for a live room that line is emptied and
    // hidden.
    if (CControlUI* p = FindViewControl(L"LiveWndPrgName"))
        p->SetText(m_bLive ? L"" : static_cast<const wchar_t*>(m_strName));
    if (CControlUI* p = FindViewControl(L"LiveWndPrgNameContainer"))
        p->SetVisible(!m_bLive);
    for (const wchar_t* pszName : kBarButtons)
        if (CControlUI* p = FindViewControl(pszName))
            p->SetEnabled(false);
    if (CControlUI* p = FindViewControl(L"ErrorMessage"))
    {
        p->SetVisible(true);
        p->SetText(strText);
        p->SetToolTip(strText);
    }
}

CUIString CLiveVideoWnd::SsoToken() const
{
    IMtcLive* pLive = LiveModule();
    const char* psz = pLive ? pLive->GetVrsSsoToken() : nullptr;
    if (!psz)
        return CUIString();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, psz, -1, nullptr, 0);
    // Sized with the terminating zero, and at least one character, so c_str() ends properly even
    // when the conversion failed.
    std::wstring w(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, psz, -1, &w[0], n);
    return CUIString(w.c_str());
}

void CLiveVideoWnd::StartFetch()
{
    // One fetch at a time: the handle stays set until AnalyzeJson takes the answer, so a timer
    // tick in between is skipped. Without a host window there is nobody to receive the answer.
    if (m_hFetch || !m_hHost)
        return;
    TLiveFetchRequest request;
    request.hNotify = m_hHost;
    CUIString strUrl = m_strBaseUrl;
    strUrl += m_strPath;
    request.url = Utf8(strUrl);
    IMtcLive* pLive = LiveModule();
    const char* pszToken = pLive ? pLive->GetVrsSsoToken() : nullptr;
    // A std::string must not be built from a null pointer, so a missing token is sent as an empty
    // one.
    request.token = pszToken ? pszToken : "";
    m_hFetch = StartLiveFetch(request);
}

// Takes the answer of a fetch, lets m_state judge it, and acts on the verdict: restart the player,
// end the room, show an error, or leave things as they are.
void CLiveVideoWnd::AnalyzeJson(int nCode, const char* pszReply)
{
    // Released before the test for an active room, since a handle left behind would block every
    // later StartFetch.
    if (m_hFetch)
    {
        ::CloseHandle(m_hFetch);
        m_hFetch = nullptr;
    }
    // A result that arrives after the room was closed changes nothing.
    if (!IsActive())
        return;
    const std::string reply = pszReply ? pszReply : "";
    const CLiveDescriptionState::EAction action = m_state.Take(nCode, reply, m_strBaseUrl);
    // The copy under the lock is refreshed with each answer, so an unusable one also holds back
    // the start timer.
    SetDescriptionValid(m_state.IsValid());
    // The total time is handed on for descriptions of type 0 alone.
    if (m_state.IsValid() && m_state.Description().nType == 0)
        CLiveDlg::Instance().SetTotalTime(m_state.Description().nTotalTime);
    switch (action)
    {
    case CLiveDescriptionState::emRestart:
    {
        CUIString str;
        str.Format(L"CLiveVideoWnd::OnTimer 直播源发生变化 -- %d", m_state.Description().nSourceCount);
        Log(str);
        ShowLoading();
        UpdateVideoSource();
        // The running player holds the old addresses. It is ended, and the start timer creates one
        // with the new ones, up to 3 seconds later.
        CLiveDlg::Instance().TerminatePlayer();
        ArmTimer(kVideoContainer, kStartTimer, kStartMs);
        m_nStartState = 0;
        break;
    }
    case CLiveDescriptionState::emRoomOver:
        // Stopped before the notices, so that no further fetch is started for a room that is over.
        KillTimer(kVideoContainer, kRefetchTimer);
        Log(L"CLiveVideoWnd::AnalyzeJson() 404");
        LiveOver();
        break;
    case CLiveDescriptionState::emTip:
        KillTimer(kVideoContainer, kRefetchTimer);
        if (m_state.GetTipKind() == 4)
            Log(L"CLiveVideoWnd::AnalyzeJson() 当前观看直播的用户数已达上限");
        else if (nCode != 200)
            Log(L"CLiveVideoWnd::AnalyzeJson() 网络异常");
        LiveLinkErrorTip(m_state.GetTipKind());
        break;
    default:
        break;
    }
}

void CLiveVideoWnd::OnRefetchTimer()
{
    // A tick that was already under way when the room closed is ignored.
    if (IsActive() && m_bLive)
        StartFetch();
}

void CLiveVideoWnd::OnStartTimer()
{
    // The timer keeps running on this path, so the start is tried again every 3 seconds until a
    // usable address has arrived.
    if (!IsDescriptionValid() || m_state.Description().firstUrls.empty())
        return;
    StartPlayer();
    KillTimer(kVideoContainer, kStartTimer);
    m_nStartState = 1;
}

void CLiveVideoWnd::StartPlayer()
{
    CUIString strHeaders = L"User-Agent: ";
    // Widened byte by byte, which is right for plain ASCII text only.
    strHeaders += CUIString(std::wstring(kLiveUserAgent, kLiveUserAgent + strlen(kLiveUserAgent)).c_str());
    strHeaders += L"\r\nCookie: SSO_COOKIE_KEY=";
    strHeaders += SsoToken();
    CLiveDlg& host = CLiveDlg::Instance();
    host.SetHeaders(strHeaders);
    // The addresses, the source count and the mode are handed over before the process is created;
    // -1 asks for the room's default quality.
    SelectStream(-1);
    UpdateVideoSource();
    host.SetSourceCount(m_state.Description().nSourceCount);
    host.SetLiveFlag(m_bLive);
    host.CreatePlayerProcess();
}

void CLiveVideoWnd::SelectStream(int nQuality)
{
    const TLiveDescription& d = m_state.Description();
    if (d.firstUrls.empty())
        return;
    // Position 0 is the last index entry; a quality the list has no entry for takes the room's default.
    const size_t n = d.firstUrls.size();
    // With three addresses, qualities 0, 1 and 2 take the entry of that index, while -1 and 3 take
    // the last. The negative case is tested before the cast, which would make it a huge index.
    const CUIString strFirst = nQuality < 0 || n == 1 || static_cast<size_t>(nQuality) >= n
                                   ? d.firstUrls.back()
                                   : d.firstUrls[static_cast<size_t>(nQuality)];
    CLiveDlg& host = CLiveDlg::Instance();
    CUIString strMain = strFirst;
    CUIString strPip;
    const bool bTwo = d.nSourceCount == 2 && !d.secondUrls.empty();
    // With two sources the second fills the main picture and the first the small one, until
    // m_bSwapped turns them round. The chosen quality applies to the first source; the second is
    // taken from the end of its list.
    if (bTwo)
    {
        if (m_bSwapped)
            strPip = d.secondUrls.back();
        else
        {
            strMain = d.secondUrls.back();
            strPip = strFirst;
        }
    }
    host.SetMainUrl(strMain);
    host.SetPipUrl(strPip);
    // Without a running player the addresses are only stored, ready for the process that
    // StartPlayer creates.
    if (!host.IsPlaying())
        return;
    if (bTwo)
    {
        // The small picture is supplied first, then the main one is reopened with its new address.
        host.SendPipUrl();
        host.PostShowPip();
    }
    host.SendMainUrl();
    host.PostReopenMain();
}

// Answers the player's playing message and undoes ShowLoading: the tip and its animation go, and
// the picture and the buttons come back.
void CLiveVideoWnd::CreatePlayerSuccess()
{
    LogInvoke(L"CLiveVideoWnd::CreatePlayerSuccess");
    if (CControlUI* p = FindViewControl(L"TipLayout"))
        p->SetVisible(false);
    if (CAnimCtrlUI* p = dynamic_cast<CAnimCtrlUI*>(FindViewControl(L"RefreshAnim")))
    {
        p->Stop();
        p->SetVisible(false);
    }
    if (CControlUI* p = FindViewControl(L"ErrorMessage"))
        p->SetVisible(false);
    if (CControlUI* p = FindViewControl(kVideoContainer))
        p->SetVisible(true);
    CLiveDlg::Instance().SetVisible(true);
    for (const wchar_t* pszName : kBarButtons)
        if (CControlUI* p = FindViewControl(pszName))
            p->SetEnabled(true);
    // A new player starts with its sound on, so the button and the volume window forget an earlier
    // mute.
    SetSoundLook(true);
    if (m_pVolume)
        m_pVolume->SetMuted(false);
}

void CLiveVideoWnd::SetSoundLook(bool bOn)
{
    if (!m_pSpeaker)
        return;
    // The tag holds the state and the image shows it; both are changed here together so that they
    // cannot disagree.
    m_pSpeaker->SetTag(bOn ? 1 : 0);
    m_pSpeaker->SetNormalImage(bOn ? kSoundOn : kSoundOff);
}

void CLiveVideoWnd::CloseRoomAndRefresh(const CUIString& strText)
{
    // Remembered before closing, so the list refreshed afterwards is of the same kind as the room
    // that was closed.
    const bool bLive = m_bLive;
    if (bLive)
        CLiveState::StopLive();
    else
        CVodPlayState::StopVod();
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(strText, LangText(L"STRING_SYS_MSG"), 2, 3000);
    if (bLive)
        CLiveListLogic::Instance().RefreshLiveRooms();
    else
        CLiveListLogic::Instance().RefreshVodRooms();
}

void CLiveVideoWnd::LiveLinkErrorTip(int nKind)
{
    LogInvoke(L"CLiveVideoWnd::LiveLinkErrorTip");
    static const wchar_t* const kTexts[] = {L"STRING_LIVE_NET_ERROR_TIP", L"STRING_LIVE_LINK_REDIRECT_ERROR_TIP",
                                            L"STRING_LIVE_LINK_CLIENT_REQUEST_ERROR_TIP",
                                            L"STRING_LIVE_LINK_SERVER_ERROR_TIP"};
    // Kinds 0 to 3 pick a text from the table; 4 and everything outside it read the text for too
    // many viewers, in its live or programme form.
    const wchar_t* pszKey = nKind >= 0 && nKind < 4 ? kTexts[nKind]
                            : m_bLive             ? L"STRING_LIVE_PERSONOVER_ERROR_TIP"
                                                  : L"STRING_PLAY_PERSONOVER_ERROR_TIP";
    CloseRoomAndRefresh(LangText(pszKey));
}

void CLiveVideoWnd::LiveOver()
{
    LogInvoke(L"CLiveVideoWnd::LiveOver");
    CUIString str;
    // The text is complete before the room is closed, so it does not depend on what closing does
    // to the name.
    str.Format(LangText(m_bLive ? L"STRING_LIVE_OVER" : L"STRING_PLAY_OVER"), static_cast<const wchar_t*>(m_strName));
    CloseRoomAndRefresh(str);
}

void CLiveVideoWnd::StopStream()
{
    // First of all, because a fetch answer or a player's stopped message that arrives later checks
    // this flag and then raises no error.
    SetActive(false);
    SetDescriptionValid(false);
    // Keeps a later change of host from arming the timers again.
    m_nStartState = 2;
    KillTimer(kVideoContainer, kRefetchTimer);
    KillTimer(kVideoContainer, kStartTimer);
    CLiveDlg::Instance().TerminatePlayer();
}

// The view's half of closing a room, reached through the hook. Called on its own it would leave
// CLiveState holding the room as open, so other code uses CLiveState::StopLive.
void CLiveVideoWnd::StopLive()
{
    SendToMain(WM_LIVE_NOTICE, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(m_strName)));
    SendToMain(WM_LIVE_WATCHING_FLAG, 0, 0);
    SendToMain(WM_SWITCH_CENTRAL_VIEW, 0, 0);
    StopStream();
}

// The programme's counterpart of StopLive, with the same order: the main window leaves the view
// before the player is ended.
void CLiveVideoWnd::StopVod()
{
    SendToMain(WM_VOD_NOTICE, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(m_strName)));
    SendToMain(WM_VOD_PLAYING_FLAG, 0, 0);
    SendToMain(WM_SWITCH_CENTRAL_VIEW, 0, 0);
    StopStream();
}

void CLiveVideoWnd::ToggleFullScreen() { CLiveDlg::Instance().PostFullScreen(); }

bool CLiveVideoWnd::IsFullScreen() const { return CLiveDlg::Instance().IsPlayerFullScreen(); }

void CLiveVideoWnd::HideVolumePanel()
{
    if (m_pVolume && ::IsWindow(m_pVolume->GetHWND()))
        ::ShowWindow(m_pVolume->GetHWND(), SW_HIDE);
}

void CLiveVideoWnd::SetWndFocus()
{
    LogInvoke(L"CLiveVideoWnd::SetWndFocus");
    // A hidden host must not pull the keyboard away from the window in use.
    if (m_hHost && ::IsWindowVisible(m_hHost))
        ::SetFocus(m_hHost);
}

void CLiveVideoWnd::OnQuit()
{
    CQuitConfOrLiveTipDlg dlg;
    // Type 3 asks about leaving a live room, type 4 about leaving a programme.
    dlg.SetTipType(m_bLive ? 3 : 4);
    if (!dlg.Create(m_hHost, L"CQuitConfDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW))
        return;
    dlg.CenterWindow();
    CConfLogic::SetActivePopup(dlg.GetHWND());
    const UINT nRet = dlg.ShowModal();
    // Cleared only when the entry is still this dialog or a window that no longer exists; a popup
    // registered in the meantime stays.
    if (CConfLogic::GetActivePopup() == dlg.GetHWND() || !::IsWindow(CConfLogic::GetActivePopup()))
        CConfLogic::SetActivePopup(nullptr);
    // Only the answer 1 closes the room; cancelling or closing the dialog changes nothing.
    if (nRet != 1)
        return;
    if (m_bLive)
        CLiveState::StopLive();
    else
        CVodPlayState::StopVod();
}

// Returns true for what the view has dealt with; false leaves the event to the caller.
bool CLiveVideoWnd::Notify(TNotifyUI& msg)
{
    if (!msg.pSender)
        return false;
    const CStdString strName = msg.pSender->GetName();
    if (msg.sType == L"timer")
    {
        // Both the number and the control are compared, since timer numbers are only distinct
        // together with their control.
        if (msg.wParam == kRefetchTimer && strName == kVideoContainer)
            OnRefetchTimer();
        else if (msg.wParam == kStartTimer && strName == kVideoContainer)
            OnStartTimer();
        else if (msg.wParam == kVolumeTimer && strName == kBtnContainer)
            OnVolumeTimer();
        else
            return false;
        return true;
    }
    if (msg.sType == L"click" && strName == L"BtnQuit")
    {
        OnQuit();
        return true;
    }
    // The two menus open on hover as well as on press, the volume panel on hover alone, and the
    // speaker and picture buttons act on press alone.
    if (msg.sType == L"buttondown" || msg.sType == L"mouseenter")
    {
        if (strName == L"BtnVideoFormat")
            ShowFormatMenu();
        else if (strName == L"BtnVideoSource")
            ShowSourceMenu();
        else if (msg.sType == L"mouseenter" && strName == L"BtnLiveVolume")
            OnVolumeEnter();
        else if (msg.sType == L"buttondown" && strName == L"BtnLiveSpeaker")
            OnSpeaker();
        else if (msg.sType == L"buttondown" && strName == L"BtnMultiPic")
            OnMultiPic();
        else
            return false;
        return true;
    }
    if (msg.sType == L"mouseleave" && strName == L"BtnLiveVolume")
    {
        OnVolumeLeave();
        return true;
    }
    if (msg.sType == L"itemclick")
    {
        static const wchar_t* const kItems[] = {L"VIDEO_FLUENCY", L"VIDEO_SD", L"VIDEO_HD", L"VIDEO_FHD"};
        // The position in the table is the quality number passed on: the first item gives 0 and
        // the last gives 3.
        for (int k = 0; k < 4; ++k)
            if (strName == kItems[k])
            {
                OnFormatItem(k);
                return true;
            }
        if (strName == L"VideoSource1")
            OnSourceOneItem();
        else if (strName == L"VideoSource2")
            OnSourceTwoItem();
        else
            return false;
        return true;
    }
    return false;
}

LRESULT CLiveVideoWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    const TLiveDescription& d = m_state.Description();
    switch (uMsg)
    {
    case WM_LIVE_FETCH_RESULT:
        // wParam carries the reply code and lParam the reply's text, which may be null.
        AnalyzeJson(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
        break;
    case WM_LIVE_PLAYER_PLAYING:
        CreatePlayerSuccess();
        break;
    case WM_LIVE_PLAYER_STOPPED:
        KillTimer(kVideoContainer, kRefetchTimer);
        // A player ended by StopStream finds the room inactive and raises no tip; one that stops
        // by itself is reported as a network error.
        if (IsActive())
            LiveLinkErrorTip(0);
        break;
    case WM_LIVE_PIP_CLOSED:
        // lParam 1 selects source mode 2 and another value mode 3; with a single source there is
        // no second picture to close.
        if (d.nSourceCount == 2)
            m_nSourceMode = lParam == 1 ? 2 : 3;
        break;
    case WM_LIVE_PANES_SWAPPED:
        // Remembered so that the next change of quality keeps the two pictures where the user put
        // them.
        if (d.nSourceCount == 2)
            m_bSwapped = lParam == 1;
        break;
    case WM_LIVE_VOLUME_CHOSEN:
        if (m_pSpeaker)
        {
            CLiveDlg::Instance().PostVolume(static_cast<int>(wParam));
            // Choosing a volume also brings the button back from its muted look.
            SetSoundLook(true);
        }
        break;
    case WM_VOLUME_PANEL_HIDDEN:
        // The volume window held the focus; it goes back to the host only while that is on screen.
        if (m_hHost && ::IsWindowVisible(m_hHost))
            ::SetFocus(m_hHost);
        break;
    default:
        // bHandled is left as it was, so the caller can pass the message on.
        return 0;
    }
    bHandled = true;
    return 0;
}
