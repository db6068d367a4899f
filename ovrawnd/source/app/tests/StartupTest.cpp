// Velmora.exe as a user starts it: the main window, the quit, a second start,
// bad command lines and a data folder that refuses writes.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <memory>

#include <string>
#include <vector>

#include "DataDir.h"
#include "TestFolder.h"
#include "../../conference/tests/ConsoleClient.h"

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

// The libraries a program of this flavour imports, in lower case, read from
// its file's import directory.
std::vector<char> FileBytes(const std::wstring& strFile)
{
    HANDLE h = CreateFileW(strFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::vector<char>();
    std::vector<char> file(GetFileSize(h, nullptr));
    DWORD dwRead = 0;
    const bool bRead = ReadFile(h, file.data(), static_cast<DWORD>(file.size()), &dwRead, nullptr) &&
                       dwRead == file.size();
    CloseHandle(h);
    if (!bRead || file.size() < sizeof(IMAGE_DOS_HEADER))
        file.clear();
    return file;
}

std::vector<std::string> ImportedLibraries(const std::wstring& strFile)
{
    std::vector<std::string> names;
    const std::vector<char> file = FileBytes(strFile);
    if (file.empty())
        return names;
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(file.data() + pDos->e_lfanew);
    const IMAGE_SECTION_HEADER* pSections = IMAGE_FIRST_SECTION(pNt);
    auto offsetOf = [&](DWORD dwRva) -> size_t {
        for (WORD i = 0; i < pNt->FileHeader.NumberOfSections; ++i)
            if (dwRva >= pSections[i].VirtualAddress &&
                dwRva < pSections[i].VirtualAddress + pSections[i].SizeOfRawData)
                return dwRva - pSections[i].VirtualAddress + pSections[i].PointerToRawData;
        return 0;
    };
    const DWORD dwImports = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (size_t nAt = offsetOf(dwImports); nAt && nAt + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= file.size();
         nAt += sizeof(IMAGE_IMPORT_DESCRIPTOR))
    {
        const auto* pDesc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(file.data() + nAt);
        const size_t nName = pDesc->Name ? offsetOf(pDesc->Name) : 0;
        if (!nName)
            break;
        std::string strName(file.data() + nName);
        std::transform(strName.begin(), strName.end(), strName.begin(), [](char c) { return static_cast<char>(tolower(c)); });
        names.push_back(strName);
    }
    return names;
}

// The base address a module file asks for; 0 when it cannot be read.
ULONGLONG PreferredBase(const std::wstring& strFile)
{
    const std::vector<char> file = FileBytes(strFile);
    if (file.empty())
        return 0;
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    if (pDos->e_lfanew < 0 || static_cast<size_t>(pDos->e_lfanew) + sizeof(IMAGE_NT_HEADERS) > file.size())
        return 0;
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(file.data() + pDos->e_lfanew)->OptionalHeader.ImageBase;
}

struct TLoadedModule
{
    std::wstring strName;  // lower case
    std::wstring strPath;  // lower case
    ULONGLONG ullBase;
};

std::vector<TLoadedModule> ModulesOf(DWORD dwPid)
{
    std::vector<TLoadedModule> modules;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, dwPid);
    if (hSnap == INVALID_HANDLE_VALUE)
        return modules;
    auto lower = [](std::wstring s) {
        std::transform(s.begin(), s.end(), s.begin(), towlower);
        return s;
    };
    MODULEENTRY32W me = {};
    me.dwSize = sizeof me;
    for (BOOL b = Module32FirstW(hSnap, &me); b; b = Module32NextW(hSnap, &me))
        modules.push_back({lower(me.szModule), lower(me.szExePath),
                           static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(me.modBaseAddr))});
    CloseHandle(hSnap);
    return modules;
}

