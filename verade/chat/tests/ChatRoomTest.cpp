// Chat rooms on the simulated platform: creation held until the room service
// is up, the persistent-room run, room messages, rename, leave, end and
// screening.
#include "ChatTestSupport.h"

#include "VerAdeChatMsg.h"
#include "ZqvMtChat.h"
#include "ZqvSim.h"
#include "ZqvSimChat.h"
#include "chat/Chat.h"
#include "chat/IChatHost.h"

namespace
{
const char kPersistRooms[] =
    "\"persistent\": {\"alice\": ["
    "{\"id\": \"p1@conference.im.test\", \"name\": \"One\"},"
    "{\"id\": \"p2@conference.im.test\", \"name\": \"Two\", \"enter\": \"fail\"},"
    "{\"id\": \"p3@conference.im.test\", \"name\": \"Three\"}]}";
const char kSilentRooms[] =
    "\"persistent\": {\"alice\": [{\"id\": \"s1@conference.im.test\", \"name\": \"S\", \"enter\": \"silent\"}]}";

// The running middleware's host with a conference of its own.
class CConfHost : public IChatHost
{
public:
    explicit CConfHost(IChatHost* pInner) : m_pInner(pInner) {}
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        return m_pInner->SendUiMsg(wId, wParam, lParam);
    }
    void SetTimer(unsigned uId, unsigned uPeriodMs) override { m_pInner->SetTimer(uId, uPeriodMs); }
    void KillTimer(unsigned uId) override { m_pInner->KillTimer(uId); }
    CUIString GetUserFolder() override { return m_pInner->GetUserFolder(); }
    bool GetSelfAccount(TAccountInfo& tOut) override { return m_pInner->GetSelfAccount(tOut); }
    bool IsInMConf() override { return !m_strConf.empty(); }
    std::string GetConfE164() override { return m_strConf; }

    std::string m_strConf;

private:
    IChatHost* m_pInner;
};
}

class ChatRoomTest : public ChatWorld
{
protected:
    // A room made on the server, with its id.
    std::string CreateRoom(const std::string& name)
    {
        TChatGroupInfo req = RoomInfo("", name);
        req.nReqNo = 7;
        Chat()->CreateMultiChat(&req);
        Settle();
        std::vector<TChatSeen> acks = SeenOf(MTC_UI_MULTI_CHAT_CREATE_ACK);
        return acks.empty() ? std::string() : std::string(acks.back().As<TChatGroupInfo>().achRoomId);
    }
};

TEST_F(ChatRoomTest, CreationWaitsForTheRoomServiceAndConferenceRoomsForTheirConference)
{
    uint32_t h = StartLoggedIn();
    // The service came up at login; a later loss of it holds requests again.
    Inject(EV_ZQVMT_IM_LINK_LOST_IND, {});
    Settle();
    Module()->SetXmppHandle(h);
    CConfHost host(Module()->GetHost());
    Module()->SetHost(&host);
    host.m_strConf = "77001";

    TChatGroupInfo normal = RoomInfo("", "Plain");
    TChatGroupInfo confSame = RoomInfo("", "Conf", 0, 2);
    strcpy(confSame.achConfE164, "77001");
    TChatGroupInfo confOther = RoomInfo("", "Old", 0, 2);
    strcpy(confOther.achConfE164, "66002");
    EXPECT_EQ(0, Chat()->CreateMultiChat(&normal));
    EXPECT_EQ(0, Chat()->CreateMultiChat(&confSame));
    EXPECT_EQ(0, Chat()->CreateMultiChat(&confOther));
    EXPECT_EQ(0, CountCalls("ZqvMt_IMMulitChatCreateReq"));

    Inject(EV_ZQVMT_IM_ROOM_SERVICE_NTF, Words({0, h}));
    Settle();
    std::vector<std::string> calls = Calls("ZqvMt_IMMulitChatCreateReq");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("ZqvMt_IMMulitChatCreateReq Plain 1 0", calls[0]);
    EXPECT_EQ("ZqvMt_IMMulitChatCreateReq Conf 2 0", calls[1]);
    EXPECT_EQ(2, CountSeen(MTC_UI_MULTI_CHAT_CREATE_ACK));
    EXPECT_EQ(2u, Chat()->GetChatRoomInfo()->size());
    Module()->SetHost(nullptr);

    // A second service notice sends nothing again.
    Inject(EV_ZQVMT_IM_ROOM_SERVICE_NTF, Words({0, h}));
    Settle();
    EXPECT_EQ(2, CountCalls("ZqvMt_IMMulitChatCreateReq"));
}

