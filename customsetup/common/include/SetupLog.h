#pragma once
// The setup programs' log: UTF-16 LE with a byte-order mark, one line per
// call, "YYYY-MM-DD hh:mm:ss   text\r\n". Opened, appended and closed for
// every line, so both threads may write.
#include <string>

class CSetupLog
{
public:
    void SetFile(const std::wstring& strFile) { m_strFile = strFile; }
    const std::wstring& File() const { return m_strFile; }
    void Write(const wchar_t* pszText) const;
    void Writef(const wchar_t* pszFormat, ...) const;

private:
    std::wstring m_strFile;
};
