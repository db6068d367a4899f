// The login panel end to end on the simulated platform's demo world: the real
// main window, receivers and middleware of this process, driven by input; and
// Velmora.exe itself, driven from outside.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CheckBoxUI.h"
#include "ComboBoxUI.h"
#include "ContainerUI.h"
#include "LoginDriver.h"
#include "EditUI.h"
#include "InProcessClient.h"
#include "IMtcConfig.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "PwdCipher.h"
#include "TestFolder.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/P2PChatRecord.h"
#include "login/LoginDlg.h"
#include "login/LoginLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainpanel/ImDlg.h"
#include "popup/LangText.h"
#include "popup/SelfFolderOverFlowTipDlg.h"
#include "receiver/ChatMsgRecver.h"
#include "receiver/ConfMsgRecver.h"
#include "receiver/ContactMsgRecver.h"
#include "receiver/LiveMsgRecver.h"
#include "receiver/MsgRecver.h"
#include "receiver/PivraMsgRecver.h"
#include "receiver/RecverInstance.h"
#include "system/AppPaths.h"
#include "system/FileHelpers.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 30000;

class LoginDialogEndToEnd : public ::testing::Test
{
protected:
    // The real main window of this process; a test of Velmora.exe makes none,
    // since the program would take it for a running instance.
    void StartInProcess() { m_client.Start(m_data.Path(), L"127.0.50.10"); }
    void TearDown() override { m_client.Stop(); }

    CPaintManagerUI* PM() { return m_client.PM(); }
    std::wstring ErrorText()
    {
        CControlUI* p = PM()->FindControl(L"LoginError");
        CControlUI* pLine = PM()->FindControl(L"errorinfo");
        if (!p || !pLine || !pLine->IsVisible())
            return std::wstring();
        return static_cast<const wchar_t*>(p->GetText());
    }
    void Click(const wchar_t* pszName) { m_client.Click(pszName); }
    void Type(const wchar_t* pszName, const wchar_t* pszText) { m_client.Type(pszName, pszText); }
    bool MainPanelShown() { return m_client.MainPanelShown(); }

    CScratchFolder m_data{L"loginend"};
    CInProcessClient m_client;
};

}  // namespace

TEST_F(LoginDialogEndToEnd, AWrongPasswordIsRefusedAndTheSecondTrySucceeds)
{
    ASSERT_NO_FATAL_FAILURE(StartInProcess());
    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Wrong-999");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return !ErrorText().empty(); }, kLoginMs)) << "no refusal reached the panel";
    EXPECT_EQ(std::wstring(LangText(L"STRING_WRONG_PSW")), ErrorText());
    EXPECT_FALSE(MainPanelShown());
    EXPECT_NE(nullptr, PM()->FindControl(L"ComboAccount")) << "the form is back";

    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Demo-123");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return MainPanelShown(); }, kLoginMs)) << "the main panel never replaced the login";
    PumpFor(150);  // removed controls go at the next delayed clean-up
    EXPECT_EQ(nullptr, m_client.Frame()->GetLoginCancelDlg());
    EXPECT_EQ(nullptr, PM()->FindControl(L"ComboAccount")) << "the login panels are gone";
    EXPECT_TRUE(CLoginLogic::Instance().IsLoginSuccess());
    EXPECT_STREQ("", CLoginLogic::Instance().GetCurLoginInfo().achPwd) << "the typed password is wiped";
}

