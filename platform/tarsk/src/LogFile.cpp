/*
 * Appends text to a log file, stamps each line with the local time and starts a new file once the
 * size limit is reached. Open sets the path and limits, Write tracks the size and calls Rotate,
 * and Rotate reopens through OpenHandle. If a reopen fails, Write does nothing until Open
 * succeeds.
 */
#include "LogFile.h"

#include <stdio.h>

bool CLogFile::OpenHandle()
{
    m_file = CreateFileW(m_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // An existing file is continued, so its present size counts towards the limit.
    m_size = GetFileSizeEx(m_file, &size) ? static_cast<unsigned long long>(size.QuadPart) : 0;
    m_lineStart = true;
    return true;
}

bool CLogFile::Open(const std::wstring& path, DWORD maxBytes, DWORD maxFiles)
{
    Close();
    m_path = path;
    m_maxBytes = maxBytes;
    m_maxFiles = maxFiles;
    return OpenHandle();
}

void CLogFile::Close()
{
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
}

void CLogFile::Rotate()
{
    // Closed first, so that our own handle is not in the way of the renames. With m_maxFiles 3, .2
    // is deleted, .1 becomes .2 and the live file becomes .1.
    Close();
    if (m_maxFiles <= 1) {
        DeleteFileW(m_path.c_str());
    } else {
        // name.(n-1) falls off; each older piece moves up one.
        std::wstring oldest = m_path + L"." + std::to_wstring(m_maxFiles - 1);
        DeleteFileW(oldest.c_str());
        for (DWORD i = m_maxFiles - 1; i > 1; --i) {
            std::wstring from = m_path + L"." + std::to_wstring(i - 1);
            std::wstring to = m_path + L"." + std::to_wstring(i);
            MoveFileW(from.c_str(), to.c_str());
        }
        MoveFileW(m_path.c_str(), (m_path + L".1").c_str());
    }
    OpenHandle();
}

void CLogFile::Write(const char* text, size_t len)
{
    if (m_file == INVALID_HANDLE_VALUE || !text || !len)
        return;
    std::string out;
    out.reserve(len + 32);
    for (size_t i = 0; i < len; ++i) {
        // The flag outlives the call: "ab" followed by "c\n" gives one line with one stamp.
        if (m_lineStart) {
            SYSTEMTIME st;
            GetLocalTime(&st);
            char stamp[32];
            snprintf(stamp, sizeof stamp, "[%04u-%02u-%02u %02u:%02u:%02u.%03u] ", st.wYear, st.wMonth, st.wDay,
                     st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
            out += stamp;
            m_lineStart = false;
        }
        if (text[i] == '\n') {
            if (out.empty() || out.back() != '\r')
                out += '\r';
            m_lineStart = true;
        }
        out += text[i];
    }
    DWORD put = 0;
    WriteFile(m_file, out.data(), static_cast<DWORD>(out.size()), &put, nullptr);
    m_size += put;
    // Waits for a finished line, so no line is split between two files; a limit of 0 turns
    // rotation off.
    if (m_maxBytes && m_size >= m_maxBytes && m_lineStart)
        Rotate();
}
