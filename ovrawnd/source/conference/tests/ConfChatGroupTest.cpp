#include "conference/tests/ConfTestKit.h"

#include <cstring>

using namespace conftest;

class ConfChatGroup : public ConfFixture
{
protected:
    void SetUp() override
    {
        ConfFixture::SetUp();
        conf.bMConf = 1;
        strcpy(conf.tInfo.achConfName, "abcdefghijklmnopqrstuvwxyz0123");
        strcpy(conf.tInfo.achConfE164, "0512001");
    }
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
    pLogic->CreateConfMultiChat();
    ASSERT_EQ(1u, chat.creates.size());
    EXPECT_STREQ("abcdefghijklmnopqrstu", chat.creates[0].achName);
    EXPECT_EQ(2, chat.creates[0].nRoomType);
    EXPECT_TRUE(pLogic->HasConfChatGroup());
    EXPECT_EQ(0, pLogic->GetConfChatGroup().achRoomId[0]);

    pLogic->CreateMultiChatSuccess(Ack("0512001"));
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
