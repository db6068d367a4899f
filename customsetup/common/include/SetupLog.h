#pragma once
// The setup programs' log: UTF-16 LE with a byte-order mark, one line per
// call, "YYYY-MM-DD hh:mm:ss   text\r\n". Opened, appended and closed for
// every line, so both threads may write.
#include <string>

// Appends one line to a UTF-16 log file, writing the byte-order mark first
// when the file is new.
void AppendLogLine(const std::wstring& strFile, const wchar_t* pszLine, size_t cch);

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
