// The shortcut refresh on scratch folders and a scratch installed-programs
// entry, with real shell links.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/Shortcuts.h"
#include "system/SysHelpers.h"

namespace {

// Empties the folder depth first, since RemoveDirectoryW removes only empty folders. The path is
// given without a trailing backslash; a folder that does not exist is simply passed over.
void RemoveScratchTree(const std::wstring& strDir)
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW((strDir + L"\\*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring strName = fd.cFileName;
            // Every listing contains these two names; following them would recurse into the same
            // folder or its parent.
            if (strName == L"." || strName == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveScratchTree(strDir + L"\\" + strName);
            else
                DeleteFileW((strDir + L"\\" + strName).c_str());
        } while (FindNextFileW(hFind, &fd));
        // The search handle must be closed first, or the folder would still be in use when it is
        // removed.
        FindClose(hFind);
    }
    RemoveDirectoryW(strDir.c_str());
}

// True for files and folders alike, so tests use it for links and for the folders that hold them.
bool ScratchExists(const std::wstring& strPath) { return GetFileAttributesW(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Points every place the refresh works on at scratch folders and a scratch registry key, so the
// user's own desktop and menus are not touched. Tests set the language with SetLanguage, lay out
// links with Link or BuildOldShortcuts, run a refresh on m_places and read the results with Target
// and ScratchExists.
class ShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shell links are COM objects, so COM must be ready on this thread before the first Link;
        // TearDown balances the call.
        CoInitialize(nullptr);
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_strRoot = std::wstring(szTemp) + L"ovrawnd shortcuts " + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_strRoot.c_str(), nullptr);
        for (const wchar_t* psz : {L"common desktop", L"user desktop", L"common programs", L"user programs",
                                   L"program", L"other"})
            CreateDirectoryW((m_strRoot + L"\\" + psz).c_str(), nullptr);
        // Empty files are enough as link targets, as nothing here starts them. Each handle is
        // closed at once so that the file is free for the test and for the removal.
        for (const wchar_t* psz : {L"program\\Velmora.exe", L"program\\RunVelmora.exe", L"program\\remover.exe",
                                   L"other\\foreign.exe"})
            CloseHandle(CreateFileW((m_strRoot + L"\\" + psz).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                    nullptr));
        m_strKey = L"Software\\VelmoraTests\\Uninstall" + std::to_wstring(GetCurrentProcessId());

        m_places.strCommonDesktop = (m_strRoot + L"\\common desktop").c_str();
        m_places.strUserDesktop = (m_strRoot + L"\\user desktop").c_str();
        m_places.strCommonPrograms = (m_strRoot + L"\\common programs").c_str();
        m_places.strUserPrograms = (m_strRoot + L"\\user programs").c_str();
        // Unlike the four shortcut folders, the program folder is given with a trailing backslash.
        m_places.strProgramDir = (m_strRoot + L"\\program\\").c_str();
        // The entry is placed under the current user, where the tests can write without elevation.
        m_places.hUninstallRoot = HKEY_CURRENT_USER;
        m_places.strUninstallKey = m_strKey.c_str();
    }
    void TearDown() override
    {
        RemoveScratchTree(m_strRoot);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_strKey.c_str());
        // RegDeleteKeyW refuses a key that still has subkeys, so the shared parent stays while
        // another run has its own key below it.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VelmoraTests");
        CoUninitialize();
    }

    // -1: the entry without "Language"; 0: no entry at all.
    void SetLanguage(int nLanguage)
    {
        // The old entry goes first, so a language set by an earlier case cannot show through when
        // the new one has none.
        RegDeleteTreeW(HKEY_CURRENT_USER, m_strKey.c_str());
        if (nLanguage == 0)
            return;
        HKEY hKey = nullptr;
        // A failed ASSERT leaves only this helper; the calling test runs on with its later checks.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, m_strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &hKey, nullptr));
        if (nLanguage > 0)
        {
            const DWORD dw = static_cast<DWORD>(nLanguage);
            RegSetValueExW(hKey, L"Language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), sizeof dw);
        }
        RegCloseKey(hKey);
    }
    std::wstring P(const std::wstring& strRel) const { return m_strRoot + L"\\" + strRel; }
    // Both arguments are relative to the scratch root. Missing folders on the way to the link are
    // created, which is how "Deep\\Inner" comes to exist, and an existing folder is no problem.
    void Link(const std::wstring& strRel, const wchar_t* pszTarget)
    {
        const std::wstring strLink = P(strRel);
        const size_t nSlash = strLink.rfind(L'\\');
        SHCreateDirectoryExW(nullptr, strLink.substr(0, nSlash).c_str(), nullptr);
        ASSERT_EQ(1, CreateShortcut(P(pszTarget).c_str(), strLink.c_str(), 0, nullptr, SW_SHOWNORMAL))
            << std::string(strRel.begin(), strRel.end());
    }
    std::wstring Target(const std::wstring& strRel) const
    {
        return std::wstring(static_cast<const wchar_t*>(ReadShortcutTarget(P(strRel).c_str())));
    }
    // The old shortcuts an earlier installation left behind.
    void BuildOldShortcuts()
    {
        // Each link stands for one rule of the clean-up: links to either program file, foreign
        // links beside them, a capital extension, the old product folder, a folder shared with
        // others, and a link two folders deep.
        Link(L"common desktop\\Velmora.lnk", L"program\\RunVelmora.exe");
        Link(L"common desktop\\Foreign.lnk", L"other\\foreign.exe");
        Link(L"user desktop\\维尔莫拉.lnk", L"program\\Velmora.exe");
        Link(L"common programs\\Velmora.lnk", L"program\\RunVelmora.exe");
        Link(L"common programs\\Foreign.lnk", L"other\\foreign.exe");
        Link(L"common programs\\Upper.LNK", L"program\\Velmora.exe");
        Link(L"common programs\\维尔莫拉\\维尔莫拉.lnk", L"program\\RunVelmora.exe");
        Link(L"common programs\\维尔莫拉\\卸载 维尔莫拉.lnk", L"program\\remover.exe");
        Link(L"common programs\\Startup\\Velmora.lnk", L"program\\Velmora.exe");
        Link(L"common programs\\Startup\\Other.lnk", L"other\\foreign.exe");
        Link(L"common programs\\Deep\\Inner\\Velmora.lnk", L"program\\Velmora.exe");
    }

    std::wstring m_strRoot;
    std::wstring m_strKey;
    // Tests that need a variation change a copy of this, not the fixture's own.
    TShortcutPlaces m_places;
};

