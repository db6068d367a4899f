// Two chat clients in two processes on the simulated platform's IM router:
// this test logged in as alice and chat_peer.exe as bob, following a script.
// Messages, typing and shakes both ways, a room with its messages, members,
// rename, leave and end, and a file sent over a connection of its own,
// completed, cancelled by the peer and broken off.
#include <winsock2.h>
#include "ChatTestSupport.h"

#include <algorithm>
#include <sstream>

#include "IMtcContact.h"
#include "VerAdeChatMsg.h"
#include "ZqvMtChat.h"
#include "ZqvSimChat.h"
#include "chat/Chat.h"

namespace
{
// The literal is split before the name because a hex escape takes in every hex digit that follows:
// unsplit, the b of bob would be read as part of the last \x8C. The a of alice below needs the
// same split.
const char kHelloBob[] = "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C" "bob";        // 你好，bob
const char kHelloAlice[] = "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C" "alice";    // 你好，alice

std::wstring ExeFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}
}

// Each test gets a router of its own, alice inside the test process and at most one peer process.
// The script file is fixed before the peer starts, and the report file is how the test learns what
// bob has seen. Alice's own events are read through the base class's list of seen notifications.
class ChatPeerTest : public ChatWorld
{
protected:
    void SetUp() override
    {
        ChatWorld::SetUp();
        // The router has to run before a world is loaded, because its port is written into the
        // world's JSON that both processes use.
        m_wPort = ZqvSimChat_StartRouter();
        ASSERT_NE(0, m_wPort);
    }

    void TearDown() override
    {
        // The peer goes first, then alice's world, and the router last, so neither client loses
        // its link while it is still shutting down.
        if (m_hPeer)
        {
            // A test that failed early may leave the peer waiting for an event that will not come,
            // so after 20 seconds it is ended by force.
            if (WaitForSingleObject(m_hPeer, 20000) != WAIT_OBJECT_0)
                TerminateProcess(m_hPeer, 9);
            CloseHandle(m_hPeer);
            m_hPeer = nullptr;
        }
        ChatWorld::TearDown();
        ZqvSimChat_StopRouter();
    }

    // Alice logged in here on the router, her loading stages done.
    // ORG, when given, is the world's organisation.
    void StartHere(const std::string& chatJson = "", const std::string& org = "")
    {
        // The extra text is pasted straight behind the port number, so a non-empty chatJson must
        // begin with a comma, as in ", \"offlineStore\": 2".
        std::string world = ChatSession::WorldJson({Alice(), Bob()}, "\"router\": " + std::to_string(m_wPort) + chatJson);
        // Position 1 is just behind the opening brace: {"a": 1} becomes {"organisation": ...,"a":
        // 1}. The comma added here relies on the world having a member of its own after it.
        if (!org.empty())
            world.insert(1, "\"organisation\": " + org + ",");
        LoadWorldJson(world);
        ASSERT_TRUE(LogIn(Alice()));
        ASSERT_EQ(1, ZqvSimChat_IsLinked());
        Chat()->SetContactLoadFin(0);
        Chat()->SetChatGroupLoadFin();
        Chat()->SetSwitchtoMainUISuccess();
        // Drops what the login and loading stages announced, so the counts and indexes in the
        // tests start from zero.
        ClearSeen();
    }

    // Alice logged in here, then bob's process started on the script.
    void StartBoth(const std::string& script)
    {
        StartHere();
        // A failed ASSERT in a helper returns from that helper alone. Without this check the peer
        // would be started although alice never logged in.
        if (HasFatalFailure())
            return;
        StartPeer(script);
    }

    // Bob's process, on the script; alice here as she is.
    void StartPeer(const std::string& script)
    {
        // Both files lie in the test's folder. The paths are kept in quotes on the command line
        // below, so a folder with spaces still arrives as one argument.
        std::wstring scriptPath = Folder() + L"peer-script.txt";
        m_report = Folder() + L"peer-report.txt";
        // Every script gets this prefix. Its ready line is what ends up in the report once bob is
        // logged in, and the wait at the end of this method depends on it.
        ASSERT_TRUE(ChatSession::WriteText(scriptPath, "loadfin\nready\n" + script));
        std::wstring cmd = L"\"" + ExeFolder() + L"chat_peer.exe\" \"" + Folder() + L"world.json\" bob Bob-pw1 \"" +
                           scriptPath + L"\" \"" + m_report + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into the command line, so it is given the string's own buffer
        // and not a constant one.
        ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        // The thread handle is not needed. The process handle is kept for the exit code and is
        // closed in TearDown.
        CloseHandle(pi.hThread);
        m_hPeer = pi.hProcess;
        // A loaded machine starts a process and logs it in slowly.
        ASSERT_TRUE(WaitReport("ready", 60000)) << PeerReport();
    }