// The base names of the modules a process has loaded, in lower case.
std::vector<std::wstring> LoadedModules(DWORD dwPid)
{
    std::vector<std::wstring> names;
    for (const TLoadedModule& m : ModulesOf(dwPid))
        names.push_back(m.strName);
    return names;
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

// The login panel comes before what it does not need: neither the program
// nor the middleware imports the whiteboard or the chat-record library, nor
// the program the file dialogs' or the HTTP library, nor the UI library the
// common controls, the panel stands without them, and after the first paint
// the hidden update window, the unread-message box and the clock-change window
// stand, while the whiteboard library waits for its first use behind the
// relay window.
TEST_F(StartupTest, WhatTheLoginPanelDoesNotNeedFollowsItsFirstPaint)
{
    const std::vector<std::string> imports = ImportedLibraries(std::wstring(VELMORA_BIN_DIR) + L"\\Velmora.exe");
    ASSERT_NE(imports.end(), std::find(imports.begin(), imports.end(), "ovra_verade.dll")) << "imports not read";
    for (const char* pszLater : {"inkpanel.dll", "inkcore.dll", "inkdocs.dll", "pellarc.dll", "comdlg32.dll",
                                 "wininet.dll"})
        EXPECT_EQ(imports.end(), std::find(imports.begin(), imports.end(), pszLater)) << pszLater << " imported";
    const std::vector<std::string> middleware =
        ImportedLibraries(std::wstring(VELMORA_BIN_DIR) + L"\\ovra_verade.dll");
    ASSERT_NE(middleware.end(), std::find(middleware.begin(), middleware.end(), "corelite.dll")) << "imports not read";
    EXPECT_EQ(middleware.end(), std::find(middleware.begin(), middleware.end(), "pellarc.dll"))
        << "the middleware imports pellarc.dll";
    // The UI library takes the common controls with its first tooltip.
    const std::vector<std::string> ui = ImportedLibraries(std::wstring(VELMORA_BIN_DIR) + L"\\lumora.dll");
    ASSERT_NE(ui.end(), std::find(ui.begin(), ui.end(), "user32.dll")) << "imports not read";
    EXPECT_EQ(ui.end(), std::find(ui.begin(), ui.end(), "comctl32.dll")) << "the UI library imports comctl32.dll";

    CClient client(L"");
    ASSERT_TRUE(client.Started());
    HWND hMain = client.WaitWindow(L"CMainFrameWnd", true);
    ASSERT_NE(nullptr, hMain) << "the main window never showed";
    for (const wchar_t* pszClass : {L"CUpdateMainDlg", L"CMsgBoxTipDlg", L"CSysTimeChangeDetectWnd"})
    {
        HWND h = client.WaitWindow(pszClass, false);
        ASSERT_NE(nullptr, h) << "no window " << std::string(pszClass, pszClass + wcslen(pszClass));
        EXPECT_FALSE(IsWindowVisible(h));
    }
    // Everything the start does is done; the chat records and the whiteboard wait for a login.
    bool bRelay = false, bWbSink = false;
    for (HWND h : WindowsOf(client.Pid(), nullptr))
    {
        bRelay = bRelay || TitleOf(h) == L"CHandleWbMsgWnd";
        bWbSink = bWbSink || TitleOf(h) == L"CSdkMsgHandleWnd";
    }
    EXPECT_TRUE(bRelay) << "no relay window stands in for the whiteboard";
    EXPECT_FALSE(bWbSink) << "the whiteboard library was set up at start";
    const std::vector<std::wstring> modules = LoadedModules(client.Pid());
    ASSERT_NE(modules.end(), std::find(modules.begin(), modules.end(), L"ovra_verade.dll")) << "modules not read";
    for (const wchar_t* pszLater : {L"pellarc.dll", L"inkpanel.dll", L"inkcore.dll", L"wininet.dll", L"comdlg32.dll"})
        EXPECT_EQ(modules.end(), std::find(modules.begin(), modules.end(), pszLater))
            << "the start loaded " << std::string(pszLater, pszLater + wcslen(pszLater));

    // Each of the program's own libraries stands at the base it was linked
    // for: one moved elsewhere had its patched pages copied at the start.
    std::wstring strBin = VELMORA_BIN_DIR;
    std::transform(strBin.begin(), strBin.end(), strBin.begin(), towlower);
    strBin += L"\\";
    size_t nOwn = 0;
    for (const TLoadedModule& m : ModulesOf(client.Pid()))
        if (m.strPath.compare(0, strBin.size(), strBin) == 0)
        {
            ++nOwn;
            EXPECT_EQ(PreferredBase(m.strPath), m.ullBase)
                << std::string(m.strPath.begin(), m.strPath.end()) << " was loaded away from its base";
        }
    EXPECT_LE(15u, nOwn) << "the program's libraries not read";

    PostMessageW(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, client.WaitExit());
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

namespace {

// Started with "--hung-instance", this program stands in for an old instance
// that stopped answering: it holds the instance mutex and a window carrying
// the main window's property, tells the test through the named event, and
// never pumps again. With "--hung-host" it stands in for a program that hosts
// the main window in its own process (a test program) and stopped pumping:
// the window and no mutex.
struct THungInstance
{
    THungInstance()
    {
        const bool bInstance = wcsstr(GetCommandLineW(), L"--hung-instance") != nullptr;
        if (!bInstance && !wcsstr(GetCommandLineW(), L"--hung-host"))
            return;
        HANDLE hMutex = bInstance ? CreateMutexW(nullptr, FALSE, L"Global\\VELMORA") : nullptr;
        HWND hWnd = CreateWindowExW(0, L"STATIC", L"old instance", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                    nullptr, nullptr, nullptr);
        SetPropW(hWnd, L"Velmora_Property", reinterpret_cast<HANDLE>(1));
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (HANDLE hReady = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"VelmoraTestHungReady"))
        {
            SetEvent(hReady);
            CloseHandle(hReady);
        }
        Sleep(120000);
        if (hMutex)
            CloseHandle(hMutex);
        ExitProcess(5);
    }
} g_hungInstance;

// The process of the first main window of the product not in the list.
DWORD MainWindowProcessOtherThan(const std::vector<DWORD>& exclude)
{
    for (HWND h = FindWindowW(L"CMainFrameWnd", nullptr); h; h = FindWindowExW(nullptr, h, L"CMainFrameWnd", nullptr))
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(h, &dwPid);
        if (IsWindowVisible(h) && std::find(exclude.begin(), exclude.end(), dwPid) == exclude.end())
            return dwPid;
    }
    return 0;
}

size_t VisibleMainWindows(DWORD dwPidA, DWORD dwPidB)
{
    size_t n = 0;
    for (DWORD dwPid : {dwPidA, dwPidB})
        for (HWND h : WindowsOf(dwPid, L"CMainFrameWnd"))
            n += IsWindowVisible(h) ? 1 : 0;
    return n;
}

bool WatcherRuns()
{
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return false;
    bool bFound = false;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL b = Process32FirstW(hSnap, &pe); b && !bFound; b = Process32NextW(hSnap, &pe))
        bFound = _wcsicmp(pe.szExeFile, L"vlwatcher.exe") == 0;
    CloseHandle(hSnap);
    return bFound;
}

