#pragma once
#include <windows.h>
#include <string>

// The framework's log file: appended, time-stamped per line, moved aside
// when it grows past its limit. Not locked: the owner serialises calls.
class CLogFile
{
public:
    ~CLogFile() { Close(); }
    bool Open(const std::wstring& path, DWORD maxBytes, DWORD maxFiles);
    void Close();
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    void Write(const char* text, size_t len);

private:
    void Rotate();
    bool OpenHandle();

    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::wstring m_path;
    DWORD m_maxBytes = 0;
    DWORD m_maxFiles = 0;
    unsigned long long m_size = 0;
    bool m_lineStart = true;
};
