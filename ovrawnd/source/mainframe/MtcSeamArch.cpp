// The organisation's questions of the seam, passed through to the contact module.
#include <cstring>

#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "ChatRecords.h"
#include "VerAde.h"
#include "mainframe/MtcSeam.h"

// False covers two cases: the contact module exists but is not finished, or there is no contact
// module at all. IsDepartmentUserLoaded returns this same answer.
bool IMtcSeam::IsDepPrepareFin()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsDepPrepareFin();
}

// IsDepartmentUserQueried puts the same question to the contact module, so a change of meaning
// here has to be carried over there.
bool IMtcSeam::IsDepartmentLoadFin()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsDepartmentLoadFin();
}

bool IMtcSeam::IsPlatformApiLoginSuc()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsPlatformApiLoginSuc();
}

// Yields 0 without the contact module, as GetDepartmentServerVersion does. With no module the two
// versions therefore compare as equal.
uint64_t IMtcSeam::GetDepartmentFileVersion()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetDepartmentFileVersion() : 0;
}

uint64_t IMtcSeam::GetDepartmentServerVersion()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetDepartmentServerVersion() : 0;
}

// The jid goes to the module as it came, with no null check here. Only the module pointer is
// guarded.
bool IMtcSeam::IsMyContact(const char* pszJid)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsMyContact(pszJid);
}

bool IMtcSeam::IsContactInGroup(const char* pszJid, const char* pszGroupSn)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsContactInGroup(pszJid, pszGroupSn);
}

// Two things can be null, the module and the list it hands out, and either one counts as an empty
// roster.
int IMtcSeam::GetRosterSize()
{
    IMtcContact* pContact = GetContactPtr();
    TContactMemberList* pList = pContact ? pContact->GetContactMemberInfo() : nullptr;
    return pList ? static_cast<int>(pList->size()) : 0;
}

int IMtcSeam::GetContactGroupCount()
{
    IMtcContact* pContact = GetContactPtr();
    TContactGroupList* pGroups = pContact ? pContact->GetContactGroup() : nullptr;
    return pGroups ? static_cast<int>(pGroups->size()) : 0;
}

// Searches the module's group list for the name and returns the sn of the match. The result is an
// empty string when the name is null, the list is absent or nothing matches.
std::string IMtcSeam::GetGroupSnByName(const char* pszName)
{
    IMtcContact* pContact = GetContactPtr();
    TContactGroupList* pGroups = pContact ? pContact->GetContactGroup() : nullptr;
    std::string sn;
    // The loop has no break, so with two groups of the same name the later one's sn is returned.
    // Both fields are read up to their array size at most, so a name or sn that fills its array
    // without a terminating zero is still handled. A name longer than the field matches when its
    // leading bytes fill and equal the whole field.
    if (pGroups && pszName)
        for (const TContactGroupInfo& g : *pGroups)
            if (strncmp(g.achGroupName, pszName, sizeof(g.achGroupName)) == 0)
                sn.assign(g.achGroupSn, strnlen(g.achGroupSn, sizeof(g.achGroupSn)));
    return sn;
}

// The 0 given without a module cannot be told apart from a 0 that the module itself returns.
int IMtcSeam::DelContact(const char* pszSn)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->DelContact(pszSn) : 0;
}

void IMtcSeam::DelRecentContact(const CUIString& strId)
{
    if (IMtcContact* pContact = GetContactPtr())
        pContact->DelRecentContact(strId);
}

// The move flag is handed on as the number it came as. What becomes of the group's members is
// decided in the module.
int IMtcSeam::DelGroup(const char* pszGroupSn, uint32_t bMove)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->DelGroup(pszGroupSn, bMove) : 0;
}

// Calls the module's AddContact overload for a list of items and a target group. The seam's own
// AddContact uses the overload for a single record.
int IMtcSeam::AddContacts(const std::vector<TBatchAddContactItem>& vecItems, const char* pszGroupSn)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->AddContact(vecItems, pszGroupSn) : 0;
}

void IMtcSeam::SetAddContactPending(int nCount)
{
    if (IMtcContact* pContact = GetContactPtr())
        pContact->SetAddContactPending(nCount);
}

int IMtcSeam::AddContact(const tagTImMemberInfo_Api* ptContact)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->AddContact(ptContact) : 0;
}

