/*
 * Holds the people of one contact group and keeps its counts, caption and on-screen rows in step
 * with them. The group owns the contacts in m_vecContacts and deletes them; the match list only
 * points at contacts. Adding, removing and sorting end in UpdateDisplayText, which hands the new
 * caption to the listener, if there is one. A batch add creates no row and does not sort, so order
 * is settled only by a later SortContacts.
 */
#include "organization/ContactGroup.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "CorvaneString.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "organization/BaseContact.h"
#include "organization/IContactInterface.h"
#include "popup/LangText.h"

CUIString RecentGroupName()
{
    return CUIString(LangText(L"STRING_RECENT_CONTACT_GROUP"));
}

CUIString UngroupedGroupName()
{
    return CUIString(LangText(L"STRING_UNGROUPED_CONTACT_GROUP"));
}

CContactGroup::~CContactGroup()
{
    for (CBaseContact* p : m_vecContacts)
        delete p;
}

// Type 2 always counts, type 1 by its presence, and other types never do.
bool CContactGroup::CountsAsOnline(const CBaseContact& c)
{
    if (c.GetContactType() == 2)
        return true;
    return c.GetContactType() == 1 && IsOnlineState(c.GetState()->dwState);
}

void CContactGroup::SetName(const CUIString& strName)
{
    // The group with sn "1" is the ungrouped one and keeps its localised name whatever is passed
    // in. Rename does not make this exception.
    m_strName = m_strSn == L"1" ? UngroupedGroupName() : strName;
    UpdateDisplayText();
}

void CContactGroup::Rename(const CUIString& strName)
{
    m_strName = strName;
    UpdateDisplayText();
}

void CContactGroup::SetId(const CUIString& strSn)
{
    m_strSn = strSn;
    // Covers the case where the name was set before the sn. The caption is not rebuilt here and
    // changes with the next UpdateDisplayText.
    if (m_strSn == L"1")
        m_strName = UngroupedGroupName();
}

// Switches both counts between the whole group and the matches, so the caption has to be rebuilt
// at once.
void CContactGroup::SetMatchMode(bool bOn)
{
    m_bMatchMode = bOn;
    UpdateDisplayText();
}

int CContactGroup::GetOnlineCount() const
{
    return m_bMatchMode ? m_nMatchOnline : m_nOnline;
}

int CContactGroup::GetContactCount() const
{
    return static_cast<int>(m_bMatchMode ? m_vecMatched.size() : m_vecContacts.size());
}

void CContactGroup::UpdateDisplayText()
{
    CUIString strCounts;
    // Online before total: a group "Sales" with 3 of 10 online reads "Sales   3/10".
    strCounts.Format(L"   %u/%u", static_cast<unsigned>(GetOnlineCount()), static_cast<unsigned>(GetContactCount()));
    m_strDisplayText = m_strName;
    m_strDisplayText += strCounts;
    if (m_pListener)
        m_pListener->SetGroupText(m_strSn, m_strDisplayText);
}

bool CContactGroup::HasAccountContact() const
{
    return std::any_of(m_vecContacts.begin(), m_vecContacts.end(),
                       [](const CBaseContact* p) { return p->GetContactType() == 1; });
}

CBaseContact* CContactGroup::AddContact(const tagTImMemberInfo_Api& tContact, bool bBatch)
{
    return FileContact(tContact, bBatch, false);
}

CBaseContact* CContactGroup::AddContactAtFront(const tagTImMemberInfo_Api& tContact, bool bBatch)
{
    return FileContact(tContact, bBatch, true);
}

