#include "conference/tests/ConfTestKit.h"

#include <cstring>

using namespace conftest;

class ConfMemberModel : public ConfFixture
{
protected:
    void SetUp() override
    {
        ConfFixture::SetUp();
        conf.bMConf = 1;
        conf.tSelf = Mt(1, 1, L"demo1", L"8001");
        conf.tChair = Mt(1, 2, L"demo2", L"8002");
        conf.tSpeaker = Mt(1, 3, L"demo3", L"8003");
        conf.vtMembers = {Mt(1, 1, L"demo1", L"8001"), Mt(1, 3, L"demo3", L"8003"), Mt(1, 2, L"demo2", L"8002"),
                          Mt(1, 4, L"", L""), Mt(1, 6, L"x", L"8006", 5)};
        pCtrl = CConfCtrlLogic::Instance();
        pCtrl->SetSlot(SLOT_CTRL_DLG, ctrl.Wnd());
        pCtrl->SetSlot(SLOT_NOTIFY, host.Wnd());
        pCtrl->SetSlot(SLOT_VMP_DLG, vmp.Wnd());
    }
    std::vector<uint32_t> Order() const
    {
        std::vector<uint32_t> v;
        for (const TConfMemberInfo& m : pCtrl->GetConfMemberList())
            v.push_back(m.MtID);
        return v;
    }
    CConfCtrlLogic* pCtrl = nullptr;
    CMessageCounter ctrl, host, vmp;
};

TEST_F(ConfMemberModel, RebuildPutsTheChairFirstAndTheSpeakerSecond)
{
    pCtrl->ConfStart();
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 1}), Order());
    EXPECT_EQ(2u, pCtrl->GetConfMemberList()[0].dwRole);
    EXPECT_EQ(4u, pCtrl->GetConfMemberList()[1].dwRole);
    EXPECT_EQ(1u, pCtrl->GetConfMemberList()[2].bSelf);
    EXPECT_EQ((std::vector<std::string>{"5234:5235"}), ctrl.got);
    EXPECT_EQ((std::vector<std::string>{"5243:0"}), host.got);
}

TEST_F(ConfMemberModel, JoinsAndLeavesNotifyEvenWhenNothingChanges)
{
    pCtrl->ConfStart();
    ctrl.got.clear();
    host.got.clear();
    conf.vtMembers.push_back(Mt(1, 7, L"demo7", L"8007"));
    pCtrl->OnTerJoin(Mt(1, 7, L"", L""));
    pCtrl->OnTerJoin(Mt(1, 7, L"", L""));
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 1, 7}), Order());
    pCtrl->OnTerLeft(Mt(9, 9, L"", L""));
    EXPECT_EQ(4u, pCtrl->GetConfMemberList().size());
    EXPECT_EQ((std::vector<std::string>{"5234:5237", "5234:5237", "5234:5237"}), ctrl.got);
    EXPECT_EQ(3u, host.got.size());
}

TEST_F(ConfMemberModel, BothChairAndSpeakerIsRoleSix)
{
    conf.tSpeaker = conf.tChair;
    pCtrl->ConfStart();
    EXPECT_EQ(6u, pCtrl->GetConfMemberList()[0].dwRole);
    EXPECT_EQ(1u, pCtrl->GetConfMemberList()[0].bChairm);
    EXPECT_EQ(1u, pCtrl->GetConfMemberList()[0].bSpeaker);
}

TEST_F(ConfMemberModel, A64kConferenceClearsTheLayoutFlagsAndTellsOnlyTheLayoutDialog)
{
    conf.bChair = 1;
    conf.bAutoVmp = 1;
    conf.tInfo.wBitRate = 64;
    pCtrl->UpdateConfInfo();
    EXPECT_FALSE(pCtrl->IsVmpStarted());
    EXPECT_EQ(0, pCtrl->GetShowAlias());
    EXPECT_EQ((std::vector<std::string>{"5234:5236"}), vmp.got);
    EXPECT_TRUE(host.got.empty());
}

