/*
 * Keeps its own copies of the contact groups and departments from which conference members are
 * picked, leaving out entries that cannot be called, and searches those copies. SetupCallMeeting
 * loads the groups, or the flat contact list under a V4 login, while BuildDepartmentTree copies
 * the organisation model separately. A search marks matches in each group or department and then
 * tells the registered listener which to show. The groups and departments are owned here through
 * raw pointers, and ClearContactGroups frees them. Template results and requests are passed to the
 * dialog window as sent messages.
 */
#include "callmeeting/CallMeetingLogic.h"

#include "UIListDefineBase.h"

#include <algorithm>
#include <cstring>

#include "StrConv.h"
#include "Tarsk.h"
#include "ZqvMtOrgTypes.h"
#include "callmeeting/CallMeetingHost.h"
#include "callmeeting/ConfRecordInit.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/DepartmentNode.h"
#include "organization/IContactInterface.h"
#include "organization/IEmployeeInterface.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"
#include "system/TextHelpers.h"

namespace
{
// Converts at most nMax bytes, stopping at the first zero, so a fixed-size field without a
// terminator is not overrun. The first conversion call only measures and the second fills the
// buffer. As an explicit length is passed, the count has no terminator in it: six bytes holding
// two three-byte characters give nWide 2. Null, empty and unconvertible input all give an empty
// string.
CUIString CmlFromUtf8(const char* psz, size_t nMax)
{
    const size_t n = psz ? strnlen(psz, nMax) : 0;
    if (n == 0)
        return CUIString();
    const int nWide = MultiByteToWideChar(CP_UTF8, 0, psz, static_cast<int>(n), nullptr, 0);
    std::wstring w(static_cast<size_t>(nWide > 0 ? nWide : 0), L'\0');
    if (nWide > 0)
        MultiByteToWideChar(CP_UTF8, 0, psz, static_cast<int>(n), &w[0], nWide);
    return CUIString(w.c_str());
}

// An empty field matches nothing, so a contact is not found through a detail it lacks.
bool CmlMatches(const CUIString& strText, const CUIString& strKey)
{
    if (strText.IsEmpty())
        return false;
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    return pMatcher && pMatcher->IsMatch(strText, strKey);
}

bool CmlIsBusyState(uint32_t dwState)
{
    return dwState == 4 || dwState == 5;
}

// The mobile number wins over the extension; the result is empty when the contact has neither.
CUIString CmlPhoneOf(const CBaseContact& c)
{
    return c.GetMobile().IsEmpty() ? c.GetExtension() : c.GetMobile();
}

// Whether a contact takes part in a search of these kinds.
bool CmlTakesPart(const CBaseContact& c, bool bAccounts, bool bPhones)
{
    // Type 2 counts only as a phone. Type 1 counts as an account, and also as a phone when it has
    // a number, so a type 1 contact with only an extension takes part in either search, while one
    // with no mobile or extension is skipped when only phones are asked for. Other types never
    // take part.
    const int nType = c.GetContactType();
    const bool bPhoneKind = nType == 2 || (nType == 1 && !CmlPhoneOf(c).IsEmpty());
    return (bPhones && bPhoneKind) || (bAccounts && nType == 1);
}

// Type 1 is compared by its numbers and other types by jid; alias, name and email are then tried
// for both.
bool CmlKeyMatches(const CBaseContact& c, const CUIString& strKey)
{
    if (c.GetContactType() == 1)
    {
        if (CmlMatches(c.GetE164(), strKey) || CmlMatches(c.GetExtension(), strKey) || CmlMatches(c.GetMobile(), strKey))
            return true;
    }
    else if (CmlMatches(c.GetJid(), strKey))
        return true;
    return CmlMatches(c.GetAlias(), strKey) || CmlMatches(c.GetName(), strKey) || CmlMatches(c.GetEmail(), strKey);
}
}  // namespace

CCallMeetingLogic& CCallMeetingLogic::Instance()
{
    static CCallMeetingLogic s_instance;
    return s_instance;
}

