/*
 * Takes one-time marks out of login.ini and the registry, resetting each set mark as it is read,
 * and does work that follows an installation or update: registering a COM library, rebuilding the
 * login-server list and deleting two pictures. Reading a set mark uses it up, so the caller has to
 * keep the answer, as COvrawndApp::CheckLocalSettings does. MergeServerList works on its arguments
 * alone, while InitServerList does the reading and writing of settings around it.
 */
#include "app/FirstStart.h"

#include <shlobj.h>
#include <shlwapi.h>

#include "InstallDefaults.h"
#include "ProductKeys.h"
#include "log/AppLog.h"
#include "setting/IniFile.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "system/SysHelpers.h"

const wchar_t kDefaultLoginServer[] = L"aps.velmora.com";
const wchar_t kLocalSettingsKey[] = VELMORA_LOCAL_SETTINGS_KEY;

namespace {
const size_t kMaxServers = 19;
}

CUIString DefaultLoginServer()
{
    return GetInstallDefault(L"AccessServer", kDefaultLoginServer);
}

bool TakeFirstStartMark(const CUIString& strLoginIni)
{
    if (CIniFile::ReadInt(strLoginIni, L"SoftUpdate", L"FirstStart", 1) != 1)
        return false;
    CIniFile::WriteText(strLoginIni, L"SoftUpdate", L"FirstStart", L"0");
    return true;
}

bool TakeOnlineUpdateMark(HKEY hRoot, const wchar_t* pszSubKey)
{
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    // Opens the key or makes it; dwDisposition tells which. Full access below HKEY_LOCAL_MACHINE
    // normally needs elevated rights, and when it is refused the answer is false and the mark
    // stays as it was.
    if (RegCreateKeyExW(hRoot, pszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &hKey,
                        &dwDisposition) != ERROR_SUCCESS)
        return false;
    const DWORD dwZero = 0;
    auto writeZero = [&]() {
        RegSetValueExW(hKey, L"OnlineUpdate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwZero), sizeof dwZero);
    };
    bool bOnlineUpdate = false;
    if (dwDisposition == REG_CREATED_NEW_KEY)
    {
        writeZero();
    }
    else
    {
        DWORD dwValue = 0;
        DWORD cbValue = sizeof dwValue;
        DWORD dwType = 0;
        const LONG lRead =
            RegQueryValueExW(hKey, L"OnlineUpdate", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cbValue);
        // A read error that matches neither branch, such as ERROR_MORE_DATA for a value longer
        // than four bytes, leaves the answer false and the value untouched.
        if (lRead == ERROR_SUCCESS)
        {
            bOnlineUpdate = dwValue != 0;
            if (bOnlineUpdate)
                writeZero();
        }
        else if (lRead == ERROR_FILE_NOT_FOUND)
        {
            bOnlineUpdate = true;
            writeZero();
        }
    }
    RegCloseKey(hKey);
    return bOnlineUpdate;
}

bool RegisterPicembedFrom(const CUIString& strSystemFolder, const CUIString& strProgramFolder)
{
    if (strSystemFolder.IsEmpty())
    {
        UiErr(__FILE__, __LINE__);
        UiLogW(L"获取系统路径失败，无法注册picembed");
        if (strProgramFolder.IsEmpty())
            return false;
    }
    // The installer puts the library into the system folder; a copy started
    // from its own folder has it beside the program.
    for (const CUIString* pFolder : {&strSystemFolder, &strProgramFolder})
    {
        // With an empty folder the path would become "\picembed.dll", which names the root of the
        // current drive.
        if (pFolder->IsEmpty())
            continue;
        CUIString strPath = *pFolder;
        strPath += L"\\picembed.dll";
        if (PathFileExistsW(strPath))
        {
            RegisterComServer(strPath);
            return true;
        }
    }
    UiErr(__FILE__, __LINE__);
    UiLogW(L"找不到picembed.dll文件");
    return false;
}

bool RegisterPicembedFromSystemFolder()
{
    wchar_t szSystem[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, szSystem, CSIDL_SYSTEM, FALSE))
        szSystem[0] = 0;
    CUIString strProgram = GetModuleFullPath();
    // RegisterPicembedFrom adds its own backslash before the file name.
    strProgram.TrimRight(L'\\');
    return RegisterPicembedFrom(CUIString(szSystem), strProgram);
}

std::vector<CUIString> MergeServerList(const std::vector<CUIString>& stored, const CUIString& strDefault)
{
    std::vector<CUIString> list;
    list.push_back(strDefault);
    for (CUIString strAddr : stored)
    {
        strAddr.TrimLeft(L' ');
        strAddr.TrimRight(L' ');
        // Only copies of the default are dropped; other duplicates stay. With default A, the
        // stored entries " B ", "", A, B give A, B, B.
        if (!strAddr.IsEmpty() && !(strAddr == strDefault))
            list.push_back(strAddr);
    }
    // The default sits at index 0 and survives the cut: with 20 stored addresses kept the list has
    // 21, and the last two go.
    if (list.size() > kMaxServers)
        list.resize(kMaxServers);
    return list;
}

void InitServerList()
{
    CIniSettings& ini = CIniSettings::Instance();
    int nCount = ini.GetServerCount();
    if (nCount <= 0)
    {
        nCount = 1;
        ini.SetServerCount(1);
        ini.SetServerAddr(0, DefaultLoginServer());
    }
    // The whole list is read before the first write, because putting the default in front can move
    // entry 0 to slot 1, over an address not yet read.
    std::vector<CUIString> stored;
    for (int i = 0; i < nCount; ++i)
        stored.push_back(ini.GetServerAddr(i));
    const std::vector<CUIString> list = MergeServerList(stored, DefaultLoginServer());
    ini.SetServerCount(static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        ini.SetServerAddr(static_cast<int>(i), list[i]);
}

void DeleteConferenceStillPictures(const CUIString& strProgramDir)
{
    static const wchar_t* const kPictures[] = {L"Conf\\staticpic_normal.bmp", L"Conf\\staticpic_avatar.bmp"};
    for (const wchar_t* pszName : kPictures)
    {
        // The names are appended directly, so strProgramDir must end in a backslash.
        CUIString strPath = strProgramDir;
        strPath += pszName;
        DeleteFileW(strPath);
    }
}
