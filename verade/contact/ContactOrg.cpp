// The organisation: the platform API login, the version request and its
// retries, the download of the count, the departments and each department's
// users into the organisation store, the completion and the organisation
// presence query, the refresh and the reset of the loading state.
#include "contact/Contact.h"

#include <process.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "IMDataProc.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "ZqvMtOrg.h"
#include "contact/ContactBodies.h"
#include "contact/ContactText.h"
#include "loginmgr/LoginMsg.h"

namespace
{
// The file loader: one at a time in the process.
HANDLE g_hArchFileLoader = nullptr;
// Stays 1 from a stop until the next load begins. The loader thread reads it to give up, and
// SetDepartmentLoadFin reads it to ignore an event from a stopped loader.
volatile LONG g_lArchLoaderCancel = 0;

// Number of newly stored departments between two progress notices.
const uint32_t kArchDepsPerProgress = 61;

WPARAM OrgW(const void* p)
{
    return reinterpret_cast<WPARAM>(p);
}

// A portrait path from the platform becomes an address on the API server
// only when it is a plain relative path: no scheme, no "..", no backslash,
// URL-safe characters only.
bool IsSafeRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos ||
        path.find("://") != std::string::npos || path.find(':') != std::string::npos)
        return false;
    for (unsigned char c : path)
    {
        bool bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   strchr("-._~/%+=&?", c) != nullptr;
        if (!bOk)
            return false;
    }
    return true;
}

// The lowest byte comes first: 0x04030201 prints the parts 1, 2, 3, 4 in that order. The longest
// result is 15 characters plus the terminator, which fits the buffer.
std::string DottedIp(uint32_t dwIp)
{
    char sz[20];
    snprintf(sz, sizeof(sz), "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return sz;
}

bool DepartmentHoldsJid(_DEPARTMENT* pDepartment, const char* pJid, size_t nSize)
{
    // The list is a ring whose head sits in the department and is no user, so the walk ends on
    // returning to the head; an empty list points at itself. Subtracting the offset of tLink turns
    // a link back into the _USER that contains it.
    for (_LIST_HEAD* p = pDepartment->tUserList.next; p != &pDepartment->tUserList; p = p->next)
    {
        const _USER* pUser = reinterpret_cast<const _USER*>(reinterpret_cast<const char*>(p) - offsetof(_USER, tLink));
        if (strncmp(pUser->tUser.achJid, pJid, nSize) == 0)
            return true;
    }
    return false;
}
}

// Returns an empty string when the API address is 0 or the path is refused, so the result is
// either blank or a full address cut to 256 characters.
std::string ContactPortraitAddress(uint32_t dwApiIp, const std::string& path)
{
    if (!dwApiIp || !IsSafeRelativePath(path))
        return std::string();
    std::string url = "http://" + DottedIp(dwApiIp) + "/" + path;
    return url.size() > 256 ? url.substr(0, 256) : url;
}

void CContact::ArchProgress(uint32_t dwCount, uint32_t dwStage)
{
    Notify(MTC_UI_ARCH_LOAD_PROGRESS_NTF, dwCount, dwStage);
}

// Common gate for the organisation answers. The connection checks come before p1 is read, so the
// Finish handlers may pass null once they know that one of them fails. True means only that the
// header was readable: dwResult may still hold an error code, which the caller must test.
bool CContact::AcceptOrgAnswer(const wchar_t* pszName, void* p1, bool bCheckIm, bool bZeroRefuses, uint32_t& dwResult)
{
    dwResult = 0;
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::%ls]平台API没有登录成功，不再处理这条消息.", pszName);
        Notify(MTC_UI_API_DISCONNECT_NTF, 0, 0);
        return false;
    }
    if (bCheckIm && m_bImDisconnected)
    {
        ContactLogF(L"[error][CContact::%ls]与XMPP断链，不再处理这条消息.", pszName);
        Notify(MTC_UI_API_DISCONNECT_NTF, 0, 0);
        return false;
    }
    TZqvRestHeader tHeader;
    if (!ReadRecord(p1, GetBodyLen1(), tHeader))
    {
        ContactLogF(L"[error][CContact::%ls]消息体长度不足，丢弃.", pszName);
        return false;
    }
    dwResult = tHeader.dwErrorID;
    // An error ID of 0 is taken as a lost connection. Handlers that pass false here deal with 0
    // themselves.
    if (bZeroRefuses && dwResult == 0)
    {
        ContactLogF(L"[error][CContact::%ls]平台API连接已断开.", pszName);
        Notify(MTC_UI_API_DISCONNECT_NTF, 0, 0);
        return false;
    }
    return true;
}

