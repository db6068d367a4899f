/*
 * Lets the chairman change the running conference from one dialog. Open raises a visible dialog or
 * creates one; Init fills the controls from CConfCtrlLogic, IMtcConf and the whiteboard, and a
 * one-second timer keeps the two time labels current. The switches keep their state in the
 * controls: the password switch in whether the edit is enabled, the recall switch in the button's
 * tag. OnOk runs CheckEntries before it sends anything, then passes the settings to CConfCtrlLogic
 * and ApplyDataConf. The window handle stored in CConfCtrlLogic ties Open, CloseDialog and
 * OnDestroy together.
 */
#include "confpage/ConfInfoSetDlg.h"

#include <cwchar>
#include <new>
#include <vector>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ComboUI.h"
#include "EditUI.h"
#include "IMtcConf.h"
#include "IMtcWhiteBoard.h"
#include "LabelUI.h"
#include "ListLabelElementUI.h"
#include "VerAde.h"
#include "ZqvMtDcsTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "conference/ConfTime.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

const wchar_t kSwitchOn[] = L"res='IDB_BTN_VMP_STYLE_ON' restype='png'";
const wchar_t kSwitchOff[] = L"res='IDB_BTN_VMP_STYLE_OFF' restype='png'";
// Stands for the conference's current password, which the dialog never learns.
const wchar_t kKeptPwd[] = L"******";
// Characters a conference name may not begin or end with; inside the name they pass, so "a_b" is
// accepted and "_ab" refused.
const wchar_t kNameEnds[] = L"_-.@";
const int kExtensions[] = {30, 60, 90, 120, 180};
const DWORD kStyle = 0x80CC0000;
const DWORD kExStyle = WS_EX_TOOLWINDOW;

IMtcWhiteBoard* ProgramWhiteBoard() { return ::GetWhiteBoardPtr(); }
time_t ProgramServerTime()
{
    // A server time of 0 counts as unknown, as does a missing main logic, and the local clock
    // stands in.
    const uint32_t dw = g_pMainLogic ? g_pMainLogic->GetServerTime() : 0;
    return dw ? static_cast<time_t>(dw) : time(nullptr);
}
const TConfInfoSetEnv kProgramEnv = {&ProgramWhiteBoard, &ProgramServerTime};
// Replaces kProgramEnv while it is not null. The table is not copied, so it must outlive its use.
const TConfInfoSetEnv* g_pTestEnv = nullptr;

std::wstring Trimmed(const std::wstring& s)
{
    const size_t b = s.find_first_not_of(L" \t\r\n");
    if (b == std::wstring::npos)
        return std::wstring();
    return s.substr(b, s.find_last_not_of(L" \t\r\n") - b + 1);
}

std::wstring TextOf(const CControlUI* p) { return p ? std::wstring(p->GetText().GetData()) : std::wstring(); }

// True for empty text as well, so callers that need a value must test for emptiness themselves.
bool OnlyDigits(const std::wstring& s) { return s.find_first_not_of(L"0123456789") == std::wstring::npos; }

bool IsChecked(const CCheckBoxUI* p) { return p && p->GetCheck(); }

void SetTextAndTip(CLabelUI* p, const wchar_t* psz)
{
    if (!p)
        return;
    p->SetText(psz);
    p->SetToolTip(psz);
}

bool ConfNeedsPwd()
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsConfNeedPwd() != 0;
}

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CConfInfoSetDlg, CAppWindow)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"click", L"BtnClose", OnCloseClick)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"click", L"BtnCancel", OnCloseClick)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"click", L"BtnPwdOn", OnPwdSwitch)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"click", L"BtnRecallTel", OnRecallSwitch)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"click", L"BtnOK", OnOk)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"killfocus", L"EditPwd", OnPwdKillFocus)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"setfocus", L"EditPwd", OnPwdSetFocus)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"textchanged", L"EditPwd", OnPwdChanged)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"timer", L"TxConfRemindTime", OnTimer)
LUMORA_ON_NOTIFY(CConfInfoSetDlg, L"timer", L"LabPswTip", OnTimer)
LUMORA_ON_MESSAGE(CConfInfoSetDlg, WM_CONFCTRL_NOTIFY, OnConfCtrlNotify)
LUMORA_END_MESSAGE_MAP()

