/*
 * Keeps the saved login accounts in step with login.ini and takes a login command line apart.
 * ReadAccountList fills the two in-memory lists, and GetAccountList chooses the one that
 * GetAccountAt, SaveLoginAccount and RemoveAccount then work on, so it has to run before them.
 * Changes are made in memory first; WriteAccountList then hands a finished snapshot to a
 * background writer, and readers wait for that writer before they open the file. For a command
 * line the order is SetCmdLine, ParseCmdLine, then UpdateServerList. Passwords are in clear only
 * in memory and are overwritten at the points where their use ends.
 */
#include "login/LoginLogic.h"

#include <windows.h>

#include <string.h>

#include <string>
#include <utility>

#include "ContactRecords.h"
#include "CorvaneString.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "LegacyIni.h"
#include "PwdCipher.h"
#include "SharedIni.h"
#include "VerAde.h"

#include "log/AppLog.h"
#include "system/AppPaths.h"
#include "system/SysHelpers.h"

namespace {

const wchar_t kLoginV4Prefix[] = L"Jyve";

// Read capacities of the account keys, in characters.
const int kLoginNumChars = 64;
const int kLoginJidChars = 63;
const int kLoginNameChars = 63;
const int kLoginAccountChars = 128;

// Overwrites the characters before the string lets go of its buffer, because Empty alone would
// leave the text in freed memory. An empty string has nothing to overwrite.
void LoginWipeText(CUIString& str)
{
    const int n = str.GetLength();
    if (n > 0)
    {
        wchar_t* p = str.GetBuffer(n);
        SecureZeroMemory(p, n * sizeof(wchar_t));
        str.ReleaseBuffer(0);
    }
    str.Empty();
}

CUIString LoginSection(const wchar_t* pszPrefix, const wchar_t* pszWord)
{
    CUIString s = pszPrefix;
    s += pszWord;
    return s;
}

// The seven sections of one list.
struct TLoginSections
{
    // The prefix alone separates the two lists within one file: the password section is
    // "JyvePassword" for the V4 list and "Password" for the other.
    explicit TLoginSections(const wchar_t* pszPrefix)
        : num(LoginSection(pszPrefix, L"UserNum")), pwd(LoginSection(pszPrefix, L"Password")),
          jid(LoginSection(pszPrefix, L"UserJid")), name(LoginSection(pszPrefix, L"UserName")),
          account(LoginSection(pszPrefix, L"UserAccount")), rem(LoginSection(pszPrefix, L"Remember")),
          autoLogin(LoginSection(pszPrefix, L"AutoLogin"))
    {
    }
    CUIString num, pwd, jid, name, account, rem, autoLogin;
};

// Numbers a key by its place in the list: the format "Num%d" with 3 gives "Num3". The format must
// take exactly one int, and the result has to fit 32 characters with its terminator.
CUIString LoginKey(const wchar_t* pszFormat, int i)
{
    wchar_t sz[32];
    swprintf(sz, 32, pszFormat, i);
    return sz;
}

// The buffer has one character more than nChars, for the terminator, so a caller passes the
// longest text it wants and not a buffer size.
CUIString LoginReadValue(const CUIString& strSection, const CUIString& strKey, int nChars, const CUIString& strIni)
{
    std::vector<wchar_t> buf(static_cast<size_t>(nChars) + 1, L'\0');
    CSharedIni::ReadText(strIni, strSection, strKey, L"", buf.data(), static_cast<DWORD>(buf.size()));
    return buf.data();
}

// A text into a UTF-8 field; cut at a whole character.
void LoginPutUtf8(char* pField, size_t nSize, const CUIString& str)
{
    memset(pField, 0, nSize);
    CopyCStringTToUtf8(str, pField, static_cast<int>(nSize));
    pField[nSize - 1] = '\0';
}

// The length is bounded by the field's size, so a field filled to its last byte without a
// terminator is not read past its end.
CUIString LoginFieldText(const char* pField, size_t nSize)
{
    std::string s(pField, strnlen(pField, nSize));
    return CopyUtf8ToCStringT(s.c_str());
}

// Compares bytes exactly, and the two fields may differ in size. Two empty fields do not match;
// otherwise a saved entry without a number would count as the user whose e-mail field is empty.
bool LoginFieldEquals(const char* pField, size_t nSize, const char* pOther, size_t nOtherSize)
{
    // An empty own field names nobody.
    const size_t a = strnlen(pField, nSize), b = strnlen(pOther, nOtherSize);
    return a > 0 && a == b && memcmp(pField, pOther, a) == 0;
}

// Takes both sizes from the array types, so it works on real arrays only and not on pointers. At
// most N - 1 bytes are copied over a zeroed field, which leaves the result terminated even when
// the source is longer.
template <size_t N, size_t M>
void LoginCopyField(char (&dst)[N], const char (&src)[M])
{
    memset(dst, 0, N);
    const size_t n = strnlen(src, M);
    memcpy(dst, src, n < N - 1 ? n : N - 1);
}

// Without a configuration the answer is false, which leads to the list without prefix.
bool LoginConfigIsV4()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig && pConfig->IsLoginPlatformV4();
}

