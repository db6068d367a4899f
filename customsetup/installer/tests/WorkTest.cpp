// The installation work in process, on scratch places.
#include <shlobj.h>

#include "SetupLink.h"
#include "SetupProcess.h"
#include "PendingRenames.h"
#include "SetupTestSupport.h"
#include "Sha256.h"

using namespace SetupTest;

namespace {

// Any failed query gives "<missing>", including a value too long for the buffer, and then leaves
// *pType as it was. A test can thus compare for absence and for content in the same way.
std::wstring RegText(HKEY h, const wchar_t* name, DWORD* pType = nullptr)
{
    wchar_t sz[600] = {};
    // Two bytes are held back from the query, so at most 599 of the 600 characters are filled and
    // the last one stays zero. Text stored without a terminator, as the codec rows are, still ends
    // properly.
    DWORD cb = sizeof sz - 2, type = 0;
    if (RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(sz), &cb) != ERROR_SUCCESS)
        return L"<missing>";
    if (pType)
        *pType = type;
    // cb counts a stored terminator too: "Velmora" with its zero is 16 bytes, hence 8 characters.
    // Going through c_str() cuts at the first zero and leaves the 7 that the comparisons expect.
    return std::wstring(sz, cb / 2).c_str();
}

DWORD RegNumber(HKEY h, const wchar_t* name, DWORD* pType = nullptr)
{
    // An absent value leaves 0xDEAD here. A row whose expected number is 0, such as NoRemove,
    // therefore fails when the value was not written instead of passing by accident.
    DWORD v = 0xDEAD, cb = 4, type = 0;
    RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb);
    if (pType)
        *pType = type;
    return v;
}

// An absent file, section or key reads as "<missing>", which keeps it apart from a key that is
// there but empty.
std::wstring Ini(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    wchar_t sz[256] = {};
    GetPrivateProfileStringW(section, key, L"<missing>", sz, 256, file.c_str());
    return sz;
}

class WorkTest : public CSetupWorld
{
protected:
    // Runs the whole work on the calling thread, so its results can be checked as soon as this
    // returns. The window must be set before OperateFun, which reports through it. Tests that need
    // an old folder or an upgrade set those members on Logic() first.
    void Install()
    {
        Logic().SetInstallPath(m_install);
        Logic().CreateDir(m_install);
        Logic().m_hNotifyWnd = m_wnd.Get();
        Logic().OperateFun();
    }
    // Belongs to the fixture and not to Install(), so the messages recorded during the work can
    // still be examined after it, and each test starts with an empty record.
    CRecorderWnd m_wnd;
};

}  // namespace

