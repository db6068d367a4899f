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
#include "SetupText.h"
#include "SkinShadow.h"

using namespace LumoraCore;

namespace {

int CALLBACK FontProc(const LOGFONTW* pFont, const TEXTMETRICW*, DWORD dwType, LPARAM lParam)
{
    const ENUMLOGFONTEXW* pEx = reinterpret_cast<const ENUMLOGFONTEXW*>(pFont);
    if ((dwType & RASTER_FONTTYPE) || wcscmp(pEx->elfScript, L"OEM/DOS") == 0)
        return 1;
    const wchar_t* pszFace = pFont->lfFaceName;
    for (const wchar_t* p : {L"宋体-PUA", L"@宋体-PUA", L"Arial Unicode MS", L"@Arial Unicode MS"})
        if (wcscmp(pszFace, p) == 0)
            return 1;
    if (wcscmp(pszFace, L"微软雅黑") == 0 || wcscmp(pszFace, L"Microsoft YaHei") == 0)
        *reinterpret_cast<bool*>(lParam) = true;
    return 1;
}

bool HasYaHei()
{
    bool bYaHei = false;
    HDC hdc = GetDC(nullptr);
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(hdc, &lf, FontProc, reinterpret_cast<LPARAM>(&bYaHei), 0);
    ReleaseDC(nullptr, hdc);
    return bYaHei;
}

bool IsAdministrator()
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID pAdmins = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &pAdmins))
        return false;
    BOOL bMember = FALSE;
    if (!CheckTokenMembership(nullptr, pAdmins, &bMember))
        bMember = FALSE;
    FreeSid(pAdmins);
    return bMember != FALSE;
}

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
    CPaintManagerUI::SetYaHei(HasYaHei());
    CSkinShadow::Initialize(hInstance);
    CSkinShadow::SetImage(IDB_SETUP_SHADOW, L"png", hInstance);

    CProcessLogic& logic = GetProcessLogic();
    TSetupPayload payload;
    LoadSetupPayload(hInstance, payload);
    logic.Reset(SystemSetupPlaces(), payload);
    logic.m_pfnShowBox = SetupMessageBox;

    wchar_t szPrevious[260] = {};
    const bool bPrevious = logic.GetInstalledPath(szPrevious) && szPrevious[0];
    if (bPrevious)
        logic.WriteRegLanguage();
    else
        logic.SetLanguageFromSystem();

    wchar_t sz[256];
    if (!IsAdministrator())
    {
        swprintf(sz, 256, SetupText(ST_NEED_ADMIN_FMT), kProductName);
        logic.ShowBox(nullptr, SETUP_BOX_OK, sz, SetupText(ST_NOTE));
        return End();
    }
    logic.WriteLog(L"[_tWinMain]Before CreateMutex");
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
    logic.RemoveWorkFolders();
    return End();
}
