#pragma once
// RFC 1321 message digest, fed in pieces so that a file never sits in memory whole.
#include <cstddef>
#include <cstdint>

class CMd5
{
public:
    CMd5();
    void Update(const void* pData, size_t cb);
    // The 16 digest bytes; the object must be reset before it is fed again.
    void Final(uint8_t digest[16]);
    void Reset();

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_cbTotal;
    uint8_t m_buffer[64];
};

// The digest of a buffer as 32 lower-case hexadecimal digits and a NUL.
void Md5Hex(const uint8_t digest[16], char szHex[33]);

// The digest of a whole file, read in 1,024-byte blocks. False when the file
// cannot be opened or read; *pErrno then holds the run-time library's error.
bool Md5FileHex(const wchar_t* pszPath, char szHex[33], int* pErrno);
