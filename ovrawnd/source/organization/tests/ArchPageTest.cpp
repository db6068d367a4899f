// The organisation page on the panel's own layout in a real window: its views,
// the progress of a load, the tree it builds from the model and the bottom
// box's searches.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "OrgTestText.h"
#include "AnimCtrlUI.h"
#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "ListContainerElementUI.h"
#include "ListTestWindow.h"
#include "ZqvMtImTypes.h"
#include "ZqvMtOrgTypes.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "mainframe/MtcSeam.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/ArchPage.h"
#include "organization/ContactList.h"
#include "organization/ContactGroup.h"
#include "controls/PictureUI.h"
#include "organization/ContactInfoDlg.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "MenuElementUI.h"
#include "organization/ContactLogic.h"
#include "organization/DepartmentNode.h"
#include "receiver/ContactMsgRecver.h"

using namespace LumoraCore;

namespace archpagetest {

// The middleware's answers about the organisation, as each test sets them.
class CArchSeam : public IMtcSeam
{
public:
    // The answers below read plain public members, so a test changes what the page learns simply
    // by assigning a field of m_seam between two steps.
    bool IsDepPrepareFin() override { return bPrepared; }
    bool IsDepartmentLoadFin() override { return bLoadFin; }
    bool IsPlatformApiLoginSuc() override { return bApiLogin; }
    bool IsImConnected() override { return bIm; }
    uint64_t GetDepartmentFileVersion() override { return qwFile; }
    uint64_t GetDepartmentServerVersion() override { return qwServer; }
    const TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
    bool IsGKConnected() override { return bGk; }
    bool IsCalling() override { return bCalling; }
    bool IsWaitAnswer() override { return false; }
    bool IsInP2PConf() override { return false; }
    bool IsInMConf() override { return bMConf; }
    bool IsChairman() override { return bChairman; }
    bool IsVideoCall() override { return bVideoCall; }
    bool IsMyContact(const char* pszJid) override { return contacts.count(pszJid) != 0; }
    bool IsContactInGroup(const char* pszJid, const char* pszGroupSn) override
    {
        // Membership is keyed by group and jid joined with a slash. A test that wants e1@im to
        // count as a member of group 7 inserts "7/e1@im" into inGroup.
        return inGroup.count(std::string(pszGroupSn) + "/" + pszJid) != 0;
    }
    int GetRosterSize() override { return nRoster; }
    int AddContacts(const std::vector<TBatchAddContactItem>& v, const char* pszGroupSn) override
    {
        // Calls are recorded in the order they arrive, the group beside its items, so a test can
        // check both how large a batch was and which group it went to.
        batches.push_back({pszGroupSn, v});
        return 1;
    }
    // Keeps the totals the page announces, one entry per call. The add-all tests read the first
    // total, and the growing second one, from here.
    void SetAddContactPending(int n) override { pending.push_back(n); }
    int AddContact(const tagTImMemberInfo_Api* p) override
    {
        added.push_back(*p);
        return 1;
    }
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* p) override
    {
        // The record handed back looks like that of a contact already filed elsewhere: it has a
        // member number "old-sn" and a group "old". The group item test later expects the added
        // record to have an empty member number and the new group, so both old values must have
        // been replaced on the way.
        strncpy(p->achJid, pszKey, sizeof(p->achJid) - 1);
        strcpy(p->achMemberSn, "old-sn");
        strcpy(p->achGroupSn, "old");
        return 2;
    }
    int GetAccountInfo(const char* pszKey) override
    {
        // Keeps the keys asked for, so a test can prove that opening the details sent no account
        // query.
        queried.push_back(pszKey);
        return 1;
    }

    // The defaults describe an idle, connected client: gatekeeper up, no call, no conference. In
    // the availability table this is the state in which an ordinary online peer gives "VAC+".
    bool bGk = true;
    bool bCalling = false;
    bool bMConf = false;
    bool bChairman = false;
    bool bVideoCall = false;
    std::set<std::string> contacts;
    std::set<std::string> inGroup;
    int nRoster = 0;
    std::vector<std::pair<std::string, std::vector<TBatchAddContactItem>>> batches;
    std::vector<int> pending;
    std::vector<tagTImMemberInfo_Api> added;
    std::vector<std::string> queried;

    // File and server versions start equal at 7, which means nothing newer to download. Tests that
    // need a refresh to go through raise qwServer to 8.
    bool bPrepared = false;
    bool bLoadFin = false;
    bool bApiLogin = true;
    bool bIm = true;
    uint64_t qwFile = 7;
    uint64_t qwServer = 7;
    TAccountInfo tSelf = {};
};

// Global because the tip handler is a plain function without a context argument. SetUp clears it,
// or tips of an earlier test would be counted in the next one.
std::vector<std::wstring> g_tips;
HWND NoteTip(const wchar_t* pszText, HWND)
{
    // Stands in for the tip window: the text is kept and a null handle returned, so nothing pops
    // up while the tests run and the wording can be compared.
    g_tips.push_back(pszText);
    return nullptr;
}

// The panel's builder: the lists its layout names.
class CPanelControls : public IDialogBuilderCallback
{
public:
    explicit CPanelControls(CPaintManagerUI& pm) : m_pm(pm) {}
    CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        // Names are compared with case, so they must match the class names in the layout exactly.
        // Both lists need the paint manager in their constructor, which is why the callback
        // carries it.
        if (wcscmp(pstrClass, L"ArchList") == 0)
            return new CArchList(m_pm);
        if (wcscmp(pstrClass, L"ContactList") == 0)
            return new CContactList(m_pm);
        return nullptr;
    }

private:
    CPaintManagerUI& m_pm;
};

// Builds a department record as the model takes it. The last argument becomes dwOrder, the value
// by which siblings are sorted, and defaults to 0 for tests that don't look at the order.
tagTMTWbParse_Zorvik_Department_Api Dept(uint32_t id, uint32_t parent, const char* name, uint32_t aux = 0)
{
    tagTMTWbParse_Zorvik_Department_Api t = {};
    // The record starts zeroed and at most size minus one bytes of the name are copied, so the
    // text stays terminated however long the name is.
    t.dwDepartmentId = id;
    t.dwParentId = parent;
    strncpy(t.achName, name, sizeof(t.achName) - 1);
    t.dwOrder = aux;
    return t;
}

// Builds an employee record. A default e164 leaves the person without a number, which the
// availability test uses for somebody who can't be called; the domain marks an external device
// there.
tagTMTWbParse_Zorvik_User_Api User(uint32_t dept, const char* jid, const char* name, const char* e164 = "",
                                   const char* domain = "")
{
    tagTMTWbParse_Zorvik_User_Api u = {};
    strncpy(u.achJid, jid, sizeof(u.achJid) - 1);
    strncpy(u.achName, name, sizeof(u.achName) - 1);
    strncpy(u.achE164, e164, sizeof(u.achE164) - 1);
    // The copy brings no terminator along; the zeroed record supplies the zero behind the text.
    memcpy(u.abyReserved1, domain, strlen(domain));
    u.dwDepartmentId = dept;
    return u;
}

std::string Narrow(const CStdString& s) { return orgtest::Narrow(s); }

class ArchPageTest : public ::testing::Test
{
protected:
    // Builds the page in the order it depends on: fake middleware and tip handler first, then an
    // emptied model, the window, the layout, and the page on top of it. The model is one instance
    // for the whole process, so whatever an earlier test left in it has to go before the page sees
    // it.
    void SetUp() override
    {
        g_tips.clear();
        // The call hands back the seam that was installed before. It is kept because m_seam dies
        // with the fixture, and TearDown must put the earlier one back before that.
        m_pOldSeam = SetMtcSeam(&m_seam);
        CArchPage::SetTipHandler(&NoteTip);
        // The listener is taken off before the mode and the tree are reset, so these changes reach
        // no list while the new one doesn't exist yet.
        Model().SetListener(nullptr);
        Model().SetSearchMode(false);
        Model().Reset();
        ASSERT_TRUE(m_window.Create(264, 640));
        // The callback lives on this stack frame, so the layout must be built completely within
        // SetUp. It supplies the two list classes the layout names.
        CDialogBuilder builder;
        CPanelControls controls(m_window.m_pm);
        CControlUI* pRoot = builder.Create(STRINGorID(1542), L"xml", &controls, &m_window.m_pm);
        ASSERT_NE(nullptr, pRoot);
        m_window.m_pm.AttachDialog(pRoot);
        // The panel shows the V5 layout and leaves the contacts page behind.
        m_pContainer = dynamic_cast<CContainerUI*>(m_window.m_pm.FindControl(L"ArchPage"));
        ASSERT_NE(nullptr, m_pContainer);
        // The layout holds both pages. With the contacts page left visible, the organisation page
        // wouldn't have the panel to itself.
        m_window.m_pm.FindControl(L"ContactPage")->SetVisible(false);
        m_pPage = new CArchPage();
        m_pPage->InitPage(m_pContainer, m_window.m_hWnd, &m_window.m_pm);
        // Notifications and window messages come to the page by two separate registrations. The
        // manager holds the bare page pointer for both, so TearDown has to remove both before it
        // deletes the page.
        m_window.m_pm.AddNotifier(m_pPage);
        m_window.m_pm.AddMessageFilter(m_pPage);
        m_pList = m_pPage->GetArchList();
        ASSERT_NE(nullptr, m_pList);
    }
    // Undoes SetUp in reverse dependency order: registrations off, page deleted, listener checked,
    // model emptied, window destroyed. The tip handler and the seam go last, so page and window
    // can still use them while they are taken down.
    void TearDown() override
    {
        m_window.m_pm.RemoveNotifier(m_pPage);
        m_window.m_pm.RemoveMessageFilter(m_pPage);
        delete m_pPage;
        EXPECT_EQ(nullptr, Model().GetListener()) << "the page leaves no listener behind";
        Model().SetSearchMode(false);
        Model().Reset();
        m_window.Destroy();
        CArchPage::SetTipHandler(nullptr);
        SetMtcSeam(m_pOldSeam);
    }
    static CArchLogic& Model() { return CArchLogic::Instance(); }
    CControlUI* C(const wchar_t* pszName) const { return m_window.m_pm.FindControl(pszName); }
    // A missing control counts as not shown, so a wrong name makes an expectation of true fail,
    // but lets an expectation of false pass.
    bool Shown(const wchar_t* pszName) const { return C(pszName) && C(pszName)->IsVisible(); }
    std::string Progress() const { return Narrow(C(L"RefreshProgress")->GetText()); }
    // The rows top to bottom: department ids as "d<id>", employees by jid.
    std::string Rows() const
    {
        std::string s;
        // Walks every row of the list, hidden ones too, so the text tells which rows have been
        // built, not which can be seen. Spacers, which stand in for search rows still to be built,
        // appear as "spacer".
        for (int i = 0; i < m_pList->GetCount(); ++i)
        {
            // Each row's tag holds the pointer to its tree node; the tests use it throughout to
            // get from a row to its node.
            Node* n = reinterpret_cast<Node*>(m_pList->GetItemAt(i)->GetTag());
            const std::string strRow = CArchList::IsSpacer(n) ? "spacer" : Narrow(n->data().text);
            s += (s.empty() ? "" : ",") + std::string(n->folder() ? "d" : "") + strRow;
        }
        return s;
    }
    // Paints within the call: UpdateWindow sends WM_PAINT straight to the window procedure instead
    // of queueing it. A search builds rows as the list comes to them, so tests paint before they
    // count rows or read positions.
    void Paint()
    {
        InvalidateRect(m_window.m_hWnd, nullptr, FALSE);
        UpdateWindow(m_window.m_hWnd);
    }
    // The event goes straight to the list, so neither keyboard focus nor a message loop is needed.
    void Key(WCHAR chKey)
    {
        TEventUI event = {};
        event.Type = EVT_KEYDOWN;
        event.pSender = m_pList;
        event.chKey = chKey;
        m_pList->DoEvent(event);
    }
    // The jid of the selected row; empty for none or a department.
    std::string Selected() const
    {
        // The anchor row: the list selects several rows at once.
        CControlUI* p = m_pList->GetItemAt(static_cast<const CListUI*>(m_pList)->GetCurSel());
        Node* n = p ? reinterpret_cast<Node*>(p->GetTag()) : nullptr;
        // Departments and spacers give an empty string just like no selection, so a test that
        // compares with a jid fails on any of them.
        return n && !n->folder() && !CArchList::IsSpacer(n) ? Narrow(n->data().text) : std::string();
    }
    // Brings the model's records to the screen in the order a load does: link the tree from parent
    // 0 down, declare the load finished, then let the page create the rows. Afterwards the list
    // holds the top departments; deeper rows come when a department first opens.
    void Load()
    {
        Model().BuildTree(0);
        Model().OnArchLoadFinished();
        m_pPage->PopulateTree();
    }
    LRESULT Search(const wchar_t* pszKey)
    {
        // Sent, not posted, so the search has run when the call returns and the key's pointer need
        // not live longer than that. A wParam of 0 means search, 1 means clear.
        return SendMessageW(m_window.m_hWnd, WM_BOTTOM_SEARCH, 0, reinterpret_cast<LPARAM>(pszKey));
    }
    void ClearSearch() { SendMessageW(m_window.m_hWnd, WM_BOTTOM_SEARCH, 1, 0); }

    CArchSeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    CListTestWindow m_window;
    CContainerUI* m_pContainer = nullptr;
    CArchPage* m_pPage = nullptr;
    CArchList* m_pList = nullptr;
};

// Checks the state between InitPage and the first ShowPage, then the switching of views. The
// button of the current view is the disabled one, which moves from BtnArchlist to BtnMonitorDevice
// when the device view opens.
TEST_F(ArchPageTest, InitPageHidesTheListsAndTheRefreshButton)
{
    EXPECT_EQ(m_pList, Model().GetListener());
    EXPECT_FALSE(C(L"ArchList")->IsVisible());
    EXPECT_FALSE(C(L"CloundArchList")->IsVisible());
    EXPECT_FALSE(C(L"BtnRefreshArch")->IsVisible());
    EXPECT_EQ(1, m_pList->GetChildPadding());
    m_pPage->ShowPage(true);
    EXPECT_TRUE(m_pContainer->IsVisible());
    CControlUI* pPrevious = nullptr;
    CControlUI* pCurrent = nullptr;
    m_pPage->GetSwitchedViews(&pPrevious, &pCurrent);
    EXPECT_EQ(C(L"ArchContainer"), pCurrent) << "the first showing selects the list view";
    EXPECT_FALSE(C(L"BtnArchlist")->IsEnabled());
    EXPECT_FALSE(m_pPage->ShowArchListView()) << "already current";
    // A switch reports the view left and the view entered, so after this call the previous view is
    // the list that the first showing had selected.
    EXPECT_TRUE(m_pPage->ShowMonitorDeviceView());
    m_pPage->GetSwitchedViews(&pPrevious, &pCurrent);
    EXPECT_EQ(C(L"ArchContainer"), pPrevious);
    EXPECT_EQ(C(L"MonDeviceContainer"), pCurrent);
    EXPECT_TRUE(C(L"BtnArchlist")->IsEnabled());
    EXPECT_FALSE(C(L"BtnMonitorDevice")->IsEnabled());
}

// Follows the percentage from the refresh click through the stages of a download of 1000 users.
// Stage 1 brings the total, stage 4 the users received, and the other stages add small steps.
TEST_F(ArchPageTest, ProgressOfAFreshDownloadOfAThousand)
{
    m_pPage->ShowPage(true);
    // A leftover from an earlier load: the click has to bring it back to 0%, or the new download
    // would begin in the middle.
    C(L"RefreshProgress")->SetText(L"55%");
    m_seam.qwServer = 8;  // a newer organisation
    TNotifyUI click = {};
    click.sType = L"click";
    click.pSender = click.pOrigSender = C(L"BtnRefreshArch");
    // With the versions equal at start the button is hidden, so it is shown by hand. The later
    // check that it is hidden again then says something.
    C(L"BtnRefreshArch")->SetVisible(true);
    EXPECT_TRUE(m_pPage->Notify(click));
    EXPECT_TRUE(g_tips.empty());
    EXPECT_EQ("0%", Progress());
    EXPECT_TRUE(Shown(L"RefreshContainer"));
    EXPECT_TRUE(static_cast<CAnimCtrlUI*>(C(L"RefreshAnim"))->IsPlaying());
    EXPECT_FALSE(Shown(L"BtnRefreshArch"));
    m_window.SaveShot(L"arch_page_loading.bmp");
    struct Step
    {
        int nAmount;
        unsigned nStage;
        // Eight calls of stage 2 lead from 2% to 10%, and a ninth adds nothing. From there the
        // stage 4 values fit 80 points for the whole count: 400 of 1000 gives 10 + 32 = 42, 700
        // gives 10 + 56 = 66. The last 300 complete the count and change nothing, and stage 6 then
        // steps on to 67.
        const char* shown;
    } steps[] = {
        {0, 0, "1%"},   {1000, 1, "2%"}, {0, 2, "3%"},   {0, 2, "4%"},  {0, 2, "5%"},  {0, 2, "6%"},
        {0, 2, "7%"},   {0, 2, "8%"},    {0, 2, "9%"},   {0, 2, "10%"}, {0, 2, "10%"}, {0, 3, "10%"},
        {400, 4, "42%"}, {300, 4, "66%"}, {300, 4, "66%"}, {0, 6, "67%"}, {0, 9, "67%"},
    };
    for (const Step& s : steps)
    {
        m_pPage->UpdateProgress(s.nAmount, s.nStage);
        EXPECT_EQ(s.shown, Progress()) << s.nAmount << " at stage " << s.nStage;
    }
    // Starting at 67%, forty more steps of one would come to 107; the display has to stop at 100.
    for (int i = 0; i < 40; ++i)
        m_pPage->UpdateProgress(0, 6);
    EXPECT_EQ("100%", Progress()) << "never past 100";
}

// Stage 5 fits 90 points for the whole count, without the 10 that the download spends on its first
// stages: 500 of 1000 gives 45, 900 gives 81. The call that completes the count leaves the display
// at 81.
TEST_F(ArchPageTest, ProgressOfReadingTheCacheFile)
{
    m_pPage->UpdateProgress(1000, 1);
    m_pPage->UpdateProgress(500, 5);
    EXPECT_EQ("45%", Progress());
    m_pPage->UpdateProgress(400, 5);
    EXPECT_EQ("81%", Progress());
    m_pPage->UpdateProgress(100, 5);
    EXPECT_EQ("81%", Progress()) << "the last users show nothing: the tree's own steps follow";
    EXPECT_EQ(81, m_pPage->GetProgress());
}

// Without the total from stage 1 there is nothing to measure 300 users against, so both the shown
// text and the kept number must stay at 0.
TEST_F(ArchPageTest, StagesFourAndFiveBeforeTheCountShowNothing)
{
    C(L"RefreshProgress")->SetText(L"0%");
    m_pPage->UpdateProgress(300, 4);
    m_pPage->UpdateProgress(300, 5);
    EXPECT_EQ("0%", Progress());
    EXPECT_EQ(0, m_pPage->GetProgress());
}

