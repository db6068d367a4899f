// The chat-index updater over real index tables: what queues and when it
// reaches the file, how peers are classified, what a contact deletion leaves
// and the rows the message manager's lists are read from.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "DBTChatRcdIndexMgr.h"
#include "DBTChatRecordManager.h"
#include "ZqvMtChatTypes.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/MsgmgrItemHost.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "chatrecord/tests/ChatRecordTestKit.h"
#include "chatrecord/tests/MsgMgrViewRecorder.h"
#include "msgmgr/MsgMgrRecordSource.h"

using namespace chatrecordtest;

namespace {

// Contacts as the updater's tests arrange them.
class CIndexTestContacts : public IMsgmgrItemHost
{
public:
    // A message-only window is enough to own the flush timer, and nothing shows on screen.
    // Registering comes last, when the window already exists.
    CIndexTestContacts()
    {
        m_hWnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetMsgmgrItemHost(this);
    }
    // The host is withdrawn before its window is destroyed, so the updater cannot be handed a dead
    // handle for its timer.
    ~CIndexTestContacts() override
    {
        SetMsgmgrItemHost(nullptr);
        DestroyWindow(m_hWnd);
    }
    bool IsMyContact(const std::string& jid) override { return m_roster.count(jid) != 0; }
    // Answers 0 for an empty id and 1 for an id that Know was not given, leaving *p untouched in
    // both cases. Otherwise it gives the details and the result that Know stored.
    int GetContactInfo(const std::string& jid, TMsgmgrPeer* p) override
    {
        if (jid.empty())
            return 0;
        auto it = m_known.find(jid);
        if (it == m_known.end())
            return 1;
        *p = it->second.second;
        return it->second.first;
    }
    bool GetCachedUserName(const std::string& jid, std::string* pName) override
    {
        auto it = m_cached.find(jid);
        if (it == m_cached.end())
            return false;
        *pName = it->second;
        return true;
    }
    // An id without a show name is shown as itself, which is why the manager's line for stranger@x
    // has the id twice.
    std::string GetShowNameById(const std::string& jid) override
    {
        auto it = m_showNames.find(jid);
        return it == m_showNames.end() ? jid : it->second;
    }
    bool IsContact(const std::string& jid) override { return m_inGroups.count(jid) != 0; }
    std::vector<TMsgmgrContact> GetIndexContacts() override { return m_index; }
    // Peers whose domain equals this one count as colleagues; "dom-far" in the deletion test makes
    // an outsider.
    std::string GetOwnDomainKaid() override { return "dom-own"; }
    HWND GetFlushTimerWindow() override { return m_hWnd; }

    // Arranges what GetContactInfo will answer for the id, result code included. A second call for
    // the same id replaces the first.
    void Know(const std::string& jid, int result, const std::string& account, const std::string& domain,
              const std::string& mark = std::string())
    {
        TMsgmgrPeer p;
        p.strAccountName = account;
        p.strDomainKaid = domain;
        p.strMarkName = mark;
        m_known[jid] = std::make_pair(result, p);
    }

