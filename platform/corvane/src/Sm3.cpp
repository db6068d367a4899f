/*
 * Computes SM3 over input that arrives in pieces. Update collects bytes in a 64-byte buffer and
 * hands each full one to Block, which mixes it into the eight chaining words; Final pads the
 * message and writes those words out high byte first. Final does not restore the start state, so
 * an object serves one message.
 */
#include "Sm3.h"

#include <string.h>

namespace {

inline uint32_t Rotl(uint32_t x, unsigned n)
{
    // Block rotates by up to 63. The mask makes that modulo 32, and 0 returns early because a
    // shift by 32 is undefined.
    n &= 31;
    return n ? (x << n) | (x >> (32 - n)) : x;
}
inline uint32_t P0(uint32_t x) { return x ^ Rotl(x, 9) ^ Rotl(x, 17); }
inline uint32_t P1(uint32_t x) { return x ^ Rotl(x, 15) ^ Rotl(x, 23); }

}  // namespace

CSm3::CSm3() : m_used(0), m_total(0)
{
    static const uint32_t iv[8] = {0x7380166f, 0x4914b2b9, 0x172442d7, 0xda8a0600,
                                   0xa96f30bc, 0x163138aa, 0xe38dee4d, 0xb0fb0e4e};
    memcpy(m_v, iv, sizeof m_v);
}

void CSm3::Block(const uint8_t* p)
{
    // w needs 68 words because the last w1, at index 63, reads w[67].
    uint32_t w[68], w1[64];
    for (int j = 0; j < 16; ++j)
        w[j] = (uint32_t(p[4 * j]) << 24) | (uint32_t(p[4 * j + 1]) << 16) | (uint32_t(p[4 * j + 2]) << 8) | p[4 * j + 3];
    for (int j = 16; j < 68; ++j)
        w[j] = P1(w[j - 16] ^ w[j - 9] ^ Rotl(w[j - 3], 15)) ^ Rotl(w[j - 13], 7) ^ w[j - 6];
    for (int j = 0; j < 64; ++j)
        w1[j] = w[j] ^ w[j + 4];

    uint32_t a = m_v[0], b = m_v[1], c = m_v[2], d = m_v[3];
    uint32_t e = m_v[4], f = m_v[5], g = m_v[6], h = m_v[7];
    for (int j = 0; j < 64; ++j) {
        const uint32_t t = j < 16 ? 0x79cc4519u : 0x7a879d8au;
        // Additions wrap modulo 2^32, as the algorithm requires.
        const uint32_t ss1 = Rotl(Rotl(a, 12) + e + Rotl(t, unsigned(j)), 7);
        const uint32_t ss2 = ss1 ^ Rotl(a, 12);
        const uint32_t ff = j < 16 ? (a ^ b ^ c) : ((a & b) | (a & c) | (b & c));
        const uint32_t gg = j < 16 ? (e ^ f ^ g) : ((e & f) | (~e & g));
        const uint32_t tt1 = ff + d + ss2 + w1[j];
        const uint32_t tt2 = gg + h + ss1 + w[j];
        d = c;
        c = Rotl(b, 9);
        b = a;
        a = tt1;
        h = g;
        g = Rotl(f, 19);
        f = e;
        e = P0(tt2);
    }
    // The old state is mixed in by XOR, not by addition as in SHA-256.
    m_v[0] ^= a; m_v[1] ^= b; m_v[2] ^= c; m_v[3] ^= d;
    m_v[4] ^= e; m_v[5] ^= f; m_v[6] ^= g; m_v[7] ^= h;
}

void CSm3::Update(const void* data, size_t len)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_total += len;
    while (len) {
        // m_used is below 64 here, so every round takes at least one byte.
        size_t take = 64 - m_used;
        if (take > len)
            take = len;
        memcpy(m_buf + m_used, p, take);
        m_used += take;
        p += take;
        len -= take;
        if (m_used == 64) {
            Block(m_buf);
            m_used = 0;
        }
    }
}

void CSm3::Final(uint8_t digest[32])
{
    // Must be taken before padding, because Update also counts the padding bytes in m_total.
    const uint64_t bits = m_total * 8;
    const uint8_t one = 0x80, zero = 0;
    Update(&one, 1);
    // For "abc", 3 bytes and the 0x80 are followed by 52 zeros to reach 56, and the length 24
    // fills the block. A 56-byte message runs on into a second block.
    while (m_used != 56)
        Update(&zero, 1);
    uint8_t len[8];
    for (int i = 0; i < 8; ++i)
        len[i] = uint8_t(bits >> (56 - 8 * i));
    Update(len, 8);
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = uint8_t(m_v[i] >> 24);
        digest[4 * i + 1] = uint8_t(m_v[i] >> 16);
        digest[4 * i + 2] = uint8_t(m_v[i] >> 8);
        digest[4 * i + 3] = uint8_t(m_v[i]);
    }
}
