// SHA-256 as the simulated platform's servers keep it: 64 lower-case hex digits.
#pragma once

#include <windows.h>
#include <wincrypt.h>
#include <string>

inline bool SimSha256Hex(const void* pData, size_t nLen, std::string& hex)
{
    HCRYPTPROV hProv = 0;
    HCRYPTHASH hHash = 0;
    BYTE digest[32];
    DWORD cb = sizeof(digest);
    bool ok = CryptAcquireContextW(&hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
              CryptCreateHash(hProv, CALG_SHA_256, 0, 0, &hHash) &&
              CryptHashData(hHash, static_cast<const BYTE*>(pData), static_cast<DWORD>(nLen), 0) &&
              CryptGetHashParam(hHash, HP_HASHVAL, digest, &cb, 0) && cb == sizeof(digest);
    if (hHash)
        CryptDestroyHash(hHash);
    if (hProv)
        CryptReleaseContext(hProv, 0);
    if (!ok)
        return false;
    static const char kHex[] = "0123456789abcdef";
    hex.clear();
    for (BYTE b : digest)
    {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return true;
}
