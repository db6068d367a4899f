// RunVelmora.exe: what the shortcuts, the autostart entry and the installers
// run. No window of its own, no arguments; exit code 0 on every path. With
// the one argument of the update's step (run elevated by a launcher that is
// not) it does that step alone and answers by its exit code.
#include <windows.h>

#include <string>

#include "HelperDataDir.h"
#include "Launcher.h"
#include "PaintManagerUI.h"
#include "SkinShadow.h"

using namespace LumoraCore;

namespace {

// The product resource library, mapped as data for as long as the launcher
// runs; taken from the program's own folder, never by search order.
class CResourceHandle
{
public:
    CResourceHandle()
        : m_h(LoadLibraryExW((HelperPaths::ProgramFolder() + L"ovraresource.dll").c_str(), nullptr,
                             DONT_RESOLVE_DLL_REFERENCES))
    {
    }
    ~CResourceHandle()
    {
        if (m_h)
            FreeLibrary(m_h);
    }
    HMODULE Get() const { return m_h; }

private:
    HMODULE m_h;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR pszCmdLine, int)
{
    static CResourceHandle s_resource;
    CPaintManagerUI::SetYaHei(true);
    CPaintManagerUI::SetInstance(hInstance);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath());
    CPaintManagerUI::SetResourceDll(s_resource.Get());
    CPaintManagerUI::SetResourceIndexFileName(L"resource.ini");
    CSkinShadow::Initialize(hInstance);
    CSkinShadow::SetImage(1535, L"png", s_resource.Get());

    TLauncherEnv env = DefaultLauncherEnv();
    std::wstring strArgs = pszCmdLine ? pszCmdLine : L"";
    strArgs.erase(0, strArgs.find_first_not_of(L' '));
    strArgs.erase(strArgs.find_last_not_of(L' ') + 1);
    if (strArgs == LAUNCHER_STEP_ARGUMENT)
        return RunLauncherUpdateStep(env);
    RunLauncher(env);
    Sleep(1000);
    return 0;
}
