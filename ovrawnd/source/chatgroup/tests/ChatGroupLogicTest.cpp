// The chat-group model against a recording list and recording middleware
// requests: request numbers and member batches, re-adds and renames, the
// reconnection run, shielding of both kinds, order and the default name.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ChatGroupTestKit.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "log/StandInLog.h"
#include "msgbox/tests/LauncherTestKit.h"

using namespace cgkit;

namespace {

class ChatGroupLogic : public CChatGroupFixture
{
};

// Gives n different JIDs, m0 to m(n-1), so that a lost, repeated or reordered member shows up when
// batches are compared by position.
std::vector<std::string> Jids(int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i)
        v.push_back("m" + std::to_string(i) + "@demo.velmora");
    return v;
}

}  // namespace

TEST_F(ChatGroupLogic, CreateRequestsAreNumberedOneAfterAnother)
{
    TChatGroupCreateReq a, b;
    a.vecMembers = Jids(2);
    b.vecMembers = Jids(2);
    L().CreateMultiChat(a);
    L().CreateMultiChat(b);
    ASSERT_EQ(2u, m_req.creates.size());
    EXPECT_GE(m_req.creates[0].nReqNo, 1);
    // Only the step between the two numbers is fixed, not the first number itself, so the test
    // does not depend on how many requests were numbered earlier.
    EXPECT_EQ(m_req.creates[0].nReqNo + 1, m_req.creates[1].nReqNo);
    // CreateMultiChat writes the number back into the caller's request. The tests below rely on
    // this to build an acknowledgement that matches.
    EXPECT_EQ(a.tInfo.nReqNo, m_req.creates[0].nReqNo);
    EXPECT_EQ(2u, L().GetPendingCount());
    EXPECT_TRUE(m_req.adds.empty()) << "members are invited only after the acknowledgement";
}

TEST_F(ChatGroupLogic, MembersAreInvitedInBatchesOfTwentyAfterTheAck)
{
    // 45 members fill two batches and leave 5; exactly 20 give one batch with no empty one after
    // it; 21 spill a single member over; no members send no request at all.
    struct
    {
        int nMembers;
        std::vector<uint32_t> batches;
    } cases[] = {{45, {20, 20, 5}}, {20, {20}}, {21, {20, 1}}, {1, {1}}, {0, {}}};
    for (const auto& c : cases)
    {
        m_req.adds.clear();
        TChatGroupCreateReq tReq;
        tReq.vecMembers = Jids(c.nMembers);
        L().CreateMultiChat(tReq);
        TChatGroupInfo tAck = Group("room-batch", L"Batch", true);
        // The request number is what ties the acknowledgement to the waiting members. The room id
        // is first known from the acknowledgement, and the invitations must carry it.
        tAck.nReqNo = tReq.tInfo.nReqNo;
        L().InviteCreateMembers(tAck);
        ASSERT_EQ(c.batches.size(), m_req.adds.size()) << c.nMembers << " members";
        // The index runs on across the batches: with 45 members the second batch must start at
        // member 20 and the third at member 40.
        size_t nJid = 0;
        for (size_t i = 0; i < c.batches.size(); ++i)
        {
            EXPECT_EQ(c.batches[i], m_req.adds[i].dwCount);
            EXPECT_STREQ("room-batch", m_req.adds[i].achRoomId);
            for (uint32_t k = 0; k < m_req.adds[i].dwCount; ++k, ++nJid)
                EXPECT_EQ(tReq.vecMembers[nJid], m_req.adds[i].aachJid[k]);
        }
        // The request stops being pending once it is acknowledged, even when it had no members to
        // invite.
        EXPECT_EQ(0u, L().GetPendingCount());
        // A second acknowledgement of the same number invites nobody.
        m_req.adds.clear();
        L().InviteCreateMembers(tAck);
        EXPECT_TRUE(m_req.adds.empty());
    }
}

TEST_F(ChatGroupLogic, ARefusedCreateIsNoLongerPending)
{
    TChatGroupCreateReq tReq;
    tReq.vecMembers = Jids(3);
    L().CreateMultiChat(tReq);
    L().DropCreateRequest(tReq.tInfo);
    EXPECT_EQ(0u, L().GetPendingCount());
    TChatGroupInfo tAck = Group("room-late", L"Late", true);
    tAck.nReqNo = tReq.tInfo.nReqNo;
    // The acknowledgement carries the number of the dropped request, so it finds no waiting
    // members and invites nobody.
    L().InviteCreateMembers(tAck);
    EXPECT_TRUE(m_req.adds.empty());
}

