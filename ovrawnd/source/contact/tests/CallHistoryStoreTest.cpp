// The call and chat history store over a fixed clock, a small contact book and
// a list that writes down what it is told: replacements, call modes, lengths,
// deletions, day filters and search keys.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <time.h>

#include <map>
#include <string>
#include <vector>

#include "HtrFile.h"
#include "TestFolder.h"
#include "chatdlg/ChatMsgFields.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/tests/RecordingHistoryList.h"
#include "IMtcContact.h"

namespace {

// What the store can learn from outside, held as plain data that a case may change at any moment.
// The functions below read it on every call, so a change takes effect with the next question.
struct TWorld
{
    std::wstring dir;
    time_t tNow = 0;
    bool bActive = false, bAudio = false;
    std::map<std::string, tagTImMemberInfo_Api> contacts;   // by jid and by number
    // State by jid. Someone without an entry has no known presence; the list is then told state 1,
    // as with bob.
    std::map<std::string, int> presence;
    std::map<std::wstring, std::wstring> groupNames;
};
// The environment takes plain functions, so they reach the fixture's world through this pointer.
// They don't test it, so it must be set before the store gets them and cleared only after the
// store has dropped them.
TWorld* g_pWorld = nullptr;

CUIString WorldDir() { return g_pWorld->dir.c_str(); }
std::string WorldJid() { return "demo1@im.velmora.com"; }
HWND NoWindow() { return nullptr; }
// The clock stands still unless a case moves it, so lengths and day limits come out exact to the
// second.
time_t WorldNow() { return g_pWorld->tNow; }
// Keys match exactly, and one map serves jids and numbers alike. On a miss t is left as it was.
bool WorldFind(const char* pszKey, tagTImMemberInfo_Api& t)
{
    auto it = g_pWorld->contacts.find(pszKey);
    if (it == g_pWorld->contacts.end())
        return false;
    t = it->second;
    return true;
}
// The remark name goes before the account's own name. Plumber has only a remark name and is found
// by it; Ann Lee has only an account name.
CUIString WorldName(const tagTImMemberInfo_Api& t)
{
    const std::wstring mark = FieldText(t.achRemarkName);
    return (mark.empty() ? FieldText(t.tAccount.achName) : mark).c_str();
}
bool WorldPresence(const char* pszJid, TContactState& t)
{
    auto it = g_pWorld->presence.find(pszJid);
    if (it == g_pWorld->presence.end())
        return false;
    // Only the state is filled in; the caller keeps whatever else it had in t.
    t.dwState = static_cast<uint32_t>(it->second);
    return true;
}
void WorldCall(bool& bActive, bool& bAudio)
{
    bActive = g_pWorld->bActive;
    bAudio = g_pWorld->bAudio;
}
bool WorldGroup(const CUIString& strRoom, CUIString& strName)
{
    auto it = g_pWorld->groupNames.find(static_cast<const wchar_t*>(strRoom));
    if (it == g_pWorld->groupNames.end())
        return false;
    strName = it->second.c_str();
    return true;
}

// Local time of this machine on 2026-03-10 plus a day offset.
time_t Local(int nDayOffset, int h, int m, int s = 0)
{
    // Years count from 1900 and months from 0, so 126 and 2 mean March 2026. Local(-1, 23, 55) is
    // 9 March, 23:55.
    struct tm t = {};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 10 + nDayOffset;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // Minus one lets mktime work out whether daylight saving applies on that date. A fixed value
    // could shift the time by an hour on some machines and move records across midnight.
    t.tm_isdst = -1;
    return mktime(&t);
}

// An empty jid or number is allowed: the store fills the gap from the contact book when it finds
// the other one there.
TCallHistoryRecord Person(const wchar_t* pszJid, const wchar_t* pszE164, int nMode, time_t t,
                          const wchar_t* pszName = L"")
{
    TCallHistoryRecord r = {};
    lstrcpynW(r.szXmppID, pszJid, 65);
    lstrcpynW(r.szE164, pszE164, 16);
    lstrcpynW(r.szName, pszName, 80);
    r.nCallType = 1;
    r.nCallMode = nMode;
    r.nCallTime = static_cast<int32_t>(t);
    lstrcpyW(r.szLastTime, L"--:--:--");
    return r;
}

TCallHistoryRecord Room(const wchar_t* pszRoom, int nMode, time_t t, const wchar_t* pszName)
{
    TCallHistoryRecord r = {};
    lstrcpynW(r.szRoomID, pszRoom, 129);
    lstrcpynW(r.szName, pszName, 80);
    // Mode 11 goes with type 4, and the other room mode used here, 10, with type 3. The difference
    // matters on a rebuild, where only a mode 11 room gets its name looked up anew.
    r.nCallType = nMode == 11 ? 4 : 3;
    r.nCallMode = nMode;
    r.nCallTime = static_cast<int32_t>(t);
    return r;
}

class CallHistoryStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int s_n = 0;
        m_world.dir = VelmoraTest::MakeScratchFolder(L"historystore") + std::to_wstring(++s_n) + L"\\";
        VelmoraTest::RemoveFolderTree(m_world.dir);
        SHCreateDirectoryExW(nullptr, m_world.dir.c_str(), nullptr);
        // Ten minutes past midnight, so that a record of a few minutes ago can belong to
        // yesterday.
        m_world.tNow = Local(0, 0, 10);
        AddContact("ann@im.velmora.com", "0512000008002", L"Ann Lee", 1);
        // The reference stays good while more contacts are added, since a std::map never moves its
        // elements.
        tagTImMemberInfo_Api& ann = m_world.contacts["ann@im.velmora.com"];
        PutUtf8Field(ann.tAccount.achExtNum, L"801");
        PutUtf8Field(ann.tAccount.achMobileNum, L"13900001111");
        PutUtf8Field(ann.tAccount.achentMail, L"ann.lee@velmora.com");
        // The copy under the number is made after the extension, mobile and mail are filled in.
        // Made earlier, a lookup by number would find a contact without them, and searches on them
        // could fail.
        m_world.contacts["0512000008002"] = ann;
        // This contact has its number in place of a jid and no number of its own, which makes the
        // list show it with an empty number and 88776655 as the jid.
        AddContact("88776655", "", L"", 2);
        PutUtf8Field(m_world.contacts["88776655"].achRemarkName, L"Plumber");
        m_world.presence["ann@im.velmora.com"] = 3;
        // This has to come before SetEnv and the load, because both hand control to functions that
        // follow the pointer.
        g_pWorld = &m_world;
        Store().Reset(false);
        THistoryEnv env = {};
        env.pfnUserDir = WorldDir;
        env.pfnOwnJid = WorldJid;
        env.pfnMainWnd = NoWindow;
        env.pfnNow = WorldNow;
        env.pfnFindContact = WorldFind;
        env.pfnShowName = WorldName;
        env.pfnPresence = WorldPresence;
        env.pfnCallFacts = WorldCall;
        env.pfnChatGroupName = WorldGroup;
        Store().SetEnv(env);
        // The folder is empty, so nothing is read, but without a load for this account no later
        // save would write the file.
        Store().LoadCallHistory();
        // One recorder serves as list and as page, so calls to both end up in a single sequence.
        // What attaching it caused is then cleared away.
        Store().SetHistoryList(&m_list);
        Store().SetHistoryPage(&m_list);
        m_list.calls.clear();
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so the store must forget it before the reset;
        // otherwise the reset's own calls would be recorded, and the store would keep a pointer to
        // a dead object. The world goes last, after ResetEnv.
        Store().SetHistoryList(nullptr);
        Store().SetHistoryPage(nullptr);
        Store().Reset(false);
        Store().ResetEnv();
        g_pWorld = nullptr;
        VelmoraTest::RemoveFolderTree(m_world.dir);
    }
    void AddContact(const char* pszJid, const char* pszE164, const wchar_t* pszName, uint32_t dwType)
    {
        tagTImMemberInfo_Api t = {};
        // The jid is stored both in the contact and in its account; a second call with the same
        // jid replaces the entry.
        PutUtf8Field(t.achJid, FromUtf8(pszJid));
        PutUtf8Field(t.tAccount.achJid, FromUtf8(pszJid));
        PutUtf8Field(t.tAccount.achE164, FromUtf8(pszE164));
        PutUtf8Field(t.tAccount.achName, pszName);
        t.dwContactType = dwType;
        m_world.contacts[pszJid] = t;
    }
    static CContactHistroyLogic& Store() { return CContactHistroyLogic::Instance(); }
    // Records oldest first as "jid|e164|room mode".
    std::vector<std::wstring> Records() const
    {
        std::vector<std::wstring> v;
        // Empty parts keep their separators, so a room reads "||room1@conference 11" and can't be
        // mistaken for a person.
        for (const TCallHistoryRecord& r : Store().GetRecords())
            v.push_back(std::wstring(r.szXmppID) + L"|" + r.szE164 + L"|" + r.szRoomID + L" " +
                        std::to_wstring(r.nCallMode));
        return v;
    }
    // Records go in through AddCallRecord, so the rules on replacing, ordering and filling in from
    // contacts apply to them as well. The recorder is then emptied, and a case sees only the calls
    // of its own steps.
    void Seed(const std::vector<TCallHistoryRecord>& v)
    {
        for (const TCallHistoryRecord& r : v)
            Store().AddCallRecord(r);
        m_list.calls.clear();
        m_list.views.clear();
    }

    TWorld m_world;
    CRecordingHistoryList m_list;
};

