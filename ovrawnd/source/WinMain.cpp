// The entry of Velmora.exe.
#include <windows.h>
#include <ole2.h>

#include "LateLoad.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "app/StartSteps.h"

// The libraries the program loads late come from its own folder.
LATE_LOAD_HOOK;

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    MarkStartStep(L"entry");
    g_hInstance = hInstance;
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    MarkStartStep(L"com and ole");

    // A start that failed ends at once, without the shut-down sequence.
    if (!theApp.InitInstance(lpCmdLine))
        return 0;

    LumoraCore::CPaintManagerUI::MessageLoop();
    LumoraCore::CPaintManagerUI::Term();

    theApp.ExitInstance();
    OleUninitialize();
    CoUninitialize();
    return 0;
}
