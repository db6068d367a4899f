/*
 * Declares a hasher that is fed in pieces and gives a 32-byte digest.
 */
#pragma once
#include <stddef.h>
#include <stdint.h>

// The SM3 hash (GB/T 32905), streamed.
class CSm3
{
public:
    CSm3();
    void Update(const void* data, size_t len);
    void Final(uint8_t digest[32]);

private:
    void Block(const uint8_t* p);

    uint32_t m_v[8];
    uint8_t m_buf[64];
    size_t m_used;
    uint64_t m_total;
};
