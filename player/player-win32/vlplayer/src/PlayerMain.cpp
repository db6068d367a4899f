// vlplayer.exe -h HOST: plays inside the host window until the host's process ends or a newer player starts.
#include <windows.h>
#include <ole2.h>

#include <shellapi.h>

#include <string>

#include "CrachTracer.h"
#include "DataDir.h"
#include "ITranslator.h"
#include "Kestrun.h"
#include "PaintManagerUI.h"
#include "PlayerDlg.h"
#include "PlayerState.h"

using namespace LumoraCore;

namespace {
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring folder = sz;
    folder.resize(folder.rfind(L'\\') + 1);
    return folder;
}

std::wstring DataFile(const wchar_t* pszName)
{
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    return std::wstring(szData) + pszName;
}

int CALLBACK OnCrashPrepare(void*) { return 1; }

// The UI library's last steps go into the crash log; then the player ends at once.
int CALLBACK OnCrash(void*)
{
    CCrachTracer::PrintControlDestructMap();
    CCrachTracer::PrintNotifyMessage();
    TerminateProcess(GetCurrentProcess(), 0);
    return 1;
}

void InstallCrashHandling()
{
    const int nWait = GetPrivateProfileIntW(L"CrashReport", L"PlayerCrashWait", 0, DataFile(L"login.ini").c_str());
    InstallAllThreads(OnCrashPrepare, OnCrash, 0, "", "", nullptr, DataFile(L"crash.log").c_str(), nWait);
}

// The panes' bars and their tips come from the product's resource library and language files.
bool UseProductResources(HINSTANCE hInstance)
{
    const std::wstring folder = ProgramFolder();
    CPaintManagerUI::SetInstance(hInstance);
    CPaintManagerUI::SetResourcePath(folder.c_str());
    if (ITranslator* pLang = GetLanPtr())
    {
        wchar_t szLang[64] = {};
        GetPrivateProfileStringW(L"LangType", L"loginlang", L"chinese", szLang, 64, DataFile(L"login.ini").c_str());
        pLang->Init((folder + L"i18n\\").c_str(), L"chinese");
        pLang->SetLanguage(szLang);
    }
    HMODULE hResource = LoadLibraryExW((folder + L"ovraresource.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!hResource)
        return false;
    CPaintManagerUI::SetResourceDll(hResource);
    CPaintManagerUI::SetResourceIndexFileName(L"resource.ini");
    return true;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    HWND hHost = argv ? PlayerHostFromCommandLine(argc, argv) : nullptr;
    if (argv)
        LocalFree(argv);
    if (!hHost || !UseProductResources(hInstance) || FAILED(OleInitialize(nullptr)))
        return 0;
    InstallCrashHandling();
    if (!CPlayerDlg::Instance().Create(hHost))
    {
        OleUninitialize();
        return 0;
    }
    CPaintManagerUI::MessageLoop();
    OleUninitialize();
    return 0;
}
