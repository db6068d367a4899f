// tallux.dll: the call-statistics window. Callers reach the exports by
// ordinal (tallux.def).
#include "ToolWindow.h"

namespace {
CToolWindow g_statistic(L"TalluxStatistic");
// The statistics' screen printing and its level.
int g_nStatisticLog = 0;
int g_nStatisticLevel = 0;
}

extern "C" {
HWND ShowStatistic(HWND hOwner) { return g_statistic.Show(hOwner); }
void HideStatistic() { g_statistic.Hide(); }
void DestroyStatistic() { g_statistic.Destroy(); }
// Switches the statistics' screen printing; the previous switch.
int SetStatisticLog(int bOn, int nLevel)
{
    const int nPrevious = g_nStatisticLog;
    g_nStatisticLog = bOn ? 1 : 0;
    g_nStatisticLevel = bOn ? nLevel : 0;
    return nPrevious;
}
}
