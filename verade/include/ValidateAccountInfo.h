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
    TValidateServerAddr tXmpp;   // 296
    uint8_t abyXmppReserved[120];
    TValidateServerAddr tApi;    // 552
    TValidateServerAddr tDcs;    // 688
    TValidateServerAddr tMeeting;  // 824
    uint8_t abyReserved[4];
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

#pragma pack(pop)
