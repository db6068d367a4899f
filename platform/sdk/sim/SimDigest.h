// SHA-256 as the simulated platform's servers keep it: 64 lower-case hex digits.
// Computed here rather than by a crypto provider: under Wine acquiring one
// loads its library each time, milliseconds a login paid on the UI thread for
// each password it checked.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Hashes a byte stream in pieces: Update gathers input into 64-byte blocks and folds each full one
// into the eight-word state, then Final pads the tail and writes the state out as bytes.
// SimSha256Hex runs one object through that sequence and turns the digest into text. An object
// serves one message, because Final leaves the padded state behind and nothing resets it.
class CSimSha256
{
public:
    CSimSha256()
        : m_h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
          m_nBits(0), m_nFill(0)
    {
    }

    void Update(const void* pData, size_t nLen)
    {
        const uint8_t* p = static_cast<const uint8_t*>(pData);
        m_nBits += static_cast<uint64_t>(nLen) * 8;
        while (nLen)
        {
            // Takes only what fits. With m_nFill at 60 and nLen 10, the first pass copies 4 bytes
            // and hashes the block, and the second leaves 6 waiting.
            const size_t n = nLen < 64 - m_nFill ? nLen : 64 - m_nFill;
            memcpy(m_block + m_nFill, p, n);
            m_nFill += n;
            p += n;
            nLen -= n;
            if (m_nFill == 64)
            {
                Block(m_block);
                m_nFill = 0;
            }
        }
    }

    void Final(uint8_t digest[32])
    {
        // Saved first, because the padding goes through Update, which adds to m_nBits too.
        const uint64_t nBits = m_nBits;
        const uint8_t one = 0x80, zero = 0;
        Update(&one, 1);
        // Stopping at 56 lets the 8 length bytes complete a block exactly. A 3-byte message gets
        // 52 zeros; a 60-byte tail runs past 64, wraps to 0 and fills a second block up to 56.
        while (m_nFill != 56)
            Update(&zero, 1);
        uint8_t length[8];
        for (int i = 0; i < 8; ++i)
            length[i] = static_cast<uint8_t>(nBits >> (56 - 8 * i));
        Update(length, 8);
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 4; ++k)
                digest[i * 4 + k] = static_cast<uint8_t>(m_h[i] >> (24 - 8 * k));
    }

private:
    // n must stay within 1 to 31, since a shift by 32 is undefined.
    static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    void Block(const uint8_t* b)
    {
        static const uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        // Words are read high byte first, whatever the host's byte order.
        for (int i = 0; i < 16; ++i)
            w[i] = (static_cast<uint32_t>(b[i * 4]) << 24) | (static_cast<uint32_t>(b[i * 4 + 1]) << 16) |
                   (static_cast<uint32_t>(b[i * 4 + 2]) << 8) | b[i * 4 + 3];
        for (int i = 16; i < 64; ++i)
        {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = m_h[0], bb = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4], f = m_h[5], g = m_h[6], h = m_h[7];
        for (int i = 0; i < 64; ++i)
        {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = bb;
            bb = a;
            a = t1 + t2;
        }
        // Adding to the old state, modulo 2^32, chains this block to those before it.
        m_h[0] += a;
        m_h[1] += bb;
        m_h[2] += c;
        m_h[3] += d;
        m_h[4] += e;
        m_h[5] += f;
        m_h[6] += g;
        m_h[7] += h;
    }

    uint32_t m_h[8];
    uint64_t m_nBits;
    // Stays 0 to 63 between calls, so Update always has room to copy into.
    size_t m_nFill;
    uint8_t m_block[64];
};

inline bool SimSha256Hex(const void* pData, size_t nLen, std::string& hex)
{
    CSimSha256 sha;
    // Empty input may come with a null pointer; Final alone then hashes the empty message.
    if (nLen)
        sha.Update(pData, nLen);
    uint8_t digest[32];
    sha.Final(digest);
    static const char kHex[] = "0123456789abcdef";
    hex.clear();
    for (uint8_t b : digest)
    {
        // High digit first: 0xa5 becomes "a5".
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return true;
}
