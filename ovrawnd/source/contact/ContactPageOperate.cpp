// The operate panel of the contact page's rows: a narrow edge on the row under
// the pointer that opens into the video call, audio call and chat buttons the
// contact, its presence, the user's rights and the call state allow.
#include <string.h>

#include <string>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "ZqvMtImTypes.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "conference/ConfLogic.h"
#include "contact/ContactPage.h"
#include "contact/ContactRowKeys.h"
#include "contact/HistroyList.h"
#include "mainframe/MtcSeam.h"
#include "organization/BaseContact.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"

using namespace LumoraCore;

namespace {

const UINT kOperateLayout = 1972;
const int kNarrowWidth = 30;
// Opening and closing shift the panel by the difference of the two widths, 132 - 30 = 102, so a
// change to either width also changes that shift.
const int kWideWidth = 132;
const int kPanelRight = 20;
const int kPanelTop = 12;

// The names the panel's parts are found by.
const wchar_t* const kBtnVideoCall = L"BtnVideoCall";
const wchar_t* const kBtnAudioCall = L"BtnAudioCall";
const wchar_t* const kBtnChat = L"BtnChat";
const wchar_t* const kBtnHover = L"BtnHover";

// Null runs through both casts: a null row, a row that is no container and a row without the panel
// all give null. Callers take that as "this row has no panel".
CContainerUI* OperatePanelOf(CControlUI* pRow)
{
    CContainerUI* pBox = dynamic_cast<CContainerUI*>(pRow);
    return pBox ? dynamic_cast<CContainerUI*>(pBox->FindSubControl(L"ContactOperate")) : nullptr;
}

CControlUI* OperatePartOf(CContainerUI* pPanel, const wchar_t* pszName)
{
    return pPanel ? pPanel->FindSubControl(pszName) : nullptr;
}

// Widens the panel leftwards over its buttons, or narrows it to its edge; the
// right edge stays where it was.
void OpenOperatePanel(CContainerUI* pPanel, bool bOpen)
{
    const int nWidth = bOpen ? kWideWidth : kNarrowWidth;
    // The guard makes repeated calls harmless: x moves only when the width really changes, or a
    // second opening would push the panel another 102 to the left. In a row 400 wide the narrow
    // panel sits at x 350 with width 30; open, it sits at 248 with width 132, and both end at 380.
    if (pPanel->GetFixedWidth() != nWidth)
    {
        SIZE xy = pPanel->GetFixedXY();
        xy.cx += bOpen ? -(kWideWidth - kNarrowWidth) : kWideWidth - kNarrowWidth;
        pPanel->SetFixedXY(xy);
        pPanel->SetFixedWidth(nWidth);
    }
    // These two are set even when the width already fits, so the edge and the button box are
    // always shown in turn, never together.
    if (CControlUI* p = OperatePartOf(pPanel, kBtnHover))
        p->SetVisible(!bOpen);
    if (CControlUI* p = OperatePartOf(pPanel, L"OperateBtn"))
        p->SetVisible(bOpen);
}

}  // namespace

// Chairing a multi-party conference does not count as busy, since the chair can call further
// people in. Both state updates test this first, so when they later find IsInMConf() true, the
// user is the chair.
bool CContactPage::IsUserBusy()
{
    IMtcSeam& seam = GetMtcSeam();
    return !seam.IsGKConnected() || seam.IsCalling() || seam.IsWaitAnswer() || seam.IsInP2PConf() ||
           (seam.IsInMConf() && !seam.IsChairman()) || seam.IsUpdateDownloading();
}

