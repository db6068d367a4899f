// Names that arrive while a pane is open: the group's new name, a contact's
// changed data and an account's details. A sender, a mention or the
// new-message bar that still shows an account or a jid takes the name.
#include "chatdlg/ChatDlg.h"

#include <string.h>

#include "IMtcContact.h"
#include "Iatcontact.h"
#include "Ilinkole.h"
#include "LabelUI.h"
#include "PicembedIds.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatMemberList.h"
#include "chatrecord/UpdateMsgmgrItem.h"

using namespace LumoraCore;

namespace {

// Every object of the display of one class, with the interface asked for.
template <class I, class F>
void ForEachDisplayObject(CRichEditUI* pDisplay, const CLSID& clsid, const IID& iid, F each)
{
    // With no display, or no OLE interface on it, the walk ends before each is called once.
    IRichEditOle* pOle = pDisplay ? pDisplay->GetIRichEditOle() : nullptr;
    if (!pOle)
        return;
    const LONG nCount = pOle->GetObjectCount();
    for (LONG i = 0; i < nCount; ++i)
    {
        // cbStruct has to be filled in before GetObject reads the structure. REO_GETOBJ_POLEOBJ
        // asks for the object pointer alone; it comes with a reference, which the Release at the
        // end of the turn gives back.
        REOBJECT ro = {};
        ro.cbStruct = sizeof(ro);
        if (FAILED(pOle->GetObject(i, &ro, REO_GETOBJ_POLEOBJ)) || !ro.poleobj)
            continue;
        I* p = nullptr;
        // The class is compared first, so an object of another class is not even asked for the
        // interface.
        if (IsEqualCLSID(ro.clsid, clsid) && SUCCEEDED(ro.poleobj->QueryInterface(iid, reinterpret_cast<void**>(&p))) &&
            p)
        {
            // The callback only borrows p, which is released right after it. It must not add or
            // remove objects either, since the count was read once before the loop.
            each(p);
            p->Release();
        }
        ro.poleobj->Release();
    }
}

// The mention's shown name and id.
void MentionTexts(Picembed::Iatcontact* p, CUIString& strName, CUIString& strId)
{
    // A text that could not be fetched stays null and comes out as an empty string; SysFreeString
    // accepts null.
    BSTR bName = nullptr, bId = nullptr;
    p->GetName(&bName);
    p->GetId(&bId);
    strName = bName ? bName : L"";
    strId = bId ? bId : L"";
    SysFreeString(bName);
    SysFreeString(bId);
}

// The id goes back in with the new name, so a later search by id still finds the mention. The
// object is then resized, because its old rectangle was measured for another text; if measuring
// fails it keeps the old size. pDisplay is used without a test, so callers must have checked it.
void RenameMention(CRichEditUI* pDisplay, Picembed::Iatcontact* p, const CUIString& strId, const CUIString& strName)
{
    BSTR bName = SysAllocString(strName);
    BSTR bId = SysAllocString(strId);
    p->SetContactInfo(bName, bId, 0);
    SysFreeString(bName);
    SysFreeString(bId);
    SIZE sz = {};
    if (pDisplay->CalcAtTextSize(strName, sz))
        p->SetRect(sz.cx, sz.cy);
}

// An empty start matches nothing. Otherwise a contact without an account text would match every
// line, and ReplaceLeadingName could put a name in front of a line that begins with a colon.
bool StartsWith(const CUIString& s, const CUIString& strStart)
{
    return !strStart.IsEmpty() && s.GetLength() >= strStart.GetLength() && s.Left(strStart.GetLength()) == strStart;
}

// The bar's line is the name, a colon and the text: only a whole name at its
// start is the sender's.
bool ReplaceLeadingName(CUIString& s, const CUIString& strOld, const CUIString& strNew)
{
    // A line that is nothing but the name has no colon after it and is left alone.
    if (!StartsWith(s, strOld) || s.GetLength() == strOld.GetLength())
        return false;
    // The character after the name decides. With the old name "1001", the line "1001: hi" has a
    // colon there and becomes "Ann: hi", while "10012: hi" has a 2 there and stays. The full-width
    // colon counts as well.
    const wchar_t ch = static_cast<const wchar_t*>(s)[strOld.GetLength()];
    if (ch != L':' && ch != L'\xFF1A')
        return false;
    s = strNew + s.Mid(strOld.GetLength());
    return true;
}

}  // namespace

// The group record and m_strName both take the name before the title is refreshed and the name is
// passed on outside the pane.
void CChatDlg::SetChatGroupName(const CUIString& strName)
{
    PutUtf8Field(m_tGroupInfo.achName, static_cast<const wchar_t*>(strName));
    m_strName = strName;
    UpdateChatRecordTitle();
    // The chat index and an open message manager list the group by its name.
    CUpdateMsgmgrItem::Instance()->RenameChatGroup(GetRoomId(), strName);
}

