// tallux.dll: the call-statistics window. Callers reach the exports by
// ordinal (tallux.def). The window frees itself when destroyed: only its
// handle is kept, with the object while the window stands.
#include <new>

#include "StatisticWnd.h"

namespace {
HWND g_hStatistic = nullptr;
CStatisticWnd* g_pStatistic = nullptr;
// The statistics' screen printing and its level.
int g_nStatisticLog = 0;
int g_nStatisticLevel = 0;
int g_nResetCount = 0;
int g_nNetUpdateCount = 0;
// Figures came since the last conference ended.
bool g_bLive = false;

CStatisticWnd* Statistic() { return g_hStatistic && IsWindow(g_hStatistic) ? g_pStatistic : nullptr; }
}  // namespace

extern "C" {
HWND ShowStatistic(HWND hOwner)
{
    CStatisticWnd* p = Statistic();
    if (!p)
    {
        p = new (std::nothrow) CStatisticWnd;
        g_hStatistic = p ? p->Open(hOwner, g_bLive) : nullptr;
        if (!g_hStatistic)
        {
            delete p;
            g_pStatistic = nullptr;
            return nullptr;
        }
        g_pStatistic = p;
    }
    else if (g_bLive)
        p->Refresh();
    ShowWindow(g_hStatistic, SW_SHOW);
    SetForegroundWindow(g_hStatistic);
    return g_hStatistic;
}
void HideStatistic()
{
    if (Statistic())
        ShowWindow(g_hStatistic, SW_HIDE);
}
void DestroyStatistic()
{
    if (Statistic())
        DestroyWindow(g_hStatistic);
    g_hStatistic = nullptr;
    g_pStatistic = nullptr;
}
// The end of a conference clears the figures.
void ReSetStatic()
{
    ++g_nResetCount;
    g_bLive = false;
    if (CStatisticWnd* p = Statistic())
        p->Reset();
}
// The middleware reported new network figures.
void UpdateNetStatic()
{
    ++g_nNetUpdateCount;
    g_bLive = true;
    if (CStatisticWnd* p = Statistic())
        p->Refresh();
}
// Switches the statistics' screen printing; the previous switch.
int SetStatisticLog(int bOn, int nLevel)
{
    const int nPrevious = g_nStatisticLog;
    g_nStatisticLog = bOn ? 1 : 0;
    g_nStatisticLevel = bOn ? nLevel : 0;
    return nPrevious;
}

// For tests.
int TalluxTest_GetResetCount() { return g_nResetCount; }
int TalluxTest_GetNetUpdateCount() { return g_nNetUpdateCount; }
}
