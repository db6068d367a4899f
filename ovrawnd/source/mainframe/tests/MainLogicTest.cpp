// The application logic object: sounds, server time, the loaded-chat queue,
// the tool windows and their guards and callbacks, the error tips, the quit
// guard, software detection and the log-out sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Bussiness.h"
#include "IMtcConfig.h"
#include "chat/ChatDlgWnd.h"
#include "MainFrameTestSupport.h"
#include "meeting/MeetingListLogic.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatrecord/DbLoadQueue.h"
#include "log/StandInLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "ZqvMtOrgTypes.h"
#include "organization/ArchLogic.h"
#include "organization/ContactLogic.h"
#include "mainframe/ToolLibrary.h"
#include "popup/MessageBoxDlg.h"
#include "system/AppPaths.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {

// Test clock in milliseconds, set by hand. Once CMainLogic uses FakeTick, time moves only when a
// test assigns this value, so elapsed times are exact.
DWORD g_dwFakeTick = 0;
DWORD FakeTick() { return g_dwFakeTick; }

// A hidden window counting the loaded-chat messages posted to it.
LONG g_nLoadedPosts = 0;
// Counts on dispatch, not on posting, so the test has to pump messages before it reads the
// counter. Other messages must go to DefWindowProcW, because a window whose WM_NCCREATE isn't
// answered properly is never created.
LRESULT CALLBACK CountLoadedProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CHAT_RECORD_LOADED)
    {
        ++g_nLoadedPosts;
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND MakeCountingWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountLoadedProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MainLogicTestMain";
    // The fixture comes here for every test of the process. From the second call on the
    // registration fails because the class exists, and the result is ignored since the first
    // registration still serves CreateWindowExW.
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"MainLogicTestMain", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The note of a message box window of this process: its text and title.
struct TBoxTexts
{
    // Filled by ReadBox; both strings stay as they were when ReadBox returns false.
    std::wstring strNote, strTitle;
};
bool ReadBox(HWND hBox, TBoxTexts* pTexts)
{
    // The window's user data is read as a CWindowWnd pointer, and the dynamic_cast then proves
    // that it is a message box. Empty user data gives a null pointer and so false, not a crash.
    auto* pBox = dynamic_cast<CMessageBoxDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hBox, GWLP_USERDATA)));
    if (!pBox)
        return false;
    pTexts->strNote = pBox->GetPaintManagerPtr()->FindControl(L"note")->GetText().GetData();
    pTexts->strTitle = pBox->GetPaintManagerPtr()->FindControl(L"title")->GetText().GetData();
    return true;
}

// Each pass has to remove the box it found or the loop wouldn't end. DestroyWindow works only on
// the thread that created the window, so the boxes must belong to the test thread. The short pump
// afterwards handles messages the destruction left behind.
void CloseBoxes()
{
    while (HWND h = FindOwnWindow(L"CMessageBoxDlg", false))
        DestroyWindow(h);
    PumpFor(10);
}

// Gives each test a new logic object behind the global pointer, with the counting window as its
// main window. The libraries, the clock source and the process list source outlive that object, so
// TearDown resets them by hand.
class MainLogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        LoadToolLibraries();
        m_hMain = MakeCountingWindow();
        g_pMainLogic = new CMainLogic();
        g_pMainLogic->SetMainWnd(m_hMain);
        // Drops the calls recorded during set-up, so a test reads just those it caused itself.
        TakeStandInCalls();
    }
    void TearDown() override
    {
        // Boxes go first because they can be owned by the main window, which is destroyed further
        // down. The tool windows are then closed through the libraries' own exports while the
        // logic object still exists.
        CloseBoxes();
        CToolLibrary::Settings().CallIfLoaded(MIRVO_DESTROY_CONFIG);
        CToolLibrary::Settings().CallIfLoaded(MIRVO_DESTROY_SERVER_CONFIG);
        CToolLibrary::Diagnosis().CallIfLoaded(PROBITA_DESTROY_DIAGNOSE);
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        DestroyWindow(m_hMain);
        // The sources are static and survive the deleted object. Left in place, a fake clock or
        // process list would leak into the next test.
        CMainLogic::SetTickSource(nullptr);
        CMainLogic::SetProcessListSource(nullptr);
    }
    HWND m_hMain = nullptr;
};

}  // namespace

