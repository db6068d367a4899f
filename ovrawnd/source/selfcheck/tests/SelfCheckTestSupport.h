#pragma once
// Shared fixtures of the self check's tests: scratch registry keys, a system
// record of fakes, and the translator in English.
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "selfcheck/SelfCheckLogic.h"

// A scratch key below HKCU that stands for HKEY_LOCAL_MACHINE (and one for
// HKEY_CURRENT_USER); removed with everything below it.
class CScratchRegistry
{
public:
    CScratchRegistry();
    ~CScratchRegistry();
    const std::wstring& MachinePrefix() const { return m_machine; }
    const std::wstring& UserPrefix() const { return m_user; }
    void AddMachineKey(const std::wstring& path);
    void SetMachineString(const std::wstring& path, const wchar_t* name, const std::wstring& value);
    void SetMachineDword(const std::wstring& path, const wchar_t* name, DWORD value);
    void SetUserDword(const std::wstring& path, const wchar_t* name, DWORD value);

private:
    std::wstring m_root, m_machine, m_user;
};

// A temporary folder of the test, removed with its files.
class CTempFolder
{
public:
    explicit CTempFolder(const wchar_t* pszTag);
    ~CTempFolder();
    const std::wstring& Path() const { return m_path; }  // ends in a backslash

private:
    std::wstring m_path;
};

// Fakes for everything outside: no adapters, 4 GB, firewall off, no ports,
// server 127.0.0.1, not logged in, platform 2, English.
TSelfCheckSystem FakeSystem(const CScratchRegistry& reg);

// The English text of a key.
std::wstring Text(const wchar_t* pszKey);
std::wstring Format(const wchar_t* pszKey, ...);

void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
void PumpFor(DWORD dwMs);
template <typename Pred> bool PumpUntil(Pred pred, DWORD dwTimeoutMs)
{
    DWORD dwStart = GetTickCount();
    while (!pred())
    {
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        PumpFor(10);
    }
    return true;
}
