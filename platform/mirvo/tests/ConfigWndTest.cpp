// The settings window after login: its pages by number, what it saves on OK
// and what it leaves to the main program through the callback; and the
// clearing of the user's folders.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ClearFolderDlg.h"
#include <shlobj.h>

#include "ComboUI.h"
#include "ConfigWnd.h"
#include "DataDir.h"
#include "ListUI.h"
#include "SavedAccountList.h"
#include "FolderCleaner.h"
#include "HotKeyUI.h"
#include "MirvoTestSupport.h"
#include "OptionUI.h"
#include "TestFolder.h"

using namespace LumoraCore;
using namespace MirvoTest;

namespace {

// Stands in for the main program. Callbacks are kept in the order they arrive, so a test can
// compare the whole list and catch a missing, repeated or misplaced call as well as a wrong value.
class CRecordingHost : public IConfigHost
{
public:
    void RaiseCallBack(int nType, int nValue) override { vecCalls.push_back({nType, nValue}); }
    void ShowClearFolders() override { ++nClearFolders; }
    // An empty string here stands for the time before a login; the tests switch to that state by
    // clearing strUserIni and reloading a page.
    std::wstring UserConfigIni() override { return strUserIni; }
    HWND MainWindow() override { return hMain; }
    std::vector<std::pair<int, int>> vecCalls;
    // Stays null except in the hot key tests, which need a real window for RegisterHotKey.
    HWND hMain = nullptr;
    int nClearFolders = 0;
    std::wstring strUserIni;
};

class ConfigWindow : public CWindowTest<CConfigWnd>
{
protected:
    void SetUp() override
    {
        // The settings are written before the window exists, so that its pages start from known
        // values and a later change in the files can be told from what was there.
        WriteIni(L"Server", L"AutoLogin", L"0");
        WriteIni(L"Start", L"FrontShow", L"0");
        WriteIni(L"LangType", L"lang", L"english");
        m_strScratch = VelmoraTest::MakeScratchFolder(L"mirvo_user");
        m_host.strUserIni = m_strScratch + L"config.ini";
        // The one user setting stored beforehand. Other user keys are absent, which lets the tests
        // see both the defaults and exactly which keys an OK writes.
        WriteUser(L"ChatRecordLimit", L"MaxSize", L"300");
        m_pWnd = new CConfigWnd(&m_host);
        m_hWnd = m_pWnd->Open(CFG_PAGE_GENERAL);
        ASSERT_TRUE(IsWindow(m_hWnd));
        PumpFor(20);
    }

    void TearDown() override
    {
        CWindowTest<CConfigWnd>::TearDown();
        // With section, key and value all null the call stores nothing and flushes Windows' cached
        // copy of the file, which is done before its folder is removed.
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_host.strUserIni.c_str());
        VelmoraTest::RemoveFolderTree(m_strScratch);
    }
    void WriteUser(const wchar_t* s, const wchar_t* k, const wchar_t* v)
    {
        WritePrivateProfileStringW(s, k, v, m_host.strUserIni.c_str());
    }
    std::wstring ReadUser(const wchar_t* s, const wchar_t* k)
    {
        wchar_t sz[256];
        // The default marks a key that was never written, which the tests must tell apart from a
        // key stored with an empty value or with 0.
        GetPrivateProfileStringW(s, k, L"<none>", sz, 256, m_host.strUserIni.c_str());
        return sz;
    }

    // As a member it is constructed before SetUp writes to login.ini and destroyed after TearDown
    // has run.
    CLoginIniScope m_ini;
    CRecordingHost m_host;
    std::wstring m_strScratch;
};

// Several numbers can share one page: opening 8 shows a page that also answers for 9, and 12, 13
// and 16 belong together. The rows run in order on one window, and the last relies on the row
// before it: 10 has no page, so page 5 is still shown.
TEST_F(ConfigWindow, OpensOnThePageAskedAndAnswersForItOnly)
{
    struct
    {
        int nOpen;
        std::vector<int> vecShown;  // the numbers answered true
    } cases[] = {
        // The numbers the main program opens and asks about.
        {1, {1}},
        {2, {2}},
        {4, {4}},
        {6, {6}},
        {8, {8, 9}},
        {9, {8, 9}},
        {12, {12, 13, 16}},
        {16, {12, 13, 16}},
        {7, {7}},
        {5, {5}},
        {10, {5}},  // a number of no page leaves the page shown
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_hWnd, m_pWnd->Open(c.nOpen)) << "one settings window";
        // Every number is asked after every opening, so a page that wrongly answers for a
        // neighbour's number fails too. 0, 3 and 10 are expected to be false throughout.
        for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 16})
        {
            const bool bExpect = std::find(c.vecShown.begin(), c.vecShown.end(), n) != c.vecShown.end();
            EXPECT_EQ(bExpect, m_pWnd->IsPageShown(n)) << "opened " << c.nOpen << ", asked " << n;
        }
    }
    Click(L"BtnCancel");
    EXPECT_TRUE(IsWindow(m_hWnd)) << "Cancel hides the window";
    EXPECT_FALSE(IsWindowVisible(m_hWnd));
    EXPECT_FALSE(m_pWnd->IsPageShown(CFG_PAGE_DEVICES)) << "a hidden window shows no page";
    // The user's own choice of page goes the same way.
    m_pWnd->Open(CFG_PAGE_GENERAL);
    // Selecting the tab's option has to switch the page just as Open does, and IsPageShown must
    // follow it.
    COptionUI* pOpt = dynamic_cast<COptionUI*>(Find(L"PageOptPassword"));
    ASSERT_NE(nullptr, pOpt);
    pOpt->Selected(true);
    PumpFor(10);
    EXPECT_TRUE(m_pWnd->IsPageShown(CFG_PAGE_PASSWORD));
}

