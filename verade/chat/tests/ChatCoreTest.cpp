// The chat module's core on the simulated platform: the session rule of the
// requests and events, one-to-one messages with their acknowledgements and
// their release by the load flags, typing, shakes, server time, the IM login
// and the lost link.
#include "ChatTestSupport.h"

#include <functional>

#include "VerAdeChatMsg.h"
#include "ZqvMtChat.h"
#include "ZqvMtIm.h"
#include "ZqvSim.h"
#include "ZqvSimChat.h"
#include "ZqvSimIm.h"
#include "chat/Chat.h"
#include "loginmgr/LoginMsg.h"

namespace
{
const char kChineseText[] = "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C";   // 你好，世界

size_t CountOf(const std::wstring& text, const std::wstring& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}

class ChatCoreTest : public ChatWorld
{
};

TEST_F(ChatCoreTest, EveryRequestWithoutASessionCallsNothingAndLogsOnce)
{
    StartLoggedIn();
    Chat()->Reset();
    ForgetLog();
    std::vector<unsigned char> msg = ChatSession::ChatMessage("hi");
    TImCharState state = {};
    TChatGroupInfo room = RoomInfo("", "Room");
    TChatGroupMemberReq members = {};
    TRoomConfigNtf rename = {};
    TScreenChatroomReq screen = {};
    TFileTransInfo file = {};
    TImFileSavePathReq save = {};
    TImGroupFileReq groupFile = {};
    struct TCase
    {
        const wchar_t* pszName;
        std::function<int()> fn;
        bool bFullStop;
    };
    IMtcChat* p = Chat();
    const TCase cases[] = {
        {L"SendP2PMsg", [&] { return p->SendP2PMsg("bob@im.test", msg.data(), 2520); }, true},
        {L"SendCharStateNotify", [&] { return p->SendCharStateNotify(&state); }, true},
        {L"SendShakeWindowCmd", [&] { return p->SendShakeWindowCmd(&state); }, true},
        {L"GetServerTimeCmd", [&] { return p->GetServerTimeCmd(); }, true},
        {L"CreateMultiChat", [&] { return p->CreateMultiChat(&room); }, true},
        {L"EnterPersistChatRoom", [&] { return p->EnterPersistChatRoom(); }, true},
        {L"GetHoldPersistentRoomReq", [&] { p->GetHoldPersistentRoomReq(); return 0; }, true},
        {L"SendMultiChatMsg", [&] { return p->SendMultiChatMsg("r", "alice@im.test", msg.data(), 2520); }, true},
        {L"AddMultiChatMember", [&] { return p->AddMultiChatMember(&members); }, true},
        {L"DelMultiChatMember", [&] { return p->DelMultiChatMember(&members); }, true},
        {L"ReNameChatGroup", [&] { return p->ReNameChatGroup(&rename); }, true},
        {L"QuitMultiChat", [&] { return p->QuitMultiChat(0, "r"); }, true},
        {L"DestroyMultiChat", [&] { return p->DestroyMultiChat(0, "r"); }, true},
        {L"ScreenChatroomCmd", [&] { return p->ScreenChatroomCmd(&screen); }, true},
        {L"GetScreenedChatroomsCmd", [&] { return p->GetScreenedChatroomsCmd(); }, true},
        {L"SendFileReq", [&] { return p->SendFileReq(&file); }, false},
        {L"AcceptFileReq", [&] { return p->AcceptFileReq(1, 1, 1, "C:\\x"); }, false},
        {L"CancelFileReq", [&] { return p->CancelFileReq(1); }, false},
        {L"SetFileSavePath", [&] { return p->SetFileSavePath(&save); }, false},
        {L"SendGroupChatFileReq", [&] { return p->SendGroupChatFileReq(&groupFile); }, false},
    };
    for (const TCase& c : cases)
    {
        ForgetCalls();
        ForgetLog();
        EXPECT_EQ(0, c.fn()) << c.pszName;
        EXPECT_EQ(0, CountCalls("ZqvMt_")) << c.pszName;
        std::wstring line = std::wstring(L"[error][CChat::") + c.pszName + L"] 非法的XMPP句柄" + (c.bFullStop ? L"." : L"");
        EXPECT_EQ(1u, CountOf(LogSince(), line)) << c.pszName;
    }
    // The time-zone change needs no session.
    ForgetCalls();
    Chat()->ModifyTimeZoneCmd();
    EXPECT_EQ(1, CountCalls("ZqvMt_IMModifyTimeZoneCmd"));
}

TEST_F(ChatCoreTest, EveryEventOfAnotherSessionIsDropped)
{
    uint32_t h = StartLoggedIn();
    Chat()->SetContactLoadFin(0);
    ClearSeen();
    ForgetLog();
    TImP2PMessage p2p = P2PMessage(Jid("bob"), Jid("alice"), "x");
    TImMultiChatMessage sms = RoomMessage("r@conference.im.test", Jid("bob"), "x");
    TChatGroupInfo room = RoomInfo("r@conference.im.test", "R");
    TMultiChatMemberEvent member = MemberEvent("r@conference.im.test", Jid("bob"));
    TFileTransInfo file = {};
    struct TCase
    {
        uint32_t dwEvent;
        uint32_t dwOffset;   // of the handle in the first body
        std::vector<unsigned char> body2;
        const wchar_t* pszName;
    };
    const TCase cases[] = {
        {EV_ZQVMT_IM_P2P_SEND_INSTANT_RSP, 0, Bytes(p2p), L"OnSendP2PMessageInstantRsp"},
        {EV_ZQVMT_IM_P2P_SEND_RSP, 4, Bytes(p2p), L"OnSendP2PMessageRsp"},
        {EV_ZQVMT_IM_P2P_MESSAGE_NTF, 4, Bytes(p2p), L"OnSendP2PMessageNtf"},
        {EV_ZQVMT_IM_P2P_OFFLINE_OVERFLOW, 4, {}, L"OnP2POfflineMsgOverflowNtf"},
        {EV_ZQVMT_IM_CHAR_STATE_NTF, 0, {}, L"OnChatStateNtf"},
        {EV_ZQVMT_IM_SPLASH_NTF, 0, {}, L"OnSendSplashNtf"},
        {EV_ZQVMT_IM_CONFIG_DATA_READY_NTF, 0, {}, L"OnConfigDataReadyNtf"},
        {EV_ZQVMT_IM_SERVER_TIME_RSP, 4, {}, L"OnGetServerTimeRsp"},
        {EV_ZQVMT_IM_ROOM_CREATE_RSP, 4, Bytes(room), L"OnMultiChatCreateRsp"},
        {EV_ZQVMT_IM_ROOM_CREATE_NTF, 0, Bytes(room), L"OnMultiChatCreateNtf"},
        {EV_ZQVMT_IM_PERSIST_ROOM_ENTER_NTF, 0, Bytes(room), L"OnMultiPersistRoomEnterNtf"},
        {EV_ZQVMT_IM_ROOM_SMS_INSTANT_RSP, 0, Bytes(sms), L"OnSendMultiSMSInstantRsp"},
        {EV_ZQVMT_IM_ROOM_SMS_RSP, 4, Bytes(sms), L"OnSendMultiSMSRsp"},
        {EV_ZQVMT_IM_ROOM_SMS_NTF, 4, Bytes(sms), L"OnSendMultiSMSNtf"},
        {EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, 0, Bytes(member), L"OnMultiChatAddMemberNtf"},
        {EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF, 0, Bytes(member), L"OnMultiChatDelMemberNtfInd"},
        {EV_ZQVMT_IM_ROOM_DECLINE_NTF, 0, Bytes(member), L"OnDeclineNtf"},
        {EV_ZQVMT_IM_ROOM_DESTROY_NTF, 4, {'r', 0}, L"OnMultiChatDestroyNtf"},
        {EV_ZQVMT_IM_SCREEN_ROOM_RSP, 4, {}, L"OnSetScreenChatromRsp"},
        {EV_ZQVMT_IM_FILE_OFFER_NTF, 4, Bytes(file), L"OnFileShareOfferNtf"},
        {EV_ZQVMT_IM_FILE_SAVE_PATH_RSP, 4, {}, L"OnSetFileSavePathRsp"},
    };
    auto dropsAll = [&](uint32_t dwHandle) {
        for (const TCase& c : cases)
        {
            std::vector<unsigned char> body1(12, 0);
            memcpy(body1.data() + c.dwOffset, &dwHandle, 4);
            ClearSeen();
            ForgetLog();
            Inject(c.dwEvent, body1, c.body2);
            Settle();
            EXPECT_TRUE(ChatSession::Seen().empty()) << c.dwEvent << " handle " << dwHandle;
            std::wstring line = std::wstring(L"[error][CChat::") + c.pszName + L"] 不是自己的数据，不处理.";
            EXPECT_EQ(1u, CountOf(LogSince(), line)) << c.dwEvent << " handle " << dwHandle;
        }
    };
    dropsAll(h + 1);
    EXPECT_TRUE(Chat()->GetChatRoomInfo()->empty());

    // Logged out, an event that names no session is nobody's either.
    Chat()->Reset();
    Chat()->SetContactLoadFin(0);
    dropsAll(0);
    EXPECT_TRUE(Chat()->GetChatRoomInfo()->empty());
}

TEST_F(ChatCoreTest, MessageToSelfIsAcknowledgedAndReceivedWithItsChineseText)
{
    StartLoggedIn();
    EXPECT_STREQ("alice@im.test", Module()->GetSelfJid());
    Chat()->SetContactLoadFin(0);
    std::vector<unsigned char> msg = ChatSession::ChatMessage(kChineseText, "Alice");
    EXPECT_EQ(0, Chat()->SendP2PMsg(Jid("alice").c_str(), msg.data(), static_cast<uint16_t>(msg.size())));
    Settle();

    ASSERT_EQ(1, CountSeen(MTC_UI_SEND_P2P_MESSAGE_INSTANT_ACK));
    ASSERT_EQ(1, CountSeen(MTC_UI_SEND_P2P_MESSAGE_ACK));
    std::vector<TChatSeen> got = SeenOf(MTC_UI_RECEIVE_P2P_MESSAGE);
    ASSERT_EQ(1u, got.size());
    const TImP2PMessage& m = got[0].As<TImP2PMessage>();
    EXPECT_STREQ("alice@im.test", m.achSenderJid);
    EXPECT_EQ(1, m.nKind);
    EXPECT_EQ(2520, m.wContentLen);
    EXPECT_EQ(kChineseText, ChatSession::MessageText(m.abyContent));
    EXPECT_EQ(2, got[0].nKind);
}

TEST_F(ChatCoreTest, FailedSendIsANackWithTheError)
{
    StartLoggedIn();
    ZqvSimChat_FailNext("ZqvMt_IMSendP2PMessageReq", 31017);
    std::vector<unsigned char> msg = ChatSession::ChatMessage("x");
    Chat()->SendP2PMsg(Jid("bob").c_str(), msg.data(), 2520);
    Settle();
    std::vector<TChatSeen> nack = SeenOf(MTC_UI_SEND_P2P_MESSAGE_NACK);
    ASSERT_EQ(1u, nack.size());
    EXPECT_EQ(31017, nack[0].lParam);
    EXPECT_STREQ("bob@im.test", nack[0].As<TImP2PMessage>().achReceiverJid);
    EXPECT_EQ(0, CountSeen(MTC_UI_SEND_P2P_MESSAGE_ACK));
}

TEST_F(ChatCoreTest, RefusesAContentLongerThanItsFieldOrMissing)
{
    StartLoggedIn();
    std::vector<unsigned char> big(4000, 'x');
    EXPECT_EQ(0, Chat()->SendP2PMsg(Jid("bob").c_str(), big.data(), 3207));
    EXPECT_EQ(0, Chat()->SendP2PMsg(Jid("bob").c_str(), nullptr, 2520));
    EXPECT_EQ(0, Chat()->SendMultiChatMsg("r", Jid("alice").c_str(), big.data(), 3207));
    EXPECT_EQ(0, CountCalls("ZqvMt_IMSend"));
    EXPECT_EQ(0, Chat()->SendP2PMsg(Jid("bob").c_str(), big.data(), 3206));
    EXPECT_EQ(1, CountCalls("ZqvMt_IMSendP2PMessageReq bob@im.test 3206"));
}

TEST_F(ChatCoreTest, MalformedReceivedMessagesAreDropped)
{
    uint32_t h = StartLoggedIn();
    Chat()->SetContactLoadFin(0);
    ClearSeen();
    TImP2PMessage tooLong = P2PMessage(Jid("bob"), Jid("alice"), "x");
    tooLong.wContentLen = 3207;
    TImP2PMessage tooShort = P2PMessage(Jid("bob"), Jid("alice"), "x");
    tooShort.wContentLen = 100;
    TImP2PMessage noSender = P2PMessage("", Jid("alice"), "x");
    TImP2PMessage otherReceiver = P2PMessage(Jid("bob"), Jid("carol"), "x");
    TImP2PMessage unterminated = P2PMessage(Jid("bob"), Jid("alice") + "/pc", "x");
    memset(unterminated.achSenderJid, 'b', sizeof(unterminated.achSenderJid));
    TImChatMsg* pText = reinterpret_cast<TImChatMsg*>(unterminated.abyContent);
    memset(pText->achText, 'y', sizeof(pText->achText));
    pText->byAttachCount = 200;
    std::vector<unsigned char> cut = Bytes(P2PMessage(Jid("bob"), Jid("alice"), "x"));
    cut.resize(1000);

    for (const std::vector<unsigned char>& body : {Bytes(tooLong), Bytes(tooShort), Bytes(noSender),
                                                   Bytes(otherReceiver), cut})
        Inject(EV_ZQVMT_IM_P2P_MESSAGE_NTF, Words({0, h}), body);
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_RECEIVE_P2P_MESSAGE));

    // Texts read within their fields, the attachment count clamped.
    Inject(EV_ZQVMT_IM_P2P_MESSAGE_NTF, Words({2011, h}), Bytes(unterminated));
    Settle();
    std::vector<TChatSeen> got = SeenOf(MTC_UI_RECEIVE_P2P_MESSAGE);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(2011, got[0].lParam);
    const TImP2PMessage& m = got[0].As<TImP2PMessage>();
    EXPECT_EQ(64u, strlen(m.achSenderJid));
    const TImChatMsg* pGot = reinterpret_cast<const TImChatMsg*>(m.abyContent);
    EXPECT_EQ(1599u, strlen(pGot->achText));
    EXPECT_EQ(3, pGot->byAttachCount);
}

