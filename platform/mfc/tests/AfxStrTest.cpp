/*
 * Checks CStringW's editing, searching and formatting, then walks a scratch folder with CFileFind.
 */
#include <gtest/gtest.h>

#include "TestFolder.h"
#include "afx.h"

TEST(CStringW, EditsAndSearchesAsMfcDoes)
{
    CStringW s(L"C:/Temp//Plan.PPTX");
    EXPECT_EQ(3, s.Replace(L'/', L'\\'));
    // The text is now C:\Temp\\Plan.PPTX, with its dot at index 13.
    EXPECT_EQ(13, s.ReverseFind(L'.'));
    EXPECT_STREQ(L".pptx", s.Mid(13).MakeLower());
    EXPECT_STREQ(L"C:\\Temp", CStringW(L"C:\\Temp\\\\").TrimRight(L'\\'));
    EXPECT_EQ(-1, s.Find(L'x', 99));
    EXPECT_STREQ(L"", s.Left(-1));
    EXPECT_STREQ(s, s.Right(100));

    CStringW f;
    f.Format(L"%s\\%d_%d.%s", L"dir", -5, 7, L"jpg");
    EXPECT_STREQ(L"dir\\-5_7.jpg", f);
    CStringW big;
    // Longer than the first format buffer of 256, so this goes through the growing rounds.
    big.Format(L"%s", std::wstring(5000, L'a').c_str());
    EXPECT_EQ(5000, big.GetLength());

    wchar_t* p = f.GetBuffer(64);
    // A zero at index 3 cuts "dir\-5_7.jpg" down to "dir" once the buffer is released.
    p[3] = 0;
    f.ReleaseBuffer();
    EXPECT_STREQ(L"dir", f);
}

TEST(CFileFind, ListsEveryEntryWithItsPathAndKind)
{
    const std::wstring dir = VelmoraTest::MakeScratchFolder(L"mfcfind");
    VelmoraTest::WriteFileBytes(dir + L"a.txt", "abc");
    CreateDirectoryW((dir + L"sub").c_str(), nullptr);

    CFileFind find;
    BOOL bMore = find.FindFile((dir + L"*.*").c_str());
    ASSERT_TRUE(bMore);
    int nDots = 0, nFiles = 0, nDirs = 0;
    // The entry is handled after the call even when bMore has just turned FALSE; testing the flag
    // in between would lose the last one.
    while (bMore)
    {
        bMore = find.FindNextFile();
        if (find.IsDots())
            ++nDots;
        else if (find.IsDirectory())
        {
            ++nDirs;
            EXPECT_STREQ((dir + L"sub").c_str(), find.GetFilePath());
        }
        else
        {
            ++nFiles;
            EXPECT_EQ(3u, find.GetLength());
            EXPECT_STREQ(L"a.txt", find.GetFileName());
        }
    }
    // The folder's own "." and ".." entries are listed as well.
    EXPECT_EQ(2, nDots);
    EXPECT_EQ(1, nFiles);
    EXPECT_EQ(1, nDirs);
    EXPECT_FALSE(CFileFind().FindFile((dir + L"none*").c_str()));
    // Ends the search before its folder is removed, as an open handle would hold it.
    find.Close();
    VelmoraTest::RemoveFolderTree(dir);
}
