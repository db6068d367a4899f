/*
 * Holds the contact groups and their contacts, and keeps an attached list view in step with them.
 * Updates arrive as fixed-size middleware records, are converted to wide strings and applied to
 * the groups, and are then reported to the listener if there is one. A contact may be in several
 * groups at once, among them the recent group, so many updates walk all groups. Search,
 * online-only and single-group views share one set of filter fields and a match list per group;
 * SetSearchMode resets these before a filter is applied.
 */
#include "organization/ContactLogic.h"

#include <string.h>

#include <algorithm>
#include <string>

#include "CorvaneString.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "contact/ContactHistroyLogic.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/IContactInterface.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "receiver/RecverInstance.h"
#include "system/TextHelpers.h"

namespace {

const size_t kRecentLimit = 20;

void NoteContactGone(const CUIString&)
{
    NoteStandInCall("CChatDialogContainer::CloseChat");
}

// Called when a deleted contact is no longer found in the groups that matter. Neither this pointer
// nor s_pfnKnownGroups is ever null, since their setters put the default back when given null, so
// callers need no test.
CContactLogic::PFN_CONTACT_GONE s_pfnContactGone = &NoteContactGone;

// Gives 0 when there is no contact module or no list, which InsertGroupOrdered treats as having no
// groups left to wait for.
size_t MiddlewareGroupCount()
{
    IMtcContact* pModule = GetContactPtr();
    TContactGroupList* pList = pModule ? pModule->GetContactGroup() : nullptr;
    return pList ? pList->size() : 0;
}

CContactLogic::PFN_KNOWN_GROUPS s_pfnKnownGroups = &MiddlewareGroupCount;

// Without a matcher instance nothing matches, so a search then simply ends without results.
bool Matches(const CUIString& strText, const CUIString& strKey)
{
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    return pMatcher && pMatcher->IsMatch(strText, strKey);
}

bool IsOfflineState(uint32_t dwState)
{
    return dwState == CONTACT_STATE_INVALID || dwState == CONTACT_STATE_OFFLINE;
}

}  // namespace

void CContactLogic::SetContactGoneHandler(PFN_CONTACT_GONE pfn)
{
    s_pfnContactGone = pfn ? pfn : &NoteContactGone;
}

void CContactLogic::SetKnownGroupCounter(PFN_KNOWN_GROUPS pfn)
{
    s_pfnKnownGroups = pfn ? pfn : &MiddlewareGroupCount;
}

CContactLogic& CContactLogic::Instance()
{
    static CContactLogic s_instance;
    return s_instance;
}

CContactLogic::~CContactLogic()
{
    for (CContactGroup* p : m_vecGroups)
        delete p;
}

// ---- groups -----------------------------------------------------------------

bool CContactLogic::IsRecent(const CContactGroup* pGroup) const
{
    return pGroup && pGroup->GetName() == RecentGroupName();
}

CContactGroup* CContactLogic::RecentGroup() const
{
    for (CContactGroup* p : m_vecGroups)
        if (IsRecent(p))
            return p;
    return nullptr;
}

int CContactLogic::IndexOfGroup(const CContactGroup* pGroup) const
{
    auto it = std::find(m_vecGroups.begin(), m_vecGroups.end(), pGroup);
    return it == m_vecGroups.end() ? -1 : static_cast<int>(it - m_vecGroups.begin());
}

// Sorts by name between the first and the last group, which keep their places: recent, B, A,
// ungrouped becomes recent, A, B, ungrouped. Fewer than three groups have no middle to sort.
void CContactLogic::SortMiddleGroups()
{
    if (m_vecGroups.size() < 3)
        return;
    std::sort(m_vecGroups.begin() + 1, m_vecGroups.end() - 1, [](const CContactGroup* a, const CContactGroup* b) {
        return lstrcmpW(a->GetName(), b->GetName()) < 0;
    });
}

// Places a group by its name while the groups are being filled in, and sets the final order once
// there are more groups here than the middleware knows. Example with 3 known groups, starting from
// recent: A gives recent, A; the ungrouped one goes in front; B goes to the end. That makes 4
// against 3, so the rotation moves the ungrouped group from front to back, leaving recent, A, B,
// ungrouped.
void CContactLogic::InsertGroupOrdered(CContactGroup* pGroup)
{
    if (m_vecGroups.empty())
    {
        m_vecGroups.push_back(pGroup);
        return;
    }
    if (pGroup->GetName() == RecentGroupName() || pGroup->GetName() == UngroupedGroupName())
        m_vecGroups.insert(m_vecGroups.begin(), pGroup);
    else
        m_vecGroups.push_back(pGroup);
    const size_t n = m_vecGroups.size();
    const size_t m = s_pfnKnownGroups();
    if (m >= n || n < 2)
        return;
    std::rotate(m_vecGroups.begin(), m_vecGroups.begin() + 1, m_vecGroups.end());
    SortMiddleGroups();
}

