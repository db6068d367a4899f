// The watchdog's windows in process: the log-out window by kind, its close by
// timer, the "don't remind" box, the crash notice, and the antivirus scan
// over given process lists.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "AntiVirusScan.h"
#include "CheckBoxUI.h"
#include "ControlUI.h"
#include "CrashAlertDlg.h"
#include "DataDir.h"
#include "ITranslator.h"
#include "LogOutDlg.h"
#include "PaintManagerUI.h"
#include "WatchCommand.h"
#include "WatchText.h"

using namespace LumoraCore;

namespace {

// Runs the log-out window and the crash notice without a user, and feeds made-up process lists to
// the antivirus notice. A window test creates its window, reads the controls by name through the
// paint manager, sends the click as a notification and only then calls ShowModal, which is
// expected to return 1. Resources are set once for the suite, and the language is set again before
// each test because texts are compared in English. login.ini and the shell starter outlive a test,
// so the tests that change them put the old value back.
std::wstring Bin() { return std::wstring(VELMORA_BIN_DIR) + L"\\"; }

class WatcherWindows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Mapped for its resources alone: with this flag Windows neither runs the DLL's entry
        // point nor loads its imports.
        static HMODULE s_hResource =
            LoadLibraryExW((Bin() + L"ovraresource.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        // The picture index is read beside the instance: the program folder's.
        CPaintManagerUI::SetInstance(GetModuleHandleW(L"lumora.dll"));
        CPaintManagerUI::SetResourcePath(Bin().c_str());
        CPaintManagerUI::SetResourceDll(s_hResource);
        CPaintManagerUI::SetResourceIndexFileName(L"resource.ini");
        GetLanPtr()->Init((Bin() + L"i18n\\").c_str(), L"english");
    }
    void SetUp() override { GetLanPtr()->SetLanguage(L"english"); }
};

// A missing control counts as hidden. If the layout failed to load, all expectations of false
// would pass, so a caller should first assert that a known control exists.
bool Visible(CAppWindow& w, const wchar_t* pszName)
{
    CControlUI* p = w.GetPaintManagerPtr()->FindControl(pszName);
    return p && p->IsVisible();
}

// The marker tells a missing control from one with empty text.
std::wstring Text(CAppWindow& w, const wchar_t* pszName)
{
    CControlUI* p = w.GetPaintManagerPtr()->FindControl(pszName);
    return p ? std::wstring(p->GetText()) : L"<none>";
}

// Returns null on failure; callers assert on the result before they look up any control.
HWND Create(CAppWindow& w)
{
    HWND h = w.Create(nullptr, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);
    if (h)
        w.CenterWindow();
    // For a look at the window: shown a while before the test goes on.
    if (h && GetEnvironmentVariableW(L"VELMORA_HOLD_WATCHER_WINDOWS", nullptr, 0))
    {
        ShowWindow(h, SW_SHOWNOACTIVATE);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
        // it gives 512 ms.
        for (DWORD t = GetTickCount(); GetTickCount() - t < 4000;)
        {
            MSG msg;
            // Messages are dispatched here because no modal loop runs yet; without this the window
            // would not paint while it is held.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(20);
        }
    }
    return h;
}

TEST_F(WatcherWindows, LogOutWindowShowsItsControlsByKind)
{
    const struct
    {
        int nKind;
        const wchar_t* pszTitle;
        // Expected visibility of the wait animation, OK button, icon, tip text, logging-off text
        // and "don't remind" box, in the order checked below.
        bool bAnim, bOk, bIcon, bTip, bUnlogin, bCheck;
    } cases[] = {
        {LOGOUT_KIND_ANTIVIRUS, L"Note", false, true, true, true, false, true},
        {LOGOUT_KIND_LOGGING_OFF, L"Velmora", true, false, false, false, true, false},
        {LOGOUT_KIND_ELSEWHERE, L"Note", false, true, true, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        CLogOutDlg dlg(c.nKind, L"the message");
        ASSERT_NE(nullptr, Create(dlg));
        ASSERT_NE(nullptr, dlg.GetPaintManagerPtr()->FindControl(L"IDC_TEXT_TIP")) << "layout 1853 not loaded";
        EXPECT_EQ(c.pszTitle, Text(dlg, L"IDC_TEXT_TITLE"));
        EXPECT_EQ(c.bAnim, Visible(dlg, L"IDC_ANIM_WAIT"));
        EXPECT_EQ(c.bOk, Visible(dlg, L"IDC_BTN_OK"));
        EXPECT_EQ(c.bIcon, Visible(dlg, L"IDC_TIP_ICON"));
        EXPECT_EQ(c.bTip, Visible(dlg, L"IDC_TEXT_TIP"));
        EXPECT_EQ(c.bUnlogin, Visible(dlg, L"IDC_TEXT_UNLOGIN"));
        EXPECT_EQ(c.bCheck, Visible(dlg, L"IDC_CHECKBOX_NOTIP"));
        // The constructor's message appears only in the kinds that show the tip. The logging-off
        // kind is given the same message but shows its own fixed text in another control.
        if (c.bTip)
            EXPECT_EQ(L"the message", Text(dlg, L"IDC_TEXT_TIP"));
        else
            EXPECT_EQ(L"Logging off…Please be patient.", Text(dlg, L"IDC_TEXT_UNLOGIN"));
        dlg.GetPaintManagerPtr()->SendNotify(dlg.GetPaintManagerPtr()->FindControl(L"IDC_BTN_CLOSE"), L"click");
        EXPECT_EQ(1u, dlg.ShowModal());
    }
}

TEST_F(WatcherWindows, ElsewhereNoticeClosesItselfAfterFifteenSeconds)
{
    CLogOutDlg dlg(LOGOUT_KIND_ELSEWHERE, WatchText(L"STRING_ACCOUNT_LOGIN_AT_OTHER_PLACE").c_str());
    const DWORD dwStart = GetTickCount();
    // The window is passed in without Create, and nothing clicks it: the return value of 1 has to
    // come from the timer.
    EXPECT_EQ(1u, RunLogOutDlg(dlg));
    const DWORD dwElapsed = GetTickCount() - dwStart;
    // Half a second below the fifteen allows for coarse timers and ticks; the wide upper bound
    // allows for a slow machine.
    EXPECT_GE(dwElapsed, 14500u);
    EXPECT_LT(dwElapsed, 60000u);
}

TEST_F(WatcherWindows, DontRemindIsWrittenOnlyFromTheAntivirusNoticeWithItsBoxTicked)
{
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    const std::wstring strIni = std::wstring(szData) + L"login.ini";
    wchar_t szOld[64] = {};
    // The default marks a missing key, so that the restore at the end can tell it from a stored
    // value.
    GetPrivateProfileStringW(L"DetectProcess", L"AntiAir", L"<none>", szOld, 64, strIni.c_str());
    const struct
    {
        int nKind;
        bool bTick;
        const wchar_t* pszAfter;
    } cases[] = {
        {LOGOUT_KIND_ANTIVIRUS, false, L"1"},
        {LOGOUT_KIND_ELSEWHERE, true, L"1"},
        {LOGOUT_KIND_ANTIVIRUS, true, L"0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        // Each row starts from 1, so a row that expects 1 proves that nothing was written and the
        // row before has no influence.
        WritePrivateProfileStringW(L"DetectProcess", L"AntiAir", L"1", strIni.c_str());
        CLogOutDlg dlg(c.nKind, L"notice");
        ASSERT_NE(nullptr, Create(dlg));
        CPaintManagerUI* pm = dlg.GetPaintManagerPtr();
        // The box can be ticked through its interface even in the elsewhere kind, where it is
        // hidden; that row shows that the kind decides as well as the tick.
        if (c.bTick)
            static_cast<COptionUI*>(pm->FindControl(L"IDC_CHECKBOX_NOTIP")->GetInterface(L"Option"))->Selected(true);
        pm->SendNotify(pm->FindControl(L"IDC_BTN_OK"), L"click");
        EXPECT_EQ(1u, dlg.ShowModal());
        wchar_t sz[64] = {};
        GetPrivateProfileStringW(L"DetectProcess", L"AntiAir", L"", sz, 64, strIni.c_str());
        EXPECT_STREQ(c.pszAfter, sz);
    }
    // A null value deletes the key, which restores a file that had none.
    WritePrivateProfileStringW(L"DetectProcess", L"AntiAir", wcscmp(szOld, L"<none>") ? szOld : nullptr, strIni.c_str());
}

TEST_F(WatcherWindows, CrashNoticeRestartsThisFoldersProgramAndOpensTheLogInNotepad)
{
    std::vector<std::wstring> starts;
    ShellStartFn saved = WatchShellStarter();
    // Records file and parameters instead of starting anything, and reports success.
    WatchShellStarter() = [&](const std::wstring& strFile, const std::wstring& strParams) {
        starts.push_back(strFile + L"|" + strParams);
        return true;
    };
    CCrashAlertDlg dlg;
    ASSERT_NE(nullptr, Create(dlg));
    const std::wstring strTip = Text(dlg, L"IDC_TEXT_TIP");
    EXPECT_EQ(0u, strTip.find(L"Sorry! Velmora quit unexpectedly.")) << std::string(strTip.begin(), strTip.end());
    EXPECT_NE(std::wstring::npos, strTip.find(L"<a>see details</a>"));
    CPaintManagerUI* pm = dlg.GetPaintManagerPtr();
    // The link goes first and the restart second; the checks on starts[0] and starts[1] rely on
    // this order.
    pm->SendNotify(pm->FindControl(L"IDC_TEXT_TIP"), L"link");
    pm->SendNotify(pm->FindControl(L"IDC_BTN_RESTART"), L"click");
    EXPECT_EQ(1u, dlg.ShowModal());
    // Put back before the ASSERT below, which leaves the test on failure: the lambda refers to the
    // local starts.
    WatchShellStarter() = saved;
    ASSERT_EQ(2u, starts.size());
    wchar_t szWindows[MAX_PATH] = {}, szData[MAX_PATH] = {};
    GetWindowsDirectoryW(szWindows, MAX_PATH);
    GetDataDir(szData, MAX_PATH);
    // The log path is quoted because the data folder may contain spaces. GetDataDir's result ends
    // in a backslash, GetWindowsDirectoryW's here does not.
    EXPECT_EQ(std::wstring(szWindows) + L"\\notepad.exe|\"" + szData + L"crash.log\"", starts[0]);
    EXPECT_EQ(WatcherFolder() + L"Velmora.exe|", starts[1]);
}

TEST_F(WatcherWindows, ScanNamesTheTrustedProductsOnce)
{
    const std::wstring strIni = Bin() + L"res\\DetectProcess.ini";
    const std::wstring strTrust = FillText(WatchText(L"STRING_ADD_VL_TRUST"), {L"Velmora"});
    const std::wstring strEnd = WatchText(L"STRING_ADD_VL_TRUST_END");
    const struct
    {
        const char* pszName;
        std::vector<TRunningProgram> programs;
        // The whole expected notice. A program without a path yields none, and two programs of one
        // product name it once. ekrn.exe replaces the list of names with its own text, and
        // avgnt.exe listed after it gives the Avira text. The cut row leaves this empty, as it is
        // checked by its shape.
        std::wstring strNotice;
    } cases[] = {
        {"none", {{L"notepad.exe", L"C:\\windows\\notepad.exe"}}, L""},
        {"no path", {{L"avp.exe", L""}}, L""},
        {"one", {{L"avp.exe", L"C:\\kav\\avp.exe"}}, strTrust + L"卡巴斯基" + strEnd},
        {"duplicates", {{L"360tray.exe", L"C:\\a"}, {L"360safe.exe", L"C:\\b"}, {L"avp.exe", L"C:\\c"}},
         strTrust + L"360安全卫士、卡巴斯基" + strEnd},
        {"cut at 24 with 等",
         {{L"pccmain.exe", L"C:\\1"}, {L"BaiduSd.exe", L"C:\\2"}, {L"360sd.exe", L"C:\\3"}, {L"rstray.exe", L"C:\\4"},
          {L"kxetray.exe", L"C:\\5"}, {L"KVSrvXP.exe", L"C:\\6"}, {L"VPTray.exe", L"C:\\7"}, {L"mcagent.exe", L"C:\\8"},
          {L"ksafetray.exe", L"C:\\9"}, {L"360tray.exe", L"C:\\10"}},
         L""},
        {"ESET", {{L"avp.exe", L"C:\\c"}, {L"ekrn.exe", L"C:\\eset"}},
         FillText(WatchText(L"STRING_ESET_NOD32_SET_TIP"), {L"Velmora"})},
        {"Avira", {{L"ekrn.exe", L"C:\\eset"}, {L"avgnt.exe", L"C:\\avira"}},
         FillText(WatchText(L"STRING_ADD_VL_ANTIVIR_TRUST"), {L"Velmora", L"小红伞"})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const std::wstring strNotice = AntiVirusNotice(c.programs, strIni);
        if (std::string(c.pszName) == "cut at 24 with 等")
        {
            ASSERT_EQ(0u, strNotice.find(strTrust));
            // What lies between the fixed opening and ending: the joined names and the closing 等.
            const std::wstring strNames = strNotice.substr(strTrust.size(), strNotice.size() - strTrust.size() - strEnd.size());
            ASSERT_GE(strNames.size(), 2u);
            EXPECT_EQ(L"等", strNames.substr(strNames.size() - 1));
            const std::wstring strJoined = strNames.substr(0, strNames.size() - 1);
            EXPECT_GT(strJoined.size(), 24u);
            // The last separator's index is the length of the list before the last name. With it
            // at 22 and a last name of 5 characters, the list was 22 long, still within 24, and
            // became 28, where it stops.
            EXPECT_LE(strJoined.rfind(L"、"), 24u) << "the list stops after the name that crossed 24 characters";
            continue;
        }
        EXPECT_EQ(c.strNotice, strNotice);
    }
}

}  // namespace