TEST_F(ChatCoreTest, TypingShakeOverflowAndConfigurationReachTheChatWindow)
{
    uint32_t h = StartLoggedIn();
    TImCharState state = {};
    strcpy(state.achPeerJid, "alice@im.test");
    state.nValue1 = 1;
    state.nValue2 = 7;
    Chat()->SendCharStateNotify(&state);
    Chat()->SendShakeWindowCmd(&state);
    TImOverflowNtf overflow = {};
    overflow.dwHandle = h;
    strcpy(overflow.achPeerJid, "bob@im.test");
    Inject(EV_ZQVMT_IM_P2P_OFFLINE_OVERFLOW, Bytes(overflow));
    Inject(EV_ZQVMT_IM_CONFIG_DATA_READY_NTF, Words({h}));
    Settle();

    std::vector<TChatSeen> typing = SeenOf(MTC_UI_IM_CHAR_STATE_NTF);
    ASSERT_EQ(1u, typing.size());
    EXPECT_EQ(7, typing[0].As<TImCharState>().nValue2);
    EXPECT_EQ(1, CountSeen(MTC_UI_IM_SHAKE_WINDOW_NTF));
    std::vector<TChatSeen> full = SeenOf(MTC_UI_P2P_MESSAGE_OVERFLOW);
    ASSERT_EQ(1u, full.size());
    EXPECT_EQ("bob@im.test", full[0].text);
    EXPECT_EQ(1, CountSeen(MTC_UI_IM_CONFIG_DATA_READY_NTF));
    EXPECT_EQ(1, Chat()->IsConfigDataReady());
}