TEST_F(ArchPageTest, TreeOrdersChildrenAndPutsEmployeesAfterSubDepartments)
{
    m_pPage->ShowPage(true);
    Model().AddDepartment(Dept(100, 0, "top"), 1);
    // The order values run against the ids: sorted by value alone the children would come as 5, 4,
    // 3, 2, 1. The expected 5, 4, 1, 2, 3 therefore shows both rules at work, the sorted part in
    // front and the three moved ones behind.
    const uint32_t aux[] = {50, 40, 30, 20, 10};
    for (uint32_t id = 1; id <= 5; ++id)
        Model().AddDepartment(Dept(id, 100, "child", aux[id - 1]), 1);
    // Added with the larger order value first, so the expected d40 before d41 can't come from the
    // order of insertion.
    Model().AddDepartment(Dept(41, 4, "grandchild b", 9), 1);
    Model().AddDepartment(Dept(40, 4, "grandchild a", 8), 1);
    Model().AddEmployee(100, User(100, "boss@im", "Boss"));
    Model().AddEmployee(4, User(4, "four@im", "Four"));
    Model().AddEmployee(40, User(40, "deep@im", "Deep"));
    Model().BuildTree(0);
    Model().OnArchLoadFinished();
    // The version arrives before any row exists. It must be remembered and compared with the
    // file's version when the tree is filled, which is why the button appears only after
    // PopulateTree.
    m_pPage->SetServerVersion(9);
    EXPECT_FALSE(Shown(L"BtnRefreshArch")) << "no rows yet: the version is only kept";
    EXPECT_EQ(9u, m_pPage->GetServerVersion());
    m_pPage->PopulateTree();
    EXPECT_EQ("d100", Rows()) << "a department's rows come when it first opens";
    EXPECT_TRUE(Shown(L"ArchList"));
    EXPECT_FALSE(Shown(L"RefreshContainer"));
    EXPECT_FALSE(Shown(L"RefreshProgress"));
    EXPECT_TRUE(Shown(L"BtnRefreshArch")) << "the platform's 9 is newer than the file's 7";
    // Ids 1 to 3 go last in id order, 4 and 5 before them by order value;
    // below the top only the order value counts; employees come last.
    Node* pTop = reinterpret_cast<Node*>(m_pList->GetItemAt(0)->GetTag());
    m_pList->SetChildVisible(pTop, true);
    EXPECT_EQ("d100,d5,d4,d1,d2,d3,boss@im", Rows());
    // Row 2 is department 4. Opening it inserts its rows directly below, which makes row 3
    // department 40 for the next line; swapping the two lines would open other departments.
    m_pList->SetChildVisible(reinterpret_cast<Node*>(m_pList->GetItemAt(2)->GetTag()), true);
    m_pList->SetChildVisible(reinterpret_cast<Node*>(m_pList->GetItemAt(3)->GetTag()), true);
    EXPECT_EQ("d100,d5,d4,d40,deep@im,d41,four@im,d1,d2,d3,boss@im", Rows());
    // Rows 4 and 10 are deep@im and boss@im, the deepest person and the last row of the list. Both
    // are visible because every department above them is open.
    EXPECT_TRUE(m_pList->GetItemAt(4)->IsVisible());
    EXPECT_TRUE(m_pList->GetItemAt(10)->IsVisible());
    m_window.SaveShot(L"arch_page_tree.bmp");
    // Closing the top hides all ten rows below it, also those two levels down, but leaves them in
    // the list.
    m_pList->SetChildVisible(pTop, false);
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(m_pList->GetItemAt(i)->IsVisible()) << i;
    // The same versions: no refresh button.
    m_pPage->SetServerVersion(7);
    EXPECT_FALSE(Shown(L"BtnRefreshArch"));
    // Closed and opened again: built once.
    m_pList->SetChildVisible(pTop, true);
    // One top, five children, two grandchildren and three employees make 11. A larger count would
    // mean that opening again had added a second set of rows.
    EXPECT_EQ(11, m_pList->GetCount());
    // Filled again from the model, not added to.
    m_pPage->PopulateTree();
    EXPECT_EQ("d100", Rows());

    // Two children of a top department both count among the three moved: id order.
    Model().Reset();
    Model().AddDepartment(Dept(200, 0, "second"), 1);
    // By order value 202 with 1 would precede 201 with 99. The expected result is the other way
    // round, since with two children both fall under the rule for the last three.
    Model().AddDepartment(Dept(202, 200, "two", 1), 1);
    Model().AddDepartment(Dept(201, 200, "one", 99), 1);
    Load();
    m_pList->SetChildVisible(reinterpret_cast<Node*>(m_pList->GetItemAt(0)->GetTag()), true);
    EXPECT_EQ("d200,d201,d202", Rows());
}

// A search builds rows only along the path to its matches, and clearing it must return to the
// state after a load: one closed top department whose normal rows are built on opening.
TEST_F(ArchPageTest, SearchesBuildOnlyTheRowsTheyShowAndClearingGivesTheClosedTopBack)
{
    m_pPage->ShowPage(true);
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    Model().AddDepartment(Dept(2, 1, "sales", 2), 1);
    Model().AddDepartment(Dept(3, 2, "east", 1), 1);
    // This department has no match in either search. It shows the difference between the two lists
    // compared below: it has a row, but a hidden one.
    Model().AddDepartment(Dept(4, 1, "empty", 1), 1);
    Model().AddEmployee(1, User(1, "boss@im", "Boss"));
    Model().AddEmployee(3, User(3, "alice@im", "Alice"));
    Model().AddEmployee(3, User(3, "bob@im", "Bob"));
    Model().AddEmployee(3, User(3, "alina@im", "Alina"));
    Load();
    // Like Rows, but without the hidden rows, so the two together tell built from visible. It
    // takes no account of spacers, which the handful of matches here doesn't need.
    auto shown = [this] {
        std::string s;
        for (int i = 0; i < m_pList->GetCount(); ++i)
            if (m_pList->GetItemAt(i)->IsVisible())
            {
                Node* n = reinterpret_cast<Node*>(m_pList->GetItemAt(i)->GetTag());
                s += (s.empty() ? "" : ",") + std::string(n->folder() ? "d" : "") + Narrow(n->data().text);
            }
        return s;
    };
    ASSERT_EQ("d1", Rows());
    // The key "ali" fits Alice and Alina, "alina" just the second. In the second round alice@im
    // must be gone, which shows that rows of the former search don't stay behind.
    for (int run = 0; run < 2; ++run)  // a second key starts from the top again
    {
        Search(run == 0 ? L"ali" : L"alina");
        // Sub-departments along the path are listed (hidden unless matched), people only when matched.
        EXPECT_EQ(run == 0 ? "d1,d2,d3,alice@im,alina@im,d4" : "d1,d2,d3,alina@im,d4", Rows());
        EXPECT_EQ(run == 0 ? "d1,d2,d3,alice@im,alina@im" : "d1,d2,d3,alina@im", shown());
    }
    // Closing and opening a department of the search shows its matches again and builds nothing.
    Node* pEast = m_pList->FindDepartmentNode(L"3");
    ASSERT_NE(nullptr, pEast);
    // Closing hides the matches below the department without removing them; opening must bring
    // back alina@im alone, not the whole staff of the department as a normal opening would.
    m_pList->SetChildVisible(pEast, false);
    EXPECT_EQ("d1,d2,d3", shown());
    m_pList->SetChildVisible(pEast, true);
    EXPECT_EQ("d1,d2,d3,alina@im", shown());
    EXPECT_EQ("d1,d2,d3,alina@im,d4", Rows());
    m_window.SaveShot(L"arch_page_search.bmp");
    // A presence change moves nobody among rows that are only the matches.
    TContactState tState;
    NewContactState(tState);
    strcpy(tState.achJid, "alina@im");
    tState.dwState = CONTACT_STATE_ONLINE;
    Model().UpdateEmployeeState(tState);
    EXPECT_EQ("d1,d2,d3,alina@im,d4", Rows());

    ClearSearch();
    EXPECT_EQ("d1", Rows());
    EXPECT_EQ("d1", shown());
    Node* pRoot = reinterpret_cast<Node*>(m_pList->GetItemAt(0)->GetTag());
    // The search had opened the root. Had it stayed marked as open, the next SetChildVisible would
    // find nothing to open and the normal rows would not be built.
    EXPECT_FALSE(pRoot->data().child_visible);
    m_pList->SetChildVisible(pRoot, true);
    // Boss, who matched neither search, is back among the rows, and department 3 has none because
    // its parent 2 is still closed.
    EXPECT_EQ("d1,d2,d4,boss@im", Rows());
    EXPECT_EQ("d1,d2,d4,boss@im", shown());
}