// Closes a main window of another process and waits for that process.
void CloseInstance(DWORD dwPid)
{
    HANDLE hProcess = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, dwPid);
    for (HWND h : WindowsOf(dwPid, L"CMainFrameWnd"))
        PostMessageW(h, WM_CLOSE, 0, 0);
    if (hProcess)
    {
        if (WaitForSingleObject(hProcess, kWaitMs) != WAIT_OBJECT_0)
            TerminateProcess(hProcess, 99);
        CloseHandle(hProcess);
    }
}

}  // namespace

TEST_F(StartupTest, TwoStartsAtOnceLeaveOneMainWindow)
{
    CClient first(L"");
    CClient second(L"");
    ASSERT_TRUE(first.Started() && second.Started());
    size_t nMain = 0;
    for (DWORD t = 0; t < kWaitMs && nMain == 0; t += 200, Sleep(200))
        nMain = VisibleMainWindows(first.Pid(), second.Pid());
    ASSERT_EQ(1u, nMain) << "no start became the instance";
    CClient& instance = WindowsOf(first.Pid(), L"CMainFrameWnd").empty() ? second : first;
    CClient& other = &instance == &first ? second : first;

    // The other one says so in its box (or has ended) and never shows a main window.
    HWND hBox = other.WaitWindow(L"CMessageBoxDlg", true, 10000);
    if (hBox)
        PostMessageW(hBox, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, other.WaitExit());
    EXPECT_EQ(1u, VisibleMainWindows(first.Pid(), second.Pid()));

    PostMessageW(instance.WaitWindow(L"CMainFrameWnd", true), WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, instance.WaitExit());
}