// The platform's refusal of the account token carries its own words in GBK:
// they reach the panel whole under every code page the client runs on.
TEST_F(LoginDialogEndToEnd, APlatformRefusalInGbkShowsItsChineseText)
{
    ASSERT_NO_FATAL_FAILURE(StartInProcess());
    typedef void (*PFN_REFUSE)(uint32_t, const char*);
    typedef int (*PFN_STATE)(const char*, const char*);
    HMODULE hSim = GetModuleHandleW(L"zqvsim.dll");
    ASSERT_NE(nullptr, hSim);
    auto pfnRefuse = reinterpret_cast<PFN_REFUSE>(reinterpret_cast<void*>(GetProcAddress(hSim, "ZqvSim_SetTokenRefusal")));
    auto pfnState = reinterpret_cast<PFN_STATE>(reinterpret_cast<void*>(GetProcAddress(hSim, "ZqvSim_SetServerState")));
    ASSERT_NE(nullptr, pfnRefuse);
    ASSERT_NE(nullptr, pfnState);
    struct CRefusal
    {
        PFN_REFUSE pfnRefuse;
        PFN_STATE pfnState;
        // The login still waits for the IM server: it is called off first.
        ~CRefusal()
        {
            CancelLogin();
            PumpFor(300);
            pfnRefuse(0, nullptr);
            pfnState("im", "up");
        }
    } refusal{pfnRefuse, pfnState};
    // "平台账号令牌无效"; the IM server keeps the login going meanwhile, so
    // that the panel is still there to show the refusal.
    pfnRefuse(20203, "\xE5\xB9\xB3\xE5\x8F\xB0\xE8\xB4\xA6\xE5\x8F\xB7\xE4\xBB\xA4\xE7\x89\x8C\xE6\x97\xA0\xE6\x95\x88");
    ASSERT_EQ(1, pfnState("im", "silent"));

    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Demo-123");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return !ErrorText().empty(); }, kLoginMs))
        << "no refusal reached the panel; main panel " << MainPanelShown();
    EXPECT_EQ(std::wstring(L"\x5E73\x53F0\x8D26\x53F7\x4EE4\x724C\x65E0\x6548"), ErrorText());
    EXPECT_FALSE(MainPanelShown());
}

// Once the roster is complete the chat-record store's login steps have run:
// a chat's records are written to and read back from a file in the user's
// own chat folder.
TEST_F(LoginDialogEndToEnd, AfterTheLoginChatRecordsLiveInTheUsersChatFolder)
{
    ASSERT_NO_FATAL_FAILURE(StartInProcess());
    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Demo-123");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return MainPanelShown(); }, kLoginMs)) << "the login never completed";

    std::vector<uint8_t> msg(CHAT_MSG_SIZE, 0);
    const uint32_t when = 1709287200;
    memcpy(&msg[CHAT_MSG_SEND_TIME], &when, 4);
    memcpy(&msg[CHAT_MSG_SENDER], "demo2@im.demo", 13);
    memcpy(&msg[CHAT_MSG_TEXT], "hello from the demo world", 25);
    unsigned char extra[32] = {};
    std::string strPath;
    {
        CP2PChatRecord store(L"demo2@im.demo", 1, 1);
        ASSERT_EQ(1, store.InsertReceivedMsg(*reinterpret_cast<const TImChatMsg*>(msg.data()), extra));
        strPath = store.GetCurrentPath();
    }
    const std::string strData(m_data.Path().begin(), m_data.Path().end());
    ASSERT_EQ(0u, strPath.find(strData + "Users\\")) << strPath;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strPath.c_str())) << strPath;

    CP2PChatRecord again(L"demo2@im.demo", 1, 1);
    PumpUntil([&] {
        again.Refresh();
        return again.GetRecordCount() == 1;
    }, 5000);
    EXPECT_EQ(1, again.GetRecordCount());
    EXPECT_EQ(strPath, again.GetCurrentPath());
}

namespace {

// 2 MB received against a limit of 1 MB; what the folders hold is measured elsewhere.
bool TwoMegabytesReceived(ULONGLONG sizes[TRecvFolderSource::FOLDER_COUNT])
{
    for (int i = 0; i < TRecvFolderSource::FOLDER_COUNT; ++i)
        sizes[i] = i == 0 ? 2ull * 1024 * 1024 : 0;
    return true;
}
int OneMegabyteLimit() { return 1; }

struct TOwnedWarning
{
    HWND hOwner;
    HWND hFound;
};

BOOL CALLBACK FindOwnedWarning(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<TOwnedWarning*>(lp);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (wcscmp(szClass, L"CSelfFolderOverFlowTipDlg") == 0 && GetWindow(hWnd, GW_OWNER) == p->hOwner &&
        IsWindowVisible(hWnd))
        p->hFound = hWnd;
    return TRUE;
}

}  // namespace

