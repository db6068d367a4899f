#pragma once
// What the older platform accepts as a contact's IP address, call number and
// alias: the add dialog's checks, which an import applies as well.
#include "UIString.h"

// A dotted IPv4 address whose first part lies in 1..223.
bool IsValidV4Ip(const CUIString& strIp);
// Only the characters "0123456789,*#".
bool IsValidV4CallNumber(const CUIString& strNumber);
// Only digits and "#" (an alias may not be that).
bool IsDigitsAndHashOnly(const CUIString& strText);