TEST_F(CallHistoryStore, NewRecordsReplaceTheirOwnChatAndKeepTimeOrder)
{
    const wchar_t* ann = L"ann@im.velmora.com";
    // Mode 1 is a call. The chats that follow for the same person must leave it alone, since only
    // a chat replaces a chat.
    Seed({Person(ann, L"", 1, Local(0, 0, 1))});
    // The next line replaces this record, so one chat remains with the later time, 00:03.
    Store().AddCallRecord(Person(ann, L"", 9, Local(0, 0, 2)));
    Store().AddCallRecord(Person(ann, L"", 9, Local(0, 0, 3)));
    // A record older than all others goes to the front.
    Store().AddCallRecord(Person(L"bob@im.velmora.com", L"8003", 9, Local(-3, 9, 0)));
    Store().AddCallRecord(Room(L"room1@conference", 11, Local(0, 0, 4), L"Team"));
    // Room ids are compared with their case here, so this is a second room. The next line replaces
    // room1, not ROOM1, and moves it to the end because it is newer.
    Store().AddCallRecord(Room(L"ROOM1@conference", 11, Local(0, 0, 5), L"Team"));
    Store().AddCallRecord(Room(L"room1@conference", 11, Local(0, 0, 6), L"Team"));
    const std::vector<std::wstring> expected = {
        L"bob@im.velmora.com|8003| 9", L"ann@im.velmora.com|0512000008002| 1",
        L"ann@im.velmora.com|0512000008002| 9", L"||ROOM1@conference 11", L"||room1@conference 11"};
    EXPECT_EQ(expected, Records()) << "one chat per person and per exact room id; calls stay";
    // Index 2 is ann's chat, behind bob's old one and ann's call.
    EXPECT_EQ(static_cast<uint32_t>(Local(0, 0, 3)), static_cast<uint32_t>(Store().GetRecords()[2].nCallTime));
    // Chats show at once, with the contact's current number and name; calls wait for the next rebuild.
    const std::vector<std::wstring> shown = {L"AddContact 0512000008002 ann@im.velmora.com Ann Lee 9 3",
                                             L"AddContact 0512000008002 ann@im.velmora.com Ann Lee 9 3",
                                             L"AddContact 8003 bob@im.velmora.com  9 1",
                                             L"AddRoom room1@conference Team", L"AddRoom ROOM1@conference Team",
                                             L"AddRoom room1@conference Team"};
    // Replacing a chat adds it to the list again, so ann and room1 each appear twice though the
    // store holds one record of each. Bob is in no contact book and comes with an empty name.
    EXPECT_EQ(shown, m_list.calls);
    EXPECT_EQ(6u, m_list.views.size());

    // Written newest first within chats, then the others: bob's old chat is the last chat.
    HtrFile file("Call History Version3.6.2", 64, sizeof(TCallHistoryRecord));
    ASSERT_EQ(emHtrRead, file.Read((m_world.dir + L"CallHistory.htr").c_str(), "demo1@im.velmora.com"));
    std::vector<TCallHistoryRecord> saved;
    file.CopyRecords(saved);
    // The file order is ann's chat (00:03), bob's chat (three days old), then room1 (00:06), ROOM1
    // (00:05) and ann's call (00:01). A chat goes before a call however old it is.
    ASSERT_EQ(5u, saved.size());
    EXPECT_STREQ(L"ann@im.velmora.com", saved[0].szXmppID);
    EXPECT_STREQ(L"bob@im.velmora.com", saved[1].szXmppID);
    EXPECT_STREQ(L"room1@conference", saved[2].szRoomID);
}