namespace {

// This program as a hung stand-in (started from strExe, with the role), once its marked window
// counts as hung; null when it never did.
HANDLE StartHungStandIn(const std::wstring& strExe, const wchar_t* pszRole, DWORD* pdwPid)
{
    HANDLE hReady = CreateEventW(nullptr, TRUE, FALSE, L"VelmoraTestHungReady");
    ResetEvent(hReady);
    std::wstring strCmd = L"\"" + strExe + L"\" " + pszRole;
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!hReady || !CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        if (hReady)
            CloseHandle(hReady);
        return nullptr;
    }
    CloseHandle(pi.hThread);
    *pdwPid = pi.dwProcessId;
    const bool bReady = WaitForSingleObject(hReady, kWaitMs) == WAIT_OBJECT_0;
    CloseHandle(hReady);
    // A window counts as hung once it has not pumped for five seconds; the
    // start judges it only when the system says so.
    std::vector<HWND> old = WindowsOf(pi.dwProcessId, L"Static");
    bool bHung = false;
    for (DWORD t0 = GetTickCount(); bReady && old.size() == 1 && !bHung && GetTickCount() - t0 < kWaitMs; Sleep(100))
        bHung = IsHungAppWindow(old[0]) != FALSE;
    if (!bHung)
    {
        TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hProcess);
        return nullptr;
    }
    return pi.hProcess;
}

std::wstring ThisProgram()
{
    wchar_t szSelf[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
    return szSelf;
}

}  // namespace

// The old instance is a Velmora.exe: a copy of this program under that name, in a scratch folder.
TEST_F(StartupTest, HungOldInstanceIsEndedAndTheStartGoesOn)
{
    const std::wstring strDir = VelmoraTest::MakeScratchFolder(L"velmora_hung");
    const std::wstring strOld = strDir + L"Velmora.exe";
    ASSERT_TRUE(CopyFileW(ThisProgram().c_str(), strOld.c_str(), FALSE));
    DWORD dwOld = 0;
    HANDLE hOld = StartHungStandIn(strOld, L"--hung-instance", &dwOld);
    ASSERT_NE(nullptr, hOld) << "the old instance's window never counted as hung";

    CClient client(L"");
    HWND hMain = client.WaitWindow(L"CMainFrameWnd", true, 45000);
    EXPECT_NE(nullptr, hMain) << "the start did not go on";
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hOld, 0)) << "the hung instance was left running";
    TerminateProcess(hOld, 1);
    WaitForSingleObject(hOld, 5000);
    CloseHandle(hOld);
    VelmoraTest::RemoveFolderTree(strDir);
    if (hMain)
    {
        PostMessageW(hMain, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, client.WaitExit());
    }
}

