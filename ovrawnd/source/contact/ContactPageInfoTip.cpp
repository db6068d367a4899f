// The contact page's information card beside a row whose picture the
// pointer rests on, and the centred details window of the contact menu.
#include <string.h>

#include <algorithm>
#include <string>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "ContactRecords.h"
#include "ZqvMtImTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "contact/ContactPage.h"
#include "contact/ContactRowKeys.h"
#include "contact/HistroyList.h"
#include "log/AppLog.h"
#include "mainframe/MtcSeam.h"
#include "organization/BaseContact.h"
#include "organization/ContactInfoDlg.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"

using namespace LumoraCore;

namespace {

// Shows a contact's details in two ways. Resting on a picture sets a timer on the page's root and
// stores the picture in the root's tag; if the pointer is still there when it fires, the card
// opens, and a faster timer then polls until the pointer has left both card and picture. The
// second window is opened on request and stays until the user closes it. Account details and
// portraits that arrive later are passed to whichever of the two is open.
const UINT kShowInfoTimer = 313;
const UINT kHideInfoTimer = 314;
const UINT kShowInfoMs = 1000;
const UINT kHideInfoMs = 300;
const int kTipWidth = 400;

// Cut to 127 bytes, which leaves room for the terminator in a 128-byte field.
std::string TipJidUtf8(const CUIString& strJid) { return ToUtf8(static_cast<const wchar_t*>(strJid)).substr(0, 127); }

// The object can outlive its window, so the pointer alone proves nothing; the handle is checked
// too.
bool IsTipWindow(CContactInfoDlg* p) { return p && p->GetHWND() && ::IsWindow(p->GetHWND()); }

}  // namespace

bool CContactPage::OnContactIconMouseEnter(TNotifyUI& msg)
{
    CControlUI* pIcon = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    if (!m_pManager || !m_pRoot || !pIcon)
        return false;
    m_pManager->SetTimer(m_pRoot, kShowInfoTimer, kShowInfoMs);
    // The root's tag is the only link between this event and the timer, and entering another
    // picture replaces it.
    m_pRoot->SetTag(reinterpret_cast<UINT_PTR>(pIcon));
    return true;
}

// Stops only the opening of a card. One already open is closed by the hide timer.
bool CContactPage::OnKillShowInfoTimer(TNotifyUI&)
{
    WriteContactLog(L"[CContactPage::OnKillShowInfoTimer] msg.wParam == MSG_MOUSELEAVE ");
    if (m_pManager && m_pRoot)
        m_pManager->KillTimer(m_pRoot, kShowInfoTimer);
    return true;
}

bool CContactPage::OnTimer(TNotifyUI& msg)
{
    const UINT nTimer = static_cast<UINT>(msg.wParam);
    // The batch steps of moves and deletions tick through the same handler and are passed on
    // before the card's own checks.
    if (nTimer == 316 || nTimer == 317)
    {
        OnBatchTimer(nTimer);
        return true;
    }
    if (!m_pRoot || !m_pManager || (nTimer != kShowInfoTimer && nTimer != kHideInfoTimer))
        return false;
    CControlUI* pIcon = reinterpret_cast<CControlUI*>(m_pRoot->GetTag());
    POINT pt = {};
    GetCursorPos(&pt);
    RECT rcHead = pIcon ? pIcon->GetPos() : RECT();
    // The rectangle is passed as two points and turned into screen coordinates, because
    // GetCursorPos delivers those.
    MapWindowPoints(m_hOwner, nullptr, reinterpret_cast<POINT*>(&rcHead), 2);
    if (nTimer == kShowInfoTimer)
    {
        // If the pointer isn't on the picture, the timer keeps running until it is or until
        // leaving the picture kills it.
        if (pIcon && PtInRect(&rcHead, pt))
        {
            OnShowContactInfo();
            m_pManager->KillTimer(m_pRoot, kShowInfoTimer);
        }
        return true;
    }
    WriteContactLog(L"[CContactPage::OnTimer] msg.wParam == HIDE_INFODLG_TIMER ");
    if (!IsTipWindow(m_pContactInfoDlg))
        return true;
    WriteContactLog(L"[CContactPage::OnTimer] m_pContactInfoDlg != NULL ");
    RECT rcInfo = {};
    ::GetWindowRect(m_pContactInfoDlg->GetHWND(), &rcInfo);
    const bool bInInfo = PtInRect(&rcInfo, pt) != 0;
    const bool bInHead = pIcon && PtInRect(&rcHead, pt) != 0;
    CUIString strLog;
    strLog.Format(L"rcInfo.PtInRect( pt ) = %d", bInInfo ? 1 : 0);
    WriteContactLog(strLog);
    strLog.Format(L"rcHead.PtInRect( pt ) = %d", bInHead ? 1 : 0);
    WriteContactLog(strLog);
    // The card stays while the pointer is on either one, so the user can move from the picture
    // onto it. It is only hidden, and the next picture uses the same window.
    if (!bInInfo && !bInHead)
    {
        ::ShowWindow(m_pContactInfoDlg->GetHWND(), SW_HIDE);
        m_pManager->KillTimer(m_pRoot, kHideInfoTimer);
    }
    return true;
}

