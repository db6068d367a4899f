#include "ContactTestSupport.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "IMtcConfig.h"
#include "VerAde.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "ZqvSim.h"
#include "ZqvSimIm.h"
#include "ZqvSimLogin.h"
#include "config/ConfigFiles.h"
#include "core/MsgDriver.h"
#include "login/LoginLog.h"
#include "loginmgr/LoginMsg.h"
#include "loginmgr/LoginRecords.h"

namespace
{
std::vector<TSeenMsg> g_seen;

std::string Field(const char* p, size_t n)
{
    size_t len = 0;
    while (p && len < n && p[len])
        ++len;
    return p ? std::string(p, len) : std::string();
}

template <class T>
std::vector<unsigned char> Copy(WPARAM w)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(w);
    return p ? std::vector<unsigned char>(p, p + sizeof(T)) : std::vector<unsigned char>();
}

LRESULT CALLBACK RecorderProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg < 12000 || uMsg > 12400)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    TSeenMsg m;
    m.nKind = static_cast<int>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    m.uId = uMsg;
    m.wParam = wParam;
    m.lParam = lParam;
    switch (uMsg)
    {
    case MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN:
    case MTC_UI_DELETE_GROUP_ACK:
    case MTC_UI_DELETE_CONTACT_ACK:
        m.text = Field(reinterpret_cast<const char*>(wParam), ZQVMT_IM_SN_LEN);
        break;
    case MTC_UI_ADD_CONTACT_NACK:
        m.text = Field(reinterpret_cast<const char*>(lParam), 256);
        break;
    case MTC_UI_ADD_GROUP_ACK:
    case MTC_UI_MODIFY_GROUP_ACK:
        m.record = Copy<TContactGroupInfo>(wParam);
        break;
    case MTC_UI_ADD_CONTACT_ACK:
    case MTC_UI_MODIFY_CONTACT_ACK:
    case MTC_UI_CONTACT_INFO_UPDATE_NTF:
    case MTC_UI_ADD_RECENT_CONTACT_IND:
    case MTC_UI_DEL_RECENT_CONTACT_IND:
        m.record = Copy<tagTImMemberInfo_Api>(wParam);
        break;
    case MTC_UI_CONTACT_ONLINE_STATE_CHANGE:
    case MTC_UI_MODIFY_SELF_STATE_ACK:
        m.record = Copy<TContactState>(wParam);
        break;
    case MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF:
        m.record = Copy<TZqvImPresenceNtf>(wParam);
        break;
    case MTC_UI_IM_QUERY_USER_STATE_ACK:
        m.record = Copy<TContactStateQueryResult>(wParam);
        break;
    case MTC_UI_GET_ACCOUNT_INFO_ACK_IND:
        m.record = Copy<TAccountInfo>(wParam);
        break;
    default:
        break;
    }
    g_seen.push_back(m);
    return 0;
}

HWND KindWindow(int nKind)
{
    static HWND s_ah[11] = {};
    if (!s_ah[nKind])
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraContactTestSink";
        RegisterClassW(&wc);
        s_ah[nKind] = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      wc.hInstance, nullptr);
        SetWindowLongPtrW(s_ah[nKind], GWLP_USERDATA, nKind);
    }
    return s_ah[nKind];
}

void RemoveFolder(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(dir + name + L"\\");
            else
                DeleteFileW((dir + name).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

void NoLog(const wchar_t*) {}
LoginLogSink g_oldSink = nullptr;
}

std::vector<unsigned char> HandleBody(uint32_t dwHandle)
{
    std::vector<unsigned char> b(4);
    memcpy(b.data(), &dwHandle, 4);
    return b;
}

std::vector<unsigned char> ErrHandleBody(uint32_t dwErr, uint32_t dwHandle)
{
    std::vector<unsigned char> b(8);
    memcpy(b.data(), &dwErr, 4);
    memcpy(b.data() + 4, &dwHandle, 4);
    return b;
}

void Inject(uint32_t dwEvent, const std::vector<unsigned char>& b1, const std::vector<unsigned char>& b2)
{
    ZqvSim_InjectEvent(dwEvent, b1.empty() ? nullptr : b1.data(), static_cast<uint32_t>(b1.size()),
                       b2.empty() ? nullptr : b2.data(), static_cast<uint32_t>(b2.size()));
}

bool WriteFileBytes(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    bool ok = bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) &&
                                n == bytes.size());
    CloseHandle(h);
    return ok;
}

