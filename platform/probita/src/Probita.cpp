// probita.dll: the diagnosis window. Callers reach the exports by ordinal
// (probita.def). The window frees itself when destroyed: only its handle is
// kept, with the object while the window stands.
#include <new>

#include "DiagnoseWnd.h"

namespace {
typedef void (*PFN_DIAGNOSE_CALLBACK)(int nCode, int* pnValue);

HWND g_hDiagnose = nullptr;
CDiagnoseWnd* g_pDiagnose = nullptr;
PFN_DIAGNOSE_CALLBACK g_pfnCallback = nullptr;
// The device lists reloaded, one bit per kind (1 microphones, 2 cameras, 3 speakers).
int g_nUpdatedKinds = 0;

CDiagnoseWnd* Diagnose() { return g_hDiagnose && IsWindow(g_hDiagnose) ? g_pDiagnose : nullptr; }

class CDiagnoseHost : public IDiagnoseHost
{
public:
    void RaiseCallBack(int nCode, int nValue) override
    {
        if (g_pfnCallback)
            g_pfnCallback(nCode, &nValue);
    }
};
CDiagnoseHost g_host;

HWND OpenDiagnose(int nPage)
{
    if (CDiagnoseWnd* p = Diagnose())
        return p->Open(nPage);
    CDiagnoseWnd* p = new (std::nothrow) CDiagnoseWnd(&g_host);
    g_hDiagnose = p ? p->Open(nPage) : nullptr;
    if (!g_hDiagnose)
    {
        delete p;
        g_pDiagnose = nullptr;
        return nullptr;
    }
    g_pDiagnose = p;
    return g_hDiagnose;
}
}  // namespace

extern "C" {
void SetDiagnoseCallBackFunc(PFN_DIAGNOSE_CALLBACK pfn) { g_pfnCallback = pfn; }
HWND ShowDiagnose() { return OpenDiagnose(0); }
void DestroyDiagnose()
{
    if (Diagnose())
        DestroyWindow(g_hDiagnose);
    g_hDiagnose = nullptr;
    g_pDiagnose = nullptr;
}
void HideDiagnose()
{
    if (CDiagnoseWnd* p = Diagnose())
        p->Hide();
}
HWND OpenDiagnosePage(int nPage) { return OpenDiagnose(nPage); }
void UpdateDiagnseInfo(int nKind)
{
    if (nKind < 1 || nKind > 3)
        return;
    g_nUpdatedKinds |= 1 << nKind;
    if (CDiagnoseWnd* p = Diagnose())
        p->ReloadDevices(nKind);
}

// For tests.
int ProbitaTest_GetShownPage()
{
    CDiagnoseWnd* p = Diagnose();
    return p ? p->ShownPage() : 0;
}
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
