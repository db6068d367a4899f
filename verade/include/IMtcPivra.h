// IMtcPivra: the access server and platform account module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include <stdint.h>

#include "DispEvent.h"
#include "ZqvMtRest.h"

class IMtcPivra : public CDispEvent
{
public:
    virtual void ResetApsState() = 0;                                              // slot 2
    virtual uint32_t SetXAPListCfgCmd(const TZqvXapList* ptList) = 0;              // slot 3
    virtual uint32_t LoginAps(const TZqvApsLoginInfo* ptInfo) = 0;                 // slot 4
    virtual uint32_t unRegAps() = 0;                                               // slot 5
    virtual uint32_t LogoutApsServerCmd() = 0;                                     // slot 6
    virtual uint32_t GetPlatformAccountToken(const char* pszApiIp) = 0;            // slot 7
    // 0 without a request while the platform API is not logged in.
    virtual int UpdatePassword(const TZqvUpdatePasswordReq* ptReq) = 0;            // slot 8
    virtual const char* GetApsPassword() = 0;                                      // slot 9
    virtual const char* GetNewPassword() = 0;                                      // slot 10
    virtual uint32_t LoginPlatformAPIReq(const TZqvApiLoginInfo* ptReq) = 0;       // slot 11
    virtual uint32_t PassWordByMailReq(const char* pszMail) = 0;                   // slot 12
    virtual uint32_t GetNotifyByIdReq(uint32_t dwId) = 0;                          // slot 13
    virtual void SetMeetingNoticeFlag(int bShow) = 0;                              // slot 14
};
