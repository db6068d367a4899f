#include "msgmgr/MsgMgrRecordSource.h"

#include <string.h>

#include <algorithm>
#include <string>

#include "DBTChatRcdIndexMgr.h"
#include "StrConv.h"
#include "ZqvMtChatTypes.h"
#include "chatgroup/ChatGroup.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/MsgmgrItemHost.h"
#include "chatrecord/UpdateMsgmgrItem.h"

namespace {

TMsgMgrGroupRow SrcGroupRow(uint32_t dwType, const char* pszId, size_t nIdWidth, const char* pszName, size_t nNameWidth)
{
    TMsgMgrGroupRow row;
    memset(&row, 0, sizeof(row));
    row.dwType = dwType;
    // Longer texts are cut to the row's fields.
    CopyUtf8ToTChar(pszId, row.szRoomId, 128, static_cast<int>(strnlen(pszId, nIdWidth)));
    row.szRoomId[127] = 0;
    CopyUtf8ToTChar(pszName, row.szName, 64, static_cast<int>(strnlen(pszName, nNameWidth)));
    row.szName[63] = 0;
    return row;
}

bool SrcReadIndex(int nKind, unsigned int uType, std::vector<_CHATS_INFO_LIST>& rows)
{
    std::string path, table;
    if (!GetChatDbPath(nKind, &path, &table))
        return false;
    CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).LookupByType(rows, uType);
    return true;
}

}  // namespace

bool CMsgMgrRecordSource::CompareGroupRowName(const TMsgMgrGroupRow& a, const TMsgMgrGroupRow& b)
{
    return lstrcmpW(a.szName, b.szName) < 0;
}

bool CMsgMgrRecordSource::CompareChatIndexName(const _CHATS_INFO_LIST& a, const _CHATS_INFO_LIST& b)
{
    return strcmp(a.achName, b.achName) < 0;
}

void CMsgMgrRecordSource::LoadGroupRows(std::vector<TMsgMgrGroupRow>& vecRows)
{
    vecRows.clear();
    std::vector<std::wstring> live;
    for (const CChatGroup* pGroup : CChatGroupLogic::Instance().GetChatGroupList())
    {
        const TChatGroupInfo& info = pGroup->Info();
        uint32_t dwType = CHAT_INDEX_CONF;
        if (info.nRoomType == ZQVMT_CHAT_ROOM_NORMAL)
        {
            if (info.bPersistent)
                dwType = pGroup->IsShielded() ? CHAT_INDEX_PERSIST_SHIELDED : CHAT_INDEX_PERSIST;
            else
                dwType = pGroup->IsShielded() ? CHAT_INDEX_TEMP_SHIELDED : CHAT_INDEX_TEMP;
        }
        vecRows.push_back(SrcGroupRow(dwType, info.achRoomId, sizeof(info.achRoomId), info.achName, sizeof(info.achName)));
        live.push_back(vecRows.back().szRoomId);
    }
    std::vector<_CHATS_INFO_LIST> stored;
    SrcReadIndex(emChatGroups, CHAT_INDEX_PERSIST, stored);
    SrcReadIndex(emChatGroups, CHAT_INDEX_TEMP, stored);
    SrcReadIndex(emChatGroups, CHAT_INDEX_EXITED, stored);
    for (const _CHATS_INFO_LIST& r : stored)
    {
        TMsgMgrGroupRow row = SrcGroupRow(CHAT_INDEX_EXITED, r.achId, sizeof(r.achId), r.achName, sizeof(r.achName));
        // A live group keeps its live type whatever its stored row says.
        if (std::find(live.begin(), live.end(), std::wstring(row.szRoomId)) != live.end())
            continue;
        live.push_back(row.szRoomId);
        vecRows.push_back(row);
    }
    std::stable_sort(vecRows.begin(), vecRows.end(), CompareGroupRowName);
}

void CMsgMgrRecordSource::LoadConferenceGroupRows(std::vector<TMsgMgrGroupRow>& vecRows)
{
    vecRows.clear();
    std::vector<_CHATS_INFO_LIST> stored;
    SrcReadIndex(emChatGroups, CHAT_INDEX_CONF, stored);
    std::stable_sort(stored.begin(), stored.end(),
                     [](const _CHATS_INFO_LIST& a, const _CHATS_INFO_LIST& b) { return a.tTime > b.tTime; });
    for (const _CHATS_INFO_LIST& r : stored)
        vecRows.push_back(SrcGroupRow(CHAT_INDEX_CONF, r.achId, sizeof(r.achId), r.achName, sizeof(r.achName)));
}

void CMsgMgrRecordSource::LoadTempChatRows(std::vector<_CHATS_INFO_LIST>& vecRows)
{
    if (!SrcReadIndex(emRecentChats, RECENT_CHAT_EMPLOYEE, vecRows))
        return;
    SrcReadIndex(emRecentChats, RECENT_CHAT_OUTSIDER, vecRows);
    IMsgmgrItemHost* pHost = GetMsgmgrItemHost();
    std::vector<_CHATS_INFO_LIST> renamed;
    for (_CHATS_INFO_LIST& row : vecRows)
    {
        const std::string id(row.achId, strnlen(row.achId, sizeof(row.achId)));
        const std::string old(row.achName, strnlen(row.achName, sizeof(row.achName)));
        TMsgmgrPeer peer;
        const int r = pHost->GetContactInfo(id, &peer);
        std::string name;
        if (r != 0 && r != 1 && !peer.strAccountName.empty() && peer.strAccountName != old)
            name = peer.strAccountName;
        else if (r != 6)
        {
            std::string cached;
            if (pHost->GetCachedUserName(id, &cached) && !cached.empty() && cached != old)
                name = cached;
        }
        if (name.empty())
            continue;
        const std::string cut = CUpdateMsgmgrItem::CutUtf8(name, 256);
        memset(row.achName, 0, sizeof(row.achName));
        memcpy(row.achName, cut.data(), cut.size());
        renamed.push_back(row);
    }
    std::string path, table;
    if (GetChatDbPath(emRecentChats, &path, &table))
        CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).Update(renamed);
    std::stable_sort(vecRows.begin(), vecRows.end(), CompareChatIndexName);
}
