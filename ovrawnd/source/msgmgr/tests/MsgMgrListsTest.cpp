// The message manager's tabs laid out from rows as read, finding items by
// their exact id, and the record source's choice and cache of stores.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "msgmgr/MsgMgrLists.h"
#include "msgmgr/MsgMgrRecordSource.h"
#include "msgmgr/tests/MsgMgrListFixture.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// Runs the message manager's list filling and its record source without the real stores. The list
// tests pass rows to the static fill functions, which build the tree in m_pList, and Rows reads
// back what each row shows. The source tests select items on a CTestSource, whose MakeStore hands
// out a CFakeStore in place of a real store, and then follow the page as the selection moves. The
// caches for stores and months are static and outlive a source, so these tests end with
// DestroyCaches to leave nothing for the next one.
_CHATS_INFO_LIST TempRow(uint32_t uType, const char* pszId, const char* pszName)
{
    // The row starts zeroed and one byte fewer than the field is copied, so an id or name that is
    // too long is cut and still ends in a zero.
    _CHATS_INFO_LIST r = {};
    r.uType = uType;
    strncpy(r.achId, pszId, sizeof(r.achId) - 1);
    strncpy(r.achName, pszName, sizeof(r.achName) - 1);
    return r;
}

// A store that counts its pages and says which item it was made for.
class CFakeStore : public IChatRecord
{
public:
    // The counter belongs to the maker and must outlive the store, because the destructor writes
    // through this pointer.
    explicit CFakeStore(int* pnDeleted) : m_pnDeleted(pnDeleted) {}
    ~CFakeStore() override { ++*m_pnDeleted; }
    const wchar_t* GetClassName() override { return L"CFakeStore"; }
    int FirstPage() override { return m_nPage = 1; }
    int LastPage() override { return m_nPage = 5; }
    // At the last page this returns 0 and leaves m_nPage at 5, so 0 means "did not move" and a
    // later GetCurPage still gives the real page. PrevPage does the same at page 1.
    int NextPage() override { return m_nPage < 5 ? ++m_nPage : 0; }
    int PrevPage() override { return m_nPage > 1 ? --m_nPage : 0; }
    int GotoDate(LPARAM value, int nMode) override
    {
        // Mode 1 takes the value as a page number. Anything outside 1 to 5 is refused with 0 and
        // the current page stays.
        if (nMode != 1 || value < 1 || value > 5)
            return 0;
        return m_nPage = static_cast<int>(value);
    }
    bool ExportToFile(const wchar_t*) override { return false; }
    void DeleteSelected() override {}
    void DeleteAll() override {}
    int GetPageCount() override { return 5; }
    int GetCurPage() override { return m_nPage; }
    int GetRecordCount() override { return 100; }
    int GetPageRecords(std::vector<TChatRecordItem>&) override { return 0; }
    int GetRecordDaysOfMonth(SYSTEMTIME, const SYSTEMTIME*, unsigned char* abyDays) override
    {
        // Sets one entry and leaves the others as they came, so a test can tell whether the source
        // cleared the array beforehand.
        abyDays[3] = 1;
        return 1;
    }
    void Refresh() override {}

    // Starts on the last page, which is where a newly selected item is expected to stand.
    int m_nPage = 5;
    int* m_pnDeleted;
};

// Records what the source asks for. As MakeStore runs only when the cache has no store to give,
// the length of m_made shows whether a selection was served from the cache.
class CTestSource : public CMsgMgrRecordSource
{
public:
    std::vector<std::pair<std::wstring, int>> m_made;
    // Raised by the destructors of the stores made here, so the caches must be destroyed while
    // this source is still alive.
    int m_nDeleted = 0;

protected:
    IChatRecord* MakeStore(const CUIString& strId, int nKind) override
    {
        // An empty id gets no store and is not recorded, which keeps m_made a list of stores
        // really made.
        if (strId.IsEmpty())
            return nullptr;
        m_made.push_back({static_cast<const wchar_t*>(strId), nKind});
        // The source's static cache takes the store over and deletes it in DestroyCaches.
        return new CFakeStore(&m_nDeleted);
    }
};

}  // namespace

// Flattens the tree into strings so that one comparison covers order, depth, id and shown text at
// once.
class MsgMgrLists : public CMsgMgrListFixture
{
protected:

