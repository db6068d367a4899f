// The work object, its settings and folders, and the payload and copy
// operations.
#include "ProcessLogic.h"

#include <cmath>

#include "SetupFiles.h"
#include "SetupText.h"

using namespace SetupFiles;

namespace {

// Copies a resource into strBytes. The locked memory belongs to the module and needs no freeing;
// on failure strBytes is left unchanged.
bool LoadResourceBytes(HMODULE hModule, int nId, const wchar_t* pszType, std::string& strBytes)
{
    HRSRC hRes = FindResourceW(hModule, MAKEINTRESOURCEW(nId), pszType);
    HGLOBAL hData = hRes ? LoadResource(hModule, hRes) : nullptr;
    const void* p = hData ? LockResource(hData) : nullptr;
    if (!p)
        return false;
    // The size is passed explicitly because zip data contains zero bytes that would end a plain
    // string copy.
    strBytes.assign(static_cast<const char*>(p), SizeofResource(hModule, hRes));
    return true;
}

}  // namespace

// Stops at the first resource that fails, so after false the payload may be partly filled.
bool LoadSetupPayload(HMODULE hModule, TSetupPayload& payload)
{
    return LoadResourceBytes(hModule, IDR_SETUP_ZIP_TARGET, L"ZIP", payload.strTargetZip) &&
           LoadResourceBytes(hModule, IDR_SETUP_ZIP_SYSTEM, L"ZIP", payload.strSystemZip) &&
           LoadResourceBytes(hModule, IDR_SETUP_INI, L"INI", payload.strSetupIni);
}

// The one object of the program, built on the first call and kept until exit, so state carries
// over between uses until Reset clears it.
CProcessLogic& GetProcessLogic()
{
    static CProcessLogic s_logic;
    return s_logic;
}

void CProcessLogic::Reset(const TSetupPlaces& places, const TSetupPayload& payload)
{
    // A worker still ending must not overlap what follows, nor the program's exit.
    EndInstallThread();
    // Has to come before m_strWorkDir gets its new value below, or the previous folder would stay
    // on disk.
    if (!m_strWorkDir.empty())
        RemoveTree(m_strWorkDir);
    m_bThreadStarted = m_bNeedReboot = m_bUpgrade = m_bPathChanged = m_bMovingUserFile = m_bMoveUserFile = 0;
    m_hNotifyWnd = nullptr;
    m_hThread = nullptr;
    m_nProgress = 0;
    m_strInstallPath.clear();
    m_strOldInstallPath.clear();
    m_vecProgramsDirs.clear();
    m_bUserFilesMoved = false;
    m_strProductFolder.clear();
    m_nFailedMoves = 0;
    m_places = places;
    m_payload = payload;
    // The old results describe the previous archives; Unzip hands them to ExtractZip, so they must
    // not outlive the payload they came from.
    m_targetCheck = TZipCheck();
    m_systemCheck = TZipCheck();
    // The data folder is open to every user: the installer works in a new
    // folder of its own there that only administrators and SYSTEM may open.
    m_strWorkDir = CreateUniquePrivateFolder(places.strDataDir, L"setup-");
    // The closing backslash is part of these names, as file names are appended directly. Without a
    // work folder they would be relative, such as "ZipStoreDir\", which is why RemoveWorkFolders
    // tests m_strWorkDir first.
    m_strZipStoreDir = m_strWorkDir + L"ZipStoreDir\\";
    m_strDecompressionDir = m_strWorkDir + L"DecompressionDir\\";
    m_strImageResDir = m_strWorkDir + L"ImageResDir\\";
    m_strLogFile = m_strWorkDir.empty() ? std::wstring() : m_strWorkDir + L"setup_uilog.txt";
    DeleteFileW(m_strLogFile.c_str());
    m_log.SetFile(m_strLogFile);
}

// Removes the three subfolders but leaves m_strWorkDir itself, where the log file lies.
void CProcessLogic::RemoveWorkFolders()
{
    for (const std::wstring* p : {&m_strZipStoreDir, &m_strDecompressionDir, &m_strImageResDir})
        if (!m_strWorkDir.empty())
            RemoveTree(*p);
}

