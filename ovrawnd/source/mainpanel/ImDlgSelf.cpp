// The main panel's own-account area, the own-info window, the chat-record
// export and the two notices that reach the panel.
#include <string.h>

#include <string>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "CorvaneString.h"
#include "EditUI.h"
#include "LabelUI.h"
#include "MenuWnd.h"
#include "ContactRecords.h"
#include "ZqvMtImTypes.h"
#include "conference/ConfLogic.h"
#include "controls/PictureUI.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainpanel/ChatRecordExport.h"
#include "mainpanel/ImDlg.h"
#include "organization/ContactInfoDlg.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/FileHelpers.h"

using namespace LumoraCore;

namespace {
const UINT kSelfStateMenuSkin = 1508;
const int kSelfPlatformV4 = 1;
const DWORD kBriefFocusColor = 0xFF464646;
const DWORD kBriefIdleColor = 0xFF969696;

// The length is bounded by the field size because a full field may have no terminator; the
// std::string copy then supplies one for the conversion.
CUIString SelfUtf8Field(const char* p, size_t n) { return CopyUtf8ToCStringT(std::string(p, strnlen(p, n)).c_str()); }

RECT ClientToScreenRect(HWND hWnd, RECT rc)
{
    POINT lt = {rc.left, rc.top};
    POINT rb = {rc.right, rc.bottom};
    ::ClientToScreen(hWnd, &lt);
    ::ClientToScreen(hWnd, &rb);
    RECT out = {lt.x, lt.y, rb.x, rb.y};
    return out;
}
}  // namespace

// A null text is never the hint. OnBriefSetFocus uses this to tell the hint, which is real text in
// the edit, from a brief the user wrote.
bool CImDlg::IsBriefHint(LPCWSTR pszText)
{
    const wchar_t* pszHint = LangText(L"STRING_ENTER_SELF_BRIEF");
    return pszText && pszHint && wcscmp(pszText, pszHint) == 0;
}

RECT CImDlg::HeadPicScreenRect() const
{
    return m_pPicHeadPic ? ClientToScreenRect(m_hOwner, m_pPicHeadPic->GetPos()) : RECT();
}

void CImDlg::RefreshTitleAfterLogin()
{
    // V4 only gets the focus set: OnUpdateSelfInfo would leave its controls alone anyway.
    if (GetMtcSeam().GetPreLoginPlatformType() == kSelfPlatformV4)
    {
        if (CControlUI* pContact = Find(L"V4BtnContact"))
            pContact->SetFocus();
        return;
    }
    if (CControlUI* pContact = Find(L"BtnContact"))
        pContact->SetFocus();
    // Called directly as a function, so the own account is filled in before this returns; the
    // handled flag has no use here.
    bool bHandled = false;
    OnUpdateSelfInfo(0, 0, bHandled);
}

LRESULT CImDlg::OnUpdateSelfInfo(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    IMtcSeam& seam = GetMtcSeam();
    const int nType = seam.GetPreLoginPlatformType();
    wchar_t szLine[96];
    swprintf(szLine, 96, L"[CImDlg::OnUpdateSelfInfo]当前登陆平台type: %d", nType);
    WriteContactLog(szLine);
    // For type 0 and for V4 the name, brief, state and picture stay as they are.
    if (nType == 0 || nType == kSelfPlatformV4)
        return 1;
    SetSelfStateText(CTitleInfoLogic::Instance().GetSelfState());
    const TAccountInfo* pSelf = seam.GetSelfDetailInfo();
    if (CPictureUI* pPic = dynamic_cast<CPictureUI*>(m_pPicHeadPic))
        if (pSelf)
        {
            pPic->SetUserType(1);
            pPic->SetPicName(SelfUtf8Field(pSelf->achJid, sizeof(pSelf->achJid)));
            pPic->Invalidate();
        }
    SetSelfName(seam.GetRecordShowName());
    // With no account data an empty brief is passed, which makes SetSelfBrief show the hint.
    SetSelfBrief(pSelf ? SelfUtf8Field(pSelf->achBrief, sizeof(pSelf->achBrief)) : CUIString());
    return 1;
}

void CImDlg::SetSelfStateText(int nState)
{
    static const wchar_t* const kKeys[] = {L"STRING_STATE_OFFLINE", L"STRING_STATE_OFFLINE", L"STRING_STATE_LEAVE",
                                           L"STRING_STATE_ONLINE",  L"STRING_STATE_BUSY",    L"STRING_STATE_CONF"};
    // States 1 to 5 index the table, so 3 gives online and 5 gives conference. Anything outside,
    // such as 0 or 7, takes entry 0 and reads as offline.
    const wchar_t* pszKey = nState >= 1 && nState <= 5 ? kKeys[nState] : kKeys[0];
    if (!m_pStateText)
        return;
    m_pStateText->SetText(LangText(pszKey));
    m_pStateText->SetToolTip(LangText(pszKey));
    m_pStateText->SetAttribute(L"endellipsis", L"true");
}