    // Each row as "level:id:text", the text that the row shows.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < m_pList->GetCount(); ++i)
        {
            Node* p = CMsgMgrLists::RowNode(*m_pList, i);
            // Rows differ in the name of the control that holds their text. A row with neither
            // control gives "?", so it fails the comparison instead of crashing the test.
            CControlUI* pName = p->data().list_elment->FindSubControl(L"GroupName");
            if (!pName)
                pName = p->data().list_elment->FindSubControl(L"chatgroupname");
            v.push_back(std::to_wstring(p->data().level) + L":" + static_cast<const wchar_t*>(p->data().text) + L":" +
                        (pName ? static_cast<const wchar_t*>(pName->GetText()) : L"?"));
        }
        return v;
    }
};

TEST_F(MsgMgrLists, ContactsByGroupWithoutRecentContactsOrPhoneContacts)
{
    // Of the four contacts in Work, tel@x has type 2 and is left out, and nn@x has no name and
    // shows its id. The recent group repeats amy@x, so if it were not skipped she would appear
    // twice. A group without contacts still gets its header.
    const std::vector<TMsgMgrContactGroup> groups = {
        {L"sn2", L"Work", {{L"zed@x", L"Zed", 1}, {L"tel@x", L"Phone", 2}, {L"amy@x", L"Amy", 1}, {L"nn@x", L"", 1}}},
        {L"sn0", static_cast<const wchar_t*>(LangText(L"STRING_RECENT_CONTACT_GROUP")), {{L"amy@x", L"Amy", 1}}},
        {L"sn1", L"Empty", {}},
    };
    CMsgMgrLists::FillContactRows(*m_pList, groups);
    EXPECT_EQ((std::vector<std::wstring>{L"0:sn2:Work", L"1:nn@x:nn@x", L"1:amy@x:Amy", L"1:zed@x:Zed", L"0:sn1:Empty"}),
              Rows());
}

TEST_F(MsgMgrLists, GroupRowsGoUnderTheHeaderOfTheirTypeAndConferenceGroupsAfterThem)
{
    const std::wstring P = LangText(L"STRING_PERSIST_GROUP"), T = LangText(L"STRING_TEMP_GROUP"),
                       X = LangText(L"STRING_EXITED_GROUP");
    // Types 1 and 16 belong under the persistent header, 2 and 32 under the temporary one and 4
    // under the exited one. Type 8 has no header and comes last at level 0, although c1 is first
    // in the input. Under one header the input order stays: t2 comes before t1.
    const std::vector<TMsgMgrGroupRow> rows = {GroupRow(8, L"c1", L"Conf"),     GroupRow(1, L"p1", L"Alpha"),
                                               GroupRow(32, L"t2", L"Beta"),    GroupRow(4, L"x1", L"Gone"),
                                               GroupRow(16, L"p2", L"Shielded"), GroupRow(2, L"t1", L"Temp")};
    TMsgMgrGroupHeaders h = CMsgMgrLists::FillGroupRows(*m_pList, rows);
    ASSERT_NE(nullptr, h.pPersistent);
    ASSERT_NE(nullptr, h.pExited);
    const std::vector<std::wstring> want = {L"0:" + P + L":" + P, L"1:p1:Alpha", L"1:p2:Shielded",
                                            L"0:" + T + L":" + T, L"1:t2:Beta",  L"1:t1:Temp",
                                            L"0:" + X + L":" + X, L"1:x1:Gone",  L"0:c1:Conf"};
    EXPECT_EQ(want, Rows());

    // Filled again, the list holds the new rows only.
    CMsgMgrLists::FillGroupRows(*m_pList, {GroupRow(4, L"x9", L"Left")});
    // Three headers and the single row x9 make 4. Rows left over from the first filling would
    // raise the count.
    EXPECT_EQ(4, m_pList->GetCount());
}

TEST_F(MsgMgrLists, ConferenceListTakesOnlyConferenceGroups)
{
    // p1 has type 1 and is dropped. The others keep their input order at level 0, with no header
    // above them.
    CMsgMgrLists::FillConferenceGroupRows(*m_pList, {GroupRow(8, L"c2", L"New"), GroupRow(1, L"p1", L"Fixed"),
                                                     GroupRow(8, L"c1", L"Old")});
    EXPECT_EQ((std::vector<std::wstring>{L"0:c2:New", L"0:c1:Old"}), Rows());
}