// Two changed settings and a new language are saved with one OK, yet one callback is expected: the
// others are just written to login.ini. The second half checks that an unchanged page stays quiet
// and that the two buttons reach the host.
TEST_F(ConfigWindow, OkSavesTheGeneralPageAndTellsTheMainProgramWhatIsItsToDo)
{
    EXPECT_FALSE(dynamic_cast<COptionUI*>(Find(L"CheckAutoLogin"))->IsSelected());
    CComboUI* pLang = dynamic_cast<CComboUI*>(Find(L"ComboLanguage"));
    ASSERT_NE(nullptr, pLang);
    EXPECT_EQ(1, pLang->GetCurSel()) << "English, as login.ini says";
    EXPECT_EQ(English(L"STRING_CFG_PAGE_GENERAL"), Text(Find(L"PageOptGeneral")));
    Tick(L"CheckAutoLogin", true);
    Tick(L"CheckFrontShow", true);
    // The position in the list decides the stored word: 1 was english above, and 2 is written as
    // japanese. Reordering the list without its words would break this.
    pLang->SelectItem(2);
    Click(L"BtnOk");
    EXPECT_EQ(L"", m_pWnd->ShownError());
    EXPECT_FALSE(IsWindowVisible(m_hWnd)) << "OK hides the window";
    EXPECT_EQ(L"1", ReadIni(L"Server", L"AutoLogin"));
    EXPECT_EQ(L"1", ReadIni(L"Start", L"FrontShow"));
    EXPECT_EQ(L"japanese", ReadIni(L"LangType", L"lang"));
    ASSERT_EQ(1u, m_host.vecCalls.size()) << "the place in front is the main program's";
    EXPECT_EQ(std::make_pair(static_cast<int>(CFG_CB_FRONT_SHOW), 1), m_host.vecCalls[0]);

    // The ticks saved above are now the stored state, so this OK compares equal and the call count
    // stays at 1.
    m_pWnd->Open(CFG_PAGE_GENERAL);
    Click(L"BtnOk");
    EXPECT_EQ(1u, m_host.vecCalls.size()) << "nothing changed, nothing told";
    Click(L"BtnCheckUpdate");
    ASSERT_EQ(2u, m_host.vecCalls.size());
    EXPECT_EQ(static_cast<int>(CFG_CB_ONLINE_UPDATE), m_host.vecCalls[1].first);
    m_pWnd->Open(CFG_PAGE_FOLDERS);
    // This button goes through ShowClearFolders and not through RaiseCallBack, hence the separate
    // counter.
    Click(L"BtnClearFolders");
    EXPECT_EQ(1, m_host.nClearFolders);
}

// The satellite flag belongs to the window and not to one showing of it. It acts at once on the
// visible control and must also survive a Cancel and a new opening, when the controls are filled
// again.
TEST_F(ConfigWindow, ASatelliteTerminalHasNoMeetingNoticeSwitch)
{
    EXPECT_TRUE(Find(L"CheckMeetingNotify")->IsEnabled());
    m_pWnd->SetSatellite(true);
    EXPECT_FALSE(Find(L"CheckMeetingNotify")->IsEnabled());
    Click(L"BtnCancel");
    m_pWnd->Open(CFG_PAGE_SOUNDS);
    EXPECT_FALSE(Find(L"CheckMeetingNotify")->IsEnabled()) << "read again on the next opening";
    m_pWnd->SetSatellite(false);
    EXPECT_TRUE(Find(L"CheckMeetingNotify")->IsEnabled());
}

// A wrong folder stops the whole OK. Automatic login is ticked first as a witness: it is valid by
// itself, so if any page were saved before the folders are checked, its stored 0 would turn into
// 1.
TEST_F(ConfigWindow, RefusesAFolderThatIsNoFullPathWithItsText)
{
    m_pWnd->Open(CFG_PAGE_GENERAL);
    const std::wstring strStored = Text(Find(L"EditRecvPath"));
    Tick(L"CheckAutoLogin", true);
    struct
    {
        const wchar_t* pszPath;
        const wchar_t* pszError;
    } cases[] = {
        {L"", L"STRING_CFG_ERR_FOLDER_EMPTY"},
        {L"relative\\files", L"STRING_CFG_ERR_FOLDER_PATH"},
        {L"C:\\files\\..\\..\\Windows", L"STRING_CFG_ERR_FOLDER_PATH"},
        {L"C:\\fi|les", L"STRING_CFG_ERR_FOLDER_PATH"},
        {L"C:\\a:b", L"STRING_CFG_ERR_FOLDER_PATH"},
    };
    for (const auto& c : cases)
    {
        // The rows cover an empty path, a relative one, a full path that climbs with two dots, a
        // character Windows forbids in names, and a colon after the drive's own.
        Find(L"EditRecvPath")->SetText(c.pszPath);
        Click(L"BtnOk");
        EXPECT_EQ(c.pszError, m_pWnd->ShownError());
        EXPECT_EQ(English(c.pszError), Text(Find(L"TextError")));
        EXPECT_TRUE(m_pWnd->IsPageShown(CFG_PAGE_FOLDERS)) << "the page with the wrong folder is shown";
        EXPECT_EQ(L"0", ReadIni(L"Server", L"AutoLogin")) << "nothing saved while a folder is wrong";
    }
    // A save path changed elsewhere is read again, over what was typed.
    m_pWnd->ReloadPage(CFG_PAGE_SAVE_PATHS);
    EXPECT_EQ(strStored, Text(Find(L"EditRecvPath")));
    // CheckFolder returns null for a folder it accepts and otherwise the name of the text to show.
    // Both a drive path and a network share count as full paths.
    EXPECT_EQ(nullptr, CheckFolder(L"D:\\Velmora\\Files"));
    EXPECT_EQ(nullptr, CheckFolder(L"\\\\share\\files"));
    // Three characters of drive and 200 of name make 203, which is well formed but over the length
    // accepted.
    EXPECT_STREQ(L"STRING_CFG_ERR_FOLDER_LONG", CheckFolder(L"C:\\" + std::wstring(200, L'a')));
}

