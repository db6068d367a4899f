// A live module the tests fill: its lists, its login and rights answers, and the refreshes asked of it.
#pragma once
#include <vector>

#include "IMtcLive.h"

// Answers the IMtcLive calls from public fields, so whatever a test sets is what the next call
// returns. The list getters hand out pointers to the members, so this object must outlive whoever
// holds them. A refresh delivers no list and sends no notice; the test has to trigger the update
// itself.
class CFakeLive : public IMtcLive
{
public:
    std::vector<TLiveRoomInfo> live;
    std::vector<TVodRoomInfo> vod;
    std::vector<TVodProgramInfo> programs;
    int bLogin = 1, bLoginOk = 1, bAuthorized = 1, bLiveRight = 1, bVodRight = 1;
    int nLiveRefreshes = 0, nVodRefreshes = 0;
    const char* pszToken = "token";

    uint32_t ClearVRSCfg() override { return 0; }
    uint32_t ApplyVRSCfg() override { return 0; }
    uint32_t SetVRSCfg(const TVrsSvrCfg*) override { return 0; }
    int IsVodLoginSuccess() override { return bLoginOk; }
    int HasLivePermission() override { return bLiveRight; }
    // The comma expression raises the counter, then yields 0, the same result the configuration
    // calls return.
    uint32_t RefreshLiveList() override { return ++nLiveRefreshes, 0; }
    CUIString GetVrsServerAddr() override { return L"127.0.50.15:8090"; }
    const std::vector<TLiveRoomInfo>* GetLiveRoomList() override { return &live; }
    int IsVodLogin() override { return bLogin; }
    int IsVodAuthorized() override { return bAuthorized; }
    const char* GetVrsSsoToken() override { return pszToken; }
    uint32_t RefreshVodPlayList() override { return ++nVodRefreshes, 0; }
    const std::vector<TVodRoomInfo>* GetVodPlayList() override { return &vod; }
    const std::vector<TVodProgramInfo>* GetVodPlayDetailList() override { return &programs; }
    int HasVodPermission() override { return bVodRight; }
};
