/*
 * Checks how the data folder's path is built and cut to a caller's buffer, how missing files are
 * copied into it, and how the resource library is mapped. Expected paths come from the shell at
 * run time, so the tests hold wherever Windows keeps the public documents. The tests that touch
 * files work in a TempDir, and the resource handle tests also switch the current folder, because
 * the library is looked up by bare name.
 */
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
    // The product suffix alone is 9 characters, so a longer result shows that the shell really
    // returned a folder.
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
    // The fill makes a write past the given capacity visible: with capacity 10, nine characters
    // and a terminator at index 9 are written, and index 10 must still be '#'. A cut path still
    // returns 1.
    wmemset(small, L'#', 16);
    ASSERT_EQ(GetDataDir(small, 10), 1);
    EXPECT_EQ(std::wstring(small), expected.substr(0, 9));
    EXPECT_EQ(small[9], 0);
    EXPECT_EQ(small[10], L'#');

    // The refused calls that get this buffer must leave it as it is, which the comparison after
    // them checks once for all.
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
    // A real DLL is needed for the mapping, so the loaded corelite.dll is copied under the
    // library's name. GetModuleHandleW finds only modules already in the process.
    ASSERT_TRUE(GetModuleFileNameW(GetModuleHandleW(L"corelite.dll"), self, MAX_PATH));
    ASSERT_TRUE(CopyFileW(self, (dir / L"ovraresource.dll").c_str(), FALSE));

    // Destruction runs in reverse order: the handle goes first, then cwd, then dir, so neither
    // outlives the folder object.
    CurrentDirectory cwd(dir.Path());   // the program's search path includes the current folder
    {
        CResourceHandle handle;
        ASSERT_NE(handle.m_hResource, nullptr);
        EXPECT_EQ(GetProcAddress(handle.m_hResource, "GetDataDir"), nullptr);   // not loaded as code
        // A file mapped as data is not entered in the loader's module list, so looking it up by
        // name finds nothing.
        EXPECT_EQ(GetModuleHandleW(L"ovraresource.dll"), nullptr);
    }
}

TEST(ResourceHandle, MissingLibraryLeavesANullHandle)
{
    TempDir empty;
    CurrentDirectory cwd(empty.Path());
    wchar_t found[MAX_PATH];
    // If the search finds a copy elsewhere on this machine, a null handle can't be expected and
    // nothing is checked.
    if (SearchPathW(nullptr, L"ovraresource.dll", nullptr, MAX_PATH, found, nullptr) == 0) {
        CResourceHandle handle;
        EXPECT_EQ(handle.m_hResource, nullptr);
    }
}

// A machine where the installer never ran: the files beside the program fill
// what the data folder lacks, and what it has stays as it is.
TEST(DataDir, MissingFilesAreCopiedAndPresentOnesKept)
{
    TempDir dir;
    CreateDirectoryW((dir / L"program").c_str(), nullptr);
    CreateDirectoryW((dir / L"program\\sub").c_str(), nullptr);
    dir.Write(L"program\\default.jpg", "shipped default");
    dir.Write(L"program\\graydefault.jpg", "shipped grey");
    dir.Write(L"program\\sub\\deep.jpg", "not a top file");

    // The data folder and its pic\ do not exist yet.
    const std::wstring to = dir / L"data\\pic";
    // The result counts copied files: the two top-level ones, not the one in sub. Both missing
    // levels of the target are created.
    EXPECT_EQ(2, CopyMissingFiles((dir / L"program").c_str(), to.c_str()));
    EXPECT_EQ("shipped default", dir.Read(L"data\\pic\\default.jpg"));
    EXPECT_EQ("shipped grey", dir.Read(L"data\\pic\\graydefault.jpg"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((dir / L"data\\pic\\sub").c_str()));

    dir.Write(L"data\\pic\\default.jpg", "the user's own");
    DeleteFileW((dir / L"data\\pic\\graydefault.jpg").c_str());
    // Only the deleted file is copied again, hence 1. Both folders now end in a backslash, which
    // must work as well as the bare form.
    EXPECT_EQ(1, CopyMissingFiles((dir / L"program\\").c_str(), (to + L"\\").c_str()));
    EXPECT_EQ("the user's own", dir.Read(L"data\\pic\\default.jpg"));
    EXPECT_EQ("shipped grey", dir.Read(L"data\\pic\\graydefault.jpg"));

    // A source folder that doesn't exist copies nothing and returns 0, while a null argument is an
    // error, -1.
    EXPECT_EQ(0, CopyMissingFiles((dir / L"nothing-here").c_str(), to.c_str()));
    EXPECT_EQ(-1, CopyMissingFiles(nullptr, to.c_str()));
}
