#include "login/LoginLogic.h"

#include <windows.h>

#include <vector>

#include "LegacyIni.h"

#include "system/AppPaths.h"

CLoginLogic& CLoginLogic::Instance()
{
    static CLoginLogic s_logic;
    return s_logic;
}

void CLoginLogic::SetCmdLine(const CUIString& strCmdLine) { m_strCmdLine = strCmdLine; }

CUIString CLoginLogic::GetCmdLine() const { return m_strCmdLine; }

int CLoginLogic::ParseCmdLine()
{
    m_bCmdLineLogin = false;
    m_strPlatform.Empty();
    m_strServerAddr.Empty();
    m_strAccount.Empty();
    m_strPassword.Empty();

    CUIString strLine = m_strCmdLine;
    strLine.Trim();
    if (strLine.IsEmpty())
        return LOGIN_CMDLINE_EMPTY;
    if (strLine.Find(L"-Restart") >= 0)
        return LOGIN_CMDLINE_RESTART;

    int nPos = 0;
    while (nPos <= strLine.GetLength())
    {
        int nEnd = strLine.Find(L'#', nPos);
        if (nEnd < 0)
            nEnd = strLine.GetLength();
        CUIString strItem = strLine.Mid(nPos, nEnd - nPos);
        nPos = nEnd + 1;

        int nEq = strItem.Find(L'=');
        if (nEq <= 0)
            continue;
        CUIString strKey = strItem.Left(nEq);
        CUIString strValue = strItem.Mid(nEq + 1);
        strKey.Trim();
        strValue.Trim();
        if (strKey == L"loginPlatform")
            m_strPlatform = strValue;
        else if (strKey == L"serverAddr")
            m_strServerAddr = strValue;
        else if (strKey == L"account")
            m_strAccount = strValue;
        else if (strKey == L"password")
            m_strPassword = strValue;
    }

    if (!m_strServerAddr.IsEmpty() && !m_strAccount.IsEmpty() && !m_strPassword.IsEmpty() &&
        m_strPlatform == L"3")
    {
        m_bCmdLineLogin = true;
        return LOGIN_CMDLINE_LOGIN;
    }
    m_strPassword.Empty();
    return LOGIN_CMDLINE_MALFORMED;
}

void CLoginLogic::ApplyCmdLineServer()
{
    ApplyCmdLineServer(GetLoginIniPath());
}

void CLoginLogic::ApplyCmdLineServer(const CUIString& strIniPath)
{
    if (!m_bCmdLineLogin || m_strServerAddr.IsEmpty())
        return;
    const wchar_t* pszIni = strIniPath;
    ConvertLegacyIniOnce(pszIni);
    WritePrivateProfileStringW(L"Server", L"AutoLogin", L"0", pszIni);

    const int nOldCount = static_cast<int>(GetPrivateProfileIntW(L"Server", L"SerCount", 0, pszIni));
    std::vector<CUIString> vecAddr;
    vecAddr.push_back(m_strServerAddr);
    for (int i = 0; i < nOldCount && i < 1000; ++i)
    {
        wchar_t szKey[32];
        wsprintfW(szKey, L"ServerAddr%d", i);
        wchar_t szAddr[64] = {};
        GetPrivateProfileStringW(L"Server", szKey, L"", szAddr, 64, pszIni);
        if (szAddr[0] && m_strServerAddr.CompareNoCase(szAddr) != 0)
            vecAddr.push_back(szAddr);
    }

    for (size_t i = 0; i < vecAddr.size(); ++i)
    {
        wchar_t szKey[32];
        wsprintfW(szKey, L"ServerAddr%d", static_cast<int>(i));
        WritePrivateProfileStringW(L"Server", szKey, vecAddr[i], pszIni);
    }
    const int nNewCount = static_cast<int>(vecAddr.size());
    if (nNewCount != nOldCount)
    {
        wchar_t szCount[16];
        wsprintfW(szCount, L"%d", nNewCount);
        WritePrivateProfileStringW(L"Server", L"SerCount", szCount, pszIni);
    }
}