CConfInfoSetDlg::CConfInfoSetDlg() : CAppWindow(static_cast<UINT>(SKIN), 255, true) {}

void CConfInfoSetDlg::SetEnvForTest(const TConfInfoSetEnv* pEnv) { g_pTestEnv = pEnv; }
const TConfInfoSetEnv& CConfInfoSetDlg::Env() { return g_pTestEnv ? *g_pTestEnv : kProgramEnv; }

LPCWSTR CConfInfoSetDlg::GetWindowClassName() const { return L"CConfInfoSetDlg"; }

CConfInfoSetDlg* CConfInfoSetDlg::Open(HWND hOwner)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    HWND hOpen = pCtrl ? pCtrl->GetConfInfoSetWnd() : nullptr;
    if (hOpen && ::IsWindow(hOpen) && ::IsWindowVisible(hOpen))
    {
        ::SetWindowPos(hOpen, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        ::SetForegroundWindow(hOpen);
        // Relies on the window's user data holding its CWindowWnd pointer; the dynamic_cast yields
        // null if the window is of another class.
        return dynamic_cast<CConfInfoSetDlg*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hOpen, GWLP_USERDATA)));
    }
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    CConfInfoSetDlg* pDlg = new (std::nothrow) CConfInfoSetDlg();
    if (!pDlg)
        return nullptr;
    if (!pDlg->Create(hOwner, L"CConfInfoSetDlg", kStyle, kExStyle))
    {
        delete pDlg;
        return nullptr;
    }
    // A user who is not the chair closed it in Init already.
    if (!::IsWindow(pDlg->GetHWND()))
        return nullptr;
    pDlg->CenterWindow();
    ::ShowWindow(pDlg->GetHWND(), SW_SHOW);
    return pDlg;
}

