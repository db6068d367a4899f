// Adding a contact end to end in this process: the real main window,
// receivers and middleware log in as demo1 on the demo world without demo2
// in demo1's roster. The dialog opens as the more page opens it, the
// platform's search answers "8002" with demo2, and adding demo2 to 研发部
// brings demo2's row into that group of the contact list; the removal
// dialog, opened as the contacts page opens it, takes the row away again.
// chat_peer.exe, logged in as demo2, reports both changes to its roster.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "ContainerUI.h"
#include "EditUI.h"
#include "InProcessClient.h"
#include "PaintManagerUI.h"
#include "PeerChatWorld.h"
#include "RosterWorld.h"
#include "ZqvSim.h"
#include "contact/SearchContactList.h"
#include "mainpanel/MoreActions.h"
#include "chatdlg/ChatMsgFields.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "organization/dialogs/DelContactDlg.h"
#include "organization/dialogs/AddContactDlg.h"
#include "organization/dialogs/AddSearchedContactDlg.h"

using namespace LumoraCore;

namespace addcontactend {

const DWORD kAddLoginMs = 60000;
const wchar_t kAddedPeer[] = L"demo2@im.demo.velmora.com";
const wchar_t kResearchSn[] = L"g101";
// Contacts are mutual on the demo world: demo1 lands in demo2's ungrouped group, and leaves it again.
const char kPeerHeardAdd[] = "12184 demo1@im.demo.velmora.com 1";
const char kPeerHeardRemoval[] = "12190 m-demo1";

void Click(CPaintManagerUI* pm, CControlUI* pSender)
{
    TNotifyUI msg = {};
    msg.sType = L"click";
    msg.pSender = pSender;
    pm->SendNotify(msg, false);
}

CDelContactDlg* s_pRemoval = nullptr;
void CALLBACK ConfirmRemoval(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    KillTimer(nullptr, idEvent);
    if (s_pRemoval)
        s_pRemoval->OnOk();
}

class AddContactInProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_world.Start(m_data.Path()));
        std::string world = CPeerChatWorld::ReadText(m_world.WorldPath());
        ASSERT_TRUE(RosterWorld::DropDemoPair(world));
        std::ofstream(m_world.WorldPath().c_str(), std::ios::binary) << world;
        ASSERT_NE(0, ZqvSim_LoadWorld(m_world.WorldPath().c_str()));
    }
    void TearDown() override
    {
        CAddContactDlg::DestroyInstance();
        m_world.Stop();
        m_client.Stop();
    }
    CContactList* List() const
    {
        return m_client.PM() ? dynamic_cast<CContactList*>(m_client.PM()->FindControl(L"ContactList")) : nullptr;
    }

    CScratchFolder m_data{L"addcontactend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

}  // namespace addcontactend
using namespace addcontactend;

TEST_F(AddContactInProcess, AFoundPersonIsAddedToTheChosenGroupAndRemovedAgain)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kAddLoginMs, &why)) << why;
    ASSERT_TRUE(PumpUntil([&] { return List() && List()->FindContactNode(L"1", L"13800138000"); }, kAddLoginMs))
        << "the contacts never came";
    ASSERT_EQ(nullptr, List()->FindContactNode(L"1", kAddedPeer)) << "demo2 starts outside the roster";
    // demo2 in a process of its own hears of both roster changes.
    const std::wstring strRemoved = m_data.Path() + L"seen-removal";
    ASSERT_TRUE(m_world.StartPeer("until " + ToUtf8(strRemoved) + "\n", kAddLoginMs)) << m_world.Report();

    OpenAddContactDlg();
    CAddContactDlg* pDlg = CAddContactDlg::Instance();
    ASSERT_TRUE(IsWindowVisible(pDlg->GetHWND()));
    CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
    CEditUI* pKeyword = dynamic_cast<CEditUI*>(pm->FindControl(L"KeyWordEdit"));
    ASSERT_NE(nullptr, pKeyword);
    pKeyword->SetFocus();
    pKeyword->SetText(L"8002");
    Click(pm, pm->FindControl(L"BtnSearch"));
    CSearchContactList* pResults = dynamic_cast<CSearchContactList*>(pm->FindControl(L"SearchedContactList"));
    ASSERT_NE(nullptr, pResults);
    ASSERT_TRUE(PumpUntil([&] { return pResults->IsVisible() && pResults->GetCount() == 1; }, kAddLoginMs))
        << "the platform's answer never filled the list";
    auto* pRow = static_cast<CContainerUI*>(pResults->GetItemAt(0));
    EXPECT_EQ(L"演示二号", std::wstring(pRow->FindSubControl(L"NickName")->GetText().GetData()));

    CAddSearchedContactDlg* pAdd = pDlg->SearchPane().OnAddFoundContact(pRow->FindSubControl(L"BtnAddContact"));
    ASSERT_NE(nullptr, pAdd);
    pAdd->Chooser().SelectText(L"研发部");
    ASSERT_EQ(L"研发部", std::wstring(pAdd->Chooser().SelectedText()));
    HWND hAdd = pAdd->GetHWND();
    Click(pAdd->GetPaintManagerPtr(), pAdd->GetPaintManagerPtr()->FindControl(L"BtnOk"));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hAdd); }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return List()->FindContactNode(kResearchSn, kAddedPeer) != nullptr; }, kAddLoginMs))
        << "demo2's row never came under 研发部";
    EXPECT_TRUE(IsWindowEnabled(pDlg->GetHWND()));
    EXPECT_TRUE(m_world.WaitReport(kPeerHeardAdd, kAddLoginMs)) << m_world.Report();

    // The removal, as the contacts page asks it: modal over the main window, OK.
    CBaseContact* pAdded = nullptr;
    for (CContactGroup* pGroup : CContactLogic::Instance().GetGroupList())
        for (CBaseContact* pContact : pGroup->GetContactList())
            if (pGroup->GetId() == CUIString(kResearchSn) && pContact->GetJid() == CUIString(kAddedPeer))
                pAdded = pContact;
    ASSERT_NE(nullptr, pAdded);
    const CUIString strSn = pAdded->GetSn();
    tagTImMemberInfo_Api tContact;
    ASSERT_TRUE(CContactLogic::Instance().FindContactInAllGroups(ToUtf8(static_cast<const wchar_t*>(strSn)).c_str(),
                                                                 &tContact));
    CDelContactDlg removal;
    removal.SetContact(false, tContact, *pAdded->GetState());
    removal.SetDeleteKey(strSn);
    ASSERT_NE(nullptr, removal.Create(m_client.Hwnd(), L"del", 0x80CC0000, 0x100));
    removal.CenterWindow();
    s_pRemoval = &removal;
    SetTimer(nullptr, 0, 200, ConfirmRemoval);
    EXPECT_EQ(1u, removal.ShowModal());
    s_pRemoval = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return List()->FindContactNode(kResearchSn, kAddedPeer) == nullptr; }, kAddLoginMs))
        << "demo2's row stayed";
    EXPECT_TRUE(m_world.WaitReport(kPeerHeardRemoval, kAddLoginMs)) << m_world.Report();
    CloseHandle(CreateFileW(strRemoved.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(m_world.WaitReport("done", kAddLoginMs)) << m_world.Report();
}
