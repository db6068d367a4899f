// The update installer's work object in process, on scratch places: the
// installation, the system and data folders, desktops, menus and registry
// keys below a test key.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>

#include "SetupFiles.h"
#include "UpdateChainFixture.h"
#include "UpdateFileOperator.h"
#include "UpdateKey.h"

using namespace UpdateTest;

namespace {

// Runs the update work for real on a small made-up installation and a signed package, then
// compares files, registry values and posted messages with what is expected. The fixture builds
// both for each test, and RunWork starts the worker, waits for it to end and returns its messages,
// the last of which tells the outcome. Failures are staged in two ways: a test spoils the package
// on disk, or puts a function in m_work.pfnMoveFile that refuses, records or interrupts a move.
// Places takes a picture of the target folders, so that equality before and after a run proves
// that nothing changed.
const char kVersion[] = "5.10.2";

// Messages the worker posts, collected by a message-only window.
class CPostBox
{
public:
    // Every run makes a new box. From the second on the window class is already registered, so
    // RegisterClassW fails and the first registration serves.
    CPostBox()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"UpdateWorkPostBox";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // Set once the window exists, so Proc meets a null pointer during creation and has to
        // check for it.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CPostBox() { DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }
    // Must run on the thread that made the window, because posted messages wait in that thread's
    // queue. It takes what is there and does not block, so it is called after the worker has
    // ended.
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    // In the order of posting: front is the first message and back the final result.
    std::vector<std::pair<UINT, WPARAM>> vecPosted;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        CPostBox* p = reinterpret_cast<CPostBox*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        // The range test relies on the three messages having consecutive numbers, WM_USER + 500 to
        // 502. A new message outside them would not be collected.
        if (p && u >= WM_UPDATE_FAILED && u <= WM_UPDATE_DONE)
            p->vecPosted.push_back({u, w});
        return DefWindowProcW(h, u, w, l);
    }
    HWND m_hWnd = nullptr;
};

// A missing key, a missing value, another type or a text too long for the buffer all give
// "(none)", which then shows in the failed comparison.
std::wstring ReadRegText(HKEY hRoot, const std::wstring& strKey, const wchar_t* pszName)
{
    wchar_t sz[1024] = {};
    // One character of the zeroed buffer is held back from the size, so the text stays terminated
    // whatever is read.
    DWORD cb = sizeof sz - sizeof(wchar_t);
    if (RegGetValueW(hRoot, strKey.c_str(), pszName, RRF_RT_REG_SZ, nullptr, sz, &cb) != ERROR_SUCCESS)
        return L"(none)";
    return sz;
}

DWORD ReadRegNumber(HKEY hRoot, const std::wstring& strKey, const wchar_t* pszName)
{
    // A missing value leaves 0xFFFFFFFF in place, so a test that expects 0 still notices that
    // nothing was written.
    DWORD dw = 0xFFFFFFFF, cb = sizeof dw;
    RegGetValueW(hRoot, strKey.c_str(), pszName, RRF_RT_REG_DWORD, nullptr, &dw, &cb);
    return dw;
}

class UpdateWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ends the set-up before any folder or registry key is made when there is no key.
        ASSERT_FALSE(DevKey().empty());
        // Counts the set-ups in this process, so each test gets its own folder and registry key:
        // the third one's folder path ends in 3 and its key in _3.
        static int s_n = 0;
        m_strRoot = VelmoraTest::MakeScratchFolder(L"updwork") + std::to_wstring(++s_n) + L"\\";
        VelmoraTest::RemoveFolderTree(m_strRoot);
        CreateDirectoryW(m_strRoot.c_str(), nullptr);
        // CreateDirectoryW makes one level at a time, so a parent has to stand before its
        // children, as inst, inst\Users, inst\Users\demo1 do.
        for (const wchar_t* p : {L"inst", L"inst\\Users", L"inst\\Users\\demo1", L"inst\\i18n", L"inst\\upd", L"sys",
                                 L"data", L"data\\conf", L"desk", L"udesk", L"progs", L"dl"})
            CreateDirectoryW((m_strRoot + p).c_str(), nullptr);
        m_strInst = m_strRoot + L"inst";
        // The process id keeps two test programs running at once from sharing keys, since both
        // would write below the same user's registry.
        m_strRegPrefix = L"Software\\VelmoraTest\\UpdateWork" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                         std::to_wstring(s_n) + L"\\";
        // Both roots point to the current user, so that entries meant for the machine also land
        // below the test prefix and need no administrator rights.
        m_work.places.hMachineRoot = HKEY_CURRENT_USER;
        m_work.places.hUserRoot = HKEY_CURRENT_USER;
        m_work.places.strRegPrefix = m_strRegPrefix;
        m_work.places.strSystemDir = m_strRoot + L"sys";
        // Unlike the other folders, this one is given with its closing backslash.
        m_work.places.strDataDir = m_strRoot + L"data\\";
        m_work.places.strCommonDesktop = m_strRoot + L"desk";
        m_work.places.strUserDesktop = m_strRoot + L"udesk";
        m_work.places.strCommonPrograms = m_strRoot + L"progs";
        m_work.nInstallLang = 1;
        m_work.bPauses = false;
        // Must belong to the key that SignedItems signs with; otherwise each package would be
        // refused.
        m_work.strPublicKey = UpdatePublicKey();
        HKEY hKey = nullptr;
        // The uninstall key exists but holds no values, so whatever a test reads from it was
        // written by the work.
        RegCreateKeyExW(HKEY_CURRENT_USER,
                        (m_strRegPrefix + L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                          L"{921739B6-14A7-45B7-8F04-AE8F1B7295E1}")
                            .c_str(),
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
        RegCloseKey(hKey);

        // The old installation and its manifest.
        m_old = {
            {"Velmora.exe", "old main program"},
            {"RunVelmora.exe", "old launcher"},
            {"verade.dll", "old middleware"},
            {"gone.dll", "a library the new version no longer has"},
            {"i18n/english.xml", "<old/>"},
        };
        for (const auto& f : m_old)
            Put(L"inst\\" + ManifestPathToWindows(f.first), f.second);
        // This list tells the old version's files from the user's own. gone.dll is in it and not
        // in the new package, so it is to be removed; notes.txt is in neither list, so it is to
        // stay.
        Put(L"inst\\velmora.manifest", SetupTest::ManifestOf(m_old, "5.2.0.3.0.20181011"));
        Put(L"inst\\Users\\demo1\\config.ini", "[Chat]\r\n");
        Put(L"inst\\login.ini", "[LangType]\r\nloginlang=english\r\n");
        Put(L"inst\\notes.txt", "a file the user put there");
        Put(L"sys\\picembed.dll", "old rich-edit objects");
        Put(L"data\\conf\\user.ini", "the user's own");
        // The new package, unpacked.
        m_new = {
            {"Velmora.exe", "new main program"},
            {"RunVelmora.exe", "new launcher"},
            {"verade.dll", "new middleware"},
            {"fresh.dll", "a library new in this version"},
            {"refitter.exe", "new update installer"},
            {"i18n/english.xml", "<new/>"},
            {"conf/defaults.ini", "[Defaults]\r\n"},
            {"systemdir/picembed.dll", "new rich-edit objects"},
        };
        Stage(m_new, kVersion);
    }
    void TearDown() override
    {
        VelmoraTest::RemoveFolderTree(m_strRoot);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_strRegPrefix.c_str());
    }

    // The path is relative to the scratch root. Missing parent folders are made first, and the
    // result of that is ignored because an existing folder is reported as an error too.
    void Put(const std::wstring& strRel, const std::string& strBytes)
    {
        const size_t slash = strRel.rfind(L'\\');
        if (slash != std::wstring::npos)
            SHCreateDirectoryExW(nullptr, (m_strRoot + strRel.substr(0, slash)).c_str(), nullptr);
        VelmoraTest::WriteFileBytes(m_strRoot + strRel, strBytes);
    }
    // Empties the staging folder before filling it, so that a file left from an earlier package
    // does not count as an unlisted one. The manifest and its signature lie beside that folder,
    // not in it.
    void Stage(const TFiles& files, const std::string& strVersion)
    {
        VelmoraTest::RemoveFolderTree(m_strInst + L"\\upd\\velmora_files\\");
        for (const auto& f : files)
            Put(L"inst\\upd\\velmora_files\\" + ManifestPathToWindows(f.first), f.second);
        // The order of the items matters: the manifest comes first and its signature second.
        const auto items = SignedItems(files, strVersion);
        Put(L"inst\\upd\\velmora.manifest", items[0].strBytes);
        Put(L"inst\\upd\\velmora.manifest.sig", items[1].strBytes);
    }
    // The installation, the system folder and the data folder, the staging folder aside.
    std::map<std::wstring, std::string> Places()
    {
        std::map<std::wstring, std::string> all;
        for (const wchar_t* p : {L"inst", L"sys", L"data"})
            for (const auto& e : Snapshot(m_strRoot + p + L"\\"))
                if (e.first.compare(0, 4, L"upd\\") != 0 || std::wstring(p) != L"inst")
                    all[std::wstring(p) + L"\\" + e.first] = e.second;
        return all;
    }
    // One run to its end; the messages it posted.
    std::vector<std::pair<UINT, WPARAM>> RunWork(CUpdateFileOperator& op)
    {
        // The box has to outlive the worker, which posts to its window; waiting before the return
        // ensures that.
        CPostBox box;
        // SetWork copies m_work, so a test changes m_work before the run, and a change made later
        // takes effect with the next RunWork.
        op.SetWork(m_work);
        // The same version as kVersion, as wide text; the two have to be changed together.
        op.Start(m_strInst, m_strRoot + L"dl", L"5.10.2", box.Handle());
        EXPECT_TRUE(op.Wait(60000));
        box.Pump();
        return box.vecPosted;
    }
    std::wstring UninstallKey() const
    {
        return m_strRegPrefix + L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                L"{921739B6-14A7-45B7-8F04-AE8F1B7295E1}";
    }

    std::wstring m_strRoot, m_strInst, m_strRegPrefix;
    TUpdateWork m_work;
    TFiles m_old, m_new;
};

