#pragma once
// The chat-record database library's entry: one object per process, from
// GetBussinessPtr. It keeps the own jid, the size limit of chat-record files
// and the open files; the table objects borrow its handles.
#include <stdint.h>

#include "ChatRecordRows.h"
#include "PellarcApi.h"

class PELLARC_API CBussiness
{
public:
    void SetJid(const char* pszJid);
    const char* GetJid() const { return m_achJid; }
    // Bytes a chat-record file may grow to; an insert past it gives 13.
    void SetMaximumSize(int64_t nBytes);
    int64_t GetMaximumSize() const { return m_nMaxSize; }

    // Opens the type-2 database in the chat folder (creating it and its names);
    // the folder also tells where the user's config.ini lies. Non-zero on success.
    int Init(const char* pszPath, int nType);
    // A table type's file name (buffer of 260 bytes); type 0 and 1 give the
    // current one-to-one file. Non-zero on success.
    int GetDBFileName(char* pszOut, int nType);
    // A table type's table name (buffer of 128 bytes) from the type-2 database.
    int GetTblName(const char* pszPath, char* pszOut, int nType);

    // Opens and reads a file ahead of use; 0 when it is missing or unreadable.
    int PreLoad(const char* pszPath);
    // Non-zero for a file that passes SQLite's full check and is ours (a file
    // that does not exist yet counts as intact).
    int IsDBIntegrity(const char* pszPath);

    // Chat rows inserted within nMs of the first waiting one share one
    // commit, made by a thread of the library: a crash loses at most that
    // long's rows, a release or CommitPending none. 0 (the default) commits
    // every insert.
    void SetCommitDelay(int nMs);
    void CommitPending();

    void ReleaseHandle();
    void ReleaseHandle(const char* pszPath);
    void CloseHandle(const char* pszPath);

private:
    friend PELLARC_API CBussiness* GetBussinessPtr();
    CBussiness();
    CBussiness(const CBussiness&) = delete;
    CBussiness& operator=(const CBussiness&) = delete;

    char m_achJid[260];
    char m_achFolder[260];   // the chat folder, with its final backslash
    volatile int64_t m_nMaxSize;
};

PELLARC_API CBussiness* GetBussinessPtr();