// ---- platform API login ----

void CContact::OnLoginPlatformAPIRsp(void* p1, void*)
{
    TZqvRestHeader tHeader;
    if (!ReadRecord(p1, GetBodyLen1(), tHeader))
    {
        ContactLogF(L"[error][CContact::OnLoginPlatformAPIRsp]消息体长度不足，丢弃.");
        return;
    }
    if (tHeader.dwErrorID != ZQVMT_REST_OK)
    {
        ContactLogF(L"[error][CContact::OnLoginPlatformAPIRsp]平台API登录失败，错误码：%u.", tHeader.dwErrorID);
        m_bPlatformApiLoginSuc = 0;
        return;
    }
    // A repeated success would send the detail and version requests again. The handlers for a lost
    // connection clear the flag, so the next real login gets through.
    if (m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[CContact::OnLoginPlatformAPIRsp]重复的平台API登录成功应答，忽略.");
        return;
    }
    m_bPlatformApiLoginSuc = 1;
    const TAccountInfo& self = m_tSelfAccountInfo;
    std::string key;
    // The account is asked for by the first identifier that is filled, the jid being preferred.
    for (const std::string& s : {FieldText(self.achJid), FieldText(self.achE164), FieldText(self.achentMail),
                                 FieldText(self.achAccount), FieldText(self.achKaid)})
    {
        if (!s.empty())
        {
            key = s;
            break;
        }
    }
    if (key.empty())
        ContactLogF(L"[error][CContact::OnLoginPlatformAPIRsp]没有自己的账号信息，不请求账号详情.");
    else
        GetAccountInfo(key.c_str());
    // The conference module's template lists and virtual rooms are refreshed
    // by the conference side once it is built.
    ContactLogF(L"[CContact::OnLoginPlatformAPIRsp]通知会议模块刷新模板和虚拟会议室资源.");
    // Starts the detail query only if the contact list was complete before this login.
    if (m_bMemberListQueryFin)
    {
        ContactLogF(L"[CContact::OnLoginPlatformAPIRsp]联系人列表已加载，开始查询联系人详细信息.");
        StartDetailQuery();
    }
    MaybeReqDepartmentVersion();
}

void CContact::MaybeReqDepartmentVersion()
{
    // Called after the API login and after the local file load, because either may finish last;
    // the request goes out only once both are done. m_bArchVersionAcked stops it from being
    // repeated after an answer, and a limited account never asks.
    if (m_bArchFileLoadDone && m_bPlatformApiLoginSuc && !m_bArchVersionAcked && m_bHaveArchAuthority &&
        !m_tSelfAccountInfo.m_bLimited)
        ReqDepartmentVersion();
}

// 0 means that nothing was sent because the API login is missing. The other request methods below
// keep the same rule.
int CContact::ReqDepartmentVersion()
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::ReqDepartmentVersion]平台API未登录成功，不能使用此功能。");
        return 0;
    }
    return static_cast<int>(ZqvMt_GetDepartmentVersionReq(ZQVMT_SESSION));
}

int CContact::GetDepartmentCompany()
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::GetDepartmentCompany]平台API未登录成功，不能使用此功能。");
        return 0;
    }
    return static_cast<int>(ZqvMt_GetDepartmentCompanyReq(ZQVMT_SESSION));
}

