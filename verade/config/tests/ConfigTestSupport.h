// Fixtures of the configuration tests: a private data folder and per-user
// folder, the simulated platform's call log, and a window that records the
// notifications of kind 1.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UIString.h"

class CConfig;

// A folder under %TEMP% with "data\" and "user\" inside, removed on destruction.
class CTempFolders
{
public:
    CTempFolders();
    ~CTempFolders();
    const std::wstring& Data() const { return m_strData; }
    const std::wstring& User() const { return m_strUser; }
    std::wstring LoginIni() const { return m_strData + L"login.ini"; }
    std::wstring DataConfigIni() const { return m_strData + L"config.ini"; }
    std::wstring UserConfigIni() const { return m_strUser + L"config.ini"; }

private:
    std::wstring m_strRoot;
    std::wstring m_strData;
    std::wstring m_strUser;
};

// Raw access to an ini file, as another program of the installation sees it.
std::wstring ReadIni(const std::wstring& strFile, const wchar_t* pszSection, const wchar_t* pszKey);
void WriteIni(const std::wstring& strFile, const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue);
bool HasIniKey(const std::wstring& strFile, const wchar_t* pszSection, const wchar_t* pszKey);
void WriteFileBytes(const std::wstring& strPath, const void* pData, size_t nLen);
std::string ReadFileBytes(const std::wstring& strPath);

// The simulated platform's call log since the last reset.
std::vector<std::string> SdkCalls();
// Number of logged calls whose entry starts with the name (and a blank or its end).
int CountCalls(const std::string& strName);
// The argument text of the last logged call of the name; "<none>" when it was never called.
std::string LastCallArgs(const std::string& strName);

struct TUiMsg
{
    UINT uId;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<unsigned char> payload;     // bytes read from wParam while the message was handled
};

// A hidden window registered as notify window 1 that records what reaches it.
class CUiSink
{
public:
    CUiSink();
    ~CUiSink();
    HWND Hwnd() const { return m_hWnd; }
    std::vector<TUiMsg>& Messages();
    // For this id, copy so many bytes from the address in wParam while handling.
    void ReadPayload(UINT uId, size_t nBytes);

private:
    HWND m_hWnd;
};

// Pumps this thread's messages until pred holds or the time runs out.
bool PumpMessagesUntil(bool (*pred)(void*), void* pCtx, DWORD dwTimeoutMs);

// A configuration module on private folders and a freshly reset simulated platform.
class ConfigFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    CTempFolders m_folders;
    CConfig* m_pConfig = nullptr;
};

// The running middleware (InitVerAde) with the notify window of kind 1
// recorded; its configuration module works on private folders.
class ConfigHubFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Login events the hub was fed since SetUp.
    static std::vector<int>& FedEvents();
    static bool FedEventsSeen(size_t n) { return FedEvents().size() >= n; }

    CTempFolders m_folders;
    CUiSink* m_pSink = nullptr;
    CConfig* m_pConfig = nullptr;
};
