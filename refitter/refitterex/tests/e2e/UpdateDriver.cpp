// Drives the update road from outside, as a user meets it, in the fresh
// prefix update-e2e made and the installer's wizard filled: each case is one
// step of that script. The work folder (UPDATE_E2E_WORK) holds a copy of the
// build's program folder, the packages made from it and the world the
// simulated platform loads (ZQVSIM_WORLD).
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LoginDriver.h"
#include "PendingRenames.h"
#include "SetupFiles.h"
#include "SetupLink.h"
#include "SetupProcess.h"
#include "Sha256.h"
#include "UpdateChainFixture.h"
#include "VersionStamp.h"

namespace LD = LoginDriver;
using namespace UpdateTest;

namespace {

const wchar_t kNew[] = L"5.2.0.4.0.20190301";
const wchar_t kNext[] = L"5.2.0.5.0.20190601";
const DWORD kStartMs = 120000;  // a fresh prefix starts its services first
const DWORD kLoginMs = 60000;
const DWORD kUpdateMs = 300000;

// The update window's "BtnOk", the update installer's "BtnComplete", the
// uninstaller's "BtnYes" and its box's "OK_Center", from their layouts.
const POINT kUpdateOk = {396, 416};
const POINT kComplete = {490, 407};
const POINT kRemoverYes = {212, 217};

// The box's one button, centred in the row at the foot of its client area.
POINT BoxOk(HWND hBox)
{
    RECT rc = {};
    GetClientRect(hBox, &rc);
    return {25 + (rc.right - 25 - 29 - 99 - 20) / 2 + 10 + 49, rc.bottom - 49 + 16};
}

// The files named for deletion at the next boot, in lower case.
// The sources of the list's entries, in lower case.
std::vector<std::wstring> PendingForBoot()
{
    const std::vector<std::wstring> parts = SetupTest::PendingBootRenames();
    std::vector<std::wstring> names;
    for (size_t i = 0; i < parts.size(); i += 2)
    {
        std::wstring name = parts[i];
        if (!name.empty())
            CharLowerW(&name[0]);
        names.push_back(name);
    }
    return names;
}
bool PendingForBoot(const std::wstring& path)
{
    std::wstring lower = path;
    CharLowerW(&lower[0]);
    for (const std::wstring& name : PendingForBoot())
        if (name.size() >= lower.size() && name.compare(name.size() - lower.size(), lower.size(), lower) == 0)
            return true;
    return false;
}

// The links are read through the shell's COM objects.
class CComEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};
const ::testing::Environment* const g_com = ::testing::AddGlobalTestEnvironment(new CComEnvironment);

std::wstring Env(const wchar_t* pszName)
{
    wchar_t sz[MAX_PATH] = {};
    GetEnvironmentVariableW(pszName, sz, MAX_PATH);
    return sz;
}
std::wstring Work() { return Env(L"UPDATE_E2E_WORK") + L"\\"; }
std::wstring ShellDir(int csidl) { return HelperPaths::ShellFolder(csidl); }
std::wstring InstallDir() { return ShellDir(CSIDL_PROGRAM_FILES) + L"\\Velmora\\"; }
std::wstring UserFolder() { return HelperPaths::DataDir() + L"Users\\demo1\\"; }
std::string Narrow(const std::wstring& w) { return WideToUtf8(w); }
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::vector<DWORD> Running(const wchar_t* pszName)
{
    return SetupProcess::FindIn(pszName, {InstallDir().substr(0, InstallDir().size() - 1)});
}

