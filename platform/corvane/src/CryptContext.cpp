/*
 * Wraps one CryptoAPI provider handle, acquired by the constructor and released by the destructor.
 * Random numbers, hashes and AES all go through it and return false when it could not be acquired,
 * so a failed constructor shows up in the later calls. Hash and key objects live only within one
 * call.
 */
#include "CryptContext.h"

#include <string.h>

CCryptContext::CCryptContext() : m_hProv(0)
{
    // CRYPT_VERIFYCONTEXT works without a stored key container, so none has to exist for the user.
    if (!CryptAcquireContextW(&m_hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        m_hProv = 0;
}

CCryptContext::~CCryptContext()
{
    if (m_hProv)
        CryptReleaseContext(m_hProv, 0);
}

bool CCryptContext::Random(void* out, DWORD len)
{
    return m_hProv && CryptGenRandom(m_hProv, len, static_cast<BYTE*>(out));
}

bool CCryptContext::Hash(ALG_ID algId, const void* a, size_t aLen, const void* b, size_t bLen, const void* c,
                         size_t cLen, uint8_t* out, DWORD outLen)
{
    if (!m_hProv)
        return false;
    HCRYPTHASH h = 0;
    if (!CryptCreateHash(m_hProv, algId, 0, 0, &h))
        return false;
    // A piece of length 0 is skipped, so its pointer may be null.
    bool ok = (!aLen || CryptHashData(h, static_cast<const BYTE*>(a), DWORD(aLen), 0)) &&
              (!bLen || CryptHashData(h, static_cast<const BYTE*>(b), DWORD(bLen), 0)) &&
              (!cLen || CryptHashData(h, static_cast<const BYTE*>(c), DWORD(cLen), 0));
    DWORD len = outLen;
    ok = ok && CryptGetHashParam(h, HP_HASHVAL, out, &len, 0) && len == outLen;
    CryptDestroyHash(h);
    return ok;
}

bool CCryptContext::AesEcb(const uint8_t key[32], uint8_t* data, DWORD len)
{
    if (!m_hProv || len % 16)
        return false;
    struct {
        BLOBHEADER hdr;
        DWORD keyLen;
        BYTE key[32];
    } blob;
    blob.hdr.bType = PLAINTEXTKEYBLOB;
    blob.hdr.bVersion = CUR_BLOB_VERSION;
    blob.hdr.reserved = 0;
    blob.hdr.aiKeyAlg = CALG_AES_256;
    blob.keyLen = 32;
    memcpy(blob.key, key, 32);
    HCRYPTKEY hKey = 0;
    bool ok = CryptImportKey(m_hProv, reinterpret_cast<BYTE*>(&blob), sizeof blob, 0, 0, &hKey);
    // Wiped before the result is looked at, so the key copy leaves the stack on both paths.
    SecureZeroMemory(&blob, sizeof blob);
    if (!ok)
        return false;
    DWORD mode = CRYPT_MODE_ECB;
    DWORD outLen = len;
    // The mode is set because the provider's default is CBC. Final is FALSE, since TRUE would add
    // a padding block that data has no room for.
    ok = CryptSetKeyParam(hKey, KP_MODE, reinterpret_cast<BYTE*>(&mode), 0) &&
         CryptEncrypt(hKey, 0, FALSE, 0, data, &outLen, len) && outLen == len;
    CryptDestroyKey(hKey);
    return ok;
}
