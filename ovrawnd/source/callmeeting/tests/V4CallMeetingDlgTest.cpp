// The older platform's create dialog as a real window: its modes, the rate
// choice in config.ini, templates applied, the creation record, invitations,
// the two member lists with typing, search and drops, and template saving
// into the real template file of a temporary user folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsock2.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ComboUI.h"
#include "EditUI.h"
#include "callmeeting/ConfAddMember.h"
#include "callmeeting/ConfRecordInit.h"
#include "callmeeting/V4CallMeetingDlg.h"
#include "meeting/TemplateInfoDlg.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "v4/V4ContactList.h"

using namespace LumoraCore;
using namespace CallMeetingTest;

namespace
{
// Stands in for the application around the dialog. It records what the dialog asks for and answers
// with values the tests set beforehand, so nothing is really called or shown. The fixture installs
// it with SetHost before a dialog opens.
class CV4Host : public IV4CallMeetingHost
{
public:
    HWND GetMainWnd() override { return hMain; }
    int GetConfEncryptType() override { return encrypt; }
    void CreateConfV4(TV4ConfInfo& t, bool bAudio, uint32_t dwRate) override
    {
        // A copy on the heap, because the tests read the record after the click that made it has
        // returned and the dialog has closed.
        created.reset(new TV4ConfInfo(t));
        bCreatedAudio = bAudio;
        createdRate = dwRate;
        ++creates;
    }
    void Invite(const TMtCallAddr& t) override
    {
        invites.push_back(std::to_string(t.dwType) + " " +
                          (t.dwType == 0 ? std::string(inet_ntoa(*reinterpret_cast<const in_addr*>(&t.dwIp)))
                                         : std::string(t.achAlias)));
    }
    void AddConfNotice(const std::wstring& s) override { notices.push_back(s); }
    CUIString GetConfigIniPath() override { return ini.c_str(); }
    UINT AskOkCancel(const std::wstring& s, HWND) override
    {
        asked.push_back(s);
        return answer;
    }
    void ShowTip(const std::wstring& s, HWND) override { tips.push_back(s); }

    // The window the dialog takes as the main one. It is the fixture's own window unless a test
    // puts a message collector in its place.
    HWND hMain = nullptr;
    int encrypt = 2;
    std::unique_ptr<TV4ConfInfo> created;
    bool bCreatedAudio = false;
    uint32_t createdRate = 0;
    int creates = 0;
    std::vector<std::string> invites;
    std::vector<std::wstring> notices, asked, tips;
    std::wstring ini;
    // The reply to each question, in Windows button ids: 1 is OK and 2 is Cancel.
    UINT answer = 1;
};

// Adds the row to the list's selection, as a click with Ctrl held does.
void CtrlSelect(CV4ContactList* pList, int i)
{
    // Works on the calling thread's own key table, so no real key press is needed. The high bit,
    // 0x80, means "down".
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE old = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    pList->SelectItem(i);
    // Puts the old state back at once; otherwise later plain SelectItem calls would run with Ctrl
    // still marked as held.
    keys[VK_CONTROL] = old;
    SetKeyboardState(keys);
}

TV4ContactInfo V4Entry(const char* alias, const char* number = "", const char* ip = "")
{
    // Zeroing first leaves the fields that are not given as empty texts, so an entry such as
    // "hall" has an alias and nothing else to be called at.
    TV4ContactInfo t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achAlias, alias);
    strcpy(t.achNumber, number);
    strcpy(t.achIp, ip);
    return t;
}

TV4ConfInfo Template(const char* name, int nRate, int nMinutes)
{
    // Starts from the record's normal initial state and then sets distinct values, so that a field
    // the dialog ignores shows up as a wrong text. The address is stored as inet_addr returns it,
    // in network byte order.
    TV4ConfInfo t;
    InitConfRecord(t);
    strcpy(t.achConfName, name);
    strcpy(t.achConfNumber, "77#1");
    t.wCallRate = static_cast<u16>(nRate);
    t.nDuration = nMinutes;
    t.tMcuAddr.dwIp = inet_addr("10.2.3.4");
    t.nVideoFormat = 4;
    t.nResolution = 17;
    t.nAudioFormat = 8;
    t.bDiscuss = 1;
    return t;
}

std::wstring E(const wchar_t* key) { return cgkit::English(key); }