TEST_F(WorkTest, AFirstInstallationPlacesTheFilesRegistersAndLinks)
{
    Install();
    // Fatal on purpose: without completion the checks below would only add a long list of failures
    // that follow from this one.
    ASSERT_TRUE(m_wnd.Got(WM_INSTALL_COMPLETE));
    // The streamed text is evaluated only when the expectation fails, that is when there is at
    // least one box, so the index is valid.
    EXPECT_TRUE(m_boxes.empty()) << std::string(m_boxes[0].strText.begin(), m_boxes[0].strText.end());
    size_t nInProgramFolder = 0;
    for (const auto& f : PayloadFiles())
    {
        // Payload paths use forward slashes. Those under pic/ and conf/ must land in the data
        // folder and the others in the program folder, so "conf/x.ini" is looked for below
        // strDataDir.
        const bool bData = f.first.compare(0, 4, "pic/") == 0 || f.first.compare(0, 5, "conf/") == 0;
        const std::wstring where = (bData ? m_places.strDataDir : m_install) + ManifestPathToWindows(f.first);
        EXPECT_EQ(ReadBytes(where), f.second) << f.first;
        nInProgramFolder += bData ? 0 : 1;
    }
    EXPECT_EQ(ReadBytes(m_places.strSystemDir + L"\\picembed.dll"), "MZ not really a library");
    // The installed manifest names what lies in the program folder, and nothing the data folder took.
    TSetupManifest installed;
    ASSERT_TRUE(ReadManifestFile(m_install + L"velmora.manifest", installed));
    // Entries that went to the data folder must be gone from the installed manifest. With 10
    // payload files, 3 of them under pic/ or conf/, it would have to list 7.
    EXPECT_EQ(installed.vecEntries.size(), nInProgramFolder);
    for (const TManifestEntry& e : installed.vecEntries)
        EXPECT_EQ(CSha256::OfFile(m_install + ManifestPathToWindows(e.strPath)), e.strDigest) << e.strPath;
    // The unpacked copies are used up and the work folders stay private.
    EXPECT_FALSE(SetupFiles::Exists(m_install + L"DecompressionDir"));
    EXPECT_NE(Logic().WorkDir().find(L"\\setup-"), std::wstring::npos)
        << std::string(Logic().WorkDir().begin(), Logic().WorkDir().end());
    // A first installation reports status 2 alone; moving user data from an old version adds 0 and
    // 1 before it.
    EXPECT_EQ(m_wnd.m_vecStatus, std::vector<WPARAM>{2});
    EXPECT_EQ(m_wnd.m_nLastProgress, 22u + PayloadFiles().size() - 2 + 1);

    HKEY h = OpenKey(UninstallPath());
    ASSERT_NE(h, nullptr);
    DWORD type = 0;
    EXPECT_EQ(RegText(h, L"DisplayName", &type), L"Velmora");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(RegText(h, L"DisplayIcon"), m_install + L"Velmora.exe");
    EXPECT_EQ(RegText(h, L"InstallLocation"), m_install);
    EXPECT_EQ(RegText(h, L"UninstallString"), m_install + L"remover.exe");
    EXPECT_EQ(RegText(h, L"DisplayVersion"), L"5.2.0");
    EXPECT_EQ(RegText(h, L"Publisher"), L"Velmora");
    EXPECT_EQ(RegText(h, L"ProductGuid"), L"{921739B6-14A7-45B7-8F04-AE8F1B7295E1}");
    // Only the length is checked, because the date itself changes from day to day.
    EXPECT_EQ(RegText(h, L"InstallDate").size(), 8u);
    for (auto nv : std::vector<std::pair<const wchar_t*, DWORD>>{
             {L"NoModify", 1}, {L"NoRemove", 0}, {L"MajorVersion", 5}, {L"MinorVersion", 2}, {L"MicroVersion", 0},
             {L"UnInstalled", 0}})
    {
        // This read also fills type, which the next line checks, so the two must stay in this
        // order.
        EXPECT_EQ(RegNumber(h, nv.first, &type), nv.second) << nv.first;
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << nv.first;
    }
    RegCloseKey(h);
    h = OpenKey(L"SoftWare\\Zantrix\\Velmora\\Local Settings");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(RegNumber(h, L"OnlineUpdate"), 0u);
    RegCloseKey(h);
    // The codec rows: texts without their terminating zero.
    h = OpenKey(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers.desc");
    ASSERT_NE(h, nullptr);
    DWORD cb = 0;
    // With no buffer given, the query returns just the size in bytes. The text has 20 characters,
    // so 40 is expected; a stored terminator would make it 42.
    RegQueryValueExW(h, L"zqm4.dll", nullptr, nullptr, nullptr, &cb);
    // Wine reports a string value's size with a terminating zero it adds itself.
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        EXPECT_EQ(cb, wcslen(L"zqc media core mpeg4") * 2);
    // The missing terminator does not matter here, since RegText reads into a zeroed buffer.
    EXPECT_EQ(RegText(h, L"zqm4.dll"), L"zqc media core mpeg4");
    RegCloseKey(h);
    h = OpenKey(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers32");
    EXPECT_EQ(RegText(h, L"msacm.zqopus"), L"zqopus.acm");
    RegCloseKey(h);

    const std::wstring login = m_places.strDataDir + L"login.ini";
    EXPECT_EQ(Ini(login, L"LangType", L"lang"), L"english");
    EXPECT_EQ(Ini(login, L"SoftUpdate", L"FirstStart"), L"1");
    EXPECT_EQ(SetupLink::Target(m_places.strCommonDesktop + L"\\Velmora.lnk"), m_install + L"RunVelmora.exe");
    EXPECT_EQ(SetupLink::Target(m_places.strCommonPrograms + L"\\Velmora\\Velmora.lnk"), m_install + L"RunVelmora.exe");
    EXPECT_EQ(SetupLink::Target(m_places.strCommonPrograms + L"\\Velmora\\Uninstall.lnk"), m_install + L"remover.exe");

    // Autostart touches only the product's value.
    RegKeyCreate(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    // Opened with full access because the test writes a value of its own next to the product's.
    // The handle stays open across both calls and sees their changes.
    HKEY hRun = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, (m_places.strRegPrefix + L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run").c_str(),
                  0, KEY_ALL_ACCESS, &hRun);
    // The size is in bytes and includes the terminator: two characters of two bytes each.
    RegSetValueExW(hRun, L"Other", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
    Logic().SetAutoStart();
    EXPECT_EQ(RegText(hRun, L"Velmora"), m_install + L"RunVelmora.exe");
    // The foreign value "Other" must outlive this call, so deleting the whole Run key would not
    // do.
    Logic().DeleteAutoStart();
    EXPECT_EQ(RegText(hRun, L"Velmora"), L"<missing>");
    EXPECT_EQ(RegText(hRun, L"Other"), L"x");
    RegCloseKey(hRun);
}

TEST_F(WorkTest, TheLanguageStoredFollowsTheChoiceAndTheUsersWindows)
{
    // One round: the language chosen in the installer and the one Windows runs in go in; the
    // display name, the stored language number and the login.ini word are expected out.
    struct TCase
    {
        int nLang;
        LANGID wUi;
        const wchar_t* pszName;
        DWORD dwStored;
        const wchar_t* pszLang;
    };
    // English on a German Windows (1031) stores 1031, but on a Japanese (1041) or Chinese (2052)
    // one it stores 1033. Those two numbers already stand for the Japanese and Chinese choices, so
    // storing them would bring back the wrong language at the next start.
    const TCase cases[] = {
        {emLangIDCHN, 1033, L"维尔莫拉", 2052, L"chinese"}, {emLangIDJAP, 2052, L"Velmora", 1041, L"japanese"},
        {emLangIDENG, 1041, L"Velmora", 1033, L"english"},  {emLangIDENG, 2052, L"Velmora", 1033, L"english"},
        {emLangIDENG, 1031, L"Velmora", 1031, L"english"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.dwStored);
        m_places.wUiLanguage = c.wUi;
        // The reset follows the change to m_places and precedes Install(), so each round works
        // with a new language and nothing kept in the logic from the round before.
        ResetLogic();
        g_emLangID = c.nLang;
        // The file outlives ResetLogic(). Left in place, the language of the previous round could
        // decide the check below.
        DeleteFileW((m_places.strDataDir + L"login.ini").c_str());
        Install();
        HKEY h = OpenKey(UninstallPath());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(RegText(h, L"DisplayName"), c.pszName);
        EXPECT_EQ(RegNumber(h, L"Language"), c.dwStored);
        RegCloseKey(h);
        EXPECT_EQ(Ini(m_places.strDataDir + L"login.ini", L"LangType", L"lang"), c.pszLang);
        // A later start takes the stored language back.
        g_emLangID = 99;
        // Despite its name, the call is checked here for what it puts into g_emLangID: with 2052
        // stored it has to turn 99 back into emLangIDCHN.
        Logic().WriteRegLanguage();
        EXPECT_EQ(g_emLangID, c.nLang);
    }
}

TEST_F(WorkTest, AMissingNoModifyStillWritesOne)
{
    m_payload.strSetupIni = TestSetupIni(false);
    ResetLogic();
    int n = 7;
    // A key that is absent returns 0 and leaves the caller's variable alone, so the 7 survives.
    // Callers have to set their default before they ask.
    EXPECT_EQ(Logic().ReadSetupInt(L"RegInfo", L"NoModify", n), 0);
    EXPECT_EQ(n, 7);
    wchar_t sz[261] = L"kept";
    // The same rule for text: nothing found means 0, and the buffer is not even cleared.
    EXPECT_EQ(Logic().ReadSetupString(sz, L"SetupInfo", L"SysDir"), 0);
    EXPECT_STREQ(sz, L"kept");
    Install();
    HKEY h = OpenKey(UninstallPath());
    // The setup ini names no NoModify in this test, so the 1 has to come from the installer's own
    // default.
    EXPECT_EQ(RegNumber(h, L"NoModify"), 1u);
    RegCloseKey(h);
}

// The program ends only after its worker has: the worker's messages to the
// window are answered meanwhile, or neither side could go on.
TEST_F(WorkTest, TheWorkerHasEndedWhenTheProgramMayEnd)
{
    Logic().SetInstallPath(m_install);
    Logic().CreateDir(m_install);
    Logic().StartInstallThread(m_wnd.Get());
    HANDLE hWorker = nullptr;
    // EndInstallThread() clears m_hThread, so the test needs a handle of its own to ask about the
    // thread afterwards. The right to wait is all it asks for.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), Logic().m_hThread, GetCurrentProcess(), &hWorker, SYNCHRONIZE,
                                FALSE, 0));
    Logic().EndInstallThread();
    // A timeout of zero does not wait: it succeeds only if the thread had already ended when
    // EndInstallThread() returned.
    EXPECT_EQ(WaitForSingleObject(hWorker, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(hWorker);
    EXPECT_EQ(Logic().m_hThread, nullptr);
    EXPECT_TRUE(m_wnd.Got(WM_INSTALL_COMPLETE));
    Logic().EndInstallThread();  // a second call, or one without a worker, changes nothing
}

TEST_F(WorkTest, ARefusedPayloadChangesNothingAndReportsNoCompletion)
{
    // An installed version with user data in the chosen folder.
    Write(m_install + L"Velmora.exe", "old");
    Write(m_install + L"Users\\demo1\\chat.db", "chats");
    Write(m_install + L"login.ini", "[LangType]\r\nlang=english\r\n");
    // Taken before the run, so that the folder can be compared as a whole afterwards and not only
    // by the three files written here.
    const auto before = Snapshot(m_install);
    std::vector<TItem> items = PayloadItems(PayloadFiles());
    // The path climbs out of targetdir and then one folder further, so it names a place outside
    // the folder being unpacked. The other items are the regular payload: a single such entry must
    // be enough to refuse the whole archive.
    items.push_back({"targetdir/../../escaped.dll", "x"});
    m_payload.strTargetZip = MakeZip(items);
    ResetLogic();
    Logic().m_strOldInstallPath = m_install;
    Install();
    EXPECT_FALSE(m_wnd.Got(WM_INSTALL_COMPLETE));
    // A refused run closes the window instead of reporting completion.
    EXPECT_TRUE(m_wnd.Got(WM_CLOSE));
    // Fatal, because the next lines read the first box. Exactly one is expected, so the refusal is
    // not reported twice.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].strText.find(L"targetdir/../../escaped.dll"), std::wstring::npos)
        << std::string(m_boxes[0].strText.begin(), m_boxes[0].strText.end());
    EXPECT_NE(m_boxes[0].strText.find(L"Nothing was changed"), std::wstring::npos);
    EXPECT_EQ(Snapshot(m_install), before);
    EXPECT_FALSE(SetupFiles::Exists(m_root + L"progfiles\\escaped.dll"));
    // No key at all may exist: the refusal has to come before anything is registered.
    EXPECT_EQ(OpenKey(UninstallPath()), nullptr);
}

TEST_F(WorkTest, ALockedDestinationIsReplacedAtTheRestart)
{
    Write(m_root + L"src\\a.dll", "new a");
    Write(m_root + L"src\\b.dll", "new b");
    Write(m_root + L"dst\\a.dll", "old a");
    // A share mode of 0 keeps others from opening, replacing or deleting the file for as long as
    // this handle is open.
    HANDLE hLock = CreateFileW((m_root + L"dst\\a.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    Logic().m_strInstallPath = m_root + L"dst\\";
    // A locked file does not count as a failure: the result is still 0, and m_bNeedReboot carries
    // the news. b.dll, which comes after it by name, must still be copied.
    EXPECT_EQ(Logic().CopyFileToDstDir(m_root + L"src\\", m_root + L"dst\\", true), 0);
    CloseHandle(hLock);
    EXPECT_EQ(Logic().m_bNeedReboot, 1);
    EXPECT_EQ(ReadBytes(m_root + L"dst\\b.dll"), "new b");
    EXPECT_EQ(ReadBytes(m_root + L"dst\\a.dll"), "old a");
    // The pending rename, read back. It stays in the list: the other
    // programs of the prefix add to the list meanwhile, and writing it back
    // without this entry could drop theirs.
    const std::vector<std::wstring> parts = SetupTest::PendingBootRenames();
    bool bFound = false;
    // The list holds pairs, the source at an even index and its destination right after it. The
    // bound i + 1 keeps a trailing single entry from being read past the end. The paths are
    // searched for and not compared whole, as an entry may carry a prefix before the path.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (parts[i].find(m_root + L"src\\a.dll") != std::wstring::npos)
        {
            bFound = true;
            EXPECT_NE(parts[i + 1].find(m_root + L"dst\\a.dll"), std::wstring::npos);
        }
    EXPECT_TRUE(bFound);
}

TEST_F(WorkTest, MovingUserDataSetsNoRestartAndDoesNotPause)
{
    for (int i = 0; i < 20; ++i)
        Write(m_root + L"old\\Users\\demo1\\f" + std::to_wstring(i) + L".db", "x");
    Logic().m_dwFilePauseMs = 150;  // 20 files would take 3 s with the pause
    // This flag is what should switch the pause off; the pause above is set so that ignoring the
    // flag shows in the time taken.
    Logic().m_bMovingUserFile = 1;
    Logic().m_strInstallPath = m_root + L"new\\";
    CreateDirectoryW((m_root + L"new").c_str(), nullptr);
    const DWORD t0 = GetTickCount();
    EXPECT_EQ(Logic().CopyFileToDstDir(m_root + L"old\\", m_root + L"new\\", false), 0);
    // The limit lies halfway between no pause and the full 3000 ms, which leaves room for a slow
    // disk. The unsigned subtraction stays right even if the tick counter wraps in between.
    EXPECT_LT(GetTickCount() - t0, 1500u);
    EXPECT_EQ(Logic().m_bNeedReboot, 0);
    EXPECT_EQ(ReadBytes(m_root + L"new\\Users\\demo1\\f19.db"), "x");
}

TEST_F(WorkTest, AFolderIsNotCopiedIntoItsOwnSubfolder)
{
    Write(m_root + L"A\\login.ini", "ini");
    Write(m_root + L"A\\Users\\u.db", "u");
    Write(m_root + L"A\\B\\Velmora.exe", "new");
    Logic().m_strInstallPath = m_root + L"A\\B\\";
    // The destination lies inside the source. Without an exception for it, the copy would meet its
    // own output and nest B in B again and again.
    EXPECT_EQ(Logic().CopyFileToDstDir(m_root + L"A\\", m_root + L"A\\B\\", false), 0);
    EXPECT_EQ(ReadBytes(m_root + L"A\\B\\login.ini"), "ini");
    EXPECT_EQ(ReadBytes(m_root + L"A\\B\\Users\\u.db"), "u");
    EXPECT_FALSE(SetupFiles::Exists(m_root + L"A\\B\\B"));
    // The file already in the destination keeps its content, as nothing in A outside B has that
    // name.
    EXPECT_EQ(ReadBytes(m_root + L"A\\B\\Velmora.exe"), "new");
}

TEST_F(WorkTest, ReinstallingIntoTheSameFolderKeepsUserItemsAndUnlistedFiles)
{
    Install();
    // Written after the installation, so the installed manifest names none of these files. They
    // stand for what a user adds: data, settings, pictures and files of his own.
    Write(m_install + L"Users\\demo1\\chat.db", "chats");
    Write(m_install + L"login.ini", "[x]\r\n");
    Write(m_install + L"pic\\mine.png", "p");
    Write(m_install + L"conf\\mine.ini", "c");
    Write(m_install + L"sound\\ring.wav", "w");
    Write(m_install + L"notes.txt", "mine");
    TRemovalRecord record;
    // The record holds folders without their trailing backslash. Equal old and new folders mark a
    // reinstallation in place.
    wcscpy(record.szOldDir, SetupFiles::WithoutSlash(m_install).c_str());
    wcscpy(record.szNewDir, record.szOldDir);
    EXPECT_EQ(Logic().RemoveOldInstallation(record, false), 1);
    for (const wchar_t* kept : {L"Users\\demo1\\chat.db", L"login.ini", L"pic\\mine.png", L"conf\\mine.ini", L"notes.txt"})
        EXPECT_TRUE(SetupFiles::Exists(m_install + kept)) << std::string(kept, kept + wcslen(kept));
    EXPECT_FALSE(SetupFiles::Exists(m_install + L"Velmora.exe"));
    EXPECT_FALSE(SetupFiles::Exists(m_install + L"i18n\\english.xml"));
    EXPECT_FALSE(SetupFiles::Exists(m_install + L"face\\1.gif"));
    // Emptied, not removed.
    EXPECT_TRUE(SetupFiles::IsFolder(m_install + L"face"));
    EXPECT_TRUE(SetupFiles::IsFolder(m_install + L"i18n"));
    EXPECT_TRUE(SetupFiles::IsFolder(m_install + L"res"));
    // A file in a subfolder that the manifest does not name is spared just like notes.txt at the
    // top.
    EXPECT_TRUE(SetupFiles::Exists(m_install + L"sound\\ring.wav"));
}

TEST_F(WorkTest, ARootOrAFolderWithoutTheProductLosesNothing)
{
    // The names look like the product's, but there is no Velmora.exe in the folder, so it must not
    // be taken for an old installation.
    Write(m_root + L"other\\Velmora.dll", "x");
    Write(m_root + L"other\\i18n\\english.xml", "x");
    // A drive with and without its backslash, a foreign folder and an empty path: each must be
    // turned down with 0 before anything is deleted.
    for (const std::wstring& old : {std::wstring(L"C:"), std::wstring(L"C:\\"), m_root + L"other", std::wstring()})
    {
        TRemovalRecord record;
        wcsncpy(record.szOldDir, old.c_str(), 259);
        wcscpy(record.szNewDir, SetupFiles::WithoutSlash(m_install).c_str());
        const auto before = Snapshot(m_root + L"other\\");
        EXPECT_EQ(Logic().RemoveOldInstallation(record, true), 0);
        EXPECT_EQ(Snapshot(m_root + L"other\\"), before);
    }
    // And the work sequence around it still registers and links.
    Logic().m_strOldInstallPath = m_root + L"other\\";
    // The old path still points at the foreign folder. Refusing to clear it must not stop the
    // installation.
    Install();
    EXPECT_TRUE(m_wnd.Got(WM_INSTALL_COMPLETE));
    EXPECT_TRUE(SetupFiles::Exists(m_root + L"other\\i18n\\english.xml"));
    EXPECT_TRUE(SetupFiles::Exists(m_places.strCommonDesktop + L"\\Velmora.lnk"));
}

TEST_F(WorkTest, AVersionTwoInstallationsUserItemsMoveToTheDataFolder)
{
    const std::wstring old = m_root + L"old\\";
    Write(old + L"Velmora.exe", "v2");
    // No list of the product's files names this library, so it tests that the clean-up leaves what
    // it does not know.
    Write(old + L"zqv2.dll", "v2 library");
    Write(old + L"login.ini", "[LangType]\r\nlang=chinese\r\n");
    Write(old + L"Users\\demo1\\chat.db", "chats");
    Write(old + L"Users\\demo1\\.hidden", "stays");
    Write(old + L"pic\\p.png", "p");
    Write(old + L"conf\\c.ini", "c");
    RegisterInstalled(old, 2);
    ResetLogic();
    // Set after ResetLogic(), and before Install() reads them. The three together describe an
    // upgrade whose user items have to move.
    Logic().m_strOldInstallPath = old;
    Logic().m_bUpgrade = 1;
    Logic().m_bMoveUserFile = 1;
    Install();
    ASSERT_TRUE(m_wnd.Got(WM_INSTALL_COMPLETE));
    // The move runs through 0 and 1 before the 2 that a first installation reports alone; the
    // order counts in this comparison.
    EXPECT_EQ(m_wnd.m_vecStatus, (std::vector<WPARAM>{0, 1, 2}));
    EXPECT_EQ(ReadBytes(m_places.strDataDir + L"Users\\demo1\\chat.db"), "chats");
    // The moved file must win over the installer's defaults: a fresh login.ini would say english
    // here.
    EXPECT_EQ(ReadBytes(m_places.strDataDir + L"login.ini").find("lang=chinese") != std::string::npos, true);
    EXPECT_EQ(ReadBytes(m_places.strDataDir + L"pic\\p.png"), "p");
    EXPECT_EQ(ReadBytes(m_places.strDataDir + L"conf\\c.ini"), "c");
    EXPECT_FALSE(SetupFiles::Exists(m_places.strDataDir + L"Users\\demo1\\.hidden"));
    // The old folder's product files went, its moved user items too; what
    // the product did not put there stays.
    EXPECT_FALSE(SetupFiles::Exists(old + L"Velmora.exe"));
    EXPECT_FALSE(SetupFiles::Exists(old + L"Users\\demo1\\chat.db"));
    EXPECT_TRUE(SetupFiles::Exists(old + L"zqv2.dll"));
}

TEST_F(WorkTest, AFailedMoveLeavesTheUserItemsInTheOldFolder)
{
    const std::wstring old = m_root + L"old\\";
    Write(old + L"Velmora.exe", "v2");
    Write(old + L"Users\\demo1\\chat.db", "chats");
    Write(old + L"login.ini", "[x]\r\n");
    RegisterInstalled(old, 2);
    // The reset has to come first: the blocked name below is built from this object's
    // m_strZipStoreDir, and Install() must run on the same one. A folder of that name keeps the
    // archive file from being created.
    ResetLogic();
    // The user-data archive cannot be made.
    CreateDirectoryW((Logic().m_strZipStoreDir + L"userdata.zip").c_str(), nullptr);
    Logic().m_strOldInstallPath = old;
    Logic().m_bUpgrade = 1;
    Logic().m_bMoveUserFile = 1;
    Install();
    // A failed move does not fail the installation. The user items stay where they were, while the
    // old program file is still removed.
    ASSERT_TRUE(m_wnd.Got(WM_INSTALL_COMPLETE));
    EXPECT_EQ(ReadBytes(old + L"Users\\demo1\\chat.db"), "chats");
    EXPECT_TRUE(SetupFiles::Exists(old + L"login.ini"));
    EXPECT_FALSE(SetupFiles::Exists(old + L"Velmora.exe"));
    EXPECT_FALSE(SetupFiles::Exists(m_places.strDataDir + L"Users"));
}

TEST_F(WorkTest, OnlyTheProductsShortcutsGo)
{
    // Shell links are COM objects, so this thread needs COM before it creates the first one;
    // CoUninitialize() at the end balances the call.
    CoInitialize(nullptr);
    const std::wstring other = m_root + L"otherapp\\app.exe";
    const std::wstring product = m_install + L"RunVelmora.exe";
    const std::wstring menu = m_places.strCommonPrograms;
    CreateDirectoryW((menu + L"\\Velmora").c_str(), nullptr);
    CreateDirectoryW((menu + L"\\Tools").c_str(), nullptr);
    CreateDirectoryW((menu + L"\\Tools\\Deeper").c_str(), nullptr);
    ASSERT_TRUE(SetupLink::Create(product, m_places.strCommonDesktop + L"\\Velmora.lnk"));
    ASSERT_TRUE(SetupLink::Create(other, m_places.strCommonDesktop + L"\\App.lnk"));
    // Neither the name nor the desktop it lies on tells that this link is the product's; only its
    // target does, and it must go.
    ASSERT_TRUE(SetupLink::Create(product, m_places.strUserDesktop + L"\\Mine.lnk"));
    ASSERT_TRUE(SetupLink::Create(product, menu + L"\\Velmora.lnk"));
    ASSERT_TRUE(SetupLink::Create(product, menu + L"\\Velmora\\Velmora.lnk"));
    // The reverse case: a link in the product's own menu folder that points elsewhere has to stay.
    ASSERT_TRUE(SetupLink::Create(other, menu + L"\\Velmora\\Readme.lnk"));
    ASSERT_TRUE(SetupLink::Create(other, menu + L"\\Tools\\App.lnk"));
    ASSERT_TRUE(SetupLink::Create(product, menu + L"\\Tools\\Deeper\\Velmora.lnk"));
    ASSERT_TRUE(SetupLink::Create(product, m_places.strCommonDesktop + L"\\Upper.LNK"));
    Logic().RemoveOldShortcuts();
    EXPECT_FALSE(SetupFiles::Exists(m_places.strCommonDesktop + L"\\Velmora.lnk"));
    EXPECT_FALSE(SetupFiles::Exists(m_places.strUserDesktop + L"\\Mine.lnk"));
    EXPECT_FALSE(SetupFiles::Exists(menu + L"\\Velmora.lnk"));
    EXPECT_FALSE(SetupFiles::Exists(menu + L"\\Velmora\\Velmora.lnk"));
    EXPECT_TRUE(SetupFiles::Exists(m_places.strCommonDesktop + L"\\App.lnk"));
    EXPECT_TRUE(SetupFiles::Exists(menu + L"\\Velmora\\Readme.lnk"));
    EXPECT_TRUE(SetupFiles::Exists(menu + L"\\Tools\\App.lnk"));
    EXPECT_TRUE(SetupFiles::Exists(menu + L"\\Tools\\Deeper\\Velmora.lnk"));  // not scanned that deep
    // This one points at the product and still stays. Mine.lnk shows that the name plays no part,
    // which leaves the capital extension as the difference.
    EXPECT_TRUE(SetupFiles::Exists(m_places.strCommonDesktop + L"\\Upper.LNK"));
    CoUninitialize();
}

TEST_F(WorkTest, OnlyTheProductsProcessesInItsFoldersEnd)
{
    const std::wstring fake = std::wstring(INSTALLER_HELPER_DIR) + L"\\Velmora.exe";
    const std::wstring elsewhere = m_root + L"elsewhere\\";
    CreateDirectoryW(m_install.substr(0, m_install.size() - 1).c_str(), nullptr);
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(fake.c_str(), (m_install + L"Velmora.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(fake.c_str(), (elsewhere + L"Velmora.exe").c_str(), FALSE));
    PROCESS_INFORMATION piIn = {}, piOut = {};
    STARTUPINFOW si = {sizeof si};
    // CreateProcessW may write into the command line, so it needs a changeable buffer and not a
    // literal. The quotes keep a path with spaces together.
    std::wstring cmdIn = L"\"" + m_install + L"Velmora.exe\"", cmdOut = L"\"" + elsewhere + L"Velmora.exe\"";
    ASSERT_TRUE(CreateProcessW(nullptr, &cmdIn[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &piIn));
    ASSERT_TRUE(CreateProcessW(nullptr, &cmdOut[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &piOut));
    Logic().SetInstallPath(m_install);
    // Both start within a minute on a loaded machine.
    for (int i = 0; i < 600 && SetupProcess::FindIn(L"Velmora.exe", {m_install.substr(0, m_install.size() - 1)}).empty(); ++i)
        Sleep(100);
    EXPECT_EQ(Logic().IsProcessRunning(L"Velmora.exe"), 1);
    EXPECT_EQ(Logic().KillProcessByName(L"Velmora.exe"), 1);
    EXPECT_EQ(WaitForSingleObject(piIn.hProcess, 10000), WAIT_OBJECT_0);
    // The wait does not block; a timeout means that the program outside the install folder is
    // still running.
    EXPECT_EQ(WaitForSingleObject(piOut.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // The copy elsewhere is still alive at this point, so 0 shows that the question, too, is
    // limited to the product's folders.
    EXPECT_EQ(Logic().IsProcessRunning(L"Velmora.exe"), 0);
    TerminateProcess(piOut.hProcess, 0);
    WaitForSingleObject(piOut.hProcess, 10000);
    // Open handles keep the process objects valid after their programs end, which the waits above
    // rely on, so they are closed last.
    for (HANDLE h : {piIn.hProcess, piIn.hThread, piOut.hProcess, piOut.hThread})
        CloseHandle(h);
}

TEST_F(WorkTest, TheTrayCleanUpRemovesOnlyTheDeadIcon)
{
    const std::wstring helper = std::wstring(INSTALLER_HELPER_DIR) + L"\\installer_tray_helper.exe";
    std::wstring cmd = L"\"" + helper + L"\" VelmoraTestTray" + std::to_wstring(GetCurrentProcessId());
    // The process number in the class name keeps two test runs at the same time from finding each
    // other's helper window.
    const std::wstring cls = L"VelmoraTestTray" + std::to_wstring(GetCurrentProcessId());
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    HWND hTray = nullptr;
    // The helper's window may exist before its icons do, so the loop goes on until it answers that
    // it holds two, for a minute at most. The null check comes first because the first round has
    // no window yet.
    for (int i = 0; i < 600 && !(hTray && SendMessageW(hTray, WM_APP + 1, 0, 0) == 2); ++i)
    {
        Sleep(100);
        hTray = FindWindowW(cls.c_str(), nullptr);
    }
    ASSERT_NE(hTray, nullptr);
    ASSERT_EQ(SendMessageW(hTray, WM_APP + 1, 0, 0), 2);
    // Points the clean-up at the helper's window, so the real taskbar is left alone. It has to be
    // set before the logic is reset.
    m_places.strTrayClass = cls;
    ResetLogic();
    Logic().RemoveDeadTrayIcons();
    EXPECT_EQ(SendMessageW(hTray, WM_APP + 1, 0, 0), 1);
    EXPECT_EQ(SendMessageW(hTray, WM_APP, 0, 0), 100);  // the live window's button
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

TEST_F(WorkTest, TheLogStartsWithAByteOrderMarkAndEndsLinesWithCrLf)
{
    Logic().WriteLog(L"[CProcessLogic::OperateFun]CreateShortcut Success!");
    const std::string bytes = ReadBytes(Logic().m_strLogFile);
    // Fatal, because the mark is read by index next. Four bytes are the two of the mark and at
    // least one character.
    ASSERT_GE(bytes.size(), 4u);
    // FF FE is the mark of UTF-16 with the low byte first, which is how the rest is read below.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"   [CProcessLogic::OperateFun]CreateShortcut Success!\r\n"), std::wstring::npos);
    EXPECT_EQ(text[4], L'-');
    // A stamp of 19 characters, three spaces, the message and the line end: 19 + 3 + 50 + 2 = 74.
    // An exact length also shows that the log holds this one line and nothing before it.
    EXPECT_EQ(text.size(), 19 + 3 + wcslen(L"[CProcessLogic::OperateFun]CreateShortcut Success!") + 2);
}