TEST_F(UpdateWorkTest, AGoodUpdateReplacesOnlyTheListedFilesAndRenewsTheEntry)
{
    CUpdateFileOperator op;
    const auto posted = RunWork(op);
    ASSERT_FALSE(posted.empty());
    // A wParam of 0 with the final message means that no reboot is needed.
    EXPECT_EQ(std::make_pair(static_cast<UINT>(WM_UPDATE_DONE), static_cast<WPARAM>(0)), posted.back());
    EXPECT_EQ(std::make_pair(static_cast<UINT>(WM_UPDATE_PROGRESS), static_cast<WPARAM>(1)), posted.front());

    // These five keep their paths below the installation folder. The new refitter.exe and the
    // files under conf and systemdir go elsewhere and are checked one by one below.
    for (const char* name : {"Velmora.exe", "RunVelmora.exe", "verade.dll", "fresh.dll", "i18n/english.xml"})
        for (const auto& f : m_new)
            if (f.first == name)
                EXPECT_EQ(f.second, ReadBytes(m_strInst + L"\\" + ManifestPathToWindows(name))) << name;
    // The running update installer's successor waits beside it.
    EXPECT_EQ("new update installer", ReadBytes(m_strInst + L"\\refitter-new.exe"));
    EXPECT_FALSE(SetupFiles::Exists(m_strInst + L"\\refitter.exe"));
    EXPECT_FALSE(SetupFiles::Exists(m_strInst + L"\\gone.dll"));
    // What the user put there, and what no manifest lists, stays.
    EXPECT_EQ("a file the user put there", ReadBytes(m_strInst + L"\\notes.txt"));
    EXPECT_EQ("[Chat]\r\n", ReadBytes(m_strInst + L"\\Users\\demo1\\config.ini"));
    EXPECT_EQ("[LangType]\r\nloginlang=english\r\n", ReadBytes(m_strInst + L"\\login.ini"));
    EXPECT_EQ("the user's own", ReadBytes(m_strRoot + L"data\\conf\\user.ini"));
    EXPECT_EQ("[Defaults]\r\n", ReadBytes(m_strRoot + L"data\\conf\\defaults.ini"));
    EXPECT_EQ("new rich-edit objects", ReadBytes(m_strRoot + L"sys\\picembed.dll"));
    // A successful run leaves neither backup nor list, so the next start finds nothing to restore.
    EXPECT_FALSE(SetupFiles::Exists(m_strInst + L"\\upd\\backup"));
    EXPECT_FALSE(SetupFiles::Exists(m_strInst + L"\\upd\\backup.list"));
    TSetupManifest installed;
    ASSERT_TRUE(ReadManifestFile(m_strInst + L"\\velmora.manifest", installed));
    EXPECT_EQ(kVersion, installed.strVersion);
    // The installed manifest keeps the name refitter.exe although the file waits on disk as
    // refitter-new.exe, and it leaves out the file that went to the system folder.
    EXPECT_NE(nullptr, installed.Find("refitter.exe"));
    EXPECT_EQ(nullptr, installed.Find("systemdir/picembed.dll"));

    const std::wstring key = UninstallKey();
    EXPECT_EQ(L"5.10.2", ReadRegText(HKEY_CURRENT_USER, key, L"DisplayVersion"));
    // The version text is split at its dots: 5.10.2 gives 5, 10 and 2, each stored as a number.
    EXPECT_EQ(5u, ReadRegNumber(HKEY_CURRENT_USER, key, L"MajorVersion"));
    EXPECT_EQ(10u, ReadRegNumber(HKEY_CURRENT_USER, key, L"MinorVersion"));
    EXPECT_EQ(2u, ReadRegNumber(HKEY_CURRENT_USER, key, L"MicroVersion"));
    EXPECT_EQ(L"Velmora", ReadRegText(HKEY_CURRENT_USER, key, L"Publisher"));
    EXPECT_EQ(L"Velmora", ReadRegText(HKEY_CURRENT_USER, key, L"DisplayName"));
    EXPECT_EQ(m_strInst + L"\\", ReadRegText(HKEY_CURRENT_USER, key, L"InstallLocation"));
    EXPECT_EQ(m_strInst + L"\\remover.exe", ReadRegText(HKEY_CURRENT_USER, key, L"UninstallString"));
    EXPECT_EQ(0u, ReadRegNumber(HKEY_CURRENT_USER, key, L"UnInstalled"));
    EXPECT_EQ(1u, ReadRegNumber(HKEY_CURRENT_USER, m_strRegPrefix + L"SoftWare\\Zantrix\\Velmora\\Local Settings",
                                L"OnlineUpdate"));
    // The marks go to login.ini in the data folder; the file of the same name in the installation
    // was checked above to be unchanged. The default of 0 makes a missing mark fail.
    const std::wstring ini = m_strRoot + L"data\\login.ini";
    EXPECT_EQ(1u, GetPrivateProfileIntW(L"ProgramUpdate", L"HasUpdated", 0, ini.c_str()));
    EXPECT_EQ(1u, GetPrivateProfileIntW(L"SoftUpdate", L"FirstStart", 0, ini.c_str()));
    EXPECT_TRUE(SetupFiles::Exists(m_strRoot + L"desk\\Velmora.lnk"));
    EXPECT_TRUE(SetupFiles::Exists(m_strRoot + L"progs\\Velmora\\Velmora.lnk"));
    EXPECT_TRUE(SetupFiles::Exists(m_strRoot + L"progs\\Velmora\\Uninstall.lnk"));
}

