// Contacts dragged from the contact lists onto the conference video, carried by value as the contact page
// drags them: a count, then fixed-size entries of the contact's XMPP id and the serial number of its group,
// UTF-8, zero-terminated.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct TContactDropEntry
{
    char achJid[64];
    char achGroupSn[21];
};
static_assert(sizeof(TContactDropEntry) == 85, "a dropped contact is 85 bytes");

struct TDroppedContact
{
    std::string strJid;
    std::string strGroupSn;
};

// The registered clipboard format of a contact drag.
CLIPFORMAT ContactDropFormat();
const size_t kMaxDroppedContacts = 255;
std::vector<char> PackContactDrop(const std::vector<TDroppedContact>& vt);
// The entries of a drag whose size matches its count; anything else gives none.
bool ParseContactDrop(const void* pData, size_t nSize, std::vector<TDroppedContact>& vtOut);
