#include "DataDir.h"
#include "ResourceHandle.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

namespace {

std::wstring PublicDocuments()
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

} // namespace

TEST(DataDir, IsThePublicDocumentsFolderWithTheProductWord)
{
    std::wstring expected = PublicDocuments() + L"\\Velmora\\";
    ASSERT_GT(expected.size(), 10u);

    wchar_t buf[260];
    ASSERT_EQ(GetDataDir(buf, 260), 1);
    EXPECT_EQ(std::wstring(buf), expected);

    wchar_t fixed[260];
    ASSERT_EQ(GetDataDir(fixed), 1);
    EXPECT_EQ(std::wstring(fixed), expected);

    ASSERT_EQ(GetProductDataDir(buf, 260, L"Other"), 1);
    EXPECT_EQ(std::wstring(buf), PublicDocuments() + L"\\Other\\");
}

TEST(DataDir, CapacityCutsAndRefusals)
{
    std::wstring expected = PublicDocuments() + L"\\Velmora\\";
    wchar_t small[16];
    wmemset(small, L'#', 16);
    ASSERT_EQ(GetDataDir(small, 10), 1);
    EXPECT_EQ(std::wstring(small), expected.substr(0, 9));
    EXPECT_EQ(small[9], 0);
    EXPECT_EQ(small[10], L'#');

    wchar_t untouched[4] = {L'x', L'y', L'z', 0};
    EXPECT_EQ(GetDataDir(untouched, 0), 0);
    EXPECT_EQ(GetDataDir(nullptr, 260), 0);
    EXPECT_EQ(GetProductDataDir(untouched, 4, nullptr), 0);
    EXPECT_EQ(GetShellFolderPath(untouched, 0, CSIDL_COMMON_DOCUMENTS), 0);
    EXPECT_EQ(GetShellFolderPath(untouched, 4, 0x7F), 0);   // no such folder
    EXPECT_STREQ(untouched, L"xyz");

    wchar_t cut[4];
    ASSERT_EQ(GetShellFolderPath(cut, 4, CSIDL_COMMON_DOCUMENTS), 1);
    EXPECT_EQ(std::wstring(cut), PublicDocuments().substr(0, 3));
}

TEST(ResourceHandle, MapsTheResourceLibraryAsData)
{
    TempDir dir;
    wchar_t self[MAX_PATH];
    ASSERT_TRUE(GetModuleFileNameW(GetModuleHandleW(L"corelite.dll"), self, MAX_PATH));
    ASSERT_TRUE(CopyFileW(self, (dir / L"ovraresource.dll").c_str(), FALSE));

    CurrentDirectory cwd(dir.Path());   // the program's search path includes the current folder
    {
        CResourceHandle handle;
        ASSERT_NE(handle.m_hResource, nullptr);
        EXPECT_EQ(GetProcAddress(handle.m_hResource, "GetDataDir"), nullptr);   // not loaded as code
        EXPECT_EQ(GetModuleHandleW(L"ovraresource.dll"), nullptr);
    }
}

TEST(ResourceHandle, MissingLibraryLeavesANullHandle)
{
    TempDir empty;
    CurrentDirectory cwd(empty.Path());
    wchar_t found[MAX_PATH];
    if (SearchPathW(nullptr, L"ovraresource.dll", nullptr, MAX_PATH, found, nullptr) == 0) {
        CResourceHandle handle;
        EXPECT_EQ(handle.m_hResource, nullptr);
    }
}