int CContact::GetDepartmentUser(uint32_t dwDepartmentId)
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::GetDepartmentUser]平台API未登录成功，不能使用此功能。");
        return 0;
    }
    ContactLogF(L"[CContact::GetDepartmentUser]获取部门下人员信息，部门号 : %u.", dwDepartmentId);
    return static_cast<int>(ZqvMt_GetDepartmentUserReq(dwDepartmentId, ZQVMT_SESSION));
}

int CContact::GetCompanyEmployeeCount()
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::GetCompanyEmployeeCount]平台API未登录成功，不能使用此功能。");
        return 0;
    }
    return static_cast<int>(ZqvMt_GetCompanyEmployeeCountReq(0, ZQVMT_SESSION));
}

// ---- version ----

void CContact::OnDepartmentVersionAck(void* p1, void* p2)
{
    uint32_t dwResult = 0;
    if (!AcceptOrgAnswer(L"OnDepartmentVersionAck", p1, false, false, dwResult))
        return;
    // A Windows timer repeats until killed, so every accepted answer stops it; the failure branch
    // below sets it again when needed.
    m_pHost->KillTimer(CONTACT_TIMER_DEP_VERSION);
    if (dwResult == ZQVMT_REST_OK)
    {
        uint64_t qwVersion = 0;
        if (!ReadRecord(p2, GetBodyLen2(), qwVersion))
        {
            ContactLogF(L"[error][CContact::OnDepartmentVersionAck]消息体长度不足，丢弃.");
            return;
        }
        m_dwVersionReqRetry = 0;
        // Only the first answer after a reset starts a download or a presence query. Later answers
        // just report the version.
        if (!m_bArchVersionAcked)
        {
            m_bArchVersionAcked = 1;
            m_ullDepartmentServerVersion = qwVersion;
            // Version 0 means there is no local copy, and the download starts with the employee
            // count. RefreshArchitecture relies on this: it resets the version to 0 and so gets a
            // full download. With a local copy the stored data is used as it is and only presence
            // is queried.
            if (m_ullDepartmentFileVersion == 0)
            {
                ContactLogF(L"[CContact::OnDepartmentVersionAck]本地没有组织架构文件，开始下载，版本号：%llu.",
                            static_cast<unsigned long long>(qwVersion));
                m_ullDepartmentFileVersion = qwVersion;
                GetCompanyEmployeeCount();
            }
            else
            {
                ContactLogF(L"[CContact::OnDepartmentVersionAck]本地已有组织架构文件，版本号：%llu.",
                            static_cast<unsigned long long>(m_ullDepartmentFileVersion));
                QueryArchState();
            }
        }
        // Only the low 32 bits of the version reach the UI: 0x100000002 is sent as 2.
        Notify(MTC_UI_GET_DEPARTMENT_VER_INFO_ACK, static_cast<WPARAM>(static_cast<uint32_t>(qwVersion)), 0);
        if (!m_bDepartmentLoadFin)
            ArchProgress(0, ARCH_PROGRESS_VERSION);
        return;
    }
    // The connection is gone, but if departments are already prepared their presence is still
    // queried. No retry is set.
    if (dwResult == 0)
    {
        Notify(MTC_UI_API_DISCONNECT_NTF, 0, 0);
        if (m_bDepPrepareFin)
            QueryArchState();
        return;
    }
    ++m_dwVersionReqRetry;
    ContactLogF(L"[error][CContact::OnDepartmentVersionAck]获取组织架构版本号失败，第%u次，错误码：%u.", m_dwVersionReqRetry,
                dwResult);
    // Failures one to three wait the short time, the fourth and later ones the long time. A
    // success sets the counter back to 0.
    m_pHost->SetTimer(CONTACT_TIMER_DEP_VERSION,
                      m_dwVersionReqRetry <= 3 ? CONTACT_ORG_RETRY_SHORT_MS : CONTACT_ORG_RETRY_LONG_MS);
    Notify(MTC_UI_GET_DEPARTMENT_VER_INFO_NACK, 0, 0);
}