    HWND m_hWnd = nullptr;
    // Answers IsMyContact, while m_inGroups answers IsContact. The two are separate so that a test
    // can put a peer in one without the other.
    std::set<std::string> m_roster;
    std::set<std::string> m_inGroups;
    std::map<std::string, std::pair<int, TMsgmgrPeer>> m_known;
    std::map<std::string, std::string> m_cached;
    std::map<std::string, std::string> m_showNames;
    std::vector<TMsgmgrContact> m_index;
};

// A host whose user folder can go away, as at a log-out.
class CSwitchableHost : public CTestHost
{
public:
    explicit CSwitchableHost(const wchar_t* tag) : CTestHost(tag) {}
    // With an empty folder the updater has no file to write to, which is how the tests make a
    // flush fail.
    CUIString GetUserDir() override { return m_bLoggedOut ? CUIString() : CTestHost::GetUserDir(); }
    bool m_bLoggedOut = false;
};

// Each test gets its own user folder, contacts and updater, and starts and ends with no live chat
// groups, since both the updater and the group logic are singletons that would carry state from
// one test to the next.
class ChatIndexUpdater : public ::testing::Test
{
protected:
    ChatIndexUpdater() : m_host(L"msgindex") { CChatGroupLogic::Instance().ResetForTest(); }
    ~ChatIndexUpdater() override
    {
        // Destroying the updater writes what is still queued, so it has to happen here, while
        // m_host and m_contacts are alive; members are destroyed only after this body.
        CUpdateMsgmgrItem::DestroyInstance();
        CChatGroupLogic::Instance().ResetForTest();
    }
    static CUpdateMsgmgrItem& U() { return *CUpdateMsgmgrItem::Instance(); }
    // Opens the table anew on each call, so the tests see what has reached the file and not what
    // the updater still holds. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    static CDBTChatRcdIndexMgr Table(int kind)
    {
        std::string path, table;
        EXPECT_TRUE(GetChatDbPath(kind, &path, &table));
        return CDBTChatRcdIndexMgr(path.c_str(), table.c_str());
    }
    // id -> (type, name) of every row of a table.
    static std::map<std::string, std::pair<unsigned, std::string>> Rows(int kind)
    {
        // The result is keyed by id, so two rows with one id would show as one, the later read
        // winning.
        std::vector<_CHATS_INFO_LIST> rows;
        Table(kind).LookupAll(rows);
        std::map<std::string, std::pair<unsigned, std::string>> out;
        for (const _CHATS_INFO_LIST& r : rows)
            out[r.achId] = std::make_pair(r.uType, std::string(r.achName));
        return out;
    }
    // Writes past the updater: nothing is queued and the manager hears nothing. Insert answers 0
    // for success here, unlike the system-message table, where it answers 1.
    static void StoreIndexRow(int kind, unsigned type, const std::string& id, const std::string& name, int64_t t = 0)
    {
        _CHATS_INFO_LIST row = {};
        row.uType = type;
        Put(row.achId, sizeof(row.achId) - 1, id);
        Put(row.achName, sizeof(row.achName) - 1, name);
        row.tTime = t;
        ASSERT_EQ(0, Table(kind).Insert(row));
    }
    // One stored message is enough for a contact's deletion to keep the session as a temporary
    // one.
    static void StoreChatRecord(const std::string& jid)
    {
        std::string path, table;
        ASSERT_TRUE(GetChatDbPath(emChatRecord, &path, &table));
        ASSERT_EQ(0, CDBTChatRecordManager(path.c_str(), table.c_str()).Insert(Row(jid, "2024-03-01 10:00:00", "hi")));
    }
    static TChatGroupInfo GroupInfo(const char* room, const char* name, bool persistent, int type = ZQVMT_CHAT_ROOM_NORMAL)
    {
        TChatGroupInfo t;
        // The zero fill also terminates the texts: strncpy copies at most one byte less than each
        // field, so the last byte stays 0.
        memset(&t, 0, sizeof(t));
        strncpy(t.achRoomId, room, sizeof(t.achRoomId) - 1);
        strncpy(t.achName, name, sizeof(t.achName) - 1);
        t.bPersistent = persistent ? 1 : 0;
        t.nRoomType = type;
        return t;
    }

    CSwitchableHost m_host;
    CIndexTestContacts m_contacts;
};

}  // namespace

