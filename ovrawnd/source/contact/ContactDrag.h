// Contacts dragged by value, as the contact page drags its rows and the conference video takes them: a registered
// clipboard format of its own, a count, then fixed-size entries of the contact's XMPP id and the serial number of
// its group, UTF-8, zero-terminated.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct TContactDragEntry
{
    char achJid[64];
    char achGroupSn[21];
};
static_assert(sizeof(TContactDragEntry) == 85, "a dragged contact is 85 bytes");
enum
{
    kMaxDragItems = 255,
};
UINT ContactDragFormat();
// At most kMaxDragItems entries; a text too long is cut before a character that would not fit whole.
std::vector<char> PackDragItems(const std::vector<std::pair<std::string, std::string>>& vecItems);
// False unless the count is at most kMaxDragItems and its entries lie within nSize bytes; bytes after them
// (a rounded-up global block) are not read.
bool UnpackDragItems(const void* pData, size_t nSize, std::vector<std::pair<std::string, std::string>>& vecOut);
