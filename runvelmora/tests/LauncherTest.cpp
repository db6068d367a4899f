// The launcher's parts in process: language, its box, the registry reads,
// the codec rows, the update completion on scratch folders and the flow with
// recorders for the boxes and the start.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ControlUI.h"
#include "Launcher.h"
#include "LauncherFixture.h"
#include "LauncherText.h"
#include "Md5.h"
#include "MessageBoxUI.h"
#include "PaintManagerUI.h"

using namespace LauncherTest;
using namespace LumoraCore;

namespace {

// Names are compared with their case: japanese gives 2 but Japanese falls to English, 1. No value
// at all counts as Chinese, 0, and not as English.
TEST(LauncherText, LanguageIsExactlyJapaneseOrChineseElseEnglish)
{
    const std::wstring strDir = NewTempFolder(L"lang");
    const struct
    {
        const wchar_t* pszLang;  // null: no login.ini value
        int nLang;
    } cases[] = {{nullptr, 0}, {L"chinese", 0}, {L"japanese", 2}, {L"Japanese", 1}, {L"english", 1}, {L"Chinese", 1}};
    for (const auto& c : cases)
    {
        // A null value deletes the entry, which makes the first case one without a setting.
        WritePrivateProfileStringW(L"LangType", L"lang", c.pszLang, (strDir + L"login.ini").c_str());
        EXPECT_EQ(c.nLang, ReadLauncherLanguage(strDir)) << (c.pszLang ? c.pszLang : L"(none)");
    }
    // The file still holds Chinese from the last case, which is not an exact match, so the English
    // text is expected.
    EXPECT_STREQ(L"Please run as administrator to complete the software update.",
                 LauncherText(ReadLauncherLanguage(strDir), LT_ADMIN_NEEDED));
    // Flushes the cached ini file before its folder is removed.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, (strDir + L"login.ini").c_str());
    VelmoraTest::RemoveFolderTree(strDir);
}

TEST(LauncherText, DriveLetterIsPutInPlaceNotFormatted)
{
    EXPECT_EQ(L"There is not enough space on drive D:, can not transfer configuration and history file, please try "
              L"again after cleanup.",
              DiskSpaceText(LAUNCHER_LANG_ENGLISH, L'D'));
    // Position 0 means the text begins with the drive letter itself, with nothing before it.
    EXPECT_EQ(0u, DiskSpaceText(LAUNCHER_LANG_CHINESE, L'E').find(L"E盘空间不足"));
    // A percent sign left in the text would be a placeholder that was not replaced.
    EXPECT_EQ(std::wstring::npos, DiskSpaceText(LAUNCHER_LANG_JAPANESE, L'C').find(L"%"));
}

// Sets up the layout resources once for the suite, because the paint manager keeps them in static
// members that every box shares.
class LauncherBox : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Loaded for its resources alone: with this flag Windows neither runs the DLL's entry
        // point nor loads what it imports.
        s_hResource = LoadLibraryExW((std::wstring(VELMORA_BIN_DIR) + L"\\ovraresource.dll").c_str(), nullptr,
                                     DONT_RESOLVE_DLL_REFERENCES);
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath((std::wstring(VELMORA_BIN_DIR) + L"\\").c_str());
        CPaintManagerUI::SetResourceDll(s_hResource);
        CPaintManagerUI::SetResourceIndexFileName(L"resource.ini");
    }
    static HMODULE s_hResource;
};
HMODULE LauncherBox::s_hResource = nullptr;

