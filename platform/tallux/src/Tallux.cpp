// tallux.dll: the call-statistics window. Callers reach the exports by
// ordinal (tallux.def).
#include "ToolWindow.h"

namespace {
CToolWindow g_statistic(L"TalluxStatistic");
// The statistics' screen printing and its level.
int g_nStatisticLog = 0;
int g_nStatisticLevel = 0;
int g_nResetCount = 0;
int g_nNetUpdateCount = 0;
}  // namespace

extern "C" {
HWND ShowStatistic(HWND hOwner) { return g_statistic.Show(hOwner); }
void HideStatistic() { g_statistic.Hide(); }
void DestroyStatistic() { g_statistic.Destroy(); }
// The end of a conference clears the figures.
void ReSetStatic() { ++g_nResetCount; }
// The middleware reported new network figures.
void UpdateNetStatic()
{
    ++g_nNetUpdateCount;
    if (HWND hWnd = g_statistic.Get())
        InvalidateRect(hWnd, nullptr, FALSE);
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
