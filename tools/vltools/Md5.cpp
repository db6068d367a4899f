/*
 * Computes MD5 digests of byte streams and of whole files. Update cuts its input into 64-byte
 * blocks for Transform and keeps the remainder in m_buffer; m_cbTotal serves both as message
 * length and, modulo 64, as the fill of that buffer. Final sends the padding through Update too
 * and then reads the digest from the state. Md5FileHex runs this sequence on a file.
 */
#include "Md5.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
const uint8_t kShifts[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21,
    6, 10, 15, 21, 6, 10, 15, 21,
};

// n must lie between 1 and 31, since shifting 32 bits by 32 is undefined; the table holds 4 to 23.
inline uint32_t Rotl(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

CMd5::CMd5() { Reset(); }

void CMd5::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_cbTotal = 0;
}

void CMd5::Transform(const uint8_t block[64])
{
    uint32_t x[16];
    // Words are assembled low byte first, whatever the machine's byte order: bytes 01 02 03 04
    // give 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        int g;
        // Each group of 16 steps has its own mixing function and word order; steps 16 and 17, for
        // example, take words 1 and 6.
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSines[i] + x[g], kShifts[i]);
        a = t;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5::Update(const void* pData, size_t cb)
{
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    // The fill has to be taken before the total grows. With 60 bytes held and 10 arriving, 4
    // complete the block and 6 start the next.
    size_t used = static_cast<size_t>(m_cbTotal % 64);
    m_cbTotal += cb;
    if (used)
    {
        const size_t take = cb < 64 - used ? cb : 64 - used;
        memcpy(m_buffer + used, p, take);
        p += take;
        cb -= take;
        used += take;
        if (used < 64)
            return;
        Transform(m_buffer);
    }
    for (; cb >= 64; p += 64, cb -= 64)
        Transform(p);
    if (cb)
        memcpy(m_buffer, p, cb);
}

void CMd5::Final(uint8_t digest[16])
{
    // The length is saved first because the padding below also raises m_cbTotal.
    const uint64_t cBits = m_cbTotal * 8;
    const uint8_t pad = 0x80;
    Update(&pad, 1);
    const uint8_t zero = 0;
    // Stopping at 56 leaves 8 bytes for the length. A 3-byte message gets 0x80 and 52 zeros; a
    // 56-byte one runs on to 120.
    while (m_cbTotal % 64 != 56)
        Update(&zero, 1);
    uint8_t len[8];
    for (int i = 0; i < 8; ++i)
        len[i] = static_cast<uint8_t>(cBits >> (8 * i));
    Update(len, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<uint8_t>(m_state[i] >> (8 * j));
}

void Md5Hex(const uint8_t digest[16], char szHex[33])
{
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
    {
        szHex[i * 2] = kDigits[digest[i] >> 4];
        szHex[i * 2 + 1] = kDigits[digest[i] & 15];
    }
    szHex[32] = 0;
}

bool Md5FileHex(const wchar_t* pszPath, char szHex[33], int* pErrno)
{
    szHex[0] = 0;
    FILE* f = _wfopen(pszPath, L"rb");
    if (!f)
    {
        if (pErrno)
            *pErrno = errno;
        return false;
    }
    CMd5 md5;
    uint8_t block[1024];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        md5.Update(block, n);
    // fread returns 0 at the end and on an error alike. errno is saved before fclose can change
    // it.
    const bool ok = !ferror(f);
    if (!ok && pErrno)
        *pErrno = errno;
    fclose(f);
    if (!ok)
        return false;
    uint8_t digest[16];
    md5.Final(digest);
    Md5Hex(digest, szHex);
    return true;
}
