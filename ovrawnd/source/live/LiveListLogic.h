#pragma once
#include <memory>
#include <vector>

#include "live/LiveRoomInfo.h"

// The live-room and VOD-room lists of the conference page. The VOD rows come with the VOD page; until then its
// answers only tell the main window.
class CLiveListLogic
{
public:
    static CLiveListLogic& Instance();

    // Rebuilds the rows from the live module and sends 5203 to the main window.
    void OnLiveListSucceed();
    void OnLiveListTimeout();
    void OnVodListSucceed();
    void OnVodListTimeout();
    // Adds a row unless one with the same room number is listed.
    void AddLiveRoom(const TLiveRoomInfo& tRecord);
    const std::vector<std::unique_ptr<CLiveRoomInfo>>& GetLiveRooms() const { return m_vecLiveRooms; }
    void Clear() { m_vecLiveRooms.clear(); }

private:
    CLiveListLogic() = default;
    std::vector<std::unique_ptr<CLiveRoomInfo>> m_vecLiveRooms;
};