// Runs each test against a real main window, a recording host and a private user folder. The logic
// object is a singleton that outlives the tests, so templates are cleared in SetUp. A test
// normally prepares the config file, address book or settings first, then calls Open, because the
// dialog reads them while it opens.
class V4CallMeetingDlgTest : public ::testing::Test, public CallMeetingFixture
{
protected:
    void SetUp() override
    {
        cgkit::UseEnglishTexts();
        ASSERT_NE(nullptr, m_main.Create(300, 300));
        m_v4.hMain = m_main.m_hWnd;
        CV4CallMeetingDlg::SetHost(&m_v4);
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps test runs that go on at the same time out of each other's folder.
        m_dir = std::wstring(szTemp) + L"v4callmeeting-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_dir.c_str(), nullptr);
        m_v4.ini = m_dir + L"config.ini";
        // A file left by an aborted run would otherwise supply a stored rate.
        DeleteFileW(m_v4.ini.c_str());
        host.bV4 = true;
        host.userDir = m_dir;
        host.account = "demo1";
        // Tests pick these entries by row: 0 is the own account, 1 has a number and an address, 2
        // only an address, 3 only an alias. Changing the order breaks the row numbers used below.
        host.v4 = {V4Entry("demo1", "8001"), V4Entry("room-a", "8101", "10.0.0.5"), V4Entry("room-b", "", "10.0.0.6"),
                   V4Entry("hall")};
        // Templates from an earlier test would still be in the singleton and would shift the
        // template box's rows.
        ForgetTemplates();
    }
    void TearDown() override
    {
        // Several tests end with the dialog already closed, and m_hWnd keeps its old value, so the
        // handle is tested before use.
        if (m_hWnd && IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        // Lets the closing dialog finish its messages while the host is still installed.
        cgkit::Pump(20);
        // The host is a member of this fixture and dies with it, so the static pointer must not
        // keep it.
        CV4CallMeetingDlg::SetHost(nullptr);
        m_main.Destroy();
        // The known files go first because RemoveDirectoryW only removes an empty folder.
        for (const wchar_t* f : {L"config.ini", L"V4ConfTemplateList.htr", L"V4ConfTemplateList.pwd"})
            DeleteFileW((m_dir + f).c_str());
        RemoveDirectoryW(m_dir.c_str());
    }
    // The logic prepared as the main window's command does, then the window.
    CV4CallMeetingDlg* Open(int nMode, bool bCreate = true, const wchar_t* pszPreset = L"")
    {
        // Mode, create flag and preset name reach the dialog through the logic object, so this
        // call has to come before the window is created.
        CCallMeetingLogic::Instance().SetupCallMeeting(bCreate, false, nMode, pszPreset);
        // Nothing in the fixture deletes the dialog. The tests stop using the returned pointer
        // once its window is closed.
        auto* p = new CV4CallMeetingDlg();
        m_hWnd = p->Create(m_main.m_hWnd, L"Create conference", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_WINDOWEDGE);
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns the dialog.
        EXPECT_NE(nullptr, m_hWnd);
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        cgkit::Pump(50);
        return p;
    }
    static CControlUI* C(CV4CallMeetingDlg* p, const wchar_t* n) { return p->GetPaintManagerPtr()->FindControl(n); }
    static CComboUI* Box(CV4CallMeetingDlg* p, const wchar_t* n) { return static_cast<CComboUI*>(C(p, n)); }
    static std::wstring Text(CV4CallMeetingDlg* p, const wchar_t* n) { return C(p, n)->GetText().GetData(); }
    static void SetText(CV4CallMeetingDlg* p, const wchar_t* n, const wchar_t* s) { C(p, n)->SetText(s); }
    static void Click(CV4CallMeetingDlg* p, const wchar_t* n)
    {
        // Sends the click notice straight to the dialog, without mouse input, so it also works
        // when the window is covered. The pump then handles whatever the click posted.
        p->GetPaintManagerPtr()->SendNotify(C(p, n), L"click");
        cgkit::Pump(10);
    }
    // The members or book entries in row order. A book entry's key is its alias, a typed member's
    // key is the text as typed.
    static std::vector<std::wstring> Keys(CV4ContactList* pList)
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < pList->GetCount(); ++i)
            v.push_back(static_cast<const wchar_t*>(pList->KeyAt(i)));
        return v;
    }
    std::wstring StoredRate() const
    {
        wchar_t sz[32] = {};
        // The fallback text tells a missing key apart from a stored "0".
        GetPrivateProfileStringW(L"Net", L"ConfCallRate", L"(none)", sz, 32, m_v4.ini.c_str());
        return sz;
    }
    // The smallest set of entries that gets past the checks: a name, a number and a complete
    // address.
    void FillEntries(CV4CallMeetingDlg* p, const wchar_t* name = L"Weekly")
    {
        SetText(p, L"EditConfName", name);
        SetText(p, L"V4EditConfID", L"6001");
        SetText(p, L"V4EditConfMCUAddr", L"10.9.8.7");
    }
    static void ForgetTemplates()
    {
        CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
        // Deletes the first template by its name until none is left. The loop ends only because
        // each call removes that entry.
        while (!logic.GetV4TemplateList().empty())
            logic.DeleteV4Template(FieldText(logic.GetV4TemplateList().front().achConfName).c_str());
    }
    // The file read back as the next login reads it.
    bool ReadBack()
    {
        // Another account without a folder first, so that the file is not set aside.
        host.account = "<none>";
        host.userDir.clear();
        // The result of this first read does not matter; only the second read, with the real
        // account and folder, is reported.
        CCallMeetingLogic::Instance().ReadTemplateListFile();
        host.account = "demo1";
        host.userDir = m_dir;
        return CCallMeetingLogic::Instance().ReadTemplateListFile();
    }
    // Reads the logic's list, not the template box, so it shows the stored order and leaves out
    // the box's default entry.
    std::vector<std::string> TemplateNames() const
    {
        std::vector<std::string> v;
        for (const TV4ConfInfo& t : CCallMeetingLogic::Instance().GetV4TemplateList())
            v.push_back(t.achConfName);
        return v;
    }

    cgkit::CHostWindow m_main;
    CV4Host m_v4;
    // The window opened last. It is not reset when that window closes, so IsWindow decides whether
    // it is still there.
    HWND m_hWnd = nullptr;
    std::wstring m_dir;
};
}  // namespace

// ---- modes, the rate choice and templates applied -----------------------------------------------

