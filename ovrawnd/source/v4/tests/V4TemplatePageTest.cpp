// The older platform's template tab on the main panel's own layout, in a real
// window, over the call-meeting logic's templates: the empty view and the
// rows, the menus and the buttons with what they open, the delete question,
// and two templates of one name.
#include <string>
#include <vector>

#include "TestFolder.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "chatgroup/tests/WindowShot.h"
#include "v4/V4ConferenceTemplatePage.h"
#include "v4/V4MeetingListLogic.h"
#include "v4/tests/V4MeetingPagesKit.h"

using namespace LumoraCore;
using namespace v4test;

class V4TemplatePage : public ::testing::Test, public CallMeetingTest::CallMeetingFixture
{
protected:
    CPagesWindow panel;
    TPagesCalls calls;
    CV4ConferenceTemplatePage* page = nullptr;
    std::wstring dir;

    void SetUp() override
    {
        dir = VelmoraTest::MakeScratchFolder(L"v4templates");
        host.bV4 = true;
        ReadAs("v4user");
        ASSERT_TRUE(panel.Open(L"V4ConferenceTemplatePage", calls));
        page = panel.Attach(new CV4ConferenceTemplatePage());
    }
    void TearDown() override
    {
        panel.Drop(page);
        panel.Close();
        VelmoraTest::RemoveFolderTree(dir);
    }
    CControlUI* C(const wchar_t* psz) { return page->GetRoot()->FindSubControl(psz); }
    bool Shown(const wchar_t* psz) { return C(psz) && C(psz)->IsVisible(); }
    bool Pick(const wchar_t* pszName, Node* pTag) { return PickMenu(page, pszName, pTag); }
    void Add(const wchar_t* pszName, const wchar_t* pszNumber)
    {
        TV4ConfSettings s;
        s.strName = pszName;
        s.strConfNumber = pszNumber;
        s.strRate = L"768Kbps";
        s.strMcuAddr = L"127.0.0.1";
        CCallMeetingLogic::Instance().SetV4Settings(s, false);
        ASSERT_TRUE(CCallMeetingLogic::Instance().AddV4Template({}));
    }
    void Rebuild() { SendMessageW(panel.wnd.m_hWnd, 5202, 0, 0); }
    // Each row as "name|description".
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> v;
        CMeetingList* pList = page->GetList();
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            CContainerUI* pRow = dynamic_cast<CContainerUI*>(pList->GetItemAt(i));
            v.push_back(std::wstring(pRow->FindSubControl(L"confname")->GetText()) + L"|" +
                        std::wstring(pRow->FindSubControl(L"description")->GetText()));
        }
        return v;
    }
    // The numbers of the logic's templates, in order (what the file keeps).
    std::vector<std::string> Numbers()
    {
        std::vector<std::string> v;
        for (const TV4ConfInfo& t : CCallMeetingLogic::Instance().GetV4TemplateList())
            v.push_back(t.achConfNumber);
        return v;
    }
    Node* RowNode(int i) { return page->GetList()->NodeAt(i); }
    // The templates as a new login of the account reads them (another account's login first).
    void ReadAs(const char* pszAccount)
    {
        host.userDir = dir + L"elsewhere\\";
        host.account = "<none>";
        CCallMeetingLogic::Instance().ReadTemplateListFile();
        host.userDir = dir;
        host.account = pszAccount;
        CCallMeetingLogic::Instance().ReadTemplateListFile();
    }
};

