// The create-conference dialog as a real window: the default item, public and
// personal templates, the name rule, the scale and member count, deleting and
// saving personal templates, and the creation request it sends.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ComboUI.h"
#include "callmeeting/CallMeetingDlg.h"
#include "callmeeting/CallMeetingParametersDlg.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "meeting/TemplateInfoDlg.h"

using namespace LumoraCore;
using namespace CallMeetingTest;

namespace
{
// Zeroing the record leaves each field other than id and name empty. The texts are copied
// unchecked, so they must fit their arrays.
TTemplateSummary Summary(const char* id, const char* name)
{
    TTemplateSummary t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achId, id);
    strcpy(t.achName, name);
    return t;
}

// Stands in for everything the dialog asks of the application. Requests are logged as short
// strings in calls, in the order they were made, and no reply is sent; a test plays the server by
// sending the dialog the matching window message. Tips and questions are collected separately, and
// answer decides how the next questions are answered, 1 for OK and 2 for Cancel.
class CDlgHost : public ICallMeetingDlgHost
{
public:
    std::vector<TTemplateSummary> GetPerTemplates() override { return per; }
    std::vector<TTemplateSummary> GetPubTemplates() override { return pub; }
    void RequestPerTemplate(const char* id) override { calls.push_back(std::string("per ") + id); }
    void RequestPubTemplate(const char* id) override { calls.push_back(std::string("pub ") + id); }
    void CreatePerTemplate(const TPerTemplateDetail& t) override { calls.push_back(std::string("create ") + t.achName); }
    void ModifyPerTemplate(const TPerTemplateDetail& t) override
    {
        // The id of the template being changed travels in achReserved0, so the log shows both id
        // and new name, as in "modify p-1 Weekly".
        calls.push_back(std::string("modify ") + t.achReserved0 + " " + t.achName);
    }
    void DeletePerTemplate(const char* id) override { calls.push_back(std::string("delete ") + id); }
    void CreateConf(TCreateConfParam& t, bool bAudio) override
    {
        // Copied, because the parameter belongs to the caller and the tests read it after
        // CreateConf has returned and the dialog has closed.
        created.reset(new TCreateConfParam(t));
        bCreatedAudio = bAudio;
    }
    TAccountInfo GetSelfInfo() override
    {
        TAccountInfo t;
        memset(&t, 0, sizeof(t));
        strcpy(t.achKaid, "kaid-demo1");
        strcpy(t.achName, "Demo one");
        strcpy(t.achE164, "8001");
        t.bEnableDCS = 1;
        return t;
    }
    int GetPlatformType() override { return 2; }
    bool HasRightA() override { return true; }
    bool HasRightB() override { return true; }
    // Knows one contact, the account's own number 8001, and answers 2 for it and 1 for any other
    // key.
    int FindContact(const char* key) override { return strcmp(key, "8001") == 0 ? 2 : 1; }
    HWND GetMainWnd() override { return hMain; }
    void ShowTip(const std::wstring& s, HWND) override { tips.push_back(s); }
    UINT AskOkCancel(const std::wstring& s, HWND, bool) override
    {
        asked.push_back(s);
        return answer;
    }
    CConfAddMember* OpenAddMember(HWND) override
    {
        calls.push_back("add members");
        // No picker is opened; the log entry is the sole trace of the request.
        return nullptr;
    }
    std::vector<TTemplateSummary> per, pub;
    std::vector<std::string> calls;
    std::vector<std::wstring> tips, asked;
    std::unique_ptr<TCreateConfParam> created;
    bool bCreatedAudio = false;
    UINT answer = 1;
    HWND hMain = nullptr;
};