// A null title becomes the standard reminder title. With no box function set the answer is 2, the
// same as Cancel, so nothing gets confirmed unseen. Text and title change places in the call to
// m_pfnShowBox.
int CProcessLogic::ShowBox(HWND hOwner, int nKind, const wchar_t* pszText, const wchar_t* pszTitle)
{
    if (!pszTitle)
        pszTitle = SetupText(ST_REMINDER);
    return m_pfnShowBox ? m_pfnShowBox(hOwner, nKind, pszTitle, pszText) : 2;
}

// pszBuffer needs room for 261 characters, the size of the local buffer. An empty value counts as
// missing, and then pszBuffer is not touched.
int CProcessLogic::ReadSetupString(wchar_t* pszBuffer, const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[261] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 261, (m_strImageResDir + L"setup.ini").c_str());
    if (!sz[0])
        return 0;
    wcscpy(pszBuffer, sz);
    return 1;
}

// nValue keeps the caller's value when 0 is returned, so callers can preset a default as SpaceNeed
// does. The "\x01" default tells a missing key from one that exists; an empty value yields length
// 0 and also counts as missing.
int CProcessLogic::ReadSetupInt(const wchar_t* pszSection, const wchar_t* pszKey, int& nValue)
{
    wchar_t sz[64] = {};
    const std::wstring ini = m_strImageResDir + L"setup.ini";
    if (!GetPrivateProfileStringW(pszSection, pszKey, L"\x01", sz, 64, ini.c_str()) || wcscmp(sz, L"\x01") == 0)
        return 0;
    nValue = static_cast<int>(GetPrivateProfileIntW(pszSection, pszKey, nValue, ini.c_str()));
    return 1;
}

// Gives -1 when the key is missing or empty. IsDiskSpaceSufficient multiplies the value by
// 1048576, so the unit is megabytes.
int CProcessLogic::SpaceNeed()
{
    int n = -1;
    ReadSetupInt(L"SetupInfo", L"SpaceNeed", n);
    return n;
}

bool CProcessLogic::SetInstallPath(const std::wstring& strPath)
{
    // A path that does not fit is refused, never cut to another folder.
    const std::wstring s = WithSlash(strPath);
    // Counted with the closing backslash, leaving one place for the terminator in a 260-character
    // buffer. A path of 259 characters without a backslash becomes 260 and is refused, and the
    // former path stays in force.
    if (s.size() > 259)
        return false;
    m_strInstallPath = s;
    return true;
}

// Compares afresh on each call and stores the result too, so m_bPathChanged is only as recent as
// the last call.
int CProcessLogic::IsPathChanged()
{
    m_bPathChanged = SameFolder(m_strOldInstallPath, m_strInstallPath) ? 0 : 1;
    return m_bPathChanged;
}

