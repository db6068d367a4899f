#pragma once
#include <memory>
#include <vector>

#include "live/ILiveListInterface.h"
#include "live/LiveRoomInfo.h"
#include "live/VodRoomItem.h"

// The conference page's copies of the live and VOD room lists, rebuilt from the live module's answers, and their
// search. Lives on the UI thread until the process ends.
class CLiveListLogic
{
public:
    static CLiveListLogic& Instance();

    void SetLiveList(ILiveListInterface* pList) { m_pLiveList = pList; }
    void SetVodList(ILiveListInterface* pList) { m_pVodList = pList; }
    // Empty the rooms and ask the live module again.
    void RefreshLiveRooms();
    void RefreshVodRooms();
    // The module's answers: rebuild the rooms, then tell the main window (5203 sent, 5294 posted).
    void UpdateLiveRooms();
    void UpdateVodRooms();
    void NotifyLiveListTimeout();
    void NotifyVodListTimeout();
    // Adds a room unless one with the same number is held; a VOD room takes its programmes from the module.
    void AddLiveRoom(const TLiveRoomInfo& tRecord);
    void AddVodPlayRoom(const TVodRoomInfo& tRecord);
    // The room whose key is the text; null for an empty key or none.
    const CLiveRoomInfo* FindLiveRoom(const CUIString& strKey) const;
    const CVodRoomItem* FindVodRoom(const CUIString& strKey) const;
    const std::vector<std::unique_ptr<CLiveRoomInfo>>& GetLiveRooms() const { return m_vecLiveRooms; }
    const std::vector<std::unique_ptr<CVodRoomItem>>& GetVodRooms() const { return m_vecVodRooms; }
    void SetLiveSearchMode(bool bOn);
    void SetVodSearchMode(bool bOn);
    // Shows the rooms whose name matches the key by pinyin, or whose number does; true when any did.
    bool SearchLiveRooms(const CUIString& strKey);
    bool SearchVodRooms(const CUIString& strKey);
    void Clear();

private:
    CLiveListLogic() = default;
    ILiveListInterface* m_pLiveList = nullptr;
    std::vector<std::unique_ptr<CLiveRoomInfo>> m_vecLiveRooms;
    ILiveListInterface* m_pVodList = nullptr;
    std::vector<std::unique_ptr<CVodRoomItem>> m_vecVodRooms;
};