// Opens the dialog over a real owner window, with CDlgHost in place of the application. The handle
// in m_hWnd is that of the latest dialog opened, so a test that opens a second one destroys the
// first itself.
class CallMeetingDlgTest : public ::testing::Test, public CallMeetingFixture
{
protected:
    void SetUp() override
    {
        // The texts are switched first, since the tests compare what the controls show with
        // cgkit::English.
        cgkit::UseEnglishTexts();
        ASSERT_NE(nullptr, m_main.Create(300, 300));
        m_dlg.hMain = m_main.m_hWnd;
        CCallMeetingDlg::SetHost(&m_dlg);
    }
    void TearDown() override
    {
        // Some tests have closed the dialog already, and googletest runs TearDown after a failed
        // SetUp as well, so the handle is checked first.
        if (m_hWnd && IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        // Messages still queued are handled while the host is set; after that the host is cleared,
        // because m_dlg dies with the fixture.
        cgkit::Pump(20);
        CCallMeetingDlg::SetHost(nullptr);
        m_main.Destroy();
    }
    CCallMeetingDlg* Open()
    {
        // The handle is checked with EXPECT, not ASSERT, because googletest's fatal assertions
        // need a function that returns void.
        auto* p = new CCallMeetingDlg();
        m_hWnd = p->Create(m_main.m_hWnd, L"CCallMeetingDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
        EXPECT_NE(nullptr, m_hWnd);
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        cgkit::Pump(50);
        return p;
    }
    static CControlUI* C(CCallMeetingDlg* p, const wchar_t* n) { return p->GetPaintManagerPtr()->FindControl(n); }
    static CComboUI* Box(CCallMeetingDlg* p, const wchar_t* n) { return static_cast<CComboUI*>(C(p, n)); }
    // The name must be that of a control in the dialog's layout, since its text is read straight
    // through the found pointer.
    static std::wstring Text(CCallMeetingDlg* p, const wchar_t* n) { return C(p, n)->GetText().GetData(); }
    static void Select(CCallMeetingDlg* p, int i)
    {
        Box(p, L"CombConfTemplate")->SelectItem(i);
    }
    // Changes the count alone; the entries of atMember stay as they were. Tests read the controls
    // right after it without pumping, so the dialog has to follow the record at once.
    void SetMembers(int n)
    {
        std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
        CCallMeetingLogic::Instance().GetCurTemplate(*t);
        t->nMemberCount = n;
        CCallMeetingLogic::Instance().SetCurTemplate(*t, emTemplateMembers);
    }
    cgkit::CHostWindow m_main;
    CDlgHost m_dlg;
    HWND m_hWnd = nullptr;
};
}  // namespace

// With both template lists empty the box holds just the default item, and the record is built from
// the account: its name starts the conference name and its number 8001 becomes the single member.
// The 240 minutes appear as item 3 of the time box.
TEST_F(CallMeetingDlgTest, WithoutTemplatesTheDefaultItemGivesTheDefaultRecord)
{
    CCallMeetingDlg* p = Open();
    ASSERT_EQ(1, Box(p, L"CombConfTemplate")->GetCount());
    EXPECT_EQ(0, Box(p, L"CombConfTemplate")->GetCurSel());
    EXPECT_TRUE(C(p, L"BtnVideoCall")->IsEnabled());
    EXPECT_TRUE(C(p, L"BtnAudioCall")->IsEnabled());
    EXPECT_EQ(L"Demo one" + cgkit::English(L"STRING_CT_MEETING"), Text(p, L"EditConfName"));
    const TConfTemplateInfo& t = CCallMeetingLogic::Instance().CurTemplate();
    EXPECT_EQ(240, t.nDuration);
    EXPECT_EQ(8, t.nScale);
    EXPECT_EQ(1, t.nMemberCount);
    EXPECT_EQ(2048, t.nBitRate) << "platform type 2";
    EXPECT_EQ(1, t.bPortConf);
    EXPECT_STREQ("8001", t.atMember[0].achNumber);
    EXPECT_EQ(3, Box(p, L"CombConfTime")->GetCurSel()) << "four hours";
    EXPECT_EQ(L"1", Text(p, L"TxtConfMemeberNo"));
    EXPECT_FALSE(IsWindowEnabled(m_main.m_hWnd));
    cgkit::SaveShot(m_hWnd, L"callmeeting");
}

// The box lists the default item first, then personal templates, then public ones, so "Weekly" is
// item 1 and "Board", with its public prefix, item 2.
TEST_F(CallMeetingDlgTest, APublicTemplateKeepsTheNameAndAPersonalOneReplacesIt)
{
    m_dlg.per = {Summary("p-1", "Weekly")};
    m_dlg.pub = {Summary("u-7", "Board")};
    CCallMeetingDlg* p = Open();
    ASSERT_EQ(3, Box(p, L"CombConfTemplate")->GetCount());
    EXPECT_EQ(cgkit::English(L"STRING_PUBLIC") + L"Board", std::wstring(p->GetTemplates()[2].achName));
    EXPECT_EQ(1u, p->GetPerTemplateCount());
    const std::wstring strDefault = Text(p, L"EditConfName");
    Select(p, 2);
    EXPECT_EQ(strDefault, Text(p, L"EditConfName"));
    EXPECT_FALSE(C(p, L"BtnVideoCall")->IsEnabled()) << "until the detail arrives";
    // The host answers nothing by itself, so this message plays the arrival of the public
    // template's detail and releases the call buttons.
    SendMessageW(m_hWnd, WM_CALLMEETING_RECORD_CHANGED, 30, 0);
    EXPECT_TRUE(C(p, L"BtnVideoCall")->IsEnabled());
    // The personal template's name is expected at once, before any detail arrives, so it can come
    // from the summary alone.
    Select(p, 1);
    EXPECT_EQ(L"Weekly", Text(p, L"EditConfName"));
    // The exact list also shows that opening on the default item requested nothing and that each
    // selection made one request.
    EXPECT_EQ((std::vector<std::string>{"pub u-7", "per p-1"}), m_dlg.calls);
}

// Covers a blank name, a forbidden first character, a forbidden last one, and the same kind of
// characters accepted inside the name.
TEST_F(CallMeetingDlgTest, TheNameRuleStopsTheCreation)
{
    CCallMeetingDlg* p = Open();
    struct
    {
        const wchar_t* name;
        const wchar_t* error;
    } cases[] = {{L"   ", L"STRING_ENTER_CONF_NAME"}, {L"_team", L"STRING_CONFNAME_HEAD_TAIL_FILTER"},
                 {L"team@", L"STRING_CONFNAME_HEAD_TAIL_FILTER"}, {L"a_b.c", nullptr}};
    for (const auto& c : cases)
    {
        C(p, L"EditConfName")->SetText(c.name);
        CUIString s;
        EXPECT_EQ(c.error == nullptr, p->ApplyNameRule(s)) << c.name;
        if (c.error)
        {
            EXPECT_TRUE(C(p, L"LabErrorTip")->IsVisible());
            EXPECT_EQ(cgkit::English(c.error), Text(p, L"LabErrorTip"));
        }
    }
    // CreateConf must apply the rule itself: "-x" starts with a forbidden character, so no request
    // may reach the host.
    C(p, L"EditConfName")->SetText(L"-x");
    p->CreateConf(false);
    EXPECT_EQ(nullptr, m_dlg.created) << "nothing sent";
}

// Nine members move the scale box to item 1 by themselves. Going back to item 0 with nine gives
// the first tip, 191 members on item 1 add none, and 192 give the second, so the limit of the
// large scale lies between 191 and 192.
TEST_F(CallMeetingDlgTest, NineMembersGoLargeAndTooManyWarn)
{
    CCallMeetingDlg* p = Open();
    SetMembers(9);
    EXPECT_EQ(1, Box(p, L"CombConfScale")->GetCurSel());
    EXPECT_EQ(L"9", Text(p, L"TxtConfMemeberNo"));
    Box(p, L"CombConfScale")->SelectItem(0);
    ASSERT_EQ(1u, m_dlg.tips.size());
    EXPECT_EQ(cgkit::English(L"STRING_INVITE_EXCEED_CONF_MAX_MT"), m_dlg.tips[0]);
    SetMembers(191);
    Box(p, L"CombConfScale")->SelectItem(1);
    EXPECT_EQ(1u, m_dlg.tips.size()) << "191 fit the large scale";
    SetMembers(192);
    // Item 1 is already selected, so the handler is called directly to have the new count checked.
    p->OnScaleSelect();
    EXPECT_EQ(2u, m_dlg.tips.size());
}

// One delete may be outstanding at a time. While it is, a second one ends in a tip and sends
// nothing, even though the host would still answer OK.
TEST_F(CallMeetingDlgTest, ADeleteWaitsForItsResultOrTheTimer)
{
    m_dlg.per = {Summary("p-1", "Weekly")};
    CCallMeetingDlg* p = Open();
    p->DeleteTemplate(L"Weekly");
    EXPECT_TRUE(p->IsDeletePending());
    EXPECT_EQ(std::vector<std::string>{"delete p-1"}, m_dlg.calls);
    // The box falls back to the default item as soon as the request is sent, without waiting for
    // its result.
    EXPECT_EQ(0, Box(p, L"CombConfTemplate")->GetCurSel());
    p->DeleteTemplate(L"Weekly");
    ASSERT_EQ(1u, m_dlg.tips.size());
    EXPECT_EQ(cgkit::English(L"STRING_DELET_TEMPLATE_TIP"), m_dlg.tips[0]);
    EXPECT_EQ(1u, m_dlg.calls.size());
    // Called directly so that the test need not wait for the real timer. No result has arrived,
    // and the timer alone must end the pending state.
    p->OnDeleteTimer();
    EXPECT_FALSE(p->IsDeletePending());
    // With Cancel as the answer the earlier request stays the only one, and no new wait begins.
    m_dlg.answer = 2;
    p->DeleteTemplate(L"Weekly");
    EXPECT_EQ(1u, m_dlg.calls.size()) << "the user said Cancel";
    EXPECT_FALSE(p->IsDeletePending());
}

// The save is started by the window message and uses the name in the current record. A name that
// matches a personal template asks first and then modifies that template under its id; a new name
// is refused once sixteen exist.
TEST_F(CallMeetingDlgTest, SavingAsksBeforeOverwritingAndStopsAtSixteen)
{
    m_dlg.per = {Summary("p-1", "Weekly")};
    CCallMeetingDlg* p = Open();
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    CCallMeetingLogic::Instance().GetCurTemplate(*t);
    strcpy(t->achName, "Weekly");
    CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
    m_dlg.answer = 2;
    SendMessageW(m_hWnd, WM_CALLMEETING_SAVE_TEMPLATE, 0, 0);
    // The question was put, yet Cancel left the request log empty.
    EXPECT_EQ(1u, m_dlg.asked.size());
    EXPECT_TRUE(m_dlg.calls.empty());
    m_dlg.answer = 1;
    SendMessageW(m_hWnd, WM_CALLMEETING_SAVE_TEMPLATE, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"modify p-1 Weekly"}, m_dlg.calls);
    // The first dialog goes before the list is refilled, so the next one opens on sixteen
    // templates named T0 to T15.
    DestroyWindow(m_hWnd);
    m_dlg.per.clear();
    for (int i = 0; i < 16; ++i)
        m_dlg.per.push_back(Summary(("p-" + std::to_string(i)).c_str(), ("T" + std::to_string(i)).c_str()));
    m_dlg.calls.clear();
    p = Open();
    CCallMeetingLogic::Instance().GetCurTemplate(*t);
    // Matches none of the sixteen names, so this is a new template and not an overwrite, and the
    // limit applies.
    strcpy(t->achName, "Brand new");
    CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
    SendMessageW(m_hWnd, WM_CALLMEETING_SAVE_TEMPLATE, 0, 0);
    EXPECT_TRUE(m_dlg.calls.empty());
    ASSERT_FALSE(m_dlg.tips.empty());
    EXPECT_EQ(cgkit::English(L"STRING_MAXNUM_PERTEMP"), m_dlg.tips.back());
}

