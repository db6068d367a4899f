// Libraries loaded late come from the folder of the module that asks for them.
#include <gtest/gtest.h>

#include <windows.h>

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

}  // namespace