TEST_F(V4CallMeetingDlgTest, StoredRateIndexIsShownAndWrittenBack)
{
    // A missing key and a bad value end differently: no key gives row 0, while 7 and -1, both
    // outside the list, give row 1. In each case the row in use is written back, so "7" in the
    // file becomes "1".
    struct
    {
        const wchar_t* stored;  // null: no key
        const wchar_t* shownKey;
        const wchar_t* written;
    } cases[] = {
        {nullptr, L"STRING_SMOOTH_192K", L"0"},
        {L"3", L"STRING_HHD_2M", L"3"},
        {L"7", L"STRING_SD_256K", L"1"},
        {L"-1", L"STRING_SD_256K", L"1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored ? c.stored : L"none");
        DeleteFileW(m_v4.ini.c_str());
        // Has to be written before Open, which reads the index while the dialog is built.
        if (c.stored)
            WritePrivateProfileStringW(L"Net", L"ConfCallRate", c.stored, m_v4.ini.c_str());
        // Without the create flag the template box stays empty and nothing overrides the rate.
        CV4CallMeetingDlg* p = Open(0, false);
        EXPECT_EQ(E(c.shownKey), Text(p, L"CombVideoResolution"));
        EXPECT_EQ(c.written, StoredRate());
        EXPECT_EQ(E(c.shownKey), std::wstring(CCallMeetingLogic::Instance().GetV4Settings().strRate));
        EXPECT_EQ(0, Box(p, L"CombConfTemplate")->GetCount());
        // Each case needs a new dialog, since the stored rate is read only on opening.
        DestroyWindow(m_hWnd);
        cgkit::Pump(20);
    }
}

TEST_F(V4CallMeetingDlgTest, ModesSetTitleAndButtonsAndTheDefaultEntryIsApplied)
{
    // Mode 0 makes calls and has no Cancel button; mode 3 edits a template and swaps the two call
    // buttons for Cancel.
    struct
    {
        int mode;
        const wchar_t* titleKey;
        bool calls;
        bool cancel;
    } cases[] = {
        {0, L"STRING_CREATE_CONF", true, false},
        {3, L"STRING_V4_ADD_CONF_TEMPLATE", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Row 0 is stored so that the override is visible: the default entry brings its own 1M
        // rate, and the file must then hold "2".
        WritePrivateProfileStringW(L"Net", L"ConfCallRate", L"0", m_v4.ini.c_str());
        CV4CallMeetingDlg* p = Open(c.mode);
        EXPECT_EQ(E(c.titleKey), Text(p, L"LabTitle"));
        EXPECT_EQ(c.calls, C(p, L"BtnVideoCall")->IsVisible());
        EXPECT_EQ(c.calls, C(p, L"BtnAudioCall")->IsVisible());
        EXPECT_EQ(c.cancel, C(p, L"BtnCancel")->IsVisible());
        EXPECT_TRUE(C(p, L"BtnSaveTemplate")->IsVisible());
        EXPECT_FALSE(C(p, L"CkStartSatellite")->IsVisible());
        EXPECT_TRUE(C(p, L"V4LabMCUAddrTip")->IsVisible());
        // The default entry came right after the stored rate and replaced it.
        EXPECT_EQ(0, Box(p, L"CombConfTemplate")->GetCurSel());
        EXPECT_EQ(E(L"STRING_NO_CHOOSING_TEMPLATE"), Text(p, L"CombConfTemplate"));
        EXPECT_EQ(E(L"STRING_CT_MEETING"), Text(p, L"EditConfName"));
        EXPECT_EQ(L"4" + E(L"STRING_HOUR"), Text(p, L"CombConfTime"));
        EXPECT_EQ(E(L"STRING_HD_1M"), Text(p, L"CombVideoResolution"));
        EXPECT_EQ(L"2", StoredRate());
        EXPECT_EQ(L"", Text(p, L"V4EditConfID"));
        EXPECT_EQ(L"", Text(p, L"V4EditConfMCUAddr"));
        const TV4ConfSettings s = CCallMeetingLogic::Instance().GetV4Settings();
        EXPECT_EQ(E(L"STRING_NONE"), std::wstring(s.strPassword));
        EXPECT_EQ(E(L"STRING_ADUIO_PREF_SEL_G7221C"), std::wstring(s.strAudioFormat));
        EXPECT_EQ(1, s.bDiscuss);
        // The dialog behaves as a modal one: the main window is disabled while it is open and must
        // be usable again after it closes.
        EXPECT_FALSE(IsWindowEnabled(m_main.m_hWnd));
        EXPECT_EQ(m_hWnd, CCallMeetingLogic::Instance().GetCallMeetingWnd());
        if (c.mode == 0)
            cgkit::SaveShot(m_hWnd, L"v4callmeeting");
        // WM_CLOSE takes the same way as the title bar's close button, which is the way that has
        // to enable the main window again.
        SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
        cgkit::Pump(20);
        EXPECT_TRUE(IsWindowEnabled(m_main.m_hWnd));
        EXPECT_FALSE(IsWindow(m_hWnd));
    }
}

TEST_F(V4CallMeetingDlgTest, ModifyModeLocksTheTemplateBoxOnThePresetOrOnNothing)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    TV4ConfSettings s;
    // One template exists under another name than the preset. The box therefore has a row it could
    // wrongly choose when "Missing" is not found.
    s.strName = L"Weekly";
    logic.SetV4Settings(s, false);
    ASSERT_TRUE(logic.AddV4Template({}));
    CV4CallMeetingDlg* p = Open(4, true, L"Missing");
    EXPECT_EQ(E(L"STRING_V4_MODIFY_CONF_TEMPLATE"), Text(p, L"LabTitle"));
    EXPECT_FALSE(Box(p, L"CombConfTemplate")->IsEnabled());
    // A negative index means no row is chosen. The entries still get their defaults, as the
    // conference name below shows.
    EXPECT_LT(Box(p, L"CombConfTemplate")->GetCurSel(), 0);
    EXPECT_EQ(E(L"STRING_CT_MEETING"), Text(p, L"EditConfName"));
    EXPECT_FALSE(C(p, L"BtnVideoCall")->IsVisible());
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, ATemplateFillsTheEntriesTheSettingsAndTheMembers)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    logic.SetupCallMeeting(true, false, 0, L"");
    TV4ConfInfo t = Template("Odd", 512, 90);
    t.nVideoFormat = 3;  // outside the table
    t.nAudioFormat = 12;
    // The record holds a password text but its flag is 0. The flag must win, so the settings later
    // show "none".
    strcpy(t.achPassword, "kept-but-off");
    t.bHasPassword = 0;
    t.wMemberCount = 3;
    // The members are given as a number, an unknown address and a known address, to cover the ways
    // a stored address is matched to the book.
    CCallMeetingLogic::ParseCallAddr(L"8101", t.atMember[0]);       // room-a by its number
    CCallMeetingLogic::ParseCallAddr(L"192.168.7.7", t.atMember[1]);  // not in the book
    CCallMeetingLogic::ParseCallAddr(L"10.0.0.6", t.atMember[2]);   // room-b by its address
    // Through the settings and the file, as a saved template comes back.
    TV4ConfSettings s;
    s.strName = L"Odd";
    logic.SetV4Settings(s, false);
    // Creates one list entry from the settings; its contents are exchanged on the next line.
    ASSERT_TRUE(logic.ReplaceV4Templates({}, {}));
    // Overwrites the entry in memory, because the settings hold texts and could not produce a
    // video format outside the table.
    const_cast<TV4ConfInfo&>(logic.GetV4TemplateList().back()) = t;

    CV4CallMeetingDlg* p = Open(0);
    // The default entry is always row 0, so the only template is row 1.
    ASSERT_EQ(2, Box(p, L"CombConfTemplate")->GetCount());
    Box(p, L"CombConfTemplate")->SelectItem(1);
    cgkit::Pump(10);
    EXPECT_EQ(L"Odd", Text(p, L"EditConfName"));
    EXPECT_EQ(L"77#1", Text(p, L"V4EditConfID"));
    EXPECT_EQ(L"10.2.3.4", Text(p, L"V4EditConfMCUAddr"));
    // The stored 90 minutes are shown in whole hours: 90 / 60 gives 1.
    EXPECT_EQ(L"1" + E(L"STRING_HOUR"), Text(p, L"CombConfTime"));
    EXPECT_LT(Box(p, L"CombVideoResolution")->GetCurSel(), 0) << "no named rate is 512";
    EXPECT_EQ(L"512Kbps", Text(p, L"CombVideoResolution"));
    const TV4ConfSettings got = logic.GetV4Settings();
    EXPECT_EQ(L"512Kbps", std::wstring(got.strRate));
    EXPECT_EQ(E(L"STRING_NONE"), std::wstring(got.strPassword));
    // Format 3 has no name, so the text is empty and no neighbouring format is shown in its place.
    EXPECT_EQ(L"", std::wstring(got.strVideoFormat));
    EXPECT_EQ(E(L"STRING_ADUIO_PREF_SEL_OPUS"), std::wstring(got.strAudioFormat));
    EXPECT_EQ(E(L"STRING_RES_1280_720"), std::wstring(got.strResolution));
    // Members found in the book appear under their alias, whether they were stored by number or by
    // address. The unknown one keeps its address, and the record's order is kept.
    EXPECT_EQ((std::vector<std::wstring>{L"room-a", L"192.168.7.7", L"room-b"}), Keys(p->GetSelectedList()));
    // The default entry empties the list again.
    Box(p, L"CombConfTemplate")->SelectItem(0);
    cgkit::Pump(10);
    EXPECT_TRUE(Keys(p->GetSelectedList()).empty());
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, ARefreshTakesTheSettingsAndATypedRateIsNormalisedIntoThem)
{
    CV4CallMeetingDlg* p = Open(0);
    SetText(p, L"EditConfName", L"Before");
    TV4ConfSettings s = CCallMeetingLogic::Instance().GetV4Settings();
    s.strName = L"After";
    s.strConfNumber = L"42";
    s.strMcuAddr = L"10.1.1.1";
    s.strDuration = L"2" + CUIString(E(L"STRING_HOUR").c_str());
    s.strRate = L"777Kbps";
    // The second argument true tells the open dialog to take over the new settings; the other
    // tests pass false to change them silently.
    CCallMeetingLogic::Instance().SetV4Settings(s, true);
    cgkit::Pump(10);
    // The name that stood in the box before the refresh is kept separately, while the box itself
    // already shows the new one.
    EXPECT_EQ(L"Before", std::wstring(p->GetSavedName()));
    EXPECT_EQ(L"After", Text(p, L"EditConfName"));
    EXPECT_EQ(L"42", Text(p, L"V4EditConfID"));
    EXPECT_EQ(L"2" + E(L"STRING_HOUR"), Text(p, L"CombConfTime"));
    EXPECT_EQ(L"777Kbps", Text(p, L"CombVideoResolution"));
    // A typed rate leaves the box normalised, and that is the rate a call sends.
    Box(p, L"CombVideoResolution")->SetText(L" 300Kbps ");
    // Called directly in place of moving the focus away. The blanks are dropped and 300 becomes
    // 320, both in the box and in the settings.
    p->OnRateLeft();
    EXPECT_EQ(L"320Kbps", Text(p, L"CombVideoResolution"));
    EXPECT_EQ(L"320Kbps", std::wstring(CCallMeetingLogic::Instance().GetV4Settings().strRate));
    ASSERT_TRUE(p->CreateConf(false));
    // The conference must get the corrected 320, not the 300 that was typed.
    EXPECT_EQ(320u, m_v4.createdRate);
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

// ---- calls and invitations -------------------------------------------------------------------------

TEST_F(V4CallMeetingDlgTest, MissingOrBadEntriesStopTheCallWithTheirTip)
{
    // Each row breaks one entry and leaves the others good, so the tip shows which check stopped
    // the call. "10.0.1" matters because inet_addr accepts such short forms; the dialog has to
    // insist on four parts, each at most 255.
    struct
    {
        const wchar_t* name;
        const wchar_t* number;
        const wchar_t* mcu;
        const wchar_t* tipKey;
    } cases[] = {
        {L"   ", L"1", L"10.0.0.1", L"STRING_ENTER_CONF_NAME"},
        {L"Team", L"", L"10.0.0.1", L"STRING_ENTER_CONF_ID"},
        {L"Team", L"1", L" ", L"STRING_ENTER_CONF_MCUADDR"},
        {L"Team", L"1", L"10.0.1", L"STRING_ENTER_VALID_IPADDRESS"},
        {L"Team", L"1", L"10.0.0.256", L"STRING_ENTER_VALID_IPADDRESS"},
    };
    // One dialog serves all rows, because a refused call must leave it open and usable.
    CV4CallMeetingDlg* p = Open(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tipKey);
        SetText(p, L"EditConfName", c.name);
        SetText(p, L"V4EditConfID", c.number);
        SetText(p, L"V4EditConfMCUAddr", c.mcu);
        Click(p, L"BtnVideoCall");
        EXPECT_EQ(E(c.tipKey), std::wstring(p->GetLastTip()));
        EXPECT_TRUE(C(p, L"ErrorTipLbl")->IsVisible());
        EXPECT_TRUE(IsWindow(m_hWnd));
    }
    EXPECT_EQ(0, m_v4.creates);
    // The tip's timer hides it.
    p->GetPaintManagerPtr()->SendNotify(C(p, L"ErrorTipLbl"), L"timer", V4_CALL_MEETING_TIP_TIMER);
    // The timer notice is sent by hand above, so the test need not wait for the real timer.
    EXPECT_FALSE(C(p, L"ErrorTipLbl")->IsVisible());
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, TheCreationRecordCarriesEveryEntryByteForByte)
{
    CV4CallMeetingDlg* p = Open(0);
    // The blanks around the name must be gone in the creation record. Saving a template, in
    // contrast, keeps them.
    FillEntries(p, L" Weekly ");
    TV4ConfSettings s = CCallMeetingLogic::Instance().GetV4Settings();
    s.strPassword = L"pw12";
    s.strVideoFormat = E(L"STRING_VIDEO_PREF_SEL_H263").c_str();
    s.strResolution = L"704x576";
    s.strAudioFormat = E(L"STRING_ADUIO_PREF_SEL_G722").c_str();
    s.bCustomVmp = 1;
    s.bDiscuss = 0;
    // Written back before the boxes are changed: s still holds the rate read earlier, and storing
    // it after the selections would put that old rate back into the settings.
    CCallMeetingLogic::Instance().SetV4Settings(s, false);
    Box(p, L"CombVideoResolution")->SelectItem(3);  // 2 Mbit/s
    Box(p, L"CombConfTime")->SelectItem(5);         // 8 hours
    p->GetContactList()->SelectItem(1);             // room-a, called at its number
    CtrlSelect(p->GetContactList(), 3);  // hall, called at its alias
    p->AddSelectedContacts();
    p->AddTypedMember(L"172.16.0.9");
    // Differs from the host's default of 2, so finding 3 in the record proves that it was asked
    // from the host.
    m_v4.encrypt = 3;
    Click(p, L"BtnVideoCall");
    // Stops here if no call was made, since the next line dereferences the pointer.
    ASSERT_TRUE(m_v4.created);
    const TV4ConfInfo& t = *m_v4.created;
    EXPECT_FALSE(m_v4.bCreatedAudio);
    EXPECT_STREQ("Weekly", t.achConfName);
    EXPECT_STREQ("6001", t.achConfNumber);
    EXPECT_STREQ("pw12", t.achPassword);
    EXPECT_EQ(1, t.bHasPassword);
    // Eight hours in minutes: 8 * 60.
    EXPECT_EQ(480, t.nDuration);
    // The chosen texts are sent as codes: H.263 gives 2, 704x576 gives 5 and G.722 gives 2.
    EXPECT_EQ(2, t.nVideoFormat);
    EXPECT_EQ(5, t.nResolution);
    EXPECT_EQ(2, t.nAudioFormat);
    EXPECT_EQ(1, t.bCustomVmp);
    EXPECT_EQ(0, t.bDiscuss);
    // The rate travels twice, in the record and as a separate argument, and both must be the 2048
    // of the chosen row.
    EXPECT_EQ(2048, t.wCallRate);
    EXPECT_EQ(2048u, m_v4.createdRate);
    EXPECT_EQ(0u, t.tMcuAddr.dwType);
    EXPECT_EQ(inet_addr("10.9.8.7"), t.tMcuAddr.dwIp);
    int32_t nEncrypt = 0;
    // Reads the encryption type at its fixed byte offset, so a change in the record's layout fails
    // here even if every named field still matches. The copy avoids any demand on alignment.
    memcpy(&nEncrypt, reinterpret_cast<const char*>(&t) + 73440, sizeof(nEncrypt));
    EXPECT_EQ(3, nEncrypt);
    ASSERT_EQ(3, t.wMemberCount);
    // room-a has both a number and an address, and the number is used. Members appear in the order
    // they were added, so the typed one comes last.
    EXPECT_EQ(static_cast<u32>(emCallAddrE164), t.atMember[0].dwType);
    EXPECT_STREQ("8101", t.atMember[0].achAlias);
    EXPECT_EQ(static_cast<u32>(emCallAddrE164), t.atMember[1].dwType) << "a plain name is dialled as typed";
    EXPECT_STREQ("hall", t.atMember[1].achAlias);
    EXPECT_EQ(static_cast<u32>(emCallAddrIp), t.atMember[2].dwType);
    EXPECT_EQ(inet_addr("172.16.0.9"), t.atMember[2].dwIp);
    EXPECT_FALSE(IsWindow(m_hWnd)) << "a made call closes the dialog";
}