TEST_F(ChatCoreTest, ServerTimeArrivesAsAckOrNack)
{
    StartLoggedIn("\"serverTime\": 1700001234");
    EXPECT_EQ(0, Chat()->GetServerTimeCmd());
    Settle();
    std::vector<TChatSeen> ack = SeenOf(MTC_UI_IM_GET_SERVER_TIME_ACK);
    ASSERT_EQ(1u, ack.size());
    EXPECT_EQ(1700001234u, ack[0].wParam);

    ZqvSimChat_FailNext("ZqvMt_IMGetServerTimeReq", 5);
    Chat()->GetServerTimeCmd();
    Settle();
    std::vector<TChatSeen> nack = SeenOf(MTC_UI_IM_GET_SERVER_TIME_NACK);
    ASSERT_EQ(1u, nack.size());
    EXPECT_EQ(5u, nack[0].wParam);
    EXPECT_EQ(1, CountSeen(MTC_UI_IM_GET_SERVER_TIME_ACK));
}

TEST_F(ChatCoreTest, LoadFlagsReleaseHeldMessagesOnce)
{
    uint32_t h = StartLoggedIn();
    Inject(EV_ZQVMT_IM_P2P_MESSAGE_NTF, Words({0, h}), Bytes(P2PMessage(Jid("bob"), Jid("alice"), "early")));
    Inject(EV_ZQVMT_IM_ROOM_SMS_NTF, Words({0, h}), Bytes(RoomMessage("t@conference.im.test", Jid("bob"), "r")));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_RECEIVE_P2P_MESSAGE));
    EXPECT_EQ(0, CountSeen(MTC_UI_SEND_MULTI_SMS_NTF));

    Chat()->SetContactLoadFin(1);
    Chat()->SetContactLoadFin(0);
    EXPECT_EQ(1, CountSeen(MTC_UI_RECEIVE_UNREAD_P2P_MESSAGE_NTF));

    // Either order of the two room stages: 12226 once, after the second.
    for (bool bMainFirst : {true, false})
    {
        std::vector<TUnreadMultiMsg> taken;
        if (!bMainFirst)
        {
            // The same held room message again for the second order.
            Chat()->Reset();
            Module()->SetXmppHandle(h);
            Inject(EV_ZQVMT_IM_ROOM_SMS_NTF, Words({0, h}),
                   Bytes(RoomMessage("t@conference.im.test", Jid("bob"), "r2")));
            Settle();
        }
        ClearSeen();
        if (bMainFirst)
        {
            EXPECT_EQ(1, Chat()->SetSwitchtoMainUISuccess());
            EXPECT_EQ(0, CountSeen(MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF));
            EXPECT_EQ(1, CountSeen(MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS));
            Chat()->SetChatGroupLoadFin();
        }
        else
        {
            Chat()->SetChatGroupLoadFin();
            EXPECT_EQ(0, CountSeen(MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF));
            Chat()->SetSwitchtoMainUISuccess();
        }
        EXPECT_EQ(1, CountSeen(MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF)) << bMainFirst;
        Chat()->GetUnreadMultiRecordList(taken);
        ASSERT_EQ(1u, taken.size());
        Chat()->UpdateUnreadAddMark(0);
    }
    // 12168 goes out with every switch, held messages or not.
    ClearSeen();
    Chat()->SetSwitchtoMainUISuccess();
    EXPECT_EQ(1, CountSeen(MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS));
    EXPECT_EQ(0, CountSeen(MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF));
}

