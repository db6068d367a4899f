// The organisation page's employee rows under the mouse: the hover strip with
// the calls, the chat and the adding, and the contact card and details dialog.
#include <string.h>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "ContactRecords.h"
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "ZqvMtImTypes.h"
#include "ZqvMtOrgTypes.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "conference/ConfLogic.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "mainframe/MtcSeam.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/ArchPage.h"
#include "organization/BaseContact.h"
#include "organization/ContactInfoDlg.h"

using namespace LumoraCore;

namespace {

const UINT kStripLayout = 1969;
// The strip's right edge stays this far inside the row's right edge, whether the strip is open or
// closed.
const int kStripRight = 20;
const int kStripTop = 6;
// Used only to place the card. The window's size is not set from it, so the placement holds only
// while the card's layout is about this wide.
const int kCardWidth = 400;

// Finds the strip by its name inside the row, so the row's own children tell whether it has one.
// Null when the row is null, is no container or holds no strip.
CContainerUI* StripOf(CControlUI* pRow)
{
    CContainerUI* pContainer = dynamic_cast<CContainerUI*>(pRow);
    return pContainer ? dynamic_cast<CContainerUI*>(pContainer->FindSubControl(L"ArchOperate")) : nullptr;
}

CControlUI* SubOf(CControlUI* pContainer, LPCWSTR pszName)
{
    CContainerUI* p = dynamic_cast<CContainerUI*>(pContainer);
    return p ? p->FindSubControl(pszName) : nullptr;
}

// Widens the strip to the left over its four buttons, or narrows it back to its handle.
void OpenStrip(CControlUI* pStrip, bool bOpen)
{
    const int nWidth = bOpen ? CArchPage::kStripOpenWidth : CArchPage::kStripWidth;
    // Comparing the width first lets a second call with the same state pass without moving the
    // strip again. The handle and the buttons are still switched below.
    if (pStrip->GetFixedWidth() != nWidth)
    {
        SIZE xy = pStrip->GetFixedXY();
        // The left edge moves by the difference of the widths, 176 - 30 = 146, so the right edge
        // stays put: a closed strip at x 250 ends at 280, and opened it starts at 104 and still
        // ends at 280.
        xy.cx += bOpen ? -(CArchPage::kStripOpenWidth - CArchPage::kStripWidth)
                       : CArchPage::kStripOpenWidth - CArchPage::kStripWidth;
        pStrip->SetFixedXY(xy);
        pStrip->SetFixedWidth(nWidth);
    }
    if (CControlUI* pHover = SubOf(pStrip, L"BtnHover"))
        pHover->SetVisible(!bOpen);
    if (CControlUI* pButtons = SubOf(pStrip, L"OperateBtn"))
        pButtons->SetVisible(bOpen);
}

}  // namespace

CControlUI* CArchPage::HoveredRow() const
{
    // Rows go with a refresh or a model change: only a row the list still holds counts.
    if (!m_pHoveredRow || !m_pArchList)
        return nullptr;
    // Only addresses are compared, so a row already destroyed is not touched here. Other methods
    // should ask this one before using m_pHoveredRow as a control.
    for (int i = 0; i < m_pArchList->GetCount(); ++i)
        if (m_pArchList->GetItemAt(i) == m_pHoveredRow)
            return m_pHoveredRow;
    return nullptr;
}

// A row without a strip is left alone. The plain cast is sound because StripOf finds a strip only
// in a row that is a container.
void CArchPage::RemoveStrip(CControlUI* pRow)
{
    CContainerUI* pStrip = StripOf(pRow);
    if (pStrip)
        static_cast<CContainerUI*>(pRow)->Remove(pStrip);
}

