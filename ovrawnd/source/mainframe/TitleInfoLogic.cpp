/*
 * Holds the user's own presence state and account record and keeps the panel, the tray and the
 * contact module in step with them. ChangeSelfState asks the module for a new state, while
 * SetSelfStateDisplay updates what is shown. The states saved before a conference and before a
 * dropped connection are what the later calls restore. The main window is reached through
 * g_pMainLogic, so window updates are skipped while that is null.
 */
#include "mainframe/TitleInfoLogic.h"

#include <string.h>

#include <new>

#include "CorvaneString.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "mainframe/MainFrameMsg.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/TrayIcon.h"
#include "setting/IniFile.h"
#include "system/AppPaths.h"

namespace {
const WORD kIconOffline = 676;
const WORD kIconAway = 590;
const WORD kIconOnline = 572;
const WORD kIconBusy = 588;
const WORD kIconConf = 589;
// The older platform's logins keep their presence through conferences.
const int kPlatformV4 = 1;

// Only states in this range are restored after a conference or remembered at a drop. The test
// relies on the numeric order of the constants.
bool IsRequestable(int nState) { return nState >= SELF_STATE_AWAY && nState <= SELF_STATE_BUSY; }

// Copies a fixed field into another, cut to the smaller and always ended.
template <size_t N, size_t M>
void CopyField(char (&dst)[N], const char (&src)[M])
{
    // Leaves room for the ending zero. From 64 bytes into 32 at most 31 are copied and dst[31] is
    // the end; from 16 into 32 up to 16 are copied and dst[16] is the end.
    const size_t n = strnlen(src, M < N ? M : N - 1);
    memcpy(dst, src, n);
    dst[n] = 0;
}
}  // namespace

CTitleInfoLogic* CTitleInfoLogic::s_pInstance = nullptr;

CTitleInfoLogic& CTitleInfoLogic::Instance()
{
    if (!s_pInstance)
        s_pInstance = new CTitleInfoLogic();
    return *s_pInstance;
}

// Clearing the pointer lets a later Instance call build a fresh object instead of returning a
// deleted one.
void CTitleInfoLogic::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CTitleInfoLogic::CTitleInfoLogic()
    : m_bManualAway(false),
      m_tSelf(),
      m_nState(SELF_STATE_ONLINE),
      m_nStateBeforeConf(SELF_STATE_ONLINE),
      m_nStateBeforeDrop(SELF_STATE_ONLINE)
{
}

// Values without a case of their own get the online icon, matching SetSelfStateDisplay, which
// shows unknown states as online.
WORD CTitleInfoLogic::IconOfState(int nState)
{
    switch (nState)
    {
    case SELF_STATE_OFFLINE:
        return kIconOffline;
    case SELF_STATE_AWAY:
        return kIconAway;
    case SELF_STATE_BUSY:
        return kIconBusy;
    case SELF_STATE_CONF:
        return kIconConf;
    default:
        return kIconOnline;
    }
}

void CTitleInfoLogic::SendUpdateSelfInfo()
{
    if (g_pMainLogic && IsWindow(g_pMainLogic->GetMainWnd()))
        SendMessageW(g_pMainLogic->GetMainWnd(), WM_UPDATE_SELF_INFO, 0, 0);
}

// Does nothing without an IM connection. The state is stored before the module is asked and the
// module's result is not examined. Panel and tray are not touched here.
void CTitleInfoLogic::ChangeSelfState(int nState)
{
    IMtcSeam& seam = GetMtcSeam();
    if (!seam.IsImConnected())
        return;
    if (nState < SELF_STATE_AWAY || nState > SELF_STATE_CONF)
    {
        UiLogW(L" [CTitleInfoLogic::ChangeSelfState] 要改变的状态不是合法的状态！要改变的状态: %d", nState);
        return;
    }
    m_nState = nState;
    seam.ModifySelfState(nState);
    UiLogW(L" [CTitleInfoLogic::ChangeSelfState] 要改变的状态: %d ", nState);
}

// Only an online user is set to away, so busy and conference states survive idleness.
void CTitleInfoLogic::OnUserIdle()
{
    if (m_nState == SELF_STATE_ONLINE)
        ChangeSelfState(SELF_STATE_AWAY);
}

// An away state chosen by hand is kept when input resumes.
void CTitleInfoLogic::OnUserActive()
{
    if (m_nState == SELF_STATE_AWAY && !m_bManualAway)
        ChangeSelfState(SELF_STATE_ONLINE);
}

void CTitleInfoLogic::SetSelfStateDisplay(int nState)
{
    const bool bKnown = nState >= SELF_STATE_OFFLINE && nState <= SELF_STATE_CONF;
    // An unknown value is shown as online, but the manual-away flag below is cleared only when
    // online was really passed in.
    m_nState = bKnown ? nState : SELF_STATE_ONLINE;
    if (nState == SELF_STATE_ONLINE)
        m_bManualAway = false;
    const WORD wIcon = IconOfState(m_nState);
    // Sent, so that the panel shows the state before the tray does.
    SendUpdateSelfInfo();
    // While the login animates the tray, its next frame replaces the icon within
    // 200 ms and the shell's update costs some 20 ms of the login: the login's
    // end sets the tray's icon.
    if (!CTrayIcon::Instance().IsFlashing())
        CTrayIcon::Instance().SetIcon(wIcon);
    // The main logic gets the new icon even while the tray is flashing and its own update was
    // skipped.
    if (g_pMainLogic)
        g_pMainLogic->SetTrayIconId(wIcon);
}

