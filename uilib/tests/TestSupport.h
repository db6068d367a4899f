// Helpers shared by the library's tests: a scratch folder and file writers.
#pragma once
#include <windows.h>
#include <string>

namespace LumoraTest {

// A fresh folder under the temp folder, removed with its files on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::wstring& Path() const { return m_path; }  // ends in a backslash
    std::wstring Write(const wchar_t* name, const void* data, size_t size) const;
    std::wstring WriteText(const wchar_t* name, const std::string& bytes) const {
        return Write(name, bytes.data(), bytes.size());
    }

private:
    std::wstring m_path;
};

std::string ReadFileBytes(const std::wstring& path);
std::wstring DataPath(const wchar_t* name);

}  // namespace LumoraTest