CCallMeetingLogic::CCallMeetingLogic()
    : m_pCurTemplate(new TConfTemplateInfo), m_pPerDetail(new TPerTemplateDetail), m_pPubDetail(new TPubTemplateDetail)
{
    // The three records come from new without initialisers, so they are filled here before
    // anything can read them.
    InitConfRecord(*m_pCurTemplate);
    memset(m_pPerDetail, 0, sizeof(*m_pPerDetail));
    memset(m_pPubDetail, 0, sizeof(*m_pPubDetail));
}

CCallMeetingLogic::~CCallMeetingLogic()
{
    ClearContactGroups();
    delete m_pCurTemplate;
    delete m_pPerDetail;
    delete m_pPubDetail;
}

// The host is borrowed and never deleted here, so it must outlive its use. Passing null goes back
// to the program's own host.
void CCallMeetingLogic::SetHost(ICallMeetingHost* pHost)
{
    m_pHost = pHost;
}

ICallMeetingHost* CCallMeetingLogic::Host() const
{
    return m_pHost ? m_pHost : &ProgramCallMeetingHost();
}

// ---- setup ------------------------------------------------------------------

void CCallMeetingLogic::SetupCallMeeting(bool bCreate, bool bSatellite, int nCallMode, const CUIString& strPresetName)
{
    m_bCreate = bCreate;
    m_bSatellite = bSatellite;
    m_nCallMode = nCallMode;
    m_strPresetName = strPresetName;
    // Loads only groups or V4 contacts; departments stay as they are until BuildDepartmentTree is
    // called.
    InitContactGroupList();
}

void CCallMeetingLogic::CloseCallMeetingDlg()
{
    // SendMessageW returns only after the window has handled WM_CLOSE, so the dialog is done with
    // the groups before Reset frees them. A posted message would turn that order round.
    if (m_hCallMeetingWnd && IsWindow(m_hCallMeetingWnd))
        SendMessageW(m_hCallMeetingWnd, WM_CLOSE, 0, 0);
    Reset();
}

void CCallMeetingLogic::Reset()
{
    WriteConfLog(L"CCallMeetingLogic::Reset");
    // Kept in the call record too: the log-out's order is read back from it.
    NoteStandInCall("CCallMeetingLogic::Reset");
    ClearContactGroups();
    InitConfRecord(*m_pCurTemplate);
}

void CCallMeetingLogic::ClearContactGroups()
{
    for (CContactGroup* p : m_vecGroups)
        delete p;
    m_vecGroups.clear();
    // Children forget their parents as each goes; free leaves first.
    for (auto it = m_vecDepartments.rbegin(); it != m_vecDepartments.rend(); ++it)
        delete *it;
    m_vecDepartments.clear();
    // The map points at the same nodes as the vector without owning them, so it has to be emptied
    // together with it or lookups would return freed departments.
    m_mapPickDepartments.clear();
    m_bHasGroups = false;
    m_bHasDepartments = false;
    // The contact and employee listeners and the window to notify are dropped too, so whoever
    // needs them must register again after a Reset.
    m_pContactListener = nullptr;
    m_pEmployeeListener = nullptr;
    m_hArchNotifyWnd = nullptr;
}

std::wstring CCallMeetingLogic::GetV4LoginAccount() const
{
    const std::string s = Host()->GetLoginAccount();
    return static_cast<const wchar_t*>(CmlFromUtf8(s.c_str(), s.size()));
}

void CCallMeetingLogic::SetContactListener(IContactInterface* pListener)
{
    m_pContactListener = pListener;
    // Groups already loaded get the listener here, and later ones get the stored pointer in
    // InitContactGroupList, so registering works before or after loading.
    for (CContactGroup* p : m_vecGroups)
        p->SetListener(pListener);
}

// ---- picking model ----------------------------------------------------------