void CContact::ReqDepartmentVersionOnTimer(void*, void*)
{
    ContactLogF(L"[CContact::ReqDepartmentVersionOnTimer]重新请求组织架构版本号.");
    // The timer is left running, so the request repeats each period until an accepted answer or a
    // reset kills it.
    ReqDepartmentVersion();
}

// ---- download ----

void CContact::OnGetCompanyEmployeeCountAck(void* p1, void* p2)
{
    uint32_t dwResult = 0;
    if (!AcceptOrgAnswer(L"OnGetCompanyEmployeeCountAck", p1, false, false, dwResult))
        return;
    uint32_t dwCount = 0;
    // The count is read only after a good result; an error and a body that is too short end in the
    // same notice.
    if (dwResult != ZQVMT_REST_OK || !ReadRecord(p2, GetBodyLen2(), dwCount))
    {
        ContactLogF(L"[error][CContact::OnGetCompanyEmployeeCountAck]获取公司人数失败，错误码：%u.", dwResult);
        Notify(MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_NACK, 0, 0);
        return;
    }
    ContactLogF(L"[CContact::OnGetCompanyEmployeeCountAck]公司人数：%u.", dwCount);
    m_dwCompanyEmployeeCount = dwCount;
    // This request is the next link of the download chain, so a count of 0 ends the chain here.
    if (dwCount != 0)
        GetDepartmentCompany();
    Notify(MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK, dwCount, 0);
    if (!m_bDepartmentLoadFin)
        ArchProgress(dwCount, ARCH_PROGRESS_COUNT);
}

void CContact::OnGetDepartmentCompanyAck(void* p1, void* p2)
{
    // Stopped before the answer is checked, so a refused answer also ends the retries.
    m_pHost->KillTimer(CONTACT_TIMER_DEP_COMPANY);
    uint32_t dwResult = 0;
    if (!AcceptOrgAnswer(L"OnGetDepartmentCompanyAck", p1, true, true, dwResult))
        return;
    if (dwResult != ZQVMT_REST_OK)
    {
        ++m_dwCompanyReqRetry;
        ContactLogF(L"[error][CContact::OnGetDepartmentCompanyAck]获取部门列表失败，第%u次，错误码：%u.", m_dwCompanyReqRetry,
                    dwResult);
        m_pHost->SetTimer(CONTACT_TIMER_DEP_COMPANY,
                          m_dwCompanyReqRetry <= 3 ? CONTACT_ORG_RETRY_SHORT_MS : CONTACT_ORG_RETRY_LONG_MS);
        return;
    }
    uint32_t dwCount = 0;
    if (!ReadCounted(L"OnGetDepartmentCompanyAck", p2, GetBodyLen2(), sizeof(tagTMTWbParse_Zorvik_Department_Api),
                     0xFFFFFFFFu, dwCount))
        return;
    IMDataProc* pStore = IMDataProc::Instance();
    tagTMTWbParse_Zorvik_Department_Api tDep;
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        memcpy(&tDep, CountedRecord(p2, sizeof(tDep), i), sizeof(tDep));
        // A department that is already stored, or that the store does not take, is not queued, so
        // its users are not requested again.
        if (pStore->GetDepartmentById(tDep.dwDepartmentId) || !pStore->InsertDepartment(&tDep))
            continue;
        m_vecPendingDepartmentIds.push_back(tDep.dwDepartmentId);
        ++m_dwDepProgress;
        // The counter runs on across answers. With 130 new departments notices go out after the
        // 61st and the 122nd; the last 8 are covered by the notice in the Finish handler.
        if (!m_bDepartmentLoadFin && m_dwDepProgress >= kArchDepsPerProgress)
        {
            m_dwDepProgress = 0;
            ArchProgress(0, ARCH_PROGRESS_DEPARTMENTS);
        }
    }
}

