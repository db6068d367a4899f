// The platform's password services: a change is checked against the salted
// hash and stored salted anew; a password by mail only answers whether the
// address belongs to an account. No password is kept in clear.
#include "SimLogin.h"

#include <windows.h>
#include <wincrypt.h>
#include <cstring>
#include "SimCore.h"
#include "SimText.h"
#include "ZqvMtRest.h"

namespace
{

// Turns 16 random bytes into 32 lower-case hex digits; the byte 0xA7 becomes "a7". The result must
// be checked before the string is used, because the string is filled even when the generator
// reports failure.
bool NewSalt(std::string& hex)
{
    BYTE salt[16];
    HCRYPTPROV hProv = 0;
    // CRYPT_VERIFYCONTEXT asks for a context without a stored key container, which is enough for
    // drawing random bytes.
    if (!CryptAcquireContextW(&hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        return false;
    bool ok = CryptGenRandom(hProv, sizeof(salt), salt) != FALSE;
    CryptReleaseContext(hProv, 0);
    static const char kHex[] = "0123456789abcdef";
    hex.clear();
    for (BYTE b : salt)
    {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return ok;
}

// Queues a reply that is a header with no body; the error id alone tells success from refusal.
void Answer(u32 dwEvent, u32 dwErrorId, const char* pszText)
{
    TZqvRestHeader header = {};
    header.dwErrorID = dwErrorId;
    // The platform describes its refusals in GBK.
    SimPutGbk(header.achErrorInfo, sizeof(header.achErrorInfo), pszText);
    CSimCore::Instance().Events().Queue(dwEvent, &header, sizeof(header), nullptr, 0);
}
}

// Copies salt and hash out together under the lock, so they belong to the same password. For an
// unknown account both outputs stay untouched.
bool CSimLogin::GetAccountHash(const std::string& account, std::string& salt, std::string& hash)
{
    LoadDefaultOnce();
    CSimLock::Scope scope(m_lock);
    auto it = m_accounts.find(account);
    if (it == m_accounts.end())
        return false;
    salt = it->second.salt;
    hash = it->second.hash;
    return true;
}

// A record that is too short gets no reply; every other request gets exactly one, whether it
// succeeds or not.
void CSimLogin::OnUpdatePassword(const void* pRecord, u32 dwLen)
{
    if (!pRecord || dwLen < sizeof(TZqvUpdatePasswordReq))
        return;
    TZqvUpdatePasswordReq req;
    memcpy(&req, pRecord, sizeof(req));
    std::string account = SimText(req.achAccount, sizeof(req.achAccount));
    std::string oldPassword = SimText(req.achOldPassword, sizeof(req.achOldPassword));
    std::string newPassword = SimText(req.achNewPassword, sizeof(req.achNewPassword));
    SecureZeroMemory(&req, sizeof(req));

    bool bApi;
    {
        CSimLock::Scope scope(m_lock);
        bApi = m_bApiLoggedIn && account == m_loggedIn;
    }
    u32 dwError = ZQVMT_REST_OK;
    const char* pszText = "";
    // The checks below run in order and the first failure picks the error, so the old password is
    // checked only for the logged-in account and a non-empty new password.
    std::string salt, hash;
    if (!bApi)
        dwError = 20401, pszText = "not logged in";
    else if (newPassword.empty())
        dwError = 20402, pszText = "参数长度不对";
    else if (Check(account, oldPassword) != 2)
        dwError = 20403, pszText = "wrong password";
    else if (!NewSalt(salt) || !HashPassword(salt, newPassword, hash))
        dwError = 20404, pszText = "server error";
    SecureZeroMemory(&oldPassword[0], oldPassword.size());
    SecureZeroMemory(&newPassword[0], newPassword.size());
    if (dwError == ZQVMT_REST_OK)
    {
        // Salt and hash change under one lock; a reader between the two writes would pair the new
        // salt with the old hash.
        CSimLock::Scope scope(m_lock);
        m_accounts[account].salt = salt;
        m_accounts[account].hash = hash;
    }
    Answer(EV_ZQVMT_UPDATE_PASSWORD_RSP, dwError, pszText);
}

// An empty address never matches, even if an account has no mail.
void CSimLogin::OnPasswordByMail(const std::string& mail)
{
    bool bKnown = false;
    {
        CSimLock::Scope scope(m_lock);
        for (const auto& a : m_accounts)
            bKnown = bKnown || (!mail.empty() && a.second.mail == mail);
    }
    Answer(EV_ZQVMT_PASSWORD_BY_MAIL_RSP, bKnown ? ZQVMT_REST_OK : 20301, bKnown ? "" : "unknown mail");
}