void CCallMeetingLogic::InitContactGroupList()
{
    ICallMeetingHost* pHost = Host();
    if (pHost->IsLoginV4())
    {
        // A V4 login has one flat list, so no groups are built and the sorting below does not
        // apply.
        m_vecV4Contacts = pHost->GetV4Contacts();
        return;
    }
    for (const TContactGroupInfo& tGroup : pHost->GetContactGroups())
    {
        CContactGroup* pGroup = new CContactGroup;
        pGroup->SetName(CmlFromUtf8(tGroup.achGroupName, sizeof(tGroup.achGroupName)));
        pGroup->SetId(CmlFromUtf8(tGroup.achGroupSn, sizeof(tGroup.achGroupSn)));
        pGroup->SetListener(m_pContactListener);
        // One byte longer than the field and zeroed, so the copy is terminated even when the
        // serial number fills the field. The jid below is handled likewise.
        char achSn[sizeof(tGroup.achGroupSn) + 1] = {0};
        memcpy(achSn, tGroup.achGroupSn, sizeof(tGroup.achGroupSn));
        const TContactMemberList members = pHost->GetGroupMembers(achSn);
        wchar_t szLine[512];
        swprintf(szLine, 512, L"[CCallMeetingLogic::InitContactGroupList]GP.Name:%ls, GP.Sn:%ls, GP.Size:%d!!!",
                 static_cast<const wchar_t*>(pGroup->GetName()), static_cast<const wchar_t*>(pGroup->GetId()),
                 static_cast<int>(members.size()));
        WriteConfLog(szLine);
        for (const tagTImMemberInfo_Api& tMember : members)
        {
            char achJid[sizeof(tMember.achJid) + 1] = {0};
            memcpy(achJid, tMember.achJid, sizeof(tMember.achJid));
            const TContactState tState = pHost->GetContactState(achJid);
            // Only type 1 members are dropped for having no number or being busy; other types are
            // kept whatever their state.
            if (tMember.dwContactType == 1 &&
                (strnlen(tMember.tAccount.achE164, sizeof(tMember.tAccount.achE164)) == 0 || CmlIsBusyState(tState.dwState)))
                continue;
            if (CBaseContact* pContact = pGroup->AddContact(tMember, true))
                pContact->SetState(tState);
        }
        // A group can be empty because every member was filtered out. It is deleted before it
        // enters m_vecGroups, so nothing else refers to it.
        if (pGroup->GetContactList().empty())
        {
            delete pGroup;
            continue;
        }
        pGroup->SortContacts();
        m_vecGroups.push_back(pGroup);
    }
    m_bHasGroups = !m_vecGroups.empty();
    // With fewer than two groups there is nothing to order; m_bHasGroups is already set by then.
    if (m_vecGroups.size() < 2)
        return;
    const CUIString strUngrouped = LangText(L"STRING_UNGROUPED_CONTACT_GROUP");
    CContactGroup* pUngrouped = nullptr;
    // The ungrouped group is taken out before sorting so that it ends up last whatever its name.
    // Groups B, ungrouped, A become A, B, ungrouped. The erase removes only the pointer; the group
    // itself lives on in pUngrouped.
    auto it = std::find_if(m_vecGroups.begin(), m_vecGroups.end(),
                           [&](const CContactGroup* p) { return p->GetName() == strUngrouped; });
    if (it != m_vecGroups.end())
    {
        pUngrouped = *it;
        m_vecGroups.erase(it);
    }
    std::stable_sort(m_vecGroups.begin(), m_vecGroups.end(), [](const CContactGroup* a, const CContactGroup* b) {
        return lstrcmpW(a->GetName(), b->GetName()) < 0;
    });
    if (pUngrouped)
        m_vecGroups.push_back(pUngrouped);
}

CDepartmentNode* CCallMeetingLogic::FindPickDepartment(int32_t nId) const
{
    auto it = m_mapPickDepartments.find(nId);
    return it == m_mapPickDepartments.end() ? nullptr : it->second;
}

void CCallMeetingLogic::AddPickDepartment(const CDepartmentNode& tSource)
{
    // The first department with an id wins; a later one with the same id is only logged.
    if (FindPickDepartment(tSource.GetId()))
    {
        TarskPrintf(TRUE, FALSE, "[ui][CArchLogic::AddDepartment]部门已存在, 部门ID：%d\n", tSource.GetId());
        return;
    }
    // A nameless department gets no node, so AddPickEmployees finds none for it and adds nobody.
    if (tSource.GetName().IsEmpty())
        return;
    CDepartmentNode* pNode = new CDepartmentNode;
    pNode->SetName(tSource.GetName());
    pNode->SetId(tSource.GetId());
    // Only the parent's id is copied here; the pointers between nodes are set later by
    // LinkPickChildren.
    pNode->SetParentId(tSource.GetParentId());
    pNode->SetAuxValue(tSource.GetAuxValue());
    pNode->SetListener(m_pEmployeeListener);
    m_vecDepartments.push_back(pNode);
    m_mapPickDepartments[pNode->GetId()] = pNode;
}