bool CContactLogic::HasGroupSn(const CUIString& strSn) const
{
    return FindGroup(strSn) != nullptr;
}

// The text is compared with the group ids, not their names, and without case; HasGroupSn and
// FindGroup need an exact match.
bool CContactLogic::HasGroup(const CUIString& strText) const
{
    return std::any_of(m_vecGroups.begin(), m_vecGroups.end(),
                       [&](const CContactGroup* p) { return p->GetId().CompareNoCase(strText) == 0; });
}

CContactGroup* CContactLogic::FindGroup(const CUIString& strSn) const
{
    for (CContactGroup* p : m_vecGroups)
        if (p->GetId() == strSn)
            return p;
    return nullptr;
}

// An unknown id gives an empty string. The loop does not stop at a hit, so the last group with the
// id would decide.
CUIString CContactLogic::GetGroupNameBySn(const CUIString& strSn) const
{
    CUIString strName;
    for (const CContactGroup* p : m_vecGroups)
        if (p->GetId() == strSn)
            strName = p->GetName();
    return strName;
}

std::vector<CContactGroup*> CContactLogic::GetGroupsExceptRecent() const
{
    std::vector<CContactGroup*> out;
    for (CContactGroup* p : m_vecGroups)
        if (!IsRecent(p))
            out.push_back(p);
    return out;
}

// SendMessageW returns only after the window has handled the message, so the groups must already
// be in their new state when this is called. A hidden window is not told.
void CContactLogic::NotifyGroupsChanged() const
{
    if (m_hNotifyWnd && IsWindow(m_hNotifyWnd) && IsWindowVisible(m_hNotifyWnd))
        SendMessageW(m_hNotifyWnd, WM_CONTACT_GROUPS_CHANGED, 0, 0);
}

// Adds a group unless its id is already known. An empty name is refused with a message box. bQuiet
// holds back only the new header row; the window notification goes out either way.
void CContactLogic::AddGroup(const TContactGroupInfo& tGroup, int bQuiet)
{
    const CUIString strSn = CONTACT_ASCII(tGroup, achGroupSn);
    if (HasGroupSn(strSn))
        return;
    const CUIString strName = CONTACT_UTF8(tGroup, achGroupName);
    if (strName.IsEmpty())
    {
        ShowTipMsgBox(LangText(L"STRING_GROUP_NAME_EMPTY"), RecverMainWnd());
        return;
    }
    CContactGroup* pGroup = new CContactGroup();
    pGroup->SetId(strSn);
    pGroup->SetName(strName);
    InsertGroupOrdered(pGroup);
    // The group gets the listener, the attached picker and the search mode that the existing
    // groups already have. This comes after its id and name are set.
    pGroup->SetListener(m_pListener);
    pGroup->SetRefListAttached(m_pRefList);
    pGroup->SetMatchMode(m_bSearchMode);
    // The index is asked for after the insertion because InsertGroupOrdered may have moved the
    // group and its neighbours.
    if (!bQuiet && m_pListener)
        m_pListener->AddGroupItem(strSn, pGroup->GetDisplayText(), IndexOfGroup(pGroup));
    NotifyGroupsChanged();
}

void CContactLogic::DeleteGroup(const char* pszSn)
{
    const CUIString strSn = pszSn ? CUIString(ContactAsciiField(pszSn, strlen(pszSn))) : CUIString();
    CContactGroup* pGroup = FindGroup(strSn);
    if (!pGroup)
        return;
    // The group leaves the vector before it is deleted, and the listener is told last, using the
    // copied id, as the group's own id is gone by then.
    m_vecGroups.erase(m_vecGroups.begin() + IndexOfGroup(pGroup));
    delete pGroup;
    if (m_pListener)
        m_pListener->RemoveGroupItem(strSn);
    NotifyGroupsChanged();
}

void CContactLogic::ModifyGroup(const char* pszSn, const char* pszName)
{
    if (!pszSn || !pszName)
        return;
    const CUIString strSn = ContactAsciiField(pszSn, strlen(pszSn));
    CContactGroup* pGroup = FindGroup(strSn);
    if (!pGroup)
        return;
    // The position is compared before and after the sort. If the new name leaves the group in its
    // place, the header row need not move and the method ends; otherwise the row is taken out and
    // added at the new index.
    const int nOld = IndexOfGroup(pGroup);
    pGroup->Rename(CopyUtf8ToCStringT(pszName));
    SortMiddleGroups();
    const int nNew = IndexOfGroup(pGroup);
    if (!m_pListener || nOld == nNew)
        return;
    // The row goes with its contact rows; they come back with it.
    m_pListener->RemoveGroupItem(strSn);
    m_pListener->AddGroupItem(strSn, pGroup->GetDisplayText(), nNew);
    for (CBaseContact* p : pGroup->GetContactList())
        m_pListener->AddContactItem(strSn, p);
}