TEST_F(ChatGroupLogic, ReAddRenamesOnlyWhenTheNameChanged)
{
    L().AddChatGroup(Group("room-a", L"Alpha", true));
    Park(Group("room-a", L"Alpha", true));
    ASSERT_NE(nullptr, C().FindChatDlg(L"room-a"));
    // Adding and parking the group leave calls of their own. Both recorders are emptied so that
    // what follows comes from the second add alone.
    m_list.calls.clear();
    TakeStandInCalls();

    L().AddChatGroup(Group("room-a", L"Alpha", true));
    EXPECT_TRUE(m_list.calls.empty());
    EXPECT_TRUE(TakeStandInCalls().empty());

    // A changed name has to reach the list, the history, the view's row, the open pane's record
    // and the model's own entry, all checked below. The list gets the rename before the reload.
    L().AddChatGroup(Group("room-a", L"Alpha Two", true));
    EXPECT_EQ((std::vector<std::wstring>{L"Rename room-a Alpha Two", L"Reload"}), m_list.calls);
    const std::vector<std::string> notes = TakeStandInCalls();
    EXPECT_TRUE(Has(notes, "CContactHistroyLogic::UpdateRoomName"));
    EXPECT_TRUE(m_view.Saw("RenameChatGroupRow room-a Alpha Two"));
    EXPECT_EQ(L"Alpha Two", std::wstring(FieldText(C().FindChatDlg(L"room-a")->GetMultiChatInfo().achName)));
    CUIString strName;
    ASSERT_TRUE(L().GetChatGroupName(L"room-a", strName));
    EXPECT_EQ(L"Alpha Two", std::wstring(strName));
}

TEST_F(ChatGroupLogic, PersistentGroupsComeFirstInTheirOrderOfArrival)
{
    L().AddChatGroup(Group("t1", L"T1", false));
    L().AddChatGroup(Group("p1", L"P1", true));
    L().AddChatGroup(Group("t2", L"T2", false));
    L().AddChatGroup(Group("p2", L"P2", true));
    // The groups arrive mixed as t1, p1, t2, p2. Kind decides first and arrival second, which
    // gives p1, p2, t1, t2.
    EXPECT_EQ((std::vector<std::wstring>{L"p1", L"p2", L"t1", L"t2"}), Order());
    EXPECT_EQ(2, L().GetPersistGroupCount());
    EXPECT_EQ(2, L().GetTempGroupCount());
}

TEST_F(ChatGroupLogic, ReconnectionDropsTheGroupsNotAnnouncedAgain)
{
    for (const char* room : {"r1", "r2", "r3"})
    {
        L().AddChatGroup(Group(room, L"G", true));
        Park(Group(room, L"G", true));
    }
    L().SetChatGroupPageInterface(&m_page);
    // From here a group counts as left over until it is added again. r1 and r3 come back, so the
    // finishing call below drops r2 alone and reports it in removed.
    L().SetOldChatGroupFlag();
    L().AddChatGroup(Group("r1", L"G", true));
    L().AddChatGroup(Group("r3", L"G", true));
    CScopedLauncherHost launcher;
    // r2 gets a launcher entry before the run ends, so the test can see that dropping the group
    // also removes its entry, with exactly one delete order.
    CMsgBoxLogic::Instance().AddChatGroupToMsgLauncherList(GroupRecord("r2", "G", true), L"unread");
    std::vector<std::string> removed;
    L().OnBuildMuitlChatFin(removed);

    EXPECT_EQ(std::vector<std::string>{"r2"}, removed);
    EXPECT_EQ((std::vector<std::wstring>{L"r1", L"r3"}), Order());
    EXPECT_EQ(nullptr, C().FindChatDlg(L"r2"));
    EXPECT_NE(nullptr, C().FindChatDlg(L"r1"));
    EXPECT_EQ(0u, CMsgBoxLogic::Instance().GetLauncherCount()) << "the dropped group's entry goes";
    EXPECT_EQ(1u, launcher.Calls(L"del group r2").size());
    EXPECT_TRUE(L().IsChatGroupLoaded());
    EXPECT_EQ(1, m_req.loadFin);
}

