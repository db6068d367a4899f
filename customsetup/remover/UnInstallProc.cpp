/*
 * Carries out the removal from start to end. Uninstall drives it: ReadInstallDir fills
 * m_strInstallDir, which the running check, the file deletion and the self-deletion then depend
 * on, and an empty string there means the folder is unknown. Nothing is changed until the running
 * check lets the work go on; after that, a step that fails does not stop the later ones. Folders
 * and registry roots come from m_places, and messages go through replaceable functions, so the
 * same code can run over other places without real boxes.
 */
#include "UnInstallProc.h"

#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include "ProductKeys.h"
#include "RemoverText.h"
#include "SetupFiles.h"
#include "SetupLink.h"
#include "SetupManifest.h"
#include "SetupProcess.h"
#include "SharedIni.h"

using namespace SetupFiles;

// Selects the column in RemoverText and the localized name in ProductName, and through that name
// the links DeleteLinks looks for, so it has to be set before Uninstall runs.
int g_nRemoverLang = 0;

namespace {

const wchar_t kUninstallPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" VELMORA_UNINSTALL_KEY_NAME;
const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";

// The user's data and the uninstaller itself stay.
const wchar_t* const kKeptNames[] = {L"Users", L"login.ini", L"remover.exe", L"pic"};

// Splits the relative path at its backslashes and compares whole components:
// "Users\demo1\config.ini" is kept by its first part, while "i18n\english.xml" matches with
// neither part. Paths with forward slashes must be converted first, or they count as one
// component.
bool IsKept(const std::wstring& strRelative)
{
    // A kept name at any level keeps that entry and what lies below it.
    size_t start = 0;
    for (;;)
    {
        const size_t slash = strRelative.find(L'\\', start);
        const std::wstring part = strRelative.substr(start, slash == std::wstring::npos ? std::wstring::npos
                                                                                         : slash - start);
        for (const wchar_t* p : kKeptNames)
            if (part == p)
                return true;
        if (slash == std::wstring::npos)
            return false;
        start = slash + 1;
    }
}

// Folder deletion with the kept names: what the uninstaller owns outright
// (the log folder), never a folder the user may share.
void DeleteFolder(const std::wstring& strFolder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*.*").c_str(), &fd);
    // A folder that does not exist ends here quietly, so callers need not test for it.
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L".." || IsKept(name))
            continue;
        const std::wstring path = strFolder + L"\\" + name;
        // A directory that is a reparse point (a junction or link) is not entered:
        // RemoveDirectoryW takes away the link itself and leaves the contents of its target alone.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            DeleteFolder(path);
        else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveDirectoryW(path.c_str());
        else
            DeleteFileW(path.c_str());
    } while (FindNextFileW(h, &fd));
    // The search handle is closed first because it keeps the folder in use. RemoveDirectoryW then
    // succeeds only on an empty folder, so one that still holds a kept entry stays.
    FindClose(h);
    RemoveDirectoryW(strFolder.c_str());
}


}  // namespace

// Starts with the real system places and the real self-deletion. The default box shows nothing and
// answers 1, which means OK or Retry, until SetBoxes replaces it.
CUnInstallProc::CUnInstallProc()
    : m_places(SystemSetupPlaces()), m_pfnSelfDelete(&CUnInstallProc::DeleteSelf)
{
    m_pfnBox = [](HWND, int, const std::wstring&, const std::wstring&) { return 1; };
    m_pfnSystemBox = [](const std::wstring& strText) {
        MessageBoxW(nullptr, strText.c_str(), L"Error", MB_OK | MB_ICONINFORMATION);
    };
}

// The name used for shortcuts and menu folders, by the same language numbers as g_nRemoverLang.
// Only Chinese has a name of its own; a number out of range gives the word NULL.
std::wstring CUnInstallProc::ProductName(int nLang)
{
    return nLang == 0 ? L"维尔莫拉" : (nLang == 1 || nLang == 2) ? L"Velmora" : L"NULL";
}

std::wstring CUnInstallProc::UninstallKey() const { return SetupKey(m_places, kUninstallPath); }