// Fills the four m_bNo... flags, where true means "not offered". They are shared with
// UpdateHistoryOperateState, so a caller has to read them before either update runs again. A null
// node or one without a parent leaves all four false.
void CContactPage::UpdateContactOperateState(Node* pNode)
{
    m_bNoVideoCall = m_bNoAudioCall = m_bNoChat = m_bNoContactEdit = false;
    if (!pNode || !pNode->parent())
        return;
    CBaseContact* p = CContactLogic::Instance().FindContact(ContactRowGroupKey(pNode), ContactRowKey(pNode));
    if (!p)
    {
        // With all of them off, OnRowMouseEnter gives up before it builds a panel.
        m_bNoVideoCall = m_bNoAudioCall = m_bNoChat = m_bNoContactEdit = true;
        return;
    }
    IMtcSeam& seam = GetMtcSeam();
    const int nType = p->GetContactType();
    const uint32_t dwState = p->GetState()->dwState;
    const TAccountInfo* pSelf = seam.GetSelfDetailInfo();
    // The first matching branch settles the call flags, so the order matters: busy beats the
    // contact's kind, and the conference branch is reached only by a chair. A type 1 contact in
    // state 4 or 5, or without an E164 number, loses both calls even while the user is chairing.
    if (IsUserBusy())
        m_bNoVideoCall = m_bNoAudioCall = true;
    else if (nType == 1 && (dwState == 4 || dwState == 5 || p->GetE164().IsEmpty() ||
                            (p->IsSatelliteEnabled() && p->GetSecondSatelliteFlag() == 0) ||
                            (pSelf && pSelf->bEnableSatellite && !pSelf->bEnableSatellitep2p)))
        m_bNoVideoCall = m_bNoAudioCall = true;
    else if (nType == 2 && !seam.IsInMConf())
    {
        // Outside a conference a type 2 contact can get the audio button at most. That needs
        // platform type 2, the user's own account details with bEnableCall set, and a nonzero
        // GetAccountRightB().
        if (seam.GetPreLoginPlatformType() != 2 || !pSelf || pSelf->bEnableCall == 0)
            m_bNoVideoCall = m_bNoAudioCall = true;
        else
        {
            m_bNoVideoCall = true;
            m_bNoAudioCall = seam.GetAccountRightB() == 0;
        }
    }
    else if (seam.IsInMConf())
    {
        // Chairing: the contact joins the conference by its kind of call.
        if (nType == 1)
            (seam.IsVideoCall() ? m_bNoAudioCall : m_bNoVideoCall) = true;
        else
            m_bNoVideoCall = true;
    }
    // Chat is settled apart from the calls, so a busy user can still write to a type 1 contact.
    // Type 2 contacts are never offered chat, connected or not.
    if (!seam.IsImConnected())
        m_bNoChat = m_bNoContactEdit = true;
    else if (nType == 2)
        m_bNoChat = true;
}

// Writes the same four flags for a history row. The row menu also calls this, to decide which of
// its entries are enabled.
void CContactPage::UpdateHistoryOperateState(Node* pNode)
{
    m_bNoVideoCall = m_bNoAudioCall = m_bNoChat = m_bNoContactEdit = false;
    IMtcSeam& seam = GetMtcSeam();
    if (!seam.IsImConnected())
        m_bNoChat = m_bNoContactEdit = true;
    CHistoryNode* pRow = dynamic_cast<CHistoryNode*>(pNode);
    // Rows of another call type have no single peer to ring, so they keep chat at most and skip
    // the presence query.
    if (!pRow || pRow->Data().nCallType != 1)
    {
        m_bNoVideoCall = m_bNoAudioCall = true;
        return;
    }
    // Presence is asked by id, with the number standing in when the record has none. The key is
    // cut to 127 bytes of UTF-8 before it is passed on.
    const CUIString strPeer = pRow->Data().strId.IsEmpty() ? pRow->Data().strNumber : pRow->Data().strId;
    TContactState tState;
    NewContactState(tState);
    seam.GetContactState(ToUtf8(static_cast<const wchar_t*>(strPeer)).substr(0, 127).c_str(), &tState, 1);
    // An empty strNumber rules out calls even if the id gave a good state, because OnOperateCall
    // dials the number and not the id.
    if (IsUserBusy() || tState.dwState == 4 || tState.dwState == 5 || pRow->Data().strNumber.IsEmpty())
    {
        m_bNoVideoCall = m_bNoAudioCall = true;
        return;
    }
    // The chair's conference decides which button stays: a video conference leaves the video
    // button, an audio conference the audio button.
    if (seam.IsInMConf())
        (seam.IsVideoCall() ? m_bNoAudioCall : m_bNoVideoCall) = true;
}

