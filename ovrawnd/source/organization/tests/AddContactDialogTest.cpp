// The add-contact dialogs as real windows: the chooser's tabs and its four
// search states over the search logic's answers, paging, the phone page's
// checks and the record it sends, and the found person's dialog with its
// info line and refusals. The middleware's roster answers through a seam.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AnimCtrlUI.h"
#include "ComboUI.h"
#include "EditUI.h"
#include "ListContainerElementUI.h"
#include "chatgroup/GroupCtrlDlg.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "contact/FuzzyQueryLogic.h"
#include "contact/SearchContactList.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactInfoDlg.h"
#include "organization/ContactLogic.h"
#include "organization/dialogs/AddContactDlg.h"
#include "organization/dialogs/AddSearchedContactDlg.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;
using namespace cgkit;

namespace {

// A fake middleware: it answers from public fields that a test sets directly, and keeps the
// records the dialogs send. SetUp installs it and TearDown puts the former one back.
class CAddContactSeam : public IMtcSeam
{
public:
    bool IsImConnected() override { return true; }
    const TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
    bool IsContactInGroup(const char* pszJid, const char* pszGroupSn) override
    {
        // The keys are written group first, so "g7/8005" means that 8005 is already in group g7.
        return inGroup.count(std::string(pszGroupSn) + "/" + pszJid) != 0;
    }
    int GetRosterSize() override { return nRoster; }
    int GetContactGroupCount() override { return nGroups; }
    std::string GetGroupSnByName(const char* pszName) override
    {
        auto it = groups.find(pszName);
        return it == groups.end() ? std::string() : it->second;
    }
    int AddContact(const tagTImMemberInfo_Api* p) override
    {
        // Stored by value, because the found person's dialog deletes its record right after the
        // call.
        added.push_back(*p);
        return 1;
    }
    // Returns without filling the record, so the middleware knows nobody. The details dialog then
    // has only the search result to show, which the test of the row buttons relies on.
    int GetContactInfo(const char*, tagTImMemberInfo_Api*) override { return 1; }
    int GetContactState(const char*, TContactState*, uint8_t) override { return 0; }