// Shows m_strName as it stands, so callers set it first. HTML is switched off for the label, so
// markup characters in a name appear as plain text.
void CChatDlg::ShowPeerName()
{
    UpdateChatRecordTitle();
    if (CLabelUI* pInfoName = dynamic_cast<CLabelUI*>(Find(L"ChatInfoName")))
    {
        pInfoName->SetShowHtml(false);
        pInfoName->SetText(m_strName);
        pInfoName->SetToolTip(m_strName);
    }
}

// A group pane passes the change to its member list and does nothing else. A one-to-one pane takes
// it only when the jid is its peer's.
void CChatDlg::UpdateContactInfo(const tagTImMemberInfo_Api& tContact)
{
    if (m_bMultiChat)
    {
        if (m_pMemberList)
            m_pMemberList->UpdateMemberByContact(tContact);
        return;
    }
    if (FieldText(tContact.achJid).c_str() != std::wstring(m_strPeerJid))
        return;
    // The peer's state is put back after SetP2PContact, so a change of contact data does not alter
    // the state the pane already knows. The call buttons are refreshed last, with the kept state
    // in place.
    const TContactState tKeep = m_tPeerState;
    SetP2PContact(tContact);
    m_tPeerState = tKeep;
    UpdateCallButtons();
}

// Prefers the contact module's name, but not when that is just the jid or the account again, which
// means no real name is known there. The account's own record then supplies it. Without a contact
// module the result is empty, and the renaming methods ignore an empty name.
CUIString CChatDlg::AccountShowName(const TAccountInfo& tInfo)
{
    IMtcContact* pContact = GetContactPtr();
    if (!pContact)
        return CUIString();
    const CUIString strJid = FieldText(tInfo.achJid).c_str();
    const CUIString strKnown = pContact->GetShowNameById(strJid);
    // The contact module may not hold the account yet: its record has the name.
    if (!strKnown.IsEmpty() && strKnown != strJid && strKnown != pContact->GetAccountFromJid(strJid))
        return strKnown;
    return pContact->GetApiUserShowName(&tInfo);
}

// The record goes first to the member list or the peer, then to the texts already on display. The
// two counters spare a walk through all display objects when no link or mention is waiting for a
// name.
void CChatDlg::UpdateAccountInfo(const TAccountInfo& tInfo, int bTakeDomain)
{
    const CUIString strJid = FieldText(tInfo.achJid).c_str();
    if (strJid.IsEmpty())
        return;
    IMtcContact* pContact = GetContactPtr();
    if (m_bMultiChat)
    {
        if (m_pMemberList)
            m_pMemberList->UpdateMemberByAccount(tInfo);
    }
    else if (strJid == m_strPeerJid)
    {
        // The whole account is replaced, so the domain field has to be written after it, and both
        // before the show name is worked out and the contact is passed to m_peerInfo.
        m_tContact.tAccount = tInfo;
        const TAccountInfo* pSelf = bTakeDomain && pContact ? pContact->GetSelfDetailInfo() : nullptr;
        if (pSelf)
            memcpy(m_tContact.tAccount.achUserDomainKaid, pSelf->achUserDomainKaid,
                   sizeof(m_tContact.tAccount.achUserDomainKaid));
        // An empty show name leaves the pane's present name in place.
        const CUIString strShow = pContact ? pContact->GetContactShowName(&m_tContact) : CUIString();
        if (!strShow.IsEmpty())
            m_strName = strShow;
        ShowPeerName();
        m_peerInfo.SetContactInfo(m_tContact, static_cast<int>(m_tPeerState.dwState));
        UpdateCallButtons();
    }
    const CUIString strShow = AccountShowName(tInfo);
    if (m_nLinkNamesPending > 0)
    {
        // A link takes the account's own name first and the show name only if that is empty.
        const CUIString strName = FieldText(tInfo.achName).c_str();
        UpdateLinkNames(strJid, strName.IsEmpty() ? strShow : strName);
    }
    if (m_nUnnamedMentions > 0)
        UpdateAtContactNames(strJid, strShow);
    // The user's own account also renews the mentions of the user, which are found by id.
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    if (pSelf && strJid == FieldText(pSelf->achJid).c_str())
        UpdateSelfAtContacts(strJid);
    RenameInNewMsgBar(strJid, strShow);
}