// Works from the four flags as the last ComputeOperationStates left them, so that call must come
// first and for the same node. The container's tag must be set by then too.
void CArchPage::ApplyOperationStates(CContainerUI* pContainer)
{
    if (!pContainer)
        return;
    const struct
    {
        LPCWSTR pszName;
        bool bUnavailable;
    } buttons[] = {{L"BtnVideoCall", m_bVideoUnavailable},
                   {L"BtnAudioCall", m_bAudioUnavailable},
                   {L"BtnChat", m_bChatUnavailable},
                   {L"BtnAddToContact", m_bAddUnavailable}};
    for (const auto& b : buttons)
        if (CControlUI* p = pContainer->FindSubControl(b.pszName))
        {
            p->SetVisible(!b.bUnavailable);
            // OnOperateClick learns from this tag which employee the click is for.
            p->SetTag(pContainer->GetTag());
        }
    // This only hides: a container hidden here stays hidden until a caller shows it.
    // OnItemMouseEnter returns before this case, as it stops when the first three are unavailable.
    if (m_bVideoUnavailable && m_bAudioUnavailable && m_bChatUnavailable && m_bAddUnavailable)
        pContainer->SetVisible(false);
}

// Either brings back the strip that the last left row kept, or removes that one and builds a new
// strip in the entered row. Department rows get none.
void CArchPage::OnItemMouseEnter(CControlUI* pRow)
{
    Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
    if (!pNode || pNode->folder())
        return;
    ComputeOperationStates(pNode);
    // Adding alone brings up no strip.
    if (m_bVideoUnavailable && m_bAudioUnavailable && m_bChatUnavailable)
        return;
    CControlUI* pHovered = HoveredRow();
    if (pRow == pHovered)
    {
        // Back on the row left last: its strip as the mouse left it.
        if (CContainerUI* pStrip = StripOf(pRow))
        {
            pStrip->SetVisible(true);
            CContainerUI* pButtons = dynamic_cast<CContainerUI*>(pStrip->FindSubControl(L"OperateBtn"));
            if (pButtons)
            {
                // The tag is set before the call because ApplyOperationStates copies it to the
                // buttons.
                pButtons->SetTag(reinterpret_cast<UINT_PTR>(pNode));
                ApplyOperationStates(pButtons);
            }
            CControlUI* pHover = pStrip->FindSubControl(L"BtnHover");
            // The handle's tag remembers the open state while the strip is hidden: 1 from
            // OnHoverButtonEnter, 0 once the mouse has left the row away from the strip.
            OpenStrip(pStrip, pHover && pHover->GetTag() != 0);
        }
        // Cleared so that the next leave of this row is handled in full; OnItemMouseLeave returns
        // early for a row that is still remembered.
        m_pHoveredRow = nullptr;
        return;
    }
    if (pHovered)
        RemoveStrip(pHovered);
    m_pHoveredRow = nullptr;
    CContainerUI* pRowBox = dynamic_cast<CContainerUI*>(pRow);
    if (!pRowBox || StripOf(pRow))
        return;
    // The layout is parsed from the resource the first time. Later strips are built from the
    // markup the builder keeps.
    CControlUI* p = m_stripBuilder.GetMarkup()->IsValid()
                        ? m_stripBuilder.Create(nullptr, m_pManager)
                        : m_stripBuilder.Create(STRINGorID(kStripLayout), L"xml", nullptr, m_pManager);
    CContainerUI* pStrip = dynamic_cast<CContainerUI*>(p);
    if (!pStrip)
    {
        // The root was no container and has no parent yet, so it is freed here. Null is harmless
        // to delete.
        delete p;
        return;
    }
    const RECT rc = pRow->GetPos();
    pStrip->SetFloat(true);
    // A floating control is placed relative to its row: in a row 300 wide, a strip 30 wide goes to
    // x 300 - 20 - 30 = 250.
    pStrip->SetFixedXY({rc.right - rc.left - kStripRight - pStrip->GetFixedWidth(), kStripTop});
    pStrip->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    ApplyOperationStates(pStrip);
    pRowBox->Add(pStrip);
}