// A program that hosts the main window in its own process (a test program) and stopped pumping is
// no instance: neither a start nor a restart ends it, and both go on.
TEST_F(StartupTest, AHungProgramHostingTheMainWindowIsLeftRunning)
{
    for (const wchar_t* pszArgs : {L"", L"-Restart"})
    {
        SCOPED_TRACE(std::string(pszArgs, pszArgs + wcslen(pszArgs)));
        DWORD dwHost = 0;
        HANDLE hHost = StartHungStandIn(ThisProgram(), L"--hung-host", &dwHost);
        ASSERT_NE(nullptr, hHost) << "the host's window never counted as hung";
        CClient client(pszArgs);
        HWND hMain = client.WaitWindow(L"CMainFrameWnd", true, 45000);
        EXPECT_NE(nullptr, hMain) << "the start did not go on";
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(hHost, 0)) << "the host was ended";
        TerminateProcess(hHost, 1);
        WaitForSingleObject(hHost, 5000);
        CloseHandle(hHost);
        if (hMain)
        {
            PostMessageW(hMain, WM_CLOSE, 0, 0);
            EXPECT_EQ(0u, client.WaitExit());
        }
    }
}

TEST_F(StartupTest, RestartStartEndsAnOldInstanceStillShowing)
{
    CClient old(L"");
    ASSERT_NE(nullptr, old.WaitWindow(L"CMainFrameWnd", true));
    CClient restarted(L"-Restart");
    HWND hMain = restarted.WaitWindow(L"CMainFrameWnd", true);
    EXPECT_NE(nullptr, hMain) << "the restart did not go on";
    EXPECT_EQ(0u, old.WaitExit(10000)) << "the old instance was not ended";
    // A restart hands no anti-virus watch to the watchdog.
    EXPECT_EQ(nullptr, OpenEventW(SYNCHRONIZE, FALSE, L"DetectAir"));
    if (hMain)
    {
        PostMessageW(hMain, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, restarted.WaitExit());
    }
}

TEST_F(StartupTest, ExitModeOneRestartsThroughTheWatchdog)
{
    CClient old(L"");
    HWND hOld = old.WaitWindow(L"CMainFrameWnd", true);
    ASSERT_NE(nullptr, hOld);
    PostMessageW(hOld, 5152 /* WM_EXIT_PROGRAM */, 1, 0);
    EXPECT_EQ(0u, old.WaitExit());

    DWORD dwNew = 0;
    for (DWORD t = 0; t < 45000 && !dwNew; t += 200, Sleep(200))
        dwNew = MainWindowProcessOtherThan({old.Pid()});
    ASSERT_NE(0u, dwNew) << "the watchdog did not start the program again";
    // The new instance signals its connected session; the watchdog then ends.
    bool bWatcherGone = false;
    for (DWORD t = 0; t < 20000 && !bWatcherGone; t += 200, Sleep(200))
        bWatcherGone = !WatcherRuns();
    EXPECT_TRUE(bWatcherGone) << "the watchdog still runs";
    CloseInstance(dwNew);
}

TEST_F(StartupTest, DetectionSwitchedOffCreatesNoEvent)
{
    WritePrivateProfileStringW(L"MessageTipMode", L"DetectAntivirus", L"2", LoginIni().c_str());
    CClient client(L"");
    HWND hMain = client.WaitWindow(L"CMainFrameWnd", true);
    WritePrivateProfileStringW(L"MessageTipMode", L"DetectAntivirus", nullptr, LoginIni().c_str());
    ASSERT_NE(nullptr, hMain);
    EXPECT_EQ(nullptr, OpenEventW(SYNCHRONIZE, FALSE, L"DetectAir"));
    PostMessageW(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, client.WaitExit());
}

namespace {

// One session with a console on the loopback interface.
class CConsoleSession
{
public:
    explicit CConsoleSession(unsigned short nPort)
    {
        WSADATA wsa;
        m_bStarted = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
        m_sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (m_sock == INVALID_SOCKET)
            return;
        DWORD dwTimeout = 500;
        setsockopt(m_sock, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof dwTimeout);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(nPort);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        {
            closesocket(m_sock);
            m_sock = INVALID_SOCKET;
        }
    }
    ~CConsoleSession()
    {
        if (m_sock != INVALID_SOCKET)
            closesocket(m_sock);
        if (m_bStarted)
            WSACleanup();
    }
    bool Connected() const { return m_sock != INVALID_SOCKET; }