// Each row gets past the checks of the rows before it, which fixes their order: empty boxes, then
// a confirmation that differs, then a new password equal to the old one. The last row passes all
// three and stops because no one is logged in.
TEST_F(ConfigWindow, ThePasswordPageChecksBeforeItAsksThePlatform)
{
    m_pWnd->Open(CFG_PAGE_PASSWORD);
    struct
    {
        const wchar_t *pszOld, *pszNew, *pszConfirm, *pszState;
    } cases[] = {
        {L"", L"new-1", L"new-1", L"STRING_CFG_ERR_PWD_EMPTY"},
        {L"old-1", L"new-1", L"new-2", L"STRING_CFG_ERR_PWD_CONFIRM"},
        {L"old-1", L"old-1", L"old-1", L"STRING_CFG_ERR_PWD_SAME"},
        // Before a login there is nobody's password to change.
        {L"old-1", L"new-1", L"new-1", L"STRING_CFG_ERR_PWD_UNAVAILABLE"},
    };
    for (const auto& c : cases)
    {
        Find(L"EditOldPwd")->SetText(c.pszOld);
        Find(L"EditNewPwd")->SetText(c.pszNew);
        Find(L"EditConfirmPwd")->SetText(c.pszConfirm);
        Click(L"BtnChangePwd");
        EXPECT_EQ(English(c.pszState), Text(Find(L"TextPwdState")));
    }
    // The reload is how the page learns that the change succeeded. It empties the boxes and
    // replaces the error left by the last row with the success text.
    m_pWnd->ReloadPage(CFG_PAGE_PASSWORD);
    EXPECT_EQ(L"", Text(Find(L"EditNewPwd"))) << "a reload after the change clears the boxes";
    EXPECT_EQ(English(L"STRING_CFG_PWD_CHANGED"), Text(Find(L"TextPwdState")));
}

// Follows the chat settings from their defaults through refused limits to a successful save, then
// through reopening and a change made from outside. Files and callbacks are checked together,
// since a change written but not told, or told but not written, would leave the chat windows out
// of step.
TEST_F(ConfigWindow, TheChatPageWritesWhatTheChatWindowsReadAndTellsTheMainProgram)
{
    m_pWnd->Open(CFG_PAGE_CHAT);
    CComboUI* pFace = dynamic_cast<CComboUI*>(Find(L"ComboFontFace"));
    CComboUI* pSize = dynamic_cast<CComboUI*>(Find(L"ComboFontSize"));
    ASSERT_TRUE(pFace && pSize);
    EXPECT_TRUE(dynamic_cast<COptionUI*>(Find(L"RadioSendEnter"))->IsSelected()) << "Enter sends until told otherwise";
    // No font is stored yet, so the page shows the default face and size 12 without writing them.
    EXPECT_EQ(English(L"STRING_CFG_FONT_DEFAULT"), Text(pFace->GetItemAt(pFace->GetCurSel())));
    EXPECT_EQ(L"12", Text(pSize->GetItemAt(pSize->GetCurSel())));
    EXPECT_EQ(L"300", Text(Find(L"EditRecordLimit"))) << "the stored limit";

    // Wrong limits are refused with their text, and nothing is written.
    for (const wchar_t* psz : {L"5", L"4096", L"abc", L""})
    {
        Find(L"EditRecordLimit")->SetText(psz);
        // The changed send mode is the witness here: ByEnter must stay absent as long as the limit
        // beside it is wrong.
        Tick(L"RadioSendCtrlEnter", true);
        Click(L"BtnOk");
        EXPECT_EQ(L"STRING_CFG_ERR_RECORD_LIMIT", m_pWnd->ShownError()) << psz;
        EXPECT_TRUE(m_pWnd->IsPageShown(CFG_PAGE_CHAT));
        EXPECT_EQ(L"<none>", ReadUser(L"SendMode", L"ByEnter"));
    }
    EXPECT_TRUE(m_host.vecCalls.empty());

    // The spaces are deliberate: the limit is accepted and stored as 500 without them.
    Find(L"EditRecordLimit")->SetText(L" 500 ");
    pFace->SelectItem(4);  // Tahoma
    pSize->SelectItem(5);  // 16
    Tick(L"CheckFontBold", true);
    Click(L"BtnOk");
    EXPECT_EQ(L"", m_pWnd->ShownError());
    // The key is named for Enter, so choosing Ctrl+Enter stores 0, and the callback below carries
    // the same 0.
    EXPECT_EQ(L"0", ReadUser(L"SendMode", L"ByEnter"));
    EXPECT_EQ(L"Tahoma", ReadUser(L"Font", L"FaceName"));
    EXPECT_EQ(L"16", ReadUser(L"Font", L"FontSize"));
    EXPECT_EQ(L"1", ReadUser(L"Font", L"Bold"));
    EXPECT_EQ(L"<none>", ReadUser(L"Font", L"Italic")) << "only what changed is written";
    EXPECT_EQ(L"500", ReadUser(L"ChatRecordLimit", L"MaxSize"));
    // The order is part of the check: send mode, font, limit. Face, size and bold changed together
    // but give one font callback with value 0, while the limit's callback carries the new number.
    const std::vector<std::pair<int, int>> expected = {
        {CFG_CB_SEND_MODE, 0}, {CFG_CB_CHAT_FONT, 0}, {CFG_CB_RECORD_LIMIT, 500}};
    EXPECT_EQ(expected, m_host.vecCalls);

    // Opened again, the page shows what is stored; OK without a change tells nothing.
    m_pWnd->Open(CFG_PAGE_CHAT);
    EXPECT_TRUE(dynamic_cast<COptionUI*>(Find(L"RadioSendCtrlEnter"))->IsSelected());
    EXPECT_EQ(L"Tahoma", Text(pFace->GetItemAt(pFace->GetCurSel())));
    EXPECT_EQ(L"16", Text(pSize->GetItemAt(pSize->GetCurSel())));
    Click(L"BtnOk");
    EXPECT_EQ(3u, m_host.vecCalls.size());
    // A face the list does not offer stays the user's.
    WriteUser(L"Font", L"FaceName", L"Courier New");
    // The reload picks up the face written behind the page's back. The list must show it as its
    // selected item; falling back to the default there would let the next OK overwrite the user's
    // font.
    m_pWnd->ReloadPage(CFG_PAGE_CHAT);
    m_pWnd->Open(CFG_PAGE_CHAT);
    EXPECT_EQ(L"Courier New", Text(pFace->GetItemAt(pFace->GetCurSel())));
}

