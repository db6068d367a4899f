// Sharing the desktop or one window as the conference's dual stream: which windows may be shared, and the
// start and stop of the stream through the video-window module.
#include "video/VideoCtrlLogic.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "IMtcConf.h"
#include "IMtcMonitor.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "conference/ConfModules.h"
#include "conference/ConfLogicText.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "video/ShareFollow.h"
#include "CorvaneString.h"
#include "IMtcContact.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfNoticeLog.h"
#include "log/AppLog.h"
#include "app/OvrawndApp.h"
#include "log/StandInLog.h"
#include "mainframe/MainLogic.h"
#include "video/ChildVideoWnd.h"

namespace {

// The chooser's list stops growing here; further windows are only counted for the log.
const size_t kMaxShareWnds = 100;

// What other programs' windows look like when they are not worth sharing, or are only under one name.
enum EmShareRule
{
    kSkipClass,          // the class is never shared
    kSkipClassPart,      // a class containing the text is never shared
    kSkipTitle,          // the title is never shared
    kSkipTitlePart,      // a title containing the text is never shared
    kOnlyClassForTitle,  // the title is shared only with the class given
    kOnlyTitleForClass,  // the class is shared only with the title given
};

// pszOther is read by the two kOnly rules alone and is null in the others.
struct TShareRule
{
    EmShareRule eRule;
    const wchar_t* pszText;
    const wchar_t* pszOther;
};

// Read from top to bottom by IsShareableTitleClass. A kOnly rule whose first text matches settles
// the answer at once, so the rules after it are not consulted for that window.
const TShareRule kShareRules[] = {
    {kOnlyClassForTitle, L"TestDirector 8.0", L"TMainForm"},
    {kSkipClass, L"QQMusic_Daemon_Wnd", nullptr},
    {kOnlyTitleForClass, L"TXGuiFoundation", L"QQ音乐"},
    {kSkipTitlePart, L"百度音乐", nullptr},
    {kSkipClass, L"Progman", nullptr},
    {kSkipClass, L"tooltips_class32", nullptr},
    {kSkipClass, L"Sticky_Notes_Top_Window", nullptr},
    {kSkipClass, L"Sticky_Notes_Note_Window", nullptr},
    {kSkipClass, L"Button", nullptr},
    {kSkipTitle, L"开始", nullptr},
    {kSkipClassPart, L"MS-SDI", nullptr},
};

bool Same(const wchar_t* a, const wchar_t* b) { return wcscmp(a, b) == 0; }
bool Holds(const wchar_t* a, const wchar_t* b) { return wcsstr(a, b) != nullptr; }

int WidthOf(const RECT& rc) { return rc.right - rc.left; }
int HeightOf(const RECT& rc) { return rc.bottom - rc.top; }

// Passed through EnumWindows as its LPARAM. The list belongs to the caller, which must keep it
// alive until the enumeration returns.
struct TEnumState
{
    std::vector<TShareWnd>* pList;
    int nSkipped;
};

// Fills the title and class of t on the way, so these may be set even when the answer is false.
// The tests that need only the window's styles come before those that read its texts.
bool IsShareableWindow(HWND hWnd, TShareWnd& t)
{
    if (!::IsWindowVisible(hWnd))
        return false;
    if (::GetWindowLongPtrW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
        return false;
    // Emptied before the two reads, so that a title that cannot be read counts as none and the
    // window is turned away.
    t.szTitle[0] = t.szClass[0] = 0;
    ::GetWindowTextW(hWnd, t.szTitle, 1025);
    ::GetClassNameW(hWnd, t.szClass, 260);
    if (!t.szTitle[0])
        return false;
    // Written for each visible, titled window that is not a tool window, including those the tests
    // below still refuse.
    TarskPrintf(TRUE, FALSE, "%s", CVideoCtrlLogic::ShareWndConsoleLine(t.szTitle, t.szClass, hWnd).c_str());
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    // A window of one pixel is a helper with nothing to show, whatever its title says.
    if (WidthOf(rc) == 1 && HeightOf(rc) == 1)
        return false;
    if (!CVideoCtrlLogic::IsShareableTitleClass(t.szTitle, t.szClass))
        return false;
    if (HWND hOwner = ::GetWindow(hWnd, GW_OWNER))
    {
        // An owned window stands for its program only when the owner is a hidden or token window.
        RECT rcOwner = {};
        ::GetWindowRect(hOwner, &rcOwner);
        // A dialog of a visible main window of normal size is left out, while one whose owner
        // measures 0 by 0 is kept.
        return WidthOf(rcOwner) <= 1 || HeightOf(rcOwner) <= 1 || !::IsWindowVisible(hOwner);
    }
    return WidthOf(rc) > 0 && HeightOf(rc) > 0;
}

// Returns TRUE on every path, because FALSE would end the enumeration and lose the windows that
// follow.
BOOL CALLBACK CollectShareWnd(HWND hWnd, LPARAM lParam)
{
    TEnumState* p = reinterpret_cast<TEnumState*>(lParam);
    TShareWnd t = {};
    t.hWnd = hWnd;
    if (!IsShareableWindow(hWnd, t))
        return TRUE;
    // With the list full the enumeration still runs on, only to count what is left out.
    if (p->pList->size() >= kMaxShareWnds)
    {
        ++p->nSkipped;
        return TRUE;
    }
    // The class icon is tried first because it needs no message to the other program; the window
    // itself is asked only when its class has none.
    t.hIcon = reinterpret_cast<HICON>(::GetClassLongPtrW(hWnd, GCLP_HICON));
    if (!t.hIcon)
    {
        DWORD_PTR dwIcon = 0;
        // A hung program must not hang the chooser.
        if (::SendMessageTimeoutW(hWnd, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 200, &dwIcon))
            t.hIcon = reinterpret_cast<HICON>(dwIcon);
    }
    p->pList->push_back(t);
    return TRUE;
}

}  // namespace

// The handle with %p: a pointer-sized value, whole in both flavours.
std::string CVideoCtrlLogic::ShareWndConsoleLine(const wchar_t* pszTitle, const wchar_t* pszClass, HWND hWnd)
{
    // The length includes the terminating zero because the source length is given as -1. The
    // string is therefore sized n - 1, and the zero written by the second call falls on the
    // string's own terminator.
    auto utf8 = [](const wchar_t* psz) {
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
        std::string s(n > 0 ? n - 1 : 0, '\0');
        if (n > 1)
            ::WideCharToMultiByte(CP_UTF8, 0, psz, -1, &s[0], n, nullptr, nullptr);
        return s;
    };
    // Larger than the limit on purpose: snprintf may cut an overlong line at the buffer's end, and
    // what is left is still longer than kConsoleLineBytes, so the test below notices it.
    char sz[kConsoleLineBytes + 64];
    snprintf(sz, sizeof(sz), "[EnumWindowsProc] capture : %s, class : %s, hwnd : %p\n", utf8(pszTitle).c_str(),
             utf8(pszClass).c_str(), static_cast<void*>(hWnd));
    std::string line = sz;
    if (line.size() > kConsoleLineBytes)
    {
        // Cut at a character's start, not inside a UTF-8 sequence.
        size_t n = kConsoleLineBytes - 1;
        while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80)
            --n;
        line.resize(n);
        // The cut took the newline with it. At most kConsoleLineBytes - 1 bytes are left before
        // this, so the line ends within the limit.
        line += '\n';
    }
    return line;
}