// The expected values show that half the round trip is cut to whole seconds before later time is
// added. In the first row 3000 ms give 1500 ms, so 1 second; the 2500 ms that follow add 2 more,
// making 3. Carrying the fractions along would make 4.
TEST_F(MainLogicTest, ServerTimeAddsHalfTheRoundTripAndSurvivesTheTickWrap)
{
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    CMainLogic::SetTickSource(&FakeTick);
    struct
    {
        DWORD dwRequest, dwAnswer, dwLater;
        uint32_t t, nExpectedAtAnswer, nExpectedLater;
    } cases[] = {
        {1000, 4000, 6500, 1700000000u, 1700000001u, 1700000003u},
        {0xFFFFFC18u, 2000, 3999, 1700000000u, 1700000001u, 1700000002u},  // 3 s across the wrap
        {5000, 6999, 7000, 100u, 100u, 100u},                               // under 2 s: no second added
    };
    for (const auto& c : cases)
    {
        // A new object for each row, so no request tick or server time is carried over from the
        // row before.
        CMainLogic logic;
        g_dwFakeTick = c.dwRequest;
        logic.MarkServerTimeRequest();
        g_dwFakeTick = c.dwAnswer;
        logic.SetServerTime(c.t);
        EXPECT_EQ(c.nExpectedAtAnswer, logic.GetServerTime());
        g_dwFakeTick = c.dwLater;
        EXPECT_EQ(c.nExpectedLater, logic.GetServerTime());
    }
    EXPECT_EQ(3, seam.m_nServerTimeCmds) << "each request asks the IM server";
}

// Four threads queue 50 ids each, starting 7 apart and taken modulo 60. Thread 0 covers 0 to 49
// and thread 3 covers 21 to 59 and 0 to 10, so the ranges overlap heavily and together hit all 60
// ids. That separates the 200 posted messages from the 60 ids handed out.
TEST_F(MainLogicTest, LoadedChatsFromWorkerThreadsAreTakenOnceEach)
{
    g_nLoadedPosts = 0;
    const int kThreads = 4, kPerThread = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                g_pMainLogic->QueueLoadedChat(CUIString(std::to_wstring((t * 7 + i) % 60).c_str()));
        });
    for (auto& w : workers)
        w.join();
    // The window belongs to this thread, so the workers' posts wait in its queue until they are
    // pumped here. The counter is therefore touched by one thread and needs no lock.
    PumpFor(50);
    EXPECT_EQ(kThreads * kPerThread, g_nLoadedPosts) << "every queueing posts, duplicate or not";
    std::vector<CUIString> vecIds;
    g_pMainLogic->TakeLoadedChats(vecIds);
    std::vector<std::wstring> ids;
    for (const CUIString& s : vecIds)
        ids.push_back(static_cast<const wchar_t*>(s));
    // adjacent_find sees only neighbouring equals, so the ids have to be sorted before the search
    // for duplicates.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.end(), std::adjacent_find(ids.begin(), ids.end())) << "no duplicates";
    EXPECT_EQ(60u, ids.size());
    // The vector still holds the 60 ids from the first call. It has to come back empty, so taking
    // replaces the contents and doesn't append to them.
    g_pMainLogic->TakeLoadedChats(vecIds);
    EXPECT_TRUE(vecIds.empty()) << "a pane is reloaded once per load";
    g_pMainLogic->QueueLoadedChat(L"x");
    g_pMainLogic->ClearLoadedChats();
    g_pMainLogic->TakeLoadedChats(vecIds);
    EXPECT_TRUE(vecIds.empty());
}

