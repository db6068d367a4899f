/*
 * Gives the configuration tests their surroundings: a temporary folder tree with raw ini and byte
 * access, queries over the simulated platform's call log, a window that records messages, and two
 * fixtures. ConfigFixture builds a bare CConfig, while ConfigHubFixture starts the middleware and
 * borrows the CConfig it owns. Both redirect the configuration files and reset the simulator
 * before the module is created, and undo the redirection last. Recorded messages and login events
 * sit in function-local statics shared by the whole process, so they are cleared around each use.
 */
#include "ConfigTestSupport.h"

#include <cstring>
#include <map>

#include "VerAde.h"
#include "ZqvSim.h"
#include "ZqvSimConfig.h"
#include "config/Config.h"
#include "config/ConfigFiles.h"
#include "core/ServerStates.h"
#include "core/StateMachine.h"
#include "core/VeradeFactory.h"
#include "TestFolder.h"

namespace
{
void RemoveTree(const std::wstring& strDir) { VelmoraTest::RemoveFolderTree(strDir); }

// The hub's login state part as the tests see it: it only records the events.
class CRecordingStates : public IServerStates
{
public:
    int SetEvent(int nEvent) override
    {
        // The list is static because the hub creates this object through the factory, so a test
        // has no pointer to it.
        FedEventsList().push_back(nEvent);
        m_nLast = nEvent;
        return 1;
    }
    int GetLastEvent() const override { return m_nLast; }
    const char* GetCurStateName(EmServerKind) const override { return ""; }