// Encryption values 3 and 4 each end in a question and no request, and the dialog stays open. With
// 2 the same dialog sends its request and closes.
TEST_F(CallMeetingDlgTest, SM1AndSM4AreRefusedAndAVideoCallSendsTheLayers)
{
    CCallMeetingDlg* p = Open();
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    for (int nEncryption : {3, 4})
    {
        CCallMeetingLogic::Instance().GetCurTemplate(*t);
        t->nEncryption = nEncryption;
        CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
        p->CreateConf(false);
        EXPECT_EQ(nullptr, m_dlg.created);
    }
    EXPECT_EQ(2u, m_dlg.asked.size());
    CCallMeetingLogic::Instance().GetCurTemplate(*t);
    t->nEncryption = 2;
    CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
    // The request must carry what the controls hold: the name without its outer blanks, and item 1
    // of the time box as 120 minutes.
    C(p, L"EditConfName")->SetText(L"  Plan  ");
    Box(p, L"CombConfTime")->SelectItem(1);
    p->ToggleDataConf();
    p->CreateConf(false);
    ASSERT_NE(nullptr, m_dlg.created);
    const TCreateConfParam& r = *m_dlg.created;
    EXPECT_FALSE(m_dlg.bCreatedAudio);
    EXPECT_STREQ("Plan", r.achConfName);
    EXPECT_EQ(120, r.nDuration);
    EXPECT_EQ(8, r.nScale);
    EXPECT_EQ(2, r.nDataConf);
    EXPECT_EQ(2, r.nEncryption);
    EXPECT_EQ(1, r.nMemberCount);
    EXPECT_STREQ("8001", r.atMember[0].tMember.achNumber);
    EXPECT_EQ(1, r.nLastWord);
    // The window is checked only after pumping, which gives a close still under way the chance to
    // finish.
    cgkit::Pump(30);
    EXPECT_FALSE(IsWindow(m_hWnd)) << "closed after the request";
    EXPECT_TRUE(IsWindowEnabled(m_main.m_hWnd));
}