// A program of the installation's, started as its desktop link starts it.
bool StartProduct()
{
    const std::wstring target = SetupLink::Target(ShellDir(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Velmora.lnk");
    return !target.empty() && SetupProcess::StartUnelevated(target, std::wstring(), SW_SHOWNORMAL);
}

// The world of the demo organisation whose upgrade server offers the package.
bool WriteWorld(const wchar_t* pszVersion, const std::wstring& package)
{
    std::string world = ReadBytes(std::wstring(VELMORA_BIN_DIR) + L"\\platform.json");
    const size_t brace = world.find('{');
    if (brace == std::string::npos)
        return false;
    std::string path;
    for (char c : Narrow(package))
        path += c == '\\' ? std::string("\\\\") : std::string(1, c);
    world.insert(brace + 1, "\n  \"upgrade\": {\"version\": \"" + Narrow(pszVersion) +
                                "\", \"level\": 1, \"description\": \"Faster chats\\nClearer pictures\", "
                                "\"package\": \"" + path + "\", \"mode\": \"exact\"},");
    VelmoraTest::WriteFileBytes(Env(L"ZQVSIM_WORLD"), world);
    return ReadBytes(Env(L"ZQVSIM_WORLD")) == world;
}

bool WaitFor(const std::function<bool()>& done, DWORD dwMs, DWORD dwStepMs = 250)
{
    const ULONGLONG tEnd = GetTickCount64() + dwMs;
    for (;;)
    {
        if (done())
            return true;
        if (GetTickCount64() > tEnd)
            return false;
        Sleep(dwStepMs);
    }
}

// A shown window of a program whose image is pszImage (any folder).
struct TImageWindow
{
    const wchar_t* pszImage;
    const wchar_t* pszClass;
    HWND hFound;
};
BOOL CALLBACK FindImageWindow(HWND hWnd, LPARAM lp)
{
    TImageWindow& f = *reinterpret_cast<TImageWindow*>(lp);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (!IsWindowVisible(hWnd) || wcscmp(szClass, f.pszClass) != 0)
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    const std::wstring image = SetupProcess::ImagePath(pid);
    const size_t slash = image.rfind(L'\\');
    if (slash != std::wstring::npos && lstrcmpiW(image.c_str() + slash + 1, f.pszImage) == 0)
    {
        f.hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}
HWND ImageWindow(const wchar_t* pszImage, const wchar_t* pszClass)
{
    TImageWindow f = {pszImage, pszClass, nullptr};
    EnumWindows(FindImageWindow, reinterpret_cast<LPARAM>(&f));
    return f.hFound;
}

DWORD PidOf(HWND hWnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    return pid;
}

bool ProcessEnds(DWORD pid, DWORD dwMs)
{
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h)
        return true;
    const bool bEnded = WaitForSingleObject(h, dwMs) == WAIT_OBJECT_0;
    CloseHandle(h);
    return bEnded;
}

// From the program's start to the login: the first-start guide paged
// through, demo1 typed into the login form. The main window; null when the
// program did not show it.
HWND LogIn(DWORD& dwPid)
{
    dwPid = 0;
    WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs, 0);
    EXPECT_NE(0u, dwPid) << "neither the guide nor the main window showed";
    if (!dwPid)
        return nullptr;
    if (HWND hGuide = LD::WaitWindow(dwPid, 0, L"CVlStartDlg", 3000))
        for (int nClick = 0; nClick < 8 && IsWindow(hGuide) && IsWindowVisible(hGuide); ++nClick)
            LD::ClickAt(hGuide, 229, 278, 400);
    HWND hMain = LD::WaitWindow(dwPid, 0, L"CMainFrameWnd", 30000);
    EXPECT_NE(nullptr, hMain) << "the main window never showed";
    if (!hMain)
        return nullptr;
    Sleep(500);
    // The typed text replaces what the box held: a second start shows the stored account. A click that came
    // while the form was still laid out opens nothing, and the driver clicks again.
    EXPECT_TRUE(LD::TypeAt(hMain, LD::kAccountBox, L"demo1", true) && LD::TypeAt(hMain, LD::kPwdBox, L"Demo-123", true))
        << "a box of the login form took no text: " << LD::TypeAtWhy();
    LD::ClickAt(hMain, LD::kLoginButton.x, LD::kLoginButton.y, 0);
    return hMain;
}

// The update window shows once the upgrade server has answered the check
// that follows the login.
HWND LogInUntilTheUpdateWindow(DWORD& dwPid)
{
    if (!LogIn(dwPid))
        return nullptr;
    HWND hUpdate = LD::WaitWindow(dwPid, 0, L"CUpdateMainDlg", kLoginMs);
    EXPECT_NE(nullptr, hUpdate) << "no update window after the login;" << LD::ShownWindows(dwPid);
    return hUpdate;
}

// One line typed into the program's loopback console; its answer.
std::string AskConsole(unsigned short nPort, const char* pszLine)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    std::string text;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    DWORD dwTimeout = 500;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof dwTimeout);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(nPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
    {
        const std::string line = std::string(pszLine) + "\r\n";
        send(s, line.data(), static_cast<int>(line.size()), 0);
        const ULONGLONG tEnd = GetTickCount64() + 5000;
        while (GetTickCount64() < tEnd && text.find("[OVRA] compile time") == std::string::npos)
        {
            char buf[1024];
            const int n = recv(s, buf, sizeof buf, 0);
            if (n == 0)
                break;
            if (n > 0)
                text.append(buf, buf + n);
        }
    }
    if (s != INVALID_SOCKET)
        closesocket(s);
    WSACleanup();
    return text;
}