TEST_F(V4CallMeetingDlgTest, NoPasswordSendsFlagZero)
{
    CV4CallMeetingDlg* p = Open(0);
    FillEntries(p);
    ASSERT_TRUE(p->CreateConf(true));
    ASSERT_TRUE(m_v4.created);
    // No password was entered, so the settings hold the word for "none". That word must not travel
    // as a password: the flag is 0 and the text empty.
    EXPECT_EQ(0, m_v4.created->bHasPassword);
    EXPECT_EQ('\0', m_v4.created->achPassword[0]);
    EXPECT_TRUE(m_v4.bCreatedAudio);
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, AudioCallCreatesInEveryModeAndVideoCallInvitesWithoutTheCreateFlag)
{
    // Without the create flag the audio call still creates a conference.
    CV4CallMeetingDlg* p = Open(0, false);
    FillEntries(p);
    Click(p, L"BtnAudioCall");
    // The button still creates a conference here, although the dialog was opened without the
    // create flag.
    EXPECT_EQ(1, m_v4.creates);
    EXPECT_TRUE(m_v4.bCreatedAudio);
    EXPECT_FALSE(IsWindow(m_hWnd));

    // The video call invites into the running conference, once there are members.
    p = Open(0, false);
    // No member has been added yet, so the call is refused with a tip and the dialog stays.
    Click(p, L"BtnVideoCall");
    EXPECT_EQ(E(L"STRING_CALL_AFTER_SEL"), std::wstring(p->GetLastTip()));
    EXPECT_TRUE(IsWindow(m_hWnd));
    p->GetContactList()->SelectItem(1);
    CtrlSelect(p->GetContactList(), 2);
    p->AddSelectedContacts();
    Click(p, L"BtnVideoCall");
    // The count is still the one from the audio call above.
    EXPECT_EQ(1, m_v4.creates) << "nothing created";
    // room-a is invited at its number; room-b has none and is invited at its address.
    EXPECT_EQ((std::vector<std::string>{"1 8101", "0 10.0.0.6"}), m_v4.invites);
    // One notice for each invitation. The second names the member by its alias, although the
    // address was dialled.
    ASSERT_EQ(2u, m_v4.notices.size());
    EXPECT_NE(std::wstring::npos, m_v4.notices[1].find(L"room-b"));
    EXPECT_FALSE(IsWindow(m_hWnd));
}