// Fills and places the card for the picture stored in the root's tag. It stays away while several
// rows are selected.
void CContactPage::OnShowContactInfo()
{
    if (!m_pList || !m_pRoot || m_pList->GetSelectItems().size() > 1)
        return;
    CControlUI* pIcon = reinterpret_cast<CControlUI*>(m_pRoot->GetTag());
    Node* pNode = pIcon ? reinterpret_cast<Node*>(pIcon->GetTag()) : nullptr;
    // Only a row the list still holds: the icon may be of a row rebuilt since.
    if (!pNode || !pNode->data().list_elment || m_pList->GetItemIndex(pNode->data().list_elment) < 0)
        return;
    const CUIString strJid = ContactRowKey(pNode);
    CBaseContact* pContact = CContactLogic::Instance().FindContact(ContactRowGroupKey(pNode), strJid);
    if (pContact && pContact->GetContactType() == 2)
        return;
    tagTImMemberInfo_Api tInfo;
    TContactState tState;
    ReadContactForInfo(TipJidUtf8(strJid), true, tInfo, tState, "[CContactPage::OnShowContactInfo]联系人帐号丢失");
    // A living card is hidden first, so it isn't seen changing its contents or jumping to its new
    // place.
    if (IsTipWindow(m_pContactInfoDlg))
        ::ShowWindow(m_pContactInfoDlg->GetHWND(), SW_HIDE);
    else
    {
        // Reached with no card yet or with one whose window is gone; deleting null does nothing.
        delete m_pContactInfoDlg;
        m_pContactInfoDlg = new CContactInfoDlg();
        m_pContactInfoDlg->SetShowCloseButton(false);
        if (!m_pContactInfoDlg->Create(nullptr, L"CContactInfoDlg", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE))
        {
            delete m_pContactInfoDlg;
            m_pContactInfoDlg = nullptr;
            return;
        }
    }
    m_pContactInfoDlg->SetContactInfo(tInfo, tState);
    const RECT rcIcon = pIcon->GetPos();
    // The preferred place is left of the picture, one card width away and 6 pixels higher.
    POINT pt = {rcIcon.left - kTipWidth, rcIcon.top - 6};
    ClientToScreen(m_hOwner, &pt);
    const int nScreenX = GetSystemMetrics(SM_CXSCREEN);
    const int nScreenY = GetSystemMetrics(SM_CYSCREEN);
    // No room on the left: the card goes to the owner's right edge. With that edge at 900 on a
    // screen 1280 wide, 900 + 400 exceeds the width, so the card is set to 1280 - 400 - 5 = 875.
    if (pt.x < 0)
    {
        RECT rcOwner = {};
        ::GetWindowRect(m_hOwner, &rcOwner);
        pt.x = rcOwner.right;
        if (pt.x + kTipWidth > nScreenX)
            pt.x = nScreenX - kTipWidth - 5;
    }
    RECT rcTip = {};
    ::GetWindowRect(m_pContactInfoDlg->GetHWND(), &rcTip);
    // Measured after SetContactInfo, so a change of height made there is taken into account.
    const int nTipHeight = rcTip.bottom - rcTip.top;
    // A card 300 high at y 800 would pass the bottom of a screen 1024 high and is moved up to 1024
    // - 300 - 10 = 714.
    if (pt.y + nTipHeight > nScreenY)
        pt.y = nScreenY - nTipHeight - 10;
    ::SetWindowPos(m_pContactInfoDlg->GetHWND(), nullptr, pt.x, pt.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_pContactInfoDlg->GetHWND(), SW_SHOWNOACTIVATE);
    // From here on the hide timer decides how long the card stays.
    const bool bSet = m_pManager->SetTimer(m_pRoot, kHideInfoTimer, kHideInfoMs);
    CUIString strLog;
    strLog.Format(L"m_pManager->SetTimer HIDE_INFODLG_TIMER = %d", bSet ? 1 : 0);
    WriteContactLog(strLog);
}

