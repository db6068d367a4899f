// IMtcContact: the organisation and contacts module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module. Callers reach the
// operations by position, so the order below is fixed. Texts are UTF-8 unless a CUIString is named;
// returned addresses point into the module and stay valid until the next change on the UI thread.
#pragma once

#include <stdint.h>
#include <map>
#include <vector>

#include "ContactRecords.h"
#include "DispEvent.h"
#include "UIString.h"

// Only pointers to this record and to the other types declared here cross the interface, so
// forward declarations suffice. Code that creates a record or reads its fields needs the full
// definition, and must reserve the full 2,532 bytes wherever a slot fills one in.
struct tagTMTWbParse_Zorvik_User_Api;        // organisation employee, 2,532 bytes
struct tagTMTWbParse_Zorvik_Department_Api;  // organisation department, 148 bytes
struct TAccountUpdateReq;
class IMDataProc;
struct _DEPARTMENT;

// Keys are unique and sorted by CUIString's ordering, so a second state stored under the same key
// replaces or is refused by the first rather than sitting beside it.
typedef std::map<CUIString, TContactState> TContactStateMap;

// A new operation belongs after slot 93. Inserting, removing or reordering one, or adding a
// virtual to CDispEvent, shifts the later slots, and a caller built against the old order then
// runs a different function without any compile error.
class IMtcContact : public CDispEvent
{
public:
    // The trailing numbers count table entries from zero, so the byte offset is the number times
    // the pointer size: slot 2 lies at 8 in a 32-bit build and at 16 in a 64-bit one.
    virtual void Reset() = 0;                                                              // 2
    virtual int SendReadyCmd() = 0;                                                        // 3
    // A standard container crosses the module boundary here and in the other vector and map slots.
    // Host and module must therefore be built with the same library layout and settings, or each
    // side reads the object differently.
    virtual int SetDetailInfoList(const std::vector<TAccountInfo>& vecInfo) = 0;           // 4
    virtual int UpdateIm(const TZqvImUserLoginParam* ptParam) = 0;                         // 5
    virtual int UnRegIm() = 0;                                                             // 6
    virtual int KeepAliveAps() = 0;                                                        // 7
    // The yes/no answers are int, not bool. Test them against zero rather than comparing with 1.
    virtual int IsKickedByIm() = 0;                                                        // 8
    virtual int IsGuestAccount() = 0;                                                      // 9
    virtual int HasConfRight() = 0;                                                        // 10
    virtual int GetContactGroupCount() = 0;                                                // 11
    virtual TContactGroupList* GetGroupList() = 0;                                         // 12
    virtual int GetContactMemberCount() = 0;                                               // 13
    // The list is the module's own, not a copy. A loop that deletes or moves members should first
    // collect their keys, because the change can invalidate the position it is iterating from.
    virtual TContactMemberList* GetMemberList() = 0;                                       // 14
    virtual int IsPlatformApiLoginSuc() = 0;                                               // 15
    // The name comes before the parent, while IsGroupExist takes the parent first. Both are plain
    // char pointers, so swapped arguments still compile. The last argument keeps 16 bits: 65536
    // would arrive as 0.
    virtual int AddGroup(const char* pszName, const char* pszParentSn, uint16_t wValue) = 0;  // 16
    virtual int ModifyGroup(const char* pszGroupSn, const char* pszName) = 0;              // 17
    virtual int DelGroup(const char* pszGroupSn, uint32_t dwMoveFlag) = 0;                 // 18
    virtual int AddContact(const tagTImMemberInfo_Api* ptContact) = 0;                     // 19
    // One group applies to the whole batch. Contacts meant for two groups need two calls.
    virtual int AddContact(const std::vector<TBatchAddContactItem>& vecItems, const char* pszGroupSn) = 0;  // 20
    // The batch form names only the destination, whereas MoveContact also takes the source group.
    // Its keys are CUIString, while the single-contact calls take UTF-8 pointers, so a key needs
    // converting when code switches between them.
    virtual int MoveBatchContact(const std::vector<CUIString>& vecSn, const char* pszGroupSn) = 0;  // 21
    virtual int DelBatchContact(const std::vector<CUIString>& vecSn) = 0;                  // 22
    virtual int CopyContact(const tagTImMemberInfo_Api* ptContact) = 0;                    // 23
    // Source first, then destination. Both are char pointers, so reversing them compiles and asks
    // for the opposite move.
    virtual int MoveContact(const char* pszSn, const char* pszFromGroupSn, const char* pszToGroupSn) = 0;  // 24
    virtual int DelContact(const char* pszSn) = 0;                                         // 25
    virtual int ModifyContact(const char* pszSn, const char* pszRemarkName) = 0;           // 26
    virtual int ModifySelfState(int nState) = 0;                                           // 27
    virtual int ModifyGKState(int nState) = 0;                                             // 28
    virtual int AddTempSubscribeCmd(const char* pszJid) = 0;                               // 29
    virtual int GetArchState(const char* pszUserDomainKaid) = 0;                           // 30
    virtual TAccountInfo* GetSelfDetailInfo() = 0;                                         // 31
    // The text is returned by value. A character pointer taken straight from the call dangles once
    // the statement ends, so keep the CUIString in a variable while the pointer is in use.
    virtual CUIString GetSelfShowName() = 0;                                               // 32
    virtual TContactState* GetSelfState() = 0;                                             // 33
    // Has the same return type as GetGroupList in slot 12, as slot 35 has with slot 14. The
    // compiler cannot catch one being used for the other, so keep to the slot the caller already
    // relies on.
    virtual TContactGroupList* GetContactGroup() = 0;                                      // 34
    virtual TContactMemberList* GetContactMemberInfo() = 0;                                // 35
    virtual TContactMemberList* GetTempContactList() = 0;                                  // 36
    virtual int GetGroupBySn(const char* pszGroupSn, TContactGroupInfo* ptGroup) = 0;      // 37
    virtual int GetMembersByGroupSn(const char* pszGroupSn, TContactMemberList& vecOut) = 0;  // 38
    // The caller supplies the state record. The last argument is 8 bits wide, so pass 0 or 1 and
    // not a masked flag: 0x100 would arrive as 0.
    virtual int GetContactState(const char* pszJid, TContactState* ptState, uint8_t byAsk) = 0;  // 39
    virtual int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) = 0;   // 40
    virtual int FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api* ptContact) = 0;  // 41
    virtual void ClearRecentContact() = 0;                                                 // 42
    virtual void AddRecentContact(const CUIString& strId) = 0;                             // 43
    virtual void DelRecentContact(const CUIString& strId) = 0;                             // 44
    virtual CUIString GetAccountFromJid(const CUIString& strJid) = 0;                      // 45
    virtual CUIString GetUserShowName(const tagTMTWbParse_Zorvik_User_Api* ptUser) = 0;    // 46
    virtual CUIString GetApiUserShowName(const TAccountInfo* ptAccount) = 0;               // 47
    virtual CUIString GetContactShowName(const tagTImMemberInfo_Api* ptContact) = 0;       // 48
    virtual CUIString GetShowNameById(const CUIString& strId) = 0;                         // 49
    // Bridges the two record types: an employee record filled by GetEmployeeInfo (slot 69) becomes
    // the contact record that AddContact and CopyContact accept. The two layouts differ, so a cast
    // cannot replace this call. It returns nothing, so check the source record beforehand.
    virtual void MakeContactFromUser(const tagTMTWbParse_Zorvik_User_Api* ptUser, tagTImMemberInfo_Api* ptContact,
                                     int bFlag) = 0;                                       // 50
    virtual int IsMyContact(const char* pszKey) = 0;                                       // 51
    virtual int IsContactInGroup(const char* pszKey, const char* pszGroupSn) = 0;          // 52
    virtual int IsGroupExist(const char* pszParentSn, const char* pszName) = 0;            // 53
    virtual void ResetArchLoadState() = 0;                                                 // 54
    virtual int GetAccountInfo(const char* pszKey) = 0;                                    // 55
    virtual int UpdateAccountInfo(const TAccountUpdateReq* ptReq) = 0;                     // 56
    virtual void SetDepartmentFileVersion(uint64_t qwVersion) = 0;                         // 57
    virtual int IsDepPrepareFin() = 0;                                                     // 58
    // Versions are 64-bit throughout. Keeping one in a 32-bit variable drops the high half:
    // 4294967297 would become 1, and a comparison with the server version would go wrong.
    virtual uint64_t GetDepartmentFileVersion() = 0;                                       // 59
    virtual uint64_t GetDepartmentServerVersion() = 0;                                     // 60
    virtual int RefreshArchitecture() = 0;                                                 // 61
    virtual _DEPARTMENT* GetRootDepartment() = 0;                                          // 62
    virtual IMDataProc* GetDataProc() = 0;                                                 // 63
    virtual _DEPARTMENT* GetDepartmentById(uint32_t dwId) = 0;                             // 64
    // The query is an untyped pointer, as in slots 66 and 88. The compiler accepts any record, so
    // the caller alone ensures it is the one this operation reads.
    virtual int SendListByStrQueryCmd(const void* ptQuery) = 0;                            // 65
    virtual int SendAccountInfoQueryCmd(const void* ptQuery, uint32_t dwValue) = 0;        // 66
    virtual CUIString GetUserShowId(const tagTMTWbParse_Zorvik_User_Api* ptUser) = 0;      // 67
    virtual CUIString GetEmployeeShowName(const CUIString& strKey) = 0;                    // 68
    virtual int GetEmployeeInfo(const char* pszKey, tagTMTWbParse_Zorvik_User_Api* ptUser) = 0;  // 69
    // The size describes the caller's buffer. For a char array of 32, sizeof gives 32, but for a
    // char pointer it gives only 4 or 8.
    virtual int GetImLoginTime(char* pszBuf, uint32_t dwSize) = 0;                         // 70
    virtual int QueryFriendConferenceInfoCmd(uint32_t dwValue) = 0;                        // 71
    virtual int GetCompanyEmployeeCount() = 0;                                             // 72
    virtual int GetContactStateCount() = 0;                                                // 73
    // The parameter is a non-const reference, so the caller needs a named map; a temporary does
    // not compile. Copy the result if it must outlive the map it refers to.
    virtual TContactStateMap& GetContactStateInfo(TContactStateMap& mapOut) = 0;           // 74
    virtual int GetCachedUserInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) = 0;  // 75
    virtual int SetAddContactPending(int nCount) = 0;                                      // 76
    virtual int GetAddContactPending() = 0;                                                // 77
    virtual int LoadArchFromFileThread() = 0;                                              // 78
    virtual int HaveArchAuthority() = 0;                                                   // 79
    virtual int IsDepartmentLoadFin() = 0;                                                 // 80
    virtual int SetImDisconnected(int bValue) = 0;                                         // 81
    virtual uint32_t GetAccountRightA() = 0;                                               // 82
    virtual uint32_t GetAccountRightB() = 0;                                               // 83
    virtual int HasSelfCreateConfRight() = 0;                                              // 84
    virtual int GetClientAccountState() = 0;                                               // 85
    virtual int AddrInitAddrBookCmd(const char* pszPath) = 0;                              // 86
    virtual int AddrClearAddrBookCmd() = 0;                                                // 87
    virtual int AddrBookAddRosterReq(const void* ptPerson) = 0;                            // 88
    virtual int AddrBookLoadLocalRosterInfoReq(const char* pszPath) = 0;                   // 89
    // Groups are numbers in the address book calls, unlike the text keys of the contact slots
    // above, so the two kinds of key are not interchangeable.
    virtual int AddrBookGetGroupInfoByGroupSnReq(uint32_t dwGroupSn, uint32_t dwCount) = 0;  // 90
    virtual int AddrBookGetRosterInfoByGroupSnReq(uint32_t dwGroupSn, uint32_t dwCount) = 0;  // 91
    virtual CUIString GetLoginPassword() = 0;                                              // 92
    virtual void SetLoginPassword(const CUIString& strPassword) = 0;                       // 93
};
