#pragma once
// The process-wide record of how the last capture ended.
#include <windows.h>

#include <string>

struct CSnapOutcome
{
    ULONG_PTR m_gdiplusToken = 0;
    int m_nQuitType = -1;
    int m_bPicSaved = 0;
    std::wstring m_strSavedPath;

    static CSnapOutcome& Get();
    // Start of every capture; the saved path stays.
    void BeginCapture()
    {
        m_nQuitType = -1;
        m_bPicSaved = 0;
    }
    int CopySavedPath(wchar_t* pszBuffer, int nChars) const;
};