// Returns the group's contact for the record, new or already held, or null when the type is
// neither 1 nor 2. The group keeps ownership of the returned pointer.
CBaseContact* CContactGroup::FileContact(const tagTImMemberInfo_Api& tContact, bool bBatch, bool bFront)
{
    // Outside a batch a person already held is refreshed and moved to the front instead of being
    // added twice. A batch skips this search, so its caller must not pass somebody the group
    // already has.
    if (!bBatch)
        if (CBaseContact* pHeld = FindAndMoveToFront(CONTACT_ASCII(tContact, achJid)))
        {
            pHeld->UpdateFromContact(tContact);
            return pHeld;
        }
    if (tContact.dwContactType != 1 && tContact.dwContactType != 2)
        return nullptr;
    Contact* pNew = new Contact(tContact);
    pNew->SetGroupSn(m_strSn);
    pNew->SetGroupName(m_strName);
    TContactState tState;
    NewContactState(tState);
    // Type 2 does not ask the module for presence: it is set online for good and shows its jid as
    // the brief. Type 1 stays at the fresh state when there is no module.
    if (tContact.dwContactType == 2)
    {
        tState.dwState = CONTACT_STATE_ONLINE;
        pNew->SetBrief(pNew->GetJid());
    }
    else if (IMtcContact* pModule = GetContactPtr())
    {
        const std::string strJid(tContact.achJid, strnlen(tContact.achJid, sizeof(tContact.achJid)));
        pModule->GetContactState(strJid.c_str(), &tState, bBatch ? 0 : 1);
    }
    pNew->SetState(tState);
    m_vecContacts.insert(bFront ? m_vecContacts.begin() : m_vecContacts.end(), pNew);
    if (CountsAsOnline(*pNew))
        ++m_nOnline;
    if (!bBatch)
    {
        // The row has to exist before SortContacts, which passes the listener the order of all
        // contacts, this one included.
        if (m_pListener)
            m_pListener->AddContactItem(m_strSn, pNew);
        SortContacts();
    }
    UpdateDisplayText();
    return pNew;
}

// nIndex must be valid. The contact is deleted here, so it must already be off the match list, and
// the row is removed first while the jid can still be read.
void CContactGroup::RemoveAt(size_t nIndex, bool bByJid)
{
    CBaseContact* p = m_vecContacts[nIndex];
    const bool bOnline = bByJid ? IsOnlineState(p->GetState()->dwState) : CountsAsOnline(*p);
    if (bOnline && m_nOnline > 0)
        --m_nOnline;
    if (m_pListener)
        m_pListener->RemoveContactItem(m_strSn, p->GetJid());
    m_vecContacts.erase(m_vecContacts.begin() + static_cast<std::ptrdiff_t>(nIndex));
    delete p;
    UpdateDisplayText();
}

void CContactGroup::RemoveContactBySn(const CUIString& strSn)
{
    // Without this test an empty sn would match the first contact that has none.
    if (strSn.IsEmpty())
        return;
    for (size_t i = 0; i < m_vecContacts.size(); ++i)
        if (m_vecContacts[i]->GetSn() == strSn)
            return RemoveAt(i, false);
}

void CContactGroup::RemoveContactByJid(const CUIString& strJid)
{
    if (strJid.IsEmpty())
        return;
    for (size_t i = 0; i < m_vecContacts.size(); ++i)
        if (m_vecContacts[i]->GetJid() == strJid)
            return RemoveAt(i, true);
}

// Keeps the first nIndex contacts and deletes the rest: with 23 contacts and an index of 20, those
// at 20, 21 and 22 go.
void CContactGroup::TrimFrom(size_t nIndex)
{
    if (nIndex >= m_vecContacts.size())
        return;
    for (size_t i = nIndex; i < m_vecContacts.size(); ++i)
    {
        CBaseContact* p = m_vecContacts[i];
        if (CountsAsOnline(*p) && m_nOnline > 0)
            --m_nOnline;
        // Must come before the delete, because the match list would otherwise point at a freed
        // contact.
        RemoveFromMatchListByJid(p->GetJid(), false);
        if (m_pListener)
            m_pListener->RemoveContactItem(m_strSn, p->GetJid());
        delete p;
    }
    // Erased in one go after the loop, so the indexes stay valid while it runs.
    m_vecContacts.erase(m_vecContacts.begin() + static_cast<std::ptrdiff_t>(nIndex), m_vecContacts.end());
    UpdateDisplayText();
}