TEST_F(ChatIndexUpdater, QueuedRecentChatChangesReachTheFileAtAFlushNotBefore)
{
    // One row to delete and one to rename are in the file beforehand, so an unflushed queue shows
    // as two rows with the old name still there.
    StoreIndexRow(emRecentChats, RECENT_CHAT_OUTSIDER, "gone@x", "Gone");
    StoreIndexRow(emRecentChats, RECENT_CHAT_CONTACT, "renamed@x", "Old");
    m_contacts.m_showNames["renamed@x"] = "New Name";
    CMsgMgrViewRecorder manager;

    // Adding a contact queues an insert and at once tells the manager twice: a contact row
    // appears, and any temporary session of the same id is removed.
    U().AddContact("added@x", "g1", "Added");
    U().AddContact("other@x", "g1", "Other");
    U().RemoveRecentChat("gone@x");
    U().AddContactItem("renamed@x");
    EXPECT_TRUE(manager.Saw("InsertContactRow added@x g1 Added"));
    EXPECT_TRUE(manager.Saw("RemoveTempChatRow added@x"));
    EXPECT_TRUE(manager.Saw("RemoveTempChatRow gone@x"));
    EXPECT_TRUE(manager.Saw("RenameContactRow renamed@x New Name"));
    auto before = Rows(emRecentChats);
    EXPECT_EQ(2u, before.size()) << "nothing reaches the file before the tick";
    EXPECT_EQ("Old", before["renamed@x"].second);
    EXPECT_EQ(2u, U().GetPendingInsertCount());
    EXPECT_EQ(1u, U().GetPendingDeleteCount());
    EXPECT_EQ(1u, U().GetPendingUpdateCount());
    // KillTimer succeeds only if the timer exists, so this proves it was started, and it also
    // leaves the explicit Flush below as the only one.
    EXPECT_TRUE(KillTimer(m_contacts.m_hWnd, MSGMGR_TIMER_FLUSH)) << "the first queued change starts timer 335";

    U().Flush();
    auto after = Rows(emRecentChats);
    // Two rows before, plus two inserts, minus one deletion, makes three; the rename changes no
    // count.
    EXPECT_EQ(3u, after.size());
    EXPECT_EQ(0u, after.count("gone@x"));
    EXPECT_EQ(std::make_pair(1u, std::string("Added")), after["added@x"]);
    EXPECT_EQ(std::make_pair(1u, std::string("New Name")), after["renamed@x"]) << "an update with type 0 keeps the type";
    EXPECT_EQ(0u, U().GetPendingInsertCount() + U().GetPendingDeleteCount() + U().GetPendingUpdateCount());
}

TEST_F(ChatIndexUpdater, AFailedFlushKeepsItsRowsAndTheLogOutFlushesThem)
{
    U().AddContact("kept@x", "g1", "Kept");
    // The folder goes away after the change is queued, so the flush has a row to write and nowhere
    // to put it.
    m_host.m_bLoggedOut = true;
    U().Flush();
    EXPECT_EQ(1u, U().GetPendingInsertCount()) << "a write that could not be made waits for the next tick";
    // The folder must be back before DestroyInstance, whose last flush is what the test checks. By
    // then kept@x has failed once and late@x has not been tried.
    m_host.m_bLoggedOut = false;
    U().AddContact("late@x", "g1", "Late");
    // The log-out frees the updater: what it still holds goes to this account's file first.
    CUpdateMsgmgrItem::DestroyInstance();
    auto rows = Rows(emRecentChats);
    EXPECT_EQ(1u, rows.count("kept@x"));
    EXPECT_EQ(1u, rows.count("late@x"));
}

TEST_F(ChatIndexUpdater, APeerIsClassifiedAndWrittenAtOnce)
{
    // Three kinds of peer: friend@x is in the roster; colleague@x is not, but shares the own
    // domain; stranger@x gets result 1, for which no details are known.
    m_contacts.m_roster.insert("friend@x");
    m_contacts.Know("friend@x", 5, "Friend", "dom-own");
    m_contacts.Know("colleague@x", 5, "Colleague", "dom-own");
    m_contacts.Know("stranger@x", 1, "", "");
    m_contacts.m_showNames["colleague@x"] = "Colleague Shown";
    CMsgMgrViewRecorder manager;
    // A null managerLine means that the manager must hear nothing, as for a contact, which is not
    // a temporary session.
    const struct
    {
        const char* jid;
        unsigned type;
        const char* managerLine;
    } cases[] = {
        {"friend@x", RECENT_CHAT_CONTACT, nullptr},
        {"colleague@x", RECENT_CHAT_EMPLOYEE, "InsertTempChatRow colleague@x Colleague Shown inside"},
        {"stranger@x", RECENT_CHAT_OUTSIDER, "InsertTempChatRow stranger@x stranger@x outside"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.jid);
        // Drops the lines of the case before, so that the comparison below sees this peer's calls
        // only.
        manager.Take();
        EXPECT_TRUE(U().AddRecentChat(c.jid));
        EXPECT_EQ(c.type, Rows(emRecentChats)[c.jid].first) << "written without waiting for a flush";
        const std::vector<std::string> calls = manager.Take();
        if (c.managerLine)
            EXPECT_EQ(std::vector<std::string>{c.managerLine}, calls);
        else
            EXPECT_TRUE(calls.empty());
    }
    // AddRecentChat writes directly and must not leave a second insert waiting for the flush.
    EXPECT_EQ(0u, U().GetPendingInsertCount());
}