TEST_F(ShortcutsTest, InstallationLanguageNamesTheNewShortcuts)
{
    struct Case
    {
        int nLanguage;
        const wchar_t* pszProduct;
        const wchar_t* pszRemover;
    };
    // Language 1041 combines the Latin product name with a Japanese remover name, and an entry
    // without a language gets the same names as 2052.
    const Case cases[] = {
        {1041, L"Velmora", L"アンインストール.lnk"},
        {2052, L"维尔莫拉", L"卸载 维尔莫拉.lnk"},
        {-1, L"维尔莫拉", L"卸载 维尔莫拉.lnk"},
        {1033, L"Velmora", L"Uninstall.lnk"},
    };
    for (const Case& c : cases)
    {
        SetLanguage(c.nLanguage);
        CShortcutRefresh refresh(m_places);
        // The arguments are the Windows 7 flag and the elevation flag. Windows 7 without elevation
        // puts the new shortcuts in the user's own folders, which is where the checks look.
        refresh.RefreshShortcuts(true, false);
        const std::wstring strProduct = c.pszProduct;
        SCOPED_TRACE(c.nLanguage);
        EXPECT_EQ(P(L"program\\RunVelmora.exe"), Target(L"user desktop\\" + strProduct + L".lnk"));
        EXPECT_EQ(P(L"program\\RunVelmora.exe"),
                  Target(L"user programs\\" + strProduct + L"\\" + strProduct + L".lnk"));
        EXPECT_EQ(P(L"program\\remover.exe"), Target(L"user programs\\" + strProduct + L"\\" + c.pszRemover));
        // Languages 1041 and 1033 both create Velmora.lnk, so without emptying the folders a later
        // case could pass on links left by an earlier one.
        RemoveScratchTree(P(L"user desktop"));
        RemoveScratchTree(P(L"user programs"));
        CreateDirectoryW(P(L"user desktop").c_str(), nullptr);
        CreateDirectoryW(P(L"user programs").c_str(), nullptr);
    }

    // Without the installed-programs entry nothing is done.
    SetLanguage(0);
    CShortcutRefresh refresh(m_places);
    // 0 is the answer for a missing entry, and the refresh then stops before it creates anything.
    EXPECT_EQ(0, refresh.ReadInstallLanguage());
    refresh.RefreshShortcuts(true, false);
    // Both product names are checked, since either would show that the refresh went on with some
    // default language.
    EXPECT_FALSE(ScratchExists(P(L"user desktop\\Velmora.lnk")));
    EXPECT_FALSE(ScratchExists(P(L"user desktop\\维尔莫拉.lnk")));
}

