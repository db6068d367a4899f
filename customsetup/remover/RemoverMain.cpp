// remover.exe, the uninstaller: asks once, then removes the installation the
// uninstall entry names, keeping the user's data.
#include <windows.h>
#include <objbase.h>
#include <ole2.h>

#include "PaintManagerUI.h"
#include "ProductKeys.h"
#include "RemoverDlg.h"
#include "RemoverText.h"
#include "SkinShadow.h"
#include "UnInstallProc.h"
#include "SetupFonts.h"
#include "SetupProcess.h"
#include "UpdateChain.h"

using namespace LumoraCore;

// Prepares COM and the UI library, checks the rights, picks the language and runs the window. The
// removal works on the CUnInstallProc created here, which the dialog only refers to. Each path
// returns 0, so the exit code does not tell whether anything was removed.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    CPaintManagerUI::SetInstance(hInstance);
    CPaintManagerUI::SetResourceDll(hInstance);
    CPaintManagerUI::SetYaHei(SetupFonts::HasYaHei());
    CSkinShadow::Initialize(hInstance);
    CSkinShadow::SetImage(IDB_REMOVER_SHADOW, L"png", hInstance);
    CUnInstallProc* pProc = new CUnInstallProc;
    // Set before the dialog can use pProc, because the constructor installs a box that shows
    // nothing and simply answers 1.
    pProc->SetBoxes(RemoverMessageBox, [](const std::wstring& strText) {
        MessageBoxW(nullptr, strText.c_str(), L"Error", MB_OK | MB_ICONINFORMATION);
    });
    // Tested ahead of the registry call, since opening a key below HKEY_LOCAL_MACHINE with
    // KEY_ALL_ACCESS needs administrator rights.
    if (!SetupProcess::IsAdministrator())
    {
        RemoverMessageBox(nullptr, REMOVER_BOX_OK, RemoverText(RM_CAPTION), RemoverText(RM_NOT_ADMIN));
        delete pProc;
        OleUninitialize();
        CoUninitialize();
        return 0;
    }
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" VELMORA_UNINSTALL_KEY_NAME, 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, &dwDisposition) == ERROR_SUCCESS)
    {
        DWORD dw = 0, cb = sizeof dw, type = 0;
        // Language holds a Windows language id: 1041 (Japanese) gives 2, 2052 (Simplified Chinese)
        // gives 0, and another such as 1033 gives 1. A newly created key, or a value that is
        // absent or not a DWORD, leaves g_nRemoverLang at its initial 0.
        if (dwDisposition == REG_OPENED_EXISTING_KEY &&
            RegQueryValueExW(hKey, L"Language", nullptr, &type, reinterpret_cast<BYTE*>(&dw), &cb) == ERROR_SUCCESS &&
            type == REG_DWORD)
            g_nRemoverLang = dw == 1041 ? 2 : dw == 2052 ? 0 : 1;
        RegCloseKey(hKey);
    }
    {
        // The inner block ends dlg before pProc is deleted, because the dialog holds a reference
        // to it.
        CRemoverDlg dlg(*pProc);
        if (dlg.Create(nullptr, RemoverTextFilled(RM_TITLE_FMT).c_str(),
                       WS_POPUPWINDOW | WS_DLGFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                       0, 0, nullptr))
        {
            dlg.CenterWindow();
            dlg.ShowWindow(SW_SHOWNORMAL);
            CPaintManagerUI::MessageLoop();
        }
    }
    delete pProc;
    OleUninitialize();
    CoUninitialize();
    return 0;
}
