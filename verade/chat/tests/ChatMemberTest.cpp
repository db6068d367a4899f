// Chat room members: additions before and after the user interface fetched
// the list, state changes per terminal, going offline in temporary and
// persistent rooms, removals, server rosters, the batch and its clamps.
#include "ChatTestSupport.h"

#include "VerAdeChatMsg.h"
#include "ZqvMtChat.h"
#include "chat/Chat.h"

namespace
{
// The ids do not make a room temporary or persistent; the third argument of RoomInfo in
// StartWithRooms does.
const char kRoom[] = "t@conference.im.test";
const char kPersist[] = "p@conference.im.test";
}

class ChatMemberTest : public ChatWorld
{
protected:
    // Brings up a session with one temporary and one persistent room and returns the handle that
    // injected events must carry. The entry notifications are cleared, so the counts in a test
    // start at zero. The member list of the persistent room has not been fetched at this point,
    // and the first test relies on that.
    uint32_t StartWithRooms()
    {
        uint32_t h = StartLoggedIn();
        Inject(EV_ZQVMT_IM_ROOM_CREATE_NTF, Words({h}), Bytes(RoomInfo(kRoom, "T")));
        Inject(EV_ZQVMT_IM_PERSIST_ROOM_ENTER_NTF, Words({h}), Bytes(RoomInfo(kPersist, "P", 1)));
        Settle();
        ClearSeen();
        return h;
    }
    // Reads the module's own lists and not GetChatRoomMemberInfo, because that call counts as the
    // user interface fetching the list and would change what is announced later. The result points
    // into those lists, so ask again after each event instead of keeping it. A null result means
    // an unknown room as well as an absent member.
    const TChatRoomMember* Member(const char* pszRoom, const std::string& jid)
    {
        for (TChatRoomMemberList& l : *Chat()->GetRoomMemberLists())
            if (std::string(l.achRoomId) == pszRoom)
            {
                for (TChatRoomMember& m : l.vctMember)
                    if (jid == m.achJid)
                        return &m;
                return nullptr;
            }
        return nullptr;
    }
    // Lays out a batch body: one word with the count, then the entries back to back. The count is
    // a separate argument so that a test can claim more entries than it sends.
    static std::vector<unsigned char> Batch(const std::vector<TMultiChatMemberBatchEntry>& entries, uint32_t dwCount)
    {
        std::vector<unsigned char> b = Words({dwCount});
        for (const TMultiChatMemberBatchEntry& e : entries)
        {
            std::vector<unsigned char> one = Bytes(e);
            b.insert(b.end(), one.begin(), one.end());
        }
        return b;
    }
};

TEST_F(ChatMemberTest, AdditionsAreAnnouncedOnceTheListWasFetched)
{
    uint32_t h = StartWithRooms();
    // The persistent room was entered before the run ended: not fetched yet.
    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(kPersist, Jid("bob"), 1, 3)));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF));
    // This fetch has a side effect the test is about: bob was stored silently before it, while
    // carol, added after it, is announced.
    std::vector<TChatRoomMember> members = Chat()->GetChatRoomMemberInfo(kPersist);
    ASSERT_EQ(1u, members.size());
    EXPECT_STREQ("bob@im.test", members[0].achJid);

    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(kPersist, Jid("carol"), 1, 3)));
    // A second terminal of a known member is a state change.
    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(kPersist, Jid("bob"), 5, 4)));
    Settle();
    ASSERT_EQ(1, CountSeen(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF));
    std::vector<TChatSeen> state = SeenOf(MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF);
    ASSERT_EQ(1u, state.size());
    const TChatRoomMember& bob = state[0].As<TChatRoomMember>();
    // The highest state over the terminals: 3 on terminal 1 and 4 on terminal 5 give 4. The new
    // terminal takes the next slot and leaves the first in place.
    EXPECT_EQ(4, bob.nMaxState);
    EXPECT_EQ(1, bob.atTerminal[0].nTerminalType);
    EXPECT_EQ(5, bob.atTerminal[1].nTerminalType);
    EXPECT_EQ(4, bob.atTerminal[1].nState);
    EXPECT_TRUE(Chat()->GetChatRoomMemberInfo("none@conference.im.test").empty());
}

