// confdesk.exe: the meeting-management web view the main program starts with
// its window handle ("#<handle>").
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>

#include <string>

#include "ConfdeskText.h"
#include "DataDir.h"
#include "ITranslator.h"
#include "MainFrameDlg.h"
#include "PaintManagerUI.h"
#include "SkinShadow.h"

using namespace LumoraCore;

namespace {

// Returning FALSE stops the enumeration at the first window with the property that
// CMainFrameDlg::OnCreate sets. Without a match the caller's handle stays null.
BOOL CALLBACK FindRunning(HWND hWnd, LPARAM lp)
{
    if (GetPropW(hWnd, L"Confdesk20130802"))
    {
        *reinterpret_cast<HWND*>(lp) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Keeps the closing backslash, so "C:\App\confdesk.exe" gives "C:\App\" and names can be appended
// directly.
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring folder = sz;
    folder.resize(folder.rfind(L'\\') + 1);
    return folder;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    HANDLE hMutex = CreateMutexW(nullptr, FALSE, L"MMSINGLEv1.0");
    // GetLastError has to be read right after CreateMutexW, before another call changes it. The
    // handle stays open until the end, which is how a second start notices this one.
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        HWND hRunning = nullptr;
        EnumChildWindows(GetDesktopWindow(), FindRunning, reinterpret_cast<LPARAM>(&hRunning));
        if (hRunning)
        {
            if (IsIconic(hRunning) || !IsWindowVisible(hRunning))
                ShowWindow(hRunning, SW_RESTORE);
            SetForegroundWindow(hRunning);
            // When the window has an open popup such as a dialog, that popup gets the focus
            // instead of its owner.
            SetForegroundWindow(GetLastActivePopup(hRunning));
        }
        // 183 is the value of ERROR_ALREADY_EXISTS.
        return 183;
    }

    const std::wstring folder = ProgramFolder();
    CPaintManagerUI::SetInstance(hInstance);
    CPaintManagerUI::SetResourcePath(folder.c_str());
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    const std::wstring ini = std::wstring(szData) + L"login.ini";
    if (ITranslator* pLang = GetLanPtr())
    {
        // Chinese is loaded first, then the language saved in login.ini is chosen; without an
        // entry it is Chinese again.
        pLang->Init((folder + L"i18n\\").c_str(), L"chinese");
        wchar_t szLang[64] = {};
        GetPrivateProfileStringW(L"LangType", L"loginlang", L"chinese", szLang, 64, ini.c_str());
        pLang->SetLanguage(szLang);
    }
    CPaintManagerUI::SetYaHei(GetPrivateProfileIntW(L"Font", L"YaHei", 0, ini.c_str()) != 0);
    // The flag maps the library for its resources only: its DllMain does not run and its imports
    // are not loaded.
    HMODULE hResource = LoadLibraryExW((folder + L"ovraresource.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!hResource)
        return 0;
    CPaintManagerUI::SetResourceDll(hResource);
    CPaintManagerUI::SetResourceIndexFileName(L"resource.ini");
    CSkinShadow::Initialize(hInstance);
    CSkinShadow::SetImage(1535, L"png", hResource);
    if (FAILED(OleInitialize(nullptr)))
        return 0;
    {
        // The block destroys the window object before the paint manager and OLE are shut down.
        CMainFrameDlg dlg(GetCommandLineW());
        dlg.Create(nullptr, ConfdeskText(L"STRING_MEETING_MANAGE").c_str(), WS_OVERLAPPEDWINDOW,
                   WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0, 600, 800);
        dlg.CenterWindow();
        dlg.ShowWindow(SW_SHOW);
        CPaintManagerUI::MessageLoop();
    }
    CPaintManagerUI::Term();
    OleUninitialize();
    CloseHandle(hMutex);
    return 0;
}