// These settings sit on two pages, the typing notice on the chat page and the idle switch and
// minutes on the general page, but both go to the user's file. A single OK therefore has to check
// and save across pages.
TEST_F(ConfigWindow, TheTypingNoticeAndTheIdleAwayAreTheUsersAndTheMainProgramIsTold)
{
    WriteUser(L"StateSwitch", L"WaitMin", L"7");
    // Reloading the chat page also refreshes the idle minutes on the general page, as the 7
    // expected below shows.
    m_pWnd->ReloadPage(CFG_PAGE_CHAT);
    m_pWnd->Open(CFG_PAGE_GENERAL);
    EXPECT_TRUE(dynamic_cast<COptionUI*>(Find(L"CheckAwayIdle"))->IsSelected()) << "away after idle unless told otherwise";
    EXPECT_EQ(L"7", Text(Find(L"EditAwayMinutes")));
    EXPECT_TRUE(Find(L"EditAwayMinutes")->IsEnabled());

    // Minutes out of range are refused on the general page, and nothing is written.
    for (const wchar_t* psz : {L"0", L"100", L"x", L""})
    {
        // Starting each row on the chat page proves that the refusal itself brings the general
        // page forward. The unticked typing notice is the witness that nothing was saved.
        m_pWnd->Open(CFG_PAGE_CHAT);
        Tick(L"CheckTypingNotify", false);
        Find(L"EditAwayMinutes")->SetText(psz);
        Click(L"BtnOk");
        EXPECT_EQ(L"STRING_CFG_ERR_AWAY_MINUTES", m_pWnd->ShownError()) << psz;
        EXPECT_TRUE(m_pWnd->IsPageShown(CFG_PAGE_GENERAL)) << psz;
        EXPECT_EQ(L"<none>", ReadUser(L"ChatSet", L"InputStatusNotify"));
    }
    EXPECT_TRUE(m_host.vecCalls.empty());

    // The typing notice is still unticked from the loop, so correcting the minutes lets this OK
    // save both changes.
    Find(L"EditAwayMinutes")->SetText(L"15");
    Click(L"BtnOk");
    EXPECT_EQ(L"", m_pWnd->ShownError());
    EXPECT_EQ(L"0", ReadUser(L"ChatSet", L"InputStatusNotify"));
    EXPECT_EQ(L"15", ReadUser(L"StateSwitch", L"WaitMin"));
    EXPECT_EQ(L"<none>", ReadUser(L"StateSwitch", L"OpenStateSwitch")) << "the switch did not change";
    // Two values were written but one callback is due: the switch stayed on, and new minutes alone
    // are not reported.
    std::vector<std::pair<int, int>> expected = {{CFG_CB_TYPING_NOTIFY, 0}};
    EXPECT_EQ(expected, m_host.vecCalls) << "new minutes are read by the idle check itself";

    // Off, the minutes box is closed and whatever it holds keeps the stored minutes.
    m_pWnd->Open(CFG_PAGE_GENERAL);
    Tick(L"CheckAwayIdle", false);
    EXPECT_FALSE(Find(L"EditAwayMinutes")->IsEnabled());
    // 0 was refused in the loop above. With the switch off the same text must neither block the OK
    // nor replace the stored 15.
    Find(L"EditAwayMinutes")->SetText(L"0");
    Click(L"BtnOk");
    EXPECT_EQ(L"", m_pWnd->ShownError());
    EXPECT_EQ(L"0", ReadUser(L"StateSwitch", L"OpenStateSwitch"));
    EXPECT_EQ(L"15", ReadUser(L"StateSwitch", L"WaitMin"));
    expected.push_back({CFG_CB_LEAVE_STATE, 0});
    EXPECT_EQ(expected, m_host.vecCalls);

    m_pWnd->Open(CFG_PAGE_GENERAL);
    EXPECT_FALSE(Find(L"EditAwayMinutes")->IsEnabled()) << "opened again with the switch off";
    // Both switches are turned back on in one OK to fix the order of the callbacks: typing notice
    // first, idle switch second. The minutes still hold the stored 15, so they pass the check
    // again.
    Tick(L"CheckAwayIdle", true);
    Tick(L"CheckTypingNotify", true);
    Click(L"BtnOk");
    expected.push_back({CFG_CB_TYPING_NOTIFY, 1});
    expected.push_back({CFG_CB_LEAVE_STATE, 1});
    EXPECT_EQ(expected, m_host.vecCalls);
}

// Windows of the test's own thread: the main window the keys go on, and
// another program's window that may hold a key first.
class HotKeyPage : public ConfigWindow
{
protected:
    // Needs Ctrl+Alt with Z, X and C to be free on the machine, since Windows gives a combination
    // to one holder at a time. If another program has one of them, the setup fails here and not in
    // a test.
    void SetUp() override
    {
        ConfigWindow::SetUp();
        m_host.hMain = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        m_hOther = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_host.hMain && m_hOther);
        // What the main program registered at login: the stored keys.
        ASSERT_TRUE(RegisterHotKey(m_host.hMain, 60000, MOD_CONTROL | MOD_ALT, 'Z'));
        // The page moves keys that are already registered, so the window starts with all three
        // held. Z is the message key and C the capture key; no test changes X, which shows that an
        // untouched key stays.
        ASSERT_TRUE(RegisterHotKey(m_host.hMain, 60001, MOD_CONTROL | MOD_ALT, 'X'));
        ASSERT_TRUE(RegisterHotKey(m_host.hMain, 60003, MOD_CONTROL | MOD_ALT, 'C'));
    }
    void TearDown() override
    {
        // Keys are released before their windows are destroyed. An id that a test has already let
        // go, or never took, makes the call fail without effect, so one loop serves every test.
        for (int nId : {60000, 60001, 60003})
            UnregisterHotKey(m_host.hMain, nId);
        UnregisterHotKey(m_hOther, 1);
        DestroyWindow(m_host.hMain);
        DestroyWindow(m_hOther);
        ConfigWindow::TearDown();
    }
    // True while some window holds the combination: another cannot take it.
    bool Held(UINT fsMods, UINT vk)
    {
        // Trying to take the key is the way to find out, because RegisterHotKey fails when the
        // combination has a holder. A successful try is undone at once, or the probe itself would
        // hold the key. Its id 2 keeps it apart from id 1, which a test uses to occupy a key for
        // longer.
        if (!RegisterHotKey(m_hOther, 2, fsMods, vk))
            return true;
        UnregisterHotKey(m_hOther, 2);
        return false;
    }
    // Sets the field directly in place of real key presses. It needs the field's native window,
    // which must exist even while another page is shown. A failed assertion leaves just this
    // helper, so the test goes on after it.
    void Press(const wchar_t* pszField, WORD wVk, WORD wMods)
    {
        CHotKeyUI* p = dynamic_cast<CHotKeyUI*>(Find(pszField));
        ASSERT_NE(nullptr, p);
        ASSERT_NE(nullptr, p->GetNativeWindow());
        p->SetHotKey(wVk, wMods);
    }
    // A field that is not found also gives {0, 0}, the same as a cleared one. Comparisons with a
    // real key are therefore the stronger check.
    std::pair<WORD, WORD> Shown(const wchar_t* pszField)
    {
        WORD wVk = 0, wMods = 0;
        if (CHotKeyUI* p = dynamic_cast<CHotKeyUI*>(Find(pszField)))
            p->GetHotKey(wVk, wMods);
        return {wVk, wMods};
    }
    HWND m_hOther = nullptr;
};