void CArchPage::OnItemMouseLeave(CControlUI* pRow)
{
    Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
    if (!pNode || pNode->folder())
        return;
    CControlUI* pHovered = HoveredRow();
    // A second leave of the same row changes nothing, so the open state noted the first time
    // survives.
    if (pRow == pHovered)
        return;
    if (pHovered)
        RemoveStrip(pHovered);
    if (CContainerUI* pStrip = StripOf(pRow))
    {
        // Hidden, not removed: the strip and its handle's tag must last until the mouse comes back
        // or another row takes over.
        pStrip->SetVisible(false);
        POINT pt = {};
        GetCursorPos(&pt);
        // The strip's rectangle is in the owner window's client coordinates, so the cursor has to
        // be converted before the test.
        ScreenToClient(m_hOwner, &pt);
        const RECT rc = pStrip->GetPos();
        // Left anywhere but over the strip: it comes back closed.
        if (!PtInRect(&rc, pt))
            if (CControlUI* pHover = pStrip->FindSubControl(L"BtnHover"))
                pHover->SetTag(0);
    }
    // Set on leaving, not on entering, so the next enter can tell a return from a move to another
    // row.
    m_pHoveredRow = pRow;
}

void CArchPage::OnHoverButtonEnter(CControlUI* pHover)
{
    if (!pHover)
        return;
    // Set before the strip opens, so a later return to the row finds it open again.
    pHover->SetTag(1);
    CControlUI* pStrip = pHover->GetParent();
    // A handle that does not sit directly in a strip has nothing to widen and merely disappears.
    if (pStrip && pStrip->GetName() == L"ArchOperate")
        OpenStrip(pStrip, true);
    else
        pHover->SetVisible(false);
}

// Does nothing for a department row, for which EmployeeOf gives null, or when there is no
// conference logic.
void CArchPage::CallEmployee(Node* pNode, bool bAudio)
{
    Employee* p = EmployeeOf(pNode);
    if (!p)
        return;
    if (CConfLogic* pConf = CConfLogic::Instance())
        pConf->MakeCall(p->GetE164(), bAudio ? TRUE : FALSE, 0, 1);
}

void CArchPage::OnAddToContactClick(Node* pNode)
{
    if (!pNode || pNode->folder())
        return;
    tagTMTWbParse_Zorvik_User_Api tUser;
    memset(&tUser, 0, sizeof(tUser));
    const std::string strJid = ContactUtf8Of(CUIString(pNode->data().text.GetData())).substr(0, 127);
    if (!GetMtcSeam().GetEmployeeInfo(strJid.c_str(), &tUser))
        return;
    // The add-to-group confirmation comes with the add-contact dialogs.
    NoteStandInCall("CArchPage::OnAddToContactClick");
}

// True means the button was one of the four and its row is in the list, even when no call or chat
// followed, as with a chat to oneself.
bool CArchPage::OnOperateClick(CControlUI* pButton)
{
    const CStdString strName = pButton->GetName();
    Node* pNode = reinterpret_cast<Node*>(pButton->GetTag());
    // Only a node of this page's list.
    if (!pNode || !m_pArchList || !pNode->data().list_elment ||
        m_pArchList->GetItemIndex(pNode->data().list_elment) < 0)
        return false;
    if (strName == L"BtnVideoCall" || strName == L"BtnAudioCall")
        CallEmployee(pNode, strName == L"BtnAudioCall");
    else if (strName == L"BtnChat")
    {
        Employee* p = EmployeeOf(pNode);
        if (p && !CArchLogic::Instance().IsSelf(p->GetJid()))
            CChatDialogContainer::Instance().CreateChat(p->GetJid());
    }
    else if (strName == L"BtnAddToContact")
        OnAddToContactClick(pNode);
    else
        return false;
    return true;
}

void CArchPage::ReadPersonFor(const CUIString& strJid, tagTImMemberInfo_Api& tInfo, TContactState& tState,
                              const char* pszLostLine)
{
    // The text is converted before it is cut, so the limit of 127 counts UTF-8 bytes, not
    // characters.
    ReadContactForInfo(ContactUtf8Of(strJid).substr(0, 127), false, tInfo, tState, pszLostLine);
}