void CCallMeetingLogic::AddPickSubtree(const CDepartmentNode& tSource)
{
    // A department met twice (a loop in the records) is not walked again.
    if (FindPickDepartment(tSource.GetId()))
    {
        // The id is already known, so this call adds nothing and only writes the log line.
        AddPickDepartment(tSource);
        return;
    }
    // The department must go in before its employees, because AddPickEmployees looks its node up
    // by id.
    AddPickDepartment(tSource);
    AddPickEmployees(tSource);
    // Children by parent id, in the model's order: the model links only its first root's subtree.
    auto it = m_mapSourceChildren.find(tSource.GetId());
    if (it == m_mapSourceChildren.end())
        return;
    for (const CDepartmentNode* pChild : it->second)
        if (pChild != &tSource)
            AddPickSubtree(*pChild);
}

void CCallMeetingLogic::AddPickEmployees(const CDepartmentNode& tSource)
{
    CDepartmentNode* pPick = FindPickDepartment(tSource.GetId());
    if (!pPick)
        return;
    // One record serves the whole loop and is zeroed before each query, so no field of the
    // previous employee carries over.
    tagTMTWbParse_Zorvik_User_Api* pUser = new tagTMTWbParse_Zorvik_User_Api;
    for (const Employee* p : tSource.GetEmployeeList())
    {
        // Nobody without a number to call, nobody busy.
        if (!p || p->GetE164().IsEmpty() || CmlIsBusyState(p->GetState()->dwState))
            continue;
        char achJid[260] = {};
        CopyTCharToUtf8(p->GetJid(), achJid, sizeof(achJid));
        memset(pUser, 0, sizeof(*pUser));
        // An employee the store cannot supply is left out, and so is one whose jid is already in
        // this department.
        if (!Host()->QueryEmployee(achJid, *pUser) || pPick->FindEmployee(p->GetJid()))
            continue;
        pPick->AddEmployee(*pUser);
    }
    delete pUser;
}

void CCallMeetingLogic::LinkPickChildren(CDepartmentNode* pNode)
{
    auto it = m_mapPickChildren.find(pNode->GetId());
    if (it == m_mapPickChildren.end())
        return;
    for (CDepartmentNode* p : it->second)
    {
        // A record naming itself or an already linked node as child would loop.
        if (p == pNode || p->GetParent() || p->GetParentId() != pNode->GetId())
            continue;
        pNode->AddChildDepartment(p);
        // The parent is set before going deeper, so the GetParent test above stops the recursion
        // if the records lead back to this node.
        p->SetParent(pNode);
        LinkPickChildren(p);
    }
}

// Works in two passes: copy every department reachable from a root, then link the copies to each
// other. Departments with ids 1 (parent 0), 5 (parent 1) and 9 (parent 7, which does not exist)
// give one root, 1, with child 5; 9 is never reached and gets no copy.
void CCallMeetingLogic::BuildDepartmentTree()
{
    // Parents were added before their children, so deleting from the back frees children first.
    for (auto it = m_vecDepartments.rbegin(); it != m_vecDepartments.rend(); ++it)
        delete *it;
    m_vecDepartments.clear();
    m_mapPickDepartments.clear();
    // The children of each department by id, once, so that an organisation of
    // thousands of departments is not walked once for each of them.
    std::vector<const CDepartmentNode*> vecRoots;
    for (const CDepartmentNode* p : CArchLogic::Instance().GetDepartmentList())
        if (p)
        {
            if (p->GetParentId() == 0)
                vecRoots.push_back(p);
            m_mapSourceChildren[p->GetParentId()].push_back(p);
        }
    for (const CDepartmentNode* pRoot : vecRoots)
        AddPickSubtree(*pRoot);
    // These pointers belong to the organisation model, so they are not kept beyond the walk that
    // needs them.
    m_mapSourceChildren.clear();
    for (CDepartmentNode* p : m_vecDepartments)
        m_mapPickChildren[p->GetParentId()].push_back(p);
    // Every root gets its subtree, not only the first one.
    for (CDepartmentNode* p : m_vecDepartments)
        if (p->GetParentId() == 0)
            LinkPickChildren(p);
    m_mapPickChildren.clear();
    m_bHasDepartments = !m_vecDepartments.empty();
    // Sent last, when nodes, links and the flag are all in place, so the window can read the
    // finished tree while handling the message.
    if (m_hArchNotifyWnd)
        SendMessageW(m_hArchNotifyWnd, WM_CALLMEETING_ARCH_READY, 0, 0);
}