// Reads the digits at the start and ignores what follows: "3abc" gives 3, while an empty text or
// "abc" gives -1. The loop stops once n reaches 100000, so n stays at or below 999999 and cannot
// overflow however many digits come.
int LoginLeadingNumber(const CUIString& str)
{
    const wchar_t* p = str;
    if (!p || *p < L'0' || *p > L'9')
        return -1;
    int n = 0;
    for (; *p >= L'0' && *p <= L'9' && n < 100000; ++p)
        n = n * 10 + (*p - L'0');
    return n;
}

// One list's keys as the file gets them, values already enciphered.
struct TLoginIniKey
{
    std::wstring strSection, strKey, strValue;
};

// Holds its own std::wstring copies of everything, so the writer's thread touches neither the
// lists nor any string of the UI thread.
struct TAccountListWrite
{
    std::wstring strIni;
    std::wstring strList;  // the file and the list's prefix: a later write of it replaces this one
    std::vector<TLoginIniKey> keys;
};

// Writes the saved-account lists into login.ini on a thread of its own, the
// latest snapshot of each list; started when a write comes, gone when none
// waits. Never destroyed: the quit and a logic's end wait for it.
class CAccountListWriter
{
public:
    // The object is allocated and never deleted, so it is still there when the static CLoginLogic
    // is destroyed at exit and its destructor waits for the writes.
    static CAccountListWriter& Instance()
    {
        static CAccountListWriter* s_pWriter = new CAccountListWriter;
        return *s_pWriter;
    }

    // Queues a snapshot, or puts it in the place of a waiting one of the same list. A snapshot
    // already being written is no longer in m_pending, so a newer one is queued behind it and
    // reaches the file later, which leaves the newest state there.
    void Post(TAccountListWrite&& write)
    {
        AcquireSRWLockExclusive(&m_lock);
        bool bReplaced = false;
        for (TAccountListWrite& w : m_pending)
            if (w.strList == write.strList)
            {
                w = std::move(write);
                bReplaced = true;
                break;
            }
        if (!bReplaced)
            m_pending.push_back(std::move(write));
        // m_bRunning is tested and set under the same lock under which Run clears it on an empty
        // queue. So either the running thread still finds this entry, or a new thread is started
        // for it; no write is left waiting and no second thread runs beside the first.
        bool bStart = !m_bRunning;
        m_bRunning = true;
        ReleaseSRWLockExclusive(&m_lock);
        if (!bStart)
            return;
        HANDLE hThread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        if (hThread)
            CloseHandle(hThread);
        else
            Run(this);  // no thread to be had: the write is not lost for it
    }