// The typed name has to reach the record before the parameters dialog loads from it, and the name
// stored there has to come back to the create dialog's edit box.
TEST_F(CallMeetingDlgTest, TheParametersLinkOpensOneParametersDialogOnTheRecord)
{
    CCallMeetingDlg* p = Open();
    C(p, L"EditConfName")->SetText(L"Board");
    p->OpenParameters();
    CCallMeetingParametersDlg* pParams = p->GetParametersDlg();
    ASSERT_NE(nullptr, pParams);
    // Kept across the closing, because OK only hides this window; the second opening must show the
    // same object and handle again.
    const HWND hParams = pParams->GetHWND();
    EXPECT_TRUE(IsWindowVisible(hParams));
    EXPECT_FALSE(IsWindowEnabled(m_hWnd)) << "the create dialog waits";
    CControlUI* pName = pParams->GetPaintManagerPtr()->FindControl(L"EditConfTemplate");
    ASSERT_NE(nullptr, pName);
    EXPECT_EQ(L"Board", std::wstring(pName->GetText().GetData())) << "loaded from the record";
    pName->SetText(L"Quarterly");
    ASSERT_TRUE(pParams->OnOk());
    cgkit::Pump(30);
    EXPECT_FALSE(IsWindowVisible(hParams));
    EXPECT_TRUE(IsWindowEnabled(m_hWnd));
    EXPECT_EQ(L"Quarterly", Text(p, L"EditConfName")) << "the create dialog shows the stored name";
    p->OpenParameters();
    EXPECT_EQ(pParams, p->GetParametersDlg()) << "made once, shown again";
    EXPECT_TRUE(IsWindowVisible(hParams));
}