// Controls that the layout lacks, or that have another type, stay null, which is why their users
// test for null first. A user who is not the chairman still gets the full setup.
void CConfInfoSetDlg::Init()
{
    CPaintManagerUI& pm = m_PaintManager;
    m_pEditName = dynamic_cast<CEditUI*>(pm.FindControl(L"EditConfName"));
    m_pEndTime = dynamic_cast<CLabelUI*>(pm.FindControl(L"TxConfEndTime"));
    m_pRemainTime = dynamic_cast<CLabelUI*>(pm.FindControl(L"TxConfRemindTime"));
    m_pExtend = dynamic_cast<CComboUI*>(pm.FindControl(L"ComboExtendTime"));
    m_pBtnPwd = dynamic_cast<CButtonUI*>(pm.FindControl(L"BtnPwdOn"));
    m_pEditPwd = dynamic_cast<CEditUI*>(pm.FindControl(L"EditPwd"));
    m_pPswTip = pm.FindControl(L"LabPswTip");
    m_pEveryone = dynamic_cast<CCheckBoxUI*>(pm.FindControl(L"ckEveryone"));
    m_pOnlySpeaker = dynamic_cast<CCheckBoxUI*>(pm.FindControl(L"ckOnlySpeaker"));
    m_pDataOper = pm.FindControl(L"dataopersettings");
    m_pFreeOper = dynamic_cast<CCheckBoxUI*>(pm.FindControl(L"ckFreeOper"));
    m_pMgrOper = dynamic_cast<CCheckBoxUI*>(pm.FindControl(L"ckMgrCtrlOper"));
    m_pBtnRecall = dynamic_cast<CButtonUI*>(pm.FindControl(L"BtnRecallTel"));
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();

    bool bClose = false;
    if (!pCtrl || !pCtrl->IsChairman())
    {
        ShowTipMsgBox(LangText(L"STRING_NOT_CHAIR_PLZ_APPLY_FOR_BEFORE"), g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr);
        bClose = true;
    }
    if (m_pExtend)
    {
        std::vector<std::wstring> vtTexts = {LangText(L"STRING_DONOT_EXTEND")};
        for (int n : kExtensions)
            vtTexts.push_back(std::to_wstring(n) + LangText(L"STRING_MINUTE"));
        for (const std::wstring& s : vtTexts)
        {
            CListLabelElementUI* p = new CListLabelElementUI;
            p->SetText(s.c_str());
            p->SetFixedHeight(26);
            m_pExtend->Add(p);
        }
        // Entry 0 is "do not extend", so pressing OK without touching the list leaves the end time
        // alone.
        m_pExtend->SelectItem(0);
    }
    if (m_pEditPwd)
    {
        m_pEditPwd->SetPasswordMode(true);
        m_pEditPwd->SetMaxChar(PASSWORD_MAX);
    }
    if (m_pEditName)
        m_pEditName->SetMaxChar(NAME_MAX);
    if (m_pPswTip)
        m_pPswTip->SetVisible(false);
    // Everyone is the starting choice; dual type 0 moves the check to the speaker option below.
    // OnOk writes the same coding back: 0 for only the speaker, 1 otherwise.
    if (m_pEveryone)
        m_pEveryone->SetCheck(true);
    if (m_pEditName && pCtrl)
        m_pEditName->SetText(pCtrl->GetConfName());
    ShowPwdEdit(ConfNeedsPwd());
    if (pCtrl && pCtrl->GetConfDualType() == 0 && m_pOnlySpeaker)
    {
        m_pOnlySpeaker->SetCheck(true);
        if (m_pEveryone)
            m_pEveryone->SetCheck(false);
    }
    SetRecall(pCtrl && pCtrl->GetRecallDial());
    if (pCtrl)
        pCtrl->SetConfInfoSetWnd(m_hWnd);
    ShowEndTime();
    ShowRemainTime();
    if (m_pRemainTime)
        pm.SetTimer(m_pRemainTime, TIMER_REMAIN, 1000);

    IMtcWhiteBoard* pWb = Env().pfnWhiteBoard();
    const bool bDcs = pWb && pWb->IsInDcsConf();
    if (m_pDataOper)
        m_pDataOper->SetVisible(bDcs);
    if (bDcs)
    {
        const tagTDCSConfInfo_Api* pInfo = pWb->GetDcsConfInfo();
        const int nMode = pInfo ? pInfo->emConfMode : 0;
        if (m_pFreeOper)
            m_pFreeOper->SetCheck(nMode == 2);
        if (m_pMgrOper)
            m_pMgrOper->SetCheck(nMode == 1);
    }
    // Posted, so the close is handled from the message queue instead of in the middle of Init.
    if (bClose)
        ::PostMessageW(m_hWnd, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
}

bool CConfInfoSetDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit")
        return true;
    return CAppWindow::Notify(msg);
}

LRESULT CConfInfoSetDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The stored handle is cleared only if it is still this window's, so a dialog opened later
    // keeps its own entry.
    if (CConfCtrlLogic::HasInstance() && CConfCtrlLogic::Instance()->GetConfInfoSetWnd() == m_hWnd)
        CConfCtrlLogic::Instance()->SetConfInfoSetWnd(nullptr);
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CConfInfoSetDlg::CloseDialog()
{
    if (CConfCtrlLogic::HasInstance() && CConfCtrlLogic::Instance()->GetConfInfoSetWnd() == m_hWnd)
        CConfCtrlLogic::Instance()->SetConfInfoSetWnd(nullptr);
    Close(IDCANCEL);
}

bool CConfInfoSetDlg::OnCloseClick(TNotifyUI&)
{
    CloseDialog();
    return true;
}

// The edit's enabled flag is the password state that OnPwdSwitch, CheckEntries and OnOk read, so
// it must stay in step with the button's image.
void CConfInfoSetDlg::ShowPwdEdit(bool bOn)
{
    if (m_pBtnPwd)
        m_pBtnPwd->SetNormalImage(bOn ? kSwitchOn : kSwitchOff);
    if (!m_pEditPwd)
        return;
    m_pEditPwd->SetEnabled(bOn);
    m_pEditPwd->SetVisible(bOn);
    // The stars need both the switch on and a conference with a password. Switching on for one
    // without leaves the edit empty, and CheckEntries then asks for a password.
    m_pEditPwd->SetText(bOn && ConfNeedsPwd() ? kKeptPwd : L"");
}