// A department of 300 matches and one of 5 below the same top, behind them
// one without a match.
TEST_F(ArchPageTest, ManyMatchesBuildAScreenOfRowsAndTheRestAsTheListComesToThem)
{
    m_pPage->ShowPage(true);
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    Model().AddDepartment(Dept(2, 1, "big"), 1);
    Model().AddDepartment(Dept(3, 1, "small"), 1);
    Model().AddDepartment(Dept(4, 1, "none"), 1);
    char jid[32], name[32];
    for (int i = 0; i < 300; ++i)
    {
        // The jid carries the person's number in three digits, so the key test below can work out
        // from one selected row which jid must follow.
        snprintf(jid, sizeof(jid), "m%03d@im", i);
        snprintf(name, sizeof(name), "Match %03d", i);
        Model().AddEmployee(2, User(2, jid, name));
    }
    for (int i = 0; i < 5; ++i)
    {
        snprintf(jid, sizeof(jid), "s%d@im", i);
        Model().AddEmployee(3, User(3, jid, "Small match"));
    }
    Model().AddEmployee(4, User(4, "x@im", "Other"));
    Load();
    Paint();
    // Four departments and 305 matching people. Spacers aren't part of this number; they are gone
    // once everything is built.
    const int nAllRows = 4 + 305;  // the hidden "none" among them

    Search(L"match");
    Paint();
    const int nFirst = m_pList->GetCount();
    // The window is 640 high and the range check below reckons with 42 per row, so about 15 rows
    // fill it. The bounds 10 and 60 leave room for rows built a little ahead.
    EXPECT_GT(nFirst, 10) << Rows();
    EXPECT_LT(nFirst, 60) << "about a screen, not " << nAllRows;
    EXPECT_GE(m_pList->GetSpacerCount(), 1u);
    // The last match of the second department lies far below the first screen, so it must not have
    // a row yet. The same person is looked up again after scrolling.
    EXPECT_EQ(nullptr, m_pList->FindEmployeeNode(L"3", L"s4@im"));
    // The range is that of every match before they are built, and stays so after.
    const int cyRange = m_pList->GetScrollRange().cy;
    // 305 rows of 42 are 12810, less at most the window's height of 640 for the part in view. A
    // range below 12170 would mean that the spacers don't stand for all the rows they replace.
    EXPECT_GT(cyRange, 305 * 42 - 640);
    m_pList->BuildAllSearchRows();
    Paint();
    EXPECT_EQ(nAllRows, m_pList->GetCount());
    EXPECT_EQ(0u, m_pList->GetSpacerCount());
    // If building the rows changed the range, the scroll bar would jump while the user scrolls
    // through the results.
    EXPECT_EQ(cyRange, m_pList->GetScrollRange().cy);

    // Scrolled to its end, the list builds and shows the last one matched.
    Search(L"match");
    Paint();
    // Searching the same key again must start over with few rows; otherwise the scrolling below
    // would find the last row already built and prove nothing.
    ASSERT_LT(m_pList->GetCount(), 60);
    // Scrolling itself is not enough: the paint after it lays the list out at the new position and
    // builds what comes into view there.
    m_pList->SetScrollPos(SIZE{0, m_pList->GetScrollRange().cy});
    Paint();
    Node* pLast = m_pList->FindEmployeeNode(L"3", L"s4@im");
    ASSERT_NE(nullptr, pLast);
    const RECT rcRow = pLast->data().list_elment->GetPos();
    const RECT rcBody = m_pList->GetList()->GetPos();
    EXPECT_TRUE(pLast->data().list_elment->IsVisible());
    // The row must lie fully inside the list's body. A row that was built but placed a little too
    // low would still count as visible.
    EXPECT_GE(rcRow.top, rcBody.top);
    EXPECT_LE(rcRow.bottom, rcBody.bottom);
    EXPECT_EQ(cyRange, m_pList->GetScrollRange().cy);

    // Halfway down a one-letter search the view holds real rows only.
    Search(L"m");
    Paint();
    // A jump into the middle passes many rows that were never built, unlike steady scrolling, so
    // spacers are needed both above and below the view.
    m_pList->SetScrollPos(SIZE{0, m_pList->GetScrollRange().cy / 2});
    Paint();
    int nInView = 0;
    for (int i = 0; i < m_pList->GetCount(); ++i)
    {
        CControlUI* pRow = m_pList->GetItemAt(i);
        const RECT rc = pRow->GetPos();
        // Rows that are hidden or wholly outside the body are skipped. A spacer is allowed there,
        // but one that reaches into the view would show up as a blank area.
        if (!pRow->IsVisible() || rc.bottom <= rcBody.top || rc.top >= rcBody.bottom)
            continue;
        EXPECT_FALSE(CArchList::IsSpacer(reinterpret_cast<Node*>(pRow->GetTag()))) << i;
        ++nInView;
    }
    EXPECT_GT(nInView, 5);
    // Built, the list settles: a paint asks for no paint after it (the
    // rows a search removed are deleted by a message each, first).
    MSG msg;
    // The loop is bounded, so a list that kept asking for paints would fail the check below
    // instead of hanging the test.
    for (int i = 0; i < 5000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageW(&msg);
    EXPECT_FALSE(GetUpdateRect(m_window.m_hWnd, nullptr, FALSE));
    m_window.SaveShot(L"arch_page_search_halfway.bmp");

    // The keys walk on past the rows built so far, one person at a time, and End reaches the last.
    Search(L"match");
    Paint();
    // Finds the last person built so far, passing over departments and spacers. Starting the key
    // presses there puts the very next step on somebody who has no row yet.
    int nLastBuilt = -1;
    for (int i = 0; i < m_pList->GetCount(); ++i)
    {
        Node* n = reinterpret_cast<Node*>(m_pList->GetItemAt(i)->GetTag());
        if (!n->folder() && !CArchList::IsSpacer(n))
            nLastBuilt = i;
    }
    ASSERT_GE(nLastBuilt, 0);
    ASSERT_TRUE(m_pList->SelectItem(nLastBuilt));
    const std::string strFrom = Selected();
    // The selected person must be one of the numbered jids; an empty selection becomes a blank
    // here and fails before its digits are read.
    ASSERT_EQ('m', strFrom.empty() ? ' ' : strFrom[0]);
    // Reading the digits behind the letter stops at the @ sign, so "m012@im" gives 12 and the next
    // key press must select m013@im.
    const int nFrom = atoi(strFrom.c_str() + 1);
    for (int i = 1; i <= 40; ++i)
    {
        Key(VK_DOWN);
        snprintf(jid, sizeof(jid), "m%03d@im", nFrom + i);
        ASSERT_EQ(jid, Selected()) << i;
    }
    // End has to skip the unbuilt remainder of the big department and reach the last person of the
    // department after it.
    Key(VK_END);
    EXPECT_EQ("s4@im", Selected());

    // Closed, a department's rows to come take no room; opened, they come back.
    Search(L"match");
    Paint();
    Node* pBig = m_pList->FindDepartmentNode(L"2");
    ASSERT_NE(nullptr, pBig);
    m_pList->SetChildVisible(pBig, false);
    Paint();
    // With 300 rows gone, what remains may exceed the view by less than one row of 42. Spacer room
    // left behind by the closed department would make the range thousands high.
    EXPECT_LT(m_pList->GetScrollRange().cy, 42) << "the top, two departments and five matches";
    ASSERT_NE(nullptr, m_pList->FindEmployeeNode(L"3", L"s4@im")) << "now in view";
    EXPECT_TRUE(m_pList->FindEmployeeNode(L"3", L"s4@im")->data().list_elment->IsVisible());
    m_pList->SetChildVisible(pBig, true);
    Paint();
    EXPECT_EQ(cyRange, m_pList->GetScrollRange().cy);

    // A presence change before a row is built shows in the row built after it.
    TContactState tState;
    NewContactState(tState);
    // m299 is the last of the big department and far outside the view, so the change reaches the
    // model while the person has no row to update.
    strcpy(tState.achJid, "m299@im");
    tState.dwState = CONTACT_STATE_ONLINE;
    Model().UpdateEmployeeState(tState);
    m_pList->BuildAllSearchRows();
    Node* pOnline = m_pList->FindEmployeeNode(L"2", L"m299@im");
    ASSERT_NE(nullptr, pOnline);
    // The row is compared by the image it shows for the state. That proves the row took its state
    // from the model when it was built.
    EXPECT_EQ(Narrow(CArchList::GetStateIcon(CONTACT_STATE_ONLINE)),
              Narrow(pOnline->data().list_elment->FindSubControl(L"employee")->GetBkImage()));
    m_window.SaveShot(L"arch_page_many_matches.bmp");
    ClearSearch();
    EXPECT_EQ("d1", Rows());
}

// A load that ends without departments must still stop the animation and take the progress view
// away, but not bring up an empty list.
TEST_F(ArchPageTest, AnEmptyModelLeavesTheListHidden)
{
    ASSERT_TRUE(m_pPage->StartLoadingView());
    Model().OnArchLoadFinished();
    m_pPage->PopulateTree();
    EXPECT_FALSE(Shown(L"ArchList"));
    EXPECT_FALSE(Shown(L"RefreshContainer"));
    EXPECT_FALSE(static_cast<CAnimCtrlUI*>(C(L"RefreshAnim"))->IsPlaying());
}

TEST_F(ArchPageTest, SearchesShowMatchesOrTheNoResultView)
{
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    Model().AddEmployee(1, User(1, "a@im", "Alice"));
    Load();
    m_pPage->ShowPage(true);
    // A key without a match brings the tip view. The two call buttons in it depend on the key
    // alone: they appear just for exactly 13 digits, so that a number nobody in the organisation
    // has can still be called.
    struct Case
    {
        const wchar_t* key;
        bool bMatched;
        bool bCallButtons;
    } cases[] = {
        {L"Alice", true, false},
        {L"1380013800000", false, true},   // 13 digits
        {L"138001380000", false, false},   // 12
        {L"138001380000a", false, false},  // 13, one a letter
        {L"nobody", false, false},
    };
    for (const Case& c : cases)
    {
        Search(c.key);
        EXPECT_TRUE(Model().IsSearchMode());
        EXPECT_EQ(c.bMatched, Shown(L"ArchList")) << Narrow(c.key);
        EXPECT_EQ(!c.bMatched, Shown(L"ArchTipCt")) << Narrow(c.key);
        // The buttons are looked at only when their view is shown; their own visible flag says
        // nothing useful while the surrounding container is hidden.
        if (!c.bMatched)
        {
            EXPECT_EQ(c.bCallButtons, C(L"VideoCallByArchSearch")->IsVisible()) << Narrow(c.key);
            EXPECT_EQ(c.bCallButtons, C(L"AudioCallByArchSearch")->IsVisible()) << Narrow(c.key);
        }
    }
    // A failed account query shows the same view for the key kept.
    Search(L"1380013800000");
    m_window.SaveShot(L"arch_page_no_result.bmp");
    Search(L"Alice");
    // The page keeps the key of the last search, here "Alice". As that is no 13 digit number the
    // tip view comes without call buttons, although the number searched before had them.
    SendMessageW(m_window.m_hWnd, WM_SEARCH_ACCOUNT_FAILED, 0, 0);
    EXPECT_TRUE(Shown(L"ArchTipCt"));
    EXPECT_FALSE(C(L"VideoCallByArchSearch")->IsVisible());
    ClearSearch();
    EXPECT_FALSE(Model().IsSearchMode());
    EXPECT_TRUE(Shown(L"ArchList"));
    EXPECT_FALSE(Shown(L"ArchTipCt"));
    EXPECT_TRUE(g_tips.empty());
}

TEST_F(ArchPageTest, SearchWaitsForTheTreeAndClearingWhileLoadingChangesNothing)
{
    m_pPage->ShowPage(true);
    ASSERT_TRUE(m_pPage->StartLoadingView());
    Search(L"Alice");
    ASSERT_EQ(1u, g_tips.size());
    EXPECT_EQ(L"Preparing your organization data, please search later.", g_tips[0]);
    EXPECT_FALSE(Model().IsSearchMode()) << "the model is not touched";
    // Set directly on the model, past the page, so that a clearing that went through would be
    // noticed: it would turn the mode off again.
    Model().SetSearchMode(true);
    ClearSearch();
    EXPECT_TRUE(Model().IsSearchMode());
    EXPECT_TRUE(Shown(L"RefreshContainer"));
    EXPECT_FALSE(Shown(L"ArchList"));
    // A hidden page does not take the box's search at all.
    m_pPage->ShowPage(false);
    Search(L"Alice");
    EXPECT_EQ(1u, g_tips.size());
}

TEST_F(ArchPageTest, NotificationsWhileHiddenAreLeftAlone)
{
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    Model().AddEmployee(1, User(1, "a@im", "Alice"));
    Load();
    CControlUI* pRow = m_pList->GetItemAt(0);
    Node* pNode = reinterpret_cast<Node*>(pRow->GetTag());
    TNotifyUI click = {};
    click.sType = L"itemclick";
    click.pSender = click.pOrigSender = pRow;
    m_pPage->ShowPage(false);
    // The return value says whether the page took the notification. A hidden page must pass it on
    // and leave the department closed.
    EXPECT_FALSE(m_pPage->Notify(click));
    EXPECT_FALSE(pNode->data().child_visible);
    m_pPage->ShowPage(true);
    // The same click is sent twice: the first opens the department and the second closes it.
    EXPECT_TRUE(m_pPage->Notify(click));
    EXPECT_TRUE(pNode->data().child_visible) << "a click opens the department";
    EXPECT_TRUE(m_pPage->Notify(click));
    EXPECT_FALSE(pNode->data().child_visible);
}

// Walks one page through three situations in turn: no platform login, a link lost during the
// download, and a download that ended. The steps build on each other, as the interrupted state set
// in the second is lifted in the third.
TEST_F(ArchPageTest, TipsWhenTheOrganisationCannotCome)
{
    m_pPage->ShowPage(true);
    // No platform login: the unavailable view, while a download is due.
    m_seam.bApiLogin = false;
    EXPECT_FALSE(m_pPage->StartLoadingView());
    EXPECT_EQ("The server is not available now, please press the refresh button to retry later.",
              Narrow(C(L"RefreshNoteText")->GetText()));
    EXPECT_TRUE(Shown(L"BtnRefreshArch"));
    EXPECT_FALSE(Shown(L"RefreshProgress"));
    m_window.SaveShot(L"arch_page_unavailable.bmp");
    // The link lost during the download: interrupted, and no tree until it ends.
    m_seam.bApiLogin = true;
    m_pPage->ShowDisconnectedTip();
    EXPECT_TRUE(m_pPage->IsLoadInterrupted());
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    // The model has its tree, but the seam still says the download isn't over. PopulateTree must
    // therefore create no rows, or the user would see half an organisation as if it were complete.
    Model().OnArchLoadFinished();
    m_pPage->PopulateTree();
    EXPECT_EQ(0, m_pList->GetCount());
    EXPECT_FALSE(m_pPage->StartLoadingView()) << "the interrupted load shows its tip again";
    // Once the download ended, the tree comes and the tips stay away.
    m_seam.bLoadFin = true;
    m_pPage->PopulateTree();
    EXPECT_EQ(1, m_pList->GetCount());
    EXPECT_TRUE(Shown(L"ArchList"));
    // Once a tree is shown, a late tip about the server must not replace it.
    m_pPage->ShowUnavailableTip();
    EXPECT_TRUE(Shown(L"ArchList"));
    // An employee count of 0 takes even a shown tree away.
    m_pPage->SetEmployeeCount(0);
    EXPECT_FALSE(Shown(L"ArchList"));
    EXPECT_TRUE(Shown(L"RefreshContainer"));
    EXPECT_TRUE(Shown(L"BtnRefreshArch"));
}

// Clicks refresh three times: with equal versions, with a newer version but the IM link down, and
// with both in order. Only the third may drop the loaded tree, since in the other two no new one
// would come to replace it.
TEST_F(ArchPageTest, RefreshRefusals)
{
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    Load();
    m_pPage->ShowPage(true);
    TNotifyUI click = {};
    click.sType = L"click";
    click.pSender = click.pOrigSender = C(L"BtnRefreshArch");
    // Equal versions keep the button hidden, so it is shown by hand to stand for a user who can
    // press it.
    C(L"BtnRefreshArch")->SetVisible(true);
    EXPECT_TRUE(m_pPage->Notify(click));
    ASSERT_EQ(1u, g_tips.size());
    EXPECT_EQ(L"Your organizational structure is latest. Do not need to be refreshed.", g_tips[0]);
    EXPECT_TRUE(Model().IsArchLoaded()) << "nothing else changes";
    m_seam.qwServer = 8;
    m_seam.bIm = false;
    m_pPage->Notify(click);
    EXPECT_TRUE(Model().IsArchLoaded());
    m_seam.bIm = true;
    m_pPage->Notify(click);
    EXPECT_FALSE(Model().IsArchLoaded()) << "the model drops its tree for the new one";
    EXPECT_TRUE(Model().GetDepartmentList().empty());
    EXPECT_TRUE(Shown(L"RefreshContainer"));
}

TEST_F(ArchPageTest, LimitedAccountSeesTheNoRightTip)
{
    // Set before the page is shown, because showing it is the step that has to find the limited
    // account and choose the tip instead of the list or the progress.
    m_seam.tSelf.m_bLimited = 1;
    m_pPage->ShowPage(true);
    EXPECT_TRUE(Shown(L"NoPrivilege"));
    EXPECT_FALSE(Shown(L"RefreshContainer"));
    EXPECT_FALSE(Shown(L"ArchList"));
}

// ---- operations on rows -------------------------------------------------------------

class ArchPageOpsTest : public ArchPageTest
{
protected:
    // The tree with every department opened once, as a user clicking through
    // it builds it: the rows the operations act on.
    void Load()
    {
        ArchPageTest::Load();
        // The count is read anew on every pass. Opening a department inserts its rows behind the
        // current one, so the loop also reaches departments that didn't exist in the list when it
        // began.
        for (int i = 0; i < m_pList->GetCount(); ++i)
        {
            Node* n = reinterpret_cast<Node*>(m_pList->GetItemAt(i)->GetTag());
            if (n->folder() && m_pList->IsUnbuilt(n))
                m_pList->SetChildVisible(n, true);
        }
    }
    // The base must come first, as it installs the seam and creates the page. Two things are added
    // that the operations read: the own account's jid, by which one's own row is recognised, and
    // two contact groups.
    void SetUp() override
    {
        ArchPageTest::SetUp();
        ASSERT_NE(0, InitVerAde());
        m_pSelf = GetContactPtr()->GetSelfDetailInfo();
        ASSERT_NE(nullptr, m_pSelf);
        // The record belongs to the process, not to the test, so the whole of it is copied before
        // the jid is overwritten, and TearDown writes the copy back.
        m_tKeptSelf = *m_pSelf;
        strcpy(m_pSelf->achJid, "me@im");
        CContactLogic::Instance().Reset();
        TContactGroupInfo g = {};
        strcpy(g.achGroupSn, "7");
        strcpy(g.achGroupName, "Seven");
        strcpy(g.achParentSn, "0");
        CContactLogic::Instance().AddGroup(g, 1);
        // The same record is used again with a new number and name; the parent "0" stays, which
        // makes both groups siblings at the top.
        strcpy(g.achGroupSn, "8");
        strcpy(g.achGroupName, "Eight");
        CContactLogic::Instance().AddGroup(g, 1);
        m_pPage->ShowPage(true);
    }
    void TearDown() override
    {
        *m_pSelf = m_tKeptSelf;
        CContactLogic::Instance().Reset();
        ArchPageTest::TearDown();
    }
    // The row of a jid under the department of that id.
    Node* Row(int nDept, const char* pszJid) const
    {
        wchar_t achId[16];
        swprintf(achId, 16, L"%d", nDept);
        // The jid is widened character by character, which holds for plain ASCII as used here. The
        // result is null when that department has no row for the person.
        return m_pList->FindEmployeeNode(achId, CUIString(std::wstring(pszJid, pszJid + strlen(pszJid)).c_str()));
    }
    Node* DeptRow(int nDept) const
    {
        wchar_t achId[16];
        swprintf(achId, 16, L"%d", nDept);
        return m_pList->FindDepartmentNode(achId);
    }
    // The page computes the four flags first and the getters then report that result, so the call
    // and the reads belong together. A letter stands for an operation that is available: "--C+"
    // means chat and adding without calls.
    std::string Ops(Node* pNode)
    {
        m_pPage->ComputeOperationStates(pNode);
        return std::string(m_pPage->IsVideoUnavailable() ? "-" : "V") + (m_pPage->IsAudioUnavailable() ? "-" : "A") +
               (m_pPage->IsChatUnavailable() ? "-" : "C") + (m_pPage->IsAddUnavailable() ? "-" : "+");
    }
    // Timer 316 on "ArchPage", as the UI library delivers it.
    void Tick()
    {
        TNotifyUI msg = {};
        msg.sType = L"timer";
        msg.pSender = msg.pOrigSender = C(L"ArchPage");
        msg.wParam = CArchPage::kBatchTimer;
        m_pPage->Notify(msg);
    }

    TAccountInfo* m_pSelf = nullptr;
    TAccountInfo m_tKeptSelf = {};
};

TEST_F(ArchPageOpsTest, AvailabilityOfCallsChatAndAdding)
{
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    Model().AddEmployee(1, User(1, "me@im", "Me", "8001"));
    Model().AddEmployee(1, User(1, "p@im", "Peer", "8002"));
    Model().AddEmployee(1, User(1, "nonumber@im", "No number"));
    Model().AddEmployee(1, User(1, "dev@im", "Device", "8003", "531"));
    Load();
    // Each row changes one circumstance from the idle, connected state and names the four
    // operations that must remain. The states 3, 5 and 4 are online, in a conference and do not
    // disturb.
    struct Case
    {
        const char* what;
        const char* jid;
        uint32_t state;
        std::function<void(CArchSeam&, TAccountInfo&)> arrange;
        const char* ops;
    } cases[] = {
        {"own row", "me@im", 3, [](CArchSeam&, TAccountInfo&) {}, "----"},
        {"online peer", "p@im", 3, [](CArchSeam&, TAccountInfo&) {}, "VAC+"},
        {"in a conference", "p@im", 5, [](CArchSeam&, TAccountInfo&) {}, "--C+"},
        {"no disturb", "p@im", 4, [](CArchSeam&, TAccountInfo&) {}, "--C+"},
        {"chairman of a video conference", "p@im", 3,
         [](CArchSeam& s, TAccountInfo&) { s.bMConf = s.bChairman = s.bVideoCall = true; }, "V-C+"},
        {"chairman of an audio conference", "p@im", 3,
         [](CArchSeam& s, TAccountInfo&) { s.bMConf = s.bChairman = true; }, "-AC+"},
        {"member of a conference", "p@im", 3, [](CArchSeam& s, TAccountInfo&) { s.bMConf = true; }, "--C+"},
        {"calling out", "p@im", 3, [](CArchSeam& s, TAccountInfo&) { s.bCalling = true; }, "--C+"},
        {"no gatekeeper", "p@im", 3, [](CArchSeam& s, TAccountInfo&) { s.bGk = false; }, "--C+"},
        {"IM down", "p@im", 3, [](CArchSeam& s, TAccountInfo&) { s.bIm = false; }, "VA--"},
        {"IM down, no number", "nonumber@im", 3, [](CArchSeam& s, TAccountInfo&) { s.bIm = false; }, "----"},
        {"a contact already", "p@im", 3, [](CArchSeam& s, TAccountInfo&) { s.contacts.insert("p@im"); }, "VAC-"},
        {"an external device", "dev@im", 3, [](CArchSeam&, TAccountInfo&) {}, "VA--"},
        {"own satellite line without its point-to-point right", "p@im", 3,
         [](CArchSeam&, TAccountInfo& a) { a.bEnableSatellite = 1; }, "--C+"},
        {"own satellite line with it", "p@im", 3,
         [](CArchSeam&, TAccountInfo& a) { a.bEnableSatellite = a.bEnableSatellitep2p = 1; }, "VAC+"},
    };
    for (const Case& c : cases)
    {
        // A new fake serves as the source of the default flags, so one case can't leak into the
        // next. The flags are copied one by one: a case that arranges a further field needs that
        // field reset here as well.
        CArchSeam fresh;
        m_seam.bGk = fresh.bGk;
        m_seam.bCalling = fresh.bCalling;
        m_seam.bMConf = m_seam.bChairman = m_seam.bVideoCall = false;
        m_seam.bIm = true;
        m_seam.contacts.clear();
        m_seam.tSelf = TAccountInfo{};
        // Runs after the reset and before the state update, so the flags are computed from the
        // complete situation of this case.
        c.arrange(m_seam, m_seam.tSelf);
        TContactState t;
        NewContactState(t);
        strcpy(t.achJid, c.jid);
        t.dwState = c.state;
        Model().UpdateEmployeeState(t);
        EXPECT_EQ(c.ops, Ops(Row(1, c.jid))) << c.what;
    }
    // Neither a department nor a missing node has a person behind it, so nothing may be offered
    // and the null must not be followed.
    EXPECT_EQ("----", Ops(DeptRow(1))) << "a department row is nobody";
    EXPECT_EQ("----", Ops(nullptr));
}

// Adding a whole department has to respect a limit, leave out people who can't or needn't be
// added, and send the rest in portions of 64. One long request is therefore spread over several
// timer ticks.
TEST_F(ArchPageOpsTest, AddAllQueuesWithinTheLimitAndDrainsInBatches)
{
    // 300 people, depth first: the top's own 100, then its two departments'.
    Model().AddDepartment(Dept(10, 0, "top"), 1);
    Model().AddDepartment(Dept(11, 10, "a", 1), 1);
    Model().AddDepartment(Dept(12, 10, "b", 2), 1);
    for (int i = 0; i < 300; ++i)
    {
        // Two of the 300 are special: number 5 is the own account, and number 150, in the second
        // department, repeats the jid of number 7 from the first.
        const std::string jid = i == 5 ? "me@im" : i == 150 ? "e7@im" : "e" + std::to_string(i) + "@im";
        Model().AddEmployee(10 + i / 100, User(10 + i / 100, jid.c_str(), "Name", "8000"));
    }
    Load();
    for (const char* jid : {"e1@im", "e2@im", "e3@im"})
        m_seam.inGroup.insert(std::string("7/") + jid);
    m_seam.nRoster = 10;
    CControlUI item;
    // A group item of a menu carries the group's number as its name and the row's node as its tag;
    // this builds one by hand, without opening the menu.
    item.SetName(L"7");
    item.SetTag(reinterpret_cast<UINT_PTR>(DeptRow(10)));
    ASSERT_TRUE(m_pPage->OnMenuItemClick(&item));
    // Own account, the second e7 and the group's three members are skipped.
    ASSERT_EQ(1u, m_seam.pending.size());
    // The roster's 10 leave 246 of 256 places. With five people skipped, the 246th is number 250,
    // so the walk ends inside the third department and e299 is not reached.
    EXPECT_EQ(246, m_seam.pending[0]);
    ASSERT_EQ(1u, m_seam.batches.size()) << "the first batch goes at once";
    EXPECT_EQ(64u, m_seam.batches[0].second.size());
    EXPECT_STREQ("e0@im", m_seam.batches[0].second[0].achJid);
    // Between e0 and e4 lie the three members of the group, and between e4 and e6 the own account,
    // so these entries show the skipping in the first batch.
    EXPECT_STREQ("e4@im", m_seam.batches[0].second[1].achJid);
    EXPECT_STREQ("e6@im", m_seam.batches[0].second[2].achJid);
    ASSERT_EQ(1u, g_tips.size());
    EXPECT_EQ(L"The number of contacts added by batch has reached its limit 246!", g_tips[0]);
    // Three ticks are enough for the remaining 182 people, sent as 64, 64 and 54. The fourth finds
    // the queue empty and must not send an empty batch.
    for (int i = 0; i < 4; ++i)
        Tick();
    ASSERT_EQ(4u, m_seam.batches.size());
    EXPECT_EQ(64u, m_seam.batches[1].second.size());
    EXPECT_EQ(64u, m_seam.batches[2].second.size());
    EXPECT_EQ(54u, m_seam.batches[3].second.size());
    EXPECT_EQ(0u, m_pPage->GetPendingCount());
    std::set<std::string> jids;
    for (const auto& b : m_seam.batches)
    {
        EXPECT_EQ("7", b.first);
        for (const TBatchAddContactItem& t : b.second)
        {
            jids.insert(t.achJid);
            EXPECT_EQ(1u, t.dwContactType);
            EXPECT_EQ(256u, t.wRecordWord);
            EXPECT_STREQ("8000", t.achE164);
            EXPECT_STREQ("Name", t.achName);
        }
    }
    // A set drops repeats, so reaching 246 different jids means that no person went out twice
    // across the four batches.
    EXPECT_EQ(246u, jids.size()) << "nobody twice";
    EXPECT_EQ(0u, jids.count("me@im"));
    EXPECT_EQ(0u, jids.count("e2@im"));
    EXPECT_EQ(1u, jids.count("e199@im")) << "the last of the first sub-department's people";
    EXPECT_EQ(1u, jids.count("e200@im"));
    EXPECT_EQ(0u, jids.count("e299@im")) << "the limit is reached before";
}

TEST_F(ArchPageOpsTest, EachQueuedPersonGoesToTheGroupItWasQueuedFor)
{
    Model().AddDepartment(Dept(10, 0, "top"), 1);
    Model().AddDepartment(Dept(11, 10, "a"), 1);
    Model().AddDepartment(Dept(12, 10, "b"), 1);
    for (int i = 0; i < 200; ++i)
    {
        // The first letter tells the department, and so the group the person must end up in: a0 to
        // a99 belong to 7, b100 to b199 to 8.
        const std::string jid = (i < 100 ? "a" : "b") + std::to_string(i) + "@im";
        Model().AddEmployee(11 + i / 100, User(11 + i / 100, jid.c_str(), "N"));
    }
    Load();
    m_pPage->AddAllContactsToGroup(L"11", "7");
    // Both requests follow each other before any tick. The second arrives while part of the first
    // still waits, so the queue holds people for two groups at once.
    m_pPage->AddAllContactsToGroup(L"12", "8");
    while (m_pPage->GetPendingCount() > 0)
        Tick();
    size_t nTo7 = 0, nTo8 = 0;
    for (const auto& b : m_seam.batches)
        for (const TBatchAddContactItem& t : b.second)
        {
            // A batch names a single group, so where the people for group 7 end a batch must end
            // too, even when it isn't full. Otherwise some of the b people would go to 7.
            EXPECT_EQ(b.first == "7" ? 'a' : 'b', t.achJid[0]) << t.achJid << " went to " << b.first;
            (b.first == "7" ? nTo7 : nTo8) += 1;
        }
    EXPECT_EQ(100u, nTo7);
    EXPECT_EQ(100u, nTo8);
    // Of the first 100, 64 go out at once and 36 wait; the second request adds its 100 to them,
    // which gives 136.
    EXPECT_EQ((std::vector<int>{100, 136}), m_seam.pending) << "the second request counts the first's leftovers";
}

TEST_F(ArchPageOpsTest, TheLimitCountsTheRosterAndFieldsAreCutWhole)
{
    Model().AddDepartment(Dept(10, 0, "top"), 1);
    // 30 three-byte characters: the 65-byte field holds 21 of them and its end.
    std::string name;
    for (int i = 0; i < 30; ++i)
        name += "\xE5\xBC\xA0";
    for (int i = 0; i < 20; ++i)
        Model().AddEmployee(10, User(10, ("e" + std::to_string(i) + "@im").c_str(), name.c_str()));
    Load();
    m_seam.nRoster = 250;  // the model's groups hold none of them: only the roster knows
    m_pPage->AddAllContactsToGroup(L"10", "7");
    ASSERT_EQ(1u, m_seam.batches.size());
    // 256 less the roster's 250 leaves 6 places for the 20 people, and all six fit into the first
    // batch.
    ASSERT_EQ(6u, m_seam.batches[0].second.size());
    ASSERT_EQ(1u, g_tips.size());
    EXPECT_EQ(L"The number of contacts added by batch has reached its limit 6!", g_tips[0]);
    const TBatchAddContactItem& t = m_seam.batches[0].second[0];
    // 21 characters of three bytes are 63. The field has 64 bytes before its terminator, so
    // filling it to the end would leave one byte of the 22nd character and spoil the text.
    EXPECT_EQ(63u, strlen(t.achName));
    EXPECT_EQ(std::string(name, 0, 63), std::string(t.achName));
    // An unknown department or an empty group queues nobody.
    m_seam.nRoster = 0;
    m_pPage->AddAllContactsToGroup(L"99", "7");
    m_pPage->AddAllContactsToGroup(L"10", "");
    EXPECT_EQ(0u, m_pPage->GetPendingCount());
}

TEST_F(ArchPageOpsTest, MenuItemsAndTheirTags)
{
    Model().AddDepartment(Dept(10, 0, "top"), 1);
    Model().AddEmployee(10, User(10, "a@im", "A"));
    Model().AddEmployee(10, User(10, "b@im", "B"));
    Load();
    TContactState t;
    NewContactState(t);
    strcpy(t.achJid, "a@im");
    t.dwState = 3;
    Model().UpdateEmployeeState(t);
    CControlUI item;
    item.SetName(L"ShowOnlineEmployee");
    EXPECT_TRUE(m_pPage->OnMenuItemClick(&item));
    EXPECT_TRUE(Model().IsOnlineFilter());
    // Only a@im was reported online; b@im has had no state at all and must not count as online.
    EXPECT_EQ(1u, Model().FindDepartment(10)->GetMatchList().size());
    item.SetName(L"showallemployee");  // names compare without case
    EXPECT_TRUE(m_pPage->OnMenuItemClick(&item));
    EXPECT_FALSE(Model().IsSearchMode());
    // A group item whose tag is no row of this list is not taken.
    Node stray;
    item.SetName(L"7");
    item.SetTag(reinterpret_cast<UINT_PTR>(&stray));
    EXPECT_FALSE(m_pPage->OnMenuItemClick(&item));
    item.SetTag(0);
    EXPECT_FALSE(m_pPage->OnMenuItemClick(&item));
    item.SetName(L"99");  // no such group
    item.SetTag(reinterpret_cast<UINT_PTR>(DeptRow(10)));
    EXPECT_FALSE(m_pPage->OnMenuItemClick(&item));
    EXPECT_TRUE(m_seam.batches.empty());
}

// The hover strip and the menus of employee rows laid out in the window.
class ArchPageRowsTest : public ArchPageOpsTest
{
protected:
    // Three online people in one open department. The layout at the end matters: strip positions
    // are worked out from the row's rectangle, which is empty until the list has been laid out.
    void SetUp() override
    {
        ArchPageOpsTest::SetUp();
        Model().AddDepartment(Dept(1, 0, "root"), 1);
        Model().AddEmployee(1, User(1, "me@im", "Me", "8001"));
        Model().AddEmployee(1, User(1, "p@im", "Peer", "8002"));
        Model().AddEmployee(1, User(1, "q@im", "Queue", "8003"));
        Load();
        for (const char* jid : {"me@im", "p@im", "q@im"})
            SetState(jid, 3);
        m_pList->SetChildVisible(DeptRow(1), true);
        Layout();
    }
    void SetState(const char* jid, uint32_t state)
    {
        TContactState t;
        NewContactState(t);
        strcpy(t.achJid, jid);
        t.dwState = state;
        Model().UpdateEmployeeState(t);
    }
    void Layout()
    {
        // Repaints at once and then handles the queued messages, so controls whose deletion or
        // placing was left to a message are settled when the call returns.
        RedrawWindow(m_window.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CListTestWindow::Pump();
    }
    // The person must already have a row: neither the node nor its element is checked here.
    CControlUI* RowOf(const char* jid) const { return Row(1, jid)->data().list_elment; }
    static CControlUI* Strip(CControlUI* row)
    {
        // Null when the row carries no strip, which the tests use to tell whether a strip was
        // given or taken away.
        return static_cast<CContainerUI*>(row)->FindSubControl(L"ArchOperate");
    }
    static CControlUI* Part(CControlUI* strip, const wchar_t* name)
    {
        return static_cast<CContainerUI*>(strip)->FindSubControl(name);
    }
    // The shown buttons of a strip as "VAC+", the strip opened over its handle.
    std::string Buttons(CControlUI* strip)
    {
        m_pPage->OnHoverButtonEnter(Part(strip, L"BtnHover"));
        std::string s;
        const std::pair<const wchar_t*, char> names[] = {
            {L"BtnVideoCall", 'V'}, {L"BtnAudioCall", 'A'}, {L"BtnChat", 'C'}, {L"BtnAddToContact", '+'}};
        for (const auto& n : names)
            s += Part(strip, n.first)->IsVisible() ? n.second : '-';
        return s;
    }
    void CursorAt(int x, int y)
    {
        // Moves the real pointer. The page decides at the moment of leaving a row whether the
        // pointer is still over the strip, and the leave call passes no position.
        POINT pt = {x, y};
        ClientToScreen(m_window.m_hWnd, &pt);
        SetCursorPos(pt.x, pt.y);
    }
    // The menu's items by name as enabled ('1') or not ('0'), in order.
    static std::string Items(CMenuWnd* pMenu)
    {
        std::string s;
        CContainerUI* pRoot = pMenu->GetMenuRoot();
        for (int i = 0; pRoot && i < pRoot->GetCount(); ++i)
        {
            CControlUI* p = pRoot->GetItemAt(i);
            // Children that aren't menu elements are passed over, so they don't disturb the
            // expected text.
            if (!p->GetInterface(L"MenuElement"))
                continue;
            s += (s.empty() ? "" : ",") + Narrow(p->GetName()) + (p->IsEnabled() ? "1" : "0");
        }
        return s;
    }
    static void Close(CMenuWnd* pMenu)
    {
        // A menu that is already gone has no window handle and is skipped. The pump afterwards
        // lets the closing finish before the next menu opens.
        if (pMenu && pMenu->GetHWND())
            SendMessageW(pMenu->GetHWND(), WM_CLOSE, 0, 0);
        CListTestWindow::Pump();
    }
};

TEST_F(ArchPageRowsTest, StripWidensOverItsHandleAndComesBackAsItWasLeft)
{
    CControlUI* row = RowOf("p@im");
    const RECT rc = row->GetPos();
    // The open strip takes 176 and stands 20 from the right edge, 196 in all. In a narrower row
    // the expected positions would make no sense.
    ASSERT_GT(rc.right - rc.left, 200);
    m_pPage->OnItemMouseEnter(row);
    CControlUI* strip = Strip(row);
    ASSERT_NE(nullptr, strip);
    // 20 from the right edge and 6 from the top, closed to its handle.
    EXPECT_EQ(rc.right - rc.left - 20 - 30, strip->GetFixedXY().cx);
    EXPECT_EQ(6, strip->GetFixedXY().cy);
    EXPECT_EQ(30, strip->GetFixedWidth());
    EXPECT_FALSE(Part(strip, L"OperateBtn")->IsVisible());
    // The buttons carry the node of the row the strip sits on, so a click finds its person without
    // knowing the row.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(Row(1, "p@im")), Part(strip, L"BtnChat")->GetTag());

    m_pPage->OnHoverButtonEnter(Part(strip, L"BtnHover"));
    EXPECT_EQ("VAC+", Buttons(strip));
    // The handle has been entered twice by now, once directly and once by Buttons. The width must
    // still be 30 + 146 and not have grown a second time.
    EXPECT_EQ(176, strip->GetFixedWidth());
    // The strip moves left by the same 146 it grows, so its right edge stays 20 from the edge of
    // the row.
    EXPECT_EQ(rc.right - rc.left - 20 - 30 - 146, strip->GetFixedXY().cx);
    EXPECT_TRUE(Part(strip, L"OperateBtn")->IsVisible());
    EXPECT_FALSE(Part(strip, L"BtnHover")->IsVisible());
    Layout();
    m_window.SaveShot(L"archpage-strip.bmp");
    // Each operation draws its round back whole: as far in from its right edge as from its left.
    {
        // Reads the pixels back from the window itself, since a picture cut off at one side can't
        // be noticed from positions and sizes.
        HDC dc = GetDC(m_window.m_hWnd);
        for (const wchar_t* name : {L"BtnVideoCall", L"BtnAudioCall", L"BtnChat", L"BtnAddToContact"})
        {
            const RECT rcBtn = Part(strip, name)->GetPos();
            ASSERT_EQ(30, rcBtn.right - rcBtn.left) << Narrow(name);
            const int y = (rcBtn.top + rcBtn.bottom) / 2;
            auto blue = [&](int x) {
                const COLORREF c = GetPixel(dc, rcBtn.left + x, y);
                return GetBValue(c) > 150 && GetRValue(c) < 120;
            };
            // In a button 30 wide the columns 4 and 25 mirror each other, as do 1 and 28. The
            // inner pair must be blue and the outer pair not, so a round shifted or cut to one
            // side fails on one of them.
            EXPECT_TRUE(blue(4) && blue(25)) << Narrow(name) << " left " << blue(4) << " right " << blue(25);
            EXPECT_FALSE(blue(1) || blue(28)) << Narrow(name) << " left " << blue(1) << " right " << blue(28);
        }
        ReleaseDC(m_window.m_hWnd, dc);
    }

    // Left over the strip, the row shows it open again.
    const RECT rcStrip = strip->GetPos();
    // The middle of the strip, taken from its position after the layout: leaving with the pointer
    // here counts as moving onto the strip, not away.
    CursorAt((rcStrip.left + rcStrip.right) / 2, (rcStrip.top + rcStrip.bottom) / 2);
    m_pPage->OnItemMouseLeave(row);
    EXPECT_EQ(row, m_pPage->GetHoveredRow());
    EXPECT_FALSE(strip->IsVisible());
    m_pPage->OnItemMouseEnter(row);
    EXPECT_TRUE(strip->IsVisible());
    EXPECT_EQ(176, strip->GetFixedWidth());
    // The remembered row is used up when the strip comes back, so a later entry doesn't reopen a
    // strip for an old reason.
    EXPECT_EQ(nullptr, m_pPage->GetHoveredRow());

    // Left elsewhere, it comes back closed.
    CursorAt(2, 2);
    m_pPage->OnItemMouseLeave(row);
    m_pPage->OnItemMouseEnter(row);
    EXPECT_EQ(30, strip->GetFixedWidth());
    EXPECT_EQ(rc.right - rc.left - 20 - 30, strip->GetFixedXY().cx);
    EXPECT_TRUE(Part(strip, L"BtnHover")->IsVisible());

    // Another row takes the strip away from the row left last.
    m_pPage->OnItemMouseLeave(row);
    CControlUI* other = RowOf("q@im");
    m_pPage->OnItemMouseEnter(other);
    // There is one strip for the whole list, moved from row to row; the row left before must no
    // longer contain it.
    EXPECT_EQ(nullptr, Strip(row));
    EXPECT_NE(nullptr, Strip(other));
    // A refresh forgets the row.
    m_pPage->OnItemMouseLeave(other);
    // Filling the tree again replaces the rows, so a remembered row would point at a control that
    // no longer belongs to the list.
    m_pPage->PopulateTree();
    EXPECT_EQ(nullptr, m_pPage->GetHoveredRow());
}

TEST_F(ArchPageRowsTest, StripsAndMenusFollowWhatThePersonAllows)
{
    // Own row: no strip; the menu offers only the details.
    m_pPage->OnItemMouseEnter(RowOf("me@im"));
    EXPECT_EQ(nullptr, Strip(RowOf("me@im")));
    CMenuWnd* pMenu = m_pPage->ShowEmployeeMenu(Row(1, "me@im"));
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ("VideoCall0,AudioCall0,SendMsg0,AddContactTo0,ViewDetailInfo1", Items(pMenu));
    Close(pMenu);

    // In a conference: chat and adding only.
    SetState("p@im", 5);
    m_pPage->OnItemMouseEnter(RowOf("p@im"));
    ASSERT_NE(nullptr, Strip(RowOf("p@im")));
    EXPECT_EQ("--C+", Buttons(Strip(RowOf("p@im"))));
    pMenu = m_pPage->ShowEmployeeMenu(Row(1, "p@im"));
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ("VideoCall0,AudioCall0,SendMsg1,AddContactTo1,ViewDetailInfo1", Items(pMenu));
    Close(pMenu);
    // The row is left before the next person's turn, so the strip is free to move there.
    m_pPage->OnItemMouseLeave(RowOf("p@im"));

    // Chairman of a video conference calls only by video.
    SetState("q@im", 3);
    // The flags change while the rows stay as they are. The strip must work out the operations
    // anew on each entry instead of keeping those of an earlier one.
    m_seam.bMConf = m_seam.bChairman = m_seam.bVideoCall = true;
    m_pPage->OnItemMouseEnter(RowOf("q@im"));
    EXPECT_EQ("V-C+", Buttons(Strip(RowOf("q@im"))));
    m_pPage->OnItemMouseLeave(RowOf("q@im"));

    // IM down and nobody callable: adding alone brings no strip, the menu still opens.
    m_seam.bChairman = false;
    m_seam.bIm = false;
    m_pPage->OnItemMouseEnter(RowOf("p@im"));
    EXPECT_EQ(nullptr, Strip(RowOf("p@im")));
    pMenu = m_pPage->ShowEmployeeMenu(Row(1, "p@im"));
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ("VideoCall0,AudioCall0,SendMsg0,AddContactTo0,ViewDetailInfo1", Items(pMenu));
    Close(pMenu);
}

TEST_F(ArchPageRowsTest, MenusOfTheListAndOfDepartmentsAndTheirGroupItems)
{
    CMenuWnd* pMenu = m_pPage->ShowListMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ("ShowAllEmployee1,ShowOnlineEmployee1", Items(pMenu));
    Close(pMenu);

    pMenu = m_pPage->ShowDepartmentMenu(DeptRow(1));
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ("AddALLContactTo1", Items(pMenu));
    // Its sub-items: the contact groups but the recent ones, tagged with the row.
    CContainerUI* pRoot = pMenu->GetMenuRoot();
    CContainerUI* pParent = dynamic_cast<CContainerUI*>(pRoot->FindSubControl(L"AddALLContactTo"));
    ASSERT_NE(nullptr, pParent);
    const std::vector<CContactGroup*> groups = CContactLogic::Instance().GetGroupsExceptRecent();
    ASSERT_EQ(2u, groups.size());
    ASSERT_EQ(2, pParent->GetCount());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Narrow(CStdString(static_cast<const wchar_t*>(groups[i]->GetId()))),
                  Narrow(pParent->GetItemAt(i)->GetName()));
        EXPECT_EQ(Narrow(CStdString(static_cast<const wchar_t*>(groups[i]->GetName()))),
                  Narrow(pParent->GetItemAt(i)->GetText()));
        // Every group item carries the department's node, which is how a click on the item later
        // knows whose people to add.
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(DeptRow(1)), pParent->GetItemAt(i)->GetTag());
    }
    EXPECT_NE(std::wstring::npos, std::wstring(pParent->GetBkImage()).find(L"IDB_PARENT_MENU_ITEM_NORMAL_BK"));
    Close(pMenu);

    // The external devices' department has no menu.
    Model().AddDepartment(Dept(2, 1, "第三方设备"), 1);
    // The new department gets its row when the tree is filled again. Nodes fetched before this
    // line are out of date, so the rows are looked up afresh below.
    Load();
    EXPECT_EQ(nullptr, m_pPage->ShowDepartmentMenu(DeptRow(2)));

    // A group item on an employee adds that one person to the group.
    CControlUI item;
    item.SetName(L"8");
    item.SetTag(reinterpret_cast<UINT_PTR>(Row(1, "p@im")));
    EXPECT_TRUE(m_pPage->OnMenuItemClick(&item));
    ASSERT_EQ(1u, m_seam.added.size());
    EXPECT_STREQ("p@im", m_seam.added[0].achJid);
    // The fake's record came with "old-sn" and "old". An empty member number and group 8 show that
    // the person is added as a new entry, not moved under the old number.
    EXPECT_STREQ("", m_seam.added[0].achMemberSn);
    EXPECT_STREQ("8", m_seam.added[0].achGroupSn);
    // One person goes through the single add call, so the batch queue must remain untouched.
    EXPECT_TRUE(m_seam.batches.empty());
}