TEST_F(ShortcutsTest, OldShortcutsGoAndOtherFilesStay)
{
    struct Case
    {
        int nLanguage;
        bool bOldFolderRemoved;  // "维尔莫拉" below the common programs
    };
    // For 2052 the product folder has the same name as the old one, so the old one is emptied but
    // kept; for 1033 the name differs and the folder goes.
    const Case cases[] = {{1033, true}, {2052, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nLanguage);
        BuildOldShortcuts();
        SetLanguage(c.nLanguage);
        CShortcutRefresh refresh(m_places);
        refresh.RefreshShortcuts(true, false);

        EXPECT_FALSE(ScratchExists(P(L"common desktop\\Velmora.lnk")));
        // In Chinese the new desktop shortcut takes the old one's name.
        EXPECT_NE(P(L"program\\Velmora.exe"), Target(L"user desktop\\维尔莫拉.lnk"));
        EXPECT_FALSE(ScratchExists(P(L"common programs\\Velmora.lnk")));
        // Reading the target shows more than existence would: the link is still there and still
        // points to the foreign program.
        EXPECT_EQ(P(L"other\\foreign.exe"), Target(L"common desktop\\Foreign.lnk")) << "a foreign link stays";
        EXPECT_TRUE(ScratchExists(P(L"common programs\\Foreign.lnk")));
        EXPECT_TRUE(ScratchExists(P(L"common programs\\Upper.LNK"))) << "a capital extension is not examined";
        EXPECT_TRUE(ScratchExists(P(L"common programs\\Deep\\Inner\\Velmora.lnk"))) << "two folders deep is not looked at";

        // The old folder loses the program's shortcuts; emptied, it goes
        // when it is named for another language.
        EXPECT_FALSE(ScratchExists(P(L"common programs\\维尔莫拉\\维尔莫拉.lnk")));
        EXPECT_FALSE(ScratchExists(P(L"common programs\\维尔莫拉\\卸载 维尔莫拉.lnk")));
        // The folder must exist exactly when the case does not expect its removal.
        EXPECT_EQ(!c.bOldFolderRemoved, ScratchExists(P(L"common programs\\维尔莫拉")));

        // A folder shared with other programs keeps their shortcuts and stays.
        EXPECT_FALSE(ScratchExists(P(L"common programs\\Startup\\Velmora.lnk")));
        EXPECT_TRUE(ScratchExists(P(L"common programs\\Startup\\Other.lnk")));

        // The count is the same in both cases, whether the emptied old folder is removed or kept.
        EXPECT_EQ(2u, refresh.GetShortcutFolders().size());
        // Clears the links that are meant to survive, such as Upper.LNK and the deep one, so that
        // the next case starts from a fresh layout.
        RemoveScratchTree(P(L"common programs"));
        CreateDirectoryW(P(L"common programs").c_str(), nullptr);
    }
}

// The links a reader holds, closed after a moment; on a thread of its own.
DWORD WINAPI ReleaseAfterAMoment(LPVOID p)
{
    // Long enough that the refresh, started right after this thread, meets the links while they
    // are still held.
    Sleep(300);
    // The vector belongs to the test that started the thread, which must keep it alive and
    // unchanged until the thread has ended.
    for (HANDLE h : *static_cast<std::vector<HANDLE>*>(p))
        CloseHandle(h);
    return 0;
}