void CContactLogic::ClearGroupMembers(const char* pszSn)
{
    if (!pszSn)
        return;
    if (CContactGroup* pGroup = FindGroup(CopyUtf8ToCStringT(pszSn)))
        pGroup->ClearContacts();
}

// The vector is emptied by the swap before the first deletion, so a listener that looks up groups
// during the loop cannot reach a deleted one. The ids are copied for the same reason.
void CContactLogic::DeleteAllGroups()
{
    std::vector<CContactGroup*> groups;
    groups.swap(m_vecGroups);
    for (CContactGroup* p : groups)
    {
        const CUIString strSn = p->GetId();
        delete p;
        if (m_pListener)
            m_pListener->RemoveGroupItem(strSn);
    }
}

// ---- contacts ---------------------------------------------------------------

void CContactLogic::RefreshRecentEntry(const tagTImMemberInfo_Api& t)
{
    // Brings a contact's copy in the recent group up to date when the contact is added to an
    // ordinary group. Does nothing if there is no recent group or the contact is not in it.
    CContactGroup* pRecent = RecentGroup();
    if (!pRecent)
        return;
    const CUIString strJid = CONTACT_ASCII(t, achJid);
    for (CBaseContact* p : pRecent->GetContactList())
    {
        if (p->GetJid() != strJid)
            continue;
        p->UpdateFromContact(t);
        if (p->GetContactType() == 1 || p->GetContactType() == 2)
        {
            p->SetAlias(CONTACT_UTF8(t, achRemarkName));
            p->SetRecordWord(t.wValue);
            p->UpdateShowName();
        }
        if (m_pListener)
            m_pListener->SetContactName(pRecent->GetId(), strJid, p->GetShowName());
        // Sorting may reorder the list this loop is walking, so the method returns directly
        // afterwards.
        pRecent->SortContacts();
        return;
    }
}

// Adds a contact to the group with this id. False means that the group is unknown or already holds
// the jid; the same jid in another group is no obstacle. The recent entry is refreshed before
// these checks, so that happens even when the result is false.
bool CContactLogic::AddContact(const tagTImMemberInfo_Api& t, const char* pszGroupSn, int bBatch)
{
    const CUIString strSn = pszGroupSn ? ContactAsciiField(pszGroupSn, strlen(pszGroupSn)) : CUIString();
    if (strSn != RECENT_GROUP_SN)
        RefreshRecentEntry(t);
    CContactGroup* pTarget = nullptr;
    const CUIString strJid = CONTACT_ASCII(t, achJid);
    for (CContactGroup* p : m_vecGroups)
    {
        if (p->GetId() != strSn)
            continue;
        pTarget = p;
        for (const CBaseContact* c : p->GetContactList())
            if (c->GetJid() == strJid)
            {
                UiLog("不能添联系人，联系人[%s]已存在组[%s]中", ContactUtf8Of(strJid).c_str(),
                      ContactUtf8Of(p->GetName()).c_str());
                return false;
            }
    }
    if (!pTarget)
        return false;
    pTarget->AddContact(t, bBatch != 0);
    // During a batch fill the search is left alone. A single addition clears the keys kept from a
    // failed search and, in search mode, is tested against the active filter.
    if (!bBatch)
    {
        ClearSearchText();
        if (m_bSearchMode)
        {
            tagTImMemberInfo_Api tFull = t;
            if (IMtcContact* pModule = GetContactPtr())
            {
                const std::string jid = ContactUtf8Of(strJid);
                // The middleware's record replaces the one passed in for matching. If the query
                // fails, t is copied again, so that matching never works on what a failed call
                // left in the buffer.
                if (!pModule->GetContactInfo(jid.c_str(), &tFull))
                    tFull = t;
            }
            MatchAddedContact(strSn, tFull);
        }
    }
    return true;
}

bool CContactLogic::IsInOtherGroup(const CUIString& strJid, const CContactGroup* pExcept) const
{
    // FindContact's hit counts only if its jid is exactly equal. The recent group is left out, and
    // a null pExcept means that no ordinary group is skipped, which is how IsContact uses this.
    for (const CContactGroup* p : m_vecGroups)
        if (p != pExcept && !IsRecent(p) && p->FindContact(strJid) && p->FindContact(strJid)->GetJid() == strJid)
            return true;
    return false;
}

bool CContactLogic::IsRecentContact(const CUIString& strJid) const
{
    const CContactGroup* pRecent = RecentGroup();
    if (!pRecent)
        return false;
    for (const CBaseContact* p : pRecent->GetContactList())
        if (p->GetJid() == strJid)
            return true;
    return false;
}

bool CContactLogic::IsContact(const CUIString& strJid) const
{
    return IsInOtherGroup(strJid, nullptr);
}

