// The live and VOD viewing window in a host window of this process, against the simulated recording server's web
// service and the real player: loading, playing, the bar's controls, tips, the room's end and the menus.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "MenuWnd.h"
#include "VerticalLayoutUI.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "confctrl/tests/PaintKit.h"
#include "confdlg/tests/LostActivations.h"
#include "live/LiveDlg.h"
#include "live/LiveListLogic.h"
#include "live/LiveModule.h"
#include "live/LiveVolumeDlg.h"
#include "live/tests/FakeLive.h"
#include "live/tests/VrsWorld.h"
#include "mainframe/MainLogic.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"
#include "video/LiveState.h"
#include "video/LiveVideoWnd.h"

using namespace LumoraCore;

namespace {

using vrsworld::kArea;
using vrsworld::kToken;

struct TMainSeen
{
    UINT uMsg;
    WPARAM wParam;
};
std::vector<TMainSeen> g_vecMain;

LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_SWITCH_CENTRAL_VIEW || m == WM_LIVE_WATCHING_FLAG || m == WM_LIVE_NOTICE || m == WM_VOD_NOTICE ||
        m == WM_VOD_PLAYING_FLAG)
    {
        g_vecMain.push_back({m, w});
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// The configuration's live volume, kept as the program keeps it: as text.
class CLiveVolumeConfig : public CConfigStub
{
public:
    CUIString strVolume;
    CUIString GetLiveVolume() override { return strVolume; }
    void SetLiveVolume(const CUIString& str) override { strVolume = str; }
};

std::wstring Str(const wchar_t* p) { return p ? p : L""; }
std::wstring ToWide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class LiveView : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vrsworld::Start(kArea, kToken,
                        "\"liveRooms\": [{\"name\": \"Hall\", \"room\": 21, \"sources\": [{\"name\": \"Stage\", "
                        "\"number\": \"7001\"}, {\"name\": \"Slides\", \"number\": \"7011\"}], "
                        "\"resolutions\": [\"1280_720\", \"352_288\"]},"
                        "{\"name\": \"Lobby\", \"room\": 22, \"sources\": [{\"name\": \"Stage\", \"number\": "
                        "\"7001\"}]}],"
                        "\"vodRooms\": [{\"name\": \"Town hall\", \"vod\": 31, \"totalTime\": 65}]",
                        L"live_view_world.json");
    }
    static void TearDownTestSuite() { ZqvSim_Reset(); }

    void SetUp() override
    {
        ASSERT_EQ(1, ZqvSimVrs_Control("{\"reset\": true}"));
        m_live.pszToken = kToken;
        SetLiveModule(&m_live);
        SetConfModules(nullptr, nullptr, &m_config, nullptr);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LiveViewMain";
        RegisterClassW(&wc);
        m_hMain = CreateWindowExW(0, wc.lpszClassName, L"main", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                  nullptr);
        m_mainLogic.SetMainWnd(m_hMain);
        m_pOldMain = g_pMainLogic;
        g_pMainLogic = &m_mainLogic;
        g_pLiveState = &m_liveState;
        g_pVodPlayState = &m_vodState;
        g_vecMain.clear();
        ASSERT_TRUE(m_wnd.Create(960, 600));
        m_pArea = new CVerticalLayoutUI;
        m_wnd.m_pm.AttachDialog(m_pArea);
        m_pView = CLiveVideoWnd::Instance();
        ASSERT_NE(nullptr, m_pView);
        m_pView->AttachToHost(m_wnd.m_hWnd, &m_wnd.m_pm, 1);
        ASSERT_NE(nullptr, m_pView->CreateView());
        m_pView->AttachTo(m_pArea, m_wnd.m_hWnd, &m_wnd.m_pm, 1);
        CLiveDlg::Instance().SetPlayerPath(VELMORA_BIN_DIR L"\\vlplayer.exe");
        SetForegroundWindow(m_wnd.m_hWnd);
        Pump(100);
    }
    void TearDown() override
    {
        m_pView->StopStream();
        Pump(100);
        m_pView->DetachFrom(m_pArea, &m_wnd.m_pm);
        CLiveVideoWnd::ReleaseInstance();
        m_wnd.Destroy();
        DestroyWindow(m_hMain);
        g_pMainLogic = m_pOldMain;
        g_pLiveState = nullptr;
        g_pVodPlayState = nullptr;
        SetLiveModule(nullptr);
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
    }

    static void Pump(DWORD dwMs)
    {
        const DWORD dwEnd = GetTickCount() + dwMs;
        do
        {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(10);
        } while (static_cast<int>(dwEnd - GetTickCount()) > 0);
    }
    template <class F>
    static bool PumpUntil(F f, DWORD dwMs = 15000)
    {
        const DWORD dwEnd = GetTickCount() + dwMs;
        while (!f())
        {
            if (static_cast<int>(dwEnd - GetTickCount()) <= 0)
                return false;
            Pump(20);
        }
        return true;
    }
    CControlUI* Find(const wchar_t* psz) const { return m_pView->FindViewControl(psz); }
    bool Shown(const wchar_t* psz) const
    {
        CControlUI* p = Find(psz);
        return p && p->IsVisible();
    }
    bool Enabled(const wchar_t* psz) const
    {
        CControlUI* p = Find(psz);
        return p && p->IsEnabled();
    }
    int Seen(UINT uMsg, WPARAM w) const
    {
        int n = 0;
        for (const TMainSeen& s : g_vecMain)
            n += s.uMsg == uMsg && s.wParam == w;
        return n;
    }
    std::vector<std::wstring> Tips() const
    {
        std::vector<std::wstring> v;
        for (const auto& t : m_mainLogic.GetPopNotices())
            v.push_back(Str(t.strText));
        return v;
    }
    // The descriptions the server has answered so far.
    static int Descriptions()
    {
        char sz[8192] = {};
        ZqvSimVrs_Status(sz, sizeof(sz));
        const char* p = strstr(sz, "\"descriptions\":");
        return p ? atoi(p + 15) : -1;
    }
    static CUIString Addr() { return ToWide(vrsworld::Address(kArea) + ":8090").c_str(); }
    static std::wstring Base() { return ToWide(vrsworld::Base(kArea)); }
    void OpenLive(int nRoom, const wchar_t* pszName)
    {
        wchar_t szPath[64];
        swprintf(szPath, 64, L"/vrs/live/%d.json", nRoom);
        m_liveState.Set(Addr(), pszName, szPath, nRoom);
        m_liveState.Resume();
    }
    void Keep(const wchar_t* pszFile)
    {
        Pump(150);
        confctrltest::PaintOf(m_pView->GetRootControl(), 960, 600, pszFile);
    }
    bool WaitPlaying()
    {
        return PumpUntil([&] { return CLiveDlg::Instance().IsPlaying() && Shown(L"LiveVideoContainer"); });
    }

    CListTestWindow m_wnd;
    CVerticalLayoutUI* m_pArea = nullptr;
    CLiveVideoWnd* m_pView = nullptr;
    CFakeLive m_live;
    CLiveVolumeConfig m_config;
    CMainLogic m_mainLogic;
    CMainLogic* m_pOldMain = nullptr;
    CLiveState m_liveState;
    CVodPlayState m_vodState;
    HWND m_hMain = nullptr;
};