// Wine's link processor reads each link saved, and the shell and scanners do
// on Windows, holding it a moment without sharing its deletion: the old
// shortcuts of each kind still go, and the emptied old folder with them.
TEST_F(ShortcutsTest, OldShortcutsHeldAMomentByAReaderStillGo)
{
    BuildOldShortcuts();
    SetLanguage(1033);
    // One link from each place the clean-up handles: the desktop, the top of the programs folder,
    // and a folder below it.
    const wchar_t* const kHeld[] = {L"common desktop\\Velmora.lnk", L"common programs\\Velmora.lnk",
                                    L"common programs\\维尔莫拉\\维尔莫拉.lnk"};
    std::vector<HANDLE> handles;
    for (const wchar_t* psz : kHeld)
    {
        // FILE_SHARE_DELETE is left out on purpose: while such a handle is open, DeleteFileW fails
        // with a sharing violation.
        HANDLE h = CreateFileW(P(psz).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        handles.push_back(h);
    }
    // Sure that a held link refuses its deletion, or the case shows nothing.
    ASSERT_FALSE(DeleteFileW(P(kHeld[0]).c_str()));
    // Started only after the check that deletion is refused, so the handles cannot be released
    // before that check.
    HANDLE hRelease = CreateThread(nullptr, 0, ReleaseAfterAMoment, &handles, 0, nullptr);
    ASSERT_NE(nullptr, hRelease);
    CShortcutRefresh refresh(m_places);
    refresh.RefreshShortcuts(true, false);
    // Joins the thread before the vector is used again and before it goes out of scope.
    WaitForSingleObject(hRelease, INFINITE);
    CloseHandle(hRelease);
    for (size_t n = 0; n < handles.size(); ++n)
        EXPECT_FALSE(ScratchExists(P(kHeld[n]))) << "held link " << n;
    EXPECT_FALSE(ScratchExists(P(L"common programs\\维尔莫拉"))) << "the emptied old folder goes";
    EXPECT_EQ(P(L"program\\RunVelmora.exe"), Target(L"user desktop\\Velmora.lnk"));
}

TEST_F(ShortcutsTest, NewShortcutsGoWhereTheProcessMayWrite)
{
    struct Case
    {
        bool bWin7;
        bool bElevated;
        const wchar_t* pszDesktop;
        const wchar_t* pszPrograms;
    };
    // Only Windows 7 without elevation uses the user's folders. An elevated process there, and an
    // earlier Windows, use the common ones.
    const Case cases[] = {
        {true, false, L"user desktop", L"user programs"},
        {true, true, L"common desktop", L"common programs"},
        {false, false, L"common desktop", L"common programs"},
    };
    SetLanguage(1033);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszDesktop, c.pszDesktop + wcslen(c.pszDesktop)));
        BuildOldShortcuts();
        CShortcutRefresh refresh(m_places);
        refresh.RefreshShortcuts(c.bWin7, c.bElevated);
        const std::wstring strDesktop = c.pszDesktop;
        const std::wstring strPrograms = c.pszPrograms;
        EXPECT_EQ(P(L"program\\RunVelmora.exe"), Target(strDesktop + L"\\Velmora.lnk"));
        EXPECT_EQ(P(L"program\\RunVelmora.exe"), Target(strPrograms + L"\\Velmora\\Velmora.lnk"));
        EXPECT_EQ(P(L"program\\remover.exe"), Target(strPrograms + L"\\Velmora\\Uninstall.lnk"));
        // Picks the desktop that should get no new link. In the first case that is the common
        // desktop, where an old Velmora.lnk stood, so the check also shows that the old link was
        // removed.
        const std::wstring strOtherDesktop = c.bElevated || !c.bWin7 ? L"user desktop" : L"common desktop";
        EXPECT_FALSE(ScratchExists(P(strOtherDesktop + L"\\Velmora.lnk"))) << "old shortcuts went from both desktops";
        for (const wchar_t* psz : {L"common desktop", L"user desktop", L"common programs", L"user programs"})
        {
            // All four folders are reset, because each case cleans up old links everywhere but
            // creates new ones in only one pair.
            RemoveScratchTree(P(psz));
            CreateDirectoryW(P(psz).c_str(), nullptr);
        }
    }
}

