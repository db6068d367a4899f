// tallux.dll: the call-statistics window. Callers reach the exports by
// ordinal (tallux.def).
#include "ToolWindow.h"

namespace {
CToolWindow g_statistic(L"TalluxStatistic");
}

extern "C" {
HWND ShowStatistic(HWND hOwner) { return g_statistic.Show(hOwner); }
void HideStatistic() { g_statistic.Hide(); }
void DestroyStatistic() { g_statistic.Destroy(); }
}