int IMtcSeam::CopyContact(const tagTImMemberInfo_Api* ptContact)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->CopyContact(ptContact) : 0;
}

// The order is contact, source group, target group. All three are plain strings, so the compiler
// will not notice a swap.
int IMtcSeam::MoveContact(const char* pszSn, const char* pszFromGroupSn, const char* pszToGroupSn)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->MoveContact(pszSn, pszFromGroupSn, pszToGroupSn) : 0;
}

// The query is an untyped pointer that the seam never looks into, so the caller has to pass the
// structure the module expects.
int IMtcSeam::SendListByStrQueryCmd(const void* ptQuery)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->SendListByStrQueryCmd(ptQuery) : 0;
}

int IMtcSeam::SendAccountInfoQueryCmd(const void* ptQuery, uint32_t dwValue)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->SendAccountInfoQueryCmd(ptQuery, dwValue) : 0;
}

// Without a module the function returns 0 and leaves the state record unwritten, so the caller
// should initialise the record before the call.
int IMtcSeam::GetContactState(const char* pszJid, TContactState* ptState, uint8_t byAsk)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetContactState(pszJid, ptState, byAsk) : 0;
}

int IMtcSeam::GetAccountInfo(const char* pszKey)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetAccountInfo(pszKey) : 0;
}

int IMtcSeam::GetEmployeeInfo(const char* pszKey, tagTMTWbParse_Zorvik_User_Api* ptUser)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetEmployeeInfo(pszKey, ptUser) : 0;
}

// Answers 1 without a module, where most of the seam's int calls answer 0. The contact record is
// then left unwritten, so a caller must not read it on the strength of a nonzero result.
int IMtcSeam::GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetContactInfo(pszKey, ptContact) : 1;
}

// Uses the same fallback of 1 as GetContactInfo, again with the record left unwritten. Changing it
// to 0 would alter what callers see while the module is absent.
int IMtcSeam::FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api* ptContact)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->FindContactByNumber(pszNumber, ptContact) : 1;
}

CUIString IMtcSeam::GetContactShowName(const tagTImMemberInfo_Api* ptContact)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetContactShowName(ptContact) : CUIString();
}

int IMtcSeam::GetOnlineModel()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetOnlineModel() : 0;
}

int IMtcSeam::GetOnlineCount()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetOnlineCount() : 0;
}

// The index is not checked here. Without the config module any index gives an empty string.
CUIString IMtcSeam::GetOnlineNotifyItem(int nIndex)
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetOnlineNotifyItem(nIndex) : CUIString();
}

// Takes only the target group, unlike MoveContact, which also names the group the contact leaves.
int IMtcSeam::MoveBatchContact(const std::vector<CUIString>& vecSn, const char* pszGroupSn)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->MoveBatchContact(vecSn, pszGroupSn) : 0;
}

int IMtcSeam::DelBatchContact(const std::vector<CUIString>& vecSn)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->DelBatchContact(vecSn) : 0;
}

CUIString IMtcSeam::GetShowNameById(const CUIString& strId)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetShowNameById(strId) : CUIString();
}

uint32_t IMtcSeam::GetAccountRightB()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetAccountRightB() : 0;
}

// The leading :: selects the global function. Without it the name would resolve to this member,
// which would then call itself without end.
bool IMtcSeam::IsLoginV4() { return ::IsLoginV4() != 0; }

// The module delivers this value through a pointer, not as its return value. The local starts at
// 0, which is the answer when there is no config module.
int IMtcSeam::GetEnableStrongAuth()
{
    IMtcConfig* pConfig = GetConfigPtr();
    int nValue = 0;
    if (pConfig)
        pConfig->GetEnableStrongAuth(&nValue);
    return nValue;
}

int IMtcSeam::EnterPersistChatRoom()
{
    IMtcChat* pChat = GetChatPtr();
    return pChat ? pChat->EnterPersistChatRoom() : 0;
}

// The && binds tighter than the ?:, so both the module and the room id must be present before the
// module is asked. Otherwise the caller gets an empty vector.
std::vector<TChatRoomMember> IMtcSeam::GetChatRoomMembers(const char* pszRoomId)
{
    IMtcChat* pChat = GetChatPtr();
    return pChat && pszRoomId ? pChat->GetChatRoomMemberInfo(pszRoomId) : std::vector<TChatRoomMember>();
}