TEST_F(ChatGroupLogic, ShieldingGoesToTheServerOnlyForPersistentGroups)
{
    L().AddChatGroup(Group("pers", L"P", true));
    L().AddChatGroup(Group("temp", L"T", false));
    for (const char* room : {"pers", "temp"})
    {
        // Both groups get an unread message and a flash first, so that shielding has something to
        // stop.
        L().AddUnreadCount(FromUtf8(room).c_str());
        L().SetChatGroupFlash(FromUtf8(room).c_str(), true);
    }
    m_list.calls.clear();

    L().ShieldChatGroup(L"pers", 1);
    ASSERT_EQ(1u, m_req.screens.size());
    EXPECT_EQ(1, m_req.screens[0].bScreen);
    EXPECT_FALSE(L().IsChatGroupShielded(L"pers")) << "nothing changes before the server answers";
    EXPECT_TRUE(m_list.calls.empty());
    // The request that was sent is handed back as the server's answer. The shield, the icon and
    // the end of the flash come only with this call.
    L().OnScreenChatRoomResult(m_req.screens[0]);
    EXPECT_TRUE(L().IsChatGroupShielded(L"pers"));
    // In the recorded icon calls the first number follows the kind of group, 1 for persistent, and
    // the second the shield, 1 for shielded.
    EXPECT_EQ((std::vector<std::wstring>{L"Icon pers 1 1", L"StopFlash pers"}), m_list.calls);

    m_list.calls.clear();
    L().ShieldChatGroup(L"temp", 1);
    EXPECT_EQ(1u, m_req.screens.size()) << "a temporary group never reaches the server";
    EXPECT_TRUE(L().IsChatGroupShielded(L"temp"));
    EXPECT_EQ((std::vector<std::wstring>{L"Icon temp 0 1", L"StopFlash temp"}), m_list.calls);

    m_list.calls.clear();
    L().UnshieldChatGroup(L"temp");
    EXPECT_FALSE(L().IsChatGroupShielded(L"temp"));
    // Taking the shield off starts the flash again, since the group was flashing with an unread
    // message when it was shielded.
    EXPECT_EQ((std::vector<std::wstring>{L"Icon temp 0 0", L"StartFlash temp"}), m_list.calls);
}

TEST_F(ChatGroupLogic, TheScreenedBlockMarksAtMostItsThirtyTwoRooms)
{
    L().AddChatGroup(Group("r0", L"A", true));
    L().AddChatGroup(Group("r31", L"B", true));
    TScreenedChatrooms tBlock;
    memset(&tBlock, 0, sizeof(tBlock));
    strcpy(tBlock.aachRoomId[0], "r0");
    strcpy(tBlock.aachRoomId[31], "r31");
    // An unterminated id must be read within its field.
    memset(tBlock.aachRoomId[5], 'x', sizeof(tBlock.aachRoomId[5]));
    // The count claims 200 rooms, far more than the block has slots. It must be capped at the
    // array, or the loop would read past the block; r0 and r31 check that the first and last slots
    // are still used.
    tBlock.byCount = 200;
    L().ApplyScreenedChatRooms(tBlock);
    EXPECT_TRUE(L().IsChatGroupShielded(L"r0"));
    EXPECT_TRUE(L().IsChatGroupShielded(L"r31"));
}

TEST_F(ChatGroupLogic, RoomsTheModelDoesNotHoldSendNothing)
{
    L().AddChatGroup(Group("known", L"K", true));
    L().QuitChatGroup(L"unknown");
    L().DestroyChatGroup(L"unknown");
    L().ShieldChatGroup(L"unknown", 1);
    EXPECT_TRUE(m_req.dels.empty());
    EXPECT_TRUE(m_req.destroys.empty());
    EXPECT_TRUE(m_req.screens.empty());

    // Quitting is sent as a member removal that names only the user. The group stays in the model
    // afterwards: the destroy request below still goes out, while for a room the model does not
    // hold nothing would be sent.
    L().QuitChatGroup(L"known");
    ASSERT_EQ(1u, m_req.dels.size());
    EXPECT_EQ(1u, m_req.dels[0].dwCount);
    EXPECT_STREQ(kSelfJid, m_req.dels[0].aachJid[0]);
    EXPECT_STREQ("known", m_req.dels[0].achRoomId);
    L().DestroyChatGroup(L"known");
    EXPECT_EQ(std::vector<std::string>{"known"}, m_req.destroys);
}

