// CSimOrg: the simulated platform's organisation and account services. It
// keeps the departments and people of the world's organisation, answers the
// version, count, department and user requests in chunks under the SDK's
// body cap, and the account information, update and search requests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <json/json.h>
#include "SimLock.h"
#include "ZqvMtOrg.h"

class CSimOrg
{
public:
    static CSimOrg& Instance();

    void SetWorld(const Json::Value& root);
    void Reset();
    u32 OnCall(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen);

    void SetVersion(uint64_t qwVersion);
    void FailNext(const std::string& func, u32 dwErrorId);
    void EndApiLink(u32 dwEvent);
    u32 CountDepartments();
    u32 CountPeople();
    bool GetField(const std::string& jid, const std::string& field, std::string& value);
    // Jids of the people of the organisation, once each: kept from the
    // world's load, so that a caller holds the lock for no walk of the company.
    std::shared_ptr<const std::vector<std::string>> Jids();

private:
    struct TPerson
    {
        std::string jid, account, kaid, name, e164, email, mobile, portrait, brief, domain, seat, ext;
        std::string domainName, deviceType;
        u32 dwDepartment = 0;
    };

    CSimOrg() = default;
    void Generate(const Json::Value& generated);
    u32 TakeError(const std::string& func);
    void FillUser(const TPerson& p, tagTMTWbParse_Zorvik_User_Api& u) const;
    void FillAccount(const TPerson& p, TAccountInfo& a) const;
    TPerson* Find(const std::string& key);
    void IndexPerson(size_t nAt);
    void RaiseUsers(u32 dwAckEvent, u32 dwFinEvent, const std::vector<tagTMTWbParse_Zorvik_User_Api>& users,
                    u32 dwError);

    CSimLock m_lock;
    uint64_t m_qwVersion = 0;
    std::vector<tagTMTWbParse_Zorvik_Department_Api> m_departments;
    std::vector<TPerson> m_people;
    // Positions in m_people by department, in world order: a users request
    // must not walk the whole company.
    std::unordered_map<u32, std::vector<size_t>> m_peopleByDepartment;
    // The first position in m_people that has, or once had, a key as its jid,
    // number, mail or account: an account lookup must not walk the company.
    std::unordered_map<std::string, size_t> m_firstByKey;
    std::shared_ptr<const std::vector<std::string>> m_pJids;
    std::map<std::string, u32> m_failures;
    bool m_bLinkEnded = false;
};