IMtcMonitor* CVideoCtrlLogic::s_pTestMonitor = nullptr;

// A monitor set for a test takes the place of the module's own; the result can be null, and
// callers check for it.
IMtcMonitor* CVideoCtrlLogic::Monitor() { return s_pTestMonitor ? s_pTestMonitor : GetMonitorPtr(); }

// The first rule that decides ends the search, and a window no rule speaks of may be shared. The
// comparisons respect case, and a null title or class is refused.
bool CVideoCtrlLogic::IsShareableTitleClass(const wchar_t* pszTitle, const wchar_t* pszClass)
{
    if (!pszTitle || !pszClass)
        return false;
    for (const TShareRule& r : kShareRules)
    {
        switch (r.eRule)
        {
        case kSkipClass:
            if (Same(pszClass, r.pszText))
                return false;
            break;
        case kSkipClassPart:
            if (Holds(pszClass, r.pszText))
                return false;
            break;
        case kSkipTitle:
            if (Same(pszTitle, r.pszText))
                return false;
            break;
        case kSkipTitlePart:
            if (Holds(pszTitle, r.pszText))
                return false;
            break;
        case kOnlyClassForTitle:
            // A matching title returns here either way: with the class named in the rule it is
            // shared, with another class it is refused.
            if (Same(pszTitle, r.pszText))
                return Same(pszClass, r.pszOther);
            break;
        case kOnlyTitleForClass:
            // The mirror of the rule above: the class matches first, then the title alone decides.
            if (Same(pszClass, r.pszText))
                return Same(pszTitle, r.pszOther);
            break;
        }
    }
    return true;
}