    // What arrives until the prompt follows it (or the time runs out).
    std::string ReadToPrompt(const std::string& strPrompt, DWORD dwMs = 10000)
    {
        std::string strText;
        const DWORD dwStart = GetTickCount();
        while (GetTickCount() - dwStart < dwMs)
        {
            char buf[1024];
            const int n = recv(m_sock, buf, sizeof buf, 0);
            if (n == 0)
                break;
            if (n > 0)
                strText.append(buf, buf + n);
            if (strText.size() >= strPrompt.size() &&
                strText.compare(strText.size() - strPrompt.size(), strPrompt.size(), strPrompt) == 0)
                break;
        }
        return strText;
    }
    // Types a line; the answer up to the next prompt.
    std::string Type(const std::string& strLine, const std::string& strPrompt)
    {
        const std::string strSent = strLine + "\r\n";
        send(m_sock, strSent.data(), static_cast<int>(strSent.size()), 0);
        return ReadToPrompt(strPrompt);
    }

private:
    bool m_bStarted = false;
    SOCKET m_sock = INVALID_SOCKET;
};

const char kPrompt[] = "Velmora->";

bool Holds(const std::string& strText, const char* pszPart) { return strText.find(pszPart) != std::string::npos; }

// Console control as the current user's hive keeps it; restores the old value.
class CConsoleControlValue
{
public:
    CConsoleControlValue()
    {
        DWORD cb = sizeof m_dwOld;
        m_bHad = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control", RRF_RT_REG_DWORD,
                              nullptr, &m_dwOld, &cb) == ERROR_SUCCESS;
    }
    ~CConsoleControlValue()
    {
        if (m_bHad)
            Set(m_dwOld);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control");
    }
    void Set(DWORD dwValue)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control", REG_DWORD, &dwValue,
                        sizeof dwValue);
    }
    void Remove() { RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control"); }

private:
    bool m_bHad = false;
    DWORD m_dwOld = 0;
};

}  // namespace

TEST_F(StartupTest, LoopbackConsoleRunsTheProgramsCommands)
{
    CConsoleControlValue control;
    control.Remove();
    CClient client(L"");
    HWND hMain = client.WaitWindow(L"CMainFrameWnd", true);
    ASSERT_NE(nullptr, hMain);

    // The middleware's console takes the first free port from 2500 on, where
    // every test program running the middleware beside this one holds one too
    // and other clients of the prefix know the program's commands as well:
    // the console's greeting names the process (its raw lines end in CR CR LF).
    std::string strOurs = ConsoleClient::ConsoleProcessLine(client.Pid());
    ASSERT_FALSE(strOurs.empty());
    strOurs.back() = '\r';
    std::unique_ptr<CConsoleSession> pSession;
    std::string strSeen;
    for (unsigned short nPort : ConsoleClient::PortsOf(client.Pid()))
    {
        std::unique_ptr<CConsoleSession> pTry(new CConsoleSession(nPort));
        const std::string strGreeting = pTry->Connected() ? pTry->ReadToPrompt(kPrompt) : std::string();
        strSeen += " " + std::to_string(nPort) + ": " + strGreeting.substr(0, 100);
        if (Holds(strGreeting, strOurs.c_str()) && Holds(strGreeting, kPrompt))
            pSession = std::move(pTry);
    }
    ASSERT_TRUE(pSession) << "no console of the client (" << strOurs << ") on the loopback interface:" << strSeen;
    const std::string strVersion = pSession->Type("ovraver", kPrompt);

    EXPECT_TRUE(Holds(strVersion, "[OVRA] version: OVRA.5.2.0.3.0.20181011")) << strVersion;
    EXPECT_TRUE(Holds(strVersion, "[OVRA] compile time:  ")) << strVersion;

    // The switch status shows while the "[ui]" log is on.
    pSession->Type("uilogon", kPrompt);
    const std::string strSwitches = pSession->Type("ovramsgon 3", kPrompt);
    EXPECT_TRUE(Holds(strSwitches, "\t3.\t联系人消息  ( Contact Message )\tOn")) << strSwitches;
    EXPECT_TRUE(Holds(strSwitches, "\t4.\t聊天相关消息( Chat Message )\tOff")) << strSwitches;
    pSession->Type("ovramsgoff 0", kPrompt);
    pSession->Type("uilogoff", kPrompt);

    // The camera switch needs console control, off by default.
    const std::string strRefused = pSession->Type("videoencode 1", kPrompt);
    EXPECT_TRUE(Holds(strRefused, "[videoencode] refused: console control is off.")) << strRefused;
    EXPECT_FALSE(Holds(strRefused, "bEncode")) << strRefused;
    control.Set(1);
    const std::string strAllowed = pSession->Type("videoencode 0", kPrompt);
    EXPECT_TRUE(Holds(strAllowed, "[videoencode] bEncode = 0.")) << strAllowed;

    // Only declared commands are listed and run: the middleware's API is none.
    const std::string strList = pSession->Type("lc", kPrompt);
    for (const char* pszCommand : {"  ovraver\r\n", "  enablemeeting\r\n", "  checkSm3\r\n", "  getapistate\r\n",
                                   "  confinfo\r\n"})
        EXPECT_TRUE(Holds(strList, pszCommand)) << pszCommand << strList;
    for (const char* pszExport : {"IsSafeFolderName", "FreeVerAde", "LogOutVerAde", "SetSDKLoginSvrAddr", "InitVerAde",
                                  "TarskCommandTable", "WriteLogFunc"})
    {
        EXPECT_FALSE(Holds(strList, (std::string("  ") + pszExport + "\r\n").c_str())) << pszExport;
        const std::string strRun = pSession->Type(std::string(pszExport) + "(1)", kPrompt);
        EXPECT_TRUE(Holds(strRun, (std::string("unknown command: ") + pszExport).c_str())) << strRun;
    }
    EXPECT_TRUE(Holds(pSession->Type("ovraver", kPrompt), "[OVRA] version")) << "the client lives on";

    pSession.reset();
    PostMessageW(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, client.WaitExit());
}