// Both lists are emptied together, as the matches point at the deleted contacts. The listener gets
// only the new caption and no removal of rows.
void CContactGroup::ClearContacts()
{
    for (CBaseContact* p : m_vecContacts)
        delete p;
    m_vecContacts.clear();
    m_vecMatched.clear();
    m_nOnline = 0;
    m_nMatchOnline = 0;
    UpdateDisplayText();
}

void CContactGroup::AddToMatchList(const CUIString& strKey)
{
    // A key already matched, by jid or number, is left alone, so nobody is counted twice.
    if (FindInMatchList(strKey))
        return;
    CBaseContact* p = FindContact(strKey);
    if (!p)
        return;
    if (Contact* pContact = dynamic_cast<Contact*>(p))
        pContact->SetMatched(true);
    m_vecMatched.push_back(p);
    if (CountsAsOnline(*p))
        ++m_nMatchOnline;
    UpdateDisplayText();
}

void CContactGroup::RemoveMatchedAt(size_t nIndex, bool bByJid, bool bKeep)
{
    CBaseContact* p = m_vecMatched[nIndex];
    const bool bOnline = bByJid ? IsOnlineState(p->GetState()->dwState) : CountsAsOnline(*p);
    if (bOnline && m_nMatchOnline > 0)
        --m_nMatchOnline;
    if (Contact* pContact = dynamic_cast<Contact*>(p))
        pContact->SetMatched(false);
    const CUIString strJid = p->GetJid();
    m_vecMatched.erase(m_vecMatched.begin() + static_cast<std::ptrdiff_t>(nIndex));
    // The listener is told when the last match has gone, unless the caller passes bKeep, which
    // holds the flag at false even for an emptied list.
    const bool bLast = m_vecMatched.empty() && !bKeep;
    if (m_pListener)
        m_pListener->HideMatchedContact(m_strSn, strJid, bLast);
    UpdateDisplayText();
}

void CContactGroup::RemoveFromMatchListBySn(const CUIString& strSn, bool bKeep)
{
    if (strSn.IsEmpty())
        return;
    for (size_t i = 0; i < m_vecMatched.size(); ++i)
        if (m_vecMatched[i]->GetSn() == strSn)
            return RemoveMatchedAt(i, false, bKeep);
}

void CContactGroup::RemoveFromMatchListByJid(const CUIString& strJid, bool bKeep)
{
    if (strJid.IsEmpty())
        return;
    for (size_t i = 0; i < m_vecMatched.size(); ++i)
        if (m_vecMatched[i]->GetJid() == strJid)
            return RemoveMatchedAt(i, true, bKeep);
}

void CContactGroup::ClearMatchList()
{
    for (CBaseContact* p : m_vecMatched)
        if (Contact* pContact = dynamic_cast<Contact*>(p))
            pContact->SetMatched(false);
    m_vecMatched.clear();
    m_nMatchOnline = 0;
    UpdateDisplayText();
}

void CContactGroup::SetMatchList(const std::vector<CBaseContact*>& vecContacts)
{
    m_vecMatched = vecContacts;
    m_nMatchOnline = m_nOnline;
    UpdateDisplayText();
}