// Removes the contact with this member id from the first ordinary group that has it; the recent
// group is skipped.
void CContactLogic::DeleteContact(const char* pszSn)
{
    if (!pszSn)
        return;
    const CUIString strSn = CopyUtf8ToCStringT(pszSn);
    for (CContactGroup* p : m_vecGroups)
    {
        if (IsRecent(p))
            continue;
        CBaseContact* pContact = p->FindContactBySn(strSn);
        if (!pContact)
            continue;
        // The jid is copied first because the contact is gone when the checks below need it.
        const CUIString strJid = pContact->GetJid();
        // The match list holds pointers to the group's contacts, so the entry has to leave it
        // before the contact itself is removed.
        if (m_bSearchMode)
            p->RemoveFromMatchListBySn(strSn, !m_strSearchKey.IsEmpty());
        p->RemoveContactBySn(strSn);
        // A contact deleted from one group may still be in another or among the recent ones. Only
        // when neither holds does the handler run.
        if (!IsInOtherGroup(strJid, p) && !IsRecentContact(strJid))
            s_pfnContactGone(strJid);
        return;
    }
}

// Applies a changed remark name to the contact in every group that holds it, for types 1 and 2
// only. The show name is recomputed before the listener receives it, and the inner loop ends after
// the sort, which may reorder the list.
void CContactLogic::UpdateContact(const tagTImMemberInfo_Api& t)
{
    const CUIString strJid = CONTACT_ASCII(t, achJid);
    for (CContactGroup* g : m_vecGroups)
        for (CBaseContact* p : g->GetContactList())
        {
            if (p->GetJid() != strJid || (p->GetContactType() != 1 && p->GetContactType() != 2))
                continue;
            p->SetAlias(CONTACT_UTF8(t, achRemarkName));
            p->SetRecordWord(t.wValue);
            p->UpdateShowName();
            if (m_pListener)
                m_pListener->SetContactName(g->GetId(), strJid, p->GetShowName());
            g->SortContacts();
            break;
        }
}

// The member id belongs to one membership, so only the group named in the record is searched and
// the contact's other groups keep theirs.
void CContactLogic::UpdateContactSn(const tagTImMemberInfo_Api& t)
{
    CContactGroup* g = FindGroup(CONTACT_ASCII(t, achGroupSn));
    if (!g)
        return;
    const CUIString strJid = CONTACT_ASCII(t, achJid);
    for (CBaseContact* p : g->GetContactList())
        if (p->GetJid() == strJid)
        {
            p->SetSn(CONTACT_ASCII(t, achMemberSn));
            return;
        }
}

void CContactLogic::UpdateContactState(const TContactState& tState)
{
    const CUIString strKey = CONTACT_ASCII(tState, achJid);
    if (strKey.IsEmpty())
        return;
    for (CContactGroup* g : m_vecGroups)
        for (CBaseContact* p : g->GetContactList())
        {
            // The key field is called achJid, but its content may also be a contact's E164 number
            // or email address, so all three are compared. The listener is given the contact's
            // real jid further down.
            if (p->GetJid() != strKey && p->GetE164() != strKey && p->GetEmail() != strKey)
                continue;
            // The old state has to be read before SetState replaces it; the online-only view needs
            // to know whether this is a change from offline to online.
            const uint32_t dwOld = p->GetState()->dwState;
            p->SetState(tState);
            const CUIString strJid = p->GetJid();
            const CUIString strSn = p->GetSn();
            if (m_pListener)
                m_pListener->SetContactState(g->GetId(), strJid, tState);
            if (m_bOnlineOnly)
            {
                if (!IsOfflineState(tState.dwState) && IsOfflineState(dwOld))
                {
                    // Taken before the contact is added: if it is the group's first match, the
                    // listener is asked to open the group too. Later matches leave the group's
                    // fold state as it is.
                    const bool bWasEmpty = g->GetMatchList().empty();
                    g->AddToMatchList(strJid);
                    if (m_pListener)
                        m_pListener->ShowMatchedContact(g->GetId(), strJid, bWasEmpty);
                }
                else if (IsOfflineState(tState.dwState))
                {
                    // Contacts in the recent group are removed by jid, those in ordinary groups by
                    // member id.
                    if (IsRecent(g))
                        g->RemoveFromMatchListByJid(strJid, false);
                    else
                        g->RemoveFromMatchListBySn(strSn, false);
                }
            }
            g->SortContacts();
            break;
        }
}

