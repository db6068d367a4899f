/*
 * Drives the conference logic's two text features, the chat group that goes with a conference and
 * the short-message window, through the entry points and notifications of pLogic. The conf fields
 * set the state the logic sees, chat records the create and quit requests it sends, and the
 * short-message tests look at a real window. Order matters in both halves: a group is requested,
 * confirmed and then quit, and a short message needs a conference or a call to be running before
 * it arrives.
 */
#include "conference/tests/ConfTestKit.h"

#include <cstring>

#include "ListUI.h"
#include "RichEditUI.h"
#include "v4/V4ChatDlgWnd.h"

using namespace conftest;

class ConfChatGroup : public ConfFixture
{
protected:
    void SetUp() override
    {
        ConfFixture::SetUp();
        conf.bMConf = 1;
        // The name has 30 characters, 26 letters and 4 digits, so it is longer than a request
        // carries. The first test expects the 21 characters from a to u.
        strcpy(conf.tInfo.achConfName, "abcdefghijklmnopqrstuvwxyz0123");
        strcpy(conf.tInfo.achConfE164, "0512001");
    }
    // Builds the confirmation that CreateMultiChatSuccess receives. Both tests pass the number
    // SetUp gives the conference, so the confirmation matches it, and the room id is what a later
    // quit must name.
    TChatGroupInfo Ack(const char* pszE164)
    {
        TChatGroupInfo t;
        memset(&t, 0, sizeof(t));
        t.nRoomType = 2;
        strcpy(t.achRoomId, "room-1@conference.demo");
        strcpy(t.achConfE164, pszE164);
        return t;
    }
};

TEST_F(ConfChatGroup, RequestsOnceWithTheCutNameThenRenamesAfterTheConfirmation)
{
    pLogic->CreateConfMultiChat();
    // The first request is still unconfirmed here, so this second call must add nothing to
    // chat.creates.
    pLogic->CreateConfMultiChat();
    ASSERT_EQ(1u, chat.creates.size());
    EXPECT_STREQ("abcdefghijklmnopqrstu", chat.creates[0].achName);
    EXPECT_EQ(2, chat.creates[0].nRoomType);
    EXPECT_TRUE(pLogic->HasConfChatGroup());
    // The group already counts as present while its room id is empty. Only the confirmation brings
    // the id, and without it there is no room to quit.
    EXPECT_EQ(0, pLogic->GetConfChatGroup().achRoomId[0]);

    pLogic->CreateMultiChatSuccess(Ack("0512001"));
    // The name changes after the confirmation, so the new one can reach the group only when the
    // update reads the conference info again.
    strcpy(conf.tInfo.achConfName, "周会");
    pLogic->UpdateConfMultiChatInfo();
    EXPECT_EQ("周会", std::string(pLogic->GetConfChatGroup().achName));

    pLogic->MultiConfEndedMsg(30);
    EXPECT_EQ((std::vector<std::string>{"room-1@conference.demo"}), chat.quits);
    EXPECT_FALSE(pLogic->HasConfChatGroup());
}

TEST_F(ConfChatGroup, AnEndBeforeTheConfirmationSendsNoQuitAndALateConfirmationIsLeft)
{
    pLogic->CreateConfMultiChat();
    pLogic->MultiConfEndedMsg(0);
    EXPECT_TRUE(chat.quits.empty());
    EXPECT_FALSE(pLogic->HasConfChatGroup());
    // The conference is over when the confirmation arrives, so the logic quits the new room at
    // once and keeps no group. Otherwise the account would stay in a room that belongs to no
    // conference.
    conf.bMConf = 0;
    pLogic->CreateMultiChatSuccess(Ack("0512001"));
    EXPECT_EQ((std::vector<std::string>{"room-1@conference.demo"}), chat.quits);
    EXPECT_FALSE(pLogic->HasConfChatGroup());
}

TEST_F(ConfChatGroup, NoRequestOutsideAConference)
{
    conf.bMConf = 0;
    pLogic->CreateConfMultiChat();
    EXPECT_TRUE(chat.creates.empty());
}

class ConfShortMsg : public ConfFixture
{
protected:
    static TConfShortMsg Msg(const char* pszText)
    {
        TConfShortMsg t;
        memset(&t, 0, sizeof(t));
        strcpy(t.achText, pszText);
        return t;
    }
    // Reads the text of the window's display control. A missing control gives an empty string, so
    // the searches in the tests fail as expectations and no null pointer is followed.
    static std::wstring Shown(CV4ChatDlgWnd* pWnd)
    {
        auto* p = static_cast<LumoraCore::CRichEditUI*>(pWnd->GetPaintManagerPtr()->FindControl(L"ChatDisplay"));
        return p ? std::wstring(p->GetText().GetData()) : std::wstring();
    }
};