TEST_F(ChatGroupLogic, ModifyingMembersSendsAdditionsThenRemovals)
{
    // Additions are split like invitations, 22 into 20 and 2, while the 3 removals fit in one
    // request. The test never adds room-m to the model, so this call does not depend on the group
    // being held.
    L().SendChatGroupMemberModifyInfo(L"room-m", Jids(22), Jids(3));
    ASSERT_EQ(2u, m_req.adds.size());
    EXPECT_EQ(20u, m_req.adds[0].dwCount);
    EXPECT_EQ(2u, m_req.adds[1].dwCount);
    ASSERT_EQ(1u, m_req.dels.size());
    EXPECT_EQ(3u, m_req.dels[0].dwCount);
    EXPECT_STREQ("room-m", m_req.dels[0].achRoomId);
    m_req.adds.clear();
    m_req.dels.clear();
    L().SendChatGroupMemberModifyInfo(L"room-m", {}, {});
    EXPECT_TRUE(m_req.adds.empty() && m_req.dels.empty());
}

TEST_F(ChatGroupLogic, RemovingTheLastGroupShowsThePageEmpty)
{
    L().SetChatGroupPageInterface(&m_page);
    L().AddChatGroup(Group("a", L"A", true));
    L().AddChatGroup(Group("b", L"B", true));
    EXPECT_EQ(0, m_page.updates) << "not loaded yet";
    L().RemoveChatGroup(L"a");
    EXPECT_EQ(0, m_page.updates);
    L().RemoveChatGroup(L"b");
    EXPECT_EQ(1, m_page.updates);
    // b is already gone, so a repeated removal must not update the page a second time.
    L().RemoveChatGroup(L"b");
    EXPECT_EQ(1, m_page.updates);
}

TEST_F(ChatGroupLogic, SearchFindsNothingBeforeLoadingOrWithAStar)
{
    L().AddChatGroup(Group("room-s", L"Sales", true));
    EXPECT_FALSE(L().SearchChatGroup(L"Sales"));
    std::vector<std::string> removed;
    L().OnBuildMuitlChatFin(removed);
    // The groups are loaded now, so this refusal is due to the star alone.
    EXPECT_FALSE(L().SearchChatGroup(L"Sa*"));
    m_list.calls.clear();
    EXPECT_TRUE(L().SearchChatGroup(L"Sal"));
    // "Sal" matches a part of the name, but the list is sent the full name, because it shows only
    // rows whose whole name or id fits. A search by room id passes the id on.
    EXPECT_EQ(std::vector<std::wstring>{L"Search Sales"}, m_list.calls);
    m_list.calls.clear();
    EXPECT_TRUE(L().SearchChatGroup(L"room-s"));
    EXPECT_EQ(std::vector<std::wstring>{L"Search room-s"}, m_list.calls);
}

TEST_F(ChatGroupLogic, DefaultNamesKeepTheirNumberWithinTheField)
{
    L().AddChatGroup(Group("a", L"demo1's group", true));
    L().AddChatGroup(Group("b", L"demo1's group2", true));
    // The plain name and the one ending in 2 are both taken, so 3 is the first free number. A name
    // nobody uses, as on the next line, comes back unchanged.
    EXPECT_EQ(L"demo1's group3", std::wstring(MakeUniqueChatGroupName(L"demo1's group", 21)));
    EXPECT_EQ(L"free", std::wstring(MakeUniqueChatGroupName(L"free", 21)));

    const std::wstring strLong = L"Christopher-Alexander's group";  // 29 characters
    // The taken name is the first 21 characters, "Christopher-Alexander", which is also what the
    // long name becomes when cut to the limit. To make room for the digit the base shrinks to 20
    // characters, giving "Christopher-Alexande2", still 21 long and not in use.
    L().AddChatGroup(Group("c", strLong.substr(0, 21).c_str(), true));
    const std::wstring strUnique = static_cast<const wchar_t*>(MakeUniqueChatGroupName(strLong.c_str(), 21));
    EXPECT_EQ(21u, strUnique.size());
    EXPECT_EQ(strLong.substr(0, 20) + L"2", strUnique);
    EXPECT_FALSE(L().IsChatGroupNameUsed(strUnique.c_str()));
}