// The main window's layout asks for a shadow: the start registered its class
// and loaded its picture, so the shadow stands drawn around the window.
TEST_F(StartupTest, MainWindowHasItsDrawnDropShadow)
{
    CClient client(L"");
    ASSERT_TRUE(client.Started());
    HWND hMain = client.WaitWindow(L"CMainFrameWnd", true);
    ASSERT_NE(nullptr, hMain);
    HWND hShadow = nullptr;
    RECT rcMain = {}, rcShadow = {};
    // Drawn means placed and sized around the owner; an undrawn shadow stays 0 x 0.
    for (DWORD t = 0; t < kWaitMs; t += 100)
    {
        // The shadow is not owned (it could not stand behind its window): it
        // is the one placed around the main window.
        GetWindowRect(hMain, &rcMain);
        for (HWND h : WindowsOf(client.Pid(), L"VLShadowWnd"))
        {
            RECT rc = {};
            if (GetWindowRect(h, &rc) && rc.left == rcMain.left - 8 && rc.top == rcMain.top - 8)
                hShadow = h;
        }
        if (hShadow && GetWindowRect(hShadow, &rcShadow) && rcShadow.right - rcShadow.left > 0)
            break;
        Sleep(100);
    }
    ASSERT_NE(nullptr, hShadow) << "no shadow window around the main window";
    EXPECT_TRUE(IsWindowVisible(hShadow));
    bool bBehind = false;
    for (HWND h = GetWindow(hMain, GW_HWNDNEXT); h != nullptr && !bBehind; h = GetWindow(h, GW_HWNDNEXT))
        bBehind = h == hShadow;
    EXPECT_TRUE(bBehind) << "the shadow stands behind the main window";
    EXPECT_TRUE(GetWindowLongW(hShadow, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(rcMain.left - 8, rcShadow.left);
    EXPECT_EQ(rcMain.top - 8, rcShadow.top);
    EXPECT_EQ(rcMain.right - rcMain.left + 16, rcShadow.right - rcShadow.left);
    EXPECT_EQ(rcMain.bottom - rcMain.top + 16, rcShadow.bottom - rcShadow.top);

    PostMessageW(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, client.WaitExit());
}

namespace {

// A left click at a point of a window's client area, as the mouse gives it.
void ClickAt(HWND hWnd, int x, int y)
{
    // A window lays its controls out when it first paints, and posted input
    // goes before a paint: a click on a window that was only just shown would
    // find no control under it.
    UpdateWindow(hWnd);
    const LPARAM lp = MAKELPARAM(x, y);
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, lp);
    PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
}

// The title bar holds, from its right end (inset 3): the close, minimise and
// title-menu buttons, 28 wide, 4 from the top; the switch button is hidden
// before login.
void ClickTitleMenuButton(HWND hMain)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    ClickAt(hMain, rc.right - 3 - 28 - 28 - 14, 4 + 14);
}

// The menu has a 1-pixel border and a 4-pixel inset around 30-pixel items:
// the first item's middle lies 20 below the top, the last one's 20 above the bottom.
enum EMenuItem { FIRST_ITEM, LAST_ITEM };
void ClickMenuItem(HWND hMenu, EMenuItem eItem)
{
    RECT rc = {};
    GetClientRect(hMenu, &rc);
    ClickAt(hMenu, rc.right / 2, eItem == FIRST_ITEM ? 20 : rc.bottom - 20);
}

}  // namespace