// The steps build on each other: server settings, full settings, refused diagnosis, then the roles
// reversed. Each refusal is checked twice, by the window that must not appear and by the text of
// the box that does.
TEST_F(MainLogicTest, SettingsAndDiagnosisRefuseEachOther)
{
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    // Before the main view: the server settings.
    g_pMainLogic->ShowConfigWnd();
    HWND hServer = FindOwnWindow(L"MirvoServerConfig");
    ASSERT_TRUE(hServer);
    EXPECT_EQ(hServer, g_pMainLogic->GetSettingsWnd());

    // Afterwards the server settings go and the full settings open.
    seam.m_bMainUi = true;
    g_pMainLogic->ShowConfigWnd();
    EXPECT_FALSE(IsWindow(hServer));
    HWND hConfig = FindOwnWindow(L"MirvoConfig");
    ASSERT_TRUE(hConfig);
    EXPECT_TRUE(g_pMainLogic->IsConfigWndVisible());
    typedef HWND (*PFN_GET_HWND)();
    // Exports are fetched by ordinal, and the numbering belongs to one library. Number 40 returns
    // a window handle here but the page number in the diagnosis library below, so the function
    // type must fit the library asked.
    auto pfnOvra = reinterpret_cast<PFN_GET_HWND>(reinterpret_cast<void*>(CToolLibrary::Settings().Export(40)));
    ASSERT_TRUE(pfnOvra);
    EXPECT_EQ(m_hMain, pfnOvra()) << "the library sends its requests to the main window";

    // The diagnosis is refused while the settings stand.
    g_pMainLogic->ShowDiagnoseWnd();
    EXPECT_EQ(nullptr, FindOwnWindow(L"ProbitaDiagnose"));
    TBoxTexts box;
    HWND hBox = FindOwnWindow(L"CMessageBoxDlg");
    ASSERT_TRUE(hBox && ReadBox(hBox, &box));
    EXPECT_EQ(EnglishText(L"STRING_DIAGNOSE_AFTER_CFG"), box.strNote);
    EXPECT_EQ(EnglishText(L"STRING_TIP"), box.strTitle);
    // The box must be gone before the next step, or the next search could find this one and read
    // its old text.
    CloseBoxes();
    g_pMainLogic->ShowDiagnoseWndForDevice(3);
    EXPECT_EQ(nullptr, FindOwnWindow(L"ProbitaDiagnose"));
    CloseBoxes();

    // And the reverse.
    g_pMainLogic->HideConfigWnd();
    EXPECT_FALSE(g_pMainLogic->IsConfigWndVisible());
    g_pMainLogic->ShowDiagnoseWnd();
    HWND hDiagnose = FindOwnWindow(L"ProbitaDiagnose");
    ASSERT_TRUE(hDiagnose);
    EXPECT_TRUE(g_pMainLogic->IsDiagnoseWndVisible());
    g_pMainLogic->ShowConfigWnd();
    hBox = FindOwnWindow(L"CMessageBoxDlg");
    ASSERT_TRUE(hBox && ReadBox(hBox, &box));
    EXPECT_EQ(EnglishText(L"STRING_CFG_AFTER_DIAGNOSE"), box.strNote);
    EXPECT_FALSE(IsWindowVisible(hConfig)) << "the hidden settings stay hidden";

    // The diagnosis by page replaces the handle.
    g_pMainLogic->HideDiagnoseWnd();
    g_pMainLogic->ShowDiagnoseWndForDevice(3);
    typedef int (*PFN_GET)();
    auto pfnPage = reinterpret_cast<PFN_GET>(reinterpret_cast<void*>(CToolLibrary::Diagnosis().Export(40)));
    ASSERT_TRUE(pfnPage);
    EXPECT_EQ(3, pfnPage());
    EXPECT_TRUE(g_pMainLogic->IsDiagnoseWndVisible());
}

// Makes the libraries raise their callbacks through test exports that take a code and a value.
// Each effect is then read at its target: the video logic, the chat container or the main window's
// message queue.
TEST_F(MainLogicTest, LibraryCallbacksReachTheirTargets)
{
    typedef int (*PFN_RAISE)(int, int);
    CFakeMtcSeam seam;
    seam.m_bMainUi = true;
    CSeamScope scope(&seam);
    g_pMainLogic->ShowConfigWnd();
    g_pMainLogic->ShowDiagnoseWndForDevice(1);
    auto pfnConfig = reinterpret_cast<PFN_RAISE>(reinterpret_cast<void*>(CToolLibrary::Settings().Export(45)));
    auto pfnDiagnose = reinterpret_cast<PFN_RAISE>(reinterpret_cast<void*>(CToolLibrary::Diagnosis().Export(42)));
    ASSERT_TRUE(pfnConfig && pfnDiagnose);

    CVideoCtrlLogic& video = CVideoCtrlLogic::Instance();
    ASSERT_EQ(1, pfnConfig(em_SetLocalVideo, 77));
    EXPECT_EQ(77, video.GetLocalVideoWnd());
    pfnConfig(em_ClearLocalVideo, 0);
    EXPECT_EQ(0, video.GetLocalVideoWnd());
    // Both values are sent, so the setting has to follow the callback; a default that happened to
    // match could pass just one of the two checks.
    pfnConfig(em_TypingNotify, 0);
    EXPECT_EQ(0, CChatDialogContainer::Instance().GetCharStateSetting());
    pfnConfig(em_TypingNotify, 1);
    EXPECT_EQ(1, CChatDialogContainer::Instance().GetCharStateSetting());
    pfnConfig(em_OnlineUpdate, 0);
    EXPECT_TRUE(TakePosted(m_hMain, WM_MENU_CHECK_UPDATE));
    // Codes expected to have no effect on the main window. The update message was already taken
    // off the queue above, so finding one now would mean that one of these codes posted it.
    for (int nOther : {7, 8, 99})
        pfnConfig(nOther, 1);
    EXPECT_FALSE(TakePosted(m_hMain, WM_MENU_CHECK_UPDATE));

    ASSERT_EQ(1, pfnDiagnose(1, 55));
    EXPECT_EQ(55, video.GetLocalVideoWnd());
    pfnDiagnose(2, 0);
    EXPECT_EQ(0, video.GetLocalVideoWnd());
    // The log is emptied first because the comparison below is exact. Three codes go in and just
    // two calls may come out, microphone before speaker.
    TakeStandInCalls();
    pfnDiagnose(3, 0);
    pfnDiagnose(4, 0);
    pfnDiagnose(5, 0);
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_EQ((std::vector<std::string>{"CVideoCtrlLogic::NotifyMicChanged", "CVideoCtrlLogic::NotifySpeakerChanged"}),
              calls);
}

