/*
 * Answers the call-meeting logic's questions by passing them to the contact, configuration,
 * conference and V4 contact modules and to a few global functions. A module's pointer is fetched
 * anew on each call and tested, so a module that is absent gives an empty list, an empty string,
 * false or a zeroed state instead of a crash. Lists and records go back as copies, so a caller
 * holds no pointer into a module's own storage. The host object has no fields, and one instance
 * serves the whole program.
 */
#include "callmeeting/CallMeetingHost.h"

#include <cstring>

#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMDataProc.h"
#include "IMtcV4ContactManager.h"
#include "LoginUserInfo.h"
#include "VerAde.h"
#include "system/AppPaths.h"

namespace
{
class CProgramHost : public ICallMeetingHost
{
public:
    // The leading :: picks the global function; without it the method would call itself without
    // end. GetUserDir below depends on it in the same way.
    bool IsLoginV4() override { return ::IsLoginV4() != 0; }

    TContactGroupList GetContactGroups() override
    {
        IMtcContact* p = GetContactPtr();
        TContactGroupList* pList = p ? p->GetContactGroup() : nullptr;
        return pList ? *pList : TContactGroupList();
    }

    TContactMemberList GetGroupMembers(const char* pszGroupSn) override
    {
        TContactMemberList out;
        if (IMtcContact* p = GetContactPtr())
            p->GetMembersByGroupSn(pszGroupSn, out);
        return out;
    }

    TContactState GetContactState(const char* pszJid) override { return ProgramContactState(pszJid); }

    TV4ContactList GetV4Contacts() override
    {
        IMtcV4ContactManager* p = GetV4ContactManagerPtr();
        TV4ContactList* pList = p ? p->GetContactList() : nullptr;
        return pList ? *pList : TV4ContactList();
    }

    std::string GetSelfE164() override
    {
        IMtcContact* p = GetContactPtr();
        const TAccountInfo* pSelf = p ? p->GetSelfDetailInfo() : nullptr;
        // The length is bounded by the array, so a number that fills the whole field with no
        // terminator is still read correctly.
        return pSelf ? std::string(pSelf->achE164, strnlen(pSelf->achE164, sizeof(pSelf->achE164))) : std::string();
    }

    bool FindContact(const char* pszKey) override
    {
        IMtcContact* p = GetContactPtr();
        if (!p || !pszKey)
            return false;
        // The record only gives the module somewhere to write. The return code alone decides: 0
        // and 1 mean not found, any other value means found.
        tagTImMemberInfo_Api* pInfo = new tagTImMemberInfo_Api;
        memset(pInfo, 0, sizeof(*pInfo));
        const int n = p->GetContactInfo(pszKey, pInfo);
        delete pInfo;
        return n != 0 && n != 1;
    }

    CUIString GetUserDir() override { return ::GetUserDir(); }

    std::string GetLoginAccount() override
    {
        IMtcConfig* p = GetConfigPtr();
        if (!p)
            return std::string();
        TLoginUserInfo t = {};
        p->GetLoginServerInfo(&t);
        return std::string(t.achNum, strnlen(t.achNum, sizeof(t.achNum)));
    }

    void RequestPubTemplateList(const void* pReq12) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->NewGetConfPubTemplateList(pReq12);
    }

    void RequestPerTemplateList(const void* pReq12) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->NewGetConfPerTemplateList(pReq12);
    }

    std::vector<std::vector<uint8_t>> GetNewPerTemplateList() override
    {
        IMtcConf* p = GetConfPtr();
        std::vector<std::vector<uint8_t>>* pList = p ? p->GetNewPerTemplateList() : nullptr;
        return pList ? *pList : std::vector<std::vector<uint8_t>>();
    }

    bool QueryEmployee(const char* pszJid, tagTMTWbParse_Zorvik_User_Api& tOut) override
    {
        IMtcContact* p = GetContactPtr();
        IMDataProc* pStore = p ? p->GetDataProc() : nullptr;
        const tagTMTWbParse_Zorvik_User_Api* pUser = pStore ? pStore->QueryEmploreeInfo(pszJid) : nullptr;
        if (!pUser)
            return false;
        // Copied only on success, so tOut keeps what the caller put there when false is returned.
        tOut = *pUser;
        return true;
    }
};
}  // namespace

TContactState ProgramContactState(const char* pszJid)
{
    TContactState t;
    // Zeroed first, so with no contact module the caller gets an all-zero state rather than stack
    // garbage.
    memset(&t, 0, sizeof(t));
    if (IMtcContact* p = GetContactPtr())
        p->GetContactState(pszJid, &t, 1);
    return t;
}

ICallMeetingHost& ProgramCallMeetingHost()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static CProgramHost s_programHost;
    return s_programHost;
}