TEST_F(ChatMemberTest, OfflineRemovesFromTemporaryRoomsAndKeepsInPersistentOnes)
{
    uint32_t h = StartWithRooms();
    // Bob is on terminals 1 and 5 in both rooms, so the same offline event can be compared between
    // them.
    for (const char* room : {kRoom, kPersist})
    {
        Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(room, Jid("bob"), 1, 3)));
        Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(room, Jid("bob"), 5, 3)));
    }
    Settle();
    ClearSeen();
    // One terminal of two: the slot is cleared, the member stays.
    Inject(EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("bob"), 1, 1, 3)));
    Settle();
    ASSERT_NE(nullptr, Member(kRoom, Jid("bob")));
    // The slot is emptied where it stands. The event still gives 3 as the overall state, its fifth
    // argument, and that keeps bob in the room.
    EXPECT_EQ(0, Member(kRoom, Jid("bob"))->atTerminal[0].nTerminalType);
    EXPECT_EQ(0, CountSeen(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF));
    // Now the overall state is 1, offline, and a temporary room drops the member with a single
    // removal notification.
    Inject(EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("bob"), 5, 1, 1)));
    Settle();
    EXPECT_EQ(nullptr, Member(kRoom, Jid("bob")));
    ASSERT_EQ(1, CountSeen(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF));

    // Only terminal 1 is reported here and terminal 5 was never taken back, yet the overall state
    // of 1 in the event decides: bob stays listed as offline.
    Inject(EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF, Words({h}), Bytes(MemberEvent(kPersist, Jid("bob"), 1, 1, 1)));
    Settle();
    ASSERT_NE(nullptr, Member(kPersist, Jid("bob")));
    EXPECT_EQ(1, Member(kPersist, Jid("bob"))->nMaxState);
    // This covers everything since ClearSeen, so one entry also means that the two offline events
    // in the temporary room raised no state change.
    std::vector<TChatSeen> state = SeenOf(MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF);
    ASSERT_EQ(1u, state.size());
    EXPECT_EQ(1, state[0].As<TChatRoomMember>().nMaxState);

    // This user went offline in the room: it has left.
    Inject(EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF, Words({h}),
           Bytes(MemberEvent(kPersist, Jid("alice"), 1, 1, 1, 1)));
    Settle();
    // Alice was never added to the member list in this test, so her leaving does not depend on
    // being listed. The room itself goes with her.
    std::vector<TChatSeen> quit = SeenOf(MTC_UI_QUIT_MULTI_CHAT_NTF);
    ASSERT_EQ(1u, quit.size());
    EXPECT_EQ(kPersist, quit[0].text);
    EXPECT_EQ(0, Chat()->GetChatRoomInfoById(kPersist, nullptr));
}

TEST_F(ChatMemberTest, RemovalOfAMemberAndOfThisUser)
{
    uint32_t h = StartWithRooms();
    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("bob"))));
    Inject(EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("bob"))));
    // Nobody by this jid is in the room, so this event must stay silent; the count below remains
    // at one for bob.
    Inject(EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("nobody"))));
    Settle();
    EXPECT_EQ(nullptr, Member(kRoom, Jid("bob")));
    EXPECT_EQ(1, CountSeen(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF));
    // Alice is not in the list either, but the last argument marks the event as being about this
    // user. It is therefore announced, and the room is dropped together with its members.
    Inject(EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("alice"), 1, 3, 3, 1)));
    Settle();
    std::vector<TChatSeen> del = SeenOf(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF);
    ASSERT_EQ(2u, del.size());
    EXPECT_EQ(1, del[1].As<TMultiChatMemberEvent>().bSelf);
    EXPECT_EQ(0, Chat()->GetChatRoomInfoById(kRoom, nullptr));
    EXPECT_TRUE(Chat()->GetChatRoomMemberInfo(kRoom).empty());
}

