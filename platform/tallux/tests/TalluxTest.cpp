// tallux.dll as the main program reaches it: loaded at run time, exports by
// ordinal.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

typedef HWND (*PFN_SHOW)(HWND);
typedef void (*PFN_VOID)();

template <class T>
T Proc(HMODULE hDll, int nOrdinal)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hDll, MAKEINTRESOURCEA(nOrdinal))));
}

TEST(Tallux, StatisticsWindowBelongsToItsOwnerUntilDestroyed)
{
    HMODULE hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\tallux.dll").c_str());
    ASSERT_TRUE(hDll);
    auto pfnShow = Proc<PFN_SHOW>(hDll, 1);
    auto pfnHide = Proc<PFN_VOID>(hDll, 2);
    auto pfnDestroy = Proc<PFN_VOID>(hDll, 3);
    ASSERT_TRUE(pfnShow && pfnHide && pfnDestroy);

    HWND hOwner = CreateWindowExW(0, L"Static", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hOwner);
    HWND hWnd = pfnShow(hOwner);
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_EQ(hOwner, GetWindow(hWnd, GW_OWNER));
    pfnHide();
    EXPECT_TRUE(IsWindow(hWnd));
    EXPECT_FALSE(IsWindowVisible(hWnd));
    pfnDestroy();
    EXPECT_FALSE(IsWindow(hWnd));
    pfnDestroy();
    DestroyWindow(hOwner);
    FreeLibrary(hDll);
}

TEST(Tallux, StatisticLogSwitchAnswersThePreviousState)
{
    HMODULE hDll = LoadLibraryW(L"tallux.dll");
    ASSERT_NE(nullptr, hDll);
    typedef int (*PFN_SETLOG)(int, int);
    auto pfnSet = Proc<PFN_SETLOG>(hDll, 9);
    ASSERT_NE(nullptr, pfnSet);
    pfnSet(0, 0);
    EXPECT_EQ(0, pfnSet(1, 3));
    EXPECT_EQ(1, pfnSet(1, 5));
    EXPECT_EQ(1, pfnSet(0, 0));
    EXPECT_EQ(0, pfnSet(0, 0));
    FreeLibrary(hDll);
}

}  // namespace

namespace {

TEST(Tallux, ResetAndNetworkRefreshAreCountedWithOrWithoutTheWindow)
{
    HMODULE hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\tallux.dll").c_str());
    ASSERT_TRUE(hDll);
    typedef int (*PFN_GET)();
    const int nReset = Proc<PFN_GET>(hDll, 40)();
    const int nNet = Proc<PFN_GET>(hDll, 41)();
    Proc<PFN_VOID>(hDll, 4)();
    Proc<PFN_VOID>(hDll, 5)();
    HWND hWnd = Proc<PFN_SHOW>(hDll, 1)(nullptr);
    ASSERT_TRUE(IsWindow(hWnd));
    Proc<PFN_VOID>(hDll, 5)();
    EXPECT_EQ(nReset + 1, Proc<PFN_GET>(hDll, 40)());
    EXPECT_EQ(nNet + 2, Proc<PFN_GET>(hDll, 41)());
    Proc<PFN_VOID>(hDll, 3)();
    FreeLibrary(hDll);
}

}  // namespace

#include <cstring>
#include <vector>

#include "MirvoTestSupport.h"
#include "StatisticWnd.h"
#include "ZqvMtMediaTypes.h"

namespace {

TEST(TalluxFigures, TheLossFiguresComeFromTheMonitorsRecord)
{
    EXPECT_FALSE(ReadStatistic(nullptr, ZQVMT_STAT_SIZE).bValid);
    std::vector<uint8_t> record(ZQVMT_STAT_SIZE, 0);
    EXPECT_FALSE(ReadStatistic(record.data(), record.size() - 1).bValid) << "a short record is none";
    const uint32_t dwRecv = 7, dwSend = 3, dwSecond = 250;
    memcpy(&record[ZQVMT_STAT_VIDEO_LOSS_RECV], &dwRecv, 4);
    memcpy(&record[ZQVMT_STAT_VIDEO_LOSS_SEND1], &dwSend, 4);
    memcpy(&record[ZQVMT_STAT_VIDEO_LOSS_SEND2], &dwSecond, 4);
    const TStatisticFigures t = ReadStatistic(record.data(), record.size());
    EXPECT_TRUE(t.bValid);
    EXPECT_EQ(7u, t.dwLossRecv);
    EXPECT_EQ(3u, t.dwLossSend);
    EXPECT_EQ(250u, t.dwLossSecond);
}

TEST(TalluxWindow, ShowsNoFiguresOutsideACallAndClearsThemAtTheEnd)
{
    CStatisticWnd* pWnd = new CStatisticWnd;
    HWND hWnd = pWnd->Open(nullptr, false);
    ASSERT_TRUE(IsWindow(hWnd));
    ShowWindow(hWnd, SW_SHOW);
    LumoraCore::CPaintManagerUI* pm = pWnd->GetPaintManagerPtr();
    EXPECT_FALSE(pWnd->Shown().bValid) << "the monitor's empty record is no figure";
    EXPECT_EQ(L"-", MirvoTest::Text(pm->FindControl(L"ValueLossRecv")));
    EXPECT_EQ(MirvoTest::English(L"STRING_STAT_NONE"), MirvoTest::Text(pm->FindControl(L"TextNote")));
    pWnd->Refresh();
    EXPECT_TRUE(pWnd->Shown().bValid) << "a report makes the figures live";
    EXPECT_EQ(L"0 %", MirvoTest::Text(pm->FindControl(L"ValueLossRecv")));
    EXPECT_EQ(L"", MirvoTest::Text(pm->FindControl(L"TextNote")));
    pWnd->Reset();
    EXPECT_FALSE(pWnd->Shown().bValid);
    EXPECT_EQ(L"-", MirvoTest::Text(pm->FindControl(L"ValueLossSend")));
    EXPECT_EQ(MirvoTest::English(L"STRING_STAT_TITLE"), MirvoTest::Text(pm->FindControl(L"title")));
    DestroyWindow(hWnd);
    MirvoTest::PumpFor(10);
}

}  // namespace
