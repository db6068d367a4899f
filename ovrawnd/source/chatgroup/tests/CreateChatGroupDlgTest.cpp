// The create-chat-group dialog as a real window: titles and default names by
// mode, OK's refusals, the request it hands to the model, the member changes
// of an existing group, locked presets, the row limit and message 5267.
#include <gtest/gtest.h>

#include <windows.h>

#include "ChatGroupTestKit.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "chatgroup/CreateChatGroupSelList.h"

using namespace cgkit;

namespace {

class CreateChatGroupDlgTest : public CChatGroupFixture
{
protected:
    void SetUp() override
    {
        CChatGroupFixture::SetUp();
        m_host.Create(200, 200);
        if (TAccountInfo* p = GetContactPtr()->GetSelfDetailInfo())
            strcpy(p->achJid, kSelfJid);
    }
    void TearDown() override
    {
        if (m_hDlg && IsWindow(m_hDlg))
            DestroyWindow(m_hDlg);
        Pump(20);
        m_host.Destroy();
        if (TAccountInfo* p = GetContactPtr()->GetSelfDetailInfo())
            memset(p->achJid, 0, sizeof(p->achJid));
        CChatGroupFixture::TearDown();
    }
    CCreateChatGroupDlg* Open(int nMode, std::vector<std::string> vecPreset, const wchar_t* pszRoom = L"",
                              const wchar_t* pszName = L"")
    {
        auto* pDlg = new CCreateChatGroupDlg(true);
        pDlg->SetMode(nMode);
        pDlg->SetPreselected(std::move(vecPreset));
        pDlg->SetGroupName(pszName);
        pDlg->SetRoomId(pszRoom);
        m_hDlg = pDlg->Create(m_host.m_hWnd, L"CCreateChatGroupDlg", WS_POPUP, 0);
        EXPECT_NE(nullptr, m_hDlg);
        ShowWindow(m_hDlg, SW_SHOWNOACTIVATE);
        Pump(50);
        return pDlg;
    }
    std::wstring Text(CCreateChatGroupDlg* pDlg, const wchar_t* pszName)
    {
        return pDlg->GetPaintManagerPtr()->FindControl(pszName)->GetText().GetData();
    }
    void SetName(CCreateChatGroupDlg* pDlg, const wchar_t* psz)
    {
        pDlg->GetPaintManagerPtr()->FindControl(L"EditGroupName")->SetText(psz);
    }
    CHostWindow m_host;
    HWND m_hDlg = nullptr;
};

}  // namespace

TEST_F(CreateChatGroupDlgTest, ModesSetTitleButtonAndName)
{
    struct
    {
        int nMode;
        const wchar_t* pszTitle;
        const wchar_t* pszOk;
        bool bReadOnly;
    } cases[] = {{1, L"STRING_CREATE_PERSIST_CHAT_GROUP", L"STRING_CREATE_WITH_SPACE", false},
                 {4, L"STRING_CREATE_TEMP_CHAT_GROUP", L"STRING_CREATE_WITH_SPACE", false},
                 {5, L"STRING_ADD_DEL_GROUP_MEMBER", L"STRING_OK_WITH_SPACE", true},
                 {6, L"STRING_INVITE_CHAT_GROUP_MEMBER", L"STRING_OK_WITH_SPACE", true}};
    for (const auto& c : cases)
    {
        CCreateChatGroupDlg* pDlg = Open(c.nMode, {kSelfJid}, L"room-x", L"Existing group");
        EXPECT_EQ(English(c.pszTitle), Text(pDlg, L"LabTitle"));
        EXPECT_EQ(English(c.pszOk), Text(pDlg, L"BtnOk"));
        auto* pName = static_cast<LumoraCore::CEditUI*>(pDlg->GetPaintManagerPtr()->FindControl(L"EditGroupName"));
        EXPECT_EQ(c.bReadOnly, pName->IsReadOnly());
        EXPECT_EQ(21u, pName->GetMaxChar());
        if (c.bReadOnly)
            EXPECT_EQ(L"Existing group", Text(pDlg, L"EditGroupName"));
        EXPECT_EQ(1, pDlg->GetSelectedList()->GetCount());
        if (c.nMode == 1)
            SaveShot(m_hDlg, L"createchatgroup");
        DestroyWindow(m_hDlg);
        Pump(20);
    }
}

TEST_F(CreateChatGroupDlgTest, TheDefaultNameIsUniqueAndKeepsItsNumber)
{
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    const std::wstring strFirst = Text(pDlg, L"EditGroupName");
    ASSERT_FALSE(strFirst.empty());
    DestroyWindow(m_hDlg);
    L().AddChatGroup(Group("room-d", strFirst.c_str(), true));
    pDlg = Open(1, {kSelfJid});
    const std::wstring strSecond = Text(pDlg, L"EditGroupName");
    EXPECT_LE(strSecond.size(), 21u);
    EXPECT_EQ(L'2', strSecond.back()) << "the number survives the field's limit";
    EXPECT_FALSE(L().IsChatGroupNameUsed(Text(pDlg, L"EditGroupName").c_str()));
}

