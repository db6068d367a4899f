// The start-up and shut-down sequences inside this process, read back from
// the SDK stand-in's call log. Kept in the same program as the tests that
// start Velmora.exe, so that no two main windows of the product meet.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "PaintManagerUI.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "system/AppPaths.h"
#include "app/OvrawndApp.h"
#include "app/ImageCache.h"
#include "app/PerfMonitor.h"
#include "mainframe/ToolLibrary.h"
#include "setting/IniSettings.h"
#include "mainframe/MainLogic.h"
#include "chatrecord/ChatRecordNotifier.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "login/FindPwdDlg.h"
#include "organization/dialogs/AddContactDlg.h"
#include "organization/PinyinMatcher.h"
#include "receiver/ChatMsgRecver.h"
#include "receiver/ConfMsgRecver.h"
#include "receiver/ContactMsgRecver.h"
#include "receiver/MsgRecver.h"
#include "receiver/PivraMsgRecver.h"

namespace {

typedef void (*PFN_RESET)();
typedef uint32_t (*PFN_COUNT)();
typedef int (*PFN_GETCALL)(uint32_t, char*, uint32_t);

// Reads the log through exports looked up by name at run time. GetModuleHandleW takes no reference
// and loads nothing, so the list comes back empty when zqvsim.dll is not in the process or lacks
// one of the two exports.
std::vector<std::string> SdkCalls()
{
    std::vector<std::string> calls;
    HMODULE hSim = GetModuleHandleW(L"zqvsim.dll");
    if (!hSim)
        return calls;
    // The step through void* keeps compilers from warning about a cast between unlike function
    // pointer types.
    auto pfnCount = reinterpret_cast<PFN_COUNT>(reinterpret_cast<void*>(GetProcAddress(hSim, "ZqvSim_GetCallCount")));
    auto pfnGet = reinterpret_cast<PFN_GETCALL>(reinterpret_cast<void*>(GetProcAddress(hSim, "ZqvSim_GetCall")));
    if (!pfnCount || !pfnGet)
        return calls;
    // The count is taken once, so a call logged while the copy runs is left for the next reading.
    for (uint32_t i = 0, n = pfnCount(); i < n; ++i)
    {
        // The zero fill makes the entry an empty string should the export write nothing.
        char sz[256] = {};
        pfnGet(i, sz, sizeof sz);
        calls.push_back(sz);
    }
    return calls;
}

// Index of the first call at or after nFrom that begins with the name; -1 if none.
int FindCall(const std::vector<std::string>& calls, const char* pszName, int nFrom = 0)
{
    // Only the beginning is compared, so an entry may carry more text after the name. An entry
    // shorter than the name compares unequal and needs no length check.
    for (int i = nFrom; i < static_cast<int>(calls.size()); ++i)
        if (calls[i].compare(0, strlen(pszName), pszName) == 0)
            return i;
    return -1;
}

// Dispatches this thread's messages until pfnDone holds or the time is up. It does not report
// which of the two ended it, so the caller has to test the condition again. Only the sleeps are
// counted: 15000 ms means at most 750 rounds of 20 ms, plus whatever the handlers take.
void PumpUntil(bool (*pfnDone)(), DWORD dwMs)
{
    for (DWORD t = 0; t < dwMs && !pfnDone(); t += 20)
    {
        MSG msg;
        // The queue is emptied before each sleep; windows made on this thread get their posted
        // messages only when this thread dispatches them.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

}  // namespace

TEST(StartAndShutDown, MainWindowStandsThenTheMiddlewareAndSdkStopInReverseOrder)
{
    // Holds a reference of the test's own for the rest of the run, so the log can still be read
    // after the shutdown has let go of the library.
    HMODULE hSim = LoadLibraryW(L"zqvsim.dll");
    ASSERT_NE(nullptr, hSim);
    auto pfnReset = reinterpret_cast<PFN_RESET>(reinterpret_cast<void*>(GetProcAddress(hSim, "ZqvSim_Reset")));
    ASSERT_NE(nullptr, pfnReset);
    pfnReset();

    g_hInstance = GetModuleHandleW(nullptr);
    // Not a first start: the guide would hold the start until closed.
    WritePrivateProfileStringW(L"SoftUpdate", L"FirstStart", L"0", GetLoginIniPath());
    ASSERT_EQ(1, theApp.InitInstance(L""));
    // The start installed the product's crash handler, which ends the process
    // with code 0: a crash of this test must stay a failure.
    SetUnhandledExceptionFilter(nullptr);
    signal(SIGABRT, SIG_DFL);
    ASSERT_NE(nullptr, g_pMainLogic);
    HWND hMain = g_pMainLogic->GetMainWnd();
    ASSERT_TRUE(IsWindow(hMain));
    EXPECT_EQ(theApp.GetHideWnd(), GetWindow(hMain, GW_OWNER));
    EXPECT_TRUE(CMsgRecver::HasInstance() && CChatMsgRecver::HasInstance() && CPivraMsgRecver::HasInstance());
    EXPECT_EQ(0, IsLogin()) << "nobody has logged in";

    // The middleware's connected notification reaches the session receiver,
    // which shows the main window.
    static HWND s_hMain;
    // Static, because PumpUntil takes a plain function pointer and only a lambda without captures
    // converts to one.
    s_hMain = hMain;
    PumpUntil([] { return IsWindowVisible(s_hMain) != FALSE; }, 15000);
    EXPECT_TRUE(IsWindowVisible(hMain));

    // Unset login ports get their defaults on the first start after installing.
    if (GetPrivateProfileIntW(L"Install", L"FirstInstall", 1, GetLoginIniPath()) != 0)
    {
        // A missing FirstInstall key reads as 1, so the ports are checked then too. The structure
        // starts at zero, and a port left unset fails the comparison.
        TMtLoginPort tPort = {};
        ASSERT_NE(nullptr, GetConfigPtr());
        GetConfigPtr()->GetServerLoginPortCfg(&tPort);
        EXPECT_EQ(60080u, tPort.dwLoginPort);
        EXPECT_EQ(60090u, tPort.dwHttpsLoginPort);
    }

    // The single instances a session makes, one with its window.
    CImageCache::Instance();
    CConfLogic::Instance();
    CConfCtrlLogic::Instance();
    CPinyinMatcher::Instance();
    CChatRecordNotifier::Instance();
    CFindPwdDlg::Instance();
    CMsgBoxTipDlg::Instance();
    // The handle is kept so that the end of the test can tell a destroyed window from a mere
    // release of the object.
    HWND hAddContact = CAddContactDlg::Instance()->Create(nullptr, L"add", WS_POPUP, 0);
    ASSERT_NE(nullptr, hAddContact);
    // Either setting passes here, as long as the monitor follows it; after ExitInstance it must be
    // stopped in both cases.
    EXPECT_EQ(CIniSettings::Instance().GetPerfmOptimEnable(), CPerfMonitor::Instance().IsRunning());

    // The tool windows a session opened.
    typedef HWND (*PFN_SHOW)();
    typedef HWND (*PFN_SHOW_OWNED)(HWND);
    const CUIString strBin = (std::wstring(VELMORA_BIN_DIR) + L"\\").c_str();
    std::vector<HWND> toolWindows;
    // The settings library comes twice, once for each of its windows, so its second LoadFrom has
    // to succeed on a library already loaded.
    for (auto tool : {std::make_pair(&CToolLibrary::Settings(), int(MIRVO_SHOW_CONFIG)),
                      std::make_pair(&CToolLibrary::Settings(), int(MIRVO_SHOW_SERVER_CONFIG)),
                      std::make_pair(&CToolLibrary::Diagnosis(), int(PROBITA_SHOW_DIAGNOSE))})
    {
        ASSERT_TRUE(tool.first->LoadFrom(strBin));
        auto pfnShow = reinterpret_cast<PFN_SHOW>(reinterpret_cast<void*>(tool.first->Export(tool.second)));
        ASSERT_TRUE(pfnShow);
        toolWindows.push_back(pfnShow());
    }
    // Kept out of the loop because this export takes an owner window, null here.
    ASSERT_TRUE(CToolLibrary::Statistics().LoadFrom(strBin));
    auto pfnShowStatistic = reinterpret_cast<PFN_SHOW_OWNED>(
        reinterpret_cast<void*>(CToolLibrary::Statistics().Export(TALLUX_SHOW_STATISTIC)));
    ASSERT_TRUE(pfnShowStatistic);
    toolWindows.push_back(pfnShowStatistic(nullptr));
    // Without this check a handle that never was a window would pass the test for destroyed
    // windows below.
    for (HWND hTool : toolWindows)
        ASSERT_TRUE(IsWindow(hTool));

    // Marks where the quit begins in the log; a stop call logged earlier cannot satisfy the order
    // check.
    const size_t nCallsBeforeQuit = SdkCalls().size();
    // Posted, not sent, so that the close is handled inside the message loop, which must then end
    // by itself.
    PostMessageW(hMain, WM_CLOSE, 0, 0);
    LumoraCore::CPaintManagerUI::MessageLoop();
    EXPECT_FALSE(IsWindow(hMain));
    EXPECT_EQ(nullptr, GetConfigPtr()) << "the middleware is freed before the loop ends";

    // The checks above hold as soon as the loop returns; those below need this call first.
    EXPECT_EQ(0, theApp.ExitInstance());
    EXPECT_EQ(nullptr, g_pMainLogic);
    EXPECT_FALSE(CMsgRecver::HasInstance() || CChatMsgRecver::HasInstance() || CContactMsgRecver::HasInstance() ||
                 CConfMsgRecver::HasInstance() || CPivraMsgRecver::HasInstance());
    EXPECT_EQ(nullptr, theApp.GetHideWnd());
    EXPECT_FALSE(CImageCache::HasInstance());
    EXPECT_FALSE(CConfLogic::HasInstance() || CConfCtrlLogic::HasInstance() || CPinyinMatcher::HasInstance() ||
                 CChatRecordNotifier::HasInstance() || CFindPwdDlg::HasInstance() || CMsgBoxTipDlg::HasInstance() ||
                 CAddContactDlg::HasInstance());
    EXPECT_FALSE(IsWindow(hAddContact));
    EXPECT_FALSE(CPerfMonitor::Instance().IsRunning()) << "the monitor is stopped";
    for (HWND hTool : toolWindows)
        EXPECT_FALSE(IsWindow(hTool)) << "the tool windows are destroyed";

    const std::vector<std::string> calls = SdkCalls();
    // Also fails when the log could not be read, since both sizes would then be 0.
    ASSERT_GT(calls.size(), nCallsBeforeQuit);
    EXPECT_GE(FindCall(calls, "ZqvMt_MtStart"), 0) << "the SDK was started";
    int nAt = static_cast<int>(nCallsBeforeQuit);
    // Each search starts just after the previous hit, and other calls may lie between. With 40
    // calls before the quit, a first stop at index 42 moves nAt to 43, where the search for the
    // second begins. A missing name gives -1, fails, and leaves nAt alone, so the remaining names
    // are still checked.
    for (const char* pszStop : {"ZqvMt_DCSUnInitalize", "ZqvMt_VCUnInitalize", "ZqvMt_MGUnInitalize",
                                "ZqvMt_CMUnInitalize", "ZqvMt_DiagnoseUnInitalize", "ZqvMt_IMUnInitalize",
                                "ZqvMt_BSUnInitalize", "ZqvMt_MtStop"})
    {
        int nFound = FindCall(calls, pszStop, nAt);
        EXPECT_GE(nFound, nAt) << pszStop << " missing or out of order";
        if (nFound >= 0)
            nAt = nFound + 1;
    }
}