// The versions the consoles on this machine report; the middleware's console
// takes the first free port from 2500 on, and other clients of the machine
// hold ports of that range too.
std::vector<std::string> ConsoleVersions(std::string* pAnswers = nullptr)
{
    std::vector<std::string> versions;
    for (unsigned short nPort = 2500; nPort < 2520; ++nPort)
    {
        const std::string text = AskConsole(nPort, "ovraver");
        const size_t at = text.find("[OVRA] version: OVRA.");
        if (at != std::string::npos)
            versions.push_back(text.substr(at + 21, text.find_first_of("\r\n", at) - at - 21));
        if (pAnswers && !text.empty())
            *pAnswers += " " + std::to_string(nPort) + ": " + text.substr(0, 60);
    }
    return versions;
}

// The shown windows of the installation's programs, for a failure's message.
BOOL CALLBACK DescribeInstalled(HWND hWnd, LPARAM lp)
{
    std::string& out = *reinterpret_cast<std::string*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    const std::wstring image = SetupProcess::ImagePath(pid);
    if (!IsWindowVisible(hWnd) || image.compare(0, InstallDir().size(), InstallDir()) != 0)
        return TRUE;
    wchar_t szClass[64] = {}, szTitle[128] = {};
    GetClassNameW(hWnd, szClass, 64);
    GetWindowTextW(hWnd, szTitle, 128);
    std::wstring text;
    EnumChildWindows(hWnd, LongestStatic, reinterpret_cast<LPARAM>(&text));
    out += " [" + Narrow(image.substr(InstallDir().size())) + " " + Narrow(szClass) + " \"" + Narrow(szTitle) +
           "\" " + Narrow(text) + "]";
    return TRUE;
}
std::string InstalledWindows()
{
    std::string out;
    EnumWindows(DescribeInstalled, reinterpret_cast<LPARAM>(&out));
    return out;
}

// Whether the client the update chain started again, once demo1 has logged
// in (the middleware opens its console then), reports the version.
::testing::AssertionResult TheStartedClientReports(const wchar_t* pszVersion)
{
    if (!WaitFor([] { return !Running(L"Velmora.exe").empty(); }, kStartMs))
        return ::testing::AssertionFailure() << "no Velmora.exe of the installation runs; shown:" << InstalledWindows();
    DWORD dwPid = 0;
    if (!LogIn(dwPid))
        return ::testing::AssertionFailure() << "the started client shows no login; shown:" << InstalledWindows();
    std::vector<std::string> seen;
    const std::string want = Narrow(pszVersion);
    if (WaitFor(
            [&] {
                seen = ConsoleVersions();
                return std::find(seen.begin(), seen.end(), want) != seen.end();
            },
            kStartMs, 1000))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    r << "no console reports " << want << "; seen:";
    for (const std::string& v : seen)
        r << " " << v;
    std::string answers;
    ConsoleVersions(&answers);
    r << "; answers:" << answers << "; shown:" << InstalledWindows();
    return r;
}

// Every file of the installed manifest as it says, the manifest of the version.
void ExpectInstalledAsTheManifestSays(const wchar_t* pszVersion)
{
    TSetupManifest manifest;
    ASSERT_TRUE(ReadManifestFile(InstallDir() + L"velmora.manifest", manifest));
    EXPECT_EQ(Narrow(pszVersion), manifest.strVersion);
    EXPECT_GT(manifest.vecEntries.size(), 50u);
    for (const TManifestEntry& e : manifest.vecEntries)
        EXPECT_EQ(CSha256::OfFile(InstallDir() + ManifestPathToWindows(e.strPath)), e.strDigest) << e.strPath;
}

