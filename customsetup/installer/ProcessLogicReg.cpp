// Registration: the uninstall entry, first-start flags, codecs, the rich-edit
// objects, language, autostart, the compatibility layer and the icon refresh.
#include <shlobj.h>

#include <ctime>

#include "CodecDrivers.h"
#include "ProcessLogic.h"
#include "ProductKeys.h"
#include "SetupFiles.h"
#include "SharedIni.h"
#include "SetupText.h"

namespace {

// This path and those below are never opened as they stand: they first go through SetupKey
// together with m_places.
const wchar_t kUninstallPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" VELMORA_UNINSTALL_KEY_NAME;
const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";
const wchar_t kDriversDesc[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers.desc";
const wchar_t kDrivers32[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers32";
const wchar_t kLayersKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
const wchar_t kExplorerKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer";

bool WriteIniValue(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
{
    return CSharedIni::Write(strIni.c_str(), pszSection, pszKey, pszValue);
}

}  // namespace

// The installation writes this key, and a later run finds the previous version through it, so both
// sides must build the name here.
std::wstring CProcessLogic::UninstallKey() const
{
    return SetupKey(m_places, kUninstallPath);
}

// The file name is appended directly, so both folder strings must end in a backslash. On NT 6 this
// is the folder into which MoveUserFile copies the old login.ini.
std::wstring CProcessLogic::LoginIniPath() const
{
    return (m_places.bNt6 ? m_places.strDataDir : m_strInstallPath) + L"login.ini";
}

// The size counts bytes and includes the terminating zero: "ab" is stored as 6 bytes. A failure is
// logged here, so callers can go on to the next value.
bool CProcessLogic::RegKey(HKEY hKey, const wchar_t* pszName, const std::wstring& strText)
{
    if (RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strText.c_str()),
                       static_cast<DWORD>((strText.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS)
        return true;
    WriteLogf(L"[CProcessLogic::RegKey-CString]%ls设置失败", pszName);
    return false;
}

// Stores the type that ReadDword insists on when a later run reads UnInstalled and the version
// numbers back.
bool CProcessLogic::RegKey(HKEY hKey, const wchar_t* pszName, DWORD dwValue)
{
    if (RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue) ==
        ERROR_SUCCESS)
        return true;
    WriteLogf(L"[CProcessLogic::RegKey-DWORD]%ls设置失败", pszName);
    return false;
}

// Writes the uninstall entry, then runs the other registrations. Only a key that can't be created
// gives -1, and then none of the later steps runs. Failures after that are logged at most, and the
// result is still 0.
int CProcessLogic::RegComponent()
{
    HKEY hKey = nullptr;
    const LONG rc = RegCreateKeyExW(m_places.hMachineRoot, UninstallKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &hKey, nullptr);
    if (rc != ERROR_SUCCESS)
    {
        WriteLogf(L"[CProcessLogic::RegComponent]RegCreateKeyEx Failed! ErrorCode = %d", static_cast<int>(rc));
        return -1;
    }
    wchar_t szProduct[261] = L"", szVersion[261] = L"", szCompany[261] = L"";
    ReadSetupString(szProduct, L"SetupInfo", L"ProductENName");
    ReadSetupString(szVersion, L"RegInfo", L"DisplayVersion");
    ReadSetupString(szCompany, L"RegInfo", L"Company");
    // The settings values are kept to 255 characters, as the entry always held them.
    szProduct[255] = szVersion[255] = szCompany[255] = 0;
    // These starting values are written to the entry wherever ReadSetupInt doesn't replace them.
    int nNoModify = 1, nNoRemove = 0, nMajor = 0, nMinor = 0, nMicro = 0;
    ReadSetupInt(L"RegInfo", L"NoModify", nNoModify);
    ReadSetupInt(L"RegInfo", L"NoRemove", nNoRemove);
    ReadSetupInt(L"RegInfo", L"MajorVersion", nMajor);
    ReadSetupInt(L"RegInfo", L"MinorVersion", nMinor);
    ReadSetupInt(L"RegInfo", L"MicroVersion", nMicro);
    wchar_t szDate[16] = L"";
    const time_t now = time(nullptr);
    // Eight digits for year, month and day in local time, the form Windows expects for
    // InstallDate.
    wcsftime(szDate, 16, L"%Y%m%d", localtime(&now));
    // m_strInstallPath must end in a backslash here, as the file name follows directly; the same
    // goes for remover.exe below.
    RegKey(hKey, L"DisplayIcon", m_strInstallPath + szProduct + L".exe");
    RegKey(hKey, L"DisplayName", std::wstring(SetupText(ST_PRODUCT_NAME)));
    RegKey(hKey, L"DisplayVersion", std::wstring(szVersion));
    RegKey(hKey, L"InstallDate", std::wstring(szDate));
    // GetInstalledPath reads this value on the next run. It is stored with its trailing backslash,
    // which UninstallExistingVer strips.
    RegKey(hKey, L"InstallLocation", m_strInstallPath);
    RegKey(hKey, L"NoModify", static_cast<DWORD>(nNoModify));
    RegKey(hKey, L"NoRemove", static_cast<DWORD>(nNoRemove));
    RegKey(hKey, L"MajorVersion", static_cast<DWORD>(nMajor));
    RegKey(hKey, L"MinorVersion", static_cast<DWORD>(nMinor));
    RegKey(hKey, L"MicroVersion", static_cast<DWORD>(nMicro));
    RegKey(hKey, L"Publisher", std::wstring(szCompany));
    RegKey(hKey, L"UninstallString", m_strInstallPath + L"remover.exe");
    RegKey(hKey, L"ProductGuid", std::wstring(VELMORA_UNINSTALL_KEY_NAME));
    // Marks the entry as live: GetInstalledVersion accepts only 0, and GetInstalledPath turns down
    // 1.
    RegKey(hKey, L"UnInstalled", static_cast<DWORD>(0));
    RegCloseKey(hKey);
    WriteRegFirstStart();
    SelfRegister();
    RegisterPicembed();
    RegisterMediaCodecs();
    return 0;
}

// Sets one flag in login.ini and one in the registry. The ini comes first, so FirstStart is
// written even when the registry key can't be created.
void CProcessLogic::WriteRegFirstStart()
{
    const std::wstring ini = LoginIniPath();
    WriteIniValue(ini, L"SoftUpdate", L"FirstStart", L"1");
    HKEY hKey = nullptr;
    const LONG rc = RegCreateKeyExW(m_places.hMachineRoot, SetupKey(m_places, VELMORA_LOCAL_SETTINGS_KEY).c_str(), 0,
                                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
    if (rc != ERROR_SUCCESS)
    {
        WriteLogf(L"[CProcessLogic::WriteRegFirstStart]RegCreateKeyEx - HKEY_LOCAL_MACHINE - Local Settings失败, ErrId: %d!",
                  static_cast<int>(rc));
        return;
    }
    const DWORD dwZero = 0;
    const LONG rcSet =
        RegSetValueExW(hKey, L"OnlineUpdate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwZero), sizeof dwZero);
    if (rcSet != ERROR_SUCCESS)
        WriteLogf(L"[CProcessLogic::WriteRegFirstStart]RegSetValueEx - OnlineUpdate失败(子键已打开), ErrId: %d!",
                  static_cast<int>(rcSet));
    RegCloseKey(hKey);
}

// Registers the codec in a process of its own, so a crash or hang there doesn't take the installer
// down. The exit code isn't read; the log tells only of a failed start or a timeout.
void CProcessLogic::SelfRegister()
{
    const std::wstring regsvr = m_places.strSystemDir + L"\\regsvr32.exe";
    // The quotes keep paths with spaces in one piece. CreateProcessW may write into the command
    // line, so it has to be a modifiable string and not a literal.
    std::wstring command = L"\"" + regsvr + L"\" /s \"" + m_places.strSystemDir + L"\\mp3ad.acm\"";
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(regsvr.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        WriteLogf(L"[CProcessLogic::SelfRegister]Create regsvr32.exe process failed, %ls, GetLastError:%d", L"mp3ad.acm",
                  static_cast<int>(GetLastError()));
        return;
    }
    // Waits 10 seconds at most. After a timeout the installation goes on and regsvr32 keeps
    // running, since closing the handles below doesn't end it.
    if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_TIMEOUT)
        WriteLogf(L"[CProcessLogic::SelfRegister]%ls注册超时", L"mp3ad.acm");
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// A missing DLL is only logged and doesn't stop the registration.
void CProcessLogic::RegisterPicembed()
{
    const std::wstring path = m_places.strSystemDir + L"\\picembed.dll";
    if (SetupFiles::Exists(path))
        AutoRegsvr32(path);
    else
        WriteLogf(L"目标文件：%ls，没有找到", path.c_str());
}

// Unlike SelfRegister, this loads the DLL into the installer's own process, so its bitness must
// match and its start-up code runs here.
void CProcessLogic::AutoRegsvr32(const std::wstring& strPath)
{
    // With this flag Windows looks for the DLL's own dependencies in the DLL's folder first. It
    // needs a full path, which RegisterPicembed supplies.
    HMODULE h = LoadLibraryExW(strPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h)
    {
        WriteLogf(L"[CProcessLogic::AutoRegsvr32]Load %ls failed. GetLastError:%d", strPath.c_str(),
                  static_cast<int>(GetLastError()));
        return;
    }
    typedef HRESULT(STDAPICALLTYPE * PFN)();
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(h, "DllRegisterServer")));
    // The call happens inside the log statement, so removing that line would remove the
    // registration too. The HRESULT is logged as a signed number: S_OK is 0, E_FAIL is
    // -2147467259.
    if (pfn)
        WriteLogf(L"[CProcessLogic::AutoRegsvr32]%ls DllRegisterServer return: %d", strPath.c_str(), static_cast<int>(pfn()));
    else
        WriteLogf(L"[CProcessLogic::AutoRegsvr32]Get %ls DllRegisterServer address failed. GetLastError:%d", strPath.c_str(),
                  static_cast<int>(GetLastError()));
    // Only after the call, because pfn points into the DLL and is invalid from here on.
    FreeLibrary(h);
}

// The result of SetUp isn't used, so a codec that fails doesn't keep the next ones from being
// registered.
void CProcessLogic::RegisterMediaCodecs()
{
    for (const TCodecDriverRow& row : kCodecDrivers)
        SetUp(row.pszFile, row.pszDesc, row.pszAlias);
}

// Makes two entries: drivers.desc maps the file to its description, drivers32 maps the alias to
// the file. For the file x.acm with the alias msacm.x, the second reads msacm.x = x.acm. Returns 1
// only when both are written; if the second fails, the description stays.
int CProcessLogic::SetUp(const wchar_t* pszFile, const wchar_t* pszDesc, const wchar_t* pszAlias)
{
    HKEY hDesc = nullptr;
    LONG rc = RegCreateKeyExW(m_places.hMachineRoot, SetupKey(m_places, kDriversDesc).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &hDesc, nullptr);
    if (rc != ERROR_SUCCESS)
    {
        WriteLogf(L"[CProcessLogic::SetUp]RegCreateKeyEx HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows "
                  L"NT\\CurrentVersion\\drivers.desc failed. ErrorCode:%d",
                  static_cast<int>(rc));
        return 0;
    }
    // Both texts without their terminating zero, as the multimedia system reads them.
    rc = RegSetValueExW(hDesc, pszFile, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszDesc),
                        static_cast<DWORD>(wcslen(pszDesc) * sizeof(wchar_t)));
    // Closed before rc is checked, so the error return below needs no clean-up of its own. The
    // drivers32 key is handled the same way.
    RegCloseKey(hDesc);
    if (rc != ERROR_SUCCESS)
    {
        WriteLogf(L"[CProcessLogic::SetUp]%ls DllRegister failed. ErrorCode:%d", pszFile, static_cast<int>(rc));
        return 0;
    }
    HKEY h32 = nullptr;
    // Opened and not created: drivers32 belongs to Windows, and if it is missing the codec counts
    // as failed.
    rc = RegOpenKeyExW(m_places.hMachineRoot, SetupKey(m_places, kDrivers32).c_str(), 0, KEY_ALL_ACCESS, &h32);
    if (rc != ERROR_SUCCESS)
    {
        WriteLogf(L"[CProcessLogic::SetUp]RegOpenKeyEx HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows "
                  L"NT\\CurrentVersion\\drivers32 failed. ErrorCode:%d",
                  static_cast<int>(rc));
        return 0;
    }
    rc = RegSetValueExW(h32, pszAlias, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszFile),
                        static_cast<DWORD>(wcslen(pszFile) * sizeof(wchar_t)));
    RegCloseKey(h32);
    if (rc != ERROR_SUCCESS)
    {
        WriteLogf(L"[CProcessLogic::SetUp]%ls DllRegister failed. ErrorCode:%d", pszFile, static_cast<int>(rc));
        return 0;
    }
    return 1;
}

// Writes no language: it reads the stored Language value into g_emLangID, while the overload with
// a parameter stores one. If the key can't be opened, is new or lacks the value, g_emLangID keeps
// its setting.
void CProcessLogic::WriteRegLanguage()
{
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExW(m_places.hMachineRoot, UninstallKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                        &dwDisposition) != ERROR_SUCCESS)
    {
        WriteLog(L"[CProcessLogic::WriteRegLanguage]注册语言类型失败!");
        return;
    }
    // A key created just now can't hold a language. It stays behind empty, and GetInstalledPath
    // still reports no installation for it, as InstallLocation is missing.
    if (dwDisposition == REG_CREATED_NEW_KEY)
    {
        WriteLog(L"[CProcessLogic::WriteRegLanguage]创建了一个新键return!");
        RegCloseKey(hKey);
        return;
    }
    DWORD dwValue = 0, cb = sizeof dwValue, dwType = 0;
    const LONG rc = RegQueryValueExW(hKey, L"Language", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS)
    {
        WriteLog(L"[CProcessLogic::WriteRegLanguage]没找到对应的字段 return!");
        return;
    }
    // 1041 and 2052 have settings of their own, another non-zero value such as 1033 gives
    // emLangIDENG, and 0 leaves the choice to the system language.
    if (dwValue == 1041)
    {
        g_emLangID = emLangIDJAP;
        WriteLog(L"[CProcessLogic::WriteRegLanguage]g_emLangID = emLangIDJAP!");
    }
    else if (dwValue == 2052)
    {
        g_emLangID = emLangIDCHN;
        WriteLog(L"[CProcessLogic::WriteRegLanguage]g_emLangID = emLangIDCHN!");
    }
    else if (dwValue != 0)
    {
        g_emLangID = emLangIDENG;
        WriteLog(L"[CProcessLogic::WriteRegLanguage]g_emLangID = emLangIDENG!");
    }
    else
        SetLanguageFromSystem();
}