// The media capacity of a template: a preset's name for the rate and resolution of its format, else the rate.
TEST(TemplateDetails, CapacityAndPasswordTexts)
{
    // The table shows that all three values count: 1024 at resolution 21 has a preset name in
    // format 6, while 512 at resolution 17 has one in format 6 but falls back to "512Kbps" in
    // format 1.
    cgkit::UseEnglishTexts();
    const struct
    {
        int nFormat, nRate, nResolution;
        const wchar_t* pszKey;  // null: the rate
    } cases[] = {
        {6, 2048, 21, L"STRING_VIDEO_FHD"}, {6, 1024, 21, L"STRING_VIDEO_FHD"}, {6, 4096, 51, L"STRING_VIDEO_UHD"},
        {6, 512, 17, L"STRING_VIDEO_HD"},   {6, 256, 16, L"STRING_VIDEO_SD"},   {6, 192, 13, nullptr},
        {1, 192, 13, L"STRING_VIDEO_FLUENCY"}, {1, 1024, 17, L"STRING_VIDEO_HD"}, {1, 512, 17, nullptr},
        {1, 1536, 21, nullptr},             {0, 2048, 21, L"STRING_VIDEO_FHD"},  {1, 4096, 51, nullptr},
    };
    for (const auto& c : cases)
    {
        const std::wstring strRate = std::to_wstring(c.nRate) + L"Kbps";
        EXPECT_EQ(c.pszKey ? cgkit::English(c.pszKey) : strRate,
                  TemplateCapacityText(c.nFormat, c.nRate, c.nResolution))
            << c.nFormat << " " << c.nRate << " " << c.nResolution;
    }
    EXPECT_EQ(cgkit::English(L"STRING_NONE"), TemplatePasswordText(L""));
    EXPECT_EQ(L"****", TemplatePasswordText(L"Ab1!"));
    // The text is four UTF-16 units long, but two of them form a surrogate pair, so it counts as
    // three characters and gives three masks.
    EXPECT_EQ(L"***", TemplatePasswordText(L"\x5BC6\xD83D\xDE00x")) << "one mask a character";
}