// A refused key must leave three things alone: the user's file, the registered keys and the main
// program.
TEST_F(HotKeyPage, RefusesWhatCannotBeAHotKeyAndWritesNothing)
{
    const WORD wCtrlAlt = HOTKEYF_CONTROL | HOTKEYF_ALT;
    m_pWnd->Open(CFG_PAGE_HOTKEYS);
    EXPECT_TRUE(m_pWnd->IsPageShown(3)) << "the number the screen capture's settings open";
    EXPECT_EQ(std::make_pair(WORD('Z'), wCtrlAlt), Shown(L"HotKeyMessage")) << "the keys the program starts with";
    EXPECT_EQ(std::make_pair(WORD('C'), wCtrlAlt), Shown(L"HotKeyCapture"));

    // The other window takes Ctrl+Alt+F9 first, so the last row is well formed and differs from
    // the page's other keys, yet cannot be registered.
    ASSERT_TRUE(RegisterHotKey(m_hOther, 1, MOD_CONTROL | MOD_ALT, VK_F9));
    struct
    {
        WORD wVk, wMods;
        const wchar_t* pszError;
    } cases[] = {
        {'C', 0, L"STRING_CFG_ERR_HOTKEY_MODIFIER"},
        {'C', HOTKEYF_SHIFT, L"STRING_CFG_ERR_HOTKEY_MODIFIER"},
        {'Z', wCtrlAlt, L"STRING_CFG_ERR_HOTKEY_SAME"},
        {VK_F9, wCtrlAlt, L"STRING_CFG_ERR_HOTKEY_TAKEN"},
    };
    for (const auto& c : cases)
    {
        // Each row starts on the general page with its reminder switch changed. The error must
        // bring the hot key page forward, and Remind must stay unwritten although that change is
        // valid.
        m_pWnd->Open(CFG_PAGE_GENERAL);
        Tick(L"CheckHotKeyRemind", false);
        Press(L"HotKeyCapture", c.wVk, c.wMods);
        Click(L"BtnOk");
        EXPECT_EQ(c.pszError, m_pWnd->ShownError()) << c.wVk;
        EXPECT_EQ(English(c.pszError), Text(Find(L"TextError")));
        EXPECT_TRUE(m_pWnd->IsPageShown(CFG_PAGE_HOTKEYS));
        EXPECT_EQ(L"<none>", ReadUser(L"HotKeySetting", L"HKSnapgrabVK"));
        EXPECT_EQ(L"<none>", ReadUser(L"HotKeySetting", L"Remind"));
    }
    EXPECT_TRUE(m_host.vecCalls.empty());
    // Had the page released the old key before trying the new one and not restored it, the
    // combination would be free here.
    EXPECT_TRUE(Held(MOD_CONTROL | MOD_ALT, 'C')) << "a refused key leaves the stored one in place";
}