std::vector<unsigned char> ReadFileBytes(const std::wstring& path)
{
    std::vector<unsigned char> out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    DWORD size = GetFileSize(h, nullptr);
    out.resize(size);
    DWORD n = 0;
    if (size && !ReadFile(h, out.data(), size, &n, nullptr))
        out.clear();
    CloseHandle(h);
    return out;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ContactWorld::SetUp()
{
    g_oldSink = SetLoginLogSink(NoLog);
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    static int s_nRun = 0;
    m_folder = std::wstring(szTemp) + L"velmora-contact-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++s_nRun) + L"\\";
    CreateDirectoryW(m_folder.c_str(), nullptr);
    CreateDirectoryW(UserFolder().c_str(), nullptr);
    CConfigFiles::Redirect(m_folder.c_str(), UserFolder().c_str());
    ZqvSim_Reset();
    ZqvSim_ResetLogin();
    ClearSeen();
}

void ContactWorld::TearDown()
{
    if (m_bStarted)
    {
        LogOut();
        FreeVerAde();
        m_bStarted = false;
    }
    ZqvSim_WaitIdle(2000);
    PumpFor(20);
    ZqvSim_ResetLogin();
    ZqvSim_Reset();
    CConfigFiles::Redirect(L"", L"");
    RemoveFolder(m_folder);
    SetLoginLogSink(g_oldSink);
}

void ContactWorld::LoadWorld(const std::vector<TAccountSpec>& accounts, const std::string& presenceJson,
                             const std::string& organisationJson)
{
    std::ostringstream login, im, users;
    bool firstUser = true;
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        const TAccountSpec& a = accounts[i];
        std::string salt = "00112233445566" + std::to_string(10 + i);
        char hash[65] = {};
        ZqvSim_HashPassword(salt.c_str(), a.password.c_str(), hash);
        login << (i ? "," : "") << "{\"account\":" << Quote(a.account) << ",\"salt\":" << Quote(salt)
              << ",\"sha256\":" << Quote(hash) << ",\"e164\":" << Quote(a.e164) << ",\"rights\":[\"conf\"]}";
        im << (i ? "," : "") << Quote(a.account) << ":{\"email\":" << Quote(a.email)
           << (a.imExtra.empty() ? "" : ",") << a.imExtra << ",\"groups\":[";
        for (size_t g = 0; g < a.groups.size(); ++g)
            im << (g ? "," : "") << "{\"sn\":" << Quote(a.groups[g].sn) << ",\"name\":" << Quote(a.groups[g].name)
               << ",\"parent\":" << Quote(a.groups[g].parent) << "}";
        im << "],\"contacts\":[";
        for (size_t c = 0; c < a.contacts.size(); ++c)
        {
            const TContactSpec& t = a.contacts[c];
            im << (c ? "," : "") << "{\"sn\":" << Quote(t.sn) << ",\"group\":" << Quote(t.group)
               << ",\"jid\":" << Quote(t.jid) << ",\"remark\":" << Quote(t.remark) << ",\"type\":" << t.type << "}";
            if (!t.name.empty() || !t.e164.empty() || !t.email.empty())
            {
                users << (firstUser ? "" : ",") << Quote(t.jid) << ":{\"name\":" << Quote(t.name)
                      << ",\"e164\":" << Quote(t.e164) << ",\"email\":" << Quote(t.email) << "}";
                firstUser = false;
            }
        }
        im << "]}";
    }
    std::string json = "{\"login\":{\"servers\":{\"aps\":{\"ip\":\"10.9.0.1\"},\"api\":{\"ip\":\"10.9.0.2\"},"
                       "\"im\":{\"ip\":\"10.9.0.3\",\"domain\":\"im.test\",\"port\":5222}},\"accounts\":[" +
                       login.str() + "]},\"im\":{\"accounts\":{" + im.str() + "},\"users\":{" + users.str() +
                       "},\"presence\":" + presenceJson + "}" +
                       (organisationJson.empty() ? std::string() : ",\"organisation\":" + organisationJson) + "}";
    std::wstring path = m_folder + L"world.json";
    ASSERT_TRUE(WriteFileBytes(path, std::vector<unsigned char>(json.begin(), json.end())));
    ASSERT_EQ(1, ZqvSim_LoadWorld(path.c_str())) << json;
}