TEST_F(MsgMgrLists, TemporarySessionsUnderTheirHeaderShowTheIdWithoutAName)
{
    const std::wstring I = LangText(L"STRING_TEMP_CHAT_EMPLOYEE"), O = LangText(L"STRING_TEMP_CHAT_USER");
    // A name that fills its field is read within it.
    _CHATS_INFO_LIST full = TempRow(3, "full@out", "");
    // Overwrites the terminator too, so the field holds 320 characters and no zero. A reader that
    // looked for the end of the string would run on into whatever follows the field.
    memset(full.achName, 'n', sizeof(full.achName));
    CMsgMgrLists::FillTempChatRows(*m_pList, {TempRow(2, "ann@in", "Ann"), TempRow(3, "bob@out", ""),
                                              TempRow(2, "cy@in", ""), full});
    const std::vector<std::wstring> rows = Rows();
    // Two headers and four sessions. The test stops here on another count, since the lines below
    // index into the vector.
    ASSERT_EQ(6u, rows.size());
    EXPECT_EQ(L"0:" + I + L":" + I, rows[0]);
    EXPECT_EQ(L"1:ann@in:Ann", rows[1]);
    EXPECT_EQ(L"1:cy@in:cy@in", rows[2]);
    EXPECT_EQ(L"0:" + O + L":" + O, rows[3]);
    EXPECT_EQ(L"1:bob@out:bob@out", rows[4]);
    EXPECT_EQ(L"1:full@out:" + std::wstring(320, L'n'), rows[5]);
}

TEST_F(MsgMgrLists, SystemChannelsAreFilledOnce)
{
    CMsgMgrLists::FillSystemRows(*m_pList);
    // The second call must add nothing: the list still has four rows afterwards.
    CMsgMgrLists::FillSystemRows(*m_pList);
    const std::vector<std::wstring> want = {
        std::wstring(L"0:meeting_push_msg:") + LangText(L"STRING_MEETING_PUSH_MSG"),
        std::wstring(L"0:nms_push_msg:") + LangText(L"STRING_NMS_PUSH_MSG"),
        std::wstring(L"0:system_msg_bulletin:") + LangText(L"STRING_BULLETIN_MSG"),
        std::wstring(L"0:system_msg_notice:") + LangText(L"STRING_VOTE_NOTICE_MSG")};
    EXPECT_EQ(want, Rows());
}

