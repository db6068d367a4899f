// Drives velmora_setup.exe from outside, as a user would, in the fresh
// prefix installer-e2e made; each case is one step of that script.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

#include "SetupLink.h"
#include "SetupManifest.h"
#include "SetupProcess.h"
#include "Sha256.h"

namespace {

const DWORD kStartMs = 120000;  // a fresh prefix starts its services first
const DWORD kInstallMs = 300000;

std::wstring ShellDir(int csidl)
{
    wchar_t sz[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, 0, sz);
    return sz;
}
std::wstring InstallDir()
{
    return ShellDir(CSIDL_PROGRAM_FILES) + L"\\Velmora\\";
}
std::wstring DataDir()
{
    return ShellDir(CSIDL_COMMON_DOCUMENTS) + L"\\Velmora\\";
}

struct TFind
{
    const wchar_t* pszClass;
    HWND hFound;
};
BOOL CALLBACK FindVisible(HWND h, LPARAM lp)
{
    TFind* f = reinterpret_cast<TFind*>(lp);
    wchar_t sz[64] = {};
    GetClassNameW(h, sz, 64);
    if (wcscmp(sz, f->pszClass) == 0 && IsWindowVisible(h))
    {
        f->hFound = h;
        return FALSE;
    }
    return TRUE;
}
HWND Visible(const wchar_t* pszClass)
{
    TFind f = {pszClass, nullptr};
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&f));
    return f.hFound;
}
HWND WaitWindow(const wchar_t* pszClass, DWORD dwMs)
{
    const DWORD t0 = GetTickCount();
    for (;;)
    {
        if (HWND h = Visible(pszClass))
            return h;
        if (GetTickCount() - t0 > dwMs)
            return nullptr;
        Sleep(100);
    }
}

void ClickAt(HWND h, int x, int y, DWORD dwSettleMs = 800)
{
    const LPARAM lp = MAKELPARAM(x, y);
    PostMessageW(h, WM_MOUSEMOVE, 0, lp);
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(h, WM_LBUTTONUP, 0, lp);
    Sleep(dwSettleMs);
}

// The wizard's controls, from its layout.
const POINT kNext = {437, 372};
const POINT kDone = {525, 372};
const POINT kOpenNow = {264, 193};
const POINT kWebsite = {264, 226};

// Whether a log the installer wrote since then holds the text.
bool LogSaysSince(FILETIME since, const wchar_t* pszText)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((DataDir() + L"setup-*").c_str(), &fd);
    bool bDone = false;
    for (BOOL b = h != INVALID_HANDLE_VALUE; b && !bDone; b = FindNextFileW(h, &fd))
    {
        const std::wstring log = DataDir() + fd.cFileName + L"\\setup_uilog.txt";
        WIN32_FILE_ATTRIBUTE_DATA a;
        if (!GetFileAttributesExW(log.c_str(), GetFileExInfoStandard, &a) || CompareFileTime(&a.ftLastWriteTime, &since) < 0)
            continue;
        std::string bytes;
        HANDLE hf = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
        if (hf == INVALID_HANDLE_VALUE)
            continue;
        bytes.resize(GetFileSize(hf, nullptr));
        DWORD cb = 0;
        if (!bytes.empty())
            ReadFile(hf, &bytes[0], static_cast<DWORD>(bytes.size()), &cb, nullptr);
        CloseHandle(hf);
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
        bDone = text.find(pszText) != std::wstring::npos;
    }
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    return bDone;
}

FILETIME Now()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return ft;
}

// A window lays its controls out when it first paints: a click that comes
// sooner finds no control. It is clicked again until the next window shows.
HWND ClickUntil(HWND hWnd, POINT pt, const wchar_t* pszNext, DWORD dwMs)
{
    const DWORD t0 = GetTickCount();
    HWND hNext = nullptr;
    while (!hNext && GetTickCount() - t0 < dwMs)
    {
        if (IsWindow(hWnd))
            ClickAt(hWnd, pt.x, pt.y, 0);
        hNext = WaitWindow(pszNext, 2500);
    }
    return hNext;
}

