// The user detail cache's list, and the operations not built yet: the
// organisation, the account information and user queries, the detail cache
// file and the local address book. Each of those keeps its slot, answers 0
// or empty and says so in the log.
#include "contact/Contact.h"

#include <cstring>

#include "contact/ContactText.h"

namespace
{
void NotYet(const wchar_t* pszName)
{
    ContactLogF(L"[error][CContact::%ls]该功能尚未提供.", pszName);
}
}

void CContact::ClearArchLoadState()
{
    m_bDepPrepareFin = m_bArchFileLoadDone = m_bArchVersionAcked = 0;
    m_dwVersionReqRetry = m_dwCompanyReqRetry = 0;
    m_vecPendingDepartmentIds.clear();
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
int CContact::GetArchState(const char*) { NotYet(L"GetArchState"); return 0; }
CUIString CContact::GetUserShowName(const tagTMTWbParse_Zorvik_User_Api*) { NotYet(L"GetUserShowName"); return CUIString(); }
CUIString CContact::GetApiUserShowName(const TAccountInfo*) { NotYet(L"GetApiUserShowName"); return CUIString(); }

void CContact::MakeContactFromUser(const tagTMTWbParse_Zorvik_User_Api*, tagTImMemberInfo_Api* ptContact, int)
{
    NotYet(L"MakeContactFromUser");
    if (ptContact)
        memset(ptContact, 0, sizeof(*ptContact));
}

void CContact::ResetArchLoadState() { ClearArchLoadState(); }
int CContact::GetAccountInfo(const char*) { NotYet(L"GetAccountInfo"); return 0; }
int CContact::UpdateAccountInfo(const TAccountUpdateReq*) { NotYet(L"UpdateAccountInfo"); return 0; }
int CContact::RefreshArchitecture() { NotYet(L"RefreshArchitecture"); return 0; }
const tagTMTWbParse_Zorvik_Department_Api* CContact::GetRootDepartment() { NotYet(L"GetRootDepartment"); return nullptr; }
IMDataProc* CContact::GetDataProc() { NotYet(L"GetDataProc"); return nullptr; }

const tagTMTWbParse_Zorvik_Department_Api* CContact::GetDepartmentById(uint32_t)
{
    NotYet(L"GetDepartmentById");
    return nullptr;
}

int CContact::SendListByStrQueryCmd(const void*) { NotYet(L"SendListByStrQueryCmd"); return 0; }
int CContact::SendAccountInfoQueryCmd(const void*, uint32_t) { NotYet(L"SendAccountInfoQueryCmd"); return 0; }
CUIString CContact::GetUserShowId(const tagTMTWbParse_Zorvik_User_Api*) { NotYet(L"GetUserShowId"); return CUIString(); }
CUIString CContact::GetEmployeeShowName(const CUIString&) { NotYet(L"GetEmployeeShowName"); return CUIString(); }
int CContact::GetEmployeeInfo(const char*, tagTMTWbParse_Zorvik_User_Api*) { NotYet(L"GetEmployeeInfo"); return 0; }
int CContact::QueryFriendConferenceInfoCmd(uint32_t) { NotYet(L"QueryFriendConferenceInfoCmd"); return 0; }
int CContact::GetCompanyEmployeeCount() { NotYet(L"GetCompanyEmployeeCount"); return 0; }
int CContact::GetCachedUserInfo(const char*, TAccountInfo*) { NotYet(L"GetCachedUserInfo"); return 0; }
int CContact::LoadArchFromFileThread() { NotYet(L"LoadArchFromFileThread"); return 0; }
int CContact::AddrInitAddrBookCmd(const char*) { NotYet(L"AddrInitAddrBookCmd"); return 0; }
int CContact::AddrClearAddrBookCmd() { NotYet(L"AddrClearAddrBookCmd"); return 0; }
int CContact::AddrBookAddRosterReq(const void*) { NotYet(L"AddrBookAddRosterReq"); return 0; }
int CContact::AddrBookLoadLocalRosterInfoReq(const char*) { NotYet(L"AddrBookLoadLocalRosterInfoReq"); return 0; }
int CContact::AddrBookGetGroupInfoByGroupSnReq(uint32_t, uint32_t) { NotYet(L"AddrBookGetGroupInfoByGroupSnReq"); return 0; }
int CContact::AddrBookGetRosterInfoByGroupSnReq(uint32_t, uint32_t) { NotYet(L"AddrBookGetRosterInfoByGroupSnReq"); return 0; }