// One OK moves the capture key from Ctrl+Alt+C to Ctrl+Shift+F8 and clears the message key. The
// test checks what is written, which combinations are really held afterwards, and what the main
// program is told.
TEST_F(HotKeyPage, OkMovesTheKeyOnTheMainWindowAndWritesIt)
{
    m_pWnd->Open(CFG_PAGE_HOTKEYS);
    Press(L"HotKeyCapture", VK_F8, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    Click(L"BtnClearHotKeyMessage");
    EXPECT_EQ(std::make_pair(WORD(0), WORD(0)), Shown(L"HotKeyMessage"));
    Click(L"BtnOk");
    EXPECT_EQ(L"", m_pWnd->ShownError());
    EXPECT_FALSE(IsWindowVisible(m_hWnd));
    EXPECT_EQ(std::to_wstring(VK_F8), ReadUser(L"HotKeySetting", L"HKSnapgrabVK"));
    // Modifiers are stored as HOTKEYF flags: shift 1 plus control 2 gives 3. RegisterHotKey takes
    // MOD flags, where control 2 plus shift 4 gives 6, so the two sets must be converted and never
    // passed through.
    EXPECT_EQ(L"3", ReadUser(L"HotKeySetting", L"HKSnapgrabSys"));
    EXPECT_EQ(L"0", ReadUser(L"HotKeySetting", L"HKSnapgrabState")) << "registered";
    // A cleared key is written as 0 and not left out: a missing entry would bring back the
    // starting key, Ctrl+Alt+Z.
    EXPECT_EQ(L"0", ReadUser(L"HotKeySetting", L"HKRcvMsgVK"));
    EXPECT_EQ(L"2", ReadUser(L"HotKeySetting", L"HKRcvMsgState")) << "no key";
    EXPECT_EQ(L"<none>", ReadUser(L"HotKeySetting", L"HKAcceptCallVK")) << "only what changed is written";
    EXPECT_TRUE(Held(MOD_CONTROL | MOD_SHIFT, VK_F8));
    EXPECT_FALSE(Held(MOD_CONTROL | MOD_ALT, 'C')) << "the old key is let go";
    EXPECT_FALSE(Held(MOD_CONTROL | MOD_ALT, 'Z'));
    EXPECT_TRUE(Held(MOD_CONTROL | MOD_ALT, 'X'));
    // Two keys changed but one callback is due: clearing the message key is handled on the main
    // window without telling the host.
    const std::vector<std::pair<int, int>> expected = {{CFG_CB_SNAPGRAB_HOTKEY, 0}};
    EXPECT_EQ(expected, m_host.vecCalls) << "the capture's key is shown by the main program";

    // Opened again the page shows what is stored; OK without a change tells nothing.
    m_pWnd->Open(CFG_PAGE_HOTKEYS);
    EXPECT_EQ(std::make_pair(WORD(VK_F8), WORD(HOTKEYF_CONTROL | HOTKEYF_SHIFT)), Shown(L"HotKeyCapture"));
    EXPECT_EQ(std::make_pair(WORD(0), WORD(0)), Shown(L"HotKeyMessage"));
    Click(L"BtnOk");
    EXPECT_EQ(expected, m_host.vecCalls);
}

// Each set must be paired with a clear, whichever way the page goes out of sight: by another page,
// by Cancel or by destroying the window. Otherwise the main program would go on drawing into a
// window that is hidden or gone.
TEST_F(ConfigWindow, TheOwnPictureIsTheMainProgramsWhileTheDevicesPageIsInSight)
{
    HWND hPreview = m_pWnd->PreviewWindow();
    ASSERT_TRUE(IsWindow(hPreview));
    EXPECT_EQ(m_hWnd, GetParent(hPreview));
    // The callback carries an int, so the handle is narrowed to 32 bits. Windows keeps window
    // handles within 32 significant bits, so it can be widened again on a 64-bit system.
    const std::pair<int, int> set = {CFG_CB_SET_LOCAL_VIDEO, static_cast<int>(reinterpret_cast<INT_PTR>(hPreview))};
    const std::pair<int, int> clear = {CFG_CB_CLEAR_LOCAL_VIDEO, 0};
    EXPECT_TRUE(m_host.vecCalls.empty()) << "the general page has no picture";
    EXPECT_FALSE(IsWindowVisible(hPreview));

    m_pWnd->Open(CFG_PAGE_VIDEO);
    PumpFor(30);
    std::vector<std::pair<int, int>> expected = {set};
    EXPECT_EQ(expected, m_host.vecCalls);
    EXPECT_TRUE(IsWindowVisible(hPreview));
    RECT rc = {};
    GetWindowRect(hPreview, &rc);
    // GetWindowRect answers in screen coordinates, while the area's position is relative to the
    // settings window. The rectangle is converted as two points, its corners, before the two are
    // compared.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    const RECT rcArea = Find(L"Preview")->GetPos();
    EXPECT_TRUE(EqualRect(&rc, &rcArea)) << "the picture stands over its area";
    // Video, audio and devices are numbers of one page. Moving between them must not give the
    // picture a second time.
    m_pWnd->Open(CFG_PAGE_AUDIO);
    EXPECT_EQ(expected, m_host.vecCalls) << "the same page: given once";

    m_pWnd->Open(CFG_PAGE_GENERAL);
    expected.push_back(clear);
    EXPECT_EQ(expected, m_host.vecCalls);
    EXPECT_FALSE(IsWindowVisible(hPreview));
    m_pWnd->Open(CFG_PAGE_DEVICES);
    Click(L"BtnCancel");
    expected.push_back(set);
    expected.push_back(clear);
    EXPECT_EQ(expected, m_host.vecCalls) << "hidden, the picture is given back";
    // Here the window is destroyed while the page is still in sight, with no Cancel to clear the
    // picture first. The recorded calls can still be read, because the host belongs to the fixture
    // and not to the window.
    m_pWnd->Open(CFG_PAGE_DEVICES);
    DestroyWindow(m_hWnd);
    PumpFor(10);
    expected.push_back(set);
    expected.push_back(clear);
    EXPECT_EQ(expected, m_host.vecCalls) << "destroyed, the picture is given back";
}

TEST_F(ConfigWindow, BeforeALoginTheChatPageIsClosedAndNothingIsWritten)
{
    // Clearing the path alone changes nothing on the pages; the reload makes the window ask the
    // host again and find no user file.
    m_host.strUserIni.clear();
    m_pWnd->ReloadPage(CFG_PAGE_CHAT);
    m_pWnd->Open(CFG_PAGE_GENERAL);
    EXPECT_FALSE(Find(L"PageOptChat")->IsEnabled());
    EXPECT_FALSE(Find(L"CheckAwayIdle")->IsEnabled());
    m_pWnd->ReloadPage(CFG_PAGE_HOTKEYS);
    EXPECT_FALSE(Find(L"PageOptHotKeys")->IsEnabled());
    EXPECT_FALSE(Find(L"EditAwayMinutes")->IsEnabled());
    // Both values lie at or below ones refused after a login, 5 for the record limit and 0 for the
    // minutes. On closed controls they must be ignored, or a user who is not logged in could never
    // press OK.
    Find(L"EditRecordLimit")->SetText(L"1");
    Find(L"EditAwayMinutes")->SetText(L"0");
    Click(L"BtnOk");
    EXPECT_EQ(L"", m_pWnd->ShownError()) << "a page nobody can use does not hold up the others";
    EXPECT_TRUE(m_host.vecCalls.empty());
}

// The saved accounts of the machine's login.ini, and folders below its Users.
class SavedAccountsPage : public ConfigWindow
{
protected:
    // The list, the stored choice and the folders are all prepared before the base class creates
    // the window, so that the first opening already finds them.
    void SetUp() override
    {
        wchar_t sz[MAX_PATH] = {};
        GetDataDir(sz, MAX_PATH);
        m_strUsers = std::wstring(sz) + L"Users\\";
        WriteIni(L"UserNum", L"NumCount", L"3");
        // An account is spread over several sections and held together by its index: Num1, Pwd1,
        // UserName1 and UserAccount1 all describe the second one. Removing an entry has to move
        // the later ones in each section alike.
        const wchar_t* const apszNum[] = {L"t-alice", L"t-bob", L"t-carol"};
        for (int i = 0; i < 3; ++i)
        {
            const std::wstring n = std::to_wstring(i);
            WriteIni(L"UserNum", (L"Num" + n).c_str(), apszNum[i]);
            WriteIni(L"Password", (L"Pwd" + n).c_str(), (L"cipher" + n).c_str());
        }
        // Bob alone has a display name and an account name. His folder is called t-bob-acc, while
        // Alice's goes by her number, so both ways of finding a folder are covered. Carol has no
        // folder at all.
        WriteIni(L"UserName", L"UserName1", L"Bob");
        WriteIni(L"UserAccount", L"UserAccount1", L"t-bob-acc");
        WriteIni(L"ClearSelect", L"Mode", L"0");
        for (const wchar_t* psz : {L"t-alice\\", L"t-bob-acc\\", L"t-bob-acc\\chat\\"})
            SHCreateDirectoryExW(nullptr, (m_strUsers + psz).c_str(), nullptr);
        std::ofstream((m_strUsers + L"t-bob-acc\\chat\\chat.db").c_str()) << "records";
        ConfigWindow::SetUp();
    }
    void TearDown() override
    {
        ConfigWindow::TearDown();
        for (const wchar_t* psz : {L"t-alice\\", L"t-bob-acc\\"})
            VelmoraTest::RemoveFolderTree(m_strUsers + psz);
    }
    bool Exists(const wchar_t* psz) { return GetFileAttributesW((m_strUsers + psz).c_str()) != INVALID_FILE_ATTRIBUTES; }
    // A missing list control gives no rows, just like an empty list, so the checks for particular
    // rows are what prove that the control is there.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> v;
        CListUI* p = dynamic_cast<CListUI*>(Find(L"AccountList"));
        for (int i = 0; p && i < p->GetCount(); ++i)
            v.push_back(Text(p->GetItemAt(i)));
        return v;
    }
    std::wstring m_strUsers;
};