// A two-source room: the loading state, the description, the player's start on the next tick and its playing
// notice; the main pane gets the second source, the picture-in-picture the first.
TEST_F(LiveView, ALiveRoomLoadsThenPlaysItsTwoSources)
{
    OpenLive(21, L"Hall");
    EXPECT_EQ(1, Seen(WM_LIVE_NOTICE, 1));
    EXPECT_EQ(1, Seen(WM_SWITCH_CENTRAL_VIEW, 4));
    EXPECT_TRUE(Shown(L"TipLayout"));
    EXPECT_FALSE(Shown(L"LiveVideoContainer"));
    EXPECT_FALSE(Shown(L"LiveWndPrgNameContainer"));
    CUIString strLoading;
    strLoading.Format(LangText(L"STRING_LOADING_LIVE"), L"Hall");
    EXPECT_EQ(Str(strLoading), Str(Find(L"ErrorMessage")->GetText()));
    for (const wchar_t* psz : {L"BtnVideoSource", L"BtnVideoFormat", L"BtnLiveSpeaker", L"BtnLiveVolume"})
        EXPECT_FALSE(Enabled(psz)) << psz;
    EXPECT_FALSE(Shown(L"BtnMultiPic"));
    Keep(L"liveview_loading.bmp");

    ASSERT_TRUE(PumpUntil([&] { return m_pView->IsDescriptionValid(); }));
    EXPECT_EQ(0, m_pView->GetStartState()) << "the player starts on the next tick";
    EXPECT_EQ(2, m_pView->GetSourceCount());
    ASSERT_TRUE(WaitPlaying());
    EXPECT_EQ(1, m_pView->GetStartState());
    EXPECT_FALSE(Shown(L"TipLayout"));
    for (const wchar_t* psz : {L"BtnVideoSource", L"BtnVideoFormat", L"BtnLiveSpeaker", L"BtnLiveVolume"})
        EXPECT_TRUE(Enabled(psz)) << psz;
    EXPECT_EQ(1, m_pView->GetSourceMode());
    EXPECT_EQ(Str(LangText(L"STRING_VIDEO_HD")), Str(Find(L"BtnVideoFormat")->GetText()));
    const std::vector<CUIString>& first = m_pView->Description().firstUrls;
    ASSERT_EQ(2u, first.size());
    EXPECT_EQ(Base() + L"/vrs/hls/L21/0/1280_720.m3u8", Str(first.back()));
    Keep(L"liveview_playing.bmp");
    EXPECT_EQ(0, m_live.nLiveRefreshes) << "no tip refreshed the list";
}