// Copies account details into each group's type 1 contact with this jid and tells whether there
// was one. With bNoSort set the groups keep their present order; RefreshGroups can then sort them
// in one pass after many updates.
bool CContactLogic::UpdateContactInfo(const TAccountInfo& a, int bNoSort)
{
    const CUIString strJid = CONTACT_ASCII(a, achJid);
    bool bFound = false;
    for (CContactGroup* g : m_vecGroups)
        for (CBaseContact* p : g->GetContactList())
        {
            if (p->GetContactType() != 1 || p->GetJid() != strJid)
                continue;
            p->SetE164(CONTACT_ASCII(a, achE164));
            p->SetName(CONTACT_UTF8(a, achName));
            p->SetMobile(CONTACT_ASCII(a, achMobileNum));
            p->SetExtension(CONTACT_ASCII(a, achExtNum));
            p->SetEmail(CONTACT_ASCII(a, achentMail));
            p->SetBrief(CONTACT_UTF8(a, achBrief));
            p->SetPortraitUrl(CONTACT_UTF8(a, achPortraitUrl));
            // Must follow the setters above and precede the listener call, which passes on the
            // recomputed show name.
            p->UpdateShowName();
            p->SetSatelliteFlag(static_cast<int32_t>(a.bEnableSatellite));
            p->SetSecondSatelliteFlag(static_cast<int32_t>(a.bEnableSatellitep2p));
            if (m_pListener)
                m_pListener->SetContactInfo(g->GetId(), strJid, p->GetShowName(), p->GetBrief(),
                                            p->IsSatelliteEnabled());
            if (!bNoSort)
                g->SortContacts();
            bFound = true;
            break;
        }
    return bFound;
}

// Sets the stored state only on contacts that are Contact objects; the others keep theirs. The
// listener gets one call for the whole list instead of one per contact.
void CContactLogic::SetAllOffline()
{
    for (CContactGroup* g : m_vecGroups)
    {
        for (CBaseContact* p : g->GetContactList())
            if (Contact* c = dynamic_cast<Contact*>(p))
                c->SetOffline();
        g->SortContacts();
    }
    if (m_pListener)
        m_pListener->SetAllContactsOffline();
}

void CContactLogic::RefreshGroups()
{
    for (CContactGroup* g : m_vecGroups)
        g->SortContacts();
}

// An empty jid gives null straight away, so it cannot hit a contact whose jid is blank.
CBaseContact* CContactLogic::FindContact(const CUIString& strGroupSn, const CUIString& strJid) const
{
    CContactGroup* g = FindGroup(strGroupSn);
    if (!g || strJid.IsEmpty())
        return nullptr;
    for (CBaseContact* p : g->GetContactList())
        if (p->GetJid() == strJid)
            return p;
    return nullptr;
}

// Searches the recent group as well and stops at the first hit. ppContact may be null when only
// the answer counts, and is not written when nothing is found.
bool CContactLogic::FindContactBySn(const CUIString& strSn, CBaseContact** ppContact) const
{
    for (const CContactGroup* g : m_vecGroups)
        if (CBaseContact* p = g->FindContactBySn(strSn))
        {
            if (ppContact)
                *ppContact = p;
            return true;
        }
    return false;
}

// Leaves the buffer zero-padded and always terminated, even when the text fills it. nSize must be
// at least 1, as the last byte is written without a test.
static void CopyUtf8(const CUIString& s, char* pOut, int nSize)
{
    memset(pOut, 0, static_cast<size_t>(nSize));
    CopyCStringTToUtf8(s, pOut, nSize);
    pOut[nSize - 1] = '\0';
}

// Fills the caller's record from the first contact with this member id. The record is cleared
// first, so fields that are not copied here read as zero. Without a record the call is a plain
// existence test.
bool CContactLogic::FindContactInAllGroups(const char* pszSn, tagTImMemberInfo_Api* ptContact) const
{
    CBaseContact* p = nullptr;
    if (!pszSn || !FindContactBySn(CopyUtf8ToCStringT(pszSn), &p))
        return false;
    if (ptContact)
    {
        memset(ptContact, 0, sizeof(*ptContact));
        CopyUtf8(p->GetSn(), ptContact->achMemberSn, sizeof(ptContact->achMemberSn));
        CopyUtf8(p->GetGroupSn(), ptContact->achGroupSn, sizeof(ptContact->achGroupSn));
        CopyUtf8(p->GetJid(), ptContact->achJid, sizeof(ptContact->achJid));
        CopyUtf8(p->GetAlias(), ptContact->achRemarkName, sizeof(ptContact->achRemarkName));
        CopyUtf8(p->GetName(), ptContact->tAccount.achName, sizeof(ptContact->tAccount.achName));
        ptContact->dwContactType = static_cast<uint32_t>(p->GetContactType());
    }
    return true;
}

// ---- recent contacts ----------------------------------------------------------

