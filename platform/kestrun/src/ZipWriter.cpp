/*
 * Writes a zip archive front to back: for each file a local header, its name and its bytes, then a
 * directory of the entries and an end record. Create comes first, then AddFile up to four times,
 * then Finish, without which the archive has no directory. The running offset, advanced by each
 * write, supplies the positions that the directory records.
 */
#include "ZipWriter.h"

#include <string.h>

namespace {

// Zip fields are little-endian: 0x04034b50 is stored as 50 4B 03 04.
void Le16(unsigned char* p, unsigned v) { p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); }
void Le32(unsigned char* p, unsigned long v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (unsigned char)(v >> (8 * i));
}

}  // namespace

unsigned long CZipWriter::Crc32(unsigned long crc, const unsigned char* p, unsigned long n)
{
    // Inverting on entry and exit lets calls be chained: start with 0 and pass each result on to
    // the next block. The mask below is all ones when the low bit is set, else zero.
    crc = ~crc;
    while (n--) {
        crc ^= *p++;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320UL & (0UL - (crc & 1)));
    }
    return ~crc;
}

bool CZipWriter::Create(const wchar_t* path, const CUserOnlyFileSecurity& security)
{
    Abandon();
    m_file = security.Create(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
    m_offset = 0;
    m_count = 0;
    return m_file != INVALID_HANDLE_VALUE;
}

bool CZipWriter::Put(const void* p, DWORD n)
{
    DWORD put = 0;
    if (!WriteFile(m_file, p, n, &put, nullptr) || put != n)
        return false;
    // Advanced only after a full write.
    m_offset += n;
    return true;
}

bool CZipWriter::AddFile(const wchar_t* srcPath, const char* entryName)
{
    if (m_file == INVALID_HANDLE_VALUE || m_count >= 4)
        return false;
    HANDLE src = CreateFileW(srcPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (src == INVALID_HANDLE_VALUE)
        return false;
    Entry& e = m_entries[m_count];
    memset(&e, 0, sizeof e);
    // Cut to 63 characters; the memset above supplies the null.
    strncpy(e.name, entryName, sizeof e.name - 1);
    SYSTEMTIME st;
    GetLocalTime(&st);
    // DOS format with two-second steps: 14:07:09 gives 28672 + 224 + 4 = 0x70E4. Years count from
    // 1980.
    e.time = (unsigned short)((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    e.date = (unsigned short)(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
    e.offset = m_offset;

    // First pass for the CRC and size the local header needs, second to copy.
    unsigned char buf[16384];
    DWORD got = 0;
    while (ReadFile(src, buf, sizeof buf, &got, nullptr) && got) {
        e.crc = Crc32(e.crc, buf, got);
        e.size += got;
    }
    const unsigned nameLen = (unsigned)strlen(e.name);
    unsigned char h[30];
    Le32(h, 0x04034b50);
    Le16(h + 4, 20);
    Le16(h + 6, 0);
    Le16(h + 8, 0);  // stored
    Le16(h + 10, e.time);
    Le16(h + 12, e.date);
    Le32(h + 14, e.crc);
    Le32(h + 18, e.size);
    Le32(h + 22, e.size);
    Le16(h + 26, nameLen);
    Le16(h + 28, 0);
    bool ok = Put(h, sizeof h) && Put(e.name, nameLen);
    SetFilePointer(src, 0, nullptr, FILE_BEGIN);
    unsigned long copied = 0;
    while (ok && copied < e.size && ReadFile(src, buf, sizeof buf, &got, nullptr) && got) {
        if (got > e.size - copied)
            got = e.size - copied;  // the file grew meanwhile: keep what was summed
        ok = Put(buf, got);
        copied += got;
    }
    CloseHandle(src);
    // A file that shrank between the passes fails here. Its bytes stay in the archive, but m_count
    // does not move, so the directory never lists them.
    if (!ok || copied != e.size)
        return false;
    ++m_count;
    return true;
}

bool CZipWriter::Finish()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return false;
    // One 100-byte file named crash.log takes 30 + 9 + 100 bytes, so the directory starts at 139
    // and is 46 + 9 = 55 long.
    const unsigned long dirStart = m_offset;
    bool ok = true;
    for (int i = 0; i < m_count && ok; ++i) {
        const Entry& e = m_entries[i];
        const unsigned nameLen = (unsigned)strlen(e.name);
        unsigned char c[46];
        memset(c, 0, sizeof c);
        Le32(c, 0x02014b50);
        Le16(c + 4, 20);
        Le16(c + 6, 20);
        Le16(c + 12, e.time);
        Le16(c + 14, e.date);
        Le32(c + 16, e.crc);
        Le32(c + 20, e.size);
        Le32(c + 24, e.size);
        Le16(c + 28, nameLen);
        Le32(c + 42, e.offset);
        ok = Put(c, sizeof c) && Put(e.name, nameLen);
    }
    unsigned char end[22];
    memset(end, 0, sizeof end);
    Le32(end, 0x06054b50);
    Le16(end + 8, (unsigned)m_count);
    Le16(end + 10, (unsigned)m_count);
    Le32(end + 12, m_offset - dirStart);
    Le32(end + 16, dirStart);
    ok = ok && Put(end, sizeof end);
    // Closed on failure too, so later calls to AddFile or Finish return false.
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    return ok;
}

void CZipWriter::Abandon()
{
    // Closes the file but does not delete it; harmless when none is open.
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
}
