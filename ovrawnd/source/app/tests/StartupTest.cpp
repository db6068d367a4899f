// Velmora.exe as a user starts it: the main window, the quit, a second start,
// bad command lines and a data folder that refuses writes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "DataDir.h"

namespace {

const DWORD kWaitMs = 30000;

std::wstring DataDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetDataDir(sz, MAX_PATH);
    return sz;
}

std::wstring LoginIni() { return DataDir() + L"login.ini"; }

std::wstring ReadLoginIni(const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[128] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"<none>", sz, 128, LoginIni().c_str());
    return sz;
}

struct FindCtx
{
    DWORD dwPid;
    const wchar_t* pszClass;  // null: any
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lp)
{
    FindCtx* pCtx = reinterpret_cast<FindCtx*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid != pCtx->dwPid)
        return TRUE;
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (!pCtx->pszClass || wcscmp(szClass, pCtx->pszClass) == 0)
        pCtx->found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD dwPid, const wchar_t* pszClass)
{
    FindCtx ctx{dwPid, pszClass, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

std::wstring TitleOf(HWND hWnd)
{
    wchar_t sz[128] = {};
    GetWindowTextW(hWnd, sz, 128);
    return sz;
}

// A started Velmora.exe, ended by force if a test leaves it running.
class CClient
{
public:
    explicit CClient(const std::wstring& strArgs)
    {
        std::wstring strExe = std::wstring(VELMORA_BIN_DIR) + L"\\Velmora.exe";
        std::wstring strCmd = L"\"" + strExe + L"\" " + strArgs;
        std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
        cmd.push_back(0);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        if (CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi))
            CloseHandle(m_pi.hThread);
    }
    ~CClient()
    {
        if (m_pi.hProcess)
        {
            if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
            {
                TerminateProcess(m_pi.hProcess, 99);
                WaitForSingleObject(m_pi.hProcess, 5000);
            }
            CloseHandle(m_pi.hProcess);
        }
    }
    bool Started() const { return m_pi.hProcess != nullptr; }
    DWORD Pid() const { return m_pi.dwProcessId; }

    // The first window of the class (shown, when asked) before the time-out.
    HWND WaitWindow(const wchar_t* pszClass, bool bVisible, DWORD dwMs = kWaitMs)
    {
        for (DWORD t = 0; t < dwMs; t += 100)
        {
            for (HWND h : WindowsOf(Pid(), pszClass))
                if (!bVisible || IsWindowVisible(h))
                    return h;
            if (WaitForSingleObject(m_pi.hProcess, 100) == WAIT_OBJECT_0)
                return nullptr;
        }
        return nullptr;
    }

    // The exit code, or STILL_ACTIVE after the time-out. bSawWindow tells
    // whether any top-level window of the process showed meanwhile.
    DWORD WaitExit(DWORD dwMs = kWaitMs, bool* pbSawWindow = nullptr)
    {
        for (DWORD t = 0; t < dwMs; t += 50)
        {
            if (pbSawWindow)
                for (HWND h : WindowsOf(Pid(), nullptr))
                    if (IsWindowVisible(h))
                        *pbSawWindow = true;
            if (WaitForSingleObject(m_pi.hProcess, 50) == WAIT_OBJECT_0)
                break;
        }
        DWORD dwCode = STILL_ACTIVE;
        GetExitCodeProcess(m_pi.hProcess, &dwCode);
        return dwCode;
    }

private:
    PROCESS_INFORMATION m_pi = {};
};

// Starts in English so that window titles are known; puts the language back.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectoryW(DataDir().c_str(), nullptr);
        m_strOldLang = ReadLoginIni(L"LangType", L"lang");
        WritePrivateProfileStringW(L"LangType", L"lang", L"english", LoginIni().c_str());
        WritePrivateProfileStringW(L"LangType", L"loginlang", nullptr, LoginIni().c_str());
        // Not a first start: the guide would hold the start until closed.
        WritePrivateProfileStringW(L"SoftUpdate", L"FirstStart", L"0", LoginIni().c_str());
    }
    void TearDown() override
    {
        WritePrivateProfileStringW(L"LangType", L"lang",
                                   m_strOldLang == L"<none>" ? nullptr : m_strOldLang.c_str(),
                                   LoginIni().c_str());
    }

    std::wstring m_strOldLang;
};

}  // namespace

