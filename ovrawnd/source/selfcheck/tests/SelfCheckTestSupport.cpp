/*
 * Gives the self-check tests a controlled machine to run against. Scratch registry keys and a
 * temporary folder are created by constructors and removed by destructors, and FakeSystem starts
 * from the default system and replaces its probes with fixed answers that read the scratch keys. A
 * test therefore builds the registry first and keeps it alive while checks run. The remaining
 * helpers look up texts, move raw bytes to and from files, and keep window messages flowing while
 * a test waits.
 */
#include "SelfCheckTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

#include "ITranslator.h"

namespace {

// The checks read the texts of the English language file.
class CEnglishTexts : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // GoogleTest calls this once before the first test and owns the environment object, so
        // nothing here deletes it.
        if (ITranslator* p = GetLanPtr())
            p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
    }
};
::testing::Environment* const g_english = ::testing::AddGlobalTestEnvironment(new CEnglishTexts);

}  // namespace

CScratchRegistry::CScratchRegistry()
{
    // The process id keeps test programs running at the same time apart; the delete below clears
    // keys left by an earlier process with the same id.
    m_root = L"Software\\VelmoraSelfCheckTest\\" + std::to_wstring(GetCurrentProcessId());
    m_machine = m_root + L"\\machine\\";
    m_user = m_root + L"\\user\\";
    RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
}

CScratchRegistry::~CScratchRegistry() { RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str()); }

void CScratchRegistry::AddMachineKey(const std::wstring& path)
{
    HKEY h = nullptr;
    // Missing parent keys are created too, and an existing key is simply opened.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (m_machine + path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(h);
}

void CScratchRegistry::SetMachineString(const std::wstring& path, const wchar_t* name, const std::wstring& value)
{
    // The size is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
    RegSetKeyValueW(HKEY_CURRENT_USER, (m_machine + path).c_str(), name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void CScratchRegistry::SetMachineDword(const std::wstring& path, const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, (m_machine + path).c_str(), name, REG_DWORD, &value, sizeof(value));
}

void CScratchRegistry::SetUserDword(const std::wstring& path, const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, (m_user + path).c_str(), name, REG_DWORD, &value, sizeof(value));
}

CTempFolder::CTempFolder(const wchar_t* pszTag)
{
    wchar_t sz[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, sz);
    m_path = std::wstring(sz) + L"velmora-selfcheck-" + pszTag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(m_path.c_str(), nullptr);
}

CTempFolder::~CTempFolder()
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((m_path + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            // Skipping directories also skips the "." and ".." entries.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            {
                // DeleteFileW refuses read-only files, so the attribute is cleared first.
                SetFileAttributesW((m_path + fd.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((m_path + fd.cFileName).c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // Succeeds only on an empty folder, hence the file loop above.
    RemoveDirectoryW(m_path.c_str());
}

TSelfCheckSystem FakeSystem(const CScratchRegistry& reg)
{
    TSelfCheckSystem s = DefaultSelfCheckSystem();
    s.hMachineRoot = HKEY_CURRENT_USER;
    s.strMachinePrefix = reg.MachinePrefix().c_str();
    s.hUserRoot = HKEY_CURRENT_USER;
    s.strUserPrefix = reg.UserPrefix().c_str();
    s.writeListing = [](HANDLE) {};
    s.memoryInfo = [](MEMORYSTATUSEX* p) {
        // The ull suffix forces 64-bit arithmetic; the product, 4294967296, is one more than 32
        // bits can hold.
        p->ullTotalPhys = 4096ull * 1024 * 1024;
        return TRUE;
    };
    s.adapterCount = [] { return 0; };
    s.adapterInfo = [](int, IP_ADAPTER_INFO**) { return FALSE; };
    s.routes = [](std::vector<MIB_IPFORWARDROW>& r) {
        r.clear();
        return true;
    };
    s.serverAddr = [] { return static_cast<uint32_t>(htonl(INADDR_LOOPBACK)); };
    s.bestLocalIp = [](const char*, char* out) {
        strcpy(out, "127.0.0.1");
        return true;
    };
    s.firewallState = [] { return static_cast<int>(FIREWALL_OFF); };
    s.portBlock = [](TMtPortInfoBlock* p) {
        memset(p, 0, sizeof(*p));
        return true;
    };
    s.udpBasePort = [] { return 0; };
    s.callProtocol = [] { return 1; };
    s.forceH323Stack = [] { return 0; };
    s.isLoggedIn = [] { return false; };
    s.portRows = [](std::vector<TPortRow>& rows) {
        rows.clear();
        return true;
    };
    s.echo = [](uint32_t, std::vector<TEchoReply>& replies) {
        // Replaces the vector's contents with four identical successes, without sending anything.
        replies.assign(4, TEchoReply{IP_SUCCESS, 2, 64, 32});
        return true;
    };
    s.inConference = [] { return false; };
    s.detectBandwidth = [] { return true; };
    s.langType = [] { return CUIString(L"english"); };
    s.programDir = [] { return CUIString(L"C:\\nonexistent-velmora\\"); };
    s.preLoginPlatform = [] { return 2; };
    s.loginPlatform = [] { return 2; };
    s.refreshPortInfo = [] {};
    return s;
}

std::wstring Text(const wchar_t* pszKey) { return SelfCheckText(pszKey); }

// The arguments must match the placeholders in the looked-up text, not in the key.
std::wstring Format(const wchar_t* pszKey, ...)
{
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszKey);
    _vsnwprintf(sz, 1023, SelfCheckText(pszKey), args);
    va_end(args);
    // _vsnwprintf writes no terminator when the text fills its limit, so a longer text is cut to
    // 1023 characters and ended here.
    sz[1023] = 0;
    return sz;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::string out;
    // Binary mode keeps line endings unchanged. A file that cannot be opened gives the same empty
    // string as an empty one.
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

void PumpFor(DWORD dwMs)
{
    DWORD dwStart = GetTickCount();
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Sleeps at most 5 ms, waking early for new input, so the elapsed time is rechecked often
        // without spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - dwStart < dwMs);
}
