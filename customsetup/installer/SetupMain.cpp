// velmora_setup.exe: checks whether the installation may start, chooses the
// language, writes the settings into its private work folder and runs the
// wizard.
#include <windows.h>
#include <objbase.h>
#include <ole2.h>

#include <cstdio>

#include "InstallerDlg.h"
#include "LangSelDlg.h"
#include "MessageBoxDlg.h"
#include "PaintManagerUI.h"
#include "ProcessLogic.h"
#include "SetupFonts.h"
#include "SetupProcess.h"
#include "SetupText.h"
#include "SkinShadow.h"

using namespace LumoraCore;

namespace {

// Undoes the two initialisations in reverse order, OLE before COM. Every return of wWinMain goes
// through here, so a refused, a cancelled and a completed setup end with the same exit code 0.
int End()
{
    OleUninitialize();
    CoUninitialize();
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    CPaintManagerUI::SetInstance(hInstance);
    CPaintManagerUI::SetResourceDll(hInstance);
    CPaintManagerUI::SetYaHei(SetupFonts::HasYaHei());
    CSkinShadow::Initialize(hInstance);
    CSkinShadow::SetImage(IDB_SETUP_SHADOW, L"png", hInstance);

    CProcessLogic& logic = GetProcessLogic();
    // The payload is loaded first because Reset takes it along with the places; the box function
    // is set before the first ShowBox below.
    TSetupPayload payload;
    LoadSetupPayload(hInstance, payload);
    logic.Reset(SystemSetupPlaces(), payload);
    logic.m_pfnShowBox = SetupMessageBox;

    wchar_t szPrevious[260] = {};
    // A successful call that leaves an empty path counts as no earlier installation.
    const bool bPrevious = logic.GetInstalledPath(szPrevious) && szPrevious[0];
    if (bPrevious)
        logic.WriteRegLanguage();
    else
        logic.SetLanguageFromSystem();

    wchar_t sz[256];
    if (!SetupProcess::IsAdministrator())
    {
        swprintf(sz, 256, SetupText(ST_NEED_ADMIN_FMT), kProductName);
        logic.ShowBox(nullptr, SETUP_BOX_OK, sz, SetupText(ST_NOTE));
        return End();
    }
    logic.WriteLog(L"[_tWinMain]Before CreateMutex");
    // The handle is not kept, so the named mutex lasts until this process ends. GetLastError must
    // come before the next log call, which could overwrite the code.
    CreateMutexW(nullptr, FALSE, L"Velmora_Installer");
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        logic.WriteLog(L"[_tWinMain]ERROR_ALREADY_EXISTS");
        logic.ShowBox(nullptr, SETUP_BOX_OK, SetupText(ST_ALREADY_RUNNING), SetupText(ST_NOTE));
        logic.WriteLog(L"[_tWinMain]dlgMsgBox.DoModal();");
        return End();
    }
    logic.WriteLog(L"[_tWinMain]After  CreateMutex");
    if (bPrevious)
        logic.m_strOldInstallPath = szPrevious;  // its processes are the product's too
    if (CheckRunningProduct())
        return End();
    // The old path served only the running check; from here on bPrevious and szPrevious decide.
    logic.m_strOldInstallPath.clear();

    wchar_t szTitle[128];
    swprintf(szTitle, 128, L"%ls Setup", kProductName);
    if (bPrevious)
    {
        logic.SetInstallPath(szPrevious);
        logic.m_bUpgrade = 1;
    }
    else
    {
        // Only a first setup asks for the language. A result other than 1 leaves before the
        // settings are exported.
        logic.m_bUpgrade = 0;
        CLangSelDlg lang;
        if (!lang.Create(nullptr, szTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, 0))
            return End();
        lang.CenterWindow();
        if (lang.ShowModal() != 1)
            return End();
    }
    logic.WriteLog(L"[_tWinMain]Before ExportSetting");
    if (!logic.ExportSetting())
        return End();
    logic.WriteLog(L"[_tWinMain]After ExportSetting");

    CInstallerDlg wizard;
    if (wizard.Create(nullptr, szTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_LAYERED, 0, 0, 0, 0))
    {
        wizard.CenterWindow();
        ::ShowWindow(wizard.GetHWND(), SW_SHOW);
        CPaintManagerUI::MessageLoop();
    }
    // The install thread ends before the work folders are removed, so it cannot be using them.
    // Both steps also run when Create failed and the loop was skipped.
    logic.EndInstallThread();
    logic.RemoveWorkFolders();
    return End();
}