// Empties and recreates the work folders, then writes setup.ini from the payload. ReadSetupString,
// ReadSetupInt and SpaceNeed read that file, so this has to run before them, and Reset before
// this.
int CProcessLogic::ExportSetting()
{
    for (const std::wstring* p : {&m_strZipStoreDir, &m_strDecompressionDir, &m_strImageResDir})
        DeleteDirectory(*p);
    for (const std::wstring* p : {&m_strDecompressionDir, &m_strZipStoreDir, &m_strImageResDir})
    {
        // An existing folder is normal here: DeleteDirectory empties a work folder but keeps the
        // folder itself, so creating it again reports ERROR_ALREADY_EXISTS.
        if (m_strWorkDir.empty() || (!CreateDirectoryW(p->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS))
        {
            WriteLogf(L"[CProcessLogic::ExportSetting]Create %ls failed, GetLastError: %d ", p->c_str(),
                      static_cast<int>(GetLastError()));
            ShowBox(nullptr, SETUP_BOX_OK, SetupText(ST_WORK_FOLDER_ERROR));
            return 0;
        }
        SetFileAttributesW(p->c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    HANDLE h = CreateFileW((m_strImageResDir + L"setup.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE)
    {
        DWORD cb = 0;
        WriteFile(h, m_payload.strSetupIni.data(), static_cast<DWORD>(m_payload.strSetupIni.size()), &cb, nullptr);
        CloseHandle(h);
    }
    return 1;
}

// Checks both archives in memory and keeps the results for Unzip. It stops at the first bad one,
// and strError then begins with that archive's name.
bool CProcessLogic::CheckPayload(std::wstring& strError)
{
    std::wstring why;
    if (!CheckZip(m_payload.strTargetZip.data(), m_payload.strTargetZip.size(), "targetdir", m_targetCheck, why))
    {
        strError = L"velmora.zip: " + why;
        return false;
    }
    if (!CheckZip(m_payload.strSystemZip.data(), m_payload.strSystemZip.size(), "systemdir", m_systemCheck, why))
    {
        strError = L"system.zip: " + why;
        return false;
    }
    return true;
}

// bTarget picks the archive, its check result and its root folder name together; these three must
// always match. Returns 0 on failure, with the reason in the log only.
int CProcessLogic::Unzip(const std::wstring& strFolder, bool bTarget)
{
    const std::string& bytes = bTarget ? m_payload.strTargetZip : m_payload.strSystemZip;
    TZipCheck& check = bTarget ? m_targetCheck : m_systemCheck;
    std::wstring why;
    if (!ExtractZip(bytes.data(), bytes.size(), bTarget ? "targetdir" : "systemdir", strFolder, check, why))
    {
        WriteLogf(L"[CProcessLogic::Unzip]文件解压错误：%ls", why.c_str());
        return 0;
    }
    return 1;
}

namespace {
// Folder listings include "." and ".."; following them would recurse without end or climb into the
// parent folder.
bool IsDots(const wchar_t* p)
{
    return wcscmp(p, L".") == 0 || wcscmp(p, L"..") == 0;
}
}  // namespace

// Despite the name this moves, so the source is gone afterwards. A closing backslash on strSource
// means a whole folder, otherwise it is one file and strDest is the full new file name. Returns 2
// when the source or destination folder is missing, and 0 otherwise; files that could not be moved
// do not change the result but are counted in m_nFailedMoves.
int CProcessLogic::CopyFileToDstDir(const std::wstring& strSource, const std::wstring& strDest, bool bCounting)
{
    WriteLogf(L"[CProcessLogic::CopyFileToDstDir]enetr CopyFileToDstDir, achSrcDir: %ls, achDstDir: %ls.", strSource.c_str(),
              strDest.c_str());
    const bool bFolder = !strSource.empty() && strSource.back() == L'\\';
    wchar_t szText[1200];
    if (bFolder && !IsFolder(strDest))
    {
        swprintf(szText, 1200, SetupText(ST_FOLDER_ERROR_FMT), strDest.c_str());
        ShowBox(m_hNotifyWnd, SETUP_BOX_OK, szText);
        WriteLogf(L"[CProcessLogic::CopyFileToDstDir]achDstDir: %ls 文件夹不存在!", strDest.c_str());
        return 2;
    }
    if (!Exists(bFolder ? WithoutSlash(strSource) : strSource))
    {
        swprintf(szText, 1200, SetupText(ST_FOLDER_ERROR_FMT), strSource.c_str());
        ShowBox(m_hNotifyWnd, SETUP_BOX_OK, szText);
        WriteLogf(bFolder ? L"[CProcessLogic::CopyFileToDstDir]achSrcDir: %ls 文件夹不存在!"
                          : L"[CProcessLogic::CopyFileToDstDir]achSrcDir: %ls 文件不存在!",
                  strSource.c_str());
        return 2;
    }
    // Moves one file, falling back to a move at the next restart. bFirst is true for a single-file
    // call and false for the entries of a folder.
    auto moveFile = [&](const std::wstring& src, const std::wstring& dst, bool bFirst) {
        if (MoveFileExW(src.c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
            WriteLogf(L"[CProcessLogic::CopyFileToDstDir]移动文件:%ls 到 %ls 成功", src.c_str(), dst.c_str());
        else
        {
            const DWORD err = GetLastError();
            WriteLogf(L"[CProcessLogic::CopyFileToDstDir]移动文件:%ls 到 %ls 时失败, 错误码GetLastError= %d", src.c_str(),
                      dst.c_str(), static_cast<int>(err));
            // A single file is put off until restart after any error, unless user files are being
            // moved. A folder entry is put off only when the error suggests a file in use or
            // protected; other errors count as failed at once.
            const bool bTry = bFirst ? !m_bMovingUserFile : (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION);
            if (bTry)
            {
                WriteLog(L"[CProcessLogic::CopyFileToDstDir]尝试MoveFileEx - MOVEFILE_REPLACE_EXISTING|MOVEFILE_DELAY_UNTIL_REBOOT");
                if (MoveFileExW(src.c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT))
                    WriteLog(L"[CProcessLogic::CopyFileToDstDir]发起重启后覆盖操作成功!");
                else
                {
                    ++m_nFailedMoves;
                    WriteLogf(bFirst ? L"[CProcessLogic::CopyFileToDstDir]发起重启后覆盖操作失败，ErrorId:%d！"
                                     : L"[CProcessLogic::CopyFileToDstDir]发起重启后覆盖操作失败, ErrorId:%d！",
                              static_cast<int>(GetLastError()));
                }
                if (!m_bMovingUserFile)
                    m_bNeedReboot = 1;
            }
            else
                ++m_nFailedMoves;
        }
        if (bCounting)
        {
            // Counts failed moves too, so the number keeps pace with the files handled.
            // SendMessageW returns only after the window has dealt with the message, which keeps
            // the pointer to dst valid; a posted message could outlive the string.
            m_nProgress += 1;
            if (m_hNotifyWnd)
                SendMessageW(m_hNotifyWnd, WM_INSTALL_PROGRESS, reinterpret_cast<WPARAM>(dst.c_str()), m_nProgress);
        }
        if (!bFirst && !m_bMovingUserFile && m_dwFilePauseMs)
            Sleep(m_dwFilePauseMs);
    };
    if (!bFolder)
    {
        moveFile(strSource, strDest, true);
        return 0;
    }
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strSource + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 2;
    // The listing is completed before anything moves, because moving entries out during the search
    // could make it miss some.
    std::vector<WIN32_FIND_DATAW> entries;
    do
        if (!IsDots(fd.cFileName))
            entries.push_back(fd);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    for (const WIN32_FIND_DATAW& e : entries)
    {
        const std::wstring src = strSource + e.cFileName;
        const std::wstring dst = strDest + e.cFileName;
        if (e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            continue;  // a link is not the product's; never followed
        if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // A new installation folder inside the folder being moved is not
            // moved into itself.
            if (IsInside(m_strInstallPath, src))
                continue;
            // Gives the new folder the attributes of the old one. The call fails if dst exists
            // already, which does not matter, since the recursive call checks for the folder
            // itself.
            CreateDirectoryExW(src.c_str(), dst.c_str(), nullptr);
            CopyFileToDstDir(src + L"\\", dst + L"\\", bCounting);
            continue;
        }
        moveFile(src, dst, false);
    }
    return 0;
}

// Moves without counting progress and creates a missing destination folder first, because
// CopyFileToDstDir refuses one. On failure it tells the user, asks the notify window to close and
// returns 0.
int CProcessLogic::CopyFileToSpecialDir(const std::wstring& strSource, const std::wstring& strDest)
{
    if (!strSource.empty() && strSource.back() == L'\\' && !IsFolder(strDest))
        CreateDir(WithSlash(strDest));
    if (CopyFileToDstDir(strSource, strDest, false) == 2)
    {
        WriteLogf(L"[CProcessLogic::CopyFileToSpecialDir]文件夹错误，achSrcDir: %ls, achDstDir: %ls, CopyFile failed!",
                  strSource.c_str(), strDest.c_str());
        ShowBox(m_hNotifyWnd, SETUP_BOX_OK, SetupText(ST_COPY_FAILED));
        if (m_hNotifyWnd)
            SendMessageW(m_hNotifyWnd, WM_CLOSE, 0, 0);
        return 0;
    }
    // The files were moved, so what remains of the source is a tree of emptied folders.
    RemoveEmptyFolders(strSource, true);
    WriteLog(L"[CProcessLogic::CopyFileToSpecialDir]CopyFile to public documents Success!");
    return 1;
}

// Creates each part that ends before a backslash, so the last folder is made only if the path ends
// with one. "C:\A\B\" skips "C:" and makes "C:\A" and then "C:\A\B", while "C:\A\B" would stop at
// "C:\A". A failure is logged and the loop goes on.
void CProcessLogic::CreateDir(const std::wstring& strPath)
{
    for (size_t pos = strPath.find(L'\\'); pos != std::wstring::npos; pos = strPath.find(L'\\', pos + 1))
    {
        const std::wstring part = strPath.substr(0, pos);
        if (part.size() <= 2 || Exists(part))
            continue;
        if (!CreateDirectoryW(part.c_str(), nullptr))
            WriteLogf(L"[CProcessLogic::CreateDir]创建目录：%ls失败,错误码：%d", part.c_str(), static_cast<int>(GetLastError()));
    }
}

// Deletes a folder with its contents and returns 1 if it is gone or is a work folder that was
// emptied. An empty name or a drive root is refused, so a blank path cannot wipe a disk.
int CProcessLogic::DeleteDirectory(const std::wstring& strFolder)
{
    if (strFolder.empty() || IsDriveRoot(strFolder))
        return 0;
    const std::wstring dir = WithSlash(strFolder);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*.*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (IsDots(fd.cFileName))
                continue;
            const std::wstring path = dir + fd.cFileName;
            // A link is removed itself; going into it would delete files that lie elsewhere.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            {
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(path.c_str());
                else
                    DeleteFileW(path.c_str());
            }
            else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                // Spares the branch leading to a new installation inside the old one. With old
                // "C:\App\" and new "C:\App\New\v2\", "C:\App\New" is kept and "C:\App\data" is
                // deleted; "C:\App" is then not empty, so the call for it returns 0.
                if (!(IsInside(m_strInstallPath, m_strOldInstallPath) && IsInside(m_strInstallPath, path)))
                    DeleteDirectory(path);
            }
            else
            {
                // DeleteFileW refuses read-only files, so the attributes are reset first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    if (IsWorkFolder(dir))
        return 1;
    return RemoveDirectoryW(WithoutSlash(dir).c_str()) ? 1 : 0;
}

// Without bAfterRestart it deletes files and folders now. With it, files are left alone and
// folders that cannot be removed yet are registered for removal at restart. Always returns 1, so
// the result says nothing about success.
int CProcessLogic::DeleteDirectoryEx(const std::wstring& strFolder, int bAfterRestart)
{
    const std::wstring dir = WithSlash(strFolder);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (IsDots(fd.cFileName))
                continue;
            const std::wstring path = dir + fd.cFileName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                // Succeeds for an empty folder or a junction, which disappears without its target
                // being entered; only a refusal leads into the folder.
                if (!RemoveDirectoryW(path.c_str()))
                    DeleteDirectoryEx(path, bAfterRestart);
            }
            else if (!bAfterRestart)
                DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    if (!RemoveDirectoryW(WithoutSlash(dir).c_str()) && bAfterRestart)
    {
        // Subfolders were registered first by the recursion, and Windows works through the list in
        // order, so the parent's turn comes after theirs.
        if (MoveFileExW(WithoutSlash(dir).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
            WriteLog(L"[CProcessLogic::DeleteDirectoryEx]发起重启后删除操作成功!");
        else
            WriteLogf(L"[CProcessLogic::DeleteDirectoryEx]发起重启后删除操作失败，ErrorId:%d！", static_cast<int>(GetLastError()));
    }
    return 1;
}

// Names the folders that DeleteDirectory empties but keeps: the three work folders and the fixed
// folders below the decompression folder. Unset names are skipped.
int CProcessLogic::IsWorkFolder(const std::wstring& strFolder) const
{
    for (const std::wstring* p : {&m_strZipStoreDir, &m_strDecompressionDir, &m_strImageResDir})
        if (!p->empty() && SameFolder(strFolder, *p))
            return 1;
    static const wchar_t* const kSkeleton[] = {L"systemdir", L"targetdir", L"targetdir\\face", L"targetdir\\I18N",
                                               L"targetdir\\res", L"targetdir\\sound"};
    for (const wchar_t* p : kSkeleton)
        if (!m_strDecompressionDir.empty() && SameFolder(strFolder, m_strDecompressionDir + p))
            return 1;
    return 0;
}

// Adds to nSize without clearing it, which lets the recursion build one total; the outer caller
// has to start from 0. Links are left out, so nothing outside the folder is counted. Returns 0
// only if strFolder itself cannot be listed; an unreadable subfolder just adds nothing.
int CProcessLogic::CalcFileFolderSize(const std::wstring& strFolder, uint64_t& nSize)
{
    const std::wstring dir = WithSlash(strFolder);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        if (IsDots(fd.cFileName) || (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        // A size comes in two 32-bit halves: high 1 and low 5 give 4294967296 + 5 = 4294967301
        // bytes.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CalcFileFolderSize(dir + fd.cFileName, nSize);
        else
            nSize += (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return 1;
}

// Needs the measured size times (dFactor + 1) plus the fixed amount from setup.ini. With 100 MB
// measured, a factor of 0.5 and SpaceNeed 200 that is 150 + 200 = 350 MB.
int CProcessLogic::IsDiskSpaceSufficient(const std::wstring& strDrive, const std::wstring& strMeasured, double dFactor)
{
    uint64_t nSize = 0;
    if (!CalcFileFolderSize(strMeasured, nSize))
        WriteLog(L"[CProcessLogic::IsDiskSpaceSufficient]CalcFileFolderSize failed.");
    const uint32_t nFixed = static_cast<uint32_t>(static_cast<uint32_t>(SpaceNeed()) * 1048576u);
    const double dNeed = static_cast<double>(nSize) * (dFactor + 1.0) + nFixed;
    // Accepts a full path or a bare letter: "D:\Apps" and "D" both become "D:\".
    const size_t colon = strDrive.find(L':');
    const std::wstring drive = (colon == std::wstring::npos ? strDrive : strDrive.substr(0, colon)) + L":\\";
    // Free space is asked again on every round, so the user can make room and press Retry; answer
    // 2 ends the loop with 0.
    for (;;)
    {
        const uint64_t nFree = m_places.pfnFreeBytes ? m_places.pfnFreeBytes(drive) : 0;
        if (dNeed <= static_cast<double>(nFree))
            return 1;
        wchar_t sz[512];
        swprintf(sz, 512, SetupText(ST_NO_SPACE_MOVE_FMT), drive.empty() ? L'?' : drive[0]);
        if (ShowBox(m_hNotifyWnd, SETUP_BOX_RETRY_CANCEL, sz) == 2)
            return 0;
    }
}

namespace {
// Copies a folder name into a caller's buffer, which must hold 260 characters: the longest name
// accepted is 259 plus the terminator. An empty or longer name returns 0 and leaves the buffer as
// it was, so check the result before using it.
int ShellPath(const std::wstring& strPlace, wchar_t* pszBuffer, const CProcessLogic& logic, const wchar_t* pszLog)
{
    if (strPlace.empty() || strPlace.size() >= 260)
        return 0;
    wcscpy(pszBuffer, strPlace.c_str());
    logic.WriteLogf(pszLog, pszBuffer);
    return 1;
}
}  // namespace

// This and the four functions after it read the folders handed to Reset and do not ask Windows, so
// Reset has to come first; the CSIDL names appear only in the log text.
int CProcessLogic::GetCurUserDesktopPath(wchar_t* p)
{
    return ShellPath(m_places.strUserDesktop, p, *this,
                     L"[CProcessLogic::GetCurUserDesktopPath]CSIDL_DESKTOPDIRECTORY path: %ls");
}
int CProcessLogic::GetPublicUserDesktopPath(wchar_t* p)
{
    return ShellPath(m_places.strCommonDesktop, p, *this,
                     L"[CProcessLogic::GetPublicUserDesktopPath]CSIDL_COMMON_DESKTOPDIRECTORY path: %ls");
}
int CProcessLogic::GetProgramsPath(wchar_t* p)
{
    return ShellPath(m_places.strCommonPrograms, p, *this, L"[CProcessLogic::GetProgramsPath]CSIDL_COMMON_PROGRAMS path: %ls");
}
int CProcessLogic::GetWinProgPath(wchar_t* p)
{
    return ShellPath(m_places.strProgramFiles, p, *this, L"[CProcessLogic::GetWinProgPath]CSIDL_PROGRAM_FILES path: %ls");
}
int CProcessLogic::GetWinSysPath(wchar_t* p)
{
    return ShellPath(m_places.strSystemDir, p, *this, L"[CProcessLogic::GetWinSysPath]CSIDL_SYSTEM path: %ls");
}