TEST_F(ChatIndexUpdater, ALongIdIsRefusedAndALongNameIsCutAtACharacter)
{
    // Too long for the id field. Both ways in are tried: AddRecentChat, which writes at once, and
    // AddContact, which queues.
    const std::string longId(200, 'a');
    U().AddRecentChat(longId.c_str());
    U().AddContact(longId.c_str(), "g1", "x");
    std::string nearly(120, 'b');
    nearly += "@x.example";   // 130 bytes: a cut id would name another chat
    U().AddRecentChat(nearly.c_str());
    // Without the flush, a long id that AddContact had wrongly queued would go unnoticed.
    U().Flush();
    EXPECT_TRUE(Rows(emRecentChats).empty());

    // 400 bytes in all. The field takes 319, and 159 whole characters make 318, so the last byte
    // is left unused instead of holding half a character.
    std::string name;
    for (int i = 0; i < 200; ++i)
        name += "\xC3\xA9";   // two bytes each
    U().AddContact("named@x", "g1", name.c_str());
    U().Flush();
    const std::string stored = Rows(emRecentChats)["named@x"].second;
    EXPECT_EQ(318u, stored.size()) << "the field's 319 bytes end inside a character";
    EXPECT_EQ(name.substr(0, 318), stored);
    // The last character takes three bytes after "ab", five in all. A limit of 4 would split it,
    // so it is dropped whole; a limit of 6 leaves the text as it is.
    EXPECT_EQ(std::string("ab"), CUpdateMsgmgrItem::CutUtf8("ab\xE4\xB8\xAD", 4));
    EXPECT_EQ(std::string("ab\xE4\xB8\xAD"), CUpdateMsgmgrItem::CutUtf8("ab\xE4\xB8\xAD", 6));
}

TEST_F(ChatIndexUpdater, AContactDeletionFollowsItsRecordsAndItsOtherGroups)
{
    // The mark name of kept@x must win over its account name. For outside@x neither is set, so the
    // name passed with the deletion is used.
    m_contacts.Know("kept@x", 5, "Kept Account", "dom-own", "Kept Mark");
    m_contacts.Know("outside@x", 5, "", "dom-far");
    // Result 1 means the peer could not be looked up: its row stays as it was, although it has
    // records.
    m_contacts.Know("unknown@x", 1, "", "");
    m_contacts.m_inGroups.insert("twice@x");
    // All five start alike, as contacts named "Before", so a row that was left alone can be told
    // from one rewritten. empty@x gets no Know entry and no record, and goes.
    for (const char* jid : {"kept@x", "outside@x", "empty@x", "twice@x", "unknown@x"})
        StoreIndexRow(emRecentChats, RECENT_CHAT_CONTACT, jid, "Before");
    StoreChatRecord("kept@x");
    StoreChatRecord("outside@x");
    StoreChatRecord("unknown@x");
    CMsgMgrViewRecorder manager;

    U().OnContactDeleted("kept@x", "g1", "Notified");
    U().OnContactDeleted("outside@x", "g1", "Notified Outside");
    U().OnContactDeleted("empty@x", "g1", "Empty");
    U().OnContactDeleted("twice@x", "g1", "Twice");
    U().OnContactDeleted("unknown@x", "g1", "Unknown");
    // An empty id must be ignored; the last check looks for the line with two blanks that such a
    // call would have left.
    U().OnContactDeleted("", "g1", "Nobody");
    // The rows are read from the file, so anything the deletions queued has to be written first.
    U().Flush();
    auto rows = Rows(emRecentChats);
    EXPECT_EQ(std::make_pair(2u, std::string("Kept Mark")), rows["kept@x"]) << "records kept: a temporary session";
    EXPECT_EQ(std::make_pair(3u, std::string("Notified Outside")), rows["outside@x"]);
    EXPECT_EQ(0u, rows.count("empty@x")) << "no records: the row goes";
    EXPECT_EQ(std::make_pair(1u, std::string("Before")), rows["twice@x"]) << "still a contact in another group";
    EXPECT_EQ(std::make_pair(1u, std::string("Before")), rows["unknown@x"]);
    EXPECT_TRUE(manager.Saw("RemoveContactRow twice@x g1"));
    EXPECT_TRUE(manager.Saw("InsertTempChatRow kept@x Kept Mark inside"));
    EXPECT_TRUE(manager.Saw("RemoveTempChatRow empty@x"));
    EXPECT_FALSE(manager.Saw("RemoveContactRow  g1"));
}

