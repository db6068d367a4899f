// The product's version lives in the version resources of Velmora.exe and
// ovra_verade.dll: a copy restamped as a newer build reports the new version.
#include <gtest/gtest.h>

#include <windows.h>

#include "ModuleVersion.h"
#include "TestFolder.h"
#include "VersionStamp.h"

namespace {

std::string VersionOf(const std::wstring& strFile)
{
    char sz[64] = {};
    return ModuleVersion::ProductVersionOf(strFile.c_str(), sz, sizeof sz) ? sz : "(none)";
}

TEST(VersionStampTest, ARestampedCopyOfTheProgramAndTheMiddlewareReportsItsNewVersion)
{
    const std::wstring bin = std::wstring(VELMORA_BIN_DIR) + L"\\";
    EXPECT_EQ("5.2.0.3.0.20181011", VersionOf(bin + L"Velmora.exe"));
    EXPECT_EQ("5.2.0.3.0.20181011", VersionOf(bin + L"ovra_verade.dll"));

    const std::wstring dir = VelmoraTest::MakeScratchFolder(L"versionstamp");
    for (const wchar_t* name : {L"Velmora.exe", L"ovra_verade.dll"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(CopyFileW((bin + name).c_str(), (dir + name).c_str(), FALSE));
        ASSERT_TRUE(UpdateTest::StampVersion(dir + name, L"5.2.0.4.0.20190301"));
        EXPECT_EQ("5.2.0.4.0.20190301", VersionOf(dir + name));
    }
    // The middleware answers with the version of the file it was loaded from.
    HMODULE h = LoadLibraryExW((dir + L"ovra_verade.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(nullptr, h);
    typedef const char* (*PFN_VERSION)();
    PFN_VERSION pfn = reinterpret_cast<PFN_VERSION>(reinterpret_cast<void*>(GetProcAddress(h, "GetVerAdeVersion")));
    ASSERT_NE(nullptr, pfn);
    EXPECT_STREQ("5.2.0.4.0.20190301", pfn());
    FreeLibrary(h);
    VelmoraTest::RemoveFolderTree(dir);
}

}  // namespace