// dwLanguage must be an id of the kind the reading overload compares with, such as 1041 or 2052,
// and not a g_emLangID value. Creates the uninstall key if it isn't there yet.
void CProcessLogic::WriteRegLanguage(DWORD dwLanguage)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(m_places.hMachineRoot, UninstallKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                        nullptr) != ERROR_SUCCESS)
    {
        WriteLog(L"[CProcessLogic::WriteRegLanguage]RegCreateKeyEx - Uninstall失败!");
        return;
    }
    if (RegSetValueExW(hKey, L"Language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwLanguage), sizeof dwLanguage) !=
        ERROR_SUCCESS)
        WriteLog(L"[CProcessLogic::WriteRegLanguage]RegSetValueEx - Language失败!(子键已打开)!");
    RegCloseKey(hKey);
}

void CProcessLogic::SetLanguageFromSystem()
{
    const LANGID lang = SetupUiLanguage(m_places);
    // A language other than 1041 and 2052 falls back to emLangIDENG, so 1031 does as well.
    g_emLangID = lang == 1041 ? emLangIDJAP : (lang == 2052 ? emLangIDCHN : emLangIDENG);
    WriteLogf(L"获取的系统语言类型是：%d", static_cast<int>(lang));
}

void CProcessLogic::SetAutoStart()
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(m_places.hUserRoot, SetupKey(m_places, kRunKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &hKey, nullptr) != ERROR_SUCCESS)
    {
        // The one registration step in this group that tells the user about a failure. ShowBox
        // gets the wizard window as its owner.
        ShowBox(m_hNotifyWnd, SETUP_BOX_OK, SetupText(ST_REG_FAILED));
        return;
    }
    // DeleteAutoStart removes the value by the same kProductName, so both must keep using that
    // name.
    RegKey(hKey, kProductName, m_strInstallPath + L"RunVelmora.exe");
    // If there is no such value, the call just returns an error code, which is ignored.
    RegDeleteValueW(hKey, L"JYVE");
    RegCloseKey(hKey);
}