// Opens the details window, or refills the one already open, so there is never a second.
void CContactPage::ViewContactInfo(const CUIString& strJid)
{
    if (strJid.IsEmpty())
        return;
    tagTImMemberInfo_Api tInfo;
    memset(&tInfo, 0, sizeof(tInfo));
    const std::string jid = TipJidUtf8(strJid);
    // A phone contact has no account to show.
    const int nFound = GetMtcSeam().GetContactInfo(jid.c_str(), &tInfo);
    if (nFound != 0 && nFound != 1 && tInfo.dwContactType == 2)
        return;
    TContactState tState;
    ReadContactForInfo(jid, false, tInfo, tState, "[CContactPage::ViewContactInfo]联系人帐号丢失");
    if (!IsTipWindow(m_pContactInfoWnd))
    {
        // The window the user closed freed itself.
        m_pContactInfoWnd = new CContactInfoDlg(true);
        m_pContactInfoWnd->SetModal(true);
        m_pContactInfoWnd->SetShowCloseButton(true);
        if (!m_pContactInfoWnd->Create(m_hOwner, L"CContactInfoDlg", 0x80CC0000, WS_EX_TOOLWINDOW))
        {
            // A window that was never created can't free itself on closing, so the object is
            // deleted here.
            delete m_pContactInfoWnd;
            m_pContactInfoWnd = nullptr;
            return;
        }
        m_pContactInfoWnd->CenterWindow();
    }
    m_pContactInfoWnd->SetContactInfo(tInfo, tState);
    ::ShowWindow(m_pContactInfoWnd->GetHWND(), SW_SHOWNORMAL);
}

// Passes late account details on. A hidden card is skipped, as it still holds the person last
// shown; it is filled afresh when it opens.
LRESULT CContactPage::OnContactAccountInfo(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!wParam)
        return 0;
    const TAccountInfo& tAccount = *reinterpret_cast<const TAccountInfo*>(wParam);
    // Each takes only the answer for the person it shows.
    if (IsTipWindow(m_pContactInfoDlg) && ::IsWindowVisible(m_pContactInfoDlg->GetHWND()))
        m_pContactInfoDlg->UpdateAccountInfo(tAccount);
    if (IsTipWindow(m_pContactInfoWnd))
        m_pContactInfoWnd->UpdateAccountInfo(tAccount);
    return 0;
}

LRESULT CContactPage::OnContactPortrait(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!wParam)
        return 0;
    const char* pszJid = reinterpret_cast<const char*>(wParam);
    // Reading is bounded by the jid size, in case the text has no terminator.
    const CUIString strJid = FromUtf8(std::string(pszJid, strnlen(pszJid, ZQVMT_IM_JID_LEN - 1))).c_str();
    if (IsTipWindow(m_pContactInfoDlg) && ::IsWindowVisible(m_pContactInfoDlg->GetHWND()))
        m_pContactInfoDlg->UpdatePic(strJid);
    // The open details window shows the same portrait.
    if (IsTipWindow(m_pContactInfoWnd))
        m_pContactInfoWnd->UpdatePic(strJid);
    // The rows of both lists are refreshed whether or not a window is open.
    if (m_pList)
        m_pList->InvalidateContactIcon(strJid);
    if (m_pHistoryList)
        m_pHistoryList->RefreshHeadPicture(strJid);
    return 0;
}
