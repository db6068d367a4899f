#pragma once
#include "UIString.h"

struct TContactGroupInfo;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
// The contact model of the contact page. Least form: each request is
// noted until the area that owns it is built.
class CContactLogic
{
public:
    static CContactLogic& Instance();
    void Reset();
    void SetAllOffline();

    void AddGroup(const TContactGroupInfo& tGroup, int bFromServer);
    void ModifyGroup(const char* pszSn, const char* pszName);
    void DeleteGroup(const char* pszSn);
    void RefreshGroups();
    void ClearGroupMembers(const char* pszSn);
    void AddContact(const tagTImMemberInfo_Api& tContact, const char* pszGroupSn, int bFromServer);
    void AddRecentContact(const tagTImMemberInfo_Api& tContact);
    void DeleteRecentContact(const tagTImMemberInfo_Api& tContact);
    void UpdateContact(const tagTImMemberInfo_Api& tContact);
    void UpdateContactState(const TContactState& tState);
    void UpdateContactInfo(const TAccountInfo& tInfo, int bBatch);
    void RemoveRecentContactGroup();
    void UpdateContactSn(const tagTImMemberInfo_Api& tContact);
    bool FindContactInAllGroups(const char* pszJid, tagTImMemberInfo_Api* ptContact);
    void DeleteContact(const char* pszJid);

private:
    CContactLogic() = default;
};