void CProcessLogic::DeleteAutoStart()
{
    HKEY hKey = nullptr;
    // Opened and not created, since without the key there is nothing to remove. KEY_SET_VALUE is
    // the right that deleting a value needs.
    if (RegOpenKeyExW(m_places.hUserRoot, SetupKey(m_places, kRunKey).c_str(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(hKey, kProductName);
    RegCloseKey(hKey);
}

// Windows finds a compatibility layer by the program's full path, which is the value's name here,
// so the setting holds only for this installation folder. Without an existing Layers key nothing
// is written.
void CProcessLogic::SetCompatLayer()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(m_places.hUserRoot, SetupKey(m_places, kLayersKey).c_str(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    const std::wstring name = SetupFiles::WithSlash(m_strInstallPath) + L"Velmora.exe";
    RegKey(hKey, name.c_str(), std::wstring(L"WIN7RTM"));
    RegCloseKey(hKey);
}

// Raises Explorer's counter of association changes by one and then announces the change. Returns 1
// only if the counter could be read and stored; if it is missing, none is created and no notice
// goes out.
int CProcessLogic::RefreshShortcutIconInWin8OrAbove()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(m_places.hUserRoot, SetupKey(m_places, kExplorerKey).c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD dwValue = 0, cb = sizeof dwValue;
    int nResult = 0;
    if (RegQueryValueExW(hKey, L"GlobalAssocChangedCounter", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &cb) ==
        ERROR_SUCCESS)
    {
        WriteLogf(L"[CProcessLogic::RefreshShortcutIconInWin8OrAbove]reg item GlobalAssocChangedCounter value read from "
                  L"reg：%d",
                  static_cast<int>(dwValue));
        // An unsigned value, so after 4294967295 it wraps round to 0. The log line above prints it
        // as signed.
        ++dwValue;
        if (RegSetValueExW(hKey, L"GlobalAssocChangedCounter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                           sizeof dwValue) == ERROR_SUCCESS)
        {
            // Sent only after the new counter is stored, so whoever reacts to the notice already
            // reads the raised value. This event takes no items, hence the two null pointers.
            SHChangeNotify(SHCNE_ASSOCCHANGED, 0x3000, nullptr, nullptr);
            nResult = 1;
        }
    }
    RegCloseKey(hKey);
    return nResult;
}
