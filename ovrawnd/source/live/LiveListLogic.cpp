#include "live/LiveListLogic.h"

#include <cstring>

#include "IMtcLive.h"
#include "VerAde.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "receiver/RecverInstance.h"

namespace {
enum : UINT
{
    WM_LIVE_LIST_REBUILT = 5203,
    WM_LIVE_LIST_TIMEOUT = 5283,
    WM_VOD_LIST_REBUILT = 5294,
    WM_VOD_LIST_TIMEOUT = 5297,
};
}  // namespace

CLiveListLogic& CLiveListLogic::Instance()
{
    static CLiveListLogic s_logic;
    return s_logic;
}

void CLiveListLogic::AddLiveRoom(const TLiveRoomInfo& tRecord)
{
    for (const auto& p : m_vecLiveRooms)
    {
        if (p->GetRoomId() == tRecord.dwRoomId)
        {
            WriteLiveLog(L"[CLiveListLogic::AddLiveRoom] the room is listed already");
            return;
        }
    }
    IMtcLive* pLive = GetLivePtr();
    m_vecLiveRooms.push_back(std::make_unique<CLiveRoomInfo>(tRecord, pLive ? pLive->GetVrsServerAddr() : CUIString()));
}

void CLiveListLogic::OnLiveListSucceed()
{
    m_vecLiveRooms.clear();
    IMtcLive* pLive = GetLivePtr();
    if (const std::vector<TLiveRoomInfo>* pList = pLive ? pLive->GetLiveRoomList() : nullptr)
    {
        for (const TLiveRoomInfo& t : *pList)
            AddLiveRoom(t);
    }
    SendToMain(WM_LIVE_LIST_REBUILT, 0, 0);
}

void CLiveListLogic::OnLiveListTimeout() { SendToMain(WM_LIVE_LIST_TIMEOUT, 0, 0); }

void CLiveListLogic::OnVodListSucceed()
{
    NoteStandInCall("CLiveListLogic::OnVodListSucceed");
    PostToMain(WM_VOD_LIST_REBUILT, 0, 0);
}

void CLiveListLogic::OnVodListTimeout() { SendToMain(WM_VOD_LIST_TIMEOUT, 0, 0); }