// With a known folder only a program running from that folder counts; without one, the process
// list is searched by file name alone. pbListFailed may be null and is set to true only when the
// process snapshot cannot be taken, in which case the result is false.
bool CUnInstallProc::IsProductRunning(bool* pbListFailed) const
{
    if (pbListFailed)
        *pbListFailed = false;
    if (m_strInstallDir.empty())
    {
        // Without a known folder any program of that name counts, in any case.
        HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (hSnap == INVALID_HANDLE_VALUE)
        {
            if (pbListFailed)
                *pbListFailed = true;
            return false;
        }
        // The structure's size has to be filled in before Process32FirstW, which fails without it.
        PROCESSENTRY32W pe = {sizeof pe};
        bool bFound = false;
        for (BOOL b = Process32FirstW(hSnap, &pe); b && !bFound; b = Process32NextW(hSnap, &pe))
            bFound = pe.th32ProcessID != 0 && lstrcmpiW(pe.szExeFile, L"Velmora.exe") == 0;
        CloseHandle(hSnap);
        return bFound;
    }
    return !SetupProcess::FindIn(L"Velmora.exe", {WithoutSlash(m_strInstallDir)}).empty();
}

// Clears the old folder first, so that each failure leaves m_strInstallDir empty. The later steps
// test that string, not this return value.
bool CUnInstallProc::ReadInstallDir()
{
    m_strInstallDir.clear();
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(m_places.hMachineRoot, UninstallKey().c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
    {
        m_pfnSystemBox(RemoverText(RM_KEY_MISSING));
        return false;
    }
    // The buffer has 261 characters but the query may fill only 520 bytes, which is 260
    // characters. The last one stays free for a terminator, since a registry string may be stored
    // without one. A longer value makes the query fail and is reported as missing.
    wchar_t sz[261] = {};
    DWORD cb = 520, type = 0;
    const LONG rc = RegQueryValueExW(hKey, L"InstallLocation", nullptr, &type, reinterpret_cast<BYTE*>(sz), &cb);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
    {
        m_pfnSystemBox(std::wstring(RemoverText(RM_VALUE_MISSING)) + L"InstallLocation");
        return false;
    }
    sz[260] = 0;
    m_strInstallDir = sz;
    return true;
}

void CUnInstallProc::DeleteInstallation()
{
    const std::wstring caption = RemoverText(RM_CAPTION);
    if (m_strInstallDir.empty())
    {
        m_pfnBox(nullptr, REMOVER_BOX_OK, caption, RemoverText(RM_FOLDER_UNKNOWN));
        return;
    }
    // Only a folder that is an installation, and only the files its manifest lists.
    TSetupManifest manifest;
    // All three conditions must hold before anything is deleted: not a drive root, Velmora.exe
    // present, and a manifest that can be read. A failure of any of them shows the same box and
    // leaves the folder untouched.
    if (IsDriveRoot(m_strInstallDir) || !Exists(WithSlash(m_strInstallDir) + L"Velmora.exe") ||
        !ReadManifestFile(WithSlash(m_strInstallDir) + L"velmora.manifest", manifest))
    {
        m_pfnBox(nullptr, REMOVER_BOX_OK, caption, RemoverText(RM_DRIVE_ROOT));
        return;
    }
    const std::wstring folder = WithoutSlash(m_strInstallDir);
    if (RemoveListedFiles(folder, manifest, [](const std::wstring& rel) { return IsKept(rel); }, true))
    {
        // A file still in use (the translator this program loaded from the
        // folder among them) goes at the next boot.
        for (const TManifestEntry& e : manifest.vecEntries)
        {
            // Manifest paths use forward slashes, so "i18n/english.xml" becomes "i18n\english.xml"
            // before it is joined to the folder or given to IsKept. MoveFileExW with a null
            // destination asks Windows to delete the file at the next start.
            const std::wstring path = WithSlash(folder) + ManifestPathToWindows(e.strPath);
            if (IsSafeRelativeName(e.strPath) && !IsKept(ManifestPathToWindows(e.strPath)) && Exists(path))
                MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        }
    }
    DeleteFileW((folder + L"\\velmora.manifest").c_str());
    // Folders the product made stay only while they hold something.
    RemoveEmptyFolders(folder, true);
}

// Keeps the uninstall entry but marks it, creating the key if it is missing. A value that cannot
// be written is reported in a box and the next one is still tried.
void CUnInstallProc::WriteRegistry()
{
    const std::wstring caption = RemoverText(RM_CAPTION);
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(m_places.hMachineRoot, UninstallKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                        nullptr) != ERROR_SUCCESS)
    {
        m_pfnBox(nullptr, REMOVER_BOX_OK, caption, RemoverText(RM_KEY_OPEN_FAILED));
        return;
    }
    const struct
    {
        const wchar_t* pszName;
        DWORD dwValue;
    } values[] = {{L"Uninstalled", 1}, {L"Language", 0}};
    for (const auto& v : values)
        if (RegSetValueExW(hKey, v.pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.dwValue), sizeof(DWORD)) !=
            ERROR_SUCCESS)
            m_pfnBox(nullptr, REMOVER_BOX_OK, caption, std::wstring(v.pszName) + RemoverText(RM_SET_FAILED));
    // Without this value the entry no longer offers a command that would start the deleted
    // uninstaller.
    RegDeleteValueW(hKey, L"UninstallString");
    RegCloseKey(hKey);
    // Opened, not created: when the user has no such key there is no autostart value to delete.
    // KEY_SET_VALUE is all that deleting a value needs.
    if (RegOpenKeyExW(m_places.hUserRoot, SetupKey(m_places, kRunKey).c_str(), 0, KEY_SET_VALUE, &hKey) ==
        ERROR_SUCCESS)
    {
        RegDeleteValueW(hKey, L"Velmora");
        RegCloseKey(hKey);
    }
}