// Buttons that are off are hidden, not greyed. Each button also takes over the panel's tag, the
// Node pointer that OnOperateCall and OnBtnChat read from the sender, so the panel's tag must be
// set before this is called.
void CContactPage::ApplyOperateButtonStates(CContainerUI* pPanel)
{
    if (!pPanel)
        return;
    const struct
    {
        const wchar_t* pszName;
        bool bOff;
    } buttons[] = {{kBtnVideoCall, m_bNoVideoCall}, {kBtnAudioCall, m_bNoAudioCall}, {kBtnChat, m_bNoChat}};
    for (const auto& b : buttons)
        if (CControlUI* p = pPanel->FindSubControl(b.pszName))
        {
            p->SetVisible(!b.bOff);
            p->SetTag(pPanel->GetTag());
        }
}

// In the contact list a row qualifies when it is a leaf and no folder; the folder test also keeps
// out a group that has no members.
bool CContactPage::IsOperateRow(Node* pNode, bool bHistory) const
{
    if (!pNode)
        return false;
    if (!bHistory)
        return !pNode->folder() && !pNode->has_children();
    // Only a record's row, the history list's own mark.
    CHistoryNode* pRow = dynamic_cast<CHistoryNode*>(pNode);
    return pRow && pRow->Data().byKind == 0;
}

// The static_cast holds because OperatePanelOf returns a panel only after it has proved the row to
// be a container.
void CContactPage::RemoveOperatePanel(CControlUI* pRow)
{
    if (CContainerUI* pPanel = OperatePanelOf(pRow))
        static_cast<CContainerUI*>(pRow)->Remove(pPanel);
}

// pHovered is the caller's member for the list in question and holds the row left last, whose
// hidden panel may still be attached. Entering that row again reuses its panel; entering another
// one removes the old panel and builds a new one. The flags are refreshed first, so a reused panel
// also shows the present call state.
void CContactPage::OnRowMouseEnter(CControlUI* pRow, CControlUI*& pHovered, bool bHistory)
{
    Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
    if (!IsOperateRow(pNode, bHistory))
        return;
    if (bHistory)
        UpdateHistoryOperateState(pNode);
    else
        UpdateContactOperateState(pNode);
    if (m_bNoVideoCall && m_bNoAudioCall && m_bNoChat)
        return;
    if (pRow == pHovered)
    {
        // Back on the row left last: its panel as the pointer left it.
        if (CContainerUI* pPanel = OperatePanelOf(pRow))
        {
            pPanel->SetVisible(true);
            pPanel->SetTag(reinterpret_cast<UINT_PTR>(pNode));
            ApplyOperateButtonStates(pPanel);
            CControlUI* pHover = OperatePartOf(pPanel, kBtnHover);
            // The hover part's tag is the memory of the panel: 1 after the pointer opened it, 0
            // after the pointer left elsewhere. Nonzero brings the panel back wide.
            OpenOperatePanel(pPanel, pHover && pHover->GetTag() != 0);
        }
        // Must be cleared here: OnRowMouseLeave ignores a row equal to pHovered, so the panel
        // would stay visible at the next leave.
        pHovered = nullptr;
        return;
    }
    if (pHovered)
        RemoveOperatePanel(pHovered);
    pHovered = nullptr;
    CContainerUI* pRowBox = dynamic_cast<CContainerUI*>(pRow);
    // A row that still has a panel, as after two enters without a leave between them, does not get
    // a second one.
    if (!pRowBox || OperatePanelOf(pRow) || !m_pManager)
        return;
    // Once the builder holds valid markup, further panels are created from it and the layout
    // resource is not loaded again.
    CControlUI* p = m_builderOperate.GetMarkup()->IsValid()
                        ? m_builderOperate.Create(nullptr, m_pManager)
                        : m_builderOperate.Create(STRINGorID(kOperateLayout), L"xml", nullptr, m_pManager);
    CContainerUI* pPanel = dynamic_cast<CContainerUI*>(p);
    if (!pPanel)
    {
        // The control has no parent yet, so it is freed here; deleting null does nothing.
        delete p;
        return;
    }
    const RECT rc = pRow->GetPos();
    pPanel->SetFloat(true);
    // The x is counted from the row's left edge: a row 400 wide with a panel 30 wide gives 400 -
    // 20 - 30 = 350.
    pPanel->SetFixedXY({rc.right - rc.left - kPanelRight - pPanel->GetFixedWidth(), kPanelTop});
    // It keeps to the row's right edge when the row grows.
    pPanel->SetRelativePos({100, 0}, {0, 0});
    pPanel->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    ApplyOperateButtonStates(pPanel);
    pRowBox->Add(pPanel);
}

