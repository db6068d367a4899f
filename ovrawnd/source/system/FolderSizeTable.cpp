#include "system/FolderSizeTable.h"

#include <stdio.h>
#include <string.h>

#include "IMtcConfig.h"
#include "UIFileFind.h"
#include "VerAde.h"

CFolderSizeTable::CFolderSizeTable() { memset(m_entries, 0, sizeof(m_entries)); }

CFolderSizeTable::CFolderSizeTable(const CUIString (&folders)[FOLDER_COUNT], int nLimitMb)
    : m_nLimitMb(nLimitMb), m_bOwnFolders(true)
{
    memset(m_entries, 0, sizeof(m_entries));
    for (int i = 0; i < FOLDER_COUNT; ++i)
        m_folders[i] = folders[i];
}

int CFolderSizeTable::CountFolder(const CUIString& strPath, uint64_t& ullSize)
{
    if (strPath.IsEmpty())
        return 0;
    CUIFileFind find;
    BOOL bMore = find.FindFile(strPath + L"\\*.*");
    int nCount = 0;
    while (bMore)
    {
        bMore = find.FindNextFileW();
        if (find.IsDots())
            continue;
        if (find.IsDirectory())
        {
            if (!find.MatchesMask(FILE_ATTRIBUTE_REPARSE_POINT))
                nCount += CountFolder(find.GetFilePath(), ullSize);
            continue;
        }
        ullSize += find.GetLength();
        ++nCount;
    }
    return nCount;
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
