// IMtcV4ContactManager: the older-platform address book module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module. Aliases, numbers and addresses
// are compared exactly, case-sensitive.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <vector>

#include "DispEvent.h"
#include "UIString.h"

#pragma pack(push, 1)

// One terminal of the older platform's address book; texts UTF-8, zero-terminated.
struct TV4ContactInfo
{
    char achNumber[33];
    char achIp[129];
    char achAlias[129];          // the identity of an entry
    char achReserved[65];
    uint32_t dwValue;            // 6 in a new record
};
static_assert(sizeof(TV4ContactInfo) == 360, "older-platform contact is 360 bytes");
static_assert(offsetof(TV4ContactInfo, achAlias) == 162, "alias at 162");
static_assert(offsetof(TV4ContactInfo, dwValue) == 356, "value at 356");

#pragma pack(pop)

typedef std::vector<TV4ContactInfo> TV4ContactList;

// Keys of FindContact.
enum EmV4FindMode
{
    emV4FindByIp = 0,
    emV4FindByNumber = 1,
    emV4FindByAlias = 2,
};

class IMtcV4ContactManager : public CDispEvent
{
public:
    virtual void ClearAllContact() = 0;                                                       // 2
    virtual void DelContact(const CUIString& strAlias) = 0;                                   // 3
    virtual void ModifyContact(const TV4ContactInfo& tContact) = 0;                           // 4
    virtual void AddContact(const TV4ContactInfo& tContact) = 0;                              // 5
    virtual void LoadContact() = 0;                                                           // 6
    virtual int IsContactExist(const CUIString& strAlias) = 0;                                // 7
    virtual int FindContact(TV4ContactInfo& tOut, const CUIString& strKey, int nMode) = 0;    // 8
    virtual TV4ContactList* GetContactList() = 0;                                             // 9
    virtual int GetContactCount() = 0;                                                        // 10
    virtual void AppendContact(const TV4ContactInfo& tContact) = 0;                           // 11
    virtual int IsContactLoaded() = 0;                                                        // 12
    virtual void SaveContact() = 0;                                                           // 13
    virtual int IsDirPathExsit(const CUIString& strPath) = 0;                                 // 14
};
