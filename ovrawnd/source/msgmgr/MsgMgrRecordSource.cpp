/*
 * Supplies the message manager's lists with rows and its record view with pages. The static Load
 * functions read the chat index tables, and for groups the live group list too, then sort the
 * result. Paging works on one selected item: Select finds or makes the item's store, and the
 * paging calls pass straight to it, answering 0 while there is none. Stores and month tables sit
 * in two caches shared by all instances, so a store outlives the source that made it until
 * DestroyCaches deletes it.
 */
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
#include "chatrecord/MultiChatRecord.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/SystemMsg.h"

namespace {

// strnlen bounds each source text by its field width, so a field filled to its last byte without a
// terminator is not read past its end.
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

// False means only that the index has no database path; the outcome of the lookup itself is not
// reported.
bool SrcReadIndex(int nKind, unsigned int uType, std::vector<_CHATS_INFO_LIST>& rows)
{
    std::string path, table;
    if (!GetChatDbPath(nKind, &path, &table))
        return false;
    CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).LookupByType(rows, uType);
    return true;
}

}  // namespace

// lstrcmpW orders by the user's locale, unlike the byte order of CompareChatIndexName, so the two
// kinds of list can sort the same names differently.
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
    // The three reads share one vector, so each lookup has to add to the rows rather than replace
    // them.
    SrcReadIndex(emChatGroups, CHAT_INDEX_PERSIST, stored);
    SrcReadIndex(emChatGroups, CHAT_INDEX_TEMP, stored);
    SrcReadIndex(emChatGroups, CHAT_INDEX_EXITED, stored);
    for (const _CHATS_INFO_LIST& r : stored)
    {
        // Whatever type a row was stored under, it is shown as exited, because only ids missing
        // from the live list get past the check below.
        TMsgMgrGroupRow row = SrcGroupRow(CHAT_INDEX_EXITED, r.achId, sizeof(r.achId), r.achName, sizeof(r.achName));
        // A live group keeps its live type whatever its stored row says.
        if (std::find(live.begin(), live.end(), std::wstring(row.szRoomId)) != live.end())
            continue;
        // Remembering the id also drops repeats within the index: a room stored both as temporary
        // and as exited gives one row.
        live.push_back(row.szRoomId);
        vecRows.push_back(row);
    }
    // The sort is stable, so among equal names live groups stay ahead of exited ones.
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
        // Results 0 and 1 rule the account name out, and 6 rules the cached name out. With 2, an
        // account name that is empty or equal to the stored one leads on to the cached name; with
        // 6 the stored name then stays.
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
        // The copy brings no terminator, and clearing the whole field first keeps the tail of a
        // longer old name from showing behind a shorter new one.
        memset(row.achName, 0, sizeof(row.achName));
        memcpy(row.achName, cut.data(), cut.size());
        renamed.push_back(row);
    }
    std::string path, table;
    if (GetChatDbPath(emRecentChats, &path, &table))
        CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).Update(renamed);
    // Sorted last, because the loop may have changed the names the order depends on.
    std::stable_sort(vecRows.begin(), vecRows.end(), CompareChatIndexName);
}

namespace {

std::map<CUIString, IChatRecord*>* g_pStoreCache = nullptr;
std::map<CUIString, std::vector<LumoraCore::TMonthTable>>* g_pMonthCache = nullptr;

}  // namespace

std::map<CUIString, IChatRecord*>& CMsgMgrRecordSource::StoreCache()
{
    if (!g_pStoreCache)
        g_pStoreCache = new std::map<CUIString, IChatRecord*>();
    return *g_pStoreCache;
}

std::map<CUIString, std::vector<LumoraCore::TMonthTable>>& CMsgMgrRecordSource::MonthCache()
{
    if (!g_pMonthCache)
        g_pMonthCache = new std::map<CUIString, std::vector<LumoraCore::TMonthTable>>();
    return *g_pMonthCache;
}

// Deletes the stores as well as the maps, so no source may use its selected store after this. With
// the pointers back at null, a later StoreCache or MonthCache call starts an empty map.
void CMsgMgrRecordSource::DestroyCaches()
{
    if (g_pStoreCache)
        for (auto& entry : *g_pStoreCache)
            delete entry.second;
    delete g_pStoreCache;
    g_pStoreCache = nullptr;
    delete g_pMonthCache;
    g_pMonthCache = nullptr;
}