// Goes from nothing chosen, through a refused and a confirmed removal with files, to clearing the
// rest from the list alone. The steps build on each other: the later indexes and call counts
// assume the earlier removals.
TEST_F(SavedAccountsPage, RemovesOneWithItsFilesThenAllFromTheListAfterTheConfirmation)
{
    m_pWnd->Open(CFG_PAGE_ACCOUNTS);
    // The row shows the number in brackets after the display name, and the number alone where no
    // name is stored.
    EXPECT_EQ((std::vector<std::wstring>{L"t-alice", L"Bob  (t-bob)", L"t-carol"}), Rows());
    EXPECT_TRUE(dynamic_cast<COptionUI*>(Find(L"RadioFromList"))->IsSelected()) << "the dialog's stored choice";
    Click(L"BtnRemoveAccount");
    EXPECT_EQ(English(L"STRING_CFG_ACCOUNT_CHOOSE"), Text(Find(L"TextAccountsState")));
    EXPECT_FALSE(Find(L"BtnAccountYes")->IsVisible());

    dynamic_cast<CListUI*>(Find(L"AccountList"))->SelectItem(1);
    Tick(L"RadioWithFiles", true);
    Click(L"BtnRemoveAccount");
    EXPECT_TRUE(Find(L"BtnAccountYes")->IsVisible());
    Click(L"BtnAccountNo");
    EXPECT_EQ(3u, Rows().size()) << "kept when the user said no";
    EXPECT_TRUE(m_host.vecCalls.empty());
    // The chosen row and the choice of files must outlast the No, since neither is set again
    // before this second question.
    Click(L"BtnRemoveAccount");
    Click(L"BtnAccountYes");
    EXPECT_EQ((std::vector<std::wstring>{L"t-alice", L"t-carol"}), Rows());
    EXPECT_EQ(L"2", ReadIni(L"UserNum", L"NumCount"));
    // Bob was index 1, so Carol moves from 2 to 1. Had her password stayed under Pwd2, her entry
    // would now be paired with Bob's.
    EXPECT_EQ(L"t-carol", ReadIni(L"UserNum", L"Num1"));
    EXPECT_EQ(L"cipher2", ReadIni(L"Password", L"Pwd1")) << "the stored password moved with its entry";
    EXPECT_FALSE(Exists(L"t-bob-acc\\")) << "the account's folder, by its own account name";
    EXPECT_TRUE(Exists(L"t-alice\\"));
    EXPECT_EQ(L"1", ReadIni(L"ClearSelect", L"Mode")) << "the choice is kept as the dialog keeps it";
    ASSERT_EQ(1u, m_host.vecCalls.size());
    // In both removals the value equals the number of accounts that left the list: 1 here, 2 when
    // the rest are cleared below.
    EXPECT_EQ(std::make_pair(static_cast<int>(CFG_CB_RELOAD_ACCOUNTS), 1), m_host.vecCalls[0]);
    EXPECT_EQ(English(L"STRING_CFG_ACCOUNTS_DONE"), Text(Find(L"TextAccountsState")));

    Tick(L"RadioFromList", true);
    Click(L"BtnClearAccounts");
    Click(L"BtnAccountYes");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(L"0", ReadIni(L"UserNum", L"NumCount"));
    EXPECT_TRUE(Exists(L"t-alice\\")) << "from the list only";
    EXPECT_EQ(L"0", ReadIni(L"ClearSelect", L"Mode"));
    ASSERT_EQ(2u, m_host.vecCalls.size());
    EXPECT_EQ(std::make_pair(static_cast<int>(CFG_CB_RELOAD_ACCOUNTS), 2), m_host.vecCalls[1]);
    // With an empty list the page answers at once, without a question to confirm.
    Click(L"BtnClearAccounts");
    EXPECT_EQ(English(L"STRING_CFG_ACCOUNTS_NONE"), Text(Find(L"TextAccountsState")));

    // The login panel removed one meanwhile: the reload shows the file's list.
    WriteIni(L"UserNum", L"NumCount", L"1");
    // The file is changed behind the window's back, and the list must drop what it showed and
    // follow the file.
    WriteIni(L"UserNum", L"Num0", L"t-dave");
    m_pWnd->ReloadPage(CFG_PAGE_ACCOUNTS);
    EXPECT_EQ((std::vector<std::wstring>{L"t-dave"}), Rows());
}

// Calls the functions below the page directly, because the account in use has to be named. Leaving
// the list and losing the folder are separate matters: an entry can go while its files stay.
TEST_F(SavedAccountsPage, TheFilesOfTheAccountInUseAndOfNamesOutsideUsersStay)
{
    // Joined to the Users folder, two dots would lead to the data folder above it, so deleting by
    // this name would take everything there.
    WriteIni(L"UserNum", L"Num2", L"..");
    wchar_t sz[MAX_PATH] = {};
    GetDataDir(sz, MAX_PATH);
    const std::wstring strIni = std::wstring(sz) + L"login.ini";
    const std::vector<TSavedAccount> all = LoadSavedAccounts(strIni, L"");
    ASSERT_EQ(3u, all.size());
    // The account in use is given in capitals while the folder is in small letters. Windows treats
    // both as one folder, so the comparison must ignore case or the files in use would be deleted.
    const TForgetResult r = ForgetSavedAccounts(sz, L"", all, true, L"T-BOB-ACC", nullptr);
    EXPECT_EQ(3, r.nRemoved) << "every entry leaves the list";
    // Of the three entries Alice's folder is removed, Bob's is in use and the dots name no account
    // folder. That makes two kept, and keeping them does not count as a failure.
    EXPECT_EQ(2, r.nFoldersKept) << "the folder in use and the name that is no folder";
    EXPECT_FALSE(r.bFailed);
    EXPECT_TRUE(Exists(L"t-bob-acc\\chat\\chat.db"));
    EXPECT_FALSE(Exists(L"t-alice\\"));
    EXPECT_TRUE(Exists(L"")) << "Users itself stays";
    EXPECT_EQ(0, SavedAccountCount(strIni.c_str(), L""));
}