TEST_F(ChatRoomTest, MembersReportedBeforeTheCreationAnswerFollowIt)
{
    uint32_t h = StartLoggedIn();
    const std::string id = "c9@conference.im.test";
    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(id, Jid("bob"))));
    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent(id, Jid("carol"))));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF));
    Inject(EV_ZQVMT_IM_ROOM_CREATE_RSP, Words({0, h}), Bytes(RoomInfo(id, "Nine")));
    Inject(EV_ZQVMT_IM_ROOM_CREATE_RSP, Words({0, h}), Bytes(RoomInfo(id, "Nine")));
    Settle();

    ASSERT_EQ(2, CountSeen(MTC_UI_MULTI_CHAT_CREATE_ACK));
    std::vector<TChatSeen> added = SeenOf(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF);
    ASSERT_EQ(2u, added.size());
    EXPECT_STREQ("bob@im.test", added[0].As<TChatRoomMember>().achJid);
    EXPECT_STREQ("carol@im.test", added[1].As<TChatRoomMember>().achJid);
    // 12218 follows its 12207.
    size_t ackAt = 0, addAt = 0;
    for (size_t i = 0; i < ChatSession::Seen().size(); ++i)
    {
        if (!ackAt && ChatSession::Seen()[i].uId == MTC_UI_MULTI_CHAT_CREATE_ACK)
            ackAt = i + 1;
        if (!addAt && ChatSession::Seen()[i].uId == MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF)
            addAt = i + 1;
    }
    EXPECT_LT(ackAt, addAt);
    EXPECT_EQ(1u, Chat()->GetChatRoomInfo()->size());

    // A failed creation: NACK with the request and the error.
    ZqvSimChat_FailNext("ZqvMt_IMMulitChatCreateReq", 42);
    TChatGroupInfo req = RoomInfo("", "Bad");
    req.nReqNo = 9;
    Chat()->CreateMultiChat(&req);
    Settle();
    std::vector<TChatSeen> nack = SeenOf(MTC_UI_MULTI_CHAT_CREATE_NACK);
    ASSERT_EQ(1u, nack.size());
    EXPECT_EQ(42, nack[0].lParam);
    EXPECT_EQ(9, nack[0].As<TChatGroupInfo>().nReqNo);
}

TEST_F(ChatRoomTest, PersistentRoomsAreEnteredOneAtATime)
{
    StartLoggedIn(kPersistRooms);
    Chat()->GetHoldPersistentRoomReq();
    Settle();

    std::vector<std::string> calls = Calls("ZqvMt_IMQueryEnterSavedPersistentChatroomsReq");
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("ZqvMt_IMQueryEnterSavedPersistentChatroomsReq 1 p1@conference.im.test", calls[0]);
    EXPECT_EQ("ZqvMt_IMQueryEnterSavedPersistentChatroomsReq 1 p2@conference.im.test", calls[1]);
    EXPECT_EQ("ZqvMt_IMQueryEnterSavedPersistentChatroomsReq 1 p3@conference.im.test", calls[2]);
    EXPECT_EQ(1, CountSeen(MTC_UI_PERSIST_CHAT_ROOM_FIN_NTF));
    std::vector<TChatSeen> entered = SeenOf(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF);
    ASSERT_EQ(2u, entered.size());
    EXPECT_STREQ("p1@conference.im.test", entered[0].As<TChatGroupInfo>().achRoomId);
    EXPECT_STREQ("p3@conference.im.test", entered[1].As<TChatGroupInfo>().achRoomId);
    EXPECT_EQ(1, CountSeen(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN));
    EXPECT_TRUE(Chat()->GetSavedPersistRoomList()->empty());
    EXPECT_EQ(2u, Chat()->GetChatRoomInfo()->size());

    // The timer firing later only logs.
    Tick(CHAT_TIMER_ENTER_ROOM);
    EXPECT_EQ(1, CountSeen(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN));
}

TEST_F(ChatRoomTest, TheTimerEndsARunWithoutAnswers)
{
    StartLoggedIn(kSilentRooms);
    Chat()->GetHoldPersistentRoomReq();
    Settle();
    EXPECT_EQ(1, CountCalls("ZqvMt_IMQueryEnterSavedPersistentChatroomsReq"));
    EXPECT_EQ(1, CountSeen(MTC_UI_PERSIST_CHAT_ROOM_FIN_NTF));
    EXPECT_EQ(0, CountSeen(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN));
    Tick(CHAT_TIMER_ENTER_ROOM);
    EXPECT_EQ(1, CountSeen(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN));
    Tick(CHAT_TIMER_ENTER_ROOM);
    EXPECT_EQ(1, CountSeen(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN));
}

