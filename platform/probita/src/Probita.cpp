// probita.dll: the diagnosis window. Callers reach the exports by ordinal
// (probita.def).
#include "ToolWindow.h"

namespace {
CToolWindow g_diagnose(L"ProbitaDiagnose");
}

extern "C" {
HWND ShowDiagnose() { return g_diagnose.Show(nullptr); }
void DestroyDiagnose() { g_diagnose.Destroy(); }
void HideDiagnose() { g_diagnose.Hide(); }
}