// Runs each kind of box through one click. The same button answers differently by kind: OK gives
// IDOK for kind 1 but IDYES for kind 4, and Cancel gives IDCANCEL or IDNO. Close gives IDOK in
// both kinds tried here.
TEST_F(LauncherBox, KindsShowTheirButtonsInTheLanguageAndAnswerByText)
{
    const struct
    {
        int nKind;
        int nLang;
        const wchar_t* pszOk;
        const wchar_t* pszCancel;  // null: hidden
        const wchar_t* pszClick;
        int nResult;
    } cases[] = {
        {0, 0, L"确  定", nullptr, L"OK", IDOK},
        {0, 1, L"OK", nullptr, L"Close", IDOK},
        {1, 1, L"OK", L"Cancel", L"Cancel", IDCANCEL},
        {1, 2, L"確  定", L"キャンセル", L"OK", IDOK},
        {4, 0, L"是", L"否", L"OK", IDYES},
        {4, 1, L"Yes", L"No", L"Cancel", IDNO},
        {4, 2, L"は", L"否", L"Close", IDOK},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << " language " << c.nLang);
        CMessageBoxUI box(L"Velmora Note", L"the text", c.nKind, c.nLang);
        // The controls are filled by the time Create returns, so they can be checked before the
        // box is shown modally.
        ASSERT_NE(nullptr, box.Create(nullptr, L"Velmora", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                      WS_EX_TOOLWINDOW, 0, 0, 400, 250));
        CPaintManagerUI* pm = box.GetPaintManagerPtr();
        wchar_t szClass[64] = {};
        GetClassNameW(box.GetHWND(), szClass, 64);
        EXPECT_STREQ(L"CMessageBoxUI", szClass);
        // Stops here if the layout is missing, since the lines below use the controls without a
        // null check.
        ASSERT_NE(nullptr, pm->FindControl(L"note")) << "layout 1436 not loaded";
        EXPECT_STREQ(L"the text", pm->FindControl(L"note")->GetText());
        EXPECT_STREQ(L"Velmora Note", pm->FindControl(L"title")->GetText());
        EXPECT_FALSE(pm->FindControl(L"OK_Center")->IsVisible());
        EXPECT_TRUE(pm->FindControl(L"OK")->IsVisible());
        EXPECT_STREQ(c.pszOk, pm->FindControl(L"OK")->GetText());
        EXPECT_EQ(c.pszCancel != nullptr, pm->FindControl(L"Cancel")->IsVisible());
        if (c.pszCancel)
            EXPECT_STREQ(c.pszCancel, pm->FindControl(L"Cancel")->GetText());
        // The click comes before ShowModal, which still returns the click's result, so the test
        // needs no second thread to press the button.
        pm->SendNotify(pm->FindControl(c.pszClick), L"click");
        EXPECT_EQ(c.nResult, static_cast<int>(box.ShowModal()));
    }
}