    TAccountInfo tSelf = {};
    std::set<std::string> inGroup;
    std::map<std::string, std::string> groups;  // UTF-8 name to sn
    int nRoster = 0;
    int nGroups = 2;
    std::vector<tagTImMemberInfo_Api> added;
};

// A zeroed account with the given texts. The mail is the same as the jid, and one department is
// counted even when its name is empty. The texts are copied unchecked, so they must fit their
// fields.
TAccountInfo Account(const char* pszJid, const char* pszName, const char* pszDomain, const char* pszDept = "",
                     const char* pszDevice = "", const char* pszE164 = "", const char* pszDomainName = "")
{
    TAccountInfo a;
    memset(&a, 0, sizeof(a));
    strcpy(a.achJid, pszJid);
    strcpy(a.achName, pszName);
    strcpy(a.achUserDomainKaid, pszDomain);
    strcpy(a.achUserDomainName, pszDomainName);
    strcpy(a.atDept[0].achDeptName, pszDept);
    strcpy(a.achDeviceType, pszDevice);
    strcpy(a.achE164, pszE164);
    snprintf(a.achentMail, sizeof(a.achentMail), "%s", pszJid);
    a.dwDeptCount = 1;
    return a;
}

// An answer as the contact receiver passes it: the count, then the records.
std::vector<uint8_t> Block(const std::vector<TAccountInfo>& v)
{
    std::vector<uint8_t> b(4 + v.size() * sizeof(TAccountInfo));
    const uint32_t n = static_cast<uint32_t>(v.size());
    memcpy(b.data(), &n, 4);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (n)
        memcpy(b.data() + 4, v.data(), v.size() * sizeof(TAccountInfo));
    return b;
}

// A text search's answer: the matches in all (the records given unless told), then at 72 the page.
std::vector<uint8_t> ListBlock(const std::vector<TAccountInfo>& v, uint32_t dwTotal = 0xFFFFFFFFu)
{
    // A larger total lets a test claim more matches than the page holds: six records with a total
    // of 7 leave one still to fetch. The page keeps its own count, so the block then starts with 7
    // and has 6 at the page's start.
    std::vector<uint8_t> b(CFuzzyQueryLogic::kPageAt, 0);
    const uint32_t dwAll = dwTotal == 0xFFFFFFFFu ? static_cast<uint32_t>(v.size()) : dwTotal;
    memcpy(b.data(), &dwAll, 4);
    const std::vector<uint8_t> page = Block(v);
    b.insert(b.end(), page.begin(), page.end());
    return b;
}

TContactGroupInfo UiGroup(const char* pszSn, const char* pszName)
{
    TContactGroupInfo g;
    memset(&g, 0, sizeof(g));
    strcpy(g.achGroupSn, pszSn);
    strcpy(g.achGroupName, pszName);
    strcpy(g.achParentSn, "0");
    return g;
}

std::wstring Text(CControlUI* p) { return p ? std::wstring(p->GetText().GetData()) : L"<none>"; }

// Runs the real dialog in a host window for each test. The dialog, the search logic and the
// contact model are singletons, so whatever a test leaves in them has to be cleared before the
// next one starts.
class AddContactDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        ASSERT_NE(0, InitVerAde());
        m_pOldSeam = SetMtcSeam(&m_seam);
        // These two values decide much of what follows: "dom-own" separates colleagues from people
        // of other enterprises, and "demo1@im" is the person who cannot be added.
        strcpy(m_seam.tSelf.achJid, "demo1@im");
        strcpy(m_seam.tSelf.achUserDomainKaid, "dom-own");
        // The seam's map and the model's groups are separate: the combo is filled from the model,
        // while the sn is looked up by name in the map. "Friends" must lead to g7 in both.
        m_seam.groups = {{"Friends", "g7"}};
        CContactLogic::Instance().Reset();
        // The id "1" makes this the ungrouped group, so the combo shows the translated text and
        // not "My contacts".
        CContactLogic::Instance().AddGroup(UiGroup("1", "My contacts"), 1);
        CContactLogic::Instance().AddGroup(UiGroup("g7", "Friends"), 1);
        m_host.Create(800, 700);
        m_pDlg = CAddContactDlg::Instance();
        ASSERT_NE(nullptr, m_pDlg->Create(m_host.m_hWnd, English(L"STRING_ADD_CONTACT").c_str(), 0x80CC0000, 0x100));
        m_pDlg->CenterWindow();
        ::ShowWindow(m_pDlg->GetHWND(), SW_SHOWNORMAL);
        Pump(50);
    }
    // The windows go first, while the groups and the seam they may still ask exist. The notify
    // windows are then cleared so that the singletons hold no dead handles. The former seam comes
    // back last, because m_seam dies with the fixture.
    void TearDown() override
    {
        for (HWND h : OwnedWindows())
            DestroyWindow(h);
        CAddContactDlg::DestroyInstance();
        CFuzzyQueryLogic::Instance().SetNotifyWindow(nullptr);
        CContactLogic::Instance().SetGroupChangeWindow(nullptr);
        CContactLogic::Instance().Reset();
        CGroupCtrlParam::Instance().Reset();
        Pump(20);
        m_host.Destroy();
        SetMtcSeam(m_pOldSeam);
    }
    CControlUI* Find(const wchar_t* pszName) { return m_pDlg->GetPaintManagerPtr()->FindControl(pszName); }
    bool Shown(const wchar_t* pszName)
    {
        CControlUI* p = Find(pszName);
        return p && p->IsVisible();
    }
    // Sends the notification a real click would cause, so no mouse position or focus is involved.
    void Click(CControlUI* pSender)
    {
        TNotifyUI msg = {};
        msg.sType = L"click";
        msg.pSender = pSender;
        m_pDlg->GetPaintManagerPtr()->SendNotify(msg, false);
    }
    void Type(const wchar_t* pszName, const wchar_t* pszText)
    {
        CControlUI* p = Find(pszName);
        ASSERT_NE(nullptr, p);
        if (CEditUI* pEdit = dynamic_cast<CEditUI*>(p))
            pEdit->SetTextColor(0xFF000000);
        p->SetText(pszText);
    }
    CSearchContactList* List() { return dynamic_cast<CSearchContactList*>(Find(L"SearchedContactList")); }
    std::vector<std::wstring> RowNames()
    {
        std::vector<std::wstring> v;
        // The list is looked up again on each pass, so without a list the result is simply empty.
        for (int i = 0; List() && i < List()->GetCount(); ++i)
            v.push_back(Text(static_cast<CContainerUI*>(List()->GetItemAt(i))->FindSubControl(L"NickName")) + L" | " +
                        Text(static_cast<CContainerUI*>(List()->GetItemAt(i))->FindSubControl(L"Description")));
        return v;
    }
    CControlUI* RowButton(int nRow, const wchar_t* pszButton)
    {
        CControlUI* pRow = List() ? List()->GetItemAt(nRow) : nullptr;
        return pRow ? static_cast<CContainerUI*>(pRow)->FindSubControl(pszButton) : nullptr;
    }
    // A search that was sent, answered with these accounts.
    void SearchAnswered(const wchar_t* pszKeyword, const std::vector<TAccountInfo>& v, uint32_t dwTotal = 0xFFFFFFFFu)
    {
        // Goes through the search box as a user would, then hands the answer straight to the
        // search logic. The keyword must differ from the one before, since a repeated keyword
        // starts no new query and the check for the sent state would fail.
        Type(L"KeyWordEdit", pszKeyword);
        Click(Find(L"BtnSearch"));
        ASSERT_EQ(CFuzzyQueryLogic::STATE_SENT, CFuzzyQueryLogic::Instance().GetState());
        CFuzzyQueryLogic::Instance().OnListResult(ListBlock(v, dwTotal));
        Pump(20);
    }
    std::vector<HWND> OwnedWindows()
    {
        std::vector<HWND> v;
        for (const wchar_t* pszClass : {L"CAddSearchedContactDlg", L"CContactInfoDlg", L"CGroupCtrlDlg"})
            for (HWND h = ThreadWindow(pszClass); h; h = ThreadWindow(pszClass))
            {
                v.push_back(h);
                DestroyWindow(h);
            }
        return v;
    }

    CAddContactSeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    CHostWindow m_host;
    CAddContactDlg* m_pDlg = nullptr;
};

}  // namespace

