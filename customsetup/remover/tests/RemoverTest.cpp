// The uninstaller's window driven by posted input, over scratch places: the
// installation, the data folder, desktops, menus and registry keys below a
// test key.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <deque>
#include <functional>
#include <thread>

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "PumpUntil.h"
#include "RemoverDlg.h"
#include "RemoverText.h"
#include "SetupFiles.h"
#include "SetupLink.h"
#include "TestFolder.h"
#include "ZipFixture.h"

using namespace LumoraCore;

namespace {

// Gives the whole test program one COM and UI setup: the fixture creates shortcuts, and the window
// loads its layout from the test executable's own resources.
class CUiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CoInitialize(nullptr);
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetModuleHandleW(nullptr));
    }
};
// Registered during static initialization, so that it is in place before the tests start.
// GoogleTest takes ownership of the object, so it is not deleted here.
const ::testing::Environment* const g_ui = ::testing::AddGlobalTestEnvironment(new CUiEnvironment);

using SetupTest::PumpUntil;

// One recorded call of the replaceable box, kept so that a test can check kind, title and text
// afterwards.
struct TBox
{
    int nKind;
    std::wstring strTitle, strText;
};

// Path and contents of each installed file, used both to write the files and to build the
// manifest, so the two agree. pic/shipped.png is listed on purpose although it lies under a kept
// name: being in the manifest must not be enough to delete it.
const std::vector<std::pair<std::string, std::string>> kInstalled = {
    {"Velmora.exe", "main program"},
    {"RunVelmora.exe", "launcher"},
    {"corelite.dll", "utility library"},
    {"i18n/english.xml", "<english/>"},
    {"res/Install.ini", "[Servers]\r\n"},
    {"pic/shipped.png", "a shipped picture the user's folder holds now"},
};