TEST_F(ChatMemberTest, ServerRostersListOfflineMembersWithinTheirCount)
{
    uint32_t h = StartWithRooms();
    TRosterItemsNtf ntf = {};
    ntf.nSessionId = 3;
    ntf.dwCount = 500;   // more than the record holds
    strcpy(ntf.achRoomId, kRoom);
    for (int i = 0; i < ZQVMT_CHAT_ROSTER_MAX; ++i)
        snprintf(ntf.atItem[i].achJid, sizeof(ntf.atItem[i].achJid), "m%02d@im.test", i);
    // The whole field is filled, leaving no zero byte to stop at. The copy kept by the module must
    // come out as 64 characters and a terminator.
    memset(ntf.atItem[19].achJid, 'q', sizeof(ntf.atItem[19].achJid));   // unterminated
    Inject(EV_ZQVMT_IM_ROOM_ROSTER_ADD_NTF, Words({h}), Bytes(ntf));
    Settle();
    // The count of 500 is cut to the 20 items of the record. The additions are announced although
    // this test has not fetched the list, unlike those in the persistent room of the first test.
    EXPECT_EQ(20, CountSeen(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF));
    std::vector<TChatRoomMember> members = Chat()->GetChatRoomMemberInfo(kRoom);
    ASSERT_EQ(20u, members.size());
    EXPECT_EQ(1, members[0].nMaxState);
    EXPECT_EQ(64u, strlen(members[19].achJid));

    // A roster for a room not known yet: one list, nothing announced.
    strcpy(ntf.achRoomId, "later@conference.im.test");
    // The record still holds 20 filled items, so the two members found below show that the count
    // limits the reading as well.
    ntf.dwCount = 2;
    ClearSeen();
    Inject(EV_ZQVMT_IM_ROOM_ROSTER_ADD_NTF, Words({h}), Bytes(ntf));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF));
    std::vector<TChatRoomMember> later = Chat()->GetChatRoomMemberInfo("later@conference.im.test");
    ASSERT_EQ(2u, later.size());
    // Members kept for a room that is not known yet have state 0, where those of a known room got
    // 1, offline.
    EXPECT_EQ(0, later[0].nMaxState);

    // The roster removal takes the listed members out.
    strcpy(ntf.achRoomId, kRoom);
    ntf.dwCount = 3;
    Inject(EV_ZQVMT_IM_ROOM_ROSTER_DEL_NTF, Words({h}), Bytes(ntf));
    Settle();
    // The count of 3 takes out m00, m01 and m02, each with its own notification: 20 - 3 = 17.
    EXPECT_EQ(17u, Chat()->GetChatRoomMemberInfo(kRoom).size());
    EXPECT_EQ(3, CountSeen(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF));
}

TEST_F(ChatMemberTest, BatchEntriesRunByKindWithTheirOwnHandles)
{
    uint32_t h = StartWithRooms();
    // The result is dropped; the call stands for the user interface having fetched the list.
    Chat()->GetChatRoomMemberInfo(kRoom);
    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("bob"))));
    Settle();
    ClearSeen();
    // The state goes into the event twice, for the terminal and as the overall state. That is why
    // state 1 in the last entry takes bob out of this temporary room.
    auto entry = [&](int nKind, uint32_t dwHandle, const std::string& jid, int nState = 3) {
        TMultiChatMemberBatchEntry e = {};
        e.nKind = nKind;
        e.dwHandle = dwHandle;
        e.tEvent = MemberEvent(kRoom, jid, 1, nState, nState);
        return e;
    };
    struct TCase
    {
        TMultiChatMemberBatchEntry tEntry;
        UINT uNotify;   // 0: nothing
    };
    // The entries build on each other: bob is in the room beforehand, carol and dave are added
    // before they are removed. Kind 6 gives a tip for a member only, so the stranger yields
    // nothing. Kind 9 is skipped, and so is frank, whose entry carries the handle h + 1.
    const TCase cases[] = {
        {entry(0, h, Jid("carol")), MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF},
        {entry(1, h, Jid("bob"), 4), MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF},
        {entry(6, h, Jid("bob")), MTC_UI_MULTI_CHAT_ADD_MEMBER_TIP_NTF},
        {entry(6, h, Jid("stranger")), 0},
        {entry(4, h, Jid("dave")), MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF},
        {entry(9, h, Jid("erin")), 0},
        {entry(0, h + 1, Jid("frank")), 0},
        {entry(3, h, Jid("carol")), MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF},
        {entry(5, h, Jid("dave")), MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF},
        {entry(2, h, Jid("bob"), 1), MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF},
    };
    std::vector<TMultiChatMemberBatchEntry> entries;
    for (const TCase& c : cases)
        entries.push_back(c.tEntry);
    // The count claims more entries than the body carries.
    Inject(EV_ZQVMT_IM_ROOM_MEMBER_BATCH_NTF, Batch(entries, 4000));
    Settle();
    // Compares the full sequence, order included: ten entries less the three silent ones leave
    // seven notifications. Any entry read beyond the end of the body would have to stay silent to
    // pass.
    std::vector<UINT> expected, got;
    for (const TCase& c : cases)
        if (c.uNotify)
            expected.push_back(c.uNotify);
    for (const TChatSeen& m : ChatSession::Seen())
        got.push_back(m.uId);
    EXPECT_EQ(expected, got);
    // Empty also proves that erin and frank were not stored quietly.
    EXPECT_TRUE(Chat()->GetChatRoomMemberInfo(kRoom).empty());
}