std::string UninstallValue(const wchar_t* pszName, DWORD dwType)
{
    BYTE buf[1200] = {};
    DWORD cb = sizeof buf - 2;
    if (RegGetValueW(HKEY_LOCAL_MACHINE,
                     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{921739B6-14A7-45B7-8F04-AE8F1B7295E1}",
                     pszName, dwType, nullptr, buf, &cb) != ERROR_SUCCESS)
        return "(none)";
    if (dwType == RRF_RT_REG_DWORD)
        return std::to_string(*reinterpret_cast<DWORD*>(buf));
    return Narrow(reinterpret_cast<wchar_t*>(buf));
}

std::string Md5Hex(const std::string& bytes)
{
    HCRYPTPROV hProv = 0;
    HCRYPTHASH hHash = 0;
    std::string hex;
    if (CryptAcquireContextW(&hProv, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
    {
        BYTE digest[16];
        DWORD cb = sizeof digest;
        if (CryptCreateHash(hProv, CALG_MD5, 0, 0, &hHash) &&
            CryptHashData(hHash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0) &&
            CryptGetHashParam(hHash, HP_HASHVAL, digest, &cb, 0))
            for (BYTE b : digest)
            {
                char sz[3];
                snprintf(sz, sizeof sz, "%02x", b);
                hex += sz;
            }
        if (hHash)
            CryptDestroyHash(hHash);
        CryptReleaseContext(hProv, 0);
    }
    return hex;
}

// A newer build lists its own digests for the launcher's file check.
bool ListNewDigests(const std::wstring& bin, const std::vector<std::wstring>& names)
{
    const std::wstring list = bin + L"filechecklist.ini";
    const int n = GetPrivateProfileIntW(L"Summary", L"FileCount", 0, list.c_str());
    int nDone = 0;
    for (int i = 0; i < n; ++i)
    {
        const std::wstring section = L"File" + std::to_wstring(i);
        wchar_t sz[MAX_PATH] = {};
        GetPrivateProfileStringW(section.c_str(), L"FileName", L"", sz, MAX_PATH, list.c_str());
        if (std::find(names.begin(), names.end(), std::wstring(sz)) == names.end())
            continue;
        const std::wstring md5(W(Md5Hex(ReadBytes(bin + sz))));
        nDone += WritePrivateProfileStringW(section.c_str(), L"MD5", md5.c_str(), list.c_str()) ? 1 : 0;
    }
    return nDone == static_cast<int>(names.size());
}

}  // namespace

// Before the client starts: a copy of the program folder restamped as the
// newer version, packed and signed by the build's packer with the build's
// development key; a package of a later version whose manifest was altered
// after signing; the world offering the first.
TEST(UpdateE2E, TheSignedPackagesAndTheWorldOfferingThem)
{
    const std::wstring bin = Work() + L"newbin\\";
    for (const wchar_t* name : {L"Velmora.exe", L"ovra_verade.dll"})
        ASSERT_TRUE(StampVersion(bin + name, kNew)) << Narrow(name);
    ASSERT_TRUE(ListNewDigests(bin, {L"Velmora.exe", L"ovra_verade.dll"}));
    const TRun pack = RunToEnd(VELMORA_PACK_EXE, L"update \"" + bin.substr(0, bin.size() - 1) + L"\" \"" +
                                                     PAYLOAD_LIST + L"\" " + kNew + L" \"" + UPDATE_DEV_KEY +
                                                     L"\" \"" + Work() + L"good.zip\"");
    ASSERT_EQ(0u, pack.dwExit);

    // A later program whose digest was put into the signed manifest afterwards.
    std::string program = ReadBytes(bin + L"Velmora.exe");
    ASSERT_FALSE(program.empty());
    std::vector<SetupTest::TItem> items = SignedItems({{"Velmora.exe", program}}, Narrow(kNext));
    program += "swapped";
    items[0].strBytes = SetupTest::ManifestOf({{"Velmora.exe", program}}, Narrow(kNext));
    items.back().strBytes = program;
    VelmoraTest::WriteFileBytes(Work() + L"altered.zip", SetupTest::MakeZip(items));
    ASSERT_TRUE(WriteWorld(kNew, Work() + L"good.zip"));
}

// demo1 logs in with the installed program; the update window offers the
// newer version; Next downloads, Next again installs; the update installer's
// finished page takes "Finish" and the product starts again at the new
// version, the user's folder as it was.
TEST(UpdateE2E, Demo1TakesTheOfferedUpdate)
{
    CLogMark log;
    ASSERT_TRUE(StartProduct());
    DWORD dwOld = 0;
    HWND hUpdate = LogInUntilTheUpdateWindow(dwOld);
    ASSERT_NE(nullptr, hUpdate);
    // A click before the download has ended does nothing; the last one starts the installation.
    ASSERT_TRUE(WaitFor(
        [&] {
            if (IsWindow(hUpdate) && IsWindowVisible(hUpdate))
                LD::ClickAt(hUpdate, kUpdateOk.x, kUpdateOk.y, 0);
            return ProcessEnds(dwOld, 1500);
        },
        kUpdateMs, 0))
        << "the old client did not end for the update; shown:" << InstalledWindows() << "; the update log:\n"
        << Narrow(log.Since());
    std::map<std::wstring, std::string> before = Snapshot(UserFolder());
    ASSERT_FALSE(before.empty()) << "demo1 has no folder to keep";

    ASSERT_TRUE(WaitFor(
        [&] {
            const std::wstring text = log.Since();
            return text.find(L"文件覆盖成功") != std::wstring::npos || text.find(L"升级失败") != std::wstring::npos;
        },
        kUpdateMs))
        << Narrow(log.Since());
    ASSERT_EQ(std::wstring::npos, log.Since().find(L"升级失败")) << Narrow(log.Since());
    HWND hRefitter = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (hRefitter = ImageWindow(L"refitter.exe", L"CAppWindow")) != nullptr; }, 60000));
    const DWORD dwRefitter = PidOf(hRefitter);
    // "Finish" takes clicks once the finished page shows.
    EXPECT_TRUE(WaitFor(
        [&] {
            LD::ClickAt(hRefitter, kComplete.x, kComplete.y, 0);
            return ProcessEnds(dwRefitter, 1000);
        },
        60000, 0))
        << "the update installer did not end with Finish";
    EXPECT_EQ(before, Snapshot(UserFolder()));
    ExpectInstalledAsTheManifestSays(kNew);
    EXPECT_EQ(ReadBytes(Work() + L"newbin\\Velmora.exe"), ReadBytes(InstallDir() + L"Velmora.exe"));
    EXPECT_TRUE(TheStartedClientReports(kNew));
}