// The language box's list opened (a list still open stays so) and "English",
// the third of three, picked until the window speaks English: a list that
// has not laid its rows out yet loses the click, and Next would then install
// in the machine's language.
bool ChooseEnglish(HWND hLang)
{
    const DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < kStartMs)
    {
        if (HWND hList = ClickUntil(hLang, {241, 121}, L"ComboWnd", 30000))
            ClickAt(hList, 100, 55);
        for (int i = 0; i < 20; ++i, Sleep(250))
        {
            wchar_t sz[128] = {};
            GetWindowTextW(hLang, sz, 128);
            if (wcscmp(sz, L"Velmora Installation Wizard") == 0)
                return true;
        }
    }
    return false;
}

// From the wizard's first page to its last; true once the last page shows.
// Next is pressed until the installing page has begun its work (it logs the
// desktop folder as it clears old shortcuts): a slow machine may take a
// click before the window reads its input.
bool RunWizard(HWND hWizard)
{
    const FILETIME t0 = Now();
    const DWORD start = GetTickCount();
    while (!LogSaysSince(t0, L"CSIDL_COMMON_DESKTOPDIRECTORY") && GetTickCount() - start < kInstallMs)
    {
        ClickAt(hWizard, kNext.x, kNext.y, 2500);
    }
    while (!LogSaysSince(t0, L"InstallCompele!") && GetTickCount() - start < kInstallMs)
        Sleep(250);
    Sleep(1500);  // the last page fades in
    return LogSaysSince(t0, L"InstallCompele!");
}

// The program is opened before the click that ends it: once its window is
// gone, nothing names the process any more.
HANDLE OpenProgram(HWND hWnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    return pid ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : nullptr;
}

DWORD WaitProgramEnd(HANDLE h)
{
    if (!h)
        return 0xDEAD;
    DWORD code = 0xBEEF;
    if (WaitForSingleObject(h, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(h, &code);
    CloseHandle(h);
    return code;
}

std::wstring Ini(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    wchar_t sz[256] = {};
    GetPrivateProfileStringW(section, key, L"", sz, 256, file.c_str());
    return sz;
}

std::wstring UninstallText(const wchar_t* pszName)
{
    wchar_t sz[600] = {};
    DWORD cb = sizeof sz - 2;
    RegGetValueW(HKEY_LOCAL_MACHINE,
                 L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{921739B6-14A7-45B7-8F04-AE8F1B7295E1}",
                 pszName, RRF_RT_REG_SZ, nullptr, sz, &cb);
    return sz;
}

void Snapshot(const std::wstring& dir, const std::wstring& rel, std::map<std::wstring, std::string>& out)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + rel + L"*").c_str(), &fd);
    for (BOOL b = h != INVALID_HANDLE_VALUE; b; b = FindNextFileW(h, &fd))
    {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Snapshot(dir, rel + name + L"\\", out);
        else
            out[rel + name] = CSha256::OfFile(dir + rel + name);
    }
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
}

std::string Narrow(const std::wstring& w)
{
    return WideToUtf8(w);
}

}  // namespace

