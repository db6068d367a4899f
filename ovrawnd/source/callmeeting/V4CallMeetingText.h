#pragma once
// What the older platform's create dialog shares between its files: the
// address book lookups, the call string of a member and the drag format.
#include <windows.h>

#include "IMtcV4ContactManager.h"
#include "UIString.h"
#include "ZqvMtConfRecords.h"

// The record's 32-bit field the create request carries the encryption in; templates leave it zero.
const size_t kV4EncryptionOffset = 73440;

// The logic's copy of the address book, searched by key kind (0 IP address, 1 number, 2 alias).
bool FindV4Contact(int nKind, const CUIString& strKey, TV4ContactInfo& tOut);
// The member of that alias is called at its number, else its IP address, else the alias itself.
CUIString V4CallString(const CUIString& strAlias);
// The address book's entry for a template's member address, or one made from the address.
bool V4EntryOfAddress(const TMtCallAddr& tAddr, TV4ContactInfo& tOut);
CUIString V4IpText(uint32_t dwIp);
CLIPFORMAT V4DragFormat();
