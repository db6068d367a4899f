// The store of unread chat messages: messages held before the user interface
// can show them, the table rows of the account behind them, rows of the
// previous layout and of other accounts, deletions by load stage, and the
// file of each account's own folder.
#include "ChatTestSupport.h"

#include "DBUnreadRecord.h"
#include "VerAdeChatMsg.h"
#include "ZqvMtChat.h"
#include "chat/Chat.h"
#include "chat/UnreadChatRecord.h"
#include "config/ConfigFiles.h"
#include "contact/ContactText.h"

namespace
{
const char kNiHaoUtf8[] = "\xE4\xBD\xA0\xE5\xA5\xBD";
const char kNiHaoGbk[] = "\xC4\xE3\xBA\xC3";

_UNREAD_RECORD Row(const char* pszE164, const char* pszEmail, int bMulti, const char* pszPeer, const char* pszText,
                   const char* pszVersion = UNREAD_RECORD_VERSION, const char* pszAction = "")
{
    _UNREAD_RECORD t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achOwnerE164, pszE164);
    strcpy(t.achOwnerEmail, pszEmail);
    t.bMulti = bMulti;
    strcpy(t.achPeer, pszPeer);
    if (bMulti)
        strcpy(t.achRoomId, "p@conference.im.test");
    strcpy(t.achVersion, pszVersion);
    strcpy(t.achAction, pszAction);
    strcpy(t.tMsg.achText, pszText);
    strcpy(t.tMsg.achSenderName, pszText);
    return t;
}
}

class ChatUnreadTest : public ChatWorld
{
protected:
    std::string DbPath(const std::wstring& userFolder)
    {
        return UiToUtf8(CUIString((userFolder + L"chat\\unread_record.db").c_str()));
    }
    std::vector<_UNREAD_RECORD> Rows(int bMulti, const std::wstring& userFolder)
    {
        std::vector<_UNREAD_RECORD> rows;
        CDBUnreadRecord(DbPath(userFolder).c_str(), UNREAD_RECORD_TABLE).Lookup(rows, bMulti);
        return rows;
    }
};