void CContact::GetDepartmentCompanyOnTimer(void*, void*)
{
    // After a disconnect or logout the tick passes without a request.
    if (m_bImDisconnected || m_bLogOut)
        return;
    ContactLogF(L"[CContact::GetDepartmentCompanyOnTimer]重新请求部门列表.");
    GetDepartmentCompany();
}

// Turns from departments to users: builds the tree, sorts the queued IDs and asks for the first
// department. From here OnGetDepartmentUserFinish works through the queue, so only one department
// is requested at a time.
void CContact::OnGetDepartmentCompanyFinish(void*, void*)
{
    m_pHost->KillTimer(CONTACT_TIMER_DEP_COMPANY);
    uint32_t dwIgnored = 0;
    if (!m_bPlatformApiLoginSuc || m_bImDisconnected)
    {
        // Called for its log line and notice only. One of its first two checks is sure to fail
        // here, so the null body is never read.
        AcceptOrgAnswer(L"OnGetDepartmentCompanyFinish", nullptr, true, false, dwIgnored);
        return;
    }
    if (m_vecPendingDepartmentIds.empty())
    {
        ContactLogF(L"[CContact::OnGetDepartmentCompanyFinish]组织架构部门数为0.");
        Notify(MTC_UI_ARCH_UNAVAILABLE_NTF, 0, 0);
        return;
    }
    if (!m_bDepartmentLoadFin)
    {
        m_dwDepProgress = 0;
        ArchProgress(0, ARCH_PROGRESS_DEPS_DONE);
    }
    m_dwCompanyReqRetry = 0;
    IMDataProc::Instance()->CreateDepartmentTree();
    std::sort(m_vecPendingDepartmentIds.begin(), m_vecPendingDepartmentIds.end());
    m_dwUserReqRetry = 0;
    GetDepartmentUser(m_vecPendingDepartmentIds.front());
}

// Shared by the answers for one department and for all users. Each new user gets a full portrait
// address before being inserted.
void CContact::StoreDepartmentUsers(void* p2)
{
    uint32_t dwCount = 0;
    if (!ReadCounted(L"OnGetDepartmentUserAck", p2, GetBodyLen2(), sizeof(tagTMTWbParse_Zorvik_User_Api), 0xFFFFFFFFu,
                     dwCount))
        return;
    // One percent of the staff, rounded down: 1250 employees give a notice every 12 new users.
    // Below 100 the step is 0 and nearly every new user causes one.
    const uint32_t dwStep = m_dwCompanyEmployeeCount / 100;
    const uint32_t dwApiIp = m_pHost->GetPlatformApiIp();
    IMDataProc* pStore = IMDataProc::Instance();
    std::unique_ptr<tagTMTWbParse_Zorvik_User_Api> pUser(new tagTMTWbParse_Zorvik_User_Api);
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        memcpy(pUser.get(), CountedRecord(p2, sizeof(*pUser), i), sizeof(*pUser));
        _DEPARTMENT* pDepartment = pStore->GetDepartmentById(pUser->dwDepartmentId);
        // A retry may bring users that an earlier answer already stored; these are skipped and do
        // not count as progress.
        if (pDepartment && DepartmentHoldsJid(pDepartment, pUser->achJid, sizeof(pUser->achJid)))
            continue;
        std::string portrait = FieldText(pUser->achPortraitUrl);
        // A refused path is replaced by an empty one, so the raw platform text is not stored.
        if (!portrait.empty())
            PutField(pUser->achPortraitUrl, ContactPortraitAddress(dwApiIp, portrait));
        if (!pStore->InsertUser(pUser.get()))
            continue;
        ++m_dwUserProgress;
        if (m_dwUserProgress < m_dwCompanyEmployeeCount && m_dwUserProgress >= dwStep)
        {
            // The counter restarts after each notice, so the UI gets the number added since the
            // last one, not a running total.
            ArchProgress(m_dwUserProgress, ARCH_PROGRESS_USERS);
            m_dwUserProgress = 0;
        }
    }
}