TEST_F(ConfMemberModel, LosingTheChairClosesTheChairWindows)
{
    conf.bChair = 1;
    conf.tChair = conf.tSelf;
    pCtrl->ConfStart();
    ASSERT_TRUE(pCtrl->IsSelfChairman());
    CMessageCounter remote, view;
    pCtrl->SetSlot(SLOT_REMOTE_CTRL, remote.Wnd());
    pCtrl->SetSlot(SLOT_VIEW, view.Wnd());
    vmp.got.clear();
    conf.bChair = 0;
    conf.tChair = Mt(1, 2, L"demo2", L"8002");
    pCtrl->OnMtChanged(0, 0);
    EXPECT_FALSE(pCtrl->IsSelfChairman());
    EXPECT_EQ("5234:5239", vmp.got.back());
    EXPECT_EQ("5234:5239", remote.got.back());
    EXPECT_EQ("5234:5239", view.got.back());
    EXPECT_EQ("5234:5236", host.got.back());
}

TEST_F(ConfMemberModel, RolesOnlyRevokeTheSpeakerFromTheSpeaker)
{
    conf.bChair = 1;
    conf.tChair = conf.tSelf;
    pCtrl->ConfStart();
    struct Row { uint32_t ter; uint32_t role; std::vector<std::string> calls; };
    const Row rows[] = {
        {2, 1, {}},
        {3, 1, {"RevokeSpeaker"}},
        {2, 2, {"SpecifyChairman 2"}},
        {2, 4, {"SpecifySpeaker 2"}},
        {1, 4, {"ReqSpeaker"}},
        {2, 6, {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.ter << " role " << r.role);
        conf.calls.clear();
        pCtrl->ChangeMemberRole(1, r.ter, r.role);
        EXPECT_EQ(r.calls, conf.calls);
    }
    conf.tSpeaker = conf.tSelf;
    conf.calls.clear();
    pCtrl->ChangeMemberRole(1, 1, 1);
    EXPECT_EQ((std::vector<std::string>{"RevokeChairman", "RevokeSpeaker"}), conf.calls);
}

TEST_F(ConfMemberModel, HangingUpTheOwnRowQuitsAndAPhoneIsRemembered)
{
    conf.vtMembers.push_back(Mt(1, 8, L"13800000000", L"", 1));
    pCtrl->SetMtCallDown(1, 8);
    pCtrl->SetMtCallDown(1, 1);
    EXPECT_EQ((std::vector<std::string>{"DropConfMt 8", "QuitConf 28"}), conf.calls);
    EXPECT_EQ(1u, pCtrl->GetHungUpPhones().size());
    EXPECT_EQ("5234:5239", ctrl.got.back());
}

TEST_F(ConfMemberModel, CustomLayoutReadsBackDenselyByPosition)
{
    pCtrl->SetCustomVmpMode(1);
    struct Row { std::vector<uint32_t> positions; uint32_t cells; };
    const Row rows[] = {{{0, 2}, 3}, {{200}, 25}, {{}, 0}};
    for (const Row& r : rows)
    {
        memset(&conf.tCustom, 0, sizeof(conf.tCustom));
        conf.tCustom.emVmpMode = 1;
        for (size_t i = 0; i < r.positions.size(); ++i)
        {
            conf.tCustom.atMember[i].dwPos = r.positions[i];
            conf.tCustom.atMember[i].dwMcuId = 1;
            conf.tCustom.atMember[i].dwTerId = static_cast<uint32_t>(10 + i);
        }
        conf.tCustom.dwCount = static_cast<uint32_t>(r.positions.size());
        TVmpParam t;
        pCtrl->GetVmpParam(t);
        uint32_t nCells = 0;
        for (uint32_t i = 0; i < ZQVMT_VMP_CELLS; ++i)
            if (t.atMember[i].dwPos == i && (i == 0 ? r.cells > 0 : t.atMember[i].dwPos != 0))
                nCells = i + 1;
        EXPECT_EQ(r.cells, nCells);
        if (r.positions == std::vector<uint32_t>{0, 2})
        {
            EXPECT_EQ(10u, t.atMember[0].dwTerId);
            EXPECT_EQ(0u, t.atMember[1].dwTerId);
            EXPECT_EQ(11u, t.atMember[2].dwTerId);
        }
    }
}
