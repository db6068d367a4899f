// The organisation store's forwarders, and the operations of the local
// address book and the friends' conferences, which are not built: each keeps
// its slot, answers 0 and says so in the log.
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

_DEPARTMENT* CContact::GetRootDepartment() { return IMDataProc::Instance()->GetRootDepartment(); }
IMDataProc* CContact::GetDataProc() { return IMDataProc::Instance(); }
_DEPARTMENT* CContact::GetDepartmentById(uint32_t dwId) { return IMDataProc::Instance()->GetDepartmentById(dwId); }

int CContact::QueryFriendConferenceInfoCmd(uint32_t) { NotYet(L"QueryFriendConferenceInfoCmd"); return 0; }
int CContact::AddrInitAddrBookCmd(const char*) { NotYet(L"AddrInitAddrBookCmd"); return 0; }
int CContact::AddrClearAddrBookCmd() { NotYet(L"AddrClearAddrBookCmd"); return 0; }
int CContact::AddrBookAddRosterReq(const void*) { NotYet(L"AddrBookAddRosterReq"); return 0; }
int CContact::AddrBookLoadLocalRosterInfoReq(const char*) { NotYet(L"AddrBookLoadLocalRosterInfoReq"); return 0; }
int CContact::AddrBookGetGroupInfoByGroupSnReq(uint32_t, uint32_t) { NotYet(L"AddrBookGetGroupInfoByGroupSnReq"); return 0; }
int CContact::AddrBookGetRosterInfoByGroupSnReq(uint32_t, uint32_t) { NotYet(L"AddrBookGetRosterInfoByGroupSnReq"); return 0; }