// Looks through the whole group by jid first and only then by E164 number, both without regard to
// case, so a jid match further down beats a number match near the top.
CBaseContact* CContactGroup::FindAndMoveToFront(const CUIString& strKey)
{
    if (strKey.IsEmpty())
        return nullptr;
    auto it = std::find_if(m_vecContacts.begin(), m_vecContacts.end(),
                           [&](const CBaseContact* p) { return p->GetJid().CompareNoCase(strKey) == 0; });
    if (it == m_vecContacts.end())
        it = std::find_if(m_vecContacts.begin(), m_vecContacts.end(),
                          [&](const CBaseContact* p) { return p->GetE164().CompareNoCase(strKey) == 0; });
    if (it == m_vecContacts.end())
        return nullptr;
    CBaseContact* p = *it;
    if (it != m_vecContacts.begin())
    {
        // Moves the one contact and keeps the order of the others: with the third of 1, 2, 3, 4
        // found, the result is 3, 1, 2, 4.
        std::rotate(m_vecContacts.begin(), it, it + 1);
        if (m_pListener)
            m_pListener->MoveContactItem(m_strSn, p->GetJid(), 0);
    }
    return p;
}

// Compares exactly, case included, and takes the first contact whose jid or number fits. An empty
// key finds nobody, rather than a contact without a number.
static CBaseContact* FindByKey(const std::vector<CBaseContact*>& vec, const CUIString& strKey)
{
    if (strKey.IsEmpty())
        return nullptr;
    for (CBaseContact* p : vec)
        if (p->GetJid() == strKey || p->GetE164() == strKey)
            return p;
    return nullptr;
}

CBaseContact* CContactGroup::FindContact(const CUIString& strKey) const
{
    return FindByKey(m_vecContacts, strKey);
}

CBaseContact* CContactGroup::FindInMatchList(const CUIString& strKey) const
{
    return FindByKey(m_vecMatched, strKey);
}

CBaseContact* CContactGroup::FindContactBySn(const CUIString& strSn) const
{
    if (strSn.IsEmpty())
        return nullptr;
    for (CBaseContact* p : m_vecContacts)
        if (p->GetSn() == strSn)
            return p;
    return nullptr;
}

// Orders the group as type 2 first, then online, in conference, do not disturb, away, and
// everybody else, by show name within each. The online count is rebuilt from the same buckets, so
// it also picks up presence changes made since the last sort.
void CContactGroup::SortContacts()
{
    m_nOnline = 0;
    std::vector<CBaseContact*> buckets[6];
    const CUIString strRecent = RecentGroupName();
    bool bRecent = false;
    for (CBaseContact* p : m_vecContacts)
    {
        int nBucket = 5;
        if (p->GetContactType() == 2)
            nBucket = 0;
        else
            switch (p->GetState()->dwState)
            {
            case CONTACT_STATE_ONLINE: nBucket = 1; break;
            case CONTACT_STATE_CONF: nBucket = 2; break;
            case CONTACT_STATE_NODISTURB: nBucket = 3; break;
            case CONTACT_STATE_LEAVE: nBucket = 4; break;
            default: break;
            }
        if (nBucket < 5)
            ++m_nOnline;
        // One contact carrying the recent group's name is enough to keep the whole list in its
        // present order. The buckets are then incomplete, which does no harm because they are not
        // used.
        if (p->GetGroupName() == strRecent)
            bRecent = true;
        else
            buckets[nBucket].push_back(p);
    }
    if (!bRecent)
    {
        // Loses nobody: without a recent contact, every pointer has gone into exactly one bucket.
        m_vecContacts.clear();
        for (std::vector<CBaseContact*>& bucket : buckets)
        {
            std::sort(bucket.begin(), bucket.end(), &CBaseContact::ShowNameLess);
            m_vecContacts.insert(m_vecContacts.end(), bucket.begin(), bucket.end());
        }
    }
    // Sent for the recent group too, so the rows follow the list even when nothing was sorted.
    if (!m_vecContacts.empty() && m_pListener)
        m_pListener->SortGroupItems(m_strSn, m_vecContacts);
    // Presence may have changed since the contacts were matched, so this count is taken afresh as
    // well, before the caption uses it.
    m_nMatchOnline = 0;
    for (const CBaseContact* p : m_vecMatched)
        if (CountsAsOnline(*p))
            ++m_nMatchOnline;
    UpdateDisplayText();
}