// The cases run one after another on the same installation and package without a new Stage, so
// each also depends on the previous rollback having been complete.
TEST_F(UpdateWorkTest, AMoveFailingAtAnyFileBringsEveryOldFileBack)
{
    struct TCase
    {
        const char* pszWhat;
        std::wstring strFailing;
    };
    const std::vector<TCase> cases = {
        {"the first file", m_strInst + L"\\Velmora.exe"},
        {"a file in the middle", m_strInst + L"\\fresh.dll"},
        {"the last installation file", m_strInst + L"\\i18n\\english.xml"},
        {"a system file", m_strRoot + L"sys\\picembed.dll"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const auto before = Places();
        const std::wstring failing = c.strFailing;
        // Refuses every move onto the chosen path whatever its flags, so that a move put off to
        // the next boot fails as well. The destination may be null, which MoveFileExW allows for a
        // delayed deletion, hence the check before comparing.
        m_work.pfnMoveFile = [failing](const wchar_t* from, const wchar_t* to, DWORD flags) -> BOOL {
            if (to && _wcsicmp(to, failing.c_str()) == 0)
            {
                // Sets the error as the system call would, so that code asking GetLastError gets a
                // definite reason.
                SetLastError(ERROR_WRITE_PROTECT);
                return FALSE;
            }
            return MoveFileExW(from, to, flags);
        };
        CUpdateFileOperator op;
        const auto posted = RunWork(op);
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(std::make_pair(static_cast<UINT>(WM_UPDATE_FAILED), static_cast<WPARAM>(4)), posted.back());
        EXPECT_EQ(UPDATE_FAIL_REPLACE, op.FailureType());
        // Compares names and bytes of all files in the three folders. Places leaves out upd, so
        // the backup list needs its own check.
        EXPECT_TRUE(before == Places());
        EXPECT_FALSE(SetupFiles::Exists(m_strInst + L"\\refitter-new.exe"));
        EXPECT_FALSE(SetupFiles::Exists(m_strInst + L"\\upd\\backup.list"));
        // The package is whole again, so that a retry can succeed.
        for (const auto& f : m_new)
            EXPECT_EQ(f.second, ReadBytes(m_strInst + L"\\upd\\velmora_files\\" + ManifestPathToWindows(f.first)))
                << f.first;
    }
    // Back to the empty function, the default that the good update runs with. The retry uses the
    // package as the last rollback left it.
    m_work.pfnMoveFile = nullptr;
    CUpdateFileOperator op;
    EXPECT_EQ(WM_UPDATE_DONE, RunWork(op).back().first);
    EXPECT_EQ("new main program", ReadBytes(m_strInst + L"\\Velmora.exe"));
}

TEST_F(UpdateWorkTest, AnInterruptedRunsBackupIsRestoredAtTheNextStart)
{
    const auto before = Places();
    // Captured by reference and counted on the worker thread; it outlives the worker because
    // RunWork waits for it.
    int nMoves = 0;
    // The worker dies in the middle of its moves, as a program ended by force.
    m_work.pfnMoveFile = [&nMoves](const wchar_t* from, const wchar_t* to, DWORD flags) -> BOOL {
        // Six moves take place and the seventh call ends the thread before moving anything.
        // ExitThread does not unwind the worker's C++ objects or return to its code, so no
        // rollback runs and no result is posted.
        if (++nMoves == 7)
            ExitThread(0);
        return MoveFileExW(from, to, flags);
    };
    {
        CUpdateFileOperator op;
        RunWork(op);
    }
    ASSERT_TRUE(SetupFiles::Exists(m_strInst + L"\\upd\\backup.list"));
    // Proves that the break came after some files had changed; otherwise the restoring below would
    // show nothing.
    EXPECT_FALSE(before == Places());
    m_work.pfnMoveFile = nullptr;
    // The next start puts the old files back before it looks at the package,
    // here one it refuses, so that nothing else changes.
    const std::string sig = ReadBytes(m_strInst + L"\\upd\\velmora.manifest.sig");
    Put(L"inst\\upd\\velmora.manifest.sig", "spoilt");
    {
        CUpdateFileOperator op;
        const auto posted = RunWork(op);
        ASSERT_FALSE(posted.empty());
        // Type 2 is the refused package. The run fails, yet the old files must be back, which the
        // comparison after it checks.
        EXPECT_EQ(std::make_pair(static_cast<UINT>(WM_UPDATE_FAILED), static_cast<WPARAM>(2)), posted.back());
    }
    EXPECT_TRUE(before == Places());
    EXPECT_FALSE(SetupFiles::Exists(m_strInst + L"\\upd\\backup.list"));
    // And the package came back whole with them.
    Put(L"inst\\upd\\velmora.manifest.sig", sig);
    CUpdateFileOperator op;
    EXPECT_EQ(WM_UPDATE_DONE, RunWork(op).back().first);
    EXPECT_EQ("new main program", ReadBytes(m_strInst + L"\\Velmora.exe"));
}

// Each case spoils a fresh package in one way and expects failure type 2, with the target folders
// as they were.
TEST_F(UpdateWorkTest, AnUnpackedFolderThatIsNotTheSignedOneChangesNothing)
{
    struct TCase
    {
        const char* pszWhat;
        std::function<void()> spoil;
    };
    // The changed file has the same length as the real one, 14 bytes, so a comparison of sizes
    // alone would miss it. The lambdas run later, one in each pass, and not while this list is
    // built.
    const std::vector<TCase> cases = {
        {"an unlisted file", [&] { Put(L"inst\\upd\\velmora_files\\evil.dll", "x"); }},
        {"a file changed", [&] { Put(L"inst\\upd\\velmora_files\\verade.dll", "new middlewarE"); }},
        {"a listed file missing", [&] { DeleteFileW((m_strInst + L"\\upd\\velmora_files\\fresh.dll").c_str()); }},
        {"the manifest altered", [&] {
             // The signature file stays as it was, so it no longer fits the lengthened text.
             std::string text = ReadBytes(m_strInst + L"\\upd\\velmora.manifest");
             text += "0000000000000000000000000000000000000000000000000000000000000000 1 evil.dll\n";
             Put(L"inst\\upd\\velmora.manifest", text);
         }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Signs and unpacks anew, which wipes out what the previous case spoilt.
        Stage(m_new, kVersion);
        c.spoil();
        // Taken after the spoiling, which touches nothing but upd, a folder Places leaves out.
        const auto before = Places();
        CUpdateFileOperator op;
        const auto posted = RunWork(op);
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(std::make_pair(static_cast<UINT>(WM_UPDATE_FAILED), static_cast<WPARAM>(2)), posted.back());
        EXPECT_TRUE(before == Places());
    }
}

TEST_F(UpdateWorkTest, LockedFilesAreReplacedAtTheBootOrSkippedWhenTheyAreRuntimes)
{
    const std::wstring locked = m_strInst + L"\\verade.dll";
    // Sharing is for reading alone, so while this handle is open the file can be read but not
    // replaced, renamed or deleted.
    HANDLE h = CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::vector<std::wstring> scheduled;
    // Immediate moves still reach the system and fail on the open file by themselves; just the
    // delayed ones are caught here.
    m_work.pfnMoveFile = [&scheduled](const wchar_t* from, const wchar_t* to, DWORD flags) -> BOOL {
        if (flags & MOVEFILE_DELAY_UNTIL_REBOOT)
        {
            // Recorded, not given to the system: this machine's next boot is not the test's.
            scheduled.push_back(std::wstring(from) + L">" + (to ? to : L""));
            return TRUE;
        }
        return MoveFileExW(from, to, flags);
    };
    CUpdateFileOperator op;
    const auto posted = RunWork(op);
    // Closed after the worker has ended, so the lock held for the whole run, and before the
    // assertions, so that a failing one does not leave the file locked for TearDown.
    CloseHandle(h);
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(std::make_pair(static_cast<UINT>(WM_UPDATE_DONE), static_cast<WPARAM>(1)), posted.back());
    EXPECT_TRUE(op.RebootNeeded());
    ASSERT_EQ(1u, scheduled.size());
    // The source is the staged copy, which therefore has to stay in the staging folder until the
    // boot carries out the move.
    EXPECT_EQ(m_strInst + L"\\upd\\velmora_files\\verade.dll>" + locked, scheduled[0]);
    EXPECT_EQ("old middleware", ReadBytes(locked));
    EXPECT_EQ("new main program", ReadBytes(m_strInst + L"\\Velmora.exe"));
}

// Here the locked file can be neither replaced nor put off to the boot. For a runtime such as
// msvcr100.dll the update goes on with the old file, where the same refusal for fresh.dll in the
// failing-move test ends in type 4.
TEST_F(UpdateWorkTest, ALockedRuntimeThatCannotBeScheduledIsSkippedWithoutAReboot)
{
    // Listed in both versions, so the file is one to be replaced and not one that is new or to be
    // removed.
    m_old.push_back({"msvcr100.dll", "old runtime"});
    Put(L"inst\\msvcr100.dll", "old runtime");
    Put(L"inst\\velmora.manifest", SetupTest::ManifestOf(m_old, "5.2.0.3.0.20181011"));
    m_new.push_back({"msvcr100.dll", "new runtime"});
    Stage(m_new, kVersion);
    const std::wstring locked = m_strInst + L"\\msvcr100.dll";
    // Refuses moves from the path as well as onto it, delayed ones included, so the old file can
    // be neither set aside nor scheduled. No handle is held; the sharing error imitates a lock.
    m_work.pfnMoveFile = [locked](const wchar_t* from, const wchar_t* to, DWORD flags) -> BOOL {
        if ((to && _wcsicmp(to, locked.c_str()) == 0) || _wcsicmp(from, locked.c_str()) == 0)
        {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
        return MoveFileExW(from, to, flags);
    };
    CUpdateFileOperator op;
    const auto posted = RunWork(op);
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(std::make_pair(static_cast<UINT>(WM_UPDATE_DONE), static_cast<WPARAM>(0)), posted.back());
    EXPECT_FALSE(op.RebootNeeded());
    EXPECT_EQ("old runtime", ReadBytes(locked));
    EXPECT_EQ("new main program", ReadBytes(m_strInst + L"\\Velmora.exe"));
}

TEST_F(UpdateWorkTest, OnlyTheInstallationFoldersProgramsAreEnded)
{
    const std::wstring fake = std::wstring(INSTALLER_HELPER_DIR) + L"\\Velmora.exe";
    CreateDirectoryW((m_strRoot + L"elsewhere").c_str(), nullptr);
    // The helper program takes the place of the old Velmora.exe; FALSE lets the copy overwrite it.
    ASSERT_TRUE(CopyFileW(fake.c_str(), (m_strInst + L"\\Velmora.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(fake.c_str(), (m_strRoot + L"elsewhere\\Velmora.exe").c_str(), FALSE));
    std::vector<PROCESS_INFORMATION> runs;
    // Two copies run from the installation, so ending just the first one found would not be
    // enough. The third has the same file name in another folder and must survive.
    for (const std::wstring& exe : {m_strInst + L"\\Velmora.exe", m_strInst + L"\\Velmora.exe",
                                    m_strRoot + L"elsewhere\\Velmora.exe"})
    {
        // CreateProcessW may write into its command line, so it gets a buffer of our own and not a
        // literal. The quotes keep a path with spaces in one piece.
        std::wstring command = L"\"" + exe + L"\"";
        STARTUPINFOW si = {sizeof si};
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        // The process handles are kept, since they can still be waited on after the programs have
        // ended.
        runs.push_back(pi);
    }
    CUpdateFileOperator op;
    const auto posted = RunWork(op);
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(WM_UPDATE_DONE, posted.back().first);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(runs[0].hProcess, 30000));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(runs[1].hProcess, 30000));
    // With a wait of 0 ms, a timeout means that the program is still running.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(runs[2].hProcess, 0));
    EXPECT_EQ("new main program", ReadBytes(m_strInst + L"\\Velmora.exe"));
    for (PROCESS_INFORMATION& pi : runs)
    {
        // Ends the surviving copy; for the two already ended the call changes nothing. The wait
        // comes before TearDown, because the image of a running program cannot be deleted with the
        // scratch folder.
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hProcess);
    }
}

}  // namespace
