#include "ProfileIni.h"

#include <climits>
#include <cwchar>
#include <string>

#include "LegacyIni.h"
#include "SharedIni.h"

namespace
{
// Only a full path: a bare name would make the profile functions use the
// Windows folder, which happens while the per-user folder is still unknown.
bool HasFile(const wchar_t* pszFile)
{
    if (!pszFile || !pszFile[0])
        return false;
    if (pszFile[1] == L':' && pszFile[2] == L'\\')
        return true;
    return pszFile[0] == L'\\' && pszFile[1] == L'\\';
}

// A usable file, brought to UTF-16 first when an earlier version left it in
// GBK: otherwise its texts would be read, and written, in this machine's
// code page.
bool OpenFile(const wchar_t* pszFile)
{
    if (!HasFile(pszFile))
        return false;
    ConvertLegacyIniOnce(pszFile);
    return true;
}

// A key that the file can hold as one "key=value" line.
bool IsPlainKey(const wchar_t* pszKey)
{
    if (!pszKey || !*pszKey || *pszKey == L'[' || *pszKey == L';')
        return false;
    return wcspbrk(pszKey, L"\r\n=") == nullptr;
}

bool IsBlank(wchar_t ch)
{
    return ch == L' ' || ch == L'\t';
}
}

bool CProfileIni::ParseInt(const wchar_t* pszText, int* pnValue)
{
    if (!pszText)
        return false;
    const wchar_t* p = pszText;
    while (IsBlank(*p))
        ++p;
    bool bNegative = false;
    if (*p == L'+' || *p == L'-')
        bNegative = *p++ == L'-';
    if (*p < L'0' || *p > L'9')
        return false;
    long long llValue = 0;
    while (*p >= L'0' && *p <= L'9')
    {
        llValue = llValue * 10 + (*p++ - L'0');
        if (llValue > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    while (IsBlank(*p))
        ++p;
    if (*p != 0)
        return false;
    if (bNegative)
        llValue = -llValue;
    if (llValue < INT_MIN || llValue > INT_MAX)
        return false;
    if (pnValue)
        *pnValue = static_cast<int>(llValue);
    return true;
}

int CProfileIni::GetInt(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, int nDefault)
{
    if (!OpenFile(pszFile))
        return nDefault;
    wchar_t szValue[32] = {0};
    CSharedIni::ReadText(pszFile, pszSection, pszKey, L"", szValue, 32);
    int nValue = 0;
    return ParseInt(szValue, &nValue) ? nValue : nDefault;
}

int CProfileIni::GetIntInRange(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                               int nDefault, int nMin, int nMax)
{
    int nValue = GetInt(pszFile, pszSection, pszKey, nDefault);
    return nValue < nMin || nValue > nMax ? nDefault : nValue;
}

CUIString CProfileIni::GetText(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                               const wchar_t* pszDefault, int nChars)
{
    if (nChars < 1)
        return CUIString();
    if (!OpenFile(pszFile))
        return CUIString(pszDefault ? pszDefault : L"").Left(nChars - 1);
    CUIString strValue;
    wchar_t* pBuf = strValue.GetBuffer(nChars);
    pBuf[0] = 0;
    CSharedIni::ReadText(pszFile, pszSection, pszKey, pszDefault ? pszDefault : L"", pBuf, nChars);
    pBuf[nChars - 1] = 0;
    strValue.ReleaseBuffer();
    return strValue;
}

void CProfileIni::SetInt(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, int nValue)
{
    wchar_t szValue[16];
    swprintf(szValue, 16, L"%d", nValue);
    SetText(pszFile, pszSection, pszKey, szValue);
}

void CProfileIni::SetFlag(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, int nValue)
{
    SetText(pszFile, pszSection, pszKey, nValue ? L"1" : L"0");
}

void CProfileIni::SetText(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                          const wchar_t* pszValue)
{
    if (!IsPlainKey(pszKey) || !OpenFile(pszFile))
        return;
    // A line break inside a value would start new keys or sections of the
    // file: texts from users and servers stay on their own line.
    std::wstring strValue(pszValue ? pszValue : L"");
    for (wchar_t& ch : strValue)
        if (ch == L'\r' || ch == L'\n')
            ch = L' ';
    CSharedIni::Write(pszFile, pszSection, pszKey, strValue.c_str());
}

void CProfileIni::DeleteKey(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey)
{
    if (OpenFile(pszFile))
        CSharedIni::Write(pszFile, pszSection, pszKey, nullptr);
}

void CProfileIni::DeleteSection(const wchar_t* pszFile, const wchar_t* pszSection)
{
    if (OpenFile(pszFile))
        CSharedIni::Write(pszFile, pszSection, nullptr, nullptr);
}