// nDepth counts the levels that may still be entered. DeleteLinks passes 2, so the folder, its
// subfolders and their subfolders are searched, and anything deeper is left alone.
void CUnInstallProc::DeleteLinksIn(const std::wstring& strFolder, int nDepth)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = strFolder + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (nDepth > 0 && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                DeleteLinksIn(path, nDepth - 1);
            continue;
        }
        // Fewer than 5 characters cannot be a name plus ".lnk"; the test also keeps size() - 4
        // from wrapping around for very short names.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, L".lnk") != 0)
            continue;
        // Only the product's links: to its programs, wherever it was installed.
        const std::wstring target = SetupLink::Target(path);
        // Only the file name of the target counts: a link to "D:\Apps\RunVelmora.exe" is compared
        // as "RunVelmora.exe", so the folder does not matter.
        const size_t slash = target.rfind(L'\\');
        const std::wstring file = slash == std::wstring::npos ? target : target.substr(slash + 1);
        if (lstrcmpiW(file.c_str(), L"RunVelmora.exe") == 0 || lstrcmpiW(file.c_str(), L"Velmora.exe") == 0 ||
            lstrcmpiW(file.c_str(), L"remover.exe") == 0)
            SetupLink::Delete(path);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // Fails on a folder that is not empty, which is how another program's link keeps its menu
    // folder.
    RemoveDirectoryW(strFolder.c_str());
}

