#pragma once
#include "CorvaneApi.h"

// What a call string names, as the call side classifies a dialled text.
enum EmCallStrType {
    emCallStrNone  = 0,  // empty or unusable
    emCallStrE164  = 1,  // a terminal number
    emCallStrIpV4  = 2,  // a dotted IPv4 address
    emCallStrUri   = 3,  // user@host, or a text with a sip:/h323: scheme
    emCallStrAlias = 4,  // any other name
};

// Checks and formats the address texts of calls and servers.
class CORVANE_API CCallAddr
{
public:
    // Four decimal parts of 0..255, no signs, spaces or leading zeros (which
    // inet_addr would read as octal).
    static BOOL IsValidIpV4(const char* pszIp);
    static BOOL IsValidIpV4(const wchar_t* pszIp);

    // 1 to 32 characters of "0123456789*#".
    static BOOL IsValidE164(const char* pszNum);
    static BOOL IsValidE164(const wchar_t* pszNum);

    static int GetCallStrType(const char* pszCall);
    static int GetCallStrType(const wchar_t* pszCall);

    // Dotted text of a host-order address. The returned text belongs to the
    // calling thread and stays valid until its next call.
    static const char* GetIpStr(unsigned int dwHostIp);
    // The same into a caller's buffer (16 bytes suffice); FALSE when it is too small.
    static BOOL GetIpStr(unsigned int dwHostIp, char* pszOut, int nSize);
};
