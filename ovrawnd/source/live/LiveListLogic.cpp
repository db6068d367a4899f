/*
 * Holds the live and VOD rooms in two vectors and keeps the page's lists and the main window in
 * step with them. A refresh empties one vector and asks the live module again; the update call
 * then copies the module's list in, record by record through the add methods, and notifies the
 * main window. Find calls lend out pointers into these vectors, so a refresh, update or clear
 * leaves earlier results dangling. Searches match here but show their hits through the list
 * interfaces, which may be null.
 */
#include "live/LiveListLogic.h"

#include "IMtcLive.h"
#include "live/LiveModule.h"
#include "log/AppLog.h"
#include "organization/PinyinMatcher.h"
#include "receiver/RecverInstance.h"

namespace {
enum : UINT
{
    WM_LIVE_LIST_REBUILT = 5203,
    WM_LIVE_LIST_TIMEOUT = 5283,
    WM_VOD_LIST_REBUILT = 5294,
    WM_VOD_LIST_TIMEOUT = 5297,
};

// Takes the key getter as a member pointer, so live and VOD rooms share one linear scan. The
// vector keeps ownership of the room returned.
template <class Room>
const Room* FindByKey(const std::vector<std::unique_ptr<Room>>& rooms, const CUIString& strKey,
                      const CUIString& (Room::*pfnKey)() const)
{
    if (strKey.IsEmpty())
        return nullptr;
    for (const auto& p : rooms)
        if (((*p).*pfnKey)() == strKey)
            return p.get();
    return nullptr;
}

// Each room matched by its name or else by its number shows in the list under that text.
template <class Room>
bool SearchRooms(const std::vector<std::unique_ptr<Room>>& rooms, const CUIString& strKey, ILiveListInterface* pList,
                 const CUIString& (Room::*pfnName)() const, const CUIString& (Room::*pfnNumber)() const,
                 void (ILiveListInterface::*pfnShow)(const CUIString&))
{
    // A key with an asterisk anywhere, such as "10*", finds nothing, and without a list there is
    // nowhere to show a hit.
    if (strKey.Find(L'*') >= 0 || !pList)
        return false;
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    bool bFound = false;
    for (const auto& p : rooms)
    {
        const CUIString& strName = ((*p).*pfnName)();
        const CUIString& strNumber = ((*p).*pfnNumber)();
        // The list is handed the room's own full name or number, not the typed key, because the
        // row lists compare for equality. The number is tried only when the name fails, so each
        // room makes at most one show call.
        if (pMatcher->IsMatch(strName, strKey))
            (pList->*pfnShow)(strName), bFound = true;
        else if (pMatcher->IsMatch(strNumber, strKey))
            (pList->*pfnShow)(strNumber), bFound = true;
    }
    return bFound;
}
}  // namespace

CLiveListLogic& CLiveListLogic::Instance()
{
    static CLiveListLogic s_logic;
    return s_logic;
}

void CLiveListLogic::Clear()
{
    m_vecLiveRooms.clear();
    m_vecVodRooms.clear();
}

void CLiveListLogic::RefreshLiveRooms()
{
    // Emptied before asking, so lookups find nothing until an update call refills the rooms;
    // without a module they stay empty.
    m_vecLiveRooms.clear();
    if (IMtcLive* pLive = LiveModule())
        pLive->RefreshLiveList();
}

void CLiveListLogic::RefreshVodRooms()
{
    m_vecVodRooms.clear();
    if (IMtcLive* pLive = LiveModule())
        pLive->RefreshVodPlayList();
}

void CLiveListLogic::AddLiveRoom(const TLiveRoomInfo& tRecord)
{
    // The first record with a number wins; a later one is logged and dropped, not merged.
    for (const auto& p : m_vecLiveRooms)
    {
        if (p->GetRoomNo() == tRecord.nRoomNo)
        {
            UiLog("[CMeetingListLogic::AddMeeting] 会议E164号重复，添加失败！\n");
            return;
        }
    }
    IMtcLive* pLive = LiveModule();
    // The server address is read now and kept with the row; it is empty when there is no module.
    m_vecLiveRooms.push_back(std::make_unique<CLiveRoomInfo>(tRecord, pLive ? pLive->GetVrsServerAddr() : CUIString()));
}