TEST_F(ShortcutsTest, ShortcutsAreRecognisedByTheirTarget)
{
    Link(L"other\\a.lnk", L"program\\Velmora.exe");
    Link(L"other\\b.lnk", L"program\\RunVelmora.exe");
    Link(L"other\\c.lnk", L"other\\foreign.exe");
    // The remover lies in the same program folder, so the 0 expected below shows that the folder
    // alone does not make a link the program's shortcut; the target file counts.
    Link(L"other\\d.lnk", L"program\\remover.exe");
    EXPECT_EQ(1, IsProgramShortcut(P(L"other\\a.lnk").c_str()));
    EXPECT_EQ(1, IsProgramShortcut(P(L"other\\b.lnk").c_str()));
    EXPECT_EQ(0, IsProgramShortcut(P(L"other\\c.lnk").c_str()));
    EXPECT_EQ(0, IsProgramShortcut(P(L"other\\d.lnk").c_str()));
    EXPECT_EQ(0, IsProgramShortcut(P(L"other\\missing.lnk").c_str()));
    // A null target or a null link path must be refused with 0, not crash.
    EXPECT_EQ(0, CreateShortcut(nullptr, P(L"other\\e.lnk").c_str(), 0, nullptr, SW_SHOWNORMAL));
    EXPECT_EQ(0, CreateShortcut(P(L"program\\Velmora.exe").c_str(), nullptr, 0, nullptr, SW_SHOWNORMAL));
}

}  // namespace

namespace {

const wchar_t kExplorerKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer";

// Explorer's association counter; -1 when it is not there.
long long AssocCounter()
{
    DWORD dw = 0;
    DWORD cb = sizeof dw;
    // Only a DWORD value is accepted; a value of another type is reported as missing too.
    if (RegGetValueW(HKEY_CURRENT_USER, kExplorerKey, L"GlobalAssocChangedCounter", RRF_RT_REG_DWORD, nullptr, &dw,
                     &cb) != ERROR_SUCCESS)
        return -1;
    // The wider return type keeps -1 apart from every stored value: a counter of 0xFFFFFFFF comes
    // back as 4294967295.
    return dw;
}

// Takes what AssocCounter returned, so a saved state can be put back: a negative number deletes
// the value, any other is written.
void SetAssocCounter(long long n)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kExplorerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (n < 0)
    {
        RegDeleteValueW(hKey, L"GlobalAssocChangedCounter");
    }
    else
    {
        const DWORD dw = static_cast<DWORD>(n);
        RegSetValueExW(hKey, L"GlobalAssocChangedCounter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw),
                       sizeof dw);
    }
    RegCloseKey(hKey);
}

}  // namespace

// The shell is told of changed associations only after a whole refresh; one
// that stopped (no installation entry, a folder it cannot find) says nothing.
TEST_F(ShortcutsTest, OnlyAWholeRefreshTellsTheShell)
{
    // This counter is the user's real one, not a scratch value, so it is saved here and put back
    // at the end.
    const long long nOld = AssocCounter();
    struct Case
    {
        const char* pszName;
        int nLanguage;
        bool bUserDesktop;
        bool bWhole;
    };
    // Two cases stop early for different reasons; the third differs from the second only in having
    // a user desktop, so that alone decides between them.
    const Case cases[] = {
        {"no installation entry", 0, true, false},
        {"no user desktop", 1033, false, false},
        {"whole", 1033, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // A known start for each case: one notice raises it to 8, none leaves it at 7.
        SetAssocCounter(7);
        SetLanguage(c.nLanguage);
        // The desktop path is emptied in a copy, so the next case again starts with all places
        // set.
        TShortcutPlaces places = m_places;
        if (!c.bUserDesktop)
            places.strUserDesktop.Empty();
        std::vector<CUIString> folders;
        EXPECT_EQ(c.bWhole, RefreshShortcutsAt(places, &folders));
        // RefreshShortcutsAt is given neither the Windows version nor the elevation, so the new
        // link may be on either desktop, depending on how the tests are run.
        const bool bMade =
            ScratchExists(P(L"user desktop\\Velmora.lnk")) || ScratchExists(P(L"common desktop\\Velmora.lnk"));
        EXPECT_EQ(c.bWhole, bMade);
        // From Windows 8 on the shell hears of it through Explorer's counter.
        EXPECT_EQ(c.bWhole && IsWin8OrLater() ? 8 : 7, AssocCounter());
    }
    // Reached even when a check above failed, because the loop uses EXPECT and not ASSERT. If
    // there was no counter before, the saved -1 deletes it again.
    SetAssocCounter(nOld);
}