std::vector<TShareWnd> CVideoCtrlLogic::GetShareWndList() const
{
    std::vector<TShareWnd> vt;
    // The pointer to this local list is good for the whole enumeration, because EnumWindows
    // returns only after its last callback.
    TEnumState state = {&vt, 0};
    ::EnumWindows(CollectShareWnd, reinterpret_cast<LPARAM>(&state));
    if (state.nSkipped)
        ConfLogF(L"[CVideoCtrlLogic::GetShareWndList] more than %d windows, %d left out", static_cast<int>(kMaxShareWnds),
                 state.nSkipped);
    return vt;
}

// Compares the whole text without regard to case, so a bare file name is expected; one with its
// path would not match.
bool CVideoCtrlLogic::IsPresentationImage(const std::wstring& strImage)
{
    for (const wchar_t* psz : {L"POWERPNT.EXE", L"WPP.EXE", L"wmplayer.exe"})
        if (_wcsicmp(strImage.c_str(), psz) == 0)
            return true;
    return false;
}

void CVideoCtrlLogic::SetShareWnd(HWND hWnd)
{
    // A slide show opens a window of its own; the share follows it there (timer of the view).
    m_hPresentation = nullptr;
    // The previous window's process is forgotten first, so a window that is no presentation, the
    // desktop or a null handle leaves nothing to follow.
    m_dwSharedPid = 0;
    m_strSharedImage.clear();
    if (hWnd && hWnd != ::GetDesktopWindow())
    {
        DWORD dwPid = 0;
        ::GetWindowThreadProcessId(hWnd, &dwPid);
        // A process id of 0 means the window is already gone; the empty name then matches no
        // presentation program.
        const std::wstring strImage = dwPid ? ProcessImageName(dwPid) : std::wstring();
        if (IsPresentationImage(strImage))
        {
            m_dwSharedPid = dwPid;
            m_strSharedImage = strImage;
        }
    }
    IMtcMonitor* pMonitor = Monitor();
    if (!pMonitor)
        return;
    ConfLogF(L"[CVideoCtrlLogic::SetShareWnd] hWnd : %p", static_cast<void*>(hWnd));
    pMonitor->SetDualHwnd(hWnd);
    // Setting the handle chooses the source for the next start; a stream that is already being
    // sent must also be switched over.
    if (pMonitor->IsSendDual())
        pMonitor->SwitchDualHwnd(hWnd);
}

// One of three grounds is enough: the conference's dual mode is not 0, this terminal is the
// speaker, or IsInMConf answers no. Missing conference information only takes away the first
// ground.
bool CVideoCtrlLogic::MayShare(IMtcConf* pConf)
{
    if (!pConf)
        return false;
    const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
    return (pInfo && pInfo->dwDualMode != 0) || pConf->IsSpeaker() || !pConf->IsInMConf();
}

// Ends in the toggle, so a call while the own stream is being sent stops it. In full screen, or
// without a conference or a monitor, nothing happens.
void CVideoCtrlLogic::StartDualStream()
{
    IMtcConf* pConf = ConfLogicConf();
    if (m_bFullScreen || !pConf || !Monitor())
        return;
    if (!MayShare(pConf))
    {
        // Without a main window the tip is still shown, with a null parent.
        HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
        CConfLogic::Instance()->ShowTipMsg(LangText(L"STRING_ONLY_SPEAKER_CAN_DUAL"), hMain);
        return;
    }
    ToggleDualStream();
}

