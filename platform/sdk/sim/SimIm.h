// CSimIm: the simulated platform's IM server. It keeps each XMPP account's
// groups and roster and every jid's presence per terminal, opens one session
// at a time for an account the access server validated, and answers the IM
// requests as the server would, later and on the SDK thread.
#pragma once

#include <map>
#include <string>
#include <vector>
#include "SimLock.h"
#include "ZqvMtImTypes.h"
#include <json/json.h>

class CSimIm
{
public:
    static CSimIm& Instance();

    // Takes the "im" section (and the IM domain of the login section) of a world.
    void SetWorld(const Json::Value& root);
    void Reset();

    u32 OnCall(const std::string& func, u32 dwHandle, const void* pRecord, u32 dwLen, u32 dwExtra);

    // The access server validated the account: 1375 follows the answer.
    // The validation notification of an accepted account (error 0, or the
    // backup system's 23003) and of a refused one.
    void OnApsValidated(const std::string& account, u32 dwErrCode);
    void OnApsRefused(u32 dwErrCode);
    bool GetApsUserInfo(TZqvApsUserInfo& info);

    u32 GetHandle();
    void FailNext(const std::string& func, u32 dwError);
    bool PushPresence(const std::vector<std::string>& jids, u32 dwTerminal, u32 dwState, bool bBatch);
    // Another process's session told its presence over the router; one that
    // is not an answer gets the own presence back.
    void OnPeerPresence(const std::string& jid, u32 dwTerminal, u32 dwState, bool bAnswer);
    void Drop(bool bUser);
    u32 CountGroups(const std::string& account);
    u32 CountContacts(const std::string& account, const char* pszGroupSn);

    // The validated account's privilege record (96 bytes) with the overrides
    // a test set; false when no account is validated.
    bool GetPrivilegeCfg(void* pCfg, u32 dwLen);
    void SetPrivilegeWord(u32 dwOffset, u32 dwValue);
    void SetValidation(u32 bSuccess, u32 dwErrCode, const std::string& text);

private:
    struct TGroup
    {
        std::string sn, name, parent;
        u16 wValue = 0;
    };
    struct TMember
    {
        std::string sn, group, jid, remark;
        u32 dwType = ZQVMT_IM_CONTACT_ACCOUNT;
        u16 wValue = 0;
    };
    struct TUser
    {
        std::string name, e164, email, kaid;
    };
    struct TAccount
    {
        std::string kaid, email;
        // The privilege words by byte offset, the guest flag and the text of
        // the validation notification.
        std::map<u32, u32> privileges;
        bool bGuest = false;
        std::string validationText;
        std::vector<TGroup> groups;
        std::vector<TMember> members;
    };

    CSimIm() = default;
    std::string JidOf(const std::string& account) const;
    u32 TakeFailure(const std::string& func);
    TAccount* Current();
    void FillMember(const TMember& m, tagTImMemberInfo_Api& rec) const;
    void FillGroup(const TGroup& g, TContactGroupInfo& rec) const;
    u32 StateOf(const std::string& jid, u32 dwTerminal) const;
    u32 OverallOf(const std::string& jid) const;
    std::string NewSn(const char* prefix);
    void RaiseMemberAppears(const TMember& m);
    void OnLogin(const void* pRecord, u32 dwLen);
    void OnGroupList(const std::string& parent);
    void OnMembers(const std::string& group);
    void OnStateQuery(const void* pRecord, u32 dwLen);
    void OnOrganizationState(u32 dwHandle);
    void OnRosterChange(const std::string& func, const void* pRecord, u32 dwLen, u32 dwExtra);
    // Under m_lock: who hears the session's presence besides the organisation:
    // the watchers given (temporary subscriptions, whoever announced itself)
    // and the accounts of its roster.
    std::vector<std::string> ContactWatchers(const std::string& session, const std::vector<std::string>& watchers);
    // The presence fan-out of a server, on the simulated servers' thread: the
    // organisation of 100,000 joins the watchers there, not on the caller's thread.
    void RelayLater(const std::string& session, const std::vector<std::string>& watchers, u32 dwState, bool bAnswer);
    void RelayNow(const std::string& session, const std::vector<std::string>& watchers, u32 dwState, bool bAnswer);

    CSimLock m_lock;
    std::map<u32, u32> m_privilegeOverrides;
    bool m_bValidationSet = false;
    u32 m_bValidationSuccess = 1, m_dwValidationErr = 0;
    std::string m_validationText;
    std::string m_domain;
    std::map<std::string, TAccount> m_accounts;
    std::map<std::string, TUser> m_users;
    std::map<std::string, std::map<u32, u32>> m_presence;   // jid -> terminal type -> state
    std::map<std::string, u32> m_failures;
    std::string m_session;      // account of the open session
    // The world's friends in conferences: jid and conference number.
    std::vector<std::pair<std::string, std::string>> m_friendConfs;
    // Contacts kept mutual: an account added or removed hears of it in its
    // own processes, queued under the lock and relayed after it.
    struct TRosterRelay
    {
        std::string jid;
        u32 dwEvent;
        std::vector<u8> body;
    };
    bool m_bMutual = false;
    std::vector<TRosterRelay> m_relays;
    void QueueMutual(const TMember& other, bool bAdded);
    u32 m_dwOwnState = 1;       // the session's presence as the other processes hear it
    std::vector<std::string> m_watchers;
    u32 m_dwHandle = 0;
    u32 m_dwNextHandle = 0x51A0;
    u32 m_dwNextSn = 1000;
};