// After a real login the folder warning's check box stores the reminder in the
// user's own settings at each click, and a cancel keeps the last state.
TEST_F(LoginDialogEndToEnd, TheFolderWarningsCheckBoxStoresTheReminderInTheUsersSettings)
{
    SetRecvFolderSource(TRecvFolderSource{TwoMegabytesReceived, OneMegabyteLimit});
    struct CRestore
    {
        // demo1's folder is shared by every test of the prefix: the reminder goes back on.
        ~CRestore()
        {
            if (IMtcConfig* pConfig = GetConfigPtr())
                pConfig->SetClearFolderNotify(1);
            SetRecvFolderSource(TRecvFolderSource{nullptr, nullptr});
        }
    } restore;
    ASSERT_NO_FATAL_FAILURE(StartInProcess());
    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Demo-123");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return MainPanelShown(); }, kLoginMs)) << "the login never completed";
    TOwnedWarning find = {m_client.Hwnd(), nullptr};
    ASSERT_TRUE(PumpUntil([&] {
        EnumWindows(FindOwnedWarning, reinterpret_cast<LPARAM>(&find));
        return find.hFound != nullptr;
    }, 10000)) << "no folder warning after the login";
    auto* pWarn = dynamic_cast<CSelfFolderOverFlowTipDlg*>(
        reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(find.hFound, GWLP_USERDATA)));
    ASSERT_NE(nullptr, pWarn);
    CPaintManagerUI* pm = pWarn->GetPaintManagerPtr();
    auto click = [&](const wchar_t* pszName) {
        CControlUI* p = pm->FindControl(pszName);
        ASSERT_NE(nullptr, p) << pszName;
        const RECT rc = p->GetPos();
        const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PostMessageW(find.hFound, WM_MOUSEMOVE, 0, lp);
        PostMessageW(find.hFound, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        PostMessageW(find.hFound, WM_LBUTTONUP, 0, lp);
        PumpFor(60);
    };
    auto* pCheck = dynamic_cast<CCheckBoxUI*>(pm->FindControl(L"IDC_CHECKBOX_NOTIP"));
    ASSERT_NE(nullptr, pCheck);
    EXPECT_FALSE(pCheck->GetCheck());

    // The setting is read from the user's config.ini at each call.
    auto stored = [] { return GetConfigPtr()->GetClearFolderNotify(); };
    click(L"IDC_CHECKBOX_NOTIP");
    ASSERT_TRUE(PumpUntil([&] { return pCheck->GetCheck(); }, 5000)) << "the click did not reach the box";
    EXPECT_TRUE(PumpUntil([&] { return stored() == 0; }, 5000)) << "ticked: no more reminders";
    click(L"IDC_CHECKBOX_NOTIP");
    ASSERT_TRUE(PumpUntil([&] { return !pCheck->GetCheck(); }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return stored() == 1; }, 5000)) << "unticked: reminded again";
    click(L"IDC_CHECKBOX_NOTIP");
    ASSERT_TRUE(PumpUntil([&] { return pCheck->GetCheck() && stored() == 0; }, 5000));
    ASSERT_TRUE(IsWindow(find.hFound)) << "the box leaves the warning up";
    click(L"IDC_BTN_CANCEL");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(find.hFound); }, 5000));
    EXPECT_EQ(0, stored()) << "the last state wins";
}

