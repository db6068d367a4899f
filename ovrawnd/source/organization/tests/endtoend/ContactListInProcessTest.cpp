// The contact list end to end in this process: the real main window,
// receivers and middleware log in as demo1 through the panel on the demo
// world, beside chat_peer.exe as demo2 on the IM router the test starts. The
// list shows the model's groups in its order with their counts; demo2's row
// is grey and offline, online once the peer logs in, away after its
// "state 2", and offline again when it ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "InProcessClient.h"
#include "PaintManagerUI.h"
#include "PeerChatWorld.h"
#include "controls/PictureUI.h"
#include "organization/ContactGroup.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 60000;
const wchar_t kPeer[] = L"demo2@im.demo.velmora.com";
const wchar_t kUngrouped[] = L"1";

class ContactListInProcess : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_world.Start(m_data.Path())); }
    void TearDown() override
    {
        m_world.Stop();
        m_client.Stop();
    }
    CContactList* List() const
    {
        return m_client.PM() ? dynamic_cast<CContactList*>(m_client.PM()->FindControl(L"ContactList")) : nullptr;
    }
    // demo2's row as the list shows it: its dot's image and its grey picture.
    bool PeerRowIs(int nState, bool bGrey) const
    {
        CContactList* pList = List();
        Node* pRow = pList ? pList->FindContactNode(kUngrouped, kPeer) : nullptr;
        if (!pRow)
            return false;
        CControlUI* pDot = pRow->data().list_elment->FindSubControl(L"stateicon");
        auto* pIcon = dynamic_cast<CPictureUI*>(pRow->data().list_elment->FindSubControl(L"contacticon"));
        return pDot && pIcon && std::wstring(pDot->GetBkImage()) == GetStateIconImage(nState).GetData() &&
               pIcon->IsGray() == bGrey;
    }
    std::string PeerRowText() const
    {
        CContactList* pList = List();
        Node* pRow = pList ? pList->FindContactNode(kUngrouped, kPeer) : nullptr;
        if (!pRow)
            return "no row for demo2";
        CControlUI* pDot = pRow->data().list_elment->FindSubControl(L"stateicon");
        const std::wstring image = pDot ? pDot->GetBkImage() : L"";
        return std::string(image.begin(), image.end());
    }

    CScratchFolder m_data{L"contactend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

}  // namespace

TEST_F(ContactListInProcess, GroupsFollowTheModelAndDemoTwosRowFollowsThePeer)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kLoginMs, &why)) << why;
    ASSERT_TRUE(PumpUntil([&] { return PeerRowIs(1, true); }, kLoginMs)) << PeerRowText();

    // One header per group of the model, in its order, showing its counts;
    // the ungrouped contacts come last.
    CContactList* pList = List();
    ASSERT_NE(nullptr, pList);
    const std::vector<CContactGroup*>& groups = CContactLogic::Instance().GetGroupList();
    Node* pRoot = pList->GetRootNode();
    ASSERT_GE(groups.size(), 2u);
    ASSERT_EQ(static_cast<int>(groups.size()), pRoot->num_children());
    for (size_t i = 0; i < groups.size(); ++i)
    {
        Node* g = pRoot->child(static_cast<int>(i));
        EXPECT_EQ(std::wstring(groups[i]->GetId()), std::wstring(g->data().text.GetData())) << i;
        CControlUI* pName = g->data().list_elment->FindSubControl(L"GroupName");
        ASSERT_NE(nullptr, pName);
        EXPECT_EQ(std::wstring(groups[i]->GetDisplayText()), std::wstring(pName->GetText().GetData())) << i;
        EXPECT_EQ(groups[i]->GetContactCount(), g->num_children()) << i;
    }
    EXPECT_EQ(std::wstring(kUngrouped), std::wstring(pRoot->child(pRoot->num_children() - 1)->data().text.GetData()));
    // demo2 and the reception's telephone, which counts as online: "1/2".
    const std::wstring strUngrouped = static_cast<const wchar_t*>(groups.back()->GetDisplayText());
    EXPECT_NE(std::wstring::npos, strUngrouped.find(L"1/2")) << std::string(strUngrouped.begin(), strUngrouped.end());

    const std::wstring strOnline = m_data.Path() + L"seen-online", strLeave = m_data.Path() + L"seen-leave";
    ASSERT_TRUE(m_world.StartPeer("until " + std::string(strOnline.begin(), strOnline.end()) + "\nstate 2\nuntil " +
                                      std::string(strLeave.begin(), strLeave.end()) + "\n",
                                  kLoginMs))
        << m_world.Report();
    EXPECT_TRUE(PumpUntil([&] { return PeerRowIs(3, false); }, kLoginMs)) << PeerRowText();
    EXPECT_NE(std::wstring::npos, std::wstring(static_cast<const wchar_t*>(groups.back()->GetDisplayText())).find(L"2/2"));
    CloseHandle(CreateFileW(strOnline.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(PumpUntil([&] { return PeerRowIs(2, false); }, kLoginMs)) << PeerRowText();
    CloseHandle(CreateFileW(strLeave.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(m_world.WaitReport("done", kLoginMs)) << m_world.Report();
    EXPECT_TRUE(PumpUntil([&] { return PeerRowIs(1, true); }, kLoginMs)) << PeerRowText();
}