TEST_F(CreateChatGroupDlgTest, OkRefusesThenHandsTheRequestToTheModel)
{
    L().AddChatGroup(Group("room-taken", L"Taken", true));
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    struct
    {
        const wchar_t* pszName;
        bool bAddMember;
        const wchar_t* pszTip;
    } cases[] = {{L"Team", false, L"STRING_SEL_NO_MEMBER"},
                 {L"   ", true, L"STRING_CREATE_AFTER_ENTER_GROUP_NAME"},
                 {L"  Taken", true, L"STRING_GROUP_NAME_EXIST"}};
    for (const auto& c : cases)
    {
        if (c.bAddMember)
            pDlg->AddMember(L"demo2@demo.velmora");
        SetName(pDlg, c.pszName);
        pDlg->OnOk();
        EXPECT_TRUE(IsWindow(m_hDlg)) << c.pszName;
        EXPECT_EQ(English(c.pszTip), std::wstring(pDlg->GetLastTip())) << c.pszName;
        EXPECT_TRUE(m_req.creates.empty());
    }
    pDlg->AddMember(L"demo2@demo.velmora");
    EXPECT_EQ(2, pDlg->GetSelectedList()->GetCount()) << "no duplicate rows";
    SetName(pDlg, L" Team ");
    pDlg->OnOk();
    ASSERT_EQ(1u, m_req.creates.size());
    EXPECT_STREQ(" Team ", m_req.creates[0].achName) << "sent as typed";
    EXPECT_EQ(1, m_req.creates[0].bPersistent);
    EXPECT_EQ(1u, L().GetPendingCount());
    Pump(50);
    EXPECT_FALSE(IsWindow(m_hDlg));
}

TEST_F(CreateChatGroupDlgTest, AnExistingGroupGetsOnlyItsChanges)
{
    L().AddChatGroup(Group("room-e", L"Existing", true));
    CCreateChatGroupDlg* pDlg = Open(5, {kSelfJid, "b@demo.velmora", "c@demo.velmora"}, L"room-e", L"Existing");
    pDlg->DropRemoveMembers({"b@demo.velmora", kSelfJid});
    EXPECT_EQ(2, pDlg->GetSelectedList()->GetCount()) << "the own row stays";
    pDlg->DropAddMembers({"d@demo.velmora", "x"});
    pDlg->OnOk();
    ASSERT_EQ(1u, m_req.adds.size());
    EXPECT_EQ(1u, m_req.adds[0].dwCount);
    EXPECT_STREQ("d@demo.velmora", m_req.adds[0].aachJid[0]);
    ASSERT_EQ(1u, m_req.dels.size());
    EXPECT_STREQ("b@demo.velmora", m_req.dels[0].aachJid[0]);
    EXPECT_STREQ("room-e", m_req.dels[0].achRoomId);
}

TEST_F(CreateChatGroupDlgTest, PresetsStayInLockedModesAndNoChangeSendsNothing)
{
    L().AddChatGroup(Group("room-l", L"Locked", true));
    CCreateChatGroupDlg* pDlg = Open(6, {kSelfJid, "b@demo.velmora"}, L"room-l", L"Locked");
    pDlg->DropRemoveMembers({"b@demo.velmora"});
    EXPECT_EQ(2, pDlg->GetSelectedList()->GetCount());
    pDlg->GetSelectedList()->SelectItem(1);
    EXPECT_FALSE(pDlg->CanDeleteSelected());
    pDlg->OnOk();
    EXPECT_TRUE(m_req.adds.empty() && m_req.dels.empty());
}

TEST_F(CreateChatGroupDlgTest, TheRowLimitStopsADropWithTheTip)
{
    CCreateChatGroupDlg* pDlg = Open(2, {kSelfJid});
    std::vector<std::string> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back("m" + std::to_string(i) + "@demo.velmora");
    pDlg->DropAddMembers(ids);
    EXPECT_EQ(192, pDlg->GetSelectedList()->GetCount());
    CUIString strTip;
    strTip.Format(English(L"STRING_GROUP_MEMBER_NUM_LIMIT").c_str(), 191);
    EXPECT_EQ(std::wstring(strTip), std::wstring(pDlg->GetLastTip()));
    EXPECT_TRUE(pDlg->IsMemberLimitReached());
}

TEST_F(CreateChatGroupDlgTest, MessageFiveTwoSixSevenClosesLikeCancel)
{
    Open(1, {kSelfJid, "b@demo.velmora"});
    SendMessageW(m_hDlg, WM_CLOSE_CREATE_CHAT_GROUP, 0, 0);
    Pump(50);
    EXPECT_FALSE(IsWindow(m_hDlg));
    EXPECT_TRUE(m_req.creates.empty());
}