TEST_F(StartupTest, MainWindowAppearsWithItsLayoutAndQuitEndsWithCodeZero)
{
    CClient client(L"");
    ASSERT_TRUE(client.Started());
    HWND hMain = client.WaitWindow(L"CMainFrameWnd", true);
    ASSERT_NE(nullptr, hMain) << "the main window never showed";
    EXPECT_EQ(L"Velmora", TitleOf(hMain));
    EXPECT_EQ(hMain, FindWindowW(L"CMainFrameWnd", L"Velmora"));
    EXPECT_NE(nullptr, GetPropW(hMain, L"Velmora_Property"));
    RECT rc = {};
    GetWindowRect(hMain, &rc);
    EXPECT_EQ(265, rc.right - rc.left) << "the size of the main window's layout";

    // Owned by the hidden owner window of class "Velmora".
    HWND hOwner = GetWindow(hMain, GW_OWNER);
    ASSERT_NE(nullptr, hOwner);
    wchar_t szClass[32] = {};
    GetClassNameW(hOwner, szClass, 32);
    EXPECT_STREQ(L"Velmora", szClass);
    EXPECT_FALSE(IsWindowVisible(hOwner));

    // The six receivers and the whiteboard bridge, hidden.
    std::vector<std::wstring> titles;
    for (HWND h : WindowsOf(client.Pid(), nullptr))
    {
        titles.push_back(TitleOf(h));
        if (titles.back().find(L"Recver") != std::wstring::npos || titles.back() == L"CHandleWbMsgWnd")
            EXPECT_FALSE(IsWindowVisible(h)) << std::string(titles.back().begin(), titles.back().end());
    }
    for (const wchar_t* pszName : {L"CMsgRecver", L"CChatMsgRecver", L"CContactMsgRecver", L"CConfMsgRecver",
                                   L"CLiveMsgRecver", L"CPivraMsgRecver", L"CHandleWbMsgWnd"})
        EXPECT_NE(titles.end(), std::find(titles.begin(), titles.end(), std::wstring(pszName)))
            << "no window " << std::string(pszName, pszName + wcslen(pszName));

    // The language read from login.ini is written back for the other
    // programs; the login platforms are reset; the log folder exists.
    EXPECT_EQ(L"english", ReadLoginIni(L"LangType", L"loginlang"));
    EXPECT_EQ(L"0", ReadLoginIni(L"PreLoginPlatform", L"PlatformType"));
    EXPECT_EQ(L"3", ReadLoginIni(L"LoginPlatform", L"PlatformType"));
    DWORD dwLog = GetFileAttributesW((DataDir() + L"log").c_str());
    EXPECT_TRUE(dwLog != INVALID_FILE_ATTRIBUTES && (dwLog & FILE_ATTRIBUTE_DIRECTORY));

    // The start handed the anti-virus watch to the watchdog; the connected
    // session has signalled it.
    HANDLE hDetect = OpenEventW(SYNCHRONIZE, FALSE, L"DetectAir");
    ASSERT_NE(nullptr, hDetect);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hDetect, 0));
    CloseHandle(hDetect);

    // A crash would end the program with code 0 as well, leaving its report.
    const std::wstring strCrashZip = std::wstring(VELMORA_BIN_DIR) + L"\\Crash.zip";
    DeleteFileW(strCrashZip.c_str());
    PostMessageW(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, client.WaitExit());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strCrashZip.c_str())) << "the program crashed";
}

TEST_F(StartupTest, MalformedLoginCommandLineEndsWithCodeTwoShowingNothing)
{
    for (const wchar_t* pszArgs : {L"account=alice#password=pw", L"loginPlatform=1#serverAddr=h#account=a#password=p"})
    {
        CClient client(pszArgs);
        ASSERT_TRUE(client.Started());
        bool bSawWindow = false;
        EXPECT_EQ(2u, client.WaitExit(kWaitMs, &bSawWindow));
        EXPECT_FALSE(bSawWindow);
    }
}

TEST_F(StartupTest, SecondStartShowsOneBoxAndEndsLeavingTheFirstAlone)
{
    CClient first(L"");
    HWND hMain = first.WaitWindow(L"CMainFrameWnd", true);
    ASSERT_NE(nullptr, hMain);

    CClient second(L"");
    HWND hBox = second.WaitWindow(L"CMessageBoxDlg", true);
    ASSERT_NE(nullptr, hBox) << "the second start showed no box";
    EXPECT_EQ(L"Note", TitleOf(hBox));
    EXPECT_TRUE(GetWindowLongW(hBox, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(WindowsOf(second.Pid(), L"CMainFrameWnd").empty());

    // A third start while the box is up ends at once, without a window.
    {
        CClient third(L"");
        bool bSawWindow = false;
        EXPECT_EQ(0u, third.WaitExit(kWaitMs, &bSawWindow));
        EXPECT_FALSE(bSawWindow);
    }

    PostMessageW(hBox, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, second.WaitExit());
    EXPECT_TRUE(IsWindowVisible(hMain)) << "the running instance is not touched";

    PostMessageW(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, first.WaitExit());
}

// The file's place is taken by a folder: every write to it is refused with
// access denied, as on a data folder the user may not write.
TEST_F(StartupTest, UnwritableDataFolderShowsAccessDeniedAndEndsCleanly)
{
    const std::wstring strIni = LoginIni();
    const std::wstring strSaved = strIni + L".saved";
    ASSERT_TRUE(MoveFileExW(strIni.c_str(), strSaved.c_str(), MOVEFILE_REPLACE_EXISTING));
    ASSERT_TRUE(CreateDirectoryW(strIni.c_str(), nullptr));
    {
        CClient client(L"");
        HWND hBox = client.WaitWindow(L"CMessageBoxDlg", true);
        EXPECT_NE(nullptr, hBox) << "no access-denied box";
        EXPECT_EQ(L"提示", TitleOf(hBox)) << "the default language names the box";
        EXPECT_TRUE(WindowsOf(client.Pid(), L"CMainFrameWnd").empty());
        PostMessageW(hBox, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, client.WaitExit());
    }
    RemoveDirectoryW(strIni.c_str());
    ASSERT_TRUE(MoveFileExW(strSaved.c_str(), strIni.c_str(), MOVEFILE_REPLACE_EXISTING));

    // Once the file can be written again the program starts.
    CClient again(L"");
    HWND hMain = again.WaitWindow(L"CMainFrameWnd", true);
    ASSERT_NE(nullptr, hMain);
    PostMessageW(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, again.WaitExit());
}
