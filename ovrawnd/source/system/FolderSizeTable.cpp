#include "system/FolderSizeTable.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "IMtcConfig.h"
#include "VerAde.h"

CFolderSizeTable::CFolderSizeTable() { memset(m_entries, 0, sizeof(m_entries)); }

CFolderSizeTable::CFolderSizeTable(const CUIString (&folders)[FOLDER_COUNT], int nLimitMb)
    : m_nLimitMb(nLimitMb), m_bOwnFolders(true)
{
    memset(m_entries, 0, sizeof(m_entries));
    for (int i = 0; i < FOLDER_COUNT; ++i)
        m_folders[i] = folders[i];
}

namespace {

// Longest search pattern, and longest folder with its closing backslash, a walk still searches; a deeper
// folder counts as empty, as the directory enumerator refuses it.
const size_t kFolderWalkMaxPattern = MAX_PATH - 1;
const size_t kFolderWalkMaxFolder = 255 + 2;

// One folder tree walked in a single path buffer that holds the folder with its closing backslash on entry
// and is given back that way. The basic find data and large fetches spare the short names and round trips
// the plain search costs on each of many thousand files.
int CountFolderTree(std::wstring& path, uint64_t& ullSize)
{
    const size_t nFolder = path.size();
    if (nFolder > kFolderWalkMaxFolder)
        return 0;
    path += L"*.*";
    if (path.size() > kFolderWalkMaxPattern)
    {
        path.resize(nFolder);
        return 0;
    }
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH);
    path.resize(nFolder);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    int nCount = 0;
    do
    {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            const wchar_t* n = data.cFileName;
            if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0)))
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                continue;
            path += data.cFileName;
            path += L'\\';
            nCount += CountFolderTree(path, ullSize);
            path.resize(nFolder);
            continue;
        }
        ullSize += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        ++nCount;
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
    return nCount;
}

}  // namespace

int CFolderSizeTable::CountFolder(const CUIString& strPath, uint64_t& ullSize)
{
    if (strPath.IsEmpty())
        return 0;
    // The pattern as given is held to the enumerator's length; the walk then runs on the folder's full path.
    const std::wstring strPattern = std::wstring(static_cast<const wchar_t*>(strPath)) + L"\\*.*";
    if (strPattern.size() > kFolderWalkMaxPattern)
        return 0;
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(strPattern.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH)
        return 0;
    std::wstring path(full, n);
    const size_t nSep = path.find_last_of(L"\\/");
    if (nSep == std::wstring::npos)
        return 0;
    path.resize(nSep + 1);
    return CountFolderTree(path, ullSize);
}

CUIString CFolderSizeTable::FormatSize(uint64_t ullBytes)
{
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB", L"TB"};
    const int nLast = static_cast<int>(sizeof(kUnits) / sizeof(kUnits[0])) - 1;
    double dValue = static_cast<double>(ullBytes);
    int nUnit = 0;
    while (dValue >= 1024.0 && nUnit < nLast)
    {
        dValue /= 1024.0;
        ++nUnit;
    }
    wchar_t sz[64] = {};
    _snwprintf(sz, 63, L"%0.1f%ls", dValue, kUnits[nUnit]);
    return CUIString(sz);
}

void CFolderSizeTable::Refresh()
{
    if (!m_bOwnFolders)
    {
        IMtcConfig* pConfig = GetConfigPtr();
        if (pConfig)
        {
            m_folders[FOLDER_RECV] = pConfig->GetRecvPath();
            m_folders[FOLDER_PIC] = pConfig->GetPicPath();
            m_folders[FOLDER_RECORD] = pConfig->GetRecordPath();
            m_folders[FOLDER_LOG] = pConfig->GetLogPath();
        }
    }
    for (int i = 0; i < FOLDER_COUNT; ++i)
    {
        TFolderSizeEntry& e = m_entries[i];
        e.ullSize = 0;
        e.nCount = CountFolder(m_folders[i], e.ullSize);
        const CUIString strText = FormatSize(e.ullSize);
        wcsncpy(e.szSize, strText, 11);
        e.szSize[11] = 0;
    }
}

bool CFolderSizeTable::IsOverLimit()
{
    int nLimitMb = m_nLimitMb;
    if (!m_bOwnFolders)
    {
        IMtcConfig* pConfig = GetConfigPtr();
        if (!pConfig)
            return false;
        nLimitMb = pConfig->GetFolderSize();
    }
    // The setting is read unsigned: a negative one is past any disk.
    const uint64_t ullLimit = static_cast<uint64_t>(static_cast<uint32_t>(nLimitMb)) * 1024 * 1024;
    Refresh();
    uint64_t ullTotal = 0;
    for (const TFolderSizeEntry& e : m_entries)
        ullTotal += e.ullSize;
    return ullTotal > ullLimit;
}
