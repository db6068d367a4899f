// Files of the contact module that are rewritten whole: the new content goes
// to a file beside the old one and takes its place only once complete, so a
// failed save never loses the last good copy.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

class CReplacingFile
{
public:
    explicit CReplacingFile(const std::wstring& strPath);
    ~CReplacingFile();                      // an uncommitted new file is removed

    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    // Buffered; a failed write fails the commit.
    void Write(const void* p, size_t n);
    // Flushes, closes and replaces the old file; false (old file kept) on any failure.
    bool Commit();

private:
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;
    bool Flush();

    std::wstring m_strPath;
    std::wstring m_strTemp;
    HANDLE m_hFile;
    bool m_bOk;
    std::vector<uint8_t> m_buf;
};

// Whether the path names an existing folder; creates it when asked and absent.
bool ContactFolderReady(const std::wstring& strFolder, bool bCreate);