void CContactLogic::LoadRecentContacts()
{
    // The old recent group has to go first, because AddGroup ignores an id it already knows.
    if (CContactGroup* pOld = RecentGroup())
    {
        m_vecGroups.erase(m_vecGroups.begin() + IndexOfGroup(pOld));
        delete pOld;
    }
    TContactGroupInfo tGroup;
    memset(&tGroup, 0, sizeof(tGroup));
    strcpy(tGroup.achGroupSn, CONTACT_GROUP_RECENT_SN);
    CopyUtf8(RecentGroupName(), tGroup.achGroupName, sizeof(tGroup.achGroupName));
    strcpy(tGroup.achParentSn, CONTACT_GROUP_ROOT_SN);
    tGroup.wValue = 1;
    // The quiet flag keeps AddGroup from adding a header row for the group.
    AddGroup(tGroup, 1);
    IMtcContact* pModule = GetContactPtr();
    TContactMemberList* pList = pModule ? pModule->GetTempContactList() : nullptr;
    if (!pList)
        return;
    // Works on a copy, since the loop calls back into the module that owns the list and the
    // iterators must not depend on what those calls do to it.
    const TContactMemberList records(*pList);
    // The middleware keeps them oldest first; the group shows the newest first.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
    {
        // Walking backwards turns oldest, middle, newest into newest, middle, oldest, so the trim
        // to 20 after the loop works on a list with the oldest entries at its end. Batch mode
        // skips the search handling.
        AddContact(*it, CONTACT_GROUP_RECENT_SN, 1);
        // The field has a fixed size and might be filled to the last byte, so the length is
        // bounded instead of relying on a terminator.
        const std::string strJid(it->achJid, strnlen(it->achJid, sizeof(it->achJid)));
        pModule->AddTempSubscribeCmd(strJid.c_str());
    }
    if (CContactGroup* pRecent = RecentGroup())
        pRecent->TrimFrom(kRecentLimit);
}

// Puts a type 1 contact at the front of the recent group; other types, or a missing recent group,
// give false. The list is cut to the limit after the insertion, so the new contact is not the one
// at the end.
bool CContactLogic::AddRecentContact(const tagTImMemberInfo_Api& t)
{
    CContactGroup* pRecent = RecentGroup();
    if (t.dwContactType != 1 || !pRecent)
        return false;
    pRecent->AddContactAtFront(t, false);
    ClearSearchText();
    if (m_bSearchMode)
    {
        tagTImMemberInfo_Api tFull = t;
        if (IMtcContact* pModule = GetContactPtr())
        {
            const std::string jid(t.achJid, strnlen(t.achJid, sizeof(t.achJid)));
            if (!pModule->GetContactInfo(jid.c_str(), &tFull))
                tFull = t;
        }
        MatchAddedContact(RECENT_GROUP_SN, tFull);
    }
    pRecent->TrimFrom(kRecentLimit);
    return true;
}

void CContactLogic::DeleteRecentContact(const tagTImMemberInfo_Api& t)
{
    CContactGroup* pRecent = RecentGroup();
    const CUIString strJid = CONTACT_ASCII(t, achJid);
    if (!pRecent || strJid.IsEmpty() || !IsRecentContact(strJid))
        return;
    // As in DeleteContact, the match list entry goes before the contact it points to.
    if (m_bSearchMode)
        pRecent->RemoveFromMatchListByJid(strJid, !m_strSearchKey.IsEmpty());
    CContactHistroyLogic::Instance().DeleteRecordsByJid(strJid);
    pRecent->RemoveContactByJid(strJid);
    // The handler gets the jid from the account part of the record, not the entry's own. It is not
    // called while an ordinary group still has that account.
    const CUIString strAccountJid = CONTACT_ASCII(t.tAccount, achJid);
    if (!IsContact(strAccountJid))
        s_pfnContactGone(strAccountJid);
}

// Tells the main window first, then empties the group and finally the middleware's own list, which
// happens even when there is no recent group.
void CContactLogic::ClearRecentContacts()
{
    if (HWND hMain = RecverMainWnd())
        SendMessageW(hMain, WM_RECENT_CONTACTS_CLEARED, 0, 0);
    CContactGroup* pRecent = RecentGroup();
    if (pRecent)
    {
        if (m_pListener)
            for (const CBaseContact* p : pRecent->GetContactList())
                m_pListener->RemoveContactItem(pRecent->GetId(), p->GetJid());
        // The rows went above; the group must not report them again.
        IContactInterface* pListener = m_pListener;
        pRecent->SetListener(nullptr);
        pRecent->ClearContacts();
        pRecent->ClearMatchList();
        pRecent->SetListener(pListener);
        // Runs after the listener is back in place, so that the header's new text can reach the
        // list.
        pRecent->UpdateDisplayText();
    }
    if (IMtcContact* pModule = GetContactPtr())
        pModule->ClearRecentContact();
}

// ---- search and filters ---------------------------------------------------------

void CContactLogic::ClearSearchText()
{
    // Forgets the key a search without results left behind, along with its kind. The active key in
    // m_strSearchKey stays, so contacts added later are still matched against it.
    m_bUnmatchedKey = false;
    m_strNumberKey.Empty();
    m_strEmailKey.Empty();
    m_strOtherKey.Empty();
}

// Switching on or off drops any filter and empties the match lists, so each search starts clean;
// switching off when already off does nothing. The groups change mode before the listener hides or
// shows its rows.
void CContactLogic::SetSearchMode(bool bOn)
{
    if (!bOn && !m_bSearchMode)
        return;
    m_bSearchMode = bOn;
    m_bOnlineOnly = false;
    m_strGroupFilter.Empty();
    m_strSearchKey.Empty();
    m_bHasMatches = false;
    for (CContactGroup* g : m_vecGroups)
    {
        g->ClearMatchList();
        g->SetMatchMode(bOn);
    }
    if (m_pListener)
        m_pListener->SetSearchMode(bOn);
    ClearSearchText();
}