TEST_F(ChatIndexUpdater, ChatGroupsAreWrittenAtOnceAndReadWithTheLiveGroupWinning)
{
    CMsgMgrViewRecorder manager;
    U().AddChatGroup(GroupInfo("room-p", "Persist", true));
    U().AddChatGroup(GroupInfo("room-t", "Temp", false));
    U().AddChatGroup(GroupInfo("room-c", "Conf", true, ZQVMT_CHAT_ROOM_CONF));
    U().AddChatGroup(GroupInfo("room-q", "Quit Later", true));
    // Stored as temporary and quit below, then live again as persistent, so the stored row and the
    // live group disagree on its type.
    U().AddChatGroup(GroupInfo("room-back", "Back Again", false));
    EXPECT_TRUE(manager.Saw("InsertChatGroupRow room-p Persist persistent"));
    EXPECT_TRUE(manager.Saw("InsertChatGroupRow room-t Temp temporary"));
    EXPECT_TRUE(manager.Saw("SetConfGroupRow room-c Conf"));
    EXPECT_FALSE(manager.Saw("InsertChatGroupRow room-c"));
    U().QuitGroup(L"room-q", L"Quit Later");
    U().QuitGroup(L"room-back", L"Back Again");
    U().RenameChatGroup(L"room-p", L"Persist Renamed");
    EXPECT_TRUE(manager.Saw("MoveGroupRowToExited room-q Quit Later"));
    EXPECT_TRUE(manager.Saw("RenameChatGroupRow room-p Persist Renamed"));
    // The types in the file are 1 for a persistent group, 2 for a temporary one, 4 for one that
    // was quit and 8 for a conference group.
    auto stored = Rows(emChatGroups);
    EXPECT_EQ(std::make_pair(1u, std::string("Persist Renamed")), stored["room-p"]);
    EXPECT_EQ(2u, stored["room-t"].first);
    EXPECT_EQ(8u, stored["room-c"].first);
    EXPECT_EQ(4u, stored["room-q"].first);

    // Live now: both ordinary groups (one shielded), a group the user joined
    // again after quitting, and a conference group.
    CChatGroupLogic& groups = CChatGroupLogic::Instance();
    groups.AddChatGroup(GroupInfo("room-p", "Persist Renamed", true));
    groups.AddChatGroup(GroupInfo("room-t", "Temp", false));
    groups.AddChatGroup(GroupInfo("room-back", "Back Again", true));
    groups.AddChatGroup(GroupInfo("room-live-c", "Live Conf", false, ZQVMT_CHAT_ROOM_CONF));
    groups.FindChatGroup(L"room-t")->SetShielded(true);
    std::vector<TMsgMgrGroupRow> rows;
    // Live groups are merged over stored ones. room-back is stored as 4 but live, so it reads 1;
    // room-live-c has no stored row and still appears; room-c is a stored conference group that is
    // not live, and it is left out.
    CMsgMgrRecordSource::LoadGroupRows(rows);
    std::vector<std::pair<std::wstring, uint32_t>> got;
    for (const TMsgMgrGroupRow& r : rows)
        got.emplace_back(r.szRoomId, r.dwType);
    // The order follows the names, not the ids: Back Again, Live Conf, Persist Renamed, Quit
    // Later, Temp. A shielded temporary group reads 32.
    const std::vector<std::pair<std::wstring, uint32_t>> want = {
        {L"room-back", 1}, {L"room-live-c", 8}, {L"room-p", 1}, {L"room-q", 4}, {L"room-t", 32}};
    EXPECT_EQ(want, got) << "one row a room, sorted by name, the quit group as exited";

    groups.FindChatGroup(L"room-p")->SetShielded(true);
    CMsgMgrRecordSource::LoadGroupRows(rows);
    // rows[2] is room-p again because the load replaces what the vector held; had it appended,
    // this would still read 1. A shielded persistent group reads 16.
    EXPECT_EQ(16u, rows[2].dwType);
}