// Prefix A: the language window set to English, the wizard into the offered
// folder, "Open now" and the web site left out.
TEST(InstallerE2E, FreshInstallInEnglish)
{
    CoInitialize(nullptr);
    HWND hLang = WaitWindow(L"CLangSelDlg", kStartMs);
    ASSERT_NE(hLang, nullptr) << "no language window";
    ASSERT_TRUE(ChooseEnglish(hLang)) << "the language window never turned English";
    HWND hWizard = ClickUntil(hLang, {212, 217}, L"CInstallerDlg", 60000);  // Next
    ASSERT_NE(hWizard, nullptr) << "no wizard";
    ASSERT_TRUE(RunWizard(hWizard)) << "the installation did not finish";
    ClickAt(hWizard, kOpenNow.x, kOpenNow.y, 300);
    ClickAt(hWizard, kWebsite.x, kWebsite.y, 300);
    HANDLE hProgram = OpenProgram(hWizard);
    ClickAt(hWizard, kDone.x, kDone.y, 0);
    EXPECT_EQ(WaitProgramEnd(hProgram), 0u);

    // Every file the manifest names, byte-equal with the build's.
    TSetupManifest manifest;
    ASSERT_TRUE(ReadManifestFile(InstallDir() + L"velmora.manifest", manifest));
    EXPECT_GT(manifest.vecEntries.size(), 50u);
    for (const TManifestEntry& e : manifest.vecEntries)
    {
        const std::wstring rel = ManifestPathToWindows(e.strPath);
        EXPECT_EQ(CSha256::OfFile(InstallDir() + rel), e.strDigest) << e.strPath;
        EXPECT_EQ(CSha256::OfFile(std::wstring(VELMORA_BIN_DIR) + L"\\" + rel), e.strDigest) << e.strPath;
    }
    EXPECT_EQ(UninstallText(L"DisplayName"), L"Velmora");
    EXPECT_EQ(UninstallText(L"InstallLocation"), InstallDir());
    EXPECT_EQ(UninstallText(L"UninstallString"), InstallDir() + L"remover.exe");
    EXPECT_EQ(UninstallText(L"DisplayIcon"), InstallDir() + L"Velmora.exe");
    EXPECT_EQ(Narrow(SetupLink::Target(ShellDir(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Velmora.lnk")),
              Narrow(InstallDir() + L"RunVelmora.exe"));
    EXPECT_EQ(Narrow(SetupLink::Target(ShellDir(CSIDL_COMMON_PROGRAMS) + L"\\Velmora\\Velmora.lnk")),
              Narrow(InstallDir() + L"RunVelmora.exe"));
    EXPECT_EQ(Narrow(SetupLink::Target(ShellDir(CSIDL_COMMON_PROGRAMS) + L"\\Velmora\\Uninstall.lnk")),
              Narrow(InstallDir() + L"remover.exe"));
    EXPECT_EQ(Narrow(Ini(DataDir() + L"login.ini", L"LangType", L"lang")), "english");
    CoUninitialize();
}

// Prefix A again, after demo1 logged in: no language window, the user's
// folder and stored accounts as they were.
TEST(InstallerE2E, OverTheInstallation)
{
    std::map<std::wstring, std::string> before, after;
    Snapshot(DataDir() + L"Users\\demo1\\", L"", before);
    ASSERT_FALSE(before.empty()) << "demo1 has no folder to keep";
    const std::wstring account = Ini(DataDir() + L"login.ini", L"UserNum", L"Num0");
    ASSERT_EQ(Narrow(account), "demo1");
    HWND hWizard = WaitWindow(L"CInstallerDlg", kStartMs);
    ASSERT_NE(hWizard, nullptr) << "no wizard";
    EXPECT_EQ(Visible(L"CLangSelDlg"), nullptr);
    ASSERT_TRUE(RunWizard(hWizard)) << "the installation did not finish";
    ClickAt(hWizard, kOpenNow.x, kOpenNow.y, 300);
    ClickAt(hWizard, kWebsite.x, kWebsite.y, 300);
    HANDLE hProgram = OpenProgram(hWizard);
    ClickAt(hWizard, kDone.x, kDone.y, 0);
    EXPECT_EQ(WaitProgramEnd(hProgram), 0u);
    Snapshot(DataDir() + L"Users\\demo1\\", L"", after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Narrow(Ini(DataDir() + L"login.ini", L"UserNum", L"Num0")), "demo1");
    EXPECT_TRUE(GetFileAttributesW((InstallDir() + L"Velmora.exe").c_str()) != INVALID_FILE_ATTRIBUTES);
}

// Prefix B: clicked through as offered, "Open now" kept: "Done" starts the
// product from the installed folder.
TEST(InstallerE2E, ClickedThroughOpensTheProduct)
{
    HWND hLang = WaitWindow(L"CLangSelDlg", kStartMs);
    ASSERT_NE(hLang, nullptr) << "no language window";
    HWND hWizard = ClickUntil(hLang, {212, 217}, L"CInstallerDlg", 60000);
    ASSERT_NE(hWizard, nullptr) << "no wizard";
    ASSERT_TRUE(RunWizard(hWizard)) << "the installation did not finish";
    ClickAt(hWizard, kWebsite.x, kWebsite.y, 300);
    HANDLE hProgram = OpenProgram(hWizard);
    ClickAt(hWizard, kDone.x, kDone.y, 0);
    EXPECT_EQ(WaitProgramEnd(hProgram), 0u);
    const std::vector<std::wstring> folders = {InstallDir().substr(0, InstallDir().size() - 1)};
    const DWORD t0 = GetTickCount();
    while (SetupProcess::FindIn(L"Velmora.exe", folders).empty() && GetTickCount() - t0 < kStartMs)
        Sleep(250);
    EXPECT_FALSE(SetupProcess::FindIn(L"Velmora.exe", folders).empty()) << "no Velmora.exe from the installed folder";
}