void CTitleInfoLogic::OnConfStateChanged(bool bEntering)
{
    IMtcSeam& seam = GetMtcSeam();
    if (seam.GetPreLoginPlatformType() == kPlatformV4)
        return;
    if (bEntering)
    {
        // Saved first, because ChangeSelfState and SetSelfStateDisplay both overwrite m_nState.
        m_nStateBeforeConf = m_nState;
        if (seam.IsImConnected())
            ChangeSelfState(SELF_STATE_CONF);
        else
            SetSelfStateDisplay(SELF_STATE_CONF);
        return;
    }
    // A saved busy state comes back as busy, while one that cannot be requested, such as offline,
    // becomes online.
    if (seam.IsImConnected())
        ChangeSelfState(IsRequestable(m_nStateBeforeConf) ? m_nStateBeforeConf : SELF_STATE_ONLINE);
    else
        SetSelfStateDisplay(SELF_STATE_OFFLINE);
}

void CTitleInfoLogic::SelfOffline()
{
    // During a conference the shown state is kept although the connection dropped.
    if (m_nState == SELF_STATE_CONF)
        return;
    if (IsRequestable(m_nState))
    {
        // Must happen before the display call below sets the state to offline, or the state to
        // return to would be lost.
        m_nStateBeforeDrop = m_nState;
        UI_ERROR_REPORT(L"[CTitleInfoLogic::SelfOffline] 2:掉线前状态是:%d", m_nState);
    }
    else
    {
        UI_ERROR_REPORT(L"[CTitleInfoLogic::SelfOffline] 3:掉线前状态非法，是:%d", m_nState);
    }
    SetSelfStateDisplay(SELF_STATE_OFFLINE);
}

void CTitleInfoLogic::ChangeStateAfterRelogin()
{
    IMtcSeam& seam = GetMtcSeam();
    if (seam.IsInConf())
    {
        UI_ERROR_REPORT(L"[CTitleInfoLogic::ChangeStateAfterRelogin] 重连后是会议中状态");
        // Leaving the conference later then restores the state from before the drop.
        m_nStateBeforeConf = m_nStateBeforeDrop;
        seam.ModifySelfState(SELF_STATE_CONF);
        return;
    }
    UI_ERROR_REPORT(L"[CTitleInfoLogic::ChangeStateAfterRelogin] 重连前状态是:%d", m_nStateBeforeDrop);
    // Goes straight to the seam, so m_nState is not changed by this call.
    seam.ModifySelfState(m_nStateBeforeDrop);
}

// Sends nothing when the text is unchanged or the connection is down. The own record's other
// fields travel along, and the mask marks the brief as the field to update. m_strBrief itself
// changes only in SetSelfAccountInfo.
void CTitleInfoLogic::ModifySelfBrief(const CUIString& strBrief)
{
    IMtcSeam& seam = GetMtcSeam();
    if (strBrief == m_strBrief || !seam.IsPivraConnected())
        return;
    TAccountUpdateReq tReq = {};
    const TAccountInfo& tOwn = m_tSelf.tAccount;
    CopyField(tReq.achKey, tOwn.achJid);
    CopyField(tReq.achTelephone, tOwn.achMobileNum);
    CopyField(tReq.achExtNum, tOwn.achExtNum);
    CopyField(tReq.achSeat, tOwn.achSeat);
    // The conversion cuts at a character boundary, never inside a UTF-8 sequence.
    CopyCStringTToUtf8(strBrief, tReq.achBrief, static_cast<int>(sizeof(tReq.achBrief)));
    tReq.dwMask = ZQVMT_ACCOUNT_UPDATE_BRIEF;
    seam.UpdateAccountInfo(&tReq);
}

// Replaces the whole own record, so nothing of an earlier account remains. The panel is told only
// after record and brief are both set.
void CTitleInfoLogic::SetSelfAccountInfo(const TAccountInfo& tAccount)
{
    m_tSelf = tagTImMemberInfo_Api();
    CopyField(m_tSelf.achJid, tAccount.achJid);
    m_tSelf.dwContactType = 1;
    m_tSelf.tAccount = tAccount;
    // Bounded by the array size, since the conversion needs an ended string and the field may lack
    // the zero.
    const std::string brief(tAccount.achBrief, strnlen(tAccount.achBrief, sizeof(tAccount.achBrief)));
    m_strBrief = CopyUtf8ToCStringT(brief.c_str());
    SendUpdateSelfInfo();
    const std::string name(tAccount.achName, strnlen(tAccount.achName, sizeof(tAccount.achName)));
    // UTF-16 in the file, so the name keeps its characters on any code page.
    CIniFile::WriteText(GetLoginIniPath(), L"UserName", L"UserName0", CopyUtf8ToCStringT(name.c_str()));
}

void CTitleInfoLogic::RefreshSelfInfo()
{
    // The pictures are prepared before the panel is told to refresh. The 0 means the avatar is not
    // kept.
    GetMtcSeam().PrepareStaticPicFiles(0);
    SendUpdateSelfInfo();
}

void CTitleInfoLogic::NotifySwitchToMainUI() { NoteStandInCall("CTitleInfoLogic::NotifySwitchToMainUI"); }