void CVideoCtrlLogic::ToggleDualStream()
{
    IMtcMonitor* pMonitor = Monitor();
    if (!pMonitor)
        return;
    UiLog("[CVideoCtrlLogic::DualStreamCtrl]\n");
    // The direction comes from the monitor's present state, not from a flag kept here, so it also
    // holds when the stream was stopped elsewhere.
    if (pMonitor->IsSendDual())
    {
        UiLog("[CVideoCtrlLogic::DualStreamCtrl] StopDualVideo\n ");
        pMonitor->SendPcAssStream(0);
        return;
    }
    // With no window chosen the desktop is the source, so the stream does not start without one.
    if (!pMonitor->GetDualHwnd())
        pMonitor->SetDualHwnd(::GetDesktopWindow());
    if (pMonitor->IsDeskDual())
        ConfLogF(L"[CVideoCtrlLogic::DualStreamCtrl]共享的程序窗口为：桌面");
    else if (HWND hShared = pMonitor->GetDualHwnd())
    {
        // A minimized window has no picture to capture, so it is restored and brought to the front
        // before the stream starts.
        if (::IsIconic(hShared))
            ::ShowWindow(hShared, SW_RESTORE);
        ::SetForegroundWindow(hShared);
    }
    // Sent last, when the source is set and its window is on screen.
    pMonitor->SendPcAssStream(1);
}

// ---- the middleware's dual-stream notices ----

void CVideoCtrlLogic::RecvDualIndMsg(WPARAM wParam, LPARAM)
{
    NoteStandInCall("CVideoCtrlLogic::RecvDualIndMsg");
    WriteConfLog(L"CVideoCtrlLogic::RecvDualIndMsg");
    // A zero wParam reports the end of the received stream, so the remembered sender is dropped
    // and the next notice from the same terminal counts as new.
    if (!wParam)
    {
        ClearDualSender();
        if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
            pCtrl->SetDualSender(CUIString());
    }
    // In this message wParam 0 stands for the received stream and 1 for the own one; lParam tells
    // whether it runs.
    SendToVideo(WM_CONF_DUAL_NTF, 0, wParam ? 1 : 0);
}

void CVideoCtrlLogic::DualVideoStartMsg(WPARAM, LPARAM)
{
    NoteStandInCall("CVideoCtrlLogic::DualVideoStartMsg");
    WriteConfLog(L"CVideoCtrlLogic::DualVideoStartMsg");
    IMtcContact* pContact = ConfLogicContact();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    // While the own stream runs this terminal is named as the sender, by its number, or by an
    // empty text when its details are not available.
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetDualSender(pSelf ? CopyUtf8ToCStringT(ConfUtf8Field(pSelf->achE164, sizeof(pSelf->achE164)).c_str()) : CUIString());
    SendToVideo(WM_CONF_DUAL_NTF, 1, 1);
    IMtcMonitor* pMonitor = Monitor();
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    // The main window is hidden so that it does not cover what is shared, unless it is itself the
    // shared window.
    if (pMonitor && ::IsWindow(hMain) && pMonitor->GetDualHwnd() != hMain)
    {
        // The earlier value is kept: a second start notice finds the window already hidden and
        // would otherwise erase the reason to show it again.
        m_bMainHiddenByShare = m_bMainHiddenByShare || ::IsWindowVisible(hMain);
        ::ShowWindow(hMain, SW_HIDE);
    }
}

void CVideoCtrlLogic::DualVideoStopMsg(WPARAM, LPARAM)
{
    NoteStandInCall("CVideoCtrlLogic::DualVideoStopMsg");
    WriteConfLog(L"CVideoCtrlLogic::DualVideoStopMsg");
    // Also when the conference ended with the share: the user would find the main window only from the tray.
    if (m_bMainHiddenByShare)
    {
        // Cleared before showing, so a repeated stop notice does not bring back a window the user
        // has closed since.
        m_bMainHiddenByShare = false;
        HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
        if (::IsWindow(hMain) && !::IsWindowVisible(hMain))
            ::ShowWindow(hMain, SW_SHOW);
    }
    IMtcMonitor* pMonitor = Monitor();
    // Another terminal's stream may still be coming in; its sender is then kept.
    if (!pMonitor || !pMonitor->IsRecvDual())
        ClearDualSender();
    IMtcConf* pConf = ConfLogicConf();
    // What follows concerns a running conference; the main window and the sender have been dealt
    // with by now.
    if (!pConf || !pConf->IsInConf())
        return;
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetDualSender(CUIString());
    if (pMonitor)
        pMonitor->StopVideoEnc();
    // A failure is only logged, and the video window still learns that the stream has stopped.
    if (!RestoreDisplayRes())
        ConfLogF(L"[CVideoCtrlLogic::DualVideoStopMsg] 分辨率恢复失败.");
    SendToVideo(WM_CONF_DUAL_NTF, 1, 0);
}

