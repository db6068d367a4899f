/*
 * Turns a password of at most 32 bytes into printable text and back. EncryptPwd writes the DPAPI
 * form, while DecryptPwd looks at the first character and passes anything but that form to
 * DecryptPwdV1, which reads what EncryptPwdV1 writes. The earlier form runs through DeriveKey,
 * ApplyKeystream and MakeTag, and both forms share the Base64 pair. The public functions empty the
 * output before doing any work, so a failure leaves an empty string there.
 */
#include "PwdCipher.h"

#include <string.h>
#include <string>
#include <vector>

#include <wincrypt.h>

#include "CryptContext.h"

// Current form: "2" followed by unpadded base64url of the DPAPI blob of the
// password, bound to the current user and to kEntropy.
// Earlier form: "1" followed by unpadded base64url of
//   nonce (8) | check tag (4) | password XOR AES-256-CTR keystream (n <= 32).
// The key is SHA-256 of a fixed label and this machine's identity, so the
// texts in login.ini are useless on another machine. 1 + 59 characters at most.
namespace {

const int kMaxPlain = 32;
const size_t kNonce = 8, kTag = 4;
const char kVersion = '1';
const char kLabel[] = "Velmora saved account v1";
const char kVersion2 = '2';
const char kEntropy[] = "Velmora saved account v2";
const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The result feeds the key of the earlier form, so any change in how it is built makes the stored
// texts of that form undecryptable. The "guid:" and "host:" prefixes keep the two sources from
// giving the same text.
std::string MachineIdentity()
{
    HKEY key;
    // The 64-bit view is requested so that a 32-bit process reads the same value as a 64-bit one.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        wchar_t guid[128] = {};
        // One character less than the array is offered, so the text stays terminated even if the
        // stored value has no NUL.
        DWORD type = 0, size = sizeof guid - sizeof(wchar_t);
        LONG rc = RegQueryValueExW(key, L"MachineGuid", nullptr, &type, reinterpret_cast<BYTE*>(guid), &size);
        RegCloseKey(key);
        if (rc == ERROR_SUCCESS && type == REG_SZ && guid[0]) {
            std::string id("guid:");
            for (const wchar_t* p = guid; *p; ++p)
                id += static_cast<char>(*p & 0x7F);
            return id;
        }
    }
    // No machine GUID: the computer name and the system volume's serial.
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD nameLen = MAX_COMPUTERNAME_LENGTH + 1;
    DWORD serial = 0;
    wchar_t sysDir[MAX_PATH] = {};
    bool haveName = GetComputerNameW(name, &nameLen) != 0;
    UINT n = GetSystemDirectoryW(sysDir, MAX_PATH);
    bool haveSerial = false;
    if (n >= 3 && n < MAX_PATH) {
        // Cuts a path such as C:\Windows\system32 to C:\, the root form that GetVolumeInformationW
        // expects.
        sysDir[3] = 0;
        haveSerial = GetVolumeInformationW(sysDir, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) != 0;
    }
    // One of the two is enough; the other then enters as an empty name or as serial 0. With
    // neither there is no identity, and DeriveKey fails.
    if (!haveName && !haveSerial)
        return std::string();
    std::string id("host:");
    for (const wchar_t* p = name; *p; ++p)
        id += static_cast<char>(*p & 0x7F);
    id += ':' + std::to_string(serial);
    return id;
}

bool DeriveKey(CCryptContext& ctx, uint8_t key[32])
{
    std::string id = MachineIdentity();
    if (id.empty())
        return false;
    // The label goes in without its NUL. Its bytes are part of the key, so editing it would
    // invalidate existing texts.
    return ctx.Hash(CALG_SHA_256, kLabel, sizeof kLabel - 1, id.data(), id.size(), nullptr, 0, key, 32);
}

// XORs data with the keystream of AES-256 over nonce | block counter.
bool ApplyKeystream(CCryptContext& ctx, const uint8_t key[32], const uint8_t* nonce, uint8_t* data, size_t len)
{
    uint8_t ks[kMaxPlain];
    // Fills two 16-byte counter blocks: bytes 0 to 7 hold the nonce, 8 to 14 are zero and byte 15
    // is the block number, 0 or 1. AesEcb then turns them into keystream in place.
    for (size_t block = 0; block * 16 < sizeof ks; ++block) {
        memcpy(ks + block * 16, nonce, kNonce);
        memset(ks + block * 16 + kNonce, 0, 8);
        ks[block * 16 + 15] = static_cast<uint8_t>(block);
    }
    if (!ctx.AesEcb(key, ks, sizeof ks))
        return false;
    // XOR undoes itself, so the same function encrypts and decrypts. The keystream has 32 bytes;
    // callers make sure that len does not exceed it.
    for (size_t i = 0; i < len; ++i)
        data[i] ^= ks[i];
    SecureZeroMemory(ks, sizeof ks);
    return true;
}