// Hovering the parameters link shows the current record beside it; leaving hides it; it is made once.
TEST_F(CallMeetingDlgTest, HoveringTheParametersLinkShowsTheRecordsDetails)
{
    CCallMeetingDlg* p = Open();
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    CCallMeetingLogic::Instance().GetCurTemplate(*t);
    strcpy(t->achPassword, "Tpl-5517");
    // Each value set here is checked through a label below: 6, 2048 and 21 together give the full
    // HD name, encryption 4 the SM4 text, and the eight-character password eight masks.
    t->nVideoFormat = 6, t->nBitRate = 2048, t->nResolution = 21;
    t->nEncryption = 4, t->nShareMode = 1, t->bVmp = 1, t->bDiscuss = 0, t->nVisibility = 2, t->bNoDisturb = 0;
    t->bPortConf = 1;
    CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
    CControlUI* pLink = C(p, L"ParametersUrl");
    ASSERT_TRUE(pLink->IsEnabled());
    p->GetPaintManagerPtr()->SendNotify(pLink, L"mouseenter");
    // Whether the show activated it, read before this thread handles another
    // message: the desktop is shared with the lane's other programs, and one of
    // their windows closing may hand the activation to the topmost window left,
    // which is this one, however it was shown.
    const HWND hActiveAfterShow = GetActiveWindow();
    cgkit::Pump(30);
    CTemplateInfoDlg* pDetails = p->GetTemplateDetails();
    ASSERT_NE(nullptr, pDetails);
    const HWND hDetails = pDetails->GetHWND();
    EXPECT_TRUE(IsWindowVisible(hDetails));
    EXPECT_NE(hDetails, hActiveAfterShow) << "never activated";
    EXPECT_EQ(m_hWnd, GetWindow(hDetails, GW_OWNER));
    EXPECT_TRUE(GetWindowLongW(hDetails, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    RECT rcDetails;
    GetWindowRect(hDetails, &rcDetails);
    // The link's position is relative to the dialog's client area, so its lower right corner is
    // converted to screen coordinates before it is compared with the window rectangle.
    POINT ptLink = {pLink->GetPos().right, pLink->GetPos().bottom};
    ClientToScreen(m_hWnd, &ptLink);
    EXPECT_EQ(ptLink.y, rcDetails.top);
    // The window touches the link's right edge with its left side, or with its right side when it
    // opens the other way.
    EXPECT_TRUE(rcDetails.left == ptLink.x || rcDetails.right == ptLink.x) << "beside the link, within the screen";
    const struct
    {
        const wchar_t* pszLabel;
        std::wstring strText;
    } shown[] = {
        {L"LabVMP", cgkit::English(L"STRING_OPEN_START")},       {L"LabDiscuss", cgkit::English(L"STRING_OFF")},
        {L"LabShare", cgkit::English(L"STRING_ANYONE_SHARE")},   {L"LabPwd", L"********"},
        {L"LabPort", cgkit::English(L"STRING_OPEN_START")},      {L"LabAES", cgkit::English(L"STRING_DATA_ENCRYPT_SM4")},
        {L"LabDisibled", cgkit::English(L"STRING_OPEN_START")},  {L"LabNodisturb", cgkit::English(L"STRING_OFF")},
        {L"LabMediaCapacity", cgkit::English(L"STRING_VIDEO_FHD")},
    };
    // The label's name is narrowed to plain characters so that a failure message can show which
    // row was wrong.
    for (const auto& c : shown)
        EXPECT_EQ(c.strText, pDetails->LabelText(c.pszLabel)) << std::string(c.pszLabel, c.pszLabel + wcslen(c.pszLabel));
    CPaintManagerUI* pm = pDetails->GetPaintManagerPtr();
    EXPECT_TRUE(pm->FindControl(L"LayPort")->IsVisible()) << "the account has the port-conference right";
    EXPECT_FALSE(pm->FindControl(L"LaySatellite")->IsVisible()) << "not a satellite account";
    EXPECT_FALSE(pm->FindControl(L"V4Layout")->IsVisible());
    cgkit::SaveShot(hDetails, L"templateinfo");

    p->GetPaintManagerPtr()->SendNotify(pLink, L"mouseleave");
    // Checked without pumping, so leaving the link must hide the window within the notification
    // itself.
    EXPECT_FALSE(IsWindowVisible(hDetails));
    // A later hover shows the record as it is then, in the same window.
    t->nEncryption = 0, t->achPassword[0] = 0, t->nVideoFormat = 1, t->nBitRate = 1536;
    // Changed while the details are hidden. The resolution is still 21, and format 1 has no preset
    // for 1536 at that resolution, so the label must show the plain rate.
    CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
    p->GetPaintManagerPtr()->SendNotify(pLink, L"mouseenter");
    EXPECT_EQ(pDetails, p->GetTemplateDetails());
    EXPECT_TRUE(IsWindowVisible(hDetails));
    EXPECT_EQ(cgkit::English(L"STRING_NONE"), pDetails->LabelText(L"LabPwd"));
    EXPECT_EQ(cgkit::English(L"STRING_DATA_ENCRYPT_NOT"), pDetails->LabelText(L"LabAES"));
    EXPECT_EQ(L"1536Kbps", pDetails->LabelText(L"LabMediaCapacity"));
    // Disabled while a template search runs: no details.
    p->GetPaintManagerPtr()->SendNotify(pLink, L"mouseleave");
    pLink->SetEnabled(false);
    p->GetPaintManagerPtr()->SendNotify(pLink, L"mouseenter");
    EXPECT_FALSE(IsWindowVisible(hDetails));
    // The details window is owned by the dialog, and Windows destroys owned windows together with
    // their owner, so no pumping is needed before the check.
    DestroyWindow(m_hWnd);
    EXPECT_FALSE(IsWindow(hDetails)) << "it goes with the dialog";
}

// A saved template keeps what the user chose: the refreshed list stands on the saved row and the record stays;
// any other refresh starts from the default item again.
TEST_F(CallMeetingDlgTest, ASavedTemplateKeepsTheRecordItWasSavedFrom)
{
    // Follows one save through two refreshes. The first one after the save keeps the record and
    // selects the saved row; the second finds no save to honour and resets both.
    CCallMeetingDlg* p = Open();
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    CCallMeetingLogic::Instance().GetCurTemplate(*t);
    strcpy(t->achName, "Weekly");
    strcpy(t->achPassword, "5517");
    t->nBitRate = 1024;
    CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
    // Plays the server's answer to a successful save; the dialog reports it with a tip and must
    // remember it for the refresh that follows.
    SendMessageW(m_hWnd, WM_CALLMEETING_TEMPLATE_SAVED, 1, 0);
    ASSERT_FALSE(m_dlg.tips.empty());
    // "Weekly" is deliberately the second personal template. Behind the default item it is row 2,
    // so the row must be found by its name and not by a fixed position.
    m_dlg.per = {Summary("p-1", "Daily"), Summary("p-2", "Weekly")};
    SendMessageW(m_hWnd, WM_CALLMEETING_TEMPLATES_CHANGED, 0, 0);
    EXPECT_EQ(2, Box(p, L"CombConfTemplate")->GetCurSel());
    EXPECT_TRUE(m_dlg.calls.empty()) << "the saved template is not fetched back over the record";
    EXPECT_STREQ("5517", CCallMeetingLogic::Instance().CurTemplate().achPassword);
    EXPECT_STREQ("Weekly", CCallMeetingLogic::Instance().CurTemplate().achName);
    // The same message and the same list again, but with no save before it: the box returns to the
    // default item and the password is gone from the record.
    SendMessageW(m_hWnd, WM_CALLMEETING_TEMPLATES_CHANGED, 0, 0);
    EXPECT_EQ(0, Box(p, L"CombConfTemplate")->GetCurSel());
    EXPECT_STREQ("", CCallMeetingLogic::Instance().CurTemplate().achPassword);
}