// The view is built on first use: a room opened before any view showed it builds it once with its loading
// state, and the view then shown plays the room.
TEST_F(LiveView, ARoomOpenedBeforeAnyViewBuildsTheViewOnce)
{
    m_pView->DetachFrom(m_pArea, &m_wnd.m_pm);
    CLiveVideoWnd::ReleaseInstance();
    m_pView = CLiveVideoWnd::Instance();
    ASSERT_NE(nullptr, m_pView);
    m_pView->AttachToHost(m_wnd.m_hWnd, &m_wnd.m_pm, 0);
    ASSERT_EQ(nullptr, m_pView->GetRootControl());

    OpenLive(21, L"Hall");
    CControlUI* pRoot = m_pView->GetRootControl();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_TRUE(m_pView->IsCreated());
    EXPECT_TRUE(Shown(L"TipLayout"));
    CUIString strLoading;
    strLoading.Format(LangText(L"STRING_LOADING_LIVE"), L"Hall");
    EXPECT_EQ(Str(strLoading), Str(Find(L"ErrorMessage")->GetText()));

    m_pView->AttachTo(m_pArea, m_wnd.m_hWnd, &m_wnd.m_pm, 1);
    EXPECT_EQ(pRoot, m_pView->GetRootControl()) << "built once";
    EXPECT_GE(m_pArea->GetItemIndex(pRoot), 0);
    ASSERT_TRUE(WaitPlaying());
    EXPECT_FALSE(Shown(L"TipLayout"));
}

