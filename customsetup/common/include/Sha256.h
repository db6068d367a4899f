#pragma once
// SHA-256 through the system's CNG provider.
#include <windows.h>

#include <cstddef>
#include <string>

class CSha256
{
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    bool IsValid() const { return m_hHash != nullptr; }
    void Update(const void* pData, size_t nSize);
    // The digest as 64 lower-case hex digits; the object is spent afterwards.
    std::string FinishHex();

    static std::string OfBytes(const void* pData, size_t nSize);
    // Empty when the file cannot be read.
    static std::string OfFile(const std::wstring& strPath, unsigned long long* pnSize = nullptr);

private:
    void* m_hAlg = nullptr;
    void* m_hHash = nullptr;
    unsigned char* m_pObject = nullptr;
};