// ---- match modes and searches -------------------------------------------------

void CCallMeetingLogic::SetContactMatchMode(bool bOn)
{
    // Besides switching the mode this wipes the match lists. SearchContacts only adds to them, so
    // call this between searches or earlier matches stay listed.
    m_bContactMatchMode = bOn;
    m_strSearchText.Empty();
    m_bSearchAccounts = true;
    m_bSearchPhones = true;
    for (CContactGroup* g : m_vecGroups)
    {
        g->ClearMatchList();
        g->SetMatchMode(bOn);
    }
    if (m_pContactListener)
        m_pContactListener->SetSearchMode(bOn);
}

bool CCallMeetingLogic::SearchContacts(const CUIString& strKey, bool bAccounts, bool bPhones,
                                       const CUIString& strGroupFilter)
{
    // With neither kind chosen the search fails before the stored text and kinds are touched.
    if (!bAccounts && !bPhones)
        return false;
    m_strSearchText = strKey;
    m_bSearchAccounts = bAccounts;
    m_bSearchPhones = bPhones;
    // The filter is compared as displayed text, so the caller must pass the all-contacts label in
    // the language now in use, or a group's exact name.
    const bool bAllGroups = strGroupFilter == CUIString(LangText(L"STRING_ALL_CONTACT"));
    // An empty key or the edit box's prompt text counts as no key: every contact of the chosen
    // kinds then matches.
    const bool bByKind = strKey.IsEmpty() || strKey == CUIString(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS"));
    bool bResult = false;
    for (CContactGroup* g : m_vecGroups)
    {
        if (!bAllGroups && strGroupFilter != g->GetName())
            continue;
        const std::vector<CBaseContact*> contacts = g->GetContactList();
        for (CBaseContact* p : contacts)
        {
            if (!CmlTakesPart(*p, bAccounts, bPhones) || (!bByKind && !CmlKeyMatches(*p, strKey)))
                continue;
            g->AddToMatchList(p->GetJid());
            bResult = true;
        }
    }
    // The listener hears nothing when there is no match, and the caller learns that from the
    // return value. Otherwise the loop covers all groups, not just the filtered one.
    if (bResult && m_pContactListener)
        for (CContactGroup* g : m_vecGroups)
            if (g->GetContactCount() > 0)
                m_pContactListener->ShowMatchedGroup(g->GetId(), g->GetMatchList());
    return bResult;
}

void CCallMeetingLogic::SetDepartmentMatchMode(bool bOn)
{
    // The department counterpart of SetContactMatchMode: it too must run between searches, as
    // SearchDepartments never clears the match lists.
    m_bDeptMatchMode = bOn;
    m_strSearchText.Empty();
    m_bSearchAccounts = true;
    m_bSearchPhones = true;
    for (CDepartmentNode* d : m_vecDepartments)
    {
        d->ClearMatchList();
        d->SetMatchMode(bOn);
    }
    if (m_pEmployeeListener)
        m_pEmployeeListener->SetSearchMode(bOn);
}

bool CCallMeetingLogic::SearchDepartments(const CUIString& strKey, bool bAccounts, bool bPhones,
                                          const CUIString& strFilter)
{
    if (!bAccounts && !bPhones)
        return false;
    m_strSearchText = strKey;
    m_bSearchAccounts = bAccounts;
    m_bSearchPhones = bPhones;
    const bool bAll = strFilter == CUIString(LangText(L"STRING_ALL_CONTACT"));
    const bool bByKind = strKey.IsEmpty() || strKey == CUIString(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS"));
    bool bResult = false;
    // Each department is searched by its own employees only; a filter naming a parent does not
    // take in the departments below it.
    for (CDepartmentNode* d : m_vecDepartments)
    {
        if (!bAll && strFilter != d->GetName())
            continue;
        for (Employee* p : d->GetEmployeeList())
        {
            if (!p || !CmlTakesPart(*p, bAccounts, bPhones) || (!bByKind && !CmlKeyMatches(*p, strKey)))
                continue;
            d->AddToMatchList(p->GetJid());
            bResult = true;
        }
    }
    if (bResult && m_pEmployeeListener)
        for (CDepartmentNode* d : m_vecDepartments)
            if (d->GetEmployeeCount(true) > 0)
            {
                CUIString strId;
                // The listener identifies departments by text, so id 42 is passed as "42".
                strId.Format(L"%d", d->GetId());
                m_pEmployeeListener->ShowMatchedDepartment(strId, d->GetMatchList());
            }
    return bResult;
}

void CCallMeetingLogic::SetV4SearchMode(bool bOn)
{
    // Switching off when already off does nothing, so the listener is not called again and the
    // search text is kept.
    if (!bOn && !m_bV4SearchMode)
        return;
    m_bV4SearchMode = bOn;
    m_strSearchText.Empty();
    if (m_pV4Listener)
        m_pV4Listener->SetSearchMode(bOn);
}

bool CCallMeetingLogic::SearchV4Contacts(const CUIString& strKey)
{
    m_strSearchText = strKey;
    // A key with an asterisk, such as 10*, is stored but finds nothing, and the search mode is
    // left unchanged.
    if (strKey.Find(L'*') >= 0)
        return false;
    m_bV4SearchMode = true;
    if (m_pV4Listener)
        m_pV4Listener->SetSearchMode(true);
    bool bResult = false;
    // Contacts are read afresh from the host here, not from the list stored at setup.
    for (const TV4ContactInfo& t : Host()->GetV4Contacts())
    {
        const CUIString strAlias = CmlFromUtf8(t.achAlias, sizeof(t.achAlias));
        if (!CmlMatches(strAlias, strKey) && !CmlMatches(CmlFromUtf8(t.achIp, sizeof(t.achIp)), strKey) &&
            !CmlMatches(CmlFromUtf8(t.achNumber, sizeof(t.achNumber)), strKey))
            continue;
        // Rows are looked up by alias, even when the address or number matched. A contact without
        // a row still counts as a result, and this loop only shows rows, never hides them.
        if (LumoraCore::Node* pNode = m_pV4Listener ? m_pV4Listener->FindItemNode(strAlias) : nullptr)
            if (pNode->data().list_elment)
                pNode->data().list_elment->SetVisible(true);
        bResult = true;
    }
    return bResult;
}

// ---- messages ---------------------------------------------------------------

void CCallMeetingLogic::NotifyTemplatesChanged(WPARAM wParam, LPARAM lParam)
{
    // The handler has finished when this returns, so anything lParam points to need only live for
    // the length of the call.
    if (m_hCallMeetingWnd && IsWindow(m_hCallMeetingWnd))
        SendMessageW(m_hCallMeetingWnd, WM_CALLMEETING_TEMPLATES_CHANGED, wParam, lParam);
}

// The outcome travels as 1 or 0 in wParam, with lParam passed on unchanged;
// NotifyDeleteTemplateResult does the same.
void CCallMeetingLogic::NotifyAddTemplateResult(bool bOk, LPARAM lParam)
{
    if (m_hCallMeetingWnd)
        SendMessageW(m_hCallMeetingWnd, WM_CALLMEETING_TEMPLATE_SAVED, bOk ? 1 : 0, lParam);
}

void CCallMeetingLogic::NotifyDeleteTemplateResult(bool bOk, LPARAM lParam)
{
    if (m_hCallMeetingWnd)
        SendMessageW(m_hCallMeetingWnd, WM_CALLMEETING_TEMPLATE_DELETED, bOk ? 1 : 0, lParam);
}

// The saving itself is left to the dialog, which holds the current settings; with no dialog window
// the request is dropped.
void CCallMeetingLogic::RequestSaveTemplate()
{
    if (m_hCallMeetingWnd)
        SendMessageW(m_hCallMeetingWnd, WM_CALLMEETING_SAVE_TEMPLATE, 0, 0);
}