    // Reads the whole file again at each call, so a polling caller sees the lines added since the
    // last look.
    std::string PeerReport() { return ChatSession::ReadText(m_report); }
    // Bob's presence as alice's contact module holds it, 0 when it holds none.
    static int BobState()
    {
        // The last argument is 0 here, so polling merely looks at what is held; the state query
        // test passes 1 to have bob asked.
        TContactState st = {};
        return GetContactPtr()->GetContactState("bob@im.test", &st, 0) ? static_cast<int>(st.dwState) : 0;
    }
    // Messages are pumped while waiting, so alice's side goes on working. The whole report is
    // searched, so a line that was written earlier satisfies the wait at once.
    bool WaitReport(const std::string& line, DWORD dwTimeoutMs = 30000)
    {
        return ChatSession::PumpUntil(
            [&] {
                // The newline put in front lets the first line match like the others. With a
                // newline on both sides only a complete line counts: waiting for "12210 r Team" is
                // not met by "12210 r Teams", nor by a line still lacking its end.
                std::string text = "\n" + PeerReport();
                return text.find("\n" + line + "\n") != std::string::npos;
            },
            dwTimeoutMs);
    }
    // The count is the total since the list was last cleared, not the number of new arrivals. To
    // wait for a second notification of a kind, pass 2 and then read index 1.
    bool WaitSeen(UINT uId, int nCount = 1, DWORD dwTimeoutMs = 20000)
    {
        return ChatSession::PumpUntil([&] { return CountSeen(uId) >= nCount; }, dwTimeoutMs);
    }
    DWORD PeerExit()
    {
        // 99 remains when there is no peer or it is still running after 20 seconds, so a test
        // expecting 0 fails in both cases. The wait pumps no messages, so alice's side stands
        // still meanwhile; what bob needs from her must be done before.
        DWORD dwCode = 99;
        if (m_hPeer && WaitForSingleObject(m_hPeer, 20000) == WAIT_OBJECT_0)
            GetExitCodeProcess(m_hPeer, &dwCode);
        return dwCode;
    }
    std::wstring WriteTestFile(const std::wstring& name, size_t nSize)
    {
        std::string bytes(nSize, '\0');
        // The start value is fixed, so each run writes the same bytes. It must not be zero, since
        // shifts and XORs of zero give zero again and the file would hold nothing but zeros.
        // Varied content makes a lost, repeated or misplaced chunk show up in the comparison.
        uint32_t x = 2463534242u;
        for (char& c : bytes)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        std::wstring path = Folder() + name;
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
        EXPECT_TRUE(ChatSession::WriteText(path, bytes));
        // Kept so that a test can compare the received file with what was sent.
        m_fileBytes = bytes;
        return path;
    }
    static std::string Utf8(const std::wstring& w)
    {
        return UiToUtf8Path(w);
    }
    static std::string UiToUtf8Path(const std::wstring& w)
    {
        // The length -1 makes the count include the closing zero: L"big.bin" gives 8, and the
        // resize below cuts the string to 7. If the conversion fails n is 0 and the result is
        // empty.
        int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string s(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
        s.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
        return s;
    }
    // The offer from the peer, accepted into a folder of its own.
    int32_t AcceptOffer(const std::wstring& inbox)
    {
        // Expects the offer as the first of its kind since the list was cleared. Returns 0 when
        // none came, which is why callers assert that the id is not 0.
        EXPECT_TRUE(WaitSeen(MTC_UI_FILE_SHARE_OFFER_NTF));
        std::vector<TChatSeen> offers = SeenOf(MTC_UI_FILE_SHARE_OFFER_NTF);
        if (offers.empty())
            return 0;
        // The notification carries the transfer's id in wParam, and the accept, the later
        // notifications and bob's report lines all refer to it.
        int32_t nId = static_cast<int32_t>(offers[0].wParam);
        CreateDirectoryW(inbox.c_str(), nullptr);
        EXPECT_EQ(0, Chat()->AcceptFileReq(nId, 1, 1, Utf8(inbox).c_str()));
        return nId;
    }

    u16 m_wPort = 0;
    // Null until StartPeer succeeds. PeerExit leaves it open, so TearDown is the one place that
    // closes it.
    HANDLE m_hPeer = nullptr;
    std::wstring m_report;
    std::string m_fileBytes;
};

TEST_F(ChatPeerTest, MessagesTypingAndShakesGoBothWays)
{
    // Bob answers only after alice's message has reached him, so his three sends cannot arrive
    // before she is ready for them.
    StartBoth("wait 12204\nsend alice@im.test " + std::string(kHelloAlice) +
              "\ntyping alice@im.test\nshake alice@im.test\nsleep 200\n");
    std::vector<unsigned char> msg = ChatSession::ChatMessage(kHelloBob, "Alice");
    Chat()->SendP2PMsg(Jid("bob").c_str(), msg.data(), static_cast<uint16_t>(msg.size()));
    ASSERT_TRUE(WaitReport("12204 " + std::string(kHelloBob))) << PeerReport();

    ASSERT_TRUE(WaitSeen(MTC_UI_RECEIVE_P2P_MESSAGE));
    const TImP2PMessage got = SeenOf(MTC_UI_RECEIVE_P2P_MESSAGE)[0].As<TImP2PMessage>();
    EXPECT_STREQ("bob@im.test", got.achSenderJid);
    EXPECT_EQ(kHelloAlice, ChatSession::MessageText(got.abyContent));
    // The typing notice was sent before the shake, so once the shake is here the typing must be
    // too, and the next line can count it without a wait.
    ASSERT_TRUE(WaitSeen(MTC_UI_IM_SHAKE_WINDOW_NTF));
    ASSERT_EQ(1, CountSeen(MTC_UI_IM_CHAR_STATE_NTF));
    EXPECT_STREQ("bob@im.test", SeenOf(MTC_UI_IM_CHAR_STATE_NTF)[0].As<TImCharState>().achPeerJid);
    EXPECT_STREQ("bob@im.test", SeenOf(MTC_UI_IM_SHAKE_WINDOW_NTF)[0].As<TImCharState>().achPeerJid);
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
}

// Bob writes while alice is not logged in anywhere: the router keeps the
// message, alice's login takes it among her unread messages, announced once
// her contacts are loaded, and a later login of hers finds nothing kept.
TEST_F(ChatPeerTest, AMessageForAnAccountNotLoggedInReachesItAtItsLoginOnce)
{
    // The world is loaded but alice does not log in, so StartHere and StartBoth cannot be used.
    // Loading comes first because the peer is started with the world file.
    LoadWorld({Alice(), Bob()}, "\"router\": " + std::to_string(m_wPort));
    StartPeer("send alice@im.test " + std::string(kHelloAlice) + "\nsleep 500\n");
    // Bob's process has ended before alice logs in, so the message can only come from what the
    // router kept.
    ASSERT_EQ(0u, PeerExit()) << PeerReport();

    // Fetches the list anew at each call. The test reads it once more after the poll found it
    // filled, so it relies on reading not emptying the list.
    auto unread = [&] {
        std::vector<TUnreadP2PMsg> list;
        Chat()->GetUnreadP2PRecordList(list);
        return list;
    };
    // Logs in directly, because StartHere would report the contacts as loaded and clear the list,
    // and the announcement is to be seen only after the SetContactLoadFin further down.
    ASSERT_TRUE(LogIn(Alice()));
    ASSERT_TRUE(ChatSession::PumpUntil([&] { return !unread().empty(); }, 20000)) << "the kept message never came";
    const std::vector<TUnreadP2PMsg> got = unread();
    ASSERT_EQ(1u, got.size());
    EXPECT_STREQ("bob@im.test", got[0].tMsg.achSenderJid);
    EXPECT_EQ(kHelloAlice, ChatSession::MessageText(got[0].tMsg.abyContent));
    Chat()->SetContactLoadFin(0);
    EXPECT_TRUE(WaitSeen(MTC_UI_RECEIVE_UNREAD_P2P_MESSAGE_NTF));

    // Another link that joins the router as alice is handed nothing.
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(m_wPort);
    ASSERT_EQ(0, connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
    struct
    {
        // The length counts the type word and the address but not itself: 4 + 65 = 69.
        uint32_t dwLength, dwType;
        char achJid[65];
    } hello = {4 + 65, SIMCHAT_FRAME_HELLO, "alice@im.test"};
    ASSERT_EQ(static_cast<int>(sizeof(hello)), send(s, reinterpret_cast<const char*>(&hello), sizeof(hello), 0));
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval tv = {1, 500000};
    // Zero means that 1.5 seconds passed with nothing to read. A connection closed by the router
    // would also count as readable, so this shows as well that the link was still up.
    EXPECT_EQ(0, select(0, &readable, nullptr, nullptr, &tv)) << "the kept message was handed over twice";
    closesocket(s);
}

// Alice subscribes to bob: each process then hears the other's presence as
// its contact module holds it, and bob's log-out reaches alice as offline.
TEST_F(ChatPeerTest, PresenceGoesBothWaysAndTheLogOutArrivesAsOffline)
{
    // Bob's steps interlock with alice's: he changes his state only after hearing hers as 3, and
    // ends only after hearing 4. Alice in turn sees him as 2 and, once his process is gone, as 1.
    StartBoth("presence alice@im.test 3\nstate 2\npresence alice@im.test 4\n");
    ASSERT_NE(nullptr, GetContactPtr());
    ASSERT_EQ(0, GetContactPtr()->AddTempSubscribeCmd("bob@im.test"));
    ASSERT_TRUE(WaitReport("presence alice@im.test 3", 60000)) << PeerReport();
    // Bob's answer said online; his own change follows it.
    ASSERT_TRUE(ChatSession::PumpUntil([&] { return BobState() == 2; }, 30000)) << BobState();
    // Sent only after bob's change has arrived, so each direction is checked on its own.
    ASSERT_EQ(0, GetContactPtr()->ModifySelfState(4));
    ASSERT_TRUE(WaitReport("presence alice@im.test 4", 60000)) << PeerReport();
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
    EXPECT_TRUE(ChatSession::PumpUntil([&] { return BobState() == 1; }, 30000)) << BobState();
}

// Bob is neither alice's contact nor subscribed: her query for his state is answered by his own process.
TEST_F(ChatPeerTest, AStateQueryIsAnsweredByTheQueriedAccountsOwnProcess)
{
    StartBoth("presence alice@im.test 3\n");
    ASSERT_NE(nullptr, GetContactPtr());
    TContactState st = {};
    // This one call does two things: it returns 0 because nothing is held yet, and its last
    // argument of 1 sends the query whose answer the next line waits for.
    EXPECT_EQ(0, GetContactPtr()->GetContactState("bob@im.test", &st, 1)) << "bob's state was known before it was asked";
    EXPECT_TRUE(ChatSession::PumpUntil([&] { return BobState() == 3; }, 30000)) << BobState();
    // The query told bob of alice as well.
    EXPECT_TRUE(WaitReport("presence alice@im.test 3", 60000)) << PeerReport();
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
}

// Alice and bob are of one organisation, not contacts: each sees the other's log-in, and bob's log-out, unasked.
TEST_F(ChatPeerTest, OrganisationMembersSeeEachOthersLogInAndLogOut)
{
    StartHere("", "{\"version\": 1, \"departments\": [{\"id\": 1, \"parent\": 0, \"name\": \"Team\"}], \"people\": ["
                  "{\"jid\": \"alice@im.test\", \"account\": \"alice\", \"name\": \"Alice\", \"department\": 1},"
                  "{\"jid\": \"bob@im.test\", \"account\": \"bob\", \"name\": \"Bob\", \"department\": 1}]}");
    // StartHere's own asserts end only StartHere, so the test has to stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    StartPeer("presence alice@im.test 3\n");
    ASSERT_NE(nullptr, GetContactPtr());
    EXPECT_TRUE(ChatSession::PumpUntil([&] { return BobState() == 3; }, 30000)) << BobState();
    EXPECT_TRUE(WaitReport("presence alice@im.test 3", 60000)) << PeerReport();
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
    EXPECT_TRUE(ChatSession::PumpUntil([&] { return BobState() == 1; }, 30000)) << BobState();
}

TEST_F(ChatPeerTest, ARoomWithItsMessagesMembersRenameLeaveAndEnd)
{
    // The script follows the order of the test below. The second wait for 12210 asks for the count
    // 2, since the first room's invitation has already been seen and would otherwise satisfy it.
    StartBoth("wait 12210\nwait 12225\nroomsay hello from bob\nwait 12228\nquit\nwait 12215\n"
              "wait 12210 2\nwait 12213\n");
    TChatGroupInfo req = RoomInfo("", "Team");
    Chat()->CreateMultiChat(&req);
    ASSERT_TRUE(WaitSeen(MTC_UI_MULTI_CHAT_CREATE_ACK));
    std::string room = SeenOf(MTC_UI_MULTI_CHAT_CREATE_ACK)[0].As<TChatGroupInfo>().achRoomId;
    TChatGroupMemberReq invite = {};
    invite.dwCount = 1;
    strcpy(invite.aachJid[0], "bob@im.test");
    strcpy(invite.achRoomId, room.c_str());
    Chat()->AddMultiChatMember(&invite);
    ASSERT_TRUE(WaitReport("12210 " + room + " Team")) << PeerReport();
    // Bob's arrival is the second notification of this kind, so it is read at index 1; carol's
    // further down is the third.
    ASSERT_TRUE(WaitSeen(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, 2));
    EXPECT_STREQ("bob@im.test", SeenOf(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF)[1].As<TChatRoomMember>().achJid);

    std::vector<unsigned char> msg = ChatSession::ChatMessage("hello from alice");
    Chat()->SendMultiChatMsg(room.c_str(), Jid("alice").c_str(), msg.data(), 2520);
    ASSERT_TRUE(WaitReport("12225 hello from alice")) << PeerReport();
    // Alice's own message comes back to her as the first of these. Bob speaks only after hearing
    // it, so his is the second.
    ASSERT_TRUE(WaitSeen(MTC_UI_SEND_MULTI_SMS_NTF, 2));
    const TImMultiChatMessage fromBob = SeenOf(MTC_UI_SEND_MULTI_SMS_NTF)[1].As<TImMultiChatMessage>();
    EXPECT_STREQ("bob@im.test", fromBob.achSenderJid);
    EXPECT_EQ("hello from bob", ChatSession::MessageText(fromBob.abyContent));

    // A member who is not connected: listed, then the invitation is declined.
    strcpy(invite.aachJid[0], "carol@im.test");
    // The request still holds the room's id, so only the address is replaced.
    Chat()->AddMultiChatMember(&invite);
    ASSERT_TRUE(WaitSeen(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, 3));
    ASSERT_TRUE(WaitSeen(MTC_UI_DECLINE_NTF));

    TRoomConfigNtf rename = {};
    strcpy(rename.achName, "Renamed");
    strcpy(rename.achRoomId, room.c_str());
    Chat()->ReNameChatGroup(&rename);
    // Bob quits as soon as he sees the new name, so anything that needs him in the first room has
    // to come before the rename.
    ASSERT_TRUE(WaitReport("12228 Renamed")) << PeerReport();
    ASSERT_TRUE(WaitSeen(MTC_UI_SET_CHATROOM_NTF));

    // Bob leaves: his side hears 12215, this one loses the member.
    ASSERT_TRUE(WaitReport("12215 " + room)) << PeerReport();
    ASSERT_TRUE(WaitSeen(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF));
    EXPECT_STREQ("bob@im.test", SeenOf(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF)[0].As<TMultiChatMemberEvent>().achJid);

    // A second room, ended by alice with bob in it.
    TChatGroupInfo second = RoomInfo("", "Short");
    Chat()->CreateMultiChat(&second);
    ASSERT_TRUE(WaitSeen(MTC_UI_MULTI_CHAT_CREATE_ACK, 2));
    std::string room2 = SeenOf(MTC_UI_MULTI_CHAT_CREATE_ACK)[1].As<TChatGroupInfo>().achRoomId;
    // The request last named carol and the first room, so both fields are set again.
    strcpy(invite.aachJid[0], "bob@im.test");
    strcpy(invite.achRoomId, room2.c_str());
    Chat()->AddMultiChatMember(&invite);
    // The room's id is part of the line, so the first room's invitation cannot satisfy this wait.
    // Ending the room only afterwards makes sure bob knows of it when it goes.
    ASSERT_TRUE(WaitReport("12210 " + room2 + " Short")) << PeerReport();
    Chat()->DestroyMultiChat(0, room2.c_str());
    ASSERT_TRUE(WaitReport("12213 " + room2)) << PeerReport();
    ASSERT_TRUE(WaitSeen(MTC_UI_DESTROY_MULTI_CHAT_NTF));
    EXPECT_EQ(room2, SeenOf(MTC_UI_DESTROY_MULTI_CHAT_NTF)[0].text);
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
}

TEST_F(ChatPeerTest, AnInvitedMemberLearnsTheOccupantsInOneBatch)
{
    // The roles are turned round: bob creates the room and alice is invited. His last wait keeps
    // him there until her message arrives.
    StartBoth("create Team\ninvite alice@im.test\nwait 12225\n");
    ASSERT_TRUE(WaitSeen(MTC_UI_MULTI_CHAT_CREATE_NTF));
    std::string room = SeenOf(MTC_UI_MULTI_CHAT_CREATE_NTF)[0].As<TChatGroupInfo>().achRoomId;
    // Bob from the occupants' batch, then alice's own arrival.
    ASSERT_TRUE(WaitSeen(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, 2));
    std::vector<TChatSeen> added = SeenOf(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF);
    EXPECT_STREQ("bob@im.test", added[0].As<TChatRoomMember>().achJid);
    // Bob created the room, so he is marked as its owner, and he is not the account on this side.
    EXPECT_EQ(1, added[0].As<TChatRoomMember>().bOwner);
    EXPECT_EQ(0, added[0].As<TChatRoomMember>().bSelf);
    EXPECT_STREQ("alice@im.test", added[1].As<TChatRoomMember>().achJid);
    EXPECT_EQ(1, added[1].As<TChatRoomMember>().bSelf);
    EXPECT_EQ(2u, Chat()->GetChatRoomMemberInfo(room.c_str()).size());

    // This side's server learnt the occupants too: bob hears alice.
    std::vector<unsigned char> msg = ChatSession::ChatMessage("hello team");
    Chat()->SendMultiChatMsg(room.c_str(), Jid("alice").c_str(), msg.data(), 2520);
    ASSERT_TRUE(WaitReport("12225 hello team")) << PeerReport();
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
}

TEST_F(ChatPeerTest, MessagesForAnAbsentPeerOverflowItsOfflineStore)
{
    StartHere(", \"offlineStore\": 2");
    ASSERT_FALSE(HasFatalFailure());
    // Bob never logged in: two messages are kept for him, the next two overflow.
    std::vector<unsigned char> msg = ChatSession::ChatMessage("are you there?");
    // Each send returns 0, the last two as well: a full store is reported later by a notification
    // and not by the return value. With room for 2, four messages leave 4 - 2 = 2 overflows.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0, Chat()->SendP2PMsg(Jid("bob").c_str(), msg.data(), static_cast<uint16_t>(msg.size())));
    // An invitation sent after them comes back declined behind them.
    TChatGroupInfo req = RoomInfo("", "Lonely");
    Chat()->CreateMultiChat(&req);
    ASSERT_TRUE(WaitSeen(MTC_UI_MULTI_CHAT_CREATE_ACK));
    TChatGroupMemberReq invite =
        MemberReq(SeenOf(MTC_UI_MULTI_CHAT_CREATE_ACK)[0].As<TChatGroupInfo>().achRoomId, "bob@im.test");
    Chat()->AddMultiChatMember(&invite);
    // The decline serves as a marker: it comes back behind the messages, so once it is here the
    // overflow notices can be counted exactly.
    ASSERT_TRUE(WaitSeen(MTC_UI_DECLINE_NTF));
    Settle();
    std::vector<TChatSeen> full = SeenOf(MTC_UI_P2P_MESSAGE_OVERFLOW);
    ASSERT_EQ(2u, full.size());
    EXPECT_EQ("bob@im.test", full[0].text);
    EXPECT_EQ("bob@im.test", full[1].text);
    // All four are acknowledged, so an acknowledgement does not mean that the message was kept.
    EXPECT_EQ(4, CountSeen(MTC_UI_SEND_P2P_MESSAGE_ACK));
}

TEST_F(ChatPeerTest, AFileOfAFewMegabytesArrivesWhole)
{
    // 3 MiB and 17 bytes make 3145745, an odd size, so chunks of an even size leave a shorter last
    // one. The file is written before the peer starts because bob offers it right after ready.
    std::wstring path = WriteTestFile(L"big.bin", 3 * 1024 * 1024 + 17);
    StartBoth("offer alice@im.test " + Utf8(path) + "\nwait 12240\n");
    std::wstring inbox = Folder() + L"inbox\\";
    int32_t nId = AcceptOffer(inbox);
    ASSERT_NE(0, nId);
    const TFileTransInfo offer = SeenOf(MTC_UI_FILE_SHARE_OFFER_NTF)[0].As<TFileTransInfo>();
    // The script gives bob the full path, but the offer carries the bare file name.
    EXPECT_STREQ("big.bin", offer.achFilePath);
    EXPECT_EQ(m_fileBytes.size(), offer.dwFileSize);
    ASSERT_TRUE(WaitSeen(MTC_UI_FILE_SHARE_COMPLETE_NTF, 1, 60000));
    EXPECT_EQ(1, CountSeen(MTC_UI_FILE_SHARE_START_NTF));
    EXPECT_GE(CountSeen(MTC_UI_FILE_SHARE_PROGRESS_NTF), 1);
    EXPECT_EQ(0, CountSeen(MTC_UI_FILE_SHARE_FAILURE_NTF));
    const TImFileComplete done = SeenOf(MTC_UI_FILE_SHARE_COMPLETE_NTF)[0].As<TImFileComplete>();
    EXPECT_EQ(m_fileBytes.size(), done.tProgress.dwDoneBytes);
    EXPECT_EQ(Utf8(inbox + L"big.bin"), done.achSavedPath) << "the receiver names where the file landed";
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(ChatSession::ReadText(inbox + L"big.bin") == m_fileBytes);
    ASSERT_TRUE(WaitReport("12240 " + std::to_string(nId))) << PeerReport();
    // Only the presence of the line is checked: bob's completion has been reported by now, so his
    // 12239 must already be in the file.
    EXPECT_NE(std::string::npos, PeerReport().find("12239 " + std::to_string(nId)));
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
}

TEST_F(ChatPeerTest, APeersCancelMidwayReachesThisSide)
{
    std::wstring path = WriteTestFile(L"cancel.bin", 3 * 1024 * 1024);
    StartBoth("offer alice@im.test " + Utf8(path) + "\ncancel 2\nwait 12236\n");
    std::wstring inbox = Folder() + L"inbox\\";
    int32_t nId = AcceptOffer(inbox);
    ASSERT_NE(0, nId);
    ASSERT_TRUE(WaitSeen(MTC_UI_FILE_SHARE_CANCEL_NTF, 1, 60000));
    EXPECT_EQ(static_cast<WPARAM>(nId), SeenOf(MTC_UI_FILE_SHARE_CANCEL_NTF)[0].wParam);
    // A late completion or failure would need time to show up, so the two counts of zero mean
    // something only after some more pumping.
    ChatSession::PumpFor(700);
    EXPECT_EQ(0, CountSeen(MTC_UI_FILE_SHARE_COMPLETE_NTF));
    EXPECT_EQ(0, CountSeen(MTC_UI_FILE_SHARE_FAILURE_NTF));
    // The part received is not kept.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((inbox + L"cancel.bin").c_str()));
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
}

TEST_F(ChatPeerTest, ABrokenConnectionFailsBothSides)
{
    std::wstring path = WriteTestFile(L"broken.bin", 3 * 1024 * 1024);
    StartBoth("offer alice@im.test " + Utf8(path) + "\nwait 12242\n");
    std::wstring inbox = Folder() + L"inbox\\";
    int32_t nId = AcceptOffer(inbox);
    ASSERT_NE(0, nId);
    // Waiting for the first progress makes sure that the connection exists and bytes have moved.
    // The file is large so that there is still something left to break off.
    ASSERT_TRUE(WaitSeen(MTC_UI_FILE_SHARE_PROGRESS_NTF, 1, 60000));
    EXPECT_EQ(1, ZqvSimChat_BreakTransfer(nId));
    ASSERT_TRUE(WaitSeen(MTC_UI_FILE_SHARE_FAILURE_NTF, 1, 20000));
    ASSERT_TRUE(WaitReport("12242 " + std::to_string(nId))) << PeerReport();
    EXPECT_EQ(0, CountSeen(MTC_UI_FILE_SHARE_COMPLETE_NTF));
    EXPECT_EQ(0u, PeerExit()) << PeerReport();
}

namespace
{
// A raw client of the router, speaking its frames by hand as a hostile peer would.
class CRawPeer
{
public:
    // Joins the router under the given address. It sends the hello and reads no answer, so true
    // means only that the frame was handed to the socket.
    bool Connect(uint16_t wPort, const char* pszJid)
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wPort);
        if (connect(m_s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            return false;
        char hello[65] = {};
        // At most 64 characters are copied into 65 zeroed bytes, so the address stays terminated
        // and the payload has the same size for each name.
        strncpy(hello, pszJid, 64);
        return Frame(SIMCHAT_FRAME_HELLO, hello, sizeof(hello));
    }
    ~CRawPeer()
    {
        if (m_s != INVALID_SOCKET)
            closesocket(m_s);
    }
    // Writes length, type and payload as one block. The length covers the type but not itself: a
    // 65-byte hello gives 4 + 65 = 69, and 73 bytes are sent.
    bool Frame(uint32_t dwType, const void* p, uint32_t n)
    {
        std::string f(8 + n, '\0');
        uint32_t len = 4 + n;
        memcpy(&f[0], &len, 4);
        memcpy(&f[4], &dwType, 4);
        memcpy(&f[8], p, n);
        return send(m_s, f.data(), static_cast<int>(f.size()), 0) == static_cast<int>(f.size());
    }
    // Builds a relay frame from the head and two blocks. The head's two lengths are taken from the
    // blocks, so they agree with the frame's size; a frame whose sizes disagree has to be built
    // with Frame directly.
    bool Relay(const char* pszTo, uint32_t dwEvent, uint32_t dwHandleAt, const std::vector<unsigned char>& b1,
               const std::vector<unsigned char>& b2)
    {
        TSimRelayHead head = {};
        strncpy(head.achJid, pszTo, 64);
        head.dwEvent = dwEvent;
        head.dwHandleAt = dwHandleAt;
        head.dwLen1 = static_cast<uint32_t>(b1.size());
        head.dwLen2 = static_cast<uint32_t>(b2.size());
        std::vector<unsigned char> payload = Bytes(head);
        payload.insert(payload.end(), b1.begin(), b1.end());
        payload.insert(payload.end(), b2.begin(), b2.end());
        return Frame(SIMCHAT_FRAME_RELAY, payload.data(), static_cast<uint32_t>(payload.size()));
    }
    // The next frame's type and payload; false once the connection is closed.
    bool Read(uint32_t& dwType, std::vector<unsigned char>& payload, DWORD dwTimeoutMs = 10000)
    {
        // The limit holds for each single recv and not for the frame as a whole. When it runs out,
        // Read returns false just as for a closed connection.
        DWORD tv = dwTimeoutMs;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&tv), sizeof(tv));
        uint32_t len = 0;
        // A length below 4 cannot hold the type word, and len - 4 would wrap round to a huge size.
        if (!RecvAll(&len, 4) || len < 4 || !RecvAll(&dwType, 4))
            return false;
        payload.resize(len - 4);
        return payload.empty() || RecvAll(payload.data(), len - 4);
    }
    // TCP may deliver a frame in pieces, so this loops until n bytes are there. A result of 0 is a
    // closed connection, a negative one an error or timeout; what was read up to then is of no
    // use.
    bool RecvAll(void* p, uint32_t n)
    {
        char* b = static_cast<char*>(p);
        while (n)
        {
            int got = recv(m_s, b, static_cast<int>(n), 0);
            if (got <= 0)
                return false;
            b += got;
            n -= static_cast<uint32_t>(got);
        }
        return true;
    }
    // Invalid until Connect opens it; the destructor closes it, so a test can leave early at an
    // assert.
    SOCKET m_s = INVALID_SOCKET;
};
}