bool CConfInfoSetDlg::OnPwdSwitch(TNotifyUI&)
{
    ShowPwdEdit(!(m_pEditPwd && m_pEditPwd->IsEnabled()));
    return true;
}

// The button's tag holds the state, 1 for on and 0 for off; OnRecallSwitch flips it and OnOk reads
// it.
void CConfInfoSetDlg::SetRecall(bool bOn)
{
    if (!m_pBtnRecall)
        return;
    m_pBtnRecall->SetTag(bOn ? 1 : 0);
    m_pBtnRecall->SetNormalImage(bOn ? kSwitchOn : kSwitchOff);
}

bool CConfInfoSetDlg::OnRecallSwitch(TNotifyUI&)
{
    SetRecall(m_pBtnRecall && m_pBtnRecall->GetTag() == 0);
    return true;
}

// Leaving the edit blank puts the stars back, so clicking into it and out again still means
// "unchanged" to OnOk.
bool CConfInfoSetDlg::OnPwdKillFocus(TNotifyUI&)
{
    if (m_pEditPwd && m_pEditPwd->IsEnabled() && ConfNeedsPwd() && Trimmed(TextOf(m_pEditPwd)).empty())
        m_pEditPwd->SetText(kKeptPwd);
    return true;
}

bool CConfInfoSetDlg::OnPwdSetFocus(TNotifyUI&)
{
    if (m_pEditPwd && Trimmed(TextOf(m_pEditPwd)) == kKeptPwd)
        m_pEditPwd->SetText(L"");
    return true;
}

bool CConfInfoSetDlg::OnPwdChanged(TNotifyUI&)
{
    if (!m_pPswTip)
        return true;
    m_pPswTip->SetVisible(false);
    // A pending hide is cancelled first, so the five seconds run from the latest wrong change and
    // an earlier timer cannot hide the new tip too soon.
    m_PaintManager.KillTimer(m_pPswTip, TIMER_PSW_TIP);
    if (!OnlyDigits(TextOf(m_pEditPwd)))
    {
        m_pPswTip->SetVisible(true);
        m_PaintManager.SetTimer(m_pPswTip, TIMER_PSW_TIP, 5000);
    }
    return true;
}

bool CConfInfoSetDlg::OnTimer(TNotifyUI& msg)
{
    if (msg.wParam == TIMER_REMAIN)
    {
        ShowRemainTime();
        // Refreshed too, because passing time alone can change its form: an end at 00:30 is shown
        // with its date before midnight and as "00:30" after it.
        ShowEndTime();
    }
    else if (msg.wParam == TIMER_PSW_TIP && m_pPswTip)
    {
        m_PaintManager.KillTimer(m_pPswTip, TIMER_PSW_TIP);
        m_pPswTip->SetVisible(false);
    }
    return true;
}

void CConfInfoSetDlg::ShowEndTime()
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    const time_t tEnd = pCtrl ? pCtrl->GetConfEndTime() : 0;
    if (!tEnd)
    {
        SetTextAndTip(m_pEndTime, LangText(L"STRING_MANUAL_END"));
        if (m_pExtend)
            m_pExtend->SetEnabled(false);
        return;
    }
    if (m_pExtend)
        m_pExtend->SetEnabled(true);
    const time_t tNow = Env().pfnServerTime();
    const SYSTEMTIME e = UtcToZoneTime(tEnd, GetConfTimeZone());
    const SYSTEMTIME n = UtcToZoneTime(tNow, GetConfTimeZone());
    wchar_t sz[64];
    // The short form needs an end less than 24 hours ahead and on the same calendar day. At 17:00
    // an end at 18:30 gives "18:30"; at 23:00 an end at 00:30 is near enough but falls on another
    // day, so the date is shown.
    if (tEnd >= tNow && tEnd - tNow < 24 * 3600 && e.wMonth == n.wMonth && e.wDay == n.wDay)
        _snwprintf(sz, 63, L"%.2d:%.2d", e.wHour, e.wMinute);
    else
        _snwprintf(sz, 63, LangText(L"STRING_MOUTH_DAY_HOUR_MIN_NUM"), e.wMonth, e.wDay, e.wHour, e.wMinute);
    // _snwprintf adds no terminator when the text fills the 63 characters it may write, so the
    // last element is set by hand.
    sz[63] = 0;
    SetTextAndTip(m_pEndTime, sz);
}