    // Returns once every write posted before has reached the file.
    void WaitIdle()
    {
        AcquireSRWLockExclusive(&m_lock);
        // The wait is repeated in a loop because a condition variable can wake without cause, and
        // because a new Post may have set m_bRunning again before this thread got the lock back.
        while (m_bRunning)
            SleepConditionVariableSRW(&m_idle, &m_lock, INFINITE, 0);
        ReleaseSRWLockExclusive(&m_lock);
    }

private:
    CAccountListWriter() = default;

    // Takes one snapshot at a time, oldest first, and ends when none is left. It serves both as a
    // thread's entry and as a plain call from Post.
    static DWORD WINAPI Run(void* pParam)
    {
        CAccountListWriter* p = static_cast<CAccountListWriter*>(pParam);
        for (;;)
        {
            AcquireSRWLockExclusive(&p->m_lock);
            if (p->m_pending.empty())
            {
                p->m_bRunning = false;
                ReleaseSRWLockExclusive(&p->m_lock);
                WakeAllConditionVariable(&p->m_idle);
                return 0;
            }
            // The snapshot leaves the queue under the lock but is written after the release, so a
            // Post from the UI thread does not wait for the disk.
            TAccountListWrite write = std::move(p->m_pending.front());
            p->m_pending.erase(p->m_pending.begin());
            ReleaseSRWLockExclusive(&p->m_lock);
            Write(write);
        }
    }

    static void Write(const TAccountListWrite& write)
    {
        // The conversion of an older file takes the file's lock too.
        ConvertLegacyIniOnce(write.strIni.c_str());
        // The write stands to the left of && on purpose: after one key has failed the others are
        // still tried, and bAll stays false. With bAll on the left the first failure would skip
        // the rest.
        const bool bOk = CSharedIni::EditWith(write.strIni.c_str(), [&](const wchar_t* pszCopy) {
            bool bAll = true;
            for (const TLoginIniKey& k : write.keys)
                bAll = WritePrivateProfileStringW(k.strSection.c_str(), k.strKey.c_str(), k.strValue.c_str(), pszCopy) !=
                           FALSE &&
                       bAll;
            return bAll;
        });
        if (!bOk)
            UiLogW(L"[CLoginLogic::WriteAccountList] the saved accounts did not reach %ls: error %lu",
                   write.strIni.c_str(), GetLastError());
    }

    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_idle = CONDITION_VARIABLE_INIT;
    // Guarded by m_lock, as is m_pending. True from the first Post until Run finds the queue
    // empty, which is what WaitIdle waits for.
    bool m_bRunning = false;
    std::vector<TAccountListWrite> m_pending;
};

}  // namespace

// Rebuilds the line item by item between the "#" signs: "account=a#password=b" becomes
// "account=a#password=". The key stays visible and the value is dropped; a bare "password" without
// "=" comes out as "password=" too.
CUIString MaskCmdLinePasswordValue(const CUIString& strCmdLine)
{
    CUIString out;
    const int nLen = strCmdLine.GetLength();
    int nPos = 0;
    // The bound is <= so that an empty item after a closing "#" gets its round as well: "a#" gives
    // the items "a" and "", and the "#" added after the first one restores the line as it was.
    while (nPos <= nLen)
    {
        int nEnd = strCmdLine.Find(L'#', nPos);
        if (nEnd < 0)
            nEnd = nLen;
        CUIString strItem = strCmdLine.Mid(nPos, nEnd - nPos);
        const int nEq = strItem.Find(L'=');
        const CUIString strKey = nEq >= 0 ? strItem.Left(nEq) : strItem;
        out += strKey == L"password" ? CUIString(L"password=") : strItem;
        if (nEnd < nLen)
            out += L'#';
        nPos = nEnd + 1;
    }
    return out;
}

CLoginLogic& CLoginLogic::Instance()
{
    static CLoginLogic s_logic;
    return s_logic;
}

// TLoginUserInfo is cleared with memset here and in ReadAccountList, so it has to remain plain
// data without members that have constructors.
CLoginLogic::CLoginLogic()
{
    memset(&m_tCurLogin, 0, sizeof(m_tCurLogin));
    ReadAccountList(false);
    ReadAccountList(true);
}

