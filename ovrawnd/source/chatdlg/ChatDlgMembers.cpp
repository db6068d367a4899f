// The group pane's member panel: built again from the room's members in the
// order the member list asks for (clear, add each, sort, order, count).
#include "chatdlg/ChatDlg.h"

#include <string.h>

#include "ContainerUI.h"
#include "IMtcContact.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatMemberList.h"
#include "conference/ConfLogic.h"
#include "organization/ContactInfoDlg.h"
#include "organization/dialogs/AddSearchedContactDlg.h"
#include "organization/dialogs/SearchedContact.h"
#include "popup/LangText.h"

// Fills the group pane's member panel from m_vecMembers and opens the windows and calls that
// concern a single contact. The list control is created and registered as a notifier once, on the
// first rebuild; after that each rebuild empties and refills it, then refreshes states, order and
// the count title. UpdateMemberCountTitle therefore has nothing to do until a first rebuild has
// run. The two dialog openers delete their dialog only when its creation fails.
void CChatDlg::RebuildMemberList()
{
    if (!m_bMultiChat || !m_pMemberPanel || !m_pManager)
        return;
    if (!m_pMemberList)
    {
        m_pMemberList = new CChatMemberList();
        m_pMemberList->Init(m_hHost, dynamic_cast<LumoraCore::CContainerUI*>(m_pMemberPanel), m_pManager);
        m_pMemberList->SetActions(this);
        m_pManager->AddNotifier(m_pMemberList);
    }
    // Room type 2 stays 2; any other room becomes 4 when it is persistent and 3 when it is
    // temporary.
    const int nType = m_tGroupInfo.nRoomType == 2 ? 2 : (m_tGroupInfo.bPersistent ? 4 : 3);
    m_pMemberList->SetChatType(nType);
    m_pMemberList->SetGroupOwnerFlag(m_tGroupInfo.bOpen != 0);
    m_pMemberList->SetChatInfoText(GetRoomId());
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    const std::string self = pSelf ? FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) : std::string();
    m_pMemberList->RemoveAllMembers();
    for (const TChatRoomMember& m : m_vecMembers)
    {
        const std::string jid = FieldUtf8(m.achJid, sizeof(m.achJid));
        TContactState tState = MemberPresence(m);
        // The user's own row takes the state from the contact module, when it has one, instead of
        // the state derived from the room's member entry.
        if (!self.empty() && jid == self && pContact && pContact->GetSelfState())
            tState = *pContact->GetSelfState();
        m_pMemberList->AddMember(FromUtf8(jid).c_str(), m.bOwner != 0, tState);
    }
    m_pMemberList->RefreshContactState();
    m_pMemberList->SyncItemOrder();
    m_pMemberList->GetMemberCountTitle();
}

void CChatDlg::UpdateMemberCountTitle()
{
    if (m_bMultiChat && m_pMemberList)
        m_pMemberList->GetMemberCountTitle();
}

void CChatDlg::OpenAddContact(const tagTImMemberInfo_Api& tContact)
{
    TSearchedContact tFound;
    FillSearchedContact(tFound, tContact.tAccount);
    CAddSearchedContactDlg* pDlg = new CAddSearchedContactDlg();
    if (!pDlg->Create(m_hHost, LangText(L"STRING_ADD_CONTACT_GROUP"), 0x80CC0000, WS_EX_TOOLWINDOW))
    {
        // Create failed, so the object is still this method's to delete. After a success no
        // pointer to it is kept here.
        delete pDlg;
        return;
    }
    pDlg->SetContactInfo(tFound);
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
}

void CChatDlg::OpenContactInfo(const tagTImMemberInfo_Api& tContact, const TContactState& tState)
{
    CContactInfoDlg* pDlg = new CContactInfoDlg(true);
    pDlg->SetModal(true);
    pDlg->SetShowCloseButton(true);
    if (!pDlg->Create(m_hHost, L"CContactInfoDlg", 0x80CC0000, WS_EX_TOOLWINDOW))
    {
        delete pDlg;
        return;
    }
    pDlg->SetContactInfo(tContact, tState);
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
}

void CChatDlg::CallMember(const CUIString& strNumber, bool bAudioOnly)
{
    // Without the conference logic or with an empty number the request is dropped silently.
    if (g_pConfLogic && !strNumber.IsEmpty())
        g_pConfLogic->MakeCall(strNumber, bAudioOnly ? TRUE : FALSE, 0, 1);
}
