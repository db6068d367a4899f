/*
 * Resolves each folder and settings file of the module, either from a redirected pair of folders
 * or from the middleware's path helpers. A non-empty redirected data folder is the switch for the
 * whole set, and paths are formed by plain appending, hence the required trailing backslash.
 * Nothing is cached, so a redirect takes effect at the next call.
 */
#include "ConfigFiles.h"

#include "system/DataDir.h"
#include "system/MtcPaths.h"

namespace
{
struct TRedirect
{
    CUIString strData;
    CUIString strUser;
};

// UI thread only, like every configuration call.
TRedirect& Redirected()
{
    static TRedirect s_redirect;
    return s_redirect;
}
}

void CConfigFiles::Redirect(const CUIString& strDataFolder, const CUIString& strUserFolder)
{
    Redirected().strData = strDataFolder;
    Redirected().strUser = strUserFolder;
}

CUIString CConfigFiles::GetDataFolder()
{
    if (!Redirected().strData.IsEmpty())
        return Redirected().strData;
    wchar_t szDir[MAX_PATH] = {0};
    GetMtcDataDir(szDir, MAX_PATH);
    return CUIString(szDir);
}

CUIString CConfigFiles::GetUserFolder()
{
    // The data folder decides here too: redirecting it with an empty user folder yields an empty
    // result, and GetUserConfigIni then returns empty as well.
    if (!Redirected().strData.IsEmpty())
        return Redirected().strUser;
    return GetUserDataPath();
}

CUIString CConfigFiles::GetLoginIni()
{
    if (!Redirected().strData.IsEmpty())
        return Redirected().strData + L"login.ini";
    return GetLoginIniPath();
}

CUIString CConfigFiles::GetDataConfigIni()
{
    if (!Redirected().strData.IsEmpty())
        return Redirected().strData + L"config.ini";
    return GetDataConfigIniPath();
}

CUIString CConfigFiles::GetUserConfigIni()
{
    CUIString strUser = GetUserFolder();
    if (strUser.IsEmpty())
        return CUIString();
    return strUser + L"config.ini";
}

CUIString CConfigFiles::GetPicFolder()
{
    if (!Redirected().strData.IsEmpty())
        return Redirected().strData + L"Pic\\";
    return GetPicDir();
}
