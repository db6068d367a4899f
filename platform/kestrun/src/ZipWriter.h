#pragma once
#include <windows.h>

#include "UserOnlyFileSecurity.h"

// Writes a zip archive of stored (uncompressed) files without touching the
// heap, so it can run in a crashing process.
class CZipWriter
{
public:
    ~CZipWriter() { Abandon(); }
    // The archive is created private to the current user.
    bool Create(const wchar_t* path, const CUserOnlyFileSecurity& security);
    // Adds the file at srcPath under an ASCII entry name.
    bool AddFile(const wchar_t* srcPath, const char* entryName);
    bool Finish();
    void Abandon();

    static unsigned long Crc32(unsigned long crc, const unsigned char* p, unsigned long n);

private:
    struct Entry {
        char name[64];
        unsigned long crc, size, offset;
        unsigned short time, date;
    };
    bool Put(const void* p, DWORD n);

    HANDLE m_file = INVALID_HANDLE_VALUE;
    unsigned long m_offset = 0;
    Entry m_entries[4];
    int m_count = 0;
};