// Waits first, so that a list handed over shortly before the end still reaches login.ini, and then
// overwrites each password this object holds.
CLoginLogic::~CLoginLogic()
{
    WaitForAccountWrites();
    WipeCurLoginPassword();
    LoginWipeText(m_strPassword);
    for (TLoginUserInfo& t : m_vecV4)
        SecureZeroMemory(t.achPwd, sizeof(t.achPwd));
    for (TLoginUserInfo& t : m_vecOther)
        SecureZeroMemory(t.achPwd, sizeof(t.achPwd));
}

// The source set by SetPlatformSource goes before the configuration. The answer is asked for anew
// at each call and not kept here.
bool CLoginLogic::IsV4() const { return m_pfnIsV4 ? m_pfnIsV4() : LoginConfigIsV4(); }

// Records the platform's choice in m_bV4Selected, which Selected() follows until the next call.
// The copies in out include the passwords in clear, so the caller has to wipe them.
std::vector<TLoginUserInfo>& CLoginLogic::GetAccountList(std::vector<TLoginUserInfo>& out)
{
    m_bV4Selected = IsV4();
    out = Selected();
    return out;
}

// The index counts in the selected list, newest login first. When it is out of range, out is left
// untouched.
bool CLoginLogic::GetAccountAt(int nIndex, TLoginUserInfo& out) const
{
    const std::vector<TLoginUserInfo>& list = Selected();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= list.size())
        return false;
    out = list[static_cast<size_t>(nIndex)];
    return true;
}

// The parameter is a copy with its own password, so it is overwritten once the record has it.
// SecureZeroMemory is used because a compiler may drop a plain memset on an object that is not
// read again.
void CLoginLogic::SetCurLoginInfo(TLoginUserInfo info)
{
    m_tCurLogin = info;
    SecureZeroMemory(info.achPwd, sizeof(info.achPwd));
}

void CLoginLogic::WipeCurLoginPassword() { SecureZeroMemory(m_tCurLogin.achPwd, sizeof(m_tCurLogin.achPwd)); }

