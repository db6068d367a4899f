// refitter.exe, the update installer: started by the update unpacker once
// the package lies checked in the staging folder; shows its window while the
// work installs it, then starts the launcher again.
#include <windows.h>
#include <objbase.h>
#include <ole2.h>
#include <shellapi.h>
#include <objidl.h>
#include <gdiplus.h>

#include "PaintManagerUI.h"
#include "RefitterApp.h"
#include "RefitterDlg.h"
#include "RefitterText.h"
#include "SkinShadow.h"
#include "SetupProcess.h"
#include "UpdateChain.h"
#include "UpdateKey.h"

using namespace LumoraCore;

// Sets up COM, GDI+ and the skin, runs the window's message loop, and undoes the setup in reverse
// order. It returns 0 on each path, so the exit code does not tell success from failure.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    CRefitterApp* pApp = new CRefitterApp;
    // ReadOptions runs before the rights check, so a start without administrator rights is logged
    // too.
    const bool bOptions = argv && pApp->ReadOptions(argc, argv);
    // The options were stored as strings of their own, so the argument array can go now.
    if (argv)
        LocalFree(argv);
    if (!bOptions || !SetupProcess::IsAdministrator())
    {
        // Bad options leave only log lines; the box is for missing rights.
        if (bOptions)
            MessageBoxW(nullptr, RefitterText(RT_NOT_ADMIN), L"Velmora", MB_OK | MB_ICONWARNING);
        delete pApp;
        OleUninitialize();
        CoUninitialize();
        return 0;
    }
    // GDI+ must run before the window exists, because Init loads the picture with it.
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    CPaintManagerUI::SetInstance(hInstance);
    CPaintManagerUI::SetResourceDll(hInstance);
    CSkinShadow::Initialize(hInstance);
    CSkinShadow::SetImage(IDB_REFITTER_SHADOW, L"png", hInstance);

    std::wstring ini, value;
    // This must precede creating the window, whose title and texts depend on it. The installation
    // language is read separately for the work.
    g_nRefitterLang = UpdateChain::ReadUiLanguage(&ini, &value);
    UpdateChain::Logf(L"Lang Path :%ls", ini.c_str());
    UpdateChain::Logf(L"LangType :%ls", value.c_str());
    TUpdateWork work = SystemUpdateWork(CRefitterApp::ReadInstallLanguage());
    work.strPublicKey = UpdatePublicKey();

    CRefitterDlg* pDlg =
        new CRefitterDlg(pApp->m_strInstallDir, pApp->m_strUpdateDir, pApp->m_strLatestVer, work, &pApp->m_bRestart);
    pDlg->Create(nullptr, RefitterText(RT_TITLE), WS_CAPTION | WS_THICKFRAME, WS_EX_WINDOWEDGE, CW_USEDEFAULT,
                 CW_USEDEFAULT, 0, 0, nullptr);
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOWNORMAL);
    CPaintManagerUI::MessageLoop();

    // The flag lives in the application object, so it is read before that is deleted. It is still
    // false if no end page was reached.
    if (pApp->m_bRestart)
        CUpdateFileOperator::StartLauncher();
    delete pApp;
    Gdiplus::GdiplusShutdown(gdiplus);
    OleUninitialize();
    CoUninitialize();
    return 0;
}
