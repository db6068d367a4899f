/*
 * Gives a test a folder named after the process and the tick count, and on destruction deletes the
 * files directly in it, then the folder. Files must be closed by then, as Windows may refuse to
 * delete an open one.
 */
#pragma once
#include <windows.h>
#include <string>

// A folder of its own under the temporary folder, removed with what it holds.
class TempDir {
public:
    TempDir() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        m_path = std::wstring(base) + L"velmora-thirdparty-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(GetTickCount());
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempDir() {
        std::wstring spec = m_path + L"\\*";
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(spec.c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((m_path + L"\\" + fd.cFileName).c_str());
            } while (FindNextFileW(h, &fd));
            // An open search handle would keep the folder from being removed.
            FindClose(h);
        }
        RemoveDirectoryW(m_path.c_str());
    }
    std::wstring File(const wchar_t* name) const { return m_path + L"\\" + name; }
    // For interfaces that take narrow paths in the ANSI code page. The name is widened character
    // by character, so it should be plain ASCII.
    std::string FileA(const char* name) const {
        std::wstring w = File(std::wstring(name, name + strlen(name)).c_str());
        char buf[MAX_PATH * 3];
        WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, nullptr, nullptr);
        return buf;
    }

private:
    std::wstring m_path;
};