TEST_F(ChatUnreadTest, AnEarlyMessageIsHeldStoredAnnouncedAndTaken)
{
    uint32_t h = StartLoggedIn();
    Inject(EV_ZQVMT_IM_P2P_MESSAGE_NTF, Words({0, h}), Bytes(P2PMessage(Jid("bob"), Jid("alice"), kNiHaoUtf8)));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_RECEIVE_P2P_MESSAGE));
    std::vector<_UNREAD_RECORD> rows = Rows(0, UserFolder());
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("", rows[0].achAction);
    EXPECT_STREQ("1001", rows[0].achOwnerE164);
    EXPECT_STREQ("alice@mail.test", rows[0].achOwnerEmail);
    EXPECT_STREQ("bob@im.test", rows[0].achPeer);
    EXPECT_STREQ(UNREAD_RECORD_VERSION, rows[0].achVersion);

    Chat()->SetContactLoadFin(0);
    EXPECT_EQ(1, CountSeen(MTC_UI_RECEIVE_UNREAD_P2P_MESSAGE_NTF));
    std::vector<TUnreadP2PMsg> list;
    Chat()->GetUnreadP2PRecordList(list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(1, list[0].bNew);
    EXPECT_STREQ("bob@im.test", list[0].tMsg.achSenderJid);
    EXPECT_EQ(kNiHaoUtf8, ChatSession::MessageText(list[0].tMsg.abyContent));

    Chat()->UpdateUnreadAddMark(1);
    Chat()->GetUnreadP2PRecordList(list);
    EXPECT_TRUE(list.empty());
    rows = Rows(0, UserFolder());
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("add", rows[0].achAction);

    // The user interface's own records: stored with "add", never in memory;
    // an automatic reply is not stored.
    std::vector<unsigned char> msg = ChatSession::ChatMessage("mine");
    Chat()->AddUnreadP2PRecord(CUIString(L"carol@im.test"), reinterpret_cast<const TImChatMsg*>(msg.data()));
    reinterpret_cast<TImChatMsg*>(msg.data())->bAutoReply = 1;
    Chat()->AddUnreadP2PRecord(CUIString(L"carol@im.test"), reinterpret_cast<const TImChatMsg*>(msg.data()));
    rows = Rows(0, UserFolder());
    ASSERT_EQ(2u, rows.size());
    EXPECT_STREQ("carol@im.test", rows[1].achPeer);
    EXPECT_STREQ("add", rows[1].achAction);
    Chat()->GetUnreadP2PRecordList(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(ChatUnreadTest, TheTableOfAPreviousRunIsLoadedForItsOwnAccountOnly)
{
    LoadWorld({Alice(), Bob()});
    CreateDirectoryW((UserFolder() + L"chat").c_str(), nullptr);
    {
        CDBUnreadRecord db(DbPath(UserFolder()).c_str(), UNREAD_RECORD_TABLE);
        db.Insert(Row("1001", "", 0, "bob@im.test", "taken", UNREAD_RECORD_VERSION, "add"));
        db.Insert(Row("", "alice@mail.test", 0, "bob@im.test", "fresh"));
        db.Insert(Row("9999", "other@mail.test", 0, "bob@im.test", "foreign"));
        db.Insert(Row("", "", 0, "bob@im.test", "nobody"));
        db.Insert(Row("1001", "", 0, "bob@im.test", kNiHaoGbk, UNREAD_RECORD_VERSION_OLD));
        db.Insert(Row("1001", "", 1, "bob@im.test", "room"));
    }
    ASSERT_TRUE(LogIn(Alice()));
    Chat()->SetContactLoadFin(0);
    std::vector<TUnreadP2PMsg> list;
    Chat()->GetUnreadP2PRecordList(list);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("taken", ChatSession::MessageText(list[0].tMsg.abyContent));
    EXPECT_EQ(0, list[0].bNew);
    EXPECT_EQ("fresh", ChatSession::MessageText(list[1].tMsg.abyContent));
    EXPECT_EQ(1, list[1].bNew);
    EXPECT_EQ(kNiHaoUtf8, ChatSession::MessageText(list[2].tMsg.abyContent));
    const TImChatMsg* pOld = reinterpret_cast<const TImChatMsg*>(list[2].tMsg.abyContent);
    EXPECT_STREQ(kNiHaoUtf8, pOld->achSenderName);
    std::vector<TUnreadMultiMsg> rooms;
    Chat()->GetUnreadMultiRecordList(rooms);
    ASSERT_EQ(1u, rooms.size());
    EXPECT_STREQ("p@conference.im.test", rooms[0].tMsg.achRoomId);
    // Nothing was deleted for the foreign rows.
    EXPECT_EQ(5u, Rows(0, UserFolder()).size());
    EXPECT_EQ(1u, Rows(1, UserFolder()).size());
}

TEST_F(ChatUnreadTest, RoomMessagesOfTemporaryRoomsStayInMemory)
{
    uint32_t h = StartLoggedIn();
    Inject(EV_ZQVMT_IM_ROOM_CREATE_NTF, Words({h}), Bytes(RoomInfo("t@conference.im.test", "T")));
    Inject(EV_ZQVMT_IM_PERSIST_ROOM_ENTER_NTF, Words({h}), Bytes(RoomInfo("p@conference.im.test", "P", 1)));
    Inject(EV_ZQVMT_IM_ROOM_SMS_NTF, Words({0, h}), Bytes(RoomMessage("t@conference.im.test", Jid("bob"), "temp")));
    Inject(EV_ZQVMT_IM_ROOM_SMS_NTF, Words({0, h}), Bytes(RoomMessage("p@conference.im.test", Jid("bob"), "kept")));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_SEND_MULTI_SMS_NTF));
    std::vector<_UNREAD_RECORD> rows = Rows(1, UserFolder());
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("kept", rows[0].tMsg.achText);
    std::vector<TUnreadMultiMsg> list;
    Chat()->GetUnreadMultiRecordList(list);
    ASSERT_EQ(2u, list.size());
    EXPECT_STREQ("t@conference.im.test", list[0].tMsg.achRoomId);
    EXPECT_EQ(1, list[0].bNew);
}