const std::vector<LumoraCore::TMonthTable>& CMsgMgrRecordSource::StoreMonth(const CUIString& strId, int nYear,
                                                                          int nMonth, const unsigned char abyDays[32])
{
    std::vector<LumoraCore::TMonthTable>& months = MonthCache()[strId];
    auto it = std::find_if(months.begin(), months.end(), [&](const LumoraCore::TMonthTable& t) {
        return t.nYear == nYear && t.nMonth == nMonth;
    });
    if (it == months.end())
    {
        LumoraCore::TMonthTable t = {};
        t.nYear = nYear;
        t.nMonth = nMonth;
        it = months.insert(months.end(), t);
    }
    // The month's flags are replaced whole rather than merged, so a day that no longer has records
    // loses its mark.
    memcpy(it->flags, abyDays, sizeof(it->flags));
    return months;
}

// The fixed channel ids are tested before the kind, so a channel gets the same answer whatever
// kind is passed. Select puts the new object into the cache, which then owns it.
IChatRecord* CMsgMgrRecordSource::MakeStore(const CUIString& strId, int nKind)
{
    if (strId.IsEmpty())
        return nullptr;
    if (strId == L"nms_push_msg")
        return new CSystemMsg(CSystemMsg::KIND_NMS, 1);
    if (strId == L"meeting_push_msg")
        return new CSystemMsg(CSystemMsg::KIND_MEETING, 1);
    // The notice and voting channels have no store of their own; a one-to-one
    // store under their names would be a person's records.
    if (strId == L"system_msg_bulletin" || strId == L"system_msg_notice")
        return nullptr;
    if (nKind == KIND_PERSON)
        return new CP2PChatRecord(strId, 1, 1);
    return new CMultiChatRecord(strId, 1, 1);
}

bool CMsgMgrRecordSource::Select(const CUIString& strId, int nKind)
{
    if (strId == m_strItemId)
        return false;
    m_strItemId = strId;
    std::map<CUIString, IChatRecord*>& cache = StoreCache();
    // The cache is keyed by the id alone, so nKind matters only when an id has no store yet.
    auto it = cache.find(strId);
    m_bStoreNew = it == cache.end();
    if (it != cache.end())
        m_pStore = it->second;
    else
    {
        m_pStore = MakeStore(strId, nKind);
        // A null is not cached, so such an id is tried again the next time it is selected.
        if (m_pStore)
            cache[strId] = m_pStore;
    }
    return true;
}

int CMsgMgrRecordSource::FirstPage() { return m_pStore ? m_pStore->FirstPage() : 0; }
int CMsgMgrRecordSource::LastPage() { return m_pStore ? m_pStore->LastPage() : 0; }
int CMsgMgrRecordSource::NextPage() { return m_pStore ? m_pStore->NextPage() : 0; }
int CMsgMgrRecordSource::PrevPage() { return m_pStore ? m_pStore->PrevPage() : 0; }
// The second argument tells GotoDate how to read the first: 1 for a page number, 0 for the address
// of a SYSTEMTIME.
int CMsgMgrRecordSource::GotoPage(int nPage) { return m_pStore ? m_pStore->GotoDate(nPage, 1) : 0; }

// wcstol stops at the first character that is no digit: "12a" goes to page 12, while "abc" or null
// asks for page 0.
int CMsgMgrRecordSource::GotoPageText(const wchar_t* pszText)
{
    return GotoPage(pszText ? static_cast<int>(wcstol(pszText, nullptr, 10)) : 0);
}

int CMsgMgrRecordSource::GotoDate(const SYSTEMTIME& stDate)
{
    return m_pStore ? m_pStore->GotoDate(reinterpret_cast<LPARAM>(&stDate), 0) : 0;
}

int CMsgMgrRecordSource::GetPageCount() { return m_pStore ? m_pStore->GetPageCount() : 0; }
int CMsgMgrRecordSource::GetCurPage() { return m_pStore ? m_pStore->GetCurPage() : 0; }
int CMsgMgrRecordSource::GetRecordCount() { return m_pStore ? m_pStore->GetRecordCount() : 0; }

int CMsgMgrRecordSource::GetPageRecords(std::vector<TChatRecordItem>& vecItems)
{
    return m_pStore ? m_pStore->GetPageRecords(vecItems) : 0;
}

int CMsgMgrRecordSource::GetDaysOfMonth(const SYSTEMTIME& stFirst, const SYSTEMTIME& stLast, unsigned char abyDays[32])
{
    memset(abyDays, 0, 32);
    return m_pStore ? m_pStore->GetRecordDaysOfMonth(stFirst, &stLast, abyDays) : 0;
}

void CMsgMgrRecordSource::Refresh()
{
    if (m_pStore)
        m_pStore->Refresh();
}

bool CMsgMgrRecordSource::TakeFillFlag(EList eList)
{
    if (!m_abyFill[eList])
        return false;
    // The flag starts at 1 and falls to 0 here, so a second call for the same list returns false.
    // IsFilled turns true at this moment, whether or not the caller has loaded any rows yet.
    m_abyFill[eList] = 0;
    return true;
}
