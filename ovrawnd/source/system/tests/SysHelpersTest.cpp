/*
 * Checks system helpers, with tables where the answer must not depend on the machine and with the
 * running system where it must. Version rules are fed plain numbers, while process lookup and
 * window hiding work on the test program itself. The firewall test checks only that the two
 * results agree, since the setting differs between machines. The user folder test installs
 * callbacks through SetAppAccountSource and steers them with globals, which must be set before
 * each path call; it removes the callbacks at the end, so later code finds no account source.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "DataDir.h"
#include "system/AppPaths.h"
#include "system/SysHelpers.h"

namespace {

std::wstring W(const CUIString& s)
{
    return static_cast<const wchar_t*>(s);
}

TEST(OsVersion, CodesAndWin7Test)
{
    // A code of 0 does not mean an old system: 6.3 and 10.0 have no code and still count as
    // Windows 7 or later. Questions of "or later" therefore need their own functions, not a
    // comparison of codes.
    struct Case { DWORD platform, major, minor; int code; bool win7, win8; } cases[] = {
        {2, 5, 1, 104, false, false}, {2, 5, 2, 104, false, false}, {2, 5, 0, 0, false, false},
        {2, 6, 0, 0, false, false},   {2, 6, 1, 107, true, false},  {2, 6, 2, 108, true, true},
        {2, 6, 3, 0, true, true},     {2, 10, 0, 0, true, true},    {1, 6, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, OsVersionTypeFor(c.platform, c.major, c.minor)) << c.major << "." << c.minor;
        EXPECT_EQ(c.win7, IsWin7OrLaterFor(c.platform, c.major, c.minor)) << c.major << "." << c.minor;
        // IsWin8OrLaterFor takes no platform, so the row for platform 1 cannot be asked of it.
        if (c.platform == VER_PLATFORM_WIN32_NT)
            EXPECT_EQ(c.win8, IsWin8OrLaterFor(c.major, c.minor)) << c.major << "." << c.minor;
    }
}

// The workstation service tells the system's own version, as the native
// layer does, whatever the program's manifest.
TEST(OsVersion, Win8TestReadsTheSystemsOwnVersion)
{
    typedef LONG(WINAPI * PFN_RTLGETVERSION)(OSVERSIONINFOW*);
    auto pfn = reinterpret_cast<PFN_RTLGETVERSION>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    ASSERT_NE(nullptr, pfn);
    OSVERSIONINFOW vi = {};
    // The size has to be filled in before the call, as the function uses it to tell which form of
    // the structure it was given.
    vi.dwOSVersionInfoSize = sizeof vi;
    ASSERT_EQ(0, pfn(&vi));
    EXPECT_EQ(IsWin8OrLaterFor(vi.dwMajorVersion, vi.dwMinorVersion) ? 1 : 0, IsWin8OrLater())
        << vi.dwMajorVersion << "." << vi.dwMinorVersion;
}

TEST(ProcessLookup, FindsThisProcessByIdAndName)
{
    CUIString name;
    ASSERT_EQ(1, GetProcessNameById(GetCurrentProcessId(), name));
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring own = wcsrchr(exe, L'\\') + 1;
    EXPECT_EQ(0, _wcsicmp(own.c_str(), name));

    // The search is made in capitals, so it succeeds only if the lookup ignores case.
    for (auto& ch : own)
        ch = static_cast<wchar_t>(towupper(ch));
    DWORD pid = 0;
    ASSERT_EQ(1, FindProcessIdByName(own.c_str(), &pid));
    // Several test programs may run at once; the one found has this name.
    CUIString found;
    ASSERT_EQ(1, GetProcessNameById(pid, found));
    EXPECT_EQ(0, _wcsicmp(own.c_str(), found));

    CUIString untouched(L"keep");
    EXPECT_EQ(0, GetProcessNameById(0xFFFFFFF0u, untouched));
    EXPECT_EQ(L"keep", W(untouched));
    // A value to recognise: a failed lookup must leave the caller's variable alone, as "keep"
    // shows for the name above.
    pid = 77;
    EXPECT_EQ(0, FindProcessIdByName(L"no-such-program.exe", &pid));
    EXPECT_EQ(77u, pid);
}

TEST(HideProcessWindows, HidesOwnWindowsAndTheirChildren)
{
    HWND top = CreateWindowExW(0, L"STATIC", L"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, top);
    HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top,
                                 nullptr, nullptr, nullptr);
    // A third level, so that hiding just the direct children would not be enough.
    HWND grandchild = CreateWindowExW(0, L"STATIC", L"gc", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child,
                                      nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindowVisible(grandchild));
    EXPECT_EQ(0, HideProcessWindows());
    // The style bit is read because IsWindowVisible is false for a child as soon as its parent is
    // hidden, which would prove nothing about the child itself.
    EXPECT_FALSE(GetWindowLongW(top, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongW(grandchild, GWL_STYLE) & WS_VISIBLE);
    DestroyWindow(top);
}

TEST(SetThreadName, ContinuesWithoutADebugger)
{
    SetThreadName(GetCurrentThreadId(), "velmora-test");
    SetThreadName(static_cast<DWORD>(-1), "all");
    SUCCEED();
}

TEST(Firewall, AnswerIsConsistentWithTheAllowedFlag)
{
    // -1 marks the flag as untouched, so the checks can tell "not set" from a value that was
    // written.
    int allowed = -1;
    int blocking = IsFirewallBlocking(&allowed);
    if (blocking) {
        EXPECT_EQ(-1, allowed) << "the flag is set only for an enabled entry";
    } else {
        EXPECT_TRUE(allowed == -1 || allowed == 1);
    }
    // The flag pointer may be left out, and the answer must be the same without it.
    EXPECT_EQ(blocking, IsFirewallBlocking());
}

CUIString g_account;
bool g_contact = true;
int g_platform = 3;
// Returning false stands for having no contact data; GetUserDir must then be empty even though an
// account name is still set.
bool Self(CUIString* a)
{
    if (!g_contact)
        return false;
    *a = g_account;
    return true;
}
bool V4(CUIString* a)
{
    *a = g_account;
    return true;
}
int Platform() { return g_platform; }

TEST(UserDir, AccountNamesOnlyItsOwnFolder)
{
    wchar_t data[260] = {0};
    ASSERT_TRUE(GetDataDir(data, 260));
    std::wstring users = std::wstring(data) + L"Users\\";
    EXPECT_TRUE(GetUserDir().IsEmpty()) << "no contact module yet";
    SetAppAccountSource(TAppAccountSource{Platform, V4, Self});
    // Platform 1 puts "Jyve" before the account, so "alice" gets "Jyvealice"; platform 3 uses the
    // name as it is. A null folder marks names that must give no path: they could lead out of
    // Users, name a device, or, like "bob ", meet another account's folder because Windows drops
    // trailing spaces.
    struct Case { int platform; const wchar_t* account; const wchar_t* folder; } cases[] = {
        {3, L"bob", L"bob"},         {1, L"alice", L"Jyvealice"}, {3, L"王五", L"王五"},
        {3, L"", nullptr},           {3, L"..", nullptr},         {3, L"..\\bob", nullptr},
        {3, L"x/../../y", nullptr},  {3, L"D:\\x", nullptr},      {3, L"NUL", nullptr},
        {3, L"bob ", nullptr},       {1, L"\\..", nullptr},       {1, L"..", nullptr},
    };
    for (const Case& c : cases) {
        g_platform = c.platform;
        g_account = c.account;
        if (c.folder) {
            EXPECT_EQ(users + c.folder + L"\\", W(GetUserDir())) << c.account;
            EXPECT_EQ(users + c.folder + L"\\config.ini", W(GetUserConfigIniPath()));
        } else {
            EXPECT_TRUE(GetUserDir().IsEmpty()) << c.account;
            EXPECT_TRUE(GetUserConfigIniPath().IsEmpty()) << c.account;
        }
    }
    g_platform = 3;
    g_account = L"bob";
    // "chat\" has five characters, hence the cut at size minus 5.
    EXPECT_EQ(std::string("chat\\"), GetUserChatDirUtf8().substr(GetUserChatDirUtf8().size() - 5));
    g_contact = false;
    EXPECT_TRUE(GetUserDir().IsEmpty());
    SetAppAccountSource(TAppAccountSource{nullptr, nullptr, nullptr});
    EXPECT_EQ(std::wstring(data) + L"login.ini", W(GetLoginIniPath()));
    EXPECT_EQ(std::wstring(data) + L"Pic\\", W(GetPicDir()));
}

}  // namespace
