/*
 * Prepares language, fonts, resources and shadow for the watchdog's windows. WatchUiStart can run
 * repeatedly, once per order, and leaves one reference to the resource library in g_hResource,
 * which WatchResourceModule hands out and WatchUiEnd frees.
 */
#include "WatchUi.h"

#include <string>

#include "DataDir.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "SkinShadow.h"
#include "WatchCommand.h"

using namespace LumoraCore;

namespace {
HMODULE g_hResource = nullptr;
}

void WatchUiStart()
{
    // From this program's folder, never by the search order; each start keeps
    // the newest handle.
    HMODULE hOld = g_hResource;
    g_hResource = LoadLibraryExW((WatcherFolder() + L"ovraresource.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    // The new load comes first, so the library stays mapped while its old reference is dropped. If
    // loading fails, the earlier handle stays in use.
    if (hOld && g_hResource)
        FreeLibrary(hOld);
    else if (!g_hResource)
        g_hResource = hOld;

    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    const std::wstring strIni = std::wstring(szData) + L"login.ini";
    if (ITranslator* pLang = GetLanPtr())
    {
        pLang->Init((WatcherFolder() + L"i18n\\").c_str(), L"chinese");
        wchar_t szLang[64] = {};
        // Without an entry in login.ini the language stays chinese.
        GetPrivateProfileStringW(L"LangType", L"loginlang", L"chinese", szLang, 64, strIni.c_str());
        pLang->SetLanguage(szLang);
    }
    CPaintManagerUI::SetYaHei(GetPrivateProfileIntW(L"Font", L"YaHei", 0, strIni.c_str()) != 0);
    HINSTANCE hInstance = GetModuleHandleW(nullptr);
    CPaintManagerUI::SetInstance(hInstance);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath());
    CPaintManagerUI::SetResourceDll(g_hResource);
    CPaintManagerUI::SetResourceIndexFileName(L"resource.ini");
    CSkinShadow::Initialize(hInstance);
    CSkinShadow::SetImage(1535, L"png", g_hResource);
}

HMODULE WatchResourceModule() { return g_hResource; }

void WatchUiEnd()
{
    if (g_hResource)
        FreeLibrary(g_hResource);
    // Cleared so that a second call frees nothing.
    g_hResource = nullptr;
}
