/*
 * Keeps the list of saved login accounts in an ini file. An entry is spread over seven sections
 * and held together by its index, while NumCount in the UserNum section gives the length of the
 * list; a prefix on the section names separates one list from another. The functions that touch
 * the file call ConvertLegacyIniOnce before anything else. Changes run as callbacks of
 * CSharedIni::EditWith on the path it hands them.
 */
#include "SavedAccounts.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include "LegacyIni.h"
#include "SharedIni.h"

namespace {

// Section word and key format of each of the seven parts of an entry.
const struct
{
    // The order of the rows matters: ReadSavedAccount picks parts 0, 3 and 4 by position.
    const wchar_t* pszSection;
    const wchar_t* pszKey;
} kParts[] = {
    {L"UserNum", L"Num%d"},           {L"Password", L"Pwd%d"},        {L"UserJid", L"UserJid%d"},
    {L"UserName", L"UserName%d"},     {L"UserAccount", L"UserAccount%d"}, {L"Remember", L"IsRem%d"},
    {L"AutoLogin", L"AutoLogin%d"},
};

std::wstring Section(const wchar_t* pszPrefix, const wchar_t* pszWord)
{
    return std::wstring(pszPrefix ? pszPrefix : L"") + pszWord;
}

std::wstring Key(const wchar_t* pszFormat, int i)
{
    wchar_t sz[32];
    // Pwd%d with index 2 gives Pwd2. The longest name, UserAccount plus ten digits, takes 21
    // characters and fits.
    swprintf(sz, 32, pszFormat, i);
    return sz;
}

int CountIn(const wchar_t* pszIni, const wchar_t* pszPrefix)
{
    // The API returns an unsigned value; the cast brings back a negative count, which then becomes
    // 0. An oversized count is held to the list maximum, which bounds the loops.
    const int n = static_cast<int>(GetPrivateProfileIntW(Section(pszPrefix, L"UserNum").c_str(), L"NumCount", 0, pszIni));
    return n < 0 ? 0 : (n > SAVED_ACCOUNT_LIST_MAX ? SAVED_ACCOUNT_LIST_MAX : n);
}

// A value as stored, or false when the key is missing.
bool ReadRaw(const wchar_t* pszIni, const std::wstring& strSection, const std::wstring& strKey, std::wstring& out)
{
    wchar_t sz[512];
    // An empty default would make a missing key look like an empty value. This control-character
    // text is not expected in a real one.
    const wchar_t kMissing[] = L"\x1\x2missing";
    GetPrivateProfileStringW(strSection.c_str(), strKey.c_str(), kMissing, sz, 512, pszIni);
    if (wcscmp(sz, kMissing) == 0)
        return false;
    out = sz;
    return true;
}

void ReadField(const wchar_t* pszIni, const wchar_t* pszPrefix, int nPart, int i, wchar_t* pszOut, int nChars)
{
    // nChars does not count the NUL, so the target array needs nChars + 1 elements. A missing key
    // reads as empty text.
    CSharedIni::ReadText(pszIni, Section(pszPrefix, kParts[nPart].pszSection).c_str(),
                         Key(kParts[nPart].pszKey, i).c_str(), L"", pszOut, static_cast<DWORD>(nChars + 1));
}

struct TRemove
{
    const wchar_t* pszPrefix;
    const wchar_t* pszNum;
    // Becomes 1 once the entry has been taken out, which lets RemoveSavedAccount tell a failed
    // save from an unknown account.
    int nResult;
};

bool RemoveIn(const wchar_t* pszCopy, TRemove& t)
{
    const int nCount = CountIn(pszCopy, t.pszPrefix);
    const std::wstring strNumSection = Section(t.pszPrefix, L"UserNum");
    int nFound = -1;
    for (int i = 0; i < nCount && nFound < 0; ++i)
    {
        std::wstring s;
        if (ReadRaw(pszCopy, strNumSection, Key(L"Num%d", i), s) && s == t.pszNum)
            nFound = i;
    }
    if (nFound < 0)
        return false;  // nothing to write: the file stays as it was
    for (const auto& part : kParts)
    {
        const std::wstring strSection = Section(t.pszPrefix, part.pszSection);
        // Moves each later entry down by one. With four entries and a match at 1, entry 2 goes to
        // 1 and 3 to 2; then key 3 is deleted and NumCount becomes 3.
        for (int i = nFound; i + 1 < nCount; ++i)
        {
            std::wstring s;
            const bool bHas = ReadRaw(pszCopy, strSection, Key(part.pszKey, i + 1), s);
            // A missing source key passes null, which deletes the target key; otherwise the old
            // value would end up beside another account. A delete that reports failure is let
            // pass.
            if (!WritePrivateProfileStringW(strSection.c_str(), Key(part.pszKey, i).c_str(), bHas ? s.c_str() : nullptr,
                                            pszCopy) && bHas)
                return false;
        }
        WritePrivateProfileStringW(strSection.c_str(), Key(part.pszKey, nCount - 1).c_str(), nullptr, pszCopy);
    }
    t.nResult = 1;
    return WritePrivateProfileStringW(strNumSection.c_str(), L"NumCount", std::to_wstring(nCount - 1).c_str(),
                                      pszCopy) != FALSE;
}

}  // namespace

