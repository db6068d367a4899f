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
    wchar_t szText[256] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, 0, szText, 256,
                   nullptr);
    std::wstring strText = szText;
    while (!strText.empty() && (strText.back() == L'\n' || strText.back() == L'\r' || strText.back() == L' '))
        strText.pop_back();
    // The test's output is UTF-8, whatever the code page.
    auto utf8 = [](const std::wstring& w) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string s(n > 0 ? static_cast<size_t>(n) : 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
        s.resize(strlen(s.c_str()));
        return s;
    };
    *pWhy = "CreateProcessW failed, error " + std::to_string(dwError) +
            (strText.empty() ? "" : " (" + utf8(strText) + ")") + ": " + utf8(strCmd);
    return false;
}
