// The chat receiver's group entries with fabricated bodies, sent to its real
// window: each reaches its owner, refused requests change no model state,
// own messages move their row up and are not shown.
#include <gtest/gtest.h>

#include <windows.h>

#include "ChatGroupTestKit.h"
#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAdeChatMsg.h"
#include "receiver/ChatMsgRecver.h"
#include "RichEditUI.h"
#include "chatdlg/ChatDlg.h"
#include "receiver/RecverInstance.h"
#include "msgbox/tests/LauncherTestKit.h"

using namespace cgkit;

namespace {

// Sends middleware messages to the chat receiver's window and checks that the model, the panes and
// the recorded view follow. Send passes the body's address as the WPARAM and, where one is needed,
// a status or error code as the LPARAM. SendMessageW returns only after the window has handled the
// message, so bodies can live on the test's stack and results can be checked on the next line.
// Most tests let one message build on the state left by the one before, so their steps cannot be
// reordered freely.
class ChatGroupRecver : public CChatGroupFixture
{
protected:
    void SetUp() override
    {
        CChatGroupFixture::SetUp();
        m_hRecver = CChatMsgRecver::Instance()->Create(nullptr, L"CChatMsgRecver", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
        ASSERT_NE(nullptr, m_hRecver);
    }
    void TearDown() override
    {
        // The user's JID sits in the contact module's account record, not in this fixture, so it
        // is cleared here to keep it from reaching the next test.
        SetSelfJid("");
        CChatMsgRecver::DestroyInstance();
        CChatGroupFixture::TearDown();
    }
    LRESULT Send(UINT uMsg, const void* pW, LPARAM l = 0)
    {
        return SendMessageW(m_hRecver, uMsg, reinterpret_cast<WPARAM>(pW), l);
    }
    static void SetSelfJid(const char* pszJid)
    {
        // Without an account record nothing is written. The field is zeroed first and the copy
        // stops one byte short, so a long JID is cut but still terminated.
        if (TAccountInfo* p = GetContactPtr()->GetSelfDetailInfo())
        {
            memset(p->achJid, 0, sizeof(p->achJid));
            strncpy(p->achJid, pszJid, sizeof(p->achJid) - 1);
        }
    }
    // Builds a message in two layers: the text goes into a TImChatMsg, whose bytes are then copied
    // into abyContent with their size in wContentLen. Both structures are zeroed first, so the
    // shortened copies stay terminated.
    static TImMultiChatMessage GroupMsg(const char* pszRoom, const char* pszSender, const wchar_t* pszText)
    {
        TImMultiChatMessage t;
        memset(&t, 0, sizeof(t));
        strncpy(t.achRoomId, pszRoom, sizeof(t.achRoomId) - 1);
        strncpy(t.achSenderJid, pszSender, sizeof(t.achSenderJid) - 1);
        TImChatMsg tMsg;
        memset(&tMsg, 0, sizeof(tMsg));
        PutUtf8Field(tMsg.achText, pszText);
        memcpy(t.abyContent, &tMsg, sizeof(tMsg));
        t.wContentLen = sizeof(tMsg);
        return t;
    }
    HWND m_hRecver = nullptr;
};

}  // namespace

TEST_F(ChatGroupRecver, TheGroupLifeCycleReachesTheModelAndThePanes)
{
    // Invited: model, hidden pane, message manager, launcher and a pop-up.
    TChatGroupInfo tInvite = Group("room-inv", L"Invited", false);
    CScopedLauncherHost launcher;
    // The entry starts with the name "before", so the check below can tell that the invitation
    // replaced its record and did not merely leave the entry in place.
    CMsgBoxLogic::Instance().AddChatGroupToMsgLauncherList(GroupRecord("room-inv", "before", false), L"unread");
    Send(MTC_UI_MULTI_CHAT_CREATE_NTF, &tInvite);
    ASSERT_NE(nullptr, L().FindChatGroup(L"room-inv"));
    EXPECT_NE(nullptr, C().FindChatDlg(L"room-inv"));
    std::vector<std::string> notes = TakeStandInCalls();
    EXPECT_TRUE(m_view.Saw("InsertChatGroupRow room-inv Invited temporary"));
    ASSERT_EQ(1u, CMsgBoxLogic::Instance().GetLauncherCount());
    EXPECT_STREQ(tInvite.achName, CMsgBoxLogic::Instance().GetLauncherList()[0].tGroup.achName)
        << "the launcher's entry takes the group's record";

    // Renamed: model, pane and history follow.
    TRoomConfigNtf tRename;
    memset(&tRename, 0, sizeof(tRename));
    strcpy(tRename.achRoomId, "room-inv");
    PutUtf8Field(tRename.achName, L"Renamed");
    Send(MTC_UI_SET_CHATROOM_NTF, &tRename);
    CUIString strName;
    ASSERT_TRUE(L().GetChatGroupName(L"room-inv", strName));
    EXPECT_EQ(L"Renamed", std::wstring(strName));
    EXPECT_EQ(L"Renamed", FieldText(C().FindChatDlg(L"room-inv")->GetMultiChatInfo().achName));
    EXPECT_TRUE(Has(TakeStandInCalls(), "CContactHistroyLogic::UpdateRoomName"));

    // Another member leaves: the pane drops the member, the group stays.
    TChatRoomMember tMember;
    memset(&tMember, 0, sizeof(tMember));
    strcpy(tMember.achJid, "demo2@demo.velmora");
    strcpy(tMember.achRoomId, "room-inv");
    Send(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, &tMember);
    // The pane of the invited group starts without members, so one notice gives a count of one,
    // and the leave event that follows empties it again.
    EXPECT_EQ(1u, C().FindChatDlg(L"room-inv")->GetMembers().size());
    TMultiChatMemberEvent tLeft;
    memset(&tLeft, 0, sizeof(tLeft));
    strcpy(tLeft.achJid, "demo2@demo.velmora");
    strcpy(tLeft.achRoomId, "room-inv");
    Send(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF, &tLeft);
    EXPECT_TRUE(C().FindChatDlg(L"room-inv")->GetMembers().empty());
    EXPECT_NE(nullptr, L().FindChatGroup(L"room-inv"));

    // The user is removed: the group leaves with its pane and history.
    tLeft.bSelf = 1;
    strcpy(tLeft.achJid, kSelfJid);
    Send(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF, &tLeft);
    EXPECT_EQ(nullptr, L().FindChatGroup(L"room-inv"));
    EXPECT_EQ(nullptr, C().FindChatDlg(L"room-inv"));
    // Taking the calls also empties the record, so these notes cover only what happened since the
    // rename was checked.
    notes = TakeStandInCalls();
    EXPECT_TRUE(m_view.Saw("MoveGroupRowToExited room-inv"));
    EXPECT_TRUE(Has(notes, "CContactHistroyLogic::DeleteRoomRecord"));

    // Entered, then dissolved; then quit of a room the model does not hold.
    TChatGroupInfo tPersist = Group("room-p", L"Persist", true);
    Send(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF, &tPersist);
    ASSERT_NE(nullptr, L().FindChatGroup(L"room-p"));
    // The destroy and quit messages carry just the room id as a character array, with no structure
    // around it.
    char achRoom[ZQVMT_CHAT_ROOMID_LEN] = "room-p";
    Send(MTC_UI_DESTROY_MULTI_CHAT_NTF, achRoom);
    EXPECT_EQ(nullptr, L().FindChatGroup(L"room-p"));
    // The view's record is emptied so that a row move seen afterwards could come only from the
    // quit message, which must cause none because the group has already left the model.
    m_view.Take();
    Send(MTC_UI_QUIT_MULTI_CHAT_NTF, achRoom);
    EXPECT_FALSE(m_view.Saw("MoveGroupRowToExited"));
}

TEST_F(ChatGroupRecver, OnlyOrdinaryGroupsEnterTheModel)
{
    // The last argument sets this group apart from the ordinary ones, which leave it out. Entry,
    // invitation and acknowledgement must each leave both the model and the panes untouched.
    TChatGroupInfo tConf = Group("room-conf", L"Conference", false, 2);
    Send(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF, &tConf);
    Send(MTC_UI_MULTI_CHAT_CREATE_NTF, &tConf);
    // Not in a conference: the conference's group is ignored.
    Send(MTC_UI_MULTI_CHAT_CREATE_ACK, &tConf);
    EXPECT_EQ(0, L().GetChatGroupCount());
    EXPECT_EQ(nullptr, C().FindChatDlg(L"room-conf"));
    // Unreadable bodies are dropped.
    Send(MTC_UI_MULTI_CHAT_CREATE_NTF, nullptr);
    Send(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF, nullptr);
    Send(MTC_UI_SET_CHATROOM_NTF, nullptr);
    Send(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, nullptr);
    EXPECT_EQ(0, L().GetChatGroupCount());
}

TEST_F(ChatGroupRecver, TheAckInvitesThePendingMembersAndARefusalForgetsThem)
{
    TChatGroupCreateReq tReq;
    tReq.vecMembers = {kSelfJid, "demo2@demo.velmora"};
    L().CreateMultiChat(tReq);
    TChatGroupInfo tAck = Group("room-new", L"New", true);
    // CreateMultiChat has filled in the number by now. Copying it into the acknowledgement lets
    // the receiver find the two waiting members, who then go out in one batch.
    tAck.nReqNo = tReq.tInfo.nReqNo;
    tAck.bOpen = 1;
    Send(MTC_UI_MULTI_CHAT_CREATE_ACK, &tAck);
    EXPECT_NE(nullptr, L().FindChatGroup(L"room-new"));
    EXPECT_NE(nullptr, C().FindChatDlgWnd(L"room-new")) << "the creator's pane is shown";
    ASSERT_EQ(1u, m_req.adds.size());
    EXPECT_EQ(2u, m_req.adds[0].dwCount);
    EXPECT_TRUE(m_view.Saw("InsertChatGroupRow room-new New persistent"));

    TChatGroupCreateReq tRefused;
    tRefused.vecMembers = {kSelfJid, "demo3@demo.velmora"};
    L().CreateMultiChat(tRefused);
    // The refusal hands back the record of the request, whose number picks the entry to forget,
    // with the error code in the LPARAM. The group count stays at 1, which is room-new from the
    // first half.
    Send(MTC_UI_MULTI_CHAT_CREATE_NACK, &tRefused.tInfo, 31008);
    EXPECT_EQ(0u, L().GetPendingCount());
    EXPECT_EQ(1, L().GetChatGroupCount());
}

TEST_F(ChatGroupRecver, OwnGroupMessagesMoveTheirRowButAreNotShown)
{
    // The receiver needs the user's JID to tell that the sender is the user. It has to be set
    // before the message is sent.
    SetSelfJid(kSelfJid);
    TChatGroupInfo tGroup = Group("room-own", L"Own", true);
    L().AddChatGroup(tGroup);
    Park(tGroup);
    CChatDlg* pDlg = C().FindChatDlg(L"room-own");
    ASSERT_NE(nullptr, pDlg);
    // The text is copied before sending, so it can be compared afterwards. A pane without a
    // display counts as empty here and skips the later comparison.
    const std::wstring strBefore = pDlg->GetDisplay() ? pDlg->GetDisplay()->GetText().GetData() : L"";
    m_list.calls.clear();
    TImMultiChatMessage tOwn = GroupMsg("room-own", kSelfJid, L"my own words");
    Send(MTC_UI_SEND_MULTI_SMS_NTF, &tOwn, 0);
    // The move to the top is the only order the list may get: a badge or a flash for the user's
    // own words would add another call.
    EXPECT_EQ(std::vector<std::wstring>{L"Top room-own"}, m_list.calls);
    if (pDlg->GetDisplay())
        EXPECT_EQ(strBefore, std::wstring(pDlg->GetDisplay()->GetText().GetData()));
    EXPECT_EQ(0, L().GetUnreadCount(L"room-own"));
}

TEST_F(ChatGroupRecver, ScreeningAndTheReconnectionRunReachTheModel)
{
    TChatGroupInfo tA = Group("room-a", L"A", true), tB = Group("room-b", L"B", true);
    Send(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF, &tA);
    Send(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF, &tB);
    TScreenedChatrooms tBlock;
    memset(&tBlock, 0, sizeof(tBlock));
    strcpy(tBlock.aachRoomId[0], "room-b");
    tBlock.byCount = 1;
    Send(MTC_UI_IM_GET_SCREENED_CHATROMS_ACK, &tBlock);
    EXPECT_TRUE(L().IsChatGroupShielded(L"room-b"));
    TScreenChatroomReq tUnblock;
    memset(&tUnblock, 0, sizeof(tUnblock));
    strcpy(tUnblock.achRoomId, "room-b");
    // The zeroed request leaves its screen flag at 0, so this answer takes the shield off the room
    // that the block above had just shielded.
    Send(MTC_UI_IM_SCREEN_CHATROM_ACK, &tUnblock);
    EXPECT_FALSE(L().IsChatGroupShielded(L"room-b"));

    // This message opens the reconnection run: the groups held now must be announced again. Only
    // room-a is, and the next message then starts the loader.
    Send(MTC_UI_PERSIST_CHAT_ROOM_FIN_NTF, nullptr);
    Send(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF, &tA);
    Send(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN, nullptr);
    EXPECT_EQ(1, m_req.loaderStarts);
    std::vector<std::string> removed;
    // The loader's start is only counted here, so the test makes the finishing call itself. room-b
    // was not announced again and is the one reported as removed.
    L().OnBuildMuitlChatFin(removed);
    EXPECT_EQ(std::vector<std::string>{"room-b"}, removed);
}

TEST_F(ChatGroupRecver, ARefusedSavePathStoresNothing)
{
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    // Held as a copy, so the comparison would notice if the refused folder had been stored. The
    // message carries that folder as its body and the error code as the LPARAM.
    const std::wstring strBefore = static_cast<const wchar_t*>(pConfig->GetRecvPath());
    char achFolder[ZQVMT_CHAT_PATH_LEN] = "C:\\windows";
    Send(MTC_UI_SET_FILE_SAVE_PATH_NACK_IND, achFolder, 5);
    EXPECT_EQ(strBefore, std::wstring(pConfig->GetRecvPath()));
}

TEST_F(ChatGroupRecver, EncryptionStatusesMarkTheOneToOnePane)
{
    TImP2PMessage tBody;
    memset(&tBody, 0, sizeof(tBody));
    strcpy(tBody.achSenderJid, "demo2@demo.velmora");
    TImChatMsg tMsg;
    memset(&tMsg, 0, sizeof(tMsg));
    PutUtf8Field(tMsg.achText, L"secret words");
    memcpy(tBody.abyContent, &tMsg, sizeof(tMsg));
    tBody.wContentLen = sizeof(tMsg);
    // Mark and text vary independently: 2011 marks the pane but hides the words, while 2021 shows
    // the words without a mark. All cases share one pane, so an unmarked case after a marked one,
    // such as 0 after 2020, also proves that the mark is taken away again.
    struct
    {
        int nStatus;
        bool bMarked;
        bool bTextShown;
    } cases[] = {{2020, true, true}, {0, false, true},     {2011, true, false}, {-1, false, true},
                 {2013, true, true}, {2016, true, true},   {2021, false, true}};
    for (const auto& c : cases)
    {
        Send(MTC_UI_RECEIVE_P2P_MESSAGE, &tBody, c.nStatus);
        // The test never opens a pane itself; the first message must create it, and later ones
        // with the same sender find it again.
        CChatDlg* pDlg = C().FindChatDlg(L"demo2@demo.velmora");
        ASSERT_NE(nullptr, pDlg);
        LumoraCore::CControlUI* pSign = pDlg->GetPaintManager()->FindControl(L"LabLzChatSign");
        ASSERT_NE(nullptr, pSign);
        EXPECT_EQ(c.bMarked, pSign->IsVisible()) << c.nStatus;
        const std::wstring strShown = pDlg->GetDisplay()->GetText().GetData();
        const size_t nLast = strShown.rfind(L"secret words");
        if (c.bTextShown)
            EXPECT_NE(std::wstring::npos, nLast) << c.nStatus;
        // Cleared for the next case, so each case shows what it added.
        pDlg->GetDisplay()->SetText(L"");
        if (!c.bTextShown)
            EXPECT_EQ(std::wstring::npos, nLast) << c.nStatus;
    }
}
