#pragma once
#include <windows.h>
#include <wincrypt.h>
#include <stddef.h>
#include <stdint.h>

// One CryptoAPI provider with AES and the SHA-2 hashes, for the life of an
// operation.
class CCryptContext
{
public:
    CCryptContext();
    ~CCryptContext();
    CCryptContext(const CCryptContext&) = delete;
    CCryptContext& operator=(const CCryptContext&) = delete;

    bool IsOpen() const { return m_hProv != 0; }
    HCRYPTPROV Handle() const { return m_hProv; }

    bool Random(void* out, DWORD len);
    // One-shot hash of up to three pieces; algId CALG_SHA_256 or CALG_MD5.
    bool Hash(ALG_ID algId, const void* a, size_t aLen, const void* b, size_t bLen, const void* c, size_t cLen,
              uint8_t* out, DWORD outLen);
    // AES-256 of whole 16-byte blocks, in place, without chaining.
    bool AesEcb(const uint8_t key[32], uint8_t* data, DWORD len);

private:
    HCRYPTPROV m_hProv;
};