TEST_F(ChatCoreTest, AFailedImLoginAnswerLeavesTheModuleDisconnected)
{
    uint32_t h = StartLoggedIn();
    Chat()->Reset();
    Inject(EV_ZQVMT_IM_LOGIN_RSP, Words({31002, h + 5}));
    Settle();
    EXPECT_EQ(0u, Module()->GetXmppHandle());
    std::vector<unsigned char> msg = ChatSession::ChatMessage("x");
    EXPECT_EQ(0, Chat()->SendP2PMsg(Jid("bob").c_str(), msg.data(), 2520));
    EXPECT_EQ(0, CountCalls("ZqvMt_IMSendP2PMessageReq"));

    Inject(EV_ZQVMT_IM_LOGIN_RSP, Words({0, h + 5}));
    Settle();
    EXPECT_EQ(h + 5, Module()->GetXmppHandle());
}

TEST_F(ChatCoreTest, LostLinkTakesTheSessionAndMarksMembersOffline)
{
    uint32_t h = StartLoggedIn();
    Inject(EV_ZQVMT_IM_ROOM_CREATE_NTF, Words({h}), Bytes(RoomInfo("t@conference.im.test", "T")));
    Inject(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, Words({h}), Bytes(MemberEvent("t@conference.im.test", Jid("bob"), 1, 3)));
    Settle();
    ZqvSimIm_DropLink();
    Settle();
    EXPECT_EQ(0u, Module()->GetXmppHandle());
    ASSERT_EQ(1u, Chat()->GetRoomMemberLists()->size());
    const TChatRoomMember& m = Chat()->GetRoomMemberLists()->at(0).vctMember.at(0);
    EXPECT_EQ(1, m.nMaxState);
    EXPECT_EQ(0, m.atTerminal[0].nTerminalType);
    EXPECT_EQ(1u, Chat()->GetChatRoomInfo()->size());
}

TEST_F(ChatCoreTest, ResetKeepsTransfersAndScreenedRooms)
{
    uint32_t h = StartLoggedIn();
    TFileTransInfo file = {};
    strcpy(file.achPeerJid, "bob@im.test");
    strcpy(file.achFilePath, "a.txt");
    file.nKind = 1;
    Inject(EV_ZQVMT_IM_FILE_OFFER_NTF, Words({0, h, 44}), Bytes(file));
    TScreenedChatrooms screened = {};
    strcpy(screened.aachRoomId[0], "p@conference.im.test");
    screened.byCount = 1;
    Inject(EV_ZQVMT_IM_SCREENED_ROOMS_RSP, Words({0, h}), Bytes(screened));
    Settle();
    Chat()->Reset();
    TFileTransInfo out = {};
    EXPECT_EQ(1, Chat()->GetFileTransInfo(44, &out));
    EXPECT_EQ(1, Chat()->GetScreenedChatrooms()->byCount);
    EXPECT_EQ(0, Chat()->IsContactLoadFin());
    EXPECT_STREQ("", Module()->GetSelfJid());
}