TEST_F(AddContactDialog, OpensOnTheSearchPageAndCtrlTabAlternatesThePages)
{
    EXPECT_TRUE(Shown(L"AddGeneralContact"));
    EXPECT_FALSE(Shown(L"AddPhoneContact"));
    // The button of the page on show is the disabled one.
    EXPECT_FALSE(Find(L"BtnAddGeneralContact")->IsEnabled());
    EXPECT_TRUE(Find(L"BtnAddPhoneContact")->IsEnabled());
    EXPECT_EQ(English(L"STRING_ENTER_SEARCH_KEYWORD"), Text(Find(L"KeyWordEdit")));
    SaveShot(m_pDlg->GetHWND(), L"addcontact_idle");

    // Ctrl+Tab switches, Tab alone does not.
    BYTE keys[256] = {};
    // Changes only this thread's key table, which GetKeyState reads; 0x80 is the bit for a key
    // held down. The dialog therefore sees Ctrl as pressed although no key was touched.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(m_pDlg->GetHWND(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(Shown(L"AddPhoneContact"));
    EXPECT_FALSE(Shown(L"AddGeneralContact"));
    EXPECT_TRUE(Shown(L"Line2Lbl"));
    EXPECT_FALSE(Shown(L"Line1Lbl"));
    SaveShot(m_pDlg->GetHWND(), L"addcontact_phone");
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    SendMessageW(m_pDlg->GetHWND(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(Shown(L"AddPhoneContact")) << "Tab alone stays on the page";
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(m_pDlg->GetHWND(), WM_KEYDOWN, VK_TAB, 0);
    // Ctrl is released in the table again, or later tests on this thread would still see it held
    // down.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(Shown(L"AddGeneralContact"));

    // Closed on the phone page, it opens again on the search page with an empty search.
    m_pDlg->ShowPhonePage();
    Type(L"EditPhoneName", L"Reception");
    // This close hides the window at once, so no messages are pumped before the check, unlike the
    // phone page's Cancel.
    Click(Find(L"BtnClose"));
    EXPECT_FALSE(IsWindowVisible(m_pDlg->GetHWND()));
    EXPECT_TRUE(IsWindow(m_pDlg->GetHWND())) << "closing only hides";
    ::ShowWindow(m_pDlg->GetHWND(), SW_SHOWNORMAL);
    EXPECT_TRUE(Shown(L"AddGeneralContact"));
    EXPECT_FALSE(Shown(L"AddPhoneContact"));
    EXPECT_EQ(L"", Text(Find(L"EditPhoneName")));

    // The phone page's cancel posts the close request.
    m_pDlg->ShowPhonePage();
    Click(Find(L"BtnCancel"));
    Pump(30);
    EXPECT_FALSE(IsWindowVisible(m_pDlg->GetHWND()));
}

TEST_F(AddContactDialog, TheFourSearchStates)
{
    // The placeholder counts as empty: nothing is sent.
    Click(Find(L"BtnSearch"));
    // The state is still idle, so the click with only the placeholder in the box never reached the
    // search logic.
    EXPECT_EQ(CFuzzyQueryLogic::STATE_IDLE, CFuzzyQueryLogic::Instance().GetState());
    EXPECT_TRUE(Shown(L"SearchTip"));

    Type(L"KeyWordEdit", L"wang");
    Click(Find(L"BtnSearch"));
    EXPECT_EQ(CFuzzyQueryLogic::STATE_SENT, CFuzzyQueryLogic::Instance().GetState());
    EXPECT_TRUE(Shown(L"SearchAnimCtrl"));
    EXPECT_TRUE(Shown(L"SearchingTip"));
    EXPECT_FALSE(Shown(L"SearchTip"));
    // Button and box stay disabled until the answer comes, so no second search can be started from
    // the page while one is under way.
    EXPECT_FALSE(Find(L"BtnSearch")->IsEnabled());
    EXPECT_FALSE(Find(L"KeyWordEdit")->IsEnabled());
    EXPECT_TRUE(static_cast<CAnimCtrlUI*>(Find(L"SearchAnimCtrl"))->IsPlaying());
    SaveShot(m_pDlg->GetHWND(), L"addcontact_searching");

    CFuzzyQueryLogic::Instance().OnListResult(ListBlock({Account("w1@im", "Wang Li", "dom-own", "R&D")}));
    EXPECT_TRUE(Shown(L"SearchedContactList"));
    EXPECT_FALSE(Shown(L"SearchAnimCtrl"));
    EXPECT_FALSE(Shown(L"SearchingTip"));
    EXPECT_TRUE(Find(L"BtnSearch")->IsEnabled());
    EXPECT_EQ((std::vector<std::wstring>{L"Wang Li | R&D"}), RowNames());

    // The same keyword in other letters starts no second query.
    Type(L"KeyWordEdit", L"WANG");
    Click(Find(L"BtnSearch"));
    // The one row from "wang" is still there, and the state is complete and not sent, so no query
    // went out.
    EXPECT_EQ(1, List()->GetCount()) << "the list was not emptied";
    EXPECT_EQ(CFuzzyQueryLogic::STATE_COMPLETE, CFuzzyQueryLogic::Instance().GetState());

    // A text that finds nothing.
    Type(L"KeyWordEdit", L"nobody");
    Click(Find(L"BtnSearch"));
    // A refused list is how a search without matches arrives: the tip replaces the list, and the
    // state is failed.
    CFuzzyQueryLogic::Instance().OnListRefused();
    EXPECT_TRUE(Shown(L"SearchedTip"));
    EXPECT_FALSE(Shown(L"SearchedContactList"));
    EXPECT_FALSE(Shown(L"SearchTip"));
    EXPECT_EQ(CFuzzyQueryLogic::STATE_FAILED, CFuzzyQueryLogic::Instance().GetState());
    SaveShot(m_pDlg->GetHWND(), L"addcontact_nothing");

    // The keyword a caller passes fills the box; no search starts.
    const wchar_t szKey[] = L"zhao";
    // The message carries a pointer to the text. SendMessageW returns only after the window has
    // handled it, so a local array lives long enough.
    SendMessageW(m_pDlg->GetHWND(), WM_ADD_CONTACT_KEYWORD, reinterpret_cast<WPARAM>(szKey), 0);
    EXPECT_EQ(L"zhao", Text(Find(L"KeyWordEdit")));
    // The state is still that of the "nobody" search, which shows that the passed keyword only
    // filled the box.
    EXPECT_EQ(CFuzzyQueryLogic::STATE_FAILED, CFuzzyQueryLogic::Instance().GetState());
}

TEST_F(AddContactDialog, RowsLeaveOutDevice531AndMarkOtherEnterprises)
{
    // An answer made up only of device type 531 ends in the tip for no matches, just as if nobody
    // had been found. Next to other people such a device is simply left out. A person from another
    // domain gets a suffix and the enterprise's name in place of the department, and a person
    // without a name is listed by number, here 8008.
    struct
    {
        std::vector<TAccountInfo> answer;
        std::vector<std::wstring> rows;
        bool bNothingTip;
    } cases[] = {
        {{Account("t@im", "Room terminal", "dom-own", "", "531")}, {}, true},
        {{Account("t@im", "Room terminal", "dom-own", "", "531"), Account("a@im", "Ann", "dom-own", "Sales")},
         {L"Ann | Sales"},
         false},
        {{Account("b@im", "Bob", "dom-other", "Sales", "", "", "Other Co"), Account("c@im", "", "dom-own", "Ops", "", "8008")},
         {L"Bob" + English(L"STRING_OUT_ENT") + L" | Other Co", L"8008 | Ops"},
         false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // Takes a fresh keyword for each case, key0, key1 and key2, because a repeated one would
        // not be searched again.
        SearchAnswered((L"key" + std::to_wstring(n++)).c_str(), c.answer);
        EXPECT_EQ(c.rows, RowNames());
        EXPECT_EQ(c.bNothingTip, Shown(L"SearchedTip"));
        EXPECT_EQ(!c.bNothingTip, Shown(L"SearchedContactList"));
    }
    SaveShot(m_pDlg->GetHWND(), L"addcontact_results");
}

TEST_F(AddContactDialog, TheEndOfTheListAsksForOneMorePage)
{
    // The three results fit a twentieth of the argument with a floor of 5: 120 gives 6, 100 gives
    // 5, and 0 still gives 5.
    EXPECT_EQ(5, CAddGeneralContact::PagingMargin(100));
    EXPECT_EQ(6, CAddGeneralContact::PagingMargin(120));
    EXPECT_EQ(5, CAddGeneralContact::PagingMargin(0));
    std::vector<TAccountInfo> page;
    for (int i = 0; i < 6; ++i)
        page.push_back(Account(("p" + std::to_string(i) + "@im").c_str(), ("Person " + std::to_string(i)).c_str(),
                               "dom-own"));
    // Six rows of a claimed total of 7, so one match is still outstanding and the state says there
    // is more.
    SearchAnswered(L"person", page, 7);
    ASSERT_EQ(6, List()->GetCount());
    EXPECT_EQ(CFuzzyQueryLogic::STATE_MORE, CFuzzyQueryLogic::Instance().GetState());
    // CheckPaging acts on the scroll position, so the list is moved to its very end first.
    List()->SetScrollPos(SIZE{0, List()->GetScrollRange().cy});
    m_pDlg->SearchPane().CheckPaging();
    EXPECT_EQ(CFuzzyQueryLogic::STATE_SENT, CFuzzyQueryLogic::Instance().GetState()) << "the next page was asked";
    EXPECT_TRUE(m_pDlg->SearchPane().IsNextPageAsked());
    // Before it comes, the end again asks nothing more.
    CFuzzyQueryLogic::Instance().OnQueryFailed();
    m_pDlg->SearchPane().CheckPaging();
    EXPECT_EQ(CFuzzyQueryLogic::STATE_FAILED, CFuzzyQueryLogic::Instance().GetState());

    // The next page is added after the first; the last of the matches ends the search.
    SearchAnswered(L"again", page, 7);
    List()->SetScrollPos(SIZE{0, List()->GetScrollRange().cy});
    m_pDlg->SearchPane().CheckPaging();
    CFuzzyQueryLogic::Instance().OnListResult(ListBlock({Account("q@im", "Quinn", "dom-own")}, 7));
    // Six rows and one more reach the total of 7, which turns the state to complete.
    EXPECT_EQ(7, List()->GetCount());
    EXPECT_FALSE(m_pDlg->SearchPane().IsNextPageAsked()) << "the refill clears the flag";
    EXPECT_EQ(CFuzzyQueryLogic::STATE_COMPLETE, CFuzzyQueryLogic::Instance().GetState());
    m_pDlg->SearchPane().CheckPaging();
    EXPECT_EQ(CFuzzyQueryLogic::STATE_COMPLETE, CFuzzyQueryLogic::Instance().GetState()) << "nothing more to ask";
}

TEST_F(AddContactDialog, ARowsButtonsOpenTheDetailsAndTheAddDialog)
{
    SearchAnswered(L"ann", {Account("a@im", "Ann", "dom-own", "Sales")});
    ASSERT_EQ(1, List()->GetCount());
    List()->SelectItem(0);
    // Selecting a row swaps its description for the buttons.
    EXPECT_TRUE(RowButton(0, L"Operate")->IsVisible());
    EXPECT_FALSE(RowButton(0, L"Description")->IsVisible());
    SaveShot(m_pDlg->GetHWND(), L"addcontact_row");

    CContactInfoDlg* pInfo = m_pDlg->SearchPane().OnViewInfo(RowButton(0, L"BtnViewInfo"));
    ASSERT_NE(nullptr, pInfo);
    EXPECT_EQ(L"a@im", std::wstring(pInfo->GetShownJid())) << "the search result stands in for an unknown person";
    EXPECT_EQ(m_pDlg->GetHWND(), GetWindow(pInfo->GetHWND(), GW_OWNER));
    DestroyWindow(pInfo->GetHWND());

    CAddSearchedContactDlg* pAdd = m_pDlg->SearchPane().OnAddFoundContact(RowButton(0, L"BtnAddContact"));
    ASSERT_NE(nullptr, pAdd);
    // The found person's dialog disables its owner in Init; the end of this part checks that
    // closing it enables the owner again.
    EXPECT_FALSE(IsWindowEnabled(m_pDlg->GetHWND())) << "the add dialog waits for it";
    EXPECT_EQ(English(L"STRING_UNGROUPED_CONTACT_GROUP"), std::wstring(pAdd->Chooser().SelectedText()));
    // The handle is taken while the dialog is open. After the close the test asks only the handle,
    // as IsWindow can answer for a destroyed window while the object may be gone.
    HWND hAdd = pAdd->GetHWND();
    SaveShot(hAdd, L"addsearched");
    TNotifyUI msg = {};
    msg.sType = L"click";
    msg.pSender = pAdd->GetPaintManagerPtr()->FindControl(L"BtnCancel");
    pAdd->GetPaintManagerPtr()->SendNotify(msg, false);
    Pump(50);
    EXPECT_FALSE(IsWindow(hAdd));
    EXPECT_TRUE(IsWindowEnabled(m_pDlg->GetHWND()));

    // A row whose person is no longer among the results does nothing.
    CControlUI* pButton = RowButton(0, L"BtnAddContact");
    // Starting another query drops the results but leaves the row and its button in the list. The
    // person can then no longer be looked up, and null comes back instead of a dialog.
    CFuzzyQueryLogic::Instance().StartQuery(L"other");
    EXPECT_EQ(nullptr, m_pDlg->SearchPane().OnAddFoundContact(pButton));
}

TEST_F(AddContactDialog, ThePhonePageChecksTheNumberInOrder)
{
    // A null refusal means the number is accepted. Blanks are trimmed before the check, so four of
    // them count as an empty number and not as an invalid one.
    struct
    {
        const wchar_t* pszNumber;
        const wchar_t* pszRefusal;
    } cases[] = {
        {L"", L"STRING_ENTER_PHONE_NUM"},
        {L"    ", L"STRING_ENTER_PHONE_NUM"},
        {L"+86 (10) 6543-2100", nullptr},
        {L"0571-8888;*12#", nullptr},
        {L"1380013800a", L"STRING_ENTER_VALID_PHONE_NUM"},
        {L"12_34", L"STRING_ENTER_VALID_PHONE_NUM"},
    };
    for (const auto& c : cases)
    {
        CUIString s = c.pszNumber;
        s.Trim();
        const wchar_t* p = CAddPhoneContact::CheckNumberText(s);
        // Null is turned into "-", because a wstring cannot be built from a null pointer.
        EXPECT_EQ(std::wstring(c.pszRefusal ? c.pszRefusal : L"-"), std::wstring(p ? p : L"-")) << c.pszNumber;
    }

    m_pDlg->ShowPhonePage();
    CAddPhoneContact& page = m_pDlg->PhonePane();
    CComboUI* pCombo = page.Chooser().Combo();
    ASSERT_NE(nullptr, pCombo);
    // The ungrouped group under its own text, recent contacts never.
    ASSERT_EQ(2, pCombo->GetCount());
    EXPECT_EQ(English(L"STRING_UNGROUPED_CONTACT_GROUP"), Text(pCombo->GetItemAt(pCombo->GetCurSel())));

    Type(L"EditPhoneNumber", L"abc");
    EXPECT_FALSE(page.OnOk());
    EXPECT_EQ(English(L"STRING_ENTER_VALID_PHONE_NUM"), std::wstring(page.GetTipText()));
    SaveShot(m_pDlg->GetHWND(), L"addcontact_phone_refused");

    // Already in the chosen group, then the roster limit: 255 passes, 256 does not.
    page.Chooser().SelectText(L"Friends");
    m_seam.inGroup = {"g7/8005"};
    // Typed with blanks around it, yet found as "g7/8005": the number is trimmed before the group
    // is asked, not just before it is sent.
    Type(L"EditPhoneNumber", L" 8005 ");
    EXPECT_FALSE(page.OnOk());
    EXPECT_EQ(English(L"STRING_BE_CONTACT_ALREADY"), std::wstring(page.GetTipText()));
    m_seam.inGroup.clear();
    m_seam.nRoster = 256;
    EXPECT_FALSE(page.OnOk());
    EXPECT_EQ(English(L"STRING_CONTACT_NUM_LIMIT"), std::wstring(page.GetTipText()));
    // None of the refusals may have let a record through to the middleware.
    EXPECT_TRUE(m_seam.added.empty());
    m_seam.nRoster = 255;
    ASSERT_TRUE(page.OnOk());
    ASSERT_EQ(1u, m_seam.added.size());
    const tagTImMemberInfo_Api& t = m_seam.added[0];
    EXPECT_STREQ("", t.achMemberSn);
    EXPECT_STREQ("g7", t.achGroupSn);
    EXPECT_STREQ("8005", t.achJid) << "trimmed";
    EXPECT_STREQ("8005", t.achRemarkName) << "no name: the number";
    // Type 2 is a phone contact, with the number standing in the jid field.
    EXPECT_EQ(2u, t.dwContactType);
    EXPECT_EQ(L"", Text(Find(L"EditPhoneNumber"))) << "both boxes emptied";

    // A long name is cut between characters and terminated.
    tagTImMemberInfo_Api r;
    // The character takes three bytes in UTF-8, so 30 of them need 90. The 63 bytes kept are 21
    // whole characters; a cut by bytes alone could end inside one.
    CAddPhoneContact::BuildRecord(r, std::wstring(30, L'\x4E2D').c_str(), L"12345", "1");
    EXPECT_EQ(63u, strlen(r.achRemarkName));
    EXPECT_STREQ("1", r.achGroupSn);
}

TEST_F(AddContactDialog, TheNewGroupButtonStopsAtAThousandGroups)
{
    m_pDlg->ShowPhonePage();
    m_seam.nGroups = 1000;
    m_pDlg->PhonePane().Chooser().CreateGroup();
    Pump(30);
    EXPECT_EQ(nullptr, ThreadWindow(L"CGroupCtrlDlg"));
    EXPECT_FALSE(CGroupCtrlParam::Instance().IsSelectNewGroup());
    // The limit's tip is a window of its own and is closed here, so that it does not stay open for
    // the second half.
    for (HWND h = ThreadWindowTitled(English(L"STRING_TIP").c_str()); h; h = ThreadWindowTitled(English(L"STRING_TIP").c_str()))
        DestroyWindow(h);

    m_seam.nGroups = 999;
    m_pDlg->PhonePane().Chooser().CreateGroup();
    Pump(30);
    HWND hGroupDlg = ThreadWindow(L"CGroupCtrlDlg");
    EXPECT_NE(nullptr, hGroupDlg);
    EXPECT_TRUE(CGroupCtrlParam::Instance().IsSelectNewGroup());

    // The new group arrives: the chooser selects it.
    CGroupCtrlParam::Instance().SetEnteredName(L"Suppliers");
    if (hGroupDlg)
        DestroyWindow(hGroupDlg);
    // Set again after the dialog is gone, so the refresh finds the flag on whatever closing did to
    // it.
    CGroupCtrlParam::Instance().SetSelectNewGroup(true);
    // Adding the group to the model notifies the registered window, whose refresh then selects
    // "Suppliers" by name. The pump gives that message time to arrive.
    CContactLogic::Instance().AddGroup(UiGroup("g9", "Suppliers"), 0);
    Pump(20);
    EXPECT_EQ(L"Suppliers", std::wstring(m_pDlg->PhonePane().Chooser().SelectedText()));
}

TEST_F(AddContactDialog, TheFoundPersonsInfoLineAndRefusals)
{
    // The second case drops the bar along with the empty second text but keeps the mail line. The
    // third shows that brackets and braces are escaped in all three texts, while "&" passes
    // through as it is.
    struct
    {
        const wchar_t *pszName, *pszSecond, *pszEmail, *pszMarkup;
    } cases[] = {
        {L"Ann", L"Sales", L"ann@x", L"<c #323232><f 4>Ann</f></c><x 14><c #969696><f 1>|   Sales</f></c><n><c #969696><f 3>ann@x</f></c>"},
        {L"Ann", L"", L"", L"<c #323232><f 4>Ann</f></c><n><c #969696><f 3></f></c>"},
        {L"<b>Eve</b>", L"R{&}D", L"e<v>", L"<c #323232><f 4>{<}b{>}Eve{<}/b{>}</f></c><x 14><c #969696><f 1>|   R<{>&<}>D</f></c><n><c #969696><f 3>e{<}v{>}</f></c>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.pszMarkup),
                  std::wstring(CAddSearchedContactDlg::BuildInfoMarkup(c.pszName, c.pszSecond, c.pszEmail)));

    // The found record is cut at character boundaries and terminated.
    TAccountInfo a = Account("x@im", "", "dom-own", "");
    std::string longName;
    // Thirty characters of three bytes make 90 bytes for a 64-byte name: 21 of them fill 63 and
    // leave room for the terminator. The department has 33 bytes, so 10 characters, 30 bytes, fit;
    // an eleventh would take the terminator's place.
    for (int i = 0; i < 30; ++i)
        longName += "\xE4\xB8\xAD";
    strcpy(a.achName, longName.c_str());
    for (int i = 0; i < 40; ++i)
        strcat(a.atDept[0].achDeptName, "\xE4\xB8\xAD");
    TSearchedContact t;
    FillSearchedContact(t, a);
    EXPECT_EQ(63u, strlen(t.achName));
    EXPECT_EQ(30u, strlen(t.achDepartment));

    // Creates the window before handing over the person, since the info line and the name box are
    // only known once Init has run. The callers end the dialog through its window and never delete
    // the pointer.
    auto open = [&](const TAccountInfo& who) {
        CAddSearchedContactDlg* p = new CAddSearchedContactDlg();
        EXPECT_NE(nullptr, p->Create(m_pDlg->GetHWND(), L"add", 0x80CC0000, WS_EX_TOOLWINDOW));
        TSearchedContact s;
        FillSearchedContact(s, who);
        p->SetContactInfo(s);
        p->ShowWindow(SW_SHOW);
        return p;
    };
    // Own enterprise: the department; another: the enterprise id.
    CAddSearchedContactDlg* pOwn = open(Account("ann@im", "Ann", "dom-own", "Sales"));
    EXPECT_NE(std::wstring::npos, std::wstring(pOwn->GetInfoText()).find(L"|   Sales"));
    DestroyWindow(pOwn->GetHWND());
    CAddSearchedContactDlg* pOther = open(Account("bob@im", "Bob", "dom-other", "Sales"));
    EXPECT_NE(std::wstring::npos, std::wstring(pOther->GetInfoText()).find(L"|   dom-other"));
    DestroyWindow(pOther->GetHWND());

    // Refusals in order: already in the group, the limit, oneself; then the record goes.
    CAddSearchedContactDlg* pSelf = open(Account("demo1@im", "Me", "dom-own"));
    HWND hSelf = pSelf->GetHWND();
    // All three reasons to refuse hold at once and are then taken away one at a time, so each text
    // shows which check comes first. The group is "1" because the chooser starts on the ungrouped
    // entry.
    m_seam.inGroup = {"1/demo1@im"};
    m_seam.nRoster = 256;
    EXPECT_FALSE(pSelf->OnOk());
    EXPECT_EQ(L"Me" + English(L"STRING_BE_CONTACT_ALREADY"), std::wstring(pSelf->GetErrorText()));
    m_seam.inGroup.clear();
    EXPECT_FALSE(pSelf->OnOk());
    EXPECT_EQ(English(L"STRING_CONTACT_NUM_LIMIT"), std::wstring(pSelf->GetErrorText()));
    m_seam.nRoster = 0;
    EXPECT_FALSE(pSelf->OnOk());
    EXPECT_EQ(English(L"STRING_CANNOT_ADD_SELF"), std::wstring(pSelf->GetErrorText()));
    EXPECT_TRUE(m_seam.added.empty());
    DestroyWindow(hSelf);

    CAddSearchedContactDlg* pAnn = open(Account("ann@im", "Ann", "dom-own", "Sales"));
    HWND hAnn = pAnn->GetHWND();
    // The blanks must survive: the mark name is sent as typed, unlike the phone page's number,
    // which is trimmed.
    pAnn->GetPaintManagerPtr()->FindControl(L"ContactNameEdit")->SetText(L" A ");
    pAnn->Chooser().SelectText(L"Friends");
    ASSERT_TRUE(pAnn->OnOk());
    // Lets the close finish before the handle is checked. The record was copied by the seam, so it
    // can still be read after the dialog is gone.
    Pump(50);
    EXPECT_FALSE(IsWindow(hAnn));
    ASSERT_EQ(1u, m_seam.added.size());
    EXPECT_STREQ("ann@im", m_seam.added[0].achJid);
    EXPECT_STREQ(" A ", m_seam.added[0].achRemarkName) << "the mark name as typed";
    EXPECT_STREQ("g7", m_seam.added[0].achGroupSn);
    EXPECT_EQ(1u, m_seam.added[0].dwContactType);
}