// A scratch program, system and data folder, a scratch registry root and
// recorders in place of the boxes, the reboot and the start.
class LauncherFlow : public ::testing::Test
{
protected:
    // Points every path, the registry root and every callback at something the test owns. The
    // system folder alone has no closing backslash, so tests add one when they build a path in it.
    // The staging folder is named but not made.
    void SetUp() override
    {
        m_strRoot = NewTempFolder(L"flow");
        m_env.strProgramDir = m_strRoot + L"prog\\";
        m_env.strSystemDir = m_strRoot + L"system";
        m_env.strDataDir = m_strRoot + L"data\\";
        m_env.strStagingDir = m_strRoot + L"stage\\systemdir\\";
        m_env.strResultFile = m_strRoot + L"md5checkresult.ini";
        for (const std::wstring& str : {m_env.strProgramDir, m_env.strSystemDir, m_env.strDataDir})
            CreateDirectoryW(str.c_str(), nullptr);
        // The current user's hive with a prefix stands in for the machine's, so the tests need no
        // administrator rights and leave the real keys alone.
        m_env.hRegRoot = HKEY_CURRENT_USER;
        m_env.strRegPrefix = TestRegPrefix();
        m_env.bNt6 = true;
        // The callbacks read the fixture's members when they are called, so a test can change
        // m_bElevated or m_cbFree later without setting them again.
        m_env.pfnIsElevated = [this] { return m_bElevated; };
        m_env.pfnReboot = [this] {
            ++m_nReboots;
            return true;
        };
        // Records title, text and kind joined by bars, so one string comparison covers all three;
        // the language is visible only through the text.
        m_env.pfnShowBox = [this](const std::wstring& strTitle, const std::wstring& strText, int nKind, int) {
            m_boxes.push_back(strTitle + L"|" + strText + L"|" + std::to_wstring(nKind));
            return m_nBoxAnswer;
        };
        // Switches the free space to the amount after the retry, as if the user had cleaned up
        // while the box was open.
        m_env.pfnRetryBox = [this](const std::wstring& strText) {
            m_retries.push_back(strText);
            m_cbFree = m_cbFreeAfterRetry;
            return m_nRetryAnswer;
        };
        m_env.pfnFreeBytes = [this](const std::wstring&) { return m_cbFree; };
        // Records file and verb, such as a path ending in Velmora.exe|open, and reports success
        // without starting anything.
        m_env.pfnStart = [this](const std::wstring& strFile, const wchar_t* pszVerb) {
            m_starts.push_back(strFile + L"|" + pszVerb);
            return true;
        };
    }
    // The registry keys lie outside the scratch folder, so they are deleted separately; left
    // behind, they would change what the next test reads.
    void TearDown() override
    {
        DeleteTestKeys();
        VelmoraTest::RemoveFolderTree(m_strRoot);
    }
    std::wstring Key(const wchar_t* psz) const { return m_env.strRegPrefix + psz; }
    // vltools.exe and a list that the program folder passes, with the
    // machine's own result file that the tool writes.
    void PassingCheck()
    {
        const std::wstring strBin = std::wstring(VELMORA_BIN_DIR) + L"\\";
        ASSERT_TRUE(CopyFileW((strBin + L"vltools.exe").c_str(), (m_env.strProgramDir + L"vltools.exe").c_str(), FALSE));
        WriteBytes(m_env.strProgramDir + L"data.bin", "shipped data");
        char szMd5[33] = {};
        // Hashing the file just written makes the list match whatever content is used above.
        Md5FileHex((m_env.strProgramDir + L"data.bin").c_str(), szMd5, nullptr);
        WriteBytes(m_env.strProgramDir + L"filechecklist.ini",
                   std::string("[Summary]\r\nFileCount=1\r\n[File0]\r\nFileName=data.bin\r\nFilePath=.\\data.bin\r\nMD5=") +
                       szMd5 + "\r\n");
        // The tool does not know the scratch result file, so the environment must read the place
        // where the tool really writes.
        m_env.strResultFile = DefaultLauncherEnv().strResultFile;
    }
    // Writes 0 or 1; a false mark leaves the value in place with 0, which reads as no update.
    void SetPending(bool bPending) { SetDword(Key(L"SoftWare\\Zantrix\\Velmora\\Local Settings\\"), L"OnlineUpdate", bPending); }

    std::wstring m_strRoot;
    TLauncherEnv m_env;
    bool m_bElevated = true;
    int m_nReboots = 0;
    int m_nBoxAnswer = IDOK;
    // By default the user gives up on the retry box, and with no free space set a test that copies
    // user data must raise m_cbFree first.
    int m_nRetryAnswer = IDCANCEL;
    uint64_t m_cbFree = 0;
    uint64_t m_cbFreeAfterRetry = 0;
    std::vector<std::wstring> m_boxes, m_retries, m_starts;
};

