// TValidateAccountInfo: what the contact module learnt when the platform
// validated the client account, handed to the platform-account receiver.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

struct TValidateServerAddr
{
    char achDomain[132];
    uint32_t dwIp;               // IPv4, network order
};
static_assert(sizeof(TValidateServerAddr) == 136, "server address is 136 bytes");

// The XMPP server as the access server names it: address, then the port.
struct TValidateXmppAddr
{
    char achDomain[132];
    uint32_t dwIp;               // IPv4, network order
    uint16_t wPort;              // 0: the platform's default
    uint8_t abyReserved[118];
};
static_assert(sizeof(TValidateXmppAddr) == 256, "XMPP server block is 256 bytes");

// The meeting-management server.
struct TValidateMeetingAddr
{
    char achHost[132];
    uint32_t dwIp;               // IPv4, network order, 0 when unknown
    int32_t nPort;               // 0 when none
};
static_assert(sizeof(TValidateMeetingAddr) == 140, "meeting server block is 140 bytes");

struct TValidateAccountInfo
{
    char achKaid[33];
    char achEmail[51];
    char achE164[65];            // 84
    char achJid[65];             // 149
    char achIdentity[65];        // 214: a further identity text of the access server
    uint8_t byPad;
    uint32_t bMicroBlogRight;    // 280
    uint32_t bMeetingRight;      // 284
    uint32_t bSatellite;         // 288
    uint32_t dwValidateValue;    // 292: offset 40 of the notification's second body
    TValidateXmppAddr tXmpp;     // 296
    TValidateServerAddr tApi;    // 552
    TValidateServerAddr tDcs;    // 688
    TValidateMeetingAddr tMeeting;  // 824
};
static_assert(sizeof(TValidateAccountInfo) == 964, "validation record is 964 bytes");
static_assert(offsetof(TValidateAccountInfo, achE164) == 84, "E.164 at 84");
static_assert(offsetof(TValidateAccountInfo, achJid) == 149, "jid at 149");
static_assert(offsetof(TValidateAccountInfo, bMicroBlogRight) == 280, "micro-blog right at 280");
static_assert(offsetof(TValidateAccountInfo, bMeetingRight) == 284, "meeting right at 284");
static_assert(offsetof(TValidateAccountInfo, bSatellite) == 288, "satellite flag at 288");
static_assert(offsetof(TValidateAccountInfo, dwValidateValue) == 292, "value at 292");
static_assert(offsetof(TValidateAccountInfo, tXmpp) == 296, "XMPP server at 296");
static_assert(offsetof(TValidateAccountInfo, tApi) == 552, "platform API server at 552");
static_assert(offsetof(TValidateAccountInfo, tDcs) == 688, "data conference server at 688");
static_assert(offsetof(TValidateAccountInfo, tMeeting) == 824, "meeting server at 824");
static_assert(offsetof(TValidateAccountInfo, tXmpp) + offsetof(TValidateXmppAddr, wPort) == 432, "XMPP port at 432");
static_assert(offsetof(TValidateAccountInfo, tMeeting) + offsetof(TValidateMeetingAddr, dwIp) == 956,
              "meeting server address at 956");
static_assert(offsetof(TValidateAccountInfo, tMeeting) + offsetof(TValidateMeetingAddr, nPort) == 960,
              "meeting server port at 960");

#pragma pack(pop)