bool ContactWorld::LogIn(const std::string& account, const std::string& password, bool bWaitRoster)
{
    if (!m_bStarted)
    {
        if (!InitVerAde())
            return false;
        m_bStarted = true;
        SetNotifyWnd(1, KindWindow(1));
        SetNotifyWnd(3, KindWindow(3));
        if (!PumpUntil([&] { return CountSeen(12002) > 0; }))
            return false;
        IMtcConfig* pConfig = GetConfigPtr();
        pConfig->SetAutoLogin(0);
        pConfig->SetServerAddrList({CUIString(L"10.9.0.1")});
    }
    int nAcks = CountSeen(MTC_UI_LOGIN_IM_ACK);
    int nNacks = CountSeen(MTC_UI_LOGIN_IM_NACK);
    int nRosters = CountSeen(MTC_UI_QUERY_CONTACT_INFO_FIN);
    TLoginUserInfo record;
    memset(&record, 0, sizeof(record));
    strncpy(record.achNum, account.c_str(), sizeof(record.achNum) - 1);
    strncpy(record.achPwd, password.c_str(), sizeof(record.achPwd) - 1);
    if (Login(&record) != 1)
        return false;
    SecureZeroMemory(&record, sizeof(record));
    if (!PumpUntil([&] { return CountSeen(MTC_UI_LOGIN_IM_ACK) > nAcks || CountSeen(MTC_UI_LOGIN_IM_NACK) > nNacks; }) ||
        CountSeen(MTC_UI_LOGIN_IM_ACK) == nAcks)
        return false;
    if (bWaitRoster && !PumpUntil([&] { return CountSeen(MTC_UI_QUERY_CONTACT_INFO_FIN) > nRosters; }))
        return false;
    Settle();
    return true;
}

uint32_t ContactWorld::StartLoggedIn(const TAccountSpec& account)
{
    LoadWorld({account});
    EXPECT_TRUE(LogIn(account.account, account.password));
    ClearSeen();
    ForgetCalls();
    return ZqvSimIm_GetHandle();
}

void ContactWorld::LogOut()
{
    if (!m_bStarted)
        return;
    LogOutVerAde();
    PumpUntil([] { return !IsImConnected(); }, 2000);
    Settle();
}

std::vector<TSeenMsg>& ContactWorld::Seen() { return g_seen; }

std::vector<TSeenMsg> ContactWorld::SeenOf(UINT uId)
{
    std::vector<TSeenMsg> out;
    for (const TSeenMsg& m : g_seen)
        if (m.uId == uId)
            out.push_back(m);
    return out;
}

int ContactWorld::CountSeen(UINT uId) { return static_cast<int>(SeenOf(uId).size()); }
void ContactWorld::ClearSeen() { g_seen.clear(); }

std::vector<std::string> ContactWorld::Calls(const char* pszPrefix)
{
    std::vector<std::string> out;
    char sz[512];
    size_t n = strlen(pszPrefix);
    for (uint32_t i = static_cast<uint32_t>(m_nCallBase); i < ZqvSim_GetCallCount(); ++i)
        if (ZqvSim_GetCall(i, sz, sizeof(sz)) >= 0 && strncmp(sz, pszPrefix, n) == 0)
            out.push_back(sz);
    return out;
}

void ContactWorld::ForgetCalls() { m_nCallBase = ZqvSim_GetCallCount(); }

bool ContactWorld::PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    DWORD start = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start > dwTimeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void ContactWorld::PumpFor(DWORD dwMs)
{
    PumpUntil([] { return false; }, dwMs);
}

void ContactWorld::Settle()
{
    // Answers may raise further requests: drain until both sides are quiet.
    for (int i = 0; i < 20; ++i)
    {
        uint32_t before = ZqvSim_GetRaisedCount();
        ZqvSim_WaitIdle(2000);
        PumpFor(30);
        ZqvSim_WaitIdle(2000);
        if (ZqvSim_GetRaisedCount() == before)
            break;
    }
    PumpFor(10);
}

void ContactWorld::Tick(unsigned uTimerId)
{
    if (CMsgDriver* pDriver = CMsgDriver::Existing())
        SendMessageW(pDriver->GetHwnd(), WM_TIMER, uTimerId, 0);
    Settle();
}