// Builds the new list aside and swaps it in at the end. The wait at the start matters because a
// snapshot still in the queue would otherwise be missing from what is read, and the older file
// content would replace the newer list in memory.
void CLoginLogic::ReadAccountList(bool bV4)
{
    // What this process handed to the writer counts as in the file.
    WaitForAccountWrites();
    const wchar_t* pszPrefix = bV4 ? kLoginV4Prefix : L"";
    const CUIString strIni = GetLoginIniPath();
    ConvertLegacyIniOnce(strIni);
    const TLoginSections sec(pszPrefix);
    const CUIString &strNum = sec.num, &strPwd = sec.pwd, &strJid = sec.jid, &strName = sec.name,
                    &strAccount = sec.account, &strRem = sec.rem, &strAuto = sec.autoLogin;

    // The two limits below leave a count from 0 to 21: a NumCount of 500 is cut to 21 and a
    // negative one becomes 0, so the loop stays short whatever the file says.
    int nCount = static_cast<int>(GetPrivateProfileIntW(strNum, L"NumCount", 0, strIni));
    // An altered file may claim any count; a write never keeps more.
    if (nCount < 0)
        nCount = 0;
    if (nCount > LOGIN_ACCOUNT_LIST_MAX + 1)
        nCount = LOGIN_ACCOUNT_LIST_MAX + 1;

    std::vector<TLoginUserInfo> list;
    for (int i = 0; i < nCount; ++i)
    {
        TLoginUserInfo t;
        memset(&t, 0, sizeof(t));
        LoginPutUtf8(t.achNum, sizeof(t.achNum), LoginReadValue(strNum, LoginKey(L"Num%d", i), kLoginNumChars, strIni));
        LoginPutUtf8(t.achUserJid, sizeof(t.achUserJid), LoginReadValue(strJid, LoginKey(L"UserJid%d", i), kLoginJidChars, strIni));
        LoginPutUtf8(t.achUserName, sizeof(t.achUserName), LoginReadValue(strName, LoginKey(L"UserName%d", i), kLoginNameChars, strIni));
        LoginPutUtf8(t.achUserAccount, sizeof(t.achUserAccount),
                LoginReadValue(strAccount, LoginKey(L"UserAccount%d", i), kLoginAccountChars, strIni));
        // Only the value 1 sets a flag; a missing key or any other number counts as off.
        t.bIsRem = GetPrivateProfileIntW(strRem, LoginKey(L"IsRem%d", i), 0, strIni) == 1 ? 1 : 0;
        t.bAutoLogin = GetPrivateProfileIntW(strAuto, LoginKey(L"AutoLogin%d", i), 0, strIni) == 1 ? 1 : 0;

        // One less than the maximum is asked for because LoginReadValue adds the terminator's
        // place itself, which makes its buffer exactly PWD_CIPHER_TEXT_MAX characters.
        CUIString strStored = LoginReadValue(strPwd, LoginKey(L"Pwd%d", i), PWD_CIPHER_TEXT_MAX - 1, strIni);
        std::vector<char> text(PWD_CIPHER_TEXT_MAX, '\0');
        CopyCStringTToUtf8(strStored, text.data(), PWD_CIPHER_TEXT_MAX);
        char achPlain[33] = {};
        if (DecryptPwd(text.data(), achPlain, sizeof achPlain))
            memcpy(t.achPwd, achPlain, sizeof achPlain);
        else
        {
            // Altered, foreign or missing: nothing to offer, so nothing remembered.
            t.bIsRem = 0;
            t.bAutoLogin = 0;
        }
        SecureZeroMemory(achPlain, sizeof achPlain);
        // The list gets its own copy of the record, so the password in the local one is
        // overwritten in each round.
        list.push_back(t);
        SecureZeroMemory(t.achPwd, sizeof(t.achPwd));
    }
    std::vector<TLoginUserInfo>& target = bV4 ? m_vecV4 : m_vecOther;
    // After the swap the former entries sit in the local list and are freed with it, so their
    // passwords have to be overwritten before.
    for (TLoginUserInfo& t : target)
        SecureZeroMemory(t.achPwd, sizeof(t.achPwd));
    target.swap(list);
}

