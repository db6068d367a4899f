/*
 * Computes the MD5 or SM3 digest of a file and writes it as hexadecimal text. Both functions empty
 * the caller's text first, stream the file through ReadWholeFile into their hash and give the
 * finished digest to ToHex. A read error part way leaves the text empty, so no digest of half a
 * file gets out.
 */
#include "FileDigest.h"

#include <string.h>
#include <vector>

#include "CryptContext.h"
#include "Sm3.h"

namespace {

// Reads a whole file in pieces, handing each to sink; false on any failure.
template <class Sink>
bool ReadWholeFile(const wchar_t* path, Sink sink)
{
    if (!path || !*path)
        return false;
    // Sharing for write and delete lets a file be read while another program has it open for
    // writing.
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::vector<unsigned char> buf(64 * 1024);
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(h, buf.data(), DWORD(buf.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        // A successful read of 0 bytes is the end of the file. An empty file never reaches sink
        // and gets the digest of empty input.
        if (got == 0)
            break;
        if (!sink(buf.data(), got)) {
            ok = false;
            break;
        }
    }
    CloseHandle(h);
    return ok;
}

BOOL ToHex(const unsigned char* digest, size_t n, char* out, int outSize)
{
    // A 16-byte digest needs 33 bytes. The callers have already refused sizes of 0 or less, which
    // the cast would turn into huge ones.
    if (static_cast<size_t>(outSize) < 2 * n + 1)
        return FALSE;
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    out[2 * n] = 0;
    return TRUE;
}

}  // namespace

BOOL MD5FileHex(const wchar_t* pszPath, char* pszOut, int nOutSize)
{
    if (!pszOut || nOutSize <= 0)
        return FALSE;
    pszOut[0] = 0;
    CCryptContext ctx;
    HCRYPTHASH h = 0;
    if (!ctx.IsOpen() || !CryptCreateHash(ctx.Handle(), CALG_MD5, 0, 0, &h))
        return FALSE;
    bool ok = ReadWholeFile(pszPath, [h](const unsigned char* p, DWORD n) { return CryptHashData(h, p, n, 0) != 0; });
    unsigned char digest[16];
    DWORD len = sizeof digest;
    ok = ok && CryptGetHashParam(h, HP_HASHVAL, digest, &len, 0) && len == sizeof digest;
    // Destroyed here on success and failure alike, before ctx releases the provider the hash
    // belongs to.
    CryptDestroyHash(h);
    return ok ? ToHex(digest, sizeof digest, pszOut, nOutSize) : FALSE;
}

BOOL SM3FileHex(const wchar_t* pszPath, char* pszOut, int nOutSize)
{
    if (!pszOut || nOutSize <= 0)
        return FALSE;
    pszOut[0] = 0;
    CSm3 sm3;
    if (!ReadWholeFile(pszPath, [&sm3](const unsigned char* p, DWORD n) { sm3.Update(p, n); return true; }))
        return FALSE;
    unsigned char digest[32];
    sm3.Final(digest);
    return ToHex(digest, sizeof digest, pszOut, nOutSize);
}