TEST_F(V4TemplatePage, EmptyViewUntilTemplatesThenTheirRows)
{
    EXPECT_EQ(page->GetList(), CV4MeetingListLogic::Instance().GetListener());
    EXPECT_TRUE(Shown(L"V4ConfTipContainer"));
    EXPECT_TRUE(Shown(L"V4BtnCreateOneConf"));
    EXPECT_FALSE(Shown(L"V4RefreshContainer"));
    EXPECT_FALSE(Shown(L"V4MeetingList"));
    EXPECT_FALSE(Shown(L"V4CreateConf"));
    Rebuild();
    EXPECT_TRUE(Shown(L"V4ConfTipContainer")) << "no templates";
    EXPECT_FALSE(Shown(L"V4CreateConf"));
    cgkit::SaveShot(panel.wnd.m_hWnd, L"v4_template_page_empty");
    // The add button is drawn whole: its round back reaches as far on the right as on the left.
    {
        InvalidateRect(panel.wnd.m_hWnd, nullptr, TRUE);
        UpdateWindow(panel.wnd.m_hWnd);
        const RECT rc = C(L"V4BtnCreateOneConf")->GetPos();
        ASSERT_EQ(30, rc.right - rc.left);
        HDC dc = GetDC(panel.wnd.m_hWnd);
        const int y = (rc.top + rc.bottom) / 2;
        auto blue = [&](int x) {
            const COLORREF c = GetPixel(dc, rc.left + x, y);
            return GetBValue(c) > 150 && GetRValue(c) < 120;
        };
        const bool inside[] = {blue(5), blue(24)}, outside[] = {blue(1), blue(28)};
        ReleaseDC(panel.wnd.m_hWnd, dc);
        EXPECT_TRUE(inside[0] && inside[1]) << "left " << inside[0] << " right " << inside[1];
        EXPECT_FALSE(outside[0] || outside[1]) << "left " << outside[0] << " right " << outside[1];
    }

    Add(L"Weekly review", L"7301");
    Add(L"Daily", L"7302");
    Rebuild();
    EXPECT_FALSE(Shown(L"V4ConfTipContainer"));
    EXPECT_TRUE(Shown(L"V4MeetingList"));
    EXPECT_TRUE(Shown(L"V4CreateConf"));
    const std::wstring strId = Text(L"STRING_V4_CONF_ID");
    EXPECT_EQ((std::vector<std::wstring>{L"Weekly review|" + strId + L" 7301", L"Daily|" + strId + L" 7302"}), Rows());
    EXPECT_EQ(L"Weekly review", std::wstring(RowNode(0)->data().text.GetData())) << "a row's key is the name";
    CContainerUI* pRow = dynamic_cast<CContainerUI*>(page->GetList()->GetItemAt(0));
    EXPECT_EQ(kPanelWidth - 108, pRow->FindSubControl(L"confname")->GetMaxWidth());
    cgkit::SaveShot(panel.wnd.m_hWnd, L"v4_template_page");

    // The buttons open the create-conference checks and a new template.
    panel.wnd.m_pm.SendNotify(C(L"V4BtnCreateConference"), L"click");
    EXPECT_EQ(1, calls.nCreateConf);
    panel.wnd.m_pm.SendNotify(C(L"V4BtnCreateOneConf"), L"click");
    EXPECT_EQ((std::vector<std::wstring>{L"3 "}), calls.opened);
}