// Shows the order of the decision. The row with id 20101 carries the same description bytes as the
// row after it, yet gets the text of its id, so a known id wins. With id 1 the description
// decides, and an unknown description ends in the connection text.
TEST_F(MainLogicTest, AccountUpdateRefusalsChooseTheirText)
{
    struct
    {
        uint32_t dwId;
        const char* pszDescription;
        const wchar_t* pszKey;
    } cases[] = {
        {10002, "", L"STRING_CHAT_SERVER_UNAVAILABLE"},
        {20004, "", L"STRING_MAIL_USE"},
        {20007, "", L"STRING_WRONG_OLD_PSW"},
        {20019, "", L"STRING_NAME_USE"},
        {20101, "\xB2\xCE\xCA\xFD\xB3\xA4\xB6\xC8\xB2\xBB\xB6\xD4", L"STRING_PHONE_USE"},
        {1, "\xB2\xCE\xCA\xFD\xB3\xA4\xB6\xC8\xB2\xBB\xB6\xD4", L"STRING_ENTER_WRONG_INFO"},
        {1, "\xE5\x8F\x82\xE6\x95\xB0\xE9\x95\xBF\xE5\xBA\xA6\xE4\xB8\x8D\xE5\xAF\xB9", L"STRING_ENTER_WRONG_INFO"},
        {1, "other", L"STRING_CONNECT_FAIL"},
    };
    for (const auto& c : cases)
    {
        TAccountUpdateFail tFail = {};
        // The structure was zeroed and one byte is held back from the copy, so the description
        // stays terminated at any length.
        strncpy(tFail.achDescription, c.pszDescription, sizeof(tFail.achDescription) - 1);
        tFail.dwErrorId = c.dwId;
        HWND hBox = g_pMainLogic->ShowAccountUpdateError(&tFail);
        TBoxTexts box;
        ASSERT_TRUE(IsWindow(hBox) && ReadBox(hBox, &box)) << c.dwId;
        EXPECT_EQ(EnglishText(c.pszKey), box.strNote) << c.dwId;
        EXPECT_EQ(EnglishText(L"STRING_ERR_TIP"), box.strTitle);
        // Ownership by the main window keeps the box above it.
        EXPECT_EQ(m_hMain, GetWindow(hBox, GW_OWNER));
        CloseBoxes();
    }
    EXPECT_EQ(nullptr, g_pMainLogic->ShowAccountUpdateError(nullptr));
    EXPECT_EQ(nullptr, g_pMainLogic->ShowErrorCodeTip(11)) << "code 11 shows nothing";
    EXPECT_EQ(nullptr, g_pMainLogic->ShowErrorCodeTip(987654)) << "a code without a text shows nothing";
}