extern "C" {

int SavedAccountCount(const wchar_t* pszIni, const wchar_t* pszPrefix)
{
    if (!pszIni)
        return 0;
    ConvertLegacyIniOnce(pszIni);
    return CountIn(pszIni, pszPrefix);
}

// Returns 0 and leaves pOut untouched for a bad argument or an index outside the list. The
// password and the two flags are not read.
int ReadSavedAccount(const wchar_t* pszIni, const wchar_t* pszPrefix, int nIndex, TSavedAccount* pOut)
{
    if (!pszIni || !pOut)
        return 0;
    ConvertLegacyIniOnce(pszIni);
    if (nIndex < 0 || nIndex >= CountIn(pszIni, pszPrefix))
        return 0;
    memset(pOut, 0, sizeof *pOut);
    ReadField(pszIni, pszPrefix, 0, nIndex, pOut->szNum, SAVED_ACCOUNT_NUM_CHARS);
    ReadField(pszIni, pszPrefix, 3, nIndex, pOut->szName, SAVED_ACCOUNT_NAME_CHARS);
    ReadField(pszIni, pszPrefix, 4, nIndex, pOut->szAccount, SAVED_ACCOUNT_ACCOUNT_CHARS);
    return 1;
}

// Returns 1 when the removal was saved and -1 when the entry was taken out but the edit did not go
// through.
int RemoveSavedAccount(const wchar_t* pszIni, const wchar_t* pszPrefix, const wchar_t* pszNum)
{
    if (!pszIni || !pszNum || !*pszNum)
        return 0;
    ConvertLegacyIniOnce(pszIni);
    TRemove t = {pszPrefix, pszNum, 0};
    const bool bOk = CSharedIni::EditWith(pszIni, [&t](const wchar_t* pszCopy) { return RemoveIn(pszCopy, t); });
    if (bOk)
        return 1;
    return t.nResult ? -1 : 0;
}

int ClearSavedAccounts(const wchar_t* pszIni, const wchar_t* pszPrefix)
{
    if (!pszIni)
        return -1;
    ConvertLegacyIniOnce(pszIni);
    const bool bOk = CSharedIni::EditWith(pszIni, [pszPrefix](const wchar_t* pszCopy) {
        // A null key name deletes the whole section. NumCount goes with UserNum, so the list then
        // counts as empty.
        for (const auto& part : kParts)
            WritePrivateProfileStringW(Section(pszPrefix, part.pszSection).c_str(), nullptr, nullptr, pszCopy);
        return true;
    });
    return bOk ? 1 : -1;
}

void SavedAccountFolderName(const wchar_t* pszPrefix, const TSavedAccount* pAccount, wchar_t* pszOut, int nChars)
{
    if (!pszOut || nChars <= 0)
        return;
    pszOut[0] = L'\0';
    if (!pAccount)
        return;
    std::wstring s = pszPrefix ? pszPrefix : L"";
    // The account text names the folder, with the number as fallback when it is empty. A name that
    // does not fit leaves pszOut empty instead of shortened.
    s += pAccount->szAccount[0] ? pAccount->szAccount : pAccount->szNum;
    if (static_cast<int>(s.size()) < nChars)
        wcscpy(pszOut, s.c_str());
}
}
