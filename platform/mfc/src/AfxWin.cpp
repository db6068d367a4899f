/*
 * Keeps one record of the start-up values, which AfxWinInit fills and the getters read through
 * State(). It has no lock of its own.
 */
#include "afxwin.h"

#include <string>

namespace {

struct ModuleState
{
    HINSTANCE hInstance = nullptr;
    HINSTANCE hResource = nullptr;
    std::wstring strCmdLine;
    int nCmdShow = 0;
};

// Function-local so that a static object of the program may call the getters.
ModuleState& State()
{
    static ModuleState s;
    return s;
}

}  // namespace

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    if (!hInstance)
        return FALSE;
    ModuleState& s = State();
    s.hInstance = hInstance;
    // A further successful call thus undoes AfxSetResourceHandle.
    s.hResource = hInstance;
    // Copied, so the caller's buffer may change afterwards; a pointer from AfxGetCommandLine holds
    // until the next successful call.
    s.strCmdLine = lpCmdLine ? lpCmdLine : L"";
    s.nCmdShow = nCmdShow;
    return TRUE;
}

HINSTANCE AfxGetInstanceHandle() { return State().hInstance; }
HINSTANCE AfxGetResourceHandle() { return State().hResource; }
void AfxSetResourceHandle(HINSTANCE hResource) { State().hResource = hResource; }
LPCWSTR AfxGetCommandLine() { return State().strCmdLine.c_str(); }
int AfxGetShowCommand() { return State().nCmdShow; }
