// Libraries loaded late come from the folder of the module that asks for them,
// system libraries from the system folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwctype>
#include <string>

#include "LateLoad.h"

namespace {

HMODULE Corelite() { return GetModuleHandleW(L"corelite.dll"); }

TEST(LateLoad, ALibraryBesideTheOwnerLoadsFromTheOwnersFolder)
{
    ASSERT_NE(nullptr, Corelite());
    HMODULE h = LoadLibraryBeside(Corelite(), "corelite.dll");
    EXPECT_EQ(Corelite(), h);
    if (h)
        FreeLibrary(h);

    DelayLoadInfo info = {};
    info.cb = sizeof info;
    info.szDll = "corelite.dll";
    FARPROC p = LateLoadNotify(dliNotePreLoadLibrary, &info, Corelite());
    EXPECT_EQ(reinterpret_cast<FARPROC>(Corelite()), p);
    if (p)
        FreeLibrary(reinterpret_cast<HMODULE>(p));
    // Only the load itself is the hook's business.
    EXPECT_EQ(nullptr, LateLoadNotify(dliStartProcessing, &info, Corelite()));
    EXPECT_EQ(nullptr, LateLoadNotify(dliNotePreGetProcAddress, &info, Corelite()));
}

TEST(LateLoad, TheSearchPathAndOtherFoldersAreNeverTaken)
{
    // On the search path (the system folder), not beside the owner.
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadLibraryBeside(Corelite(), "version.dll"));
    EXPECT_NE(0u, GetLastError());

    const struct
    {
        const char* pszName;
    } cases[] = {{"..\\corelite.dll"}, {"bin/corelite.dll"}, {"C:corelite.dll"}, {"C:\\windows\\system32\\version.dll"},
                 {".."}, {""}, {nullptr}};
    for (const auto& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(nullptr, LoadLibraryBeside(Corelite(), c.pszName)) << (c.pszName ? c.pszName : "(null)");
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), GetLastError()) << (c.pszName ? c.pszName : "(null)");
    }
}

std::wstring FolderOfModule(HMODULE h)
{
    wchar_t sz[MAX_PATH] = {};
    std::wstring s(sz, GetModuleFileNameW(h, sz, MAX_PATH));
    const size_t n = s.find_last_of(L"\\/");
    s.resize(n == std::wstring::npos ? 0 : n);
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(towlower(c));
    return s;
}

std::wstring SystemFolder()
{
    wchar_t sz[MAX_PATH] = {};
    std::wstring s(sz, GetSystemDirectoryW(sz, MAX_PATH));
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(towlower(c));
    return s;
}

// The program's file dialogs and HTTP calls load their libraries late: they
// come from the system folder, and a name the system folder lacks goes to the
// owner's folder as before.
TEST(LateLoad, ASystemLibraryLoadsFromTheSystemFolder)
{
    for (const char* pszDll : {"comdlg32.dll", "wininet.dll"})
    {
        DelayLoadInfo info = {};
        info.cb = sizeof info;
        info.szDll = pszDll;
        HMODULE h = reinterpret_cast<HMODULE>(LateLoadNotify(dliNotePreLoadLibrary, &info, Corelite()));
        ASSERT_NE(nullptr, h) << pszDll;
        EXPECT_EQ(SystemFolder(), FolderOfModule(h)) << pszDll;
        FreeLibrary(h);
    }
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadSystemLibrary("corelite.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    const char* const names[] = {"..\\system32\\version.dll", "C:version.dll", "drivers/version.dll", "", nullptr};
    for (const char* pszName : names)
    {
        SetLastError(0);
        EXPECT_EQ(nullptr, LoadSystemLibrary(pszName)) << (pszName ? pszName : "(null)");
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), GetLastError()) << (pszName ? pszName : "(null)");
    }
}

}  // namespace