// Velmora.exe as a user drives it, from outside its process.
namespace {

namespace LD = LoginDriver;

const DWORD kExeWaitMs = 45000;

std::wstring ExeContactLogPath()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t szDay[16];
    _snwprintf(szDay, 16, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    return LD::DataDir() + L"log\\" + szDay + L"_contact_log.txt";
}

// The UTF-16 text of the contact log from a byte offset on.
std::wstring ExeContactLogFrom(LONGLONG llFrom)
{
    HANDLE h = CreateFileW(ExeContactLogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    LARGE_INTEGER size = {};
    GetFileSizeEx(h, &size);
    const LONGLONG llStart = llFrom < 2 ? 2 : llFrom;  // past the byte-order mark
    std::wstring text;
    if (size.QuadPart > llStart)
    {
        std::vector<char> bytes(static_cast<size_t>(size.QuadPart - llStart));
        LARGE_INTEGER at;
        at.QuadPart = llStart;
        SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
        DWORD dwGot = 0;
        ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &dwGot, nullptr);
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), dwGot / sizeof(wchar_t));
    }
    CloseHandle(h);
    return text;
}

LONGLONG ExeContactLogSize()
{
    WIN32_FILE_ATTRIBUTE_DATA fad = {};
    if (!GetFileAttributesExW(ExeContactLogPath().c_str(), GetFileExInfoStandard, &fad))
        return 0;
    return (static_cast<LONGLONG>(fad.nFileSizeHigh) << 32) | fad.nFileSizeLow;
}

struct TExeProcess
{
    DWORD dwPid;
    DWORD dwParent;
    std::wstring strName;
};

// Whether the process has loaded a module of that base name.
bool ExeHasModule(DWORD dwPid, const wchar_t* pszName)
{
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, dwPid);
    if (hSnap == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32W me = {};
    me.dwSize = sizeof me;
    bool bFound = false;
    for (BOOL b = Module32FirstW(hSnap, &me); b && !bFound; b = Module32NextW(hSnap, &me))
        bFound = _wcsicmp(me.szModule, pszName) == 0;
    CloseHandle(hSnap);
    return bFound;
}

// Velmora.exe and vlwatcher.exe processes started from this build's folder.
std::vector<TExeProcess> ExeOurProcesses()
{
    std::vector<TExeProcess> found;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return found;
    const std::wstring strBin = VELMORA_BIN_DIR;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL b = Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
    {
        if (_wcsicmp(pe.szExeFile, L"Velmora.exe") != 0 && _wcsicmp(pe.szExeFile, L"vlwatcher.exe") != 0)
            continue;
        HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID);
        if (!hProcess)
            continue;
        wchar_t szPath[MAX_PATH] = {};
        DWORD dwLen = MAX_PATH;
        const bool bOurs = QueryFullProcessImageNameW(hProcess, 0, szPath, &dwLen) &&
                           _wcsnicmp(szPath, strBin.c_str(), strBin.size()) == 0;
        CloseHandle(hProcess);
        if (bOurs)
            found.push_back({pe.th32ProcessID, pe.th32ParentProcessID, pe.szExeFile});
    }
    CloseHandle(hSnap);
    return found;
}

// The title bar's buttons sit from its right end (inset 3), 28 wide, 4 from
// the top: close, minimise, the switch button once logged in, the title menu.
HWND ExeOpenTitleMenu(HWND hMain, DWORD dwPid, bool bLoggedIn)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    LD::ClickAt(hMain, rc.right - 3 - 28 * (bLoggedIn ? 3 : 2) - 14, 4 + 14);
    return LD::WaitWindow(dwPid, 0, L"CMenuWnd", 10000);
}

// The menu's last item lies 20 above its bottom (1-pixel border, 4 inset, 30-pixel items).
void ExeClickLastMenuItem(HWND hMenu)
{
    RECT rc = {};
    GetClientRect(hMenu, &rc);
    LD::ClickAt(hMenu, rc.right / 2, rc.bottom - 20);
}

// Five items and two separators: the title menu before a login.
bool ExeIsMenuBeforeLogin(HWND hMenu)
{
    RECT rc = {};
    GetClientRect(hMenu, &rc);
    const int nRows = 5 * 30 + 2 * 9;
    return rc.bottom >= nRows && rc.bottom <= nRows + 2 * (1 + 4);
}