TEST_F(ChatRoomTest, RoomMessagesRenameLeaveAndEndGoThroughTheServer)
{
    StartLoggedIn();
    Chat()->SetChatGroupLoadFin();
    Chat()->SetSwitchtoMainUISuccess();
    ClearSeen();
    std::string id = CreateRoom("Team");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(1u, ZqvSimChat_CountMembers(id.c_str()));

    std::vector<unsigned char> msg = ChatSession::ChatMessage("room hello");
    Chat()->SendMultiChatMsg(id.c_str(), Jid("alice").c_str(), msg.data(), 2520);
    Settle();
    EXPECT_EQ(1, CountSeen(MTC_UI_SEND_MULTI_SMS_INSTANT_ACK));
    EXPECT_EQ(1, CountSeen(MTC_UI_SEND_MULTI_SMS_ACK));
    std::vector<TChatSeen> got = SeenOf(MTC_UI_SEND_MULTI_SMS_NTF);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("room hello", ChatSession::MessageText(got[0].As<TImMultiChatMessage>().abyContent));
    EXPECT_EQ(id, got[0].As<TImMultiChatMessage>().achRoomId);

    ClearSeen();
    TChatGroupMemberReq add = MemberReq(id, "bob@im.test");
    Chat()->AddMultiChatMember(&add);
    Settle();
    std::vector<TChatSeen> added = SeenOf(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF);
    ASSERT_EQ(1u, added.size());
    EXPECT_STREQ("bob@im.test", added[0].As<TChatRoomMember>().achJid);

    TRoomConfigNtf rename = {};
    strcpy(rename.achName, "Renamed");
    strcpy(rename.achRoomId, id.c_str());
    Chat()->ReNameChatGroup(&rename);
    Settle();
    ASSERT_EQ(1, CountSeen(MTC_UI_SET_CHATROOM_NTF));
    TChatGroupInfo room = {};
    ASSERT_EQ(1, Chat()->GetChatRoomInfoById(id.c_str(), &room));
    EXPECT_STREQ("Renamed", room.achName);

    TScreenChatroomReq screen = {};
    screen.bScreen = 1;
    strcpy(screen.achRoomId, id.c_str());
    Chat()->ScreenChatroomCmd(&screen);
    Chat()->GetScreenedChatroomsCmd();
    Settle();
    EXPECT_EQ(1, CountSeen(MTC_UI_IM_SCREEN_CHATROM_ACK));
    ASSERT_EQ(1, CountSeen(MTC_UI_IM_GET_SCREENED_CHATROMS_ACK));
    EXPECT_EQ(1, Chat()->GetScreenedChatrooms()->byCount);
    EXPECT_EQ(id, Chat()->GetScreenedChatrooms()->aachRoomId[0]);

    // A failed screened-rooms answer keeps the last one.
    ZqvSimChat_FailNext("ZqvMt_IMGetScreenedChatromsReq", 3);
    Chat()->GetScreenedChatroomsCmd();
    Settle();
    EXPECT_EQ(1, CountSeen(MTC_UI_IM_GET_SCREENED_CHATROMS_ACK));
    EXPECT_EQ(1, Chat()->GetScreenedChatrooms()->byCount);

    Chat()->QuitMultiChat(0, id.c_str());
    Settle();
    std::vector<TChatSeen> quit = SeenOf(MTC_UI_QUIT_MULTI_CHAT_NTF);
    ASSERT_EQ(1u, quit.size());
    EXPECT_EQ(id, quit[0].text);
    EXPECT_EQ(0, Chat()->GetChatRoomInfoById(id.c_str(), nullptr));

    std::string second = CreateRoom("Other");
    Chat()->DestroyMultiChat(0, second.c_str());
    Settle();
    std::vector<TChatSeen> ended = SeenOf(MTC_UI_DESTROY_MULTI_CHAT_NTF);
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(second, ended[0].text);
    EXPECT_TRUE(Chat()->GetChatRoomInfo()->empty());
    // The room left still has bob; the ended one is gone.
    EXPECT_EQ(1u, ZqvSimChat_CountRooms());
    EXPECT_EQ(1u, ZqvSimChat_CountMembers(id.c_str()));
}