void CArchPage::OnShowEmployeeInfo(CControlUI* pIcon)
{
    Node* pNode = pIcon ? reinterpret_cast<Node*>(pIcon->GetTag()) : nullptr;
    if (!pNode || pNode->folder() || !m_pArchList || !pNode->data().list_elment ||
        m_pArchList->GetItemIndex(pNode->data().list_elment) < 0)
        return;
    tagTImMemberInfo_Api tInfo;
    TContactState tState;
    ReadPersonFor(CUIString(pNode->data().text.GetData()), tInfo, tState,
                  "[CArchPage::OnShowEmployeeInfo]联系人帐号丢失");
    // One card serves every row. It is hidden while it is filled and moved, so the new person does
    // not appear at the old place.
    if (m_pCard)
        ::ShowWindow(m_pCard->GetHWND(), SW_HIDE);
    else
    {
        m_pCard = new CContactInfoDlg();
        m_pCard->SetShowCloseButton(false);
        if (!m_pCard->Create(m_hOwner, L"CContactInfoDlg", 0x80CC0000, WS_EX_TOOLWINDOW))
        {
            delete m_pCard;
            // Back to null, so the next call tries to make the card again.
            m_pCard = nullptr;
            return;
        }
    }
    m_pCard->SetContactInfo(tInfo, tState);
    const RECT rc = pIcon->GetPos();
    // To the left of the picture and slightly above it. With the picture at client x 60 and the
    // client area starting at screen x 300, the card would start at 60 - 400 + 300 = -40, which
    // sends it to the window's right side below.
    POINT pt = {rc.left - kCardWidth, rc.top - 6};
    ClientToScreen(m_hOwner, &pt);
    if (pt.x < 0)
    {
        RECT rcOwner = {};
        GetWindowRect(m_hOwner, &rcOwner);
        pt.x = rcOwner.right;
    }
    const int nScreen = GetSystemMetrics(SM_CXSCREEN);
    // Checked last, so it also corrects a card moved to the right side. On a screen 1920 wide, a
    // card at 1600 would end at 2000 and goes to 1920 - 400 - 5 = 1515.
    if (pt.x + kCardWidth > nScreen)
        pt.x = nScreen - kCardWidth - 5;
    SetWindowPos(m_pCard->GetHWND(), nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_pCard->GetHWND(), SW_SHOWNORMAL);
}

void CArchPage::OnHideEmployeeInfo()
{
    // The card is kept for the next row, and a call before any card was made does nothing.
    if (m_pCard && m_pCard->GetHWND())
        ::ShowWindow(m_pCard->GetHWND(), SW_HIDE);
}

// Independent of the hover card: m_pCard is not touched, and several details dialogs can exist.
// Callers must not use the returned pointer after the dialog has closed.
CContactInfoDlg* CArchPage::OnViewEmployeeInfo(const CUIString& strJid)
{
    tagTImMemberInfo_Api tInfo;
    TContactState tState;
    ReadPersonFor(strJid, tInfo, tState, "[CArchitectureDlg::OnViewEmployeeInfo]联系人帐号丢失");
    // A new dialog each time; it frees itself when it closes.
    CContactInfoDlg* pDlg = new CContactInfoDlg(true);
    pDlg->SetModal(true);
    pDlg->SetShowCloseButton(true);
    if (!pDlg->Create(m_hOwner, L"CContactInfoDlg", 0x80CC0000, WS_EX_TOOLWINDOW))
    {
        // Without a window there is no closing that would free the dialog, so it is deleted here.
        delete pDlg;
        return nullptr;
    }
    pDlg->SetShowAllInfo();
    pDlg->SetContactInfo(tInfo, tState);
    pDlg->CenterWindow();
    ::ShowWindow(pDlg->GetHWND(), SW_SHOW);
    return pDlg;
}