TEST_F(StartupTest, TitleMenuBeforeLoginOpensServerSettingsAndExitKeepsThePosition)
{
    WritePrivateProfileStringW(L"VLPosition", nullptr, nullptr, LoginIni().c_str());
    CClient client(L"");
    ASSERT_TRUE(client.Started());
    HWND hMain = client.WaitWindow(L"CMainFrameWnd", true);
    ASSERT_NE(nullptr, hMain);

    ClickTitleMenuButton(hMain);
    HWND hMenu = client.WaitWindow(L"CMenuWnd", true, 10000);
    ASSERT_NE(nullptr, hMenu) << "no title menu";
    // The before-login menu: settings, self check, help, about, quit, and
    // no empty row where the deleted item was, from the moment it shows.
    const int nRows = 5 * 30 + 2 * 9;
    RECT rcMenu = {};
    GetClientRect(hMenu, &rcMenu);
    EXPECT_GE(rcMenu.bottom, nRows);
    EXPECT_LE(rcMenu.bottom, nRows + 2 * (1 + 4)) << "five items and two separators";

    ClickMenuItem(hMenu, FIRST_ITEM);
    HWND hSettings = client.WaitWindow(L"MirvoServerConfig", true, 10000);
    EXPECT_NE(nullptr, hSettings) << "\"settings\" showed no server-settings window";

    // The menu is gone after its item was chosen.
    for (DWORD t = 0; t < 5000 && IsWindow(hMenu) && IsWindowVisible(hMenu); t += 50)
        Sleep(50);
    EXPECT_FALSE(IsWindow(hMenu) && IsWindowVisible(hMenu));

    RECT rcMain = {};
    GetWindowRect(hMain, &rcMain);
    ClickTitleMenuButton(hMain);
    hMenu = nullptr;
    for (DWORD t = 0; t < 10000 && !hMenu; t += 100, Sleep(100))
        for (HWND h : WindowsOf(client.Pid(), L"CMenuWnd"))
            if (IsWindowVisible(h))
                hMenu = h;
    ASSERT_NE(nullptr, hMenu) << "the title menu did not open again";
    ClickMenuItem(hMenu, LAST_ITEM);
    EXPECT_EQ(0u, client.WaitExit());
    EXPECT_EQ(std::to_wstring(rcMain.right - 265), ReadLoginIni(L"VLPosition", L"left"));
    EXPECT_EQ(std::to_wstring(rcMain.top), ReadLoginIni(L"VLPosition", L"top"));
}