TEST_F(ArchPageRowsTest, CardIsKeptAndRefilledAndTheDetailsAskForFreshAccounts)
{
    // A head picture of an organisation row, as a row layout with one hands it over.
    CControlUI icon;
    icon.SetName(L"contacticon");
    icon.SetTag(reinterpret_cast<UINT_PTR>(Row(1, "p@im")));
    m_pPage->OnShowEmployeeInfo(&icon);
    CContactInfoDlg* pCard = m_pPage->GetCard();
    ASSERT_NE(nullptr, pCard);
    EXPECT_FALSE(pCard->IsCloseButtonShown());
    EXPECT_TRUE(IsWindowVisible(pCard->GetHWND()));
    EXPECT_EQ(std::wstring(L"p@im"), std::wstring(pCard->GetShownJid()));
    m_pPage->OnHideEmployeeInfo();
    EXPECT_FALSE(IsWindowVisible(pCard->GetHWND()));
    icon.SetTag(reinterpret_cast<UINT_PTR>(Row(1, "q@im")));
    m_pPage->OnShowEmployeeInfo(&icon);
    // The same window again with another person in it: the card is created once and refilled, so
    // moving along the rows doesn't open a window for each.
    EXPECT_EQ(pCard, m_pPage->GetCard());
    EXPECT_EQ(std::wstring(L"q@im"), std::wstring(pCard->GetShownJid()));
    // The card is a window of its own and wouldn't vanish with the page's controls; hiding the
    // page has to hide it too.
    m_pPage->ShowPage(false);
    EXPECT_FALSE(IsWindowVisible(pCard->GetHWND()));
    m_pPage->ShowPage(true);

    CContactInfoDlg* pDetails = m_pPage->OnViewEmployeeInfo(L"p@im");
    ASSERT_NE(nullptr, pDetails);
    EXPECT_TRUE(pDetails->IsModal() && pDetails->IsCloseButtonShown() && pDetails->IsAllInfoShown());
    // The details are a separate dialog, because the card has no close button and comes and goes
    // with the pointer.
    EXPECT_NE(pCard, pDetails);
    DestroyWindow(pDetails->GetHWND());  // it frees itself
    // The records the fake hands out carry no account, number or e-mail: no query.
    EXPECT_TRUE(m_seam.queried.empty());
}