// The folders of the clear-folders dialog, in a scratch folder.
class ClearFolders : public ::testing::Test
{
protected:
    // CreateDirectoryW makes one level at a time, so recv has to come before recv\\sub in the
    // list.
    void SetUp() override
    {
        m_strRoot = VelmoraTest::MakeScratchFolder(L"mirvo");
        for (const wchar_t* psz : {L"recv\\", L"recv\\sub\\", L"rec\\"})
            CreateDirectoryW((m_strRoot + psz).c_str(), nullptr);
        Write(L"recv\\a.bin", 1000);
        Write(L"recv\\sub\\b.bin", 2000);
        Write(L"recv\\chat.db", 10);
        Write(L"rec\\c.bin", 500);
    }
    void TearDown() override { VelmoraTest::RemoveFolderTree(m_strRoot); }
    void Write(const wchar_t* pszName, size_t n)
    {
        // Binary mode keeps the file at exactly n bytes, which the size checks depend on.
        std::ofstream out((m_strRoot + pszName).c_str(), std::ios::binary);
        out << std::string(n, 'x');
    }
    bool Exists(const wchar_t* pszName) { return GetFileAttributesW((m_strRoot + pszName).c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::wstring m_strRoot;
};

// Runs the dialog from counting through both answers to clearing and counting again. The sizes
// come from a count that runs beside the window, so each reading of them first pumps messages
// until the answer has arrived or the time is up.
TEST_F(ClearFolders, SizesThenClearsWhatIsTickedAfterTheConfirmation)
{
    // The sum takes in the subfolder and the chat database: 1000 + 2000 + 10 = 3010.
    EXPECT_EQ(3010u, FolderSize(m_strRoot + L"recv"));
    // 3010 divided by 1024 is about 2.94, shown with one decimal; below 1024 the size is given in
    // bytes, as with 500 B further down.
    EXPECT_EQ(L"2.9 KB", SizeText(3010));
    // The position in the list ties a folder to its check box: 0 is recv, 1 is rec, and the two
    // empty ones have no folder to offer.
    CClearFolderDlg* pDlg = new CClearFolderDlg({m_strRoot + L"recv\\", m_strRoot + L"rec\\", L"", L""});
    HWND hWnd = pDlg->Open();
    ASSERT_TRUE(IsWindow(hWnd));
    CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
    // The window stands before the sizes are counted; they come with a message.
    EXPECT_EQ(English(L"STRING_CFG_RECV_PATH") + L"  (" + English(L"STRING_CLRDIR_COUNTING") + L")",
              Text(pm->FindControl(L"CheckFolder0")));
    const DWORD dwStart = GetTickCount();
    // Waits for the text and not for IsCounting, since the answer still has to be handled as a
    // message. Subtracting unsigned tick counts stays right when the counter wraps, and ten
    // seconds bounds the wait if no size comes.
    while (Text(pm->FindControl(L"CheckFolder1")).find(L"500 B") == std::wstring::npos &&
           GetTickCount() - dwStart < 10000)
        PumpFor(5);
    EXPECT_FALSE(pDlg->IsCounting());
    EXPECT_EQ(English(L"STRING_CFG_RECV_PATH") + L"  (2.9 KB)", Text(pm->FindControl(L"CheckFolder0")));
    EXPECT_EQ(English(L"STRING_CFG_RECORD_PATH") + L"  (500 B)", Text(pm->FindControl(L"CheckFolder1")));
    EXPECT_FALSE(pm->FindControl(L"CheckFolder2")->IsVisible()) << "a folder not set is not offered";
    // Sends the notification a real click would cause, then pumps so that whatever the handler
    // posts is dealt with before the next check.
    auto Click = [&](const wchar_t* psz) {
        pm->SendNotify(pm->FindControl(psz), L"click");
        PumpFor(10);
    };
    Click(L"BtnClear");
    EXPECT_EQ(English(L"STRING_CLRDIR_NONE"), Text(pm->FindControl(L"TextState")));
    EXPECT_FALSE(pDlg->IsAsking());
    dynamic_cast<COptionUI*>(pm->FindControl(L"CheckFolder0"))->Selected(true);
    Click(L"BtnClear");
    EXPECT_TRUE(pDlg->IsAsking());
    Click(L"BtnNo");
    EXPECT_TRUE(Exists(L"recv\\a.bin")) << "kept when the user said no";
    // The tick from before the No still stands, so the question can be asked again without
    // choosing the folder anew.
    Click(L"BtnClear");
    Click(L"BtnYes");
    EXPECT_FALSE(Exists(L"recv\\a.bin"));
    EXPECT_FALSE(Exists(L"recv\\sub\\"));
    EXPECT_TRUE(Exists(L"recv\\")) << "the folder itself stays";
    EXPECT_TRUE(Exists(L"recv\\chat.db")) << "a chat database is never removed";
    EXPECT_TRUE(Exists(L"rec\\c.bin")) << "an unticked folder is left";
    EXPECT_EQ(English(L"STRING_CLRDIR_DONE_KEPT"), Text(pm->FindControl(L"TextState")));
    // Counted again after the clearing: what stayed.
    const DWORD dwAgain = GetTickCount();
    while (pDlg->IsCounting() && GetTickCount() - dwAgain < 10000)
        PumpFor(5);
    // The count can be over before its result is on the screen, so a further pump lets the message
    // arrive. The 10 bytes left are the chat database.
    PumpFor(20);
    EXPECT_EQ(English(L"STRING_CFG_RECV_PATH") + L"  (10 B)", Text(pm->FindControl(L"CheckFolder0")));
    // A window closed while its count runs takes no answer.
    Click(L"BtnClear");
    Click(L"BtnYes");
    // The window is destroyed straight after the Yes, and the pump then gives a late answer time
    // to arrive. There is nothing to compare: the test passes if handling that answer does not
    // touch the closed window.
    DestroyWindow(hWnd);
    PumpFor(50);
}

}  // namespace