// Hides the panel but leaves it attached, so that a quick return finds it again; it is removed
// once another row is entered or left. A second leave of the same row changes nothing.
void CContactPage::OnRowMouseLeave(CControlUI* pRow, CControlUI*& pHovered, bool bHistory)
{
    Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
    if (!IsOperateRow(pNode, bHistory) || pRow == pHovered)
        return;
    if (pHovered)
        RemoveOperatePanel(pHovered);
    pHovered = nullptr;
    if (CContainerUI* pPanel = OperatePanelOf(pRow))
    {
        pPanel->SetVisible(false);
        POINT pt = {};
        GetCursorPos(&pt);
        // The cursor comes in screen coordinates, while GetPos() is relative to the window, so it
        // is converted before the test. If the pointer is over the panel itself, the tag is kept
        // and the panel can come back open.
        ScreenToClient(m_hOwner, &pt);
        const RECT rc = pPanel->GetPos();
        // Left anywhere but over the panel: it comes back narrow.
        if (!PtInRect(&rc, pt))
            if (CControlUI* pHover = OperatePartOf(pPanel, kBtnHover))
                pHover->SetTag(0);
    }
    pHovered = pRow;
}

// Both lists run the same code, but each has its own remembered row, so moving in one list does
// not remove a panel in the other.
void CContactPage::OnContactItemMouseEnter(CControlUI* pRow) { OnRowMouseEnter(pRow, m_pHoverContactItem, false); }
void CContactPage::OnContactItemMouseLeave(CControlUI* pRow) { OnRowMouseLeave(pRow, m_pHoverContactItem, false); }
void CContactPage::OnHistoryItemMouseEnter(CControlUI* pRow) { OnRowMouseEnter(pRow, m_pHoverHistoryItem, true); }
void CContactPage::OnHistoryItemMouseLeave(CControlUI* pRow) { OnRowMouseLeave(pRow, m_pHoverHistoryItem, true); }

void CContactPage::OnBtnHoverMouseEnter(CControlUI* pHover)
{
    if (!pHover)
        return;
    // Recorded before opening, so that OnRowMouseEnter restores the wide panel when the row is
    // entered again.
    pHover->SetTag(1);
    CContainerUI* pPanel = dynamic_cast<CContainerUI*>(pHover->GetParent());
    if (pPanel && pPanel->GetName() == L"ContactOperate")
        OpenOperatePanel(pPanel, true);
    else
        pHover->SetVisible(false);
}

bool CContactPage::OnContactItemEnter(TNotifyUI& msg)
{
    OnContactItemMouseEnter(msg.pOrigSender);
    return true;
}

bool CContactPage::OnContactItemLeave(TNotifyUI& msg)
{
    OnContactItemMouseLeave(msg.pOrigSender);
    return true;
}

bool CContactPage::OnHistoryItemEnter(TNotifyUI& msg)
{
    OnHistoryItemMouseEnter(msg.pOrigSender);
    return true;
}

