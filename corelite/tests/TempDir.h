/*
 * Makes a uniquely named folder under the user's temp path, writes and reads whole files in it,
 * and deletes the tree when the object goes. The second class changes the process's current folder
 * and puts the old one back in its destructor. Local objects die in reverse order, so the folder
 * object must be declared before whatever keeps a file open in it or makes it current; otherwise
 * the removal meets a folder still in use.
 */
#pragma once
// A private temporary folder for one test, removed with everything in it.
#include <windows.h>

#include <string>

class TempDir
{
public:
    TempDir()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // The process ID keeps parallel test runs apart and the shared counter keeps folders
        // within one run apart: process 1234 gets corelite-1234-1, then corelite-1234-2.
        static LONG counter = 0;
        wchar_t name[MAX_PATH];
        _snwprintf(name, MAX_PATH, L"%scorelite-%lu-%ld", base, GetCurrentProcessId(),
                   InterlockedIncrement(&counter));
        // _snwprintf adds no terminator when the text fills the buffer, so the last slot is set by
        // hand.
        name[MAX_PATH - 1] = 0;
        m_path = name;
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempDir() { RemoveTree(m_path); }

    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

    void Write(const std::wstring& name, const std::string& bytes) const
    {
        HANDLE h = CreateFileW((*this / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }

    // Reads to the end in 4096-byte pieces. A file that cannot be opened gives an empty string,
    // the same as an empty file.
    std::string Read(const std::wstring& name) const
    {
        std::string out;
        HANDLE h = CreateFileW((*this / name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return out;
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(h, buf, sizeof(buf), &n, nullptr) && n > 0) out.append(buf, n);
        CloseHandle(h);
        return out;
    }

private:
    static void RemoveTree(const std::wstring& dir)
    {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = data.cFileName;
                if (name == L"." || name == L"..") continue;
                std::wstring full = dir + L"\\" + name;
                // DeleteFileW refuses read-only files, so the attribute goes first. The directory
                // test below still works because it uses the attributes the search recorded.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else
                    DeleteFileW(full.c_str());
            } while (FindNextFileW(h, &data));
            // An open search handle would keep the folder from being removed.
            FindClose(h);
        }
        RemoveDirectoryW(dir.c_str());
    }

    std::wstring m_path;
};

// Switches the process's current folder for one test.
class CurrentDirectory
{
public:
    explicit CurrentDirectory(const std::wstring& dir)
    {
        GetCurrentDirectoryW(MAX_PATH, m_saved);
        SetCurrentDirectoryW(dir.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryW(m_saved); }

private:
    wchar_t m_saved[MAX_PATH];
};