// bQuit chooses between the quit and the log-out wording. The last two rows show that a set close
// tip or a quit for an update passes even during a call or conference. Row order matters: a
// refusal leaves its tip open, and the next row checks that it is gone.
TEST_F(MainLogicTest, QuitInCallIsRefusedWithTheTipOfTheCase)
{
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    struct
    {
        int nCloseTip;
        int bQuitForUpdate;
        bool bCalling, bInConf, bQuit;
        bool bResult;
        const wchar_t* pszKey;
    } cases[] = {
        {0, 0, false, false, true, true, nullptr},
        {0, 0, true, false, true, false, L"STRING_QUIT_AFTER_CANCEL_CALL"},
        {0, 0, true, false, false, false, L"STRING_LOGOUT_AFTER_CANCEL_CALL"},
        {0, 0, false, true, true, false, L"STRING_QUIT_AFTER_HANGUP_CONF"},
        {0, 0, false, true, false, false, L"STRING_LOGOUT_AFTER_HANGUP_CONF"},
        {1, 0, true, true, true, true, nullptr},
        {0, 1, false, true, true, true, nullptr},
    };
    HWND hLastTip = nullptr;
    for (const auto& c : cases)
    {
        seam.m_nConfCloseTip = c.nCloseTip;
        g_pMainLogic->SetQuitForUpdate(c.bQuitForUpdate);
        seam.m_bCalling = c.bCalling;
        seam.m_bInConf = c.bInConf;
        EXPECT_EQ(c.bResult, g_pMainLogic->ConfirmQuitInCall(c.bQuit));
        EXPECT_FALSE(hLastTip && IsWindow(hLastTip)) << "the tip before is closed first";
        // On an allowed quit this has to be null even though the row before left a tip, so a stale
        // handle isn't kept.
        HWND hTip = CMainLogic::GetQuitInCallTip();
        if (c.pszKey)
        {
            TBoxTexts box;
            ASSERT_TRUE(IsWindow(hTip) && ReadBox(hTip, &box));
            EXPECT_EQ(EnglishText(c.pszKey), box.strNote);
        }
        else
            EXPECT_EQ(nullptr, hTip);
        // Remembers the tip for the next pass. The final rows open none, so the test leaves no tip
        // behind.
        hLastTip = hTip;
    }
}

namespace {

// The process list DetectSoft sees through FakeProcessList. Tests clear and refill it before each
// scan, as it keeps its entries otherwise.
std::vector<PROCESSENTRY32W> g_fakeProcesses;
bool FakeProcessList(std::vector<PROCESSENTRY32W>& vecList)
{
    vecList = g_fakeProcesses;
    return true;
}
// Plays a failed snapshot: it returns false and leaves the vector alone.
bool FailingProcessList(std::vector<PROCESSENTRY32W>&) { return false; }

void AddFakeProcess(const wchar_t* pszExe)
{
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    // This process: its module path can be read.
    entry.th32ProcessID = GetCurrentProcessId();
    // The entry is zeroed and the copy stops one short of MAX_PATH, so the name stays terminated.
    wcsncpy(entry.szExeFile, pszExe, MAX_PATH - 1);
    g_fakeProcesses.push_back(entry);
}

// The shipped detection list's place, filled with a fixture for the test.
class CDetectIniFixture
{
public:
    explicit CDetectIniFixture(const std::wstring& strText)
    {
        m_strPath = static_cast<const wchar_t*>(GetDetectProcessIniPath());
        m_strDir = m_strPath.substr(0, m_strPath.rfind(L'\\'));
        // True only if the directory didn't exist before, so the destructor removes just what this
        // object made.
        m_bMadeDir = CreateDirectoryW(m_strDir.c_str(), nullptr) != FALSE;
        // The path is narrowed character by character, which keeps it correct only while it is
        // plain ASCII.
        std::ofstream out(std::string(m_strPath.begin(), m_strPath.end()), std::ios::binary);
        // The UTF-16 little-endian byte order mark. It makes the profile functions read the file
        // as Unicode, which the non-Latin names in the list depend on. The size is doubled below
        // because wchar_t has two bytes on Windows.
        out.write("\xFF\xFE", 2);
        out.write(reinterpret_cast<const char*>(strText.data()), static_cast<std::streamsize>(strText.size() * 2));
    }
    ~CDetectIniFixture()
    {
        // The file goes before the directory, as RemoveDirectoryW refuses a directory that isn't
        // empty.
        DeleteFileW(m_strPath.c_str());
        if (m_bMadeDir)
            RemoveDirectoryW(m_strDir.c_str());
    }

private:
    std::wstring m_strPath, m_strDir;
    bool m_bMadeDir = false;
};

}  // namespace