// The next offer is a package altered after signing: the unpacker's box says
// nothing changed, the installation stays byte-equal and the client comes
// back at its version.
TEST(UpdateE2E, AnAlteredPackageChangesNothing)
{
    ASSERT_TRUE(Running(L"Velmora.exe").empty());
    ASSERT_TRUE(WriteWorld(kNext, Work() + L"altered.zip"));
    const std::map<std::wstring, std::string> before = Snapshot(InstallDir());
    CLogMark log;
    ASSERT_TRUE(StartProduct());
    DWORD dwOld = 0;
    HWND hUpdate = LogInUntilTheUpdateWindow(dwOld);
    ASSERT_NE(nullptr, hUpdate);
    HWND hBox = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (IsWindow(hUpdate) && IsWindowVisible(hUpdate))
                LD::ClickAt(hUpdate, kUpdateOk.x, kUpdateOk.y, 0);
            return (hBox = ImageWindow(L"refitterex.exe", L"#32770")) != nullptr;
        },
        kUpdateMs, 1500))
        << "no box of the unpacker";
    std::wstring text;
    EnumChildWindows(hBox, LongestStatic, reinterpret_cast<LPARAM>(&text));
    EXPECT_NE(std::wstring::npos, text.find(L"Nothing was changed")) << Narrow(text);
    EXPECT_TRUE(ProcessEnds(dwOld, 60000)) << "the old client did not end for the update";
    EXPECT_EQ(before, Snapshot(InstallDir()));
    EXPECT_TRUE(ImageWindow(L"refitter.exe", L"CAppWindow") == nullptr) << "the update installer started";
    const DWORD dwUnpacker = PidOf(hBox);
    PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ProcessEnds(dwUnpacker, 30000));
    EXPECT_NE(std::wstring::npos, log.Since().find(L"unzip解压升级包失败")) << Narrow(log.Since());
    EXPECT_TRUE(TheStartedClientReports(kNew));
    ExpectInstalledAsTheManifestSays(kNew);
}