// A programme: its name row, its total time, one fetch per opening (no re-fetch timer).
TEST_F(LiveView, AProgrammeShowsItsNameAndIsFetchedOnce)
{
    m_vodState.Set(Addr(), L"Town hall", L"/vrs/vod/31.json", 31);
    m_vodState.Resume();
    EXPECT_EQ(1, Seen(WM_SWITCH_CENTRAL_VIEW, 6));
    EXPECT_FALSE(m_pView->IsLiveMode());
    EXPECT_TRUE(Shown(L"LiveWndPrgNameContainer"));
    EXPECT_EQ(L"Town hall", Str(Find(L"LiveWndPrgName")->GetText()));
    ASSERT_TRUE(WaitPlaying());
    EXPECT_EQ(0, m_pView->Description().nType);
    EXPECT_EQ(65, m_pView->Description().nTotalTime);
    const int nBefore = Descriptions();
    ASSERT_GT(nBefore, 0);
    Pump(5600);
    EXPECT_EQ(nBefore, Descriptions()) << "a programme is not fetched again";
}

// The server's answers that close the room: 404 the end notice, 509 the viewers' limit, a broken description the
// network tip; each closes the room with the main window told and refreshes the list.
TEST_F(LiveView, EndsLimitsAndBrokenDescriptionsCloseTheRoomWithTheirTexts)
{
    CUIString strOver;
    strOver.Format(LangText(L"STRING_LIVE_OVER"), L"Lobby");
    const struct
    {
        const char* pszChange;
        std::wstring strTip;
    } cases[] = {
        {"{\"path\": \"/vrs/live/22.json\", \"end\": true}", Str(strOver)},
        {"{\"path\": \"/vrs/live/22.json\", \"viewerLimit\": 0}", LangText(L"STRING_LIVE_PERSONOVER_ERROR_TIP")},
        {"{\"broken\": 1}", LangText(L"STRING_LIVE_NET_ERROR_TIP")},
    };
    int nRefreshes = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszChange);
        ASSERT_EQ(1, ZqvSimVrs_Control("{\"reset\": true}"));
        ASSERT_EQ(1, ZqvSimVrs_Control(c.pszChange));
        m_mainLogic.ClearPopNotices();
        g_vecMain.clear();
        OpenLive(22, L"Lobby");
        ASSERT_TRUE(PumpUntil([&] { return !m_pView->IsActive(); }));
        EXPECT_EQ(std::vector<std::wstring>{c.strTip}, Tips());
        EXPECT_EQ(1, Seen(WM_LIVE_NOTICE, 0));
        EXPECT_EQ(1, Seen(WM_SWITCH_CENTRAL_VIEW, 0));
        EXPECT_FALSE(CLiveState::IsWatching());
        EXPECT_EQ(2, m_pView->GetStartState());
        EXPECT_EQ(++nRefreshes, m_live.nLiveRefreshes);
        Pump(3300);
        EXPECT_FALSE(CLiveDlg::Instance().IsPlaying()) << "no player starts after the room closed";
    }
}

// Five failed fetches of a live room are silent; the sixth shows its class's tip and stops the re-fetching.
TEST_F(LiveView, TheSixthFailedFetchShowsTheServersTip)
{
    OpenLive(22, L"Lobby");
    ASSERT_TRUE(WaitPlaying());
    // The re-fetch timer runs meanwhile: the failures are counted at the server.
    const int nBefore = Descriptions();
    ASSERT_EQ(1, ZqvSimVrs_Control("{\"fail\": 500, \"times\": 6}"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (!Tips().empty())
                return true;
            EXPECT_TRUE(m_pView->IsActive());
            if (!m_pView->IsFetchRunning())
                m_pView->OnRefetchTimer();
            return false;
        },
        30000));
    EXPECT_EQ(nBefore + 6, Descriptions()) << "the sixth failure shows the tip, the five before nothing";
    EXPECT_FALSE(m_pView->IsActive());
    EXPECT_EQ(std::vector<std::wstring>{LangText(L"STRING_LIVE_LINK_SERVER_ERROR_TIP")}, Tips());
    EXPECT_TRUE(PumpUntil([&] { return !CLiveDlg::Instance().IsPlaying(); }));
}