void CContact::OnGetDepartmentUserAck(void* p1, void* p2)
{
    uint32_t dwResult = 0;
    if (!AcceptOrgAnswer(L"OnGetDepartmentUserAck", p1, true, true, dwResult))
        return;
    if (dwResult == ZQVMT_REST_OK)
    {
        m_dwUserReqRetry = 0;
        StoreDepartmentUsers(p2);
        return;
    }
    // The failed department stays at the front of the queue, so the timer asks for the same one
    // again. The counter restarts with each good answer and each new department.
    ++m_dwUserReqRetry;
    ContactLogF(L"[error][CContact::OnGetDepartmentUserAck]获取部门人员失败，第%u次，错误码：%u.", m_dwUserReqRetry, dwResult);
    // Retried after a pause, and given up after a few tries.
    if (!m_vecPendingDepartmentIds.empty() && m_dwUserReqRetry <= CONTACT_ORG_USERS_RETRY_MAX)
        m_pHost->SetTimer(CONTACT_TIMER_DEP_USERS, CONTACT_ORG_USERS_RETRY_MS);
    else
        FailDepartmentUsers();
}

void CContact::GetDepartmentUserOnTimer(void*, void*)
{
    // Makes the repeating timer fire once; a further failure sets it again.
    m_pHost->KillTimer(CONTACT_TIMER_DEP_USERS);
    if (!m_vecPendingDepartmentIds.empty())
        GetDepartmentUser(m_vecPendingDepartmentIds.front());
}

// Gives up the whole download, not just the failing department. The queue is emptied, and passing
// false reports the organisation as unavailable without saving it or asking for presence.
void CContact::FailDepartmentUsers()
{
    m_pHost->KillTimer(CONTACT_TIMER_DEP_USERS);
    m_vecPendingDepartmentIds.clear();
    m_dwUserReqRetry = 0;
    CompleteArchLoad(false);
}

void CContact::OnGetDepartmentUserFinish(void*, void*)
{
    uint32_t dwIgnored = 0;
    if (!m_bPlatformApiLoginSuc || m_bImDisconnected)
    {
        AcceptOrgAnswer(L"OnGetDepartmentUserFinish", nullptr, true, false, dwIgnored);
        return;
    }
    // The front entry is the department that has just finished. With IDs 3, 5, 9 the end of 3
    // requests 5, the end of 5 requests 9, and the end of 9 empties the queue and completes the
    // load.
    if (m_vecPendingDepartmentIds.size() > 1)
    {
        m_vecPendingDepartmentIds.erase(m_vecPendingDepartmentIds.begin());
        m_dwUserReqRetry = 0;
        GetDepartmentUser(m_vecPendingDepartmentIds.front());
        return;
    }
    m_vecPendingDepartmentIds.clear();
    // A reset clears both values, so a Finish that arrives late after one does not announce an
    // emptied store.
    if (m_dwCompanyEmployeeCount != 0 && m_bArchVersionAcked)
        CompleteArchLoad(true);
}

void CContact::OnGetDepartmentAllUserAck(void* p1, void* p2)
{
    uint32_t dwResult = 0;
    if (!AcceptOrgAnswer(L"OnGetDepartmentAllUserAck", p1, true, true, dwResult))
        return;
    // Unlike the request per department, a failure here is not retried.
    if (dwResult == ZQVMT_REST_OK)
        StoreDepartmentUsers(p2);
    else
        FailDepartmentUsers();
}

void CContact::OnGetDepartmentAllUserFinish(void*, void*)
{
    uint32_t dwIgnored = 0;
    if (!m_bPlatformApiLoginSuc || m_bImDisconnected)
    {
        AcceptOrgAnswer(L"OnGetDepartmentAllUserFinish", nullptr, true, false, dwIgnored);
        return;
    }
    if (m_dwCompanyEmployeeCount != 0 && m_bArchVersionAcked)
        CompleteArchLoad(true);
}

