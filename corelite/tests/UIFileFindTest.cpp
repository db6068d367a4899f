/*
 * Runs the file search against real folders and checks what it reports before, during and after
 * the walk. The search reads one entry ahead: FindFile makes no entry current, and FindNextFileW
 * makes one current while its result tells whether another follows. Loops here therefore step
 * first, use the entry, and only then test the result. A small derived class sets up an entry by
 * hand so that path joining can be tested without touching the disk.
 */
#include "UIFileFind.h"

#include "TempDir.h"
#include "TestPrint.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {


// Collects the names the usual loop sees: step first, then use the entry.
std::set<std::wstring> Walk(CUIFileFind& find, const wchar_t* pattern)
{
    // With three matches the steps return TRUE, TRUE, FALSE, and the name is still taken after the
    // FALSE. A set is used because the file system decides the order of entries.
    std::set<std::wstring> names;
    BOOL more = find.FindFile(pattern);
    while (more) {
        more = find.FindNextFileW();
        names.insert(static_cast<const wchar_t*>(find.GetFileName()));
    }
    return names;
}

// Plants a root and a name directly, so roots that do not exist on the machine can be tried. The
// find data starts zeroed, leaving attributes, sizes and times at 0.
struct FindProbe : CUIFileFind
{
    void Fake(const wchar_t* root, const wchar_t* name)
    {
        m_strRoot = root;
        m_pFoundInfo = new WIN32_FIND_DATAW();
        wcscpy(m_pFoundInfo->cFileName, name);
    }
};

} // namespace

TEST(UIFileFind, RunsOneEntryAhead)
{
    TempDir dir;
    dir.Write(L"a.txt", "12345");
    dir.Write(L"b.txt", "");
    dir.Write(L"c.txt", "");
    dir.Write(L"d.log", "");

    CUIFileFind find;
    // The log file in the folder is there to show that the mask filters.
    ASSERT_TRUE(find.FindFile((dir / L"*.txt").c_str()));
    EXPECT_TRUE(find.GetFileName().IsEmpty());   // no current entry yet
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_EQ(find.GetLength(), 0u);
    CUITime t;
    EXPECT_FALSE(find.GetLastWriteTime(t));

    std::set<std::wstring> names;
    EXPECT_TRUE(find.FindNextFileW());
    names.insert(static_cast<const wchar_t*>(find.GetFileName()));
    EXPECT_TRUE(find.FindNextFileW());
    names.insert(static_cast<const wchar_t*>(find.GetFileName()));
    EXPECT_FALSE(find.FindNextFileW());   // the last entry is now current
    names.insert(static_cast<const wchar_t*>(find.GetFileName()));
    EXPECT_EQ(names, (std::set<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
    // Stepping past the last entry keeps returning FALSE.
    EXPECT_FALSE(find.FindNextFileW());

    CUIString root = find.GetRoot();
    EXPECT_EQ(root, (dir.Path() + L"\\").c_str());
    find.Close();
    EXPECT_EQ(find.GetRoot(), root);   // Close keeps the root
    EXPECT_FALSE(find.FindNextFileW());
}

TEST(UIFileFind, AnswersAboutTheCurrentEntry)
{
    TempDir dir;
    dir.Write(L"report.final.txt", "12345");
    CUIFileFind find;
    ASSERT_TRUE(find.FindFile((dir / L"report*").c_str()));
    find.FindNextFileW();
    // Only the text after the last dot is dropped, so the inner dot stays in the title.
    EXPECT_EQ(find.GetFileTitle(), L"report.final");
    EXPECT_EQ(find.GetFilePath(), (dir / L"report.final.txt").c_str());
    EXPECT_EQ(find.GetFileURL(), (L"file://" + (dir / L"report.final.txt")).c_str());
    EXPECT_EQ(find.GetLength(), 5u);
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_FALSE(find.IsDots());
    // File systems that track the archive bit set it on a new file and others leave the file
    // plain, so the mask names both.
    EXPECT_TRUE(find.MatchesMask(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL));

    CUITime written;
    ASSERT_TRUE(find.GetLastWriteTime(written));
    // Allows a minute either way between the file system's stamp and the clock.
    EXPECT_LE(std::abs(static_cast<long long>(written.GetTime() - CUITime::GetTickCount().GetTime())), 60);
    FILETIME raw;
    EXPECT_TRUE(find.GetCreationTime(&raw));
    EXPECT_FALSE(find.GetLastAccessTime(static_cast<FILETIME*>(nullptr)));
}

TEST(UIFileFind, RelativeAndDefaultPatterns)
{
    TempDir dir;
    CreateDirectoryW((dir / L"sub").c_str(), nullptr);
    dir.Write(L"sub\\inner.txt", "");
    dir.Write(L"top.txt", "");
    // Declared after the folder so that it is undone first: Windows will not remove a directory
    // that is a process's current one.
    CurrentDirectory cwd(dir.Path());

    CUIFileFind find;
    EXPECT_EQ(Walk(find, L"sub\\*.txt"), (std::set<std::wstring>{L"inner.txt"}));
    // The pattern was relative, but the root comes back as a full path with its trailing
    // backslash.
    EXPECT_EQ(find.GetRoot(), (dir.Path() + L"\\sub\\").c_str());

    // A null pattern is *.*; directories and the dot entries are told apart.
    int dots = 0, dirs = 0;
    std::set<std::wstring> names;
    BOOL more = find.FindFile(nullptr);   // also closes the search above
    ASSERT_TRUE(more);
    while (more) {
        more = find.FindNextFileW();
        // Below a drive root the listing holds both "." and "..", hence the two counted at the
        // end. The loop condition was already updated by the step above, so skipping here is
        // enough.
        if (find.IsDots()) {
            ++dots;
            continue;
        }
        if (find.IsDirectory()) ++dirs;
        names.insert(static_cast<const wchar_t*>(find.GetFileName()));
    }
    EXPECT_EQ(names, (std::set<std::wstring>{L"sub", L"top.txt"}));
    EXPECT_EQ(dirs, 1);
    EXPECT_EQ(dots, 2);
}

TEST(UIFileFind, FailuresSetTheLastError)
{
    TempDir dir;
    CUIFileFind find;
    // 260 characters equal MAX_PATH, which leaves no room for the terminator.
    std::wstring longPattern(260, L'a');
    SetLastError(0);
    EXPECT_FALSE(find.FindFile(longPattern.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));

    EXPECT_FALSE(find.FindFile((dir / L"*.none").c_str()));
    // The folder exists and only the mask matches nothing, so the error is about the file and not
    // the path.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(find.FindNextFileW());
}

TEST(UIFileFind, PathJoinsRootAndName)
{
    // A root ending in either kind of slash is joined as it stands, a bare root gains a backslash,
    // and an empty root gains nothing.
    struct Case { const wchar_t* root; const wchar_t* want; } cases[] = {
        {L"C:/docs/", L"C:/docs/b.txt"}, {L"C:\\a\\", L"C:\\a\\b.txt"}, {L"C:\\a", L"C:\\a\\b.txt"}, {L"", L"b.txt"},
    };
    for (const Case& c : cases) {
        FindProbe probe;
        probe.Fake(c.root, L"b.txt");
        EXPECT_EQ(probe.GetFilePath(), c.want);
    }
    FindProbe url;
    url.Fake(L"C:\\a\\", L"b.txt");
    EXPECT_EQ(url.GetFileURL(), L"file://C:\\a\\b.txt");
}
