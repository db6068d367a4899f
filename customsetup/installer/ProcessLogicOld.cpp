// The previous installation: finding it, removing its program files and
// carrying its user data over.
#include "SetupZipIo.h"
#include <minizip/zip.h>

#include "ProcessLogic.h"
#include "SetupFiles.h"
#include "Sha256.h"

using namespace SetupFiles;

namespace {

// IsKeptUserItem compares single path parts with these names. RemoveOldInstallation and
// MoveUserFile spell out the same four by hand, so a new item has to be added there as well.
const wchar_t* const kUserItems[] = {L"Users", L"login.ini", L"pic", L"conf"};

// True only for a value stored as REG_DWORD. A missing value leaves dwValue as the caller set it,
// so callers choose their default by what they put in beforehand.
bool ReadDword(HKEY hKey, const wchar_t* pszName, DWORD& dwValue)
{
    DWORD cb = sizeof dwValue, type = 0;
    return RegQueryValueExW(hKey, pszName, nullptr, &type, reinterpret_cast<BYTE*>(&dwValue), &cb) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

// The user-data archive: every file below the old folder's user items under
// "userdata/", with a manifest of its own, so that it is unpacked by the same
// checked extraction as the payload.
class CUserDataZip
{
public:
    // Creates a new archive. The W set of file functions makes zipOpen2_64 take the path as wide
    // text. On failure m_zip stays null, so IsOpen has to be asked before adding.
    explicit CUserDataZip(const std::wstring& strPath)
    {
        zlib_filefunc64_def def;
        fill_win32_filefunc64W(&def);
        m_zip = zipOpen2_64(strPath.c_str(), APPEND_STATUS_CREATE, nullptr, &def);
    }
    ~CUserDataZip() { Close(); }
    bool IsOpen() const { return m_zip != nullptr; }

    // The manifest holds the name without "userdata/", while the archive entry has it.
    // MoveUserFile passes that folder name to ExtractZip separately.
    bool AddFile(const std::wstring& strSource, const std::string& strName)
    {
        std::string bytes;
        if (!ReadWholeFile(strSource, bytes))
            return false;
        // Hash and size come from the bytes in memory, the same ones that Add packs, so they agree
        // even if the file on disk changes meanwhile.
        m_manifest.vecEntries.push_back({CSha256::OfBytes(bytes.data(), bytes.size()), bytes.size(), strName});
        return Add("userdata/" + strName, bytes);
    }
    // Names beginning with "." stay behind; links are not followed.
    void AddFolder(const std::wstring& strFolder, const std::string& strName)
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((strFolder + L"\\*.*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do
        {
            // "." and ".." fall out here too, which keeps the recursion from running in circles.
            // In a do-while loop, continue goes on to FindNextFileW, so the search still advances.
            if (fd.cFileName[0] == L'.' || (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                continue;
            const std::wstring src = strFolder + L"\\" + fd.cFileName;
            const std::string name = strName + "/" + WideToUtf8(fd.cFileName);
            // A refused name is left out, and for a folder that means everything below it.
            if (!IsSafeRelativeName(name))
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                // The folder also gets an entry of its own, ending in a slash and without bytes,
                // so that an empty folder is in the archive too. It has no line in the manifest.
                AddFolder(src, name);
                Add("userdata/" + name + "/", std::string());
            }
            else
                AddFile(src, name);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // The manifest can only be written last, when the list of files is complete. A second call,
    // such as the destructor's after an explicit Close, finds m_zip null and does nothing.
    bool Close()
    {
        if (!m_zip)
            return false;
        m_manifest.strVersion = "userdata";
        // Add stands first, so the manifest is written even when an earlier entry failed; the
        // result is still false then.
        const bool bOk = Add(kManifestName, FormatManifest(m_manifest)) && m_bOk;
        zipClose(m_zip, nullptr);
        m_zip = nullptr;
        return bOk;
    }

private:
    // m_bOk never returns to true, so one failed entry spoils the result of Close. When the entry
    // can't be opened there is nothing to close, hence the early return; after a failed write it
    // is still closed.
    bool Add(const std::string& strName, const std::string& strBytes)
    {
        zip_fileinfo info = {};
        // Level 1 is the fastest deflate, negative window bits give the raw stream that zip needs,
        // flag bit 11 marks the name as UTF-8 to match WideToUtf8, and the last 1 allows zip64
        // sizes.
        if (zipOpenNewFileInZip4_64(m_zip, strName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0,
                                    -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1 << 11, 1) != ZIP_OK)
            return m_bOk = false;
        if (!strBytes.empty() && zipWriteInFileInZip(m_zip, strBytes.data(), static_cast<unsigned>(strBytes.size())) != ZIP_OK)
            m_bOk = false;
        if (zipCloseFileInZip(m_zip) != ZIP_OK)
            m_bOk = false;
        return m_bOk;
    }
    zipFile m_zip = nullptr;
    TSetupManifest m_manifest;
    bool m_bOk = true;
};

}  // namespace

// Returns 1 with the path, else 0. The buffer must hold 260 characters. On 0 it is emptied only
// when the entry is marked as removed; otherwise it keeps its old content.
int CProcessLogic::GetInstalledPath(wchar_t* pszBuffer)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(m_places.hMachineRoot, UninstallKey().c_str(), 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD dwRemoved = 0;
    // An entry without UnInstalled still counts as installed here, whereas GetInstalledVersion
    // wants the value present and 0.
    if (ReadDword(hKey, L"UnInstalled", dwRemoved) && dwRemoved == 1)
    {
        pszBuffer[0] = 0;
        RegCloseKey(hKey);
        return 0;
    }
    wchar_t sz[261] = {};
    // 520 bytes are 260 characters; a longer value makes the query fail, and the function returns
    // 0.
    DWORD cb = 520, type = 0;
    const bool bHave = RegQueryValueExW(hKey, L"InstallLocation", nullptr, &type, reinterpret_cast<BYTE*>(sz), &cb) ==
                           ERROR_SUCCESS &&
                       (type == REG_SZ || type == REG_EXPAND_SZ);
    RegCloseKey(hKey);
    if (!bHave)
        return 0;
    // Registry text may come without its terminating zero. Cutting at 259 characters keeps the
    // copy, zero included, within the caller's 260.
    sz[259] = 0;
    wcscpy(pszBuffer, sz);
    return 1;
}

int CProcessLogic::GetInstalledVersion(DWORD& dwMajor, DWORD& dwMinor)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(m_places.hMachineRoot, UninstallKey().c_str(), 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return 0;
    // Starts at 1, so a missing UnInstalled value can't pass for an installed version.
    DWORD dwRemoved = 1;
    int nResult = 0;
    if (ReadDword(hKey, L"UnInstalled", dwRemoved) && dwRemoved == 0)
    {
        // A missing version value leaves the caller's number as it was, and the result is still 1.
        ReadDword(hKey, L"MajorVersion", dwMajor);
        ReadDword(hKey, L"MinorVersion", dwMinor);
        nResult = 1;
    }
    RegCloseKey(hKey);
    return nResult;
}

// Takes the old program files away but leaves the user data for MoveUserFile. Both
// m_strOldInstallPath and m_strInstallPath must be set before. SendMessageW returns only after the
// window has handled the message.
void CProcessLogic::UninstallExistingVer()
{
    if (m_hNotifyWnd)
        SendMessageW(m_hNotifyWnd, WM_INSTALL_STATUS, 0, 0);
    m_nProgress = 2;
    if (m_hNotifyWnd)
        SendMessageW(m_hNotifyWnd, WM_INSTALL_PROGRESS, 0, m_nProgress);
    TRemovalRecord record;
    // wcsncpy adds no zero when the text fills the count. The record's arrays are zeroed and have
    // 260 places, so copying at most 259 keeps them terminated.
    wcsncpy(record.szOldDir, WithoutSlash(m_strOldInstallPath).c_str(), 259);
    wcsncpy(record.szNewDir, WithoutSlash(m_strInstallPath).c_str(), 259);
    if (RemoveOldInstallation(record, false))
        WriteLog(L"[CProcessLogic::UninstallExistingVer]Uninstall the existing version success");
    else
        WriteLog(L"[CProcessLogic::UninstallExistingVer]Encounter errors during uninstalling the existing version");
    for (int i = 0; i < 3; ++i)
    {
        // The cast drops the fraction at each step, so from 2 the bar goes to 4, 6 and 8, not to
        // 10.
        m_nProgress = static_cast<uint32_t>(m_nProgress + 2.8125);
        if (m_hNotifyWnd)
            SendMessageW(m_hNotifyWnd, WM_INSTALL_PROGRESS, 0, m_nProgress);
        if (m_dwStepPauseMs)
            Sleep(m_dwStepPauseMs);
    }
}

// Compares the whole name and ignores case: "users" is kept, "Users2" is not.
int CProcessLogic::IsKeptUserItem(const wchar_t* pszName)
{
    for (const wchar_t* p : kUserItems)
        if (lstrcmpiW(pszName, p) == 0)
            return 1;
    return 0;
}

// Says which folders survive the pruning even when empty. Outside a reinstallation into the same
// folder the answer is 0 for every folder.
int CProcessLogic::IsKeptFolder(const std::wstring& strFolder, const TRemovalRecord& record)
{
    if (!SameFolder(record.szOldDir, record.szNewDir))
        return 0;
    static const wchar_t* const kKept[] = {L"face", L"I18N", L"res", L"sound"};
    const std::wstring old = record.szOldDir;
    for (const wchar_t* p : kKept)
        if (SameFolder(strFolder, old + L"\\" + p))
            return 1;
    // The DecompressionDir folders count only when the installation is on another drive than the
    // system. With Windows on C:, D:\V\DecompressionDir\targetdir\res is kept, but the same folder
    // under C:\V is not.
    if (record.bSameDriveAsSystem)
        return 0;
    if (SameFolder(strFolder, old + L"\\DecompressionDir") || SameFolder(strFolder, old + L"\\DecompressionDir\\targetdir"))
        return 1;
    for (const wchar_t* p : kKept)
        if (SameFolder(strFolder, old + L"\\DecompressionDir\\targetdir\\" + p))
            return 1;
    return 0;
}

// Deletes the listed files, then on request the user items, then the folders left empty. 0 means
// that the folder was refused and nothing was touched. It fills in bSameDriveAsSystem itself,
// which IsKeptFolder needs during the pruning.
int CProcessLogic::RemoveOldInstallation(TRemovalRecord& record, bool bUserItemsToo)
{
    const std::wstring old = record.szOldDir;
    // Only a folder that holds the product is touched, and of it only what
    // the product put there. After step 1 has taken its programs, the
    // folder is still known as the product's.
    if (old.empty() || IsDriveRoot(old))
        return 0;
    if (Exists(old + L"\\Velmora.exe"))
        m_strProductFolder = old;
    else if (!SameFolder(m_strProductFolder, old))
        return 0;
    // Compares drive letters only, ignoring case: C:\Velmora and c:\windows\system32 give 1.
    record.bSameDriveAsSystem =
        towlower(record.szNewDir[0]) == towlower(m_places.strSystemDir.empty() ? 0 : m_places.strSystemDir[0]);
    TSetupManifest manifest;
    // The old folder's own manifest names what that installation put there; if it can't be read,
    // the list in m_targetCheck stands in.
    if (!ReadManifestFile(old + L"\\" + Utf8ToWide(kManifestName), manifest))
        manifest = m_targetCheck.manifest;
    const std::wstring newDir = record.szNewDir;
    auto keep = [&](const std::wstring& rel) {
        if (IsInside(newDir, old) && !SameFolder(newDir, old) && IsInside(old + L"\\" + rel, newDir))
            return true;  // the new installation lies inside the old one
        if (bUserItemsToo)
            return false;
        // Tests the path part by part, so a kept name counts at any depth. For skin\pic\a.png it
        // tries "skin", then "pic", which matches, and the file stays.
        for (size_t start = 0;;)
        {
            const size_t slash = rel.find(L'\\', start);
            if (IsKeptUserItem(rel.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start).c_str()))
                return true;
            if (slash == std::wstring::npos)
                return false;
            start = slash + 1;
        }
    };
    RemoveListedFiles(old, manifest, keep, false, false);
    // Deleted only after its list has been used. A second call for this folder therefore works
    // from m_targetCheck.
    DeleteFileW((old + L"\\" + Utf8ToWide(kManifestName)).c_str());
    if (bUserItemsToo)
    {
        RemoveTree(old + L"\\Users");
        RemoveTree(old + L"\\pic");
        RemoveTree(old + L"\\conf");
        DeleteFileW((old + L"\\login.ini").c_str());
    }
    // Empty folders go, but those a reinstallation into the same folder keeps.
    std::function<void(const std::wstring&)> prune = [&](const std::wstring& folder) {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..") &&
                    (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                {
                    const std::wstring sub = folder + L"\\" + fd.cFileName;
                    // With old C:\V and new C:\V\a\New, the folder C:\V\a isn't entered, so the
                    // new installation's empty folders aren't pruned.
                    if (!IsInside(newDir, sub) || SameFolder(newDir, old))
                        prune(sub);
                }
            } while (FindNextFileW(h, &fd));
            // Closed before the removal below, because an open search handle keeps the folder in
            // use.
            FindClose(h);
        }
        // RemoveDirectoryW fails on a folder that isn't empty, so files not on the list keep
        // theirs. Subfolders were handled first, which lets a chain of empty folders go in one
        // pass. The old folder itself stays.
        if (!SameFolder(folder, old) && !IsKeptFolder(folder, record))
            RemoveDirectoryW(folder.c_str());
    };
    prune(old);
    return 1;
}

// On NT 6 the user data goes through a checked archive into the data folder; before that it is
// copied straight to the new installation folder. m_bMovingUserFile is 1 only while this runs, so
// a new early exit after it is set must clear it too.
void CProcessLogic::MoveUserFile()
{
    const std::wstring old = WithoutSlash(m_strOldInstallPath);
    if (old.empty() || !Exists(old))
        return;
    if (m_hNotifyWnd)
        SendMessageW(m_hNotifyWnd, WM_INSTALL_STATUS, 1, 0);
    m_bMovingUserFile = 1;
    // Starting from 8, the bar goes to 13, then 15 and 17 on NT 6, or just to 15 on the direct
    // path, which has one step fewer.
    m_nProgress = static_cast<uint32_t>(m_nProgress + 5.625);
    if (m_hNotifyWnd)
        SendMessageW(m_hNotifyWnd, WM_INSTALL_PROGRESS, 0, m_nProgress);
    if (m_places.bNt6)
    {
        // The archive lies in the installer's private folder, not in the
        // data folder every user may write.
        const std::wstring archive = m_strZipStoreDir + L"userdata.zip";
        // login.ini or Users has to exist; pic and conf alone don't start a move.
        if (!Exists(old + L"\\login.ini") && !Exists(old + L"\\Users"))
        {
            m_bPathChanged = m_bMovingUserFile = 0;
            return;
        }
        bool bPacked = false;
        {
            CUserDataZip zip(archive);
            if (!zip.IsOpen())
            {
                m_bPathChanged = m_bMovingUserFile = 0;
                return;
            }
            if (Exists(old + L"\\login.ini"))
                zip.AddFile(old + L"\\login.ini", "login.ini");
            for (const char* name : {"Users", "pic", "conf"})
            {
                const std::wstring folder = old + L"\\" + Utf8ToWide(name);
                if (IsFolder(folder))
                {
                    zip.AddFolder(folder, name);
                }
            }
            // Closed by hand for its result, and before the archive is read: the manifest and the
            // zip directory are written only now.
            bPacked = zip.Close();
        }
        m_nProgress = static_cast<uint32_t>(m_nProgress + 2.8125);
        if (m_hNotifyWnd)
            SendMessageW(m_hNotifyWnd, WM_INSTALL_PROGRESS, 0, m_nProgress);
        std::string bytes;
        TZipCheck check;
        // Stays empty when packing or reading failed, since ExtractZip isn't reached then.
        std::wstring why;
        const std::wstring unpack = m_strDecompressionDir + L"user\\";
        // The copy below takes the whole folder, so leftovers from an earlier run would end up
        // among the user's data.
        RemoveTree(unpack);
        if (bPacked && ReadWholeFile(archive, bytes) && ExtractZip(bytes.data(), bytes.size(), "userdata", unpack, check, why))
        {
            CreateDir(m_places.strDataDir);
            // m_nFailedMoves keeps counting over the whole installation, so only its growth during
            // this copy matters: 2 before and 2 after is a success, 3 after is not.
            const int nFailed = m_nFailedMoves;
            m_bUserFilesMoved = CopyFileToDstDir(unpack + L"userdata\\", m_places.strDataDir, false) == 0 &&
                                m_nFailedMoves == nFailed;
        }
        else
            WriteLogf(L"[CProcessLogic::MoveUserFile]Unzip velmora.zip Failed! %ls", why.c_str());
        // Runs after success and failure alike, so that no second copy of the user's data stays in
        // the work folders.
        RemoveTree(unpack);
        DeleteFileW(archive.c_str());
    }
    else
    {
        const int nFailed = m_nFailedMoves;
        // Copies whatever the old folder still holds, not just the four user items.
        m_bUserFilesMoved = CopyFileToDstDir(old + L"\\", m_strInstallPath, false) == 0 && m_nFailedMoves == nFailed;
    }
    m_nProgress = static_cast<uint32_t>(m_nProgress + 2.8125);
    if (m_hNotifyWnd)
        SendMessageW(m_hNotifyWnd, WM_INSTALL_PROGRESS, 0, m_nProgress);
    // Both flags are cleared even after a failed copy; the outcome is kept in m_bUserFilesMoved.
    m_bPathChanged = 0;
    m_bMovingUserFile = 0;
}