TEST_F(V4TemplatePage, MenusOpenTheDialogAndRebuild)
{
    Add(L"Weekly", L"7301");
    Rebuild();
    struct
    {
        bool bRow;
        const char* items;
    } cases[] = {{true, "V4_MODIFY_CONF_TEMPLATE*,V4_DEL_CONF_TEMPLATE*,V4_ADD_CONF_TEMPLATE"},
                 {false, "V4_ADD_CONF_TEMPLATE"}};
    for (const auto& c : cases)
    {
        CMenuWnd* pMenu = c.bRow ? page->ShowRowMenu(RowNode(0)) : page->ShowListMenu();
        ASSERT_NE(nullptr, pMenu);
        EXPECT_EQ(c.items, MenuItems(pMenu));
        CloseMenu(pMenu);
    }
    // A right click on a row opens its menu; a left click does nothing.
    panel.wnd.m_pm.SendNotify(page->GetList()->GetItemAt(0), L"itemclick");
    EXPECT_TRUE(calls.opened.empty());
    panel.wnd.m_pm.SendNotify(page->GetList()->GetItemAt(0), L"rbuttonup", 0, 0, false);
    CMenuWnd* pMenu = WaitMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(cases[0].items, MenuItems(pMenu));
    CloseMenu(pMenu);

    // What the dialog would save shows at once: each command rebuilds.
    Add(L"Daily", L"7302");
    EXPECT_TRUE(Pick(L"V4_MODIFY_CONF_TEMPLATE", RowNode(0)));
    EXPECT_EQ(2, page->GetList()->GetCount());
    Add(L"Monthly", L"7303");
    EXPECT_TRUE(Pick(L"V4_ADD_CONF_TEMPLATE", nullptr));
    EXPECT_EQ(3, page->GetList()->GetCount());
    EXPECT_EQ((std::vector<std::wstring>{L"4 Weekly", L"3 "}), calls.opened);
    // A row without a node: taken, nothing done.
    EXPECT_TRUE(Pick(L"V4_MODIFY_CONF_TEMPLATE", nullptr));
    EXPECT_TRUE(Pick(L"V4_DEL_CONF_TEMPLATE", nullptr));
    EXPECT_EQ(2u, calls.opened.size());
    EXPECT_TRUE(calls.asked.empty());
    EXPECT_FALSE(Pick(L"Whatever", nullptr));
}

TEST_F(V4TemplatePage, DeleteAsksAndTakesTheFirstOfTheName)
{
    Add(L"Weekly", L"7301");
    Add(L"Daily", L"7302");
    Add(L"Weekly", L"7303");
    Rebuild();
    ASSERT_EQ(3, page->GetList()->GetCount());
    const std::wstring strQuestion = Text(L"STRING_V4_DEL_CONF_TEMPLATE") + L":Weekly";

    // Cancelled: nothing goes, the list is built again all the same.
    Node* pOld = RowNode(2);
    EXPECT_TRUE(Pick(L"V4_DEL_CONF_TEMPLATE", pOld));
    EXPECT_EQ((std::vector<std::wstring>{strQuestion}), calls.asked);
    EXPECT_EQ((std::vector<std::string>{"7301", "7302", "7303"}), Numbers());
    EXPECT_EQ(3, page->GetList()->GetCount());
    EXPECT_NE(pOld, RowNode(2)) << "rebuilt";

    calls.bAnswer = true;
    EXPECT_TRUE(Pick(L"V4_DEL_CONF_TEMPLATE", RowNode(2)));
    EXPECT_EQ((std::vector<std::string>{"7302", "7303"}), Numbers()) << "only the first of the two goes";
    const std::wstring strId = Text(L"STRING_V4_CONF_ID");
    EXPECT_EQ((std::vector<std::wstring>{L"Daily|" + strId + L" 7302", L"Weekly|" + strId + L" 7303"}), Rows());
    // The file says so too: a new login of the account reads the two.
    ReadAs("v4user");
    EXPECT_EQ((std::vector<std::string>{"7302", "7303"}), Numbers());

    // A name with "%" is asked about as it is.
    Add(L"100% review", L"7304");
    Rebuild();
    calls.bAnswer = false;
    EXPECT_TRUE(Pick(L"V4_DEL_CONF_TEMPLATE", RowNode(2)));
    EXPECT_EQ(Text(L"STRING_V4_DEL_CONF_TEMPLATE") + L":100% review", calls.asked.back());

    // The last one deleted: the empty view again.
    calls.bAnswer = true;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Pick(L"V4_DEL_CONF_TEMPLATE", RowNode(0)));
    EXPECT_TRUE(Numbers().empty());
    EXPECT_TRUE(Shown(L"V4ConfTipContainer"));
    EXPECT_FALSE(Shown(L"V4MeetingList"));
    EXPECT_FALSE(Shown(L"V4CreateConf"));
}