TEST_F(V4CallMeetingDlgTest, TheConferenceEndingClosesTheDialog)
{
    Open(0);
    // The same message with 5237 must leave the dialog alone; only 5239, sent next, closes it.
    SendMessageW(m_hWnd, 5234, 5237, 0);
    cgkit::Pump(10);
    EXPECT_TRUE(IsWindow(m_hWnd));
    SendMessageW(m_hWnd, 5234, 5239, 0);
    cgkit::Pump(20);
    EXPECT_FALSE(IsWindow(m_hWnd));
}

// ---- the member lists ---------------------------------------------------------------------------------

TEST_F(V4CallMeetingDlgTest, AnEmptyAddressBookSaysSo)
{
    // Emptied before Open, because the contact list is filled while the dialog opens.
    host.v4.clear();
    CV4CallMeetingDlg* p = Open(0);
    EXPECT_EQ(E(L"STRING_CONTACT_LIST_IS_EMPTY"), Text(p, L"LabContactListTip"));
    EXPECT_TRUE(C(p, L"LabContactListTip")->IsVisible());
    EXPECT_EQ(0, p->GetContactList()->GetCount());
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, TheOwnRowIsNeverRemoved)
{
    CV4CallMeetingDlg* p = Open(0);
    CV4ContactList* pSel = p->GetSelectedList();
    // This row's alias equals host.account, which is what makes it the own one.
    p->GetContactList()->SelectItem(0);  // demo1, the own terminal
    CtrlSelect(p->GetContactList(), 1);
    p->AddSelectedContacts();
    ASSERT_EQ((std::vector<std::wstring>{L"demo1", L"room-a"}), Keys(pSel));
    EXPECT_TRUE(p->IsOwnMember(0));
    EXPECT_FALSE(p->IsOwnMember(1));
    pSel->SelectItem(0);
    // With only the own row selected there is nothing to remove. Once room-a is selected too,
    // removal is allowed, but the click takes room-a alone.
    EXPECT_FALSE(p->CanRemoveSelected());
    CtrlSelect(pSel, 1);
    EXPECT_TRUE(p->CanRemoveSelected());
    Click(p, L"BtnDelContact");
    EXPECT_EQ(std::vector<std::wstring>{L"demo1"}, Keys(pSel));
    // Neither a double click nor a drag out takes it.
    p->GetPaintManagerPtr()->SendNotify(pSel->GetItemAt(0), L"itemactivate");
    EXPECT_EQ(std::vector<std::wstring>{L"demo1"}, Keys(pSel));
    // A drag out of the member list normally removes the rows it carries. For the own row the drop
    // must report false and change nothing.
    p->SetDragSource(pSel);
    const std::vector<char> bytes = CConfAddMember::PackDragKeys({"demo1"});
    EXPECT_FALSE(p->DropAt(POINT{2, 2}, bytes.data(), bytes.size()));
    EXPECT_EQ(std::vector<std::wstring>{L"demo1"}, Keys(pSel));
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, TypedTextIsFilteredAsItChangesAndBlanksAreRefused)
{
    CV4CallMeetingDlg* p = Open(0);
    CEditUI* pEdit = static_cast<CEditUI*>(C(p, L"EditAddMember"));
    // A slash is dropped wherever it stands, while #, dot and @ stay, since numbers, addresses and
    // aliases may contain them.
    struct
    {
        const wchar_t* typed;
        const wchar_t* left;
    } cases[] = {{L"12#34", L"12#34"}, {L"ab/", L"ab"}, {L"a/b", L"ab"}, {L"x.y@z", L"x.y@z"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        pEdit->SetText(c.typed);
        // SetText alone is not relied on to run the filter, so the handler is called by hand.
        p->OnTypedChanged();
        EXPECT_EQ(c.left, std::wstring(pEdit->GetText().GetData()));
    }
    // The box takes the focus afresh and is read before anything is pumped:
    // on a shared display another program's window may take the focus, which
    // closes the native edit as it closes it for a user who leaves the window.
    p->GetPaintManagerPtr()->SetFocus(nullptr);
    pEdit->SetFocus();
    pEdit->SetText(L"ab/");
    p->OnTypedChanged();
    const HWND hNative = pEdit->GetNativeWindow();
    ASSERT_NE(nullptr, hNative) << "the focused box edits in a native control";
    // Starting values that cannot be right, so a message that fills in nothing does not pass the
    // check for 2.
    DWORD dwStart = 99, dwEnd = 99;
    SendMessageW(hNative, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    // "ab/" becomes "ab", and rewriting the text must leave the caret at its end, position 2, so
    // the user can go on typing.
    EXPECT_EQ(2u, dwStart) << "the caret after the b";
    EXPECT_EQ(2u, dwEnd);
    // The focus is taken away first; only then does the later check prove that the refusal puts it
    // back into the box.
    p->GetPaintManagerPtr()->SetFocus(nullptr);
    pEdit->SetText(L"   ");
    Click(p, L"BtnAddMember");
    EXPECT_EQ(E(L"STRING_INPUT_IP_ALIAS_E164"), std::wstring(p->GetLastTip()));
    EXPECT_EQ(pEdit, p->GetPaintManagerPtr()->GetFocus());
    EXPECT_TRUE(Keys(p->GetSelectedList()).empty());
    pEdit->SetText(L"8300");
    Click(p, L"BtnAddMember");
    // The number is not in the address book, yet it is accepted and becomes the row's key as
    // typed.
    EXPECT_EQ(std::vector<std::wstring>{L"8300"}, Keys(p->GetSelectedList()));
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, ASearchWithoutMatchSaysSoAndClearingShowsEveryRow)
{
    CV4CallMeetingDlg* p = Open(0);
    SetText(p, L"EditSearch", L"nobody");
    Click(p, L"BtnSearch");
    EXPECT_EQ(E(L"STRING_NO_MATCH_RESULT"), Text(p, L"LabContactListTip"));
    EXPECT_TRUE(C(p, L"LabContactListTip")->IsVisible());
    // The search and clear buttons share one role: after a search the clear button takes over, and
    // clearing swaps them back.
    EXPECT_FALSE(C(p, L"BtnSearch")->IsVisible());
    EXPECT_TRUE(C(p, L"BtnSearchDel")->IsVisible());
    // A search only hides rows. The count stays the same, so row numbers remain valid during a
    // search.
    for (int i = 0; i < p->GetContactList()->GetCount(); ++i)
        EXPECT_FALSE(p->GetContactList()->GetItemAt(i)->IsVisible());
    // Starts while every row is hidden by the first search. Finding room-a shows that each search
    // looks through the whole book and not through the last result.
    SetText(p, L"EditSearch", L"room");
    Click(p, L"BtnSearch");
    EXPECT_FALSE(C(p, L"LabContactListTip")->IsVisible());
    EXPECT_TRUE(p->GetContactList()->GetItemAt(1)->IsVisible());
    EXPECT_FALSE(p->GetContactList()->GetItemAt(3)->IsVisible());
    Click(p, L"BtnSearchDel");
    // After clearing, the box holds its prompt text and not an empty one.
    EXPECT_EQ(E(L"STRING_PLEASE_ENTER_NUM_CHARS"), Text(p, L"EditSearch"));
    EXPECT_TRUE(C(p, L"BtnSearch")->IsVisible());
    for (int i = 0; i < p->GetContactList()->GetCount(); ++i)
        EXPECT_TRUE(p->GetContactList()->GetItemAt(i)->IsVisible());
    cgkit::SaveShot(m_hWnd, L"v4callmeeting-search");
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, DragsStartAtTenPixelsAndDropByTheirSource)
{
    CV4CallMeetingDlg* p = Open(0);
    CV4ContactList* pBook = p->GetContactList();
    CV4ContactList* pSel = p->GetSelectedList();
    const RECT rcBook = pBook->GetPos();
    const RECT rcSel = pSel->GetPos();
    // Points a little inside each list, taken from the real layout so that they follow a change of
    // the dialog's design.
    const POINT inBook = {rcBook.left + 20, rcBook.top + 10};
    const POINT inSel = {rcSel.left + 20, rcSel.top + 10};
    const POINT outside = {5, rcBook.top + 10};
    p->OnButtonDown(inBook);
    // Nine pixels in both directions are not yet a drag, while ten in one direction are enough.
    // The checks below try ten down and ten across.
    EXPECT_EQ(nullptr, p->DragSourceAt(POINT{inBook.x + 9, inBook.y + 9}));
    EXPECT_EQ(pBook, p->DragSourceAt(POINT{inBook.x, inBook.y + 10}));
    p->OnButtonDown(inSel);
    EXPECT_EQ(pSel, p->DragSourceAt(POINT{inSel.x + 10, inSel.y}));

    // The keys a drag carries are the selected rows, when the press was on one of them.
    pBook->SelectItem(1);
    const RECT rcRow = pBook->GetItemAt(1)->GetPos();
    // The press is on the selected row, so its key travels. A press on a row that is not selected,
    // as below, carries nothing.
    EXPECT_EQ(std::vector<std::string>{"room-a"}, p->DragKeys(pBook, POINT{rcRow.left + 5, rcRow.top + 5}));
    const RECT rcOther = pBook->GetItemAt(2)->GetPos();
    EXPECT_TRUE(p->DragKeys(pBook, POINT{rcOther.left + 5, rcOther.top + 5}).empty());

    const std::vector<char> roomA = CConfAddMember::PackDragKeys({"room-a", "x"});
    p->SetDragSource(pBook);
    // While dragging from the book, only the member list accepts a drop.
    EXPECT_FALSE(p->AcceptsDropAt(outside));
    EXPECT_TRUE(p->AcceptsDropAt(inSel));
    EXPECT_FALSE(p->DropAt(outside, roomA.data(), roomA.size()));
    EXPECT_TRUE(Keys(pSel).empty());
    EXPECT_TRUE(p->DropAt(inSel, roomA.data(), roomA.size()));
    EXPECT_EQ(std::vector<std::wstring>{L"room-a"}, Keys(pSel)) << "a one-byte key is skipped";
    // The return value tells whether the list changed, so a member that is already there gives
    // false.
    EXPECT_FALSE(p->DropAt(inSel, roomA.data(), roomA.size()));
    EXPECT_EQ(std::vector<std::wstring>{L"room-a"}, Keys(pSel)) << "dropped twice, added once";

    // From here the drag comes out of the member list. Dropping on the book now removes the row,
    // while dropping on the list it came from does nothing.
    p->SetDragSource(pSel);
    EXPECT_FALSE(p->AcceptsDropAt(inSel));
    EXPECT_FALSE(p->DropAt(inSel, roomA.data(), roomA.size()));
    EXPECT_EQ(std::vector<std::wstring>{L"room-a"}, Keys(pSel)) << "onto the member list itself: nothing";
    EXPECT_TRUE(p->DropAt(inBook, roomA.data(), roomA.size()));
    EXPECT_TRUE(Keys(pSel).empty());

    // Data in any other form is read within its bytes and ignored.
    const uint32_t huge[2] = {0xFFFFFFFFu, 0};
    p->SetDragSource(pBook);
    // Taken as a count or a length, the first value would reach far past the eight bytes given, so
    // the reader must stop at the size it was passed.
    EXPECT_FALSE(p->DropAt(inSel, huge, sizeof(huge)));
    // The first three bytes of good data: cut off so early that no key can be read.
    EXPECT_FALSE(p->DropAt(inSel, roomA.data(), 3));
    EXPECT_TRUE(Keys(pSel).empty());
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, AdditionsStopAtTheMemberLimitWithTheTip)
{
    // The four standard entries hold rows 0 to 3, so m0 to m189 take rows 4 to 193 and the three
    // extra entries rows 194 to 196.
    for (int i = 0; i < 190; ++i)
        host.v4.push_back(V4Entry(("m" + std::to_string(i)).c_str(), std::to_string(9000 + i).c_str()));
    for (const char* extra : {"x1", "x2", "x3"})
        host.v4.push_back(V4Entry(extra, "7000"));
    CV4CallMeetingDlg* p = Open(0);
    CV4ContactList* pBook = p->GetContactList();
    pBook->SetMultiSelectItem(true);
    for (int i = 4; i < 194; ++i)
        CtrlSelect(pBook, i);
    p->AddSelectedContacts();
    ASSERT_EQ(190, p->GetSelectedList()->GetCount());
    pBook->SelectItem(194);
    CtrlSelect(pBook, 195);
    CtrlSelect(pBook, 196);
    // With 190 members one place is left, so adding is still offered although three rows are
    // selected. The click fills that place, 190 + 1 = 191, leaves out the other two and shows the
    // tip.
    EXPECT_TRUE(p->CanAddSelected());
    Click(p, L"BtnAddContact");
    EXPECT_EQ(191, p->GetSelectedList()->GetCount());
    EXPECT_EQ(E(L"STRING_ALREADY_REACH_CONF_MEMBER_LIMIT"), std::wstring(p->GetLastTip()));
    EXPECT_FALSE(p->CanAddSelected());
    // Typed members are bound by the same limit as those from the book.
    p->AddTypedMember(L"8999");
    EXPECT_EQ(191, p->GetSelectedList()->GetCount());
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

// ---- template saving --------------------------------------------------------------------------------------

TEST_F(V4CallMeetingDlgTest, SavingAddsOrAfterAskingReplacesAndTellsTheMainWindow)
{
    // Takes the main window's place for the host and collects the messages the dialog sends there.
    // The dialog's parent is still the fixture's window.
    CMessageSink main;
    m_v4.hMain = main.Wnd();
    // Counts the notices that tell the main window about a save. It is called again after every
    // step, so each check sees the running total.
    auto count5202 = [&main] {
        size_t n = 0;
        for (const auto& m : main.msgs)
            n += m.uMsg == 5202 ? 1 : 0;
        return n;
    };
    CV4CallMeetingDlg* p = Open(3);
    // A missing MCU address stops the save even where no conference is made.
    SetText(p, L"EditConfName", L"Weekly");
    SetText(p, L"V4EditConfID", L"6001");
    Click(p, L"BtnSaveTemplate");
    EXPECT_EQ(E(L"STRING_ENTER_CONF_MCUADDR"), std::wstring(p->GetLastTip()));
    EXPECT_TRUE(TemplateNames().empty());
    EXPECT_EQ(0u, count5202()) << "a refused save tells nobody";

    FillEntries(p, L" Weekly ");
    p->GetContactList()->SelectItem(1);
    p->AddSelectedContacts();
    Click(p, L"BtnSaveTemplate");
    // The template keeps the blanks that the creation record drops, so the next save must use
    // exactly this name to be seen as the same template.
    EXPECT_EQ((std::vector<std::string>{" Weekly "}), TemplateNames()) << "saved with its blanks";
    ASSERT_EQ(1u, m_v4.tips.size());
    // Only the first 15 characters are compared, which is the length of the sentence itself.
    EXPECT_EQ(L"Template saved!", m_v4.tips.back().substr(0, 15));
    // The default entry and the new template; the box is refilled without reopening the dialog.
    EXPECT_EQ(2, Box(p, L"CombConfTemplate")->GetCount());
    EXPECT_EQ(1u, count5202());

    // The same name asks; Cancel changes nothing, OK replaces the record.
    SetText(p, L"V4EditConfID", L"6002");
    m_v4.answer = 2;
    Click(p, L"BtnSaveTemplate");
    EXPECT_EQ(1u, m_v4.asked.size());
    EXPECT_STREQ("6001", CCallMeetingLogic::Instance().GetV4TemplateList().front().achConfNumber);
    EXPECT_EQ(2u, count5202()) << "sent whatever the answer";
    m_v4.answer = 1;
    Click(p, L"BtnSaveTemplate");
    // Replacing must not leave a second record of the same name behind.
    ASSERT_EQ((std::vector<std::string>{" Weekly "}), TemplateNames());
    EXPECT_STREQ("6002", CCallMeetingLogic::Instance().GetV4TemplateList().front().achConfNumber);
    EXPECT_EQ(2, Box(p, L"CombConfTemplate")->GetCount());
    EXPECT_TRUE(IsWindow(m_hWnd));

    // What the file holds comes back in another read.
    ASSERT_TRUE(ReadBack());
    ASSERT_EQ((std::vector<std::string>{" Weekly "}), TemplateNames());
    // room-a was added before the first save and went through both the replacement and the file.
    EXPECT_EQ(1, CCallMeetingLogic::Instance().GetV4TemplateList().front().wMemberCount);
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

TEST_F(V4CallMeetingDlgTest, ModifyingReplacesTheEditedTemplateAndCloses)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    // Stores a template through the settings, as the dialog does. An ASSERT that fails in here
    // leaves only the lambda, not the test.
    auto add = [&](const wchar_t* name, const wchar_t* number) {
        TV4ConfSettings s;
        s.strName = name;
        s.strConfNumber = number;
        s.strMcuAddr = L"10.0.0.1";
        logic.SetV4Settings(s, false);
        ASSERT_TRUE(logic.AddV4Template({}));
    };
    // "Alpha" is being edited and "Beta" stands beside it. A saved record goes to the end of the
    // list, so keeping the name still turns Alpha, Beta into Beta, Alpha. Taking Beta's name
    // removes both old records and leaves one; declining leaves list and order as they were.
    struct
    {
        const wchar_t* newName;
        UINT answer;
        bool asks;
        std::vector<std::string> after;
    } cases[] = {
        {L"Alpha", 1, false, {"Beta", "Alpha"}},     // its own name: no question
        {L"Gamma", 1, false, {"Beta", "Gamma"}},     // a new name: the old record goes
        {L"Beta", 1, true, {"Beta"}},                // another template's name: one left
        {L"Beta", 2, true, {"Alpha", "Beta"}},       // ... unless declined
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.newName);
        // Every case starts from the same two templates, whatever the case before left.
        ForgetTemplates();
        add(L"Alpha", L"1");
        add(L"Beta", L"2");
        m_v4.asked.clear();
        m_v4.answer = c.answer;
        CV4CallMeetingDlg* p = Open(4, true, L"Alpha");
        ASSERT_EQ(L"Alpha", Text(p, L"EditConfName"));
        SetText(p, L"EditConfName", c.newName);
        SetText(p, L"V4EditConfID", L"9");
        Click(p, L"BtnSaveTemplate");
        EXPECT_EQ(c.asks, !m_v4.asked.empty());
        EXPECT_EQ(c.after, TemplateNames());
        // Holds for all four rows: an answer of 1 goes with a finished change and a closed window,
        // and the declined case keeps the dialog open.
        EXPECT_EQ(c.answer == 1, !IsWindow(m_hWnd)) << "a made change closes the dialog";
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        cgkit::Pump(20);
    }
}

TEST_F(V4CallMeetingDlgTest, AFailedWriteKeepsTheOldTemplatesAndTheDialog)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    TV4ConfSettings s;
    s.strName = L"Kept";
    s.strMcuAddr = L"10.0.0.1";
    logic.SetV4Settings(s, false);
    ASSERT_TRUE(logic.AddV4Template({}));
    CV4CallMeetingDlg* p = Open(4, true, L"Kept");
    FillEntries(p, L"Renamed");
    // The file cannot be replaced while it is read-only.
    const std::wstring file = m_dir + L"V4ConfTemplateList.htr";
    // The earlier AddV4Template call has already written this file, so there is something to
    // protect and a true result is expected.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    Click(p, L"BtnSaveTemplate");
    // Reset before the checks, because a failing ASSERT would leave the test early and DeleteFileW
    // in TearDown cannot delete a read-only file.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The list in memory must go back to its old state too, or it would disagree with the file
    // until the next login.
    EXPECT_EQ((std::vector<std::string>{"Kept"}), TemplateNames());
    ASSERT_FALSE(m_v4.tips.empty());
    EXPECT_EQ(L"Failed to save the template!", m_v4.tips.back().substr(0, 28));
    EXPECT_TRUE(IsWindow(m_hWnd));
    ASSERT_TRUE(ReadBack());
    EXPECT_EQ((std::vector<std::string>{"Kept"}), TemplateNames());
    DestroyWindow(m_hWnd);
    cgkit::Pump(20);
}

// Hovering the parameters link shows the current settings in the older layout; "none" is no password.
TEST_F(V4CallMeetingDlgTest, HoveringTheParametersLinkShowsTheSettings)
{
    CV4CallMeetingDlg* p = Open(1);
    TV4ConfSettings t = CCallMeetingLogic::Instance().GetV4Settings();
    t.strRate = L"1024Kbps";
    // The text has one character beyond ASCII; the escape ends before the y, which is not a hex
    // digit. The details must show stars and never the password itself.
    t.strPassword = L"x\x5BC6y";
    t.strResolution = L"720P";
    t.strVideoFormat = L"H.264";
    t.strAudioFormat = L"G.711A";
    t.bDiscuss = 1;
    t.bCustomVmp = 1;
    CCallMeetingLogic::Instance().SetV4Settings(t, false);
    CControlUI* pLink = C(p, L"ParametersUrl");
    p->GetPaintManagerPtr()->SendNotify(pLink, L"mouseenter");
    // Fetched after the hover, which is what brings the details window up. Leaving the link only
    // hides it, so the pointer stays good for the later hovers.
    CTemplateInfoDlg* pDetails = p->GetTemplateDetails();
    ASSERT_NE(nullptr, pDetails);
    EXPECT_TRUE(IsWindowVisible(pDetails->GetHWND()));
    CPaintManagerUI* pm = pDetails->GetPaintManagerPtr();
    EXPECT_TRUE(pm->FindControl(L"V4Layout")->IsVisible());
    EXPECT_FALSE(pm->FindControl(L"V5Layout")->IsVisible());
    // This row stays hidden in the older layout even though bCustomVmp was set to 1 above.
    EXPECT_FALSE(pm->FindControl(L"V4HorLayConfCusromVmpCtrl")->IsVisible());
    EXPECT_EQ(L"1024Kbps", pDetails->LabelText(L"V4LabCallRate"));
    EXPECT_EQ(L"***", pDetails->LabelText(L"V4LabCONFPSW"));
    EXPECT_EQ(L"720P", pDetails->LabelText(L"V4LabVideoResolution"));
    EXPECT_EQ(L"H.264", pDetails->LabelText(L"V4LabVideoFormat"));
    EXPECT_EQ(L"G.711A", pDetails->LabelText(L"V4LabAudioFormat"));
    EXPECT_EQ(cgkit::English(L"STRING_OPEN_START"), pDetails->LabelText(L"V4LabDiscuss"));
    cgkit::SaveShot(pDetails->GetHWND(), L"templateinfo-v4");
    p->GetPaintManagerPtr()->SendNotify(pLink, L"mouseleave");
    EXPECT_FALSE(IsWindowVisible(pDetails->GetHWND()));
    // Both the word for "none" and an empty text count as no password, and both must be shown as
    // the word.
    for (const std::wstring& strNone : {cgkit::English(L"STRING_NONE"), std::wstring()})
    {
        t.strPassword = CUIString(strNone.c_str());
        t.bDiscuss = 0;
        CCallMeetingLogic::Instance().SetV4Settings(t, false);
        // The settings were changed silently, so the new texts can only come from the hover
        // reading them again.
        p->GetPaintManagerPtr()->SendNotify(pLink, L"mouseenter");
        EXPECT_EQ(cgkit::English(L"STRING_NONE"), pDetails->LabelText(L"V4LabCONFPSW"));
        EXPECT_EQ(cgkit::English(L"STRING_CLOSE"), pDetails->LabelText(L"V4LabDiscuss"));
    }
}