TEST_F(ChatRoomTest, ErrorAnswersBecomeTheirNacks)
{
    uint32_t h = StartLoggedIn();
    struct TCase
    {
        uint32_t dwEvent;
        UINT uNack;
        bool bErrorInW;
    };
    const TCase cases[] = {
        {EV_ZQVMT_IM_ROOM_ADD_MEMBER_RSP, MTC_UI_MULTI_CHAT_ADD_MEMBER_NACK, true},
        {EV_ZQVMT_IM_ROOM_DEL_MEMBER_RSP, MTC_UI_MULTI_CHAT_DEL_MEMBER_NACK, true},
        {EV_ZQVMT_IM_ROOM_DESTROY_RSP, MTC_UI_DESTROY_MULTI_CHAT_NACK, true},
        {EV_ZQVMT_IM_ROOM_SET_RSP, MTC_UI_SET_CHATROOM_NACK, true},
        {EV_ZQVMT_IM_ROOM_QUIT_RSP, MTC_UI_QUIT_MULTI_CHAT_NACK, false},
        {EV_ZQVMT_IM_SCREEN_ROOM_RSP, MTC_UI_IM_SCREEN_CHATROM_NACK, false},
        {EV_ZQVMT_IM_ROOM_SMS_RSP, MTC_UI_SEND_MULTI_SMS_NACK, false},
    };
    for (const TCase& c : cases)
    {
        ClearSeen();
        Inject(c.dwEvent, Words({0, h}), {1, 2, 3, 4});
        Settle();
        EXPECT_TRUE(ChatSession::SeenOf(c.uNack).empty()) << c.dwEvent;
        Inject(c.dwEvent, Words({61, h}), {1, 2, 3, 4});
        Settle();
        std::vector<TChatSeen> nack = SeenOf(c.uNack);
        ASSERT_EQ(1u, nack.size()) << c.dwEvent;
        EXPECT_EQ(61, c.bErrorInW ? static_cast<int>(nack[0].wParam) : static_cast<int>(nack[0].lParam)) << c.dwEvent;
    }
}

TEST_F(ChatRoomTest, ARenameOfAnUnknownRoomAndADeclineAreHandledAsTheyCome)
{
    uint32_t h = StartLoggedIn();
    TRoomConfigNtf ntf = {};
    strcpy(ntf.achName, "X");
    strcpy(ntf.achRoomId, "nowhere@conference.im.test");
    Inject(EV_ZQVMT_IM_ROOM_CONFIG_NTF, Words({h}), Bytes(ntf));
    Inject(EV_ZQVMT_IM_ROOM_DECLINE_NTF, Words({h}), Bytes(MemberEvent("r@conference.im.test", Jid("bob"))));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_SET_CHATROOM_NTF));
    EXPECT_EQ(1, CountSeen(MTC_UI_DECLINE_NTF));
}

TEST_F(ChatRoomTest, ADroppedClientKeepsOnlyConferenceRooms)
{
    uint32_t h = StartLoggedIn();
    Chat()->SetChatGroupLoadFin();
    Inject(EV_ZQVMT_IM_ROOM_CREATE_NTF, Words({h}), Bytes(RoomInfo("n@conference.im.test", "N")));
    Inject(EV_ZQVMT_IM_ROOM_CREATE_NTF, Words({h}), Bytes(RoomInfo("c@conference.im.test", "C", 0, 2)));
    Settle();
    ASSERT_EQ(2u, Chat()->GetRoomMemberLists()->size());
    // The drop itself also ends the login, which resets the whole module.
    Module()->ClearAllNormalMultiChatInfo();
    ASSERT_EQ(1u, Chat()->GetChatRoomInfo()->size());
    EXPECT_STREQ("c@conference.im.test", Chat()->GetChatRoomInfo()->at(0).achRoomId);
    ASSERT_EQ(1u, Chat()->GetRoomMemberLists()->size());
    EXPECT_STREQ("c@conference.im.test", Chat()->GetRoomMemberLists()->at(0).achRoomId);
    EXPECT_EQ(0, Chat()->IsChatGroupLoadFin());
    Inject(EV_ZQVMT_IM_USER_DROPPED_NTF, {});
    Settle();
    EXPECT_EQ(0u, Module()->GetXmppHandle());
}

TEST_F(ChatRoomTest, CountsBeyondTheirBodiesAreClamped)
{
    uint32_t h = StartLoggedIn();
    std::vector<unsigned char> saved = Words({1000});
    TSavedChatRoom r = {};
    strcpy(r.achRoomId, "k@conference.im.test");
    std::vector<unsigned char> one = Bytes(r);
    saved.insert(saved.end(), one.begin(), one.end());
    Inject(EV_ZQVMT_IM_PERSIST_ROOMS_NTF, Words({h}), saved);
    TScreenedChatrooms screened = {};
    memset(screened.aachRoomId, 'z', sizeof(screened.aachRoomId));
    screened.byCount = 200;
    Inject(EV_ZQVMT_IM_SCREENED_ROOMS_RSP, Words({0, h}), Bytes(screened));
    Settle();
    ASSERT_EQ(1u, Chat()->GetSavedPersistRoomList()->size());
    EXPECT_STREQ("k@conference.im.test", Chat()->GetSavedPersistRoomList()->at(0).achRoomId);
    EXPECT_EQ(32, Chat()->GetScreenedChatrooms()->byCount);
    EXPECT_EQ(128u, strlen(Chat()->GetScreenedChatrooms()->aachRoomId[31]));
}