void CLoginLogic::WriteAccountList()
{
    const bool bV4 = IsV4();
    const wchar_t* pszPrefix = bV4 ? kLoginV4Prefix : L"";
    std::vector<TLoginUserInfo>& list = Selected();
    // One entry is dropped per write, which is enough after a login added one: 20 saved accounts
    // and a new one make 21, and the write keeps 20. The last entry is the one to go because
    // SaveLoginAccount inserts at the front, so it is the login used longest ago.
    if (list.size() > LOGIN_ACCOUNT_LIST_MAX)
        list.pop_back();

    const CUIString strIni = GetLoginIniPath();
    const TLoginSections sec(pszPrefix);
    const CUIString &strNum = sec.num, &strPwd = sec.pwd, &strJid = sec.jid, &strName = sec.name,
                    &strAccount = sec.account, &strRem = sec.rem, &strAuto = sec.autoLogin;

    // The whole list is taken here, passwords already enciphered; the file
    // gets it in one edit on the writer's thread, so that a reader in another
    // process sees the list before or after, never an account without its
    // password or flags, and the UI thread never waits on the file's lock.
    TAccountListWrite write;
    write.strIni = static_cast<const wchar_t*>(strIni);
    // A "|" cannot occur in a Windows file name, so path and prefix cannot run together into the
    // key of another list.
    write.strList = write.strIni + L"|" + pszPrefix;
    // Copies section, key and value into the snapshot during the call, so the temporary strings
    // passed below need to live no longer than that.
    auto put = [&](const CUIString& strSection, const CUIString& strKey, const wchar_t* pszValue) {
        write.keys.push_back({static_cast<const wchar_t*>(strSection), static_cast<const wchar_t*>(strKey), pszValue});
    };
    put(strNum, L"NumCount", LoginKey(L"%d", static_cast<int>(list.size())));
    std::vector<char> text(PWD_CIPHER_TEXT_MAX, '\0');
    for (size_t n = 0; n < list.size(); ++n)
    {
        const TLoginUserInfo& t = list[n];
        const int i = static_cast<int>(n);
        char achPlain[33] = {};
        // At most 32 bytes go into the zeroed 33, so the text given to EncryptPwd is terminated
        // even if achPwd has no terminator within its first 32 bytes.
        memcpy(achPlain, t.achPwd, strnlen(t.achPwd, 32));
        if (!EncryptPwd(achPlain, text.data(), PWD_CIPHER_TEXT_MAX))
            text[0] = '\0';  // an empty value deciphers to nothing: never the clear text
        SecureZeroMemory(achPlain, sizeof achPlain);
        put(strNum, LoginKey(L"Num%d", i), LoginFieldText(t.achNum, sizeof(t.achNum)));
        put(strAccount, LoginKey(L"UserAccount%d", i), LoginFieldText(t.achUserAccount, sizeof(t.achUserAccount)));
        put(strJid, LoginKey(L"UserJid%d", i), LoginFieldText(t.achUserJid, sizeof(t.achUserJid)));
        put(strName, LoginKey(L"UserName%d", i), LoginFieldText(t.achUserName, sizeof(t.achUserName)));
        put(strPwd, LoginKey(L"Pwd%d", i), CopyUtf8ToCStringT(text.data()));
        put(strRem, LoginKey(L"IsRem%d", i), t.bIsRem ? L"1" : L"0");
        put(strAuto, LoginKey(L"AutoLogin%d", i), t.bAutoLogin ? L"1" : L"0");
    }
    CAccountListWriter::Instance().Post(std::move(write));
}

void CLoginLogic::WaitForAccountWrites() { CAccountListWriter::Instance().WaitIdle(); }

// Works on a copy of the login record and puts it at the front of the selected list in place of
// the user's former entry. Without a login number the list stays as it is and is only written
// again.
void CLoginLogic::SaveLoginAccount()
{
    TLoginUserInfo t = m_tCurLogin;
    std::vector<TLoginUserInfo>& list = Selected();
    if (t.achNum[0])
    {
        // Only the copy loses its password; m_tCurLogin keeps it until WipeCurLoginPassword is
        // called.
        if (!t.bIsRem)
            memset(t.achPwd, 0, sizeof(t.achPwd));
        IMtcContact* pContact = GetContactPtr();
        const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
        if (pSelf)
        {
            LoginCopyField(t.achUserJid, pSelf->achJid);
            LoginCopyField(t.achUserName, pSelf->achName);
            LoginCopyField(t.achUserAccount, pSelf->achAccount);
        }
        // A user may log in by account, phone number or e-mail address, so the typed text alone
        // does not identify an entry. One with a stored account is compared by that account. One
        // without is compared by its number with the typed login and with the user's own account,
        // E.164 number and e-mail: saved under the e-mail address, it is still replaced when the
        // same user now logs in by account name.
        for (auto it = list.begin(); it != list.end(); ++it)
        {
            bool bSame;
            if (!it->achUserAccount[0])
                bSame = LoginFieldEquals(it->achNum, sizeof(it->achNum), t.achNum, sizeof(t.achNum)) ||
                        (pSelf && (LoginFieldEquals(it->achNum, sizeof(it->achNum), pSelf->achAccount, sizeof(pSelf->achAccount)) ||
                                   LoginFieldEquals(it->achNum, sizeof(it->achNum), pSelf->achE164, sizeof(pSelf->achE164)) ||
                                   LoginFieldEquals(it->achNum, sizeof(it->achNum), pSelf->achentMail, sizeof(pSelf->achentMail))));
            else
                bSame = pSelf && LoginFieldEquals(it->achUserAccount, sizeof(it->achUserAccount), pSelf->achAccount,
                                             sizeof(pSelf->achAccount));
            if (bSame)
            {
                SecureZeroMemory(it->achPwd, sizeof(it->achPwd));
                // The erase makes the iterator invalid, so the loop has to end here; one entry at
                // most is replaced per login.
                list.erase(it);
                break;
            }
        }
        list.insert(list.begin(), t);
    }
    SecureZeroMemory(t.achPwd, sizeof(t.achPwd));
    WriteAccountList();
}