TEST_F(ArchPageRowsTest, AnEmployeeRowShowsItsHeadPictureAndItsHoverTheCard)
{
    CPictureUI* pIcon = dynamic_cast<CPictureUI*>(static_cast<CContainerUI*>(RowOf("p@im"))->FindSubControl(L"contacticon"));
    ASSERT_NE(nullptr, pIcon) << "the row's head picture";
    // The picture is named after the jid, which ties it to the person; the grey flag alone follows
    // the presence.
    EXPECT_STREQ(L"p@im", pIcon->GetPicName());
    EXPECT_FALSE(pIcon->IsGray());
    const RECT rc = pIcon->GetPos();
    EXPECT_EQ(32, rc.right - rc.left);
    EXPECT_EQ(32, rc.bottom - rc.top);
    m_window.SaveShot(L"arch_employee_rows");

    // The pointer over the picture opens the card; leaving it hides it.
    const POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // A real mouse message in client coordinates, so the whole way is tested: finding the picture
    // under the pointer, its enter notification and the page's answer.
    SendMessageW(m_window.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    CContactInfoDlg* pCard = m_pPage->GetCard();
    ASSERT_NE(nullptr, pCard);
    EXPECT_TRUE(IsWindowVisible(pCard->GetHWND()));
    EXPECT_EQ(std::wstring(L"p@im"), std::wstring(pCard->GetShownJid()));
    // 60 to the right of the picture at the same height: still on the same row, so it is leaving
    // the picture and not the row that must hide the card.
    SendMessageW(m_window.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(rc.right + 60, pt.y));
    EXPECT_FALSE(IsWindowVisible(pCard->GetHWND()));

    SetState("p@im", 1);
    // The picture fetched before the change is asked again, so the row must be updated in place
    // rather than replaced.
    EXPECT_TRUE(pIcon->IsGray()) << "offline shows grey";
}

TEST(ArchPageKeys, ThirteenDigits)
{
    // The length must be exactly 13: one digit fewer and one more are refused below. A leading
    // zero does no harm, as the key is text and not a number.
    EXPECT_TRUE(CArchPage::IsThirteenDigitKey(L"0123456789012"));
    EXPECT_FALSE(CArchPage::IsThirteenDigitKey(L"012345678901"));
    EXPECT_FALSE(CArchPage::IsThirteenDigitKey(L"01234567890123"));
    // Twelve ASCII digits and one from another script make 13 characters. A check by general
    // character class might accept the last one, so the key must be compared with 0 to 9.
    EXPECT_FALSE(CArchPage::IsThirteenDigitKey(L"012345678901\x0663"));  // an Arabic-Indic digit
    EXPECT_FALSE(CArchPage::IsThirteenDigitKey(L""));
}

}  // namespace archpagetest