TEST_F(ChatMemberTest, StateChangesForUnknownRoomsOrMembersChangeNothing)
{
    uint32_t h = StartWithRooms();
    Inject(EV_ZQVMT_IM_ROOM_MEMBER_STATE_NTF, Words({h}), Bytes(MemberEvent("x@conference.im.test", Jid("bob"))));
    Inject(EV_ZQVMT_IM_ROOM_MEMBER_STATE_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("bob"))));
    // A join for somebody who is not listed does not add a member.
    Inject(EV_ZQVMT_IM_ROOM_MEMBER_JOIN_NTF, Words({h}), Bytes(MemberEvent(kRoom, Jid("bob"))));
    // A body shorter than a member event.
    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), std::vector<unsigned char>(100, 1));
    Settle();
    EXPECT_TRUE(ChatSession::Seen().empty());
    EXPECT_TRUE(Chat()->GetChatRoomMemberInfo(kRoom).empty());
}

TEST_F(ChatMemberTest, EnteringAPersistentRoomListsItsOccupantsAndItsOfflineRoster)
{
    // The room's roster is every account that keeps it saved.
    const std::string team = "team@conference.im.test";
    // The three accounts get the same saved list, but only alice logs in; bob and carol can reach
    // the room only through its roster.
    const std::string saved = "[{\"id\": \"" + team + "\", \"name\": \"Team\"}]";
    uint32_t h = StartLoggedIn("\"persistent\": {\"alice\": " + saved + ", \"bob\": " + saved +
                               ", \"carol\": " + saved + "}");
    ASSERT_NE(0u, h);
    // Asking for the held rooms is what makes the client enter the saved room, so the member
    // events arrive during the Settle that follows.
    Chat()->GetHoldPersistentRoomReq();
    Settle();
    ASSERT_EQ(1, CountSeen(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF));

    // The occupants come as a batch (alice online), the rest as roster items.
    std::vector<TChatRoomMember> members = Chat()->GetChatRoomMemberInfo(team.c_str());
    ASSERT_EQ(3u, members.size());
    EXPECT_STREQ("alice@im.test", members[0].achJid);
    EXPECT_EQ(1, members[0].bSelf);
    EXPECT_EQ(3, members[0].nMaxState);
    EXPECT_EQ(1, members[0].atTerminal[0].nTerminalType);
    EXPECT_STREQ("bob@im.test", members[1].achJid);
    EXPECT_EQ(1, members[1].nMaxState);
    // A roster item brings no terminal: type 0 marks an empty slot, and the overall state 1 says
    // offline.
    EXPECT_EQ(0, members[1].atTerminal[0].nTerminalType);
    EXPECT_STREQ("carol@im.test", members[2].achJid);
    EXPECT_EQ(1, members[2].nMaxState);

    // Removing an absent member takes it off the server's roster: 5121.
    ClearSeen();
    TChatGroupMemberReq req = MemberReq(team, "carol@im.test");
    Chat()->DelMultiChatMember(&req);
    Settle();
    std::vector<TChatSeen> removed = SeenOf(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF);
    ASSERT_EQ(1u, removed.size());
    EXPECT_STREQ("carol@im.test", removed[0].As<TMultiChatMemberEvent>().achJid);
    EXPECT_STREQ(team.c_str(), removed[0].As<TMultiChatMemberEvent>().achRoomId);
    // The vector is a copy from before the removal and has to be fetched again.
    members = Chat()->GetChatRoomMemberInfo(team.c_str());
    ASSERT_EQ(2u, members.size());
    EXPECT_STREQ("bob@im.test", members[1].achJid);

    // She is gone from the roster: a second removal finds nobody.
    Chat()->DelMultiChatMember(&req);
    Settle();
    // Nothing was cleared in between, so the one notification counted here is still that of the
    // first removal.
    EXPECT_EQ(1, CountSeen(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF));
}