void CLiveListLogic::AddVodPlayRoom(const TVodRoomInfo& tRecord)
{
    for (const auto& p : m_vecVodRooms)
    {
        if (p->GetRoomNo() == tRecord.nVodNo)
        {
            UiLog("[CMeetingListLogic::AddVodPlayRoom] 点播号重复，添加失败！\n");
            return;
        }
    }
    IMtcLive* pLive = LiveModule();
    auto pRoom = std::make_unique<CVodRoomItem>(tRecord, pLive ? pLive->GetVrsServerAddr() : CUIString());
    // Picks this room's programmes out of the module's list for all rooms, in that list's order.
    // The first one matters, since the room takes its label from it.
    if (const std::vector<TVodProgramInfo>* pPrograms = pLive ? pLive->GetVodPlayDetailList() : nullptr)
        for (const TVodProgramInfo& t : *pPrograms)
            if (t.nVodNo == tRecord.nVodNo)
                pRoom->AddProgram(t);
    m_vecVodRooms.push_back(std::move(pRoom));
}

void CLiveListLogic::UpdateLiveRooms()
{
    IMtcLive* pLive = LiveModule();
    // Without a module the old rooms stay and no message goes out.
    if (!pLive)
        return;
    m_vecLiveRooms.clear();
    // A null list still ends in the message, with no rooms held.
    if (const std::vector<TLiveRoomInfo>* pList = pLive->GetLiveRoomList())
        for (const TLiveRoomInfo& t : *pList)
            AddLiveRoom(t);
    SendToMain(WM_LIVE_LIST_REBUILT, 0, 0);
}

void CLiveListLogic::UpdateVodRooms()
{
    IMtcLive* pLive = LiveModule();
    if (!pLive)
        return;
    m_vecVodRooms.clear();
    if (const std::vector<TVodRoomInfo>* pList = pLive->GetVodPlayList())
        for (const TVodRoomInfo& t : *pList)
            AddVodPlayRoom(t);
    // Goes out after the rebuild, so that its handler finds the new rooms.
    PostToMain(WM_VOD_LIST_REBUILT, 0, 0);
}

void CLiveListLogic::NotifyLiveListTimeout() { SendToMain(WM_LIVE_LIST_TIMEOUT, 0, 0); }

void CLiveListLogic::NotifyVodListTimeout() { SendToMain(WM_VOD_LIST_TIMEOUT, 0, 0); }

const CLiveRoomInfo* CLiveListLogic::FindLiveRoom(const CUIString& strKey) const
{
    return FindByKey(m_vecLiveRooms, strKey, &CLiveRoomInfo::GetKey);
}

const CVodRoomItem* CLiveListLogic::FindVodRoom(const CUIString& strKey) const
{
    return FindByKey(m_vecVodRooms, strKey, &CVodRoomItem::GetNumberText);
}

void CLiveListLogic::SetLiveSearchMode(bool bOn)
{
    if (m_pLiveList)
        m_pLiveList->SetSearchMode(bOn);
}

void CLiveListLogic::SetVodSearchMode(bool bOn)
{
    if (m_pVodList)
        m_pVodList->SetSearchMode(bOn);
}

bool CLiveListLogic::SearchLiveRooms(const CUIString& strKey)
{
    // Only shows rows and hides none. Lists built on CRoomRowList ignore the show calls outside
    // search mode, so SetLiveSearchMode(true) has to come first, and again before the next search
    // to hide the earlier hits.
    return SearchRooms(m_vecLiveRooms, strKey, m_pLiveList, &CLiveRoomInfo::GetTitle, &CLiveRoomInfo::GetKey,
                       &ILiveListInterface::SearchLiveByName);
}

bool CLiveListLogic::SearchVodRooms(const CUIString& strKey)
{
    return SearchRooms(m_vecVodRooms, strKey, m_pVodList, &CVodRoomItem::GetName, &CVodRoomItem::GetNumberText,
                       &ILiveListInterface::SearchVodByName);
}