// Builds a complete installation in a scratch folder with its own registry keys, runs the real
// window over it with recorded boxes, and offers checks of what is left. The box answers come from
// m_pfnAnswer, so a test can act in the middle of a removal.
class RemoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed to English, because the tests compare the exact English texts.
        g_nRemoverLang = 1;
        // Each call of SetUp takes the next number, for the folder and for the registry key. A
        // test that calls SetUp again therefore starts on untouched ground.
        static int s_n = 0;
        m_strRoot = VelmoraTest::MakeScratchFolder(L"remover") + std::to_wstring(++s_n) + L"\\";
        VelmoraTest::RemoveFolderTree(m_strRoot);
        CreateDirectoryW(m_strRoot.c_str(), nullptr);
        m_strInst = m_strRoot + L"inst\\";
        for (const auto& f : kInstalled)
            Put(L"inst\\" + ManifestPathToWindows(f.first), f.second);
        // The manifest covers kInstalled only. The files written below it are not listed, so they
        // have to survive unless the uninstaller handles them by name.
        Put(L"inst\\velmora.manifest", SetupTest::ManifestOf(kInstalled));
        Put(L"inst\\remover.exe", "the uninstaller");
        Put(L"inst\\Users\\demo1\\config.ini", "[Chat]\r\n");
        Put(L"inst\\login.ini", "[Account]\r\n");
        Put(L"inst\\pic\\mine.png", "the user's picture");
        Put(L"inst\\notes.txt", "a file the user put there");
        Put(L"data\\log\\2026-12-16_update_log.txt", "log");
        // Three sections: LangType and Install must be cleared, and Account must come through with
        // its value.
        Put(L"data\\login.ini", "[LangType]\r\nloginlang=english\r\n[Install]\r\nPath=x\r\n[Account]\r\nName=demo1\r\n");
        for (const wchar_t* p : {L"desk", L"udesk", L"progs\\Velmora", L"uprogs", L"appdata"})
            SHCreateDirectoryExW(nullptr, (m_strRoot + p).c_str(), nullptr);
        // The process id and the counter make the key unique, so two test programs running at once
        // do not disturb each other.
        m_strRegPrefix = L"Software\\VelmoraTest\\Remover" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                         std::to_wstring(s_n) + L"\\";
        // The machine root is redirected to HKEY_CURRENT_USER as well, so the tests need no
        // administrator rights and leave the machine's own keys alone.
        m_places.hMachineRoot = HKEY_CURRENT_USER;
        m_places.hUserRoot = HKEY_CURRENT_USER;
        m_places.strRegPrefix = m_strRegPrefix;
        m_places.strDataDir = m_strRoot + L"data\\";
        m_places.strCommonDesktop = m_strRoot + L"desk";
        m_places.strUserDesktop = m_strRoot + L"udesk";
        m_places.strCommonPrograms = m_strRoot + L"progs";
        m_places.strUserPrograms = m_strRoot + L"uprogs";
        m_places.strUserAppData = m_strRoot + L"appdata";
        SetInstallLocation(m_strInst);
        HKEY hKey = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, (m_strRegPrefix + L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run").c_str(),
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
        const std::wstring run = m_strInst + L"RunVelmora.exe";
        // REG_SZ data is sized in bytes with its terminator: (length + 1) characters of 2 bytes
        // each.
        RegSetValueExW(hKey, L"Velmora", 0, REG_SZ, reinterpret_cast<const BYTE*>(run.c_str()),
                       static_cast<DWORD>((run.size() + 1) * 2));
        RegCloseKey(hKey);
        // Three links lead to the product's programs and must go. Notes.lnk lies in the same menu
        // folder but leads elsewhere, so it must stay.
        SetupLink::Create(m_strInst + L"RunVelmora.exe", m_strRoot + L"desk\\Velmora.lnk");
        SetupLink::Create(m_strInst + L"RunVelmora.exe", m_strRoot + L"progs\\Velmora\\Velmora.lnk");
        SetupLink::Create(m_strInst + L"remover.exe", m_strRoot + L"progs\\Velmora\\Uninstall.lnk");
        SetupLink::Create(m_strRoot + L"notepad.exe", m_strRoot + L"progs\\Velmora\\Notes.lnk");
    }
    void TearDown() override
    {
        // The started programs have to be gone before the folder is removed, since Windows does
        // not delete the file of a running program. TerminateProcess only begins the end, hence
        // the wait.
        for (PROCESS_INFORMATION& pi : m_runs)
        {
            TerminateProcess(pi.hProcess, 0);
            WaitForSingleObject(pi.hProcess, 10000);
            CloseHandle(pi.hProcess);
        }
        VelmoraTest::RemoveFolderTree(m_strRoot);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_strRegPrefix.c_str());
    }
    void Put(const std::wstring& strRel, const std::string& strBytes)
    {
        const size_t slash = strRel.rfind(L'\\');
        if (slash != std::wstring::npos)
            SHCreateDirectoryExW(nullptr, (m_strRoot + strRel.substr(0, slash)).c_str(), nullptr);
        VelmoraTest::WriteFileBytes(m_strRoot + strRel, strBytes);
    }
    // Spelled out here without the prefix helper of the tested code, so the checks look at the
    // place where the entry is really expected.
    std::wstring UninstallKey() const
    {
        return m_strRegPrefix + L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                L"{921739B6-14A7-45B7-8F04-AE8F1B7295E1}";
    }
    // An empty folder deletes the InstallLocation value, which stands for an installation of
    // unknown place. UninstallString and Language are written in both cases.
    void SetInstallLocation(const std::wstring& strFolder)
    {
        HKEY hKey = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, UninstallKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
        if (strFolder.empty())
            RegDeleteValueW(hKey, L"InstallLocation");
        else
            RegSetValueExW(hKey, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(strFolder.c_str()),
                           static_cast<DWORD>((strFolder.size() + 1) * 2));
        const std::wstring un = m_strInst + L"remover.exe";
        RegSetValueExW(hKey, L"UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(un.c_str()),
                       static_cast<DWORD>((un.size() + 1) * 2));
        // Any value but 0 would do: the uninstaller writes 0, so a later 0 proves that it did.
        const DWORD dw = 1033;
        RegSetValueExW(hKey, L"Language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), sizeof dw);
        RegCloseKey(hKey);
    }
    // Runs a copy of the helper program from the given path, so that the process has that path and
    // file name. The process handle is kept in m_runs for the test and for TearDown.
    void StartFake(const std::wstring& strExe)
    {
        CopyFileW((std::wstring(INSTALLER_HELPER_DIR) + L"\\Velmora.exe").c_str(), strExe.c_str(), FALSE);
        std::wstring command = L"\"" + strExe + L"\"";
        STARTUPINFOW si = {sizeof si};
        PROCESS_INFORMATION pi = {};
        // The command line is passed as a writable buffer because CreateProcessW may modify it;
        // the quotes around it allow for spaces in the path.
        ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        m_runs.push_back(pi);
    }
    // Opens the window, clicks a button twice by posted input (a double click:
    // the second is queued before the first has run), and waits for the window to go.
    void RunWindow(const wchar_t* pszButton)
    {
        // Declared before the dialog, which holds a reference to it: locals are destroyed in
        // reverse order, so proc outlives dlg.
        CUnInstallProc proc;
        proc.SetPlaces(m_places);
        proc.SetBoxes(
            [this](HWND, int nKind, const std::wstring& title, const std::wstring& text) {
                m_boxes.push_back({nKind, title, text});
                return m_pfnAnswer ? m_pfnAnswer(m_boxes.back()) : 1;
            },
            [this](const std::wstring& text) { m_systemBoxes.push_back(text); });
        // Only records the folder, so no command processor is started and remover.exe can be
        // checked afterwards.
        proc.SetSelfDelete([this](const std::wstring& folder) { m_selfDeleted.push_back(folder); });
        CRemoverDlg dlg(proc);
        CRemoverDlg* pDlg = &dlg;
        HWND hWnd = pDlg->Create(nullptr, L"Velmora uninstall",
                                 WS_POPUPWINDOW | WS_DLGFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 0, 0, nullptr);
        ASSERT_TRUE(hWnd);
        pDlg->CenterWindow();
        pDlg->ShowWindow(SW_SHOWNORMAL);
        CControlUI* pButton = pDlg->PaintManager().FindControl(pszButton);
        ASSERT_NE(nullptr, pButton);
        // The button has an empty rectangle until the first layout, and a click computed from that
        // would miss it.
        ASSERT_TRUE(PumpUntil([&] { return pButton->GetPos().right > pButton->GetPos().left; }));
        EXPECT_EQ(L"Velmora uninstall", std::wstring(pDlg->PaintManager().FindControl(L"TitleText")->GetText()));
        const RECT rc = pButton->GetPos();
        // The middle of the button: edges at 100 and 180 give x = 140.
        const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PostMessageW(hWnd, WM_MOUSEMOVE, 0, at);
        for (int nClick = 0; nClick < 2; ++nClick)
        {
            PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(hWnd, WM_LBUTTONUP, 0, at);
        }
        // The window's end is the program's: its message loop is told to end.
        bool bQuit = false;
        // Both conditions count. A window that closes without the quit message would leave the
        // real program's message loop running for ever.
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hWnd) && bQuit; }, 20000, &bQuit))
            << "window " << (IsWindow(hWnd) ? "still there" : "gone") << ", quit " << (bQuit ? "posted" : "never posted");
        // Reached with a live window only after a failed wait; it is destroyed here, before dlg
        // itself goes out of scope.
        if (IsWindow(hWnd))
            DestroyWindow(hWnd);
    }
    bool Has(const std::wstring& strRel) const { return SetupFiles::Exists(m_strRoot + strRel); }
    DWORD Number(const wchar_t* pszName) const
    {
        // The start value stays when the entry cannot be read, and it differs from the 0 and 1 the
        // tests expect, so a missing value fails the check.
        DWORD dw = 0xFFFFFFFF, cb = sizeof dw;
        RegGetValueW(HKEY_CURRENT_USER, UninstallKey().c_str(), pszName, RRF_RT_REG_DWORD, nullptr, &dw, &cb);
        return dw;
    }
    bool HasValue(const std::wstring& strKey, const wchar_t* pszName) const
    {
        return RegGetValueW(HKEY_CURRENT_USER, strKey.c_str(), pszName, RRF_RT_ANY, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
    }
    // The steps that do not depend on the installation folder. Tests in which the files must stay
    // use it too.
    void ExpectRegistryAndLinksDone()
    {
        // Registry value names ignore case, so this finds the value written as "Uninstalled".
        EXPECT_EQ(1u, Number(L"UnInstalled"));
        EXPECT_EQ(0u, Number(L"Language"));
        EXPECT_FALSE(HasValue(UninstallKey(), L"UninstallString"));
        EXPECT_FALSE(HasValue(m_strRegPrefix + L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", L"Velmora"));
        for (const wchar_t* p : {L"desk\\Velmora.lnk", L"progs\\Velmora\\Velmora.lnk", L"progs\\Velmora\\Uninstall.lnk"})
            EXPECT_FALSE(Has(p)) << p;
        // Another program's link in the product's menu folder stays, and the folder with it.
        EXPECT_TRUE(Has(L"progs\\Velmora\\Notes.lnk"));
        EXPECT_FALSE(Has(L"data\\log"));
        const std::wstring ini = m_strRoot + L"data\\login.ini";
        wchar_t sz[64] = {};
        // With an empty default the call returns 0 characters once the section is gone.
        EXPECT_EQ(0u, GetPrivateProfileStringW(L"LangType", L"loginlang", L"", sz, 64, ini.c_str()));
        EXPECT_EQ(0u, GetPrivateProfileStringW(L"Install", L"Path", L"", sz, 64, ini.c_str()));
        GetPrivateProfileStringW(L"Account", L"Name", L"", sz, 64, ini.c_str());
        EXPECT_STREQ(L"demo1", sz);
    }

    std::wstring m_strRoot, m_strInst, m_strRegPrefix;
    TSetupPlaces m_places;
    std::vector<TBox> m_boxes;
    std::vector<std::wstring> m_systemBoxes, m_selfDeleted;
    std::function<int(const TBox&)> m_pfnAnswer;
    std::vector<PROCESS_INFORMATION> m_runs;
};

TEST_F(RemoverTest, YesRemovesWhatTheManifestListsAndKeepsTheUsersData)
{
    RunWindow(L"BtnYes");
    // The folders i18n and res must vanish once their listed files are gone. notes.txt stays
    // because it is not listed, and shipped.png because pic is a kept name. remover.exe is still
    // there since the self-deletion is only recorded.
    const struct
    {
        const wchar_t* pszPath;
        bool bKept;
    } table[] = {
        {L"inst\\Velmora.exe", false},         {L"inst\\RunVelmora.exe", false},
        {L"inst\\corelite.dll", false},        {L"inst\\i18n", false},
        {L"inst\\res", false},                 {L"inst\\velmora.manifest", false},
        {L"inst\\Users\\demo1\\config.ini", true}, {L"inst\\login.ini", true},
        {L"inst\\pic\\mine.png", true},        {L"inst\\pic\\shipped.png", true},
        {L"inst\\remover.exe", true},          {L"inst\\notes.txt", true},
    };
    for (const auto& t : table)
        EXPECT_EQ(t.bKept, Has(t.pszPath)) << t.pszPath;
    ExpectRegistryAndLinksDone();
    // One closing box and, below, one self-deletion, although the button was clicked twice: the
    // second click must not start another removal.
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(L"Velmora uninstall complete.", m_boxes[0].strText);
    EXPECT_EQ(L"Note", m_boxes[0].strTitle);
    ASSERT_EQ(1u, m_selfDeleted.size());
    // The folder arrives with its closing backslash, which DeleteSelf relies on.
    EXPECT_EQ(m_strInst, m_selfDeleted[0]);
}

// The shell's link processor or a scanner reads a link a moment after it is
// made, without sharing its deletion: the links held so still go.
TEST_F(RemoverTest, LinksHeldAMomentByAReaderStillGo)
{
    std::vector<HANDLE> held;
    for (const wchar_t* p : {L"desk\\Velmora.lnk", L"progs\\Velmora\\Uninstall.lnk"})
    {
        // FILE_SHARE_READ without FILE_SHARE_DELETE makes a deletion fail for as long as the
        // handle is open.
        held.push_back(CreateFileW((m_strRoot + p).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
        ASSERT_NE(INVALID_HANDLE_VALUE, held.back()) << p;
    }
    // The handles are released after 400 ms by another thread, because this one is busy pumping
    // the window's messages. A link that is first tried while held goes only if its deletion is
    // attempted again.
    std::thread reader([&] {
        Sleep(400);
        for (HANDLE h : held)
            CloseHandle(h);
    });
    RunWindow(L"BtnYes");
    // Joined before the checks, so that the handles are closed by then; a std::thread destroyed
    // without a join would also end the program.
    reader.join();
    ExpectRegistryAndLinksDone();
}

TEST_F(RemoverTest, TheRunningBoxComesBackWhileTheFoldersProgramRunsInAnyCase)
{
    // Another installation's program is not this one's.
    CreateDirectoryW((m_strRoot + L"other").c_str(), nullptr);
    // Becomes m_runs[0]. It runs through the whole test and must neither cause a box nor be ended.
    StartFake(m_strRoot + L"other\\Velmora.exe");
    // File names ignore case on Windows, so copying over the existing file would keep its old
    // spelling. Deleting it first lets the new file carry the name in capitals.
    DeleteFileW((m_strInst + L"Velmora.exe").c_str());
    StartFake(m_strInst + L"VELMORA.EXE");
    int nRunningBoxes = 0;
    // The first Retry is answered while the program still runs, so the box has to come back. At
    // the second, the program is ended before the answer, and the next check lets the removal go
    // on.
    m_pfnAnswer = [&](const TBox& box) {
        if (box.nKind != REMOVER_BOX_RETRY_CANCEL)
            return 1;
        if (++nRunningBoxes == 2)
        {
            TerminateProcess(m_runs[1].hProcess, 0);
            // Without this wait the process could still be listed at the next check and cause a
            // third box.
            WaitForSingleObject(m_runs[1].hProcess, 10000);
        }
        return 1;
    };
    RunWindow(L"BtnYes");
    EXPECT_EQ(2, nRunningBoxes);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(L"Velmora is running.", m_boxes[0].strTitle);
    EXPECT_EQ(L"Failed to uninstall \n please close Velmora and click [retry], or click [cancel] to exit uninstallation.",
              m_boxes[0].strText);
    EXPECT_FALSE(Has(L"inst\\corelite.dll"));
    // A wait of 0 that times out means that the process has not ended: the other folder's program
    // was left alone.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(m_runs[0].hProcess, 0));
}

TEST_F(RemoverTest, CancelWhileTheProgramRunsAndNoChangeNothing)
{
    StartFake(m_strInst + L"Velmora.exe");
    // Answers Cancel only to the box that offers it; the others get 1.
    m_pfnAnswer = [](const TBox& box) { return box.nKind == REMOVER_BOX_RETRY_CANCEL ? 2 : 1; };
    const auto before = SetupFiles::Exists(m_strInst + L"corelite.dll");
    RunWindow(L"BtnYes");
    EXPECT_TRUE(before);
    EXPECT_TRUE(Has(L"inst\\corelite.dll"));
    EXPECT_TRUE(HasValue(UninstallKey(), L"UninstallString"));
    EXPECT_TRUE(m_selfDeleted.empty());
    // Emptied so that the second run is judged alone. The program is still running, so any box now
    // would show that No had started the removal.
    m_boxes.clear();
    RunWindow(L"BtnNo");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Has(L"inst\\corelite.dll"));
    EXPECT_TRUE(Has(L"desk\\Velmora.lnk"));
}

TEST_F(RemoverTest, WithoutAnInstallationFolderNothingIsDeletedButTheRestIsDone)
{
    // pszBox is the text of the first box. pszSystemBox is null where no registry-reading message
    // is checked.
    struct TCase
    {
        const char* pszWhat;
        std::wstring strLocation;
        const wchar_t* pszBox;
        const wchar_t* pszSystemBox;
    };
    // The drive root is refused for what it is, the second folder because it has a manifest but no
    // Velmora.exe, and the last case removes the InstallLocation value altogether.
    const std::vector<TCase> cases = {
        {"a drive root", L"C:\\", L"Failed to uninstall.", nullptr},
        {"a folder without Velmora.exe", m_strRoot + L"notinst\\", L"Failed to uninstall.", nullptr},
        {"none", L"", L"Unknow installation path!", L"Could not find the key:InstallLocation"},
    };
    // The paths in cases were built from the current m_strRoot, so this folder has to exist below
    // it before the loop's SetUp calls move on to new roots.
    Put(L"notinst\\corelite.dll", "not ours to delete");
    Put(L"notinst\\velmora.manifest", SetupTest::ManifestOf(kInstalled));
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Each case needs its own links, registry values and log folder, since the run before has
        // already used them up.
        SetUp();
        Put(L"notinst\\corelite.dll", "not ours to delete");
        Put(L"notinst\\velmora.manifest", SetupTest::ManifestOf(kInstalled));
        // Replaces the valid folder that SetUp has just written.
        SetInstallLocation(c.strLocation);
        m_boxes.clear();
        m_systemBoxes.clear();
        RunWindow(L"BtnYes");
        EXPECT_TRUE(Has(L"notinst\\corelite.dll"));
        EXPECT_TRUE(Has(L"inst\\corelite.dll"));
        // The refusal comes first and the closing box second: a folder that cannot be removed does
        // not end the uninstall.
        ASSERT_EQ(2u, m_boxes.size());
        EXPECT_EQ(c.pszBox, m_boxes[0].strText);
        EXPECT_EQ(L"Velmora uninstall complete.", m_boxes[1].strText);
        if (c.pszSystemBox)
        {
            ASSERT_EQ(1u, m_systemBoxes.size());
            EXPECT_EQ(c.pszSystemBox, m_systemBoxes[0]);
        }
        ExpectRegistryAndLinksDone();
        TearDown();
    }
}

}  // namespace