void CContactLogic::Reset()
{
    m_bSearchMode = false;
    m_bOnlineOnly = false;
    m_strGroupFilter.Empty();
    m_strSearchKey.Empty();
    m_bHasMatches = false;
    ClearSearchText();
    DeleteAllGroups();
}

static bool IsNumberKey(const CUIString& k)
{
    if (k.GetLength() != 13)
        return false;
    // wcschr also finds the terminating zero of the character set, so a zero inside the key needs
    // its own test. Only keys of exactly 13 characters get this far.
    for (int i = 0; i < k.GetLength(); ++i)
        if (!wcschr(L"0123456789#*", k[i]) || k[i] == 0)
            return false;
    return true;
}

// Searches in two passes: the first fills the match lists of all groups, the second shows them and
// selects the first match of the first group that has one. True means at least one contact
// matched. Another filter that was active is dropped.
bool CContactLogic::SearchContacts(const CUIString& strKey)
{
    m_strSearchKey = strKey;
    m_strGroupFilter.Empty();
    m_bOnlineOnly = false;
    m_bHasMatches = false;
    // A key with an asterisk ends the search as unmatched before the match lists are cleared.
    if (strKey.Find(L'*') >= 0)
        return false;
    for (CContactGroup* g : m_vecGroups)
        g->ClearMatchList();
    for (CContactGroup* g : m_vecGroups)
    {
        // A copy is walked because the loop calls back into the group.
        const std::vector<CBaseContact*> contacts = g->GetContactList();
        for (CBaseContact* p : contacts)
        {
            bool bMatch = false;
            // The number to compare depends on the type: type 1 has its E164 number, while type 2
            // carries it in the jid. Alias, name and email are tried for both.
            if (p->GetContactType() == 1)
                bMatch = Matches(p->GetE164(), strKey);
            else if (p->GetContactType() == 2)
                bMatch = Matches(p->GetJid(), strKey);
            bMatch = bMatch || Matches(p->GetAlias(), strKey) || Matches(p->GetName(), strKey) ||
                     Matches(p->GetEmail(), strKey);
            if (bMatch)
            {
                g->AddToMatchList(p->GetJid());
                m_bHasMatches = true;
            }
        }
    }
    bool bFirst = true;
    for (CContactGroup* g : m_vecGroups)
    {
        if (g->GetMatchList().empty() || !m_pListener)
            continue;
        m_pListener->ShowMatchedGroup(g->GetId(), g->GetMatchList());
        if (bFirst)
            m_pListener->SelectContactItem(g->GetId(), g->GetMatchList().front()->GetJid());
        bFirst = false;
    }
    // An unmatched key is kept by kind: a 13-character number, an email address or anything else.
    // Only the first two set m_bUnmatchedKey.
    if (!m_bHasMatches)
    {
        if (IsNumberKey(strKey))
        {
            m_bUnmatchedKey = true;
            m_strNumberKey = strKey;
        }
        else if (IsEmailAddress(strKey))
        {
            m_bUnmatchedKey = true;
            m_strEmailKey = strKey;
            // An unknown address is passed to the middleware; its answer in tInfo is not read
            // here.
            if (IMtcContact* pModule = GetContactPtr())
            {
                char achKey[128] = {0};
                CopyUtf8(strKey, achKey, sizeof(achKey));
                tagTImMemberInfo_Api tInfo;
                memset(&tInfo, 0, sizeof(tInfo));
                pModule->GetContactInfo(achKey, &tInfo);
            }
        }
        else
            m_strOtherKey = strKey;
    }
    return m_bHasMatches;
}

// Expects SetSearchMode(true) to have run just before: that call empties the match lists, hides
// the rows and resets m_bOnlineOnly, so calling it afterwards would undo this view.
// UpdateContactState keeps the view current from then on.
void CContactLogic::ShowOnlineOnly()
{
    m_bOnlineOnly = true;
    m_strGroupFilter.Empty();
    m_strSearchKey.Empty();
    m_bHasMatches = true;
    for (CContactGroup* g : m_vecGroups)
    {
        const std::vector<CBaseContact*> contacts = g->GetContactList();
        for (CBaseContact* p : contacts)
            if (!IsOfflineState(p->GetState()->dwState))
                g->AddToMatchList(p->GetJid());
    }
    if (m_pListener)
        for (CContactGroup* g : m_vecGroups)
            if (!g->GetMatchList().empty())
                m_pListener->ShowMatchedGroup(g->GetId(), g->GetMatchList());
}