// Walks through the four states of the mark in order: no key, key without value, 0 and 1. The
// second is the surprising one, since a bare key counts as a pending update.
TEST_F(LauncherFlow, OnlineUpdateMarkIsReadAsTheMainProgramReadsIt)
{
    EXPECT_FALSE(IsOnlineUpdatePending(m_env)) << "no key is no update";
    const std::wstring strKey = Key(L"SoftWare\\Zantrix\\Velmora\\Local Settings\\");
    SetDword(strKey, nullptr, 0);
    EXPECT_TRUE(IsOnlineUpdatePending(m_env)) << "a key without the value";
    SetDword(strKey, L"OnlineUpdate", 0);
    EXPECT_FALSE(IsOnlineUpdatePending(m_env));
    SetDword(strKey, L"OnlineUpdate", 1);
    EXPECT_TRUE(IsOnlineUpdatePending(m_env));

    // Without the uninstall key the version reads as 0, not as an error.
    EXPECT_EQ(0u, ReadInstalledMajorVersion(m_env));
    SetDword(Key(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{921739B6-14A7-45B7-8F04-AE8F1B7295E1}"),
             L"MajorVersion", 2);
    EXPECT_EQ(2u, ReadInstalledMajorVersion(m_env));
}

// A row matters only if its driver file is in the system folder. Then a missing drivers.desc or
// drivers32 key is let pass, but under a key that exists the value must be there and match.
TEST_F(LauncherFlow, CodecRowsFollowTheDriverTable)
{
    const std::wstring strDesc = Key(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers.desc");
    const std::wstring str32 = Key(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers32");
    EXPECT_TRUE(AreCodecsRegistered(m_env)) << "no driver in the system folder";
    // The main program's table: the fifth row is zqh4.dll.
    WriteBytes(m_env.strSystemDir + L"\\zqh4.dll", "driver");
    struct TCase
    {
        const char* pszName;
        const wchar_t* pszDesc;   // null: value absent; "" key absent
        const wchar_t* pszAlias;  // the same for drivers32
        bool bRegistered;
    };
    // The description that differs does so only in the capital H, so the comparison keeps case.
    const TCase cases[] = {
        {"no drivers.desc key", L"", L"", true},
        {"description missing", nullptr, L"zqh4.dll", false},
        {"description differs", L"zqc media core H.264", L"zqh4.dll", false},
        {"no drivers32 key", L"zqc media core h.264", L"", true},
        {"alias missing", L"zqc media core h.264", nullptr, false},
        {"alias names another file", L"zqc media core h.264", L"zvh4.dll", false},
        {"both right", L"zqc media core h.264", L"zqh4.dll", true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Clears the last case's values, which would otherwise fill in what this case leaves out.
        DeleteTestKeys();
        // Null makes the key without a value, an empty string skips the key, and any other text is
        // stored under the driver's name.
        if (!c.pszDesc || *c.pszDesc)
            SetText(strDesc, c.pszDesc ? L"zqh4.dll" : nullptr, c.pszDesc);
        if (!c.pszAlias || *c.pszAlias)
            SetText(str32, c.pszAlias ? L"vidc.zqh4" : nullptr, c.pszAlias);
        // Asked for the one row and for the whole table; the two agree because zqh4.dll is the
        // only driver file present so far.
        EXPECT_EQ(c.bRegistered, IsCodecRegistered(m_env, L"zqh4.dll", L"vidc.zqh4", L"zqc media core h.264"));
        EXPECT_EQ(c.bRegistered, AreCodecsRegistered(m_env));
    }
    // A present driver later in the table that is not registered.
    WriteBytes(m_env.strSystemDir + L"\\zqopus.acm", "driver");
    // The last case left zqh4.dll rightly registered, so it is the new file alone that turns the
    // answer to false.
    EXPECT_FALSE(AreCodecsRegistered(m_env));
}

// The start after an online update, elevated or not: the elevated step is
// asked for only where this process may not do it, and the program starts
// whatever it answers unless a restart or another launcher takes over.
TEST_F(LauncherFlow, AfterAnUpdateTheProgramStartsWhateverTheElevatedStepAnswers)
{
    // The check passes in every case, so a box that appears comes from the update step. There is
    // no login.ini in the data folder, hence the Chinese text.
    PassingCheck();
    const std::wstring strAdminBox = L"Velmora|程序需要管理员权限运行才能完成更新，请右键以管理员身份运行该程序！|0";
    // The elevated step is asked for only when the update is pending, the system is NT 6 and the
    // process is not elevated. A refusal adds the box but still starts the program; only
    // LAUNCHER_STEP_STOP holds the start back.
    const struct
    {
        const char* pszName;
        bool bNt6, bPending, bElevated;
        int nStep;   // the elevated copy's answer
        int nSteps;
        bool bBox, bStart;
    } kCases[] = {
        {"no update", true, false, false, LAUNCHER_STEP_DONE, 0, false, true},
        {"update, started elevated", true, true, true, LAUNCHER_STEP_DONE, 0, false, true},
        {"update before NT 6", false, true, false, LAUNCHER_STEP_DONE, 0, false, true},
        {"update, rights given", true, true, false, LAUNCHER_STEP_DONE, 1, false, true},
        {"update, rights refused", true, true, false, LAUNCHER_STEP_REFUSED, 1, true, true},
        {"update, a restart takes over", true, true, false, LAUNCHER_STEP_STOP, 1, false, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        m_boxes.clear();
        m_starts.clear();
        int nSteps = 0;
        m_env.bNt6 = c.bNt6;
        m_bElevated = c.bElevated;
        SetPending(c.bPending);
        // Set anew in each turn, because it refers to this turn's case and counter and is not
        // valid beyond them.
        m_env.pfnRunElevatedStep = [&] {
            ++nSteps;
            return c.nStep;
        };
        RunLauncher(m_env);
        EXPECT_EQ(c.nSteps, nSteps);
        // Comparing whole lists also catches a second box or a second start.
        EXPECT_EQ(c.bBox ? std::vector<std::wstring>{strAdminBox} : std::vector<std::wstring>{}, m_boxes);
        EXPECT_EQ(c.bStart ? std::vector<std::wstring>{m_env.strProgramDir + L"Velmora.exe|open"}
                           : std::vector<std::wstring>{},
                  m_starts);
    }
    EXPECT_TRUE(Exists(m_env.strDataDir + L"log")) << "the data folder's log folder is made first";

    // The elevated copy does the step alone: no check, no start.
    SetPending(true);
    m_starts.clear();
    m_boxes.clear();
    // The program folder holds no system files or user data to move, so the step has nothing to do
    // and counts as done.
    EXPECT_EQ(LAUNCHER_STEP_DONE, RunLauncherUpdateStep(m_env));
    EXPECT_TRUE(m_starts.empty());
    EXPECT_TRUE(m_boxes.empty());
}

// A check that cannot run must count as failed, even though the result file already says SUCCEED;
// trusting that old result would start the program unchecked.
TEST_F(LauncherFlow, CheckThatCannotRunIsAFailure)
{
    // Neither vltools.exe nor a list in the program folder; an older run's pass in the result file.
    WritePrivateProfileStringW(L"Summary", L"Result", L"SUCCEED", m_env.strResultFile.c_str());
    // Selects the English text that is compared below.
    WritePrivateProfileStringW(L"LangType", L"lang", L"english", (m_env.strDataDir + L"login.ini").c_str());
    RunLauncher(m_env);
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(L"Velmora Note|Velmora Part of the file is occupied or missing, please restart the system. If the "
              L"problem persists, please reinstall.|0",
              m_boxes[0]);
    EXPECT_TRUE(m_starts.empty());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, (m_env.strDataDir + L"login.ini").c_str());
}

// Covers a file that is replaced, shown by old becoming new, and one in a subfolder, which shows
// that the move goes down the tree.
TEST_F(LauncherFlow, SystemFilesMoveIntoTheSystemFolderAndTheirFolderGoes)
{
    CreateDirectoryW((m_env.strProgramDir + L"systemdir").c_str(), nullptr);
    CreateDirectoryW((m_env.strProgramDir + L"systemdir\\sub").c_str(), nullptr);
    WriteBytes(m_env.strProgramDir + L"systemdir\\picembed.dll", "new");
    WriteBytes(m_env.strProgramDir + L"systemdir\\sub\\zqm4.dll", "codec");
    WriteBytes(m_env.strSystemDir + L"\\picembed.dll", "old");
    ASSERT_TRUE(CompleteOnlineUpdate(m_env));
    EXPECT_EQ("new", ReadBytes(m_env.strSystemDir + L"\\picembed.dll"));
    EXPECT_EQ("codec", ReadBytes(m_env.strSystemDir + L"\\sub\\zqm4.dll"));
    EXPECT_FALSE(Exists(m_env.strProgramDir + L"systemdir")) << "the emptied source folder is removed";
    // A replaced file that was in use would need a restart; here both files go in at once, so no
    // question is asked.
    EXPECT_TRUE(m_boxes.empty()) << "nothing waits for a restart";
    // The copy answers 2 when the source folder is missing and also when the destination is.
    EXPECT_EQ(2, CopyFileToDstDir(m_strRoot + L"none\\", m_env.strSystemDir + L"\\", nullptr));
    EXPECT_EQ(2, CopyFileToDstDir(m_env.strDataDir, m_strRoot + L"none\\", nullptr));
}

TEST_F(LauncherFlow, SystemFilesFromAnotherDriveWaitInTheStagingFolder)
{
    // The scratch root is on C:; a program folder on Z: is another drive.
    wchar_t szCwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, szCwd);
    // Z: is the same folder for every Wine prefix, and process ids repeat from one prefix to the next: a folder
    // another test program already made is not this one's.
    std::wstring strOther;
    // A name already taken leads on to the next number. Any other error means that Z: cannot be
    // used, so the loop ends with strOther empty and the test is skipped.
    for (int n = 0; strOther.empty() && n < 1000; ++n)
    {
        const std::wstring strTry =
            L"Z:\\tmp\\runvelmora_drive_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(n) + L"\\";
        if (CreateDirectoryW(strTry.c_str(), nullptr))
            strOther = strTry;
        else if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (strOther.empty())
        GTEST_SKIP() << "no second drive";
    // On one and the same drive the files would take the direct way, and the staging folder would
    // not be tested.
    ASSERT_NE(towupper(strOther[0]), towupper(m_env.strSystemDir[0]));
    m_env.strProgramDir = strOther;
    CreateDirectoryW((strOther + L"systemdir").c_str(), nullptr);
    WriteBytes(strOther + L"systemdir\\zqm2.dll", "codec");
    // One call covers both legs, from the program folder to staging and from there to the system
    // folder.
    ASSERT_TRUE(CompleteOnlineUpdate(m_env));
    EXPECT_EQ("codec", ReadBytes(m_env.strSystemDir + L"\\zqm2.dll"));
    EXPECT_FALSE(Exists(m_env.strStagingDir)) << "the staging folder goes once empty";
    EXPECT_TRUE(Exists(strOther + L"systemdir")) << "after staging the program's folder stays as it is";
    // This folder is outside the scratch root, so TearDown would leave it behind.
    VelmoraTest::RemoveFolderTree(strOther);
}

TEST_F(LauncherFlow, AnotherLauncherCompletingTheUpdateStopsThisOne)
{
    // The mutex need not be owned: that the name exists is enough to stand for another launcher at
    // work.
    HANDLE hMutex = CreateMutexW(nullptr, FALSE, L"RUNVELMORA");
    CreateDirectoryW((m_env.strProgramDir + L"systemdir").c_str(), nullptr);
    WriteBytes(m_env.strProgramDir + L"systemdir\\zqm4.dll", "codec");
    EXPECT_FALSE(CompleteOnlineUpdate(m_env));
    EXPECT_FALSE(Exists(m_env.strSystemDir + L"\\zqm4.dll"));
    // Closing the last handle removes the name, so the second part can set the scene again.
    CloseHandle(hMutex);

    // The whole flow then ends without the start.
    SetPending(true);
    SetDword(Key(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{921739B6-14A7-45B7-8F04-AE8F1B7295E1}"),
             L"MajorVersion", 2);
    hMutex = CreateMutexW(nullptr, FALSE, L"RUNVELMORA");
    // No check was prepared, and a failed one would show a box. That no box appears shows the flow
    // stops before the check.
    RunLauncher(m_env);
    CloseHandle(hMutex);
    EXPECT_TRUE(m_starts.empty());
    EXPECT_TRUE(m_boxes.empty());
}

// The two files, 600 and 400 bytes, make 1000, and with the share of 0.8 the need is 1800. So 1800
// free is just enough and 1799 is one byte short.
TEST_F(LauncherFlow, UserDataNeedsItsSizeAndFourFifthsMoreFree)
{
    CreateDirectoryW((m_env.strProgramDir + L"Users").c_str(), nullptr);
    CreateDirectoryW((m_env.strProgramDir + L"Users\\u1").c_str(), nullptr);
    WriteBytes(m_env.strProgramDir + L"Users\\u1\\chat.db", std::string(600, 'x'));
    WriteBytes(m_env.strProgramDir + L"Users\\config.ini", std::string(400, 'y'));
    EXPECT_EQ(1000u, FolderSize(m_env.strProgramDir + L"Users"));
    // Set directly, since this test calls the space check alone and not the flow that reads
    // login.ini.
    m_env.nLang = LAUNCHER_LANG_ENGLISH;

    m_cbFree = 1800;
    EXPECT_TRUE(IsDiskSpaceSufficient(m_env, m_env.strDataDir, m_env.strProgramDir + L"Users", 0.8));
    EXPECT_TRUE(m_retries.empty());

    m_cbFree = 1799;
    m_cbFreeAfterRetry = 1799;
    m_nRetryAnswer = IDCANCEL;
    EXPECT_FALSE(IsDiskSpaceSufficient(m_env, m_env.strDataDir, m_env.strProgramDir + L"Users", 0.8));
    ASSERT_EQ(1u, m_retries.size());
    // The drive named in the text is that of the data folder, where the room is needed, taken from
    // the first letter of its path.
    EXPECT_EQ(DiskSpaceText(LAUNCHER_LANG_ENGLISH, m_env.strDataDir[0]), m_retries[0]);

    m_retries.clear();
    // Retry measures again: the box raises the free space to 5000, which covers 1800, so one box
    // is enough.
    m_cbFreeAfterRetry = 5000;
    m_nRetryAnswer = IDRETRY;
    EXPECT_TRUE(IsDiskSpaceSufficient(m_env, m_env.strDataDir, m_env.strProgramDir + L"Users", 0.8));
    EXPECT_EQ(1u, m_retries.size());
}

// Copies login.ini and the Users, conf and pic folders to the data folder and leaves the source in
// place. The folder named other is there to show that nothing else is taken along.
TEST_F(LauncherFlow, UserDataOfAVersionTwoInstallationIsCopiedUnderTheProgressDialog)
{
    WriteBytes(m_env.strProgramDir + L"login.ini", "[LangType]\r\nlang=english\r\n");
    for (const wchar_t* psz : {L"Users", L"Users\\u1", L"conf", L"pic", L"other"})
        CreateDirectoryW((m_env.strProgramDir + psz).c_str(), nullptr);
    WriteBytes(m_env.strProgramDir + L"Users\\u1\\chat.db", "records");
    WriteBytes(m_env.strProgramDir + L"conf\\a.ini", "conf");
    WriteBytes(m_env.strProgramDir + L"pic\\p.png", "picture");
    WriteBytes(m_env.strProgramDir + L"other\\x.txt", "not user data");
    // 1 GiB, far above the need of these few bytes, so the first run asks nothing.
    m_cbFree = 1u << 30;
    ASSERT_TRUE(CompleteOnlineUpdate(m_env));
    EXPECT_EQ("[LangType]\r\nlang=english\r\n", ReadBytes(m_env.strDataDir + L"login.ini"));
    EXPECT_EQ("records", ReadBytes(m_env.strDataDir + L"Users\\u1\\chat.db"));
    EXPECT_EQ("conf", ReadBytes(m_env.strDataDir + L"conf\\a.ini"));
    EXPECT_EQ("picture", ReadBytes(m_env.strDataDir + L"pic\\p.png"));
    EXPECT_FALSE(Exists(m_env.strDataDir + L"other"));
    EXPECT_FALSE(Exists(m_env.strDataDir + L"Velmora.zip")) << "no archive in the shared folder";
    EXPECT_TRUE(Exists(m_env.strProgramDir + L"Users\\u1\\chat.db")) << "the source stays";

    // Too little room and the user gives up: the data stays where it is, the launcher goes on.
    VelmoraTest::RemoveFolderTree(m_env.strDataDir + L"Users\\");
    m_cbFree = 0;
    m_cbFreeAfterRetry = 0;
    // Still true: lack of space skips the copy but does not stop the launcher, unlike another
    // launcher at work.
    EXPECT_TRUE(CompleteOnlineUpdate(m_env));
    EXPECT_FALSE(Exists(m_env.strDataDir + L"Users"));
    // The first run had room enough, so this one retry box belongs to the second.
    EXPECT_EQ(1u, m_retries.size());
}

}  // namespace