// The room's second source appears while it plays: the loading state again and a player with two panes.
TEST_F(LiveView, ASecondSourceRestartsThePlayer)
{
    OpenLive(22, L"Lobby");
    ASSERT_TRUE(WaitPlaying());
    EXPECT_EQ(2, m_pView->GetSourceMode());
    const DWORD dwFirst = CLiveDlg::Instance().GetPlayerProcessId();
    ASSERT_EQ(1, ZqvSimVrs_Control("{\"path\": \"/vrs/live/22.json\", \"sources\": 2}"));
    m_pView->OnRefetchTimer();
    ASSERT_TRUE(PumpUntil([&] { return m_pView->GetSourceCount() == 2; }));
    EXPECT_TRUE(Shown(L"TipLayout"));
    EXPECT_EQ(0, m_pView->GetStartState());
    ASSERT_TRUE(WaitPlaying());
    EXPECT_NE(dwFirst, CLiveDlg::Instance().GetPlayerProcessId());
    EXPECT_EQ(1, m_pView->GetSourceMode());
}

// The sound button mutes and unmutes the player and gives the pop-up its muted look; a volume chosen while muted
// turns the sound back on.
TEST_F(LiveView, SoundButtonAndVolumePopup)
{
    OpenLive(21, L"Hall");
    ASSERT_TRUE(WaitPlaying());
    CLiveVolumeDlg* pPanel = m_pView->VolumePanel();
    ASSERT_NE(nullptr, pPanel);
    CButtonUI* pSpeaker = dynamic_cast<CButtonUI*>(Find(L"BtnLiveSpeaker"));
    ASSERT_NE(nullptr, pSpeaker);
    EXPECT_EQ(1u, pSpeaker->GetTag());
    m_pView->OnSpeaker();
    EXPECT_EQ(0u, pSpeaker->GetTag());
    EXPECT_TRUE(pPanel->IsMuted());
    EXPECT_FALSE(pPanel->Slider()->IsEnabled());
    EXPECT_TRUE(PumpUntil([&] { return CLiveDlg::Instance().IsMuted(); }, 3000));

    // The pop-up above the volume button, centred on it.
    m_pView->OnVolumeEnter();
    EXPECT_TRUE(IsWindowVisible(pPanel->GetHWND()));
    RECT rcPanel = {};
    GetWindowRect(pPanel->GetHWND(), &rcPanel);
    RECT rcBtn = Find(L"BtnLiveVolume")->GetPos();
    MapWindowPoints(m_wnd.m_hWnd, nullptr, reinterpret_cast<POINT*>(&rcBtn), 2);
    EXPECT_EQ(rcBtn.top, rcPanel.bottom);
    EXPECT_LE(abs((rcPanel.left + rcPanel.right) / 2 - (rcBtn.left + rcBtn.right) / 2), 2);
    Pump(150);
    confctrltest::PaintOf(pPanel->Slider()->GetParent(), 255, 43, L"liveview_volume_muted.bmp");

    // Dragging the muted slider: the value goes to the player and the sound is on again.
    pPanel->Slider()->SetEnabled(true);
    pPanel->Slider()->SetValue(33);
    pPanel->GetPaintManagerPtr()->SendNotify(pPanel->Slider(), L"valuechanged");
    Pump(100);
    EXPECT_EQ(1u, pSpeaker->GetTag());
    EXPECT_FALSE(pPanel->IsMuted());
    EXPECT_FALSE(CLiveDlg::Instance().IsMuted());
    EXPECT_EQ(33, CLiveDlg::Instance().GetVolume());
    EXPECT_EQ(L"33", Str(m_config.strVolume)) << "the choice is kept for the next room";
    Pump(150);
    confctrltest::PaintOf(pPanel->Slider()->GetParent(), 255, 43, L"liveview_volume.bmp");
    m_pView->HideVolumePanel();
    EXPECT_FALSE(IsWindowVisible(pPanel->GetHWND()));
}