TEST_F(MsgMgrLists, FindRowTakesOnlyTheExactId)
{
    // The header is row 0, so the ids sit in rows 1 and 2. The longer id comes first on purpose: a
    // search by prefix for "ann@demo" would stop at row 1 instead of 2.
    CMsgMgrLists::FillTempChatRows(*m_pList, {TempRow(2, "ann@demo.long", "Ann L"), TempRow(2, "ann@demo", "Ann")});
    const struct
    {
        const wchar_t* pszId;
        int nRow;
    } cases[] = {{L"ann@demo", 2}, {L"ann@demo.long", 1}, {L"ann@", -1}, {L"", -1},
                 {static_cast<const wchar_t*>(LangText(L"STRING_TEMP_CHAT_USER")), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nRow, CMsgMgrLists::FindRow(*m_pList, c.pszId)) << c.pszId;
}

TEST(MsgMgrRecordSource, SelectingAgainKeepsTheStoreAndItsPage)
{
    {
        CTestSource src;
        EXPECT_EQ(0, src.NextPage()) << "no store answers 0";
        EXPECT_TRUE(src.Select(L"ann@demo", CMsgMgrRecordSource::KIND_PERSON));
        EXPECT_FALSE(src.Select(L"ann@demo", CMsgMgrRecordSource::KIND_PERSON)) << "the same item does not reload";
        EXPECT_EQ(5, src.GetCurPage()) << "a new store stands on its last page";
        EXPECT_EQ(4, src.PrevPage());
        // Selecting another item makes a second store, while the first stays cached with its page
        // at 4.
        EXPECT_TRUE(src.Select(L"room1", CMsgMgrRecordSource::KIND_GROUP));
        EXPECT_EQ(0, src.GotoPageText(L"abc")) << "no digits: page 0, which the store refuses";
        // Leading blanks are skipped and reading stops at the first character that is no digit, so
        // "  2x" gives page 2.
        EXPECT_EQ(2, src.GotoPageText(L"  2x"));
        // Comes from the cache: m_made still has two entries below, and the store kept page 4 from
        // the PrevPage above.
        EXPECT_TRUE(src.Select(L"ann@demo", CMsgMgrRecordSource::KIND_PERSON));
        EXPECT_EQ(4, src.GetCurPage()) << "back to the page last viewed";
        // Going to the empty id is a change of selection, so it answers true even though no store
        // comes of it. The cache count of 2 below shows that nothing was stored for it.
        EXPECT_TRUE(src.Select(L"", CMsgMgrRecordSource::KIND_PERSON));
        EXPECT_EQ(nullptr, src.GetStore());
        EXPECT_EQ(0, src.GetPageCount());
        ASSERT_EQ(2u, src.m_made.size());
        EXPECT_EQ(L"ann@demo", src.m_made[0].first);
        EXPECT_EQ(CMsgMgrRecordSource::KIND_PERSON, src.m_made[0].second);
        EXPECT_EQ(CMsgMgrRecordSource::KIND_GROUP, src.m_made[1].second);
        EXPECT_EQ(2u, CMsgMgrRecordSource::StoreCache().size());

        // Has to run inside this block, because the stores count their deletion in src.m_nDeleted.
        CMsgMgrRecordSource::DestroyCaches();
        EXPECT_EQ(2, src.m_nDeleted) << "the cache owns its stores";
    }
    EXPECT_TRUE(CMsgMgrRecordSource::StoreCache().empty()) << "a new window starts with no stores";
    // The check above asked for the cache again after it was destroyed, so it is cleared once more
    // for the next test.
    CMsgMgrRecordSource::DestroyCaches();
}

TEST(MsgMgrRecordSource, NoticeAndVotingChannelsHaveNoStore)
{
    // The plain source is used here, so its own MakeStore decides that these two ids have no
    // store.
    CMsgMgrRecordSource src;
    for (const wchar_t* pszId : {L"system_msg_bulletin", L"system_msg_notice"})
    {
        EXPECT_TRUE(src.Select(pszId, CMsgMgrRecordSource::KIND_PERSON));
        EXPECT_EQ(nullptr, src.GetStore()) << pszId;
        EXPECT_EQ(0, src.GetRecordCount());
    }
    EXPECT_TRUE(CMsgMgrRecordSource::StoreCache().empty());
    CMsgMgrRecordSource::DestroyCaches();
}

TEST(MsgMgrRecordSource, MonthMarksReplaceTheirMonthAndLastOnlyAsLongAsTheCache)
{
    unsigned char days[32] = {};
    days[5] = 1;
    CMsgMgrRecordSource::StoreMonth(L"ann", 2026, 11, days);
    days[5] = 0;
    days[7] = 1;
    CMsgMgrRecordSource::StoreMonth(L"ann", 2026, 12, days);
    // The month is already there for this id, so its entry is overwritten in place: the size stays
    // 2, November stays at index 0, flag 5 goes from 1 to 0 and flag 7 from 0 to 1.
    const std::vector<TMonthTable>& months = CMsgMgrRecordSource::StoreMonth(L"ann", 2026, 11, days);
    ASSERT_EQ(2u, months.size());
    EXPECT_EQ(11, months[0].nMonth);
    EXPECT_EQ(0, months[0].flags[5]) << "the month's days are replaced";
    EXPECT_EQ(1, months[0].flags[7]);
    EXPECT_TRUE(CMsgMgrRecordSource::MonthCache()[L"bob"].empty());

    CTestSource src;
    src.Select(L"ann", CMsgMgrRecordSource::KIND_PERSON);
    unsigned char got[32];
    // Filled with a value other than 0 and 1, so the zero in got[4] can only come from the source,
    // as the fake store writes entry 3 alone.
    memset(got, 0xEE, sizeof(got));
    SYSTEMTIME st = {};
    src.GetDaysOfMonth(st, st, got);
    EXPECT_EQ(1, got[3]);
    EXPECT_EQ(0, got[4]) << "zeroed before the store marks it";
    // Drops the months together with the stores, and runs before src goes out of scope because the
    // fake store still points to its counter.
    CMsgMgrRecordSource::DestroyCaches();
    EXPECT_TRUE(CMsgMgrRecordSource::MonthCache().empty());
    CMsgMgrRecordSource::DestroyCaches();
}