TEST_F(ChatPeerTest, AHostilePeersOffersAndFramesAreKeptInBounds)
{
    LoadWorld({Alice(), Bob()}, "\"router\": " + std::to_string(m_wPort));
    ASSERT_TRUE(LogIn(Alice()));
    Chat()->SetContactLoadFin(0);
    ClearSeen();
    CRawPeer mallory;
    ASSERT_TRUE(mallory.Connect(m_wPort, "mallory@im.test"));
    ChatSession::PumpFor(200);

    // Offers naming a device and a path outside the folder, one claiming 16 bytes.
    struct TCase
    {
        const char* pszOffered;
        // The name expected inside the inbox: folders are cut off, the control character is
        // dropped, a device name gives way to a fixed one, and a taken name gets a number.
        const wchar_t* pszSaved;
    };
    const TCase cases[] = {
        {"..\\..\\Windows\\CON.txt", L"received-file"},
        {"C:\\temp\\..\\report\x01.pdf", L"report.pdf"},
        {"../../notes.txt", L"notes (1).txt"},   // notes.txt is taken
    };
    std::wstring inbox = Folder() + L"inbox\\";
    CreateDirectoryW(inbox.c_str(), nullptr);
    ChatSession::WriteText(inbox + L"notes.txt", "older");
    // Raised before use, so the cases get 7002, 7003 and 7004, and nId - 7001 is the number of
    // offers seen so far: 1, 2 and 3.
    int32_t nId = 7001;
    for (const TCase& c : cases)
    {
        ++nId;
        TFileTransInfo offer = {};
        strcpy(offer.achPeerJid, "mallory@im.test");
        strcpy(offer.achFilePath, c.pszOffered);
        offer.nKind = 1;
        offer.dwFileSize = 16;
        ASSERT_TRUE(mallory.Relay("alice@im.test", EV_ZQVMT_IM_FILE_OFFER_NTF, 4, Words({0, 0, static_cast<uint32_t>(nId)}),
                                  Bytes(offer)));
        ASSERT_TRUE(WaitSeen(MTC_UI_FILE_SHARE_OFFER_NTF, nId - 7001));
        EXPECT_EQ(0, Chat()->AcceptFileReq(nId, 1, 1, Utf8(inbox).c_str()));
        uint32_t dwType = 0;
        std::vector<unsigned char> payload;
        ASSERT_TRUE(mallory.Read(dwType, payload));
        ASSERT_EQ(static_cast<uint32_t>(SIMCHAT_FRAME_RELAY), dwType);
        // The accept comes back as a relay whose data is two words: the transfer's id, then the
        // port on which the receiving side waits. The offering side is the one that connects.
        ASSERT_EQ(sizeof(TSimRelayHead) + 8, payload.size());
        uint32_t adwAccept[2];
        memcpy(adwAccept, payload.data() + sizeof(TSimRelayHead), 8);
        EXPECT_EQ(static_cast<uint32_t>(nId), adwAccept[0]);

        // The bytes: one chunk longer than the offer, which must not be written.
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<u_short>(adwAccept[1]));
        ASSERT_EQ(0, connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
        // The second case is the one that sends too much: 40 bytes against the 16 offered. It must
        // end in a failure, the other two in a completion.
        bool bTooLong = std::wstring(c.pszSaved) == L"report.pdf";
        std::string chunk(bTooLong ? 40 : 16, 'x');
        uint32_t n = static_cast<uint32_t>(chunk.size());
        // A chunk on this connection is a four-byte length followed by that many bytes.
        send(s, reinterpret_cast<const char*>(&n), 4, 0);
        send(s, chunk.data(), static_cast<int>(n), 0);
        UINT uEnd = bTooLong ? MTC_UI_FILE_SHARE_FAILURE_NTF : MTC_UI_FILE_SHARE_COMPLETE_NTF;
        // Searched by id, because notifications from the earlier cases are still in the list and a
        // mere count would accept one of those.
        EXPECT_TRUE(ChatSession::PumpUntil(
            [&] {
                for (const TChatSeen& m : SeenOf(uEnd))
                    if (m.wParam == static_cast<WPARAM>(nId))
                        return true;
                return false;
            },
            10000))
            << c.pszOffered;
        closesocket(s);
        if (!bTooLong)
        {
            EXPECT_EQ(chunk, ChatSession::ReadText(inbox + c.pszSaved)) << c.pszOffered;
        }
        else
        {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((inbox + c.pszSaved).c_str()));
        }
    }
    // The name taken before stays as it was; the new one got a name of its own.
    EXPECT_EQ("older", ChatSession::ReadText(inbox + L"notes.txt"));
    EXPECT_EQ(std::string(16, 'x'), ChatSession::ReadText(inbox + L"notes (1).txt"));
    // Nothing may have been written beside the inbox either, although the offered name pointed
    // upwards.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((Folder() + L"notes.txt").c_str()));

    // A relay that is not one (its sizes disagree with the frame) is dropped by
    // the router with the connection; a frame above the limit likewise.
    CRawPeer eve;
    ASSERT_TRUE(eve.Connect(m_wPort, "eve@im.test"));
    TSimRelayHead bad = {};
    strcpy(bad.achJid, "alice@im.test");
    bad.dwEvent = EV_ZQVMT_IM_P2P_MESSAGE_NTF;
    // Claims 1000 bytes of data while the frame ends with the head.
    bad.dwLen1 = 1000;
    ASSERT_TRUE(eve.Frame(SIMCHAT_FRAME_RELAY, &bad, sizeof(bad)));
    uint32_t dwType;
    std::vector<unsigned char> payload;
    EXPECT_FALSE(eve.Read(dwType, payload, 5000));
    CRawPeer trudy;
    ASSERT_TRUE(trudy.Connect(m_wPort, "trudy@im.test"));
    std::vector<unsigned char> huge(SIMCHAT_FRAME_MAX + 1, 0);
    // The result is not checked, because the router may close the connection while this frame is
    // still being sent.
    trudy.Frame(SIMCHAT_FRAME_RELAY, huge.data(), static_cast<uint32_t>(huge.size()));
    EXPECT_FALSE(trudy.Read(dwType, payload, 5000));
    // A relay to nobody comes back undelivered.
    ASSERT_TRUE(mallory.Relay("nobody@im.test", EV_ZQVMT_IM_P2P_MESSAGE_NTF, 4, Words({0, 0}), {1, 2}));
    // Mallory's link has outlived the other two being dropped. Her frames arrive in order and the
    // accepts have all been read, so the next one must be this notice.
    ASSERT_TRUE(mallory.Read(dwType, payload));
    EXPECT_EQ(static_cast<uint32_t>(SIMCHAT_FRAME_UNDELIVERED), dwType);
}