// Runs one list file through the three kinds, each reading its own section. The return value tells
// whether the process list could be read, not whether something was found: a scan without a hit
// still returns 1.
TEST_F(MainLogicTest, DetectSoftJoinsTheFoundNamesAndNamesTheSpecialOnes)
{
    CDetectIniFixture ini(
        L"[P2PSoftware]\r\nThunder.exe=ThunderLongProductName\r\nXMP.exe=XunleiPlayerLongName\r\n"
        L"QQPlayer.exe=QQPlayer\r\nEmpty.exe=\r\n"
        L"[AntiVirusSoftware]\r\navp.exe=Kaspersky\r\nekrn.exe=ESET NOD32 Antivirus\r\n"
        L"360sd.exe=\r\navgnt.exe=Avira 小红伞\r\n"
        L"[AntiVir]\r\navguard.exe=Avira 小红伞 Guard\r\n");
    CMainLogic::SetProcessListSource(&FakeProcessList);

    // Kind 1: sorted, one of each, cut after 24 characters with "Wait".
    g_fakeProcesses.clear();
    // Two spellings of one executable must give a single name, so matching ignores case. An
    // executable missing from the list adds nothing.
    for (const wchar_t* pszExe : {L"XMP.exe", L"thunder.EXE", L"Thunder.exe", L"notes.exe", L"QQPlayer.exe"})
        AddFakeProcess(pszExe);
    EXPECT_EQ(1, g_pMainLogic->DetectSoft(1));
    ASSERT_EQ(1u, g_pMainLogic->GetLastDetectTips().size());
    // The limit doesn't cut a name in half. The first name has 8 characters, still under 24, so
    // the second is added whole and brings the text to 31 with the separator. That is past the
    // limit, so the third name is replaced by the closing words.
    EXPECT_EQ(EnglishText(L"STRING_TEMP_CLOSE_FOR_CONF") + L"QQPlayer、ThunderLongProductName" +
                  EnglishText(L"STRING_AND_SO_ON"),
              std::wstring(g_pMainLogic->GetLastDetectTips()[0]));
    CloseBoxes();

    // Kind 0: an empty value names the entry itself; ESET and Avira get tips of their own.
    g_fakeProcesses.clear();
    for (const wchar_t* pszExe : {L"avp.exe", L"360sd.exe", L"ekrn.exe", L"AVGNT.exe"})
        AddFakeProcess(pszExe);
    EXPECT_EQ(1, g_pMainLogic->DetectSoft(0));
    const std::vector<CUIString>& tips = g_pMainLogic->GetLastDetectTips();
    ASSERT_EQ(3u, tips.size());
    // The entry without a value appears with its equals sign, and it sorts first because digits
    // come before letters.
    EXPECT_NE(std::wstring::npos, std::wstring(tips[0]).find(L"360sd.exe=、Kaspersky")) << std::string(
        std::wstring(tips[0]).begin(), std::wstring(tips[0]).end());
    EXPECT_NE(std::wstring::npos, std::wstring(tips[1]).find(L"ESET")) << "the ESET tip";
    EXPECT_NE(std::wstring::npos, std::wstring(tips[2]).find(L"Avira 小红伞")) << "the anti-virus tip";
    CloseBoxes();

    // Kind 2 shows no list, only the anti-virus name.
    g_fakeProcesses.clear();
    AddFakeProcess(L"avguard.exe");
    EXPECT_EQ(1, g_pMainLogic->DetectSoft(2));
    ASSERT_EQ(1u, g_pMainLogic->GetLastDetectTips().size());
    CloseBoxes();

    // Nothing found, and a failed snapshot.
    g_fakeProcesses.clear();
    // The same empty value that gives a name under kind 0 gives none under kind 1.
    AddFakeProcess(L"Empty.exe");
    EXPECT_EQ(1, g_pMainLogic->DetectSoft(1));
    EXPECT_TRUE(g_pMainLogic->GetLastDetectTips().empty()) << "an empty P2P value names nothing";
    CMainLogic::SetProcessListSource(&FailingProcessList);
    EXPECT_EQ(0, g_pMainLogic->DetectSoft(0));
    EXPECT_TRUE(g_pMainLogic->GetLastDetectTips().empty());
}

namespace {

// Stands in for the chat-record database: the handles go only after the
// loader thread has ended.
class CReleaseCheckSeam : public CFakeMtcSeam
{
public:
    void ReleaseChatRecordHandle() override
    {
        // Two independent checks, because the queue's own flag could be cleared before its thread
        // has really ended. A wait of zero milliseconds returns WAIT_OBJECT_0 only for a finished
        // thread, so any other result counts as still running.
        ++m_nReleases;
        m_bLoaderRanAtRelease = (CDbLoadQueue::Instance() && CDbLoadQueue::Instance()->IsLoaderStarted()) ||
                                (m_hLoader && WaitForSingleObject(m_hLoader, 0) != WAIT_OBJECT_0);
    }
    HANDLE m_hLoader = nullptr;
    // Starts as true, so a log-out that never releases the database fails the check instead of
    // passing unnoticed.
    bool m_bLoaderRanAtRelease = true;
};

}  // namespace

