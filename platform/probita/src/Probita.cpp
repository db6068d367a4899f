// probita.dll: the diagnosis window. Callers reach the exports by ordinal
// (probita.def).
#include "ToolWindow.h"

namespace {
typedef void (*PFN_DIAGNOSE_CALLBACK)(int nCode, int* pnValue);

CToolWindow g_diagnose(L"ProbitaDiagnose");
PFN_DIAGNOSE_CALLBACK g_pfnCallback = nullptr;
int g_nShownPage = 0;
// The device lists reloaded, one bit per kind (1 microphones, 2 cameras, 3 speakers).
int g_nUpdatedKinds = 0;
}  // namespace

extern "C" {
void SetDiagnoseCallBackFunc(PFN_DIAGNOSE_CALLBACK pfn) { g_pfnCallback = pfn; }
HWND ShowDiagnose()
{
    g_nShownPage = 0;
    return g_diagnose.Show(nullptr);
}
void DestroyDiagnose() { g_diagnose.Destroy(); }
void HideDiagnose() { g_diagnose.Hide(); }
HWND OpenDiagnosePage(int nPage)
{
    g_nShownPage = nPage;
    return g_diagnose.Show(nullptr);
}
void UpdateDiagnseInfo(int nKind)
{
    if (nKind >= 1 && nKind <= 3)
        g_nUpdatedKinds |= 1 << nKind;
}

// For tests.
int ProbitaTest_GetShownPage() { return g_nShownPage; }
int ProbitaTest_TakeUpdatedKinds()
{
    const int n = g_nUpdatedKinds;
    g_nUpdatedKinds = 0;
    return n;
}
int ProbitaTest_RaiseCallBack(int nCode, int nValue)
{
    if (!g_pfnCallback)
        return 0;
    g_pfnCallback(nCode, &nValue);
    return 1;
}
}
