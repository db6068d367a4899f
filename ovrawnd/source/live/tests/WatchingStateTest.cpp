// The watched room and the played programme: what they hold, what the main window is told when one opens or closes,
// and what is left to the live view once it has registered itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "mainframe/MainLogic.h"
#include "video/LiveState.h"

namespace {

struct TSeenMsg
{
    UINT uMsg;
    WPARAM wParam;
    std::wstring strText;  // the name the notices carry
};
std::vector<TSeenMsg> g_vecMainSeen;

LRESULT CALLBACK RecordingMainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == 5147 || uMsg == 5280 || uMsg == 5281 || uMsg == 5296 || uMsg == 5298)
    {
        std::wstring strText;
        if ((uMsg == 5281 || uMsg == 5296) && lParam)
            strText = reinterpret_cast<const wchar_t*>(lParam);
        g_vecMainSeen.push_back({uMsg, wParam, strText});
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

struct THookCall
{
    char chWhat;  // 'o' open, 's' stop, 't' stop the stream only
    bool bLive;
    std::wstring strAddr, strName, strPath;
};
std::vector<THookCall> g_vecHookCalls;

const wchar_t* W(const CUIString& str) { return static_cast<const wchar_t*>(str); }
void HookOpen(bool bLive, const CUIString& strAddr, const CUIString& strName, const CUIString& strPath)
{
    g_vecHookCalls.push_back({'o', bLive, W(strAddr), W(strName), W(strPath)});
}
void HookStop(bool bLive) { g_vecHookCalls.push_back({'s', bLive, L"", L"", L""}); }
void HookStopStream(bool bLive) { g_vecHookCalls.push_back({'t', bLive, L"", L"", L""}); }
const TLiveViewHooks kHooks = {HookOpen, HookStop, HookStopStream};

class WatchingState : public ::testing::Test
{
protected:
    HWND hMain = nullptr;
    CMainLogic mainLogic;
    CMainLogic* pOldMain = nullptr;
    CLiveState live;
    CVodPlayState vod;
    CLiveState* pOldLive = nullptr;
    CVodPlayState* pOldVod = nullptr;

    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RecordingMainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraWatchingMain";
        RegisterClassW(&wc);
        hMain = CreateWindowExW(0, wc.lpszClassName, L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                nullptr);
        ASSERT_NE(nullptr, hMain);
        mainLogic.SetMainWnd(hMain);
        pOldMain = g_pMainLogic;
        g_pMainLogic = &mainLogic;
        pOldLive = g_pLiveState;
        pOldVod = g_pVodPlayState;
        g_pLiveState = &live;
        g_pVodPlayState = &vod;
        g_vecMainSeen.clear();
        g_vecHookCalls.clear();
        SetLiveViewHooks(nullptr);
    }
    void TearDown() override
    {
        SetLiveViewHooks(nullptr);
        g_pLiveState = pOldLive;
        g_pVodPlayState = pOldVod;
        g_pMainLogic = pOldMain;
        DestroyWindow(hMain);
    }
};

// Opening tells the main window in order: the notice with the room's name, the flag, the central view.
TEST_F(WatchingState, OpeningTellsTheMainWindowNoticeFlagAndView)
{
    struct
    {
        bool bLive;
        UINT uNotice, uFlag;
        WPARAM wView;
    } const aCases[] = {
        {true, 5281, 5280, 4},
        {false, 5296, 5298, 6},
    };
    for (const auto& c : aCases)
    {
        g_vecMainSeen.clear();
        CRoomWatchState& state = c.bLive ? static_cast<CRoomWatchState&>(live) : vod;
        state.Set(L"http://127.0.50.15:8090", L"Weekly all-hands", L"/vrs/live/7001.json", 7001);
        state.SetPending(true);
        state.Resume();
        ASSERT_EQ(3u, g_vecMainSeen.size()) << c.bLive;
        EXPECT_EQ(c.uNotice, g_vecMainSeen[0].uMsg);
        EXPECT_EQ(1u, g_vecMainSeen[0].wParam);
        EXPECT_EQ(L"Weekly all-hands", g_vecMainSeen[0].strText);
        EXPECT_EQ(c.uFlag, g_vecMainSeen[1].uMsg);
        EXPECT_EQ(1u, g_vecMainSeen[1].wParam);
        EXPECT_EQ(5147u, g_vecMainSeen[2].uMsg);
        EXPECT_EQ(c.wView, g_vecMainSeen[2].wParam);
        EXPECT_TRUE(state.IsOpen());
        EXPECT_FALSE(state.IsPending());
    }
    EXPECT_TRUE(CLiveState::IsWatching());
    EXPECT_TRUE(CVodPlayState::IsPlaying());
}