// Besides the name this updates what depends on the same account: the satellite mark and the
// organisation button. Both are handled before the check for the name control, so they are updated
// even in a layout without one.
void CImDlg::SetSelfName(const CUIString& strName)
{
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    const bool bSatellite = pSelf && pSelf->bEnableSatellite;
    if (m_pSatelliteMark)
        m_pSatelliteMark->SetVisible(bSatellite);
    if (CButtonUI* pArch = dynamic_cast<CButtonUI*>(m_apTabButton[3]))
    {
        // Without the organisation right the button gets its disabled picture and stops taking
        // clicks.
        if (!GetMtcSeam().HaveArchAuthority())
        {
            pArch->SetNormalImage(L"res='IDB_BTN_ARCH_DISABLE' restype='png'");
            pArch->SetEnabled(false);
        }
        else if (pArch->IsEnabled())
            pArch->SetEnabled(true);
    }
    if (!m_pTxtUserName)
        return;
    m_pTxtUserName->SetText(strName);
    m_pTxtUserName->SetToolTip(strName);
    const int nView = m_pMainWnd ? m_pMainWnd->GetViewMode() : 0;
    int nMax = bSatellite ? 76 : 90;
    // In view modes 0 and 1, and when there is no main window, the limit follows the owner window:
    // 320 pixels wide leaves 150 for the name, or 136 with the satellite mark. Other views use the
    // fixed 90 or 76. The mark costs 14 pixels either way.
    if (nView == 0 || nView == 1)
    {
        RECT rc = {};
        ::GetWindowRect(m_hOwner, &rc);
        nMax = (rc.right - rc.left) - (bSatellite ? 184 : 170);
    }
    m_pTxtUserName->SetMaxWidth(nMax);
}

void CImDlg::SetSelfBrief(const CUIString& strBrief)
{
    // The user is typing: what arrives does not overwrite it.
    if (m_pEditSignature && m_pEditSignature->IsFocused())
        return;
    const bool bEmpty = strBrief.IsEmpty();
    const CUIString strShown = bEmpty ? CUIString(LangText(L"STRING_ENTER_SELF_BRIEF")) : strBrief;
    // Both the edit and its read-only twin get the text, so whichever is visible, now or after a
    // later switch, shows the same brief.
    for (CControlUI* p : {static_cast<CControlUI*>(m_pEditSignature), m_pEditSignatureReadOnly})
        if (p)
        {
            p->SetText(strShown);
            p->SetToolTip(strShown);
        }
    // An empty brief leaves the visibility of the two controls as it was.
    if (bEmpty)
        return;
    // The edit is shown once the department user has been queried, the read-only twin until then;
    // exactly one of them is set visible.
    const bool bEditable = GetMtcSeam().IsDepartmentUserQueried();
    if (m_pEditSignature)
        m_pEditSignature->SetVisible(bEditable);
    if (m_pEditSignatureReadOnly)
        m_pEditSignatureReadOnly->SetVisible(!bEditable);
}

bool CImDlg::OnBriefSetFocus(TNotifyUI&)
{
    if (!m_pEditSignature)
        return true;
    if (IsBriefHint(m_pEditSignature->GetText()))
    {
        m_pEditSignature->SetText(L"");
        m_pEditSignature->SetToolTip(L"");
    }
    m_pEditSignature->SetTextColor(kBriefFocusColor);
    return true;
}

bool CImDlg::OnBriefKillFocus(TNotifyUI&)
{
    if (!m_pEditSignature)
        return true;
    m_pEditSignature->SetBorderSize(0);
    m_pEditSignature->SetTextColor(kBriefIdleColor);
    // Taken before the hint goes back into the edit, so clearing the brief hands an empty string
    // to ModifySelfBrief and not the hint's text. The call is made at each loss of focus, whether
    // or not the text changed.
    const CUIString strTyped = static_cast<LPCWSTR>(m_pEditSignature->GetText());
    if (strTyped.IsEmpty())
    {
        m_pEditSignature->SetText(LangText(L"STRING_ENTER_SELF_BRIEF"));
        m_pEditSignature->SetToolTip(LangText(L"STRING_ENTER_SELF_BRIEF"));
    }
    CTitleInfoLogic::Instance().ModifySelfBrief(strTyped);
    return true;
}

bool CImDlg::OnBriefReturn(TNotifyUI&)
{
    // Enter stores nothing itself. Moving the focus to the name takes it from the edit, and
    // OnBriefKillFocus does the storing.
    if (m_pTxtUserName)
        m_pManager->SetFocus(m_pTxtUserName);
    return true;
}

