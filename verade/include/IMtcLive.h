// IMtcLive: the live and recorded streams module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include <stdint.h>
#include <vector>
#include "DispEvent.h"
#include "UIString.h"
#include "ZqvMtMediaTypes.h"

// Callers go by position, so new operations belong after slot 16.
class IMtcLive : public CDispEvent
{
public:
    virtual uint32_t ClearVRSCfg() = 0;                                   // 2
    virtual uint32_t ApplyVRSCfg() = 0;                                   // 3
    virtual uint32_t SetVRSCfg(const TVrsSvrCfg* ptCfg) = 0;              // 4
    // An int answer with separate neighbours: slots 5, 10 and 11 are three distinct questions, so
    // one cannot stand in for another.
    virtual int IsVodLoginSuccess() = 0;                                  // 5
    virtual int HasLivePermission() = 0;                                  // 6
    // Returns a 32-bit result, not the list. The rooms are read separately through
    // GetLiveRoomList, as slot 13 pairs with slot 14.
    virtual uint32_t RefreshLiveList() = 0;                               // 7
    virtual CUIString GetVrsServerAddr() = 0;                             // 8
    virtual const std::vector<TLiveRoomInfo>* GetLiveRoomList() = 0;      // 9
    virtual int IsVodLogin() = 0;                                         // 10
    virtual int IsVodAuthorized() = 0;                                    // 11
    virtual const char* GetVrsSsoToken() = 0;                             // 12
    virtual uint32_t RefreshVodPlayList() = 0;                            // 13
    virtual const std::vector<TVodRoomInfo>* GetVodPlayList() = 0;        // 14
    // Takes no key, so the caller cannot choose here whose programmes it gets.
    virtual const std::vector<TVodProgramInfo>* GetVodPlayDetailList() = 0;  // 15
    virtual int HasVodPermission() = 0;                                   // 16
};