// Opens the title menu and chooses its last item (log-out once logged in,
// quit before) until the process ends; false when the menu is not the one of
// that login state.
bool ExeChooseLastTitleMenuItem(HWND hMain, HANDLE hProcess, DWORD dwPid, bool bLoggedIn)
{
    for (int nTry = 0; nTry < 4; ++nTry)
    {
        HWND hMenu = ExeOpenTitleMenu(hMain, dwPid, bLoggedIn);
        if (!hMenu)
            continue;
        if (ExeIsMenuBeforeLogin(hMenu) == bLoggedIn)
            return false;
        ExeClickLastMenuItem(hMenu);
        if (WaitForSingleObject(hProcess, 8000) == WAIT_OBJECT_0)
            return true;
    }
    return true;
}

// What a process still shows, for a failure's message.
std::string ExeShownWindows(DWORD dwPid) { return LD::ShownWindows(dwPid); }

DWORD ExeWaitExit(HANDLE hProcess)
{
    DWORD dwCode = STILL_ACTIVE;
    if (WaitForSingleObject(hProcess, kExeWaitMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(hProcess, &dwCode);
    return dwCode;
}

// A run of the program on the demo world; every process left is ended and
// login.ini put back.
class CExeRun
{
public:
    CExeRun() = default;
    ~CExeRun()
    {
        for (const TExeProcess& p : ExeOurProcesses())
        {
            if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, p.dwPid))
            {
                TerminateProcess(h, 99);
                WaitForSingleObject(h, 5000);
                CloseHandle(h);
            }
        }
        if (m_pi.hProcess)
            CloseHandle(m_pi.hProcess);
    }
    bool Start() { return LD::StartProgram(std::wstring(VELMORA_BIN_DIR) + L"\\Velmora.exe", m_pi); }
    HANDLE Process() const { return m_pi.hProcess; }
    DWORD Pid() const { return m_pi.dwProcessId; }

private:
    LD::CDemoStartScope m_demo;
    PROCESS_INFORMATION m_pi = {};
};

}  // namespace