// Without a live view the state closes the room with the main window's notices itself, only when it was open;
// a room that waits for a conference's end stays held through the call's stop.
TEST_F(WatchingState, StoppingClosesOnlyWhatWasOpenAndKeepsAWaitingRoom)
{
    struct
    {
        const char* pszWhat;
        bool bOpen, bPending;
        size_t nMessages;
        bool bRoomKept;
    } const aCases[] = {
        {"open", true, false, 3, false},
        {"held, never opened", false, false, 0, false},
        {"waiting for the conference", false, true, 0, true},
    };
    for (const auto& c : aCases)
    {
        g_vecMainSeen.clear();
        live.Set(L"http://127.0.50.15:8090", L"Weekly all-hands", L"/vrs/live/7001.json", 7001);
        live.SetOpen(c.bOpen);
        live.SetPending(c.bPending);
        CLiveState::StopLive();
        ASSERT_EQ(c.nMessages, g_vecMainSeen.size()) << c.pszWhat;
        for (const TSeenMsg& m : g_vecMainSeen)
            EXPECT_EQ(0u, m.wParam) << c.pszWhat << " message " << m.uMsg;
        if (c.nMessages)
        {
            EXPECT_EQ(5281u, g_vecMainSeen[0].uMsg);
            EXPECT_EQ(L"Weekly all-hands", g_vecMainSeen[0].strText);
        }
        EXPECT_FALSE(CLiveState::IsWatching()) << c.pszWhat;
        EXPECT_EQ(c.bRoomKept ? 7001 : 0, live.GetRoomNumber()) << c.pszWhat;
        EXPECT_EQ(c.bPending, CLiveState::IsResumePending()) << c.pszWhat;
    }
}

// Once the view has registered, it opens and closes the rooms; the state sends no closing notice of its own, and
// stopping only the stream keeps the room held.
TEST_F(WatchingState, TheRegisteredViewOpensAndClosesTheRooms)
{
    SetLiveViewHooks(&kHooks);
    vod.Set(L"http://127.0.50.15:8090", L"Town hall", L"/vrs/vod/31.json", 31);
    vod.Resume();
    ASSERT_EQ(1u, g_vecHookCalls.size());
    EXPECT_EQ('o', g_vecHookCalls[0].chWhat);
    EXPECT_FALSE(g_vecHookCalls[0].bLive);
    EXPECT_EQ(L"http://127.0.50.15:8090", g_vecHookCalls[0].strAddr);
    EXPECT_EQ(L"Town hall", g_vecHookCalls[0].strName);
    EXPECT_EQ(L"/vrs/vod/31.json", g_vecHookCalls[0].strPath);

    vod.StopStream();
    ASSERT_EQ(2u, g_vecHookCalls.size());
    EXPECT_EQ('t', g_vecHookCalls[1].chWhat);
    EXPECT_EQ(31, vod.GetRoomNumber());
    EXPECT_TRUE(CVodPlayState::IsPlaying());

    g_vecMainSeen.clear();
    CVodPlayState::StopVod();
    ASSERT_EQ(3u, g_vecHookCalls.size());
    EXPECT_EQ('s', g_vecHookCalls[2].chWhat);
    EXPECT_FALSE(g_vecHookCalls[2].bLive);
    EXPECT_TRUE(g_vecMainSeen.empty());
    EXPECT_FALSE(CVodPlayState::IsPlaying());
    EXPECT_EQ(0, vod.GetRoomNumber());
}

// Holding a new room lets the earlier one go, with its open and waiting marks.
TEST_F(WatchingState, HoldingANewRoomReplacesTheEarlierOne)
{
    live.Set(L"http://a", L"First", L"/vrs/live/1.json", 1);
    live.SetOpen(true);
    live.SetPending(true);
    live.Set(L"http://b", L"Second", L"/vrs/live/2.json", 2);
    EXPECT_EQ(2, live.GetRoomNumber());
    EXPECT_EQ(CUIString(L"Second"), live.GetName());
    EXPECT_EQ(CUIString(L"http://b"), live.GetAddr());
    EXPECT_EQ(CUIString(L"/vrs/live/2.json"), live.GetPath());
    EXPECT_FALSE(live.IsOpen());
    EXPECT_FALSE(live.IsPending());
    EXPECT_TRUE(g_vecMainSeen.empty());
}

}  // namespace