TEST_F(ConfShortMsg, TheFirstMessageMakesTheWindowMinimisedAndTheMenuShowsTheSameOne)
{
    // Neither a conference nor a call is running, so the message is refused and no window is
    // created for it.
    EXPECT_FALSE(pLogic->RecvConfShortMsg(Msg("dropped")));
    EXPECT_EQ(nullptr, pLogic->GetShortMsgWnd());

    conf.bMConf = 1;
    pLogic->RecvConfShortMsg(Msg("demo2:\r\n大家好"));
    CV4ChatDlgWnd* pWnd = pLogic->GetShortMsgWnd();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(IsIconic(pWnd->GetHWND()));
    EXPECT_NE(std::wstring::npos, Shown(pWnd).find(L"大家好"));
    EXPECT_EQ(pWnd->GetHWND(), CConfCtrlLogic::Instance()->GetShortMsgWnd());

    pLogic->OpenConfShortMsg();
    EXPECT_EQ(pWnd, pLogic->GetShortMsgWnd());
    EXPECT_FALSE(IsIconic(pWnd->GetHWND()));
    // The close button only hides it; a new message puts it back in the task bar.
    LumoraCore::TNotifyUI click = {};
    click.sType = L"click";
    click.pSender = pWnd->GetPaintManagerPtr()->FindControl(L"Close");
    ASSERT_NE(nullptr, click.pSender);
    // The click goes straight to Notify, so the test needs no mouse input and no message loop at
    // this point.
    pWnd->Notify(click);
    EXPECT_FALSE(IsWindowVisible(pWnd->GetHWND()));
    pLogic->RecvConfShortMsg(Msg("again"));
    EXPECT_TRUE(IsIconic(pWnd->GetHWND()));
    EXPECT_NE(std::wstring::npos, Shown(pWnd).find(L"again"));

    // The handle is saved first, because pWnd must not be used once the logic has let go of the
    // window, while IsWindow can still be asked about an old handle.
    HWND hWnd = pWnd->GetHWND();
    pLogic->CloseConfShortMsg();
    EXPECT_EQ(nullptr, pLogic->GetShortMsgWnd());
    EXPECT_EQ(nullptr, CConfCtrlLogic::Instance()->GetShortMsgWnd());
    MSG msg;
    // Draining the queue lets a posted close or destroy take effect before the handle is checked.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(ConfShortMsg, InACallTheMemberModelHoldsNoHandleUntilTheCallBecomesAConference)
{
    conf.bP2P = 1;
    pLogic->RecvConfShortMsg(Msg("hi"));
    CV4ChatDlgWnd* pWnd = pLogic->GetShortMsgWnd();
    ASSERT_NE(nullptr, pWnd);
    // In a call the window exists but is not registered with the member model, since there is no
    // member list to show.
    EXPECT_EQ(nullptr, CConfCtrlLogic::Instance()->GetShortMsgWnd());
    LumoraCore::CPaintManagerUI* pm = pWnd->GetPaintManagerPtr();
    EXPECT_FALSE(pm->FindControl(L"ChatMemberList")->IsVisible());

    // The call goes on as a conference without ending: the same window now lists its members.
    conf.bP2P = 0;
    conf.bMConf = 1;
    strcpy(conf.tInfo.achConfName, "Weekly review");
    pLogic->MultiConfStartedMsg();
    EXPECT_EQ(pWnd, pLogic->GetShortMsgWnd());
    EXPECT_EQ(pWnd->GetHWND(), CConfCtrlLogic::Instance()->GetShortMsgWnd());
    EXPECT_TRUE(pm->FindControl(L"ChatMemberList")->IsVisible());
    EXPECT_EQ(L"Weekly review", std::wstring(pm->FindControl(L"DlgTitle")->GetText().GetData()));
    CConfCtrlLogic::Instance()->AddMemberMt(Mt(1, 5, L"carol", L"8005"), true);
    // The member was added to the model and not to the window, so the count of 1 shows that the
    // model's notification reached the list.
    EXPECT_EQ(1, static_cast<LumoraCore::CListUI*>(pm->FindControl(L"MemberList"))->GetCount());
    pLogic->CloseConfShortMsg();
}