TEST_F(LoginDialogEndToEnd, VelmoraExeLogsInKeepsTheAccountEncipheredAndLogsOutBackToTheDialog)
{
    CExeRun run;
    const LONGLONG llLogAt = ExeContactLogSize();
    ASSERT_TRUE(run.Start());
    HWND hMain = LD::WaitWindow(run.Pid(), 0, L"CMainFrameWnd", kExeWaitMs);
    ASSERT_NE(nullptr, hMain) << "the main window never showed";
    Sleep(500);
    ASSERT_TRUE(LD::FillLoginForm(hMain, L"demo1", L"Demo-123")) << LD::TypeAtWhy();
    // Remembered and logging in by itself: only the restart's mark keeps the
    // restarted program at the dialog.
    LD::ClickAt(hMain, LD::kRemember.x, LD::kRemember.y);
    LD::ClickAt(hMain, LD::kAutoLogin.x, LD::kAutoLogin.y);
    LD::ClickAt(hMain, LD::kLoginButton.x, LD::kLoginButton.y);

    // The account is saved right after the main panel replaced the login.
    bool bSaved = false;
    for (DWORD t = 0; t < kExeWaitMs && !bSaved; t += 200, Sleep(200))
        bSaved = LD::ReadIni(L"UserNum", L"Num0") == L"demo1";
    ASSERT_TRUE(bSaved) << "no login stored the account";
    // The device lists of the login refresh no diagnosis window, since none stands.
    ASSERT_TRUE(ExeHasModule(run.Pid(), L"pellarc.dll")) << "modules not read, or no chat records after the login";
    EXPECT_FALSE(ExeHasModule(run.Pid(), L"probita.dll")) << "the login loaded the diagnosis library";
    EXPECT_EQ(L"1", LD::ReadIni(L"Remember", L"IsRem0"));
    EXPECT_EQ(L"1", LD::ReadIni(L"AutoLogin", L"AutoLogin0"));
    const std::wstring strStored = LD::ReadIni(L"Password", L"Pwd0");
    ASSERT_FALSE(strStored.empty()) << "a remembered password is stored";
    EXPECT_EQ(std::wstring::npos, strStored.find(L"Demo-123")) << "the password is stored in clear";
    const std::string strStoredA(strStored.begin(), strStored.end());
    char szPlain[33] = {};
    ASSERT_TRUE(DecryptPwd(strStoredA.c_str(), szPlain, sizeof szPlain));
    EXPECT_STREQ("Demo-123", szPlain);

    // The program's link sets this machine-wide event for the watchdog, which
    // waits on it after the restart; the first program set it long ago, and it
    // is made again here, before the log-out, to see the restarted one's link.
    // Nothing waits on it before the log-out.
    HANDLE hLinked = CreateEventW(nullptr, TRUE, FALSE, L"EVENT_KILL_LOGIN_OUT_WND");
    ASSERT_NE(nullptr, hLinked);
    struct CLinkedEvent
    {
        HANDLE h;
        ~CLinkedEvent()
        {
            if (h)
                CloseHandle(h);
        }
    } linked{hLinked};
    ResetEvent(hLinked);

    // Log-out through the title menu: the program ends, the watchdog starts it
    // again. A window that shows after the login (the first use's) may close
    // the menu before its item is chosen: the user opens it again.
    ASSERT_TRUE(ExeChooseLastTitleMenuItem(hMain, run.Process(), run.Pid(), true)) << "no logged-in title menu";
    ASSERT_EQ(0u, ExeWaitExit(run.Process())) << "log-out did not end the program; " << ExeShownWindows(run.Pid());
    // The watchdog's log-out window stands until the new instance is connected.
    bool bLogOutShown = false;
    for (DWORD t = 0; t < kExeWaitMs && !bLogOutShown; t += 20)
        bLogOutShown = LD::WaitWindow(0, run.Pid(), L"CLogOutDlg", 0) != nullptr;
    EXPECT_TRUE(bLogOutShown) << "no log-out window while the program restarted";
    const std::wstring strFirstLog = ExeContactLogFrom(llLogAt);
    EXPECT_NE(std::wstring::npos, strFirstLog.find(L"[CMainFrameWnd::OnLoginSuccess] 登录成功，显示主界面"));
    EXPECT_NE(std::wstring::npos, strFirstLog.find(L"[CMainFrameWnd::OnMenuLogOut]用户注销登录"));
    const LONGLONG llRestartLogAt = ExeContactLogSize();

    HWND hNew = LD::WaitWindow(0, run.Pid(), L"CMainFrameWnd", kExeWaitMs);
    ASSERT_NE(nullptr, hNew) << "the watchdog did not start the program again";
    DWORD dwNew = 0;
    GetWindowThreadProcessId(hNew, &dwNew);
    std::vector<TExeProcess> running = ExeOurProcesses();
    auto itNew = std::find_if(running.begin(), running.end(), [&](const TExeProcess& p) { return p.dwPid == dwNew; });
    ASSERT_NE(running.end(), itNew);
    auto itWatcher = std::find_if(running.begin(), running.end(),
                                  [&](const TExeProcess& p) { return p.dwPid == itNew->dwParent; });
    // The watchdog may have ended already once the new program's link is up.
    if (itWatcher != running.end())
    {
        EXPECT_EQ(0, _wcsicmp(L"vlwatcher.exe", itWatcher->strName.c_str())) << "started by the watchdog";
    }
    HANDLE hNewProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwNew);
    ASSERT_NE(nullptr, hNewProcess);
    bool bLogOutGone = false;
    for (DWORD t = 0; t < kExeWaitMs && !bLogOutGone; t += 200, Sleep(200))
        bLogOutGone = LD::WaitWindow(0, run.Pid(), L"CLogOutDlg", 0) == nullptr;
    EXPECT_TRUE(bLogOutGone) << "the log-out window stayed after the new instance connected";

    // The link is where the auto-login box would start a login, on the
    // program's thread before it takes the menu's click: once the link is up,
    // no login may have started, and the program quits from the dialog.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hLinked, kExeWaitMs)) << "the restarted program never linked";
    CloseHandle(hLinked);
    linked.h = nullptr;
    EXPECT_TRUE(ExeChooseLastTitleMenuItem(hNew, hNewProcess, dwNew, false))
        << "the restarted program is logged in, or its title menu did not open";
    EXPECT_EQ(0u, ExeWaitExit(hNewProcess)) << "quit did not end the restarted program; " << ExeShownWindows(dwNew);
    CloseHandle(hNewProcess);
    const std::wstring strRestartLog = ExeContactLogFrom(llRestartLogAt);
    EXPECT_EQ(std::wstring::npos, strRestartLog.find(L"[CLoginDlg::OnLogin]")) << "a login started after the restart";
    EXPECT_EQ(std::wstring::npos, strRestartLog.find(L"[CMainFrameWnd::OnLoginSuccess] 登录成功")) << "logged in again";

    // Neither the program nor a watchdog is left.
    bool bGone = false;
    for (DWORD t = 0; t < 20000 && !bGone; t += 200, Sleep(200))
        bGone = ExeOurProcesses().empty();
    EXPECT_TRUE(bGone) << "a Velmora.exe or vlwatcher.exe still runs";
}