// Fills the models with data of an account, starts a loader and opens the diagnosis, then logs out
// once and checks what is left. A second log-out without a queue shows that the steps don't depend
// on one.
TEST_F(MainLogicTest, LogOutRunsItsStepsInOrderAndStopsTheLoaderFirst)
{
    CReleaseCheckSeam seam;
    seam.m_bInConf = true;
    CSeamScope scope(&seam);
    CDbLoadQueue* pQueue = CDbLoadQueue::Create();
    ASSERT_NE(nullptr, pQueue);
    // A loader the frame's flag knows nothing of.
    pQueue->AddDbToPreLoadEntry("no such chat.db");
    ASSERT_TRUE(pQueue->IsLoaderStarted());
    // A handle of the test's own, opened while the thread is known to run. It stays valid after
    // the thread ends, whatever the queue does with its own handle.
    HANDLE hLoader = OpenThread(SYNCHRONIZE, FALSE, pQueue->GetThreadId());
    ASSERT_NE(nullptr, hLoader);
    seam.m_hLoader = hLoader;
    TContactGroupInfo tGroup = {};
    strcpy(tGroup.achGroupSn, "7");
    strcpy(tGroup.achGroupName, "last account's");
    CContactLogic::Instance().AddGroup(tGroup, 1);
    tagTMTWbParse_Zorvik_Department_Api tDept = {};
    tDept.dwDepartmentId = 7;
    strcpy(tDept.achName, "last account's");
    CArchLogic::Instance().AddDepartment(tDept, 1);
    CArchLogic::Instance().SetArchLoadStarted();
    auto pMeeting = std::make_unique<TMeetingInfo>();
    *pMeeting = {};
    pMeeting->nKind = emMeetingRunning;
    strcpy(pMeeting->achNumber, "0512345");
    CMeetingListLogic::Instance().AddMeeting(*pMeeting);
    ASSERT_FALSE(CMeetingListLogic::Instance().GetMeetings().empty());
    g_pMainLogic->ShowDiagnoseWndForDevice(1);
    HWND hDiagnose = FindOwnWindow(L"ProbitaDiagnose");
    ASSERT_TRUE(hDiagnose);
    // Clears the calls made while preparing, so the order check sees the log-out alone.
    TakeStandInCalls();
    EXPECT_EQ(1, g_pMainLogic->LogOut());
    EXPECT_FALSE(IsWindow(hDiagnose)) << "the log-out destroys the diagnosis window";
    EXPECT_EQ(nullptr, FindOwnWindow(L"ProbitaDiagnose", false));
    EXPECT_TRUE(CMeetingListLogic::Instance().GetMeetings().empty()) << "the meeting list forgets the account";
    EXPECT_TRUE(CContactLogic::Instance().GetGroupList().empty()) << "the contact model forgets the account";
    EXPECT_TRUE(CArchLogic::Instance().GetDepartmentList().empty()) << "so does the organisation model";
    EXPECT_FALSE(CArchLogic::Instance().IsArchLoadStarted());
    EXPECT_EQ(1, seam.m_nQuitConf) << "the running conference is hung up";
    EXPECT_EQ(1, seam.m_nReleases);
    EXPECT_FALSE(seam.m_bLoaderRanAtRelease) << "the database goes after the loader has ended";
    // Cleared before the handle is closed, because the second log-out releases again and would
    // otherwise wait on a closed handle.
    seam.m_hLoader = nullptr;
    CloseHandle(hLoader);
    const std::vector<std::string> calls = TakeStandInCalls();
    const std::vector<std::string> order = {
        "CVideoCtrlLogic::RestoreDisplayRes",
        "CCallMeetingLogic::Reset", "CContactHistroyLogic::Reset"};
    size_t nAt = 0;
    for (const std::string& strStep : order)
    {
        // Each search starts behind the previous hit, so the steps must appear in this order while
        // other calls may lie between them. A step found at index 2 moves the next search to index
        // 3.
        auto it = std::find(calls.begin() + static_cast<std::ptrdiff_t>(nAt), calls.end(), strStep);
        ASSERT_NE(calls.end(), it) << strStep << " missing or out of order";
        nAt = static_cast<size_t>(it - calls.begin()) + 1;
    }
    EXPECT_EQ(0u, CChatDialogContainer::Instance().GetParkedCount()) << "log-out leaves no chat";
    EXPECT_FALSE(pQueue->IsLoaderStarted());
    // With the current queue detached, the next log-out takes the path without a loader.
    CDbLoadQueue::DetachCurrent();

    // Without a queue the log-out still runs through and releases the files.
    EXPECT_EQ(1, g_pMainLogic->LogOut());
    EXPECT_EQ(2, seam.m_nReleases);
}