bool CContactPage::OnHistoryItemLeave(TNotifyUI& msg)
{
    OnHistoryItemMouseLeave(msg.pOrigSender);
    return true;
}

bool CContactPage::OnBtnHoverEnter(TNotifyUI& msg)
{
    CControlUI* p = msg.pOrigSender;
    // Returning false leaves hover parts that sit in other parents to other handlers.
    if (!p || !p->GetParent() || p->GetParent()->GetName() != L"ContactOperate")
        return false;
    OnBtnHoverMouseEnter(p);
    return true;
}

bool CContactPage::OnBtnVideoCall(TNotifyUI& msg) { return OnOperateCall(msg, false); }
bool CContactPage::OnBtnAudioCall(TNotifyUI& msg) { return OnOperateCall(msg, true); }

// The sender's tag leads to the node and the node to its row; the list that contains the row tells
// a history call from a contact call. False means the row is in neither list. Once the row is
// known to be this page's, the result is true even if no call could be placed.
bool CContactPage::OnOperateCall(TNotifyUI& msg, bool bAudio)
{
    // The organisation page's panels have buttons of these names too.
    Node* pNode = msg.pSender ? reinterpret_cast<Node*>(msg.pSender->GetTag()) : nullptr;
    CControlUI* pRow = pNode ? pNode->data().list_elment : nullptr;
    const bool bHistory = pRow && m_pHistoryList && m_pHistoryList->GetItemIndex(pRow) >= 0;
    const bool bContact = pRow && m_pList && m_pList->GetItemIndex(pRow) >= 0;
    if (!bHistory && !bContact)
        return false;
    CConfLogic* pConf = CConfLogic::Instance();
    if (!pConf)
        return true;
    pConf->SetStrongAuth(GetMtcSeam().GetEnableStrongAuth() != 0);
    int nPlaced = 0;
    if (bHistory)
    {
        if (CHistoryNode* pRecord = dynamic_cast<CHistoryNode*>(pNode))
            nPlaced = pConf->MakeCall(pRecord->Data().strNumber, bAudio, 0, 1);
    }
    else if (CBaseContact* p =
                 CContactLogic::Instance().FindContact(ContactRowGroupKey(pNode), ContactRowKey(pNode)))
    {
        // A phone contact's jid is its number; the older platform dials it at rate 2.
        nPlaced = p->GetContactType() == 1 ? pConf->MakeCall(p->GetE164(), bAudio, 0, 1)
                                           : pConf->MakeCall(p->GetJid(), bAudio, 2, 1);
    }
    // The ring is played for a placed video call outside a conference. nPlaced stays 0 when the
    // record or contact was not found, which keeps it silent.
    if (nPlaced && !bAudio && !GetMtcSeam().IsInMConf())
        pConf->PlayCallOutRing();
    return true;
}

// The history list is tried first: call type 1 opens a chat with the person, other types go to the
// group chat by the same id field. A contact row opens its chat by its row key. As with calls,
// false means the row belongs to neither list.
bool CContactPage::OnBtnChat(TNotifyUI& msg)
{
    Node* pNode = msg.pSender ? reinterpret_cast<Node*>(msg.pSender->GetTag()) : nullptr;
    CControlUI* pRow = pNode ? pNode->data().list_elment : nullptr;
    if (pRow && m_pHistoryList && m_pHistoryList->GetItemIndex(pRow) >= 0)
    {
        CHistoryNode* pRecord = dynamic_cast<CHistoryNode*>(pNode);
        if (!pRecord)
            return true;
        if (pRecord->Data().nCallType == 1)
            CChatDialogContainer::Instance().CreateChat(pRecord->Data().strId);
        else
            OpenGroupChatOf(pRecord->Data().strId);
        return true;
    }
    if (!pRow || !m_pList || m_pList->GetItemIndex(pRow) < 0)
        return false;
    CChatDialogContainer::Instance().CreateChat(ContactRowKey(pNode));
    return true;
}