// A server whose name no one answers keeps the login waiting; closing the
// window then ends the program at once, not after the wait.
TEST_F(LoginDialogEndToEnd, VelmoraExeClosedWhileItsServerCannotBeFoundEndsAtOnce)
{
    const std::wstring strIni = LD::LoginIni();
    struct CServerBack
    {
        std::wstring strIni, strAutoCount, strAuto0;
        ~CServerBack()
        {
            WritePrivateProfileStringW(L"AutoLoginServer", L"SrvCount", strAutoCount.empty() ? nullptr
                                                                                            : strAutoCount.c_str(),
                                       strIni.c_str());
            WritePrivateProfileStringW(L"AutoLoginServer", L"SrvAddr0", strAuto0.empty() ? nullptr : strAuto0.c_str(),
                                       strIni.c_str());
        }
    } back{strIni, LD::ReadIni(L"AutoLoginServer", L"SrvCount"), LD::ReadIni(L"AutoLoginServer", L"SrvAddr0")};
    CExeRun run;
    const wchar_t kNowhere[] = L"aps.nowhere.invalid";
    WritePrivateProfileStringW(L"Server", L"ServerAddr0", kNowhere, strIni.c_str());
    WritePrivateProfileStringW(L"AutoLoginServer", L"SrvCount", L"1", strIni.c_str());
    WritePrivateProfileStringW(L"AutoLoginServer", L"SrvAddr0", kNowhere, strIni.c_str());
    ASSERT_TRUE(run.Start());
    HWND hMain = LD::WaitWindow(run.Pid(), 0, L"CMainFrameWnd", kExeWaitMs);
    ASSERT_NE(nullptr, hMain) << "the main window never showed";
    Sleep(500);
    ASSERT_TRUE(LD::FillLoginForm(hMain, L"demo1", L"Demo-123")) << LD::TypeAtWhy();
    LD::ClickAt(hMain, LD::kLoginButton.x, LD::kLoginButton.y);
    Sleep(3000);
    ASSERT_EQ(WAIT_TIMEOUT, WaitForSingleObject(run.Process(), 0)) << "the program ended by itself";
    const DWORD dwClose = GetTickCount();
    PostMessageW(hMain, WM_CLOSE, 0, 0);
    const bool bEnded = WaitForSingleObject(run.Process(), 5000) == WAIT_OBJECT_0;
    EXPECT_TRUE(bEnded) << "still running 5 s after the close; " << ExeShownWindows(run.Pid());
    if (bEnded)
        printf("closed during the server wait: ended after %lu ms\n", static_cast<unsigned long>(GetTickCount() - dwClose));
}

