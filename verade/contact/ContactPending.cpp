// The user detail cache's list, and the operations not built yet: the
// organisation, the account information and user queries, the detail cache
// file and the local address book. Each of those keeps its slot, answers 0
// or empty and says so in the log.
#include "contact/Contact.h"

#include <cstring>

#include "IMDataProc.h"
#include "contact/ContactText.h"

namespace
{
void NotYet(const wchar_t* pszName)
{
    ContactLogF(L"[error][CContact::%ls]该功能尚未提供.", pszName);
}
}

int CContact::SetDetailInfoList(const std::vector<TAccountInfo>& vecInfo)
{
    ContactLogF(L"[CContact::SetDetailInfoList] 联系人详细信息加载完成。");
    for (const TAccountInfo& t : vecInfo)
    {
        std::string key = FieldText(t.achJid);
        if (key.empty())
            key = FieldText(t.achE164);
        if (!key.empty())
            m_mapUserDetailInfo[Utf8ToUi(key)] = t;
    }
    return static_cast<int>(vecInfo.size());
}

_DEPARTMENT* CContact::GetRootDepartment() { return IMDataProc::Instance()->GetRootDepartment(); }
IMDataProc* CContact::GetDataProc() { return IMDataProc::Instance(); }
_DEPARTMENT* CContact::GetDepartmentById(uint32_t dwId) { return IMDataProc::Instance()->GetDepartmentById(dwId); }

int CContact::QueryFriendConferenceInfoCmd(uint32_t) { NotYet(L"QueryFriendConferenceInfoCmd"); return 0; }
int CContact::GetCachedUserInfo(const char*, TAccountInfo*) { NotYet(L"GetCachedUserInfo"); return 0; }
int CContact::AddrInitAddrBookCmd(const char*) { NotYet(L"AddrInitAddrBookCmd"); return 0; }
int CContact::AddrClearAddrBookCmd() { NotYet(L"AddrClearAddrBookCmd"); return 0; }
int CContact::AddrBookAddRosterReq(const void*) { NotYet(L"AddrBookAddRosterReq"); return 0; }
int CContact::AddrBookLoadLocalRosterInfoReq(const char*) { NotYet(L"AddrBookLoadLocalRosterInfoReq"); return 0; }
int CContact::AddrBookGetGroupInfoByGroupSnReq(uint32_t, uint32_t) { NotYet(L"AddrBookGetGroupInfoByGroupSnReq"); return 0; }
int CContact::AddrBookGetRosterInfoByGroupSnReq(uint32_t, uint32_t) { NotYet(L"AddrBookGetRosterInfoByGroupSnReq"); return 0; }