TEST_F(MainLogicTest, SoundsPlayOnlyWhenSwitchedOnAndTheFileExists)
{
    IMtcConfig* pConfig = GetConfigPtr();
    // Without a configuration object the switches and paths can't be set, so the test checks that
    // no kind plays and ends here.
    if (!pConfig)
    {
        for (int nKind = 0; nKind <= 5; ++nKind)
            EXPECT_EQ(0, g_pMainLogic->PlayNotifySound(nKind)) << "no middleware, no sound";
        return;
    }
    // The configuration outlives the test, so state and path are saved here and put back at the
    // end.
    const int nOldChat = pConfig->GetChatMsgState();
    const CUIString strOldPath = pConfig->GetChatMsgPath();
    pConfig->SetChatMsgPath(L"C:\\velmora_no_such_sound.wav");
    // The sound is switched on while its file is missing, so the 0 comes from the file check and
    // not from the switch.
    pConfig->SetChatMsgState(1);
    EXPECT_EQ(0, g_pMainLogic->PlayNotifySound(SOUND_CHAT_MSG)) << "a missing file plays nothing";
    EXPECT_EQ(0, g_pMainLogic->PlayNotifySound(SOUND_GROUP_MSG));
    EXPECT_EQ(0, g_pMainLogic->PlayNotifySound(SOUND_SHAKE)) << "the shake never sounds";
    EXPECT_EQ(0, g_pMainLogic->PlayNotifySound(9));
    pConfig->SetChatMsgState(nOldChat);
    pConfig->SetChatMsgPath(strOldPath);
}

TEST_F(MainLogicTest, MainWindowWidthIsThePanelWithoutAFrame)
{
    EXPECT_EQ(265, g_pMainLogic->GetMainWndWidth());
}

namespace {
int ChatTestPlatform() { return 3; }
// Names the account whose folder the test creates under Users; the two names must agree for the
// user's settings file to be found.
bool ChatTestSelf(CUIString* p)
{
    *p = L"chatcfg";
    return true;
}
}  // namespace

// Calls the settings callback directly, first for the font, which is read from the user's file,
// then for the record limit, which comes through the pointer.
TEST_F(MainLogicTest, SettingsChangesForOpenChatsReachTheChatsAndTheRecords)
{
    CScratchFolder data{L"chatcfg"};
    // The folder and the account must be in place before the settings path is asked for, as the
    // path is built from them.
    RedirectAppDataDir(data.Path().c_str());
    SetAppAccountSource(TAppAccountSource{&ChatTestPlatform, nullptr, &ChatTestSelf});
    // CreateDirectoryW makes one level at a time, so the parent comes first. Writing a profile
    // string doesn't create missing directories either.
    CreateDirectoryW((data.Path() + L"Users").c_str(), nullptr);
    CreateDirectoryW((data.Path() + L"Users\\chatcfg").c_str(), nullptr);
    const std::wstring strIni = static_cast<const wchar_t*>(GetUserConfigIniPath());
    ASSERT_FALSE(strIni.empty());
    WritePrivateProfileStringW(L"Font", L"FaceName", L"Tahoma", strIni.c_str());
    WritePrivateProfileStringW(L"Font", L"FontSize", L"17", strIni.c_str());
    WritePrivateProfileStringW(L"Font", L"Bold", L"1", strIni.c_str());
    // A call with nothing but the file name flushes the cached profile data, so the callback reads
    // the values just written.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, strIni.c_str());

    int nValue = 0;
    CMainLogic::MsgConfigCallBackFunc(em_ChatFont, &nValue);
    const TChatFont& font = CChatDlgWnd::ChatFont();
    EXPECT_STREQ(L"Tahoma", font.lf.lfFaceName);
    EXPECT_EQ(17, font.lf.lfHeight);
    EXPECT_EQ(FW_BOLD, font.lf.lfWeight);

    const int64_t nWas = GetBussinessPtr()->GetMaximumSize();
    struct
    {
        int nMb;
        int64_t nBytes;
    } limits[] = {{500, 500LL * 1048576}, {0, 500LL * 1048576}, {-3, 500LL * 1048576}, {2048, 2048LL * 1048576}};
    for (const auto& l : limits)
    {
        nValue = l.nMb;
        CMainLogic::MsgConfigCallBackFunc(em_ChatRecordLimit, &nValue);
        EXPECT_EQ(l.nBytes, GetBussinessPtr()->GetMaximumSize()) << l.nMb;
    }
    // The limit, the account source, the data folder and the chat font are shared by the whole
    // process, so they are put back before later tests run.
    GetBussinessPtr()->SetMaximumSize(nWas);
    SetAppAccountSource(TAppAccountSource{});
    RedirectAppDataDir(L"");
    CChatDlgWnd::ChatFont() = TChatFont();
}