// A link waiting for its name shows the bare account. A name equal to the account is turned away,
// since it would count the link as named while changing nothing.
void CChatDlg::UpdateLinkNames(const CUIString& strJid, const CUIString& strName)
{
    IMtcContact* pContact = GetContactPtr();
    const CUIString strAccount = pContact ? pContact->GetAccountFromJid(strJid) : CUIString();
    if (!m_pDisplay || m_nLinkNamesPending <= 0 || strAccount.IsEmpty() || strName.IsEmpty() || strName == strAccount)
        return;
    ForEachDisplayObject<Picembed::Ilinkole>(
        m_pDisplay, Picembed::CLSID_linkole, Picembed::IID_Ilinkole, [&](Picembed::Ilinkole* pLink) {
            BSTR bName = nullptr, bId = nullptr;
            pLink->GetName(&bName);
            pLink->GetId(&bId);
            // The shown name is compared, not the id. Once renamed, a link no longer matches, so a
            // second record for the same account does not count it again.
            if (bName && strAccount == bName)
            {
                BSTR bNew = SysAllocString(strName);
                pLink->SetLinkInfo(bNew, bId, m_bMultiChat ? 1 : 0);
                SysFreeString(bNew);
                SIZE sz = {};
                if (m_pDisplay->CalcLinkTextSize(strName, m_lfHeader, sz))
                    pLink->SetRect(sz.cx, sz.cy);
                // More links may match than were counted: with one pending and two matches the
                // counter goes from 1 to 0 and stays there.
                if (m_nLinkNamesPending > 0)
                    --m_nLinkNamesPending;
            }
            SysFreeString(bName);
            SysFreeString(bId);
        });
    m_pDisplay->Invalidate();
}

// An unnamed mention shows "@" and the jid. A show name equal to the jid would put the same text
// back, so it is ignored.
void CChatDlg::UpdateAtContactNames(const CUIString& strJid, const CUIString& strShow)
{
    if (!m_pDisplay || strShow.IsEmpty() || strShow == strJid)
        return;
    const CUIString strWas = L"@" + strJid;
    const CUIString strNow = L"@" + strShow;
    ForEachDisplayObject<Picembed::Iatcontact>(
        m_pDisplay, Picembed::CLSID_atcontact, Picembed::IID_Iatcontact, [&](Picembed::Iatcontact* p) {
            CUIString strName, strId;
            MentionTexts(p, strName, strId);
            // Matching by the shown text leaves mentions that already have a name alone, and each
            // match lowers the counter of unnamed ones.
            if (strName != strWas)
                return;
            if (m_nUnnamedMentions > 0)
                --m_nUnnamedMentions;
            RenameMention(m_pDisplay, p, strId, strNow);
        });
    m_pDisplay->Invalidate();
}

// Finds mentions by id instead of by text, so one that shows an earlier name of the user is
// renamed too. One that already shows the present name is skipped.
void CChatDlg::UpdateSelfAtContacts(const CUIString& strJid)
{
    IMtcContact* pContact = GetContactPtr();
    const CUIString strSelf = pContact ? pContact->GetSelfShowName() : CUIString();
    if (!m_pDisplay || strSelf.IsEmpty())
        return;
    const CUIString strMentionId = L"@" + strJid;
    ForEachDisplayObject<Picembed::Iatcontact>(
        m_pDisplay, Picembed::CLSID_atcontact, Picembed::IID_Iatcontact, [&](Picembed::Iatcontact* p) {
            CUIString strName, strId;
            MentionTexts(p, strName, strId);
            if (strId == strMentionId && strName != L"@" + strSelf)
                RenameMention(m_pDisplay, p, strId, L"@" + strSelf);
        });
    m_pDisplay->Invalidate();
}

// Changes both the line now in the bar and the entries in m_vecNewMsgTips, so the two agree on the
// name.
void CChatDlg::RenameInNewMsgBar(const CUIString& strJid, const CUIString& strShow)
{
    IMtcContact* pContact = GetContactPtr();
    if (!pContact || strShow.IsEmpty() || strShow == strJid)
        return;
    const CUIString strAccount = pContact->GetAccountFromJid(strJid);
    const CUIString strMention = L"@" + strJid;
    if (m_pMsgContent)
    {
        CUIString s = m_pMsgContent->GetText().GetData();
        const CUIString strWas = s;
        // A mention may stand anywhere in the line, but the sender only at its start. The jid is
        // tried there first and the account only if the jid did not match.
        s.Replace(strMention, L"@" + strShow);
        if (!ReplaceLeadingName(s, strJid, strShow))
            ReplaceLeadingName(s, strAccount, strShow);
        // The control is written to only when one of the replacements changed something.
        if (s != strWas)
        {
            m_pMsgContent->SetText(s);
            m_pMsgContent->SetToolTip(s);
        }
    }
    for (TChatMsgTipItem& t : m_vecNewMsgTips)
    {
        if (t.strName == strAccount || t.strName == strJid)
            t.strName = strShow;
        if (t.bReferMe)
            t.strText.Replace(strMention, L"@" + strShow);
    }
}
