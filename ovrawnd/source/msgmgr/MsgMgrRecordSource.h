#pragma once
// The message manager's record source: the rows of its group, conference
// group and temporary-session lists, read from the chat index tables and the
// live chat groups.
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include <windows.h>

#include "CalendarUI.h"
#include "ChatRecordRows.h"
#include "UIString.h"

#include "chatrecord/IChatRecord.h"

// A row of the manager's group lists.
struct TMsgMgrGroupRow
{
    uint32_t dwReserved;
    uint32_t dwType;            // the chat-group index types, 16 and 32 for shielded groups
    wchar_t szRoomId[128];
    wchar_t szName[64];
};

class CMsgMgrRecordSource
{
public:
    enum EList { LIST_CONTACT = 0, LIST_GROUP = 1, LIST_CONF_GROUP = 2, LIST_TEMP_CHAT = 3 };
    enum EKind { KIND_PERSON = 1, KIND_GROUP = 4 };

    CMsgMgrRecordSource() = default;
    virtual ~CMsgMgrRecordSource() = default;

    // Makes the id the selected item, its store taken from the cache or made
    // anew; false when the id is already selected.
    bool Select(const CUIString& strId, int nKind);
    // The selected store was made by the last Select: it holds its last page already.
    bool IsStoreNew() const { return m_bStoreNew; }
    int FirstPage();
    int LastPage();
    int NextPage();
    int PrevPage();
    int GotoPage(int nPage);
    int GotoPageText(const wchar_t* pszText);
    // The page number, or minus the row within the page.
    int GotoDate(const SYSTEMTIME& stDate);
    int GetPageCount();
    int GetCurPage();
    int GetRecordCount();
    int GetPageRecords(std::vector<TChatRecordItem>& vecItems);
    int GetDaysOfMonth(const SYSTEMTIME& stFirst, const SYSTEMTIME& stLast, unsigned char abyDays[32]);
    void Refresh();
    CUIString GetItemId() const { return m_strItemId; }
    IChatRecord* GetStore() const { return m_pStore; }

    // A list is filled once, the first time its tab opens.
    bool TakeFillFlag(EList eList);
    bool IsFilled(EList eList) const { return m_abyFill[eList] == 0; }

    // Caches that live as long as the window; the window's destructor ends them.
    static std::map<CUIString, IChatRecord*>& StoreCache();
    static std::map<CUIString, std::vector<LumoraCore::TMonthTable>>& MonthCache();
    static void DestroyCaches();
    // The month table of the item, the given month's days replaced or appended.
    static const std::vector<LumoraCore::TMonthTable>& StoreMonth(const CUIString& strId, int nYear, int nMonth,
                                                                 const unsigned char abyDays[32]);

protected:
    // Null for an item without records of its own.
    virtual IChatRecord* MakeStore(const CUIString& strId, int nKind);

private:
    IChatRecord* m_pStore = nullptr;
    CUIString m_strItemId;
    bool m_bStoreNew = false;
    unsigned char m_abyFill[4] = {1, 1, 1, 1};

public:
    // Live groups, then the groups left earlier, sorted by name.
    static void LoadGroupRows(std::vector<TMsgMgrGroupRow>& vecRows);
    // Conference discussion groups, newest first.
    static void LoadConferenceGroupRows(std::vector<TMsgMgrGroupRow>& vecRows);
    // Temporary sessions of both kinds with their names refreshed, sorted by name.
    static void LoadTempChatRows(std::vector<_CHATS_INFO_LIST>& vecRows);

    static bool CompareGroupRowName(const TMsgMgrGroupRow& a, const TMsgMgrGroupRow& b);
    static bool CompareChatIndexName(const _CHATS_INFO_LIST& a, const _CHATS_INFO_LIST& b);
};