// Works in two ways: links placed directly on a desktop, in Quick Launch or in a menu root are
// found by their localized file name, while those inside the product's menu folders are judged by
// their target. An empty place is skipped, since joining it would give a path from the root of the
// current drive.
void CUnInstallProc::DeleteLinks()
{
    SetupLink::CComScope com;
    const std::wstring name = ProductName(g_nRemoverLang) + L".lnk";
    const TSetupPlaces& p = m_places;
    std::vector<std::wstring> links;
    if (!p.strCommonDesktop.empty())
        links.push_back(p.strCommonDesktop + L"\\" + name);
    if (!p.strUserAppData.empty())
        links.push_back(p.strUserAppData + L"\\Microsoft\\Internet Explorer\\Quick Launch\\" + name);
    if (!p.strCommonPrograms.empty())
        links.push_back(p.strCommonPrograms + L"\\" + name);
    if (!p.strUserDesktop.empty())
        links.push_back(p.strUserDesktop + L"\\" + name);
    if (!p.strUserPrograms.empty())
        links.push_back(p.strUserPrograms + L"\\" + name);
    for (const std::wstring& link : links)
        if (Exists(link))
            SetupLink::Delete(link);
    // The menu folders lose the product's links, and go once nothing else is in them.
    for (const std::wstring* pBase : {&p.strCommonPrograms, &p.strUserPrograms})
        if (!pBase->empty())
            for (const std::wstring& folder : {std::wstring(L"Velmora"), ProductName(g_nRemoverLang)})
                if (IsFolder(*pBase + L"\\" + folder))
                    DeleteLinksIn(*pBase + L"\\" + folder, 2);
}

// strFolder must end with a backslash, as the file name is appended to it directly.
void CUnInstallProc::DeleteSelf(const std::wstring& strFolder)
{
    const std::wstring self = strFolder + L"remover.exe";
    // The system's own command processor, never one found on the search path.
    wchar_t szSystem[MAX_PATH] = {};
    GetSystemDirectoryW(szSystem, MAX_PATH);
    const std::wstring cmd = std::wstring(szSystem) + L"\\cmd.exe";
    // The folder is passed as the working directory, which is why the command can name remover.exe
    // without a path. ShellExecuteW does not wait for the command, and Windows refuses to delete a
    // program's file while it runs, hence the second request below.
    ShellExecuteW(nullptr, L"open", cmd.c_str(), L"/C DEL /Q /F remover.exe ", strFolder.c_str(), SW_HIDE);
    // Whatever the command processor could not delete goes at the next boot.
    MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// Returns false only when Cancel is answered, before any file, link or registry value has been
// touched. A missing installation folder does not stop the run: the data, registry and link steps
// still follow.
bool CUnInstallProc::Uninstall(HWND hOwner)
{
    const std::wstring caption = RemoverText(RM_CAPTION);
    const bool bHaveFolder = ReadInstallDir();
    for (;;)
    {
        bool bListFailed = false;
        // Checked anew after each Retry. If the processes cannot be listed, bRunning is false, so
        // the removal goes on after the message.
        const bool bRunning = IsProductRunning(&bListFailed);
        if (bListFailed)
            m_pfnBox(nullptr, REMOVER_BOX_OK, caption, RemoverText(RM_LIST_FAILED));
        if (!bRunning)
            break;
        if (m_pfnBox(nullptr, REMOVER_BOX_RETRY_CANCEL, RemoverTextFilled(RM_RUNNING_TITLE_FMT),
                     RemoverTextFilled(RM_RUNNING_TEXT_FMT)) == 2)
            return false;
    }
    (void)bHaveFolder;
    DeleteInstallation();
    if (!m_places.strDataDir.empty())
    {
        // strDataDir must end with a backslash, since the names are appended to it directly.
        DeleteFolder(m_places.strDataDir + L"log");
        const std::wstring ini = m_places.strDataDir + L"login.ini";
        // A null key name makes WritePrivateProfileStringW delete the whole section, so LangType
        // and Install go while other sections such as Account stay.
        CSharedIni::EditWith(ini.c_str(), [](const wchar_t* pszIni) {
            WritePrivateProfileStringW(L"LangType", nullptr, nullptr, pszIni);
            WritePrivateProfileStringW(L"Install", nullptr, nullptr, pszIni);
            return true;
        });
    }
    WriteRegistry();
    DeleteLinks();
    m_pfnBox(hOwner, REMOVER_BOX_OK, caption, RemoverTextFilled(RM_DONE_FMT));
    // Comes last, after the closing box has been answered. The function is tested because calling
    // an empty std::function would throw.
    if (!m_strInstallDir.empty() && !IsDriveRoot(m_strInstallDir) && m_pfnSelfDelete)
        m_pfnSelfDelete(WithSlash(m_strInstallDir));
    return true;
}
