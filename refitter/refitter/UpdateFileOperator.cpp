/*
 * Replaces an installed product's files with an unpacked update on a worker thread and reports to
 * a window through posted messages. Work drives it in a fixed order: end the product's processes,
 * undo an interrupted run, check the unpacked files against the signed manifest, plan the moves,
 * carry them out, then renew shortcuts, registry values and the DLL registration. Each replaced
 * file is journalled and set aside in a backup folder, so a failed or stopped installation can be
 * rolled back. m_bRunning is the shared stop flag: Stop clears it, and the pauses, loops and
 * retries of the worker test it.
 */
#include "UpdateFileOperator.h"

#include <lm.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <set>

#include "CheckedZip.h"
#include "HelperDataDir.h"
#include "ProductKeys.h"
#include "SetupFiles.h"
#include "SetupLink.h"
#include "SetupProcess.h"
#include "SetupVersion.h"
#include "SharedIni.h"
#include "Sha256.h"
#include "UpdateChain.h"
#include "UpdateSignature.h"

using UpdateChain::Log;
using UpdateChain::Logf;
using namespace SetupFiles;

namespace {

// These paths carry no root key; the root comes from m_work.places and SetupKey builds the final
// path. VELMORA_UNINSTALL_KEY_NAME has to be a wide string literal, because the compiler joins it
// to the text before it.
const wchar_t kUninstallPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" VELMORA_UNINSTALL_KEY_NAME;
const wchar_t kLayersKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
const wchar_t kExplorerKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer";

// The product's programs and helpers, ended wherever in the installation folder they run.
const wchar_t* const kKillList[] = {L"Velmora.exe",  L"RunVelmora.exe", L"sidecar.exe", L"msgvault.exe",
                                    L"confdesk.exe", L"vlwatcher.exe",  L"remover.exe", L"vlplayer.exe",
                                    L"vltools.exe"};

// The user's items: never replaced or removed by an update.
const wchar_t* const kKeptNames[] = {L"Users", L"login.ini", L"conf", L"pic", L"upd"};

// Runtime files a locked copy of which may stay.
const wchar_t* const kTolerated[] = {L"drwtsn32.exe", L"mfc100.dll", L"msvcr100.dll",
                                     L"msvcp100.dll", L"mfc100u.dll", L"atl100.dll"};


// Gives the part before the first backslash, or the whole path when there is none: "conf\a.ini"
// gives "conf" and "login.ini" gives "login.ini". That lets one list of kept names cover both
// files and whole folders.
std::wstring FirstPart(const std::wstring& strRel)
{
    const size_t slash = strRel.find(L'\\');
    return slash == std::wstring::npos ? strRel : strRel.substr(0, slash);
}

bool IsKept(const std::wstring& strRel)
{
    const std::wstring first = FirstPart(strRel);
    for (const wchar_t* p : kKeptNames)
        if (first == p)
            return true;
    return false;
}

// Looks for the name anywhere in the path, so full source and destination paths can be passed
// without cutting off the folder first.
bool IsTolerated(const std::wstring& strPath)
{
    for (const wchar_t* p : kTolerated)
        if (strPath.find(p) != std::wstring::npos)
            return true;
    return false;
}

bool IsProgramFile(const std::wstring& strPath)
{
    return strPath.find(L".dll") != std::wstring::npos || strPath.find(L".exe") != std::wstring::npos;
}

// Makes the key for the manifest name sets. Windows file names ignore case, while std::set
// compares exactly, so both the insert and the lookup must go through here.
std::wstring Upper(std::wstring s)
{
    CharUpperBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

// Creates each parent folder in turn, outermost first, since CreateDirectoryW makes only one
// level. With strRel "a\b\c.txt" it creates "a" and then "a\b" under the base. strBase must end
// with a backslash because nothing is put between the two parts; folders that already exist just
// make the call fail harmlessly.
void MakeParents(const std::wstring& strBase, const std::wstring& strRel)
{
    for (size_t pos = 0; (pos = strRel.find(L'\\', pos)) != std::wstring::npos; ++pos)
        CreateDirectoryW((strBase + strRel.substr(0, pos)).c_str(), nullptr);
}

// The byte count includes the terminating null, as REG_SZ expects: a value of 5 characters is
// written as (5 + 1) * 2 = 12 bytes.
bool SetText(HKEY hKey, const wchar_t* pszName, const std::wstring& strValue)
{
    return RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.c_str()),
                          static_cast<DWORD>((strValue.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool SetNumber(HKEY hKey, const wchar_t* pszName, DWORD dwValue)
{
    return RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue) ==
           ERROR_SUCCESS;
}

}  // namespace

// Fills in the places, the language and the Windows version for a real run. If the version query
// fails, bWin8OrLater keeps the value TUpdateWork gives it.
TUpdateWork SystemUpdateWork(int nInstallLang)
{
    TUpdateWork work;
    work.places = SystemSetupPlaces();
    work.nInstallLang = nInstallLang;
    WKSTA_INFO_100* pInfo = nullptr;
    if (NetWkstaGetInfo(nullptr, 100, reinterpret_cast<BYTE**>(&pInfo)) == NERR_Success && pInfo)
    {
        // Windows 8 reports itself as 6.2, so 6.1 fails this test while 6.2, 6.3 and 10.0 pass.
        // The minor number counts only when the major one is exactly 6.
        work.bWin8OrLater = pInfo->wki100_ver_major > 6 || (pInfo->wki100_ver_major == 6 && pInfo->wki100_ver_minor >= 2);
        NetApiBufferFree(pInfo);
    }
    return work;
}

CUpdateFileOperator::CUpdateFileOperator() {}

// The worker holds a raw pointer to this object, so the thread has to be over before the members
// go.
CUpdateFileOperator::~CUpdateFileOperator() { Stop(); }

std::wstring CUpdateFileOperator::ProductName() const
{
    switch (m_work.nInstallLang)
    {
    case 0:
        return L"维尔莫拉";
    case 1:
    case 2:
        return L"Velmora";
    default:
        return L"NULL";
    }
}

// Starts a new run, first ending one that is still going and waiting for it, so two workers never
// share these members. The paths are set before CreateThread because the worker reads them without
// a lock. Don't call this from the worker, which would wait for itself.
void CUpdateFileOperator::Start(const std::wstring& strInstallDir, const std::wstring& strUpdateDir,
                                const std::wstring& strLatestVer, HWND hWnd)
{
    if (m_bRunning)
    {
        m_bRunning = 0;
        if (m_hThread)
            WaitForSingleObject(m_hThread, INFINITE);
    }
    if (m_hThread)
        CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_bRunning = 1;
    m_strInstallDir = WithoutSlash(strInstallDir);
    m_strUpdateDir = strUpdateDir;
    m_strLatestVer = strLatestVer;
    m_strStaging = m_strInstallDir + L"\\upd";
    // Only inside an installation folder that exists.
    if (IsFolder(m_strInstallDir))
        CreateDirectoryW(m_strStaging.c_str(), nullptr);
    m_hWnd = hWnd;
    Logf(L"%ls安装目录：%ls", ProductName().c_str(), m_strInstallDir.c_str());
    Logf(L"升级文件目录：%ls", m_strStaging.c_str());
    Logf(L"upd目录：%ls", m_strUpdateDir.c_str());
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
}

// Cancels the run and blocks until the worker has left. The window handle is cleared first so that
// the worker stops posting to a window that may be about to close. If files are being moved, the
// wait includes the rollback. It does nothing more when no thread exists, so a second call is
// harmless.
void CUpdateFileOperator::Stop()
{
    m_hWnd = nullptr;
    m_bRunning = 0;
    if (m_hThread)
    {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
}

// Returns true when the worker has ended or none was started, and false when dwMs runs out first;
// a dwMs of 0 just asks. It doesn't ask the worker to stop.
bool CUpdateFileOperator::Wait(DWORD dwMs)
{
    return !m_hThread || WaitForSingleObject(m_hThread, dwMs) == WAIT_OBJECT_0;
}

DWORD WINAPI CUpdateFileOperator::ThreadProc(void* pParam)
{
    static_cast<CUpdateFileOperator*>(pParam)->Work();
    return 0;
}

// Sleeps in short steps so that a stop is noticed within one step: Pause(151, 20) lasts about 3
// seconds but reacts in about 20 ms. With bPauses off it sleeps not at all, yet still returns
// whether the run may go on, so callers must check the result either way.
bool CUpdateFileOperator::Pause(int nSteps, DWORD dwMs)
{
    for (int i = 0; m_work.bPauses && i < nSteps && m_bRunning; ++i)
        Sleep(dwMs);
    return m_bRunning != 0;
}

// Posts instead of sending: the thread that owns the window may be blocked in Stop waiting for
// this worker, and a sent message would then leave each waiting for the other. The handle is
// copied so that the test and the call use the same value.
void CUpdateFileOperator::Post(UINT uMsg, WPARAM wParam)
{
    HWND hWnd = m_hWnd;
    if (hWnd)
        PostMessageW(hWnd, uMsg, wParam, 0);
}

bool CUpdateFileOperator::Fail(int nType)
{
    m_nFailureType = nType;
    Post(WM_UPDATE_FAILED, static_cast<WPARAM>(nType));
    return false;
}

// Single entry for the moves of MoveOne, so that pfnMoveFile can stand in for the system call
// there. RestoreBackup and MoveDataFiles call MoveFileExW directly and are not affected by it. An
// empty strTo is passed on as null, which Windows takes as a deletion when the move is delayed
// until reboot.
BOOL CUpdateFileOperator::MoveFile(const std::wstring& strFrom, const std::wstring& strTo, DWORD dwFlags)
{
    if (m_work.pfnMoveFile)
        return m_work.pfnMoveFile(strFrom.c_str(), strTo.empty() ? nullptr : strTo.c_str(), dwFlags);
    return MoveFileExW(strFrom.c_str(), strTo.empty() ? nullptr : strTo.c_str(), dwFlags);
}

// Returns 1 when no listed program is left running from the installation folder, otherwise 0 with
// the names in strFailed, joined like "Velmora.exe、sidecar.exe". A failure doesn't end the loop,
// so the user gets the full list at once. strFailed is cleared on entry, which lets Work pass the
// same string twice.
int CUpdateFileOperator::CloseProcesses(std::wstring& strFailed)
{
    strFailed.clear();
    const std::vector<std::wstring> folders = {m_strInstallDir};
    for (const wchar_t* pszName : kKillList)
    {
        for (DWORD pid : SetupProcess::FindIn(pszName, folders))
            Logf(L"%ls的进程Id为%d", pszName, static_cast<int>(pid));
        // Every instance of the installation's program, none elsewhere.
        if (SetupProcess::EndIn(pszName, folders))
            continue;
        Logf(L"进程%ls Terminate失败，GetLastError: %d", pszName, static_cast<int>(GetLastError()));
        if (!strFailed.empty())
            strFailed += L"、";
        strFailed += pszName;
    }
    return strFailed.empty() ? 1 : 0;
}

// Adds the files below strFolder to m_nTotalBytes and m_nFileCount, going into subfolders by
// recursion. It only adds, so the caller zeroes both first. A folder that can't be opened counts
// as empty, and a stop request ends the walk early.
void CUpdateFileOperator::CountFiles(const std::wstring& strFolder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        // Skips "." and "..", without which the recursion would not end. Any other name that
        // starts with a dot is left out of the count as well.
        if (fd.cFileName[0] == L'.')
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CountFiles(strFolder + L"\\" + fd.cFileName);
        else
        {
            // The high half is widened before the shift, since shifting a 32-bit value by 32 is
            // undefined. A high half of 1 and a low half of 0 give 4294967296 bytes.
            m_nTotalBytes += (static_cast<unsigned long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
            ++m_nFileCount;
        }
    } while (m_bRunning && FindNextFileW(h, &fd));
    FindClose(h);
}

// The unpacked files are what the signed manifest lists, file by file; the
// update installer sees them after the unpacker, in a folder of their own.
bool CUpdateFileOperator::CheckUnpacked(TSetupManifest& manifest)
{
    std::string text, sig;
    std::wstring why;
    // The chain stops at the first failure. The signature is verified over the raw text before
    // ParseManifest sees it, so the order matters. A failed parse is recorded only through the
    // reason it leaves in why, which is the reason for the empty branch; the version must then
    // equal the one passed to Start.
    if (!ReadWholeFile(UpdFolder() + L"\\velmora.manifest", text) ||
        !ReadWholeFile(UpdFolder() + L"\\velmora.manifest.sig", sig))
        why = L"the signed manifest is missing";
    else if (!UpdateSignature::Verify(m_work.strPublicKey.data(), m_work.strPublicKey.size(), text, sig))
        why = L"the manifest's signature does not match the update key";
    else if (!ParseManifest(text, manifest, why))
        ;
    else if (Utf8ToWide(manifest.strVersion) != m_strLatestVer)
        why = L"the manifest is of version " + Utf8ToWide(manifest.strVersion);
    if (why.empty())
    {
        std::set<std::wstring> listed;
        for (const TManifestEntry& e : manifest.vecEntries)
        {
            const std::wstring rel = ManifestPathToWindows(e.strPath);
            listed.insert(Upper(rel));
            // The unpacker has already put the new update installer in place.
            if (rel == L"refitter-new.exe" && !Exists(m_strStaging + L"\\" + rel))
                continue;
            unsigned long long n = 0;
            // Size and digest must both match. The first difference ends the check, and why then
            // also keeps the folder walk below from starting.
            if (CSha256::OfFile(m_strStaging + L"\\" + rel, &n) != e.strDigest || n != e.nSize)
            {
                why = L"the unpacked file differs from the manifest: " + rel;
                break;
            }
        }
        // Walks the staging folder with an explicit stack to find files the manifest doesn't name.
        // Each entry is either empty, for the top, or ends with a backslash, so names can be
        // appended directly: "" leads to "conf\", which leads to "conf\a.ini". Only files are
        // judged; an unlisted empty folder passes.
        std::vector<std::wstring> stack = {std::wstring()};
        while (why.empty() && !stack.empty())
        {
            const std::wstring rel = stack.back();
            stack.pop_back();
            WIN32_FIND_DATAW fd;
            HANDLE h = FindFirstFileW((m_strStaging + L"\\" + rel + L"*").c_str(), &fd);
            for (BOOL b = h != INVALID_HANDLE_VALUE; b && why.empty(); b = FindNextFileW(h, &fd))
            {
                const std::wstring name = rel + fd.cFileName;
                if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L".."))
                    continue;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    stack.push_back(name + L"\\");
                else if (!listed.count(Upper(name)))
                    why = L"the unpacked folder holds an unlisted file: " + name;
            }
            if (h != INVALID_HANDLE_VALUE)
                FindClose(h);
        }
    }
    if (!why.empty())
        Logf(L"[CUpdateFileOperator::CheckUnpacked]%ls", why.c_str());
    return why.empty();
}

// Turns the manifest into an ordered list: files for the installation folder, then those for the
// system folder, then removals of old files. Files for the data folder go to dataMoves instead,
// because they are moved later and outside the journal. It only reads the disk and changes nothing
// there.
bool CUpdateFileOperator::PlanMoves(const TSetupManifest& manifest, std::vector<TMove>& moves,
                                    std::vector<TMove>& dataMoves)
{
    const std::wstring system = WithoutSlash(m_work.places.strSystemDir);
    const std::wstring data = m_work.places.strDataDir;
    std::set<std::wstring> fresh;
    std::vector<TMove> systemMoves;
    for (const TManifestEntry& e : manifest.vecEntries)
    {
        const std::wstring rel = ManifestPathToWindows(e.strPath);
        const std::wstring source = m_strStaging + L"\\" + rel;
        const std::wstring first = FirstPart(rel);
        if (IsDataFolderPath(e.strPath))
        {
            if (!data.empty())
                dataMoves.push_back({source, data + rel});
            continue;
        }
        // Only a path below "systemdir" qualifies, hence the length test. For
        // "systemdir\picembed.dll" the first part has 9 characters, so substr(10) leaves
        // "picembed.dll" to be joined to the system folder.
        if (rel.size() > first.size() && first == L"systemdir")
        {
            // Straight from the staging folder: nothing passes through the data folder anyone may write to.
            if (!system.empty())
                systemMoves.push_back({source, system + L"\\" + rel.substr(first.size() + 1)});
            continue;
        }
        if (IsKept(rel))
            continue;
        std::wstring dest = rel;
        // The running update installer cannot be replaced; the unpacker renames it next time.
        const size_t slash = dest.rfind(L'\\');
        // Only the last path part is compared and replaced, so "refitter.exe" becomes
        // "refitter-new.exe" and "tools\refitter.exe" becomes "tools\refitter-new.exe".
        if (dest.substr(slash == std::wstring::npos ? 0 : slash + 1) == L"refitter.exe")
            dest = dest.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + L"refitter-new.exe";
        // Recorded before the test for a missing source: a refitter-new.exe that was put in place
        // earlier has nothing to move, but must still count as part of the new version, or the
        // removal step below could take it away.
        fresh.insert(Upper(dest));
        if (rel == L"refitter-new.exe" && !Exists(source))
            continue;
        moves.push_back({source, m_strInstallDir + L"\\" + dest});
    }
    moves.insert(moves.end(), systemMoves.begin(), systemMoves.end());
    // Of the old version, only what its manifest names goes.
    TSetupManifest old;
    // Without a readable old manifest nothing is removed. An old file is left alone if it is
    // refitter.exe at the top level, one of the user's items, also part of the new version, or
    // already gone.
    if (ReadManifestFile(m_strInstallDir + L"\\velmora.manifest", old))
        for (const TManifestEntry& e : old.vecEntries)
        {
            const std::wstring rel = ManifestPathToWindows(e.strPath);
            const std::wstring dest = rel == L"refitter.exe" ? std::wstring() : rel;
            if (dest.empty() || IsKept(rel) || fresh.count(Upper(rel)) || !Exists(m_strInstallDir + L"\\" + rel))
                continue;
            TMove remove;
            remove.strDest = m_strInstallDir + L"\\" + rel;
            remove.bRemoveOnly = true;
            moves.push_back(remove);
        }
    return true;
}

// Appends one line, either "R", backup number and destination, or "A", source and destination,
// separated by tabs. A tab can't occur in a Windows file name, so RestoreBackup can split the line
// at the first two. The flush puts the line on disk before the caller makes the move it describes.
void CUpdateFileOperator::Journal(const std::wstring& strLine)
{
    const std::string line = WideToUtf8(strLine) + "\n";
    HANDLE h = CreateFileW(JournalFile().c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD cb = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &cb, nullptr);
    FlushFileBuffers(h);
    CloseHandle(h);
}

// One file: the old one into the backup (journalled first, so that an
// interrupted run can be undone), then the new one in its place. A locked
// file is replaced at the next boot.
bool CUpdateFileOperator::MoveOne(const TMove& move, int nIndex, std::vector<std::wstring>& scheduled)
{
    // Backups are named by their number in the plan, not by file name, so files of the same name
    // from different folders can share one flat folder. The number in the journal line leads back
    // to the destination.
    const std::wstring backup = BackupFolder() + L"\\" + std::to_wstring(nIndex);
    bool bExisted = Exists(move.strDest);
    if (bExisted)
    {
        Journal(L"R\t" + std::to_wstring(nIndex) + L"\t" + move.strDest);
        // Once the old file is in the backup, bExisted turns false and means that the destination
        // is free. If that move fails, the direct replacement below is skipped and the new file
        // goes straight to the boot-time attempt.
        if (MoveFile(move.strDest, backup, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
            bExisted = false;
        else if (move.bRemoveOnly)
        {
            Logf(L"%ls 旧文件无法移除，GetLastError返回值：%d", move.strDest.c_str(), static_cast<int>(GetLastError()));
            return IsTolerated(move.strDest);
        }
    }
    if (move.bRemoveOnly)
        return true;
    if (!bExisted)
    {
        // An "A" line is written only when the destination is free, so a file found there during a
        // restore is taken to be the new copy.
        Journal(L"A\t" + move.strSource + L"\t" + move.strDest);
        const size_t slash = move.strDest.rfind(L'\\');
        SHCreateDirectoryExW(nullptr, move.strDest.substr(0, slash).c_str(), nullptr);
        // Up to four tries with 150 ms between them, at most 450 ms of sleep, to outlast a file
        // that is held for a moment. The first try is made even after a stop request; the retries
        // are not.
        for (int nTry = 0; nTry < 4 && (nTry == 0 || m_bRunning); ++nTry)
        {
            if (nTry)
                Sleep(150);
            if (MoveFile(move.strSource, move.strDest, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
            {
                if (nTry)
                    Logf(L"%ls 文件覆盖成功(第%d次重试覆盖)", move.strDest.c_str(), nTry);
                else
                    Logf(L"%ls 文件覆盖成功", move.strDest.c_str());
                return true;
            }
        }
    }
    const DWORD dwError = GetLastError();
    const bool bTolerated = IsTolerated(move.strSource);
    // Only a .dll or .exe that isn't on the tolerated list makes the update ask for a reboot.
    // Another kind of file is still scheduled for the next boot, but without asking the user for
    // one.
    if (!bTolerated && IsProgramFile(move.strSource))
        m_bRebootNeeded = true;
    Logf(L"%ls 文件覆盖失败，GetLastError返回值：%d，执行重启后覆盖", move.strDest.c_str(), static_cast<int>(dwError));
    for (int nTry = 0; nTry < 4 && (nTry == 0 || m_bRunning); ++nTry)
    {
        if (nTry)
            Sleep(150);
        // MOVEFILE_COPY_ALLOWED is missing here because Windows doesn't allow it together with a
        // delayed move. The call only registers the move, so the source has to stay in the staging
        // folder until the boot; its path goes into scheduled so that Rollback can find it.
        if (MoveFile(move.strSource, move.strDest, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING))
        {
            if (nTry)
                Logf(L"%ls 发起重启后覆盖操作成功(第%d次重试)", move.strSource.c_str(), nTry);
            scheduled.push_back(move.strSource);
            return true;
        }
    }
    if (bTolerated)
        return true;
    Logf(L"%ls 发起重启后覆盖操作失败，GetLastError返回值：%d", move.strSource.c_str(), static_cast<int>(GetLastError()));
    return false;
}

// Undoes the run described by the journal and returns false when there is no journal to read. It
// serves both Rollback and the start of Work, where it repairs a run that was cut off. Finding
// nothing to undo is normal, so Work ignores the result.
bool CUpdateFileOperator::RestoreBackup()
{
    std::string text;
    if (!ReadWholeFile(JournalFile(), text))
        return false;
    Log(L"[CUpdateFileOperator::RestoreBackup]上次更新未完成，恢复旧文件");
    std::vector<std::wstring> lines;
    for (size_t pos = 0, end; pos < text.size(); pos = end + 1)
    {
        end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(Utf8ToWide(text.substr(pos, end - pos)));
    }
    // Last step first: a replaced file's new copy goes before its old one comes back.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    {
        const size_t tab1 = it->find(L'\t'), tab2 = tab1 == std::wstring::npos ? tab1 : it->find(L'\t', tab1 + 1);
        // Lines without two tabs are skipped, which covers a last line cut off before its
        // destination. Destinations outside the installation and system folders are skipped too,
        // so the journal can't direct a move elsewhere.
        if (tab2 == std::wstring::npos || (!IsInside(it->substr(tab2 + 1), m_strInstallDir) &&
                                              !IsInside(it->substr(tab2 + 1), m_work.places.strSystemDir)))
            continue;
        const std::wstring dest = it->substr(tab2 + 1);
        const std::wstring middle = it->substr(tab1 + 1, tab2 - tab1 - 1);
        const std::wstring backup = BackupFolder() + L"\\" + middle;
        if ((*it)[0] == L'A')
        {
            // A new file goes back where it came from, so that a retry finds the package whole.
            if (!Exists(dest))
                continue;
            if (!IsInside(middle, UpdFolder()) ||
                !MoveFileExW(dest.c_str(), middle.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
                DeleteFileW(dest.c_str());
        }
        else if ((*it)[0] == L'R' && Exists(backup) && !MoveFileExW(backup.c_str(), dest.c_str(),
                                                                   MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
            Logf(L"[CUpdateFileOperator::RestoreBackup]%ls 恢复失败，GetLastError: %d", dest.c_str(),
                 static_cast<int>(GetLastError()));
    }
    RemoveTree(BackupFolder());
    DeleteFileW(JournalFile().c_str());
    return true;
}

// Files moved in this run are put back through the journal. Scheduled ones appear there at most as
// a backup, so they are dealt with separately by deleting their sources.
void CUpdateFileOperator::Rollback(const std::vector<std::wstring>& scheduled)
{
    Log(L"[CUpdateFileOperator::Rollback]更新失败，恢复旧文件");
    RestoreBackup();
    // A replacement scheduled for the boot finds nothing to move.
    for (const std::wstring& source : scheduled)
        DeleteFileW(source.c_str());
}

// Carries out the plan, all or nothing: a stop request or a failed move rolls back what was done
// and returns false. The caller tells the two apart by m_bRunning. The old backup and journal are
// cleared first, so a previous run must already have been restored, as Work does.
bool CUpdateFileOperator::Install(const std::vector<TMove>& moves)
{
    RemoveTree(BackupFolder());
    DeleteFileW(JournalFile().c_str());
    CreateDirectoryW(BackupFolder().c_str(), nullptr);
    std::vector<std::wstring> scheduled;
    int nIndex = 0;
    for (const TMove& move : moves)
    {
        if (!m_bRunning)
        {
            Rollback(scheduled);
            return false;
        }
        // The index rises for removals too, which keeps each backup name unique within the run.
        if (!MoveOne(move, ++nIndex, scheduled))
        {
            m_nFailureType = UPDATE_FAIL_REPLACE;
            Rollback(scheduled);
            return false;
        }
        if (move.bRemoveOnly)
            continue;
        ++m_nFilesDone;
        // Whole percent of the files counted in staging: 3 of 40 gives 300 / 40 = 7, and 1 of 200
        // gives 0, which isn't posted, so the bar never falls below the 1 that Work sent at the
        // start. Removals are left out because they were not part of the count.
        const int nProgress = m_nFileCount ? m_nFilesDone * 100 / m_nFileCount : 0;
        if (nProgress)
            Post(WM_UPDATE_PROGRESS, static_cast<WPARAM>(nProgress > 100 ? 100 : nProgress));
    }
    RemoveTree(BackupFolder());
    DeleteFileW(JournalFile().c_str());
    return true;
}

// Writes the list that the next update's PlanMoves reads to decide what to remove. Data and system
// entries are left out because that step looks for each name below the installation folder. The
// loop copies each entry since it may change the path.
void CUpdateFileOperator::WriteInstalledManifest(const TSetupManifest& manifest)
{
    TSetupManifest installed;
    installed.strVersion = manifest.strVersion;
    for (TManifestEntry e : manifest.vecEntries)
    {
        if (IsDataFolderPath(e.strPath) || FirstPart(ManifestPathToWindows(e.strPath)) == L"systemdir")
            continue;
        // The new update installer carries its final name.
        if (e.strPath == "refitter-new.exe")
            e.strPath = "refitter.exe";
        installed.vecEntries.push_back(e);
    }
    WriteWholeFile(m_strInstallDir + L"\\velmora.manifest", FormatManifest(installed));
}

// Runs after Install has succeeded and its backup is gone, so a failure here is only logged and
// undoes nothing.
void CUpdateFileOperator::MoveDataFiles(const std::vector<TMove>& dataMoves)
{
    for (const TMove& move : dataMoves)
    {
        const std::wstring& base = m_work.places.strDataDir;
        MakeParents(base, move.strDest.substr(base.size()));
        if (MoveFileExW(move.strSource.c_str(), move.strDest.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
            Logf(L"[CopyFileToDstDir]move file %ls to %ls success \r\n", move.strSource.c_str(), move.strDest.c_str());
        else
            Logf(L"[CopyFileToDstDir]move file %ls to %ls failed, GetLastError= %d \r\n", move.strSource.c_str(),
                 move.strDest.c_str(), static_cast<int>(GetLastError()));
        --m_nFileCount;
    }
}

// The worker's whole run. Failures end in Fail, which tells the window the kind; a stop request
// returns without a message. Nothing in the installation is replaced until the processes are
// closed, and the new files are moved only after the package has been checked.
void CUpdateFileOperator::Work()
{
    if (!Pause(151, 20))
        return;
    Post(WM_UPDATE_PROGRESS, 1);
    std::wstring failed;
    if (!CloseProcesses(failed))
    {
        // A second attempt follows at once, as a process may have been on its way out during the
        // first. Only the result of the second is reported, cut to 255 characters.
        Sleep(10);
        if (!CloseProcesses(failed))
        {
            Logf(L"进程%ls关闭失败", failed.c_str());
            m_strFailedProcesses = failed.substr(0, 255);
            Fail(UPDATE_FAIL_PROCESSES);
            return;
        }
    }
    Logf(L"关闭%ls相关进程成功", ProductName().c_str());
    // Whatever a run that was cut off left half done comes back first.
    RestoreBackup();
    m_strStaging = m_strInstallDir + L"\\upd\\velmora_files";
    if (!Pause(101, 10))
        return;
    m_nTotalBytes = 0;
    m_nFileCount = 0;
    if (!m_strStaging.empty())
        CountFiles(m_strStaging);
    const unsigned long long nHundredths = m_nTotalBytes * 100 / 1024 / 1024;
    Logf(L"更新文件的大小：%d.%dM", static_cast<int>(nHundredths / 100), static_cast<int>(nHundredths % 100));
    Logf(L"更新文件的个数：%d", m_nFileCount);
    // A missing staging folder, an empty one and one with only zero-length files all end here,
    // since each adds up to 0 bytes.
    if (m_nTotalBytes == 0)
    {
        Log(L"没有更新文件，无法进行更新操作");
        Fail(UPDATE_FAIL_NO_FILES);
        return;
    }
    m_nFilesDone = 0;
    // Refuses a drive root or a folder without Velmora.exe before any file is moved, so a wrong
    // path can't make the update spread files over an unrelated folder.
    if (IsDriveRoot(m_strInstallDir) || !Exists(m_strInstallDir + L"\\Velmora.exe"))
    {
        Logf(L"[CUpdateFileOperator::Work]安装目录中没有Velmora.exe，不能更新：%ls", m_strInstallDir.c_str());
        Fail(UPDATE_FAIL_REPLACE);
        return;
    }
    TSetupManifest manifest;
    if (!CheckUnpacked(manifest))
    {
        Fail(UPDATE_FAIL_UNPACK);
        return;
    }
    if (!Pause(151, 20))
        return;
    std::vector<TMove> moves, dataMoves;
    PlanMoves(manifest, moves, dataMoves);
    Log(L"开始移动文件...");
    if (!Install(moves))
    {
        if (!m_bRunning)
            return;
        Log(L"Uninstall Existing Version failed.");
        Fail(UPDATE_FAIL_REPLACE);
        return;
    }
    Log(L"Uninstall Existing Version success");
    WriteInstalledManifest(manifest);
    MoveDataFiles(dataMoves);
    if (m_bRebootNeeded)
        Logf(L"需要重启计算机才能完成%ls的更新", ProductName().c_str());
    else
        Logf(L"文件覆盖成功，%ls已更新到最新版本", ProductName().c_str());
    // Deletion comes before creation: DeleteProductLinks matches any link to this installation's
    // launcher, so in the other order it would remove the new shortcuts.
    DeleteOldShortcuts();
    CreateShortcuts();
    WriteMarks();
    WriteUninstallEntry();
    RegisterPicembed();
    Post(WM_UPDATE_DONE, m_bRebootNeeded ? 1 : 0);
    m_bRunning = 0;
}

// Removes this installation's links from a folder and, down to nDepth levels, from its subfolders.
// Depth 0 looks at the folder alone, as for the desktops; the start menu uses 2. Junctions and
// other reparse points are not entered, so the walk stays within the tree.
void CUpdateFileOperator::DeleteProductLinks(const std::wstring& strFolder, int nDepth)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring path = strFolder + L"\\" + fd.cFileName;
        if (fd.cFileName[0] == L'.')
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (nDepth > 0 && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            {
                DeleteProductLinks(path, nDepth - 1);
                // A folder goes only once nothing but our links was in it.
                RemoveDirectoryW(path.c_str());
            }
            continue;
        }
        const size_t n = wcslen(fd.cFileName);
        if (n < 5 || wcscmp(fd.cFileName + n - 4, L".lnk") != 0)
            continue;
        const std::wstring target = SetupLink::Target(path);
        const size_t slash = target.rfind(L'\\');
        // Only links to this installation's programs are ours.
        if (slash != std::wstring::npos && SameFolder(target.substr(0, slash), m_strInstallDir) &&
            (target.find(L"Velmora.exe") != std::wstring::npos || target.find(L"remover.exe") != std::wstring::npos))
            DeleteFileW(path.c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// An empty path means that the folder could not be found; it is logged and skipped, and the others
// are still handled. The COM scope lasts until the method returns and so covers every link that is
// read.
void CUpdateFileOperator::DeleteOldShortcuts()
{
    Log(L"开始删除老的桌面及开始菜单中的快捷方式");
    SetupLink::CComScope com;
    const TSetupPlaces& p = m_work.places;
    if (p.strCommonDesktop.empty())
        Log(L"获取公共用户桌面folder路径失败，没能删除对应桌面快捷方式");
    else
        DeleteProductLinks(p.strCommonDesktop, 0);
    if (p.strUserDesktop.empty())
        Log(L"获取当前用户桌面folder路径失败，没能删除对应桌面快捷方式");
    else
        DeleteProductLinks(p.strUserDesktop, 0);
    if (p.strCommonPrograms.empty())
        Log(L"获取公共用户开始菜单folder路径失败，没能删除对应快捷方式");
    else
        DeleteProductLinks(p.strCommonPrograms, 2);
    Log(L"删除老的桌面及开始菜单中的快捷方式成功");
}

// A missing desktop path doesn't prevent the start menu entries, but a missing programs path ends
// the method, as both remaining links go there. Links start RunVelmora.exe, and the link and
// folder names follow the installation language.
void CUpdateFileOperator::CreateShortcuts()
{
    SetupLink::CComScope com;
    const TSetupPlaces& p = m_work.places;
    const std::wstring launcher = m_strInstallDir + L"\\RunVelmora.exe";
    const std::wstring name = ProductName();
    Log(L"开始创建桌面快捷方式");
    if (p.strCommonDesktop.empty())
        Log(L"获取公共用户桌面folder路径失败，没能创建桌面快捷方式");
    else
    {
        Logf(L"[CUpdateFileOperator::CreateFileShortcut] lpszTargetFilePath: %ls, lpszLnkPath: %ls", launcher.c_str(),
             (p.strCommonDesktop + L"\\" + name + L".lnk").c_str());
        SetupLink::Create(launcher, p.strCommonDesktop + L"\\" + name + L".lnk");
        Log(L"创建桌面快捷方式成功");
    }
    Log(L"开始创建开始菜单快捷方式");
    if (p.strCommonPrograms.empty())
    {
        Log(L"获取开始菜单-程序路径失败，没能创建开始菜单快捷方式");
        return;
    }
    const std::wstring folder = p.strCommonPrograms + L"\\" + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    SetupLink::Create(launcher, folder + L"\\" + name + L".lnk");
    const wchar_t* pszUninstall = m_work.nInstallLang == 0   ? L"卸载 维尔莫拉.lnk"
                                  : m_work.nInstallLang == 1 ? L"Uninstall.lnk"
                                                             : L"アンインストール.lnk";
    SetupLink::Create(m_strInstallDir + L"\\remover.exe", folder + L"\\" + pszUninstall);
    Log(L"创建开始菜单快捷方式成功");
}

// Refreshes the shell's icons and leaves marks for the product's next start. The steps are
// independent: one that fails doesn't stop those after it.
void CUpdateFileOperator::WriteMarks()
{
    const TSetupPlaces& p = m_work.places;
    if (m_work.bWin8OrLater)
    {
        HKEY hKey = nullptr;
        if (RegOpenKeyExW(p.hUserRoot, SetupKey(p, kExplorerKey).c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &hKey) ==
            ERROR_SUCCESS)
        {
            DWORD dw = 0, cb = sizeof dw;
            if (RegQueryValueExW(hKey, L"GlobalAssocChangedCounter", nullptr, nullptr, reinterpret_cast<BYTE*>(&dw),
                                 &cb) == ERROR_SUCCESS)
            {
                Logf(L"[CUpdateFileOperator::RefreshShortcutIconInWin8OrAbove]reg item GlobalAssocChangedCounter value "
                     L"read from reg：%d",
                     static_cast<int>(dw));
                // The shell is notified only when the raised counter was stored. If the key or the
                // value is missing, nothing is written and no notification is sent.
                if (SetNumber(hKey, L"GlobalAssocChangedCounter", dw + 1))
                    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
            }
            RegCloseKey(hKey);
        }
    }
    else
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    const std::wstring ini = p.strDataDir + L"login.ini";
    // Both values are written inside one EditWith call. The && skips the second write if the first
    // fails and hands the joint result back to EditWith.
    CSharedIni::EditWith(ini.c_str(), [](const wchar_t* pszIni) {
        return WritePrivateProfileStringW(L"ProgramUpdate", L"HasUpdated", L"1", pszIni) &&
               WritePrivateProfileStringW(L"SoftUpdate", L"FirstStart", L"1", pszIni);
    });
    const std::wstring local = SetupKey(p, VELMORA_LOCAL_SETTINGS_KEY L"\\");
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(p.hMachineRoot, local.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        Logf(L"在HKEY_LOCAL_MACHINE下无法创建或打开指定的键或子键：%ls！", local.c_str());
    else
    {
        if (!SetNumber(hKey, L"OnlineUpdate", 1))
            Log(L"修改OnlineUpdate字段值失败！");
        RegCloseKey(hKey);
    }
    if (m_work.bWin8OrLater &&
        RegOpenKeyExW(p.hUserRoot, SetupKey(p, kLayersKey).c_str(), 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS)
    {
        // The compatibility layer list uses the program's full path as the value name, so the
        // entry applies to this installation's Velmora.exe only.
        SetText(hKey, (m_strInstallDir + L"\\Velmora.exe").c_str(), L"WIN7RTM");
        RegCloseKey(hKey);
    }
}

// Refreshes an existing uninstall entry. The key is opened, not created, so nothing is registered
// when the entry is absent.
void CUpdateFileOperator::WriteUninstallEntry()
{
    const TSetupPlaces& p = m_work.places;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(p.hMachineRoot, SetupKey(p, kUninstallPath).c_str(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    // Dotted parts as numbers: "5.10.2" is 5, 10 and 2.
    std::vector<uint32_t> parts;
    SetupVersion::Parse(m_strLatestVer, parts);
    // Padding makes parts[0] to parts[2] valid for any version text: "5.10" becomes 5, 10, 0 and
    // is shown as "5.10.0". Parts after the third are not written.
    while (parts.size() < 3)
        parts.push_back(0);
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szDate[16];
    // _snwprintf adds no terminating null when it fills the given length, so 15 of the 16 places
    // are offered and the last is set by hand.
    _snwprintf(szDate, 15, L"%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
    szDate[15] = 0;
    SetText(hKey, L"DisplayIcon", m_strInstallDir + L"\\Velmora.exe");
    SetText(hKey, L"DisplayName", ProductName());
    SetText(hKey, L"DisplayVersion",
            std::to_wstring(parts[0]) + L"." + std::to_wstring(parts[1]) + L"." + std::to_wstring(parts[2]));
    SetText(hKey, L"InstallDate", szDate);
    SetText(hKey, L"InstallLocation", m_strInstallDir + L"\\");
    SetNumber(hKey, L"NoModify", 1);
    SetNumber(hKey, L"NoRemove", 0);
    SetNumber(hKey, L"MajorVersion", parts[0]);
    SetNumber(hKey, L"MinorVersion", parts[1]);
    SetNumber(hKey, L"MicroVersion", parts[2]);
    SetText(hKey, L"Publisher", L"Velmora");
    SetText(hKey, L"UninstallString", m_strInstallDir + L"\\remover.exe");
    SetText(hKey, L"ProductGuid", VELMORA_UNINSTALL_KEY_NAME);
    SetNumber(hKey, L"UnInstalled", 0);
    RegCloseKey(hKey);
}

// Registers the DLL by calling its DllRegisterServer within this process. It has to follow
// Install, which is what puts files into the system folder. A missing folder, file or export is
// logged and doesn't fail the update.
void CUpdateFileOperator::RegisterPicembed()
{
    const std::wstring system = WithoutSlash(m_work.places.strSystemDir);
    if (system.empty())
    {
        Log(L"获取系统路径失败，无法注册picembed");
        return;
    }
    const std::wstring path = system + L"\\picembed.dll";
    if (!Exists(path))
    {
        Logf(L"目标文件：%ls，没有找到", path.c_str());
        return;
    }
    HMODULE h = LoadLibraryW(path.c_str());
    typedef HRESULT(STDAPICALLTYPE * PFN_REGISTER)();
    PFN_REGISTER pfn = h ? reinterpret_cast<PFN_REGISTER>(reinterpret_cast<void*>(GetProcAddress(h, "DllRegisterServer")))
                         : nullptr;
    if (pfn)
        Logf(L"[CUpdateFileOperator::AutoRegsvr32]%ls DllRegisterServer return: %d", path.c_str(),
             static_cast<int>(pfn()));
    else
        Logf(L"[CUpdateFileOperator::AutoRegsvr32]Get %ls DllRegisterServer address failed. GetLastError:%d",
             path.c_str(), static_cast<int>(GetLastError()));
    if (h)
        FreeLibrary(h);
}

// A process must enable the shutdown privilege in its own token before it may restart Windows. If
// that fails it is logged and the restart is still tried.
void CUpdateFileOperator::Reboot()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken))
        Log(L"OpenProcessToken Failed!");
    else
    {
        TOKEN_PRIVILEGES tp = {};
        tp.PrivilegeCount = 1;
        tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // AdjustTokenPrivileges can return success without granting anything, in which case only
        // GetLastError shows it, so both are checked.
        if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &tp.Privileges[0].Luid) ||
            !AdjustTokenPrivileges(hToken, FALSE, &tp, 0, nullptr, nullptr) || GetLastError() != ERROR_SUCCESS)
            Log(L"AdjustTokenPrivileges Failed!");
        CloseHandle(hToken);
    }
    // EWX_FORCE ends programs without letting them ask about unsaved work, so the user should have
    // agreed to the restart before this is called.
    if (!ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0x80020003))
        Log(L"ExitWindowsEx Failed!");
}

// Returns 1 when the launcher was started and 0 otherwise. The path comes from
// HelperPaths::ProgramFolder(), not from m_strInstallDir, so it doesn't depend on Start having
// been called.
int CUpdateFileOperator::StartLauncher()
{
    const std::wstring path = HelperPaths::ProgramFolder() + L"RunVelmora.exe";
    // The product runs with the user's rights, never with this program's.
    if (SetupProcess::StartUnelevated(path, std::wstring(), SW_SHOWNORMAL))
        return 1;
    Logf(L"[RunVelmora]ShellExecute启动Velmora.exe失败，返回错误码：%d", static_cast<int>(GetLastError()));
    Logf(L"[RunVelmora]Velmora路径为：%ls", path.c_str());
    return 0;
}