namespace {

// A one-byte file whose times lie nAgeSeconds back.
void ExeAgedFile(const std::wstring& strPath, LONGLONG nAgeSeconds)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD dw = 0;
    WriteFile(h, "x", 1, &dw, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const LONGLONG n = ((static_cast<LONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) - nAgeSeconds * 10000000;
    const FILETIME ft = {static_cast<DWORD>(n), static_cast<DWORD>(n >> 32)};
    SetFileTime(h, &ft, &ft, &ft);
    CloseHandle(h);
}

// The files of a tree.
int ExeCountFiles(const std::wstring& strFolder)
{
    int n = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++n;
        else if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            n += ExeCountFiles(strFolder + fd.cFileName + L"\\");
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

bool ExeExists(const std::wstring& strPath) { return GetFileAttributesW(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// A user of some years: an old log file and more received pictures than the
// program keeps. After the login the watchdog clears both.
TEST_F(LoginDialogEndToEnd, VelmoraExeClearsOldLogsAndSurplusPicturesAfterTheLogin)
{
    const std::wstring strLog = LD::DataDir() + L"log\\";
    CreateDirectoryW(strLog.c_str(), nullptr);
    const std::wstring strOld = strLog + L"2020-01-01_contact_log.txt";
    const std::wstring strRecent = strLog + L"2020-01-02_contact_log.txt";
    ExeAgedFile(strOld, 6 * 86400);
    ExeAgedFile(strRecent, 4 * 86400);
    const std::wstring strUser = LD::DataDir() + L"Users\\demo1\\";
    const std::wstring strPic = strUser + L"ZQCPic\\";
    CreateDirectoryW((LD::DataDir() + L"Users").c_str(), nullptr);
    CreateDirectoryW(strUser.c_str(), nullptr);
    CreateDirectoryW(strPic.c_str(), nullptr);
    struct CPicturesGone
    {
        std::wstring strPic;
        ~CPicturesGone() { VelmoraTest::RemoveFolderTree(strPic); }
    } gone{strPic};
    // Picture i is 6,000 - i minutes old: 0 to 999 are the oldest thousand.
    // They lie in forty folders: Wine compares a new name with every name of
    // its folder, and filling one folder with 5,001 took ten seconds.
    const auto pic = [&](int i) {
        return strPic + L"s" + std::to_wstring(i % 40) + L"\\p" + std::to_wstring(i) + L".png";
    };
    for (int i = 0; i < 40; ++i)
        CreateDirectoryW((strPic + L"s" + std::to_wstring(i)).c_str(), nullptr);
    for (int i = 0; i < 5001; ++i)
        ExeAgedFile(pic(i), (6000 - i) * 60LL);
    ASSERT_EQ(5001, ExeCountFiles(strPic));

    CExeRun run;
    ASSERT_TRUE(run.Start());
    HWND hMain = LD::WaitWindow(run.Pid(), 0, L"CMainFrameWnd", kExeWaitMs);
    ASSERT_NE(nullptr, hMain) << "the main window never showed";
    Sleep(500);
    ASSERT_TRUE(LD::FillLoginForm(hMain, L"demo1", L"Demo-123")) << LD::TypeAtWhy();
    LD::ClickAt(hMain, LD::kLoginButton.x, LD::kLoginButton.y);

    bool bCleared = false;
    for (DWORD t = 0; t < 2 * kExeWaitMs && !bCleared; t += 500, Sleep(500))
        bCleared = !ExeExists(strOld) && ExeCountFiles(strPic) == 4001;
    EXPECT_TRUE(bCleared) << "old log " << (ExeExists(strOld) ? "kept" : "gone") << ", " << ExeCountFiles(strPic)
                          << " pictures";
    EXPECT_TRUE(ExeExists(strRecent)) << "a four-day-old log is kept";
    EXPECT_FALSE(ExeExists(pic(0)));
    EXPECT_FALSE(ExeExists(pic(999)));
    EXPECT_TRUE(ExeExists(pic(1000)));
    EXPECT_TRUE(ExeExists(pic(5000)));
    DeleteFileW(strRecent.c_str());
}