void CContactLogic::ShowGroupOnly(const CUIString& strSn)
{
    m_bOnlineOnly = false;
    // Kept so that MatchAddedContact accepts contacts added to this group later, whatever their
    // name or state.
    m_strGroupFilter = strSn;
    m_strSearchKey.Empty();
    m_bHasMatches = true;
    CContactGroup* g = FindGroup(strSn);
    if (!g)
        return;
    g->SetMatchList(g->GetContactList());
    if (m_pListener)
        m_pListener->ExpandGroup(strSn);
}

// Tests a contact just added to a group against the active filter: the single group, online only
// or the search key. True only says that search mode is on and the group exists, not that the
// contact matched.
bool CContactLogic::MatchAddedContact(const CUIString& strSn, const tagTImMemberInfo_Api& t)
{
    CContactGroup* g = FindGroup(strSn);
    if (!m_bSearchMode || !g)
        return false;
    const std::string jid(t.achJid, strnlen(t.achJid, sizeof(t.achJid)));
    TContactState tState;
    // Gives tState defined contents in case there is no module to ask for the real state.
    NewContactState(tState);
    if (IMtcContact* pModule = GetContactPtr())
        pModule->GetContactState(jid.c_str(), &tState, 1);
    bool bMatch = strSn == m_strGroupFilter || (m_bOnlineOnly && !IsOfflineState(tState.dwState));
    if (!bMatch && !m_strSearchKey.IsEmpty())
    {
        // Chooses the number by type as SearchContacts does, but from the raw record.
        const CUIString strNumber =
            t.dwContactType == 2 ? CONTACT_ASCII(t, achJid) : CONTACT_ASCII(t.tAccount, achE164);
        bMatch = Matches(strNumber, m_strSearchKey) || Matches(CONTACT_UTF8(t.tAccount, achName), m_strSearchKey) ||
                 Matches(CONTACT_UTF8(t, achRemarkName), m_strSearchKey) ||
                 Matches(CONTACT_ASCII(t.tAccount, achentMail), m_strSearchKey);
        if (bMatch)
            m_bHasMatches = true;
    }
    if (bMatch)
    {
        const bool bWasEmpty = g->GetMatchList().empty();
        const CUIString strJid = CONTACT_ASCII(t, achJid);
        g->AddToMatchList(strJid);
        if (m_pListener)
            m_pListener->ShowMatchedContact(strSn, strJid, bWasEmpty);
        ClearSearchText();
    }
    return true;
}

// Searches on behalf of a picker and reports hits directly to it. The match lists and filter
// fields stay untouched, so a search in the contacts list is not disturbed. For type 1 it also
// compares extension and mobile number, which SearchContacts does not.
bool CContactLogic::SearchForPicker(const CUIString& strKey, IContactInterface* pPicker, bool bIncludeRecent) const
{
    if (!pPicker)
        return false;
    bool bAny = false;
    for (const CContactGroup* g : m_vecGroups)
    {
        if (g->GetId() == RECENT_GROUP_SN && !bIncludeRecent)
            continue;
        for (const CBaseContact* p : g->GetContactList())
        {
            bool bMatch = false;
            if (p->GetContactType() == 1)
                bMatch = Matches(p->GetE164(), strKey) || Matches(p->GetExtension(), strKey) ||
                         Matches(p->GetMobile(), strKey);
            else if (p->GetContactType() == 2)
            {
                // Type 2 contacts are skipped entirely, name and alias included, if the picker
                // does not take them.
                if (!pPicker->AcceptsPhoneContacts())
                    continue;
                bMatch = Matches(p->GetJid(), strKey);
            }
            bMatch = bMatch || Matches(p->GetAlias(), strKey) || Matches(p->GetName(), strKey) ||
                     Matches(p->GetEmail(), strKey);
            if (bMatch)
            {
                pPicker->ShowMatchedContact(g->GetId(), p->GetJid(), true);
                bAny = true;
            }
        }
    }
    return bAny;
}

void CContactLogic::ExpandGroupInPicker(const CUIString& strSn, IContactInterface* pPicker) const
{
    const CContactGroup* g = FindGroup(strSn);
    if (g && pPicker && !g->GetContactList().empty())
        pPicker->ExpandGroup(strSn);
}

// ---- attachment -------------------------------------------------------------------

void CContactLogic::SetListener(IContactInterface* pListener)
{
    // Kept for groups created later and passed to the existing ones now. Null detaches the list
    // view; the methods here test for that before each call.
    m_pListener = pListener;
    for (CContactGroup* g : m_vecGroups)
        g->SetListener(pListener);
}

void CContactLogic::AttachRefList(IContactInterface* pPicker, bool bAttach)
{
    // One picker can be attached at a time: with A attached, attaching B is ignored until A has
    // been detached. Detaching does not look at pPicker and releases whichever one is attached.
    if (bAttach ? (m_pRefList != nullptr || !pPicker) : m_pRefList == nullptr)
        return;
    m_pRefList = bAttach ? pPicker : nullptr;
    for (CContactGroup* g : m_vecGroups)
        g->SetRefListAttached(m_pRefList);
}