TEST_F(ChatIndexUpdater, ConferenceGroupsAreReadNewestFirst)
{
    // The names run against the times, so sorting by name would give just the reverse order.
    // room-p has the latest time of all but is no conference group and must not appear.
    StoreIndexRow(emChatGroups, CHAT_INDEX_CONF, "conf-old", "A First", 1000);
    StoreIndexRow(emChatGroups, CHAT_INDEX_CONF, "conf-new", "Z Last", 3000);
    StoreIndexRow(emChatGroups, CHAT_INDEX_CONF, "conf-mid", "M Middle", 2000);
    StoreIndexRow(emChatGroups, CHAT_INDEX_PERSIST, "room-p", "Not Conf", 4000);
    std::vector<TMsgMgrGroupRow> rows;
    CMsgMgrRecordSource::LoadConferenceGroupRows(rows);
    ASSERT_EQ(3u, rows.size());
    EXPECT_STREQ(L"conf-new", rows[0].szRoomId);
    EXPECT_STREQ(L"conf-mid", rows[1].szRoomId);
    EXPECT_STREQ(L"conf-old", rows[2].szRoomId);
    EXPECT_EQ(8u, rows[0].dwType);
}

TEST_F(ChatIndexUpdater, TemporarySessionsAreRenamedInOneUpdateAndSorted)
{
    StoreIndexRow(emRecentChats, RECENT_CHAT_EMPLOYEE, "emp@x", "Zed Old");
    StoreIndexRow(emRecentChats, RECENT_CHAT_OUTSIDER, "cached@x", "Cached Old");
    StoreIndexRow(emRecentChats, RECENT_CHAT_OUTSIDER, "roster@x", "Bea");
    StoreIndexRow(emRecentChats, RECENT_CHAT_CONTACT, "contact@x", "Contact");
    // Three sources of a name: emp@x takes the one from its contact details; cached@x is not known
    // there and takes the cached one; roster@x answers 6 with no name and keeps the stored "Bea".
    m_contacts.Know("emp@x", 5, "Amy New", "dom-own");
    m_contacts.Know("roster@x", 6, "", "");
    m_contacts.m_cached["cached@x"] = "Carl Cached";
    m_contacts.m_cached["roster@x"] = "Never Asked";
    std::vector<_CHATS_INFO_LIST> rows;
    // The load does two things: it returns the sessions with fresh names, and it writes changed
    // names back to the table. contact@x is no temporary session and is not returned.
    CMsgMgrRecordSource::LoadTempChatRows(rows);
    std::vector<std::string> names;
    for (const _CHATS_INFO_LIST& r : rows)
        names.push_back(r.achName);
    // Sorted after the renaming: by its old name, "Zed Old", emp@x would have come last.
    EXPECT_EQ((std::vector<std::string>{"Amy New", "Bea", "Carl Cached"}), names);
    auto stored = Rows(emRecentChats);
    EXPECT_EQ(std::make_pair(2u, std::string("Amy New")), stored["emp@x"]);
    EXPECT_EQ(std::make_pair(3u, std::string("Carl Cached")), stored["cached@x"]);
    EXPECT_EQ("Bea", stored["roster@x"].second) << "a roster-only answer asks no cache";
}

TEST_F(ChatIndexUpdater, TheFirstIndexAndTheGroupSyncWriteEveryRowAtOnce)
{
    // No Flush is called in this test, so rows found in the file were written by the calls
    // themselves.
    m_contacts.m_index = {{"a@x", "Ann"}, {"b@x", "Bob"}};
    U().InitRecentChatsFromContacts();
    auto recent = Rows(emRecentChats);
    EXPECT_EQ(std::make_pair(1u, std::string("Ann")), recent["a@x"]);
    EXPECT_EQ(std::make_pair(1u, std::string("Bob")), recent["b@x"]);

    CChatGroupLogic::Instance().AddChatGroup(GroupInfo("room-1", "One", true));
    CChatGroupLogic::Instance().AddChatGroup(GroupInfo("room-2", "Two", true));
    // Copies the groups that are live now into the index table; nothing had stored them before.
    U().SyncChatGroups();
    auto groups = Rows(emChatGroups);
    EXPECT_EQ(std::make_pair(1u, std::string("One")), groups["room-1"]);
    EXPECT_EQ(std::make_pair(1u, std::string("Two")), groups["room-2"]);
}