// The uninstaller from the installation, "Yes" and the box's OK: the
// product's files, links and keys go, demo1's folder and account stay, and
// remover.exe goes itself within 10 s or at the next boot.
TEST(UpdateE2E, TheRemoverTakesTheProductAndKeepsTheUsersData)
{
    ASSERT_TRUE(Running(L"Velmora.exe").empty());
    TSetupManifest manifest;
    ASSERT_TRUE(ReadManifestFile(InstallDir() + L"velmora.manifest", manifest));
    const std::map<std::wstring, std::string> before = Snapshot(UserFolder());
    ASSERT_FALSE(before.empty());
    std::wstring remover = InstallDir() + L"remover.exe";
    ASSERT_EQ(Narrow(remover), UninstallValue(L"UninstallString", RRF_RT_REG_SZ));
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(LD::StartProgram(remover, pi));
    HWND hRemover = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (hRemover = ImageWindow(L"remover.exe", L"CInstallerDlg")) != nullptr; },
                        kStartMs));
    HWND hBox = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (IsWindow(hRemover))
                LD::ClickAt(hRemover, kRemoverYes.x, kRemoverYes.y, 0);
            return (hBox = ImageWindow(L"remover.exe", L"CMessageBoxDlg")) != nullptr;
        },
        kStartMs, 1500))
        << "no box after Yes";
    // Each box as it shows takes OK, or after ten seconds of clicks its close
    // message; the last one ends the program.
    HWND hClicked = hBox;
    ULONGLONG tBox = GetTickCount64();
    int nBoxes = 1;
    EXPECT_TRUE(WaitFor(
        [&] {
            if (HWND hShown = ImageWindow(L"remover.exe", L"CMessageBoxDlg"))
                hBox = hShown;
            if (hBox != hClicked && IsWindow(hBox))
            {
                hClicked = hBox;
                tBox = GetTickCount64();
                ++nBoxes;
            }
            if (IsWindow(hBox))
                LD::ClickAt(hBox, BoxOk(hBox).x, BoxOk(hBox).y, 0);
            if (IsWindow(hBox) && GetTickCount64() - tBox > 10000)
                PostMessageW(hBox, WM_CLOSE, 0, 0);
            return WaitForSingleObject(pi.hProcess, 1000) == WAIT_OBJECT_0;
        },
        60000, 0))
        << "the uninstaller did not end; boxes: " << nBoxes << ";" << InstalledWindows();
    CloseHandle(pi.hProcess);

    // What was in use goes at the next boot; the uninstaller's own file is
    // looked at last, once its removal after the end has had its time.
    for (const TManifestEntry& e : manifest.vecEntries)
    {
        if (lstrcmpiW(W(e.strPath).c_str(), L"remover.exe") == 0)
            continue;
        const std::wstring path = InstallDir() + ManifestPathToWindows(e.strPath);
        EXPECT_TRUE(!SetupFiles::Exists(path) || PendingForBoot(path)) << e.strPath;
    }
    EXPECT_FALSE(SetupFiles::Exists(InstallDir() + L"velmora.manifest"));
    EXPECT_FALSE(SetupFiles::Exists(ShellDir(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Velmora.lnk"));
    EXPECT_FALSE(SetupFiles::Exists(ShellDir(CSIDL_COMMON_PROGRAMS) + L"\\Velmora\\Velmora.lnk"));
    EXPECT_FALSE(SetupFiles::Exists(ShellDir(CSIDL_COMMON_PROGRAMS) + L"\\Velmora\\Uninstall.lnk"));
    EXPECT_EQ("1", UninstallValue(L"UnInstalled", RRF_RT_REG_DWORD));
    EXPECT_EQ("(none)", UninstallValue(L"UninstallString", RRF_RT_REG_SZ));
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", L"Velmora",
                           RRF_RT_ANY, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(before, Snapshot(UserFolder()));
    EXPECT_EQ(L"demo1", LD::ReadIni(L"UserNum", L"Num0"));

    // The uninstaller's own file goes once it has ended, or is named for the boot.
    const bool bGone = WaitFor([&] { return !SetupFiles::Exists(remover); }, 10000);
    if (!bGone)
    {
        const bool bScheduled = PendingForBoot(remover);
        EXPECT_TRUE(bScheduled) << "remover.exe neither gone nor scheduled";
    }
}