void CContact::CompleteArchLoad(bool bAnnounce)
{
    ContactLogF(L"[CContact::CompleteArchLoad]组织架构请求完成，通知界面开始加载.");
    m_bDepPrepareFin = 1;
    m_ullDepartmentFileVersion = m_ullDepartmentServerVersion;
    Notify(MTC_UI_GET_DEPARTMENT_VER_INFO_ACK, static_cast<WPARAM>(static_cast<uint32_t>(m_ullDepartmentFileVersion)),
           0);
    if (!bAnnounce)
    {
        Notify(MTC_UI_ARCH_UNAVAILABLE_NTF, 0, 0);
        return;
    }
    // The UI is told first; saving the file and asking for presence follow.
    Notify(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND, 0, 0);
    SaveArchitecture();
    QueryArchState();
}

void CContact::QueryArchState()
{
    if (m_bSelfInfoHaveGot)
    {
        GetArchState(FieldText(m_tSelfAccountInfo.achUserDomainKaid).c_str());
        return;
    }
    ContactLogF(L"[CContact::QueryArchState]自己的账号信息还没有获取到，获取到后再查询组织架构状态.");
    // The presence query needs a field of the own account, so the flag records that it is still
    // owed.
    m_bReadyToReceiveArchState = 1;
}

int CContact::GetArchState(const char* pszUserDomainKaid)
{
    if (!m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::GetArchState]非法的XMPP句柄。");
        return 0;
    }
    std::string kaid = Text(pszUserDomainKaid);
    ContactLogF(L"[CContact::GetArchState] UserDomainKaid : %ls", Wide(kaid).c_str());
    // Only the low 16 bits of the library's result are returned: 0x12345 becomes 0x2345.
    return static_cast<int>(ZqvMt_IMGetOrganizationStateReq(m_dwXmppHandle, kaid.c_str(), ZQVMT_SESSION) & 0xFFFF);
}

// ---- the API connection ends ----

void CContact::OnPlatformApiDisconnect(void*, void*)
{
    // With the flag cleared, the requests above send nothing and AcceptOrgAnswer refuses answers
    // until the next successful login. The two handlers below differ only in the notice they send.
    m_bPlatformApiLoginSuc = 0;
    Notify(MTC_UI_PLATFORM_API_LINK_END_NTF, 0, 0);
}

void CContact::OnPlatformApiExpired(void*, void*)
{
    m_bPlatformApiLoginSuc = 0;
    Notify(MTC_UI_USER_SESSION_EXPIRED_NTF, 0, 0);
}

void CContact::OnPlatformApiHeartBeatLost(void*, void*)
{
    m_bPlatformApiLoginSuc = 0;
    Notify(MTC_UI_API_HEARTBEAT_ERR_NTF, 0, 0);
}

// ---- file load, refresh, reset ----

int CContact::LoadArchFromFileThread()
{
    // Nothing to load for this account, which is not an error, hence 1. Only a thread that cannot
    // be started gives 0.
    if (!m_bHaveArchAuthority || m_tSelfAccountInfo.m_bLimited)
        return 1;
    ContactLogF(L"[CContact::LoadArchFromFileThread]开始从本地文件加载组织架构.");
    // The old loader must have ended before the flag is cleared; the other way round it could miss
    // its cancellation and run beside the new one.
    StopArchFileLoader();
    InterlockedExchange(&g_lArchLoaderCancel, 0);
    // The thread gets a bare this pointer, so StopArchFileLoader must run before the object goes
    // away. A failed start gives a null handle, which that method takes as nothing to stop.
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CContact::LoadArchFileThread, this, 0, nullptr));
    g_hArchFileLoader = h;
    return h ? 1 : 0;
}