void CConfInfoSetDlg::ShowRemainTime()
{
    IMtcConf* pConf = ConfLogicConf();
    const tagTMtConfInfo_Api* pInfo = pConf ? pConf->GetConfInfo() : nullptr;
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    if (!pInfo || pInfo->wDuration == 0 || !pCtrl)
    {
        SetTextAndTip(m_pRemainTime, LangText(L"STRING_MANUAL_END"));
        return;
    }
    long long nSpan = static_cast<long long>(pCtrl->GetConfEndTime() - Env().pfnServerTime());
    if (nSpan < 0)
        nSpan = 0;
    // Whole minutes, rounded down: 5400 seconds give 1 hour and 30 minutes, 7200 give 2 hours with
    // the minutes left out, and 59 give 0 minutes.
    const int nHours = static_cast<int>(nSpan / 3600), nMinutes = static_cast<int>(nSpan % 3600 / 60);
    CUIString s;
    if (nHours <= 0)
        s = LangFormat(L"STRING_MINUTE_NUM", nMinutes);
    else if (nMinutes)
        s = LangFormat(L"STRING_HOUR_MINUTE_NUM", nHours, nMinutes);
    else
        s = LangFormat(L"STRING_HOUR_NUM", nHours);
    SetTextAndTip(m_pRemainTime, s);
}

// Checks name, extension and password in that order and stops at the first refusal. *pnMinutes is
// written once the extension has passed, with 0 for none; *ppFocus stays null for refusals that
// name no control.
std::wstring CConfInfoSetDlg::CheckEntries(int* pnMinutes, CControlUI** ppFocus) const
{
    if (ppFocus)
        *ppFocus = nullptr;
    const std::wstring strName = Trimmed(TextOf(m_pEditName));
    if (strName.empty())
        return LangText(L"STRING_ENTER_CONF_NAME");
    if (wcschr(kNameEnds, strName.front()) || wcschr(kNameEnds, strName.back()))
        return LangText(L"STRING_CONFNAME_HEAD_TAIL_FILTER");

    // The combo's text carries the unit, as in "90" plus the minute text, so a matching ending is
    // cut off, ignoring case, before the digits are checked.
    std::wstring strExtend = TextOf(m_pExtend);
    const std::wstring strMinute = LangText(L"STRING_MINUTE");
    if (!strMinute.empty() && strExtend.size() >= strMinute.size() &&
        _wcsicmp(strExtend.c_str() + strExtend.size() - strMinute.size(), strMinute.c_str()) == 0)
        strExtend.resize(strExtend.size() - strMinute.size());
    strExtend = Trimmed(strExtend);
    const std::wstring strNoExtend = LangText(L"STRING_DONOT_EXTEND");
    const bool bNone = strExtend.empty() || strExtend == strNoExtend;
    if (!bNone && !OnlyDigits(strExtend))
        return LangText(L"STRING_CONF_TIME_LIMIT");
    int nMinutes = 0;
    if (!bNone)
    {
        // Digits only, so a long run is out of range rather than wrapped.
        nMinutes = strExtend.size() > 5 ? 0 : _wtoi(strExtend.c_str());
        // Six or more characters became 0 above and fail here. "70000" is too large, "0" too
        // small, and "90" passes. The upper bound also keeps OnOk's cast to uint16_t lossless.
        if (nMinutes < 1 || nMinutes > 65535)
        {
            if (ppFocus)
                *ppFocus = m_pExtend;
            return static_cast<const wchar_t*>(
                LangFormat(L"STRING_VALUE_MUST_IN", LangText(L"STRING_CONF_TIME"), 1, 65535));
        }
    }
    if (pnMinutes)
        *pnMinutes = nMinutes;
    if (m_pEditPwd && m_pEditPwd->IsEnabled())
    {
        const std::wstring strPwd = TextOf(m_pEditPwd);
        if (strPwd.empty())
        {
            if (ppFocus)
                *ppFocus = m_pEditPwd;
            return LangText(L"STRING_ENTER_PSW_CLICK_OK");
        }
        // The stars are let through although they are not digits, since OnOk takes them as "keep
        // the password".
        if (strPwd != kKeptPwd && !OnlyDigits(strPwd))
        {
            if (ppFocus)
                *ppFocus = m_pEditPwd;
            return LangText(L"STRING_CONF_PSW_ONLY_NUM");
        }
    }
    return std::wstring();
}