// Removes the first entry whose number equals strNum exactly and returns its account, or strNum
// itself if no account was stored. The result is empty when nothing matched; the list is written
// in either case.
CUIString CLoginLogic::RemoveAccount(const CUIString& strNum)
{
    CUIString strResult;
    std::vector<TLoginUserInfo>& list = Selected();
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (LoginFieldText(it->achNum, sizeof(it->achNum)) != strNum)
            continue;
        strResult = it->achUserAccount[0] ? LoginFieldText(it->achUserAccount, sizeof(it->achUserAccount)) : strNum;
        SecureZeroMemory(it->achPwd, sizeof(it->achPwd));
        list.erase(it);
        break;
    }
    WriteAccountList();
    return strResult;
}

// Clears what an earlier line left before reading the new one, so values of two lines never mix.
// An empty line or one with "-Restart" ends after the clearing, with the masked line kept for
// ParseCmdLine to judge.
void CLoginLogic::SetCmdLine(const CUIString& strCmdLine)
{
    LoginWipeText(m_strPassword);
    m_strCmdLine = MaskCmdLinePasswordValue(strCmdLine);
    m_strPlatform.Empty();
    m_strServerAddr.Empty();
    m_strAccount.Empty();
    m_bCmdLineLogin = false;

    // The values are taken here, so the clear line is never kept.
    CUIString strLine = strCmdLine;
    strLine.Trim();
    if (strLine.IsEmpty() || strLine.Find(L"-Restart") >= 0)
        return;
    const int nLen = strLine.GetLength();
    int nPos = 0;
    // Splits as MaskCmdLinePasswordValue does, so the item whose value is hidden there is the one
    // taken as the password here. If a key comes twice, the last value holds.
    while (nPos <= nLen)
    {
        int nEnd = strLine.Find(L'#', nPos);
        if (nEnd < 0)
            nEnd = nLen;
        CUIString strItem = strLine.Mid(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        const int nEq = strItem.Find(L'=');
        const CUIString strKey = nEq >= 0 ? strItem.Left(nEq) : strItem;
        // Takes everything after the first "=", so a value may itself contain "=": "password=a=b"
        // gives "a=b".
        CUIString strValue = nEq >= 0 ? strItem.Mid(nEq + 1) : strItem;
        if (strKey == L"loginPlatform")
            m_strPlatform = strValue;
        else if (strKey == L"serverAddr")
            m_strServerAddr = strValue;
        else if (strKey == L"account")
            m_strAccount = strValue;
        else if (strKey == L"password")
        {
            LoginWipeText(m_strPassword);
            m_strPassword = strValue;
        }
        // The local copies may hold the password, so they are overwritten whatever the key was,
        // before the next round assigns them anew.
        LoginWipeText(strValue);
        LoginWipeText(strItem);
    }
    LoginWipeText(strLine);
}

CUIString CLoginLogic::GetCmdLine() const { return m_strCmdLine; }

// Judges the values SetCmdLine took and does not split the line again, so SetCmdLine must come
// first. A login needs server, account, password and the platform number emPlatformV5Ent. Its
// password then stays until WipeCmdLinePassword, while a malformed line loses it at once.
int CLoginLogic::ParseCmdLine()
{
    m_bCmdLineLogin = false;
    CUIString strLine = m_strCmdLine;
    strLine.Trim();
    if (strLine.IsEmpty())
    {
        WriteContactLog(L"[CLoginLogic::ParseCmdLine]命令行空");
        return LOGIN_CMDLINE_EMPTY;
    }
    if (strLine.Find(L"-Restart") >= 0)
        return LOGIN_CMDLINE_RESTART;

    if (!m_strServerAddr.IsEmpty() && !m_strAccount.IsEmpty() && !m_strPassword.IsEmpty() &&
        LoginLeadingNumber(m_strPlatform) == emPlatformV5Ent)
    {
        m_bCmdLineLogin = true;
        return LOGIN_CMDLINE_LOGIN;
    }
    // The kept line has no password in it.
    CUIString strLog = L"[CLoginLogic::ParseCmdLine]命令行不合法, CmdLine:";
    strLog += m_strCmdLine;
    WriteContactLog(strLog);
    LoginWipeText(m_strPassword);
    return LOGIN_CMDLINE_MALFORMED;
}

void CLoginLogic::WipeCmdLinePassword() { LoginWipeText(m_strPassword); }

void CLoginLogic::UpdateServerList() { UpdateServerList(GetLoginIniPath()); }

// Does nothing unless ParseCmdLine has accepted a login, so an ordinary start leaves the server
// list unchanged.
void CLoginLogic::UpdateServerList(const CUIString& strIniPath)
{
    if (!m_bCmdLineLogin || m_strServerAddr.IsEmpty())
        return;
    ConvertLegacyIniOnce(strIniPath);
    // One read-modify-write: another process's edit of the list between the
    // read and the write would be lost.
    CSharedIni::EditWith(strIniPath, [this](const wchar_t* pszIni) { return PutServerFirst(pszIni); });
}

// Moves or adds the command line's server to the front and keeps the order of the others. With A,
// B, C saved, B gives B, A, C and the count stays 3; D gives D, A, B, C and the count becomes 4.
// Auto-login is switched off even if the server was already first.
bool CLoginLogic::PutServerFirst(const wchar_t* pszIni) const
{
    WritePrivateProfileStringW(L"Server", L"AutoLogin", L"0", pszIni);

    wchar_t szFirst[64] = {};
    GetPrivateProfileStringW(L"Server", L"ServerAddr0", L"", szFirst, 64, pszIni);
    // This test minds case while the one in the loop does not, so a first entry that differs only
    // in case is replaced by the command line's spelling and not doubled.
    if (m_strServerAddr == szFirst)
        return true;

    const int nOldCount = static_cast<int>(GetPrivateProfileIntW(L"Server", L"SerCount", 0, pszIni));
    std::vector<CUIString> vecAddr;
    vecAddr.push_back(m_strServerAddr);
    // A count of an altered file is bounded; the keys beyond it are never read.
    for (int i = 0; i < nOldCount && i < 1000; ++i)
    {
        const CUIString strKey = LoginKey(L"ServerAddr%d", i);
        wchar_t szAddr[64] = {};
        GetPrivateProfileStringW(L"Server", strKey, L"", szAddr, 64, pszIni);
        // Host names are compared as DNS does, without case.
        if (m_strServerAddr.CompareNoCase(szAddr) != 0)
            vecAddr.push_back(szAddr);
        // A null value deletes the key. The old keys are removed while they are read, and the loop
        // below writes the new list numbered from 0 without gaps.
        WritePrivateProfileStringW(L"Server", strKey, nullptr, pszIni);
    }
    for (size_t i = 0; i < vecAddr.size(); ++i)
        WritePrivateProfileStringW(L"Server", LoginKey(L"ServerAddr%d", static_cast<int>(i)), vecAddr[i], pszIni);
    const int nNewCount = static_cast<int>(vecAddr.size());
    if (nNewCount != nOldCount)
        WritePrivateProfileStringW(L"Server", L"SerCount", LoginKey(L"%d", nNewCount), pszIni);
    return true;
}

// Closing the handle does not end the thread; it only gives up this side's reference. If no thread
// can be created, nothing is opened and the caller is not told.
void CLoginLogic::OpenWebSite()
{
    HANDLE hThread = CreateThread(nullptr, 0, &OpenProductSite, nullptr, 0, nullptr);
    if (hThread)
        CloseHandle(hThread);
}