// wParam points to the sender's McuId and TerId, two 32-bit words and nothing more; lParam is set when
// that terminal took the own sharing over.
void CVideoCtrlLogic::DualVideoSendMsg(WPARAM wParam, LPARAM lParam)
{
    NoteStandInCall("CVideoCtrlLogic::DualVideoSendMsg");
    UiLog("[CVideoCtrlLogic::DualVideoSendMsg]\n");
    if (!wParam)
    {
        UiLog("[CVideoCtrlLogic::DualVideoSendMsg] no sender given\n");
        return;
    }
    // Copied byte by byte into local words, so the sender's memory needs no particular alignment
    // and is not used after this.
    uint32_t adwLabel[2] = {};
    memcpy(adwLabel, reinterpret_cast<const void*>(wParam), sizeof(adwLabel));
    // The notice can repeat for the same terminal; only a change of sender goes on to write a new
    // line.
    if (adwLabel[0] == m_tDualSender.m_dwMcuId && adwLabel[1] == m_tDualSender.m_dwTerId)
        return;
    TConfMtInfo tMt;
    tMt.m_dwMcuId = adwLabel[0];
    tMt.m_dwTerId = adwLabel[1];
    // The label is kept before the lookup, so a terminal whose details cannot be read is still
    // remembered as the sender.
    m_tDualSender = tMt;
    IMtcConf* pConf = ConfLogicConf();
    // The answer is taken only when it is still about the terminal that was asked for.
    if (!pConf || !pConf->FillMtInfo(tMt) || !tMt.IsSame(m_tDualSender))
        return;
    m_tDualSender = tMt;
    if (pConf->IsAudioCall())
        return;
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    // Copies, because the stored alias is rewritten below while its old text is an argument of the
    // same Format.
    const CUIString strAlias = m_tDualSender.m_strAlias;
    const CUIString strE164 = m_tDualSender.m_strE164Name;
    CUIString strNotice;
    if (!strAlias.IsEmpty() && !strE164.IsEmpty())
    {
        strNotice.Format(LangText(L"STRING_RECV_SOMEONE_DUAL"), static_cast<const wchar_t*>(strAlias),
                         static_cast<const wchar_t*>(strE164));
        // From here on the stored alias holds the name together with the number, while the control
        // logic is given the number alone.
        m_tDualSender.m_strAlias.Format(LangText(L"STRING_CALL_NUM"), static_cast<const wchar_t*>(strAlias),
                                        static_cast<const wchar_t*>(strE164));
        if (pCtrl)
            pCtrl->SetDualSender(strE164);
    }
    else if (!strAlias.IsEmpty())
    {
        strNotice.Format(LangText(L"STRING_RECV_ALIAS_DUAL"), static_cast<const wchar_t*>(strAlias));
        if (pCtrl)
            pCtrl->SetDualSender(strAlias);
    }
    else if (!strE164.IsEmpty())
    {
        strNotice.Format(LangText(L"STRING_RECV_CALL_NUM_DUAL"), static_cast<const wchar_t*>(strE164));
        // Without a name the number takes the alias's place, so readers of the alias still find a
        // text.
        m_tDualSender.m_strAlias = strE164;
        if (pCtrl)
            pCtrl->SetDualSender(strE164);
    }
    // The own share was taken over: the user is told first that it stopped, then, below, who is
    // sending now.
    if (lParam)
    {
        const CUIString strStop = LangText(L"STRING_YOUR_DUAL_STOP");
        if (g_pMainLogic)
            g_pMainLogic->ShowPopNotify(strStop, LangText(L"STRING_SYS_MSG"), 2, 3000);
        CConfNoticeLog::Instance().AddNotice(strStop, true);
    }
    // Empty when the terminal has neither alias nor number; no blank line is then added.
    if (!strNotice.IsEmpty())
        CConfNoticeLog::Instance().AddNotice(strNotice, true);
}