    static std::vector<int>& FedEventsList()
    {
        static std::vector<int> s_vec;
        return s_vec;
    }

private:
    int m_nLast = 0;
};

// Has the signature RegisterServerStates takes. It hands the new object to its caller and keeps no
// pointer.
IServerStates* NewRecordingStates(StateMachine*)
{
    return new CRecordingStates();
}

struct TSinkState
{
    std::vector<TUiMsg> messages;
    std::map<UINT, size_t> payloads;
};

TSinkState& Sink()
{
    static TSinkState s_state;
    return s_state;
}

LRESULT CALLBACK SinkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Only ids from WM_USER up are recorded. Lower ones must reach DefWindowProcW, since
    // CreateWindowW fails if WM_NCCREATE is not answered with TRUE.
    if (uMsg >= WM_USER)
    {
        TUiMsg msg = {uMsg, wParam, lParam, {}};
        auto it = Sink().payloads.find(uMsg);
        // The bytes are copied during handling because the sender may free them afterwards. The
        // size given to ReadPayload must not exceed the block behind wParam.
        if (it != Sink().payloads.end() && wParam)
        {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(wParam);
            msg.payload.assign(p, p + it->second);
        }
        Sink().messages.push_back(msg);
        return 1;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
}

// ---- folders and files ----

CTempFolders::CTempFolders()
{
    static LONG s_nCounter = 0;
    wchar_t szTemp[MAX_PATH] = {0};
    GetTempPathW(MAX_PATH, szTemp);
    wchar_t szName[64];
    // Process id and counter keep folders apart: the first two objects of process 1234 get
    // vcfg_1234_1 and vcfg_1234_2.
    swprintf(szName, 64, L"vcfg_%lu_%ld\\", GetCurrentProcessId(), InterlockedIncrement(&s_nCounter));
    m_strRoot = std::wstring(szTemp) + szName;
    m_strData = m_strRoot + L"data\\";
    m_strUser = m_strData + L"Users\\tester\\";
    // CreateDirectoryW makes one level at a time, so parents come first.
    CreateDirectoryW(m_strRoot.c_str(), nullptr);
    CreateDirectoryW(m_strData.c_str(), nullptr);
    CreateDirectoryW((m_strData + L"Users\\").c_str(), nullptr);
    CreateDirectoryW(m_strUser.c_str(), nullptr);
}

CTempFolders::~CTempFolders()
{
    // The profile functions may keep the last file in a cache; flush it first.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
    RemoveTree(m_strRoot);
}

std::wstring ReadIni(const std::wstring& strFile, const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t szValue[1024] = {0};
    // The default text marks a missing key, which HasIniKey relies on. A key with an empty value
    // reads as "" and so counts as present.
    GetPrivateProfileStringW(pszSection, pszKey, L"<absent>", szValue, 1024, strFile.c_str());
    return szValue;
}

void WriteIni(const std::wstring& strFile, const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
{
    WritePrivateProfileStringW(pszSection, pszKey, pszValue, strFile.c_str());
}

bool HasIniKey(const std::wstring& strFile, const wchar_t* pszSection, const wchar_t* pszKey)
{
    return ReadIni(strFile, pszSection, pszKey) != L"<absent>";
}

// Replaces an existing file. A failed open is silent, so a test notices it only when it reads the
// file back.
void WriteFileBytes(const std::wstring& strPath, const void* pData, size_t nLen)
{
    HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten = 0;
    WriteFile(hFile, pData, static_cast<DWORD>(nLen), &dwWritten, nullptr);
    CloseHandle(hFile);
}

std::string ReadFileBytes(const std::wstring& strPath)
{
    std::string strBytes;
    HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return strBytes;
    char szBuf[4096];
    DWORD dwGot = 0;
    // A successful read of zero bytes is the end of the file. A missing file and an empty one both
    // give "".
    while (ReadFile(hFile, szBuf, sizeof(szBuf), &dwGot, nullptr) && dwGot)
        strBytes.append(szBuf, dwGot);
    CloseHandle(hFile);
    return strBytes;
}

// ---- the simulated platform's log ----

std::vector<std::string> SdkCalls()
{
    std::vector<std::string> vec;
    uint32_t n = ZqvSim_GetCallCount();
    for (uint32_t i = 0; i < n; ++i)
    {
        char szCall[512] = {0};
        if (ZqvSim_GetCall(i, szCall, sizeof(szCall)) >= 0)
            vec.push_back(szCall);
    }
    return vec;
}

namespace
{
bool IsCallOf(const std::string& strEntry, const std::string& strName)
{
    // The character after the name must be a blank or the end: "SetMode" matches "SetMode 1" but
    // not "SetModeEx 1".
    return strEntry.compare(0, strName.size(), strName) == 0 &&
           (strEntry.size() == strName.size() || strEntry[strName.size()] == ' ');
}
}

int CountCalls(const std::string& strName)
{
    int n = 0;
    for (const std::string& s : SdkCalls())
        if (IsCallOf(s, strName))
            ++n;
    return n;
}

std::string LastCallArgs(const std::string& strName)
{
    std::string strArgs = "<none>";
    // Later matches overwrite earlier ones, so the last wins. "Foo 1 2" gives "1 2", and a bare
    // "Foo" gives "".
    for (const std::string& s : SdkCalls())
        if (IsCallOf(s, strName))
            strArgs = s.size() > strName.size() ? s.substr(strName.size() + 1) : std::string();
    return strArgs;
}

// ---- the notify window ----

CUiSink::CUiSink()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SinkProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeradeConfigTestSink";
    // From the second sink on this fails because the class exists already. The first registration
    // still serves, so the result is ignored.
    RegisterClassW(&wc);
    m_hWnd = CreateWindowW(L"VeradeConfigTestSink", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    Sink().messages.clear();
    Sink().payloads.clear();
}

CUiSink::~CUiSink()
{
    DestroyWindow(m_hWnd);
    Sink().messages.clear();
    Sink().payloads.clear();
}

std::vector<TUiMsg>& CUiSink::Messages()
{
    return Sink().messages;
}

void CUiSink::ReadPayload(UINT uId, size_t nBytes)
{
    Sink().payloads[uId] = nBytes;
}

bool PumpMessagesUntil(bool (*pred)(void*), void* pCtx, DWORD dwTimeoutMs)
{
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The predicate is tested after the queue is drained and before the clock, so it runs at
        // least once even with a timeout of 0.
        if (pred(pCtx))
            return true;
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is
        // 0x20, or 32 ms.
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// ---- fixtures ----

void ConfigFixture::SetUp()
{
    CConfigFiles::Redirect(m_folders.Data().c_str(), m_folders.User().c_str());
    ZqvSim_Reset();
    ZqvSim_ResetConfig();
    m_pConfig = new CConfig();
}

void ConfigFixture::TearDown()
{
    delete m_pConfig;
    m_pConfig = nullptr;
    CConfigFiles::Redirect(CUIString(), CUIString());
}

std::vector<int>& ConfigHubFixture::FedEvents()
{
    return CRecordingStates::FedEventsList();
}

void ConfigHubFixture::SetUp()
{
    CConfigFiles::Redirect(m_folders.Data().c_str(), m_folders.User().c_str());
    ZqvSim_Reset();
    ZqvSim_ResetConfig();
    // Must precede InitVerAde, so that the hub finds the recording part when it creates its
    // states.
    CVeradeFactory::RegisterServerStates(&NewRecordingStates);
    FedEvents().clear();
    SetVeradeWbType(1);     // the test raises the events itself, as a host does
    ASSERT_NE(0, InitVerAde());
    // Drops events fed during start-up, as the earlier clear dropped those of the previous test.
    FedEvents().clear();
    m_pSink = new CUiSink();
    SetNotifyWnd(1, m_pSink->Hwnd());
    m_pConfig = static_cast<CConfig*>(GetConfigPtr());
    ASSERT_NE(nullptr, m_pConfig);
}

void ConfigHubFixture::TearDown()
{
    // The middleware stops while the sink window still exists, so late notifications have a
    // target. It owns the CConfig, so that pointer is only reset.
    FreeVerAde();
    SetVeradeWbType(0);
    delete m_pSink;
    m_pSink = nullptr;
    m_pConfig = nullptr;
    CConfigFiles::Redirect(CUIString(), CUIString());
}