bool MakeTag(CCryptContext& ctx, const uint8_t key[32], const uint8_t* nonce, const uint8_t* ct, size_t len,
             uint8_t tag[kTag])
{
    // The tag is the first 4 bytes of a hash over key, nonce and ciphertext. Because it covers the
    // ciphertext, it can be checked before anything is decrypted.
    uint8_t full[32];
    if (!ctx.Hash(CALG_SHA_256, key, 32, nonce, kNonce, ct, len, full, sizeof full))
        return false;
    memcpy(tag, full, kTag);
    return true;
}

std::string Base64(const uint8_t* p, size_t n)
{
    std::string out;
    // Three bytes become four characters; a tail of one byte gives two and a tail of two gives
    // three, without padding. The single byte 0xFF becomes "_w".
    for (size_t i = 0; i < n; i += 3) {
        uint32_t v = uint32_t(p[i]) << 16;
        if (i + 1 < n) v |= uint32_t(p[i + 1]) << 8;
        if (i + 2 < n) v |= p[i + 2];
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        if (i + 1 < n) out += kB64[(v >> 6) & 63];
        if (i + 2 < n) out += kB64[v & 63];
    }
    return out;
}

bool Unbase64(const char* s, std::vector<uint8_t>& out)
{
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    for (; *s; ++s) {
        const char* hit = strchr(kB64, *s);
        if (!hit || !*hit)
            return false;
        // Old bits may fall off the top of acc, since no more than the low 12 are ever read. For
        // "_w", acc reaches 0xFF0 with 12 bits; the byte 0xFF is taken and four zero bits remain.
        // "_x" would leave a 1 there and is refused.
        acc = (acc << 6) | uint32_t(hit - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    // Leftover bits of a well-formed text are zero and fewer than a byte.
    return bits < 6 && (acc & ((1u << bits) - 1)) == 0;
}

}  // namespace

BOOL EncryptPwdV1(const char* pszPlain, char* pszOut, int nOutSize)
{
    if (!pszOut || nOutSize <= 0)
        return FALSE;
    pszOut[0] = 0;
    if (!pszPlain)
        return FALSE;
    // Looks one byte past the limit, enough to tell 32 characters from more without scanning a
    // long text.
    const size_t len = strnlen(pszPlain, kMaxPlain + 1);
    if (len > static_cast<size_t>(kMaxPlain))
        return FALSE;

    CCryptContext ctx;
    uint8_t key[32];
    uint8_t blob[kNonce + kTag + kMaxPlain];
    bool ok = ctx.IsOpen() && DeriveKey(ctx, key) && ctx.Random(blob, kNonce);
    if (ok) {
        // The password is encrypted in place behind the gap for the tag. The tag has to come
        // second because it is computed over the ciphertext.
        memcpy(blob + kNonce + kTag, pszPlain, len);
        ok = ApplyKeystream(ctx, key, blob, blob + kNonce + kTag, len) &&
             MakeTag(ctx, key, blob, blob + kNonce + kTag, len, blob + kNonce);
    }
    SecureZeroMemory(key, sizeof key);
    if (!ok)
        return FALSE;
    std::string text = kVersion + Base64(blob, kNonce + kTag + len);
    if (text.size() + 1 > static_cast<size_t>(nOutSize))
        return FALSE;
    memcpy(pszOut, text.c_str(), text.size() + 1);
    return TRUE;
}

namespace {

// Relies on DecryptPwd for a non-null text, a usable buffer and an output that is already empty.
BOOL DecryptPwdV1(const char* pszText, char* pszOut, int nOutSize)
{
    // The longest text is 1 + 59 characters, from 8 + 4 + 32 = 44 bytes, so 64 or more cannot be
    // valid.
    if (pszText[0] != kVersion || strnlen(pszText, 64) >= 64)
        return FALSE;
    std::vector<uint8_t> blob;
    if (!Unbase64(pszText + 1, blob) || blob.size() < kNonce + kTag || blob.size() > kNonce + kTag + kMaxPlain)
        return FALSE;
    const size_t len = blob.size() - kNonce - kTag;
    if (len + 1 > static_cast<size_t>(nOutSize))
        return FALSE;

    CCryptContext ctx;
    uint8_t key[32], tag[kTag];
    // The chain stops at the first failure, so the data is decrypted only after its tag matches. A
    // key from another machine or an altered text normally ends at the memcmp.
    bool ok = ctx.IsOpen() && DeriveKey(ctx, key) && MakeTag(ctx, key, blob.data(), blob.data() + kNonce + kTag, len, tag) &&
              memcmp(tag, blob.data() + kNonce, kTag) == 0 &&
              ApplyKeystream(ctx, key, blob.data(), blob.data() + kNonce + kTag, len);
    SecureZeroMemory(key, sizeof key);
    // A NUL inside would hide the rest of the password: not a text of ours.
    ok = ok && memchr(blob.data() + kNonce + kTag, 0, len) == nullptr;
    if (ok) {
        memcpy(pszOut, blob.data() + kNonce + kTag, len);
        pszOut[len] = 0;
    }
    // After decryption the blob holds the plain password, so it is wiped on failure as well as on
    // success.
    SecureZeroMemory(blob.data(), blob.size());
    return ok ? TRUE : FALSE;
}

}  // namespace

BOOL EncryptPwd(const char* pszPlain, char* pszOut, int nOutSize)
{
    if (!pszOut || nOutSize <= 0)
        return FALSE;
    pszOut[0] = 0;
    if (!pszPlain)
        return FALSE;
    const size_t len = strnlen(pszPlain, kMaxPlain + 1);
    if (len > static_cast<size_t>(kMaxPlain))
        return FALSE;
    // DATA_BLOB has no const pointer, hence the casts; the input is only read. The length leaves
    // out the NUL, which DecryptPwd adds again.
    DATA_BLOB in = {static_cast<DWORD>(len), reinterpret_cast<BYTE*>(const_cast<char*>(pszPlain))};
    DATA_BLOB entropy = {sizeof kEntropy - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
    DATA_BLOB out = {};
    // With UI forbidden the call fails instead of showing a prompt.
    if (!CryptProtectData(&in, L"", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return FALSE;
    std::string text = kVersion2 + Base64(out.pbData, out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    // DPAPI allocates the output, and the caller has to release it with LocalFree. The text was
    // built first because it reads from this memory.
    LocalFree(out.pbData);
    if (text.size() + 1 > static_cast<size_t>(nOutSize))
        return FALSE;
    memcpy(pszOut, text.c_str(), text.size() + 1);
    return TRUE;
}

BOOL DecryptPwd(const char* pszText, char* pszOut, int nOutSize)
{
    if (!pszOut || nOutSize <= 0)
        return FALSE;
    pszOut[0] = 0;
    if (!pszText)
        return FALSE;
    if (pszText[0] != kVersion2)
        return DecryptPwdV1(pszText, pszOut, nOutSize);
    // The DPAPI blob has no fixed length, so this form has its own, larger bound on the text.
    if (strnlen(pszText, PWD_CIPHER_TEXT_MAX) >= PWD_CIPHER_TEXT_MAX)
        return FALSE;
    std::vector<uint8_t> blob;
    if (!Unbase64(pszText + 1, blob) || blob.empty())
        return FALSE;
    DATA_BLOB in = {static_cast<DWORD>(blob.size()), blob.data()};
    DATA_BLOB entropy = {sizeof kEntropy - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
    DATA_BLOB out = {};
    // Fails when the text belongs to another user, was altered or was made with different entropy.
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return FALSE;
    // A NUL inside would hide the rest of the password: not a text of ours.
    const bool ok = out.cbData <= static_cast<DWORD>(kMaxPlain) && out.cbData + 1 <= static_cast<DWORD>(nOutSize) &&
                    memchr(out.pbData, 0, out.cbData) == nullptr;
    // The limit of 32 was tested before the NUL was added to the size, so that sum cannot wrap
    // around.
    if (ok) {
        memcpy(pszOut, out.pbData, out.cbData);
        pszOut[out.cbData] = 0;
    }
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return ok ? TRUE : FALSE;
}