bool CImDlg::OnClickHeadPic(TNotifyUI&)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowConfigWnd();
    return true;
}

bool CImDlg::OnClickChangeState(TNotifyUI& msg)
{
    // The position comes from the button that sent the notice; a message without a sender falls
    // back to looking it up by name.
    CControlUI* pButton = msg.pSender ? msg.pSender : Find(L"BtnChangeState");
    if (!pButton)
        return true;
    const RECT rc = pButton->GetPos();
    // The menu opens 5 pixels below the button's lower left corner. Control positions are relative
    // to the owner window, so the point is converted to screen coordinates.
    POINT pt = {rc.left, rc.bottom + 5};
    ::ClientToScreen(m_hOwner, &pt);
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kSelfStateMenuSkin), L"xml", m_pManager);
    if (pMenu)
        pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hOwner);
    return true;
}

// A positive nManualAway sets the manual-away flag, 0 clears it and a negative value leaves it
// alone. So online clears it, leave sets it and do-not-disturb passes -1 to keep it.
void CImDlg::ChangeStateByMenu(int nState, int nManualAway)
{
    CTitleInfoLogic& logic = CTitleInfoLogic::Instance();
    HWND hMain = g_pMainLogic && g_pMainLogic->GetMainWnd() ? g_pMainLogic->GetMainWnd() : m_hOwner;
    // During a conference the state can't be changed by hand: the user gets a tip, and the flag
    // and the state both stay as they are.
    if (logic.GetSelfState() == SELF_STATE_CONF)
    {
        CConfLogic::Instance()->ShowTipMsg(LangText(L"STRING_CANNOT_CHANGE_STATE_FOR_IN_CONF"), hMain);
        return;
    }
    if (nManualAway >= 0)
        logic.SetManualAway(nManualAway != 0);
    logic.ChangeSelfState(nState);
}

bool CImDlg::OnMenuStateOnline(TNotifyUI&)
{
    ChangeStateByMenu(SELF_STATE_ONLINE, 0);
    return true;
}

bool CImDlg::OnMenuStateLeave(TNotifyUI&)
{
    ChangeStateByMenu(SELF_STATE_AWAY, 1);
    return true;
}

bool CImDlg::OnMenuStateNoDisturb(TNotifyUI&)
{
    ChangeStateByMenu(SELF_STATE_BUSY, -1);
    return true;
}

bool CImDlg::OnMenuStateConf(TNotifyUI&)
{
    // Conference is not a state the user can choose, so this entry only explains that and changes
    // nothing.
    HWND hMain = g_pMainLogic && g_pMainLogic->GetMainWnd() ? g_pMainLogic->GetMainWnd() : m_hOwner;
    CConfLogic::Instance()->ShowTipMsg(LangText(L"STRING_CANNOT_CHANGE_TO_CONF_FOR_NOT_IN_CONF"), hMain);
    return true;
}

bool CImDlg::OnHeadPicMouseEnter(TNotifyUI&)
{
    // The pointer must rest on the picture for a second; OnHeadPicMouseLeave kills the timer, so
    // merely passing over it opens nothing.
    if (m_pRoot)
        m_pManager->SetTimer(m_pRoot, TIMER_HOVER, 1000);
    return true;
}

bool CImDlg::OnHeadPicMouseLeave(TNotifyUI&)
{
    if (m_pRoot)
        m_pManager->KillTimer(m_pRoot, TIMER_HOVER);
    return true;
}

void CImDlg::ShowInfoDlg()
{
    // Made at the first hover, not with the panel: the login need not wait for a window that may never show.
    CreateOwnInfoWnd();
    // Creation can fail, and then the hover simply has no effect.
    if (!m_pOwnInfoDlg || !m_pOwnInfoDlg->GetHWND())
        return;
    IMtcSeam& seam = GetMtcSeam();
    // On V4 the window is still placed and shown, but no contact information is filled in here.
    if (seam.GetPreLoginPlatformType() != kSelfPlatformV4)
    {
        tagTImMemberInfo_Api tOwn = {};
        if (const TAccountInfo* pSelf = seam.GetSelfDetailInfo())
        {
            // At most 64 bytes are copied; the rest of achJid stays zero from the initialiser
            // above.
            const size_t n = strnlen(pSelf->achJid, 64);
            memcpy(tOwn.achJid, pSelf->achJid, n);
            tOwn.tAccount = *pSelf;
            // An account without any of the three identifiers is only logged; the window is filled
            // with it all the same.
            if (!pSelf->achJid[0] && !pSelf->achE164[0] && !pSelf->achentMail[0])
                UiLog("[CImDlg::ShowInfoDlg] the own contact account is missing");
        }
        tOwn.dwContactType = 1;
        TContactState tState = {};
        m_pOwnInfoDlg->SetContactInfo(tOwn, tState);
    }
    RECT rcPic = m_pPicHeadPic ? m_pPicHeadPic->GetPos() : RECT();
    // The preferred place is left of the picture, with 400 pixels allowed for the window's width.
    POINT pt = {rcPic.left - 400, rcPic.top - 6};
    ::ClientToScreen(m_hOwner, &pt);
    if (pt.x < 0)
    {
        RECT rcOwner = {};
        ::GetWindowRect(m_hOwner, &rcOwner);
        // With no room on the left the window goes to the owner's right edge. If 400 pixels don't
        // fit there either, it is pulled back to end near the screen edge: an owner ending at 1600
        // on a 1920 wide screen would need 2000, so x becomes 1515.
        pt.x = rcOwner.right;
        if (::GetSystemMetrics(SM_CXSCREEN) < rcOwner.right + 400)
            pt.x = ::GetSystemMetrics(SM_CXSCREEN) - 405;
    }
    ::SetWindowPos(m_pOwnInfoDlg->GetHWND(), nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_pOwnInfoDlg->GetHWND(), SW_SHOWNOACTIVATE);
    m_pManager->SetTimer(m_pRoot, TIMER_INFO_HIDE, 300);
}