TEST_F(ChatUnreadTest, DeletionsWaitForTheirLoadStage)
{
    uint32_t h = StartLoggedIn();
    Inject(EV_ZQVMT_IM_PERSIST_ROOM_ENTER_NTF, Words({h}), Bytes(RoomInfo("p@conference.im.test", "P", 1)));
    Inject(EV_ZQVMT_IM_P2P_MESSAGE_NTF, Words({0, h}), Bytes(P2PMessage(Jid("bob"), Jid("alice"), "a")));
    Inject(EV_ZQVMT_IM_ROOM_SMS_NTF, Words({0, h}), Bytes(RoomMessage("p@conference.im.test", Jid("bob"), "r")));
    Settle();
    ASSERT_EQ(1u, Rows(0, UserFolder()).size());
    ASSERT_EQ(1u, Rows(1, UserFolder()).size());

    Chat()->DelUnreadRecord(CUIString(L"bob@im.test"), 0);
    Chat()->DelUnreadRecord(CUIString(L"p@conference.im.test"), 1);
    Chat()->DelAllUnreadRecord();
    EXPECT_EQ(1u, Rows(0, UserFolder()).size());
    EXPECT_EQ(1u, Rows(1, UserFolder()).size());

    Chat()->SetContactLoadFin(0);
    Chat()->DelUnreadRecord(CUIString(L"p@conference.im.test"), 1);
    EXPECT_EQ(1u, Rows(1, UserFolder()).size());
    Chat()->DelUnreadRecord(CUIString(L"bob@im.test"), 0);
    EXPECT_TRUE(Rows(0, UserFolder()).empty());

    Chat()->SetChatGroupLoadFin();
    Chat()->SetSwitchtoMainUISuccess();
    Chat()->DelAllUnreadRecord();
    EXPECT_TRUE(Rows(1, UserFolder()).empty());
    std::vector<TUnreadMultiMsg> list;
    Chat()->GetUnreadMultiRecordList(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(ChatUnreadTest, AnotherAccountsLoginUsesItsOwnFile)
{
    uint32_t h = StartLoggedIn();
    Inject(EV_ZQVMT_IM_P2P_MESSAGE_NTF, Words({0, h}), Bytes(P2PMessage(Jid("bob"), Jid("alice"), "for alice")));
    Settle();
    ChatSession::Stop();
    std::wstring bobFolder = Folder() + L"bob\\";
    CreateDirectoryW(bobFolder.c_str(), nullptr);
    CConfigFiles::Redirect(Folder().c_str(), bobFolder.c_str());
    ASSERT_TRUE(LogIn(Bob()));
    uint32_t hBob = Module()->GetXmppHandle();
    Inject(EV_ZQVMT_IM_P2P_MESSAGE_NTF, Words({0, hBob}), Bytes(P2PMessage(Jid("alice"), Jid("bob"), "for bob")));
    Settle();
    EXPECT_EQ(std::string(CUnreadChatRecord::Instance().GetDbPath()), DbPath(bobFolder));
    std::vector<_UNREAD_RECORD> aliceRows = Rows(0, UserFolder());
    std::vector<_UNREAD_RECORD> bobRows = Rows(0, bobFolder);
    ASSERT_EQ(1u, aliceRows.size());
    EXPECT_STREQ("for alice", aliceRows[0].tMsg.achText);
    ASSERT_EQ(1u, bobRows.size());
    EXPECT_STREQ("for bob", bobRows[0].tMsg.achText);
    EXPECT_STREQ("1002", bobRows[0].achOwnerE164);
    // Alice's held message is not bob's.
    Chat()->SetContactLoadFin(0);
    std::vector<TUnreadP2PMsg> list;
    Chat()->GetUnreadP2PRecordList(list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("for bob", ChatSession::MessageText(list[0].tMsg.abyContent));
}

TEST_F(ChatUnreadTest, TheTableIsReadAtItsFirstUseNotInTheLoginAnswer)
{
    // The roster's load waits behind the login answer: the table's first open
    // must not happen there, so a row written after the answer is still seen,
    // and a message that comes before any use joins the rows read, once.
    LoadWorld({Alice(), Bob()});
    ASSERT_TRUE(LogIn(Alice()));
    {
        CDBUnreadRecord db(DbPath(UserFolder()).c_str(), UNREAD_RECORD_TABLE);
        ASSERT_TRUE(db.IsOpen());
        db.Insert(Row("1001", "", 0, "bob@im.test", "after the answer"));
    }
    uint32_t h = Module()->GetXmppHandle();
    Inject(EV_ZQVMT_IM_P2P_MESSAGE_NTF, Words({0, h}), Bytes(P2PMessage(Jid("bob"), Jid("alice"), "early")));
    Settle();
    Chat()->SetContactLoadFin(0);
    EXPECT_EQ(1, CountSeen(MTC_UI_RECEIVE_UNREAD_P2P_MESSAGE_NTF));
    std::vector<TUnreadP2PMsg> list;
    Chat()->GetUnreadP2PRecordList(list);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("after the answer", ChatSession::MessageText(list[0].tMsg.abyContent));
    EXPECT_EQ("early", ChatSession::MessageText(list[1].tMsg.abyContent));
    EXPECT_EQ(2u, Rows(0, UserFolder()).size());
}