// The quality menu lists the room's classes; the source menu one item per source with both checked; choosing a
// source hides the other and choosing it again shows both; a one-source room ignores the source items.
TEST_F(LiveView, QualityAndSourceMenus)
{
    OpenLive(21, L"Hall");
    ASSERT_TRUE(WaitPlaying());
    SetForegroundWindow(m_wnd.m_hWnd);
    Pump(50);
    m_pView->ShowFormatMenu();
    ASSERT_TRUE(IsWindow(m_pView->GetOpenMenu()));
    EXPECT_EQ(1, m_pView->GetOpenMenuKind());
    CMenuWnd* pMenu = CMenuWnd::FromHandle(m_pView->GetOpenMenu());
    ASSERT_NE(nullptr, pMenu);
    EXPECT_NE(nullptr, pMenu->GetPaintManager().FindControl(L"VIDEO_HD"));
    EXPECT_NE(nullptr, pMenu->GetPaintManager().FindControl(L"VIDEO_FLUENCY"));
    EXPECT_EQ(nullptr, pMenu->GetPaintManager().FindControl(L"VIDEO_FHD"));
    RECT rcMenu = {};
    GetWindowRect(m_pView->GetOpenMenu(), &rcMenu);
    RECT rcBtn = Find(L"BtnVideoFormat")->GetPos();
    MapWindowPoints(m_wnd.m_hWnd, nullptr, reinterpret_cast<POINT*>(&rcBtn), 2);
    EXPECT_LE(rcMenu.bottom, rcBtn.top + 1) << "the menu opens above the button";
    EXPECT_LE(abs((rcMenu.left + rcMenu.right) / 2 - (rcBtn.left + rcBtn.right) / 2), 2);

    // A quality from the menu; one the room's list has no entry for takes the default, never reads past its end.
    m_pView->OnFormatItem(0);
    EXPECT_EQ(Str(LangText(L"STRING_VIDEO_FLUENCY")), Str(Find(L"BtnVideoFormat")->GetText()));
    m_pView->OnFormatItem(3);

    // On the shared desktop of a loaded run another program's window can take the activation while the menu
    // stands, which closes it as it should: then it is opened again, and only then.
    HWND hSource = nullptr;
    for (int nTry = 0; nTry < 4 && !hSource; ++nTry)
    {
        conftest::CLostActivations lost;
        m_pView->ShowSourceMenu();
        hSource = m_pView->GetOpenMenu();
        ASSERT_TRUE(IsWindow(hSource));
        const HWND hOpened = hSource;
        Pump(150);
        if (!IsWindow(hSource) || m_pView->GetOpenMenu() != hSource)
        {
            ASSERT_GT(lost.Of(hOpened) + lost.Of(m_wnd.m_hWnd), 0) << "the source menu closed by itself";
            hSource = nullptr;
        }
    }
    ASSERT_NE(nullptr, hSource) << "the source menu closed four times";
    EXPECT_EQ(2, m_pView->GetOpenMenuKind());
    pMenu = CMenuWnd::FromHandle(hSource);
    ASSERT_NE(nullptr, pMenu);
    EXPECT_NE(nullptr, pMenu->GetPaintManager().FindControl(L"VideoSource1"));
    EXPECT_NE(nullptr, pMenu->GetPaintManager().FindControl(L"VideoSource2"));
    RECT rcSource = {};
    GetClientRect(hSource, &rcSource);
    confctrltest::PaintOf(pMenu->GetPaintManager().GetRoot(), rcSource.right, rcSource.bottom, L"liveview_sourcemenu.bmp");
    m_pView->CloseMenu();
    EXPECT_EQ(0, m_pView->GetOpenMenuKind());

    m_pView->OnSourceOneItem();
    EXPECT_EQ(3, m_pView->GetSourceMode());
    m_pView->OnSourceTwoItem();
    EXPECT_EQ(3, m_pView->GetSourceMode()) << "the only source shown stays";
    m_pView->OnSourceOneItem();
    EXPECT_EQ(1, m_pView->GetSourceMode());
    m_pView->OnSourceTwoItem();
    EXPECT_EQ(2, m_pView->GetSourceMode());
    m_pView->OnSourceTwoItem();
    EXPECT_EQ(1, m_pView->GetSourceMode());
}

}  // namespace
