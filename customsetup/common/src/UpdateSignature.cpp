/*
 * Creates RSA key pairs and signs and verifies data with SHA-256 through the Windows CryptoAPI.
 * Keys travel as CryptoAPI blobs in byte strings, and Import checks a blob's header before the
 * provider sees it. CProvider, CKey and CHash each own one handle, hold 0 after a failure and
 * release the handle on destruction, so every return path cleans up. They must not be copied,
 * since two owners would release the same handle.
 */
#include "UpdateSignature.h"

#include <windows.h>
#include <wincrypt.h>

const char kSignatureName[] = "velmora.manifest.sig";

namespace {

class CProvider
{
public:
    CProvider()
    {
        // A key container of no one's: nothing is left in the user's profile.
        if (!CryptAcquireContextW(&m_h, nullptr, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                                  CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
            m_h = 0;
    }
    ~CProvider()
    {
        if (m_h)
            CryptReleaseContext(m_h, 0);
    }
    HCRYPTPROV Get() const { return m_h; }

private:
    HCRYPTPROV m_h = 0;
};

class CKey
{
public:
    ~CKey()
    {
        if (m_h)
            CryptDestroyKey(m_h);
    }
    // For calls that fill in the handle. Use it once per object, because a second key would
    // overwrite the first without destroying it.
    HCRYPTKEY* Out() { return &m_h; }
    HCRYPTKEY Get() const { return m_h; }

private:
    HCRYPTKEY m_h = 0;
};

class CHash
{
public:
    // A hash that couldn't take in all the data is destroyed at once, so a non-zero Get means that
    // strData was fully hashed.
    CHash(HCRYPTPROV hProv, const std::string& strData)
    {
        if (!CryptCreateHash(hProv, CALG_SHA_256, 0, 0, &m_h))
            m_h = 0;
        else if (!CryptHashData(m_h, reinterpret_cast<const BYTE*>(strData.data()), static_cast<DWORD>(strData.size()), 0))
        {
            CryptDestroyHash(m_h);
            m_h = 0;
        }
    }
    ~CHash()
    {
        if (m_h)
            CryptDestroyHash(m_h);
    }
    HCRYPTHASH Get() const { return m_h; }

private:
    HCRYPTHASH m_h = 0;
};

// The first call asks for the size and the second fills the buffer. The second may report fewer
// bytes, hence the final resize.
bool Export(HCRYPTKEY hKey, DWORD dwType, std::string& strBlob)
{
    DWORD cb = 0;
    if (!CryptExportKey(hKey, 0, dwType, 0, nullptr, &cb) || cb == 0)
        return false;
    strBlob.assign(cb, '\0');
    if (!CryptExportKey(hKey, 0, dwType, 0, reinterpret_cast<BYTE*>(&strBlob[0]), &cb))
        return false;
    strBlob.resize(cb);
    return true;
}

// A blob of the expected type and algorithm, so that an arbitrary file is
// never handed to the provider as a key.
bool IsKeyBlob(const void* p, size_t n, BYTE byType)
{
    // The lower bound ensures that both headers are present before any field is read; the upper
    // one also keeps the size within a DWORD.
    if (!p || n < sizeof(BLOBHEADER) + sizeof(RSAPUBKEY) || n > 1 << 16)
        return false;
    const BLOBHEADER* pHead = static_cast<const BLOBHEADER*>(p);
    return pHead->bType == byType && pHead->aiKeyAlg == CALG_RSA_SIGN;
}

bool Import(HCRYPTPROV hProv, const void* p, size_t n, BYTE byType, DWORD dwFlags, CKey& key)
{
    return IsKeyBlob(p, n, byType) &&
           CryptImportKey(hProv, static_cast<const BYTE*>(p), static_cast<DWORD>(n), 0, dwFlags, key.Out());
}

}  // namespace

namespace UpdateSignature
{

bool MakeKeyPair(std::string& strPrivateBlob, std::string& strPublicBlob)
{
    // Declared before the key so that it is destroyed after it, as keys and hashes belong to their
    // provider.
    CProvider prov;
    CKey key;
    // The upper 16 bits of the flags carry the key length, here 2048 bits. Without
    // CRYPT_EXPORTABLE the private blob couldn't be exported.
    return prov.Get() && CryptGenKey(prov.Get(), AT_SIGNATURE, (2048u << 16) | CRYPT_EXPORTABLE, key.Out()) &&
           Export(key.Get(), PRIVATEKEYBLOB, strPrivateBlob) && Export(key.Get(), PUBLICKEYBLOB, strPublicBlob);
}

// A private key blob also contains the public half, so importing it is enough to export that half.
bool PublicOf(const std::string& strPrivateBlob, std::string& strPublicBlob)
{
    CProvider prov;
    CKey key;
    return prov.Get() &&
           Import(prov.Get(), strPrivateBlob.data(), strPrivateBlob.size(), PRIVATEKEYBLOB, CRYPT_EXPORTABLE, key) &&
           Export(key.Get(), PUBLICKEYBLOB, strPublicBlob);
}

bool Sign(const std::string& strPrivateBlob, const std::string& strData, std::string& strSignature)
{
    CProvider prov;
    CKey key;
    if (!prov.Get() || !Import(prov.Get(), strPrivateBlob.data(), strPrivateBlob.size(), PRIVATEKEYBLOB, 0, key))
        return false;
    CHash hash(prov.Get(), strData);
    DWORD cb = 0;
    // No key is passed: importing the private blob made it the provider's signature key, which
    // AT_SIGNATURE selects.
    if (!hash.Get() || !CryptSignHashW(hash.Get(), AT_SIGNATURE, nullptr, 0, nullptr, &cb) || cb == 0)
        return false;
    // CryptoAPI stores signatures with the lowest byte first, the reverse of most other libraries,
    // so exchanging them means reversing the bytes.
    strSignature.assign(cb, '\0');
    if (!CryptSignHashW(hash.Get(), AT_SIGNATURE, nullptr, 0, reinterpret_cast<BYTE*>(&strSignature[0]), &cb))
        return false;
    strSignature.resize(cb);
    return true;
}

// True only if the blob imports, the data is hashed and the signature matches; any failure on the
// way gives false, just like a wrong signature.
bool Verify(const void* pPublicBlob, size_t nPublicBlob, const std::string& strData, const std::string& strSignature)
{
    // A 2048-bit key gives 256 bytes, so 1024 leaves room for keys of up to 8192 bits.
    if (strSignature.empty() || strSignature.size() > 1024)
        return false;
    CProvider prov;
    CKey key;
    if (!prov.Get() || !Import(prov.Get(), pPublicBlob, nPublicBlob, PUBLICKEYBLOB, 0, key))
        return false;
    CHash hash(prov.Get(), strData);
    return hash.Get() && CryptVerifySignatureW(hash.Get(), reinterpret_cast<const BYTE*>(strSignature.data()),
                                               static_cast<DWORD>(strSignature.size()), key.Get(), nullptr, 0);
}

}  // namespace UpdateSignature