bool CConfInfoSetDlg::OnOk(TNotifyUI&)
{
    int nMinutes = 0;
    CControlUI* pFocus = nullptr;
    const std::wstring strRefusal = CheckEntries(&nMinutes, &pFocus);
    if (!strRefusal.empty())
    {
        if (pFocus)
            pFocus->SetFocus();
        ShowTipMsgBox(strRefusal.c_str(), m_hWnd);
        return true;
    }
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    const std::wstring strName = Trimmed(TextOf(m_pEditName));
    char szName[129] = {};
    PutUtf8Field(szName, strName);
    pCtrl->UpdateConfName(szName);
    if (nMinutes)
        pCtrl->ProlongConfTime(static_cast<uint16_t>(nMinutes));
    pCtrl->UpdateConfDualType(IsChecked(m_pOnlySpeaker) ? 0 : 1);
    pCtrl->SetRecallDial(m_pBtnRecall && m_pBtnRecall->GetTag() != 0);

    const bool bPwdOn = m_pEditPwd && m_pEditPwd->IsEnabled();
    const std::wstring strPwd = bPwdOn ? TextOf(m_pEditPwd) : std::wstring();
    // An empty password gets this far only with the switch off, as CheckEntries refuses it
    // otherwise. Off for a conference without a password sends nothing; off for one that has a
    // password sends the removal.
    const bool bNoneBeforeOrNow = strPwd.empty() && bPwdOn == ConfNeedsPwd();
    if (bPwdOn && strPwd == kKeptPwd)
        UiLogW(L"[CConfInfoSetDlg::OnOk] ConfPwd is unchanged!");
    else if (!bNoneBeforeOrNow)
    {
        char szPwd[32] = {};
        PutUtf8Field(szPwd, strPwd);
        pCtrl->UpdateConfPwd(bPwdOn, szPwd);
        // SecureZeroMemory is not optimised away, as a plain memset on a buffer about to go out of
        // scope could be.
        SecureZeroMemory(szPwd, sizeof(szPwd));
    }
    ApplyDataConf(strName);
    CloseDialog();
    return true;
}

void CConfInfoSetDlg::ApplyDataConf(const std::wstring& strName)
{
    IMtcWhiteBoard* pWb = Env().pfnWhiteBoard();
    if (!pWb || !pWb->IsInDcsConf())
        return;
    tagTDCSConfInfo_Api tInfo = {};
    const char* pszId = pWb->GetDcsConfId();
    // Copying one byte less than the field holds keeps the initialiser's zero as terminator, since
    // strncpy adds none when the source is too long.
    if (pszId)
        strncpy(tInfo.achConfE164, pszId, sizeof(tInfo.achConfE164) - 1);
    PutUtf8Field(tInfo.achConfName, strName);
    tInfo.emConfMode = IsChecked(m_pFreeOper) ? 2 : 1;
    // The dialog does not edit the type, so the current one is sent back; without current info it
    // stays 0.
    if (const tagTDCSConfInfo_Api* pNow = pWb->GetDcsConfInfo())
        tInfo.emConfType = pNow->emConfType;
    pWb->SetDcsConfInfoReq(&tInfo);
}

// Handles the close that Init posts as well as updates. A full update redraws the end time; the
// remaining time follows at the next timer tick.
LRESULT CConfInfoSetDlg::OnConfCtrlNotify(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam == CONFCTRL_CLOSE)
        CloseDialog();
    else if (wParam == CONFCTRL_FULL_UPDATE)
        ShowEndTime();
    return 0;
}
