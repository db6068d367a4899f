// The self-update road in one process: the main window, the update window,
// the real middleware and the simulated platform's upgrade server, which
// serves the package over HTTP; the unpacker is a stand-in that records its
// command line.
#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <string>

#include "ButtonUI.h"
#include "ControlUI.h"
#include "IMtcSus.h"
#include "ProgressUI.h"
#include "RichEditUI.h"
#include "UpdateTestSupport.h"
#include "VerAde.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "ZqvSimUpgrade.h"
#include "app/OvrawndApp.h"
#include "chat/AnimatedImage.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "system/AppPaths.h"
#include "system/SysHelpers.h"
#include "update/UpdateMainDlg.h"
#include "update/ProductSite.h"
#include "update/UpdateMainLogic.h"
#include "ITranslator.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;

namespace {

// Differs from the running 5.2.0.3.0.20181011 in the fourth field, 4 against 3, so it counts as
// newer.
const char kNewVersion[] = "5.2.0.4.0.20190301";
const DWORD kRoadMs = 15000;

// Read through TestInConf, so a test can start a conference in the middle of the road by setting
// it to 1.
int g_nInConf = 0;
// 5137 as it reaches the main window; kept from the window, whose exit
// sequence belongs to the program's end, not to this process's tests.
HWND g_hInstallTarget = nullptr;
int g_nInstallSeen = 0;
// A WH_GETMESSAGE hook sees posted messages as the loop fetches them and may change them. Counting
// only under PM_REMOVE keeps a message that is first peeked at and then removed from counting
// twice. Rewritten to WM_NULL, it may still be dispatched but does nothing.
LRESULT CALLBACK CatchInstallStarted(int nCode, WPARAM wParam, LPARAM lParam)
{
    MSG* pMsg = reinterpret_cast<MSG*>(lParam);
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == WM_QUIT_FOR_UPDATE &&
        pMsg->hwnd == g_hInstallTarget)
    {
        ++g_nInstallSeen;
        pMsg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
// Global because TUpdateEnv takes plain function pointers, which cannot carry the fixture's folder
// with them. Ends with a backslash, as the environment requires.
std::wstring g_strProgramDir;

int TestInConf() { return g_nInConf; }
int TestCalling() { return 0; }
CUIString TestProgramDir() { return CUIString(g_strProgramDir.c_str()); }

std::wstring W(const char* psz) { return std::wstring(psz, psz + strlen(psz)); }
std::wstring T(const wchar_t* pszKey) { return GetLanPtr()->GetText(pszKey); }

// A description long enough to scroll.
std::string LongDescription()
{
    std::string s;
    // Each entry ends in a backslash and the letter n, two characters and not a line break.
    for (int i = 1; i <= 40; ++i)
        s += "Line " + std::to_string(i) + " of the changes\\n";
    return s;
}

// Builds the whole road for each test: a package and its simulated server, the middleware, the
// main window with its update window, and a program folder holding the recording unpacker.
// TearDown takes it apart and restores the server setting.
class UpdateRoadTest : public ::testing::Test
{
protected:
    std::wstring dir, record, oldSus;
    std::string package;
    HWND hMain = nullptr;
    CMainFrameWnd* frame = nullptr;

    void SetUp() override
    {
        dir = UpdTempFolder(L"update");
        // The space in the folder name makes the tests depend on the quoting of the unpacker's
        // parameters.
        g_strProgramDir = dir + L"Velmora Client\\";
        CreateDirectoryW(g_strProgramDir.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((UpdTestBinDir() + L"refitterex.exe").c_str(),
                              (g_strProgramDir + L"refitterex.exe").c_str(), FALSE));
        record = dir + L"refitterex_args.txt";
        SetEnvironmentVariableW(L"VELMORA_REFITTEREX_RECORD", record.c_str());
        package = UpdMakePackage(dir + L"package.zip");
        ASSERT_FALSE(package.empty());
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        ASSERT_TRUE(UpdLoadWorld(dir, kNewVersion, dir + L"package.zip", "exact", LongDescription()));

        wchar_t sz[64] = {};
        // The default marks a missing key, so TearDown can tell it from an existing one and delete
        // the key instead of writing text.
        GetPrivateProfileStringW(L"SusSvrAddr", L"SusAddr", L"<none>", sz, 64, LoginIni().c_str());
        oldSus = sz;
        SetSusAddr(L"127.0.80.8");
        // A package left by an earlier run would make the later checks on this path meaningless.
        DeleteFileW(PackagePath().c_str());
        g_nInConf = 0;
        g_bRestart = 0;
        CUpdateMainLogic::Instance().SetEnv({TestInConf, TestCalling, TestProgramDir});

        ASSERT_NE(0, InitVerAde());
        g_pMainLogic = new CMainLogic;
        frame = new CMainFrameWnd;
        hMain = frame->Create(nullptr, L"Velmora", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0);
        ASSERT_NE(nullptr, hMain);
        g_pMainLogic->SetMainWnd(hMain);
        g_pMainLogic->SetMainFrame(frame);
        // The frame must have made its update window by now; helpers such as Find use it without a
        // null check.
        ASSERT_NE(nullptr, Dlg());
    }

    void TearDown() override
    {
        if (IsWindow(hMain))
            DestroyWindow(hMain);
        MSG msg;
        // Destroying the main window can leave a quit message in the queue; taken out here, it
        // cannot end the next test's message loop.
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        FreeVerAde();
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        g_bRestart = 0;
        // Must come before the package is deleted below: a held handle denies delete sharing, and
        // DeleteFileW would fail.
        CUpdateMainLogic::Instance().ReleasePackage();
        CUpdateMainLogic::Instance().ResetEnv();
        // A null value deletes the key, which restores the state of a missing entry.
        SetSusAddr(oldSus == L"<none>" ? nullptr : oldSus.c_str());
        DeleteFileW(PackagePath().c_str());
        RemoveDirectoryW((std::wstring(GetAppDataDir()) + L"upd").c_str());
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
        SetEnvironmentVariableW(L"VELMORA_REFITTEREX_RECORD", nullptr);
        UpdRemoveFolder(dir);
    }

    static std::wstring LoginIni() { return std::wstring(GetAppDataDir()) + L"login.ini"; }
    static std::wstring PackagePath() { return std::wstring(GetAppDataDir()) + L"upd\\velmora_files.zip"; }
    static void SetSusAddr(const wchar_t* psz)
    {
        WritePrivateProfileStringW(L"SusSvrAddr", L"SusAddr", psz, LoginIni().c_str());
    }

    CUpdateMainDlg* Dlg() const { return frame ? frame->GetUpdateDlg() : nullptr; }
    CControlUI* Find(const wchar_t* pszName) const { return Dlg()->GetPaintManagerPtr()->FindControl(pszName); }
    // Notifies the control directly, with no mouse input. The tests rely on the handler having run
    // when this returns.
    void Click(const wchar_t* pszName) { Dlg()->GetPaintManagerPtr()->SendNotify(Find(pszName), L"click"); }
    bool Visible(const wchar_t* pszName) const
    {
        CControlUI* p = Find(pszName);
        return p && p->IsVisible();
    }
    std::wstring Text(const wchar_t* pszName) const { return std::wstring(Find(pszName)->GetText()); }
    bool DlgShown() const { return IsWindowVisible(Dlg()->GetHWND()) != 0; }
    bool WaitStep(int nStep, DWORD dwMs = kRoadMs)
    {
        return UpdPumpUntil([&] { return Dlg()->GetStep() == nStep; }, dwMs);
    }
    // The text the unpacker stand-in recorded after its own file name.
    std::wstring UnpackerArguments()
    {
        std::string bytes = UpdReadFile(record);
        // Reads the bytes as UTF-16; an odd last byte, as in a file still being written, is
        // dropped by the division.
        std::wstring line(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        size_t at = line.find(L"refitterex.exe");
        // Without the program's name the whole line is returned, so a failed comparison shows what
        // was recorded.
        if (at == std::wstring::npos)
            return line;
        // 14 is the length of refitterex.exe. A closing quotation mark and spaces may follow, so
        // "C:\x\refitterex.exe" -i "C:\x" gives -i "C:\x".
        at += 14;
        if (at < line.size() && line[at] == L'"')
            ++at;
        while (at < line.size() && line[at] == L' ')
            ++at;
        return line.substr(at);
    }
};

}  // namespace

// Walks the successful road: step 2 with a newer version, page 1 and step 3 during the download,
// page 2 and step 5 when the package is complete, then the install, which hides the window.
TEST_F(UpdateRoadTest, MenuCheckDownloadsAndHandsTheCheckedPackageToTheUnpacker)
{
    PostMessageW(hMain, WM_MENU_CHECK_UPDATE, 0, 0);
    ASSERT_TRUE(WaitStep(2)) << "no newer version reached the window; step " << Dlg()->GetStep();
    EXPECT_TRUE(DlgShown());
    EXPECT_EQ(0, Dlg()->GetPage());
    EXPECT_EQ(W(kNewVersion), std::wstring(Dlg()->GetNewVersion()));
    EXPECT_TRUE(Find(L"BtnOk")->IsEnabled());
    CRichEditUI* pDesc = static_cast<CRichEditUI*>(Find(L"REditVerDesc")->GetInterface(L"RichEdit"));
    std::wstring desc(pDesc->GetText());
    // The description opens with the current and the new version, one per line; the rich edit's
    // text has a single carriage return as its line end.
    EXPECT_EQ(0u, desc.find(T(L"STRING_CUR_VER") + L"5.2.0.3.0.20181011\r" + T(L"STRING_NEW_VER") +
                            L"5.2.0.4.0.20190301\r"))
        << std::string(desc.begin(), desc.end());
    EXPECT_NE(std::wstring::npos, desc.find(L"Line 40 of the changes"));
    // The scroll to the top has a message of its own, so it gets time to arrive before the
    // position is read.
    UpdPumpFor(100);
    LRESULT lFirst = -1;
    // Visible lines count from 0; starting lFirst at -1 makes an unanswered query fail the check.
    pDesc->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &lFirst);
    EXPECT_EQ(0, lFirst) << "the description is scrolled to its top";

    Click(L"BtnOk");
    EXPECT_EQ(1, Dlg()->GetPage());
    EXPECT_EQ(3, Dlg()->GetStep());
    EXPECT_TRUE(Dlg()->IsAnimating());
    ASSERT_TRUE(UpdPumpUntil([&] { return Dlg()->GetPage() == 2; }, kRoadMs));
    EXPECT_EQ(5, Dlg()->GetStep());
    EXPECT_EQ(100, static_cast<CProgressUI*>(Find(L"PrgDownLoad")->GetInterface(L"Progress"))->GetValue());
    EXPECT_EQ(package, UpdReadFile(PackagePath()));
    IMtcSus* pSus = GetSusPtr();
    // The OR is 0 only when all four flags are 0.
    EXPECT_EQ(0, pSus->IsUpdateDownloading() | pSus->IsVerChecking() | pSus->IsAutoVerChecking() | pSus->GetUpdUiFlag());
    EXPECT_TRUE(Visible(L"LoadComplete"));

    g_hInstallTarget = hMain;
    g_nInstallSeen = 0;
    // Installed before the clicks, so not even the first post can slip by, and limited to this
    // thread, which pumps the window's messages.
    HHOOK hHook = SetWindowsHookExW(WH_GETMESSAGE, CatchInstallStarted, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hHook);
    // A double click starts one unpacker.
    Click(L"BtnOk");
    Click(L"BtnOk");
    ASSERT_TRUE(UpdPumpUntil([&] { return UpdFileExists(record); }, kRoadMs)) << "the unpacker never ran";
    // The file can exist before it is fully written. The last parameter ends in a quotation mark,
    // so that character is taken as the sign of a complete line.
    UpdPumpUntil([&] { return !UnpackerArguments().empty() && UnpackerArguments().back() == L'"'; }, 3000);
    std::wstring installDir = g_strProgramDir.substr(0, g_strProgramDir.size() - 1);
    std::wstring expected = L"-i \"" + installDir + L"\" -p \"" + std::wstring(GetAppDataDir()) +
                            L"upd\" -c \"5.2.0.3.0.20181011\" -l \"5.2.0.4.0.20190301\"";
    EXPECT_EQ(expected, UnpackerArguments());
    EXPECT_TRUE(IsWin7OrLater());
    EXPECT_STREQ(L"runas", CUpdateMainLogic::Instance().GetLastVerb());
    EXPECT_FALSE(DlgShown());

    // The package stays as checked: nobody writes or deletes it while the program runs.
    EXPECT_TRUE(CUpdateMainLogic::Instance().IsPackageHeld());
    // This open offers to share reading and writing, so it can live with the held reader on its
    // own terms; the refusal comes from that handle, which shares reading only.
    HANDLE h = CreateFileW(PackagePath().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    EXPECT_FALSE(DeleteFileW(PackagePath().c_str()));

    // 5137 reaches the main window, which sets the quit flag when it handles it.
    bool bSeen = UpdPumpUntil([&] { return g_nInstallSeen == 1; }, kRoadMs);
    // Gives a second start time to show up before the count is checked.
    UpdPumpFor(300);
    UnhookWindowsHookEx(hHook);
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(1, g_nInstallSeen) << "the second click started the installation again";
}

namespace {
class UpdateWrongPackage : public UpdateRoadTest, public ::testing::WithParamInterface<const char*> {};
}

TEST_P(UpdateWrongPackage, IsDeletedAndNeverReachesTheUnpacker)
{
    // Set after SetUp has loaded its world as exact; the newer version is still offered, and only
    // the download goes wrong.
    ASSERT_EQ(1, ZqvSim_SetUpgradeMode(GetParam()));
    PostMessageW(hMain, WM_MENU_CHECK_UPDATE, 0, 0);
    ASSERT_TRUE(WaitStep(2));
    Click(L"BtnOk");
    ASSERT_TRUE(WaitStep(4)) << "step " << Dlg()->GetStep();
    EXPECT_EQ(T(L"STRING_DOWNLOAD_UPGRADE_FILE_FAIL"), Text(L"LbDownNote"));
    EXPECT_FALSE(Visible(L"BtnOk"));
    EXPECT_EQ(T(L"STRING_CLOSE_WITH_SPACE"), Text(L"BtnCancel"));
    EXPECT_FALSE(UpdFileExists(PackagePath()));
    IMtcSus* pSus = GetSusPtr();
    EXPECT_EQ(0, pSus->IsUpdateDownloading() | pSus->IsVerChecking());
    // Goes past the window and asks the logic directly: with the package deleted,
    // HoldCheckedPackage cannot open it, so nothing is launched.
    EXPECT_FALSE(CUpdateMainLogic::Instance().StartInstall(W(kNewVersion).c_str()));
    UpdPumpFor(300);
    EXPECT_FALSE(UpdFileExists(record));
    EXPECT_TRUE(IsWindow(hMain));
}

INSTANTIATE_TEST_SUITE_P(Modes, UpdateWrongPackage, ::testing::Values("altered", "short", "long"));

TEST_F(UpdateRoadTest, PackageSwappedAfterTheDownloadIsRefusedAtInstall)
{
    PostMessageW(hMain, WM_MENU_CHECK_UPDATE, 0, 0);
    ASSERT_TRUE(WaitStep(2));
    Click(L"BtnOk");
    ASSERT_TRUE(UpdPumpUntil([&] { return Dlg()->GetPage() == 2; }, kRoadMs));
    std::string swapped = package;
    // The XOR changes one byte for certain and keeps the length, so only a check of the content
    // can notice it.
    swapped[swapped.size() / 3] ^= 0x11;
    UpdWriteFile(PackagePath(), swapped);
    // On page 2 this button starts the install, where HoldCheckedPackage checks the file again,
    // refuses it and closes the handle.
    Click(L"BtnOk");
    UpdPumpFor(500);
    EXPECT_FALSE(UpdFileExists(record));
    EXPECT_FALSE(CUpdateMainLogic::Instance().IsPackageHeld());
    EXPECT_TRUE(IsWindow(hMain));
    EXPECT_TRUE(DlgShown()) << "the failure is shown, not swallowed";
    EXPECT_EQ(4, Dlg()->GetStep());
}

TEST_F(UpdateRoadTest, AutomaticCheckShowsTheWindowOnlyForANewerVersion)
{
    struct
    {
        const char* pszVersion;
        const wchar_t* pszSus;
        int nStep;
        bool bShown;
    } cases[] = {
        {"5.2.0.3.0.20181011", L"127.0.80.8", 1, false},   // nothing newer
        {kNewVersion, L"127.0.80.9", 1, false},            // not the upgrade server
        {kNewVersion, L"127.0.80.8", 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszVersion);
        ASSERT_TRUE(UpdLoadWorld(dir, c.pszVersion, dir + L"package.zip", "exact"));
        SetSusAddr(c.pszSus);
        // Visibility left over from an earlier row must not pass for the result of this one.
        ShowWindow(Dlg()->GetHWND(), SW_HIDE);
        PostMessageW(hMain, WM_AUTO_CHECK_UPDATE, 0, 0);
        ASSERT_TRUE(UpdPumpUntil([&] { return Dlg()->GetStep() == c.nStep; }, kRoadMs));
        // Pumps on after the step is reached, so a window shown a little late is still caught.
        UpdPumpFor(200);
        EXPECT_EQ(c.bShown, DlgShown());
        if (!c.bShown)
            EXPECT_EQ(0, GetSusPtr()->IsAutoVerChecking()) << "the check is over";
        else
        {
            LRESULT lFirst = -1;
            static_cast<CRichEditUI*>(Find(L"REditVerDesc")->GetInterface(L"RichEdit"))
                ->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &lFirst);
            EXPECT_EQ(0, lFirst);
        }
    }

    // A restarted program checks nothing.
    g_bRestart = 1;
    // Starts the call record afresh, so the loop below sees only calls made after the restart flag
    // was set.
    ZqvSim_Reset();
    PostMessageW(hMain, WM_AUTO_CHECK_UPDATE, 0, 0);
    UpdPumpFor(300);
    uint32_t n = ZqvSim_GetCallCount();
    for (uint32_t i = 0; i < n; ++i)
    {
        char sz[256];
        ZqvSim_GetCall(i, sz, sizeof(sz));
        // Compares the 23 characters of the command name alone, whatever follows it in the
        // recorded call.
        EXPECT_NE(0, strncmp(sz, "ZqvMt_MTCheckUpgradeCmd", 23));
    }
}

TEST_F(UpdateRoadTest, NotificationsSetTheTextsStepsAndButtons)
{
    struct
    {
        UINT uMsg;
        WPARAM wParam;
        int nPage;            // the page before the notification
        const wchar_t* pszCheck;  // key of the expected check-page text, null: unchanged
        const wchar_t* pszDown;   // key of the expected download-page text, null: unchanged
        bool bOkVisible;
    } cases[] = {
        {MTC_UI_SUS_ADDR_FAIL, 1, 0, L"STRING_DETECT_NO_DNS_CANNOT_UPGRADE", nullptr, true},
        {MTC_UI_SUS_ADDR_FAIL, 2, 0, L"STRING_DETECT_NO_DNS_CANNOT_UPGRADE", nullptr, true},
        {MTC_UI_SUS_ADDR_FAIL, 3, 0, L"STRING_SUS_DOMAIN_RESOLVE_FAIL", nullptr, true},
        {MTC_UI_SUS_ADDR_FAIL, 4, 0, L"STRING_ILLEGAL_SUS_IP", nullptr, true},
        {MTC_UI_SUS_CONNECT_FAIL, 0, 0, L"STRING_UNABLE_CONNECT_SUS_RETRY", nullptr, true},
        {MTC_UI_SUS_DISCONNECTED, 0, 0, L"STRING_SUS_DISCONNENCT_RETRY", nullptr, false},
        {MTC_UI_SUS_DISCONNECTED, 0, 1, nullptr, L"STRING_SUS_DISCONNENCT_FILE_DOWNLOAD_FAIL", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.uMsg << " " << c.wParam << " page " << c.nPage);
        // Puts the window back to page 0 and step 0, so each row begins alike and reaching step 1
        // shows that the notification was handled.
        Dlg()->StartCheckVersion();
        EXPECT_TRUE(Dlg()->IsAnimating());
        ASSERT_NE(nullptr, Dlg()->GetAnimator());
        EXPECT_EQ(8u, Dlg()->GetAnimator()->GetFrameCount()) << "the busy animation of resource 1886";
        EXPECT_TRUE(Dlg()->GetAnimator()->IsPlaying());
        if (c.nPage == 1)
            Click(L"BtnOk");   // no newer version known: the download starts nothing but the page
        // Kept for the rows without a download key, where this text must stay as it was.
        std::wstring downBefore = Text(L"LbDownNote");
        PostMessageW(Dlg()->GetHWND(), c.uMsg, c.wParam, 0);
        ASSERT_TRUE(WaitStep(1, 3000));
        EXPECT_FALSE(Dlg()->IsAnimating());
        if (c.pszCheck)
            EXPECT_EQ(T(c.pszCheck), std::wstring(Find(L"REditVerDesc")->GetText()));
        EXPECT_EQ(c.pszDown ? T(c.pszDown) : downBefore, Text(L"LbDownNote"));
        // After an address or connection failure the button stays visible but disabled; after a
        // disconnect it is hidden.
        EXPECT_EQ(c.bOkVisible, Visible(L"BtnOk"));
        EXPECT_FALSE(Find(L"BtnOk")->IsEnabled());
        EXPECT_EQ(T(L"STRING_CLOSE_WITH_SPACE"), Text(L"BtnCancel"));
        Click(L"BtnCancel");
        EXPECT_FALSE(DlgShown());
    }
}

TEST_F(UpdateRoadTest, ConferenceBlocksTheDownloadWithATip)
{
    PostMessageW(hMain, WM_MENU_CHECK_UPDATE, 0, 0);
    ASSERT_TRUE(WaitStep(2));
    // Set only after the newer version is found, since it is the download that is to be blocked,
    // not the check.
    g_nInConf = 1;
    Click(L"BtnOk");
    HWND hTip = nullptr;
    ASSERT_TRUE(UpdPumpUntil([&] { return (hTip = ThreadWindow(L"CMessageBoxDlg")) != nullptr; }, 3000));
    EXPECT_EQ(0, Dlg()->GetPage());
    EXPECT_FALSE(Find(L"BtnOk")->IsEnabled());
    EXPECT_EQ(T(L"STRING_CLOSE_WITH_SPACE"), Text(L"BtnCancel"));
    UpdPumpFor(300);
    EXPECT_EQ(0, ZqvSimLogin_GetCallCount("ZqvMt_MTStartDownloadUpgradeFileCmd"));
    EXPECT_EQ(0u, ZqvSim_GetUpgradeDownloadCount());
    // Sent, not posted, so the tip has handled the close before TearDown begins.
    SendMessageW(hTip, WM_CLOSE, 0, 0);
}

TEST_F(UpdateRoadTest, OkOnTheDownloadAndNewestPagesDoesNothing)
{
    PostMessageW(Dlg()->GetHWND(), MTC_UI_SUS_NO_NEW_VERSION, 1, 0);
    ASSERT_TRUE(WaitStep(1, 3000));
    EXPECT_EQ(3, Dlg()->GetPage());
    EXPECT_TRUE(Visible(L"AlreadyLatestVer"));
    EXPECT_FALSE(Visible(L"PicFlags"));
    EXPECT_EQ(std::wstring(FillText(T(L"STRING_ALREADY_NEW_VER").c_str(), L"Velmora")), Text(L"AlreadyLatestVerDesc"));
    // On page 3 OK has nothing to start, so page, step and the download count stay as they are.
    Click(L"BtnOk");
    EXPECT_EQ(3, Dlg()->GetPage());
    EXPECT_EQ(1, Dlg()->GetStep());
    EXPECT_EQ(0u, ZqvSim_GetUpgradeDownloadCount());
}
