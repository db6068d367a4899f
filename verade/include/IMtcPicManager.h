// IMtcPicManager: the portraits module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
// Every picture it hands out is the module's own: never freed by the caller.
#pragma once

#include <stdint.h>
#include <vector>

#include "DispEvent.h"
#include "UIString.h"
#include "ZqvMtPortrait.h"

class CPicture;

// An account record as the user and account information answers carry it.
struct TPortraitAccountRecord
{
    uint8_t aby[ZQVMT_ACCOUNT_INFO_SIZE];
};
static_assert(sizeof(TPortraitAccountRecord) == 10960, "account record is 10,960 bytes");

class IMtcPicManager : public CDispEvent
{
public:
    virtual uint32_t SetPortraitPathCmd(const char* pszFolder) = 0;                          // slot 2
    virtual uint32_t ResumeUserPortraitReq(const TZqvPortraitModifyReq* ptReq) = 0;          // slot 3
    virtual uint32_t ModifyUserPortrait(const TZqvPortraitModifyReq* ptReq) = 0;             // slot 4
    virtual CPicture* GetUserPortrait(const CUIString& strId) = 0;                           // slot 5
    virtual void UpdateUserPortrait(const CUIString& strId, const CUIString& strUrl) = 0;    // slot 6
    virtual std::vector<TPortraitAccountRecord>& ReqUsersPortrait(std::vector<TPortraitAccountRecord>& vt) = 0;  // slot 7
    virtual CPicture* GetDefaultPic() = 0;                                                   // slot 8
    virtual CPicture* GetGrayDefaultPic() = 0;                                               // slot 9
    virtual CPicture* GetMonitorDefaultPic() = 0;                                            // slot 10
    virtual CPicture* GetPhoneDefaultPic() = 0;                                              // slot 11
    virtual void ClearPortraitCache() = 0;                                                   // slot 12
    virtual void FinishPortraitQuery(const CUIString& strHost, const CUIString& strIp) = 0;  // slot 13
    virtual int QueueWorkItem(int nDepartmentId) = 0;                                        // slot 14
    virtual void UpdatePortraitFlag(const CUIString& strId) = 0;                             // slot 15
};