LRESULT CImDlg::OnMainWndSize(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!m_pTxtUserName || !g_pMainLogic)
        return 1;
    // The mark's present visibility is used, as SetSelfName last set it, so resizing needs no
    // account lookup. A 320 pixel window gives the name 160, or 146 beside the mark.
    const bool bSatellite = m_pSatelliteMark && m_pSatelliteMark->IsVisible();
    m_pTxtUserName->SetMaxWidth(g_pMainLogic->GetMainWndWidth() - (bSatellite ? 174 : 160));
    return 1;
}

LRESULT CImDlg::OnUnRegGkReq(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(L"STRING_CONF_UN_REG_GK_REQ"), LangText(L"STRING_SYS_MSG"), 2, 3000);
    // If the conference tab is current, the panel moves to contacts through the button's own
    // handler. The message is empty, so that handler gets a null pSender and must not rely on it.
    if (m_abTab[2])
    {
        TNotifyUI msg = {};
        OnClickContact(msg);
    }
    return 1;
}

LRESULT CImDlg::OnQtKeyError(WPARAM, LPARAM, bool&)
{
    // Switched off before the call is dropped, so the setting already holds when the call ends.
    // The modal box comes last because it blocks until the user answers, and the call must not
    // stay up that long.
    CConfLogic::Instance()->SetShowCancelReason(false);
    GetMtcSeam().CallDown();
    HWND hMain = g_pMainLogic && g_pMainLogic->GetMainWnd() ? g_pMainLogic->GetMainWnd() : m_hOwner;
    ShowModalMsgBox(LangText(L"STRING_QUANTUM_ENCRYPT_ABNORMAL"), LangText(L"STRING_TIP"), 0, hMain);
    return 1;
}

LRESULT CImDlg::OnExportRecord(WPARAM wParam, LPARAM lParam, bool&)
{
    if (!wParam || !lParam)
    {
        UiLog("CImDlg::OnExportRecord 参数有误！");
        return 0;
    }
    std::wstring strName;
    HWND hOwner = nullptr;
    HWND hAnswer = nullptr;
    // A request nobody here registered is never touched: its pointers are not ours.
    if (!TakeExportRequest(wParam, lParam, &strName, &hOwner, &hAnswer))
    {
        UiLog("CImDlg::OnExportRecord 参数有误！");
        return 0;
    }
    CUIString strFilter = LangText(L"STRING_EXPORT_CHAT_FILE_TYPE");
    // The language text separates the filter parts with bars, whereas the Windows file dialog
    // expects null characters between them.
    ReplaceBarWithNull(strFilter);
    wchar_t szFile[260] = {};
    // The buffer starts zeroed and at most 259 characters are copied, so a longer name is cut and
    // still terminated.
    wcsncpy(szFile, strName.c_str(), 259);
    const bool bChosen = GetSaveFileOpener().Run(hOwner, strFilter, szFile, 260);
    ::SetForegroundWindow(hAnswer);
    // A cancelled dialog counts as handled, but no answer is posted, so the asking window must not
    // depend on getting one. The same holds for a path that is too long.
    if (!bChosen)
        return 1;
    std::wstring strPath;
    if (!MakeExportPath(szFile, &strPath))
    {
        ShowTipMsgBox(LangText(L"STRING_FILE_SAVE_PATH_TOO_LONG"), hOwner);
        return 1;
    }
    // The panel only settles the path; it writes no chat record here and leaves the next step to
    // the window that receives the answer.
    PostExportAnswer(hAnswer, strPath);
    return 1;
}
