/*
 * Computes SHA-256 digests as lower-case hex through the Windows CNG library. Data goes in through
 * any number of Update calls, and FinishHex then gives the digest once. If the constructor can't
 * create the hash, Update does nothing and FinishHex returns an empty string, so callers must
 * treat empty as failure.
 */
#include "Sha256.h"

#include <bcrypt.h>

#include <vector>

CSha256::CSha256()
{
    BCRYPT_ALG_HANDLE hAlg = nullptr;
    if (BCryptOpenAlgorithmProvider(&hAlg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return;
    m_hAlg = hAlg;
    DWORD cbObject = 0, cb = 0;
    if (BCryptGetProperty(hAlg, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&cbObject), sizeof cbObject, &cb, 0) != 0)
        return;
    // CNG keeps the hash state in this buffer, so it must outlive the hash handle; the destructor
    // frees it last.
    m_pObject = new unsigned char[cbObject];
    BCRYPT_HASH_HANDLE hHash = nullptr;
    if (BCryptCreateHash(hAlg, &hHash, m_pObject, cbObject, nullptr, 0, 0) == 0)
        m_hHash = hHash;
}

CSha256::~CSha256()
{
    if (m_hHash)
        BCryptDestroyHash(m_hHash);
    if (m_hAlg)
        BCryptCloseAlgorithmProvider(m_hAlg, 0);
    delete[] m_pObject;
}

void CSha256::Update(const void* pData, size_t nSize)
{
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    while (m_hHash && nSize)
    {
        // CNG takes a 32-bit length, so larger input goes in pieces of 1 GiB.
        const ULONG n = nSize > 0x40000000 ? 0x40000000 : static_cast<ULONG>(nSize);
        BCryptHashData(m_hHash, const_cast<PUCHAR>(p), n, 0);
        p += n;
        nSize -= n;
    }
}

std::string CSha256::FinishHex()
{
    unsigned char digest[32] = {};
    if (!m_hHash || BCryptFinishHash(m_hHash, digest, sizeof digest, 0) != 0)
        return std::string();
    // A finished hash takes no more data. Clearing the handle makes a second FinishHex return
    // empty and keeps the destructor from destroying it again.
    BCryptDestroyHash(m_hHash);
    m_hHash = nullptr;
    static const char kHex[] = "0123456789abcdef";
    std::string str;
    for (unsigned char c : digest)
    {
        str += kHex[c >> 4];
        str += kHex[c & 15];
    }
    return str;
}

std::string CSha256::OfBytes(const void* pData, size_t nSize)
{
    CSha256 sha;
    sha.Update(pData, nSize);
    return sha.FinishHex();
}

std::string CSha256::OfFile(const std::wstring& strPath, unsigned long long* pnSize)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    CSha256 sha;
    std::vector<unsigned char> buf(1 << 20);
    unsigned long long nTotal = 0;
    DWORD cb = 0;
    bool bOk = true;
    for (;;)
    {
        if (!ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &cb, nullptr))
        {
            bOk = false;
            break;
        }
        // A successful read of zero bytes marks the end of the file.
        if (cb == 0)
            break;
        sha.Update(buf.data(), cb);
        nTotal += cb;
    }
    CloseHandle(h);
    // A digest of only part of the file must not pass for the whole; *pnSize is left untouched
    // here.
    if (!bOk)
        return std::string();
    if (pnSize)
        *pnSize = nTotal;
    return sha.FinishHex();
}