unsigned __stdcall CContact::LoadArchFileThread(void* pParam)
{
    CContact* pThis = static_cast<CContact*>(pParam);
    int bLoaded = pThis->ReadArchitectureFile(&g_lArchLoaderCancel);
    // Exchanging 0 for 0 changes nothing and only reads the flag atomically.
    if (InterlockedCompareExchange(&g_lArchLoaderCancel, 0, 0))
        return 0;
    // Stored before the event is sent, because handling the event depends on the result.
    pThis->SetArchFileLoadResult(bLoaded);
    pThis->m_pHost->SendInternalEvent(CONTACT_EVENT_ARCH_LOADED);
    return 0;
}

// Blocks until the loader thread has ended. The flag is left at 1 afterwards, so an event already
// on its way is still ignored.
void CContact::StopArchFileLoader()
{
    if (!g_hArchFileLoader)
        return;
    InterlockedExchange(&g_lArchLoaderCancel, 1);
    // The loader may be sending to this thread: serve it while waiting.
    while (MsgWaitForMultipleObjects(1, &g_hArchFileLoader, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
    {
        MSG msg;
        // PeekMessageW delivers waiting sent messages as a side effect, and msg itself is not
        // used. Without it the loader could stay stuck in SendInternalEvent while this thread
        // waits for it, and neither would go on.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(g_hArchFileLoader);
    g_hArchFileLoader = nullptr;
}

void CContact::SetDepartmentLoadFin(void*, void*)
{
    if (InterlockedCompareExchange(&g_lArchLoaderCancel, 0, 0))
        return;   // a loader stopped by a reset reports nothing
    ContactLogF(L"[CContact::SetDepartmentLoadFin] 从本地加载组织架构完成.");
    // Set after a failed load too, because the version request waits for the load to be over, not
    // for its success.
    m_bArchFileLoadDone = 1;
    if (m_bArchFileLoadResult)
    {
        m_bDepPrepareFin = 1;
        m_bDepartmentLoadFin = 1;
        Notify(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND, 0, 0);
    }
    else
        m_bDepartmentLoadFin = 0;
    MaybeReqDepartmentVersion();
}

int CContact::RefreshArchitecture()
{
    ContactLogF(L"[CContact::RefreshArchitecture]刷新组织架构.");
    m_dwUserProgress = 0;
    // ClearArchLoadState clears the login flag, but the API connection is still the same. The flag
    // is put back before the version request, which would otherwise be refused.
    int bApi = m_bPlatformApiLoginSuc;
    ClearArchLoadState();
    m_bPlatformApiLoginSuc = bApi;
    // The reset sets this to 1, which silences the progress notices; 0 turns them on for the new
    // download.
    m_bDepartmentLoadFin = 0;
    m_bReadyToReceiveArchState = 0;
    return ReqDepartmentVersion();
}

void CContact::ClearArchLoadState()
{
    m_bPlatformApiLoginSuc = 0;
    m_bImDisconnected = 0;
    m_bArchFileLoadDone = m_bDepPrepareFin = m_bArchVersionAcked = 0;
    // Version 0 makes the next version answer start a full download.
    m_ullDepartmentFileVersion = m_ullDepartmentServerVersion = 0;
    m_dwCompanyEmployeeCount = 0;
    m_dwDepProgress = 0;
    m_dwVersionReqRetry = m_dwCompanyReqRetry = m_dwUserReqRetry = 0;
    m_vecPendingDepartmentIds.clear();
    m_bDepartmentLoadFin = 1;
    m_pHost->KillTimer(CONTACT_TIMER_DEP_VERSION);
    m_pHost->KillTimer(CONTACT_TIMER_DEP_COMPANY);
    // All three retry timers stop here, or an old one could send a request into the new loading
    // round.
    m_pHost->KillTimer(CONTACT_TIMER_DEP_USERS);
    // A save still running would write the emptied store.
    CancelArchFileSave();
    StopArchFileLoader();
    // Emptied last, once the loader thread has ended, so that no load overlaps the reset.
    IMDataProc::Instance()->ResetOrganlStructure();
}

void CContact::ResetArchLoadState()
{
    // Unlike RefreshArchitecture this leaves the login flag cleared and sends no request, so
    // loading goes on only after a new API login.
    ClearArchLoadState();
}
