// Starting a helper program of a test: a start Windows refuses says why and
// what was started, where a bare false left only an empty report.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

// The command line started as is, no handle inherited; on a refusal false,
// with the error and the command line in *pWhy.
inline bool StartTestProgram(std::wstring strCmd, PROCESS_INFORMATION* pPi, std::string* pWhy)
{
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    *pPi = {};
    if (CreateProcessW(nullptr, &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pPi))
        return true;
    const DWORD dwError = GetLastError();
    char szText[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, 0, szText,
                   sizeof(szText), nullptr);
    std::string strText = szText;
    while (!strText.empty() && (strText.back() == '\n' || strText.back() == '\r' || strText.back() == ' '))
        strText.pop_back();
    const int n = WideCharToMultiByte(CP_UTF8, 0, strCmd.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string strLine(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, strCmd.c_str(), -1, &strLine[0], n, nullptr, nullptr);
    strLine.resize(strlen(strLine.c_str()));
    *pWhy = "CreateProcessW failed, error " + std::to_string(dwError) + (strText.empty() ? "" : " (" + strText + ")") +
            ": " + strLine;
    return false;
}