TEST_F(CallHistoryStore, ACallStartingTurnsTheNewestMissedCallIntoAnAnsweredOneOrAddsARecord)
{
    // With no outgoing call, a missed record (4 or 8) becomes 2 for video and 6 for audio. The
    // call now running decides, not the stored kind: 8 with video gives 2. An unanswered outgoing
    // record changes from 7 to 5 or from 3 to 1. With bActive set a new record is added with 1 or
    // 5, and the missed one stays. A stored mode that is already answered, such as 2, is not
    // touched either; a new record joins it.
    const struct
    {
        const char* pszCase;
        int nStored;      // mode of the number's newest record; 0: none
        bool bActive, bAudio;
        int nAfter;       // the newest record's mode afterwards
        size_t nRecords;
    } cases[] = {
        {"missed video, video call", 4, false, false, 2, 1},
        {"missed video, audio call", 4, false, true, 6, 1},
        {"missed audio, video call", 8, false, false, 2, 1},
        {"unanswered outgoing audio", 7, false, true, 5, 1},
        {"unanswered outgoing video", 3, false, false, 1, 1},
        {"an outgoing call adds its own record", 4, true, false, 1, 2},
        {"an outgoing audio call", 4, true, true, 5, 2},
        {"an unexpected mode adds a record", 2, false, false, 2, 2},
        {"no record for the number", 0, false, true, 6, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        // Clearing with a save removes the records of the row before from memory and file, so each
        // row starts from nothing.
        Store().ClearAllRecord(true);
        if (c.nStored)
            Seed({Person(L"", L"8009", c.nStored, Local(0, 0, 1), L"Old name")});
        m_world.bActive = c.bActive;
        m_world.bAudio = c.bAudio;
        Store().UpdateCallMode(L"8009", L"Caller");
        // This must stop the case on a mismatch, since back() on an empty list is undefined.
        ASSERT_EQ(c.nRecords, Store().GetRecords().size());
        const TCallHistoryRecord& r = Store().GetRecords().back();
        EXPECT_EQ(c.nAfter, r.nCallMode);
        EXPECT_STREQ(L"8009", r.szE164);
        // A record changed in place takes the caller's name, and the list is told of its new mode
        // once, with the length still unknown. The row with nothing stored also ends with one
        // record, but a new one, so it belongs in the other branch.
        if (c.nRecords == 1 && c.nStored)
        {
            EXPECT_STREQ(L"Caller", r.szName);
            EXPECT_EQ((std::vector<std::wstring>{L"ContactMode 8009  " + std::to_wstring(c.nAfter) + L" --:--:--"}),
                      m_list.calls);
        }
        else
            EXPECT_EQ(static_cast<uint32_t>(m_world.tNow), static_cast<uint32_t>(r.nCallTime));
    }
    Store().ClearAllRecord(true);
    Store().UpdateCallMode(L"", L"Caller");
    EXPECT_TRUE(Store().GetRecords().empty()) << "an empty number changes nothing";
}

TEST_F(CallHistoryStore, ACallEndingStoresItsLengthInTotalHours)
{
    // The length is the time now minus the time of the record. Hours are not wrapped at a day and
    // may take three digits: 25 * 3600 + 61 seconds give 25:01:01. Ending a call also settles its
    // mode, 3 to 1 and 8 to 6, while 2 and 5 are already answered and stay.
    const struct
    {
        int nMode, nAfter;
        long long nSeconds;
        const wchar_t* pszText;
    } cases[] = {{3, 1, 75 * 60, L"01:15:00"}, {8, 6, 59, L"00:00:59"}, {2, 2, 25 * 3600 + 61, L"25:01:01"},
                 {5, 5, 100 * 3600, L"100:00:00"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        Store().ClearAllRecord(true);
        // The chat is newer than the call, so taking simply the person's last record would put the
        // length on the chat.
        Seed({Person(L"ann@im.velmora.com", L"", c.nMode, m_world.tNow - c.nSeconds),
              Person(L"ann@im.velmora.com", L"", 9, m_world.tNow)});
        Store().UpdateCallLastTime(L"ann@im.velmora.com");
        const TCallHistoryRecord& r = Store().GetRecords().front();
        EXPECT_EQ(c.nAfter, r.nCallMode);
        EXPECT_STREQ(c.pszText, r.szLastTime);
        EXPECT_STREQ(L"--:--:--", Store().GetRecords().back().szLastTime) << "the chat is no call";
        // The store was given the jid alone; the number in this call comes from the contact.
        EXPECT_EQ(L"ContactMode 0512000008002 ann@im.velmora.com " + std::to_wstring(c.nAfter) + L" " + c.pszText,
                  m_list.calls.at(0));
    }
}

TEST_F(CallHistoryStore, DeletingADetailMatchesRoomsInAnyCaseAndPersonsExactly)
{
    const time_t t = Local(-1, 14, 30, 5);
    // A deletion names its record by the time as text, so the case uses the store's own
    // formatting, exact to the second.
    const CUIString when = CContactHistroyLogic::FormatCallTime(static_cast<int32_t>(t));
    // The mode only tells rooms (10, 11) from persons: mode 5 with ann's number still removes her
    // mode 1 call. A room needs its id, and a number does not replace it. A jid in other case
    // removes nothing from the store, yet the list is told of the deletion. With neither id nor
    // number nothing happens at all.
    const struct
    {
        const char* pszCase;
        int nMode;
        const wchar_t *pszId, *pszE164;
        size_t nLeft;
        const wchar_t* pszTold;
    } cases[] = {
        {"room id in another case", 11, L"ROOM1@CONFERENCE", L"", 2, L"RemoveDetail ROOM1@CONFERENCE "},
        {"person jid in another case", 1, L"ANN@IM.VELMORA.COM", L"", 3, L"RemoveContactDetail  ANN@IM.VELMORA.COM "},
        {"person by jid", 1, L"ann@im.velmora.com", L"", 2, L"RemoveContactDetail  ann@im.velmora.com "},
        {"person by number", 5, L"", L"0512000008002", 2, L"RemoveContactDetail 0512000008002  "},
        {"another time", 1, L"ann@im.velmora.com", L"", 3, nullptr},
        {"no id for a room", 10, L"", L"0512000008002", 3, nullptr},
        {"no id or number", 1, L"", L"", 3, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        Store().ClearAllRecord(true);
        // All three records have the same time, so only the id or number can pick the right one.
        Seed({Room(L"room1@conference", 11, t, L"Team"), Person(L"ann@im.velmora.com", L"", 1, t),
              Person(L"bob@im.velmora.com", L"", 1, t)});
        // One second off the stored time, which must be enough to spare the record.
        const CUIString time = std::string(c.pszCase) == "another time" ? CUIString(L"2026-03-09 14:30:06") : when;
        Store().DeleteHistoryRecord(c.nMode, c.pszId, c.pszE164, time);
        EXPECT_EQ(c.nLeft, Store().GetRecords().size());
        if (c.pszTold)
        {
            EXPECT_EQ(std::wstring(c.pszTold) + static_cast<const wchar_t*>(time), m_list.calls.at(0));
        }
        else if (c.nLeft == 3 && std::string(c.pszCase) != "another time")
        {
            EXPECT_TRUE(m_list.calls.empty());
        }
    }
    // The steps from here need all three records, which the last row of the table leaves in place.
    // A new row at the end must do the same.
    Store().DeleteRecordsByJid(L"");
    EXPECT_EQ(3u, Store().GetRecords().size()) << "an empty jid removes nothing";
    Store().DeleteRecordsByJid(L"bob@im.velmora.com");
    EXPECT_EQ(2u, Store().GetRecords().size());
    // Ann was stored with a jid only; the number finds her because it was filled in from the
    // contact book when she was added.
    Store().DeletePersonRecord(L"0512000008002", L"");
    EXPECT_EQ((std::vector<std::wstring>{L"||room1@conference 11"}), Records()) << "every record of the number";
}

TEST_F(CallHistoryStore, DayFiltersCountCalendarDaysAcrossMidnight)
{
    // Ten minutes past midnight: five minutes before midnight was yesterday.
    Seed({Person(L"d7@x", L"", 9, Local(-7, 23, 59)), Person(L"d6@x", L"", 9, Local(-6, 0, 0)),
          Person(L"d2@x", L"", 9, Local(-2, 23, 59)), Person(L"d1@x", L"", 9, Local(-1, 23, 55)),
          Person(L"d0@x", L"", 9, Local(0, 0, 0)), Room(L"r0@conference", 10, Local(0, 0, 5), L"Today's room")});
    // The filters widen step by step: yesterday's shows today's records too. ShowAllRecord has to
    // stay the last row, because the checks after the loop rely on it being in force.
    const struct
    {
        const wchar_t* pszFilter;
        std::vector<std::wstring> shown;
    } cases[] = {
        {L"ShowTodayRecord", {L"ShowContact  d0@x", L"Show r0@conference"}},
        {L"ShowYestodayRecord", {L"ShowContact  d1@x", L"ShowContact  d0@x", L"Show r0@conference"}},
        {L"ShowThisWeekRecord",
         {L"ShowContact  d6@x", L"ShowContact  d2@x", L"ShowContact  d1@x", L"ShowContact  d0@x",
          L"Show r0@conference"}},
        {L"ShowAllRecord",
         {L"ShowContact  d7@x", L"ShowContact  d6@x", L"ShowContact  d2@x", L"ShowContact  d1@x",
          L"ShowContact  d0@x", L"Show r0@conference"}},
    };
    for (const auto& c : cases)
    {
        m_list.calls.clear();
        Store().SetShowRecordType(c.pszFilter);
        // Applying a filter hides everything first and then shows what passes, oldest first.
        std::vector<std::wstring> expected = {L"HideAllItems"};
        expected.insert(expected.end(), c.shown.begin(), c.shown.end());
        EXPECT_EQ(expected, m_list.calls) << static_cast<const wchar_t*>(c.pszFilter);
    }
    m_list.calls.clear();
    Store().SetShowRecordType(L"ShowAllRecord");
    EXPECT_TRUE(m_list.calls.empty()) << "the filter in force changes nothing";
    // Entering and leaving a search makes the store forget that the filter is in force, so
    // choosing the same one again is no longer skipped.
    Store().SetSearchMode(true);
    Store().SetSearchMode(false);
    m_list.calls.clear();
    Store().SetShowRecordType(L"ShowAllRecord");
    // One HideAllItems and the six records.
    EXPECT_EQ(7u, m_list.calls.size()) << "after a search the same filter applies again";
}

TEST_F(CallHistoryStore, SearchKeysFindNumbersNamesAndGroups)
{
    // The number is stored without a jid, and the room's name is in Chinese characters, so that a
    // key in Latin letters can only find it by pronunciation.
    Seed({Person(L"ann@im.velmora.com", L"", 9, Local(0, 0, 1)), Person(L"", L"88776655", 5, Local(0, 0, 2)),
          Room(L"r1@conference", 11, Local(0, 0, 3), L"\x7814\x53D1\x7EC4")});
    // A key with a star anywhere is refused before the list is touched, and an empty key succeeds
    // without touching it. Other keys match inside the number, extension, mobile, name, mail or
    // remark name, with case ignored in names: "8002" is the end of 0512000008002 and "plum" finds
    // Plumber. "yanfa" spells the first two characters of the room's name. A key that finds
    // nothing leaves the list hidden and returns false.
    const struct
    {
        const wchar_t* pszKey;
        bool bResult;
        std::vector<std::wstring> calls;
    } cases[] = {
        {L"*", false, {}},
        {L"a*n", false, {}},
        {L"", true, {}},
        {L"8002", true, {L"HideAllItems", L"ShowContact 0512000008002 ann@im.velmora.com"}},
        {L"801", true, {L"HideAllItems", L"ShowContact 0512000008002 ann@im.velmora.com"}},
        {L"1390000", true, {L"HideAllItems", L"ShowContact 0512000008002 ann@im.velmora.com"}},
        {L"lee", true, {L"HideAllItems", L"ShowContact 0512000008002 ann@im.velmora.com"}},
        {L"ann.lee@", true, {L"HideAllItems", L"ShowContact 0512000008002 ann@im.velmora.com"}},
        {L"7766", true, {L"HideAllItems", L"ShowContact  88776655"}},
        {L"plum", true, {L"HideAllItems", L"ShowContact  88776655"}},
        {L"yanfa", true, {L"HideAllItems", L"Show r1@conference"}},
        {L"nobody", false, {L"HideAllItems"}},
    };
    for (const auto& c : cases)
    {
        // Each key starts with an empty recorder; a search hides all items itself, so the order of
        // the rows does not matter.
        m_list.calls.clear();
        EXPECT_EQ(c.bResult, Store().SearchRecord(c.pszKey)) << static_cast<const wchar_t*>(c.pszKey);
        EXPECT_EQ(c.calls, m_list.calls) << static_cast<const wchar_t*>(c.pszKey);
    }
}

TEST_F(CallHistoryStore, RebuildsWithTheContactsAndGroupsOfNow)
{
    Seed({Person(L"ann@im.velmora.com", L"", 1, Local(0, 0, 1), L"stale"), Room(L"r1@c", 11, Local(0, 0, 2), L"Old"),
          Room(L"r2@c", 10, Local(0, 0, 3), L"Temp")});
    m_world.groupNames[L"r1@c"] = L"Renamed";
    // A name is on offer for r2@c as well, but its mode is 10 and the rebuild keeps the stored
    // name, Temp.
    m_world.groupNames[L"r2@c"] = L"Not asked";
    Store().RefreshHistory();
    const std::vector<std::wstring> expected = {L"RemoveAll",
                                                L"AddContact 0512000008002 ann@im.velmora.com Ann Lee 1 3",
                                                L"AddRoom r1@c Renamed", L"AddRoom r2@c Temp"};
    EXPECT_EQ(expected, m_list.calls);
    EXPECT_EQ((std::vector<int>{1, 0}), m_list.views);
    // The rebuild corrects the stored record too, not just the line in the list.
    EXPECT_STREQ(L"Ann Lee", Store().GetRecords()[0].szName);

    m_list.calls.clear();
    TContactState st = {};
    // Only the jid and the state are given; the store adds the number before it tells the list.
    strcpy(st.achJid, "ann@im.velmora.com");
    st.dwState = 4;
    Store().UpdateRecordState(st);
    Store().UpdateRoomName(L"r2@c", L"New");
    Store().SetAllOffline();
    EXPECT_EQ((std::vector<std::wstring>{L"State 0512000008002 ann@im.velmora.com 4", L"RoomName r2@c New",
                                         L"AllOffline"}),
              m_list.calls);
    // r1@c goes, and r9@c, which has no record, is passed over. Ann's call and r2@c remain.
    Store().DeleteVanishedRooms({"r1@c", "r9@c"});
    EXPECT_EQ(2u, Store().GetRecords().size());

    m_list.calls.clear();
    // Without a save only memory and list are emptied, and the account still counts as loaded. The
    // call with true then finds no records to write and deletes the file.
    Store().ClearAllRecord(false);
    EXPECT_EQ(std::vector<std::wstring>{L"RemoveAll"}, m_list.calls);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_world.dir + L"CallHistory.htr").c_str()))
        << "cleared without a save: the file stays";
    EXPECT_TRUE(Store().IsHistoryLoaded());
    Store().ClearAllRecord(true);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_world.dir + L"CallHistory.htr").c_str()));
}

}  // namespace
