#pragma once
// How much the user's received files, pictures, recordings and logs take
// together, and whether that passes the limit set in the file-transfer
// settings. The login asks it once; a fresh table is made for each check.
#include <windows.h>

#include <stdint.h>

#include "UIString.h"

struct TFolderSizeEntry
{
    wchar_t szSize[12];  // for display, at most 11 characters
    int32_t nCount;      // files in the folder and its subfolders
    uint64_t ullSize;    // their bytes
};

class CFolderSizeTable
{
public:
    enum { FOLDER_RECV, FOLDER_PIC, FOLDER_RECORD, FOLDER_LOG, FOLDER_COUNT };

    // The folders and the limit the middleware's settings name.
    CFolderSizeTable();
    // Given folders and limit in megabytes, for a caller that has its own.
    CFolderSizeTable(const CUIString (&folders)[FOLDER_COUNT], int nLimitMb);

    // Refreshes the table; true when the four folders together take more than the limit.
    bool IsOverLimit();
    void Refresh();
    const TFolderSizeEntry& GetEntry(int nFolder) const { return m_entries[nFolder]; }

    // Files below the folder, their bytes added to the accumulator. A link is
    // never followed: a junction may point back up the tree.
    static int CountFolder(const CUIString& strPath, uint64_t& ullSize);
    // "%0.1f" and B, KB, MB, GB or TB, without a blank: 1536 gives 1.5KB.
    static CUIString FormatSize(uint64_t ullBytes);

private:
    TFolderSizeEntry m_entries[FOLDER_COUNT];
    CUIString m_folders[FOLDER_COUNT];
    int m_nLimitMb = 0;
    bool m_bOwnFolders = false;
};
